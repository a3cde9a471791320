// Expression-stack procedures: Boolean and value stack, operators, range checks, MUX.

#include <vector>

#include "AccuCases.h"
#include "plc/cpu/S7AccuOps.h"

using namespace cputest;

namespace {

class ExprStackTest : public ProcExecTest {
protected:
    void PushValues(std::initializer_list<uint32_t> values) {
        const uint64_t keep = Cpu.Accu1;
        for (const uint32_t v : values) {
            Cpu.Accu1 = v;
            ASSERT_TRUE(PushAccu1());
        }
        Cpu.Accu1 = keep;
    }
};

TEST_F(ExprStackTest, BooleanOperatorsCombinePopWithRlo) {
    const struct {
        const char* proc;
        int (*f)(int p, int r);
    } ops[] = {
        {"PopV_pr", [](int p, int) { return p; }},        {"PopV_OR", [](int p, int r) { return p | r; }},
        {"PopV_XOR", [](int p, int r) { return p ^ r; }}, {"PopV_AND", [](int p, int r) { return p & r; }},
        {"PopV_k", [](int p, int r) { return int(p < r); }}, {"PopV_g", [](int p, int r) { return int(p > r); }},
        {"PopV_kg", [](int p, int r) { return int(p <= r); }}, {"PopV_gg", [](int p, int r) { return int(p >= r); }},
        {"PopV_gl", [](int p, int r) { return int(p == r); }}, {"PopV_ug", [](int p, int r) { return int(p != r); }},
    };
    for (const auto& op : ops) {
        for (int p = 0; p < 2; ++p) {
            for (int r = 0; r < 2; ++r) {
                Cpu.RLO = static_cast<uint8_t>(p);
                Exec("PushV_pr");
                Cpu.RLO = static_cast<uint8_t>(r);
                Exec(op.proc);
                EXPECT_EQ(Cpu.RLO, op.f(p, r)) << op.proc << " pop " << p << " rlo " << r;
                EXPECT_TRUE(NestingEmpty());
            }
        }
    }
}

TEST_F(ExprStackTest, NestingTopMaximumAndMinimum) {
    Cpu.RLO = 0;
    Exec("PushV_pr");
    Cpu.RLO = 1;
    Exec("VStack_max");
    EXPECT_EQ(NestingTop(), 1);
    Cpu.RLO = 0;
    Exec("VStack_min");
    EXPECT_EQ(NestingTop(), 0);
    Exec("PopV1");
    EXPECT_TRUE(NestingEmpty());
}

TEST_F(ExprStackTest, ValueMoves) {
    PushValues({10, 20, 30});
    Cpu.Accu1 = H(0);
    Cpu.Accu2 = H(0);
    Exec("ACStack1A1pr");
    EXPECT_EQ(Cpu.Accu1, H(30));
    Exec("ACStack1A2pr");
    EXPECT_EQ(Cpu.Accu2, H(30));
    Exec("PopAC_A2pr");
    EXPECT_EQ(Cpu.Accu2, H(30));
    Exec("PopAC_pr");
    EXPECT_EQ(Cpu.Accu1, H(20));
    Exec("PushAC_pr");
    EXPECT_EQ(TopValue(), 20u);
    Exec("PopAC2pr");
    EXPECT_EQ(Cpu.ValuesTopIx, -1);
    PushValues({0xF0F0});
    Cpu.Accu1 = H(0x0FF0);
    Exec("PopAC_AND");
    EXPECT_EQ(Cpu.Accu1, H(0x00F0));
}

struct PopCase {
    const char* proc;
    uint32_t pop;
    uint64_t accu1, expected;
};

class PopTable : public ExprStackTest, public ::testing::WithParamInterface<PopCase> {};

TEST_P(PopTable, PoppedValueIsTheLeftOperand) {
    const PopCase& c = GetParam();
    PushValues({c.pop});
    Cpu.Accu1 = c.accu1;
    Exec(c.proc);
    EXPECT_EQ(Cpu.Accu1, c.expected) << c.proc << std::hex << " got " << Cpu.Accu1;
    EXPECT_EQ(Cpu.ValuesTopIx, -1);
    EXPECT_EQ(Advanced(), 1);
}

INSTANTIATE_TEST_SUITE_P(Arithmetic, PopTable, ::testing::Values(
    PopCase{"PopAC_INTminus", 5, H(0x00010007), H(0x0001FFFE)},
    PopCase{"PopAC_SINTplus", 127, H(0x00001201), H(0x00001280)},
    PopCase{"PopAC_USINTminus", 1, H(0x00000002), H(0x000000FF)},
    PopCase{"PopAC_SINTdurch", 0x80, H(0x000000FF), H(0x00000080)},
    PopCase{"PopAC_INTmod", 0xFFF9, H(2), H(0xFFFF)},
    PopCase{"PopAC_UINTdurch", 0xFFFF, H(2), H(0x7FFF)},
    PopCase{"PopAC_UINTmal", 0x8000, H(2), H(0)},
    PopCase{"PopAC_UINTmal", 0xFFFF, H(0xFFFF), H(0x0001)},
    PopCase{"PopAC_DINTmal", 0xFFFFFFFF, H(5), H(0xFFFFFFFB)},
    PopCase{"PopAC_DINTmod", 0xFFFFFFF9, H(2), H(0xFFFFFFFF)},
    PopCase{"PopAC_UDINTplus", 0xFFFFFFFE, H(1), H(0xFFFFFFFF)},
    PopCase{"PopAC_UDINTdurch", 0xFFFFFFFF, H(2), H(0x7FFFFFFF)},
    PopCase{"PopAC_REALminus", std::bit_cast<uint32_t>(1.0f), R(3.0f), R(-2.0f)},
    PopCase{"PopAC_REALdurch", std::bit_cast<uint32_t>(3.0f), R(2.0f), R(1.5f)}));

INSTANTIATE_TEST_SUITE_P(ShiftsAndPowers, PopTable, ::testing::Values(
    PopCase{"PopAC_BYTEshl", 1, H(0x00001281), H(0x00001202)},
    PopCase{"PopAC_BYTEshr", 9, H(0x000012FF), H(0x00001200)},
    PopCase{"PopAC_WORDshl", 33, H(0x0000C001), H(0x00008002)},
    PopCase{"PopAC_DWORDshr", 4, H(0x80000000), H(0x08000000)},
    PopCase{"PopAC_BYTErol", 9, H(0x00001281), H(0x00001203)},
    PopCase{"PopAC_WORDror", 4, H(0x00001234), H(0x00004123)},
    PopCase{"PopAC_DWORDrol", 36, H(0x12345678), H(0x23456781)},
    PopCase{"PopACINT_ANYINTpower", 3, H(4), H(81)},
    PopCase{"PopACINT_ANYINTpower", 3, H(0xFFFFFFFF), H(1)},
    PopCase{"PopACSINT_ANYINTpower", 0xFE, H(3), H(0xFFFFFFF8)},
    PopCase{"PopACDINT_ANYINTpower", 0xFFFFFFFF, H(0x7FFFFFFF), H(0xFFFFFFFF)},
    PopCase{"PopACDINT_ANYINTpower", 2, H(30), H(0x40000000)},
    PopCase{"PopACREAL_ANYINTpower", std::bit_cast<uint32_t>(1.5f), H(2), R(2.25f)},
    PopCase{"PopACREAL_ANYINTpower", std::bit_cast<uint32_t>(1.5f), H(0), R(1.0f)}));

TEST_F(ExprStackTest, RotationsLeaveTheCountInAccu2) {
    PushValues({9});
    Cpu.Accu1 = 1;
    Exec("PopAC_WORDrol");
    EXPECT_EQ(Cpu.Accu1, 0x200u);
    EXPECT_EQ(LoDWord(Cpu.Accu2), 9u);
}

struct FaultCase {
    const char* proc;
    uint32_t pop;
    uint64_t accu1;
};

class PopFault : public ExprStackTest, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(PopFault, IsRuntimeError808) {
    const FaultCase& c = GetParam();
    PushValues({c.pop});
    Cpu.Accu1 = c.accu1;
    EXPECT_THROW(Exec(c.proc), EHostFault) << c.proc;
}

INSTANTIATE_TEST_SUITE_P(Faults, PopFault, ::testing::Values(
    FaultCase{"PopAC_DINTplus", 0x7FFFFFFF, 1}, FaultCase{"PopAC_DINTminus", 0x80000000, 1},
    FaultCase{"PopAC_DINTmal", 0x10000, 0x10000}, FaultCase{"PopAC_UDINTminus", 1, 2},
    FaultCase{"PopAC_UDINTplus", 0xFFFFFFFF, 1}, FaultCase{"PopAC_UDINTmal", 0x10000, 0x10000},
    FaultCase{"PopAC_UDINTmal", 0xFFFFFFFF, 0xFFFFFFFF}, FaultCase{"PopAC_DINTmal", 0x80000000, 0x80000000},
    FaultCase{"PopAC_DINTdurch", 5, 0}, FaultCase{"PopAC_SINTmod", 5, 0x100},
    FaultCase{"PopAC_DINTdurch", 0x80000000, 0xFFFFFFFF}, FaultCase{"PopAC_REALdurch", 0x3F800000, 0},
    FaultCase{"PopACDINT_ANYINTpower", 2, 31}, FaultCase{"PopACINT_ANYINTpower", 0xFFFE, 32},
    FaultCase{"PopACREAL_ANYINTpower", 0x7F000000, 2}));

TEST_F(ExprStackTest, OverflowEndsTheRunWith808) {
    // RunBlock clears the stacks; the value is pushed inside the block.
    Block ob(OB_Opt, 1, 64);
    ob.Net(1).P("PushAC_pr").P("PopAC_DINTplus").P("PE_pr");
    ob.Store();
    Cpu.Accu1 = 0x7FFFFFFF;
    RunOb1();
    EXPECT_EQ(LastRuntimeError.Nr, 808);
    EXPECT_TRUE(CpuStopped());
}

TEST_F(ExprStackTest, IncrementBySecondValue) {
    PushValues({10, 20});
    Cpu.Accu1 = H(0xABCD0005);
    Exec("IncA1umAC2INT");
    EXPECT_EQ(Cpu.Accu1, H(0xABCD000F));
    EXPECT_EQ(Cpu.ValuesTopIx, 1);  // nothing popped
    Cpu.Accu1 = H(0x7FFFFFFF);
    EXPECT_THROW(Exec("IncA1umAC2DINT"), EHostFault);
    PushValues({0x7F});
    Cpu.Accu1 = H(0);  // second is 20 now
    Exec("IncA1umAC2SINT");
    EXPECT_EQ(Cpu.Accu1, H(20));
}

TEST_F(ExprStackTest, MaximumAndMinimumInTheirType) {
    const struct {
        const char* proc;
        uint32_t top;
        uint64_t accu1;
        uint32_t topAfter;
    } cases[] = {
        {"Stack_INTmax", 5, H(7), 7},          {"Stack_INTmax", 7, H(5), 7},
        {"Stack_USINTmin", 0x01, H(0xFF), 0x01}, {"Stack_SINTmin", 0x01, H(0xFF), 0xFF},
        {"Stack_UINTmax", 0x7FFF, H(0x8000), 0x8000}, {"Stack_INTmax", 0x7FFF, H(0x8000), 0x7FFF},
        {"Stack_UDINTmin", 1, H(0xFFFFFFFF), 1}, {"Stack_DINTmin", 1, H(0xFFFFFFFF), 0xFFFFFFFF},
        {"Stack_REALmax", std::bit_cast<uint32_t>(1.0f), R(2.0f), std::bit_cast<uint32_t>(2.0f)},
        {"Stack_REALmin", std::bit_cast<uint32_t>(1.0f), R(2.0f), std::bit_cast<uint32_t>(1.0f)},
    };
    for (const auto& c : cases) {
        ClearValues();
        PushValues({c.top});
        Cpu.Accu1 = c.accu1;
        Exec(c.proc);
        EXPECT_EQ(TopValue(), c.topAfter) << c.proc;
        EXPECT_EQ(Cpu.Accu1, c.accu1);
    }
}

TEST_F(ExprStackTest, NotOfTheParts) {
    Cpu.Accu1 = H(0x12345678);
    Exec("NOT_BYTE_pr");
    EXPECT_EQ(Cpu.Accu1, H(0x12345687));
    Exec("NOT_WORD_pr");
    EXPECT_EQ(Cpu.Accu1, H(0x1234A978));
    Exec("NOT_DWORD_pr");
    EXPECT_EQ(Cpu.Accu1, H(0xEDCB5687));
}

TEST_F(ExprStackTest, RangeChecks) {
    const struct {
        const char* proc;
        uint64_t accu1;
        intptr_t lo, hi;
        int32_t error;
        const char* text;
    } cases[] = {
        {"CheckUSINTrange_pr", H(0x1215), 10, 20, 811, "Wert: 21, erlaubt: 20"},
        {"CheckUSINTrange_pr", H(0x1209), 10, 20, 810, "Wert: 9, erlaubt: 10"},
        {"CheckUSINTrange_pr", H(0x120F), 10, 20, 0, nullptr},
        {"CheckSINTrange_pr", H(0xFF), -5, 5, 0, nullptr},
        {"CheckINTrange_pr", H(0x8000), -100, 100, 810, "Wert: -32768, erlaubt: -100"},
        {"CheckUINTrange_pr", H(0x8000), 0, 0xFFFF, 0, nullptr},
        {"CheckDINTrange_pr", H(0x80000000), -1, 1, 810, "erlaubt: -1"},
        {"CheckUDINTrange_pr", H(0x80000000), 0, 0x7FFFFFFF, 811, "Wert: 2147483648"},
    };
    for (const auto& c : cases) {
        ReleaseStop();
        LastRuntimeError = {};
        Cpu.Accu1 = c.accu1;
        if (c.error) {
            EXPECT_THROW(Exec(c.proc, {IntCell(c.lo), IntCell(c.hi)}), ES7CpuLmError) << c.proc;
            EXPECT_EQ(LastRuntimeError.Nr, c.error) << c.proc;
            EXPECT_NE(LastRuntimeError.Text.find(c.text), std::string::npos) << LastRuntimeError.Text;
        } else {
            Exec(c.proc, {IntCell(c.lo), IntCell(c.hi)});
            EXPECT_EQ(Advanced(), 3) << c.proc;
        }
    }
}

TEST_F(ExprStackTest, MuxSelectsADistance) {
    // k = 2, then three distances from the k cell.
    for (int32_t n = 0; n <= 2; ++n) {
        Cpu.Accu1 = static_cast<uint32_t>(n);
        Exec("MUX_pr", {IntCell(2), IntCell(10), IntCell(20), IntCell(30)});
        EXPECT_EQ(Advanced(), 1 + 10 * (n + 1)) << n;
    }
    const struct {
        int32_t n;
        const char* text;
    } bad[] = {{3, "Auswahl-Parameter von MUX ist zu groß: 3"}, {-1, "Auswahl-Parameter von MUX ist negativ: -1"}};
    for (const auto& b : bad) {
        ReleaseStop();
        host.Errors.clear();
        Cpu.Accu1 = static_cast<uint32_t>(b.n);
        EXPECT_THROW(Exec("MUX_pr", {IntCell(2), IntCell(10), IntCell(20), IntCell(30)}), ES7CpuLmError);
        ASSERT_FALSE(host.Errors.empty());
        EXPECT_NE(host.Errors.back().find(b.text), std::string::npos) << host.Errors.back();
    }
}

TEST_F(ExprStackTest, FullStacksAreRuntimeErrors) {
    for (int i = 0; i < kStackDepth; ++i) Exec("PushAC_pr");
    EXPECT_THROW(Exec("PushAC_pr"), ES7CpuLmError);
    EXPECT_EQ(LastRuntimeError.Nr, 808);
    ReleaseStop();
    for (int i = 0; i < kStackDepth; ++i) Exec("PushV_pr");
    EXPECT_THROW(Exec("PushV_pr"), ES7CpuLmError);
}

}  // namespace
