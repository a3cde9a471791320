/*
 * Serves small requests from per-size free lists first, then by advancing a bump pointer through
 * the newest chunk, and maps another chunk when the rest is too short. Larger requests, and new
 * blocks after a refused chunk, come from operator new. Free tells the two origins apart by
 * address and size, and one mutex guards the lists, the chunks and the bump pointers.
 */
#include "core/platform/HugePagePool.h"

#include <sys/mman.h>

#include <cstdint>
#include <new>

namespace korvex::platform {
namespace {

void* MapHugeChunk(std::size_t bytes) {
    // Map one chunk more than asked and trim both ends so the rest starts on a chunk
    // boundary: the kernel backs only aligned 2 MB ranges with huge pages.
    const std::size_t span = bytes + THugePagePool::kChunkBytes;
    void* raw = ::mmap(nullptr, span, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED) return nullptr;
    const auto start = reinterpret_cast<std::uintptr_t>(raw);
    // Rounds up to the next boundary: for a 2 MB request mapped from 3 MB to 7 MB, the block
    // starts at 4 MB, and the 1 MB before it and the 1 MB after it are unmapped.
    const std::uintptr_t aligned = (start + THugePagePool::kChunkBytes - 1) & ~(THugePagePool::kChunkBytes - 1);
    if (aligned > start) ::munmap(raw, aligned - start);
    const std::uintptr_t end = start + span;
    if (end > aligned + bytes) ::munmap(reinterpret_cast<void*>(aligned + bytes), end - aligned - bytes);
    void* p = reinterpret_cast<void*>(aligned);
    if (::madvise(p, bytes, MADV_HUGEPAGE) != 0) {
        ::munmap(p, bytes);
        return nullptr;
    }
    return p;
}

void UnmapHugeChunk(void* p, std::size_t bytes) { ::munmap(p, bytes); }

}  // namespace

THugePagePool::THugePagePool() noexcept : THugePagePool(&MapHugeChunk, &UnmapHugeChunk) {}

THugePagePool::THugePagePool(TMapChunk map, TUnmapChunk unmap) noexcept : FMap(map), FUnmap(unmap) {}

THugePagePool::~THugePagePool() {
    // Blocks still in use inside the chunks become invalid here; blocks from the heap are not
    // tracked and must be freed by their users.
    for (char* c : FChunks) FUnmap(c, kChunkBytes);
}

void* THugePagePool::Allocate(std::size_t bytes) {
    if (bytes == 0) bytes = 1;
    // 100 bytes fall in class 2, which stands for blocks of 128 bytes.
    const std::size_t cls = ClassOf(bytes);
    if (bytes <= kMaxBlock) {
        std::lock_guard lock(FMutex);
        if (cls < FFree.size() && FFree[cls] != nullptr) {
            TFreeBlock* b = FFree[cls];
            FFree[cls] = b->Next;
            return b;
        }
        const std::size_t rounded = cls * kBlockAlign;
        // Both pointers start null, so the first small request finds no room and maps a chunk.
        if (!FHeapOnly && static_cast<std::size_t>(FBumpEnd - FBump) < rounded) {
            // The rest of the old chunk stays unused (less than one block).
            if (void* c = FMap(kChunkBytes)) {
                FChunks.push_back(static_cast<char*>(c));
                FBump = static_cast<char*>(c);
                FBumpEnd = FBump + kChunkBytes;
            } else {
                // Mapping is not tried again, but freed chunk blocks are still reused through the
                // lists above.
                FHeapOnly = true;
            }
        }
        if (!FHeapOnly) {
            void* p = FBump;
            FBump += rounded;
            return p;
        }
    }
    return ::operator new(bytes, std::align_val_t{kBlockAlign});
}

void THugePagePool::Free(void* p, std::size_t bytes) noexcept {
    if (p == nullptr) return;
    if (bytes == 0) bytes = 1;
    {
        std::lock_guard lock(FMutex);
        // The address decides, because a small block may also have come from the heap.
        if (bytes <= kMaxBlock && OwnsLocked(p)) {
            const std::size_t cls = ClassOf(bytes);
            if (cls >= FFree.size()) FFree.resize(cls + 1, nullptr);
            // The link is written into the freed block itself, overwriting its first bytes, so the
            // list needs no memory per block.
            auto* b = static_cast<TFreeBlock*>(p);
            b->Next = FFree[cls];
            FFree[cls] = b;
            return;
        }
    }
    ::operator delete(p, std::align_val_t{kBlockAlign});
}

// The caller must hold FMutex, which is not recursive; that is why Free calls this and not Owns.
bool THugePagePool::OwnsLocked(const void* p) const noexcept {
    const auto* c = static_cast<const char*>(p);
    for (const char* chunk : FChunks)
        if (c >= chunk && c < chunk + kChunkBytes) return true;
    return false;
}

bool THugePagePool::Owns(const void* p) const noexcept {
    std::lock_guard lock(FMutex);
    return OwnsLocked(p);
}

std::size_t THugePagePool::ChunkCount() const noexcept {
    std::lock_guard lock(FMutex);
    return FChunks.size();
}

}  // namespace korvex::platform
