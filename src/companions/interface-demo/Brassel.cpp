/*
 * Attaches to the shared process image and gives range-checked access to its input bytes and
 * output bits. Open stores the mapping and two raw pointers into its view, and Close drops all
 * three together. The accessors test those pointers, so a call while closed reads 0 or writes
 * nothing.
 */
#include "companions/interface-demo/Brassel.h"

#include <atomic>
#include <charconv>
#include <cstring>

#include "core/platform/SharedMemory.h"
#include "signals/MapViewHeader.h"
#include "signals/Schnittstelle.h"

namespace korvex::brassel {

// from_chars stops at the first character it can't use, so "12a" fails on at != end and an empty
// text on ec; "70000" parses but exceeds 0xFFFF.
std::optional<int32_t> ByteNumber(const std::string& text) {
    int32_t n = -1;
    const char* end = text.data() + text.size();
    const auto [at, ec] = std::from_chars(text.data(), end, n);
    if (ec != std::errc() || at != end || n < 0 || n > 0xFFFF) return std::nullopt;
    return n;
}

TSharedInterface::TSharedInterface() = default;
TSharedInterface::~TSharedInterface() = default;

bool TSharedInterface::Open(std::string& why, const std::string& name) {
    Close();
    std::optional<platform::SharedMemory> shm;
    try {
        shm = platform::SharedMemory::Open(name, MappedFileSize);
    } catch (const std::exception& e) {
        why = e.what();
        return false;
    }
    if (!shm) {
        why = "Sie müssen zunächst in Korvex alle SPS-Fenster\r\nschliessen und 'SPS|Externe SPS' wählen.";
        return false;
    }
    // Checked on a copy: Korvex may write the header meanwhile.
    TMapViewHeader header;
    std::memcpy(&header, shm->Data(), sizeof header);
    why = CheckMappedHeader(header);
    if (!why.empty()) return false;
    // Stored only once the header has passed: a refused mapping goes with the local shm, and the
    // object stays closed.
    FMapping = std::make_unique<platform::SharedMemory>(std::move(*shm));
    auto* base = static_cast<uint8_t*>(FMapping->Data());
    FInputs = base + MapOffsetE;
    FOutputs = base + MapOffsetA;
    return true;
}

void TSharedInterface::Close() {
    FMapping.reset();
    FInputs = FOutputs = nullptr;
}

uint8_t TSharedInterface::GetInputByte(int32_t byte) const {
    if (!FInputs || byte < 0 || byte > 0xFFFF) return 0;
    return std::atomic_ref<uint8_t>(FInputs[0xFFFF - byte]).load(std::memory_order_relaxed);
}

bool TSharedInterface::GetInputBit(int32_t byte, int32_t bit) const {
    return bit >= 0 && bit < 8 && ((GetInputByte(byte) >> bit) & 1u) != 0;
}

void TSharedInterface::SetOutputBit(int32_t byte, int32_t bit, bool state) {
    if (!FOutputs || byte < 0 || byte > 0xFFFF || bit < 0 || bit > 7) return;
    // Another process may change other bits of this byte meanwhile, so the change is one atomic
    // read-modify-write: bit 3 sets with 0x08 and clears with 0xF7.
    std::atomic_ref<uint8_t> cell(FOutputs[0xFFFF - byte]);
    const auto mask = static_cast<uint8_t>(1u << bit);
    if (state)
        cell.fetch_or(mask);
    else
        cell.fetch_and(static_cast<uint8_t>(~mask));
}

}  // namespace korvex::brassel
