#pragma once
// The files of the PLC program on disk (block files, data-block files, STL sources): every
// read is held to one size limit and reports why it failed; every write goes through the
// one atomic save.

#include "core/platform/AtomicFile.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace korvex::platform {
class FileError;
}

namespace korvex::blocks {

// Real blocks stay far below this (a 64 KiB data block with comments takes a few MiB).
inline constexpr korvex::platform::FileLimit BlockFileLimit{size_t{64} << 20, "a block file"};

// The bytes of a block file. A file that does not exist raises EFileNotFound with
// `missingText` (a dangling link names its target too); any other failure (a folder, a
// device, no permission, too large) raises EInOutError with `unreadablePrefix` and the
// system's reason.
std::string ReadBlockFile(const std::filesystem::path& file, const std::string& missingText,
                          const std::string& unreadablePrefix);

// A save (SaveFileIfChanged) was refused for want of rights (a write-protected file or folder, a read-only
// file system) rather than for another reason (a full disk).
bool AccessDenied(const korvex::platform::FileError& e) noexcept;

// An STL source file, written anew or, with `append`, added to the end of an existing one.
// Raises FileError.
void WriteSourceFile(const std::filesystem::path& file, std::string_view bytes, bool append);

// Removes a block file found in `folder`. Only a file of that folder goes: the entry must
// resolve to a regular file below it, so a link that leads outside (or nowhere) and anything
// that is not a file are refused. The reason is the result, empty when done.
std::string RemoveBlockFile(const std::filesystem::path& file, const std::filesystem::path& folder);

}  // namespace korvex::blocks
