// The address table's rows on the conveyor sample, headless: the cells of the plant's
// signals, the sorts, the look-ups, and the write-back of an edited row with the real
// rewiring of the program's blocks (the user's answers scripted).

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "SampleFixture.h"
#include "app/sample/ConveyorSample.h"
#include "app/sample/SampleBuild.h"
#include "core/platform/AtomicFile.h"
#include "plant/UnDo.h"
#include "plc/blocks/BlockFiles.h"
#include "plc/blocks/S7Bau.h"
#include "plc/editors/Rewire.h"
#include "signals/AdrDataSet.h"
#include "signals/BitList.h"
#include "signals/IntfInfo.h"
#include "signals/OperandReader.h"

namespace {

namespace fs = std::filesystem;
using Texts = std::array<std::string, TAdrDataSet::FieldCount>;

class AdrDataSetTest : public shell_test::SampleFixture {
protected:
    void SetUp() override {
        SampleFixture::SetUp();
        OpenCopy(fs::path(KORVEX_SAMPLES_DIR) / korvex::app::ConveyorSampleName);
        // A block that uses the button's and the barrier's inputs directly.
        namespace sample = korvex::app::sample;
        TS7Bau* fc = sample::CodeBlock(FC_Opt, 7, "Direkt", {}, {{u__tok, "E 0.0"}, {u__tok, "E 0.1"}, {gl_tok, "M 50.0"}});
        sample::Compile(*fc);
        fc->SaveToFile();
        Rows.BuildAdrIndex();
        Rows.Rewiring.AskUmverdrahten = [this] {
            ++Asked;
            return RewireYes;
        };
        Rows.Rewiring.ParseRewireOperand = [](const std::string& t, TOper& o) {
            return korvex::editors::ParseRewireOperand(t, o);
        };
        Rows.Rewiring.ConflictCancels = [this] {
            ++Conflicts;
            return true;  // the recommended answer
        };
        Rows.Rewiring.RewireOperand = [](const TOper& a, const TOper& b) { return korvex::editors::RewireOperand(a, b); };
        Rows.Rewiring.Error = [this](const std::string& t) { Errors.push_back(t); };
        Rows.Rewiring.Rewired = [this](int32_t n) { Rewired.push_back(n); };
    }
    int32_t RowOfElement(const std::string& name) const {
        for (int32_t i = 0; i < Rows.RowCount(); ++i)
            if (Rows.GetCells(0, i) == name) return i;
        return -1;
    }
    Texts Cells(int32_t row) const {
        Texts t;
        for (int32_t c = 0; c < TAdrDataSet::FieldCount; ++c) t[static_cast<std::size_t>(c)] = Rows.GetCells(c, row);
        return t;
    }
    void PostEdit(int32_t row, int32_t col, const std::string& text, int32_t col2 = -1, const std::string& text2 = {}) {
        Texts t = Cells(row);
        t[static_cast<std::size_t>(col)] = text;
        if (col2 >= 0) t[static_cast<std::size_t>(col2)] = text2;
        Rows.Edit(row);
        Rows.Post(t);
    }
    std::string Fc7File() const {
        return korvex::platform::ReadWholeFile(fs::path(korvex::blocks::BlockFolder()) / "FC7.S7",
                                               korvex::blocks::BlockFileLimit);
    }

    TAdrDataSet Rows{AdrTable()};
    bool RewireYes = true;
    int Asked = 0, Conflicts = 0;
    std::vector<std::string> Errors;
    std::vector<int32_t> Rewired;
};

TEST_F(AdrDataSetTest, RowsShowTheSignalsAndSortByTheirTitlesOnly) {
    const int32_t taster = RowOfElement("Taster");
    ASSERT_GE(taster, 0);
    EXPECT_EQ(Rows.GetCells(4, taster), "E 0.0");
    EXPECT_EQ(Rows.GetCells(1, taster), "\"Taster\"");
    EXPECT_FALSE(TAdrDataSet::Editable(2));
    EXPECT_FALSE(TAdrDataSet::Editable(5));

    // "N" and "Kommentar" do not sort; the order stays.
    const Texts first = Cells(0);
    for (int32_t col : {3, 6}) {
        EXPECT_FALSE(Rows.SortData(col, srAscent)) << col;
        EXPECT_EQ(Cells(0), first);
    }
    // The address sort orders by operand kind, byte and bit; descending is its reverse.
    ASSERT_TRUE(Rows.SortData(5, srAscent));
    EXPECT_EQ(Rows.SortMode(), saAdrAsc);
    const std::string lowest = Rows.GetCells(4, 0);
    ASSERT_TRUE(Rows.SortData(5, srDescent));
    EXPECT_EQ(Rows.GetCells(4, Rows.RowCount() - 1), lowest);

    // A searched address with flag bits is found; an operand not listed by address goes by symbol.
    TAdrs e00{};
    e00.Opt = E__Opt;
    e00.Params = 0x5;
    EXPECT_EQ(Rows.GetCells(0, Rows.FindAdr(e00)), "Taster");
    TOper bySym;
    bySym.A.Opt = M__Opt;
    bySym.A.ByteNr = 99;
    bySym.S.FSym = "\"Schranke\"";
    ASSERT_GE(Rows.MarkOpr(bySym), 0);
    EXPECT_EQ(Rows.GetCells(4, Rows.CurRec()), "E 0.1");

    EXPECT_THROW(Rows.InsertData(), EAdrDataSet);
    EXPECT_THROW(Rows.DeleteData(), EAdrDataSet);
}

TEST_F(AdrDataSetTest, PrintHeaderFollowsTheCellsAndLongElementsTakeThreeLines) {
    const int32_t row = RowOfElement("Taster");
    const std::string name(40, 'x');
    PostEdit(row, 0, name);
    const auto lines = AdrPrintLines(Rows, false);
    ASSERT_GE(lines.size(), 2u + static_cast<std::size_t>(Rows.RowCount()));
    EXPECT_TRUE(lines[0].Bold);
    EXPECT_EQ(lines[0].Text.substr(0, 33), "Element         |Symbol   |N |Typ");
    std::size_t at = 0;
    for (std::size_t i = 2; i < lines.size(); ++i)
        if (lines[i].Text.rfind(std::string(16, 'x'), 0) == 0 && at == 0) at = i;
    ASSERT_GT(at, 0u);
    EXPECT_EQ(lines[at + 1].Text.substr(0, 17), std::string(16, 'x') + "|");
    EXPECT_EQ(lines[at + 2].Text.substr(0, 17), "xxxxxxxx        |") << "the rest on a third line";
}

TEST_F(AdrDataSetTest, WriteBackChangesWhatTheEditAsks) {
    RewireYes = false;
    int32_t row = RowOfElement("Taster");
    ASSERT_GE(row, 0);
    TIntfInfo* taster = Rows.Signal(row);

    // Only the element: renamed, no question.
    PostEdit(row, 0, "Knopf");
    EXPECT_EQ(Rows.GetCells(0, row), "Knopf");
    EXPECT_EQ(Asked, 0);

    // Symbol and address together: the symbol wins.
    PostEdit(row, 1, "E 3.3", 4, "E 4.4");
    EXPECT_EQ(Rows.GetCells(4, row), "E 3.3");
    EXPECT_EQ(Asked, 1);
    EXPECT_TRUE(Errors.empty()) << Errors.front();

    // An invalid operand changes nothing and asks nothing.
    PostEdit(row, 4, "XYZ 1");
    EXPECT_EQ(Rows.GetCells(4, row), "E 3.3");
    EXPECT_EQ(Asked, 1);
    ASSERT_EQ(Errors.size(), 1u);
    EXPECT_NE(Errors[0].find("XYZ 1"), std::string::npos) << Errors[0];

    // Undo after the address edit gives the old address back.
    PostEdit(row, 4, "E 6.1");
    EXPECT_EQ(OperandText(taster->Adrs()), "E 6.1");
    UnDoList().UnDo();
    EXPECT_EQ(OperandText(taster->Adrs()), "E 3.3");
}

TEST_F(AdrDataSetTest, RewiringFollowsTheAnswers) {
    // The old operand unused in the program: no conflict question, 0 replacements.
    int32_t row = -1;
    for (int32_t i = 0; i < Rows.RowCount(); ++i)
        if (Rows.GetCells(4, i) == "A 0.3") row = i;
    ASSERT_GE(row, 0);
    PostEdit(row, 4, "A 7.0");
    EXPECT_EQ(Conflicts, 0);
    ASSERT_EQ(Rewired.size(), 1u);
    EXPECT_EQ(Rewired[0], 0);
    EXPECT_EQ(Rows.GetCells(4, row), "A 7.0");

    // Both operands used and the question answered "cancel": only the name changes.
    const std::string before = Fc7File();
    row = RowOfElement("Taster");
    PostEdit(row, 4, "E 0.1", 0, "Knopf");
    EXPECT_EQ(Conflicts, 1);
    EXPECT_EQ(Rows.GetCells(4, row), "E 0.0");
    EXPECT_EQ(Rows.GetCells(0, row), "Knopf");
    EXPECT_EQ(Fc7File(), before);
}

TEST_F(AdrDataSetTest, RewiringIsAllOrNothing) {
    TOper used, unused;
    ASSERT_TRUE(korvex::editors::ParseRewireOperand("E 0.0", used));
    EXPECT_FALSE(korvex::editors::ParseRewireOperand("E 9.0", unused));
    // A bit moved to a word, which "U" does not take: the block does not compile.
    TOper word;
    korvex::editors::ParseRewireOperand("MW 20", word);
    const std::string before = Fc7File();
    try {
        korvex::editors::RewireOperand(used, word);
        FAIL() << "the rewired block compiled";
    } catch (const korvex::editors::ERewireFailed& e) {
        EXPECT_NE(std::string(e.what()).find("FC"), std::string::npos) << e.what();
    }
    EXPECT_EQ(Fc7File(), before);
    EXPECT_TRUE(korvex::editors::OperExistsInProgram(used.A)) << "the block in memory was restored too";
    // A valid move counts the changed lines and is saved.
    EXPECT_GT(korvex::editors::RewireOperand(used, unused), 0);
    EXPECT_NE(Fc7File(), before);
}

}  // namespace
