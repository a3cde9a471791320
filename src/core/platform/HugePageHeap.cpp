#include "core/platform/HugePageHeap.h"

#include <gnu/libc-version.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

#include "core/platform/AtomicFile.h"
#include "core/platform/PlatformError.h"

namespace korvex::platform {

namespace {

constexpr const char* MarkerName = "KORVEX_HEAP_RESTART";
constexpr const char* TunableName = "glibc.malloc.hugetlb";
constexpr const char* TunableSetting = "glibc.malloc.hugetlb=1";
// No command line of the program comes near this (the kernel's own limit of one argument
// is 128 KB); a longer one is not started again.
constexpr std::size_t CmdLineLimit = 1 << 20;

bool SanitizedBuild() {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    return true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
    return true;
#else
    return false;
#endif
#else
    return false;
#endif
}

// The tunable exists from C library 2.35 on.
bool LibcKnowsTunable(const std::string& version) {
    int major = 0;
    int minor = 0;
    if (std::sscanf(version.c_str(), "%d.%d", &major, &minor) != 2) return false;
    return major > 2 || (major == 2 && minor >= 35);
}

// The text of a file of the system; empty when it cannot be read or is above the limit.
std::string ReadSystemFile(const char* path, std::size_t limit, std::string_view kind) {
    try {
        return ReadWholeFile(path, {limit, kind});
    } catch (const FileError&) {
        return {};  // unreadable or too long
    }
}

void GiveEnvironmentBack(const std::string& marker) {
    if (const auto before = TunablesBeforeRestart(marker))
        ::setenv("GLIBC_TUNABLES", before->c_str(), 1);
    else
        ::unsetenv("GLIBC_TUNABLES");
    ::unsetenv(MarkerName);
}

}  // namespace

std::optional<THeapRestartPlan> PlanHeapRestart(const char* tunables, const std::string& thpEnabled,
                                                const std::string& libcVersion, THeapStart& why) {
    // The setting reads e.g. "always [madvise] never": the bracketed word is in force. Only
    // where huge pages are given on request does the tunable change anything (the allocator
    // then asks for them for the heap as it grows).
    if (thpEnabled.find("[madvise]") == std::string::npos || !LibcKnowsTunable(libcVersion)) {
        why = THeapStart::NotNeeded;
        return std::nullopt;
    }
    if (tunables != nullptr && std::strstr(tunables, TunableName) != nullptr) {
        why = THeapStart::UserChose;
        return std::nullopt;
    }
    THeapRestartPlan plan;
    if (tunables == nullptr) {
        plan.Tunables = TunableSetting;
        plan.Marker = "-";
    } else {
        plan.Tunables = std::string(tunables) + (*tunables != '\0' ? ":" : "") + TunableSetting;
        plan.Marker = std::string("=") + tunables;
    }
    return plan;
}

std::optional<std::string> TunablesBeforeRestart(const std::string& marker) {
    if (!marker.empty() && marker[0] == '=') return marker.substr(1);
    return std::nullopt;
}

THeapStart StartWithHugePageHeap() {
    if (const char* marker = std::getenv(MarkerName)) {
        GiveEnvironmentBack(marker);
        return THeapStart::SecondStart;
    }
    if (SanitizedBuild()) return THeapStart::Sanitized;
    THeapStart why = THeapStart::NotNeeded;
    const auto plan = PlanHeapRestart(std::getenv("GLIBC_TUNABLES"),
                                      ReadSystemFile("/sys/kernel/mm/transparent_hugepage/enabled", 4096, "a system setting"),
                                      gnu_get_libc_version(), why);
    if (!plan) return why;
    return StartAgainWith(*plan);
}

THeapStart StartAgainWith(const THeapRestartPlan& plan) {
    // The arguments as the process got them: NUL-separated in /proc/self/cmdline.
    std::string cmdLine = ReadSystemFile("/proc/self/cmdline", CmdLineLimit, "a command line");
    if (cmdLine.empty()) return THeapStart::ExecFailed;
    if (cmdLine.back() != '\0') cmdLine.push_back('\0');
    std::vector<char*> argv;
    for (std::size_t at = 0; at < cmdLine.size(); at += std::strlen(cmdLine.data() + at) + 1)
        argv.push_back(cmdLine.data() + at);
    argv.push_back(nullptr);
    ::setenv(MarkerName, plan.Marker.c_str(), 1);
    ::setenv("GLIBC_TUNABLES", plan.Tunables.c_str(), 1);
    ::execv("/proc/self/exe", argv.data());
    GiveEnvironmentBack(plan.Marker);
    return THeapStart::ExecFailed;
}

void* AllocateAlignedBlock(std::size_t size) noexcept {
    if (size == 0 || size % HugePageSize != 0) return nullptr;
    // Twice the size is mapped and the parts before and after the aligned block given back.
    const std::size_t mapped = 2 * size;
    void* p = ::mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) return nullptr;
    const auto begin = reinterpret_cast<uintptr_t>(p);
    const uintptr_t aligned = (begin + size - 1) / size * size;
    if (aligned > begin) ::munmap(p, aligned - begin);
    if (const uintptr_t end = begin + mapped; end > aligned + size)
        ::munmap(reinterpret_cast<void*>(aligned + size), end - (aligned + size));
    void* block = reinterpret_cast<void*>(aligned);
    // A hint only: the block works with small pages as well.
    ::madvise(block, size, MADV_HUGEPAGE);
    return block;
}

void FreeAlignedBlock(void* block, std::size_t size) noexcept {
    if (block) ::munmap(block, size);
}

}  // namespace korvex::platform
