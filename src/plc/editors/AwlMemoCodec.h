#pragma once
// The STL text of one network as the STL view of the block editor shows it: every network
// line becomes one text line (the network end line excepted), a CALL is followed by one
// line per interface parameter of the called block, and the edited text is read back line
// by line into STL line records, each checked on the way. Faulty lines are never refused:
// they keep their error number (and, for unknown commands and lone labels, the text as
// typed). The view works on these texts; nothing here knows a widget.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "plc/types/S7Line.h"

class TS7Bau;
class TS7Netz;
class TS7DeklaB;

namespace korvex::editors {

// Colour of a whole text line: an error wins over a breakpoint.
enum TAwlColour : uint8_t { acBlack, acRed, acBlue };

struct TAwlLine {
    std::string Text;
    TAwlColour Colour = acBlack;
    bool operator==(const TAwlLine&) const = default;
};

// What the text depends on besides the network.
struct TAwlLayout {
    int32_t KommPos = 40;        // comment column (the project's setting, 20 .. 70)
    bool ShowWithComs = false;   // symbol information: the operand's address and comment behind
};

// A memo line is read with at most this many bytes of the system code page.
inline constexpr std::size_t AwlLineMaxBytes = 255;
// The text cut to 255 bytes of Windows-1252 (whole characters), as UTF-8 again.
std::string CutAwlLine(const std::string& text);

// The colour a network line gets.
TAwlColour LineColour(const TS7Line& line);

// What a parse found besides the lines it stored.
struct TAwlParseResult {
    // The memo text changed on the way (a name the reader corrected): the view shows `Memo`
    // again.
    bool TextChanged = false;
    // A name was corrected: the view's modified flag is cleared.
    bool Corrected = false;
    // The network line that old line i became, -1 when the statement was deleted.
    std::vector<int32_t> OldToNew;
};

class TAwlCodec {
public:
    // `bau` may be null (an element script's network).
    TAwlCodec(TS7Netz& netz, TS7Bau* bau, const TAwlLayout& layout);

    // The whole network: one text per line but the end line, then one empty line. Parameter
    // lines missing behind a CALL are inserted into the network on the way.
    std::vector<TAwlLine> Render();
    // The statement at network index i (a CALL with its parameter lines, or a run of
    // parameter lines); i advances behind it. `typed(k)` is the present text of memo line k
    // (nullptr when there is none): a parameter line keeps its name part as typed.
    void RenderStatement(int32_t& i, std::vector<TAwlLine>& out,
                         const std::function<const std::string*(int32_t)>& typed = {});

    // Reads the memo lines back into the network (the network's lines are replaced). The
    // memo is changed where the parse says so. Breakpoints and code positions stay with
    // their statements: an unchanged statement keeps them wherever it moved, a changed one
    // keeps its breakpoint, a deleted one frees its breakpoint in the CPU's table, and a new
    // or changed line shows no status until the block is compiled again.
    TAwlParseResult Parse(std::vector<std::string>& memo);

    // The operand texts of one statement line (label, keyword, operand; no comment).
    std::string StatementText(const TS7Line& line) const;
    // Width of the parameter-name column of the nearest CALL above line i; `fallback` when
    // there is none.
    int32_t ParaLenAbove(int32_t i, int32_t fallback) const;

private:
    void RenderCall(int32_t& i, std::vector<TAwlLine>& out);
    void RenderLine(const TS7Line& line, std::vector<TAwlLine>& out) const;
    std::string ParaLineText(const TS7Line& line, const std::string* typed) const;
    // The declaration a CALL line calls (with its kind and number), nullptr when none.
    TS7DeklaB* CalledDekla(const TS7Line& call, TOpt* kind = nullptr, int32_t* nr = nullptr) const;

    void ReadLine(std::vector<std::string>& memo, std::size_t& mi, TAwlParseResult& result);
    // The parameter lines behind a CALL: they end at the first line that is no
    // "name := actual"; a function without all its parameters marks its CALL.
    void ReadParameters(std::vector<std::string>& memo, std::size_t& mi, TS7Line& call, TOpt kind, int32_t nr);
    void CheckByCommand(TS7Line& line) const;
    void KeepWithStatements(std::vector<std::unique_ptr<TS7Line>>& old, TAwlParseResult& result);

    TS7Netz& FNetz;
    TS7Bau* FBau;
    TAwlLayout FLayout;
    int32_t MaxParaLen = 0;
};

// Error numbers of the parse (texts in the error catalogue).
inline constexpr int32_t AwlErrNameUnknown = 260;
inline constexpr int32_t AwlErrNoOperand = 280;
inline constexpr int32_t AwlErrUnknownCommand = 283;
inline constexpr int32_t AwlErrLabelAlone = 293;
inline constexpr int32_t AwlErrMissingParameters = 616;

}  // namespace korvex::editors
