#pragma once
// Errors of the platform layer. Core sits above this layer and turns them into its own
// exception family where a caller of core expects one; the text already says what failed.

#include <cerrno>
#include <filesystem>
#include <stdexcept>
#include <string>

namespace korvex::platform {

class PlatformError : public std::runtime_error {
public:
    // errorNumber is the errno value (0 when the failure is not an OS error).
    PlatformError(const std::string& what, int errorNumber = 0)
        : std::runtime_error(what), FErrorNumber(errorNumber) {}
    int ErrorNumber() const noexcept { return FErrorNumber; }

private:
    int FErrorNumber;
};

// A file operation failed; the text names the path and the reason.
class FileError : public PlatformError {
public:
    FileError(const std::string& what, std::filesystem::path path, int errorNumber = 0, std::string reason = {})
        : PlatformError(what, errorNumber), FPath(std::move(path)), FReason(std::move(reason)) {}
    const std::filesystem::path& Path() const noexcept { return FPath; }
    // Why it failed, without the path (the system's text of the error number, or ours).
    std::string Reason() const;
    // The file (or the link's target) does not exist.
    bool NotFound() const noexcept { return ErrorNumber() == ENOENT; }

private:
    std::filesystem::path FPath;
    std::string FReason;
};

// "<action> '<path>': <strerror(errorNumber)>"
FileError MakeFileError(const std::string& action, const std::filesystem::path& path, int errorNumber);

}  // namespace korvex::platform
