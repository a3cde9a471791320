// Block declarations: old section versions, type copies refreshed on load, names and the
// declaration list.

#include "BlocksTestSupport.h"
#include "core/BoundedReader.h"
#include "core/ByteWriter.h"

#include "core/FileStrings.h"
#include "core/MakroExceptionBase.h"
#include "plc/blocks/BlockNeighbours.h"
#include "plc/blocks/S7DLFile.h"

#include <span>

using namespace korvex::test;
using korvex::BoundedReader;
using korvex::ByteWriter;

namespace {

// An old section (version < 23): head fields, then a V32 list.
std::vector<uint8_t> OldSection(int32_t version, TOpt kind, uint16_t instNr, TOpt instKind) {
    ByteWriter w;
    w.I32(version);
    w.U8(adSym);
    w.U8(0);
    w.I32(0);
    w.U8(kind);
    w.U16(instNr);
    w.U8(instKind);
    w.Zeros(12);
    w.I32(1);
    w.U8(StatDekla);
    WriteFileString(w, "x");
    w.U8(IntTyp);
    w.Zeros(3 + 8 + 1);
    WriteFileString(w, "");
    if (version >= 13) w.U8(0x59);
    return w.Take();
}

struct OldCase {
    const char* What;
    int32_t Version;
    TOpt Kind;
    bool KeepsInstance;
    std::size_t TrailingBytes;  // what the section leaves unread
};

class OldSectionVersions : public ::testing::TestWithParam<OldCase> {};

TEST_P(OldSectionVersions, ReadTheirLinesAndInstanceSource) {
    const OldCase& c = GetParam();
    RecordedBoxes boxes;
    std::vector<uint8_t> b = OldSection(c.Version, c.Kind, 7, FB_Opt);
    b.push_back(0xAA);  // what follows the section in the file
    TS7DeklaB d(nullptr, nullptr, c.Kind, 3, nullptr, "old");
    TLoadMessages messages;
    BoundedReader r(std::span<const uint8_t>(b), "old.S7");
    d.DeklaLoadFromFile(r, messages);
    ASSERT_EQ(d.Count(), 1u) << c.What;
    EXPECT_EQ(d.GetLine(0)->FDeklaName, "x");
    EXPECT_EQ(d.FInstAdr.Opt, c.KeepsInstance ? FB_Opt : XB_Opt) << c.What;
    EXPECT_EQ(d.FInstAdr.ByteNr, c.KeepsInstance ? 7 : 0) << c.What;
    EXPECT_EQ(r.Remaining(), c.TrailingBytes) << c.What;
}

INSTANTIATE_TEST_SUITE_P(Versions, OldSectionVersions,
                         ::testing::Values(OldCase{"version 22 FB loses its instance source", 22, FB_Opt, false, 1},
                                           OldCase{"version 22 DB keeps it", 22, DB_Opt, true, 1},
                                           OldCase{"version 12 has no end byte", 12, DB_Opt, true, 1}));

// A user-defined type "Motor" that the test can change between save and load.
class UdtNeighbours : public korvex::IBlockNeighbours {
public:
    UdtNeighbours() : Motor(nullptr, nullptr, UDTOpt, 5, nullptr, "Motor") {
        Motor.FOwnerIsUdt = true;
        Motor.FNeuUdtName = "Motor";
        Motor.AddNewLine("speed", StatDekla, "INT");
        korvex::SetBlockNeighbours(this);
    }
    ~UdtNeighbours() override { korvex::SetBlockNeighbours(nullptr); }
    TS7DeklaB* UdtDeklaByName(std::string_view name) override { return name == "Motor" ? &Motor : nullptr; }
    TS7DeklaB Motor;
};

TEST(DeklaTypeCopies, ChangedUdtIsReplacedOnLoadWithFourMessages) {
    RecordedBoxes boxes;
    UdtNeighbours n;
    TS7DeklaB d(nullptr, nullptr, DB_Opt, 1, nullptr, "DB1");
    TS7DL* m = AddDecl(d, "m1", StatDekla, "Motor");
    ASSERT_EQ(m->Code(), UdtTyp);
    ByteWriter w;
    d.SaveToFile(w);
    std::vector<uint8_t> b = w.Take();

    n.Motor.AddNewLine("torque", StatDekla, "REAL");
    TS7DeklaB back(nullptr, nullptr, DB_Opt, 1, nullptr, "DB1");
    TLoadMessages messages;
    BoundedReader r(std::span<const uint8_t>(b), "DB1.S7");
    back.DeklaLoadFromFile(r, messages);
    ASSERT_EQ(back.Count(), 1u);
    EXPECT_EQ(back.GetLine(0)->StruDekluB->Count(), 2u);
    ASSERT_EQ(messages.size(), 5u);  // the four of the line and the declaration's own
    EXPECT_EQ(messages[0].Text, "-----------");
    EXPECT_EQ(messages[2].Text, "Deklaration von UDT Motor wurde geändert");
    EXPECT_EQ(messages[3].Text, "Lade m1 //");
    EXPECT_EQ(messages[4].Text, "Lade: DB1");
}

TEST(DeklaTypeCopies, UnchangedUdtLoadsSilently) {
    RecordedBoxes boxes;
    UdtNeighbours n;
    TS7DeklaB d(nullptr, nullptr, DB_Opt, 1, nullptr, "DB1");
    AddDecl(d, "m1", StatDekla, "Motor");
    ByteWriter w;
    d.SaveToFile(w);
    std::vector<uint8_t> b = w.Take();
    TS7DeklaB back(nullptr, nullptr, DB_Opt, 1, nullptr, "DB1");
    TLoadMessages messages;
    BoundedReader r(std::span<const uint8_t>(b), "DB1.S7");
    back.DeklaLoadFromFile(r, messages);
    EXPECT_TRUE(messages.empty());
    EXPECT_FALSE(back.GetLine(0)->RecInfo.FError);
}

TEST(DeklaNames, NamesOfTheBlock) {
    TS7DeklaB fb(nullptr, nullptr, FB_Opt, 12, nullptr, "FB12");
    EXPECT_EQ(fb.NameStr(), "FB12");
    EXPECT_EQ(fb.FileNameStr(), "FB12.S7");
    EXPECT_EQ(fb.ShortAbsName(), "##12");
    TS7DeklaB noNr(nullptr, nullptr, DB_Opt, 0, nullptr, "x");
    noNr.FDebugBauNr = 99;
    EXPECT_EQ(noNr.NameStr(), "DB99");
    EXPECT_EQ(noNr.GetSymsName().FSym, "DB0");
}

TEST(DeklaListLookups, StructuredTextKindsCountAsTheirPlainKinds) {
    RecordedBoxes boxes;
    DeklaList().PutDekla(std::make_unique<TS7DeklaB>(nullptr, nullptr, FBSOpt, 5, nullptr, "st"), mmOhneMeldung);
    DeklaList().PutDekla(std::make_unique<TS7DeklaB>(nullptr, nullptr, FB_Opt, 6, nullptr, "fb"), mmOhneMeldung);
    EXPECT_GE(DeklaList().IndexVon(FB_Opt, 5), 0);
    EXPECT_LT(DeklaList().IndexVon(FBSOpt, 5), 0);
    EXPECT_GE(DeklaList().IndexVon(FBSOpt, 6), 0);
    EXPECT_GE(DeklaList().IndexVon(IFBOpt, 6), 0);
    EXPECT_EQ(DeklaList().GiveDekla(SDBOpt, 1), nullptr);
    EXPECT_THROW(DeklaList().GiveDeklaLen(FB_Opt, 77), EMakroException);
    DeklaList().Loesche(FB_Opt, 6);
    EXPECT_LT(DeklaList().IndexVon(FB_Opt, 6), 0);
    DeklaList().ClearUpDeklaList();
    EXPECT_EQ(DeklaList().Count(), 0u);
}

TEST(DeklaListLookups, ADestroyedDeclarationLeavesTheList) {
    auto d = std::make_unique<TS7DeklaB>(nullptr, nullptr, FC_Opt, 3, nullptr, "fc");
    DeklaList().Register(d.get());
    EXPECT_EQ(DeklaList().GiveDekla(FC_Opt, 3), d.get());
    d.reset();
    EXPECT_LT(DeklaList().IndexVon(FC_Opt, 3), 0);
}

}  // namespace

namespace {

TEST(DeklaSource, SectionsOpenAndCloseAroundTheirLines) {
    RecordedBoxes boxes;
    TS7DeklaB fb(nullptr, nullptr, FB_Opt, 4, nullptr, "FB4");
    AddDecl(fb, "a", InDekla, "BOOL");
    AddDecl(fb, "b", InDekla, "INT");
    AddDecl(fb, "c", OutDekla, "INT");
    AddDecl(fb, "t", TempDekla, "INT");
    std::string src;
    fb.SaveToQuelle1(src);
    fb.SaveToQuelle2(src, [](const TS7DL& l, std::string& out) { out += "  " + l.FDeklaName + "\r\n"; });
    EXPECT_EQ(src,
              "FUNCTION_BLOCK FB 4\r\n"
              "\r\n"
              "VAR_INPUT\r\n  a\r\n  b\r\nEND_VAR\r\n"
              "VAR_OUTPUT\r\n  c\r\nEND_VAR\r\n"
              "VAR_TEMP\r\n  t\r\nEND_VAR\r\n");
}

}  // namespace

namespace {

// A header reader that takes the profile from the byte behind the section, or fails.
class HeaderReader : public korvex::IBlockNeighbours {
public:
    HeaderReader() { korvex::SetBlockNeighbours(this); }
    ~HeaderReader() override { korvex::SetBlockNeighbours(nullptr); }
    HeaderReader(const HeaderReader&) = delete;
    HeaderReader& operator=(const HeaderReader&) = delete;
    bool ReadHeaderAlignOrder(BoundedReader& in, TOpt, int32_t, TAlignOrder& order) override {
        uint8_t b = in.U8();
        in.Skip(3);
        if (b == 0xEE) throw EMakroException("broken header");
        if (b == 1) order.SetFuerRSL();
        return b == 1;
    }
};

TEST(DeklaSection, DataBlockTakesTheHeaderProfileAndStaysBehindTheSection) {
    RecordedBoxes boxes;
    HeaderReader header;
    for (uint8_t tag : {uint8_t{1}, uint8_t{0xEE}}) {
        TS7DeklaB d(nullptr, nullptr, DB_Opt, 2, nullptr, "DB2");
        AddDecl(d, "b", StatDekla, "BYTE");
        AddDecl(d, "w", StatDekla, "DWORD");
        ByteWriter w;
        d.SaveToFile(w);
        const std::size_t sectionSize = w.Size();
        w.U8(tag);
        w.Zeros(3);
        std::vector<uint8_t> bytes = w.Take();
        TS7DeklaB back(nullptr, nullptr, DB_Opt, 2, nullptr, "DB2");
        TLoadMessages messages;
        BoundedReader r(std::span<const uint8_t>(bytes), "DB2.S7");
        back.DeklaLoadFromFile(r, messages);
        EXPECT_EQ(r.Position(), sectionSize);
        EXPECT_EQ(back.FAlignOrder.IstFuerRSL(), tag == 1);
        EXPECT_EQ(back.GetLine(1)->ByteNr, tag == 1 ? 4 : 2);
    }
}

}  // namespace

namespace {

TEST(DeklaAnySizes, ArrayAndUdtAtTheirBytes) {
    RecordedBoxes boxes;
    UdtNeighbours n;  // "Motor" with one INT
    TS7DeklaB fc(nullptr, nullptr, FC_Opt, 1, nullptr, "FC1");
    AddDecl(fc, "x", FInDekla, "INT");
    TS7DL* arr = AddDecl(fc, "arr", FInDekla, "ARRAY[1..5] OF INT");
    TParaTyp intTyp;
    intTyp.ParaTypI = IntTyp;
    arr->SetArrayPara(intTyp);
    AddDecl(fc, "m", FInDekla, "Motor");
    fc.UpdateMainDekla();
    EXPECT_EQ(fc.GiveArraySize(2, false, "#db.arr"), 10);
    EXPECT_EQ(fc.GiveArraySize(2, false, "other"), -1);
    EXPECT_EQ(fc.GiveUDTSize(12, false, "m"), 2);
    EXPECT_EQ(fc.GiveUDTSize(2, true, "m"), -1);  // no TEMP line
}

}  // namespace
