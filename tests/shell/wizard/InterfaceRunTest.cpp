// The Erstellen run of the interface wizard in a project: blocks made and compiled, sources
// and symbol file written, OB 2 and OB 3 calling the transfer functions.

#include <gtest/gtest.h>

#include "WizardFixture.h"
#include "core/Notification.h"
#include "support/BlockSeeingMessages.h"
#include "plc/blocks/S7Bau.h"
#include "plc/blocks/S7DB.h"
#include "plc/blocks/UdtList.h"
#include "plc/blocks/S7DLQueries.h"
#include "core/MsgDlgTypes.h"
#include "support/TempFolder.h"
#include "core/TextUtils.h"
#include "plc/compiler/CompileManager.h"
#include "plc/types/VarInfo.h"

namespace wizard_test {
namespace {

using korvex::wizard::TInterfaceWizard;

// Runs the wizard on the document CPU1, whose name is the prefix of the written files. The tests
// fill the two grids, start a run and then look at the blocks in the lists, the files in the
// folder and the messages shown.
class InterfaceRun : public WizardFixture {
protected:
    void SetUp() override {
        WizardFixture::SetUp();
        MakePlantProgram();
        W.OpenDocument("CPU1");
    }
    // The cells after the empty first one are the name, the transform UDT, the name on the PLC
    // side and the ignore mark. Rows are told apart by direction: inputs end up in DB 151, outputs
    // in DB 152.
    void AddRow(bool inputs, const std::string& name, const std::string& transform = {}, const std::string& plc = {},
                const std::string& ignore = {}) {
        auto& g = inputs ? W.Grids.Eingaenge : W.Grids.Ausgaenge;
        g.AppendRecord({"", name, transform, plc, ignore});
        g.CleanUp();
    }
    // The search goes on one character after each find, so overlapping finds count too: "aa" is
    // found twice in "aaa".
    int Count(const std::string& text, const std::string& part) const {
        int n = 0;
        for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
        return n;
    }
    // Gives null both for a block that does not exist and for one of another class, so a test that
    // may meet either checks the result before using it.
    TS7Bau* Block(TOpt kind, uint16_t nr) { return dynamic_cast<TS7Bau*>(CodeBausteinList().GetCodeBaustein(kind, nr)); }
    // A UDT "UDT_FU" of the drive record's members, for transform rows.
    void MakeTransformUdt(const std::vector<std::string>& members) {
        std::vector<std::string> src{"TYPE \"UDT_FU\"", "STRUCT"};
        for (const std::string& m : members) src.push_back(" " + m + ";");
        src.insert(src.end(), {"END_STRUCT;", "END_TYPE"});
        // The symbol row has to be there before the import, because the source names the type only
        // by its symbol and the row ties that to UDT 77.
        AddSym("UDT_FU", "UDT 77");
        korvex::editors::ImportAwlSource(src, "udt_fu.awl");
    }
    TInterfaceWizard W;
};

// The first segment row of a grid from byte `from` to byte `to`, rounded to the profile.
TEST_F(InterfaceRun, SegmentRowsStartOnTheAlignmentAndSpanWholeAccesses) {
    struct Case {
        TRecAlignment Align, MinSize;
        const char* Begin;
        const char* End;
        bool Valid;
        int32_t First, Size, Last;
    };
    // The first byte is rounded down to the alignment and the size up to whole accesses; the last
    // byte is First + Size - 1. With double words, bytes 3 to 9 start at 0 and need three
    // accesses, so 12 bytes up to 11. With words, the single byte 5 becomes bytes 4 and 5. With
    // bytes nothing is rounded, and 3 to 9 stay 7 bytes.
    const Case cases[] = {{alDWord, alDWord, "E 3.0", "E 9.7", true, 0, 12, 11},
                          {alByte, alByte, "E 3.0", "E 9.7", true, 3, 7, 9},
                          {alWord, alWord, "EB 5", "EB 5", true, 4, 2, 5},
                          {alWord, alByte, "Unbekannt", "E 9.7", false, 0, 0, 0}};
    for (const Case& c : cases) {
        korvex::controls::TavuStringGridModel grid(6, 3, 1, 1);
        // Column 1 holds a symbol and column 2 an address. The unknown symbol goes in without an
        // address, so there is no first byte to calculate from and the row is not valid.
        if (std::string(c.Begin) == "Unbekannt") grid.SetCell(1, 1, c.Begin);
        else grid.SetCell(2, 1, c.Begin);
        grid.SetCell(4, 1, c.End);
        TAlignOrder profile;
        profile.FRecAlignment = c.Align;
        profile.FMinSize = c.MinSize;
        const korvex::wizard::TSegmentRow r = W.CalcSegmentRow(grid, 1, profile);
        EXPECT_EQ(r.Valid, c.Valid) << c.Begin;
        // A row that is not valid has no numbers to compare; the zeros in its case only fill the
        // structure.
        if (!c.Valid) continue;
        EXPECT_EQ((std::vector<int32_t>{r.First, r.Size, r.Last}), (std::vector<int32_t>{c.First, c.Size, c.Last})) << c.Begin;
    }
}

TEST_F(InterfaceRun, ThreeSegmentsGiveFcQThreeLoopsAndTheTotals) {
    AddSym("Weit1", "E 10.0");
    AddSym("Weit2", "EB 20");
    // Between input bytes 10 and 20 nine bytes are unused, more than the gap of 4, so the two new
    // symbols get segments of their own beside that of the plant's lower inputs.
    W.S.Pae.Luecke = "4";
    // This fills the segment grid of the inputs, which SegmentTotals then reads, so it has to run
    // first. The outputs are not made here, and their totals are therefore refused at the end.
    W.MakeProcessImageUdt(true);
    int32_t count = 0, bytes = 0;
    ASSERT_TRUE(W.SegmentTotals(true, count, bytes));
    EXPECT_EQ(count, 3);
    EXPECT_EQ(W.Grids.PaeSegments.Cell(2, 2), "E 10.0");
    W.FepQErstellen();
    const std::string fcq = Read("temp.awl");
    // Each label must occur exactly once: the three loops share one function, where a jump to a
    // repeated label would have no clear target.
    for (const char* label : {"l0  : T   #Count;", "l1  : T   #Count;", "l2  : T   #Count;", "e0  : NOP 0;", "e2  : NOP 0;"})
        EXPECT_EQ(Count(fcq, label), 1) << label;
    EXPECT_NE(Block(FC_Opt, 501), nullptr) << "FC_Q imported";
    EXPECT_NE(DbList().GiveDBlock(501), nullptr) << "DB Q from the input UDT";
    EXPECT_FALSE(W.SegmentTotals(false, count, bytes)) << "no output list yet";
}

// One row for each way through the builder: M1 is copied member by member through a transform UDT,
// the input M2 carries the ignore mark, one row is blank, and the output M2 has no PLC name. The
// dot of a drive's name becomes an underscore in the interface DB, as in Antriebe_M1.
TEST_F(InterfaceRun, RowsWithoutPlcNameIgnoredOrTransformedBuildTheirNetworksAndMembers) {
    MakeTransformUdt({"Status : WORD", "Ist : INT"});
    AddRow(true, "Antriebe.M1", "UDT_FU");
    AddRow(true, "Antriebe.M2", "", "", "x");
    AddRow(true, "  ");
    AddRow(false, "Antriebe.M2");
    // Without this option the data and the functions go into two sources, CPU1_DATA.awl and
    // CPU1_FUNC.awl; with it they are joined in CPU1_DAFU.awl.
    W.S.Options.DataUndFuncEinAwl = false;
    W.AllesErstellen();
    const std::string func = Read("CPU1_FUNC.awl");
    EXPECT_NE(func.find("L \"ZQ_SPS\".Antriebe_M1.Status;\r\nT #Dummy;"), std::string::npos) << func;
    EXPECT_NE(func.find("DSTBLK  := \"SPS_ZQ\".Antriebe_M2);"), std::string::npos);
    EXPECT_NE(func.find("SRCBLK  := #Dummy,"), std::string::npos) << "an empty PLC name";
    // The first and the last find are at the same place, so the name does not head a second
    // network for the ignored input.
    EXPECT_EQ(func.find("Antriebe.M2 \r\n"), func.rfind("Antriebe.M2 \r\n")) << "the ignored input row makes nothing";
    TS7DB* db151 = DbList().GiveDBlock(151);
    ASSERT_NE(db151, nullptr);
    // The process image takes the first line of the DB and M1 the second; the ignored row and the
    // blank one add no member.
    ASSERT_EQ(db151->DekloB()->Count(), 2u);
    EXPECT_EQ(db151->DekloB()->GetLine(1)->DeklaName(), "Antriebe_M1");
    EXPECT_EQ(db151->BauKopf.author, "VENDRAKE");
    // Starts at -1, so that a compile run that leaves the count untouched cannot pass for one
    // without errors.
    int32_t err = -1;
    CompileManager().CompileEinBau(*Block(FC_Opt, 1501), err);
    EXPECT_EQ(err, 0);
}

TEST_F(InterfaceRun, NoRowsGiveTheImageAloneAndTheJoinedSource) {
    W.AllesErstellen();
    ASSERT_NE(DbList().GiveDBlock(152), nullptr);
    EXPECT_EQ(DbList().GiveDBlock(152)->DekloB()->Count(), 1u);
    EXPECT_EQ(DbList().GiveDBlock(152)->DekloB()->GetLine(0)->DeklaName(), "PAA");
    EXPECT_TRUE(Exists("CPU1_DAFU.awl"));
    EXPECT_TRUE(Exists("CPU1_SYMB.asc"));
    EXPECT_FALSE(Exists("CPU1_DATA.awl"));
    EXPECT_FALSE(Exists("CPU1_FUNC.awl"));
    const std::string joined = Read("CPU1_DAFU.awl");
    // The data blocks come ahead of the functions in the joined source, because the functions
    // address their members and an import reads from top to bottom.
    EXPECT_LT(joined.find("DATA_BLOCK DB 152"), joined.find("FUNCTION \"S7_ZQ_SPS\" : VOID"));
    // The first LF has to be the second character of the first CR LF. A bare LF before it would
    // make the two positions differ.
    EXPECT_EQ(joined.find('\n'), joined.find("\r\n") + 1) << "CR LF";
}

// The second run finds the calls of the first already in OB 2 and OB 3 and must not add them
// again, or the transfer functions would run twice.
TEST_F(InterfaceRun, TwoRunsCallTheTransferFunctionsOnceFromOb2AndOb3) {
    for (int run = 0; run < 2; ++run) W.AllesErstellen();
    for (uint16_t ob : {2, 3}) {
        TS7Bau* b = Block(OB_Opt, ob);
        ASSERT_NE(b, nullptr) << ob;
        // Counts over all networks of the block, unconditional calls and CALL statements alike.
        int calls = 0;
        for (int32_t n = 0; n < b->Count(); ++n)
            for (int32_t l = 0; l < b->an(n)->Count(); ++l) calls += b->an(n)->an(l)->C == UC_tok || b->an(n)->an(l)->C == caltok;
        EXPECT_EQ(calls, 1) << "OB " << ob;
    }
}

// Two things are in the way of DB 151: a symbol row of the user's at its address and a block with
// another author. A No leaves both as they are and makes the direction return false; a Yes removes
// the row and replaces the block.
TEST_F(InterfaceRun, ForeignBlocksAndRowsAreReplacedOnlyAfterAYes) {
    korvex::editors::ImportAwlSource({"DATA_BLOCK DB 151", "AUTHOR : Kunde", "STRUCT", " eigen : INT;", "END_STRUCT;", "BEGIN",
                                      "END_DATA_BLOCK"},
                                     "eigen.awl");
    AddSym("Eigen151", "DB 151");
    Messages->Answer = korvex::mrNo;
    EXPECT_FALSE(W.DbSchnittErstellen(true));
    // Searching by name and searching by address must give the same row, which shows that neither
    // the symbol nor its address was changed.
    EXPECT_EQ(GlobalSymList().FindSym("Eigen151"), GlobalSymList().FindAdr([] {
        TAdrs a;
        korvex::ReadOperandText("DB 151", a);
        return a;
    }())) << "the user's row stays";
    EXPECT_TRUE(Messages->Saw("Eigen151 (DB 151)")) << Messages->Texts.front();
    EXPECT_EQ(DbList().GiveDBlock(151)->BauKopf.author, "Kunde");
    Messages->Answer = korvex::mrYes;
    EXPECT_TRUE(W.DbSchnittErstellen(true));
    EXPECT_TRUE(Messages->Saw("Autor \"Kunde\"")) << "the DB of another author was asked for";
    EXPECT_EQ(DbList().GiveDBlock(151)->BauKopf.author, "VENDRAKE");
    EXPECT_EQ(GlobalSymList().FindSym("Eigen151"), -1);
}

// Views wait while a direction is made: the question comes with the notifications blocked,
// and they are unblocked again whether the direction is made or refused.
TEST_F(InterfaceRun, NotificationsAreBlockedWhileADirectionIsMade) {
    korvex::test::BlockSeeingMessages seen;
    korvex::editors::ImportAwlSource({"DATA_BLOCK DB 151", "AUTHOR : Kunde", "STRUCT", " eigen : INT;", "END_STRUCT;", "BEGIN",
                                      "END_DATA_BLOCK"},
                                     "eigen.awl");
    // No comes first because it leaves the foreign block in place, so the second pass still has
    // something to ask about.
    for (const int32_t answer : {korvex::mrNo, korvex::mrYes}) {
        seen.Answer = answer;
        EXPECT_EQ(W.DbSchnittErstellen(true), answer == korvex::mrYes);
        ASSERT_FALSE(seen.Blocked.empty());
        // Blocked holds the block count at the moment of each question; the last entry belongs to
        // the latest one.
        EXPECT_GT(seen.Blocked.back(), 0) << "asked with the notifications blocked";
        EXPECT_EQ(TNotificationManager::BlockCount(), 0) << "unblocked after answer " << answer;
    }
}

// A quote inside a symbol would end the quoted name early, and a line break in a PLC name would
// put the rest, here CALL FC 9, into the source as a statement of its own. Both are refused with
// an exception before they get into the text.
TEST_F(InterfaceRun, NamesThatWouldChangeTheStlTextAreRefusedWithTheirPlace) {
    W.S.Sym[korvex::wizard::spDbEing].Symbol = "ZQ\"SPS";
    EXPECT_THROW(W.DbSchnittErstellen(true), korvex::wizard::EUnsafeStlName);
    // The symbol is made valid again, so that the next refusal can only come from the row.
    W.S.Sym[korvex::wizard::spDbEing].Symbol = "ZQ_SPS";
    AddRow(true, "Antriebe.M1", "", "DB_PLC.M1\r\nCALL FC 9");
    try {
        W.AllesErstellen();
        FAIL() << "a line break went into the source";
    } catch (const korvex::wizard::EUnsafeStlName& e) {
        EXPECT_NE(std::string(e.what()).find("FU-Status Zeile 1"), std::string::npos) << e.what();
    }
    // CR and LF each become one blank, which is why two stand between the letters. A title is made
    // to fit on its line in this way, while names are refused.
    EXPECT_EQ(korvex::wizard::TitleText("a\r\nb"), "a  b");
}

// M9 is not declared in the plant program and M1 is. OK skips the row and goes on, so the DB gets
// the image and M1, two lines. Cancel ends the work on the functions, but not the direction as a
// whole.
TEST_F(InterfaceRun, ARowWithoutDeclarationIsAskedForAndCancelKeepsTheFunctionsUnwritten) {
    AddRow(true, "Antriebe.M9");
    AddRow(true, "Antriebe.M1");
    W.S.Options.DataUndFuncEinAwl = false;
    Messages->Answer = korvex::mrOk;
    W.AllesErstellen();
    EXPECT_TRUE(Messages->Saw("#131129_0907\r\nFI-Status:\r\nDeklarationzeile exisitert nicht:\r\nAntriebe.M9"));
    EXPECT_EQ(DbList().GiveDBlock(151)->DekloB()->Count(), 2u) << "OK goes on with the next row";
    // The first run wrote both files. They are removed here, so that finding them afterwards would
    // mean the cancelled run had written them.
    fs::remove(Folder / "CPU1_FUNC.awl");
    fs::remove(Folder / "DB151.S7");
    Messages->Answer = korvex::mrCancel;
    // Cancel still returns true, unlike the No to replacing a foreign block, which returns false.
    EXPECT_TRUE(W.DbSchnittErstellen(true));
    EXPECT_FALSE(Exists("CPU1_FUNC.awl")) << "Cancel: the function source is not written";
    EXPECT_FALSE(Exists("DB151.S7")) << "nor the interface DB saved";
    EXPECT_TRUE(Exists("CPU1_DATA.awl"));
    EXPECT_TRUE(Exists("CPU1_SYMB.asc"));
}

// A transform member missing in the drive ends the run with an exception that names the UDT, the
// member and the drive. A wrong symbol address or interface channel is only reported in a message,
// and the run still writes its source.
TEST_F(InterfaceRun, ErrorsOfOneDirectionAndOfTheBuildReachTheUser) {
    MakeTransformUdt({"Status : WORD", "Fehlt : INT"});
    AddRow(true, "Antriebe.M1", "UDT_FU");
    try {
        W.AllesErstellen();
        FAIL() << "a member without counterpart";
    } catch (const EMakroException& e) {
        EXPECT_NE(std::string(e.what()).find("#110716_0853\r\nFehlt im UDT UDT_FU hat keine Entsprechnung in Antriebe.M1"),
                  std::string::npos)
            << e.what();
    }
    // The row with the missing member has to go, or the second run would end at the same exception
    // before it reached the other errors.
    W.Grids.Eingaenge.ClearAll();
    Messages->Answer = korvex::mrYes;
    // "x" is no address of an FC, so the PLC-side function cannot be made under this symbol.
    W.S.Sym[korvex::wizard::spS7ZqSps].Adresse = "x";
    W.S.IoKonfig = 4;
    W.AllesErstellen();
    EXPECT_TRUE(Messages->Saw("#1107011_1507")) << "the PLC-side symbol is no FC";
    EXPECT_TRUE(Exists("CPU1_DAFU.awl"));
    EXPECT_TRUE(Messages->Saw("Kanal 3 der Schnittstelle V2.0 ist nicht eingerichtet"));
}

// The inputs must be made before the outputs: the output direction appends to CPU1_FUNC.awl and
// fails without it, leaving no Pascal unit behind. The unit made for the inputs is then compiled,
// to compare its record with the interface DB.
TEST_F(InterfaceRun, TheMemoryInterfaceWritesUnitsThatFreePascalCompiles) {
    const fs::path units = Folder / "units";
    fs::create_directories(units);
    W.S.DelphiSourceDir = units.string();
    AddRow(true, "Antriebe.M1");
    try {
        W.IntfDelphiErstellen(false);
        FAIL() << "the outputs append to a function source that is not there";
    } catch (const std::exception& e) {
        EXPECT_NE(std::string(e.what()).find("CPU1_FUNC.awl"), std::string::npos) << e.what();
    }
    EXPECT_FALSE(fs::exists(units / "KorvexOutU.pas"));
    W.IntfDelphiErstellen(true);
    const std::string unit = korvex::platform::ReadWholeFile(units / "KorvexInU.pas", {1u << 20, "a unit"});
    const std::vector<std::string> lines = SplitTextLines(unit);
    ASSERT_GT(lines.size(), 10u);
    EXPECT_EQ(lines[0], "unit KorvexInU;");
    // Looks at the last 46 characters, 44 blanks and the closing " }", so the comment's right edge
    // is checked whatever stands before it. In a line shorter than that the start position would
    // wrap round and substr would throw.
    EXPECT_EQ(lines[1].substr(lines[1].size() - 46), std::string(44, ' ') + " }");
    EXPECT_EQ(lines[2].substr(lines[2].size() - 53), std::string(52, ' ') + "}");
    EXPECT_NE(unit.find("  TIp = packed record"), std::string::npos) << unit;
    EXPECT_NE(unit.find(" end; { TIp }"), std::string::npos);
    TS7DB* db = DbList().GiveDBlock(151);
    ASSERT_NE(db, nullptr);
    EXPECT_TRUE(db->BauKopf.author.empty()) << "the memory interface's DB has no author";

    // A program of the external side: its record is as large as the interface DB.
    korvex::test::TempFolder::WriteTo(units / "sizes.pas",
                                      "program sizes;\nuses KorvexInU;\nbegin\n  writeln(SizeOf(TIp));\nend.\n");
    // The steps are chained, so the program runs only after a compile without errors. Changing
    // into the folder first lets the compiler find KorvexInU and puts both output files where the
    // test reads them. Free Pascal's fpc has to be on the path.
    const std::string cmd = "cd '" + units.string() + "' && fpc -Mdelphi -v0 sizes.pas > fpc.log 2>&1 && ./sizes > size.txt";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << korvex::platform::ReadWholeFile(units / "fpc.log", {1u << 20, "a log"});
    const std::string size = korvex::platform::ReadWholeFile(units / "size.txt", {100, "a number"});
    // The record is packed, so it has no fill bytes of the compiler's and its size can be compared
    // directly with that of the DB. stoi stops at the line end that writeln adds.
    EXPECT_EQ(std::stoi(size), db->ByteSize()) << unit;
}

// The plain case with one row in each direction: nothing is shown or asked, and each block can be
// found under its number. 501 is used twice, once for a DB and once for an FC, which are numbered
// separately.
TEST_F(InterfaceRun, ErstellenMakesTheCompiledBlocksAndTheFiles) {
    AddRow(true, "Antriebe.M1");
    AddRow(false, "Antriebe.M2", "", "DB_PLC.M2");
    W.S.Options.DataUndFuncEinAwl = false;
    W.AllesErstellen();
    EXPECT_TRUE(W.Shown.empty()) << (W.Shown.empty() ? "" : W.Shown.front());
    EXPECT_NE(UdtList().GetUserDefinedType("UDT_PAE"), nullptr);
    EXPECT_NE(UdtList().GetUserDefinedType("UDT_PAA"), nullptr);
    for (uint16_t nr : {151, 152, 501}) EXPECT_NE(DbList().GiveDBlock(nr), nullptr) << nr;
    for (uint16_t nr : {1501, 1502, 501}) EXPECT_NE(CodeBausteinList().GetCodeBaustein(FC_Opt, nr), nullptr) << nr;
    EXPECT_TRUE(Exists("CPU1_DATA.awl"));
    EXPECT_TRUE(Exists("CPU1_FUNC.awl"));
    EXPECT_TRUE(Exists("CPU1_SYMB.asc"));
    EXPECT_FALSE(Exists("CPU1_DAFU.awl"));
    // A run without problems is silent, so each message counts as a failure and is printed with
    // its text.
    for (auto t : Messages->Texts) ADD_FAILURE() << t;
}

}  // namespace
}  // namespace wizard_test
