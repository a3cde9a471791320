/*
 * Passes material through the roll length by length. Tic3 picks a strand or block on the in side,
 * cuts off what has passed the middle (InWeg_my) and lengthens the outgoing strand DynOut by the
 * same amount, after MakeDynOut has created it if needed. Tic5b then carries marks beyond the
 * middle over to DynOut, relying on the lengths Tic3 has left. When the incoming material ends,
 * what DynOut holds becomes an ordinary product. Pulls on DynOut travel the other way, into the
 * strand or, for a block, into ZugWeg_my until the next Tic3.
 */
#include "elements/material/ElUmlenk.h"

#include <algorithm>
#include <numbers>

#include "core/MakroExceptionBase.h"
#include "core/ZStream.h"
#include "elements/material/ElMarker.h"
#include "elements/signal/SensorLists.h"
#include "plant/SimGlobals.h"
#include "plant/UnDoEdit.h"

using korvex::KontAxis;
using korvex::KontPlus;

namespace korvex {
// Finds the turn by trial: both quarter turns about the third axis are applied to a vector along
// the in direction, and the one that ends on the out direction is returned. For XPlus to ZPlus the
// axis is y, and the angle kept is the one that takes (1000, 0, 0) to z = 1000.
TMatrixx UmlenkDrehung(TKontRichtung in, TKontRichtung out) {
    TMatrixx m;
    const TKoord a = KontAxis(in), b = KontAxis(out);
    if (a == b || !KontRichtungOk(in) || !KontRichtungOk(out)) return m;
    // The turn axis is the third one; the sign takes the in direction onto the out one.
    const TKoord t = a != TKoord::kx && b != TKoord::kx ? TKoord::kx : (a != TKoord::ky && b != TKoord::ky ? TKoord::ky : TKoord::kz);
    for (double angle : {std::numbers::pi / 2, -std::numbers::pi / 2}) {
        TMatrixx r;
        if (t == TKoord::kx) r.TurnX(angle);
        else if (t == TKoord::ky) r.TurnY(angle);
        else r.TurnZ(angle);
        TVect unit{};
        unit[a] = KontPlus(in) ? 1000 : -1000;
        const TVect turned = r.Mul(unit);
        if (turned[b] == (KontPlus(out) ? 1000 : -1000)) return r;
    }
    return m;
}
}  // namespace korvex

TElUmlenk::TElUmlenk() {
    Tics.Include(Tn3);
    Tics.Include(Tn5b);
}

void TElUmlenk::JoinGlobalLists() {
    TElStatik::JoinGlobalLists();
    if (GroupDummy) return;
    AddToList(korvex::KontLists().ProzessorListe);
    AddToList(SimGlobals().DynAbmeldeListe);
}

void TElUmlenk::AdjustImageType() {
    const TKoord a = KontAxis(InRichtung), b = KontAxis(OutRichtung);
    if (a == b) return;
    TImageTypeRec r = TImageTypeRec::OfType(itZylinder);
    const bool x = a != TKoord::kx && b != TKoord::kx, y = a != TKoord::ky && b != TKoord::ky;
    r.ISubType1 = x ? st1XAchse : (y ? st1YAchse : st1ZAchse);
    FVisImageRec = r;
}

const korvex::TFieldList<TElUmlenk>& TElUmlenk::Fields() {
    using F = korvex::TFieldList<TElUmlenk>;
    static const F list{
        F::Step(
            [](TElUmlenk& u, TZStream& s) {
                s.WriteOrdinalOf(u.InRichtung);
                s.WriteOrdinalOf(u.OutRichtung);
            },
            [](TElUmlenk& u, TZStream& s) {
                const std::size_t at = s.FilePos();
                u.InRichtung = s.ReadOrdinalAs(ZMinus);
                u.OutRichtung = s.ReadOrdinalAs(ZMinus);
                // Both values are read before the check, and the error gives the position of the
                // first. The directions later select axes, so a bad value must not get past
                // loading.
                if (!korvex::KontRichtungOk(u.InRichtung) || !korvex::KontRichtungOk(u.OutRichtung))
                    s.Corrupt("directions of the diverter roll", at);
            }),
        // The drivers: in files from version 'S' on or of element version 1.
        F::Step([](TElUmlenk& u, TZStream& s) { u.StoreTreiber(s); },
                [](TElUmlenk& u, TZStream& s) {
                    // The writer stores the drivers without condition; only the reader has to tell
                    // older files apart, or it would take the following fields for drivers.
                    if (StreamFileVersion >= 'S' || u.FLoadedElemVer >= 1) u.LoadTreiber(s);
                }),
        F::Reserve(&TElUmlenk::FUmlenkResD).Since('S'),
        F::AfterDefaults([](TElUmlenk& u) {
            u.InRichtung = XPlus;
            u.OutRichtung = ZPlus;
            u.AdjustImageType();
        }),
    };
    return list;
}

void TElUmlenk::EdiDoAfterLoad() {
    TElStatik::EdiDoAfterLoad();
    AfterLoadTreiber();
}

void TElUmlenk::SetInRichtung(TKontRichtung r) {
    if (!korvex::KontRichtungOk(r)) return;
    SetWithUnDo(*this, InRichtung, r, KORVEX_UNDO_SETTER(TElUmlenk, SetInRichtung));
    AdjustImageType();
    VisOrderReRegister();
}

void TElUmlenk::SetOutRichtung(TKontRichtung r) {
    if (!korvex::KontRichtungOk(r)) return;
    SetWithUnDo(*this, OutRichtung, r, KORVEX_UNDO_SETTER(TElUmlenk, SetOutRichtung));
    AdjustImageType();
    VisOrderReRegister();
}

int32_t TElUmlenk::KontProcessOrder() const { return RankAfterDriver(); }

void TElUmlenk::EdiFlip(const TMatrixx& flip) {
    TElStatik::EdiFlip(flip);
    // The strand was built for the old directions, so it goes before they are mirrored; MakeDynOut
    // can create one for the new pair in a later Tic3.
    DeleteOwn(DynOut);
    InRichtung = korvex::FlipKontRichtung(InRichtung, flip);
    OutRichtung = korvex::FlipKontRichtung(OutRichtung, flip);
    AdjustImageType();
}

void TElUmlenk::ModulWerdeUnTot() {
    LeavePlant(*this, &TElDyn::UmlenkIn);
    DeleteOwn(DynOut);
    TElStatik::ModulWerdeUnTot();
}

void TElUmlenk::RemoveAusLokalenListen(TModul* removed) {
    ForgetIn(removed);
    if (DynOut == removed) DynOut = nullptr;
    TElStatik::RemoveAusLokalenListen(removed);
}

void TElUmlenk::KontDynGeht(TElKontDyn& k) {
    if (DynOut == &k) DynOut = nullptr;
}

bool TElUmlenk::OpenEnd() const {
    if (!DynIn) return true;
    if (auto* k = korvex::KontDynOf(DynIn)) return k->OpenEnd();
    auto* d = korvex::DynamikOf(DynIn);
    return !d || !d->NormalHooked;
}

void TElUmlenk::DynOutWirdGezogen(int32_t d, TElKontDyn&) {
    if (auto* k = korvex::KontDynOf(DynIn)) k->WirstGezogen(d);
    else if (DynIn) ZugWeg_my += d;
}

void TElUmlenk::BoxFuer(const TElKontDyn& k, TVect& pos, TVect& size) const {
    const TKoord b = KontAxis(OutRichtung);
    size = DynOutData.DynSize;
    size[b] = k.Laenge_my;
    pos = k.FAbsPos;
    // In a minus direction the strand grows towards smaller coordinates while its start stays at
    // the middle: middle 100000 and length 1200 give 98800.
    if (!KontPlus(OutRichtung)) pos[b] = GetMidPos()[b] - k.Laenge_my;
}

void TElUmlenk::MakeDynOut() {
    if (DynOut || !LastDynInData.SchonBekannt || !DynIn) return;
    if (!korvex::KontRichtungOk(InRichtung)) throw EMakroException("#080816_0609 ElUmlenk.MakeDynOut");
    const TKoord a = KontAxis(InRichtung), b = KontAxis(OutRichtung);
    const TVect mid = GetMidPos();
    DynOutData = LastDynInData;
    // The cross-section turns with the material: the incoming size along the out axis is
    // the outgoing size along the in axis.
    TVect size = LastDynInData.DynSize;
    // Example: in along x, out along z, incoming size 600000 in y and 10000 in z. The outgoing
    // size becomes 10000 in x and 600000 in y, and z is left for the length.
    if (a != b) size[a] = LastDynInData.DynSize[b];
    size[b] = 0;
    DynOutData.DynSize = size;
    TVect pos = LastDynInData.DynAbsPos;
    pos[b] = mid[b];
    // The new strand lies against the face the incoming material runs towards: for XPlus, a box
    // from 0 to 200000 and a thickness of 10000 give x = 190000.
    if (a != b) pos[a] = KontPlus(InRichtung) ? FAbsPos[a] + FSize[a] - size[a] : FAbsPos[a];
    size[b] = 1;
    TElKontDyn* k = TElKontDyn::Create({pos.kx + size.kx / 2, pos.ky + size.ky / 2, pos.kz + size.kz / 2}, size,
                                       DynOutData.DynBaseData);
    k->Quelle = this;
    // Starts at 1, not 0: Tic3 lets go of the incoming material when the outgoing length is 0 or
    // less, so a strand created before anything has passed the middle would lose its supply in the
    // next scan.
    k->Laenge_my = 1;
    if (!KontPlus(OutRichtung)) pos[b] = mid[b] - 1;
    k->SetAbsPosOhneLastMove(pos);
    DynOut = k;
}

void TElUmlenk::Tic3() {
    if (!ScriptIsRun) RunScript();
    auto* outK = korvex::KontDynOf(DynOut);
    // An outgoing strand that is missing or used up releases the incoming material; the search
    // below may take the same strand again within this call.
    if (DynIn && (!DynOut || (outK && outK->Laenge_my <= 0))) {
        if (DynIn->UmlenkIn == this) DynIn->UmlenkIn = nullptr;
        DynIn = nullptr;
    }
    const TKoord a = KontAxis(InRichtung);
    const bool plus = KontPlus(InRichtung);
    const TVect mid = GetMidPos();
    if (!DynIn) {
        // The half of the box on the in side.
        TVect lo = FAbsPos, hi = DiaEckeFunc();
        if (plus) hi[a] = mid[a];
        else lo[a] = mid[a];
        for (TElKontDyn* k : korvex::KontDyns()) {
            // The roll's own strand must be left out, since with equal in and out directions it
            // would match too. The first strand that touches the half box wins.
            if (k == DynOut || k->KontRichtung() != InRichtung) continue;
            const TVect kd = k->DiaEckeFunc();
            bool meets = true;
            for (TKoord c : {TKoord::kx, TKoord::ky, TKoord::kz})
                if (kd[c] < lo[c] || hi[c] < k->FAbsPos[c]) meets = false;
            if (!meets) continue;
            DynIn = k;
            k->UmlenkIn = this;
            CopyDynTransferData(LastDynInData, *k);
            LastDynInData.SchonBekannt = true;
            break;
        }
    }
    InWeg_my = 0;
    if (auto* k = korvex::KontDynOf(DynIn)) {
        // What passed the middle is consumed (nothing before the head reaches it).
        int32_t w = plus ? k->FAbsPos[a] + k->Laenge_my - mid[a] : mid[a] + k->Laenge_my - k->FAbsPos[a] - k->FSize[a];
        // For XPlus, a strand at 40000 with length 60500 has its head at 100500; with the middle
        // at 100000, w is 500 and 60000 remain. Before the head arrives w is negative and becomes
        // 0.
        w = std::clamp(w, 0, std::max(k->Laenge_my, 0));
        InWeg_my = w;
        k->Laenge_my -= w;
        if (!plus) {
            TVect p = k->FAbsPos;
            p[a] += w;
            k->SetAbsPosOhneLastMove(p);
        }
    } else if (auto* d = korvex::DynamikOf(DynIn)) {
        int32_t w = plus ? d->DiaEckeFunc()[a] - mid[a] : mid[a] - d->FAbsPos[a];
        w = std::clamp(w, 0, d->FSize[a]);
        InWeg_my = w;
        bool vanished = w > 0 && d->LaengenAenderung(InRichtung, -w);
        // The pulled length is taken off with the opposite direction and not added to InWeg_my, so
        // the growth of DynOut below leaves it out.
        if (!vanished && ZugWeg_my > 0)
            vanished = d->LaengenAenderung(korvex::KontRichtungOf(a, !plus), -ZugWeg_my);
        ZugWeg_my = 0;
        if (vanished) {
            d->MacheModulUnTot();
            DynIn = nullptr;
        }
    }
    for (TElKontDyn* k : korvex::KontDyns()) korvex::CheckDynBild(k);
    MakeDynOut();
    OutWeg_my = InWeg_my;
    const TKoord b = KontAxis(OutRichtung);
    // Comes before the end of supply is handled, so the last piece of a vanished block still
    // reaches the strand.
    if (auto* out = korvex::KontDynOf(DynOut); out && !out->Gemangelt) {
        out->Laenge_my += OutWeg_my;
        out->LastMove[b] = KontPlus(OutRichtung) ? OutWeg_my : -OutWeg_my;
    }
    if (!DynIn)
        if (auto* out = korvex::KontDynOf(DynOut)) {
            if (out->Laenge_my > 0) {
                TElDyn* p = out->WandleInDynamik();
                if (b == TKoord::kz) p->DynBaseData.DynVSpeed_my_s = 0;
            }
            DynOut = nullptr;
            out->Quelle = nullptr;
            out->MacheModulUnTot();
        }
    korvex::CheckDynBild(DynIn);
    korvex::CheckDynBild(DynOut);
}

void TElUmlenk::Tic5b() {
    const TKoord a = KontAxis(InRichtung);
    const bool plus = KontPlus(InRichtung);
    const TVect mid = GetMidPos();
    if (DynIn) {
        const TVect inCentre = DynIn->Mitte();
        // Counts down because marks leave the list inside the loop.
        for (int32_t i = DynIn->FMarkerList.Count() - 1; i >= 0; --i) {
            auto* m = korvex::MarkerOf(DynIn->FMarkerList.GetMarker(i));
            if (!m || m->FModulIsUnTot) continue;
            const int32_t d = plus ? m->FAbsPos[a] - mid[a] : mid[a] - m->FAbsPos[a];
            if (d <= 0) continue;
            DynIn->FMarkerList.RemoveOneMarker(m);
            // Between the two strands the roll itself holds the mark. Its distance past the middle
            // and its offset from the incoming centre are kept, as these place it on the new
            // strand.
            m->FMarkedDyn = this;
            m->MarkerLenPos_my = d;
            const TVect c = m->Mitte();
            m->SavePos = {c.kx - inCentre.kx, c.ky - inCentre.ky, c.kz - inCentre.kz};
            // A quarter turn about its own centre: the box's extents turn with it.
            const TMatrixx r = korvex::UmlenkDrehung(InRichtung, OutRichtung);
            const TVect s = r.Mul(m->FSize);
            const TVect size{std::abs(s.kx), std::abs(s.ky), std::abs(s.kz)};
            m->SetSize(size);
            m->SetAbsPosOhneLastMove({c.kx - size.kx / 2, c.ky - size.ky / 2, c.kz - size.kz / 2});
            m->SavePos = r.Mul(m->SavePos);
            m->SetVisChanged3D(true);
            m->SetSimChanged(true);
            FMarks.push_back(m);
        }
    }
    // Without an outgoing strand the marks wait in FMarks for a later scan.
    if (!DynOut) return;
    if (!korvex::KontRichtungOk(OutRichtung)) throw EMakroException("#130619_0929 Loop: Direction not implemented yet");
    const TKoord b = KontAxis(OutRichtung);
    const TVect outCentre = DynOut->Mitte();
    for (TMarker* m : FMarks) {
        TVect p{outCentre.kx + m->SavePos.kx - m->FSize.kx / 2, outCentre.ky + m->SavePos.ky - m->FSize.ky / 2,
                outCentre.kz + m->SavePos.kz - m->FSize.kz / 2};
        // The centre offset serves the two cross axes only; along the out direction the kept
        // distance counts. A mark 300 past a middle of 100000 lands at 100300 for a plus
        // direction.
        p[b] = KontPlus(OutRichtung) ? mid[b] + m->MarkerLenPos_my : mid[b] - m->MarkerLenPos_my;
        const TVect d{p.kx - m->FAbsPos.kx, p.ky - m->FAbsPos.ky, p.kz - m->FAbsPos.kz};
        m->RunMoveRelativOhneBrueder(d);
        m->ChangeMarkedDyn(DynOut);
    }
    FMarks.clear();
}
