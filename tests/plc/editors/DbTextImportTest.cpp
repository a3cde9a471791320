/*
 * Turns text lines into the records of a data block and checks each byte by its position.
 * TDbTextImport gives the number of lines, the characters per line and whether a string header
 * goes in front. Import collects the bytes handed to the callback, and Values lays them out in
 * order for comparing.
 */
#include "plc/editors/DbTextImport.h"

#include <gtest/gtest.h>

#include <map>

namespace ed = korvex::editors;

namespace {

std::map<int32_t, uint8_t> Import(std::string_view text, ed::TDbTextImport how, std::string* error = nullptr) {
    std::map<int32_t, uint8_t> bytes;
    const std::string e = ed::ImportDbText(text, how, [&](int32_t p, uint8_t v) { bytes[p] = v; });
    if (error) *error = e;
    return bytes;
}

std::vector<uint8_t> Values(const std::map<int32_t, uint8_t>& m) {
    std::vector<uint8_t> v;
    // at() throws on a gap, so the positions have to run from 0 without holes.
    for (int32_t i = 0; i < static_cast<int32_t>(m.size()); ++i) v.push_back(m.at(i));
    return v;
}

TEST(DbTextImport, LinesBecomeRecords) {
    const auto plain = Import("ABC\r\nDEF\r\nGHI\r\n", {3, 3, false});
    EXPECT_EQ(Values(plain), (std::vector<uint8_t>{'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I'}));
    const auto s7 = Import("ABC\nDEF\nGHI", {3, 3, true});
    // With the header a record takes five bytes, 254 and the length 3 before its three characters.
    EXPECT_EQ(Values(s7), (std::vector<uint8_t>{254, 3, 'A', 'B', 'C', 254, 3, 'D', 'E', 'F', 254, 3, 'G', 'H', 'I'}));
    EXPECT_TRUE(Import("ABC", {0, 3, false}).empty());
}

TEST(DbTextImport, ShortAndMissingLinesAreFilledWithZeros) {
    // The second line is shorter than the first: none of the first's characters follow it.
    EXPECT_EQ(Values(Import("ABCD\nX\n", {3, 4, false})),
              (std::vector<uint8_t>{'A', 'B', 'C', 'D', 'X', 0, 0, 0, 0, 0, 0, 0}));
}

TEST(DbTextImport, RefusesWithThePlaceAndWritesNothing) {
    const struct {
        std::string text;
        ed::TDbTextImport how;
        const char* place;
    } cases[] = {
        {"ok\n" + std::string(256, 'x') + "\n", {2, 3, false}, "Zeile 2"},
        {"ok", {1, 256, false}, "Zeichen pro Zeile"},
        {"ok", {-1, 3, false}, "Anzahl Zeilen"},
        {"ok", {2000000000, 3, false}, "Anzahl Zeilen"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_TRUE(Import(c.text, c.how, &error).empty()) << c.place;
        EXPECT_NE(error.find(c.place), std::string::npos) << error;
    }
    // A line of exactly 255 characters is taken.
    std::string error;
    EXPECT_EQ(Import(std::string(255, 'x'), {1, 255, false}, &error).size(), 255u);
    EXPECT_TRUE(error.empty());
}

}  // namespace
