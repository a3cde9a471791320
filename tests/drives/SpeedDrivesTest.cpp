// The bit- and word-switched speed drives beyond the plain motors: the four-bit motor,
// the 4/2-way valve, the word motors, the frequency converters, the turn drive, pumps,
// heaters and the synchronous drive.

#include "DriveTestSupport.h"
#include "core/Units.h"

#include <cmath>
#include <limits>

#include "drives/AntrPumpHeiz.h"
#include "drives/AntrSimpleFRQ.h"
#include "drives/AntrSpeedB4.h"
#include "drives/AntrSpeedBit.h"
#include "drives/AntrSpeedWord.h"
#include "drives/AntrSynchron.h"
#include "drives/AntrTurnBit.h"
#include "plant/SimulationU.h"

using drives_test::DriveTypeTest;

namespace {

// A ramp that reaches every speed of these tests in one tick.
void OneTickRamps(TAntrBase& d) {
    // An acceleration of 1000 with the 0.1 s tick gives a step of 100 per tick, far above the
    // largest target used with it (0.5), so one call lands exactly on the target.
    // RefreshHilfsWerte comes after SetA_SI because it derives the per-tick step from the
    // acceleration.
    d.StartRampe.SetA_SI(1000);
    d.StopRampe.SetA_SI(1000);
    d.StartRampe.RefreshHilfsWerte(0.1);
    d.StopRampe.RefreshHilfsWerte(0.1);
}

}  // namespace

// ---- four-bit motor and valve ----

TEST_F(DriveTypeTest, FourBitMotorSpeedsInBothMeanings) {
    auto* d = Drive<TAntrSpeedB4>("TAntrSpeedB4");
    EXPECT_TRUE(d->FVorZurLanSchn);
    // The checks on the defaults come first, as the table below takes a maximum of 0.5 and a slow
    // speed of 0.25 for granted.
    EXPECT_DOUBLE_EQ(d->FSlowSpeed_SI_s, 0.25);  // half the maximum
    const char* ops[] = {"A 0.0", "A 0.1", "A 0.2", "A 0.3"};
    TIntfInfo* bits[] = {d->Intf0, d->Intf1, d->Intf2, d->Intf3};
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(bits[i]->Used()) << i;
        Bind(bits[i], ops[i]);
    }
    OneTickRamps(*d);
    // With the meaning true, bits 0 to 3 are forward, backward, slow and fast. With it false they
    // are slow forward, fast forward, slow backward and fast backward. The same pattern can
    // therefore give another speed: 0b0001 stands still in the first meaning and runs at 0.25 in
    // the second.
    struct Case {
        bool meaning;
        uint8_t bits;  // bit i = Intf<i>
        double v;
        const char* what;
    } cases[] = {
        {true, 0b0101, 0.25, "forward and slow"},
        {true, 0b1101, 0.5, "forward, slow and fast: fast"},
        {true, 0b1011, 0.5, "forward and backward: forward wins"},
        {true, 0b1010, -0.5, "backward fast"},
        {true, 0b0001, 0, "forward without a speed bit"},
        {true, 0b1100, 0, "speed bits without a direction"},
        {false, 0b1010, 0.5, "fast forward and fast backward: fast forward"},
        {false, 0b1001, -0.5, "slow forward and fast backward: fast backward"},
        {false, 0b0001, 0.25, "slow forward"},
        {false, 0b0100, -0.25, "slow backward"},
        {false, 0b0000, 0, "nothing"},
    };
    for (const Case& c : cases) {
        d->FVorZurLanSchn = c.meaning;
        // Output A 0.i feeds Intf<i>, so 0b0101 sets forward and slow and gives 0.25. All four
        // outputs are written for each case, so no bit of the previous case stays on.
        for (int i = 0; i < 4; ++i) SetOutputBit(0, i, (c.bits >> i) & 1u);
        EXPECT_DOUBLE_EQ(d->GetCalcSpeed_SI_s(), c.v) << c.what;
    }
    EXPECT_EQ(d->V32IntfInfoByNum(2), d->Intf2);
    // The numbers count from 0, so 4 is one past the last signal and must give null instead of
    // reading beyond the four.
    EXPECT_EQ(d->V32IntfInfoByNum(4), nullptr);
}

// The two ramps are given very different accelerations so that the speed after one call tells
// which of them was used.
TEST_F(DriveTypeTest, FourBitMotorAndValveRampOnlyWithTheStartRamp) {
    auto* d = Drive<TAntrSpeedB4>("TAntrSpeedB4");
    Bind(d->Intf0, "A 0.0");
    Bind(d->Intf3, "A 0.3");
    d->StartRampe.SetA_SI(1);    // 0.1 m/s per tick
    d->StopRampe.SetA_SI(1000);  // would stop at once
    d->StartRampe.RefreshHilfsWerte(0.1);
    d->StopRampe.RefreshHilfsWerte(0.1);
    SetOutputBit(0, 0, true);
    SetOutputBit(0, 3, true);
    // Bits 0 and 3 ask for fast forward. Five steps of 0.1 reach 0.5, and the sixth call shows
    // that the speed is held there and does not overshoot.
    for (int i = 0; i < 6; ++i) d->GetCalcSpeed_SI_s();
    EXPECT_DOUBLE_EQ(d->FSpeed.Ist_SI_s, 0.5);
    EXPECT_DOUBLE_EQ(d->FSpeed.Soll_SI_s, 0) << "the target is not kept";
    SetOutputBit(0, 0, false);
    // Slowing down takes the start ramp's step, 0.5 to 0.4 to 0.3. The stop ramp's step of 100
    // would have given 0 on the first call.
    EXPECT_NEAR(d->GetCalcSpeed_SI_s(), 0.4, 1e-12);
    EXPECT_NEAR(d->GetCalcSpeed_SI_s(), 0.3, 1e-12);

    // The valve is never at rest: without its bit the spring drives it back at once.
    auto* v = Drive<TAntrSpeedBit42>("TAntrSpeedBit42", "Zylinder");
    EXPECT_TRUE(v->FWieVorSpeed);
    EXPECT_DOUBLE_EQ(v->FZurSpeed_SI_s, 0.5);
    // A return speed other than the maximum tells the two directions apart. From rest the valve
    // goes to -0.1, and the next step of 0.1 is cut at -0.15.
    v->FZurSpeed_SI_s = 0.15;
    v->StartRampe.SetA_SI(1);
    v->StartRampe.RefreshHilfsWerte(0.1);
    Bind(v->IntfVentil, "A 1.0");
    EXPECT_NEAR(v->GetCalcSpeed_SI_s(), -0.1, 1e-12);
    EXPECT_NEAR(v->GetCalcSpeed_SI_s(), -0.15, 1e-12);
    EXPECT_NEAR(v->GetCalcSpeed_SI_s(), -0.15, 1e-12);
    SetOutputBit(1, 0, true);
    // The step stays 0.1 through the reversal: from -0.15 over zero up to 0.45, where the last
    // step is cut to reach the maximum of 0.5. There is no pause at 0 and no jump when the sign
    // changes.
    for (double expect : {-0.05, 0.05, 0.15, 0.25, 0.35, 0.45, 0.5, 0.5}) EXPECT_NEAR(v->GetCalcSpeed_SI_s(), expect, 1e-12);
    // The cell carries the bits of a float, not the integer 2. Two seconds to the maximum of 0.5
    // m/s make 0.5 / 2 = 0.25 m/s².
    uint32_t cell = korvex::FloatCell(2.0f);
    v->PokeRampeS(cell);  // time to the maximum speed
    EXPECT_DOUBLE_EQ(v->StartRampe.FA_SI, 0.25);
}

TEST_F(DriveTypeTest, FourBitMotorTakesOverATwoSpeedMotorAndRenamesItsBits) {
    TElGetrieben* el = MakeGetrieben();
    auto* two = Drive<TAntrSpeedBit2>(el, "TAntrSpeedBit2");
    two->SetMode(amForwBackw);
    Bind(two->IntfVor, "A 2.0");
    Bind(two->IntfZur, "A 2.1");
    Bind(two->IntfSpeed2, "A 2.2");
    two->FSlowSpeed_SI_s = 0.1;
    // The new drive is put on the element that already holds the two-speed motor, and the checks
    // below show that it takes over that motor's slow speed and signal addresses.
    auto* d = Drive<TAntrSpeedB4>(el, "TAntrSpeedB4", true);
    EXPECT_DOUBLE_EQ(d->FSlowSpeed_SI_s, 0.1);
    EXPECT_EQ(d->Intf0->ArguText(), "A 2.0");
    EXPECT_EQ(d->Intf1->ArguText(), "A 2.1");
    // The second-speed bit goes to Intf3, not Intf2, because in the default meaning Intf3 is the
    // fast bit and Intf2 the slow one.
    EXPECT_EQ(d->Intf3->ArguText(), "A 2.2");

    EXPECT_EQ(d->Intf1->Caption(), "Rückwärts");
    // Emptying the list first makes the single UnDo below take back the change of meaning and
    // nothing from the setup.
    UnDoList().Clear();
    korvex::SetField(*d, &TAntrSpeedB4::FVorZurLanSchn, false);
    EXPECT_EQ(d->Intf1->Caption(), "Schnell vor");
    EXPECT_EQ(d->Intf3->Caption(), "Schnell zurück");
    UnDoList().UnDo();
    EXPECT_TRUE(d->FVorZurLanSchn);
    // The captions depend on the meaning, so undo has to renew them along with the flag. Restoring
    // the field alone would leave "Schnell vor" on a signal that means backward again.
    EXPECT_EQ(d->Intf1->Caption(), "Rückwärts");
}

TEST_F(DriveTypeTest, FourBitMotorAndValveRecordsByVersion) {
    auto* d = Drive<TAntrSpeedB4>("TAntrSpeedB4");
    d->FVorZurLanSchn = false;
    d->FSlowSpeed_SI_s = 0.125;
    // Reserve fields carry distinct values so that a field that is skipped, swapped or read at the
    // wrong width shows up in the reloaded drive.
    d->AntrSpeedB4Reserve = 0x1234;
    d->AntrSpeedB4Reserve2 = 0xCAFE;
    auto back = Reloaded(*d);
    ASSERT_NE(back, nullptr);
    EXPECT_FALSE(back->FVorZurLanSchn);
    EXPECT_DOUBLE_EQ(back->FSlowSpeed_SI_s, 0.125);
    EXPECT_EQ(back->AntrSpeedB4Reserve, 0x1234);
    EXPECT_EQ(back->AntrSpeedB4Reserve2, 0xCAFEu);
    EXPECT_EQ(back->Intf0->Caption(), "Langsam vor") << "captions follow the meaning read";
    // 'R' kept the slow speed in the motor's own part.
    TElGetrieben* el = MakeGetrieben("Alt");
    // The lambda writes the type's own part in the order in which the load reads it: slow speed,
    // option word, then the two reserves. The widths matter as much as the order, since a wrong
    // one would shift the values after it.
    auto r = LoadedFromR<TAntrSpeedB4>(el, [](TZStream& out) {
        out.WriteReal(0.15);
        out.WriteWord(0b01);
        out.WriteWord(7);
        out.WriteDWord(8);
    });
    EXPECT_DOUBLE_EQ(r->FSlowSpeed_SI_s, 0.15);
    EXPECT_TRUE(r->FVorZurLanSchn);
    EXPECT_EQ(r->AntrSpeedB4Reserve2, 8u);

    // "Wie Speed vor" gives the return speed the maximum whatever the record holds.
    auto* v = Drive<TAntrSpeedBit42>("TAntrSpeedBit42", "Zylinder");
    v->SetMaxSpeed_SI_s(0.3);
    // The record is given a return speed that contradicts the flag: 0.1 stored against a maximum
    // of 0.3. The reloaded valve must show 0.3.
    v->FZurSpeed_SI_s = 0.1;
    v->FAntrSpeedBit42Opts = 7;
    v->FWieVorSpeed = true;
    auto same = Reloaded(*v);
    EXPECT_DOUBLE_EQ(same->FZurSpeed_SI_s, 0.3);
    EXPECT_EQ(same->FAntrSpeedBit42Opts, 7u);
    // With the flag off the same valve keeps its own 0.1, which also proves that the 0.1 really
    // was in the record before.
    v->FWieVorSpeed = false;
    auto own = Reloaded(*v);
    EXPECT_FALSE(own->FWieVorSpeed);
    EXPECT_DOUBLE_EQ(own->FZurSpeed_SI_s, 0.1);
    // 'R' stored the flag in 32 bits.
    for (uint32_t flag : {0u, 2u}) {
        // The flag value 2 has its lowest bit clear, so it is nonzero that counts and not bit 0.
        // With 2 the stored 0.05 gives way to the maximum, here 0.4; with 0 it stays.
        auto rv = LoadedFromR<TAntrSpeedBit42>(el, [flag](TZStream& out) {
            out.WriteReal(0.05);
            out.WriteDWord(flag);
            out.WriteDWord(1);
            out.WriteDWord(2);
            out.WriteDWord(3);
        });
        EXPECT_EQ(rv->FWieVorSpeed, flag != 0);
        EXPECT_DOUBLE_EQ(rv->FZurSpeed_SI_s, flag ? 0.4 : 0.05);
        EXPECT_EQ(rv->AntrSpeedBit42Reserve2, 3u);
    }
}

// ---- word motors ----

TEST_F(DriveTypeTest, WordMotorFollowsThePlcWordInTheSameScan) {
    auto* d = Drive<TAntrSpeedWord>("TAntrSpeedWord");
    EXPECT_EQ(d->GetMaxBei(), 27648);
    Bind(d->IntfWord, "AW 4");
    SetOutputWord(4, 0);
    EXPECT_DOUBLE_EQ(d->GetCalcSpeed_SI_s(), 0);
    // No ramp is set up here because this motor has none in its calculation: the word alone gives
    // the speed, 27648 × 0.5 / 27648 = 0.5, and the next call goes straight to -0.5.
    SetOutputWord(4, 27648);
    EXPECT_DOUBLE_EQ(d->GetCalcSpeed_SI_s(), 0.5);
    SetOutputWord(4, -27648);
    EXPECT_DOUBLE_EQ(d->GetCalcSpeed_SI_s(), -0.5);

    // The setter raises 0 to 1, since the ratio divides the maximum speed by this value: 0.5 / 1 =
    // 0.5 per PLC unit.
    d->SetMaxBei(0);
    EXPECT_EQ(d->GetMaxBei(), 1);
    EXPECT_DOUBLE_EQ(d->FRatio_SI, 0.5);
    d->SetMaxSpeed_SI_s(1.0);
    EXPECT_DOUBLE_EQ(d->FRatio_SI, 1.0) << "the ratio follows the maximum";

    // A stored 0 (old files) means a ratio of a hundredth of the maximum.
    d->SetMaxSpeed_SI_s(0.5);
    // Writing the field directly goes round the setter, which would turn the 0 into 1. After
    // loading, the 0 stays in the field and the ratio becomes 0.5 / 100 = 0.005.
    d->FMaxBei = 0;
    d->FRampUpTime = 0.7;
    auto back = Reloaded(*d);
    EXPECT_EQ(back->FMaxBei, 0);
    EXPECT_DOUBLE_EQ(back->FRatio_SI, 0.005);
    EXPECT_DOUBLE_EQ(back->FRampUpTime, 0.7);
    EXPECT_EQ(back->IntfWord->ArguText(), d->IntfWord->ArguText());

    // The double-word drive reads 32 bits.
    auto* w = Drive<TAntrWordD>("TAntrAbsReal", "Alt");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->IntfDWord->Caption(), "Position REAL");
}

// ---- frequency converters ----

TEST_F(DriveTypeTest, FrequencyConverterScalesBetweenZeroValueAndMaximum) {
    auto* d = Drive<TAntrSimpleFRQ>("TAntrSimpleFRQ");
    EXPECT_DOUBLE_EQ(d->GetMaxSpeed_SI_s(), 0.2);
    EXPECT_EQ(d->GetBeiDigits(), 27648);
    EXPECT_TRUE(d->IntfVor->Used());
    EXPECT_TRUE(d->IntfSpeed->Used());
    EXPECT_FALSE(d->IntfZur->Used());
    Bind(d->IntfVor, "A 0.0");
    Bind(d->IntfSpeed, "AW 2");
    Bind(d->IntfSpeedIst, "EW 6");
    SetOutputBit(0, 0, true);
    SetOutputWord(2, 27648);
    // The default start ramp gives 0.1 m/s per tick, so the target of 0.2 takes two calls and the
    // third shows that it is held.
    EXPECT_NEAR(d->GetCalcSpeed_SI_s(), 0.1, 1e-12) << "one start-ramp step";
    EXPECT_NEAR(d->GetCalcSpeed_SI_s(), 0.2, 1e-12);
    EXPECT_NEAR(d->GetCalcSpeed_SI_s(), 0.2, 1e-12);
    // The converter reports its actual speed in PLC units: 0.2 divided by the scale 0.2 / 27648 is
    // 27648 again.
    EXPECT_EQ(InputWord(6), 27648);
    SetOutputWord(2, 13824);
    EXPECT_NEAR(d->GetCalcSpeed_SI_s(), 0.1, 1e-12);

    // "V=0 bei" keeps the value at maximum and shifts the zero.
    d->SetV_GleichNullBei(13824);
    EXPECT_EQ(d->GetBeiDigits(), 27648);
    // The cases below jump by up to 0.4 m/s, which would take several ticks with the default ramp.
    OneTickRamps(*d);
    struct {
        int16_t plc;
        double v;
    } cases[] = {{13824, 0}, {27648, 0.2}, {0, -0.2}, {20736, 0.1}};
    for (auto c : cases) {
        SetOutputWord(2, c.plc);
        EXPECT_NEAR(d->GetCalcSpeed_SI_s(), c.v, 1e-12) << c.plc;
    }
    // The actual speed goes back as Ist / scale, without the zero value.
    EXPECT_EQ(InputWord(6), 6912);

    // Extreme values stay inside 32 bits instead of wrapping.
    d->SetV_GleichNullBei(std::numeric_limits<int32_t>::max() - 10);
    EXPECT_EQ(d->GetBeiDigits(), std::numeric_limits<int32_t>::max());
    d->SetV_GleichNullBei(std::numeric_limits<int32_t>::min());
    // From the smallest to the largest 32-bit value the span is 4294967295. Held in 32 signed bits
    // it would become -1 and turn the sign of the scale, hence the check for a positive scale.
    d->SetBeiDigits(std::numeric_limits<int32_t>::max());  // a span beyond 32 bits
    EXPECT_GT(d->FSpeed.GetSkal_SI_digit(), 0);
}

TEST_F(DriveTypeTest, FrequencyConverterDirectionAndEnable) {
    auto* d = Drive<TAntrSimpleFRQ>("TAntrSimpleFRQ");
    Bind(d->IntfVor, "A 0.0");
    Bind(d->IntfZur, "A 0.1");
    Bind(d->IntfSpeed, "AW 2");
    OneTickRamps(*d);
    SetOutputWord(2, 27648);
    // The backward bit decides the direction. The forward bit doubles as the enable when
    // FFreigabeNotwendig is set, so backward then needs both bits: alone it gives 0, with the
    // forward bit -0.2.
    struct Case {
        bool vor, zur, freigabe;
        double v;
        const char* what;
    } cases[] = {
        {false, true, false, -0.2, "backward bit alone"},
        {false, true, true, 0, "backward bit alone, enable needed"},
        {true, true, true, -0.2, "both bits"},
        {true, false, true, 0.2, "forward"},
        {false, false, false, 0, "neither"},
    };
    for (const Case& c : cases) {
        d->FFreigabeNotwendig = c.freigabe;
        SetOutputBit(0, 0, c.vor);
        SetOutputBit(0, 1, c.zur);
        EXPECT_NEAR(d->GetCalcSpeed_SI_s(), c.v, 1e-12) << c.what;
    }
    // Both outputs are off at this point, so the 0.2 can come from nothing but the switched-off
    // forward signal being taken as set.
    d->IntfVor->SetUsed(false);
    SetOutputBit(0, 1, false);
    EXPECT_NEAR(d->GetCalcSpeed_SI_s(), 0.2, 1e-12) << "an unused forward signal counts as enabled";

    // Formats the converter cannot read stop it with their key.
    d->FSpeed.FAmorphType = atUByte;
    try {
        d->GetCalcSpeed_SI_s();
        ADD_FAILURE() << "no error";
    } catch (const EMakroException& e) {
        // A search from position 0 that returns 0 means the message starts with this text. What
        // follows the colon is left open.
        EXPECT_EQ(std::string(e.what()).rfind("#100319_1519\r\nUnbekannter AmorphType: ", 0), 0u) << e.what();
    }
    // The earlier target of 0.2 must not survive the error, or the drive could go on running
    // towards it.
    EXPECT_EQ(d->FSpeed.Soll_SI_s, 0);
}

TEST_F(DriveTypeTest, FrequencyConverterAsSlaveCopiesItsMaster) {
    TElGetrieben* masterEl = MakeGetrieben("Master");
    auto* master = Drive<TAntrSpeedBit>(masterEl, "TAntrSpeedBit");
    auto* d = Drive<TAntrSimpleFRQ>("TAntrSimpleFRQ", "Slave");
    Bind(d->IntfVor, "A 0.0");
    Bind(d->IntfSpeed, "AW 2");
    SetOutputWord(2, 27648);
    OneTickRamps(*d);
    d->SetMaster(masterEl);
    EXPECT_TRUE(d->IsSlave());
    EXPECT_TRUE(d->DoYouHavePointerTo(masterEl));
    // The master is not run; its actual speed is written directly. 0.37 lies above the slave's own
    // maximum of 0.2, so the result also shows that the slave does not limit the copied speed.
    master->FSpeed.Ist_SI_s = 0.37;
    SetOutputBit(0, 0, true);
    EXPECT_DOUBLE_EQ(d->GetCalcSpeed_SI_s(), 0.37) << "no ramp, no scale";
    // The slave's own forward bit still gates the copy: with it off the result is 0 although the
    // master's speed stays at 0.37.
    SetOutputBit(0, 0, false);
    EXPECT_DOUBLE_EQ(d->GetCalcSpeed_SI_s(), 0);
    // The free-run bit lets the slave run on its own signals.
    Bind(d->IntfFreilauf, "A 0.7");
    SetOutputBit(0, 7, true);
    SetOutputBit(0, 0, true);
    // Free running ends slave mode as long as the bit is on, while the master stays set. The speed
    // now comes from the slave's own word, 27648 for 0.2.
    EXPECT_FALSE(d->IsSlave());
    EXPECT_NEAR(d->GetCalcSpeed_SI_s(), 0.2, 1e-12);
    SetOutputBit(0, 7, false);

    // A master that is freed is forgotten and the slave stands.
    korvex::FreeElement(masterEl);
    // The pointer has to be cleared when the element goes, because the slave reads the master's
    // speed through it on later calls.
    EXPECT_EQ(d->FAntrMaster, nullptr);
    EXPECT_FALSE(d->IsSlave());

    // A master that is neither kept nor a driven element leaves slave mode with a warning.
    TElGetrieben* other = MakeGetrieben("Anderer");
    d->SetMaster(other);
    d->ChangeLoadPointert(other, Origin);
    EXPECT_EQ(d->FAntrMaster, nullptr);
    EXPECT_EQ(Messages.Count("#141120_0858 Is not TElGetrieben"), 1);
}

TEST_F(DriveTypeTest, FrequencyConverterRecordKeepsMasterZeroValueAndOptions) {
    TElGetrieben* masterEl = MakeGetrieben("Master");
    auto* d = Drive<TAntrSimpleFRQ>("TAntrSimpleFRQ", "Slave");
    d->SetMaster(masterEl);
    d->SetV_GleichNullBei(100);
    d->FFreigabeNotwendig = true;
    d->Hersteller = 42;
    d->FRampUnit_SI = 0.002;
    // The master must be in the surroundings before the reload, otherwise the stored reference
    // would have nothing to resolve to.
    Around = {masterEl};
    auto back = Reloaded(*d);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->FV_GleichNullBei, 100);
    // The zero value must not be added to the value at maximum on loading, which would give 27748
    // here.
    EXPECT_EQ(back->GetBeiDigits(), 27648);
    EXPECT_TRUE(back->FFreigabeNotwendig);
    EXPECT_EQ(back->Hersteller, 42u);
    EXPECT_DOUBLE_EQ(back->FRampUnit_SI, 0.002);
    ASSERT_NE(back->FAntrMaster, nullptr) << "the reference resolves to the master read with it";
    // The reloaded drive points to the master read with it, not to masterEl, so the comparison
    // goes by name.
    EXPECT_EQ(back->FAntrMaster->GetElName(), "Master");
    // Slave mode is checked after the step that follows loading, when the reference has already
    // been resolved.
    back->EdiDoAfterLoad();
    EXPECT_TRUE(back->FMasterSlave);
}

TEST_F(DriveTypeTest, RotaryAndPumpConvertersTurnAndPump) {
    auto* t = Drive<TAntrTurnSFrq>("TAntrTurnSFrq");
    EXPECT_DOUBLE_EQ(t->GetMaxSpeed_SI_s(), 1.0471975511965979);
    EXPECT_EQ(t->GetBeiDigits(), 27648);
    EXPECT_DOUBLE_EQ(t->StartRampe.FA_SI, 1);
    Bind(t->IntfVor, "A 0.0");
    Bind(t->IntfSpeed, "AW 2");
    SetOutputBit(0, 0, true);
    SetOutputWord(2, 27648);
    // The upper limit lies 0.02 above the start position, so the first step fits and the second
    // has to be cut.
    t->FLimit = {ltLimited, 0, 0.22};
    double pos = 0.2;
    const double way = t->Servo_SI(pos);
    EXPECT_NEAR(way, 0.01, 1e-12) << "one ramp step of 0.1 rad/s for 0.1 s";
    // The ramp would now reach 0.2 rad/s, a way of 0.02 from 0.21 to 0.23. The way is cut to the
    // remaining 0.01 and the actual speed is set to 0.
    EXPECT_NEAR(t->Servo_SI(pos + way), 0.22 - 0.21, 1e-12) << "held at the limit";
    EXPECT_EQ(t->FSpeed.Ist_SI_s, 0);

    auto* p = Drive<TAntrPumpSFrq>("TAntrPumpSFrq", "Pumpe");
    EXPECT_DOUBLE_EQ(p->GetMaxSpeed_SI_s(), 0.001);
    Bind(p->IntfVor, "A 1.0");
    Bind(p->IntfSpeed, "AW 8");
    SetOutputBit(1, 0, true);
    SetOutputWord(8, 13824);
    EXPECT_NEAR(p->GetReal_SI_s(), 0.0005, 1e-15);
}

// ---- turn drive ----

TEST_F(DriveTypeTest, TurnDriveWiringsGiveTheirSetSpeeds) {
    auto* d = Drive<TAntrTurnBit>("TAntrTurnBit");
    // In rad/s these are 10 and 2 revolutions per minute: 2π × 10 / 60 and 2π × 2 / 60.
    const double vN = 1.0471975511965976, vL = 0.20943951023931956;
    EXPECT_DOUBLE_EQ(d->GetMaxSpeed_SI_s(), vN);
    EXPECT_DOUBLE_EQ(d->FSlowSpeed_SI_s, vL);
    const char* ops[] = {"A 0.0", "A 0.1", "A 0.2", "A 0.3"};
    struct Case {
        TTurnBitType wiring;
        uint8_t bits;
        double v;
        const char* what;
    } cases[] = {
        {tbt1BitStartStop, 0b0001, vN, "start"},
        {tbt1BitStartStop, 0b0000, 0, "stop"},
        {tbt1Bit42Wege, 0b0000, -vN, "valve without bit turns back"},
        {tbt2BitVorZur, 0b0011, vN, "forward wins"},
        {tbt2BitVorZur, 0b0010, -vN, "backward"},
        {tbt2BitFastSlow, 0b0011, vN, "the fast bit wins"},
        {tbt2BitFastSlow, 0b0001, vL, "slow"},
        {tbt3BitVorZurFastSlow, 0b0011, vL, "forward and backward: forward, slow"},
        {tbt3BitVorZurFastSlow, 0b0110, -vN, "backward fast"},
        {tbt4BitVorZurFastSlow, 0b0001, 0, "forward needs a speed bit"},
        {tbt4BitVorZurFastSlow, 0b0110, -vL, "backward slow"},
        {tbt4BitVorZurFastSlow, 0b1001, vN, "forward fast"},
        {tbt4BitLV_SV_LZ_SZ, 0b1001, vL, "slow forward before fast backward"},
        {tbt4BitLV_SV_LZ_SZ, 0b1100, -vL, "slow backward before fast backward"},
        {tbt4BitLV_SV_LZ_SZ, 0b1000, -vN, "fast backward"},
    };
    for (const Case& c : cases) {
        // The wiring comes before the binding because it decides which signals are in use, and the
        // loop binds just those.
        d->SetEdiTurnBitType(c.wiring);
        TIntfInfo* bits[] = {d->Intf0, d->Intf1, d->Intf2, d->Intf3};
        for (int i = 0; i < 4; ++i) {
            // A wiring with n bits uses the first n signals without gaps, so the index alone tells
            // whether a signal must be on.
            EXPECT_EQ(bits[i]->Used(), i < TAntrTurnBit::BitCount(c.wiring)) << c.what << " bit " << i;
            if (bits[i]->Used()) Bind(bits[i], ops[i]);
            SetOutputBit(0, i, (c.bits >> i) & 1u);
        }
        // SollSpeed gives the target before any ramp, so no ramp setup is needed. Note the order
        // of precedence in the last wiring: 0b1001 gives slow forward here, while the four-bit
        // motor with the same bit meanings goes fast backward.
        EXPECT_DOUBLE_EQ(d->SollSpeed(), c.v) << c.what;
    }
    d->SetEdiTurnBitType(tbt4BitLV_SV_LZ_SZ);
    EXPECT_EQ(d->Intf3->Caption(), "Schnell zurück");
    d->SetEdiTurnBitType(tbt1BitStartStop);
    EXPECT_EQ(d->Intf3->Caption(), "unknown");
}

TEST_F(DriveTypeTest, TurnDrivePokesRampsAndLimits) {
    auto* d = Drive<TAntrTurnBit>("TAntrTurnBit");
    std::unique_ptr<TPokeList> pokes = d->PokeProcList();
    const TPoke* normal = pokes->Find("SpeedNormal - Word");
    ASSERT_NE(normal, nullptr);
    EXPECT_EQ(normal->PNum, pnTurnSpeedNormalWord);
    EXPECT_NE(pokes->Find("StartRampe - Word"), nullptr);
    EXPECT_NE(pokes->Find("StopRampe - Word"), nullptr);
    // 6000 stands for 60 revolutions per minute, one per second, which is 2π rad/s. The slow speed
    // of 1500 below is 15 per minute, or π / 2.
    uint32_t v = 6000;  // 1/100 revolutions per minute
    normal->PAdr(v);
    EXPECT_NEAR(d->GetMaxSpeed_SI_s(), 6.283185307179586, 1e-12);
    v = 1500;
    d->EdiElemNumSetMethod(pnTurnSpeedLangsamWord, 0)(v);
    EXPECT_NEAR(d->FSlowSpeed_SI_s, 1.5707963267948966, 1e-12);
    v = 2000;  // ms
    d->EdiElemNumSetMethod(pnTurnRampeStopWord, 0)(v);
    EXPECT_NEAR(d->StopRampe.GetT_SI(), 2.0, 1e-12);
    uint32_t t = 0;
    // The value is written in milliseconds through one number and read back through another as a
    // float in seconds, so both must reach the same ramp.
    d->EdiElemNumGetMethod(pnRampDownS, 0)(t);
    EXPECT_FLOAT_EQ(korvex::CellFloat(t), 2.0f) << "the down ramp is the stop ramp";

    // The tick ramps toward the set speed and stops at the limit.
    Bind(d->Intf0, "A 0.0");
    SetOutputBit(0, 0, true);
    d->StartRampe.SetA_SI(10);
    d->StartRampe.RefreshHilfsWerte(0.1);
    d->FLimit = {ltLimited, 0, 0.15};
    Bind(d->IntfEsMax, "E 0.0");
    double pos = 0;
    // Servo_SI returns the way of one tick, not the new position, so the caller adds it up. The
    // first tick reaches 10 × 0.1 = 1 rad/s and moves 0.1; the second would move 0.2 and is cut to
    // 0.05 at the limit.
    pos += d->Servo_SI(pos);
    EXPECT_NEAR(pos, 0.1, 1e-12);
    pos += d->Servo_SI(pos);
    EXPECT_NEAR(pos, 0.15, 1e-12);
    // Reaching the upper limit also sets the bound end switch input that the PLC reads.
    EXPECT_TRUE(InputBit(0, 0));
    EXPECT_EQ(d->FSpeed.Ist_SI_s, 0);
}

TEST_F(DriveTypeTest, TurnDriveRecordsByVersion) {
    auto* d = Drive<TAntrTurnBit>("TAntrTurnBit");
    d->SetEdiTurnBitType(tbt3BitVorZurFastSlow);
    d->FTurnBitResW = 0xBEEF;
    d->FSlowSpeed_SI_s = 0.5;
    auto s = Reloaded(*d);
    EXPECT_EQ(s->FTurnBitType, tbt3BitVorZurFastSlow);
    EXPECT_EQ(s->FTurnBitResW, 0xBEEF);
    EXPECT_TRUE(s->Intf2->Used());
    EXPECT_FALSE(s->Intf3->Used());
    // 'R' keeps the wiring in the low byte of an option word and the slow speed after it.
    auto t = LoadedFromR<TAntrTurnBit>(MakeGetrieben("Alt"), [](TZStream& out) {
        // The option word is 0x0302: the wiring sits in the low byte and the 0x03 above it must
        // come through the load unchanged.
        out.WriteDWord(0x0300 | tbt2BitVorZur);
        out.WriteReal(0.75);
    });
    EXPECT_EQ(t->FTurnBitType, tbt2BitVorZur);
    EXPECT_EQ(t->FTurnBitOptions, 0x0302u);
    EXPECT_DOUBLE_EQ(t->FSlowSpeed_SI_s, 0.75);
    EXPECT_FALSE(t->Intf2->Used()) << "bits the wiring does not use stay off";
}

// ---- pumps and heaters ----

TEST_F(DriveTypeTest, PumpsRampAndHeatersSwitchAtOnce) {
    auto* p = Drive<TAntrPumpBit1>("TAntrPumpBit1", "Pumpe");
    EXPECT_TRUE(p->IntfPumpe->Used());
    EXPECT_DOUBLE_EQ(p->GetMaxSpeed_SI_s(), 0.001);
    Bind(p->IntfPumpe, "A 0.0");
    p->StartRampe.SetA_SI(0.004);
    p->StopRampe.SetA_SI(0.005);
    p->StopRampe.SetRampUse(true);  // its own values, not those of the start ramp
    p->StartRampe.RefreshHilfsWerte(0.1);
    p->StopRampe.RefreshHilfsWerte(0.1);
    SetOutputBit(0, 0, true);
    // The start ramp adds 0.004 × 0.1 = 0.0004 per tick, and the third step is cut at the maximum
    // of 0.001.
    for (double expect : {0.0004, 0.0008, 0.001, 0.001}) EXPECT_NEAR(p->GetReal_SI_s(), expect, 1e-15);
    SetOutputBit(0, 0, false);
    // The stop ramp takes off 0.0005 per tick, so two ticks bring the pump to rest and a third
    // must not drive it below 0.
    for (double expect : {0.0005, 0.0, 0.0}) EXPECT_NEAR(p->GetReal_SI_s(), expect, 1e-15);

    auto* w = Drive<TAntrPumpWord>("TAntrPumpWord", "Wortpumpe");
    Bind(w->IntfLeist, "AW 2");
    SetOutputWord(2, -27648);
    EXPECT_NEAR(w->GetReal_SI_s(), -0.001, 1e-15) << "reverse flow after the ramp";
    SetOutputWord(2, 13824);
    EXPECT_NEAR(w->GetReal_SI_s(), 0.0005, 1e-15);

    auto* h = Drive<TAntrHeizBit1>("TAntrHeizBit1", "Heizung");
    Bind(h->IntfHeiz, "A 1.0");
    SetOutputBit(1, 0, true);
    // The full 1000 is there on the first call and gone on the first call after the bit drops,
    // with no ramp in between.
    EXPECT_DOUBLE_EQ(h->GetReal_SI_s(), 1000);
    EXPECT_DOUBLE_EQ(h->GetAktSpeed_SI_s(), 1000);
    SetOutputBit(1, 0, false);
    EXPECT_DOUBLE_EQ(h->GetReal_SI_s(), 0);

    auto* hw = Drive<TAntrHeizB1W1>("TAntrHeizB1W1", "Regelbar");
    Bind(hw->IntfHeizAn, "A 1.1");
    Bind(hw->IntfHeizLeist, "AW 4");
    SetOutputWord(4, 500);
    EXPECT_DOUBLE_EQ(hw->GetReal_SI_s(), 0) << "the bit off gives 0 whatever the word says";
    SetOutputBit(1, 1, true);
    // With the default scale of 1 the word is the power itself. A scale of 2.5 per unit turns the
    // same 500 into 1250 on the next call.
    EXPECT_DOUBLE_EQ(hw->GetReal_SI_s(), 500);
    hw->IntfHeizLeist->SetScale_SI_digit(2.5);
    EXPECT_DOUBLE_EQ(hw->GetReal_SI_s(), 1250);
}

TEST_F(DriveTypeTest, PumpAndHeaterRecordsByVersion) {
    auto* w = Drive<TAntrPumpWord>("TAntrPumpWord", "Wortpumpe");
    w->FSpeed.SetMax_SI_s(0.002, 10000);
    w->FAntrPumpWordOpts = 9;
    auto back = Reloaded(*w);
    EXPECT_DOUBLE_EQ(back->GetMaxSpeed_SI_s(), 0.002);
    EXPECT_EQ(back->FSpeed.GetBeiDigits(), 10000);
    EXPECT_EQ(back->FAntrPumpWordOpts, 9u);

    auto* b = Drive<TAntrPumpBit1>("TAntrPumpBit1", "Pumpe");
    // The two reserves behave differently: the first is replaced by 0 when stored, the second is
    // kept. Two different nonzero values make that visible.
    b->AntrPumpBit1Reserve1 = 5;
    b->AntrPumpBit1Reserve2 = 6;
    auto bb = Reloaded(*b);
    EXPECT_EQ(bb->AntrPumpBit1Reserve1, 0u) << "written as 0";
    EXPECT_EQ(bb->AntrPumpBit1Reserve2, 6u);

    // Before 'S' the heaters kept their power in their own part.
    TElGetrieben* el = MakeGetrieben("Alt");
    auto hw = LoadedFromR<TAntrHeizB1W1>(el, [](TZStream& out) {
        out.WriteReal(40.0);  // W per PLC unit
        out.WriteDWord(1);
        out.WriteDWord(2);
    });
    // The old power per unit ends up as the scale of the word signal, where the calculation now
    // takes it from.
    EXPECT_DOUBLE_EQ(hw->IntfHeizLeist->Scale_SI_digit(), 40.0);
    EXPECT_EQ(hw->AntrHeizB1W1Reserve2, 2u);
    auto h = LoadedFromR<TAntrHeizBit1>(el, [](TZStream& out) { out.WriteReal(2500.0); });
    EXPECT_DOUBLE_EQ(h->GetMaxSpeed_SI_s(), 2500.0);
}

// ---- synchronous drive ----

TEST_F(DriveTypeTest, SynchronousDriveFollowsItsMasterTimesTheRatio) {
    TElGetrieben* masterEl = MakeGetrieben("Master");
    auto* master = Drive<TAntrSpeedBit>(masterEl, "TAntrSpeedBit");
    auto* d = Drive<TAntrSynchron>("TAntrSynchron", "Folger");
    // Starting without a master must raise this exception type, as its text is what the user gets
    // to see as the reason.
    try {
        d->EdiOnStart();
        ADD_FAILURE() << "started without a master";
    } catch (const ENotReadyToRunSynchron& e) {
        EXPECT_STREQ(e.what(), "Kein Master für Synchron-Antrieb angegeben");
    }
    d->Getrieben = masterEl;
    EXPECT_NO_THROW(d->EdiOnStart());
    EXPECT_EQ(d->VisGetHint(), "Master");
    // The follower takes the master's actual speed, so writing that field is enough and neither
    // drive has to be ramped.
    master->FSpeed.Ist_SI_s = 0.3;
    EXPECT_DOUBLE_EQ(d->GetCalcSpeed_SI_s(), 0.3);
    korvex::SetField(*d, &TAntrSynchron::FUebersetzung, -1);
    EXPECT_DOUBLE_EQ(d->GetCalcSpeed_SI_s(), -0.3) << "ratio -1 runs backward";

    // "SYNCHRON" uncouples at once and couples again.
    const std::optional<TAntrDeklaName> name = d->FindDeklaName("SYNCHRON");
    ASSERT_TRUE(name.has_value());
    EXPECT_EQ(name->Num, pnSynchronBit);
    // The number is pinned to the character code of the colon as well, so renumbering the constant
    // would fail here.
    EXPECT_EQ(name->Num, ':');
    uint32_t v = 0;
    // The poke sets the coupling, not the ratio: after writing 1 again the speed is back at -0.3
    // with the ratio of -1 untouched.
    d->EdiElemNumSetMethod(name->Num, 0)(v);
    EXPECT_DOUBLE_EQ(d->GetCalcSpeed_SI_s(), 0);
    d->EdiElemNumGetMethod(name->Num, 0)(v);
    EXPECT_EQ(v, 0u);
    v = 1;
    d->EdiElemNumSetMethod(name->Num, 0)(v);
    EXPECT_DOUBLE_EQ(d->GetCalcSpeed_SI_s(), -0.3);

    // Loading couples again and finds the master read with it.
    d->Gekoppelt = false;
    Around = {masterEl};
    auto back = Reloaded(*d);
    EXPECT_TRUE(back->Gekoppelt);
    ASSERT_NE(back->Getrieben, nullptr);
    EXPECT_EQ(back->Getrieben->GetElName(), "Master");
    EXPECT_DOUBLE_EQ(back->FUebersetzung, -1);

    // Only speed and move drives lead.
    EXPECT_TRUE(TAntrSynchron::TaugtAlsMaster(*masterEl));
    TElGetrieben* pumpEl = MakeGetrieben("Pumpe");
    Drive<TAntrPumpBit1>(pumpEl, "TAntrPumpBit1");
    EXPECT_FALSE(TAntrSynchron::TaugtAlsMaster(*pumpEl));
    // The heater replaces the pump on the same element, so the answer of TaugtAlsMaster follows
    // the drive the element has at that moment.
    Drive<TAntrHeizBit1>(pumpEl, "TAntrHeizBit1");
    EXPECT_FALSE(TAntrSynchron::TaugtAlsMaster(*pumpEl));

    korvex::FreeElement(masterEl);
    EXPECT_EQ(d->Getrieben, nullptr) << "a freed master is forgotten";
    // With the master gone the follower must stand still; it may neither keep its last speed of
    // -0.3 nor reach through the old pointer.
    EXPECT_DOUBLE_EQ(d->GetCalcSpeed_SI_s(), 0);
}

TEST_F(DriveTypeTest, SimulationDoesNotStartWithASynchronousDriveWithoutMaster) {
    Drive<TAntrSynchron>("TAntrSynchron", "Folger");
    TSimulation sim;
    // A failing drive makes the start return false and puts the exception's text into the message
    // list once; the exception itself does not reach the caller.
    EXPECT_FALSE(sim.StartSimulation());
    EXPECT_EQ(Messages.Count("Kein Master für Synchron-Antrieb angegeben"), 1);
    EXPECT_NE(sim.Status(), TSimulationStatus::Run);
    sim.ClearUpSimulation();
}

// ---- script names ----

TEST_F(DriveTypeTest, ScriptNamesReachTheirValuesByNumber) {
    auto* d = Drive<TAntrSpeedBit>("TAntrSpeedBit");
    d->SetMaxSpeed_SI_s(0.4);
    // Two names may share a number, as SPEED_SOLL and SETPOINT_SPEED do, so names must be looked
    // up by text and not be taken as unique per number.
    struct Case {
        const char* name;
        TPokeNum num;
        TUnit unit;
        TReadWrite access;
    } cases[] = {
        {"SPEED_SOLL", pnSpeedSollS, u_mm_s, rwRW}, {"SETPOINT_SPEED", pnSpeedSollS, u_mm_s, rwRW},
        {"RAMPA", pnRampeS, u_s, rwRW},              {"RAMP_DOWN", pnRampDownS, u_s, rwRW},
        {"CURRENT_SPEED", pnSpeedIstS, u_mm_s, rwR},  {"POSITION_IST", pnAntrPos_SI_s, u_m, rwR},
    };
    for (const Case& c : cases) {
        const std::optional<TAntrDeklaName> n = d->FindDeklaName(c.name);
        ASSERT_TRUE(n.has_value()) << c.name;
        EXPECT_EQ(n->Num, c.num) << c.name;
        EXPECT_EQ(n->Unit, c.unit) << c.name;
        EXPECT_EQ(n->Access, c.access) << c.name;
        EXPECT_EQ(n->HelpContext(), 31000 + c.num) << c.name;
    }
    // The lookup needs the whole name: a known name with something appended must not match by its
    // beginning.
    EXPECT_FALSE(d->FindDeklaName("RAMPA_X").has_value());
    EXPECT_FALSE(d->FindDeklaName("speed_soll").has_value()) << "names come upper case";
    uint32_t v = 0;
    d->EdiElemNumGetMethod(d->FindDeklaName("SPEED_SOLL")->Num, 0)(v);
    // The drive holds 0.4 m/s and the script unit is mm/s, so the cell carries the float 400.
    EXPECT_FLOAT_EQ(korvex::CellFloat(v), 400.0f);
}

// ---- every registered type ----

TEST_F(DriveTypeTest, EveryRegisteredDriveCopiesThroughItsRecord) {
    // The copy of undo goes through the stream: a type whose load does not read what its
    // store wrote fails here.
    for (const TAntriebClassInfo& c : TAntriebClassList::Instance().Items()) {
        TElGetrieben* el = MakeGetrieben(c.StreamName);
        auto* d = Drive<TAntrBase>(el, c.StreamName.c_str());
        ASSERT_NE(d, nullptr) << c.StreamName;
        EXPECT_EQ(d->EdiElemName(), c.DisplayName);
        // The odd value 0.123 tells a speed that came through the record from one that the
        // constructor of the copy set.
        d->SetMaxSpeed_SI_s(0.123);
        std::unique_ptr<TAntr> copy = d->CopyAntr();
        ASSERT_NE(copy, nullptr) << c.StreamName;
        EXPECT_EQ(copy->ZStreamName(), c.StreamName);
        EXPECT_DOUBLE_EQ(copy->GetMaxSpeed_SI_s(), 0.123) << c.StreamName;
        EXPECT_EQ(copy->FIntfInfos.Count(), d->FIntfInfos.Count()) << c.StreamName;
        EXPECT_EQ(copy->AntriebTyp(), c.AntriebTyp);
    }
    // The count covers the whole loop, so a message with this key from a single type is enough to
    // fail the test.
    EXPECT_EQ(Messages.Count("#110712_0936"), 0);
}

TEST_F(DriveTypeTest, DriveSettersRecordOneUndoStepEachAndOnlyOnChange) {
    auto* frq = Drive<TAntrSimpleFRQ>("TAntrSimpleFRQ");
    auto* syn = Drive<TAntrSynchron>("TAntrSynchron", "Folger");
    auto* turn = Drive<TAntrTurnBit>("TAntrTurnBit", "Dreher");
    auto* valve = Drive<TAntrSpeedBit42>("TAntrSpeedBit42", "Zylinder");
    // Each set value has to differ from the drive's default. Otherwise the first call would record
    // nothing and the check after undo would still find the value in place.
    struct Case {
        const char* what;
        std::function<void()> set;
        std::function<bool()> changed;
    } cases[] = {
        {"zero value", [&] { frq->SetV_GleichNullBei(1000); }, [&] { return frq->FV_GleichNullBei == 1000; }},
        {"value at maximum", [&] { frq->SetBeiDigits(10000); }, [&] { return frq->GetBeiDigits() == 10000; }},
        {"enable needed", [&] { korvex::SetField(*frq, &TAntrSimpleFRQ::FFreigabeNotwendig, true); }, [&] { return frq->FFreigabeNotwendig; }},
        {"gear ratio", [&] { korvex::SetField(*syn, &TAntrSynchron::FUebersetzung, 2.5); }, [&] { return syn->FUebersetzung == 2.5; }},
        {"wiring", [&] { turn->SetEdiTurnBitType(tbt2BitVorZur); }, [&] { return turn->FTurnBitType == tbt2BitVorZur; }},
        {"return speed", [&] { korvex::SetField(*valve, &TAntrSpeedBit42::FZurSpeed_SI_s, 0.05); }, [&] { return valve->FZurSpeed_SI_s == 0.05; }},
    };
    for (const Case& c : cases) {
        // An empty list makes the counts below absolute: 1 after the first call and still 1 after
        // the repeated one.
        UnDoList().Clear();
        c.set();
        ASSERT_TRUE(c.changed()) << c.what;
        EXPECT_EQ(UnDoList().Count(), 1u) << c.what;
        c.set();  // the same value again records nothing
        EXPECT_EQ(UnDoList().Count(), 1u) << c.what;
        UnDoList().UnDo();
        EXPECT_FALSE(c.changed()) << c.what << ": undone";
        UnDoList().ReDo();
        EXPECT_TRUE(c.changed()) << c.what << ": redone";
    }
    // The zero value keeps the value at maximum through undo too.
    EXPECT_EQ(frq->GetBeiDigits(), 10000);
}
