// Operand check of actual parameters, name repair, the RSLogix export and the comparison of
// declarations.

#include "BlocksTestSupport.h"
#include "core/MakroException.h"

#include "core/Location.h"
#include "plc/blocks/S7DLCompare.h"
#include "plc/blocks/DataBlockErrors.h"
#include "plc/blocks/S7DLServices.h"

using namespace korvex::test;

namespace {

// Section and Type describe the formal parameter, Actual the kind of operand connected to it.
// Expected is the error number, 0 when the operand is accepted.
struct OperandCase {
    const char* What;
    TDeklaTyp Section;
    const char* Type;
    TOpt Actual;
    int32_t Expected;
};

class CheckOperandTable : public ::testing::TestWithParam<OperandCase> {};

TEST_P(CheckOperandTable, GivesTheCatalogueNumber) {
    const OperandCase& c = GetParam();
    RecordedBoxes boxes;
    TS7List list(nullptr, "fb");
    TS7DL* formal = AddDecl(list, "p", c.Section, c.Type);
    EXPECT_EQ(CheckOperand(*formal, c.Actual), c.Expected) << c.What;
}

// A constant is fine for an IN WORD but gives 151 for an OUT WORD, which needs something that can
// be written to. An operand of the wrong kind gives a number that goes with the formal type: 901
// for BOOL, 904 for WORD, 905 for INT, 909 for COUNTER. A STAT line is not checked at all, so even
// TRUE for an INT passes.
INSTANTIATE_TEST_SUITE_P(
    Parameters, CheckOperandTable,
    ::testing::Values(OperandCase{"OUT BOOL with TRUE", OutDekla, "BOOL", TRUOpt, 151},
                      OperandCase{"IN_OUT BOOL with FALSE", InOutDekla, "BOOL", FALOpt, 152},
                      OperandCase{"OUT BOOL with a byte", OutDekla, "BOOL", MB_Opt, 901},
                      OperandCase{"IN BOOL with a flag bit", InDekla, "BOOL", M__Opt, 0},
                      OperandCase{"IN WORD with a constant", InDekla, "WORD", KonOpt, 0},
                      OperandCase{"OUT WORD with a constant", OutDekla, "WORD", KonOpt, 151},
                      OperandCase{"IN INT with a double word", InDekla, "INT", MD_Opt, 905},
                      OperandCase{"COUNTER with a timer", InDekla, "COUNTER", T__Opt, 909},
                      OperandCase{"STAT accepts anything", StatDekla, "INT", TRUOpt, 0},
                      OperandCase{"kinds above 247 are no words", InDekla, "WORD", ElOOpt, 904}));

// Names are settled in list order against those already changed. "a" clashes with "A" and becomes
// a_1; that now clashes with the third name, A_1, which becomes A_1_1. The last "A" finds _1 taken
// by a_1 and gets A_2.
TEST(DeklaNameRepair, DuplicatesIgnoringCaseGetTheFirstFreeSuffix) {
    RecordedBoxes boxes;
    TS7List list(nullptr, "db");
    for (const char* n : {"A", "a", "A_1", "A"}) AddDecl(list, n, StatDekla, "INT");
    GuaranteeNoDuplicates(list);
    std::vector<std::string> names;
    for (const auto& l : list) names.push_back(l->FDeklaName);
    EXPECT_EQ(names, (std::vector<std::string>{"A", "a_1", "A_1_1", "A_2"}));
}

// The digits are written straight into FDeklaName, so the names reach UnderLineCorr whatever
// AddDecl does with a name. The lines are renamed in place, so the pointers stay good for the
// checks.
TEST(DeklaNameRepair, LeadingDigitsGetAnUnderscoreAlsoInsideStructures) {
    RecordedBoxes boxes;
    TS7List list(nullptr, "db");
    TS7DL* motor = AddDecl(list, "x", StatDekla, "INT");
    motor->FDeklaName = "1Motor";
    TS7DL* s = AddDecl(list, "s", StatDekla, "STRUCT");
    TS7DL* m = AddMember(*s, "m", "INT");
    m->FDeklaName = "2";
    UnderLineCorr(list);
    EXPECT_EQ(motor->FDeklaName, "_1Motor");
    EXPECT_EQ(m->FDeklaName, "_2");
}

// Twelve lines: a hidden SINT, eight BOOLs as its bits 0 to 7, a second SINT, the ninth BOOL as
// its bit 0, and the INT. rfind with position 0 tests for a beginning, so the rest of the hidden
// name is left open.
TEST(DeklaRslExport, NineBoolsMakeTwoHiddenBytes) {
    RecordedBoxes boxes;
    TS7List list(nullptr, "db");
    for (int i = 0; i < 9; ++i) AddDecl(list, "b" + std::to_string(i), StatDekla, "BOOL");
    AddDecl(list, "n", StatDekla, "INT");
    TStringList out;
    ExportRsl(list, out);
    ASSERT_EQ(out.size(), 12u);
    EXPECT_EQ(out[0].rfind("SINT ZZZZ", 0), 0u);
    EXPECT_NE(out[1].find(" : 0;"), std::string::npos);
    EXPECT_NE(out[8].find(" : 7;"), std::string::npos);
    EXPECT_EQ(out[9].rfind("SINT ZZZZ", 0), 0u) << "the ninth BOOL opens a second hidden SINT";
    EXPECT_NE(out[10].find(" : 0;"), std::string::npos);
    EXPECT_EQ(out[11], "INT n;");
}

TEST(DeklaCompare, FirstDifferenceIsKeptAndCountsAreNamed) {
    RecordedBoxes boxes;
    TS7List own(nullptr, "own"), ori(nullptr, "ori");
    TS7DL* a = AddDecl(own, "a", StatDekla, "INT");
    TS7DL* b = AddDecl(ori, "b", StatDekla, "INT");
    b->ByteNr = 2;
    TChgRec chg;
    EXPECT_TRUE(Changed(*a, *b, chg));
    EXPECT_EQ(chg.Chg, chgByte) << "the byte is tested before the name";
    // Now the name alone differs. Changed still returns true, but the record passed in already
    // holds a difference and keeps it, so a new comparison needs a fresh TChgRec.
    b->ByteNr = 0;
    EXPECT_TRUE(Changed(*a, *b, chg));
    EXPECT_EQ(chg.Chg, chgByte) << "the first recorded difference stays";

    TS7List three(nullptr, "3"), two(nullptr, "2");
    for (const char* n : {"x", "y", "z"}) AddDecl(three, n, StatDekla, "INT");
    for (const char* n : {"x", "y"}) AddDecl(two, n, StatDekla, "INT");
    // The TEMP line does not count: three has four lines, yet the text says 3.
    AddDecl(three, "t", TempDekla, "INT");
    TChgRec cnt;
    EXPECT_TRUE(S7DefiChanged(three, two, cnt));
    EXPECT_EQ(cnt.Info(true), "New count: 3  Old count: 2");
}

// Three records are needed, one per function, since a record keeps its first difference and would
// hide what the later tests find.
TEST(DeklaCompare, ChangedDefaultIsADefaultDifferenceInEveryTest) {
    RecordedBoxes boxes;
    TS7List own(nullptr, "own"), ori(nullptr, "ori");
    TS7DL* a = AddDecl(own, "d", StatDekla, "DINT");
    TS7DL* b = AddDecl(ori, "d", StatDekla, "DINT");
    a->FDefault.V[0] = 5;
    TChgRec c1, c2, c3;
    EXPECT_TRUE(Changed(*a, *b, c1));
    EXPECT_TRUE(DefiChanged(*a, *b, c2));
    EXPECT_TRUE(StatChanged(*a, *b, c3));
    EXPECT_EQ(c1.Chg, chgDef);
    EXPECT_EQ(c2.Chg, chgDef);
    EXPECT_EQ(c3.Chg, chgDef);
}

}  // namespace

namespace {

using Answers = korvex::test::AnsweringBoxes;

// Four names contain "Motor", three at the top and one inside the structure s, whose own name does
// not match. Searches may rename lines, so each run builds its own fixture.
struct SearchFixture {
    SearchFixture() {
        for (const char* n : {"Motor1", "Motor2", "Motor3"}) AddDecl(list, n, StatDekla, "INT");
        TS7DL* u = AddDecl(list, "s", StatDekla, "STRUCT");
        inner = AddMember(*u, "Motor4", "INT");
        info.LBauTyp = DB_Opt;
        info.LBauNr = 1;
    }
    TS7List list{nullptr, "db"};
    TS7DL* inner = nullptr;
    TBauLocInfo info;
};

// Without options the case is ignored, so "motor" finds Motor1 to Motor4. Without foReplace
// nothing is asked and no name changes.
TEST(DeklaSearch, FindsNamesAtAnyDepthWithoutChangingThem) {
    Answers boxes({});
    SearchFixture f;
    TSearchDaten d;
    d.text = "motor";
    Search(f.list, d, f.info);
    EXPECT_EQ(d.LocationList.size(), 4u);
    EXPECT_EQ(boxes.Asked, 0);
    EXPECT_EQ(f.inner->FDeklaName, "Motor4");
}

TEST(DeklaSearch, YesToAllReplacesTheRestWithoutAskingAndCancelStops) {
    {
        // Yes answers for Motor1 and All for Motor2; Motor3 and Motor4 then follow unasked, which
        // makes two questions for four replacements. The matched part alone is replaced, so the
        // digits stay.
        Answers boxes({korvex::mrYes, korvex::mrAll});
        SearchFixture f;
        TSearchDaten d;
        d.text = "Motor";
        d.Replace = "Drive";
        d.FindOptions = FindOpt(foMatchCase) | FindOpt(foReplace);
        Search(f.list, d, f.info);
        EXPECT_EQ(boxes.Asked, 2);
        EXPECT_EQ(f.list.GetLine(0)->FDeklaName, "Drive1");
        EXPECT_EQ(f.list.GetLine(2)->FDeklaName, "Drive3");
        EXPECT_EQ(f.inner->FDeklaName, "Drive4");
    }
    {
        // No keeps Motor1 and the search goes on; Cancel at Motor2 leaves by exception, so Motor3
        // is never reached.
        Answers boxes({korvex::mrNo, korvex::mrCancel});
        SearchFixture f;
        TSearchDaten d;
        d.text = "Motor";
        d.Replace = "Drive";
        d.FindOptions = FindOpt(foMatchCase) | FindOpt(foReplace);
        try {
            Search(f.list, d, f.info);
            ADD_FAILURE() << "cancel must end the search";
        } catch (const EAbbruchDurchBenutzer& e) {
            EXPECT_STREQ(e.what(), "Ersetzen abgebrochen");
        }
        EXPECT_EQ(f.list.GetLine(0)->FDeklaName, "Motor1");
        EXPECT_EQ(f.list.GetLine(2)->FDeklaName, "Motor3");
    }
}

}  // namespace

namespace {

// An empty record has no place and gives null. After Changed, the place is the line of the second
// argument, b, and not the own line a.
TEST(DeklaPlaces, ChangeRecordPointsAtTheReferenceLineAndMissingTypesRaise) {
    RecordedBoxes boxes;
    TS7DeklaB own(nullptr, nullptr, DB_Opt, 1, nullptr, "own");
    TS7DeklaB ori(nullptr, nullptr, DB_Opt, 2, nullptr, "ori");
    TS7DL* a = AddDecl(own, "a", StatDekla, "INT");
    TS7DL* b = AddDecl(ori, "b", StatDekla, "INT");
    TChgRec chg;
    EXPECT_EQ(Ori_or_Own_Location(chg), nullptr);
    ASSERT_TRUE(Changed(*a, *b, chg));
    auto place = std::dynamic_pointer_cast<TLocationDeklaB>(Ori_or_Own_Location(chg));
    ASSERT_NE(place, nullptr);
    EXPECT_EQ(place->FS7DL, b);

    // The line itself is an INT; it is the type handed to ParBlock, an FB with number 77 that the
    // test does not create, that makes the call raise.
    TS7DL* fb = AddDecl(own, "inst", StatDekla, "INT");
    TParaTyp t;
    SetSimpleParaTyp(t, ParaFBtyp);
    t.BauNr = 77;
    std::string name;
    try {
        ParBlock(*fb, t, name);
        ADD_FAILURE() << "a missing FB must raise";
    } catch (const EUDTNichtDaError& e) {
        EXPECT_EQ(e.HelpContext, 14000);
        EXPECT_EQ(std::string(e.what()).rfind("Block nicht vorhanden:", 0), 0u);
    }
}

}  // namespace
