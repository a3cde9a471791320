// Curves, turnable and diagonal belts and the turntable: their moves and turns per scan, the
// products they turn and convert, flipping and sizing.

#include "MaterialFixture.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <unordered_set>
#include <vector>

#include "elements/material/ElDynDreh.h"
#include "elements/material/ElFBandDreh.h"
#include "elements/material/ElFBogen.h"
#include "plant/AnlageGlob.h"
#include "plant/PlantLists.h"

using material_test::MaterialTest;

namespace {

constexpr int32_t Edge = 100000;

class TurningTest : public MaterialTest {
protected:
    static TElDynDreh* Dreh(TVect centre, TVect size = {Edge, Edge, Edge}) {
        TDynBaseData base;
        base.Init(nullptr, 0);
        return korvex::CreateDynDreh(centre, size, base, false);
    }
    // The angle about z of a turn matrix.
    static double AngleZ(const TMatrixx& m) { return std::atan2(m.E[3], m.E[0]); }
    static double AngleAbout(const TVect& p, const TVect& pivot) {
        return std::atan2(double(p.ky) - pivot.ky, double(p.kx) - pivot.kx);
    }
};

TEST_F(TurningTest, QuarterCurveTurnsItsProductsAboutTheTurnPointByMoveOverPhiConst) {
    for (bool revers : {false, true}) {
        auto* bogen = Make<TElFBogen>("Bogen", {0, 0, 0}, {1000000, 1000000, 50000});
        bogen->SetReversRun(revers);
        EXPECT_DOUBLE_EQ(bogen->PhiConst, revers ? -1000000 : 1000000);
        EXPECT_EQ(bogen->FTurnPoint, TVect{}) << "fdBog00 turns about the lowest corner";
        RunForward(bogen, 0);
        TElDynDreh* d = Dreh({500000, 300000, 50000 + Edge / 2});
        const TVect c0 = d->GetCenter();
        Scan();
        const double phi = revers ? -0.05 : 0.05;
        EXPECT_DOUBLE_EQ(bogen->Phi, phi) << "50,000 µm of surface move";
        EXPECT_NEAR(AngleZ(d->Matrix), phi, 1e-9);
        EXPECT_NEAR(AngleAbout(d->GetCenter(), bogen->FTurnPoint) - AngleAbout(c0, bogen->FTurnPoint), phi, 1e-5);
        EXPECT_EQ(d->GetCenter().kz, c0.kz) << "held at the surface";
        korvex::ClearPlant();
        Origin = NewElUrsprung();
    }
}

TEST_F(TurningTest, CurveTurnFollowsTheAngleOfEveryScan) {
    auto* bogen = Make<TElFBogen>("Bogen", {0, 0, 0}, {1000000, 1000000, 50000});
    bogen->FTurnPoint = {1000000, 0, 30000};
    // The same angle again, another one, back, zero of either sign.
    for (double phi : {0.05, 0.05, -0.3, 0.05, 0.0, -0.0, 1.5}) {
        bogen->Phi = phi;
        TMatrixx expected;
        expected.SetIdentity();
        expected.TurnZ(phi);
        TMatrixx turn, full;
        TVect move{};
        bogen->BogenTurn(turn);
        bogen->GiveBogenBewegung({600000, 400000, 0}, move, full);
        for (int i = 0; i < 9; ++i) {
            EXPECT_EQ(std::signbit(turn.E[i]), std::signbit(expected.E[i])) << phi << " entry " << i;
            EXPECT_EQ(turn.E[i], expected.E[i]) << phi << " entry " << i;
            EXPECT_EQ(full.E[i], expected.E[i]) << phi << " entry " << i;
        }
        EXPECT_EQ(turn.Vref, (TVect{1000000, 0, 0})) << "the turn point at height 0";
        expected.Vref = turn.Vref;
        const TVect t = TurnAboutPivot(expected, {600000, 400000, 0});
        EXPECT_EQ(move, (TVect{t.kx - 600000, t.ky - 400000, t.kz})) << phi;
    }
}

TEST_F(TurningTest, MirroringAQuarterCurveAtYMovesItsTurnPointAndReversesIt) {
    auto* bogen = Make<TElFBogen>("Bogen", {0, 0, 0}, {1000000, 1000000, 50000});
    ASSERT_EQ(bogen->FBogenRichtung, fdBog00);
    TMatrixx mirror;
    mirror.E[0] = -1;
    mirror.Vref = bogen->Mitte();
    bogen->EdiFlip(mirror);
    EXPECT_EQ(bogen->FBogenRichtung, fdBog10);
    EXPECT_TRUE(bogen->FFRevers);
    EXPECT_EQ(bogen->FTurnPoint, (TVect{1000000, 0, 0}));
    EXPECT_EQ(bogen->FVisImageRec.ISubType2, st2Bog10);
    bogen->EdiFlip(mirror);
    EXPECT_EQ(bogen->FBogenRichtung, fdBog00);
    EXPECT_FALSE(bogen->FFRevers);
}

TEST_F(TurningTest, EighthCurveKeepsTheRatioOfItsSidesAndTakesOnlyItsSide) {
    auto* bogen = Make<TElFBogen45>("Bogen45", {0, 0, 0}, {1000000, 1000000, 50000});
    ASSERT_EQ(bogen->FBogenRichtung, fdBow000);
    bogen->EdiResizeAbsolute({707107, 1000000, 50000});
    EXPECT_EQ(bogen->FSize.ky, 500000);
    struct Case {
        TFBDirection dir;
        TVect centre;
        bool mine;
    } cases[] = {
        {fdBow000, {400000, 100000, 0}, true},   // below the diagonal (dy <= dx)
        {fdBow045, {400000, 100000, 0}, false},  // the neighbour shares the turn point
        {fdBow045, {100000, 400000, 0}, true},
        {fdBow000, {100000, 400000, 0}, false},
    };
    auto* probe = Make<TElFBogen45>("Probe", {0, 0, 0}, {1000000, 1000000, 50000});
    for (const Case& c : cases) {
        probe->FBogenRichtung = c.dir;
        probe->RefreshTurnPoint();
        EXPECT_EQ(probe->AreYouMyBogen(c.centre, {0, 0, 50000}), c.mine) << int(c.dir);
    }
    EXPECT_FALSE(probe->AreYouMyBogen({400000, 100000, 0}, {0, 0, 100000})) << "too far above the surface";
}

TEST_F(TurningTest, OrdinaryProductLandingOnACurveBecomesRotatableOnlyWithTheOption) {
    for (bool wandeln : {true, false}) {
        auto* bogen = Make<TElFBogen>("Bogen", {0, 0, 0}, {1000000, 1000000, 50000});
        bogen->FDrehWandeln = wandeln;
        TElDynamik* d = MakeProduct({500000, 300000, 50000 + Edge / 2});
        Scan();
        EXPECT_EQ(d->FModulIsUnTot, wandeln);
        int32_t rotatable = 0;
        for (TEl* el : SimGlobals().DrehDynListe)
            if (!el->FModulIsUnTot) {
                ++rotatable;
                EXPECT_TRUE(static_cast<TElDynDreh*>(el)->DynBaseData.DynOnlyZ) << "turns about z only";
                EXPECT_EQ(el->GetCenter(), (TVect{500000, 300000, 50000 + Edge / 2}));
            }
        EXPECT_EQ(rotatable, wandeln ? 1 : 0);
        korvex::ClearPlant();
        Origin = NewElUrsprung();
    }
}

TEST_F(TurningTest, CurveRefusesOtherDriveKinds) {
    auto* bogen = Make<TElFBogen>("Bogen", {0, 0, 0}, {1000000, 1000000, 50000});
    TAntriebClassInfo kurbel;
    kurbel.AntriebTyp = atKurbel;
    TAntriebClassInfo servo;
    servo.AntriebTyp = atSinLinMove;
    EXPECT_FALSE(TElFBogenX::AntrOk(kurbel));
    EXPECT_TRUE(TElFBogenX::AntrOk(servo));
    bogen->Tic3();  // the default bit motor is fine
}

TEST_F(TurningTest, TurnableBeltPublishesItsMoveTurnedIntoThePlant) {
    struct Case {
        TMatrixx turn;
        TVect move;
        const char* what;
    } cases[3];
    cases[0].move = {50000, 0, 0};
    cases[0].what = "unturned";
    cases[1].turn.TurnZ(std::numbers::pi / 2);
    cases[1].move = {0, 50000, 0};
    cases[1].what = "level, turned by 90 degrees about z: along y";
    cases[2].turn.TurnY(10 * std::numbers::pi / 180);
    cases[2].move = {49240, 0, 8682};
    cases[2].what = "tilted by 10 degrees about y: a z component";
    for (const Case& c : cases) {
        auto* belt = Make<TElFBandDreh>("Drehband", {0, 0, 0}, {1000000, 200000, 50000});
        RunForward(belt, 0);
        TMatrixx t = c.turn;
        t.Vref = belt->GetCenter();
        belt->RunMoveTurn(t);
        belt->Tic3();
        EXPECT_EQ(belt->EckBeweger.FNextMove, c.move) << c.what;
        korvex::ClearPlant();
        Origin = NewElUrsprung();
    }
}

TEST_F(TurningTest, TiltedTurnableBeltMakesLandingProductsRotatableAndGivesThemBackWhenLevel) {
    auto* belt = Make<TElFBandDreh>("Drehband", {0, 0, 0}, {1000000, 200000, 50000});
    belt->FDrehWandeln = true;
    TMatrixx tilt;
    tilt.TurnY(-5 * std::numbers::pi / 180);
    tilt.Vref = belt->GetCenter();
    belt->RunMoveTurn(tilt);
    ASSERT_FALSE(belt->Ausgerichtet());
    // A product whose lowest corner lies just inside the belt's top face.
    TElDynamik* d = MakeProduct({500000, 100000, 49000 + Edge / 2});
    const TEcke& corner = d->Ecken()[0];
    bool unTot = false;
    EXPECT_TRUE(belt->RunAreYouMyPlattform(*d, corner, unTot));
    EXPECT_TRUE(unTot);
    EXPECT_TRUE(d->FModulIsUnTot);
    ASSERT_EQ(belt->DrehHoList.Count(), 1);
    auto* dreh = static_cast<TElDynDreh*>(belt->DrehHoList.Items().front());
    EXPECT_TRUE(dreh->OverLapp1(*belt)) << "set down onto the belt";
    EXPECT_TRUE(belt->RunAreYouMyHookTurned(dreh));
    // Turned back level in a later scan; once it has stood still for a scan the product is
    // ordinary again.
    belt->Tic1();
    TMatrixx back;
    back.TurnY(5 * std::numbers::pi / 180);
    back.Vref = belt->GetCenter();
    belt->RunMoveTurn(back);
    belt->Matrix.RoundToMinus9();
    belt->Tic6();
    EXPECT_FALSE(dreh->FModulIsUnTot) << "it turned in this scan";
    belt->Tic1();
    belt->Tic6();
    EXPECT_TRUE(dreh->FModulIsUnTot);
    EXPECT_EQ(belt->DrehHoList.Count(), 0);
    int32_t ordinary = 0;
    for (TEl* el : PlantLists().NormDynListe) ordinary += !el->FModulIsUnTot;
    EXPECT_EQ(ordinary, 1);
}

TEST_F(TurningTest, DiagonalBeltMovesProductsAlongXAndYAtOnce) {
    auto* belt = Make<TElFBandArc>("Diagonal", {0, 0, 0}, {2000000, 2000000, 50000});
    RunForward(belt, 0, 0.1);
    belt->Tic3();
    EXPECT_EQ(belt->EckBeweger.FNextMove, (TVect{10000, 10000, 0}));
    TElDynamik* d = MakeProduct({500000, 500000, 50000 + Edge / 2});
    for (int i = 0; i < 3; ++i) Scan();
    const TVect p = d->FAbsPos;
    Scan();
    EXPECT_EQ(d->FAbsPos.kx - p.kx, 10000);
    EXPECT_EQ(d->FAbsPos.ky - p.ky, 10000);
    belt->FEckRVect = {-1, 1, 0};
    StoreClearLoad();
    TElFBandArc* loaded = nullptr;
    for (TEl* el : PlantLists().AlleElemente)
        if (auto* a = dynamic_cast<TElFBandArc*>(el)) loaded = a;
    ASSERT_NE(loaded, nullptr) << "a diagonal direction is a belt direction of its own";
    EXPECT_EQ(loaded->FEckRVect, (TVect{-1, 1, 0}));
}

TEST_F(TurningTest, TurntableTurnsCornersAboutItsCentre) {
    auto* tisch = Make<TElDrehTisch>("Tisch", {0, 0, 0}, {1000000, 1000000, 50000});
    EXPECT_DOUBLE_EQ(tisch->PhiConst, 500000);
    RunForward(tisch, 0);
    tisch->Tic3();
    EXPECT_DOUBLE_EQ(tisch->Phi, 0.1);
    struct Case {
        TVect corner;
        int32_t vx, vy;
    } cases[] = {
        {{600000, 500000, 50000}, korvex::RoundMy(std::cos(0.1) * 100000) - 100000, korvex::RoundMy(std::sin(0.1) * 100000)},
        {{500000, 400000, 50000}, korvex::RoundMy(std::sin(0.1) * 100000), korvex::RoundMy(-std::cos(0.1) * 100000) + 100000},
        {{500000, 500000, 50000}, 0, 0},  // the centre: only the table's own move
    };
    for (const Case& c : cases) {
        int32_t vx = 0, vy = 0, vz = 0, fx = 0, fy = 0, fz = 0;
        tisch->GiveBewegung(c.corner.kx, c.corner.ky, c.corner.kz, vx, vy, vz, fx, fy, fz, nullptr);
        EXPECT_EQ(vx, c.vx);
        EXPECT_EQ(vy, c.vy);
        EXPECT_EQ(fx, 100);
    }
    // The angle of each scan turns the corners, whatever the table answered before.
    for (double phi : {-0.25, -0.25, 0.1, 0.0}) {
        tisch->Phi = phi;
        int32_t vx = 0, vy = 0, vz = 0, fx = 0, fy = 0, fz = 0;
        tisch->GiveBewegung(600000, 500000, 50000, vx, vy, vz, fx, fy, fz, nullptr);
        EXPECT_EQ(vx, korvex::RoundMy(std::cos(phi) * 100000) - 100000) << phi;
        EXPECT_EQ(vy, korvex::RoundMy(std::sin(phi) * 100000)) << phi;
    }
    TAntriebClassInfo servo;
    servo.AntriebTyp = atSinLinMove;
    EXPECT_FALSE(TElDrehTisch::AntrOk(servo)) << "no positioning drive";
    // A rotatable product on the table turns with it.
    TElDynDreh* d = Dreh({700000, 500000, 50000 + Edge / 2});
    for (int i = 0; i < 10; ++i) Scan();
    EXPECT_GT(AngleZ(d->Matrix), 0.5);
    EXPECT_GT(AngleAbout(d->GetCenter(), {500000, 500000, 0}), 0.5);
}

}  // namespace

namespace {

TEST_F(TurningTest, BeltFlipsItsDirectionAndMovesItsHotSpotOnlyWhileStopped) {
    auto* belt = Make<TElFBand>("Band", {0, 0, 0}, {1000000, 200000, 50000});
    TMatrixx mirror;
    mirror.E[0] = -1;
    belt->EdiFlip(mirror);
    EXPECT_EQ(belt->FEckRVect, (TVect{-1, 0, 0}));
    EXPECT_EQ(belt->FAbsPos, (TVect{-1000000, 0, 0}));
    SimGlobals().PutStatus(::Run);
    belt->MoveHotspotRelativ({1000, 0, 0});
    EXPECT_EQ(belt->GetHotSpot_Vmy(), TVect{}) << "ignored while running";
    SimGlobals().PutStatus(::Stop);
    belt->MoveHotspotRelativ({1000, 0, 0});
    EXPECT_EQ(belt->GetHotSpot_Vmy(), (TVect{1000, 0, 0}));
}

}  // namespace

namespace {

// A rotatable product carried on a turntable goes round the table's centre at the radius it
// was put at: every scan turns it by Phi = v × dT / PhiConst about the centre, and after 50
// turns it is less than a millimetre off its radius and has turned with the table.
TEST_F(TurningTest, ProductOnATurntableKeepsItsRadius) {
    struct Case {
        int32_t radius;   // µm from the table's centre
        double speed;     // the drive's speed, m/s (negative: backwards)
        int32_t scanMs;
        int32_t table;    // the table's side, µm
    } cases[] = {
        {300000, 0.5, 100, 1000000},   // Phi = 0.05 m / 0.5 m = 0.1 rad
        {200000, -0.3, 50, 1000000},   // Phi = -0.015 / 0.5 = -0.03 rad
        {450000, 1.0, 100, 1200000},   // Phi = 0.1 / 0.6 = 0.1667 rad
        {120000, 0.25, 100, 600000},   // Phi = 0.025 / 0.3 = 0.0833 rad
    };
    for (const Case& c : cases) {
        const std::string what = std::to_string(c.radius) + " µm at " + std::to_string(c.speed) + " m/s";
        korvex::ClearPlant();
        Origin = NewElUrsprung();
        SimGlobals().PutScanTime(c.scanMs);
        SimGlobals().FSBase = c.scanMs;  // one wake-up is one scan
        auto* tisch = Make<TElDrehTisch>("Tisch", {0, 0, 0}, {c.table, c.table, 50000});
        TAntrSpeedBit* drive = RunForward(tisch, 0, std::fabs(c.speed));
        if (c.speed < 0) drive->SetMode(amBackW);
        const TVect mitte{c.table / 2, c.table / 2, 0};
        TElDynDreh* d = Dreh({mitte.kx + c.radius, mitte.ky, 50000 + Edge / 2});
        auto radius = [&] { return std::hypot(double(d->GetCenter().kx) - mitte.kx, double(d->GetCenter().ky) - mitte.ky); };
        const double phi = c.speed * korvex::MsToSi(c.scanMs) / tisch->PhiConst * 1e6;
        double turned = 0, last = AngleAbout(d->GetCenter(), mitte), own = 0, lastOwn = AngleZ(d->Matrix);
        auto step = [](double now, double before) {
            return std::remainder(now - before, 2 * std::numbers::pi);
        };
        int32_t scans = 0;
        while (std::fabs(turned) < 50 * 2 * std::numbers::pi) {
            Scan();
            turned += step(AngleAbout(d->GetCenter(), mitte), last);
            last = AngleAbout(d->GetCenter(), mitte);
            own += step(AngleZ(d->Matrix), lastOwn);
            lastOwn = AngleZ(d->Matrix);
            ASSERT_LT(++scans, 1000000) << what;
        }
        EXPECT_NEAR(radius(), c.radius, 1000) << what;
        EXPECT_NEAR(turned / scans, phi, std::fabs(phi) * 0.01) << what << ": Phi per scan";
        EXPECT_NEAR(own, turned, std::fabs(turned) * 0.005) << what << ": the product turns with the table";
    }
    SimGlobals().PutScanTime(TSimGlobals::DefaultScanTime);
    SimGlobals().FSBase = 100;
}

}  // namespace

namespace {

// The turntable's angle and a rotatable product standing on it after 50 turns. Laws: the
// table turns by Phi = v x dT / PhiConst each scan, so after n scans by n x omega x dT
// (omega = v / PhiConst), within one scan's turn; a product that the table alone holds
// turns with it, its own angle within 0.01 rad of the table's, and keeps its radius.
TEST_F(TurningTest, TurntableAndTheProductOnItTurnByOmegaTimesTheTimeOverFiftyTurns) {
    struct Case {
        int32_t table;  // side, µm
        double omega;   // rad/s
        int32_t scanMs;
        int32_t radius;  // of the product's centre, µm
    } cases[] = {
        {1000000, 0.1, 100, 250000},  // the table of 1 m at 0.1 rad/s: 0.01 rad a scan
        {1000000, 0.1, 100, 0},       // the product at the centre
        {1000000, -0.1, 50, 300000},  // backwards
        {800000, 2.0, 10, 200000},
        {1200000, 5.0, 1, 350000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.omega << " rad/s, scan " << c.scanMs << " ms, radius " << c.radius);
        korvex::ClearPlant();
        Origin = NewElUrsprung();
        SimGlobals().PutScanTime(c.scanMs);
        SimGlobals().FSBase = c.scanMs;  // one wake-up is one scan
        auto* tisch = Make<TElDrehTisch>("Tisch", {0, 0, 0}, {c.table, c.table, 50000});
        const double speed = std::fabs(c.omega) * tisch->PhiConst / 1e6;  // m/s at the mean radius
        TAntrSpeedBit* drive = RunForward(tisch, 0, speed);
        drive->StartRampe.SetA_SI(1e9);  // at its speed from the first scan on
        if (c.omega < 0) drive->SetMode(amBackW);
        const TVect mitte{c.table / 2, c.table / 2, 0};
        TElDynDreh* d = Dreh({mitte.kx + c.radius, mitte.ky, 50000 + Edge / 2});
        const double perScan = c.omega * korvex::MsToSi(c.scanMs);
        const auto scans = static_cast<int64_t>(std::ceil(50 * 2 * std::numbers::pi / std::fabs(perScan)));
        double table = 0, own = 0, lastOwn = AngleZ(d->Matrix);
        for (int64_t n = 0; n < scans; ++n) {
            Scan();
            table += tisch->Phi;
            own += std::remainder(AngleZ(d->Matrix) - lastOwn, 2 * std::numbers::pi);
            lastOwn = AngleZ(d->Matrix);
        }
        EXPECT_NEAR(table, double(scans) * perScan, 0.01 * std::fabs(perScan)) << "the table: n x omega x dT";
        EXPECT_NEAR(own, table, 0.01) << "the product turns with the table";
        const double r = std::hypot(double(d->GetCenter().kx) - mitte.kx, double(d->GetCenter().ky) - mitte.ky);
        EXPECT_NEAR(r, c.radius, 1000) << "its radius";
    }
    SimGlobals().PutScanTime(TSimGlobals::DefaultScanTime);
    SimGlobals().FSBase = 100;
}

// Lines of a generator, a belt, a converting curve, a belt along y and a terminator: the
// products become rotatable on the curves and leave at the terminators, both in tick 4.
// Whether those products leave the element and tick lists at once or when the phase ends,
// every scan leaves the same plant: the same members of those lists in the same order, at
// the same places, and the same products alive.
TEST_F(TurningTest, ProductsLeavingListsAtTheEndOfTheProductPhaseChangeNothingTheScansDo) {
    constexpr int32_t Width = 500000, Box = 200000, Height = 50000;
    auto buildAndRun = [&](bool deferred, int32_t& converted, int32_t& taken) {
        korvex::ClearPlant();
        Origin = NewElUrsprung();
        korvex::SetGeneratorRandomSeed(12345u);
        Sim->DeferPhaseListRemovals = deferred;
        for (int32_t i = 0; i < 4; ++i) {
            const int32_t x0 = (i % 2) * 100000, y = i * 3000000;
            const auto byte = static_cast<uint32_t>(i);
            auto* feed = Make<TElFBand>("Band1", {x0, y, 0}, {1500000, Width, Height});
            RunForward(feed, byte);
            auto* gen = Make<TElGenerator>("Gen", {x0 + 50000, y + (Width - Box) / 2, Height + 10000}, {Box, Box, Box});
            gen->FDelay_SI = 0.3 + 0.1 * i;
            korvex::test::Bind(gen->IntfBit(), "A " + std::to_string(10 + i) + ".0");
            korvex::test::SetImageBit(AAdr, 10 + byte, 0, true);
            auto* curve = Make<TElFBogen>("Bogen", {x0 + 1500000, y, 0}, {1000000, 1000000, Height});
            curve->SetBogenRichtung(fdBog01);
            curve->FDrehWandeln = true;
            RunForward(curve, byte);
            auto* out = Make<TElFBand>("Band2", {x0 + 2500000 - Width, y + 1000000, 0}, {Width, 1200000, Height});
            korvex::SetField(*out, &TElFBand::FEckRVect, {0, 1, 0});
            RunForward(out, byte);
            auto* end = Make<TElTerminator>("Ende", {x0 + 2500000 - Width, y + 2200000, 0}, {Width, 400000, Height});
            korvex::SetField(*end, &TElTerminator::FNurVernichterFkt, true);
            RunForward(end, byte);
        }
        // A product on each line's first belt at the start.
        for (int32_t i = 0; i < 4; ++i) MakeProduct({(i % 2) * 100000 + 900000, i * 3000000 + Width / 2, Height + Box / 2},
                                                    {Box, Box, Box});
        std::vector<std::pair<TVect, int32_t>> trace;
        std::unordered_set<const TEl*> rotatable;
        converted = taken = 0;
        for (int32_t scan = 0; scan < 160; ++scan) {
            Scan();
            for (const TElemList* list : {&PlantLists().AlleElemente, &SimGlobals().TicList(Tn4),
                                          &SimGlobals().TicList(Tn5), &PlantLists().NormDynListe,
                                          &SimGlobals().DrehDynListe}) {
                trace.push_back({{list->Count(), 0, 0}, -1});
                for (const TEl* el : *list)
                    trace.push_back({el->FAbsPos, (el->FModulIsUnTot ? 4 : 0) + (el->IsDynamik() ? 2 : 0) +
                                                      (dynamic_cast<const TElDynDreh*>(el) ? 1 : 0)});
            }
            for (const TEl* el : SimGlobals().DrehDynListe) rotatable.insert(el);
            for (auto it = rotatable.begin(); it != rotatable.end();)
                if (!SimGlobals().DrehDynListe.Contains(*it)) {
                    ++taken;
                    it = rotatable.erase(it);
                } else {
                    ++it;
                }
            AnlageGlob().ProcessUndeadElements();
        }
        converted = taken + static_cast<int32_t>(rotatable.size());
        return trace;
    };
    int32_t converted = 0, taken = 0, convertedAtOnce = 0, takenAtOnce = 0;
    const auto deferred = buildAndRun(true, converted, taken);
    const auto atOnce = buildAndRun(false, convertedAtOnce, takenAtOnce);
    Sim->DeferPhaseListRemovals = true;
    ASSERT_EQ(deferred.size(), atOnce.size());
    const auto differ = std::mismatch(deferred.begin(), deferred.end(), atOnce.begin());
    EXPECT_EQ(differ.first, deferred.end()) << "the traces differ from entry " << (differ.first - deferred.begin());
    EXPECT_EQ(std::count_if(deferred.begin(), deferred.end(), [](const auto& e) { return e.second >= 4; }), 0)
        << "no undead member stays in a list";
    // The plant did what the comparison needs: products turned rotatable and were taken.
    EXPECT_GE(converted, 8);
    EXPECT_GE(taken, 4);
    EXPECT_EQ(converted, convertedAtOnce);
    EXPECT_EQ(taken, takenAtOnce);
}

}  // namespace

// What a belt hands the products on it each scan is the move its mover link publishes, also
// after the move changed (a slower ramp, a stop, a turned or diagonal belt).
TEST_F(TurningTest, BeltsHandOverTheMoveTheirMoverPublishesEveryScan) {
    struct TCase {
        const char* What;
        std::function<TElFBand*()> Make;
    };
    const std::vector<TCase> cases = {
        {"straight belt", [this] { return Make<TElFBand>("Band", {0, 0, 0}, {1000000, 200000, 50000}); }},
        {"turnable belt turned by 90 degrees",
         [this] {
             auto* b = Make<TElFBandDreh>("Drehband", {0, 0, 0}, {1000000, 200000, 50000});
             TMatrixx t;
             t.TurnZ(std::numbers::pi / 2);
             t.Vref = b->GetCenter();
             b->RunMoveTurn(t);
             b->Tic1();  // the turn was a scan ago: no turning part in the move handed over
             return b;
         }},
        {"diagonal belt", [this] { return Make<TElFBandArc>("Diagonal", {0, 0, 0}, {1000000, 1000000, 50000}); }},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        TElFBand* belt = c.Make();
        TAntrSpeedBit* d = RunForward(belt, 0, 0.3);
        d->StartRampe.SetA_SI(0.5);  // 0.05 m/s more per scan up to speed, then down again
        d->StopRampe.AssignSlaveRampe(d->StartRampe);
        TElDynamik* product = MakeProduct(belt->GetCenter());
        const TVect c0 = belt->GetCenter();
        std::vector<TVect> seen;
        for (int scan = 0; scan < 8; ++scan) {
            korvex::test::SetImageBit(AAdr, 0, 0, scan < 4);
            belt->Tic3();
            int32_t vx = 0, vy = 0, vz = 0, fx = 0, fy = 0, fz = 0;
            belt->GiveBewegung(c0.kx, c0.ky, belt->DiaEckeFunc().kz - 100, vx, vy, vz, fx, fy, fz, product);
            const TVect published = belt->EckBeweger.FNextMove;
            EXPECT_EQ(vx, published.kx + belt->LastMove.kx) << "scan " << scan;
            EXPECT_EQ(vy, published.ky + belt->LastMove.ky) << "scan " << scan;
            seen.push_back(published);
        }
        EXPECT_NE(seen[1], seen[3]) << "the move changed while the belt ran up";
        EXPECT_NE(seen[3], seen[6]) << "and while it stopped";
        korvex::ClearPlant();
        Origin = NewElUrsprung();
    }
}
