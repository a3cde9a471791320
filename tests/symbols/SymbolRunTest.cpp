// A program written with symbols compiles against the project's symbol table and runs.

#include "../plc/compiler/ProjectFolderFixture.h"

#include "support/StlBlock.h"
#include "symbols/SymList.h"
#include "symbols/SymbolsRegister.h"

namespace {

class SymbolRun : public compilertest::ProjectFolderTest {
protected:
    void SetUp() override {
        ProjectFolderTest::SetUp();
        korvex::symbols::RegisterSymbols();
        GlobalSymList().NewSymList();
    }
    void TearDown() override {
        GlobalSymList().NewSymList();
        ProjectFolderTest::TearDown();
    }
    static TS7Bau* Ob(uint16_t nr, const std::vector<std::pair<TCom, std::string>>& lines) {
        return korvex::test::NewStlBlock(OB_Opt, nr, lines);
    }
};

TEST_F(SymbolRun, Ob1WithSymbolsCompilesAndRuns) {
    FFolder.Write("Symliste.ASC", "126,Start                   E 0.0       BOOL      Taster\r\n"
                                  "126,Motor                   A 0.0       BOOL      Schütz\r\n"
                                  "126,Zaehler                 MW 4        INT\r\n");
    ASSERT_TRUE(GlobalSymList().LoadSymList(FDir));
    TS7Bau* ob1 = Ob(1, {{u__tok, "\"Start\""}, {gl_tok, "\"Motor\""}, {l__tok, "\"Zaehler\""}});
    int32_t err = -1;
    CompileManager().CompileEinBau(*ob1, err);
    ASSERT_EQ(err, 0) << (boxes.Shown.empty() ? std::string() : boxes.Shown.back().RMessage);
    EXPECT_EQ(ob1->an(0)->an(0)->O, E__Opt);
    EXPECT_EQ(ob1->an(0)->an(1)->O, A__Opt);
    EXPECT_EQ(ob1->an(0)->an(2)->O, MW_Opt);
    for (bool in : {true, false, true}) {
        *image.E(0) = in ? 1 : 0;
        RunBlock(OB_Opt, 1);
        ASSERT_EQ(LastRuntimeError.Nr, 0) << LastRuntimeError.Text;
        EXPECT_EQ(*image.A(0) & 1, in ? 1 : 0);
    }
    // An unknown symbol is a compile error, not a silent absolute operand.
    TS7Bau* ob2 = Ob(2, {{u__tok, "\"Fehlt\""}});
    CompileManager().CompileEinBau(*ob2, err);
    EXPECT_NE(err, 0);
}

// A row whose address is not there (not entered yet, or unreadable in the file) names no
// operand: a line using it is refused with its name kept, never read as a line without one.
TEST_F(SymbolRun, ASymbolWithoutAnAddressIsNoOperand) {
    FFolder.Write("Symliste.ASC", "126,Kaputt                  XYZ 1       BOOL\r\n"
                                  "126,Start                   E 0.0       BOOL\r\n");
    ASSERT_TRUE(GlobalSymList().LoadSymList(FDir));
    ASSERT_GE(GlobalSymList().FindSym("Kaputt"), 0);
    TS7Bau* ob1 = Ob(1, {{u__tok, "\"Kaputt\""}, {gl_tok, "A 0.0"}});
    int32_t err = -1;
    CompileManager().CompileEinBau(*ob1, err);
    EXPECT_NE(err, 0);
    EXPECT_NE(ob1->an(0)->an(0)->O, O__Opt) << "read as a line without an operand";
}

}  // namespace
