#pragma once
// A project of the test's own, opened by the main form's core, with inputs, outputs and a
// data block of drive records in it, and the interface wizard on it.

#include <filesystem>
#include <string>
#include <vector>

#include "ShellFixture.h"
#include "core/platform/AtomicFile.h"
#include "core/platform/TextCodec.h"
#include "plc/editors/AwlSourceImport.h"
#include "shell/wizard/InterfaceRun.h"
#include "symbols/SymList.h"

namespace wizard_test {

namespace fs = std::filesystem;

class WizardFixture : public shell_test::ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        Folder = MakeProject("Plc");
        auto& core = MakeCore();
        ASSERT_TRUE(core.FirstActivate({Folder.string()}).Loaded);
        Pump();
    }

    static void AddSym(const std::string& sym, const std::string& adr, const std::string& kom = {}) {
        GlobalSymList().AddSymbol(sym, adr, kom, false);
    }
    // Two input bytes, one output word and a data block "Antriebe" of two drive records.
    void MakePlantProgram() {
        AddSym("Start", "E 0.0", "Taster Start");
        AddSym("Stop", "E 0.1");
        AddSym("Niveau", "EW 2");
        AddSym("Motor", "A 0.0");
        AddSym("Sollwert", "AW 2");
        AddSym("Antriebe", "DB 20");
        korvex::editors::ImportAwlSource({"DATA_BLOCK DB 20", "STRUCT", " M1 : STRUCT", "  Status : WORD;", "  Ist : INT;",
                                          " END_STRUCT;", " M2 : STRUCT", "  Status : WORD;", "  Ist : INT;", " END_STRUCT;",
                                          "END_STRUCT;", "BEGIN", "END_DATA_BLOCK"},
                                         "antriebe.awl");
    }
    std::string Read(const std::string& file) const {
        return korvex::platform::Win1252ToUtf8(korvex::platform::ReadWholeFile(Folder / file, {1u << 24, "a test file"}));
    }
    bool Exists(const std::string& file) const { return fs::exists(Folder / file); }

    fs::path Folder;
};

}  // namespace wizard_test
