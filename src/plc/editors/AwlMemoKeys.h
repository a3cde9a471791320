#pragma once
// The caret rules of the STL view: what Enter, Backspace and Delete do to statement lines
// and CALL parameter lines, where the caret may stand on a parameter line, and which keys
// count as typing while the text is read-only. A line break is one character between two
// lines; columns count characters.

#include <cstdint>
#include <string>

namespace korvex::editors {

// Characters of a UTF-8 text, and the byte offset of a column (clamped to the text).
int32_t CharCount(const std::string& s);
std::size_t ByteOfCol(const std::string& s, int32_t col);

// The keys the rules tell apart.
enum class TMemoKey : uint8_t {
    Other, Typing, Enter, Esc, End, Home, Up, Down, Left, Right, F1, Backspace, Delete, Insert, PageUp, PageDown
};

struct TMemoKeyEvent {
    TMemoKey Key = TMemoKey::Other;
    bool Shift = false;
    bool Ctrl = false;
    // Space, comma, slash, digits, "?" and letters: keys that replace a selection with text.
    bool Printable = false;
};

// A new blank statement line: the label column's six blanks.
inline const std::string BlankStatementLine = "      ";
// Where the caret goes on a new blank statement line: behind its six blanks.
inline constexpr int32_t BlankLineCaretCol = 6;

enum class TEnterKind : uint8_t { AppendBlank, InsertBelow, InsertAbove, MoveDown };
// Enter on memo line `line` (of `lineCount`) at column `col`; noCR is 1 for a CALL line, 2
// when the next line is a parameter line, 0 otherwise (and on the last line).
TEnterKind PlanEnter(int32_t noCR, int32_t line, int32_t col, int32_t lineCount);

// Backspace: on a line of blanks the line is deleted; at column 0 the key is dropped.
enum class TBackspaceKind : uint8_t { Pass, Drop, DeleteLine };
TBackspaceKind PlanBackspace(const std::string& lineText, int32_t col);

// Delete without a selection: a blank line is deleted; at the end of a line of text the key
// is dropped, so that Delete never joins a statement with the next line.
enum class TDeleteKind : uint8_t { Pass, Drop, DeleteLine };
TDeleteKind PlanDelete(const std::string& lineText, int32_t col);

// The column behind the first ":=" of a parameter line (1 without one); the caret never
// stands inside the name part.
int32_t ParaValueColumn(const std::string& lineText);

// Keys that read-only text lets through: Enter, Esc, End, Home, Up, Down, F1.
bool CountsAsTypingAttempt(TMemoKey key);

// The clipboard text that Shift+Insert pastes into a parameter line: at most 199
// characters, line breaks as blanks.
std::string SingleLinePaste(const std::string& clip);

}  // namespace korvex::editors
