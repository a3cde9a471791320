// A test macro drives a small plant under its OB 1 unattended: it starts the plant, waits
// ten virtual seconds, pulses a flag, checks an output and two counters in a data block,
// stops the plant, and its report decides. The same macro file run by the program's
// command line gives the verdict as exit code.

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "PlcRunFixture.h"
#include "ShellFixture.h"
#include "macros/MakroRun.h"
#include "macros/MakroRunState.h"
#include "macros/QmLog.h"
#include "plant/ModulFactory.h"
#include "plant/PlantLists.h"
#include "plant/SimGlobals.h"
#include "plant/SimulationU.h"
#include "plant/UnDo.h"
#include "plc/blocks/S7DB.h"
#include "plc/types/BlockNames.h"
#include "shell/SimulationPart.h"
#include "signals/Schnittstelle.h"

namespace {

namespace fs = std::filesystem;
using korvex::test::TempFolder;

// The expected report lines are declared with REPORT_NORM; anything else that reaches the
// report (a failed check, a box, an exception note) makes the run fail.
std::string MacroText(const char* outputCheck) {
    return std::string(
               "MAKROPRG\r\n"
               "  VAR scans INTEGER\r\n"
               "  VAR pulses INTEGER\r\n"
               "  RUN\r\n"
               "  RvRatio <20>             // ten virtual seconds in half a real one\r\n"
               "  WAIT_VT <10000>\r\n"
               "  BitOnOff <M 0.0>         // OB 1 counts the scans that see the flag\r\n"
               "  BitOnOff <M 0.0>\r\n"
               "  IF ReadPlcBit <A 0.0> ") +
           outputCheck +
           "\r\n"
           "    REPORT_NORM <output as expected>\r\n"
           "  ELSE\r\n"
           "    REPORT <output wrong>\r\n"
           "  IF_END\r\n"
           "  Assign_I %scans ReadPlcInt <DB1.DBW 0>\r\n"
           "  IF EQUALINT <1> DIV_I %scans <100>   // 100 to 199 scans in about ten seconds\r\n"
           "    REPORT_NORM <scans counted>\r\n"
           "  ELSE\r\n"
           "    REPORT <scans:> %scans\r\n"
           "  IF_END\r\n"
           "  Assign_I %pulses ReadPlcInt <DB1.DBW 2>\r\n"
           "  IF EQUALINT %pulses <2>\r\n"
           "    REPORT_NORM <two pulses of one scan each>\r\n"
           "  ELSE\r\n"
           "    REPORT <pulses:> %pulses\r\n"
           "  IF_END\r\n"
           "  STOP\r\n"
           "  RESET_TIME\r\n"
           "  IF EQUALINT VT <0>\r\n"
           "    REPORT_NORM <time reset>\r\n"
           "  ELSE\r\n"
           "    REPORT <time:> VT\r\n"
           "  IF_END\r\n"
           "  CheckReportCount <end>\r\n"
           "MAKROPRG_END\r\n";
}

class MacroPlantRun : public shell_test::PlcRun<shell_test::ShellFixture> {
protected:
    void TearDown() override {
        if (Core && korvex::shell::ProjektSimulation()) korvex::shell::ProjektSimulation()->StopSimulation();
        PlcRun::TearDown();
    }

    // OB 1 counts its scans in DB1.DBW 0 and the scans that see M 0.0 in DB1.DBW 2, and
    // switches A 0.0 on from the 50th scan; the plant holds one belt. The main form's core
    // (with the plant editor that writes the plant file) stays for the test.
    void WriteProject() {
        MakeCore();
        TS7DB* db = DbList().SetBlock(std::make_unique<TS7DB>(DB_Opt, NrSym(1), nullptr));
        db->DekloB()->AddNewLine("scans", StatDekla, "INT");
        db->DekloB()->AddNewLine("pulses", StatDekla, "INT");
        db->DekloB()->UpdateMainDekla();
        ASSERT_TRUE(db->SaveToFileAs((Folder.Path() / "DB1.S7").string()));
        using L = StlLine;
        ASSERT_TRUE(CompileOb1Lines({
            {l__tok, "DB1.DBW 0"}, {l__tok, "1"}, {pI_tok, ""}, {t__tok, "DB1.DBW 0"},
            {l__tok, "DB1.DBW 0"}, {l__tok, "50"}, {ggItok, ""}, {gl_tok, "A 0.0"},
            {u__tok, "M 0.0"}, {spbn_tok, "M1"},
            {l__tok, "DB1.DBW 2"}, {l__tok, "1"}, {pI_tok, ""}, {t__tok, "DB1.DBW 2"},
            L{NOP_tok, "0", "M1"},
        }));
        TempFolder::WriteTo(Folder.Path() / "Projekt.ini", "[Options]\r\n");
        korvex::shell::TAnlageEdit* edit = korvex::shell::AnlageEdit();
        ASSERT_NE(edit, nullptr);
        edit->NewAnlageEdit();
        TEl* belt = korvex::CreateElementByName("TElStatik");
        {
            TUnDoBlockScope quiet;
            belt->SetEdiElName("Band");
        }
        ASSERT_TRUE(edit->WriteAnlageFile((Folder.Path() / "Anlage.SAN").string()));
        korvex::test::ResetBlockState();
        korvex::test::ResetCpuState();
    }

    static TMakroLines Lines(const std::string& text) { return PrepareMakroSource({text}); }

    // The program with "--macro <file> <project>", to its end: the exit code, -1 when it
    // did not end normally.
    int RunProgram(const fs::path& macroFile) const {
        const std::string cmd = "env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=offscreen KORVEX_MACRO_SECONDS=120"
                                " KORVEX_CONFIG_HOME='" + (Config.Path() / "cli").string() + "' '" KORVEX_PROGRAM
                                "' --macro '" + macroFile.string() + "' '" + Folder.Path().string() + "' > '" +
                                (Config.Path() / "cli.txt").string() + "' 2>&1";
        const int status = std::system(cmd.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
};

TEST_F(MacroPlantRun, TheMacroStartsChecksAndStopsThePlantAndItsReportDecides) {
    WriteProject();
    ASSERT_TRUE(Core->FirstActivate({Folder.Path().string()}).Loaded);
    Pump();

    korvex::macros::TMakroRunOptions options;
    options.StartDelay = std::chrono::milliseconds(0);
    options.Bound = std::chrono::seconds(60);
    const auto passed = korvex::macros::RunMakro(Lines(MacroText("<>")), options);
    ASSERT_TRUE(passed.Parsed) << passed.ParseError;
    EXPECT_TRUE(passed.Ended);
    EXPECT_EQ(korvex::TestLogLines(),
              (std::vector<std::string>{"output as expected   ", "scans counted   ", "two pulses of one scan each   ",
                                        "time reset   "}));
    EXPECT_TRUE(passed.Passed());
    EXPECT_EQ(SimGlobals().Status(), TSimulationStatus::Stop) << "STOP waits for the plant to stand";
    EXPECT_FALSE(*ImageByte(MAdr, 0) & 1) << "the pulse ends after its scan";

    // The output is not off: the check writes its line, the count differs, the run fails.
    const auto failed = korvex::macros::RunMakro(Lines(MacroText("NOT")), options);
    EXPECT_FALSE(failed.Passed());
    EXPECT_EQ(korvex::TestLogLines().front(), "output wrong   ");
}

TEST_F(MacroPlantRun, AllModulVisitsTheElementsButTheOriginAndTheMainFormDeletesAndUndoes) {
    WriteProject();
    ASSERT_TRUE(Core->FirstActivate({Folder.Path().string()}).Loaded);
    Pump();
    const int32_t statiks = PlantLists().StatikListe.Count();
    korvex::macros::TMakroRunOptions options;
    options.StartDelay = std::chrono::milliseconds(0);
    options.Bound = std::chrono::seconds(60);
    const auto o = korvex::macros::RunMakro(
        {"MAKROPRG", "VAR n INTEGER",
         "ALLMODUL STATIKS", "REPORT_NORM ElName", "DeleteElem", "ALLMODUL_END",
         "IF ProcError", "REPORT <delete failed>", "IF_END",
         "Assign_I %n COUNT <statiks>", "REPORT_NORM %n",
         "UNDO", "Assign_I %n COUNT <STATIKS>", "REPORT_NORM %n",
         "ALLMODUL DRIVES", "REPORT <a drive>", "ALLMODUL_END",
         "MAKROPRG_END"},
        options);
    ASSERT_TRUE(o.Parsed) << o.ParseError;
    EXPECT_EQ(korvex::TestLogLines(), (std::vector<std::string>{"Band   ", std::to_string(statiks - 1) + "   ",
                                                                 std::to_string(statiks) + "   "}));
    EXPECT_TRUE(o.Passed());
}

TEST_F(MacroPlantRun, TheCommandLineRunGivesTheVerdictAsExitCode) {
    WriteProject();
    struct Case {
        const char* name;
        std::string text;
        int exitCode;
        bool logsStop;      // the run's macro log in the project folder holds STOP
        const char* says = "";  // what the program's output holds
    } cases[] = {
        {"broken.qmm", "MAKROPRG\r\n  FROBNICATE\r\nMAKROPRG_END\r\n", 2, false},
        {"fail.qmm", MacroText("NOT"), 1, true},
        {"pass.qmm", MacroText("<>"), 0, true},
        {"halt.qmm", "MAKROPRG\r\n  REPORT <unexpected>\r\n  HALT <0>\r\n  REPORT_NORM <never>\r\nMAKROPRG_END\r\n", 1,
         false},
        {"recursive.qmm",
         "MAKROPRG\r\n  PROCEDURE again\r\n    CALL again\r\n  PROCEDURE_END\r\n  CALL again\r\nMAKROPRG_END\r\n", 1, false,
         "#261228_0900 Call depth 256 exceeded in PROCEDURE again: the macro stops\nMacro failed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path file = Config.Path() / c.name;
        TempFolder::WriteTo(file, c.text);
        EXPECT_EQ(RunProgram(file), c.exitCode) << TempFolder::ReadFrom(Config.Path() / "cli.txt");
        EXPECT_NE(TempFolder::ReadFrom(Config.Path() / "cli.txt").find(c.says), std::string::npos)
            << TempFolder::ReadFrom(Config.Path() / "cli.txt");
        // Every run that loaded the project opens the log anew.
        EXPECT_EQ(korvex::macros::QmLogText(Folder.Path()).find("#141202_0814 STOP") != std::string::npos, c.logsStop);
    }
    EXPECT_EQ(RunProgram(Config.Path() / "missing.qmm"), 2);
}

TEST_F(MacroPlantRun, TheTestSeriesCommandLineTestsEveryListedProjectAndCountsTheResults) {
    WriteProject();
    TempFolder root{"korvex-series-"};
    const fs::path good = root / "good", broken = root / "broken", missing = root / "missing";
    fs::create_directories(good);
    for (const auto& e : fs::directory_iterator(Folder.Path()))
        if (e.is_regular_file()) fs::copy_file(e.path(), good / e.path().filename());
    fs::create_directories(broken);
    TempFolder::WriteTo(broken / "Anlage.SAN", "no plant");
    TempFolder::WriteTo(root / "QmMakro.qmm", MacroText("<>"));
    TempFolder::WriteTo(root / "QmList.txt", good.string() + "\r\n" + broken.string() + "\r\n" + missing.string() + "\r\n");
    const auto run = [&](const std::string& args) {
        const std::string cmd = "env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=offscreen KORVEX_MACRO_SECONDS=120"
                                " KORVEX_CONFIG_HOME='" + (Config.Path() / "cli").string() + "' '" KORVEX_PROGRAM
                                "' --test-series " + args + " > '" + (Config.Path() / "cli.txt").string() + "' 2>&1";
        const int status = std::system(cmd.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };
    const std::string out = (Config.Path() / "cli.txt").string();
    EXPECT_EQ(run("'" + root.Path().string() + "'"), 1) << TempFolder::ReadFrom(out);
    const std::string said = TempFolder::ReadFrom(out);
    EXPECT_NE(said.find("passed " + good.string() + "\nfailed " + broken.string() + "\nskipped " + missing.string() +
                        "\n1 passed, 1 failed, 1 skipped"),
              std::string::npos)
        << said;
    // The pass report holds the header of the good project alone, the failure report the
    // broken one's whole report.
    const std::string txt = TempFolder::ReadFrom(root / "QmReport.txt");
    EXPECT_EQ(std::count(txt.begin(), txt.end(), '\n'), 4) << txt;
    EXPECT_NE(txt.find(good.string() + "\r\n"), std::string::npos);
    const std::string err = TempFolder::ReadFrom(root / "QmReport.err");
    EXPECT_NE(err.find(broken.string() + "\r\n"), std::string::npos);
    EXPECT_NE(err.find("Duration: 0 min\r\n"), std::string::npos);
    EXPECT_NE(korvex::macros::QmLogText(root / "TempDirForTest" / "good").find("#141202_0814 STOP"), std::string::npos);
    // Only the good project, found by a search, the macro and reports named: all passed.
    fs::remove(root / "QmList.txt");
    fs::remove_all(broken);
    TempFolder::WriteTo(root / "other.qmm", MacroText("<>"));
    EXPECT_EQ(run("'" + root.Path().string() + "' --macro '" + (root / "other.qmm").string() + "' --report '" +
                  (root / "R").string() + "'"),
              0)
        << TempFolder::ReadFrom(out);
    EXPECT_NE(TempFolder::ReadFrom(out).find("1 passed, 0 failed, 0 skipped"), std::string::npos);
    EXPECT_NE(TempFolder::ReadFrom(root / "R.txt").find("Main-Makro : " + (root / "other.qmm").string()), std::string::npos);
    // Nothing to test.
    fs::remove_all(good);
    EXPECT_EQ(run("'" + root.Path().string() + "'"), 2);
}

}  // namespace
