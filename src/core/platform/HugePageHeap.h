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
// process itself, so a static constructor may call it too.
THeapStart StartWithHugePageHeap();

// A block of memory aligned to its size (a multiple of the huge page, 2 MB) and backed by
// huge pages where the system gives them on request; zeroed. Nullptr when the system has no
// memory for it. Given back with FreeAlignedBlock and the same size.
inline constexpr std::size_t HugePageSize = std::size_t{2} << 20;
void* AllocateAlignedBlock(std::size_t size) noexcept;
void FreeAlignedBlock(void* block, std::size_t size) noexcept;

}  // namespace korvex::platform
