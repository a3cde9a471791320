/*
 * Keeps the installed neighbours and symbol lookup as unowned atomic pointers. The release store
 * pairs with the acquire load, so a thread that sees a new pointer also sees the object as it was
 * built before installation.
 */
#include "plc/blocks/BlockNeighbours.h"

#include <atomic>

namespace korvex {

namespace {
IBlockNeighbours DefaultNeighbours;
std::atomic<IBlockNeighbours*> Installed{nullptr};
std::atomic<ISymbolLookup*> InstalledSymbols{nullptr};
}  // namespace

ISymbolLookup* SymbolLookup() noexcept { return InstalledSymbols.load(std::memory_order_acquire); }
void SetSymbolLookup(ISymbolLookup* lookup) noexcept { InstalledSymbols.store(lookup, std::memory_order_release); }

IBlockNeighbours& BlockNeighbours() {
    IBlockNeighbours* n = Installed.load(std::memory_order_acquire);
    return n ? *n : DefaultNeighbours;
}

void SetBlockNeighbours(IBlockNeighbours* neighbours) noexcept { Installed.store(neighbours, std::memory_order_release); }

}  // namespace korvex
