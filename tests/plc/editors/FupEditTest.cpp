// Editing FBD/LAD networks at the cursor: what the keys insert and delete, the operand typed
// into a leaf, and the STL the edited tree writes back.

#include <gtest/gtest.h>

#include <cctype>

#include "FupTestSupport.h"
#include "support/Messages.h"

namespace {

using namespace fuptest;
using K = TFupControl::TFupKey;

class FupEdit : public FupViewTest {
protected:
    // The cursor on the cell, as a click there puts it.
    void Click(int32_t col, int32_t row) {
        Fup().FupCur = {col, row};
        control->HitTest({col, row});
    }
};

struct EditCase {
    const char* Name;
    std::vector<std::string> Lines;
    TDar Dar;
    TPoint Cell;
    std::vector<K> Keys;
    std::vector<std::string> Expected;
};

class EditTable : public FupEdit, public ::testing::WithParamInterface<EditCase> {};

TEST_P(EditTable, WritesBack) {
    const EditCase& c = GetParam();
    Show(c.Lines, c.Dar);
    Click(c.Cell.X, c.Cell.Y);
    ASSERT_NE(Fup().FupCursor, nullptr) << ScreenText(control->Screeen);
    for (K k : c.Keys) control->KeyDown(k);
    EXPECT_EQ(Placeholders(Joined(WrittenBack())), Joined(c.Expected)) << ScreenText(control->Screeen);
    // What was written reads back as a diagram of the same lines.
    int32_t err = 0;
    ASSERT_TRUE(Convert(c.Dar, err)) << err;
    EXPECT_EQ(Placeholders(Joined(WrittenBack())), Joined(c.Expected));
}

INSTANTIATE_TEST_SUITE_P(
    Keys, EditTable,
    ::testing::Values(
        EditCase{"FbdAndAtAnInput", {"U E 0.0", "U E 0.1", "= A 0.0"}, ndFUP, {0, 2}, {K::F2},
                 {"U E 0.0", "U E 0.1", "U ??.?", "= A 0.0"}},
        EditCase{"FbdOrAtAnInputOfAnAnd", {"U E 0.0", "U E 0.1", "= A 0.0"}, ndFUP, {0, 2}, {K::F3},
                 {"U E 0.0", "U(", "O E 0.1", "O ??.?", ")", "= A 0.0"}},
        EditCase{"FbdNewInputOfTheBox", {"U E 0.0", "U E 0.1", "= A 0.0"}, ndFUP, {10, 2}, {K::F8},
                 {"U E 0.0", "U ??", "U E 0.1", "= A 0.0"}},
        EditCase{"FbdNegatedInput", {"U E 0.0", "U E 0.1", "= A 0.0"}, ndFUP, {0, 2}, {K::F9},
                 {"U E 0.0", "UN E 0.1", "= A 0.0"}},
        EditCase{"FbdDeletedInput", {"U E 0.0", "U E 0.1", "= A 0.0"}, ndFUP, {10, 2}, {K::Delete},
                 {"U E 0.0", "= A 0.0"}},
        EditCase{"FbdSpaceTurnsAssignmentIntoSet", {"U E 0.0", "= A 0.0"}, ndFUP, {20, 1}, {K::Space},
                 {"U E 0.0", "S A 0.0"}},
        EditCase{"LadContactInSeries", {"U E 0.0", "= A 0.0"}, ndKOP, {1, 1}, {K::F2},
                 {"U E 0.0", "U ??", "= A 0.0"}},
        EditCase{"LadClosedContactInSeries", {"U E 0.0", "= A 0.0"}, ndKOP, {1, 1}, {K::F3},
                 {"U E 0.0", "UN ??", "= A 0.0"}},
        EditCase{"LadDeletedContact", {"U E 0.0", "U E 0.1", "= A 0.0"}, ndKOP, {12, 1}, {K::Delete},
                 {"U E 0.0", "= A 0.0"}},
        EditCase{"LadBranchClosedWithAContact", {"U E 0.0", "= A 0.0"}, ndKOP, {1, 1}, {K::F8, K::F2, K::F9},
                 {"O E 0.0", "O ??", "= A 0.0"}}),
    [](const auto& p) { return std::string(p.param.Name); });

// LAD: F8 opens a branch at one contact, F2 puts a contact into it, and F9 at another contact
// closes it there: the parallel block ends behind the contact the cursor is on.
struct CloseCase {
    const char* Name;
    int32_t OpenAt;   // index of the contact where the branch opens
    int32_t CloseAt;  // index of the contact the cursor is on when F9 closes it; -1: none
    std::vector<std::string> Expected;
};

class CloseBranch : public FupEdit, public ::testing::WithParamInterface<CloseCase> {};

TEST_P(CloseBranch, EndsTheParallelBlockAtTheCursor) {
    const CloseCase& c = GetParam();
    const std::vector<std::string> lines = {"U E 0.0", "U E 0.1", "U E 0.2", "= A 0.0"};
    Show(lines, ndKOP);
    // The contacts stand in row 1, eleven columns apart.
    const auto cell = [](int32_t contact) { return 1 + 11 * contact; };
    Click(cell(c.OpenAt), 1);
    ASSERT_NE(Fup().FupCursor, nullptr);
    control->KeyDown(K::F8);
    ASSERT_TRUE(control->PfeilDa) << Joined(boxes.Texts);
    control->KeyDown(K::F2);
    control->Redraw();
    const std::string open = ScreenText(control->Screeen);
    if (c.CloseAt >= 0) {
        Click(cell(c.CloseAt), 1);
        ASSERT_TRUE(Fup().FupCursor && Fup().FupCursor->IsLeaf()) << open;
    } else {
        Fup().FupCursor = nullptr;
    }
    control->KeyDown(K::F9);
    EXPECT_FALSE(control->PfeilDa);
    EXPECT_TRUE(boxes.Texts.empty()) << Joined(boxes.Texts);
    EXPECT_EQ(Placeholders(Joined(WrittenBack())), Joined(c.Expected)) << open << ScreenText(control->Screeen);
    // The closed network reads back as the same diagram.
    int32_t err = 0;
    ASSERT_TRUE(Convert(ndKOP, err)) << err;
    EXPECT_EQ(Placeholders(Joined(WrittenBack())), Joined(c.Expected)) << ScreenText(control->Screeen);
}

INSTANTIATE_TEST_SUITE_P(
    Lad, CloseBranch,
    ::testing::Values(
        // Without a cursor the block reaches from the opening contact to the end of the series.
        CloseCase{"WithoutCursorToTheEnd", 1, -1,
                  {"U E 0.0", "U(", "U E 0.1", "U E 0.2", "O ??", ")", "= A 0.0"}},
        CloseCase{"AtTheLastContactOfTheSeries", 1, 2,
                  {"U E 0.0", "U(", "U E 0.1", "U E 0.2", "O ??", ")", "= A 0.0"}},
        CloseCase{"AtTheContactWhereItOpened", 1, 1, {"U E 0.0", "U(", "O E 0.1", "O ??", ")", "U E 0.2", "= A 0.0"}},
        CloseCase{"FromTheFirstContactAcrossTwo", 0, 1,
                  {"U(", "U E 0.0", "U E 0.1", "O ??", ")", "U E 0.2", "= A 0.0"}},
        // A contact before the block is outside it: the block stays as it was opened.
        CloseCase{"BeforeTheBlockNothingCloses", 1, 0,
                  {"U E 0.0", "U(", "U E 0.1", "U E 0.2", "O ??", ")", "= A 0.0"}}),
    [](const auto& p) { return std::string(p.param.Name); });

TEST_F(FupEdit, ClosingInsideTheOpenBranchOrAtTheCoilLeavesTheBlock) {
    const std::vector<std::string> expected = {"U E 0.0", "U(", "U E 0.1", "U E 0.2", "O ??", ")", "= A 0.0"};
    for (const bool atCoil : {false, true}) {
        SCOPED_TRACE(atCoil ? "coil" : "branch");
        Show({"U E 0.0", "U E 0.1", "U E 0.2", "= A 0.0"}, ndKOP);
        Click(12, 1);
        control->KeyDown(K::F8);
        control->KeyDown(K::F2);
        // The cursor stands on the contact typed into the branch, or on the coil's operand.
        if (atCoil) {
            control->Redraw();
            Fup().FupCursor = nullptr;
            for (int32_t col = 33; col < 60 && !Fup().FupCursor; ++col) Click(col, 0);
            ASSERT_NE(Fup().FupCursor, nullptr) << ScreenText(control->Screeen);
        }
        ASSERT_NE(Fup().FupCursor, nullptr);
        control->KeyDown(K::F9);
        EXPECT_TRUE(boxes.Texts.empty()) << Joined(boxes.Texts);
        EXPECT_EQ(Placeholders(Joined(WrittenBack())), Joined(expected)) << ScreenText(control->Screeen);
    }
}

TEST_F(FupEdit, TypedOperandIsReadAndAFaultyOneIsShownWhereItIs) {
    Show({"U E 0.0", "U E 0.1", "= A 0.0"}, ndFUP);
    Click(0, 2);
    view.Answers = {"M 1.0"};
    control->KeyPress('M');
    EXPECT_EQ(Joined(WrittenBack()), Joined({"U E 0.0", "U M 1.0", "= A 0.0"}));
    EXPECT_TRUE(boxes.Texts.empty());

    // A typo: the box names it, the leaf keeps what was typed, the second attempt is Cancel.
    int32_t err = 0;
    ASSERT_TRUE(Convert(ndFUP, err));
    control->Redraw();
    Click(0, 2);
    view.Answers = {"E 1.9"};
    control->KeyDown(K::Enter);
    ASSERT_EQ(view.Asked.size(), 3u);
    EXPECT_TRUE(boxes.Saw("Ungültiger Operand")) << Joined(boxes.Texts);
    ASSERT_TRUE(Fup().FupCursor && Fup().FupCursor->IsLeaf());
    auto* leaf = static_cast<TBlatt*>(Fup().FupCursor);
    EXPECT_FALSE(leaf->TypOk);
    EXPECT_EQ(leaf->Text(), "E1.9");
    // The window opens over the leaf's cells: column 0, row 2 below the free top row.
    EXPECT_EQ(view.Asked[1].X, 0);
    EXPECT_EQ(view.Asked[1].Y, 3 * control->CellHeight);
}

TEST_F(FupEdit, ADroppedSymbolBecomesTheOperandOfTheLeafUnderIt) {
    FBlock->FDeklaB->AddNewLine("start", TempDekla, "BOOL");
    FBlock->FDeklaB->UpdateMainDekla();
    struct Drop {
        const char* Name;
        TDar Dar;
        TPoint Cell;  // of the leaf E 0.1
        const char* Text;
        std::vector<std::string> Expected;
        std::size_t EditorsAsked;  // the operand editor opens when the text does not read
    };
    for (const Drop& d : {Drop{"FbdAbsolute", ndFUP, {0, 2}, "M 1.0", {"U E 0.0", "U M 1.0", "= A 0.0"}, 0},
                          Drop{"LadDeclarationLine", ndKOP, {12, 1}, "#start", {"U E 0.0", "U #start", "= A 0.0"}, 0},
                          Drop{"FbdUnknownSymbol", ndFUP, {0, 2}, "\"Nirgends\"", {"U E 0.0", "U M 2.0", "= A 0.0"}, 1}}) {
        SCOPED_TRACE(d.Name);
        Show({"U E 0.0", "U E 0.1", "= A 0.0"}, d.Dar);
        view.Asked.clear();
        const int32_t x = d.Cell.X * control->CellWidth + 1, y = (d.Cell.Y + 1) * control->CellHeight + 1;
        // Over the box or an empty place nothing may be dropped; the cursor stays.
        Click(d.Cell.X, d.Cell.Y);
        TComp* const cursor = Fup().FupCursor;
        EXPECT_FALSE(control->AcceptsDrop(100 * control->CellWidth, 30 * control->CellHeight));
        EXPECT_EQ(Fup().FupCursor, cursor);
        ASSERT_TRUE(control->AcceptsDrop(x, y)) << ScreenText(control->Screeen);
        view.Answers = {"M 2.0"};
        control->DropOperand(x, y, d.Text);
        EXPECT_EQ(view.Asked.size(), d.EditorsAsked);
        EXPECT_EQ(Joined(WrittenBack()), Joined(d.Expected));
    }
}

TEST_F(FupEdit, RefusedInsertionsSayWhyAndLeaveTheTree) {
    Show({"U E 0.0", "= A 0.0"}, ndKOP);
    // No cursor node: nothing counts as inserted.
    Fup().FupCursor = nullptr;
    EXPECT_FALSE(control->InsertAtCursor(new TKnoten(ndKOP, TCompTyp::Und)));
    EXPECT_TRUE(boxes.Saw("kein Ort markiert")) << Joined(boxes.Texts);
    // Spreading without a connection.
    control->Modified = false;
    Fup().FupCursor = nullptr;
    control->Spreizen();
    EXPECT_TRUE(boxes.Saw("#110717_0626")) << Joined(boxes.Texts);
    EXPECT_TRUE(control->Modified);
    // A second open branch in LAD.
    Click(1, 1);
    control->KeyDown(K::F8);
    EXPECT_TRUE(control->PfeilDa);
    Click(1, 1);
    control->KeyDown(K::F8);
    EXPECT_TRUE(boxes.Saw("Schon ein Pfeil vorhanden")) << Joined(boxes.Texts);
    // An arrow that could not be inserted leaves no open branch behind.
    control->KeyDown(K::F9);
    EXPECT_FALSE(control->PfeilDa);
    Fup().FupCursor = nullptr;
    control->KopVerzweig();
    EXPECT_FALSE(control->PfeilDa);
    EXPECT_EQ(Joined(WrittenBack()), Joined({"O E 0.0", "= A 0.0"}));
}

TEST_F(FupEdit, PaletteChoiceWithoutAnElementInsertsNothing) {
    Show({"U E 0.0", "= A 0.0"}, ndFUP);
    Click(0, 1);
    control->NewFupElem(SSD_tok);
    EXPECT_FALSE(control->Modified);
    EXPECT_EQ(Joined(WrittenBack()), Joined({"U E 0.0", "= A 0.0"}));
}

TEST_F(FupEdit, BracketOpenedAfterAndMembersStaysOpenUntilItsEnd) {
    // The result after the bracket joins the OR at the top, not the OR inside the bracket.
    const std::vector<std::string> lines = {"U E 0.0", "U E 0.1", "U(", "O E 1.0", "O E 1.1", ")", "O E 0.2", "= A 0.0"};
    Show(lines, ndFUP);
    EXPECT_EQ(Joined(WrittenBack()), Joined(lines));
    EXPECT_NE(ScreenText(control->Screeen).find("E 0.2     ───┤   ├────┤ ="), std::string::npos)
        << ScreenText(control->Screeen);
}

}  // namespace
