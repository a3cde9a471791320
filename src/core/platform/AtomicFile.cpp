#include "core/platform/AtomicFile.h"

#include "core/platform/PlatformError.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <optional>
#include <system_error>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <utility>

namespace korvex::platform {

namespace fs = std::filesystem;

FileError MakeFileError(const std::string& action, const fs::path& path, int errorNumber) {
    std::string text = action + " '" + path.string() + "'";
    if (errorNumber != 0) text += std::string(": ") + std::strerror(errorNumber);
    return FileError(text, path, errorNumber);
}

std::string FileError::Reason() const {
    if (!FReason.empty()) return FReason;
    if (ErrorNumber() != 0) return std::strerror(ErrorNumber());
    return what();
}

namespace {

class Fd {
public:
    explicit Fd(int fd) noexcept : FFd(fd) {}
    ~Fd() {
        if (FFd >= 0) ::close(FFd);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int Get() const noexcept { return FFd; }
    int Release() noexcept { return std::exchange(FFd, -1); }

private:
    int FFd;
};

// Reads fd to its end; nullopt when it holds more than maxBytes.
std::optional<std::string> ReadToEnd(int fd, const fs::path& file, size_t maxBytes) {
    std::string data;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            throw MakeFileError("Cannot read", file, errno);
        }
        if (n == 0) break;
        if (data.size() + static_cast<size_t>(n) > maxBytes) return std::nullopt;
        data.append(buffer, static_cast<size_t>(n));
    }
    return data;
}

// Reads a file that should hold `bytes` (the caller saw a regular file of that size);
// nullopt when it does not exist or has grown beyond. Other errors raise.
std::optional<std::string> ReadIfExists(const fs::path& file, size_t bytes) {
    Fd fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (fd.Get() < 0) {
        if (errno == ENOENT) return std::nullopt;
        throw MakeFileError("Cannot open", file, errno);
    }
    return ReadToEnd(fd.Get(), file, bytes);
}

void WriteAll(int fd, std::string_view bytes, const fs::path& file) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            throw MakeFileError("Cannot write", file, errno);
        }
        bytes.remove_prefix(static_cast<size_t>(n));
    }
}

mode_t CurrentUmask() {
    // umask can only be read by setting it; this runs rarely (new files only).
    const mode_t mask = ::umask(022);
    ::umask(mask);
    return mask;
}

}  // namespace

std::string ReadWholeFile(const fs::path& file, const FileLimit& limit) {
    // O_NONBLOCK: opening a pipe must not wait for a writer; it is refused below.
    Fd fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    if (fd.Get() < 0) throw MakeFileError("Cannot open", file, errno);
    struct stat st {};
    if (::fstat(fd.Get(), &st) != 0) throw MakeFileError("Cannot read", file, errno);
    if (S_ISDIR(st.st_mode)) throw MakeFileError("Cannot read", file, EISDIR);
    if (!S_ISREG(st.st_mode)) {
        const std::string reason = "not a regular file (a device, pipe or socket)";
        throw FileError("Cannot read '" + file.string() + "': " + reason, file, EINVAL, reason);
    }
    const auto tooLarge = [&](uint64_t size) {
        const std::string reason = "Not " + std::string(limit.Kind) + " (" + std::to_string(size) +
                                   " bytes, at most " + std::to_string(limit.MaxBytes) + ")";
        return FileError("Cannot read '" + file.string() + "': " + reason, file, EFBIG, reason);
    };
    if (static_cast<uint64_t>(st.st_size) > limit.MaxBytes) throw tooLarge(static_cast<uint64_t>(st.st_size));
    // A file that grows while it is read is held to the same limit.
    auto data = ReadToEnd(fd.Get(), file, limit.MaxBytes);
    if (!data) throw tooLarge(limit.MaxBytes + 1);
    return std::move(*data);
}

namespace {

// A target that is to be written: where the link leads, and its old mode when it exists.
struct TSaveTarget {
    fs::path Target;
    bool Exists = false;
    mode_t OldMode = 0;
};

// The checks of a save; nullopt when the target already holds exactly these bytes.
std::optional<TSaveTarget> CheckSaveTarget(const fs::path& requested, std::string_view bytes) {
    std::error_code ec;
    TSaveTarget t;
    t.Target = requested;
    struct stat old {};
    // One look at the name: a link is followed (the file it leads to is replaced).
    t.Exists = ::lstat(requested.c_str(), &old) == 0;
    if (t.Exists && S_ISLNK(old.st_mode)) {
        t.Target = fs::weakly_canonical(t.Target, ec);
        if (ec) throw MakeFileError("Cannot resolve", requested, ec.value());
        t.Exists = ::stat(t.Target.c_str(), &old) == 0;
    }
    const fs::path& target = t.Target;
    if (!t.Exists && errno != ENOENT) throw MakeFileError("Cannot open", target, errno);
    if (t.Exists) {
        if (!S_ISREG(old.st_mode)) throw MakeFileError("Not a file, cannot replace", target, EISDIR);
        if ((old.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) throw MakeFileError("File is write-protected", target, EACCES);
        // The file's bits allow writing, the system does not: a read-only file system says
        // so (EROFS), no write permission for this user is the file's protection.
        if (::access(target.c_str(), W_OK) != 0) {
            const int why = errno;
            if (why == EACCES) throw MakeFileError("File is write-protected", target, EACCES);
            throw MakeFileError("Cannot write", target, why);
        }
        if (static_cast<size_t>(old.st_size) == bytes.size()) {
            const auto current = ReadIfExists(target, bytes.size());
            if (current && *current == bytes) return std::nullopt;
        }
        t.OldMode = old.st_mode & 07777;
    }
    return t;
}

fs::path FolderOf(const fs::path& target) { return target.has_parent_path() ? target.parent_path() : fs::path("."); }

// The mode a saved file gets: the old file's, or for a new one the mode asked for minus the
// umask (read here, in the thread that saves: umask can be read only by setting it).
mode_t ModeOf(const TSaveTarget& t, mode_t newFileMode) { return t.Exists ? t.OldMode : (newFileMode & ~CurrentUmask()); }

// The bytes in a new temporary file beside the target, with that mode, synced when `sync`;
// its path. The temporary file is removed when this fails.
fs::path WriteTemporaryFile(const fs::path& target, std::string_view bytes, mode_t mode, bool sync) {
    std::string pattern = (FolderOf(target) / ("." + target.filename().string() + ".XXXXXX")).string();
    Fd fd(::mkostemp(pattern.data(), O_CLOEXEC));
    if (fd.Get() < 0) throw MakeFileError("Cannot create a temporary file for", target, errno);
    const fs::path temp = pattern;
    try {
        if (::fchmod(fd.Get(), mode) != 0) throw MakeFileError("Cannot set the mode of", temp, errno);
        WriteAll(fd.Get(), bytes, temp);
        if (sync && ::fsync(fd.Get()) != 0) throw MakeFileError("Cannot write", temp, errno);
        if (::close(fd.Release()) != 0) throw MakeFileError("Cannot write", temp, errno);
    } catch (...) {
        ::unlink(temp.c_str());
        throw;
    }
    return temp;
}
fs::path WriteTemporary(const fs::path& target, std::string_view bytes, mode_t mode) {
    return WriteTemporaryFile(target, bytes, mode, true);
}
fs::path WriteUnsyncedTemporary(const fs::path& target, std::string_view bytes, mode_t mode) {
    return WriteTemporaryFile(target, bytes, mode, false);
}

// Makes renames in the folder durable; failing here changes nothing about the result.
void SyncFolder(const fs::path& folder) {
    Fd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.Get() >= 0) ::fsync(dir.Get());
}

}  // namespace

bool SaveFileIfChanged(const fs::path& requested, std::string_view bytes, mode_t newFileMode) {
    const auto t = CheckSaveTarget(requested, bytes);
    if (!t) return false;
    const fs::path temp = WriteTemporary(t->Target, bytes, ModeOf(*t, newFileMode));
    if (::rename(temp.c_str(), t->Target.c_str()) != 0) {
        const int why = errno;
        ::unlink(temp.c_str());
        throw MakeFileError("Cannot replace", t->Target, why);
    }
    SyncFolder(FolderOf(t->Target));
    return true;
}

TSaveBatch::~TSaveBatch() = default;

bool TSaveBatch::Stage(const fs::path& target, std::string_view bytes, mode_t newFileMode) {
    const auto t = CheckSaveTarget(target, bytes);
    if (!t) return false;
    // The umask is read once per batch (reading it means setting it twice).
    if (!t->Exists && FUmask < 0) FUmask = static_cast<int>(CurrentUmask());
    const mode_t mode = t->Exists ? t->OldMode : (newFileMode & ~static_cast<mode_t>(FUmask));
    FStaged.push_back({t->Target, std::string(bytes), mode});
    return true;
}

namespace {

// Runs job(i) for every i below n on a few threads at once (and this one). The kernel joins
// the disk flushes of syncs that wait together, so that many small files cost about as much
// as a few, and the thread that saves does not carry their system work alone.
void OnFewThreads(std::size_t n, const std::function<void(std::size_t)>& job) {
    constexpr std::size_t kThreads = 8;
    const std::size_t threads = std::min(kThreads, n);
    std::atomic<std::size_t> next{0};
    const auto worker = [&] {
        for (std::size_t i; (i = next.fetch_add(1, std::memory_order_relaxed)) < n;) job(i);
    };
    std::vector<std::thread> pool;
    if (threads > 1) {
        pool.reserve(threads - 1);
        try {
            for (std::size_t t = 1; t < threads; ++t) pool.emplace_back(worker);
        } catch (const std::system_error&) {
            // No further thread: the ones there and this one do the rest.
        }
    }
    worker();
    for (auto& t : pool) t.join();
}

}  // namespace

std::vector<TSaveBatch::TFailure> TSaveBatch::Commit() {
    std::vector<TStaged> staged = std::move(FStaged);
    FStaged.clear();
    std::vector<std::string> reasons(staged.size());
    std::vector<fs::path> temps(staged.size());
    // Each file is written beside its target, synced, and renamed over it; only these files
    // and their folders are synced, never the whole file system (which would wait for what
    // other programs write). Files are made and renamed one after the other (a folder takes
    // one such change at a time), synced several at once. A file that cannot be written or
    // synced keeps its old target.
    const auto all = [&] {
        for (std::size_t i = 0; i < staged.size(); ++i) {
            try {
                temps[i] = WriteUnsyncedTemporary(staged[i].Target, staged[i].Bytes, staged[i].Mode);
            } catch (const FileError& e) {
                reasons[i] = e.Reason();
            } catch (const std::exception& e) {
                reasons[i] = e.what();
            }
        }
        OnFewThreads(staged.size(), [&](std::size_t i) {
            if (!reasons[i].empty()) return;
            Fd fd(::open(temps[i].c_str(), O_RDONLY | O_CLOEXEC));
            if (fd.Get() < 0 || ::fsync(fd.Get()) != 0) reasons[i] = std::string("Cannot write: ") + std::strerror(errno);
        });
        for (std::size_t i = 0; i < staged.size(); ++i) {
            if (reasons[i].empty()) {
                if (::rename(temps[i].c_str(), staged[i].Target.c_str()) == 0) continue;
                reasons[i] = std::string("Cannot replace: ") + std::strerror(errno);
            }
            if (!temps[i].empty()) ::unlink(temps[i].c_str());
        }
    };
    // The system work of many files is not the saving thread's: it waits for a thread of
    // its own.
    if (staged.size() < 4) {
        all();
    } else {
        try {
            std::thread(all).join();
        } catch (const std::system_error&) {
            all();
        }
    }
    std::vector<TFailure> failed;
    std::vector<fs::path> folders;
    for (std::size_t i = 0; i < staged.size(); ++i) {
        if (!reasons[i].empty()) {
            failed.push_back({staged[i].Target, reasons[i]});
            continue;
        }
        const fs::path folder = FolderOf(staged[i].Target);
        if (std::find(folders.begin(), folders.end(), folder) == folders.end()) folders.push_back(folder);
    }
    for (const auto& f : folders) SyncFolder(f);
    return failed;
}

namespace {

// ".<stem>.<ext>.XXXXXX": the temporary name SaveFileIfChanged gives (mkstemp fills the six
// places with letters and digits). A target without an extension is not asked for: no file of
// a project lacks one, and a dot file of the user's such as ".notes.backup" must not match.
bool IsTemporaryOfSave(const std::string& name) {
    constexpr size_t kRandom = 6;
    if (name.size() < 1 + 1 + 1 + 1 + 1 + kRandom || name[0] != '.') return false;
    const size_t lastDot = name.size() - kRandom - 1;
    if (name[lastDot] != '.') return false;
    for (size_t i = lastDot + 1; i < name.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(name[i]);
        if (!std::isalnum(c)) return false;
    }
    const std::string target = name.substr(1, lastDot - 1);
    const size_t extDot = target.rfind('.');
    return extDot != std::string::npos && extDot > 0 && extDot + 1 < target.size();
}

}  // namespace

fs::path MakeScratchFolder(const std::string& prefix) {
    std::error_code ec;
    fs::path base = fs::temp_directory_path(ec);
    if (ec) base = "/tmp";
    std::string pattern = (base / (prefix + "XXXXXX")).string();
    if (::mkdtemp(pattern.data()) == nullptr) throw MakeFileError("Cannot create a folder in", base, errno);
    return pattern;
}

std::vector<std::string> RemoveInterruptedSaves(const fs::path& folder) noexcept {
    std::vector<std::string> removed;
    try {
        std::error_code ec;
        for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
            const std::string name = it->path().filename().string();
            if (!IsTemporaryOfSave(name) || !it->is_regular_file(ec) || it->is_symlink(ec)) continue;
            if (fs::remove(it->path(), ec)) removed.push_back(name);
        }
    } catch (const std::exception&) {
        // Only allocation can throw here; what was removed so far stays removed.
    }
    return removed;
}

bool SameFileContent(const fs::path& a, const fs::path& b) noexcept {
    try {
        std::error_code ec;
        if (!fs::is_regular_file(a, ec) || !fs::is_regular_file(b, ec)) return false;
        if (fs::file_size(a, ec) != fs::file_size(b, ec) || ec) return false;
        const auto size = static_cast<size_t>(fs::file_size(a, ec));
        const auto da = ReadIfExists(a, size);
        const auto db = ReadIfExists(b, size);
        return da && db && *da == *db;
    } catch (...) {
        return false;  // unreadable: not the same
    }
}

}  // namespace korvex::platform
