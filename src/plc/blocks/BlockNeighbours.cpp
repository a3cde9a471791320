#include "plc/blocks/BlockNeighbours.h"

#include <atomic>

namespace korvex {

namespace {
IBlockNeighbours DefaultNeighbours;
std::atomic<IBlockNeighbours*> Installed{nullptr};
}  // namespace

IBlockNeighbours& BlockNeighbours() {
    IBlockNeighbours* n = Installed.load(std::memory_order_acquire);
    return n ? *n : DefaultNeighbours;
}

void SetBlockNeighbours(IBlockNeighbours* neighbours) noexcept { Installed.store(neighbours, std::memory_order_release); }

}  // namespace korvex
