#include "plc/editors/ProjectBlocks.h"

#include <algorithm>
#include <filesystem>

#include "core/AsciiText.h"
#include "core/TextUtils.h"
#include "plc/blocks/BlockFiles.h"
#include "plc/blocks/S7Bau.h"
#include "plc/types/BlockNames.h"

namespace korvex::editors {

std::vector<TS7Bau*> ProjectCodeBlocks(bool (*accept)(TOpt kind)) {
    namespace fs = std::filesystem;
    std::vector<fs::path> files;
    std::error_code ec;
    for (fs::directory_iterator it(korvex::blocks::BlockFolder(), ec), end; !ec && it != end; it.increment(ec))
        if (it->is_regular_file(ec) && korvex::UpperAscii(it->path().extension().string()) == ".S7")
            files.push_back(it->path().filename());
    std::sort(files.begin(), files.end());
    std::vector<TS7Bau*> out;
    TCodeBausteinList& blocks = CodeBausteinList();
    for (const fs::path& f : files) {
        TOpt kind = XB_Opt;
        int16_t nr = 0;
        FileNameToBauTypNr(::RemoveBlanks(f.stem().string()) + ".S7", kind, nr);
        if (nr < 0 || !accept(kind)) continue;
        if (auto* b = dynamic_cast<TS7Bau*>(blocks.GetCodeBaustein(kind, static_cast<uint16_t>(nr))))
            if (std::find(out.begin(), out.end(), b) == out.end()) out.push_back(b);
    }
    return out;
}

}  // namespace korvex::editors
