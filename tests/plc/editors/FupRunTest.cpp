// A network written from its FBD or LAD diagram runs on the emulated CPU with the results of
// the STL it was read from, scan after scan over every combination of its inputs.

#include <gtest/gtest.h>

#include <cstring>

#include "FupTestSupport.h"

namespace {

using namespace fuptest;

struct RunCase {
    const char* name;
    std::vector<std::string> stl;
    bool lad;  // the network has a LAD form too
};

std::ostream& operator<<(std::ostream& os, const RunCase& c) { return os << c.name; }

class SameResultsTable : public FupTest, public ::testing::WithParamInterface<RunCase> {
protected:
    // Compiles the network as it stands and runs it over the inputs E 0.0 .. E 0.2 twice
    // (so that edges see both directions); the output and flag bytes after each scan.
    std::vector<uint16_t> Run() {
        int32_t err = -1;
        CompileManager().CompileEinBau(*FBlock, err);
        EXPECT_EQ(err, 0);
        std::memset(image.A(0), 0, 1);
        std::memset(image.M(0), 0, 1);
        std::memset(image.M(1), 0, 1);
        std::vector<uint16_t> out;
        for (int pass = 0; pass < 2; ++pass)
            for (uint8_t in = 0; in < 8; ++in) {
                *image.E(0) = pass == 0 ? in : static_cast<uint8_t>(7 - in);
                EXPECT_TRUE(RunOb1());
                out.push_back(static_cast<uint16_t>(*image.A(0) | (*image.M(0) << 8) | ((*image.M(1) & 1) << 15)));
            }
        return out;
    }
};

TEST_P(SameResultsTable, DiagramRunsLikeItsSource) {
    const RunCase& c = GetParam();
    SetLines(c.stl);
    const std::vector<uint16_t> expected = Run();
    for (const TDar dar : {ndFUP, ndKOP}) {
        if (dar == ndKOP && !c.lad) continue;
        SCOPED_TRACE(dar == ndFUP ? "FBD" : "LAD");
        SetLines(c.stl);
        int32_t err = 0;
        ASSERT_TRUE(Convert(dar, err)) << "code " << err;
        const auto written = WrittenBack();
        EXPECT_EQ(Run(), expected) << Joined(written);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Programs, SameResultsTable,
    ::testing::Values(
        RunCase{"And", {"U E 0.0", "U E 0.1", "= A 0.0"}, true},
        RunCase{"OrAfterAnd", {"U E 0.0", "O E 0.1", "= A 0.0"}, true},
        RunCase{"BracketThenAnd", {"U(", "O E 0.0", "O E 0.1", ")", "U E 0.2", "= A 0.0"}, true},
        RunCase{"AndGroupsOred", {"U E 0.0", "U E 0.1", "O", "U E 0.2", "UN E 0.0", "= A 0.0"}, true},
        RunCase{"NegatedInputs", {"UN E 0.0", "ON E 0.1", "= A 0.0"}, true},
        RunCase{"NotOfAnOr", {"U E 0.0", "O E 0.1", "NOT", "= A 0.0"}, true},
        RunCase{"NotOfOneInput", {"U E 0.0", "NOT", "U E 0.1", "= A 0.0"}, true},
        RunCase{"NotBeforeAnd", {"U E 0.0", "U E 0.1", "NOT", "U E 0.2", "= A 0.0"}, true},
        RunCase{"Xor", {"X E 0.0", "X E 0.1", "XN E 0.2", "= A 0.0"}, false},
        RunCase{"MidlineOutput", {"U E 0.0", "= M 0.0", "U M 0.0", "U E 0.1", "= A 0.0"}, true},
        RunCase{"PositiveEdge", {"U E 0.0", "FP M 1.0", "= A 0.0"}, true},
        RunCase{"NegatedEdge", {"U E 0.0", "NOT", "FP M 1.0", "= A 0.0"}, true},
        RunCase{"NegatedMidlineOutput", {"UN E 0.0", "= M 0.0", "U M 0.0", "O E 0.1", "= A 0.0"}, true},
        RunCase{"NegativeEdgeOfAnAnd", {"U E 0.0", "U E 0.1", "FN M 1.0", "= A 0.1"}, true},
        RunCase{"TwoOutputs", {"U E 0.0", "U E 0.2", "= A 0.0", "= A 0.1"}, true},
        RunCase{"SetAndReset", {"U E 0.0", "S A 0.0", "R A 0.1"}, true},
        RunCase{"NegatedResultToTwoOutputs", {"U E 0.0", "U E 0.1", "NOT", "= A 0.0", "= A 0.1"},
                true},
        RunCase{"SharedResultThroughAnAuxiliaryBit",
                {"U E 0.0", "O E 0.1", "= L 20.0", "U L 20.0", "BLD 102", "= A 0.0", "U L 20.0", "BLD 102",
                 "= A 0.1"},
                false},
        RunCase{"ResetDominantFlipFlop", {"U E 0.0", "S M 0.0", "U E 0.1", "R M 0.0", "U M 0.0", "= A 0.0"}, true},
        RunCase{"SetDominantFlipFlopOfAnAnd",
                {"U E 0.0", "U E 0.2", "R M 0.1", "U E 0.1", "S M 0.1", "U M 0.1", "= A 0.1"}, true},
        RunCase{"FlipFlopWithoutQuery", {"U E 0.0", "S M 0.0", "U E 0.1", "R M 0.0", "NOP 0"}, true},
        RunCase{"PulseTimer", {"U E 0.0", "L S5T#1S", "SI T 1", "NOP 0", "NOP 0", "NOP 0", "U T 1", "= A 0.0"}, true},
        RunCase{"OnDelayTimerWithReset",
                {"U E 0.0", "L S5T#0MS", "SE T 2", "U E 0.1", "R T 2", "NOP 0", "NOP 0", "U T 2", "= A 0.1"},
                true}));

}  // namespace
