// Timers on the virtual clock and counters with their edges, on all operand forms.

#include "ProcExecSupport.h"
#include "plc/cpu/S7ProcsCounter.h"
#include "plc/cpu/S7ProcsTimer.h"

using namespace cputest;

namespace {

class TimerTest : public ProcExecTest {
protected:
    TTimerRec& t = S7Timers[7];
    // The start procedure with the input at `rlo` and the time value in ACCU1.
    void StartAt(const char* proc, int32_t ms, uint8_t rlo, uint16_t s5time) {
        host.Now = ms;
        Cpu.RLO = rlo;
        Cpu.Accu1 = s5time;
        Exec(proc, {PtrCell(&t)});
    }
    uint8_t QAt(int32_t ms) {
        host.Now = ms;
        Cpu.FirstCheck = 1;
        Exec("U___tr", {PtrCell(&t)});
        return Cpu.RLO;
    }
};

// One start operation over virtual time: the input at each step and Q right after it.
struct TimerStep {
    int32_t ms;
    int8_t input;  // -1: no start procedure at this step (only the check)
    uint8_t q;
};
struct TimerScenario {
    const char* name;
    const char* proc;
    std::vector<TimerStep> steps;
};

class TimerScenarios : public TimerTest, public ::testing::WithParamInterface<TimerScenario> {};

TEST_P(TimerScenarios, QOverVirtualTime) {
    const TimerScenario& s = GetParam();
    for (const TimerStep& st : s.steps) {
        if (st.input >= 0) StartAt(s.proc, st.ms, static_cast<uint8_t>(st.input), 0x2002);  // 2 s
        EXPECT_EQ(QAt(st.ms), st.q) << s.name << " at " << st.ms << " ms";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, TimerScenarios,
    ::testing::Values(
        TimerScenario{"on-delay", "SE__tr", {{0, 1, 0}, {1999, 1, 0}, {2000, 1, 1}, {5000, 1, 1}, {5001, 0, 0}}},
        TimerScenario{"on-delay dropped", "SE__tr", {{0, 1, 0}, {1000, 0, 0}, {2500, 1, 0}, {4500, -1, 1}}},
        TimerScenario{"off-delay", "SA__tr",
                      {{0, 0, 0}, {10, 1, 1}, {20, 0, 1}, {2019, 0, 1}, {2020, 0, 0}, {2100, 1, 1}}},
        TimerScenario{"off-delay re-raised", "SA__tr", {{0, 1, 1}, {100, 0, 1}, {1000, 1, 1}, {3500, -1, 1}}},
        TimerScenario{"pulse", "SI__tr", {{0, 1, 1}, {500, 0, 0}, {600, 1, 1}, {2600, 1, 0}}},
        TimerScenario{"extended pulse", "SV__tr",
                      {{0, 1, 1}, {500, 0, 1}, {1500, 1, 1}, {3000, -1, 1}, {3499, 0, 1}, {3500, 0, 0}}},
        TimerScenario{"retentive", "SS__tr", {{0, 1, 0}, {100, 0, 0}, {1999, 0, 0}, {2000, 0, 1}, {9000, 0, 1}}}),
    [](const ::testing::TestParamInfo<TimerScenario>& p) {
        std::string n = p.param.name;
        for (char& c : n)
            if (c == ' ' || c == '-') c = '_';
        return n;
    });

TEST_F(TimerTest, ZeroTimeIsElapsedAtTheFirstCheck) {
    StartAt("SE__tr", 50, 1, 0x0000);
    EXPECT_EQ(QAt(50), 1);
}

// The simulation sets its clock back: the running time keeps what is left of it.
TEST_F(TimerTest, TimeResetShiftsRunningTimers) {
    StartAt("SE__tr", 5000, 1, 0x2002);
    ShiftTimers(5000);
    EXPECT_EQ(QAt(1999), 0);
    EXPECT_EQ(QAt(2000), 1);
}

TEST_F(TimerTest, LoadsOfTheRemainingTime) {
    StartAt("SE__tr", 0, 1, 0x1050);  // 5 s on base 100 ms
    host.Now = 2000;
    Cpu.Accu1 = 0xABCD;
    Exec("LT_pr", {PtrCell(&t)});
    EXPECT_EQ(static_cast<uint32_t>(Cpu.Accu1), 30u);
    EXPECT_EQ(static_cast<uint32_t>(Cpu.Accu2), 0xABCDu);
    Exec("LCTpr", {PtrCell(&t)});
    EXPECT_EQ(static_cast<uint32_t>(Cpu.Accu1), 0x1030u);
    Cpu.Accu1 = 0x55;
    Exec("Te_pr", {PtrCell(&t)});
    EXPECT_EQ(Cpu.WatchValue, 0x1030u);
    EXPECT_EQ(static_cast<uint32_t>(Cpu.Accu1), 0x55u);  // the watch value leaves the accumulators
    // A timer that never ran has no base: 0, not a division by zero.
    Exec("LT_pr", {PtrCell(&S7Timers[8])});
    EXPECT_EQ(static_cast<uint32_t>(Cpu.Accu1), 0u);
    Exec("LCTpr", {PtrCell(&S7Timers[8])});
    EXPECT_EQ(static_cast<uint32_t>(Cpu.Accu1), 0u);
}

TEST_F(TimerTest, ResetHoldsAnOnDelayUntilTheInputDrops) {
    StartAt("SE__tr", 0, 1, 0x2001);
    Cpu.RLO = 0;
    Exec("R___tr", {PtrCell(&t)});  // RLO 0: nothing
    EXPECT_EQ(QAt(1000), 1);
    Cpu.RLO = 1;
    Exec("R___tr", {PtrCell(&t)});
    EXPECT_EQ(Cpu.FirstCheck, 1);
    EXPECT_EQ(QAt(1000), 0);
    StartAt("SE__tr", 1000, 1, 0x2001);  // input still 1: no new start
    EXPECT_EQ(QAt(5000), 0);
    StartAt("SE__tr", 5000, 0, 0x2001);
    StartAt("SE__tr", 5001, 1, 0x2001);
    EXPECT_EQ(QAt(6001), 1);
}

// R ends an off-delay at once: while its input is 1 as well as while the time runs; the
// falling edge after a reset does not bring it back.
TEST_F(TimerTest, ResetEndsAnOffDelay) {
    auto reset = [&] {
        Cpu.RLO = 1;
        Exec("R___tr", {PtrCell(&t)});
    };
    StartAt("SA__tr", 0, 1, 0x2002);
    StartAt("SA__tr", 100, 0, 0x2002);  // runs as an off-delay from here
    StartAt("SA__tr", 600, 1, 0x2002);
    ASSERT_EQ(QAt(600), 1);
    reset();
    EXPECT_EQ(QAt(700), 0) << "input still 1";
    StartAt("SA__tr", 800, 0, 0x2002);
    EXPECT_EQ(QAt(900), 0) << "falling edge after the reset";
    StartAt("SA__tr", 2000, 1, 0x2002);  // the input at 1 takes the reset back
    StartAt("SA__tr", 2100, 0, 0x2002);
    ASSERT_EQ(QAt(2500), 1);
    reset();
    EXPECT_EQ(QAt(2500), 0) << "time running";
    EXPECT_EQ(QAt(5000), 0);
}

TEST_F(TimerTest, DecidedChecksDoNotReadTheTimer) {
    StartAt("SS__tr", 0, 1, 0x2001);
    host.Now = 3000;
    Cpu.RLO = 0;
    Cpu.FirstCheck = 0;
    Exec("U___tr", {PtrCell(&t)});
    EXPECT_EQ(Cpu.RLO, 0);
    EXPECT_EQ(t.Running, 1);  // not brought up to date
    EXPECT_EQ(Advanced(), 2);
    Cpu.RLO = 0;
    Cpu.FirstCheck = 0;
    Exec("X___tr", {PtrCell(&t)});
    EXPECT_EQ(Cpu.RLO, 1);  // latched at this reading check
}

TEST_F(TimerTest, StartsSetTheFirstCheckAndKeepTheRlo) {
    for (const char* p : {"SE__tr", "SA__tr", "SI__tr", "SV__tr", "SS__tr"}) {
        Cpu.FirstCheck = 0;
        StartAt(p, 0, 1, 0x0001);
        EXPECT_EQ(Cpu.FirstCheck, 1) << p;
        EXPECT_EQ(Cpu.RLO, 1) << p;
        EXPECT_EQ(Advanced(), 2) << p;
    }
}

// The parameter and indirect forms find the timer by its number.
TEST_F(TimerTest, NumberedForms) {
    S7Timers[300].Q = 1;
    S7Timers[300].Kind = 4;
    SetHostWord(DI(5), 300);  // DIW 4
    SetHostWord(L(9), 300);   // LW 8
    Cpu.IndNr = 300;
    struct {
        const char* name;
        std::initializer_list<TS7Cell> cells;
    } cases[] = {{"e___ti", {IntCell(5)}}, {"e___tf", {IntCell(9)}}, {"e___tx", {}}};
    for (const auto& c : cases) {
        Cpu.RLO = 0;
        Exec(c.name, c.cells);
        EXPECT_EQ(Cpu.RLO, 1) << c.name;
        EXPECT_EQ(Advanced(), 1 + static_cast<int32_t>(c.cells.size())) << c.name;
    }
    Exec(&eN__ti, {IntCell(5)});
    EXPECT_EQ(Cpu.RLO, 0);
}

TEST_F(TimerTest, BadTimeValuesAndNumbersAreRuntimeError808) {
    Cpu.RLO = 1;
    Cpu.Accu1 = 0x20A0;  // a tens digit of 10
    EXPECT_EQ(RunError(Proc("SE__tr"), {PtrCell(&t)}, 1), 808);
    EXPECT_NE(LastRuntimeError.Text.find("#141121_1112 BCD-Wandlungsfehler"), std::string::npos);
    EXPECT_EQ(t.Running, 0);
    for (uint16_t nr : {uint16_t(2048), uint16_t(0xFFFF)}) {
        SetCpuStop(false);
        Cpu.IndNr = nr;
        EXPECT_EQ(RunError(Proc("U___tx"), {}, 1), 808) << nr;
        EXPECT_NE(LastRuntimeError.Text.find("TIMER: T zu groß: "), std::string::npos);
    }
    SetCpuStop(false);
    Cpu.IndNr = 2047;
    EXPECT_EQ(RunError(Proc("LT_xpr")), 0);
}

class CounterTest : public ProcExecTest {
protected:
    TCounterRec& z = S7Counters[12];
    void Op(const char* name, uint8_t rlo, uint32_t accu = 0) {
        Cpu.RLO = rlo;
        Cpu.Accu1 = accu;
        Exec(name, {PtrCell(&z)});
        EXPECT_EQ(Cpu.FirstCheck, 1) << name;
        EXPECT_EQ(Cpu.RLO, rlo) << name;
    }
};

TEST_F(CounterTest, PresetCountsAndLimits) {
    struct {
        uint16_t preset;
        const char* op;
        int32_t expected;
    } cases[] = {{0x0123, nullptr, 123}, {0x1234, nullptr, 1234}, {0x1234, "ZV__zr", 999},
                 {0x1234, "ZR__zr", 1233}, {0x0999, "ZV__zr", 999}, {0x0000, "ZR__zr", 0},
                 {0x0005, "ZR__zr", 4}, {0x0005, "ZV__zr", 6}};
    for (const auto& c : cases) {
        z = TCounterRec{};
        Op("S___zr", 1, c.preset);
        if (c.op) Op(c.op, 1);
        EXPECT_EQ(z.Count, c.expected) << std::hex << c.preset << " " << (c.op ? c.op : "");
    }
}

TEST_F(CounterTest, CountsOnRisingEdgesOnly) {
    for (int i = 0; i < 3; ++i) Op("ZV__zr", 1);
    EXPECT_EQ(z.Count, 1);
    Op("ZV__zr", 0);
    Op("ZV__zr", 1);
    EXPECT_EQ(z.Count, 2);
    Op("R___zr", 0);
    EXPECT_EQ(z.Count, 2);
    Op("R___zr", 1);
    EXPECT_EQ(z.Count, 0);
    Op("ZV__zr", 1);  // the edge memory survived the reset
    EXPECT_EQ(z.Count, 0);
    Op("S___zr", 1, 0x0042);
    Op("S___zr", 1, 0x0077);  // no new edge
    EXPECT_EQ(z.Count, 42);
}

TEST_F(CounterTest, ChecksAndLoads) {
    z.Count = 5;
    Cpu.FirstCheck = 1;
    Exec("U___zr", {PtrCell(&z)});
    EXPECT_EQ(Cpu.RLO, 1);
    z.Count = 0;
    Cpu.FirstCheck = 1;
    Exec("U___zr", {PtrCell(&z)});
    EXPECT_EQ(Cpu.RLO, 0);
    z.Count = 999;
    Cpu.Accu1 = 3;
    Exec("LCZ_zr", {PtrCell(&z)});
    EXPECT_EQ(static_cast<uint32_t>(Cpu.Accu1), 0x0999u);
    EXPECT_EQ(static_cast<uint32_t>(Cpu.Accu2), 3u);
    z.Count = 1234;
    Exec("LZ__zr", {PtrCell(&z)});
    EXPECT_EQ(static_cast<uint32_t>(Cpu.Accu1), 1234u);
    Exec("Ze__zr", {PtrCell(&z)});
    EXPECT_EQ(Cpu.WatchValue, 1234u);
    // By number: instance DB word, local word, indirect number.
    S7Counters[2047].Count = 77;
    SetHostWord(DI(1), 2047);
    SetHostWord(L(1), 2047);
    Cpu.IndNr = 2047;
    Exec("LZ__zi", {IntCell(1)});
    EXPECT_EQ(static_cast<uint32_t>(Cpu.Accu1), 77u);
    Exec("LZ__zf", {IntCell(1)});
    EXPECT_EQ(static_cast<uint32_t>(Cpu.Accu1), 77u);
    Exec("LZ__zx");
    EXPECT_EQ(static_cast<uint32_t>(Cpu.Accu1), 77u);
    EXPECT_EQ(Advanced(), 1);
}

TEST_F(CounterTest, BadPresetAndNumbersAreRuntimeError808) {
    z.Count = 17;
    Cpu.RLO = 1;
    Cpu.Accu1 = 0x12A4;
    EXPECT_EQ(RunError(Proc("S___zr"), {PtrCell(&z)}, 1), 808);
    EXPECT_NE(LastRuntimeError.Text.find("BCD-Wandlungsfehler"), std::string::npos);
    EXPECT_EQ(z.Count, 17);
    EXPECT_EQ(z.Set, 0);
    SetCpuStop(false);
    SetHostWord(DI(1), 2048);
    EXPECT_EQ(RunError(Proc("ZV__zi"), {IntCell(1)}), 808);
    SetCpuStop(false);
    Cpu.IndNr = static_cast<uint16_t>(-1);
    EXPECT_EQ(RunError(Proc("ZR__zx")), 808);
}

}  // namespace
