#pragma once
// INI files with the rules of Windows profile files, for "Projekt.ini" and the per-user
// settings store.
//
// - Sections and keys are found case-insensitively (ASCII letters); their spelling in the
//   file is kept.
// - Blanks around keys and values are ignored; a value enclosed in matching double or
//   single quotes is read without them. Lines starting with ';' or '#' are comments.
// - Order of sections and keys and the comments are kept when the file is written again;
//   a key that appears twice reads its first value.
// - The file is Windows-1252 (UTF-8 when it starts with a UTF-8 byte order mark); the
//   values are UTF-8 inside. Line ends are written as the file had them (CRLF for files
//   that come from Windows), CRLF for a new file unless SetLineBreak says otherwise.
// - Lines the rules cannot read (a section header without "]", a line with an empty key or
//   without "=", a section that appears a second time with all its lines) are kept where
//   they stand and written back unchanged; they hold no value.
// - A Windows-1252 file stays one: text that begins like a UTF-8 byte order mark is written
//   after a blank line.
// - A missing file is an empty ini; a missing or unreadable value gives the default.
//
// Not thread-safe: one thread at a time, or a lock around it (the settings store has one).

#include "core/platform/AtomicFile.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace korvex::platform {

// Projekt.ini and the settings store hold a few KiB.
inline constexpr FileLimit IniFileLimit{size_t{16} << 20, "an ini file"};

class IniFile {
public:
    IniFile();
    ~IniFile();
    IniFile(IniFile&&) noexcept;
    IniFile& operator=(IniFile&&) noexcept;

    // Replaces the contents. A missing file gives an empty ini; a file that cannot be read
    // raises FileError.
    void LoadFromFile(const std::filesystem::path& file);
    void LoadFromString(std::string_view fileBytes);
    // The file bytes (Windows-1252 or UTF-8 as loaded, line ends as loaded).
    std::string SaveToString() const;
    // Atomic save (see SaveFileIfChanged); true when the file was written.
    bool SaveToFile(const std::filesystem::path& file, unsigned newFileMode = 0666) const;

    void SetLineBreak(std::string_view lineBreak);  // "\r\n" or "\n"
    bool Modified() const noexcept { return FModified; }
    void ClearModified() noexcept { FModified = false; }

    bool SectionExists(std::string_view section) const;
    bool ValueExists(std::string_view section, std::string_view key) const;
    std::vector<std::string> ReadSections() const;                       // in file order
    std::vector<std::string> ReadSection(std::string_view section) const;  // its keys, in order

    std::string ReadString(std::string_view section, std::string_view key, std::string_view def) const;
    // Decimal, or hexadecimal with "$" or "0x"; anything else gives the default.
    int32_t ReadInteger(std::string_view section, std::string_view key, int32_t def) const;
    // A whole number, not 0 is true; anything else gives the default.
    bool ReadBool(std::string_view section, std::string_view key, bool def) const;
    // Accepts "." and "," as decimal separator (files from German Windows hold ",").
    double ReadFloat(std::string_view section, std::string_view key, double def) const;

    void WriteString(std::string_view section, std::string_view key, std::string_view value);
    void WriteInteger(std::string_view section, std::string_view key, int32_t value);
    void WriteBool(std::string_view section, std::string_view key, bool value);  // "1" / "0"
    // Shortest text that reads back as the same double, with "." as decimal separator.
    void WriteFloat(std::string_view section, std::string_view key, double value);

    void EraseSection(std::string_view section);
    void DeleteKey(std::string_view section, std::string_view key);

private:
    struct Impl;
    std::unique_ptr<Impl> FImpl;
    bool FModified = false;
};

// Text helpers shared with the settings store.
bool ParseIniInteger(std::string_view text, int32_t& value) noexcept;
bool ParseIniFloat(std::string_view text, double& value) noexcept;
std::string FormatIniFloat(double value);

}  // namespace korvex::platform
