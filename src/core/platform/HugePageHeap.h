#pragma once
// The heap in transparent huge pages. The scan walks elements, products and signals spread
// over the whole heap; with 4 KB pages most of its loads also miss the address translation
// caches, and a large plant runs about a fifth slower. The C library reads its malloc
// tunables only from the environment at start, so the program starts itself once more, in
// the same process (same id, same arguments), with the huge-page tunable added, and gives
// the environment back as it was before anything else runs.

#include <cstddef>
#include <optional>
#include <string>

namespace korvex::platform {

enum class THeapStart {
    SecondStart,   // this is the start again with the tunable: the environment is given back
    NotNeeded,     // the system gives huge pages to every heap ("always") or to none ("never"),
                   // or the C library knows no such tunable
    UserChose,     // the environment names the tunable already (e.g. =0 to keep small pages)
    Sanitized,     // a sanitizer's allocator replaces the C library's
    ExecFailed,    // the program could not be started again: it runs on with small pages
};

// The environment of the start again, from the environment of the first start; none where
// the first start runs on as it is. `tunables` is GLIBC_TUNABLES (none: unset), `thpEnabled`
// the text of the system's transparent huge page setting, `libcVersion` the C library's.
struct THeapRestartPlan {
    std::string Tunables;  // GLIBC_TUNABLES of the start again
    std::string Marker;    // the value of the marker that tells the start again what to give back
};
std::optional<THeapRestartPlan> PlanHeapRestart(const char* tunables, const std::string& thpEnabled,
                                                const std::string& libcVersion, THeapStart& why);
// What GLIBC_TUNABLES was before the first start, from the marker (none: it was unset).
std::optional<std::string> TunablesBeforeRestart(const std::string& marker);

// Starts the program again in its process with the plan's environment (does not return
// then); gives the environment back and says ExecFailed when it cannot.
THeapStart StartAgainWith(const THeapRestartPlan& plan);

// The first call of main. Starts the program again with the huge-page heap where the system
// offers it (and does not return then); in the start again it takes the marker away, gives
// GLIBC_TUNABLES its value of before and says SecondStart. The arguments are read from the
// process itself, so a static constructor may call it too. Where the program runs on with
// the C library's allocator, it sets the heap's top as KeepHeapTop says.
THeapStart StartWithHugePageHeap();

// How the heap treats its top while the plant runs. The allocator gives the free top of the
// heap back to the system as soon as it exceeds a small threshold (at most twice the largest
// block it mapped of its own, 128 KB at first), and takes it again on the next growth: a
// running plant makes and frees products and scratch lists every scan, so the top went back
// and forth, and each time it came back its pages faulted in again and were zeroed - in the
// huge-page heap 2 MB at a time. Blocks above the mapping threshold (128 KB at first) got a
// mapping of their own, with small pages, made and dropped each time.
// The settings: the top is given back only beyond 64 MB free, it grows in steps of at least
// 8 MB, and blocks up to 32 MB (the limit to which the allocator raises its own threshold)
// come from the heap. A setting the user gave (GLIBC_TUNABLES, or the allocator's
// environment variables) is left as it is.
struct THeapTopSettings {
    static constexpr std::size_t TrimThreshold = std::size_t{64} << 20;
    static constexpr std::size_t TopPad = std::size_t{8} << 20;
    static constexpr std::size_t MmapThreshold = std::size_t{32} << 20;
    bool Trim = true, Pad = true, Mmap = true;  // which of them is set
};
// The settings to make, from GLIBC_TUNABLES and the allocator's environment variables
// MALLOC_TRIM_THRESHOLD_, MALLOC_TOP_PAD_, MALLOC_MMAP_THRESHOLD_ (nullptr: unset).
THeapTopSettings PlanHeapTop(const char* tunables, const char* trimVariable, const char* padVariable,
                             const char* mmapVariable);
// Makes the settings of the plan of this process's environment; false where a sanitizer's
// allocator stands in for the C library's (it has no such settings).
bool KeepHeapTop();

}  // namespace korvex::platform
