#pragma once
// STL source text into blocks of the program. A TYPE block becomes a UDT of the project
// (its file written): the header lines (TITLE, VERSION, AUTHOR, FAMILY, NAME, the
// attribute braces), the STRUCT with member lines "name : type [:= value] ; // comment".
// Each block is read whole before anything of it is made: an error names the source,
// the line and its text, the blocks before it stay and nothing of the faulty block is made.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "plc/types/DeklaTyp.h"

class TS7List;

// The reading rules both source readers share: a text in capitals, a line opening with a
// keyword (no letter, digit or "_" behind it), and a line split into its statement (trimmed)
// and its comment ("//" outside single quotes, the text behind it as written).
namespace korvex::blocks {
std::string UpperText(std::string_view text);
bool StartsWithWord(const std::string& upper, std::string_view word);
void SplitSourceComment(const std::string& line, std::string& code, std::string& comment);
// The statement of a line and its capitals; false for a line without one.
bool SourceStatement(const std::string& line, std::string& code, std::string& upper);

// One declaration line "name : type [:= initial value] ; // comment"; a "name : STRUCT"
// line holds the lines up to its END_STRUCT.
struct TSourceDecl {
    std::string Name, Type, Init, Comment;
    std::size_t Line = 0;  // index of the line
    bool Struct = false;
    std::vector<TSourceDecl> Members;
};
// Raises the error of a line (index, reason).
using TSourceFail = std::function<void(std::size_t, const std::string&)>;
// The declarations from line i on up to the line that opens with `endWord` (i stays on it;
// i is the line count when there is none).
// A STRUCT inside STRUCTs deeper than MaxStructDepth levels is refused with its line.
inline constexpr int32_t MaxStructDepth = 32;
std::vector<TSourceDecl> ReadSourceDecls(const std::vector<std::string>& lines, std::size_t& i, std::string_view endWord,
                                         const TSourceFail& fail, int32_t depth = 0);
// Adds them to the list in `section` with comments and initial values; a STRUCT takes its
// members, STRUCTs among them with theirs. A plain name that is no elementary type names a
// UDT ("Motor").
void AddSourceDecls(TS7List& list, TDeklaTyp section, const std::vector<TSourceDecl>& decls, const TSourceFail& fail);
}  // namespace korvex::blocks

// Refused with the file, line and text. Blocks of other kinds are refused the same way.
// Answers the names of the types made, in source order.
// `firstLine`: the number of the first line in the source, for the messages.
std::vector<std::string> ImportAwlQuelle(const std::vector<std::string>& lines, const std::string& sourceName,
                                         std::size_t firstLine = 1);
