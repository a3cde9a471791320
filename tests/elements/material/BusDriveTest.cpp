// The bus positioning drive on a linear mover: its process data in a data block (words and
// double words big-endian, byte 0 the high byte), the enable bits, jog, reference travel
// against the mover's own end switch and the reference at once.

#include "LinearFixture.h"

#include <algorithm>
#include <vector>

#include "signals/Schnittstelle.h"

namespace {

using material_test::LinearTest;
using korvex::test::Bind;

// DB 10 with 32 bytes, stored downwards like the CPU's blocks (byte n at start - n).
class Db10 : public TDbMemory {
public:
    std::vector<uint8_t> Bytes = std::vector<uint8_t>(32);
    // Points at the last element of the vector, because byte numbers count downwards in memory:
    // byte 0 is Bytes[31] and byte 31 is Bytes[0]. Byte numbers outside 0 to 31 leave the vector,
    // and there is no check.
    uint8_t* Start() { return Bytes.data() + Bytes.size() - 1; }
    uint8_t* GiveDbStart(uint16_t nr, int32_t& err) override {
        err = 0;
        return nr == 10 ? Start() : nullptr;
    }
    bool GiveDBlock(uint16_t nr) override { return nr == 10; }
    int32_t DBLen(uint16_t nr) override { return nr == 10 ? static_cast<int32_t>(Bytes.size()) : -1; }

    uint8_t& Byte(int n) { return *(Start() - n); }
    void SetBit(int n, int bit, bool on) { Byte(n) = static_cast<uint8_t>(on ? Byte(n) | (1 << bit) : Byte(n) & ~(1 << bit)); }
    bool Bit(int n, int bit) { return (Byte(n) >> bit) & 1; }
    // The high byte goes to the lower byte number: 200 is 0x00C8, so byte n becomes 0x00 and byte
    // n + 1 becomes 0xC8.
    void SetWord(int n, int16_t v) {
        Byte(n) = static_cast<uint8_t>(static_cast<uint16_t>(v) >> 8);
        Byte(n + 1) = static_cast<uint8_t>(v);
    }
    int16_t Word(int n) { return static_cast<int16_t>((Byte(n) << 8) | Byte(n + 1)); }
    void SetDWord(int n, int32_t v) {
        SetWord(n, static_cast<int16_t>(static_cast<uint32_t>(v) >> 16));
        SetWord(n + 2, static_cast<int16_t>(v));
    }
    int32_t DWord(int n) {
        // The low word is made unsigned before it is joined. As a negative int16_t, for example
        // 0x8000, it would be extended with ones and overwrite the high word.
        return static_cast<int32_t>((static_cast<uint32_t>(static_cast<uint16_t>(Word(n))) << 16) |
                                    static_cast<uint16_t>(Word(n + 2)));
    }
};

class BusDrive : public LinearTest {
protected:
    void SetUp() override {
        LinearTest::SetUp();
        SetDbMemory(&Db);
    }
    void TearDown() override {
        // The block is a member of this fixture, so the global pointer to it is taken back before
        // the fixture goes.
        SetDbMemory(nullptr);
        LinearTest::TearDown();
    }
    // A 500 mm mover whose bus drive has its data in DB 10 (PLC -> drive from byte 0,
    // drive -> PLC from byte 12), enabled.
    TAntriebSewIPos* Generated(TElLinearEndS*& mover, TSewDataMode mode = sd12Words) {
        mover = MakeMover({0, 0, 0}, {500000, 0, 0});
        auto* d = UseDrive<TAntriebSewIPos>(mover, "TAntriebSewIPos");
        Bind(d->IntfSPS_FuAdr, "DB10.DBX0.0");
        Bind(d->IntfFU_SpsAdr, "DB10.DBB12");
        // Needs the two start addresses bound above, from which it derives the operands of the
        // other signals.
        d->SetAddressesInDB(mode);
        // Both release bits have to be on for the drive to move, so they are set here once for the
        // tests below.
        Db.SetBit(1, 1, true);  // release fast stop
        Db.SetBit(1, 2, true);  // release stop
        return d;
    }
    // Control-mode bits m0, m1 and the start bit.
    void Mode(bool m0, bool m1, bool start = true) {
        Db.SetBit(0, 3, m0);
        Db.SetBit(0, 4, m1);
        Db.SetBit(0, 0, start);
    }
    // Operands are compared without blanks, so the spacing in the symbol text does not matter.
    static std::string Operand(const TIntfInfo* s) {
        std::string t = s->Syms().FAbs;
        t.erase(std::remove(t.begin(), t.end(), ' '), t.end());
        return t;
    }
    Db10 Db;
};

// Offsets count from the two start addresses. The target is a double word at byte 2 and the actual
// position one at 12 + 2 = 14. With six words both shrink to one word at offset 4, giving bytes 4
// and 16, the ramps are dropped, and the position's number type changes from atSDWord to atSWord.
TEST_F(BusDrive, GeneratedLayoutOfTwelveWords) {
    TElLinearEndS* m = nullptr;
    TAntriebSewIPos* d = Generated(m);
    const struct {
        TIntfInfo* signal;
        const char* operand;
    } layout[] = {
        {d->IntfStart, "DB10.DBX0.0"},       {d->IntfTipVor, "DB10.DBX0.1"},     {d->IntfTipZur, "DB10.DBX0.2"},
        {d->IntfControlMode0, "DB10.DBX0.3"}, {d->IntfControlMode1, "DB10.DBX0.4"}, {d->IntfControlLock, "DB10.DBX1.0"},
        {d->IntfRegler, "DB10.DBX1.1"},      {d->IntfReleaseStop, "DB10.DBX1.2"}, {d->IntfSetPoint, "DB10.DBD2"},
        {d->IntfSollSpeed, "DB10.DBW6"},     {d->IntfSpsStartRampe, "DB10.DBW8"}, {d->IntfSpsStopRampe, "DB10.DBW10"},
        {d->IntfLaeuft, "DB10.DBX13.0"},     {d->IntfRefOk, "DB10.DBX13.2"},     {d->IntfPosOk, "DB10.DBX13.3"},
        {d->IntfEsVor, "DB10.DBX13.6"},      {d->IntfEsZur, "DB10.DBX13.7"},     {d->IntfIstPoint, "DB10.DBD14"},
        {d->IntfIstSpeed, "DB10.DBW18"},
    };
    for (const auto& l : layout) {
        SCOPED_TRACE(l.operand);
        EXPECT_TRUE(l.signal->Used());
        EXPECT_EQ(Operand(l.signal), l.operand);
    }
    EXPECT_EQ(d->FPosition.FAmorphType, atSDWord);
    EXPECT_EQ(Operand(m->EndS1.IntfSens), "DB10.DBX13.7") << "the mover's start switch is the backward limit";
    EXPECT_EQ(Operand(m->EndS2.IntfSens), "DB10.DBX13.6");
    EXPECT_EQ(m->EndS1.FFTyp, stOeffner);
    EXPECT_EQ(m->EndS2.FFTyp, stOeffner);

    TElLinearEndS* m6 = nullptr;
    TAntriebSewIPos* d6 = Generated(m6, sd6Words);
    EXPECT_EQ(Operand(d6->IntfSetPoint), "DB10.DBW4");
    EXPECT_EQ(Operand(d6->IntfIstPoint), "DB10.DBW16");
    EXPECT_FALSE(d6->IntfSpsStartRampe->Used());
    EXPECT_EQ(d6->FPosition.FAmorphType, atSWord);
}

TEST_F(BusDrive, JogFromThePlcSpeedAndControlLock) {
    TElLinearEndS* m = nullptr;
    TAntriebSewIPos* d = Generated(m);
    // Makes the drive take its jog speed from the data block word.
    d->FTipSpeedVonSPS = true;
    m->SetHPointEdit(0.1);
    Db.SetWord(6, 200);  // 0.2 m/s at 1 mm/s per digit
    Mode(true, false);
    Db.SetBit(0, 1, true);  // jog forward
    Scan();
    // 0.1 m plus 0.2 m/s over one scan of 0.1 s gives 0.12 m; no ramp delays the start.
    EXPECT_NEAR(m->HPoint_SI, 0.12, 1e-12) << "0.2 m/s from the first tick";
    EXPECT_TRUE(Db.Bit(13, 0)) << "n <> 0";
    EXPECT_EQ(Db.Word(18), 200);

    // The jog and start bits stay on, so the lock alone holds the axis in all four combinations of
    // the mode bits.
    Db.SetBit(1, 0, true);  // control lock
    for (bool m0 : {false, true})
        for (bool m1 : {false, true}) {
            Mode(m0, m1);
            Scan();
            EXPECT_NEAR(m->HPoint_SI, 0.12, 1e-12) << m0 << m1;
            EXPECT_FALSE(Db.Bit(13, 0));
        }
}

// The status runs from rsGoFastZur over rsGoSlowVor to rsRefFinished. The drive goes back until
// the mover's start switch opens, then slowly forward until it is free of it, and that place
// receives the reference value.
TEST_F(BusDrive, ReferenceTravelBackToTheSwitchThenSlowlyOff) {
    TElLinearEndS* m = nullptr;
    TAntriebSewIPos* d = Generated(m);
    d->FRefValue_SI = 0.1;
    m->SetHPointEdit(0.05);
    Mode(false, true);
    Scan();
    EXPECT_EQ(d->FRefStatus, rsGoFastZur);
    // 0.01 m in one scan of 0.1 s, so the fast travel runs at 0.1 m/s.
    EXPECT_NEAR(m->HPoint_SI, 0.04, 1e-12) << "fast backward";
    EXPECT_FALSE(Db.Bit(13, 2));
    // One counter limits both loops, 50 scans for the way back and 100 altogether, so a drive that
    // gets stuck fails the test and does not hang it.
    int scans = 0;
    while (d->FRefStatus == rsGoFastZur && ++scans < 50) Scan();
    ASSERT_EQ(d->FRefStatus, rsGoSlowVor) << "the backward switch opened";
    const double turn = m->HPoint_SI;
    while (d->FRefStatus == rsGoSlowVor && ++scans < 100) {
        Scan();
        EXPECT_GE(m->HPoint_SI, turn) << "slowly forward";
    }
    ASSERT_EQ(d->FRefStatus, rsRefFinished);
    EXPECT_TRUE(Db.Bit(13, 2)) << "reference OK";
    const double at = m->HPoint_SI;
    Scan();
    EXPECT_DOUBLE_EQ(m->HPoint_SI, at) << "finished: no travel";
    // 0.1 m is reported as 100 mm, whatever the position on the line is.
    EXPECT_EQ(Db.DWord(14), 100) << "the reference point has the reference value";
}

TEST_F(BusDrive, ReferenceAtOnceStartsOnlyAfterTheModeWasLeft) {
    TElLinearEndS* m = nullptr;
    TAntriebSewIPos* d = Generated(m);
    d->FRefTyp = rtSofort;
    d->FRefValue_SI = 0.3;
    m->SetHPointEdit(0.2);
    // Set by hand in the byte the drive reports in, so that its clearing can be seen.
    Db.SetBit(13, 3, true);
    Mode(false, true);
    Scan();
    EXPECT_TRUE(Db.Bit(13, 2));
    EXPECT_FALSE(Db.Bit(13, 3)) << "position OK cleared";
    // Offset is line position minus reported position, 0.2 - 0.3 = -0.1. At 0.25 the drive
    // therefore reports 0.35, the 350 expected below; a second referencing in the same mode would
    // have given 300 again.
    EXPECT_DOUBLE_EQ(d->FPosition.Offset_SI, 0.2 - 0.3);
    m->SetHPointEdit(0.25);
    Scan();
    EXPECT_DOUBLE_EQ(d->FPosition.Offset_SI, 0.2 - 0.3) << "staying in the mode changes nothing";
    EXPECT_EQ(Db.DWord(14), 350);
}

TEST_F(BusDrive, ReferenceNowAndPositioningToAChangedTarget) {
    TElLinearEndS* m = nullptr;
    TAntriebSewIPos* d = Generated(m);
    m->SetHPointEdit(0.2);
    // Takes effect without a scan: the reference bit and the actual value are right immediately.
    // The line position 0.2 now counts as 0.05, an offset of 0.15.
    d->ReferenziereJetzt(0.05);
    EXPECT_TRUE(Db.Bit(13, 2));
    EXPECT_DOUBLE_EQ(d->FPosition.Ist_SI, 0.05);
    Db.SetWord(6, 100);   // 0.1 m/s
    Db.SetWord(8, 100);   // 100 ms ramps
    Db.SetWord(10, 100);
    Db.SetDWord(2, 150);  // 150 mm in the referenced frame: 0.3 m on the line
    Mode(true, true);
    // The limit of 60 scans keeps a target that is never reached from blocking the test.
    for (int n = 0; n < 60 && !Db.Bit(13, 3); ++n) Scan();
    EXPECT_TRUE(Db.Bit(13, 3)) << "position OK";
    EXPECT_NEAR(m->HPoint_SI, 0.3, 0.001);
    EXPECT_NEAR(Db.DWord(14), 150, 1);
    // 100 mm plus the offset of 0.15 m is 0.25 on the line, so the axis has to turn back. The old
    // "position OK" must not survive into this tick, or the PLC would take the new target for
    // reached.
    Db.SetDWord(2, 100);
    Scan();
    EXPECT_FALSE(Db.Bit(13, 3)) << "the new target is taken over in the same tick";
    EXPECT_LT(m->HPoint_SI, 0.3);
}

TEST_F(BusDrive, SettingsAndSetSpeedFixedValueSurviveStoreAndLoad) {
    TElLinearEndS* m = nullptr;
    TAntriebSewIPos* d = Generated(m);
    m->SetElName("Axis");
    d->IntfSollSpeed->SetFixedValue(0.3);
    d->FRefTyp = rtVor;
    d->FMaxDiff_SI = 0.002;
    StoreClearLoad();
    // The load builds new objects, so the mover is found again by its name and the drive through
    // the mover; the old pointers are not used after it.
    auto* back = dynamic_cast<TElLinearEndS*>(FindByName("Axis"));
    ASSERT_NE(back, nullptr);
    auto* bd = dynamic_cast<TAntriebSewIPos*>(back->GetRunAntrieb1());
    ASSERT_NE(bd, nullptr);
    EXPECT_DOUBLE_EQ(bd->IntfSollSpeed->FixedValue(), 0.3);
    EXPECT_EQ(bd->FRefTyp, rtVor);
    EXPECT_DOUBLE_EQ(bd->FMaxDiff_SI, 0.002);
    EXPECT_EQ(bd->FDataMode, sd12Words);
    // The operand of a derived signal has to come back as well, not just the settings and the data
    // mode.
    EXPECT_EQ(Operand(bd->IntfIstPoint), "DB10.DBD14");
}

}  // namespace
