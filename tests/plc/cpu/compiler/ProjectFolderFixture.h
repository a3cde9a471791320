#pragma once
// Test support of the compiler: a project folder of its own as the current folder, an empty
// block list, a clean CPU and a recorder of message boxes.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "../CpuTestSupport.h"
#include "core/MessageBoxes.h"
#include "core/RunModes.h"
#include "plc/blocks/S7Bau.h"
#include "plc/cpu/compiler/CompileManager.h"

namespace compilertest {

class BoxRecorder : public IMessageService {
public:
    std::vector<RMessageDialogPack> Shown;
    int32_t ShowDialog(const RMessageDialogPack& pack) override {
        Shown.push_back(pack);
        return mrOk;
    }
    std::optional<TScreenRect> MainFormRect() override { return std::nullopt; }
    TScreenPoint CursorPos() override { return {}; }
    bool Saw(const std::string& part) const {
        for (const auto& p : Shown)
            if (p.RMessage.find(part) != std::string::npos) return true;
        return false;
    }
};

class ProjectFolderTest : public cputest::CpuTest {
protected:
    void SetUp() override {
        CpuTest::SetUp();
        RegisterVclThread();
        FOld = std::filesystem::current_path();
        FDir = std::filesystem::temp_directory_path() /
               ("korvex_compiler_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(FDir);
        std::filesystem::create_directories(FDir);
        std::filesystem::current_path(FDir);
        korvex::compiler::RegisterCompiler();
        CodeBausteinList().ClearUpCodeBausteinList();
        SetMessageService(&boxes);
    }
    void TearDown() override {
        FreeRetiredBreakData();  // break data replaced while no run was going on
        SetMessageService(nullptr);
        CodeBausteinList().ClearUpCodeBausteinList();
        std::filesystem::current_path(FOld);
        std::filesystem::remove_all(FDir);
        CpuTest::TearDown();
    }

    BoxRecorder boxes;
    std::filesystem::path FOld, FDir;
};

}  // namespace compilertest
