// Numeric panels and their unit edit: ranges, default limits, the unit texts of the display
// units, typed entries, the unit button and the explicit-unit accessors.
#include "controls/NumberFormat.h"
#include "controls/SkalarPanels.h"
#include "controls/UnitTypeCtrl.h"
#include "core/MakroExceptionBase.h"
#include "core/Units.h"
#include "support/CoreState.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace korvex::controls;

namespace {

class UnitPanels : public ::testing::Test {
protected:
    void SetUp() override {
        korvex::test::ResetCoreState();
        SetDecimalSeparator('.');
    }
    void TearDown() override {
        SetDecimalSeparator('\0');
        korvex::test::ResetCoreState();
    }
    // A panel of a quantity whose limits the form left at 0 and 0.
    static void Unconfigured(ComPanelModel& p) {
        p.SetMinVal(0);
        p.SetMaxVal(0);
    }
};

struct LimitsCase {
    const char* what;
    TUnitSetType type;
    double min, max;
};

class DefaultLimits : public UnitPanels, public ::testing::WithParamInterface<LimitsCase> {};

TEST_P(DefaultLimits, PanelsWithoutLimitsTakeThoseOfTheirQuantity) {
    const auto& c = GetParam();
    ComPanelModel p;
    Unconfigured(p);
    p.SetUnitsSetType(c.type);
    EXPECT_DOUBLE_EQ(p.MinVal(), c.min) << c.what;
    EXPECT_DOUBLE_EQ(p.MaxVal(), c.max) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Quantities, DefaultLimits,
    ::testing::Values(LimitsCase{"way", usWaySet, 0.001, 100},
                      LimitsCase{"pressure flow: minimum 100 lowered to 1", usDruckFlowSet, 1, 1e8},
                      LimitsCase{"speed digits: maximum 0.1 raised to 1", usSpeedDigitSet, 1e-6, 1},
                      LimitsCase{"pressure digits: minimum 10 lowered to 1", usDruckDigitSet, 1, 1e6},
                      LimitsCase{"bool only: no entry matches", usOne_bool, 0, 1},
                      LimitsCase{"angle", usPhiSet, -2 * std::numbers::pi, 2 * std::numbers::pi}));

TEST_F(UnitPanels, LimitsAlreadySetSurviveAChangeOfQuantity) {
    ComPanelModel p;
    p.SetMinVal(-5);
    p.SetMaxVal(5);
    p.SetUnitsSetType(usWaySet);
    EXPECT_EQ(p.MinVal(), -5);
    EXPECT_EQ(p.MaxVal(), 5);
}

TEST_F(UnitPanels, ImpSetWithoutUnitControlIsRefused) {
    ComPanelModel p;
    try {
        p.SetUnitsSetType(usImpSet);
        FAIL() << "no error";
    } catch (const EMakroException& e) {
        EXPECT_STREQ(e.what(), "#110711_0953\r\nFalscher UnitSetType");
    }
    EXPECT_EQ(p.UnitsSetType(), usImpSet);
}

struct StoreCase {
    const char* what;
    double min, max;
    bool neg;
    double given, stored;
};

class Store : public UnitPanels, public ::testing::WithParamInterface<StoreCase> {};

TEST_P(Store, ValuesAreHeldInTheRange) {
    const auto& c = GetParam();
    ComPanelModel p;
    p.SetUnitsSetType(usZahlSet);
    p.SetMinVal(c.min);
    p.SetMaxVal(c.max);
    p.SetNegAllowed(c.neg);
    p.SetWert_SI(c.given);
    EXPECT_DOUBLE_EQ(p.GetWert_SI(), c.stored) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Ranges, Store,
    ::testing::Values(StoreCase{"mirrored range, below", 0, 10, true, -20, -10},
                      StoreCase{"mirrored range, inside", 0, 10, true, -0.5, -0.5},
                      StoreCase{"above", 0, 10, true, 12, 10},
                      StoreCase{"negative not allowed", 0, 10, false, -20, 0},
                      StoreCase{"minimum above maximum", 5, 2, false, 3, 5},
                      StoreCase{"maximum 0 marks an unset range", 0, 0, false, 3, 9.99}));

TEST_F(UnitPanels, AnUnsetRangeTurnsTheFieldLightRed) {
    ComPanelModel p;
    p.SetUnitsSetType(usZahlSet);
    p.SetMinVal(-1);
    p.SetMaxVal(0);
    EXPECT_FALSE(p.Edit().LightRed());
    p.SetWert_SI(4);
    EXPECT_DOUBLE_EQ(p.GetWert_SI(), 9.99);
    EXPECT_TRUE(p.Edit().LightRed());
    EXPECT_EQ(PanelUnitEditModel::kUnconfiguredColor, 0xA0A0FFu);
}

struct TextCase {
    const char* what;
    TUnit unit;
    TNachKomma nk;
    double si;
    const char* text;
};

class Texts : public UnitPanels, public ::testing::WithParamInterface<TextCase> {};

TEST_P(Texts, ValuesShowInTheDisplayUnit) {
    const auto& c = GetParam();
    EXPECT_EQ(UnitValueText(c.unit, c.si, c.nk, false), c.text) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Units, Texts,
    ::testing::Values(TextCase{"mm fixed, no decimals", u_mm, nkStd, 0.0126, "13"},
                      TextCase{"mm with two decimals", u_mm, nk2, 0.0126, "12.60"},
                      TextCase{"m with three decimals", u_m, nkStd, 1.5, "1.500"},
                      TextCase{"m beyond six integer digits", u_m, nkStd, 1234567.0, "1.23457E+06"},
                      TextCase{"Celsius", u_C, nkStd, 273.15, "0"},
                      TextCase{"G5 drops trailing zeros", u_my, nkStd, 0.0000125, "12.5"},
                      TextCase{"G5 scientific below 1e-5", u_m3, nkStd, 0.000001234, "1.234E-06"},
                      TextCase{"G4 of seconds", u_s, nkStd, 12.3456, "12.35"},
                      TextCase{"speed %6.4f pads", u_m_s, nkStd, 0.5, "0.5000"},
                      TextCase{"revolutions per minute", u_U_min, nkStd, 2 * std::numbers::pi, "60.0"},
                      TextCase{"degrees", u_grd, nkStd, std::numbers::pi, "180.00"},
                      TextCase{"um per impulse of 0", u_my_Imp, nkStd, 0, "1"},
                      TextCase{"decimal word", u_ZahlDez, nkStd, 300, "300"},
                      TextCase{"decimal byte", u_ZahlDez, nkHexB, 300, "44"},
                      TextCase{"hex number word", u_hexZahl, nkStd, 255, "0x00FF"},
                      TextCase{"impulses are rounded", u_Imp, nkStd, 2.5, "2"}));

TEST_F(UnitPanels, UnitsWithoutNumberRefuseToShow) {
    try {
        UnitValueText(u_bool, 1, nkStd, false);
        FAIL() << "no error";
    } catch (const EMakroException& e) {
        EXPECT_STREQ(e.what(), "#110929_1330\r\nFehlender FGlobVar-Typ bool");
    }
    EXPECT_THROW(UnitValueText(u_ZahlHex, 1, nkHexO, false), EMakroException);
}

TEST_F(UnitPanels, RegionalCommaIsUsedForShowingAndTyping) {
    SetDecimalSeparator(',');
    ComPanelModel p;
    p.SetNachKomma(nk2);
    p.SetWayData_SI(0.0126);
    EXPECT_EQ(p.Edit().Text(), "12,60");
    p.Edit().SetText("1.5");  // typed with a point
    p.Edit().ApplyText();
    EXPECT_DOUBLE_EQ(p.GetWert_SI(), 0.0015);
}

// A way panel in mm: what a typed text stores.
struct EntryCase {
    const char* what;
    TUnitSetType type;
    double before;
    const char* typed;
    double after;  // NaN: empty
};

class Entries : public UnitPanels, public ::testing::WithParamInterface<EntryCase> {};

TEST_P(Entries, TypedTextsBecomeSiValues) {
    const auto& c = GetParam();
    ComPanelModel p;
    p.SetData_SI(c.before, c.type);
    int changes = 0;
    p.OnUserChange = [&] { ++changes; };
    p.Edit().SetText(c.typed);
    p.Edit().ApplyText();
    if (std::isnan(c.after)) {
        EXPECT_TRUE(std::isnan(p.GetWert_SI())) << c.what;
        EXPECT_EQ(changes, 0) << c.what;
        EXPECT_FALSE(p.NoDummy()) << c.what;
    } else {
        EXPECT_NEAR(p.GetWert_SI(), c.after, 1e-12) << c.what;
        EXPECT_EQ(changes, 1) << c.what;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Texts, Entries,
    ::testing::Values(EntryCase{"millimetres", usWaySet, 0.25, "1500", 1.5},
                      EntryCase{"letters keep the old value", usWaySet, 0.25, "abc", 0.25},
                      EntryCase{"an empty field is mixed", usWaySet, 0.25, "  ", std::nan("")},
                      EntryCase{"Celsius to Kelvin", usCelvinSet, 273.15, "100", 373.15}));

TEST_F(UnitPanels, CodeChangesAreNoTypedEntry) {
    ComPanelModel p;
    p.SetWayData_SI(0.25);
    int changes = 0;
    p.OnUserChange = [&] { ++changes; };
    p.Edit().ApplyText();  // nothing typed since the last refresh
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(p.Edit().Text(), "250");
    EXPECT_FALSE(p.Edit().EditUserChanged());
}

TEST_F(UnitPanels, UnitButtonCyclesTheWayUnits) {
    ComPanelModel p;
    p.SetWayData_SI(1.5);
    ASSERT_EQ(p.UnitCaption(), "mm");
    std::vector<std::string> seen;
    for (int i = 0; i < 3; ++i) {
        p.UnitButtonClick();
        seen.push_back(p.UnitCaption() + " " + p.Edit().Text());
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"\xC2\xB5m 1.5E+06", "m 1.500", "mm 1500"}));
}

TEST_F(UnitPanels, PanelsOfOneSetFollowAUnitStepAtTheirNextRefresh) {
    ComPanelModel a, b;
    a.SetWayData_SI(1);
    b.SetWayData_SI(2);
    a.UnitButtonClick();
    EXPECT_EQ(b.Edit().Text(), "2000");
    b.Edit().RefreshText();
    EXPECT_EQ(b.UnitCaption(), "\xC2\xB5m");
    EXPECT_EQ(b.Edit().Text(), "2E+06");
}

TEST_F(UnitPanels, TypedTextIsAppliedBeforeTheUnitStep) {
    ComPanelModel p;
    p.SetWayData_SI(1);
    p.Edit().SetText("20");
    p.UnitButtonClick(true);
    EXPECT_DOUBLE_EQ(p.GetWert_SI(), 0.02);
}

TEST_F(UnitPanels, ExplicitUnitIsSetOnce) {
    ComPanelModel p;
    EXPECT_THROW(
        {
            double v;
            p.GetComData_X_U(v);
        },
        EMakroException);
    p.SetComData_X_U(1500, u_mm);
    EXPECT_DOUBLE_EQ(p.GetWert_SI(), 1.5);
    double back = 0;
    p.GetComData_X_U(back);
    EXPECT_DOUBLE_EQ(back, 1500);
    try {
        p.SetComData_X_U(2, u_m);
        FAIL() << "no error";
    } catch (const EMakroException& e) {
        EXPECT_STREQ(e.what(), "ENTWICKLUNGSFEHLER! Ist bereits gesetzt");
    }
    ComPanelModel q;
    try {
        q.SetComData_X_U(1, u_grd);
        FAIL() << "no error";
    } catch (const EMakroException& e) {
        EXPECT_STREQ(e.what(), "Missing Unit");
    }
}

TEST_F(UnitPanels, CountWithOffset) {
    ComPanelModel p;
    p.SetZahlData(7, 0, 10, 2);
    EXPECT_EQ(p.Edit().Text(), "9");
    EXPECT_FALSE(p.UnitButtonShown());
    int32_t v = 0;
    p.GetZahlData(v);
    EXPECT_EQ(v, 7);
}

TEST_F(UnitPanels, MixedNumbersWriteNothing) {
    ComPanelModel p;
    p.SetWayData_SI(0.5);
    p.SetDummy_SI(0.5);
    EXPECT_TRUE(p.NoDummy());
    p.SetDummy_SI(0.5);
    p.SetDummy_SI(0.7);
    EXPECT_FALSE(p.NoDummy());
    int calls = 0;
    p.GetWayData_SI([&](double) { ++calls; });
    p.GetDummy_SI([&](double) { ++calls; });
    p.GetWayData_my([&](int32_t) { ++calls; });
    int32_t digits = 5;
    p.GetDigitData(digits);
    EXPECT_EQ(digits, 0);
    EXPECT_EQ(calls, 0);
    // The object's own value passes through a mixed micrometre field.
    int32_t got = 0;
    p.GetDummy_my(1234, [&](int32_t v) { got = v; });
    EXPECT_EQ(got, 1234);
}

TEST_F(UnitPanels, MinMaxPairHandsTheSmallerToTheMinimum) {
    NumPanelModel lo, hi;
    lo.SetMinVal(-100);
    hi.SetMinVal(-100);
    lo.SetNumData(5);
    hi.SetNumData(3);
    double mn = 0, mx = 0;
    lo.GetMinMaxData([&](double v) { mn = v; }, hi, [&](double v) { mx = v; });
    EXPECT_EQ(mn, 3);
    EXPECT_EQ(mx, 5);
}

TEST_F(UnitPanels, UnitControlSharesOneUnit) {
    TUnitTypeCtrl ctrl;
    ComPanelModel a, b;
    a.SetWayData_SI(1);  // display unit mm
    a.SetUnitTypeCtrl(&ctrl);
    EXPECT_EQ(ctrl.ComUnit(), u_mm);
    b.SetUnitsSetType(usOne_m);
    b.SetWertData_SI(2);
    b.SetUnitTypeCtrl(&ctrl);
    EXPECT_EQ(ctrl.ComUnit(), u_m);
    a.Edit().RefreshText();  // the other panel takes the unit at its next refresh
    EXPECT_EQ(a.UnitCaption(), "m");
    EXPECT_EQ(a.Edit().Text(), "1.000");
    ctrl.IncUnit({u_m, u_mm, u_my});
    EXPECT_EQ(b.Edit().Text(), "2000");
}

TEST_F(UnitPanels, IncUnitWrapsPastTheLastUnit) {
    TUnitTypeCtrl ctrl;
    ctrl.SetComUnit(u_my);
    ctrl.IncUnit({u_m, u_mm, u_my});
    EXPECT_EQ(ctrl.ComUnit(), u_m);
    ctrl.IncUnit({});
    EXPECT_EQ(ctrl.ComUnit(), u_m);
}

TEST_F(UnitPanels, UnitControlGoneLeavesPanelsOnTheGlobalUnit) {
    ComPanelModel p;
    p.SetWayData_SI(1);
    {
        TUnitTypeCtrl ctrl;
        p.SetUnitTypeCtrl(&ctrl);
        ctrl.SetComUnit(u_m);
    }
    EXPECT_EQ(p.UnitTypeCtrl(), nullptr);
    EXPECT_EQ(p.GlobalVar(), &DisplayUnits[usWaySet]);
    p.Edit().RefreshText();
    EXPECT_EQ(p.UnitCaption(), "mm");
}

TEST_F(UnitPanels, SlaveShowsNothingAndReadsTheMaster) {
    ComPanelModel master, slave;
    master.SetSpeedData_SI(0.5);
    slave.SetSpeedData_SI(0.1, &master);
    slave.SetIsSlave(true);
    EXPECT_FALSE(slave.Enabled());
    EXPECT_TRUE(slave.Edit().Text().empty());
    master.SetSpeedData_SI(0.7);
    double v = 0;
    slave.GetSpeedData_SI(v);
    EXPECT_DOUBLE_EQ(v, 0.7);
    slave.GetSpeedData_SI([&](double x) { v = x; });
    EXPECT_DOUBLE_EQ(v, 0.5);
}

TEST_F(UnitPanels, TrackBarFollowsAndWritesThePanel) {
    HotspotPanelModel p;
    p.SetMinVal(0);
    p.SetMaxVal(2);
    p.SetUnitsSetType(usWaySet);
    p.SetWert_SI(0.5);
    TrackBarModel bar;
    bar.SetSkalarPanel(&p);
    EXPECT_EQ(bar.Position(), 25);
    EXPECT_EQ(p.TrackBar(), &bar);
    bar.Change(50);
    EXPECT_DOUBLE_EQ(p.GetWert_SI(), 1.0);
}

TEST_F(UnitPanels, PanelAndTrackBarMayBeFreedInEitherOrder) {
    TrackBarModel bar;
    {
        NumPanelModel p;
        p.SetMinVal(0);
        p.SetMaxVal(10);
        bar.SetSkalarPanel(&p);
    }
    EXPECT_EQ(bar.SkalarPanel(), nullptr);
    bar.Change(3);  // the freed panel is not written

    HotspotPanelModel hot;
    hot.SetMinVal(0);
    hot.SetMaxVal(1);
    hot.SetUnitsSetType(usProzSet);
    {
        TrackBarModel inner;
        inner.SetSkalarPanel(&hot);
    }
    EXPECT_EQ(hot.TrackBar(), nullptr);
    hot.SetToZero();  // no bar to follow
}

}  // namespace
