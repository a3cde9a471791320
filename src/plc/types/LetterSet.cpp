#include "plc/types/LetterSet.h"

#include "core/Settings.h"

#include <atomic>

namespace korvex {

namespace {
// Written by the options dialog and the CPU settings in the main thread, read by every
// thread that prints operands.
std::atomic<bool> iecLetters{false};
}  // namespace

bool IecLetters() noexcept { return iecLetters.load(std::memory_order_relaxed); }
void SetIecLetters(bool iec) noexcept { iecLetters.store(iec, std::memory_order_relaxed); }

void LoadIecLetters() { SetIecLetters(GetRegIniFile().ReadBool("Options", "IEC", false)); }

void StoreIecLetters(bool iec) {
    GetRegIniFile().WriteBool("Options", "IEC", iec);
    SetIecLetters(iec);
}

}  // namespace korvex
