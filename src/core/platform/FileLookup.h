#pragma once
// File names inside a project folder are looked up without regard to case: projects come
// from Windows, where "OB1.S7" and "ob1.s7" are the same file.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>

namespace korvex::platform {

// True for a plain file name: not empty, not "." or "..", no "/", "\" or NUL. Only such a
// name is looked up, so that a name from a file cannot reach outside the folder.
bool IsPlainFileName(std::string_view name) noexcept;

// The entry of folder whose name equals name ignoring case (ASCII and Latin-1 letters);
// an exact match wins, else the first match in name order. nullopt when there is none.
// A name that is not plain raises FileError.
std::optional<std::filesystem::path> FindFileNoCase(const std::filesystem::path& folder, std::string_view name);

// The path to use for reading or writing name in folder: the existing entry of another
// case when there is one, else folder / name (new files get the name as given).
std::filesystem::path ResolveFileNoCase(const std::filesystem::path& folder, std::string_view name);

// Names compare equal ignoring case (as FindFileNoCase compares them).
bool SameNameNoCase(std::string_view a, std::string_view b) noexcept;

// The names in a folder, read once, for many look-ups while it does not change (a compile
// that makes many instance DBs asks for each whether its file is there). Has() compares as
// FindFileNoCase does; a folder that cannot be read has no names.
class TFolderNames {
public:
    explicit TFolderNames(const std::filesystem::path& folder);
    bool Has(std::string_view name) const;

private:
    std::unordered_set<std::string> FFolded;
};

}  // namespace korvex::platform
