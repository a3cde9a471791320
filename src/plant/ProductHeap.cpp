#include "plant/ProductHeap.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "core/platform/HugePageHeap.h"

// Under the address sanitizer a free slot is poisoned (a product used after it was freed is
// reported), and the leak checker reads the blocks for pointers as it reads the general heap
// (the products' own members live there).
#if defined(__SANITIZE_ADDRESS__)
#define KORVEX_PRODUCT_HEAP_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KORVEX_PRODUCT_HEAP_ASAN 1
#endif
#endif
#ifdef KORVEX_PRODUCT_HEAP_ASAN
#include <sanitizer/asan_interface.h>
#include <sanitizer/lsan_interface.h>
#endif

namespace korvex {
namespace {

// A block spans one huge page and is aligned to it: a slot's block is found from its
// address, and the products made one after another share one address translation.
constexpr std::size_t BlockSize = platform::HugePageSize;
constexpr std::size_t Line = 64;
// Larger objects than this are no products: they go to the general heap.
constexpr std::size_t LargestSlot = BlockSize / 8;

#ifdef KORVEX_PRODUCT_HEAP_ASAN
void Poison(void* p, std::size_t n) noexcept { __asan_poison_memory_region(p, n); }
void Unpoison(void* p, std::size_t n) noexcept { __asan_unpoison_memory_region(p, n); }
void WatchForLeaks(void* p, std::size_t n) noexcept { __lsan_register_root_region(p, n); }
void ForgetForLeaks(void* p, std::size_t n) noexcept { __lsan_unregister_root_region(p, n); }
#else
void Poison(void*, std::size_t) noexcept {}
void Unpoison(void*, std::size_t) noexcept {}
void WatchForLeaks(void*, std::size_t) noexcept {}
void ForgetForLeaks(void*, std::size_t) noexcept {}
#endif

class TSizeClass;

struct TBlock {
    TSizeClass* Class = nullptr;
    char* Memory = nullptr;       // BlockSize bytes: the head, then the slots
    std::size_t Slots = 0;        // how many products fit
    std::size_t Living = 0;       // how many live in it
    std::size_t Cursor = 0;       // the slot after the last one given out
    std::vector<uint64_t> Taken;  // one bit per slot
    bool Mapped = true;           // mapped for itself, else from the general heap
};

// The head of a block's memory (one line, so that the slots begin on a line).
struct alignas(Line) TBlockHead {
    TBlock* Block = nullptr;
};

class TSizeClass {
public:
    explicit TSizeClass(std::size_t slotSize) : FSlotSize(slotSize) {}
    std::size_t SlotSize() const noexcept { return FSlotSize; }
    char* SlotAt(const TBlock& b, std::size_t i) const noexcept { return b.Memory + sizeof(TBlockHead) + i * FSlotSize; }

    void* Allocate() {
        if (FCurrent)
            if (void* p = TakeAfterCursor(*FCurrent)) return p;
        FCurrent = NextBlock();
        FCurrent->Cursor = 0;
        return TakeAfterCursor(*FCurrent);
    }

    void Free(TBlock& b, void* p) noexcept {
        const auto i = static_cast<std::size_t>(static_cast<char*>(p) - SlotAt(b, 0)) / FSlotSize;
        b.Taken[i / 64] &= ~(uint64_t{1} << (i % 64));
        --b.Living;
        Poison(p, FSlotSize);
        if (b.Living > 0 || &b == FCurrent) return;
        // One empty block is kept for the next products; the memory of the others goes back.
        const bool otherEmpty = std::any_of(FBlocks.begin(), FBlocks.end(), [&b](const auto& o) {
            return o.get() != &b && o->Living == 0;
        });
        if (otherEmpty) Release(b);
    }

    void AddState(TProductHeapState& s) const noexcept {
        s.Blocks += FBlocks.size();
        for (const auto& b : FBlocks) {
            s.Products += b->Living;
            s.Capacity += b->Slots;
        }
    }

private:
    // The first free slot at or after the cursor, in address order.
    void* TakeAfterCursor(TBlock& b) const noexcept {
        for (std::size_t w = b.Cursor / 64; w < b.Taken.size(); ++w) {
            uint64_t free = ~b.Taken[w];
            if (w == b.Cursor / 64) free &= ~uint64_t{0} << (b.Cursor % 64);
            if (!free) continue;
            const std::size_t i = w * 64 + static_cast<std::size_t>(std::countr_zero(free));
            if (i >= b.Slots) return nullptr;
            b.Taken[w] |= uint64_t{1} << (i % 64);
            ++b.Living;
            b.Cursor = i + 1;
            Unpoison(SlotAt(b, i), FSlotSize);
            return SlotAt(b, i);
        }
        return nullptr;
    }

    // An empty block, else the emptiest one once half of it is free (its gaps are filled in
    // address order), else a new one: a few products that stay long (a full buffer) do not
    // each hold a block of their own, and the products made next still lie in order.
    TBlock* NextBlock() {
        TBlock* emptiest = nullptr;
        for (const auto& b : FBlocks) {
            if (b.get() == FCurrent) continue;
            if (b->Living == 0) return b.get();
            if (!emptiest || b->Living < emptiest->Living) emptiest = b.get();
        }
        if (emptiest && emptiest->Living * 2 <= emptiest->Slots) return emptiest;
        auto b = std::make_unique<TBlock>();
        b->Memory = static_cast<char*>(platform::AllocateAlignedBlock(BlockSize));
        // Without a mapping of its own the block comes from the general heap (which says
        // when it has no memory either).
        b->Mapped = b->Memory != nullptr;
        if (!b->Mapped) b->Memory = static_cast<char*>(::operator new(BlockSize, std::align_val_t{BlockSize}));
        b->Class = this;
        b->Slots = (BlockSize - sizeof(TBlockHead)) / FSlotSize;
        b->Taken.assign((b->Slots + 63) / 64, 0);
        new (b->Memory) TBlockHead{b.get()};
        WatchForLeaks(b->Memory, BlockSize);
        Poison(SlotAt(*b, 0), BlockSize - sizeof(TBlockHead));
        FBlocks.push_back(std::move(b));
        return FBlocks.back().get();
    }

    void Release(TBlock& b) noexcept {
        ForgetForLeaks(b.Memory, BlockSize);
        Unpoison(b.Memory, BlockSize);
        if (b.Mapped)
            platform::FreeAlignedBlock(b.Memory, BlockSize);
        else
            ::operator delete(b.Memory, std::align_val_t{BlockSize});
        const auto it = std::find_if(FBlocks.begin(), FBlocks.end(), [&b](const auto& o) { return o.get() == &b; });
        FBlocks.erase(it);
    }

    std::size_t FSlotSize;
    TBlock* FCurrent = nullptr;
    std::vector<std::unique_ptr<TBlock>> FBlocks;
};

// Products are made and freed on the simulation thread and, while it waits, by the editor
// and the loader on the main thread: one lock, taken once per product.
class THeap {
public:
    void* Allocate(std::size_t size) {
        // An odd number of lines per slot: the products' fields that a walk reads lie one
        // slot apart, and a stride of an even number of lines would put them all in a part of
        // the cache's sets (a stride of 24 lines uses one set in eight).
        const std::size_t slot = ((size + Line - 1) / Line | 1) * Line;
        std::lock_guard lock(FLock);
        for (const auto& c : FClasses)
            if (c->SlotSize() == slot) return c->Allocate();
        return FClasses.emplace_back(std::make_unique<TSizeClass>(slot))->Allocate();
    }
    void Free(void* p) noexcept {
        const uintptr_t block = reinterpret_cast<uintptr_t>(p) & ~uintptr_t{BlockSize - 1};
        std::lock_guard lock(FLock);
        TBlock* b = reinterpret_cast<const TBlockHead*>(block)->Block;
        b->Class->Free(*b, p);
    }
    TProductHeapState State() {
        std::lock_guard lock(FLock);
        TProductHeapState s;
        for (const auto& c : FClasses) c->AddState(s);
        return s;
    }

private:
    std::mutex FLock;
    std::vector<std::unique_ptr<TSizeClass>> FClasses;
};

// Never destroyed: products may be freed by destructors that run late at exit.
THeap& Heap() {
    static THeap* heap = new THeap;
    return *heap;
}

bool General(std::size_t size, std::align_val_t align) noexcept {
    return size > LargestSlot || static_cast<std::size_t>(align) > Line;
}

}  // namespace

void* AllocateProduct(std::size_t size, std::align_val_t align) {
    if (General(size, align)) return ::operator new(size, align);
    return Heap().Allocate(size);
}

void FreeProduct(void* p, std::size_t size, std::align_val_t align) noexcept {
    if (!p) return;
    if (General(size, align)) return ::operator delete(p, align);
    Heap().Free(p);
}

TProductHeapState ProductHeapState() { return Heap().State(); }

}  // namespace korvex
