#pragma once
// What the signals tests share: a message service that records every box, and a
// project folder with its Projekt.ini open while the fixture lives.

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "core/MessageBoxes.h"
#include "core/Settings.h"

namespace korvex::test {

class RecordingMessages : public IMessageService {
public:
    RecordingMessages() { SetMessageService(this); }
    ~RecordingMessages() override { SetMessageService(nullptr); }
    int32_t ShowDialog(const RMessageDialogPack& pack) override {
        Texts.push_back(pack.RMessage);
        return Answer;
    }
    std::optional<TScreenRect> MainFormRect() override { return std::nullopt; }
    TScreenPoint CursorPos() override { return {}; }
    // How many texts begin with the prefix.
    int Count(const std::string& prefix) const {
        int n = 0;
        for (const auto& t : Texts) n += t.rfind(prefix, 0) == 0 ? 1 : 0;
        return n;
    }
    std::vector<std::string> Texts;
    int32_t Answer = mrOk;
};

class ProjectFolder {
public:
    ProjectFolder() {
        std::random_device rd;
        FPath = std::filesystem::temp_directory_path() / ("korvex-signals-" + std::to_string(rd()));
        std::filesystem::create_directories(FPath);
        OpenZqIniFile(FPath);
    }
    ~ProjectFolder() {
        CloseZqIniFile();
        std::error_code ec;
        std::filesystem::remove_all(FPath, ec);
    }
    TZqIniFile& Ini() { return *ZqIniFile(); }
    const std::filesystem::path& Path() const { return FPath; }

private:
    std::filesystem::path FPath;
};

}  // namespace korvex::test
