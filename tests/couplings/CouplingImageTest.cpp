// The byte images of the couplings: the area text of a settings page, and which images fit
// their area or data block.

#include "couplings/CouplingImage.h"

#include "CouplingsTestSupport.h"
#include "signals/Schnittstelle.h"

#include <gtest/gtest.h>

using namespace korvex::test;
using korvex::couplings::TImageState;

namespace {

TEST(CouplingImage, AreaTextOfTheSettingsPage) {
    struct Case {
        const char* text;
        TOpt send, receive;
    } cases[] = {
        {"DB", DB_Opt, DB_Opt}, {"db", DB_Opt, DB_Opt}, {"EB", E__Opt, E__Opt}, {"I", E__Opt, E__Opt},
        {"QB", A__Opt, A__Opt}, {"A", A__Opt, A__Opt},  {"MW", M__Opt, M__Opt}, {"X", E__Opt, A__Opt},
        {"", E__Opt, A__Opt},   {"DE", E__Opt, E__Opt},  // the first rule that matches wins
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(korvex::couplings::AreaFromText(c.text, true), c.send);
        EXPECT_EQ(korvex::couplings::AreaFromText(c.text, false), c.receive);
    }
}

TEST(CouplingImage, OnlyImagesInsideTheirAreaResolve) {
    CouplingReset reset;
    MakeDataBlock(7, {{"a", "DINT"}, {"b", "INT"}});  // 6 bytes
    struct Case {
        const char* what;
        TOpt area;
        int32_t db, start, size;
        TImageState state;
    } cases[] = {
        {"whole input area", E__Opt, 0, 0, 65536, TImageState::Ok},
        {"last byte of the flags", M__Opt, 0, 65535, 1, TImageState::Ok},
        {"one byte past the outputs", A__Opt, 0, 65535, 2, TImageState::OutOfArea},
        {"negative start", E__Opt, 0, -1, 4, TImageState::OutOfArea},
        {"negative size", E__Opt, 0, 0, -4, TImageState::OutOfArea},
        {"start plus size overflows 32 bits", E__Opt, 0, 0x7FFFFFF0, 0x20, TImageState::OutOfArea},
        {"whole block", DB_Opt, 7, 0, 6, TImageState::Ok},
        {"past the block", DB_Opt, 7, 2, 5, TImageState::OutOfArea},
        {"block number in the low 16 bits", DB_Opt, 0x10007, 0, 6, TImageState::Ok},
        {"missing block", DB_Opt, 8, 0, 1, TImageState::DbMissing},
        {"area code of no area", static_cast<TOpt>(99), 0, 0, 1, TImageState::UnknownArea},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TImageState state;
        const auto img = korvex::couplings::ResolveImage(c.area, c.db, c.start, c.size, state);
        EXPECT_EQ(state, c.state);
        if (state == TImageState::Ok) {
            EXPECT_EQ(img.size, c.size);
        }
    }
    // Byte j of the image is byte start + j of the area.
    TImageState state;
    const auto img = korvex::couplings::ResolveImage(E__Opt, 0, 10, 3, state);
    const uint8_t in[] = {1, 2, 3};
    korvex::couplings::CopyToImage(img, in);
    EXPECT_EQ(*ImageByte(EAdr, 10), 1);
    EXPECT_EQ(*ImageByte(EAdr, 12), 3);
}

}  // namespace
