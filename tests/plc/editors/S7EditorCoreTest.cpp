// The block editor without its window: opening, paging and cutting networks, closing under
// the CPU properties' options, the status bar's operand, the status display and test runs,
// the keys of the form and of the STL text, and what the program's other parts get from it.

#include <gtest/gtest.h>

#include <algorithm>

#include "core/Meldungen.h"

#include <atomic>
#include <chrono>
#include <iterator>
#include <sstream>
#include <thread>

#include "EditorTestSupport.h"
#include "SymbolStub.h"
#include "core/ScopeGuard.h"
#include "plc/blocks/BlockNeighbours.h"
#include "core/RunModes.h"
#include "core/ErrorNumbers.h"
#include "core/TextUtils.h"
#include "plc/cpu/S7BreakU.h"
#include "plc/cpu/S7CpuU.h"
#include "plc/cpu/ZwischenList.h"

namespace {

using namespace editortest;
using korvex::cpu::HostWord;

TEST_F(EditorTest, BlockNotInTheProgramOpensWithOneEmptyNetwork) {
    ASSERT_EQ(CodeBausteinList().IndexOfCodeBaustein(FC_Opt, 7), -1);
    OpenEditor& e = Open(FC_Opt, 7);
    ASSERT_GE(CodeBausteinList().IndexOfCodeBaustein(FC_Opt, 7), 0);
    EXPECT_EQ(e.Core.Bau()->Count(), 1);
    EXPECT_EQ(e.View.Text.Lines(), std::vector<std::string>{""});
    EXPECT_EQ(e.View.Caption, "FC7 Netzwerk 1");
    EXPECT_EQ(e.Core.StatusBar().Panel(0), "1/1");
    EXPECT_EQ(e.Core.StatusBar().Panel(1), "FC7");
}

TEST_F(EditorTest, PagingDownFromTheLastNetworkAddsOneAndUpDropsIt) {
    OpenEditor& e = Open(OB_Opt, 1);
    TypeLines(e, {"U E 0.0", "= A 0.0"});
    Key(e, TMemoKey::PageDown);
    EXPECT_EQ(e.Core.Bau()->Count(), 2);
    EXPECT_EQ(e.Core.NetzNr_0(), 1);
    EXPECT_EQ(e.View.Caption, "OB1 Netzwerk 2");
    // The typed lines were taken over before the network changed.
    EXPECT_EQ(e.Core.Bau()->an(0)->an(1)->C, gl_tok);
    // Again down on the empty last network: nothing new.
    Key(e, TMemoKey::PageDown);
    EXPECT_EQ(e.Core.Bau()->Count(), 2);
    Key(e, TMemoKey::PageUp);
    EXPECT_EQ(e.Core.Bau()->Count(), 1);
    EXPECT_EQ(e.View.Text.Line(0), "      U  E 0.0");
}

TEST_F(EditorTest, CuttingTheOnlyNetworkLeavesAnEmptyOne) {
    OpenEditor& e = Open(OB_Opt, 1);
    TypeLines(e, {"U E 0.0"});
    boxes.Answer = korvex::mrCancel;
    e.Core.MiNwLoeschenClick();
    EXPECT_EQ(e.Core.Bau()->an(0)->Count(), 2) << "cancelled: kept";
    boxes.Answer = korvex::mrOk;
    e.Core.MiNwLoeschenClick();
    EXPECT_TRUE(boxes.Saw("Netzwerk wirklich löschen?"));
    ASSERT_EQ(e.Core.Bau()->Count(), 1);
    EXPECT_TRUE(e.Core.Bau()->an(0)->IsGanzLeer());
    EXPECT_EQ(e.View.Text.Lines(), std::vector<std::string>{""});
    // The cut network waits on the clipboard.
    e.Core.MiNwIEinfuegenClick();
    EXPECT_EQ(e.Core.Bau()->Count(), 2);
    EXPECT_EQ(e.View.Text.Line(0), "      U  E 0.0");
}

TEST_F(EditorTest, ClosingWithAFaultyLineAsksUnlessUnattended) {
    ProgCpuProps().AutoSave = true;
    ProgCpuProps().AutoCompile = true;
    OpenEditor& e = Open(OB_Opt, 1);
    TypeLines(e, {"U MW 2"});
    boxes.Answer = korvex::mrNo;
    EXPECT_FALSE(e.Core.FormCloseQuery());
    EXPECT_TRUE(boxes.Saw("Beim Schließen übertragen"));
    boxes.Answer = korvex::mrYes;
    EXPECT_TRUE(e.Core.FormCloseQuery());
    // A macro runs: no question, and the faulty block stays open.
    boxes.Texts.clear();
    QmMakroRunning = true;
    const bool closes = e.Core.FormCloseQuery();
    QmMakroRunning = false;
    EXPECT_FALSE(closes);
    EXPECT_FALSE(boxes.Saw("Beim Schließen übertragen"));
}

TEST_F(EditorTest, ClosingSavesAndCompilesAGoodBlock) {
    ProgCpuProps().AutoSave = true;
    ProgCpuProps().AutoCompile = true;
    OpenEditor& e = Open(OB_Opt, 1);
    TypeLines(e, {"U E 0.0", "= A 0.0"});
    EXPECT_TRUE(e.Core.FormCloseQuery());
    EXPECT_FALSE(e.Core.Bau()->GetBauModified()) << "saved without a question";
    EXPECT_TRUE(S7Mem().Exists(OB_Opt, 1));
    EXPECT_TRUE(std::filesystem::exists(FDir / "OB1.S7"));
    // In a running plant the download waits for the CPU to pause: that is success too, said
    // in the message list, not in a box to close.
    host.Running = true;
    TypeLines(e, {"= A 0.1"});
    boxes.Texts.clear();
    EXPECT_TRUE(e.Core.FormCloseQuery());
    EXPECT_TRUE(boxes.Texts.empty()) << boxes.Texts.front();
    const auto listed = korvex::MeldungenSnapshot();
    EXPECT_TRUE(std::any_of(listed.begin(), listed.end(), [](const korvex::TMeldung& m) {
        return m.Text == "OB1: " + ErrorNumberText(405);
    }));
    EXPECT_TRUE(ZwischenList().IsAngemeldet(OB_Opt, 1));
    host.Running = false;
}

TEST_F(EditorTest, EscAsFirstKeyClosesTheWindow) {
    OpenEditor& e = Open(OB_Opt, 1);
    Key(e, TMemoKey::Esc);
    EXPECT_EQ(e.View.CloseRequests, 1);
    OpenEditor& f = Open(OB_Opt, 2);
    Key(f, TMemoKey::Down);
    Key(f, TMemoKey::Esc);
    EXPECT_EQ(f.View.CloseRequests, 0);
    OpenEditor& g = Open(OB_Opt, 3);
    g.Core.FormClick();
    Key(g, TMemoKey::Esc);
    EXPECT_EQ(g.View.CloseRequests, 0);
}

TEST_F(EditorTest, StatusBarShowsTheOperandOfTheCaretsLine) {
    OpenEditor& e = Open(OB_Opt, 1);
    TypeLines(e, {"U E 1.0", "U MW 2", "SPA M1", "M1: NOP 0"});
    e.Core.Memo().SetCurLine(0);
    const std::string abs = e.Core.Bau()->an(0)->an(0)->Arga.FAbs;
    // Without a symbol the absolute text stands on both sides.
    EXPECT_EQ(e.Core.StatusBar().Panel(2), PadRight(abs, 25) + " = " + PadRight(abs, 20));
    EXPECT_EQ(e.Core.StatusBar().FindText(), "E 1.0");
    e.Core.Memo().SetCurLine(1);
    EXPECT_EQ(e.Core.StatusBar().Panel(2), ErrorNumberText(620));
    EXPECT_EQ(e.Core.StatusBar().AktErr(), 620);
    e.Core.Memo().SetCurLine(2);
    EXPECT_EQ(e.Core.StatusBar().FindText(), "") << "a label";
    e.Core.Memo().SetCurLine(99);
    EXPECT_EQ(e.Core.StatusBar().AktErr(), 0);
}

// A table that learns its symbols while the editor is open: "Start" for M 0.0, then
// "Motor" for M 0.1.
class GrowingSymbols : public SymbolTableStub {
public:
    bool GiveSyms(const TAdrs& adr, TSyms& syms, TNotifyTreaty*) override {
        for (const auto& [name, bit] : Known)
            if (adr.Opt == M__Opt && adr.ByteNr == 0 && adr.BitNr == bit) {
                syms.FSym = "\"" + name + "\"";
                return true;
            }
        return false;
    }
    bool GiveAdr(std::string_view symbol, TNotifyTreaty*, TAdrs& adr, TParaTyp& typ) override {
        for (const auto& [name, bit] : Known)
            if (symbol == name) {
                adr = TAdrs{};
                adr.Opt = M__Opt;
                adr.BitNr = static_cast<uint8_t>(bit);
                typ = TParaTyp{};
                typ.ParaTypI = BoolTyp;
                return true;
            }
        return false;
    }
    std::vector<std::pair<std::string, int>> Known;
};

// Symbols entered while the block is open show in its text at once, also where the text
// is read anew because a line is faulty (a name the table did not know yet): the reading
// takes the new symbol, and the text shows it.
TEST_F(EditorTest, SymbolsEnteredWhileOpenShowInTheTextAlsoBesideAFaultyLine) {
    GrowingSymbols table;
    korvex::ISymbolLookup* before = korvex::SymbolLookup();
    korvex::SetSymbolLookup(&table);
    const korvex::ScopeExit restore([&] { korvex::SetSymbolLookup(before); });
    OpenEditor& e = Open(OB_Opt, 1);
    TypeLines(e, {"U M 0.0", "U \"Motor\"", "= A 0.0"});
    // Shown as the editor shows it after the typing: not modified, with its faulty line.
    e.Core.GetDaten();
    e.Core.SetDaten();
    ASSERT_FALSE(e.View.Text.Modified());
    ASSERT_TRUE(e.Core.Netz()->HatFehlerhafteZeile());
    const auto shows = [&](const std::string& what) {
        for (const std::string& l : e.View.Text.Lines())
            if (l.find(what) != std::string::npos) return true;
        return false;
    };
    table.Known.push_back({"Start", 0});
    e.Core.SymbolsChanged();
    EXPECT_TRUE(shows("U  \"Start\"")) << e.View.Text.Lines().front();
    EXPECT_TRUE(shows("U  \"Motor\"")) << "the unknown name stays as typed";
    EXPECT_TRUE(e.Core.Netz()->HatFehlerhafteZeile());
    table.Known.push_back({"Motor", 1});
    e.Core.SymbolsChanged();
    EXPECT_TRUE(shows("U  \"Start\""));
    EXPECT_TRUE(shows("U  \"Motor\""));
    EXPECT_FALSE(e.Core.Netz()->HatFehlerhafteZeile());
}

TEST_F(EditorTest, FindTextIsEmptyForALocal) {
    Block(FB_Opt, 5, {{"Ein", InDekla, "BOOL"}});
    OpenEditor& e = Open(FB_Opt, 5);
    TypeLines(e, {"U #Ein"});
    e.Core.Memo().SetCurLine(0);
    EXPECT_EQ(e.Core.StatusBar().AktErr(), 0);
    EXPECT_EQ(e.Core.StatusBar().FindText(), "");
}

TEST_F(EditorTest, ProgressBarRunsToItsMaximumAndStartsAgain) {
    TS7StatusBar bar;
    std::vector<int32_t> seen;
    for (int i = 0; i < 8; ++i) {
        bar.IncProgress();
        seen.push_back(bar.Progress());
    }
    EXPECT_EQ(seen, (std::vector<int32_t>{10, 20, 30, 40, 50, 60, 0, 10}));
}

// ---- status display -------------------------------------------------------------------

TEST_F(EditorTest, StatusDisplayOnAFaultyBlockStaysOffWithoutAMessage) {
    OpenEditor& e = Open(OB_Opt, 1);
    TypeLines(e, {"U MW 2"});
    boxes.Texts.clear();
    e.Core.MIWatchClick();
    EXPECT_FALSE(e.Core.Watching());
    EXPECT_FALSE(e.View.WatchButtons);
    EXPECT_FALSE(e.View.Text.ReadOnly());
    EXPECT_TRUE(boxes.Texts.empty()) << boxes.Texts.front();
}

TEST_F(EditorTest, StatusDisplayInARunningPlantNamesThePhaseOfTheDeferredDownload) {
    OpenEditor& e = Open(OB_Opt, 1);
    TypeLines(e, {"U E 0.0", "= A 0.0"});
    host.Running = true;
    EditorEnvironment().SimAction = [] { return 2; };
    boxes.Texts.clear();
    e.Core.MIWatchClick();
    // Said in the status line, in no box: a box for every request in a running plant.
    EXPECT_TRUE(boxes.Texts.empty()) << boxes.Texts.front();
    EXPECT_EQ(e.Core.StatusBar().Panel(2), "SimAction OB1 : " + ErrorNumberText(405));
    EXPECT_FALSE(e.Core.Watching());
    // The download carries the watched network: once it ran, the window shows the status.
    ASSERT_TRUE(ZwischenList().IsAngemeldet(OB_Opt, 1));
    host.Running = false;
    korvex::blocks::DownLoadBausteine();
    EXPECT_TRUE(e.Core.Watching());
    e.Core.S7EditorRefreshWatch();
    EXPECT_TRUE(e.View.Text.ReadOnly());
    EXPECT_TRUE(e.View.WatchButtons);
}

TEST_F(EditorTest, StatusDisplayOffInStopDoesNotCompile) {
    OpenEditor& e = Open(OB_Opt, 1);
    TypeLines(e, {"U E 0.0", "= A 0.0"});
    e.Core.MIWatchClick();
    ASSERT_TRUE(e.Core.Watching());
    host.Running = true;
    SetCpuStop(true);
    e.Core.MIWatchClick();
    EXPECT_FALSE(e.Core.Watching());
    EXPECT_FALSE(ZwischenList().IsAngemeldet(OB_Opt, 1)) << "nothing was compiled";
    SetCpuStop(false);
    // Not in STOP, the running CPU takes the block at its next pause and the display stays.
    e.Core.MIWatchClick();
    host.Running = false;
    e.Core.MIWatchClick();
    ASSERT_TRUE(e.Core.Watching());
    host.Running = true;
    e.Core.MIWatchClick();
    EXPECT_TRUE(e.Core.Watching());
    EXPECT_TRUE(ZwischenList().IsAngemeldet(OB_Opt, 1));
    host.Running = false;
}

TEST_F(EditorTest, StatusValuesStandBesideTheStatementsInTheChosenFormat) {
    OpenEditor& ob1 = Open(OB_Opt, 1);
    TypeLines(ob1, {"L 10", "T MW 4"});
    OpenEditor& ob2 = Open(OB_Opt, 2);
    TypeLines(ob2, {"L 26", "T MW 6"});
    ob1.Core.MIWatchClick();
    ob2.Core.MIWatchClick();
    ASSERT_TRUE(ob1.Core.Watching() && ob2.Core.Watching());
    auto run = [&] {
        RunBlock(OB_Opt, 1);
        RunBlock(OB_Opt, 2);
        List.RefreshPBWatch();
    };
    TS7EditorCore::SetAccuDar(1);  // "Integer"
    run();
    const std::string intText = ob1.View.Text.Line(0);
    EXPECT_EQ(intText.substr(0, 40), PadRight("      L   10", 40));
    EXPECT_NE(intText.find(" 10 "), std::string::npos) << intText;
    // "Hex" in one editor is the format of all.
    ob1.Core.SetAccuDar(4);
    run();
    EXPECT_NE(ob1.View.Text.Line(0).find("A"), std::string::npos) << ob1.View.Text.Line(0);
    EXPECT_NE(ob2.View.Text.Line(0).find("1A"), std::string::npos) << ob2.View.Text.Line(0);
    // In status display the first typed letter does nothing, the second ends it.
    Key(ob1, TMemoKey::Typing);
    EXPECT_TRUE(ob1.Core.Watching());
    Key(ob1, TMemoKey::Typing);
    EXPECT_FALSE(ob1.Core.Watching());
    EXPECT_EQ(ob1.View.Text.Line(0), "      L   10");
}

TEST_F(EditorTest, StatusShownWhileTheCpuRunsOnItsThreadIsOnePassOfEachStatement) {
    OpenEditor& e = Open(OB_Opt, 1);
    // The last line loads the counter a second time: both accumulators hold the same value
    // in every pass, so a shown entry mixed from two passes shows two values.
    TypeLines(e, {"L MW 0", "+ 1", "T MW 0", "L MW 0", "L MW 0"});
    e.Core.MIWatchClick();
    ASSERT_TRUE(e.Core.Watching());
    TS7EditorCore::SetAccuDar(1);  // "Integer"
    std::atomic<bool> stop{false};
    std::thread cpu([&stop] {
        while (!stop.load()) RunBlock(OB_Opt, 1);
    });
    int32_t seen = 0, last = -1;
    // A loaded machine may start the CPU's thread late: the refreshes go on (within a
    // generous bound) until the shown values have changed at least twice.
    const auto bound = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    for (int i = 0; (i < 300 || seen < 2) && seen < 20 && std::chrono::steady_clock::now() < bound; ++i) {
        List.RefreshPBWatch();
        const std::string line = e.View.Text.Line(4);
        std::istringstream values(line.size() > 40 ? line.substr(40) : std::string());
        std::vector<std::string> tokens{std::istream_iterator<std::string>(values), {}};
        if (tokens.size() < 2) continue;
        const std::string& accu1 = tokens[tokens.size() - 2];
        const std::string& accu2 = tokens.back();
        EXPECT_EQ(accu1, accu2) << line;
        if (std::stoi(accu1) != last) ++seen;
        last = std::stoi(accu1);
    }
    stop = true;
    cpu.join();
    EXPECT_GE(seen, 2) << "the shown values follow the running CPU";
}

TEST_F(EditorTest, TestRunsStandStillWhileThePlantRunsAndEndWithAnInformation) {
    OpenEditor& e = Open(OB_Opt, 1);
    TypeLines(e, {"L MW 0", "+ 1", "T MW 0"});
    ASSERT_TRUE(e.Core.TestRun(100));
    EXPECT_EQ(HostWord(image.M(1)), 100);
    ASSERT_FALSE(boxes.Shown.empty());
    EXPECT_EQ(boxes.Shown.back().RMessage.rfind("#6307 Fertig", 0), 0u);
    EXPECT_EQ(boxes.Shown.back().RType, korvex::mtInformation);
    // While the plant runs the runs wait for the scan to pause; without that they are refused.
    host.Running = true;
    EXPECT_FALSE(e.Core.TestRun(1));
    EXPECT_EQ(HostWord(image.M(1)), 100);
    int holds = 0;
    EditorEnvironment().HoldScan = [&holds](const std::function<void()>& f) {
        ++holds;
        f();
        return true;
    };
    EXPECT_TRUE(e.Core.TestRun(100));
    EXPECT_EQ(HostWord(image.M(1)), 200);
    EXPECT_EQ(holds, 10);
    host.Running = false;
}

// ---- keys of the STL text ---------------------------------------------------------------

TEST_F(EditorTest, EnterInsertsBlankStatementLinesAndWalksThroughCalls) {
    Block(FC_Opt, 1, {{"a", InDekla, "BOOL"}, {"b", InDekla, "BOOL"}});
    OpenEditor& e = Open(OB_Opt, 1);
    TypeLines(e, {"U E 0.0", "= A 0.0"});
    TAwlMemoText& t = e.View.Text;
    // At column 0: six blanks above, the caret behind them.
    t.SetCaret({1, 0});
    Key(e, TMemoKey::Enter);
    EXPECT_EQ(t.Line(1), "      ");
    EXPECT_EQ(t.Line(2), "      =  A 0.0");
    EXPECT_EQ(t.Caret(), (TTextPos{1, 6}));
    // Inside a line: below it, the caret behind the blanks of the new line.
    t.SetCaret({0, 8});
    Key(e, TMemoKey::Enter);
    EXPECT_EQ(t.Line(1), "      ");
    EXPECT_EQ(t.Caret(), (TTextPos{1, 6}));
    // On a CALL line Enter only moves down, through its parameter lines.
    e.Core.Memo().SetCurLine(0);
    t.Type("CALL FC 1\n");
    e.Core.Memo().GetAwlNetzData(true);
    e.Core.SetDaten();
    ASSERT_EQ(e.Core.Netz()->an(0)->C, caltok);
    ASSERT_EQ(e.Core.Netz()->an(1)->C, partok);
    const int32_t lines = t.LineCount();
    t.SetCaret({0, 3});
    Key(e, TMemoKey::Enter);
    EXPECT_EQ(t.LineCount(), lines);
    EXPECT_EQ(t.Caret().Line, 1);
    Key(e, TMemoKey::Enter);
    EXPECT_EQ(t.LineCount(), lines);
    EXPECT_EQ(t.Caret().Line, 2);
}

TEST_F(EditorTest, DeleteNeverJoinsAStatementWithTheNextLine) {
    OpenEditor& e = Open(OB_Opt, 1);
    TypeLines(e, {"U E 0.0", "", "= A 0.0"});
    TAwlMemoText& t = e.View.Text;
    e.Core.SetDaten();
    const auto before = t.Lines();
    t.SetCaret({0, CharCount(t.Line(0))});
    Key(e, TMemoKey::Delete);
    EXPECT_EQ(t.Lines(), before);
    // On a blank line Delete and Backspace take the line away.
    t.SetCaret({1, 0});
    ASSERT_TRUE(RemoveBlanks(t.Line(1)).empty());
    Key(e, TMemoKey::Delete);
    EXPECT_EQ(t.LineCount(), static_cast<int32_t>(before.size()) - 1);
    // Backspace at column 0 of a statement is dropped.
    t.SetCaret({1, 0});
    Key(e, TMemoKey::Backspace);
    EXPECT_EQ(t.Line(1), "      =  A 0.0");
}

TEST_F(EditorTest, CaretNeverStandsInTheNameOfAParameterLine) {
    Block(FC_Opt, 1, {{"Eingang", InDekla, "BOOL"}});
    OpenEditor& e = Open(OB_Opt, 1);
    TypeLines(e, {"CALL FC 1", "Eingang := E 0.0", "U E 0.1"});
    e.Core.SetDaten();
    TAwlMemoText& t = e.View.Text;
    const int32_t p = static_cast<int32_t>(t.Line(1).find(":=")) + 2;
    ASSERT_GT(p, 9);
    // A click into the name part puts the caret behind the ":=".
    t.SetCaret({1, 3});
    e.Core.Memo().LeftClick();
    EXPECT_EQ(t.Caret(), (TTextPos{1, p}));
    // Walking down into the parameter line and on, the caret gets its column back.
    auto move = [&](TMemoKey k, TTextPos to) {
        TMemoKeyEvent ev{k, false, false, false};
        ASSERT_FALSE(e.Core.Memo().KeyDown(ev));
        t.SetCaret(to);  // where the text control moves it
        e.Core.Memo().KeyUp(ev);
    };
    move(TMemoKey::Down, {2, 9});
    move(TMemoKey::Up, {1, 9});
    EXPECT_EQ(t.Caret(), (TTextPos{1, p}));
    move(TMemoKey::Down, {2, p});
    EXPECT_EQ(t.Caret(), (TTextPos{2, 9}));
}

TEST_F(EditorTest, LetterInAnEmptyFbdNetworkMakesItStl) {
    OpenEditor& e = Open(OB_Opt, 1);
    e.Core.Netz()->Darstellung = ndFUP;
    EXPECT_TRUE(e.Core.FormKeyDown({TMemoKey::Typing, false, false, true}, 'U'));
    EXPECT_EQ(e.Core.Netz()->Darstellung, ndAWL);
    EXPECT_EQ(e.View.Text.Line(0), "U");
    // A network with lines keeps its representation.
    TypeLines(e, {" E 0.0"});
    e.Core.Netz()->Darstellung = ndKOP;
    EXPECT_FALSE(e.Core.FormKeyDown({TMemoKey::Typing, false, false, true}, 'U'));
    EXPECT_EQ(e.Core.Netz()->Darstellung, ndKOP);
}

// ---- what the program gets -----------------------------------------------------------

TEST_F(EditorTest, OpenBlockIsHandedOutWithTheTypedText) {
    OpenEditor& e = Open(OB_Opt, 1);
    TypeLines(e, {"L 5", "T MW 0"});
    // Typed but not entered yet: the main thread's request takes it over first.
    e.View.Text.SetCaret({0, 0});
    e.View.Text.Select({0, 0}, {0, CharCount(e.View.Text.Line(0))});
    e.View.Text.Type("L 3");
    TCustomBaustein* fromOther = nullptr;
    std::thread other([&] { fromOther = List.GiveOpenBau(OB_Opt, 1); });
    other.join();
    EXPECT_EQ(fromOther, e.Core.Bau());
    EXPECT_EQ(e.Core.Bau()->an(0)->an(0)->DWort(), 5u) << "no window was touched from the other thread";
    EXPECT_EQ(List.GiveOpenBau(OB_Opt, 1), e.Core.Bau());
    EXPECT_EQ(e.Core.Bau()->an(0)->an(0)->DWort(), 3u);
    EXPECT_EQ(List.GiveOpenBau(OB_Opt, 9), nullptr);
}

TEST_F(EditorTest, OpeningThroughTheProgramFindsTheOpenEditor) {
    List.MakeEditor = [this](TOpt kind, uint16_t nr) { return &Open(kind, nr).Core; };
    EXPECT_EQ(List.OpenEditor(OB_Opt, 1, {}, 0, 0), 0);
    EXPECT_EQ(List.IndexOfBau({}, OB_Opt, 1), 0);
    EXPECT_EQ(List.IndexOfBau("OB1", OB_Opt, 65535), 0);
    EXPECT_EQ(List.IndexOfBau({}, FB_Opt, 1), -1);
    EXPECT_EQ(List.OpenEditor(DB_Opt, 1, {}, 0, 0), -1) << "data blocks have an editor of their own";
    TypeLines(*Editors.front(), {"U E 0.0"});
    EXPECT_TRUE(List.AnyModified());
    List.SaveAll();
    EXPECT_TRUE(std::filesystem::exists(FDir / "OB1.S7"));
}

}  // namespace
