// Defines one externally linked function that does nothing but return 0.
int Unit_src_model() { return 0; }
