#pragma once
// Brassel plays an external controller on the process image that Korvex shares: it reads
// input bits that the plant writes and sets output bits that the plant reads. It opens the
// mapping that a running Korvex made and never makes one itself; a mapping whose header is
// not Korvex's layout is refused. Byte n of an area lies at view offset 0xFFFF - n.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace korvex::platform {
class SharedMemory;
}

namespace korvex::brassel {

inline constexpr const char* MappingName = "KORVEX_SCHNITTSTELLE";

// A byte number typed by the user: 0 to 65535; anything else is no number.
std::optional<int32_t> ByteNumber(const std::string& text);

class TSharedInterface {
public:
    TSharedInterface();
    ~TSharedInterface();
    // Opens the mapping `name`; false with the reason when there is none or it is not
    // Korvex's process image (nothing is made).
    bool Open(std::string& why, const std::string& name = MappingName);
    void Close();
    bool IsOpen() const { return FMapping != nullptr; }
    // Bit `bit` of input byte `byte`; false while closed.
    bool GetInputBit(int32_t byte, int32_t bit) const;
    uint8_t GetInputByte(int32_t byte) const;
    // Sets or clears one bit of an output byte; the other bits stay, also those that Korvex
    // writes at the same time.
    void SetOutputBit(int32_t byte, int32_t bit, bool state);
    uint8_t* InputView() const { return FInputs; }
    uint8_t* OutputView() const { return FOutputs; }

private:
    std::unique_ptr<platform::SharedMemory> FMapping;
    uint8_t* FInputs = nullptr;
    uint8_t* FOutputs = nullptr;
};

}  // namespace korvex::brassel
