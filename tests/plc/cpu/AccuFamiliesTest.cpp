// The accumulator, jump, watch and expression-stack families in the one name table.

#include <algorithm>

#include "CpuTestSupport.h"
#include "plc/cpu/S7ProcsAccu.h"
#include "plc/cpu/S7ProcsArith.h"
#include "plc/cpu/S7ProcsCompare.h"
#include "plc/cpu/S7ProcsConvert.h"
#include "plc/cpu/S7ProcsExprStack.h"
#include "plc/cpu/S7ProcsJump.h"
#include "plc/cpu/S7ProcsShift.h"
#include "plc/cpu/S7ProcsWatch.h"

using namespace cputest;

namespace {

// Checks each family table against the lookups by procedure and by name. The counts are written as
// sums of smaller groups, so a new named procedure needs its summand raised; the watch sum, for
// example, is 17.
TEST(AccuFamilies, EveryNameOfTheInstructionListsIsKnown) {
    // Named procedures per family as the instruction lists give them.
    const struct {
        const char* family;
        std::span<const TProcEntry> table;
        long named;
    } families[] = {
        {"word logic, arithmetic, math", ArithProcTable(), 12 + 9 + 8 + 22},
        {"comparisons", CompareProcTable(), 48},
        {"shifts", ShiftProcTable(), 18},
        {"accumulator and RLO", AccuProcTable(), 17},
        {"conversions", ConvertProcTable(), 28},
        {"jumps", JumpProcTable(), 18},
        {"watch and break", WatchProcTable(), 2 + 9 + 1 + 5},
        {"expression stack", ExprStackProcTable(), 14 + 10 + 34 + 12 + 4 + 3 + 14 + 3 + 6 + 1},
    };
    for (const auto& f : families) {
        // Entries with a null Name are left out of the count but still take part in the lookup by
        // procedure below.
        const long named = std::count_if(f.table.begin(), f.table.end(), [](const TProcEntry& e) { return e.Name; });
        EXPECT_EQ(named, f.named) << f.family;
        for (const TProcEntry& e : f.table) {
            // Comparing addresses demands the very entry, not an equal one. Two entries sharing a
            // procedure would fail here, since the lookup returns just one of them; the name check
            // catches double names likewise.
            EXPECT_EQ(FindProc(e.Proc), &e) << (e.Name ? e.Name : "?");
            if (e.Name) {
                EXPECT_EQ(FindProcByName(e.Name), &e) << e.Name;
            }
        }
    }
}

TEST(AccuFamilies, StepModesKnowTheWatchProcedures) {
    for (const char* n : {"DumpWatch3", "DumpWatch3Real", "DumpWatch4", "DumpWatch5"})
        EXPECT_EQ(FindProcByName(n)->Role, TProcRole::WatchDump) << n;
    // Activating a watch has a role of its own, apart from the dumps.
    EXPECT_EQ(FindProcByName("AktivateWatch")->Role, TProcRole::AktivateWatch);
}

}  // namespace
