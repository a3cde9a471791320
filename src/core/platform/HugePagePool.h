#pragma once
// Blocks of small fixed sizes carved from 2 MB chunks the kernel is asked to back with huge
// pages. Objects that are many, read every scan and spread over a large heap (the products)
// then cost one address-translation entry per 2 MB instead of one per 4 KB. A freed block
// goes on the free list of its size and is handed out again before the chunk grows. When a
// chunk cannot be mapped or advised, the pool serves from the ordinary heap. Chunks are kept
// for the life of the pool. All members may be called from any thread.

#include <cstddef>
#include <mutex>
#include <vector>

namespace korvex::platform {

class THugePagePool {
public:
    // Every block starts on a cache line; sizes are rounded up to it.
    static constexpr std::size_t kBlockAlign = 64;
    static constexpr std::size_t kChunkBytes = std::size_t{2} << 20;
    // Larger requests go to the ordinary heap.
    static constexpr std::size_t kMaxBlock = 8192;
    // Maps `bytes` (a multiple of kChunkBytes) aligned to kChunkBytes; nullptr on failure.
    using TMapChunk = void* (*)(std::size_t bytes);
    using TUnmapChunk = void (*)(void* p, std::size_t bytes);

    // The default maps anonymous memory and asks for huge pages; a chunk either call refuses
    // is not used.
    THugePagePool() noexcept;
    THugePagePool(TMapChunk map, TUnmapChunk unmap) noexcept;
    ~THugePagePool();
    THugePagePool(const THugePagePool&) = delete;
    THugePagePool& operator=(const THugePagePool&) = delete;

    // Throws std::bad_alloc like operator new.
    void* Allocate(std::size_t bytes);
    // `bytes` as passed to Allocate.
    void Free(void* p, std::size_t bytes) noexcept;
    // Whether p lies in one of the pool's chunks (not in the heap).
    bool Owns(const void* p) const noexcept;
    std::size_t ChunkCount() const noexcept;

private:
    static std::size_t ClassOf(std::size_t bytes) noexcept { return (bytes + kBlockAlign - 1) / kBlockAlign; }
    bool OwnsLocked(const void* p) const noexcept;

    struct TFreeBlock {
        TFreeBlock* Next;
    };
    TMapChunk FMap;
    TUnmapChunk FUnmap;
    mutable std::mutex FMutex;
    std::vector<TFreeBlock*> FFree;  // by size class
    std::vector<char*> FChunks;
    char* FBump = nullptr;  // the unused rest of the newest chunk
    char* FBumpEnd = nullptr;
    bool FHeapOnly = false;  // set after the first refused chunk
};

}  // namespace korvex::platform
