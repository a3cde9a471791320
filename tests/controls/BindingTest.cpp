// The binding protocol of the small controls and radio groups: load, compare with the other
// selected objects, save, save the others; the mixed state writes nothing.
#include "controls/MonitorList.h"
#include "controls/RadioGroups.h"
#include "controls/SkalarPanels.h"
#include "controls/SmallControls.h"
#include "controls/StartStop.h"
#include "controls/StatePanels.h"
#include "core/MakroException.h"
#include "core/Units.h"
#include "plant/Modul.h"
#include "support/CoreState.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace korvex::controls;

namespace {

TEST(ChickBox, LoadedTrueAndComparedWithAFalseObjectIsGrayedAndWritesNothing) {
    ChickBoxModel box;
    box.SetBoolData(true);
    for (bool other : {true, true, false}) box.SetDummy(other);
    EXPECT_EQ(box.State(), TCheckState::Grayed);
    EXPECT_FALSE(box.NoDummy());
    int writes = 0;
    box.GetDummy([&](bool) { ++writes; });
    bool var = false;
    box.GetDummy(var);
    EXPECT_EQ(writes, 0);
    EXPECT_FALSE(var);
}

TEST(ChickBox, OthersTakeTheValueTheShownObjectGot) {
    ChickBoxModel box;
    box.SetBoolData(true);
    box.SetDummy(true);
    box.UserSetState(TCheckState::Unchecked);
    bool shown = true;
    box.GetBoolData(shown);
    EXPECT_FALSE(shown);
    EXPECT_FALSE(box.GetDataVal());
    std::vector<bool> others;
    for (int i = 0; i < 2; ++i) box.GetDummy([&](bool v) { others.push_back(v); });
    EXPECT_EQ(others, (std::vector<bool>{false, false}));
}

TEST(ChickBox, QuietLoadFiresOnlyOnChange) {
    ChickBoxModel box;
    int clicks = 0, changes = 0;
    box.OnClick = [&] { ++clicks; };
    box.OnChange = [&] { ++changes; };
    box.SetBoolData(true);
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(changes, 1);
    ChickBoxModel other;
    other.OnClick = [&] { ++clicks; };
    other.OnChange = [&] { ++changes; };
    other.CheckBoolData(true);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(changes, 2);
}

TEST(ChickBox, NegatedAndIndexedLoads) {
    ChickBoxModel box;
    box.ChickBoolDataNot(true);
    EXPECT_FALSE(box.Checked());
    box.SetDummy(true);
    EXPECT_TRUE(box.NoDummy());

    ChickBoxModel axis;
    axis.CheckBoolData(std::array<bool, 3>{true, false, true}, TKoord::ky);
    EXPECT_FALSE(axis.Checked());
    TKoord got = TKoord::kx;
    axis.GetBoolData(std::function<void(TKoord, bool)>([&](TKoord k, bool) { got = k; }));
    EXPECT_EQ(got, TKoord::ky);
}

struct EditIntCase {
    const char* typed;
    bool saved;
    int32_t value;
};

class EditINT : public ::testing::TestWithParam<EditIntCase> {};

TEST_P(EditINT, TypedTextIsHeldInTheLimits) {
    const auto& c = GetParam();
    Edit_INTModel e;
    e.SetData_INT(5, 0, 10);
    e.SetText(c.typed);
    std::optional<int32_t> got;
    e.GetData_INT([&](int32_t v) { got = v; });
    EXPECT_EQ(got.has_value(), c.saved) << c.typed;
    if (c.saved) {
        EXPECT_EQ(*got, c.value) << c.typed;
    }
}

INSTANTIATE_TEST_SUITE_P(Texts, EditINT,
                         ::testing::Values(EditIntCase{"25", true, 10}, EditIntCase{"-3", true, 0},
                                           EditIntCase{"abc", true, 0}, EditIntCase{"7", true, 7},
                                           EditIntCase{"  ", false, 0}));

TEST(EditINT, AMixedFieldDetachesItsSpinControlAndWritesNothing) {
    Edit_INTModel e;
    e.SetData_INT(5, 0, 10, true);
    e.SetDummy_INT(5);
    EXPECT_TRUE(e.UpDownAttached());
    e.SetDummy_INT(6);
    EXPECT_FALSE(e.UpDownAttached());
    int writes = 0;
    e.GetDummy_INT([&](int32_t) { ++writes; });
    EXPECT_EQ(writes, 0);
}

TEST(EditMy, MillimetresOfAMicrometreValue) {
    Edit_myModel e;
    e.SetData_my(12345);
    EXPECT_EQ(e.Text(), "12");
    int32_t v = 0;
    e.GetData_my(v);
    EXPECT_EQ(v, 12000);
    e.SetText("20");
    e.GetData_my(v);
    EXPECT_EQ(v, 20000);
    int32_t other = 0;
    e.GetDummy_my(TVect{1, 2, 3}, [&](TKoord, int32_t x) { other = x; }, TKoord::kz);
    EXPECT_EQ(other, 20000);
    e.SetDummy_my(5);
    e.GetDummy_my(TVect{1, 2, 3}, [&](TKoord, int32_t x) { other = x; }, TKoord::kz);
    EXPECT_EQ(other, 3);
}

TEST(TypCombo, NoTypeShowsNoSelectionAndSavesKeiner) {
    TypComboBoxModel c;
    c.SetTypData(stKeiner);
    EXPECT_EQ(c.ItemIndex(), -1);
    TSchalterTypV33 t = stSchalter;
    c.GetTypData(t);
    EXPECT_EQ(t, stKeiner);
    c.SetTypData(stOeffner);
    EXPECT_EQ(c.Items()[static_cast<size_t>(c.ItemIndex())], "\xC3\x96" "ffner");
}

TEST(TypCombo, AMixedComboTheUserSetHandsTheChosenTypeToTheOthers) {
    TypComboBoxModel c;
    c.SetTypData(stSchliesser);
    c.SetDummy(stSchalter);
    std::vector<TSchalterTypV33> written;
    c.GetDummy([&](TSchalterTypV33 t) { written.push_back(t); });
    EXPECT_TRUE(written.empty()) << "mixed writes nobody";
    int changes = 0;
    c.OnUserChange = [&] { ++changes; };
    c.UserSelect(1);
    c.GetDummy([&](TSchalterTypV33 t) { written.push_back(t); });
    EXPECT_EQ(written, std::vector<TSchalterTypV33>{stOeffner});
    EXPECT_EQ(changes, 1);
}

TEST(StringPanel, DifferingTextsClearTheField) {
    StringPanelModel p;
    p.SetStrData("Band 1");
    p.SetDummyStr("Band 1");
    EXPECT_EQ(p.Text(), "Band 1");
    p.SetDummyStr("Band 2");
    int writes = 0;
    p.GetDummyStr([&](const std::string&) { ++writes; });
    EXPECT_EQ(writes, 0);
    EXPECT_THROW(p.SetDummy(), EAbstractError);
}

TEST(SmallControls, IpTextAndDataTypeGroup) {
    EXPECT_EQ(TcpIpAdrText("192.168.  1. 10"), "192.168.1.10");
    DataTypeRadioGroupModel g;
    EXPECT_EQ(g.GetTyp(), 255);
    g.SetTyp(0x83);
    EXPECT_EQ(g.ItemIndex(), 3);
}

// ---- radio groups ------------------------------------------------------------------------

class ComRadio : public ::testing::Test {
protected:
    void SetUp() override {
        g.RadioIndex(0, -1);
        g.RadioIndex(1, 0);
        g.RadioIndex(2, 1);
        g.OnClick = [this] { ++clicks; };
        g.OnChange = [this] { ++changes; };
    }
    ComRadioGroupModel g;
    int clicks = 0, changes = 0;
};

TEST_F(ComRadio, MappedOrdinalsCheckTheirItem) {
    EXPECT_TRUE(g.LightRed());
    g.SetData(0);
    EXPECT_EQ(g.ItemIndex(), -1);
    EXPECT_TRUE(g.Enabled());
    g.SetData(2);
    EXPECT_EQ(g.ItemIndex(), 1);
    EXPECT_FALSE(g.LightRed());
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(changes, 1);
    g.SetData(2);
    EXPECT_EQ(changes, 1);  // the item did not move
    g.SetData(7);
    EXPECT_EQ(g.ItemIndex(), -1);
    EXPECT_FALSE(g.Enabled());
    g.SetData(1);
    EXPECT_FALSE(g.Enabled());  // never enabled again
}

TEST_F(ComRadio, RemappingAnIndexDropsTheOldOrdinal) {
    g.RadioIndex(5, 1);
    g.SetData(2);
    EXPECT_FALSE(g.Enabled());
    ComRadioGroupModel h;
    h.RadioIndex(3, -2);
    h.SetData(3);
    EXPECT_EQ(h.ItemIndex(), -1);
    EXPECT_FALSE(h.Enabled());
}

TEST_F(ComRadio, MixedGroupWritesNothing) {
    g.SetData(2);
    g.SetDummyOrd(2);
    EXPECT_TRUE(g.NoDummy());
    g.SetDummyOrd(1);
    EXPECT_FALSE(g.NoDummy());
    EXPECT_EQ(changes, 1);
    int writes = 0;
    g.GetDummyOrd(std::function<void(TKontRichtung)>([&](TKontRichtung) { ++writes; }));
    g.GetData(std::function<void(TKontRichtung)>([&](TKontRichtung) { ++writes; }));
    EXPECT_EQ(writes, 0);
    uint8_t byte = 0;
    g.GetDataByte([&](uint8_t b) { byte = b; });
    EXPECT_EQ(byte, 255);
}

TEST_F(ComRadio, AnItemWithoutEntryReads254) {
    g.RadioIndex(2, 1);
    g.UserClick(3);
    EXPECT_EQ(g.GetData(), 254);
    EXPECT_EQ(g.OrdVonWert(), -2);
    EXPECT_EQ(clicks, 1);
}

class RecordingAmorphPanel : public AmorphPanelModel {
public:
    void SetAmorphType(TAmorphType t) override { Got.push_back(t); }
    std::vector<TAmorphType> Got;
};

TEST(FormatRadio, ClickOnAFormatNotAllowedClearsIt) {
    FormatRadioGroupModel g;
    RecordingAmorphPanel panel;
    g.AbhaengigPanel[0] = &panel;
    int userClicks = 0, changes = 0;
    g.OnUserClick = [&] { ++userClicks; };
    g.SetAllowedAmorphs({atSWord, atSDWord});
    g.SetData(atSWord);
    g.OnChange = [&] { ++changes; };
    g.UserClick(2);  // REAL
    EXPECT_EQ(g.ItemIndex(), -1);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(userClicks, 0);
    EXPECT_TRUE(panel.Got.empty());
    g.UserClick(1);  // DINT
    EXPECT_EQ(panel.Got, (std::vector<TAmorphType>{atSDWord}));
    EXPECT_EQ(userClicks, 1);
}

TEST(FormatRadio, ForbiddingRealFallsBackToInt) {
    FormatRadioGroupModel g;
    g.SetAllowedAmorphs({atSWord, atSDWord, atSingle});
    g.SetData(atSingle);
    g.SetAllowedAmorphs({});
    EXPECT_EQ(g.ItemIndex(), 0);
}

TEST(ValueFormatGroup, LrealStartsDisabledAndDintStays) {
    ValueFormatGroupModel g;
    EXPECT_FALSE(g.RadioButton("LREAL")->Enabled);
    EXPECT_TRUE(g.RadioButton("REAL")->Enabled);
    g.SetAmorphType(atSDWord);
    g.SetAllowedAmorphs({atSWord, atSDWord});
    EXPECT_EQ(g.GetAmorphType(), atSDWord);
    EXPECT_EQ(g.RaBuByIdx(-1), nullptr);
}

TEST(KontRichtung, PartnersBlockTheChosenAxis) {
    KontRichtungButtonsModel inlet, outlet;
    inlet.SetXPlusRechts(false);
    outlet.SetXPlusRechts(true);
    inlet.PartnerRichtung = &outlet;
    inlet.UserClick(3);  // "+ Y"
    EXPECT_FALSE(outlet.RadioButton("- Y")->Enabled);
    EXPECT_FALSE(outlet.RadioButton("+ Y")->Enabled);
    EXPECT_TRUE(outlet.RadioButton("+ X")->Enabled);
    EXPECT_EQ(outlet.RadioButton("+ X")->Caption, "rechts");
    TKontRichtung d = XYZNone;
    inlet.GetXyzPlusMinus(d);
    EXPECT_EQ(d, YPlus);
    inlet.SetDummy(XYZNone);
    inlet.GetXyzPlusMinus(d);
    EXPECT_EQ(d, YPlus);
    inlet.SetXyzPlusMinus(XCenter);
    EXPECT_EQ(inlet.GetItemIndex(), -1);
}

TEST(AmorphBox, MixedFormatPassesNothing) {
    AmorphBoxModel box;
    box.SetAmorphData(atSDWord);
    box.SetDummy(atSingle);
    EXPECT_EQ(box.AmorphType(), atNone);
    int writes = 0;
    box.GetDummy([&](TAmorphType) { ++writes; });
    EXPECT_EQ(writes, 0);
    box.SetEnabledAmorphs({atSWord});
    int enabled = 0;
    for (const auto& b : box.Buttons()) enabled += b.Enabled ? 1 : 0;
    EXPECT_EQ(enabled, 1);
}

// ---- live values ----------------------------------------------------------------------------

class LiveValues : public ::testing::Test {
protected:
    void SetUp() override { korvex::test::ResetCoreState(); }
    void TearDown() override { korvex::test::ResetCoreState(); }
    TEditedIntfsList list;
};

TEST_F(LiveValues, PanelsEnterOnceAndLeaveWhenDestroyed) {
    double source = 0.25;
    {
        ComPanelModel p;
        p.SetWayData_SI(0);
        p.RegisterMonitor(&source, &list);
        p.RegisterMonitor(&source, &list);
        EXPECT_EQ(list.Count(), 1u);
        EXPECT_EQ(list.RefreshMonitorValsList(), 100);
        EXPECT_EQ(p.Edit().Text(), "250");
    }
    EXPECT_EQ(list.Count(), 0u);
    EXPECT_EQ(list.RefreshMonitorValsList(), 500);
}

TEST_F(LiveValues, WithoutAListAPanelRefreshesOnce) {
    double source = 0.5;
    ComPanelModel p;
    p.SetWayData_SI(0);
    p.RegisterMonitor(&source, nullptr);
    EXPECT_EQ(p.Edit().Text(), "500");
}

TEST_F(LiveValues, APanelWhoseRefreshFailsIsDropped) {
    uint8_t badMode = 9, goodMode = 1;
    ServoModePanelModel bad, good;
    bad.RegisterMonitor(&badMode, &list);
    good.RegisterMonitor(&goodMode, &list);
    EXPECT_EQ(list.RefreshMonitorValsList(), 100);
    EXPECT_FALSE(list.Contains(&bad));
    EXPECT_EQ(good.Caption(), "");  // waits for the next tick
    list.RefreshMonitorValsList();
    EXPECT_EQ(good.Caption(), "Jog");
    ServoModePanelModel none;
    none.RegisterMonitor(nullptr, nullptr);
    EXPECT_TRUE(none.Red());
}

TEST_F(LiveValues, LabelPanelSources) {
    LabelPanelModel p;
    p.RegisterMonitorD([] { return 2.0; }, [] { return 3.0; }, usZahlSet, nullptr);
    EXPECT_DOUBLE_EQ(p.GetWert_SI(), 6);
    LabelPanelModel count;
    count.RegisterMonitorL(nullptr, false, nullptr);
    EXPECT_DOUBLE_EQ(count.GetWert_SI(), 999);
    LabelPanelModel hidden;
    hidden.SetVisible(false);
    hidden.RegisterMonitorC([] { return 4.0; }, usZahlSet, nullptr);
    EXPECT_TRUE(std::isnan(hidden.GetWert_SI()));
    LabelPanelModel failing;
    failing.RegisterMonitorC([]() -> double { throw std::runtime_error("gone"); }, usZahlSet, &list);
    list.RefreshMonitorValsList();
    EXPECT_TRUE(list.Contains(&failing));
}

TEST_F(LiveValues, BooleanAndElementPanels) {
    BooleanPanelModel b;
    b.CaptionTrue = "EIN";
    bool v = true;
    b.RegisterMonitor_A(&v, nullptr);
    EXPECT_TRUE(b.CaptionShown());
    EXPECT_EQ(b.Color(), b.ColorTrue);
    v = false;
    b.RefreshMonitorVals();
    EXPECT_FALSE(b.CaptionShown());

    ElemPanelModel e;
    e.RefreshMonitorVals();
    EXPECT_EQ(e.ElemText(), "Nicht zugeordnet");
    e.NullMeldung = "keins";
    e.RegisterMonitor_B([] { return std::string("Band 7"); }, nullptr);
    EXPECT_EQ(e.ElemText(), "Band 7");
    const TModul* none = nullptr;
    ElemPanelModel f;
    f.NullMeldung = "keins";
    f.RegisterMonitor_A(&none, nullptr);
    EXPECT_EQ(f.ElemText(), "keins");
}

TEST(StartStop, ButtonsFollowThePlant) {
    StartStopListeSetStatus(TSimulationStatus::Run);
    StartStopButtonModel a;
    EXPECT_TRUE(a.Down());
    StartStopButtonModel b;
    StartStopListeSetStatus(TSimulationStatus::Stop);
    EXPECT_FALSE(a.Down());
    EXPECT_FALSE(b.Down());
}

}  // namespace
