#pragma once
// The comment editor's ruler: where its three marks stand for a paragraph's indents, and
// the indents a mark dropped at a place gives. Indents are in points, 4/3 pixel each; the
// text begins RulerInset pixels inside the ruler's left end and ends as far before its
// right end. The first-line mark shows the first line's indent, the left mark that of the
// other lines: dragging one leaves the other where it stands.

#include <cstdint>

namespace korvex::mirtane {

inline constexpr double PixelsPerPoint = 4.0 / 3.0;
inline constexpr int32_t RulerInset = 6;

// A paragraph's indents in points, as RTF keeps them: Left of every line, First of the
// first line relative to Left (negative: a hanging first line), Right from the right end.
struct TParaIndents {
    int32_t Left = 0;
    int32_t First = 0;
    int32_t Right = 0;
    friend bool operator==(const TParaIndents&, const TParaIndents&) = default;
};

enum class TRulerMark : uint8_t { First, Left, Right };

// The marks' centres in pixels from the ruler's left end.
struct TRulerMarks {
    int32_t First = 0;
    int32_t Left = 0;
    int32_t Right = 0;
    friend bool operator==(const TRulerMarks&, const TRulerMarks&) = default;
};

TRulerMarks MarksFor(const TParaIndents& p, int32_t rulerWidth);
// The indents after `mark` was dropped with its centre at `x`; the text keeps at least a
// point between the left marks and the right one, and no indent reaches outside the ruler.
TParaIndents DropMark(const TParaIndents& p, TRulerMark mark, int32_t x, int32_t rulerWidth);

}  // namespace korvex::mirtane
