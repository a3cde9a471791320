/*
 * Puts marks on products and keeps mark and carrier linked in both directions. TElMarker watches
 * its trigger in Tic3b, picks one overlapped product on a rising edge and lets PlaceMark create,
 * position and colour a TMarker for it. The mark points to its carrier through FMarkedDyn, while
 * the carrier lists the mark in FMarkerList; code that changes one side has to keep the other in
 * step. The transfer methods carry a mark's box and colour relative to its carrier.
 */
#include "elements/material/ElMarker.h"

#include "core/XStream.h"
#include "core/ZStream.h"
#include "elements/material/ElGenerator.h"
#include "elements/material/ElKontDyn.h"
#include "elements/signal/SensorLists.h"
#include "plant/ElDyn.h"
#include "plant/PlantLists.h"
#include "plant/SimGlobals.h"
#include "plant/UnDoEdit.h"
#include "signals/IntfInfo.h"

// ---- the mark ----------------------------------------------------------------------------------

void TMarker::JoinGlobalLists() {
    TElVis::JoinGlobalLists();
    if (!GroupDummy) AddToList(korvex::SensorLists().MarkListe);
}

void TMarker::ModulWerdeUnTot() {
    // The mark leaves the carrier's list before the base class retires it, so the carrier is not
    // left with a pointer to a dead mark.
    if (auto* carrier = korvex::DynOf(FMarkedDyn)) carrier->FMarkerList.RemoveOneMarker(this);
    TElVis::ModulWerdeUnTot();
}

// Sets only the mark's own pointer to the carrier; the entry in the carrier's FMarkerList is left
// to the caller, as PlaceMark does it. Without a creator, size and position stay at their
// defaults.
TMarker* TMarker::Create(TEl* creator, TEl* carrier) {
    std::unique_ptr<TMarker> el = korvex::NewQuark<TMarker>();
    TMarker* m = el.get();
    korvex::AdoptElement(std::move(el));
    m->FErzeugerElMarker = creator;
    m->FMarkedDyn = carrier;
    if (creator) {
        m->FSize = creator->WirklicheSize();
        m->PlaceAtCenter(creator->GetCenter());
        m->LastMove = {};
    }
    m->FRunTurnable = carrier && carrier->FRunTurnable;
    return m;
}

void TMarker::PlaceAtCenter(const TVect& c) {
    // The move is the wanted corner minus the present one: centre 50000, size 10000 and corner
    // 30000 give 15000, so the corner ends at 45000. FCenter then takes c itself, so halving an
    // odd size does not shift the stored centre.
    TVect d{c.kx - FSize.kx / 2 - FAbsPos.kx, c.ky - FSize.ky / 2 - FAbsPos.ky, c.kz - FSize.kz / 2 - FAbsPos.kz};
    RunMoveRelativOhneBrueder(d);
    FCenter = c;
}

void TMarker::ChangeMarkedDyn(TEl* newDyn) {
    // The pointer is set even for null or a target that is no TElDyn; only a real one gets the
    // mark into its list, with MarkerAddErlaubt raised just for that call.
    FMarkedDyn = newDyn;
    auto* dyn = korvex::DynOf(newDyn);
    if (!dyn) return;
    korvex::MarkerAddErlaubt = true;
    dyn->FMarkerList.AddMarker_I(dyn, this);
    korvex::MarkerAddErlaubt = false;
}

void TMarker::AdaptToNormDyn(const TMatrixx& m) {
    TMatrixx r = m;
    r.RoundToMinus9();
    // The size is turned before the matrix is reset. A quarter turn about Z makes {10, 20, 30}
    // into {20, 10, 30} once the signs are dropped; a negative extent would be no valid box. The
    // centre is saved first and restored, so the mark resizes around it.
    const TVect t = r.Mul(WirklicheSize());
    const TVect centre = FCenter;
    Matrix.SetIdentity();
    FRunTurnable = false;
    SetSize({std::abs(t.kx), std::abs(t.ky), std::abs(t.kz)});
    AbsPosAusCenter(centre);
    FCenter = centre;
    SetVisChanged3D(true);
}

void TMarker::SendMarkerData(TXStream& s, const TVect& carrierPos) const {
    s.WriteVect(FSize);
    // A corner at 120 on a carrier at 100 is sent as 20; a receiver whose carrier stands at 500
    // puts it at 520. ReceMarkerData must read in this same order.
    s.WriteVect(VectMinus(FAbsPos, carrierPos));
    s.WriteColor(static_cast<int32_t>(FVisColor));
}

void TMarker::ReceMarkerData(TXStream& s, const TVect& carrierPos) {
    s.ReadVect(FSize);
    TVect rel{};
    s.ReadVect(rel);
    SetAbsPosOhneLastMove(VectPlus(carrierPos, rel));
    FCenter = Mitte();
    SetVisColorRun(static_cast<uint32_t>(s.ReadColor()));
}

// ---- the marking element -----------------------------------------------------------------------

void TElMarker::IntfInfoNames(TIntfInfoPhase phase) {
    TElAmorphAdr::IntfInfoNames(phase);
    auto aktiv = korvex::Caption4("Aktiv", "Active", "Actif", "Activo");
    auto distanz = korvex::Caption4("Distanz", "Distance", "Distance", "Distance");
    auto shift = korvex::Caption4("Verschiebung", "Shift X", "Shift X", "Shift X");
    // iiCreate makes the three signals and must come first, because iiInit only renames the
    // existing objects.
    if (phase == iiCreate) {
        IntfAktiv = static_cast<TIntfInfo*>(NewIntfInfo(aktiv));
        IntfDistance = static_cast<TIntfInfo*>(NewIntfInfo(distanz));
        IntfShift = static_cast<TIntfInfo*>(NewIntfInfo(shift));
        IntfAktiv->InitUsed(aktiv, atBit, mbAusg);
        IntfDistance->InitBlind(distanz, atSWord, mbAusg);
        IntfShift->InitBlind(shift, atSingle, mbAusg);
    } else if (phase == iiInit) {
        IntfAktiv->SetIntfName(aktiv);
        IntfDistance->SetIntfName(distanz);
        IntfShift->SetIntfName(shift);
    }
}

void TElMarker::JoinGlobalLists() {
    TElAmorphAdr::JoinGlobalLists();
    if (!GroupDummy) AddToList(SimGlobals().DynAbmeldeListe);
}

const korvex::TFieldList<TElMarker>& TElMarker::Fields() {
    using F = korvex::TFieldList<TElMarker>;
    static const F list{
        F::Flags<uint16_t>(),
        F::Bit(0, &TElMarker::FCorrDistance, "CorrDistance").Caption("Correct Distance").Default(false),
        F::Bit(1, &TElMarker::FGenVaterStartet, "GenVaterStartet")
            .Caption("Erzeuge Markierung, wenn der Vater ein Dyn erzeugt.  Vater muss dann ein Generator sein. ")
            .Default(false),
        F::Enum(&TElMarker::FMarkerShiftDir, msdZ, "MarkerShiftDir").Default(msdNone),
        F::Reserve(&TElMarker::ElMarkerReserve),
        F::Reserve(&TElMarker::ElMarkerReserve2),
        // Files before version 'S' hold no meaning in these slots.
        F::AfterLoad([](TElMarker& m) {
            if (StreamFileVersion < 'S') {
                m.FCorrDistance = false;
                m.FGenVaterStartet = false;
                m.FMarkerShiftDir = msdNone;
            }
        }),
        F::AfterDefaults([](TElMarker& m) {
            // One digit of the distance signal stands for 0.001 m, so a value of 250 means 250 mm.
            if (m.IntfDistance) m.IntfDistance->SetScale_SI_digit(0.001);
        }),
    };
    return list;
}

void TElMarker::RemoveAusLokalenListen(TModul* removed) {
    // These pointers remember the last targets found, so a removed product must be dropped here or
    // they would dangle.
    if (FKontDyn == removed) FKontDyn = nullptr;
    if (FNormDyn == removed) FNormDyn = nullptr;
    if (FDrehDyn == removed) FDrehDyn = nullptr;
    TElAmorphAdr::RemoveAusLokalenListen(removed);
}

bool TElMarker::Trigger() const {
    // In generator mode the Aktiv signal is ignored, and a father that is no generator never
    // triggers.
    if (FGenVaterStartet) {
        const auto* gen = korvex::OfFamily<TElGenerator>(FVater);
        return gen && gen->FGenerateDyn;
    }
    return IntfAktiv && IntfAktiv->GX();
}

void TElMarker::Tic3b() {
    RunScript();
    const bool trigger = Trigger();
    // The edge is stored whatever happens while the mark is placed.
    struct Store {
        bool& last;
        bool value;
        ~Store() { last = value; }
    } store{FLastAktiv, trigger};
    // FLastAktiv still holds the previous scan's value here, since Store writes only when the
    // method is left, by return or exception. Trigger values 0, 1, 1, 0, 1 therefore start a
    // search in the second and fifth scan. A rise that finds no product is used up too.
    if (!trigger || FLastAktiv) return;
    InitQuickOverlapp();
    auto overlaps = [this](const TEl* o) { return o && !o->FModulIsUnTot && Overlapp(*o); };
    // Strands are searched before unturned products and turned ones come last; the first hit ends
    // the search, so one edge yields at most one mark.
    FKontDyn = nullptr;
    for (TEl* k : korvex::SensorLists().KontDynListe)
        if (overlaps(k)) {
            FKontDyn = k;
            PlaceMark(k);
            return;
        }
    FNormDyn = nullptr;
    for (TEl* d : PlantLists().NormDynListe)
        if (overlaps(d)) {
            FNormDyn = d;
            PlaceMark(d);
            return;
        }
    FDrehDyn = nullptr;
    std::vector<TEl*> dreh;
    // The index only narrows the choice by floor box; OverlappTurned makes the actual decision.
    korvex::DrehDynIndex().Candidates(korvex::FloorBoxOf(*this), Tn3b, dreh);
    for (TEl* d : dreh)
        if (d && !d->FModulIsUnTot && d->OverlappTurned(*this)) {
            FDrehDyn = d;
            PlaceMark(d);
            return;
        }
}

void TElMarker::PlaceMark(TEl* target) {
    TMarker* m = TMarker::Create(this, target);
    TVect c = GetCenter();
    // Marks on a strand keep the set distance from the previous one of this element,
    // whatever the strand's speed.
    if (auto* k = korvex::KontDynOf(target); k && FCorrDistance && IntfDistance) {
        const TKontRichtung r = k->KontRichtung();
        if (const TMarker* prev = korvex::KontRichtungOk(r) ? k->NearestMark(*this) : nullptr) {
            const TKoord a = korvex::KontAxis(r);
            const int32_t dist = IntfDistance->GetScaledValue_my();
            // Only the coordinate along the strand is replaced. With the previous mark at 900000,
            // a distance of 200000 and the plus direction, the new one lands at 700000, behind it.
            // Without a previous mark or a valid direction the element's own centre stays.
            c[a] = korvex::KontPlus(r) ? prev->GetCenter()[a] - dist : prev->GetCenter()[a] + dist;
        }
    }
    if (FMarkerShiftDir != msdNone && IntfShift) {
        // The shift is added after the distance correction, so on the same axis it comes on top of
        // the corrected value.
        const int32_t shift = IntfShift->GetScaledValue_my();
        (FMarkerShiftDir == msdX ? c.kx : FMarkerShiftDir == msdY ? c.ky : c.kz) += shift;
    }
    m->PlaceAtCenter(c);
    m->LastMove = {};
    m->SetVisColorRun(FVisColor);
    m->FVisColor = FVisColor;
    m->SetVisGrafFilterRun(FVisFilter);
    m->FVisDirects = FVisDirects;
    m->FVisImageRec = FVisImageRec;
    if (auto* dyn = korvex::DynOf(target)) {
        korvex::MarkerAddErlaubt = true;
        dyn->FMarkerList.AddMarker_I(dyn, m);
        korvex::MarkerAddErlaubt = false;
    }
}
