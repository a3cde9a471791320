// Drive records and ramps, the common drive base and the bit-controlled speed drives.

#include "core/SiUnits.h"
#include "DrivesFixture.h"
#include "DriveTestSupport.h"

#include <cmath>
#include <cstring>

#include "core/MakroExceptionBase.h"
#include "drives/AntrBase.h"
#include "drives/AntrChange.h"
#include "drives/AntrRecords.h"
#include "drives/AntrSpeedBit.h"
#include "plant/SimGlobals.h"
#include "plant/SimulationU.h"

using drives_test::DriveTest;
using namespace korvex::test;

namespace {

// Tests drives from the ramp record upward: ramp arithmetic, stream layouts, unit conversions, the
// common base, the bit motors, and creating, copying, exchanging and reloading drives. Most tests
// take the bit motor of a new element, bind its signals to the process image, set bits there and
// call GetCalcSpeed_SI_s, where each call counts as one scan and moves the speed one ramp step.
// The step is acceleration times scan interval, so ramps are refreshed, or the drive started,
// before steps are counted. StreamFileVersion is shared state that selects the record layout when
// loading.
std::vector<uint8_t> Written(const std::function<void(TZStream&)>& f) {
    TZStream z;
    z.WriteOpenMemory();
    f(z);
    return z.Bytes();
}

TRampe MadeRampe(double a, double vmax, double dT) {
    TRampe r;
    r.create(nullptr, "Test");
    // The maximum speed comes first, because ramp time and ramp way are derived from it together
    // with the acceleration.
    r.FVmax_SI = vmax;
    r.SetA_SI(a);
    r.RefreshHilfsWerte(dT);
    return r;
}

}  // namespace

// ---- ramps ----

TEST_F(DriveTest, RampDerivedValuesFollowAccelerationTimeAndWay) {
    // With a = 1 m/s², vmax = 0.5 m/s and dT = 0.1 s the step per scan is 0.1, the ramp time v / a
    // = 0.5 s and the way v² / 2a = 0.125 m. The 1k1 value is the step plus ten percent.
    TRampe r = MadeRampe(1.0, 0.5, 0.1);
    EXPECT_DOUBLE_EQ(r.Fp_A_x_dT, 0.1);
    EXPECT_NEAR(r.Fp_A_x_dT_x_1k1, 0.11, 1e-12);
    EXPECT_DOUBLE_EQ(r.Fm_A_x_dT, -0.1);
    EXPECT_DOUBLE_EQ(r.FA_2_x_dT, 0.05);
    EXPECT_DOUBLE_EQ(r.FA_x_2, 2.0);
    EXPECT_DOUBLE_EQ(r.GetS_SI(), 0.125);
    EXPECT_DOUBLE_EQ(r.FRampWay_SI, 0.125);
    EXPECT_DOUBLE_EQ(r.GetT_SI(), 0.5);

    struct Case {
        const char* what;
        void (TRampe::*set)(double);
        double value;
        double a;
    } cases[] = {
        {"time 0", &TRampe::SetT_SI, 0, 100},      {"negative time", &TRampe::SetT_SI, -1, 100},
        {"time 2 s", &TRampe::SetT_SI, 2, 0.25},   {"way 0", &TRampe::SetS_SI, 0, 1},
        {"way 0.25 m", &TRampe::SetS_SI, 0.25, 0.5}, {"acceleration 0", &TRampe::SetA_SI, 0, 1},
    };
    for (const Case& c : cases) {
        // Starts from a = 2, which no case expects, so a setter that did nothing would be noticed.
        // A time of 2 s gives 0.5 / 2 = 0.25 and a way of 0.25 m gives 0.25 / 0.5 = 0.5. Zero or
        // negative times end at 100, a zero way or acceleration at 1, so no division by zero
        // reaches the ramp.
        TRampe t = MadeRampe(2.0, 0.5, 0.1);
        (t.*c.set)(c.value);
        EXPECT_DOUBLE_EQ(t.FA_SI, c.a) << c.what;
        EXPECT_DOUBLE_EQ(t.Fp_A_x_dT, c.a * 0.1) << c.what;  // refreshed with the setter
    }
}

TEST_F(DriveTest, RampSetterCreatesAnUncreatedRecordAndTheListRefreshesAll) {
    TRampe r;
    EXPECT_FALSE(r.FIsCreate);
    // The setter works on a record nobody has created: it creates the record itself, under a
    // placeholder class name, and enters it in the list.
    r.SetVmax_SI(0.5);
    EXPECT_TRUE(r.FIsCreate);
    EXPECT_EQ(r.AntrClassName, "UnKnownClassName");
    EXPECT_TRUE(RampList().Contains(&r));
    r.create(nullptr, "Again");  // listed once only
    const int32_t n = RampList().Count();
    RampList().RefreshAll(0.05);
    // The acceleration is still the default 1, so an interval of 0.05 s gives a step of 0.05.
    EXPECT_DOUBLE_EQ(r.Fp_A_x_dT, 0.05);
    {
        TRampe copy = r;  // a copy is no member until it is created itself
        EXPECT_FALSE(copy.Listed());
        EXPECT_EQ(RampList().Count(), n);
    }
    r.DestroyRampe();
    EXPECT_FALSE(RampList().Contains(&r));
    {
        TRampe gone;
        gone.create(nullptr, "Gone");
        // r has left the list and gone has joined it, so the count is n again.
        EXPECT_EQ(RampList().Count(), n);
    }
    EXPECT_EQ(RampList().Count(), n - 1);  // a destroyed record leaves no entry behind
}

TEST_F(DriveTest, RampStreamLayoutsByVersion) {
    TRampe r = MadeRampe(0.75, 0.5, 0.1);
    r.FRampWahl = rwWay;
    r.SetRampUse(false);
    StreamFileVersion = 'S';
    const std::vector<uint8_t> bytes = Written([&](TZStream& z) { r.StoreRampe(z); });
    // 8 bytes of acceleration, 1 of kind, 1 use flag, 8 of reserve and 1 closing byte make 19.
    ASSERT_EQ(bytes.size(), 19u);
    double reserve = 0;
    // Offset 10 is not aligned for a double, so the value is copied out instead of read through a
    // cast pointer.
    std::memcpy(&reserve, bytes.data() + 10, 8);
    EXPECT_EQ(reserve, 8273.0);
    EXPECT_EQ(bytes[8], rwWay);
    EXPECT_EQ(bytes[9], 0);

    TZStream in;
    in.ReadOpenMemory(bytes);
    TRampe back;
    back.LoadRampe(in, nullptr, "X");
    EXPECT_TRUE(in.EOS());
    EXPECT_FALSE(back.UnGleich(r));

    // Before 'S': kind and use flag as 32-bit values, 25 bytes; an acceleration of 0 reads as 1.
    TZStream old;
    old.WriteOpenMemory();
    old.WriteReal(0);
    old.WriteDWord(0x101);  // only the low byte counts: rwTime
    old.WriteDWord(7);
    old.WriteReal(8273.0);
    old.WriteByte(0);
    // The record above was built by hand from raw writes; the version only has to be 'R' by the
    // time LoadRampe picks the layout.
    StreamFileVersion = 'R';
    TZStream in2;
    in2.ReadOpenMemory(old.Bytes());
    TRampe older;
    older.LoadRampe(in2, nullptr, "X");
    EXPECT_TRUE(in2.EOS());
    EXPECT_DOUBLE_EQ(older.FA_SI, 1.0);
    EXPECT_EQ(older.FRampWahl, rwTime);
    // The flag was written as 7: any value but 0 counts as used here, not only 1.
    EXPECT_TRUE(older.FRampUse);
}

TEST_F(DriveTest, PositionAndSpeedConversions) {
    TPosition p;
    // The position is divided by the scale: -0.5 / 0.01745 is about -28.65 digits. The modulo form
    // adds 360 to a negative value, giving 331.35, which is written as 331.
    p.Skal_SI_digit = 0.017453292519943295;
    p.Ist_SI = -0.5;
    int16_t w = 0;
    p.WriteScaledIstPosToPlcMod360(reinterpret_cast<uint8_t*>(&w));
    EXPECT_EQ(w, 331);
    // The plain form has no conversion for this type and throws, leaving it to the caller to set a
    // supported one.
    p.FAmorphType = atUWord;
    EXPECT_THROW(p.WriteScaledIstPosToPlc(reinterpret_cast<uint8_t*>(&w)), EMakroException);
    p.FAmorphType = atSWord;
    p.Ist_SI = 1e9;  // far out of the word range: saturates instead of wrapping
    p.WriteScaledIstPosToPlc(reinterpret_cast<uint8_t*>(&w));
    EXPECT_EQ(w, INT16_MAX);

    TSpeed s;
    s.FMax_SI_s = 0.5;
    // A zero in either setter still leaves a finite scale: 100 from SetMaxVal_Bei, 0.001 from
    // SetBeiDigits. The digits are then read back as 0.5 / 0.001 = 500.
    s.SetMaxVal_Bei(0);
    EXPECT_DOUBLE_EQ(s.FSkal_SI_digit_speed, 100.0);
    s.SetBeiDigits(0);
    EXPECT_DOUBLE_EQ(s.FSkal_SI_digit_speed, 0.001);
    EXPECT_EQ(s.GetBeiDigits(), 500);
    s.FAmorphType = atOkto;  // no speed conversion for 64-bit values
    double d = 0;
    EXPECT_THROW(s.WriteScaledIstSpeedToPlc(reinterpret_cast<uint8_t*>(&d)), EMakroException);

    // NaN differs from itself in a plain comparison, so UnGleich has to treat two NaN bounds as
    // equal; otherwise two identical limits would look changed.
    TLimit a{ltLimited, NAN, 1}, b{ltLimited, NAN, 1}, c{ltLimited, 0, 1};
    EXPECT_FALSE(a.UnGleich(b));
    EXPECT_TRUE(a.UnGleich(c));
}

// ---- the common drive base ----

namespace {
// The element keeps ownership of the drive. The result is null when its first drive is no bit
// motor; classes derived from the bit motor pass.
TAntrSpeedBit* Drive1(TElGetrieben* el) { return dynamic_cast<TAntrSpeedBit*>(el->GetRunAntrieb1()); }
}  // namespace

TEST_F(DriveTest, NewDriveDefaultsAndSpeedPoke) {
    TElGetrieben* el = MakeGetrieben();
    TAntrSpeedBit* d = Drive1(el);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->OwnerEl, el);
    EXPECT_DOUBLE_EQ(d->GetMaxSpeed_SI_s(), 0.5);
    EXPECT_EQ(d->FSpeed.GetBeiDigits(), 500);
    EXPECT_EQ(d->StartRampe.FRampWahl, rwTime);
    // 0.5 m/s reached in 0.5 s means a default acceleration of 1 m/s².
    EXPECT_DOUBLE_EQ(d->StartRampe.GetT_SI(), 0.5);
    EXPECT_FALSE(d->StopRampe.RampUse());
    EXPECT_DOUBLE_EQ(d->FLimit.FMax_SI, 6.283185307179586);
    EXPECT_TRUE(PlantLists().AntrList.Contains(d));
    EXPECT_TRUE(RampList().Contains(&d->StartRampe));

    // The cell carries the bits of a float in a 32-bit value, and the speed in it is a thousand
    // times the one in m/s: 1000 sets 1.0, and reading gives 1000 back.
    uint32_t v = korvex::FloatCell(1000.0f);
    d->EdiElemNumSetMethod(pnSpeedSollS, 0)(v);
    EXPECT_DOUBLE_EQ(d->GetMaxSpeed_SI_s(), 1.0);
    EXPECT_DOUBLE_EQ(d->FSpeed.FSkal_SI_digit_speed, 0.01);
    d->EdiElemNumGetMethod(pnSpeedSollS, 0)(v);
    EXPECT_FLOAT_EQ(korvex::CellFloat(v), 1000.0f);

    // The bit motor's ramp poke sets only the start ramp: a = vmax / t.
    v = korvex::FloatCell(2.0f);
    d->EdiElemNumSetMethod(pnRampeS, 0)(v);
    // The poke above raised vmax to 1.0, so 2 s give 0.5 m/s². The stop ramp keeps its 1.0 here;
    // in BitMotorStopsInTheRampTimeTheUserSet it follows the start ramp once EdiOnStart has run.
    EXPECT_DOUBLE_EQ(d->StartRampe.FA_SI, 0.5);
    EXPECT_DOUBLE_EQ(d->StopRampe.FA_SI, 1.0);
}

// Every driven element's drives take the scan interval in force at the start into their
// ramps, not only those of particular element kinds.
TEST_F(DriveTest, StartRefreshesTheRampsOfEveryDrivenElementForTheScanInterval) {
    TElGetrieben* el = MakeGetrieben();
    std::vector<TAntrSpeedBit*> drives;
    for (TModul* m : {el->FRunAntrieb1.get(), el->FRunAntrieb2.get()}) {
        auto* d = dynamic_cast<TAntrSpeedBit*>(m);
        ASSERT_NE(d, nullptr);
        // The two ramps get different accelerations, so a refresh that mixed them up would show.
        d->StartRampe.SetA_SI(2.0);
        d->StopRampe.SetA_SI(4.0);
        drives.push_back(d);
    }
    TSimulation sim;
    // The interval goes down and then up, so steps left over from the previous start cannot pass.
    // At 50 ms the steps are 2 x 0.05 = 0.1 and 4 x 0.05 = 0.2.
    for (int32_t scanMs : {50, 20, 100}) {
        SimGlobals().PutScanTime(scanMs);
        sim.PrepareStartSimulation();
        const double dT = korvex::MsToSi(scanMs);
        for (TAntrSpeedBit* d : drives) {
            EXPECT_DOUBLE_EQ(d->StartRampe.Fp_A_x_dT, 2.0 * dT) << scanMs;
            EXPECT_DOUBLE_EQ(d->StopRampe.Fp_A_x_dT, 4.0 * dT) << scanMs;
        }
    }
}

TEST_F(DriveTest, SelectingADriveSelectsItsElement) {
    TElGetrieben* el = MakeGetrieben();
    // Made after the element, so it holds only what EdiSelect posts.
    RecordingMainForm mainForm;
    Drive1(el)->EdiSelect();
    const auto got = mainForm.Posted();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].Msg, 3096u);
    // The message carries the address of the element, not that of the drive.
    EXPECT_EQ(got[0].WParam, static_cast<int64_t>(reinterpret_cast<intptr_t>(el)));
    EXPECT_EQ(got[0].LParam, 1501050836);
}

TEST_F(DriveTest, RampeToSollSpeedSteps) {
    struct Case {
        double from, to;
        std::vector<double> speeds;
    } cases[] = {
        {0, 0.625, {0.25, 0.5, 0.625, 0.625}},
        {0.625, 0, {0.5, 0.375, 0.25, 0.125, 0}},
        {0.25, -0.25, {0.125, 0, -0.25}},
        {-0.625, 0, {-0.5, -0.375, -0.25, -0.125, 0}},
        {0, -0.3, {-0.25, -0.3}},
    };
    TAntrSpeedBit* d = Drive1(MakeGetrieben());
    // Speeding up takes the start step of 0.25, braking the stop step of 0.125, and the last step
    // is cut to land on the target. Reversing from 0.25 to -0.25 first brakes through 0.125 to 0,
    // then speeds up the other way by 0.25.
    for (const Case& c : cases) {
        // The steps are set directly, without a refresh, and mostly to values a double holds
        // exactly. The same drive serves all cases, so they are set anew each time.
        d->StartRampe.Fp_A_x_dT = 0.25;
        d->StopRampe.Fp_A_x_dT = 0.125;
        d->StopRampe.SetRampUse(true);  // a stop ramp with values of its own
        d->FSpeed.Ist_SI_s = c.from;
        d->FSpeed.Soll_SI_s = c.to;
        for (std::size_t i = 0; i < c.speeds.size(); ++i) {
            d->RampeToSollSpeed();
            EXPECT_DOUBLE_EQ(d->FSpeed.Ist_SI_s, c.speeds[i]) << c.from << " -> " << c.to << " step " << i;
        }
    }
}

// A bit motor switched off brakes along the ramp the user gave it: the 'Rampe' value (start
// ramp time vmax / a) when the stop ramp follows the start ramp, else the stop ramp's own.
// It comes to rest after t = vmax / a_brake, whatever the scan interval.
TEST_F(DriveTest, BitMotorStopsInTheRampTimeTheUserSet) {
    struct Case {
        int32_t scanMs;
        float rampe_s;      // poked as "Rampe"
        double ownStop_s;   // a stop ramp of its own (0: it follows the start ramp)
        double stopTime_s;  // vmax / a_brake
    } cases[] = {
        {100, 2.0f, 0, 2.0},    // a = 0.5 / 2 = 0.25 m/s²
        {10, 2.0f, 0, 2.0},
        {100, 0.5f, 0, 0.5},    // a = 1 m/s²
        {20, 5.0f, 0, 5.0},     // a = 0.1 m/s²
        {100, 2.0f, 1.0, 1.0},  // own stop ramp: a = 0.5 / 1
        {50, 0.5f, 4.0, 4.0},
    };
    for (const Case& c : cases) {
        // The interval has to be in force before EdiOnStart, which takes it into the ramps.
        SimGlobals().PutScanTime(c.scanMs);
        TAntrSpeedBit* d = Drive1(MakeGetrieben());
        Bind(d->IntfVor, "A 0.0");
        d->SetMaxSpeed_SI_s(0.5);
        uint32_t cell = korvex::FloatCell(c.rampe_s);
        d->EdiElemNumSetMethod(pnRampeS, 0)(cell);
        if (c.ownStop_s > 0) {
            // The maximum speed must be known first, as SetT_SI turns a time into an acceleration:
            // 0.5 / 1 s gives 0.5 m/s².
            d->StopRampe.SetVmax_SI(0.5);
            d->StopRampe.SetT_SI(c.ownStop_s);
            d->StopRampe.SetRampUse(true);
        }
        // Starting the drive refreshes both ramps and, where the stop ramp is not in use, makes it
        // follow the start ramp. Without this call the poked time would not reach the braking.
        d->EdiOnStart();
        const double dT = korvex::MsToSi(c.scanMs);
        SetImageBit(AAdr, 0, 0, true);
        int32_t ticks = 0;  // scans until the speed is reached
        // Each turn is one scan. The bound ends the test if a ramp never gets to its target.
        do ASSERT_LT(++ticks, 100000);
        while (d->GetCalcSpeed_SI_s() < 0.5);
        // The count can only be right to one scan, as the last step is cut short. At 100 ms and 2
        // s the step is 0.25 x 0.1 = 0.025, so 20 scans cover 0.5 m/s.
        EXPECT_NEAR(ticks * dT, c.rampe_s, dT * 1.01) << "the start takes the start ramp's time";
        SetImageBit(AAdr, 0, 0, false);
        ticks = 0;
        do ASSERT_LT(++ticks, 100000);
        while (d->GetCalcSpeed_SI_s() > 0);
        EXPECT_NEAR(ticks * dT, c.stopTime_s, dT * 1.01)
            << c.scanMs << " ms, Rampe " << c.rampe_s << " s, own stop ramp " << c.ownStop_s << " s";
    }
}

TEST_F(DriveTest, LimitMoveHoldsTheRangeAndWritesBoundEndSwitches) {
    TAntrSpeedBit* d = Drive1(MakeGetrieben());
    Bind(d->IntfEsMax, "E 0.0");
    Bind(d->IntfEsMin, "E 0.1");
    d->FLimit = {ltLimited, 0, 1};
    d->FSpeed.Ist_SI_s = 0.5;
    double move = 0.1;
    // From 0.95 only 0.05 is left up to the bound of 1, so the move of 0.1 is shortened, the speed
    // drops to 0 and the upper end switch comes on.
    d->LimitMove_SI(move, 0.95);
    EXPECT_NEAR(move, 0.05, 1e-12);
    EXPECT_EQ(d->FSpeed.Ist_SI_s, 0);
    EXPECT_TRUE(ImageBit(EAdr, 0, 0));
    move = -0.1;
    // Moving away from the bound is not shortened, and the upper switch goes off again because the
    // move ends at 0.9.
    d->LimitMove_SI(move, 1.0);
    EXPECT_NEAR(move, -0.1, 1e-12);
    EXPECT_FALSE(ImageBit(EAdr, 0, 0));
    EXPECT_FALSE(ImageBit(EAdr, 0, 1));
    // Unbound pre-end switches are never written.
    d->FLimitVor = {ltLimited, 0.2, 0.8};
    move = 0;
    // 0.9 lies beyond the upper pre-end bound of 0.8, so a bound switch would have to react here.
    d->LimitMove_SI(move, 0.9);
    EXPECT_FALSE(ImageBit(EAdr, 0, 2));
}

TEST_F(DriveTest, PositioningStepNeverPassesTheTarget) {
    TAntrSpeedBit* d = Drive1(MakeGetrieben());
    d->StartRampe.SetA_SI(1);
    // Written before SetA_SI, which derives the other ramp values from it.
    d->StopRampe.FVmax_SI = 0.5;
    d->StopRampe.SetA_SI(2);
    d->StartRampe.RefreshHilfsWerte(0.1);
    d->StopRampe.RefreshHilfsWerte(0.1);
    d->FStartServo = true;
    d->FPosition.Ist_SI = 0;
    d->FPosition.Soll_SI = 0.01;
    d->FSpeed.Ist_SI_s = 0;
    d->ServoToSollPos();
    // Two bounds hold at once: the speed may grow by one start step at most, 1 x 0.1, and the way
    // of one scan may not exceed the 0.01 m that are left.
    EXPECT_LE(d->FSpeed.Ist_SI_s, d->StartRampe.Fp_A_x_dT + 1e-12);
    EXPECT_LE(d->FSpeed.Ist_SI_s * 0.1, 0.01 + 1e-12);
    // From standstill to 1 m: never beyond the target, and it gets there.
    d->FPosition.Soll_SI = 1.0;
    // ServoToSollPos sets only the speed; the test moves the position itself. 100 scans are 10 s,
    // while 1 m at 0.5 m/s with both ramps takes about 2.4 s, so there is ample time to arrive.
    for (int i = 0; i < 100; ++i) {
        d->ServoToSollPos();
        d->FPosition.Ist_SI += d->FSpeed.Ist_SI_s * 0.1;
        ASSERT_LE(d->FPosition.Ist_SI, 1.0 + 1e-9) << "tick " << i;
        ASSERT_LE(d->FSpeed.Ist_SI_s, 0.5 + 1e-12);
    }
    EXPECT_NEAR(d->FPosition.Ist_SI, 1.0, 1e-6);
}

// ---- bit-controlled speed drives ----

TEST_F(DriveTest, BitMotorModes) {
    struct Step {
        bool vor, zur;
        double speed;  // after the ramp step (a = 1 m/s², dT 0.1 s: 0.1 per tick, vmax 0.5)
    };
    // The mode decides which bit counts. amForw ignores the second one, so both bits together
    // still speed up to 0.2 and the second alone brakes to 0.1. amBackW turns the first bit into a
    // negative speed, and amDauernd runs without either.
    struct Case {
        TAntriebMode mode;
        std::vector<Step> steps;
    } cases[] = {
        {amForw, {{true, false, 0.1}, {true, true, 0.2}, {false, true, 0.1}}},
        {amBackW, {{true, false, -0.1}, {true, false, -0.2}}},
        {amForwBackw, {{false, true, -0.1}, {false, false, 0}, {true, false, 0.1}}},
        // A pulse is latched until the other bit comes; with both set forward wins.
        {amForwBackwImpuls, {{true, false, 0.1}, {false, false, 0.2}, {true, true, 0.3}, {false, true, 0.2}}},
        {amDauernd, {{false, false, 0.1}, {false, true, 0.2}}},
    };
    for (const Case& c : cases) {
        // A new element for each case, because speed and latched pulse would carry over into the
        // next one.
        TElGetrieben* el = MakeGetrieben();
        TAntrSpeedBit* d = Drive1(el);
        d->SetMode(c.mode);
        Bind(d->IntfVor, "A 0.0");
        Bind(d->IntfZur, "A 0.1");
        d->SetMode(c.mode);
        d->StartRampe.SetA_SI(1);
        d->StartRampe.RefreshHilfsWerte(0.1);
        // Hands the start ramp's values to the stop ramp, so braking also takes 0.1 per scan.
        d->StopRampe.AssignSlaveRampe(d->StartRampe);
        for (std::size_t i = 0; i < c.steps.size(); ++i) {
            SetImageBit(AAdr, 0, 0, c.steps[i].vor);
            SetImageBit(AAdr, 0, 1, c.steps[i].zur);
            // Asks for the speed exactly once per step, as a second call would advance the ramp
            // again.
            EXPECT_NEAR(d->GetCalcSpeed_SI_s(), c.steps[i].speed, 1e-12) << "mode " << c.mode << " step " << i;
        }
        EXPECT_EQ(d->IsDauernd(), c.mode == amDauernd);
    }
}

TEST_F(DriveTest, TwoSpeedMotorAndDriveRoll) {
    TElGetrieben* el = MakeGetrieben();
    // The old drive only lends its values. The new one is not put into the element, so two owns it
    // until the end of the test.
    auto two = korvex::CreateAntrieb("TAntrSpeedBit2", el, Drive1(el));
    auto* d = dynamic_cast<TAntrSpeedBit2*>(two.get());
    ASSERT_NE(d, nullptr);
    EXPECT_DOUBLE_EQ(d->FSlowSpeed_SI_s, 0.25);
    Bind(d->IntfVor, "A 1.0");
    Bind(d->IntfSpeed2, "A 1.2");
    d->StartRampe.SetA_SI(10);  // one tick reaches any target
    d->StartRampe.RefreshHilfsWerte(0.1);
    SetImageBit(AAdr, 1, 0, true);
    // The run bit alone gives the slow speed of 0.25; the second bit switches to the maximum of
    // 0.5.
    EXPECT_DOUBLE_EQ(d->GetCalcSpeed_SI_s(), 0.25);
    SetImageBit(AAdr, 1, 2, true);
    EXPECT_DOUBLE_EQ(d->GetCalcSpeed_SI_s(), 0.5);

    auto roll = korvex::CreateAntrieb("TAntrSpeedDriveRoll", el, d);
    auto* r = dynamic_cast<TAntrSpeedDriveRoll*>(roll.get());
    ASSERT_NE(r, nullptr);
    // The run and switch bits of the replaced drive are taken over.
    EXPECT_EQ(r->IntfVor->ArguText(), d->IntfVor->ArguText());
    EXPECT_EQ(r->IntfSpeed2->ArguText(), d->IntfSpeed2->ArguText());
    r->StartRampe.SetA_SI(10);
    r->StartRampe.RefreshHilfsWerte(0.1);
    r->StopRampe.AssignSlaveRampe(r->StartRampe);
    // With the signal unused, its fixed value counts and nothing is read from the image.
    r->IntfSlow->SetUsed(false);
    r->IntfSlow->SetFixedValue(0.2);
    Bind(r->IntfFast, "AW 4");
    // The offset is subtracted before scaling: (1000 - 200) x 0.0005 = 0.4 m/s.
    r->IntfFast->SetSpsOffset(200);
    r->IntfFast->SetScale_SI_digit(0.0005);
    SetImageWord(AAdr, 4, 1000);
    SetImageBit(AAdr, 1, 2, false);
    // A 1.0 is still set from the two-speed part, so the roll runs; A 1.2 now chooses between slow
    // and fast.
    EXPECT_NEAR(r->GetCalcSpeed_SI_s(), 0.2, 1e-12);
    SetImageBit(AAdr, 1, 2, true);
    EXPECT_NEAR(r->GetCalcSpeed_SI_s(), 0.4, 1e-12);

    // Enable and backward: enable only forward, both backward, backward only stop.
    r->SetMode(amFreeBackW);
    Bind(r->IntfZur, "A 1.1");
    struct {
        bool en, back;
        double v;
    } steps[] = {{true, false, 0.4}, {true, true, -0.4}, {false, true, 0}};
    for (auto& s : steps) {
        SetImageBit(AAdr, 1, 0, s.en);
        SetImageBit(AAdr, 1, 1, s.back);
        EXPECT_NEAR(r->GetCalcSpeed_SI_s(), s.v, 1e-9);
    }
}

// ---- the drive record ----

TEST_F(DriveTest, DriveRecordRoundTripsAndExtraSignalsBecomeDummies) {
    TElGetrieben* el = MakeGetrieben("Band 1");
    auto two = korvex::CreateAntrieb("TAntrSpeedBit2", el);
    auto* d = dynamic_cast<TAntrSpeedBit2*>(two.get());
    d->SetMode(amForwBackw);
    Bind(d->IntfVor, "A 3.0");
    d->SetMaxSpeed_SI_s(0.8);
    d->FSlowSpeed_SI_s = 0.3;
    d->StartRampe.SetA_SI(2.5);
    d->FLimit = {ltLimited, -1, 2};
    // A value other than 0 shows that the reserve field survives the round trip too.
    d->AntrSpeedBit2Reserve2 = 77;

    // Writes the drive and reads it back as a new object. The callback gives that object its
    // element, whose name the warning further down has to contain.
    auto reload = [&](int32_t version, const std::function<void(TZStream&)>& extra) {
        StreamFileVersion = version;
        TZStream out;
        out.WriteOpenMemory();
        out.Put(*d);
        extra(out);
        out.Close();
        TZStream in;
        in.ReadOpenMemory(out.TakeBytes());
        std::unique_ptr<TQuark> q =
            in.GetWith([el](TQuark& x) { dynamic_cast<TModul&>(x).SetOwnerElement(el); }, "%s %s");
        in.Close();
        return std::unique_ptr<TAntrSpeedBit2>(dynamic_cast<TAntrSpeedBit2*>(q.release()));
    };
    auto back = reload('S', [](TZStream&) {});
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->Mode(), amForwBackw);
    EXPECT_EQ(back->IntfVor->ArguText(), d->IntfVor->ArguText());
    EXPECT_DOUBLE_EQ(back->GetMaxSpeed_SI_s(), 0.8);
    EXPECT_DOUBLE_EQ(back->FSlowSpeed_SI_s, 0.3);
    EXPECT_DOUBLE_EQ(back->StartRampe.FA_SI, 2.5);
    EXPECT_DOUBLE_EQ(back->StartRampe.FVmax_SI, 0.8);  // the loading drive sets vmax on both ramps
    EXPECT_DOUBLE_EQ(back->StopRampe.FVmax_SI, 0.8);
    EXPECT_FALSE(back->FLimit.UnGleich(d->FLimit));
    EXPECT_EQ(back->AntrSpeedBit2Reserve2, 77u);
    // The signal count must not change, and a matching record must not raise the warning about
    // extra signals.
    EXPECT_EQ(back->FIntfInfos.Count(), d->FIntfInfos.Count());
    EXPECT_EQ(Messages.Count("#110712_0936"), 0);

    // A record of a newer program with one signal more: warned once, kept as "Dummy".
    TIntfInfo* added = static_cast<TIntfInfo*>(d->NewIntfInfo([] { return std::string("Neu"); }));
    added->InitBlind([] { return std::string("Neu"); }, atBit, mbAusg);
    auto wider = reload('S', [](TZStream&) {});
    ASSERT_NE(wider, nullptr);
    EXPECT_EQ(Messages.Count("#110712_0936"), 1);
    EXPECT_NE(Messages.Texts.back().find("2-Geschw.-Motor"), std::string::npos);
    EXPECT_NE(Messages.Texts.back().find("Band 1"), std::string::npos);
    ASSERT_EQ(wider->FIntfInfos.Count(), wider->DeclaredSignals() + 1);
    // Indices start at 0, so DeclaredSignals() is the first place behind the declared ones.
    EXPECT_EQ(wider->GetIntfInfo(wider->DeclaredSignals())->Caption(), "Dummy");
}

TEST_F(DriveTest, CopyAntrIsAnIndependentSleepingDrive) {
    TElGetrieben* el = MakeGetrieben();
    TAntrSpeedBit* d = Drive1(el);
    d->SetMaxSpeed_SI_s(0.7);
    // The copy is asleep: it has its values but is in neither the drive list nor the ramp list
    // until UnDoAufwachen enters it in both.
    std::unique_ptr<TAntr> copy = d->CopyAntr();
    ASSERT_NE(copy, nullptr);
    auto* c = dynamic_cast<TAntrSpeedBit*>(copy.get());
    ASSERT_NE(c, nullptr);
    EXPECT_DOUBLE_EQ(c->GetMaxSpeed_SI_s(), 0.7);
    EXPECT_FALSE(PlantLists().AntrList.Contains(c));
    EXPECT_FALSE(RampList().Contains(&c->StartRampe));
    c->UnDoAufwachen();
    EXPECT_TRUE(PlantLists().AntrList.Contains(c));
    EXPECT_TRUE(RampList().Contains(&c->StopRampe));
    // Puts the copy back to sleep before it is destroyed at the end of the test.
    c->UnDoSchlafen();
}

TEST_F(DriveTest, RegistryListsTheDriveTypesWithTheirKinds) {
    const TAntriebClassList& list = TAntriebClassList::Instance();
    // The chooser's order; the drive types of special elements join it with their elements.
    struct {
        const char* stream;
        const char* display;
        TAntriebTyp kind;
        int32_t help;
    } expected[] = {
        {"TAntrSpeedBit2", "2-Geschw.-Motor", atIntLinSpeed, 1020},
        {"TAntrSpeedBit", "Bit-Motor", atIntLinSpeed, 1020},
        {"TAntrTurnBit", "Motor", atSinTurMove, 1030},
        {"TAntrServoGelenk", "Servo-Antrieb (Rundachse)", atSinTurMove, 1028},
        {"TAntrServoLin", "Servo-Antrieb", atSinLinMove, 1027},
        {"TAntrSpeedBit42", "4/2-Wegeventil (Feder)", atIntLinSpeed, 1020},
        {"TAntrSpeedWord", "Word-Motor", atIntLinSpeed, 1036},
        {"TAntrPumpBit1", "Bit-Pumpe", atSinPump, 1169},
        {"TAntrTurnSFrq", "Einfacher FRQ-Umrichter (Rundachse)", atSinTurMove, 1038},
        {"TAntrSimpleFRQ", "Einfacher FRQ-Umrichter", atIntLinSpeed, 1037},
        {"TAntrPumpSFrq", "Einfacher Frequenzumrichter", atSinPump, 1180},
        {"TAntrHeizBit1", "Bit_Heizung", atSinHeiz, 1021},
        {"TAntrSynchron", "Synchron-Lauf", atIntLinSpeed, 1040},
        {"TAntrHeizB1W1", "Bit_Word_Heizung", atSinHeiz, 1022},
        {"TAntrSpeedB4", "Vor/Zur/Schnell/Langsam", atIntLinSpeed, 1023},
        {"TAntrSpeedDriveRoll", "DriveRoll", atIntLinSpeed, 1020},
        {"TAntrPumpWord", "Word-Pumpe", atSinPump, 1179},
        {"TAntriebSewIPos", "SEW-Buspositionierung", atSinLinMove, 1039},
        {"TAntriebSewTurn", "SEW-Buspositionierung (RundAchse)", atSinTurMove, 1039},
        {"TAntrGelenk", "Kurbel", atKurbel, 1031},
        {"TAntrRealLinear", "Linear-Antrieb für Gelenk", atSinTurAbs, 1024},
        {"TAntrHeizLinear", "Linear-Antrieb für Heizung", atSinHeiz, 1025},
        {"TAntrPumpLinear", "Linearbeweger", atSinPump, 1181},
    };
    // Stops on a different count, so the loop below never reads past the shorter list.
    ASSERT_EQ(list.Items().size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(list.Items()[i].StreamName, expected[i].stream) << i;
        EXPECT_EQ(list.Items()[i].DisplayName, expected[i].display) << i;
        EXPECT_EQ(list.Items()[i].AntriebTyp, expected[i].kind) << expected[i].stream;
        EXPECT_EQ(list.Items()[i].HelpContext, expected[i].help) << expected[i].stream;
    }
    for (const char* alias : {"TEl42Wegeventil", "AntrSpeedWord", "TElWordMotor", "TElFastSlowMotor", "TAntrSEWBus"})
        EXPECT_NE(list.Find(alias), nullptr) << alias;
    // Kept for files only: readable, never offered.
    for (const char* hidden : {"TAntrServo", "TAntrAbsReal", "TAntrWordD"}) {
        EXPECT_EQ(list.Find(hidden), nullptr) << hidden;
        EXPECT_NE(TModulTypeRegistry::Instance().Find(hidden), nullptr) << hidden;
    }
    ASSERT_NE(list.Find("TElBitMotor"), nullptr);  // old stream names find their class
    // An old stream name leads to the entry with the current one, so files written under it still
    // load as the present class.
    EXPECT_EQ(list.Find("TElBitMotor")->StreamName, "TAntrSpeedBit");
    EXPECT_EQ(list.FilterNames().front(), "- alle -");
    EXPECT_THROW(korvex::CreateAntrieb("TAntrUnbekannt", nullptr), EMakroException);
}

TEST_F(DriveTest, ChangingTheDriveTypeTakesOverItsValuesAndUndoBringsTheOldOneBack) {
    TElGetrieben* el = MakeGetrieben();
    TAntrSpeedBit* old = Drive1(el);
    Bind(old->IntfVor, "A 2.0");
    old->SetMaxSpeed_SI_s(0.9);
    // The predicate says which types may be chosen; a refused type makes ChangeAntrieb throw, as
    // the end of this test shows.
    auto speedOnly = [](const TAntriebClassInfo& c) { return c.AntriebTyp == atIntLinSpeed; };
    // Values go over to the new drive, which the element then owns; the returned pointer is only a
    // view of it.
    TAntr* fresh = korvex::ChangeAntrieb(*el, "TAntrSpeedBit2", speedOnly);
    auto* two = dynamic_cast<TAntrSpeedBit2*>(el->GetRunAntrieb1());
    ASSERT_NE(two, nullptr);
    EXPECT_EQ(fresh, two);
    EXPECT_EQ(two->IntfVor->ArguText(), "A 2.0");
    EXPECT_DOUBLE_EQ(two->GetMaxSpeed_SI_s(), 0.9);
    EXPECT_FALSE(PlantLists().AntrList.Contains(old));  // asleep, kept by the undo step
    EXPECT_FALSE(RampList().Contains(&old->StartRampe));
    // The undo step is closed before UnDo is called.
    el->SchliesseUnDoEditCollAb();

    UnDoList().UnDo();
    // The very same object comes back, not a copy, so pointers to the old drive are valid again
    // and it is listed once more.
    EXPECT_EQ(el->GetRunAntrieb1(), old);
    EXPECT_TRUE(PlantLists().AntrList.Contains(old));
    EXPECT_TRUE(RampList().Contains(&old->StartRampe));
    EXPECT_FALSE(PlantLists().AntrList.Contains(two));
    UnDoList().ReDo();
    EXPECT_EQ(el->GetRunAntrieb1(), two);
    EXPECT_TRUE(PlantLists().AntrList.Contains(two));

    EXPECT_THROW(korvex::ChangeAntrieb(*el, "TAntrSpeedBit", [](const TAntriebClassInfo&) { return false; }),
                 EMakroException);
    // The refused change threw before it touched the element.
    EXPECT_EQ(el->GetRunAntrieb1(), two);
}

TEST_F(DriveTest, RecordsOfVersionRKeepTheSlowSpeedInTheTwoSpeedPart) {
    // An 'R' record: ramps with 32-bit kind and use fields, no slow speed in the common part.
    TElGetrieben* el = MakeGetrieben("Alt");
    struct Case {
        bool twoSpeed;
        double slow;
    } cases[] = {{false, 0}, {true, 0.125}};
    for (const Case& c : cases) {
        TAntrSpeedBit2 probe;
        TZStream out;
        out.WriteOpenMemory();
        // The qualified call writes only the module's own part; what follows is laid down field by
        // field as the old layout had it.
        probe.TModul::Store(out);
        TPosition pos;
        pos.Ist_SI = 0.25;
        pos.StorePosition(out);
        TSpeed speed;
        speed.FMax_SI_s = 0.4;
        speed.StoreSpeed(out);
        // Start and stop ramp; an acceleration of 0 reads as 1.
        for (double a : {2.0, 0.0}) drives_test::WriteRampeR(out, a);
        TLimit{}.StoreLimit(out);
        TLimit{}.StoreLimit(out);
        out.WriteInteger(0);  // no signals
        // From here comes the bit motor's own part: the mode, then three 32-bit and two 64-bit
        // fields.
        out.WriteOrdinal(amDauernd);
        out.WriteDWord(0);
        out.WriteDWord(0);
        out.WriteDWord(0);
        out.WriteInt64(0);
        out.WriteInt64(0);
        // Only a two-speed record goes on with the slow speed and two more fields, the second of
        // which, 6, is checked at the end.
        if (c.twoSpeed) {
            out.WriteReal(c.slow);
            out.WriteDWord(5);
            out.WriteDWord(6);
        }
        out.Close();
        // Set just before reading, because the version tells Load which layout to expect.
        StreamFileVersion = 'R';
        TZStream in;
        in.ReadOpenMemory(out.TakeBytes());
        std::unique_ptr<TAntrSpeedBit> d = c.twoSpeed ? std::make_unique<TAntrSpeedBit2>() : std::make_unique<TAntrSpeedBit>();
        d->AfterConstruct();
        d->SetOwnerElement(el);
        d->Load(in);
        // Reaching the end exactly shows that no field was skipped or left over; one wrong width
        // would shift everything behind it.
        EXPECT_TRUE(in.EOS()) << c.twoSpeed;
        in.Close();
        EXPECT_DOUBLE_EQ(d->FPosition.Ist_SI, 0.25);
        EXPECT_DOUBLE_EQ(d->GetMaxSpeed_SI_s(), 0.4);
        EXPECT_DOUBLE_EQ(d->StartRampe.FA_SI, 2.0);
        EXPECT_DOUBLE_EQ(d->StopRampe.FA_SI, 1.0);
        // The record's ramps carry no maximum speed; loading takes it over from the speed part.
        EXPECT_DOUBLE_EQ(d->StartRampe.FVmax_SI, 0.4);
        // The plain bit motor finds no slow speed in its record and gets 0, while the two-speed
        // motor takes 0.125 from its own part.
        EXPECT_DOUBLE_EQ(d->FSlowSpeed_SI_s, c.slow);
        EXPECT_EQ(d->Mode(), amDauernd);
        if (c.twoSpeed) {
            EXPECT_EQ(static_cast<TAntrSpeedBit2*>(d.get())->AntrSpeedBit2Reserve2, 6u);
        }
    }
}
