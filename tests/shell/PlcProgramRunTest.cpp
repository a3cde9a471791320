// Project folders whose PLC program is only on disk, opened through the project and run
// through the scan as a user's would be: blocks load when they are first called, the
// organisation blocks compile at the start, the clock memory and OB 35 run in virtual time.
#include <algorithm>
#include <atomic>
#include <filesystem>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "ShellFixture.h"
#include "core/FloatCell.h"
#include "core/platform/AtomicFile.h"
#include "plant/SimGlobals.h"
#include "plc/blocks/BlockFiles.h"
#include "plc/compiler/StmtLines.h"
#include "plant/ElStatik.h"
#include "plant/ModulFactory.h"
#include "plant/PlantLists.h"
#include "plant/SimulationU.h"
#include "plant/UnDo.h"
#include "plc/blocks/S7Bau.h"
#include "plc/blocks/S7DB.h"
#include "plc/blocks/SPSProgU.h"
#include "plc/cpu/CpuHost.h"
#include "plc/cpu/CpuIdleJobs.h"
#include "plc/cpu/S7MemU.h"
#include "plc/cpu/ZwischenList.h"
#include "plc/compiler/CompileManager.h"
#include "plc/blocks/UdtList.h"
#include "plc/types/BlockNames.h"
#include "symbols/SymList.h"
#include "shell/SimulationPart.h"
#include "signals/Schnittstelle.h"
#include "support/Signals.h"
#include "support/Wait.h"

namespace fs = std::filesystem;

namespace {

using Lines = std::vector<std::pair<TCom, std::string>>;
using Interface = std::vector<std::tuple<const char*, TDeklaTyp, const char*>>;

class PlcProgramRun : public shell_test::ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        Folder = MakeProject("Plc");
    }
    void TearDown() override {
        if (Core && korvex::shell::ProjektSimulation()) korvex::shell::ProjektSimulation()->StopSimulation();
        ShellFixture::TearDown();
    }

    // A block file written by the block list's own save; nothing stays in memory.
    void WriteBlock(TOpt kind, uint16_t nr, const Lines& lines, const Interface& interface = {}) {
        korvex::test::CurrentFolderScope in(Folder);
        auto* b = static_cast<TS7Bau*>(CodeBausteinList().CreateCodeBaustein(kind, nr));
        for (const auto& [name, d, type] : interface) b->FDeklaB->AddNewLine(name, d, type);
        b->FDeklaB->UpdateMainDekla();
        for (const auto& [c, text] : lines) b->an(0)->Add(compilertest::TextLine(c, text));
        ASSERT_TRUE(b->SaveToFileAs((Folder / BauFileNameStr(kind, nr)).string()));
        korvex::test::ResetBlockState();
    }
    void WriteDb(uint16_t nr, const Interface& lines) {
        korvex::test::CurrentFolderScope in(Folder);
        TS7DB* db = DbList().SetBlock(std::make_unique<TS7DB>(DB_Opt, NrSym(nr), nullptr));
        for (const auto& [name, d, type] : lines) db->DekloB()->AddNewLine(name, d, type);
        db->DekloB()->UpdateMainDekla();
        ASSERT_TRUE(db->SaveToFileAs((Folder / BauFileNameStr(DB_Opt, nr)).string()));
        korvex::test::ResetBlockState();
        korvex::test::ResetCpuState();
    }
    void WriteProps(const std::function<void(TCpuProps&)>& set) {
        TCpuProps p;
        set(p);
        p.SaveToFile((Folder / "Props.Cpu").string());
        TaktMerkerAktiv = false;
    }
    // A plant file of one static element with this script, written by the plant editor.
    void WriteScriptPlant(const char* name, const std::vector<std::string>& vars, const std::vector<std::string>& script,
                          TVect pos = {}) {
        korvex::test::CurrentFolderScope in(Folder);
        MakeCore();
        korvex::shell::TAnlageEdit* edit = korvex::shell::AnlageEdit();
        ASSERT_NE(edit, nullptr);
        edit->NewAnlageEdit();
        auto* el = static_cast<TElStatik*>(korvex::CreateElementByName("TElStatik"));
        {
            TUnDoBlockScope quiet;
            el->SetEdiElName(name);
        }
        el->FVarText = vars;
        el->FScriptLines = script;
        el->FAbsPos = pos;
        el->RenewScriptState();
        edit->WriteAnlageFile((Folder / "Anlage.SAN").string());
        edit->NewAnlageEdit();
    }
    void OpenAndStart() {
        korvex::test::ResetBlockState();
        korvex::test::ResetCpuState();
        auto& core = MakeCore();
        ASSERT_TRUE(core.FirstActivate({Folder.string()}).Loaded);
        Pump();
        core.Commands().AStartExecute();
        Pump();
        ASSERT_EQ(SimGlobals().Status(), TSimulationStatus::Run) << Boxes();
    }
    // Runs f on the main thread while the CPU waits in the scan's download step (at once
    // when the plant stands): the test reads and writes the process image as a window does.
    void AtCpuPause(const std::function<void()>& f) {
        std::atomic<bool> done{false};
        korvex::cpu::RunWhileCpuIdle([&] {
            f();
            done = true;
        });
        ASSERT_TRUE(korvex::test::WaitFor([&] {
            Pump();
            return done.load();
        }));
    }
    // The main loop serves the CPU thread until cond holds.
    bool RunUntil(const std::function<bool()>& cond) {
        return korvex::test::WaitFor([&] {
            bool holds = false;
            AtCpuPause([&] { holds = cond(); });
            return holds;
        });
    }
    std::string Boxes() const {
        std::string s;
        for (const auto& t : Messages->Texts) s += t + " | ";
        return s;
    }
    static uint8_t Out(uint32_t byte) { return *ImageByte(AAdr, byte); }
    static uint8_t Flag(uint32_t byte) { return *ImageByte(MAdr, byte); }

    fs::path Folder;
};

TEST_F(PlcProgramRun, BlocksOnlyOnDiskAreCalledOpenedAndRun) {
    WriteBlock(FB_Opt, 2, {{l__tok, "B#16#11"}, {t__tok, "AB 0"}}, {{"count", StatDekla, "INT"}});
    WriteBlock(FC_Opt, 1, {{l__tok, "#x"}, {t__tok, "#y"}}, {{"x", FInDekla, "INT"}, {"y", FOutDekla, "INT"}});
    WriteBlock(FC_Opt, 3, {{l__tok, "B#16#33"}, {t__tok, "AB 1"}});
    WriteDb(10, {{"b", StatDekla, "BYTE"}});
    WriteBlock(OB_Opt, 1,
               {{caltok, "FB 2, DB 2"},
                {caltok, "FC 1"}, {partok, "EW 0"}, {partok, "AW 2"},
                {UC_tok, "FC 3"},
                {auftok, "DB 10"}, {l__tok, "DBB 0"}, {t__tok, "AB 4"}});
    OpenAndStart();
    AtCpuPause([] { korvex::test::SetImageWord(EAdr, 0, 1234); });
    EXPECT_TRUE(RunUntil([] { return Out(0) == 0x11 && Out(1) == 0x33 && korvex::test::ImageWord(AAdr, 2) == 1234; }))
        << Boxes();
    // A value written into the data block while the CPU runs reaches the running program.
    TS7DB* db10 = DbList().GiveDBlock(10);
    ASSERT_NE(db10, nullptr);
    db10->SetByteAtPos(0, 0x2A);
    EXPECT_TRUE(RunUntil([] { return Out(4) == 0x2A; })) << Boxes();
    EXPECT_TRUE(Messages->Texts.empty()) << Boxes();
}

TEST_F(PlcProgramRun, AnOldUdtFileTakesItsNameFromTheSymbolTableOnLoad) {
    GlobalSymList().ClearUpSymlist();
    GlobalSymList().AddSymbol("Motor", "UDT 3", "Antrieb", true);
    ASSERT_TRUE(GlobalSymList().SaveSymList(Folder));
    GlobalSymList().ClearUpSymlist();
    {
        TUdt old("UDT3");
        old.DekloB()->AddNewLine("x", StatDekla, "INT");
        old.DekloB()->UpdateMainDekla();
        ASSERT_TRUE(old.SaveToFileAs((Folder / "UDT3.S7").string()));
    }
    WriteProps([](TCpuProps&) {});
    auto& core = MakeCore();
    ASSERT_TRUE(core.FirstActivate({Folder.string()}).Loaded) << Boxes();
    EXPECT_TRUE(fs::exists(Folder / "Motor.udt"));
    EXPECT_FALSE(fs::exists(Folder / "UDT3.S7"));
    TUdt* motor = UdtList().GetUserDefinedType("Motor");
    ASSERT_NE(motor, nullptr);
    EXPECT_EQ(motor->BauKopf.BauSyms.FKom, "Antrieb");
    GlobalSymList().ClearUpSymlist();
}

TEST_F(PlcProgramRun, ANewProjectGetsAnEmptyOb1AndRuns) {
    auto& core = MakeCore();
    core.FirstActivate({"-i"});
    const fs::path dir = core.Projekt().ProjektDir();
    ASSERT_TRUE(fs::exists(dir / "OB1.S7"));
    core.Commands().AStartExecute();
    Pump();
    EXPECT_EQ(SimGlobals().Status(), TSimulationStatus::Run) << Boxes();
    EXPECT_TRUE(RunUntil([] { return S7Mem().Exists(OB_Opt, 1); }));
    EXPECT_TRUE(Messages->Texts.empty()) << Boxes();
}

TEST_F(PlcProgramRun, AProjectOpenedAfterAnotherKeepsTheCpuConnectedToItsPlant) {
    WriteBlock(OB_Opt, 1, {{l__tok, "0"}});
    MakeCore().FirstActivate({"-i"});
    // The second core is made before the first goes, as opening another project does.
    OpenAndStart();
    EXPECT_TRUE(korvex::cpu::CpuHost().PlantRunning()) << "the old project's end took the CPU's host away";
    EXPECT_FALSE(korvex::cpu::CpuMemoryFree()) << "the main thread would touch the CPU's memory during a scan";
}

TEST_F(PlcProgramRun, ABlockChangedWhileThePlantRunsIsDownloadedByTheScan) {
    WriteBlock(FC_Opt, 4, {{l__tok, "B#16#1"}, {t__tok, "AB 0"}});
    WriteBlock(OB_Opt, 1, {{UC_tok, "FC 4"}});
    OpenAndStart();
    ASSERT_TRUE(RunUntil([] { return Out(0) == 1; })) << Boxes();
    auto* fc4 = static_cast<TS7Bau*>(CodeBausteinList().GetCodeBaustein(FC_Opt, 4));
    ASSERT_NE(fc4, nullptr);
    fc4->an(0)->an(0)->Arga.FSym = "B#16#2";
    int32_t err = 0;
    CompileManager().CompileEinBau(*fc4, err);
    EXPECT_EQ(err, 405) << "the running CPU takes it in its next download step";
    CompileManager().CompileEinBau(*fc4, err);
    EXPECT_EQ(ZwischenList().Count(), 1u);
    EXPECT_TRUE(RunUntil([] { return Out(0) == 2; })) << Boxes();
    EXPECT_TRUE(ZwischenList().Empty());
}

TEST_F(PlcProgramRun, ADataBlockMadeBySfc22EntersTheListWithItsFile) {
    WriteBlock(SFCOpt, 22, {{FUNCtok, "22"}},
               {{"LOW_LIMIT", FInDekla, "WORD"}, {"UP_LIMIT", FInDekla, "WORD"}, {"COUNT", FInDekla, "WORD"},
                {"RET_VAL", FOutDekla, "INT"}, {"DB_NUMBER", FOutDekla, "WORD"}});
    WriteBlock(OB_Opt, 1,
               {{caltok, "SFC 22"}, {partok, "W#16#14"}, {partok, "W#16#15"}, {partok, "W#16#A"}, {partok, "MW 40"},
                {partok, "MW 42"}});
    OpenAndStart();
    EXPECT_TRUE(RunUntil([] { return korvex::test::ImageWord(MAdr, 42) == 20; })) << Boxes();
    korvex::shell::ProjektSimulation()->StopSimulation();
    TS7DB* db = DbList().GiveDBlock(20);
    ASSERT_NE(db, nullptr);
    EXPECT_EQ(db->PropertyLen(), 10);
    EXPECT_TRUE(fs::exists(Folder / "DB20.S7"));
}

TEST_F(PlcProgramRun, Ob35AndTheClockMemoryRunInVirtualTime) {
    WriteProps([](TCpuProps& p) {
        TaktMerkerAktiv = true;
        p.TaktMerker = 100;
        p.OB35Zeit_ms = 100;
    });
    WriteBlock(OB_Opt, 35, {{l__tok, "MB 20"}, {INC_tok, "1"}, {t__tok, "MB 20"}});
    WriteBlock(OB_Opt, 1, {{l__tok, "MB 100"}, {t__tok, "AB 0"}});
    OpenAndStart();
    ASSERT_TRUE(RunUntil([] { return SimGlobals().VirtualTime() >= 1000; }));
    korvex::shell::ProjektSimulation()->StopSimulation();
    const int32_t vt = SimGlobals().VirtualTime();
    EXPECT_GE(Flag(20), vt / 100 - 1) << "OB 35 every 100 ms";
    EXPECT_LE(Flag(20), vt / 100 + 1);
    // Bit 5 of the clock memory is the 1 Hz clock: it changed while the second passed.
    EXPECT_NE(Flag(100), 0) << "the clock memory byte moves";
    EXPECT_EQ(Out(0), Flag(100)) << "OB 1 reads the clock memory";
}

// The scan runs in the simulation thread; the error names the line of the statement that
// failed, found in the block as it was compiled, and the plant stops.
TEST_F(PlcProgramRun, ARuntimeErrorNamesTheLineOfTheFailingStatement) {
    WriteDb(10, {{"b", StatDekla, "BYTE"}, {"c", StatDekla, "BYTE"}});
    WriteBlock(OB_Opt, 1,
               {{auftok, "DB 10"}, {l__tok, "DBB 0"}, {t__tok, "AB 4"}, {l__tok, "DBB 1"}, {t__tok, "AB 5"},
                {l__tok, "DBW 500"}, {t__tok, "AW 6"}});
    OpenAndStart();
    EXPECT_TRUE(korvex::test::WaitFor([&] {
        Pump();
        return Messages->Saw("Laufzeitfehler in Baustein OB 1");
    })) << Boxes();
    EXPECT_TRUE(Messages->Saw("Netzwerk 1, Zeile 6:")) << Boxes();
    EXPECT_TRUE(korvex::test::WaitFor([] {
        Pump();
        return SimGlobals().Status() != TSimulationStatus::Run;
    }));
}

// The instance DBs the start's compile makes are written when it ends, each as its own
// save writes it.
TEST_F(PlcProgramRun, TheInstanceDbsOfTheStartAreWrittenAsTheirOwnSaveWritesThem) {
    WriteBlock(FB_Opt, 1, {{u__tok, "#in"}, {gl_tok, "#q"}}, {{"in", InDekla, "BOOL"}, {"q", OutDekla, "BOOL"}});
    WriteBlock(OB_Opt, 1,
               {{caltok, "FB 1, DB 5"}, {partok, "E 0.0"}, {partok, "A 0.0"},
                {caltok, "FB 1, DB 6"}, {partok, "E 0.1"}, {partok, "A 0.1"}});
    OpenAndStart();
    const korvex::test::TempFolder other{"korvex-idb-"};
    for (uint16_t nr : {5, 6}) {
        SCOPED_TRACE(nr);
        TS7DB* db = DbList().GiveDBlock(nr);
        ASSERT_NE(db, nullptr) << Boxes();
        EXPECT_TRUE(db->IsInstanzDB());
        EXPECT_FALSE(db->FModified);
        const std::string name = BauFileNameStr(DB_Opt, nr);
        ASSERT_TRUE(fs::exists(Folder / name)) << Boxes();
        ASSERT_TRUE(db->SaveToFileAs((other.Path() / name).string()));
        EXPECT_EQ(korvex::test::TempFolder::ReadFrom(Folder / name),
                  korvex::test::TempFolder::ReadFrom(other.Path() / name));
    }
    EXPECT_TRUE(Messages->Texts.empty()) << Boxes();
}

TEST_F(PlcProgramRun, AnEndlessLoopIsStoppedByTheWatchdog) {
    WriteProps([](TCpuProps& p) { p.WatchDog = true; });
    WriteBlock(OB_Opt, 1, {{spa__tok, "M1: M1"}});
    OpenAndStart();
    // The CPU never pauses in the loop: the main loop only serves it.
    EXPECT_TRUE(korvex::test::WaitFor([&] {
        Pump();
        return Messages->Saw("#141121_0903 WatchDog; endless loop?");
    })) << Boxes();
    EXPECT_TRUE(korvex::test::WaitFor([] {
        Pump();
        return SimGlobals().Status() != TSimulationStatus::Run;
    }));
}

TEST_F(PlcProgramRun, ProgramStartsWithOb100AndIsSavedBackForTheNextLoad) {
    WriteProps([](TCpuProps& p) { TaktMerkerAktiv = true; p.TaktMerker = 100; });
    // FB 1 copies its input to its output; a timer with 500 ms on delay follows E 0.1.
    WriteBlock(FB_Opt, 1, {{u__tok, "#in"}, {gl_tok, "#q"}}, {{"in", InDekla, "BOOL"}, {"q", OutDekla, "BOOL"}});
    WriteBlock(OB_Opt, 100, {{l__tok, "B#16#5"}, {t__tok, "MB 30"}});
    WriteBlock(OB_Opt, 1,
               {{caltok, "FB 1, DB 1"}, {partok, "E 0.0"}, {partok, "A 0.0"},
                {u__tok, "E 0.1"}, {l__tok, "S5T#500MS"}, {SE_tok, "T 1"}, {u__tok, "T 1"}, {gl_tok, "A 0.1"},
                {l__tok, "MB 30"}, {t__tok, "AB 1"}});
    OpenAndStart();
    EXPECT_TRUE(RunUntil([] { return Out(1) == 5; })) << "OB 100 ran before OB 1: " << Boxes();
    EXPECT_TRUE(SPSProg()->Ob100IstGelaufen);
    AtCpuPause([] { korvex::test::SetImageBit(EAdr, 0, 0, true); });
    EXPECT_TRUE(RunUntil([] { return korvex::test::ImageBit(AAdr, 0, 0); })) << Boxes();
    int32_t on = 0;
    AtCpuPause([&] {
        korvex::test::SetImageBit(EAdr, 0, 1, true);
        on = SimGlobals().VirtualTime();
    });
    ASSERT_TRUE(RunUntil([] { return korvex::test::ImageBit(AAdr, 0, 1); })) << Boxes();
    const int32_t after = SimGlobals().VirtualTime() - on;
    EXPECT_GE(after, 400) << "the timer runs in virtual time";
    EXPECT_LE(after, 800);
    korvex::shell::ProjektSimulation()->StopSimulation();
    EXPECT_TRUE(Messages->Texts.empty()) << Boxes();

    // Saving writes the program back (with the instance DB the compiler made); a reload
    // gives the same blocks, so saving them again writes the same bytes.
    Projekt()->QuickSave();
    EXPECT_TRUE(fs::exists(Folder / "DB1.S7"));
    EXPECT_TRUE(fs::exists(Folder / "Props.Cpu"));
    const auto ob1Saved = korvex::platform::ReadWholeFile(Folder / "OB1.S7", korvex::blocks::BlockFileLimit);
    const auto db1Saved = korvex::platform::ReadWholeFile(Folder / "DB1.S7", korvex::blocks::BlockFileLimit);
    ASSERT_TRUE(Projekt()->LoadProjekt(Folder.string()));
    ASSERT_NE(CodeBausteinList().GetCodeBaustein(OB_Opt, 1), nullptr);
    Projekt()->QuickSave();
    EXPECT_EQ(korvex::platform::ReadWholeFile(Folder / "OB1.S7", korvex::blocks::BlockFileLimit), ob1Saved);
    EXPECT_EQ(korvex::platform::ReadWholeFile(Folder / "DB1.S7", korvex::blocks::BlockFileLimit), db1Saved);
    TCustomBaustein* fb1 = CodeBausteinList().GetCodeBaustein(FB_Opt, 1);
    ASSERT_NE(fb1, nullptr);
    EXPECT_EQ(fb1->FDeklaB->Count(), 2u);
    TS7DB* db1 = DbList().GiveDBlock(1);
    ASSERT_NE(db1, nullptr);
    EXPECT_TRUE(db1->IsInstanzDB());
}

}  // namespace

namespace {

// An element script stored in the plant file: loading the project compiles it into its
// script block, and the scan runs it with its own variable.
TEST_F(PlcProgramRun, AnElementScriptInThePlantFileIsCompiledOnLoadAndRunsInTheScan) {
    WriteBlock(OB_Opt, 1, {{l__tok, "0"}});
    WriteScriptPlant("Skript", {"VAR", "  Start : BOOL = %DIX0.1 ; //Taster", "END_VAR"},
                     {"      U     E 0.0", "      =     #Start   // merken", "      U     #Start", "      =     A 1.0",
                      "      L     #Element.POS_X", "      T     MD 20", "      L     MD 24", "      T     #Element.POS_Y"},
                     TVect{12000, 0, 0});
    OpenAndStart();
    TElStatik* loaded = nullptr;
    for (TEl* e : PlantLists().StatikListe)
        if (e->GetElName() == "Skript") loaded = static_cast<TElStatik*>(e);
    ASSERT_NE(loaded, nullptr);
    ASSERT_NE(loaded->ScriptState(), nullptr);
    EXPECT_TRUE(loaded->ScriptState()->Compiled()) << Boxes();
    std::vector<std::string> vars;
    loaded->ScriptState()->WriteVarText(vars);
    EXPECT_NE(std::find(vars.begin(), vars.end(), "  Start : BOOL = %DIX0.1 ; //Taster"), vars.end());
    AtCpuPause([] { *ImageByte(EAdr, 0) = 0x01; });
    EXPECT_TRUE(RunUntil([] { return (Out(1) & 0x01) != 0; })) << Boxes();
    AtCpuPause([] { *ImageByte(EAdr, 0) = 0x00; });
    EXPECT_TRUE(RunUntil([] { return (Out(1) & 0x01) == 0; })) << Boxes();
    // The element's own property, read by name through its number.
    EXPECT_TRUE(RunUntil([] { return korvex::CellFloat(korvex::test::ImageDWord(MAdr, 20)) == 12.0f; })) << Boxes();
    // A property written through its set method: 2.5 mm from the flags.
    AtCpuPause([] { korvex::test::SetImageDWord(MAdr, 24, korvex::FloatCell(2.5f)); });
    EXPECT_TRUE(RunUntil([&] { return loaded->FAbsPos.ky == 2500; })) << Boxes();
}

// A script that calls a block which calls itself: the emulated CPU calls blocks in its own
// loop, not on the program's stack, and stops at its own call depth with its runtime error.
TEST_F(PlcProgramRun, AnElementScriptCallingABlockThatCallsItselfStopsAtTheCpusCallDepth) {
    WriteBlock(FC_Opt, 5, {{UC_tok, "FC 5"}});
    WriteBlock(OB_Opt, 1, {{l__tok, "0"}});
    WriteScriptPlant("Rekursiv", {}, {"      UC    FC 5"});
    OpenAndStart();
    EXPECT_TRUE(korvex::test::WaitFor([&] {
        Pump();
        return Messages->Saw("Aufruftiefe > 64");
    })) << Boxes();
    EXPECT_TRUE(korvex::test::WaitFor([] {
        Pump();
        return SimGlobals().Status() != TSimulationStatus::Run;
    }));
}

}  // namespace
