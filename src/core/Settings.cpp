/*
 * Gives the program two stores of settings: the user's, addressed by registry-like key paths, and
 * the ini file of the open project. A user setting's path is first turned into a section name,
 * then read or changed through the store's callbacks. A project setting is changed in memory and
 * saved at once, unless an update scope is open, in which case the outermost scope saves once at
 * its end. Platform errors raised while saving reach callers as EMakroException. The form position
 * helpers at the end build on the user's settings, the section erasing on the project's.
 */
#include "core/Settings.h"

#include "core/AsciiText.h"
#include "core/MakroExceptionBase.h"
#include "core/MessageBoxes.h"
#include "core/platform/FileLookup.h"
#include "core/platform/PlatformError.h"
#include "core/platform/UserSettings.h"

#include <exception>
#include <memory>

using korvex::platform::IniFile;
using korvex::platform::PlatformError;

namespace {

// Without backslashes at its ends, because it is compared with keys that TrimBackslashes has
// already cut.
constexpr std::string_view kRootNoSlash = "Software\\Vendrake\\Korvex";

// Also strips blanks at both ends. The result points into the caller's text and lives no longer
// than that.
std::string_view TrimBackslashes(std::string_view key) {
    while (!key.empty() && (key.front() == '\\' || key.front() == ' ')) key.remove_prefix(1);
    while (!key.empty() && (key.back() == '\\' || key.back() == ' ')) key.remove_suffix(1);
    return key;
}

// The part of a key path below the program's root; false when the key is not below it.
bool BelowRoot(std::string_view key, std::string_view& rest) {
    // The root followed by "\FormPos" gives "FormPos", and the root alone gives an empty rest and
    // true.
    key = TrimBackslashes(key);
    if (!korvex::StartsWithTextAscii(key, kRootNoSlash)) return false;
    rest = key.substr(kRootNoSlash.size());
    // The prefix must end at a path separator: a key that merely continues the root's last name,
    // as with "Old" appended, is a different key. By now rest has been overwritten, so callers may
    // use it only after true.
    if (!rest.empty() && rest.front() != '\\') return false;
    rest = TrimBackslashes(rest);
    return true;
}

// Runs a change of a settings file and turns the platform's error into the program's.
template <class F>
void Checked(F&& change) {
    // Other exception types pass through unchanged.
    try {
        change();
    } catch (const PlatformError& e) {
        throw EMakroException(e.what());
    }
}

// Owns the one open project file; empty while no project is open.
std::unique_ptr<TZqIniFile>& CurrentZqIni() {
    static std::unique_ptr<TZqIniFile> ini;
    return ini;
}

// Exactly three digits count: "042" gives 42, while "42" and "04x" give 0. Since "000" gives 0
// too, callers can take 0 as "no number".
int32_t ThreeDigits(std::string_view digits) {
    if (digits.size() != 3) return 0;
    int32_t n = 0;
    for (char c : digits) {
        if (!korvex::IsDigit(c)) return 0;
        n = n * 10 + (c - '0');
    }
    return n;
}

}  // namespace

// ---- TRegIniFile ------------------------------------------------------------------------

TRegIniFile::TRegIniFile(korvex::platform::UserSettings& store, std::string_view rootKey) : FStore(store) {
    std::string_view rest;
    if (!BelowRoot(rootKey, rest))
        throw EMakroException("Registry key '" + std::string(rootKey) + "' is outside of '" +
                              std::string(korvex::KorvexRegRoot) + "'");
    // Copies the text, so the key passed in need not outlive the constructor.
    FPrefix = rest;
}

// A key below the program's root is taken as absolute and ignores FPrefix; another one is appended
// to it. With the prefix "A", "\B\" becomes "A\B" and an empty subkey becomes "A". The root
// itself, or an empty subkey without a prefix, leaves no section name and throws.
std::string TRegIniFile::SectionOf(std::string_view subkey) const {
    std::string_view rest;
    std::string section;
    if (BelowRoot(subkey, rest)) {
        section = rest;
    } else {
        const std::string_view relative = TrimBackslashes(subkey);
        section = FPrefix.empty() ? std::string(relative)
                                  : relative.empty() ? FPrefix : FPrefix + "\\" + std::string(relative);
    }
    if (section.empty())
        throw EMakroException("Registry values directly under '" + std::string(korvex::KorvexRegRoot) +
                              "' are not kept");
    return section;
}

// The store hands its ini file to a callback, so the value is carried out through a captured
// local. Callers name T explicitly because it cannot be deduced from a lambda passed as
// std::function.
template <class T>
T TRegIniFile::Read(const std::function<T(const IniFile&)>& reader) const {
    T result{};
    FStore.Read([&](const IniFile& ini) { result = reader(ini); });
    return result;
}

// The single way to the store for changes, so that a failed one is raised as EMakroException in
// each writing method.
void TRegIniFile::Write(const std::function<void(IniFile&)>& writer) {
    Checked([&] { FStore.Modify(writer); });
}

std::string TRegIniFile::ReadString(std::string_view section, std::string_view ident, std::string_view def) const {
    const std::string s = SectionOf(section);
    return Read<std::string>([&](const IniFile& ini) { return ini.ReadString(s, ident, def); });
}

int32_t TRegIniFile::ReadInteger(std::string_view section, std::string_view ident, int32_t def) const {
    const std::string s = SectionOf(section);
    return Read<int32_t>([&](const IniFile& ini) { return ini.ReadInteger(s, ident, def); });
}

bool TRegIniFile::ReadBool(std::string_view section, std::string_view ident, bool def) const {
    const std::string s = SectionOf(section);
    return Read<bool>([&](const IniFile& ini) { return ini.ReadBool(s, ident, def); });
}

double TRegIniFile::ReadFloat(std::string_view section, std::string_view ident, double def) const {
    const std::string s = SectionOf(section);
    return Read<double>([&](const IniFile& ini) { return ini.ReadFloat(s, ident, def); });
}

void TRegIniFile::WriteString(std::string_view section, std::string_view ident, std::string_view value) {
    const std::string s = SectionOf(section);
    Write([&](IniFile& ini) { ini.WriteString(s, ident, value); });
}

void TRegIniFile::WriteInteger(std::string_view section, std::string_view ident, int32_t value) {
    const std::string s = SectionOf(section);
    Write([&](IniFile& ini) { ini.WriteInteger(s, ident, value); });
}

void TRegIniFile::WriteBool(std::string_view section, std::string_view ident, bool value) {
    const std::string s = SectionOf(section);
    Write([&](IniFile& ini) { ini.WriteBool(s, ident, value); });
}

void TRegIniFile::WriteFloat(std::string_view section, std::string_view ident, double value) {
    const std::string s = SectionOf(section);
    Write([&](IniFile& ini) { ini.WriteFloat(s, ident, value); });
}

bool TRegIniFile::ValueExists(std::string_view section, std::string_view ident) const {
    const std::string s = SectionOf(section);
    return Read<bool>([&](const IniFile& ini) { return ini.ValueExists(s, ident); });
}

bool TRegIniFile::SectionExists(std::string_view section) const {
    const std::string s = SectionOf(section);
    return Read<bool>([&](const IniFile& ini) { return ini.SectionExists(s); });
}

std::vector<std::string> TRegIniFile::ReadSection(std::string_view section) const {
    const std::string s = SectionOf(section);
    return Read<std::vector<std::string>>([&](const IniFile& ini) { return ini.ReadSection(s); });
}

// With a prefix, lists the sections below it by their relative names, which the other methods
// accept again as subkeys. For the prefix "A", "A\B\C" gives "B\C"; "A" itself and "AB\C" are left
// out, the latter because a backslash must follow the prefix.
std::vector<std::string> TRegIniFile::ReadSections() const {
    return Read<std::vector<std::string>>([&](const IniFile& ini) {
        std::vector<std::string> result;
        for (const auto& section : ini.ReadSections()) {
            if (FPrefix.empty()) {
                result.push_back(section);
            } else if (section.size() > FPrefix.size() + 1 && korvex::StartsWithTextAscii(section, FPrefix) &&
                       section[FPrefix.size()] == '\\') {
                result.push_back(section.substr(FPrefix.size() + 1));
            }
        }
        return result;
    });
}

void TRegIniFile::EraseSection(std::string_view section) {
    const std::string s = SectionOf(section);
    Write([&](IniFile& ini) { ini.EraseSection(s); });
}

void TRegIniFile::DeleteKey(std::string_view section, std::string_view ident) {
    const std::string s = SectionOf(section);
    Write([&](IniFile& ini) { ini.DeleteKey(s, ident); });
}

// Created at the first call and shared by the functions below that work on the user's settings.
TRegIniFile& GetRegIniFile() {
    static TRegIniFile settings(korvex::platform::UserSettingsStore());
    return settings;
}

TRegIniFile& GetRegistryIniFile() { return GetRegIniFile(); }

bool RegValueExists(std::string_view section, std::string_view ident) {
    return GetRegIniFile().ValueExists(section, ident);
}

void ClearRegSection(std::string_view section) { GetRegIniFile().EraseSection(section); }

// ---- TZqIniFile -------------------------------------------------------------------------

TZqIniFile::TZqIniFile(const std::filesystem::path& projectFolder) {
    // Finding and loading share one Checked, so a failure of either ends the construction with an
    // EMakroException. The resolved path is kept for later saves and reloads.
    Checked([&] {
        FFileName = korvex::platform::ResolveFileNoCase(projectFolder, "Projekt.ini");
        FIni.LoadFromFile(FFileName);
    });
}

// Called after each change in memory. Inside an update scope it does nothing, as the scope's end
// saves.
void TZqIniFile::Changed() {
    if (FUpdateDepth > 0) return;
    try {
        UpdateFile();
    } catch (const EMakroException&) {
        // The change did not reach the file: forget it too, so that what is read stays
        // what the file holds.
        try {
            FIni.LoadFromFile(FFileName);
        } catch (const PlatformError&) {
            // unreadable as well: the values stay, and the write's error is the one raised
        }
        // Raises the write's error again: the handler of the failed reload is finished here, so
        // the outer exception is the current one.
        throw;
    }
}

bool TZqIniFile::UpdateFile() {
    bool written = false;
    Checked([&] { written = FIni.SaveToFile(FFileName); });
    // Reached only when saving did not throw, so after a failure the values still count as
    // modified.
    FIni.ClearModified();
    return written;
}

// Gives up this scope's share of the depth once, however often it is called, and tells whether it
// was the outermost. With two nested scopes the inner one takes the depth from 2 to 1 and gets
// false; the outer one reaches 0 and has to save. FIni is the TZqIniFile here, not its inner ini
// file.
bool TZqIniFile::TUpdateScope::Leave() {
    if (FLeft) return false;
    FLeft = true;
    return --FIni.FUpdateDepth == 0;
}

// Ends the batch and lets a write error reach the caller. The scope has already been left when the
// write starts, so the destructor does not try a failed write a second time.
void TZqIniFile::TUpdateScope::Save() {
    if (Leave()) FIni.UpdateFile();
}

// Saves the batch when Save was not reached, so changes made before an early exit are written too.
// The error must be caught here: an exception leaving a destructor ends the program.
TZqIniFile::TUpdateScope::~TUpdateScope() {
    if (!Leave()) return;
    // Usually another error is leaving the block: it goes on to its handler, and a failed
    // write is shown beside it.
    try {
        FIni.UpdateFile();
    } catch (const std::exception& e) {
        WarningBox(e.what());
    }
}

std::string TZqIniFile::ReadString(std::string_view section, std::string_view ident, std::string_view def) const {
    return FIni.ReadString(section, ident, def);
}

int32_t TZqIniFile::ReadInteger(std::string_view section, std::string_view ident, int32_t def) const {
    return FIni.ReadInteger(section, ident, def);
}

bool TZqIniFile::ReadBool(std::string_view section, std::string_view ident, bool def) const {
    return FIni.ReadBool(section, ident, def);
}

double TZqIniFile::ReadFloat(std::string_view section, std::string_view ident, double def) const {
    return FIni.ReadFloat(section, ident, def);
}

int32_t TZqIniFile::ReadColor(std::string_view section, std::string_view ident, int32_t def) const {
    return FIni.ReadInteger(section, ident, def);
}

// The pattern of the writing methods: change the value in memory, then let Changed save it. If the
// first step throws, nothing is saved.
void TZqIniFile::WriteString(std::string_view section, std::string_view ident, std::string_view value) {
    Checked([&] { FIni.WriteString(section, ident, value); });
    Changed();
}

void TZqIniFile::WriteInteger(std::string_view section, std::string_view ident, int32_t value) {
    Checked([&] { FIni.WriteInteger(section, ident, value); });
    Changed();
}

void TZqIniFile::WriteBool(std::string_view section, std::string_view ident, bool value) {
    Checked([&] { FIni.WriteBool(section, ident, value); });
    Changed();
}

void TZqIniFile::WriteFloat(std::string_view section, std::string_view ident, double value) {
    Checked([&] { FIni.WriteFloat(section, ident, value); });
    Changed();
}

// Colours are stored as plain integers. WriteInteger already calls Changed, so a second call here
// would write the file twice.
void TZqIniFile::WriteColor(std::string_view section, std::string_view ident, int32_t color) {
    WriteInteger(section, ident, color);
}

bool TZqIniFile::ValueExists(std::string_view section, std::string_view ident) const {
    return FIni.ValueExists(section, ident);
}

bool TZqIniFile::SectionExists(std::string_view section) const { return FIni.SectionExists(section); }

std::vector<std::string> TZqIniFile::ReadSections() const { return FIni.ReadSections(); }

std::vector<std::string> TZqIniFile::ReadSection(std::string_view section) const { return FIni.ReadSection(section); }

void TZqIniFile::EraseSection(std::string_view section) {
    FIni.EraseSection(section);
    Changed();
}

void TZqIniFile::DeleteKey(std::string_view section, std::string_view ident) {
    FIni.DeleteKey(section, ident);
    Changed();
}

// Null while no project is open. The pointer becomes invalid with the next OpenZqIniFile or
// CloseZqIniFile, so it should be fetched anew rather than kept.
TZqIniFile* korvex::ZqIniFile() { return CurrentZqIni().get(); }

TZqIniFile& korvex::OpenZqIniFile(const std::filesystem::path& projectFolder) {
    // Loaded before the current file is replaced: if this throws, the previous project file stays
    // open.
    auto opened = std::make_unique<TZqIniFile>(projectFolder);
    CurrentZqIni() = std::move(opened);
    return *CurrentZqIni();
}

void korvex::CloseZqIniFile() { CurrentZqIni().reset(); }

void DeleteIniKey(std::string_view section, std::string_view ident) {
    if (TZqIniFile* ini = korvex::ZqIniFile()) ini->DeleteKey(section, ident);
}

// Reads a number at the start of the name: "017Left" gives 17. For a shorter name substr returns
// what there is, and ThreeDigits answers 0.
int32_t IniSectionNumber(std::string_view section) { return ThreeDigits(section.substr(0, 3)); }

int32_t IniSectionNumberRight(std::string_view section) {
    // The length is tested first because size() - 3 is unsigned and would wrap round for a short
    // name.
    return section.size() < 3 ? 0 : ThreeDigits(section.substr(section.size() - 3));
}

// Erases the sections whose leading number is in the set; without an open project it does nothing.
void EraseIniSections(const std::set<int32_t>& windowClasses) {
    TZqIniFile* ini = korvex::ZqIniFile();
    if (!ini) return;
    // Holds back the save of each EraseSection, so that the file is written once.
    TZqIniFile::TUpdateScope batch(*ini);
    // ReadSections returns a list of its own, so erasing does not disturb the loop. The test for 0
    // keeps sections without a number, even if the set contains 0.
    for (const auto& section : ini->ReadSections())
        if (const int32_t number = IniSectionNumber(section); number != 0 && windowClasses.count(number))
            ini->EraseSection(section);
    // Called explicitly so that a failed write is thrown to the caller; left to the destructor it
    // would only be shown as a warning.
    batch.Save();
}

// ---- Form positions ---------------------------------------------------------------------

namespace {
constexpr std::string_view kFormPos = "FormPos";
}

// All forms share one section, with the class name in front of each value name, as in "TMainLeft"
// for a class TMain. Left and Top must both exist for the position to be valid; a missing Width or
// Height is read as 0.
korvex::TFormPosRec ReadFormPos(std::string_view formClass) {
    const TRegIniFile& reg = GetRegIniFile();
    const std::string name(formClass);
    korvex::TFormPosRec pos;
    pos.Valid = reg.ValueExists(kFormPos, name + "Left") && reg.ValueExists(kFormPos, name + "Top");
    if (!pos.Valid) return pos;
    pos.Left = reg.ReadInteger(kFormPos, name + "Left", 0);
    pos.Top = reg.ReadInteger(kFormPos, name + "Top", 0);
    pos.Width = reg.ReadInteger(kFormPos, name + "Width", 0);
    pos.Height = reg.ReadInteger(kFormPos, name + "Height", 0);
    return pos;
}

void WriteFormPos(const korvex::TFormPosRec& pos, std::string_view formClass) {
    // A position that was never valid leaves the stored one untouched.
    if (!pos.Valid) return;
    TRegIniFile& reg = GetRegIniFile();
    const std::string name(formClass);
    reg.WriteInteger(kFormPos, name + "Left", pos.Left);
    reg.WriteInteger(kFormPos, name + "Top", pos.Top);
    reg.WriteInteger(kFormPos, name + "Width", pos.Width);
    reg.WriteInteger(kFormPos, name + "Height", pos.Height);
}

// Here each form has its own section, so the value names need no prefix.
void SaveFormBounds(const korvex::TFormBounds& bounds, std::string_view section) {
    TRegIniFile& reg = GetRegIniFile();
    reg.WriteInteger(section, "Left", bounds.Left);
    reg.WriteInteger(section, "Top", bounds.Top);
    reg.WriteInteger(section, "Width", bounds.Width);
    reg.WriteInteger(section, "Height", bounds.Height);
}

// Left alone decides whether bounds were stored. Without it the caller's bounds stay unchanged and
// the result is false; otherwise a missing value keeps what the caller passed in, which thus
// serves as the default.
bool LoadFormBounds(korvex::TFormBounds& bounds, std::string_view section) {
    const TRegIniFile& reg = GetRegIniFile();
    if (!reg.ValueExists(section, "Left")) return false;
    bounds.Left = reg.ReadInteger(section, "Left", bounds.Left);
    bounds.Top = reg.ReadInteger(section, "Top", bounds.Top);
    bounds.Width = reg.ReadInteger(section, "Width", bounds.Width);
    bounds.Height = reg.ReadInteger(section, "Height", bounds.Height);
    return true;
}
