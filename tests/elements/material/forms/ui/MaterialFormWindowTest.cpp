// The material-flow elements' forms as windows: the pages each form shows, the contact-type
// combo of the bit form taking a user's choice, Page Down from the name in a bit form, and a
// belt's direction clicked in its window reaching the belt on OK.
// The drives name a parameter "signals", which Qt defines: the monorail, which holds one, comes first.
#include "elements/material/ElEhb.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabBar>
#include <QToolButton>
#include <QTest>
#include <numbers>

#include "controls/ui/CheckEdits.h"
#include "controls/ui/VectWidgets.h"
#include "controls/forms/ui/ModulForm.h"
#include "core/Help.h"
#include "core/ScopeGuard.h"
#include "core/SiUnits.h"
#include "elements/material/ElFBand.h"
#include "elements/material/ElHaken.h"
#include "elements/material/ElSchieber.h"
#include "elements/material/ElTelePort.h"
#include "plant/AnlageGlob.h"
#include "plant/ModulFactory.h"
#include "plant/UnDo.h"
#include "shell/StartUp.h"
#include "support/FormWindows.h"
#include "support/Messages.h"
#include "support/QtApp.h"
#include "support/SensorState.h"

#include <gtest/gtest.h>

namespace {

class MaterialFormWindowTest : public korvex::test::FormWindowTest {
protected:
    using FormWindowTest::Make;
    // An element of a class this test does not include.
    static TEl* Make(const char* stream, const char* name) {
        TUnDoBlockScope quiet;
        TEl* el = korvex::CreateElementByName(stream);
        el->SetElName(name);
        return el;
    }
    // The one form of the elements as their multi-selection opens it (null: none).
    static TModulForm* OpenTogether(std::initializer_list<TEl*> els) {
        auto& glob = AnlageGlob();
        glob.Selected.Clear();
        for (TEl* el : els) glob.Selected.Add(el);
        glob.EditSelected(nullptr);
        return glob.GroupDummy() ? korvex::forms::ui::OpenForm(*glob.GroupDummy()) : nullptr;
    }
    static void CloseTogether() {
        auto& glob = AnlageGlob();
        if (glob.GroupDummy()) glob.GroupDummy()->EdiModulCancel();
        glob.ReleaseGroupDummy();
        glob.Selected.Clear();
    }
};

TEST_F(MaterialFormWindowTest, EachFormShowsItsPages) {
    struct Case {
        TEl* el;
        QStringList pages;
    };
    const Case cases[] = {
        {Make<TElFBand>("Band1"), {"Allgemein", "Parameter", "VAR", "Darstellung"}},
        {Make("TElGenerator", "Gen1"), {"Allgemein", "Parameter", "Dynamiks I", "Dynamiks II", "Dynamiks III", "VAR", "Darstellung"}},
        {Make("TElLinearEndS", "Lin1"), {"Allgemein", "Parameter", "Endschalter", "Position", "VAR", "Darstellung"}},
        {Make<TElHaken>("Haken1"), {"Allgemein", "Parameter", "Optionen", "VAR", "Darstellung"}},
        {Make("TElKontGenerator", "KGen1"),
         {"Allgemein", "Parameter", "Dynamiks I", "Dynamiks II", "Dynamiks III", "VAR", "Darstellung"}},
        {Make("TElSchlaufe", "Schlaufe1"), {"Allgemein", "Parameter", "Reihenfolge", "VAR", "Darstellung"}},
        {Make("TElUmlenk", "Rolle1"), {"Allgemein", "Parameter", "Reihenfolge", "VAR", "Darstellung"}},
        {Make("TElStacker", "Stapler1"), {"Allgemein", "Parameter", "Change Props", "VAR", "Darstellung"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.el->GetElName());
        TModulForm* f = Open(*c.el);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(Pages(*f), c.pages);
        c.el->EdiModulCancel();
    }
}

// A teleport door's form has its signal pages; two doors edited together share no signals,
// so those pages show no tab.
TEST_F(MaterialFormWindowTest, SeveralTeleportDoorsShowNoSignalPages) {
    auto visible = [](const TModulForm& f) {
        QStringList pages;
        for (int i = 0; i < f.PageControl1->count(); ++i)
            if (f.PageControl1->isTabVisible(i)) pages << f.PageControl1->tabText(i);
        return pages;
    };
    TEl* a = Make("TElTelePort", "Tür1");
    TEl* b = Make("TElTelePort", "Tür2");
    TModulForm* one = Open(*a);
    ASSERT_NE(one, nullptr);
    const QStringList alone = visible(*one);
    EXPECT_TRUE(alone.contains(QStringLiteral("Outputs")) && alone.contains(QStringLiteral("Inputs"))) << alone.join(',').toStdString();
    a->EdiModulCancel();
    // A receiver's panels offer no use button: its sender decides.
    // The use buttons shown, page by page.
    auto useButtons = [](TModulForm& f) {
        int shown = 0;
        for (int i = 0; i < f.PageControl1->count(); ++i) {
            f.PageControl1->setCurrentIndex(i);
            for (const QToolButton* button : f.findChildren<QToolButton*>())
                if (button->text() == QStringLiteral("Use") && button->isVisibleTo(&f)) ++shown;
        }
        return shown;
    };
    static_cast<TElTelePort*>(b)->FTelePortRicht = tpaReceiver;
    TModulForm* receiver = Open(*b);
    ASSERT_NE(receiver, nullptr);
    EXPECT_EQ(useButtons(*receiver), 0);
    b->EdiModulCancel();
    TModulForm* sender = Open(*a);
    EXPECT_GT(useButtons(*sender), 0);
    a->EdiModulCancel();

    TModulForm* both = OpenTogether({a, b});
    ASSERT_NE(both, nullptr);
    const QStringList shared = visible(*both);
    EXPECT_TRUE(shared.contains(QStringLiteral("Allgemein")));
    EXPECT_FALSE(shared.contains(QStringLiteral("Outputs"))) << shared.join(',').toStdString();
    EXPECT_FALSE(shared.contains(QStringLiteral("Inputs")));
    CloseTogether();
}

TEST_F(MaterialFormWindowTest, TheTypeComboTakesTheUsersChoice) {
    auto* pusher = Make<TElSchieber>("S1");
    TModulForm* f = Open(*pusher);
    auto* typ = dynamic_cast<TTypComboBox*>(f->ControlWidget("TcbTyp"));
    ASSERT_NE(typ, nullptr);
    auto* combo = typ->findChild<QComboBox*>();
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->count(), 3);
    EXPECT_EQ(combo->currentIndex(), 0);
    combo->setCurrentIndex(2);
    emit combo->activated(2);
    EXPECT_TRUE(f->BbOkClick());
    EXPECT_EQ(pusher->FTyp, stSchalter);
}

// The monorail curve's "Bogenform" page offers the half circles beside the quarter and eighth
// circles: one clicked and OK give the curve that shape in a box twice as high as wide, its
// ends on the side the choice names; the form opened again shows the choice.
TEST_F(MaterialFormWindowTest, TheMonorailCurvesShapePageTakesAHalfCircle) {
    auto* curve = Make<TElElektroHaengeBogen>("B1");
    const int32_t w = curve->FSize.kx;
    ASSERT_EQ(curve->FSize.ky, w) << "a new curve is a quarter circle in a square box";
    auto radio = [](TModulForm* f, const QString& caption) -> QRadioButton* {
        for (QRadioButton* r : f->ControlWidget("GbBogenRichtung")->findChildren<QRadioButton*>())
            if (r->text() == caption) return r;
        return nullptr;
    };
    auto showShapes = [](TModulForm* f) {
        QTabBar* tabs = f->PageControl1->tabBar();
        for (int i = 0; i < tabs->count(); ++i)
            if (tabs->tabText(i) == QStringLiteral("Bogenform")) QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(i).center());
    };
    TModulForm* f = Open(*curve);
    f->show();
    showShapes(f);
    QRadioButton* half = radio(f, QStringLiteral("Halb 10 -"));
    ASSERT_NE(half, nullptr);
    ASSERT_TRUE(half->isVisible()) << "the shapes' page is shown";
    QApplication::processEvents();
    EXPECT_FALSE(half->visibleRegion().isEmpty()) << "the 28 shapes stand in columns, none below the page's end";
    QTest::mouseClick(half, Qt::LeftButton, {}, QPoint(6, half->height() / 2));
    EXPECT_TRUE(half->isChecked());
    EXPECT_TRUE(f->BbOkClick());
    EXPECT_EQ(curve->FEhbType, (TEhbType{ehbHalfCircle, eh1Cent10, eh2n, 0}));
    EXPECT_EQ(curve->FSize.ky, 2 * w);
    EXPECT_EQ(VectMinus(curve->AbsStartPoint(), curve->FAbsPos), (TVect{w, 0, 0}));
    EXPECT_EQ(VectMinus(curve->AbsEndPoint(), curve->FAbsPos), (TVect{w, 2 * w, 0}));
    EXPECT_NEAR(curve->EHB_Length_SI(), korvex::MyToSi(w) * std::numbers::pi, 1e-9);

    f = Open(*curve);
    f->show();
    showShapes(f);
    QRadioButton* shown = radio(f, QStringLiteral("Halb 10 -"));
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(shown->isChecked());
    // Back to a quarter circle, the box is square again.
    QRadioButton* quarter = radio(f, QStringLiteral("Viertel 00 X+"));
    ASSERT_NE(quarter, nullptr);
    QTest::mouseClick(quarter, Qt::LeftButton, {}, QPoint(6, quarter->height() / 2));
    EXPECT_TRUE(f->BbOkClick());
    EXPECT_EQ(curve->FEhbType, (TEhbType{ehbQuarterCircle, eh1Cent00, eh2Xp, 0}));
    EXPECT_EQ(curve->FSize.ky, w);
}

TEST_F(MaterialFormWindowTest, PageDownInTheNameOfABitFormGoesToThePosition) {
    auto* hook = Make<TElHaken>("H1");
    TModulForm* form = Open(*hook);
    form->show();
    QApplication::setActiveWindow(form);
    auto* name = form->ControlWidget("ComboElName")->findChild<QLineEdit*>();
    auto* pos = dynamic_cast<TComVectPanel*>(form->ControlWidget("VpPosition"));
    ASSERT_TRUE(name && pos);
    name->setFocus();
    ASSERT_TRUE(korvex::test::ProcessUntil([&] { return name->hasFocus(); }, 5000));
    QTest::keyClick(name, Qt::Key_PageDown);
    EXPECT_TRUE(pos->isAncestorOf(QApplication::focusWidget()));
    // Page Up from the name goes to the bit's operand.
    name->setFocus();
    ASSERT_TRUE(korvex::test::ProcessUntil([&] { return name->hasFocus(); }, 5000));
    QTest::keyClick(name, Qt::Key_PageUp);
    EXPECT_TRUE(form->ControlWidget("IpBit")->isAncestorOf(QApplication::focusWidget()));
    hook->EdiModulCancel();
}

TEST_F(MaterialFormWindowTest, TheLatchsBitPanelSaysWhichBitItCarries) {
    TEl* latch = Make("TElKlinke", "K1");
    TModulForm* f = Open(*latch);
    ASSERT_NE(f, nullptr);
    QWidget* bit = f->ControlWidget("IpBit");
    ASSERT_NE(bit, nullptr);
    EXPECT_EQ(bit->toolTip().toStdString(), "Welches Bit soll die Klinke\r\nzum Haken oder Sticker uebertragen?");
    latch->EdiModulCancel();
}

TEST_F(MaterialFormWindowTest, TheEndSwitchsSpecialPageShowsItsCaptionsWhole) {
    TEl* sw = Make("TElEndS", "ES1");
    TModulForm* f = Open(*sw);
    ASSERT_NE(f, nullptr);
    f->show();
    QWidget* text = f->ControlWidget("EpWirdBefestigtAn");
    ASSERT_NE(text, nullptr);
    for (QLabel* l : text->findChildren<QLabel*>())
        EXPECT_GE(l->width(), l->fontMetrics().horizontalAdvance(l->text())) << l->text().toStdString();
    sw->EdiModulCancel();
}

}  // namespace

namespace {

// "Hilfe" of a form opens the form's topic: the melter's own, a chain's its class's, and
// the form of several chains (which cannot divide a segment) the topic of that case.
TEST_F(MaterialFormWindowTest, TheHelpButtonOpensTheFormsTopic) {
    std::vector<int32_t> shown;
    korvex::SetHelpViewer([&](int32_t context, const std::string&) { shown.push_back(context); });
    korvex::ScopeExit noViewer([] { korvex::SetHelpViewer({}); });
    auto clickHelp = [&](TModulForm& f) {
        shown.clear();
        EXPECT_TRUE(f.BHelp->isEnabled());
        QTest::mouseClick(f.BHelp, Qt::LeftButton);
        return shown;
    };
    TEl* melter = Make("TElMelter", "Melter1");
    TModulForm* f = Open(*melter);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(clickHelp(*f), std::vector<int32_t>{1221});
    melter->EdiModulCancel();
    TEl* a = Make("TElKette", "Kette1");
    TEl* b = Make("TElKette", "Kette2");
    f = Open(*a);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(clickHelp(*f), std::vector<int32_t>{1227});
    a->EdiModulCancel();
    TModulForm* both = OpenTogether({a, b});
    ASSERT_NE(both, nullptr);
    EXPECT_EQ(clickHelp(*both), std::vector<int32_t>{11028});
    CloseTogether();
}

}  // namespace
