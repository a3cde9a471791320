#pragma once
// Declaration lines in block files: the V33 record that the program writes, the older V32
// record that it still reads, and the one-line clipboard file "~dl.tmp".
// Every count and size read from a file is checked against what the file still holds
// before it is used; a broken record raises EBoundedRead with its position. The lines a
// read makes (element clones and type copies included) are held to MaxDeklaLoadLines.

#include "core/BinaryIoFwd.h"
#include "plc/blocks/S7DeklaB.h"

#include <filesystem>
#include <memory>

void SaveTofileV33(korvex::ByteWriter& out, const TS7DL& line);
void SaveS7DLToFileV33(korvex::ByteWriter& out, const TS7List& list);

// `loadOwner` names the declaration being loaded in messages (may be nullptr).
std::unique_ptr<TS7DL> LoadFromFileV33(korvex::BoundedReader& in, TLoadMessages& messages, TS7DeklaB* loadOwner);
void LoadS7DLFromFileV33(korvex::BoundedReader& in, TS7List& list, TLoadMessages& messages, TS7DeklaB* loadOwner);

// `inFunction`: the declaration belongs to an FC or SFC (IN/OUT/IN_OUT become the
// function sections).
void LoadS7DLFromFileV32(korvex::BoundedReader& in, TS7List& list, bool inFunction);

inline constexpr const char* DeklaClipFileName = "~dl.tmp";
// The clipboard file in `folder` (the element-library folder).
void SaveToClipFile(const std::filesystem::path& folder, const TS7DL& line);
// Raises "#110715_1845\r\nFalsches Format in der Zwischenablage" for a first Integer other
// than 1.
std::unique_ptr<TS7DL> LoadFromClipFile(const std::filesystem::path& folder);

namespace korvex {
// Nested declarations in one file deeper than this are refused as damaged.
inline constexpr int MaxDeklaFileDepth = 32;
}  // namespace korvex
