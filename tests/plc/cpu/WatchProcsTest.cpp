// Status watch, break conditions and the debug statements.

#include "AccuCases.h"
#include "plc/cpu/S7ProcsWatch.h"
#include "plc/cpu/S7Watch.h"

using namespace cputest;

namespace {

class WatchTest : public ProcExecTest {
protected:
    void SetUp() override {
        ProcExecTest::SetUp();
        Cpu.WatchOff = 0;
        Cpu.Accu1 = 0x1111111122222222ull;
        Cpu.Accu2 = 0x3333333344444444ull;
        Cpu.STA = 1;
        Cpu.WatchValue = 0xABCD1234;
    }
    TWatch w;
};

TEST_F(WatchTest, DumpFindsTheOperandStateAndRestoresTheRlo) {
    for (const uint8_t bit : {0, 1}) {
        *image.E(2) = bit ? 0x08 : 0xF7;
        w = TWatch{};
        w.AcD = 9;
        w.WatchNeu = wnAlt;
        Cpu.RLO = 1;
        Cpu.FirstCheck = 0;
        // DumpWatch5 with the three-cell first check of the operand.
        Exec("DumpWatch5", {PtrCell(&w), ProcCell(Proc("e___pr")), PtrCell(image.E(2)), IntCell(0x08)});
        EXPECT_EQ(Advanced(), 5);
        EXPECT_EQ(w.Val, bit ? vTrue : vFalse);
        EXPECT_EQ(Cpu.RLO, 1);
        EXPECT_EQ(Cpu.FirstCheck, 0);
        EXPECT_TRUE(w.VKE);
        EXPECT_EQ(w.Ac1, 0x22222222);
        EXPECT_EQ(w.Ac2, 0x44444444);
        EXPECT_TRUE(w.StackV);
        EXPECT_EQ(w.TZVal, 0x1234);
        EXPECT_EQ(w.WatchNeu, wnNeu);
        EXPECT_EQ(w.AcD, 9);  // the 4- and 5-cell forms leave the display format
    }
}

TEST_F(WatchTest, FourCellDumpRunsTwoSubProcedures) {
    // An empty one-cell statement, then the indirect first check of E 1.3.
    Cpu.IndBitAdr = 1 * 8 + 3;
    *image.E(1) = 0x08;
    Cpu.RLO = 0;
    Cpu.FirstCheck = 1;
    Exec("DumpWatch4", {PtrCell(&w), ProcCell(Proc("NOP_pr")), ProcCell(Proc("e___ex"))});
    EXPECT_EQ(Advanced(), 4);
    EXPECT_EQ(w.Val, vTrue);
    EXPECT_EQ(Cpu.RLO, 0);
    EXPECT_EQ(Cpu.FirstCheck, 1);
}

TEST_F(WatchTest, ThreeCellFormsWriteTheirDisplayFormat) {
    const struct {
        const char* proc;
        uint8_t acd;
    } cases[] = {{"DumpWatch3", 0}, {"DumpWatch3Int", 1}, {"DumpWatch3Long", 2}, {"DumpWatch3Real", 3},
                 {"DumpWatch3Hex", 4}, {"DumpWatch3Dual", 5}, {"DumpWatch3Chr", 6}};
    Cpu.IndBitAdr = 0;
    *image.E(0) = 0;
    for (const auto& c : cases) {
        w.AcD = 99;
        Exec(c.proc, {PtrCell(&w), ProcCell(Proc("e___ex"))});
        EXPECT_EQ(Advanced(), 3) << c.proc;
        EXPECT_EQ(w.AcD, c.acd) << c.proc;
        EXPECT_EQ(w.Val, vFalse) << c.proc;
    }
}

TEST_F(WatchTest, WatchOffOnlySkipsTheCells) {
    Cpu.WatchOff = 1;
    w.Ac1 = 77;
    *image.E(0) = 1;
    Exec("DumpWatch3", {PtrCell(&w), ProcCell(Proc("e___ex"))});
    EXPECT_EQ(Advanced(), 3);
    EXPECT_EQ(w.Ac1, 77);
    EXPECT_EQ(w.Val, vNone);
}

class ShownNetwork : public TWatchedBlock {
public:
    int32_t Shown = 2;
    bool S7BauWatchDeaktiv(int32_t netzNr0) const override { return netzNr0 != Shown; }
};

TEST_F(WatchTest, ActivationAsksTheBlock) {
    ShownNetwork block;
    Exec("AktivateWatch", {IntCell(2), PtrCell(&block)});
    EXPECT_EQ(Advanced(), 3);
    EXPECT_EQ(Cpu.WatchOff, 0);
    Exec("AktivateWatch", {IntCell(3), PtrCell(&block)});
    EXPECT_EQ(Cpu.WatchOff, 1);
    Exec("AktivateWatchPermanent", {IntCell(3), IntCell(0)});
    EXPECT_EQ(Advanced(), 3);
    EXPECT_EQ(Cpu.WatchOff, 0);
    Exec("RefreshWatch", {IntCell(0)});
    EXPECT_EQ(Advanced(), 2);
}

TEST_F(WatchTest, BreakConditionsSetTheRequest) {
    const struct {
        const char* proc;
        uint8_t rlo, request;
    } cases[] = {{"BreakPointAll", 0, 1}, {"BreakPointEins", 1, 1}, {"BreakPointEins", 0, 0},
                 {"BreakPointRise", 1, 1}, {"BreakPointNull", 0, 1}, {"BreakPointNull", 1, 0},
                 {"BreakPointFall", 1, 0}, {"BreakPointFall", 0, 1}};
    for (const auto& c : cases) {
        BreakRequest.store(c.request ^ 1);
        Cpu.RLO = c.rlo;
        Exec(c.proc);
        EXPECT_EQ(BreakRequest.load(), c.request) << c.proc << " rlo " << int(c.rlo);
        EXPECT_EQ(Advanced(), 0);
        EXPECT_EQ(FindProcByName(c.proc)->Cells, 0);
    }
    BreakRequest.store(0);
}

TEST_F(WatchTest, DebugStatements) {
    EXPECT_EQ(RunError(&DebugRaise_pr), 808);
    EXPECT_NE(LastRuntimeError.Text.find("Debug - exception"), std::string::npos) << LastRuntimeError.Text;
    ReleaseStop();
    host.ErrorHelp.clear();
    EXPECT_EQ(RunError(&DebugRuntimeError_pr), 0);  // help context 0
    ASSERT_EQ(host.ErrorHelp.size(), 1u);
    EXPECT_NE(host.Errors.back().find("Runtime error for debug purpose"), std::string::npos);
    EXPECT_TRUE(CpuStopped());
    // Known to the loop, not named by the dump.
    EXPECT_EQ(FindProc(&DebugRaise_pr)->Name, nullptr);
    EXPECT_TRUE(IsProcedureCell(ProcCell(&DebugRuntimeError_pr)));
}

}  // namespace
