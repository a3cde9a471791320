/*
 * Merges separate products into one, with two elements working in different scan phases: the
 * stacker in Tic3, the melter in Tic5b. Both pick living products from the plant's NormDynListe by
 * overlap, enlarge one survivor and make the absorbed ones dead through MacheModulUnTot; the
 * melter can instead hand one product to a continuous one. The outcome stays in FVerschmolzen, for
 * the stacker also in FStapelDyn, and the closures from EdiElemNumGetMethod read it when they are
 * called. The stacker's product pointers outlive the scan, so RemoveAusLokalenListen has to drop
 * them when a product goes.
 */
#include "elements/material/ElStacker.h"

#include <algorithm>

#include "core/FloatCell.h"
#include "core/Units.h"
#include "core/ZStream.h"
#include "elements/material/ElKontDyn.h"
#include "plant/PlantLists.h"
#include "plant/SimGlobals.h"
#include "plant/UnDoEdit.h"
#include "signals/IntfInfo.h"
#include "signals/IntfInfoList.h"
#include "signals/MethInfo.h"
#include "signals/MethKeywords.h"

// ---- the stacker -------------------------------------------------------------------------------

TElStacker::TElStacker() { Tics.Include(Tn3); }

void TElStacker::IntfInfoNames(TIntfInfoPhase phase) {
    TElAmorphAdr::IntfInfoNames(phase);
    auto aktiv = korvex::Caption4("Aktivieren", "Activate", "Activer", "Activar");
    auto dicke = korvex::Caption4("Effektive Plattendicke", "Effective Thickness", "Effective Épaisseur du panneau",
                                  "Effictive Grosor de plataforma");
    auto reserve = korvex::Caption4("Reserve", "Reserve", "Reserve", "Reserve");
    // The three signals are created in iiCreate; iiInit only sets their names again and so relies
    // on the pointers stored here.
    if (phase == iiCreate) {
        IntfAktiv = static_cast<TIntfInfo*>(NewIntfInfo(aktiv));
        IntfDicke = static_cast<TIntfInfo*>(NewIntfInfo(dicke));
        IntfReserve = static_cast<TIntfInfo*>(NewIntfInfo(reserve));
        IntfAktiv->InitBlind(aktiv, atBit, mbAusg);
        IntfDicke->InitBlind(dicke, atUWord, mbAusg);
        IntfDicke->SetScale_SI_digit(0.001);
        IntfDicke->SetFixedValue(0.01);
        IntfReserve->InitBlind(reserve, atUWord, mbAusg);
    } else if (phase == iiInit) {
        IntfAktiv->SetIntfName(aktiv);
        IntfDicke->SetIntfName(dicke);
        IntfReserve->SetIntfName(reserve);
    }
}

void TElStacker::JoinGlobalLists() {
    TElAmorphAdr::JoinGlobalLists();
    // Registers for the notice of removed products that RemoveAusLokalenListen acts on. A group
    // dummy stays out of the list.
    if (!GroupDummy) AddToList(SimGlobals().DynAbmeldeListe);
}

const korvex::TFieldList<TElStacker>& TElStacker::Fields() {
    using F = korvex::TFieldList<TElStacker>;
    static const F list{
        F::Enum(&TElStacker::FSchnittkante, skZUnten, "Schnittkante").Default(skZOben),
        EigeneDynsField<TElStacker>(&TElStacker::FEigen),
        F::Of(&TElStacker::FUseDickePanel, "UseDickePanel").Default(false),
        F::Of(&TElStacker::FMinDistanz_my, "MinDistanz_my")
            .Unit(korvex::UnitMy())
            .Caption("Min. distance for merging")
            .Default(1000000),
        F::Reserve(&TElStacker::FStackerResBool0),
        F::Reserve(&TElStacker::FStackerResBool1),
        F::Reserve(&TElStacker::FStackerResVect0),
        F::Reserve(&TElStacker::FStackerResVect1),
        // Four of the five reserves are stored.
        F::Step(
            [](TElStacker& e, TZStream& s) {
                // The loader below reads four integers as well. Both counts must change together,
                // or whatever follows in the stream is read from the wrong place.
                for (int32_t i = 0; i < 4; ++i) s.WriteInteger(e.FStackerReserve[i]);
            },
            [](TElStacker& e, TZStream& s) {
                for (int32_t i = 0; i < 4; ++i) e.FStackerReserve[i] = s.ReadInteger();
            }),
        F::AfterDefaults([](TElStacker& e) { e.FEigen.Init(&e); }),
    };
    return list;
}

void TElStacker::EdiDoAfterLoad() {
    TElAmorphAdr::EdiDoAfterLoad();
    IntfInfosDoAfterLoad(FIntfInfos);
}

void TElStacker::EdiFlip(const TMatrixx& flip) {
    TElAmorphAdr::EdiFlip(flip);
    // The stacking face is mirrored with the element, so plates still join on the same physical
    // side after a flip.
    FSchnittkante = korvex::FlipSchnittkante(FSchnittkante, flip);
}

void TElStacker::RemoveAusLokalenListen(TModul* removed) {
    TElAmorphAdr::RemoveAusLokalenListen(removed);
    // Both pointers are kept between scans, and GetStapelDickeS_mm may follow FStapelDyn before
    // the next Tic3 resets it.
    if (FStapelDyn == removed) FStapelDyn = nullptr;
    if (FPlattenDyn == removed) FPlattenDyn = nullptr;
}

float TElStacker::GetStapelDickeS_mm() const {
    // KantenAchse is asked only for a real face. Sizes are in micrometres, so 118000 gives 118.0
    // mm.
    if (!FStapelDyn || FSchnittkante == skNone) return 0.0f;
    return static_cast<float>(FStapelDyn->FSize[korvex::KantenAchse(FSchnittkante)] / 1000.0);
}

void TElStacker::Tic3() {
    if (!ScriptIsRun) RunScript();
    // Every scan starts without a result, so each early return below leaves a thickness of 0 and a
    // merge bit of 0. The bit is therefore on only for the scan in which a plate was joined.
    FStapelDyn = FPlattenDyn = nullptr;
    FVerschmolzen = false;
    // An unused activation signal counts as active; only one that is in use and off stops the
    // stacker.
    if (IntfAktiv->Used() && !IntfAktiv->GX()) return;
    InitQuickOverlapp();
    std::vector<TElDynamik*> found;
    for (TEl* el : PlantLists().NormDynListe) {
        auto* d = korvex::DynamikOf(el);
        if (!d || d->FModulIsUnTot || !QuickOverLapp(*d)) continue;
        found.push_back(d);
        // Two products decide the case, so the search ends here. With more in the box, the order
        // of NormDynListe picks the pair.
        if (found.size() == 2) break;
    }
    if (found.size() == 1) {
        // A single product takes the values whose change flags are set.
        TElDynamik& d = *found[0];
        const TChangeBaseData& c = *FEigen.Chg;
        if (c.Get(ChgInVisible)) d.DynBaseData.DynInVisible = FEigen.Data.DynInVisible;
        if (c.Get(ChgInaktivDyn)) d.DynBaseData.DynInaktivDyn = FEigen.Data.DynInaktivDyn;
        if (c.Get(ChgInSensitiv)) d.DynBaseData.DynInSensitiv = FEigen.Data.DynInSensitiv;
        if (c.Get(ChgUnGreifbar)) d.DynBaseData.DynUnGreifbar = FEigen.Data.DynUnGreifbar;
        return;
    }
    // Past the single-product case this leaves either no product or a pair; a pair needs a face to
    // tell stack from plate.
    if (found.size() != 2 || FSchnittkante == skNone) return;
    const TKoord a = korvex::KantenAchse(FSchnittkante);
    const bool plus = korvex::KantePlus(FSchnittkante);
    // The stack lies on the side away from the face; equal places take the second found.
    TElDynamik* stack = found[1];
    TElDynamik* plate = found[0];
    if (plus ? found[0]->FAbsPos[a] < found[1]->FAbsPos[a] : found[0]->FAbsPos[a] > found[1]->FAbsPos[a])
        std::swap(stack, plate);
    // Set before the distance check, so the stack's thickness can already be read while the plate
    // is still too far away.
    FStapelDyn = stack;
    FPlattenDyn = plate;
    // The edges are held in 64 bits so that adding a size or the merging distance cannot overflow.
    const int64_t stackNear = stack->FAbsPos[a], stackFar = stackNear + stack->FSize[a];
    const int64_t plateNear = plate->FAbsPos[a], plateFar = plateNear + plate->FSize[a];
    // For a plus face, with the stack from 0 to 100000, a plate starting at 150000 and the default
    // distance of 1000000, 1100000 >= 150000 holds and the plate is joined. Overlapping products
    // pass as well.
    const bool close = plus ? stackFar + FMinDistanz_my >= plateNear : plateFar >= stackNear - FMinDistanz_my;
    if (!close) return;
    const int32_t t = plate->FSize[a];
    TVect centre = stack->Mitte();
    centre[a] += plus ? t / 2 : -(t / 2);
    TVect size = stack->FSize;
    // The stack grows by the plate's thickness alone; the gap between them is not added. A stack
    // of 100000 and a plate of 18000 give 118000.
    size[a] += t;
    stack->FSize = size;
    stack->SetAbsPosOhneLastMove({centre.kx - size.kx / 2, centre.ky - size.ky / 2, centre.kz - size.kz / 2});
    // The stack grows on the face side from where it stands: its own place stays.
    TVect pos = stack->FAbsPos;
    // The edge away from the face is kept exactly, whatever the halving above rounded off. With
    // the stack from 0 to 100000 and a plate of 18000, a plus face gives 0 to 118000 and a minus
    // face -18000 to 100000.
    pos[a] = plus ? static_cast<int32_t>(stackNear) : static_cast<int32_t>(stackFar - size[a]);
    stack->SetAbsPosOhneLastMove(pos);
    stack->FCenter = stack->Mitte();
    // The plate's thickness is already part of the stack, so the plate itself has to go.
    // FStapelDyn stays set and reports the enlarged stack in this scan.
    plate->MacheModulUnTot();
    FPlattenDyn = nullptr;
    stack->Rebuild();
    stack->SetVisTurned2D(true);
    stack->SetVisChanged3D(true);
    stack->SetSimChanged(true);
    FVerschmolzen = true;
}

namespace {
const TAntrDeklaName StackerNames[] = {
    {korvex::kw::StackThickness, pnStapelDickeS, ptReal, u_mm_s, rwR},
    {korvex::kw::MergeDyn, pnVerschmelzeDyn, ptBit, u_bool, rwR},
};
const TAntrDeklaName MelterNames[] = {
    {korvex::kw::MergeDyn, pnVerschmelzeDyn, ptBit, u_bool, rwR},
};
}  // namespace

// The stacker's own names are tried first; the base class sees only what they do not match.
bool TElStacker::EdiElemDeklaNameToOper(const std::string& nameUpper, TMethRec& rec, TMethInfoList* list) {
    return korvex::MatchDeklaNamesIn(*this, StackerNames, nameUpper, rec, list) ||
           TElAmorphAdr::EdiElemDeklaNameToOper(nameUpper, rec, list);
}

TPokeProc TElStacker::EdiElemNumGetMethod(TPokeNum num, int32_t subNr) {
    switch (num) {
        // The closure holds the element, not a value, so each read gives the state at that moment.
        case pnStapelDickeS: return [this](uint32_t& v) { v = korvex::FloatCell(GetStapelDickeS_mm()); };
        case pnVerschmelzeDyn: return [this](uint32_t& v) { v = FVerschmolzen ? 1 : 0; };
        default: return TElAmorphAdr::EdiElemNumGetMethod(num, subNr);
    }
}

// ---- the melter --------------------------------------------------------------------------------

TElMelter::TElMelter() { Tics.Include(Tn5b); }

void TElMelter::IntfInfoNames(TIntfInfoPhase phase) {
    TElBitBase::IntfInfoNames(phase);
    auto name = korvex::Caption4("Verschmelzen", "Melt", "Fondre", "Fundir");
    if (phase == iiCreate) IntfBit()->InitUsed(name, atBit, mbAusg);
    else if (phase == iiInit) IntfBit()->SetIntfName(name);
}

const korvex::TFieldList<TElMelter>& TElMelter::Fields() {
    using F = korvex::TFieldList<TElMelter>;
    static const F list{
        F::AfterLoad([](TElMelter& e) { e.FEigen.Init(&e); }),
        F::AfterDefaults([](TElMelter& e) { e.FEigen.Init(&e); }),
        F::Of(&TElMelter::FKontDynDynamik, "KontDynDynamik")
            .Caption("Dynamik mit kontinuierlichem Dynamik verbinden")
            .Since('E')
            .Default(false),
        F::Reserve(&TElMelter::ElMelterReserve1B).Since('E'),
        F::Reserve(&TElMelter::ElMelterOpts).Since('E'),
        F::Reserve(&TElMelter::ElMelterReserve).Since('E'),
        F::Reserve(&TElMelter::ElMelterResVect1).Since('S'),
        F::Reserve(&TElMelter::ElMelterResVect2).Since('S'),
        EigeneDynsField<TElMelter>(&TElMelter::FEigen).Since('S'),
    };
    return list;
}

void TElMelter::EdiDoAfterLoad() {
    TElBitBase::EdiDoAfterLoad();
    IntfInfosDoAfterLoad(FIntfInfos);
}

void TElMelter::Tic5b() {
    TIntfInfo* bit = IntfBit();
    // Unlike the stacker's activation, an unused signal means off here.
    if (!bit->Used() || !bit->GX()) return;
    FVerschmolzen = false;
    std::vector<TElDynamik*> found;
    for (TEl* el : PlantLists().NormDynListe)
        if (auto* d = korvex::DynamikOf(el); d && !d->FModulIsUnTot && Overlapp(*d)) found.push_back(d);
    if (!FKontDynDynamik) {
        // A single product has nothing to melt with and keeps its size.
        if (found.size() < 2) return;
        // The box starts as the first product's and is widened by each of the others. Along one
        // axis, 0 to 100 and 150 to 200 give 0 to 200, so gaps between products are filled too.
        TVect lo = found[0]->FAbsPos, hi = found[0]->DiaEckeFunc();
        for (TElDynamik* d : found) {
            const TVect dl = d->FAbsPos, dh = d->DiaEckeFunc();
            for (TKoord k : {TKoord::kx, TKoord::ky, TKoord::kz}) {
                lo[k] = std::min(lo[k], dl[k]);
                hi[k] = std::max(hi[k], dh[k]);
            }
        }
        // The first product in list order survives and keeps its own product data; only its size
        // and place change.
        TElDynamik& first = *found[0];
        first.FSize = {hi.kx - lo.kx, hi.ky - lo.ky, hi.kz - lo.kz};
        first.SetAbsPosOhneLastMove(lo);
        first.FCenter = first.Mitte();
        first.Rebuild();
        first.SetVisTurned2D(true);
        first.SetVisChanged3D(true);
        first.SetSimChanged(true);
        // Starts at 1 to spare the survivor. The others die only after their corners have gone
        // into the box.
        for (std::size_t i = 1; i < found.size(); ++i) found[i]->MacheModulUnTot();
        FVerschmolzen = true;
        return;
    }
    if (found.empty()) return;
    // One join at most per scan: the first touching product goes to the first touching continuous
    // one, and further pairs are left alone.
    for (TElKontDyn* k : korvex::KontDyns())
        if (Overlapp(*k)) {
            k->VerbindeMitDynamik(*found[0]);
            FVerschmolzen = true;
            return;
        }
}

bool TElMelter::EdiElemDeklaNameToOper(const std::string& nameUpper, TMethRec& rec, TMethInfoList* list) {
    return korvex::MatchDeklaNamesIn(*this, MelterNames, nameUpper, rec, list) ||
           TElBitBase::EdiElemDeklaNameToOper(nameUpper, rec, list);
}

TPokeProc TElMelter::EdiElemNumGetMethod(TPokeNum num, int32_t subNr) {
    if (num == pnVerschmelzeDyn) return [this](uint32_t& v) { v = FVerschmolzen ? 1 : 0; };
    return TElBitBase::EdiElemNumGetMethod(num, subNr);
}
