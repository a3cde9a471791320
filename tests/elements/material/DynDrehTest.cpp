// Rotatable products: fall, terminators, squeeze, carrying, conversions with their marks and
// stickers, the stored variant, and the sensors that see them.

#include "MaterialFixture.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>

#include "core/MakroExceptionBase.h"
#include "elements/material/ElDynChange.h"
#include "elements/material/ElDynDreh.h"
#include "elements/material/ElMarker.h"
#include "elements/material/ElGenerator.h"
#include "elements/material/ElSchieber.h"
#include "elements/material/ElSticker.h"
#include "elements/signal/ElLichtS.h"
#include "signals/BitList.h"

using material_test::MaterialTest;

namespace {

constexpr int32_t Edge = 100000;

class DynDrehTest : public MaterialTest {
protected:
    static TElDynDreh* Dreh(TVect centre, TVect size = {Edge, Edge, Edge}, bool semi = false) {
        TDynBaseData base;
        base.Init(nullptr, 0);
        return korvex::CreateDynDreh(centre, size, base, semi);
    }
    static TMatrixx TurnZAbout(double angle, TVect pivot) {
        TMatrixx m;
        m.TurnZ(angle);
        m.Vref = pivot;
        return m;
    }
    static int32_t LiveDreh() {
        int32_t n = 0;
        for (TEl* el : SimGlobals().DrehDynListe) n += !el->FModulIsUnTot;
        return n;
    }
    static int32_t LiveNorm() {
        int32_t n = 0;
        for (TEl* el : PlantLists().NormDynListe) n += !el->FModulIsUnTot;
        return n;
    }
};

TEST_F(DynDrehTest, JoinsTheListOfRotatableProductsOnly) {
    TElDynDreh* d = Dreh({0, 0, 500000});
    EXPECT_TRUE(SimGlobals().DrehDynListe.Contains(d));
    EXPECT_FALSE(PlantLists().NormDynListe.Contains(d));
    // The box is the cube of the diagonal around the centre.
    EXPECT_EQ(d->FSize, (TVect{173205, 173205, 173205}));
    EXPECT_EQ(d->GetCenter(), (TVect{0, 0, 500000}));
    EXPECT_EQ(d->WirklicheSize(), (TVect{Edge, Edge, Edge}));
    d->MacheModulUnTot();
    EXPECT_FALSE(SimGlobals().DrehDynListe.Contains(d));
}

// The point classes of the base data decide the grid's active points from the start, in
// grid order, each a point of the product's own grid, whatever classes are asked.
TEST_F(DynDrehTest, MadeWithThePointClassesOfItsBaseData) {
    struct TCase {
        bool centres, edges;
        std::size_t points;
    };
    const TCase cases[] = {{false, false, 8}, {true, false, 14}, {false, true, 20}, {true, true, 26}};
    for (const TCase& c : cases) {
        for (bool semi : {false, true}) {
            TDynBaseData base;
            base.Init(nullptr, 0);
            base.DynCenterPoints = c.centres;
            base.DynEdgePoints = c.edges;
            TElDynDreh* d = korvex::CreateDynDreh({0, 0, 500000}, {200000, 100000, 60000}, base, semi);
            TBigCube& cube = d->GetBigCube();
            EXPECT_EQ(cube.HasPoints(cpCenters), c.centres);
            EXPECT_EQ(cube.HasPoints(cpKanten), c.edges);
            EXPECT_TRUE(cube.HasPoints(cpEcken));
            std::vector<TDynDrecke*> walked;
            for (TDynDrecke* p : cube.Active()) walked.push_back(p);
            EXPECT_EQ(walked.size(), c.points) << c.centres << c.edges << semi;
            EXPECT_EQ(cube.List, walked) << c.centres << c.edges << semi;
            // The same points as a grid told the classes one by one.
            TBigCube told({200000, 100000, 60000});
            told.SetPoints(cpCenters, c.centres);
            told.SetPoints(cpKanten, c.edges);
            EXPECT_EQ(cube.PointSet(), told.PointSet());
            for (int32_t i = -1; i <= 1; ++i)
                for (int32_t j = -1; j <= 1; ++j)
                    for (int32_t k = -1; k <= 1; ++k) {
                        EXPECT_EQ(cube.At(i, j, k).Base, told.At(i, j, k).Base) << i << j << k;
                        EXPECT_EQ(cube.GetE(i, j, k), told.GetE(i, j, k)) << i << j << k;
                    }
            EXPECT_EQ(cube.BaseLen, told.BaseLen);
            EXPECT_EQ(d->WirklicheSize(), (TVect{200000, 100000, 60000}));
            d->MacheModulUnTot();
        }
    }
}

TEST_F(DynDrehTest, FallsByTheFallStepOfTheTickAndSettlesOnTheFloor) {
    TElDynDreh* d = Dreh({0, 0, 1000000});
    Scan();
    EXPECT_EQ(d->FallZ_my, 40000) << "400,000 µm/s over 100 ms";
    EXPECT_EQ(d->GetCenter().kz, 960000);
    Scan();
    EXPECT_EQ(d->GetCenter().kz, 920000);
    for (int i = 0; i < 60; ++i) Scan();
    EXPECT_NEAR(d->GetCenter().kz, Edge / 2, 1000) << "on the floor";
    EXPECT_FALSE(MatrixChanged(d->Matrix, TMatrixx{})) << "a straight fall turns nothing";
}

TEST_F(DynDrehTest, ThreePointsInsideActiveTerminatorsDeleteTheProductTwoDoNot) {
    for (int32_t hits : {2, 3}) {
        TElDynDreh* d = Dreh({0, 0, 1000000});
        std::vector<TElTerminator*> terms;
        // One small terminator around each of `hits` lower corners.
        const TVect corners[] = {{-50000, -50000, 950000}, {50000, -50000, 950000}, {-50000, 50000, 950000}};
        for (int32_t i = 0; i < hits; ++i) {
            TVect lo = corners[i];
            VectAdd(lo, {-10000, -10000, -50000});
            terms.push_back(Make<TElTerminator>("V", lo, {20000, 20000, 60000}));
        }
        Scan();
        EXPECT_EQ(d->FModulIsUnTot, hits == 3) << hits << " points";
        if (!d->FModulIsUnTot) d->MacheModulUnTot();
        for (auto* t : terms) t->MacheModulUnTot();
    }
}

TEST_F(DynDrehTest, PressWithEqualDepthsSqueezesAlongZ) {
    TElDynDreh* d = Dreh({50000, 50000, 50000});
    auto* press = Make<TElStatik>("Presse", {-20000, -20000, -20000}, {40000, 40000, 40000});
    d->PressZusammen(*press);
    EXPECT_EQ(d->WirklicheSize(), (TVect{Edge, Edge, 80000}));
    EXPECT_EQ(d->GetCenter(), (TVect{50000, 50000, 60000})) << "the lower face moved up, the upper one stayed";
    EXPECT_EQ(d->GetBigCube().At(1, 1, 1).az, 100000);
    EXPECT_EQ(d->GetBigCube().At(-1, -1, -1).az, 20000);
}

TEST_F(DynDrehTest, ProductOnABeltMovesWithItWithoutTurning) {
    auto* belt = Make<TElFBand>("Band", {-500000, -200000, 0}, {3000000, 400000, 50000});
    RunForward(belt, 0);
    TElDynDreh* d = Dreh({0, 0, 50000 + Edge / 2});
    for (int i = 0; i < 5; ++i) Scan();
    const TVect c = d->GetCenter();
    Scan();
    EXPECT_EQ(d->GetCenter().kx - c.kx, 50000) << "the belt's move of one scan";
    EXPECT_EQ(d->GetCenter().ky, c.ky);
    EXPECT_NEAR(d->GetCenter().kz, 50000 + Edge / 2, 1000);
    EXPECT_LT(std::abs(d->Matrix.E[1]), 1e-9) << "no torque beyond the half diagonal";
}

// Rotatable products from a turnable generator on a belt at 0.2 m/s (20 mm a scan) into a
// stopper (a pusher without signal, 100 mm thick) across the belt: the stopper's answer to
// where their points go holds them at its face, x1 = the stopper's x0 (its push along x
// takes back what the belt carries them into it; a point carried beyond the stopper's
// middle in one scan leaves through its far face, the stopper's law), and the generator
// makes the next one only when its place is free: with the belt stopped under it, one
// product at once and none more.
TEST_F(DynDrehTest, TurnableGeneratorsProductsStopAtAStopperAndEachWaitsForAFreePlace) {
    constexpr int32_t StopX = 1500000;
    auto* belt = Make<TElFBand>("Band", {0, 0, 0}, {3000000, 400000, 50000});
    RunForward(belt, 0, 0.2);
    auto* stopper = Make<TElSchieber>("Stopper", {StopX, -50000, 50000}, {100000, 500000, 200000});
    auto* gen = Make<TElGenerator>("Gen", {0, 150000, 50000}, {Edge, Edge, Edge});
    gen->FGenBaseData.DynTurnable = true;
    gen->FDelay_SI = 0;  // on the edge of its bit
    Bind(gen->IntfBit(), "A 3.0");
    korvex::test::SetImageBit(AAdr, 3, 0, true);
    for (int i = 0; i < 100; ++i) Scan();
    ASSERT_EQ(LiveDreh(), 1);
    TElDynDreh* first = nullptr;
    for (TEl* el : SimGlobals().DrehDynListe)
        if (!el->FModulIsUnTot) first = static_cast<TElDynDreh*>(el);
    EXPECT_EQ(first->GetCenter().kx + Edge / 2, stopper->FAbsPos.kx) << "held at the stopper's face";
    EXPECT_LT(std::abs(first->Matrix.E[1]), 1e-9) << "and not turned";
    // The belt stops; the generator works on its level now (every 0.2 s): one product in its
    // place, none made inside it.
    korvex::test::SetImageBit(AAdr, 0, 0, false);
    gen->FDelay_SI = 0.2;
    for (int i = 0; i < 20; ++i) Scan();
    EXPECT_EQ(LiveDreh(), 2) << "one more, made at once, and none while it stands there";
}

// A pusher's push moves every point of a carried product: the mean move along y is the push
// (the lower points, which the belt holds, weigh it; the upper ones hold nothing along y),
// along x the belt's move. Out of the pusher, the product goes on straight.
TEST_F(DynDrehTest, PushOnACarriedProductAddsToTheMoveOfItsHeldPoints) {
    auto* belt = Make<TElFBand>("Band", {-500000, -200000, 0}, {3000000, 400000, 50000});
    RunForward(belt, 0);
    TElDynDreh* d = Dreh({0, 0, 50000 + Edge / 2});
    for (int i = 0; i < 5; ++i) Scan();
    // The points at y = +50000 lie 10 mm inside the pusher's front face (y = 40000).
    Make<TElSchieber>("Schieber", {-2000000, 40000, 0}, {5000000, 100000, 300000});
    const TVect c = d->GetCenter();
    Scan();
    EXPECT_EQ(d->GetCenter().kx - c.kx, 50000) << "the belt's move";
    EXPECT_EQ(d->GetCenter().ky - c.ky, -10000) << "out through the front face";
    Scan();
    EXPECT_EQ(d->GetCenter().kx - c.kx, 100000);
    EXPECT_EQ(d->GetCenter().ky - c.ky, -10000) << "on the face: no push";
    EXPECT_LT(std::abs(d->Matrix.E[1]), 1e-9) << "the push turns nothing";
}

TEST_F(DynDrehTest, BeltCarriesPointsFromItsBottomUpToOneFallStepAboveItsTop) {
    auto* belt = Make<TElFBand>("Band", {-500000, -200000, 0}, {3000000, 400000, 50000});
    RunForward(belt, 0);
    for (int i = 0; i < 5; ++i) Scan();
    TDynBaseData base;
    base.Init(nullptr, 0);
    const int32_t fall = static_cast<int32_t>(int64_t(base.DynVSpeed_my_s) * SimGlobals().ScanTime() / 1000);
    const int32_t einsink = base.DynEinsinkTiefe_my;
    // The height of the bottom points, where the belt asks them at their height with the
    // sinking depth added after their fall of the scan.
    const struct {
        int32_t bottom;
        bool carried;
    } cases[] = {
        {-einsink, true},                     // at the belt's bottom
        {-einsink - 1, false},                // below it
        {50000 + fall - einsink, true},       // one fall step above the top
        {50000 + fall - einsink + 1, false},  // higher
    };
    for (const auto& c : cases) {
        TElDynDreh* d = Dreh({0, 0, c.bottom + Edge / 2});
        const int32_t x = d->GetCenter().kx;
        Scan();
        EXPECT_EQ(d->GetCenter().kx != x, c.carried) << c.bottom;
        d->MacheModulUnTot();
    }
}

TEST_F(DynDrehTest, ConversionCarriesMarksAndStickersBothWays) {
    TElDynamik* plain = MakeProduct({0, 0, 25000}, {200000, 100000, 50000});
    plain->DynBaseData.DynImageTypeRec = TImageTypeRec::OfType(itKeil);
    // A mark at the product's +x end and a sticker holding the product.
    auto* marker = Make<TElMarker>("Marker", {80000, -10000, 40000}, {20000, 20000, 20000});
    TMarker* mark = TMarker::Create(marker, plain);
    korvex::MarkerAddErlaubt = true;
    plain->FMarkerList.AddMarker_I(plain, mark);
    korvex::MarkerAddErlaubt = false;
    auto* sticker = Make<TElSticker>("Sticker", {-10000, -10000, 40000}, {20000, 20000, 20000});
    sticker->IntfBit()->SetUsed(false);  // always sticking
    sticker->Tic6();
    ASSERT_EQ(sticker->Sticked, plain);
    const TVect stickerPos = sticker->FAbsPos;

    TElDynDreh* dreh = korvex::ConvertToDynDreh(*plain);
    ASSERT_NE(dreh, nullptr);
    plain->MacheModulUnTot();
    EXPECT_EQ(dreh->FVisImageRec.IType, itQuad) << "a wedge picture is drawn as a box";
    EXPECT_EQ(dreh->WirklicheSize(), (TVect{200000, 100000, 50000}));
    ASSERT_EQ(dreh->FMarkerList.Count(), 1);
    EXPECT_EQ(mark->FMarkedDyn, dreh);
    EXPECT_FALSE(mark->FModulIsUnTot) << "the mark survives its old carrier";
    EXPECT_EQ(sticker->Sticked, dreh);
    sticker->Tic6();
    EXPECT_EQ(sticker->FAbsPos, stickerPos) << "no jump when the product changes kind";

    // A quarter turn about the centre: the mark goes round with it.
    dreh->RunMoveTurn(TurnZAbout(std::numbers::pi / 2, dreh->GetCenter()));
    EXPECT_EQ(mark->GetCenter(), (TVect{0, 90000, 50000}));
    TElDynamik* back = dreh->ConvertToDynamik();
    dreh->MacheModulUnTot();
    EXPECT_EQ(back->FSize, (TVect{100000, 200000, 50000})) << "aligned to the turn";
    EXPECT_EQ(back->GetCenter(), (TVect{0, 0, 25000}));
    ASSERT_EQ(back->FMarkerList.Count(), 1);
    EXPECT_EQ(mark->FMarkedDyn, back);
    EXPECT_FALSE(mark->FRunTurnable);
    EXPECT_EQ(sticker->Sticked, back);
    // The mark travels with its new carrier.
    back->RunMoveRelativ({1000, 0, 0});
    EXPECT_EQ(mark->GetCenter(), (TVect{1000, 90000, 50000}));
    EXPECT_EQ(LiveDreh() + LiveNorm(), 1);
}

TEST_F(DynDrehTest, ConvertingBackAnUnknownClassFailsAndKeepsTheMarks) {
    TElDynDreh* d = Dreh({0, 0, 50000});
    d->DynBaseData.DynClass = "TElKiste";
    auto* marker = Make<TElMarker>("Marker", {-10000, -10000, 40000}, {20000, 20000, 20000});
    TMarker* mark = TMarker::Create(marker, d);
    korvex::MarkerAddErlaubt = true;
    d->FMarkerList.AddMarker_I(d, mark);
    korvex::MarkerAddErlaubt = false;
    try {
        d->ConvertToDynamik();
        FAIL() << "no exception";
    } catch (const EMakroException& e) {
        EXPECT_EQ(std::string(e.what()), "#110715_0958\r\nUnbekannte DynamikClass : TElKiste");
    }
    EXPECT_EQ(d->FMarkerList.Count(), 1);
    EXPECT_EQ(mark->FMarkedDyn, d);
    EXPECT_EQ(LiveNorm(), 0);
}

// The scan walks the active grid points by their places in the cube: after every change of
// the point set, a load and a copy of the cube they are the points of that cube, in the
// list's order.
TEST_F(DynDrehTest, ActivePointsFollowThePointSetLoadsAndCopies) {
    struct TCase {
        const char* what;
        bool centres, edges;
        std::size_t points;
    } cases[] = {{"corners", false, false, 8},
                 {"corners and face centres", true, false, 14},
                 {"corners and edges", false, true, 20},
                 {"all", true, true, 26},
                 {"corners again", false, false, 8}};
    TBigCube cube({200000, 100000, 50000});
    auto same = [](TBigCube& c, const char* what) {
        std::vector<TDynDrecke*> walked;
        for (TDynDrecke* p : c.Active()) walked.push_back(p);
        EXPECT_EQ(walked, c.List) << what;
        // The cube's own points span the memory from its lowest to its highest point.
        const TDynDrecke* first = &c.At(-1, -1, -1);
        const TDynDrecke* last = first;
        for (int32_t i = -1; i <= 1; ++i)
            for (int32_t j = -1; j <= 1; ++j)
                for (int32_t k = -1; k <= 1; ++k) {
                    const TDynDrecke* p = &c.At(i, j, k);
                    first = std::min(first, p, std::less<>());
                    last = std::max(last, p, std::less<>());
                }
        for (TDynDrecke* p : walked)
            EXPECT_TRUE(!std::less<>()(p, first) && !std::less<>()(last, p)) << what << ": a point of this cube";
    };
    for (const TCase& c : cases) {
        cube.SetPoints(cpCenters, c.centres);
        cube.SetPoints(cpKanten, c.edges);
        std::size_t n = 0;
        for (TDynDrecke* p : cube.Active()) n += p != nullptr;
        EXPECT_EQ(n, c.points) << c.what;
        same(cube, c.what);
        TZStream out;
        out.WriteOpenMemory("cube");
        cube.Store(out);
        out.Close();
        TZStream in;
        in.ReadOpenMemory(out.TakeBytes(), "cube");
        TBigCube loaded;
        loaded.Load(in);
        in.Close();
        same(loaded, c.what);
        // A copy's pointer list still names the points of the cube it was copied from; its places
        // name its own.
        TBigCube copy = cube;
        std::vector<TDynDrecke*> walked;
        for (TDynDrecke* p : copy.Active()) walked.push_back(p);
        copy.RefreshList();
        EXPECT_EQ(walked, copy.List) << c.what;
    }
}

// Every point set, the centre's class included (a file may name it), walks the points of its
// classes in grid order, as the list of points names them.
TEST_F(DynDrehTest, EveryPointSetWalksThePointsOfItsClasses) {
    constexpr std::size_t perClass[] = {1, 6, 12, 8};  // centre, face centres, edges, corners
    TBigCube cube({200000, 100000, 50000});
    for (unsigned set = 0; set < 16; ++set) {
        std::size_t expected = 0;
        for (TCubePoints c : {cpNone, cpCenters, cpKanten, cpEcken}) {
            cube.SetPoints(c, (set >> c) & 1u);
            if ((set >> c) & 1u) expected += perClass[c];
        }
        ASSERT_EQ(cube.PointSet(), set);
        std::vector<TDynDrecke*> walked;
        for (TDynDrecke* p : cube.Active()) walked.push_back(p);
        EXPECT_EQ(walked.size(), expected) << "point set " << set;
        EXPECT_EQ(walked, cube.List) << "point set " << set;
    }
}

// The grid's points lie in memory in an order of their own (the corners together): each
// grid place names a point of its own, and the file holds them in grid order, ix outer,
// iy, iz inner, as files written before that order did.
TEST_F(DynDrehTest, GridPointsHavePlacesOfTheirOwnAndAreStoredInGridOrder) {
    TBigCube cube({200000, 100000, 60000});
    std::vector<const TDynDrecke*> places;
    int32_t n = 0;
    for (int32_t i = -1; i <= 1; ++i)
        for (int32_t j = -1; j <= 1; ++j)
            for (int32_t k = -1; k <= 1; ++k) {
                TDynDrecke& p = cube.At(i, j, k);
                EXPECT_EQ(std::find(places.begin(), places.end(), &p), places.end()) << i << j << k;
                places.push_back(&p);
                // The corners are the eight points the tick asks for ahead.
                const bool corner = i != 0 && j != 0 && k != 0;
                const TDynDrecke* corners = cube.Corners();
                EXPECT_EQ(&p >= corners && &p < corners + TBigCube::CornerCount, corner) << i << j << k;
                p.vx = 1000 + n;
                p.az = -n;
                ++n;
            }
    TZStream out;
    out.WriteOpenMemory("cube");
    cube.Store(out);
    out.Close();
    auto bytes = out.TakeBytes();
    {
        TZStream raw;
        raw.ReadOpenMemory(bytes, "cube");
        n = 0;
        for (int32_t i = -1; i <= 1; ++i)
            for (int32_t j = -1; j <= 1; ++j)
                for (int32_t k = -1; k <= 1; ++k) {
                    int32_t v[9];
                    for (int32_t& x : v) x = raw.ReadInteger();
                    TVect base;
                    raw.ReadVect(base);
                    EXPECT_EQ(v[0], 1000 + n) << "vx of " << i << j << k;
                    EXPECT_EQ(v[8], -n) << "az of " << i << j << k;
                    EXPECT_EQ(base, (TVect{i * 100000, j * 50000, k * 30000})) << i << j << k;
                    ++n;
                }
        raw.Close();
    }
    TZStream in;
    in.ReadOpenMemory(std::move(bytes), "cube");
    TBigCube loaded;
    loaded.Load(in);
    in.Close();
    for (int32_t i = -1; i <= 1; ++i)
        for (int32_t j = -1; j <= 1; ++j)
            for (int32_t k = -1; k <= 1; ++k) {
                EXPECT_EQ(loaded.At(i, j, k).vx, cube.At(i, j, k).vx) << i << j << k;
                EXPECT_EQ(loaded.At(i, j, k).Base, cube.At(i, j, k).Base) << i << j << k;
            }
}

// Placing a product again in the orientation it has keeps its turned points; every change of
// its size, its bases, its point set or its points themselves must still show in them: after
// each change the points are those of a cube of the new real size turned afresh.
TEST_F(DynDrehTest, TurnedPointsFollowChangesThatKeepTheOrientation) {
    struct TCase {
        const char* what;
        std::function<void(TElDynDreh&)> change;
    } cases[] = {
        {"a new size", [](TElDynDreh& d) { d.SetSize({80000, 120000, 60000}); }},
        {"face centres and edges", [](TElDynDreh& d) {
             d.SetCenterPoints(true);
             d.SetEdgePoints(true);
         }},
        {"a size change in one step", [](TElDynDreh& d) {
             TDynTransformData rec;
             rec.FTargetSize = {140000, 70000, 90000};
             rec.FSteps = 1;
             d.TransformDyn(rec);
         }},
        {"a squeeze", [this](TElDynDreh& d) {
             // Around the lowest corner, deepest along z.
             TVect lo = VectPlus(d.GetCenter(), d.GetBigCube().GetE(-1, -1, -1));
             VectAdd(lo, {-12000, -9000, -4000});
             auto* press = Make<TElStatik>("Presse", lo, {20000, 20000, 20000});
             d.PressZusammen(*press);
             press->MacheModulUnTot();
         }},
        {"a melt", [](TElDynDreh& d) { d.AfterMelted({400000, 400000, 400000}, {60000, 60000, 160000}); }},
    };
    for (const TCase& c : cases) {
        TElDynDreh* d = Dreh({500000, 500000, 500000}, {Edge, 60000, 140000});
        // Turned about two axes, so that rounding each product on its own matters.
        d->Matrix.TurnZ(0.3);
        d->Matrix.TurnX(0.7);
        d->RunBuild();
        d->RunBuild();
        std::vector<TVect> before;
        for (const TDynDrecke* p : d->GetBigCube().List) before.push_back(p->C());
        c.change(*d);
        d->RunBuild();
        std::vector<TVect> after;
        for (const TDynDrecke* p : d->GetBigCube().List) after.push_back(p->C());
        EXPECT_NE(after, before) << c.what << ": the change moved the points";
        TBigCube fresh(d->WirklicheSize());
        fresh.SetPoints(cpCenters, d->GetBigCube().HasPoints(cpCenters));
        fresh.SetPoints(cpKanten, d->GetBigCube().HasPoints(cpKanten));
        fresh.Turn(d->Matrix);
        ASSERT_EQ(d->GetBigCube().List.size(), fresh.List.size()) << c.what;
        for (std::size_t i = 0; i < fresh.List.size(); ++i)
            EXPECT_EQ(d->GetBigCube().List[i]->C(), fresh.List[i]->C()) << c.what << ", point " << i;
        d->MacheModulUnTot();
    }
}

TEST_F(DynDrehTest, StoredVariantComesBackWithItsGridAndOrientation) {
    TElDynDreh* d = Dreh({100000, 200000, 300000}, {200000, 100000, 50000}, true);
    d->GetBigCube().SetPoints(cpCenters, true);
    d->RunMoveTurn(TurnZAbout(0.3, d->GetCenter()));
    d->LAZ = 0.25;
    d->DynBaseData.DynKennung = 4711;
    TZStream out;
    out.WriteOpenMemory("dreh");
    out.Put(*d);
    out.Close();
    auto bytes = out.TakeBytes();
    TZStream in;
    in.ReadOpenMemory(std::move(bytes), "dreh");
    std::unique_ptr<TQuark> q = in.Get();
    in.Close();
    auto* r = dynamic_cast<TElSemiDynDreh*>(q.get());
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->GetBigCube().PointSet(), d->GetBigCube().PointSet());
    EXPECT_EQ(r->GetBigCube().List.size(), 14u) << "corners and face centres";
    for (int32_t i : {-1, 1})
        for (int32_t j : {-1, 1})
            for (int32_t k : {-1, 1}) {
                EXPECT_EQ(r->GetUnturnedBase(i, j, k), d->GetUnturnedBase(i, j, k));
                EXPECT_EQ(r->KubeGetE(i, j, k), d->KubeGetE(i, j, k)) << "relative positions recomputed";
            }
    EXPECT_EQ(r->GetCenter(), d->GetCenter());
    EXPECT_DOUBLE_EQ(r->LAZ, 0.25);
    EXPECT_EQ(r->DynBaseData.DynKennung, 4711);
    EXPECT_TRUE(r->IsSemiDynamik());
}

TEST_F(DynDrehTest, BrokenGridIsRefused) {
    TElDynDreh* d = Dreh({0, 0, 50000}, {Edge, Edge, Edge}, true);
    TZStream out;
    out.WriteOpenMemory("dreh");
    out.Put(*d);
    out.Close();
    auto bytes = out.TakeBytes();
    // The first point's base x (after the 41-byte name and nine integers) far out of range.
    const std::size_t at = 41 + 9 * 4;
    bytes[at + 3] = 0x7F;
    TZStream in;
    in.ReadOpenMemory(std::move(bytes), "dreh");
    EXPECT_THROW((void)in.Get(), EMakroException);
}

TEST_F(DynDrehTest, LightBarrierSeesARotatableProductByItsTurnedBox) {
    auto* ls = korvex::CreateElement<TElLichtS>();
    ls->ResizeBeam({-500000, 80000, 50000}, {500000, 80000, 50000});
    korvex::test::Bind(ls->IntfBit(), "E 0.0");
    ls->FSensClassRec.FSensNormDyn = false;
    ls->FSensClassRec.FSensDrehDyn = true;
    // A product 200 mm long in x: its box does not reach y 80 mm, turned by 90 degrees it does.
    TElDynDreh* d = Dreh({0, 0, 50000}, {200000, 100000, 100000});
    ls->Tic6d();
    EXPECT_FALSE(InputBit(0, 0));
    d->RunMoveTurn(TurnZAbout(std::numbers::pi / 2, d->GetCenter()));
    ls->Tic6d();
    EXPECT_TRUE(InputBit(0, 0));
}

}  // namespace
