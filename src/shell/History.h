#pragma once
// The recent-file lists: the projects (section "History" of the per-user settings) and the
// blocks (section "History" of the project ini). Values "Item0" (newest) to "Item9".

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class TRegIniFile;
class TZqIniFile;

namespace korvex::shell {

inline constexpr int32_t HistoryLength = 10;

// One history section, in the per-user settings or in a project ini.
class THistorySection {
public:
    explicit THistorySection(TRegIniFile& reg);
    explicit THistorySection(TZqIniFile& ini);

    // The entries, newest first: the lines "name=value" sorted as text, the values kept.
    std::vector<std::string> Read() const;
    // Puts `entry` first; an entry equal to it but for letter case goes. Nothing for an
    // empty entry.
    void Add(const std::string& entry);
    // Removes the entry (compared with case); the rest close up from Item0.
    void Remove(const std::string& entry);

private:
    void Rewrite(const std::vector<std::pair<int32_t, std::string>>& items);

    TRegIniFile* FReg = nullptr;
    TZqIniFile* FIni = nullptr;
};

// The project history of the per-user settings.
THistorySection ProjectHistory();
// The block history of the open project; none without a project ini.
std::optional<THistorySection> BlockHistory();

// Submenu captions: "&%d %s" of the index and the entry; "(Leer)" stands alone (disabled)
// for an empty list.
std::vector<std::string> HistoryMenuCaptions(const std::vector<std::string>& entries);
// The entry of a caption: from its fourth character on.
std::string HistoryEntryOfCaption(const std::string& caption);

}  // namespace korvex::shell
