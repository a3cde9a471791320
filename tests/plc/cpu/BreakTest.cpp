// Breakpoint conditions, their file record, and the halted CPU.

#include "CpuTestSupport.h"

#include <bit>
#include <chrono>
#include <thread>

#include "core/BoundedReader.h"
#include "core/BoundedReaderErrors.h"
#include "core/ByteWriter.h"
#include "support/Wait.h"

using namespace cputest;

namespace {

class BreakTest : public CpuTest {};

TEST_F(BreakTest, RloConditionsAgainstTheLastEvaluation) {
    struct {
        TVkeTrigger trig;
        uint8_t rlos[4];
        uint8_t breaks[4];
    } cases[] = {
        {vktAll, {0, 1, 1, 0}, {1, 1, 1, 1}},    {vktEins, {0, 1, 1, 0}, {0, 1, 1, 0}},
        {vktNull, {0, 1, 1, 0}, {1, 0, 0, 1}},   {vktRise, {1, 0, 1, 1}, {1, 0, 1, 0}},
        {vktFall, {1, 0, 1, 0}, {0, 1, 0, 1}},   {vktChange, {0, 1, 1, 0}, {0, 1, 0, 1}},
        {vktNoChange, {0, 1, 1, 0}, {1, 0, 1, 0}},
    };
    for (const auto& c : cases) {
        TBreakData d;
        d.VKEtrig = c.trig;
        for (int i = 0; i < 4; ++i) {
            Cpu.RLO = c.rlos[i];
            d.Execute();
            EXPECT_EQ(BreakRequest.load(), c.breaks[i]) << int(c.trig) << " step " << i;
        }
    }
}

TEST_F(BreakTest, AccumulatorComparisonByFormat) {
    TBreakData d;
    d.VergleichsTyp = vtGroesser;
    d.AccuDar = accReA;
    d.BreakAkku1 = std::bit_cast<int32_t>(1.5f);
    Cpu.Accu1 = std::bit_cast<uint32_t>(1.75f);
    d.Execute();
    EXPECT_EQ(BreakRequest.load(), 1);
    Cpu.Accu1 = std::bit_cast<uint32_t>(1.25f);
    d.Execute();
    EXPECT_EQ(BreakRequest.load(), 0);
    d.AccuDar = accLastA;  // compares nothing
    d.Execute();
    EXPECT_EQ(BreakRequest.load(), 1);
    d.AccuDar = accIntA;  // low 16 bits, signed
    d.VergleichsTyp = vtKleiner;
    d.BreakAkku1 = 0;
    Cpu.Accu1 = 0x0001FFFF;
    d.Execute();
    EXPECT_EQ(BreakRequest.load(), 1);
    d.AccuDar = accLongA;
    d.Execute();
    EXPECT_EQ(BreakRequest.load(), 0);
}

TEST_F(BreakTest, FileRecordByVersion) {
    const std::vector<uint8_t> v17 = {3, 0x10, 0, 0, 0, 2, 1};
    korvex::BoundedReader r(v17);
    auto bp = TBreakPoint::LoadFromFile(r, 17);
    EXPECT_TRUE(bp->BreakData->BreakAktiv);
    EXPECT_EQ(bp->BreakData->VKEtrig, vktRise);
    EXPECT_EQ(bp->BreakData->BreakAkku1, 16);
    korvex::ByteWriter w;
    bp->WriteToFile(w);
    EXPECT_EQ(w.Size(), 26u);
    korvex::BoundedReader r2(w.Data());
    auto again = TBreakPoint::LoadFromFile(r2, 23);
    EXPECT_FALSE(again->changed(*bp));
    korvex::BoundedReader old(v17);
    auto none = TBreakPoint::LoadFromFile(old, 14);  // no record below version 15
    EXPECT_EQ(old.Position(), 0u);
    EXPECT_FALSE(none->BreakData->BreakAktiv);
    const std::vector<uint8_t> cut = {3, 0x10};
    korvex::BoundedReader r3(cut);
    EXPECT_THROW(TBreakPoint::LoadFromFile(r3, 23), korvex::EBoundedRead);
}

TEST_F(BreakTest, DialogFieldsAndOk) {
    TBreakPoint bp;
    std::string error;
    EXPECT_FALSE(bp.ApplyDialog({0, vtGroesser, 0, "abc"}, error));  // a comparison needs a number
    EXPECT_EQ(error, "'abc' ist kein gültiger Integerwert");
    EXPECT_TRUE(bp.ApplyDialog({0, vtAll, 0, "abc"}, error));  // no comparison: anything goes, 0
    EXPECT_EQ(bp.BreakData->BreakAkku1, 0);
    ASSERT_TRUE(bp.ApplyDialog({vktRise, vtKleiner, 0, "40000"}, error));
    EXPECT_EQ(bp.BreakData->BreakAkku1, static_cast<int16_t>(40000 & 0xFFFF));  // truncated to INT
    EXPECT_EQ(bp.BreakData->AccuDar, accIntA);
    EXPECT_EQ(bp.BreakData->VKEtrig, vktRise);
    ASSERT_TRUE(bp.ApplyDialog({0, vtGleich, 2, "1.5"}, error));
    EXPECT_EQ(bp.BreakData->BreakAkku1, std::bit_cast<int32_t>(1.5f));
    const TBreakDialogValues shown = bp.DialogValues();
    EXPECT_EQ(shown.DarIndex, 2);
    EXPECT_EQ(shown.Vergleichswert, "1.5");
    ASSERT_TRUE(bp.ApplyDialog({0, vtGleich, 1, "-70000"}, error));
    EXPECT_EQ(bp.DialogValues().Vergleichswert, "-70000");
}

TEST_F(BreakTest, BreakpointHaltsUntilReleased) {
    Block ob1(OB_Opt, 1);
    ob1.Net(1).P("U___pr").Bit(&Cpu.ConstTrue, 0).P("gl__pr").Bit(image.A(0), 0).P("PE_pr");
    const int32_t s = ob1.Store();
    ReplaceBreakEntry(s + 7, new TBreakData);  // before the assignment
    std::thread cpu([this] { RunOb1(); });
    const bool halted = korvex::test::WaitFor([] { return CpuInBreak(); });
    EXPECT_EQ(*image.A(0), 0);  // halted before the statement
    ClearBreak();
    cpu.join();
    ASSERT_TRUE(halted);
    EXPECT_FALSE(CpuInBreak());
    EXPECT_EQ(*image.A(0), 1);
    ASSERT_FALSE(host.Opened.empty());
    EXPECT_EQ(host.Opened.back().FLineNr, -(s + 8));  // one past the statement
    EXPECT_EQ(host.Posted.front(), CmShowCpuView);
}

TEST_F(BreakTest, HaltStatementPassesItselfOnContinue) {
    Block ob1(OB_Opt, 1);
    ob1.Net(1).P("BREAKpr").P("U___pr").Bit(&Cpu.ConstTrue, 0).P("gl__pr").Bit(image.A(0), 0).P("PE_pr");
    ob1.Store();
    std::thread cpu([this] { RunOb1(); });
    const bool halted = korvex::test::WaitFor([] { return CpuInBreak(); });
    ClearBreak();
    cpu.join();
    ASSERT_TRUE(halted);
    EXPECT_EQ(*image.A(0), 1);
    // Running to the end: the halt statement neither waits nor spins.
    CpuState.store(csToEnd);
    Cpu.IP = 102;
    Cpu.LocCode = LocCode(OB_Opt, 1, 1);
    ExecCurrentOp();  // SetNetzNrPr
    ExecCurrentOp();  // BREAKpr
    EXPECT_EQ(Cpu.IP, 105);
}

TEST_F(BreakTest, BreakInAScriptEndsTheRunSilently) {
    Block sib(SIBOpt, 3);
    sib.Net(1).P("BREAKpr").P("PE_pr");
    sib.Store();
    EXPECT_THROW(RunBlock(SIBOpt, 3), korvex::EAbort);
    EXPECT_TRUE(host.Errors.empty());
    ASSERT_EQ(host.Posted.size(), 1u);
    EXPECT_EQ(host.Posted[0], CmAnlOeffneScript);
    EXPECT_FALSE(CpuInBreak());
    EXPECT_FALSE(CpuStopped());
}

TEST_F(BreakTest, SingleStepHaltsAfterEachStatement) {
    Block ob1(OB_Opt, 1);
    ob1.Net(1).P("U___pr").Bit(&Cpu.ConstTrue, 0).P("gl__pr").Bit(image.A(0), 0).P("PE_pr");
    ob1.Store();
    CpuState.store(csEndedStep);  // the debugger chose single step in the last run
    std::atomic<bool> done{false};
    std::thread cpu([this, &done] {
        RunOb1();
        done = true;
    });
    int halts = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < deadline) {
        // Only the CPU sets the flag again, at its next halt: waiting here for it to fall
        // could miss that halt and wait for a flag that no longer falls.
        if (CpuInBreak()) {
            ++halts;
            ClearBreak();
        }
        if (done) break;
        std::this_thread::yield();
    }
    if (!done) ClearBreak();
    cpu.join();
    EXPECT_EQ(halts, 3);  // after the network marker, the check and the assignment
    EXPECT_EQ(*image.A(0), 1);
    EXPECT_EQ(CpuState.load(), csEndedStep);
}

}  // namespace

namespace {

// Runs OB1 on a thread in a stepping state and records where the CPU halts.
class SteppingTest : public CpuTest {
protected:
    std::vector<int32_t> RunAndRecordHalts(uint8_t entryState) {
        CpuState.store(entryState);
        std::atomic<bool> done{false};
        std::thread cpu([this, &done] {
            RunOb1();
            done = true;
        });
        std::vector<int32_t> halts;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!done && std::chrono::steady_clock::now() < deadline) {
            if (CpuInBreak()) {
                halts.push_back(Cpu.IP);
                ClearBreak();
            }
            std::this_thread::yield();
        }
        if (!done) ClearBreak();
        cpu.join();
        return halts;
    }
    // OB1: network 1 calls FB 2 (two statements), network 2 one assignment.
    void Program() {
        int32_t err = 0;
        S7Mem().MakeDB(9, 4, err);
        RCodeMemAddr* fb2 = S7Mem().GiveCodeStart(FB_Opt, 2, err);
        Block fb(FB_Opt, 2);
        fb.Net(1).P("U___pr").Bit(&Cpu.ConstTrue, 0).P("gl__pr").Bit(image.M(1), 0).P("BE_pr");
        fbStart = fb.Store();
        Block ob1(OB_Opt, 1);
        ob1.Net(1).P("AufCB_pr").Ptr(S7Mem().GiveDbStart(NrSym(9), err)).P("CallFB_pr").Ptr(fb2);
        ob1.Net(2).P("U___pr").Bit(&Cpu.ConstTrue, 0).P("gl__pr").Bit(image.A(1), 0).P("PE_pr");
        obStart = ob1.Store();
    }
    int32_t fbStart = 0, obStart = 0;
};

TEST_F(SteppingTest, OneNetworkHaltsBeforeEachNetworkMarkerAndTheBlockEnd) {
    Program();
    const auto halts = RunAndRecordHalts(csEndedNetwork);
    // Before the FB's block end (a run starts with target depth 1, so the first call is
    // followed into), before network 2's marker and before PE_pr.
    EXPECT_EQ(halts, (std::vector<int32_t>{fbStart + 10, obStart + 8, obStart + 16}));
    EXPECT_EQ(*image.M(1) & 1, 1);
    EXPECT_EQ(*image.A(1) & 1, 1);
}

TEST_F(SteppingTest, SingleStepRunsACalledBlockAsOneStep) {
    Program();
    const auto halts = RunAndRecordHalts(csEndedStep);
    // After the marker, after the call prep + call (the FB ran whole), after the second
    // marker ... never inside the FB.
    for (int32_t ip : halts) EXPECT_TRUE(ip < fbStart || ip >= fbStart + 100) << ip;
    EXPECT_EQ(*image.M(1) & 1, 1);
    EXPECT_FALSE(halts.empty());
}

// The stepping modes halt at the same statements whether the blocks run fused or not:
// a called block that the step runs to its end hands back at its block end, also when it
// calls another block itself and the statements around every call run fused.
class SteppingAlike : public SteppingTest, public ::testing::WithParamInterface<uint8_t> {
protected:
    void NestedProgram() {
        int32_t err = 0;
        S7Mem().MakeDB(9, 4, err);
        RCodeMemAddr* fc5 = S7Mem().GiveCodeStart(FC_Opt, 5, err);
        RCodeMemAddr* fb2 = S7Mem().GiveCodeStart(FB_Opt, 2, err);
        Block fc(FC_Opt, 5);
        fc.Net(1).P("U___pr").Bit(image.E(0), 0).P("gl__pr").Bit(image.M(2), 0).P("BE_pr");
        fc.Store();
        Block fb(FB_Opt, 2);
        fb.Net(1).P("U___pr").Bit(&Cpu.ConstTrue, 0).P("gl__pr").Bit(image.M(1), 0).P("CallFC_pr").Ptr(fc5);
        fb.P("U___pr").Bit(image.M(2), 0).P("gl__pr").Bit(image.M(1), 1).P("O___pr").Bit(image.M(1), 1);
        fb.P("gl__pr").Bit(image.M(1), 2).P("BE_pr");
        fb.Store();
        Block ob1(OB_Opt, 1);
        ob1.Net(1).P("AufCB_pr").Ptr(S7Mem().GiveDbStart(NrSym(9), err)).P("CallFB_pr").Ptr(fb2);
        ob1.P("U___pr").Bit(image.M(1), 1).P("gl__pr").Bit(image.A(1), 0).P("O___pr").Bit(image.A(1), 0);
        ob1.P("gl__pr").Bit(image.A(1), 1);
        ob1.Net(2).P("U___pr").Bit(&Cpu.ConstTrue, 0).P("gl__pr").Bit(image.A(1), 2).P("PE_pr");
        ob1.Store();
    }
};

TEST_P(SteppingAlike, HaltsAtTheSameStatementsFusedAndUnfused) {
    NestedProgram();
    *image.E(0) = 1;
    std::vector<int32_t> halts[2];
    uint8_t out[2] = {};
    for (bool fused : {false, true}) {
        *image.A(1) = *image.M(1) = *image.M(2) = 0;
        SetCodeFusion(fused);
        S7Mem().RebuildFastCode();
        halts[fused] = RunAndRecordHalts(GetParam());
        out[fused] = *image.A(1);
    }
    SetCodeFusion(true);
    EXPECT_FALSE(halts[0].empty());
    EXPECT_EQ(halts[1], halts[0]);
    EXPECT_EQ(out[0], 0x07);
    EXPECT_EQ(out[1], out[0]);
}

INSTANTIATE_TEST_SUITE_P(States, SteppingAlike, ::testing::Values(csEndedNetwork, csEndedStep, csEndedTrace));

TEST_F(SteppingTest, TraceHaltsInsideTheCalledBlock) {
    Program();
    const auto halts = RunAndRecordHalts(csEndedTrace);
    bool inside = false;
    for (int32_t ip : halts) inside = inside || (ip >= fbStart && ip < fbStart + 10);
    EXPECT_TRUE(inside);
    EXPECT_EQ(*image.A(1) & 1, 1);
}

}  // namespace
