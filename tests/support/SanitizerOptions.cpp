// Part of every test program built with AddressSanitizer: its default run-time options.
//
// intercept_tls_get_addr=0: with the interception on, the leak check at the program's end walks
// the dynamic thread-local blocks the run-time recorded from __tls_get_addr. After a print job
// (the print support loads its libraries with their own thread-local data) one such record holds
// no valid range, and the leak check's tracer dies on it with "Tracer caught signal 11" after
// every test has passed, so the program fails for no fault of its own. Without the interception
// the leak check still scans the threads' stacks, static thread-local data and the heap.
// Options given in ASAN_OPTIONS still take precedence.

#if defined(__SANITIZE_ADDRESS__)
#define KORVEX_HAS_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KORVEX_HAS_ASAN 1
#endif
#endif

#ifdef KORVEX_HAS_ASAN
extern "C" const char* __asan_default_options();
extern "C" const char* __asan_default_options() { return "intercept_tls_get_addr=0"; }
#endif
