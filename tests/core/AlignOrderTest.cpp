/*
 * Checks the layout profiles in three forms: the fields set by the profile methods, the texts made
 * from them and the six stored bytes. Each profile is written, compared byte by byte and read
 * back, and damaged input must be refused with an exception. A last test covers the argument order
 * of SetDbKonfig.
 */
#include "core/AlignOrder.h"
#include "core/BoundedReader.h"
#include "core/ByteWriter.h"

#include <gtest/gtest.h>

#include "core/BoundedReaderErrors.h"
#include "core/SetIoKonfigRec.h"

using korvex::S7AlignOrder;

namespace {

// One profile with its setter as a member pointer. The stored bytes and the texts describe the
// same fields: RSL stores 2 for DWORD, 1 for LittleEndian and 4 for the bit base na.
struct ProfileCase {
    void (TAlignOrder::*set)();
    const char* name;
    std::vector<uint8_t> bytes;  // stored form after setting on the S7 profile
    const char* texts;           // align / order / bit base / bool size / quad
};

TEST(AlignOrder, ProfilesTheirBytesAndTexts) {
    const ProfileCase cases[] = {
        {&TAlignOrder::SetFuerS7, "S7", {1, 0, 0, 0, 0, 0}, "WORD BigEndian 8 Bit Mod1"},
        {&TAlignOrder::SetFuerRSL, "RSL", {2, 0, 1, 4, 0, 0}, "DWORD LittleEndian na Bit Mod1"},
        {&TAlignOrder::SetFuerCdsV23, "CdsV23", {0, 0, 1, 1, 1, 2}, "BYTE LittleEndian 16 Byte Mod4"},
        {&TAlignOrder::SetFuerCdsV35, "CdsV35", {1, 0, 1, 0, 1, 2}, "WORD LittleEndian 8 Byte Mod4"},
    };
    for (const ProfileCase& c : cases) {
        // Starting from the S7 profile shows that a setter replaces each field that differs,
        // instead of relying on a fresh object.
        TAlignOrder o = S7AlignOrder;
        (o.*c.set)();
        korvex::ByteWriter w;
        korvex::WriteAlignOrder(w, o);
        EXPECT_EQ(w.Data(), c.bytes) << c.name;
        EXPECT_EQ(AlignText(o) + " " + ByteOrderText(o) + " " + BitBaseText(o) + " " + BoolSizeText(o) + " " +
                      QuadAlignText(o),
                  c.texts)
            << c.name;
        korvex::BoundedReader r(w.Data());
        EXPECT_EQ(korvex::ReadAlignOrder(r), o) << c.name;
    }
}

TEST(AlignOrder, QueriesAndWidths) {
    TAlignOrder o = S7AlignOrder;
    EXPECT_TRUE(o.IstFuerS7());
    EXPECT_FALSE(o.IstFuerRSL());
    EXPECT_EQ(o.AlignOrderStr(), "WORD/BigEndian");
    EXPECT_EQ(o.AlignBytes(), 2);
    EXPECT_EQ(o.AccessWidthBytes(), 1);
    EXPECT_EQ(o.AccessWidthLetter(), "B");
    // The widest setting has no access letter, yet its width is still reported as 4 bytes.
    o.FMinSize = alOkto;
    EXPECT_EQ(o.AccessWidthLetter(), "");
    EXPECT_EQ(o.AccessWidthBytes(), 4);
    EXPECT_TRUE(SameAlignOrder(o, S7AlignOrder));  // FMinSize does not count
    o.SetFuerRSL();
    EXPECT_TRUE(o.IstFuerRSL());
    EXPECT_FALSE(o.IstGleich(S7AlignOrder));
    o.FRecAlignment = alOkto;
    o.FByteOrder = boUndef;
    EXPECT_EQ(o.AlignOrderStr(), "unknown Align/unknown order");
}

TEST(AlignOrder, RefusesBytesOutsideTheEnumerations) {
    const std::vector<uint8_t> bad = {1, 0, 0, 5, 0, 0};
    // The fourth byte, at position 3 counted from 0, holds 5. The name given to the reader must
    // lead the message, so that the user learns which file is damaged.
    korvex::BoundedReader r(bad, "OB1.S7");
    try {
        korvex::ReadAlignOrder(r);
        ADD_FAILURE() << "accepted bit base 5";
    } catch (const korvex::EBoundedRead& e) {
        EXPECT_EQ(std::string(e.what()), "OB1.S7: layout profile: bit base 5 is no valid value at position 3");
    }
    // Three of the six bytes: running out of data must throw as well, and not leave a half-filled
    // profile.
    const std::vector<uint8_t> shortData = {1, 0, 0};
    korvex::BoundedReader rs(shortData);
    EXPECT_THROW(korvex::ReadAlignOrder(rs), korvex::EBoundedRead);
}

// Size and start are both plain numbers, so swapped arguments would compile; the different values
// 64 and 128 make a swap visible.
TEST(SetIoKonfigRec, SizeComesBeforeStart) {
    TSetIoKonfigRec rec;
    SetDbKonfig(rec, tdSpsZq, "DB_Sim", 64, 128);
    EXPECT_EQ(rec.FDir, tdSpsZq);
    EXPECT_EQ(rec.FDbSymbol, "DB_Sim");
    EXPECT_EQ(rec.FByteSize, 64);
    EXPECT_EQ(rec.FByteStart, 128);
}

}  // namespace
