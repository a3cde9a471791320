// The rewiring tool's run over compiled blocks: commas read as points, errors of the two
// operand texts, the question for an address in use, and all or nothing.

#include <filesystem>

#include "AwlTestSupport.h"
#include "core/platform/AtomicFile.h"
#include "plc/blocks/BlockFiles.h"
#include "plc/editors/Rewire.h"
#include "plc/types/OperandAdrsText.h"

namespace {

using namespace korvex::editors;
namespace fs = std::filesystem;

// Each test compiles and saves blocks, runs the tool, then compares its result record, the lines
// in memory and the files on disk. Asked and CancelOnConflict link a test to the conflict
// callback: one counts the questions, the other is the answer.
class RewireToolTest : public awltest::AwlTest {
protected:
    // OB 1 reuses the fixture's Ob1; any other block is made through Block().
    TS7Bau* Code(TOpt kind, uint16_t nr, std::vector<std::string> memo) {
        TS7Bau* b = kind == OB_Opt && nr == 1 ? Ob1 : Block(kind, nr, {});
        memo.push_back({});
        TAwlCodec(*b->an(0), b, {40, false}).Parse(memo);
        int32_t err = 0;
        CompileManager().CompileEinBau(*b, err);
        EXPECT_EQ(err, 0) << memo.front();
        // Saving here gives File() a baseline, so a test can compare the text before and after a
        // run.
        b->SaveToFile();
        return b;
    }
    std::string File(const std::string& name) const {
        return korvex::platform::ReadWholeFile(FDir / name, korvex::blocks::BlockFileLimit);
    }
    // Looks only at the first network; line counts from 0.
    static std::string LineOperand(const TS7Bau& b, int32_t line) {
        const TS7Line& l = *b.an(0)->an(line);
        return AdrsToOperandStr(TAdrs{l.Bi(), l.By(), l.P3(), l.O, 0});
    }
    TRewireToolRun Run(const std::string& a, const std::string& b) {
        // Returning true cancels the run. The lambda reads the member when called, so a test can
        // change the answer between runs.
        return RunRewireTool(a, b, [this] {
            ++Asked;
            return CancelOnConflict;
        });
    }
    int Asked = 0;
    bool CancelOnConflict = true;
};

TEST_F(RewireToolTest, CommasAreReadAsPointsAndOnlyBlocksWithAUseChange) {
    Code(OB_Opt, 1, {"U E 1.0", "= A 0.0", "U E 1.0"});
    Code(FC_Opt, 2, {"U M 0.0", "= M 0.1"});
    const std::string fc2 = File("FC2.S7");
    const TRewireToolRun r = Run("E 1,0", "E 1,1");
    EXPECT_TRUE(r.OldCorrected);
    EXPECT_EQ(r.OldText, "E 1.0");
    EXPECT_EQ(r.NewText, "E 1.1");
    EXPECT_EQ(r.Error, "");
    EXPECT_EQ(r.Count, 2) << "one per changed line";
    EXPECT_EQ(Asked, 0);
    auto* ob1 = static_cast<TS7Bau*>(CodeBausteinList().GetCodeBaustein(OB_Opt, 1));
    ASSERT_NE(ob1, nullptr);
    EXPECT_EQ(LineOperand(*ob1, 0), "E 1.1");
    EXPECT_EQ(LineOperand(*ob1, 1), "A 0.0");
    EXPECT_EQ(LineOperand(*ob1, 2), "E 1.1");
    EXPECT_EQ(File("FC2.S7"), fc2) << "a block without a use is not saved";
    // Saved as rewired: the file reads back with the new operand.
    EXPECT_NE(File("OB1.S7").find("E 1.1"), std::string::npos);
}

TEST_F(RewireToolTest, BadTextsAndAnAddressInUseChangeNothing) {
    Code(OB_Opt, 1, {"U E 1.0", "U E 2.0"});
    const std::string ob1 = File("OB1.S7");
    struct TCase {
        std::string Old, New;
        bool Cancel;
        std::string Error;
        int AskedAfter;
    };
    const TCase cases[] = {
        {"XYZ 1", "E 3.0", true, "#110717_1311\r\nDie Adresse ist ungültig: XYZ 1", 0},
        {"E 1.0", "", true, "#110717_1312\r\nDie Adresse ist ungültig: ", 0},
        {"E 1.0", "E 2.0", true, "", 1},  // in use: the recommended cancel
    };
    for (const TCase& c : cases) {
        Asked = 0;
        CancelOnConflict = c.Cancel;
        const TRewireToolRun r = Run(c.Old, c.New);
        EXPECT_EQ(r.Error, c.Error) << c.Old << " -> " << c.New;
        // A cancelled run has no error text, so the count of -1 is what tells it from a finished
        // one.
        EXPECT_EQ(r.Count, -1) << c.Old << " -> " << c.New;
        EXPECT_EQ(Asked, c.AskedAfter) << c.Old << " -> " << c.New;
        EXPECT_EQ(File("OB1.S7"), ob1) << c.Old << " -> " << c.New;
    }
    // Answering no goes on and merges the two uses.
    CancelOnConflict = false;
    EXPECT_EQ(Run("E 1.0", "E 2.0").Count, 1);
}

TEST_F(RewireToolTest, ABlockThatNoLongerCompilesLeavesEveryBlockAsItWas) {
    // Both blocks use MW 2, so both would be rewired if the run went through.
    Code(FC_Opt, 4, {"L MW 2", "T MW 4"});
    Code(OB_Opt, 1, {"L MW 2", "T MW 6"});
    const std::string fc4 = File("FC4.S7"), ob1 = File("OB1.S7");
    // A bit cannot be loaded: the first rewired block fails, the rest stays untouched.
    const TRewireToolRun r = Run("MW 2", "E 1.0");
    EXPECT_EQ(r.Count, -1);
    EXPECT_NE(r.Error.find("Umverdrahten abgebrochen, nichts wurde geändert"), std::string::npos) << r.Error;
    EXPECT_EQ(File("FC4.S7"), fc4);
    EXPECT_EQ(File("OB1.S7"), ob1);
    auto* fc = static_cast<TS7Bau*>(CodeBausteinList().GetCodeBaustein(FC_Opt, 4));
    ASSERT_NE(fc, nullptr);
    // The block in memory must keep its operand too, not just the file. The operand text comes
    // back with two blanks, although it was typed with one.
    EXPECT_EQ(LineOperand(*fc, 0), "MW  2");
}

}  // namespace
