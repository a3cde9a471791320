// The Omron global variable lists: a variable table's rows land in the block of their AT
// area with the interface name in the AT string, rows without name or known prefix are
// skipped, unknown types are named; the list and its blocks go to the project folder and
// come back, a block whose file is gone is dropped; names and symbols are found.

#include "couplings/OmrGlobalVars.h"

#include <gtest/gtest.h>

#include <fstream>

#include "support/BlockState.h"
#include "support/TempFolder.h"
#include "plc/blocks/DataStore.h"
#include "plc/blocks/S7DL.h"
#include "plc/blocks/S7DeklaB.h"
#include "plc/operands/ChannelVars.h"
#include "plc/operands/S7OperandReader.h"

using namespace korvex::couplings;
using Grid = std::vector<std::vector<std::string>>;

namespace {

// A table as the import reads it: row 0 titles, then number, name, type, initial value, AT.
Grid Table(std::initializer_list<std::array<std::string, 3>> rows) {
    Grid g{{"", "Name", "Data Type", "Initial Value", "AT"}};
    int n = 1;
    for (const auto& r : rows) g.push_back({std::to_string(n++), r[0], r[1], "", r[2]});
    return g;
}

std::vector<std::string> LineTexts(const TOmrGlobalVarList& l, const std::string& block) {
    std::vector<std::string> out;
    TS7DeklaB* d = l.Block(block)->DekloB();
    for (size_t i = 0; i < d->Count(); ++i) out.push_back(d->GetLine(i)->FDeklaName + " " + d->GetLine(i)->FCdsOmrAtStr);
    return out;
}

class OmrGlobalVars : public ::testing::Test {
protected:
    void SetUp() override { korvex::test::ResetBlockState(); }
    void TearDown() override { korvex::test::ResetBlockState(); }
    korvex::test::TempFolder Dir{"korvex_omr_"};
};

}  // namespace

TEST_F(OmrGlobalVars, RowsLandInTheBlockOfTheirAreaWithTheInterfaceName) {
    TOmrGlobalVarList l(2);
    std::vector<std::string> errors;
    l.ImportGlobalVars(Table({{"Start", "BOOL", "%CIO10.0"},
                              {"Speed", "INT", "%W100"},
                              {"", "INT", "%W102"},  // no name: skipped
                              {"Recipe", "ARRAY[0..9] OF INT", "%D200"},
                              {"Local", "INT", ""},      // no AT
                              {"Odd", "INT", "W104"},    // no known prefix
                              {"Motor", "MotorType", "%D300"}}),
                       Dir.Path(), errors);
    EXPECT_EQ(l.Names(), (std::vector<std::string>{"CIO", "Work", "DM"}));
    EXPECT_EQ(LineTexts(l, "Work"), (std::vector<std::string>{"Speed %I02.W100"}));
    EXPECT_EQ(LineTexts(l, "CIO"), (std::vector<std::string>{"Start %I02.CIO10.0"}));
    EXPECT_EQ(LineTexts(l, "DM"), (std::vector<std::string>{"Recipe %I02.D200", "Motor %I02.D300"}));
    EXPECT_EQ(l.Block("DM")->DekloB()->GetLine(0)->FParaTyp.ParaTypI, Arr1Typ);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "#150106_1406 Typ MotorType von Motor in Omron Global Vars nicht gefunden.");
    EXPECT_EQ(l.Block("DM")->DekloB()->GetLine(1)->FKommentar, "No Comment");
    // No variable with a known AT prefix: the list stays empty.
    l.ImportGlobalVars(Table({{"Local", "INT", ""}}), Dir.Path(), errors);
    EXPECT_EQ(l.Count(), 0u);
}

TEST_F(OmrGlobalVars, TheListAndItsBlocksComeBackAndAMissingBlockIsDropped) {
    TOmrGlobalVarList l(0);
    std::vector<std::string> errors;
    l.ImportGlobalVars(Table({{"Start", "BOOL", "%CIO10.0"}, {"Speed", "INT", "%D100"}}), Dir.Path(), errors);
    l.StoreGlobalVarList(Dir.Path());
    EXPECT_TRUE(std::filesystem::exists(Dir / "I00_OmrGlobalVarList.ini"));
    EXPECT_TRUE(std::filesystem::exists(Dir / "I00_CIO.ogv"));
    TOmrGlobalVarList back(0);
    back.LoadGlobalVarList(Dir.Path());
    EXPECT_EQ(back.Names(), (std::vector<std::string>{"CIO", "DM"}));
    EXPECT_EQ(LineTexts(back, "DM"), (std::vector<std::string>{"Speed %I00.D100"}));
    std::filesystem::remove(Dir / "I00_DM.ogv");
    back.LoadGlobalVarList(Dir.Path());
    EXPECT_EQ(back.Names(), (std::vector<std::string>{"CIO"}));
    std::ifstream in(Dir / "I00_OmrGlobalVarList.ini");
    std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(all, "CIO\r\n");
    back.DeleteOmrGlobalVarBlock("cio", Dir.Path());
    EXPECT_EQ(back.Count(), 0u);
    EXPECT_FALSE(std::filesystem::exists(Dir / "I00_CIO.ogv"));
    // A missing list file is written empty.
    TOmrGlobalVarList other(3);
    other.LoadGlobalVarList(Dir.Path());
    EXPECT_TRUE(std::filesystem::exists(Dir / "I03_OmrGlobalVarList.ini"));
}

TEST_F(OmrGlobalVars, NamesAndSymbolsAreFound) {
    EXPECT_EQ(OmrBlockFromName("dm"), omrD);
    EXPECT_EQ(OmrBlockFromName("axis variables"), omrMC_AX);
    EXPECT_EQ(OmrBlockFromName("nothing"), omrCIO);
    TOmrGlobalVarList l(0);
    std::vector<std::string> errors;
    l.ImportGlobalVars(Table({{"Motor1", "BOOL", "%W1.0"}, {"Motor1", "INT", "%D5"}}), Dir.Path(), errors);
    std::string block;
    EXPECT_TRUE(l.LookForOmrGlobalVar("I00.Motor1", &block));
    EXPECT_EQ(block, "Work");  // the earlier block in the list wins
    EXPECT_FALSE(l.LookForOmrGlobalVar("I00.Motor2"));
}

// The operand reader resolves I<nn>.<name> through channel nn's list: the variable's Omron
// address with channel and area, its name after the interface name, its comment and type.
TEST_F(OmrGlobalVars, TheOperandReaderResolvesAChannelsVariables) {
    InstallOmrResolver();
    TOmrGlobalVarList& l = OmrGlobalVarList(2);
    std::vector<std::string> errors;
    l.ImportGlobalVars(Table({{"Start", "BOOL", "%CIO10.09"},
                              {"Speed", "INT", "%W100"},
                              {"Level", "DINT", "%D20"},
                              {"Pos", "INT", "%E_E0_5"},
                              {"Table", "ARRAY[0..3] OF INT", "%D40"}}),
                       Dir.Path(), errors);
    struct TCase {
        const char* Text;
        TOpt Opt;
        uint16_t DBNr, ByteNr, BitNr;
        const char* Sym;
        const char* Abs;
    };
    const TCase cases[] = {
        {"I02.Start", OmXOpt, 0x0002, 20, 1, "I02.Start", "%I02.CIO10.09"},
        {"%I02.speed", OmWOpt, 0x0302, 200, 0, "I02.Speed", "%I02.W100"},
        {" I02.Level", OmWOpt, 0x0502, 40, 0, "I02.Level", "%I02.D20"},
        {"I02.Table", OmWOpt, 0x0502, 80, 0, "I02.Table", "%I02.D40"},  // an ARRAY at its first word
    };
    for (const TCase& c : cases) {
        TS7Line line;
        RCorrName corr;
        TParaTyp typ;
        ASSERT_TRUE(ReadOperand(c.Text, line, nullptr, nullptr, corr, typ, SymbolsFirst)) << c.Text;
        EXPECT_EQ(line.O, c.Opt) << c.Text;
        EXPECT_EQ(line.P3(), c.DBNr) << c.Text;
        EXPECT_EQ(line.By(), c.ByteNr) << c.Text;
        EXPECT_EQ(line.Bi(), c.BitNr) << c.Text;
        EXPECT_EQ(line.Arga.FSym, c.Sym) << c.Text;
        EXPECT_EQ(line.Arga.FAbs, c.Abs) << c.Text;
        EXPECT_EQ(line.Arga.FKom, "No Comment") << c.Text;
    }
    TAdrs a;
    TSyms s;
    TParaTyp typ;
    EXPECT_TRUE(korvex::LookUpChannelVar("I02.Speed", a, s, typ));
    EXPECT_EQ(typ.ParaTypI, IntTyp);
    // Another channel's list, a name no block holds, an area without Omron word addresses
    // name nothing.
    for (const char* none : {"I01.Start", "I02.Stop", "I02.Pos"})
        EXPECT_FALSE(korvex::LookUpChannelVar(none, a, s, typ)) << none;
    l.ClearGlobalVarList();
    EXPECT_FALSE(korvex::LookUpChannelVar("I02.Start", a, s, typ)) << "the list is gone";
}
