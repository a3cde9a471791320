/*
 * Lets a PLC program read and change products lying in an element's box. Both elements collect the
 * overlapping products through OverlappingDyns into a member list that is filled and emptied
 * within one tick. The peek element then writes a chosen property of them into up to four signals,
 * converted to each signal's format, and runs its script last. The poke element runs its script
 * first, then resizes the products across X and Z from a PLC value and invalidates the shared
 * sensor index. Lengths are held in micrometres inside and leave as millimetres or metres.
 */
#include "elements/signal/ElDynPeek.h"

#include <cmath>

#include "core/SiUnits.h"
#include "core/ZStream.h"
#include "elements/signal/SensorLists.h"
#include "plant/ElUrsprung.h"
#include "plant/UnDoEdit.h"
#include "signals/IntfInfo.h"

// The table follows the order of TDynPeekArt, so a new kind needs its name at the same position
// and the bound moved to the new last kind.
std::string DynPeekArtName(TDynPeekArt a) {
    static const char* const names[] = {"None",  "Size X",   "Size Y",   "Size Z",   "Pos X", "Pos Y",
                                        "Pos Z", "Center X", "Center Y", "Center Z", "Volume"};
    return a <= dpaVolume ? names[a] : "unknown";
}

// The units must match what WriteFrom writes for the same format. Volume in a 16-bit word is in
// dm³ but in a 32-bit word in cm³, while lengths are in mm in both; dpaXSize with atSingle gives
// "Size X [m]". A format without a known unit gives the bare name, dpaNone an empty caption.
std::string DynPeekCaption(TDynPeekArt a, TAmorphType format) {
    if (a == dpaNone) return {};
    const bool ganz = format == atSWord || format == atSDWord;
    const bool real = format == atSingle || format == atReal;
    std::string unit;
    if (a == dpaVolume)
        unit = format == atSWord ? "[dm³]" : format == atSDWord ? "[cm³]" : real ? "[m³]" : "";
    else
        unit = ganz ? "[mm]" : real ? "[m]" : "";
    return unit.empty() ? DynPeekArtName(a) : DynPeekArtName(a) + " " + unit;
}

namespace korvex {

// The index gives only candidates for the floor box, so each one is still tested against the
// element's own box. InitQuickOverlapp prepares that test and has to run before the first
// QuickOverLapp. Earlier contents of out are dropped.
void OverlappingDyns(TEl& el, TTicNum phase, std::vector<TEl*>& out) {
    el.InitQuickOverlapp();
    std::vector<TEl*> cands;
    SensorIndex().Candidates(FloorBoxOf(el), phase, cands);
    out.clear();
    for (TEl* d : cands)
        if (!Removed(d) && el.QuickOverLapp(*d)) out.push_back(d);
}

}  // namespace korvex

// ---- dyn peek ------------------------------------------------------------------------------

TElDynPeek::TElDynPeek() { Tics.Include(Tn6); }

TIntfInfo* TElDynPeek::Intf(int32_t i) const { return korvex::SignalAt(*this, i); }

void TElDynPeek::IntfInfoNames(TIntfInfoPhase phase) {
    TElAmorphAdr::IntfInfoNames(phase);
    if (phase == iiCreate) {
        for (int i = 0; i < 4; ++i) NewIntfInfoDefault();
    } else if (phase == iiInit) {
        for (int32_t i = 0; i < 4; ++i)
            if (TIntfInfo* s = Intf(i)) {
                // The lambda keeps its own copy of the name, because this local ends with the loop
                // pass.
                const std::string name = DynPeekArtName(FDynPeekArt[static_cast<std::size_t>(i)]);
                s->InitBlind([name] { return name; }, i == 0 ? atSingle : atSWord, mbEing);
            }
    }
}

const korvex::TFieldList<TElDynPeek>& TElDynPeek::Fields() {
    using F = korvex::TFieldList<TElDynPeek>;
    static const F list{
        F::Of(&TElDynPeek::FResetWennNixDa),
        F::Step(
            [](TElDynPeek& p, TZStream& s) {
                // Writing and reading must stay mirror images: four ordinals in slot order, with
                // dpaVolume as the highest one when reading.
                for (TDynPeekArt a : p.FDynPeekArt) s.WriteOrdinalOf(a);
            },
            [](TElDynPeek& p, TZStream& s) {
                for (TDynPeekArt& a : p.FDynPeekArt) a = s.ReadOrdinalAs(dpaVolume);
            }),
        F::Of(&TElDynPeek::FDynFaktor),
        F::Of(&TElDynPeek::FDynPeekBoolOpt),
        F::Of(&TElDynPeek::FDynPeekDWordOpt).Since(70),
    };
    return list;
}

void TElDynPeek::SetDynPeekArt(int32_t i, TDynPeekArt a) {
    if (i < 0 || i > 3) return;
    TDynPeekArt& cur = FDynPeekArt[static_cast<std::size_t>(i)];
    if (a == cur) return;
    // An undo step calls a setter that takes the value alone, so each slot has its own wrapper,
    // which leads back here with its index.
    static void (TElDynPeek::*const setters[4])(TDynPeekArt) = {
        &TElDynPeek::SetDynPeekArt0, &TElDynPeek::SetDynPeekArt1, &TElDynPeek::SetDynPeekArt2,
        &TElDynPeek::SetDynPeekArt3};
    static const char* const names[4] = {"SetDynPeekArt0", "SetDynPeekArt1", "SetDynPeekArt2", "SetDynPeekArt3"};
    SetWithUnDo(*this, cur, a, UnDoSetter(setters[i], names[i]));
}

void TElDynPeek::SetIntfAmorphType(int32_t i, TAmorphType t) {
    TIntfInfo* s = Intf(i);
    if (!s || s->AmorphType() == t) return;
    // The slot number is captured in the lambda, so one setter serves all four signals. The edit
    // is recorded before the change, while the signal still holds the old format.
    TUnDoSetter<TAmorphType> setter{
        [i](TModul& m, const TAmorphType& v) { static_cast<TElDynPeek&>(m).SetIntfAmorphType(i, v); },
        "SetIntf" + std::to_string(i) + "_AmorphType"};
    RecordEdit(*this, t, s->AmorphType(), std::move(setter));
    s->SetAmorphType(t);
}

// Writes one property in the format the signal has now; a format outside the four handled leaves
// the signal as it was.
void TElDynPeek::WriteFrom(TIntfInfo& s, TDynPeekArt a, const TEl& dyn) {
    const TAmorphType t = s.AmorphType();
    if (a == dpaVolume) {
        // Each edge is turned into dm or cm before multiplying, in double, as a product of
        // micrometres would soon exceed an integer. 200 x 300 x 100 mm gives 2 * 3 * 1 = 6 dm³ in
        // a word, or 20 * 30 * 10 = 6000 cm³ in a double word. The result is rounded, not cut off.
        const double x = dyn.FSize.kx, y = dyn.FSize.ky, z = dyn.FSize.kz;
        switch (t) {
            case atSWord:
                s.SW(static_cast<uint16_t>(
                    static_cast<int64_t>(std::nearbyint(x / 100000 * (y / 100000) * (z / 100000)))));
                break;
            case atSDWord:
                s.SD(
                    static_cast<uint32_t>(static_cast<int64_t>(std::nearbyint(x / 10000 * (y / 10000) * (z / 10000)))));
                break;
            case atSingle: s.SS(static_cast<float>(korvex::MyToSi(x) * korvex::MyToSi(y) * korvex::MyToSi(z))); break;
            case atReal: s.SR(korvex::MyToSi(x) * korvex::MyToSi(y) * korvex::MyToSi(z)); break;
            default: break;
        }
        return;
    }
    int32_t v;
    const TVect c = dyn.GetCenter();
    switch (a) {
        case dpaXSize: v = dyn.FSize.kx; break;
        case dpaYSize: v = dyn.FSize.ky; break;
        case dpaZSize: v = dyn.FSize.kz; break;
        case dpaXPos: v = dyn.FAbsPos.kx; break;
        case dpaYPos: v = dyn.FAbsPos.ky; break;
        case dpaZPos: v = dyn.FAbsPos.kz; break;
        case dpaXCenter: v = c.kx; break;
        case dpaYCenter: v = c.ky; break;
        case dpaZCenter: v = c.kz; break;
        // dpaNone ends here, so its signal keeps its value.
        default: return;
    }
    switch (t) {
        // Whole millimetres, cut toward zero: 12999 becomes 12. A negative position keeps its
        // two's complement bits, so -5 mm reads as -5 when the PLC takes the word as INT.
        case atSWord: s.SW(static_cast<uint16_t>(v / 1000)); break;
        case atSDWord: s.SD(static_cast<uint32_t>(v / 1000)); break;
        case atSingle: s.SS(static_cast<float>(korvex::MyToSi(v))); break;
        case atReal: s.SR(korvex::MyToSi(v)); break;
        default: break;
    }
}

void TElDynPeek::Tic6() {
    korvex::OverlappingDyns(*this, Tn6, FLappt);
    if (!FLappt.empty()) {
        // With several products in the box each one overwrites the signals, so the last in the
        // list is what the PLC sees.
        for (TEl* dyn : FLappt)
            for (int32_t i = 0; i < 4; ++i)
                if (TIntfInfo* s = Intf(i); s && s->Used())
                    WriteFrom(*s, FDynPeekArt[static_cast<std::size_t>(i)], *dyn);
    } else {
        if (TIntfInfo* s = Intf(0); s && s->Used() && FDynPeekArt[0] == dpaVolume) s->SS(0.0f);
        // Entry 0 is only a filler, since slot 0 is handled above and the loop starts at 1.
        static const TDynPeekArt resetKinds[4] = {dpaNone, dpaXSize, dpaYSize, dpaZSize};
        for (int32_t i = 1; i < 4; ++i)
            if (TIntfInfo* s = Intf(i); s && s->Used() && FDynPeekArt[static_cast<std::size_t>(i)] == resetKinds[i])
                s->SW(0);
    }
    // The pointers are dropped before the script runs, so none of them outlives this tick's
    // search.
    FLappt.clear();
    if (!FScriptLines.empty()) RunScript();
}

// ---- dyn poke ------------------------------------------------------------------------------

TElDynPoke::TElDynPoke() { Tics.Include(Tn3); }

TIntfInfo* TElDynPoke::IntfAktiv() const { return korvex::SignalAt(*this, 0); }
TIntfInfo* TElDynPoke::IntfNeuerWert() const { return korvex::SignalAt(*this, 1); }

void TElDynPoke::IntfInfoNames(TIntfInfoPhase phase) {
    TElAmorphAdr::IntfInfoNames(phase);
    if (phase == iiCreate) {
        // The order of creation fixes the indices: 0 is the enabling bit, 1 the new value.
        NewIntfInfoDefault();
        NewIntfInfoDefault();
    } else if (phase == iiInit) {
        using korvex::Caption4;
        if (TIntfInfo* s = IntfAktiv()) s->InitUsed(Caption4("Aktiv", "Active", "Actif", "Activo"), atBit, mbAusg);
        if (TIntfInfo* s = IntfNeuerWert())
            s->InitUsed(Caption4("Neuer Wert", "New value", "Valeur nouveau", "Nuevo valor"), atSDWord, mbAusg);
    }
}

const korvex::TFieldList<TElDynPoke>& TElDynPoke::Fields() {
    using F = korvex::TFieldList<TElDynPoke>;
    static const F list{
        F::Enum(&TElDynPoke::FDynPokeNum, dpnDiaZ, "DynPokeNum"),
        F::Of(&TElDynPoke::FImmer1, "Immer1"),
        F::Of(&TElDynPoke::FReset, "Reset"),
        F::Reserve(&TElDynPoke::FDynBoolRes),
        F::Of(&TElDynPoke::FResetVal, "ResetVal"),
        F::Of(&TElDynPoke::FFaktor, "Faktor"),
        F::Reserve(&TElDynPoke::DynPokeReserve),
    };
    return list;
}

void TElDynPoke::Tic3() {
    // The script runs before the signals are read, so what it sets takes effect in the same tick.
    if (!FScriptLines.empty()) RunScript();
    TIntfInfo* aktiv = IntfAktiv();
    // With FImmer1 set the enabling bit is not asked at all.
    if (!FImmer1 && !(aktiv && aktiv->GXX())) return;
    TIntfInfo* wert = IntfNeuerWert();
    if (!wert) return;
    korvex::OverlappingDyns(*this, Tn3, FLappt);
    // The double word is read as a signed number of millimetres; 50 with factor 1 gives d = 50000.
    const double plc = static_cast<int32_t>(wert->GD());
    const double d = std::nearbyint(korvex::MmToMy(plc) * FFaktor);
    for (TEl* dyn : FLappt) {
        // Written as a negated comparison so that NaN stops here too, before the cast to an
        // integer. d is the same for all products, hence break and not continue.
        if (!(std::fabs(d) < 2147483647.0)) break;  // a diameter no box can take
        const int64_t diff = static_cast<int64_t>(d) - dyn->FSize.kx;
        if (diff == 0) continue;
        // Moving the corner back by half the growth keeps the centre in place: from 40000 to 50000
        // diff is 10000, and X and Z each move by -5000. Z grows by the same difference as X, so a
        // round product stays round, and Y is untouched.
        const int32_t half = static_cast<int32_t>(diff / 2);
        dyn->SetAbsPos({static_cast<int32_t>(int64_t{dyn->FAbsPos.kx} - half), dyn->FAbsPos.ky,
                        static_cast<int32_t>(int64_t{dyn->FAbsPos.kz} - half)});
        dyn->SetSize(
            {static_cast<int32_t>(dyn->FSize.kx + diff), dyn->FSize.ky, static_cast<int32_t>(dyn->FSize.kz + diff)});
        dyn->SetSimChanged(true);
        dyn->SetVisTurned2D(true);
        dyn->SetVisChanged3D(true);
    }
    FLappt.clear();
    // The boxes changed outside the product phases.
    korvex::SensorIndex().Invalidate();
}
