// The name table of the instruction procedures and the dump text.

#include "CpuTestSupport.h"

#include <algorithm>
#include <regex>
#include <set>

#include "plc/cpu/S7ProcsBit.h"
#include "plc/cpu/S7ProcsCall.h"

using namespace cputest;

namespace {

// A new entry must keep both lookups one-to-one: its name and its procedure must each lead back to
// that same entry.
TEST(ProcTable, NamesAreUniqueAndFollowTheScheme) {
    std::set<std::string> seen;
    for (const TProcEntry* e : TCpuAssemblerOpList::Instance().Entries()) {
        EXPECT_TRUE(seen.insert(e->Name).second) << e->Name;
        EXPECT_EQ(FindProcByName(e->Name), e);
        EXPECT_EQ(FindProc(e->Proc), e);
    }
    // Bit procedures: the operation padded with "_" to four characters, then the form.
    const std::regex scheme("^(?=[A-Za-z0-9]{1,4}_*(pr|ex|ax|mx|dx|ix|lx|ar|ir|dr|lr|mr|cr|crx|sy|fr)$)[A-Za-z0-9_]{4}[a-z]{2,3}$");
    // The lookahead demands up to four letters or digits, then only underscores, then a known
    // form; the rest fixes the operation part at four characters. U___pr and BIE_sy match, U_pr is
    // too short. Entries without a name are exempt.
    for (const TProcEntry& e : BitProcTable()) {
        if (e.Name) {
            EXPECT_TRUE(std::regex_match(std::string(e.Name), scheme)) << e.Name;
        }
    }
    // The dump lists every named procedure of these families: bit logic (115 with brackets
    // and status sub-procedures), =/S/R/FP/FN (62), block calls and ends (37).
    const auto named = [](std::span<const TProcEntry> t) {
        return std::count_if(t.begin(), t.end(), [](const TProcEntry& e) { return e.Name != nullptr; });
    };
    // Fixed totals, so adding or removing a named procedure means changing the number here.
    EXPECT_EQ(named(BitProcTable()), 115 + 62);
    EXPECT_EQ(named(CallProcTable()), 37);
    for (auto table : {BitProcTable(), CallProcTable()}) {
        for (const TProcEntry& e : table) {
            if (e.Name) {
                EXPECT_NE(FindProcByName(e.Name), nullptr) << e.Name;
            }
        }
    }
}

// These entries are found by procedure and count as procedure cells, but have a null name. Code
// that prints or compares names must expect that.
TEST(ProcTable, UnnamedProceduresAreKnownButNotListed) {
    for (TS7Step p : {&eN__pr, &eN__sy, &e___sy}) {
        const TProcEntry* e = FindProc(p);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->Name, nullptr);
        EXPECT_TRUE(IsProcedureCell(ProcCell(p)));
    }
    EXPECT_EQ(FindProcByName("eN__pr"), nullptr);
}

// The count includes the cell of the procedure itself: U___pr has two operand cells and gives 3,
// while U___ex takes its address from a register and gives 1.
TEST(ProcTable, CellCountsOfTheForms) {
    struct {
        const char* name;
        int cells;
    } cases[] = {{"U___pr", 3}, {"U___ex", 1}, {"U___ar", 1}, {"U___ir", 2}, {"e___crx", 3}, {"U___mr", 3},
                 {"U___sy", 2}, {"BIE_sy", 0}, {"gl__fr", 2}, {"CallFB_pr", 2}, {"UC__Fx_ar", 1},
                 {"SetNetzNrPr", 2}, {"PE_pr", 1}};
    for (const auto& c : cases) {
        const TProcEntry* e = FindProcByName(c.name);
        ASSERT_NE(e, nullptr) << c.name;
        EXPECT_EQ(e->Cells, c.cells) << c.name;
    }
}

class DumpTest : public CpuTest {};

TEST_F(DumpTest, ResetCellsAndANetworkMarker) {
    EXPECT_EQ(DumpS7Cpu(S7Code, 2), " $4\r\n1    ErrorBauNichtVorhanden");
    Block ob1(OB_Opt, 1);
    ob1.Net(3).P("U___pr").Bit(image.E(0), 1).P("PE_pr");
    ob1.Store();
    // Line numbers count from the start of the dump. The eight cells are two ahead of the marker,
    // two for the marker at 2, three for U___pr at 4 and PE_pr at 7. Bit 1 of the operand shows as
    // $2, that is 1 << 1.
    const std::string text = DumpS7Cpu(S7Code + 100, 8);
    EXPECT_EQ(text.substr(0, 6), " $8 $0");
    EXPECT_NE(text.find("\r\n2    SetNetzNrPr OB 1 NW 3 $3"), std::string::npos) << text;
    EXPECT_NE(text.find("\r\n4    U___pr $"), std::string::npos) << text;
    EXPECT_NE(text.find(" $2\r\n7    PE_pr"), std::string::npos) << text;
}

}  // namespace
