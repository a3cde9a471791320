// The FBD/LAD control's window side: which rows reach the window, scroll bars and offsets,
// the cursor's steps and highlight, the macro hooks, printing as characters, the dump.

#include <gtest/gtest.h>

#include <filesystem>

#include "FupTestSupport.h"
#include "core/PlainPrint.h"
#include "core/platform/AtomicFile.h"
#include "support/Messages.h"

namespace {

using namespace fuptest;
using K = TFupControl::TFupKey;

class LinePrinter : public IPlainPrinter {
public:
    void BeginJob(const std::string&) override {}
    void EndJob() override {}
    void SetPageHeader(const std::string&) override {}
    void DruckBeginn() override {}
    void DruckZeile(const std::string& text) override {
        Lines.push_back(text);
        --Left;
    }
    void DruckZeileFett(const std::string& text) override { DruckZeile(text); }
    void DruckNeueSeite() override {
        ++NewPages;
        Left = PerPage;
    }
    int32_t DruckSchriftGroesse(int32_t) override { return 10; }
    int32_t CharsPerLine() const override { return 240; }
    int32_t LinesLeft() const override { return Left; }
    int32_t LinesPerPage() const override { return PerPage; }
    std::vector<std::string> Lines;
    int32_t Left = 1000, PerPage = 1000, NewPages = 0;
};

class FupScreen : public FupTest {
protected:
    void SetUp() override {
        FupTest::SetUp();
        control->View = &view;
    }
    void Show(const std::vector<std::string>& lines, TDar dar) {
        SetLines(lines);
        int32_t err = 0;
        ASSERT_TRUE(Convert(dar, err)) << err;
        control->Redraw();
    }
    static void Put(TScren& s, int32_t row, int32_t col) { s.At(row, col) = static_cast<uint16_t>(clBlack * 256 + 'x'); }
    TestView view;
    korvex::test::RecordingMessages boxes;
};

TEST_F(FupScreen, UsedRowsAndColumnsEndAtTheFirstGap) {
    TScren s;
    EXPECT_EQ(UsedRows(s), 0);
    for (int32_t r = 0; r < 5; ++r)
        for (int32_t c = 0; c <= 80; c += 10) Put(s, r, c);
    EXPECT_EQ(UsedRows(s), 5);
    // A second tree below a blank row is not counted.
    Put(s, 7, 80);
    EXPECT_EQ(UsedRows(s), 5);
    // Columns: eleven blank columns end the scan.
    Put(s, 0, 87);
    Put(s, 1, 99);
    EXPECT_EQ(UsedCols(s, 5), 87);
    Put(s, 2, 97);
    EXPECT_EQ(UsedCols(s, 5), 99);
}

TEST_F(FupScreen, ScrollOffsetsStayInsideTheScreen) {
    control->size = {80, 30};
    control->SetScroll(-5, 400);
    EXPECT_EQ(control->ScrollX, 0);
    EXPECT_EQ(control->ScrollY, 119);
    control->SetScroll(500, -3);
    EXPECT_EQ(control->ScrollX, 160);
    EXPECT_EQ(control->ScrollY, 0);
}

TEST_F(FupScreen, OnlyChangedRowsReachTheWindowAndBarsFollowTheSize) {
    Show({"U E 0.0", "U E 0.1", "= A 0.0"}, ndFUP);
    EXPECT_FALSE(view.VShown);
    EXPECT_FALSE(view.HShown);
    EXPECT_FALSE(view.Changed.empty());
    // Nothing changed: nothing is painted again.
    view.Changed.clear();
    control->UpdateScreen();
    EXPECT_TRUE(view.Changed.empty());
    // The cursor moves from row 1 to row 2: those two rows change.
    Fup().FupCur = {0, 1};
    Fup().FupCursor = nullptr;
    control->Redraw();
    view.Changed.clear();
    control->KeyDown(K::Down);
    EXPECT_EQ(view.Changed, (std::vector<int32_t>{2, 1}));
    // A window three rows high needs the vertical bar.
    view.Client = {800, 3 * control->CellHeight};
    control->Redraw();
    EXPECT_TRUE(view.VShown);
}

TEST_F(FupScreen, CursorStepsByElement) {
    struct Step {
        TDar Dar;
        int32_t From;
        K Key;
        int32_t To;
    };
    const Step steps[] = {{ndFUP, 20, K::Right, 30}, {ndKOP, 22, K::Right, 23}, {ndKOP, 23, K::Right, 34},
                          {ndKOP, 23, K::Left, 12},  {ndFUP, 20, K::Left, 10}};
    for (const Step& s : steps) {
        Show({"U E 0.0", "U E 0.1", "= A 0.0"}, s.Dar);
        Fup().FupCur = {s.From, 1};
        control->KeyDown(s.Key);
        EXPECT_EQ(Fup().FupCur.X, s.To) << s.From;
    }
}

TEST_F(FupScreen, LadCursorHighlightsTheJointOrTheElement) {
    Show({"U E 0.0", "U E 0.1", "= A 0.0"}, ndKOP);
    auto marked = [&](int32_t row) {
        int32_t n = 0;
        for (int32_t c = 0; c < ScrenCols; ++c) n += (control->Screeen.At(row, c) >> 8) & Highlight ? 1 : 0;
        return n;
    };
    control->UnmarkAll();
    Fup().FupCur = {22, 1};
    control->MarkCursor();
    EXPECT_EQ(marked(1), 1);
    control->UnmarkAll();
    Fup().FupCur = {25, 1};
    control->MarkCursor();
    EXPECT_EQ(Fup().FupCur.X, 23);
    EXPECT_EQ(marked(1), 10);
}

TEST_F(FupScreen, MacroHooksMoveTheCursorAndReadTheStatusColour) {
    Show({"U E 0.0", "= A 0.0"}, ndFUP);
    control->GoToFupCur(3, 5);
    EXPECT_EQ(Fup().FupCur, (TPoint{30, 5}));
    // Status: the input is 1, the output 0.
    Netz().FWatchArr = FBlock->WatchArr;
    FBlock->WatchArr[0].Val = vTrue;
    FBlock->WatchArr[0].VKE = true;
    FBlock->WatchArr[1].Val = vFalse;
    FBlock->WatchBauNw = 0;
    control->GoToFupCur(0, 1);
    EXPECT_EQ(control->FupColor(), "WatchOn");
    control->GoToFupCur(3, 5);
    EXPECT_EQ(control->FupColor(), "WatchOff");
    FBlock->WatchBauNw = -1;
}

TEST_F(FupScreen, PrintsCharactersAndStartsAPageWhenTheNetworkFitsOnlyThere) {
    Netz().Darstellung = ndKOP;
    SetLines({"UN E 0.0", "= A 0.0"});
    Netz().Darstellung = ndKOP;
    LinePrinter p;
    ASSERT_TRUE(control->Print(p));
    ASSERT_EQ(p.Lines.size(), 2u);
    // The contact's cell and the one after it print as "]/[" from one cell to the left.
    EXPECT_EQ(p.Lines[1], "+----]/[--------( )---+");
    EXPECT_EQ(p.NewPages, 0);
    // Not enough room left, but room on an empty page: a new page first.
    LinePrinter q;
    q.Left = 1;
    q.PerPage = 60;
    ASSERT_TRUE(control->Print(q));
    EXPECT_EQ(q.NewPages, 1);
    // More rows than a page holds: printed where the position is.
    LinePrinter r;
    r.Left = 1;
    r.PerPage = 2;
    ASSERT_TRUE(control->Print(r));
    EXPECT_EQ(r.NewPages, 0);
    // An STL network is not the diagram's to print.
    Netz().Darstellung = ndAWL;
    EXPECT_FALSE(control->Print(p));
    EXPECT_TRUE(boxes.Saw("Kann nur FUP und KOP ausdrucken"));
}

TEST_F(FupScreen, LadLeftRailRunsFromTheFirstRungToTheLast) {
    // The timer's start and reset rungs, the counter's count, set and reset rungs, a branch.
    const std::vector<std::vector<std::string>> networks = {
        {"U E 0.0", "L S5T#1S", "SE T 2", "U E 0.1", "R T 2", "NOP 0", "NOP 0", "U T 2", "= A 0.1"},
        {"U E 0.0", "ZV Z 1", "BLD 101", "U E 0.1", "L C#5", "S Z 1", "U E 0.2", "R Z 1", "NOP 0", "NOP 0", "U Z 1",
         "= A 0.0"},
        {"U E 0.0", "O E 0.1", "O E 0.2", "= A 0.0"}};
    for (const auto& lines : networks) {
        SetLines(lines);
        int32_t err = 0;
        ASSERT_TRUE(Convert(ndKOP, err)) << err;
        const std::string screen = Screen();
        std::vector<int32_t> rungs;
        for (int32_t r = 0; r < ScrenRows; ++r)
            if ((control->Screeen.At(r, 1) & 0xFF) != ' ' && (control->Screeen.At(r, 1) >> 8 & LineArt)) rungs.push_back(r);
        ASSERT_GE(rungs.size(), 2u) << screen;
        for (int32_t r = rungs.front(); r <= rungs.back(); ++r)
            EXPECT_EQ(control->Screeen.At(r, 0) & (LineUp | LineDown), LineUp | LineDown) << "row " << r << "\n" << screen;
        // Above the first rung and below the last one the column stays blank.
        EXPECT_EQ(control->Screeen.At(rungs.front() - 1, 0) & 0xFF, ' ') << screen;
        EXPECT_EQ(control->Screeen.At(rungs.back() + 1, 0) & 0xFF, ' ') << screen;
    }
}

TEST_F(FupScreen, DumpGoesIntoTheProjectFolder) {
    Show({"U E 0.0", "= A 0.0"}, ndFUP);
    const auto folder = korvex::platform::MakeScratchFolder("fupdump");
    control->Dump(folder.string());
    const std::string text = korvex::platform::ReadWholeFile(folder / "Dump.pas", {1 << 20, "a dump"});
    EXPECT_NE(text.find("Gleich"), std::string::npos) << text;
    std::filesystem::remove_all(folder);
}

}  // namespace
