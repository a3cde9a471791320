/*
 * Carries products through a tunnel as a queue that keeps its spacing. A product passes from the
 * entrance slot DynIn into GenDynList, whose index 0 is nearest the exit, and from there into the
 * exit slot DynOut; Tic5b makes these changes, also for products moving backwards. Tic4bTunnel
 * pushes followers back behind their leaders, and Tic3 stops the product in the exit slot while
 * the exit is blocked. Slots and queue hold plain pointers, which RemoveAusLokalenListen clears
 * for removed products.
 */
#include "elements/material/ElStauTunnel.h"

#include <cmath>
#include <cstdlib>

#include "core/Units.h"
#include "core/ZStream.h"
#include "elements/material/ElKontDyn.h"
#include "plant/PlantLists.h"
#include "plant/SimGlobals.h"
#include "plant/UnDoEdit.h"
#include "signals/IntfInfo.h"
#include "signals/IntfInfoList.h"

namespace {

// Both ranges include their ends, so ranges that merely touch meet: 0 to 10 and 10 to 20 do.
bool Meets(int32_t aMin, int32_t aMax, int32_t bMin, int32_t bMax) { return aMin <= bMax && bMin <= aMax; }

}  // namespace

TElStauTunnel::TElStauTunnel() {
    Tics.Include(Tn3);
    Tics.Include(Tn5b);
}

TElStauTunnel::~TElStauTunnel() = default;

void TElStauTunnel::IntfInfoNames(TIntfInfoPhase phase) {
    TElAmorphAdr::IntfInfoNames(phase);
    auto laenge = korvex::Caption4("Dyn - Länge", "Dyn length", "Dyn length", "Dyn length");
    auto exit = korvex::Caption4("Exit blocked", "Exit blocked", "Exit blocked", "Exit blocked");
    auto reserve = korvex::Caption4("Reserve", "Reserve", "Reserve", "Reserve");
    if (phase == iiCreate) {
        IntfDynLaenge = static_cast<TIntfInfo*>(NewIntfInfo(laenge));
        IntfExitBlocked = static_cast<TIntfInfo*>(NewIntfInfo(exit));
        IntfRes2 = static_cast<TIntfInfo*>(NewIntfInfo(reserve));
        IntfRes3 = static_cast<TIntfInfo*>(NewIntfInfo(reserve));
        IntfDynLaenge->InitBlind(laenge, atSWord, mbAusg);
        IntfExitBlocked->InitUsed(exit, atBit, mbAusg);
        IntfRes2->InitBlind(reserve, atBit, mbEing);
        IntfRes3->InitBlind(reserve, atBit, mbEing);
    } else if (phase == iiInit) {
        IntfDynLaenge->SetIntfName(laenge);
        IntfExitBlocked->SetIntfName(exit);
        IntfRes2->SetIntfName(reserve);
        IntfRes3->SetIntfName(reserve);
    }
}

void TElStauTunnel::JoinGlobalLists() {
    TElAmorphAdr::JoinGlobalLists();
    // A group dummy joins neither list.
    if (GroupDummy) return;
    AddToList(SimGlobals().TunnelListe);
    // Deleted products are forgotten here (the queue and the two slots).
    AddToList(SimGlobals().DynAbmeldeListe);
}

const korvex::TFieldList<TElStauTunnel>& TElStauTunnel::Fields() {
    using F = korvex::TFieldList<TElStauTunnel>;
    static const F list{
        F::Enum(&TElStauTunnel::FRichtung, ZMinus, "Richtung").Default(XPlus),
        F::AfterLoad([](TElStauTunnel& t) {
            // The face and spacing calculations take axis and sign from the direction, so an
            // unusable stored value is replaced before they see it.
            if (!korvex::KontRichtungOk(t.FRichtung)) t.FRichtung = XPlus;
        }),
        F::Step([](TElStauTunnel& t, TZStream& s) { s.PutList(t.FTreiberListIn); },
                [](TElStauTunnel& t, TZStream& s) { s.GetList(t.FTreiberListIn); }),
        F::Step([](TElStauTunnel& t, TZStream& s) { s.PutList(t.FTreiberListOut); },
                [](TElStauTunnel& t, TZStream& s) { s.GetList(t.FTreiberListOut); }),
        F::Step([](TElStauTunnel& t, TZStream& s) { t.FJamBaseData.Store(s); },
                [](TElStauTunnel& t, TZStream& s) {
                    t.FJamBaseData.Load(s);
                    // The owner is a pointer into this run and has to be set again after the data
                    // is loaded.
                    t.FJamBaseData.OwnerGenOdDyn = &t;
                }),
        F::Flags<uint16_t>(),
        F::Bit(0, &TElStauTunnel::FUseDynLaengePanel, "UseDynLaengePanel").Caption("Dyn - Länge als Abstand").Default(false),
        F::Reserve(&TElStauTunnel::StauTunnelResW00),
        F::Reserve(&TElStauTunnel::StauTunnelResD),
        F::AfterDefaults([](TElStauTunnel& t) { t.FJamBaseData.Init(&t, 0); }),
    };
    return list;
}

void TElStauTunnel::EdiDoAfterLoad() {
    TElAmorphAdr::EdiDoAfterLoad();
    IntfInfosDoAfterLoad(FIntfInfos);
}

void TElStauTunnel::RemoveAusLokalenListen(TModul* removed) {
    TElAmorphAdr::RemoveAusLokalenListen(removed);
    // A removed product can sit in the queue or in a slot, and the scan methods follow all of
    // these pointers without a further check.
    if (auto* el = korvex::ElOf(removed)) GenDynList.Remove(el);
    if (removed == DynIn) DynIn = nullptr;
    if (removed == DynOut) DynOut = nullptr;
}

void TElStauTunnel::EdiFlip(const TMatrixx& flip) {
    TElAmorphAdr::EdiFlip(flip);
    FRichtung = korvex::FlipKontRichtung(FRichtung, flip);
}

void TElStauTunnel::SetRichtung(TKontRichtung v) {
    if (!korvex::KontRichtungOk(v)) return;
    SetWithUnDo(*this, FRichtung, v, KORVEX_UNDO_SETTER(TElStauTunnel, SetRichtung));
}

// ---- faces and queue -----------------------------------------------------------------------------

bool TElStauTunnel::CrossesFace(const TEl& dyn, bool exit) const {
    const TKoord a = korvex::KontAxis(FRichtung);
    const bool plus = korvex::KontPlus(FRichtung);
    // The entrance lies against the transport direction, the exit at its end.
    const bool high = exit == plus;
    // For a tunnel from 0 to 1000 along the axis, a plus direction has its entrance at 0 and its
    // exit at 1000; a minus direction swaps them.
    const int32_t face = high ? DiaEckeFunc()[a] : FAbsPos[a];
    const TVect dia = dyn.DiaEckeFunc(), own = DiaEckeFunc();
    // The ends count, so a product from 900 to 1000 already crosses a face at 1000. The other two
    // axes must then meet the tunnel's cross-section.
    if (!(dyn.FAbsPos[a] <= face && face <= dia[a])) return false;
    for (TKoord o : {TKoord::kx, TKoord::ky, TKoord::kz})
        if (o != a && !Meets(dyn.FAbsPos[o], dia[o], FAbsPos[o], own[o])) return false;
    return true;
}

void TElStauTunnel::Enqueue(TElDyn& dyn, bool atFront) {
    // A product already queued keeps its place, even when the front is asked for.
    if (GenDynList.Contains(&dyn)) return;
    if (atFront) {
        // The front is reached by emptying the list and adding everything again behind the new
        // product, which keeps the order of the rest.
        std::vector<TEl*> rest(GenDynList.begin(), GenDynList.end());
        GenDynList.Clear();
        GenDynList.Add(&dyn);
        for (TEl* e : rest) GenDynList.Add(e);
    } else {
        GenDynList.Add(&dyn);
    }
    // List entry, DynGenRec and DynInTunnel belong together: they are set here and undone together
    // in Release. Changing the list alone would leave the product with a wrong record.
    dyn.DynBaseData.DynGenRec.Put(true, &GenDynList);
    dyn.DynInTunnel = true;
}

void TElStauTunnel::Release(TElDyn& dyn) {
    GenDynList.Remove(&dyn);
    dyn.DynBaseData.DynGenRec.Put(false, nullptr);
    dyn.DynInTunnel = false;
}

TElDyn* TElStauTunnel::FirstCrossing(bool exit, bool inQueue) const {
    // Without inQueue the plant's whole product list is searched, and that can return a product
    // already queued; Tic5b checks for this.
    const TElemList& list = inQueue ? GenDynList : PlantLists().NormDynListe;
    for (TEl* e : list) {
        auto* d = korvex::DynOf(e);
        if (d && !d->FModulIsUnTot && CrossesFace(*d, exit)) return d;
    }
    return nullptr;
}

int32_t TElStauTunnel::SpacingLength_my() const {
    // 0 tells PushBehind to space by the products' own sizes. The sign of the signal's value is
    // ignored.
    if (!FUseDynLaengePanel || !IntfDynLaenge || !IntfDynLaenge->Used()) return 0;
    return std::abs(IntfDynLaenge->GetScaledValue_my());
}

// Moves the follower back against the transport direction when it is too close to its leader; it
// never pulls one forward. With a length the centres are kept that far apart, without one the
// products may just touch.
void TElStauTunnel::PushBehind(TElDyn& follower, const TElDyn& leader, int32_t length, bool& changed) const {
    const TKoord a = korvex::KontAxis(FRichtung);
    const int64_t sign = korvex::KontPlus(FRichtung) ? 1 : -1;
    // Doubling the centres avoids halves. In a plus direction, a leader at 1000 and a follower at
    // 700, both 400 long, give 2400 and 1800: 600 of the needed 800, so the follower goes back by
    // 100 to 600 and ends where the leader starts.
    const int64_t cl = int64_t{leader.FAbsPos[a]} * 2 + leader.FSize[a];
    const int64_t cf = int64_t{follower.FAbsPos[a]} * 2 + follower.FSize[a];
    // In doubled micrometres: the centres' distance along the direction and what it must be.
    const int64_t need = length > 0 ? int64_t{length} * 2 : int64_t{leader.FSize[a]} + follower.FSize[a];
    const int64_t have = sign * (cl - cf);
    if (have >= need) return;
    // Rounded up, so an odd shortfall still ends with enough distance.
    const int64_t back = (need - have + 1) / 2;
    TVect v{};
    v[a] = korvex::ClampToInt32(-sign * back);
    follower.RunMoveRelativOhneBrueder(v);
    // The product search has to learn of the new place, as the product was moved directly.
    korvex::ProductSearch().Moved(&follower);
    changed = true;
}

// ---- the scan -----------------------------------------------------------------------------------

void TElStauTunnel::Tic3() {
    RunScript();
    // Written in every scan, so the product runs again as soon as the signal goes off or is no
    // longer used.
    if (auto* d = korvex::DynamikOf(DynOut))
        d->SetMoverStopped(IntfExitBlocked && IntfExitBlocked->Used() && IntfExitBlocked->GX());
}

void TElStauTunnel::Tic4bTunnel(bool& changed) {
    const int32_t length = SpacingLength_my();
    if (DynOut && GenDynList.Count() > 0) {
        // The exit product moves first, so the queue is measured against its new place.
        DynOut->Tic4b(changed);
        if (auto* first = korvex::DynOf(GenDynList.Get(0))) PushBehind(*first, *DynOut, length, changed);
    }
    // Works from the exit towards the entrance: a product pushed back is the leader of the next
    // step, so one pass carries a jam through the whole queue.
    for (int32_t i = 0; i + 1 < GenDynList.Count(); ++i) {
        auto* lead = korvex::DynOf(GenDynList.Get(i));
        auto* next = korvex::DynOf(GenDynList.Get(i + 1));
        if (lead && next) PushBehind(*next, *lead, length, changed);
    }
    if (DynIn && GenDynList.Count() > 0)
        if (auto* last = korvex::DynOf(GenDynList.Get(GenDynList.Count() - 1)); last && last != DynIn)
            PushBehind(*DynIn, *last, length, changed);
}

void TElStauTunnel::Tic5b() {
    // The entrance.
    if (DynIn && !CrossesEntrance(*DynIn)) {
        // Past the entrance face but still in the tunnel means it has gone in and joins the end of
        // the queue. Otherwise it has backed out, and only the slot is freed.
        if (Overlapp(*DynIn) && !GenDynList.Contains(DynIn)) Enqueue(*DynIn, false);
        DynIn = nullptr;
    }
    if (!DynIn) {
        DynIn = FirstCrossing(false, false);
        // The last of the queue backing out leaves it.
        if (DynIn && GenDynList.Count() > 0 && GenDynList.Get(GenDynList.Count() - 1) == DynIn) Release(*DynIn);
        // A product further up the queue stays there; it must not be in the queue and the slot at
        // once.
        if (DynIn && GenDynList.Contains(DynIn)) DynIn = nullptr;
    }
    // The exit.
    if (DynOut && !CrossesExit(*DynOut)) {
        // The stop is lifted before the slot lets go of the product, since Tic3 reaches only the
        // one in DynOut.
        if (auto* d = korvex::DynamikOf(DynOut)) d->SetMoverStopped(false);
        if (Overlapp(*DynOut)) {
            // Still inside means it moved back from the exit, so it returns to the front, ahead of
            // those that were behind it.
            Enqueue(*DynOut, true);
            DynOut = FirstCrossing(true, false);
            if (DynOut && GenDynList.Contains(DynOut)) Release(*DynOut);
        } else {
            DynOut = nullptr;
        }
    }
    if (!DynOut) {
        DynOut = FirstCrossing(true, true);
        // Leaving the queue, the product is no longer pushed by the spacing and becomes the leader
        // for the new first one.
        if (DynOut) Release(*DynOut);
    }
}
