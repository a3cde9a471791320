// UDTs laid out from symbol rows, the segments of an area, and symbol rows from a UDT.

#include "SymbolsTestSupport.h"
#include "plc/types/OperandModel.h"

#include "plc/blocks/S7DL.h"
#include "symbols/SymUdt.h"

namespace {

using Udt = symtest::SymbolTest;

std::vector<std::string> Names(const std::vector<TSymUdtLine>& lines) {
    std::vector<std::string> n;
    for (const auto& l : lines) n.push_back(l.Name + "@" + std::to_string(l.Byte) + "." + std::to_string(l.Bit));
    return n;
}

// The operand kinds of the input area, used to pick the rows of a UDT. MemBereichOptSet fills the
// set passed to it.
TOptSet Inputs() {
    TOptSet s;
    MemBereichOptSet(mbEing, s);
    return s;
}

TEST_F(Udt, RowsOfAnAreaBecomeLinesWithPlaceholdersInTheGaps) {
    Add("S3", "EW 4", "Wort", "WORD");
    Add("S1", "E 0.0", "erstes");
    Add("S2", "E 0.3");
    Add("Fremd", "A 0.0");
    TSymDataSet& d = Table().DataSet();
    // The rows were added out of order. The range is returned as a first and a last index, so the
    // rows of the area must stand together in address order.
    d.SortData(-1, smAdrExAsc);
    int32_t first = 0, last = 0, start = 0, end = 0;
    // The limits are given as texts, and the results come back through the last four arguments.
    ASSERT_TRUE(FindSymRangeForUdt("0", "7", Inputs(), alWord, d, first, last, start, end));
    EXPECT_EQ(d.GetCells(1, first), "S1");
    EXPECT_EQ(last - first, 2) << "only the inputs";
    // Gaps are filled in the largest units that fit: bits 0.1 and 0.2 up to S2, then byte 1 to
    // reach an even address, then words. The rest of byte 0 after S2 gets no lines. Note that end
    // is passed before start.
    EXPECT_EQ(Names(LayoutUdtFromSymRows(d, first, last, alWord, true, true, end, start)),
              (std::vector<std::string>{"S1@0.0", "X0_1@0.1", "X0_2@0.2", "S2@0.3", "B1@1.0", "W2@2.0", "S3@4.0", "W6@6.0"}));

    // The lines go into a declaration as identifiers with the rows' comments.
    TS7List udt;
    TSymMakeUdtData data;
    data.ROptSet = Inputs();
    data.REndByteStr = "7";
    data.RVervollstaendigen = true;
    MakeUdtFromSymRange(udt, d, data);
    ASSERT_EQ(udt.Count(), 8u);
    EXPECT_EQ(udt.GetLine(0)->FKommentar, "erstes");
    EXPECT_EQ(udt.GetLine(6)->FDeklaName, "S3");
    EXPECT_EQ(udt.GetLine(6)->ByteNr, 4);
    EXPECT_EQ(udt.GetLine(7)->Code(), WordTyp);

    // Double-word alignment widens the range; a text that is no number means "to the end".
    ASSERT_TRUE(FindSymRangeForUdt("5", "9", Inputs(), alDWord, d, first, last, start, end));
    EXPECT_EQ(start, 4);
    EXPECT_EQ(end, 11);
    ASSERT_TRUE(FindSymRangeForUdt("x", "", Inputs(), alByte, d, first, last, start, end));
    EXPECT_EQ(start, 0);
    EXPECT_EQ(end, 65000);
}

TEST_F(Udt, SegmentsSplitAtGapsWiderThanTheMinimum) {
    Add("a", "E 0.0");
    Add("b", "E 0.5");
    Add("c", "EB 3");
    Add("d", "ED 8", "", "DWORD");
    TSymDataSet& d = Table().DataSet();
    d.SortData(-1, smAdrExAsc);
    TSymUdtSegmentList segs;
    segs.AlignOrder.FRecAlignment = alByte;
    TAlignOrder profile;
    profile.FRecAlignment = alByte;
    // EB 3 starts 3 bytes after byte 0, which is not more than the minimum of 3, so it joins. ED 8
    // starts 5 bytes after byte 3 and opens a new segment.
    MakeSymUdtSegments(d, mbEing, 0, segs, true, 3, profile, false, 0, 0, 3);
    ASSERT_EQ(segs.Count(), 2u) << "byte 3 lies the minimum gap after byte 0; byte 8 is further";
    EXPECT_EQ(segs.GetSymUdtSegment(0).StartByte, 0);
    // EndByte is the last byte that belongs to the segment, so 8 to 11 makes 4 bytes.
    EXPECT_EQ(segs.GetSymUdtSegment(0).EndByte, 3);
    EXPECT_EQ(segs.GetSymUdtSegment(1).StartByte, 8);
    EXPECT_EQ(segs.GetSymUdtSegment(1).GetBytes(), 4);

    // A word at byte 13 cannot be reached with word alignment. The new list keeps its default
    // AlignOrder, whereas segs was set to bytes.
    Add("odd", "EW 13", "", "WORD");
    d.SortData(-1, smAdrExAsc);
    TSymUdtSegmentList word;
    // The name is set so that the message can be checked for telling which process image is
    // concerned.
    word.NameOfProcessImage = "PAE";
    try {
        MakeSymUdtSegments(d, mbEing, 0, word, true, 3, profile, false, 0, 0, 4);
        FAIL() << "a word at an odd byte was taken";
    } catch (const EBigAndOddAndNotByteAligned& e) {
        EXPECT_NE(std::string(e.what()).find("MinSize of PAE are switched to byte."), std::string::npos) << e.what();
    }
    EXPECT_EQ(word.Count(), 2u) << "the segments before it stay";
}

TEST_F(Udt, WordAddressingNamesPlaceholdersByWord) {
    Add("S1", "E 0.0");
    Add("S2", "E 1.2");
    Add("S3", "EW 4", "", "WORD");
    Add("S4", "E 9.0");
    TSymDataSet& d = Table().DataSet();
    d.SortData(-1, smAdrExAsc);
    // The switch is global and reached through a reference. It is on for this one call only and is
    // reset before the expectation, so that other layouts keep their byte names.
    SymUdtWordAddressing() = true;
    const auto lines = LayoutUdtFromSymRows(d, 0, 3, alWord, true, true, 11, 0);
    SymUdtWordAddressing() = false;
    // The number in a name is the byte divided by 2: W1 stands at byte 2, W5 at byte 10, X4 at
    // bytes 8 and 9. Bits run from 0 to 15 across the word, so byte 1 bit 0 is X0_8 and byte 9 bit
    // 7 is X4_15.
    EXPECT_EQ(Names(lines), (std::vector<std::string>{"S1@0.0", "X0_1@0.1", "X0_2@0.2", "X0_3@0.3", "X0_4@0.4",
                                                       "X0_5@0.5", "X0_6@0.6", "X0_7@0.7", "X0_8@1.0", "X0_9@1.1",
                                                       "S2@1.2", "W1@2.0", "S3@4.0", "W3@6.0", "X4_0@8.0", "X4_1@8.1",
                                                       "X4_2@8.2", "X4_3@8.3", "X4_4@8.4", "X4_5@8.5", "X4_6@8.6",
                                                       "X4_7@8.7", "S4@9.0", "X4_9@9.1", "X4_10@9.2", "X4_11@9.3",
                                                       "X4_12@9.4", "X4_13@9.5", "X4_14@9.6", "X4_15@9.7", "W5@10.0"}))
        << "a byte before a row fills with bits; odd bytes count bits from 8";
}

TEST_F(Udt, OneUdtOverAllSegmentsPlacesEachSegmentsLines) {
    Add("a", "E 0.0");
    Add("c", "EB 1");
    Add("d", "ED 8", "", "DWORD");
    TSymDataSet& d = Table().DataSet();
    TSymUdtSegmentList segs;
    // Start and end byte are both inclusive. Bytes 2 to 7 lie in no segment and must leave no
    // lines in the UDT.
    segs.AddSymUdtSegment(mbEing, 0, 1);
    segs.AddSymUdtSegment(mbEing, 8, 11);
    TSymMakeUdtData data;
    data.ROptSet = Inputs();
    data.RRecAlignment = alByte;
    TS7List udt;
    // A line from before the call, there to show that filling starts from an empty list.
    udt.AddNewLine("alt", StatDekla, "INT");
    FillUdtFromSymSegments(udt, d, data, segs);
    std::vector<std::string> names;
    for (std::size_t i = 0; i < udt.Count(); ++i) names.push_back(udt.GetLine(i)->FDeklaName);
    EXPECT_EQ(names, (std::vector<std::string>{"a", "X0_1", "X0_2", "X0_3", "X0_4", "X0_5", "X0_6", "X0_7", "c", "d"}))
        << "the old line is gone; the bits of byte 0 filled";
    EXPECT_EQ(segs.GetSymUdtSegment(0).DbStartIdx, 0);
    // The first segment gives nine lines, namely a, seven placeholder bits and c, so the second
    // begins at index 9.
    EXPECT_EQ(segs.GetSymUdtSegment(1).DbStartIdx, 9);
    EXPECT_EQ(segs.GetSymUdtSegment(1).DbStartByte, 2) << "the second segment follows the first's two bytes";

    // A symbol that lies in two segments gets a second name.
    TSymUdtSegmentList twice;
    twice.AddSymUdtSegment(mbEing, 8, 11);
    twice.AddSymUdtSegment(mbEing, 8, 11);
    // Names in a UDT must be unique, so the second "d" is counted up to "d_1". The lines of the
    // previous call are dropped again.
    FillUdtFromSymSegments(udt, d, data, twice);
    ASSERT_EQ(udt.Count(), 2u);
    EXPECT_EQ(udt.GetLine(0)->FDeklaName, "d");
    EXPECT_EQ(udt.GetLine(1)->FDeklaName, "d_1");
}

TEST_F(Udt, ElementaryLinesOfAUdtBecomeSymbols) {
    TS7List udt;
    udt.AddNewLine("Ein", StatDekla, "BOOL")->FKommentar = "Taster";
    TS7DL* w = udt.AddNewLine("Wert", StatDekla, "INT");
    // The offsets are set by hand here. They decide the addresses of the symbols: start byte 10
    // plus offset 2 gives EW 12.
    w->ByteNr = 2;
    TS7DL* s = udt.AddNewLine("Text", StatDekla, "STRING[4]");
    s->ByteNr = 4;
    TSymAusUdtData data;
    data.FMemBer = mbEing;
    data.FStartByte = 10;
    // The prefix has 21 characters. "Ein" makes exactly 24 and stays whole, while "Wert" would
    // make 25 and loses its last letter.
    data.FPreFix = "Station_mit_langem_N_";
    data.FUdtStruct = &udt;
    data.FValid = true;
    EXPECT_EQ(SymEntriesFromUdt(data), 2) << "no row for the STRING";
    ASSERT_EQ(Table().Count(), 2);
    EXPECT_EQ(Table().DataSet().GetCells(1, 0), "Station_mit_langem_N_Ein");
    EXPECT_EQ(Table().DataSet().GetCells(1, 1), "Station_mit_langem_N_Wer") << "cut to 24";
    EXPECT_EQ(Table().DataSet().GetCells(2, 1), "EW  12");
    EXPECT_EQ(Table().DataSet().GetCells(4, 0), "Taster");
}

}  // namespace

namespace {

TEST_F(Udt, AtAddressesOfAGlobalVariableListBecomeRows) {
    TS7List vars;
    // Adds a variable together with the text of its AT address, from which the conversion takes
    // area and position.
    auto line = [&](const char* name, const char* type, const char* at) {
        TS7DL* l = vars.AddNewLine(name, StatDekla, type);
        l->FCdsOmrAtStr = at;
        l->FKommentar = "k";
    };
    // What follows the dot decides: IX 1.2 becomes the input bit E 1.2 and IW 4 the input word EW
    // 4.
    line("Taster", "BOOL", "Karte.IX 1.2");
    line("Wert", "WORD", "Karte.IW 4");
    line("Merk", "BOOL", "Karte.MX 1.0");  // flags are not taken
    line("Ohne", "BOOL", "1");             // no dot: nothing
    // This row holds the address that "Taster" needs. The names differ, so it is the address alone
    // that makes them clash.
    Add("Alt", "E 1.2");
    vars.ConvertToSymTab();
    ASSERT_EQ(Table().Count(), 2) << "the clashing row was replaced";
    // The texts are name, address, type and comment, in the order of the table's columns.
    EXPECT_EQ(symtest::Rows(Table().DataSet())[0], (symtest::RowText{"Taster", "E 1.2", "BOOL", "k"}));
    EXPECT_EQ(Table().DataSet().GetCells(2, 1), "EW  4");
    EXPECT_EQ(Table().DataSet().GetCells(3, 1), "WORD");
}

}  // namespace
