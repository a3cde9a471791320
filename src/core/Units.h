#pragma once
// Physical units of values shown and typed in property forms, their groups of
// convertible units (unit sets) and the display unit chosen for each group.
//
// The order of TUnit is fixed here once and for all: the unit button steps through a set
// in this order (and from u_zahl_digit back to u_None), so it decides what the user sees
// after each click. The rules of the order:
//   - u_None, u_empty, u_bool first;
//   - then the plain units, one group of convertible units after the other, the SI unit
//     of each group first and the smaller units after it (way: m < mm < µm);
//   - then the counts and formats (impulses, hex, colour, packed, number formats);
//   - then the "per digit" variants in the same group order, u_zahl_digit last.
// Do not reorder: stepping and the ordinal values depend on it.

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>

// X(suffix, display text): the unit is u_<suffix>, its single-unit set usOne_<suffix>.
#define KORVEX_UNITS(X)              \
    X(None, "unknown")               \
    X(empty, "")                     \
    X(bool, "bool")                  \
    /* way */                        \
    X(m, "m")                        \
    X(mm, "mm")                      \
    X(my, "\xC2\xB5m")               \
    /* time */                       \
    X(s, "s")                        \
    X(ms, "ms")                      \
    X(min, "min")                    \
    X(hour, "h")                     \
    /* speed */                      \
    X(m_s, "m/s")                    \
    X(mm_s, "mm/s")                  \
    X(m_min, "m/min")                \
    /* acceleration */               \
    X(m_s_s, "m/s\xC2\xB2")          \
    X(mm_s_s, "mm/s\xC2\xB2")        \
    X(m_min_s, "m/min/s")            \
    /* volume */                     \
    X(m3, "m\xC2\xB3")               \
    X(l, "l")                        \
    X(ml, "ml")                      \
    /* flow */                       \
    X(m3_s, "m\xC2\xB3/s")           \
    X(l_s, "l/s")                    \
    X(ml_s, "ml/s")                  \
    X(l_min, "l/min")                \
    X(ml_min, "ml/min")              \
    X(m3_min, "m\xC2\xB3/min")       \
    X(m3_s_s, "m\xC2\xB3/s\xC2\xB2") \
    /* pressure */                   \
    X(pa, "Pa")                      \
    X(mbar, "mbar")                  \
    X(bar, "bar")                    \
    /* flow resistance */            \
    X(pa_m3_s, "Pa/(m\xC2\xB3/s)")   \
    X(bar_l_s, "bar/(l/s)")          \
    X(bar_l_min, "bar/(l/min)")      \
    /* viscosity */                  \
    X(Pa_x_s, "Pa\xC2\xB7s")         \
    /* temperature */                \
    X(K, "K")                        \
    X(C, "\xC2\xB0" "C")             \
    X(F, "\xC2\xB0" "F")             \
    /* density */                    \
    X(kg_m3, "kg/m\xC2\xB3")         \
    X(kg_dm3, "kg/dm\xC2\xB3")       \
    /* angle */                      \
    X(rad, "rad")                    \
    X(U, "U")                        \
    X(grd, "\xC2\xB0")               \
    /* angular speed */              \
    X(rad_s, "rad/s")                \
    X(U_s, "U/s")                    \
    X(U_min, "U/min")                \
    X(grd_s, "\xC2\xB0/s")           \
    /* angular acceleration */       \
    X(rad_s_s, "rad/s\xC2\xB2")      \
    X(U_min_s, "U/min/s")            \
    X(grd_s_s, "\xC2\xB0/s\xC2\xB2") \
    /* power */                      \
    X(w, "W")                        \
    X(kw, "kW")                      \
    /* mass */                       \
    X(kg, "kg")                      \
    X(g, "g")                        \
    X(t, "t")                        \
    /* ratio */                      \
    X(1, "1")                        \
    X(proz, "%")                     \
    /* counts */                     \
    X(zahl, "number")                \
    X(digit, "digits")               \
    /* impulses */                   \
    X(Imp, "Imp")                    \
    X(Imp_m, "Imp/m")                \
    X(Imp_mm, "Imp/mm")              \
    X(mm_Imp, "mm/Imp")              \
    X(my_Imp, "\xC2\xB5m/Imp")       \
    /* formats */                    \
    X(hexZahl, "0x")                 \
    X(RGB, "RGB")                    \
    X(Pack, "Pack")                  \
    X(ZahlDez, "dec")                \
    X(ZahlHex, "hex")                \
    X(ZahlBin, "bin")                \
    /* per digit */                  \
    X(m_digit, "m/digit")            \
    X(mm_digit, "mm/digit")          \
    X(my_digit, "\xC2\xB5m/digit")   \
    X(s_digit, "s/digit")            \
    X(ms_digit, "ms/digit")          \
    X(m_s_digit, "m/s/digit")        \
    X(mm_s_digit, "mm/s/digit")      \
    X(m_min_digit, "m/min/digit")    \
    X(m_s_s_digit, "m/s\xC2\xB2/digit")   \
    X(mm_s_s_digit, "mm/s\xC2\xB2/digit") \
    X(m_min_s_digit, "m/min/s/digit")     \
    X(m3_digit, "m\xC2\xB3/digit")        \
    X(l_digit, "l/digit")                 \
    X(ml_digit, "ml/digit")               \
    X(m3_s_digit, "m\xC2\xB3/s/digit")    \
    X(l_s_digit, "l/s/digit")             \
    X(ml_s_digit, "ml/s/digit")           \
    X(l_min_digit, "l/min/digit")         \
    X(ml_min_digit, "ml/min/digit")       \
    X(m3_min_digit, "m\xC2\xB3/min/digit") \
    X(pa_digit, "Pa/digit")               \
    X(mbar_digit, "mbar/digit")           \
    X(bar_digit, "bar/digit")             \
    X(Pa_x_s_digit, "Pa\xC2\xB7s/digit")  \
    X(K_digit, "K/digit")                 \
    X(C_digit, "\xC2\xB0" "C/digit")      \
    X(F_digit, "\xC2\xB0" "F/digit")      \
    X(kg_m3_digit, "kg/m\xC2\xB3/digit")  \
    X(kg_dm3_digit, "kg/dm\xC2\xB3/digit") \
    X(rad_digit, "rad/digit")             \
    X(U_digit, "U/digit")                 \
    X(grd_digit, "\xC2\xB0/digit")        \
    X(rad_s_digit, "rad/s/digit")         \
    X(U_s_digit, "U/s/digit")             \
    X(U_min_digit, "U/min/digit")         \
    X(grd_s_digit, "\xC2\xB0/s/digit")    \
    X(rad_s_s_digit, "rad/s\xC2\xB2/digit") \
    X(grd_s_s_digit, "\xC2\xB0/s\xC2\xB2/digit") \
    X(W_digit, "W/digit")                 \
    X(kW_digit, "kW/digit")               \
    X(kg_digit, "kg/digit")               \
    X(g_digit, "g/digit")                 \
    X(t_digit, "t/digit")                 \
    X(1_digit, "1/digit")                 \
    X(proz_digit, "%/digit")              \
    X(zahl_digit, "number/digit")

enum TUnit : uint8_t {
#define KORVEX_UNIT_ENUM(suffix, text) u_##suffix,
    KORVEX_UNITS(KORVEX_UNIT_ENUM)
#undef KORVEX_UNIT_ENUM
};

namespace korvex {
inline constexpr int kUnitCount = u_zahl_digit + 1;
}  // namespace korvex

static_assert(korvex::kUnitCount == 114, "the unit enumeration has 114 values");
static_assert(u_None == 0 && u_m == 3 && u_m < u_mm && u_mm < u_my, "way units from large to small");

// The named sets come first (digit sets last of them, usZahlDigitSet closing), then one
// single-unit set per unit in TUnit order.
enum TUnitSetType : uint8_t {
    usNone,
    usWaySet,
    usTimeSet,
    usHourSet,
    usSpeedSet,
    usBeschSet,
    usVolumeSet,
    usFlowSet,
    usFlowPktSet,
    usDruckSet,
    usDruckFlowSet,
    usViskSet,
    usTetaSet,
    usCelvinSet,
    usImpWaySet,
    usImpSet,
    usDichtSet,
    usPhiSet,
    usOmegaSet,
    usOmegaPktSet,
    usPowerSet,
    usMasseSet,
    usProzSet,
    usZahlSet,
    usZahlFmtSet,
    usZahlDezHexSet,
    usDigitSet,
    usWayDigitSet,
    usTimeDigitSet,
    usSpeedDigitSet,
    usBeschDigitSet,
    usVolumeDigitSet,
    usFlowDigitSet,
    usDruckDigitSet,
    usViskDigitSet,
    usTetaDigitSet,
    usDichtDigitSet,
    usPhiDigitSet,
    usOmegaDigitSet,
    usOmegaPktDigitSet,
    usPowerDigitSet,
    usMasseDigitSet,
    usProzDigitSet,
    usZahlDigitSet,
#define KORVEX_UNIT_ONE_SET(suffix, text) usOne_##suffix,
    KORVEX_UNITS(KORVEX_UNIT_ONE_SET)
#undef KORVEX_UNIT_ONE_SET
};

namespace korvex {

inline constexpr int kNamedUnitSetCount = usZahlDigitSet + 1;
inline constexpr int kUnitSetTypeCount = usOne_zahl_digit + 1;
static_assert(kNamedUnitSetCount == 44, "44 named unit sets");
static_assert(kUnitSetTypeCount == kNamedUnitSetCount + kUnitCount, "one single-unit set per unit");

constexpr TUnitSetType SingleUnitSetType(TUnit unit) noexcept {
    return static_cast<TUnitSetType>(int{usOne_None} + int{unit});
}
static_assert(SingleUnitSetType(u_m) == usOne_m && SingleUnitSetType(u_zahl_digit) == usOne_zahl_digit);

}  // namespace korvex

// A set of units (Delphi "set of TUnit").
class TUnitSet {
public:
    constexpr TUnitSet() noexcept = default;
    constexpr TUnitSet(std::initializer_list<TUnit> units) noexcept {
        for (TUnit u : units) Include(u);
    }

    constexpr bool Contains(TUnit u) const noexcept {
        return u < korvex::kUnitCount && ((FBits[u / 64] >> (u % 64)) & 1u) != 0;
    }
    constexpr void Include(TUnit u) noexcept {
        if (u < korvex::kUnitCount) FBits[u / 64] |= uint64_t{1} << (u % 64);
    }
    constexpr void Exclude(TUnit u) noexcept {
        if (u < korvex::kUnitCount) FBits[u / 64] &= ~(uint64_t{1} << (u % 64));
    }
    constexpr bool Empty() const noexcept { return FBits[0] == 0 && FBits[1] == 0; }
    constexpr bool Intersects(const TUnitSet& o) const noexcept {
        return (FBits[0] & o.FBits[0]) != 0 || (FBits[1] & o.FBits[1]) != 0;
    }
    constexpr TUnitSet operator|(const TUnitSet& o) const noexcept {
        TUnitSet r;
        r.FBits[0] = FBits[0] | o.FBits[0];
        r.FBits[1] = FBits[1] | o.FBits[1];
        return r;
    }
    constexpr TUnitSet operator&(const TUnitSet& o) const noexcept {
        TUnitSet r;
        r.FBits[0] = FBits[0] & o.FBits[0];
        r.FBits[1] = FBits[1] & o.FBits[1];
        return r;
    }
    constexpr bool operator==(const TUnitSet&) const noexcept = default;

private:
    uint64_t FBits[2] = {0, 0};
};

// The display unit of every unit set type (and single-unit set type): one variable each,
// alive for the whole run and shared by all value panels that are not bound to a form's
// unit control. Main thread only (forms read and step them).
extern std::array<TUnit, korvex::kUnitSetTypeCount> DisplayUnits;

namespace korvex {
// Puts every display unit back to its start value (start-up, tests).
void ResetDisplayUnits() noexcept;
}  // namespace korvex

// The display text of a unit ("unknown" for u_None; "?" for a value outside the enumeration).
std::string UnitText(TUnit unit);

// The variable of the group of convertible units the unit belongs to; raises
// "#110711_0951\r\nFalsche Unit <text>" for a unit without one (u_None, u_empty, u_bool ...).
TUnit* DisplayUnitOfUnit(TUnit unit);

// The variable of the unit set type; raises "#110711_0953\r\nFalscher UnitSetType" for
// usNone and usImpSet, which have none.
TUnit* DisplayUnitOfSet(TUnitSetType setType);

// The named unit set type that contains the unit; raises "#091104_1545\r\nFehlende Unit".
TUnitSetType UnitSetOfUnit(TUnit unit);

// The units of a unit set type.
void UnitSetMembers(TUnitSetType setType, TUnitSet& set);
TUnitSet UnitSetMembers(TUnitSetType setType);

// The set type without its raw digit variant: usWayDigitSet gives usWaySet and so on;
// every other type is returned unchanged.
TUnitSetType UnitSetOhneDigit(TUnitSetType setType);

// The set of the time derivative of a set (way -> speed -> acceleration, the same for
// angles and volumes) and the reverse; usNone where there is none.
TUnitSetType DerivedUnitSet(TUnitSetType setType);
TUnitSetType StammUnitSet(TUnitSetType setType);

// Steps the unit to the next one in TUnit order (after u_zahl_digit back to u_None) until
// it lies in the allowed set; an empty set leaves the unit unchanged.
void SelectUnitOfSet(TUnit& unit, const TUnitSet& allowed);

namespace korvex {

// True for units whose values convert to and from SI by the two functions below.
bool UnitHasSiConversion(TUnit unit) noexcept;

// The SI value shown in the unit (1.5 m in u_mm is 1500); raises EMakroException for
// units without a numeric conversion (u_None, u_bool, the number formats ...).
double SiToUnitValue(TUnit unit, double si);
// A number typed in the unit back to SI (1500 in u_mm is 1.5 m); the same failures.
double UnitValueToSi(TUnit unit, double value);

}  // namespace korvex
