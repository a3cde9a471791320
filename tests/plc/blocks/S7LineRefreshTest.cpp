// Refresh of STL lines read from old block files.

#include <gtest/gtest.h>

#include "BlocksTestSupport.h"
#include "plc/blocks/S7Bau.h"
#include "plc/blocks/S7LineRefresh.h"
#include "plc/types/OperandModel.h"

namespace {

// Records what the operand reader is asked and answers from a table of names.
class LineRefresh : public ::testing::Test {
protected:
    void SetUp() override {
        auto& s = korvex::blocks::CodeBlockServices();
        saved = s.ReadOperand;
        s.ReadOperand = [this](const std::string& text, TS7Line& line, TS7DeklaB*) {
            asked.push_back(text);
            for (const auto& a : answers)
                if (a.text == text) {
                    line.O = a.o;
                    line.SetBy(a.by);
                    line.Arga.FSym = a.sym;
                    return true;
                }
            line.O = ErrOpt;
            return false;
        };
    }
    void TearDown() override { korvex::blocks::CodeBlockServices().ReadOperand = saved; }

    struct Answer {
        std::string text;
        TOpt o;
        uint16_t by;
        std::string sym;
    };
    std::vector<Answer> answers;
    std::vector<std::string> asked;
    std::function<bool(const std::string&, TS7Line&, TS7DeklaB*)> saved;
    korvex::test::RecordedBoxes boxes;
};

TEST_F(LineRefresh, SymbolOnlyOperandStaysAsStored) {
    TS7Line l;
    l.O = MW_Opt;
    l.SetBy(4);
    l.K = "a;b";
    l.Arga = {"\"Motor\"", "MW 9", "k", saSym, caNurSym};
    EXPECT_FALSE(RefreshLineOper(l, nullptr));
    EXPECT_EQ(l.Arga.FSym, "\"Motor\"");
    EXPECT_EQ(l.Arga.FAbs, "MW 9");
    EXPECT_EQ(l.K, "a;b");
    EXPECT_TRUE(asked.empty());
}

TEST_F(LineRefresh, JumpLineGetsItsLabelBack) {
    TS7Line l;
    l.C = spa__tok;
    l.O = LblOpt;
    l.SetZielAlt("M001");
    l.K = "weiter;";
    RefreshLineOper(l, nullptr);
    EXPECT_EQ(l.Arga.FSym, "M001");
    EXPECT_EQ(l.Arga.FAbs, "");
    EXPECT_EQ(l.Arga.FKom, "Sprungziel im Baustein");
    EXPECT_EQ(l.Arga.FCanAbs, caNurSym);
    EXPECT_EQ(l.K, "weiter") << "the first semicolon goes";
}

TEST_F(LineRefresh, OldElementOffsetIsFoldedIntoTheAddress) {
    struct {
        TOpt o;
        uint16_t by, bi;
        int32_t off;
        uint16_t byAfter, biAfter;
    } cases[] = {{MW_Opt, 10, 0, 3, 16, 0}, {MB_Opt, 10, 0, 3, 13, 0}, {M__Opt, 10, 2, 11, 11, 5}, {M__Opt, 1, 6, 3, 2, 1}};
    for (const auto& c : cases) {
        TS7Line l;
        l.O = c.o;
        l.SetBy(c.by);
        l.SetBi(c.bi);
        l.SetoffV32(c.off);
        RefreshLineOper(l, nullptr);
        EXPECT_EQ(l.By(), c.byAfter) << OptName(c.o) << " " << c.off;
        EXPECT_EQ(l.Bi(), c.biAfter) << OptName(c.o) << " " << c.off;
    }
}

TEST_F(LineRefresh, LocalNameThatMovedIsReadAgainByName) {
    TS7Bau fc(FC_Opt, 3);
    fc.FDeklaB->AddNewLine("speed", TempDekla, "INT");
    fc.FDeklaB->AddNewLine("count", TempDekla, "INT");
    fc.FDeklaB->UpdateMainDekla();
    answers = {{"#speed", LW_Opt, 0, "#speed"}};

    TS7Line moved;
    moved.O = LW_Opt;
    moved.SetBy(2);  // where count stands now
    moved.Arga.FSym = "#speed";
    RefreshLineOper(moved, fc.FDeklaB);
    EXPECT_EQ(asked, std::vector<std::string>{"#speed"});
    EXPECT_EQ(moved.By(), 0);
    EXPECT_EQ(moved.Arga.FSym, "#speed");

    asked.clear();
    TS7Line fine;
    fine.O = LW_Opt;
    fine.SetBy(2);
    fine.Arga.FSym = "#count";
    RefreshLineOper(fine, fc.FDeklaB);
    EXPECT_TRUE(asked.empty()) << "the rebuilt text still holds the name";
    EXPECT_EQ(fine.By(), 2);

    TS7Line gone;
    gone.O = LW_Opt;
    gone.SetBy(2);
    gone.Arga.FSym = "#weg";
    RefreshLineOper(gone, fc.FDeklaB);
    EXPECT_EQ(gone.O, ErrOpt);
    EXPECT_EQ(gone.Arga.FSym, "#weg");
}

TEST_F(LineRefresh, DataBlockMemberFollowsItsName) {
    answers = {{"DB5.wert", DW_Opt, 8, "DB5.wert"}};
    TS7Line l;
    l.O = DW_Opt;
    l.AdrArt = VQAdr;
    l.SetP3(5);
    l.SetBy(4);
    l.Arga.FSym = "wert";
    RefreshLineOper(l, nullptr);
    EXPECT_EQ(asked, (std::vector<std::string>{"DB5.wert", "DB5.wert"}));
    EXPECT_EQ(l.By(), 8);

    asked.clear();
    TS7Line unknown;
    unknown.O = DW_Opt;
    unknown.AdrArt = VQAdr;
    unknown.SetP3(5);
    unknown.SetBy(4);
    unknown.Arga.FSym = "alt";
    RefreshLineOper(unknown, nullptr);
    EXPECT_EQ(asked, std::vector<std::string>{"DB5.alt"}) << "a failed first read leaves the rebuilt texts";
    EXPECT_EQ(unknown.O, DW_Opt);
    EXPECT_EQ(unknown.By(), 4);
}

}  // namespace
