/*
 * Checks the conversions between a block's kind and number and its written forms: name, file name
 * and the coded 16-bit word. Bad input raises nothing here; a function returns a fallback value
 * and may show an error box, which the fixture collects in Boxes.
 */
#include "plc/types/BlockNames.h"
#include "plc/types/OperandModel.h"
#include "plc/types/PlcMessages.h"
#include "support/PlcBoxes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class BlockBoxes : public korvex::test::PlcErrorBoxTest {};

TEST_F(BlockBoxes, NamesAndFileNames) {
    EXPECT_EQ(BauTypNrToStr(UDTOpt, 5), "UDT5");
    EXPECT_EQ(BauTypNrToStr(ISFOpt, 4), "SFB4");
    EXPECT_EQ(BauTypNrToStr(O__Opt, 4), "");
    EXPECT_EQ(BauFileNameStr(OB_Opt, 1), "OB1.S7");
    EXPECT_EQ(BauFileNameStr(FCSOpt, 7), "FC7.S7");
    EXPECT_TRUE(Boxes.empty());
    EXPECT_EQ(BauTypNrToStr(XB_Opt, 3), "XB3");
    // An unknown kind is reported but still gives a name, so the caller must not rely on an empty
    // text.
    ASSERT_EQ(Boxes.size(), 1u);
    EXPECT_EQ(Boxes[0], "#140129_1236\r\nUnbekannter Bausteintyp : XB  ");
    EXPECT_EQ(BauFileNameStr(VATOpt, 2), "##2.S7");
}

TEST(BlockFileNames, KindAndNumberWhateverTheCase) {
    struct Case {
        const char* Name;
        TOpt Kind;
        int16_t Nr;
    };
    // At most five digits count, so FB123456 gives 12345. 99999 doesn't fit the 16-bit number, and
    // the whole name is refused as XB_Opt with 0.
    const Case cases[] = {
        {"/proj/sfc46.s7", SFCOpt, 46}, {"fb.s7", XB_Opt, 0},        {"Motor.udt", UDTOpt, -1},
        {"FB123456.S7", FB_Opt, 12345}, {"OB1.S7", OB_Opt, 1},       {"ob1.s7", OB_Opt, 1},
        {"C:\\p\\Db10.S7", DB_Opt, 10}, {"x.CGV", CgvOpt, -1},       {"FB12x.S7", XB_Opt, 0},
        {"VAT1.S7", XB_Opt, 0},         {"  UDT3", UDTOpt, 3},       {"FB99999.S7", XB_Opt, 0},
    };
    for (const Case& c : cases) {
        TOpt k = O__Opt;
        int16_t nr = 99;
        FileNameToBauTypNr(c.Name, k, nr);
        EXPECT_EQ(OptName(k), std::string(OptName(c.Kind))) << c.Name;
        EXPECT_EQ(nr, c.Nr) << c.Name;
    }
}

TEST_F(BlockBoxes, CodedBlockWords) {
    // The top four bits hold the kind, the lower twelve the number: 0x2000 + 12 = 0x200C. 4095
    // fills all twelve.
    EXPECT_EQ(BauTypNrCoded(FB_Opt, 12), 0x200C);
    EXPECT_EQ(BauTypNrCoded(SIBOpt, 4095), 0xBFFF);
    EXPECT_EQ(BauCodeToStr(0x200C, " "), "FB 12");
    EXPECT_EQ(BauCodeToStr(0x200C, ""), "FB12");
    EXPECT_EQ(BauCodeToStr(0x0000, " "), "CPU (system)");
    EXPECT_EQ(BauCodeToOpt(0xA001), OBSOpt);
    EXPECT_EQ(BauCodeNr(0xA001), 1);
    // The upper word is the network, 3, the lower one the coded block, 0x1001 for OB 1.
    EXPECT_EQ(CodePosToStr(0x00031001), "OB 1 NW 3");
    EXPECT_TRUE(Boxes.empty());
    EXPECT_EQ(BauCodeToStr(0xC001, " "), "1");
    ASSERT_EQ(Boxes.size(), 1u);
    EXPECT_EQ(Boxes[0], "#140129_1347\r\nUnbekannter Code");
    // A number beyond the twelve bits would name another block: refused.
    EXPECT_EQ(BauTypNrCoded(FB_Opt, 4096), 0);
    EXPECT_EQ(BauTypNrCoded(T__Opt, 1), 0);
    EXPECT_EQ(Boxes.back(), "#110615_1002\r\nUnbekannter Bausteintyp");
    EXPECT_EQ(Boxes.size(), 3u);
}

}  // namespace
