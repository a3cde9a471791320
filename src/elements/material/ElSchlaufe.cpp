/*
 * Leads a continuous strand through a box and keeps account of its length. Tic3b finds the input,
 * takes in what passed the entry face and books it to the hanging part, the output or the sag;
 * Tic5b then moves the marks along the strand and reports the depth. A pull on the output enters
 * through DynOutWirdGezogen, which settles the same balance. DeltaIn_my and DeltaOut_my carry
 * lengths from where they are measured to where they are booked, and SetLaenge derives sag and
 * tautness from the total.
 */
#include "elements/material/ElSchlaufe.h"

#include <algorithm>

#include "core/MakroExceptionBase.h"
#include "core/ZStream.h"
#include "elements/material/ElMarker.h"
#include "elements/signal/SensorLists.h"
#include "plant/SimGlobals.h"
#include "plant/UnDoEdit.h"
#include "signals/IntfInfo.h"
#include "signals/IntfInfoList.h"

using korvex::KontAxis;
using korvex::KontPlus;

namespace {
void MoveMarkTo(TEl& m, const TVect& pos) {
    const TVect d{pos.kx - m.FAbsPos.kx, pos.ky - m.FAbsPos.ky, pos.kz - m.FAbsPos.kz};
    if (d != korvex::NullVect) m.RunMoveRelativOhneBrueder(d);
    m.SetSimChanged(true);
}

const char* kZNichtImplementiert = " Loop: Direction not implemented yet";
}  // namespace

TElSchlaufe::TElSchlaufe() {
    Tics.Include(Tn3b);
    Tics.Include(Tn5b);
}

void TElSchlaufe::IntfInfoNames(TIntfInfoPhase phase) {
    TElAmorphAdr::IntfInfoNames(phase);
    auto tiefe = korvex::Caption4("Tiefe", "Depth", "Profondeur", "Profundidad");
    auto tisch = korvex::Caption4("Tisch ist zu", "Table is closed", "Table est fermé", "La mesa esta cerrada");
    if (phase == iiCreate) {
        IntfTiefe = static_cast<TIntfInfo*>(NewIntfInfo(tiefe));
        IntfTischZu = static_cast<TIntfInfo*>(NewIntfInfo(tisch));
        IntfTiefe->InitUsed(tiefe, atSWord, mbEing);
        IntfTiefe->SetScale_SI_digit(0.001);
        IntfTischZu->InitUsed(tisch, atBit, mbAusg);
    } else if (phase == iiInit) {
        IntfTiefe->SetIntfName(tiefe);
        IntfTischZu->SetIntfName(tisch);
    }
}

void TElSchlaufe::JoinGlobalLists() {
    TElAmorphAdr::JoinGlobalLists();
    if (GroupDummy) return;
    AddToList(korvex::KontLists().ProzessorListe);
    AddToList(SimGlobals().DynAbmeldeListe);
}

const korvex::TFieldList<TElSchlaufe>& TElSchlaufe::Fields() {
    using F = korvex::TFieldList<TElSchlaufe>;
    static const F list{
        F::Step([](TElSchlaufe& l, TZStream& s) { s.WriteOrdinalOf(l.KontRichtung); },
                [](TElSchlaufe& l, TZStream& s) {
                    // The position is noted before reading so that the error points at the bad
                    // value. KontAxis and KontPlus later use the direction unchecked, so a bad one
                    // has to stop here.
                    const std::size_t at = s.FilePos();
                    l.KontRichtung = s.ReadOrdinalAs(ZMinus);
                    if (!korvex::KontRichtungOk(l.KontRichtung)) s.Corrupt("direction of the loop", at);
                }),
        F::Of(&TElSchlaufe::FNachOben, "NachOben").Caption("Nach Oben"),
        F::Ptr(&TElSchlaufe::TreiberOut),
        F::Reserve(&TElSchlaufe::ElSchlaufeReserve),
        // The input drivers: in files from version 'S' on or of element version 1.
        F::Step([](TElSchlaufe& l, TZStream& s) { l.StoreTreiber(s); },
                [](TElSchlaufe& l, TZStream& s) {
                    if (StreamFileVersion >= 'S' || l.FLoadedElemVer >= 1) l.LoadTreiber(s);
                }),
        // Older files gave the depth in millimetres.
        F::AfterLoad([](TElSchlaufe& l) {
            if (l.IntfTiefe && StreamFileVersion < 'S') l.IntfTiefe->SetScale_SI_digit(0.001);
        }),
        F::AfterDefaults([](TElSchlaufe& l) {
            l.SetVisColorRun(0x800080);
            l.KontRichtung = XPlus;
        }),
    };
    return list;
}

void TElSchlaufe::EdiDoAfterLoad() {
    TElAmorphAdr::EdiDoAfterLoad();
    IntfInfosDoAfterLoad(FIntfInfos);
    AfterLoadTreiber();
}

void TElSchlaufe::SetKontRichtung(TKontRichtung r) {
    // An invalid direction is ignored and leaves no undo step.
    if (!korvex::KontRichtungOk(r)) return;
    SetWithUnDo(*this, KontRichtung, r, KORVEX_UNDO_SETTER(TElSchlaufe, SetKontRichtung));
}

void TElSchlaufe::SetTreiberOut(TEl* el) { TreiberOut = el; }

int32_t TElSchlaufe::KontProcessOrder() const { return RankAfterDriver(); }

// Without a used signal the table counts as closed, so such a loop does not sag and passes its
// material through.
bool TElSchlaufe::TischZu() const { return !IntfTischZu->Used() || IntfTischZu->GX(); }

int32_t TElSchlaufe::BoxLaenge() const { return FSize[KontAxis(KontRichtung)]; }

void TElSchlaufe::SetLaenge(int32_t m) {
    FSchlaufe_my = m;
    Straff = BoxLaenge() >= m;
    // With a box of 1000 and m = 1600 the sag is 600, and Tiefe_my halves it to 300 because the
    // strand goes down and up again. An open table with m below the box length gives a negative
    // value, on which FindOrDropInput lets go of the input.
    Hang_my = TischZu() ? 0 : m - BoxLaenge();
}

void TElSchlaufe::EdiFlip(const TMatrixx& flip) {
    TElAmorphAdr::EdiFlip(flip);
    // The own pieces were laid out for the old direction, so they go before it turns; MakeOwn
    // builds new ones for a later input.
    DeleteOwn(DynSchlauf);
    DeleteOwn(DynOut);
    KontRichtung = korvex::FlipKontRichtung(KontRichtung, flip);
}

void TElSchlaufe::ModulWerdeUnTot() {
    LeavePlant(*this, &TElDyn::SchlaufeIn);
    DeleteOwn(DynSchlauf);
    DeleteOwn(DynOut);
    TElAmorphAdr::ModulWerdeUnTot();
}

void TElSchlaufe::RemoveAusLokalenListen(TModul* removed) {
    ForgetIn(removed);
    if (DynSchlauf == removed) DynSchlauf = nullptr;
    if (DynOut == removed) DynOut = nullptr;
    if (TreiberOut == removed) TreiberOut = nullptr;
    TElAmorphAdr::RemoveAusLokalenListen(removed);
}

void TElSchlaufe::KontDynGeht(TElKontDyn& k) {
    if (DynSchlauf == &k) DynSchlauf = nullptr;
    if (DynOut == &k) DynOut = nullptr;
}

void TElSchlaufe::BoxFuer(const TElKontDyn& k, TVect& pos, TVect& size) const {
    const TKoord a = KontAxis(KontRichtung);
    size = LastDynInData.DynSize;
    size[a] = k.Laenge_my;
    pos = k.FAbsPos;
    // FAbsPos is the lower corner. In a minus direction the upper end is the fixed one, so the
    // corner moves down as the piece grows: with a box from 1000 to 1500, a hanging part of length
    // 200 starts at 1300 and an output of length 50 at 950.
    if (!KontPlus(KontRichtung)) pos[a] = (&k == DynSchlauf ? DiaEckeFunc()[a] : FAbsPos[a]) - k.Laenge_my;
}

// ---- the scan ----------------------------------------------------------------------------------

void TElSchlaufe::Tic1() {
    TElAmorphAdr::Tic1();
    ZugWeg = 0;
}

void TElSchlaufe::FindOrDropInput() {
    if (DynIn) {
        auto* hang = korvex::KontDynOf(DynSchlauf);
        // An input found under an open table before a hanging part exists is dropped again at the
        // next call, and a new search starts no earlier than the call after that.
        if (!DynSchlauf || Hang_my < 0 || (hang && hang->Laenge_my < 0)) {
            if (DynIn->SchlaufeIn == this) DynIn->SchlaufeIn = nullptr;
            DynIn = nullptr;
        }
        return;
    }
    InitQuickOverlapp();
    for (TElKontDyn* k : korvex::KontDyns()) {
        // The own pieces lie in or at the box and could otherwise be taken for its input.
        if (k == DynSchlauf || k == DynOut || !QuickOverLapp(*k)) continue;
        DynIn = k;
        k->SchlaufeIn = this;
        // The data are copied because MakeOwn and BoxFuer need the cross-section even after the
        // input is gone.
        CopyDynTransferData(LastDynInData, *k);
        LastDynInData.SchonBekannt = true;
        return;
    }
}

bool TElSchlaufe::ConsumeInput() {
    if (!DynIn) return false;
    const TKoord a = KontAxis(KontRichtung);
    const bool plus = KontPlus(KontRichtung);
    int32_t delta = 0;
    bool vanished = false;
    if (auto* k = korvex::KontDynOf(DynIn)) {
        // How far the head is past the entry face (never more than the input holds).
        delta = plus ? k->FAbsPos[a] + k->Laenge_my - FAbsPos[a]
                     : FAbsPos[a] + FSize[a] - (k->FAbsPos[a] + k->FSize[a] - k->Laenge_my);
        // Plus direction, strand from 800 with length 250, entry face at 1000: the head is 50 past
        // the face, so 50 are taken and 200 remain. The clamp turns a head short of the face into
        // 0.
        delta = std::clamp(delta, 0, std::max(k->Laenge_my, 0));
        k->Laenge_my -= delta;
        // In a minus direction the upper end has to stay in place, so the lower corner moves up by
        // the length taken.
        if (!plus) {
            TVect p = k->FAbsPos;
            p[a] += delta;
            k->SetAbsPosOhneLastMove(p);
        }
    } else if (auto* d = korvex::DynamikOf(DynIn)) {
        delta = plus ? d->DiaEckeFunc()[a] - FAbsPos[a] : DiaEckeFunc()[a] - d->FAbsPos[a];
        delta = std::clamp(delta, 0, d->FSize[a]);
        if (delta > 0) vanished = d->LaengenAenderung(KontRichtung, -delta);
    }
    // Added, not assigned: both Tic3b and a pull can consume input before the length is booked.
    DeltaIn_my += delta;
    for (TMarker* m : FMarks) m->MarkerLenPos_my += delta;
    return vanished;
}

void TElSchlaufe::AdjustSag() {
    // Under a closed table the deltas stay as they are; Tic3b books the input length and clears
    // both.
    if (TischZu()) return;
    auto* hang = korvex::KontDynOf(DynSchlauf);
    if (DynIn && hang && DynOut) {
        if (DeltaIn_my > 0) SetLaenge(FSchlaufe_my + DeltaIn_my);
        if (DeltaOut_my > 0) {
            // With a box of 1000 and 1600 in the loop the sag is 600. A pull of 200 leaves 1400; a
            // pull of 700 takes just the 600, back to the box length, and the other 100 are not
            // carried over.
            if (Hang_my < DeltaOut_my) {
                // The sag is used up: the strand is taut.
                if (Hang_my > 0) SetLaenge(FSchlaufe_my - Hang_my);
            } else {
                SetLaenge(FSchlaufe_my - DeltaOut_my);
            }
        }
    }
    DeltaIn_my = 0;
    DeltaOut_my = 0;
}

TElKontDyn* TElSchlaufe::MakeOwn(bool output) {
    const TKoord a = KontAxis(KontRichtung);
    const bool plus = KontPlus(KontRichtung);
    TVect size = LastDynInData.DynSize;
    size[a] = output ? 1 : 0;
    TVect pos = LastDynInData.DynAbsPos;
    // The output starts at the upper face in a plus direction and at the lower one in a minus
    // direction; the hanging part starts at the opposite face, where the material enters.
    const bool atFar = output == plus;
    pos[a] = atFar ? DiaEckeFunc()[a] : FAbsPos[a];
    if (!plus && output) pos[a] -= size[a];
    TElKontDyn* k = TElKontDyn::Create({pos.kx + size.kx / 2, pos.ky + size.ky / 2, pos.kz + size.kz / 2}, size,
                                       LastDynInData.DynBaseData);
    k->Quelle = this;
    k->Laenge_my = size[a];
    k->SetAbsPosOhneLastMove(pos);
    return k;
}

void TElSchlaufe::Tic3b() {
    if (!ScriptIsRun) RunScript();
    const TKoord a = KontAxis(KontRichtung);
    const bool plus = KontPlus(KontRichtung);
    bool vanished = false;
    FindOrDropInput();
    if (TischZu()) {
        int32_t surplus = 0;
        if (DynIn) {
            vanished = ConsumeInput();
            // The input is consumed before the missing pieces are made, and a new hanging part
            // still receives that first length in the same scan.
            if (!DynSchlauf && LastDynInData.SchonBekannt) DynSchlauf = MakeOwn(false);
            if (!DynOut && LastDynInData.SchonBekannt && DynSchlauf) DynOut = MakeOwn(true);
        }
        if (auto* hang = korvex::KontDynOf(DynSchlauf); hang && DeltaIn_my >= 1) {
            if (a == TKoord::kz) throw EMakroException(std::string("#130621_0846") + kZNichtImplementiert);
            // The hanging part takes what fits into the box; the rest runs to the output.
            const int32_t box = BoxLaenge();
            int32_t take = DeltaIn_my;
            // With a box of 1000, 950 hanging and 80 coming in, 30 are surplus: the hanging part
            // grows by 50 to 1000 and the output by 30.
            if (hang->Laenge_my + DeltaIn_my > box) {
                surplus = hang->Laenge_my + DeltaIn_my - box;
                take = DeltaIn_my - surplus;
            }
            hang->Laenge_my += take;
            hang->LastMove[a] += plus ? take : -take;
            SetLaenge(hang->Laenge_my);
        }
        DeltaIn_my = 0;
        DeltaOut_my = 0;
        if (vanished && DynIn) {
            DynIn->MacheModulUnTot();
            DynIn = nullptr;
        }
        if (auto* out = korvex::KontDynOf(DynOut); out && surplus != 0) {
            out->Laenge_my += surplus;
            out->LastMove[a] += plus ? surplus : -surplus;
        }
    } else {
        // An open loop that was never threaded takes nothing in.
        if (DynIn && DynSchlauf && DynOut) {
            vanished = ConsumeInput();
            AdjustSag();
        }
        if (vanished && DynIn) {
            DynIn->MacheModulUnTot();
            DynIn = nullptr;
        }
    }
    // Without input and sag nothing feeds the hanging part any more: it becomes an ordinary
    // product, and the strand is detached from the loop before it is removed.
    if (!DynIn && Hang_my <= 0)
        if (auto* hang = korvex::KontDynOf(DynSchlauf)) {
            TElDyn* d = hang->WandleInDynamik();
            d->DynBaseData.DynVSpeed_my_s = 0;  // it does not fall
            DynSchlauf = nullptr;
            hang->Quelle = nullptr;
            hang->MacheModulUnTot();
        }
}

void TElSchlaufe::DynOutWirdGezogen(int32_t d, TElKontDyn& k) {
    ZugWeg = d;
    // What entered is booked before the pull, so the sag that the pull may use up already includes
    // it.
    const bool vanishedIn = ConsumeInput();
    AdjustSag();
    if (vanishedIn && DynIn) {
        DynIn->MacheModulUnTot();
        DynIn = nullptr;
    }
    if (d == 0) return;
    if (&k == DynSchlauf) return;
    if (&k != DynOut) throw EMakroException("#080903_0814\r\nFehler in: TElSchlaufe.DynOutWirdGezogen");
    bool vanished = false;
    if (korvex::KontDynOf(DynSchlauf)) {
        DeltaOut_my = d;
        AdjustSag();
    } else if (auto* hang = korvex::DynamikOf(DynSchlauf)) {
        if (!korvex::KontRichtungOk(KontRichtung))
            throw EMakroException("#080903_0911\r\nSchlaufe: unbekante KontRichtung. ");
        // Shortened at its tail, against the direction.
        const TKontRichtung tail = korvex::KontRichtungOf(KontAxis(KontRichtung), !KontPlus(KontRichtung));
        vanished = hang->LaengenAenderung(tail, -d);
    }
    if (vanished) {
        // Once the product in the loop is used up nothing can follow, so the output ends as well
        // and becomes an ordinary product.
        DynSchlauf->MacheModulUnTot();
        DynSchlauf = nullptr;
        if (auto* out = korvex::KontDynOf(DynOut)) {
            TElDyn* p = out->WandleInDynamik();
            if (KontAxis(KontRichtung) == TKoord::kz) p->DynBaseData.DynVSpeed_my_s = 0;
            DynOut = nullptr;
            out->Quelle = nullptr;
            out->MacheModulUnTot();
        }
    }
}

void TElSchlaufe::Tic5b() {
    const TKoord a = KontAxis(KontRichtung);
    const bool plus = KontPlus(KontRichtung);
    const int32_t nearFace = FAbsPos[a], farFace = DiaEckeFunc()[a];
    // 1. Marks of the input that entered the loop are taken over.
    if (auto* in = DynIn) {
        // Backwards, because RemoveOneMarker shortens the list during the walk.
        for (int32_t i = in->FMarkerList.Count() - 1; i >= 0; --i) {
            auto* m = korvex::MarkerOf(in->FMarkerList.GetMarker(i));
            if (!m || m->FModulIsUnTot) continue;
            const bool entered = plus ? m->FAbsPos[a] > nearFace : m->DiaEckeFunc()[a] < farFace;
            if (!entered) continue;
            if (a == TKoord::kz) throw EMakroException(std::string("#130619_0920") + kZNichtImplementiert);
            in->FMarkerList.RemoveOneMarker(m);
            m->FMarkedDyn = this;
            m->MarkerLenPos_my = plus ? m->FAbsPos[a] - nearFace : farFace - m->DiaEckeFunc()[a];
            // Kept because the mark is moved along the sag; at the exit this position supplies its
            // height and cross position again.
            m->SavePos = m->FAbsPos;
            FMarks.push_back(m);
        }
    }
    // 2. Marks that passed the loop go onto the output.
    if (DynOut) {
        for (std::size_t i = 0; i < FMarks.size();) {
            TMarker* m = FMarks[i];
            // With 1600 in the loop, a mark at 1620 leaves and, in a plus direction, is set 20
            // past the far face. After the erase the next mark has the same index, so i is not
            // advanced.
            if (m->MarkerLenPos_my <= FSchlaufe_my) {
                ++i;
                continue;
            }
            if (a == TKoord::kz) throw EMakroException(std::string("#130619_0929") + kZNichtImplementiert);
            TVect p = m->SavePos;
            const int32_t excess = m->MarkerLenPos_my - FSchlaufe_my;
            p[a] = plus ? farFace + excess : nearFace - excess;
            MoveMarkTo(*m, p);
            m->ChangeMarkedDyn(DynOut);
            FMarks.erase(FMarks.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
    // 3. The others lie on the sagging strand: down the entry leg, along the bottom, up the
    // exit leg.
    const int32_t e = Tiefe_my(), top = DiaEckeFunc().kz, len = BoxLaenge();
    if (a != TKoord::kz)
        for (TMarker* m : FMarks) {
            TVect p = m->FAbsPos;
            const int32_t lp = m->MarkerLenPos_my, ms = m->FSize[a];
            if (lp < e) {
                p.kz = top - lp;
                p[a] = plus ? nearFace : farFace - ms;
            } else if (lp >= e + len) {
                p.kz = top - (2 * e + len - lp);
                p[a] = plus ? farFace - ms : nearFace;
            } else {
                p.kz = top - e;
                p[a] = plus ? nearFace + (lp - e) : farFace - (lp - e);
            }
            MoveMarkTo(*m, p);
        }
    if (auto* k = korvex::KontDynOf(DynIn)) k->SizeNeuBestimmen();
    if (auto* hang = korvex::KontDynOf(DynSchlauf)) {
        TVect p = hang->FAbsPos;
        p.kz = top - hang->FSize.kz - e;
        hang->SetAbsPosOhneLastMove(p);
    }
    IntfTiefe->SetScaledValue_my(e);
}
