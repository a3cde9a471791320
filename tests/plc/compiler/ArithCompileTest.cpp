// Compiling the arithmetic, accumulator and control statements: the cells they become,
// the operands they refuse, the block ends by block kind, and programs that run.

#include <gtest/gtest.h>

#include <cstring>

#include "CompileFixture.h"
#include "core/MakroExceptionBase.h"
#include "plc/compiler/S7Compiler.h"
#include "plc/cpu/PlcArea.h"
#include "plc/cpu/S7ProcsAccu.h"
#include "plc/cpu/S7ProcsArith.h"
#include "plc/cpu/S7ProcsBit.h"
#include "plc/cpu/S7ProcsCall.h"
#include "plc/cpu/S7ProcsCompare.h"
#include "plc/cpu/S7ProcsConvert.h"
#include "plc/cpu/S7ProcsShift.h"
#include "plc/cpu/S7ProcsWatch.h"

namespace {

using namespace cputest;

class ArithCompileTest : public CompileFixture {
protected:
    void TearDown() override {
        SetStartWithError(false);
        CompileFixture::TearDown();
    }
};

struct CellsCase {
    TCom c;
    const char* text;
    TS7Step proc;
    std::vector<intptr_t> operands;  // the operand cells that follow the procedure
};

class ArithStatementCells : public ArithCompileTest, public ::testing::WithParamInterface<CellsCase> {};

// The statement's procedure, exactly its operand cells, then the end of OB 1.
TEST_P(ArithStatementCells, CompileToTheirProcedureAndCells) {
    const CellsCase& k = GetParam();
    ASSERT_EQ(CompileOb1({{k.c, k.text}}), 0) << ComToStr(k.c) << " " << k.text;
    const TS7Cell* s = FirstStatement();
    EXPECT_EQ(s[0].proc, k.proc) << ComToStr(k.c) << " " << k.text;
    for (size_t i = 0; i < k.operands.size(); ++i) EXPECT_EQ(s[1 + i].i, k.operands[i]) << ComToStr(k.c);
    EXPECT_EQ(s[1 + k.operands.size()].proc, &PE_pr) << ComToStr(k.c) << " " << k.text;
}

INSTANTIATE_TEST_SUITE_P(
    Statements, ArithStatementCells,
    ::testing::Values(
        CellsCase{pI_tok, "", &pI_pr, {}}, CellsCase{dI_tok, "", &dI_pr, {}}, CellsCase{modtok, "", &MODpr, {}},
        CellsCase{xD_tok, "", &xD_pr, {}}, CellsCase{dR_tok, "", &dR_pr, {}}, CellsCase{mLR_tok, "", &mLR_pr, {}},
        CellsCase{ABS_tok, "", &ABS_REAL_pr, {}}, CellsCase{LABStok, "", &ABS_LREAL_pr, {}},
        CellsCase{SQRTtok, "", &SQRTpr, {}}, CellsCase{LOG_tok, "", &LOG_pr, {}}, CellsCase{LLOG_tok, "", &LLOG_pr, {}},
        CellsCase{NEGLRtok, "", &NEGLRpr, {}}, CellsCase{LATANtok, "", &LATANpr, {}},
        CellsCase{ggItok, "", &ggIpr, {}}, CellsCase{kgDtok, "", &kgDpr, {}}, CellsCase{ugRtok, "", &ugRpr, {}},
        CellsCase{ggLRtok, "", &gLgRpr, {}}, CellsCase{kLR_tok, "", &kLR_pr, {}},
        CellsCase{BTI__tok, "", &BTI__pr, {}}, CellsCase{RNDp_tok, "", &RNDp_pr, {}},
        CellsCase{RNDm_tok, "", &RNDm_pr, {}}, CellsCase{iTLR_tok, "", &iTLR_pr, {}},
        CellsCase{LRNDm_tok, "", &LRNDm_pr, {}}, CellsCase{LTRUNCtok, "", &LTRUNCpr, {}},
        CellsCase{NEGDtok, "", &NEGDpr, {}}, CellsCase{TAK_tok, "", &TAK_pr, {}}, CellsCase{LEAVtok, "", &LEAVEpr, {}},
        CellsCase{POP_tok, "", &POP_pr, {}}, CellsCase{NOTtok, "", &NOT_BOOL_Pr, {}},
        CellsCase{SAVETok, "", &SAVEpr, {}}, CellsCase{CLRtok, "", &CLRpr, {}}, CellsCase{HLTtok, "", &BREAKpr, {}},
        CellsCase{RaiseTok, "", &DebugRaise_pr, {}}, CellsCase{LM_tok, "", &DebugRuntimeError_pr, {}},
        CellsCase{NOP_tok, "0", &NOP_pr, {}}, CellsCase{ssstok, "", &NOP_pr, {}}, CellsCase{BLD_tok, "130", &BLD_pr, {}},
        CellsCase{UW_tok, "", &UW___pr, {}}, CellsCase{UW_tok, "W#16#FF00", &UWK__pr, {0xFF00}},
        CellsCase{XOWtok, "W#16#8001", &XOWK_pr, {0x8001}}, CellsCase{OD_tok, "", &OD___pr, {}},
        CellsCase{UD_tok, "DW#16#F0F0F0F0", &UDK__pr, {static_cast<intptr_t>(0xF0F0F0F0u)}},
        CellsCase{SLW_tok, "", &SLW2pr, {}}, CellsCase{SLW_tok, "15", &SLW_pr, {15}},
        CellsCase{SSI_tok, "3", &SSI_pr, {3}}, CellsCase{SSD_tok, "", &SSD2pr, {}}, CellsCase{RRD_tok, "31", &RRD_pr, {31}},
        CellsCase{RLDAtok, "", &RLDApr, {}}, CellsCase{RRDAtok, "", &RRDApr, {}},
        CellsCase{p__tok, "L#70000", &p__pr, {70000}}, CellsCase{INC_tok, "255", &INC_pr, {255}},
        CellsCase{DEC_tok, "1", &DEC_pr, {1}}, CellsCase{pe_tok, "", &PE_pr, {}},
        CellsCase{MCRAtok, "", &NOP_pr, {}}, CellsCase{kMCRtok, "", &NOP_pr, {}}));

// The end a block statement compiles to depends on the kind of block.
TEST_F(ArithCompileTest, BlockEndsByBlockKind) {
    struct {
        TOpt kind;
        uint16_t nr;
        TCom c;
        TS7Step proc;
    } cases[] = {{OB_Opt, 100, BE_tok, &PE_pr}, {OB_Opt, 35, BEAtok, &PE_pr}, {OB_Opt, 1, BEBtok, &PEBpr},
                 {OB_Opt, 80, BE_tok, &BE_pr},  {FC_Opt, 5, BE_tok, &BE_pr},   {FC_Opt, 5, BEBtok, &BEBpr},
                 {FB_Opt, 2, BEAtok, &BE_pr},   {FB_Opt, 2, pe_tok, &PE_pr}};
    for (const auto& k : cases) {
        CodeBausteinList().ClearUpCodeBausteinList();
        S7Mem().ClearUpMemManager();
        ASSERT_EQ(CompileBlock(k.kind, k.nr, {{k.c, ""}}), 0) << BauTypNrToStr(k.kind, k.nr);
        EXPECT_EQ(FirstStatement()[0].proc, k.proc) << BauTypNrToStr(k.kind, k.nr) << " " << ComToStr(k.c);
    }
}

// BEB ends the open implicit O bracket first, as every conditional end of logic does.
TEST_F(ArithCompileTest, ConditionalBlockEndClosesTheImplicitOrBracket) {
    ASSERT_EQ(CompileBlock(FC_Opt, 5, {{u__tok, "E 0.0"}, {o__tok, ""}, {u__tok, "E 0.1"}, {BEBtok, ""}}), 0);
    const TS7Cell* s = FirstStatement();
    // U E 0.0 (3 cells), Ok__pr, U E 0.1 (3 cells), then kO__pr and BEBpr.
    EXPECT_EQ(s[3].proc, &Ok__pr);
    EXPECT_EQ(s[7].proc, &kO__pr);
    EXPECT_EQ(s[8].proc, &BEBpr);
}

// Refused operands keep the block out of block memory and name the error at the line.
TEST_F(ArithCompileTest, RefusedOperands) {
    struct {
        TCom c;
        const char* text;
        int32_t err;
    } cases[] = {{UW_tok, "DW#16#1", 622},  {OW_tok, "MW 2", 622},  {UD_tok, "W#16#1", 636},
                 {XODtok, "MD 4", 636},        {RLDAtok, "1", 11050},  {RRDAtok, "1", 11050},
                 {SLW_tok, "16", 639},      {SRD_tok, "32", 639},
                 {INC_tok, "MW 2", 644},    {p__tok, "MD 4", 644},  {SLD_tok, "MB 3", 644},
                 {FUNCtok, "MW 2", 644}};
    for (const auto& k : cases) {
        CodeBausteinList().ClearUpCodeBausteinList();
        S7Mem().ClearUpMemManager();
        CompileOb1({{k.c, k.text}});
        EXPECT_EQ(LineError(0), k.err) << ComToStr(k.c) << " " << k.text;
        EXPECT_EQ(CodeStart(), 0) << ComToStr(k.c) << " " << k.text;
    }
}

// Going on after errors, a refused statement leaves runnable cells: an out-of-range count
// still has its cell (0), a refused operand becomes NOP_pr.
TEST_F(ArithCompileTest, AfterErrorsTheCodeStaysAligned) {
    SetStartWithError(true);
    ASSERT_EQ(CompileOb1({{SLW_tok, "16"}, {UW_tok, "DW#16#1"}, {RLDAtok, "1"}, {INC_tok, "MW 2"}, {TAK_tok, ""}}), 0);
    EXPECT_EQ(LineError(0), 639);
    EXPECT_EQ(LineError(1), 622);
    EXPECT_EQ(LineError(2), 11050);
    EXPECT_EQ(LineError(3), 644);
    const TS7Cell* s = FirstStatement();
    EXPECT_EQ(s[0].proc, &SLW_pr);
    EXPECT_EQ(s[1].i, 0);
    EXPECT_EQ(s[2].proc, &NOP_pr);
    EXPECT_EQ(s[3].proc, &NOP_pr);
    EXPECT_EQ(s[4].proc, &NOP_pr);
    EXPECT_EQ(s[5].proc, &TAK_pr);
    EXPECT_EQ(s[6].proc, &PE_pr);
    EXPECT_TRUE(RunOb1());
}

TEST_F(ArithCompileTest, FunctionNumbersAreChecked) {
    ASSERT_EQ(CompileOb1({{FUNCtok, "5"}}), 0);
    EXPECT_EQ(FirstStatement()[1].i, 5);
    for (const char* nr : {"13", "300"}) {
        CodeBausteinList().ClearUpCodeBausteinList();
        S7Mem().ClearUpMemManager();
        CompileOb1({{FUNCtok, nr}});
        EXPECT_EQ(LineError(0), std::string(nr) == "13" ? 30027 : 639) << nr;
    }
}

TEST_F(ArithCompileTest, MasterControlRelayWarnsAndCompilesToNop) {
    ASSERT_EQ(CompileOb1({{MCRktok, ""}, {MCRAtok, ""}}), 0);
    EXPECT_TRUE(boxes.Saw("Master-Control-Relais ist nicht implementiert"));
    EXPECT_EQ(FirstStatement()[1].proc, &NOP_pr);
}

TEST_F(ArithCompileTest, ExternalEndsTheCompileWithItsException) {
    try {
        CompileOb1({{pI_tok, ""}, {EXTtok, ""}});
        FAIL() << "no exception";
    } catch (const EMakroException& e) {
        EXPECT_NE(std::string(e.what()).find("#141121_0846 EXTERNAL"), std::string::npos);
    }
    EXPECT_EQ(CodeStart(), 0);
}

// A compiled program computes with integers, words, shifts and comparisons, and ends by
// BEB only when the RLO is 1.
TEST_F(ArithCompileTest, CompiledArithmeticRuns) {
    ASSERT_EQ(CompileOb1({{l__tok, "7"},       {l__tok, "-2"},        {dI_tok, ""},        {t__tok, "MD 0"},
                          {l__tok, "MW 10"},   {SLW_tok, "4"},        {OW_tok, "W#16#000F"}, {t__tok, "MW 4"},
                          {l__tok, "L#10"},    {l__tok, "L#4"},       {modtok, ""},        {p__tok, "L#-3"},
                          {INC_tok, "5"},      {t__tok, "MD 6"},      {l__tok, "MW 4"},    {l__tok, "W#16#123F"},
                          {glItok, ""},        {gl_tok, "A 0.0"},     {u__tok, "E 0.0"},   {BEBtok, ""},
                          {l__tok, "1"},       {t__tok, "MW 20"}}),
              0);
    SetHostWord(image.M(11), 0x0123);
    *image.E(0) = 1;
    ASSERT_TRUE(RunOb1());
    // 7 / -2: quotient -3 in the low word, remainder 1 in the high word.
    EXPECT_EQ(HostWord(image.M(3)), 0xFFFD);
    EXPECT_EQ(HostWord(image.M(1)), 1);
    EXPECT_EQ(HostWord(image.M(5)), 0x123F);
    uint32_t md6 = 0;
    std::memcpy(&md6, image.M(9), 4);
    EXPECT_EQ(md6, 0xFFFFFF04u);  // 10 MOD 4 + -3 = -1; INC counts in the low byte only
    EXPECT_EQ(*image.A(0) & 1, 1);
    EXPECT_EQ(HostWord(image.M(21)), 0);  // BEB ended the run
    *image.E(0) = 0;
    ASSERT_TRUE(RunOb1());
    EXPECT_EQ(HostWord(image.M(21)), 1);
}

// Faults of the compiled statements are runtime errors that stop the CPU: a BCD digit
// above 9 in a counter preset or a time value. (Arithmetic faults are status bits.)
class CompiledFault : public ArithCompileTest,
                      public ::testing::WithParamInterface<std::vector<std::pair<TCom, std::string>>> {};

TEST_P(CompiledFault, IsRuntimeError808) {
    ASSERT_EQ(CompileOb1(GetParam()), 0);
    EXPECT_FALSE(RunOb1BothWays());
    EXPECT_EQ(LastRuntimeError.Nr, 808);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, CompiledFault,
    ::testing::Values(std::vector<std::pair<TCom, std::string>>{{SETtok, ""}, {l__tok, "W#16#00A0"}, {s__tok, "Z 1"}},
                      std::vector<std::pair<TCom, std::string>>{
                          {SETtok, ""}, {l__tok, "W#16#000B"}, {SE_tok, "T 1"}}));

}  // namespace
