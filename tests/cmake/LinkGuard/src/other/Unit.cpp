// Holds a single global function whose result is constantly 0.
int Unit_src_other() { return 0; }
