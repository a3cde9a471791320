#pragma once
// The shared-memory coupling ("Memory"): two data blocks exchanged with a partner program
// of the same computer through the named mapping "KORVEX_MEMOROY_INTF" (status area S,
// input area I, output area Q of 64 KiB each). The send phase writes the send block into I
// and stamps S with the virtual time; the next receive phase waits until the partner has
// echoed the stamp and then reads the receive block from Q.
//
// Bytes 0..3 of S hold the mark "KVXM" of the layout: whoever creates the mapping writes it
// before the name exists (see SharedMemory), and whoever opens one checks its size and the
// mark before using it. A mapping that fails either is refused with a message naming it.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "core/platform/SharedMemory.h"
#include "signals/Coupling.h"

namespace korvex::couplings {
inline constexpr size_t MemoryIntfSize = 0x30000;
inline constexpr size_t MemoryAreaSize = 0x10000;
inline constexpr char MemoryIntfMark[4] = {'K', 'V', 'X', 'M'};
// The name of the mapping (tests give each run a name of its own).
std::string& MemoryIntfName();
}  // namespace korvex::couplings

class TExternSchnittstelleMemory : public TExternSchnittstelle_Raw {
public:
    explicit TExternSchnittstelleMemory(int32_t channel) : TExternSchnittstelle_Raw(channel) {}

    std::string TypName() const override { return "Memory"; }
    // Both images are always whole data blocks from byte 0.
    void GetData() override;
    void SetAktiv(bool value) override;
    bool GetAktiv() const override { return FMapping.has_value(); }
    void Verbinden() override;
    void Trennen() override;
    void Send() override;
    void Receive() override;
    void ShutDown() override { Trennen(); }

    uint8_t* SAdrSpace() const { return FMapping ? static_cast<uint8_t*>(FMapping->Data()) : nullptr; }
    uint8_t* IAdrSpace() const { return FMapping ? SAdrSpace() + korvex::couplings::MemoryAreaSize : nullptr; }
    uint8_t* QAdrSpace() const { return FMapping ? SAdrSpace() + 2 * korvex::couplings::MemoryAreaSize : nullptr; }

private:
    std::optional<korvex::platform::SharedMemory> FMapping;
};
