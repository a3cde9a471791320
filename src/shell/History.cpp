/*
 * Reads and rewrites a numbered list of recent entries in one of two settings stores. Each change
 * reads the whole list, edits it in memory and writes the section anew, so nothing is cached
 * between calls. The caption functions convert entries to menu text and back and depend on each
 * other's format.
 */
#include "shell/History.h"

#include <algorithm>

#include "core/AsciiText.h"
#include "core/FormatText.h"
#include "core/Settings.h"

namespace korvex::shell {

namespace {
constexpr const char* Section = "History";
}

// Each constructor sets one of the two pointers, and the methods choose the store by testing FReg.
// The store is borrowed and must outlive this object.
THistorySection::THistorySection(TRegIniFile& reg) : FReg(&reg) {}
THistorySection::THistorySection(TZqIniFile& ini) : FIni(&ini) {}

std::vector<std::string> THistorySection::Read() const {
    std::vector<std::string> names = FReg ? FReg->ReadSection(Section) : FIni->ReadSection(Section);
    std::vector<std::string> lines;
    for (const auto& n : names) {
        const std::string value = FReg ? FReg->ReadString(Section, n, "") : FIni->ReadString(Section, n, "");
        lines.push_back(n + "=" + value);
    }
    // Text order equals number order only while the numbers have one digit: "Item10=" would sort
    // ahead of "Item1=". Raising HistoryLength above 10 would therefore mix up the order.
    std::sort(lines.begin(), lines.end());
    std::vector<std::string> out;
    // Cuts at the first "=", so a value that contains "=" itself comes back whole.
    for (const auto& l : lines) out.push_back(l.substr(l.find('=') + 1));
    return out;
}

void THistorySection::Rewrite(const std::vector<std::pair<int32_t, std::string>>& items) {
    if (FReg) {
        // Erasing first removes old numbers that the new list no longer uses.
        FReg->EraseSection(Section);
        for (const auto& [nr, value] : items) FReg->WriteString(Section, "Item" + std::to_string(nr), value);
        return;
    }
    TZqIniFile::TUpdateScope scope(*FIni);
    FIni->EraseSection(Section);
    for (const auto& [nr, value] : items) FIni->WriteString(Section, "Item" + std::to_string(nr), value);
    scope.Save();
}

void THistorySection::Add(const std::string& entry) {
    if (entry.empty()) return;
    std::vector<std::string> list = Read();
    list.erase(std::remove_if(list.begin(), list.end(),
                              [&](const std::string& e) { return SameTextAscii(e, entry); }),
               list.end());
    // With A, B, C stored, adding "b" gives Item0=b, Item1=A, Item2=C. At most nine older entries
    // follow, numbered 1 to 9, so the oldest drops out of a full list.
    std::vector<std::pair<int32_t, std::string>> items{{0, entry}};
    // An empty entry keeps its number free, as the list had it.
    for (size_t i = 0; i < list.size() && i < HistoryLength - 1; ++i)
        if (!list[i].empty()) items.emplace_back(static_cast<int32_t>(i + 1), list[i]);
    Rewrite(items);
}

void THistorySection::Remove(const std::string& entry) {
    std::vector<std::pair<int32_t, std::string>> items;
    // Numbering by the count kept so far closes the gap: removing A from A, B, C leaves B as Item0
    // and C as Item1.
    for (const auto& e : Read())
        if (e != entry) items.emplace_back(static_cast<int32_t>(items.size()), e);
    Rewrite(items);
}

THistorySection ProjectHistory() { return THistorySection(GetRegIniFile()); }

std::optional<THistorySection> BlockHistory() {
    TZqIniFile* ini = ZqIniFile();
    if (!ini) return std::nullopt;
    return THistorySection(*ini);
}

std::vector<std::string> HistoryMenuCaptions(const std::vector<std::string>& entries) {
    if (entries.empty()) return {"(Leer)"};
    std::vector<std::string> out;
    for (size_t i = 0; i < entries.size(); ++i)
        out.push_back(FormatText("&%d %s", {static_cast<int32_t>(i), entries[i]}));
    return out;
}

// Skips "&", one digit and the blank, which fits indexes 0 to 9. "(Leer)" would yield "er)", so
// that caption must not be passed here.
std::string HistoryEntryOfCaption(const std::string& caption) { return caption.size() > 3 ? caption.substr(3) : ""; }

}  // namespace korvex::shell
