/*
 * Drives the statement text of one network: it loads the rendered lines into a text surface, reads
 * edits back into the network, and turns keys, clicks and menu commands into changes of either.
 * Text passes through a TAwlCodec in both directions, and text line i stands for network line i,
 * which the colour, breakpoint, watch and symbol code rely on. Netz points to the network on show
 * and may be null; its AktLine carries the caret's line from one event to the next. An edit has to
 * go through GetAwlNetzData before RenderInPlace, which takes the statement from the network and
 * not from the text.
 */
#include "plc/editors/AwlMemoCore.h"

#include <algorithm>
#include <exception>

#include "core/MessageBoxes.h"
#include "core/TextUtils.h"
#include "plc/blocks/S7Bau.h"
#include "plc/blocks/S7Netz.h"
#include "plc/blocks/SPSProgU.h"
#include "plc/cpu/CpuPropsU.h"
#include "plc/cpu/S7BreakU.h"
#include "plc/cpu/S7CpuU.h"
#include "plc/cpu/S7WatchText.h"
#include "plc/compiler/S7LineBreaks.h"
#include "plc/types/BlockNames.h"
#include "plc/types/OperandAdrsText.h"

namespace korvex::editors {

namespace {

bool IsBlockKind(TOpt o) {
    switch (o) {
    case FB_Opt: case SFBOpt: case FC_Opt: case SFCOpt: case OB_Opt: case OBSOpt: case FBSOpt: case FCSOpt:
        return true;
    default: return false;
    }
}

// n counts characters, not bytes; ByteOfCol turns it into a byte offset, so a multi-byte character
// is not split.
std::string CutToChars(const std::string& s, int32_t n) { return s.substr(0, ByteOfCol(s, n)); }

}  // namespace

TAwlMemoCore::TAwlMemoCore(IAwlMemoText& text, IAwlMemoOwner& owner) : FText(text), FOwner(owner) {}

// Built anew for each use, so a changed layout takes effect at once. It dereferences Netz: callers
// test the pointer first.
TAwlCodec TAwlMemoCore::Codec() { return TAwlCodec(*Netz, FBau, FOwner.Layout()); }

// A null block changes FBau alone; Netz keeps its value.
void TAwlMemoCore::SetBau(TS7Bau* bau) {
    FBau = bau;
    if (bau) {
        Netz = bau->AktNetz();
        if (Netz) Netz->AktLine = 0;
    }
}

// WatchBauNw is -1 while no network of the block is watched. The last test matters because Netz
// can be set through Zeigen to a network that is not the block's current one.
bool TAwlMemoCore::Watched() const {
    return FBau && Netz && FBau->WatchBauNw.load() != -1 && FBau->WatchBauNw.load() == FBau->NetzNr_0() &&
           FBau->AktNetz() == Netz;
}

// Number of statement lines: the closing ssstok line has no text of its own and is left out. Five
// network lines ending in ssstok give 4; without the end line they give 5. A caret at or beyond
// this number stands behind the last statement.
int32_t TAwlMemoCore::ShownLines() const {
    if (!Netz) return 0;
    const int32_t n = Netz->Count();
    return n > 0 && Netz->an(n - 1)->C == ssstok ? n - 1 : n;
}

void TAwlMemoCore::SetNurLesen(bool r) {
    FText.SetReadOnly(r);
    if (r) ReadOnlyCounter = 0;
}

void TAwlMemoCore::ApplyColours() {
    if (!Netz) return;
    try {
        // The rendered text has one empty line more than the network has statements, hence the -
        // 1. The smaller count wins, so neither side is indexed past its end while text and
        // network differ in length.
        const int32_t n = std::min(ShownLines(), FText.LineCount() - 1);
        for (int32_t i = 0; i < n; ++i) FText.SetLineColour(i, LineColour(*Netz->an(i)));
    } catch (const std::exception&) {
        // colouring is cosmetic
    }
}

void TAwlMemoCore::SetAwlData() {
    if (!Netz) return;
    // Symbol information turns the text read-only here, but this method does not lift the lock
    // again when the setting is off; that takes SetNurLesen.
    if (FOwner.IsBlockEditor() && FOwner.Layout().ShowWithComs) FText.SetReadOnly(true);
    FText.SetLines(Codec().Render());
    FText.SetCaret({0, 0});
    // Loading is no edit: the flag is cleared after SetLines so that the next GetAwlNetzData does
    // not parse on its account.
    FText.SetModified(false);
    FText.SetTopLine(0);
    // Has to follow SetLines, since RefreshWatch cuts the lines now in the text at the comment
    // column and puts the status behind them.
    if (Watched()) RefreshWatch(ProgCpuProps());
}

// Brings the network up to date with the text. The result tells whether a parse ran, not whether
// the text was free of errors; `auchOhneEigenChange` forces the parse for unmodified text.
bool TAwlMemoCore::GetAwlNetzData(bool auchOhneEigenChange) {
    if (!Netz) {
        ErrorBox("#150104_0529 kein Netzwerk");
        return false;
    }
    // While a network is watched, the text carries status values where the comments stood, so a
    // parse would store those as part of the lines. The owner is not notified on this path either.
    if (FText.ReadOnly() || (FBau && FBau->WatchBauNw.load() != -1)) return false;
    // Faulty lines are parsed again even without an edit, because a name that was unknown before
    // may be known by now.
    const bool read = FText.Modified() || Netz->HatFehlerhafteZeile() || auchOhneEigenChange || FOwner.ParseAlways();
    if (read) {
        // The parse works on a copy; the surface sees its changes only if TextChanged is set.
        std::vector<std::string> memo = FText.Lines();
        const TAwlParseResult r = Codec().Parse(memo);
        if (r.TextChanged) {
            // The parse wrote into the text (blank lines before a statement that stood where
            // a parameter line was due, a corrected name): the text is shown again.
            const TTextPos caret = FText.Caret();
            const int32_t top = FText.TopLine();
            // SetLines below may disturb caret, scroll position and flag, so the three are saved
            // first and put back afterwards.
            const bool modified = FText.Modified();
            std::vector<TAwlLine> lines;
            lines.reserve(memo.size());
            // Black is only a placeholder, as ApplyColours sets the real colours below. The
            // strings are moved out, so memo must not be read after this loop.
            for (auto& m : memo) lines.push_back({std::move(m), acBlack});
            FText.SetLines(lines);
            FText.SetCaret(caret);
            FText.SetTopLine(top);
            FText.SetModified(modified);
        }
        // Comes after the old flag was restored; the other way round the correction would leave
        // the text marked as modified.
        if (r.Corrected) FText.SetModified(false);
        ApplyColours();
    }
    // Reached without a parse too, so the owner must not take this call as a sign that the network
    // changed.
    FOwner.OnGetAwlNetzData();
    return read;
}

void TAwlMemoCore::Zeigen(TS7Netz* netz) {
    Netz = netz;
    SetAwlData();
    RefreshSymbolPanel();
}

// Fetches the block's current network anew and lets its own display kind pick the view; only ndAWL
// is shown here, the diagram kinds go to the owner.
void TAwlMemoCore::ShowNetz() {
    if (!FBau) return;
    Netz = FBau->AktNetz();
    if (!Netz) return;
    switch (Netz->Darstellung) {
    case ndAWL: Zeigen(Netz); break;
    case ndFUP: FOwner.ShowAsFup(); break;
    case ndKOP: FOwner.ShowAsKop(); break;
    default: break;
    }
}

void TAwlMemoCore::Verschwinden() {
    // Forced, so that the network handed to the block below matches the text even when no edit was
    // flagged.
    GetAwlNetzData(true);
    if (FBau && Netz) FBau->SetNetz(Netz);
}

void TAwlMemoCore::RecoverNetz() {
    // Pending edits are read in first, then the block recovers, and ShowNetz fetches the network
    // pointer again instead of relying on the old one.
    GetAwlNetzData(false);
    if (FBau) FBau->RecoverNetz();
    ShowNetz();
}

// Rewrites each text line as statement part plus current status, keeping caret and scroll
// position. Returns true if at least one copied entry was marked new.
bool TAwlMemoCore::RefreshWatch(const TCpuProps& props) {
    if (!Netz || !FBau) return false;
    const TTextPos caret = FText.Caret();
    const int32_t top = FText.TopLine();
    const int32_t kommPos = std::clamp(FOwner.Layout().KommPos, 20, 70);
    // The entries of the network's lines, copied under the lock the CPU writes them with.
    int32_t entries = 0;
    // Highest watch index plus one. Lines with indexes -1, 4 and 7 need 8 entries; if every line
    // has -1, the result is 0 and nothing is copied.
    for (int32_t i = 0; i < Netz->Count(); ++i) entries = std::max(entries, Netz->an(i)->WatchIdx + 1);
    entries = std::min(entries, kWatchEntries);
    std::vector<TWatch> copy(static_cast<std::size_t>(entries));
    const bool markShown = !CpuInBreak() && CpuState.load() != korvex::cpu::csOneNetwork;
    // A watch array belonging to the network itself takes precedence over the block's.
    TWatch* source = Netz->FWatchArr ? Netz->FWatchArr : FBau->WatchArr;
    CopyWatchEntries(source, entries, copy.data(), markShown);
    bool fresh = false;
    for (const TWatch& w : copy) fresh = fresh || w.WatchNeu == wnNeu;

    std::vector<TAwlLine> lines;
    const int32_t n = FText.LineCount();
    lines.reserve(static_cast<std::size_t>(n));
    std::string status;
    for (int32_t i = 0; i < n; ++i) {
        // The cut also removes the status of the previous refresh, so repeated calls do not pile
        // up values behind a line. Empty lines stay empty and get no status.
        std::string t = CutToChars(FText.Line(i), kommPos);
        if (!t.empty()) {
            // Padding to the comment column makes the status start at the same place in each line,
            // however short the statement is.
            t = PadRight(t, static_cast<std::size_t>(kommPos));
            const int32_t idx = i < Netz->Count() ? Netz->an(i)->WatchIdx : -1;
            status.clear();
            // The upper bound is needed because `entries` is capped at kWatchEntries: a line with
            // a higher index simply shows no status.
            if (idx >= 0 && idx < entries) {
                TWatch w = copy[static_cast<std::size_t>(idx)];
                LineWatchStr(w, copy, idx, props, status);
            }
            t += status;
        }
        TAwlColour c = acBlack;
        if (i < Netz->Count() && Netz->an(i)->BreakP) c = acBlue;
        lines.push_back({std::move(t), c});
    }
    if (n <= kommPos)
        for (int32_t k = 0; k < kommPos - n + 1; ++k) lines.push_back({});
    FText.SetLines(lines);
    FText.SetCaret(caret);
    FText.SetTopLine(top);
    // Status text is no edit by the user and must not trigger a parse later.
    FText.SetModified(false);
    return fresh;
}

// Shows the statement at network line i again in its normal form, without touching the rest of the
// text. The network must already hold the edit, otherwise the typed text is overwritten by the old
// statement.
void TAwlMemoCore::RenderInPlace(int32_t i) {
    if (!Netz || i < 0 || i >= Netz->Count()) return;
    const bool modified = FText.Modified();
    const TTextPos anchor = FText.Anchor(), caret = FText.Caret();
    // `typed` hands out pointers into this snapshot, so it has to stay alive and unchanged until
    // RenderStatement returns.
    std::vector<std::string> typedLines = FText.Lines();
    auto typed = [&typedLines](int32_t k) -> const std::string* {
        return k >= 0 && k < static_cast<int32_t>(typedLines.size()) ? &typedLines[static_cast<std::size_t>(k)] : nullptr;
    };
    // A CALL line starts the statement; its parameter lines belong to it.
    int32_t start = i;
    // Taken before rendering, because RenderStatement can insert missing parameter lines into the
    // network; the difference afterwards is the number of text lines to add.
    const int32_t before = Netz->Count();
    std::vector<TAwlLine> out;
    int32_t j = start;
    TAwlCodec codec = Codec();
    codec.RenderStatement(j, out, typed);
    // Parameter lines the CALL was missing are now in the network: the text gets their lines.
    int32_t added = Netz->Count() - before;
    int32_t at = start + static_cast<int32_t>(out.size()) - added;
    for (; added > 0; --added, ++at) FText.InsertAt(at, {});
    for (std::size_t k = 0; k < out.size(); ++k) {
        const int32_t line = start + static_cast<int32_t>(k);
        FText.PutAt(line, out[k].Text);
        FText.SetLineColour(line, out[k].Colour);
    }
    // Selection and flag return to their former state, so a redraw neither moves the caret nor
    // counts as an edit.
    FText.Select(anchor, caret);
    FText.SetModified(modified);
}

// Operand of a network line for the symbol panel. An invalid line number gives an empty operand
// with errNo 0; a faulty line gives an empty operand with its error number.
TOper TAwlMemoCore::LineToTOper(int32_t line, int32_t& errNo) const {
    errNo = 0;
    TOper o{};
    if (!Netz || line < 0 || line >= Netz->Count()) return o;
    const TS7Line& l = *Netz->an(line);
    if (l.ErrNo != 0) {
        errNo = l.ErrNo;
        return o;
    }
    o.S = l.Arga;
    o.A.Opt = l.O;
    o.A.BitNr = l.Bi();
    o.A.ByteNr = l.By();
    o.A.DBNr = l.P3();
    // A line read from the block file names a global operand by its symbol alone until it
    // is compiled; its absolute text follows from the address.
    const bool fb = o.A.Opt == FB_Opt || o.A.Opt == SFBOpt;
    if (o.S.FAbs.empty() && (fb || korvex::blocks::IsGlobalOperandKind(o.A.Opt))) {
        try {
            o.S.FAbs = AdrsToOperandStr(o.A);
            // The CALL of an FB names its instance too.
            if (fb && l.C == caltok && o.A.DBNr != 0) o.S.FAbs += ", DB " + std::to_string(o.A.DBNr);
        } catch (const std::exception&) {
            // An address without a text of its own leaves the absolute text empty, as for a
            // local operand.
        }
    }
    return o;
}

void TAwlMemoCore::RefreshSymbolPanel() {
    if (!StatusBar) return;
    try {
        const int32_t line = CurLine();
        if (Netz && line < ShownLines()) {
            int32_t err = 0;
            const TOper o = LineToTOper(line, err);
            StatusBar->RefreshSymbolErrPanel(o, err);
        } else {
            // Behind the last statement the panel is cleared, so it does not go on showing the
            // operand of the line just left.
            StatusBar->RefreshSymbolErrPanel({}, 0);
        }
    } catch (const std::exception&) {
        // A line that cannot be read leaves the panel as it was; the caret's next move
        // refreshes it again.
    }
}

void TAwlMemoCore::MarkZeile(int32_t line) {
    if (line < 0 || line >= FText.LineCount()) return;
    FText.Select({line, 0}, {line, CharCount(FText.Line(line))});
}

void TAwlMemoCore::SetCurLine(int32_t line) {
    FText.SetCaret({line, 0});
    RefreshSymbolPanel();
}

// ---- breakpoints -----------------------------------------------------------------------

void TAwlMemoCore::BreakPoint1Click() {
    if (!FBau || !Netz) return;
    const int32_t netzIdx = FBau->NetzNr_0();
    const int32_t line = CurLine();
    // With the caret behind the last statement the command clears the breakpoints of the whole
    // network. The loop runs over Count(), so the end line is included.
    if (line >= ShownLines()) {
        for (int32_t i = 0; i < Netz->Count(); ++i) korvex::cpu::AwlClearBreak(*FBau, netzIdx, i);
        for (int32_t i = 0; i < FText.LineCount(); ++i) FText.SetLineColour(i, acBlack);
        return;
    }
    TS7Line& l = *Netz->an(line);
    // An empty line or the end line cannot take a new breakpoint, but one it already has can still
    // be removed; otherwise the user gets a message.
    if (l.C != lertok && l.C != ssstok) {
        korvex::cpu::AwlBreakClick(*FBau, netzIdx, line);
    } else if (l.BreakP) {
        korvex::cpu::AwlClearBreak(*FBau, netzIdx, line);
    } else {
        ErrorBoxNr("", 11010);
        return;
    }
    FText.SetLineColour(line, LineColour(l));
}

void TAwlMemoCore::EditBreakPoint() {
    if (!FBau || !Netz) return;
    const int32_t line = CurLine();
    if (line < ShownLines()) korvex::cpu::AwlEditBreak(*FBau, FBau->NetzNr_0(), line);
    else korvex::cpu::FupEditBreak(*FBau, FBau->NetzNr_0());  // the network's diagram breakpoint
    // The colour is derived again from the line, since the edit may have changed its breakpoint.
    if (line < ShownLines()) FText.SetLineColour(line, LineColour(*Netz->an(line)));
}

// ---- keys and mouse --------------------------------------------------------------------

int32_t TAwlMemoCore::IncCurLine() {
    const TTextPos c = FText.Caret();
    // On the last line a blank statement line is appended, so the step down always finds a line.
    if (c.Line + 1 >= FText.LineCount()) {
        FText.InsertAt(FText.LineCount(), BlankStatementLine);
        FText.SetCaret({c.Line + 1, 0});
        return c.Line + 1;
    }
    // The column is limited to the target's length: from column 12 onto a line of 5 characters the
    // caret lands at 5.
    FText.SetCaret({c.Line + 1, std::min(c.Col, CharCount(FText.Line(c.Line + 1)))});
    return c.Line + 1;
}

// Puts the caret into the value column of a parameter line, as the name part in front is not meant
// for typing. A caret already at or right of that column stays.
void TAwlMemoCore::PosAfterDopGl() {
    const TTextPos c = FText.Caret();
    std::string text = FText.Line(c.Line);
    const int32_t p = ParaValueColumn(text);
    // Stored only on entry from an ordinary line. Moving on through further parameter lines keeps
    // the first column, which LeaveParaLines then restores.
    if (!CurInParaLine) CurXOutsidePara = c.Col;
    CurInParaLine = true;
    if (c.Col < p) {
        // A line ending before the value column is filled with blanks first, since the caret needs
        // text up to there: 9 characters and p = 14 add 5 blanks. The flag is kept, as this is no
        // edit.
        if (CharCount(text) < p) {
            text = PadRight(text, static_cast<std::size_t>(p));
            const bool m = FText.Modified();
            FText.PutAt(c.Line, text);
            FText.SetModified(m);
        }
        FText.SetCaret({c.Line, p});
    }
}

void TAwlMemoCore::LeaveParaLines() {
    const TTextPos c = FText.Caret();
    FText.SetCaret({c.Line, std::min(CurXOutsidePara, CharCount(FText.Line(c.Line)))});
    CurInParaLine = false;
}

// Asks the network, not the text, so the answer is as current as the last parse.
bool TAwlMemoCore::CaretOnParaLine() const { return Netz && Netz->IsPara(CurLine()); }

void TAwlMemoCore::ShortenSelectionAtLineBreak() {
    // A selection running into the next line keeps the line break when it is typed over.
    TTextPos a = FText.Anchor(), c = FText.Caret();
    // `end` refers to whichever of a and c lies later, so shortening it keeps the direction of the
    // selection for the Select call below.
    TTextPos& end = a < c ? c : a;
    const TTextPos& begin = a < c ? a : c;
    if (end.Col == 0 && end.Line > begin.Line) {
        --end.Line;
        end.Col = CharCount(FText.Line(end.Line));
        FText.Select(a, c);
    }
}

// Runs before the memo handles the key; true means the key is dropped because it was dealt with
// here or is not allowed.
bool TAwlMemoCore::KeyDown(const TMemoKeyEvent& key) {
    if (FText.ReadOnly()) {
        // The counter rises for typing keys only. The first attempt passes silently; the second
        // resets it and calls the owner during a watch, or shows a message if symbol information
        // is on.
        if (CountsAsTypingAttempt(key.Key) && ++ReadOnlyCounter >= 2) {
            ReadOnlyCounter = 0;
            if (FBau && FBau->WatchBauNw.load() != -1)
                FOwner.WatchOut();
            else if (FOwner.Layout().ShowWithComs)
                ErrorBoxNr("", 11032);
        }
        if (Netz) Netz->AktLine = CurLine();
        // Read-only text lets through just the navigation keys and Enter, which KeyPress turns
        // into a step down.
        return key.Key != TMemoKey::Up && key.Key != TMemoKey::Down && key.Key != TMemoKey::Home &&
               key.Key != TMemoKey::End && key.Key != TMemoKey::Left && key.Key != TMemoKey::Right &&
               key.Key != TMemoKey::Enter && key.Key != TMemoKey::PageUp && key.Key != TMemoKey::PageDown;
    }
    bool drop = false;
    const TTextPos c = FText.Caret();
    const bool onPara = CaretOnParaLine();
    switch (key.Key) {
    case TMemoKey::Backspace:
        if (FText.HasSelection()) break;
        switch (PlanBackspace(FText.Line(c.Line), c.Col)) {
        case TBackspaceKind::DeleteLine:
            // The last remaining line is not deleted, so the text keeps at least one. The key is
            // dropped in both cases.
            if (FText.LineCount() > 1) {
                FText.DeleteLineAt(c.Line);
                const int32_t up = std::max(c.Line - 1, 0);
                FText.SetCaret({up, CharCount(FText.Line(up))});
                FText.SetModified(true);
            }
            drop = true;
            break;
        case TBackspaceKind::Drop: drop = true; break;
        case TBackspaceKind::Pass: break;
        }
        break;
    case TMemoKey::Up: case TMemoKey::Down: {
        const int32_t line = c.Line;
        // Up and Down leave the line, so its edit is parsed and the line shown in normal form
        // before the caret moves.
        GetAwlNetzData(true);
        // The flag is read after the parse on purpose: a corrected name has cleared it by then.
        // With a selection there is no redraw.
        if (FText.Modified() && !FText.HasSelection() && !(FBau && FBau->WatchBauNw.load() != -1)) RenderInPlace(line);
        break;
    }
    case TMemoKey::Insert:
        if (onPara && FText.HasSelection()) ShortenSelectionAtLineBreak();
        break;
    case TMemoKey::Delete:
        // Shortening can leave the selection empty, for instance when it held just a line break;
        // that is why HasSelection is asked again below.
        if (onPara && FText.HasSelection()) ShortenSelectionAtLineBreak();
        if (!FText.HasSelection()) {
            switch (PlanDelete(FText.Line(c.Line), c.Col)) {
            case TDeleteKind::DeleteLine:
                if (c.Line + 1 < FText.LineCount()) {
                    FText.DeleteLineAt(c.Line);
                    FText.SetCaret({c.Line, 0});
                    FText.SetModified(true);
                }
                drop = true;
                break;
            case TDeleteKind::Drop: drop = true; break;
            case TDeleteKind::Pass: break;
            }
        } else if (key.Shift && c.Col != 0) {
            ShortenSelectionAtLineBreak();
        }
        break;
    default:
        if (key.Printable && FText.HasSelection()) ShortenSelectionAtLineBreak();
        break;
    }
    if (Netz) Netz->AktLine = FText.Caret().Line;
    return drop;
}

bool TAwlMemoCore::KeyPress(const TMemoKeyEvent& key) {
    if (key.Key == TMemoKey::Backspace) {
        // At column 0 Backspace would join the line to the one above and shift the match between
        // text and network lines, so it is swallowed unless there is a selection to delete.
        const bool drop = FText.Caret().Col == 0 && !FText.HasSelection();
        RefreshSymbolPanel();
        return drop;
    }
    if (key.Key != TMemoKey::Enter) {
        RefreshSymbolPanel();
        return false;
    }
    if (FText.ReadOnly()) {
        IncCurLine();
        return true;
    }
    const TTextPos c = FText.Caret();
    // NoCR and RenderInPlace below read the network, so the typed line has to be in it first.
    GetAwlNetzData(true);
    if (!Netz) return true;
    RenderInPlace(c.Line);
    FText.SetModified(true);
    // c dates from before the parse, which may have shown the text again with a different number
    // of lines.
    const int32_t line = std::min(c.Line, FText.LineCount() - 1);
    // Where the new line goes depends on the network line, the caret column and whether this is
    // the text's end. A line the network marks with NoCR is passed on as such to the plan.
    switch (PlanEnter(Netz->NoCR(line), line, c.Col, FText.LineCount())) {
    case TEnterKind::AppendBlank:
        FText.InsertAt(FText.LineCount(), BlankStatementLine);
        FText.SetCaret({FText.LineCount() - 1, BlankLineCaretCol});
        break;
    case TEnterKind::InsertBelow:
        FText.InsertAt(line + 1, BlankStatementLine);
        FText.SetCaret({line + 1, BlankLineCaretCol});
        break;
    case TEnterKind::InsertAbove:
        FText.InsertAt(line, BlankStatementLine);
        FText.SetCaret({line, BlankLineCaretCol});
        break;
    case TEnterKind::MoveDown: IncCurLine(); break;
    }
    FText.SetModified(true);
    if (Netz) Netz->AktLine = FText.Caret().Line;
    RefreshSymbolPanel();
    return true;
}

// The caret has reached its new line by now, so this is where it enters or leaves the value column
// of parameter lines.
void TAwlMemoCore::KeyUp(const TMemoKeyEvent& key) {
    if (CaretOnParaLine())
        PosAfterDopGl();
    else if (CurInParaLine)
        LeaveParaLines();
    // Arriving on the last line with Down prepares it for typing: it is padded to the statement
    // column, and if it is blank the caret goes there. The padding leaves the modified flag alone.
    if (key.Key == TMemoKey::Down && CurLine() == FText.LineCount() - 1 && !FText.ReadOnly()) {
        const std::string t = FText.Line(CurLine());
        if (CharCount(t) < BlankLineCaretCol) {
            const bool m = FText.Modified();
            FText.PutAt(CurLine(), PadRight(t, BlankLineCaretCol));
            FText.SetModified(m);
        }
        if (RemoveBlanks(t).empty()) FText.SetCaret({CurLine(), BlankLineCaretCol});
    }
    if (key.Key == TMemoKey::Up || key.Key == TMemoKey::Down) RefreshSymbolPanel();
}

void TAwlMemoCore::LeftClick() {
    // A simulated network can be edited without a block; otherwise a block is required.
    if (!FBau && !SimuNetz) {
        ErrorBox("#7604 kein Baustein vorhanden");
        return;
    }
    if (!Netz) return;
    if (SimuNetz || !(FBau && FBau->WatchBauNw.load() != -1)) GetAwlNetzData(false);
    // AktLine still names the line the caret was on before the click. That line is redrawn here,
    // so this must come before AktLine is set to the new one.
    if (!FText.ReadOnly() && FText.Modified()) RenderInPlace(Netz->AktLine);
    Netz->AktLine = CurLine();
    if (CaretOnParaLine())
        PosAfterDopGl();
    else if (CurInParaLine)
        LeaveParaLines();
    RefreshSymbolPanel();
}

TAwlMenuState TAwlMemoCore::PrepareContextMenu() const {
    TAwlMenuState m;
    m.Watch = FBau && FBau->WatchBauNw.load() != -1;
    if (!FBau || !Netz) return m;
    const int32_t line = CurLine();
    if (line < ShownLines()) {
        const TS7Line& l = *Netz->an(line);
        m.BreakChecked = static_cast<bool>(l.BreakP);
        m.EditBreakCaption = l.BreakP ? "Edit Breakpoint" : "Bedingter Breakpoint";
        // Covers the same kinds of operand that DblClick can open; a kind added there has to be
        // added here too.
        m.OpenEnabled = IsBlockKind(l.O) || l.O == IFBOpt || l.O == ISFOpt || l.AdrArt == VQAdr;
        const TOper o = StatusBar ? StatusBar->AktOpr() : TOper{};
        // The operand comes from the status bar. One with no kind and only zero numbers counts as
        // no operand; M 0.0 still qualifies through its kind.
        m.OperandCommands = o.A.Opt != O__Opt || o.A.ByteNr != 0 || o.A.BitNr != 0 || o.A.DBNr != 0;
    } else {
        // Behind the last statement the menu refers to the network's diagram breakpoint, as
        // EditBreakPoint does, and the line commands are switched off.
        m.BreakChecked = static_cast<bool>(Netz->FupBreak);
        m.EditBreakCaption = Netz->FupBreak ? "Edit Breakpoint" : "Bedingter Breakpoint";
        m.LineCommands = false;
    }
    return m;
}

void TAwlMemoCore::DblClick() {
    if (!Netz) return;
    // Uses the line LeftClick or the last key recorded, not the caret's present position.
    const int32_t line = Netz->AktLine;
    if (line < 0 || line >= Netz->Count()) return;
    const TS7Line& l = *Netz->an(line);
    if (IsBlockKind(l.O)) {
        FOwner.OpenBlockFile(BauTypNrToStr(l.O, l.By()) + ".S7");
        return;
    }
    if (l.O == IFBOpt || l.O == ISFOpt) {
        if (!Netz->FDeklaB) return;
        TAdrs a;
        a.Opt = l.O;
        a.ByteNr = l.By();
        int32_t err = 0;
        // The operand names only a parameter, so the block to open is looked up through the
        // declaration of its type. If none is found, nothing happens.
        if (TS7DL* dl = Netz->FDeklaB->OperToDeklaL(a, err)) FOwner.OpenBlockFile(dl->AbsParaTypStr() + ".S7");
        return;
    }
    // The data block number is in P3: 12 opens DB12.S7.
    if (l.AdrArt == VQAdr) FOwner.OpenBlockFile("DB" + std::to_string(l.P3()) + ".S7");
}

void TAwlMemoCore::GetFirstChar(char key) {
    // An empty text still counts as one empty line, which the character replaces; otherwise it is
    // appended to the end of the last line, wherever the caret was.
    if (FText.LineCount() == 1 && FText.Line(0).empty()) {
        FText.SetLines({{std::string(1, key), acBlack}});
        FText.SetCaret({0, 1});
    } else {
        const int32_t last = FText.LineCount() - 1;
        FText.PutAt(last, FText.Line(last) + key);
        FText.SetCaret({last, CharCount(FText.Line(last))});
    }
    FText.SetModified(true);
}

void TAwlMemoCore::InsertOperand(const std::string& oper) {
    if (CurLine() >= FText.LineCount()) return;
    std::string keep;
    if (FText.HasSelection()) {
        const std::string sel = FText.SelectedText();
        // Only the part of the selection in its first line is replaced. With "M 1.0", a line break
        // and "U" selected, the break and "U" are written back behind the new operand, so the next
        // statement is not pulled up.
        if (const auto nl = sel.find('\n'); nl != std::string::npos) keep = sel.substr(nl);
    }
    FText.ReplaceSelection(oper + keep);
    FText.SetModified(true);
}

}  // namespace korvex::editors
