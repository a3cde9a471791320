// The dialogs of the first-generation external PLC on the off-screen platform: "Externe SPS"
// with its notice and the mapped memory, "I/O - Konfiguration" with its grids, and the area
// editor.

#include "couplings/ui/ExterneSpsForms.h"
#include "couplings/ui/ExterneSpsS7Form.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include "../CouplingsTestSupport.h"
#include "core/Settings.h"
#include "core/platform/MainFormMessages.h"
#include "support/Messages.h"
#include "support/TempFolder.h"
#include "UiTestSupport.h"

namespace {

using namespace korvex::test;
using namespace korvex::couplings::ui;

// Drives the dialogs by calling their click handlers and reads the result from the grids, the
// shared input and output lists, the posted main form messages and the ini file. The configuration
// form normally opens an editor dialog; here a function put into RunEditor fills the fields and
// answers as the user would. Lists, ini file and MPI coupling are shared by the process, so the
// fixture or the test puts them back at the end.
class ExterneSpsForms : public ::testing::Test {
protected:
    void SetUp() override {
        CouplingReset::Reset();
        CouplingsTestApp();
        korvex::OpenZqIniFile(Folder.Path());
        MainForm = std::make_unique<RecordingMainForm>();
        Messages = std::make_unique<RecordingMessages>(MainForm.get());
    }
    void TearDown() override {
        IOInputs().IOClear();
        IOOutputs().IOClear();
        // The recorder was given a pointer to the main form, so it goes first.
        Messages.reset();
        MainForm.reset();
        korvex::CloseZqIniFile();
        CouplingReset::Reset();
    }
    // The editor as the user fills it and presses OK.
    static std::function<bool(TIOConfigHForm&)> Editor(const char* bereich, const char* size, const char* typ) {
        // The lambda copies the pointers, not the texts, so callers must pass strings that outlive
        // the form, as literals do. Returning true stands for OK.
        return [=](TIOConfigHForm& e) {
            e.EdBereich->setText(bereich);
            e.EdSize->setText(size);
            e.EdTabTyp->setText(typ);
            return true;
        };
    }
    // A missing cell gives "?", so a wrong grid fails the comparison instead of dereferencing
    // null.
    std::string Cell(QTableWidget* g, int row, int col) { return g->item(row, col) ? g->item(row, col)->text().toStdString() : "?"; }

    TempFolder Folder{"korvex-externe-sps-"};
    std::unique_ptr<RecordingMainForm> MainForm;
    std::unique_ptr<RecordingMessages> Messages;
};

TEST_F(ExterneSpsForms, TheNoticeIsShownOnTheFirstThreeOpeningsOnly) {
    // The stored counter starts at 0 and grows with each opening: openings 1 to 3 show the notice,
    // 4 and 5 do not, which leaves 3 notices and a stored 5.
    GetRegIniFile().WriteInteger("MainWindow", "IOConfig_080724", 0);
    int dialogs = 0;
    for (int i = 0; i < 5; ++i) {
        // ShowExterneSPSForm blocks in the dialog's own event loop, so the closing is queued
        // beforehand and runs inside that loop, when the dialog is the active modal widget.
        QTimer::singleShot(0, [&] {
            if (auto* w = dynamic_cast<TExterneSPSForm*>(QApplication::activeModalWidget())) {
                ++dialogs;
                w->reject();
            }
        });
        ShowExterneSPSForm(nullptr, {});
    }
    EXPECT_EQ(dialogs, 5);
    EXPECT_EQ(Messages->CountStarting("#110718_0706"), 3);
    EXPECT_EQ(GetRegIniFile().ReadInteger("MainWindow", "IOConfig_080724", 0), 5);
    EXPECT_FALSE(MainForm->Posted(korvex::msg::CmHptStatusBarPaint).empty()) << "closing repaints the status bar";
}

TEST_F(ExterneSpsForms, CancelGivesBackTheListsExactlyAsTheyWere) {
    TIOBereich& kept = IOInputs().Add();
    kept.InterfaceType = TInterfaceType::itTCP;
    kept.TcpAdresse = "10.1.2.3";
    kept.IOOpt = brM;
    kept.SetIOSize(4);
    IOOutputs().Add().IOOpt = brA;
    // Snapshots by value, taken before the form exists; the shared lists are compared with them
    // after Cancel.
    const TIOList in = IOInputs(), out = IOOutputs();
    TIOConfigForm form(nullptr);
    form.show();
    // From here on both lists are changed in each way the form offers: an area added to each, the
    // first output deleted, the first input edited.
    form.RunEditor = Editor("D", "6", "BYTE");
    form.NewClick(true);
    form.NewClick(false);
    form.OutPutGrid->setCurrentCell(0, 0);
    form.DeleteClick(false);
    form.InputGrid->setCurrentCell(0, 0);
    form.EditClick(true);
    // The kept area and the new one; editing row 0 changes an area but adds none.
    EXPECT_EQ(IOInputs().Count(), 2u);
    EXPECT_FALSE(IOInputs().SameSettings(in));
    form.CancelClick();
    EXPECT_TRUE(IOInputs().SameSettings(in));
    EXPECT_TRUE(IOOutputs().SameSettings(out));
    EXPECT_TRUE(MainForm->Posted(korvex::msg::CmAnlWasModidfied).empty());
}

TEST_F(ExterneSpsForms, ANewAreaIsMadeWholeShownInItsGridAndOkMarksThePlantModified) {
    TIOConfigForm form(nullptr);
    form.show();
    ASSERT_EQ(form.InputGrid->rowCount(), 1) << "the empty row at the end";
    // A lower-case area letter and a size that does not fit the type: "e" becomes "E", and 5 bytes
    // grow to 8, the next multiple of the 4 bytes of a REAL, with one message to the user.
    form.RunEditor = Editor("e", "5", "REAL");
    form.NewClick(true);
    EXPECT_EQ(Messages->CountStarting("#110617_1905"), 1);
    ASSERT_EQ(IOInputs().Count(), 1u);
    EXPECT_EQ(IOInputs().GetIOItem(0)->IOSize(), 8);
    ASSERT_EQ(form.InputGrid->rowCount(), 2);
    EXPECT_EQ(Cell(form.InputGrid, 0, 0), "E");
    EXPECT_EQ(Cell(form.InputGrid, 0, 5), "8");
    EXPECT_EQ(Cell(form.InputGrid, 0, 7), "REAL");
    EXPECT_EQ(form.InputGrid->horizontalHeaderItem(8)->text().toStdString(), "Node-Nr\nMPI Adr");
    EXPECT_EQ(form.OutPutGrid->horizontalHeaderItem(8)->text().toStdString(), "Node-Nr\nMPI-Adr");
    // "Edit" on the empty row makes a new area, as "Neu" does.
    form.RunEditor = Editor("Q", "2", "W");
    // Row 0 holds the area made above, so row 1 is the empty one at the end.
    form.InputGrid->setCurrentCell(1, 0);
    form.EditClick(true);
    EXPECT_EQ(IOInputs().Count(), 2u);
    form.OkClick();
    EXPECT_EQ(MainForm->Posted(korvex::msg::CmAnlWasModidfied).size(), 1u);
    // The project keeps them.
    StoreIOConfig();
    EXPECT_EQ(korvex::ZqIniFile()->ReadInteger("Inputs", "Count", 0), 2);
    // The corrected size is stored, not the 5 that was typed.
    EXPECT_EQ(korvex::ZqIniFile()->ReadInteger("Inputs", "Size0", 0), 8);
}

TEST_F(ExterneSpsForms, TheEditorsDbFieldsFollowTheArea) {
    // A DINT of 4 bytes and an INT of 2 make the length of 6 that the editor shows for block 12.
    MakeDataBlock(12, {{"a", "DINT"}, {"b", "INT"}});
    TIOConfigHForm editor(nullptr);
    TIOBereich a;
    a.IOOpt = brD;
    a.IoDbNr = 12;
    editor.SetData(a);
    EXPECT_TRUE(editor.EdDBNr->isEnabled());
    EXPECT_EQ(editor.LDBLen->text().toStdString(), "6");
    // Leaving the data block area must also empty the number field; otherwise GetData would carry
    // the old 12 into a marker area, where 0 is expected.
    editor.EdBereich->setText("m");
    EXPECT_FALSE(editor.EdDBNr->isEnabled());
    EXPECT_TRUE(editor.EdDBNr->text().isEmpty());
    EXPECT_EQ(editor.LDBLen->text().toStdString(), "--");
    // Limits are applied when the field is left, not while typing: priority 7 is cut to 4, and the
    // odd size 9 goes up to 10.
    editor.EdPriority->setText("7");
    editor.PriorityLeft();
    EXPECT_EQ(editor.EdPriority->text().toStdString(), "4");
    editor.EdSize->setText("9");
    editor.SizeLeft();
    EXPECT_EQ(editor.EdSize->text().toStdString(), "10");
    editor.GetData(a);
    EXPECT_EQ(a.IOOpt, brM);
    EXPECT_EQ(a.IoDbNr, 0);
    EXPECT_EQ(a.IOSize(), 10);
    EXPECT_EQ(a.IOPriority, 4);
}

TEST_F(ExterneSpsForms, MappedMemorySwitchesThroughTheMainForm) {
    bool active = false, openWorks = false;
    int opens = 0, closes = 0;
    // The three hooks are, in order, the query, the opening and the closing. They share the local
    // flags, so the test decides whether opening succeeds.
    TMappedMemoryHooks hooks{[&] { return active; },
                             [&] {
                                 ++opens;
                                 active = openWorks;
                                 return openWorks;
                             },
                             [&] {
                                 ++closes;
                                 active = false;
                             }};
    TExterneSPSForm form(nullptr, hooks);
    EXPECT_FALSE(form.CbMappedMemory->isChecked());
    // The click ticks the box first; as the open hook returns false, the form has to take the tick
    // back.
    form.CbMappedMemory->click();
    EXPECT_FALSE(form.CbMappedMemory->isChecked()) << "it could not be made";
    openWorks = true;
    form.CbMappedMemory->click();
    EXPECT_TRUE(form.CbMappedMemory->isChecked());
    form.CbMappedMemory->click();
    EXPECT_FALSE(form.CbMappedMemory->isChecked());
    // Clicks one and two each tried to open, the first in vain; the third closed.
    EXPECT_EQ(opens, 2);
    EXPECT_EQ(closes, 1);
    // The help topic follows the chosen kind; the kinds of the second generation cannot be chosen.
    EXPECT_EQ(form.HelpContext(), 18601);
    form.RgSchnittstelle->button(2)->click();
    EXPECT_EQ(form.HelpContext(), 18611);
    EXPECT_FALSE(form.RgSchnittstelle->button(3)->isEnabled());
}

}  // namespace

// "Schnittstellen Parameter" shows the transfer times of the last scan's steps and follows
// them while it is open.
TEST_F(ExterneSpsForms, TheParameterWindowShowsTheTransferTimesOfTheLastScan) {
    // This coupling is shared, so its times are set to 0 before the window opens and again at the
    // end.
    korvex::couplings::TExterneSpsS7& mpi = korvex::couplings::MpiCoupling();
    mpi.SendMs = 0;
    mpi.ReceiveMs = 0;
    TExterneSpsS7Form form(nullptr, mpi);
    EXPECT_EQ(form.LSendMs->text(), "0");
    mpi.SendMs = 3;
    mpi.ReceiveMs = 4;
    // The window's own timer picks the new times up.
    for (int i = 0; i < 100 && form.LSumMs->text() != "7"; ++i) QTest::qWait(20);
    EXPECT_EQ(form.LSendMs->text(), "3");
    EXPECT_EQ(form.LReceiveMs->text(), "4");
    EXPECT_EQ(form.LSumMs->text(), "7");
    mpi.SendMs = 0;
    mpi.ReceiveMs = 0;
}
