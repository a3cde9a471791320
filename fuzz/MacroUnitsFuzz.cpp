// Macro units: a program and the units it names with EXTERNAL, parsed as the macro window
// parses a macro of the open project. The input holds the program and up to MaxUnits unit
// texts apart by form feeds (0x0C); part i (from 1) is the unit file "u<i>.qmu" of the
// project folder. Units may name each other in any pattern, themselves included: the parse
// ends, in time and in memory, with the program or its error (a crash, a hang or a parse
// that grows without end is a finding).

#include "FuzzSupport.h"

#include "core/Projekt.h"
#include "core/platform/AtomicFile.h"
#include "core/platform/TextCodec.h"
#include "macros/MakroPrg.h"

#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr size_t MaxUnits = 24;

// A project folder of this process with the units of the input and nothing else.
fs::path UnitFolder(const std::vector<std::string>& units) {
    const fs::path folder = fs::current_path() / "units";
    std::error_code ec;
    fs::remove_all(folder, ec);
    fs::create_directories(folder);
    korvex::platform::SaveFileIfChanged(folder / "Projekt.ini", "[Options]\r\n");
    for (size_t i = 0; i < units.size(); ++i)
        korvex::platform::SaveFileIfChanged(folder / ("u" + std::to_string(i + 1) + ".qmu"), units[i]);
    return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace korvex::fuzz;
    return Run([&] {
        std::vector<std::string> parts{std::string()};
        for (char c : Text(data, size)) {
            if (c == '\f' && parts.size() <= MaxUnits)
                parts.emplace_back();
            else
                parts.back() += c;
        }
        const fs::path folder = UnitFolder({parts.begin() + 1, parts.end()});
        TProjekt projekt;
        if (projekt.QuickLoad(folder.string(), true) != 0) Finding("the project of the units does not open");
        const std::string text = korvex::platform::Win1252ToUtf8(parts.front());
        try {
            korvex::macros::ParseMakroProgram(PrepareMakroSource({text}));
        } catch (const std::exception&) {
            // refused with its message
        }
        ProcedureList().Clear();
        TaskList().Clear();
    });
}
