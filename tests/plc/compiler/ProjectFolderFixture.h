#pragma once
// Test support of the compiler: a project folder of its own as the current folder, empty
// block lists, a clean CPU and a recorder of message boxes.

#include <gtest/gtest.h>

#include <filesystem>

#include "../cpu/CpuTestSupport.h"
#include "core/RunModes.h"
#include "plc/blocks/S7Bau.h"
#include "plc/compiler/CompileManager.h"
#include "support/BlockState.h"
#include "support/Messages.h"
#include "support/TempFolder.h"

namespace compilertest {

class ProjectFolderTest : public cputest::CpuTest {
protected:
    void SetUp() override {
        CpuTest::SetUp();
        RegisterVclThread();
        korvex::compiler::RegisterCompiler();
        korvex::test::ResetBlockState();
    }
    void TearDown() override {
        korvex::test::ResetBlockState();
        CpuTest::TearDown();
    }

    korvex::test::TempFolder FFolder{"korvex_compiler_"};
    const std::filesystem::path& FDir = FFolder.Path();
    korvex::test::CurrentFolderScope FCurrent{FDir};
    korvex::test::RecordingMessages boxes;
};

}  // namespace compilertest
