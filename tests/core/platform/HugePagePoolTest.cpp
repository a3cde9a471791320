// The pool of small blocks in huge-page chunks.

#include <gtest/gtest.h>

#include <sys/mman.h>

#include <cstdint>
#include <cstring>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "core/platform/HugePagePool.h"

using namespace korvex::platform;

namespace {

std::uintptr_t Addr(const void* p) { return reinterpret_cast<std::uintptr_t>(p); }

TEST(HugePagePool, BlocksAreAlignedApartAndAFreedBlockIsReusedForItsSizeOnly) {
    THugePagePool pool;
    // Sizes of one class share freed blocks; the table mixes classes and rounding.
    const std::size_t sizes[] = {1, 63, 64, 65, 1752, 1800, 4096, THugePagePool::kMaxBlock};
    std::vector<std::pair<char*, std::size_t>> live;
    for (int round = 0; round < 3; ++round)
        for (std::size_t n : sizes) {
            auto* p = static_cast<char*>(pool.Allocate(n));
            EXPECT_EQ(Addr(p) % THugePagePool::kBlockAlign, 0u) << n;
            EXPECT_TRUE(pool.Owns(p)) << n;
            // The fill is the block's index in live, 0 to 23 for three rounds of eight sizes, so
            // an overlap shows up as a wrong byte in the check below.
            std::memset(p, static_cast<int>(live.size() & 0xff), n);
            live.emplace_back(p, n);
        }
    // No block overlaps another: each still holds its own fill.
    for (std::size_t i = 0; i < live.size(); ++i)
        for (std::size_t k = 0; k < live[i].second; ++k) ASSERT_EQ(live[i].first[k], static_cast<char>(i & 0xff));
    EXPECT_EQ(Addr(live.front().first) % THugePagePool::kChunkBytes, 0u) << "a chunk starts on a 2 MB boundary";

    char* freed = live[4].first;  // 1,752 bytes
    pool.Free(freed, 1752);
    EXPECT_NE(pool.Allocate(64), freed) << "another size does not take the block";
    EXPECT_EQ(pool.Allocate(1752), freed);
    pool.Free(freed, 1752);
    // 1730 and 1752 both round up to 1792, the block size the next test counts with, so the freed
    // block fits either.
    EXPECT_EQ(pool.Allocate(1730), freed) << "a size of the same class takes it";
    // The last Allocate handed freed out again, so each entry of live is freed just once here;
    // 1752 does for the block asked for as 1730, since the class is the same.
    for (auto& [p, n] : live) pool.Free(p, n);
}

TEST(HugePagePool, GrowsByChunksAndServesLargeBlocksFromTheHeap) {
    THugePagePool pool;
    std::set<void*> seen;
    const std::size_t n = 1752;
    // 2 MB / 1792 = 1170 whole blocks, so the 1180 asked for below fill one chunk and start a
    // second.
    const std::size_t perChunk = THugePagePool::kChunkBytes / 1792;
    std::vector<void*> blocks;
    for (std::size_t i = 0; i < perChunk + 10; ++i) {
        blocks.push_back(pool.Allocate(n));
        EXPECT_TRUE(seen.insert(blocks.back()).second);
    }
    EXPECT_EQ(pool.ChunkCount(), 2u);
    void* big = pool.Allocate(THugePagePool::kMaxBlock + 1);
    EXPECT_FALSE(pool.Owns(big));
    EXPECT_EQ(Addr(big) % THugePagePool::kBlockAlign, 0u);
    pool.Free(big, THugePagePool::kMaxBlock + 1);
    for (void* p : blocks) pool.Free(p, n);
}

// A system that refuses the chunk (mmap or madvise failing).
void* RefuseChunk(std::size_t) { return nullptr; }
void NoUnmap(void*, std::size_t) {}
// Counts the calls of MapOnce; it must go back to 0 before a pool uses that function, or even the
// first chunk is refused.
int gMapped = 0;
void* MapOnce(std::size_t bytes) {
    if (gMapped++ > 0) return nullptr;
    void* p = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    // mmap reports failure as MAP_FAILED, which is not null, while the pool is told of a refusal
    // by nullptr.
    return p == MAP_FAILED ? nullptr : p;
}
void Unmap(void* p, std::size_t bytes) { ::munmap(p, bytes); }

TEST(HugePagePool, ARefusedChunkFallsBackToTheHeap) {
    THugePagePool pool(&RefuseChunk, &NoUnmap);
    void* a = pool.Allocate(1752);
    ASSERT_NE(a, nullptr);
    EXPECT_FALSE(pool.Owns(a));
    EXPECT_EQ(Addr(a) % THugePagePool::kBlockAlign, 0u);
    std::memset(a, 1, 1752);
    pool.Free(a, 1752);
    EXPECT_EQ(pool.ChunkCount(), 0u);

    // The blocks of a chunk mapped before the refusal stay in use and are reused.
    gMapped = 0;
    THugePagePool once(&MapOnce, &Unmap);
    std::vector<void*> blocks;
    // At most 2 MB / 2048 = 1024 blocks fit into the one chunk; the loop counts to 1024 inclusive,
    // so block 1025 finds it full and the second mapping refused.
    for (std::size_t i = 0; i <= THugePagePool::kChunkBytes / 2048; ++i) blocks.push_back(once.Allocate(2048));
    EXPECT_TRUE(once.Owns(blocks.front()));
    EXPECT_FALSE(once.Owns(blocks.back())) << "the chunk was full: the heap";
    void* first = blocks.front();
    once.Free(first, 2048);
    EXPECT_EQ(once.Allocate(2048), first);
    // Chunk and heap blocks are mixed here under one size, so Free has to tell them apart by
    // address, not by size.
    for (void* p : blocks) once.Free(p, 2048);
}

TEST(HugePagePool, OneThreadAllocatesWhileAnotherFrees) {
    // The plant's pattern: the simulation thread makes products, the main thread frees them.
    THugePagePool pool;
    std::mutex m;
    std::vector<void*> handed;
    bool done = false;
    std::thread maker([&] {
        for (int i = 0; i < 20000; ++i) {
            // Both threads call the pool outside m, so it has to do its own synchronizing; m
            // guards only handed and done.
            void* p = pool.Allocate(1752);
            std::memset(p, 7, 1752);
            std::lock_guard lock(m);
            handed.push_back(p);
        }
        std::lock_guard lock(m);
        done = true;
    });
    std::set<void*> live;
    std::size_t freed = 0;
    for (;;) {
        std::vector<void*> batch;
        bool last = false;
        {
            std::lock_guard lock(m);
            batch.swap(handed);
            last = done;
        }
        for (void* p : batch) {
            EXPECT_EQ(static_cast<char*>(p)[1751], 7);
            pool.Free(p, 1752);
            ++freed;
        }
        // done is set after the last push, so an empty batch seen together with last means nothing
        // can follow; last with a filled batch takes one more round.
        if (last && batch.empty()) break;
        std::this_thread::yield();
    }
    maker.join();
    EXPECT_EQ(freed, 20000u);
    // 20000 * 1792 / 2 MB + 1 = 18 chunks, enough even if no freed block were reused in time, so
    // the bound holds for any thread timing.
    EXPECT_LE(pool.ChunkCount(), 20000u * 1792 / THugePagePool::kChunkBytes + 1);
}

}  // namespace
