// Products that meet queue one behind the other: boxes that a running belt brings to a
// stopped belt, a stopper or an active pusher touch without entering each other, and a light
// barrier in front of the queue sees each box that passes it.

#include "MaterialFixture.h"

#include <algorithm>
#include <string>
#include <vector>

#include "elements/material/ElSchieber.h"
#include "elements/signal/ElLichtS.h"

using material_test::MaterialTest;
using namespace korvex::test;

namespace {

constexpr int32_t Edge = 100000;  // the boxes are 100 mm cubes

std::vector<TElDynamik*> Boxes() {
    std::vector<TElDynamik*> out;
    for (TEl* el : PlantLists().NormDynListe)
        if (auto* d = dynamic_cast<TElDynamik*>(el); d && !d->FModulIsUnTot) out.push_back(d);
    // Front of the queue first.
    std::sort(out.begin(), out.end(), [](const TElDynamik* a, const TElDynamik* b) { return a->FAbsPos.kx > b->FAbsPos.kx; });
    return out;
}

// The first two boxes that are inside each other, or an empty text.
std::string Overlap(const std::vector<TElDynamik*>& boxes) {
    for (std::size_t i = 0; i < boxes.size(); ++i)
        for (std::size_t j = i + 1; j < boxes.size(); ++j)
            if (korvex::BoxesIntersect(*boxes[i], *boxes[j]))
                return "boxes at x " + std::to_string(boxes[i]->FAbsPos.kx) + " and " + std::to_string(boxes[j]->FAbsPos.kx);
    return {};
}

// A feed belt along +x at 0.5 m/s with a generator of 100 mm boxes every 0.4 s at its
// start (200 mm apart on the belt), and something that stops them.
TEST_F(MaterialTest, BoxesQueueOneBehindTheOtherAndTheBarrierSeesThemOneByOne) {
    enum TStop : uint8_t { sBelt, sStopper, sPusher };
    struct Case {
        TStop stop;
        const char* what;
    } cases[] = {
        {sBelt, "at a stopped belt"},
        {sStopper, "at a stopper (a pusher without signal)"},
        {sPusher, "at a pusher its bit made active"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        korvex::ClearPlant();
        Origin = NewElUrsprung();
        constexpr int32_t StopX = 1600000;  // the face the queue ends at (the stopped belt: its start)
        auto* feed = Make<TElFBand>("Zufuhr", {0, 0, 0}, {c.stop == sBelt ? StopX : 3000000, 400000, 50000});
        RunForward(feed, 0);
        if (c.stop == sBelt) {
            auto* still = Make<TElFBand>("Halt", {StopX, 0, 0}, {1000000, 400000, 50000});
            RunForward(still, 1);
            SetImageBit(AAdr, 1, 0, false);  // its motor is off
        } else {
            auto* stopper = Make<TElSchieber>("Stopper", {StopX, -50000, 50000}, {100000, 500000, 200000});
            if (c.stop == sPusher) {
                Bind(stopper->IntfBit(), "A 2.0");
                SetImageBit(AAdr, 2, 0, true);
            }
        }
        auto* gen = Make<TElGenerator>("Gen", {0, 150000, 50000}, {Edge, Edge, Edge});
        gen->FDelay_SI = 0.4;
        Bind(gen->IntfBit(), "A 3.0");
        SetImageBit(AAdr, 3, 0, true);
        // A barrier across the belt, 3.5 box lengths before the stop face, at half height.
        const int32_t barrierX = StopX - 350000;
        auto* ls = Make<TElLichtS>("LS", {0, 0, 0}, {1000, 1000, 1000});
        ls->ResizeBeam({barrierX, -100000, 100000}, {barrierX, 500000, 100000});
        Bind(ls->IntfBit(), "E 1.0");

        int32_t edges = 0;
        bool was = false;
        for (int32_t scan = 0; scan < 300; ++scan) {
            Scan();
            const std::string overlap = Overlap(Boxes());
            ASSERT_TRUE(overlap.empty()) << "after scan " << scan << ": " << overlap;
            const bool covered = ImageBit(EAdr, 1, 0);
            edges += covered && !was;
            was = covered;
        }
        const std::vector<TElDynamik*> q = Boxes();
        ASSERT_GE(q.size(), 14u) << "the queue reaches back to the generator";
        // The first box at the stop face (on the stopped belt: wholly on it), each next one
        // against the one before: x1(k) = x0(k - 1), so x0(k) = x0(0) - k × 100 mm.
        if (c.stop == sBelt) {
            EXPECT_GE(q[0]->FAbsPos.kx, StopX);
            EXPECT_LE(q[0]->FAbsPos.kx, StopX + 25000) << "within the half step it crept on the stopped belt";
        } else {
            EXPECT_EQ(q[0]->DiaEckeFunc().kx, StopX);
        }
        for (std::size_t k = 0; k < q.size(); ++k) {
            EXPECT_EQ(q[k]->FAbsPos.kx, q[0]->FAbsPos.kx - int32_t(k) * Edge) << "box " << k;
            EXPECT_EQ(q[k]->FAbsPos.ky, 150000) << "box " << k << " not pushed aside";
            EXPECT_NEAR(q[k]->FAbsPos.kz, gen->FAbsPos.kz, 1000) << "box " << k << " on the belt, not on another";
        }
        // One edge for every box that went past the beam, one for the box that stopped on it.
        const auto past = std::count_if(q.begin(), q.end(), [&](const TElDynamik* d) { return d->FAbsPos.kx > barrierX; });
        EXPECT_EQ(past, c.stop == sBelt ? 4 : 3) << "the boxes between the beam and the stop face";
        EXPECT_EQ(edges, past + 1);
        EXPECT_TRUE(ImageBit(EAdr, 1, 0)) << "the full buffer covers the beam";
    }
}

// Fast boxes never pass or enter each other. A feed belt runs them at v into a stopped belt
// at the line's end, a generator makes a 100 mm box whenever the one before has moved
// 200 mm on (every 0.2 m / v, at least one scan apart), and a box moves v·T in a scan of T,
// up to 0.5 m: five box lengths, more than the gap and the box ahead together. The law:
// each box stays behind the one made before it, x1(k) <= x0(k - 1), in every scan; once
// queued, each touches the one ahead, x0(k) = x0(k - 1) - 100 mm.
TEST_F(MaterialTest, FastBoxesNeverPassOrEnterEachOtherAtAnySpeedAndScanTime) {
    struct Case {
        double speed;    // m/s
        int32_t scanMs;  // the scan interval
        double delay;    // s between two boxes
    } cases[] = {
        {0.05, 1, 4.0}, {0.05, 10, 4.0}, {0.05, 100, 4.0},  //
        {0.5, 1, 0.4},  {0.5, 10, 0.4},  {0.5, 100, 0.4},   //
        {2, 1, 0.1},    {2, 10, 0.1},    {2, 33, 0.1},    {2, 100, 0.1},  // the belt at 2 m/s, a box every 0.1 s
        {5, 1, 0.04},   {5, 10, 0.04},   {5, 100, 0.04},
    };
    constexpr int32_t Boxes = 6, StopX = 600000;
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.speed << " m/s, scan " << c.scanMs << " ms");
        korvex::ClearPlant();
        Origin = NewElUrsprung();
        SimGlobals().PutScanTime(c.scanMs);
        SimGlobals().FSBase = c.scanMs;  // one wake-up is one scan
        auto* feed = Make<TElFBand>("Zufuhr", {0, 0, 0}, {StopX, 400000, 50000});
        RunForward(feed, 0, c.speed);
        auto* still = Make<TElFBand>("Halt", {StopX, 0, 0}, {3000000, 400000, 50000});
        RunForward(still, 1);
        korvex::test::SetImageBit(AAdr, 1, 0, false);  // its motor is off
        auto* gen = Make<TElGenerator>("Gen", {0, 150000, 50000}, {Edge, Edge, Edge});
        gen->FDelay_SI = c.delay;
        Bind(gen->IntfBit(), "A 3.0");
        korvex::test::SetImageBit(AAdr, 3, 0, true);
        // Until the last box has had time to run the whole feed belt.
        const double seconds = Boxes * c.delay + 2.0 * StopX / 1e6 / c.speed + 0.5;
        const auto scans = static_cast<int32_t>(seconds * 1000 / c.scanMs);
        std::vector<TElDynamik*> made;  // in the order they were made
        for (int32_t scan = 0; scan < scans; ++scan) {
            if (made.size() == Boxes) korvex::test::SetImageBit(AAdr, 3, 0, false);
            Scan();
            for (TEl* el : PlantLists().NormDynListe)
                if (auto* d = dynamic_cast<TElDynamik*>(el);
                    d && !d->FModulIsUnTot && std::find(made.begin(), made.end(), d) == made.end())
                    made.push_back(d);
            for (std::size_t k = 1; k < made.size(); ++k)
                ASSERT_LE(made[k]->DiaEckeFunc().kx, made[k - 1]->FAbsPos.kx)
                    << "box " << k << " passed or entered box " << k - 1 << " in scan " << scan << " (x0 "
                    << made[k]->FAbsPos.kx << " and " << made[k - 1]->FAbsPos.kx << ")";
        }
        ASSERT_EQ(made.size(), std::size_t{Boxes});
        EXPECT_GE(made[0]->FAbsPos.kx, StopX - Edge) << "the first box reached the stopped belt";
        for (std::size_t k = 1; k < made.size(); ++k) {
            EXPECT_EQ(made[k]->FAbsPos.kx, made[k - 1]->FAbsPos.kx - Edge) << "box " << k << " queued against the one ahead";
            EXPECT_EQ(made[k]->FAbsPos.ky, 150000) << "box " << k << " not pushed aside";
        }
    }
    SimGlobals().PutScanTime(100);
    SimGlobals().FSBase = 100;
}

// The products resting on a belt (its answer filed, each layer of corners answered at
// once), one riding over its end and one beside it: after every scan each corner stands at
// its box's corner, the lower corners of those lying on the belt stand on its mover and no
// upper corner stands on anything, with the belt running, stopped and running slower.
TEST_F(MaterialTest, CornersStandAtTheBoxAndTheLowerOnesOnTheBeltEachScan) {
    auto* belt = Make<TElFBand>("Band", {0, 0, 0}, {4000000, 400000, 50000});
    TAntrSpeedBit* drive = RunForward(belt, 0);
    enum TWhere : uint8_t { wOn, wOverTheEnd, wBeside };
    const struct {
        TElDynamik* d;
        TWhere where;
    } products[] = {
        {MakeProduct({300000, 200000, 100000}), wOn},
        {MakeProduct({500000, 150000, 80000}, {120000, 80000, 60000}), wOn},
        {MakeProduct({3950000, 200000, 100000}), wOverTheEnd},
        {MakeProduct({500000, 700000, 100000}), wBeside},
    };
    const int32_t start = products[0].d->FAbsPos.kx;
    for (int32_t scan = 0; scan < 60; ++scan) {
        if (scan == 20) korvex::test::SetImageBit(AAdr, 0, 0, false);  // the belt stops
        if (scan == 40) {                                              // and runs slower
            drive->SetMaxSpeed_SI_s(0.2);
            korvex::test::SetImageBit(AAdr, 0, 0, true);
        }
        Scan();
        for (std::size_t p = 0; p < std::size(products); ++p) {
            const TElDynamik* d = products[p].d;
            ASSERT_FALSE(d->FModulIsUnTot);
            const TVect lo = d->FAbsPos, hi = d->DiaEckeFunc();
            for (std::size_t i = 0; i < 8; ++i) {
                const TEcke& e = d->Ecken()[i];
                const TVect at{(i & 1) ? hi.kx : lo.kx, (i & 2) ? hi.ky : lo.ky, (i & 4) ? hi.kz : lo.kz};
                EXPECT_EQ(e.Abs, at) << "product " << p << ", corner " << i << ", scan " << scan;
                const bool upper = (i & 4) != 0;
                if (upper || products[p].where == wBeside) {
                    EXPECT_EQ(e.FMover, nullptr) << "product " << p << ", corner " << i << ", scan " << scan;
                } else if (products[p].where == wOn) {
                    EXPECT_EQ(e.FMover, belt->EckBewegerFunc())
                        << "product " << p << ", corner " << i << ", scan " << scan;
                }
            }
        }
    }
    EXPECT_GT(products[0].d->FAbsPos.kx, start) << "the belt carried the products";
}

}  // namespace
