// Compiling the load, transfer, address-register and data-block statements: the cells
// they become, the operands they refuse, and a program that runs.

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

#include "CompileFixture.h"
#include "core/MessageBoxes.h"
#include "core/RunModes.h"
#include "plc/blocks/S7Bau.h"
#include "plc/cpu/S7ProcsAddr.h"
#include "plc/cpu/S7ProcsCall.h"
#include "plc/cpu/S7ProcsCounter.h"
#include "plc/cpu/S7ProcsTimer.h"
#include "plc/cpu/S7ProcsCondLoad.h"
#include "plc/cpu/S7ProcsLoad.h"
#include "plc/compiler/CompileManager.h"

namespace fs = std::filesystem;

namespace {

using namespace cputest;

class LoadCompileTest : public CompileFixture {};

struct CellsCase {
    TCom c;
    const char* text;
    std::vector<TS7Step> procs;  // the statement's procedure cells in order
    intptr_t operand;            // the first operand cell, when not a host address
    char image;                  // E, A, M: the operand is the host address of byte `operand` there
};

class StatementCells : public LoadCompileTest, public ::testing::WithParamInterface<CellsCase> {};

TEST_P(StatementCells, CompileToTheirProcedures) {
    const CellsCase& k = GetParam();
    ASSERT_EQ(CompileOb1({{k.c, k.text}}), 0) << k.text;
    const TS7Cell* s = FirstStatement();
    EXPECT_EQ(s[0].proc, k.procs[0]) << k.text;
    const TS7Cell op = s[1];
    if (k.image) {
        uint8_t* top = k.image == 'E' ? Cpu.AreaE.top : k.image == 'A' ? Cpu.AreaA.top : Cpu.AreaM.top;
        EXPECT_EQ(op.p, top - k.operand) << k.text;
    } else {
        EXPECT_EQ(op.i, k.operand) << k.text;
    }
    if (k.procs.size() > 1) {
        EXPECT_EQ(s[2].proc, k.procs[1]) << k.text;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Statements, StatementCells,
    ::testing::Values(CellsCase{l__tok, "DBW 2", {&LWDpr}, 3, 0}, CellsCase{t__tok, "PAW 256", {&TWPpr}, 257, 'A'},
                      CellsCase{t__tok, "MW 10", {&TWPpr}, 11, 'M'}, CellsCase{l__tok, "MB 3", {&LBPpr}, 3, 'M'},
                      CellsCase{l__tok, "PEW 4", {&LWPpr}, 5, 'E'}, CellsCase{CL_Tok, "MW 10", {&CLWPpr}, 11, 'M'},
                      CellsCase{l__tok, "DBW [MD 8]", {&LMD_Ar, &LWDxpr}, 11, 'M'},
                      CellsCase{l__tok, "P#M 10.0", {&LK_pr}, 0x83000050, 0},
                      CellsCase{l__tok, "LD 4", {&LDLpr}, 7, 0}, CellsCase{t__tok, "DBD 8", {&TDDpr}, 11, 0},
                      CellsCase{TAR1tok, "MD 4", {&TAR1md}, 7, 'M'}, CellsCase{LAR1tok, "P#DBX 0.0", {&LAR1ko}, 0x84000000, 0},
                      CellsCase{CT_Tok, "DBB 1", {&CTBDpr}, 1, 0},
                      CellsCase{lc_tok, "T 5", {&LCTpr}, reinterpret_cast<intptr_t>(&S7Timers[5]), 0},
                      CellsCase{l__tok, "Z 7", {&LZ__zr}, reinterpret_cast<intptr_t>(&S7Counters[7]), 0},
                      CellsCase{l__tok, "W#16#ABCD", {&LK_pr}, 0xABCD, 0}, CellsCase{l__tok, "L#-2", {&LK_pr}, 0xFFFFFFFE, 0},
                      CellsCase{LAR2tok, "LD 8", {&LAR2ld}, 11, 0}));

// An FC's parameters lie above its frame header: reached by negative displacements.
TEST_F(LoadCompileTest, FcParametersAreLoadedAboveTheLocalTop) {
    auto* fc = static_cast<TS7Bau*>(CodeBausteinList().CreateCodeBaustein(FC_Opt, 2));
    fc->FDeklaB->AddNewLine("a", FInDekla, "INT");
    fc->FDeklaB->UpdateMainDekla();
    auto l = std::make_unique<TS7Line>();
    l->C = l__tok;
    l->Arga.FSym = "#a";
    fc->an(0)->Add(std::move(l));
    int32_t err = -1;
    CompileManager().CompileEinBau(*fc, err);
    ASSERT_EQ(err, 0);
    RCodeMemAddr* rec = S7Mem().GiveCodeStart(FC_Opt, 2, err);
    const TS7Cell* s = &S7Code[rec->Start.load() + 4];
    EXPECT_EQ(s[0].proc, &LWLpr);
    EXPECT_EQ(s[1].i, 0 + 1 - (2 + 8));  // byte 0 + 1, then the parameter area and the header
}

TEST_F(LoadCompileTest, OpeningADataBlock) {
    int32_t err = 0;
    S7Mem().MakeDB(7, 10, err);
    ASSERT_EQ(CompileOb1({{auftok, "DB 7"}, {l__tok, "DBW 0"}}), 0);
    const TS7Cell* s = FirstStatement();
    EXPECT_EQ(s[0].proc, &AufDB_pr);
    EXPECT_EQ(s[1].p, S7Mem().GiveDbStart(NrSym(7), err));
    CodeBausteinList().ClearUpCodeBausteinList();
    S7Mem().ClearUpMemManager();
    CompileOb1({{auftok, "DB 9"}});
    EXPECT_EQ(LineError(0), 647);
    CodeBausteinList().ClearUpCodeBausteinList();
    CompileOb1({{auftok, "MW 2"}});
    EXPECT_EQ(LineError(0), 637);
}

TEST_F(LoadCompileTest, RefusedOperandsKeepTheBlockOut) {
    struct {
        TCom c;
        const char* text;
        int32_t err;
    } cases[] = {{l__tok, "PAW 256", 658}, {l__tok, "PAB 0", 657}, {t__tok, "PEW 0", 661}, {LAR1tok, "DBW 2", 628},
                 {TAR1tok, "MW 2", 629}, {lc_tok, "MW 2", 281}, {t__tok, "T 1", 281}};
    for (const auto& k : cases) {
        CodeBausteinList().ClearUpCodeBausteinList();
        S7Mem().ClearUpMemManager();
        CompileOb1({{k.c, k.text}});
        EXPECT_EQ(LineError(0), k.err) << k.text;
        int32_t e = 0;
        EXPECT_EQ(S7Mem().GiveCodeStart(OB_Opt, 1, e)->Start.load(), 0) << k.text;
    }
}

// A compiled program moves words, loads a timer as BCD and transfers only with RLO 1.
TEST_F(LoadCompileTest, CompiledLoadsAndTransfersRun) {
    ASSERT_EQ(CompileOb1({{l__tok, "MW 0"},
                          {t__tok, "MW 10"},
                          {l__tok, "W#16#1234"},
                          {t__tok, "MW 20"},
                          {u__tok, "E 0.0"},
                          {CL_Tok, "MW 20"},
                          {CT_Tok, "MW 30"},
                          {l__tok, "P#M 40.0"},
                          {LAR1tok, ""},
                          {l__tok, "B#16#5A"},
                          {t__tok, "MB [AR1, P#1.0]"}}),
              0);
    *image.M(0) = 0xAB;
    *image.M(1) = 0xCD;
    *image.E(0) = 0;
    RunBlock(OB_Opt, 1);
    EXPECT_EQ(*image.M(10), 0xAB);
    EXPECT_EQ(*image.M(11), 0xCD);
    EXPECT_EQ(HostWord(image.M(21)), 0x1234);
    EXPECT_EQ(HostWord(image.M(31)), 0);  // RLO 0: nothing transferred
    EXPECT_EQ(*image.M(41), 0x5A);
    *image.E(0) = 1;
    RunBlock(OB_Opt, 1);
    EXPECT_EQ(HostWord(image.M(31)), 0x1234);
}

}  // namespace
