// The block editor windows in the main window on the conveyor sample, as a user meets them:
// OB 1 opened from the Baustein menu's history, FB 1 opened from its CALL, a changed
// constant downloaded into the running CPU and acting in the plant, the status display
// beside the lines, a breakpoint from the context menu, and a block printed on a printer.

// The drives name a parameter "signals", which Qt defines: they come first.
#include "core/ScopeGuard.h"
#include "drives/AntrBase.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <QAction>
#include <QApplication>
#include <QDragEnterEvent>
#include <QMimeData>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <QTableWidget>
#include <QTextBlock>
#include <QtTest/QTest>
#include <atomic>
#include <filesystem>
#include <mutex>
#include <vector>

#include "QtShellFixture.h"
#include "app/sample/ConveyorSample.h"
#include "controls/ui/SimpleWidgets.h"
#include "core/Projekt.h"
#include "core/platform/MessageQueue.h"
#include "core/platform/WindowHooks.h"
#include "plant/AnlageGlob.h"
#include "plant/El.h"
#include "plant/PlantLists.h"
#include "plant/SimGlobals.h"
#include "plant/SimulationU.h"
#include "plc/blocks/S7Bau.h"
#include "plc/blocks/SPSProgU.h"
#include "plc/cpu/S7BreakU.h"
#include "plc/editors/AwlSourceImport.h"
#include "plc/editors/S7EditorList.h"
#include "plc/types/SymbolRecords.h"
#include "macros/MakroSysProcs.h"
#include "macros/MkSysFunctions.h"
#include "shell/editors/ui/AwlMemo.h"
#include "shell/editors/ui/FupWahl.h"
#include "shell/editors/ui/FupWidget.h"
#include "shell/editors/ui/S7Editor.h"
#include "shell/editors/ui/S7Editors.h"
#include "shell/History.h"
#include "shell/SimulationPart.h"
#include "shell/editors/ui/DeklaGrid.h"
#include "shell/ui/FormHaupt.h"
#include "shell/ui/MainMenus.h"
#include "shell/ui/QtMainLoop.h"
#include "shell/ui/QtPlainPrinter.h"
#include "support/Signals.h"
#include "core/platform/FileDialogs.h"
#include "shell/editors/ui/OpenBauDialog.h"
#include "shell/editors/ui/BlockPrint.h"
#include "shell/editors/ui/ListSelectForm.h"
#include <QListWidget>
#include <QPrinter>
#include "support/TempFolder.h"

namespace {

namespace fs = std::filesystem;
namespace conveyor = korvex::app::conveyor;
using korvex::editors::ui::TS7Editor;
using korvex::shell::ui::TFormHaupt;

class BlockEditorWindow : public shell_test::ShellFixture {
protected:
    void SetUp() override {
        shell_test::TestApplication();
        ShellFixture::SetUp();
    }
    void TearDown() override {
        if (TSimulation* sim = korvex::shell::ProjektSimulation()) {
            sim->StopSimulation();
            sim->Hooks.CycleEnd = nullptr;
        }
        korvex::editors::ui::BlockEditorList().CloseAll();
        korvex::editors::ui::UninstallBlockEditors();
        Form.reset();
        korvex::shell::ui::UninstallQtMainLoop();
        ShellFixture::TearDown();
    }
    // The sample copied into the projects folder, opened by the main window as the program
    // opens it, with the block editors installed.
    TFormHaupt& Open(std::vector<std::string> args) {
        Dir = Projects() / korvex::app::ConveyorSampleName;
        fs::copy(fs::path(KORVEX_SAMPLES_DIR) / korvex::app::ConveyorSampleName, Dir);
        args.push_back(Dir.string());
        Form = shell_test::StartMainForm(std::move(args));
        korvex::editors::ui::InstallBlockEditors(*Form);
        return *Form;
    }
    TS7Editor* Active() { return korvex::editors::ui::ActiveEditor(); }
    static QStringList Lines(TS7Editor& e) {
        QStringList out;
        for (QTextBlock b = e.Memo()->document()->firstBlock(); b.isValid(); b = b.next()) out << b.text();
        return out;
    }
    static int LineOf(TS7Editor& e, const QString& start) {
        const QStringList l = Lines(e);
        for (int i = 0; i < l.size(); ++i)
            if (l[i].trimmed().startsWith(start)) return i;
        return -1;
    }
    static QPoint PointOfLine(TS7Editor& e, int line, int column) {
        QTextCursor c(e.Memo()->document()->findBlockByNumber(line));
        c.movePosition(QTextCursor::Right, QTextCursor::MoveAnchor, column);
        return e.Memo()->cursorRect(c).center();
    }
    std::string Boxes() const {
        std::string s;
        for (const auto& t : Messages->Texts) s += t + " | ";
        return s;
    }
    // The sample's OB 1 with a new network whose lines are typed into the text.
    TS7Editor* Ob1WithNewNetwork(const QStringList& typed) {
        Open({"-n"});
        TS7Editor* ob1 = OpenFromHistory("OB1");
        if (!ob1) return nullptr;
        ob1->FindAction(QStringLiteral("Neues Netzwerk"))->trigger();
        ob1->Memo()->setFocus();
        for (int i = 0; i < typed.size(); ++i) {
            if (i > 0) QTest::keyClick(ob1->Memo(), Qt::Key_Return);
            QTest::keyClicks(ob1->Memo(), typed[i]);
        }
        return ob1;
    }
    // The same with "U E 0.0 / = A 0.0", shown as FBD.
    TS7Editor* Ob1WithNewNetworkAsFbd() {
        TS7Editor* ob1 = Ob1WithNewNetwork({"U E 0.0", "= A 0.0"});
        if (ob1) ob1->FindAction(QStringLiteral("&FUP"))->trigger();
        return ob1;
    }
    // Opens a block of the project as the Baustein menu's history does.
    TS7Editor* OpenFromHistory(const std::string& block) {
        korvex::shell::ui::TMainMenuBar& menus = Form->Menus();
        QMenu* baustein = menus.Menu("Baustein2");
        QMenu* recent = menus.Menu("MIBausteinNeuOeffnen");
        if (!baustein || !recent) return nullptr;
        korvex::shell::BlockHistory()->Add(block);
        emit baustein->aboutToShow();
        for (QAction* a : recent->actions())
            if (a->text().contains(QString::fromStdString(block))) a->trigger();
        shell_test::ProcessUntil([&] { return Active() != nullptr; });
        return Active();
    }

    fs::path Dir;
    std::unique_ptr<TFormHaupt> Form;
};

TEST_F(BlockEditorWindow, Ob1OpensFromTheHistoryAndItsCallOpensTheFb) {
    Open({"-n"});
    TS7Editor* ob1 = OpenFromHistory("OB1");
    ASSERT_NE(ob1, nullptr) << Boxes();
    EXPECT_EQ(ob1->windowTitle().toStdString().rfind("OB1 Netzwerk 1", 0), 0u);
    EXPECT_EQ(ob1->StatusText(0), "1/1");
    EXPECT_EQ(ob1->StatusText(1), "OB1");
    const int call = LineOf(*ob1, QStringLiteral("CALL"));
    ASSERT_GE(call, 0);
    EXPECT_TRUE(Lines(*ob1)[call].contains(QStringLiteral("\"Linie\""))) << Lines(*ob1).join('\n').toStdString();
    EXPECT_GE(LineOf(*ob1, QStringLiteral("Taster")), call + 1) << "the parameters under the CALL";
    // Its menus stand in the main window's menu bar in place of the main window's own.
    QMenu* own = nullptr;
    for (QMenu* m : Form->Menus().TopMenus())
        for (QAction* a : m->actions())
            if (a->text() == QStringLiteral("Su&chen")) own = m;
    EXPECT_NE(own, nullptr) << "the editor's Baustein menu in the main menu bar";
    EXPECT_FALSE(ob1->MenuBar()->isVisible());
    // Its "A&nsicht" still switches the main window's tool bar.
    QAction* toolbar = ob1->FindAction(QStringLiteral("S&ymbolleiste"));
    ASSERT_NE(toolbar, nullptr);
    emit qobject_cast<QMenu*>(toolbar->parent())->aboutToShow();
    EXPECT_TRUE(toolbar->isChecked());
    toolbar->trigger();
    EXPECT_FALSE(Form->ToolbarVisible());
    toolbar->trigger();
    EXPECT_TRUE(Form->ToolbarVisible());
    // On the CALL line the status bar names the called block.
    QTest::mouseClick(ob1->Memo()->viewport(), Qt::LeftButton, {}, PointOfLine(*ob1, call, 10));
    EXPECT_TRUE(ob1->StatusText(2).startsWith(QStringLiteral("\"Linie\""))) << ob1->StatusText(2).toStdString();
    EXPECT_TRUE(ob1->StatusText(2).contains(QStringLiteral("= FB 1, DB 1"))) << ob1->StatusText(2).toStdString();
    // A double click on it opens the called FB in a window of its own.
    QTest::mouseDClick(ob1->Memo()->viewport(), Qt::LeftButton, {}, PointOfLine(*ob1, call, 10));
    ASSERT_TRUE(shell_test::ProcessUntil([&] { return Active() && Active() != ob1; })) << Boxes();
    TS7Editor* fb1 = Active();
    EXPECT_EQ(fb1->StatusText(1), "FB1");
    EXPECT_GT(fb1->Grid()->model()->rowCount(), 4) << "the interface of the FB";
    EXPECT_EQ(korvex::editors::ui::BlockEditorList().Count(), 2);
    // The arrows at the right edge step through the networks.
    auto* updn = fb1->findChild<korvex::controls::ui::TSimUpDnControl*>(QStringLiteral("UpDnControl"));
    ASSERT_NE(updn, nullptr);
    const QString first = fb1->StatusText(0);
    QTest::mouseClick(updn->DnButton, Qt::LeftButton);
    EXPECT_EQ(fb1->StatusText(0).section(QLatin1Char('/'), 0, 0), QStringLiteral("2")) << first.toStdString();
    QTest::mouseClick(updn->UpButton, Qt::LeftButton);
    EXPECT_EQ(fb1->StatusText(0), first);
    EXPECT_TRUE(Messages->Texts.empty()) << Boxes();
}

TEST_F(BlockEditorWindow, ChangedConstantGoesIntoTheRunningCpuAndTheBeltPausesAfterEveryThirdBox) {
    Open({});
    TSimulation* sim = korvex::shell::ProjektSimulation();
    ASSERT_NE(sim, nullptr);
    ASSERT_TRUE(shell_test::ProcessUntil([] { return SimGlobals().Status() == TSimulationStatus::Run; })) << Boxes();
    sim->SetRVRatio(64.0f);
    TS7Editor* fb1 = OpenFromHistory("FB1");
    ASSERT_NE(fb1, nullptr) << Boxes();
    const int five = LineOf(*fb1, QStringLiteral("L   5"));
    ASSERT_GE(five, 0) << Lines(*fb1).join('\n').toStdString();
    // The user puts the caret behind the 5, types 3 over it and presses Enter.
    QTextCursor c(fb1->Memo()->document()->findBlockByNumber(five));
    c.movePosition(QTextCursor::EndOfBlock);
    fb1->Memo()->setTextCursor(c);
    fb1->Memo()->setFocus();
    QTest::keyClick(fb1->Memo(), Qt::Key_Backspace);
    QTest::keyClicks(fb1->Memo(), QStringLiteral("3"));
    QTest::keyClick(fb1->Memo(), Qt::Key_Return);
    EXPECT_EQ(Lines(*fb1)[five].trimmed().toStdString(), "L   3");

    // Edges of the barrier and falls of the belt output, taken at the end of every scan.
    struct TSeen {
        std::mutex Lock;
        std::vector<char> Events;  // 'e' a box at the barrier, 'f' the belt stopped
        bool Barrier = false, Belt = false;
    } seen;
    // The hook is set between two scans: the simulation thread reads it in every cycle.
    auto cycleEnd = [&seen] {
        const bool barrier = korvex::test::ImageBit(EAdr, conveyor::InputByte, conveyor::BarrierBit);
        const bool belt = korvex::test::ImageBit(AAdr, conveyor::OutputByte, conveyor::BeltBit);
        std::lock_guard lock(seen.Lock);
        if (barrier && !seen.Barrier) seen.Events.push_back('e');
        if (!belt && seen.Belt) seen.Events.push_back('f');
        seen.Barrier = barrier;
        seen.Belt = belt;
    };
    // The hook reads locals of this test: no scan may run it once they are gone.
    const korvex::ScopeExit unhook([sim] {
        sim->StopSimulation();
        sim->Hooks.CycleEnd = nullptr;
    });
    ASSERT_TRUE(sim->RunBetweenWakeUps([&] { sim->Hooks.CycleEnd = cycleEnd; }));
    // The main form's "Über&tragen" (F11) compiles the active editor's block: the running
    // CPU takes it as soon as it can, which the status line says (no box to close).
    QAction* download = Form->Menus().Action("ADownload");
    ASSERT_NE(download, nullptr);
    ASSERT_TRUE(download->isEnabled());
    download->trigger();
    EXPECT_EQ(Messages->Count("sobald dies möglich ist"), 0) << Boxes();
    EXPECT_TRUE(fb1->StatusText(2).contains(QStringLiteral("sobald dies möglich ist"))) << fb1->StatusText(2).toStdString();
    ASSERT_TRUE(shell_test::ProcessUntil(
        [&] {
            std::lock_guard lock(seen.Lock);
            return std::count(seen.Events.begin(), seen.Events.end(), 'f') >= 4;
        },
        120000))
        << "the belt pauses";
    std::lock_guard lock(seen.Lock);
    // The CPU takes the block between two scans at a moment of its own: on a loaded machine the
    // old program may still pause the belt once before. From the second pause on, the new
    // constant rules alone: three boxes between two pauses.
    const std::string events(seen.Events.begin(), seen.Events.end());
    const std::size_t second = events.find('f', events.find('f') + 1);
    ASSERT_NE(second, std::string::npos) << events;
    EXPECT_EQ(events.substr(second, 9), "feeefeeef") << events;
}

TEST_F(BlockEditorWindow, StatusDisplayStandsBesideTheLinesAndABreakpointHaltsTheCpu) {
    Open({});
    TSimulation* sim = korvex::shell::ProjektSimulation();
    ASSERT_NE(sim, nullptr);
    ASSERT_TRUE(shell_test::ProcessUntil([] { return SimGlobals().Status() == TSimulationStatus::Run; })) << Boxes();
    TS7Editor* fb1 = OpenFromHistory("FB1");
    ASSERT_NE(fb1, nullptr);
    // "&Beobachten" (Ctrl+W).
    QAction* watch = fb1->FindAction(QStringLiteral("&Beobachten"));
    ASSERT_NE(watch, nullptr);
    EXPECT_EQ(watch->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_W));
    watch->trigger();
    // The block goes into the running CPU first, said in the status line (no box to close);
    // the status display follows at once.
    EXPECT_EQ(Messages->Count("SimAction"), 0) << Boxes();
    EXPECT_TRUE(fb1->StatusText(2).startsWith(QStringLiteral("SimAction"))) << fb1->StatusText(2).toStdString();
    ASSERT_TRUE(shell_test::ProcessUntil([&] { return watch->isChecked() && fb1->Memo()->isReadOnly(); })) << Boxes();
    // The first line, a bit query, gets its RLO, status bit and accumulators beside it.
    ASSERT_TRUE(shell_test::ProcessUntil([&] { return Lines(*fb1)[0].size() > 40; })) << Boxes();
    EXPECT_TRUE(Lines(*fb1)[0].startsWith(QStringLiteral("      U  #Taster"))) << Lines(*fb1)[0].toStdString();
    // "Hex" in the status display's menu writes the accumulators in hex.
    fb1->PrepareContextMenu();
    QAction* hex = fb1->FindAction(QStringLiteral("Hex"));
    ASSERT_NE(hex, nullptr);
    hex->trigger();
    // A breakpoint on the timer start: the line is blue, the CPU halts on it.
    const int se = LineOf(*fb1, QStringLiteral("SE \"Pause\""));
    ASSERT_GE(se, 0);
    QTextCursor c(fb1->Memo()->document()->findBlockByNumber(se));
    fb1->Memo()->setTextCursor(c);
    QMenu* menu = fb1->PrepareContextMenu();
    ASSERT_NE(menu, nullptr);
    menu->actions().at(0)->trigger();
    EXPECT_EQ(fb1->Memo()->Colour(se), korvex::editors::acBlue);
    EXPECT_TRUE(shell_test::ProcessUntil([] { return CpuInBreak(); }, 60000)) << "the CPU halts at the breakpoint";
    // Stopped and started again, it halts there again.
    sim->StopSimulation();
    EXPECT_FALSE(CpuInBreak());
    ASSERT_TRUE(sim->StartSimulation());
    EXPECT_TRUE(shell_test::ProcessUntil([] { return CpuInBreak(); }, 60000)) << "the CPU halts at the breakpoint again";
    // A second time: the breakpoint goes, the line is plain again.
    menu = fb1->PrepareContextMenu();
    EXPECT_TRUE(menu->actions().at(0)->isChecked());
    menu->actions().at(0)->trigger();
    EXPECT_NE(fb1->Memo()->Colour(se), korvex::editors::acBlue);
    sim->StopSimulation();
    EXPECT_FALSE(CpuInBreak()) << "stopping releases the CPU";
    // Started again, the plant runs on without halting.
    ASSERT_TRUE(sim->StartSimulation());
    const int32_t from = SimGlobals().VirtualTime();
    EXPECT_TRUE(shell_test::ProcessUntil([&] { return SimGlobals().VirtualTime() >= from + 3000; }, 60000))
        << "halted: " << CpuInBreak();
    EXPECT_FALSE(CpuInBreak());
}

// The STL context menu on a statement: "Bedingter Breakpoint" gives the line a breakpoint with
// the conditions of its dialog and then reads "Edit Breakpoint"; the address and symbol table
// items jump to the operand of the line.
TEST_F(BlockEditorWindow, TheLineMenuEditsTheBreakConditionAndJumpsToTheTables) {
    Open({"-n"});
    TS7Editor* fb1 = OpenFromHistory("FB1");
    ASSERT_NE(fb1, nullptr);
    const int se = LineOf(*fb1, QStringLiteral("SE \"Pause\""));
    ASSERT_GE(se, 0);
    // The click on the line that a right click makes first.
    QTest::mouseClick(fb1->Memo()->viewport(), Qt::LeftButton, {}, PointOfLine(*fb1, se, 12));
    QApplication::processEvents();
    int32_t edited = 0;
    TBreakPoint::SetEditor([&](TBreakPoint& bp) {
        ++edited;
        bp.BreakData->BreakCounter = 4;
        return true;
    });
    std::vector<std::pair<std::string, std::string>> jumps;
    for (const char* hook : {"AdressenTabelle", "SymbolTabelle"})
        korvex::platform::InstallWindowHook(hook, [&jumps, hook](const korvex::platform::MainFormMessage& m) -> int64_t {
            if (const auto* o = static_cast<const TOperObj*>(m.Payload.get())) jumps.emplace_back(hook, o->Oper.S.FSym);
            return 0;
        });
    struct Uninstall {
        ~Uninstall() {
            TBreakPoint::SetEditor({});
            for (const char* hook : {"AdressenTabelle", "SymbolTabelle"}) korvex::platform::InstallWindowHook(hook, {});
        }
    } uninstall;
    QMenu* menu = fb1->PrepareContextMenu();
    ASSERT_NE(menu, nullptr);
    QAction* edit = menu->actions().at(1);
    EXPECT_EQ(edit->text(), QStringLiteral("Bedingter Breakpoint"));
    ASSERT_TRUE(edit->isEnabled());
    edit->trigger();
    EXPECT_EQ(edited, 1);
    EXPECT_EQ(fb1->Memo()->Colour(se), korvex::editors::acBlue);
    menu = fb1->PrepareContextMenu();
    EXPECT_TRUE(menu->actions().at(0)->isChecked());
    EXPECT_EQ(menu->actions().at(1)->text(), QStringLiteral("Edit Breakpoint"));
    for (int i : {4, 5}) {
        ASSERT_TRUE(menu->actions().at(i)->isEnabled()) << i;
        menu->actions().at(i)->trigger();
    }
    ASSERT_TRUE(shell_test::ProcessUntil([&] { return jumps.size() == 2; }));
    EXPECT_EQ(jumps[0].first, "AdressenTabelle");
    EXPECT_EQ(jumps[1].first, "SymbolTabelle");
    EXPECT_EQ(jumps[0].second, "\"Pause\"") << "the line's operand";
    menu->actions().at(0)->trigger();  // the breakpoint goes again
}

// The diagram's menu sets the network's breakpoint, then shows it ticked with "Edit Breakpoint",
// and removes it again.
TEST_F(BlockEditorWindow, TheDiagramMenuSetsAndRemovesTheNetworksBreakpoint) {
    TS7Editor* ob1 = Ob1WithNewNetworkAsFbd();
    ASSERT_NE(ob1, nullptr) << Boxes();
    ob1->FindAction(QStringLiteral("Über&tragen"))->trigger();
    QApplication::processEvents();
    ASSERT_TRUE(ob1->Core().DiagramShown()) << Boxes();
    TS7Netz* n = ob1->Core().Netz();
    ASSERT_NE(n, nullptr);
    QMenu* menu = ob1->PrepareFupMenu();
    EXPECT_EQ(menu->actions().at(1)->text(), QStringLiteral("Bedingter Breakpoint"));
    menu->actions().at(0)->trigger();
    EXPECT_TRUE(n->FupBreak) << Boxes();
    menu = ob1->PrepareFupMenu();
    EXPECT_TRUE(menu->actions().at(0)->isChecked());
    EXPECT_EQ(menu->actions().at(1)->text(), QStringLiteral("Edit Breakpoint"));
    menu->actions().at(0)->trigger();
    EXPECT_FALSE(n->FupBreak);
}

TEST_F(BlockEditorWindow, BlockPrintsOnAPrinterPageAsPdf) {
    Open({"-n"});
    TS7Editor* fb1 = OpenFromHistory("FB1");
    ASSERT_NE(fb1, nullptr);
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    const fs::path pdf = Config / "FB1.pdf";
    printer.setOutputFileName(QString::fromStdString(pdf.string()));
    {
        korvex::shell::ui::TQtPlainPrinter plain(printer);
        fb1->Core().PrintDocSilent(plain, korvex::editors::pdStored, korvex::editors::psStored, Dir.string());
    }
    ASSERT_TRUE(fs::exists(pdf));
    EXPECT_GT(fs::file_size(pdf), 1000u);
    EXPECT_TRUE(Messages->Texts.empty()) << Boxes();
    if (const char* keep = std::getenv("KORVEX_KEEP_PRINT")) fs::copy_file(pdf, keep, fs::copy_options::overwrite_existing);
}

TEST_F(BlockEditorWindow, NetworkShowsAsFbdAndLadAndTheTypedOperandGoesBackIntoTheLines) {
    TS7Editor* ob1 = Ob1WithNewNetworkAsFbd();
    ASSERT_NE(ob1, nullptr) << Boxes();
    ASSERT_TRUE(ob1->Core().DiagramShown()) << Boxes();
    korvex::editors::ui::TFupWidget* fup = ob1->Diagram();
    ASSERT_TRUE(fup->isVisible());
    EXPECT_FALSE(ob1->Memo()->isVisible());
    EXPECT_TRUE(ob1->FindAction(QStringLiteral("&FUP"))->isChecked());
    TFupControl& ctl = fup->Control();
    const int cw = ctl.CellWidth, ch = ctl.CellHeight;
    // A click above the first cell row puts the cursor on row 0.
    QTest::mouseClick(fup, Qt::LeftButton, {}, QPoint(cw / 2, ch / 2));
    EXPECT_EQ(Fup().FupCur.Y, 0);
    // On the operand E 0.0 (row 1) the typed letter opens the edit window over it; Enter ends it.
    QTest::mouseClick(fup, Qt::LeftButton, {}, QPoint(cw, 2 * ch + ch / 2));
    ASSERT_TRUE(Fup().FupCursor && Fup().FupCursor->IsLeaf());
    bool edited = false;
    QTimer::singleShot(0, fup, [&] {
        korvex::editors::ui::TBlattEdit* edit = fup->OpenEdit();
        if (!edit) return;
        QTest::keyClicks(edit->Memo1(), QStringLiteral(" 2.0"));
        QTest::keyClick(edit->Memo1(), Qt::Key_Return);
        edited = !edit->Memo1()->toPlainText().contains(QLatin1Char('\n'));
    });
    QTest::keyClick(fup, 'M');
    EXPECT_TRUE(edited);
    EXPECT_TRUE(ob1->StatusText(2).startsWith(QStringLiteral("M 2.0"))) << ob1->StatusText(2).toStdString();
    // F2 adds an AND input; a click on that placeholder takes the operand of the one selected
    // plant element with one signal, and the plant selection is cleared.
    QTest::keyClick(fup, Qt::Key_F2);
    ASSERT_TRUE(Fup().FupCursor && Fup().FupCursor->IsLeaf()) << Boxes();
    const TPoint placeholder = Fup().FupCursor->where;
    TEl* button = nullptr;
    for (TEl* el : PlantLists().AlleElemente)
        if (!el->FModulIsUnTot && el->GetElName() == conveyor::ButtonName) button = el;
    ASSERT_NE(button, nullptr);
    AnlageGlob().Selected.Add(button);
    QTest::mouseClick(fup, Qt::LeftButton, {}, QPoint(placeholder.X * cw + 2, (placeholder.Y + 1) * ch + ch / 2));
    ASSERT_TRUE(Fup().FupCursor && Fup().FupCursor->IsLeaf());
    const std::string taken = static_cast<TBlatt*>(Fup().FupCursor)->Text();
    EXPECT_FALSE(taken.starts_with("??")) << taken;
    EXPECT_TRUE(shell_test::ProcessUntil([] { return AnlageGlob().Selected.Count() == 0; }));
    // A macro moves the diagram's cursor and reads the colour under it.
    using korvex::macros::TMakroWindow;
    ASSERT_TRUE(korvex::macros::MakroWindowHook);
    EXPECT_TRUE(korvex::macros::MakroWindowHook(TMakroWindow::ActiveFupControl, 3274, 3, 5));
    EXPECT_EQ(Fup().FupCur, (TPoint{30, 5}));
    std::string colour;
    ASSERT_TRUE(korvex::macros::ActiveFupColorHook(colour));
    EXPECT_EQ(colour, "WatchOff");
    // A symbol dragged from a table onto the operand M 2.0 takes its place; over an empty
    // place the drag is refused.
    QMimeData mime;
    mime.setText(QStringLiteral("M 3.1"));
    const QPoint onLeaf(cw, 2 * ch + ch / 2);
    QDragEnterEvent enter(onLeaf, Qt::CopyAction, &mime, Qt::LeftButton, {});
    QApplication::sendEvent(fup, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDragMoveEvent away(QPoint(60 * cw, 25 * ch), Qt::CopyAction, &mime, Qt::LeftButton, {});
    QApplication::sendEvent(fup, &away);
    EXPECT_FALSE(away.isAccepted());
    QDropEvent drop(QPointF(onLeaf), Qt::CopyAction, &mime, Qt::LeftButton, {});
    QApplication::sendEvent(fup, &drop);
    EXPECT_TRUE(drop.isAccepted());
    // The same network as LAD, then as STL with the operand in its line.
    ob1->FindAction(QStringLiteral("&KOP"))->trigger();
    ASSERT_TRUE(ob1->Core().DiagramShown()) << Boxes();
    EXPECT_EQ(ctl.FDar, ndKOP);
    ob1->FindAction(QStringLiteral("&AWL"))->trigger();
    EXPECT_TRUE(ob1->Memo()->isVisible());
    EXPECT_TRUE(Lines(*ob1).join('\n').contains(QStringLiteral("M 3.1"))) << Lines(*ob1).join('\n').toStdString();
    EXPECT_FALSE(Lines(*ob1).join('\n').contains(QStringLiteral("M 2.0"))) << Lines(*ob1).join('\n').toStdString();
    EXPECT_TRUE(Lines(*ob1).join('\n').contains(QString::fromStdString(taken))) << Lines(*ob1).join('\n').toStdString();
    EXPECT_TRUE(Messages->Texts.empty()) << Boxes();
}

// LAD by keys in the editor's diagram: F8 at a contact opens a parallel branch, F2 puts a
// contact into it, and F9 at the next contact closes the branch behind that contact; the
// lines show the branch as a bracket around both contacts with the new OR member.
TEST_F(BlockEditorWindow, F9InLadClosesTheOpenBranchBehindTheContactAtTheCursor) {
    // Flags without symbols, so that the lines show them as typed.
    TS7Editor* ob1 = Ob1WithNewNetwork({"U M 20.0", "U M 20.1", "U M 20.2", "= M 20.3"});
    ASSERT_NE(ob1, nullptr) << Boxes();
    ob1->FindAction(QStringLiteral("&KOP"))->trigger();
    ASSERT_TRUE(ob1->Core().DiagramShown()) << Boxes();
    korvex::editors::ui::TFupWidget* fup = ob1->Diagram();
    TFupControl& ctl = fup->Control();
    const int cw = ctl.CellWidth, ch = ctl.CellHeight;
    // The contacts stand in cell row 1, eleven cells apart (the widget's first pixel row
    // shows the row above cell row 0).
    const auto contact = [&](int i) { return QPoint((1 + 11 * i) * cw + 2, 2 * ch + ch / 2); };
    QTest::mouseClick(fup, Qt::LeftButton, {}, contact(1));
    ASSERT_TRUE(Fup().FupCursor && Fup().FupCursor->IsLeaf()) << ScreenText(ctl.Screeen);
    QTest::keyClick(fup, Qt::Key_F8);
    ASSERT_TRUE(ctl.PfeilDa) << "the branch is open\n" << ScreenText(ctl.Screeen);
    QTest::keyClick(fup, Qt::Key_F2);
    QTest::mouseClick(fup, Qt::LeftButton, {}, contact(2));
    ASSERT_TRUE(Fup().FupCursor && Fup().FupCursor->IsLeaf()) << ScreenText(ctl.Screeen);
    QTest::keyClick(fup, Qt::Key_F9);
    EXPECT_FALSE(ctl.PfeilDa) << ScreenText(ctl.Screeen);
    ob1->FindAction(QStringLiteral("&AWL"))->trigger();
    const QString text = Lines(*ob1).join('\n').simplified();
    const int at = text.indexOf(QStringLiteral("U M 20.0"));
    ASSERT_GE(at, 0) << text.toStdString();
    const QString tail = text.mid(at);
    std::vector<int> order;
    for (const char* step : {"U M 20.0", "U(", "U M 20.1", "U M 20.2", "O ", ")", "= M 20.3"}) {
        const int p = tail.indexOf(QString::fromLatin1(step), order.empty() ? 0 : order.back() + 1);
        EXPECT_GE(p, 0) << step << " in " << tail.toStdString();
        order.push_back(p);
    }
    EXPECT_TRUE(std::is_sorted(order.begin(), order.end())) << tail.toStdString();
}

// A timer whose output is ANDed with a contact before its coil, typed as STL, shows as the
// timer box feeding an AND box in FBD and as the box on the rung before the contact in LAD;
// a click on the box selects it, and the lines come back as they were typed.
TEST_F(BlockEditorWindow, ATimerAndedBeforeItsCoilShowsAsItsBoxInFbdAndLad) {
    TS7Editor* ob1 =
        Ob1WithNewNetwork({"U E 0.0", "L S5T#2S", "SE T 5", "NOP 0", "NOP 0", "NOP 0", "U T 5", "U E 0.4", "= A 0.6"});
    ASSERT_NE(ob1, nullptr) << Boxes();
    ob1->FindAction(QStringLiteral("&FUP"))->trigger();
    ASSERT_TRUE(ob1->Core().DiagramShown()) << Boxes();
    korvex::editors::ui::TFupWidget* fup = ob1->Diagram();
    TFupControl& ctl = fup->Control();
    std::string screen = ScreenText(ctl.Screeen);
    EXPECT_NE(screen.find("Ein-Verz"), std::string::npos) << screen;
    EXPECT_NE(screen.find("Q├───┤ & │"), std::string::npos) << "the timer's output enters the AND box\n" << screen;
    EXPECT_NE(screen.find("E 0.4"), std::string::npos) << screen;
    std::vector<TComp*> nodes;
    ctl.Root->AddToList(nodes);
    TComp* box = nullptr;
    for (TComp* n : nodes)
        if (n->typ == TCompTyp::Zeit) box = n;
    ASSERT_NE(box, nullptr);
    const int cw = ctl.CellWidth, ch = ctl.CellHeight;
    // The caption's row (the widget's first pixel row shows the row above cell row 0).
    const int caption = box->where.Y - box->YSize;
    QTest::mouseClick(fup, Qt::LeftButton, {}, QPoint((box->where.X + 4) * cw + cw / 2, (caption + 1) * ch + ch / 2));
    EXPECT_EQ(Fup().FupCursor, box) << "a click on the caption selects the box";

    ob1->FindAction(QStringLiteral("&KOP"))->trigger();
    ASSERT_TRUE(ob1->Core().DiagramShown()) << Boxes();
    screen = ScreenText(ctl.Screeen);
    EXPECT_NE(screen.find("T!-!0"), std::string::npos) << screen;
    EXPECT_NE(screen.find("Q├──────‖─────────( )"), std::string::npos) << "the contact stands behind the box\n" << screen;
    ob1->FindAction(QStringLiteral("&AWL"))->trigger();
    const QString text = Lines(*ob1).join('\n').simplified();
    const int at = text.indexOf(QStringLiteral("SE T 5"));
    ASSERT_GE(at, 0) << text.toStdString();
    const QString tail = text.mid(at);
    EXPECT_LT(tail.indexOf(QStringLiteral("U T 5")), tail.indexOf(QStringLiteral("U E 0.4"))) << text.toStdString();
    EXPECT_LT(tail.indexOf(QStringLiteral("U E 0.4")), tail.indexOf(QStringLiteral("= A 0.6"))) << text.toStdString();
    EXPECT_TRUE(Messages->Texts.empty()) << Boxes();
}

TEST_F(BlockEditorWindow, PaletteOffersNotInLadAndOpensWhereTheUserLeftIt) {
    Open({"-n"});
    using korvex::editors::ui::TFupWahlForm;
    {
        TFupWahlForm lad(ndKOP, Form.get());
        QPushButton* third = nullptr;
        for (QPushButton* b : lad.findChildren<QPushButton*>())
            if (b->text() == QStringLiteral("NOT")) third = b;
        ASSERT_NE(third, nullptr);
        QTest::mouseClick(third, Qt::LeftButton);
        EXPECT_EQ(lad.Selected, NOTtok);
        TFupWahlForm fbd(ndFUP, Form.get());
        bool exclusive = false;
        for (QPushButton* b : fbd.findChildren<QPushButton*>()) exclusive |= b->text() == QStringLiteral("Exclusiv Oder");
        EXPECT_TRUE(exclusive);
    }
    korvex::editors::ui::FupWahlTopOffset() = 0;
    korvex::editors::ui::FupWahlLeftOffset() = 0;
    int centre = 0;
    {
        TFupWahlForm first(ndFUP, Form.get());
        centre = first.y();
        first.move(first.x(), first.y() + 50);
    }
    TFupWahlForm again(ndFUP, Form.get());
    EXPECT_EQ(again.y(), centre + 50);
    korvex::editors::ui::FupWahlTopOffset() = 0;
}

TEST_F(BlockEditorWindow, PaletteBoxesAndBlockChoosersAnswerTheirCodes) {
    Open({"-n"});
    using korvex::editors::ui::TFupWahlForm;
    const std::vector<std::pair<QString, int32_t>> buttons = {
        {QStringLiteral("MOVE"), MoveTok},
        {QStringLiteral("> Int"), gI_tok},
        {QStringLiteral("+ DInt"), pD_tok},
        {QStringLiteral("JMPN"), spbn_tok},
        {QStringLiteral("FB"), korvex::editors::ui::FupBlockCode(FB_Opt)},
        {QStringLiteral("Auf DI"), korvex::editors::ui::FupBlockCode(DI_Opt)},
    };
    for (const auto& [caption, code] : buttons) {
        TFupWahlForm form(ndFUP, Form.get());
        QPushButton* button = nullptr;
        for (QPushButton* b : form.findChildren<QPushButton*>())
            if (b->text() == caption) button = b;
        ASSERT_NE(button, nullptr) << caption.toStdString();
        EXPECT_TRUE(button->isEnabled()) << caption.toStdString();
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_EQ(form.Selected, code) << caption.toStdString();
    }
}

}  // namespace

namespace {

// Projekt > Exportieren > "S7-Bausteine": the blocks chosen in "Baustein öffnen" go into the
// ".awl" file the save dialog names, data blocks before code blocks.
TEST_F(BlockEditorWindow, ExportingBlocksWritesTheChosenOnesIntoTheNamedSource) {
    struct TSaveChooser : korvex::platform::IFileDialogService {
        std::vector<std::string> Execute(korvex::platform::TFileDialogId id, const korvex::platform::TFileDialogRequest& r,
                                         const korvex::platform::TFileDialogOptions& o) override {
            Seen = id;
            Request = r;
            Save = o.Save;
            return {Answer};
        }
        std::optional<std::string> ChooseFolder(const korvex::platform::TFolderRequest&) override { return {}; }
        std::optional<korvex::platform::TFileDialogId> Seen;
        korvex::platform::TFileDialogRequest Request;
        bool Save = false;
        std::string Answer;
    } chooser;
    Open({"-n"});
    // In place of the main window's dialogs.
    korvex::platform::SetFileDialogService(&chooser);
    struct Uninstall {
        ~Uninstall() { korvex::platform::SetFileDialogService(nullptr); }
    } uninstall;
    chooser.Answer = (Dir / "Linie.awl").string();
    QAction* item = Form->Menus().Action("MIExportS7Bausteine");
    ASSERT_TRUE(item && item->isEnabled());
    // The menu's command reaches the hook through the main form's queue: the dialog comes
    // when the queue is served.
    QTimer chooseBlocks;
    chooseBlocks.setInterval(10);
    QObject::connect(&chooseBlocks, &QTimer::timeout, [&chooseBlocks] {
        auto* d = qobject_cast<korvex::editors::ui::TOpenBauDialog*>(QApplication::activeModalWidget());
        if (!d) return;
        chooseBlocks.stop();
        d->List()->clearSelection();
        for (int i = 0; i < d->List()->topLevelItemCount(); ++i) {
            QTreeWidgetItem* row = d->List()->topLevelItem(i);
            if (row->text(0) == QStringLiteral("FB1") || row->text(0) == QStringLiteral("DB1")) row->setSelected(true);
        }
        d->SetSourceIsList(true);
        d->accept();
    });
    chooseBlocks.start();
    item->trigger();
    shell_test::ProcessUntil([&] { return chooser.Seen.has_value(); });
    chooseBlocks.stop();
    ASSERT_EQ(chooser.Seen, korvex::platform::TFileDialogId::SaveDialogAwlExport);
    EXPECT_TRUE(chooser.Save);
    EXPECT_EQ(chooser.Request.DefaultExt, "awl");
    const std::string source = korvex::test::TempFolder::ReadFrom(Dir / "Linie.awl");
    EXPECT_TRUE(source.starts_with("//Generated by Korvex V")) << source.substr(0, 80);
    const size_t db = source.find("DATA_BLOCK"), fb = source.find("FUNCTION_BLOCK");
    EXPECT_NE(db, std::string::npos) << source;
    EXPECT_NE(fb, std::string::npos) << source;
    EXPECT_LT(db, fb) << "data blocks come before code blocks";
    EXPECT_EQ(source.find("ORGANIZATION_BLOCK"), std::string::npos) << "OB 1 was not chosen";
    EXPECT_TRUE(Messages->Texts.empty()) << Boxes();
}

}  // namespace

namespace {

// SPS > "Drucken": the project is saved, the blocks chosen in "Bausteine drucken" are printed
// one after the other into one job, and "Drucken fertig" ends it; an editor opened for the
// printout is closed again.
TEST_F(BlockEditorWindow, PrintingChosenBlocksPutsThemIntoOneJob) {
    Open({"-n"});
    const fs::path pdf = Dir / "Bausteine.pdf";
    auto& chooser = korvex::editors::ui::BlockPrinterChooser();
    const auto own = chooser;
    chooser = [&pdf](QPrinter& printer, QWidget*) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(pdf.string()));
        return true;
    };
    struct Restore {
        korvex::editors::ui::TPrinterChooser& Chooser;
        korvex::editors::ui::TPrinterChooser Own;
        ~Restore() { Chooser = Own; }
    } restore{chooser, own};
    QAction* item = Form->Menus().Action("MISPSDrucken");
    ASSERT_TRUE(item && item->isEnabled());
    QTimer choose;
    choose.setInterval(10);
    std::vector<std::string> offered;
    QObject::connect(&choose, &QTimer::timeout, [&] {
        auto* f = qobject_cast<korvex::editors::ui::TListSelectForm*>(QApplication::activeModalWidget());
        if (!f) return;
        choose.stop();
        EXPECT_EQ(f->windowTitle(), QStringLiteral("Bausteine drucken"));
        for (int i = 0; i < f->LBVorhanden->count(); ++i) offered.push_back(f->LBVorhanden->item(i)->text().toStdString());
        f->SelectList({"FB 1.S7", "DB1.S7"});
        f->accept();
    });
    choose.start();
    item->trigger();
    shell_test::ProcessUntil([&] { return Messages->Saw("Drucken fertig"); });
    choose.stop();
    EXPECT_EQ(offered, (std::vector<std::string>{"DB1.S7", "FB1.S7", "OB1.S7"}));
    const std::string bytes = korvex::test::TempFolder::ReadFrom(pdf);
    EXPECT_TRUE(bytes.starts_with("%PDF")) << bytes.size();
    EXPECT_NE(bytes.find("/Count 2"), std::string::npos) << "one page for each block";
    EXPECT_EQ(korvex::editors::ui::BlockEditorList().Count() + korvex::editors::ui::BlockEditorList().DataCount(), 0)
        << "the editors opened for the printout are closed";
}

TEST_F(BlockEditorWindow, ABlockReplacedByAnImportClosesItsEditorAndOpensAgainWithTheNewLines) {
    Open({"-n"});
    TS7Editor* ob1 = OpenFromHistory("OB1");
    ASSERT_NE(ob1, nullptr);
    korvex::editors::ImportAwlSource({"ORGANIZATION_BLOCK OB 1", "BEGIN", "NETWORK", "      U     E 0.7; ",
                                      "      =     A 0.7; ", "END_ORGANIZATION_BLOCK"},
                                     "x.awl");
    // The window goes with the events; the replaced block is not touched any more.
    ASSERT_TRUE(shell_test::ProcessUntil([] { return korvex::editors::ui::BlockEditorList().Count() == 0; }));
    QApplication::processEvents();
    ob1 = OpenFromHistory("OB1");
    ASSERT_NE(ob1, nullptr);
    EXPECT_GE(LineOf(*ob1, "U"), 0) << Lines(*ob1).join("\n").toStdString();
    EXPECT_TRUE(Lines(*ob1).join("\n").contains("E 0.7") || Lines(*ob1).join("\n").contains("E  0.7"))
        << Lines(*ob1).join("\n").toStdString();
}

}  // namespace
