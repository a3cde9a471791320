// Joints, the drives that follow movers and joints, end switches and cams, plates and boxes.

#include "LinearFixture.h"

#include <cmath>
#include <numbers>

#include "elements/signal/SensorLists.h"

namespace {

using material_test::LinearTest;
using korvex::test::Bind;
constexpr double Pi = std::numbers::pi;

// A turning drive of the tests: the step of each tick and the modulo are set by the test.
class TestTurnDrive : public TAntrBase {
public:
    // Angle in radians handed to the joint as its move for one scan. The sign gives the direction,
    // and 0 means the axis stands.
    double Step = 0;
    bool Modulo = false;
    // Counts the calls of ServSollPosNeu, so a test can tell whether the joint asked the drive to
    // take a new target after its angle was folded back.
    int NewTargets = 0;
    TAntriebTyp AntriebTyp() const override { return atSinTurMove; }
    using TAntr::Servo_SI;
    // An override hides the base class overloads of the same name, so the using-declaration above
    // keeps them callable. This one returns Step unchanged, without ramp or limit.
    double Servo_SI() override { return Step; }
    bool ModuloAktiv() const override { return Modulo; }
    void ServSollPosNeu() override { ++NewTargets; }
};

class Joints : public LinearTest {
protected:
    void SetUp() override {
        LinearTest::SetUp();
        TModulTypeRegistry& reg = TModulTypeRegistry::Instance();
        // The registry is one shared instance that outlives a single test, while SetUp runs before
        // each of them. The lookup keeps the drive type from being registered a second time.
        if (!reg.Find("TTestTurnDrive")) reg.RegisterDriveType<TestTurnDrive>(
            {.StreamName = "TTestTurnDrive", .Name = "Motor", .HelpContext = 1020});
    }
    // A vertical axis through the origin.
    TElGelenk2* Axis() { return MakeJoint({0, 0, 0}, {0, 0, 100000}); }
    // Reads a value the way a script does, by its number and as a raw 32-bit cell. A float arrives
    // as its bit pattern and needs CellFloat; a word has to be narrowed by the caller.
    static uint32_t Peek(TEl& el, TPokeNum num) {
        uint32_t v = 0;
        el.EdiElemNumGetMethod(num, 0)(v);
        return v;
    }
};

TEST_F(Joints, QuarterTurnCarriesASonRoundTheAxis) {
    TElGelenk2* j = Axis();
    // The position is the corner of the box, not its middle: 995000 + 5000 and -5000 + 5000 put
    // the centre at x = 1000000, y = 0, exactly 1 m from the axis.
    auto* son = Make<TElStatik>("Arm", {995000, -5000, 0}, {10000, 10000, 10000});
    son->FRunTurnable = true;
    Adopt(j, son);
    j->DreheMitSoehnen(Pi / 2);
    EXPECT_DOUBLE_EQ(j->Alfa(), Pi / 2);
    const TVect c = son->GetCenter();
    EXPECT_NEAR(c.kx, 0, 1);
    EXPECT_NEAR(c.ky, 1000000, 1) << "a quarter turn, 1 m from the axis";
    // Element (1, 0) of a turn about z is the sine of the angle, so a quarter turn gives 1. The
    // centre alone would not show whether the arm had merely been shifted along the circle.
    EXPECT_NEAR(son->Matrix.At(1, 0), 1.0, 1e-9) << "its own orientation turns with it";
}

TEST_F(Joints, StandingModuloAxisComesBackIntoOneTurnAfter201ms) {
    TElGelenk2* j = Axis();
    auto* d = UseDrive<TestTurnDrive>(j, "TTestTurnDrive");
    d->Modulo = true;
    // Starts just above one full turn (2π is about 6.283), so the angle is already out of range
    // while the axis still runs. The fold must wait until it has stood long enough.
    j->SetAlfa(6.5);
    d->Step = 0.5;
    Scan();
    EXPECT_DOUBLE_EQ(j->Alfa(), 7.0);
    EXPECT_TRUE(j->Laeuft);
    d->Step = 0;
    Scan();
    Scan();  // 200 ms standing
    EXPECT_DOUBLE_EQ(j->Alfa(), 7.0);
    EXPECT_EQ(d->NewTargets, 0);
    // The third standing scan passes the 201 ms, and only now is one turn taken off: 7.0 - 2π is
    // about 0.717.
    Scan();
    EXPECT_DOUBLE_EQ(j->Alfa(), 7.0 - 2 * Pi);
    EXPECT_EQ(d->NewTargets, 1) << "the drive takes its target anew";
    const auto name = TElGelenk2::FindDeklaName("WINKEL_IST");
    ASSERT_TRUE(name.has_value());
    // 0.717 rad is about 41.07°. WINKEL_IST delivers whole degrees as a float, the word delivers
    // tenths of a degree, rounded to 411.
    EXPECT_FLOAT_EQ(korvex::CellFloat(Peek(*j, name->Num)), 41.0f);
    EXPECT_EQ(static_cast<int16_t>(Peek(*j, pnWinkelWord)), 411);
}

TEST_F(Joints, AbsoluteDriveFollowsItsMoverAndTheRatchetSlips) {
    TElLinearEndS* mover = MakeMover({0, 0, 0}, {500000, 0, 0}, "Lever");
    // Half of the 500000 µm stroke, given in metres.
    mover->SetHPointEdit(0.25);
    TElGelenk2* j = Axis();
    auto* d = UseDrive<TAntrRealLinear>(j, "TAntrRealLinear");
    d->SetLinear(mover);
    auto* son = Make<TElStatik>("Flap", {100000, 0, 0}, {10000, 10000, 10000});
    Adopt(j, son);
    Scan();
    EXPECT_DOUBLE_EQ(j->Alfa(), Pi) << "half the stroke: half of 0 .. 2π";
    const TVect turned = son->FAbsPos;
    EXPECT_NE(turned, (TVect{100000, 0, 0}));

    d->FRatschVor = true;
    // Pushes the angle away from what the mover demands, so the next scan has to go back from 4.0
    // to π. With the ratchet flag set, that correction changes the angle but is not passed on to
    // the son.
    j->SetAlfa(4.0);
    Scan();
    EXPECT_DOUBLE_EQ(j->Alfa(), Pi) << "the angle follows";
    EXPECT_EQ(son->FAbsPos, turned) << "the sons stay when the ratchet slips";
    EXPECT_FALSE(j->Laeuft);
}

TEST_F(Joints, BlockedBackwardStandsStill) {
    TElGelenk2* j = Axis();
    auto* d = UseDrive<TestTurnDrive>(j, "TTestTurnDrive");
    // Blocks negative steps only. The flag stays set for the second half of the test, where +0.1
    // still gets through.
    j->FBlockZur = true;
    d->Step = -0.1;
    Scan();
    EXPECT_DOUBLE_EQ(j->Alfa(), 0);
    EXPECT_FALSE(j->Laeuft);
    d->Step = 0.1;
    Scan();
    EXPECT_DOUBLE_EQ(j->Alfa(), 0.1);
}

TEST_F(Joints, DeltaHotspotTurnsByTheDifferencesAndBackToZero) {
    TElGelenk2* j = Axis();
    UseDrive<TestTurnDrive>(j, "TTestTurnDrive");
    const double deg = Pi / 180;
    // The argument is the total angle since the start, not a step. The joint turns by the
    // difference to the previous call: +30°, then 10 - 30 = -20°, then -10° for the final 0.
    j->SetDeltaHotspot(30 * deg);
    EXPECT_NEAR(j->Alfa(), 30 * deg, 1e-12);
    j->SetDeltaHotspot(10 * deg);
    EXPECT_NEAR(j->Alfa(), 10 * deg, 1e-12) << "-20°";
    j->SetDeltaHotspot(0);
    EXPECT_NEAR(j->Alfa(), 0, 1e-12) << "\"-> 0\" turns back the rest";
}

TEST_F(Joints, SetEndSInvertsAndLimitsTheDrive) {
    TElGelenk2* j = Axis();
    auto* d = dynamic_cast<TAntr*>(j->GetRunAntrieb1());
    ASSERT_NE(d, nullptr);
    TOper opr;
    opr.A.Opt = E__Opt;
    opr.A.ByteNr = 2;
    // A value that is neither 0 nor produced by the call, so a reset to 0 on success can be told
    // from an index that is ignored, as with 3 below.
    int32_t err = 5;
    j->SetEndS(1, opr, err, stOeffner);
    EXPECT_EQ(err, 0);
    // Index 1 addresses the minimum switch. A normally closed contact is modelled by inverting the
    // signal, and assigning the switch also makes the drive limited.
    EXPECT_TRUE(d->IntfEsMin->V32Invertiert());
    EXPECT_TRUE(d->IntfEsMin->Used());
    EXPECT_EQ(d->FLimit.FTyp, ltLimited);
    err = 5;
    j->SetEndS(3, opr, err, stOeffner);
    EXPECT_EQ(err, 5);
}

TEST_F(Joints, JointSurvivesStoreAndLoadWithItsAngle) {
    TElGelenk2* j = Axis();
    // The name is the handle to find the joint again after loading; the pointer j is not used past
    // StoreClearLoad.
    j->SetElName("Hinge");
    j->SetAlfa(1.25);
    StoreClearLoad();
    auto* back = dynamic_cast<TElGelenk2*>(FindByName("Hinge"));
    ASSERT_NE(back, nullptr);
    EXPECT_DOUBLE_EQ(back->Alfa(), 1.25);
    EXPECT_EQ(back->AbsEndPoint(), (TVect{0, 0, 100000}));
}

// ---- drives that follow ----

class FollowingDrives : public LinearTest {};

TEST_F(FollowingDrives, LinearDrivesDeliverTheirValueAtHalfStroke) {
    TElLinearEndS* mover = MakeMover({0, 0, 0}, {500000, 0, 0}, "Stroke");
    mover->SetHPointEdit(0.25);
    auto* owner = MakeGetrieben("Owner");
    auto* joint = UseDrive<TAntrRealLinear>(owner, "TAntrRealLinear");
    joint->SetLinear(mover);
    EXPECT_DOUBLE_EQ(joint->GetRPos_SI(), Pi) << "a new joint drive spans 0 .. 2π";
    auto* heat = UseDrive<TAntrHeizLinear>(owner, "TAntrHeizLinear");
    heat->SetLinear(mover);
    EXPECT_DOUBLE_EQ(heat->GetReal_SI_s(), 500);
    auto* pump = UseDrive<TAntrPumpLinear>(owner, "TAntrPumpLinear");
    pump->SetLinear(mover);
    EXPECT_DOUBLE_EQ(pump->GetReal_SI_s(), 0.0005);
    pump->SetLinear(nullptr);
    EXPECT_DOUBLE_EQ(pump->GetReal_SI_s(), 0) << "no mover, no flow";
}

TEST_F(FollowingDrives, JointDriveLimitsSwapAndSetTheEndSignals) {
    TElLinearEndS* mover = MakeMover({0, 0, 0}, {500000, 0, 0}, "Stroke");
    auto* d = UseDrive<TAntrRealLinear>(MakeGetrieben("Owner"), "TAntrRealLinear");
    d->SetLinear(mover);
    const double deg = Pi / 180;
    // The limits are passed the wrong way round on purpose. The drive sorts them, so the range
    // stays positive: 90° - 30° = 60°.
    d->SetLimits_SI(90 * deg, 30 * deg);
    EXPECT_DOUBLE_EQ(d->FMinLimit_SI, 30 * deg);
    EXPECT_DOUBLE_EQ(d->FMaxLimit_SI, 90 * deg);
    EXPECT_DOUBLE_EQ(d->FBereich, 60 * deg);
    Bind(d->IntfEsMin, "E 1.0");
    Bind(d->IntfEsMax, "E 1.1");
    struct Case {
        double hpoint;
        bool min, max;
    } cases[] = {{0, true, false}, {0.25, false, false}, {0.5, false, true}};
    // With the limits 30° to 90°, the three strokes give 30° (minimum signal), 60° (neither) and
    // 90° (maximum signal).
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hpoint);
        mover->SetHPointEdit(c.hpoint);
        (void)d->GetRPos_SI();
        // No scan runs here. The end signals are written while the position is being read, which
        // is why GetRPos_SI is called above although its result is dropped.
        EXPECT_EQ(InputBit(1, 0), c.min);
        EXPECT_EQ(InputBit(1, 1), c.max);
    }
}

TEST_F(FollowingDrives, AReferenceReplacedByAnotherKindIsClearedWithAWarning) {
    TElLinearEndS* mover = MakeMover({0, 0, 0}, {500000, 0, 0}, "Stroke");
    TElGelenk2* joint = MakeJoint({0, 0, 0}, {0, 0, 1000});
    TElLinearEndS* other = MakeMover({0, 0, 0}, {100000, 0, 0}, "Other");
    auto* owner = MakeGetrieben("Owner");
    auto* lin = UseDrive<TAntrHeizLinear>(owner, "TAntrHeizLinear");
    lin->SetLinear(mover);
    // The call names the old reference and its replacement. The drive takes over the new element
    // if it is of a fitting kind, otherwise it clears the reference and leaves a message.
    lin->ChangeLoadPointert(mover, other);
    EXPECT_EQ(lin->Linear, other) << "another mover takes the place";
    lin->ChangeLoadPointert(other, joint);
    EXPECT_EQ(lin->Linear, joint) << "a joint is a line too";
    lin->ChangeLoadPointert(joint, owner);
    EXPECT_EQ(lin->Linear, nullptr);
    // A count of exactly one also shows that the two accepted replacements before it gave no
    // warning.
    EXPECT_EQ(Messages.Count("#141120_0857 Is not TElLinear"), 1);

    auto* crank = UseDrive<TAntrGelenk>(MakeGetrieben("Wheel"), "TAntrGelenk");
    crank->SetGelenk(joint);
    // The reverse does not hold: a joint passes as a line, but a mover is no joint. Without a
    // joint the crank reports position 0.
    crank->ChangeLoadPointert(joint, mover);
    EXPECT_EQ(crank->ElGelenk2, nullptr);
    EXPECT_EQ(Messages.Count("#141120_0856 Is not TElGelenk2"), 1);
    EXPECT_DOUBLE_EQ(crank->Stellung_SI(), 0);
}

TEST_F(FollowingDrives, CrankHeldAtItsLimitSetsTheMaximumSwitch) {
    TElGelenk2* joint = MakeJoint({0, 0, 0}, {0, 0, 1000});
    joint->SetAlfa(1.5);
    auto* crank = UseDrive<TAntrGelenk>(MakeGetrieben("Wheel"), "TAntrGelenk");
    crank->SetGelenk(joint);
    // Type, minimum and maximum. The joint stands at 1.5, beyond the maximum of 1, so the travel
    // from 0 is cut to 1.0 and the maximum signal is set.
    crank->FLimit = {ltLimited, -1, 1};
    Bind(crank->IntfEsMax, "E 2.0");
    const double travel = crank->Servo_SI(0.0);
    EXPECT_DOUBLE_EQ(travel, 1.0);
    EXPECT_TRUE(InputBit(2, 0));
}

// ---- end switches and cams ----

class EndSwitches : public LinearTest {
protected:
    // The switch box spans 0 to 10000 µm on each axis, and its contact is written to input 4.0,
    // the bit that Bit() reads.
    TElEndS* Switch(TSchalterTypV33 typ) {
        auto* s = Make<TElEndS>("ES", {0, 0, 0}, {10000, 10000, 10000});
        s->FTyp = typ;
        Bind(s->IntfBit(), "E 4.0");
        return s;
    }
    static bool Bit() { return InputBit(4, 0); }
};

TEST_F(EndSwitches, MasterOrAnyCamActuatesWhileTheBoxesTouch) {
    TElEndS* s = Switch(stSchliesser);
    auto* master = Make<TElStatik>("Carriage", {20000, 0, 0}, {10000, 10000, 10000});
    s->SetRunMaster(master);
    auto* cam = Make<TElNase2>("Cam", {0, 50000, 0}, {5000, 5000, 5000});
    Sim->PrepareStartSimulation();
    // Touching counts as contact: at x = 10000 the master shares a face with the switch, at 10001
    // there is a gap. In the last step the master is away, so the cam alone must actuate.
    struct Step {
        TVect masterPos, camPos;
        bool actuated;
        const char* what;
    } steps[] = {
        {{20000, 0, 0}, {0, 50000, 0}, false, "nothing touches"},
        {{10000, 0, 0}, {0, 50000, 0}, true, "the master touches"},
        {{10001, 0, 0}, {0, 50000, 0}, false, "1 µm apart"},
        {{20000, 0, 0}, {5000, 5000, 0}, true, "a cam overlaps"},
    };
    for (const Step& st : steps) {
        SCOPED_TRACE(st.what);
        master->SetAbsPosOhneLastMove(st.masterPos);
        cam->SetAbsPosOhneLastMove(st.camPos);
        Scan();
        EXPECT_EQ(Bit(), st.actuated);
    }
}

TEST_F(EndSwitches, NormallyClosedWritesOneEveryScanAndLatchingTogglesOnce) {
    TElEndS* s = Switch(stOeffner);
    Sim->PrepareStartSimulation();
    for (int i = 0; i < 3; ++i) {
        // Clearing the bit before each scan shows that the switch writes its 1 anew every time,
        // not just when its state changes.
        SetInputBit(4, 0, false);
        Scan();
        EXPECT_TRUE(Bit()) << "scan " << i;
    }
    s->FTyp = stSchalter;
    SetInputBit(4, 0, false);
    auto* cam = Make<TElNase2>("Cam", {0, 0, 0}, {5000, 5000, 5000});
    (void)cam;
    for (int i = 0; i < 3; ++i) Scan();
    EXPECT_TRUE(Bit()) << "one actuation, one toggle";
}

TEST_F(EndSwitches, CamIdentifierThroughItsScriptValues) {
    auto* cam = Make<TElNase2>("Cam", {0, 0, 0}, {5000, 5000, 5000});
    // Both helpers turn a script name into its number and then call the accessor for it. The name
    // must be one that FindDeklaName knows.
    auto set = [&](const char* name, uint32_t v) { cam->EdiElemNumSetMethod(TElNase2::FindDeklaName(name)->Num, 0)(v); };
    auto get = [&](const char* name) {
        uint32_t v = 0;
        cam->EdiElemNumGetMethod(TElNase2::FindDeklaName(name)->Num, 0)(v);
        return v;
    };
    set("BARCODE", 70000);
    // The word holds the low 16 bits: 70000 - 65536 = 4464.
    EXPECT_EQ(get("BARCODE_W"), 4464u);
    EXPECT_EQ(get("BARCODE"), 70000u);
    set("BARCODE", 0);
    EXPECT_EQ(get("BARCODE"), 70000u) << "0 changes nothing";
    EXPECT_FALSE(SimGlobals().PlattformListe.ContainsModul(cam)) << "products never stand on a cam";
}

TEST_F(EndSwitches, CamsLeaveTheCamListWithAClearedPlant) {
    Make<TElNase2>("Cam", {0, 0, 0}, {5000, 5000, 5000});
    // Creating a cam enters it in the shared list. That list holds plain references for the
    // sensors, so clearing the plant has to take the cam out again.
    EXPECT_EQ(korvex::SensorLists().NasenListe.Count(), 1);
    korvex::ClearPlant();
    EXPECT_EQ(korvex::SensorLists().NasenListe.Count(), 0) << "no freed cam is left for the sensors";
}

// ---- plate and box ----

class Plates : public LinearTest {};

TEST_F(Plates, PlateLiftsPointsToItsTopAndCarriesThem) {
    auto* plate = Make<TElKasten>("Plate", {0, 0, 0}, {100000, 100000, 20000});
    // The movement of the current scan, which the plate hands on to whatever lies on it.
    plate->LastMove = {5000, 0, 0};
    struct Case {
        TVect point;
        int32_t fall;
        bool answers;
        int32_t vz, fz;
        const char* what;
    } cases[] = {
        {{50000, 50000, 19990}, 0, true, 10, 1000, "10 µm below the top"},
        {{50000, 50000, 20000}, 0, true, 0, 500, "on the top"},
        {{50000, 50000, 20010}, -10, true, -1, 500, "10 µm above, falling onto it"},
        {{100001, 50000, 19990}, 0, false, 0, 0, "1 µm outside in x"},
        {{50000, -1, 19990}, 0, false, 0, 0, "1 µm outside in y"},
        {{50000, 50000, 20010}, -5, false, 0, 0, "above and not reaching it"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // These are in and out parameters. vz brings in the fall of the point and returns the
        // corrected vertical move; fz stays 0 if the plate does not answer.
        int32_t vx = 0, vy = 0, vz = c.fall, fx = 0, fy = 0, fz = 0;
        plate->GiveBewegung(c.point.kx, c.point.ky, c.point.kz, vx, vy, vz, fx, fy, fz, nullptr);
        if (!c.answers) {
            EXPECT_EQ(fz, 0);
            EXPECT_EQ(vz, c.fall);
            continue;
        }
        // Below the top, vz is the lift still needed (20000 - 19990 = 10) with the stronger fz of
        // 1000. A fall of -10 from 20010 just reaches the top and is held back to -1, while -5
        // ends at 20005 and gets no answer.
        EXPECT_EQ(vz, c.vz);
        EXPECT_EQ(fz, c.fz);
        EXPECT_EQ(vx, 5000) << "the plate's move of the scan";
        EXPECT_EQ(fx, 100);
        EXPECT_EQ(fy, 100);
    }
    EXPECT_TRUE(SimGlobals().BewegungGeberListe.ContainsModul(plate));

    // Same size, place and point as the first plate case, so the missing lift comes from the
    // element kind alone.
    auto* box = Make<TElKastTransp>("Box", {0, 0, 0}, {100000, 100000, 20000});
    int32_t vx = 0, vy = 0, vz = 0, fx = 0, fy = 0, fz = 0;
    box->GiveBewegung(50000, 50000, 19990, vx, vy, vz, fx, fy, fz, nullptr);
    EXPECT_EQ(fz, 0) << "a box never lifts";
    EXPECT_FALSE(SimGlobals().BewegungGeberListe.ContainsModul(box));
    EXPECT_FALSE(SimGlobals().PlattformListe.ContainsModul(box));
}

TEST_F(Plates, TurnedPlateCarriesPointsRoundWithItsTurn) {
    auto* plate = Make<TElKasten>("Plate", {0, 0, 0}, {100000, 100000, 20000});
    plate->FRunTurnable = true;
    TMatrixx quarter;
    quarter.TurnZ(Pi / 2);
    // Sets the pivot to the middle of the plate, (50000, 50000), so the square covers the same
    // area after the turn.
    quarter.Vref = plate->GetCenter();
    plate->RunTurnSelf(quarter);
    ASSERT_TRUE(plate->RunWasTurned);
    int32_t vx = 0, vy = 0, vz = 0, fx = 0, fy = 0, fz = 0;
    plate->GiveBewegung(60000, 50000, 19990, vx, vy, vz, fx, fy, fz, nullptr);
    EXPECT_EQ(vz, 10);
    EXPECT_EQ(fz, 1000);
    // The point starts 10000 µm from the centre in +x and ends as far away in +y, moving from
    // (60000, 50000) to (50000, 60000).
    EXPECT_EQ(vx, -10000) << "10 mm from the centre, a quarter turn";
    EXPECT_EQ(vy, 10000);
    // The results of the first call would otherwise enter the second one as its inputs.
    fz = 0;
    vz = 0;
    plate->GiveBewegung(60000, 50000, 20100, vx, vy, vz, fx, fy, fz, nullptr);
    EXPECT_EQ(fz, 0) << "above the turned plate: nothing";
}

TEST_F(Plates, BoxKeepsItsKindFlagsThroughStoreAndLoad) {
    auto* box = Make<TElKastTransp>("Desk", {0, 0, 0}, {100000, 100000, 20000});
    box->SetIstPult(true);
    box->SetIstUnklar(true);
    EXPECT_EQ(box->EdiElemTreeImageIndex(), 33);
    StoreClearLoad();
    auto* back = dynamic_cast<TElKastTransp*>(FindByName("Desk"));
    ASSERT_NE(back, nullptr);
    EXPECT_TRUE(back->FIstPult);
    EXPECT_TRUE(back->FIstUnklar);
    // The third flag was not set before storing, so it shows that loading does not mix up the
    // kinds.
    EXPECT_FALSE(back->FIstFundament);
    EXPECT_FALSE(SimGlobals().BewegungGeberListe.ContainsModul(back));
}

}  // namespace
