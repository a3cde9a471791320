// Fontconfig keeps caches that it never frees, and so do Mesa's software renderer and the
// D-Bus library that the display connection loads (the system's libraries, not ours); the
// leak checker of the sanitizer build passes over them.
extern "C" const char* __lsan_default_suppressions();
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\nleak:swrast_dri.so\nleak:libdbus-1.so\n"; }
