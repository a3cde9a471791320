// The quick comment and script window's model: it follows the selection unless frozen, its
// views and printed lines, and the element tree file.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>

#include "core/platform/AtomicFile.h"
#include "plant/AnlageGlob.h"
#include "plant/ElStatik.h"
#include "plant/ElUrsprung.h"
#include "plant/ModulFactory.h"
#include "plant/UnDo.h"
#include "shell/AnlageEdit.h"
#include "shell/QuickKomScript.h"
#include "shell/StartUp.h"
#include "symbols/SymList.h"
#include "support/CoreState.h"
#include "support/Messages.h"
#include "support/PlantState.h"
#include "support/RecordingPrinter.h"
#include "support/TempFolder.h"

namespace {

using korvex::shell::TQuickKomScript;

// Works with a bare editor and plant instead of the whole main form: each test gets an empty
// plant, makes its elements with Make and hands them to a TQuickKomScript of its own.
class QuickKomScriptTest : public ::testing::Test {
protected:
    // The resets come first so that nothing from an earlier test reaches the new model. The
    // working folder is switched before the editor exists, so relative paths used from then on end
    // in the temporary folder.
    void SetUp() override {
        korvex::test::ResetCoreState();
        korvex::test::ResetPlantState();
        korvex::shell::StartUpModel();
        InFolder.emplace(Folder.Path());
        Edit = std::make_unique<korvex::shell::TAnlageEdit>();
        Edit->CreateSanBackups = false;
        Edit->NewAnlageEdit();
    }
    // Takes down in reverse: the editor goes while its plant still exists, and the working folder
    // is left before Folder, a member destroyed only after TearDown, removes the directory.
    void TearDown() override {
        Edit.reset();
        InFolder.reset();
        korvex::test::ResetPlantState();
        korvex::test::ResetCoreState();
    }
    // Without a vater the element hangs directly under the root, as the printed ancestry and the
    // tree file below show. The name may be empty.
    static TElStatik* Make(const std::string& name, TEl* vater = nullptr) {
        TElCreateOpts opts;
        opts.FVater = vater;
        auto* el = dynamic_cast<TElStatik*>(korvex::CreateElementByName("TElStatik", &opts));
        TUnDoBlockScope quiet;
        el->SetEdiElName(name);
        return el;
    }

    korvex::test::TempFolder Folder{"korvex_quick_"};
    std::optional<korvex::test::CurrentFolderScope> InFolder;
    korvex::test::RecordingMessages Messages;
    std::unique_ptr<korvex::shell::TAnlageEdit> Edit;
};

TEST_F(QuickKomScriptTest, FollowsTheSelectionUnlessFrozen) {
    TElStatik* a = Make("Band");
    TElStatik* b = Make("Weiche");
    TElStatik* c = Make("Rutsche");
    TQuickKomScript q;
    EXPECT_EQ(q.Caption(), "QuickComScript");
    EXPECT_TRUE(q.SetAktivesElement(a));
    EXPECT_EQ(q.Caption(), a->EdiElemName() + " : Band");
    // A product is no static element: nothing shown, nothing to fill.
    auto* product = dynamic_cast<TEl*>(korvex::CreateElementByName("TElSemiDynamik"));
    ASSERT_NE(product, nullptr);
    // The refused element also clears what was shown: a was active until this call, and afterwards
    // Aktiv() is null instead of still pointing to a.
    EXPECT_FALSE(q.SetAktivesElement(product));
    EXPECT_EQ(q.Aktiv(), nullptr);
    EXPECT_EQ(q.Caption(), "QuickComScript");
    // Frozen: two other selections change nothing; unfrozen the last one shows.
    q.SetAktivesElement(a);
    q.ToggleFreeze();
    // False although b could be shown: while frozen the call changes nothing visible and only
    // remembers the element. With b and then c selected, the unfreeze goes straight to c.
    EXPECT_FALSE(q.SetAktivesElement(b));
    EXPECT_FALSE(q.SetAktivesElement(c));
    EXPECT_EQ(q.Aktiv(), a);
    q.ToggleFreeze();
    EXPECT_EQ(q.Aktiv(), c);
    // Frozen and unfrozen without a selection meanwhile keeps the element.
    q.ToggleFreeze();
    // Nothing was remembered this time, and the unfreeze must not take that for an empty selection
    // and clear c.
    q.ToggleFreeze();
    EXPECT_EQ(q.Aktiv(), c);
    // Drops the pointer to an element, so that the model does not keep showing one that is going
    // away.
    q.Forget(c);
    EXPECT_EQ(q.Aktiv(), nullptr);
}

TEST_F(QuickKomScriptTest, ViewsAndPrintedLines) {
    TElStatik* vater = Make("Linie");
    TElStatik* el = Make("Band", vater);
    {
        TUnDoBlockScope quiet;
        el->SetEdiModulKom({"Bandmotor", "vorwärts"});
    }
    TQuickKomScript q;
    q.SetAktivesElement(el);
    struct TCase {
        korvex::shell::TQuickAuswahl Auswahl;
        std::vector<std::string> Script, Lines;
    };
    // The script is set in the first row too, to show that the comment view leaves it out. Both
    // together give two comment lines, three lines of heading and spacing and one script line, six
    // in all; without a script the heading goes as well.
    const TCase cases[] = {
        {korvex::shell::qaKommentar, {"U E 1.0"}, {"Bandmotor", "vorwärts"}},
        {korvex::shell::qaScript, {"U E 1.0"}, {"U E 1.0"}},
        {korvex::shell::qaBeide, {"U E 1.0"}, {"Bandmotor", "vorwärts", "", "Script: ", "", "U E 1.0"}},
        {korvex::shell::qaBeide, {}, {"Bandmotor", "vorwärts"}},  // no script: the comment only
    };
    for (const TCase& c : cases) {
        // Changed after SetAktivesElement on purpose: MemoLines reads the element at each call, so
        // no new selection is needed to see the new script.
        el->FScriptLines = c.Script;
        q.Auswahl = c.Auswahl;
        EXPECT_EQ(q.MemoLines(), c.Lines) << c.Auswahl;
    }
    el->FScriptLines = {"U E 1.0"};
    q.Auswahl = korvex::shell::qaScript;
    const auto lines = q.PrintLines();
    // The ancestry from the root, the element in bold, then its lines and the closing rule.
    ASSERT_GE(lines.size(), 6u);
    EXPECT_EQ(lines[0].Text, Ursprung()->EdiElemName() + " : " + Ursprung()->GetElName());
    EXPECT_EQ(lines[1].Text, vater->EdiElemName() + " : Linie");
    EXPECT_FALSE(lines[1].Bold);
    EXPECT_EQ(lines[2].Text, el->EdiElemName() + " : Band");
    EXPECT_TRUE(lines[2].Bold);
    EXPECT_EQ(lines[3].Text, "");
    EXPECT_EQ(lines[4].Text, "U E 1.0");
    // Counted from the end, since two more lines follow the rule; the number of lines between
    // script and rule does not matter here.
    EXPECT_EQ(lines[lines.size() - 3].Text, std::string(70, '='));
}

// A printed script is followed by the symbols its compiled network uses, before the closing
// rule; the comment view prints none.
TEST_F(QuickKomScriptTest, APrintedScriptIsFollowedByItsSymbolsBeforeTheRule) {
    // The symbol table is the process's: the test leaves it empty as it found it.
    GlobalSymList().ClearUpSymlist();
    // A failed ASSERT returns from the test at once; the destructor clears the table on that way
    // out too.
    struct Empty {
        ~Empty() { GlobalSymList().ClearUpSymlist(); }
    } empty;
    // Only E 1.0 gets a symbol. The script also uses A 1.0, which has none in the table.
    GlobalSymList().AddSymbol("Start", "E 1.0", "Taster", false);
    TElStatik* el = Make("Band");
    el->FScriptLines = {"U E 1.0", "= A 1.0"};
    ASSERT_NE(el->ScriptState(), nullptr);
    // The symbols are taken from the compiled network, so the script must be compiled before
    // anything is printed.
    ASSERT_TRUE(el->EdiCompileElemNetz(true));
    TQuickKomScript q;
    q.SetAktivesElement(el);
    struct Case {
        korvex::shell::TQuickAuswahl Auswahl;
        bool symbols;
    } cases[] = {{korvex::shell::qaScript, true}, {korvex::shell::qaBeide, true}, {korvex::shell::qaKommentar, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Auswahl);
        q.Auswahl = c.Auswahl;
        // A new printer for each case, so that the indices from Find count from the start of this
        // printout.
        korvex::test::RecordingPrinter printer;
        q.Print(printer);
        const int32_t heading = printer.Find("Symbole:");
        const int32_t rule = printer.Find(std::string(70, '='));
        ASSERT_GT(rule, 0);
        // Find gives an index from zero: a rule at index 20 means 21 lines up to and including it,
        // and two empty ones make 23, the index plus 3.
        EXPECT_EQ(printer.Lines.size(), static_cast<std::size_t>(rule) + 3) << "two empty lines after the rule";
        if (!c.symbols) {
            EXPECT_EQ(heading, -1);
            continue;
        }
        const int32_t last = printer.Find("= A 1.0");
        ASSERT_GT(last, 0);
        EXPECT_EQ(heading, last + 2) << "an empty line between the script and its symbols";
        ASSERT_LT(heading + 1, rule);
        // Searching backwards from position 0 can only match at the start, so this checks that the
        // line begins with the quoted name.
        EXPECT_EQ(printer.Lines[static_cast<std::size_t>(heading) + 1].Text.rfind("\"Start\"", 0), 0u)
            << printer.Lines[static_cast<std::size_t>(heading) + 1].Text;
        EXPECT_EQ(printer.Lines[static_cast<std::size_t>(rule) - 1].Text, "") << "the closing lines stay whole";
    }
}

// Ab is made before Aa and stays before it, because their first characters are equal and equal
// sons keep the order they were made in. Alpha, made after beta, moves in front of it.
TEST_F(QuickKomScriptTest, TheTreeFileSortsSonsByTheirFirstCharacterOnly) {
    TElStatik* a = Make("Gruppe");
    Make("beta", a);
    Make("Alpha", a);
    TElStatik* b = Make("Halle");
    Make("Ab", b);
    Make("Aa", b);
    Make("", b);
    korvex::shell::WriteElemTreeFile(Folder.Path(), *Ursprung());
    const std::string text = korvex::platform::ReadWholeFile(Folder.Path() / "ElemTree.txt", {1 << 20, "test"});
    const std::string kind = " : " + a->EdiElemName() + "\n";
    const std::string root = " " + Ursprung()->GetElName() + " : " + Ursprung()->EdiElemName() + "\n";
    // The root is indented by one space and each level adds two, giving 1, 3 and 5. The son
    // without a name keeps its line: five spaces, then the separator and the kind.
    const std::string expected = root + "   Gruppe" + kind + "     Alpha" + kind + "     beta" + kind + "   Halle" + kind +
                                 "     Ab" + kind + "     Aa" + kind + "     " + kind;
    EXPECT_EQ(text, expected);
}

}  // namespace
