// The editors of data blocks and user-defined types in the main window on the conveyor
// sample: a new DB typed through its grid and saved, the data view that edits only values,
// and a saved type that brings the data blocks using it up to date and renames its file.

#include <gtest/gtest.h>

#include "core/Notification.h"
#include "support/BlockSeeingMessages.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QPointer>
#include <QPrinter>
#include <QMdiArea>
#include <QtTest/QTest>
#include <filesystem>

#include "support/PdfText.h"
#include "QtShellFixture.h"
#include "app/sample/ConveyorSample.h"
#include "core/Projekt.h"
#include "plc/blocks/S7Bau.h"
#include "plc/blocks/S7DB.h"
#include "plc/blocks/SPSProgU.h"
#include "plc/blocks/UdtList.h"
#include "plc/cpu/CpuPropsU.h"
#include "plant/SimGlobals.h"
#include "plant/SimulationU.h"
#include "shell/SimulationPart.h"
#include "shell/editors/ui/DataEditors.h"
#include "shell/editors/ui/DeklaGrid.h"
#include "shell/editors/ui/S7Editor.h"
#include "shell/editors/ui/S7Editors.h"
#include "shell/editors/ui/MassenDbForm.h"
#include "shell/editors/ui/SaveAsUdtForm.h"
#include "symbols/SymList.h"
#include "support/Messages.h"
#include "shell/ui/FormHaupt.h"
#include "shell/ui/QtPlainPrinter.h"
#include "shell/ui/QtMainLoop.h"

namespace {

namespace fs = std::filesystem;
using korvex::editors::ui::TDbEditor;
using korvex::editors::ui::TUDTEditor;
namespace ed = korvex::editors;

// Each test runs on a fresh copy of the conveyor sample, with the main window started on it and
// the block editors installed. A test opens a block through `SPSProg()`, takes the editor that
// comes up with `Active`, and changes lines through its grid or data set. Results are read back
// from the files in `Dir`, the block lists and the recorded messages. The lists, the CPU
// properties and the main loop are global, so `TearDown` takes things apart in a fixed order.
class DataEditorWindow : public shell_test::ShellFixture {
protected:
    void SetUp() override {
        shell_test::TestApplication();
        ShellFixture::SetUp();
        Dir = Projects() / korvex::app::ConveyorSampleName;
        // Without the recursive option this copies the files directly in the sample folder but not
        // the contents of subfolders. Tests may write, rename and delete in the copy and leave the
        // sample itself untouched.
        fs::copy(fs::path(KORVEX_SAMPLES_DIR) / korvex::app::ConveyorSampleName, Dir);
        // `StartArgs` is virtual and called from `SetUp`, not from a constructor, so the override
        // of a derived fixture is the one that runs. The project folder is appended last.
        std::vector<std::string> args = StartArgs();
        args.push_back(Dir.string());
        Form = shell_test::StartMainForm(std::move(args));
        korvex::editors::ui::InstallBlockEditors(*Form);
        // The closing test sets this to false to get the question about a changed block; the other
        // tests run with it on.
        ProgCpuProps().AutoSave = true;
    }
    void TearDown() override {
        // The simulation goes first, so that no PLC runs on while the editors watching its blocks
        // are closed. The pointer is tested because there may be no simulation, for instance when
        // `SetUp` broke off early.
        if (TSimulation* sim = korvex::shell::ProjektSimulation()) sim->StopSimulation();
        korvex::editors::ui::BlockEditorList().CloseAll();
        korvex::editors::ui::UninstallBlockEditors();
        // Reset by hand: left to the member's destructor, the window would outlive the main loop
        // and the base fixture's `TearDown`.
        Form.reset();
        korvex::shell::ui::UninstallQtMainLoop();
        ShellFixture::TearDown();
    }
    // The program's arguments before the project folder ("-n": no automatic start).
    virtual std::vector<std::string> StartArgs() const { return {"-n"}; }
    // Gives null both when no window is active and when the active one is of another type. The
    // tests therefore assert on the result before using it, and that also proves which kind of
    // editor was opened.
    template <class T>
    T* Active() {
        return dynamic_cast<T*>(Form->MdiArea()->activeSubWindow());
    }
    // Types a cell of the grid as the in-place editor posts it.
    static void Type(korvex::editors::ui::TComDeklaGrid& grid, int32_t row, int32_t field, const QString& text) {
        // The field constant is turned into a column by the model, so callers don't depend on the
        // column order. The line stays in edit until the caller posts the data set. The assertion
        // leaves this helper alone: after a refused cell the test is marked failed but runs on.
        auto& m = grid.Model();
        ASSERT_TRUE(m.setData(m.index(row, m.ColumnOf(field)), text, Qt::EditRole)) << text.toStdString();
    }
    fs::path Dir;
    std::unique_ptr<korvex::shell::ui::TFormHaupt> Form;
};

// The sample's plant and PLC running.
class RunningDataEditorWindow : public DataEditorWindow {
protected:
    // Leaving out "-n" lets the simulation start by itself with the project.
    std::vector<std::string> StartArgs() const override { return {}; }
};

// Watches DB1 while the PLC runs, first reading a counter that the program raises, then writing to
// it. Both directions are proved by waiting for a change, as the values arrive through the event
// loop.
TEST_F(RunningDataEditorWindow, WatchedValuesFollowTheCpuAndAPostedValueReachesIt) {
    TSimulation* sim = korvex::shell::ProjektSimulation();
    ASSERT_NE(sim, nullptr);
    // The start is not finished when `SetUp` returns; the events have to be processed until the
    // status says Run, or the counter below might stand still.
    ASSERT_TRUE(shell_test::ProcessUntil([] { return SimGlobals().Status() == TSimulationStatus::Run; }));
    sim->SetRVRatio(64.0f);
    // The result is an index, negative on failure. Opening the block also makes its editor the
    // active window, which the next line relies on.
    ASSERT_GE(SPSProg()->ItemAddTypNr(DB_Opt, 1), 0);
    TDbEditor* e = Active<TDbEditor>();
    ASSERT_NE(e, nullptr);
    // The DB tool bar's "Beobachten" switches to the data view and watches.
    ASSERT_TRUE(e->MainToolButtonClick("TbWatchDb"));
    EXPECT_TRUE(e->Watching());
    EXPECT_EQ(e->DataSet().View(), dbDaten);
    // The row is looked up by name so that the test doesn't hang on the layout of DB1. If the name
    // is missing, -1 remains and the assertion below stops the test before the row is used.
    int32_t row = -1;
    for (int32_t r = 0; r < e->DataSet().RowCount(); ++r)
        if (e->DataSet().CellText(r, ed::dcName) == "Anzahl") row = r;
    ASSERT_GE(row, 0);
    // Reads the cell anew at every call, so the waits below see the refreshed text. `std::stoi`
    // throws if the cell holds no number.
    auto count = [&] { return std::stoi(e->DataSet().CellText(row, ed::dcAktualwert)); };
    // Puts the cursor on row 0 on purpose: the later check of `RecNo` shows that refreshing the
    // values has not moved it.
    e->Grid()->MarkSelectedField(0, ed::dcAktualwert);
    const int32_t first = count();
    // The boxes the FB counts show up without anyone asking; the cursor stays.
    ASSERT_TRUE(shell_test::ProcessUntil([&] { return count() > first; }, 20000));
    EXPECT_EQ(e->DataSet().RecNo(), 0);
    // A value typed into the running block is what the FB counts on from.
    ASSERT_TRUE(e->DataSet().SetCellText(row, ed::dcAktualwert, "123"));
    e->DataSet().Post();
    // Waits for more than 123, not for 123 itself: the typed text alone would satisfy equality,
    // while a higher value shows that the block took the number and counted on.
    EXPECT_TRUE(shell_test::ProcessUntil([&] { return count() > 123; }, 20000)) << count();
    EXPECT_GE(count(), 123);
}

// Follows one new block through its life: empty grid, a good line, a bad line and its removal,
// values in the data view, then the file.
TEST_F(DataEditorWindow, ANewDbIsTypedSavedAndItsDataViewEditsOnlyValues) {
    ASSERT_GE(SPSProg()->ItemAddTypNr(DB_Opt, 5), 0);
    TDbEditor* e = Active<TDbEditor>();
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->windowTitle(), QStringLiteral("DB5 (DB5)"));
    EXPECT_EQ(e->Grid()->model()->rowCount(), 0) << "a DB without file opens empty";
    e->DataSet().Append();
    Type(*e->Grid(), 0, ed::dcName, QStringLiteral("speed"));
    Type(*e->Grid(), 0, ed::dcTyp, QStringLiteral("INT"));
    e->DataSet().Post();
    e->DataSet().InsertAfter();
    // A name starting with a digit is accepted by the model and by `Post`; it is marked as an
    // error afterwards, not refused while typing. That is why `Type` succeeds here.
    Type(*e->Grid(), 1, ed::dcName, QStringLiteral("1x"));
    e->DataSet().Post();
    // The erroneous line is shown red and its text stands in the status bar.
    auto& m = e->Grid()->Model();
    EXPECT_EQ(m.index(1, m.ColumnOf(ed::dcName)).data(korvex::symbols::ui::FieldModeRole).toInt(), fmError);
    e->Grid()->MarkSelectedField(1, ed::dcName);
    e->DataSet().SetRecNo(1);
    EXPECT_EQ(e->StatusText(), QStringLiteral("Name nicht gülig"));
    e->DataSet().DeleteRecord();
    EXPECT_EQ(e->StatusText(), QString()) << "the cursor is on the good line again";

    QAction* data = e->FindAction(QStringLiteral("D&atenansicht"));
    ASSERT_NE(data, nullptr);
    data->trigger();
    // Compares the editable flag of every column with the expected answer, so it fails both when
    // the actual value is locked and when some other column is open.
    for (int c = 0; c < m.columnCount(); ++c)
        EXPECT_EQ((m.flags(m.index(0, c)) & Qt::ItemIsEditable) != 0, m.FieldOf(c) == ed::dcAktualwert) << c;
    Type(*e->Grid(), 0, ed::dcAktualwert, QStringLiteral("123"));
    e->DataSet().Post();
    // The INT lies at bytes 0 and 1 with the high byte first: 123 is 0x007B, so byte 0 holds 0 and
    // byte 1 holds 123.
    EXPECT_EQ(e->Db()->GetByteAtPos(1), 123);

    e->SaveSpsProg();
    EXPECT_TRUE(fs::exists(Dir / "DB5.S7"));
    EXPECT_FALSE(e->EditorModified());
}

// Works on one type through saving, dropping, copying and renaming. The steps build on each other:
// the names and row numbers expected later come from the lines added before.
TEST_F(DataEditorWindow, ASavedTypeUpdatesTheDbsUsingItAndARenameKeepsOneFile) {
    TUdt* motor = UdtList().CreateUserDefinedTypeBySym("Motor");
    motor->DekloB()->AddNewLine("speed", StatDekla, "INT");
    motor->DekloB()->UpdateMainDekla();
    motor->UdtSaveToFile();
    // The list takes ownership of the block; `db` is a plain pointer to it and stays usable as
    // long as the list keeps the block. DB6 is never opened in an editor here, so its update has
    // to come through the list.
    TS7DB* db = DbList().SetBlock(std::make_unique<TS7DB>(DB_Opt, NrSym(6), nullptr));
    db->DekloB()->AddNewLine("m", StatDekla, "Motor");
    db->DekloB()->UpdateMainDekla();
    // The type name "Motor" was resolved to the user-defined type, and its one member now hangs
    // below the line. The count is the starting point for the check after saving.
    ASSERT_EQ(db->DekloB()->GetLine(0)->Code(), UdtTyp);
    ASSERT_EQ(db->DekloB()->GetLine(0)->StruDekluB->Count(), 1u);

    ASSERT_GE(SPSProg()->ItemAddUdtName("Motor"), 0);
    TUDTEditor* e = Active<TUDTEditor>();
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->windowTitle(), QStringLiteral("UDT Motor"));
    e->DataSet().SetRecNo(0);
    e->DataSet().InsertAfter();
    Type(*e->Grid(), 1, ed::dcName, QStringLiteral("current"));
    Type(*e->Grid(), 1, ed::dcTyp, QStringLiteral("REAL"));
    e->DataSet().Post();
    EXPECT_TRUE(e->EditorModified());
    e->SaveSpsProg();
    EXPECT_FALSE(e->EditorModified());
    // Saving the type carried the change on: the member "m" had one line below it and now has two,
    // speed and current.
    EXPECT_EQ(db->DekloB()->GetLine(0)->StruDekluB->Count(), 2u) << "DB6's member took the new line";

    // A line of another block dropped below the last line goes to the end; its own lines
    // are refused.
    TS7DL dropped;
    // A loose line that belongs to no block. Where it is said to come from is passed to `DropLine`
    // separately, as a kind and an owner.
    dropped.FDeklaTyp = StatDekla;
    dropped.StrToPara("BOOL", false);
    dropped.SetDeklaName("speed");
    // The target row -1 stands for below the last line. With speed and current at rows 0 and 1 the
    // new line becomes row 2, and since speed is taken it is named speed1.
    EXPECT_TRUE(e->DropLine(dropped, dqDb, db, -1));
    EXPECT_EQ(e->DataSet().CellText(2, ed::dcName), "speed1");
    // Same line, but now the owner given is the type being edited, and that makes the drop fail.
    EXPECT_FALSE(e->DropLine(dropped, dqUdt, e->Udt(), 0));
    // Onto a named line: before it.
    EXPECT_TRUE(e->DropLine(dropped, dqDb, db, 0));
    EXPECT_EQ(e->DataSet().CellText(0, ed::dcName), "speed2");
    EXPECT_EQ(e->DataSet().CellText(1, ed::dcName), "speed");
    // Into an empty type: its first member.
    ASSERT_GE(SPSProg()->ItemAddUdtName("Leer"), 0);
    TUDTEditor* empty = Active<TUDTEditor>();
    ASSERT_NE(empty, nullptr);
    ASSERT_NE(empty, e);
    EXPECT_EQ(empty->DataSet().RecordCount(), 0);
    // The source is again the Motor type, yet the drop is accepted because the target is another
    // type. No name is taken in it, so speed keeps its name.
    EXPECT_TRUE(empty->DropLine(dropped, dqUdt, e->Udt(), -1));
    EXPECT_EQ(empty->DataSet().RecordCount(), 1);
    EXPECT_EQ(empty->DataSet().CellText(0, ed::dcName), "speed");
    e->ShowEditorWindow();

    // "Speichern unter" writes a copy, which the program opens in an editor of its own.
    ASSERT_TRUE(e->SaveCopyAs("Kopie"));
    EXPECT_TRUE(fs::exists(Dir / "Kopie.udt"));
    // The new editor comes up through the event loop, not inside `SaveCopyAs`, so the test waits
    // for it. Until then the active window may be another type's editor, hence the comparison of
    // the name.
    EXPECT_TRUE(shell_test::ProcessUntil([&] {
        auto* k = Active<TUDTEditor>();
        return k && k->EditorName() == "Kopie";
    }));
    EXPECT_FALSE(e->SaveCopyAs("../Kopie"));
    e->ShowEditorWindow();
    // Unlike saving a copy, renaming leaves one file: Pumpe.udt appears and Motor.udt must be
    // gone.
    ASSERT_TRUE(e->RenameUdt("Pumpe"));
    EXPECT_TRUE(fs::exists(Dir / "Pumpe.udt"));
    EXPECT_FALSE(fs::exists(Dir / "Motor.udt"));
    // Names that leave the project folder are refused and change nothing.
    EXPECT_FALSE(e->RenameUdt("../Pumpe"));
    EXPECT_EQ(e->Udt()->UdtName(), "Pumpe");
}

// Sends real key presses to the grid and its in-place editor. The order matters: the clipboard,
// the cursor and the open line left by one step are the starting point of the next.
TEST_F(DataEditorWindow, GridKeysCopyCellsOrLinesJoinPastedLinesAndOpenLinesOnEnter) {
    // DB5 is put into the list with two lines before it is opened, so the editor shows these
    // instead of an empty block.
    TS7DB* db = DbList().SetBlock(std::make_unique<TS7DB>(DB_Opt, NrSym(5), nullptr));
    db->DekloB()->AddNewLine("speed", StatDekla, "INT");
    db->DekloB()->AddNewLine("run", StatDekla, "BOOL");
    db->DekloB()->UpdateMainDekla();
    // Sets the folder for the copied line to the test's project, where the check for "~dl.tmp"
    // below looks.
    ed::DeklaClipFolder() = Dir;
    ASSERT_GE(SPSProg()->ItemAddTypNr(DB_Opt, 5), 0);
    TDbEditor* e = Active<TDbEditor>();
    ASSERT_NE(e, nullptr);
    auto* grid = e->Grid();
    grid->setFocus();
    // Ctrl+C in a value cell copies its text; in the first column the whole line.
    grid->MarkSelectedField(0, ed::dcTyp);
    QTest::keyClick(grid, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("INT"));
    // The address column is the first one. A copy from here fills both the file and the clipboard
    // object in memory, and both are checked.
    grid->MarkSelectedField(0, ed::dcAdresse);
    QTest::keyClick(grid, Qt::Key_C, Qt::ControlModifier);
    EXPECT_TRUE(fs::exists(Dir / "~dl.tmp"));
    ASSERT_TRUE(ed::KorvexClipBoard().Assigned);
    EXPECT_EQ(ed::KorvexClipBoard().ValueS7DL->FDeklaName, "speed");

    // A two-line text pasted into a cell becomes one line.
    QApplication::clipboard()->setText(QStringLiteral("a\r\nb"));
    grid->MarkSelectedField(1, ed::dcKommentar);
    // The in-place editor has to be opened before it can be fetched in the next line.
    grid->edit(grid->currentIndex());
    auto* editor = grid->InplaceEditor();
    ASSERT_NE(editor, nullptr);
    QTest::keyClick(editor, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(editor->text(), QStringLiteral("ab"));
    // The paste joins the lines in the clipboard too: "a\r\nb" has become "ab" there, not just in
    // the cell.
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("ab"));
    // Enter in the last column of a named line opens a new line after it.
    QTest::keyClick(editor, Qt::Key_Return);
    // Lets the work queued by Enter run before the state is read. Afterwards there are three rows,
    // the two old ones and the open one, and the comment "ab" is stored in row 1.
    QApplication::processEvents();
    EXPECT_EQ(e->DataSet().State(), ed::dsInsert);
    EXPECT_EQ(grid->model()->rowCount(), 3);
    EXPECT_EQ(e->DataSet().GetS7DL(1)->FKommentar, "ab");

    // The type menu offers what a static line may have.
    e->DataSet().Cancel();
    grid->MarkSelectedField(0, ed::dcTyp);
    e->DataSet().SetRecNo(0);
    // The menu is prepared for the current line, so the cursor is set to speed, a static variable,
    // first. TIMER must be off for it and INT on.
    QMenu& types = grid->PrepareTypMenu(grid);
    for (QAction* a : types.actions()) {
        if (a->text() == QStringLiteral("TI&MER")) {
            EXPECT_FALSE(a->isEnabled());
        }
        if (a->text() == QStringLiteral("&INT")) {
            EXPECT_TRUE(a->isEnabled());
        }
    }

    // In the data view Down on the last row adds nothing.
    e->FindAction(QStringLiteral("D&atenansicht"))->trigger();
    grid->MarkSelectedField(grid->model()->rowCount() - 1, ed::dcAktualwert);
    QTest::keyClick(grid, Qt::Key_Down);
    // Two rows: `Cancel` above dropped the line opened by Enter, and Down has not opened another.
    EXPECT_EQ(grid->model()->rowCount(), 2);
    EXPECT_EQ(e->DataSet().State(), ed::dsBrowse);
}

// Triggers both jump actions on the first interface line of FB1 and looks at what the grid
// reports.
TEST_F(DataEditorWindow, TheInterfacePaneJumpsToTheCrossReferencesOfItsLine) {
    ASSERT_GE(SPSProg()->ItemAddTypNr(FB_Opt, 1), 0);
    auto* e = dynamic_cast<korvex::editors::ui::TS7Editor*>(Form->MdiArea()->activeSubWindow());
    ASSERT_NE(e, nullptr);
    korvex::editors::ui::TFuncGrid* grid = e->Grid();
    ASSERT_GT(grid->model()->rowCount(), 4);
    EXPECT_EQ(grid->Model().index(0, grid->Model().ColumnOf(ed::dcDeklaration)).data().toString(), QStringLiteral("in"));
    std::vector<std::pair<uint32_t, std::string>> jumps;
    // The handler just records the jump, so no other window is needed to see which message and
    // symbol were sent.
    grid->OnOperandJump = [&](uint32_t msg, const std::string& symbol) { jumps.emplace_back(msg, symbol); };
    grid->MarkSelectedField(0, ed::dcName);
    // The actions are found by object name. The cross reference comes first in the list, so it is
    // `jumps[0]` and the address table `jumps[1]`.
    for (const auto& [name, key] : {std::pair{"PICrossReference", Qt::Key_Q}, std::pair{"PIAddrTable", Qt::Key_A}}) {
        auto* a = grid->findChild<QAction*>(QString::fromLatin1(name));
        ASSERT_NE(a, nullptr) << name;
        EXPECT_EQ(a->shortcut(), QKeySequence(Qt::ALT | key));
        // In Qt a shortcut set on an action does nothing for a widget until the action is added to
        // it or to another widget; being a child object is not enough.
        EXPECT_TRUE(grid->actions().contains(a)) << "the key works in the grid";
        a->trigger();
    }
    ASSERT_EQ(jumps.size(), 2u);
    EXPECT_EQ(jumps[0].first, 3084u);
    EXPECT_EQ(jumps[1].first, 3083u);
    EXPECT_NE(jumps[0].second.find("Taster"), std::string::npos) << jumps[0].second;
}

TEST_F(DataEditorWindow, ALineTypedIntoAnEmptySectionOfTheInterfaceIsCompiledWithTheBlock) {
    ASSERT_GE(SPSProg()->ItemAddTypNr(FB_Opt, 1), 0);
    auto* e = dynamic_cast<korvex::editors::ui::TS7Editor*>(Form->MdiArea()->activeSubWindow());
    ASSERT_NE(e, nullptr);
    korvex::editors::ui::TFuncGrid* grid = e->Grid();
    auto& ds = grid->DataSet();
    // A section without variables still shows one row with its section name and an empty name
    // cell. For the temporaries this is the last row of the grid.
    const int32_t temp = ds.RowCount() - 1;
    ASSERT_EQ(ds.CellText(temp, ed::dcDeklaration), "temp");
    ASSERT_EQ(ds.CellText(temp, ed::dcName), "") << "FB1 has no temporary yet";
    Type(*grid, temp, ed::dcName, QStringLiteral("zwischen"));
    Type(*grid, temp, ed::dcTyp, QStringLiteral("INT"));
    ds.Post();
    TS7Bau* fb1 = e->Core().Bau();
    // Posting turned the empty row into a real declaration of the block. It is the last one, and
    // it took the section temp from the row it was typed into.
    const TS7DL* last = fb1->FDeklaB->Last();
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->FDeklaName, "zwischen");
    EXPECT_EQ(last->FDeklaTyp, TempDekla);
    EXPECT_TRUE(e->Core().BauModified());
    // Compile returns 0 when the block has no errors.
    EXPECT_EQ(e->Core().Compile(), 0) << "the block compiles with its new interface";
}

// Stands in for the user in the properties dialog: the hook writes the new name into the block
// header and returns true, as if confirmed with OK.
TEST_F(DataEditorWindow, ThePropertiesOfATypeRenameItAndItsFile) {
    korvex::editors::ui::DataEditorDialogs().EditBauKopf = [](TCustomDataStore& store, std::string&) {
        store.BauKopf.Titel_o_UdtName = "Pumpe";
        return true;
    };
    TUdt* motor = UdtList().CreateUserDefinedTypeBySym("Motor");
    motor->DekloB()->AddNewLine("speed", StatDekla, "INT");
    motor->UdtSaveToFile();
    const int32_t index = SPSProg()->ItemAddUdtName("Motor");
    // The table of dialogs is global; assigning an empty one drops the hook, which would otherwise
    // answer for later tests as well.
    korvex::editors::ui::DataEditorDialogs() = {};
    ASSERT_GE(index, 0);
    TUDTEditor* e = Active<TUDTEditor>();
    ASSERT_NE(e, nullptr);
    QAction* props = e->FindAction(QStringLiteral("Eigenschaften"));
    ASSERT_NE(props, nullptr);
    ASSERT_TRUE(props->isEnabled());
    korvex::editors::ui::DataEditorDialogs().EditBauKopf = [](TCustomDataStore& store, std::string&) {
        store.BauKopf.Titel_o_UdtName = "Pumpe";
        return true;
    };
    props->trigger();
    korvex::editors::ui::DataEditorDialogs() = {};
    EXPECT_EQ(e->windowTitle(), QStringLiteral("UDT Pumpe"));
    EXPECT_TRUE(fs::exists(Dir / "Pumpe.udt"));
    EXPECT_FALSE(fs::exists(Dir / "Motor.udt"));
}

// Goes through both answers to the question on closing: Yes with a save that fails and then
// succeeds, and No, which has to undo the posted changes.
TEST_F(DataEditorWindow, ClosingAsksWithoutAutoSaveAndAFailedSaveKeepsTheWindow) {
    ProgCpuProps().AutoSave = false;
    ASSERT_GE(SPSProg()->ItemAddTypNr(DB_Opt, 5), 0);
    // A closed window may be deleted. The `QPointer` turns null then, where a plain pointer would
    // dangle in the checks after `close`.
    QPointer<TDbEditor> db = Active<TDbEditor>();
    ASSERT_NE(db, nullptr);
    db->DataSet().Append();
    Type(*db->Grid(), 0, ed::dcName, QStringLiteral("speed"));
    db->DataSet().Post();
    // A folder where the file should go: the save fails, says why, and the window stays.
    fs::create_directory(Dir / "DB5.S7");
    Messages->Answer = korvex::mrYes;
    db->close();
    QApplication::processEvents();
    ASSERT_TRUE(db);
    EXPECT_TRUE(Messages->Saw("wurde geändert. Möchten Sie ihn speichern?"));
    EXPECT_TRUE(Messages->Saw("#110716_0845")) << "the failed save is shown";
    EXPECT_TRUE(db->EditorModified());
    // `fs::remove` deletes a folder only if it is empty, so this also relies on the failed save
    // having put nothing into it.
    fs::remove(Dir / "DB5.S7");
    db->close();
    // Either outcome counts as closed, the window deleted or merely hidden.
    ASSERT_TRUE(shell_test::ProcessUntil([&] { return db.isNull() || !db->isVisible(); }));
    // Asks for a regular file, because a plain test for existence would also be met by the folder
    // made above.
    EXPECT_TRUE(fs::is_regular_file(Dir / "DB5.S7"));

    // A type closed with No comes back as it was stored.
    TUdt* motor = UdtList().CreateUserDefinedTypeBySym("Motor");
    motor->DekloB()->AddNewLine("speed", StatDekla, "INT");
    motor->UdtSaveToFile();
    ASSERT_GE(SPSProg()->ItemAddUdtName("Motor"), 0);
    QPointer<TUDTEditor> udt = Active<TUDTEditor>();
    ASSERT_NE(udt, nullptr);
    udt->DataSet().SetRecNo(0);
    udt->DataSet().InsertAfter();
    Type(*udt->Grid(), 1, ed::dcName, QStringLiteral("current"));
    udt->DataSet().Post();
    // The posted line is already in the type that the list shares, though nothing was saved.
    // Closing with No must therefore take it out again, from two lines back to one.
    ASSERT_EQ(motor->DekloB()->Count(), 2u);
    Messages->Answer = korvex::mrNo;
    udt->close();
    ASSERT_TRUE(shell_test::ProcessUntil([&] { return udt.isNull() || !udt->isVisible(); }));
    ASSERT_EQ(motor->DekloB()->Count(), 1u);
    EXPECT_EQ(motor->DekloB()->GetLine(0)->FDeklaName, "speed");
}

// Prints the block to a PDF and reads its text back, which works only if the table was drawn as
// text and not as a picture.
TEST_F(DataEditorWindow, APrintedDbIsATextTable) {
    TS7DB* db = DbList().SetBlock(std::make_unique<TS7DB>(DB_Opt, NrSym(5), nullptr));
    db->DekloB()->AddNewLine("speed", StatDekla, "INT")->SetKommentar("Drehzahl");
    db->DekloB()->UpdateMainDekla();
    ASSERT_GE(SPSProg()->ItemAddTypNr(DB_Opt, 5), 0);
    TDbEditor* e = Active<TDbEditor>();
    ASSERT_NE(e, nullptr);
    const fs::path pdf = Dir / "db5.pdf";
    {
        // The printer and its wrapper live in a scope of their own, so both are gone and the PDF
        // is complete before it is read. The wrapper refers to the printer and, declared second,
        // is destroyed first.
        QPrinter printer;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(pdf.string()));
        korvex::shell::ui::TQtPlainPrinter plain(printer);
        e->PrintDocSilent(plain);
    }
    ASSERT_TRUE(fs::exists(pdf));
    const std::string text = korvex::test::PdfText(pdf);
    ASSERT_FALSE(text.empty()) << "pdftotext read nothing (poppler-utils, installed by scripts/install-deps.sh)";
    EXPECT_NE(text.find("Adresse|Name"), std::string::npos) << text;
    EXPECT_NE(text.find("speed"), std::string::npos) << text;
    EXPECT_NE(text.find("Drehzahl"), std::string::npos) << text;
}

}  // namespace

namespace {

// Drives the form by direct calls, first with a bad name, then with a good one. The first attempt
// must leave the form open so that the name can be corrected.
TEST_F(DataEditorWindow, ADataBlockSavedAsATypeIsEnteredWrittenAndOpened) {
    korvex::test::RecordingMessages boxes;
    ASSERT_GE(SPSProg()->ItemAddTypNr(DB_Opt, 1), 0);
    TDbEditor* e = Active<TDbEditor>();
    ASSERT_NE(e, nullptr);
    ASSERT_NE(e->FindAction(QStringLiteral("Wandeln in UDT")), nullptr);
    EXPECT_TRUE(e->FindAction(QStringLiteral("Wandeln in UDT"))->isEnabled());
    korvex::editors::ui::TSaveAsUdtForm form(*e->Db());
    form.show();
    // A name that is no symbol is refused.
    form.EdUdtName()->setText(QStringLiteral("1Linie"));
    form.AutomatischAuswaehlen();
    // The number chosen by the form is kept here to compare it with the one entered in the symbol
    // list after accepting.
    const QString nr = form.EdUdtNr()->text();
    EXPECT_FALSE(nr.isEmpty());
    form.accept();
    EXPECT_TRUE(form.isVisible());
    EXPECT_TRUE(boxes.Saw("#110718_0833"));
    form.EdUdtName()->setText(QStringLiteral("LinieTyp"));
    form.accept();
    EXPECT_FALSE(form.isVisible());
    EXPECT_TRUE(fs::exists(Dir / "LinieTyp.udt"));
    TUdt* udt = UdtList().GetUserDefinedType("LinieTyp");
    ASSERT_NE(udt, nullptr);
    EXPECT_EQ(udt->DekloB()->Count(), e->Db()->DekloB()->Count());
    EXPECT_EQ(udt->MyUdtNumberInSymList(), nr.toInt());
    TUDTEditor* opened = Active<TUDTEditor>();
    ASSERT_NE(opened, nullptr);
    // The editor shows the very object held by the list, not a copy of it.
    EXPECT_EQ(opened->Udt(), udt);
}

}  // namespace

namespace {

TEST_F(DataEditorWindow, ManyEqualDataBlocksGetTheirSymbolsAndFiles) {
    korvex::test::RecordingMessages boxes;
    TUdt* motor = UdtList().CreateUserDefinedTypeBySym("Motor");
    motor->DekloB()->AddNewLine("speed", StatDekla, "INT");
    motor->UdtSaveToFile();
    korvex::editors::ui::TMassenDbCreateForm form;
    // The line texts replace the placeholder X in the symbol, and numbering starts after the given
    // number: with 500, "2" as second of three lines gives Motor_2_Q at DB502. This first attempt
    // names a type that doesn't exist and has a blank line, and must create nothing.
    form.SetSettings({"Motor_X_Q", 500, "Schutz X", "X", "Pumpe", {"1", "", "2", "3"}});
    EXPECT_FALSE(form.Erzeuge());
    EXPECT_TRUE(boxes.Saw("#110712_1738"));
    EXPECT_FALSE(fs::exists(Dir / "DB501.S7"));
    // The settings are changed in a local variable and take effect when handed back through
    // `SetSettings`.
    auto s = form.Settings();
    s.UdtName = "Motor";
    s.Lines = {"1", "2", "3"};
    form.SetSettings(s);
    // The last number is the start plus the count of lines: 500 + 3 = 503.
    EXPECT_EQ(form.StatusText(), QStringLiteral("3 Zeilen | Letzte DB-Nr: 503"));
    ASSERT_TRUE(form.Erzeuge());
    for (int nr : {501, 502, 503}) EXPECT_TRUE(fs::exists(Dir / ("DB" + std::to_string(nr) + ".S7"))) << nr;
    EXPECT_EQ(GlobalSymList().GiveAdr("Motor_2_Q").DBNr, 502);
    // Again: the blocks stay, the symbols are written anew.
    ASSERT_TRUE(form.Erzeuge());
    EXPECT_EQ(GlobalSymList().GiveAdr("Motor_3_Q").DBNr, 503);
    // The settings file keeps what the dialog holds.
    ASSERT_TRUE(form.SaveFile((Dir / "MassenDB.mdc").string()));
    // A second form shows the saved values without any call to load them, so saving also has to
    // make the file the one a new form starts from.
    korvex::editors::ui::TMassenDbCreateForm again;
    EXPECT_EQ(again.Settings().Symbol, "Motor_X_Q");
    EXPECT_EQ(again.Settings().Lines, (std::vector<std::string>{"1", "2", "3"}));
}

// A run that fails halfway has its box with the notifications blocked and unblocks them.
TEST_F(DataEditorWindow, ManyEqualDataBlocksFailingHalfwayUnblockTheNotifications) {
    korvex::test::BlockSeeingMessages boxes;
    TUdt* motor = UdtList().CreateUserDefinedTypeBySym("Motor");
    motor->DekloB()->AddNewLine("speed", StatDekla, "INT");
    korvex::editors::ui::TMassenDbCreateForm form;
    // Two lines from 8190 give DB8191 and DB8192. The first can be made and the second not, which
    // puts the failure in the middle of the run.
    form.SetSettings({"Motor_X_Q", 8190, "Schutz X", "X", "Motor", {"1", "2"}});
    EXPECT_FALSE(form.Erzeuge()) << "the CPU has no DB 8192";
    ASSERT_EQ(boxes.Blocked.size(), 1u) << boxes.Texts.back();
    // The box appeared while the notifications were still blocked. The count must be 0 again after
    // the run, or the block would last beyond it.
    EXPECT_GT(boxes.Blocked.front(), 0);
    EXPECT_EQ(TNotificationManager::BlockCount(), 0);
    EXPECT_TRUE(fs::exists(Dir / "DB8191.S7")) << "the block before the bad one is made";
    // A negative index means not found: the refusal comes before the symbol is entered, so no
    // symbol is left pointing to a missing block.
    EXPECT_LT(GlobalSymList().FindSym("Motor_2_Q"), 0) << "the refused one enters no symbol";
}

}  // namespace
