// Conditional loads and transfers.

#include <algorithm>
#include <set>

#include "ProcExecSupport.h"
#include "plc/cpu/S7ProcsAddr.h"
#include "plc/cpu/S7ProcsCondLoad.h"
#include "plc/cpu/S7ProcsCounter.h"
#include "plc/cpu/S7ProcsLoad.h"
#include "plc/cpu/S7ProcsTimer.h"

using namespace cputest;

namespace {

// Checks that the conditional loads and transfers act only when the RLO is 1 and otherwise leave
// accumulators and memory alone. The tests set the registers, run a procedure through Exec on its
// cells and then read the registers, the memory and Advanced(). The indirect loads are tested
// apart because they ignore the RLO. The table tests at the end compare the procedure tables with
// macro lists and fixed counts. Bit 31 of the first start value is set so that a sign extension
// shows.
constexpr uint64_t kOld1 = 0x1111111182222222ull;
constexpr uint64_t kOld2 = 0x3333333344444444ull;

class CondLoadTest : public ProcExecTest {};

TEST_F(CondLoadTest, WordFromTheDbOnlyWithRlo1) {
    *DB(2) = 0x12;
    *DB(3) = 0x34;
    for (uint8_t rlo : {0, 1}) {
        Cpu.Accu1 = kOld1;
        Cpu.Accu2 = kOld2;
        Cpu.RLO = rlo;
        Cpu.FirstCheck = 0;
        // The operand cell names the word by its higher byte number: 3 stands for bytes 2 and 3,
        // so 0x12 and 0x34 give 0x1234. Only the low half of each accumulator is replaced, ACCU2
        // taking ACCU1's old low half.
        Exec(&CLWDpr, {IntCell(3)});
        EXPECT_EQ(Advanced(), 2);
        EXPECT_EQ(Cpu.FirstCheck, 1);
        EXPECT_EQ(Cpu.RLO, rlo);
        EXPECT_EQ(Cpu.Accu1, rlo ? 0x1111111100001234ull : kOld1);
        EXPECT_EQ(Cpu.Accu2, rlo ? 0x3333333382222222ull : kOld2);
    }
}

// With RLO 0 no conditional procedure except the indirect loads touches the accumulators
// or memory, and each steps over exactly its cells.
TEST_F(CondLoadTest, WithRlo0OnlyTheCellsAreSteppedOver) {
    const std::vector<uint8_t> dbBefore = db;
    const std::vector<uint8_t> mBefore = image.m;
#define KORVEX_TEST_IND(cname, uname, cells) &cname,
    // The macro lists the indirect loads; CLBDxpr and CLWDxpr are added by hand, as in the pair
    // table further down. These load even with RLO 0 and would fail the checks in the loop.
    const std::set<TS7Step> indirect = {KORVEX_COND_IND_LOADS(KORVEX_TEST_IND) &CLBDxpr, &CLWDxpr};
#undef KORVEX_TEST_IND
    int checked = 0;
    for (const TProcEntry& e : CondLoadProcTable()) {
        if (indirect.count(e.Proc)) continue;
        Cpu.Accu1 = kOld1;
        Cpu.Accu2 = kOld2;
        Cpu.RLO = 0;
        Cpu.FirstCheck = 0;
        // Operand cells that would fault if they were used.
        Exec(e.Proc, {IntCell(1 << 30), IntCell(1 << 30)});
        // Cells counts the procedure's own cell too, so an entry with one operand advances by 2.
        // Two operand cells are passed each time, and those an entry does not use must not be
        // stepped over.
        EXPECT_EQ(Advanced(), e.Cells);
        EXPECT_EQ(Cpu.Accu1, kOld1);
        EXPECT_EQ(Cpu.Accu2, kOld2);
        EXPECT_EQ(Cpu.FirstCheck, 1);
        EXPECT_EQ(Cpu.RLO, 0);
        ++checked;
    }
    // Keeps the test from passing on a table that is empty or mostly skipped.
    EXPECT_GT(checked, 80);
    EXPECT_EQ(db, dbBefore);
    EXPECT_EQ(image.m, mBefore);
}

TEST_F(CondLoadTest, IndirectLoadsLoadWhateverTheRlo) {
    *DB(4) = 0xAB;
    *DB(5) = 0xCD;
    // IndBitAdr counts bits, so 4 * 8 = 32 selects byte 4, and the word comes from bytes 4 and 5.
    Cpu.IndBitAdr = 4 * 8;
    Cpu.Accu1 = kOld1;
    Cpu.Accu2 = kOld2;
    Cpu.RLO = 0;
    Cpu.FirstCheck = 0;
    Exec(&CLWDxpr);
    EXPECT_EQ(Advanced(), 1);
    EXPECT_EQ(Cpu.Accu1, 0x111111110000ABCDull);
    EXPECT_EQ(Cpu.Accu2, 0xFFFFFFFF82222222ull);  // the old low half, sign-extended
    EXPECT_EQ(Cpu.FirstCheck, 0);
    Cpu.Accu1 = kOld1;
    Cpu.Accu2 = kOld2;
    // The double word load keeps ACCU2's high half 0x33333333, where the word load above filled it
    // with the sign.
    Exec(&CLDDxpr);
    EXPECT_EQ(Cpu.Accu2, 0x3333333382222222ull);  // pushed as L DBD does
}

TEST_F(CondLoadTest, TransferWithRlo0WritesNothing) {
    Cpu.Accu1 = 0x77;
    Cpu.RLO = 0;
    Exec(&CTBPpr, {PtrCell(image.M(3))});
    EXPECT_EQ(*image.M(3), 0);
    EXPECT_EQ(Cpu.RLO, 0);
    Cpu.RLO = 1;
    Exec(&CTBPpr, {PtrCell(image.M(3))});
    EXPECT_EQ(*image.M(3), 0x77);
    EXPECT_EQ(Cpu.RLO, 1);
    EXPECT_EQ(Cpu.FirstCheck, 1);
}

TEST_F(CondLoadTest, CheckedTransferBelowTheDb) {
    const std::vector<uint8_t> before = db;
    Cpu.Accu1 = 0x1234;
    EXPECT_EQ(RunError(&CTWDpr, {IntCell(40)}, 1), 807);
    EXPECT_EQ(db, before);
}

TEST_F(CondLoadTest, ConditionalLoadThenTransferMovesOrKeeps) {
    // The image is addressed downwards, so the host word at M(1) covers flag bytes 1 and 0, and
    // the one at M(11) covers 11 and 10.
    SetHostWord(image.M(1), 0xBEEF);
    for (uint8_t rlo : {0, 1}) {
        SetHostWord(image.M(11), 0);
        Cpu.Accu1 = 0;
        Cpu.RLO = rlo;
        Exec(&CLWPpr, {PtrCell(image.M(1))});
        Exec(&CTWPpr, {PtrCell(image.M(11))});
        EXPECT_EQ(HostWord(image.M(11)), rlo ? 0xBEEF : 0);
        EXPECT_EQ(static_cast<uint32_t>(Cpu.Accu1), rlo ? 0xBEEFu : 0u);
    }
}

TEST_F(CondLoadTest, TimerAndCounterValues) {
    S7Counters[3].Count = 42;
    Cpu.RLO = 1;
    Exec(&CLZ_zr, {PtrCell(&S7Counters[3])});
    EXPECT_EQ(static_cast<uint32_t>(Cpu.Accu1), 42u);
    S7Timers[4].Base = 100;
    S7Timers[4].Rest = 1200;
    Cpu.IndNr = 4;
    Exec(&CLT_xpr);
    EXPECT_EQ(Advanced(), 1);
    // Rest over Base gives the loaded value: 1200 / 100 = 12. The 42 from the counter load has
    // moved to ACCU2.
    EXPECT_EQ(static_cast<uint32_t>(Cpu.Accu1), 12u);
    EXPECT_EQ(static_cast<uint32_t>(Cpu.Accu2), 42u);
    Cpu.RLO = 0;
    Cpu.FirstCheck = 0;
    Exec(&CLNOP_pr);
    EXPECT_EQ(Cpu.FirstCheck, 1);
    EXPECT_EQ(Advanced(), 1);
}

}  // namespace

namespace {

// Each conditional procedure takes the cells of its unconditional counterpart, and none
// is listed by the dump.
TEST(CondLoadTable, CellsOfTheCounterparts) {
    struct Pair {
        TS7Step cond, uncond;
        int cells;
    };
#define KORVEX_TEST_PAIR(cname, uname, cells) Pair{&cname, &uname, cells},
    const Pair pairs[] = {KORVEX_COND_LOADS(KORVEX_TEST_PAIR) KORVEX_COND_TRANSFERS(KORVEX_TEST_PAIR)
                              KORVEX_COND_IND_LOADS(KORVEX_TEST_PAIR) Pair{&CLBDxpr, &LBDxpr, 1},
                          Pair{&CLWDxpr, &LWDxpr, 1}};
#undef KORVEX_TEST_PAIR
    for (const Pair& p : pairs) {
        const TProcEntry* c = FindProc(p.cond);
        const TProcEntry* u = FindProc(p.uncond);
        ASSERT_NE(c, nullptr);
        ASSERT_NE(u, nullptr);
        EXPECT_EQ(c->Name, nullptr);
        EXPECT_EQ(c->Cells, p.cells) << (u->Name ? u->Name : "unnamed");
        EXPECT_EQ(u->Cells, p.cells) << (u->Name ? u->Name : "unnamed");
    }
    // Fails when the table gains a procedure that the lists above do not name.
    EXPECT_EQ(CondLoadProcTable().size(), std::size(pairs) + 1);  // and CLNOP_pr
}

// The dump lists the named procedures of the load, address, timer and counter families.
TEST(CondLoadTable, NamedProceduresPerFamily) {
    const auto named = [](std::span<const TProcEntry> t) {
        return std::count_if(t.begin(), t.end(), [](const TProcEntry& e) { return e.Name != nullptr; });
    };
    EXPECT_EQ(named(LoadProcTable()), 146);  // the eight-byte register-indirect forms are unnamed
    EXPECT_EQ(LoadProcTable().size(), 148u);
    EXPECT_EQ(named(AddrProcTable()), 72);
    EXPECT_EQ(named(TimerProcTable()), 64);  // and 3 negated first checks
    EXPECT_EQ(named(CounterProcTable()), 56);
    EXPECT_EQ(named(CondLoadProcTable()), 0);
    for (const char* n : {"LBIasIpr", "LDLasLRpr", "LK_und_IDBNr", "AR2expVY", "LAR1FX", "LCTxpr", "Te_tf",
                          "LCZ_zx", "Ze__zi", "TOFpr"})
        EXPECT_NE(FindProcByName(n), nullptr) << n;
}

}  // namespace
