#pragma once
// Per-user settings (the key "Software\Vendrake\Korvex\" and the keys below it, kept in the
// per-user settings file) and the project ini file "Projekt.ini".
// A section of the per-user settings is a registry subkey below the root ("Options",
// "MainWindow", "FormPos", "PlcEditor" ...). Whole numbers and Booleans are stored as
// decimal text ("0"/"1"), floating-point values as text that reads back exactly.
// Failures to write raise EMakroException with the file and the reason.

#include "core/platform/IniFile.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace korvex::platform {
class UserSettings;
}

namespace korvex {
// The program's registry root.
inline constexpr std::string_view KorvexRegRoot = "Software\\Vendrake\\Korvex\\";
}  // namespace korvex

class TRegIniFile {
public:
    // rootKey must be KorvexRegRoot or a key below it; sections are taken relative to it.
    explicit TRegIniFile(korvex::platform::UserSettings& store, std::string_view rootKey = korvex::KorvexRegRoot);

    std::string ReadString(std::string_view section, std::string_view ident, std::string_view def) const;
    int32_t ReadInteger(std::string_view section, std::string_view ident, int32_t def) const;
    bool ReadBool(std::string_view section, std::string_view ident, bool def) const;
    double ReadFloat(std::string_view section, std::string_view ident, double def) const;
    void WriteString(std::string_view section, std::string_view ident, std::string_view value);
    void WriteInteger(std::string_view section, std::string_view ident, int32_t value);
    void WriteBool(std::string_view section, std::string_view ident, bool value);
    void WriteFloat(std::string_view section, std::string_view ident, double value);

    bool ValueExists(std::string_view section, std::string_view ident) const;
    bool SectionExists(std::string_view section) const;
    std::vector<std::string> ReadSection(std::string_view section) const;  // the value names
    std::vector<std::string> ReadSections() const;                         // the subkeys
    void EraseSection(std::string_view section);
    void DeleteKey(std::string_view section, std::string_view ident);

    // The file section of a subkey: "Options" under the root is "Options"; a full key
    // path beginning with the root is taken relative to it. Raises for a key outside it.
    std::string SectionOf(std::string_view subkey) const;

private:
    template <class T>
    T Read(const std::function<T(const korvex::platform::IniFile&)>& reader) const;
    void Write(const std::function<void(korvex::platform::IniFile&)>& writer);

    korvex::platform::UserSettings& FStore;
    std::string FPrefix;  // the sections' prefix below the program's root ("" for the root)
};

// The per-user settings object, created on first use.
TRegIniFile& GetRegIniFile();
// The settings object of floating-point values: the same store as GetRegIniFile().
TRegIniFile& GetRegistryIniFile();
// True when the section holds the value, whatever its text.
bool RegValueExists(std::string_view section, std::string_view ident);
// Deletes all values of a section.
void ClearRegSection(std::string_view section);

// The project ini file "Projekt.ini" of a project folder (found whatever its case; a new
// one is created with that name). Every change is written to the file at once, as Windows
// ini files are, unless a TUpdateScope collects the changes of a whole block into one save.
class TZqIniFile {
public:
    explicit TZqIniFile(const std::filesystem::path& projectFolder);
    const std::filesystem::path& FileName() const noexcept { return FFileName; }

    std::string ReadString(std::string_view section, std::string_view ident, std::string_view def) const;
    int32_t ReadInteger(std::string_view section, std::string_view ident, int32_t def) const;
    bool ReadBool(std::string_view section, std::string_view ident, bool def) const;
    double ReadFloat(std::string_view section, std::string_view ident, double def) const;
    int32_t ReadColor(std::string_view section, std::string_view ident, int32_t def) const;
    void WriteString(std::string_view section, std::string_view ident, std::string_view value);
    void WriteInteger(std::string_view section, std::string_view ident, int32_t value);
    void WriteBool(std::string_view section, std::string_view ident, bool value);
    void WriteFloat(std::string_view section, std::string_view ident, double value);
    void WriteColor(std::string_view section, std::string_view ident, int32_t color);

    bool ValueExists(std::string_view section, std::string_view ident) const;
    bool SectionExists(std::string_view section) const;
    std::vector<std::string> ReadSections() const;
    std::vector<std::string> ReadSection(std::string_view section) const;
    void EraseSection(std::string_view section);
    void DeleteKey(std::string_view section, std::string_view ident);

    // Writes pending changes; true when the file was written (an unchanged file is left
    // alone). Raises EMakroException when it cannot be written; the old file stays.
    bool UpdateFile();

    // Collects the changes of a block; Save() ends the block and writes them (the
    // outermost scope only), raising as UpdateFile does. A scope left without Save() (an
    // error leaves the block) still writes what it collected and reports a failure to
    // write as a warning instead of raising.
    class TUpdateScope {
    public:
        explicit TUpdateScope(TZqIniFile& ini) : FIni(ini) { ++FIni.FUpdateDepth; }
        ~TUpdateScope();
        TUpdateScope(const TUpdateScope&) = delete;
        TUpdateScope& operator=(const TUpdateScope&) = delete;

        void Save();

    private:
        // True when this was the outermost scope, whose end writes the file.
        bool Leave();

        TZqIniFile& FIni;
        bool FLeft = false;
    };

private:
    void Changed();

    std::filesystem::path FFileName;
    korvex::platform::IniFile FIni;
    int FUpdateDepth = 0;
};

namespace korvex {

// The project ini file of the open project; nullptr while no project is open.
TZqIniFile* ZqIniFile();
// Opens the project ini of a folder as the current one (loading a project).
TZqIniFile& OpenZqIniFile(const std::filesystem::path& projectFolder);
// Forgets the current one (closing the project); its changes are on disk already.
void CloseZqIniFile();

}  // namespace korvex

// Deletes a key from the project ini when a project is open.
void DeleteIniKey(std::string_view section, std::string_view ident);
// The number of the first (last) three characters of a section name, 0 when they are not
// three digits. Window sections are named class number, "_", instance number.
int32_t IniSectionNumber(std::string_view section);
int32_t IniSectionNumberRight(std::string_view section);
// Erases every section of the project ini whose name begins with a class number of the set.
void EraseIniSections(const std::set<int32_t>& windowClasses);

namespace korvex {

// Stored positions of forms (section "FormPos" of the per-user settings): the form keeps
// its record while it lives; at program end the record is written under the class name.
struct TFormPosRec {
    int32_t Left = 0;
    int32_t Top = 0;
    int32_t Width = 0;
    int32_t Height = 0;
    int32_t ActivePage = -1;  // the active tab page, -1 for none
    bool Valid = false;       // a position was read or stored
};

}  // namespace korvex

// Reads the record of a form class ("<class>Left", "<class>Top", "<class>Width",
// "<class>Height"); Valid when left and top are stored.
korvex::TFormPosRec ReadFormPos(std::string_view formClass);
// Writes a valid record under the form class name.
void WriteFormPos(const korvex::TFormPosRec& pos, std::string_view formClass);

namespace korvex {

// Form bounds in a section of their own: "Left", "Top", "Width", "Height".
struct TFormBounds {
    int32_t Left = 0;
    int32_t Top = 0;
    int32_t Width = 0;
    int32_t Height = 0;
};

}  // namespace korvex

void SaveFormBounds(const korvex::TFormBounds& bounds, std::string_view section);
// False (and bounds unchanged) when the section holds no bounds.
bool LoadFormBounds(korvex::TFormBounds& bounds, std::string_view section);
