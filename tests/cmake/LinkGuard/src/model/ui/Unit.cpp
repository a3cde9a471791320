// One function with external linkage, returning 0, and nothing else.
int Unit_src_model_ui() { return 0; }
