// The widget half: what the user sees of a model's state and how clicks and typing reach
// the model.
#include "ControlsUiFixture.h"
#include "controls/ui/CheckEdits.h"
#include "controls/ui/RadioGroupWidgets.h"
#include "controls/ui/UnitPanels.h"
#include "core/Units.h"
#include "demo/DemoForm.h"
#include "support/Messages.h"

#include <QFocusEvent>
#include <QRadioButton>
#include <QTest>

#include <optional>

using namespace controls_ui_test;

namespace {

// Leaving the field the way the focus chain would, without needing an active window.
void LeaveField(QWidget* w) {
    // sendEvent delivers synchronously, so the field's focus-out handling has finished when this
    // returns and the caller can check its result at once.
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(w, &out);
}

// selectAll makes the first key replace the old text instead of adding to it. The keys arrive as
// real key events, which a line edit reports as user edits, unlike setText. Nothing here leaves
// the field, so callers that need the entry taken over call LeaveField next.
void TypeInto(QLineEdit* edit, const char* text) {
    edit->selectAll();
    QTest::keyClicks(edit, text);
}

// The buttons come in the order of the group's child objects. The tests use that index as the
// item's position in SetItems, so the group has to create its buttons in item order.
QList<QRadioButton*> Buttons(QWidget* group) {
    return group->findChildren<QRadioButton*>(QString(), Qt::FindDirectChildrenOnly);
}

// Returns -1 when no button is checked, which the tests below use as the sign of a value without
// an item.
int CheckedIndex(QWidget* group) {
    const auto b = Buttons(group);
    for (qsizetype i = 0; i < b.size(); ++i)
        if (b[i]->isChecked()) return static_cast<int>(i);
    return -1;
}

using UnitPanelWidget = WidgetTest;

TEST_F(UnitPanelWidget, UnitButtonStepsThroughTheWayUnits) {
    TComPanel p;
    p.SetWayData_SI(1.5);
    std::vector<std::string> seen;
    seen.push_back(korvex::ui::Ss(p.UnitButton()->text() + " " + p.EditWidget()->text()));
    for (int i = 0; i < 3; ++i) {
        QTest::mouseClick(p.UnitButton(), Qt::LeftButton);
        seen.push_back(korvex::ui::Ss(p.UnitButton()->text() + " " + p.EditWidget()->text()));
    }
    // 1.5 m is 1500 mm, then 1.5E+06 µm, then 1.500 m, and the third click is back at mm. The
    // bytes C2 B5 are the micro sign in UTF-8.
    EXPECT_EQ(seen, (std::vector<std::string>{"mm 1500", "\xC2\xB5m 1.5E+06", "m 1.500", "mm 1500"}));
}

TEST_F(UnitPanelWidget, TypedTextIsStoredInSiWhenTheFieldIsLeft) {
    TComPanel p;
    // 273.15 K is 0 °C, so the text is "0" once the loop below has stepped to Celsius. The caption
    // literal is split in two because the letter C would otherwise be read as another hex digit of
    // the escape.
    p.SetCelvinData_K(273.15);
    while (p.UnitCaption() != "\xC2\xB0" "C") p.UnitButtonClick();
    EXPECT_EQ(p.EditWidget()->text(), "0");
    int changes = 0;
    // Hooked up after the unit steps, so the count starts with the typing.
    p.OnUserChange = [&] { ++changes; };
    TypeInto(p.EditWidget(), "100");
    EXPECT_EQ(changes, 0);  // nothing is stored while the user types
    // Leaving converts the 100 °C to 100 + 273.15 = 373.15 K and reports one change. The
    // comparison has a tolerance because the offset is added in floating point.
    LeaveField(p.EditWidget());
    EXPECT_NEAR(p.GetWert_SI(), 373.15, 1e-9);
    EXPECT_EQ(changes, 1);
}

TEST_F(UnitPanelWidget, AnEntryTheUnitCannotReadIsReportedAndStaysForCorrection) {
    korvex::test::RecordingMessages messages;
    TComPanel p;
    p.SetData_SI(5, usZahlFmtSet);
    // The limit of three steps makes a missing binary unit fail at the ASSERT below instead of
    // looping forever.
    for (int i = 0; i < 3 && p.DisplayUnit() != u_ZahlBin; ++i) p.UnitButtonClick();
    ASSERT_EQ(p.DisplayUnit(), u_ZahlBin);
    TypeInto(p.EditWidget(), "11111111111111111");  // 17 bits do not fit a word
    LeaveField(p.EditWidget());
    EXPECT_EQ(messages.Texts.size(), 1u);
    EXPECT_EQ(p.EditWidget()->text(), "11111111111111111");
    EXPECT_TRUE(p.EditWidget()->isEnabled());
    // After a refused entry the text and the stored value differ: the edit still holds the 17
    // digits while the value stays at 5.
    EXPECT_DOUBLE_EQ(p.GetWert_SI(), 5);
}

TEST_F(UnitPanelWidget, FieldsWithoutRangeOrQuantityAreLightRed) {
    const QColor lightRed(0xFF, 0xA0, 0xA0);
    TComPanel unset;
    unset.SetUnitsSetType(usWaySet);
    unset.SetMaxVal(0);
    unset.SetWert_SI(3);
    // With a maximum of 0 the 3 is not kept; the panel reads back 9.99 and shows the colour as
    // well.
    EXPECT_DOUBLE_EQ(unset.GetWert_SI(), 9.99);
    EXPECT_EQ(unset.EditWidget()->palette().color(QPalette::Base), lightRed);
    TComPanel way;
    way.SetWayData_SI(1);
    EXPECT_NE(way.EditWidget()->palette().color(QPalette::Base), lightRed);
}

TEST_F(UnitPanelWidget, MixedFieldIsEmptyUntilTheUserTypes) {
    TComPanel p;
    p.SetWayData_SI(0.5);
    // The second object's 0.7 differs from the 0.5 already shown, so there is no common value to
    // display and the text is cleared.
    p.SetDummy_SI(0.7);
    EXPECT_TRUE(p.EditWidget()->text().isEmpty());
    int writes = 0;
    // While the field is still mixed the setter must not be called, or the objects' different
    // values would be overwritten with one.
    p.GetDummy_SI(korvex::controls::SetRealProc([&](double) { ++writes; }));
    EXPECT_EQ(writes, 0);
    TypeInto(p.EditWidget(), "250");
    LeaveField(p.EditWidget());
    // The optional tells a setter that was not called from one called with 0. The typed 250 is in
    // mm, so 0.25 m is handed over.
    std::optional<double> got;
    p.GetDummy_SI(korvex::controls::SetRealProc([&](double v) { got = v; }));
    ASSERT_TRUE(got);
    EXPECT_DOUBLE_EQ(*got, 0.25);
}

using SmallWidgets = WidgetTest;

TEST_F(SmallWidgets, GrayedCheckBoxWritesOnlyAfterAClick) {
    TChickBox box;
    box.SetBoolData(true);
    // The first two values equal the box's own true and would leave it checked; the single false
    // is enough to gray it.
    for (bool other : {true, true, false}) box.SetDummy(other);
    EXPECT_EQ(box.checkState(), Qt::PartiallyChecked);
    std::vector<bool> written;
    box.GetDummy([&](bool v) { written.push_back(v); });
    EXPECT_TRUE(written.empty());
    box.click();
    // The click has to end the mixed state, but either definite state is accepted. The checks
    // below therefore compare with what the box shows, not with a fixed value.
    ASSERT_NE(box.checkState(), Qt::PartiallyChecked);
    bool shown = false;
    box.GetBoolData(shown);  // the form's own object first, then the others
    EXPECT_EQ(shown, box.checkState() == Qt::Checked);
    box.GetDummy([&](bool v) { written.push_back(v); });
    EXPECT_EQ(written, (std::vector<bool>{box.checkState() == Qt::Checked}));
}

// An assistive tool toggles a box without a click; the value must reach the model all the same,
// while the model's own display of its value writes nothing back.
TEST_F(SmallWidgets, AToggleWithoutAClickReachesTheModel) {
    TChickBox box;
    box.SetBoolData(false);
    // Starts as the opposite of the box's false, so the check below proves that GetBoolData
    // assigned it.
    bool value = true;
    box.GetBoolData(value);
    EXPECT_FALSE(value) << "showing the value is no user change";
    box.toggle();
    box.GetBoolData(value);
    EXPECT_TRUE(value);
}

TEST_F(SmallWidgets, TypedIntegersAreHeldInTheLimits) {
    struct Case {
        const char* typed;
        int32_t saved;
    };
    // With the limits 0 and 10, 25 is cut to 10, -3 is raised to 0 and 7 passes unchanged.
    for (const Case& c : {Case{"25", 10}, Case{"-3", 0}, Case{"7", 7}}) {
        TEdit_INT e;
        e.SetData_INT(5, 0, 10);
        TypeInto(&e, c.typed);
        std::optional<int32_t> got;
        // The field is not left first, so reading the data has to evaluate the typed text itself.
        e.GetData_INT([&](int32_t v) { got = v; });
        ASSERT_TRUE(got) << c.typed;
        EXPECT_EQ(*got, c.saved) << c.typed;
    }
}

using RadioWidgets = WidgetTest;

TEST_F(RadioWidgets, AnOrdinalWithoutItemDisablesTheGroup) {
    TComRadioGroup g;
    g.SetItems({"left", "right"});
    // RadioIndex maps an ordinal to an item position. Ordinal 0 gets -1 and so has no item, while
    // 1 and 2 select the items 0 and 1; SetData(2) therefore checks "right".
    g.RadioIndex(0, -1);
    g.RadioIndex(1, 0);
    g.RadioIndex(2, 1);
    g.SetData(2);
    EXPECT_EQ(CheckedIndex(&g), 1);
    EXPECT_TRUE(g.isEnabled());
    // No RadioIndex call names 7, so nothing is checked and the group is disabled.
    g.SetData(7);
    EXPECT_EQ(CheckedIndex(&g), -1);
    EXPECT_FALSE(g.isEnabled());
}

TEST_F(RadioWidgets, ClickedItemIsTheValueWrittenBack) {
    TComRadioGroup g;
    g.SetItems({"left", "right"});
    g.RadioIndex(1, 0);
    g.RadioIndex(2, 1);
    g.SetData(1);
    // The mapping is used backwards here: item 1 was registered for ordinal 2, so 2 is read back
    // and not the position.
    QTest::mouseClick(Buttons(&g)[1], Qt::LeftButton);
    EXPECT_EQ(g.GetData(), 2);
}

TEST_F(RadioWidgets, FormatNotAllowedIsUncheckedAfterTheClick) {
    TFormatRadioGroup g;
    g.SetItems({"INT", "DINT", "REAL", "LREAL"});
    g.SetAllowedAmorphs({atSWord, atSDWord});
    g.SetData(atSWord);
    const auto b = Buttons(&g);
    // REAL is not among the two allowed formats, so the click ends with no button checked, not
    // even the earlier INT. The next click shows that an allowed format can still be chosen
    // afterwards.
    QTest::mouseClick(b[2], Qt::LeftButton);
    EXPECT_EQ(CheckedIndex(&g), -1);
    QTest::mouseClick(b[1], Qt::LeftButton);
    EXPECT_EQ(CheckedIndex(&g), 1);
    EXPECT_EQ(g.AmorphType(), atSDWord);
}

using DemoFormTest = WidgetTest;

// The test sets no values; what it checks is the state the form gives its controls itself. The
// last loop takes direct children only, because their geometry is in the form's own coordinates
// and can be compared with its rect unmapped.
TEST_F(DemoFormTest, ShowsEachControlWithItsSampleState) {
    controls_demo::DemoForm form;
    form.show();
    EXPECT_EQ(form.Way->EditWidget()->text(), "13");
    EXPECT_EQ(form.Temperature->EditWidget()->text(), "0");
    EXPECT_TRUE(form.Mixed->EditWidget()->text().isEmpty());
    EXPECT_EQ(form.Grayed->checkState(), Qt::PartiallyChecked);
    EXPECT_EQ(CheckedIndex(form.Format), 1);
    // Nothing lies outside the form, so the screenshot shows every control.
    for (QWidget* w : form.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        EXPECT_TRUE(form.rect().contains(w->geometry()))
            << w->metaObject()->className() << " " << w->x() << "," << w->y() << " " << w->width() << "x" << w->height();
}

}  // namespace
