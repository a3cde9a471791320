#include "shell/editors/ui/AwlExport.h"

#include <exception>
#include <filesystem>

#include "core/MessageBoxes.h"
#include "core/platform/FileDialogs.h"
#include "plc/blocks/S7Bau.h"
#include "plc/blocks/SPSProgU.h"
#include "shell/editors/ui/OpenBauDialog.h"

namespace korvex::editors::ui {

namespace fs = std::filesystem;

std::vector<std::string> BlockNamesOfFiles(const std::vector<std::string>& files) {
    std::vector<std::string> names;
    for (const std::string& f : files) {
        const std::string stem = fs::path(f).stem().string();
        if (!stem.empty()) names.push_back(stem);
    }
    return names;
}

void ExportBlocksAsSource() {
    TSPSProg* prog = SPSProg();
    if (!prog) return;
    bool newBau = false;
    const std::vector<std::string> files =
        ExecuteOpenBauDialog(0, "S7-Bausteine als AWL-Quelle exportieren", newBau, true);
    if (files.empty() || newBau) return;
    platform::TFileDialogRequest request;
    request.Title = "AWL-Quelle speichern";
    request.Filter = "AWL-Quelle (*.awl)|*.awl|Alle Dateien (*.*)|*";
    request.DefaultExt = "awl";
    request.InitialDir = korvex::blocks::BlockFolder();
    request.FileName = "Bausteine.awl";
    const std::vector<std::string> target = platform::ExecuteFileDialog(platform::TFileDialogId::SaveDialogAwlExport, request);
    if (target.empty()) return;
    try {
        prog->QuellBausteinList(BlockNamesOfFiles(files), target.front(), false, false, false);
    } catch (const std::exception& e) {
        ErrorBox(e.what());
    }
}

}  // namespace korvex::editors::ui
