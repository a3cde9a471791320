#pragma once
// The project comment as Mirtane keeps it: paragraphs of formatted runs, read from and
// written to the rich-text format (RTF) subset the editor offers: bold, italic, underline,
// font and size of characters; alignment, indents and bullets of paragraphs. Other writers'
// files read as far as that subset goes: destinations the subset does not know (font and
// colour tables, style sheets, pictures, "\*" groups) are skipped, any other group keeps
// its text. Characters outside ASCII are written as \'hh (Windows-1252) or \uN.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "core/MakroException.h"

namespace korvex::mirtane {

struct TRtfFormat {
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
    std::string Font;        // empty: the document's default font
    int32_t HalfPoints = 0;  // 0: the default size
    bool operator==(const TRtfFormat&) const = default;
};

struct TRtfRun {
    std::string Text;  // UTF-8; a line break inside the paragraph is "\n"
    TRtfFormat Format;
};

enum class TRtfAlign : uint8_t { Left, Right, Center, Justify };

struct TRtfParagraph {
    std::vector<TRtfRun> Runs;
    TRtfAlign Align = TRtfAlign::Left;
    bool Bullet = false;
    // In twips (1/20 point).
    int32_t LeftIndent = 0;
    int32_t FirstIndent = 0;
    int32_t RightIndent = 0;
    std::string Text() const;
};

struct TRtfDocument {
    std::vector<TRtfParagraph> Paragraphs;
    // The paragraphs' texts, one a line.
    std::string PlainText() const;
};

// A file no comment reaches, and groups nested deeper than any writer nests them.
inline constexpr std::size_t RtfMaxBytes = std::size_t{16} << 20;
inline constexpr int32_t RtfMaxDepth = 256;

// Raised for input beyond the limits or not RTF at all, with the byte offset.
class ERtfError : korvex::TNotedAs<ERtfError>, public EMakroException {
public:
    ERtfError(const std::string& what, std::size_t offset)
        : EMakroException(what + " (Byte " + std::to_string(offset) + ")"), Offset(offset) {}
    std::size_t Offset;
};

bool LooksLikeRtf(std::string_view bytes);
TRtfDocument ParseRtf(std::string_view bytes);
std::string WriteRtf(const TRtfDocument& doc);
// A plain text (UTF-8, else Windows-1252) as paragraphs of one unformatted run each.
TRtfDocument PlainTextDocument(std::string_view bytes);

// The comment file: RTF, or plain text; refused beyond RtfMaxBytes. A file that is not
// there is an empty comment.
TRtfDocument LoadCommentFile(const std::filesystem::path& file);
// Written by the atomic save: the old file stays whole until the new one is complete.
void SaveCommentFile(const std::filesystem::path& file, const TRtfDocument& doc);

}  // namespace korvex::mirtane
