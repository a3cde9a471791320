#pragma once
// What every fuzz target shares: the program's start-up once, message boxes logged (the
// unattended mode) into a log that is emptied after each input, an empty folder of its own
// as the current folder (so that no file beside the input is read), and the globals of
// every layer back to a fresh start after each input.
//
// A target reports a finding by ending the process (Finding); anything the program refuses
// with its own errors is no finding.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace korvex::fuzz {

// Lines a declaration may make during one input: far below the program's own limit, so that
// an input stays fast; the limit itself is tested by the unit tests.
inline constexpr int64_t DeklaLinesPerInput = 20000;

// Once per process; every input calls it first.
void StartUp();

// Puts the globals of every layer back (after an input, also when it raised).
void ResetAfterInput();

// Ends the process with the text: what the target checks does not hold.
[[noreturn]] void Finding(const std::string& text);

// Ends the process when the two writes differ, with the text and where they part.
void SameBytes(std::span<const uint8_t> first, std::span<const uint8_t> second, const std::string& text);
inline void SameBytes(std::string_view first, std::string_view second, const std::string& text) {
    SameBytes({reinterpret_cast<const uint8_t*>(first.data()), first.size()},
              {reinterpret_cast<const uint8_t*>(second.data()), second.size()}, text);
}

inline std::span<const uint8_t> Bytes(const uint8_t* data, size_t size) { return {data, size}; }
inline std::string_view Text(const uint8_t* data, size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// Runs the input with StartUp before and ResetAfterInput after it.
template <class F>
int Run(F&& body) {
    StartUp();
    struct After {
        ~After() { ResetAfterInput(); }
    } after;
    body();
    return 0;
}

}  // namespace korvex::fuzz
