// Clicks into operation boxes as the user makes them: the part of the box that a click on its
// caption, a pin name, EN, ENO or an operand selects, and the cursor cell that follows, in
// FBD and LAD.

#include <gtest/gtest.h>

#include <functional>

#include "FupTestSupport.h"
#include "core/ErrorNumbers.h"
#include "plc/editors/FupMoveU.h"

namespace {
using namespace fuptest;

// The row and column (in cells) of the first `nth` occurrence of `text` on the screen.
bool FindOnScreen(const std::string& screen, const std::string& text, int32_t& row, int32_t& col, int nth = 1) {
    // Rows count from 0 at the first line of the screen text. The function writes row even when
    // nothing is found, but col only on a match, so callers must check the result first.
    row = 0;
    std::size_t start = 0;
    // The bound includes the end of the string because substr accepts a start equal to the size. A
    // screen ending in a line break therefore yields one last empty line, and the npos check then
    // ends the loop.
    while (start <= screen.size()) {
        const std::size_t end = screen.find('\n', start);
        const std::string line = screen.substr(start, end == std::string::npos ? std::string::npos : end - start);
        // The count nth runs down across lines, not per line, and the search resumes one byte
        // after each hit, so overlapping matches count too.
        for (std::size_t at = line.find(text); at != std::string::npos; at = line.find(text, at + 1))
            if (--nth == 0) {
                col = 0;
                // A column is a character cell, not a byte. UTF-8 continuation bytes have the form
                // 10xxxxxx and are skipped, so "ENO├─" takes nine bytes but five columns. Counting
                // bytes would put clicks too far right behind any box-drawing character.
                for (std::size_t i = 0; i < at; ++i)
                    if ((static_cast<unsigned char>(line[i]) & 0xC0) != 0x80) ++col;
                return true;
            }
        if (end == std::string::npos) break;
        start = end + 1;
        ++row;
    }
    return false;
}

// One click and the node it must select. The node is given as a function because the component
// tree exists only after the test has shown the STL, long after this table is built.
struct ClickCase {
    const char* name;
    std::vector<std::string> stl;
    TDar dar;
    const char* text;  // what the user clicks
    int nth;           // its occurrence on the screen
    // Counted in cells. In "ENO├─" an offset of 4 hits the "─", while 5 hits the cell just after
    // it.
    int dx;            // columns right of the text's first
    // The node that the click selects.
    std::function<TComp*(TComp* box)> expected;
    // Last in the struct with a default, so the Move rows can leave it out.
    TCompTyp box = TCompTyp::Move;
};

// GoogleTest prints the parameter through this operator, so a failure shows the case name.
std::ostream& operator<<(std::ostream& os, const ClickCase& c) { return os << c.name; }

class BoxClick : public FupViewTest, public ::testing::WithParamInterface<ClickCase> {
protected:
    // The blocks must be declared before a test shows a CALL to them. The order of the lines
    // matters: Ziel is the second input of FB 2, which is why the cases reach it with index 1.
    void SetUp() override {
        FupViewTest::SetUp();
        for (const auto& [kind, nr, ps] :
             {std::tuple<TOpt, uint16_t, std::vector<std::tuple<std::string, TDeklaTyp, std::string>>>{
                  FC_Opt, 1, {{"Wert", FInDekla, "INT"}, {"Frei", FInDekla, "BOOL"}, {"Bit", FOutDekla, "BOOL"}}},
              {FB_Opt, 2, {{"Start", InDekla, "BOOL"}, {"Ziel", InDekla, "INT"}, {"Fertig", OutDekla, "BOOL"}}}}) {
            auto* b = static_cast<TS7Bau*>(CodeBausteinList().CreateCodeBaustein(kind, nr));
            for (const auto& [name, d, type] : ps) b->FDeklaB->AddNewLine(name, d, type);
            b->FDeklaB->UpdateMainDekla();
        }
    }
};

// The click position is looked up in the drawn screen instead of being fixed, so a case survives a
// layout change as long as its text is still drawn.
TEST_P(BoxClick, SelectsThePartUnderTheMouseAndPutsTheCursorThere) {
    const ClickCase& c = GetParam();
    Show(c.stl, c.dar);
    TComp* box = Find<TComp>(c.box);
    ASSERT_NE(box, nullptr);
    // Resolved before the click and compared by pointer afterwards, so the click must leave the
    // existing nodes in place for the test to pass.
    TComp* want = c.expected(box);
    ASSERT_NE(want, nullptr);
    const std::string screen = Screen();
    int32_t row = 0, col = 0;
    ASSERT_TRUE(FindOnScreen(screen, c.text, row, col, c.nth)) << screen;
    col += c.dx;
    // Row 0 of the window shows screen row -1.
    control->LeftClick(col * control->CellWidth + 1, (row + 1) * control->CellHeight + 1);
    EXPECT_EQ(Fup().FupCursor, want) << "clicked " << c.text << " at " << row << "/" << col << "\n"
                                     << (Fup().FupCursor ? CompTypName(Fup().FupCursor->typ) : "nothing") << "\n"
                                     << screen;
    // The cursor stands on the row clicked, in the field of the column clicked.
    EXPECT_EQ(Fup().FupCur.Y, row) << screen;
    // Width of a cursor field in cells. The two checks below require X <= col < X + field: in FBD
    // a click in column 23 accepts an X from 14 to 23.
    const int32_t field = c.dar == ndKOP ? 11 : 10;
    EXPECT_LE(Fup().FupCur.X, col);
    EXPECT_GT(Fup().FupCur.X + field, col);
}

// Steps from a pin or load to what feeds it and skips one Load or Trans in between. Null input
// gives null, which the test catches with its assertion on the wanted node.
TComp* OperandOf(TComp* pinOrLoad) {
    TComp* e = pinOrLoad ? pinOrLoad->entry : nullptr;
    if (e && (e->typ == TCompTyp::Load || e->typ == TCompTyp::Trans)) e = e->entry;
    return e;
}

// SPBNB stores the RLO in BIE and jumps when it is 0. With E 0.0 off, the label thus reads BIE as
// 0; with it on, SET and SAVE have made BIE 1. A 1.0 therefore follows ENO.
const std::vector<std::string> kMove = {"U E 0.0", "SPBNB _001", "L MW 2", "T MW 4", "SET", "SAVE", "CLR",
                                        "_001: U BIE", "= A 1.0"};
const std::vector<std::string> kCompare = {"U E 0.1", "L MW 2", "L MW 4", ">I", "= A 1.0"};
// Here SAVE stores the negated overflow bit, so A 0.0 is 0 when E 0.0 is off and also when the
// addition overflows.
const std::vector<std::string> kAdd = {"U E 0.0", "SPBNB _001", "L MW 2", "L MW 4", "+I", "T MW 6", "UN OV", "SAVE",
                                       "CLR", "_001: U BIE", "= A 0.0"};
// The nameless parameters follow the declaration order of FB 2: E 0.1 goes to Start, MW 8 to Ziel
// and M 1.0 to Fertig.
const std::vector<std::string> kCall = {"CALL FB 2, DB 2", ":= E 0.1", ":= MW 8", ":= M 1.0", "U BIE", "= A 0.2"};

auto Self = [](TComp* b) { return b; };
auto Eno = [](TComp* b) -> TComp* { return static_cast<TBoxBase*>(b)->ENO; };
// The first entry is the enable pin, the second what is wired to it. A box without an enable gives
// null instead of a crash.
auto EnLeaf = [](TComp* b) -> TComp* { return b->entry ? b->entry->entry : nullptr; };
auto MoveIn = [](TComp* b) { return OperandOf(b->nextk); };
auto MoveOut = [](TComp* b) -> TComp* { return OperandOf(static_cast<TMove*>(b)->Ziel); };
// Selects the pin itself, as a click on its name does, whereas InOperand selects the value wired
// to it. The index starts at 0, so InPin(1) is the pin drawn as "IN2".
auto InPin = [](std::size_t n) {
    return [n](TComp* b) -> TComp* { return static_cast<TListBaseComp*>(b)->InList.at(n); };
};
auto InOperand = [](std::size_t n) {
    return [n](TComp* b) { return OperandOf(static_cast<TListBaseComp*>(b)->InList.at(n)); };
};
auto OutOperand = [](std::size_t n) {
    return [n](TComp* b) { return OperandOf(static_cast<TListBaseComp*>(b)->OuList.at(n)); };
};
// On a call, nextk holds the instance data block; on a Move box the same field leads to the input,
// as MoveIn shows.
auto Instance = [](TComp* b) { return b->nextk; };

// Operands are searched as drawn, with padding: "MW  2" has two spaces although the STL says "MW
// 2". The case names become test names, so they must be unique and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(
    Parts, BoxClick,
    ::testing::Values(
        ClickCase{"FbdMoveCaption", kMove, ndFUP, "MOVE", 1, 0, Self},
        ClickCase{"FbdMoveEno", kMove, ndFUP, "ENO├─", 1, 4, Eno},
        ClickCase{"FbdMoveEnableOperand", kMove, ndFUP, "E 0.0", 1, 0, EnLeaf},
        ClickCase{"FbdMoveInOperand", kMove, ndFUP, "MW  2", 1, 0, MoveIn},
        ClickCase{"FbdMoveOutOperand", kMove, ndFUP, "MW  4", 1, 0, MoveOut},
        ClickCase{"LadMoveCaption", kMove, ndKOP, "MOVE", 1, 0, Self},
        ClickCase{"LadMoveEno", kMove, ndKOP, "ENO├─", 1, 5, Eno},
        ClickCase{"LadMoveEnableContact", kMove, ndKOP, "E 0.0", 1, 0, EnLeaf},
        ClickCase{"LadMoveInOperand", kMove, ndKOP, "MW  2", 1, 0, MoveIn},
        ClickCase{"LadMoveOutOperand", kMove, ndKOP, "MW  4", 1, 0, MoveOut},
        ClickCase{"FbdCompareCaption", kCompare, ndFUP, ">I", 1, 0, Self, TCompTyp::CompA},
        ClickCase{"FbdCompareFirstOperand", kCompare, ndFUP, "MW  2", 1, 0, InOperand(0), TCompTyp::CompA},
        ClickCase{"FbdCompareSecondOperand", kCompare, ndFUP, "MW  4", 1, 0, InOperand(1), TCompTyp::CompA},
        ClickCase{"LadCompareCaption", kCompare, ndKOP, ">I", 1, 0, Self, TCompTyp::CompA},
        ClickCase{"LadCompareSecondOperand", kCompare, ndKOP, "MW  4", 1, 0, InOperand(1), TCompTyp::CompA},
        ClickCase{"FbdAddCaption", kAdd, ndFUP, "+I", 1, 0, Self, TCompTyp::CompU},
        ClickCase{"FbdAddPinName", kAdd, ndFUP, "IN2", 1, 0, InPin(1), TCompTyp::CompU},
        ClickCase{"FbdAddEno", kAdd, ndFUP, "ENO├─", 1, 4, Eno, TCompTyp::CompU},
        ClickCase{"FbdAddOutOperand", kAdd, ndFUP, "MW  6", 1, 0, OutOperand(0), TCompTyp::CompU},
        ClickCase{"LadAddCaption", kAdd, ndKOP, "+I", 1, 0, Self, TCompTyp::CompU},
        ClickCase{"LadAddFirstOperand", kAdd, ndKOP, "MW  2", 1, 0, InOperand(0), TCompTyp::CompU},
        ClickCase{"LadAddOutOperand", kAdd, ndKOP, "MW  6", 1, 0, OutOperand(0), TCompTyp::CompU},
        ClickCase{"FbdCallCaption", kCall, ndFUP, "FB2", 1, 0, Self, TCompTyp::FBCall},
        ClickCase{"FbdCallInstance", kCall, ndFUP, "DB", 1, 0, Instance, TCompTyp::FBCall},
        ClickCase{"FbdCallPinName", kCall, ndFUP, "Ziel", 1, 0, InPin(1), TCompTyp::FBCall},
        ClickCase{"FbdCallInputOperand", kCall, ndFUP, "MW  8", 1, 0, InOperand(1), TCompTyp::FBCall},
        ClickCase{"FbdCallOutputOperand", kCall, ndFUP, "M 1.0", 1, 0, OutOperand(0), TCompTyp::FBCall},
        ClickCase{"LadCallEno", kCall, ndKOP, "ENO├─", 1, 5, Eno, TCompTyp::FBCall},
        ClickCase{"LadCallCaption", kCall, ndKOP, "FB2", 1, 0, Self, TCompTyp::FBCall},
        ClickCase{"LadCallInstance", kCall, ndKOP, "DB", 1, 0, Instance, TCompTyp::FBCall},
        ClickCase{"LadCallInputOperand", kCall, ndKOP, "MW  8", 1, 0, InOperand(1), TCompTyp::FBCall},
        ClickCase{"LadCallOutputOperand", kCall, ndKOP, "M 1.0", 1, 0, OutOperand(0), TCompTyp::FBCall}),
    [](const auto& p) { return std::string(p.param.name); });

}  // namespace
// ---- LAD branches at a box -----------------------------------------------------------------

namespace {

class LadBranchAtBox : public FupViewTest {};

TEST_F(LadBranchAtBox, AnArrowAtTheEnableOrAtAMoveBoxOpensABranchBesideTheEnableLogic) {
    for (const bool atBox : {false, true}) {
        SCOPED_TRACE(atBox ? "cursor on the box" : "cursor on the enable contact");
        // Shown anew in each pass, because the branch of the first pass has changed the network.
        Show({"U E 0.0", "SPBNB _001", "L MW 2", "T MW 4", "_001: NOP 0"}, ndKOP);
        TComp* box = Find<TComp>(TCompTyp::Move);
        ASSERT_NE(box, nullptr);
        Fup().FupCursor = atBox ? box : box->entry->entry;
        control->KopVerzweig();
        ASSERT_TRUE(control->PfeilDa) << Joined(boxes.Texts) << Screen();
        control->Schliesser();
        control->KopVerzweigZu();
        EXPECT_EQ(Placeholders(Spaced(WrittenBack())),
                  Spaced({"U(", "O E 0.0", "O ??", ")", "SPBNB _001", "L MW 2", "T MW 4", "_001: NOP 0"}))
            << Screen();
    }
}

// Unlike the Move box, an adder with the cursor on the box opens no branch. The user gets message
// 926, whose text is looked up so that rewording it does not break the test.
TEST_F(LadBranchAtBox, AnArrowAtAListBoxIsRefused) {
    Show({"U E 0.0", "SPBNB _001", "L MW 2", "L MW 4", "+I", "T MW 6", "_001: NOP 0"}, ndKOP);
    Fup().FupCursor = Find<TComp>(TCompTyp::CompU);
    control->KopVerzweig();
    EXPECT_FALSE(control->PfeilDa);
    EXPECT_TRUE(boxes.Saw(ErrorNumberText(926))) << Joined(boxes.Texts);
}

}  // namespace

// ---- FBD branches inside a box's inputs --------------------------------------------------------

namespace {

// Declares FB 2 with one input and one output, matching the two parameter lines of the call in the
// test.
class BranchInsideABox : public FupViewTest {
protected:
    void SetUp() override {
        FupViewTest::SetUp();
        auto* b = static_cast<TS7Bau*>(CodeBausteinList().CreateCodeBaustein(FB_Opt, 2));
        b->FDeklaB->AddNewLine("Start", InDekla, "BOOL");
        b->FDeklaB->AddNewLine("Fertig", OutDekla, "BOOL");
        b->FDeklaB->UpdateMainDekla();
    }
};

TEST_F(BranchInsideABox, IsRefusedOnceTheBoxReadsASharedResult) {
    // The call's Start input is an AND computed into an auxiliary bit, its enable another AND.
    Show({"U E 0.1", "U E 0.2", "= L 20.0", "BLD 103", "U E 0.0", "U E 0.3", "SPBNB _001", "CALL FB 2, DB 2",
          ":= L 20.0", ":= M 1.0", "_001: NOP 0"},
         ndFUP);
    // Must follow Show, since the number comes from the network just built, and precede the first
    // branch, which needs a temporary local.
    SetHilfsVarStart(static_cast<uint16_t>(Netz().GetFirstLocalVar()));
    auto* call = Find<TFBCall>(TCompTyp::FBCall);
    ASSERT_NE(call, nullptr);
    // The STL passes L 20.0, yet the tree must hold the AND itself at the pin, otherwise there
    // would be no logic here to branch.
    TComp* startLogic = call->InList[0]->entry;
    ASSERT_EQ(startLogic->typ, TCompTyp::Und);
    ASSERT_TRUE(call->EN() && call->EN()->entry && call->EN()->entry->typ == TCompTyp::Und);
    // The enable's AND becomes a shared result: the box now reads a temporary local.
    ASSERT_TRUE(call->EN()->NeueVerzweigung());
    // Confirms the state that the refusal depends on; without it, the refusal below could have
    // some other cause.
    ASSERT_TRUE(call->PredHatTempVar());
    // Taken after the accepted branch, so the comparison covers only the effect of the refused
    // one.
    const auto before = WrittenBack();
    // A second shared result inside the same box is refused and changes nothing.
    EXPECT_FALSE(call->InList[0]->NeueVerzweigung());
    EXPECT_EQ(Joined(WrittenBack()), Joined(before));
}

}  // namespace
