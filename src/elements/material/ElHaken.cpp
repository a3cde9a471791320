/*
 * Two kinds of hook answer, product by product, whether they hold it, and keep the held ones in
 * lists of raw pointers. The plain hook works from its signal: the RunAreYou queries fill
 * HookedList or DrehHoList through Grip, RunHakenMove gives the move to follow, and Tic6e empties
 * both lists once the signal is off. The automatic hook rebuilds its lists: Tic1 clears them, the
 * queries sort touched products in through AddDyn, and Tic6 derives slack and load from what was
 * found. Its latch outlasts the clearing because it sits in the product (Locked), not in the hook.
 */
#include "elements/material/ElHaken.h"

#include <cmath>
#include <numbers>

#include "core/Units.h"
#include "core/ZStream.h"
#include "elements/material/ElDynDreh.h"
#include "elements/signal/SensorLists.h"
#include "plant/ElUrsprung.h"
#include "plant/Poke.h"
#include "plant/SimGlobals.h"
#include "plant/UnDoEdit.h"
#include "signals/IntfInfo.h"
#include "signals/MethInfo.h"
#include "signals/MethKeywords.h"

namespace {
constexpr double DefaultMaxWinkel = std::numbers::pi / 4;

bool IsDreh(const TElDyn* dyn) { return korvex::DynDrehOf(dyn) != nullptr; }
int32_t Top(const TEl& el) { return el.FAbsPos.kz + el.FSize.kz; }
// The two ranges lie apart on the axis (touching is not apart).
bool Apart(int32_t a0, int32_t a1, int32_t b0, int32_t b1) { return a1 < b0 || b1 < a0; }
}  // namespace

// The tolerance is a cosine, not an angle: Tic6e passes cos(FMaxWinkel_SI). For 45 degrees that is
// 0.707; a product turned by 30 degrees about one axis has 0.866 in two rows and 1 in the third
// and passes. A turn by 60 degrees passes too, since its sine of 0.866 stands beside the diagonal,
// so what counts is the distance to the nearest quarter turn.
bool korvex::IsImWinkel(const TMatrixx& m, double tolerance) {
    for (int r = 0; r < 3; ++r) {
        bool any = false;
        for (int c = 0; c < 3; ++c) any = any || std::abs(m.E[3 * r + c]) > tolerance;
        if (!any) return false;
    }
    return true;
}

// ---- hook --------------------------------------------------------------------------------------

void TElHaken::IntfInfoNames(TIntfInfoPhase phase) {
    TElBitBase::IntfInfoNames(phase);
    auto name = korvex::Caption4("Greifen", "Grab", "Saisir", "Agarrar");
    if (phase == iiCreate) IntfBit()->InitUsed(name, atBit, mbAusg);
    if (phase == iiInit) IntfBit()->InitBlind(name, atBit, mbAusg);
}

void TElHaken::JoinGlobalLists() {
    TElBitBase::JoinGlobalLists();
    // A group dummy gets the base class's registration but joins neither of the two lists below.
    if (GroupDummy) return;
    AddToList(SimGlobals().HakenListe);
    AddToList(SimGlobals().DynAbmeldeListe);
}

const korvex::TFieldList<TElHaken>& TElHaken::Fields() {
    using F = korvex::TFieldList<TElHaken>;
    // Entry order and bit numbers describe the stored record, so changing them breaks existing
    // files. FMaxWinkel_SI has no initialiser in the class and has to get its value from one of
    // the steps here.
    static const F list{
        F::AfterLoad([](TElHaken& h) { h.FMaxWinkel_SI = DefaultMaxWinkel; }),
        F::Flags<uint16_t>().Since('E'),
        F::Bit(0, &TElHaken::FDrehDyn, "DrehDyn").Caption("Beim Drehen -> DrehDynamik"),
        F::Bit(5, &TElHaken::FFlaecheZPlus, "FlaecheZPlus").Caption("Nur obere Fläche"),
        F::Flags<uint8_t>().Since('E'),
        F::Bit(0, &TElHaken::FIgnoreX, "IgnoreX").Caption("X - Richtung"),
        F::Bit(1, &TElHaken::FIgnoreY, "IgnoreY").Caption("Y - Richtung"),
        F::Bit(2, &TElHaken::FIgnoreZ, "IgnoreZ").Caption("Z - Richtung"),
        // The tolerance in whole degrees (0: the default).
        F::Step(
            [](TElHaken& h, TZStream& s) {
                // Stored as whole degrees: the default of pi/4 becomes 45.
                h.FMaxWinkel_Grd = static_cast<uint8_t>(korvex::RoundMy(h.FMaxWinkel_SI * 180 / std::numbers::pi));
                s.WriteByte(h.FMaxWinkel_Grd);
            },
            [](TElHaken& h, TZStream& s) {
                h.FMaxWinkel_Grd = s.ReadByte();
                // A stored 30 becomes 0.524 rad; 0 stands for "not set" and gives 45 degrees.
                h.FMaxWinkel_SI = h.FMaxWinkel_Grd == 0 ? DefaultMaxWinkel : h.FMaxWinkel_Grd * std::numbers::pi / 180;
            })
            .Since('E'),
        F::Reserve(&TElHaken::ElHakenReserve2).Since('E'),
        F::AfterDefaults([](TElHaken& h) {
            h.SetVisColorRun(128);
            h.FVisColor = 128;
            h.FMaxWinkel_SI = DefaultMaxWinkel;
        }),
    };
    return list;
}

// A hook without a signal counts as switched off, so it grips nothing and Tic6e empties its lists.
bool TElHaken::Bit() const {
    const TIntfInfo* b = IntfBit();
    return b && b->GX();
}

// The kind of product decides the list, and the queries look a product up by the same split.
// FTempHookedDyn keeps the last one gripped, even after the lists are emptied, until
// RemoveAusLokalenListen clears it.
void TElHaken::Grip(TElDyn* dyn) {
    if (IsDreh(dyn))
        DrehHoList.Add(dyn);
    else
        HookedList.Add(dyn);
    FTempHookedDyn = dyn;
}

bool TElHaken::RunAreYouMyHook(TElDyn* dyn) {
    if (!Bit()) return false;
    // A product already held stays held without a new overlap test; letting go is left to
    // RunAreYouActive1 and Tic6e.
    if (HookedList.Contains(dyn)) return true;
    TElDyn* target = dyn;
    if (FRunTurnable) {
        if (!OverLapp1(*dyn) && !OverLapp2(*dyn)) return false;
        auto* plain = korvex::DynamikOf(dyn);
        if (FDrehDyn && plain && !IsDreh(dyn))
            if (TElDynDreh* neu = korvex::ConvertToDynDreh(*plain)) {
                // The ordinary product is retired only once its rotatable replacement exists, and
                // the replacement is what gets gripped. If the conversion yields nothing, the
                // ordinary product is gripped as it is.
                plain->MacheModulUnTot();
                target = neu;
            }
    } else {
        if (!Overlapp(*dyn)) return false;
        // With a hook top at 1200 a product top of 1199 is taken and one of 1200 refused.
        if (FFlaecheZPlus && Top(*dyn) >= Top(*this)) return false;
    }
    Grip(target);
    return true;
}

// Here the product runs the overlap tests against the hook, the reverse of RunAreYouMyHook.
// Nothing is converted; Grip just files the product by its kind.
bool TElHaken::RunAreYouMyHookTurned(TElDyn* dyn) {
    if (!Bit()) return false;
    if (DrehHoList.Contains(dyn)) return true;
    if (!dyn->OverLapp1(*this) && !dyn->OverLapp2(*this)) return false;
    Grip(dyn);
    return true;
}

bool TElHaken::RunAreYouActive1(TElDyn* dyn) {
    bool active = Bit();
    if (active && !FRunTurnable) {
        // Used for an unturned hook only: the product leaves HookedList, and the cleared flag
        // skips the remaining tests and the renewed grip at the end.
        auto drop = [&] {
            HookedList.Remove(dyn);
            active = false;
        };
        // Equal tops keep a held product, whereas a new grip in RunAreYouMyHook already refuses
        // them.
        if (FFlaecheZPlus && Top(*this) < Top(*dyn)) drop();
        // On an ignored axis the hook moves without the product, so the two can drift apart there.
        // A hook range of 0 to 100 still holds a product at 100 to 200 and loses one that starts
        // at 101.
        const TVect h1 = DiaEckeFunc(), d1 = dyn->DiaEckeFunc();
        if (active && FIgnoreX && Apart(FAbsPos.kx, h1.kx, dyn->FAbsPos.kx, d1.kx)) drop();
        if (active && FIgnoreY && Apart(FAbsPos.ky, h1.ky, dyn->FAbsPos.ky, d1.ky)) drop();
        if (active && FIgnoreZ && Apart(FAbsPos.kz, h1.kz, dyn->FAbsPos.kz, d1.kz)) drop();
    }
    // A product that is still active but missing from the list of its kind is taken up here.
    if (active && !(IsDreh(dyn) ? DrehHoList.Contains(dyn) : HookedList.Contains(dyn))) Grip(dyn);
    return active;
}

// The move is the same for every product held. With FIgnoreZ a hook move of (5, 0, 20) is passed
// on as (5, 0, 0).
TVect TElHaken::RunHakenMove(TElDyn*) {
    TVect m = LastMove;
    if (FIgnoreX) m.kx = 0;
    if (FIgnoreY) m.ky = 0;
    if (FIgnoreZ) m.kz = 0;
    return m;
}

void TElHaken::Tic6e() {
    if (Bit()) return;
    try {
        if (FDrehDyn) {
            const double tolerance = std::cos(FMaxWinkel_SI);
            // A copy, so that the loop stays valid when retiring a product takes it out of
            // DrehHoList through RemoveAusLokalenListen.
            const std::vector<TEl*> held = DrehHoList.Items();
            for (TEl* el : held) {
                auto* dreh = korvex::DynDrehOf(el);
                if (!dreh || dreh->FModulIsUnTot || !korvex::IsImWinkel(dreh->Matrix, tolerance)) continue;
                dreh->ConvertToDynamik();
                dreh->MacheModulUnTot();
            }
        }
    } catch (const std::exception&) {
        // A product that cannot be turned back stays rotatable.
    }
    // Both lists are emptied even if a conversion threw; the exception ends the loop, so products
    // after the failing one stay rotatable as well.
    HookedList.Clear();
    DrehHoList.Clear();
}

// The lists and FTempHookedDyn hold bare pointers, so a product that goes away has to be dropped
// from all of them here.
void TElHaken::RemoveAusLokalenListen(TModul* removed) {
    if (auto* el = korvex::ElOf(removed)) {
        HookedList.Remove(el);
        DrehHoList.Remove(el);
    }
    if (FTempHookedDyn == removed) FTempHookedDyn = nullptr;
    TElBitBase::RemoveAusLokalenListen(removed);
}

void TElHaken::SetMaxWinkel_SI(double v) {
    // Rounding before clamping makes the value survive a store and load unchanged: 0.5 rad is 28.6
    // degrees and is kept as 29. The lower limit of 1 matters because a stored 0 is read back as
    // the default.
    const double degrees = std::clamp(std::round(v * 180 / std::numbers::pi), 1.0, 90.0);
    SetWithUnDo(*this, FMaxWinkel_SI, degrees * std::numbers::pi / 180,
                        KORVEX_UNDO_SETTER(TElHaken, SetMaxWinkel_SI));
}

std::unique_ptr<TPokeList> TElHaken::PeekProcList() {
    auto list = TElBitBase::PeekProcList();
    list->Add("Gegriffen", [this](uint32_t& v) { v = Gegriffen() ? 1 : 0; }, pnGegriffen, ptBit);
    return list;
}

namespace {
const TAntrDeklaName HakenNames[] = {
    {korvex::kw::Hooked, pnGegriffen, ptBit, u_bool, rwR},
};
}  // namespace

bool TElHaken::EdiElemDeklaNameToOper(const std::string& nameUpper, TMethRec& rec, TMethInfoList* list) {
    return korvex::MatchDeklaNamesIn(*this, HakenNames, nameUpper, rec, list) ||
           TElBitBase::EdiElemDeklaNameToOper(nameUpper, rec, list);
}

TPokeProc TElHaken::EdiElemNumGetMethod(TPokeNum num, int32_t subNr) {
    if (num == pnGegriffen) return [this](uint32_t& v) { v = Gegriffen() ? 1 : 0; };
    return TElBitBase::EdiElemNumGetMethod(num, subNr);
}

// ---- automatic hook ----------------------------------------------------------------------------

void TElAHaken::IntfInfoNames(TIntfInfoPhase phase) {
    TElBitBase::IntfInfoNames(phase);
    auto schlaff = korvex::Caption4("Seil ist schlaff", "Rope is flabby", "Corde est avachi", "La cuerda está floja");
    auto last = korvex::Caption4("Last am Haken", "Load on hook", "Fardeau tient au crochet", "Carga en el gancho");
    if (phase == iiCreate) {
        // The second signal is made in the create phase only; the init phase relies on it being
        // there. Both signals are declared mbEing because the hook writes them in Tic6, while the
        // plain hook's mbAusg signal is read.
        IntfLastAmHaken = static_cast<TIntfInfo*>(NewIntfInfo(last));
        IntfBit()->InitUsed(schlaff, atBit, mbEing);
        IntfLastAmHaken->InitUsed(last, atBit, mbEing);
    } else if (phase == iiInit) {
        IntfBit()->InitBlind(schlaff, atBit, mbEing);
        IntfLastAmHaken->InitBlind(last, atBit, mbEing);
    }
}

void TElAHaken::JoinGlobalLists() {
    TElBitBase::JoinGlobalLists();
    if (GroupDummy) return;
    AddToList(SimGlobals().HakenListe);
    AddToList(SimGlobals().DynAbmeldeListe);
}

const korvex::TFieldList<TElAHaken>& TElAHaken::Fields() {
    using F = korvex::TFieldList<TElAHaken>;
    static const F list{
        F::Reserve(&TElAHaken::ElAHakenReserve).Since('R'),
        // Older files: the load signal in the old record (from '3'), the reserves (from 'E'),
        // an operand (from 'F').
        F::Older('R',
                 [](TElAHaken& h, TZStream& s) {
                     const int32_t v = StreamFileVersion;
                     if (v >= '3') korvex::ReadIntfInfoOld(s, h.IntfLastAmHaken);
                     if (v >= 'E')
                         for (uint32_t& r : h.ElAHakenReserve) r = s.ReadDWord();
                     if (v >= 'F') (void)s.ReadA();
                 }),
        F::AfterDefaults([](TElAHaken& h) {
            h.SetVisColorRun(128);
            h.FVisColor = 128;
            h.FVisImageRec = TImageTypeRec::OfType(itStumpf);
            h.FVisImageRec.ISubType1 = st1Zm;
        }),
    };
    return list;
}

void TElAHaken::Tic1() {
    // MovedUp keeps the direction of the last vertical move, also through scans in which the hook
    // stands still. It is taken before the base tick and later compared in AddDyn with the
    // LastMove valid then, which shows the moment the hook starts upward.
    if (LastMove.kz != 0) MovedUp = LastMove.kz > 0;
    TElBitBase::Tic1();
    HookedList.Clear();
    ProcessedList.Clear();
}

// The latch flips when the hook goes up after having gone down: the first lift sets Locked and the
// product lands in HookedList, the lift after the next lowering clears it and the product lands in
// ProcessedList. A second call in the same scan would flip it back, so RunAreYouMyHook and
// RunAreYouMyHookTurned look in both lists first.
void TElAHaken::AddDyn(TElDyn* dyn) {
    auto* d = korvex::DynamikOf(dyn);
    if (!d) return;
    if (!MovedUp && LastMove.kz > 0) d->Locked = !d->Locked;
    if (d->Locked)
        HookedList.Add(dyn);
    else
        ProcessedList.Add(dyn);
}

bool TElAHaken::Carries(int32_t top) const {
    // For a hook 100 high at 500, product tops from 500 to 520 are carried.
    return FAbsPos.kz >= top - korvex::RoundMy(0.2 * FSize.kz) && top >= FAbsPos.kz;
}

bool TElAHaken::RunAreYouMyHook(TElDyn* dyn) {
    if (!HookedList.Contains(dyn) && !ProcessedList.Contains(dyn)) {
        bool touches;
        if (FRunTurnable) {
            touches = OverLapp1(*dyn) || OverLapp2(*dyn);
        } else {
            const TVect h1 = DiaEckeFunc(), d1 = dyn->DiaEckeFunc();
            // Touching faces count as contact on all three axes.
            touches = !Apart(FAbsPos.kx, h1.kx, dyn->FAbsPos.kx, d1.kx) &&
                      !Apart(FAbsPos.ky, h1.ky, dyn->FAbsPos.ky, d1.ky) && Top(*dyn) >= FAbsPos.kz &&
                      h1.kz >= dyn->FAbsPos.kz;
        }
        if (touches) AddDyn(dyn);
    }
    // Being latched is not enough: the product is carried only while its top sits in the hook's
    // lowest part.
    return HookedList.Contains(dyn) && Carries(Top(*dyn));
}

bool TElAHaken::RunAreYouMyHookTurned(TElDyn* dyn) {
    auto* dreh = korvex::DynDrehOf(dyn);
    if (!dreh) return false;
    if (!HookedList.Contains(dyn) && !ProcessedList.Contains(dyn) && (dyn->OverLapp1(*this) || dyn->OverLapp2(*this)))
        AddDyn(dyn);
    // A turned product's top comes from HighestPoint, since position plus size does not describe
    // it.
    return HookedList.Contains(dyn) && Carries(dreh->HighestPoint());
}

// The answer is the hook's common load state from the last Tic6, not a test of this one product.
bool TElAHaken::RunAreYouActive1(TElDyn* dyn) {
    if (!HookedList.Contains(dyn)) AddDyn(dyn);
    return FLast;
}

void TElAHaken::Tic6() {
    TIntfInfo* slack = IntfBit();
    if (HookedList.Count() == 0 && ProcessedList.Count() == 0) {
        FSchlaff = false;
        if (slack) slack->SX(false);
        return;
    }
    // One product stands for the whole load, and a latched one goes before one merely touched.
    TEl* p = HookedList.Count() > 0 ? HookedList.Items().front() : ProcessedList.Items().front();
    const int32_t h = FSize.kz;
    // The size of the last vertical move is added as an allowance for one scan of travel.
    const int32_t z = FAbsPos.kz + std::abs(LastMove.kz);
    if (auto* dreh = korvex::DynDrehOf(p))
        FSchlaff = z < dreh->HighestPoint() - korvex::RoundMy(0.2 * h);
    else if (z < Top(*p) - korvex::RoundMy(0.2 * h))
        FSchlaff = true;
    // This test has the last word. With a hook 100 high and z at 1005, an ordinary product top of
    // 1030 gives no slack because 1005 lies above 1000, while a top of 1040 does.
    if (z > Top(*p) - korvex::RoundMy(0.3 * h)) FSchlaff = false;
    if (slack) slack->SX(FSchlaff);
    // Load means latched and taut; RunAreYouActive1 returns this value until it is worked out
    // again.
    FLast = HookedList.Count() > 0 && !FSchlaff;
    if (IntfLastAmHaken) IntfLastAmHaken->SX(FLast);
}

void TElAHaken::RemoveAusLokalenListen(TModul* removed) {
    if (auto* el = korvex::ElOf(removed)) {
        HookedList.Remove(el);
        ProcessedList.Remove(el);
    }
    TElBitBase::RemoveAusLokalenListen(removed);
}
