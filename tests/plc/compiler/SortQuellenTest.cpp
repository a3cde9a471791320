// The order of block sources: each block after the blocks it uses.

#include <gtest/gtest.h>

#include <map>

#include "plc/compiler/SortQuellen.h"
#include "support/Messages.h"

namespace {

// A program of the test's own: what each block uses, and its UDTs with their depths.
struct TProgram {
    std::map<std::string, std::vector<std::string>> Uses;
    std::map<std::string, int32_t> Udts;
    TQuellenUses Provider() const {
        return {[this](const std::string& n) { return Udts.count(n) != 0; },
                [this](const std::string& n) { return Udts.at(n); },
                [this](const std::string& n) {
                    if (n == "FC9.S7") throw std::runtime_error("unreadable");
                    const auto it = Uses.find(n);
                    return it == Uses.end() ? std::vector<std::string>{} : it->second;
                }};
    }
};

std::vector<std::string> Sorted(const TProgram& p, std::vector<std::string> quell) {
    std::vector<std::string> sorted;
    SortQuellenListe(quell, sorted, p.Provider());
    EXPECT_TRUE(quell.empty());
    return sorted;
}

TEST(SortQuellen, EveryBlockFollowsWhatItUses) {
    korvex::test::RecordingMessages messages;
    TProgram p;
    p.Udts = {{"UDT1.udt", 0}, {"UDT2.udt", 1}};
    p.Uses = {{"DB5.S7", {"FB3.S7"}}, {"FB3.S7", {"UDT1.udt"}}, {"OB1.S7", {"FB3.S7", "DB5.S7", "FC9.S7"}}};
    EXPECT_EQ(Sorted(p, {"DB5.S7", "FB3.S7", "UDT1.udt"}), (std::vector<std::string>{"UDT1.udt", "FB3.S7", "DB5.S7"}));
    // The UDTs by their nesting first; a block that cannot be read still takes its place.
    EXPECT_EQ(Sorted(p, {"OB1.S7", "UDT2.udt", "FC9.S7", "UDT1.udt", "DB5.S7", "FB3.S7"}),
              (std::vector<std::string>{"UDT1.udt", "UDT2.udt", "FB3.S7", "DB5.S7", "FC9.S7", "OB1.S7"}));
    EXPECT_TRUE(messages.Texts.empty());
}

TEST(SortQuellen, ACircleIsReportedAndCut) {
    korvex::test::RecordingMessages messages;
    TProgram p;
    p.Uses = {{"FC1.S7", {"FC1.S7"}}, {"FC2.S7", {"FC3.S7"}}, {"FC3.S7", {"FC2.S7"}}};
    EXPECT_EQ(Sorted(p, {"FC1.S7"}), (std::vector<std::string>{"FC1.S7"}));
    ASSERT_EQ(messages.Texts.size(), 1u);
    EXPECT_NE(messages.Texts[0].find("FC1.S7"), std::string::npos);
    EXPECT_NE(messages.Texts[0].find("Programm ist rekursiv"), std::string::npos);
    EXPECT_EQ(Sorted(p, {"FC2.S7", "FC3.S7"}), (std::vector<std::string>{"FC3.S7", "FC2.S7"}));
    EXPECT_EQ(messages.Texts.size(), 2u);
}

}  // namespace
