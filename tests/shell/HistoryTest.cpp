/*
 * Checks the most-recently-used lists kept in ini files: the project list in the user settings,
 * the block list in the open project's Projekt.ini, and the menu captions built from such a list.
 * The fixture first points the user settings at an ini in a temporary folder, so its tests start
 * with an empty project list. They then look at the result both through Read and as raw ItemN
 * keys.
 */
#include "shell/History.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Settings.h"
#include "core/platform/UserSettings.h"
#include "support/TempFolder.h"

namespace {

using korvex::shell::THistorySection;

class History : public ::testing::Test {
protected:
    void SetUp() override { korvex::platform::SetUserSettingsFile(Config / "Korvex.ini"); }
    // Runs before Config is destroyed, so the settings stop pointing into the folder first.
    void TearDown() override {
        korvex::platform::SetUserSettingsFile(korvex::platform::UserSettings::DefaultFile());
    }
    static std::string Item(int i) { return GetRegIniFile().ReadString("History", "Item" + std::to_string(i), ""); }

    korvex::test::TempFolder Config;
};

TEST_F(History, ElevenProjectsKeepTheTenNewest) {
    THistorySection h = korvex::shell::ProjectHistory();
    for (int i = 1; i <= 11; ++i) h.Add("/p/P" + std::to_string(i));
    const auto list = h.Read();
    ASSERT_EQ(list.size(), 10u);
    EXPECT_EQ(Item(0), "/p/P11");
    // Item0 is the newest, so slot i holds P(11 - i).
    EXPECT_EQ(Item(9), "/p/P2");
    EXPECT_EQ(GetRegIniFile().ReadSection("History").size(), 10u);  // P1 is gone
}

TEST_F(History, ReopeningTheThirdMovesItFirstWhateverItsCase) {
    THistorySection h = korvex::shell::ProjectHistory();
    for (const char* p : {"/p/E", "/p/D", "/p/C", "/p/B", "/p/A"}) h.Add(p);
    // Matches the third entry, "/p/C", and replaces its spelling instead of adding a sixth entry.
    h.Add("/P/c");
    EXPECT_EQ(h.Read(), (std::vector<std::string>{"/P/c", "/p/A", "/p/B", "/p/D", "/p/E"}));
}

TEST_F(History, RemoveComparesWithCaseAndClosesUp) {
    THistorySection h = korvex::shell::ProjectHistory();
    for (const char* p : {"/p/C", "/p/B", "/p/A"}) h.Add(p);
    // Differs from the stored "/p/B" only in case, so all three entries stay.
    h.Remove("/P/B");
    EXPECT_EQ(h.Read().size(), 3u);
    h.Remove("/p/B");
    EXPECT_EQ(h.Read(), (std::vector<std::string>{"/p/A", "/p/C"}));
    EXPECT_EQ(Item(1), "/p/C");
}

TEST_F(History, BlockHistoryNeedsAProjectIni) {
    korvex::CloseZqIniFile();
    EXPECT_FALSE(korvex::shell::BlockHistory());
    korvex::test::TempFolder project;
    korvex::OpenZqIniFile(project.Path());
    auto blocks = korvex::shell::BlockHistory();
    ASSERT_TRUE(blocks);
    blocks->Add("OB1.S7");
    blocks->Add("FC1.S7");
    EXPECT_EQ(blocks->Read(), (std::vector<std::string>{"FC1.S7", "OB1.S7"}));
    EXPECT_NE(project.Read("Projekt.ini").find("Item0=FC1.S7"), std::string::npos);
    korvex::CloseZqIniFile();
}

TEST(HistoryMenu, CaptionsAndTheEntryTheyStandFor) {
    using korvex::shell::HistoryEntryOfCaption;
    using korvex::shell::HistoryMenuCaptions;
    // An empty list still gives one caption, a placeholder.
    EXPECT_EQ(HistoryMenuCaptions({}), std::vector<std::string>{"(Leer)"});
    const auto captions = HistoryMenuCaptions({"/p/A", "/p/B b"});
    EXPECT_EQ(captions, (std::vector<std::string>{"&0 /p/A", "&1 /p/B b"}));
    // Only the "&1 " prefix is cut off; the blank inside the entry stays.
    EXPECT_EQ(HistoryEntryOfCaption(captions[1]), "/p/B b");
}

}  // namespace
