// The CPU debugger's model: what it shows of a halted CPU and how its buttons go on.

#include "CpuTestSupport.h"

#include <thread>

#include "plc/cpu/S7CpuView.h"
#include "support/Wait.h"

using namespace cputest;

namespace {

// OB1 calls FB 2 with instance DB 9 in network 1 and sets A 1.0 in network 2; FB 2 sets
// M 1.0. A breakpoint stands on the call statement.
class CpuViewTest : public CpuTest {
protected:
    void SetUp() override {
        CpuTest::SetUp();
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
        ReplaceBreakEntry(obStart + 4, new TBreakData);
    }
    void TearDown() override {
        if (cpu.joinable()) {
            CpuState.store(csToEnd);
            ClearBreak();
            cpu.join();
        }
        CpuTest::TearDown();
    }
    void Start() {
        cpu = std::thread([this] {
            RunOb1();
            done = true;
        });
    }
    size_t Shown() {
        std::lock_guard<std::mutex> l(host.Lock);
        return static_cast<size_t>(std::count(host.Posted.begin(), host.Posted.end(), CmShowCpuView));
    }
    // Waits for the next halt after `before` halts were shown; false when none came.
    bool NextHalt(size_t before) {
        return korvex::test::WaitFor([&] { return Shown() > before && CpuInBreak(); });
    }
    // Presses a button of the halted CPU and waits for the halt it leads to.
    bool Press(TCpuViewCommand c) {
        const size_t before = Shown();
        CpuViewCommand(c);
        return NextHalt(before);
    }
    void Finish() {
        CpuViewCommand(TCpuViewCommand::Weiter);
        ASSERT_TRUE(korvex::test::WaitFor([&] { return done.load(); }));
        cpu.join();
    }

    int32_t fbStart = 0, obStart = 0;
    std::thread cpu;
    std::atomic<bool> done{false};
};

TEST_F(CpuViewTest, TheHaltedCpuShowsItsBlocksAndStack) {
    Start();
    ASSERT_TRUE(NextHalt(0));
    TCpuViewTexts t = ReadCpuView(TCpuViewFormat::Hex);
    EXPECT_EQ(t.CallStack, (std::vector<std::string>{"OB 1 NW 1"}));
    EXPECT_EQ(t.GlobalDb, "-");
    EXPECT_EQ(t.GlobalDbLen, "-");
    EXPECT_EQ(t.Position, std::to_string(obStart + 4));
    // Trace follows the call: the callee first, then its caller, with its instance DB open.
    ASSERT_TRUE(Press(TCpuViewCommand::Trace));
    EXPECT_GE(Cpu.IP, fbStart);
    EXPECT_LT(Cpu.IP, fbStart + 10);
    t = ReadCpuView(TCpuViewFormat::Hex);
    EXPECT_EQ(t.CallStack, (std::vector<std::string>{"FB 2 NW 1", "OB 1 NW 1"}));
    EXPECT_EQ(t.InstanzDb, "9");
    EXPECT_EQ(t.InstanzDbLen, "4");
    Finish();
    EXPECT_EQ(*image.A(1) & 1, 1);
}

TEST_F(CpuViewTest, OneStepRunsTheCalledBlockWhole) {
    Start();
    ASSERT_TRUE(NextHalt(0));
    ASSERT_TRUE(Press(TCpuViewCommand::Step));
    EXPECT_GT(Cpu.IP, obStart + 6) << "halted behind the call";
    EXPECT_LT(Cpu.IP, obStart + 100);
    EXPECT_EQ(*image.M(1) & 1, 1) << "the FB ran to its end";
    EXPECT_EQ(ReadCpuView(TCpuViewFormat::Hex).CallStack.size(), 1u);
    // The close box lets the CPU go on in the same mode: it halts at the next statement.
    const int32_t at = Cpu.IP;
    ASSERT_TRUE(Press(TCpuViewCommand::CloseBox));
    EXPECT_GT(Cpu.IP, at);
    EXPECT_EQ(CpuState.load(), csSingleStep);
    Finish();
}

TEST_F(CpuViewTest, OneNetworkHaltsAtTheNextNetworkBoundary) {
    Start();
    ASSERT_TRUE(NextHalt(0));
    // The statement after the call is network 2's marker, which the pass runs with the
    // call; the next boundary is then the program end.
    ASSERT_TRUE(Press(TCpuViewCommand::Netz));
    EXPECT_EQ(Cpu.IP, obStart + 16);
    EXPECT_EQ(CpuState.load(), csOneNetwork);
    Finish();
}

TEST_F(CpuViewTest, StopWhileHaltedRunsTheBlockToItsEndWithoutHaltingAgain) {
    CpuState.store(csEndedStep);  // stepping from the last run on
    Start();
    ASSERT_TRUE(NextHalt(0));
    const size_t shown = Shown();
    StopCpuWhileInBreak();
    ASSERT_TRUE(korvex::test::WaitFor([&] { return done.load(); }));
    cpu.join();
    EXPECT_EQ(Shown(), shown);
    EXPECT_EQ(*image.A(1) & 1, 1);
    EXPECT_FALSE(CpuInBreak());
}

TEST_F(CpuViewTest, RemovingTheBreakpointTheCpuWaitsAtLetsItGoOn) {
    Start();
    ASSERT_TRUE(NextHalt(0));
    ReplaceBreakEntry(obStart + 5, nullptr);  // another cell: nothing changes
    EXPECT_TRUE(CpuInBreak());
    ReplaceBreakEntry(obStart + 4, nullptr);
    ASSERT_TRUE(korvex::test::WaitFor([&] { return done.load(); }));
    cpu.join();
    EXPECT_EQ(*image.A(1) & 1, 1);
}

TEST_F(CpuViewTest, RemovingTheBreakpointWhileSteppingKeepsTheHalt) {
    Start();
    ASSERT_TRUE(NextHalt(0));
    ASSERT_TRUE(Press(TCpuViewCommand::Step));
    const size_t shown = Shown();
    ReplaceBreakEntry(obStart + 4, nullptr);
    EXPECT_TRUE(CpuInBreak());
    EXPECT_EQ(Shown(), shown);
    Finish();
}

// A release that comes while the halt is still being announced (a stop of the plant at
// that moment) is not lost: the CPU does not wait for a release that already came.
class ReleasingHost : public RecordingHost {
public:
    void PostMainMessage(int32_t nr, intptr_t w, intptr_t l) override {
        RecordingHost::PostMainMessage(nr, w, l);
        if (nr == CmShowCpuView) ClearBreak();
    }
};

TEST_F(CpuViewTest, AReleaseDuringTheAnnouncementEndsTheHalt) {
    ReleasingHost releasing;
    SetCpuHost(&releasing);
    Start();
    const bool ended = korvex::test::WaitFor([&] { return done.load(); });
    if (!ended) ClearBreak();
    cpu.join();
    SetCpuHost(&host);
    EXPECT_TRUE(ended) << "the CPU kept waiting";
    EXPECT_EQ(*image.A(1) & 1, 1);
}

TEST(CpuViewAccu, FormatsOfTheAccumulators) {
    struct Case {
        uint32_t value;
        TCpuViewFormat format;
        const char* text;
    } cases[] = {
        {0x0001FFFF, TCpuViewFormat::Int, "-1"},       {0x12345678, TCpuViewFormat::Hex, "12345678"},
        {0x3FC00000, TCpuViewFormat::Real, "1.5"},     {0x00004142, TCpuViewFormat::Char, "'AB'"},
        {0x0000BEEF, TCpuViewFormat::None, "0000BEEF"},
    };
    for (const Case& c : cases) EXPECT_EQ(AccuText(c.value, c.format), c.text) << c.value;
}

}  // namespace
