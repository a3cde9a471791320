#pragma once
// The exchange regions of the mapped-memory coupling ("Eigener Treiber"): while it is open,
// every scan copies the input, output and flag areas of the inputs list into this instance's
// write region of the shared mapping and the areas of the outputs list out of its read
// region, each area with its highest byte first (the areas' memory order), one after the
// other. Data-block areas and empty ones take no room. Both directions must fit a region
// (512 bytes); the opening refuses a larger configuration.

#include <cstdint>
#include <string>

namespace korvex::couplings {

// The opening refuses the configuration with this text when a direction needs more than a
// region holds; empty when it fits.
std::string MappedMemoryAreasTooLarge();
// Switched by the coupling's opening and closing (main thread); read by the scan.
void SetMappedMemoryExchange(bool on);
bool MappedMemoryExchange();
// The scan's steps: into `region` / out of it (the mapping's regions when none is given).
void MappedMemoryWrite(uint8_t* region = nullptr);
void MappedMemoryRead(const uint8_t* region = nullptr);

}  // namespace korvex::couplings
