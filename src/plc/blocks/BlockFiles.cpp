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

}  // namespace korvex::blocks
