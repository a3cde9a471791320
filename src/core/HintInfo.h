#pragma once
// Small records the signal and operand lists share.

#include <cstdint>
#include <string>
#include <string_view>

// An entry of an operand list: the address name (symbol, else absolute address) and the
// absolute address text, each held like a 255-byte short string.
class THintInfo {
public:
    THintInfo(std::string_view adrName, std::string_view adrText);
    std::string AdrName;
    std::string AdrText;
};

// The default read and write target of signals that are bound to nothing: every poke goes
// nowhere. One instance lives for the whole run.
class TNullObject {
public:
    void NopPokeProc(uint32_t& /*value*/) noexcept {}
    void NopOktoPokeProc(uint64_t& /*value*/) noexcept {}
};

namespace korvex {
extern TNullObject NullObject;
}  // namespace korvex
