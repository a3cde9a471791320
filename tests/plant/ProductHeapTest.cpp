// The products' heap: slots in the order they are made, never two products in one place,
// memory that stays bounded while products are made and freed all the time.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <deque>
#include <map>
#include <random>
#include <thread>
#include <vector>

#include "plant/ElDyn.h"
#include "plant/ProductHeap.h"

namespace {

constexpr std::align_val_t Aligned{64};
constexpr uintptr_t BlockMask = ~uintptr_t{(std::size_t{2} << 20) - 1};

// The tests use sizes no element class has, so that products other tests left alive do not
// share their blocks.
struct TSized {
    std::size_t Size;
    void* Make() const { return korvex::AllocateProduct(Size, Aligned); }
    void Free(void* p) const { korvex::FreeProduct(p, Size, Aligned); }
};

uintptr_t Address(const void* p) { return reinterpret_cast<uintptr_t>(p); }

TEST(ProductHeap, LivingObjectsNeverShareMemoryAndKeepWhatWasWrittenIntoThem) {
    // Random makes and frees of three sizes; each object holds a pattern of its own, checked
    // when it is freed (an object given a place still in use, or a slot given twice, breaks
    // the pattern or the interval check).
    const TSized sizes[] = {{1000}, {1472}, {3000}};
    std::mt19937 random(7);
    struct TLiving {
        void* P;
        std::size_t Size;
        uint8_t Pattern;
    };
    std::vector<TLiving> living;
    std::map<uintptr_t, uintptr_t> intervals;  // begin -> end of every living object
    auto check = [](const TLiving& o) {
        const auto* bytes = static_cast<const uint8_t*>(o.P);
        for (std::size_t i = 0; i < o.Size; ++i)
            if (bytes[i] != o.Pattern) return false;
        return true;
    };
    for (int step = 0; step < 40000; ++step) {
        const bool make = living.empty() || random() % 100 < (step < 20000 ? 60 : 40);
        if (make) {
            const TSized& s = sizes[random() % 3];
            void* p = s.Make();
            ASSERT_EQ(Address(p) % 64, 0u);
            const uintptr_t b = Address(p), e = b + s.Size;
            const auto next = intervals.lower_bound(b);
            ASSERT_TRUE(next == intervals.end() || next->first >= e) << "overlaps a living object";
            ASSERT_TRUE(next == intervals.begin() || std::prev(next)->second <= b) << "overlaps a living object";
            intervals[b] = e;
            const auto pattern = static_cast<uint8_t>(random());
            std::memset(p, pattern, s.Size);
            living.push_back({p, s.Size, pattern});
        } else {
            const std::size_t at = random() % living.size();
            const TLiving o = living[at];
            ASSERT_TRUE(check(o)) << "an object's memory was written by another";
            intervals.erase(Address(o.P));
            TSized{o.Size}.Free(o.P);
            living[at] = living.back();
            living.pop_back();
        }
    }
    for (const TLiving& o : living) {
        EXPECT_TRUE(check(o));
        TSized{o.Size}.Free(o.P);
    }
}

TEST(ProductHeap, ObjectsMadeOneAfterAnotherLieInAscendingOrder) {
    // Within a block, each object lies right after the one made before it; after a block
    // freed a part of its objects and became the one filled, the new ones fill its gaps in
    // address order.
    // Slots of 19 lines (an odd number, so that a field read in every object does not keep
    // to a part of the cache's sets): 1,216 bytes, about 1,700 in a block.
    const TSized s{1200};
    std::vector<void*> made;
    for (int i = 0; i < 5000; ++i) made.push_back(s.Make());  // about three blocks
    std::size_t sameBlock = 0, inOrder = 0;
    for (std::size_t i = 1; i < made.size(); ++i) {
        if ((Address(made[i]) & BlockMask) != (Address(made[i - 1]) & BlockMask)) continue;
        ++sameBlock;
        inOrder += Address(made[i]) == Address(made[i - 1]) + 1216;
    }
    EXPECT_GT(sameBlock, 4900u);
    EXPECT_EQ(inOrder, sameBlock);

    // Free three in four of the first block's objects: it is half empty, and the next block
    // taken (when the last one is full) is that one, filled from its start.
    const uintptr_t first = Address(made[0]) & BlockMask;
    std::vector<void*> kept;
    for (std::size_t i = 0; i < made.size(); ++i)
        if ((Address(made[i]) & BlockMask) == first && i % 4 != 0) {
            s.Free(made[i]);
        } else {
            kept.push_back(made[i]);
        }
    std::vector<void*> refill;
    for (int i = 0; i < 4000; ++i) refill.push_back(s.Make());
    std::vector<void*> inFirst;
    for (void* p : refill)
        if ((Address(p) & BlockMask) == first) inFirst.push_back(p);
    EXPECT_GT(inFirst.size(), 1000u);
    EXPECT_TRUE(std::is_sorted(inFirst.begin(), inFirst.end(), [](void* a, void* b) { return Address(a) < Address(b); }));
    for (void* p : kept) s.Free(p);
    for (void* p : refill) s.Free(p);
}

TEST(ProductHeap, MemoryStaysBoundedWhileObjectsAreMadeAndFreedAllTheTime) {
    // A line of products: each round makes 300 and frees the 300 oldest; one in 50 stays for
    // good (a buffer that fills). The blocks held follow the living objects, not the number
    // ever made.
    const TSized s{2600};  // slots of 41 lines, 2,624 bytes: 799 in a block
    const korvex::TProductHeapState before = korvex::ProductHeapState();
    std::deque<void*> line;
    std::vector<void*> stay;
    for (int round = 0; round < 400; ++round) {
        for (int i = 0; i < 300; ++i) line.push_back(s.Make());
        while (line.size() > 6000) {
            void* p = line.front();
            line.pop_front();
            if (stay.size() < 1500 && reinterpret_cast<uintptr_t>(p) / 2624 % 50 == 0)
                stay.push_back(p);
            else
                s.Free(p);
        }
    }
    const korvex::TProductHeapState now = korvex::ProductHeapState();
    const std::size_t living = line.size() + stay.size();
    EXPECT_EQ(now.Products - before.Products, living);
    // Twice the living objects' blocks (a block is taken again once half empty), and a few.
    const std::size_t blocks = now.Blocks - before.Blocks;
    EXPECT_LE(blocks, 2 * (living / 799 + 1) + 3) << "made 120,000, " << living << " living";
    for (void* p : line) s.Free(p);
    for (void* p : stay) s.Free(p);
    EXPECT_LE(korvex::ProductHeapState().Blocks - before.Blocks, 2u) << "the block being filled and one empty block are kept";
}

TEST(ProductHeap, ObjectsMadeOnOneThreadAreFreedOnAnother) {
    // The simulation thread makes products while the main thread frees others (the editor,
    // the loader): both at once, for the race checker.
    const TSized s{1700};
    std::vector<void*> first;
    for (int i = 0; i < 3000; ++i) first.push_back(s.Make());
    std::vector<void*> second;
    std::thread maker([&] {
        for (int i = 0; i < 3000; ++i) second.push_back(s.Make());
    });
    for (void* p : first) s.Free(p);
    maker.join();
    for (void* p : second) s.Free(p);
    SUCCEED();
}

TEST(ProductHeap, ProductsLiveInItAndGoBackThroughTheClassOfTheirOwn) {
    // The new and the sized delete of the products' classes: a product of a derived class
    // (another size) is freed with its own size, into its own slots.
    const std::size_t before = korvex::ProductHeapState().Products;
    auto plain = std::make_unique<TElDynamik>();
    std::unique_ptr<TElDynamik> storable = std::make_unique<TElSemiDynamik>();
    EXPECT_EQ(korvex::ProductHeapState().Products, before + 2);
    EXPECT_EQ(Address(plain.get()) % 64, 0u);
    EXPECT_EQ(Address(storable.get()) % 64, 0u);
    storable.reset();
    plain.reset();
    EXPECT_EQ(korvex::ProductHeapState().Products, before);
}

}  // namespace
