#pragma once
// The text that the STL view edits, as the view's logic sees it: lines, a caret and a
// selection given as line and column (a line break is one character between two lines),
// the modified and read-only flags and the colour of each line. The STL memo widget of the
// block editor implements it over its text control; TAwlMemoText is the plain one that an
// element script's network and the tests use.

#include <cstdint>
#include <string>
#include <vector>

#include "plc/editors/AwlMemoCodec.h"

namespace korvex::editors {

struct TTextPos {
    int32_t Line = 0;
    int32_t Col = 0;
    bool operator==(const TTextPos&) const = default;
    auto operator<=>(const TTextPos&) const = default;
};

class IAwlMemoText {
public:
    virtual ~IAwlMemoText() = default;

    virtual int32_t LineCount() const = 0;
    virtual std::string Line(int32_t i) const = 0;
    std::vector<std::string> Lines() const;
    // Replaces the whole text; caret and selection at the start, the view at the first line.
    virtual void SetLines(const std::vector<TAwlLine>& lines) = 0;
    // Writes line i only when its text differs (beyond the last line: appended).
    virtual void PutAt(int32_t i, const std::string& text) = 0;
    // Inserts a line before line i (beyond the last line: appended).
    virtual void InsertAt(int32_t i, const std::string& text) = 0;
    virtual void DeleteLineAt(int32_t i) = 0;
    virtual void SetLineColour(int32_t i, TAwlColour c) = 0;

    virtual TTextPos Caret() const = 0;
    // Puts the caret there (clamped to the text) and selects nothing.
    virtual void SetCaret(TTextPos p) = 0;
    // The selection from its anchor to the caret; equal when nothing is selected.
    virtual TTextPos Anchor() const = 0;
    virtual void Select(TTextPos anchor, TTextPos caret) = 0;
    bool HasSelection() const { return Anchor() != Caret(); }
    virtual std::string SelectedText() const = 0;
    // Replaces the selection (or inserts at the caret); the caret ends behind the text.
    virtual void ReplaceSelection(const std::string& text) = 0;

    virtual bool Modified() const = 0;
    virtual void SetModified(bool m) = 0;
    virtual bool ReadOnly() const = 0;
    virtual void SetReadOnly(bool r) = 0;
    // The first line shown at the top, and scrolling back to it.
    virtual int32_t TopLine() const = 0;
    virtual void SetTopLine(int32_t line) = 0;
};

// The plain text, without a widget.
class TAwlMemoText : public IAwlMemoText {
public:
    TAwlMemoText() : FLines(1) {}

    int32_t LineCount() const override { return static_cast<int32_t>(FLines.size()); }
    std::string Line(int32_t i) const override;
    void SetLines(const std::vector<TAwlLine>& lines) override;
    void PutAt(int32_t i, const std::string& text) override;
    void InsertAt(int32_t i, const std::string& text) override;
    void DeleteLineAt(int32_t i) override;
    void SetLineColour(int32_t i, TAwlColour c) override;
    TAwlColour Colour(int32_t i) const;

    TTextPos Caret() const override { return FCaret; }
    void SetCaret(TTextPos p) override;
    TTextPos Anchor() const override { return FAnchor; }
    void Select(TTextPos anchor, TTextPos caret) override;
    std::string SelectedText() const override;
    void ReplaceSelection(const std::string& text) override;

    bool Modified() const override { return FModified; }
    void SetModified(bool m) override { FModified = m; }
    bool ReadOnly() const override { return FReadOnly; }
    void SetReadOnly(bool r) override { FReadOnly = r; }
    int32_t TopLine() const override { return FTop; }
    void SetTopLine(int32_t line) override { FTop = line; }

    // Typing as a user does: the text goes in at the caret (a "\n" breaks the line).
    void Type(const std::string& text);

private:
    TTextPos Clamp(TTextPos p) const;

    std::vector<std::string> FLines;
    std::vector<TAwlColour> FColours;
    TTextPos FCaret, FAnchor;
    bool FModified = false;
    bool FReadOnly = false;
    int32_t FTop = 0;
};

}  // namespace korvex::editors
