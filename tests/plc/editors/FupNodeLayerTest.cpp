// The node layer under the diagrams: the cell writers and their limits, the auxiliary-bit
// allocator, the STL writer's comment bookkeeping, placeholders and the parked list, and
// the tree and cells of the first example network.

#include <gtest/gtest.h>

#include "FupTestSupport.h"
#include "core/MakroExceptionBase.h"
#include "plc/editors/FupGleichU.h"
#include "plc/editors/FupLogicU.h"
#include "plc/editors/FupVerbU.h"
#include "plc/types/OperandModel.h"

namespace {

using namespace fuptest;

// Checks the layer that turns STL lines into a node tree, draws the tree into screen cells and
// writes lines back from it. Much of it works through shared state instead of arguments: Fup()
// holds the current screen, line number, label and cursor, and the auxiliary-bit counter has to be
// started before a bit is taken. The fixture makes its own screen the current one for tests that
// call the writers directly. Tests on a whole network run SetLines and Convert, then Redraw where
// positions matter, and look at control->Root and control->Screeen.
class CellWriters : public FupTest {
protected:
    void SetUp() override {
        FupTest::SetUp();
        Fup().CurScreen = &screen;
    }
    TScren screen;
};

// A text fits when its last cell is at column 239: ten characters from column 230 end there, from
// 231 they would need column 240. A text that does not fit is dropped whole with one message, not
// cut, so row 6 stays blank.
TEST_F(CellWriters, MoveStrStopsAtTheRightEdge) {
    MoveStr(5, 230, "0123456789", clBlack);
    EXPECT_EQ(ScreenRowText(screen, 5, 230), "0123456789");
    EXPECT_EQ(screen.At(5, 239) & 0xFF, '9');
    EXPECT_TRUE(boxes.Texts.empty());

    MoveStr(6, 231, "0123456789", clBlack);
    EXPECT_EQ(ScreenRowText(screen, 6), "");
    ASSERT_EQ(boxes.Texts.size(), 1u);
    EXPECT_NE(boxes.Texts[0].find("#110717_0805\r\nNetzwerk zu groß"), std::string::npos);

    MoveStr(151, 0, "x", clBlack);
    EXPECT_EQ(boxes.Count("#110717_0805"), 2);
    // Too large a row gives a message and the program carries on, but a negative coordinate
    // throws.
    EXPECT_THROW(MoveStr(-1, 0, "x", clBlack), EMakroException);
    EXPECT_THROW(MoveStr(0, -1, "x", clBlack), EMakroException);
}

// Codes put on the same cell are combined by OR: the blank 32 with the left and right line bits
// gives 112, a through line. The colour comes from the later write and sits above the low byte,
// hence the factor 256.
TEST_F(CellWriters, PutCellJoinsLineBitsAndTakesTheColour) {
    PutCell(2, 3, LineLeft, clBlack | LineArt);
    PutCell(2, 3, LineRight, clGreen | LineArt);
    EXPECT_EQ(screen.At(2, 3), (clGreen | LineArt) * 256 + 112);
    // A box-drawing code put onto a blank keeps the blank's bit.
    PutCell(4, 4, 194, clBlack | LineArt);
    EXPECT_EQ(screen.At(4, 4) & 0xFF, 226);
    EXPECT_EQ(ScreenRowText(screen, 4), "    ┤");

    PutCell(151, 0, LineLeft, clBlack);
    PutCell(0, 241, LineLeft, clBlack);
    EXPECT_EQ(boxes.Count("#110717_0807\r\nNetzwerk zu groß"), 2);
    MarkCells(0, 240, 1);
    EXPECT_EQ(boxes.Count("#110717_0808\r\nNetzwerk zu groß"), 1);
}

TEST_F(CellWriters, ScreenTextShowsLineSetsAndContacts) {
    MoveCodes(0, 0, {32 | LineRight | LineDown, 196, ContactOpen, ContactClosed, ArrowHead}, clBlack | LineArt);
    MoveStr(0, 5, "A&", clBlack);
    EXPECT_EQ(ScreenText(screen), "┌─‖∦►A&\n");
}

TEST(FupAuxBits, AllocatorSkipsReservedBitsAndCarriesIntoTheNextByte) {
    // A bit number is byte * 8 + bit, and the allocator is one counter that moves upwards. Byte 3
    // starts it at 24; reserving (3, 6), which is 30, lifts it to 31, so 24 to 29 are passed over
    // as well.
    SetHilfsVarStart(3);
    ReserveHilfsVar(3, 6);
    EXPECT_EQ(NextHilfsVar(), 31);  // (3, 7)
    EXPECT_EQ(NextHilfsVar(), 32);  // (4, 0)
    SetHilfsVarStart(3);
    ReserveHilfsVar(2, 5);  // below the next free bit: nothing changes
    EXPECT_EQ(NextHilfsVar(), 24);
    EXPECT_EQ(LocalVarName(31), "L 3.7");
}

TEST_F(FupTest, EachCommentGoesToTheFirstLineWrittenWithItsIndex) {
    std::vector<std::string> komm = {"first", "second"};
    Netz().ClearLines();
    // The list is indexed by source line, and the second argument of NewFupLine picks the entry.
    // Handing a comment out replaces the entry with "$$" and the number of the written line, so
    // the second line with index 0 finds it used.
    SetFupNetzKomm(&Netz(), &komm);
    NewFupLine(u__tok, 0, "");
    NewFupLine(u__tok, 0, "");
    NewFupLine(o__tok, NoLine, "");
    NewFupLine(gl_tok, 1, "LONGLABEL");
    EXPECT_EQ(Netz().an(0)->K, "first");
    EXPECT_EQ(Netz().an(1)->K, "");
    EXPECT_EQ(Netz().an(2)->K, "");
    EXPECT_EQ(Netz().an(3)->K, "second");
    EXPECT_EQ(Netz().an(3)->Lbl, "LONG");
    EXPECT_EQ(komm, (std::vector<std::string>{"$$0", "$$3"}));
    // Detaches the writer from komm, a local of this test. With no current line, SetLineOperand
    // reports a message instead of writing an operand.
    SetFupNetzKomm(nullptr, nullptr);
    SetLineOperand(TSyms{});
    EXPECT_TRUE(boxes.Saw("#150105_0606 NewLine ist nil"));
}

TEST_F(FupTest, NewNodesCarryTheLineBeingRead) {
    Fup().CurLineNr = 4;
    Fup().CurLbl = "M1";
    TBlatt leaf(ndFUP, TSyms{});
    EXPECT_EQ(leaf.Komm, 4);
    EXPECT_EQ(leaf.Lbl, "M1");
    EXPECT_EQ(leaf.FName.FSym, "??" + std::to_string(leaf.ID));
    EXPECT_TRUE(leaf.IsLeeresBlatt(&leaf));
    EXPECT_TRUE(leaf.IsLeeresBlatt(nullptr));
    EXPECT_EQ(leaf.EntryTyp(), TCompTyp::KeinTyp);

    // After a conversion, nodes made by editing stand for no line.
    SetLines({"U E 0.0", "= A 0.0"});
    int32_t err = 0;
    ASSERT_TRUE(Convert(ndFUP, err));
    // Convert leaves the current line at NoLine and the label empty. The 4 and "M1" set above
    // would otherwise tie this node to a line it does not come from.
    TKnoten edited(ndFUP, TCompTyp::Und);
    EXPECT_EQ(edited.Komm, NoLine);
    EXPECT_EQ(edited.Lbl, "");
    EXPECT_FALSE(edited.IsLeeresBlatt(&edited));
    EXPECT_EQ(control->Root->PredTyp(), TCompTyp::KeinTyp);
}

TEST(FupPlaceholders, DummyKeepsAHundredCharactersAndTheParkListLetsGo) {
    TDummyC d(ndFUP, NOP_tok, std::string(150, 'x'));
    EXPECT_EQ(d.ArguToken.size(), 100u);
    EXPECT_EQ(CompTypName(TCompTyp::ctZwischen), " Zwischen");
    EXPECT_EQ(CompTypName(TCompTyp::FupJmp), " Typ53");

    TParkList park;
    auto* kept = new TKnoten(ndFUP, TCompTyp::Und);
    park.Parke(kept, 2);
    park.Parke(new TKnoten(ndFUP, TCompTyp::Oder), 0);
    TComp* out = nullptr;
    int32_t lev = -1;
    // Get takes the node out of the list together with its level. From then on it belongs to the
    // caller, so Loesche leaves it alone and the test deletes it.
    park.Get(0, out, lev);
    EXPECT_EQ(out, kept);
    EXPECT_EQ(lev, 2);
    park.Loesche();  // destroys only the node still parked
    EXPECT_EQ(park.Count(), 0);
    delete out;
}

TEST_F(FupTest, AndOfTwoHasItsTreeAndCells) {
    SetLines({"U E 0.0", "U E 0.1", "= A 0.0"});
    int32_t err = 0;
    ASSERT_TRUE(Convert(ndFUP, err));
    control->Redraw();
    // The tree runs from the output back to the inputs: entry leads to what feeds a node, nextk to
    // the next member of a box or, at an output, to its operand. The last input read heads the
    // chain, so head is E 0.1, and E 0.0 hangs behind it although it is drawn one row above.
    TComp* out = control->Root->entry;
    ASSERT_NE(out, nullptr);
    ASSERT_EQ(out->typ, TCompTyp::Gleich);
    TComp* head = out->entry;
    ASSERT_EQ(head->typ, TCompTyp::Und);
    ASSERT_NE(head->nextk, nullptr);
    EXPECT_EQ(head->nextk->typ, TCompTyp::Und);
    EXPECT_EQ(head->nextk->nextk, nullptr);
    EXPECT_EQ(head->EntryName(), "E 0.1");
    EXPECT_EQ(head->nextk->EntryName(), "E 0.0");
    EXPECT_EQ(out->NextkName(), "A 0.0");

    // FBD: the output box at column 20, rows 1 to 3; its operand at 30..39 of row 2.
    EXPECT_EQ(out->where, (TPoint{20, 2}));
    EXPECT_EQ(control->Screeen.At(1, 22) & 0xFF, 218);
    EXPECT_EQ(control->Screeen.At(3, 29) & 0xFF, 217);
    EXPECT_EQ(out->nextk->where, (TPoint{30, 2}));
    EXPECT_EQ(ScreenRowText(control->Screeen, 2, 30, 39), "   A 0.0");
    EXPECT_EQ(head->entry->where, (TPoint{0, 2}));
    EXPECT_EQ(head->nextk->entry->where, (TPoint{0, 1}));
    EXPECT_EQ(head->where, (TPoint{10, 2}));
    EXPECT_EQ(head->nextk->where, (TPoint{10, 1}));

    // LAD: contacts at 1..10 and 12..21, the coil at 23..32, joined by line cells.
    ASSERT_TRUE(Convert(ndKOP, err));
    control->Redraw();
    // The second Convert built a new tree, so out and head have to be fetched again.
    out = control->Root->entry;
    head = out->entry;
    EXPECT_EQ(head->nextk->entry->where, (TPoint{1, 1}));
    EXPECT_EQ(head->entry->where, (TPoint{12, 1}));
    EXPECT_EQ(out->where, (TPoint{23, 1}));
    const TScren& s = control->Screeen;
    EXPECT_EQ(s.At(1, 0) & 0xFF, 178);
    EXPECT_EQ(s.At(1, 11) & 0xFF, 112);
    EXPECT_EQ(s.At(1, 22) & 0xFF, 112);
    EXPECT_EQ(s.At(1, 33) & 0xFF, 226);
    EXPECT_EQ(s.At(1, 6) & 0xFF, ContactOpen);
    EXPECT_EQ(s.At(1, 27) & 0xFF, '(');
}

TEST_F(FupTest, ResultUsedTwiceGoesThroughTheFirstFreeAuxiliaryBit) {
    // The bit read is not the one written: writing takes the first free bit after the temps.
    SetLines({"U E 0.0", "U E 0.1", "= L 25.3", "U L 25.3", "BLD 102", "= A 0.0", "U L 25.3", "BLD 102",
              "= A 0.1"});
    int32_t err = 0;
    ASSERT_TRUE(Convert(ndFUP, err)) << err;
    EXPECT_EQ(Screen(),
              "             ┌───┐\n"
              "E 0.0     ───┤ & │    ┌──────┐\n"
              "E 0.1     ───┤   ├─┬──┤ =    │   A 0.0\n"
              "             └───┘ │  └──────┘\n"
              "                   │  ┌──────┐\n"
              "                   └──┤ =    │   A 0.1\n"
              "                      └──────┘\n");
    const std::string aux = LocalVarName(static_cast<uint16_t>(Netz().GetFirstLocalVar() * 8));
    EXPECT_EQ(WrittenBack(), (std::vector<std::string>{"U E 0.0", "U E 0.1", "= " + aux, "U " + aux, "BLD 102",
                                                       "= A 0.0", "U " + aux, "BLD 102", "= A 0.1"}));
}

TEST_F(FupTest, BranchWithOneUseDissolves) {
    // The auxiliary bit is read once, so there is no second output to branch to: the store, the
    // read and BLD 102 fall away and six lines become three.
    SetLines({"U E 0.0", "U E 0.1", "= L 20.0", "U L 20.0", "BLD 102", "= A 0.0"});
    int32_t err = 0;
    ASSERT_TRUE(Convert(ndFUP, err));
    EXPECT_EQ(WrittenBack(), (std::vector<std::string>{"U E 0.0", "U E 0.1", "= A 0.0"}));
}

TEST_F(FupTest, WritingKeepsCodePositionsAndBreakpointsByLinePosition) {
    // Four lines and the network end come back as six and the end.
    SetLines({"U E 0.0", "O E 0.1", "NOT", "= A 0.0"});
    // Count() includes the network end, so indices 0 to 4 get 100 to 104. After writing, index 4
    // is no longer the end but still has 104 and a breakpoint, since both go by index and not by
    // content.
    for (int32_t i = 0; i < Netz().Count(); ++i) Netz().an(i)->CPULn = 100 + i;
    Netz().an(1)->BreakP = std::make_unique<TS7BreakPoint>();
    TS7BreakPoint* bp = Netz().an(1)->BreakP.get();
    Netz().an(4)->BreakP = std::make_unique<TS7BreakPoint>();
    int32_t err = 0;
    ASSERT_TRUE(Convert(ndFUP, err));
    control->GetFupData();
    ASSERT_EQ(Netz().Count(), 7);
    for (int32_t i = 0; i < 5; ++i) EXPECT_EQ(Netz().an(i)->CPULn, 100 + i);
    EXPECT_EQ(Netz().an(1)->BreakP.get(), bp);
    EXPECT_NE(Netz().an(4)->BreakP, nullptr);
    for (int32_t i = 5; i < 7; ++i) {
        EXPECT_EQ(Netz().an(i)->CPULn, 0);
        EXPECT_EQ(Netz().an(i)->BreakP, nullptr);
    }
    EXPECT_EQ(Netz().an(6)->C, ssstok);
    EXPECT_FALSE(Netz().Editiert);  // not edited since the conversion
    control->Modified = true;
    control->GetFupData();
    EXPECT_TRUE(Netz().Editiert);
}

TEST_F(FupTest, CommentOfALineWithoutNodeLandsOnTheSameIndex) {
    SetLines({"U E 0.0", "NOT //inverted", "= A 0.0"});
    int32_t err = 0;
    ASSERT_TRUE(Convert(ndFUP, err));
    EXPECT_EQ(WrittenBack(), (std::vector<std::string>{"UN E 0.0", "= A 0.0 //inverted"}));
    // A second write attaches the used comments no second time.
    EXPECT_EQ(WrittenBack(), (std::vector<std::string>{"UN E 0.0", "= A 0.0 //inverted"}));
}

TEST_F(CellWriters, LongOperandTextsTakeRowsOfTenAndStopAtFifty) {
    struct Case {
        std::size_t length;
        int32_t rows;
    };
    // The row count is the length divided by ten, rounded up and held between 1 and 5: 25
    // characters take 3 rows, an empty name still takes 1, and 60 would need 6 but get 5.
    for (const Case& c : {Case{0, 1}, Case{10, 1}, Case{11, 2}, Case{25, 3}, Case{60, 5}}) {
        TSyms name;
        name.FSym = std::string(c.length, 'x');
        TBlatt leaf(ndFUP, name);
        if (c.length == 0) leaf.FName.FSym.clear();
        int32_t sx = 0, sy = 0, su = 0;
        leaf.Space(sx, sy, su);
        EXPECT_EQ(sy, c.rows) << c.length;
    }
    TSyms name;
    name.FSym = std::string(60, 'y');
    TBlatt leaf(ndFUP, name);
    // The position is the bottom row of a leaf: at y = 6, five rows of text fill rows 2 to 6.
    leaf.where = {0, 6};
    leaf.Male();
    EXPECT_EQ(ScreenRowText(screen, 1), "");
    EXPECT_EQ(ScreenRowText(screen, 2), std::string(10, 'y'));
    EXPECT_EQ(ScreenRowText(screen, 6), std::string(10, 'y'));
}

TEST(FupOperandKinds, InputsTakeBitsAndOutputsWhatTheirSortWrites) {
    TKnoten member(ndFUP, TCompTyp::Und);
    TGleich assign(ndFUP, '='), set(ndFUP, 'S'), reset(ndFUP, 'R');
    struct Case {
        TOpt kind;
        bool input, toAssign, toSet, toReset;
    };
    // A timer can be reset but neither assigned nor set, a counter can be set and reset but not
    // assigned, and BIE can be read but not written. A refused input gives 901, an accepted one 0.
    for (const Case& c : {Case{E__Opt, true, true, true, true}, Case{T__Opt, true, false, false, true},
                          Case{Z__Opt, true, false, true, true}, Case{BIEOpt, true, false, false, false},
                          Case{MB_Opt, false, false, false, false}, Case{LX_Opt, true, true, true, true}}) {
        int32_t err = -1;
        EXPECT_EQ(member.BlattTypOkE(c.kind, err), c.input) << OptName(c.kind);
        EXPECT_EQ(err, c.input ? 0 : 901);
        EXPECT_EQ(assign.BlattTypOkN(c.kind, err), c.toAssign) << OptName(c.kind);
        EXPECT_EQ(set.BlattTypOkN(c.kind, err), c.toSet) << OptName(c.kind);
        EXPECT_EQ(reset.BlattTypOkN(c.kind, err), c.toReset) << OptName(c.kind);
    }
    for (int i = 0; i < 3; ++i) assign.SwitchSorte();
    EXPECT_EQ(assign.Sorte, '=');
    assign.SwitchSorte();
    EXPECT_EQ(assign.SortTok(), s__tok);
}

TEST_F(FupTest, DebugListingNamesEveryNodeWithItsLinks) {
    SetLines({"U E 0.0", "= A 0.0"});
    int32_t err = 0;
    ASSERT_TRUE(Convert(ndFUP, err));
    control->Redraw();
    const std::string dump = DumpTree(control->Root.get());
    // IDs follow creation, while the listing follows the tree: a node, then its entry side, then
    // nextk. A leaf has its operand on the line above. The last two figures are the column and
    // row, so Redraw has to run before the dump.
    EXPECT_EQ(dump,
              "\n     self        entry         next        pred         first \n"
              "   0 Kreuz      3 Gleich                              2 9999    0   30    1\n"
              "\f\n"
              "   3 Gleich     1 Und        4 Blatt      0 Kreuz     1 9999    0   20    1\n"
              "   1 Und        2 Blatt                   3 Gleich    0 9999    1   10    1\n"
              "E 0.0\n"
              "   2 Blatt                                1 Und       0 9999    0    0    1\n"
              "A 0.0\n"
              "   4 Blatt                                3 Gleich    1 9999    0   30    1\n");
}

TEST_F(FupTest, DoubleAndExchEntryMakesTheInputOneOfTwo) {
    SetLines({"UN E 0.0", "= A 0.0"});
    int32_t err = 0;
    ASSERT_TRUE(Convert(ndFUP, err));
    TComp* out = control->Root->entry;
    TGleich refused(ndFUP, '=');
    EXPECT_FALSE(out->DoubleAndExchEntry(&refused));  // only logic boxes
    EXPECT_TRUE(boxes.Saw("#150105_0607 Kann nur UND, ODER und XOR"));

    TSyms b;
    b.FSym = "E 0.1";
    auto* p = new TKnoten(ndFUP, TCompTyp::Oder);
    p->ExchEntry(new TBlatt(ndFUP, b));
    // p takes the place of the output's input, and a second node of p's type is added behind it to
    // hold the old input. The tree owns p from here on.
    ASSERT_TRUE(out->DoubleAndExchEntry(p));
    EXPECT_EQ(out->entry, p);
    ASSERT_NE(p->nextk, nullptr);
    EXPECT_EQ(p->nextk->typ, TCompTyp::Oder);
    EXPECT_EQ(Fup().FupCursor, p->entry);  // the old input is no placeholder
    // The old input, the negated AND, is the upper input of the new OR.
    EXPECT_EQ(WrittenBack(), (std::vector<std::string>{"ON E 0.0", "O E 0.1", "= A 0.0"}));
}

TEST_F(FupTest, NeueVerzweigungGivesAResultASecondUse) {
    SetLines({"U E 0.0", "U E 0.1", "= A 0.0"});
    int32_t err = 0;
    ASSERT_TRUE(Convert(ndFUP, err));
    // NeueVerzweigung takes its bit from the allocator, so the counter has to start at the first
    // free local byte before the call.
    SetHilfsVarStart(static_cast<uint16_t>(Netz().GetFirstLocalVar()));
    TComp* out = control->Root->entry;
    ASSERT_TRUE(out->NeueVerzweigung());
    // The cursor stands on the new output's operand: the user types it.
    auto* operand = dynamic_cast<TBlatt*>(Fup().FupCursor);
    ASSERT_NE(operand, nullptr);
    operand->FName = TSyms{};
    operand->FName.FSym = "A 0.1";
    // A second branch at the first output reads the same bit.
    EXPECT_FALSE(out->NeueVerzweigung());
    // The false result does not mean that nothing happened: no new shared bit was needed, yet
    // another output was added and the cursor stands on its operand. It was put straight behind
    // the first output, so A 0.2 is written before A 0.1.
    operand = dynamic_cast<TBlatt*>(Fup().FupCursor);
    ASSERT_NE(operand, nullptr);
    operand->FName = TSyms{};
    operand->FName.FSym = "A 0.2";
    const std::string aux = LocalVarName(static_cast<uint16_t>(Netz().GetFirstLocalVar() * 8));
    EXPECT_EQ(WrittenBack(),
              (std::vector<std::string>{"U E 0.0", "U E 0.1", "= " + aux, "U " + aux, "BLD 102", "= A 0.0", "U " + aux,
                                        "BLD 102", "= A 0.2", "U " + aux, "BLD 102", "= A 0.1"}));
    // A plain operand has no result to share.
    SetLines({"U E 0.0", "= A 0.0"});
    ASSERT_TRUE(Convert(ndFUP, err));
    EXPECT_FALSE(control->Root->entry->entry->NeueVerzweigung());
}

}  // namespace
