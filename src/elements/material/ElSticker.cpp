/*
 * Lets a sticker hold on to an element and travel with it, and lets a latch spread one bit over
 * its neighbours. Tic6 drives the sticker: while Sticked is null and the signal is active it looks
 * for something to hold, afterwards it follows the held element until the signal drops. A product
 * is followed by position difference, a fixed element by becoming its son, so letting go must also
 * restore the father. Sticked, StickPos and LastDynPos are shared between Tic6 and the callbacks
 * for removed or replaced elements. The latch keeps no such state and writes its targets anew in
 * each Tic1.
 */
#include "elements/material/ElSticker.h"

#include "core/Location.h"
#include "core/MakroException.h"
#include "core/ZStream.h"
#include "elements/signal/SensorLists.h"
#include "plant/ElDyn.h"
#include "plant/ElUrsprung.h"
#include "plant/PlantLists.h"
#include "plant/SimGlobals.h"
#include "plant/UnDoEdit.h"
#include "signals/IntfInfo.h"

namespace {
// For each axis the ranges meet (touching counts).
bool Touches(const TEl& a, const TEl& b) { return a.Overlapp(b); }
}  // namespace

// ---- sticker -----------------------------------------------------------------------------------

void TElSticker::IntfInfoNames(TIntfInfoPhase phase) {
    TElBitBase::IntfInfoNames(phase);
    auto name = korvex::Caption4("Kleben", "Stick", "Adhérer", "Pegado");
    if (phase == iiCreate) IntfBit()->InitUsed(name, atBit, mbAusg);
    if (phase == iiInit) IntfBit()->InitBlind(name, atBit, mbAusg);
}

void TElSticker::JoinGlobalLists() {
    TElBitBase::JoinGlobalLists();
    if (!GroupDummy) AddToList(SimGlobals().StickerListe);
}

const korvex::TFieldList<TElSticker>& TElSticker::Fields() {
    using F = korvex::TFieldList<TElSticker>;
    static const F list{
        // Files before '=' held the bit's signal in its old form here.
        F::Older('=', [](TElSticker& k, TZStream& s) { korvex::ReadIntfInfoOld(s, k.IntfBit()); }),
        // The three sides that stick; other bits of the byte are dropped.
        F::Step([](TElSticker& k, TZStream& s) { s.WriteByte(k.StickSet.Bits); },
                [](TElSticker& k, TZStream& s) { k.StickSet.Bits = static_cast<uint8_t>(s.ReadByte() & 0x07); }),
        F::Of(&TElSticker::FJumpBack, "JumpBack").Caption("Beim Ausschalten zurückspringen"),
        F::Reserve(&TElSticker::ElStickerReserve1).Since('E'),
        F::Reserve(&TElSticker::ElStickerReserve2).Since('E'),
        F::Of(&TElSticker::StickPos).Since('I'),
        F::Reserve(&TElSticker::ElStickerReserve3).Since('I'),
        F::Reserve(&TElSticker::ElStickerReserve4).Since('I'),
        F::Reserve(&TElSticker::ElStickerReserve5).Since('I'),
        F::AfterDefaults([](TElSticker& k) {
            // A new sticker also gets the default TStickSet, Bits = 1 << 0 = 1: it takes
            // stDynamiks and neither of the other two kinds.
            k.SetVisColorRun(0x008080);
            k.FVisColor = 0x008080;
            k.StickSet = TStickSet{};
        }),
    };
    return list;
}

// Without a signal, or with one that is not used, the sticker counts as active, so it grabs
// without any PLC bit and Tic6 does not let go by itself.
bool TElSticker::Active() const {
    const TIntfInfo* b = IntfBit();
    return !b || !b->Used() || b->GX();
}

// Moves by the difference to the place of the grab: with StickPos.x = 1000 and FAbsPos.x = 1800
// the step is -800.
void TElSticker::JumpBack() {
    TVect d = StickPos;
    VectAdd(d, VectNeg(FAbsPos));
    RunMoveRelativOhneBrueder(d);
}

// Does nothing when there is no origin or the origin is already the father, so it may also be
// called after holding a product, which never changed the father.
void TElSticker::ToOrigin() {
    if (TElStatik* o = Ursprung(); o && FVater != o) RunChangeVater(o);
}

// One call either looks after the held element or searches, never both: after letting go it
// returns, so the next grab comes in a later call at the earliest.
void TElSticker::Tic6() {
    const bool active = Active();
    if (Sticked) {
        if (!active) {
            // Must come before Sticked is cleared, because the kind of the held element decides
            // whether the father has to be restored.
            if (Sticked->IsStatik()) ToOrigin();
            Sticked = nullptr;
            if (FJumpBack) JumpBack();
            return;
        }
        // Only a product is followed here; a fixed element carries the sticker through the father
        // relation made at the grab.
        if (korvex::DynamikOf(Sticked)) {
            // Adds up movement since the last call: a product that went from x = 500 to 512 moves
            // the sticker by 12, and LastDynPos becomes 512 so that the step is not applied twice.
            TVect d = Sticked->FAbsPos;
            VectAdd(d, VectNeg(LastDynPos));
            if (!(d == korvex::NullVect)) RunMoveRelativOhneBrueder(d);
            LastDynPos = Sticked->FAbsPos;
        }
        return;
    }
    if (!active) return;
    // Both positions are taken at the moment of the grab: StickPos is the target of a later
    // JumpBack, and LastDynPos makes the first step count only what the product moves from now on.
    auto grab = [this](TEl* el) {
        Sticked = el;
        StickPos = FAbsPos;
        LastDynPos = el->FAbsPos;
    };
    // Products are tried before fixed elements, so with both under the sticker the product wins.
    if (StickSet.Has(stDynamiks) || StickSet.Has(stSemiDynamiks)) {
        auto fits = [this](const TEl& el) {
            return el.IsSemiDynamik() ? StickSet.Has(stSemiDynamiks) : StickSet.Has(stDynamiks);
        };
        // The first match in list order is taken, not the nearest one.
        for (TEl* el : PlantLists().NormDynListe)
            if (!el->FModulIsUnTot && fits(*el) && Touches(*this, *el)) {
                grab(el);
                return;
            }
        // Turned products come from an index of their own. They are tested with the sticker's
        // position as a single point, not with its box as above.
        std::vector<TEl*> dreh;
        korvex::DrehDynIndex().Candidates(korvex::FloorBoxOf(FAbsPos, FAbsPos), Tn6, dreh);
        for (TEl* el : dreh)
            if (!el->FModulIsUnTot && fits(*el) && el->InsideTurned(FAbsPos)) {
                grab(el);
                return;
            }
    }
    if (!StickSet.Has(stStatiks)) return;
    // Sons of the sticker are left out, since making one of them its father would close a circle
    // in the father relation.
    for (TEl* el : PlantLists().AlleElemente) {
        // The plant's root is no element to stick to.
        if (el == this || el == Ursprung() || el->FModulIsUnTot || !el->IsStatik() || el->IsSohnVon(this) ||
            !Touches(*this, *el))
            continue;
        // Comes before the change of father, so that StickPos records the place as it was before
        // the sticker was attached.
        grab(el);
        RunChangeVater(static_cast<TElStatik*>(el));
        return;
    }
}

// Jumps back whatever FJumpBack says, unlike the normal release in Tic6. Calls about an element
// that is not held are ignored.
void TElSticker::Abmelden(TEl* removed) {
    if (removed != Sticked) return;
    ToOrigin();
    Sticked = nullptr;
    JumpBack();
}

// Shifts LastDynPos by the offset between the two elements, so that a step not yet followed is
// neither lost nor doubled. With LastDynPos 100, the old product at 110 and the new one at 140 it
// becomes 130, and the next step is still 10. A null replacement just lets go.
void TElSticker::ChangeSticked(TEl* replacement) {
    if (Sticked && replacement) {
        VectAdd(LastDynPos, replacement->FAbsPos);
        VectAdd(LastDynPos, VectNeg(Sticked->FAbsPos));
    }
    Sticked = replacement;
}

// Only drops the pointer, so that it does not dangle; the sticker is neither moved nor given
// another father here.
void TElSticker::RemoveAusLokalenListen(TModul* removed) {
    if (Sticked == removed) Sticked = nullptr;
    TElBitBase::RemoveAusLokalenListen(removed);
}

void TElSticker::SetStickSet(const TStickSet& v) {
    SetWithUnDo(*this, StickSet, v, KORVEX_UNDO_SETTER(TElSticker, SetStickSet));
}

// Lets go without a jump, and changes the father through the Edi call instead of the Run call that
// Tic6 uses.
void TElSticker::EdiFrei() {
    Sticked = nullptr;
    if (TElStatik* o = Ursprung(); o && FVater != o) EdiChangeVater(o);
}

// ---- latch -------------------------------------------------------------------------------------

void TElKlinke::IntfInfoNames(TIntfInfoPhase phase) {
    TElBitBase::IntfInfoNames(phase);
    auto name = korvex::Caption4("Wert zum Übertragen", "Value to transfer", "Valeur à transférer", "Valor a transferir");
    if (phase == iiCreate) IntfBit()->InitUsed(name, atBit, mbAusg);
    if (phase == iiInit) IntfBit()->InitBlind(name, atBit, mbAusg);
}

const korvex::TFieldList<TElKlinke>& TElKlinke::Fields() {
    using F = korvex::TFieldList<TElKlinke>;
    static const F list{
        F::Flags<uint32_t>().Since('E'),
        F::Bit(0, &TElKlinke::FKlinkeHaken, "KlinkeHaken").Caption("Haken").Default(false),
        F::Bit(1, &TElKlinke::FKlinkeSchieber, "KlinkeSchieber").Caption("Schieber").Default(false),
        F::Bit(2, &TElKlinke::FKlinkeKeile, "KlinkeKeile").Caption("Keile").Default(false),
        F::Bit(3, &TElKlinke::FKlinkeSticker, "KlinkeSticker").Caption("Sticker").Default(false),
        F::Reserve(&TElKlinke::ElKlinkeReserve2).Since('E'),
        // Latches of the first element version acted on every kind.
        F::AfterLoad([](TElKlinke& k) {
            if (k.FLoadedElemVer == 0) k.FKlinkeHaken = k.FKlinkeSchieber = k.FKlinkeKeile = k.FKlinkeSticker = true;
        }),
        F::AfterDefaults([](TElKlinke& k) {
            k.SetVisColorRun(0x008080);
            k.FVisColor = 0x008080;
        }),
    };
    return list;
}

// A false bit is copied just like a true one, so an overlapped bit follows the latch in both
// directions. Without a signal of its own the latch transfers false.
void TElKlinke::Tic1() {
    TElBitBase::Tic1();
    const TIntfInfo* own = IntfBit();
    const bool value = own && own->GX();
    TSimGlobals& sg = SimGlobals();
    // The automatic hooks are skipped only where skipAuto is set, which is the case for the hook
    // list alone.
    auto transfer = [&](const TElemList& list, bool skipAuto) {
        for (TEl* e : list) {
            if (e->FModulIsUnTot || (skipAuto && e->IsAutoHaken()) || !e->OverlappTurned(*this)) continue;
            // An overlapped target without a valid bit ends the whole transfer by exception;
            // targets already passed keep the new value, later ones are not reached.
            TIntfInfo* bit = korvex::SignalAt(*e, 0);
            if (!bit || !bit->G_IstGueltig())
                throw ELocationError("Ziel Bit ist deaktiviert", e->MyLocation());
            bit->SX(value);
        }
    };
    if (FKlinkeHaken) transfer(sg.HakenListe, true);
    if (FKlinkeSchieber) transfer(sg.SchieberListe, false);
    if (FKlinkeKeile) transfer(sg.KeilListe, false);
    if (FKlinkeSticker) transfer(sg.StickerListe, false);
}
