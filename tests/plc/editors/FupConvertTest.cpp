// STL networks shown as FBD and LAD and written back: the diagram as cell text, the lines
// that come back, and the reasons why a network stays STL.

#include <gtest/gtest.h>

#include "FupTestSupport.h"

namespace {

using namespace fuptest;

// One network with what both representations must make of it. The two drawings and codes are
// separate because LAD may refuse what FBD can draw; the lines written back are shared, so both
// diagrams have to produce the same STL.
struct NetCase {
    const char* name;
    // Given to SetLines afresh for each representation, comments behind // included.
    std::vector<std::string> stl;
    // Compared character for character with the screen, so blanks in front count, no row has
    // blanks at its end and the last row ends in a newline too.
    std::string fbd;  // empty: FBD refused with fbdCode
    int32_t fbdCode;
    // Contacts carry their operand in the row above. The drawings with a midline output or an edge
    // begin with an empty row, which belongs to the expected text.
    std::string lad;  // empty: LAD refused with ladCode
    // Looked at only when lad is empty; with a drawing the code must be 0 whatever stands here.
    // XorHasNoLadderForm is the one case that uses it, with 245.
    int32_t ladCode;
    // Need not equal stl, because the tree is written in its own form: U E 0.0, O E 0.1 comes back
    // as O E 0.0, O E 0.1, and an OR followed by NOT comes back inside U( and ).
    std::vector<std::string> back;  // the lines written from the diagram (both kinds)
};

// GoogleTest prints a parameter through this operator, so a failure names the case. Without it the
// report would show the raw bytes of the struct, since the suite has no name generator and numbers
// its tests.
std::ostream& operator<<(std::ostream& os, const NetCase& c) { return os << c.name; }

class NetworkTable : public FupTest, public ::testing::WithParamInterface<NetCase> {};

// Takes each network through lines, diagram, lines and diagram again, once per representation. The
// second conversion starts from the written lines, so it shows that the form written back is
// stable even where it differs from the input.
TEST_P(NetworkTable, ShowsTheDiagramAndWritesTheLinesBack) {
    const NetCase& c = GetParam();
    for (const TDar dar : {ndFUP, ndKOP}) {
        SCOPED_TRACE(dar == ndFUP ? "FBD" : "LAD");
        const std::string& expected = dar == ndFUP ? c.fbd : c.lad;
        // Set anew in each pass: the FBD pass has already replaced the lines by those written from
        // its diagram, and LAD must start from the original ones.
        SetLines(c.stl);
        // Taken from the network and not from c.stl, so that the later comparison is between two
        // texts made by the same function.
        const auto before = LinesText(Netz());
        // Starts at -1, which is no expected result, so a Convert that leaves the code untouched
        // cannot pass for the 0 of a success.
        int32_t err = -1;
        const bool ok = Convert(dar, err);
        // An empty drawing stands for a refusal. Convert must then return false with the code of
        // this representation, and GetFupData, which otherwise writes the diagram into the lines,
        // must change nothing.
        if (expected.empty()) {
            EXPECT_FALSE(ok);
            EXPECT_EQ(err, dar == ndFUP ? c.fbdCode : c.ladCode);
            // A network that cannot be shown keeps its lines as they were.
            control->GetFupData();
            EXPECT_EQ(LinesText(Netz()), before);
            // Goes on with the other representation; there is no drawing to compare and nothing to
            // read back.
            continue;
        }
        ASSERT_TRUE(ok) << "code " << err;
        EXPECT_EQ(err, 0);
        // The screen is compared before WrittenBack replaces the lines, so it shows the diagram of
        // the network as it was given.
        EXPECT_EQ(Screen(), expected);
        // Joined makes one text of the lines, so a difference is reported with the whole network
        // and not just one element.
        EXPECT_EQ(Joined(WrittenBack()), Joined(c.back));
        // The written lines read back to the same diagram.
        ASSERT_TRUE(Convert(dar, err)) << "code " << err;
        // Compared with the same drawing as before: a regrouped network, such as the OR put into
        // brackets, must not look different after it has been written.
        EXPECT_EQ(Screen(), expected);
    }
}

// Used both as input and as expected output: a plain AND must come back exactly as it went in.
const std::vector<std::string> kAnd = {"U E 0.0", "U E 0.1", "= A 0.0"};
// The comment stands on the closing bracket, a line without an operand, and has to survive the way
// through the tree. The bracket itself must stay as well, since without it E 0.2 would be combined
// with E 0.1 only.
const std::vector<std::string> kBracket = {"U(", "O E 0.0", "O E 0.1", ") //closed", "U E 0.2", "= A 0.0"};

// Each case gives the FBD drawing and its code, the LAD drawing and its code, then the lines
// expected back. NOT shows how far the two drawings can differ for one network: FBD puts a small
// circle at the input of the next box, LAD draws a |NOT| element in the line. Where NOT is the
// last line there is no box to carry the circle, and FBD leaves a bare line end. Two outputs of
// one result share a branch, and a negation before them appears at both FBD boxes but only once in
// LAD, in front of the branch.
INSTANTIATE_TEST_SUITE_P(
    Networks, NetworkTable,
    ::testing::Values(
        NetCase{"AndOfTwo", kAnd,
                "             ┌───┐\n"
                "E 0.0     ───┤ & │    ┌──────┐\n"
                "E 0.1     ───┤   ├────┤ =    │   A 0.0\n"
                "             └───┘    └──────┘\n",
                0,
                "    E 0.0      E 0.1      A 0.0\n"
                "├─────‖──────────‖─────────( )───┤\n",
                0, kAnd},
        NetCase{"OrAfterAndBecomesOneOrBox", {"U E 0.0", "O E 0.1", "= A 0.0"},
                "             ┌───┐\n"
                "E 0.0     ───┤>=1│    ┌──────┐\n"
                "E 0.1     ───┤   ├────┤ =    │   A 0.0\n"
                "             └───┘    └──────┘\n",
                0,
                "    E 0.0      A 0.0\n"
                "├─────‖────┬────( )───┤\n"
                "│   E 0.1  │\n"
                "├─────‖────┘\n",
                0, {"O E 0.0", "O E 0.1", "= A 0.0"}},
        NetCase{"BracketKeepsItsComment", kBracket,
                "             ┌───┐\n"
                "E 0.0     ───┤>=1│     ┌───┐\n"
                "E 0.1     ───┤   ├─────┤ & │\n"
                "             └───┘     │   │    ┌──────┐\n"
                "          E 0.2     ───┤   ├────┤ =    │   A 0.0\n"
                "                       └───┘    └──────┘\n",
                0,
                "    E 0.0      E 0.2      A 0.0\n"
                "├─────‖────┬─────‖─────────( )───┤\n"
                "│   E 0.1  │\n"
                "├─────‖────┘\n",
                0, kBracket},
        NetCase{"NegatedInputsAndComments", {"UN E 0.0 //first", "U E 0.1", "= A 0.0 //out"},
                "             ┌───┐\n"
                "E 0.0     ───o & │    ┌──────┐\n"
                "E 0.1     ───┤   ├────┤ =    │   A 0.0\n"
                "             └───┘    └──────┘\n",
                0,
                "    E 0.0      E 0.1      A 0.0\n"
                "├─────∦──────────‖─────────( )───┤\n",
                0, {"UN E 0.0 //first", "U E 0.1", "= A 0.0 //out"}},
        NetCase{"NotOfAnOrGoesToTheOutput", {"U E 0.0", "O E 0.1", "NOT", "= A 0.0"},
                "             ┌───┐\n"
                "E 0.0     ───┤>=1│    ┌──────┐\n"
                "E 0.1     ───┤   ├────o =    │   A 0.0\n"
                "             └───┘    └──────┘\n",
                0,
                "    E 0.0                 A 0.0\n"
                "├─────‖────┬───|NOT|───────( )───┤\n"
                "│   E 0.1  │\n"
                "├─────‖────┘\n",
                0, {"U(", "O E 0.0", "O E 0.1", ")", "NOT", "= A 0.0"}},
        NetCase{"MidlineOutput", {"U E 0.0", "= M 0.0", "U M 0.0", "= A 0.0"},
                "             M 0.0    ┌──────┐\n"
                "E 0.0     ───[ # ]────┤ =    │   A 0.0\n"
                "                      └──────┘\n",
                0,
                "\n"
                "    E 0.0      M 0.0      A 0.0\n"
                "├─────‖────────( # )───────( )───┤\n",
                0, {"U E 0.0", "= M 0.0", "U M 0.0", "= A 0.0"}},
        NetCase{"NegatedMidlineOutputKeepsItsComment", {"UN E 0.0", "= M 0.0 //mid", "U M 0.0", "= A 0.0"},
                "             M 0.0    ┌──────┐\n"
                "E 0.0     ──o[ # ]────┤ =    │   A 0.0\n"
                "                      └──────┘\n",
                0,
                "\n"
                "    E 0.0      M 0.0      A 0.0\n"
                "├─────∦────────( # )───────( )───┤\n",
                0, {"UN E 0.0", "= M 0.0 //mid", "U M 0.0", "= A 0.0"}},
        NetCase{"NegatedEdge", {"U E 0.0", "NOT", "FP M 1.0", "= A 0.0"},
                "             M 1.0    ┌──────┐\n"
                "E 0.0     ──o[ P ]────┤ =    │   A 0.0\n"
                "                      └──────┘\n",
                0,
                "\n"
                "    E 0.0                 M 1.0      A 0.0\n"
                "├─────‖────────|NOT|──────( P )───────( )───┤\n",
                0, {"U E 0.0", "NOT", "FP M 1.0", "= A 0.0"}},
        NetCase{"PositiveEdge", {"U E 0.0", "U E 0.1", "FP M 1.0", "= A 0.0"},
                "             ┌───┐\n"
                "E 0.0     ───┤ & │     M 1.0    ┌──────┐\n"
                "E 0.1     ───┤   ├─────[ P ]────┤ =    │   A 0.0\n"
                "             └───┘              └──────┘\n",
                0,
                "\n"
                "    E 0.0      E 0.1      M 1.0      A 0.0\n"
                "├─────‖──────────‖────────( P )───────( )───┤\n",
                0, {"U E 0.0", "U E 0.1", "FP M 1.0", "= A 0.0"}},
        NetCase{"XorHasNoLadderForm", {"X E 0.0", "X E 0.1", "= A 0.0"},
                "             ┌───┐\n"
                "E 0.0     ───┤XOR│    ┌──────┐\n"
                "E 0.1     ───┤   ├────┤ =    │   A 0.0\n"
                "             └───┘    └──────┘\n",
                0, "", 245, {"X E 0.0", "X E 0.1", "= A 0.0"}},
        NetCase{"TwoOutputsOfOneResult", {"U E 0.0", "= A 0.0", "= A 0.1"},
                "             ┌───┐    ┌──────┐\n"
                "E 0.0     ───┤ & ├──┬─┤ =    │   A 0.0\n"
                "             └───┘  │ └──────┘\n"
                "                    │ ┌──────┐\n"
                "                    └─┤ =    │   A 0.1\n"
                "                      └──────┘\n",
                0,
                "    E 0.0      A 0.0\n"
                "├─────‖────┬────( )───┤\n"
                "           │   A 0.1\n"
                "           └────( )───┤\n",
                0, {"U E 0.0", "= A 0.0", "= A 0.1"}},
        NetCase{"SetAndReset", {"U E 0.0", "S M 0.0", "R A 0.0"},
                "             ┌───┐    ┌──────┐\n"
                "E 0.0     ───┤ & ├──┬─┤ S    │   M 0.0\n"
                "             └───┘  │ └──────┘\n"
                "                    │ ┌──────┐\n"
                "                    └─┤ R    │   A 0.0\n"
                "                      └──────┘\n",
                0,
                "    E 0.0      M 0.0\n"
                "├─────‖────┬────(S)───┤\n"
                "           │   A 0.0\n"
                "           └────(R)───┤\n",
                0, {"U E 0.0", "S M 0.0", "R A 0.0"}},
        NetCase{"NotAtTheEndStaysALine", {"U E 0.0", "U E 0.1", "NOT"},
                "             ┌───┐\n"
                "E 0.0     ───┤ & │\n"
                "E 0.1     ───┤   ├──\n"
                "             └───┘\n",
                0,
                "    E 0.0      E 0.1\n"
                "├─────‖──────────‖────────|NOT|──╴\n",
                0, {"U E 0.0", "U E 0.1", "NOT"}},
        NetCase{"ShorterLadderBranchIsPadded", {"U E 0.0", "U E 0.1", "O E 0.2", "= A 0.0"},
                "             ┌───┐\n"
                "E 0.0     ───┤ & │     ┌───┐\n"
                "E 0.1     ───┤   ├─────┤>=1│\n"
                "             └───┘     │   │    ┌──────┐\n"
                "          E 0.2     ───┤   ├────┤ =    │   A 0.0\n"
                "                       └───┘    └──────┘\n",
                0,
                "    E 0.0      E 0.1      A 0.0\n"
                "├─────‖──────────‖────┬────( )───┤\n"
                "│   E 0.2             │\n"
                "├─────‖───────────────┘\n",
                0, {"U E 0.0", "U E 0.1", "O E 0.2", "= A 0.0"}},
        NetCase{"NegatedResultToTwoOutputs", {"U E 0.0", "U E 0.1", "NOT", "= A 0.0", "= A 0.1"},
                "             ┌───┐\n"
                "E 0.0     ───┤ & │    ┌──────┐\n"
                "E 0.1     ───┤   ├──┬─o =    │   A 0.0\n"
                "             └───┘  │ └──────┘\n"
                "                    │ ┌──────┐\n"
                "                    └─o =    │   A 0.1\n"
                "                      └──────┘\n",
                0,
                "    E 0.0      E 0.1                 A 0.0\n"
                "├─────‖──────────‖────────|NOT|──┬────( )───┤\n"
                "                                 │   A 0.1\n"
                "                                 └────( )───┤\n",
                0, {"U E 0.0", "U E 0.1", "NOT", "= A 0.0", "= A 0.1"}}));

}  // namespace
