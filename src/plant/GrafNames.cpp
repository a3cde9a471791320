/*
 * Keeps one shared, changeable array of window names, filled with defaults on first call.
 */
#include "plant/GrafNames.h"

std::array<std::string, GrafCount>& GrafNames() {
    static std::array<std::string, GrafCount> names = [] {
        std::array<std::string, GrafCount> n;
        for (int32_t i = 0; i < GrafCount; ++i) n[static_cast<std::size_t>(i)] = DefaultGrafName(i);
        return n;
    }();
    return names;
}

// Window 0 gives "Grafik 1", window 15 "Grafik 16".
std::string DefaultGrafName(int32_t n) { return "Grafik " + std::to_string(n + 1); }
