// What the plant model does for contact elements: products pushed out of pushers and
// wedges, squeezed by presses, pushed ahead by products on non-sliding pushing platforms;
// turns handed down the plant tree, flips and hot-spot moves.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "SimFixture.h"

namespace plant_test {
namespace {

constexpr int32_t Edge = 100000;

// A pusher of the tests: active while it exists, optionally an edge pusher.
class TTestSchieber : public TElStatik {
public:
    std::string EdiElemName() const override { return "Testschieber"; }
    void JoinGlobalLists() override {
        TElStatik::JoinGlobalLists();
        AddToList(SimGlobals().AktivSchieberListe);
    }
    void GetSchieberRand(bool& x, bool& y) const override {
        x = NurX;
        y = NurY;
    }
    bool NurX = false, NurY = false;
};

// A pusher in the pushers' list that is active while told so (as a real pusher is).
class TTestListSchieber : public TElStatik {
public:
    std::string EdiElemName() const override { return "Testlistenschieber"; }
    void JoinGlobalLists() override {
        TElStatik::JoinGlobalLists();
        AddToList(SimGlobals().SchieberListe);
    }
    void SetAktiv(bool on) {
        if (on)
            AddToList(SimGlobals().AktivSchieberListe);
        else
            RemoveFromList(SimGlobals().AktivSchieberListe);
    }
};

class TTestKeil : public TElStatik {
public:
    std::string EdiElemName() const override { return "Testkeil"; }
    void JoinGlobalLists() override {
        TElStatik::JoinGlobalLists();
        AddToList(SimGlobals().KeilListe);
    }
    TKeilRichtung GetKeilRichtung(double& mx, double& my) const override {
        mx = double(FSize.ky) / FSize.kx;
        my = double(FSize.kx) / FSize.ky;
        return Richtung;
    }
    TKeilRichtung Richtung = krX;
};

// A non-sliding pushing platform: products on it push what lies ahead.
class TTestSchiebePlatte : public TTestPlattform {
public:
    TNoGlideMoved GetNoGlideMoved() const override { return Push; }
    TNoGlideMoved Push = ngmXp;
};

class ContactTest : public SimTest {
protected:
    template <class T>
    T* Place(TVect pos, TVect size) {
        auto* el = korvex::CreateElement<T>();
        el->SetAbsPosOhneLastMove(pos);
        el->SetSize(size);
        el->Tic1();
        return el;
    }
    // A product with its lowest corner at pos.
    static TElDynamik* At(TVect pos, TVect size = {Edge, Edge, Edge}) {
        return MakeProduct({pos.kx + size.kx / 2, pos.ky + size.ky / 2, pos.kz + size.kz / 2}, size);
    }
};

TEST_F(ContactTest, PressShiftTakesTheAxisOfTheSmallestDepthWithTiesToZThenY) {
    auto* press = Place<TElStatik>({0, 0, 0}, {100000, 100000, 100000});
    struct Case {
        TVect corner;
        TVect shift;
        const char* what;
    } cases[] = {
        {{10000, 50000, 50000}, {-5000, 0, 0}, "near the low x face: back by half the depth"},
        {{90000, 50000, 50000}, {5000, 0, 0}, "near the high x face"},
        {{50000, 20000, 50000}, {0, -10000, 0}, "y smallest"},
        {{50000, 50000, 97000}, {0, 0, 1500}, "z smallest"},
        {{10000, 10000, 10000}, {0, 0, -5000}, "equal depths: z"},
        {{10000, 10000, 50000}, {0, -5000, 0}, "x and y equal: y"},
        {{50000, 50000, 50000}, {0, 0, 25000}, "the middle: equal halves go up along z"},
    };
    for (const Case& c : cases) EXPECT_EQ(korvex::PressShift(c.corner, *press), c.shift) << c.what;
}

TEST_F(ContactTest, PressMovesTheFaceInsideItBackByTheDepthAndKeepsTheOtherFace) {
    struct Case {
        TVect pressPos, pressSize;
        TVect lo, hi;  // the product's box afterwards
        const char* what;
    } cases[] = {
        // The product occupies 0 .. 100,000 on every axis.
        {{-50000, -50000, 80000}, {200000, 200000, 100000}, {0, 0, 0}, {100000, 100000, 80000}, "from above"},
        {{90000, -50000, -50000}, {100000, 200000, 200000}, {0, 0, 0}, {90000, 100000, 100000}, "from +x"},
        {{-50000, -100000, -50000}, {200000, 130000, 200000}, {0, 30000, 0}, {100000, 100000, 100000}, "from -y"},
        {{-20000, -20000, -20000}, {40000, 40000, 40000}, {0, 0, 20000}, {100000, 100000, 100000},
         "equal depths at a corner: along z"},
        {{200000, 0, 0}, {100000, 100000, 100000}, {0, 0, 0}, {100000, 100000, 100000}, "apart: nothing"},
    };
    for (const Case& c : cases) {
        auto* press = Place<TElStatik>(c.pressPos, c.pressSize);
        TElDynamik* d = At({0, 0, 0});
        d->PressZusammen(*press);
        EXPECT_EQ(d->FAbsPos, c.lo) << c.what;
        EXPECT_EQ(d->DiaEckeFunc(), c.hi) << c.what;
        // The corners follow the new box.
        EXPECT_EQ(d->Ecken()[7].Abs, c.hi) << c.what;
        d->MacheModulUnTot();
        press->MacheModulUnTot();
    }
}

TEST_F(ContactTest, ProductLeavesAnActivePusherTheShortestWayAndAnEdgePusherOnlyAcrossItsThinAxis) {
    struct Case {
        TVect productPos;
        bool nurX, nurY;
        TVect moved;
        const char* what;
    } cases[] = {
        // Pusher 0 .. 100,000 in x and y.
        {{-80000, 30000, 0}, false, false, {-20000, 0, 0}, "entered 20 mm from the left"},
        {{30000, 95000, 0}, false, false, {0, 5000, 0}, "5 mm into the back"},
        {{30000, -90000, 0}, false, false, {0, -10000, 0}, "10 mm into the front"},
        {{30000, -90000, 0}, true, false, {70000, 0, 0}, "an edge pusher thin in x pushes only along x"},
        {{-80000, 30000, 0}, false, true, {0, 70000, 0}, "an edge pusher thin in y pushes only along y"},
    };
    for (const Case& c : cases) {
        auto* p = Place<TTestSchieber>({0, 0, 0}, {100000, 100000, 100000});
        p->NurX = c.nurX;
        p->NurY = c.nurY;
        TElDynamik* d = At(c.productPos);
        bool changed = false;
        d->Tic4b(changed);
        EXPECT_TRUE(changed) << c.what;
        EXPECT_EQ(d->FAbsPos, VectPlus(c.productPos, c.moved)) << c.what;
        EXPECT_FALSE(korvex::BoxesIntersect(*d, *p)) << c.what;
        d->MacheModulUnTot();
        p->MacheModulUnTot();
    }
}

TEST_F(ContactTest, WedgePushesProductsOutAlongItsDirectionAndSlope) {
    // Wedge 0 .. 200,000 in x, 0 .. 100,000 in y: slope mx 0.5, my 2.
    struct Case {
        TKeilRichtung r;
        TVect productPos;
        TVect moved;
        const char* what;
    } cases[] = {
        {krX, {50000, 60000, 0}, {0, 40000, 0}, "straight across x, centre above the middle: out to +y"},
        {krX, {50000, -60000, 0}, {0, -40000, 0}, "centre below the middle: out to -y"},
        {krY, {-60000, 20000, 0}, {-40000, 0, 0}, "straight across y: out to -x"},
        {krXpYp, {-60000, -80000, 0}, {0, 100000, 0}, "leading corner at x 40 mm: the face at y 20 mm"},
        {krXpYp, {100000, 90000, 0}, {0, 10000, 0}, "leading corner beyond the end: the full height"},
        {krXpYm, {-60000, 80000, 0}, {0, -100000, 0}, "toward -y: face at y 80 mm"},
        {krXmYp, {160000, -80000, 0}, {0, 100000, 0}, "main -x: leading corner 40 mm before the end"},
        {krYpXp, {-90000, -60000, 0}, {170000, 0, 0}, "main +y toward +x: face at x 80 mm"},
        {krYmXm, {190000, 70000, 0}, {-150000, 0, 0}, "main -y toward -x: face at x 140 mm"},
    };
    for (const Case& c : cases) {
        auto* k = Place<TTestKeil>({0, 0, 0}, {200000, 100000, 100000});
        k->Richtung = c.r;
        TElDynamik* d = At(c.productPos);
        bool changed = false;
        d->Tic4b(changed);
        EXPECT_EQ(d->FAbsPos, VectPlus(c.productPos, c.moved)) << c.what;
        d->MacheModulUnTot();
        k->MacheModulUnTot();
    }
}

// In the product phase of a scan a lone pusher or a lone wedge (the other list empty)
// pushes the product in it out, through the floor grid as without it.
TEST_F(ContactTest, ALonePusherOrWedgePushesInTheScanWithAndWithoutTheIndex) {
    struct Case {
        bool wedge;
        const char* what;
    } cases[] = {{false, "a pusher, no wedge"}, {true, "a wedge, no pusher"}};
    for (const Case& c : cases) {
        TVect at[2];
        for (bool index : {true, false}) {
            korvex::ProductSearch().UseIndex = index;
            TEl* el = c.wedge ? static_cast<TEl*>(Place<TTestKeil>({0, 0, 0}, {200000, 100000, 100000}))
                              : static_cast<TEl*>(Place<TTestSchieber>({0, 0, 0}, {200000, 100000, 100000}));
            TElDynamik* d = At({50000, 60000, 0});
            Scans(1);
            EXPECT_FALSE(korvex::BoxesIntersect(*d, *el)) << c.what << (index ? ", indexed" : ", walked");
            at[index] = d->FAbsPos;
            d->MacheModulUnTot();
            el->MacheModulUnTot();
            Scans(1);
        }
        EXPECT_EQ(at[true], at[false]) << c.what;
    }
    korvex::ProductSearch().UseIndex = true;
}

// A product keeps what it found of the pushers around it from scan to scan: a pusher
// that moved next to it since, or one near it that became active, pushes it all the same,
// as the walk of the lists does.
TEST_F(ContactTest, PusherThatCameNearOrBecameActivePushesTheProductThatKeptItsPushersAnswer) {
    struct Case {
        TVect first, then;  // the pusher's place in the first scans and after
        bool activeFirst;
        const char* what;
    } cases[] = {
        {{3000000, 0, 0}, {0, 0, 0}, true, "an active pusher far away moved onto the product"},
        {{0, 0, 0}, {0, 0, 0}, false, "a pusher under the product became active"},
        {{300000, 0, 0}, {0, 0, 0}, false, "a pusher beside the product became active and moved onto it"},
    };
    for (const Case& c : cases) {
        TVect at[2];
        for (bool index : {true, false}) {
            korvex::ProductSearch().UseIndex = index;
            // Another pusher far away keeps the active list from being empty.
            auto* far = Place<TTestListSchieber>({-5000000, 0, 0}, {100000, 100000, 100000});
            far->SetAktiv(true);
            auto* p = Place<TTestListSchieber>(c.first, {200000, 100000, 100000});
            p->SetAktiv(c.activeFirst);
            TElDynamik* d = At({50000, 300000, 0});
            Scans(2);
            // The product moves into the pusher's final box, still out of its first one.
            d->SetAbsPosOhneLastMove({50000, 60000, 0});
            d->Tic1();
            p->SetAbsPosOhneLastMove(c.then);
            p->Tic1();
            p->SetAktiv(true);
            Scans(1);
            EXPECT_FALSE(korvex::BoxesIntersect(*d, *p)) << c.what << (index ? ", indexed" : ", walked");
            at[index] = d->FAbsPos;
            d->MacheModulUnTot();
            p->MacheModulUnTot();
            far->MacheModulUnTot();
            Scans(1);
        }
        EXPECT_EQ(at[true], at[false]) << c.what;
    }
    korvex::ProductSearch().UseIndex = true;
}

TEST_F(ContactTest, ProductPushedByANonSlidingPlatformPushesTheProductsAheadOfIt) {
    struct Case {
        TNoGlideMoved push;
        TVect moved;  // of the product ahead (or aside) in that direction
    } cases[] = {
        {ngmXp, {50001, 0, 0}},
        {ngmXm, {-50001, 0, 0}},
        {ngmYp, {0, 50001, 0}},
        {ngmYm, {0, -50001, 0}},
        {ngmStop, {0, 0, 0}},
        {ngmNone, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        TElDynamik* pusher = At({0, 0, 0});
        // One product overlapping it by half toward the push, one toward the opposite side.
        TVect aheadPos{}, behindPos{};
        switch (c.push) {
            case ngmXm: aheadPos = {-50000, 0, 0}; behindPos = {50000, 0, 0}; break;
            case ngmYp: aheadPos = {0, 50000, 0}; behindPos = {0, -50000, 0}; break;
            case ngmYm: aheadPos = {0, -50000, 0}; behindPos = {0, 50000, 0}; break;
            default: aheadPos = {50000, 0, 0}; behindPos = {-50000, 0, 0}; break;
        }
        TElDynamik* ahead = At(aheadPos);
        TElDynamik* behind = At(behindPos);
        pusher->FNoGlideMoved = c.push;
        pusher->FPaarTest = false;  // only the platform's push here, not the pairwise pushing
        bool changed = false;
        pusher->Tic4b(changed);
        EXPECT_EQ(ahead->FAbsPos, VectPlus(aheadPos, c.moved)) << int(c.push);
        EXPECT_EQ(behind->FAbsPos, behindPos) << "one behind is not thrown through it";
        EXPECT_EQ(changed, !(c.moved == korvex::NullVect));
        for (TElDynamik* d : {pusher, ahead, behind}) d->MacheModulUnTot();
    }
}

// Two products whose boxes overlap are set apart along the horizontal axis of the smaller
// depth d = min(a1, b1) - max(a0, b0), so that their faces touch: the one that moved more
// toward the other in this scan gives way by d, a held one never, equal moves give d / 2
// each. One lying on the other is stacking; tunnels and foreign generator lists keep out.
TEST_F(ContactTest, OverlappingProductsArePushedApartByTheOneThatCameIn) {
    enum TRule : uint8_t { rNone, rStopB, rStopBoth, rTunnelB, rListAOnly, rListBoth, rNurYA };
    struct Case {
        TVect b;              // lowest corner of b (a's is the origin; both 100 mm cubes)
        TVect moveA, moveB;   // their moves of this scan
        TRule rule;
        TVect a2, b2;         // the lowest corners afterwards
        const char* what;
    } cases[] = {
        {{70000, 0, 0}, {}, {-50000, 0, 0}, rNone, {0, 0, 0}, {100000, 0, 0}, "b came in from +x: b gives d = 30 mm"},
        {{70000, 0, 0}, {50000, 0, 0}, {}, rNone, {-30000, 0, 0}, {70000, 0, 0}, "a came in: a gives d"},
        {{70000, 0, 0}, {}, {}, rNone, {-15000, 0, 0}, {85000, 0, 0}, "neither: d / 2 each"},
        {{70000, 0, 0}, {20000, 0, 0}, {20000, 0, 0}, rNone, {-30000, 0, 0}, {70000, 0, 0}, "both along +x: a behind came in"},
        {{70000, 0, 0}, {20000, 0, 0}, {-20000, 0, 0}, rNone, {-15000, 0, 0}, {85000, 0, 0}, "toward each other alike"},
        {{-60000, 0, 0}, {}, {40000, 0, 0}, rNone, {0, 0, 0}, {-100000, 0, 0}, "b from -x gives 40 mm"},
        {{70000, 0, 0}, {}, {-50000, 0, 0}, rStopB, {-30000, 0, 0}, {70000, 0, 0}, "a stopped b: a gives d"},
        {{70000, 0, 0}, {}, {-50000, 0, 0}, rStopBoth, {0, 0, 0}, {70000, 0, 0}, "both held: nothing"},
        {{80000, 90000, 0}, {}, {0, -20000, 0}, rNone, {0, 0, 0}, {80000, 100000, 0}, "y shallower: along y"},
        {{80000, 90000, 0}, {}, {}, rNurYA, {0, -5000, 0}, {80000, 95000, 0}, "y only: d = 10 mm shared"},
        {{20000, 0, 0}, {}, {}, rNurYA, {0, -50000, 0}, {20000, 50000, 0},
         "y only, at one height: parted along y by the whole width d = 100 mm, 50 mm each"},
        {{0, 0, 95000}, {}, {}, rNone, {0, 0, 0}, {0, 0, 95000}, "5 mm in z: one lies on the other"},
        {{100000, 0, 0}, {}, {-50000, 0, 0}, rNone, {0, 0, 0}, {100000, 0, 0}, "touching: no depth"},
        {{70000, 0, 0}, {}, {-50000, 0, 0}, rTunnelB, {0, 0, 0}, {70000, 0, 0}, "b in a tunnel"},
        {{70000, 0, 0}, {}, {-50000, 0, 0}, rListAOnly, {0, 0, 0}, {70000, 0, 0}, "a's list holds only a"},
        {{70000, 0, 0}, {}, {-50000, 0, 0}, rListBoth, {0, 0, 0}, {100000, 0, 0}, "both in a's list"},
        // Swept: the side each came from holds, however far it went into or through the other.
        {{-30000, 0, 0}, {}, {-250000, 0, 0}, rNone, {0, 0, 0}, {100000, 0, 0},
         "b came from +x (x0 220 mm) through a to -30 mm: back to a's +x face"},
        {{-150000, 0, 0}, {}, {-350000, 0, 0}, rNone, {0, 0, 0}, {100000, 0, 0},
         "b crossed a wholly within the scan (x0 200 mm to -150 mm): back to a's +x face"},
        {{-150000, 0, 0}, {-100000, 0, 0}, {-450000, 0, 0}, rNone, {0, 0, 0}, {100000, 0, 0},
         "both along -x, b faster, passed a: b moved more toward a and gives d = x1(a) - x0(b) = 250 mm"},
        {{-200000, 0, 0}, {400000, 0, 0}, {}, rNone, {-300000, 0, 0}, {-200000, 0, 0},
         "a came from -x (x0 -400 mm) past b at -200 mm: back to b's -x face"},
        {{0, -150000, 0}, {}, {0, -300000, 0}, rNone, {0, 0, 0}, {0, 100000, 0},
         "b crossed a along -y: back to a's +y face"},
        {{0, 150000, 0}, {300000, 0, 0}, {}, rNone, {0, 0, 0}, {0, 150000, 0},
         "a went 300 mm along x beside b (y apart): they never met"},
        {{-150000, 0, 0}, {}, {-350000, 0, 0}, rStopB, {-250000, 0, 0}, {-150000, 0, 0},
         "b held after it crossed a: a gives way to b's -x face"},
    };
    for (const Case& c : cases) {
        // Each begins the scan where it came from and moves as a product's tick moves it.
        TElDynamik* a = At(VectMinus(TVect{}, c.moveA));
        TElDynamik* b = At(VectMinus(c.b, c.moveB));
        for (TElDynamik* d : {a, b}) d->Tic1();
        a->RunMoveRelativ(c.moveA);
        b->RunMoveRelativ(c.moveB);
        TElemList list;
        list.Add(a);
        switch (c.rule) {
            case rStopB: b->SetMoverStopped(true); break;
            case rStopBoth: a->SetMoverStopped(true); b->SetMoverStopped(true); break;
            case rTunnelB: b->DynInTunnel = true; break;
            case rListBoth: list.Add(b); [[fallthrough]];
            case rListAOnly:
                for (TElDynamik* d : {a, b}) d->DynBaseData.DynGenRec.Put(true, &list);
                break;
            case rNurYA: a->DynBaseData.DynNurY_Kolli = true; break;
            case rNone: break;
        }
        a->FPaarTest = true;
        bool changed = false;
        a->Tic4b(changed);
        EXPECT_EQ(a->FAbsPos, c.a2) << c.what;
        EXPECT_EQ(b->FAbsPos, c.b2) << c.what;
        EXPECT_EQ(changed, !(a->FAbsPos == TVect{} && b->FAbsPos == c.b)) << c.what;
        EXPECT_FALSE(a->FPaarTest && a->FAbsPos == TVect{}) << c.what << ": a tested once";
        for (TElDynamik* d : {a, b}) d->MacheModulUnTot();
    }
}

// The floor grid answers what a walk over the product list answers, for the products a
// product may have met along its move (its box now and the box it came from) and for those
// overlapping its box, asked in turn as the product phase asks them: moves that stay in the
// cells of the product's box, that sweep cells beyond them along x, y or both, and products
// standing still. The second round is answered from what the grid kept of the first.
TEST_F(ContactTest, SweptAndOverlappingProductsFromTheGridAreThoseOfTheWalk) {
    const TVect moves[] = {{0, 0, 0},      {50000, 0, 0},      {-300000, 0, 0}, {600000, 200000, 0},
                           {0, -450000, 0}, {20000, 20000, 0}, {-1200000, 0, 0}, {0, 0, 0}};
    std::vector<TElDynamik*> field;
    for (int32_t row = 0; row < 3; ++row)
        for (int32_t k = 0; k < 40; ++k) {
            const TVect m = moves[static_cast<std::size_t>(k + row) % std::size(moves)];
            TElDynamik* d = At(VectMinus(TVect{k * 150000, row * 250000, 0}, m));
            d->Tic1();
            d->RunMoveRelativ(m);
            field.push_back(d);
        }
    auto& search = korvex::ProductSearch();
    std::vector<TEl*> swept, over, sweptWalked, overWalked;
    std::size_t beyond = 0;  // products met along a move that the box alone does not overlap
    for (int round = 0; round < 2; ++round)
        for (std::size_t n = 0; n < field.size(); ++n) {
            TElDynamik* d = field[n];
            search.UseIndex = false;
            search.SweptDyns(*d, sweptWalked);
            search.OverlappingDyns(*d, overWalked);
            search.UseIndex = true;
            search.SweptDyns(*d, swept);
            EXPECT_EQ(swept, sweptWalked) << "swept, product " << n << ", round " << round;
            search.OverlappingDyns(*d, over);
            EXPECT_EQ(over, overWalked) << "overlapping, product " << n << ", round " << round;
            // The swept answer leaves the asker out, the overlapping one names it.
            if (sweptWalked.size() + 1 > overWalked.size()) beyond += sweptWalked.size() + 1 - overWalked.size();
        }
    EXPECT_GT(beyond, 10u) << "moves met products their boxes do not overlap";
    for (TElDynamik* d : field) d->MacheModulUnTot();
}

// Whether two boxes are parted or left to the stacking follows from their heights: one
// whose bottom z0 lies in the other's upper half (z0 >= z0' + h' / 2, where the other's top
// carries its corners) lies on it; all others are at one height and are parted along the
// horizontal axis of the smaller depth, however deep they are inside each other. The depth
// is the way apart for the faces to touch: x1(a) - x0(b) with a on the low side, also when
// one lies wholly inside the other. b came in (it moved 20 mm toward a) and gives it all.
TEST_F(ContactTest, BoxesAtOneHeightArePartedHoweverDeepAndOneLyingOnAnotherStacks) {
    constexpr TVect Cube{Edge, Edge, Edge}, Flat{Edge, Edge, 20000}, Piece{400000, 200000, 20000};
    struct Case {
        TVect sizeA, b, sizeB;  // a's lowest corner is the origin
        TVect b2;               // b's lowest corner afterwards (a stays)
        const char* what;
    } cases[] = {
        {Flat, {70000, 0, 0}, Flat, {100000, 0, 0}, "20 mm high, 30 mm deep along x: x0 = x1(a) = 100 mm"},
        {Piece, {270000, 0, 0}, Piece, {400000, 0, 0}, "pieces 130 mm inside each other: x0 = x1(a) = 400 mm"},
        {Cube, {70000, 0, 0}, Flat, {100000, 0, 0}, "flat beside a cube: z0 = 0 < 50 mm, x0 = 100 mm"},
        {Cube, {30000, 0, 40000}, Flat, {100000, 0, 40000}, "flat at 40 mm, below the cube's middle: x0 = 100 mm"},
        {Piece, {330000, 30000, 0}, {50000, 150000, 20000}, {400000, 30000, 0},
         "wholly inside, 70 mm from a's high x face: x0 = x1(a) = 400 mm (y would be 170 mm)"},
        {Cube, {30000, 0, 50000}, Flat, {30000, 0, 50000}, "flat at the cube's middle: it lies on it"},
        {Cube, {30000, 0, 90000}, Flat, {30000, 0, 90000}, "flat at 90 mm, near the top: it lies on it"},
        {Flat, {0, 0, 10000}, Cube, {0, 0, 10000}, "cube at a's middle, 10 mm: it lies on a"},
        {Cube, {30000, 0, -60000}, Cube, {30000, 0, -60000}, "a's bottom over b's middle (-10 mm): a lies on b"},
    };
    for (const Case& c : cases) {
        TElDynamik* a = At({0, 0, 0}, c.sizeA);
        TElDynamik* b = At(c.b, c.sizeB);
        b->LastMove = {-20000, 0, 0};
        b->FPaarTest = true;
        a->FPaarTest = false;
        bool changed = false;
        b->Tic4b(changed);
        EXPECT_EQ(a->FAbsPos, TVect{}) << c.what;
        EXPECT_EQ(b->FAbsPos, c.b2) << c.what;
        EXPECT_EQ(changed, !(b->FAbsPos == c.b)) << c.what;
        if (!(b->FAbsPos == c.b)) {
            EXPECT_FALSE(korvex::BoxesIntersect(*a, *b)) << c.what << ": parted without overlap";
        }
        for (TElDynamik* d : {a, b}) d->MacheModulUnTot();
    }
}

TEST_F(ContactTest, ProductTakesTheNonSlidingPushOfThePlatformItLiesOn) {
    auto* plate = Place<TTestSchiebePlatte>({0, 0, 0}, {2000000, 400000, 100000});
    TElDynamik* d = At({300000, 0, 100000});
    Scans(1);
    EXPECT_EQ(d->FNoGlideMoved, ngmXp);
    plate->Push = ngmYm;
    Scans(1);
    EXPECT_EQ(d->FNoGlideMoved, ngmYm);
    d->RunMoveRelativ({0, 0, 1000000});
    d->Rebuild();
    Scans(1);
    EXPECT_EQ(d->FNoGlideMoved, ngmNone) << "nothing below it";
}

TEST_F(ContactTest, TurnGoesDownTheTreeAndAlongTheYoungerBrothers) {
    auto* elder = Make<TElStatik>("Elder");
    auto* a = Make<TElStatik>("A");
    auto* son = Make<TElStatik>("Sohn", a);
    auto* grandson = Make<TElStatik>("Enkel", son);
    auto* younger = Make<TElStatik>("Younger");
    for (TElStatik* e : {elder, a, son, grandson, younger}) {
        e->SetAbsPosOhneLastMove({100000, 0, 0});
        e->SetSize({20000, 20000, 20000});
    }
    TMatrixx quarter;
    quarter.TurnZ(std::numbers::pi / 2);
    a->RunMoveTurn(quarter);
    // The centre (110,000, 10,000) goes to (-10,000, 110,000) about the origin.
    for (TElStatik* e : {a, son, grandson, younger})
        EXPECT_EQ(e->Mitte(), (TVect{-10000, 110000, 10000})) << e->GetElName();
    EXPECT_EQ(elder->Mitte(), (TVect{110000, 10000, 10000})) << "an elder brother keeps its place";
    EXPECT_EQ(son->LastMove, (TVect{-120000, 100000, 0}));
}

TEST_F(ContactTest, FlipMirrorsTheBoxAndTheLineEnds) {
    auto* el = Make<TElStatik>("Linie");
    el->ResizeLin({100000, 10000, 0}, {300000, 50000, 0});
    TMatrixx mirrorX;
    mirrorX.E[0] = -1;
    el->EdiFlip(mirrorX);
    EXPECT_EQ(el->FAbsPos, (TVect{-300000, 10000, 0}));
    EXPECT_EQ(el->FSize, (TVect{200000, 40000, 0}));
    EXPECT_EQ(el->AbsStartPoint(), (TVect{-100000, 10000, 0}));
    EXPECT_EQ(el->AbsEndPoint(), (TVect{-300000, 50000, 0}));
}

TEST_F(ContactTest, HotSpotMovesWithTheSons) {
    auto* a = Make<TElStatik>("A");
    auto* son = Make<TElStatik>("Sohn", a);
    son->SetAbsPosOhneLastMove({1000, 0, 0});
    a->MoveHotspotRelativ({0, 500, 0});
    EXPECT_EQ(a->GetHotSpot_Vmy(), (TVect{0, 500, 0}));
    EXPECT_EQ(son->FAbsPos, (TVect{1000, 500, 0}));
    EXPECT_EQ(a->FAbsPos, TVect{}) << "the element itself stays";
}

}  // namespace
}  // namespace plant_test
