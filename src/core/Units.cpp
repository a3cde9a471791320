#include "core/Units.h"

#include "core/MakroExceptionBase.h"
#include "core/SiUnits.h"

#include <cmath>
#include <numbers>

using korvex::kNamedUnitSetCount;
using korvex::kUnitCount;
using korvex::kUnitSetTypeCount;

namespace {

constexpr const char* kUnitTexts[kUnitCount] = {
#define KORVEX_UNIT_TEXT(suffix, text) text,
    KORVEX_UNITS(KORVEX_UNIT_TEXT)
#undef KORVEX_UNIT_TEXT
};

struct NamedSet {
    TUnitSet members;
    TUnit start;  // start value of its display unit
};

// Members and start display unit of each named set, indexed by TUnitSetType.
// usNone and usImpSet have no display unit of their own (start u_None).
constexpr NamedSet kNamedSets[kNamedUnitSetCount] = {
    /* usNone          */ {{}, u_None},
    /* usWaySet        */ {{u_m, u_mm, u_my}, u_mm},
    /* usTimeSet       */ {{u_s, u_ms}, u_s},
    /* usHourSet       */ {{u_s, u_min, u_hour}, u_min},
    /* usSpeedSet      */ {{u_m_s, u_mm_s, u_m_min}, u_m_s},
    /* usBeschSet      */ {{u_m_s_s, u_mm_s_s, u_m_min_s}, u_m_s_s},
    /* usVolumeSet     */ {{u_m3, u_l, u_ml}, u_l},
    /* usFlowSet       */ {{u_m3_s, u_l_s, u_ml_s, u_l_min, u_ml_min, u_m3_min}, u_l_s},
    /* usFlowPktSet    */ {{u_m3_s_s}, u_m3_s_s},
    /* usDruckSet      */ {{u_pa, u_mbar, u_bar}, u_bar},
    /* usDruckFlowSet  */ {{u_pa_m3_s, u_bar_l_s, u_bar_l_min}, u_bar_l_min},
    /* usViskSet       */ {{u_Pa_x_s}, u_Pa_x_s},
    /* usTetaSet       */ {{u_K, u_C, u_F}, u_K},
    /* usCelvinSet     */ {{u_K, u_C, u_F}, u_C},
    /* usImpWaySet     */ {{u_Imp_m, u_Imp_mm, u_mm_Imp, u_my_Imp}, u_Imp_mm},
    /* usImpSet        */ {{u_Imp}, u_None},
    /* usDichtSet      */ {{u_kg_m3, u_kg_dm3}, u_kg_dm3},
    /* usPhiSet        */ {{u_rad, u_U, u_grd}, u_grd},
    /* usOmegaSet      */ {{u_rad_s, u_U_s, u_U_min, u_grd_s}, u_U_min},
    /* usOmegaPktSet   */ {{u_rad_s_s, u_U_min_s, u_grd_s_s}, u_grd_s_s},
    /* usPowerSet      */ {{u_w, u_kw}, u_kw},
    /* usMasseSet      */ {{u_kg, u_g, u_t}, u_kg},
    /* usProzSet       */ {{u_1, u_proz}, u_proz},
    /* usZahlSet       */ {{u_zahl}, u_zahl},
    /* usZahlFmtSet    */ {{u_ZahlDez, u_ZahlHex, u_ZahlBin}, u_ZahlDez},
    /* usZahlDezHexSet */ {{u_ZahlDez, u_hexZahl}, u_ZahlDez},
    /* usDigitSet      */ {{u_digit}, u_digit},
    /* usWayDigitSet   */ {{u_m_digit, u_mm_digit, u_my_digit}, u_mm_digit},
    /* usTimeDigitSet  */ {{u_s_digit, u_ms_digit}, u_ms_digit},
    /* usSpeedDigitSet */ {{u_m_s_digit, u_mm_s_digit, u_m_min_digit}, u_mm_s_digit},
    /* usBeschDigitSet */ {{u_m_s_s_digit, u_mm_s_s_digit, u_m_min_s_digit}, u_m_s_s_digit},
    /* usVolumeDigitSet*/ {{u_m3_digit, u_l_digit, u_ml_digit}, u_l_digit},
    /* usFlowDigitSet  */
    {{u_m3_s_digit, u_l_s_digit, u_ml_s_digit, u_l_min_digit, u_ml_min_digit, u_m3_min_digit}, u_l_s_digit},
    /* usDruckDigitSet */ {{u_pa_digit, u_mbar_digit, u_bar_digit}, u_mbar_digit},
    /* usViskDigitSet  */ {{u_Pa_x_s_digit}, u_Pa_x_s_digit},
    /* usTetaDigitSet  */ {{u_K_digit, u_C_digit, u_F_digit}, u_K_digit},
    /* usDichtDigitSet */ {{u_kg_m3_digit, u_kg_dm3_digit}, u_kg_dm3_digit},
    /* usPhiDigitSet   */ {{u_rad_digit, u_U_digit, u_grd_digit}, u_grd_digit},
    /* usOmegaDigitSet */ {{u_rad_s_digit, u_U_s_digit, u_U_min_digit, u_grd_s_digit}, u_grd_s_digit},
    /* usOmegaPktDigitSet */ {{u_rad_s_s_digit, u_grd_s_s_digit}, u_grd_s_s_digit},
    /* usPowerDigitSet */ {{u_W_digit, u_kW_digit}, u_W_digit},
    /* usMasseDigitSet */ {{u_kg_digit, u_g_digit, u_t_digit}, u_kg_digit},
    /* usProzDigitSet  */ {{u_1_digit, u_proz_digit}, u_proz_digit},
    /* usZahlDigitSet  */ {{u_zahl_digit}, u_zahl_digit},
};

constexpr std::array<TUnit, kUnitSetTypeCount> StartDisplayUnits() {
    std::array<TUnit, kUnitSetTypeCount> a{};
    for (int i = 0; i < kNamedUnitSetCount; ++i) a[i] = kNamedSets[i].start;
    for (int u = 0; u < kUnitCount; ++u) a[usOne_None + u] = static_cast<TUnit>(u);
    return a;
}

constexpr bool StartUnitsLieInTheirSets() {
    for (int i = 0; i < kNamedUnitSetCount; ++i)
        if (i != usNone && i != usImpSet && !kNamedSets[i].members.Contains(kNamedSets[i].start)) return false;
    return true;
}
static_assert(StartUnitsLieInTheirSets(), "every display unit starts inside its own set");

constexpr bool IsDigitSet(TUnitSetType t) { return t >= usWayDigitSet && t <= usZahlDigitSet; }

TUnitSetType BaseOfDigitSet(TUnitSetType t) {
    switch (t) {
        case usWayDigitSet: return usWaySet;
        case usTimeDigitSet: return usTimeSet;
        case usSpeedDigitSet: return usSpeedSet;
        case usBeschDigitSet: return usBeschSet;
        case usVolumeDigitSet: return usVolumeSet;
        case usFlowDigitSet: return usFlowSet;
        case usDruckDigitSet: return usDruckSet;
        case usViskDigitSet: return usViskSet;
        case usTetaDigitSet: return usTetaSet;
        case usDichtDigitSet: return usDichtSet;
        case usPhiDigitSet: return usPhiSet;
        case usOmegaDigitSet: return usOmegaSet;
        case usOmegaPktDigitSet: return usOmegaPktSet;
        case usPowerDigitSet: return usPowerSet;
        case usMasseDigitSet: return usMasseSet;
        case usProzDigitSet: return usProzSet;
        case usZahlDigitSet: return usZahlSet;
        default: return t;
    }
}

// How a unit's shown number relates to SI: up to two steps each way, applied in the
// order written, so that the results are exactly those the forms have always shown
// (SI / 2pi * 60 is not bit-identical to SI * 60 / 2pi). Reciprocal units (mm per
// impulse) show num / SI and read back 1 / (x * factor).
enum class Op : uint8_t { Nop, Mul, Div, Add };
struct Step {
    Op op = Op::Nop;
    double v = 0;
};
enum class ConvKind : uint8_t { None, Steps, Reciprocal };
struct Conversion {
    ConvKind kind = ConvKind::None;
    Step toShown[2];
    Step toSi[2];
};

constexpr Step Mul(double v) { return {Op::Mul, v}; }
constexpr Step Div(double v) { return {Op::Div, v}; }
constexpr Step Add(double v) { return {Op::Add, v}; }
constexpr Conversion Conv(Step shown1, Step shown2, Step si1, Step si2) {
    return {ConvKind::Steps, {shown1, shown2}, {si1, si2}};
}
constexpr Conversion Conv(Step shown, Step si) { return Conv(shown, {}, si, {}); }

constexpr double kPi = std::numbers::pi;

Conversion ConversionOf(TUnit u) {
    switch (u) {
        case u_m: case u_m_digit: case u_s: case u_s_digit: case u_m_s: case u_m_s_digit:
        case u_m_s_s: case u_m_s_s_digit: case u_m3: case u_m3_digit: case u_m3_s: case u_m3_s_digit:
        case u_m3_s_s: case u_pa: case u_pa_digit: case u_pa_m3_s: case u_Pa_x_s: case u_Pa_x_s_digit:
        case u_rad: case u_rad_digit: case u_rad_s: case u_rad_s_digit: case u_rad_s_s:
        case u_rad_s_s_digit: case u_w: case u_W_digit: case u_kg: case u_kg_digit: case u_kg_m3:
        case u_kg_m3_digit: case u_K: case u_K_digit: case u_C_digit: case u_Imp_m: case u_1:
        case u_1_digit: case u_zahl: case u_zahl_digit: case u_digit: case u_Imp:
            return Conv({}, {});
        case u_mm: case u_mm_digit: case u_ms: case u_ms_digit: case u_mm_s: case u_mm_s_digit:
        case u_mm_s_s: case u_mm_s_s_digit: case u_l: case u_l_s: case u_l_digit: case u_l_s_digit:
        case u_g: case u_g_digit:
            return Conv(Mul(1000), Mul(0.001));
        case u_my: case u_my_digit: case u_ml: case u_ml_digit: case u_ml_s: case u_ml_s_digit:
            return Conv(Mul(1e6), Mul(1e-6));
        case u_min: return Conv(Div(60), Mul(60));
        case u_hour: return Conv(Div(3600), Mul(3600));
        case u_m_min: case u_m_min_s: case u_m_min_digit: case u_m_min_s_digit: case u_m3_min:
        case u_m3_min_digit:
            return Conv(Mul(60), Div(60));
        case u_l_min: case u_l_min_digit: return Conv(Mul(1000), Mul(60), Div(60000), {});
        case u_ml_min: case u_ml_min_digit: return Conv(Mul(1e6), Mul(60), Div(6e7), {});
        case u_mbar: case u_mbar_digit: return Conv(Div(100), Mul(100));
        case u_bar: case u_bar_digit: return Conv(Div(100000), Mul(100000));
        case u_bar_l_s: return Conv(Div(1e8), Mul(1e8));
        case u_bar_l_min: return Conv(Mul(60), Div(1e8), Mul(1e8), Div(60));
        case u_U: case u_U_digit: case u_U_s: case u_U_s_digit: return Conv(Div(2 * kPi), Mul(2 * kPi));
        case u_U_min: case u_U_min_s: case u_U_min_digit:
            return Conv(Div(2 * kPi), Mul(60), Mul(2 * kPi), Div(60));
        case u_grd: case u_grd_digit: case u_grd_s: case u_grd_s_digit: case u_grd_s_s:
        case u_grd_s_s_digit:
            return Conv(Div(kPi / 180), {}, Mul(kPi), Div(180));
        case u_kw: case u_kW_digit: case u_t: case u_t_digit: case u_kg_dm3: case u_kg_dm3_digit:
        case u_Imp_mm:
            return Conv(Div(1000), Mul(1000));
        case u_proz: case u_proz_digit: return Conv(Mul(100), Mul(0.01));
        case u_C: return Conv(Add(-273.15), Add(273.15));
        case u_F: return Conv(Mul(1.8), Add(-459.67), Add(459.67), Div(1.8));
        case u_F_digit: return Conv(Mul(1.8), Div(1.8));
        case u_mm_Imp: return {ConvKind::Reciprocal, {Mul(1000), {}}, {Mul(0.001), {}}};
        case u_my_Imp: return {ConvKind::Reciprocal, {Mul(korvex::kMyPerM), {}}, {Mul(1 / korvex::kMyPerM), {}}};
        default: return {};
    }
}

double Apply(const Step (&steps)[2], double v) {
    for (const Step& s : steps) {
        switch (s.op) {
            case Op::Nop: break;
            case Op::Mul: v = v * s.v; break;
            case Op::Div: v = v / s.v; break;
            case Op::Add: v = v + s.v; break;
        }
    }
    return v;
}

[[noreturn]] void FailNoConversion(TUnit unit) {
    throw EMakroException("Unit \"" + UnitText(unit) + "\" has no conversion to SI values");
}

}  // namespace

std::array<TUnit, kUnitSetTypeCount> DisplayUnits = StartDisplayUnits();

void korvex::ResetDisplayUnits() noexcept { DisplayUnits = StartDisplayUnits(); }

std::string UnitText(TUnit unit) {
    if (unit >= kUnitCount) return "?";
    return kUnitTexts[unit];
}

TUnitSetType UnitSetOfUnit(TUnit unit) {
    for (int i = usNone + 1; i < kNamedUnitSetCount; ++i)
        if (kNamedSets[i].members.Contains(unit)) return static_cast<TUnitSetType>(i);
    throw EMakroException("#091104_1545\r\nFehlende Unit");
}

TUnit* DisplayUnitOfUnit(TUnit unit) {
    for (int i = usNone + 1; i < kNamedUnitSetCount; ++i)
        if (i != usImpSet && kNamedSets[i].members.Contains(unit)) return &DisplayUnits[i];
    throw EMakroException("#110711_0951\r\nFalsche Unit " + UnitText(unit));
}

TUnit* DisplayUnitOfSet(TUnitSetType setType) {
    if (setType == usNone || setType == usImpSet || setType >= kUnitSetTypeCount)
        throw EMakroException("#110711_0953\r\nFalscher UnitSetType");
    return &DisplayUnits[setType];
}

void UnitSetMembers(TUnitSetType setType, TUnitSet& set) { set = UnitSetMembers(setType); }

TUnitSet UnitSetMembers(TUnitSetType setType) {
    if (setType < kNamedUnitSetCount) return kNamedSets[setType].members;
    if (setType < kUnitSetTypeCount) return TUnitSet{static_cast<TUnit>(setType - usOne_None)};
    return {};
}

TUnitSetType UnitSetOhneDigit(TUnitSetType setType) {
    return IsDigitSet(setType) ? BaseOfDigitSet(setType) : setType;
}

namespace {
// Chains of time derivatives: each entry's derivative is the next one.
constexpr TUnitSetType kDerivatives[][2] = {
    {usWaySet, usSpeedSet},         {usSpeedSet, usBeschSet},
    {usPhiSet, usOmegaSet},         {usOmegaSet, usOmegaPktSet},
    {usVolumeSet, usFlowSet},       {usFlowSet, usFlowPktSet},
    {usWayDigitSet, usSpeedDigitSet}, {usSpeedDigitSet, usBeschDigitSet},
    {usPhiDigitSet, usOmegaDigitSet}, {usOmegaDigitSet, usOmegaPktDigitSet},
};
}  // namespace

TUnitSetType DerivedUnitSet(TUnitSetType setType) {
    for (const auto& d : kDerivatives)
        if (d[0] == setType) return d[1];
    return usNone;
}

TUnitSetType StammUnitSet(TUnitSetType setType) {
    for (const auto& d : kDerivatives)
        if (d[1] == setType) return d[0];
    return usNone;
}

void SelectUnitOfSet(TUnit& unit, const TUnitSet& allowed) {
    if (allowed.Empty()) return;
    int u = unit < kUnitCount ? unit : u_zahl_digit;
    // At most one full round: a non-empty set always holds one of the 114 units.
    for (int step = 0; step < kUnitCount; ++step) {
        u = (u + 1) % kUnitCount;
        if (allowed.Contains(static_cast<TUnit>(u))) break;
    }
    unit = static_cast<TUnit>(u);
}

bool korvex::UnitHasSiConversion(TUnit unit) noexcept { return ConversionOf(unit).kind != ConvKind::None; }

double korvex::SiToUnitValue(TUnit unit, double si) {
    const Conversion c = ConversionOf(unit);
    switch (c.kind) {
        case ConvKind::None: break;
        case ConvKind::Steps: return Apply(c.toShown, si);
        case ConvKind::Reciprocal: return c.toShown[0].v / si;
    }
    FailNoConversion(unit);
}

double korvex::UnitValueToSi(TUnit unit, double value) {
    const Conversion c = ConversionOf(unit);
    switch (c.kind) {
        case ConvKind::None: break;
        case ConvKind::Steps: return Apply(c.toSi, value);
        case ConvKind::Reciprocal: return 1 / (value * c.toSi[0].v);
    }
    FailNoConversion(unit);
}
