// The macro language as the parser reads it: lines, tokens, blocks, variables, expressions
// and the system functions' values.

#include "MakroFixture.h"

#include <charconv>
#include <cmath>
#include <cstring>

#include "core/MakroExceptionBase.h"
#include "macros/MakroVars.h"
#include "plant/SimGlobals.h"

namespace {

using macros_test::MakroTest;
using K = TMkArgKind;

// Feeds short programs and single parameter lists to the parser and compares tokens, error texts
// and computed values with literals. The fixture does the work: Split cuts a line into its
// parameters, Expr builds one expression from parameter 1, and ParseError turns an exception into
// its text. Variables live in one shared table that a parse fills, so a test that needs one first
// parses a program declaring it. Virtual time is shared state too, and the last test writes it
// directly.
class MakroLanguage : public MakroTest {};

TEST_F(MakroLanguage, AnIndentedLowerCaseLineWithACommentParsesAsItsStatement) {
    const auto prg = korvex::macros::ParseMakroProgram({"MAKROPRG", "   wait_rt <1000> // x", "MAKROPRG_END"});
    // The MAKROPRG line and its end keyword add no atoms, so a body of one line gives one command.
    // The ASSERT guards the access to atom 0 below.
    ASSERT_EQ(prg->FCommands1->Count(), 1u);
    const TMakroAtom* wait = prg->FCommands1->GetMakroAtom(0);
    // The command comes back in upper case although it was written in lower case. The parameter
    // keeps its brackets, and the trailing comment leaves parameter 2 empty.
    EXPECT_EQ(wait->CommandStr(), "WAIT_RT");
    EXPECT_EQ(wait->FParas[1], "<1000>");
    EXPECT_EQ(wait->FParas[2], "");
}

TEST_F(MakroLanguage, EveryKeywordIsRegisteredInItsOrder) {
    // Vectors compare element by element, so a keyword added, dropped, moved or spelled in another
    // case (Assign_I as ASSIGN_I) fails here.
    const std::vector<std::string> functions{
        "MessageNew", "TRUE", "FALSE", "NOT", "FileSize", "VT", "GetTickCount", "MessageCount", "LastMemoInfo",
        "ElName", "ProcError", "FupColor", "ProjectName", "UnDoIndex", "COUNT", "ReadPlcInt", "ReadPlcBit", "ADD_I",
        "SUB_I", "MUL_I", "DIV_I", "MOD_I", "EQUALSTR", "EQUALINT", "EQUALREAL", "VT_IN_RANGE"};
    EXPECT_EQ(MkExpressionKeywords(), functions);
    const std::vector<std::string> statements{
        "MAKROPRG", "PROCEDURE", "TASK", "CALL", "EXTERNAL", "ALLMODUL", "IF", "REPORT", "REPORT_NORM",
        "REPORT_MELDUNGEN", "VAR", "ASSIGN_S", "Assign_I", "INC",
        "FINISH", "HALT", "TERMINATE", "NormalReportLines", "EditModul", "EditModulOk", "SELECT", "DeleteElem", "UNDO",
        "REDO", "RUN", "STOP", "WAIT_FOR", "WAIT_VT", "WAIT_RT", "WAIT_UNTIL_VT", "SAVE", "BreakPoint",
        "BreakPoint_Off", "MessageInit", "MessageClear", "OpenS7", "GoToNw", "Watch", "EigenerTreiber", "GoToFupCur",
        "WritePlcInt", "BitOn", "BitOff", "BitOnOff", "BitOffOn", "CLOSE", "OPEN", "FUP", "KOP", "AWL",
        "REFRESH_GRAFIK", "DELETE_DYNS", "CLOSE_MASKS", "ScrollDownUp", "ExpandCollaps", "CheckReportCount",
        "INC_REPORTLINES", "RESET_TIME", "CONTINUE", "RvRatio", "PASTE_ZQE"};
    EXPECT_EQ(MakroKeywords(), statements);
    // End keywords are absent from the list above and answered by a query of their own. The entry
    // procedure_end shows that it ignores case.
    for (const char* end : {"MAKROPRG_END", "procedure_end", "TASK_END", "ALLMODUL_END", "IF_END"})
        EXPECT_TRUE(IsMakroEndKeyword(end)) << end;
    EXPECT_FALSE(IsMakroEndKeyword("REPORT_END"));
    // Names collide without regard to case: call meets CALL, vt meets VT. An empty callback does
    // not keep the registration from being refused.
    EXPECT_THROW(RegisterMakroKeyword("call", {}), EMakroException);
    EXPECT_THROW(RegisterMkExpression("vt", {}), EMakroException);
}

// Split reads all parameters from one running position, so a character that stops the reader also
// stops it for the later parameters: after "a" in "a,b c" the position stays at the comma and both
// b and c are lost.
TEST_F(MakroLanguage, TokensEndAtCharactersOutsideTheSetUnlessBracketed) {
    struct Case {
        const char* line;
        std::vector<std::string> tokens;  // parameters 1, 2, 3
    } cases[] = {
        {"REPORT <a, b> %x", {"<a, b>", "%x", ""}},
        {"REPORT a,b c", {"a", "", ""}},                 // the comma empties the rest of the line
        {"REPORT <open end", {"<open end", "", ""}},      // no ">": to the end of the line
        {"REPORT x<1 2>y z", {"x<1 2>y", "z", ""}},      // brackets inside a token
        {"REPORT\t$1\t%v", {"$1", "%v", ""}},
    };
    for (const Case& c : cases) {
        const TParaArr p = Split(c.line);
        EXPECT_EQ(p[0], "REPORT") << c.line;
        for (size_t i = 0; i < c.tokens.size(); ++i) EXPECT_EQ(p[i + 1], c.tokens[i]) << c.line << " token " << i + 1;
    }
    // Split reads parameters 1 to 8 only, so the ninth word, i, is dropped; entries 9 and 10 keep
    // the empty value from the array's initialisation.
    const TParaArr nine = Split("REPORT a b c d e f g h i");
    EXPECT_EQ(nine[8], "h");
    EXPECT_EQ(nine[9], "");
    EXPECT_EQ(nine[10], "");
}

// Some cases turn on order or spelling: %late is refused because its VAR stands after the use, A
// clashes with a because names ignore case, and the open IF block names the end keyword it met
// instead of its own.
TEST_F(MakroLanguage, ParseErrorsNameTheirCause) {
    struct Case {
        std::vector<std::string> lines;
        std::string error;
    } cases[] = {
        {{"MAKROPRG", "FROBNICATE", "MAKROPRG_END"}, "#140714_1509\r\nNot registered Token: FROBNICATE"},
        {{"  REPORT <x>", "MAKROPRG_END"}, "#140714_1727\r\nInternal Error:   REPORT <x>"},
        {{"MAKROPRG", "VAR v BOOLEAN", "IF %v", "IF_END", "MAKROPRG_END"}, "#140715_0746\r\nExpression not registered: %v"},
        {{"MAKROPRG", "PROCEDURE p", "MAKROPRG_END"}, "#140714_0924\r\nInternal Error"},
        {{"MAKROPRG", "IF TRUE", "REPORT <x>", "ELSE", "MAKROPRG_END"}, "#140714_0924\r\n IF_END expected, found: MAKROPRG_END"},
        {{"MAKROPRG", "WAIT_RT 1000", "MAKROPRG_END"}, "#140715_1427\r\nNot implemented yet: 1000"},
        {{"MAKROPRG", "REPORT %late", "VAR late STRING", "MAKROPRG_END"}, "#140715_1608\r\nVar does not exist: late"},
        {{"MAKROPRG", "VAR a INTEGER", "VAR A REAL", "MAKROPRG_END"}, "#140715_1605\r\nVar already exists: A"},
        {{"MAKROPRG", "VAR a WORD", "MAKROPRG_END"}, "#140715_1615\r\n Var Type not allowed: WORD"},
        {{"MAKROPRG", "ASSIGN_S", "MAKROPRG_END"}, "140716_1927\r\nLeft part of assignment missing"},
        {{"MAKROPRG", "INC <1>", "MAKROPRG_END"}, "140716_1933\r\nVariable expected: <1>"},
        {{"MAKROPRG", "WAIT_FOR <TRUE>", "MAKROPRG_END"}, "#140717_1411\r\nTRUE and FALSE without < >!: <TRUE>"},
        {{"MAKROPRG", "REPORT $x", "MAKROPRG_END"}, "#140715_1426\r\nNot implemented yet"},
        {{"MAKROPRG", "WAIT_VT <7a>", "MAKROPRG_END"}, "'7a' is not a valid integer value"},
        {{"MAKROPRG", "RvRatio <1,5>", "MAKROPRG_END"}, "'1,5' is not a valid floating point value"},
    };
    // Texts are compared whole, line breaks and leading blanks included. lines[1] labels the case,
    // so a case needs at least two lines.
    for (const Case& c : cases) EXPECT_EQ(ParseError(c.lines), c.error) << c.lines[1];
}

TEST_F(MakroLanguage, VariablesConvertAndRefuseByTheirType) {
    korvex::macros::ParseMakroProgram(
        {"MAKROPRG", "VAR b BOOLEAN", "VAR i INTEGER", "VAR r REAL", "VAR s STRING", "MAKROPRG_END"});
    // vars is used again after the second parse; b, r and i belong to the first program and are
    // used only before it.
    TMakroVars& vars = MakroVars();
    TMakroVar& b = vars.GiveVar("B");
    b.SetStrVal("true");
    EXPECT_TRUE(b.BoolVal());
    EXPECT_EQ(b.StrVal(), "TRUE");
    try {
        b.SetStrVal("yes");
        ADD_FAILURE() << "yes taken";
    } catch (const std::exception& e) {
        // The variable was looked up as B, yet the text gives the declared name b. EXPECT_THROW
        // would check the type alone, not this text.
        EXPECT_STREQ(e.what(), "#140715_1559\r\nHas to be TRUE or FALSE: b yes");
    }
    TMakroVar& r = vars.GiveVar("r");
    r.SetStrVal("1.5");
    EXPECT_EQ(r.StrVal(), "1.5");
    TMakroVar& i = vars.GiveVar("i");
    i.SetStrVal("$FF");
    // "$" marks a hexadecimal number: $FF is 15 * 16 + 15 = 255, and it prints in decimal.
    EXPECT_EQ(i.StrVal(), "255");
    EXPECT_THROW(i.RealVal(), EMakroException);
    // Four variables are declared, so the indexes run from 0 to 3 and 4 is the first one outside.
    EXPECT_THROW(vars.StrVal(4), EMakroException);
    // A new parse forgets the program before.
    korvex::macros::ParseMakroProgram({"MAKROPRG", "MAKROPRG_END"});
    EXPECT_THROW(vars.GiveVar("b"), EMakroException);
}

// A REAL prints as the shortest text that reads back to the same value: fixed notation or an
// exponent without "+" and leading zeros, whichever is shorter.
TEST_F(MakroLanguage, RealValuesPrintAsTheShortestTextThatReadsBack) {
    using korvex::macros::MakroRealText;
    using korvex::macros::MakroTextToReal;
    // On equal length fixed notation wins: 100 and 1E2 both take three characters, 0.05 and 5E-2
    // both four. 1000 loses to 1E3 by one character. 4.9e-324 reads as the smallest positive
    // double, which the single digit 5 already identifies.
    const std::pair<double, const char*> cases[] = {
        {1.5, "1.5"},       {-1e-6, "-1E-6"},   {1e20, "1E20"},       {0.1, "0.1"},
        {100, "100"},       {1000, "1E3"},      {123456, "123456"},   {0.05, "0.05"},
        {0.001, "1E-3"},    {-2.5e-300, "-2.5E-300"}, {0, "0"},       {1.0 / 3, "0.3333333333333333"},
        {1.7976931348623157e308, "1.7976931348623157E308"}, {4.9e-324, "5E-324"},
    };
    for (const auto& [value, text] : cases) {
        EXPECT_EQ(MakroRealText(value), text) << text;
        EXPECT_EQ(MakroTextToReal(MakroRealText(value)), value) << text;
    }
    // Random bit patterns: every finite value reads back exactly and no shorter text would.
    uint64_t x = 0x9E3779B97F4A7C15u;
    for (int i = 0; i < 2000; ++i) {
        // This xorshift step turns a nonzero state into another nonzero one, so the sequence
        // cannot stick at 0. The seed is fixed, so a failing value comes up again in the next run.
        x ^= x << 13, x ^= x >> 7, x ^= x << 17;
        double v;
        std::memcpy(&v, &x, sizeof v);
        // Patterns with all exponent bits set are infinities or NaN, about one in 2048; NaN would
        // fail the comparison below even with itself.
        if (!std::isfinite(v)) continue;
        const std::string t = MakroRealText(v);
        ASSERT_EQ(MakroTextToReal(t), v) << t;
        EXPECT_EQ(t.find('+'), std::string::npos) << t;
        char buf[64];
        // to_chars without a format gives the shortest text that reads back, but its exponent
        // carries a sign and at least two digits: 1e+20 against 1E20. Hence the bound is "at
        // most", not "equal".
        const auto r = std::to_chars(buf, buf + sizeof buf, v);
        EXPECT_LE(t.size(), static_cast<std::size_t>(r.ptr - buf)) << t;
    }
    // A variable and a text parameter print the same way.
    korvex::macros::ParseMakroProgram({"MAKROPRG", "VAR r REAL", "MAKROPRG_END"});
    TMakroVar& r = MakroVars().GiveVar("r");
    r.SetStrVal("-0.000001");
    // Five characters against the nine of the text assigned: the variable keeps the value, not its
    // spelling.
    EXPECT_EQ(r.StrVal(), "-1E-6");
}

TEST_F(MakroLanguage, ConstantsAndEmptyParametersGiveTheirValues) {
    EXPECT_EQ(Expr("", K::Str)->StringResult(), "");
    EXPECT_EQ(Expr("", K::Int)->IntegerResult(), 0);
    EXPECT_EQ(Expr("", K::Real)->RealResult(), 0.0);
    EXPECT_EQ(Expr("<007>", K::Int)->IntegerResult(), 7);
    EXPECT_EQ(Expr("<-12>", K::Int)->IntegerResult(), -12);
    EXPECT_EQ(Expr("<2.25>", K::Real)->RealResult(), 2.25);
    // Blanks inside the brackets belong to the constant. By the token rule tail is still part of
    // the token, but the constant ends at the closing bracket.
    EXPECT_EQ(Expr("< a b >tail", K::Str)->StringResult(), " a b ");
    // The empty boolean has no value: the statement that asks fails.
    EXPECT_THROW(Expr("", K::Bool)->BoolResult(), std::exception);
}

// A function counts argument positions from its own place, however many tokens a nested function
// takes. In EQUALINT ADD_I <1> <0> <5> the second argument is the token right after ADD_I, so 1 +
// 0 is compared with <1>. Nested last, ADD_I <1> ADD_I <2> <3> gives 1 + (2 + 3) = 6.
TEST_F(MakroLanguage, FunctionsTakeTheirArgumentsAtFixedPositions) {
    // Division truncates toward zero: -7 / 2 is -3 with remainder -1, as -3 * 2 - 1 = -7. Results
    // wrap at 32 bits, so 65536 * 65536 = 2^32 leaves 0.
    struct Case {
        const char* params;
        K kind;
        std::string value;  // as text, or the value of BoolResult / IntegerResult
    } cases[] = {
        {"SUB_I <5> <3>", K::Int, "2"},
        {"DIV_I <-7> <2>", K::Int, "-3"},
        {"MOD_I <-7> <2>", K::Int, "-1"},
        {"ADD_I <2147483647> <1>", K::Int, "-2147483648"},
        {"MUL_I <65536> <65536>", K::Int, "0"},
        {"ADD_I <1> ADD_I <2> <3>", K::Int, "6"},  // nested as the last argument
        {"EQUALINT ADD_I <1> <0> <5>", K::Bool, "TRUE"},  // the sum against the first constant, not <5>
        {"EQUALINT <3> ADD_I <1> <2>", K::Bool, "TRUE"},
        {"EQUALSTR <Abc> <aBC>", K::Bool, "TRUE"},
        {"EQUALSTR <abc> <abc >", K::Bool, "FALSE"},
        {"EQUALREAL <0.5> <0.50>", K::Bool, "TRUE"},
        {"NOT", K::Str, "NOT"},
        {"TRUE", K::Str, "TRUE"},
        {"COUNT <STATIKS>", K::Str, ""},   // no value kind in text context
        {"EQUALINT <1> <1>", K::Str, ""},
    };
    for (const Case& c : cases) {
        const auto e = Expr(c.params, c.kind);
        std::string got;
        if (c.kind == K::Int)
            got = std::to_string(e->IntegerResult());
        else if (c.kind == K::Bool)
            got = e->BoolResult() ? "TRUE" : "FALSE";
        else
            got = e->StringResult();
        EXPECT_EQ(got, c.value) << c.params;
    }
    // A zero divisor has to be caught before the division, which C++ leaves undefined. Building
    // and evaluating stand in one statement, so either may throw.
    EXPECT_THROW(Expr("DIV_I <1> <0>", K::Int)->IntegerResult(), std::exception);
    EXPECT_THROW(Expr("MOD_I <-2147483648> <0>", K::Int)->IntegerResult(), std::exception);
    EXPECT_THROW(Expr("ProjectName", K::Int)->IntegerResult(), std::exception);
}

TEST_F(MakroLanguage, VtInRangeHoldsWithinTheToleranceAndInvertsWithNot) {
    struct Case {
        int32_t vt;
        bool in;
    } cases[] = {{4899, false}, {4900, true}, {5000, true}, {5100, true}, {5101, false}};
    // Both expressions are built once and evaluated after each change of the time, so they must
    // read it when asked, not when built. Both limits belong to the range: 5000 and 100 give 4900
    // to 5100.
    const auto plain = Expr("VT_IN_RANGE <5000> <100>", K::Bool);
    const auto inverted = Expr("VT_IN_RANGE <5000> <100> NOT", K::Bool);
    for (const Case& c : cases) {
        SimGlobals().FVirtualTime = c.vt;
        EXPECT_EQ(plain->BoolResult(), c.in) << c.vt;
        EXPECT_EQ(inverted->BoolResult(), !c.in) << c.vt;
    }
    // The clock is shared; without this line it would still stand at 5101 when the body ends.
    SimGlobals().FVirtualTime = 0;
}

}  // namespace
