// Hooks, the automatic hook, pusher, wedge, latch, sticker and the marking element, and a
// plant in which products change kind again and again without being lost or doubled.

#include "MaterialFixture.h"

#include <bit>
#include <cmath>
#include <numbers>
#include <random>

#include "core/Location.h"
#include "core/MakroException.h"
#include "elements/material/ElDynDreh.h"
#include "elements/material/ElEndS.h"
#include "elements/material/ElKasten.h"
#include "plant/AltZuNeu.h"
#include "elements/material/ElFBogen.h"
#include "elements/material/ElHaken.h"
#include "elements/material/ElMarker.h"
#include "elements/material/ElSchieber.h"
#include "elements/material/ElSticker.h"

using material_test::MaterialTest;

namespace {

constexpr int32_t Edge = 100000;

// A machine part that moves itself and its sons by a step in tick phase 3.
class TTestLift : public TElStatik {
public:
    TTestLift() { Tics.Include(Tn3); }
    std::string EdiElemName() const override { return "Testhub"; }
    void Tic3() override { RunMoveRelativ(Step); }
    TVect Step{};
};

class ContactTest : public MaterialTest {
protected:
    // The same scene, run(useIndex), with the product search's index and without it, each
    // on a plant of its own.
    template <class Run>
    auto WithAndWithoutIndex(Run run) {
        auto indexed = run(true);
        korvex::ClearPlant();
        Origin = NewElUrsprung();
        auto plain = run(false);
        return std::pair{std::move(indexed), std::move(plain)};
    }
    // An element of class T below a lift (its son), at pos with size.
    template <class T>
    T* OnLift(TTestLift*& lift, TVect pos, TVect size) {
        lift = Make<TTestLift>("Hub", pos, {1000, 1000, 1000});
        TElCreateOpts opts;
        opts.FVater = lift;
        auto* el = korvex::CreateElement<T>(&opts);
        el->SetAbsPosOhneLastMove(pos);
        el->SetSize(size);
        el->Tic1();
        UnDoList().Clear();
        return el;
    }
    static TElDynDreh* Dreh(TVect centre, TVect size = {Edge, Edge, Edge}) {
        TDynBaseData base;
        base.Init(nullptr, 0);
        return korvex::CreateDynDreh(centre, size, base, false);
    }
    static int32_t Live() {
        int32_t n = 0;
        for (TEl* el : PlantLists().NormDynListe) n += !el->FModulIsUnTot;
        for (TEl* el : SimGlobals().DrehDynListe) n += !el->FModulIsUnTot;
        return n;
    }
    void Scans(int n) {
        for (int i = 0; i < n; ++i) Scan();
    }
};

// ---- hooks ----

TEST_F(ContactTest, HookCarriesWhileItsBitIsSetAndLetsGoWithoutIt) {
    TTestLift* lift = nullptr;
    auto* hook = OnLift<TElHaken>(lift, {-10000, -10000, 90000}, {20000, 20000, 20000});
    korvex::test::Bind(hook->IntfBit(), "A 1.0");
    TElDynamik* d = MakeProduct({0, 0, Edge / 2});
    Scans(3);
    const int32_t rest = d->FAbsPos.kz;
    EXPECT_NEAR(rest, 0, 1000) << "resting on the floor";
    EXPECT_FALSE(hook->Gegriffen()) << "no bit, no grip";
    SetOutputBit(1, 0, true);
    Scan();
    EXPECT_TRUE(hook->Gegriffen());
    lift->Step = {0, 0, 10000};
    Scans(5);
    EXPECT_EQ(d->FAbsPos.kz - rest, 50000) << "lifted with the hook";
    EXPECT_TRUE(hook->Gegriffen());
    lift->Step = {};
    SetOutputBit(1, 0, false);
    Scan();
    EXPECT_FALSE(hook->Gegriffen()) << "released in phase 6e";
    Scans(20);
    EXPECT_LE(std::abs(d->FAbsPos.kz), 1000) << "back on the floor";
}

TEST_F(ContactTest, HookIgnoringZLiftsNothing) {
    TTestLift* lift = nullptr;
    auto* hook = OnLift<TElHaken>(lift, {-10000, -10000, 90000}, {20000, 20000, 20000});
    hook->FIgnoreZ = true;
    korvex::test::Bind(hook->IntfBit(), "A 1.0");
    SetOutputBit(1, 0, true);
    TElDynamik* d = MakeProduct({0, 0, Edge / 2});
    lift->Step = {5000, 0, 2000};
    Scans(3);
    EXPECT_EQ(d->FAbsPos.kx, -Edge / 2 + 15000) << "its x move is passed on";
    EXPECT_NEAR(d->FAbsPos.kz, 0, 1000) << "its z move is not";
    EXPECT_EQ(hook->RunHakenMove(d), (TVect{5000, 0, 0}));
    lift->Step = {0, 0, 50000};
    Scans(2);
    EXPECT_FALSE(hook->HookedList.Contains(d)) << "a product below its range is released";
}

TEST_F(ContactTest, HookTurnsBackOnlyProductsWithinItsTolerance) {
    struct Case {
        double maxDeg, turnDeg;
        bool ordinary;
    } cases[] = {{10, 30, false}, {10, 85, true}, {45, 30, true}, {45, 50, true}, {45, 45.5, true}, {20, 45, false}};
    for (const Case& c : cases) {
        auto* hook = Make<TElHaken>("Haken", {-10000, -10000, 90000}, {20000, 20000, 20000});
        hook->FDrehDyn = true;
        hook->SetMaxWinkel_SI(c.maxDeg * std::numbers::pi / 180);
        TElDynDreh* d = Dreh({0, 0, Edge}, {200000, 100000, 100000});
        TMatrixx t;
        t.TurnZ(c.turnDeg * std::numbers::pi / 180);
        t.Vref = d->GetCenter();
        d->RunMoveTurn(t);
        hook->DrehHoList.Add(d);
        hook->Tic6e();  // no bit: let go
        EXPECT_EQ(d->FModulIsUnTot, c.ordinary) << c.maxDeg << " / " << c.turnDeg;
        EXPECT_EQ(hook->DrehHoList.Count(), 0);
        if (c.ordinary) {
            TElDynamik* plain = nullptr;
            for (TEl* el : PlantLists().NormDynListe)
                if (!el->FModulIsUnTot) plain = static_cast<TElDynamik*>(el);
            ASSERT_NE(plain, nullptr);
            const bool quarter = c.turnDeg > 45;
            EXPECT_EQ(plain->FSize, quarter ? (TVect{100000, 200000, 100000}) : (TVect{200000, 100000, 100000}));
        }
        korvex::ClearPlant();
        Origin = NewElUrsprung();
    }
}

TEST_F(ContactTest, HookToleranceKeepsWholeDegreesThroughTheFile) {
    struct Case {
        double deg, stored;
    } cases[] = {{30, 30}, {0, 1}, {300, 90}, {44.6, 45}};
    for (const Case& c : cases) {
        auto* hook = Make<TElHaken>("Haken", {0, 0, 0}, {20000, 20000, 20000});
        hook->SetMaxWinkel_SI(c.deg * std::numbers::pi / 180);
        StoreClearLoad();
        TElHaken* r = nullptr;
        for (TEl* el : PlantLists().AlleElemente)
            if (auto* h = dynamic_cast<TElHaken*>(el)) r = h;
        ASSERT_NE(r, nullptr);
        EXPECT_NEAR(r->FMaxWinkel_SI * 180 / std::numbers::pi, c.stored, 1e-9) << c.deg;
        korvex::ClearPlant();
        Origin = NewElUrsprung();
    }
}

TEST_F(ContactTest, AutomaticHookLatchesOnTheWayUpAndReleasesOnTheNextWayUp) {
    TTestLift* lift = nullptr;
    // A hook 100 mm high whose bottom starts 30 mm above the box.
    auto* hook = OnLift<TElAHaken>(lift, {-10000, -10000, 130000}, {20000, 20000, 100000});
    korvex::test::Bind(hook->IntfBit(), "E 1.0");
    korvex::test::Bind(hook->IntfLastAmHaken, "E 1.1");
    TElDynamik* d = MakeProduct({0, 0, Edge / 2});
    auto go = [&](int32_t step, int scans) {
        lift->Step = {0, 0, step};
        Scans(scans);
    };
    go(-15000, 3);  // down: the bottom 15 mm into the box's top
    EXPECT_FALSE(d->Locked);
    const int32_t rest = d->FAbsPos.kz;
    go(10000, 5);  // up: latched and carried from the first step on
    EXPECT_TRUE(d->Locked);
    EXPECT_NEAR(d->FAbsPos.kz - rest, 50000, 1000);
    EXPECT_TRUE(InputBit(1, 1)) << "load on the hook";
    EXPECT_FALSE(InputBit(1, 0)) << "the rope is taut";
    go(-10000, 10);  // down onto the floor and 30 % of the hook further: slack
    EXPECT_LE(std::abs(d->FAbsPos.kz), 1000);
    EXPECT_TRUE(InputBit(1, 0)) << "slack rope";
    EXPECT_FALSE(InputBit(1, 1));
    go(10000, 8);  // up again: released, the box stays
    EXPECT_FALSE(d->Locked);
    EXPECT_LE(std::abs(d->FAbsPos.kz), 1000);
    EXPECT_FALSE(InputBit(1, 1));
}

// ---- pusher, wedge ----

TEST_F(ContactTest, PusherSendsACornerOutThroughItsNearestSideFace) {
    auto* p = Make<TElSchieber>("Schieber", {0, 0, 0}, {100000, 100000, 100000});
    struct Case {
        TVect corner;
        TVect v, f;
        const char* what;
    } cases[] = {
        {{10000, 20000, 50000}, {-10000, 0, 0}, {1000, 0, 0}, "10 mm from the left, 20 mm from the front"},
        {{10000, 90000, 50000}, {0, 10000, 0}, {0, 1000, 0}, "10 mm from the left and the back: the back"},
        {{50000, 50000, 50000}, {0, 50000, 0}, {0, 1000, 0}, "the middle: the back face"},
        {{150000, 50000, 50000}, {0, 0, 0}, {0, 0, 0}, "outside: nothing"},
    };
    for (const Case& c : cases) {
        int32_t vx = 0, vy = 0, vz = 0, fx = 0, fy = 0, fz = 0;
        p->GiveBewegung(c.corner.kx, c.corner.ky, c.corner.kz, vx, vy, vz, fx, fy, fz, nullptr);
        EXPECT_EQ((TVect{vx, vy, vz}), c.v) << c.what;
        EXPECT_EQ((TVect{fx, fy, fz}), c.f) << c.what;
    }
}

TEST_F(ContactTest, PusherIsActiveWithItsSignalOffOrItsBitSet) {
    auto* p = Make<TElSchieber>("Schieber", {0, 0, 0}, {100000, 100000, 100000});
    p->Tic3b();
    EXPECT_TRUE(SimGlobals().AktivSchieberListe.Contains(p)) << "a new pusher's signal is off";
    korvex::test::Bind(p->IntfBit(), "A 3.0");
    p->Tic3b();
    EXPECT_FALSE(SimGlobals().AktivSchieberListe.Contains(p));
    SetOutputBit(3, 0, true);
    p->Tic3b();
    EXPECT_TRUE(SimGlobals().AktivSchieberListe.Contains(p));
    p->MacheModulUnTot();
    EXPECT_FALSE(SimGlobals().AktivSchieberListe.Contains(p));
}

// The pusher keeps its bit from scan to scan: a signal list made again (its bit a new
// signal) is read from the next scan on, never the signal that left.
TEST_F(ContactTest, PusherReadsTheBitOfItsSignalListMadeAgain) {
    auto* p = Make<TElSchieber>("Schieber", {0, 0, 0}, {100000, 100000, 100000});
    korvex::test::Bind(p->IntfBit(), "A 3.0");
    p->Tic3b();
    EXPECT_FALSE(SimGlobals().AktivSchieberListe.Contains(p));
    p->FIntfInfos.Clear();
    p->IntfInfoNames(iiCreate);
    p->IntfInfoNames(iiInit);
    korvex::test::Bind(p->IntfBit(), "A 3.1");
    SetOutputBit(3, 0, true);
    p->Tic3b();
    EXPECT_FALSE(SimGlobals().AktivSchieberListe.Contains(p)) << "the new bit A 3.1 is off";
    SetOutputBit(3, 1, true);
    p->Tic3b();
    EXPECT_TRUE(SimGlobals().AktivSchieberListe.Contains(p));
}

TEST_F(ContactTest, FastPusherMovesATouchingRowOutOfItsWayAtOnce) {
    auto* p = Make<TElSchieber>("Schieber", {0, 0, 0}, {100000, 100000, 100000});
    p->FStark = true;
    TElDynamik* row[3];
    for (int i = 0; i < 3; ++i) row[i] = MakeProduct({150000 + i * Edge, 50000, Edge / 2});
    TElDynamik* aside = MakeProduct({150000, 300000, Edge / 2});
    p->Tic3b();
    EXPECT_EQ(row[0]->FAbsPos.kx, 100001);
    EXPECT_EQ(row[1]->FAbsPos.kx, 200002);
    EXPECT_EQ(row[2]->FAbsPos.kx, 300003);
    EXPECT_EQ(aside->FAbsPos.kx, 100000) << "not touched";
    // Mirrored at y the fast direction turns to -x; a quarter turn makes it +y.
    TMatrixx mirror;
    mirror.E[0] = -1;
    mirror.Vref = p->Mitte();
    p->EdiFlip(mirror);
    EXPECT_TRUE(p->FStarkX);
    EXPECT_FALSE(p->FStarkp);
    TMatrixx quarter;
    quarter.TurnZ(-std::numbers::pi / 2);
    quarter.Vref = p->Mitte();
    p->EdiFlip(quarter);
    EXPECT_FALSE(p->FStarkX);
    EXPECT_TRUE(p->FStarkp);
}

// Products and rotatable products scattered among pushers (active and not) and wedges: the
// products that ask the floor grid for the pushers and wedges near them move exactly as those
// that walk every pusher and wedge.
TEST_F(ContactTest, PushersAndWedgesFoundThroughTheGridPushAsTheWalkOverAllOfThem) {
    auto run = [this](bool useIndex) {
        std::mt19937 rnd(7);
        auto uni = [&](int32_t lo, int32_t hi) { return std::uniform_int_distribution<int32_t>(lo, hi)(rnd); };
        for (int i = 0; i < 30; ++i) {
            const TVect pos{uni(-2000000, 2000000), uni(-2000000, 2000000), 0};
            const TVect size{uni(50000, 400000), uni(50000, 400000), 300000};
            if (i % 3 == 2) {
                Make<TElKeil>("Keil", pos, size);
            } else {
                auto* p = Make<TElSchieber>("Schieber", pos, size);
                if (i % 3 == 1) korvex::test::Bind(p->IntfBit(), "A 9.0");  // bound and off: passive
            }
        }
        std::vector<TEl*> products;
        for (int i = 0; i < 120; ++i) {
            const TVect c{uni(-2000000, 2000000), uni(-2000000, 2000000), uni(60000, 200000)};
            const TVect size{uni(40000, 200000), uni(40000, 200000), uni(40000, 120000)};
            products.push_back(i % 4 == 3 ? static_cast<TEl*>(Dreh(c, size)) : MakeProduct(c, size));
        }
        korvex::ProductSearch().UseIndex = useIndex;
        std::vector<TVect> trace;
        for (int scan = 0; scan < 20; ++scan) {
            Scan();
            for (TEl* d : products) trace.push_back(d->FModulIsUnTot ? TVect{-1, -1, -1} : d->FAbsPos);
        }
        korvex::ProductSearch().UseIndex = true;
        return trace;
    };
    const auto [indexed, plain] = WithAndWithoutIndex(run);
    ASSERT_EQ(indexed.size(), plain.size());
    int32_t moved = 0;
    for (std::size_t i = 0; i < plain.size(); ++i) {
        ASSERT_EQ(indexed[i], plain[i]) << "product " << i % 120 << ", scan " << i / 120;
        moved += i >= 120 && !(plain[i] == plain[i - 120]);
    }
    EXPECT_GT(moved, 20);  // the plant is not at rest
}

// Products on plain belts, which the search answers for from what it filed before the
// products' phase, carry, stand and take over pushes and aligners exactly as when every
// belt is asked itself (the search without its index files nothing), while between scans
// one belt changes its speed, one stops, one is moved and made longer, one is removed, and
// one rides a lift (moved in its own scan, asked itself) and a terminator belt takes some.
TEST_F(ContactTest, BeltsAnsweredFromTheFiledAnswerCarryAsTheBeltsAskedThemselves) {
    constexpr int32_t Long = 600000, Wide = 800000, High = 50000;
    auto run = [this](bool useIndex) {
        std::mt19937 rnd(11);
        auto uni = [&](int32_t lo, int32_t hi) { return std::uniform_int_distribution<int32_t>(lo, hi)(rnd); };
        std::vector<TElFBand*> belts;
        std::vector<TAntrSpeedBit*> drives;
        for (int32_t i = 0; i < 6; ++i) {
            auto* b = Make<TElFBand>("Band", {i * Long, 0, 0}, {Long, Wide, High});
            drives.push_back(RunForward(b, static_cast<uint32_t>(i), 0.2 + 0.1 * i));
            b->FEckRVect = i == 3 ? TVect{0, 1, 0} : TVect{1, 0, 0};
            // One pushes without sliding and aligns what falls from it.
            b->FRunNoGlide = b->FFStark = b->FFallAusrichten = i == 1;
            belts.push_back(b);
        }
        TTestLift* lift = nullptr;
        auto* ridden = OnLift<TElFBand>(lift, {6 * Long, 0, 0}, {Long, Wide, High});
        RunForward(ridden, 6);
        ridden->FRunNoGlide = ridden->FFStark = ridden->FFallAusrichten = true;
        RunForward(Make<TElTerminator>("Ende", {7 * Long, 0, 0}, {Long, Wide, High}), 7);
        std::vector<TElDynamik*> products;
        for (int32_t i = 0; i < 60; ++i) {
            const TVect size{uni(50000, 150000), uni(50000, 150000), 60000};
            products.push_back(MakeProduct({uni(60000, 8 * Long - 60000), uni(60000, Wide - 60000), High + 30000}, size));
        }
        korvex::ProductSearch().UseIndex = useIndex;
        std::vector<TVect> trace;
        for (int32_t scan = 0; scan < 40; ++scan) {
            if (scan == 5) drives[0]->SetMaxSpeed_SI_s(0.7);                 // faster
            if (scan == 8) korvex::test::SetImageBit(AAdr, 2, 0, false);      // stops
            if (scan == 10) lift->Step = {-30000, 0, 1000};                   // the lift moves
            if (scan == 12) {                                                 // moved and longer
                belts[4]->RunMoveRelativ({50000, 0, 20000});
                belts[4]->SetSize({Long + 100000, Wide, High});
            }
            if (scan == 16) belts[5]->MacheModulUnTot();                       // removed
            Scan();
            // Where each product is, the push and aligner it took over and its corners
            // that stand on a mover.
            for (TElDynamik* d : products) {
                int32_t standing = 0;
                for (const TEcke& e : d->Ecken()) standing += e.FMover != nullptr;
                trace.push_back(d->FModulIsUnTot ? TVect{-1, -1, -1}
                                                 : TVect{d->FAbsPos.kx * 16 + standing, d->FAbsPos.ky * 8 + d->FNoGlideMoved,
                                                         d->FAbsPos.kz * 2 + (d->FSchnellerFall != nullptr)});
            }
        }
        korvex::ProductSearch().UseIndex = true;
        return trace;
    };
    const auto [answered, asked] = WithAndWithoutIndex(run);
    ASSERT_EQ(answered.size(), asked.size());
    int32_t moved = 0, gone = 0;
    for (std::size_t i = 0; i < asked.size(); ++i) {
        ASSERT_EQ(answered[i], asked[i]) << "product " << i % 60 << ", scan " << i / 60;
        moved += i >= 60 && !(asked[i] == asked[i - 60]);
        gone += asked[i] == TVect{-1, -1, -1};
    }
    EXPECT_GT(moved, 200);  // the belts carry
    EXPECT_GT(gone, 0);     // and the terminator takes
}

// A product stacked on another that lies on a belt rides on that top as when the belt is
// asked itself (the search without its index files nothing), whether it lies wholly on the
// top or hangs over an edge or a corner of it: its corners over the lower product and
// those beside it answer apart.
TEST_F(ContactTest, ProductStackedOnAProductOnAnAnsweredBeltRidesAsWhenTheBeltIsAskedItself) {
    constexpr int32_t Long = 2000000, Wide = 800000, High = 50000, Box = 100000;
    struct Case {
        int32_t dx, dy;  // the upper product's offset from the lower one
        const char* what;
    } cases[] = {
        {0, 0, "wholly on the top"},
        {60000, 0, "over the front edge"},
        {-30000, 40000, "over a corner"},
    };
    auto run = [this](const Case& c, bool useIndex) {
        auto* belt = Make<TElFBand>("Band", {0, 0, 0}, {Long, Wide, High});
        RunForward(belt, 0, 0.3);
        belt->FEckRVect = {1, 0, 0};
        TElDynamik* lower = MakeProduct({400000, 400000, High + Box / 2});
        TElDynamik* upper = MakeProduct({400000 + c.dx, 400000 + c.dy, High + Box + Box / 2 + 2000});
        korvex::ProductSearch().UseIndex = useIndex;
        std::vector<TVect> trace;
        for (int32_t scan = 0; scan < 20; ++scan) {
            Scan();
            trace.push_back(lower->FAbsPos);
            trace.push_back(upper->FAbsPos);
        }
        korvex::ProductSearch().UseIndex = true;
        korvex::ClearPlant();
        Origin = NewElUrsprung();
        return trace;
    };
    for (const Case& c : cases) {
        const std::vector<TVect> answered = run(c, true), asked = run(c, false);
        EXPECT_EQ(answered, asked) << c.what;
        // The pair rode along the belt, the upper one on the lower one's top.
        EXPECT_GT(asked.back().kx, asked[1].kx + 10000) << c.what;
        EXPECT_NEAR(asked.back().kz, High + Box, 2000) << c.what;
    }
}

// Rotatable products, turned or not, some tilted, some on the edge between two belts, move,
// fall and turn on plain belts answered from what the search filed exactly as when every
// belt is asked itself, while one belt changes its speed, one stops and one is moved.
TEST_F(ContactTest, RotatableProductsOnBeltsAnsweredFromTheFiledAnswerMoveAsOnBeltsAskedThemselves) {
    constexpr int32_t Long = 600000, Wide = 800000, High = 50000;
    constexpr std::size_t Values = 15;  // per product and scan: centre, smoothed turn, matrix
    auto run = [this](bool useIndex) {
        std::mt19937 rnd(5);
        auto uni = [&](int32_t lo, int32_t hi) { return std::uniform_int_distribution<int32_t>(lo, hi)(rnd); };
        std::vector<TElFBand*> belts;
        std::vector<TAntrSpeedBit*> drives;
        for (int32_t i = 0; i < 5; ++i) {
            // Each one a little higher than the one before: corners meet a top from below.
            auto* b = Make<TElFBand>("Band", {i * Long, 0, 0}, {Long, Wide, High + 4000 * i});
            drives.push_back(RunForward(b, static_cast<uint32_t>(i), 0.2 + 0.1 * i));
            b->FEckRVect = i == 2 ? TVect{0, 1, 0} : TVect{1, 0, 0};
            belts.push_back(b);
        }
        std::vector<TElDynDreh*> products;
        for (int32_t i = 0; i < 24; ++i) {
            const TVect size{uni(50000, 200000), uni(50000, 150000), uni(40000, 90000)};
            // Every fourth one across the edge of two belts.
            const int32_t x = i % 4 == 3 ? (i % 5 + 1) * Long : uni(60000, 5 * Long - 60000);
            TElDynDreh* d = Dreh({x, uni(60000, Wide - 60000), High + uni(20000, 80000)}, size);
            TMatrixx t;
            t.TurnZ(uni(0, 360) * std::numbers::pi / 180);
            if (i % 3 == 0) t.TurnX(uni(-8, 8) * std::numbers::pi / 180);
            t.Vref = d->GetCenter();
            d->RunMoveTurn(t);
            products.push_back(d);
        }
        korvex::ProductSearch().UseIndex = useIndex;
        std::vector<double> trace;
        for (int32_t scan = 0; scan < 30; ++scan) {
            if (scan == 5) drives[0]->SetMaxSpeed_SI_s(0.7);             // faster
            if (scan == 8) korvex::test::SetImageBit(AAdr, 1, 0, false);  // stops
            if (scan == 12) belts[3]->RunMoveRelativ({40000, 0, 10000});  // moved
            Scan();
            for (TElDynDreh* d : products) {
                if (d->FModulIsUnTot) {
                    trace.insert(trace.end(), Values, -1);
                    continue;
                }
                const TVect c = d->GetCenter();
                trace.insert(trace.end(), {double(c.kx), double(c.ky), double(c.kz), d->LAX, d->LAY, d->LAZ});
                trace.insert(trace.end(), std::begin(d->Matrix.E), std::end(d->Matrix.E));
            }
        }
        korvex::ProductSearch().UseIndex = true;
        return trace;
    };
    const auto [answered, asked] = WithAndWithoutIndex(run);
    ASSERT_EQ(answered.size(), asked.size());
    for (std::size_t i = 0; i < asked.size(); ++i)
        ASSERT_EQ(std::bit_cast<uint64_t>(answered[i]), std::bit_cast<uint64_t>(asked[i])) << "value " << i;
    // The plant is not at rest: between the first and the last scan products are carried
    // and turned.
    const std::size_t last = asked.size() - 24 * Values;
    int32_t moved = 0, turned = 0;
    for (std::size_t p = 0; p < 24 * Values; p += Values) {
        moved += asked[p] != asked[last + p];
        turned += asked[p + 6] != asked[last + p + 6];
    }
    EXPECT_GT(moved, 12);
    EXPECT_GT(turned, 2);
}

TEST_F(ContactTest, WedgeDirectionsMirrorAndLoad) {
    struct Mirror {
        TKeilRichtung from, toMirrorX, toMirrorY;
    } mirrors[] = {
        {krXpYp, krXmYp, krXpYm}, {krX, krX, krX}, {krYpXp, krYpXm, krYmXp}, {krXmYm, krXpYm, krXmYp}, {krY, krY, krY},
    };
    for (const Mirror& m : mirrors) {
        auto* k = Make<TElKeil>("Keil", {0, 0, 0}, {200000, 50000, 20000});
        TMatrixx atY;  // x -> -x
        atY.E[0] = -1;
        TMatrixx atX;  // y -> -y
        atX.E[4] = -1;
        k->FKeilRichtung = m.from;
        k->EdiFlip(atY);
        EXPECT_EQ(k->FKeilRichtung, m.toMirrorX) << int(m.from);
        k->FKeilRichtung = m.from;
        k->EdiFlip(atX);
        EXPECT_EQ(k->FKeilRichtung, m.toMirrorY) << int(m.from);
    }
    for (TKeilRichtung r : {krX, krXpYp, krXpYm, krXmYp, krXmYm, krY, krYpXp, krYpXm, krYmXp, krYmXm})
        EXPECT_EQ(TElKeil::RichtungVonCode(TElKeil::RichtungCode(r)), r);
    EXPECT_EQ(TElKeil::RichtungVonCode(3), krNone);
    // A wedge stored without a direction takes the one of its longer side.
    for (TVect size : {TVect{200000, 50000, 20000}, TVect{50000, 200000, 20000}}) {
        korvex::ClearPlant();
        Origin = NewElUrsprung();
        auto* k = Make<TElKeil>("Keil", {0, 0, 0}, size);
        k->FKeilRichtung = krNone;
        StoreClearLoad();
        for (TEl* el : PlantLists().AlleElemente)
            if (auto* w = dynamic_cast<TElKeil*>(el)) {
                EXPECT_EQ(w->FKeilRichtung, size.kx < size.ky ? krY : krX);
                EXPECT_DOUBLE_EQ(w->mx, double(size.ky) / size.kx);
                EXPECT_EQ(w->FVisImageRec.IType, itShip);
            }
    }
}

// ---- latch ----

TEST_F(ContactTest, LatchCopiesItsBitIntoTheElementsItOverlaps) {
    auto* latch = Make<TElKlinke>("Klinke", {0, 0, 0}, {20000, 20000, 20000});
    korvex::test::Bind(latch->IntfBit(), "A 4.0");
    auto* hook = Make<TElHaken>("Haken", {10000, 10000, 10000}, {20000, 20000, 20000});
    korvex::test::Bind(hook->IntfBit(), "A 5.0");
    auto* auto_ = Make<TElAHaken>("Automatik", {10000, 0, 0}, {20000, 20000, 20000});
    korvex::test::Bind(auto_->IntfBit(), "E 6.0");
    latch->Tic1();
    EXPECT_FALSE(hook->IntfBit()->GX()) << "no kind ticked: nothing";
    latch->FKlinkeHaken = true;
    SetOutputBit(4, 0, true);
    latch->Tic1();
    EXPECT_TRUE(hook->IntfBit()->GX()) << "the hook's bit follows the latch";
    EXPECT_FALSE(InputBit(6, 0)) << "an automatic hook is left alone";
    SetOutputBit(4, 0, false);
    SetOutputBit(5, 0, true);
    latch->Tic1();
    EXPECT_FALSE(hook->IntfBit()->GX()) << "overriding the PLC";
}

TEST_F(ContactTest, LatchOverAPusherWithoutAddressStopsTheScanAtThePusher) {
    auto* latch = Make<TElKlinke>("Klinke", {0, 0, 0}, {20000, 20000, 20000});
    latch->FKlinkeSchieber = true;
    auto* p = Make<TElSchieber>("Schieber", {10000, 0, 0}, {20000, 20000, 20000});
    try {
        latch->Tic1();
        FAIL() << "no error";
    } catch (const ELocationError& e) {
        EXPECT_EQ(std::string(e.what()), "Ziel Bit ist deaktiviert");
        ASSERT_NE(e.Location(), nullptr);
        EXPECT_EQ(e.Location()->GetModul(), p);
    }
    Scan();
    EXPECT_EQ(SimGlobals().Status(), ::Stop) << "the simulation stops";
}

// ---- sticker ----

TEST_F(ContactTest, StickerFollowsItsProductAndJumpsBackWhenTheProductGoes) {
    for (bool jumpBack : {false, true}) {
        auto* s = Make<TElSticker>("Sticker", {-10000, -10000, 90000}, {20000, 20000, 20000});
        s->FJumpBack = jumpBack;
        korvex::test::Bind(s->IntfBit(), "A 7.0");
        SetOutputBit(7, 0, true);
        TElDynamik* d = MakeProduct({0, 0, Edge / 2});
        s->Tic6();
        ASSERT_EQ(s->Sticked, d);
        EXPECT_EQ(s->StickPos, (TVect{-10000, -10000, 90000}));
        d->RunMoveRelativ({30000, 0, 0});
        s->Tic6();
        EXPECT_EQ(s->FAbsPos, (TVect{20000, -10000, 90000})) << "carried along";
        // The signal goes off: free, back only with the option.
        SetOutputBit(7, 0, false);
        s->Tic6();
        EXPECT_EQ(s->Sticked, nullptr);
        EXPECT_EQ(s->FAbsPos, (jumpBack ? s->StickPos : TVect{20000, -10000, 90000}));
        // Held again, then the product is deleted: back whatever the option says.
        SetOutputBit(7, 0, true);
        d->RunMoveRelativ(VectMinus(s->FAbsPos, {-10000, -10000, 90000}));
        s->Tic6();
        ASSERT_EQ(s->Sticked, d);
        d->RunMoveRelativ({0, 40000, 0});
        s->Tic6();
        const TVect grabbedAt = s->StickPos;
        d->MacheModulUnTot();
        EXPECT_EQ(s->Sticked, nullptr);
        EXPECT_EQ(s->FAbsPos, grabbedAt);
        korvex::ClearPlant();
        Origin = NewElUrsprung();
    }
}

TEST_F(ContactTest, StickerTakesProductsFirstAndNeverItsOwnChild) {
    auto* s = Make<TElSticker>("Sticker", {0, 0, 0}, {20000, 20000, 20000});
    s->IntfBit()->SetUsed(false);  // always sticking
    s->StickSet.Set(stStatiks, true);
    auto* wall = Make<TElStatik>("Wand", {10000, 0, 0}, {20000, 20000, 20000});
    TElDynamik* d = MakeProduct({10000, 10000, 10000}, {20000, 20000, 20000});
    s->Tic6();
    EXPECT_EQ(s->Sticked, d);
    d->MacheModulUnTot();
    // Its own child is never taken; the other fixed element is, and becomes its father.
    TElCreateOpts opts;
    opts.FVater = s;
    auto* child = korvex::CreateElement<TElStatik>(&opts);
    child->SetAbsPosOhneLastMove({0, 0, 0});
    child->SetSize({5000, 5000, 5000});
    s->StickSet.Set(stDynamiks, false);
    s->Tic6();
    EXPECT_EQ(s->Sticked, wall);
    EXPECT_EQ(s->FVater, wall);
}

// ---- marks ----

TEST_F(ContactTest, MarkerPlacesOneMarkPerRisingTriggerAndTheMarkTravels) {
    auto* m = Make<TElMarker>("Marker", {-10000, -10000, 90000}, {20000, 20000, 20000});
    korvex::test::Bind(m->IntfAktiv, "A 8.0");
    TElDynamik* d = MakeProduct({0, 0, Edge / 2});
    SetOutputBit(8, 0, true);
    for (int i = 0; i < 3; ++i) m->Tic3b();
    ASSERT_EQ(d->FMarkerList.Count(), 1) << "a trigger that stays true marks once";
    auto* mark = dynamic_cast<TMarker*>(d->FMarkerList.GetMarker(0));
    ASSERT_NE(mark, nullptr);
    EXPECT_EQ(mark->GetCenter(), m->GetCenter());
    EXPECT_EQ(mark->FSize, m->FSize);
    EXPECT_TRUE(SimGlobals().MarkListe.Contains(mark)) << "the sensors see it";
    SetOutputBit(8, 0, false);
    m->Tic3b();
    SetOutputBit(8, 0, true);
    m->Tic3b();
    EXPECT_EQ(d->FMarkerList.Count(), 2);
    d->RunMoveRelativ({0, 25000, 0});
    EXPECT_EQ(mark->GetCenter(), (TVect{0, 25000, 100000}));
    d->MacheModulUnTot();
    EXPECT_TRUE(mark->FModulIsUnTot) << "marks go with their carrier";
    // With no ordinary product the rotatable one is marked.
    TElDynDreh* r = Dreh({0, 0, Edge / 2});
    SetOutputBit(8, 0, false);
    m->Tic3b();
    SetOutputBit(8, 0, true);
    m->Tic3b();
    EXPECT_EQ(m->FDrehDyn, r);
    EXPECT_EQ(r->FMarkerList.Count(), 1);
}

// ---- no product lost or doubled ----

TEST_F(ContactTest, ProductsChangingKindAgainAndAgainAreNeitherLostNorDoubled) {
    auto* bogen = Make<TElFBogen>("Bogen", {0, 0, 0}, {2000000, 2000000, 50000});
    RunForward(bogen, 0, 0.2);
    const int32_t n = 6;
    for (int32_t i = 0; i < n; ++i) MakeProduct({300000 + i * 250000, 1000000, 50000 + Edge / 2});
    // A hook over the first product turns it back each time its bit goes off.
    auto* hook = Make<TElHaken>("Haken", {250000, 950000, 130000}, {100000, 100000, 40000});
    hook->FDrehDyn = true;
    korvex::test::Bind(hook->IntfBit(), "A 9.0");
    int32_t converted = 0;
    for (int i = 0; i < 60; ++i) {
        SetOutputBit(9, 0, (i / 5) % 2 == 1);
        const int32_t before = static_cast<int32_t>(UnToteListe().Count());
        Scan();
        converted += static_cast<int32_t>(UnToteListe().Count()) - before;
        ASSERT_EQ(Live(), n) << "scan " << i;
    }
    EXPECT_GT(converted, n) << "they changed kind more than once";
    // The curve goes and they are inside a terminator: every one goes, once.
    Make<TElTerminator>("Vernichter", {-100000, -100000, -1000}, {2200000, 2200000, 61000});
    bogen->MacheModulUnTot();
    const int32_t before = static_cast<int32_t>(UnToteListe().Count());
    Scans(5);
    EXPECT_EQ(Live(), 0);
    EXPECT_EQ(static_cast<int32_t>(UnToteListe().Count()) - before, n);
}

}  // namespace

namespace {

// An old cam read from a file is replaced by a cam in its place: name, position, father.
TEST_F(MaterialTest, AnOldCamIsReplacedByACamInItsPlace) {
    auto* box = Make<TElKasten>("Kasten", {0, 0, 0}, {500000, 500000, 100000});
    auto* old = Make<TElNase>("AltNase", {100000, 200000, 0}, {50000, 50000, 50000});
    old->EdiChangeVater(box);
    std::vector<TEl*> loaded = StoreClearLoad(83);
    korvex::DoAltZuNeuListe(loaded);
    EXPECT_TRUE(korvex::AltZuNeuListe().empty());
    TElNase2* cam = nullptr;
    for (TEl* e : PlantLists().AlleElemente) {
        EXPECT_TRUE(!dynamic_cast<TElNase*>(e) || e->FModulIsUnTot) << "no old cam is left in the plant";
        if (auto* n = dynamic_cast<TElNase2*>(e); n && !e->FModulIsUnTot) cam = n;
    }
    ASSERT_NE(cam, nullptr);
    EXPECT_EQ(cam->GetElName(), "AltNase");
    EXPECT_EQ(cam->FAbsPos, (TVect{100000, 200000, 0}));
    ASSERT_NE(cam->FVater, nullptr);
    EXPECT_EQ(cam->FVater->GetElName(), "Kasten");
}

}  // namespace
