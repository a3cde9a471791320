// FUNC n: date and time conversions, random numbers, the system functions on their
// parameter area, and Inline_pr.

#include "CpuTestSupport.h"

#include <cstring>

#include "plc/cpu/S7ProcsFunc.h"
#include "plc/cpu/S7SysFuncHost.h"

using namespace cputest;

namespace {

// Lets the tests see which requests reach the host. DeleteDB is recorded and then passed on to the
// base class; StopPlant and GotoNamed3DView are just recorded.
class RecordingSysHost : public TSysFuncHost {
public:
    std::vector<uint16_t> Deleted;
    int32_t Stops = 0;
    std::vector<std::pair<int32_t, int32_t>> Views;
    void DeleteDB(uint16_t nr) override {
        Deleted.push_back(nr);
        TSysFuncHost::DeleteDB(nr);
    }
    void StopPlant() override { ++Stops; }
    void GotoNamed3DView(int32_t index, int32_t ms) override { Views.emplace_back(index, ms); }
};

// Runs a FUNC or SFC inside a small OB1. The lambdas put into the blocks are plain function
// pointers and cannot capture, so values pass through the static gA1, gA2, gA3, gRlo and
// gAfterCall. Such a lambda must also advance Cpu.IP past its own cell.
class FuncTest : public CpuTest {
protected:
    void SetUp() override {
        CpuTest::SetUp();
        SetSysFuncHost(&sys);
        // Tests read and write parameters directly on the local stack, so leftovers of an earlier
        // test could pass for parameters.
        std::memset(S7LocalStack, 0, sizeof S7LocalStack);
    }
    void TearDown() override {
        // The host is registered by address and sys dies with the fixture, so it is unregistered
        // here. Inline routines are registered outside the fixture and have to be cleared as well.
        SetSysFuncHost(nullptr);
        ClearInlineRoutines();
        CpuTest::TearDown();
    }

    // OB1 runs FUNC n alone with the given accumulators; returns false on a runtime error.
    bool RunFunc(int32_t n, uint32_t a1, uint32_t a2 = 0, uint32_t a3 = 0) {
        // One network loads the accumulators, runs FUNC n and copies the accumulators and the RLO
        // back. The first lambda reads gA1 to gA3 when OB1 runs, so they can be set after Store().
        Block ob1(OB_Opt, 1);
        ob1.Net(1).P(+[] {
            Cpu.Accu1 = gA1;
            Cpu.Accu2 = gA2;
            Cpu.Accu3 = gA3;
            Cpu.IP += 1;
        });
        ob1.P(FUNCpr).I(n).P(+[] {
            gA1 = static_cast<uint32_t>(Cpu.Accu1);
            gA2 = static_cast<uint32_t>(Cpu.Accu2);
            gRlo = Cpu.RLO;
            Cpu.IP += 1;
        });
        ob1.P("PE_pr");
        ob1.Store();
        gA1 = a1;
        gA2 = a2;
        gA3 = a3;
        return RunOb1();
    }

    // OB1 calls the system function block SFC sfc, whose body is FUNC sfc and whose
    // parameter area has `params` bytes. The area lies right below OB1's local data.
    bool CallSfc(uint16_t sfc, int32_t params) {
        // The SFC is stored before OB1 is built, because CallFC_pr takes the address of its record
        // as operand. OB1 writes no parameters itself; the test fills the area beforehand.
        Block sfcBlock(SFCOpt, sfc, 0, params + 8);
        sfcBlock.Net(1).P(FUNCpr).I(sfc).P("BE_pr");
        sfcBlock.Store();
        int32_t err = 0;
        RCodeMemAddr* rec = S7Mem().GiveCodeStart(SFCOpt, sfc, err);
        Block ob1(OB_Opt, 1, kObLocal);
        ob1.Net(1).P("CallFC_pr").Ptr(rec).P(+[] { ++gAfterCall; Cpu.IP += 1; }).P("PE_pr");
        ob1.Store();
        gAfterCall = 0;
        return RunOb1();
    }
    // Serves both as OB1's local data size in CallSfc and as the offset in Param. The two must
    // agree, or the tests address the wrong bytes.
    static constexpr int32_t kObLocal = 20;  // OB1's start information
    // Local bytes run downwards in memory: parameter byte 0 is at LocalStartTop() - 20, byte 10 at
    // LocalStartTop() - 30.
    static uint8_t* Param(int64_t n) { return LocalStartTop() - kObLocal - n; }
    static void SetParamWord(int64_t n, uint16_t v) {
        *Param(n) = static_cast<uint8_t>(v >> 8);
        *Param(n + 1) = static_cast<uint8_t>(v);
    }
    static uint16_t ParamWord(int64_t n) { return static_cast<uint16_t>(*Param(n) << 8 | *Param(n + 1)); }
    // An ANY pointer at parameter byte at.
    static void SetAny(int64_t at, uint8_t type, uint16_t rep, uint16_t db, uint8_t area, uint32_t byteAdr) {
        *Param(at) = 0x10;
        *Param(at + 1) = type;
        SetParamWord(at + 2, rep);
        SetParamWord(at + 4, db);
        // A bit address below the area byte: area 0x84 with byte 6 gives 0x84000030, stored high
        // byte first in bytes at + 6 to at + 9. The whole ANY takes ten bytes.
        const uint32_t v = static_cast<uint32_t>(area) << 24 | (byteAdr << 3);
        for (int k = 0; k < 4; ++k) *Param(at + 6 + k) = static_cast<uint8_t>(v >> (24 - 8 * k));
    }
    static RDBRec* Db(uint16_t nr, int32_t len) {
        int32_t err = 0;
        S7Mem().MakeDB(nr, len, err);
        return S7Mem().GiveDbStart(NrSym(nr), err);
    }
    // DB bytes run downwards too, with byte 0 at S7Start.
    static uint8_t* DbByte(RDBRec* r, int64_t n) { return r->S7Start.load() - n; }

    static inline uint32_t gA1, gA2, gA3;
    static inline uint8_t gRlo;
    static inline int32_t gAfterCall;
    RecordingSysHost sys;
};

// ---- conversions ------------------------------------------------------------------

struct ConvCase {
    const char* what;
    int32_t func;
    uint32_t a1, a2, a3;
    uint32_t expect1;
};

class FuncConvTest : public FuncTest, public ::testing::WithParamInterface<ConvCase> {};

TEST_P(FuncConvTest, GivesTheValue) {
    const ConvCase& c = GetParam();
    ASSERT_TRUE(RunFunc(c.func, c.a1, c.a2, c.a3)) << LastRuntimeError.Text;
    EXPECT_EQ(gA1, c.expect1) << std::hex << gA1;
}

// Dates count days from 1 January 1990: 24 years of 365 days, 6 leap days and 59 days up to 1
// March give 8825. Times of day count milliseconds: 13:45:07.891 is 49507 s and 891 ms. In S5TIME
// the first digit selects the base and three BCD digits follow: 0x2123 is 123 x 1000 ms, 0x0999 is
// 999 x 10 ms. 12300 ms would need 1230 steps of 10 ms, more than three digits hold, so it becomes
// 0x1123, 123 x 100 ms.
INSTANTIATE_TEST_SUITE_P(
    Conversions, FuncConvTest,
    ::testing::Values(
        ConvCase{"BCD date of 1 March 2014 to DATE", 7, 0x14030100, 0, 0, 8825},
        ConvCase{"year 90 is 1990", 7, 0x90010100, 0, 0, 0},
        ConvCase{"DATE to BCD day, month, year", 2, 8825, 0, 0, 0x01030014},
        ConvCase{"leap day 2000", 2, 3711, 0, 0, 0x29020000},
        ConvCase{"TIME_OF_DAY 13:45:07.891 to BCD", 3, 49507891, 0, 0, 0x89074513},
        ConvCase{"hour and second half to TIME_OF_DAY", 8, 0x45078910, 0x13, 0, 49507891},
        ConvCase{"S5TIME 2 s base x 123", 9, 0x2123, 0, 0, 123000},
        ConvCase{"S5TIME 10 ms base", 9, 0x0999, 0, 0, 9990},
        ConvCase{"TIME to S5TIME", 10, 12300, 0, 0, 0x1123},
        ConvCase{"FUNC 100 of 1 is always 0", 100, 1, 0, 0, 0},
        ConvCase{"FUNC 99 leaves the accumulator", 99, 77, 0, 0, 77}),
    [](const auto& i) { return "case" + std::to_string(i.index); });

TEST_F(FuncTest, DateAndTimeArithmeticAndTheClock) {
    // 2014-03-01 23:59:59.995 + 10 ms = 2014-03-02 00:00:00.005.
    ASSERT_TRUE(RunFunc(11, 0x14030123, 0x59599950, 10)) << LastRuntimeError.Text;
    // Accumulator 1 holds year, month, day and hour; accumulator 2 holds minute, second, three
    // digits of milliseconds and a last digit that is 0 here. The 10 ms carry through to the day.
    EXPECT_EQ(gA1, 0x14030200u);
    EXPECT_EQ(gA2, 0x00000050u);

    // Setting the clock at virtual time 1000 ms; reading it 61,5 s later.
    host.Now = 1000;
    ASSERT_TRUE(RunFunc(6, 0x14030112, 0x30000000));
    EXPECT_EQ(gA1, 0x1403u);
    EXPECT_EQ(gA2, 0x3000u);
    // 61.5 s after 12:30:00 is 12:31:01.500. FUNC 4 gives the date with hour 12, FUNC 5 gives 31,
    // 01, 500 and a closing 0. FUNC 63 gives the host's milliseconds, whatever the clock was set
    // to.
    host.Now = 62500;
    ASSERT_TRUE(RunFunc(4, 0));
    EXPECT_EQ(gA1, 0x14030112u);
    ASSERT_TRUE(RunFunc(5, 0));
    EXPECT_EQ(gA1, 0x31015000u);
    ASSERT_TRUE(RunFunc(63, 0));
    EXPECT_EQ(gA1, 62500u);
}

struct ErrorCase {
    const char* what;
    int32_t func;
    uint32_t a1;
    int32_t nr;
    const char* text;
};

class FuncErrorTest : public FuncTest, public ::testing::WithParamInterface<ErrorCase> {};

TEST_P(FuncErrorTest, IsARuntimeError) {
    const ErrorCase& c = GetParam();
    EXPECT_FALSE(RunFunc(c.func, c.a1));
    EXPECT_EQ(LastRuntimeError.Nr, c.nr);
    EXPECT_NE(LastRuntimeError.Text.find(c.text), std::string::npos) << LastRuntimeError.Text;
}

// 0x14023000 is proper BCD but no calendar day, 0x1A010100 contains a digit above 9; both end in
// the same error.
INSTANTIATE_TEST_SUITE_P(
    Errors, FuncErrorTest,
    ::testing::Values(ErrorCase{"30 February", 7, 0x14023000, 808, "Ungültiges Datum"},
                      ErrorCase{"not BCD", 7, 0x1A010100, 808, "Ungültiges Datum"},
                      ErrorCase{"unknown number", 1, 0, 16191, "Ungültige FUNC Nr: 1\r\n #110603_0845"}),
    [](const auto& i) { return "case" + std::to_string(i.index); });

// A run draws one number, so the draws are repeated to give a value outside its range a chance to
// show.
TEST_F(FuncTest, RandomNumbersStayInTheirRanges) {
    for (int i = 0; i < 200; ++i) {
        ASSERT_TRUE(RunFunc(100, 0xABCD0000 | 7));
        // The limit itself is excluded: 7 allows 0 to 6.
        EXPECT_LT(gA1 & 0xFFFF, 7u);
        EXPECT_EQ(gA1 >> 16, 0xABCDu);  // only the low word changes
        ASSERT_TRUE(RunFunc(101, 3));
        // The result is signed and sits in the low word: -3 arrives as 0xFFFD. Here both limits
        // are allowed.
        const auto v = static_cast<int16_t>(gA1 & 0xFFFF);
        EXPECT_GE(v, -3);
        EXPECT_LE(v, 3);
        ASSERT_TRUE(RunFunc(102, std::bit_cast<uint32_t>(2.5f)));
        EXPECT_GE(std::bit_cast<float>(gA1), 0.0f);
        EXPECT_LT(std::bit_cast<float>(gA1), 2.5f);
        ASSERT_TRUE(RunFunc(104, std::bit_cast<uint32_t>(2.5f)));
        EXPECT_GE(std::bit_cast<float>(gA1), -2.5f);
        EXPECT_LE(std::bit_cast<float>(gA1), 2.5f);
        ASSERT_TRUE(RunFunc(103, 1));
        EXPECT_EQ(gRlo, 1);
    }
}

TEST_F(FuncTest, ViewStopAndServer) {
    ASSERT_TRUE(RunFunc(110, 3));
    ASSERT_TRUE(RunFunc(111, 2, 15));
    ASSERT_EQ(sys.Views.size(), 2u);
    // The host's index is one below the accumulator, so 3 becomes 2. FUNC 111 takes its time from
    // accumulator 2 in steps of 100 ms: 15 becomes 1500 ms.
    EXPECT_EQ(sys.Views[0], std::make_pair(2, 100));
    EXPECT_EQ(sys.Views[1], std::make_pair(1, 1500));
    ASSERT_TRUE(RunFunc(46, 0));
    EXPECT_EQ(sys.Stops, 1);
    ASSERT_TRUE(RunFunc(115, 42));
    EXPECT_EQ(gA2, 42u);
    EXPECT_EQ(gA1, 0u);  // no server
}

// ---- SFC 20 / 21 ------------------------------------------------------------------

TEST_F(FuncTest, Sfc20MovesTheSmallerSizeFromByteZeroOn) {
    // Parameter area of SFC 20 and SFC 21: source ANY in bytes 0 to 9, return value in 10 and 11,
    // destination ANY in 12 to 21, together 22 bytes.
    RDBRec* src = Db(1, 12);
    RDBRec* dst = Db(2, 10);
    for (int i = 0; i < 12; ++i) *DbByte(src, i) = static_cast<uint8_t>(i + 1);
    SetAny(0, 2, 12, 1, 0x84, 0);
    SetAny(12, 2, 10, 2, 0x84, 0);
    // Preset so that the 0 expected below must have been written by the call.
    SetParamWord(10, 0xFFFF);
    ASSERT_TRUE(CallSfc(20, 22)) << LastRuntimeError.Text;
    for (int i = 0; i < 10; ++i) EXPECT_EQ(*DbByte(dst, i), i + 1) << i;
    EXPECT_EQ(ParamWord(10), 0);
    EXPECT_EQ(Cpu.BR, 1);
    EXPECT_EQ(gAfterCall, 1);
}

TEST_F(FuncTest, Sfc20ToAShortDbGives807AndMovesNothing) {
    RDBRec* src = Db(1, 12);
    // The destination ANY asks for 10 bytes but the DB has 6. The size has to be checked before
    // the first byte is moved, or the start of the DB would be overwritten.
    RDBRec* dst = Db(2, 6);
    for (int i = 0; i < 12; ++i) *DbByte(src, i) = static_cast<uint8_t>(i + 1);
    SetAny(0, 2, 12, 1, 0x84, 0);
    SetAny(12, 2, 10, 2, 0x84, 0);
    EXPECT_FALSE(CallSfc(20, 22));
    EXPECT_EQ(LastRuntimeError.Nr, 807);
    EXPECT_NE(LastRuntimeError.Text.find("DB 2 ist nicht gross genug"), std::string::npos);
    // Reported in the caller, at the call.
    EXPECT_EQ(LastRuntimeError.LocCode & 0xFFFF, BauTypNrCoded(OB_Opt, 1));
    for (int i = 0; i < 6; ++i) EXPECT_EQ(*DbByte(dst, i), 0) << i;
}

struct Sfc20Error {
    const char* what;
    uint8_t srcType, srcArea;
    uint16_t srcRep, srcDb;
    uint32_t srcByte;
    uint8_t dstArea;
    uint32_t dstByte;
    int32_t nr;
    const char* text;
};

class Sfc20ErrorTest : public FuncTest, public ::testing::WithParamInterface<Sfc20Error> {};

TEST_P(Sfc20ErrorTest, RefusesAndMovesNothing) {
    const Sfc20Error& c = GetParam();
    Db(1, 8);
    // The flag bytes set next betray a partial move: 4 bytes from M 65534 that wrapped round would
    // bring 0x55 and 0x66 into DB 2, and a cut-off move to A 65533 would leave 0x66 there.
    RDBRec* dst = Db(2, 8);
    *image.M(65535) = 0x55;
    *image.M(0) = 0x66;
    SetAny(0, c.srcType, c.srcRep, c.srcDb, c.srcArea, c.srcByte);
    SetAny(12, 2, 4, 2, c.dstArea, c.dstByte);
    EXPECT_FALSE(CallSfc(20, 22));
    EXPECT_EQ(LastRuntimeError.Nr, c.nr);
    EXPECT_NE(LastRuntimeError.Text.find(c.text), std::string::npos) << LastRuntimeError.Text;
    for (int i = 0; i < 8; ++i) EXPECT_EQ(*DbByte(dst, i), 0);
    for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(*image.A(65532 + i), 0);
}

// The DBs have 8 bytes and the images 65536. Four bytes from byte 6 would end at 9, from M 65534
// at 65537, from A 65533 at 65536. The error number depends on the operand: 808 for the flags as
// source, 807 for the outputs as destination. 12 BOOLs are refused because they do not fill whole
// bytes.
INSTANTIATE_TEST_SUITE_P(
    Errors, Sfc20ErrorTest,
    ::testing::Values(
        Sfc20Error{"type 0", 0, 0x84, 4, 1, 0, 0x84, 0, 10220, "SRCBLK bei SFC20 nicht erlaubt"},
        Sfc20Error{"BOOL not by 8", 1, 0x84, 12, 1, 0, 0x84, 0, 18720, "BOOL-Anzahl in SRCBLK"},
        Sfc20Error{"local data", 2, 0x86, 4, 0, 0, 0x84, 0, 18720, "Kennung $86"},
        Sfc20Error{"unknown area", 2, 0x99, 4, 0, 0, 0x84, 0, 18720, "Unbekannter Datenbereich für SRCBLK"},
        Sfc20Error{"missing DB", 2, 0x84, 4, 9, 0, 0x84, 0, 806, "DB 9 nicht vorhanden"},
        Sfc20Error{"source beyond the DB", 2, 0x84, 4, 1, 6, 0x84, 0, 807, "DB 1 ist nicht gross genug"},
        Sfc20Error{"source beyond the flags", 2, 0x83, 4, 0, 65534, 0x84, 0, 808, "M 65534"},
        Sfc20Error{"destination beyond the outputs", 2, 0x83, 4, 0, 0, 0x82, 65533, 807, "A 65533"}),
    [](const auto& i) { return "case" + std::to_string(i.index); });

TEST_F(FuncTest, Sfc21FillsWithTheValueAndItsFirstBytes) {
    RDBRec* blk = Db(3, 10);
    for (int i = 0; i < 4; ++i) *image.M(20 + i) = static_cast<uint8_t>(0xA0 + i);
    SetAny(0, 6, 1, 0, 0x83, 20);  // DWORD MD 20
    SetAny(12, 2, 10, 3, 0x84, 0);
    ASSERT_TRUE(CallSfc(21, 22)) << LastRuntimeError.Text;
    // Four bytes into ten: two full copies, then the first two bytes once more.
    const uint8_t expect[] = {0xA0, 0xA1, 0xA2, 0xA3, 0xA0, 0xA1, 0xA2, 0xA3, 0xA0, 0xA1};
    for (int i = 0; i < 10; ++i) EXPECT_EQ(*DbByte(blk, i), expect[i]) << i;
    EXPECT_EQ(ParamWord(10), 0);

    // BOOL is refused here even with a count that fills a whole byte. The destination ANY from
    // above is used again.
    SetAny(0, 1, 8, 0, 0x83, 20);
    EXPECT_FALSE(CallSfc(21, 22));
    EXPECT_NE(LastRuntimeError.Text.find("BOOL in BVAL von SFC 21 nicht erlaubt."), std::string::npos);
    ResetCpu();
    SetAny(0, 13, 1, 0, 0x83, 20);
    EXPECT_FALSE(CallSfc(21, 22));
    EXPECT_NE(LastRuntimeError.Text.find("Dieser Datentyp (xd) ist für BVAL bei SFC21 nicht erlaubt."),
              std::string::npos);
}

// ---- SFC 22 / 23 / 24 / 64 --------------------------------------------------------

TEST_F(FuncTest, Sfc22TakesTheFirstFreeNumber) {
    // The order of the rows matters: the first creates DB 12, so the second finds 10 to 12 all
    // taken and gets 0x80B1. Number 0 or a reversed range gives 0x80A1, length 3 or 0 gives
    // 0x80A2. These refusals arrive as a return value, not as a runtime error.
    struct {
        uint16_t lo, hi, len, ret, created;
    } cases[] = {{10, 12, 4, 0, 12}, {10, 12, 4, 0x80B1, 0}, {0, 12, 4, 0x80A1, 0},
                 {13, 12, 4, 0x80A1, 0}, {20, 21, 3, 0x80A2, 0}, {20, 21, 0, 0x80A2, 0}};
    Db(10, 2);
    Db(11, 2);
    for (const auto& c : cases) {
        SetParamWord(0, c.lo);
        SetParamWord(2, c.hi);
        SetParamWord(4, c.len);
        SetParamWord(8, 0xFFFF);
        ASSERT_TRUE(CallSfc(22, 10)) << LastRuntimeError.Text;
        EXPECT_EQ(ParamWord(6), c.ret) << c.lo << ".." << c.hi;
        EXPECT_EQ(ParamWord(8), c.created);
    }
    EXPECT_EQ(S7Mem().GiveDBLen(DB_Opt, 12), 4);
}

TEST_F(FuncTest, Sfc23DeletesOnlyADbThatIsNotOpen) {
    RDBRec* db5 = Db(5, 4);
    Db(6, 4);
    SetParamWord(0, 6);
    ASSERT_TRUE(CallSfc(23, 4));
    EXPECT_EQ(ParamWord(2), 0);
    EXPECT_EQ(sys.Deleted, std::vector<uint16_t>{6});
    EXPECT_EQ(S7Mem().GiveDBLen(DB_Opt, 6), -1);

    ASSERT_TRUE(CallSfc(23, 4));  // gone now
    EXPECT_EQ(ParamWord(2), 0x80B1);

    // Makes DB 5 the open DB by hand, with both ends of its data. Unlike a missing DB, an open one
    // ends in a runtime error.
    Cpu.DBReg = db5->S7Start.load();
    Cpu.DBLow = db5->IntelStart.load();
    SetParamWord(0, 5);
    EXPECT_FALSE(CallSfc(23, 4));
    EXPECT_NE(LastRuntimeError.Text.find("#110714_1104\r\nSFC 23: DB 5 ist offen!"), std::string::npos);
    EXPECT_EQ(LastRuntimeError.LocCode & 0xFFFF, BauTypNrCoded(OB_Opt, 1));
    // Still the single entry for DB 6: neither the missing nor the open DB reached the host.
    EXPECT_EQ(sys.Deleted.size(), 1u);
    EXPECT_EQ(S7Mem().GiveDBLen(DB_Opt, 5), 4);
}

TEST_F(FuncTest, Sfc24AndSfc64) {
    Db(7, 30);
    // The DB number goes in at byte 0. The return value comes back at 2, the length at 4 and one
    // byte at 6, which is preset to 9 so that its 0 must be written.
    SetParamWord(0, 7);
    *Param(6) = 9;
    ASSERT_TRUE(CallSfc(24, 8));
    EXPECT_EQ(ParamWord(2), 0);
    EXPECT_EQ(ParamWord(4), 30);
    EXPECT_EQ(*Param(6), 0);
    SetParamWord(0, 8);
    ASSERT_TRUE(CallSfc(24, 8));
    EXPECT_EQ(ParamWord(2), 0x80B1);
    EXPECT_EQ(ParamWord(4), 0);

    host.Now = 0x01020304;
    ASSERT_TRUE(CallSfc(64, 4));
    EXPECT_EQ(ParamWord(0), 0x0102);
    EXPECT_EQ(ParamWord(2), 0x0304);
}

TEST_F(FuncTest, SystemFunctionWithoutParameterAreaIsRefused) {
    Db(1, 12);
    EXPECT_FALSE(CallSfc(20, 4));  // a block with 4 parameter bytes, not 22
    EXPECT_EQ(LastRuntimeError.Nr, 808);
    ResetCpu();
    EXPECT_FALSE(RunFunc(24, 0));  // OB1 itself has no parameter area
    EXPECT_EQ(LastRuntimeError.Nr, 808);
}

// ---- FUNC 12, Inline_pr -----------------------------------------------------------

TEST_F(FuncTest, StringLeftPart) {
    // FUNC 12 finds its operands in the local data: a string at byte 2 with maximum length,
    // current length and text, whose 254 places end at byte 257, then the count as a word in 258
    // and 259. The high byte of the count is 0 from SetUp. The result string starts at 260.
    Block ob1(OB_Opt, 1, 600);
    ob1.Net(1).P(+[] {
        uint8_t* l = Cpu.LP;
        *(l - 2) = 254;
        *(l - 3) = 5;
        const char* text = "HELLO";
        for (int i = 0; i < 5; ++i) *(l - 4 - i) = static_cast<uint8_t>(text[i]);
        *(l - 259) = 3;
        Cpu.IP += 1;
    });
    ob1.P(FUNCpr).I(12).P("PE_pr");
    ob1.Store();
    ASSERT_TRUE(RunOb1()) << LastRuntimeError.Text;
    const uint8_t* l = LocalStartTop();
    EXPECT_EQ(*(l - 260), 245);
    EXPECT_EQ(*(l - 261), 3);
    EXPECT_EQ(*(l - 262), 'H');
    EXPECT_EQ(*(l - 264), 'L');
    EXPECT_EQ(*(l - 265), 0);
}

TEST_F(FuncTest, InlineCodeRunsOnlyARoutineOfTheHostTable) {
    Block ob1(OB_Opt, 1);
    ob1.Net(1).P(Inline_pr).I(3).I(17).I(0xC3C3C3C3).P("PE_pr");
    ob1.Store();
    EXPECT_FALSE(RunOb1());
    EXPECT_EQ(LastRuntimeError.Nr, 808);
    EXPECT_NE(LastRuntimeError.Text.find("Inline-Code wird nicht ausgeführt"), std::string::npos);

    ResetCpu();
    // Static because the registered lambda cannot capture. It is zeroed separately so that a
    // repeated test in the same process starts at 0 again.
    static int calls;
    calls = 0;
    RegisterInlineRoutine(17, +[] { ++calls; });
    // The same stored OB1 now succeeds, so the routine is looked up when the statement runs, not
    // when the block is stored.
    ASSERT_TRUE(RunOb1()) << LastRuntimeError.Text;
    EXPECT_EQ(calls, 1);
}

}  // namespace
