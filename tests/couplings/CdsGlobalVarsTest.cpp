// The CoDeSys variable lists of a channel: text and PLCopen imports, the files in the
// project folder, names of the lists as operands, the image accessors, and the flag-block
// maps of an export.

#include "couplings/CdsCouplings.h"
#include "couplings/CdsGlobalVars.h"
#include "couplings/CdsMapping.h"
#include "couplings/CouplingsRegister.h"
#include "couplings/ExternTwinCat.h"

#include <pugixml.hpp>

#include <gtest/gtest.h>

#include "core/Meldungen.h"
#include "plant/Modul.h"
#include "symbols/SymList.h"
#include "symbols/SymbolsRegister.h"
#include "plc/operands/S7OperandReader.h"
#include "support/Messages.h"
#include "support/SignalState.h"
#include "support/Signals.h"
#include "support/TempFolder.h"

namespace {

using namespace korvex::cds;

// The least module a signal can be bound to.
class TOwner : public TModul {
public:
    TOwner() { SetElNameDirect("Band"); }
    std::string EdiElemName() const override { return "Testelement"; }
};

// Four variables have an address and Merker has none. The second list has no address at all, so it
// must leave no block. Bit 10 in %IX0.10 is intended: bits here may count beyond 7.
constexpr const char* Export23 =
    "(* @GLOBAL_VARIABLE_LIST := 'Globale_Variablen' *)\r\n"
    "VAR_GLOBAL\r\n"
    "  Start AT %IX0.0 : BOOL; (* Taster Start *)\r\n"
    "  Stop AT %IX0.10 : BOOL;\r\n"
    "  Speed AT %QW4 : INT; (* Sollwert *)\r\n"
    "  Merker : INT;\r\n"
    "  Lamp AT %QX1.3 : BOOL;\r\n"
    "END_VAR\r\n"
    "(* @GLOBAL_VARIABLE_LIST := 'Leer' *)\r\n"
    "VAR_GLOBAL\r\n"
    "  ohne : BOOL;\r\n"
    "END_VAR\r\n";

// The same kinds of variable as PLCopen XML. %IW6 counts in words and therefore means bytes 12 and
// 13, while Free has no address.
constexpr const char* Export35 = R"(<?xml version="1.0" encoding="utf-8"?>
<project xmlns="http://www.plcopen.org/xml/tc6_0200">
  <instances><configurations/></instances>
  <addData>
    <data name="http://www.3s-software.com/plcopenxml/globalvars" handleUnknown="implementation">
      <globalVars name="GVL">
        <variable name="Start" address="%IX0.0"><type><BOOL/></type><documentation><xhtml>Taster</xhtml></documentation></variable>
        <variable name="Fault" address="%IX0.6"><type><BOOL/></type></variable>
        <variable name="Count" address="%IW6"><type><INT/></type></variable>
        <variable name="Lamp" address="%QX0.1"><type><BOOL/></type></variable>
        <variable name="Free"><type><INT/></type></variable>
      </globalVars>
    </data>
  </addData>
</project>)";

// Lists and images are global, one per channel, so whatever a test leaves there would reach the
// next one. The fixture empties them on both sides and points the lists at its own folder.
class CdsLists : public ::testing::Test {
protected:
    void SetUp() override {
        korvex::test::SignalReset::Reset();
        korvex::couplings::RegisterCouplings();
        for (int ch = 0; ch < CdsChannels; ++ch) {
            CdsGlobalVarList(ch).SetFolder(Folder.Path());
            CdsGlobalVarList(ch).ClearGlobalVarList(false);
            CdsGlobalVarImage(ch).ClearImage();
        }
    }
    void TearDown() override {
        for (int ch = 0; ch < CdsChannels; ++ch) {
            CdsGlobalVarList(ch).ClearGlobalVarList(false);
            // The folder is deleted with the fixture, so the global lists must not keep its path.
            CdsGlobalVarList(ch).SetFolder({});
        }
        korvex::test::SignalReset::Reset();
    }
    // Shared, because a test may go on reading the document after the import to see what an export
    // changed in it. EXPECT is used since ASSERT needs a function returning void.
    static std::shared_ptr<pugi::xml_document> Doc(const char* xml) {
        auto d = std::make_shared<pugi::xml_document>();
        EXPECT_TRUE(d->load_string(xml));
        return d;
    }
    // Resolves without an owner and drops the return code. A failure shows as ErrOpt in the
    // address.
    static TAdrs Resolve(const std::string& text, TSyms& syms) {
        TAdrs a;
        int32_t rc = 0;
        RCorrName corr;
        TParaTyp typ;
        ParseOperandAdrs(text, nullptr, a, rc, nullptr, corr, typ, syms);
        return a;
    }
    // Members are built before SetUp and destroyed after TearDown, so the folder exists during
    // both.
    korvex::test::TempFolder Folder;
    korvex::test::RecordingMessages Messages;
};

TEST_F(CdsLists, TextExportKeepsLocatedVariablesWithTheChannelPrefix) {
    TCdsGlobalVarList& l = CdsGlobalVarList(2);
    l.ImportGlobalVars(Export23, TAppendReplace::arReplace, CdsV23Profile(), false);
    ASSERT_EQ(l.Count(), 1u) << "the list without located variables leaves no block";
    EXPECT_EQ(l.Name(0), "Globale_Variablen");
    TS7DL* root = l.Block(0)->Root();
    ASSERT_NE(root, nullptr);
    // The channel number, in two digits behind an I, names the root and is the first part of each
    // operand.
    EXPECT_EQ(root->FDeklaName, "I02");
    std::vector<std::pair<std::string, std::string>> got;
    // The rows include one that closes the structure, which is no variable and is skipped.
    for (const auto& m : *root->StruDekluB)
        if (m->Code() != EndStruTyp) got.emplace_back(m->FDeklaName, m->FCdsOmrAtStr);
    // The channel goes in behind the percent sign, so %QW4 of channel 2 becomes %I02.QW4. Merker
    // is missing because it has no address.
    EXPECT_EQ(got, (std::vector<std::pair<std::string, std::string>>{
                       {"Start", "%I02.IX0.0"}, {"Stop", "%I02.IX0.10"}, {"Speed", "%I02.QW4"}, {"Lamp", "%I02.QX1.3"}}));
    EXPECT_EQ(l.Block(0)->CoDeSysVersionStr(), "V2.3");
    // Stored without the comment signs and the blanks around the text.
    EXPECT_EQ(root->StruDekluB->GetLine(0)->FKommentar, "Taster Start");
}

TEST_F(CdsLists, NamesOfTheListResolveAsOperandsAndBindSignalsIntoTheImage) {
    CdsGlobalVarList(1).ImportGlobalVars(Doc(Export35), TAppendReplace::arReplace);
    struct Case {
        const char* text;
        TOpt kind;
        uint16_t byte, bit;
        // Count shows the change from words to bytes: %IW6 becomes byte 6 * 2 = 12. The channel is
        // expected in DBNr.
        const char* comment;
    } cases[] = {{"I01.Start", PiXOpt, 0, 0, "Taster"}, {"I01.Fault", PiXOpt, 0, 6, ""},
                 {"I01.Count", PiWOpt, 12, 0, ""},     {"I01.Lamp", PqXOpt, 0, 1, ""}};
    for (const Case& c : cases) {
        TSyms s;
        const TAdrs a = Resolve(c.text, s);
        EXPECT_EQ(a.Opt, c.kind) << c.text;
        EXPECT_EQ(a.ByteNr, c.byte) << c.text;
        EXPECT_EQ(a.BitNr, c.bit) << c.text;
        EXPECT_EQ(a.DBNr, 1) << c.text;
        EXPECT_EQ(s.FSym, c.text);
        EXPECT_EQ(s.FKom, c.comment) << c.text;
    }
    TSyms s;
    EXPECT_EQ(Resolve("I01.Free", s).Opt, ErrOpt) << "a variable without address is not imported";
    EXPECT_EQ(Resolve("I02.Start", s).Opt, ErrOpt) << "another channel's list is empty";

    // Declared before the signals bound to it, so it is destroyed after them.
    TOwner owner;
    auto in = korvex::test::BoundSignal(owner, atBit, "I01.Fault");
    auto out = korvex::test::BoundSignal(owner, atBit, "I01.Lamp");
    in->SX(true);
    // %IX0.6 is bit 6 of byte 0, and 1 << 6 = 0x40.
    EXPECT_EQ(CdsGlobalVarImage(1).ICdsBytes()[0], 0x40);
    // The other direction: the test sets bit 1 of output byte 0, which is %QX0.1, and the signal
    // reads it from the image.
    CdsGlobalVarImage(1).QCdsBytes()[0] = 0x02;
    EXPECT_TRUE(out->GX());
}

TEST_F(CdsLists, AccessorsHandOutTheirAreaOrTheDummyCell) {
    TCdsGlobalVarImage& im = CdsGlobalVarImage(0);
    // Starts at -1 so that a 0 afterwards must have been written by the call.
    int32_t err = -1;
    TIntfPtr p = im.GiveBit(TAdrs{3, 5, 0, CiXOpt, 0}, err);
    EXPECT_EQ(err, 0);
    EXPECT_EQ(p.V, im.ICdsBytes() + 5);
    // Bit 3 of byte 5 comes back as a pointer to the byte and the mask 1 << 3.
    EXPECT_EQ(p.Mask, 8u);
    // A byte operand is no bit. The caller gets an error, but also a pointer to the dummy cell,
    // and the mask 0 selects no bit there.
    p = im.GiveBit(TAdrs{3, 5, 0, CiBOpt, 0}, err);
    EXPECT_EQ(err, CdsErrBit);
    EXPECT_EQ(p.Mask, 0u);
    EXPECT_EQ(p.V, IntfDummy);
    EXPECT_EQ(im.GiveByte(CmBOpt, 7, err), im.MCdsBytes() + 7);
    // A double word kind does not fit the eight-byte accessor either, and again the dummy cell is
    // handed out.
    EXPECT_EQ(im.GiveOkto(CqDOpt, 8, err), IntfDummy);
    EXPECT_EQ(err, CdsErrOkto);
    EXPECT_EQ(im.GiveDWord(PqDOpt, 65535, err), im.QCdsBytes() + 65535) << "the last byte of an area stays inside";
}

TEST_F(CdsLists, ListsComeBackFromTheirFilesAndDropBrokenBlocks) {
    TCdsGlobalVarList& l = CdsGlobalVarList(0);
    l.ImportGlobalVars(Doc(Export35), TAppendReplace::arReplace);
    // Writes an index with the block names and one .cgv file per block, all with the channel as
    // prefix.
    l.StoreGlobalVarList();
    EXPECT_TRUE(std::filesystem::exists(Folder / "I00_CdsGlobalVarList.ini"));
    EXPECT_TRUE(std::filesystem::exists(Folder / "I00_GVL.cgv"));
    // Empties the memory, so what is found after loading can only come from the files.
    l.ClearGlobalVarList(false);
    l.LoadGlobalVarList(bb8);
    ASSERT_EQ(l.Count(), 1u);
    EXPECT_EQ(l.Block(0)->CoDeSysVersionStr(), "V3.5");
    TSyms s;
    EXPECT_EQ(Resolve("I00.Count", s).ByteNr, 12);

    // A listed block whose file is broken leaves the list, which is written anew.
    Folder.Write("I00_CdsGlobalVarList.ini", "GVL\r\nKaputt\r\n");
    // The index names two blocks but only GVL has a readable file. Loading goes on past the broken
    // one.
    Folder.Write("I00_Kaputt.cgv", "nonsense");
    l.LoadGlobalVarList(bb8);
    ASSERT_EQ(l.Count(), 1u);
    EXPECT_EQ(l.Name(0), "GVL");
    EXPECT_EQ(Folder.Read("I00_CdsGlobalVarList.ini"), "GVL\r\n");
}

TEST_F(CdsLists, ReplaceRemovesFormerBlocksAndTheirFilesAppendKeepsThem) {
    TCdsGlobalVarList& l = CdsGlobalVarList(0);
    l.ImportGlobalVars(Doc(Export35), TAppendReplace::arReplace);
    l.StoreGlobalVarList();
    l.ImportGlobalVars(Export23, TAppendReplace::arAppend, CdsV23Profile(), false);
    // GVL and Globale_Variablen. The list Leer adds nothing.
    EXPECT_EQ(l.Count(), 2u);
    l.ImportGlobalVars(Export23, TAppendReplace::arReplace, CdsV23Profile(), false);
    EXPECT_EQ(l.Count(), 1u);
    // Replacing also deletes the stored file of a block that is gone, here the one written before
    // the append.
    EXPECT_FALSE(std::filesystem::exists(Folder / "I00_GVL.cgv"));
    // The same name again replaces the block after a warning.
    l.ImportGlobalVars(Export23, TAppendReplace::arAppend, CdsV23Profile(), false);
    EXPECT_EQ(l.Count(), 1u);
    EXPECT_TRUE(Messages.Saw("VarBlock Globale_Variablen already exists. Old version deleted."));
}

TEST_F(CdsLists, BrokenTextExportsEndWithTheirMessage) {
    TCdsGlobalVarList& l = CdsGlobalVarList(0);
    // The rows lack the := sign, the quotes around the name and the brackets of the array bounds.
    struct Case {
        const char* text;
        const char* message;
    } cases[] = {
        {"(* @GLOBAL_VARIABLE_LIST 'x' *) VAR_GLOBAL a AT %IX0.0 : BOOL; END_VAR", "#110717_0605"},
        {"(* @GLOBAL_VARIABLE_LIST := x *) VAR_GLOBAL a AT %IX0.0 : BOOL; END_VAR", "#110717_0605"},
        {"(* @GLOBAL_VARIABLE_LIST := 'x' *) VAR_GLOBAL a AT %IB0 : ARRAY 1..3 OF BYTE; END_VAR", "#110717_0603"},
    };
    for (const Case& c : cases) {
        try {
            l.ImportGlobalVars(c.text, TAppendReplace::arReplace, CdsV23Profile(), false);
            ADD_FAILURE() << c.text;
        } catch (const std::exception& e) {
            // Only the number is compared, so the wording around it may change.
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
    // A marker without a following section makes no block.
    l.ImportGlobalVars("(* @GLOBAL_VARIABLE_LIST := 'x' *)", TAppendReplace::arReplace, CdsV23Profile(), false);
    EXPECT_EQ(l.Count(), 0u);
}

// ---- maps ----------------------------------------------------------------------------

TEST(CdsMaps, PiecesGrowAreasInStepsOfFour) {
    // An area is start byte, start in the flags and size. Pieces are widened to steps of four:
    // bytes 0 and 6 give 0..3 and 4..7, which adjoin and become one area of 8. Byte 12 leaves a
    // gap and opens a new area, whose flags follow directly at 104.
    struct Case {
        std::vector<std::pair<int, int>> pieces;  // byte, size
        std::vector<TCdsMappingArea> areas;
    } cases[] = {
        {{{0, 1}, {6, 1}}, {{0, 100, 8}}},
        {{{0, 1}, {12, 1}}, {{0, 100, 4}, {12, 104, 4}}},
        {{{3, 2}}, {{0, 100, 8}}},
        {{{4, 4}, {5, 1}}, {{4, 100, 4}}},
    };
    for (const Case& c : cases) {
        TCdsMappingAreaList m;
        // 101 is rounded down to 100, as the expected areas show. It is set before the first piece
        // because the pieces take their flag addresses from it.
        m.SetMStartByteAdr(101);
        for (auto [b, s] : c.pieces) m.AddPiece(b, s);
        EXPECT_EQ(m.Areas(), c.areas);
    }
    TCdsMappingAreaList empty;
    EXPECT_EQ(empty.GetMByteSizeSum(), 0);
    // -1 stands for no start, as 0 would be a usable address.
    EXPECT_EQ(empty.GetMStartByteAdr(), -1);
}

TEST(CdsMaps, FreeFlagBlockSearchSkipsUsedFlags) {
    TCdsBelegung b;
    // Takes the flag bytes 8 to 11.
    b.Mark(b.FMerker, 8, 4);
    // Size 8, searched from 5 on. A block at 8 would meet the used bytes, so the next one begins
    // at 12.
    EXPECT_EQ(b.SucheMerkerBlock(8, 5), 12);
    EXPECT_EQ(b.SucheMerkerBlock(4, 0), 0);
    b.Mark(b.FMerker, 0, 65536);
    // -1 when no block is free, since 0 is a valid find.
    EXPECT_EQ(b.SucheMerkerBlock(4, 0), -1);
}

TEST(CdsMaps, MapsFromOutsideAreCheckedWithPlaceAndValue) {
    // The area under test is the second row, hence Zeile 2. The first row takes 65536 bytes from
    // 0, which just fits, while 65532 + 8 = 65540 is too much. A flag start of 50 lies before the
    // 100 of the first row.
    struct Case {
        TCdsMappingArea area;
        const char* part;  // empty: taken
    } cases[] = {
        {{0, 100, 65536}, ""},
        {{65532, 0, 8}, "Zeile 2: Start 65532 + Größe 8 > 65536"},
        {{8, 50, 4}, "Zeile 2: %MB-Start 50 liegt vor dem Anfang 100"},
        {{8, -4, 4}, "Zeile 2: negative"},
    };
    for (const Case& c : cases) {
        TCdsMappingAreaList m;
        m.Append({0, 100, 4});
        m.Append(c.area);
        pugi::xml_document d;
        // Appending and saving take the bad area as it is. The check belongs to loading.
        SaveMapXml(d.append_child("InputMap"), m);
        TCdsMappingAreaList read;
        if (*c.part == 0) {
            EXPECT_NO_THROW(LoadMapXml(d.child("InputMap"), read, "x.xml"));
            EXPECT_EQ(read.Areas(), m.Areas());
            continue;
        }
        try {
            // The text given here is put before the row in the message, so that a user can find
            // the place.
            LoadMapXml(d.child("InputMap"), read, "Anlage.xml, InputMap");
            ADD_FAILURE() << c.part;
        } catch (const ECdsMapRefused& e) {
            EXPECT_NE(std::string(e.what()).find(std::string("Anlage.xml, InputMap, ") + c.part), std::string::npos)
                << e.what();
        }
        // The first row is valid on its own, yet it is dropped too.
        EXPECT_EQ(read.Count(), 0u) << "nothing of a refused map is taken";
    }
}

TEST(CdsMaps, UsedBytesBecomeAlignedSegments) {
    // Both ends of a segment are inclusive and aligned to four. Bytes 5 and 14 give 4..7 and
    // 12..15, and the gap of four between them is bridged. Between 0..3 and 20..23 the gap is 16
    // bytes and the segments stay apart.
    struct Case {
        std::vector<int> used;
        std::vector<std::pair<int, int>> segments;
    } cases[] = {
        {{5, 14}, {{4, 15}}},
        {{0, 20}, {{0, 3}, {20, 23}}},
        {{65535}, {{65532, 65535}}},
        {{}, {}},
    };
    for (const Case& c : cases) {
        // One entry for each byte of a 64 KiB area.
        std::vector<bool> u(65536, false);
        for (int b : c.used) u[static_cast<std::size_t>(b)] = true;
        TSymSegmentList l(mbEing);
        BuildUsedSegments(l, u);
        std::vector<std::pair<int, int>> got;
        for (const auto& g : l.Segments) got.emplace_back(g.StartByte, g.EndByte);
        EXPECT_EQ(got, c.segments);
        pugi::xml_document d;
        pugi::xml_node root = d.append_child("schnittstellexml");
        // Set before saving, so that the flag is shown to survive the file along with the
        // segments.
        l.Transfer = true;
        l.SaveSymSegsXml(root);
        TSymSegmentList back(mbEing);
        back.LoadSymSegsXml(root, "x.xml");
        EXPECT_EQ(back.WriteToMemo(), l.WriteToMemo());
        EXPECT_TRUE(back.Transfer);
    }
}

TEST_F(CdsLists, XmlExportMovesInputsAndOutputsIntoFlagBlocks) {
    TCdsGlobalVarList& l = CdsGlobalVarList(0);
    auto doc = Doc(Export35);
    l.ImportGlobalVars(doc, TAppendReplace::arReplace);
    TCdsMappingAreaList in, out;
    PrepareExport(l, in, out);
    // Inputs: bytes 0 and 12..13 -> two areas; outputs: byte 0.
    EXPECT_EQ(in.Areas(), (std::vector<TCdsMappingArea>{{0, 0, 4}, {12, 4, 4}}));
    // The flags of the outputs begin at 8, right behind the 4 + 4 bytes that the inputs took.
    EXPECT_EQ(out.Areas(), (std::vector<TCdsMappingArea>{{0, 8, 4}}));
    std::vector<std::string> addresses;
    for (pugi::xpath_node v : doc->select_nodes("//variable")) addresses.push_back(v.node().attribute("address").value());
    // Count lay at input byte 12, which maps to flag byte 4 and so to word 2. Lamp keeps its bit 1
    // and moves to byte 8. The document is changed in place, and Free stays without an address.
    EXPECT_EQ(addresses, (std::vector<std::string>{"%MX0.0", "%MX0.6", "%MW2", "%MX8.1", ""}));
}

TEST_F(CdsLists, TextExportGetsEveryAddressReplacedWholeAndIsRefusedAgain) {
    TCdsGlobalVarList& l = CdsGlobalVarList(0);
    std::string text = Export23;
    l.ImportGlobalVars(text, TAppendReplace::arReplace, CdsV23Profile(), false);
    TCdsMappingAreaList in, out;
    // Rewrites the text itself, while the areas used come back in the two lists.
    PrepareExport(l, text, in, out);
    EXPECT_NE(text.find("Start AT %MX0.0 :"), std::string::npos) << text;
    // Bit 10 has to survive whole. A replacement that matched only the front part of the address
    // would spoil it.
    EXPECT_NE(text.find("Stop AT %MX0.10 :"), std::string::npos) << text;
    EXPECT_EQ(text.find("%IX"), std::string::npos) << text;
    EXPECT_EQ(text.find("%Q"), std::string::npos) << text;
    const std::string marked = InsertModifiedMarker(text);
    EXPECT_EQ(marked.find("(* @KORVEX_MODIFIED *)\r\nVAR_GLOBAL"), marked.find("(* @KORVEX_MODIFIED *)"));
    std::string again = marked;
    TCdsMappingAreaList in2, out2;
    // The marker shows that the addresses have been moved already. Moving them again is refused by
    // exception and by message, and the text stays as it was.
    EXPECT_THROW(PrepareExport(l, again, in2, out2), ECdsAlreadyModified);
    EXPECT_TRUE(Messages.Saw("#110618_0615"));
    EXPECT_EQ(again, marked);
}

}  // namespace

// ---- the settings document -----------------------------------------------------------

namespace {

TEST_F(CdsLists, SettingsDocumentsComeBackAndFillMissingPartsWithDefaults) {
    korvex::cds::TExternSchnittstelleCds3 c(1);
    // The name decides the file: anlage is stored as anlage.xml in the folder. It therefore has to
    // be set before LoadDocument as well.
    c.EdName = "anlage";
    c.PartnerAdr = "10.0.0.9";
    c.PartnerPort = 9001;
    c.InputMapping.SetMStartByteAdr(100);
    // Becomes the area 12, 100, 8. Its start of 12 is what the test looks for in the file further
    // down.
    c.InputMapping.AddPiece(12, 8);
    c.OutputMapping.SetMStartByteAdr(200);
    c.OutputMapping.AddPiece(0, 4);
    c.InSymSegments.Segments = {{mbEing, 4, 15, 0, 0, 0}};
    c.InSymSegments.Transfer = true;
    c.StoreDocument(Folder.Path());
    korvex::cds::TExternSchnittstelleCds3 back(1);
    back.EdName = "anlage";
    back.LoadDocument(Folder.Path());
    EXPECT_EQ(back.PartnerAdr, "10.0.0.9");
    EXPECT_EQ(back.PartnerPort, 9001);
    EXPECT_EQ(back.InputMapping.Areas(), c.InputMapping.Areas());
    EXPECT_EQ(back.OutputMapping.Areas(), c.OutputMapping.Areas());
    EXPECT_EQ(back.InSymSegments.WriteToMemo(), c.InSymSegments.WriteToMemo());
    EXPECT_TRUE(back.InSymSegments.Transfer);

    // Without "Port" each type takes its own.
    Folder.Write("ohne.xml", "<schnittstellexml><plcipadr>1.2.3.4.1.1</plcipadr></schnittstellexml>");
    korvex::cds::TExternTwinCat tc(2);
    tc.EdName = "ohne";
    tc.LoadDocument(Folder.Path());
    // The file gives no port, so the same document yields 853 for this type and 8004 for the next.
    EXPECT_EQ(tc.PartnerPort, 853);
    korvex::cds::TExternSchnittstelleCds3 v35(3);
    v35.EdName = "ohne";
    v35.LoadDocument(Folder.Path());
    EXPECT_EQ(v35.PartnerPort, 8004);

    // A map area beyond 64 KiB is refused with the file, its row and value; the other map stays.
    std::string doc = Folder.Read("anlage.xml");
    // The start byte of the input area. The assertion below guards the replace, which would throw
    // on npos.
    const std::size_t at = doc.find("<Row1>12</Row1>");
    ASSERT_NE(at, std::string::npos) << doc;
    doc.replace(at, 15, "<Row1>65530</Row1>");
    Folder.Write("anlage.xml", doc);
    // Removes earlier messages, so that the one found below must come from this load.
    korvex::ClearAndCloseMeldungen();
    korvex::cds::TExternSchnittstelleCds3 bad(1);
    bad.EdName = "anlage";
    bad.LoadDocument(Folder.Path());
    // 65530 + 8 = 65538 lies beyond 65536. Only the map concerned is emptied.
    EXPECT_EQ(bad.InputMapping.Count(), 0u);
    EXPECT_EQ(bad.OutputMapping.Areas(), c.OutputMapping.Areas());
    bool told = false;
    for (const auto& m : korvex::MeldungenSnapshot())
        told = told || m.Text.find("anlage.xml, InputMap, Zeile 1: Start 65530 + Größe 8 > 65536") != std::string::npos;
    EXPECT_TRUE(told);

    // The coupling's name stays a file name of the project folder.
    bad.EdName = "../../etc/x";
    // Only the last part of the path is used.
    EXPECT_EQ(bad.DocFileName(), "x.xml");
}

}  // namespace

namespace {

// Returns what the command prints and nothing of its exit code. A pipe that cannot be opened gives
// an empty text.
std::string Shell(const std::string& cmd) {
    std::string out;
    if (FILE* p = ::popen(cmd.c_str(), "r")) {
        char buf[512];
        while (std::fgets(buf, sizeof buf, p)) out += buf;
        ::pclose(p);
    }
    return out;
}

TEST_F(CdsLists, TheWrittenExportIsWellFormedAndDiffersOnlyInAddresses) {
    Folder.Write("anlage.xml", Export35);
    korvex::cds::TExternSchnittstelleCds3 c(0);
    c.ImportExportGlobVarsXml((Folder / "anlage.xml").string());
    ASSERT_EQ(c.GlobVarsExportName, (Folder / "anlage_ZQ.xml").string());
    EXPECT_EQ(c.InputMapping.Areas(), (std::vector<TCdsMappingArea>{{0, 0, 4}, {12, 4, 4}}));
    EXPECT_EQ(CdsGlobalVarList(0).Count(), 1u);
    EXPECT_TRUE(std::filesystem::exists(Folder / "I00_GVL.cgv")) << "the list is stored with the project";
    int backups = 0;
    // rfind from position 0 tests for a beginning. anlage.xml has no underscore there, and the
    // export is excluded by name, which leaves the backup to be counted.
    for (const auto& e : std::filesystem::directory_iterator(Folder.Path()))
        backups += e.path().filename().string().rfind("anlage_", 0) == 0 && e.path().filename() != "anlage_ZQ.xml";
    EXPECT_EQ(backups, 1);
    // Without the tool the test fails instead of passing unchecked.
    ASSERT_FALSE(Shell("command -v xmllint").empty()) << "xmllint is not installed (scripts/install-deps.sh)";
    const std::string zq = (Folder / "anlage_ZQ.xml").string(), in = (Folder / "anlage.xml").string();
    // Error output is folded in and the exit code printed, so this exact text means valid and
    // silent.
    EXPECT_EQ(Shell("xmllint --noout " + zq + " 2>&1; echo rc=$?"), "rc=0\n");
    // Canonical forms with the address attributes left out are the same.
    const std::string strip = " | sed -E 's/ address=\"[^\"]*\"//g'";
    // Blanks used for layout are dropped first, then the canonical form evens out how the same
    // content may be written.
    const auto canon = [](const std::string& f) { return "xmllint --noblanks " + f + " | xmllint --c14n -"; };
    EXPECT_EQ(Shell(canon(zq) + strip), Shell(canon(in) + strip));
    // The counter-check: with the addresses left in, the two must differ, or an unchanged copy
    // would pass.
    EXPECT_NE(Shell(canon(zq)), Shell(canon(in)));
}

}  // namespace

namespace {

TEST_F(CdsLists, TextExportBecomesSymbolRowsAndLeavesTheListEmpty) {
    korvex::symbols::RegisterSymbols();
    // The symbol table is global, so the test starts from an empty one and leaves an empty one
    // behind.
    GlobalSymList().NewSymList();
    ImportGlobVarsForSymTab(Export23, TAppendReplace::arReplace, 0);
    // The channel's list serves only as a step on the way and must keep neither blocks nor files.
    EXPECT_EQ(CdsGlobalVarList(0).Count(), 0u);
    EXPECT_FALSE(std::filesystem::exists(Folder / "I00_Globale_Variablen.cgv"));
    struct Row {
        const char* name;
        TOpt kind;
        uint16_t byte, bit;
    } rows[] = {{"Start", E__Opt, 0, 0}, {"Lamp", A__Opt, 1, 3}};
    // The rows cover one input and one output: %IX0.0 is found as an E operand, %QX1.3 as an A
    // operand with byte 1 and bit 3.
    for (const Row& r : rows) {
        TParaTyp typ;
        int32_t err = 0;
        const TAdrs a = GlobalSymList().GiveAdr(r.name, nullptr, typ, err);
        EXPECT_EQ(err, 0) << r.name;
        EXPECT_EQ(a.Opt, r.kind) << r.name;
        EXPECT_EQ(a.ByteNr, r.byte) << r.name;
        EXPECT_EQ(a.BitNr, r.bit) << r.name;
    }
    GlobalSymList().NewSymList();
}

}  // namespace
