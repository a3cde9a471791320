#pragma once
// The main form's core in a test: the program's start-up, per-user settings and a projects
// folder of the test's own, a message service that records the boxes, and the current
// folder given back afterwards (opening a project makes its folder current).

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "core/Settings.h"
#include "core/platform/UserSettings.h"
#include "plant/AnlageGlob.h"
#include "shell/MainFormCore.h"
#include "shell/StartUp.h"
#include "support/BlockState.h"
#include "support/CpuState.h"
#include "support/Messages.h"
#include "support/PlantState.h"
#include "support/TempFolder.h"

namespace shell_test {

class ShellFixture : public ::testing::Test {
protected:
    void SetUp() override {
        korvex::test::ResetCoreState();
        korvex::test::ResetPlantState();
        korvex::shell::StartUpModel();
        korvex::test::ResetCpuState();
        korvex::test::ResetBlockState();
        InFolder.emplace(std::filesystem::current_path());
        korvex::platform::SetUserSettingsFile(Config / "Korvex.ini");
        std::filesystem::create_directories(Projects());
        GetRegIniFile().WriteString("MainWindow", "ProjectsDirV50", Projects().string());
        Messages = std::make_unique<korvex::test::RecordingMessages>();
    }
    void TearDown() override {
        Core.reset();
        Messages.reset();
        AnlageGlob().FStartAutomatisch = false;
        korvex::CloseZqIniFile();
        korvex::test::ResetBlockState();
        korvex::test::ResetCpuState();
        korvex::test::ResetPlantState();
        korvex::test::ResetCoreState();
        korvex::platform::SetUserSettingsFile(korvex::platform::UserSettings::DefaultFile());
        InFolder.reset();
    }

    // The core with no window, serving the main form's queue.
    korvex::shell::TMainFormCore& MakeCore() {
        Core = std::make_unique<korvex::shell::TMainFormCore>(NoWindow, Config.Path());
        Core->Install();
        return *Core;
    }
    // A project folder holding a "Projekt.ini" with `ini`.
    std::filesystem::path MakeProject(const std::string& name, const std::string& ini = "[Options]\r\n") {
        const auto dir = Projects() / name;
        std::filesystem::create_directories(dir);
        korvex::test::TempFolder::WriteTo(dir / "Projekt.ini", ini);
        return dir;
    }
    std::filesystem::path Projects() const { return Config / "projects"; }
    static void Pump() { korvex::platform::MainFormQueue().Drain(); }

    korvex::test::TempFolder Config{"korvex-shell-"};
    std::optional<korvex::test::CurrentFolderScope> InFolder;
    korvex::shell::IMainFormView NoWindow;
    std::unique_ptr<korvex::test::RecordingMessages> Messages;
    std::unique_ptr<korvex::shell::TMainFormCore> Core;
};

}  // namespace shell_test
