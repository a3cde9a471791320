// The drive forms as windows: caption and pages by kind, OK refused while the plant runs,
// and the buttons between a belt's form and its drive's form.
#include <QApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "controls/RadioGroups.h"
#include "controls/StringGrid.h"
#include "controls/forms/ui/ModulForm.h"
#include "drives/AntrChange.h"
#include "drives/AntriebClassList.h"
#include "drives/AntrSpeedWord.h"
#include "elements/material/ElFBand.h"
#include "plant/ModulFactory.h"
#include "plant/UnDo.h"
#include "shell/StartUp.h"
#include "support/FormWindows.h"
#include "support/Messages.h"
#include "support/QtApp.h"
#include "support/SensorState.h"

#include <gtest/gtest.h>


namespace {

class DriveFormWindowTest : public korvex::test::FormWindowTest {
protected:

    static TElFBand* Belt(const std::string& drive) {
        auto* el = korvex::CreateElement<TElFBand>();
        el->SetElName("Band1");
        // An offered drive as the chooser sets it; one kept for plant files as a loaded plant has it.
        if (TAntriebClassList::Instance().Find(drive)) korvex::ChangeAntrieb(*el, drive, {});
        else el->SetRunAntrieb1(korvex::CreateAntrieb(drive, el, nullptr));
        UnDoList().Clear();
        return el;
    }
};

TEST_F(DriveFormWindowTest, CaptionAndPagesFollowTheDrivesKind) {
    struct Case {
        const char* drive;
        const char* caption;
        QStringList pages;
    };
    const Case cases[] = {
        // Titled with the drive type's display name, three blanks and the belt's name.
        {"TAntrSpeedBit", "Bit-Motor   Band1", {"Allgemein", "Rampen", "VAR", "Kommentar"}},
        {"TAntrSpeedWord", "Word-Motor   Band1", {"Allgemein", "VAR", "Kommentar"}},
        {"TAntrPumpSFrq", "Einfacher Frequenzumrichter   Band1", {"Allgemein", "Rampen", "VAR", "Kommentar"}},
        {"TAntrServoLin",
         "Servo-Antrieb   Band1",
         {"Allgemein", "Direkte Vorgabe", "Speed", "Tippen", "Positions-Tabelle", "Rampen", "VAR", "Kommentar"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.drive);
        TElFBand* belt = Belt(c.drive);
        TModulForm* f = Open(*belt->GetRunAntrieb1());
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->windowTitle(), QString::fromUtf8(c.caption));
        EXPECT_EQ(Pages(*f), c.pages);
        belt->GetRunAntrieb1()->EdiModulCancel();
    }
    // A rotary drive has its limits.
    auto* el = korvex::CreateElement<TElGetrieben>();
    korvex::ChangeAntrieb(*el, "TAntrTurnBit", {});
    TModulForm* f = Open(*el->GetRunAntrieb1());
    EXPECT_TRUE(Pages(*f).contains("Begrenzungen"));
    el->GetRunAntrieb1()->EdiModulCancel();
}

TEST_F(DriveFormWindowTest, OkIsRefusedWhileThePlantRunsAndTheButtonsLeadToEachOther) {
    TElFBand* belt = Belt("TAntrSpeedBit");
    TModul* drive = belt->GetRunAntrieb1();
    TModulForm* f = Open(*drive);
    f->FollowRun(true);
    EXPECT_FALSE(f->BbOk->isEnabled());
    auto* back = qobject_cast<QPushButton*>(f->ControlWidget("BElement"));
    ASSERT_NE(back, nullptr);
    EXPECT_TRUE(back->isEnabled()) << "the way back stays open";
    f->FollowRun(false);
    EXPECT_TRUE(f->BbOk->isEnabled());
    back->click();
    TModulForm* beltForm = korvex::forms::ui::OpenForm(*belt);
    ASSERT_NE(beltForm, nullptr);
    drive->EdiModulCancel();
    EXPECT_EQ(korvex::forms::ui::OpenForm(*drive), nullptr);
    auto* toDrive = qobject_cast<QPushButton*>(beltForm->ControlWidget("BAntrieb"));
    ASSERT_NE(toDrive, nullptr);
    toDrive->click();
    EXPECT_NE(korvex::forms::ui::OpenForm(*drive), nullptr);
    drive->EdiModulCancel();
    belt->EdiModulCancel();
}

// A belt of a plant that has the double-word drive: its chooser does not offer it to others
// (it is kept for plant files), and the drive button opens its form with the ramp times on
// the ramp page.
TEST_F(DriveFormWindowTest, TheDoubleWordDriveOfAPlantOpensItsFormFromTheDriveButton) {
    TElFBand* belt = Belt("TAntrWordD");
    TModulForm* f = Open(*belt);
    ASSERT_NE(f, nullptr);
    f->show();
    QWidget* chooser = f->ControlWidget("CrgAntrieb");
    ASSERT_NE(chooser, nullptr);
    for (QRadioButton* r : chooser->findChildren<QRadioButton*>())
        EXPECT_NE(r->text(), QStringLiteral("DWord Antrieb")) << "not offered for new plants";
    auto* toDrive = qobject_cast<QPushButton*>(f->ControlWidget("BAntrieb"));
    ASSERT_NE(toDrive, nullptr);
    QTest::mouseClick(toDrive, Qt::LeftButton);
    TModul* drive = belt->GetRunAntrieb1();
    TModulForm* d = korvex::forms::ui::OpenForm(*drive);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->windowTitle(), QStringLiteral("DWord Antrieb   Band1"));
    EXPECT_EQ(Pages(*d), (QStringList{"Allgemein", "Rampen", "VAR", "Kommentar"}));
    d->PageControl1->setCurrentWidget(d->PageOf("TbRampen"));
    QWidget* up = d->ControlWidget("CpRampUp");
    ASSERT_NE(up, nullptr);
    EXPECT_TRUE(up->isVisible());
    EXPECT_FALSE(d->ControlWidget(std::string("RpStartRampe"))->isVisible()) << "no ramp panels";
    // A ramp time typed in is the drive's after OK, as one undoable step.
    auto* upEdit = up->findChild<QLineEdit*>();
    ASSERT_NE(upEdit, nullptr);
    upEdit->setFocus();
    upEdit->selectAll();
    QTest::keyClicks(upEdit, QStringLiteral("3"));
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(upEdit, &out);
    UnDoList().Clear();
    QTest::mouseClick(d->BbOk, Qt::LeftButton);
    auto* wordD = dynamic_cast<TAntrWordD*>(belt->GetRunAntrieb1());
    ASSERT_NE(wordD, nullptr);
    EXPECT_DOUBLE_EQ(wordD->FRampUpTime, 3.0);
    EXPECT_EQ(UnDoList().Count(), 1u);
    UnDoGlobal();
    EXPECT_DOUBLE_EQ(wordD->FRampUpTime, 0.0) << "the undo step gives the time back";
    belt->EdiModulCancel();
}

// Keys in the servo's table edit the table; Enter never confirms the form around it.
TEST_F(DriveFormWindowTest, TheServoTablesKeysStayInTheTable) {
    TElFBand* belt = Belt("TAntrServoLin");
    TModul* drive = belt->GetRunAntrieb1();
    TModulForm* f = Open(*drive);
    auto* grid = dynamic_cast<korvex::controls::TavuStringGridModel*>(f->ControlWidget("PosGrid"));
    auto* view = f->ControlWidget("PosGrid");
    ASSERT_NE(grid, nullptr);
    auto* choice = dynamic_cast<korvex::controls::ComRadioGroupModel*>(f->ControlWidget("RgZielauswahl"));
    ASSERT_NE(choice, nullptr);
    choice->UserClick(1);  // "Aus Tabelle": the table is enabled
    f->PageControl1->setCurrentWidget(f->PageOf("TbTabelle"));
    f->show();
    view->setFocus();
    const int rows = grid->RowCount();
    ASSERT_NE(korvex::forms::ui::OpenForm(*drive), nullptr);
    QTest::keyClick(view, Qt::Key_Return);
    EXPECT_NE(korvex::forms::ui::OpenForm(*drive), nullptr) << "the form stays open";
    QTest::keyClick(view, Qt::Key_Down);
    EXPECT_EQ(grid->RowCount(), rows + 1) << "Down in the last row appends one";
    QTest::keyClick(view, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(grid->RowCount(), rows);
    drive->EdiModulCancel();
}

}  // namespace
