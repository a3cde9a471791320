// The contact table panel: which boxes and labels a fill shows, the symbol/address switch,
// and that reading back touches only the entries inside the counts.
#include <gtest/gtest.h>

#include "controls/KontaktePanel.h"

using namespace korvex::controls;

namespace {

struct KontaktePanelTest : ::testing::Test {
    PanelKontakteModel Panel;
    TSchaltNames Names;
    int32_t Changes = 0;
    void SetUp() override {
        for (size_t i = 0; i < 16; ++i) {
            Names[i] = "S" + std::to_string(i);
            Names[i + 16] = "E 0." + std::to_string(i);
        }
        Panel.OnUserChange = [this] { ++Changes; };
    }
};

TEST_F(KontaktePanelTest, ThreeInputsByFourPositionsShowTwelveBoxesAndTheirNumbers) {
    TSchaltData t{};
    t[1][4] = true;
    t[5][2] = true;  // beyond the inputs in use
    Panel.SetData(t, Names, 3, 4);
    int32_t shown = 0;
    for (int32_t i = 0; i < 16; ++i)
        for (int32_t p = 1; p <= 16; ++p)
            if (Panel.BoxShown(i, p)) {
                ++shown;
                EXPECT_LT(i, 3);
                EXPECT_LE(p, 4);
            }
    EXPECT_EQ(shown, 12);
    for (int32_t p = 1; p <= 16; ++p) EXPECT_EQ(Panel.StellShown(p), p <= 4) << p;
    EXPECT_TRUE(Panel.BoxChecked(1, 4));
    EXPECT_FALSE(Panel.BoxShown(5, 2));
    EXPECT_FALSE(Panel.BoxShown(0, 0)) << "position 0 is no column";
}

TEST_F(KontaktePanelTest, AbsolutSwitchesEveryRowBetweenSymbolAndAddress) {
    Panel.SetData({}, Names, 2, 2);
    for (int32_t i = 0; i < 16; ++i) {
        EXPECT_TRUE(Panel.EingShown(i));
        EXPECT_FALSE(Panel.AbsShown(i));
    }
    Panel.UserSetAbsolut(true);
    EXPECT_EQ(Changes, 1);
    for (int32_t i = 0; i < 16; ++i) {
        EXPECT_FALSE(Panel.EingShown(i)) << i;
        EXPECT_TRUE(Panel.AbsShown(i)) << i;
    }
    EXPECT_EQ(Panel.LabelEing(15), "S15");
    EXPECT_EQ(Panel.LabelAbs(15), "E 0.15");
    // A new fill keeps the choice.
    Panel.SetData({}, Names, 4, 4);
    EXPECT_TRUE(Panel.AbsShown(3));
}

TEST_F(KontaktePanelTest, ReadingBackChangesOnlyTheEntriesInsideTheCounts) {
    Panel.SetData({}, Names, 3, 4);
    Panel.UserSetBox(0, 1, true);
    Panel.UserSetBox(2, 4, true);
    Panel.UserSetBox(3, 1, true);   // a hidden row
    Panel.UserSetBox(0, 5, true);   // a hidden column
    EXPECT_EQ(Changes, 2) << "only clicks on shown boxes count";
    TSchaltData out{};
    for (auto& row : out) row.fill(true);
    out[1][2] = true;
    out[0][1] = false;
    Panel.GetData(out);
    for (int32_t i = 0; i < 16; ++i)
        for (int32_t p = 0; p <= 16; ++p) {
            const bool inside = i < 3 && p >= 1 && p <= 4;
            const bool expected = inside ? (i == 0 && p == 1) || (i == 2 && p == 4) : true;
            EXPECT_EQ(out[static_cast<size_t>(i)][static_cast<size_t>(p)], expected) << i << "/" << p;
        }
}

TEST_F(KontaktePanelTest, CountsOutsideTheTableAreHeldAndADisabledPanelTakesNoClick) {
    Panel.SetData({}, Names, 40, -2);
    EXPECT_EQ(Panel.AnzEing(), 16);
    EXPECT_EQ(Panel.AnzStell(), 0);
    Panel.SetData({}, Names, 2, 2);
    Panel.SetEnabled(false);
    Panel.UserSetBox(0, 1, true);
    EXPECT_FALSE(Panel.BoxChecked(0, 1));
    EXPECT_EQ(Changes, 0);
}

}  // namespace
