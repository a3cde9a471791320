#pragma once
// Saving a file so that a crash or a failed write never leaves a half-written file behind,
// and an unchanged save leaves the file (and its modification time) alone.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>
#include <sys/types.h>

namespace korvex::platform {

// Writes bytes to target through a temporary file in the same folder that is renamed over
// the target only when the bytes differ from what the target holds. Returns true when the
// file was written, false when it already held exactly these bytes.
// A symbolic link is followed (the file it points to is replaced). A target that is
// write-protected (no write permission bit, as the read-only attribute on Windows) or that
// cannot be replaced raises FileError; the old file then stays as it was and the temporary
// file is removed. newFileMode is used (minus the umask) only when the target is new; an
// existing file keeps its mode.
bool SaveFileIfChanged(const std::filesystem::path& target, std::string_view bytes,
                       mode_t newFileMode = 0666);

// Saves of several files that become durable together, for many small files written at
// once: Stage checks each target as SaveFileIfChanged does and keeps the bytes; Commit writes
// each into a temporary file beside its target, syncs it and renames it over the target, a
// few files at once on threads of their own, then syncs their folders. Only these files are
// synced, never the whole file system. A target keeps its old bytes until its rename, so a
// crash never leaves a half-written file; a batch not committed writes nothing.
class TSaveBatch {
public:
    struct TFailure {
        std::filesystem::path Target;
        std::string Reason;
    };
    TSaveBatch() = default;
    ~TSaveBatch();
    TSaveBatch(const TSaveBatch&) = delete;
    TSaveBatch& operator=(const TSaveBatch&) = delete;

    // False when the target already holds these bytes (nothing to write); FileError as
    // SaveFileIfChanged raises it for a target that cannot be replaced.
    bool Stage(const std::filesystem::path& target, std::string_view bytes, mode_t newFileMode = 0666);
    // The targets that could not be written or replaced (with the reason; nothing of them
    // is left behind); empty when all were written.
    std::vector<TFailure> Commit();

private:
    struct TStaged {
        std::filesystem::path Target;
        std::string Bytes;
        mode_t Mode;
    };
    std::vector<TStaged> FStaged;
    int FUmask = -1;  // not read yet
};

// Removes what saves that were interrupted (the program killed, the machine off) left in
// the folder: the temporary files ".<name>.<ext>.XXXXXX" (six letters or digits) that
// SaveFileIfChanged writes next to a target. Only regular files of that form are removed;
// returns their names. Errors are ignored: a file that cannot be removed stays.
std::vector<std::string> RemoveInterruptedSaves(const std::filesystem::path& folder) noexcept;

// A new, empty folder of this user's own in the system's temporary folder, named prefix and
// six letters or digits; FileError when none can be made.
std::filesystem::path MakeScratchFolder(const std::string& prefix);

// What a kind of file may hold at most: far beyond real files of that kind, so that a
// wrong file (a device, a huge file under a known name) is refused before it is read.
struct FileLimit {
    size_t MaxBytes;
    std::string_view Kind;  // "an ini file", "a block file" ... for the message
};

// The whole file. Only regular files are read (a link is followed): a folder, a device or
// a pipe is refused without waiting for a writer, and so is a file above the limit.
// FileError names the path and the reason (NotFound() when it does not exist).
std::string ReadWholeFile(const std::filesystem::path& file, const FileLimit& limit);

// True when both files exist and hold the same bytes; false otherwise, also on any error.
bool SameFileContent(const std::filesystem::path& a, const std::filesystem::path& b) noexcept;

}  // namespace korvex::platform
