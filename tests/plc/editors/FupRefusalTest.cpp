// Networks that cannot be shown as FBD or LAD: the reason's code, and the lines untouched.

#include <gtest/gtest.h>

#include "FupTestSupport.h"

namespace {

using namespace fuptest;

// Converts networks to both diagram forms and compares the code with the one expected for that
// form, 0 meaning that it can be shown. After a refusal the control has no valid form, and
// GetFupData must then leave the network's lines as they are. The tests behind the table cover
// what the table cannot: how a code already held by the caller affects the result, lines built by
// hand, and a network without lines.
struct RefusalCase {
    const char* name;
    std::vector<std::string> stl;
    int32_t fbdCode;  // 0: FBD shows it
    int32_t ladCode;  // 0: LAD shows it
};

std::ostream& operator<<(std::ostream& os, const RefusalCase& c) { return os << c.name; }

class RefusalTable : public FupTest, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(RefusalTable, GivesTheCodeAndKeepsTheLines) {
    const RefusalCase& c = GetParam();
    for (const TDar dar : {ndFUP, ndKOP}) {
        SCOPED_TRACE(dar == ndFUP ? "FBD" : "LAD");
        const int32_t code = dar == ndFUP ? c.fbdCode : c.ladCode;
        SetLines(c.stl);
        const auto before = LinesText(Netz());
        // Starting from -1 makes sure that a 0 seen afterwards was really set and not just left
        // over.
        int32_t err = -1;
        EXPECT_EQ(Convert(dar, err), code == 0);
        EXPECT_EQ(err, code);
        if (code == 0) continue;
        EXPECT_EQ(control->FDar, ndInvalid);
        control->GetFupData();
        EXPECT_EQ(LinesText(Netz()), before);
    }
}

// 22 midline outputs in a row make the diagram 240 columns wide.
std::vector<std::string> WideNetwork(int n) {
    // The bit names count through the bytes, so i = 9 gives M 1.1 and no two outputs share a bit.
    std::vector<std::string> lines = {"U E 0.0"};
    for (int i = 0; i < n; ++i) {
        const std::string m = "M " + std::to_string(i / 8) + "." + std::to_string(i % 8);
        lines.push_back("= " + m);
        lines.push_back("U " + m);
    }
    lines.push_back("= A 0.0");
    return lines;
}

// The two codes belong to FBD and LAD in that order. The last two cases mark the width limit: 21
// midline outputs still fit in FBD but give 931 in LAD, and 22 give 931 in both.
INSTANTIATE_TEST_SUITE_P(
    Refusals, RefusalTable,
    ::testing::Values(
        RefusalCase{"XorInLadder", {"U E 0.0", "X E 0.1", "= A 0.0"}, 0, 245},
        RefusalCase{"XorBracketInLadder", {"X(", "U E 0.0", ")", "= A 0.0"}, 0, 245},
        RefusalCase{"CommandWithoutNode", {"U E 0.0", "MOD", "= A 0.0"}, 243, 243},
        RefusalCase{"ShiftWithoutBox", {"SSD 2"}, 243, 243},
        RefusalCase{"BlockEndWouldBeLost", {"U E 0.0", "= A 0.0", "BE"}, 243, 243},
        RefusalCase{"BracketNotClosed", {"U(", "O E 0.0", "O E 0.1", "= A 0.0"}, 249, 249},
        RefusalCase{"EmptyLineWithComment", {"U E 0.0", "//x", "= A 0.0"}, 242, 242},
        RefusalCase{"EmptyLineWithBlankComment", {"U E 0.0", "//   ", "= A 0.0"}, 0, 0},
        RefusalCase{"ClosingBracketWithLabel", {"U(", "O E 0.0", "O E 0.1", "M1: )", "= A 0.0"}, 244, 245},
        RefusalCase{"LabelNoJumpGoesTo", {"U E 0.0", "M1: U E 0.1", "= A 0.0"}, 244, 245},
        RefusalCase{"PlaceholderAlone", {"NOP 0"}, 244, 245},
        RefusalCase{"BranchEndMarkerInLadder",
                    {"U E 0.0", "= L 20.0", "U L 20.0", "BLD 102", "= A 0.0", "U L 20.0", "BLD 102", "= A 0.1"}, 0,
                    245},
        RefusalCase{"TwoSeparateResults", {"U E 0.0", "= A 0.0", "U E 0.1", "= A 0.1"}, 244, 245},
        RefusalCase{"MoveWithoutItsClosingLine", {"L MW 0", "T MW 2"}, 248, 248},
        RefusalCase{"TooWideForTheScreen", WideNetwork(22), 931, 931},
        RefusalCase{"FitsInFbdOnly", WideNetwork(21), 0, 931}));

TEST_F(FupTest, FaultyLineWinsOverACodeGivenByTheCaller) {
    SetLines({"U E 0.0", "= A 0.0"});
    Netz().an(1)->ErrNo = 1;
    // The 5 stands for a reason the caller already has. A faulty line replaces it with 241,
    // whereas the MOD line in the next test leaves the caller's code standing.
    int32_t err = 5;
    EXPECT_FALSE(control->SetFupData(ndFUP, err));
    EXPECT_EQ(err, 241);
    // Only "Nur Hilfsvariable !" lets the line through.
    Netz().an(1)->ErrNo = 289;
    err = 0;
    EXPECT_TRUE(control->CheckZeigen(&Netz(), ndFUP, err));
    EXPECT_EQ(err, 0);
}

TEST_F(FupTest, OtherCodesKeepTheFirstReason) {
    SetLines({"U E 0.0", "MOD"});
    int32_t err = 7;
    EXPECT_FALSE(control->SetFupData(ndFUP, err));
    // On its own, MOD would give 243, as in CommandWithoutNode; the 7 passed in is kept instead.
    EXPECT_EQ(err, 7);
}

TEST_F(FupTest, CallParameterTrueOrFalseIsRefused) {
    SetLines({"U E 0.0", "= A 0.0"});
    auto par = std::make_unique<TS7Line>();
    par->C = partok;
    par->O = FALOpt;
    par->Arga.FSym = "FALSE";
    // The line is inserted between the input and the output, and the network takes it over.
    Netz().Insert(1, std::move(par));
    int32_t err = 0;
    EXPECT_FALSE(Convert(ndFUP, err));
    EXPECT_EQ(err, 10100);
}

TEST_F(FupTest, EmptyNetworkShowsNothingAndWritesNothing) {
    Netz().ClearLines();
    int32_t err = 0;
    ASSERT_TRUE(Convert(ndFUP, err));
    EXPECT_TRUE(control->IsEmpty());
    EXPECT_EQ(Screen(), "");
    control->GetFupData();
    // ClearLines removes the network end as well, and writing an empty diagram does not add one.
    EXPECT_EQ(Netz().Count(), 0);
}

}  // namespace
