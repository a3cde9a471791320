/*
 * Links the whole-number positions of a track bar to a PLC signal in one of several number
 * formats. NormaliseStep derives FRealFaktor (positions per unit) and FRealDivisor (units per
 * position for wide ranges); PlcValToPosition, TrackMin, TrackMax and Tic6 all calculate with
 * them, so it has to run after a change of range or step. ReglerChange leaves a moved position in
 * two atomics, and Tic6 takes it from there into the signal. TElRegler reads the older slider and
 * hands its data to CreateAusRegler1.
 */
#include "elements/signal/ElRegler2.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/MessageBoxes.h"
#include "core/NumText.h"
#include "core/ZStream.h"
#include "elements/signal/OperatorSupport.h"
#include "elements/signal/SensorLists.h"
#include "plant/AltZuNeu.h"
#include "plant/ElUrsprung.h"
#include "plant/ModulFactory.h"
#include "plant/UnDoEdit.h"
#include "signals/IntfInfo.h"

namespace {

// The place in this array is the item number for both functions below, so a new order changes the
// meaning of the numbers.
constexpr TAmorphType ItemTypes[] = {atUByte, atSByte,  atCByte,  atUWord,  atSWord, atCWord,
                                     atUDWord, atSDWord, atCDWord, atSingle, atReal,  atOkto};

// A float that stands for a whole number of track-bar positions; NaN and values beyond
// what 64 bits hold give the nearer bound (0 for NaN) instead of an undefined conversion.
int64_t RoundToInt64(double v) {
    // NaN fails both comparisons below and would reach the cast, so it is sorted out first.
    if (std::isnan(v)) return 0;
    // The limit lies just below 2 to the power of 63 (about 9.223e18), so the casts stay within 64
    // bits.
    constexpr double lim = 9.2e18;
    if (v >= lim) return static_cast<int64_t>(lim);
    if (v <= -lim) return -static_cast<int64_t>(lim);
    return static_cast<int64_t>(std::nearbyint(v));
}

// The allowed limits for a slider's minimum (MinLo to MinHi) and for its maximum (MaxLo to MaxHi).
struct TRange {
    double MinLo, MinHi, MaxLo, MaxHi;
};

// The minimum has to stay one below the type's greatest value and the maximum one above its
// smallest: for an unsigned byte 0 to 254 and 1 to 255. This does not order the two against each
// other; TrackMax deals with a reversed range. Formats without a row, such as the floats, give
// false and leave r unset.
bool RangeOf(TAmorphType t, TRange& r) {
    switch (t) {
        case atBit: r = {0, 0, 1, 1}; return true;
        case atUByte: r = {0, 254, 1, 255}; return true;
        case atSByte: r = {-128, 126, -127, 127}; return true;
        case atCByte: r = {0, 98, 1, 99}; return true;
        case atUWord: r = {0, 65534, 1, 65535}; return true;
        case atSWord: r = {-32768, 32766, -32767, 32767}; return true;
        case atCWord: r = {-999, 998, -998, 999}; return true;
        case atUDWord: r = {0, 4294967294.0, 1, 4294967295.0}; return true;
        case atSDWord: r = {-2147483648.0, 2147483646.0, -2147483647.0, 2147483647.0}; return true;
        case atCDWord: r = {-9999999, 9999998, -9999998, 9999999}; return true;
        default: return false;
    }
}

}  // namespace

TAmorphType Regler2TypeOfItem(int32_t item) noexcept {
    // Items outside the array, such as -1 or 12, give a signed word.
    return item >= 0 && item < 12 ? ItemTypes[item] : atSWord;
}

int32_t Regler2ItemOfType(TAmorphType t) noexcept {
    for (int32_t i = 0; i < 11; ++i)
        if (ItemTypes[i] == t) return i;
    // Index 4 is atSWord, the same fallback as in Regler2TypeOfItem.
    return 4;
}

// ---- slider ----------------------------------------------------------------------------------

TElRegler2::TElRegler2() { Tics.Include(Tn6); }

TIntfInfo* TElRegler2::IntfRegler() const { return korvex::SignalAt(*this, 0); }

// FRealFaktor and FRealDivisor are not in the list, so NormaliseStep works them out again after
// loading and after the defaults.
const korvex::TFieldList<TElRegler2>& TElRegler2::Fields() {
    using F = korvex::TFieldList<TElRegler2>;
    // A new bound or step: the range is fitted to the data type and the step normalised.
    const auto fit = [](TElRegler2& r) {
        // The order matters, since the divisor comes from the fitted range. For an unsigned byte a
        // maximum of 100000 is first cut to 255 and the divisor is then 1; the other way round it
        // would be 100.
        r.FitRangeToType();
        r.NormaliseStep();
    };
    static const F list{
        F::Enum(&TElRegler2::FOrientation, trVertical),
        F::Of(&TElRegler2::FReglerMin, "ReglerMin").Caption("Min").Changed(fit),
        F::Of(&TElRegler2::FReglerMax, "ReglerMax").Caption("Max").Changed(fit),
        F::Of(&TElRegler2::FStep, "Step").Caption("Schrittweite").Changed(fit),
        F::Flags<uint8_t>().Since(69),
        F::Bit(0, &TElRegler2::FNurAnzeige, "NurAnzeige").Caption("Nur Anzeige, keine Steuerung"),
        F::Reserve(&TElRegler2::ElRegler2ReserveB1).Since(69),
        F::Reserve(&TElRegler2::ElRegler2ReserveW1).Since(69),
        F::Reserve(&TElRegler2::ElRegler2Reserve2).Since(69),
        F::AfterLoad(&TElRegler2::NormaliseStep),
        F::AfterDefaults([](TElRegler2& r) {
            r.SetVisColorRun(0xFF000005);  // the system's window colour
            r.SetVisShow3dRun(false);
            r.NormaliseStep();
        }),
    };
    return list;
}

void TElRegler2::IntfInfoNames(TIntfInfoPhase phase) {
    TElAmorphAdr::IntfInfoNames(phase);
    if (phase != iiCreate) return;
    NewIntfInfoDefault();
    if (TIntfInfo* s = IntfRegler())
        s->InitUsed(korvex::Caption4("Einstell-Wert", "Adjustment value", "Valeur de consigne", "Valor ajustado"),
                    atSWord, mbEing);
}

void TElRegler2::EdiDoAfterLoad() {
    TElAmorphAdr::EdiDoAfterLoad();
    korvex::ActivateLoadedSignals(*this);
}

void TElRegler2::EdiProcessCreateOpts(const TElCreateOpts& opts) {
    TElAmorphAdr::EdiProcessCreateOpts(opts);
    korvex::ApplyIntfCreateOpts(*this, IntfRegler(), opts);
}

void TElRegler2::NormaliseStep() {
    // A NaN step (an empty field) counts as the finest one.
    if (!(FStep >= 0.0001)) FStep = 0.0001;
    // Together with the lower bound this keeps FRealFaktor between 1 and 10000, so it can serve as
    // a divisor.
    if (FStep > 1) FStep = 1;
    // The step becomes the reciprocal of a whole number: 0.3 gives 3.33, rounded to 3, and a step
    // of 0.3333.
    FRealFaktor = static_cast<int32_t>(std::nearbyint(1.0 / FStep));
    FStep = 1.0 / FRealFaktor;
    const double range = FReglerMax - FReglerMin;
    // The divisor keeps the track short: 0 to 65535 gives 65 and, with step 1, a track from 0 to
    // 1008. Ranges above 10000 give at least 10, so it cannot become 0. A NaN or reversed range
    // fails the test and gets 1.
    if (range > 10000) {
        // Beyond 32 bits of positions no track bar can follow: the divisor stays in range.
        const int64_t d = RoundToInt64(range) / 1000;
        FRealDivisor = static_cast<int32_t>(std::min<int64_t>(d, std::numeric_limits<int32_t>::max()));
    } else {
        FRealDivisor = 1;
    }
}

void TElRegler2::FitRangeToType() {
    const TIntfInfo* s = IntfRegler();
    TRange r;
    // Without a signal, or with a format that has no row in RangeOf, the bounds stay as entered.
    if (!s || !RangeOf(s->AmorphType(), r)) return;
    const double oldMin = FReglerMin, oldMax = FReglerMax;
    // For an unsigned byte, bounds of -10 and 300 become 0 and 255. A NaN passes through clamp
    // unchanged, which is why it is tested separately below.
    FReglerMin = std::clamp(FReglerMin, r.MinLo, r.MinHi);
    FReglerMax = std::clamp(FReglerMax, r.MaxLo, r.MaxHi);
    // NaN compares unequal: a NaN bound is replaced too.
    if (std::isnan(FReglerMin)) FReglerMin = r.MinLo;
    if (std::isnan(FReglerMax)) FReglerMax = r.MaxHi;
    // One message covers both bounds, and none appears when the entries already fit.
    if (FReglerMin != oldMin || FReglerMax != oldMax)
        WarningBox("#110714_1610\r\nSchieberegler : Der Min- oder Maxwert ist an den Datentyp angepaßt worden");
}

// The size follows the orientation only in a 2D window, which the views turn.
namespace {

// The orientation alone: undo and redo restore the size through its own step.
void SetOrientationField(TElRegler2& r, TTrackBarOrientation o) {
    // Undo comes back through this same function with the earlier value, so it touches the
    // orientation and not the size.
    SetWithUnDo(r, r.FOrientation, o, TUnDoSetter<TTrackBarOrientation>{[](TModul& m, const TTrackBarOrientation& x) {
                                                                          if (auto* rr = dynamic_cast<TElRegler2*>(&m))
                                                                              SetOrientationField(*rr, x);
                                                                      },
                                                                      "SetOrientation"});
}

}  // namespace

void TElRegler2::SetOrientation(TTrackBarOrientation o) {
    if (o == FOrientation) return;
    SetOrientationField(*this, o);
    // Without a view to ask, the orientation has changed already and the size stays.
    if (GroupDummy || !FirstViewDirection) return;
    const std::optional<TBlickRichtung> r = FirstViewDirection();
    if (!r) return;
    // The two axes of the window's plane change places.
    TKoord a = TKoord::kx, b = TKoord::ky;
    // The XY plane needs no change of a and b. In YZ the swap is between z and y, in XZ between x
    // and z; other directions leave the size alone. In XY, 130 : 30 : 30 becomes 30 : 130 : 30.
    if (*r == brYZ) a = TKoord::kz;
    else if (*r == brXZ) b = TKoord::kz;
    else if (*r != brXY) return;
    TVect size = GetSize();
    std::swap(size[a], size[b]);
    EdiResizeAbsolute(size);
}

void TElRegler2::EdiDoAfterFirstDrop(TBlickRichtung richtung) {
    TElAmorphAdr::EdiDoAfterFirstDrop(richtung);
    // The size at creation is long along x and short along y and z (130 : 30 : 30).
    const int32_t l = FSize.kx, s = FSize.kz;
    const bool vertical = FOrientation == trVertical;
    TVect size;
    // The long side goes along the axis that is upright in the window when the slider is vertical:
    // y in XY, z in YZ and XZ. A vertical slider dropped into XZ gets 30 : 30 : 130.
    switch (richtung) {
        case brXY: size = vertical ? TVect{s, l, s} : TVect{l, s, s}; break;
        case brYZ: size = vertical ? TVect{s, s, l} : TVect{s, l, s}; break;
        case brXZ: size = vertical ? TVect{s, s, l} : TVect{l, s, s}; break;
        default: return;
    }
    SetSize(size);
}

int64_t TElRegler2::PlcValToPosition() const {
    const TIntfInfo* s = IntfRegler();
    if (!s) return 0;
    const int64_t d = FRealDivisor;
    // Signed formats are cast to their own width before widening, so the byte 255 counts as -1 for
    // atSByte. Integer division drops the rest: with divisor 65 a value of 129 is position 1.
    // Floats are scaled by the factor first, so 2.5 with step 0.1 and divisor 1 is position 25.
    switch (s->AmorphType()) {
        case atUByte: return int64_t{s->GB()} / d;
        case atSByte: return int64_t{static_cast<int8_t>(s->GB())} / d;
        case atUWord: return int64_t{s->GW()} / d;
        case atSWord: return int64_t{static_cast<int16_t>(s->GW())} / d;
        case atUDWord: return int64_t{s->GD()} / d;
        case atSDWord: return int64_t{static_cast<int32_t>(s->GD())} / d;
        case atCByte: return int64_t{BcdToInt(s->GB())} / d;
        case atCWord: return int64_t{BcdWordToInt(s->GW())} / d;
        case atCDWord: return int64_t{BcdDWordToInt(s->GD())} / d;
        case atSingle: return RoundToInt64(double(s->GS()) * FRealFaktor / d);
        case atReal: return RoundToInt64(s->GR() * FRealFaktor / d);
        case atOkto: return static_cast<int64_t>(s->GO() / static_cast<uint64_t>(d));
        default: return 0;
    }
}

// Scaled like the float positions, so both ends of the track use the same unit: factor first, then
// divisor.
int64_t TElRegler2::TrackMin() const { return RoundToInt64(FRealFaktor * FReglerMin) / FRealDivisor; }

// A range upside down gets one position above its minimum.
int64_t TElRegler2::TrackMax() const {
    // A minimum of 10 with a maximum of 5 counts as 10 to 11. Equal bounds are not reversed and
    // give a track of one position.
    const double mx = FReglerMin > FReglerMax ? std::nearbyint(FReglerMin) + 1 : FReglerMax;
    return RoundToInt64(FRealFaktor * mx) / FRealDivisor;
}

void TElRegler2::ReglerChange(int64_t trackPosition) {
    // A vertical track counts from the other end, so the position is mirrored: on a track from 0
    // to 100, 30 becomes 70.
    const int64_t p = FOrientation == trVertical ? TrackMax() + TrackMin() - trackPosition : trackPosition;
    // The position is stored before the flag, so a Tic6 that takes the flag finds this position or
    // a newer one. The clamp is needed because the atomic holds 32 bits.
    FPosition_von_Image.store(static_cast<int32_t>(std::clamp<int64_t>(p, INT32_MIN, INT32_MAX)));
    FChanged_von_Image.store(true);
}

void TElRegler2::Tic6() {
    // The flag is cleared before the position is read: a move that arrives in between is written
    // again in the next tick and not lost. For a display-only slider the flag is not touched.
    if (FNurAnzeige || !FChanged_von_Image.exchange(false)) return;
    TIntfInfo* s = IntfRegler();
    if (!s) return;
    // The reverse of the division in PlcValToPosition: with divisor 65, position 100 writes 6500,
    // so the slider sets multiples of 65 only. The product is formed in 64 bits, as two 32-bit
    // numbers could overflow.
    const int64_t p = int64_t{FPosition_von_Image.load()} * FRealDivisor;
    switch (s->AmorphType()) {
        // The cast keeps the low bits, so one case serves both signs: -1 is written as 255.
        case atUByte: case atSByte: s->SB(static_cast<uint8_t>(p)); break;
        case atCByte: s->SB(ByteToBcd(static_cast<uint8_t>(p))); break;
        case atUWord: case atSWord: s->SW(static_cast<uint16_t>(p)); break;
        case atCWord: s->SW(IntToBcdWord(static_cast<int32_t>(p))); break;
        case atUDWord: case atSDWord: s->SD(static_cast<uint32_t>(p)); break;
        case atCDWord: s->SD(IntToBcdDWord(static_cast<int32_t>(p))); break;
        // Floats also undo the factor: position 25 with step 0.1 and divisor 1 writes 2.5.
        case atSingle: s->SS(static_cast<float>(double(p) / FRealFaktor)); break;
        case atReal: s->SR(double(p) / FRealFaktor); break;
        case atOkto: s->SO(static_cast<uint64_t>(p)); break;
        default: break;
    }
}

void TElRegler2::EdiOnStart() {
    TElAmorphAdr::EdiOnStart();
    // A display-only slider must not write to the signal, not even to bring it into range.
    if (FNurAnzeige) return;
    TIntfInfo* s = IntfRegler();
    if (!s) return;
    const double v = s->ValueAsREAL();
    // The negated comparison also catches NaN, which then becomes the minimum. With a range of 10
    // to 50, a start value of 0 becomes 10 and 80 becomes 50.
    if (!(v >= FReglerMin))
        s->SetValueAsReal(FReglerMin);
    else if (v > FReglerMax)
        s->SetValueAsReal(FReglerMax);
}

TElRegler2* TElRegler2::CreateAusRegler1(TElStatik& old, bool isInteger, double max, double min,
                                         TTrackBarOrientation orientation, const TAdrs& oldAdr) {
    auto* r = korvex::CreateElement<TElRegler2>();
    r->EdiTauscheDiesesElementGegenMich(old);
    // Name, position and size are read from the old element after the exchange, so it must still
    // exist then.
    r->SetElName(old.GetElName());
    r->FAbsPos = old.FAbsPos;
    r->FSize = old.FSize;
    // The old integer flag chooses the format: a signed word if set, otherwise an unsigned one.
    if (TIntfInfo* s = r->IntfRegler()) korvex::GiveOldAddress(*s, oldAdr, atSWord, isInteger ? atSWord : atUWord);
    r->FOrientation = orientation;
    r->FReglerMin = min;
    r->FReglerMax = max;
    // The fields are set directly, which bypasses the change handler in Fields, so the factor and
    // divisor have to be worked out here. The range is not fitted to the type, and no warning
    // appears.
    r->NormaliseStep();
    return r;
}

// ---- old slider ------------------------------------------------------------------------------

void TElRegler::IntfInfoNames(TIntfInfoPhase phase) {
    TElAmorphAdr::IntfInfoNames(phase);
    if (phase != iiCreate) return;
    NewIntfInfoDefault();
    if (auto* s = korvex::SignalAt(*this, 0))
        s->InitUsed(korvex::Caption4("Einstell-Wert", "Adjustment value", "Valeur de consigne", "Valor ajustado"),
                    atSWord, mbEing);
}

void TElRegler::Load(TZStream& s) {
    // Before version 82 the signal follows the static element's data as a record of its own; later
    // it is part of the TElAmorphAdr data.
    if (StreamFileVersion >= 82) {
        TElAmorphAdr::Load(s);
    } else {
        TElStatik::Load(s);
        korvex::ReadIntfInfoOld(s, korvex::SignalAt(*this, 0));
    }
    Orientation = s.ReadOrdinalAs(trVertical);
    FMin = s.ReadInteger();
    FMax = s.ReadInteger();
    IsInteger = s.ReadBoolean();
    // Puts the element up for DoAltZuNeu, which needs all the values read above.
    korvex::AddToAltZuNeuListe(this);
}

// Only the current layout (such an element exists between reading and its replacement).
void TElRegler::Store(TZStream& s) {
    // The order must match the version 82 branch of Load and the four reads after it.
    TElAmorphAdr::Store(s);
    s.WriteOrdinalOf(Orientation);
    s.WriteInteger(FMin);
    s.WriteInteger(FMax);
    s.WriteBoolean(IsInteger);
}

void TElRegler::EdiDoAfterLoad() {
    TElAmorphAdr::EdiDoAfterLoad();
    korvex::ActivateLoadedSignals(*this);
}

void TElRegler::DoAltZuNeu() {
    const TIntfInfo* s = korvex::SignalAt(*this, 0);
    // The maximum goes before the minimum, as CreateAusRegler1 expects. The address is passed as a
    // temporary copy that lasts for the whole call, so the exchange of the elements cannot change
    // it.
    TElRegler2::CreateAusRegler1(*this, IsInteger, FMax, FMin, Orientation, s ? s->Adrs() : TAdrs{});
}
