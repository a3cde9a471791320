#include "symbols/S7Filter.h"

#include "core/TextUtils.h"
#include "core/platform/AtomicFile.h"
#include "core/platform/PlatformError.h"
#include "core/platform/TextCodec.h"

namespace korvex::symbols {

namespace {
const platform::FileLimit FilterLimit{4u << 20, "a block filter list"};
}

void TS7Filter::ReadFromFile(TS7FilterType kind, const std::filesystem::path& folder) {
    typ = kind;
    Names.clear();
    const std::filesystem::path file = folder / FileName(kind);
    if (!std::filesystem::exists(file)) platform::SaveFileIfChanged(file, "");
    Names = SplitTextLines(platform::Win1252ToUtf8(platform::ReadWholeFile(file, FilterLimit)));
}

void TS7Filter::WriteToFile(const std::filesystem::path& folder) const {
    std::string text;
    for (const std::string& n : Names) text += n + "\r\n";
    platform::SaveFileIfChanged(folder / FileName(typ), platform::Utf8ToWin1252(text));
}

void TS7Filter::SetNames(const std::vector<std::string>& names) {
    Names.clear();
    for (const std::string& n : names) {
        std::string s;
        for (char c : n)
            if (c != ' ' && c != '\t') s += c;
        Names.push_back(s);
    }
}

}  // namespace korvex::symbols
