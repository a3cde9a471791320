#pragma once
// Named shared memory between processes, the partner programs' way to the process image:
// POSIX shared memory "/" + name, mode 0600 (the same user only).
//
// A creator makes the object under a private name, gives it its size, zero-fills and
// initialises it, and only then links it to its name: whoever opens the name finds it
// complete (size and header), never short. Two creators cannot both name one: the link
// fails for the second.
//
// Every process that maps it holds a shared lock on byte 0 for as long as it does; the lock
// dies with the process. The last process to let go (nobody else holds the lock) removes the
// name, as Windows drops a mapping with its last handle. A mapping that nobody holds when it
// is opened (a partner that takes no lock made it, or a process that ended without removing
// it) is used as it stands and never removed by this process: it is its maker's. The layout
// inside is the caller's: it checks magic, version and the like after Open (on a copy:
// another process may change the bytes meanwhile); this class checks the size, and that the
// mapping belongs to this user and is closed to all others.
//
// The size of a mapping is fixed for its life. Should another process cut the object down
// anyway, the pages that vanished would end this process with a bus error; instead the
// whole view is replaced by private zero pages on the first such access and Truncated()
// tells the owner that the exchange through it has ended.

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace korvex::platform {

class SharedMemory {
public:
    using Initializer = std::function<void(void* data, size_t size)>;

    // A new mapping of size bytes, zero-filled; init runs before the name exists. Raises
    // PlatformError (EEXIST) when a mapping of that name exists, or when the OS refuses.
    static SharedMemory Create(std::string_view name, size_t size, const Initializer& init = {});
    // The mapping of that name; nullopt when there is none. Raises PlatformError when its
    // size is not expectedSize (0 accepts any size), when it belongs to another user or when
    // others may read or write it.
    static std::optional<SharedMemory> Open(std::string_view name, size_t expectedSize);
    // Open, else Create (the first process that needs the mapping creates it).
    static SharedMemory OpenOrCreate(std::string_view name, size_t size, const Initializer& init = {});

    SharedMemory(SharedMemory&& other) noexcept;
    SharedMemory& operator=(SharedMemory&& other) noexcept;
    SharedMemory(const SharedMemory&) = delete;
    SharedMemory& operator=(const SharedMemory&) = delete;
    ~SharedMemory();

    void* Data() const noexcept { return FData; }
    size_t Size() const noexcept { return FSize; }
    bool Created() const noexcept { return FCreated; }  // this process created it
    // Nobody held it when this process opened it (see above): it stays when this process lets go.
    bool FoundUnheld() const noexcept { return !FCreated && !FRemoveWhenLast; }
    // Another process cut the object down under the view (see above).
    bool Truncated() const noexcept;
    const std::string& Name() const noexcept { return FName; }
    // Lets go of the mapping but keeps its address range: the pages become a private copy
    // of the last contents, so that pointers into the view that other objects or threads
    // still hold stay valid (they exchange nothing any more). The range stays this
    // process's until it ends.
    void ReleaseKeepingCopy() noexcept;

    // "/" + name; raises PlatformError for an empty name, one with "/" or NUL, or one longer
    // than 200 bytes (the private name of a creator adds to it).
    static std::string PosixName(std::string_view name);

private:
    SharedMemory(std::string name, int fd, void* data, size_t size, bool created, bool removeWhenLast,
                 int guard) noexcept
        : FName(std::move(name)),
          FFd(fd),
          FData(data),
          FSize(size),
          FCreated(created),
          FRemoveWhenLast(removeWhenLast),
          FGuard(guard) {}
    void Release() noexcept;

    std::string FName;  // the POSIX name
    int FFd = -1;
    void* FData = nullptr;
    size_t FSize = 0;
    bool FCreated = false;
    bool FRemoveWhenLast = true;
    int FGuard = -1;  // the slot of the bus-error guard that watches the view
};

}  // namespace korvex::platform
