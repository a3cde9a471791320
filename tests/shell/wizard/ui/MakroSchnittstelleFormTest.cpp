// The wizard's window as a user meets it: opened on the project's document, its per-PLC
// buttons, the PAE page's generation, the interface type of the document, the question on
// closing, Erstellen and the source viewer.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMimeData>
#include <QTableView>
#include <QDropEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QtTest/QTest>

#include "WizardFixture.h"
#include "core/MsgDlgTypes.h"
#include "plc/blocks/S7Bau.h"
#include "plc/blocks/UdtList.h"
#include "shell/editors/ui/DeklaGrid.h"
#include "shell/wizard/ui/MakroSchnittstelleForm.h"
#include "support/QtApp.h"

namespace wizard_test {
namespace {

using korvex::wizard::ui::TMakroSchnittstelleForm;
using namespace korvex::wizard;

// The window lives in an MDI area that each test gets anew, and Messages answers the questions a
// user would be asked.
class WizardForm : public WizardFixture {
protected:
    // The QApplication has to exist before any widget, so it is made first.
    void SetUp() override {
        korvex::test::TestApplication();
        WizardFixture::SetUp();
        Area = std::make_unique<QMdiArea>();
    }
    // The window goes before the project it works on. No event loop runs here, so objects waiting
    // for deleteLater are deleted by sending those events by hand; otherwise they would outlive
    // the core.
    void TearDown() override {
        Area.reset();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        WizardFixture::TearDown();
    }
    // The reference is good only until the form is closed and its deferred deletion has run; a
    // test that closes it has to call Open again.
    TMakroSchnittstelleForm& Open() {
        Form = &korvex::wizard::ui::ShowInterfaceWizard(Area.get());
        return *Form;
    }
    static void Click(QPushButton* b) { QTest::mouseClick(b, Qt::LeftButton); }
    std::unique_ptr<QMdiArea> Area;
    TMakroSchnittstelleForm* Form = nullptr;
};

TEST_F(WizardForm, OpensTheProjectsDocumentAndTakesThePlcNames) {
    // The project's ini file names the document to open, so it has to be written before Open.
    TZqIniFile(Folder).WriteString("Makro", "InterfaceName", "Linie2");
    TMakroSchnittstelleForm& f = Open();
    EXPECT_EQ(f.windowTitle().toStdString(), "Makro Schnittstelle S7 über MPI / TCP/IP : Linie2");
    EXPECT_EQ(f.FileLabels[0]->text().toStdString(), "\"Linie2_SYMB.asc\"");
    EXPECT_EQ(f.Pages->count(), 10);
    // isHidden reads the widget's own hide flag, so it also works for rows on a page that is not
    // in front, where isVisible would be false.
    EXPECT_TRUE(f.FileRows[1]->isHidden()) << "the joined source is the default";
    EXPECT_FALSE(f.FileRows[3]->isHidden());
    Messages->Answer = korvex::mrYes;
    // The buttons count from 0, so this one is PLC 3. It asks before it overwrites the entries,
    // hence the answer set above.
    Click(f.BDefault[2]);
    EXPECT_EQ(f.SymPanels[spDbEing].Symbol->text().toStdString(), "ZQ_SPS_3");
    EXPECT_EQ(f.SymPanels[spDbEing].Number->text().toStdString(), "171");
    EXPECT_EQ(f.SymPanels[spS7ZqSps].Symbol->text().toStdString(), "S7_ZQ_SPS");
    EXPECT_EQ(f.Wizard().Grids.Eingaenge.Cell(1, 1), "ZQ_SPS_3") << "the transfer list follows the panel";
    // An edit in a panel reaches the fixed row of the output list at once, without a save.
    f.SymPanels[spFcSpsZq].Symbol->setText("FC_Aus");
    EXPECT_EQ(f.Wizard().Grids.Ausgaenge.Cell(1, 2), "FC_Aus");
    Messages->Answer = korvex::mrNo;
    Click(f.BDefault[0]);
    EXPECT_EQ(f.SymPanels[spDbEing].Symbol->text().toStdString(), "ZQ_SPS_3") << "No keeps the entries";
}

TEST_F(WizardForm, ThePaePageMakesTheUdtAndShowsItsSegments) {
    MakePlantProgram();
    TMakroSchnittstelleForm& f = Open();
    f.Pages->setCurrentIndex(2);
    EXPECT_TRUE(f.Pae.Anzahl->text().isEmpty()) << "no totals before a generation";
    EXPECT_FALSE(f.Pae.Ausfuellen->isEnabled()) << "end auto";
    // E 0.0 and E 0.1 lie in byte 0 and EW 2 in bytes 2 and 3. The unused byte 1 is a gap small
    // enough to be bridged, so there is one segment from E 0.0 to E 3.7 with 4 bytes.
    Click(f.Pae.Erstellen);
    EXPECT_EQ(f.Pae.Anzahl->text().toStdString(), "1");
    EXPECT_EQ(f.Pae.Summe->text().toStdString(), "4");
    EXPECT_EQ(f.Wizard().Grids.PaeSegments.Cell(2, 1), "E 0.0");
    EXPECT_EQ(f.Wizard().Grids.PaeSegments.Cell(4, 1), "E 3.7");
    QAbstractItemModel* shown = f.Pae.Grid->model();
    ASSERT_GE(shown->rowCount(), 2);
    // The model's index takes row, then column, the reverse of the grid's Cell.
    EXPECT_EQ(shown->data(shown->index(1, 5)).toString().toStdString(), "4") << "the view shows the new rows";
    EXPECT_NE(UdtList().GetUserDefinedType("UDT_PAE"), nullptr);
    QTest::keyClicks(f.Pae.Ende, "12");
    // The first typing adds to what the field already holds. Selecting everything and typing again
    // leaves exactly 12, a number, which enables the fill box and leaves it ticked without a click
    // on it.
    f.Pae.Ende->selectAll();
    QTest::keyClicks(f.Pae.Ende, "12");
    EXPECT_TRUE(f.Pae.Ausfuellen->isEnabled());
    EXPECT_TRUE(f.Pae.Ausfuellen->isChecked());
}

TEST_F(WizardForm, SaveUnderATypedNameWritesThatDocumentAndRemembersIt) {
    TMakroSchnittstelleForm& f = Open();
    f.SymPanels[spDbQ].Symbol->setText("Vorbelegt");
    // Typing the name changes nothing yet. Save compares it with the open document, goes over to
    // Linie2, writes that file and stores the name in the ini file, from which the next opening
    // takes it.
    f.EdDateiName->setEditText("Linie2");
    Click(f.BSave);
    EXPECT_TRUE(Exists("Linie2.xml"));
    EXPECT_FALSE(Exists("CPU1.xml")) << "the open document is not written when the name changes";
    EXPECT_EQ(f.windowTitle().toStdString(), "Makro Schnittstelle S7 über MPI / TCP/IP : Linie2");
    EXPECT_EQ(TZqIniFile(Folder).ReadString("Makro", "InterfaceName", ""), "Linie2");
    EXPECT_EQ(f.SymPanels[spDbQ].Symbol->text().toStdString(), "Q")
        << "the new document starts from the registry's values; the open one's edit is dropped with it";
}

TEST_F(WizardForm, AMemoryDocumentShowsItsOwnErstellenPage) {
    // ConnType 1 is the memory connection. It is read when the window opens, so the file has to be
    // there first.
    korvex::test::TempFolder::WriteTo(Folder / "CPU1.xml", "<MakroSchnittstelle name=\"S7\"><ConnType>1</ConnType></MakroSchnittstelle>");
    TMakroSchnittstelleForm& f = Open();
    EXPECT_TRUE(f.Pages->isTabVisible(f.ErstellenMemoryPage));
    EXPECT_FALSE(f.Pages->isTabVisible(f.ErstellenMpiPage));
    EXPECT_FALSE(f.GbDelphiSourceDir->isHidden());
    // The blocks on the PLC's side have no entries to fill in with this connection.
    EXPECT_TRUE(f.SymPanels[spS7ZqSps].Symbol->isHidden());
}

TEST_F(WizardForm, ClosingAsksUntilTheDocumentIsSaved) {
    // Even an untouched document asks, because it has never been saved.
    Open().close();
    // The closed form is deleted later by a posted event; only after that does InterfaceWizardForm
    // return null.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(Messages->Saw("Makro Schnittstelle S7 über MPI / TCP/IP : CPU1 speichern ?"));
    EXPECT_EQ(korvex::wizard::ui::InterfaceWizardForm(), nullptr);
    EXPECT_FALSE(Exists("CPU1.xml")) << "the answer was no";
    // Emptied so that the second close can show that it asked nothing.
    Messages->Texts.clear();
    TMakroSchnittstelleForm& f = Open();
    f.SymPanels[spDbQ].Symbol->setText("Vorbelegt");
    Click(f.BSave);
    EXPECT_TRUE(Exists("CPU1.xml"));
    f.close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(Messages->Texts.empty()) << Messages->Texts.front();
    EXPECT_NE(Read("CPU1.xml").find("Vorbelegt"), std::string::npos);
}

TEST_F(WizardForm, ErstellenMakesTheBlocksAndShowOpensTheSource) {
    MakePlantProgram();
    TMakroSchnittstelleForm& f = Open();
    // With this off, the generated blocks are not opened in editors.
    f.cbAutoOpenBlocks->setChecked(false);
    f.Pages->setCurrentIndex(f.ErstellenMpiPage);
    Click(f.BErstellen);
    EXPECT_TRUE(Messages->Texts.empty()) << Messages->Texts.front();
    EXPECT_NE(CodeBausteinList().GetCodeBaustein(FC_Opt, 1501), nullptr);
    // Data and functions go into one joined source by default, and the show button with index 3
    // belongs to that file.
    EXPECT_TRUE(Exists("CPU1_DAFU.awl"));
    Click(f.ShowButtons[3]);
    QWidget* viewer = nullptr;
    // The viewer is a window of its own, so it is looked for among the top-level widgets by its
    // object name, and the test closes it itself.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == "ShowSourceForm" && w->isVisible()) viewer = w;
    ASSERT_NE(viewer, nullptr);
    auto* memo = viewer->findChild<QPlainTextEdit*>("Memo1");
    ASSERT_NE(memo, nullptr);
    EXPECT_TRUE(memo->toPlainText().contains("FUNCTION \"S7_ZQ_SPS\" : VOID"));
    EXPECT_TRUE(viewer->windowTitle().endsWith("CPU1_DAFU.awl"));
    viewer->close();
}

TEST_F(WizardForm, ListsTakeDeclarationsOnColumnOneAndUdtsOnColumnTwo) {
    MakePlantProgram();
    TMakroSchnittstelleForm& f = Open();
    korvex::editors::ImportAwlSource({"TYPE \"UDT_FU\"", "STRUCT", " Status : WORD;", "END_STRUCT;", "END_TYPE"}, "fu.awl");
    // The first argument picks the input list, whose grid is read below.
    auto Drop = [&f](int col, int row, const std::string& text, bool line) {
        return f.DropOnTransferList(true, col, row, text, line, true);
    };
    auto& grid = f.Wizard().Grids.Eingaenge;
    struct Case {
        int Col;
        const char* Text;
        bool Line;
        bool Accepted;
    };
    // The order matters, since all cases aim at row 4. The refused drops must leave it empty; then
    // the declaration fills column 1 and the type completes the same row in column 2. DB_Fremd is
    // not a name in this project.
    for (const Case& c : {Case{2, "Antriebe.M1", true, false}, Case{1, "UDT_FU", false, false}, Case{1, "Antriebe.M1", true, true},
                          Case{2, "UDT_FU", false, true}, Case{1, "DB_Fremd", false, false}})
        EXPECT_EQ(Drop(c.Col, 4, c.Text, c.Line), c.Accepted) << c.Text << " on column " << c.Col;
    EXPECT_EQ(grid.Cell(1, 4), "Antriebe.M1");
    EXPECT_EQ(grid.Cell(2, 4), "UDT_FU");
    // Row 4 is filled by now, so the new declaration pushes Antriebe.M1 down to row 5 instead of
    // replacing it.
    EXPECT_TRUE(Drop(1, 4, "Antriebe.M2", true));
    EXPECT_EQ(grid.Cell(1, 4), "Antriebe.M2") << "a row is put in before a filled one";
    EXPECT_EQ(grid.Cell(1, 5), "Antriebe.M1");
    EXPECT_FALSE(Drop(1, 2, "Antriebe.M2", true)) << "the fixed rows take nothing";

    // Blocks from the block list: a type on column 2 as its symbol, or "UDT n" without one;
    // another kind nowhere.
    namespace ed = korvex::editors;
    // The type is refused here for its column, the data block on the next line for its kind.
    EXPECT_FALSE(f.DropBlockOnTransferList(true, 1, 5, {.Typ = UDTOpt, .Nr = 3, .BauSymbol = "UDT_FU"}, true));
    EXPECT_FALSE(f.DropBlockOnTransferList(true, 2, 5, {.Typ = DB_Opt, .Nr = 20, .BauSymbol = "Antriebe"}, true));
    EXPECT_TRUE(f.DropBlockOnTransferList(true, 2, 5, {.Typ = UDTOpt, .Nr = 3, .BauSymbol = "UDT_FU"}, true));
    EXPECT_EQ(grid.Cell(2, 5), "UDT_FU");
    EXPECT_TRUE(f.DropBlockOnTransferList(true, 2, 4, ed::TBauFileData{.Typ = UDTOpt, .Nr = 9}, true));
    EXPECT_EQ(grid.Cell(2, 4), "UDT 9");
}

}  // namespace
}  // namespace wizard_test
