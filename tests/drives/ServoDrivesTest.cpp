// The positioning servo drives: target selection, position reached, the positioning
// profile, jogging, the rotary axis with its modulo operation, and their records.

#include "DriveTestSupport.h"
#include "core/MakroException.h"

#include <cmath>

#include "drives/AntrServo.h"
#include "drives/AntrSpeedWord.h"
#include "plant/ElUrsprung.h"
#include "plant/ModulFactory.h"
#include "support/PlantStream.h"

using drives_test::DriveTypeTest;

namespace {

// Radians per degree, pi / 180. The rotary servo holds its angles in radians, so tests multiply by
// this on the way in and divide by it to compare in degrees.
constexpr double Grad = 0.017453292519943295;

// A linear servo with a direct INT set point at AW 2 (1 mm per digit) and no start signal.
class ServoTest : public DriveTypeTest {
protected:
    // The maximum speed is given to the drive and to the start ramp alike, so that the ramp leads
    // up to exactly the speed the drive may run. RefreshServo comes after the ramp values have
    // been set. Only the set point is bound; tests that need a start, jog or feedback signal bind
    // it themselves.
    TAntrServoLin* Linear(double vmax, double a) {
        auto* s = Drive<TAntrServoLin>("TAntrServoLin");
        s->SetMaxSpeed_SI_s(vmax);
        s->StartRampe.SetVmax_SI(vmax);
        s->StartRampe.SetA_SI(a);
        s->RefreshServo();
        Bind(s->IntfSollPos, "AW 2");
        return s;
    }
    // Ticks the servo as its element does: the element's position goes in, the travel is
    // applied. Returns the speeds of the ticks.
    std::vector<double> Run(TAntrServo& s, double& pos, int ticks) {
        // The position is taken by reference, so a following Run goes on from where this one
        // stopped. The travel returned by Servo_SI has to be added here: the drive does not move
        // the element itself, and without the addition it would see an axis that stands still.
        std::vector<double> speeds;
        for (int i = 0; i < ticks; ++i) {
            pos += s.Servo_SI(pos);
            speeds.push_back(s.FSpeed.Ist_SI_s);
        }
        return speeds;
    }
};

}  // namespace

// With 0.5 m/s and 1 m/s² the speed changes by 0.1 m/s per tick of 0.1 s. Running up takes five
// ticks and 0.15 m, braking through 0.4, 0.3, 0.2 and 0.1 takes another 0.10 m, and the remaining
// 0.75 m needs 15 ticks at full speed. Sixty ticks therefore leave a long standstill at the end,
// which the check of the last speed relies on.
TEST_F(ServoTest, PositionsFromStandstillWithoutOvershoot) {
    TAntrServoLin* s = Linear(0.5, 1.0);
    Bind(s->IntfPosOk, "E 0.0");
    SetOutputWord(2, 1000);  // 1 m
    double pos = 0;
    const std::vector<double> v = Run(*s, pos, 60);
    for (int i = 0; i < 5; ++i) EXPECT_NEAR(v[i], 0.1 * (i + 1), 1e-12) << "tick " << i;
    double maxSpeed = 0;
    double p = 0;
    for (std::size_t i = 0; i < v.size(); ++i) {
        maxSpeed = std::max(maxSpeed, v[i]);
        // Adds up the way from the speeds alone, with a tick of 0.1 s, so that every intermediate
        // position can be checked and not just the last one that Run leaves in pos.
        p += v[i] * 0.1;
        EXPECT_LE(p, 1.0 + 1e-12) << "overshoot at tick " << i;
        EXPECT_GE(v[i], 0) << "no reversal at tick " << i;
    }
    EXPECT_DOUBLE_EQ(maxSpeed, 0.5);
    EXPECT_NEAR(pos, 1.0, 1e-12) << "the last step lands on the target";
    EXPECT_EQ(v.back(), 0);
    EXPECT_TRUE(InputBit(0, 0)) << "position reached";
    EXPECT_TRUE(s->valid);

    // Start cleared during a move: the speed falls by the stop ramp's step, the target stays.
    Bind(s->IntfStartFrei, "A 0.0");
    // The signal is low before the new set point is written and for one whole tick after it. That
    // tick gives the later high level a rising edge; the 3000 is taken over only then.
    SetOutputBit(0, 0, false);
    SetOutputWord(2, 3000);
    pos += s->Servo_SI(pos);
    EXPECT_DOUBLE_EQ(s->FPosition.Soll_SI, 1.0) << "a used start signal waits for its edge";
    SetOutputBit(0, 0, true);
    pos += s->Servo_SI(pos);
    // Eleven ticks after the edge the axis has covered about 0.45 m of the 2 m move. It is at full
    // speed and still far from its braking point, so the fall in speed that follows can only come
    // from the cleared start signal.
    Run(*s, pos, 10);
    EXPECT_DOUBLE_EQ(s->FSpeed.Ist_SI_s, 0.5);
    SetOutputBit(0, 0, false);
    const std::vector<double> down = Run(*s, pos, 6);
    // The first tick without start already runs at 0.4 m/s, and the fifth arrives at zero within
    // rounding. The sixth is compared exactly, which proves that the speed stays at zero and does
    // not swing to negative values.
    for (int i = 0; i < 5; ++i) EXPECT_NEAR(down[i], 0.4 - 0.1 * i, 1e-12);
    EXPECT_EQ(down[5], 0);
    EXPECT_DOUBLE_EQ(s->FPosition.Soll_SI, 3.0);
}

// Covers both ways of reading the selection signal: as a zero-based index into the table, or as a
// bit pattern whose lowest set bit gives the index. An index outside the table must leave the
// target alone and stop the axis, yet SollIdx still shows what was selected.
TEST_F(ServoTest, TableSelectionByNumberAndByBit) {
    TAntrServoLin* s = Linear(0.5, 1.0);
    s->Positionen = {{0.1, "A"}, {0.2, "B"}, {0.3, "C"}};
    korvex::SetField(*s, &TAntrServo::FZielWahl, zwTabelle);
    s->IntfAuswahl->SetUsed(true);
    Bind(s->IntfAuswahl, "AW 4");
    Bind(s->IntfPosOk, "E 0.0");
    struct Case {
        bool bitCoded;
        TAmorphType format;
        const char* operand;
        uint32_t value;
        bool valid;
        int32_t idx;
        const char* what;
    } cases[] = {
        {false, atUWord, "AW 4", 1, true, 1, "entry 1"},
        {false, atUWord, "AW 4", 3, false, 3, "index 3 of 3 entries"},
        {true, atMWord, "AW 4", 0b0110, true, 1, "the lowest set bit"},
        {true, atMWord, "AW 4", 0, false, 1000, "no bit"},
        {true, atMByte, "AB 4", 0b100, true, 2, "a byte"},
        {false, atUDWord, "AD 4", 65537, false, 65537, "a double word beyond the table"},
    };
    // The signal's format is set before it is bound again, since the operand of each case has to
    // fit it. In the last case 65537 is 0x10001: cut to 16 bits it would become 1, a valid entry,
    // so the index has to be checked at its full width.
    for (const Case& c : cases) {
        korvex::SetField(*s, &TAntrServo::FBitCoded, c.bitCoded);
        s->IntfAuswahl->SetAmorphType(c.format);
        Bind(s->IntfAuswahl, c.operand);
        // The byte and the word at address 4 are the upper part of the double word there, because
        // the PLC stores the highest byte first. A byte value is therefore shifted by 24 bits and
        // a word value by 16; for example 0b100 for AB 4 is written as 0x04000000.
        SetOutputDWord(4, c.format == atUDWord ? c.value : c.format == atMByte ? c.value << 24 : c.value << 16);
        // Every case starts from standstill with a target that is no entry of the table. A target
        // of 0.05 afterwards thus shows that nothing was taken over, and no case depends on the
        // one before.
        s->FPosition.Soll_SI = 0.05;
        s->FSpeed.Ist_SI_s = 0;
        double pos = 0;
        const double travel = s->Servo_SI(pos);
        EXPECT_EQ(s->valid, c.valid) << c.what;
        EXPECT_EQ(s->SollIdx, c.idx) << c.what;
        if (c.valid) {
            EXPECT_DOUBLE_EQ(s->FPosition.Soll_SI, s->Positionen[c.idx].FPosition_SI) << c.what;
            EXPECT_GT(travel, 0) << c.what;
        } else {
            EXPECT_DOUBLE_EQ(s->FPosition.Soll_SI, 0.05) << c.what << ": the target stays";
            EXPECT_EQ(travel, 0) << c.what << ": no movement";
            EXPECT_FALSE(InputBit(0, 0)) << c.what;
        }
    }
}

// The steps build on each other and must keep their order: each one inherits the start level of
// its predecessor, from which the edge is found, and the target reached so far. In relative
// operation 50 digits add 0.05 m per edge, so 0.3 becomes 0.35 and, after start has dropped and
// risen again, 0.4.
TEST_F(ServoTest, SetPointTakenOnTheStartEdgeOrAtOnce) {
    TAntrServoLin* s = Linear(0.5, 1.0);
    Bind(s->IntfStartFrei, "A 0.0");
    struct Step {
        bool start;
        int16_t setPoint;
        bool sofort, relativ;
        double target;
        const char* what;
    } steps[] = {
        {false, 100, false, false, 0, "no start: nothing taken"},
        {true, 100, false, false, 0.1, "the rising edge takes it"},
        {true, 200, false, false, 0.1, "held start takes nothing new"},
        {true, 200, true, false, 0.2, "at once: every tick"},
        {false, 300, true, false, 0.3, "at once also without start"},
        {false, 50, false, true, 0.3, "relative without an edge adds nothing"},
        {true, 50, false, true, 0.35, "relative: the edge adds once"},
        {true, 50, false, true, 0.35, "holding start adds nothing further"},
        {false, 50, false, true, 0.35, ""},
        {true, 50, false, true, 0.4, "the next edge adds again"},
    };
    double pos = 0;
    for (const Step& st : steps) {
        s->FSofort = st.sofort;
        s->FRelativ = st.relativ;
        SetOutputBit(0, 0, st.start);
        SetOutputWord(2, st.setPoint);
        s->Servo_SI(pos);  // the element does not move here
        EXPECT_NEAR(s->FPosition.Soll_SI, st.target, 1e-12) << st.what;
        EXPECT_NEAR(s->Positionen[0].FPosition_SI, st.target, 1e-12) << "entry 0 mirrors the direct target";
    }
    // Without a start signal the set point counts every tick.
    s->IntfStartFrei->SetUsed(false);
    // Both options are still in play from the steps above. Relative operation would add to the old
    // target, 0.4 + 0.7 = 1.1, and taking the set point at once would hide whether the absent
    // start signal has the effect tested here.
    s->FRelativ = false;
    s->FSofort = false;
    SetOutputWord(2, 700);
    s->Servo_SI(pos);
    EXPECT_NEAR(s->FPosition.Soll_SI, 0.7, 1e-12);
}

TEST_F(ServoTest, PositionReachedOnlyWithEnableWhenAsked) {
    TAntrServoLin* s = Linear(0.5, 1.0);
    Bind(s->IntfStartFrei, "A 0.0");
    Bind(s->IntfPosOk, "E 0.0");
    // Lets the target of 0.25 m be taken over without start. The axis then stands exactly on its
    // target, and the missing enable is the one thing left that can hold back the position signal.
    s->FSofort = true;
    s->FValNWFrei = true;
    SetOutputWord(2, 250);
    double pos = 0.25;
    SetOutputBit(0, 0, false);
    s->Servo_SI(pos);
    EXPECT_FALSE(InputBit(0, 0)) << "standing on the target without enable";
    // Preset to a value other than the expected 0, so the check fails if the method leaves the
    // cell untouched. A true BOOL is read as all bits set, not as 1.
    uint32_t v = 1;
    s->EdiElemNumGetMethod(pnServoPosOk, 0)(v);
    EXPECT_EQ(v, 0u);
    SetOutputBit(0, 0, true);
    s->Servo_SI(pos);
    EXPECT_TRUE(InputBit(0, 0));
    s->EdiElemNumGetMethod(pnServoPosOk, 0)(v);
    EXPECT_EQ(v, 0xFFFFFFFFu);
    // Within the tolerance counts; beyond it does not.
    s->Servo_SI(pos + 0.0009);
    EXPECT_TRUE(InputBit(0, 0));
    // The call before was 0.9 mm off the target and may have left a speed behind. Clearing it
    // makes the second call start from standstill too, so that only the distance differs: 1.1 mm
    // against the tolerance of 1 mm.
    s->FSpeed.Ist_SI_s = 0;
    s->Servo_SI(pos + 0.0011);
    EXPECT_FALSE(InputBit(0, 0));
}

// Jogging runs at 0.2 / 5 = 0.04 m/s, which is 0.004 m per tick of 0.1 s, and the full step comes
// in the very first tick. The set point stays unbound until the jog cases are through.
TEST_F(ServoTest, JogMovesAFifthOfTheMaximumWithoutRamp) {
    auto* s = Drive<TAntrServoLin>("TAntrServoLin");
    EXPECT_DOUBLE_EQ(s->GetMaxSpeed_SI_s(), 0.2);
    EXPECT_DOUBLE_EQ(s->StartRampe.FA_SI, 0.1);
    EXPECT_DOUBLE_EQ(s->StopRampe.FA_SI, 0.1) << "the stop ramp follows the start ramp";
    EXPECT_DOUBLE_EQ(s->FMaxDiff_SI, 0.001);
    Bind(s->IntfTipVor, "A 0.1");
    Bind(s->IntfTipZur, "A 0.2");
    Bind(s->IntfStartFrei, "A 0.0");
    struct Case {
        bool vor, zur, start, mitFreigabe;
        double travel;
        const char* what;
    } cases[] = {
        {true, false, false, false, 0.004, "forward"},
        {false, true, false, false, -0.004, "backward"},
        {true, true, false, false, 0.004, "both: forward wins"},
        {true, false, false, true, 0, "needs enable"},
        {true, false, true, true, 0.004, "with enable"},
    };
    for (const Case& c : cases) {
        s->FJogMitFreigabe = c.mitFreigabe;
        SetOutputBit(0, 0, c.start);
        SetOutputBit(0, 1, c.vor);
        SetOutputBit(0, 2, c.zur);
        EXPECT_NEAR(s->Servo_SI(0.5), c.travel, 1e-15) << c.what;
        EXPECT_EQ(s->FSpeed.Ist_SI_s, 0) << c.what << ": the positioning speed is untouched";
    }
    // Released away from the target with enable: back to the target on the profile.
    SetOutputBit(0, 1, false);
    SetOutputBit(0, 2, false);
    SetOutputBit(0, 0, true);
    Bind(s->IntfSollPos, "AW 2");
    SetOutputWord(2, 400);
    s->FSofort = true;
    // The axis starts 0.1 m beyond the target and has to move backward. The enable is set and both
    // jog signals are low, so the profile takes over again; at 0.1 m/s² the way needs about 20 of
    // the 200 ticks.
    double pos = 0.5;
    Run(*s, pos, 200);
    EXPECT_NEAR(pos, 0.4, 1e-12);
}

TEST_F(ServoTest, ActualPositionGoesBackToThePlc) {
    auto* s = Drive<TAntrServoLin>("TAntrServoLin");
    Bind(s->IntfSollPos, "AW 2");
    Bind(s->IntfIstPos, "EW 10");
    SetOutputWord(2, 1500);
    double pos = 0;
    Run(*s, pos, 1);
    EXPECT_DOUBLE_EQ(s->FPosition.Soll_SI, 1.5);
    // At 0.2 m/s and 0.1 m/s² the 1.5 m take about 9.5 s, or 95 ticks. The feedback word is read
    // after the axis has come to rest and must equal the set point digit for digit.
    Run(*s, pos, 300);
    EXPECT_NEAR(pos, 1.5, 1e-12);
    EXPECT_EQ(InputWord(10), 1500);

    // The ramp and speed pokes work in millimetres.
    uint32_t v = 100;  // mm
    // Writing the ramp as a way changes the acceleration behind it. With way = v² / (2a), 0.1 m at
    // 0.2 m/s gives a = 0.2 m/s². Raising the speed to 0.3 m/s keeps that value, so the way read
    // back below is 0.09 / 0.4 = 0.225 m.
    s->EdiElemNumSetMethod(pnServoRampeWord, 0)(v);
    EXPECT_NEAR(s->StartRampe.GetS_SI(), 0.1, 1e-12);
    EXPECT_NEAR(s->StopRampe.GetS_SI(), 0.1, 1e-12);
    v = korvex::FloatCell(300.0f);  // mm/s
    s->EdiElemNumSetMethod(pnSpeedSollS, 0)(v);
    EXPECT_NEAR(s->GetMaxSpeed_SI_s(), 0.3, 1e-7);
    EXPECT_NEAR(s->StartRampe.FVmax_SI, 0.3, 1e-7);
    s->EdiElemNumGetMethod(pnServoRampeS, 0)(v);
    EXPECT_NEAR(korvex::CellFloat(v), 225.0f, 1e-3) << "the acceleration stays: the way grows with the speed";
    EXPECT_EQ(s->PokeProcList()->Find("Sollposition [mm, REAL]"), nullptr) << "only a belt takes it";
    EXPECT_NE(s->PokeProcList()->Find("Speed [INT, mm/s]"), nullptr);
}

// With modulo the PLC value names an angle within one turn, and the servo picks the matching angle
// that lies next in the commanded direction, which may be above 360 or below 0 degrees. From 725
// degrees a set point of 10 becomes 730, because the two full turns already made are kept.
TEST_F(ServoTest, RotaryTargetsTakeTheCommandedWayRoundTheTurn) {
    struct Case {
        bool modulo, backward;
        double ist_grd, target_grd;
        int16_t plc;
        const char* what;
    } cases[] = {
        {true, false, 350, 370, 10, "forward: 20 degrees on"},
        {true, true, 350, 10, 10, "backward: 340 degrees back"},
        {true, false, 10, 350, 350, "forward from 10 to 350"},
        {true, true, 10, -10, 350, "backward from 10 to 350 is -10"},
        {true, false, 0, 0, 0, "on the target: no shift"},
        {true, false, 0, 0, 360, "360 folds to 0"},
        {true, false, 725, 730, 10, "two turns on"},
        {false, false, 350, 10, 10, "without modulo the plain value"},
    };
    for (const Case& c : cases) {
        // A new drive for each case, so that no target or raw set point remembered from the
        // previous case can influence the choice of direction.
        auto* r = Drive<TAntrServoGelenk>("TAntrServoGelenk", "Gelenk");
        korvex::SetField(*r, &TAntrServo::FZurEingang, c.modulo);
        Bind(r->IntfSollPos, "AW 2");
        Bind(r->IntfZur, "A 0.1");
        SetOutputBit(0, 1, c.backward);
        SetOutputWord(2, c.plc);
        // A single call is enough, as the target is worked out before the axis moves; the returned
        // travel is not needed.
        r->Servo_SI(c.ist_grd * Grad);
        EXPECT_NEAR(r->FPosition.Soll_SI / Grad, c.target_grd, 1e-9) << c.what;
    }
}

// The set point stays at 10 degrees while it is taken over in every tick. The unrolled target of
// 370 must be kept as long as the raw value is unchanged; working it out anew from an angle
// slightly past 370 would send the axis forward to 730.
TEST_F(ServoTest, RotaryKeptTargetIsReachedOnceAndNotChased) {
    auto* r = Drive<TAntrServoGelenk>("TAntrServoGelenk", "Gelenk");
    EXPECT_DOUBLE_EQ(r->GetMaxSpeed_SI_s(), 0.3490658503988659);
    EXPECT_NEAR(r->StartRampe.FA_SI, 0.6981317, 1e-6);
    EXPECT_DOUBLE_EQ(r->FMaxDiff_SI, Grad);
    korvex::SetField(*r, &TAntrServo::FZurEingang, true);
    r->FSofort = true;
    Bind(r->IntfSollPos, "AW 2");
    Bind(r->IntfIstPos, "EW 4");
    SetOutputWord(2, 10);
    double angle = 350 * Grad;
    Run(*r, angle, 100);
    EXPECT_NEAR(angle / Grad, 370, 1e-9);
    EXPECT_EQ(InputWord(4), 10) << "the actual angle goes back within one turn";
    Run(*r, angle, 100);
    EXPECT_NEAR(angle / Grad, 370, 1e-9) << "no further turn";
    // A new actual value set by hand takes the same raw target over again.
    r->SetEditPositionIst_SI(0);
    // The angle fed into the servo has to match the actual value just set by hand. From 0 degrees
    // the raw 10 now means 10, whereas the kept target would still be 370.
    angle = 0;
    Run(*r, angle, 1);
    EXPECT_NEAR(r->FPosition.Soll_SI / Grad, 10, 1e-9);
}

// The turns are rounded down, so that the angle within the turn is not negative: -0.5 rad is turn
// -1 plus 5.783 rad. For 13.0 rad two turns of 2 pi are taken off, which leaves about 0.434 rad.
TEST_F(ServoTest, RotaryMonitorsAndNames) {
    auto* r = Drive<TAntrServoGelenk>("TAntrServoGelenk", "Gelenk");
    r->FPosition.Ist_SI = -0.5;
    EXPECT_NEAR(r->MonitorIstPosMod_SI(), 5.783185307179586, 1e-12);
    EXPECT_EQ(r->MonitorIstTurns_U(), -1);
    r->FPosition.Soll_SI = 13.0;
    EXPECT_NEAR(r->MonitorSollPosMod_SI(), 13.0 - 4 * M_PI, 1e-12);
    EXPECT_EQ(r->MonitorSollTurns_U(), 2);

    struct Case {
        const char* name;
        TPokeNum num;
        double value;  // as read (degrees, or the turns)
    } cases[] = {
        {"POS_IST_UMDR", pnPosIstUmdr, -1},
        {"CUR_POS_MOD_360", pnPosIstMod360, 331.35211},
        {"POSITION_IST", pnServoPosIstS, -28.64789},
        {"SPEED_SOLL", pnSpeedSollS, 20},
        {"RAMPA", pnServoRampeS, 5},
    };
    // The names come from different user-interface languages although the language is not switched
    // here, so FindDeklaName has to find them regardless of the setting. The two position angles
    // are the -0.5 rad set above, once within the turn and once as it is.
    for (const Case& c : cases) {
        const std::optional<TAntrDeklaName> n = r->FindDeklaName(c.name);
        ASSERT_TRUE(n.has_value()) << c.name;
        EXPECT_EQ(n->Num, c.num) << c.name;
        uint32_t v = 0;
        r->EdiElemNumGetMethod(n->Num, 0)(v);
        // The number of turns comes as a signed integer and the other values as the bit pattern of
        // a REAL. Reading one as the other would give a meaningless number, hence the look at the
        // type.
        const double got = n->Type == ptDInt ? static_cast<int32_t>(v) : korvex::CellFloat(v);
        EXPECT_NEAR(got, c.value, 1e-3) << c.name;
    }
    // The word pokes count in tenths of a degree.
    uint32_t w = 300;
    r->EdiElemNumSetMethod(pnServoSpeedWord, 0)(w);
    EXPECT_NEAR(r->GetMaxSpeed_SI_s(), 30 * Grad, 1e-12);
    w = 100;
    r->EdiElemNumSetMethod(pnServoRampeWord, 0)(w);
    EXPECT_NEAR(r->StartRampe.GetS_SI(), 10 * Grad, 1e-12);
    std::unique_ptr<TPokeList> peeks = r->PeekProcList();
    EXPECT_NE(peeks->Find("Position [[Einheit]]"), nullptr);
    const TPoke* list = peeks->Find("Setpoint-List");
    ASSERT_NE(list, nullptr);
    // A peek element reads the table entry by entry, in degrees, after asking its length.
    r->Positionen = {{0, ""}, {M_PI / 2, ""}, {M_PI, ""}};
    EXPECT_EQ(r->GetSollPosAnz(), 3);
    // Each read hands out one entry and moves on to the next; after the third the list starts
    // over, which is why 0 is expected a fourth time.
    for (float expect : {0.0f, 90.0f, 180.0f, 0.0f}) {
        uint32_t v = 1;
        list->PAdr(v);
        EXPECT_NEAR(korvex::CellFloat(v), expect, 1e-4);
    }
}

// Fixes the stored layout as well as the round trip. Counted from the end there are 4 bytes of
// options, 1 byte of selection and two reserves of 4 bytes each, so the options start 13 bytes and
// the selection 9 bytes before the end. A field added behind them shifts both offsets.
TEST_F(ServoTest, ServoRecordsKeepTableOptionsAndSelection) {
    TAntrServoLin* s = Linear(0.5, 1.0);
    s->Positionen = {{0.25, "Links"}, {0.75, "Rechts ü"}};
    s->FMaxDiff_SI = 0.002;
    s->FSofort = s->FValNWFrei = s->FRelativ = s->FJogMitFreigabe = true;
    s->SetZurEingangDirect(true);
    s->FBitCoded = true;
    s->FZielWahl = zwTabelle;
    s->AntrServoLinReserve2 = 99;
    s->FPosition.FAmorphType = atSDWord;
    TZStream out;
    out.WriteOpenMemory();
    s->Store(out);
    const std::vector<uint8_t>& bytes = out.Bytes();
    // The option word and the selection stand before the linear servo's two reserves.
    uint32_t flags = 0;
    std::memcpy(&flags, bytes.data() + bytes.size() - 13, 4);
    EXPECT_EQ(flags, (1u << 1) | (1u << 3) | (1u << 4) | (1u << 6) | (1u << 7));
    EXPECT_EQ(bytes[bytes.size() - 9], zwTabelle);

    auto back = Reloaded(*s);
    ASSERT_NE(back, nullptr);
    ASSERT_EQ(back->Positionen.size(), 2u);
    EXPECT_DOUBLE_EQ(back->Positionen[1].FPosition_SI, 0.75);
    EXPECT_EQ(back->Positionen[1].Komment, "Rechts ü");
    EXPECT_TRUE(back->FSofort && back->FValNWFrei && back->FRelativ && back->FJogMitFreigabe && back->FZurEingang);
    EXPECT_TRUE(back->FBitCoded);
    EXPECT_EQ(back->FZielWahl, zwTabelle);
    EXPECT_EQ(back->AntrServoLinReserve2, 99u);
    // The validity is a result of the calculation and does not come back with the record. Which of
    // the signals is in use does follow from the loaded target selection: with the table it is the
    // selection signal, not the direct set point.
    EXPECT_FALSE(back->valid) << "no target before the first calculation";
    EXPECT_TRUE(back->IntfAuswahl->Used());
    EXPECT_FALSE(back->IntfSollPos->Used());
    EXPECT_EQ(back->IntfIstPos->AmorphType(), atSDWord) << "the position signals carry the position format";

    // A selection byte beyond the two kinds is refused as corrupt.
    std::vector<uint8_t> broken = bytes;
    ASSERT_GT(broken.size(), 9u);
    // The two selection kinds are 0 and 1, so 2 is the smallest value that Load has to refuse. The
    // rest of the record is left intact, so the exception can only come from this byte.
    broken[broken.size() - 9] = 2;
    TZStream in;
    in.ReadOpenMemory(broken);
    auto probe = korvex::CreateAntrieb("TAntrServoLin", dynamic_cast<TEl*>(s->OwnerEl));
    EXPECT_THROW(probe->Load(in), korvex::EStreamCorrupt);
}

TEST_F(ServoTest, BaseServoOperationsAreAbstract) {
    TAntrServo base;
    try {
        (void)base.SollEinheit();
        ADD_FAILURE();
    } catch (const EAbstractError& e) {
        EXPECT_STREQ(e.what(), "#140826_0907\r\nTAntrServo. SollEinheit :");
    }
    bool start = true;
    EXPECT_THROW(base.BerechneSollPos(start), EAbstractError);
    EXPECT_THROW((void)base.RealSIToDirektPos(1), EAbstractError);
}

// The old drive is replaced by a rotary servo that keeps its operand, speed and position and gets
// a ramp way of 5 degrees. Signals the old drive did not have stay unused, so the servo follows
// its set point without a start signal.
TEST_F(ServoTest, OldAbsoluteDriveBecomesARotaryServoAfterLoading) {
    TElGetrieben* el = MakeGetrieben("Drehteller");
    auto* old = Drive<TAntrAbsReal>(el, "TAntrAbsReal");
    old->FAntrWordDOpts = 2;  // degrees
    old->SetMaxSpeed_SI_s(0.7);
    old->FPosition.Ist_SI = 0.5;
    Bind(old->IntfDWord, "AD 20");
    // Copied as text before the plant is stored and cleared, because the old drive and its signal
    // are not to be used after that.
    const std::string operand = old->IntfDWord->ArguText();

    std::vector<TEl*> read = korvex::test::StoreClearRead();
    // The order matters: every element finishes its loading first, then Origin is set anew, and
    // only then are the drives converted. The second conversion must find nothing left to do, so
    // repeating it does no harm.
    for (TEl* e : read) e->EdiDoAfterLoad();
    Origin = Ursprung();
    EXPECT_EQ(korvex::ConvertOldDrives(), 1);
    EXPECT_EQ(korvex::ConvertOldDrives(), 0) << "converted once";

    TElGetrieben* back = nullptr;
    for (TEl* e : read)
        if (e->GetElName() == "Drehteller") back = dynamic_cast<TElGetrieben*>(e);
    ASSERT_NE(back, nullptr);
    auto* servo = dynamic_cast<TAntrServoGelenk*>(back->GetRunAntrieb1());
    ASSERT_NE(servo, nullptr);
    EXPECT_EQ(servo->IntfSollPos->ArguText(), operand);
    EXPECT_EQ(servo->IntfSollPos->AmorphType(), atSingle);
    EXPECT_EQ(servo->FPosition.FAmorphType, atSingle);
    EXPECT_FALSE(servo->IntfStartFrei->Used());
    EXPECT_FALSE(servo->IntfIstPos->Used());
    EXPECT_EQ(servo->FZielWahl, zwDirekt);
    EXPECT_DOUBLE_EQ(servo->FPosition.Skal_SI_digit, Grad);
    EXPECT_DOUBLE_EQ(servo->FPosition.Ist_SI, 0.5);
    EXPECT_DOUBLE_EQ(servo->GetMaxSpeed_SI_s(), 0.7);
    EXPECT_NEAR(servo->StartRampe.GetS_SI(), 5 * Grad, 1e-12);

    // It follows a REAL set point in degrees.
    SetOutputReal(20, 90.0f);
    // Starts from the actual position taken over from the old drive, 0.5 rad or about 28.6
    // degrees, so that the movement begins without a jump.
    double angle = servo->FPosition.Ist_SI;
    for (int i = 0; i < 100; ++i) angle += servo->Servo_SI(angle);
    EXPECT_NEAR(angle, 90 * Grad, 1e-9);
}

TEST_F(ServoTest, ServoSettersRecordUndoSteps) {
    auto* r = Drive<TAntrServoGelenk>("TAntrServoGelenk", "Gelenk");
    struct Case {
        const char* what;
        std::function<void()> set;
        std::function<bool()> changed;
    } cases[] = {
        {"target selection", [&] { korvex::SetField(*r, &TAntrServo::FZielWahl, zwTabelle); }, [&] { return r->FZielWahl == zwTabelle; }},
        {"tolerance", [&] { korvex::SetField(*r, &TAntrServo::FMaxDiff_SI, 0.1); }, [&] { return r->FMaxDiff_SI == 0.1; }},
        {"modulo", [&] { korvex::SetField(*r, &TAntrServo::FZurEingang, true); }, [&] { return r->FZurEingang && r->ModuloAktiv(); }},
        {"at once", [&] { korvex::SetField(*r, &TAntrServo::FSofort, true); }, [&] { return r->FSofort; }},
        {"bit-coded", [&] { korvex::SetField(*r, &TAntrServo::FBitCoded, true); }, [&] { return r->FBitCoded; }},
        {"jog with enable", [&] { korvex::SetField(*r, &TAntrServo::FJogMitFreigabe, true); }, [&] { return r->FJogMitFreigabe; }},
    };
    for (const Case& c : cases) {
        // Emptied before each setter so that the count covers this one change. Exactly one step
        // must be recorded, and undoing it brings the old value back, which also gives the next
        // case an unchanged drive.
        UnDoList().Clear();
        c.set();
        ASSERT_TRUE(c.changed()) << c.what;
        EXPECT_EQ(UnDoList().Count(), 1u) << c.what;
        UnDoList().UnDo();
        EXPECT_FALSE(c.changed()) << c.what;
    }
}
