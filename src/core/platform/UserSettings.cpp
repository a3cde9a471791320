#include "core/platform/UserSettings.h"

#include "core/platform/UserFolders.h"

#include "core/platform/PlatformError.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace korvex::platform {

namespace fs = std::filesystem;

namespace {

// Held while a process changes the settings file; the file itself is replaced by each
// save, so the lock lives in a file of its own next to it.
class FolderLock {
public:
    explicit FolderLock(const fs::path& lockFile) {
        FFd = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (FFd < 0) throw MakeFileError("Cannot open the lock file", lockFile, errno);
        while (::flock(FFd, LOCK_EX) != 0) {
            if (errno != EINTR) {
                const int err = errno;
                ::close(FFd);
                throw MakeFileError("Cannot lock", lockFile, err);
            }
        }
    }
    ~FolderLock() { ::close(FFd); }
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

private:
    int FFd = -1;
};


}  // namespace

UserSettings::UserSettings(fs::path file) : FFile(std::move(file)) { FIni.SetLineBreak("\n"); }

fs::path UserSettings::DefaultFile() {
    fs::path base;
    if (const char* own = std::getenv("KORVEX_CONFIG_HOME"); own && *own) {
        base = own;
    } else if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg == '/') {
        base = xdg;
    } else {
        base = UserHomeFolder() / ".config";
    }
    return base / "Vendrake" / "Korvex.ini";
}

UserSettings::Stamp UserSettings::CurrentStamp() const {
    struct stat st {};
    if (::stat(FFile.c_str(), &st) != 0) return {};
    return {true, static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino),
            static_cast<uint64_t>(st.st_size), static_cast<int64_t>(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec};
}

void UserSettings::RefreshLocked() const {
    const Stamp now = CurrentStamp();
    if (FLoaded && now == FStamp) return;
    IniFile fresh;
    fresh.SetLineBreak("\n");
    fresh.LoadFromFile(FFile);
    FIni = std::move(fresh);
    FStamp = now;
    FLoaded = true;
}

void UserSettings::Read(const std::function<void(const IniFile&)>& reader) const {
    std::lock_guard<std::mutex> guard(FLock);
    try {
        RefreshLocked();
    } catch (const PlatformError&) {
        // Keep what was read last; a write reports the problem.
    }
    reader(FIni);
}

void UserSettings::Modify(const std::function<void(IniFile&)>& writer) {
    std::lock_guard<std::mutex> guard(FLock);
    const fs::path folder = FFile.parent_path();
    std::error_code ec;
    if (!folder.empty() && !fs::exists(folder, ec)) {
        fs::create_directories(folder, ec);
        if (ec) throw MakeFileError("Cannot create the settings folder", folder, ec.value());
    }
    FolderLock lock(FFile.string() + ".lock");
    IniFile current;
    current.SetLineBreak("\n");
    current.LoadFromFile(FFile);  // raises when unreadable: nothing is overwritten
    writer(current);
    if (current.Modified()) current.SaveToFile(FFile, 0600);
    FIni = std::move(current);
    FStamp = CurrentStamp();
    FLoaded = true;
}

fs::path UserSettings::File() const {
    std::lock_guard<std::mutex> guard(FLock);
    return FFile;
}

void UserSettings::SetFile(fs::path file) {
    std::lock_guard<std::mutex> guard(FLock);
    FFile = std::move(file);
    FIni = IniFile();
    FIni.SetLineBreak("\n");
    FStamp = {};
    FLoaded = false;
}

UserSettings& UserSettingsStore() {
    static UserSettings store(UserSettings::DefaultFile());
    return store;
}

void SetUserSettingsFile(const fs::path& file) { UserSettingsStore().SetFile(file); }

}  // namespace korvex::platform
