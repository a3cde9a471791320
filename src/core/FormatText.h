#pragma once
// Formatting of message texts with the program's format strings ("%s", "%d", "%.2f",
// "%x", "%5d", "%-8s", "%%"). Arguments are checked against the format: a mismatch
// raises instead of printing garbage.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <variant>

namespace korvex {

class TFormatArg {
public:
    TFormatArg(int32_t v) : FValue(static_cast<int64_t>(v)) {}
    TFormatArg(uint32_t v) : FValue(static_cast<int64_t>(v)) {}
    TFormatArg(int64_t v) : FValue(v) {}
    TFormatArg(double v) : FValue(v) {}
    TFormatArg(const char* v) : FValue(std::string(v)) {}
    TFormatArg(std::string v) : FValue(std::move(v)) {}

    const std::variant<int64_t, double, std::string>& Value() const { return FValue; }

private:
    std::variant<int64_t, double, std::string> FValue;
};

// Raises EMakroException "Format '<format>' invalid or incompatible with argument" when a
// conversion does not match its argument or arguments are missing.
std::string FormatText(const std::string& format, std::initializer_list<TFormatArg> args);

}  // namespace korvex
