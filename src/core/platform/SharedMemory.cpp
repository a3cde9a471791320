#include "core/platform/SharedMemory.h"

#include "core/platform/PlatformError.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace korvex::platform {

namespace {

constexpr int kAttempts = 16;  // races with other processes are retried this often

// Where the C library keeps the objects of shm_open: the folder in which a private name is
// linked to the public one.
constexpr const char* kShmFolder = "/dev/shm";
constexpr const char* kPrivateTag = ".new.";
std::atomic<uint32_t> gPrivateNames{0};

// "<name>.new.<pid>.<n>": no other process makes this name.
std::string PrivateName(const std::string& name) {
    return name + kPrivateTag + std::to_string(::getpid()) + "." + std::to_string(++gPrivateNames);
}

// A creator that ended between making its object and naming it left the private name
// behind: removed once its process is gone.
void RemoveLeftovers(const std::string& name) {
    DIR* folder = ::opendir(kShmFolder);
    if (folder == nullptr) return;
    const std::string prefix = name.substr(1) + kPrivateTag;
    while (const dirent* e = ::readdir(folder)) {
        const std::string_view entry = e->d_name;
        if (entry.substr(0, prefix.size()) != prefix) continue;
        const std::string_view rest = entry.substr(prefix.size());
        long pid = 0;
        size_t digits = 0;
        while (digits < rest.size() && digits < 9 && rest[digits] >= '0' && rest[digits] <= '9')
            pid = pid * 10 + (rest[digits++] - '0');
        if (digits == 0 || digits == rest.size() || rest[digits] != '.' || pid <= 0) continue;
        if (::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH) ::shm_unlink(("/" + std::string(entry)).c_str());
    }
    ::closedir(folder);
}

PlatformError OsError(const std::string& what, const std::string& name, int err) {
    return PlatformError(what + " shared memory '" + name + "': " + std::strerror(err), err);
}

// Open-file-description locks on byte 0: shared while mapped, exclusive while a creator
// initialises or the last user removes the name. Converting between them is atomic.
bool Lock(int fd, short type, bool wait) {
    struct flock fl {};
    fl.l_type = type;
    fl.l_whence = SEEK_SET;
    fl.l_start = 0;
    fl.l_len = 1;
    for (;;) {
        if (::fcntl(fd, wait ? F_OFD_SETLKW : F_OFD_SETLK, &fl) == 0) return true;
        if (errno == EINTR) continue;
        return false;
    }
}

// True while the name still refers to the object behind fd (nobody removed or replaced it).
bool NameRefersTo(const std::string& name, int fd) {
    struct stat mine {}, current {};
    if (::fstat(fd, &mine) != 0) return false;
    const int probe = ::shm_open(name.c_str(), O_RDONLY | O_CLOEXEC, 0);
    if (probe < 0) return false;
    const bool same = ::fstat(probe, &current) == 0 && current.st_dev == mine.st_dev && current.st_ino == mine.st_ino;
    ::close(probe);
    return same;
}

void* Map(int fd, size_t size, const std::string& name) {
    void* data = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (data == MAP_FAILED) throw OsError("Cannot map", name, errno);
    return data;
}

// ---- the bus-error guard ----
// A view whose object another process cut down faults with SIGBUS on the vanished pages.
// The handler finds the view in this table (lock-free: it runs inside the fault), maps
// private zero pages over all of it and marks it, so that the access completes.

struct GuardedView {
    std::atomic<uintptr_t> Begin{0};
    std::atomic<size_t> Size{0};
    std::atomic<bool> Truncated{false};
};

constexpr int kGuardedViews = 64;
GuardedView gViews[kGuardedViews];
struct sigaction gPreviousBusAction {};

void OnBusError(int sig, siginfo_t* info, void* context) {
    const auto address = reinterpret_cast<uintptr_t>(info->si_addr);
    for (GuardedView& v : gViews) {
        const uintptr_t begin = v.Begin.load(std::memory_order_acquire);
        const size_t size = v.Size.load(std::memory_order_acquire);
        if (begin == 0 || address < begin || address - begin >= size) continue;
        void* zero = ::mmap(reinterpret_cast<void*>(begin), size, PROT_READ | PROT_WRITE,
                            MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0);
        if (zero == MAP_FAILED) break;
        v.Truncated.store(true, std::memory_order_release);
        return;
    }
    // Not one of ours: whatever handled it before does so now.
    if ((gPreviousBusAction.sa_flags & SA_SIGINFO) && gPreviousBusAction.sa_sigaction) {
        gPreviousBusAction.sa_sigaction(sig, info, context);
        return;
    }
    if (gPreviousBusAction.sa_handler != SIG_DFL && gPreviousBusAction.sa_handler != SIG_IGN) {
        gPreviousBusAction.sa_handler(sig);
        return;
    }
    // The default: the fault repeats on return and ends the process as it would have.
    struct sigaction dfl {};
    dfl.sa_handler = SIG_DFL;
    ::sigaction(SIGBUS, &dfl, nullptr);
}

void InstallBusHandler() {
    static std::once_flag once;
    std::call_once(once, [] {
        struct sigaction action {};
        action.sa_sigaction = OnBusError;
        action.sa_flags = SA_SIGINFO | SA_NODEFER;
        sigemptyset(&action.sa_mask);
        ::sigaction(SIGBUS, &action, &gPreviousBusAction);
    });
}

// The guard's slot for a new view; -1 when all are taken (the view then goes unguarded).
int Guard(void* data, size_t size) {
    InstallBusHandler();
    for (int i = 0; i < kGuardedViews; ++i) {
        uintptr_t free = 0;
        if (!gViews[i].Begin.compare_exchange_strong(free, reinterpret_cast<uintptr_t>(data))) continue;
        gViews[i].Truncated.store(false);
        gViews[i].Size.store(size, std::memory_order_release);
        return i;
    }
    return -1;
}

void Unguard(int slot) {
    if (slot < 0) return;
    gViews[slot].Size.store(0, std::memory_order_release);
    gViews[slot].Begin.store(0, std::memory_order_release);
}

// An object of another user, or one that others may open, is not ours to trust. Closes fd
// when it raises.
void CheckOwnerAndMode(int fd, const std::string& name) {
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        const int err = errno;
        ::close(fd);
        throw OsError("Cannot inspect", name, err);
    }
    if (st.st_uid != ::geteuid()) {
        ::close(fd);
        throw PlatformError("Shared memory '" + name + "' belongs to another user (uid " + std::to_string(st.st_uid) + ")",
                            EACCES);
    }
    if ((st.st_mode & 077) != 0) {
        ::close(fd);
        char mode[8];
        std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(st.st_mode & 07777));
        throw PlatformError("Shared memory '" + name + "' is open to other users (mode " + mode + ")", EACCES);
    }
}

}  // namespace

std::string SharedMemory::PosixName(std::string_view name) {
    if (name.empty() || name.size() > 200 || name.find_first_of(std::string_view("/\0", 2)) != std::string_view::npos)
        throw PlatformError("Invalid shared memory name '" + std::string(name) + "'", EINVAL);
    return "/" + std::string(name);
}

SharedMemory SharedMemory::Create(std::string_view plainName, size_t size, const Initializer& init) {
    const std::string name = PosixName(plainName);
    if (size == 0) throw PlatformError("Shared memory '" + name + "' needs a size", EINVAL);
    RemoveLeftovers(name);
    const std::string hidden = PrivateName(name);
    const int fd = ::shm_open(hidden.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) throw OsError("Cannot create", name, errno);
    void* data = nullptr;
    try {
        // 0600 whatever the umask left; the size before any byte is touched.
        if (::fchmod(fd, 0600) != 0 || ::ftruncate(fd, static_cast<off_t>(size)) != 0)
            throw OsError("Cannot size", name, errno);
        data = Map(fd, size, name);
        if (init) init(data, size);
        // Held from the moment the name exists, so that nobody takes it for unheld.
        if (!Lock(fd, F_RDLCK, true)) throw OsError("Cannot lock", name, errno);
        const std::string from = std::string(kShmFolder) + hidden, to = std::string(kShmFolder) + name;
        if (::link(from.c_str(), to.c_str()) != 0) {
            if (errno == EEXIST) throw PlatformError("Shared memory '" + name + "' exists", EEXIST);
            throw OsError("Cannot name", name, errno);
        }
    } catch (...) {
        if (data != nullptr) ::munmap(data, size);
        ::shm_unlink(hidden.c_str());
        ::close(fd);
        throw;
    }
    ::shm_unlink(hidden.c_str());
    return SharedMemory(name, fd, data, size, true, true, Guard(data, size));
}

std::optional<SharedMemory> SharedMemory::Open(std::string_view plainName, size_t expectedSize) {
    const std::string name = PosixName(plainName);
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        const int fd = ::shm_open(name.c_str(), O_RDWR | O_CLOEXEC, 0);
        if (fd < 0) {
            if (errno == ENOENT) return std::nullopt;
            throw OsError("Cannot open", name, errno);
        }
        // One that others may open can be changed behind our back by anyone.
        CheckOwnerAndMode(fd, name);
        // Nobody holds it when the exclusive lock is free; then it becomes a shared one
        // (atomically). Otherwise the shared lock waits while the last user removes it.
        const bool unheld = Lock(fd, F_WRLCK, false);
        if (!Lock(fd, F_RDLCK, true) || !NameRefersTo(name, fd)) {  // removed or replaced meanwhile
            ::close(fd);
            continue;
        }
        struct stat st {};
        if (::fstat(fd, &st) != 0) {
            const int err = errno;
            ::close(fd);
            throw OsError("Cannot inspect", name, err);
        }
        const auto size = static_cast<size_t>(st.st_size);
        if (size == 0 || (expectedSize != 0 && size != expectedSize)) {
            ::close(fd);
            throw PlatformError("Shared memory '" + name + "' has " + std::to_string(size) + " bytes, expected " +
                                    std::to_string(expectedSize),
                                EINVAL);
        }
        try {
            void* data = Map(fd, size, name);
            return SharedMemory(name, fd, data, size, false, !unheld, Guard(data, size));
        } catch (...) {
            ::close(fd);
            throw;
        }
    }
    throw PlatformError("Cannot open shared memory '" + name + "': other processes keep changing it", EBUSY);
}

SharedMemory SharedMemory::OpenOrCreate(std::string_view name, size_t size, const Initializer& init) {
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        if (auto opened = Open(name, size)) return std::move(*opened);
        try {
            return Create(name, size, init);
        } catch (const PlatformError& e) {
            if (e.ErrorNumber() != EEXIST) throw;  // another process created it meanwhile
        }
    }
    throw PlatformError("Cannot open or create shared memory '" + PosixName(name) + "'", EBUSY);
}

SharedMemory::SharedMemory(SharedMemory&& other) noexcept
    : FName(std::move(other.FName)),
      FFd(std::exchange(other.FFd, -1)),
      FData(std::exchange(other.FData, nullptr)),
      FSize(std::exchange(other.FSize, 0)),
      FCreated(other.FCreated),
      FRemoveWhenLast(other.FRemoveWhenLast),
      FGuard(std::exchange(other.FGuard, -1)) {}

SharedMemory& SharedMemory::operator=(SharedMemory&& other) noexcept {
    if (this != &other) {
        Release();
        FName = std::move(other.FName);
        FFd = std::exchange(other.FFd, -1);
        FData = std::exchange(other.FData, nullptr);
        FSize = std::exchange(other.FSize, 0);
        FCreated = other.FCreated;
        FRemoveWhenLast = other.FRemoveWhenLast;
        FGuard = std::exchange(other.FGuard, -1);
    }
    return *this;
}

SharedMemory::~SharedMemory() { Release(); }

bool SharedMemory::Truncated() const noexcept {
    return FGuard >= 0 && gViews[FGuard].Truncated.load(std::memory_order_acquire);
}

void SharedMemory::ReleaseKeepingCopy() noexcept {
    if (FData != nullptr) {
        void* copy = ::mmap(nullptr, FSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (copy != MAP_FAILED) {
            std::memcpy(copy, FData, FSize);
            // Replaces the shared pages in one step: no access finds the range unmapped.
            if (::mremap(copy, FSize, FSize, MREMAP_MAYMOVE | MREMAP_FIXED, FData) == MAP_FAILED) ::munmap(copy, FSize);
        }
        // Either way the range is never unmapped: private now, or still the shared view.
        Unguard(std::exchange(FGuard, -1));
        FData = nullptr;
    }
    Release();
}

void SharedMemory::Release() noexcept {
    Unguard(std::exchange(FGuard, -1));
    if (FData) ::munmap(FData, FSize);
    FData = nullptr;
    if (FFd >= 0) {
        // The last user (no other lock) removes the name, unless it found the mapping unheld.
        if (FRemoveWhenLast && Lock(FFd, F_WRLCK, false) && NameRefersTo(FName, FFd)) ::shm_unlink(FName.c_str());
        ::close(FFd);
    }
    FFd = -1;
}

}  // namespace korvex::platform
