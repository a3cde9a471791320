#pragma once
// The order in which block sources are written so that every block follows the blocks it
// uses: UDTs by their nesting, data blocks after the FB (or UDT) they are made of, code
// blocks after what their declarations and their calls and opens name.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// What the program knows of the blocks, by their file names.
struct TQuellenUses {
    // Whether the name is a UDT of the UDT list, and its nesting depth (0: uses no UDT).
    std::function<bool(const std::string&)> IsUdt;
    std::function<int32_t(const std::string&)> UdtDepth;
    // The names the block uses: for a DB its FB, SFB or UDT and the types of its
    // declaration; for a code block the types of its declaration, the blocks it calls
    // (with an FB's instance DB) and the DBs it opens. May raise for a block that cannot
    // be read: that block then uses nothing.
    std::function<std::vector<std::string>(const std::string&)> Uses;
};

// Moves the names of `quell` into `sorted` in that order (names already in `sorted` stay
// where they are). A block that uses itself, directly or through others, gets warning 308
// with its name, and its circle is cut there.
void SortQuellenListe(std::vector<std::string>& quell, std::vector<std::string>& sorted, const TQuellenUses& uses);
