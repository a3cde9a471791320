// The main menu's table and its commands without a window: captions, keys and group
// indexes, the undo item, and the items that wait for their window's hook.

#include "shell/MainMenuTable.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "ShellFixture.h"
#include "core/RunModes.h"
#include "core/platform/MessageQueue.h"
#include "core/platform/WindowHooks.h"
#include "plant/ElStatik.h"
#include "plant/ModulFactory.h"
#include "plant/UnDo.h"
#include "shell/MainWindowHooks.h"
#include "shell/MainToolBars.h"

namespace {

using korvex::shell::FindMenuEntry;
using korvex::shell::MainMenuTable;
using korvex::shell::TMenuItemKind;

class MainMenu : public shell_test::ShellFixture {
protected:
    // TestMode and the test log are global, and the hook test switches the mode on. Both are
    // cleared here so that the next test starts without them.
    void TearDown() override {
        TestMode = false;
        korvex::ClearTestLog();
        ShellFixture::TearDown();
    }
};

TEST(MainMenuTable, TopMenusTheirGroupIndexesAndTheItemsKeys) {
    struct Top {
        const char* name;
        const char* caption;
        int32_t group;
    };
    // The order counts: the table's top menus must appear in exactly this sequence.
    const Top tops[] = {{"MProjekt", "&Projekt", 0},   {"MBearbeiten", "&Bearbeiten", 20}, {"MAnlage", "&Anlage", 40},
                        {"MGrafik", "&Grafik", 60},    {"MSPS", "&SPS", 80},              {"Baustein2", "Baustein", 90},
                        {"MAnsicht", "A&nsicht", 120}, {"MExtras", "Extras", 130},        {"MFenster", "&Fenster", 140},
                        {"MHilfe", "&Hilfe", 150}};
    std::vector<std::string> order;
    for (const auto& e : MainMenuTable())
        if (e.Kind == TMenuItemKind::Menu) order.push_back(e.Name);
    // Stops the test on a mismatch, because the loop below uses one index for both lists and would
    // otherwise run past the end of the shorter one.
    ASSERT_EQ(order.size(), std::size(tops));
    for (size_t i = 0; i < order.size(); ++i) {
        SCOPED_TRACE(tops[i].name);
        EXPECT_EQ(order[i], tops[i].name);
        EXPECT_STREQ(FindMenuEntry(tops[i].name)->Caption, tops[i].caption);
        EXPECT_EQ(FindMenuEntry(tops[i].name)->GroupIndex, tops[i].group);
    }
    struct Key {
        const char* name;
        const char* caption;
        const char* key;
    };
    // An empty key means that no shortcut is expected. The graphic items count from 00 but their
    // captions from 1, so MGraf_0_08 is "Grafik 9" with Alt+9, and the tenth has no key. A doubled
    // & stands for a literal one, and the trailing blank of the last caption is part of the text
    // compared.
    const Key keys[] = {
        {"MIAllesspeichern", "&Alles speichern", "Shift+F2"}, {"MiUnDo", "UnDo", "Ctrl+Z"},
        {"MIStart", "St&art / Stop", "F4"},                   {"MILangsamer", "Langsamer", "F6"},
        {"MISchneller", "Schneller", "F7"},                   {"EchteZeit1", "Echte Zeit", "F8"},
        {"MIEdit", "&Elementbaum", "Ctrl+D"},                 {"MGraf_0_00", "Grafik 1", "Alt+1"},
        {"MGraf_0_08", "Grafik 9", "Alt+9"},                  {"MGraf_0_09", "Grafik 10", ""},
        {"MIBausteinOeffnen", "Ö&ffnen", "F3"},               {"AStop", "Stop", "F5"},
        {"ADownload", "Über&tragen", "F11"},                  {"MIDrucken", "D&rucken...", ""},
        {"MiSuchen", "Suchen && Ersetzen", ""},               {"MiNurdieKindermarkieren", "Nur die Kinder markieren ", ""},
    };
    for (const auto& k : keys) {
        SCOPED_TRACE(k.name);
        const auto* e = FindMenuEntry(k.name);
        ASSERT_NE(e, nullptr);
        EXPECT_STREQ(e->Caption, k.caption);
        EXPECT_STREQ(e->Shortcut, k.key);
    }
}

// Entries refer to each other and to hooks by plain text, so a misspelt name would compile. This
// test resolves each such reference, and requires unique names because FindMenuEntry looks entries
// up by name.
TEST(MainMenuTable, ItemsAndButtonsNameOnlyKnownHooksAndCommands) {
    std::set<std::string> names;
    for (const auto& e : MainMenuTable()) {
        SCOPED_TRACE(e.Name);
        EXPECT_TRUE(names.insert(e.Name).second) << "named twice";
        // An empty string means the entry has no parent; the same goes for the hook below.
        if (*e.Parent) {
            EXPECT_NE(FindMenuEntry(e.Parent), nullptr) << e.Parent;
        }
        if (*e.Hook) {
            EXPECT_NE(korvex::shell::FindMainWindowHook(e.Hook), nullptr) << e.Hook;
        }
    }
    for (const auto& bar : korvex::shell::MainToolBars())
        for (const auto& b : bar.Buttons) {
            SCOPED_TRACE(b.Name);
            // Target decides how Command is to be read: as the name of a menu entry or as that of
            // a window hook.
            if (b.Target == korvex::shell::TToolButtonTarget::Menu) {
                EXPECT_NE(FindMenuEntry(b.Command), nullptr);
            }
            if (b.Target == korvex::shell::TToolButtonTarget::Hook) {
                EXPECT_NE(korvex::shell::FindMainWindowHook(b.Command), nullptr);
            }
        }
}

TEST_F(MainMenu, TheUndoItemCountsTheStepsAndRedoWaitsForAnUndo) {
    auto& core = MakeCore();
    core.ProjektNeu();
    auto& menu = core.Menu();
    UnDoList().Clear();
    TEl* el = korvex::CreateElementByName("TElStatik");
    // Cleared again after the element is made, so that the count starts at zero and the three
    // renamings below are the only steps.
    UnDoList().Clear();
    for (const char* name : {"A", "B", "C"}) el->SetEdiElName(name);
    EXPECT_EQ(menu.Caption("MiUnDo"), "UnDo 3");
    EXPECT_TRUE(menu.Enabled("MiUnDo"));
    EXPECT_FALSE(menu.Enabled("MiReDo"));
    // A click on a disabled item does nothing and reports false.
    EXPECT_FALSE(menu.Click("MiReDo"));
    EXPECT_TRUE(menu.Click("MiUnDo"));
    // Undo takes back the last renaming, from C to B, which leaves two steps and makes one
    // available to redo. The redo brings C back and uses that step up.
    EXPECT_EQ(el->GetElName(), "B");
    EXPECT_EQ(menu.Caption("MiUnDo"), "UnDo 2");
    EXPECT_TRUE(menu.Enabled("MiReDo"));
    EXPECT_TRUE(menu.Click("MiReDo"));
    EXPECT_EQ(el->GetElName(), "C");
    EXPECT_FALSE(menu.Enabled("MiReDo"));
    UnDoList().Clear();
    EXPECT_EQ(menu.Caption("MiUnDo"), "UnDo 0");
    EXPECT_FALSE(menu.Enabled("MiUnDo"));
}

TEST_F(MainMenu, AnItemOfAWindowNotBuiltWaitsForItsHook) {
    auto& core = MakeCore();
    auto& menu = core.Menu();
    TestMode = true;
    EXPECT_FALSE(menu.Enabled("MIEdit"));
    EXPECT_FALSE(menu.Click("MIEdit"));
    bool logged = false;
    // The refused click must leave a line that starts with the item's message number, 3298, and
    // names the hook it lacks. The same number reaches the hook once it is installed.
    for (const auto& l : korvex::TestLogLines()) logged |= l == "3298 MIEdit: ElementBaum not installed";
    EXPECT_TRUE(logged);
    std::vector<korvex::platform::MainFormMessage> seen;
    korvex::platform::InstallWindowHook("ElementBaum", [&](const korvex::platform::MainFormMessage& m) -> int64_t {
        seen.push_back(m);
        return 0;
    });
    EXPECT_TRUE(menu.Enabled("MIEdit"));
    EXPECT_TRUE(menu.Click("MIEdit"));
    // An empty function removes the hook, which holds a reference to the local seen. The item must
    // then be disabled again, so its state follows the hooks as they are at the moment of asking.
    korvex::platform::InstallWindowHook("ElementBaum", {});
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].Msg, 3298u);
    EXPECT_EQ(seen[0].WParam, 1);
    EXPECT_FALSE(menu.Enabled("MIEdit"));
    // Items the core serves itself are there without a window.
    for (const char* item : {"MIStart", "MIAllesspeichern", "MiKonsistenz", "MGraf_0_15", "MIResetSPS", "AStop"})
        EXPECT_TRUE(menu.Enabled(item)) << item;
}

}  // namespace
