// The blocks Erstellen makes run in the scan: the input image and the pre-assignments reach
// the interface DB, the PLC's outputs in the other DB reach the output image; and a second
// project that plays the PLC imports the PLC-side sources and compiles them.

#include <gtest/gtest.h>


#include "WizardFixture.h"
#include "core/TextUtils.h"
#include "plc/blocks/S7Bau.h"
#include "plc/blocks/S7DB.h"
#include "plc/compiler/CompileManager.h"
#include "plc/cpu/S7CpuU.h"
#include "plant/SimulationU.h"
#include "shell/SimulationPart.h"
#include "support/Signals.h"
#include "support/StlBlock.h"

namespace wizard_test {
namespace {

class InterfaceScan : public WizardFixture {
protected:
    std::string Boxes() const {
        std::string s;
        for (const auto& t : Messages->Texts) s += t + " | ";
        return s;
    }
    // The plant's program and everything Erstellen makes for it, with no editor opened.
    void MakeAll(korvex::wizard::TInterfaceWizard& w) {
        MakePlantProgram();
        w.OpenDocument("CPU1");
        w.S.Options.AutoOpenBlocks = false;
        w.AllesErstellen();
        ASSERT_TRUE(w.Shown.empty()) << w.Shown.front();
    }
};

TEST_F(InterfaceScan, TheTransferFunctionsCarryTheImagesThroughTheInterfaceDbs) {
    korvex::wizard::TInterfaceWizard w;
    ASSERT_NO_FATAL_FAILURE(MakeAll(w));
    auto db = [](uint16_t nr) { return DbList().GiveDBlock(nr); };
    for (uint16_t nr : {501, 151, 152}) ASSERT_NE(db(nr), nullptr) << nr;
    db(501)->SetByteAtPos(0, 0x02);                // "Stop" pre-assigned
    korvex::test::SetImageBit(EAdr, 0, 0, true);   // "Start"
    korvex::test::SetImageWord(EAdr, 2, 0x1234);   // "Niveau"
    db(152)->SetByteAtPos(0, 0x01);                // the PLC switches "Motor" on
    db(152)->SetByteAtPos(2, 0x56);
    db(152)->SetByteAtPos(3, 0x78);
    // The scan's order: OB 3 before the elements, OB 2 after them.
    for (int scan = 0; scan < 10; ++scan) {
        RunBlock(OB_Opt, 3);
        RunBlock(OB_Opt, 2);
        ASSERT_EQ(LastRuntimeError.Nr, 0) << LastRuntimeError.Text;
    }
    EXPECT_EQ(db(151)->GetByteAtPos(0), 0x03) << "the input image ORed with the pre-assignment";
    EXPECT_EQ(db(151)->GetByteAtPos(2), 0x12);
    EXPECT_EQ(db(151)->GetByteAtPos(3), 0x34);
    EXPECT_TRUE(korvex::test::ImageBit(AAdr, 0, 0));
    EXPECT_EQ(static_cast<uint16_t>(korvex::test::ImageWord(AAdr, 2)), 0x5678);
    EXPECT_TRUE(Messages->Texts.empty()) << Boxes();
}

// The running plant calls OB 3 before the elements and OB 2 after them; a CPU without OB 1
// goes to STOP after its first scan, so the project has one (a plain BE).
TEST_F(InterfaceScan, TheRunningPlantCarriesBothDirectionsEveryScan) {
    korvex::wizard::TInterfaceWizard w;
    ASSERT_NO_FATAL_FAILURE(MakeAll(w));
    TS7Bau* ob1 = korvex::test::NewStlBlock(OB_Opt, 1, {{BE_tok, ""}});
    int32_t err = -1;
    CompileManager().CompileEinBau(*ob1, err);
    ASSERT_EQ(err, 0);
    // Both sides are set before the start: the simulation thread owns the images while it runs.
    korvex::test::SetImageWord(EAdr, 2, 0x1234);
    DbList().GiveDBlock(152)->SetByteAtPos(2, 0x56);
    DbList().GiveDBlock(152)->SetByteAtPos(3, 0x78);
    Core->Commands().AStartExecute();
    ASSERT_EQ(SimGlobals().Status(), TSimulationStatus::Run);
    auto& sim = *korvex::shell::ProjektSimulation();
    ASSERT_TRUE(sim.WaitForScanCount(sim.ScanCount() + 5, std::chrono::seconds(20)));
    Core->Commands().AStopExecute();
    EXPECT_FALSE(CpuStopped());
    auto* db = DbList().GiveDBlock(151);  // looked up again: the start may load the blocks anew
    ASSERT_NE(db, nullptr);
    EXPECT_EQ(db->GetByteAtPos(2) * 256 + db->GetByteAtPos(3), 0x1234);
    EXPECT_EQ(static_cast<uint16_t>(korvex::test::ImageWord(AAdr, 2)), 0x5678);
    EXPECT_TRUE(Messages->Texts.empty()) << Boxes();
}

TEST_F(InterfaceScan, TheProjectThatPlaysThePlcImportsTheSourcesAndRunsThem) {
    MakePlantProgram();
    korvex::wizard::TInterfaceWizard w;
    w.OpenDocument("CPU1");
    w.S.Options.AutoOpenBlocks = false;
    w.S.Options.DataUndFuncEinAwl = false;
    w.Grids.Eingaenge.AppendRecord({"", "Antriebe.M1", "", "Antriebe.M1", ""});
    w.AllesErstellen();
    const std::string data = Read("CPU1_DATA.awl"), func = Read("CPU1_FUNC.awl"), symb = Read("CPU1_SYMB.asc");

    // The other project: its symbol table from the symbol file, its blocks from the sources.
    korvex::test::ResetBlockState();
    GlobalSymList().NewSymList();
    korvex::test::TempFolder::WriteTo(Folder / "plc.asc", korvex::platform::Utf8ToWin1252(symb));
    TImportOptionsRec all;
    SetToZeroAndAll(all);
    GlobalSymList().LoadSymFile(Folder / "plc.asc", true, all);
    korvex::editors::ImportAwlSource({"DATA_BLOCK DB 20", "STRUCT", " M1 : STRUCT", "  Status : WORD;", "  Ist : INT;",
                                      " END_STRUCT;", "END_STRUCT;", "BEGIN", "END_DATA_BLOCK"},
                                     "plc_db.awl");
    GlobalSymList().AddSymbol("Antriebe", "DB 20", "", false);
    const std::vector<std::string> made = korvex::editors::ImportAwlSource(SplitTextLines(data), "CPU1_DATA.awl");
    EXPECT_EQ(made.size(), 4u);
    korvex::test::NewStlBlock(SFCOpt, 20, {{FUNCtok, "20"}},
                              {{"SRCBLK", FInDekla, "ANY"}, {"RET_VAL", FOutDekla, "INT"}, {"DSTBLK", FOutDekla, "ANY"}});
    const std::vector<std::string> fcs = korvex::editors::ImportAwlSource(SplitTextLines(func), "CPU1_FUNC.awl");
    ASSERT_EQ(fcs, (std::vector<std::string>{"FC 151", "FC 152"}));
    for (uint16_t nr : {151, 152}) {
        int32_t err = -1;
        CompileManager().CompileEinBau(*CodeBausteinList().GetCodeBaustein(FC_Opt, nr), err);
        EXPECT_EQ(err, 0) << "FC " << nr;
    }

    // Its OB 1 calls S7_ZQ_SPS first and S7_SPS_ZQ last: the image the simulation sent reaches
    // the inputs and the drive record, the outputs reach the DB the simulation reads.
    TS7Bau* ob1 = korvex::test::NewStlBlock(OB_Opt, 1, {{UC_tok, "FC 151"}, {UC_tok, "FC 152"}});
    int32_t err = -1;
    CompileManager().CompileEinBau(*ob1, err);
    ASSERT_EQ(err, 0);
    TS7DB* zqSps = DbList().GiveDBlock(151);
    TS7DB* spsZq = DbList().GiveDBlock(152);
    ASSERT_NE(zqSps, nullptr);
    ASSERT_NE(spsZq, nullptr);
    const uint8_t image[8] = {0x05, 0, 0x12, 0x34, 0xAB, 0xCD, 0x01, 0x02};  // PAE, then the record M1
    for (int i = 0; i < 8; ++i) zqSps->SetByteAtPos(i, image[i]);
    korvex::test::SetImageBit(AAdr, 0, 0, true);
    korvex::test::SetImageWord(AAdr, 2, 0x5678);
    RunBlock(OB_Opt, 1);
    ASSERT_EQ(LastRuntimeError.Nr, 0) << LastRuntimeError.Text;
    EXPECT_TRUE(korvex::test::ImageBit(EAdr, 0, 0));
    EXPECT_TRUE(korvex::test::ImageBit(EAdr, 0, 2));
    EXPECT_EQ(static_cast<uint16_t>(korvex::test::ImageWord(EAdr, 2)), 0x1234);
    TS7DB* antriebe = DbList().GiveDBlock(20);
    ASSERT_NE(antriebe, nullptr);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(antriebe->GetByteAtPos(i), image[4 + i]) << "Antriebe.M1 byte " << i;
    EXPECT_EQ(spsZq->GetByteAtPos(0), 0x01);
    EXPECT_EQ(spsZq->GetByteAtPos(2), 0x56);
    EXPECT_EQ(spsZq->GetByteAtPos(3), 0x78);
}

}  // namespace
}  // namespace wizard_test
