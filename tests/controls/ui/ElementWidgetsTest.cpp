// The widgets of the element-form controls on the off-screen platform: the direction
// pictures in the program's resources and the clicks of the direction control, the image
// type's groups, the filter and anchor panels and the graph's axes.
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <set>

#include "ControlsUiFixture.h"
#include "controls/ui/ElementWidgets.h"
#include "controls/ui/KontaktePanelWidget.h"
#include "core/platform/MainFormMessages.h"
#include "core/platform/MessageQueue.h"

using namespace controls_ui_test;
using namespace korvex::controls;

namespace {

class ElementWidgets : public WidgetTest {};

TEST_F(ElementWidgets, EveryDirectionHasItsPictureInTheResources) {
    // The loop relies on the direction values being contiguous from fdNone to fdBow315. A picture
    // missing from the resources loads as a null pixmap of size 0 x 0 and fails the size check.
    for (int d = fdNone; d <= fdBow315; ++d) {
        const QString name = QString::fromLatin1(FBDirectionBitmapName(static_cast<TFBDirection>(d)));
        const QPixmap p(QStringLiteral(":/directions/%1.png").arg(name));
        EXPECT_EQ(p.size(), QSize(21, 21)) << name.toStdString();
    }
}

TEST_F(ElementWidgets, TheContactPanelShowsTheBoxesInUseAndTakesTheirClicks) {
    TPanelKontakte k;
    TSchaltNames names;
    names[1] = "Hupe";
    // Entry 17 lies 16 above entry 1 and holds the text that replaces "Hupe" once the absolute box
    // is ticked.
    names[17] = "E   0.1";
    TSchaltData t{};
    t[1][2] = true;
    k.SetData(t, names, 3, 4);
    k.show();
    // Of the 16 x 16 boxes just 3 x 4 = 12 may be visible. The first index of Box counts from 0,
    // the second from 1.
    int shown = 0;
    for (int32_t i = 0; i < 16; ++i)
        for (int32_t p = 1; p <= 16; ++p) shown += k.Box(i, p)->isVisible() ? 1 : 0;
    EXPECT_EQ(shown, 12);
    EXPECT_TRUE(k.Box(1, 2)->isChecked());
    // The click goes to x = 6, near the left edge where the check mark is, because a check box
    // ignores clicks outside its mark and text.
    QTest::mouseClick(k.Box(2, 4), Qt::LeftButton, {}, QPoint(6, k.Box(2, 4)->height() / 2));
    EXPECT_TRUE(k.BoxChecked(2, 4));
    // Also returns false when no label has the text. Each text is expected visible once and hidden
    // once, so a wrong text cannot pass unnoticed.
    const auto labelShown = [&](const char* text) {
        for (QLabel* l : k.findChildren<QLabel*>())
            if (l->text() == QString::fromUtf8(text)) return l->isVisible();
        return false;
    };
    EXPECT_TRUE(labelShown("Hupe"));
    EXPECT_FALSE(labelShown("E   0.1"));
    k.AbsolutBox()->click();
    EXPECT_TRUE(k.Absolut());
    EXPECT_FALSE(labelShown("Hupe"));
    EXPECT_TRUE(labelShown("E   0.1"));
}

TEST_F(ElementWidgets, TheDirectionControlTakesClicksAndSpace) {
    TFBandRichtung d;
    d.SetAllowed({fdNone, fdRight, fdDown, fdLeft, fdUp});
    d.show();
    QTest::mouseClick(&d, Qt::LeftButton, {}, QPoint(11, 20));  // bottom middle
    EXPECT_EQ(d.Direction(), fdDown);
    // Focus is demanded only if the window is active, which the platform may not grant.
    EXPECT_TRUE(d.hasFocus() || !d.isActiveWindow());
    // Space steps from down to left, another of the allowed directions.
    QTest::keyClick(&d, Qt::Key_Space);
    EXPECT_EQ(d.Direction(), fdLeft);
    // A disabled control ignores clicks.
    d.SetEnabled(false);
    // The right edge would select fdRight, which is allowed, so an unchanged fdLeft shows that the
    // disabled state stopped the click.
    QTest::mouseClick(&d, Qt::LeftButton, {}, QPoint(20, 11));
    EXPECT_EQ(d.Direction(), fdLeft);
}

TEST_F(ElementWidgets, TheSliceGroupsSwapWhenTheBowTypeIsClicked) {
    TImageTypePanel p;
    // isVisible is true only when the parents are shown too, so without this the visibility checks
    // below would fail.
    p.show();
    p.SetImageTypeData(TImageTypeRec::OfType(itPieSlice4, st1ZAchse, st2_NO));
    // Both views are fetched once and used again after the click: the groups swap by being shown
    // and hidden, not by being rebuilt.
    auto* rose = p.View(p.PSlice.RgSliceKompass_045);
    auto* quarter = p.View(p.PSlice.RgSliceKompass_090);
    ASSERT_TRUE(rose && quarter);
    EXPECT_TRUE(quarter->isVisible());
    EXPECT_FALSE(rose->isVisible());
    EXPECT_TRUE(p.PanelFrame(p.PSlice)->isVisible());
    EXPECT_FALSE(p.PanelFrame(p.PZylinder)->isVisible());
    p.View(p.PSlice.RgSliceBase)->Button(2)->click();  // "1/8 Torte"
    EXPECT_TRUE(rose->isVisible());
    EXPECT_FALSE(quarter->isVisible());
    // The base shape "Cylinder" shows its own panel.
    p.View(p.RgImageType0)->Button(1)->click();
    EXPECT_TRUE(p.PanelFrame(p.PZylinder)->isVisible());
    EXPECT_FALSE(p.PanelFrame(p.PSlice)->isVisible());
}

TEST_F(ElementWidgets, TheFilterPanelsBoxesAndOpenWindowsButton) {
    korvex::platform::MainFormQueue().Reopen();
    // Answers -1 for window number 3 and 0 for other numbers and messages, so exactly one window
    // counts as open.
    korvex::platform::MainFormQueue().SetHandler([](const korvex::platform::MainFormMessage& m) -> int64_t {
        return m.Msg == korvex::msg::CmVisuIsOpenGrafForm && m.WParam == 3 ? -1 : 0;
    });
    TFilterPanel f;
    f.show();
    f.SetFilterData(0x0001, 0, false);
    EXPECT_EQ(f.Box(0)->checkState(), Qt::Checked);
    // Each box stands for one bit: box 5 adds 0x0020 to the 0x0001 already set, which gives
    // 0x0021.
    f.Box(5)->click();
    uint16_t gray = 0;
    EXPECT_EQ(f.GetFilterData(0, gray), 0x0021);
    // The button replaces the selection instead of adding to it: only bit 3, the window the
    // handler reported, remains, hence 0x0008.
    f.FBOffeneAn->click();
    EXPECT_EQ(f.GetFilterData(0, gray), 0x0008);
    EXPECT_EQ(f.Box(3)->checkState(), Qt::Checked);
    // The second argument marks bit 0 as differing, so its box turns gray.
    f.SetDummy(0x0000, 0x0001);
    EXPECT_EQ(f.Box(0)->checkState(), Qt::PartiallyChecked);
    // The queue is shared beyond this test, so the handler is taken out again.
    korvex::platform::MainFormQueue().SetHandler(nullptr);
}

TEST_F(ElementWidgets, TheAnchorPanelsButtonsChooseOnePerAxis) {
    TAnkerPunktPanel a;
    // The first index is the axis, the second the position on it. The second click must release
    // the first, and axis 0, never clicked, stays without a choice.
    a.Button(1, 2)->click();  // y: hinten
    a.Button(1, 0)->click();  // y: vorne
    EXPECT_TRUE(a.Checked(1, 0));
    EXPECT_FALSE(a.Checked(1, 2));
    EXPECT_FALSE(a.Checked(0, 0) || a.Checked(0, 1) || a.Checked(0, 2));
}

TEST_F(ElementWidgets, AnAxisEditRepaintsTheGraph) {
    // Declared before the panel, which gets its address, so that it is destroyed after the panel.
    TPaintData data;
    data.SetUnitSetTypeX(usFlowSet);
    data.SetUnitSetTypeY(usDruckSet);
    data.AddWert(0, 0);
    data.AddWert(1, 1);
    TComFuncPanel f;
    f.SetPaintData(&data);
    f.DrawGraph();
    const double before = f.ScaleX();
    // The high end of x typed in the display unit (l/s): half the range, twice the scale.
    f.XAxisW->EditHigh().SetText("500");
    // SetText alone is no finished entry; ApplyText takes it over. 1 m³/s is 1000 l/s, so 500
    // halves the range. The test does not call DrawGraph again, so the new scale comes from the
    // edit itself.
    f.XAxisW->EditHigh().ApplyText();
    EXPECT_NEAR(f.ScaleX(), before * 2, before * 1e-9);
}

}  // namespace
