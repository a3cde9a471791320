/*
 * Plans what a key does in the STL view without touching the text: each Plan function turns a
 * line's text or kind and the column into an action for the caller to carry out. Columns count
 * UTF-8 characters, so CharCount and ByteOfCol translate between them and byte offsets.
 */
#include "plc/editors/AwlMemoKeys.h"

#include "core/TextUtils.h"

namespace korvex::editors {

namespace {
// Bytes of the form 10xxxxxx continue a character, so "Öl" has three bytes but counts as 2.
bool IsContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }
}  // namespace

int32_t CharCount(const std::string& s) {
    int32_t n = 0;
    for (char c : s)
        if (!IsContinuation(c)) ++n;
    return n;
}

std::size_t ByteOfCol(const std::string& s, int32_t col) {
    if (col <= 0) return 0;
    int32_t n = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (IsContinuation(s[i])) continue;
        // For "Öl" and column 1 this returns byte 2, the start of "l", never the middle of "Ö".
        if (n == col) return i;
        ++n;
    }
    return s.size();
}

TEnterKind PlanEnter(int32_t noCR, int32_t line, int32_t col, int32_t lineCount) {
    if (noCR == 0 && line >= lineCount - 1) return TEnterKind::AppendBlank;
    if (noCR == 0 && col != 0) return TEnterKind::InsertBelow;
    // With noCR 2 even column 0 falls through to MoveDown, since a blank line there would separate
    // a CALL from its parameters.
    if ((noCR == 0 || noCR == 1) && col == 0) return TEnterKind::InsertAbove;
    // A CALL line and its parameter lines are never split: Enter walks down through them.
    return TEnterKind::MoveDown;
}

TBackspaceKind PlanBackspace(const std::string& lineText, int32_t col) {
    if (RemoveBlanks(lineText).empty()) return TBackspaceKind::DeleteLine;
    if (col == 0) return TBackspaceKind::Drop;
    return TBackspaceKind::Pass;
}

TDeleteKind PlanDelete(const std::string& lineText, int32_t col) {
    if (RemoveBlanks(lineText).empty()) return TDeleteKind::DeleteLine;
    // At the end of a line of text (a parameter line's too) Delete would join two lines.
    if (col >= CharCount(lineText)) return TDeleteKind::Drop;
    return TDeleteKind::Pass;
}

int32_t ParaValueColumn(const std::string& lineText) {
    const auto p = lineText.find(":=");
    if (p == std::string::npos) return 1;
    return CharCount(lineText.substr(0, p + 2));
}

bool CountsAsTypingAttempt(TMemoKey key) {
    switch (key) {
    case TMemoKey::Enter: case TMemoKey::Esc: case TMemoKey::End: case TMemoKey::Home: case TMemoKey::Up:
    case TMemoKey::Down: case TMemoKey::F1:
        return false;
    default: return true;
    }
}

std::string SingleLinePaste(const std::string& clip) {
    // Cutting at a column keeps a multi-byte character whole.
    std::string s = clip.substr(0, ByteOfCol(clip, 199));
    for (char& c : s)
        if (c == '\r' || c == '\n') c = ' ';
    return s;
}

}  // namespace korvex::editors
