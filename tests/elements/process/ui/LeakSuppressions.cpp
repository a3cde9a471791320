// Fontconfig keeps caches that it never frees (the system's library, not ours); the leak
// checker of the sanitizer build passes over them.
extern "C" const char* __lsan_default_suppressions();
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
