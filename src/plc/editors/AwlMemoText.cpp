/*
 * Keeps the edited text as one string per line, with a colour list beside it and a selection that
 * runs from FAnchor to FCaret. There is at least one line at all times, and caret and anchor lie
 * inside the text after each change, which lets the other methods index FLines without a check.
 * ReplaceSelection is the one edit that sets the modified flag; the line-wise methods leave it as
 * it is.
 */
#include "plc/editors/AwlMemoText.h"

#include <algorithm>

#include "plc/editors/AwlMemoKeys.h"

namespace korvex::editors {

std::vector<std::string> IAwlMemoText::Lines() const {
    std::vector<std::string> out;
    const int32_t n = LineCount();
    out.reserve(static_cast<std::size_t>(n));
    for (int32_t i = 0; i < n; ++i) out.push_back(Line(i));
    return out;
}

std::string TAwlMemoText::Line(int32_t i) const {
    return i >= 0 && i < LineCount() ? FLines[static_cast<std::size_t>(i)] : std::string();
}

void TAwlMemoText::SetLines(const std::vector<TAwlLine>& lines) {
    FLines.clear();
    FColours.clear();
    for (const auto& l : lines) {
        FLines.push_back(l.Text);
        FColours.push_back(l.Colour);
    }
    // An empty text still gets one empty line, because Clamp needs LineCount() - 1 to be at least
    // 0.
    if (FLines.empty()) {
        FLines.emplace_back();
        FColours.push_back(acBlack);
    }
    FCaret = FAnchor = {};
    FTop = 0;
}

void TAwlMemoText::PutAt(int32_t i, const std::string& text) {
    if (i >= LineCount()) {
        FLines.push_back(text);
        FColours.resize(FLines.size(), acBlack);
        return;
    }
    // A negative index changes nothing. The new text may be shorter than the old one, so caret and
    // anchor are clamped again.
    if (i >= 0 && FLines[static_cast<std::size_t>(i)] != text) FLines[static_cast<std::size_t>(i)] = text;
    FCaret = Clamp(FCaret);
    FAnchor = Clamp(FAnchor);
}

void TAwlMemoText::InsertAt(int32_t i, const std::string& text) {
    // A new object has one line but no colour entry yet; without this the insert into FColours
    // below could start beyond its end.
    FColours.resize(FLines.size(), acBlack);
    if (i >= LineCount()) {
        FLines.push_back(text);
        FColours.push_back(acBlack);
        return;
    }
    i = std::max(i, 0);
    FLines.insert(FLines.begin() + i, text);
    FColours.insert(FColours.begin() + i, acBlack);
    // The caret stays with its text.
    if (FCaret.Line >= i) ++FCaret.Line;
    if (FAnchor.Line >= i) ++FAnchor.Line;
}

void TAwlMemoText::DeleteLineAt(int32_t i) {
    if (i < 0 || i >= LineCount()) return;
    FColours.resize(FLines.size(), acBlack);
    FLines.erase(FLines.begin() + i);
    FColours.erase(FColours.begin() + i);
    if (FLines.empty()) {
        FLines.emplace_back();
        FColours.push_back(acBlack);
    }
    // A position behind the deleted line moves up with its text. One on the deleted line keeps its
    // number and so lands on the following line, or on the new last line when there is none.
    auto fix = [&](TTextPos& p) {
        if (p.Line > i) --p.Line;
        p = Clamp(p);
    };
    fix(FCaret);
    fix(FAnchor);
}

void TAwlMemoText::SetLineColour(int32_t i, TAwlColour c) {
    FColours.resize(FLines.size(), acBlack);
    if (i >= 0 && i < LineCount()) FColours[static_cast<std::size_t>(i)] = c;
}

TAwlColour TAwlMemoText::Colour(int32_t i) const {
    return i >= 0 && i < static_cast<int32_t>(FColours.size()) ? FColours[static_cast<std::size_t>(i)] : acBlack;
}

TTextPos TAwlMemoText::Clamp(TTextPos p) const {
    p.Line = std::clamp(p.Line, 0, LineCount() - 1);
    p.Col = std::clamp(p.Col, 0, CharCount(FLines[static_cast<std::size_t>(p.Line)]));
    return p;
}

void TAwlMemoText::SetCaret(TTextPos p) { FCaret = FAnchor = Clamp(p); }

void TAwlMemoText::Select(TTextPos anchor, TTextPos caret) {
    FAnchor = Clamp(anchor);
    FCaret = Clamp(caret);
}

std::string TAwlMemoText::SelectedText() const {
    TTextPos a = std::min(FAnchor, FCaret), b = std::max(FAnchor, FCaret);
    std::string out;
    for (int32_t l = a.Line; l <= b.Line; ++l) {
        const std::string& s = FLines[static_cast<std::size_t>(l)];
        const std::size_t from = l == a.Line ? ByteOfCol(s, a.Col) : 0;
        const std::size_t to = l == b.Line ? ByteOfCol(s, b.Col) : s.size();
        out += s.substr(from, to - from);
        if (l != b.Line) out += '\n';
    }
    return out;
}

// With the lines "abc" and "def", a selection from (0,1) to (1,2) and the text "X\nY", before is
// "a" and after is "f"; the result is "aX" and "Yf" with the caret at (1,1).
void TAwlMemoText::ReplaceSelection(const std::string& text) {
    TTextPos a = std::min(FAnchor, FCaret), b = std::max(FAnchor, FCaret);
    const std::string& first = FLines[static_cast<std::size_t>(a.Line)];
    const std::string& last = FLines[static_cast<std::size_t>(b.Line)];
    // Both remainders are copied before the erase below, which invalidates the references first
    // and last.
    const std::string before = first.substr(0, ByteOfCol(first, a.Col));
    const std::string after = last.substr(ByteOfCol(last, b.Col));
    FColours.resize(FLines.size(), acBlack);
    FLines.erase(FLines.begin() + a.Line, FLines.begin() + b.Line + 1);
    FColours.erase(FColours.begin() + a.Line, FColours.begin() + b.Line + 1);
    std::vector<std::string> parts;
    std::size_t start = 0;
    // Running k up to text.size() closes the last part too, so an empty text yields one empty part
    // and front() and back() are valid.
    for (std::size_t k = 0; k <= text.size(); ++k)
        if (k == text.size() || text[k] == '\n') {
            parts.push_back(text.substr(start, k - start));
            start = k + 1;
        }
    parts.front() = before + parts.front();
    // Measured before the rest of the old line is appended, so that the caret ends behind the
    // inserted text.
    const int32_t endCol = CharCount(parts.back());
    parts.back() += after;
    FLines.insert(FLines.begin() + a.Line, parts.begin(), parts.end());
    FColours.insert(FColours.begin() + a.Line, parts.size(), acBlack);
    FCaret = FAnchor = {a.Line + static_cast<int32_t>(parts.size()) - 1, endCol};
    FModified = true;
}

void TAwlMemoText::Type(const std::string& text) { ReplaceSelection(text); }

}  // namespace korvex::editors
