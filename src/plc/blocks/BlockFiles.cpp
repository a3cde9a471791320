/*
 * Reads, writes and deletes block files through the platform file functions, with one size limit
 * for reads. A failed read becomes one of two exceptions, split by whether the file was missing.
 * Writes leave FileError to the caller, who can ask AccessDenied about it. Deletion throws nothing
 * for a file system error but returns a text.
 */
#include "plc/blocks/BlockFiles.h"

#include "core/MakroException.h"
#include "core/ZStreamErrors.h"
#include "core/platform/PlatformError.h"

#include <cerrno>
#include <system_error>

namespace fs = std::filesystem;

namespace korvex::blocks {

std::string ReadBlockFile(const fs::path& file, const std::string& missingText, const std::string& unreadablePrefix) {
    try {
        return korvex::platform::ReadWholeFile(file, BlockFileLimit);
    } catch (const korvex::platform::FileError& e) {
        if (!e.NotFound()) throw EInOutError(unreadablePrefix + e.Reason());
        std::error_code ec;
        // symlink_status looks at the link itself; a status that followed it would report a
        // dangling link as simply missing.
        if (fs::is_symlink(fs::symlink_status(file, ec))) {
            const fs::path target = fs::read_symlink(file, ec);
            throw EFileNotFound(missingText + " (Verknüpfung auf die fehlende Datei " + target.string() + ")");
        }
        throw EFileNotFound(missingText);
    }
}

bool AccessDenied(const korvex::platform::FileError& e) noexcept {
    const int n = e.ErrorNumber();
    return n == EACCES || n == EPERM || n == EROFS;
}

void WriteSourceFile(const fs::path& file, std::string_view bytes, bool append) {
    if (!append) {
        korvex::platform::SaveFileIfChanged(file, bytes);
        return;
    }
    std::string all = korvex::platform::ReadWholeFile(file, BlockFileLimit);
    all.append(bytes);
    korvex::platform::SaveFileIfChanged(file, all);
}

namespace {

// Whether `p` lies below `folder`; both are resolved paths.
bool IsBelow(const fs::path& p, const fs::path& folder) {
    const fs::path rel = p.lexically_relative(folder);
    // Equal paths give "." and different roots give an empty path. /p/ab/x seen from /p/a gives
    // ../ab/x, so a folder that merely shares the prefix is refused.
    return !rel.empty() && rel != "." && *rel.begin() != "..";
}

}  // namespace

std::string RemoveBlockFile(const fs::path& file, const fs::path& folder) {
    std::error_code ec;
    // Both sides are resolved before the comparison, since IsBelow works on path text alone and
    // would not notice links.
    const fs::path base = fs::canonical(folder, ec);
    if (ec) return "Projektordner nicht erreichbar";
    const fs::path target = fs::canonical(file, ec);
    if (ec || !IsBelow(target, base)) return "liegt nicht im Projektordner";
    if (!fs::is_regular_file(target, ec)) return "ist keine Datei";
    fs::remove(file, ec);  // a link goes itself, never what it leads to
    return ec ? ec.message() : std::string();
}

}  // namespace korvex::blocks
