// The RSLinx coupling's model without a controller: IO faces over data blocks of UDT
// variables (sizes, the controller's layout both ways, collections in order), the template
// look-up, the settings document and the connection's state changes.

#include "couplings/ExternSchnittstelleRsl.h"

#include "CouplingsTestSupport.h"
#include "core/RunModes.h"
#include "plant/AnlageGlob.h"
#include "plc/blocks/S7DLServices.h"
#include "plc/blocks/SPSProgU.h"
#include "plc/blocks/UdtList.h"
#include "support/Messages.h"
#include "support/TempFolder.h"
#include "symbols/RslTagAliasList.h"
#include "signals/OperandReader.h"
#include "symbols/RslTagDataSets.h"
#include "symbols/SymList.h"
#include "symbols/SymbolsRegister.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace korvex::test;
using namespace korvex::cip;

namespace {

class RslModel : public ::testing::Test {
protected:
    void SetUp() override {
        CouplingReset::Reset();
        korvex::blocks::RegisterSpsProg();
        UdtList().ClearUpUdtList();
        Udt("T8", {{"a", "DINT"}, {"b", "DINT"}});
        Udt("T12", {{"a", "DINT"}, {"b", "INT"}, {"c", "INT"}, {"d", "DINT"}});
        Udt("T4", {{"a", "INT"}, {"b", "INT"}});
        Udt("T24", {{"a", "DINT"}, {"b", "DINT"}, {"c", "DINT"}, {"d", "DINT"}, {"e", "DINT"}, {"f", "DINT"}});
        Db = MakeDataBlock(20, {{"x", "\"T8\""}, {"y", "\"T12\""}, {"z", "\"T4\""}, {"big", "\"T24\""}});
    }
    void TearDown() override {
        korvex::symbols::SetTagAliasList(nullptr);
        UdtList().ClearUpUdtList();
        CouplingReset::Reset();
    }
    static void Udt(const std::string& name, const std::vector<std::pair<std::string, std::string>>& lines) {
        TUdt* u = UdtList().CreateUserDefinedTypeBySym(name);
        for (const auto& [n, t] : lines) u->DekloB()->AddNewLine(n, StatDekla, t);
        u->DekloB()->UpdateMainDekla();
    }
    uint8_t& Byte(int32_t n) const { return *(Db->DataArea().top - n); }
    static int32_t Offset(TS7DB* db, const char* var) {
        for (size_t i = 0; i < db->DekloB()->Count(); ++i)
            if (db->DekloB()->GetLine(i)->DeklaName() == var) return db->DekloB()->GetLine(i)->ByteNr;
        return -1;
    }

    RecordingMessages Messages;
    TS7DB* Db = nullptr;
    // What the coupling writes (UDTs, blocks, routines) goes into a project folder of its own.
    TempFolder Project;
    CurrentFolderScope InProject{Project.Path()};
};

struct TSizeCase {
    int32_t controller;
    const char* column6;
};
class RslFaceSize : public RslModel, public ::testing::WithParamInterface<TSizeCase> {};

TEST_P(RslFaceSize, ColumnsCompareKorvexAndControllerSizes) {
    TRslTemplateList templates;
    templates.Items.push_back({3, {12, GetParam().controller, 6, 0x0E0E}, "T24"});
    TRslIoFace f(false);
    f.SetIoFaceData("T24", {"DB20.big"}, "");
    EXPECT_EQ(f.FieldText(6), "") << "no handle before the controller is known";
    f.SetTemplateList(&templates);
    EXPECT_EQ(f.FRslHandle, 0x0E0E);
    EXPECT_EQ(f.FieldText(1), "DB20.big");
    EXPECT_EQ(f.FieldText(4), std::to_string(GetParam().controller));
    EXPECT_EQ(f.FieldText(5), "24");
    EXPECT_EQ(f.FieldText(6), GetParam().column6);
}

INSTANTIATE_TEST_SUITE_P(Cases, RslFaceSize, ::testing::Values(TSizeCase{24, "OK"}, TSizeCase{28, "SizeErr"}));

TEST_F(RslModel, TemplateNamesMatchExactlyAndDataTypeErrorNeverGetsAHandle) {
    TRslTemplateList templates;
    templates.Items.push_back({1, {10, 8, 2, 0x0101}, "MyType"});
    EXPECT_EQ(templates.HandleOfDataType("MyType").RHandle, 0x0101);
    EXPECT_EQ(templates.HandleOfDataType("mytype").RHandle, 0);
    EXPECT_EQ(templates.HandleOfDataType("mytype").RRsByteSize, 0);
    templates.Items.push_back({2, {10, 8, 2, 0x0202}, "Data type error"});
    TRslIoFace f(false);
    f.SetIoFaceData("Data type error", {"DB20.x"}, "");
    f.SetTemplateList(&templates);
    EXPECT_EQ(f.FRslHandle, 0);
    EXPECT_EQ(templates.Items[0].InfoString(), "MyType" + std::string(18, ' ') + " " + "    " + " " + "   8" + " " + "    ");
    templates.Items[0].Name.clear();
    EXPECT_EQ(templates.Items[0].InfoString().substr(0, 8), "zzzzzzzz");
}

TEST_F(RslModel, ACollectionWritesAndReadsItsStructuresInOrder) {
    const int32_t x = Offset(Db, "x"), y = Offset(Db, "y"), z = Offset(Db, "z");
    Byte(x + 3) = 0x11;  // x.a = 0x00000011: little-endian first byte 0x11
    Byte(y + 5) = 0x22;  // y.b (INT at 4) low byte
    Byte(z + 1) = 0x33;  // z.a low byte
    TRslIoFace f(true);
    f.SetIoFaceData("Coll", {"DB20.x", "DB20.y", "DB20.z"}, "");
    EXPECT_EQ(f.GetZqByteSize(), 24);
    EXPECT_EQ(f.GetNameForGrid(), "Coll");
    const TBytes w = f.AddWrite();
    // 0x4D, path (word count, 0x91, 4, "Coll"), A0 02, handle, count 1, then 8 + 12 + 4 bytes.
    ASSERT_EQ(w.size(), 1u + 7u + 6u + 24u);
    const TBytes data(w.begin() + 14, w.end());
    EXPECT_EQ(data[0], 0x11);
    EXPECT_EQ(data[8 + 4], 0x22);
    EXPECT_EQ(data[20], 0x33);
    // Back: the 2-byte handle first, then the same layout.
    TBytes reply{0x0E, 0x0E};
    TBytes values(24, 0);
    values[0] = 0x44;
    values[12] = 0x55;
    values[20] = 0x66;
    reply.insert(reply.end(), values.begin(), values.end());
    f.ServiceAnalyze(reply.data(), reply.size());
    EXPECT_EQ(Byte(x + 3), 0x44);
    EXPECT_EQ(Byte(y + 5), 0x55);
    EXPECT_EQ(Byte(z + 1), 0x66);
    // A reply shorter than the destinations need is refused before the short one is written.
    reply.resize(2 + 8 + 12 + 1);
    EXPECT_THROW(f.ServiceAnalyze(reply.data(), reply.size()), ECipFrame);
    EXPECT_EQ(f.GetDest(3), nullptr);
}

TEST_F(RslModel, AnIntOfTheReplyLandsInPlcByteOrder) {
    const int32_t y = Offset(Db, "y");
    TRslIoFace f(false);
    f.SetIoFaceData("T12", {"DB20.y"}, "");
    TBytes reply{0, 0, 0, 0, 0, 0, 0x34, 0x12, 0, 0, 0, 0, 0, 0};  // handle, a, b = 0x1234
    f.ServiceAnalyze(reply.data(), reply.size());
    EXPECT_EQ(Byte(y + 4), 0x12);
    EXPECT_EQ(Byte(y + 5), 0x34);
}

TEST_F(RslModel, SummariesComeFromTheFirstLevelVariablesAndReplaceTheirName) {
    TExternSchnittstelleRsl c(0);
    c.DbInputs = "DB20";
    c.DbOutputs = "DB99";
    c.MaxSize = 8;
    c.MakeUdtsAndDbs();
    EXPECT_EQ(c.MaxSize, 16);
    const auto rows = c.SummaryRows(true);
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[1], (std::vector<std::string>{"2", "DB20.y", "T12", "T12", "", "12", ""}));
    EXPECT_TRUE(c.SummaryRows(false).empty()) << "a block that is not there gives no faces";
    c.FSummaryIn.AddSimpleFaceNoDouble("T8", "DB20.y", "");
    ASSERT_EQ(c.FSummaryIn.Items.size(), 4u);
    EXPECT_EQ(c.FSummaryIn.Items.back()->FRslDataTypeStr, "T8") << "replaced and appended";
}

TEST_F(RslModel, AddAllOfTypeFindsTheVariablesOfTheUdtInEveryBlock) {
    MakeDataBlock(21, {{"a", "\"T4\""}, {"b", "\"T8\""}, {"c", "\"T4\""}});
    EXPECT_EQ(AllOfType("T4"), (std::vector<std::string>{"DB20.z", "DB21.a", "DB21.c"}));
    EXPECT_TRUE(AllOfType("t4").empty()) << "names are compared exactly";
    // The names resolve as destinations of a collection.
    TRslIoFace f(true);
    f.SetIoFaceData("Coll", AllOfType("T4"), "");
    EXPECT_EQ(f.GetZqByteSize(), 12);
}

TEST_F(RslModel, StructuresOfTheS7LayoutAreRefusedAndNamed) {
    TAlignOrder order;
    order.SetFuerRSL();
    Udt("R8", {{"a", "DINT"}, {"b", "DINT"}});
    SetDeklaAlignOrder(*UdtList().GetUserDefinedType("R8")->DekloB(), order);
    TS7DB* rsl = MakeDataBlock(22, {{"s", "\"R8\""}});
    SetDeklaAlignOrder(*rsl->DekloB(), order);
    TExternSchnittstelleRsl c(0);
    c.DbInputs = c.DbOutputs = "DB99";
    c.InputStructs = {"DB20.x", "DB22.s", "DB77.gone"};
    c.MakeUdtsAndDbs();
    EXPECT_EQ(c.InputStructs, (std::vector<std::string>{"DB22.s", "DB77.gone"})) << "a name not (yet) there stays";
    ASSERT_EQ(Messages.Count("#110718_0815"), 1);
    EXPECT_TRUE(Messages.Saw("DB20.x"));
    const auto rows = c.SummaryRows(true);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0][1], "GroupS1") << "the collection UDT of the status structures";
    EXPECT_EQ(rows[0][5], "8");
    TUdt* coll = UdtList().GetUserDefinedType("GroupS1");
    ASSERT_NE(coll, nullptr);
    ASSERT_EQ(coll->DekloB()->Count(), 1u) << "a structure not there is no member";
    EXPECT_EQ(coll->DekloB()->GetLine(0)->DeklaName(), "DB22_s");
}

// The base tags of an L5K project become the group UDTs of "DB Inputs" and "DB Outputs",
// with the mapping routines beside the project, when the settings are loaded.
TEST_F(RslModel, BaseTagsBecomeTheBlocksGroupUdtsAndRoutinesOfBothSides) {
    korvex::symbols::RegisterSymbols();
    GlobalSymList().NewSymList();
    std::ofstream(Project.Path() / "plant.L5K", std::ios::binary)
        << "MODULE m\r\nEND_MODULE\r\nTAG\r\n Start : INT;\r\n Speed : DINT;\r\n Out1 : INT;\r\n Level : REAL;\r\n"
           " B0 OF Local:1:I.Data.0;\r\n B1 OF Local:1:I.Data.1;\r\nEND_TAG\r\n";
    std::ofstream(Project.Path() / "rsl.xml")
        << "<schnittstellexml><l5kexport>plant.L5K</l5kexport><maxsize>400</maxsize>"
           "<ListBoxBaseTagTypes><INT/><DINT/></ListBoxBaseTagTypes><BaseTags>"
           "<BaseTag><Direction>I</Direction><BaseTagName>Start</BaseTagName><DataTypeStr/></BaseTag>"
           "<BaseTag><Direction>E</Direction><BaseTagName>speed</BaseTagName><DataTypeStr/></BaseTag>"
           "<BaseTag><Direction>Q</Direction><BaseTagName>Out1</BaseTagName><DataTypeStr/></BaseTag>"
           "<BaseTag><Direction>I</Direction><BaseTagName>Local_1_I_Data</BaseTagName><DataTypeStr/></BaseTag>"
           "</BaseTags></schnittstellexml>";
    TExternSchnittstelleRsl c(0);
    c.EdName = "rsl";
    c.LoadDocument(Project.Path());
    EXPECT_EQ(c.BaseTagTypes, (std::vector<std::string>{"INT", "DINT"}));
    ASSERT_EQ(c.FBaseTagList.Rows.size(), 4u) << "REAL is no base I/O type";
    EXPECT_TRUE(Messages.Texts.empty()) << Messages.Texts.front();
    TS7DB* in = FindRslDb("DB_in");
    TS7DB* out = FindRslDb("DB_out");
    ASSERT_TRUE(in && out);
    EXPECT_TRUE(in->DekloB()->FAlignOrder.IstFuerRSL());
    ASSERT_EQ(in->DekloB()->Count(), 1u);
    EXPECT_EQ(in->DekloB()->GetLine(0)->DeklaName(), "GroupI1");
    EXPECT_EQ(Offset(in, "GroupI1"), 0);
    std::ifstream routine(Project.Path() / "_Korvex_inputs.txt", std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(routine)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, "ROUTINE _Korvex_inputs\r\nN: COP(GroupI1.Local_1_I_Data,Local_1_I_Data,1);\r\n"
                    "N: COP(GroupI1.Start,Start,1);\r\nN: COP(GroupI1.speed,speed,1);\r\nEND_ROUTINE\r\n")
        << "rows in byte order of their names";
    ASSERT_EQ(c.FRoutineList.Items.size(), 2u);
    EXPECT_EQ(c.FRoutineList.Items[1].Lines[1], "N: COP(Out1,GroupQ1.Out1,1);");
    auto* list = korvex::symbols::TagAliasList();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->EntryOfName("B1")->GetVollQualTag(), "\"DB_in\".GroupI1.Local_1_I_Data.1");
    // A bit of a member word: the absolute bit the signal takes, highest byte first in memory.
    struct TBitCase {
        const char* Operand;
        const char* Absolute;
    };
    for (const TBitCase& b : {TBitCase{"\"DB_in\".GroupI1.Local_1_I_Data.1", "DB1.DBX 1.1"},
                              TBitCase{"\"DB_in\".GroupI1.Local_1_I_Data.9", "DB1.DBX 0.1"},
                              TBitCase{"\"DB_in\".GroupI1.Local_1_I_Data.16", ""}, TBitCase{"\"DB_in\".GroupI1.Start", ""},
                              TBitCase{"\"DB_in\".GroupI1.Nothing.1", ""}}) {
        EXPECT_EQ(korvex::symbols::AbsoluteBitOperand(b.Operand), b.Absolute) << b.Operand;
        if (*b.Absolute) {
            TAdrs a;
            int32_t rc = 0;
            RCorrName corr;
            TParaTyp ty;
            TSyms sy;
            ParseOperandAdrs(b.Absolute, nullptr, a, rc, nullptr, corr, ty, sy);
            EXPECT_EQ(rc, 0) << b.Absolute << " is an operand";
        }
    }
    const auto rows = c.SummaryRows(true);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0][1], "DB_in.GroupI1");
    EXPECT_EQ(rows[0][2], "GroupI1");
    EXPECT_EQ(rows[0][5], "8") << "the block's line holds the UDT's three members";
    EXPECT_EQ(in->DekloB()->GetLine(0)->StruDekluB->Count(), 3u);
    EXPECT_EQ(c.SummaryRows(false)[0][1], "DB_out.GroupQ1");
    // Loaded again, the same blocks come out.
    c.LoadDocument(Project.Path());
    EXPECT_EQ(FindRslDb("DB_in")->DekloB()->Count(), 1u);
    EXPECT_EQ(UdtList().GetUserDefinedType("GroupI1")->DekloB()->Count(), 3u);
    // The rows (now in name order) and the types go back into the document.
    c.StoreDocument(Project.Path());
    std::ifstream doc(Project.Path() / "rsl.xml");
    const std::string stored((std::istreambuf_iterator<char>(doc)), std::istreambuf_iterator<char>());
    EXPECT_LT(stored.find("Local_1_I_Data"), stored.find("Start"));
    EXPECT_NE(stored.find("<DINT />"), std::string::npos) << stored;
    TExternSchnittstelleRsl d(0);
    d.EdName = "rsl";
    d.LoadDocument(Project.Path());
    EXPECT_EQ(d.BaseTagTypes, c.BaseTagTypes);
    ASSERT_EQ(d.FBaseTagList.Rows.size(), 4u);
    EXPECT_EQ(d.FBaseTagList.Rows[2].FBaseTagName, "Start");
    EXPECT_EQ(d.FBaseTagList.Rows[3].FDirection, korvex::symbols::ioInPut) << "\"E\" reads as an input";
}

TEST_F(RslModel, ACouplingWithoutANameOfItsOwnWritesNoDocument) {
    for (const char* name : {"unbekannt", "unbenannt", ""}) {
        TExternSchnittstelleRsl c(0);
        c.EdName = name;
        EXPECT_TRUE(c.NeedsDocName()) << name;
        c.Store();
        EXPECT_FALSE(std::filesystem::exists(Project.Path() / "unbekannt.xml")) << name;
    }
    TExternSchnittstelleRsl named(0);
    named.EdName = "line1";
    EXPECT_FALSE(named.NeedsDocName());
}

TEST_F(RslModel, TheDocumentKeepsItsSettingsAndStaysInTheProjectFolder) {
    TempFolder dir;
    TExternSchnittstelleRsl c(0);
    c.EdName = "../../elsewhere/rsl";
    EXPECT_EQ(c.DocFileName(), "rsl.xml");
    c.EdName = "rsl";
    c.ControlNet = true;
    c.PlcNode = 7;
    c.PlcSlot = 3;
    c.InputStructs = {"DB77.a", "DB77.b"};
    c.StoreDocument(dir.Path());
    TExternSchnittstelleRsl d(0);
    d.EdName = "rsl";
    d.LoadDocument(dir.Path());
    EXPECT_TRUE(d.ControlNet);
    EXPECT_EQ(d.PlcNode, 7);
    EXPECT_EQ(d.PlcSlot, 3);
    EXPECT_EQ(d.InputStructs, c.InputStructs);
    EXPECT_EQ(d.MapInput, "_Korvex_inputs");
    // A document without its children, and one that is no document, load the defaults.
    std::ofstream(dir.Path() / "rsl.xml") << "<schnittstellexml><protokoll>ethernet</protokoll><plcslot>x</plcslot></schnittstellexml>";
    d.LoadDocument(dir.Path());
    EXPECT_FALSE(d.ControlNet);
    EXPECT_EQ(d.PlcSlot, 2);
    EXPECT_EQ(d.MapOutput, "_Korvex_outputs");
    std::ofstream(dir.Path() / "rsl.xml") << "<other/>";
    d.LoadDocument(dir.Path());
    EXPECT_EQ(d.PlcIpAdr, "000.000.000.000");
}

TEST_F(RslModel, ControlNetHasNoDriverAndTheRouteTextsFollowThePage) {
    TExternSchnittstelleRsl c(0);
    c.PlcIpAdr = "192.168.001.010";
    EXPECT_EQ(c.HostAddress(), "192.168.1.10");
    EXPECT_EQ(c.DriverCount(), 1);
    EXPECT_EQ(c.PathRsLinx(), "EtherNet/IP\\192.168.1.10\\Backplane\\2");
    c.ControlNet = true;
    EXPECT_EQ(c.DriverCount(), 0);
    c.BTestDriverClick();
    EXPECT_TRUE(Messages.Saw("#110716_0652"));
    EXPECT_FALSE(c.WriteReceiver().MakeConnection());
    EXPECT_TRUE(Messages.Saw("ControlNet: unter Linux gibt es keinen Treiber"));
}

struct TStatusCase {
    uint32_t status;
    bool halts;
    const char* text;  // nullptr: none
};
class RslStatus : public RslModel, public ::testing::WithParamInterface<TStatusCase> {};

TEST_P(RslStatus, StateChangesDropHaltAndTell) {
    int halts = 0;
    korvex::SetSchnellHaltHandler([&] { ++halts; });
    RecordingMainForm main;
    TExternSchnittstelleRsl c(0);
    c.ReadReceiver().StatusProc(GetParam().status, "weg");
    main.Pump();
    korvex::SetSchnellHaltHandler({});
    EXPECT_EQ(halts, GetParam().halts ? 1 : 0);
    if (GetParam().text)
        EXPECT_TRUE(Messages.Saw(GetParam().text));
    else
        EXPECT_TRUE(Messages.Texts.empty()) << Messages.Texts.front();
    EXPECT_FALSE(c.ReadReceiver().Connected());
}

INSTANTIATE_TEST_SUITE_P(Cases, RslStatus,
                         ::testing::Values(TStatusCase{5, true, nullptr}, TStatusCase{3, true, "DTL_CONN_FAILD (3)"},
                                           TStatusCase{4, false, nullptr}, TStatusCase{9, true, "STATUS_PROC else status: 9"}));

}  // namespace
