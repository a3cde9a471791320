// The symbol table window "Zugeordnete Symbole" in the main window on the conveyor sample, as
// a user meets it: opened from its menu and by another window's jump to an operand, edited
// with the grid's keys and line clipboard, sorted by its titles; and the dialogs of the
// symbol import and of the UDT tools.

// The drives name a parameter "signals", which Qt defines: they come first.
#include "drives/AntrBase.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QPointer>
#include <QCheckBox>
#include <QHeaderView>
#include <QTimer>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QListWidget>
#include <QGroupBox>
#include <QComboBox>
#include <QDialog>
#include <QMdiArea>
#include <QMimeData>
#include <QMenu>
#include <QtTest/QTest>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <filesystem>
#include <fstream>
#include <memory>

#include "QtShellFixture.h"
#include "controls/ui/Buttons.h"
#include "support/MenuClicks.h"
#include "app/sample/ConveyorSample.h"
#include "core/Settings.h"
#include "core/TextUtils.h"
#include "core/platform/FileDialogs.h"
#include "core/platform/IniFile.h"
#include "core/platform/MainFormMessages.h"
#include "core/platform/MainFormSenders.h"
#include "plc/blocks/S7DL.h"
#include "plc/types/SymbolRecords.h"
#include "plc/types/VarInfo.h"
#include "plant/AnlageGlob.h"
#include "plant/El.h"
#include "plant/PlantLists.h"
#include "shell/ui/QtPlainPrinter.h"
#include "signals/BitList.h"
#include <QPrinter>
#include "shell/symbols/ui/AdrForm.h"
#include "shell/editors/ui/QuerverweiseForm.h"
#include "shell/editors/ui/UmverdrahtenForm.h"
#include "plc/editors/Rewire.h"
#include "plc/blocks/SPSProgU.h"
#include "shell/symbols/ui/ColumnWidths.h"
#include "shell/editors/ui/ListSelectForm.h"
#include "shell/symbols/ui/RslAliasTableForm.h"
#include "shell/symbols/ui/RslDeveloperForms.h"
#include <QTableWidget>
#include "symbols/RsLogixDataTypeImportU.h"
#include "symbols/RslTagDataSets.h"
#include "plc/blocks/S7DB.h"
#include "core/AlignOrder.h"
#include "core/platform/MessageQueue.h"
#include "shell/symbols/ui/SymTableForm.h"
#include "shell/symbols/ui/SymUdtTools.h"
#include "shell/symbols/ui/SymbolWindows.h"
#include "shell/symbols/ui/UdtNumberForm.h"
#include "shell/ui/EditorWindows.h"
#include "MacroRunQt.h"
#include "symbols/SymbolsRegister.h"
#include "plc/blocks/S7DeklaB.h"
#include "plc/blocks/UdtList.h"
#include "shell/ui/FormHaupt.h"
#include "shell/ui/OptionsForm.h"
#include "DialogDriver.h"
#include "plc/cpu/CpuPropsU.h"
#include "shell/ui/MainMenus.h"
#include "symbols/SymList.h"
#include "symbols/ui/ComCsvServiceForm.h"
#include "symbols/ui/SymGrid.h"
#include "symbols/ui/TypPopupMenu.h"
#include "symbols/ui/SymImportOffsetForm.h"
#include "symbols/ui/SymUdtForms.h"

namespace {

namespace fs = std::filesystem;
namespace sui = korvex::symbols::ui;
using korvex::shell::symbols::ui::TSymTableForm;
using korvex::shell::ui::TFormHaupt;

// Base of the tests of the symbol table: it puts the symbol windows on top of the conveyor main
// window and gives the tests their way in. Tests drive the window through its grid but mostly
// check Rows(), the data behind it. Mind the counting: GoTo and PopupTitleMenu number the columns
// from 1, while GetCells, the model and the header sections number them from 0, so the symbol is
// grid column 2 and cell 1.
class SymbolWindow : public shell_test::ConveyorWindowFixture {
protected:
    void SetUp() override {
        ConveyorWindowFixture::SetUp();
        korvex::shell::symbols::ui::InstallSymbolWindows(*Form);
    }
    void TearDown() override {
        // The table is closed and the waiting events are run while the symbol windows are still
        // installed and the main window still exists; the steps of SetUp are then undone in
        // reverse order.
        korvex::shell::symbols::ui::CloseSymTableForm();
        QApplication::processEvents();
        korvex::shell::symbols::ui::UninstallSymbolWindows();
        ConveyorWindowFixture::TearDown();
    }
    // Goes the way of the menu action and waits until the window has registered itself. The
    // function returns a reference, so ASSERT cannot be used in it; it throws instead, which ends
    // the test at once when no window came up.
    TSymTableForm& Open() {
        QAction* item = Form->Menus().Action("MISymboltabelle");
        EXPECT_TRUE(item && item->isEnabled());
        if (item) item->trigger();
        shell_test::ProcessUntil([] { return TSymTableForm::Instance() != nullptr; });
        TSymTableForm* f = TSymTableForm::Instance();
        if (!f) throw std::runtime_error("no symbol window");
        return *f;
    }
    // Builds an operand as another window would send it: the address is parsed from the text, and
    // the text itself is kept as the absolute name. ShowSym can then name a new row by it.
    static TOper Oper(const char* text) {
        TOper o;
        korvex::ReadOperandText(text, o.A);
        o.S.FAbs = text;
        return o;
    }
    static void Key(QWidget* w, Qt::Key k, Qt::KeyboardModifiers m = {}) { QTest::keyClick(w, k, m); }
    // The global symbol list's own rows, which exist with or without the window; edits made in the
    // grid are read back here.
    TSymDataSet& Rows() { return GlobalSymList().DataSet(); }

};

TEST_F(SymbolWindow, OpensFromItsMenuAndShowsTheOperandsOfJumps) {
    TSymTableForm& f = Open();
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Zugeordnete Symbole"));
    EXPECT_TRUE(Form->MdiArea()->subWindowList().contains(&f));
    const int32_t before = Rows().RowCount();

    // Another window's jump to an operand that has no row: one row, selected, however often.
    for (int i = 0; i < 2; ++i) {
        // The same operand is sent twice. The first jump adds the row, the second has to find it,
        // so the count below rises by 1 and not by 2.
        korvex::platform::SendCmShowSymbolTabelle(std::make_shared<TOperObj>(Oper("E 77.7")));
        QApplication::processEvents();
    }
    EXPECT_EQ(Rows().RowCount(), before + 1);
    const int32_t row = f.Grid().CurrentRow();
    ASSERT_GE(row, 0);
    EXPECT_EQ(Rows().GetCells(1, row), "E 77.7") << "named by its absolute text";
    EXPECT_TRUE(f.Grid().RowSelect());

    // Dragged into an editor, the row is its symbol as an operand.
    std::unique_ptr<QMimeData> drag(f.Grid().model()->mimeData({f.Grid().currentIndex()}));
    // The drag data belongs to the caller, hence the unique_ptr. The quotes in the text mark a
    // symbol, even though this symbol reads like an address.
    ASSERT_NE(drag, nullptr);
    EXPECT_EQ(drag->text(), QStringLiteral("\"E 77.7\""));

    // A bit of a data block has no place in the table: nothing added.
    TOper dbx;
    dbx.A.Opt = DX_Opt;
    dbx.A.DBNr = 5;
    f.ShowSym(dbx);
    EXPECT_EQ(Rows().RowCount(), before + 1);

    // An instance FB shows the FB's row.
    TOper fb;
    fb.A.Opt = FB_Opt;
    fb.A.ByteNr = 40;
    fb.S.FSym = "Foerderer";
    f.ShowSym(fb);
    const int32_t fbRow = f.Grid().CurrentRow();
    // The copy keeps number 40 and the symbol and changes just the operand type, so a lookup that
    // compared types strictly would add another row here.
    TOper ifb = fb;
    ifb.A.Opt = IFBOpt;
    f.ShowSym(ifb);
    EXPECT_EQ(f.Grid().CurrentRow(), fbRow);
    // Two rows since the start: "E 77.7" and the FB. Neither the data block bit nor the instance
    // FB has added one.
    EXPECT_EQ(Rows().RowCount(), before + 2);
}

TEST_F(SymbolWindow, ReopensWithTheProjectOnlyWhenLeftOpen) {
    TZqIniFile* ini = korvex::ZqIniFile();
    ASSERT_NE(ini, nullptr);
    Open();
    // The project's settings written with the window open: it reopens from its section.
    Form->SaveMdiChildren();
    // The sections whose names begin with "002_" belong to window kind 2, the number handed to
    // ReopenWindow below. rfind with position 0 is a test for the beginning of the string.
    std::string section;
    for (const std::string& s : ini->ReadSections())
        if (s.rfind("002_", 0) == 0) section = s;
    ASSERT_FALSE(section.empty());
    // The default handed to ReadBool is the opposite of what is expected, here and in the check
    // after closing, so a key that was never written fails the test instead of passing by its
    // default.
    EXPECT_TRUE(ini->ReadBool(section, "ToOpen", false));
    EXPECT_EQ(ini->ReadInteger(section, "Column1", 0), 13) << "the default width, stored as it was read";
    korvex::shell::symbols::ui::CloseSymTableForm();
    // Qt does not run deferred deletions from a plain processEvents, so they are sent explicitly;
    // without this, Instance() could still give the closed window.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(TSymTableForm::Instance(), nullptr);
    // Closed by hand: its section says so, and the project does not reopen it.
    for (const std::string& s : ini->ReadSections())
        if (s.rfind("002_", 0) == 0) {
            EXPECT_FALSE(ini->ReadBool(s, "ToOpen", true)) << s;
            Form->ReopenWindow(2, s);
        }
    EXPECT_EQ(TSymTableForm::Instance(), nullptr);
    // Nothing but this flag changes between the two calls of ReopenWindow, so it is the flag that
    // decides whether the window comes back.
    ini->WriteBool(section, "ToOpen", true);
    Form->ReopenWindow(2, section);
    EXPECT_NE(TSymTableForm::Instance(), nullptr);
}

TEST_F(SymbolWindow, EnterDeleteAndTheLineClipboardActAsTheKeyTableSays) {
    TSymTableForm& f = Open();
    sui::TSymGrid& g = f.Grid();
    ASSERT_GT(Rows().RowCount(), 1);
    const int32_t n = Rows().RowCount();

    // Enter in Kommentar: a new row after the current one, the caret in its symbol cell.
    g.SetRowSelect(false);
    // Row 0, grid column 5, which is Kommentar. Enter there inserts at row 1, so the new row is
    // the one the following steps edit.
    g.GoTo(0, 5);
    Key(&g, Qt::Key_Return);
    EXPECT_EQ(Rows().RowCount(), n + 1);
    EXPECT_EQ(g.CurrentRow(), 1);
    EXPECT_EQ(g.CurrentGridColumn(), 2);
    // Enter in Symbol goes on to Adresse.
    Key(&g, Qt::Key_Return);
    EXPECT_EQ(g.CurrentGridColumn(), 3);
    // A symbol typed into the new row stays.
    g.GoTo(1, 2);
    g.edit(g.currentIndex());
    ASSERT_NE(g.InplaceEditor(), nullptr);
    QTest::keyClicks(g.InplaceEditor(), "Neu1");
    // Return in the cell's editor hands the text over to the row. The check after it reads cell 1
    // of row 1, the same place as grid column 2.
    Key(g.InplaceEditor(), Qt::Key_Return);
    EXPECT_EQ(Rows().GetCells(1, 1), "Neu1");

    // The keypad's "*" in the address cell is the output letter.
    g.GoTo(1, 3);
    g.edit(g.currentIndex());
    ASSERT_NE(g.InplaceEditor(), nullptr);
    // The cell may already hold text; it is emptied so that the comparison below sees nothing but
    // the typed keys.
    g.InplaceEditor()->clear();
    // The keypad modifier is what tells this key from the "*" of the main keyboard, so it has to
    // be sent with it.
    QTest::keyClick(g.InplaceEditor(), Qt::Key_Asterisk, Qt::KeypadModifier);
    QTest::keyClicks(g.InplaceEditor(), "4.0");
    EXPECT_EQ(g.InplaceEditor()->text(), QStringLiteral("A4.0"));
    // The conversion has been checked on the editor's text, so the edit is abandoned and the row
    // is not given the address.
    Key(g.InplaceEditor(), Qt::Key_Escape);

    // Eleven Deletes in a row with the CPU option off: the hint once, then counting again.
    Messages->Answer = korvex::mrCancel;  // every delete question answered no
    g.SetRowSelect(true);
    g.GoTo(0, 2);
    for (int i = 0; i < 11; ++i) Key(&g, Qt::Key_Delete);
    EXPECT_EQ(Messages->Count("#110718_0723"), 1);
    EXPECT_EQ(g.LoeschCount(), 0);
    // n was taken before Enter added its row, so n + 1 is the count with nothing deleted.
    EXPECT_EQ(Rows().RowCount(), n + 1) << "every delete was declined";

    // Shift+Delete in line selection copies and deletes; Ctrl+V pastes it back flagged.
    Messages->Answer = korvex::mrOk;
    // Remembered to recognise the row after it has gone through the clipboard. Deleting brings the
    // count from n + 1 back to n, and pasting brings it to n + 1 again.
    const std::string sym = Rows().GetCells(1, 0);
    Key(&g, Qt::Key_Delete, Qt::ShiftModifier);
    EXPECT_EQ(Rows().RowCount(), n);
    EXPECT_NE(Rows().GetCells(1, 0), sym);
    Key(&g, Qt::Key_V, Qt::ControlModifier);
    ASSERT_EQ(Rows().RowCount(), n + 1);
    // The cursor stands on row 0 after the delete, and the pasted line takes that place again
    // rather than being appended at the end.
    EXPECT_EQ(Rows().GetCells(1, 0), sym);
    // Model column 1 is the symbol cell. The pasted row carries the error mode although the row it
    // was copied from has just been deleted.
    EXPECT_EQ(g.model()->index(0, 1).data(sui::FieldModeRole).toInt(), static_cast<int>(fmError));
}

TEST_F(SymbolWindow, TitlesSortAndOnlyTheAddressOffersTheSpecialSort) {
    TSymTableForm& f = Open();
    sui::TSymGrid& g = f.Grid();
    struct Case {
        int32_t Column;
        bool Special;
    };
    for (const Case c : {Case{3, true}, Case{2, false}, Case{5, false}}) {
        // Grid columns 3, 2 and 5 are Adresse, Symbol and Kommentar. The menu is opened by call at
        // a fixed point, so no right click has to be aimed at a title.
        g.PopupTitleMenu(c.Column, {10, 10});
        ASSERT_NE(g.TitleMenu(), nullptr);
        // Both flags start as false, so an entry that is not in the menu counts the same as one
        // that is hidden. The descending special sort is expected on none of the three columns,
        // not even on the address.
        bool special = false, specialDown = false;
        for (QAction* a : g.TitleMenu()->actions()) {
            if (a->text() == QStringLiteral("Aufsteigend sortieren (Sonder)")) special = a->isVisible();
            if (a->text() == QStringLiteral("Absteigend sortieren (Sonder)")) specialDown = a->isVisible();
        }
        g.TitleMenu()->hide();
        EXPECT_EQ(special, c.Special) << "column " << c.Column;
        EXPECT_FALSE(specialDown);
    }
    // A left click on the Symbol title sorts by symbol.
    QHeaderView* h = g.horizontalHeader();
    // The middle of header section 1, in coordinates of the header's viewport, because that widget
    // receives the click. Sections count from 0, so section 1 is the symbol that GoTo calls column
    // 2.
    const QPoint symbolTitle(h->sectionViewportPosition(1) + h->sectionSize(1) / 2, h->height() / 2);
    QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, symbolTitle);
    EXPECT_EQ(Rows().SymSortMode(), smSymAsc);
    // Neighbouring rows are compared with "not greater", so equal symbols are allowed.
    for (int32_t i = 1; i < Rows().RowCount(); ++i) EXPECT_LE(Rows().GetCells(1, i - 1), Rows().GetCells(1, i));
    // "Typ" does not sort.
    const QPoint typTitle(h->sectionViewportPosition(3) + h->sectionSize(3) / 2, h->height() / 2);
    g.GoTo(0, 3);
    QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, typTitle);
    // The mode is still the one set by the click on Symbol; a sort by "Typ" would have replaced
    // it.
    EXPECT_EQ(Rows().SymSortMode(), smSymAsc);
}

TEST_F(SymbolWindow, TheTypeMenuTypesTheTypeIntoItsEditor) {
    struct Case {
        const char* Caption;
        const char* Typed;
    };
    for (const Case c : {Case{"&ARRAY", "ARRAY["}, Case{"&STRUCT", "STRUCT"}, Case{"DI&NT", "DINT"},
                         Case{"BLOCK_&FB", "BLOCK_FB"}}) {
        // A new line edit for each case, so the text left by one entry cannot mix with the next.
        // ARRAY types its opening bracket as well, because bounds have to follow it.
        QLineEdit edit;
        QMenu& menu = sui::TypPopupMenu(&edit);
        QAction* entry = nullptr;
        for (QAction* a : menu.actions())
            if (a->text() == QString::fromUtf8(c.Caption)) entry = a;
        // The captions are compared with their "&", as the action stores them. The check stands
        // before trigger(), which would otherwise be called on a null pointer.
        ASSERT_NE(entry, nullptr) << c.Caption;
        entry->trigger();
        EXPECT_EQ(edit.text(), QString::fromLatin1(c.Typed)) << c.Caption;
    }
}

TEST_F(SymbolWindow, PastedTextLosesItsLineBreaks) {
    // Both pairs go, also the one at the end, and no blank takes their place: "ab" and "cd" become
    // "abcd".
    EXPECT_EQ(sui::JoinPastedLines(QStringLiteral("ab\r\ncd\r\n")), QStringLiteral("abcd"));
    EXPECT_EQ(sui::JoinPastedLines(QStringLiteral("a\nb")), QStringLiteral("a\nb")) << "only CR LF pairs";
}

TEST_F(SymbolWindow, ImportOptionsDialogGivesTheOptionsOfItsClose) {
    // One run of the dialog: what is typed, how it is closed, and the options that must come out
    // of it.
    struct Case {
        const char* Name;
        bool Ok;
        QString OffsetE;
        QString Prefix;
        int32_t ExpectE;
        std::string ExpectPrefix;
        bool ExpectMerk;
    };
    const Case cases[] = {
        {"closed without OK: inputs and outputs, no offsets", false, "12", "P", 0, "", false},
        {"an offset that is no number", true, "x", "", 0, "", false},
        {"blanks around the prefix", true, "4", " P ", 4, "P", false},
    };
    for (const Case& c : cases) {
        TImportOptionsRec o;
        // Set to true beforehand while each case expects false, so the test shows that the
        // dialog's result replaces the caller's value, even when it is cancelled.
        o.Import_Merk = true;
        sui::AskSymImportOffsets(o, Form.get(), [&](sui::TSymlistImportOffsetForm& d) {
            EXPECT_EQ(d.windowTitle(), QStringLiteral("Symboltabelle Import Offset"));
            d.EdiOffsetE->setText(c.OffsetE);
            d.EdPrefix->setText(c.Prefix);
            // The close is posted instead of called, so it happens when the dialog's events are
            // processed and not inside this callback. With the dialog as context, the timer lapses
            // if the dialog is gone first.
            QTimer::singleShot(0, &d, [&d, ok = c.Ok] { ok ? d.accept() : d.reject(); });
        });
        // Traced: the cancelled case ignores the typed "12" and gives 0, "x" is no number and also
        // gives 0, and "4" comes through as 4.
        EXPECT_EQ(o.E_Offset, c.ExpectE) << c.Name;
        EXPECT_EQ(o.SymPrefix, c.ExpectPrefix) << c.Name;
        EXPECT_TRUE(o.Import_Eing && o.Import_Ausg) << c.Name;
        EXPECT_EQ(o.Import_Merk, c.ExpectMerk) << c.Name;
    }
}

// Projekt > Importieren > Symboltabelle > Anhängen of the project's own table with an input
// offset and a prefix: the shifted inputs come in under the prefix, the outputs keep their
// addresses and stand in the table unchanged, and the warning box names each of them with
// its line and counts the rows the options leave out.
TEST_F(SymbolWindow, AppendingTheOwnTableWithOffsetAndPrefixNamesWhatStaysOut) {
    const auto before = Rows().RowCount();
    ASSERT_GE(Rows().FindSym("Leuchte"), 0);
    const std::string file = (Dir / "Symliste.ASC").string();
    auto& choosers = korvex::shell::symbols::ui::SymbolFileChoosers();
    // The choosers are shared beyond this test, so the earlier one is kept and put back after the
    // menu call; otherwise later code would go on calling a lambda whose captured locals no longer
    // exist.
    const auto keep = choosers.ImportFile;
    choosers.ImportFile = [&] { return file; };
    QTimer answer;
    // The menu click does not return while the options dialog is open, so the dialog is answered
    // by a timer that runs inside its event loop. A tick without that dialog does nothing.
    QObject::connect(&answer, &QTimer::timeout, [&] {
        auto* d = qobject_cast<sui::TSymlistImportOffsetForm*>(QApplication::activeModalWidget());
        if (!d) return;
        d->EdiOffsetE->setText(QStringLiteral("10"));
        d->EdPrefix->setText(QStringLiteral("P"));
        d->accept();
    });
    answer.start(10);
    EXPECT_TRUE(Form->Core().Menu().Click("MISymListAnhaengen"));
    answer.stop();
    choosers.ImportFile = keep;
    // Two rows for the two inputs: the offset 10 moves byte 0 to byte 10 and leaves the bit alone,
    // so Taster becomes "PTaster" at E 10.0 and Schranke "PSchranke" at E 10.1.
    ASSERT_EQ(Rows().RowCount(), before + 2);
    EXPECT_EQ(Rows().GetCells(2, Rows().FindSym("PTaster")), "E 10.0");
    EXPECT_EQ(Rows().GetCells(2, Rows().FindSym("PSchranke")), "E 10.1");
    // The line numbers are those of the file, which lists the two inputs before its outputs; each
    // output must be named exactly once.
    for (const char* out : {"Zeile 3: 'Band' A 0.0", "Zeile 4: 'Leuchte' A 0.1", "Zeile 5: 'Erzeuger' A 0.2"})
        EXPECT_EQ(Messages->Count(std::string("'Symliste.ASC' ") + out + " steht unverändert in der Tabelle"), 1) << out;
    EXPECT_EQ(Messages->Count("'Symliste.ASC': 4 Zeilen nach den Import-Optionen nicht übernommen"), 1);
}

TEST_F(SymbolWindow, TheDeveloperMenusTestCsvShowsAFileAsTheReaderSplitsIt) {
    const fs::path csv = Config / "tags.csv";
    {
        // Opened as binary so that the CR LF goes into the file as written on each platform.
        std::ofstream out(csv, std::ios::binary);
        out << "a;\"b;c\";d\r\n";
    }
    QStringList memo;
    // The window is modal: it is served once it shows.
    QTimer serve;
    QObject::connect(&serve, &QTimer::timeout, [&] {
        auto* d = qobject_cast<sui::TComCsvServiceForm*>(QApplication::activeModalWidget());
        if (!d) return;
        // Stopped before the dialog is worked on, so that a later tick cannot serve it a second
        // time.
        serve.stop();
        d->EdPath->setText(QString::fromStdString(Config.Path().string()));
        d->EdFileName->setText(QStringLiteral("tags.csv"));
        QTest::mouseClick(d->Button1, Qt::LeftButton);
        // The text is copied while the dialog is still there; reject() then ends the modal call,
        // and the checks run on the copy.
        memo = d->Memo1->toPlainText().split(QLatin1Char('\n'));
        d->reject();
    });
    serve.start(10);
    std::string why;
    EXPECT_TRUE(korvex::test::ClickMenuPath(*Form->menuBar(), {"MExtras", "MiEntwickler", "TestCsv"}, &why)) << why;
    ASSERT_TRUE(shell_test::ProcessUntil([&] { return !memo.isEmpty(); }));
    ASSERT_EQ(memo.size(), 1);
    // The quoted "b;c" stays one field and loses its quotes, while the first field is padded with
    // blanks up to its separator. The semicolon inside the quotes therefore does not split the
    // line.
    EXPECT_TRUE(memo[0].startsWith(QStringLiteral("a                        ;b;c"))) << memo[0].toStdString();
}

TEST_F(SymbolWindow, ErzeugeUdtNeedsAnEndByteOnlyWhenItCompletes) {
    sui::TSymMakeUdtForm d(Form.get());
    // Shown without a modal loop, so accept() can be called directly and its effect read in the
    // next line.
    d.show();
    d.EndByte->setText(QStringLiteral("x"));
    EXPECT_TRUE(d.Vervollstaendigen->isChecked()) << "typing an end byte ticks it";
    d.accept();
    EXPECT_EQ(Messages->Count("#110718_0625"), 1);
    EXPECT_TRUE(d.isVisible()) << "the dialog stays open";
    // With the tick removed, the "x" in the end byte field no longer stands in the way. The data
    // then carry "65000" as the end byte instead of the typed text.
    d.Vervollstaendigen->setChecked(false);
    d.accept();
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(d.GetUdtData().REndByteStr, "65000");
    EXPECT_FALSE(d.GetUdtData().RVervollstaendigen);
}

TEST_F(SymbolWindow, ErzeugeUdtCancelledBuildsNothing) {
    const int32_t before = UdtList().Count();
    // The cancelled run comes first, so the count must still be the starting one; the accepted run
    // then adds exactly one type. Run the other way round, the expected numbers would not hold.
    for (const bool ok : {false, true}) {
        // Posted before the call that opens the dialog, because that call returns only after the
        // dialog has been closed. An ASSERT in the lambda leaves the lambda and not the test.
        QTimer::singleShot(0, [ok] {
            auto* d = qobject_cast<sui::TSymMakeUdtForm*>(QApplication::activeModalWidget());
            ASSERT_NE(d, nullptr);
            d->UdtName->setText(QStringLiteral("Eingaenge"));
            d->EndByte->setText(QStringLiteral("3"));
            ok ? d->accept() : d->reject();
        });
        korvex::shell::symbols::ui::RunErzeugeUdt(Form.get(), {0, 0});
        EXPECT_EQ(UdtList().Count(), before + (ok ? 1 : 0)) << (ok ? "OK builds" : "Abbrechen builds nothing");
    }
    // Looked up by the name typed in the accepted run. Both pointers are checked before the first
    // declaration line is read through them.
    TUdt* udt = UdtList().GetUserDefinedType("Eingaenge");
    ASSERT_NE(udt, nullptr);
    ASSERT_NE(udt->DekloB(), nullptr);
    EXPECT_EQ(udt->DekloB()->GetLine(0)->FDeklaName, "Taster") << "the inputs of the sample, from byte 0";
}

TEST_F(SymbolWindow, SymEntriesFromUdtWithoutPrefixAreInvalid) {
    Open();
    const int32_t n = Rows().RowCount();
    QTimer::singleShot(0, [] {
        auto* d = qobject_cast<sui::TSymAusUdtForm*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        // The choice is set directly on the dialog and its other fields are left as they open, so
        // no prefix is typed. The refusal is checked by its full text and by the unchanged row
        // count.
        d->ChosenUdt = "Irgendein";
        d->accept();
    });
    TSymTableForm::Instance()->SymAusUdt();
    EXPECT_EQ(Messages->Count("#110712_0707\r\nUngültige Daten"), 1);
    EXPECT_EQ(Rows().RowCount(), n);
}

}  // namespace

namespace {

using korvex::shell::symbols::ui::TAdrForm;

// Adds the address table to the symbol window's fixture, so a test can have both tables open. Its
// TearDown closes the address window first and leaves the rest to the base class, which takes the
// main window down.
class AddressWindow : public SymbolWindow {
protected:
    void TearDown() override {
        korvex::shell::symbols::ui::CloseAdrForm();
        QApplication::processEvents();
        SymbolWindow::TearDown();
    }
    // Works like Open(): the menu action, then a wait for the instance, and an exception instead
    // of a null reference.
    TAdrForm& OpenAdr() {
        QAction* item = Form->Menus().Action("MIAdressentabelle");
        EXPECT_TRUE(item && item->isEnabled());
        if (item) item->trigger();
        shell_test::ProcessUntil([] { return TAdrForm::Instance() != nullptr; });
        TAdrForm* f = TAdrForm::Instance();
        if (!f) throw std::runtime_error("no address window");
        return *f;
    }
};

TEST_F(AddressWindow, OpensFromItsMenuAndItsRowCountNeverChanges) {
    TAdrForm& f = OpenAdr();
    EXPECT_EQ(f.windowTitle(), QStringLiteral("In der Anlage verwendete SPS-Adressen"));
    korvex::shell::symbols::ui::TAdrGrid& g = f.Grid();
    const int32_t n = f.Rows().RowCount();
    ASSERT_GT(n, 1);

    // The first move after opening leaves the plant's selection alone; later ones select.
    AnlageGlob().Selected.Clear();
    g.GoTo(0, 1);
    QApplication::processEvents();
    EXPECT_EQ(AnlageGlob().Selected.Count(), 0);
    // Searches from the last row upwards and leaves out row 0, where the cursor already stands:
    // going there again would be no move and select nothing. Without a named element the result is
    // -1, which the check below turns into a failure.
    const int32_t withElement = [&] {
        for (int32_t i = n - 1; i > 0; --i)
            if (!f.Rows().GetCells(0, i).empty()) return i;
        return -1;
    }();
    ASSERT_GT(withElement, 0);
    g.GoTo(withElement, 1);
    // The plant's selection follows the cursor through the event loop, so it is waited for instead
    // of being read straight after GoTo.
    shell_test::ProcessUntil([] { return AnlageGlob().Selected.Count() > 0; });
    ASSERT_EQ(AnlageGlob().Selected.Count(), 1);
    EXPECT_EQ(AnlageGlob().Selected.Get(0)->GetElName(), f.Rows().GetCells(0, withElement));

    // Enter in the last editable cell of the last row, Down there, Ctrl+Delete: no row more or less.
    g.GoTo(n - 1, 5);
    Key(&g, Qt::Key_Return);
    Key(&g, Qt::Key_Down);
    // In an ordinary editable grid, Down on the last row could append a line; here the cursor has
    // to stay where it is.
    EXPECT_EQ(g.CurrentRow(), n - 1);
    Key(&g, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(f.Rows().RowCount(), n);
    EXPECT_EQ(Messages->Count("No DeleteData"), 0) << "Ctrl+Delete is refused before it asks";
    // A plain Delete in the first column reaches the rows, which refuse it.
    g.GoTo(n - 1, 1);
    Key(&g, Qt::Key_Delete);
    // This message shows that the key got as far as the rows. Ctrl+Delete before it was stopped
    // earlier, in the grid, and left no question behind.
    EXPECT_EQ(Messages->Count("#110713_0849"), 1);
    EXPECT_EQ(f.Rows().RowCount(), n);

    // An update bracket's end without its beginning leaves the counter at 0 and rebuilds.
    korvex::shell::symbols::ui::AdrFormEndUpdate();
    // The counter must not become negative: an end without a beginning stops at 0, and the rebuilt
    // table has the same rows as before.
    EXPECT_EQ(f.FBlockBuildAdrIndex, 0);
    EXPECT_EQ(f.Rows().RowCount(), n);

    // "N" does not sort; the address special sort is offered on "Adresse" only.
    g.PopupTitleMenu(3, {10, 10});
    // Either no menu was ever made for this grid, or there is one that is not showing; both count
    // as not offered.
    EXPECT_TRUE(g.TitleMenu() == nullptr || !g.TitleMenu()->isVisible());
    g.PopupTitleMenu(5, {10, 10});
    ASSERT_NE(g.TitleMenu(), nullptr);
    bool special = false;
    // In this grid the address is column 5 (cell 4), not column 3 as in the symbol table.
    for (QAction* a : g.TitleMenu()->actions())
        if (a->text() == QStringLiteral("Aufsteigend sortieren (Sonder)")) special = a->isVisible();
    g.TitleMenu()->hide();
    EXPECT_TRUE(special);
}

// A click on the Symbol title sorts by symbol: the progress window says so while it sorts and
// goes again; the other titles sort without it.
TEST_F(AddressWindow, SortingBySymbolShowsWhatIsBeingDoneWhileItSorts) {
    // A progress window of the test's own. It is installed before the address window opens, so
    // that the work of opening reports to it as well.
    TProgressMeldungForm progress;
    progress.Install();
    // What the window showed each time it came up.
    struct TShows : QObject {
        TProgressMeldungForm* Form = nullptr;
        std::vector<std::pair<QString, QString>> Seen;
        // Title and text are copied at the moment of the show event, because both may have changed
        // or the window may be hidden again by the time the click returns. Returning false lets
        // the event go on to the window.
        bool eventFilter(QObject* o, QEvent* e) override {
            if (o == Form && e->type() == QEvent::Show) Seen.emplace_back(Form->windowTitle(), Form->LAktion->text());
            return false;
        }
    } shows;
    shows.Form = &progress;
    progress.installEventFilter(&shows);
    TAdrForm& f = OpenAdr();
    korvex::shell::symbols::ui::TAdrGrid& g = f.Grid();
    ASSERT_GT(f.Rows().RowCount(), 1);
    QHeaderView* h = g.horizontalHeader();
    // Clicks the middle of a title, given by its header section from 0, and then runs the events
    // so that what the click set off is finished before the checks.
    auto clickTitle = [&](int section) {
        QTest::mouseClick(h->viewport(), Qt::LeftButton, {},
                          QPoint(h->sectionViewportPosition(section) + h->sectionSize(section) / 2, h->height() / 2));
        QApplication::processEvents();
    };
    // The waits shown (the window also shows other work, the check of the elements).
    auto waits = [&] {
        // The recorded shows are never cleared, so each call gives the list of waits since the
        // start of the test, without the shows that carry another title.
        std::vector<QString> w;
        for (const auto& [title, action] : shows.Seen)
            if (title == QStringLiteral("Bitte warten")) w.push_back(action);
        return w;
    };
    clickTitle(0);  // Element
    EXPECT_TRUE(waits().empty());
    clickTitle(1);  // Symbol
    // One entry in the whole list proves two things: the Symbol click showed the window once, and
    // the Element click before it added nothing.
    EXPECT_EQ(waits(), (std::vector<QString>{"Sortiere Symbole aufsteigend"}));
    EXPECT_FALSE(progress.isVisible()) << "gone once sorted";
    for (int32_t i = 1; i < f.Rows().RowCount(); ++i) EXPECT_LE(f.Rows().GetCells(1, i - 1), f.Rows().GetCells(1, i));
}

// A new address typed for a signal that the program uses asks "Bestätigung" in the middle of
// the screen with "&Nein" as the default; "&Ja" clicked rewires the program with the signal.
TEST_F(AddressWindow, ANewAddressAsksWhetherTheProgramFollowsAndYesRewiresIt) {
    // 0 is the setting under which the question is asked; the test reads it again at the end,
    // because answering "&Ja" must not turn the question off.
    ProgCpuProps().Umverdrahten = 0;  // ask
    TAdrForm& f = OpenAdr();
    korvex::shell::symbols::ui::TAdrGrid& g = f.Grid();
    // Cell 4 holds the address text, the same place as grid column 5, which is edited below.
    int32_t row = -1;
    for (int32_t i = 0; i < f.Rows().RowCount(); ++i)
        if (f.Rows().GetCells(4, i) == "E 0.1") row = i;
    ASSERT_GE(row, 0);
    // What the question looked like while it was open. The starting values are the opposite of
    // what is expected, so a property that was never read fails its check.
    struct Seen {
        QString Title;
        bool CloseButton = true, NoIsDefault = false, NoHasFocus = false, Centred = false;
    } seen;
    QTimer serve;
    QObject::connect(&serve, &QTimer::timeout, [&] {
        auto* d = qobject_cast<korvex::editors::ui::TUmverdrahtenFrageForm*>(QApplication::activeModalWidget());
        if (!d) return;
        serve.stop();
        // All properties are read before "&Ja" is clicked, since the dialog closes on the click
        // and its state can no longer be asked for.
        seen.Title = d->windowTitle();
        seen.CloseButton = d->windowFlags().testFlag(Qt::WindowCloseButtonHint);
        // Default button and focus are two different things in Qt: Enter goes to the default
        // button, Space to the focused one. Both have to point at "&Nein" so that a stray key does
        // not rewire the program.
        seen.NoIsDefault = d->BNo->isDefault();
        seen.NoHasFocus = d->focusWidget() == d->BNo;
        const QPoint centre = d->screen()->availableGeometry().center();
        // Within the frame's width of the screen's middle.
        seen.Centred = (d->frameGeometry().center() - centre).manhattanLength() < 12;
        QTest::mouseClick(d->BYes, Qt::LeftButton);
    });
    // Started before the edit, because the Return that ends it may not come back until the
    // question has been answered.
    serve.start(10);
    g.GoTo(row, 5);
    QTest::keyClick(&g, Qt::Key_F2);
    // An item view makes its cell editors children of its viewport, which is why the line edit is
    // looked for there.
    auto* line = g.viewport()->findChild<QLineEdit*>();
    ASSERT_NE(line, nullptr) << "F2 opens the cell's editor";
    // The editor opens with the old address; with all of it selected, the first typed key replaces
    // it.
    line->selectAll();
    QTest::keyClicks(line, QStringLiteral("E 0.5"));
    QTest::keyClick(line, Qt::Key_Return);
    ASSERT_TRUE(shell_test::ProcessUntil([&] { return !seen.Title.isEmpty(); }));
    EXPECT_EQ(seen.Title, QStringLiteral("Bestätigung"));
    EXPECT_FALSE(seen.CloseButton) << "no buttons in the title bar";
    EXPECT_TRUE(seen.NoIsDefault);
    EXPECT_TRUE(seen.NoHasFocus);
    EXPECT_TRUE(seen.Centred);
    // The row is searched again by its new address, as the change may have given it another place
    // in the table.
    int32_t moved = -1;
    for (int32_t i = 0; i < f.Rows().RowCount(); ++i)
        if (f.Rows().GetCells(4, i) == "E 0.5") moved = i;
    EXPECT_GE(moved, 0) << "the signal has its new address";
    EXPECT_EQ(Messages->Count("Umverdrahtungen vorgenommen"), 1);
    TOper used;
    // Used as the proof that the program was rewired: the operand is accepted here as one that can
    // be rewired, and the parsed form itself is not needed.
    EXPECT_TRUE(korvex::editors::ParseRewireOperand("E 0.5", used)) << "the program uses the new address";
    EXPECT_EQ(ProgCpuProps().Umverdrahten, 0) << "asked again next time";
}

TEST_F(AddressWindow, FilteredToAnElementShowsOnlyItsSignals) {
    // The filter takes elements and not names, so the light barrier is first looked up in the
    // plant's list.
    TEl* barrier = nullptr;
    for (TEl* el : PlantLists().AlleElemente)
        if (el->GetElName() == "Lichtschranke") barrier = el;
    ASSERT_NE(barrier, nullptr);
    TAdrForm& f = korvex::shell::symbols::ui::ShowAdrFormFiltered(Form->MdiArea(), {barrier});
    // Checked before the loop, which would otherwise pass on an empty table without having
    // compared anything.
    ASSERT_GT(f.Rows().RowCount(), 0);
    for (int32_t i = 0; i < f.Rows().RowCount(); ++i) EXPECT_EQ(f.Rows().GetCells(0, i), "Lichtschranke");
    EXPECT_TRUE(AdrTable().GetFilterAktiv());
    // The window opened with the filter on, as the line above confirms, so this one toggle turns
    // it off.
    f.AAdrFilterToggleExecute();
    EXPECT_GT(f.Rows().RowCount(), 1) << "filter off: every signal";
}

TEST_F(AddressWindow, BothTablesPrintAsPdf) {
    TAdrForm& f = OpenAdr();
    const fs::path pdf = Config / "Adressen.pdf";
    {
        // The printer lives in a block of its own, so it is closed and its file complete before
        // the test looks at the file.
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(pdf.string()));
        korvex::shell::ui::TQtPlainPrinter plain(printer);
        korvex::shell::symbols::ui::PrintAdrTable(plain, f.Rows());
    }
    const fs::path sympdf = Config / "Symbole.pdf";
    {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(sympdf.string()));
        korvex::shell::ui::TQtPlainPrinter plain(printer);
        korvex::shell::symbols::ui::PrintSymTable(plain);
    }
    ASSERT_TRUE(fs::exists(pdf) && fs::exists(sympdf));
    // A rough lower limit that tells a printed page from an empty file; the contents are not
    // compared.
    EXPECT_GT(fs::file_size(pdf), 1000u);
    // When the variable names an existing folder, both PDFs are copied there to be looked at after
    // the run. Overwriting is allowed because copy_file would otherwise fail on the second run.
    if (const char* keep = std::getenv("KORVEX_KEEP_PRINT")) {
        fs::copy_file(pdf, fs::path(keep) / "Adressen.pdf", fs::copy_options::overwrite_existing);
        fs::copy_file(sympdf, fs::path(keep) / "Symbole.pdf", fs::copy_options::overwrite_existing);
    }
}

TEST_F(AddressWindow, AJumpToAnOperandSelectsItsRow) {
    korvex::platform::SendCmShowAdressenTabelle(std::make_shared<TOperObj>(Oper("E 0.1")));
    QApplication::processEvents();
    // OpenAdr() is not called in this test: the jump alone has to bring up the window, so the
    // instance is checked before its rows are read.
    TAdrForm* f = TAdrForm::Instance();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->Rows().GetCells(4, f->Grid().CurrentRow()), "E 0.1");
    EXPECT_EQ(f->Rows().SortMode(), saSymAsc) << "sorted by symbol first";
}

// OK with the IEC box changed re-checks the symbol rows, redraws both open tables in the new
// operand letters and closes the cross references; OK with the box as it was leaves them alone.
TEST_F(AddressWindow, TheIecSwitchRechecksTheSymbolsAndRedrawsBothTables) {
    TAdrForm& adr = OpenAdr();
    TSymTableForm& sym = Open();
    ASSERT_GT(Rows().RowCount(), 0);
    korvex::shell::ui::InstallOptionsForm(*Form);
    korvex::editors::ui::InstallCrossReferenceWindows(*Form);
    // Puts the global operand letters back and removes the extra windows on each way out, also
    // when an ASSERT leaves the test early. Otherwise the tests that follow would run with
    // international letters.
    struct Restore {
        ~Restore() {
            SetIecFlag(false);
            korvex::editors::ui::UninstallCrossReferenceWindows();
            korvex::shell::ui::UninstallOptionsForm();
        }
    } restore;
    // Looks for a row that has no error and a real operand type. A row with a fault of its own
    // would keep its flag after the re-check and spoil the comparison.
    const int32_t row = [&] {
        for (int32_t i = 0; i < Rows().RowCount(); ++i)
            if (!Rows().GetData(i)->Error && Rows().GetData(i)->FAdres.Opt != O__Opt) return i;
        return -1;
    }();
    ASSERT_GE(row, 0);
    const std::string before = Rows().GetCells(2, row);
    // The round without a change runs first, while the flag is still false. The second round ticks
    // the box, and the switch then stays on for the check after the loop.
    for (const bool tick : {false, true}) {
        Rows().GetData(row)->Error = true;  // a flag the rows no longer justify
        Form->Core().Menu().Click("MIQuerverweise");
        ASSERT_TRUE(shell_test::ProcessUntil([] { return korvex::editors::ui::TQuerverweiseForm::Instance() != nullptr; }));
        // The switch may hide the window or delete it. A QPointer turns null on deletion, so the
        // check below covers both cases without a dangling pointer.
        QPointer<QWidget> querverweise = korvex::editors::ui::TQuerverweiseForm::Instance();
        // The spies are made anew in each round and start at 0, after both tables have opened, so
        // they count nothing but the resets caused by this OK.
        QSignalSpy symReset(&sym.Model(), &QAbstractItemModel::modelReset);
        QSignalSpy adrReset(&adr.Model(), &QAbstractItemModel::modelReset);
        // Prepared before the menu click, which blocks while the options dialog is open. The box
        // is clicked just in the second round, since a click toggles it.
        shell_test::WhenModal([tick](TDialogForm& f) {
            f.PageControl1->setCurrentWidget(f.PageOf("TabSPS"));
            if (tick) qobject_cast<QCheckBox*>(f.ControlWidget("CbIEC"))->click();
            f.BbOk->click();
        });
        Form->Core().Menu().Click("MiOptionen");
        QApplication::processEvents();
        EXPECT_EQ(IecFlag, tick);
        // The flag was planted without a cause. Without a change nobody looks at the rows and it
        // stays true; after the switch the re-check finds the row in order and clears it.
        EXPECT_EQ(Rows().GetData(row)->Error, !tick) << tick;
        EXPECT_EQ(symReset.count() > 0, tick) << tick;
        EXPECT_EQ(adrReset.count() > 0, tick) << tick;
        EXPECT_EQ(querverweise && querverweise->isVisible(), !tick) << "the cross references";
    }
    EXPECT_NE(Rows().GetCells(2, row), before) << "the address in international letters";
}

// "Define Number for UDT" takes only a number from 1 to 65535; the number and the trimmed
// comment enter the symbol table when a UDT without a number is to be exported.
TEST_F(SymbolWindow, TheUdtNumberDialogTakesANumberFrom1To65535AndItsComment) {
    // Built with a UDT name and a proposed number; it is shown without a modal loop, so accept()
    // can be tried several times in a row.
    korvex::shell::symbols::ui::TUdtNrNachtragenForm d(Form.get(), QStringLiteral("Rezept"), 4);
    EXPECT_EQ(d.EdUdtNr->text(), QStringLiteral("4")) << "the proposal";
    EXPECT_EQ(d.LUdtName->text(), QStringLiteral("Rezept"));
    int refused = 0;
    for (const char* typed : {"0", "65536", "abc", "", "-3"}) {
        d.show();
        d.EdUdtNr->setText(QString::fromUtf8(typed));
        d.accept();
        EXPECT_TRUE(d.isVisible()) << typed;
        // The message count adds up over the loop, so it is compared with a counter that rises by
        // one each time: 1 after "0", 2 after "65536", up to 5 after "-3".
        EXPECT_EQ(Messages->Count("Number has to be between 1 and 65535"), ++refused) << typed;
    }
    // The largest number allowed, one below the refused "65536"; it closes the same dialog that
    // was kept open five times.
    d.EdUdtNr->setText(QStringLiteral("65535"));
    d.accept();
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(d.UdtNr, 65535);

    Messages->Answer = korvex::mrYes;  // "give a number now?"
    // Two questions follow each other: the message box is answered by the preset mrYes, the number
    // dialog by this timer, which runs once the dialog's event loop does.
    QTimer::singleShot(0, [] {
        auto* f = qobject_cast<korvex::shell::symbols::ui::TUdtNrNachtragenForm*>(QApplication::activeModalWidget());
        ASSERT_NE(f, nullptr);
        f->EdUdtNr->setText(QStringLiteral("9"));
        f->EdKommentar->setText(QStringLiteral("  Rezepte  "));
        f->accept();
    });
    EXPECT_TRUE(korvex::symbols::AskUdtNumber("Rezept"));
    EXPECT_EQ(korvex::symbols::UdtNumberInSymList("Rezept"), 9);
    // The comment is read from the symbol's row in the table, where it must stand without the
    // blanks typed around it.
    const TVarInfo* row = Rows().GetData(GlobalSymList().FindSym("Rezept"));
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->GetKom(), "Rezepte");
}

// The macros' ScrollDownUp and ExpandCollaps act on the list window OPEN chose last: a table
// scrolls, the element tree expands and collapses; each refuses the other's command.
TEST_F(SymbolWindow, TheListWindowMacroCommandsActOnTheWindowOpenChose) {
    korvex::shell::ui::InstallEditorWindows(*Form);
    // Takes the editor windows out again at the end of the test, also when an ASSERT returns
    // early.
    struct Uninstall {
        ~Uninstall() { korvex::shell::ui::UninstallEditorWindows(); }
    } uninstall;
    const auto run = [](const std::vector<std::string>& body) { return shell_test::RunMacroServingQt(body); };
    // The errors of a macro run are lines of its report.
    const auto said = [](const char* key) {
        // Counts the report lines that contain the key; more than one line with the same key would
        // be noticed as well.
        int n = 0;
        for (const auto& l : korvex::TestLogLines()) n += l.find(key) != std::string::npos ? 1 : 0;
        return n;
    };
    // OPEN makes the symbol table the current list window. ScrollDownUp works on it, while
    // ExpandCollaps is refused with exactly one error line.
    const auto first = run({"OPEN <SymTabelle>", "ScrollDownUp", "ExpandCollaps"});
    ASSERT_TRUE(first.Parsed) << first.ParseError;
    EXPECT_NE(TSymTableForm::Instance(), nullptr);
    EXPECT_EQ(said("#141128_1356"), 1) << "a table does not expand";
    EXPECT_EQ(said("#141128_0921"), 0) << "a table scrolls";
    // The same two commands on the element tree, with the roles reversed. The table's refusal from
    // the first run must count 0 afterwards, so the report read here has to hold the lines of the
    // latest run alone.
    const auto second = run({"OPEN <ElemTree>", "ExpandCollaps", "ScrollDownUp"});
    ASSERT_TRUE(second.Parsed) << second.ParseError;
    EXPECT_EQ(said("#141128_0921"), 1) << "the tree does not scroll";
    EXPECT_EQ(said("#141128_1356"), 0) << "the tree expands and collapses";
}

}  // namespace

// ---- the RSLogix import and export of the main menu ---------------------------------------

namespace {

// A small project that several tests share. Its type Motor has a hidden SINT, whose bit 0 is the
// visible member "run", and the DINT "speed"; the tag M1 is of that type. The tests rely on there
// being two visible members and one tag.
const char* const L5kProject =
    "CONTROLLER Plc (CommPath := x)\r\n"
    "\tDATATYPE Motor (Description := \"Antrieb\", FamilyType := NoFamily)\r\n"
    "\t\tSINT ZZZZZZZZZZMotor0 (Hidden := 1);\r\n"
    "\t\tBIT run ZZZZZZZZZZMotor0 : 0 (Description := \"laeuft\");\r\n"
    "\t\tDINT speed (Radix := Decimal);\r\n"
    "\tEND_DATATYPE\r\n"
    "\tMODULE Local ()\r\n\tEND_MODULE\r\n\tTAG\r\n\t\tM1 : Motor;\r\n\tEND_TAG\r\nEND_CONTROLLER\r\n";

// Answers every file dialog with one file and remembers the request.
struct OneFileChooser : korvex::platform::IFileDialogService {
    // The kind of dialog and its options are ignored: whatever is asked for gets the one path in
    // Answer, which has to be set before the dialog is opened. The request is kept so that a test
    // can check its title and filter.
    std::vector<std::string> Execute(korvex::platform::TFileDialogId, const korvex::platform::TFileDialogRequest& r,
                                     const korvex::platform::TFileDialogOptions&) override {
        Requests.push_back(r);
        return {Answer};
    }
    // An empty result, the same as a folder dialog that was cancelled.
    std::optional<std::string> ChooseFolder(const korvex::platform::TFolderRequest&) override { return {}; }
    std::vector<korvex::platform::TFileDialogRequest> Requests;
    std::string Answer;
};

// Puts the chooser in place for the length of a scope and does not own it. The chooser must
// therefore be declared before the scope, so that it is destroyed after it. At the end the service
// is set to null, not to an earlier one.
struct ChooserScope {
    explicit ChooserScope(OneFileChooser& c) { korvex::platform::SetFileDialogService(&c); }
    ~ChooserScope() { korvex::platform::SetFileDialogService(nullptr); }
};

}  // namespace

TEST_F(SymbolWindow, RsLogixDataTypesMenuImportsTheTypesOfAnL5kFile) {
    const fs::path l5k = Config / "plant.L5K";
    korvex::test::TempFolder::WriteTo(l5k, L5kProject);
    OneFileChooser chooser;
    chooser.Answer = l5k.string();
    ChooserScope scope(chooser);
    // Counted before the import, so that the check below sees just the boxes the import itself
    // would raise.
    const std::size_t boxes = Messages->Texts.size();

    EXPECT_TRUE(Form->Core().Menu().Click("MIImportRslDataTypes"));
    ASSERT_EQ(chooser.Requests.size(), 1u);
    EXPECT_EQ(chooser.Requests[0].Filter, "RsLogix 5000 Export (*.L5K)|*.L5K");
    EXPECT_EQ(Form->Core().LocalSettings().RslImportDir, Config.Path().string()) << "the folder is remembered";
    // The import writes an AWL source beside the L5K file, with the same name and another
    // extension.
    EXPECT_TRUE(fs::exists(Config / "plant.AWL"));
    TUdt* motor = UdtList().GetUserDefinedType("Motor");
    ASSERT_NE(motor, nullptr);
    // The file lists three members, but the hidden SINT that carries the bit is left out: "run"
    // and "speed" remain, in the order of the file.
    ASSERT_EQ(motor->DekloB()->Count(), 2u);
    EXPECT_EQ(motor->DekloB()->GetLine(0)->FDeklaName, "run");
    EXPECT_EQ(motor->DekloB()->GetLine(1)->ParaTypStr(), "DINT");
    EXPECT_EQ(Messages->Texts.size(), boxes) << "no error box";
    ASSERT_NE(korvex::symbols::TagAliasList(), nullptr) << "the file's tags fill the alias table's list";
    // The tag M1 is listed together with its members, which is why "M1.speed" can be found by its
    // full name.
    EXPECT_EQ(korvex::symbols::TagAliasList()->Count(), 3u);
    EXPECT_NE(korvex::symbols::TagAliasList()->EntryOfName("M1.speed"), nullptr);
}

TEST_F(SymbolWindow, AwlSourceMenuNamesTheFaultyLine) {
    const fs::path awl = Config / "bad.awl";
    korvex::test::TempFolder::WriteTo(awl, "TYPE T\r\n  STRUCT\r\n    a INT;\r\n  END_STRUCT ;\r\nEND_TYPE\r\n");
    OneFileChooser chooser;
    chooser.Answer = awl.string();
    ChooserScope scope(chooser);
    EXPECT_TRUE(Form->Core().Menu().Click("MIImportAwlQuelle"));
    EXPECT_EQ(Messages->Count("bad.awl Zeile 3"), 1);
    EXPECT_EQ(UdtList().GetUserDefinedType("T"), nullptr);
}

TEST_F(SymbolWindow, RsLogixExportWritesTheChosenTypesAfterTheQuestion) {
    // The type to be exported exists in the program but not in the file, so finding it there later
    // proves that the export wrote it.
    TUdt* pump = UdtList().CreateUserDefinedTypeBySym("Pump");
    pump->DekloB()->AddNewLine("flow", StatDekla, "REAL");
    const fs::path l5k = Config / "plant.L5K";
    korvex::test::TempFolder::WriteTo(l5k, L5kProject);
    OneFileChooser chooser;
    chooser.Answer = l5k.string();
    ChooserScope scope(chooser);
    // Answers the question whether to go on, which the export asks because it changes a file that
    // already exists.
    Messages->Answer = korvex::mrYes;
    bool sawDialog = false;
    // Posted before the menu click, since the choice dialog keeps that call from returning. The
    // dialog is then worked through its widgets, found by object name and caption.
    QTimer::singleShot(0, [&] {
        auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        sawDialog = d->windowTitle() == QString::fromUtf8("Dateien auswählen");
        auto* all = d->findChild<QListWidget*>("LBAll");
        ASSERT_NE(all, nullptr);
        for (QListWidgetItem* i : all->findItems("Pump", Qt::MatchExactly)) i->setSelected(true);
        // The marked type goes to the chosen ones on the right.
        for (QPushButton* b : d->findChildren<QPushButton*>())
            if (b->text() == "--->") b->click();
        d->accept();
    });
    EXPECT_TRUE(Form->Core().Menu().Click("MIExportRslDataTypes"));
    EXPECT_TRUE(sawDialog);
    EXPECT_EQ(chooser.Requests.at(0).Title, "Export to (file will be modified!)");
    EXPECT_EQ(Messages->Count("Wollen Sie fortfahren?"), 1);
    // Read as binary, because the compared text includes the CR LF line ends.
    std::ifstream in(l5k, std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    EXPECT_NE(text.find("DATATYPE Pump (FamilyType := NoFamily)\r\nREAL flow;\r\nEND_DATATYPE\r\n"), std::string::npos) << text;
}

TEST_F(SymbolWindow, AliasTableWatchesAndForcesBitsAndKeepsItsColumnWidths) {
    using korvex::shell::symbols::ui::TRslAliasTableForm;
    const fs::path l5k = Config / "tags.L5K";
    // Three tags that each stand for a case: M is a base tag with a description, B is an alias of
    // M, and S is an alias of itself. The last one must neither hang the reader nor lose its row.
    korvex::test::TempFolder::WriteTo(l5k, "MODULE m\r\nEND_MODULE\r\nTAG\r\n M : DINT (Description := \"Basis\");\r\n"
                                           " B OF M;\r\n S OF S;\r\nEND_TAG\r\n");
    // The list is shared, so one left by an earlier import is dropped before the file is read into
    // a new one.
    korvex::symbols::SetTagAliasList(nullptr);
    korvex::symbols::ReadRslTagAliasList(l5k);
    // The operand is given to M alone. Row 1, which is the alias B, must show it too, so the table
    // follows the alias to its base.
    korvex::symbols::TagAliasList()->EntryOfName("M")->SetVollQualBase("DB1.DBX2.1");

    EXPECT_TRUE(Form->Core().Menu().Click("MiAliasTabelle"));
    TRslAliasTableForm* f = TRslAliasTableForm::Instance();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Alias Table"));
    auto& rows = f->AliasDataSet();
    ASSERT_EQ(rows.RowCount(), 3);
    // Column 0 is a running number that starts at 1, hence "2" in row 1.
    EXPECT_EQ(rows.GetCells(0, 1), "2");
    EXPECT_EQ(rows.GetCells(1, 1), "B");
    EXPECT_EQ(rows.GetCells(4, 1), "DB1.DBX2.1");
    EXPECT_EQ(rows.GetCells(5, 0), "Basis");
    EXPECT_EQ(f->Model().flags(f->Model().index(1, 1)) & Qt::ItemIsEditable, Qt::NoItemFlags) << "cells show read only";
    EXPECT_FALSE(f->AliasGrid().InsertNewLine(true)) << "no empty entry";

    // Two double clicks: into the DB-Q list with the bit true, out again with it false.
    f->AliasGrid().GoTo(1, 1);
    // Works on the row chosen just before, B. The entry goes into the list, the mark in column 3
    // turns to "X", and the list file in the project folder is written at once.
    f->AliasGridDblClick();
    EXPECT_TRUE(korvex::symbols::DbQList().Contains("B"));
    EXPECT_EQ(rows.GetCells(3, 1), "X");
    std::ifstream q(Dir / "RsQ_List_1.txt");
    std::string first;
    // getline takes off the LF but not the CR before it; comparing with "B\r" therefore also
    // checks the file's line ends.
    std::getline(q, first);
    EXPECT_EQ(first, "B\r");
    f->BDbQ->click();
    // Gives the window that the button has just opened, so that its contents can be read.
    auto& dbq = korvex::shell::symbols::ui::ShowRslDbQForm(f);
    EXPECT_TRUE(dbq.isVisible());
    EXPECT_EQ(dbq.windowTitle(), QStringLiteral("Motorschutzschalter und Voreinstellungen "));
    EXPECT_EQ(dbq.MemoQ->toPlainText(), QStringLiteral("B"));
    dbq.hide();
    f->AliasGridDblClick();
    EXPECT_FALSE(korvex::symbols::DbQList().Contains("B"));
    EXPECT_EQ(rows.GetCells(3, 1), "-");

    // Widths come back when the window opens again.
    f->AliasGrid().setColumnWidth(1, 300);
    // The width is compared in characters and not in pixels: a conversion to whole characters and
    // back need not give exactly 300 pixels again.
    const int chars = korvex::shell::symbols::ui::ColumnChars(300, f->AliasGrid().fontMetrics().averageCharWidth());
    f->close();
    shell_test::ProcessUntil([] { return TRslAliasTableForm::Instance() == nullptr; });
    ASSERT_EQ(TRslAliasTableForm::Instance(), nullptr);
    // Send, unlike Post, delivers the command before it returns, so the instance is there in the
    // next line.
    korvex::platform::MainFormQueue().Send({korvex::msg::CmAliasTabelle, 0, 0, {}});
    f = TRslAliasTableForm::Instance();
    ASSERT_NE(f, nullptr);
    QApplication::processEvents();
    EXPECT_EQ(korvex::shell::symbols::ui::ColumnChars(f->AliasGrid().columnWidth(1), f->AliasGrid().fontMetrics().averageCharWidth()),
              chars);
    // The table shows rows of this list and must not outlive it. The test waits for the window to
    // disappear before it ends.
    korvex::symbols::FreeTagAliasList();
    shell_test::ProcessUntil([] { return TRslAliasTableForm::Instance() == nullptr; });
    EXPECT_EQ(TRslAliasTableForm::Instance(), nullptr) << "freeing the list closes the table";
}

TEST_F(SymbolWindow, AnOpenAliasTableShowsTheBaseOperandsThatMakeGives) {
    using korvex::shell::symbols::ui::TRslAliasTableForm;
    const fs::path l5k = Config / "make.L5K";
    // Speed is a base tag and Fast an alias of its bit 3, so one new base operand has to change
    // both rows.
    korvex::test::TempFolder::WriteTo(l5k, "MODULE m\r\nEND_MODULE\r\nTAG\r\n Speed : INT;\r\n Fast OF Speed.3;\r\nEND_TAG\r\n");
    korvex::symbols::SetTagAliasList(nullptr);
    korvex::symbols::ReadRslTagAliasList(l5k);
    EXPECT_TRUE(Form->Core().Menu().Click("MiAliasTabelle"));
    TRslAliasTableForm* f = TRslAliasTableForm::Instance();
    ASSERT_NE(f, nullptr);
    f->cbWatch->setChecked(false);  // no redraw by the watch: the change alone must show
    // Set before the change so that there is a cursor to keep; row 1 is the alias.
    f->AliasGrid().setCurrentIndex(f->Model().index(1, 1));
    QSignalSpy reset(&f->Model(), &QAbstractItemModel::modelReset);

    // "Make UDTs && DBs": the base tag becomes a member of a group UDT in DB_in.
    ASSERT_GE(GlobalSymList().AddSymbol("DB_in", "DB7", "", false), 0);
    auto db = std::make_unique<TS7DB>(DB_Opt, NrSym(7), nullptr);
    TAlignOrder rsl;
    // The alignment for RSL is set on the block while it is still empty, before the first member
    // is added.
    rsl.SetFuerRSL();
    db->SetBauAlignOrderBrutal(rsl);
    // The list takes over the block by move. The pointer it returns is used for the calls below
    // and must not be deleted here.
    TS7DB* block = DbList().SetBlock(std::move(db));
    korvex::symbols::TMetaBaseTagDatenSet bases;
    bases.FBaseTagTypeArr = {"INT"};
    bases.MatchTagsWithAliasList();
    // With INT as the one type looked for, Speed matches; Fast is an alias and gives no row of its
    // own.
    ASSERT_EQ(bases.Rows.size(), 1u);
    bases.Rows[0].FDirection = korvex::symbols::ioInPut;
    korvex::symbols::TRoutineStringList routine("_Korvex_inputs");
    // Makes the group type for the inputs, adds it to the block and gives the base tag its new
    // operand. The open table hears of it through the list, not through a call of this test.
    bases.MakeUdtsAndUdtEntrys(*block, korvex::symbols::ioInPut, 16, "Group", routine);
    QApplication::processEvents();

    EXPECT_EQ(reset.count(), 1) << "the table is told at once";
    EXPECT_EQ(f->Model().data(f->Model().index(0, 4), Qt::DisplayRole).toString(), QStringLiteral("\"DB_in\".GroupI1.Speed"));
    // The alias takes the new operand of its base and keeps its own bit, so ".3" is added to what
    // row 0 shows.
    EXPECT_EQ(f->Model().data(f->Model().index(1, 4), Qt::DisplayRole).toString(), QStringLiteral("\"DB_in\".GroupI1.Speed.3"));
    // A model reset normally makes a Qt view lose its current cell, so the window has to put the
    // cursor back itself.
    EXPECT_EQ(f->AliasGrid().currentIndex().row(), 1) << "the cursor stays on its row";
    korvex::symbols::FreeTagAliasList();
    shell_test::ProcessUntil([] { return TRslAliasTableForm::Instance() == nullptr; });
}

TEST_F(SymbolWindow, BlockFiltersAreEditedInTheBlockChoice) {
    // Cancelled: the missing file is made empty, nothing chosen.
    QTimer::singleShot(0, [] {
        // A generic reject is enough for this run, which is about the file that gets created even
        // when the choice is cancelled.
        if (QWidget* d = QApplication::activeModalWidget()) qobject_cast<QDialog*>(d)->reject();
    });
    EXPECT_TRUE(Form->Core().Menu().Click("MIEditImportFilter"));
    ASSERT_TRUE(fs::exists(Dir / "Import.fil"));
    EXPECT_EQ(fs::file_size(Dir / "Import.fil"), 0u);

    // Filled while the dialog is open and compared after the menu call has returned, when the
    // dialog is closed.
    QString title, label;
    QTimer::singleShot(0, [&] {
        auto* d = qobject_cast<korvex::editors::ui::TListSelectForm*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        title = d->windowTitle();
        for (QLabel* l : d->findChildren<QLabel*>())
            if (l->text().startsWith(QStringLiteral("Gefiltert"))) label = l->text();
        // The group for the language belongs to other uses of this dialog and must be hidden when
        // a filter is edited.
        EXPECT_FALSE(d->RGSprache->isVisible());
        d->LBVorhanden->item(0)->setSelected(true);
        d->Choose(false);
        d->accept();
    });
    EXPECT_TRUE(Form->Core().Menu().Click("MIEditExportFilter"));
    EXPECT_EQ(title, QStringLiteral("Export Filter"));
    EXPECT_EQ(label, QStringLiteral("Gefilterte Bausteine"));
    std::ifstream in(Dir / "Export.fil", std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    EXPECT_FALSE(text.empty());
    // The chosen block's name is written without the blank between type and number, and the last
    // entry ends with CR LF as well.
    EXPECT_EQ(text.find(' '), std::string::npos);
    EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
}

TEST_F(SymbolWindow, DeveloperWindowsOpenFromTheDeveloperMenu) {
    using namespace korvex::shell::symbols::ui;
    // Opens one entry of the developer menu with the mouse and, if a step of the path fails,
    // reports which one.
    auto choose = [this](const char* item) {
        std::string why;
        EXPECT_TRUE(korvex::test::ClickMenuPath(*Form->menuBar(), {"MExtras", "MiEntwickler", item}, &why)) << why;
    };
    // RsLogixTags: the tag CSV read, its hardware list made into word aliases.
    korvex::test::TempFolder::WriteTo(Config / "tags.csv", "0.3\r\nTYPE;SCOPE;NAME;DESCRIPTION;DATATYPE;SPECIFIER;ATTRIBUTES\r\n"
                                                           "TAG;;Rack_DI;;INT;;\r\nALIAS;;Start;;;Rack_DI.2;\r\n");
    choose("RsLogixTags");
    // The developer windows are children of the main window, so they are found by object name.
    // They are not modal, which is why the test can go on without a timer.
    auto* tags = Form->findChild<TRslTagsForm*>("RslTagsForm");
    ASSERT_NE(tags, nullptr);
    EXPECT_TRUE(tags->isVisible());
    tags->EdPath->setText(QString::fromStdString(Config.Path().string()));
    tags->EdFileName->setText(QStringLiteral("tags.csv"));
    // The buttons build on each other: this one reads the file into its lists, the next makes
    // aliases from them, and the last enters those in the symbol list. The order of the clicks
    // therefore matters.
    tags->findChild<QPushButton*>("BRaw")->click();
    EXPECT_TRUE(tags->Memo->toPlainText().contains(QStringLiteral("AliasList   .count : 1")));
    tags->findChild<QPushButton*>("BZqAliaseErstellen")->click();
    EXPECT_TRUE(tags->Memo->toPlainText().startsWith(QStringLiteral("ALIAS"))) << tags->Memo->toPlainText().toStdString();
    // Rack_DI is a whole word of inputs and becomes EW[0]; Start, bit 2 of it, then reaches the
    // symbol list under its own name.
    EXPECT_TRUE(tags->Memo->toPlainText().contains(QStringLiteral("EW[0]")));
    tags->findChild<QPushButton*>("BInSymList")->click();
    EXPECT_GE(GlobalSymList().FindSym("Start"), 0);

    // RsLogixDataTypes: the types of an L5K file listed.
    korvex::test::TempFolder::WriteTo(Config / "p.L5K", L5kProject);
    choose("RsLogixDataTypes");
    auto* types = Form->findChild<TRsLogixDataTypeImportForm*>("RsLogixDataTypeImport");
    ASSERT_NE(types, nullptr);
    EXPECT_TRUE(types->isVisible());
    types->EdL5KFileName->setText(QString::fromStdString((Config / "p.L5K").string()));
    QTest::mouseClick(types->findChild<QPushButton*>("BDataTypeList"), Qt::LeftButton);
    // The one type in the file, by name; the hidden helper member of Motor does not show up as a
    // type.
    EXPECT_EQ(types->MemoAwl->toPlainText(), QStringLiteral("Motor"));

    // TestXls: a broken workbook names itself, the grid stays empty.
    choose("TestXls");
    auto* xls = Form->findChild<TExcelXlsImportForm*>("ExcelXlsImportForm");
    ASSERT_NE(xls, nullptr);
    EXPECT_TRUE(xls->isVisible());
    // The file begins like a zip archive, as a real workbook does, and then breaks off. The
    // failure therefore comes from reading the archive and must end in one message and a false
    // result, not in an exception.
    korvex::test::TempFolder::WriteTo(Config / "bad.xlsx", "PK\x03\x04 no zip");
    EXPECT_FALSE(xls->ShowSheet((Config / "bad.xlsx").string()));
    EXPECT_EQ(Messages->Count("bad.xlsx"), 1);
    EXPECT_EQ(xls->StringGridXls->rowCount(), 0);
}

TEST_F(SymbolWindow, DataTypeToDbMakesOneBlockPerTag) {
    using namespace korvex::shell::symbols::ui;
    const fs::path l5k = Config / "plant.L5K";
    korvex::test::TempFolder::WriteTo(l5k, L5kProject);
    OneFileChooser chooser;
    chooser.Answer = l5k.string();
    ChooserScope scope(chooser);
    // The import has to come first: it supplies the types offered in the dialog and the tags that
    // blocks are made for.
    ASSERT_TRUE(Form->Core().Menu().Click("MIImportRslDataTypes"));

    QString title;
    // Answers the modal dialog that the call below opens; the type is chosen by its name, not by
    // its place in the list.
    QTimer::singleShot(0, [&] {
        auto* d = dynamic_cast<TRslMakeDbForm*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        title = d->windowTitle();
        d->ComboTypes->setCurrentText(QStringLiteral("Motor"));
        d->accept();
    });
    EXPECT_EQ(MakeDbsFromDataType(Form.get()), 1) << "M1 is the one tag of type Motor";
    EXPECT_EQ(title, QStringLiteral("Data Type -> DB"));
    const int32_t row = GlobalSymList().FindSym("M1");
    ASSERT_GE(row, 0);
    // Cell 2 is the operand that the tag was given. The block number is picked by the program, so
    // the test checks the "DB" in front and takes the rest from the table.
    const std::string db = GlobalSymList().DataSet().GetCells(2, row);
    EXPECT_EQ(db.rfind("DB", 0), 0u) << db;
    // The file name is the operand without its blank, so "DB 5" would be kept in "DB5.S7".
    EXPECT_TRUE(fs::exists(Dir / (RemoveBlanks(db) + ".S7"))) << db;
    // A type that does not exist must raise the macro error. ADD_FAILURE is reached when the call
    // returns normally, and an exception of another kind is not caught here and fails the test
    // too.
    try {
        MakeDbsForTags("Nope");
        ADD_FAILURE();
    } catch (const EMakroException& e) {
        EXPECT_STREQ(e.what(), "UDT Nope nicht gefunden");
    }
}
