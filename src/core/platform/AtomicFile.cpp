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
    if (fs::is_symlink(t.Target, ec)) {
        t.Target = fs::weakly_canonical(t.Target, ec);
        if (ec) throw MakeFileError("Cannot resolve", requested, ec.value());
    }
    const fs::path& target = t.Target;
    struct stat old {};
    t.Exists = ::stat(target.c_str(), &old) == 0;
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

// The bytes in a new temporary file beside the target, synced when `sync`; its path. The
// temporary file is removed when this fails.
fs::path WriteTemporary(const TSaveTarget& t, std::string_view bytes, mode_t newFileMode, bool sync) {
    std::string pattern = (FolderOf(t.Target) / ("." + t.Target.filename().string() + ".XXXXXX")).string();
    Fd fd(::mkstemp(pattern.data()));
    if (fd.Get() < 0) throw MakeFileError("Cannot create a temporary file for", t.Target, errno);
    const fs::path temp = pattern;
    try {
        const mode_t mode = t.Exists ? t.OldMode : (newFileMode & ~CurrentUmask());
        if (::fchmod(fd.Get(), mode) != 0) throw MakeFileError("Cannot set the mode of", temp, errno);
        WriteAll(fd.Get(), bytes, temp);
        if (sync && ::fsync(fd.Get()) != 0) throw MakeFileError("Cannot write", temp, errno);
        // A file synced later with others goes to the disk from now on; no wait here.
        if (!sync) ::sync_file_range(fd.Get(), 0, 0, SYNC_FILE_RANGE_WRITE);
        if (::close(fd.Release()) != 0) throw MakeFileError("Cannot write", temp, errno);
    } catch (...) {
        ::unlink(temp.c_str());
        throw;
    }
    return temp;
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
    const fs::path temp = WriteTemporary(*t, bytes, newFileMode, true);
    if (::rename(temp.c_str(), t->Target.c_str()) != 0) {
        const int why = errno;
        ::unlink(temp.c_str());
        throw MakeFileError("Cannot replace", t->Target, why);
    }
    SyncFolder(FolderOf(t->Target));
    return true;
}

TSaveBatch::~TSaveBatch() {
    for (const auto& s : FStaged) ::unlink(s.Temp.c_str());
}

bool TSaveBatch::Stage(const fs::path& target, std::string_view bytes, mode_t newFileMode) {
    const auto t = CheckSaveTarget(target, bytes);
    if (!t) return false;
    FStaged.push_back({WriteTemporary(*t, bytes, newFileMode, false), t->Target});
    return true;
}

namespace {

// fsync of each file by a few threads at once: the kernel joins the disk flushes of syncs
// that wait together, so that many small files cost about as much as a few. Each file's
// errno, 0 when its data are on the disk.
std::vector<int> SyncFiles(const std::vector<fs::path>& files) {
    std::vector<int> errors(files.size(), 0);
    const auto syncOne = [&](std::size_t i) {
        Fd fd(::open(files[i].c_str(), O_RDONLY | O_CLOEXEC));
        if (fd.Get() < 0 || ::fsync(fd.Get()) != 0) errors[i] = errno != 0 ? errno : EIO;
    };
    constexpr std::size_t kSyncThreads = 8;
    const std::size_t threads = std::min(kSyncThreads, files.size());
    if (threads <= 1) {
        for (std::size_t i = 0; i < files.size(); ++i) syncOne(i);
        return errors;
    }
    std::atomic<std::size_t> next{0};
    const auto worker = [&] {
        for (std::size_t i; (i = next.fetch_add(1, std::memory_order_relaxed)) < files.size();) syncOne(i);
    };
    std::vector<std::thread> pool;
    pool.reserve(threads - 1);
    try {
        for (std::size_t t = 1; t < threads; ++t) pool.emplace_back(worker);
    } catch (const std::system_error&) {
        // No further thread: the ones there and this one sync the rest.
    }
    worker();
    for (auto& t : pool) t.join();
    return errors;
}

}  // namespace

std::vector<TSaveBatch::TFailure> TSaveBatch::Commit() {
    std::vector<TFailure> failed;
    if (FStaged.empty()) return failed;
    std::vector<TStaged> staged = std::move(FStaged);
    FStaged.clear();
    // Only these files are synced, never the whole file system (which would wait for what
    // other programs write); a file whose data cannot be flushed is not renamed over its
    // target.
    std::vector<fs::path> temps;
    temps.reserve(staged.size());
    for (const auto& s : staged) temps.push_back(s.Temp);
    const std::vector<int> errors = SyncFiles(temps);
    std::vector<fs::path> folders;
    for (std::size_t i = 0; i < staged.size(); ++i) {
        const TStaged& s = staged[i];
        const fs::path folder = FolderOf(s.Target);
        bool ok = errors[i] == 0;
        if (!ok) failed.push_back({s.Target, std::string("Cannot write: ") + std::strerror(errors[i])});
        if (ok && ::rename(s.Temp.c_str(), s.Target.c_str()) != 0) {
            failed.push_back({s.Target, std::string("Cannot replace: ") + std::strerror(errno)});
            ok = false;
        }
        if (!ok) {
            ::unlink(s.Temp.c_str());
            continue;
        }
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
        return false;
    }
}

}  // namespace korvex::platform
