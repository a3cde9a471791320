/*
 * Implements three elements that act on products by contact. The pusher decides in Tic3b whether
 * it is active, which keeps it in or out of the list of active pushers, and a fast one then shifts
 * the whole row it touches; GiveBewegung corrects the planned move of a corner that would enter
 * its box. The wedge supplies a direction and two slopes, which are derived again whenever the
 * box, the direction or the loaded data change. The press looks up the products it overlaps in
 * each Tic3 and has them squeezed.
 */
#include "elements/material/ElSchieber.h"

#include <cmath>

#include "core/ZStream.h"
#include "elements/signal/SensorLists.h"
#include "plant/ElDyn.h"
#include "plant/ElUrsprung.h"
#include "plant/PlantLists.h"
#include "plant/SimGlobals.h"
#include "plant/UnDoEdit.h"
#include "signals/IntfInfo.h"

// ---- pusher ------------------------------------------------------------------------------------

void TElSchieber::IntfInfoNames(TIntfInfoPhase phase) {
    TElBitBase::IntfInfoNames(phase);
    auto name = korvex::Caption4("Aktiv", "Active", "Actif", "Activo");
    if (phase == iiCreate || phase == iiInit) IntfBit()->InitBlind(name, atBit, mbAusg);
}

// The entries stand in stream order. FNurXRand and FNurYRand are not among them, so both closing
// hooks derive them with RefreshRand.
const korvex::TFieldList<TElSchieber>& TElSchieber::Fields() {
    using F = korvex::TFieldList<TElSchieber>;
    static const F list{
        F::Flags<uint16_t>().Since('E'),
        F::Bit(0, &TElSchieber::FNurAmRand, "NurAmRand").Caption("Nur am Rand").Changed(&TElSchieber::RefreshRand),
        F::Bit(1, &TElSchieber::FNurXRicht),
        F::Bit(2, &TElSchieber::FNurYRicht),
        F::Bit(3, &TElSchieber::FStark, "Stark").Caption("Schneller Schieber").Default(false),
        F::Bit(4, &TElSchieber::FStarkX, "StarkX"),
        F::Bit(5, &TElSchieber::FStarkp, "Starkp"),
        F::Reserve(&TElSchieber::ElSchieberReserve).Since('E'),
        F::Reserve(&TElSchieber::ElSchieberReserve2).Since('E'),
        F::AfterLoad([](TElSchieber& p) {
            // Pushers of element version 0 were always active.
            if (p.FLoadedElemVer == 0)
                if (TIntfInfo* b = p.IntfBit()) b->SetUsed(false);
            p.RefreshRand();
        }),
        F::AfterDefaults([](TElSchieber& p) {
            p.SetVisColorRun(128);
            p.FVisColor = 128;
            // A new pusher is always active: its signal is off.
            if (TIntfInfo* b = p.IntfBit()) b->SetUsed(false);
            p.RefreshRand();
        }),
    };
    return list;
}

// This list holds the pusher whether it is active or not; SetSchieberAktiv looks after the list of
// the active ones.
void TElSchieber::JoinGlobalLists() {
    TElBitBase::JoinGlobalLists();
    if (!GroupDummy) AddToList(SimGlobals().SchieberListe);
}

// The edge flags compare the two side lengths, so a new size can swap them.
void TElSchieber::BoxChanged() {
    TElBitBase::BoxChanged();
    RefreshRand();
}

// At most one flag is set, for the axis of the shorter side: a box of 10 x 30 sets FNurXRand. A
// square box sets neither, and without FNurAmRand both are off.
void TElSchieber::RefreshRand() {
    FNurXRand = FNurAmRand && FSize.kx < FSize.ky;
    FNurYRand = FNurAmRand && FSize.ky < FSize.kx;
}

// The fast direction is rebuilt as a signed unit vector, turned, and split into axis and sign
// again. For example +x is (1, 0, 0); turned to (0, 1, 0) it gives FStarkX false and FStarkp true.
void TElSchieber::EdiFlip(const TMatrixx& flip) {
    TElBitBase::EdiFlip(flip);
    const int32_t sign = FStarkp ? 1 : -1;
    const TVect d = flip.Mul(FStarkX ? TVect{sign, 0, 0} : TVect{0, sign, 0});
    if (d.kx != 0) {
        FStarkX = true;
        FStarkp = d.kx > 0;
    } else if (d.ky != 0) {
        FStarkX = false;
        FStarkp = d.ky > 0;
    } else {
        // The direction no longer has a part in the plane, so there is nowhere to push and the
        // fast mode ends. FStarkX and FStarkp keep their values.
        FStark = false;
    }
    RefreshRand();
}

// The early return ties the list to the flag: the pusher is added only on the change to active and
// removed only on the change back. Writing FFSchieberAktiv elsewhere would break that.
void TElSchieber::SetSchieberAktiv(bool value) {
    if (value == FFSchieberAktiv) return;
    FFSchieberAktiv = value;
    if (value)
        AddToList(SimGlobals().AktivSchieberListe);
    else
        RemoveFromList(SimGlobals().AktivSchieberListe);
}

// A missing or unused signal means active. The fast push is repeated in each scan while the pusher
// is active, not just when it switches on.
void TElSchieber::Tic3b() {
    if (!ScriptIsRun) RunScript();
    const TIntfInfo* b = FBitSignal.Get([this] { return IntfBit(); });
    const bool active = !b || !b->Used() || b->GX();
    SetSchieberAktiv(active);
    if (FStark && active) SchnellSchieben();
}

// The addresses follow what Tic3b reads, so a change to the data used there belongs here as well.
// Other ticks add nothing beyond the base.
void TElSchieber::ScanMemory(TTicNum t, std::vector<const void*>& out) const {
    TElBitBase::ScanMemory(t, out);
    if (t != Tn3b) return;
    out.push_back(&ScriptIsRun);
    out.push_back(&FFSchieberAktiv);  // with the kept bit
    out.push_back(&FBitSignal);
    if (const TIntfInfo* bit = IntfBit()) bit->BitScanMemory(out);
}

void TElSchieber::SchnellSchieben() {
    // Each product that the current element touches is set 1 µm beyond its far face in the
    // fast direction, and pushes on in its turn: a touching row moves as a whole.
    std::vector<TEl*> stack{this}, moved, touching;
    // The stack starts with the pusher, and each shifted product is put on it to search from its
    // new place. The loop ends because a product enters moved, and with it the stack, only once.
    while (!stack.empty()) {
        TEl* cur = stack.back();
        stack.pop_back();
        korvex::ProductSearch().OverlappingDyns(*cur, touching);
        for (TEl* el : touching) {
            auto* d = korvex::DynamikOf(el);
            // A product always overlaps itself, and neighbours in a row find each other again;
            // without these tests a product could be pushed back and forth endlessly.
            if (!d || d == cur || std::find(moved.begin(), moved.end(), el) != moved.end()) continue;
            // Only the fast axis gets a value. Pushing to +x, an element ending at 100 and a
            // product starting at 80 give 100 - 80 + 1 = 21, so the product starts at 101. Pushing
            // to -x, an element starting at 0 and a product of length 20 at -15 give 0 + 15 - 20 -
            // 1 = -6, so it ends at -1.
            TVect m{};
            const TVect c1 = cur->DiaEckeFunc();
            if (FStarkX)
                m.kx = FStarkp ? c1.kx - d->FAbsPos.kx + 1 : cur->FAbsPos.kx - d->FAbsPos.kx - d->FSize.kx - 1;
            else
                m.ky = FStarkp ? c1.ky - d->FAbsPos.ky + 1 : cur->FAbsPos.ky - d->FAbsPos.ky - d->FSize.ky - 1;
            d->RunMoveRelativ(m);
            // This comes before the product is taken off the stack, as the next search starts from
            // its new box.
            d->Rebuild();
            moved.push_back(el);
            stack.push_back(el);
        }
    }
}

// The test uses the place after the planned move, not the present one. If that lies outside, all
// arguments stay as they were. Otherwise one axis is replaced, so the corner still slides along
// the face with its other component, and the height is never touched.
void TElSchieber::GiveBewegung(int32_t cx, int32_t cy, int32_t cz, int32_t& vx, int32_t& vy, int32_t& vz,
                               int32_t& fx, int32_t& fy, int32_t&, TEl*) {
    const int32_t x = cx + vx, y = cy + vy, z = cz + vz;
    if (!Inside_2(x, y, z)) return;
    const TVect d = DiaEckeFunc();
    // The differences are taken in 64 bits so that coordinates far apart cannot overflow.
    const int64_t dL = int64_t(x) - FAbsPos.kx, dR = int64_t(d.kx) - x, dB = int64_t(y) - FAbsPos.ky,
                  dT = int64_t(d.ky) - y;
    // Ties: right over left, a y face over an x face, back over front.
    const int64_t bestX = std::min(dL, dR), bestY = std::min(dB, dT);
    if (bestY <= bestX) {
        const int32_t face = dT <= dB ? d.ky : FAbsPos.ky;
        // The corner is put on the face and carried along by the pusher's own last move. With a
        // face at 100 and a corner at 103 that wanted -10, the result is -3 for a pusher at rest,
        // and 2 if it moved by 5.
        vy = face - cy + LastMove.ky;
        fy = 1000;
    } else {
        const int32_t face = dR <= dL ? d.kx : FAbsPos.kx;
        vx = face - cx + LastMove.kx;
        fx = 1000;
    }
}


// ---- wedge -------------------------------------------------------------------------------------

void TElKeil::JoinGlobalLists() {
    TElBitBase::JoinGlobalLists();
    if (!GroupDummy) AddToList(SimGlobals().KeilListe);
}

// These values are stored in files, so existing ones must not change. Each direction has a bit of
// its own, the x directions in the low byte and the y directions in the high byte.
uint16_t TElKeil::RichtungCode(TKeilRichtung r) {
    switch (r) {
        case krX: return 1;
        case krXpYp: return 2;
        case krXpYm: return 4;
        case krXmYp: return 8;
        case krXmYm: return 16;
        case krY: return 256;
        case krYpXp: return 512;
        case krYpXm: return 1024;
        case krYmXp: return 2048;
        case krYmXm: return 4096;
        case krNone: return 0;
    }
    return 0;
}

// Searching through RichtungCode keeps both ways in step, but a new direction must also be added
// to this list or it would load as krNone. A mixed code such as 3 matches nothing.
TKeilRichtung TElKeil::RichtungVonCode(uint16_t code) {
    for (TKeilRichtung r : {krX, krXpYp, krXpYm, krXmYp, krXmYm, krY, krYpXp, krYpXm, krYmXp, krYmXm})
        if (RichtungCode(r) == code) return r;
    return krNone;
}

const korvex::TFieldList<TElKeil>& TElKeil::Fields() {
    using F = korvex::TFieldList<TElKeil>;
    static const F list{
        F::Zero<uint32_t>().Since('E'),
        F::Zero<uint32_t>().Since('E'),
        // The direction in its stored code; a file before 'E' has none.
        F::Step(
            [](TElKeil& k, TZStream& s) {
                // FKeilRichtung is the value that counts; setting or flipping the direction does
                // not touch the code, so it is computed afresh before writing.
                k.ElKeilRichtung = RichtungCode(k.FKeilRichtung);
                s.WriteWord(k.ElKeilRichtung);
            },
            [](TElKeil& k, TZStream& s) {
                k.ElKeilRichtung = s.ReadWord();
                k.FKeilRichtung = RichtungVonCode(k.ElKeilRichtung);
            })
            .Since('E'),
        F::Older('E', [](TElKeil& k, TZStream&) { k.FKeilRichtung = krNone; }),
        F::Reserve(&TElKeil::ElKeilReserveW1).Since('E'),
        F::Reserve(&TElKeil::ElKeilReserve2).Since('E'),
        // A wedge without a known direction slopes along its longer side.
        F::AfterLoad([](TElKeil& k) {
            // A square base gives krX. Files newer than 'S' keep krNone, which is drawn as a plain
            // box.
            if (k.FKeilRichtung == krNone && StreamFileVersion <= 'S') k.FKeilRichtung = k.FSize.kx < k.FSize.ky ? krY : krX;
            // Picture and slopes are not stored, so they have to be derived once direction and
            // size are known.
            k.SetKeilImageType();
            k.RefreshSlopes();
        }),
        F::AfterDefaults([](TElKeil& k) {
            k.SetVisColorRun(128);
            k.FVisColor = 128;
            k.FKeilRichtung = krX;
            k.SetKeilImageType();
            k.RefreshSlopes();
        }),
    };
    return list;
}

void TElKeil::BoxChanged() {
    TElBitBase::BoxChanged();
    RefreshSlopes();
}

// The two slopes are reciprocal: a box of 200 x 50 gives mx = 0.25 and my = 4. The cast is needed,
// as integer division would turn the 0.25 into 0.
void TElKeil::RefreshSlopes() {
    // A flat box has no slope (no division by zero).
    mx = FSize.kx != 0 ? double(FSize.ky) / FSize.kx : 0;
    my = FSize.ky != 0 ? double(FSize.kx) / FSize.ky : 0;
}

// Each sloped picture serves two directions, one with x and one with y as the main axis, so the
// direction cannot be told from the picture.
void TElKeil::SetKeilImageType() {
    TImageTypeRec r;
    switch (FKeilRichtung) {
        case krX: r = {itShip, st1ZAchse, st2XAchse, 0}; break;
        case krY: r = {itShip, st1ZAchse, st2YAchse, 0}; break;
        case krXpYp:
        case krYmXm: r = {itKeil, st1ZAchse, st2_SO, 0}; break;
        case krXpYm:
        case krYpXm: r = {itKeil, st1ZAchse, st2_NO, 0}; break;
        case krXmYp:
        case krYmXp: r = {itKeil, st1ZAchse, st2_SW, 0}; break;
        case krXmYm:
        case krYpXp: r = {itKeil, st1ZAchse, st2_NW, 0}; break;
        case krNone: r = TImageTypeRec::OfType(itQuad); break;
    }
    FVisImageRec = r;
    SetVisChanged3D(true);
}

// Undo is bound to this same setter, so taking a change back renews the picture too. The slopes
// depend on the box alone and need no refresh here.
void TElKeil::SetKeilRichtung(TKeilRichtung r) {
    SetWithUnDo(*this, FKeilRichtung, r, KORVEX_UNDO_SETTER(TElKeil, SetKeilRichtung));
    SetKeilImageType();
}

// A direction is split into a main and a secondary vector, both are turned, and the result is put
// together again. Take krXpYm with x turning into y and y into -x: the main (1, 0) becomes (0, 1),
// the secondary (0, -1) becomes (1, 0), and that is krYpXp. krNone is not in the table and stays.
void TElKeil::EdiFlip(const TMatrixx& flip) {
    TElBitBase::EdiFlip(flip);
    struct TAxes {
        TKeilRichtung r;
        int32_t mainX, mainY, secX, secY;
    };
    // The secondary vector is zero for the straight wedges krX and krY.
    static constexpr TAxes axes[] = {
        {krX, 1, 0, 0, 0},     {krXpYp, 1, 0, 0, 1},  {krXpYm, 1, 0, 0, -1}, {krXmYp, -1, 0, 0, 1},
        {krXmYm, -1, 0, 0, -1}, {krY, 0, 1, 0, 0},     {krYpXp, 0, 1, 1, 0},  {krYpXm, 0, 1, -1, 0},
        {krYmXp, 0, -1, 1, 0},  {krYmXm, 0, -1, -1, 0},
    };
    auto turn = [&](int32_t x, int32_t y, int32_t& ox, int32_t& oy) {
        // Rounding brings the tiny errors of sine and cosine back to 0 or 1, which the exact
        // comparisons below rely on.
        ox = korvex::RoundMy(flip.E[0] * x + flip.E[1] * y);
        oy = korvex::RoundMy(flip.E[3] * x + flip.E[4] * y);
    };
    for (const TAxes& a : axes) {
        if (a.r != FKeilRichtung) continue;
        int32_t mx2, my2, sx, sy;
        turn(a.mainX, a.mainY, mx2, my2);
        turn(a.secX, a.secY, sx, sy);
        TKeilRichtung n = FKeilRichtung;
        // Only turns that lay the main vector on one axis and the secondary on the other are
        // accepted. At 45 degrees (1, 0) rounds to (1, 1), neither branch applies and the
        // direction stays. A straight wedge has no sign, so main -1 gives krX as well.
        if (my2 == 0 && std::abs(mx2) == 1 && sx == 0 && std::abs(sy) <= 1)
            n = mx2 < 0 ? (sy < 0 ? krXmYm : sy == 0 ? krX : krXmYp) : (sy < 0 ? krXpYm : sy == 0 ? krX : krXpYp);
        else if (mx2 == 0 && std::abs(my2) == 1 && sy == 0 && std::abs(sx) <= 1)
            n = my2 < 0 ? (sx < 0 ? krYmXm : sx == 0 ? krY : krYmXp) : (sx < 0 ? krYpXm : sx == 0 ? krY : krYpXp);
        FKeilRichtung = n;
        break;
    }
    SetKeilImageType();
    RefreshSlopes();
}

// ---- press -------------------------------------------------------------------------------------

const korvex::TFieldList<TElPresse>& TElPresse::Fields() {
    using F = korvex::TFieldList<TElPresse>;
    static const F list{
        F::Reserve(&TElPresse::ElPresseVectRes1).Since('E'),
        F::Reserve(&TElPresse::ElPresseVectRes2).Since('E'),
        F::Reserve(&TElPresse::ElPresseReserve1).Since('E'),
        F::Reserve(&TElPresse::ElPresseReserve2).Since('E'),
        F::AfterDefaults([](TElPresse& p) {
            p.SetVisColorRun(128);
            p.FVisColor = 128;
        }),
    };
    return list;
}

// Ordinary and rotatable products are kept in separate indexes, hence two searches. Each fills its
// own vector before anything is squeezed, so changed sizes cannot disturb the walk through it.
void TElPresse::Tic3() {
    if (!ScriptIsRun) RunScript();
    std::vector<TEl*> dyns;
    korvex::ProductSearch().OverlappingDyns(*this, dyns);
    for (TEl* el : dyns)
        if (auto* d = korvex::DynOf(el)) d->PressZusammen(*this);
    // The second index only returns candidates by floor box, so dead ones are sorted out and the
    // overlap is tested for each; QuickOverLapp needs this preparation first.
    InitQuickOverlapp();
    std::vector<TEl*> dreh;
    korvex::DrehDynIndex().Candidates(korvex::FloorBoxOf(*this), Tn3, dreh);
    for (TEl* el : dreh)
        if (!el->FModulIsUnTot && QuickOverLapp(*el))
            if (auto* d = korvex::DynOf(el)) d->PressZusammen(*this);
}
