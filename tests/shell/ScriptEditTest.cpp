// Editing an element's script as the script window does, over the program's real script
// service and CPU: the editor's text as lines, the methods a script reaches with the lines
// that read and write them, one scan of a text that is not taken, and taking a text (also
// one with errors).

#include <gtest/gtest.h>

#include "ShellFixture.h"
#include "core/Meldungen.h"
#include "plant/ElStatik.h"
#include "plant/ModulFactory.h"
#include "plant/ElemScripts.h"
#include "shell/ElemScriptService.h"
#include "shell/ScriptEdit.h"
#include "symbols/SymList.h"
#include "support/RecordingPrinter.h"
#include "support/Signals.h"

namespace {

using korvex::shell::ScriptLinesOfText;
using korvex::shell::ScriptMethods;
using korvex::shell::TScriptEdit;

TEST(ScriptLines, CarriageReturnsAndTrailingBlankLinesGo) {
    struct Case {
        std::string text;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"", {}},
        {"L 1", {"L 1"}},
        {"L 1\r\nT #int0\r\n", {"L 1", "T #int0"}},
        {"L 1\n\n T #int0\n  \n\t\n", {"L 1", "", " T #int0"}},
    };
    for (const Case& c : cases) EXPECT_EQ(ScriptLinesOfText(c.text), c.lines) << c.text;
}

class ScriptEdit : public shell_test::ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        MakeCore();
        korvex::shell::AnlageEdit()->NewAnlageEdit();
        El = static_cast<TElStatik*>(korvex::CreateElementByName("TElStatik"));
        ASSERT_NE(El->ScriptState(), nullptr);
    }
    // The line that writes the element's colour, as the window's "Transfer" makes it.
    std::string ColourLine(TReadWrite rw) const {
        for (const TMethInfo& m : ScriptMethods(*El, false))
            if (m.FMethKeyWord == "COLOR") return m.AwlString(rw);
        return {};
    }
    TElStatik* El = nullptr;
};

TEST_F(ScriptEdit, OneScanRunsTheTextWithoutTakingIt) {
    const std::string write = ColourLine(rwW);
    ASSERT_FALSE(write.empty()) << "the element methods list the colour";
    El->FVisColor = 0;
    TScriptEdit edit(*El);
    ASSERT_TRUE(edit.OneScan("L DW#16#00FF00\n" + write + "\n"));
    EXPECT_EQ(El->FVisColor, 0x00FF00u) << "the script ran once";
    EXPECT_TRUE(El->FScriptLines.empty()) << "one scan takes nothing";
}

TEST_F(ScriptEdit, TakingTheTextKeepsItAlsoWithErrors) {
    TScriptEdit edit(*El);
    EXPECT_TRUE(edit.Take("L 7\r\n" + ColourLine(rwW) + "\r\n\r\n"));
    EXPECT_EQ(El->FScriptLines, (std::vector<std::string>{"L 7", ColourLine(rwW)}));
    EXPECT_TRUE(El->ScriptState()->Compiled());
    EXPECT_FALSE(edit.Take("L 7\nXYZ 4\n"));
    EXPECT_EQ(El->FScriptLines, (std::vector<std::string>{"L 7", "XYZ 4"})) << "the text is the user's";
    EXPECT_FALSE(El->ScriptState()->Compiled());
}

// Each script line with an operand has a signal on it after a compile, found by the line's
// number among the element's lines (blank lines count); constants, jumps and blank lines have
// none. The watcher hears before they go.
TEST_F(ScriptEdit, TheCompiledLinesHaveTheSignalsOfTheirOperands) {
    using korvex::test::SetImageBit;
    TScriptEdit edit(*El);
    ASSERT_TRUE(edit.Take("U E 1.0\n\n= A 2.0\nL 5\nL MW 4\nSPA M001\nM001: NOP 0"));
    TElemScriptState& state = *El->ScriptState();
    struct Row {
        int32_t line;
        bool signal;
        bool bit;
    };
    const Row rows[] = {{0, true, true},  {1, false, false}, {2, true, true},   {3, false, false},
                        {4, true, false}, {5, false, false}, {6, false, false}, {7, false, false}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.line);
        TIntfInfo* s = state.LineSignal(r.line);
        ASSERT_EQ(s != nullptr, r.signal);
        if (s) {
            EXPECT_EQ(s->AmorphType() == atBit, r.bit);
            EXPECT_NE(s->AmorphType(), atNone);
        }
    }
    SetImageBit(EAdr, 1, 0, true);
    EXPECT_TRUE(state.LineSignal(0)->GX()) << "the signal reads the operand";
    SetImageBit(EAdr, 1, 0, false);
    EXPECT_FALSE(state.LineSignal(0)->GX());
    int gone = 0;
    state.SetLineSignalsGone([&] { ++gone; });
    ASSERT_TRUE(edit.Take("= A 2.0"));
    EXPECT_EQ(gone, 1);
    EXPECT_NE(state.LineSignal(0), nullptr);
    EXPECT_EQ(state.LineSignal(2), nullptr);
    state.SetLineSignalsGone({});
}

// The printout: the element and its fathers, the text under "Script: " and the symbols the
// compiled script uses, under the heading of the project folder's name; the job ends.
TEST_F(ScriptEdit, ThePrintoutHasTheAncestryTheTextAndTheSymbols) {
    auto* vater = static_cast<TElStatik*>(korvex::CreateElementByName("TElStatik"));
    vater->SetElName("Linie");
    El->SetElName("Schieber");
    vater->NewSohn(El);
    TScriptEdit edit(*El);
    ASSERT_TRUE(edit.Take("U E 1.0\n= A 2.0"));
    korvex::test::RecordingPrinter printer;
    edit.Print(printer, "U E 1.0\r\n= A 2.0\r\n\r\n", "/home/u/Projekte/Presse/");
    EXPECT_EQ(printer.Title, "Korvex - ");
    EXPECT_EQ(printer.Header, "Presse\\");
    EXPECT_TRUE(printer.Begun);
    EXPECT_EQ(printer.Jobs, 0) << "the job is ended";
    std::vector<std::string> texts;
    for (const auto& l : printer.Lines) texts.push_back(l.Text);
    ASSERT_GE(texts.size(), 7u);
    EXPECT_EQ(texts[0], "Schieber");
    EXPECT_EQ(texts[1], "Linie");
    const int32_t script = printer.Find("Script: ");
    ASSERT_GT(script, 1);
    EXPECT_TRUE(printer.Lines[static_cast<std::size_t>(script)].Bold);
    EXPECT_EQ(texts[static_cast<std::size_t>(script) - 1], "") << "an empty line before the text";
    EXPECT_EQ(texts[static_cast<std::size_t>(script) + 1], "U E 1.0");
    EXPECT_EQ(texts[static_cast<std::size_t>(script) + 2], "= A 2.0");
    const auto after = static_cast<std::size_t>(script) + 3;
    EXPECT_TRUE(printer.Find("Symbole:", after) > 0 || printer.Find("keine", after) > 0) << "the symbols follow the text";
}

// "symbolisch" in the script window: each operand the compile read is shown by its symbol or
// by its address; labels, commands, constants, comments and the lines after an error stay.
TEST_F(ScriptEdit, OperandsAreShownBySymbolOrByAddress) {
    // The symbol table is the process's: the test leaves it empty as it found it.
    GlobalSymList().ClearUpSymlist();
    struct Empty {
        ~Empty() { GlobalSymList().ClearUpSymlist(); }
    } empty;
    GlobalSymList().AddSymbol("Taster", "E 0.0", "", false);
    const std::string colour = ColourLine(rwW);
    std::string colourAbs = colour;  // "      T   #Element.COLOR   // [RGB, DWORD]"
    const std::size_t name = colourAbs.find("#Element.COLOR");
    ASSERT_NE(name, std::string::npos) << colour;
    colourAbs.replace(name, std::string("#Element.COLOR").size(), "ELD 7");
    TScriptEdit edit(*El);
    const std::string typed = "U Taster // start\nM001: U E 0.0;\n\n= A 2.0\nL 5\n" + colour;
    const std::string absolute = edit.Render(typed, false);
    EXPECT_EQ(ScriptLinesOfText(absolute),
              (std::vector<std::string>{"U E   0.0 // start", "M001: U E   0.0;", "", "= A   2.0", "L 5", colourAbs}));
    EXPECT_TRUE(El->FScriptLines.empty()) << "showing takes nothing";
    // Back by the names: unchanged lines get the user's own text again (also the element
    // method, which no address gives back); an edited line gets the symbol of its address.
    std::vector<std::string> shown = ScriptLinesOfText(absolute);
    shown[1] = "M001: U E 0.0;";
    shown[4] = "L 6";
    std::string edited;
    for (const std::string& l : shown) edited += l + "\n";
    EXPECT_EQ(ScriptLinesOfText(edit.Render(edited, true)),
              (std::vector<std::string>{"U Taster // start", "M001: U \"Taster\";", "", "= A 2.0", "L 6", colour}));
    // After a faulty line the operands stay as typed.
    EXPECT_EQ(ScriptLinesOfText(edit.Render("U Taster\nXYZ 4\nU Taster", false)),
              (std::vector<std::string>{"U E   0.0", "XYZ 4", "U Taster"}));
}
}  // namespace
