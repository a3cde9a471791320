// The couplings' settings pages, headless: the declared pages of every type over a coupling,
// what they take from the fields, what they refuse, the buttons and the live state.

#include "couplings/forms/CouplingPages.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include "../CouplingsTestSupport.h"
#include "../FakeTransport.h"
#include "controls/ChoiceFields.h"
#include "controls/SkalarPanels.h"
#include "controls/SmallControls.h"
#include "controls/StringGrid.h"
#include "controls/forms/FormControls.h"
#include "controls/forms/FormModel.h"
#include "core/Meldungen.h"
#include "core/Settings.h"
#include "core/platform/MainFormMessages.h"
#include "couplings/CdsCouplings.h"
#include "plc/blocks/SPSProgU.h"
#include "plc/blocks/UdtList.h"
#include "couplings/CdsGlobalVars.h"
#include "couplings/CouplingsRegister.h"
#include "couplings/ExternTwinCat.h"
#include "couplings/ExternSchnittstelleMemory.h"
#include "couplings/ExternSchnittstelleModbusTcp.h"
#include "couplings/ExternSchnittstelleOmr.h"
#include "couplings/ExternSchnittstelleSimba.h"
#include <fstream>

#include "plc/blocks/AwlQuelleImport.h"
#include "plc/blocks/UdtList.h"
#include "symbols/S7Importer.h"

#include "couplings/ExternSchnittstelleRsl.h"
#include "controls/RadioGroups.h"
#include "couplings/ExternSchnittstelleTcp.h"
#include "support/BlockEditors.h"
#include "support/Messages.h"
#include "support/TempFolder.h"

namespace {

using namespace korvex::test;
using korvex::couplings::forms::CouplingPages;
using korvex::couplings::forms::TCouplingValues;
using korvex::couplings::forms::TUiRequest;
namespace kc = korvex::controls;

// A coupling's pages without widgets, filled from the coupling.
struct Page {
    // The page works on the coupling itself, not on a copy, so the coupling has to outlive the
    // page. The tests declare it first for that reason.
    explicit Page(TExternSchnittstelle_Raw& c) : Values(c), Model(CouplingPages(c.TypName()).Decl, Values, Factory) {
        // The controls have to be built before Values is attached to them, and SetData comes last
        // because it carries the coupling's values into the finished controls.
        Model.Build();
        Values.Attach(Model);
        Model.SetData();
    }
    template <class M>
    M& Control(const std::string& name) {
        return Model.Control<M>(name);
    }
    // Typing changes the control alone. The tests follow it with GetData, TakeWithoutClose or a
    // button click to have the coupling take the text.
    void Type(const std::string& name, const std::string& text) { Control<kc::StringPanelModel>(name).SetText(text); }
    void Type(const std::string& name, double v) { Control<kc::NumPanelModel>(name).SetNumData(v); }
    // The name must belong to a control of the built page, because the index found for it is
    // dereferenced without a check.
    void Click(const std::string& name) { Model.Click(*Model.IndexOf(name)); }
    // Refresh brings the live state, such as counters, lamps and state texts, from the coupling to
    // the page. A test that changes such a field directly calls it before reading the page.
    void Refresh() { CouplingPages(Values.C.TypName()).Refresh(Model, Values.C); }
    std::string Text(const std::string& name) { return Control<kc::TextLabelModel>(name).Text(); }
    // The flag starts as false and GetBoolData fills it through the reference, so a control that
    // left it untouched would read as off.
    bool Lamp(const std::string& name) {
        bool on = false;
        Control<kc::ChickBoxModel>(name).GetBoolData(on);
        return on;
    }

    // The order of these three members matters: Model is constructed with references to the other
    // two, so they must be declared before it. Destruction runs the other way, and Model goes
    // while Values and Factory still exist.
    TCouplingValues Values;
    korvex::forms::THeadlessControlFactory Factory;
    korvex::forms::TFormModel Model;
};

// The couplings rely on process-wide state: the registered types, the ini file, the message list
// and the main form. This fixture sets all of that up for each test and takes it down again, so
// that no test sees what an earlier one stored or reported.
class CouplingPagesTest : public ::testing::Test {
protected:
    void SetUp() override {
        CouplingReset::Reset();
        // MakeCoupling finds a type by its name, so the types are registered before any test body
        // runs.
        korvex::couplings::RegisterCouplings();
        // The ini file lies in the test's own temporary folder, so Load and Store have a real file
        // to work on without touching a user's settings.
        korvex::OpenZqIniFile(Folder.Path());
        // After the reset, which closes the main form's queue.
        MainForm = std::make_unique<RecordingMainForm>();
        // The message recorder is given a pointer to the main form, so the form is made first.
        Messages = std::make_unique<RecordingMessages>(MainForm.get());
    }
    // The order is the reverse of SetUp: the recorder goes before the form it points to. Couplings
    // and pages are locals of the test bodies and are already destroyed when this runs.
    void TearDown() override {
        Messages.reset();
        MainForm.reset();
        korvex::CloseZqIniFile();
        korvex::ClearAndCloseMeldungen();
        CouplingReset::Reset();
    }
    // Makes a coupling by its type name and hands it over as its concrete class, so that a test
    // can reach the fields of that class. The caller owns the result. It is null when the name
    // does not give a C, which some tests assert before they go on.
    template <class C>
    std::unique_ptr<C> Make(const std::string& type, int32_t channel) {
        auto c = korvex::MakeCoupling(type, channel);
        return std::unique_ptr<C>(dynamic_cast<C*>(c.release()));
    }

    // The folder is declared first and therefore destroyed last, after everything else in the
    // fixture that may still refer to files in it.
    TempFolder Folder{"korvex-pages-"};
    // Replaces the network for the whole test. The sockets that couplings open appear in its
    // Clients list, where a test can inspect them and raise their events.
    FakeTransports Transports;
    // These two are pointers because they have to be made and dropped at a fixed place within
    // SetUp and TearDown, not with the fixture object.
    std::unique_ptr<RecordingMainForm> MainForm;
    std::unique_ptr<RecordingMessages> Messages;
};

// The parameter is the coupling's type name together with the caption its window must have.
// WithParamInterface adds it to the ordinary fixture, so SetUp and TearDown stay the same.
class EveryCouplingType : public CouplingPagesTest, public ::testing::WithParamInterface<std::pair<const char*, const char*>> {};

// Checks the declaration in three stages: on its own, against the values of a coupling without any
// form, and as a built page.
TEST_P(EveryCouplingType, HasSoundPagesThatBindEveryShownControl) {
    const auto [type, caption] = GetParam();
    auto c = korvex::MakeCoupling(type, 1);
    ASSERT_TRUE(c);
    const auto& pages = CouplingPages(type);
    EXPECT_EQ(pages.Decl.Caption, caption);
    // Calling front() here and below is valid although the list is normally empty: googletest
    // evaluates the streamed text only when the expectation fails, and then there is at least one
    // entry.
    EXPECT_TRUE(pages.Decl.Problems().empty()) << pages.Decl.Problems().front();
    TCouplingValues values(*c);
    const auto findings = korvex::forms::ValidateDecl(pages.Decl, values);
    EXPECT_TRUE(findings.empty()) << findings.front();
    Page page(*c);
    // Unbound can only be asked of a built model, so this check needs the page and not just the
    // declaration.
    const auto unbound = page.Model.Unbound();
    EXPECT_TRUE(unbound.empty()) << unbound.front();
    // Every page of the base is there, with the send and receive images.
    for (const char* p : {"TbParameter", "TbEingaenge", "TbAusgaenge"}) EXPECT_TRUE(pages.Decl.FindPage(p)) << p;
    // LdSimulationRate is read after a refresh. The test neither loads settings nor reads a
    // document, so 100 ms is what a newly made coupling of each listed type shows.
    page.Refresh();
    EXPECT_EQ(page.Text("LdSimulationRate"), "100 ms");
}

// The list is kept by hand: a further coupling type gets these checks only once it has a row here
// with its caption.
INSTANTIATE_TEST_SUITE_P(Types, EveryCouplingType,
                         ::testing::Values(std::pair{"TCP", "Externe SchnittstelleTCP/IP"},
                                           std::pair{"Memory", "ExternSchnittstelleMemory"},
                                           std::pair{"ModbusTCP", "Externe Schnittstelle Modbus TCP"},
                                           std::pair{"EtherNet/IP", "EtherNet/IP"},
                                           std::pair{"RSLinx", "ExternSchnittstelleRsl"},
                                           std::pair{"TwinCAT", "Externe Schnittstelle TwinCAT"},
                                           std::pair{"CoDeSys V3.5", "Externe Schnittstelle CoDeSys V3.5"},
                                           std::pair{"CoDeSys V2.3", "Externe Schnittstelle CoDeSys V2.3"},
                                           std::pair{"Omron NJ", "Externe Schnittstelle Omron NJ"},
                                           std::pair{"S7-PLCSIM V5.4", "Externe SPS S7-PLCSim V5.4"}),
                         [](const auto& p) {
                             // Googletest accepts only letters, digits and underscores in a test
                             // name, and the names must differ. EtherNet/IP is replaced as a
                             // whole; from the others the blanks, dots and hyphens are dropped, so
                             // "CoDeSys V3.5" becomes CoDeSysV35 and "S7-PLCSIM V5.4" becomes
                             // S7PLCSIMV54. The std::string in the comparison makes it compare
                             // text and not pointers.
                             std::string n = p.param.first == std::string("EtherNet/IP") ? "EtherNetIp" : p.param.first;
                             std::erase_if(n, [](char ch) { return ch == ' ' || ch == '.' || ch == '-'; });
                             return n;
                         });

// Follows one import through the page: the typed path, the button, the variable list of channel 0,
// the mapping of the coupling and finally the grid and the block parameters.
TEST_F(CouplingPagesTest, CoDeSysPageImportsTheListAndShowsTheMapsAndTheBlockParameters) {
    auto c = Make<korvex::cds::TExternSchnittstelleCds3>("CoDeSys V3.5", 0);
    // The list belongs to the channel and not to the coupling object, so it outlives the test. Its
    // folder is set here and both list and folder are put back at the end.
    korvex::cds::CdsGlobalVarList(0).SetFolder(Folder.Path());
    Folder.Write("gvl.xml", R"(<project><addData><data name="http://www.3s-software.com/plcopenxml/globalvars">
        <globalVars name="GVL"><variable name="Start" address="%IX0.0"><type><BOOL/></type></variable>
        <variable name="Count" address="%IW6"><type><INT/></type></variable>
        <variable name="Lamp" address="%QX0.1"><type><BOOL/></type></variable></globalVars></data></addData></project>)");
    Page page(*c);
    // Only messages are collected; other requests get the empty answer.
    std::vector<std::string> told;
    page.Values.Ui = [&](TUiRequest r, const std::string& arg) {
        if (r == TUiRequest::Message) told.push_back(arg);
        return std::string();
    };
    page.Type("ComboGlobVarsDatei", (Folder / "gvl.xml").string());
    page.Click("BImportExportGlobVars");
    page.Refresh();
    // The columns are row number, start byte in the PLC, length and start byte in the M area.
    // Start at %IX0.0 lies in byte 0. Count at %IW6 is word 6, so it begins at byte 12. Each takes
    // a piece of 4 bytes, and the second one follows the first at M byte 4.
    EXPECT_EQ(korvex::forms::GridRows(page.Control<kc::TavuStringGridModel>("CdsMapGridInputs")),
              (korvex::forms::TGridRows{{"0", "0", "4", "0"}, {"1", "12", "4", "4"}}));
    // The two input pieces give 4 + 4 = 8 bytes from %MB0 on, so the outputs begin at %MB8, as
    // EdPdataOut shows below.
    EXPECT_EQ(page.Text("LSumIn"), "8");
    EXPECT_EQ(page.Text("EdPdataIn"), "ADR(%MB0)");
    EXPECT_EQ(page.Text("EdPdataOut"), "ADR(%MB8)");
    EXPECT_EQ(page.Text("EdServerPort"), "8001");
    EXPECT_EQ(page.Text("EdExportedFile"), (Folder / "gvl_ZQ.xml").string());
    // A file that is no XML is told, and the maps stay.
    Folder.Write("kaputt.xml", "<project>");
    page.Type("ComboGlobVarsDatei", (Folder / "kaputt.xml").string());
    page.Click("BImportExportGlobVars");
    // A count of one also shows that the successful import before it told nothing.
    ASSERT_EQ(told.size(), 1u);
    EXPECT_NE(told[0].find("kaputt.xml: kein XML-Dokument"), std::string::npos) << told[0];
    EXPECT_EQ(c->InputMapping.Count(), 2u);
    // Without this the channel's variables and the path of the deleted folder would remain for
    // later tests that use channel 0.
    korvex::cds::CdsGlobalVarList(0).ClearGlobalVarList(false);
    korvex::cds::CdsGlobalVarList(0).SetFolder({});
}

// The memo stands between file and compiler: choosing a file only fills the memo, and compiling
// reads the memo alone. The test proves it by putting a different type into the memo than the file
// holds.
TEST_F(CouplingPagesTest, CoDeSysV23TypePageShowsTheFileAndCompilesWhatTheMemoHolds) {
    korvex::blocks::RegisterSpsProg();
    // The list of types is global. It is emptied before the test so that the lookups below cannot
    // find a type left by another test, and again at the end.
    UdtList().ClearUpUdtList();
    // The compiled type is written as a .udt file into the working folder, so that is moved to the
    // temporary folder for the length of the test.
    CurrentFolderScope here(Folder.Path());
    auto c = Make<korvex::cds::TExternSchnittstelleCds>("CoDeSys V2.3", 2);
    Folder.Write("typen.exp", "TYPE Pt : STRUCT x : INT; END_STRUCT END_TYPE");
    Page page(*c);
    page.Values.Ui = [&](TUiRequest r, const std::string& arg) {
        EXPECT_EQ(r, TUiRequest::ChooseCdsFile);
        // Searching backwards from position 0 can only match at the start, so this tests that the
        // filter passed to the file dialog begins with exp.
        EXPECT_EQ(arg.rfind("exp|", 0), 0u);
        return (Folder / "typen.exp").string();
    };
    page.Click("BChangeTypeDateiName");
    EXPECT_EQ(page.Control<kc::ComMemoModel>("MemoTypeSource").Text(), "TYPE Pt : STRUCT x : INT; END_STRUCT END_TYPE");
    // What the user changes in the memo is compiled, not the file.
    page.Control<kc::ComMemoModel>("MemoTypeSource").SetText("TYPE Qt : STRUCT y : WORD; END_STRUCT END_TYPE");
    page.Click("BCompileTypes");
    // IndexVon gives a negative number for an unknown name. Qt from the memo must therefore be
    // found, and Pt, which stands only in the file, must not.
    EXPECT_GE(UdtList().IndexVon("Qt"), 0);
    EXPECT_LT(UdtList().IndexVon("Pt"), 0);
    EXPECT_TRUE(std::filesystem::exists(Folder / "Qt.udt"));
    UdtList().ClearUpUdtList();
}

// The Omron type page: the chosen file fills the memo, "Compile Types" reads the first TYPE
// and tells that Omron types are not compiled yet (no type is made), a memo without TYPE
// does nothing; the file stays in the document and the nested-comments choice per user. The
// variable table's chooser tells a table that cannot be read; the mapping tables show.
TEST_F(CouplingPagesTest, OmronTypePageReadsTheFileAndTellsThatOmronTypesAreNotCompiledYet) {
    korvex::blocks::RegisterSpsProg();
    UdtList().ClearUpUdtList();
    CurrentFolderScope here(Folder.Path());
    auto c = Make<TExternSchnittstelleOmr>("Omron NJ", 1);
    ASSERT_TRUE(c);
    Folder.Write("typen.txt", "TYPE Pt : STRUCT x : INT; END_STRUCT END_TYPE");
    Page page(*c);
    // Collects the requests of the whole test in order, across both callbacks: 0 is the choice of
    // the type file, 1 the message of the compiler, 2 the choice of the table and 3 the message
    // about it. The size checks between them show which click caused which request.
    std::vector<std::pair<TUiRequest, std::string>> asked;
    page.Values.Ui = [&](TUiRequest r, const std::string& arg) {
        asked.emplace_back(r, arg);
        return r == TUiRequest::ChooseOmronFile ? (Folder / "typen.txt").string() : std::string();
    };
    page.Click("BChangeTypeDateiName");
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].first, TUiRequest::ChooseOmronFile);
    EXPECT_EQ(page.Control<kc::ComMemoModel>("MemoTypeSource").Text(), "TYPE Pt : STRUCT x : INT; END_STRUCT END_TYPE");
    page.Click("BCompileTypes");
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[1], std::make_pair(TUiRequest::Message, std::string("#150105_1800 Not implemented yet")));
    EXPECT_LT(UdtList().IndexVon("Pt"), 0) << "no type is made";
    page.Control<kc::ComMemoModel>("MemoTypeSource").SetText("(* no types here *)");
    page.Click("BCompileTypes");
    EXPECT_EQ(asked.size(), 2u) << "a text without TYPE tells nothing";
    // The file comes back with the document; the choice of nested comments with the user.
    page.Control<kc::ChickBoxModel>("CbNestedComments").SetBoolData(false);
    // The tick was set in the control only; GetData carries it into the coupling, which is what
    // Store then writes.
    page.Model.GetData();
    EXPECT_FALSE(c->NestedComments);
    c->Store();
    // A second coupling on the same channel receives nothing but the document text, so what it
    // holds afterwards was really kept and is not left in the first object.
    TExternSchnittstelleOmr back(1);
    back.ReadDocument(c->DocumentText());
    EXPECT_EQ(back.TypeImportFile, (Folder / "typen.txt").string());
    EXPECT_FALSE(back.NestedComments);
    // A variable table that cannot be read is told, and the channel's list stays.
    Folder.Write("table.xlsx", "Name;Typ\r\n");
    page.Values.Ui = [&](TUiRequest r, const std::string& arg) {
        asked.emplace_back(r, arg);
        return r == TUiRequest::ChooseOmronFile ? (Folder / "table.xlsx").string() : std::string();
    };
    page.Click("BChangeImportName");
    ASSERT_EQ(asked.size(), 4u);
    EXPECT_EQ(asked[2].first, TUiRequest::ChooseOmronFile);
    EXPECT_EQ(asked[3].first, TUiRequest::Message);
    EXPECT_NE(asked[3].second.find("table.xlsx"), std::string::npos) << asked[3].second;
    // The chosen name is kept in the field although reading the file failed.
    EXPECT_EQ(c->VarImportFile, (Folder / "table.xlsx").string());
    // The mapping tables show what the document holds, with their sums.
    c->InputMapping.SetMStartByteAdr(100);
    c->InputMapping.AddPiece(2, 3);
    c->InputMapping.AddPiece(12, 2);
    page.Refresh();
    EXPECT_EQ(korvex::forms::GridRows(page.Control<kc::TavuStringGridModel>("OmrMapGridInputs")),
              (korvex::forms::TGridRows{{"0", "0", "8", "100"}, {"1", "12", "4", "108"}}));
    EXPECT_EQ(page.Text("LSumIn"), "12");
    EXPECT_EQ(page.Text("LSumOut"), "0");
    UdtList().ClearUpUdtList();
}

// The Omron window: its import pages first, then the mapping tables of the inputs and outputs.
TEST_F(CouplingPagesTest, OmronImportPagesStandBeforeTheMappingPages) {
    std::vector<std::string> names;
    for (const auto& p : CouplingPages("Omron NJ").Decl.Pages) names.push_back(p.Name);
    EXPECT_EQ(names, (std::vector<std::string>{"TbParameter", "TbTypeImport", "TbVarImport", "TbEingaenge", "TbAusgaenge"}));
    // A small declaration shows the rule by itself: a page named in OrderPages moves to the front,
    // and a name without a page is reported by Problems and does not throw.
    korvex::forms::TFormDecl d;
    d.Page("A", "a").Page("B", "b").OrderPages({"B", "C"});
    EXPECT_EQ(d.Pages.front().Name, "B");
    ASSERT_FALSE(d.Problems().empty());
    EXPECT_NE(d.Problems().front().find("'C'"), std::string::npos);
}

// Both file fields of the Omron page offer the files chosen before, newest first and at
// most five, and the interface document keeps them; a document of an earlier version,
// which held only the field's text, still gives it.
TEST_F(CouplingPagesTest, OmronFileFieldsOfferTheRecentFilesAndTheDocumentKeepsThem) {
    auto c = Make<TExternSchnittstelleOmr>("Omron NJ", 1);
    ASSERT_TRUE(c);
    // The document mixes both forms: VarImportFile holds a list as Str0 and Str1, TypeImportFile
    // the single Text of the earlier version. The list gives field and proposals, the single text
    // only the field, so the type field offers nothing at first.
    c->ReadDocument("<schnittstellexml><VarImportFile><Str0>/p/a.xlsx</Str0><Str1>/p/old.xlsx</Str1></VarImportFile>"
                    "<TypeImportFile><Text>/p/types.txt</Text></TypeImportFile></schnittstellexml>");
    EXPECT_EQ(c->VarImportFile, "/p/a.xlsx");
    EXPECT_EQ(c->TypeImportFile, "/p/types.txt");
    Page page(*c);
    EXPECT_EQ(page.Control<kc::StringPanelModel>("ComboImportName").Proposals(),
              (std::vector<std::string>{"/p/a.xlsx", "/p/old.xlsx"}));
    EXPECT_TRUE(page.Control<kc::StringPanelModel>("ComboTypeName").Proposals().empty());
    // The callback captures this by reference, so each click below is answered with the file set
    // just before it.
    std::string next;
    page.Values.Ui = [&](TUiRequest r, const std::string&) { return r == TUiRequest::ChooseOmronFile ? next : std::string(); };
    // Chosen files that cannot be read are told; the lists take them all the same.
    for (const char* f : {"/p/b.txt", "/p/c.txt", "/p/d.txt", "/p/e.txt", "/p/f.txt", "/p/c.txt"}) {
        next = f;
        page.Click("BChangeTypeDateiName");
    }
    // A file that is already listed changes places with the first entry; the others do not move.
    // After five choices the list is f, e, d, c, b. Choosing c again swaps it with f and gives c,
    // e, d, f, b.
    const std::vector<std::string> types{"/p/c.txt", "/p/e.txt", "/p/d.txt", "/p/f.txt", "/p/b.txt"};
    EXPECT_EQ(c->TypeImportFiles, types);
    EXPECT_EQ(page.Control<kc::StringPanelModel>("ComboTypeName").Proposals(), types);
    EXPECT_EQ(page.Control<kc::StringPanelModel>("ComboTypeName").Text(), "/p/c.txt");
    next = "/p/old.xlsx";
    page.Click("BChangeImportName");
    // The same rule with two entries: old was second and trades places with a.
    EXPECT_EQ(c->VarImportFiles, (std::vector<std::string>{"/p/old.xlsx", "/p/a.xlsx"}));
    // A text typed into the field comes back first, the list after it.
    page.Type("ComboTypeName", "/p/typed.txt");
    page.Model.GetData();
    TExternSchnittstelleOmr back(1);
    back.ReadDocument(c->DocumentText());
    EXPECT_EQ(back.TypeImportFile, "/p/typed.txt");
    // The typed name is new and goes in front of the five files, so the last one, b, falls off the
    // end to keep the limit of five.
    EXPECT_EQ(back.TypeImportFiles, (std::vector<std::string>{"/p/typed.txt", "/p/c.txt", "/p/e.txt", "/p/d.txt", "/p/f.txt"}));
    EXPECT_EQ(back.VarImportFile, "/p/old.xlsx");
    EXPECT_EQ(back.VarImportFiles, c->VarImportFiles);
}

// The SIMBA page's "...": the chosen project file's folder becomes the project and the
// coupling tries to connect (here without the library: it tells so).
TEST_F(CouplingPagesTest, SimbaFileChoiceTakesTheProjectsFolderAndConnects) {
    // No kernel is set in this test, so the attempt to connect ends in the message that SIMBApro
    // is not installed. Its count of one shows that the click made a single attempt.
    auto c = Make<TExternSchnittstelleSimba>("SIMBA-ProfiBus", 0);
    ASSERT_TRUE(c);
    Page page(*c);
    page.Values.Ui = [&](TUiRequest r, const std::string&) {
        return r == TUiRequest::ChooseSimbaProject ? std::string("/simba/press/project.xml") : std::string();
    };
    page.Click("BFileSelect");
    // The file name is cut off: of /simba/press/project.xml the folder /simba/press remains, both
    // in the coupling and in the page's field.
    EXPECT_EQ(c->FSimbaFileName, "/simba/press");
    EXPECT_EQ(page.Control<kc::StringPanelModel>("EdFilename").Text(), "/simba/press");
    EXPECT_EQ(Messages->Count("#110717_1300\r\nSIMBApro nicht installiert"), 1);
    EXPECT_FALSE(c->GetAktiv());
}

TEST_F(CouplingPagesTest, CoDeSysTypePageListsTheProjectsTypesAndOpensOneByDoubleClick) {
    korvex::blocks::RegisterSpsProg();
    UdtList().ClearUpUdtList();
    CurrentFolderScope here(Folder.Path());
    TSPSProg prog;
    RecordingEditors editors;
    // The extension counts whatever its case, but it must be the last one: A.UDT is listed, while
    // A.udt.bak and the block OB1.S7 are not.
    Folder.Write("b.udt", "");
    Folder.Write("A.UDT", "");
    Folder.Write("A.udt.bak", "");
    Folder.Write("OB1.S7", "");
    auto c = Make<korvex::cds::TExternSchnittstelleCds3>("CoDeSys V3.5", 0);
    Page page(*c);
    // Reads the grid anew at every call, so the same lambda serves before and after the import.
    const auto rows = [&] { return korvex::forms::GridRows(page.Control<kc::TavuStringGridModel>("BauListViewUdt")); };
    // Sorted as the user reads them, not by character codes.
    EXPECT_EQ(rows(), (korvex::forms::TGridRows{{"0", "A.UDT"}, {"1", "b.udt"}}));
    // A type made by the import shows at the next refresh of the page.
    Folder.Write("types.xml", R"(<project><types><dataTypes><dataType name="Motor"><baseType><struct>
        <variable name="On"><type><BOOL/></type></variable></struct></baseType></dataType></dataTypes></types></project>)");
    page.Type("ComboDataTypesDatei", (Folder / "types.xml").string());
    page.Click("BImportDataTypes");
    EXPECT_EQ(rows().size(), 3u);
    // Motor comes after b.udt although a capital M has the smaller character code. This is the row
    // that tells sorting without regard to case from sorting by codes.
    EXPECT_EQ(rows().back(), (std::vector<std::string>{"2", "Motor.udt"}));
    // A double click opens the row's type in its editor, a second one shows that editor again.
    const size_t grid = *page.Model.IndexOf("BauListViewUdt");
    // The activated row is handed over with its cells, and the file to open is taken from the name
    // in it.
    page.Model.ActivateRow(grid, rows()[1]);
    ASSERT_EQ(editors.Open.size(), 1u);
    EXPECT_EQ(editors.Open[0].Kind, UDTOpt);
    EXPECT_EQ(editors.Open[0].File, "b.udt");
    // An empty row (the table of a folder without types) opens nothing.
    page.Model.ActivateRow(grid, {"0", ""});
    EXPECT_EQ(editors.Open.size(), 1u);
    UdtList().ClearUpUdtList();
}

TEST_F(CouplingPagesTest, TwinCatPageTakesOnlyANetIdAsLocalAddressAndNamesThePingAddress) {
    auto c = Make<korvex::cds::TExternTwinCat>("TwinCAT", 1);
    Page page(*c);
    int32_t port = 0;
    page.Control<kc::NumPanelModel>("LePortNr").GetNumData(port);
    EXPECT_EQ(port, 852);
    page.Type("LePartnerAdr", "192.168.7.5.1.1");
    page.Type("LdLocalAddress", "10.0.0.1.1.1");
    page.Model.GetData();
    EXPECT_EQ(c->LocalAddress(), "10.0.0.1.1.1");
    page.Refresh();
    EXPECT_EQ(page.Text("LeAddrForPing"), "192.168.7.5");
    EXPECT_EQ(page.Text("LdReadStateResult"), "OK");
    // Four numbers form an IP address but no net id, so GetData throws and the address accepted
    // before remains in the coupling.
    page.Type("LdLocalAddress", "10.0.0.1");
    EXPECT_ANY_THROW(page.Model.GetData());
    EXPECT_EQ(c->LocalAddress(), "10.0.0.1.1.1") << "the setting keeps its value";
}

// Runs the page through a full life: typing, connecting, storing, losing the partner, connecting
// again and disconnecting. Later steps build on the state that earlier ones left.
TEST_F(CouplingPagesTest, ModbusPageConnectsWithWhatWasTypedAndTheProjectKeepsIt) {
    auto c = Make<TExternSchnittstelleModbusTcp>("ModbusTCP", 2);
    c->Load();
    Page page(*c);
    EXPECT_EQ(page.Control<kc::StringPanelModel>("MaskEditIpAdrFremd").Text(), "0.0.0.0");
    page.Type("EdName", "Presse");
    // The blanks around the address are there on purpose; the socket and the stored setting must
    // both have it without them.
    page.Type("MaskEditIpAdrFremd", " 127.0.0.1 ");
    page.Type("NpPort", 1502);
    page.Type("NpUnitId", 17);
    page.Type("NpInputDbNr", 10);
    page.Type("NpInputStartRegisterDez", 100);
    page.Type("NpOutputDbNr", 11);
    page.Type("NpOutputStartRegisterDez", 200);
    // No GetData comes before the click: the button takes the typed fields itself before it
    // connects.
    page.Click("BConnect");
    // at() throws when no socket was opened, so a connection that was never tried fails the test
    // at this point.
    FakeTcpClient* socket = Transports.Clients.at(0);
    EXPECT_EQ(socket->Host, "127.0.0.1");
    EXPECT_EQ(socket->Port, 1502);
    ASSERT_TRUE(c->GetAktiv());
    EXPECT_TRUE(page.Lamp("CbConnected"));
    EXPECT_EQ(page.Text("LState"), "verbunden");
    EXPECT_EQ(page.Text("MaskEditIpAdrEigen"), "127.0.0.1");

    c->Store();
    // A new object on the same channel starts without the typed values, so what it shows after
    // Load must have come through the ini file.
    auto again = Make<TExternSchnittstelleModbusTcp>("ModbusTCP", 2);
    again->Load();
    EXPECT_EQ(again->EdName, "Presse");
    EXPECT_EQ(again->Tcp_FremdeAdr, "127.0.0.1");
    EXPECT_EQ(again->Tcp_Port, 1502);
    EXPECT_EQ(again->Unit_ID, 17);
    EXPECT_EQ(again->Send_DbNr_Raw, 10);
    EXPECT_EQ(again->StartRegsInput, 100);
    EXPECT_EQ(again->Receive_DbNr_Raw, 11);
    EXPECT_EQ(again->StartRegOutput, 200);

    // The partner goes away: the message list says so, the status bar's field is asked to
    // follow, and the page shows the coupling off and trying again.
    MainForm->Clear();
    // The fake has no partner that could go away, so the test marks the socket as connected and
    // raises the disconnect event by hand.
    socket->Connected = true;
    socket->Events.OnDisconnect();
    EXPECT_FALSE(c->GetAktiv());
    int lost = 0;
    // Each comparison adds 0 or 1, so lost is the number of matching entries, and exactly one is
    // wanted. The text names the coupling and its partner with the port.
    for (const auto& m : korvex::MeldungenSnapshot()) lost += m.Text.find("Presse: Verbindung zum Partner 127.0.0.1:1502 verloren") != std::string::npos;
    EXPECT_EQ(lost, 1);
    EXPECT_EQ(MainForm->Posted(korvex::msg::SchnittstellenStatusAenderung).size(), 1u);
    page.Refresh();
    EXPECT_FALSE(page.Lamp("CbConnected"));
    EXPECT_EQ(page.Text("LState"), "Verbindung verloren, neuer Verbindungsaufbau ...");

    // The user's own disconnect is no loss.
    page.Click("BConnect");
    ASSERT_TRUE(c->GetAktiv());
    // Removes the report of the loss above. Only then does an empty list prove that disconnecting
    // by button reports nothing.
    korvex::ClearAndCloseMeldungen();
    page.Click("BDisconnect");
    EXPECT_FALSE(c->GetAktiv());
    EXPECT_TRUE(korvex::MeldungenSnapshot().empty());
}

// "Active" on and off: the status bar's coupling field is asked to follow each time.
TEST_F(CouplingPagesTest, SwitchingACouplingTellsTheStatusBar) {
    // The process id makes the shared name unique, so test processes running at the same time do
    // not meet in one memory area.
    korvex::couplings::MemoryIntfName() = "KORVEX_PAGES_TEST_" + std::to_string(::getpid());
    for (const char* type : {"Memory", "ModbusTCP"}) {
        SCOPED_TRACE(type);
        auto c = korvex::MakeCoupling(type, 1);
        // Only the Modbus coupling has a partner address to fill in. For the Memory coupling the
        // cast gives null and the line does nothing.
        if (auto* m = dynamic_cast<TExternSchnittstelleModbusTcp*>(c.get())) m->Tcp_FremdeAdr = "127.0.0.1";
        MainForm->Clear();
        // CbActiveClick returns the state reached, so true means the coupling really went active.
        // The posted messages are not cleared in between, hence one after switching on and two
        // after switching off.
        EXPECT_TRUE(c->CbActiveClick(true));
        EXPECT_EQ(MainForm->Posted(korvex::msg::SchnittstellenStatusAenderung).size(), 1u);
        EXPECT_FALSE(c->CbActiveClick(false));
        EXPECT_EQ(MainForm->Posted(korvex::msg::SchnittstellenStatusAenderung).size(), 2u);
    }
    // The name is held globally, so it is set back for the tests that follow.
    korvex::couplings::MemoryIntfName() = "KORVEX_MEMOROY_INTF";
}

// Most values lie just beyond a limit, such as 256 for a unit id of one byte, 65536 for a port,
// and 0 and 65537 for the receive size. The last column is the part of the error text that names
// the field by its caption together with the refused value.
TEST_F(CouplingPagesTest, AFieldOutsideItsLimitsIsRefusedByNameAndTheSettingStays) {
    struct Case {
        const char* type;
        const char* control;
        double value;
        const char* says;
    } cases[] = {
        {"ModbusTCP", "NpUnitId", 256, "\"Unit ID\" = 256"},
        {"ModbusTCP", "NpUnitId", -1, "\"Unit ID\" = -1"},
        {"ModbusTCP", "NpPort", 70000, "\"Port\" = 70000"},
        {"ModbusTCP", "NpInputDbNr", 65001, "\"DB no for Inputs\" = 65001"},
        {"TCP", "LeReceiveGroesse", 0, "\"Receive_Groesse\" = 0"},
        {"TCP", "LeReceiveGroesse", 65537, "\"Receive_Groesse\" = 65537"},
        {"TCP", "LePortNr", 65536, "\"Port\" = 65536"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.control) + " " + std::to_string(k.value));
        auto c = korvex::MakeCoupling(k.type, 0);
        c->Load();
        // Storing first puts the coupling's values into the ini file, so the snapshot compares
        // like with like. A key that the type does not write reads as "?" both times.
        c->Store();
        const std::string before = korvex::ZqIniFile()->ReadString("Schnittstelle0", "Receive_Groesse", "?") + "/" +
                                   korvex::ZqIniFile()->ReadString("Schnittstelle0", "Unit_ID", "?");
        Page page(*c);
        page.Type(k.control, k.value);
        try {
            // A return without an exception means that the value was accepted, and the next line
            // reports that as a failure.
            page.Model.TakeWithoutClose({});
            ADD_FAILURE() << "taken";
        } catch (const std::exception& e) {
            EXPECT_NE(std::string(e.what()).find(k.says), std::string::npos) << e.what();
        }
        // Storing again writes whatever the coupling holds now. Had the refused value got into it,
        // the ini texts would differ from the snapshot.
        c->Store();
        EXPECT_EQ(korvex::ZqIniFile()->ReadString("Schnittstelle0", "Receive_Groesse", "?") + "/" +
                      korvex::ZqIniFile()->ReadString("Schnittstelle0", "Unit_ID", "?"),
                  before);
    }
}

// A unit id is one byte. Cutting 300 down to a byte would give 300 - 256 = 44, an id that could
// belong to another device; the expected result is 0 and one message with section, key and value.
TEST_F(CouplingPagesTest, AStoredUnitIdThatIsNoByteIsReportedWithItsPlaceAndNotSent) {
    korvex::ZqIniFile()->WriteInteger("Schnittstelle1", "Unit_ID", 300);
    auto c = Make<TExternSchnittstelleModbusTcp>("ModbusTCP", 1);
    c->Load();
    EXPECT_EQ(c->Unit_ID, 0);
    EXPECT_EQ(Messages->Count("[Schnittstelle1] Unit_ID=300"), 1);
}

// The name is the last part of the path without its last extension, so the inner dot of
// Linie.v2.xml stays. An empty answer from the dialog means cancelled and leaves the name alone.
TEST_F(CouplingPagesTest, LoadKeepsTheBareNameOfTheChosenDocument) {
    struct Case {
        const char* chosen;
        const char* name;
    } cases[] = {
        {"/home/u/../plc/Linie.v2.xml", "Linie.v2"},
        {"Presse.xml", "Presse"},
        {"", "vorher"},  // cancelled
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.chosen);
        auto c = Make<TExternSchnittstelleTcp>("TCP", 3);
        c->EdName = "vorher";
        Page page(*c);
        page.Values.Ui = [&](TUiRequest r, const std::string&) {
            EXPECT_EQ(r, TUiRequest::ChooseInterfaceFile);
            return std::string(k.chosen);
        };
        page.Click("BLoad");
        EXPECT_EQ(c->EdName, k.name);
        EXPECT_EQ(page.Control<kc::StringPanelModel>("EdName").Text(), k.name);
        // The ini entry is checked only after a real choice. All cases use channel 3, so in the
        // cancelled case the name from an earlier one can still stand there.
        if (*k.chosen) {
            EXPECT_EQ(korvex::ZqIniFile()->ReadString("Schnittstelle3", "Name", "?"), k.name);
        }
    }
}

// Letters, digits, dots and an inner hyphen pass. Blanks, shell characters, a leading hyphen and
// an empty text are answered with a message and never reach the ping request.
TEST_F(CouplingPagesTest, PingTakesOnlyAnAddressOrAHostName) {
    struct Case {
        const char* address;
        bool pinged;
    } cases[] = {
        {"192.168.0.10", true}, {"plc-1.local", true}, {"1.2.3.4 & rm x", false}, {"-c1", false},
        {"", false},            {"a;b", false},        {"$(id)", false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.address);
        auto c = Make<TExternSchnittstelleTcp>("TCP", 0);
        Page page(*c);
        page.Type("LePartnerAdr", k.address);
        std::vector<std::pair<TUiRequest, std::string>> asked;
        // Only records the request, so the test sends no ping of its own.
        page.Values.Ui = [&](TUiRequest r, const std::string& arg) {
            asked.emplace_back(r, arg);
            return std::string();
        };
        page.Click("BPing");
        // Exactly one request must come per click, either the ping or the message, never both.
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked[0].first, k.pinged ? TUiRequest::Ping : TUiRequest::Message);
        if (k.pinged) {
            EXPECT_EQ(asked[0].second, k.address);
        }
    }
}

TEST_F(CouplingPagesTest, TheLiveStateFollowsTheCoupling) {
    auto c = Make<TExternSchnittstelleModbusTcp>("ModbusTCP", 0);
    Page page(*c);
    c->LiGesendet = 7;
    c->LiUntypical2 = 2;
    c->LiTimeToAnswerOutputs = 3;
    // Each bit of the word drives one lamp. 0x0009 has bits 0 and 3 set, so lamps 0 and 3 are on
    // and lamp 1 is off; 0x8000 has bit 15 alone.
    c->OutputModul1 = 0x0009;
    c->OutputModul2 = 0x8000;
    page.Refresh();
    EXPECT_EQ(page.Text("LiGesendet"), "7");
    EXPECT_EQ(page.Text("LiUntypical2"), "2");
    EXPECT_EQ(page.Text("LiTimeToAnswerOutputs"), "3");
    EXPECT_TRUE(page.Lamp("OutputModul1_0"));
    EXPECT_FALSE(page.Lamp("OutputModul1_1"));
    EXPECT_TRUE(page.Lamp("OutputModul1_3"));
    EXPECT_TRUE(page.Lamp("OutputModul2_15"));
    EXPECT_FALSE(page.Lamp("OutputModul2_0"));
    page.Click("BResetCounter");
    // The test does not refresh between click and check: the button itself brings the cleared
    // counter to the page.
    EXPECT_EQ(page.Text("LiGesendet"), "0");
    // The generator's notice shows only on a coupling it configured.
    EXPECT_FALSE(page.Model.Controls()[*page.Model.IndexOf("LValuesByMakroIn")].Shown);
    auto tcp = Make<TExternSchnittstelleTcp>("TCP", 1);
    tcp->ValuesByMakro = true;
    Page generated(*tcp);
    generated.Refresh();
    EXPECT_TRUE(generated.Model.Controls()[*generated.Model.IndexOf("LValuesByMakroIn")].Shown);
    EXPECT_EQ(generated.Text("LValuesByMakroOut"), "Werte durch Erstell-Makro erzeugt, nur darüber verändern.");
}

// The valid address and the invalid name are taken in separate steps, which shows that a refused
// name leaves the setting at _Korvex_inputs.
TEST_F(CouplingPagesTest, RslPageTakesTheMappingNamesOnlyWhenValidAndTellsTheDriver) {
    auto c = Make<TExternSchnittstelleRsl>("RSLinx", 0);
    Page page(*c);
    EXPECT_EQ(page.Text("ComboDriver"), "EtherNet/IP (TCP 44818)");
    page.Click("BTestDriver");
    EXPECT_TRUE(Messages->Saw("1 Treiber gefunden"));
    page.Type("MeIpAddr", "10.0.0.7");
    page.Model.TakeWithoutClose({});
    EXPECT_EQ(c->PlcIpAdr, "10.0.0.7");
    // The text breaks the naming rule twice: it starts with a digit and contains a hyphen.
    page.Type("EdInputMapping", "1a-b");
    try {
        page.Model.TakeWithoutClose({});
        ADD_FAILURE() << "taken";
    } catch (const std::exception& e) {
        EXPECT_NE(std::string(e.what()).find("\"1a-b\" is not a valid name"), std::string::npos) << e.what();
    }
    EXPECT_EQ(c->MapInput, "_Korvex_inputs");
    // The invalid text is still in the field and would make the next take fail too, so a valid
    // name is typed back first.
    page.Type("EdInputMapping", "_Korvex_inputs");
    // Control-Net: no driver, and the page says why.
    page.Control<kc::ComRadioGroupModel>("RgProtokoll").SetData(0);
    page.Model.TakeWithoutClose({});
    EXPECT_TRUE(c->ControlNet);
    page.Refresh();
    EXPECT_EQ(page.Text("ComboDriver"), "");
    EXPECT_NE(page.Text("LControlNet").find("keinen Treiber"), std::string::npos);
    EXPECT_TRUE(page.Model.Controls()[*page.Model.IndexOf("LControlNet")].Shown);
}

TEST_F(CouplingPagesTest, RslBaseIoPagesEditTheTypesAndTheBaseTagsAndAnUnnamedCouplingAsksForItsName) {
    auto c = Make<TExternSchnittstelleRsl>("RSLinx", 0);
    for (const char* n : {"Start", "Stop", "Speed"}) {
        korvex::symbols::TMetaBaseTag r;
        r.FBaseTagName = n;
        c->FBaseTagList.Rows.push_back(r);
    }
    // Speed gets a type of its own beforehand, to show below that "Default INT" does not overwrite
    // one.
    c->FBaseTagList.Rows[2].FDataTypeStr = "REAL";
    Page page(*c);
    EXPECT_TRUE(CouplingPages("RSLinx").Decl.FindPage("TbBaseIoTypes"));
    // The types: added once whatever their case, deleted by the chosen entry.
    for (const char* t : {"DINT", "INT", "dint"}) {
        page.Type("ComboBaseTagTypes", t);
        page.Click("BAddBaseTagType");
    }
    EXPECT_EQ(c->BaseTagTypes, (std::vector<std::string>{"DINT", "INT"}));
    // The coupling's list of types and the one the base tag list filters by must agree after each
    // change.
    EXPECT_EQ(c->FBaseTagList.FBaseTagTypeArr, c->BaseTagTypes);
    auto& types = page.Control<kc::TavuStringGridModel>("ListBoxBaseTagTypes");
    EXPECT_EQ(types.Cell(1, types.FixedRows() + 1), "INT");
    // Deleting ignores case as adding does: int removes INT.
    page.Type("ComboBaseTagTypes", "int");
    page.Click("BDeleteBaseTagType");
    EXPECT_EQ(c->BaseTagTypes, (std::vector<std::string>{"DINT"}));
    page.Type("ComboBaseTagTypes", "1x");
    page.Click("BAddBaseTagType");
    // An error in a button's action ends in the factory's error list and does not leave Click as
    // an exception, unlike a failing TakeWithoutClose.
    ASSERT_EQ(page.Factory.Errors.size(), 1u);
    EXPECT_NE(page.Factory.Errors[0].find("\"1x\" is not a valid name"), std::string::npos);
    EXPECT_EQ(c->BaseTagTypes.size(), 1u);

    // The base tags: the direction typed into the grid is taken; "Default INT" fills the
    // directed rows without type.
    auto& grid = page.Control<kc::TavuStringGridModel>("BaseTagGrid");
    ASSERT_EQ(grid.Cell(2, grid.FixedRows()), "Start");
    // Column 1 is the direction. Start gets E, Speed gets A, and Stop in between stays empty.
    grid.SetCell(1, grid.FixedRows(), "E");
    grid.SetCell(1, grid.FixedRows() + 2, "A");
    page.Click("BDefaultINT");
    // The typed E is stored as I, the international letter for inputs.
    EXPECT_EQ(c->FBaseTagList.Rows[0].Cell(1), "I");
    EXPECT_EQ(c->FBaseTagList.Rows[0].FDataTypeStr, "INT");
    EXPECT_EQ(c->FBaseTagList.Rows[1].FDataTypeStr, "") << "a row of no direction keeps no type";
    EXPECT_EQ(c->FBaseTagList.Rows[2].FDataTypeStr, "REAL");
    EXPECT_EQ(grid.Cell(3, grid.FixedRows()), "INT") << "the grid shows the rows anew";
    page.Click("BClearBaseTags");
    EXPECT_TRUE(c->FBaseTagList.Rows.empty());

    // "Save" of a coupling named "unbekannt": the save dialog names the document; cancelled,
    // nothing is stored and the name stays.
    c->EdName = "unbekannt";
    std::vector<TUiRequest> asked;
    std::string answer;
    page.Values.Ui = [&](TUiRequest r, const std::string&) {
        asked.push_back(r);
        return answer;
    };
    // The page was filled before the coupling got this name, and the button takes the field's
    // text. The name therefore has to be typed as well, or the older one would count.
    page.Type("EdName", "unbekannt");
    page.Click("BStore");
    EXPECT_EQ(asked, std::vector<TUiRequest>{TUiRequest::ChooseDocName});
    EXPECT_EQ(c->EdName, "unbekannt");
    // From the chosen path only line7 becomes the name, without folder and extension.
    answer = (Folder.Path() / "line7.xml").string();
    page.Click("BStore");
    EXPECT_EQ(c->EdName, "line7");
    EXPECT_EQ(page.Control<kc::StringPanelModel>("EdName").Text(), "line7");
    EXPECT_FALSE(std::filesystem::exists(Folder.Path() / "unbekannt.xml"));
}

// One click on the L5K export has to do it all: the connection path, the data types, the base tags
// and the alias table.
TEST_F(CouplingPagesTest, RslReadDataTypesTakesTheCommPathListsTheBaseTagsAndShowsTheAliasTable) {
    korvex::test::CurrentFolderScope in(Folder.Path());
    // The stream is a temporary and closes at the end of the statement, so the file is completely
    // written before the page reads it.
    std::ofstream(Folder.Path() / "p.L5K", std::ios::binary)
        << "CONTROLLER C (CommPath := \"AB_ETHIP-1\\10.1.2.3\\Backplane\\4\")\r\n"
           "DATATYPE Motor (FamilyType := NoFamily)\r\n\tDINT speed;\r\nEND_DATATYPE\r\n"
           "MODULE m\r\nEND_MODULE\r\nTAG\r\n Start : INT;\r\n Level : REAL;\r\n B0 OF Local:1:I.Data.0;\r\nEND_TAG\r\n";
    // The data types' source becomes UDTs through the program's STL importer.
    korvex::symbols::SetAwlImporter(
        [](const std::vector<std::string>& lines, const std::string& source) { ImportAwlQuelle(lines, source); });
    // The importer is installed globally. The destructor removes it however the test ends, also
    // when a failed ASSERT returns early.
    struct TUninstall {
        ~TUninstall() { korvex::symbols::SetAwlImporter({}); }
    } uninstall;
    auto c = Make<TExternSchnittstelleRsl>("RSLinx", 0);
    c->BaseTagTypes = {"INT", "DINT"};
    Page page(*c);
    page.Type("EdL5KFileName", (Folder.Path() / "p.L5K").string());
    page.Click("BReadTagExport");
    ASSERT_TRUE(page.Factory.Errors.empty()) << page.Factory.Errors.front();
    EXPECT_EQ(c->PlcIpAdr, "10.1.2.3");
    EXPECT_EQ(c->PlcSlot, 4);
    EXPECT_EQ(page.Control<kc::StringPanelModel>("MeIpAddr").Text(), "10.1.2.3");
    // REAL is no base I/O type; the module's base tag is a DINT.
    auto& grid = page.Control<kc::TavuStringGridModel>("BaseTagGrid");
    // The alias B0 points to bit 0 of Local:1:I.Data. The base tag is the address without the bit,
    // with the colons and the dot turned into underscores.
    EXPECT_EQ(grid.Cell(2, grid.FixedRows()), "Local_1_I_Data");
    EXPECT_EQ(grid.Cell(2, grid.FixedRows() + 1), "Start");
    EXPECT_EQ(c->FBaseTagList.Rows.size(), 2u);
    EXPECT_FALSE(MainForm->Posted(3060).empty()) << "the alias table opens";
    EXPECT_NE(UdtList().GetUserDefinedType("Motor"), nullptr);
    EXPECT_TRUE(std::filesystem::exists(Folder.Path() / "p.AWL"));
}

TEST_F(CouplingPagesTest, RslStructureGridsShowEachStructureAndTakeTypedNames) {
    // Sorting makes the collection UDT anew in the block folder: without a project that is the
    // working folder, here one of the test's own.
    korvex::test::TempFolder blocks{"korvex-rsl-structs-"};
    korvex::test::CurrentFolderScope inBlocks(blocks.Path());
    auto c = Make<TExternSchnittstelleRsl>("RSLinx", 0);
    // There is no block DB77 in this test, so the rows show names derived from the text but "Tag
    // not found" as description.
    c->InputStructs = {"DB77.a", "DB77.b"};
    Page page(*c);
    auto& grid = page.Control<kc::TavuStringGridModel>("StructCollGridEing");
    EXPECT_EQ(grid.Titles(), (std::vector<std::string>{"No", "Use", "Korvex Name", "PLC Name", "Data Type", "Size", "Description"}));
    const int32_t top = grid.FixedRows();
    EXPECT_EQ(grid.Cell(2, top + 1), "DB77.b");
    EXPECT_EQ(grid.Cell(3, top + 1), "DB77_b");
    EXPECT_EQ(grid.Cell(6, top), "Tag not found") << "a block that is not there";
    // "-" in "Use" drops a row; a name typed into a new row joins.
    grid.SetCell(1, top, "-");
    // The added row becomes the last one and takes the new name. With DB77.a dropped by its "-",
    // DB77.b and DB78.c remain.
    grid.SetRowCount(grid.RowCount() + 1);
    grid.SetCell(2, grid.RowCount() - 1, "DB78.c");
    page.Model.TakeWithoutClose({});
    EXPECT_EQ(c->InputStructs, (std::vector<std::string>{"DB77.b", "DB78.c"}));
    // Sort and Clear ask first; "No" changes nothing.
    c->InputStructs = {"DB9.z", "DB10.a", "DB9.b"};
    // The list was changed in the coupling and not through the page, so the grid must be filled
    // again. The button works on what the grid holds.
    page.Model.SetData();
    Messages->Answer = korvex::mrNo;
    page.Click("BSortStatusStructs");
    EXPECT_TRUE(Messages->Saw("#110724_1533"));
    EXPECT_EQ(c->InputStructs[0], "DB9.z");
    Messages->Answer = korvex::mrYes;
    page.Click("BSortStatusStructs");
    // The part after the dot decides: a, b, z. That puts DB9.b before DB9.z although it was
    // entered last.
    EXPECT_EQ(c->InputStructs, (std::vector<std::string>{"DB10.a", "DB9.b", "DB9.z"})) << "by member name";
    EXPECT_EQ(grid.Cell(2, top), "DB10.a");
    page.Click("BClearAllStatusStructs");
    EXPECT_TRUE(Messages->Saw("unwiderruflich"));
    EXPECT_TRUE(c->InputStructs.empty());
}

// Lines dragged from a block editor onto a structure grid: a line of the controller's layout
// takes the row under the point (a row is inserted where one is named), one of the S7 layout
// is refused and changes nothing.
TEST_F(CouplingPagesTest, RslStructureGridsTakeDroppedDeclarationLinesOfTheControllersLayoutOnly) {
    korvex::blocks::RegisterSpsProg();
    UdtList().ClearUpUdtList();
    TAlignOrder rsl;
    rsl.SetFuerRSL();
    // Makes a type with a single DINT. Called for R8 and S8, it gives two types that differ only
    // in their layout.
    auto udt = [](const std::string& name) {
        TUdt* u = UdtList().CreateUserDefinedTypeBySym(name);
        u->DekloB()->AddNewLine("a", StatDekla, "DINT");
        u->DekloB()->UpdateMainDekla();
        return u;
    };
    // Only R8 and the block that uses it get the controller's layout. S8 and DB31 keep the one
    // they were created with and serve as the refused case.
    SetDeklaAlignOrder(*udt("R8")->DekloB(), rsl);
    udt("S8");
    TS7DB* rslDb = MakeDataBlock(30, {{"r", "\"R8\""}, {"r2", "\"R8\""}});
    SetDeklaAlignOrder(*rslDb->DekloB(), rsl);
    MakeDataBlock(31, {{"s", "\"S8\""}, {"n", "INT"}});

    auto c = Make<TExternSchnittstelleRsl>("RSLinx", 0);
    c->InputStructs = {"DB30.r"};
    Page page(*c);
    auto& grid = page.Control<kc::TavuStringGridModel>("StructCollGridEing");
    const size_t at = *page.Model.IndexOf("StructCollGridEing");
    const int32_t top = grid.FixedRows();
    ASSERT_EQ(grid.RowCount(), top + 2) << "the structure and the empty row that takes a new one";
    // From the formats offered the grid picks the declaration line even when plain text comes
    // first. An empty result means that nothing can be dropped at that cell.
    EXPECT_EQ(page.Model.DropFormat(at, {"text/plain", DeklaLineDragMime}, 0, 2), DeklaLineDragMime);
    EXPECT_EQ(page.Model.DropFormat(at, {DeklaLineDragMime}, 0, 3), "") << "only the \"Korvex Name\" column";

    struct Case {
        const char* name;
        int32_t row;
        std::vector<std::string> structs;
    };
    // The cases build on each other, starting from DB30.r alone. The second shows that blanks are
    // trimmed and that a name already listed is accepted without a second row. The third shows
    // that a name without a declaration is not refused but appended.
    for (const Case& k : {Case{"DB30.r2", 0, {"DB30.r2", "DB30.r"}},  // a named row: inserted before it
                          Case{" DB30.r2 ", 2, {"DB30.r2", "DB30.r"}},  // the empty row, but listed once
                          Case{"DB77.gone", 2, {"DB30.r2", "DB30.r", "DB77.gone"}}}) {
        EXPECT_TRUE(page.Model.Drop(at, {DeklaLineDragMime, k.name, k.row, 2})) << k.name;
        EXPECT_EQ(c->InputStructs, k.structs) << k.name;
    }
    EXPECT_EQ(grid.Cell(1, top), "X");
    EXPECT_EQ(grid.Cell(2, top), "DB30.r2");
    EXPECT_EQ(grid.Cell(4, top), "R8") << "the row shows what its declaration says";
    EXPECT_EQ(grid.Cell(2, grid.RowCount() - 1), "") << "an empty row stays at the end";

    // A refused drop returns false and leaves its reason in the factory's error list, one entry
    // per attempt.
    EXPECT_FALSE(page.Model.Drop(at, {DeklaLineDragMime, "DB31.s", 1, 2}));
    EXPECT_FALSE(page.Model.Drop(at, {DeklaLineDragMime, "DB31.n", 1, 2})) << "an elementary line of the S7 layout too";
    ASSERT_EQ(page.Factory.Errors.size(), 2u);
    EXPECT_EQ(page.Factory.Errors[0], "#110718_0815\r\nFür RsLogix müssen ALLE UDTs Alignment DWord und Byteorder LittleEndian haben");
    EXPECT_EQ(c->InputStructs.size(), 3u) << "nothing changed";
    EXPECT_EQ(grid.Cell(2, top + 1), "DB30.r");
    // The order grid takes them too, into its own list.
    EXPECT_TRUE(page.Model.Drop(*page.Model.IndexOf("StructCollGridAusg"), {DeklaLineDragMime, "DB30.r", 0, 2}));
    EXPECT_EQ(c->OutputStructs, (std::vector<std::string>{"DB30.r"}));
    UdtList().ClearUpUdtList();
}

}  // namespace
