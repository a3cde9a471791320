#pragma once
// The per-user settings store, keyed by section and value name as a registry is: one INI
// file, one section per key path. The file is
//   $KORVEX_CONFIG_HOME/Vendrake/Korvex.ini   when KORVEX_CONFIG_HOME is set (tests),
//   $XDG_CONFIG_HOME/Vendrake/Korvex.ini      else, when XDG_CONFIG_HOME is an absolute path,
//   ~/.config/Vendrake/Korvex.ini             otherwise.
// Several processes may use it at once: every change is made on the file as it is on disk,
// under a lock file, and saved at once (atomically); reads see changes of other processes.
// Thread-safe.

#include "core/platform/IniFile.h"

#include <filesystem>
#include <functional>
#include <mutex>

namespace korvex::platform {

class UserSettings {
public:
    explicit UserSettings(std::filesystem::path file);
    UserSettings(const UserSettings&) = delete;
    UserSettings& operator=(const UserSettings&) = delete;

    static std::filesystem::path DefaultFile();
    std::filesystem::path File() const;
    // Uses another file from now on (what was read is forgotten).
    void SetFile(std::filesystem::path file);

    // Runs reader on the current contents. A file that cannot be read reads as it was
    // last seen (empty at first), as missing registry values give their defaults.
    void Read(const std::function<void(const IniFile&)>& reader) const;
    // Runs writer on the contents read afresh and saves them (only when they changed).
    // Raises FileError when the file cannot be read or written; the file is then as before.
    void Modify(const std::function<void(IniFile&)>& writer);

private:
    struct Stamp {
        bool exists = false;
        uint64_t dev = 0, ino = 0, size = 0;
        int64_t mtimeNs = 0;
        bool operator==(const Stamp&) const = default;
    };
    Stamp CurrentStamp() const;
    void RefreshLocked() const;  // FLock held

    std::filesystem::path FFile;
    mutable std::mutex FLock;
    mutable IniFile FIni;
    mutable Stamp FStamp;
    mutable bool FLoaded = false;
};

// The process-wide store over DefaultFile(), created on first use.
UserSettings& UserSettingsStore();
// Points the process-wide store at another file (tests, a portable set-up).
void SetUserSettingsFile(const std::filesystem::path& file);

}  // namespace korvex::platform
