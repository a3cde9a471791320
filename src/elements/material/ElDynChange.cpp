/*
 * Implements the elements that alter products lying in their area: converter, divider, deformer
 * and sleeper, plus the services they share. In its tic method an element checks its signal,
 * collects the overlapping products into a local list, and then converts, cuts, resizes or parks
 * them. Collecting first matters, because these actions create products, kill them or move them
 * between the global lists. Elements that remember products from one tic to the next drop them in
 * RemoveAusLokalenListen, so no pointer outlives its product. The old converter is loaded merely
 * to be replaced by the new one through DoAltZuNeu.
 */
#include "elements/material/ElDynChange.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>
#include <string>

#include "core/SiUnits.h"
#include "core/ZStream.h"
#include "core/ZStreamErrors.h"
#include "elements/material/ElDynDreh.h"
#include "elements/material/ElEditHilfen.h"
#include "plant/AltZuNeu.h"
#include "plant/ModulFactory.h"
#include "plant/PlantLists.h"
#include "plant/SimGlobals.h"
#include "plant/UnDoEdit.h"
#include "plant/VisuHooks.h"
#include "signals/IntfInfo.h"
#include "signals/IntfInfoList.h"

namespace {

// Maps the indexes 0, 1, 2 to the x, y and z axis, so loops can pair an axis with an entry of a
// plain array or with rec.Axis(i).
constexpr TKoord kAxes[3] = {TKoord::kx, TKoord::ky, TKoord::kz};
// Cosine of 45 degrees, the lowest limit the converter accepts for CosMaxWinkel. A row of a
// rotation matrix has length 1, so at most one of its entries can exceed this value, which makes
// the nearest main axis unique.
constexpr double kCos45 = 0.70710678118654752;

// Null counts as not alive, so the result of a cast such as DynamikOf can be passed in unchecked.
bool Alive(const TModul* m) { return m && !m->FModulIsUnTot; }

// An ordinary product takes a new box (its generator record stays).
void Reshape(TElDynamik& d, const TVect& pos, const TVect& size) {
    // Size and position are both set before Mitte() is read, so that FCenter belongs to the new
    // box. The flags at the end announce the change to the 2D view, the 3D view and the
    // simulation; pos is the corner with the lowest coordinates, not the centre.
    d.FSize = size;
    d.SetAbsPosOhneLastMove(pos);
    d.FCenter = d.Mitte();
    d.Rebuild();
    d.SetVisTurned2D(true);
    d.SetVisChanged3D(true);
    d.SetSimChanged(true);
}

// One generator serves every divider. It is seeded from the random device at first use, and
// SetRandomSeed replaces that seed for repeatable runs.
std::mt19937& TeilerRandom() {
    static std::mt19937 r{std::random_device{}()};
    return r;
}

// Never returns: the exception ends the loading of the element, with its name, the bad value and
// the permitted range in the message.
[[noreturn]] void RefuseCount(const TEl& el, const char* what, int32_t v, int32_t lo, int32_t hi) {
    throw korvex::EStreamCorrupt("Datei ist beschädigt: '" + el.GetElName() + "' " + what + " " + std::to_string(v) +
                                 " (erlaubt " + std::to_string(lo) + " .. " + std::to_string(hi) + ")");
}

}  // namespace

// ---- shared product services --------------------------------------------------------------------

bool TTransformList::Has(const TElDyn* dyn) const {
    // Compares by pointer. Asking for null finds a record whose product was cleared by ForgetDyn.
    return std::any_of(FItems.begin(), FItems.end(), [dyn](const auto& r) { return r->FDyn == dyn; });
}

// Takes ownership in either case: a null record or a second record for the same product is
// refused, and the refused record is destroyed on return.
bool TTransformList::Add(std::unique_ptr<TDynTransformData> rec) {
    if (!rec || Has(rec->FDyn)) return false;
    FItems.push_back(std::move(rec));
    return true;
}

// The record itself stays and just loses its product. TElTransformer::Tic5b drops it in its next
// pass, since a null product is not alive, so indexes do not shift here.
void TTransformList::ForgetDyn(const TModul* dyn) {
    for (auto& r : FItems)
        if (r->FDyn == dyn) r->FDyn = nullptr;
}

namespace korvex {

// Returns a snapshot, ordinary products first and turnable ones after them, so callers may create
// or kill products while walking it. A turnable product counts as overlapping when either of its
// two tests succeeds.
std::vector<TElDyn*> OverlappedDynsAndDynDrehs(const TEl& el) {
    std::vector<TElDyn*> out;
    for (TEl* e : PlantLists().NormDynListe)
        if (auto* d = korvex::DynOf(e); Alive(d) && el.Overlapp(*d)) out.push_back(d);
    for (TEl* e : SimGlobals().DrehDynListe)
        if (auto* d = korvex::DynDrehOf(e); Alive(d) && (d->OverLapp1(el) || d->OverLapp2(el)))
            out.push_back(d);
    return out;
}

// A product that already has a record keeps it, so a transformation under way is not restarted
// while the product remains in the area.
void AddOverlappedDynsAndDynDrehs(const TEl& el, TTransformList& list) {
    for (TElDyn* d : OverlappedDynsAndDynDrehs(el)) {
        if (list.Has(d)) continue;
        auto rec = std::make_unique<TDynTransformData>();
        rec->FDyn = d;
        list.Add(std::move(rec));
    }
}

// Carries out one step of a resize and is called once per tic until the record is finished.
// Turnable products handle the record themselves; the rest of this method is for ordinary ones.
void TransformDyn(TElDyn& dyn, TDynTransformData& rec) {
    if (auto* dd = korvex::DynDrehOf(&dyn)) {
        dd->TransformDyn(rec);
        return;
    }
    auto* d = korvex::DynamikOf(&dyn);
    if (!d || rec.FFinished) return;
    TVect delta{};
    for (TKoord k : kAxes) {
        // The difference is measured anew at each step and divided by the steps left, so rounding
        // in one step is made up in the next. Growing from 1000 to 2000 in 4 steps adds 1000/4,
        // 750/3, 500/2 and, as the last step, the remaining 250.
        const int32_t diff = rec.FTargetSize[k] - d->FSize[k];
        delta[k] = rec.FSteps > 1 ? RoundMy(diff / rec.FSteps) : diff;
    }
    // The count is updated before the early return below, so a record finishes on time even when a
    // step changes nothing.
    if (rec.FSteps > 1) {
        rec.FSteps -= 1;
    } else {
        rec.FSteps = 0;
        rec.FFinished = true;
    }
    // Without a change there is no rebuild and neither view is marked as changed.
    if (delta == TVect{}) return;
    TVect centre = d->Mitte(), size = d->FSize;
    for (int32_t i = 0; i < 3; ++i) {
        const TKoord k = kAxes[i];
        // Growth is split into two equal whole halves, so a delta of 101 gives h = 50 and a growth
        // of 100. A shrinking product has a negative h and runs through the same cases.
        const int32_t h = delta[k] / 2;
        if (h == 0) continue;
        // The alignment decides which edge stays put. With centre 100, size 40 and h = 10, the box
        // 80..120 becomes 70..130 when centred, 80..140 for tb2Lks and 60..120 for tb2Rec.
        switch (rec.Axis(i)) {
            case tb2None:
            case tb2Mit: size[k] += 2 * h; break;
            case tb2Lks:
                centre[k] += h;
                size[k] += 2 * h;
                break;
            case tb2Rec:
                centre[k] -= h;
                size[k] += 2 * h;
                break;
        }
    }
    // Reshape expects the low corner, so half the new size is taken off the centre.
    Reshape(*d, {centre.kx - size.kx / 2, centre.ky - size.ky / 2, centre.kz - size.kz / 2}, size);
}

// Parks a product without deleting it: it leaves the product lists and all tic lists, loses its
// hook and is kept in sleepList. A product already asleep there is left as it is. The display is
// told that it was removed, provided there is a queue.
void RunSchlafeEin(TElDynamik& dyn, TElemList& sleepList) {
    if (sleepList.Contains(&dyn)) return;
    dyn.RemoveFromList(PlantLists().NormDynListe);
    dyn.RemoveFromList(PlantLists().FuellbareDynListe);
    for (int32_t t = 0; t < TicNumCount; ++t) dyn.RemoveFromList(SimGlobals().TicList(static_cast<TTicNum>(t)));
    dyn.FHook = nullptr;
    dyn.NormalHooked = false;
    sleepList.Add(&dyn);
    if (auto* q = VisuQueues()) q->ElementRemoved(dyn);
}

// Reverses RunSchlafeEin for a product found in sleepList and ignores others. The fillable list is
// joined again according to DynFillable; the hook is not restored, so the product wakes up
// unhooked.
void RunWacheAuf(TElDynamik& dyn, TElemList& sleepList) {
    if (!sleepList.Contains(&dyn)) return;
    sleepList.Remove(&dyn);
    dyn.AddToList(PlantLists().NormDynListe);
    if (dyn.DynBaseData.DynFillable) dyn.AddToList(PlantLists().FuellbareDynListe);
    dyn.RegisterTics();
    // The old position is set to the present one and the last move cleared, so the time asleep
    // does not show up as a movement.
    dyn.FOldPos = dyn.FAbsPos;
    dyn.FOldDiaEcke = dyn.DiaEckeFunc();
    dyn.LastMove = {};
    if (auto* q = VisuQueues()) q->ElementAdded(dyn);
}

}  // namespace korvex

// ---- the converter -------------------------------------------------------------------------------

TElDynConvert2::TElDynConvert2() { Tics.Include(Tn10); }

void TElDynConvert2::IntfInfoNames(TIntfInfoPhase phase) {
    TElBitBase::IntfInfoNames(phase);
    korvex::AktivBitAlwaysOn(*this, phase);
}

void TElDynConvert2::JoinGlobalLists() {
    TElBitBase::JoinGlobalLists();
    if (!GroupDummy) AddToList(SimGlobals().DynAbmeldeListe);
}

// The list is built at the first call and shared by all converters, which is why its lambdas
// receive the element as an argument instead of capturing one.
const korvex::TFieldList<TElDynConvert2>& TElDynConvert2::Fields() {
    using F = korvex::TFieldList<TElDynConvert2>;
    static const F list{
        F::AfterLoad([](TElDynConvert2& c) {
            c.FEigen.Init(&c);
            c.FLoadedSignal = true;
        }),
        F::AfterDefaults([](TElDynConvert2& c) { c.FEigen.Init(&c); }),
        F::Enum(&TElDynConvert2::FConvertTyp, ctNone, "ConvertTyp").Since('S').Default(ctNachTurnable),
        F::Of(&TElDynConvert2::CosMaxWinkel, "CosMaxWinkel").Since('S').Default(kCos45),
        F::Of(&TElDynConvert2::FConvDynWenn0, "ConvDynWenn0")
            .Caption("Konvertiere nach Dynamik, wenn Bit = \"0\"")
            .Since('S'),
        EigeneDynsField<TElDynConvert2>(&TElDynConvert2::FEigen).Since('S'),
        F::Reserve(&TElDynConvert2::FReserve2).Since('S'),
        F::Reserve(&TElDynConvert2::FReserve3).Since('S'),
        // Older files: the kind and the options in one byte, from version 64 the option words.
        F::Older('S',
                 [](TElDynConvert2& c, TZStream& s) {
                     // The low two bits hold the kind, the upper six the options: 0x46 splits into
                     // kind 2 and options 0x44. The option bits keep their places and are not
                     // shifted down. The reads must stay in this order, since each one moves the
                     // stream on.
                     const uint8_t b = s.ReadByte();
                     c.FConvertTyp = static_cast<TConvertTyp>(b & 3);
                     c.FGenOpts = static_cast<uint8_t>(b & 0xFC);
                     c.CosMaxWinkel = s.ReadReal();
                     // Files before version 64 end this block after the angle, so the words below
                     // may be read from newer ones alone. Bit 0 of FReserveOpts carries what is
                     // now a field of its own, FConvDynWenn0.
                     if (StreamFileVersion >= 64) {
                         c.FVisibleOpts = s.ReadDWord();
                         c.FReserveOpts = s.ReadDWord();
                         c.FReserve2 = s.ReadDWord();
                         c.FReserve3 = s.ReadDWord();
                         c.FConvDynWenn0 = (c.FReserveOpts & 1u) != 0;
                         c.ChangesFromOldFlags(c.FVisibleOpts);
                     }
                 }),
        // A damaged angle would convert everything or nothing; the floor is 45 degrees.
        F::AfterLoad([](TElDynConvert2& c) {
            if (!(c.CosMaxWinkel >= kCos45) || c.CosMaxWinkel > 1) c.CosMaxWinkel = kCos45;
        }),
    };
    return list;
}

void TElDynConvert2::EdiDoAfterLoad() {
    TElBitBase::EdiDoAfterLoad();
    IntfInfosDoAfterLoad(FIntfInfos);
}

// Called when a module disappears. Both lists hold bare pointers, which would dangle if the
// element stayed in them; a module that is not an element cannot be in either.
void TElDynConvert2::RemoveAusLokalenListen(TModul* removed) {
    TElBitBase::RemoveAusLokalenListen(removed);
    if (auto* el = korvex::ElOf(removed)) {
        Ausgerichtete.Remove(el);
        FEigen.Liste.Remove(el);
    }
}

// Translates the old pairs of "make" and "undo" bits into a change flag plus the value to set.
// Bits 0x09, for example, make products invisible (bit 0) and clear their inactive state (bit 3).
// FEigen.Chg must already exist, as it is dereferenced here.
void TElDynConvert2::ChangesFromOldFlags(uint32_t bits) {
    TDynBaseData& d = FEigen.Data;
    TChangeBaseData& c = *FEigen.Chg;
    struct Pair {
        uint32_t make, unmake;
        TChgFlag flag;
        bool TDynBaseData::*field;
    };
    const Pair pairs[] = {{1u << 0, 1u << 1, ChgInVisible, &TDynBaseData::DynInVisible},
                          {1u << 2, 1u << 3, ChgInaktivDyn, &TDynBaseData::DynInaktivDyn},
                          {1u << 4, 1u << 5, ChgInSensitiv, &TDynBaseData::DynInSensitiv},
                          {1u << 6, 1u << 7, ChgUnGreifbar, &TDynBaseData::DynUnGreifbar}};
    for (const Pair& p : pairs) {
        const bool on = (bits & p.make) != 0, off = (bits & p.unmake) != 0;
        // With neither bit set the property is not to be touched, so its change flag is left
        // alone.
        if (!on && !off) continue;
        c.Set(p.flag, true);
        d.*p.field = !off;  // the undoing flag wins when both are set
    }
}

// Puts a new converter in the place of the old one and copies its name, box, kind and option
// words. The swap comes first, the copied values follow, so they are what remains in the new
// element.
TElDynConvert2* TElDynConvert2::CreateAusDynConvert(TElDynConvert& old) {
    auto* n = korvex::CreateElement<TElDynConvert2>();
    n->EdiTauscheDiesesElementGegenMich(old);
    n->SetElName(old.GetElName());
    n->FAbsPos = old.FAbsPos;
    n->FSize = old.FSize;
    n->FConvertTyp = old.ConvertTyp;
    // Bit 4 of the old options is not carried over: 0x1C arrives as 0x0C.
    n->FGenOpts = static_cast<uint8_t>(old.FGenOpts & ~(1u << 4));
    // The old MaxWinkel is not used; a replaced converter starts with the 45 degree limit.
    n->CosMaxWinkel = std::cos(std::numbers::pi / 4);
    n->FConvDynWenn0 = false;
    n->FVisibleOpts = old.FVisibleOpts;
    n->FReserveOpts = old.FReserveOpts;
    n->FReserve2 = old.FReserve2;
    n->FReserve3 = old.FReserve3;
    n->ChangesFromOldFlags(old.FVisibleOpts);
    n->FCreatedAusConvert = true;
    // The old converter had no signal: the new one works always.
    n->IntfBit()->InitBlind(korvex::Caption4("Aktiv", "Active", "Actif", "Activo"), atBit, mbAusg);
    return n;
}

// True when each row of the matrix has an entry above the limit, that is, when each axis lies
// close enough to some main axis. At the 45 degree limit a turn of 30 degrees passes with 0.866,
// and so does one of 60 degrees, being 30 away from the next axis. With a limit of 0.95 both fail.
bool TElDynConvert2::IsImWinkel(const TMatrixx& m) const {
    for (int r = 0; r < 3; ++r) {
        bool row = false;
        for (int c = 0; c < 3; ++c) row = row || std::abs(m.At(r, c)) > CosMaxWinkel;
        if (!row) return false;
    }
    return true;
}

void TElDynConvert2::SetCosMaxWinkel(double v) {
    // A value out of range is replaced by the floor rather than clamped to the nearer end, so 1.5
    // becomes 0.7071. The negated comparison also catches NaN, for which every ordinary comparison
    // is false.
    if (!(v >= kCos45) || v > 1) v = kCos45;
    korvex::SetField(*this, &TElDynConvert2::CosMaxWinkel, v);
}

// Works in three stages: choose the mode from the signal, collect the products concerned, then
// convert them and write the changed properties. An unused signal counts as switched on.
void TElDynConvert2::Tic10() {
    TConvertTyp mode = FConvertTyp;
    bool back = false;
    TIntfInfo* bit = IntfBit();
    if (bit->Used() && !bit->GX()) {
        // With the signal at 0 the converter rests, unless FConvDynWenn0 is set; then it turns
        // products back into ordinary ones and leaves their properties alone.
        if (!FConvDynWenn0) return;
        mode = ctNachDyn;
        back = true;
    }
    const TChangeBaseData& c = *FEigen.Chg;
    const bool changes =
        !back && (c.Get(ChgInVisible) || c.Get(ChgInaktivDyn) || c.Get(ChgInSensitiv) || c.Get(ChgUnGreifbar));
    // listA takes ordinary products, listB turnable ones. They are filled before any conversion,
    // and just as far as the mode or a property change needs them.
    std::vector<TElDynamik*> listA;
    std::vector<TElDynDreh*> listB;
    if (mode == ctNachTurnable || changes) {
        // Prepares the element's data for the QuickOverLapp tests in the loop, so it has to come
        // first.
        InitQuickOverlapp();
        for (TEl* e : PlantLists().NormDynListe)
            if (auto* d = korvex::DynamikOf(e); Alive(d) && !korvex::DynDrehOf(d) && QuickOverLapp(*d))
                listA.push_back(d);
    }
    if (mode == ctNachDyn || mode == ctAusrichten || changes) {
        for (TEl* e : SimGlobals().DrehDynListe)
            if (auto* d = korvex::DynDrehOf(e); Alive(d) && (d->OverLapp1(*this) || d->OverLapp2(*this)))
                listB.push_back(d);
    }
    std::vector<TElDyn*> changed;
    switch (mode) {
        case ctNachDyn:
            for (TElDynDreh* d : listB) {
                // A product turned too far stays turnable, yet still gets the property changes
                // below.
                if (!IsImWinkel(d->Matrix)) {
                    changed.push_back(d);
                    continue;
                }
                // The old product is killed only once its replacement exists; if the conversion
                // yields null, it lives on unchanged.
                if (TElDynamik* plain = d->ConvertToDynamik()) {
                    d->MacheModulUnTot();
                    changed.push_back(plain);
                }
            }
            break;
        case ctNachTurnable:
            for (TElDynamik* d : listA) {
                if (TElDyn* turned = d->ConvertToDynDreh()) {
                    d->MacheModulUnTot();
                    changed.push_back(turned);
                }
            }
            // The originals have been replaced by now, and the replacements are already in
            // changed. Clearing the list keeps the common step below from adding the originals
            // again.
            listA.clear();
            for (TElDynDreh* d : listB) changed.push_back(d);
            break;
        case ctAusrichten:
            for (TElDynDreh* d : listB) {
                changed.push_back(d);
                // Ausgerichtete remembers who has been aligned, so a product is not aligned afresh
                // at each tic while it stays in the area.
                if (Ausgerichtete.Contains(d) || !IsImWinkel(d->Matrix)) continue;
                d->Ausrichten();
                Ausgerichtete.Add(d);
            }
            // Fewer products present than remembered means that one has left. The whole memory is
            // then cleared: if three were aligned and one leaves, 2 < 3 holds and the two others
            // are aligned once more at the next tic.
            if (static_cast<int32_t>(listB.size()) < Ausgerichtete.Count()) Ausgerichtete.Clear();
            break;
        case ctNone:
            for (TElDynDreh* d : listB) changed.push_back(d);
            break;
    }
    if (!changes) return;
    for (TElDynamik* d : listA) changed.push_back(d);
    const TDynBaseData& v = FEigen.Data;
    for (TElDyn* d : changed) {
        if (!Alive(d)) continue;
        TDynBaseData& b = d->DynBaseData;
        // A property is written only if its change flag is set; the others keep the value the
        // product came with.
        if (c.Get(ChgInVisible)) b.DynInVisible = v.DynInVisible;
        if (c.Get(ChgInaktivDyn)) b.DynInaktivDyn = v.DynInaktivDyn;
        if (c.Get(ChgInSensitiv)) b.DynInSensitiv = v.DynInSensitiv;
        if (c.Get(ChgUnGreifbar)) b.DynUnGreifbar = v.DynUnGreifbar;
    }
}

// ---- the old converter -------------------------------------------------------------------------

void TElDynConvert::Store(TZStream& s) {
    TElStatik::Store(s);
    // Same layout as Load reads: kind in the low two bits, options in the upper six. The masks
    // keep the two from overwriting each other.
    s.WriteByte(static_cast<uint8_t>((ConvertTyp & 3) | (FGenOpts & 0xFC)));
    s.WriteReal(MaxWinkel);
    for (uint32_t v : {FVisibleOpts, FReserveOpts, FReserve2, FReserve3}) s.WriteDWord(v);
}

void TElDynConvert::Load(TZStream& s) {
    TElStatik::Load(s);
    const uint8_t b = s.ReadByte();
    ConvertTyp = static_cast<TConvertTyp>(b & 3);
    FGenOpts = static_cast<uint8_t>(b & 0xFC);
    MaxWinkel = s.ReadReal();
    // Older files lack these four words; the members then keep the values they had before loading.
    if (StreamFileVersion >= 64) {
        FVisibleOpts = s.ReadDWord();
        FReserveOpts = s.ReadDWord();
        FReserve2 = s.ReadDWord();
        FReserve3 = s.ReadDWord();
    }
    // The element just queues itself here. The exchange for a TElDynConvert2 happens later, when
    // DoAltZuNeu is called.
    korvex::AddToAltZuNeuListe(this);
}

void TElDynConvert::DoAltZuNeu() { TElDynConvert2::CreateAusDynConvert(*this); }

// ---- the divider --------------------------------------------------------------------------------

TElTeiler::TElTeiler() { Tics.Include(Tn6); }

// Affects all dividers, as they share one generator. The same seed gives the same colours as long
// as the products are divided in the same order.
void TElTeiler::SetRandomSeed(uint32_t seed) { TeilerRandom().seed(seed); }

void TElTeiler::IntfInfoNames(TIntfInfoPhase phase) {
    TElBitBase::IntfInfoNames(phase);
    auto name = korvex::Caption4("Aktiv (steigende Flanke)", "Active (rising slope)", "Actif (flanc haussier)",
                                 "Activo (flanco ascendente)");
    if (phase == iiCreate) IntfBit()->InitUsed(name, atBit, mbAusg);
    else if (phase == iiInit) IntfBit()->SetIntfName(name);
}

const korvex::TFieldList<TElTeiler>& TElTeiler::Fields() {
    using F = korvex::TFieldList<TElTeiler>;
    static const F list{
        F::AfterLoad([](TElTeiler& t) { t.FEigen.Init(&t); }),
        F::AfterDefaults([](TElTeiler& t) { t.FEigen.Init(&t); }),
        F::Of(&TElTeiler::FDivX, "DivX").Caption("X:").Default(2),
        F::Of(&TElTeiler::FDivY, "DivY").Caption("Y:").Default(1),
        F::Of(&TElTeiler::FDivZ, "DivZ").Caption("Z:").Default(1),
        F::AfterLoad([](TElTeiler& t) {
            // The counts are used as divisors in Tic6, so a file with a value outside 1..MaxDiv is
            // rejected instead of being corrected silently.
            for (auto [v, n] : {std::pair{t.FDivX, "DivX"}, std::pair{t.FDivY, "DivY"}, std::pair{t.FDivZ, "DivZ"}})
                if (v < 1 || v > MaxDiv) RefuseCount(t, n, v, 1, MaxDiv);
        }),
        F::Of(&TElTeiler::FExplosion, "Explosion").Caption("Explosion").Since('E'),
        EigeneDynsField<TElTeiler>(&TElTeiler::FEigen).Since('S'),
        F::Reserve(&TElTeiler::ElTeilerReserveB).Since('E'),
        F::Reserve(&TElTeiler::ElTeilerReserveW).Since('E'),
        F::Reserve(&TElTeiler::ElTeilerReserve2).Since('E'),
        F::Reserve(&TElTeiler::ElTeilerReserve3).Since('E'),
        F::Reserve(&TElTeiler::ElTeilerReserve4).Since('E'),
    };
    return list;
}

void TElTeiler::EdiDoAfterLoad() {
    TElBitBase::EdiDoAfterLoad();
    IntfInfosDoAfterLoad(FIntfInfos);
}

// Turns the division counts along with the element. A quarter turn about z makes (-2, 4, 1) out of
// (4, 2, 1), and the absolute value gives (2, 4, 1). This relies on flips that map axes onto axes.
void TElTeiler::EdiFlip(const TMatrixx& flip) {
    TElBitBase::EdiFlip(flip);
    const double v[3] = {double(FDivX), double(FDivY), double(FDivZ)};
    int32_t out[3];
    for (int r = 0; r < 3; ++r)
        out[r] = std::abs(korvex::RoundMy(flip.At(r, 0) * v[0] + flip.At(r, 1) * v[1] + flip.At(r, 2) * v[2]));
    FDivX = out[0];
    FDivY = out[1];
    FDivZ = out[2];
}

// Values outside 1..MaxDiv are ignored and the old count stays, unlike on loading, where they
// raise an error. The y and z setters follow the same rule.
void TElTeiler::SetDivX(int32_t v) {
    if (v >= 1 && v <= MaxDiv) korvex::SetField(*this, &TElTeiler::FDivX, v);
}
void TElTeiler::SetDivY(int32_t v) {
    if (v >= 1 && v <= MaxDiv) korvex::SetField(*this, &TElTeiler::FDivY, v);
}
void TElTeiler::SetDivZ(int32_t v) {
    if (v >= 1 && v <= MaxDiv) korvex::SetField(*this, &TElTeiler::FDivZ, v);
}
void TElTeiler::Tic6() {
    const bool bit = IntfBit()->GX();
    // Divides on the rising edge alone; otherwise the pieces would be cut again at every tic while
    // the signal is 1.
    if (bit && !LastIntf) {
        std::vector<TElDyn*> list = korvex::OverlappedDynsAndDynDrehs(*this);
        const int32_t counts[3] = {FDivX, FDivY, FDivZ};
        for (int32_t a = 0; a < 3; ++a) {
            const int32_t n = counts[a];
            if (n <= 1) continue;
            const TKoord k = kAxes[a];
            // The size is fixed before the loop, so pieces appended for this axis are not cut
            // along it again, but the next axis does cut them. Counts of 2, 3 and 1 turn one
            // product into 2 and then into 6.
            const std::size_t atStart = list.size();
            for (std::size_t i = 0; i < atStart; ++i) {
                if (auto* dd = korvex::DynDrehOf(list[i])) {
                    dd->Multiply(k, n - 1, list);
                    continue;
                }
                auto* d = korvex::DynamikOf(list[i]);
                if (!Alive(d)) continue;
                TVect piece = d->FSize;
                // Whole-number division: a length of 100 cut by 3 gives pieces of 33, and the
                // remaining 1 is dropped.
                piece[k] = piece[k] / n;
                TVect pos = d->FAbsPos;
                // The original is not replaced but shrinks to become the first piece, at its old
                // corner. The loop below therefore starts at 1.
                Reshape(*d, pos, piece);
                // Normally the pieces lie edge to edge. In an explosion they stand five lengths
                // apart in z, while in x and y they overlap: a piece of 30 gives (30 / 4) * 3 =
                // 21.
                const int32_t step = !FExplosion ? piece[k] : (a == 2 ? 5 * piece[k] : (piece[k] / 4) * 3);
                for (int32_t j = 1; j < n; ++j) {
                    pos[k] += step;
                    // A fresh copy for each piece, so a random colour or the storable flag does
                    // not reach the original.
                    TDynBaseData base = d->DynBaseData;
                    // The pieces of a product kept with the plant are kept too.
                    if (d->IsSemiDynamik()) base.DynStorable = true;
                    if (FExplosion)
                        base.DynNormalColor = std::uniform_int_distribution<uint32_t>(0, 16777214)(TeilerRandom());
                    TElDynamik* p = korvex::CreateDynamik(
                        {pos.kx + piece.kx / 2, pos.ky + piece.ky / 2, pos.kz + piece.kz / 2}, piece, base);
                    // CreateDynamik is given a centre, in which half of an odd size is rounded.
                    // Reshape then sets the exact corner, so the pieces follow the step precisely.
                    Reshape(*p, pos, piece);
                    list.push_back(p);
                }
            }
        }
    }
    LastIntf = bit;
}

// ---- the deformer -------------------------------------------------------------------------------

TElTransformer::TElTransformer() : FBuendig(std::make_unique<TFeatureBuendig>(this, 0)) { Tics.Include(Tn5b); }

// Defined here because deleting FBuendig needs the complete TFeatureBuendig type.
TElTransformer::~TElTransformer() = default;

void TElTransformer::IntfInfoNames(TIntfInfoPhase phase) {
    TElAmorphAdr::IntfInfoNames(phase);
    auto aktiv = korvex::Caption4("Aktiv", "Active", "Actif", "Activo");
    auto x = korvex::Caption4("Dyn Size X", "Dyn Size X", "Dyn Size X", "Dyn Size X");
    auto y = korvex::Caption4("Dyn Size Y", "Dyn Size Y", "Dyn Size Y", "Dyn Size Y");
    auto z = korvex::Caption4("Dyn Size Z", "Dyn Size Z", "Dyn Size Z", "Dyn Size Z");
    auto t = korvex::Caption4("Transform Duration", "Transform Duration", "Transform Duration", "Transform Duration");
    // The create phase makes the five signals and sets their defaults, while the init phase merely
    // renames them and so relies on these pointers being set.
    if (phase == iiCreate) {
        IntfAktiv = static_cast<TIntfInfo*>(NewIntfInfo(aktiv));
        IntfX = static_cast<TIntfInfo*>(NewIntfInfo(x));
        IntfY = static_cast<TIntfInfo*>(NewIntfInfo(y));
        IntfZ = static_cast<TIntfInfo*>(NewIntfInfo(z));
        IntfTime = static_cast<TIntfInfo*>(NewIntfInfo(t));
        IntfAktiv->InitBlind(aktiv, atBit, mbAusg);
        const double fixed[3] = {0.1, 0.2, 0.3};
        TIntfInfo* sizes[3] = {IntfX, IntfY, IntfZ};
        const decltype(x)* names[3] = {&x, &y, &z};
        for (int i = 0; i < 3; ++i) {
            sizes[i]->InitBlind(*names[i], atSWord, mbAusg);
            // One digit stands for 0.001 in SI units, so a raw value of 250 means 0.25 m. The
            // fixed values are given in metres directly, and the duration below in seconds.
            sizes[i]->SetScale_SI_digit(0.001);
            sizes[i]->SetFixedValue(fixed[i]);
        }
        IntfTime->InitBlind(t, atSWord, mbAusg);
        IntfTime->SetScale_SI_digit(0.001);
        IntfTime->SetFixedValue(1.0);
    } else if (phase == iiInit) {
        IntfAktiv->SetIntfName(aktiv);
        IntfX->SetIntfName(x);
        IntfY->SetIntfName(y);
        IntfZ->SetIntfName(z);
        IntfTime->SetIntfName(t);
    }
}

void TElTransformer::JoinGlobalLists() {
    TElAmorphAdr::JoinGlobalLists();
    if (!GroupDummy) AddToList(SimGlobals().DynAbmeldeListe);
}

const korvex::TFieldList<TElTransformer>& TElTransformer::Fields() {
    using F = korvex::TFieldList<TElTransformer>;
    static const F list{
        F::AfterLoad([](TElTransformer& t) { t.FEigen.Init(&t); }),
        F::AfterDefaults([](TElTransformer& t) { t.FEigen.Init(&t); }),
        F::Step([](TElTransformer& t, TZStream& s) { t.FBuendig->StoreFeature(s); },
                [](TElTransformer& t, TZStream& s) { t.FBuendig->LoadData(s); })
            .Since('S'),
        EigeneDynsField<TElTransformer>(&TElTransformer::FEigen).Since('S'),
        F::Reserve(&TElTransformer::ElTransformReserve1).Since('S'),
        F::Reserve(&TElTransformer::ElTransformReserve2).Since('S'),
        F::Reserve(&TElTransformer::ElTransformReserve3).Since('S'),
        F::Reserve(&TElTransformer::ElTransformReserve4).Since('S'),
        // Older files: the new size's scale and fixed values and the time before the
        // alignment and the product data.
        F::Older('S',
                 [](TElTransformer& t, TZStream& s) {
                     // The common scale comes first in the old record but is applied to the three
                     // sizes last, so it has to be held until then. The reads must follow the
                     // order of the file.
                     const double scale = s.ReadReal();
                     TIntfInfo* sizes[3] = {t.IntfX, t.IntfY, t.IntfZ};
                     for (TIntfInfo* i : sizes) i->SetFixedValue(s.ReadReal());
                     t.IntfTime->SetScale_SI_digit(s.ReadReal());
                     t.IntfTime->SetFixedValue(s.ReadReal());
                     t.FBuendig->LoadV40(s);
                     t.FEigen.Data.Load(s);
                     t.ElTransformReserve1 = s.ReadDWord();
                     t.ElTransformReserve2 = s.ReadReal();
                     t.ElTransformReserve3 = s.ReadReal();
                     t.ElTransformReserve4 = s.ReadReal();
                     for (TIntfInfo* i : sizes) i->SetScale_SI_digit(scale);
                 }),
    };
    return list;
}

void TElTransformer::EdiDoAfterLoad() {
    TElAmorphAdr::EdiDoAfterLoad();
    IntfInfosDoAfterLoad(FIntfInfos);
}

void TElTransformer::EdiFlip(const TMatrixx& flip) {
    TElAmorphAdr::EdiFlip(flip);
    const TVect t = flip.Mul(NewDynSize);
    // A turn can make components negative, whereas a size has to stay positive.
    NewDynSize = {std::abs(t.kx), std::abs(t.ky), std::abs(t.kz)};
    FBuendig->FlipEdit(flip);
}

void TElTransformer::RemoveAusLokalenListen(TModul* removed) {
    TElAmorphAdr::RemoveAusLokalenListen(removed);
    // Must run when a product disappears, since a record may hold it over many tics; Tic5b then
    // discards the emptied record.
    FTransformList.ForgetDyn(removed);
    if (auto* el = korvex::ElOf(removed)) FEigen.Liste.Remove(el);
}

// Collects new products while active, drops records that are dead or done, then advances the rest
// by one step. Just the collecting depends on the signal, so a resize that has begun goes on after
// the signal falls or the product leaves the area.
void TElTransformer::Tic5b() {
    if (!IntfAktiv->Used() || IntfAktiv->GX()) {
        korvex::AddOverlappedDynsAndDynDrehs(*this, FTransformList);
        NewDynSize = {korvex::RoundMy(korvex::SiToMy(IntfX->GetScaledValue_SI())),
                      korvex::RoundMy(korvex::SiToMy(IntfY->GetScaledValue_SI())),
                      korvex::RoundMy(korvex::SiToMy(IntfZ->GetScaledValue_SI()))};
    }
    // Runs backwards so that RemoveAt does not shift records still to be visited. A product that
    // already has the wanted size is thus dropped in the same tic it was collected.
    for (int32_t i = FTransformList.Count() - 1; i >= 0; --i) {
        TDynTransformData& r = FTransformList.GetTransData(i);
        TElDyn* d = r.FDyn;
        if (!Alive(d)) {
            FTransformList.RemoveAt(i);
            continue;
        }
        const TVect size = d->FRunTurnable ? d->WirklicheSize() : d->FSize;
        if (size == NewDynSize) FTransformList.RemoveAt(i);
    }
    const double scan = SimGlobals().ScanTimeSeconds();
    for (int32_t i = 0; i < FTransformList.Count(); ++i) {
        TDynTransformData& r = FTransformList.GetTransData(i);
        if (!r.FFirstContact) {
            r.FFirstContact = true;
            r.FTargetSize = NewDynSize;
            // Duration divided by scan time: 1 s at 0.05 s per scan gives 20 steps. A scan time of
            // 0 would divide by zero, so the whole change is then made in one step.
            r.FSteps = scan > 0 ? IntfTime->GetScaledValue_SI() / scan : 1;
            r.FBuendigX = FBuendig->FBuendigX;
            r.FBuendigY = FBuendig->FBuendigY;
            r.FBuendigZ = FBuendig->FBuendigZ;
            r.FFinished = false;
        }
        // A target of 0 or less (from the PLC) would make the product vanish: it stays.
        if (r.FTargetSize.kx <= 0 || r.FTargetSize.ky <= 0 || r.FTargetSize.kz <= 0) continue;
        // The pass above removed the records with null or dead products, so FDyn can be
        // dereferenced here.
        korvex::TransformDyn(*r.FDyn, r);
    }
}

// ---- the sleeper --------------------------------------------------------------------------------

TElSleeper::TElSleeper() { Tics.Include(Tn3); }

void TElSleeper::IntfInfoNames(TIntfInfoPhase phase) {
    TElAmorphAdr::IntfInfoNames(phase);
    auto in = korvex::Caption4("SleepIn", "SleepIn", "SleepIn", "SleepIn");
    auto up = korvex::Caption4("WakeUp", "WakeUp", "WakeUp", "WakeUp");
    if (phase == iiCreate) {
        IntfSleepIn = static_cast<TIntfInfo*>(NewIntfInfo(in));
        IntfWakeUp = static_cast<TIntfInfo*>(NewIntfInfo(up));
        IntfSleepIn->InitUsed(in, atBit, mbAusg);
        IntfWakeUp->InitUsed(up, atBit, mbAusg);
    } else if (phase == iiInit) {
        IntfSleepIn->SetIntfName(in);
        IntfWakeUp->SetIntfName(up);
    }
}

void TElSleeper::JoinGlobalLists() {
    TElAmorphAdr::JoinGlobalLists();
    if (!GroupDummy) AddToList(SimGlobals().DynAbmeldeListe);
}

const korvex::TFieldList<TElSleeper>& TElSleeper::Fields() {
    using F = korvex::TFieldList<TElSleeper>;
    static const F list{
        F::Reserve(&TElSleeper::ElSleeperReserve1),
        F::Reserve(&TElSleeper::ElSleeperReserve2),
    };
    return list;
}

void TElSleeper::EdiDoAfterLoad() {
    TElAmorphAdr::EdiDoAfterLoad();
    IntfInfosDoAfterLoad(FIntfInfos);
}

// A sleeping product that is removed from the plant has to leave the sleep list too, or a later
// wake-up would use a stale pointer.
void TElSleeper::RemoveAusLokalenListen(TModul* removed) {
    TElAmorphAdr::RemoveAusLokalenListen(removed);
    if (auto* el = korvex::ElOf(removed)) FSleepList.Remove(el);
}

// Sending to sleep takes precedence: while SleepIn is 1 or unused, the method returns before
// looking at WakeUp. Waking therefore needs a used SleepIn at 0, together with a WakeUp that is 1
// or unused.
void TElSleeper::Tic3() {
    if (!ScriptIsRun) RunScript();
    InitQuickOverlapp();
    if (!IntfSleepIn->Used() || IntfSleepIn->GX()) {
        // RunSchlafeEin takes the product out of NormDynListe, the very list being walked here, so
        // the hits are gathered first.
        std::vector<TElDynamik*> found;
        for (TEl* e : PlantLists().NormDynListe)
            if (auto* d = korvex::DynamikOf(e); Alive(d) && QuickOverLapp(*d)) found.push_back(d);
        for (TElDynamik* d : found) korvex::RunSchlafeEin(*d, FSleepList);
        return;
    }
    if (!IntfWakeUp->Used() || IntfWakeUp->GX()) {
        // The same precaution for FSleepList, which RunWacheAuf shortens. Sleepers outside the
        // element's area are not woken.
        std::vector<TElDynamik*> found;
        for (TEl* e : FSleepList)
            if (auto* d = korvex::DynamikOf(e); Alive(d) && QuickOverLapp(*d)) found.push_back(d);
        for (TElDynamik* d : found) korvex::RunWacheAuf(*d, FSleepList);
    }
}
