// A CALL and the lines behind it, read once from text in the STL editor and once from an STL
// source: a line that is no "name := actual" ends the parameter list (a CALL of an FB may
// leave its parameters out, an FC without parameters has none), so that the statement behind
// the CALL stays a statement and never becomes the call's actual parameters.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "EditorTestSupport.h"
#include "core/MakroExceptionBase.h"
#include "plc/editors/AwlSourceImport.h"

namespace {

using namespace editortest;

struct CallCase {
    const char* What;
    std::vector<std::string> Lines;   // the network as the STL view shows it
    std::vector<TCom> Commands;       // the network's lines after reading it (the end line left out)
    std::vector<int32_t> EmptyParams;  // parameter lines (by network index) without an actual
    int32_t CallError;                // the CALL line's error; 0: the block compiles and runs
};

// What the callees leave in the flags when they run: FB 22 writes 77 to its output, FC 23
// writes 3 to MW 40, FC 24 copies its input to its output.
class CallParameterList : public EditorTest, public ::testing::WithParamInterface<CallCase> {
protected:
    void SetUp() override {
        EditorTest::SetUp();
        Callee(FB_Opt, 22, {{"a", InDekla, "BOOL"}, {"q", OutDekla, "INT"}}, {"L 77", "T #q"});
        Callee(FC_Opt, 23, {}, {"L 3", "T MW 40"});
        Callee(FC_Opt, 24, {{"x", FInDekla, "INT"}, {"y", FOutDekla, "INT"}}, {"L #x", "T #y"});
    }
    void Callee(TOpt kind, uint16_t nr, const awltest::TParams& params, const std::vector<std::string>& lines) {
        TS7Bau* b = Block(kind, nr, params);
        std::vector<std::string> memo = lines;
        memo.emplace_back();
        TAwlCodec(*b->an(0), b, {}).Parse(memo);
        ASSERT_TRUE(b->SaveToFile());
        int32_t err = -1;
        CompileManager().CompileEinBau(*b, err);
        ASSERT_EQ(err, 0) << b->GetBauName();
    }
    // The case's lines as an STL source of OB 1: a CALL with parameters opens a list that
    // its last parameter closes, every other statement ends with ";".
    static std::vector<std::string> Source(const std::vector<std::string>& lines) {
        std::vector<std::string> src = {"ORGANIZATION_BLOCK OB 1", "BEGIN", "NETWORK", "TITLE ="};
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const bool param = lines[i].find(":=") != std::string::npos;
            const bool nextParam = i + 1 < lines.size() && lines[i + 1].find(":=") != std::string::npos;
            if (lines[i].starts_with("CALL"))
                src.push_back(lines[i] + (nextParam ? " (" : ";"));
            else
                src.push_back("      " + lines[i] + (param ? (nextParam ? "," : ");") : ";"));
        }
        src.push_back("END_ORGANIZATION_BLOCK");
        return src;
    }
    void Check(const CallCase& c, const char* path) {
        TS7Netz& n = *static_cast<TS7Bau*>(CodeBausteinList().GetCodeBaustein(OB_Opt, 1))->an(0);
        ASSERT_EQ(n.Count(), static_cast<int32_t>(c.Commands.size()) + 1) << path;
        for (std::size_t i = 0; i < c.Commands.size(); ++i) {
            const TS7Line& l = *n.an(static_cast<int32_t>(i));
            EXPECT_EQ(l.C, c.Commands[i]) << path << ", line " << i;
            const bool empty = std::find(c.EmptyParams.begin(), c.EmptyParams.end(), int32_t(i)) != c.EmptyParams.end();
            if (l.C == partok) {
                EXPECT_EQ(l.O == O__Opt, empty) << path << ", line " << i;
            }
            if (i > 0) {
                EXPECT_EQ(l.ErrNo, 0) << path << ", line " << i;
            }
        }
        EXPECT_EQ(n.an(0)->ErrNo, c.CallError) << path;
    }
    // Compiled and run once: the load behind the CALL reads MW 20, which the call leaves alone;
    // an output given as MW 24 gets FB 22's 77.
    void Run(const CallCase& c, const char* path) {
        TS7Bau& ob1 = *static_cast<TS7Bau*>(CodeBausteinList().GetCodeBaustein(OB_Opt, 1));
        int32_t err = -1;
        CompileManager().CompileEinBau(ob1, err);
        ASSERT_EQ(err, 0) << path << ": " << (boxes.Shown.empty() ? std::string() : boxes.Shown.back().RMessage);
        SetWord(*image.M(21), 5);
        SetWord(*image.M(31), 0);
        SetWord(*image.M(25), 0);
        ASSERT_TRUE(RunOb1()) << path;
        EXPECT_EQ(Word(image.M(21)), 5) << path << ": MW 20";
        EXPECT_EQ(Word(image.M(31)), 5) << path << ": MW 30";
        if (std::find(c.Lines.begin(), c.Lines.end(), "q := MW 24") != c.Lines.end()) {
            EXPECT_EQ(Word(image.M(25)), 77) << path << ": MW 24";
        }
    }
    static void SetWord(uint8_t& low, uint16_t v) { std::memcpy(&low, &v, 2); }
    static int32_t Word(const uint8_t* low) {
        uint16_t v;
        std::memcpy(&v, low, 2);
        return v;
    }
};

TEST_P(CallParameterList, EditorAndSourceReadTheSameCall) {
    const CallCase& c = GetParam();
    {
        OpenEditor& e = Open(OB_Opt, 1);
        std::vector<TAwlLine> text;
        for (const auto& l : c.Lines) text.push_back({l, acBlack});
        text.push_back({});
        e.View.Text.SetLines(text);
        e.View.Text.SetModified(true);
        e.Core.Memo().GetAwlNetzData(false);
        Check(c, "editor");
        if (c.CallError == 0) Run(c, "editor");
        Editors.clear();
    }
    const std::vector<std::string> source = Source(c.Lines);
    if (c.CallError != 0) {
        try {
            korvex::editors::ImportAwlSource(source, "ob1.awl");
            ADD_FAILURE() << "the source import took a faulty CALL";
        } catch (const EMakroException& e) {
            EXPECT_NE(std::string(e.what()).find("Zeile 5: Fehler " + std::to_string(c.CallError)), std::string::npos)
                << e.what();
        }
        return;
    }
    EXPECT_EQ(korvex::editors::ImportAwlSource(source, "ob1.awl"), std::vector<std::string>{"OB 1"});
    Check(c, "source");
    Run(c, "source");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CallParameterList,
    ::testing::Values(
        CallCase{"FbWithoutParametersBeforeALoad", {"CALL FB 22, DB 22", "L MW 20", "T MW 30"},
                 {caltok, l__tok, t__tok}, {}, 0},
        CallCase{"FbWithoutParametersBeforeANop", {"CALL FB 22, DB 22", "NOP 0", "L MW 20", "T MW 30"},
                 {caltok, NOP_tok, l__tok, t__tok}, {}, 0},
        CallCase{"FcWithoutInterface", {"CALL FC 23", "L MW 20", "T MW 30"}, {caltok, l__tok, t__tok}, {}, 0},
        CallCase{"FbWithAllParameters", {"CALL FB 22, DB 22", "a := E 0.0", "q := MW 24", "L MW 20", "T MW 30"},
                 {caltok, partok, partok, l__tok, t__tok}, {}, 0},
        CallCase{"FbWithItsLastParameterOnly", {"CALL FB 22, DB 22", "q := MW 24", "L MW 20", "T MW 30"},
                 {caltok, partok, partok, l__tok, t__tok}, {1}, 0},
        CallCase{"FcWithAllParameters", {"CALL FC 24", "x := MW 20", "y := MW 26", "L MW 20", "T MW 30"},
                 {caltok, partok, partok, l__tok, t__tok}, {}, 0},
        CallCase{"FcWithoutItsParameters", {"CALL FC 24", "L MW 20", "T MW 30"}, {caltok, l__tok, t__tok}, {}, 616}),
    [](const ::testing::TestParamInfo<CallCase>& p) { return std::string(p.param.What); });

}  // namespace
