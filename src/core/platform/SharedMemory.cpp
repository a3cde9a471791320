#include "core/platform/SharedMemory.h"

#include "core/platform/PlatformError.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace korvex::platform {

namespace {

constexpr int kAttempts = 16;  // races with other processes are retried this often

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

// With the exclusive lock held: size, zero, initialise, then let others in.
void* Prepare(int fd, size_t size, const std::string& name, const SharedMemory::Initializer& init) {
    if (::fchmod(fd, 0600) != 0 || ::ftruncate(fd, 0) != 0 || ::ftruncate(fd, static_cast<off_t>(size)) != 0)
        throw OsError("Cannot size", name, errno);
    void* data = Map(fd, size, name);
    try {
        if (init) init(data, size);
    } catch (...) {
        ::munmap(data, size);
        throw;
    }
    Lock(fd, F_RDLCK, true);
    return data;
}

}  // namespace

std::string SharedMemory::PosixName(std::string_view name) {
    if (name.empty() || name.size() > 250 || name.find_first_of(std::string_view("/\0", 2)) != std::string_view::npos)
        throw PlatformError("Invalid shared memory name '" + std::string(name) + "'", EINVAL);
    return "/" + std::string(name);
}

SharedMemory SharedMemory::Create(std::string_view plainName, size_t size, const Initializer& init) {
    const std::string name = PosixName(plainName);
    if (size == 0) throw PlatformError("Shared memory '" + name + "' needs a size", EINVAL);
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        int fd = ::shm_open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        bool haveLock = false;
        if (fd >= 0) {
            haveLock = Lock(fd, F_WRLCK, true);
        } else {
            if (errno != EEXIST) throw OsError("Cannot create", name, errno);
            fd = ::shm_open(name.c_str(), O_RDWR | O_CLOEXEC, 0);
            if (fd < 0) {
                if (errno == ENOENT) continue;  // removed meanwhile: try again
                throw OsError("Cannot open", name, errno);
            }
            haveLock = Lock(fd, F_WRLCK, false);  // only when nobody holds it: stale
            if (!haveLock) {
                ::close(fd);
                throw PlatformError("Shared memory '" + name + "' exists and is in use", EEXIST);
            }
        }
        if (!haveLock || !NameRefersTo(name, fd)) {  // removed by someone who thought it stale
            ::close(fd);
            continue;
        }
        try {
            void* data = Prepare(fd, size, name, init);
            return SharedMemory(name, fd, data, size, true);
        } catch (...) {
            ::shm_unlink(name.c_str());
            ::close(fd);
            throw;
        }
    }
    throw PlatformError("Cannot create shared memory '" + name + "': other processes keep changing it", EBUSY);
}

std::optional<SharedMemory> SharedMemory::Open(std::string_view plainName, size_t expectedSize) {
    const std::string name = PosixName(plainName);
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        const int fd = ::shm_open(name.c_str(), O_RDWR | O_CLOEXEC, 0);
        if (fd < 0) {
            if (errno == ENOENT) return std::nullopt;
            throw OsError("Cannot open", name, errno);
        }
        if (Lock(fd, F_WRLCK, false)) {
            // Nobody holds it: its processes are gone.
            if (NameRefersTo(name, fd)) ::shm_unlink(name.c_str());
            ::close(fd);
            return std::nullopt;
        }
        // Waits while a creator initialises it.
        if (!Lock(fd, F_RDLCK, true) || !NameRefersTo(name, fd)) {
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
            return SharedMemory(name, fd, data, size, false);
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
      FCreated(other.FCreated) {}

SharedMemory& SharedMemory::operator=(SharedMemory&& other) noexcept {
    if (this != &other) {
        Release();
        FName = std::move(other.FName);
        FFd = std::exchange(other.FFd, -1);
        FData = std::exchange(other.FData, nullptr);
        FSize = std::exchange(other.FSize, 0);
        FCreated = other.FCreated;
    }
    return *this;
}

SharedMemory::~SharedMemory() { Release(); }

void SharedMemory::Release() noexcept {
    if (FData) ::munmap(FData, FSize);
    FData = nullptr;
    if (FFd >= 0) {
        // The last user (no other lock) removes the name.
        if (Lock(FFd, F_WRLCK, false) && NameRefersTo(FName, FFd)) ::shm_unlink(FName.c_str());
        ::close(FFd);
    }
    FFd = -1;
}

}  // namespace korvex::platform
