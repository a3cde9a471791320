// The structured-text front end: scanner primitives, messages, code cells and the IEC
// data types.

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "core/MakroException.h"
#include "plc/blocks/S7DL.h"
#include "plc/compiler/StDataTypes.h"
#include "plc/compiler/StUnit.h"
#include "plc/cpu/S7ProcsCall.h"

namespace {

// A root that owns a source and a few code cells.
class TestRoot : public TSTunit {
public:
    // A null father makes this unit a root. The 16 cells are a fixed limit, as PutCell does not
    // enlarge the vector.
    explicit TestRoot(std::string text) : TSTunit(nullptr) {
        Src.T = std::move(text);
        Cells.resize(16);
    }
    const char* ClassName() const override { return "TestRoot"; }
    TStSourceText& StPrgText() override { return Src; }
    TS7Cell* CodeCells() override { return Cells.data(); }
    // Handed out by reference, so a node below the root moves the same write position that the
    // test reads and sets as C.
    int32_t& CodeIndex() override { return C; }
    void IncC() override { ++C; }
    void PutCell(const TS7Cell& cell) override {
        // The checked access throws std::out_of_range when C leaves the 16 cells, before the index
        // moves on.
        Cells.at(static_cast<std::size_t>(C)) = cell;
        IncC();
    }
    TStSourceText Src;
    std::vector<TS7Cell> Cells;
    int32_t C = 0;
};

class StUnitTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The message list, the failure flag and the compile state are reached through global
        // functions and outlive a test. Without this reset the message counts and flags checked
        // below would depend on the tests run before.
        StErrList().Clear();
        StCompileFailed() = false;
        StCompileState() = {};
    }
};

TEST_F(StUnitTest, SkipSpaceOverBlanksCommentsAndLineBreaks) {
    TestRoot root(" \t(* one *)\r\n(* two *)(**)  x := 1;");
    TSTunit node(&root);
    node.SkipSpace();
    // The source position z counts from 1, so the character at z is T[z - 1].
    EXPECT_EQ(root.Src.T[static_cast<std::size_t>(root.Src.z - 1)], 'x');
    EXPECT_TRUE(StErrList().Empty());

    TestRoot open("  (* never closed");
    TSTunit n2(&open);
    // The message is listed and the failure flag set before EAbort leaves the scanner, so a
    // handler of EAbort finds the error already reported.
    EXPECT_THROW(n2.SkipSpace(), korvex::EAbort);
    ASSERT_EQ(StErrList().Count(), 1u);
    EXPECT_EQ(StErrList()[0].FText, "#110713_1105\r\nNicht abgeschlossener Kommentar");
    EXPECT_EQ(StErrList()[0].FCharPos, 3) << "at the comment's start";
    EXPECT_TRUE(StCompileFailed());
}

// The second argument names the characters that may follow the word. In "  if x" the word fills
// places 3 and 4 and z ends at 5, on the limiter, which is not consumed. A refusal still skips the
// leading space but stays at the word's start, 3, so another key can be tried from there.
TEST_F(StUnitTest, DefKeyNeedsALimiterBehindTheWord) {
    struct {
        const char* text;
        bool accepted;
        int32_t zAfter;
    } cases[] = {{"  if x", true, 5}, {"IF x", true, 3}, {"  ifx", false, 3}, {"  iff ", false, 3}, {"  i", false, 3}};
    for (const auto& c : cases) {
        TestRoot root(c.text);
        EXPECT_EQ(root.DefKey("IF", " \t"), c.accepted) << c.text;
        EXPECT_EQ(root.Src.z, c.zAfter) << c.text;
    }
    TestRoot root("  :=5");
    // This form asks for no limiter: the 5 directly behind := is accepted, and z stops on it at
    // place 5.
    EXPECT_TRUE(root.DefKeyAll(":="));
    EXPECT_EQ(root.Src.z, 5);
}

// Works on the position the caller passes in. An accepted name moves it just behind the last
// character: motor_1_on fills places 3 to 12 and gives 13. A refused one leaves it at the word's
// start.
TEST_F(StUnitTest, RIdentifierRefusesDoubleAndTrailingUnderscores) {
    struct {
        const char* text;
        const char* result;
        int32_t posAfter;
    } cases[] = {{"  motor_1_on := 1", "motor_1_on", 13}, {"_x1", "_x1", 4},   {"  a__b", "", 3},
                 {"  ab_ ", "", 3},                    {"  1abc", "", 3},     {"\r\n\tZ9;", "Z9", 6}};
    for (const auto& c : cases) {
        TestRoot root(c.text);
        int32_t pos = 1;
        // Preset so that a refusal is seen to empty the result and not just to leave it untouched.
        std::string result = "junk";
        root.RIdentifier(pos, result);
        EXPECT_EQ(result, c.result) << c.text;
        EXPECT_EQ(pos, c.posAfter) << c.text;
    }
}

// The whole word has to match, in any letter case, after blanks and comments have been skipped:
// IFX is not taken for IF, nor endwhile for END_WHILE.
TEST_F(StUnitTest, IsKeyWord) {
    struct {
        const char* text;
        bool keyword;
    } cases[] = {{"end_while ", true}, {"  endwhile ", false}, {"(* c *) Function_Block", true}, {"IFX", false},
                 {"xor", true},        {"", false}};
    for (const auto& c : cases) {
        TestRoot root(c.text);
        EXPECT_EQ(root.IsKeyWord(), c.keyword) << c.text;
    }
    TestRoot root("   WHILE");
    root.IsKeyWord();
    // Only the three blanks are passed. The keyword itself is still to be read by the caller.
    EXPECT_EQ(root.Src.z, 4) << "stays after the skipped space";
}

TEST_F(StUnitTest, MessagesTakeTheirPositions) {
    TestRoot root("a := b;");
    root.Src.z = 3;
    // The node takes over the root's position, 3, when it is constructed. Moving the root to 6
    // afterwards separates the two positions a message can carry.
    TSTunit node(&root);
    root.Src.z = 6;
    node.Meld("m", 1);
    EXPECT_FALSE(StCompileFailed());
    node.CM("cm", 2);
    node.MeldOhneLine("free");
    EXPECT_FALSE(StCompileFailed());
    node.CFA("cfa", 3);
    EXPECT_TRUE(StCompileFailed());
    ASSERT_EQ(StErrList().Count(), 4u);
    // Meld takes the root's current position, CM the one the node was built with, and MeldOhneLine
    // has none and gives -1. Of these calls only CFA marks the compilation as failed.
    EXPECT_EQ(StErrList()[0].FCharPos, 6);
    EXPECT_EQ(StErrList()[1].FCharPos, 3) << "the node's own position";
    EXPECT_EQ(StErrList()[2].FCharPos, -1);
    EXPECT_EQ(StErrList()[3].FHelpContext, 3);
}

TEST_F(StUnitTest, AbstractOperationsNameTheClass) {
    // Without a father there is no root to pass the call on to, so the operation ends in the
    // exception, whose text is put together from the class and method names.
    TSTunit lonely(nullptr);
    try {
        lonely.StPrgText();
        FAIL();
    } catch (const EAbstractError& e) {
        EXPECT_STREQ(e.what(), "#140826_0933\r\n Abstract in TSTunit.StPrgText");
    }
    EXPECT_THROW(lonely.parse(), EAbstractError);
    EXPECT_THROW(lonely.CodeCells(), EAbstractError);
    TestRoot root("x");
    TSTunit child(&root);
    EXPECT_EQ(child.GetRoot(), &root);
    EXPECT_EQ(child.FFRoot, &root);
    EXPECT_THROW(child.Name(), EAbstractError);
    TStTreeNode tree;
    child.AddNode(tree);
    child.NodeKomment("x");
    ASSERT_EQ(tree.Children.size(), 1u);
    EXPECT_EQ(tree.Children[0]->Text, "TSTunit x");
    // The tree entry points back at the unit itself, so the unit has to live as long as the entry
    // is used.
    EXPECT_EQ(tree.Children[0]->Data, &child);
}

TEST_F(StUnitTest, CodeCellsOfNetworkMarkersAndVariables) {
    TestRoot root("abc");
    root.Src.z = 2;
    TSTunit node(&root);
    StCompileState().LocWord = 0x2005;
    node.SetNetzNr();
    EXPECT_EQ(root.Cells[0].proc, &SetNetzNrPr);
    // The source position 2 in the upper half and LocWord 0x2005 in the lower.
    EXPECT_EQ(root.Cells[1].i, 0x00022005);

    TS7DL stat;
    stat.FDeklaTyp = StatDekla;
    stat.ByteNr = 4;
    stat.BitNr = 3;
    TS7DL temp;
    temp.FDeklaTyp = TempDekla;
    temp.ByteNr = 4;
    temp.BitNr = 3;
    StCompileState().BaseOffset = 100;
    struct {
        TPtrTyp ptr;
        intptr_t stat, temp, stack;
    } cases[] = {{BooPtr, 835, 35, 51}, {BytPtr, 104, 4, 6}, {WorPtr, 105, 5, 5}, {DWoPtr, 107, 7, 3}};
    for (const auto& c : cases) {
        StCompileState().PtrTyp = c.ptr;
        // Cells 0 and 1 hold the marker, so each round overwrites the same three cells behind it.
        root.C = 2;
        node.CompileDeklaArgument(stat);
        node.CompileDeklaArgument(temp);
        node.CompileFCCallStackArgument(stat, 10);
        EXPECT_EQ(root.C, 5);
        EXPECT_EQ(root.Cells[2].i, c.stat);
        EXPECT_EQ(root.Cells[3].i, c.temp);
        EXPECT_EQ(root.Cells[4].i, c.stack);
    }
    // An unsupported pointer kind adds a message but does not throw. The write position stays at
    // 2, so the caller gets no cell for that argument.
    StCompileState().PtrTyp = KoIPtr;
    root.C = 2;
    node.CompileDeklaArgument(stat);
    node.CompileFCCallStackArgument(stat, 10);
    EXPECT_EQ(root.C, 2) << "nothing written";
    ASSERT_EQ(StErrList().Count(), 2u);
    EXPECT_EQ(StErrList()[0].FText, "CompileDeklaArgument kann diesen PtrTyp noch nicht #110614_1857");
    EXPECT_EQ(StErrList()[1].FText, "CompileFCCallStackArgument kann diesen PtrTyp noch nicht #110614_1855");
}

// ---- data types -------------------------------------------------------------------

const TDataType& T(const char* name) {
    const TDataType* t = IecTypeByName(name);
    EXPECT_NE(t, nullptr) << name;
    // Falls back to the NULL type so that the reference stays valid after an unknown name; the
    // failed expectation has already marked the test.
    return t ? *t : *IecTypes().Null;
}

// Between integers the larger size wins and the left side decides the sign: SINT with UINT gives
// INT, UDINT with LINT gives ULINT. Swapping the operands can therefore change the result. NULL
// stands for "no common type".
TEST(IecDataTypes, OberTyp) {
    struct {
        const char *a, *b, *common;
    } cases[] = {{"INT", "DINT", "DINT"},  {"DINT", "INT", "DINT"},    {"SINT", "UINT", "INT"},
                 {"INT", "REAL", "REAL"},  {"REAL", "INT", "REAL"},    {"BYTE", "WORD", "WORD"},
                 {"WORD", "BYTE", "WORD"}, {"WORD", "SINT", "WORD"},   {"WORD", "INT", "NULL"},
                 {"BOOL", "INT", "NULL"},  {"BOOL", "R_EDGE", "BOOL"}, {"BYTE", "BOOL", "NULL"},
                 {"REAL", "TIME", "ANY"},  {"UDINT", "LINT", "ULINT"}, {"LINT", "ULINT", "LINT"},
                 {"INT", "STRING", "NULL"}, {"ULINT", "LREAL", "LREAL"}};
    for (const auto& c : cases) EXPECT_EQ(T(c.a).OberTyp(T(c.b)).Name(), c.common) << c.a << " " << c.b;
    // A generic integer (size 0) counts as smaller.
    EXPECT_EQ(T("DINT").OberTyp(T("ANY_INT")).Name(), "DINT");
}

TEST(IecDataTypes, NegNextHigherAndAssignment) {
    struct {
        const char *t, *neg;
    } neg[] = {{"UINT", "DINT"}, {"UDINT", "LINT"}, {"USINT", "INT"}, {"ULINT", "LINT"}, {"INT", "INT"}, {"REAL", "REAL"}};
    for (const auto& c : neg) EXPECT_EQ(T(c.t).NegTyp().Name(), c.neg) << c.t;
    struct {
        const char *t, *next;
    } next[] = {{"SINT", "INT"}, {"INT", "DINT"}, {"DINT", "LINT"}, {"LINT", "NULL"}, {"USINT", "UINT"},
                {"UINT", "UDINT"}, {"UDINT", "ULINT"}, {"ULINT", "NULL"}};
    // Each step doubles the width and keeps the sign; the 64-bit types end the chain with NULL.
    for (const auto& c : next) EXPECT_EQ(T(c.t).NextHigherType().Name(), c.next) << c.t;

    // The object is the source and the argument the target: widening is allowed, narrowing is not.
    // NULL is refused as a target for each source tried, itself included.
    EXPECT_TRUE(T("INT").CanAssignedTo(T("DINT")));
    EXPECT_FALSE(T("DINT").CanAssignedTo(T("INT")));
    for (const char* n : {"INT", "BOOL", "REAL", "NULL", "STRING"}) EXPECT_FALSE(T(n).CanAssignedTo(T("NULL"))) << n;
    EXPECT_FALSE(T("REAL").CanAssignedTo(T("DINT")));
    EXPECT_TRUE(T("REAL").CanAssignedTo(T("LREAL")));
    EXPECT_FALSE(T("BOOL").CanAssignedTo(T("BYTE")));
    EXPECT_TRUE(T("BOOL").CanAssignedTo(T("F_EDGE")));
}

TEST(IecDataTypes, AbstractOperationsAndDefaults) {
    try {
        // The left type decides: REAL with TIME gives ANY in the test above, while TIME on the
        // left has no rule of its own and raises.
        T("TIME").OberTyp(T("INT"));
        FAIL();
    } catch (const EAbstractError& e) {
        EXPECT_STREQ(e.what(), "#140826_0934\r\nAbstract Fehler in TDataType.TDataType.OberTyp");
    }
    EXPECT_THROW(T("STRING").NegTyp(), EAbstractError);
    EXPECT_THROW(T("BYTE").NextHigherType(), EAbstractError);
    EXPECT_THROW(T("INT").MinVal(), EAbstractError);
    EXPECT_THROW(T("INT").MaxVal(), EAbstractError);

    auto lreal = T("LREAL").DefaultW();
    ASSERT_NE(lreal->Item(), nullptr);
    // Size is in bits here: the 64 of LREAL are kept as 8 bytes in the buffer, while the 32 of
    // DINT go into value and leave the buffer empty.
    EXPECT_EQ(lreal->Size(), 64);
    EXPECT_EQ(lreal->Item()->buffer, std::vector<uint8_t>(8, 0));
    auto dint = T("DINT").DefaultW();
    EXPECT_EQ(dint->Size(), 32);
    EXPECT_TRUE(dint->Item()->buffer.empty());
    EXPECT_EQ(dint->Item()->value, 0u);
    uint8_t out[8];
    // Filled with 0xFF so that a 0 in the last byte proves that the copy reached all 8 bytes.
    std::memset(out, 0xFF, sizeof out);
    lreal->SetPointer(out, sizeof out);
    EXPECT_EQ(out[7], 0);
    // Room for 4 bytes is too little for the 8 of an LREAL, and the call raises instead of copying
    // a part.
    EXPECT_THROW(lreal->SetPointer(out, 4), EMakroException);

    EXPECT_EQ(IecTypeOfParaTyp(DIntTyp).Name(), "DINT");
    EXPECT_EQ(IecTypeOfParaTyp(NullTyp).Name(), "NULL");
    EXPECT_EQ(T("STRING").Size(), 256);
    EXPECT_EQ(T("ENUM").ParaTypI(), NullTyp);
    // The lookup by name answers a miss with nullptr and not with the NULL type, so callers have
    // to check before using the result.
    EXPECT_EQ(IecTypeByName("int"), nullptr) << "names are upper case";
}

}  // namespace
