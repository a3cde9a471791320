// Linear movers: the hot spot along the line, its motion under every drive kind, the sons
// that ride on it, turning with the plant, and the mover's private sensors.

#include "LinearFixture.h"

#include <cmath>
#include <numbers>

#include "plant/AltZuNeu.h"

namespace {

using material_test::LinearTest;
using material_test::TestSpeedDrive;
using korvex::test::Bind;

class LinearMover : public LinearTest {};

// Positions are in micrometres, the hot point in metres from the start of the line. In the
// diagonal case 0.25 m is half of the 0.5 m length, so the hot spot is half of (300000, 400000).
TEST_F(LinearMover, HotSpotLiesAtTheHotPointAlongTheLine) {
    struct Case {
        TVect end;
        double hpoint;
        TLineType type;
        TVect hotSpot;
        const char* what;
    } cases[] = {
        {{500000, 0, 0}, 0.3, lbSimpX, {300000, 0, 0}, "along x"},
        {{0, 500000, 0}, 0.25, lbSimpY, {0, 250000, 0}, "along y"},
        {{0, 0, 200000}, 0.2, lbSimpZ, {0, 0, 200000}, "along z, at the end"},
        {{300000, 400000, 0}, 0.25, lbDiff, {150000, 200000, 0}, "any direction, length 0.5 m"},
        {{500000, 0, 0}, 0.7, lbSimpX, {500000, 0, 0}, "held at the end"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TElLinearEndS* m = MakeMover({0, 0, 0}, c.end);
        m->SetHPointEdit(c.hpoint);
        EXPECT_EQ(m->lbType, c.type);
        EXPECT_EQ(m->FHotSpot, c.hotSpot);
        // A hot point beyond the line is cut to its length: 0.7 on a line of 0.5 m is stored as
        // 0.5, not just drawn there.
        EXPECT_DOUBLE_EQ(m->HPoint_SI, std::min(c.hpoint, m->Length_SI));
    }
}

TEST_F(LinearMover, SpeedDriveMovesTheHotPointEachScanAndStopsMechanicallyAtTheEnds) {
    TElLinearEndS* m = MakeMover({0, 0, 0}, {500000, 0, 0});
    auto* d = UseDrive<TestSpeedDrive>(m, "TTestSpeedDrive");
    // 0.1 m/s over 0.1 s is 0.01 m, hence the 10000 µm after one scan.
    d->Speed = 0.1;  // 100 ms scans
    Scan();
    EXPECT_EQ(m->FHotSpot, (TVect{10000, 0, 0}));
    EXPECT_DOUBLE_EQ(m->OldSpeed_SI_s, 0.1);
    EXPECT_DOUBLE_EQ(d->FPosition.Ist_SI, m->HPoint_SI) << "the drive knows the hot point";

    // The next step would lead to 0.509, so it is cut to 0.5 and the drive is told once. The speed
    // stays on, so the following scan pushes against the end again and counts a second stop.
    m->SetHPointEdit(0.499);
    Scan();
    EXPECT_DOUBLE_EQ(m->HPoint_SI, 0.5);
    EXPECT_EQ(d->Stops, 1);
    Scan();
    EXPECT_DOUBLE_EQ(m->HPoint_SI, 0.5);
    EXPECT_EQ(d->Stops, 2) << "every push against the end stops the drive";

    // The same at the start: 0.005 - 0.01 would be -0.005 and is held at 0.
    d->Speed = -0.1;
    m->SetHPointEdit(0.005);
    Scan();
    EXPECT_DOUBLE_EQ(m->HPoint_SI, 0);
    EXPECT_EQ(d->Stops, 3);

    d->Speed = 0;
    // Cleared by hand because the earlier moves may have left it set. The mover now rests exactly
    // at its start with speed 0, which must neither set the flag nor count as another stop.
    m->HotspotMoved = false;
    Scan();
    EXPECT_FALSE(m->HotspotMoved) << "no move, no redraw";
    EXPECT_EQ(d->Stops, 3);
}

// A belt or a mover slower than a micrometre per scan moves at its speed on average: what
// the rounding of one scan leaves goes into the next. After n scans of dT the product on the
// belt, or the mover's hot point, has gone v × n × dT (to within the last micrometre).
TEST_F(LinearMover, SlowDrivesMoveAtTheirSpeedOnAverage) {
    struct Case {
        bool belt;       // else a mover
        double speed;    // m/s
        int32_t scanMs;
        int32_t scans;
    } cases[] = {
        {true, 0.0004, 1, 5000},     // 0.4 µm per scan: 2000 µm
        {true, 0.0007, 1, 5000},     // 0.7 µm per scan: 3500 µm
        {true, -0.0003, 1, 5000},    // backwards: -1500 µm
        {true, 0.00000123, 100, 1000},  // 0.123 µm per scan: 123 µm
        {true, 0.0527, 100, 100},    // 5270.0 µm per scan, no rest at all
        {false, 0.0004, 1, 5000},
        {false, 0.00049, 100, 1000},   // 49 µm per scan
        {false, 0.0000025, 10, 4000},  // 0.025 µm per scan: 100 µm
    };
    for (const Case& c : cases) {
        const std::string what = std::string(c.belt ? "belt " : "mover ") + std::to_string(c.speed) + " m/s at " +
                                 std::to_string(c.scanMs) + " ms";
        // Each case gets an empty plant, so no element or leftover fraction of the case before can
        // play in. The clearing takes the root with it, so a new one is made before any element.
        korvex::ClearPlant();
        Origin = NewElUrsprung();
        SimGlobals().PutScanTime(c.scanMs);
        SimGlobals().FSBase = c.scanMs;  // one wake-up is one scan
        // Metres per second times milliseconds gives millimetres, and the factor 1000 makes
        // micrometres of them: 0.0004 × 5000 × 1 × 1000 = 2000.
        const double expected_my = c.speed * c.scans * c.scanMs * 1000;  // v × n × dT in µm
        if (c.belt) {
            auto* belt = Make<TElFBand>("Band", {0, 0, 0}, {3000000, 400000, 50000});
            auto* d = UseDrive<TestSpeedDrive>(belt, "TTestSpeedDrive");
            // The product is 100000 high around its centre at 100000, so its underside is at
            // 50000, level with the top of the belt.
            TElDynamik* p = MakeProduct({1500000, 200000, 100000});
            // The drive still has speed 0 here, so this scan only lets the product settle; the
            // start position is read after it, and settling does not enter the measured way.
            Scan();  // lying on the belt
            const int32_t x0 = p->FAbsPos.kx;
            d->Speed = c.speed;
            for (int32_t i = 0; i < c.scans; ++i) Scan();
            EXPECT_NEAR(p->FAbsPos.kx - x0, expected_my, 1.0) << what;
        } else {
            TElLinearEndS* m = MakeMover({0, 0, 0}, {1000000, 0, 0});
            auto* d = UseDrive<TestSpeedDrive>(m, "TTestSpeedDrive");
            // Starting in the middle keeps the mover clear of both ends, where a cut would falsify
            // the average; the longest way among the cases is 0.049 m.
            m->SetHPointEdit(0.5);
            d->Speed = c.speed;
            for (int32_t i = 0; i < c.scans; ++i) Scan();
            EXPECT_NEAR((m->HPoint_SI - 0.5) * 1e6, expected_my, 1.0) << what;
            // The hot spot is held in whole micrometres and the hot point in metres; both must
            // have gone the same way, so neither may lose the fractions.
            EXPECT_NEAR(m->FHotSpot.kx - 500000, expected_my, 1.0) << what;
        }
    }
    // These settings are shared by the whole program, so the values changed in the loop are put
    // back. A failed EXPECT does not leave the test, so this is reached after a failing case too.
    SimGlobals().PutScanTime(TSimGlobals::DefaultScanTime);
    SimGlobals().FSBase = 100;
}

TEST_F(LinearMover, BlockingFlagsHoldOnlyTheirDirection) {
    TElLinearEndS* m = MakeMover({0, 0, 0}, {500000, 0, 0});
    auto* d = UseDrive<TestSpeedDrive>(m, "TTestSpeedDrive");
    m->SetHPointEdit(0.2);
    m->FBlockVor = true;
    d->Speed = 0.1;
    Scan();
    EXPECT_DOUBLE_EQ(m->HPoint_SI, 0.2);
    // The forward flag is still set, but the move is backwards: 0.2 - 0.01 = 0.19.
    d->Speed = -0.1;
    Scan();
    EXPECT_NEAR(m->HPoint_SI, 0.19, 1e-12);
    // The forward flag remains set, so only the drive's answer in Blocked lets the mover go from
    // 0.19 back to 0.2.
    d->HandlesBlocking = true;  // a drive that blocks itself is moved as computed
    d->Speed = 0.1;
    Scan();
    EXPECT_NEAR(m->HPoint_SI, 0.2, 1e-12);
}

TEST_F(LinearMover, CrankMapsTheJointAngleOntoTheLine) {
    TElLinearEndS* m = MakeMover({0, 0, 0}, {400000, 0, 0});
    auto* crank = UseDrive<TAntrGelenk>(m, "TAntrGelenk");
    // Starts away from the middle, so that 0.2 after the scan shows that the crank sets the
    // position itself.
    m->SetHPointEdit(0.05);
    Scan();
    EXPECT_DOUBLE_EQ(m->HPoint_SI, 0.2) << "no joint: angle 0, the middle, within one tick";

    auto* joint = MakeJoint({0, 0, 0}, {0, 0, 100000});
    joint->SetAlfa(0.5);
    crank->SetGelenk(joint);
    // The hot point is half the length plus the sine of joint angle times ratio, scaled by half
    // the length. With 0.5 rad and ratio 2 the angle is 1.0, giving 0.2 + 0.841 × 0.2 = 0.368;
    // with ratio -1 it is -0.5, giving about 0.104.
    korvex::SetField(*crank, &TAntrGelenk::FUebersetzung, 2);
    Scan();
    EXPECT_DOUBLE_EQ(crank->Stellung_SI(), 1.0);
    EXPECT_NEAR(m->HPoint_SI, 0.2 + std::sin(1.0) * 0.2, 1e-6);
    korvex::SetField(*crank, &TAntrGelenk::FUebersetzung, -1);
    Scan();
    EXPECT_NEAR(m->HPoint_SI, 0.2 - std::sin(0.5) * 0.2, 1e-6) << "a negative ratio turns against the joint";
}

// B is a son of A and carries C and C2, so a scan must pass A's move down two levels and add B's
// own.
TEST_F(LinearMover, SonsRideOnTheHotSpotAndNestedMoversAddTheirMoves) {
    TElLinearEndS* a = MakeMover({0, 0, 0}, {500000, 0, 0}, "A");
    TElLinearEndS* b = MakeMover({0, 0, 0}, {0, 500000, 0}, "B");
    Adopt(a, b);
    auto* c = Make<TElStatik>("C", {0, 0, 0}, {10000, 10000, 10000});
    auto* c2 = Make<TElStatik>("C2", {50000, 0, 0}, {10000, 10000, 10000});
    Adopt(b, c);
    Adopt(b, c2);
    UseDrive<TestSpeedDrive>(a, "TTestSpeedDrive")->Speed = 0.1;
    UseDrive<TestSpeedDrive>(b, "TTestSpeedDrive")->Speed = 0.05;
    Scan();
    // B's drive moves B's hot spot and sons but not B itself, so B shows only A's 10000 in x. C
    // gets that and also 0.05 m/s × 0.1 s = 5000 in y.
    EXPECT_EQ(b->FAbsPos, (TVect{10000, 0, 0}));
    EXPECT_EQ(c->FAbsPos, (TVect{10000, 5000, 0})) << "once the move of A, once that of B";
    EXPECT_EQ(c2->FAbsPos, (TVect{60000, 5000, 0})) << "every son follows";
    Scan();
    EXPECT_EQ(c->FAbsPos, (TVect{20000, 10000, 0}));
}

TEST_F(LinearMover, TurningWithThePlantKeepsTheHotPointAndTurnsTheSonsOnce) {
    TElLinearEndS* m = MakeMover({0, 0, 0}, {500000, 0, 0});
    m->SetHPointEdit(0.3);
    auto* son = Make<TElStatik>("Son", {300000, 0, 0}, {10000, 10000, 10000});
    Adopt(m, son);
    const TVect sonCentre = son->Mitte();
    TMatrixx quarter;
    quarter.TurnZ(std::numbers::pi / 2);
    // The turn is about the start of the line, so the start stays while the end goes from the x to
    // the y axis.
    quarter.Vref = {0, 0, 0};
    m->RunMoveTurn(quarter);
    EXPECT_EQ(m->AbsStartPoint(), (TVect{0, 0, 0}));
    EXPECT_EQ(m->AbsEndPoint(), (TVect{0, 500000, 0}));
    EXPECT_EQ(m->lbType, lbSimpY);
    EXPECT_DOUBLE_EQ(m->HPoint_SI, 0.3);
    EXPECT_EQ(VectPlus(m->FAbsPos, m->FHotSpot), (TVect{0, 300000, 0}));
    // The turn takes the hot spot from (300000, 0, 0) to (0, 300000, 0). Sons normally follow a
    // hot spot that moves; if they did so here as well, that shift would come on top of the turn.
    EXPECT_EQ(son->Mitte(), TurnAboutPivot(quarter, sonCentre)) << "turned by the tree, not moved by the hot spot";
}

TEST_F(LinearMover, ScriptValuesReportLengthMiddleAndClamp) {
    TElLinearEndS* m = MakeMover({0, 0, 0}, {500000, 0, 0});
    m->SetHPointEdit(0.1);
    // Looks up the number of a script name and reads the value through its getter as a raw 32-bit
    // cell; float values need CellFloat to be read from it.
    auto peek = [&](const char* name) {
        const auto n = TElLinearEndS::FindDeklaName(name);
        EXPECT_TRUE(n.has_value()) << name;
        uint32_t v = 0;
        m->EdiElemNumGetMethod(n->Num, 0)(v);
        return v;
    };
    EXPECT_FLOAT_EQ(korvex::CellFloat(peek("LAENGE")), 500.0f);
    // Signed distance from the middle in millimetres: 0.1 m - 0.25 m = -150 mm.
    EXPECT_FLOAT_EQ(korvex::CellFloat(peek("DIST_TO_MID")), -150.0f);
    EXPECT_EQ(peek("GEKLAMMERT"), 0u);
    // The clamp pushes the hot spot by 1000 µm, so the hot point goes from 0.1 to 0.101 at once,
    // without a scan.
    m->KlammerMovesHotSpot(m, 1000, 0);
    EXPECT_NE(peek("CLAMPED"), 0u) << "until the mover's next tick";
    EXPECT_NEAR(m->HPoint_SI, 0.101, 1e-12);
    Scan();
    EXPECT_EQ(peek("GEKLAMMERT"), 0u);
    // Script values are in millimetres, the sensor's offset in metres: 250 becomes 0.25.
    uint32_t off = korvex::FloatCell(250.0f);
    m->EdiElemNumSetMethod(pnLinearOffset, 0)(off);
    EXPECT_DOUBLE_EQ(m->Spion.FPosition.Offset_SI, 0.25);
}

TEST_F(LinearMover, OldMoverBecomesAMoverWithEndSwitchesAfterLoading) {
    auto* old = korvex::CreateElement<TElLinear>();
    old->SetElName("Old");
    old->ResizeLin({0, 0, 0}, {400000, 0, 0});
    // Written straight to the field, so RecalcLine has to follow before the son is placed at that
    // point, 100000 µm from the start.
    old->HPoint_SI = 0.1;
    old->RecalcLine();
    auto* son = Make<TElStatik>("Son", {100000, 0, 0}, {10000, 10000, 10000});
    Adopt(old, son);
    std::vector<TEl*> loaded = StoreClearLoad();
    // Exchanges the old elements among those just loaded for their successors. The pointers from
    // before the store are gone by now, so the mover and its son are looked up by name.
    korvex::DoAltZuNeuListe(loaded);
    auto* neu = dynamic_cast<TElLinearEndS*>(FindByName("Old"));
    ASSERT_NE(neu, nullptr);
    EXPECT_DOUBLE_EQ(neu->HPoint_SI, 0.1);
    EXPECT_DOUBLE_EQ(neu->Length_SI, 0.4);
    ASSERT_NE(neu->GetRunAntrieb1(), nullptr);
    EXPECT_EQ(neu->GetRunAntrieb1()->ZStreamName(), "TAntrSpeedBit") << "the old mover's drive";
    // The drive is taken over from the old element, so its owner must now be the new one.
    EXPECT_EQ(dynamic_cast<TAntrBase*>(neu->GetRunAntrieb1())->OwnerEl, neu);
    auto* back = FindByName("Son");
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->EdiVaterFunc(), neu);
    EXPECT_EQ(back->FAbsPos, (TVect{100000, 0, 0})) << "the sons stay where they were";
    // The sensors that come with the new class start with their signals off, so a converted mover
    // writes no inputs that nobody asked for.
    for (const TPrivaterSensor* p : {&neu->EndS1, &neu->EndS2, &neu->Spion}) EXPECT_FALSE(p->IntfSens->Used());
}

// ---- private sensors ----

class PrivateSensors : public LinearTest {
protected:
    // Only the two end switches get an address, the inputs that Begin and End read; the position
    // sensor stays unbound until a test binds it.
    TElLinearEndS* Mover500() {
        TElLinearEndS* m = MakeMover({0, 0, 0}, {500000, 0, 0});
        Bind(m->EndS1.IntfSens, "E 0.0");
        Bind(m->EndS2.IntfSens, "E 0.1");
        return m;
    }
    static bool Begin() { return InputBit(0, 0); }
    static bool End() { return InputBit(0, 1); }
};

// Both limits belong to the range: at 0.001 the first switch is still active and at 0.0011 no
// longer, and the second starts exactly at 500000 - 1000 = 499000 µm.
TEST_F(PrivateSensors, EndSwitchesAreActiveWithinOneMillimetreOfTheirEnd) {
    TElLinearEndS* m = Mover500();
    EXPECT_EQ(m->EndS2.FMin_my, 499000);
    struct Case {
        double hpoint;
        bool begin, end;
    } cases[] = {{0, true, false},       {0.001, true, false},  {0.0011, false, false},
                 {0.25, false, false},   {0.4989, false, false}, {0.499, false, true}, {0.5, false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hpoint);
        // Setting the hot point updates the inputs straight away, so these tests read them without
        // a scan.
        m->SetHPointEdit(c.hpoint);
        EXPECT_EQ(Begin(), c.begin);
        EXPECT_EQ(End(), c.end);
    }
    // With 800 µm the second range would begin below zero and the first reaches past the end, so
    // any hot point on the line lies in both.
    m->ResizeLin({0, 0, 0}, {800, 0, 0});
    EXPECT_TRUE(Begin() && End()) << "a line shorter than 1 mm is at both ends";
}

TEST_F(PrivateSensors, LengtheningKeepsTheEndSwitchAtItsDistanceFromTheEnd) {
    TElLinearEndS* m = Mover500();
    m->ResizeLin({0, 0, 0}, {800000, 0, 0});
    // The distance of 1000 µm to the end is kept, so the limit moves from 499000 to 799000. The
    // old end at 0.5 m is then in the middle of the line and must not switch.
    EXPECT_EQ(m->EndS2.FMin_my, 799000);
    EXPECT_EQ(UnDoList().Count(), 1) << "an editor resize is undoable";
    m->SetHPointEdit(0.5);
    EXPECT_FALSE(End());
}

TEST_F(PrivateSensors, ContactTypesAndSwitchedOffSignals) {
    TElLinearEndS* m = Mover500();
    m->EndS1.SetTyp(stOeffner);
    m->SetHPointEdit(0);
    EXPECT_FALSE(Begin()) << "normally closed opens at the start";
    m->SetHPointEdit(0.2);
    EXPECT_TRUE(Begin());

    m->EndS2.SetTyp(stSchalter);
    // Gives the toggling a known start with the hot point outside the range at 0.2: entering sets
    // the bit, and only the next entry clears it.
    SetInputBit(0, 1, false);
    m->SetHPointEdit(0.4995);
    EXPECT_TRUE(End()) << "entering the range toggles";
    m->SetHPointEdit(0.4996);
    EXPECT_TRUE(End()) << "staying in it does not";
    m->SetHPointEdit(0.2);
    EXPECT_TRUE(End()) << "leaving changes nothing";
    m->SetHPointEdit(0.4995);
    EXPECT_FALSE(End()) << "entering again toggles back";

    m->EndS1.IntfSens->SetUsed(false);
    // The bit is set by hand against what the sensor would write: normally closed at 0 would give
    // false, and so would normally open at 0.3 further down. It stays true only if nothing is
    // written.
    SetInputBit(0, 0, true);
    m->SetHPointEdit(0);
    EXPECT_TRUE(Begin()) << "a switched-off signal is never written";
    m->EndS1.SetTyp(stSchliesser);
    m->SetHPointEdit(0.3);
    EXPECT_TRUE(Begin());
}

TEST_F(PrivateSensors, PositionSensorScalesTheHotPointAndTeachesItsOffset) {
    TElLinearEndS* m = Mover500();
    Bind(m->Spion.IntfSens, "ED 4");
    m->SetHPointEdit(0.25);
    EXPECT_EQ(static_cast<int32_t>(korvex::test::ImageDWord(EAdr, 4)), 250);
    // Teaching picks the offset that makes the present position read 1000 mm: 1.0 - 0.25 = 0.75 m.
    // The input is rewritten at once, without a move.
    m->Spion.TeachOffset(1000);
    EXPECT_DOUBLE_EQ(m->Spion.FPosition.Offset_SI, 0.75);
    EXPECT_EQ(static_cast<int32_t>(korvex::test::ImageDWord(EAdr, 4)), 1000);
    // The value now takes a word instead of a double word, so the signal gets a word address too.
    // With the offset back at 0, 0.125 m reads as plain 125.
    m->Spion.SetPositionType(atSWord);
    Bind(m->Spion.IntfSens, "EW 8");
    m->Spion.SetOffset_SI(0);
    m->SetHPointEdit(0.125);
    EXPECT_EQ(korvex::test::ImageWord(EAdr, 8), 125);
}

TEST_F(PrivateSensors, SetEndSBindsOnlySwitchOneOrTwo) {
    TElLinearEndS* m = Mover500();
    TOper opr;
    opr.A.Opt = E__Opt;
    opr.A.ByteNr = 3;
    opr.A.BitNr = 5;
    // A mark that shows whether err was written: switch number 3 must leave it and both contact
    // types alone, while number 2 sets it to 0.
    int32_t err = 77;
    m->SetEndS(3, opr, err, stOeffner);
    EXPECT_EQ(err, 77);
    EXPECT_EQ(m->EndS1.FFTyp, stSchliesser);
    EXPECT_EQ(m->EndS2.FFTyp, stSchliesser);
    m->SetEndS(2, opr, err, stOeffner);
    EXPECT_EQ(err, 0);
    EXPECT_EQ(m->EndS2.FFTyp, stOeffner);
    EXPECT_EQ(m->EndS2.IntfSens->Adrs().ByteNr, 3);
    m->SetHPointEdit(0.1);
    EXPECT_TRUE(InputBit(3, 5)) << "normally closed, not at the end";
}

TEST_F(PrivateSensors, UndoRestoresASensorSetting) {
    TElLinearEndS* m = Mover500();
    m->EndS1.SetMax_my(5000);
    // Had this repeat been recorded, the single undo below would only lead back to 5000 instead of
    // 1000.
    m->EndS1.SetMax_my(5000);
    EXPECT_EQ(UnDoList().Count(), 1) << "an unchanged value records nothing";
    UnDoList().UnDo();
    EXPECT_EQ(m->EndS1.FMax_my, 1000);
}

TEST_F(PrivateSensors, MoverWithSensorsSurvivesStoreAndLoad) {
    TElLinearEndS* m = Mover500();
    m->SetHPointEdit(0.125);
    m->EndS2.SetTyp(stOeffner);
    m->Spion.SetOffset_SI(0.5);
    m->SetElName("Achse");
    StoreClearLoad();
    auto* back = dynamic_cast<TElLinearEndS*>(FindByName("Achse"));
    ASSERT_NE(back, nullptr);
    EXPECT_DOUBLE_EQ(back->HPoint_SI, 0.125);
    EXPECT_DOUBLE_EQ(back->Length_SI, 0.5);
    EXPECT_EQ(back->FHotSpot, (TVect{125000, 0, 0}));
    EXPECT_EQ(back->EndS2.FFTyp, stOeffner);
    // The limit is stored with the sensor and must not be shifted again when the line gets its
    // length on loading.
    EXPECT_EQ(back->EndS2.FMin_my, 499000);
    EXPECT_DOUBLE_EQ(back->Spion.FPosition.Offset_SI, 0.5);
    EXPECT_EQ(back->EndS1.FArt, paEndS);
    EXPECT_EQ(back->Spion.FArt, paSpion);
    EXPECT_TRUE(back->EndS1.IntfSens->Used());
    // Only the end switches were bound before the store, so the position sensor must come back
    // still switched off.
    EXPECT_FALSE(back->Spion.IntfSens->Used());
}

}  // namespace
