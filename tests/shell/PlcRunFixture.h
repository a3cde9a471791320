#pragma once
// End-to-end runs of a plant under a compiled OB 1: the fixture of the plant's own tests with
// the program's start-up, a fresh CPU and block list, and a project folder of its own.

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "plc/blocks/S7Bau.h"
#include "plc/compiler/CompileManager.h"
#include "plc/cpu/S7CpuU.h"
#include "shell/StartUp.h"
#include "support/BlockState.h"
#include "support/CpuState.h"
#include "support/StlBlock.h"
#include "support/TempFolder.h"

namespace shell_test {

template <class PlantFixture>
class PlcRun : public PlantFixture {
protected:
    void SetUp() override {
        PlantFixture::SetUp();
        korvex::shell::StartUpModel();
        korvex::test::ResetCpuState();
        korvex::test::ResetBlockState();
        InFolder.emplace(Folder.Path());
    }
    void TearDown() override {
        korvex::test::ResetBlockState();
        korvex::test::ResetCpuState();
        InFolder.reset();
        PlantFixture::TearDown();
    }

    // A statement with its operand and, where jumps go to it, its label.
    struct StlLine {
        TCom C;
        std::string Operand;
        std::string Label = {};
    };
    // OB 1 of statement lines, saved to the project folder and compiled.
    static bool CompileOb1(const std::vector<std::pair<TCom, std::string>>& lines) {
        TS7Bau* ob1 = korvex::test::NewStlBlock(OB_Opt, 1, lines);
        int32_t err = -1;
        CompileManager().CompileEinBau(*ob1, err);
        return err == 0;
    }
    // The same with labels where jumps go.
    static bool CompileOb1Lines(const std::vector<StlLine>& lines) {
        auto* ob1 = static_cast<TS7Bau*>(CodeBausteinList().CreateCodeBaustein(OB_Opt, 1));
        ob1->FDeklaB->UpdateMainDekla();
        for (const StlLine& line : lines) {
            auto l = std::make_unique<TS7Line>();
            l->C = line.C;
            l->Lbl = line.Label;
            l->Arga.FSym = line.Operand;
            ob1->an(0)->Add(std::move(l));
        }
        if (!ob1->SaveToFile()) return false;
        int32_t err = -1;
        CompileManager().CompileEinBau(*ob1, err);
        return err == 0;
    }

    korvex::test::TempFolder Folder;
    std::optional<korvex::test::CurrentFolderScope> InFolder;
};

}  // namespace shell_test
