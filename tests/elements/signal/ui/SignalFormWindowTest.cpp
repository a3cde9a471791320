// The signal elements' forms as windows: the pages of the lamp, button and slider forms with
// their father's signals on "Spezial", and the bar-code reader's value panel, which offers
// INT and DINT but never REAL.
#include <QRadioButton>
#include <QTableView>
#include <QTest>

#include "controls/forms/ui/ModulForm.h"
#include "controls/ui/RadioGroupWidgets.h"
#include "elements/signal/ElLED.h"
#include "elements/signal/ElMultiAdr.h"
#include "elements/signal/ElRegler2.h"
#include "elements/signal/ElSensors.h"
#include "elements/signal/ElTaster.h"
#include "plant/ModulFactory.h"
#include "plant/UnDo.h"
#include "support/FormWindows.h"

#include <gtest/gtest.h>

namespace {

class SignalFormWindowTest : public korvex::test::FormWindowTest {
protected:
    // The enabled state of the value panel's format buttons, as the user sees them.
    static std::vector<bool> FormatButtonsEnabled(const TModulForm& f) {
        std::vector<bool> enabled;
        // The form's one value panel holds the only format group (the group declares no
        // meta object of its own: it is told from other widgets by its class).
        TValueFormatGroup* group = nullptr;
        for (QWidget* w : f.findChildren<QWidget*>())
            if (auto* g = dynamic_cast<TValueFormatGroup*>(w)) group = g;
        if (!group) return enabled;
        for (const auto& b : group->Buttons()) enabled.push_back(b.Enabled);
        return enabled;
    }
};

TEST_F(SignalFormWindowTest, LampsButtonsAndSlidersShowTheFathersSignalsOnSpezial) {
    for (TEl* el : std::initializer_list<TEl*>{Make<TElLED>("L"), Make<TElSchalter>("S"), Make<TElRegler2>("R")}) {
        SCOPED_TRACE(el->GetElName());
        TModulForm* f = Open(*el);
        ASSERT_NE(f, nullptr);
        EXPECT_TRUE(Pages(*f).contains("Spezial")) << Pages(*f).join(',').toStdString();
        ASSERT_NE(f->PageOf("ComboVaterIntfs"), nullptr);
        EXPECT_EQ(f->PageOf("ComboVaterIntfs"), f->PageOf("TbSpezial"));
        el->EdiModulCancel();
    }
}

TEST_F(SignalFormWindowTest, TheBarCodeValueOffersEveryFormatButREAL) {
    auto* reader = Make<TElBarCode>("B");
    TModulForm* f = Open(*reader);
    ASSERT_NE(f, nullptr);
    const std::vector<bool> intDintNoReal = {true, true, false, false};
    EXPECT_EQ(FormatButtonsEnabled(*f), intDintNoReal) << "INT, DINT, REAL, LREAL";
    // A writer may switch its signal off and on: the rule holds after each change.
    auto* typ = f->ControlWidget("crgBarCodeTyp");
    ASSERT_NE(typ, nullptr);
    for (QRadioButton* b : typ->findChildren<QRadioButton*>())
        if (b->text() == "Barcode schreiben") QTest::mouseClick(b, Qt::LeftButton);
    EXPECT_EQ(f->windowTitle(), "Edit Barcode-Schreiber");
    EXPECT_EQ(FormatButtonsEnabled(*f), intDintNoReal);
    reader->EdiModulCancel();
}

// The Delete key in the operand table asks before the row goes, as the button does.
TEST_F(SignalFormWindowTest, TheOperandTablesDeleteKeyAsksFirst) {
    auto* o = Make<TElOsc>("O");
    TModulForm* f = Open(*o);
    ASSERT_NE(f, nullptr);
    auto* grid = qobject_cast<QTableView*>(f->ControlWidget("EditAdrs"));
    ASSERT_NE(grid, nullptr);
    const int rows = grid->model()->rowCount();
    f->PageControl1->setCurrentWidget(f->PageOf("EditAdrs"));
    grid->setFocus();
    grid->setCurrentIndex(grid->model()->index(1, 1));
    messages.Answer = korvex::mrCancel;
    QTest::keyClick(grid, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(messages.Texts.size(), 1u);
    EXPECT_EQ(grid->model()->rowCount(), rows) << "cancelled: the row stays";
    messages.Answer = korvex::mrOk;
    QTest::keyClick(grid, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(messages.Texts.size(), 2u);
    o->EdiModulCancel();
}

}  // namespace
