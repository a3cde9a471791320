#pragma once

#include <cstddef>
#include <new>

namespace korvex {

// The memory of the products. A running plant makes and frees products all the time, and the
// scan walks them in the order they were made: a product is placed in the first free slot
// after the last one made, in a block of slots of its size, so that the walk goes forward
// through memory (the hardware follows such a stride) instead of wherever the general heap
// had a chunk of that size free. A block whose products are all gone is used again; a
// block still holding a few is refilled in address order once half of it is free. Objects
// larger than an eighth of a block, or aligned beyond a cache line, go to the general heap.
void* AllocateProduct(std::size_t size, std::align_val_t align);
void FreeProduct(void* p, std::size_t size, std::align_val_t align) noexcept;

// What the heap holds now.
struct TProductHeapState {
    std::size_t Blocks = 0;     // blocks allocated
    std::size_t Products = 0;   // products living in them
    std::size_t Capacity = 0;   // slots in them
};
TProductHeapState ProductHeapState();

}  // namespace korvex
