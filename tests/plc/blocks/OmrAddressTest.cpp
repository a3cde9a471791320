// Omron addresses of coupling variables: channel and area in DBNr, the word's first byte,
// the bit in the odd byte for bits 0..7 and in the even byte for 8..15, with or without the
// dot the controller's table writes between word and bit; a line by its AT text and type.

#include "plc/blocks/OmrAddress.h"

#include <gtest/gtest.h>

#include "plc/blocks/DataBlockErrors.h"
#include "plc/blocks/S7DL.h"

namespace {

struct TAdrCase {
    const char* Text;
    bool Bit;
    uint16_t DBNr, ByteNr, BitNr;
    TOpt Opt;
};

TEST(OmrAddress, WordAndBitAddressesOfTheFourAreas) {
    const TAdrCase cases[] = {
        {"I01.D100", false, 0x0501, 200, 0, OmWOpt},
        {"%I02.W100", false, 0x0302, 200, 0, OmWOpt},
        {"I00.H7", false, 0x0400, 14, 0, OmWOpt},
        {"I01.D10115", true, 0x0501, 202, 7, OmXOpt},   // word 101, bit 15: the even byte
        {"%I00.CIO10.0", true, 0x0000, 21, 0, OmXOpt},  // bit 0 in the odd byte
        {"%I03.W3.15", true, 0x0303, 6, 7, OmXOpt},
        {"%I00.W3.09", true, 0x0300, 6, 1, OmXOpt},
        {"I00.%D5", false, 0x0500, 10, 0, OmWOpt},
    };
    for (const TAdrCase& c : cases) {
        TAdrs a;
        StrToOmrAdrs(c.Text, c.Bit, a);
        EXPECT_EQ(a.DBNr, c.DBNr) << c.Text;
        EXPECT_EQ(a.ByteNr, c.ByteNr) << c.Text;
        EXPECT_EQ(a.BitNr, c.BitNr) << c.Text;
        EXPECT_EQ(a.Opt, c.Opt) << c.Text;
    }
    TAdrs a;
    StrToOmrAdrs("I01.", false, a);
    EXPECT_EQ(a.Opt, O__Opt) << "an empty rest gives the empty address";
}

TEST(OmrAddress, TextsThatNameNoOmronAddressAreRefused) {
    const std::pair<const char*, bool> bad[] = {
        {"I01.X5", false},      // an area without word addresses
        {"I01.E_E0", false},
        {"I01.W1x", false},     // not a number
        {"I01.W3.16", true},    // bit beyond 15
        {"I01.W3.123", true},
        {"I01.W5", true},       // a bit text without its two bit digits
        {"I01.W99999.00", true},
    };
    for (const auto& [text, bit] : bad) {
        TAdrs a;
        EXPECT_THROW(StrToOmrAdrs(text, bit, a), EMakroException) << text;
    }
    try {
        TAdrs a;
        StrToOmrAdrs("I00.E_E0", false, a);
    } catch (const EMakroException& e) {
        EXPECT_STREQ(e.what(), "#150116_0549 Not implemented yet");
    }
}

TEST(OmrAddress, ALineHasTheAddressOfItsAtTextByItsType) {
    TS7List list(nullptr, "ogv");
    TS7DL* flag = list.AddNewLine("Ready", StatDekla, "BOOL");
    flag->FCdsOmrAtStr = "%I01.W10.03";
    TS7DL* speed = list.AddNewLine("Speed", StatDekla, "DINT");
    speed->FCdsOmrAtStr = "%I01.D20";
    EXPECT_EQ(OmrFullAdr(*flag).ByteNr, 21);
    EXPECT_EQ(OmrFullAdr(*flag).BitNr, 3);
    EXPECT_EQ(OmrFullAdr(*speed).Opt, OmWOpt) << "an AT text of its own is the word it names";
    // A line without AT text and without an owner line has no address.
    TS7DL* loose = list.AddNewLine("Loose", StatDekla, "INT");
    EXPECT_THROW(OmrFullAdr(*loose), EOmrFullAdr);
}

}  // namespace
