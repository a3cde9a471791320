// The load dialect: a network shown as FBD or LAD written as LD/ULD/OLD statements, and the
// micro source made of them.

#include <gtest/gtest.h>

#include "FupTestSupport.h"
#include "plc/blocks/S7Quelle.h"
#include "support/Messages.h"

namespace {

using namespace fuptest;

class FupMicro : public FupTest {
protected:
    // The micro source of the shown network, one statement a line, the "NETWORK" head left out.
    std::vector<std::string> MicroSource() {
        control->GetMicroData();
        EXPECT_NE(Netz().MicroList, nullptr);
        if (!Netz().MicroList) return {};
        const std::string text = MicroQuelleText({Netz().MicroList.get()});
        std::vector<std::string> out;
        std::size_t from = 0;
        for (std::size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", from)) {
            std::string line = text.substr(from, at - from);
            from = at + 2;
            while (!line.empty() && line.back() == ' ') line.pop_back();
            std::string squeezed;
            for (char ch : line)
                if (ch != ' ' || (!squeezed.empty() && squeezed.back() != ' ')) squeezed += ch;
            if (!squeezed.empty()) out.push_back(squeezed);
        }
        return out;
    }
};

struct MicroCase {
    const char* Name;
    std::vector<std::string> Lines;
    TDar Dar;
    std::vector<std::string> Expected;
};

class MicroTable : public FupMicro, public ::testing::WithParamInterface<MicroCase> {};

TEST_P(MicroTable, WritesTheLoadDialect) {
    const MicroCase& c = GetParam();
    SetLines(c.Lines);
    int32_t err = 0;
    ASSERT_TRUE(Convert(c.Dar, err)) << err;
    EXPECT_EQ(Joined(MicroSource()), Joined(c.Expected));
    // The network's own lines are left as they were.
    EXPECT_EQ(Joined(WrittenBack()), Joined(c.Lines));
}

INSTANTIATE_TEST_SUITE_P(
    Networks, MicroTable,
    ::testing::Values(
        MicroCase{"SeriesLoadsTheFirstContact", {"U E 0.0", "UN E 0.1", "= A 0.0"}, ndKOP,
                  {"NETWORK", "LD E0.0", "UN E0.1", "= A0.0"}},
        MicroCase{"NegatedFirstContactLoadsNegated", {"UN E 0.0", "U E 0.1", "= A 0.0"}, ndFUP,
                  {"NETWORK", "LDN E0.0", "U E0.1", "= A0.0"}},
        MicroCase{"ParallelSeriesAreJoinedByOld",
                  {"U E 0.0", "U E 0.1", "O", "U E 0.2", "U E 0.3", "= A 0.0"}, ndKOP,
                  {"NETWORK", "LD E0.0", "U E0.1", "LD E0.2", "U E0.3", "OLD", "= A0.0"}},
        MicroCase{"ParallelBlockInSeriesIsJoinedByUld",
                  {"U E 0.0", "U(", "O E 0.1", "O E 0.2", ")", "= A 0.0"}, ndKOP,
                  {"NETWORK", "LD E0.0", "LD E0.1", "O E0.2", "ULD", "= A0.0"}},
        MicroCase{"EdgeNeedsNoMemoryBit", {"U E 0.0", "FP M 0.0", "= A 0.0"}, ndKOP,
                  {"NETWORK", "LD E0.0", "EU", "= A0.0"}},
        MicroCase{"SetCarriesItsCount", {"U E 0.0", "U E 0.1", "S A 0.0"}, ndFUP,
                  {"NETWORK", "LD E0.0", "U E0.1", "S A0.0,1"}},
        MicroCase{"MidlineOutputStaysBracketed", {"U E 0.0", "U E 0.1", "= M 0.0", "U M 0.0", "= A 0.0"}, ndKOP,
                  {"NETWORK", "U(", "LD E0.0", "U E0.1", "= M0.0", ")", "= A0.0"}}),
    [](const auto& p) { return std::string(p.param.Name); });

// An on-delay timer becomes TON with its preset in tenths of a second; its output starts a
// network of its own that loads the timer.
TEST_F(FupMicro, OnDelayTimerBecomesTonAndItsOutputANewNetwork) {
    SetLines({"U E 0.0", "L S5T#1S", "SE T 37", "NOP 0", "NOP 0", "NOP 0", "U T 37", "= A 0.0"});
    int32_t err = 0;
    ASSERT_TRUE(Convert(ndKOP, err)) << err;
    EXPECT_EQ(Joined(MicroSource()), Joined({"NETWORK", "LD E0.0", "TON T37,10", "NETWORK", "LD T37", "= A0.0"}));
}

TEST_F(FupMicro, TimerKindsWithoutLoadFormAreReported) {
    SetLines({"U E 0.0", "L S5T#2S", "SA T 3", "NOP 0", "NOP 0", "NOP 0", "NOP 0"});
    int32_t err = 0;
    ASSERT_TRUE(Convert(ndFUP, err)) << err;
    korvex::test::RecordingMessages boxes;
    MicroSource();
    ASSERT_EQ(boxes.Texts.size(), 1u);
    EXPECT_NE(boxes.Texts[0].find("S7-Micro kann diesen Zeittyp nicht"), std::string::npos);
}

// Writing the load dialect does not use up the comments the network's own lines get back.
TEST_F(FupMicro, CommentsStayForTheNetworksLines) {
    SetLines({"U E 0.0", "U E 0.1", "= A 0.0"});
    Netz().an(1)->K = "zweiter Kontakt";
    int32_t err = 0;
    ASSERT_TRUE(Convert(ndKOP, err)) << err;
    const std::vector<std::string> micro = MicroSource();
    ASSERT_EQ(micro.size(), 4u);
    EXPECT_NE(micro[2].find("zweiter Kontakt"), std::string::npos) << micro[2];
    control->GetFupData();
    EXPECT_EQ(Netz().an(1)->K, "zweiter Kontakt");
}

}  // namespace
