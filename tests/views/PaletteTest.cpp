// The element palette's model: tabs and favourites, the type combo's captions, the column
// layout, and the palette's per-user settings.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/Settings.h"
#include "core/platform/UserSettings.h"
#include "plant/ModulFactory.h"
#include "support/TempFolder.h"
#include "views/AvailElemTypes.h"

using namespace korvex::views;

namespace {

// Types of each category; one product whose category has the favourites tab's number.
class PaletteTypes : public ::testing::Test {
protected:
    // The list's items point into FInfos, so that vector must be complete before they are made and
    // must not grow afterwards, which could move its entries. It is also declared before the list
    // and therefore outlives it.
    PaletteTypes()
        : FInfos{
              Info("TElSensor", "Sensor", ecSensor),   Info("TElMotor", "Motor", ecActor),
              Info("TElTaste", "Taste", ecControl),     Info("TElRohr", "Rohr", ecFluid),
              Info("TElKasten", "Kasten", ecMisc),      Info("TElDynamik", "Dynamik", ecDynamik),
              Info("TElAband", "Aband", ecMisc),
          } {
        std::vector<TItemInfo> items;
        for (const auto& i : FInfos) items.push_back({&i});
        FList = std::make_unique<TAvailElemTypesList>(std::move(items));
    }
    static TModulTypeInfo Info(const char* name, const char* caption, TElemCategory cat) {
        return TModulTypeInfo{name, typeid(void), false, caption, cat, 0, ""};
    }
    // Reads the favourites at the time of the call, so adding or removing one shows in the next
    // call without rebuilding the list.
    std::vector<std::string> Captions(int32_t tab) const {
        std::vector<std::string> out;
        for (const TItemInfo& it : FList->ForTab(tab, Fav)) out.push_back(it.Caption());
        return out;
    }

    std::vector<TModulTypeInfo> FInfos;
    std::unique_ptr<TAvailElemTypesList> FList;
    TFavoriten Fav;
};

// Each numbered tab shows one category, and Kasten and Aband share the fifth in caption order.
// Dynamik is found under the tab for all types and in none of the five.
TEST_F(PaletteTypes, TabsListTheirCategoryAndAllListsEverythingSorted) {
    EXPECT_EQ(Captions(kTabAlle),
              (std::vector<std::string>{"Aband", "Dynamik", "Kasten", "Motor", "Rohr", "Sensor", "Taste"}));
    EXPECT_EQ(Captions(1), (std::vector<std::string>{"Sensor"}));
    EXPECT_EQ(Captions(2), (std::vector<std::string>{"Motor"}));
    EXPECT_EQ(Captions(3), (std::vector<std::string>{"Taste"}));
    EXPECT_EQ(Captions(4), (std::vector<std::string>{"Rohr"}));
    EXPECT_EQ(Captions(5), (std::vector<std::string>{"Aband", "Kasten"}));
}

TEST_F(PaletteTypes, FavouritesTabListsExactlyTheFavourites) {
    // The product's category has the same number as this tab. Choosing entries by category alone
    // would list it here although nothing has been added yet.
    EXPECT_TRUE(Captions(kTabFavoriten).empty()) << "products must not appear among the favourites";
    EXPECT_TRUE(Fav.Add("TElRohr"));
    EXPECT_TRUE(Fav.Add("TElAband"));
    // Adding a name twice is refused and reported by false, as is removing one that is absent. The
    // names come back sorted, although TElRohr was added first.
    EXPECT_FALSE(Fav.Add("TElRohr"));
    EXPECT_EQ(Fav.Names(), (std::vector<std::string>{"TElAband", "TElRohr"}));
    EXPECT_EQ(Captions(kTabFavoriten), (std::vector<std::string>{"Aband", "Rohr"}));
    EXPECT_TRUE(Fav.Remove("TElAband"));
    EXPECT_FALSE(Fav.Remove("TElAband"));
    EXPECT_EQ(Captions(kTabFavoriten), (std::vector<std::string>{"Rohr"}));
}

TEST_F(PaletteTypes, ComboBoxPutsAllFirst) {
    const auto c = FList->ComboBoxCaptions();
    // Seven types and the entry for all of them, which stands first and is not sorted in with the
    // others.
    ASSERT_EQ(c.size(), 8u);
    EXPECT_EQ(c.front(), "- alle -");
    EXPECT_EQ(c[1], "Aband");
    EXPECT_EQ(c.back(), "Taste");
    // The search goes by class name, not by caption, and gives null for an unknown name.
    ASSERT_NE(FList->Find("TElMotor"), nullptr);
    EXPECT_EQ(FList->Find("TElMotor")->Caption(), "Motor");
    EXPECT_EQ(FList->Find("TElNone"), nullptr);
}

TEST(PaletteLayout, ColumnsAndItemHeightFollowTheShowMode) {
    struct Case {
        TShowMode mode;
        int32_t width, count, height;
    };
    // Widest caption 66 px, list 300 px wide.
    const Case cases[] = {{smBoth, 100, 3, 26}, {smText, 72, 4, 13}, {smPicture, 28, 10, 26}};
    for (const Case& c : cases) {
        const TPaletteColumns cols = PaletteColumns(c.mode, 66, 300);
        EXPECT_EQ(cols.Width, c.width) << int(c.mode);
        EXPECT_EQ(cols.Count, c.count) << int(c.mode);
        EXPECT_EQ(PaletteItemHeight(c.mode), c.height) << int(c.mode);
    }
    // Here 50 / 100 would give 0 columns; the count is raised to 1 so that the list still has
    // somewhere to put its items.
    EXPECT_EQ(PaletteColumns(smBoth, 66, 50).Count, 1) << "a narrow list keeps one column";
}

TEST(PaletteSettings, RoundTripAndTheFavouritesSectionIsRewritten) {
    korvex::test::TempFolder dir;
    korvex::platform::UserSettings store(std::filesystem::path(dir.Path()) / "Korvex.ini");
    TRegIniFile reg(store);
    // A favourite left over from an earlier save. Saving must empty the section first, as writing
    // just the current names would bring this one back on the next read.
    reg.WriteString("SelectElemWindowFav", "TElStale", "");

    TPaletteSettings s;
    s.Left = 11;
    s.Top = 12;
    s.Width = 300;
    s.Height = 200;
    s.ShowMode = smPicture;
    s.TabIndex = 6;
    s.ToOpen = true;
    s.Favoriten.Add("TElFBand");
    s.SaveIni(reg);

    // Read into a fresh object, so the values compared can come from the store alone and not from
    // the object that was saved.
    TPaletteSettings r;
    r.ReadIni(reg);
    EXPECT_EQ(r.Left, 11);
    EXPECT_EQ(r.Height, 200);
    EXPECT_EQ(r.ShowMode, smPicture);
    EXPECT_EQ(r.TabIndex, 6);
    EXPECT_TRUE(r.ToOpen);
    EXPECT_EQ(r.Favoriten.Names(), (std::vector<std::string>{"TElFBand"}));

    // Out-of-range values from a hand-edited file fall back to the first.
    reg.WriteInteger("SelectElemWindow", "ShowMode", 9);
    reg.WriteInteger("SelectElemWindow", "TabIndex", -1);
    r.ReadIni(reg);
    EXPECT_EQ(r.ShowMode, smBoth);
    EXPECT_EQ(r.TabIndex, 0);
}

}  // namespace
