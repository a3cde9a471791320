/*
 * Gives the saw its signal, its place in the plant's lists and its cutting line, and lets the
 * plate cutter split products in the scan. The saw only answers questions here: Saegt says whether
 * it cuts, Faden where, and SetStaebeSaegen keeps it in the list that fits its flag. The cutter
 * does its work in Tic3, which takes the thickness from a signal and the face from FSchnittkante,
 * then makes one new product and shrinks the old one. Both elements own a TEigeneDyns, whose
 * pointers are valid only after Link, so Init and Load end with it.
 */
#include "elements/material/ElSaege.h"

#include <algorithm>
#include <cmath>

#include "core/MessageBoxes.h"
#include "core/SiUnits.h"
#include "core/ZStream.h"
#include "core/ZStreamErrors.h"
#include "elements/material/ElKontDyn.h"
#include "plant/PlantLists.h"
#include "plant/SimGlobals.h"
#include "plant/UnDoEdit.h"
#include "signals/IntfInfo.h"
#include "signals/IntfInfoList.h"

// ---- own product data --------------------------------------------------------------------------

void TEigeneDyns::Init(TEl* owner) {
    Data.Init(owner, 0);
    Link(owner);
}

// GenDynList keeps the address of the Liste in this very object, so Link has to run again once the
// struct has been copied or moved to another place.
void TEigeneDyns::Link(TEl* owner) {
    Data.OwnerGenOdDyn = owner;
    Data.PChgDat = Chg;
    Data.DynGenRec.GenDynList = &Liste;
}

// Load reads in this same order, values first and change flags second. The product list is not
// written.
void TEigeneDyns::Store(TZStream& s) const {
    Data.Store(s);
    Chg->Store(s);
}

// The values are set up afresh before reading, and the linking comes last so that the pointers
// refer to this object's own flags and list, whatever the steps before left in them.
void TEigeneDyns::Load(TZStream& s, TEl* owner) {
    Data.Init(owner, 0);
    Data.Load(s);
    Chg->Load(s);
    Link(owner);
}

// ---- the saw -----------------------------------------------------------------------------------

TElSaege::TElSaege() = default;

void TElSaege::IntfInfoNames(TIntfInfoPhase phase) {
    TElBitBase::IntfInfoNames(phase);
    if (phase == iiCreate || phase == iiInit)
        IntfBit()->InitBlind(korvex::Caption4("Aktiv", "Active", "Actif", "Activo"), atBit, mbAusg);
    // A new saw cuts until its bit is bound.
    if (phase == iiCreate) IntfBit()->SetFixedValue(1);
}

// The colour is set before the return, so a group dummy gets it too, but a dummy never enters the
// saw lists.
void TElSaege::JoinGlobalLists() {
    TElBitBase::JoinGlobalLists();
    FActiveBitColor = 0x0000FF;
    if (GroupDummy) return;
    SetStaebeSaegen(FStaebeSaegen);
}

// The flag is taken over even for a group dummy; only the lists are skipped. On joining, this runs
// with the flag's present value, so the removal also happens for a saw that is in neither list
// yet.
void TElSaege::SetStaebeSaegen(bool v) {
    FStaebeSaegen = v;
    if (GroupDummy) return;
    korvex::TKontLists& l = korvex::KontLists();
    RemoveFromList(v ? l.SaegeListe : l.StabSaegeListe);
    AddToList(v ? l.StabSaegeListe : l.SaegeListe);
}

// The lists follow the flag through the Changed hook in Fields(), which calls SetStaebeSaegen.
// Assigning FStaebeSaegen directly would leave the saw in its former list.
void TElSaege::SetEditStaebeSaegen(bool v) { korvex::SetField(*this, &TElSaege::FStaebeSaegen, v); }

// Only a signal that is in use and off stops the saw; a missing signal counts as cutting.
bool TElSaege::Saegt() const {
    const TIntfInfo* b = IntfBit();
    return !b || !b->Used() || b->GX();
}

// SchnittRicht is as old as the last call, so call this before reading it. A blade of 5 x 400 x
// 200 gives xy = 5, less than 200, and kx < ky, hence kx. On ties, equal kx and ky give ky, and a
// height equal to the smaller side gives kz.
TVect TElSaege::Faden() {
    const int32_t xy = std::min(FSize.kx, FSize.ky);
    if (xy < FSize.kz)
        SchnittRicht = FSize.kx >= FSize.ky ? TKoord::ky : TKoord::kx;
    else
        SchnittRicht = TKoord::kz;
    return {FAbsPos.kx + FSize.kx / 2, FAbsPos.ky + FSize.ky / 2, FAbsPos.kz + FSize.kz / 2};
}

// The entries stand in stream order, so moving one changes the file format. Files before 'S' hold
// no product data; their saws get a fresh FEigen instead, so that it is linked to its owner in
// either case.
const korvex::TFieldList<TElSaege>& TElSaege::Fields() {
    using F = korvex::TFieldList<TElSaege>;
    static const F list{
        F::Flags<uint32_t>(),
        F::Bit(0, &TElSaege::FStaebeSaegen, "EditStaebeSaegen")
            .Caption("Stäbe sägen")
            .Changed([](TElSaege& e) { e.SetStaebeSaegen(e.FStaebeSaegen); }),
        EigeneDynsField<TElSaege>(&TElSaege::FEigen).Since('S'),
        F::Older('S', [](TElSaege& e, TZStream&) { e.FEigen.Init(&e); }),
        F::Reserve(&TElSaege::ElSaegeReserve),
        F::AfterDefaults([](TElSaege& e) {
            e.SetVisColorRun(0x000080);
            e.FActiveBitColor = 0x0000FF;
            e.FEigen.Init(&e);
        }),
    };
    return list;
}

void TElSaege::EdiDoAfterLoad() {
    TElBitBase::EdiDoAfterLoad();
    IntfInfosDoAfterLoad(FIntfInfos);
}

// ---- faces -------------------------------------------------------------------------------------

namespace korvex {
// The default branch covers both x faces and also skNone, so a caller that must tell "no face"
// apart has to test for it first.
TKoord KantenAchse(TSchnittkante k) noexcept {
    switch (k) {
        case skYPlus:
        case skYMinus: return TKoord::ky;
        case skZOben:
        case skZUnten: return TKoord::kz;
        default: return TKoord::kx;
    }
}

// False means a minus face or skNone.
bool KantePlus(TSchnittkante k) noexcept { return k == skXRechts || k == skYPlus || k == skZOben; }

// The face becomes a unit vector, is turned, and is read back from its first non-zero component in
// the order x, y, z. With a matrix that turns x into y, skXRechts is (1, 0, 0), becomes (0, 1, 0)
// and returns skYPlus. If all components come out zero, the face stays as it was.
TSchnittkante FlipSchnittkante(TSchnittkante k, const TMatrixx& flip) {
    if (k == skNone) return k;
    TVect unit{};
    unit[KantenAchse(k)] = KantePlus(k) ? 1 : -1;
    TMatrixx m = flip;
    // The vector is a direction and not a place, so a shift in the matrix must not take part. The
    // caller's matrix stays unchanged, as m is a copy.
    m.Vref = {};
    const TVect t = m.Mul(unit);
    if (t.kx != 0) return t.kx > 0 ? skXRechts : skXLinks;
    if (t.ky != 0) return t.ky > 0 ? skYPlus : skYMinus;
    if (t.kz != 0) return t.kz > 0 ? skZOben : skZUnten;
    return k;
}
}  // namespace korvex

// ---- the plate cutter --------------------------------------------------------------------------

TElAbschneider::TElAbschneider() { Tics.Include(Tn3); }

// The signals are created once, in iiCreate, and kept in the two pointers that Tic3 uses without a
// null test. The iiInit phase only renews their captions.
void TElAbschneider::IntfInfoNames(TIntfInfoPhase phase) {
    TElAmorphAdr::IntfInfoNames(phase);
    auto aktiv = korvex::Caption4("Aktivieren", "Activate", "Activer", "Activar");
    auto dicke = korvex::Caption4("Plattendicke", "Thickness", "Épaisseur du panneau", "Grosor de plataforma");
    if (phase == iiCreate) {
        IntfAktiv = static_cast<TIntfInfo*>(NewIntfInfo(aktiv));
        IntfDicke = static_cast<TIntfInfo*>(NewIntfInfo(dicke));
        IntfAktiv->InitUsed(aktiv, atBit, mbAusg);
        // Not bound at first, so that a new cutter cuts plates of the fixed 10 mm.
        IntfDicke->InitBlind(dicke, atUWord, mbAusg);
        // One digit is a millimetre: a bound word of 25 means 0.025 m, which Tic3 receives as
        // 25000 µm.
        IntfDicke->SetScale_SI_digit(0.001);
        IntfDicke->SetFixedValue(0.01);
    } else if (phase == iiInit) {
        IntfAktiv->SetIntfName(aktiv);
        IntfDicke->SetIntfName(dicke);
    }
}

const korvex::TFieldList<TElAbschneider>& TElAbschneider::Fields() {
    using F = korvex::TFieldList<TElAbschneider>;
    static const F list{
        F::Enum(&TElAbschneider::FSchnittkante, skZUnten, "Schnittkante").Default(skZOben),
        F::AfterLoad([](TElAbschneider& e) { e.FEigen.Init(&e); }),
        F::AfterDefaults([](TElAbschneider& e) { e.FEigen.Init(&e); }),
        EigeneDynsField<TElAbschneider>(&TElAbschneider::FEigen).Since('S'),
        // Four of the five reserves are stored.
        F::Step(
            [](TElAbschneider& e, TZStream& s) {
                for (int32_t i = 0; i < 4; ++i) s.WriteInteger(e.FAbschneiderReserve[i]);
            },
            [](TElAbschneider& e, TZStream& s) {
                for (int32_t i = 0; i < 4; ++i) e.FAbschneiderReserve[i] = s.ReadInteger();
            })
            .Since('S'),
        // Older files: the thickness and its scale (a real in version 'R', micrometres before,
        // then the reserves).
        F::Older('S',
                 [](TElAbschneider& e, TZStream& s) {
                     // The thickness is in micrometres and becomes metres for the fixed value:
                     // 10000 gives 0.01.
                     const int32_t dicke = s.ReadInteger();
                     double scale = 0.001;
                     if (StreamFileVersion == 'R') {
                         scale = s.ReadReal();
                     } else {
                         // The integers have to be read in just this number and order, or the
                         // fields that follow in the stream would be read from the wrong place.
                         scale = korvex::MyToSi(s.ReadInteger());
                         for (int32_t i = 0; i < 4; ++i) e.FAbschneiderReserve[i] = s.ReadInteger();
                     }
                     // A scale of zero or one that is not finite would make every bound thickness
                     // useless, so one millimetre per digit takes its place.
                     if (!std::isfinite(scale) || scale == 0) scale = 0.001;
                     if (e.IntfDicke) {
                         e.IntfDicke->SetFixedValue(korvex::MyToSi(dicke));
                         e.IntfDicke->SetScale_SI_digit(scale);
                     }
                 }),
    };
    return list;
}

void TElAbschneider::EdiDoAfterLoad() {
    TElAmorphAdr::EdiDoAfterLoad();
    IntfInfosDoAfterLoad(FIntfInfos);
}

// The base turns the box and this turns the face with it, so the same side of the cutter keeps
// cutting.
void TElAbschneider::EdiFlip(const TMatrixx& flip) {
    TElAmorphAdr::EdiFlip(flip);
    FSchnittkante = korvex::FlipSchnittkante(FSchnittkante, flip);
}

// An unused activation signal counts as on. While it is off, FDicke_my keeps its last value.
void TElAbschneider::Tic3() {
    if (!ScriptIsRun) RunScript();
    if (IntfAktiv->Used() && !IntfAktiv->GX()) return;
    FDicke_my = IntfDicke->GetScaledValue_my();
    const int32_t d = FDicke_my;
    // A thickness of 0 or less would cut an empty plate off every product in every scan.
    if (d <= 0) return;
    InitQuickOverlapp();
    // This is a copy because the loop creates products: a plate made in this scan is not visited
    // before the next one.
    const std::vector<TEl*> dyns = PlantLists().NormDynListe.Items();
    for (TEl* el : dyns) {
        auto* dyn = korvex::DynamikOf(el);
        if (!dyn || dyn->FModulIsUnTot || !QuickOverLapp(*dyn)) continue;
        if (FSchnittkante == skNone) {
            SimGlobals().RequestStop();
            ErrorBox("#081212_1707\r\nInterner Fehler in Korvex Abschneider", 1128);
            continue;
        }
        const TKoord a = korvex::KantenAchse(FSchnittkante);
        // Both parts must keep some thickness, and this also ends the cutting. With 10 mm, a 35 mm
        // block that stays in the box shrinks to 25, 15 and 5 mm, and then it and its 10 mm plates
        // are left alone.
        if (d >= dyn->FSize[a]) continue;
        // From here, half and centre describe what remains of dyn, while plateSize and plateCorner
        // describe the new product.
        TVect half = dyn->ConstVect();
        TVect centre = dyn->Mitte();
        TVect plateSize = dyn->FSize, plateCorner = dyn->FAbsPos;
        plateSize[a] = d;
        if (FSchnittkante == skZUnten) {
            // The new product is the upper rest; the cut one stays as the bottom plate.
            const int32_t bottom = dyn->FAbsPos.kz;
            // For a block from 0 to 100 and d = 10, the new product is 90 high from 10 upwards;
            // dyn gets centre 5 and half 5, so it spans 0 to 10.
            plateSize.kz = dyn->FSize.kz - d;
            plateCorner.kz = bottom + d;
            centre.kz = bottom + d / 2;
            half.kz = d / 2;
        } else if (korvex::KantePlus(FSchnittkante)) {
            // For a block from 0 to 100 and d = 10, the plate spans 90 to 100; centre and half
            // both become 45, so dyn spans 0 to 90.
            plateCorner[a] = dyn->FAbsPos[a] + dyn->FSize[a] - d;
            centre[a] -= d / 2;
            half[a] -= d / 2;
        } else {
            // The plate keeps the block's corner. With the same numbers centre becomes 55 and half
            // 45, so dyn spans 10 to 100.
            centre[a] += d / 2;
            half[a] -= d / 2;
        }
        const TVect plateCentre{plateCorner.kx + plateSize.kx / 2, plateCorner.ky + plateSize.ky / 2,
                                plateCorner.kz + plateSize.kz / 2};
        // The plate takes the base data of the cut product, not the cutter's own from FEigen.
        TElDynamik* plate = korvex::CreateDynamik(plateCentre, plateSize, dyn->DynBaseData);
        const TVect newSize{2 * half.kx, 2 * half.ky, 2 * half.kz};
        dyn->FSize = newSize;
        dyn->SetAbsPosOhneLastMove({centre.kx - newSize.kx / 2, centre.ky - newSize.ky / 2, centre.kz - newSize.kz / 2});
        dyn->FCenter = dyn->Mitte();
        // The loop leaves out plate and dyn themselves, since exchanging dyn for plate there would
        // make the plate its own support.
        if (FSchnittkante == skZOben) {
            // What stood on the block stands on the top plate, which stands on the block.
            for (TEl* o : PlantLists().NormDynListe.Items())
                if (auto* on = korvex::DynamikOf(o); on && on != plate && on != dyn) on->TauschePlattForm(dyn, plate);
            plate->GetOCenterUndAndereVon(*dyn);
        }
        for (TElDynamik* p : {plate, dyn}) {
            p->Rebuild();
            p->SetVisTurned2D(true);
            p->SetVisChanged3D(true);
            p->SetSimChanged(true);
        }
    }
}
