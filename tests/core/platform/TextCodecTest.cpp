#include "core/platform/TextCodec.h"

#include <gtest/gtest.h>

using korvex::platform::IsValidUtf8;
using korvex::platform::Utf8ToWin1252;
using korvex::platform::Win1252ToUtf8;

TEST(TextCodec, UmlautRoundTripsAsTheSameByte) {
    const std::string win = "Z\xE4hler";
    EXPECT_EQ(Win1252ToUtf8(win), "Zähler");
    EXPECT_EQ(Utf8ToWin1252("Zähler"), win);
}

TEST(TextCodec, HighRangeUsesTheWindowsTable) {
    struct Case {
        unsigned char byte;
        const char* utf8;
    };
    const Case cases[] = {
        {0x80, "€"}, {0x82, "‚"}, {0x83, "ƒ"}, {0x84, "„"}, {0x85, "…"}, {0x86, "†"},
        {0x87, "‡"}, {0x88, "ˆ"}, {0x89, "‰"}, {0x8A, "Š"}, {0x8B, "‹"}, {0x8C, "Œ"},
        {0x8E, "Ž"}, {0x91, "‘"}, {0x92, "’"}, {0x93, "“"}, {0x94, "”"}, {0x95, "•"},
        {0x96, "–"}, {0x97, "—"}, {0x98, "˜"}, {0x99, "™"}, {0x9A, "š"}, {0x9B, "›"},
        {0x9C, "œ"}, {0x9E, "ž"}, {0x9F, "Ÿ"}, {0xA0, "\u00A0"}, {0xB0, "°"}, {0xB5, "µ"},
        {0xDF, "ß"}, {0xFF, "ÿ"},
        // Undefined in 1252: kept as the C1 code point of the same value.
        {0x81, "\u0081"}, {0x8D, "\u008D"}, {0x8F, "\u008F"}, {0x90, "\u0090"}, {0x9D, "\u009D"},
    };
    for (const auto& c : cases) {
        const std::string win(1, static_cast<char>(c.byte));
        EXPECT_EQ(Win1252ToUtf8(win), c.utf8) << "byte " << int(c.byte);
        EXPECT_EQ(Utf8ToWin1252(c.utf8), win) << "byte " << int(c.byte);
    }
}

TEST(TextCodec, EveryByteStringSurvivesARoundTrip) {
    std::string all;
    for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
    const std::string utf8 = Win1252ToUtf8(all);
    EXPECT_TRUE(IsValidUtf8(utf8));
    EXPECT_EQ(Utf8ToWin1252(utf8), all);
}

TEST(TextCodec, UnmappableAndMalformedBecomeQuestionMarks) {
    struct Case {
        const char* utf8;
        const char* win;
    };
    const Case cases[] = {
        {"a\u4E2Db", "a?b"},             // CJK: not in 1252
        {"\U0001F600", "?"},             // 4-byte sequence, not in 1252
        {"a\x80z", "a?z"},               // stray continuation byte
        {"\xC3", "?"},                   // truncated at the end
        {"\xC3(", "?("},                 // lead byte without continuation
        {"\xC0\xAF", "??"},              // overlong '/'
        {"\xE0\x80\xAF", "???"},         // overlong three-byte form
        {"\xED\xA0\x80", "???"},         // surrogate
        {"\xF4\x90\x80\x80", "????"},    // above U+10FFFF
        {"\xFF\xFE", "??"},
    };
    for (const auto& c : cases) EXPECT_EQ(Utf8ToWin1252(c.utf8), c.win) << c.utf8;
    EXPECT_FALSE(IsValidUtf8("\xC3("));
    EXPECT_TRUE(IsValidUtf8("Zähler €"));
}

TEST(TextCodec, Utf16InBothByteOrdersReadsAsWindows1252) {
    struct Case {
        std::string le;  // little-endian units; the big-endian case swaps each pair
        const char* win;
    };
    const Case cases[] = {
        {std::string("Z\0\xE4\0h\0", 6), "Z\xE4h"},              // Latin-1 range
        {std::string("\xAC\x20\x22\x21", 4), "\x80\x99"},        // euro and trade mark from the high table
        {std::string("-\0\x2D\x4E-\0", 6), "-?-"},               // CJK: not in 1252
        {std::string("\x3D\xD8\x00\xDE!\0", 6), "?!"},           // a surrogate pair is one character
        {std::string("\x00\xDC" "a\0", 4), "?a"},                // lone low surrogate
        {std::string("\x3D\xD8" "a\0", 4), "?a"},                // lone high surrogate
        {std::string("a\0b", 3), "a?"},                          // half a unit at the end
    };
    for (const auto& c : cases) {
        std::string be = c.le;
        for (size_t i = 0; i + 1 < be.size(); i += 2) std::swap(be[i], be[i + 1]);
        EXPECT_EQ(korvex::platform::Utf16ToWin1252(c.le, false), c.win) << c.win;
        EXPECT_EQ(korvex::platform::Utf16ToWin1252(be, true), c.win) << c.win;
    }
}
