// The CPU's dialogs as declared forms, run headless: the CPU properties with their range
// test and the CPU clock, and the breakpoint's conditions.

#include <gtest/gtest.h>

#include "controls/SmallControls.h"
#include "controls/RadioGroups.h"
#include "controls/forms/FormModel.h"
#include "core/MakroExceptionBase.h"
#include "plc/cpu/S7CpuU.h"
#include "shell/CpuDialogs.h"
#include "support/CpuState.h"

using namespace korvex::shell;
using korvex::controls::ChickBoxModel;
using korvex::controls::ComRadioGroupModel;
using korvex::controls::StringPanelModel;
using korvex::forms::TFormModel;
using korvex::forms::THeadlessControlFactory;

namespace {

// Data goes from props to values to the form's controls in SetUp, and back along the same path in
// Ok. A test therefore sees a typed text in props only after Ok.
class CpuPropsDialog : public ::testing::Test {
protected:
    // The CPU state is shared by the whole process, so it is reset before and after each test.
    // values must be filled before SetData, which copies them into the controls that Build has
    // made.
    void SetUp() override {
        korvex::test::CpuReset::Reset();
        FillCpuPropsValues(values, props, 0.0, 0);
        model.Build();
        model.SetData();
    }
    void TearDown() override { korvex::test::CpuReset::Reset(); }
    // Setting the text alone is not a user's edit; UserChanged reports it so that the form can
    // react. The name must be declared in the form, because the result of IndexOf is dereferenced
    // unchecked.
    void Type(const std::string& name, const std::string& text) {
        model.Control<StringPanelModel>(name).SetStrData(text);
        model.UserChanged(*model.IndexOf(name));
    }
    // GetData must run first, or the old values would be applied. An exception from applying them
    // reaches the test.
    void Ok() {
        model.GetData();
        ApplyCpuPropsValues(values, props);
    }
    TCpuProps props;
    TCpuPropsValues values;
    THeadlessControlFactory factory;
    // Declared last because it is built from values and factory, which must exist before it and
    // outlive it.
    TFormModel model{CpuPropsFormDecl(), values, factory};
};

// The text 100 shows that SetUp has carried the interval of an untouched TCpuProps into its
// control.
TEST_F(CpuPropsDialog, TheDeclarationIsSoundAndEveryControlIsBound) {
    EXPECT_TRUE(korvex::forms::ValidateDecl(CpuPropsFormDecl(), values).empty());
    EXPECT_TRUE(model.Unbound().empty());
    EXPECT_EQ(model.Control<StringPanelModel>("EditOB35Zeit").Text(), "100");
}

// The two limits act differently: an interval of 70000 is quietly cut to 60000, while 512 timers
// raise an exception that names the field.
TEST_F(CpuPropsDialog, OkClampsTheIntervalAndRefusesRetentiveCountsOutOfRange) {
    Type("EditOB35Zeit", "70000");
    Type("RemZeitEdit", "12");
    Ok();
    EXPECT_EQ(props.OB35Zeit_ms, 60000);
    EXPECT_EQ(props.RemZeiten, 12);
    Type("RemZeitEdit", "512");
    try {
        Ok();
        ADD_FAILURE() << "512 retentive timers taken";
    } catch (const EMakroException& e) {
        EXPECT_NE(std::string(e.what()).find("#110716_0840"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("RemZeiten"), std::string::npos) << e.what();
    }
}

// Switching off also empties the edit, so the typed 7 is gone and not merely greyed out.
TEST_F(CpuPropsDialog, TheClockByteFollowsItsSwitch) {
    auto& on = model.Control<ChickBoxModel>("Taktaktiviert");
    const size_t edit = *model.IndexOf("TaktmerkerEdit");
    EXPECT_FALSE(model.Controls()[edit].Model->Enabled());
    on.ChickBoolData(true);
    model.UserChanged(*model.IndexOf("Taktaktiviert"));
    EXPECT_TRUE(model.Controls()[edit].Model->Enabled());
    Type("TaktmerkerEdit", "7");
    on.ChickBoolData(false);
    model.UserChanged(*model.IndexOf("Taktaktiviert"));
    EXPECT_EQ(model.Control<StringPanelModel>("TaktmerkerEdit").Text(), "");
    EXPECT_FALSE(model.Controls()[edit].Model->Enabled());
}

TEST(CpuClock, TimeAndDateOfTheClockAndTheBaseThatShowsATypedValue) {
    // 2 January 1900, 06:00, one hour of virtual time later.
    const double base = 3.25;
    // Virtual time is in milliseconds, the base in days from 30 December 1899: 3.25 is day 3 plus
    // a quarter day, 06:00, and this hour makes it 07:00.
    const int64_t hour = 3600000;
    EXPECT_EQ(CpuClockTime(base, hour), "07:00:00");
    EXPECT_EQ(CpuClockDate(base, hour), "02.01.1900");
    // The virtual hour is taken off the typed time: the base becomes 11:30 on the same day, which
    // shows as 12:30.
    const auto t = ClockBaseForTime(base, "12:30:00", hour);
    ASSERT_TRUE(t);
    EXPECT_EQ(CpuClockTime(*t, hour), "12:30:00");
    EXPECT_EQ(CpuClockDate(*t, hour), "02.01.1900");
    const auto d = ClockBaseForDate(base, "24.12.2026", hour);
    ASSERT_TRUE(d);
    EXPECT_EQ(CpuClockDate(*d, hour), "24.12.2026");
    EXPECT_EQ(CpuClockTime(*d, hour), "06:00:00") << "the base's time of day stays";
    // A text must be complete, in range and without trailing characters, or no base is returned.
    for (const char* bad : {"25:00:00", "12:30", "x", "12:30:00x"}) EXPECT_FALSE(ClockBaseForTime(base, bad, hour)) << bad;
    for (const char* bad : {"31.02.2026", "1.1", "24.12.2026 "}) EXPECT_FALSE(ClockBaseForDate(base, bad, hour)) << bad;
}

TEST(BreakDialog, OkTakesTheConditionsAndABadValueKeepsTheDialogOpen) {
    TBreakPoint bp;
    TBreakValues values;
    values.V = bp.DialogValues();
    THeadlessControlFactory factory;
    TFormModel model(BreakFormDecl(), values, factory);
    model.Build();
    model.SetData();
    EXPECT_TRUE(model.Unbound().empty());
    model.Control<ComRadioGroupModel>("RgVergleich").SetData(vtGroesser);
    model.Control<ComRadioGroupModel>("RgDarstellung").SetData(2);
    model.Control<StringPanelModel>("EdVergleichswert").SetStrData("x");
    model.GetData();
    // The bad number is found before anything is stored, so the comparison chosen above has not
    // reached bp either.
    EXPECT_THROW(ApplyBreakValues(values, bp), EMakroException);
    EXPECT_EQ(bp.BreakData->VergleichsTyp, vtAll) << "nothing taken";
    // Only the text is entered again; the form still holds both choices.
    model.Control<StringPanelModel>("EdVergleichswert").SetStrData("1.5");
    model.GetData();
    ApplyBreakValues(values, bp);
    EXPECT_EQ(bp.BreakData->VergleichsTyp, vtGroesser);
    EXPECT_EQ(bp.BreakData->AccuDar, accReA);
    // 1.5 as the bits of a 32-bit IEEE float: exponent 127, top mantissa bit set.
    EXPECT_EQ(bp.BreakData->BreakAkku1, 0x3FC00000);
}

}  // namespace
