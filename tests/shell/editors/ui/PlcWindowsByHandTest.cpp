// The PLC windows as a user's hands meet them, in the main window: clicks land where the
// pointer is, keys go to the focused widget. CTest runs these once more on a real X display
// (Xvfb, xcb), where focus and activation behave as on the user's desktop.

// The drives name a parameter "signals", which Qt defines: they come first.
#include "drives/AntrBase.h"

#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QComboBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMenuBar>
#include <QRegularExpression>
#include <QPushButton>
#include <QRadioButton>
#include <QTextBlock>
#include <QTreeWidget>
#include <QtTest/QTest>
#include <filesystem>
#include <set>

#include "QtShellFixture.h"
#include "app/sample/ConveyorSample.h"
#include "core/ScopeGuard.h"
#include "plant/SimGlobals.h"
#include "plant/SimulationU.h"
#include "shell/SimulationPart.h"
#include "support/QtWarnings.h"
#include "core/Meldungen.h"
#include "core/Projekt.h"
#include "core/platform/FileLookup.h"
#include "plc/blocks/S7Bau.h"
#include "plc/blocks/S7Netz.h"
#include "plc/editors/FupControlU.h"
#include "plc/editors/S7EditorList.h"
#include "shell/editors/ui/AwlMemo.h"
#include "shell/editors/ui/DataEditors.h"
#include "shell/editors/ui/DeklaGrid.h"
#include "shell/editors/ui/FupWidget.h"
#include "shell/editors/ui/NeuerBausteinDialog.h"
#include "shell/editors/ui/OpenBauDialog.h"
#include "shell/editors/ui/S7Editor.h"
#include "shell/editors/ui/S7Editors.h"
#include "shell/symbols/ui/SymTableForm.h"
#include "shell/symbols/ui/SymbolWindows.h"
#include "shell/ui/FormHaupt.h"
#include "symbols/SymList.h"
#include "symbols/ui/SymGrid.h"
#include "support/UserInput.h"
#include "ByHandFixture.h"

namespace {

namespace fs = std::filesystem;
namespace kt = korvex::test;
using korvex::editors::ui::TOpenBauDialog;
using korvex::editors::ui::TS7Editor;

class PlcWindowsByHand : public shell_test::MainWindowByHand {
protected:
    // "SPS > Symboltabelle" from the menu bar: its grid, once its window has the keyboard.
    korvex::symbols::ui::TSymGrid* OpenSymbolTable() {
        if (!kt::ChooseMenu(*Form->menuBar(), {QStringLiteral("SPS"), QStringLiteral("Symboltabelle")})) return nullptr;
        if (!kt::ProcessUntil([] { return korvex::shell::symbols::ui::TSymTableForm::Instance() != nullptr; })) return nullptr;
        auto* grid = korvex::shell::symbols::ui::TSymTableForm::Instance()->findChild<korvex::symbols::ui::TSymGrid*>();
        if (!grid) return nullptr;
        // On a display the keys reach the table once its window is active again after the menu.
        const bool display = QGuiApplication::platformName() != QStringLiteral("offscreen");
        kt::ProcessUntil([&] { return grid->isVisible() && (!display || grid->window()->isActiveWindow()); }, 5000);
        kt::ClickOn(*grid->viewport());
        return grid;
    }
    // A new project's OB 1 with the network "U M 0.2 / = A 0.2" typed, shown as `view`
    // ("FUP" or "KOP") from the menu, "Taster" entered in the table for M 0.2: the diagram
    // draws the symbol at once and stays a diagram.
    void SymbolShowsAtOnceIn(const QString& view) {
        Start({"-n"});
        TS7Editor* open = OpenByDialog([](TOpenBauDialog& d) { kt::ClickOn(*d.Button(QStringLiteral("OK"))); });
        ASSERT_NE(open, nullptr) << Boxes();
        TS7Editor& ob1 = *open;
        TypeLines(ob1, {QStringLiteral("U M 0.2"), QStringLiteral("= A 0.2")});
        ASSERT_TRUE(kt::ChooseMenu(*Form->menuBar(), {QStringLiteral("Ansicht"), view}));
        ASSERT_TRUE(kt::ProcessUntil([&] { return ob1.Core().DiagramShown() && ob1.Diagram()->isVisible(); })) << Boxes();
        const auto drawn = [&] { return QString::fromStdString(ScreenText(ob1.Diagram()->Control().LastScreeen)); };
        ASSERT_TRUE(drawn().contains(QStringLiteral("M 0.2"))) << drawn().toStdString();
        ASSERT_FALSE(drawn().contains(QStringLiteral("Taster"))) << drawn().toStdString();
        korvex::test::TQtWarnings warnings;
        auto* grid = OpenSymbolTable();
        ASSERT_NE(grid, nullptr);
        EnterSymbol(*grid, QStringLiteral("Taster"), QStringLiteral("M 0.2"));
        ASSERT_GE(GlobalSymList().FindSym("Taster"), 0) << Boxes();
        EXPECT_TRUE(kt::ProcessUntil([&] { return drawn().contains(QStringLiteral("Taster")); }, 15000)) << drawn().toStdString();
        EXPECT_TRUE(ob1.Core().DiagramShown()) << "still the diagram";
        EXPECT_TRUE(ob1.FindAction(QStringLiteral("&") + view)->isChecked()) << view.toStdString();
        // The table saved, so that the next project starts without a question about this one.
        EXPECT_TRUE(GlobalSymList().SaveSymList(ProjectFolder()));
        EXPECT_TRUE(warnings.Matching(QStringLiteral("does not belong to this view")).isEmpty())
            << warnings.Texts.join('\n').toStdString();
        EXPECT_TRUE(Messages->Texts.empty()) << Boxes();
    }
    // A new row (Insert), then symbol, Tab, address, Enter.
    static void EnterSymbol(QWidget& grid, const QString& symbol, const QString& address) {
        kt::PressKey(Qt::Key_Insert, {}, &grid);
        kt::TypeText(symbol, &grid);
        kt::PressKey(Qt::Key_Tab, {}, &grid);
        kt::TypeText(address, &grid);
        kt::PressKey(Qt::Key_Return, {}, &grid);
    }
};

// A new project's OB 1 opens from "Baustein öffnen" by its name: typed into the name box and
// OK clicked, typed and Enter pressed, or typed while the list has the focus; it declares
// the ten start variables once.
TEST_F(PlcWindowsByHand, TheTypedBlockOpensByOkOrEnterAndANewOb1HasItsTenTemps) {
    Start({"-n"});
    struct TWay {
        const char* What;
        std::function<void(TOpenBauDialog&)> Act;
    };
    const TWay ways[] = {
        {"the box shows the list's current row, OK clicked",
         [](TOpenBauDialog& d) {
             EXPECT_EQ(d.EditName()->currentText(), QStringLiteral("OB1"));
             kt::ClickOn(*d.Button(QStringLiteral("OK")));
         }},
        {"typed into the box, OK clicked",
         [](TOpenBauDialog& d) {
             kt::ClickOn(*d.EditName()->lineEdit());
             kt::PressKey(Qt::Key_A, Qt::ControlModifier);
             kt::TypeText(QStringLiteral("OB1"));
             kt::ClickOn(*d.Button(QStringLiteral("OK")));
         }},
        {"typed into the box, Enter pressed",
         [](TOpenBauDialog& d) {
             kt::ClickOn(*d.EditName()->lineEdit());
             kt::PressKey(Qt::Key_A, Qt::ControlModifier);
             kt::TypeText(QStringLiteral("ob1"));
             kt::PressKey(Qt::Key_Return);
         }},
        {"typed while the list has the focus, OK clicked",
         [](TOpenBauDialog& d) {
             d.List()->setFocus();
             kt::TypeText(QStringLiteral("OB1"), d.List());
             kt::ClickOn(*d.Button(QStringLiteral("OK")));
         }},
    };
    for (const TWay& way : ways) {
        TS7Editor* ob1 = OpenByDialog(way.Act);
        ASSERT_NE(ob1, nullptr) << way.What << ": " << Boxes();
        EXPECT_TRUE(ob1->windowTitle().startsWith(QStringLiteral("OB1 Netzwerk 1"))) << way.What;
        const std::vector<std::string> names = Column(*ob1->Grid(), QStringLiteral("Name"));
        std::set<std::string> temps;
        int count = 0;
        for (const std::string& n : names)
            if (n.rfind("OB1_", 0) == 0) ++count, temps.insert(n);
        EXPECT_EQ(count, 10) << way.What;
        EXPECT_EQ(temps.size(), 10u) << way.What;
        EXPECT_TRUE(temps.count("OB1_EV_CLASS") && temps.count("OB1_DATE_TIME")) << way.What;
        CloseEditors();
    }
    // The file of the new project's OB 1 holds each name once.
    const auto file = korvex::platform::FindFileNoCase(ProjectFolder(), "OB1.S7");
    ASSERT_TRUE(file.has_value());
    const std::string bytes = kt::TempFolder::ReadFrom(*file);
    std::size_t hits = 0;
    for (std::size_t at = bytes.find("OB1_EV_CLASS"); at != std::string::npos; at = bytes.find("OB1_EV_CLASS", at + 1)) ++hits;
    EXPECT_EQ(hits, 1u);
    EXPECT_TRUE(Messages->Texts.empty()) << Boxes();
}

using korvex::test::TQtWarnings;

// A symbol entered in "Zugeordnete Symbole" shows at once in the open OB 1: for an address
// the line already used, and for a name the line used before the table knew it (whose
// error goes). The table's row that the user left empty is not saved, and the grid's
// editing gives no warning of Qt's.
TEST_F(PlcWindowsByHand, ASymbolEnteredInTheTableShowsAtOnceInTheOpenEditor) {
    Start({"-n"});
    TS7Editor* ob1 = OpenByDialog([](TOpenBauDialog& d) { kt::ClickOn(*d.Button(QStringLiteral("OK"))); });
    ASSERT_NE(ob1, nullptr) << Boxes();
    TypeLines(*ob1, {QStringLiteral("U M 0.0"), QStringLiteral("U \"Motor\""), QStringLiteral("= A 0.0")});
    ASSERT_TRUE(HasLine(*ob1, QStringLiteral("U M 0.0"))) << Lines(*ob1).join('|').toStdString();
    ASSERT_TRUE(HasLine(*ob1, QStringLiteral("U \"Motor\""))) << Lines(*ob1).join('|').toStdString();
    auto lineError = [&](const char* operand) {
        const TS7Netz* n = ob1->Core().Netz();
        for (int32_t z = 0; n && z < n->Count(); ++z)
            if (n->an(z)->Arga.FSym == operand) return n->an(z)->ErrNo;
        return -1;
    };
    EXPECT_NE(lineError("\"Motor\""), 0) << "a name the table does not know yet";

    auto tableText = [] {
        std::string t;
        const TSymDataSet& rows = GlobalSymList().DataSet();
        for (int32_t r = 0; r < rows.RowCount(); ++r)
            t += rows.GetCells(1, r) + "=" + rows.GetCells(2, r) + "; ";
        return t;
    };
    TQtWarnings warnings;
    auto* grid = OpenSymbolTable();
    ASSERT_NE(grid, nullptr);
    // Into the empty table, two rows. The editor shows the first before the second is
    // there: the line naming the still unknown "Motor" keeps its name.
    EnterSymbol(*grid, QStringLiteral("Start"), QStringLiteral("M 0.0"));
    EXPECT_TRUE(kt::ProcessUntil([&] { return HasLine(*ob1, QStringLiteral("U \"Start\"")); }, 15000))
        << Lines(*ob1).join('|').toStdString() << " table: " << tableText();
    EXPECT_TRUE(HasLine(*ob1, QStringLiteral("U \"Motor\""))) << Lines(*ob1).join('|').toStdString();
    EnterSymbol(*grid, QStringLiteral("Motor"), QStringLiteral("M 0.1"));
    // Enter goes on to the comment, and in the last cell starts a new row, which the user
    // leaves empty.
    kt::PressKey(Qt::Key_Return, {}, grid);
    kt::PressKey(Qt::Key_Return, {}, grid);
    kt::ProcessUntil([] { return false; }, 300);
    ASSERT_GE(GlobalSymList().FindSym("Motor"), 0) << Boxes() << tableText();
    ASSERT_GE(GlobalSymList().FindSym("Start"), 0) << Boxes();
    EXPECT_EQ(GlobalSymList().Count(), 3) << "the new row, empty: " << tableText();

    // Without closing OB 1, within the editors' refresh.
    EXPECT_TRUE(kt::ProcessUntil([&] { return HasLine(*ob1, QStringLiteral("U \"Start\"")); }, 15000))
        << Lines(*ob1).join('|').toStdString();
    EXPECT_TRUE(HasLine(*ob1, QStringLiteral("U \"Motor\""))) << Lines(*ob1).join('|').toStdString();
    EXPECT_EQ(lineError("\"Motor\""), 0) << "the name is known now";
    EXPECT_TRUE(warnings.Matching(QStringLiteral("does not belong to this view")).isEmpty())
        << warnings.Texts.join('\n').toStdString();

    // "Projekt > Alles speichern" into a folder the user made: the rows the user filled are
    // saved, not the one left empty.
    const fs::path target = Projects() / "Symbole";
    fs::create_directories(target);
    DialogStart({QStringLiteral("Projekt"), QStringLiteral("Alles speichern")}, QString::fromStdString(target.string()));
    ASSERT_TRUE(kt::ProcessUntil([&] { return fs::exists(target / "Symliste.ASC"); }, 5000)) << Boxes();
    const std::string asc = kt::TempFolder::ReadFrom(target / "Symliste.ASC");
    std::size_t rows = 0;
    for (std::size_t from = 0; from < asc.size();) {
        const std::size_t end = std::min(asc.find('\n', from), asc.size());
        const std::string line = asc.substr(from, end - from);
        if (line.find_first_not_of("\r") != std::string::npos) {
            ++rows;
            EXPECT_NE(line.find_first_not_of(" \r", 4), std::string::npos) << "an empty row was saved: [" << line << "]";
        }
        from = end + 1;
    }
    EXPECT_EQ(rows, 2u) << asc;
    EXPECT_TRUE(Messages->Texts.empty()) << Boxes();
}

// The same for a network the open OB 1 shows as a diagram (FBD or LAD, chosen in its
// "Ansicht" menu): the operand the diagram drew by its address shows by the symbol entered
// in the table, without closing the block.
// One test per view: after the table's window the open block is the active one again only
// where the window system activates it.
TEST_F(PlcWindowsByHand, ASymbolEnteredInTheTableShowsAtOnceInTheOpenDiagram) { SymbolShowsAtOnceIn(QStringLiteral("FUP")); }

TEST_F(PlcWindowsByHand, ASymbolEnteredInTheTableShowsAtOnceInTheOpenLadder) { SymbolShowsAtOnceIn(QStringLiteral("KOP")); }

// The sample's DB 1 opened from "Baustein öffnen" by its name: every column's caption shows
// whole in the header of both views, and a value typed into a cell of the data view and
// ended with Enter is taken without a warning of Qt's.
TEST_F(PlcWindowsByHand, TheDataBlockShowsItsCaptionsWholeAndTakesATypedValueQuietly) {
    const fs::path dir = Projects() / korvex::app::ConveyorSampleName;
    fs::copy(fs::path(KORVEX_SAMPLES_DIR) / korvex::app::ConveyorSampleName, dir);
    Start({"-n", dir.string()});
    OpenTyped(QStringLiteral("DB1"));
    korvex::editors::ui::TDbEditor* db = nullptr;
    ASSERT_TRUE(kt::ProcessUntil([&] {
        return (db = dynamic_cast<korvex::editors::ui::TDbEditor*>(Form->MdiArea()->activeSubWindow())) != nullptr;
    }, 5000)) << Boxes();
    auto* grid = db->Grid();
    ASSERT_TRUE(kt::ProcessUntil([&] { return grid->isVisible() && grid->model()->rowCount() > 0; }));
    const auto column = [&](const QString& caption) {
        for (int c = 0; c < grid->model()->columnCount(); ++c)
            if (grid->model()->headerData(c, Qt::Horizontal).toString().trimmed() == caption) return c;
        return -1;
    };
    const auto captionsWhole = [&](const char* view) {
        const QHeaderView& header = *grid->horizontalHeader();
        for (int c = 0; c < grid->model()->columnCount(); ++c) {
            if (header.isSectionHidden(c)) continue;
            const QString caption = grid->model()->headerData(c, Qt::Horizontal).toString();
            EXPECT_GE(header.sectionSize(c), header.fontMetrics().horizontalAdvance(caption)) << view << ": " << caption.toStdString();
        }
    };
    captionsWhole("declaration view");
    ASSERT_TRUE(kt::ChooseMenu(*Form->menuBar(), {QStringLiteral("Ansicht"), QStringLiteral("Datenansicht")}));
    ASSERT_TRUE(kt::ProcessUntil([&] { return column(QStringLiteral("Aktualwert")) >= 0; }));
    captionsWhole("data view");
    EXPECT_GE(column(QStringLiteral("Deklaration")), 0);

    // "Taster" (BOOL) set to TRUE: a click on its value, the text typed, Enter.
    TQtWarnings warnings;
    const int value = column(QStringLiteral("Aktualwert"));
    ASSERT_EQ(grid->model()->index(0, column(QStringLiteral("Name"))).data().toString().trimmed(), QStringLiteral("Taster"));
    QWidget& view = *grid->viewport();
    const QModelIndex cell = grid->model()->index(0, value);
    grid->scrollTo(cell);
    kt::ClickAt(*view.window(), view.mapTo(view.window(), grid->visualRect(cell).center()));
    kt::TypeText(QStringLiteral("TRUE"), grid);
    kt::PressKey(Qt::Key_Return, {}, grid);
    kt::ProcessUntil([] { return false; }, 200);
    EXPECT_EQ(grid->model()->index(0, value).data().toString().trimmed(), QStringLiteral("TRUE"));
    EXPECT_TRUE(warnings.Matching(QStringLiteral("does not belong to this view")).isEmpty())
        << warnings.Texts.join('\n').toStdString();
    EXPECT_TRUE(Messages->Texts.empty()) << Boxes();
}

// The entries of the window "Meldungen / Fehler" as the user reads them (none while the
// window is not shown).
QStringList ShownMessages() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* list = w->findChild<QListWidget*>(QStringLiteral("MeldungLocationList")); list && w->isVisible()) {
            QStringList out;
            for (int i = 0; i < list->count(); ++i) out << list->item(i)->text();
            return out;
        }
    return {};
}

// "Übertragen" with a wrong line: the message names the line and what is wrong with it;
// after the user fixed the line and downloads again, the message is gone and the status
// line says the block went into the CPU.
TEST_F(PlcWindowsByHand, AWrongLineShowsItsReasonUntilItIsFixed) {
    Start({"-n"});
    TS7Editor* ob1 = OpenByDialog([](TOpenBauDialog& d) { kt::ClickOn(*d.Button(QStringLiteral("OK"))); });
    ASSERT_NE(ob1, nullptr) << Boxes();
    TypeLines(*ob1, {QStringLiteral("U E 0.0"), QStringLiteral("XYZ M 0.1"), QStringLiteral("= A 0.0")});
    const auto download = [&] {
        ASSERT_TRUE(kt::ChooseMenu(*Form->menuBar(), {QStringLiteral("Baustein"), QStringLiteral("Übertragen")}));
        kt::ProcessUntil([] { return false; }, 100);
    };
    download();
    QStringList shown = ShownMessages();
    ASSERT_EQ(shown.filter(QStringLiteral("Zeile 2")).size(), 1) << shown.join('\n').toStdString();
    const QString message = shown.filter(QStringLiteral("Zeile 2")).front();
    EXPECT_TRUE(message.contains(QStringLiteral("XYZ M 0.1: Unbekannter Befehl"))) << message.toStdString();
    EXPECT_TRUE(ob1->StatusText(2).contains(QStringLiteral("nicht übertragen"))) << ob1->StatusText(2).toStdString();

    // The user puts the caret on the red line, replaces it and downloads again.
    ob1->activateWindow();
    const int wrong = static_cast<int>(Lines(*ob1).indexOf(QRegularExpression(QStringLiteral("\\s*XYZ.*"))));
    ASSERT_GE(wrong, 0) << Lines(*ob1).join('|').toStdString();
    QTextCursor at(ob1->Memo()->document()->findBlockByNumber(wrong));
    QWidget& view = *ob1->Memo()->viewport();
    kt::ClickAt(*view.window(), view.mapTo(view.window(), ob1->Memo()->cursorRect(at).center() + QPoint(4, 0)));
    kt::PressKey(Qt::Key_Home, {}, ob1->Memo());
    kt::PressKey(Qt::Key_End, Qt::ShiftModifier, ob1->Memo());
    kt::TypeText(QStringLiteral("U M 0.1"), ob1->Memo());
    kt::PressKey(Qt::Key_Down, {}, ob1->Memo());
    download();
    shown = ShownMessages();
    EXPECT_TRUE(shown.filter(QStringLiteral("Zeile 2")).isEmpty()) << shown.join('\n').toStdString();
    for (const korvex::TMeldung& m : korvex::MeldungenSnapshot())
        EXPECT_EQ(m.Text.find("Compiler"), std::string::npos) << m.Text;
    EXPECT_EQ(ob1->StatusText(2).toStdString(), "OB1 übertragen");
    EXPECT_TRUE(Messages->Texts.empty()) << Boxes();
}

// While the plant runs, every download the user asks for (the menu, F11) and the status
// display (Ctrl+W) wait for the CPU to pause: the status line says so, no box comes up that
// the user has to close each time.
TEST_F(PlcWindowsByHand, DownloadsAndWatchingWhileThePlantRunsOpenNoBox) {
    const fs::path dir = Projects() / korvex::app::ConveyorSampleName;
    fs::copy(fs::path(KORVEX_SAMPLES_DIR) / korvex::app::ConveyorSampleName, dir);
    Start({dir.string()});
    TSimulation* sim = korvex::shell::ProjektSimulation();
    ASSERT_NE(sim, nullptr);
    const korvex::ScopeExit stop([sim] { sim->StopSimulation(); });
    ASSERT_TRUE(kt::ProcessUntil([] { return SimGlobals().Status() == TSimulationStatus::Run; }, 10000)) << Boxes();
    TS7Editor* ob1 = OpenTyped(QStringLiteral("OB1"));
    ASSERT_NE(ob1, nullptr) << Boxes();
    const QString waits = QStringLiteral("sobald dies möglich ist");
    struct TRequest {
        const char* What;
        std::function<void()> Ask;
    };
    const TRequest requests[] = {
        {"Baustein > Übertragen",
         [&] { ASSERT_TRUE(kt::ChooseMenu(*Form->menuBar(), {QStringLiteral("Baustein"), QStringLiteral("Übertragen")})); }},
        {"F11 in the editor", [&] { kt::PressKey(Qt::Key_F11, {}, ob1->Memo()); }},
        {"Baustein > Übertragen once more",
         [&] { ASSERT_TRUE(kt::ChooseMenu(*Form->menuBar(), {QStringLiteral("Baustein"), QStringLiteral("Übertragen")})); }},
    };
    for (const TRequest& r : requests) {
        ob1->activateWindow();
        ob1->Memo()->setFocus();
        r.Ask();
        kt::ProcessUntil([] { return false; }, 200);
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << r.What;
        EXPECT_TRUE(Messages->Texts.empty()) << r.What << ": " << Boxes();
        EXPECT_TRUE(ob1->StatusText(2).contains(waits)) << r.What << ": " << ob1->StatusText(2).toStdString();
    }
    // Ctrl+W in the text: the status display comes once the CPU took the block, without a
    // box.
    Form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Form.get()));
    kt::ClickOn(*ob1->Memo()->viewport());
    ASSERT_TRUE(kt::ProcessUntil([&] { return ob1->Memo()->hasFocus(); }, 3000));
    kt::PressKey(Qt::Key_W, Qt::ControlModifier, ob1->Memo());
    EXPECT_TRUE(kt::ProcessUntil([&] { return ob1->Memo()->isReadOnly(); }, 10000)) << ob1->StatusText(2).toStdString();
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_TRUE(Messages->Texts.empty()) << Boxes();
    kt::PressKey(Qt::Key_W, Qt::ControlModifier, ob1->Memo());
    kt::ProcessUntil([&] { return !ob1->Memo()->isReadOnly(); }, 5000);
}

// "Baustein > Neu", FB chosen and a number typed: FB 8001 does not fit the CPU's FB table, so
// the box says "Baustein Nr. zu gross" and no editor opens; FB 8000 opens its editor.
TEST_F(PlcWindowsByHand, ANewBlockWhoseNumberTheCpuCannotHoldIsRefused) {
    Start({"-n"});
    struct Case {
        const char* number;
        bool opens;
    };
    for (const Case c : {Case{"8001", false}, Case{"8000", true}}) {
        Messages->Texts.clear();
        int32_t chosen = -1;
        kt::WhenModal<korvex::editors::ui::TBauTypeSel> inDialog([&](korvex::editors::ui::TBauTypeSel& d) {
            for (QRadioButton* r : d.findChildren<QRadioButton*>())
                if (r->text().remove(QLatin1Char('&')) == QStringLiteral("FB"))
                    QTest::mouseClick(r, Qt::LeftButton, {}, QPoint(8, r->height() / 2));
            chosen = d.Item();
            kt::ClickOn(*d.EdBauNr());
            kt::PressKey(Qt::Key_A, Qt::ControlModifier, d.EdBauNr());
            kt::TypeText(QString::fromLatin1(c.number), d.EdBauNr());
            kt::PressKey(Qt::Key_Return, {}, d.EdBauNr());
        });
        ASSERT_TRUE(kt::ChooseMenu(*Form->menuBar(), {QStringLiteral("Baustein"), QStringLiteral("Neu")})) << c.number;
        ASSERT_TRUE(kt::ProcessUntil([&] { return inDialog.Done && !QApplication::activeModalWidget(); })) << c.number;
        ASSERT_EQ(chosen, korvex::editors::nbFB) << "the click on FB chose it";
        if (c.opens) {
            ASSERT_TRUE(kt::ProcessUntil([] { return Active() != nullptr; }, 5000)) << Boxes();
            EXPECT_TRUE(Active()->windowTitle().startsWith(QStringLiteral("FB8000")))
                << Active()->windowTitle().toStdString();
            EXPECT_TRUE(Messages->Texts.empty()) << Boxes();
        } else {
            kt::ProcessUntil([this] { return !Messages->Texts.empty(); }, 3000);
            ASSERT_EQ(Messages->Texts.size(), 1u) << Boxes();
            EXPECT_NE(Messages->Texts[0].find("Baustein Nr. zu gross"), std::string::npos) << Boxes();
            EXPECT_EQ(Active(), nullptr) << "no editor for FB 8001";
        }
    }
    CloseEditors();
}

}  // namespace
