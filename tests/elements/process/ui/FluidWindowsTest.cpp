// The fluid windows on the off-screen platform: the pages of the fluid forms, the tank's
// media rows as widgets, the media manager's buttons, the fluid data table's sorting and
// in-place edits, and the answers of the open-end warning.
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTest>

#include "controls/forms/ui/ModulForm.h"
#include "controls/ui/SignalWidgets.h"
#include "core/platform/WindowHooks.h"
#include "elements/process/ElFluidSensors.h"
#include "elements/process/ElPumpe.h"
#include "elements/process/ElRohr.h"
#include "elements/process/ElTopf.h"
#include "elements/process/MedienManager.h"
#include "elements/process/Medium.h"
#include "elements/process/RohrSchiebeReg.h"
#include "elements/process/ui/FluidDataForm.h"
#include "elements/process/ui/MedienWindows.h"
#include "elements/process/ui/RohrWarnForm.h"
#include "plant/ElUrsprung.h"
#include "plant/ModulFactory.h"
#include "plant/UnDo.h"
#include "support/FormWindows.h"

#include <gtest/gtest.h>

using namespace korvex::fluid;

namespace {

// Each test starts with no media and one fresh origin, adds the elements it needs, and opens their
// forms or the windows in ui. Elements belong to the plant: the tests never delete them, and
// TearDown clears them all at once.
class FluidWindowsTest : public korvex::test::FormWindowTest {
protected:
    void SetUp() override {
        FormWindowTest::SetUp();
        // The media table is reached through a free function and outlives a single test. Media
        // left in it would change the entry counts and the free slots that the tests below expect.
        MedienTabelle().FreeMedien();
        Origin = NewElUrsprung();
    }
    void TearDown() override {
        // The table form goes first, while the pipes its rows stand for still exist. The plant and
        // the media follow, and the base class closes down last, mirroring SetUp.
        ui::FreeFluidDataForm();
        korvex::ClearPlant();
        MedienTabelle().FreeMedien();
        FormWindowTest::TearDown();
    }
    // A cell without an item reads as an empty string, so a missing item fails the comparison
    // instead of being dereferenced.
    static QString Cell(const ui::TFluidDataSetGridForm& f, int row, TFluidColumn c) {
        const QTableWidgetItem* item = f.Grid->item(row, c);
        return item ? item->text() : QString();
    }
    TElUrsprung* Origin = nullptr;
};

TEST_F(FluidWindowsTest, TheFluidFormsShowTheirPages) {
    struct Case {
        TEl* el;
        QStringList pages;
    };
    // All three elements are made while this array is filled, so they stand in the plant together
    // before the first form opens.
    const Case cases[] = {
        {Make<TElTopf>("Tank"), {"Allgemein", "Parameter", "Medien", "Vordruck", "VAR", "Darstellung"}},
        {Make<TElRohr>("Rohr"), {"Allgemein", "Parameter", "Fluids", "VAR", "Darstellung"}},
        {Make<TElPumpe>("Pumpe"), {"Allgemein", "Parameter", "Fluids", "VAR", "Darstellung"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.el->GetElName());
        TModulForm* f = Open(*c.el);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(Pages(*f), c.pages);
        c.el->EdiModulCancel();
    }
}

// The measured signal's value panel counts what the sensor measures: volume or mass by the
// fill-level kind, flow or volume by the flow meter's mode, when the form opens and after
// a click on the kind.
TEST_F(FluidWindowsTest, TheSensorsValuePanelFollowsTheKindOfMeasurement) {
    using korvex::controls::ComRadioGroupModel;
    // Walks all child widgets and keeps the last one that is a TValuePanel; without one the result
    // is nullptr.
    const auto panel = [](TModulForm& f) {
        TValuePanel* vp = nullptr;
        for (QWidget* w : f.findChildren<QWidget*>())
            if (auto* v = dynamic_cast<TValuePanel*>(w)) vp = v;
        return vp;
    };
    // The panel is looked up again on each call, so one replaced by the click is still found. A
    // missing panel gives usNone, which matches no expected value in the table.
    const auto units = [&](TModulForm& f) { return panel(f) ? panel(f)->Scale().UnitsSetType() : usNone; };
    const struct {
        TElFluidSensor* el;
        const char* radio;
        TUnitSetType first, second;
        double scaleAfterClick;  // the scale field, before OK
    } cases[] = {
        {Make<TElFuellStand>("L"), "CrgArtDerMessung", usVolumeDigitSet, usMasseDigitSet, 1.0},
        {Make<TElDurchFlussMesser>("F"), "CrgDurchflussModus", usFlowDigitSet, usVolumeDigitSet, 0.001},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.radio);
        TModulForm* f = Open(*c.el);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(units(*f), c.first);
        f->Model().Control<ComRadioGroupModel>(c.radio).UserClick(1);
        EXPECT_EQ(units(*f), c.second);
        ASSERT_NE(panel(*f), nullptr);
        EXPECT_DOUBLE_EQ(panel(*f)->Scale().GetWert_SI(), c.scaleAfterClick);
        ASSERT_TRUE(f->BbOkClick());
        // The scale already changed with the click, so OK has to store it as it stands. A factor
        // applied a second time would turn 0.001 into 0.000001.
        EXPECT_DOUBLE_EQ(c.el->IntfMessung()->Scale_SI_digit(), c.scaleAfterClick) << "OK scales no further";
        // No event loop runs between these steps, so objects waiting in deleteLater would stay
        // alive. This call carries out the pending deletions before the element's form is opened
        // again.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        f = Open(*c.el);
        EXPECT_EQ(units(*f), c.second) << "opened again";
        c.el->EdiModulCancel();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(FluidWindowsTest, ATanksMediaRowOffersTheMediaAndANewOne) {
    // The medium exists before the tank is made, and the tank's first row then shows it without
    // anything being chosen.
    MedienTabelle().NewMedium()->MediumName = "Wasser";
    auto* tank = Make<TElTopf>("Tank");
    TModulForm* f = Open(*tank);
    ASSERT_NE(f, nullptr);
    auto* row1 = f->ControlWidget("CbMedium1")->findChild<QComboBox*>();
    auto* row2 = f->ControlWidget("CbMedium2")->findChild<QComboBox*>();
    ASSERT_TRUE(row1 && row2);
    EXPECT_EQ(row1->currentText(), "Wasser");
    // Entry 0 is the existing medium, entry 1 the offer to make another. Index -1 means that
    // nothing is chosen yet, which is why the share beside it is locked.
    ASSERT_EQ(row2->count(), 2);
    EXPECT_EQ(row2->itemText(1), "Neues Medium");
    EXPECT_EQ(row2->currentIndex(), -1);
    EXPECT_FALSE(f->ControlWidget("EdProz2")->isEnabled()) << "no medium, no share";
    tank->EdiModulCancel();
}

TEST_F(FluidWindowsTest, TheMediaManagersButtonsFollowTheSlots) {
    for (int i = 0; i < MedienAnzahl; ++i) MedienTabelle().NewMedium();
    {
        ui::TMedienManagerForm manager(false);
        EXPECT_EQ(manager.windowTitle(), "Medien-Manager");
        EXPECT_EQ(manager.LBMedien->count(), 16);
        EXPECT_FALSE(manager.BNeu->isEnabled()) << "16 media leave no slot";
        // While all slots are taken, row and slot numbers agree, so deleting row 3 must empty slot
        // 3. After that, rows behind the gap no longer match their slots.
        manager.LBMedien->setCurrentRow(3);
        QTest::mouseClick(manager.BLoeschen, Qt::LeftButton);
        EXPECT_EQ(manager.LBMedien->count(), 15);
        EXPECT_FALSE(MedienTabelle().IsDefined(3));
        EXPECT_TRUE(manager.BNeu->isEnabled());
    }
    ui::TMedienManagerForm fromForm(true);
    // The manager is never shown here, so isVisible() would be false for every button. isHidden()
    // tells a button that was hidden on purpose from one whose window is merely not open.
    EXPECT_TRUE(fromForm.BLoeschen->isHidden()) << "a form's manager cannot delete";
}

TEST_F(FluidWindowsTest, TheFluidTableSortsAndTakesEditsWhenTheRowIsLeft) {
    {
        ui::TFluidDataSetGridForm& empty = ui::ShowFluidDataForm(nullptr);
        EXPECT_EQ(empty.windowTitle(), "Properties of Elements for Fluids");
        // An empty plant still gives one row, so a row count of 1 alone does not prove that a pipe
        // is listed.
        EXPECT_EQ(empty.Grid->rowCount(), 1) << "a plant without pipes";
        delete &empty;
    }
    // B is made before A, so the order in which they were made differs from the order by name and
    // the sort has something to change.
    auto* b = Make<TElRohr>("B");
    auto* a = Make<TElRohr>("A");
    ui::TFluidDataSetGridForm& f = ui::ShowFluidDataForm(nullptr);
    ASSERT_EQ(f.Grid->rowCount(), 2);
    EXPECT_EQ(f.Grid->horizontalHeaderItem(fcResistance)->text(), "Resistance [bar/(l/min)]");
    emit f.Grid->horizontalHeader()->sectionClicked(fcElName);
    EXPECT_EQ(Cell(f, 0, fcElName), "A");
    EXPECT_FALSE(f.Grid->item(0, fcElName)->flags() & Qt::ItemIsEditable);
    // Edits are posted when the current row changes, so the current cell must be in row 0 before
    // the text is set. The move to row 1 then writes 25 mm as 0.025 m.
    f.Grid->setCurrentCell(0, fcDiameter);
    f.Grid->item(0, fcDiameter)->setText("25");
    f.Grid->setCurrentCell(1, fcDiameter);  // leaving the row posts it
    EXPECT_DOUBLE_EQ(a->SchiebeReg->FNennWeite_SI, 0.025);
    // Row 1 is pipe B after the sort. Leaving it with 25.5 is refused: the message counts rows
    // from 1 and so says "Zeile 2", the cell goes back to 20, and the pipe keeps 0.02 m.
    f.Grid->item(1, fcDiameter)->setText("25.5");
    f.Grid->setCurrentCell(0, fcDiameter);
    EXPECT_EQ(messages.Count("Zeile 2 (B), Diameter [mm]"), 1);
    EXPECT_EQ(Cell(f, 1, fcDiameter), "20") << "the row shows what the pipe kept";
    EXPECT_DOUBLE_EQ(b->SchiebeReg->FNennWeite_SI, 0.02);
}

// In the main form the table is a document window of its area: "Fluids" opens it there, a
// click on its frame brings it to the front with the plant as it is now, and closing the
// frame frees the table, which the next "Fluids" makes anew.
TEST_F(FluidWindowsTest, TheFluidTableIsADocumentWindowOfTheMainForm) {
    QMainWindow main;
    auto* area = new QMdiArea(&main);
    main.setCentralWidget(area);
    main.resize(1000, 700);
    main.show();
    main.activateWindow();
    // A QMdiArea has an active sub-window only while its own top-level window is active, so the
    // checks of activeSubWindow() below depend on this wait.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
    // A second document window that can take the front; without it the table's frame could not be
    // seen to come back.
    QMdiSubWindow* other = area->addSubWindow(new QWidget);
    other->setGeometry(780, 500, 200, 120);
    other->show();
    ui::InstallFluidWindows(&main);
    // The destructor also runs when an ASSERT leaves the test early. Being declared after main, it
    // removes the hooks before the window they were installed for is destroyed.
    struct Uninstall {
        ~Uninstall() { ui::UninstallFluidWindows(); }
    } uninstall;
    ASSERT_TRUE(korvex::platform::RunWindowHook("Fluids", {}).has_value());
    ui::TFluidDataSetGridForm* f = ui::TFluidDataSetGridForm::Instance();
    ASSERT_NE(f, nullptr);
    auto* frame = qobject_cast<QMdiSubWindow*>(f->parentWidget());
    ASSERT_NE(frame, nullptr) << "a child of the main form's document area";
    EXPECT_EQ(frame->mdiArea(), area);
    EXPECT_EQ(area->activeSubWindow(), frame);
    EXPECT_EQ(frame->windowTitle(), "Properties of Elements for Fluids");
    EXPECT_EQ(f->Grid->rowCount(), 1) << "a plant without pipes";

    // Another window comes first, a pipe is added; a click on the table's frame shows it.
    area->setActiveSubWindow(other);
    Make<TElRohr>("R1");
    // The point lies in the middle of the frame's top edge, 6 pixels down, so the click meets the
    // frame and not the grid inside it.
    QTest::mouseClick(frame, Qt::LeftButton, {}, QPoint(frame->width() / 2, 6));
    EXPECT_EQ(area->activeSubWindow(), frame);
    ASSERT_EQ(f->Grid->rowCount(), 1);
    // The count was 1 before as well; only the name shows that the pipe has taken the place of the
    // empty row.
    EXPECT_EQ(Cell(*f, 0, fcElName), "R1");

    // "Fluids" again brings up the same window.
    area->setActiveSubWindow(other);
    korvex::platform::RunWindowHook("Fluids", {});
    EXPECT_EQ(ui::TFluidDataSetGridForm::Instance(), f);
    EXPECT_EQ(area->activeSubWindow(), frame);
    // The other window and the table: a second table would make three.
    EXPECT_EQ(area->subWindowList().size(), 2);

    // A QPointer turns null when its object is destroyed, so it can still be asked after the frame
    // is gone, unlike the plain pointer.
    QPointer<QMdiSubWindow> closed = frame;
    frame->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(closed.isNull()) << "the frame goes with the table";
    EXPECT_EQ(ui::TFluidDataSetGridForm::Instance(), nullptr);
    EXPECT_EQ(area->subWindowList().size(), 1);
    korvex::platform::RunWindowHook("Fluids", {});
    ASSERT_NE(ui::TFluidDataSetGridForm::Instance(), nullptr);
    EXPECT_EQ(area->subWindowList().size(), 2);
}

TEST_F(FluidWindowsTest, TheOpenEndWarningAnswersWithItsButtons) {
    auto* pipe = Make<TElRohr>("Rohr1");
    const struct {
        const char* button;
        int result;
    } cases[] = {{"BAbbrechen", RohrWarnAbbrechen}, {"BIgnorieren", RohrWarnIgnorieren}, {"BAnschliessen", RohrWarnAnschliessen}};
    for (const auto& c : cases) {
        // Each button gets its own form, so no result is left over from the case before. The form
        // lives on the stack and result() can still be read after the click has closed it.
        ui::TRohrWarnForm form(*pipe, HcRohrEndeOffen, nullptr);
        EXPECT_EQ(form.windowTitle(), "Warnung");
        EXPECT_EQ(form.LElement->text(), "Rohr1");
        EXPECT_EQ(form.LWarnung->text(), "Ein Rohr-Ende ist nicht angeschlossen !");
        QTest::mouseClick(form.findChild<QPushButton*>(c.button), Qt::LeftButton);
        EXPECT_EQ(form.result(), c.result) << c.button;
    }
}

}  // namespace
