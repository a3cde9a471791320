/*
 * Checks the unit tables, the stepping through unit sets and the conversion between SI values and
 * shown values. A unit belongs to a set, and most sets tested here have one display variable that
 * their units share, so a change made through one unit is seen through the set. Conversions are
 * compared with fixed pairs and then run there and back over the whole enumeration, which also
 * takes in units added later. Refused calls are compared by their full message.
 */
#include "core/SiUnits.h"
#include "core/Units.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>

#include "CoreTestSupport.h"
#include "core/MakroExceptionBase.h"

namespace {

// Tests on this fixture need the start values in DisplayUnits when they begin.
// ConvertibleUnitsShareTheVariableOfTheirGroup leaves u_my in the way variable, so those values
// have to be restored between tests.
class DisplayUnitsFixture : public korvex::test::CoreFixture {};

struct StepCase {
    TUnit start;
    TUnitSet allowed;
    TUnit expected;
    const char* shows;
};

class SelectUnitOfSetTest : public ::testing::TestWithParam<StepCase> {};

TEST_P(SelectUnitOfSetTest, StepsInEnumerationOrder) {
    TUnit u = GetParam().start;
    // The unit is changed in place to the next member of the set in enumeration order, starting
    // again at the front after the last unit. With {m, mm, um}, mm gives um and um gives m.
    SelectUnitOfSet(u, GetParam().allowed);
    EXPECT_EQ(u, GetParam().expected) << GetParam().shows;
}

const TUnitSet kWay{u_m, u_mm, u_my};

// The empty set and the single-unit set mark the limits of the search: it has to stop after one
// round, whether it finds nothing or comes back to the unit it started from.
INSTANTIATE_TEST_SUITE_P(
    Units, SelectUnitOfSetTest,
    ::testing::Values(StepCase{u_mm, kWay, u_my, "mm steps to um"},
                      StepCase{u_my, kWay, u_m, "um wraps past u_zahl_digit to m"},
                      StepCase{u_m, kWay, u_mm, "m steps to mm"},
                      StepCase{u_mm, {u_m, u_mm}, u_m, "two units toggle"},
                      StepCase{u_zahl_digit, {u_None}, u_None, "last unit wraps to the first"},
                      StepCase{u_s, {u_mm}, u_mm, "a unit outside the set jumps into it"},
                      StepCase{u_mm, {}, u_mm, "empty set leaves the unit"},
                      StepCase{u_bar, {u_bar}, u_bar, "single unit set comes back to itself"}));

TEST_F(DisplayUnitsFixture, UnitButtonCyclesThroughTheWaySet) {
    // This points at the live display variable, not at a copy, so each step in the loop below
    // changes what DisplayUnitOfSet returns next.
    TUnit* way = DisplayUnitOfSet(usWaySet);
    ASSERT_EQ(*way, u_mm);
    const TUnitSet members = UnitSetMembers(usWaySet);
    // Three steps from mm pass through the whole set and end at mm again.
    const TUnit expected[] = {u_my, u_m, u_mm};
    for (TUnit e : expected) {
        SelectUnitOfSet(*way, members);
        EXPECT_EQ(*way, e);
    }
}

struct StartCase {
    TUnitSetType set;
    TUnit start;
};

TEST_F(DisplayUnitsFixture, StartValuesAndEveryStartLiesInItsSet) {
    const StartCase cases[] = {
        {usWaySet, u_mm},           {usTimeSet, u_s},           {usHourSet, u_min},
        {usSpeedSet, u_m_s},        {usBeschSet, u_m_s_s},      {usVolumeSet, u_l},
        {usFlowSet, u_l_s},         {usFlowPktSet, u_m3_s_s},   {usDruckSet, u_bar},
        {usDruckFlowSet, u_bar_l_min}, {usViskSet, u_Pa_x_s},   {usTetaSet, u_K},
        {usCelvinSet, u_C},         {usImpWaySet, u_Imp_mm},    {usDichtSet, u_kg_dm3},
        {usPhiSet, u_grd},          {usOmegaSet, u_U_min},      {usOmegaPktSet, u_grd_s_s},
        {usPowerSet, u_kw},         {usMasseSet, u_kg},         {usProzSet, u_proz},
        {usZahlSet, u_zahl},        {usZahlFmtSet, u_ZahlDez},  {usZahlDezHexSet, u_ZahlDez},
        {usDigitSet, u_digit},      {usWayDigitSet, u_mm_digit}, {usTimeDigitSet, u_ms_digit},
        {usSpeedDigitSet, u_mm_s_digit}, {usBeschDigitSet, u_m_s_s_digit},
        {usVolumeDigitSet, u_l_digit}, {usFlowDigitSet, u_l_s_digit},
        {usDruckDigitSet, u_mbar_digit}, {usViskDigitSet, u_Pa_x_s_digit},
        {usTetaDigitSet, u_K_digit}, {usDichtDigitSet, u_kg_dm3_digit},
        {usPhiDigitSet, u_grd_digit}, {usOmegaDigitSet, u_grd_s_digit},
        {usPowerDigitSet, u_W_digit}, {usMasseDigitSet, u_kg_digit},
        {usProzDigitSet, u_proz_digit}, {usZahlDigitSet, u_zahl_digit},
        {usOne_m, u_m},             {usOne_zahl_digit, u_zahl_digit},
    };
    for (const StartCase& c : cases) {
        EXPECT_EQ(*DisplayUnitOfSet(c.set), c.start) << "set " << int(c.set);
        // A start value outside its set would still be accepted by SelectUnitOfSet, which jumps
        // into the set, so a wrong table entry would show up only here.
        EXPECT_TRUE(UnitSetMembers(c.set).Contains(c.start)) << "set " << int(c.set);
    }
}

TEST_F(DisplayUnitsFixture, ConvertibleUnitsShareTheVariableOfTheirGroup) {
    // Addresses are compared, not values: two variables that happen to hold the same unit would
    // not be enough.
    EXPECT_EQ(DisplayUnitOfUnit(u_my), &DisplayUnits[usWaySet]);
    EXPECT_EQ(DisplayUnitOfUnit(u_hour), &DisplayUnits[usHourSet]);
    EXPECT_EQ(DisplayUnitOfUnit(u_l_min_digit), &DisplayUnits[usFlowDigitSet]);
    *DisplayUnitOfUnit(u_m) = u_my;
    EXPECT_EQ(*DisplayUnitOfSet(usWaySet), u_my);
}

TEST(Units, EveryUnitButTheMarkersBelongsToANamedSet) {
    // These units have no set, and UnitSetOfUnit throws for them. A new unit without a set makes
    // this test fail unless it is listed here.
    const TUnitSet noGroup{u_None, u_empty, u_bool, u_RGB, u_Pack};
    for (int i = 0; i < korvex::kUnitCount; ++i) {
        const TUnit u = static_cast<TUnit>(i);
        if (noGroup.Contains(u)) {
            EXPECT_THROW(UnitSetOfUnit(u), EMakroException) << UnitText(u);
            continue;
        }
        const TUnitSetType set = UnitSetOfUnit(u);
        EXPECT_TRUE(UnitSetMembers(set).Contains(u)) << UnitText(u);
        EXPECT_FALSE(UnitText(u).empty()) << i;
    }
}

struct ErrorCase {
    std::function<void()> call;
    const char* message;
};

TEST(Units, RefusalsCarryTheirKeyedTexts) {
    // u_Imp is refused although UnitSetOfUnit knows a set for it, and usImpSet is refused as well:
    // belonging to a set does not guarantee a display variable.
    const ErrorCase cases[] = {
        {[] { DisplayUnitOfUnit(u_bool); }, "#110711_0951\r\nFalsche Unit bool"},
        {[] { DisplayUnitOfUnit(u_None); }, "#110711_0951\r\nFalsche Unit unknown"},
        {[] { DisplayUnitOfUnit(u_Imp); }, "#110711_0951\r\nFalsche Unit Imp"},
        {[] { DisplayUnitOfSet(usNone); }, "#110711_0953\r\nFalscher UnitSetType"},
        {[] { DisplayUnitOfSet(usImpSet); }, "#110711_0953\r\nFalscher UnitSetType"},
        {[] { UnitSetOfUnit(u_Pack); }, "#091104_1545\r\nFehlende Unit"},
        {[] { korvex::SiToUnitValue(u_ZahlHex, 1); }, "Unit \"hex\" has no conversion to SI values"},
    };
    for (const ErrorCase& c : cases) {
        try {
            c.call();
            // EXPECT_THROW would check the type of the exception but not its text, hence the try
            // block. ADD_FAILURE records the missing error and lets the loop go on.
            ADD_FAILURE() << "no error for " << c.message;
        } catch (const EMakroException& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
    }
}

TEST(Units, TextsOfTheCommonUnits) {
    // The degree sign and its C are separate literals because C is a hex digit and would extend
    // the escape; the m after \xB5 needs no such split.
    const std::pair<TUnit, const char*> cases[] = {
        {u_None, "unknown"}, {u_m, "m"},       {u_mm, "mm"},       {u_my, "\xC2\xB5m"},
        {u_s, "s"},          {u_ms, "ms"},     {u_min, "min"},     {u_hour, "h"},
        {u_m_s, "m/s"},      {u_mm_s, "mm/s"}, {u_m_min, "m/min"}, {u_digit, "digits"},
        {u_m_digit, "m/digit"}, {u_C, "\xC2\xB0" "C"},
    };
    for (const auto& [unit, text] : cases) EXPECT_EQ(UnitText(unit), text);
    // A value that names no unit gives "?" instead of an error, so a text can still be shown for
    // it.
    EXPECT_EQ(UnitText(static_cast<TUnit>(200)), "?");
}

TEST(Units, DigitSetsLoseTheirDigit) {
    EXPECT_EQ(UnitSetOhneDigit(usWayDigitSet), usWaySet);
    EXPECT_EQ(UnitSetOhneDigit(usOmegaPktDigitSet), usOmegaPktSet);
    EXPECT_EQ(UnitSetOhneDigit(usZahlDigitSet), usZahlSet);
    EXPECT_EQ(UnitSetOhneDigit(usWaySet), usWaySet);
    // The single-unit set keeps its digit: it comes back unchanged, as a set without digits does.
    EXPECT_EQ(UnitSetOhneDigit(usOne_mm_digit), usOne_mm_digit);
}

struct ConvCase {
    TUnit unit;
    double si;
    double shown;
};

TEST(Units, ConversionToAndFromSi) {
    constexpr double pi = std::numbers::pi;
    // u_F has an offset, so 273.15 K shows as 32, while u_F_digit is a difference per digit and
    // just scales: 10 gives 18. Units per impulse are the reciprocal of the SI value: 2000
    // impulses per metre show as 1000 / 2000 = 0.5 mm.
    const ConvCase cases[] = {
        {u_m, 1.5, 1.5},          {u_mm, 1.5, 1500},      {u_my, 0.002, 2000},
        {u_min, 120, 2},          {u_hour, 7200, 2},      {u_m_min, 1, 60},
        {u_l_min, 0.001, 60},     {u_ml_min, 1e-6, 60},   {u_bar, 1e5, 1},
        {u_mbar, 100, 1},         {u_bar_l_s, 1e8, 1},    {u_U_min, 2 * pi, 60},
        {u_U, 2 * pi, 1},         {u_grd, pi, 180},       {u_kw, 2000, 2},
        {u_t, 1000, 1},           {u_proz, 0.25, 25},     {u_C, 273.15, 0},
        {u_F, 273.15, 32},        {u_F_digit, 10, 18},    {u_mm_Imp, 2000, 0.5},
        {u_my_Imp, 1e6, 1},       {u_Imp_mm, 1000, 1},    {u_kg_dm3, 1000, 1},
    };
    for (const ConvCase& c : cases) {
        // The tolerance grows with the value but does not fall below 1e-9. A purely relative one
        // would be zero for u_C, where 273.15 K shows as 0.
        EXPECT_NEAR(korvex::SiToUnitValue(c.unit, c.si), c.shown, 1e-9 * std::max(1.0, std::fabs(c.shown)))
            << UnitText(c.unit);
        EXPECT_NEAR(korvex::UnitValueToSi(c.unit, c.shown), c.si, 1e-9 * std::max(1.0, std::fabs(c.si)))
            << UnitText(c.unit);
    }
}

TEST(Units, EveryConversionReadsBackWhatItShows) {
    for (int i = 0; i < korvex::kUnitCount; ++i) {
        const TUnit u = static_cast<TUnit>(i);
        // Units without a conversion have to throw; returning the number unchanged would pass for
        // a valid result.
        if (!korvex::UnitHasSiConversion(u)) {
            EXPECT_THROW(korvex::UnitValueToSi(u, 1), EMakroException) << UnitText(u);
            continue;
        }
        // The values are all above zero, because the units per impulse divide by the SI value and
        // the relative tolerance below would vanish at 0.
        for (double si : {0.37, 12.5, 4000.0}) {
            const double back = korvex::UnitValueToSi(u, korvex::SiToUnitValue(u, si));
            EXPECT_NEAR(back, si, 1e-9 * si) << UnitText(u);
        }
    }
}

}  // namespace

namespace {

TEST(Units, DerivativeChainsRunBothWays) {
    const std::pair<TUnitSetType, TUnitSetType> chain[] = {
        {usWaySet, usSpeedSet}, {usSpeedSet, usBeschSet}, {usPhiSet, usOmegaSet}, {usFlowSet, usFlowPktSet}};
    for (const auto& [stamm, derived] : chain) {
        EXPECT_EQ(DerivedUnitSet(stamm), derived);
        EXPECT_EQ(StammUnitSet(derived), stamm);
    }
    // The chains end in usNone: acceleration has no further derivative, way has nothing it is
    // derived from, and mass is in no chain.
    EXPECT_EQ(DerivedUnitSet(usBeschSet), usNone);
    EXPECT_EQ(StammUnitSet(usWaySet), usNone);
    EXPECT_EQ(DerivedUnitSet(usMasseSet), usNone);
}

// Stored scales and the positions of the scan were made with x / 1e6 and ms / 1000; the
// product with the reciprocal differs from them in the last bit for these values.
TEST(Units, ModelUnitsConvertByDivisionNotByTheReciprocal) {
    EXPECT_EQ(korvex::MyToSi(5), 5 / 1e6);
    // This line guards the choice of 5. If both formulas gave the same double, the exact
    // comparison above could not tell division from the product.
    EXPECT_NE(korvex::MyToSi(5), 5 * 1e-6);
    EXPECT_EQ(korvex::MsToSi(9), 9 / 1000.0);
    EXPECT_NE(korvex::MsToSi(9), 9 * 0.001);
    EXPECT_EQ(korvex::MmToSi(13), 13 / 1000.0);
    EXPECT_EQ(korvex::MyToMm(18), 18 / 1000.0);
}

}  // namespace
