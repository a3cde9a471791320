// The Erstellen run of the interface wizard in a project: blocks made and compiled, sources
// and symbol file written, OB 2 and OB 3 calling the transfer functions.

#include <gtest/gtest.h>

#include "WizardFixture.h"
#include "plc/blocks/S7Bau.h"
#include "plc/blocks/S7DB.h"
#include "plc/blocks/UdtList.h"

namespace wizard_test {
namespace {

using korvex::wizard::TInterfaceWizard;

class InterfaceRun : public WizardFixture {
protected:
    void SetUp() override {
        WizardFixture::SetUp();
        MakePlantProgram();
        W.OpenDocument("CPU1");
    }
    void AddRow(bool inputs, const std::string& name, const std::string& transform = {}, const std::string& plc = {},
                const std::string& ignore = {}) {
        auto& g = inputs ? W.Grids.Eingaenge : W.Grids.Ausgaenge;
        g.AppendRecord({"", name, transform, plc, ignore});
        g.CleanUp();
    }
    TInterfaceWizard W;
};

TEST_F(InterfaceRun, ErstellenMakesTheCompiledBlocksAndTheFiles) {
    AddRow(true, "Antriebe.M1");
    AddRow(false, "Antriebe.M2", "", "DB_PLC.M2");
    W.S.Options.DataUndFuncEinAwl = false;
    W.AllesErstellen();
    EXPECT_TRUE(W.Shown.empty()) << (W.Shown.empty() ? "" : W.Shown.front());
    EXPECT_NE(UdtList().GetUserDefinedType("UDT_PAE"), nullptr);
    EXPECT_NE(UdtList().GetUserDefinedType("UDT_PAA"), nullptr);
    for (uint16_t nr : {151, 152, 501}) EXPECT_NE(DbList().GiveDBlock(nr), nullptr) << nr;
    for (uint16_t nr : {1501, 1502, 501}) EXPECT_NE(CodeBausteinList().GetCodeBaustein(FC_Opt, nr), nullptr) << nr;
    EXPECT_TRUE(Exists("CPU1_DATA.awl"));
    EXPECT_TRUE(Exists("CPU1_FUNC.awl"));
    EXPECT_TRUE(Exists("CPU1_SYMB.asc"));
    EXPECT_FALSE(Exists("CPU1_DAFU.awl"));
    for (auto t : Messages->Texts) ADD_FAILURE() << t;
}

}  // namespace
}  // namespace wizard_test
