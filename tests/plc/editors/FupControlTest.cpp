// The control's side of the block editor window: the representation messages, the fallback
// to STL of a diagram too big to draw, cursor cells of pixels and symbols of operands.

#include <gtest/gtest.h>

#include "FupTestSupport.h"
#include "SymbolStub.h"
#include "core/ErrorNumbers.h"
#include "plc/blocks/BlockNeighbours.h"
#include "plc/types/VarInfo.h"
#include "plc/editors/FupVerbU.h"

namespace {

using namespace fuptest;

// Checks how a pixel is turned into a cursor cell. In each case the row comes out one less than
// the pixel row, and pixel row 0 stays at 0. The column snaps to an element and depends on the
// representation: with cells 8 wide, column 25 gives 20 in FBD but 23 in LAD, while LAD columns 22
// and 33 stay as they are.
TEST_F(FupTest, PixelsGiveElementCells) {
    struct Case {
        TDar dar;
        int32_t x, y;
        TPoint cell;
    };
    // Fixed cell sizes let the cases be written as column times 8 and row times 16, so 25 * 8, 3 *
    // 16 is pixel 200,48.
    control->CellWidth = 8;
    control->CellHeight = 16;
    for (const Case& c : {Case{ndFUP, 25 * 8, 3 * 16, {20, 2}}, Case{ndFUP, 0, 0, {0, 0}},
                          Case{ndKOP, 22 * 8, 16, {22, 0}}, Case{ndKOP, 25 * 8 + 3, 16, {23, 0}},
                          Case{ndKOP, 33 * 8, 5 * 16, {33, 4}}}) {
        control->FDar = c.dar;
        EXPECT_EQ(control->PixelToCell(c.x, c.y), c.cell) << c.x << "," << c.y;
    }
}

// The stored representation is compared with the one shown before. If they differ, the control
// only sends the owner a message that depends on the stored one (3030 FBD, 3031 STL, 3032 LAD) and
// converts nothing; if they are equal, it converts without a message.
TEST_F(FupTest, ShowNetzConvertsOrAsksTheOwner) {
    SetLines({"U E 0.0", "= A 0.0"});
    struct Case {
        TDar stored, shownBefore;
        std::vector<int32_t> messages;
        bool converted;
    };
    for (const Case& c : {Case{ndAWL, ndFUP, {3031}, false}, Case{ndFUP, ndKOP, {3030}, false},
                          Case{ndKOP, ndFUP, {3032}, false}, Case{ndFUP, ndFUP, {}, true},
                          Case{ndKOP, ndKOP, {}, true}}) {
        owner.Messages.clear();
        // Cleared before each call, so that a true value afterwards can only come from this
        // ShowNetz.
        control->FupOk = false;
        Netz().Darstellung = c.stored;
        control->ShowNetz(c.shownBefore);
        EXPECT_EQ(owner.Messages, c.messages) << c.stored << " after " << c.shownBefore;
        EXPECT_EQ(control->FupOk, c.converted);
    }
    // A network that cannot be shown goes to STL.
    SetLines({"U E 0.0", "MOD"});
    // Stored and shown are both LAD here, the combination that converted silently above. The 3031
    // therefore comes from the failed conversion, which also changes the stored representation to
    // STL.
    owner.Messages.clear();
    Netz().Darstellung = ndKOP;
    control->ShowNetz(ndKOP);
    EXPECT_EQ(owner.Messages, std::vector<int32_t>{3031});
    EXPECT_EQ(Netz().Darstellung, ndAWL);
}

TEST_F(FupTest, DiagramTooBigToDrawIsWrittenBackAndShownAsStl) {
    // 230 columns pass the check but leave no room for the right edge when drawn.
    std::vector<std::string> lines = {"U E 0.0"};
    // Each pass adds an assignment to a marker and its reading back, which is drawn as a midline
    // output and makes the one row longer. With the first and last line this gives 44 lines.
    for (int i = 0; i < 21; ++i) {
        // Eight bits to a byte keep the operands distinct and valid: i = 9 gives M 1.1, the last
        // one, i = 20, gives M 2.4.
        const std::string m = "M " + std::to_string(i / 8) + "." + std::to_string(i % 8);
        lines.push_back("= " + m);
        lines.push_back("U " + m);
    }
    lines.push_back("= A 0.0");
    SetLines(lines);
    int32_t err = 0;
    ASSERT_TRUE(Convert(ndFUP, err));
    // Must be FBD: for a network stored as STL, Zeigen sends 3031 as well, and the test would no
    // longer reach the drawing.
    Netz().Darstellung = ndFUP;
    control->Zeigen(&Netz());
    EXPECT_TRUE(control->xoverflow);
    EXPECT_EQ(owner.Messages, std::vector<int32_t>{3031});
    EXPECT_TRUE(boxes.Saw(ErrorNumberText(931)));
    EXPECT_FALSE(control->FupOk);
    EXPECT_EQ(Netz().Darstellung, ndAWL);
    EXPECT_EQ(LinesText(Netz()).size(), lines.size());
}

TEST_F(FupTest, ZeigenOfAnStlNetworkFallsBackWithoutWriting) {
    SetLines({"U E 0.0", "= A 0.0"});
    int32_t err = 0;
    ASSERT_TRUE(Convert(ndFUP, err));
    Netz().Darstellung = ndAWL;
    // A mark on the line object itself. Convert has left a tree that could be written back, and
    // lines built anew from it would not carry the 77.
    Netz().an(0)->CPULn = 77;
    control->Zeigen(&Netz());
    EXPECT_EQ(owner.Messages, std::vector<int32_t>{3031});
    EXPECT_EQ(Netz().an(0)->CPULn, 77);
    EXPECT_FALSE(control->FupOk);
}

TEST_F(FupTest, ZNrPutsTheCursorOnTheNodeOfThatLine) {
    SetLines({"U E 0.0", "U E 0.1", "= A 0.0"});
    int32_t err = 0;
    ASSERT_TRUE(Convert(ndFUP, err));
    control->Redraw();
    // Line numbers count from 0, so 2 is the assignment, whose box starts in column 20 with its
    // operand in row 2.
    control->SetZNr(2);
    ASSERT_NE(Fup().FupCursor, nullptr);
    EXPECT_EQ(Fup().FupCursor->typ, TCompTyp::Gleich);
    EXPECT_EQ(Fup().FupCur, (TPoint{20, 2}));
}

class NamesOfInputs : public IFupSymbolLookup {
public:
    // Only E 0.0 has a name. The empty string for other operands means no symbol, and the leaf
    // then shows the absolute address.
    std::string SymbolOf(const TAdrs& adr) const override {
        return adr.Opt == E__Opt && adr.ByteNr == 0 && adr.BitNr == 0 ? "Start" : std::string();
    }
};

TEST_F(FupTest, LeavesShowTheSymbolOfAnAbsoluteOperand) {
    NamesOfInputs names;
    SetFupSymbolLookup(&names);
    SetLines({"U E 0.0", "U E 0.1", "= A 0.0"});
    int32_t err = 0;
    ASSERT_TRUE(Convert(ndFUP, err));
    const std::string screen = Screen();
    SetFupSymbolLookup(nullptr);
    // The operand field is ten columns wide: "Start" is filled up with five blanks before the line
    // to the box begins.
    EXPECT_NE(screen.find("Start     ───┤ & │"), std::string::npos) << screen;
    EXPECT_NE(screen.find("E 0.1     ───┤"), std::string::npos) << screen;
    // The lines keep the operand they had.
    EXPECT_EQ(WrittenBack(), (std::vector<std::string>{"U E 0.0", "U E 0.1", "= A 0.0"}));
}

// Without a lookup of its own the editor asks the project's symbol table (installed by the
// symbol library at start-up; here a stand-in).
class TTableWithStart : public editortest::SymbolTableStub {
public:
    // Gives the symbol with its quotes, and the leaf shows them too, whereas GiveAdr is asked with
    // the bare name.
    bool GiveSyms(const TAdrs& adr, TSyms& syms, TNotifyTreaty*) override {
        if (adr.Opt != E__Opt || adr.ByteNr != 0 || adr.BitNr != 0) return false;
        syms.FSym = "\"Start\"";
        return true;
    }
    bool GiveAdr(std::string_view symbol, TNotifyTreaty*, TAdrs& adr, TParaTyp&) override {
        if (symbol != "Start") return false;
        adr = TAdrs{};
        adr.Opt = E__Opt;
        return true;
    }
};

TEST_F(FupTest, LeavesAskTheProjectsSymbolTableByDefault) {
    TTableWithStart table;
    korvex::ISymbolLookup* before = korvex::SymbolLookup();
    korvex::SetSymbolLookup(&table);
    SetLines({"U E 0.0", "U E 0.1", "= A 0.0"});
    int32_t err = 0;
    // The result is only kept here and asserted after the old lookup is back. A failing ASSERT
    // leaves the test at once, and the global pointer would go on pointing to the local table.
    const bool shown = Convert(ndFUP, err);
    const std::string screen = Screen();
    korvex::SetSymbolLookup(before);
    ASSERT_TRUE(shown);
    EXPECT_NE(screen.find("\"Start\"   ───┤ & │"), std::string::npos) << screen;
    EXPECT_NE(screen.find("E 0.1     ───┤"), std::string::npos) << screen;
}

TEST_F(FupTest, ConnectionsOfEditingLeaveNoLine) {
    SetLines({"U E 0.0", "U E 0.1", "= A 0.0"});
    int32_t err = 0;
    ASSERT_TRUE(Convert(ndFUP, err));
    // A connection widening the diagram between the output and its box.
    control->Root->entry->Inject(new TVerbindung(ndFUP));
    control->Redraw();
    // Without the connection four dashes lie between the two boxes, as in the plain AND of two
    // inputs; the injected one adds ten more.
    EXPECT_NE(ScreenText(control->Screeen).find("├──────────────┤ ="), std::string::npos) << Screen();
    EXPECT_EQ(WrittenBack(), (std::vector<std::string>{"U E 0.0", "U E 0.1", "= A 0.0"}));
}

// A null block is ignored: the control keeps the network it has instead of dropping it.
TEST_F(FupTest, NoBlockLeavesTheNetwork) {
    TS7Netz* shown = control->FNetz;
    control->SetBau(nullptr);
    EXPECT_EQ(control->FNetz, shown);
}

}  // namespace
