// The execution loop: block start, program end, end checks, STOP, runtime errors, calls.

#include "CpuTestSupport.h"

#include <chrono>
#include <functional>
#include <thread>

#include "core/ErrorNumbers.h"
#include "core/Location.h"
#include "plc/cpu/CpuWatchDog.h"
#include "plc/cpu/S7ProcsBit.h"
#include "plc/cpu/S7ProcsAccu.h"
#include "plc/cpu/S7ProcsCall.h"

using namespace cputest;

namespace {

class RunBlockTest : public CpuTest {};

TEST_F(RunBlockTest, OutputFollowsInputOverScans) {
    Block ob1(OB_Opt, 1);
    ob1.Net(1).P("U___pr").Bit(image.E(0), 0).P("gl__pr").Bit(image.A(0), 0).P("PE_pr");
    ASSERT_EQ(ob1.Store(), 100);
    // The sequence has both edges and a repeated 1, so an output that merely toggled or stuck
    // would fail.
    for (uint8_t in : {0, 1, 1, 0, 1}) {
        *image.E(0) = in;
        ASSERT_TRUE(RunOb1());
        EXPECT_EQ(*image.A(0) & 1, in);
    }
    EXPECT_TRUE(host.Errors.empty());
    EXPECT_EQ(Cpu.LocCode, 0u);
}

// Uk__pr opens a bracket that nothing closes, and this is noticed at the program end. One error
// must give one report, one halt and one opened editor place.
TEST_F(RunBlockTest, OpenBracketEndsWithError800AndStop) {
    Block ob1(OB_Opt, 1);
    ob1.Net(1).P("Uk__pr").P("U___pr").Bit(image.E(0), 0).P("PE_pr");
    ob1.Store();
    EXPECT_FALSE(RunOb1());
    EXPECT_EQ(LastRuntimeError.Nr, 800);
    EXPECT_TRUE(CpuStopped());
    ASSERT_EQ(host.Errors.size(), 1u);
    EXPECT_NE(host.Errors[0].find("#110718_0601\r\nLaufzeitfehler in Baustein OB 1, Netzwerk 1, Zeile 1: " +
                                  ErrorNumberText(800)),
              std::string::npos);
    EXPECT_EQ(host.Halts, 1);
    ASSERT_EQ(host.Opened.size(), 1u);
    EXPECT_EQ(host.Opened[0].FFileName, "OB1.S7");
    EXPECT_EQ(host.Opened[0].FNetzNr, 0);
    // The error carries the place: network 1 (from 0) of OB 1 in the STL editor.
    auto* where = dynamic_cast<TLocationS7Editor*>(LastRuntimeError.Location.get());
    ASSERT_NE(where, nullptr);
    EXPECT_EQ(where->FNetwork, 0);
    EXPECT_EQ(where->BauLocInfo().LBauNr, 1);
    EXPECT_EQ(where->BauLocInfo().LBauName, "OB1");

    // STOP: the next run returns at once, touching nothing.
    *image.E(0) = 1;
    // A marker value: if it is still there afterwards, no statement ran. RunOb1 gives true here
    // because being stopped is not a new error.
    Cpu.IP = 12345;
    EXPECT_TRUE(RunOb1());
    EXPECT_EQ(Cpu.IP, 12345);
    EXPECT_EQ(host.Errors.size(), 1u);
}

// The stacks and the local data top must be back at their start when the program ends;
// each leftover is its own runtime error and stops the CPU.
void LeaveACallEntry() {
    // The procedures defined in this test advance IP themselves; the loop would otherwise run the
    // same cell again.
    PushCall(0, 0);
    Cpu.IP += 1;
}
void LeaveAFrame() {
    PushFrame();
    Cpu.IP += 1;
}
void MoveTheLocalTop() {
    Cpu.LP -= 8;
    Cpu.IP += 1;
}

// NOP_pr is the counter-check that a plain block ends without error. The call entry left by the
// first case must not reach the second, which would then report 802 instead of 803.
TEST_F(RunBlockTest, LeftoversAtTheProgramEndAreRuntimeErrors) {
    const struct {
        TS7Step proc;
        int32_t nr;
    } cases[] = {{&LeaveACallEntry, 802}, {&LeaveAFrame, 803}, {&MoveTheLocalTop, 803}, {&NOP_pr, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nr);
        // The case before may have stopped the CPU, and its error would still be recorded.
        SetCpuStop(false);
        LastRuntimeError = {};
        Block ob1(OB_Opt, 1);
        ob1.Net(1).P(c.proc).P("PE_pr");
        ob1.Store();
        EXPECT_EQ(RunOb1(), c.nr == 0);
        EXPECT_EQ(LastRuntimeError.Nr, c.nr);
        EXPECT_EQ(CpuStopped(), c.nr != 0);
    }
}

TEST_F(RunBlockTest, StoringABlockClearsStop) {
    SetCpuStop(true);
    Block ob1(OB_Opt, 1);
    ob1.Net(1).P("PE_pr");
    ob1.Store();
    EXPECT_FALSE(CpuStopped());
}

// A missing OB 35 is passed over, a missing OB 1 stops the CPU. Neither counts as a runtime error,
// so nothing is reported.
TEST_F(RunBlockTest, MissingOb1SetsStopOtherObsAreSkipped) {
    RunBlock(OB_Opt, 35);
    EXPECT_FALSE(CpuStopped());
    RunBlock(OB_Opt, 1);
    EXPECT_TRUE(CpuStopped());
    EXPECT_TRUE(host.Errors.empty());
}

TEST_F(RunBlockTest, StartStateOfABlock) {
    // The registers get values other than the expected start state, so that a reset which did not
    // happen is seen.
    Cpu.RLO = 1;
    Cpu.FirstCheck = 0;
    Cpu.BR = 1;
    Cpu.AR1 = Cpu.AR2 = 77;
    Cpu.Accu1 = 5;
    // Static because the lambda below becomes a plain function pointer and so cannot capture
    // anything.
    static uint8_t rlo, fc, br;
    Block ob1(OB_Opt, 1, 20);
    ob1.Net(1).P(+[] { rlo = Cpu.RLO; fc = Cpu.FirstCheck; br = Cpu.BR; Cpu.IP += 1; }).P("PE_pr");
    ob1.Store();
    ASSERT_TRUE(RunOb1());
    EXPECT_EQ(rlo, 0);
    EXPECT_EQ(fc, 1);
    EXPECT_EQ(br, 0);
    EXPECT_EQ(Cpu.AR1, 0u);
    EXPECT_EQ(Cpu.AR2, 0u);
    EXPECT_EQ(Cpu.Accu1, 5u);  // accumulators keep their values
}

TEST_F(RunBlockTest, Ob1FindsItsCycleTimeInLocalWord6) {
    // T LW 6 is not here yet: read the local data after the run.
    Block ob1(OB_Opt, 1, 20);
    ob1.Net(1).P("PE_pr");
    ob1.Store();
    // The first run only leaves its time stamp of 1000; the second, at 1100, finds a difference of
    // 100.
    host.Now = 1000;
    RunOb1();
    host.Now = 1100;
    RunOb1();
    const uint8_t* lp = LocalStartTop();
    EXPECT_EQ((lp[-6] << 8) | lp[-7], 100);  // PLC bytes 6 and 7, most significant first
    // The last stamp was 1100. Shifted by 50, it gives a cycle time of 50 although the clock has
    // not moved since.
    ShiftCycleStamp(50);
    host.Now = 1100;
    RunOb1();
    EXPECT_EQ((lp[-6] << 8) | lp[-7], 50);
}

TEST_F(RunBlockTest, CallOfMissingFcGives804WithItsName) {
    int32_t err = 0;
    // Gives the address record of FC 5 although no such block is stored. The call cell refers to
    // this record, so the missing code shows only when the call is executed.
    RCodeMemAddr* fc5 = S7Mem().GiveCodeStart(FC_Opt, 5, err);
    Block ob1(OB_Opt, 1);
    ob1.Net(1).P("CallFC_pr").Ptr(fc5).P("PE_pr");
    ob1.Store();
    EXPECT_FALSE(RunOb1());
    EXPECT_EQ(LastRuntimeError.Nr, 804);
    EXPECT_NE(LastRuntimeError.Text.find("Baustein nicht vorhanden: FC 5"), std::string::npos);
    EXPECT_EQ(CallStackCount(), 1);  // pushed before the start was read
    EXPECT_EQ(Cpu.FrameCount, 1);
    EXPECT_TRUE(CpuStopped());
}

// Cell 1 holds the procedure that reports a missing block. ExecCurrentOp is called directly,
// without the run around it that turns errors into a return value, so the exception arrives here.
TEST_F(RunBlockTest, ResetCellReportsMissingBlock) {
    Cpu.LocCode = LocCode(OB_Opt, 1, 1);
    Cpu.IP = 1;
    EXPECT_THROW(ExecCurrentOp(), ES7CpuLmError);
    EXPECT_EQ(LastRuntimeError.Nr, 804);
    EXPECT_EQ(S7Code[0].i, 4);
}

// The caller's local data size, the callee's frame distance and its header.
struct FrameCase {
    const char* what;
    const char* call;
    // Bytes the callee's frame takes from the stack: 8 for the header alone, or 8 + 6 = 14 with
    // six bytes of parameters.
    int32_t frame;
    // Free bytes between the caller's last local byte and the top of the callee's header.
    ptrdiff_t belowCallerByte19;
};

class CallFrameTest : public CpuTest, public ::testing::WithParamInterface<FrameCase> {};

// The caller has 20 bytes of local data, 0 to 19. For the FB the callee's LP must be 19 + 1 + 8 =
// 28 below the start, for the FC with its six parameter bytes 34.
TEST_P(CallFrameTest, CalleeHeaderLiesBelowTheCallersLocalData) {
    const FrameCase& c = GetParam();
    const bool fb = std::string(c.call) == "CallFB_pr";
    int32_t err = 0;
    RCodeMemAddr* callee = S7Mem().GiveCodeStart(fb ? FB_Opt : FC_Opt, 3, err);
    // The callee records its LP into a flag double word through a test procedure.
    static uint8_t* seenLp;
    // The static keeps its value between the parameter rows, so it is reset to keep an old address
    // from passing.
    seenLp = nullptr;
    Block b(fb ? FB_Opt : FC_Opt, 3, 4, c.frame);
    b.Net(1).P(+[] { seenLp = Cpu.LP; Cpu.IP += 1; }).P("BE_pr");
    b.Store();
    Block ob1(OB_Opt, 1, 20);
    ob1.Net(1).P(c.call).Ptr(callee).P("PE_pr");
    ob1.Store();
    ASSERT_TRUE(RunOb1BothWays()) << LastRuntimeError.Text;
    const uint8_t* callerByte19 = LocalStartTop() - 19;
    // The header (8 bytes) sits right above the callee's LP.
    EXPECT_EQ(callerByte19 - (seenLp + 8), c.belowCallerByte19 + 1) << c.what;
    // BE_pr must give back exactly what the call took, or the program end would report 803.
    EXPECT_EQ(Cpu.LP, LocalStartTop());
}

INSTANTIATE_TEST_SUITE_P(Frames, CallFrameTest,
                         ::testing::Values(FrameCase{"FB: header directly below", "CallFB_pr", 8, 0},
                                           FrameCase{"FC with 6 bytes of parameters", "CallFC_pr", 14, 6}));

// The FC opens DB 7 while its caller has DB 5 open. On return both DBReg and DBLow must belong to
// DB 5 again; a mixed pair would describe an area that is neither DB.
TEST_F(RunBlockTest, BlockEndRestoresTheCallersDbRegister) {
    int32_t err = 0;
    S7Mem().MakeDB(5, 10, err);
    S7Mem().MakeDB(7, 20, err);
    RDBRec* db5 = S7Mem().GiveDbStart(NrSym(5), err);
    RDBRec* db7 = S7Mem().GiveDbStart(NrSym(7), err);
    RCodeMemAddr* fc1 = S7Mem().GiveCodeStart(FC_Opt, 1, err);
    static uint8_t* inFc;
    Block fc(FC_Opt, 1);
    fc.Net(1).P("AufDB_pr").Ptr(db7).P(+[] { inFc = Cpu.DBReg; Cpu.IP += 1; }).P("BE_pr");
    fc.Store();
    Block ob1(OB_Opt, 1);
    ob1.Net(1).P("AufDB_pr").Ptr(db5).P("CallFC_pr").Ptr(fc1).P("PE_pr");
    ob1.Store();
    ASSERT_TRUE(RunOb1()) << LastRuntimeError.Text;
    EXPECT_EQ(inFc, db7->S7Start.load());
    EXPECT_EQ(Cpu.DBReg, db5->S7Start.load());
    EXPECT_EQ(Cpu.DBLow, db5->IntelStart.load());
}

// AufCB_pr only prepares DB 9, and CallFB_pr then makes it the instance. Inside the FB, DB 5 is
// opened first so that the DB register visibly changes to DB 9 when TDB_pr swaps the two.
TEST_F(RunBlockTest, CallFbTakesTheInstanceAsDiAndTdbSwaps) {
    int32_t err = 0;
    S7Mem().MakeDB(5, 10, err);
    S7Mem().MakeDB(9, 30, err);
    RDBRec* db5 = S7Mem().GiveDbStart(NrSym(5), err);
    RDBRec* db9 = S7Mem().GiveDbStart(NrSym(9), err);
    RCodeMemAddr* fb2 = S7Mem().GiveCodeStart(FB_Opt, 2, err);
    static uint8_t *di, *dbAfterTdb;
    Block fb(FB_Opt, 2);
    fb.Net(1).P("AufDB_pr").Ptr(db5).P(+[] { di = Cpu.DIReg; Cpu.IP += 1; }).P("TDB_pr")
        .P(+[] { dbAfterTdb = Cpu.DBReg; Cpu.IP += 1; }).P("BE_pr");
    fb.Store();
    Block ob1(OB_Opt, 1);
    ob1.Net(1).P("AufCB_pr").Ptr(db9).P("CallFB_pr").Ptr(fb2).P("PE_pr");
    ob1.Store();
    ASSERT_TRUE(RunOb1()) << LastRuntimeError.Text;
    EXPECT_EQ(di, db9->S7Start.load());
    EXPECT_EQ(dbAfterTdb, db9->S7Start.load());
}

// GiveDbStart gives a record for DB 3 without creating the DB, so the block can be stored and the
// error comes only when the statement runs.
TEST_F(RunBlockTest, OpeningAMissingDbGives806) {
    int32_t err = 0;
    RDBRec* db3 = S7Mem().GiveDbStart(NrSym(3), err);
    Block ob1(OB_Opt, 1);
    ob1.Net(1).P("AufDB_pr").Ptr(db3).P("PE_pr");
    ob1.Store();
    EXPECT_FALSE(RunOb1());
    EXPECT_EQ(LastRuntimeError.Nr, 806);
    EXPECT_NE(LastRuntimeError.Text.find("DB 3 nicht vorhanden"), std::string::npos);
}

TEST_F(RunBlockTest, ConditionalCallWithRloZeroDoesNotCall) {
    int32_t err = 0;
    RCodeMemAddr* fb2 = S7Mem().GiveCodeStart(FB_Opt, 2, err);  // not in memory: a call would fail
    Block ob1(OB_Opt, 1);
    // The constant false bit makes the RLO 0 before the call. If the call were made, the run would
    // end with 804.
    ob1.Net(1).P("U___pr").Bit(&Cpu.ConstFalse, 0).P("CC__FB_pr").Ptr(fb2).P("gl__pr").Bit(image.A(1), 0).P("PE_pr");
    ob1.Store();
    ASSERT_TRUE(RunOb1()) << LastRuntimeError.Text;
    EXPECT_EQ(*image.A(1) & 1, 1);  // RLO 1 after CC
}

TEST_F(RunBlockTest, StartWithErrorSkipsTheFailingStatement) {
    // With this set, a failing statement is passed over and the run goes on with the next one,
    // without STOP. The output bit proves that the statements after U___ex were executed.
    host.SkipErrors = true;
    Cpu.IndBitAdr = 70000 * 8;  // beyond the 64 KiB input area
    Block ob1(OB_Opt, 1);
    ob1.Net(1).P("U___ex").P("U___pr").Bit(&Cpu.ConstTrue, 0).P("gl__pr").Bit(image.A(2), 0).P("PE_pr");
    ob1.Store();
    ASSERT_TRUE(RunOb1());
    EXPECT_EQ(*image.A(2) & 1, 1);
    EXPECT_FALSE(CpuStopped());
}

// For a script block the error leaves RunBlock as an exception instead of stopping at a return
// value, and skipping errors does not apply. FAIL is reached only if nothing was thrown.
TEST_F(RunBlockTest, ScriptErrorsEndTheRunWithTheScriptsPlace) {
    host.SkipErrors = true;  // even then
    Cpu.IndBitAdr = 70000 * 8;
    Block sib(SIBOpt, 4);
    sib.Net(1).P("U___ex").P("PE_pr");
    sib.Store();
    try {
        RunBlock(SIBOpt, 4);
        FAIL() << "no runtime error";
    } catch (const ES7CpuLmError& e) {
        EXPECT_NE(std::string(e.what()).find("Laufzeitfehler in Baustein Script von Band1"), std::string::npos);
        EXPECT_EQ(e.HelpContext(), 808);
    }
}

TEST_F(RunBlockTest, OtherExceptionsAreReportedAs808) {
    Block ob1(OB_Opt, 1);
    // gl__fr raises an exception that is not a runtime error of the CPU. The run must turn it into
    // 808, keep its text and add the block and network.
    ob1.Net(2).P("gl__fr").I(0).P("PE_pr");
    ob1.Store();
    EXPECT_FALSE(RunOb1());
    EXPECT_EQ(LastRuntimeError.Nr, 808);
    EXPECT_NE(LastRuntimeError.Text.find("gl__fr, for ST only"), std::string::npos);
    EXPECT_NE(LastRuntimeError.Text.find("Netzwerk 2"), std::string::npos);
    EXPECT_TRUE(CpuStopped());
}

// A procedure that plays the watchdog's timer: two ticks while the block loops.
void TickAndLoop() { WatchDogTimerProc(); }

// IP does not move, so the loop executes the procedure a second time and the second tick ends the
// block. This needs no thread and no waiting.
TEST_F(RunBlockTest, BlockRunningThroughTwoWatchdogTicksEndsWith808) {
    Block ob1(OB_Opt, 1);
    ob1.Net(1).P(&TickAndLoop).P("PE_pr");
    ob1.Store();
    EXPECT_FALSE(RunOb1());
    EXPECT_EQ(LastRuntimeError.Nr, 808);
    EXPECT_NE(LastRuntimeError.Text.find("#141121_0903 WatchDog; endless loop?"), std::string::npos);
    EXPECT_TRUE(WatchDogFired.load());
}

// Endless loops: a statement that never advances, a jump back inside the network (which
// the fused sequence runs in place) and a loop through a block call.
struct EndlessCase {
    const char* what;
    // Fills OB 1 when the test runs. The image is handed in because the parameter list is built
    // outside the fixture.
    std::function<void(Block&, ProcessImage&)> ob1;
};

class WatchdogEndsLoops : public CpuTest, public ::testing::WithParamInterface<EndlessCase> {};

TEST_P(WatchdogEndsLoops, TheWatchdogThreadEndsTheLoop) {
    // Stored for each row, though only the loop through a call uses it.
    Block fc(FC_Opt, 4);
    fc.Net(1).P("U___pr").Bit(image.E(0), 1).P("gl__pr").Bit(image.A(0), 1).P("BE_pr");
    fc.Store();
    Block ob1(OB_Opt, 1);
    GetParam().ob1(ob1, image);
    ob1.Store();
    TCpuWatchDog dog;
    dog.Start(10);
    const auto t0 = std::chrono::steady_clock::now();
    EXPECT_FALSE(RunOb1());
    dog.Stop();
    // A generous limit for slow machines. Without a working watchdog RunOb1 would not return at
    // all.
    EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(60));
    EXPECT_EQ(LastRuntimeError.Nr, 808);
    EXPECT_NE(LastRuntimeError.Text.find("endless loop"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    Loops, WatchdogEndsLoops,
    ::testing::Values(
        EndlessCase{"a statement that never advances",
                    [](Block& b, ProcessImage&) { b.Net(1).P(+[] {}).P("PE_pr"); }},
        EndlessCase{"a jump back to the network's marker",
                    [](Block& b, ProcessImage& img) {
                        const int32_t marker = b.Here();
                        b.Net(1).P("U___pr").Bit(img.E(0), 0).P("gl__pr").Bit(img.A(0), 0);
                        // Here() is evaluated after the SPA cell has been added, so + 1 brings the
                        // distance back to that cell. The marker and two bit statements take 2 + 3
                        // + 3 = 8 cells, which gives a distance of -8.
                        b.P("SPA__pr").I(marker - b.Here() + 1).P("PE_pr");
                    }},
        EndlessCase{"a jump back over a call",
                    [](Block& b, ProcessImage& img) {
                        int32_t err = 0;
                        const int32_t marker = b.Here();
                        b.Net(1).P("CallFC_pr").Ptr(S7Mem().GiveCodeStart(FC_Opt, 4, err));
                        b.P("U___pr").Bit(img.E(0), 0).P("gl__pr").Bit(img.A(0), 0);
                        // The call adds two cells to the loop, so the distance is -10. In this
                        // loop a block is started on each pass, which must not keep the watchdog
                        // from firing.
                        b.P("SPA__pr").I(marker - b.Here() + 1).P("PE_pr");
                    }}));

TEST_F(RunBlockTest, ABlockThatEndsBetweenTicksIsNotStopped) {
    // One tick per run: it only arms the watchdog, and every block start disarms it.
    Block ob1(OB_Opt, 1);
    // Unlike TickAndLoop this one advances, so a run gets a single tick. Over three runs that
    // makes three, enough to end a block if ticks were carried over.
    ob1.Net(1).P(+[] { WatchDogTimerProc(); Cpu.IP += 1; }).P("PE_pr");
    ob1.Store();
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(RunOb1()) << LastRuntimeError.Text;
}

// The run is skipped while the flag is set, as the output staying 0 shows. The flag is global, so
// it must be cleared again, both for the second run and for later tests.
TEST_F(RunBlockTest, StoreInProgressMakesRunBlockReturn) {
    Block ob1(OB_Opt, 1);
    ob1.Net(1).P("U___pr").Bit(&Cpu.ConstTrue, 0).P("gl__pr").Bit(image.A(0), 0).P("PE_pr");
    ob1.Store();
    StoreInProgress.store(true);
    RunOb1();
    EXPECT_EQ(*image.A(0), 0);
    StoreInProgress.store(false);
    RunOb1();
    EXPECT_EQ(*image.A(0), 1);
}

// OB 1 makes the first entry and FC 1 adds 63 by calling itself; the next call is refused. The 64
// entries are still there afterwards because the error does not unwind the stack.
TEST_F(RunBlockTest, CallDepthBeyond64IsARuntimeError) {
    int32_t err = 0;
    RCodeMemAddr* fc1 = S7Mem().GiveCodeStart(FC_Opt, 1, err);
    Block fc(FC_Opt, 1);
    fc.Net(1).P("CallFC_pr").Ptr(fc1).P("BE_pr");  // calls itself without end
    fc.Store();
    Block ob1(OB_Opt, 1);
    ob1.Net(1).P("CallFC_pr").Ptr(fc1).P("PE_pr");
    ob1.Store();
    EXPECT_FALSE(RunOb1());
    EXPECT_EQ(LastRuntimeError.Nr, 808);
    EXPECT_EQ(CallStackCount(), 64);
}

TEST_F(RunBlockTest, StepStateSurvivesTheEndOfARun) {
    Block ob1(OB_Opt, 1);
    ob1.P("PE_pr");  // the step mode ends at the program end without halting
    ob1.Store();
    // A step chosen in the debugger (the last run ended in state 7) applies to the next
    // run, which ends in 7 again; a plain end leaves 5.
    CpuState.store(csEndedStep);
    RunOb1();
    EXPECT_EQ(CpuState.load(), csEndedStep);
    // Single step set directly, without a finished step before it, ends in the plain end state.
    CpuState.store(csSingleStep);
    RunOb1();
    EXPECT_EQ(CpuState.load(), csEnded);
}

// Stopping at network ends is a debugger mode. An error in it must still be reported and set STOP,
// not leave the run waiting at the network.
TEST_F(RunBlockTest, RuntimeErrorInOneNetworkModeStillEndsTheRun) {
    Cpu.IndBitAdr = 70000 * 8;
    Block ob1(OB_Opt, 1);
    ob1.Net(1).P("U___ex").P("PE_pr");
    ob1.Store();
    CpuState.store(csEndedNetwork);
    EXPECT_FALSE(RunOb1());
    EXPECT_EQ(LastRuntimeError.Nr, 808);
    EXPECT_TRUE(CpuStopped());
}

TEST_F(RunBlockTest, BlockMayBeReplacedOnlyWhenNotInUseWhileRunning) {
    // Marks FB 7, network 2, as the place being executed. With the plant stopped this does not
    // matter; while it runs, that block is locked and another one, such as FB 8, can still be
    // replaced.
    Cpu.LocCode = LocCode(FB_Opt, 7, 2);
    EXPECT_TRUE(BlockMayBeReplaced(FB_Opt, 7));  // plant stopped
    host.Running = true;
    EXPECT_FALSE(BlockMayBeReplaced(FB_Opt, 7));
    EXPECT_TRUE(BlockMayBeReplaced(FB_Opt, 8));
}

}  // namespace
