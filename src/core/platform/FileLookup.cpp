/*
 * Matches file names by folding both sides to lower case and comparing the bytes. A single look-up
 * tries the exact name first and lists the folder only when that fails; TFolderNames lists once
 * and answers from a set of folded names. Both use the same Fold, which is what keeps their
 * answers alike.
 */
#include "core/platform/FileLookup.h"

#include "core/platform/PlatformError.h"

#include <cerrno>
#include <string>
#include <vector>

namespace korvex::platform {

namespace fs = std::filesystem;

namespace {

// Folds ASCII letters and the Latin-1 capitals (U+00C0..U+00DE without U+00D7) of UTF-8
// names to lower case; everything else stays as it is.
std::string Fold(std::string_view name) {
    std::string out;
    out.reserve(name.size());
    for (size_t i = 0; i < name.size(); ++i) {
        const auto c = static_cast<unsigned char>(name[i]);
        if (c >= 'A' && c <= 'Z') {
            out += static_cast<char>(c + 32);
        } else if (c == 0xC3 && i + 1 < name.size()) {
            const auto d = static_cast<unsigned char>(name[i + 1]);
            out += name[i];
            // In UTF-8 these letters differ only in the second byte: "Ä" is C3 84 and becomes C3
            // A4, "ä". 0x97 is the multiplication sign, which has no lower case.
            out += static_cast<char>((d >= 0x80 && d <= 0x9E && d != 0x97) ? d + 0x20 : d);
            ++i;
        } else {
            out += name[i];
        }
    }
    return out;
}

}  // namespace

bool IsPlainFileName(std::string_view name) noexcept {
    // The length 3 is given because the literal contains a NUL, which would otherwise end it.
    return !name.empty() && name != "." && name != ".." && name.find_first_of(std::string_view("/\\\0", 3)) == std::string_view::npos;
}

bool SameNameNoCase(std::string_view a, std::string_view b) noexcept {
    try {
        // Folding never changes the byte count, so names of different length are ruled out before
        // any allocation.
        return a.size() == b.size() && Fold(a) == Fold(b);
    } catch (...) {
        return false;  // no memory to fold: not the same
    }
}

std::optional<fs::path> FindFileNoCase(const fs::path& folder, std::string_view name) {
    if (!IsPlainFileName(name))
        throw FileError("Invalid file name '" + std::string(name) + "' (it must not leave the folder " +
                            folder.string() + ")",
                        folder / std::string(name), EINVAL);
    std::error_code ec;
    const fs::path exact = folder / std::string(name);
    // The link itself is examined, not its target, so a dangling symbolic link counts as an
    // existing entry.
    if (fs::symlink_status(exact, ec).type() != fs::file_type::not_found && !ec) return exact;

    const std::string wanted = Fold(name);
    std::optional<std::string> best;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string entry = it->path().filename().string();
        // Directory order is unspecified, so the smallest name in byte order wins: for "ob1.s7",
        // "OB1.S7" is taken before "Ob1.s7".
        if (entry.size() == name.size() && Fold(entry) == wanted && (!best || entry < *best)) best = entry;
    }
    if (!best) return std::nullopt;
    return folder / *best;
}

fs::path ResolveFileNoCase(const fs::path& folder, std::string_view name) {
    if (auto found = FindFileNoCase(folder, name)) return *found;
    // Nothing is created here, and the returned path need not exist.
    return folder / std::string(name);
}

TFolderNames::TFolderNames(const fs::path& folder) {
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        FFolded.insert(Fold(it->path().filename().string()));
}

bool TFolderNames::Has(std::string_view name) const { return FFolded.count(Fold(name)) != 0; }

}  // namespace korvex::platform
