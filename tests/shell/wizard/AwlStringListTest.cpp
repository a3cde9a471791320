// The STL texts of the interface wizard, character for character: the FC_Q loop per
// segment, the headers with their trailing blanks, the segment copies and the list edits.

#include <gtest/gtest.h>

#include "shell/wizard/AwlStringList.h"
#include "symbols/SymUdt.h"

namespace {

using namespace korvex::wizard;

// The fourth field stays 0. The last one is the segment's start byte in the DB, which is
// independent of its start byte in the process image.
TSymUdtSegment Segment(int32_t start, int32_t end, int32_t dbStart) { return {mbEing, start, end, 0, dbStart}; }

// Each call fills a new list, so the line indexes in the cases count from the start of this one
// network. Only the access size is set in the profile; the rest keeps its defaults.
std::vector<std::string> FcQLines(TAwlVariant v, const TSymUdtSegment& s, TRecAlignment minSize, int32_t index) {
    TAwlStringList l(v);
    TAlignOrder profile;
    profile.FMinSize = minSize;
    l.AddFcQSegmentNetwork("Q", "ZQ_SPS", index, s, profile, s.DbStartByte);
    return l.Lines;
}

TEST(AwlStringList, TheFcQLoopCountsWholeAccessesAndTakesTheLetterSet) {
    struct Case {
        TAwlVariant V;
        TRecAlignment MinSize;
        int32_t Index;
        std::vector<std::pair<std::size_t, std::string>> Lines;  // line index, text
    };
    const Case cases[] = {
        {{true, false}, alDWord, 0,
         {{7, "      L 2;      // -DBD-Anzahl"}, {9, "      SPB e0;"}, {11, "l0  : T   #Count;"},
          {12, "      AUF \"Q\"; // öffne DB"}, {13, "      L    DBD [AR1,P#6.0]; // lade aus Voreinstellungen"},
          {14, "      L    ED  [AR1,P#20.0]; // lade aus Eingängen       "}, {16, "      AUF  \"ZQ_SPS\"; "},
          {18, "      +AR1 P#4.0;           // erhöhe Adresspointer "}, {21, "e0  : NOP 0;"}}},
        {{false, true}, alWord, 2,
         {{7, "      L 5;      // -DBW-Anzahl"}, {9, "      JC e2;"}, {11, "l2  : T   #Count;"},
          {12, "      OPN \"Q\"; // öffne DB"}, {14, "      L    IW  [AR1,P#20.0]; // lade aus Eingängen       "},
          {16, "      OPN \"ZQ_SPS\"; "}, {20, "      LOOP  l2;             // Ende bei #Count = 0 "}}},
        {{true, false}, alByte, 12, {{7, "      L 10;      // -DBB-Anzahl"}, {11, "l12 : T   #Count;"}, {21, "e12 : NOP 0;"}}},
    };
    for (const Case& c : cases) {
        const std::vector<std::string> lines = FcQLines(c.V, Segment(20, 29, 6), c.MinSize, c.Index);
        // The network has 22 lines for each access size and index tried here. The assertion ends
        // the test before a shorter list could be read past its end.
        ASSERT_EQ(lines.size(), 22u);
        EXPECT_EQ(lines[0], "NETWORK");
        EXPECT_EQ(lines[1], "TITLE =PAE ODER Vorbelegungen -> DB (->SPS)");
        for (const auto& [i, text] : c.Lines) EXPECT_EQ(lines[i], text) << "line " << i;
    }
}

TEST(AwlStringList, HeadersStandAsTheToolReadsThem) {
    TAwlStringList de({true, false});
    de.AddPlcInputHeader("\"S7_ZQ_SPS\"", "//Generated");
    de.AddPlcOutputHeader("S7_SPS_ZQ", "//Generated");
    EXPECT_EQ(de.Lines[0], "FUNCTION \"S7_ZQ_SPS\" : VOID") << "one pair of quotes";
    EXPECT_EQ(de.Lines[4], "//Generated");
    EXPECT_EQ(de.Lines[12], "  DummyBit : BOOL;" + std::string(48, ' '));
    EXPECT_EQ(de.Lines[12].size(), 66u);
    EXPECT_EQ(de.Lines[17 + 12].size(), 67u);
    EXPECT_EQ(de.Lines[17 + 11], "  Dummy    : INT;  // Wenn die Quelle in der SPS nicht bekannt sind");
    TAwlStringList en({false, false});
    en.AddZqPaaHeader("FC_SPS_ZQ");
    en.AddFcQHeader("FC_Q");
    EXPECT_EQ(en.Lines[1], "TITLE = Distribute Outputs and FI Orders");
    EXPECT_EQ(en.Lines[3], "NAME : FC_PIQ");
    EXPECT_EQ(en.Lines[8], "  RetVal : INT;  // return value of SFC20 BlkMove");
    EXPECT_EQ(en.Lines[13], "FUNCTION \"FC_Q\" : VOID");
    EXPECT_EQ(en.Lines[14], "TITLE = Defaults (e.g. motor protection switches)");
    EXPECT_EQ(en.Lines[15], "AUTHOR : VENDRAKE") << "no NAME line in English";
    EXPECT_EQ(en.Lines[19], "  Count : DINT ;\t// loop counter");
}

// OffsetS7 is taken off the image address on the PLC side only: the segment from byte 12 becomes E
// 2.0 and A 2.0 there, but stays Q 12.0 in the simulation's copy. The DB address is DbStartByte,
// 4, on both sides. Bytes 12 to 15 give the length of 4. The area letter comes from the method
// called, since the segment itself is an input segment throughout.
TEST(AwlStringList, SegmentCopiesAddressTheDbAbsolutelyAndTheImageShifted) {
    TSymUdtSegmentList segments;
    segments.OffsetS7 = 10;
    segments.AddSymUdtSegment(mbEing, 12, 15);
    segments.GetSymUdtSegment(0).DbStartByte = 4;
    TAwlStringList plc({true, false});
    plc.AddPaeSegmentNetworks("DB151", &segments);
    plc.AddPaaSegmentToDbNetworks("DB152", &segments);
    TAwlStringList sim({true, true});
    sim.AddPaaSegmentFromDbNetworks("\"SPS_ZQ\"", &segments);
    EXPECT_EQ(plc.Text(),
              "NETWORK\r\nTITLE =Ein PAE-Segment vom SchnittstellenDB ins PAE kopieren\r\n\r\n"
              "CALL SFC  20 (\r\nSRCBLK  := P#DB151.DBX4.0 BYTE 4,\r\nRET_VAL := RetVal,\r\nDSTBLK  := P#E 2.0 BYTE 4);\r\n\r\n"
              "NETWORK\r\nTITLE =Ein PAA-Segment vom PAA in den SchnittstellenDB kopieren\r\n\r\n"
              "CALL SFC  20 (\r\nSRCBLK  := P#A 2.0 BYTE 4,\r\nRET_VAL := RetVal,\r\nDSTBLK  := P#DB152.DBX4.0 BYTE 4);\r\n\r\n");
    // The whole call is one entry of Lines with its line breaks inside, so an index counts entries
    // and not lines of text.
    EXPECT_EQ(sim.Lines[3], "CALL SFC  20 (\r\nSRCBLK  := P#\"SPS_ZQ\".DBX4.0 BYTE 4,\r\nRET_VAL := RetVal,\r\nDSTBLK  := P#Q 12.0 BYTE 4);\r\n");
    EXPECT_THROW(plc.AddPaeSegmentNetworks("DB151", nullptr), EMakroException);
}

TEST(AwlStringList, LoadTransAndReplaceEditTheList) {
    TAwlStringList l({true, false});
    l.AddLoadTrans("MW 0", "MW 2");
    EXPECT_EQ(l.Text(), "L MW 0;\r\nT MW 2;\r\n") << "at the start without END_FUNCTION";
    l.END_FUNCTION();
    l.Add("END_FUNCTION");
    // The pair goes in ahead of END_FUNCTION as a single entry, so it lands at index 1 and moves
    // END_FUNCTION to index 2. Appended at the end, it would stand outside the function.
    l.AddLoadTrans("a", "b");
    EXPECT_EQ(l.Lines[1], "L a;\r\nT b;");
    EXPECT_EQ(l.Lines[2], "END_FUNCTION");
    l.Add("aaa");
    // Replace goes through the whole list: the three letters of the last entry become six, and the
    // earlier load statement changes as well.
    l.Replace("a", "aa");
    EXPECT_EQ(l.Lines.back(), "aaaaaa") << "the inserted text is not searched again";
    EXPECT_EQ(l.Lines[1], "L aa;\r\nT b;");
}

}  // namespace
