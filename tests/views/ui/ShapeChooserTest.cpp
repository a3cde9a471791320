// The shape chooser: the kind of the element's shape checked, a switch to a container
// converting the working copy and showing its cut, the disabled foot kinds, the cut passed
// back, its limits, and the element's form taking the chosen shape.
#include <gtest/gtest.h>

#include <QRadioButton>

#include "controls/SimShapeChooser.h"
#include "controls/ui/SimShapePanel.h"
#include "plant/SimShapeChoice.h"
#include "support/QtApp.h"
#include "views/SimShape4Cont.h"
#include "views/SimShapeFuss.h"

namespace {

class ShapeChooser : public ::testing::Test {
protected:
    void SetUp() override {
        korvex::test::TestApplication();
        korvex::RegisterViewClasses();
    }
};

TEST_F(ShapeChooser, ACuboidSwitchedToTheSymmetricContainerIsConvertedAndShowsItsCut) {
    TSimShapePanel panel;
    auto cube = NewSimShape<TSimShape>();
    cube->FShapeOrient.ISubType1 = st1YAchse;
    panel.SetSimShapeData(*cube);
    EXPECT_EQ(panel.Checked(), 0);
    EXPECT_TRUE(panel.Button(0)->isChecked());
    EXPECT_EQ(panel.ActiveSubPanel(), -1);
    EXPECT_FALSE(panel.SubPanel(4)->isVisibleTo(&panel));
    panel.Button(4)->click();  // "Symmetrischer Container"
    EXPECT_EQ(panel.Checked(), 4);
    ASSERT_NE(dynamic_cast<const TSimShape4ContSym*>(panel.WorkingCopy()), nullptr);
    EXPECT_EQ(panel.WorkingCopy()->FShapeOrient.ISubType1, st1YAchse);  // the base data came along
    EXPECT_TRUE(panel.SubPanel(4)->isVisibleTo(&panel));
    EXPECT_FALSE(panel.SubPanel(5)->isVisibleTo(&panel));
    EXPECT_NEAR(panel.ValueA.GetWert_SI(), 0.05, 1e-9);  // a new container's cut
    // The cut goes back into the shape the setter gets; the element's own stays untouched.
    panel.Direction = st1XAchse;
    panel.ValueA.SetWert_SI(0.2);
    panel.ValueB.SetWert_SI(0.03);
    std::unique_ptr<TSimShape> taken;
    panel.GetSimShapeData([&taken](const TSimShape& s) { taken = s.CopySimShape(); });
    auto* sym = dynamic_cast<TSimShape4ContSym*>(taken.get());
    ASSERT_NE(sym, nullptr);
    EXPECT_EQ(sym->FValueA_my, 200000);
    EXPECT_EQ(sym->FValueB_my, 30000);
    EXPECT_EQ(sym->FShapeOrient.ISubType1, st1XAchse);
    EXPECT_EQ(sym->FShapeOrient.IType, itSimShape);
    EXPECT_EQ(cube->SimShapeOrd(), ssNormQuader);
}

TEST_F(ShapeChooser, AFootShapeShowsItsDisabledButtonCheckedAndCannotBeChosen) {
    TSimShapePanel panel;
    panel.SetSimShapeData(*NewSimShape<TSimShape3Fuss>());
    EXPECT_EQ(panel.Checked(), 1);
    EXPECT_TRUE(panel.Button(1)->isChecked());
    EXPECT_FALSE(panel.Button(1)->isEnabled());
    EXPECT_EQ(panel.ActiveSubPanel(), -1);
    panel.SetSimShapeData(*NewSimShape<TSimShape>());
    panel.ButtonClick(2);  // not selectable: nothing happens
    EXPECT_EQ(panel.Checked(), 0);
    EXPECT_EQ(panel.WorkingCopy()->SimShapeOrd(), ssNormQuader);
}

TEST_F(ShapeChooser, TheCutKeepsWithinZeroAndAHundredMetres) {
    korvex::controls::SimShapeChooserModel m;
    auto asym = NewSimShape<TSimShape4ContAsym>();
    m.SetSimShapeData(*asym);
    EXPECT_EQ(m.Checked(), 5);
    m.ValueA.SetWert_SI(101);
    m.ValueB.SetWert_SI(-3);
    m.GetSimShapeData([](const TSimShape& s) {
        const auto& c = dynamic_cast<const TSimShape4ContAsym&>(s);
        EXPECT_LE(c.FValueA_my, 100000000);
        EXPECT_GE(c.FValueB_my, 0);
    });
}

}  // namespace
