// The operand-table elements: the multi-address table and its rows, the master switch's
// positions, the oscilloscope's ring and CSV file, the text display's messages.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "OldLayouts.h"
#include "OperatorFixture.h"
#include "core/ZStreamErrors.h"
#include "core/platform/AtomicFile.h"
#include "elements/signal/ElMultiAdr.h"
#include "elements/signal/ElRegler2.h"
#include "elements/signal/MultiAdrDataSet.h"

using namespace operator_test;
using sensor_test::RegisterWriter;
using korvex::test::ImageDWord;
using korvex::test::SetImageDWord;
using korvex::test::SetImageWord;

namespace {

class TableElementTest : public OperatorTest {
protected:
    void TearDown() override {
        // The hooks are static and would carry over into the next test. The window hook of the
        // acknowledge test also refers to a local variable there, so it must not outlive that
        // test.
        TElOsc::TargetFolder = {};
        TElOsc::TimeOfDayMs = {};
        TElText::MeldWindow = {};
        OperatorTest::TearDown();
    }
    // The table of the element as the form posts typed rows (address, Min, Max).
    static void Type(TElMultiAdr& e, const std::vector<std::vector<std::string>>& lines, int32_t maxRows = 0) {
        // Missing cells are filled with empty text, so a line may hold just an address, but it
        // needs at least that one. With maxRows at 0 the table is not cut at 16 rows, which the
        // test with 20 signals depends on.
        std::vector<TElMultiAdr::TTypedRow> rows;
        for (const auto& l : lines) rows.push_back({l[0], l.size() > 1 ? l[1] : "", l.size() > 2 ? l[2] : ""});
        e.TakeTypedRows(rows, maxRows);
    }
    static void Scan(TEl& e, TTicNum phase) {
        // Time moves on by one scan before the phase runs, so the first call already sees one scan
        // time elapsed.
        SimGlobals().FVirtualTime += SimGlobals().ScanTime();
        e.RunTic(phase);
    }
};

// ---- multi-address table --------------------------------------------------------------------

TEST_F(TableElementTest, ANewTableElementHasOneBitInputDefault) {
    auto* m = Make<TElMultiAdr>("M");
    // A fresh element has a single signal, and it is a table row: index 0 of the table is the same
    // signal as "Default".
    ASSERT_EQ(m->FIntfInfos.Count(), 1);
    const TIntfInfo* s = m->TableSignal(0);
    EXPECT_EQ(s->GetIntfName(), "Default");
    EXPECT_EQ(s->AmorphType(), atBit);
    EXPECT_EQ(s->DefaultMemBereich(), mbEing);
    EXPECT_TRUE(s->Used());
}

TEST_F(TableElementTest, TakingAnUnchangedTableKeepsTheSignalsAndAChangedOneRebuildsThem) {
    auto* m = Make<TElMultiAdr>("M");
    Type(*m, {{"E 0.1"}, {"MW 2"}});
    ASSERT_EQ(m->TableCount(), 2);
    EXPECT_EQ(m->TableSignal(0)->AmorphType(), atBit);
    EXPECT_EQ(m->TableSignal(1)->AmorphType(), atUWord);
    EXPECT_EQ(m->TableSignal(1)->GetIntfName(), "MultiIntf");
    // Inversion is not among the typed cells, which makes it a marker: it survives while the
    // signal object is kept and is lost once the signals are rebuilt.
    m->TableSignal(0)->SetV32Invertiert(true);
    TMultiAdrDataSet ds;
    // Reads the addresses back in the data set's own spelling, so typing them again is truly no
    // change.
    m->FillDataSet(ds);
    Type(*m, {{ds.GetCells(0, 0)}, {ds.GetCells(0, 1)}});
    EXPECT_TRUE(m->TableSignal(0)->V32Invertiert()) << "unchanged rows keep the signals' own settings";
    Type(*m, {{"E 0.2"}});
    ASSERT_EQ(m->TableCount(), 1);
    EXPECT_FALSE(m->TableSignal(0)->V32Invertiert());
    // An empty list is a change too and removes the last signal.
    Type(*m, {});
    EXPECT_EQ(m->TableCount(), 0);
}

// Post checks the address before it takes the row. On refusal the row stays open with its other
// cells, so correcting field 0 and posting again is enough.
TEST_F(TableElementTest, DataSetRefusesAWordThatIsNoOperandAndKeepsTheRowInEdit) {
    TMultiAdrDataSet ds;
    int32_t told = 0;
    ds.OnDataPosted = [&](const std::vector<TExtOper>&) { ++told; };
    ds.InsertBefore();
    ds.SetField(0, "Hallo");
    try {
        ds.Post();
        FAIL() << "posted";
    } catch (const EMultiAdrDataSet& e) {
        EXPECT_STREQ(e.what(), "Die Adresse ist ungültig");
    }
    EXPECT_TRUE(ds.Editing());
    EXPECT_EQ(ds.DataCount(), 0);
    ds.SetField(0, "A 1.0");
    // Field 3 is the minimum. Text that is no number is taken as 0 without an error, whereas an
    // empty maximum falls back to 65535.
    ds.SetField(3, "x");  // no number: 0
    ds.Post();
    EXPECT_EQ(told, 1);
    EXPECT_EQ(ds.GetData(0).Ax.Min, 0);
    EXPECT_EQ(ds.GetData(0).Ax.Max, 65535) << "an empty Max reads 65535";
    EXPECT_EQ(ds.GetData(0).Ax.Adr.Opt, A__Opt);
    // Deleting reports through the same callback as posting, so told goes from 1 to 2.
    ds.Delete();
    EXPECT_EQ(told, 2);
    EXPECT_TRUE(ds.FDataChanged);
    // The table is empty by now: Delete does nothing, whereas asking for the current row throws.
    ds.Delete();  // on an empty table nothing happens
    EXPECT_THROW(ds.Current(), EMultiAdrDataSet);
}

TEST_F(TableElementTest, AFullTableDropsTheSeventeenthRowAndTheCopyBufferIsBounded) {
    TMultiAdrDataSet ds;
    ds.FMaxDataCount = 16;
    // The addresses run from E 0.0 to E 1.7 for the first 16 rows; i = 16 gives E 2.0, the row
    // that is dropped. Its Post does not throw, so the count is what tells.
    for (int32_t i = 0; i < 17; ++i) {
        // Moves to the end before inserting, so the rows keep the order of their addresses and row
        // 15 can be compared below.
        ds.MoveTo(ds.DataCount());
        ds.InsertAfter();
        ds.SetField(0, "E " + std::to_string(i / 8) + "." + std::to_string(i % 8));
        ds.Post();
    }
    EXPECT_EQ(ds.DataCount(), 16);
    EXPECT_EQ(ds.GetCells(0, 15), ds.GetData(15).S.FAbs);
    // A row buffer of cells longer than their fields is cut to them, never beyond 4096 bytes.
    const auto packed = TMultiAdrDataSet::PackRow({std::string(500, 'x'), "", "", "1", "2"});
    EXPECT_LE(packed.size(), TMultiAdrDataSet::ClipBoardSize);
    // The address cell of 500 characters comes back with 48, so cutting happens while packing and
    // not as an error.
    EXPECT_EQ(TMultiAdrDataSet::UnpackRow(packed)[0].size(), 48u);
    // The first byte announces a cell of 200 bytes, but a single byte follows.
    const auto broken = TMultiAdrDataSet::UnpackRow({200, 'a'});
    EXPECT_TRUE(broken[0].empty()) << "a cell running past the buffer is not read";
    TMultiAdrDataSet other;
    // Row 3 travels through the clipboard into a second data set, where it arrives as an ordinary
    // first row.
    ds.MoveTo(3);
    ds.CopyLineToClipboard();
    other.PasteLineFromClipboard();
    ASSERT_EQ(other.DataCount(), 1);
    EXPECT_EQ(other.GetCells(0, 0), ds.GetCells(0, 3));
}

// The open form's table keeps the grid's rows in step with the data set: an inserted row is
// posted at its place, rows below it map one further down, a deleted grid row deletes its
// data set row, an appended row is added at the end, a refusal leaves the data set whole.
TEST_F(TableElementTest, TheFormsTableKeepsTheGridRowsInStepWithTheDataSet) {
    TMultiAdrTable t;
    // Stands for the user leaving a grid row; RowLeft answers whether that posted something.
    auto typed = [&t](int32_t row, const char* adr) { return t.RowLeft(row, adr, "", ""); };
    auto addresses = [&t] {
        std::vector<std::string> out;
        for (int32_t r = 0; r < t.Ds.DataCount(); ++r) out.push_back(t.Ds.GetData(r).S.FAbs);
        return out;
    };
    int32_t told = 0;
    t.Ds.OnDataPosted = [&told](const std::vector<TExtOper>&) { ++told; };
    ASSERT_TRUE(typed(0, "E 0.0"));  // the empty table's first row is new
    ASSERT_TRUE(typed(1, "E 0.2"));  // appended below the last
    // Inserted returns the grid row of a new row that was still open and must be dropped, or -1 if
    // there was none.
    EXPECT_EQ(t.Inserted(1), -1);    // a new row between them
    EXPECT_TRUE(t.IsNew(1));
    // Grid row 1 is new and has no counterpart yet, so grid row 2 is row 1 of the data set.
    EXPECT_EQ(t.DsRow(2), 1) << "the row below the new one is the data set's second";
    // Leaving the new row empty posts nothing and keeps it new, so the address typed next still
    // goes between the two others.
    EXPECT_FALSE(typed(1, "")) << "an untouched new row is no post";
    ASSERT_TRUE(typed(1, "E 0.1"));
    ASSERT_EQ(addresses().size(), 3u);
    // A search for a part of the text is enough, as the data set may spell the address in its own
    // way.
    EXPECT_NE(addresses()[1].find("0.1"), std::string::npos);
    EXPECT_EQ(told, 3);
    t.Shown();

    // A second insert while a new row is open gives the older one back to be dropped.
    EXPECT_EQ(t.Inserted(0), -1);
    // Row 0 is still open as a new row when row 2 is inserted, so 0 is handed back for removal.
    EXPECT_EQ(t.Inserted(2), 0);
    // The grid's part is played by hand: once its row 0 is gone, the new row moves from 2 to 1.
    t.NewRow = 1;  // the grid dropped row 0: the new row moved up
    // Row 1 exists in the grid alone, so deleting it touches no data and told stays at 3.
    t.Deleted(1, true);
    EXPECT_EQ(t.NewRow, -1);
    // This row is backed by data: E 0.0 goes, E 0.1 moves to the front, and the deletion is the
    // fourth report.
    t.Deleted(0, true);  // grid row 0 is the data set's first
    EXPECT_EQ(addresses().size(), 2u);
    EXPECT_NE(addresses()[0].find("0.1"), std::string::npos);
    EXPECT_EQ(told, 4);

    // Cleared first, so that the check below shows the refused row did not set it again.
    t.Ds.FDataChanged = false;
    // Unlike a bare data set, which stays in edit after a refusal, the table gives the edit up and
    // keeps E 0.1.
    EXPECT_THROW(typed(0, "Hallo"), EMultiAdrDataSet);
    EXPECT_EQ(addresses().size(), 2u) << "the refused row leaves the data set as it was";
    EXPECT_NE(addresses()[0].find("0.1"), std::string::npos);
    EXPECT_FALSE(t.Ds.FDataChanged);
    EXPECT_FALSE(t.Ds.Editing());
    EXPECT_EQ(told, 4);
}

TEST_F(TableElementTest, OldTableLayoutMakesOneSignalPerStoredOperand) {
    auto* m = Make<TElMultiAdr>("M");
    Type(*m, {{"E 0.1"}, {"MW 2"}, {"A 3.0"}});
    // Version 83 has the older layout written and read. Three stored operands must yield three
    // signals although a new element begins with one, and the order must hold: MW 2 stays second.
    ReloadPlant(83);
    auto* back = Find<TElMultiAdr>("M");
    ASSERT_NE(back, nullptr);
    ASSERT_EQ(back->TableCount(), 3) << "the stored count appends the missing signals";
    EXPECT_EQ(back->TableSignal(1)->Adrs().Opt, MW_Opt);
}

// ---- master switch ----------------------------------------------------------------------------

class MeisterTest : public TableElementTest {
protected:
    // Three bits E 0.0 .. 0.2 with positions 1, 2, 3 = patterns 100, 010, 001.
    TElMeister* Switch() {
        // The switch under test: its pattern table has a row per signal and a column per position.
        auto* m = Make<TElMeister>("MS");
        Type(*m, {{"E 0.0"}, {"E 0.1"}, {"E 0.2"}});
        // Signals count from 0 but positions from 1, hence r + 1; column 0 belongs to no position.
        for (int32_t r = 0; r < 3; ++r) m->FSchaltData[static_cast<size_t>(r)][static_cast<size_t>(r + 1)] = true;
        return m;
    }
    // The three input bits as text with E 0.0 on the left, to be compared with the patterns at a
    // glance.
    static std::string Bits() {
        std::string b;
        for (uint32_t i = 0; i < 3; ++i) b += ImageBit(EAdr, 0, i) ? '1' : '0';
        return b;
    }
};

TEST_F(MeisterTest, PositionsWriteTheirPatternAndSignalsSelectTheirPosition) {
    auto* m = Switch();
    // Setting the field alone writes nothing; Stellung_1ToIntfs puts the pattern of position 2 on
    // the signals.
    m->FStellung_1 = 2;
    m->Stellung_1ToIntfs();
    EXPECT_EQ(Bits(), "010");
    SetImageBit(EAdr, 0, 1, false);
    SetImageBit(EAdr, 0, 2, true);
    // Tic6 first looks for a position that matches the signals. Pattern 001 belongs to position 3,
    // so the switch follows the inputs.
    m->Tic6();
    EXPECT_EQ(m->FStellung_1, 3) << "001 from outside selects position 3";
    SetImageBit(EAdr, 0, 0, true);
    SetImageBit(EAdr, 0, 1, true);
    SetImageBit(EAdr, 0, 2, false);
    // Here no position matches, so the direction turns round: position 3 stays and its pattern
    // overwrites 110.
    m->Tic6();
    EXPECT_EQ(Bits(), "001") << "110 is no position: the current pattern is written again";
}

TEST_F(MeisterTest, PokesOutsideThePositionsAreIgnoredAndThePokeWinsOverTheMouse) {
    auto* m = Switch();
    m->FStellung_1 = 1;
    m->Stellung_1ToIntfs();
    m->Tic6();
    // One value below and one above the positions; neither may move the switch or leave something
    // pending for a later tick.
    for (int32_t v : {0, 6}) {
        m->PokeStellung(v);
        m->Tic6();
        EXPECT_EQ(m->FStellung_1, 1) << v;
    }
    // Gives position 4 the pattern 110, which no other position has, so the bits alone show that
    // it was reached.
    m->FSchaltData[0][4] = true;
    m->FSchaltData[1][4] = true;
    // The track is mirrored, 1 + 5 - 2 = 4. The result waits in FStellung_1_von_Image until a tick
    // takes it over.
    m->MeisterChange(2, 1, 5);  // vertical: track 2 from the top is position 4
    EXPECT_EQ(m->FStellung_1_von_Image.load(), 4);
    // The mouse now asks for position 1 and the poke for 4, both before the same tick. Position 4
    // and its pattern must come out.
    m->MeisterChange(5, 1, 5);
    m->PokeStellung(4);
    m->Tic6();
    EXPECT_EQ(m->FStellung_1, 4);
    EXPECT_EQ(Bits(), "110");
    // The same poke as an operand link would make it; the value counts from the next Tic6 on.
    TPokeProc poke = m->EdiElemNumSetMethod(pnStellung, 0);
    uint32_t v = 2;
    poke(v);
    m->Tic6();
    EXPECT_EQ(m->PeekStellung(), 2);
}

// A record of a file before version 83 (the table as 1024 bytes), without table signals.
class TOldMeisterWriter : public TElMeister {
public:
    // Writes the old record by hand: TElStatik's part, then the fields in the order the old layout
    // has them. TElMeister's own Store is passed over, as it would write another layout.
    void Store(TZStream& s) override {
        TElStatik::Store(s);
        s.WriteInteger(0);
        for (int i = 0; i < 8; ++i) s.WriteDWord(0);
        s.WriteInteger(FAnzahlStellungen);
        s.WriteInteger(FStellung_1);
        s.WriteByte(FOrientation);
        // 16 rows of 16 positions at 4 bytes make the 1024 bytes; column 0 is left out. A set
        // entry is a nonzero double word other than 1, so the loader has to test for nonzero.
        for (const auto& row : FSchaltData)
            for (int32_t p = 1; p <= 16; ++p) s.WriteDWord(row[static_cast<size_t>(p)] ? 0x12345678u : 0u);
        s.WriteDWord(0);
        s.WriteDWord(0);
    }
};

TEST_F(MeisterTest, AnOld1024ByteTableStoresAsTheSameTable) {
    RegisterWriter<TOldMeisterWriter>("TOldMeisterWriter");
    auto* old = Make<TOldMeisterWriter>("MS");
    // The first and the last entry plus one off the diagonal: a shifted index or swapped rows and
    // columns would move at least one of them.
    old->FSchaltData[0][1] = old->FSchaltData[1][5] = old->FSchaltData[15][16] = true;
    // Copied before the reload, as the comparison must not depend on the old element.
    const TSchaltData table = old->FSchaltData;
    ReloadPlant(81);
    auto* back = Find<TElMeister>("MS");
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->FSchaltData, table);
    FreshPlant();
    auto* neu = Make<TElMeister>("MS2");
    neu->FSchaltData = table;
    // The second layout takes one byte per entry, 16 x 16 = 256, and must restore an equal table.
    ReloadPlant(83);
    back = Find<TElMeister>("MS2");
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->FSchaltData, table) << "the 256-byte layout holds the same table";
}

TEST_F(MeisterTest, StoredPositionsOutsideTheTableAreClampedAndExtraSignalsNeverIndexed) {
    auto* m = Make<TElMeister>("MS");
    std::vector<std::vector<std::string>> lines;
    for (int32_t i = 0; i < 20; ++i) lines.push_back({"E " + std::to_string(i / 8) + "." + std::to_string(i % 8)});
    Type(*m, lines);  // the form's table would stop at 16; a file need not
    // Written past the setters so that the file holds values out of range; loading brings 99 down
    // to 16 and -7 up to 1. The 20 signals are kept.
    m->FAnzahlStellungen = 99;
    m->FStellung_1 = -7;
    ReloadPlant(83);
    auto* back = Find<TElMeister>("MS");
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->FAnzahlStellungen, 16);
    EXPECT_EQ(back->FStellung_1, 1);
    EXPECT_EQ(back->TableCount(), 20);
    // Looks for a matching position with more signals than the pattern table has rows, so the
    // search must end at row 16.
    back->Tic6();  // 20 signals, 16 rows: nothing beyond row 16 is read
}

TEST_F(MeisterTest, TheOrientationTurnsTheLongSideInTheFirstWindowsPlane) {
    // Orientation 0 lays the long side along the view's horizontal axis, 1 along the vertical one.
    // In brXZ the vertical axis is Z, so {130000, 30000, 30000} turns into {30000, 30000, 130000}.
    // The last row already lies right and must not be turned away.
    struct {
        TBlickRichtung view;
        uint8_t orientation;
        TVect before, after;
    } cases[] = {{brXY, 0, {30000, 130000, 30000}, {130000, 30000, 30000}},
                 {brXY, 1, {130000, 30000, 30000}, {30000, 130000, 30000}},
                 {brXZ, 1, {130000, 30000, 30000}, {30000, 30000, 130000}},
                 {brYZ, 0, {30000, 30000, 130000}, {30000, 130000, 30000}},
                 {brXY, 1, {30000, 130000, 30000}, {30000, 130000, 30000}}};  // the right way already
    for (const auto& c : cases) {
        TElRegler2::FirstViewDirection = [v = c.view]() -> std::optional<TBlickRichtung> { return v; };
        auto* m = Make<TElMeister>("MS");
        // Starts from the opposite orientation, so the call under test is a real change.
        m->FOrientation = c.orientation == 0 ? 1 : 0;
        m->FSize = c.before;
        m->SetOrientation(c.orientation);
        EXPECT_EQ(m->GetSize(), c.after) << int(c.view) << " " << int(c.orientation);
        FreshPlant();
    }
    TElRegler2::FirstViewDirection = {};
}

// ---- oscilloscope -----------------------------------------------------------------------------

TEST_F(TableElementTest, OscilloscopeSamplesOncePerGrabInterval) {
    // Sampling measures from the previous sample, not on a fixed grid. With scans of 100 ms and an
    // interval of 250 ms the samples fall at 300, 600 and 900; at 500 just 200 ms have passed.
    auto* o = Make<TElOsc>("Osc");
    Bind(o->TableSignal(0), "E 0.0");
    o->FGrabRate_SI = 0.25;
    std::vector<int32_t> grabbed;
    for (int32_t scan = 0; scan < 10; ++scan) {
        // A moved ring position is the sign that this scan took a sample; the time stored there is
        // then collected.
        const int32_t before = o->CurCachePos;
        SetImageBit(EAdr, 0, 0, scan % 2 == 0);
        Scan(*o, Tn7);
        if (o->CurCachePos != before) grabbed.push_back(o->FVTs[static_cast<size_t>(o->CurCachePos)]);
    }
    EXPECT_EQ(grabbed, (std::vector<int32_t>{300, 600, 900}));
}

TEST_F(TableElementTest, ChannelRangesChooseTheWordFormat) {
    // The limits are put in order and kept apart: 500..20 becomes 20..500, and 100..100 becomes
    // 100..101. A negative minimum forces the signed word, so 40000 is cut to 32767. From 0 on, a
    // maximum of 32767 or 40000 gives the unsigned word.
    struct {
        const char* min;
        const char* max;
        int32_t minAfter, maxAfter;
        TAmorphType type;
    } cases[] = {{"100", "100", 100, 101, atSWord},
                 {"-5", "40000", -5, 32767, atSWord},
                 {"0", "40000", 0, 40000, atUWord},
                 {"0", "32767", 0, 32767, atUWord},
                 {"500", "20", 20, 500, atSWord}};
    for (const auto& c : cases) {
        auto* o = Make<TElOsc>("Osc");
        Type(*o, {{"MW 4", c.min, c.max}, {"M 0.0", c.min, c.max}});
        ASSERT_EQ(o->FChannelDatas.size(), 2u);
        EXPECT_EQ(o->FChannelDatas[0].MinVal, c.minAfter) << c.min << ".." << c.max;
        EXPECT_EQ(o->FChannelDatas[0].MaxVal, c.maxAfter) << c.min << ".." << c.max;
        EXPECT_EQ(o->TableSignal(0)->AmorphType(), c.type) << c.min << ".." << c.max;
        EXPECT_EQ(o->TableSignal(1)->AmorphType(), atBit) << "a bit stays a bit";
        // The typed limits do not apply to a bit; its top is 1 in each case.
        EXPECT_EQ(o->FChannelDatas[1].MaxVal, 1);
        FreshPlant();
    }
}

// Splits at CR LF. Text after the last line end is left out, so a final line without its CR LF
// would be missing from the count.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> out;
    size_t at = 0;
    while (at < text.size()) {
        const size_t end = text.find("\r\n", at);
        if (end == std::string::npos) break;
        out.push_back(text.substr(at, end - at));
        at = end + 2;
    }
    return out;
}

TEST_F(TableElementTest, StoreDataWritesTheRingOldestFirstIntoTheProjectFolder) {
    const auto folder = korvex::platform::MakeScratchFolder("osccsv");
    TElOsc::TargetFolder = [folder] { return folder.string(); };
    // 12 x 3600 x 1000 ms.
    TElOsc::TimeOfDayMs = [] { return int64_t{43200000}; };  // noon
    auto* o = Make<TElOsc>("Anlage1");
    // The limits -10..10 make MW 4 a signed word; otherwise the negative samples would show as
    // large positive numbers.
    Type(*o, {{"E 0.0"}, {"MW 4", "-10", "10"}});
    o->FTausendTrenn = ',';
    for (int32_t i = 0; i < 10; ++i) {
        SetImageBit(EAdr, 0, 0, i % 2 == 1);
        SetImageWord(MAdr, 4, static_cast<uint16_t>(-i));
        Scan(*o, Tn7);
    }
    const auto path = o->StoreData(false);
    EXPECT_EQ(path, folder / "Anlage1.CSV");
    const std::string text = korvex::platform::ReadWholeFile(path, {1 << 20, "a CSV file"});
    const auto lines = Lines(text);
    ASSERT_EQ(lines.size(), 301u) << "CR LF lines: a title and 300 samples";
    // A column is headed by the operand's symbol, or by its absolute address if it has none.
    auto text0 = [&](int32_t i) {
        const TSyms& y = o->TableSignal(i)->Syms();
        return y.FSym.empty() ? y.FAbs : y.FSym;
    };
    EXPECT_EQ(lines[0], "Time;" + text0(0) + ";" + text0(1) + ";");
    // Cuts the time column off, as it depends on the scan times.
    EXPECT_EQ(lines[1].substr(lines[1].find(';')), ";0;0;") << "290 never sampled positions";
    EXPECT_EQ(lines[300].substr(lines[300].find(';')), ";1;-9;");
    EXPECT_EQ(lines[291].substr(0, 2), "0,") << "the chosen separator, whatever the locale";
    // The other readers of such files take it as it is.
    std::ofstream(folder / "check.py") << "import csv\nrows=list(csv.reader(open('" + path.string() +
                                              "',newline='',encoding='cp1252'),delimiter=';'))\n"
                                              "assert len(rows)==301 and rows[300][2]=='-9', rows[300]\n";
    // Needs python3 on the path. A failed assert in the script ends it with a nonzero exit code,
    // which fails the test here.
    EXPECT_EQ(std::system(("python3 " + (folder / "check.py").string()).c_str()), 0);
    std::filesystem::remove_all(folder);
}

TEST_F(TableElementTest, StoreDataOnARisingEdgeOnlyAndNeverOutsideTheFolder) {
    const auto root = korvex::platform::MakeScratchFolder("oscedge");
    const auto folder = root / "project";
    std::filesystem::create_directory(folder);
    // The target is a subfolder of the scratch folder, so a file that escapes upwards would land
    // in root and be noticed.
    TElOsc::TargetFolder = [folder] { return folder.string(); };
    // Taken literally, this name would lead to root / "x.CSV".
    auto* o = Make<TElOsc>("../x");
    TPokeProc poke = o->EdiElemNumSetMethod(pnStoreData, 0);
    uint32_t on = 1, off = 0;
    poke(on);
    const auto written = folder / o->CsvFileName(false);
    ASSERT_TRUE(std::filesystem::exists(written));
    EXPECT_FALSE(std::filesystem::exists(root / "x.CSV"));
    EXPECT_EQ(written.parent_path(), folder);
    // Removed so that a second write would show as a file that is there again.
    std::filesystem::remove(written);
    poke(on);
    EXPECT_FALSE(std::filesystem::exists(written)) << "TRUE twice writes once";
    // Just a change from 0 to 1 writes, so the input must go back to 0 before the next 1 counts.
    poke(off);
    poke(on);
    EXPECT_TRUE(std::filesystem::exists(written));
    // Separators, a drive colon and the parent folder must not reach the file name, whatever the
    // element is called.
    for (const char* name : {"a/b", "c:\\d", "..", "e:f"}) {
        o->SetElName(name);
        const std::string file = o->CsvFileName(false);
        EXPECT_EQ(file.find_first_of("/\\:"), std::string::npos) << name;
        EXPECT_NE(file.substr(0, 2), "..") << name;
    }
    std::filesystem::remove_all(root);
}

TEST_F(TableElementTest, StoredSampleCountsOutsideTheRangeAreRefusedAndZeroReads300) {
    // 0 counts as not set and loads as 300, with the ring sized to match. The other three counts
    // fail the load instead of being clamped.
    for (int32_t count : {0, 50, 200000, -1}) {
        auto* o = Make<TElOsc>("Osc");
        o->FDataCount = count;
        if (count == 0) {
            ReloadPlant(83);
            auto* back = Find<TElOsc>("Osc");
            ASSERT_NE(back, nullptr);
            EXPECT_EQ(back->FDataCount, 300);
            EXPECT_EQ(back->FVTs.size(), 300u);
        } else {
            // Caught by hand because the message has to name the element concerned.
            try {
                ReloadPlant(83);
                ADD_FAILURE() << count << " taken";
            } catch (const korvex::EStreamCorrupt& e) {
                EXPECT_NE(std::string(e.what()).find("'Osc'"), std::string::npos) << e.what();
            }
        }
        // Leaves nothing of a refused load behind for the next count.
        FreshPlant();
    }
}

// ---- text display -----------------------------------------------------------------------------

TEST_F(TableElementTest, TheNewestRisenMessageIsCurrentAndTheOlderReturns) {
    auto* t = Make<TElText>("T");
    std::vector<std::vector<std::string>> lines;
    // Six message bits, M 10.0 to M 10.5; the index of a bit is also the index of its message in
    // FAktMeld.
    for (int32_t i = 0; i < 6; ++i) lines.push_back({"M 10." + std::to_string(i)});
    Type(*t, lines);
    ASSERT_EQ(t->FTexte.size(), 6u);
    EXPECT_EQ(t->IntfQuitt()->AmorphType(), atBit);
    SetImageBit(MAdr, 10, 2, true);
    t->TicDraw();
    EXPECT_EQ(t->FAktMeld, 2);
    // Bit 2 is still set when bit 5 rises, so message 5 covers it without ending it.
    SetImageBit(MAdr, 10, 5, true);
    t->TicDraw();
    EXPECT_EQ(t->FAktMeld, 5);
    SetImageBit(MAdr, 10, 5, false);
    // Two draws are run after the bit falls before the older message has to be back.
    t->TicDraw();
    t->TicDraw();
    EXPECT_EQ(t->FAktMeld, 2);
    EXPECT_EQ(t->AktMeldung(), "M 10.2 Kein Kommentar in Symboltabelle");
    // With no bit left the index is -1 and the text is empty.
    SetImageBit(MAdr, 10, 2, false);
    t->TicDraw();
    EXPECT_EQ(t->FAktMeld, -1);
    EXPECT_EQ(t->AktMeldung(), "");
}

TEST_F(TableElementTest, AcknowledgeSetsTheInputAtTheNextTickAndClosingResetsIt) {
    auto* t = Make<TElText>("T");
    Bind(t->IntfQuitt(), "E 3.0");
    std::vector<std::string> shown;
    // Takes the place of the message window: ShowMeldWin calls it, and it notes the messages and
    // acknowledges as a user would.
    TElText::MeldWindow = [&](TElText& e) {
        shown = e.SetMeldungen();
        e.RequestQuitt(true);
    };
    Type(*t, {{"M 1.0"}});
    SetImageBit(MAdr, 1, 0, true);
    t->ShowMeldWin();
    EXPECT_EQ(shown, (std::vector<std::string>{"M 1.0 Kein Kommentar in Symboltabelle"}));
    EXPECT_FALSE(ImageBit(EAdr, 3, 0)) << "only the tick writes";
    // The request is merely noted by the element; Tic1 carries it to E 3.0, for setting as well as
    // for resetting.
    t->Tic1();
    EXPECT_TRUE(ImageBit(EAdr, 3, 0));
    t->RequestQuitt(false);
    t->Tic1();
    EXPECT_FALSE(ImageBit(EAdr, 3, 0));
}

TEST_F(TableElementTest, MoreStoredMessagesThanMessageBitsAreRefused) {
    auto* t = Make<TElText>("T");
    Type(*t, {{"M 1.0"}, {"M 1.1"}});
    // Five texts against two message bits make a record that contradicts itself. It is refused as
    // corrupt, not trimmed to fit.
    t->FTexte.resize(5);
    EXPECT_THROW(ReloadPlant(83), korvex::EStreamCorrupt);
    FreshPlant();
    // The same table with matching counts loads, so it was the surplus texts that caused the
    // refusal.
    auto* ok = Make<TElText>("T2");
    Type(*ok, {{"M 1.0"}, {"M 1.1"}});
    ReloadPlant(83);
    ASSERT_NE(Find<TElText>("T2"), nullptr);
    EXPECT_EQ(Find<TElText>("T2")->FTexte.size(), 2u);
}

}  // namespace
