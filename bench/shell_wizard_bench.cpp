// The interface wizard's Erstellen on a large program: 4,000 symbols (2,000 input and 2,000
// output bits) and 200 transfer rows per direction into a data block of 200 drive records.
// It makes the image UDTs, the interface DBs, the transfer FCs through the source importer
// and compiler, the sources and the symbol file. Goal: under 2 s.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/RunModes.h"
#include "core/platform/UserSettings.h"
#include "plc/blocks/S7DB.h"
#include "plc/editors/AwlSourceImport.h"
#include "shell/MainFormCore.h"
#include "shell/StartUp.h"
#include "shell/wizard/InterfaceRun.h"
#include "support/BlockState.h"
#include "support/Messages.h"
#include "support/TempFolder.h"
#include "symbols/SymList.h"

namespace {

namespace fs = std::filesystem;

constexpr int Drives = 200;

void MakeProgram() {
    for (int i = 0; i < 2000; ++i) {
        const std::string bit = std::to_string(i / 8) + "." + std::to_string(i % 8);
        GlobalSymList().AddSymbol("In" + std::to_string(i), "E " + bit, "", false);
        GlobalSymList().AddSymbol("Out" + std::to_string(i), "A " + bit, "", false);
    }
    GlobalSymList().AddSymbol("Antriebe", "DB 20", "", false);
    std::vector<std::string> db{"DATA_BLOCK DB 20", "STRUCT"};
    for (int i = 0; i < Drives; ++i)
        db.insert(db.end(), {" M" + std::to_string(i) + " : STRUCT", "  Status : WORD;", "  Ist : INT;", " END_STRUCT;"});
    db.insert(db.end(), {"END_STRUCT;", "BEGIN", "END_DATA_BLOCK"});
    korvex::editors::ImportAwlSource(db, "antriebe.awl");
}

void BM_InterfaceWizardErstellen(benchmark::State& state) {
    TestMode = true;  // boxes are logged, never shown
    korvex::test::BlockReset reset;
    korvex::test::TempFolder dir{"korvex-wizard-bench-"};
    korvex::test::CurrentFolderScope in{dir.Path()};
    korvex::shell::StartUpModel();
    korvex::platform::SetUserSettingsFile(dir.Path() / "Korvex.ini");
    const fs::path project = dir.Path() / "Plc";
    fs::create_directories(project);
    korvex::test::TempFolder::WriteTo(project / "Projekt.ini", "[Options]\r\n");
    korvex::test::RecordingMessages messages;
    korvex::shell::IMainFormView noWindow;
    {
        korvex::shell::TMainFormCore core(noWindow, dir.Path());
        core.Install();
        if (!core.FirstActivate({project.string()}).Loaded) {
            state.SkipWithError("the project does not open");
            return;
        }
        MakeProgram();
        for (auto _ : state) {
            korvex::wizard::TInterfaceWizard w;
            w.OpenDocument("CPU1");
            w.S.Options.AutoOpenBlocks = false;
            for (int i = 0; i < Drives; ++i) {
                const std::string m = "Antriebe.M" + std::to_string(i);
                w.Grids.Eingaenge.AppendRecord({"", m + ".Ist", "", m + ".Ist", ""});
                w.Grids.Ausgaenge.AppendRecord({"", m + ".Status", "", m + ".Status", ""});
            }
            w.AllesErstellen();
            if (!w.Shown.empty()) state.SkipWithError(w.Shown.front().c_str());
        }
        // What was made: the interface DBs hold the image and the 200 rows of each direction.
        state.counters["db151_bytes"] = DbList().ByteSizeOfDB(151);
        state.counters["db152_bytes"] = DbList().ByteSizeOfDB(152);
        core.Close();
    }
    korvex::platform::SetUserSettingsFile(korvex::platform::UserSettings::DefaultFile());
}
BENCHMARK(BM_InterfaceWizardErstellen)->Unit(benchmark::kMillisecond);

}  // namespace
