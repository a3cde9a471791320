/*
 * Creates, edits and removes breakpoints on STL lines and at the end of FBD/LAD networks, and
 * keeps the CPU's break table in step with them. The breakpoint object belongs to its line
 * (BreakP) or network (FupBreak), while its table entry sits at the cell given by the block's code
 * start plus the line's CPULn. With a start of 0 or a negative CPULn only the object changes.
 * Installing goes through InstallBreakData, which also rewrites watch calls in the code cells;
 * removing hands ReplaceBreakEntry a null entry.
 */
#include "plc/compiler/S7LineBreaks.h"

#include "core/MessageBoxes.h"
#include "plc/cpu/S7BreakU.h"
#include "plc/cpu/S7FastCode.h"
#include "plc/cpu/S7MemU.h"
#include "plc/cpu/S7ProcsCall.h"
#include "plc/cpu/S7ProcsWatch.h"

#include <atomic>

namespace {

// Code start of the block (0 when not in memory), with the memory's code in err.
int32_t CodeStart(const TS7Bau& bau, int32_t& err) {
    err = 0;
    RCodeMemAddr* rec = S7Mem().GiveCodeStart(bau.GetBauTyp(), bau.GetBauNr(), err);
    return rec ? rec->Start.load() : 0;
}

TS7Line* LineAt(TS7Bau& bau, int32_t netzIdx, int32_t alNr) {
    if (netzIdx < 0 || netzIdx >= bau.Count()) return nullptr;
    TS7Netz* n = bau.an(netzIdx);
    return alNr >= 0 && alNr < n->Count() ? n->an(alNr) : nullptr;
}

// The network number counted from 1 goes into the upper 16 bits: index 2 gives 0x00030000 combined
// with the block's code. InstallBreakData compares this value with the cell behind SetNetzNrPr, so
// both sides must be built alike.
uint32_t LocCodeOf(const TS7Bau& bau, int32_t netzIdx) {
    return (static_cast<uint32_t>(netzIdx + 1) << 16) | bau.GetBauTypNrCoded();
}

// A line without code of its own yet (new since the last compile) has no table entry.
void RemoveBreak(TS7Line& line, int32_t start) {
    line.BreakP.reset();
    // CPULn is an offset from the block's start, so 0 is a valid cell and only a negative value
    // means no code.
    if (start != 0 && line.CPULn >= 0) ReplaceBreakEntry(start + line.CPULn, nullptr);
}

}  // namespace

void korvex::cpu::InstallBreakData(const TLineBreakPoint& bp, int32_t pos, uint32_t locCode) {
    if (pos <= 0 || pos >= kCodeCells) return;
    ReplaceBreakEntry(pos, bp.BP.BreakData ? bp.BP.GiveBreakData() : nullptr);
    // Back to the network's marker: the cells of the network's own activations change in
    // place (a pointer-sized store that the CPU thread sees whole).
    for (int32_t i = pos - 1; i > 10; --i) {
        // The walk ends at the first permanent activation, since an earlier install has already
        // converted those before it in this network. A SetNetzNrPr with another location code
        // marks cells of a different network, whose activations must stay as they are.
        const TS7Step p = S7Code[i].proc;
        if (p == &AktivateWatchPermanent) return;
        if (p == &SetNetzNrPr) {
            if (static_cast<uint32_t>(S7Code[i + 1].i) != locCode) return;
            continue;
        }
        if (p == &AktivateWatch) PatchCodeProc(i, &AktivateWatchPermanent);
    }
}

bool korvex::cpu::AwlBreakClick(TS7Bau& bau, int32_t netzIdx, int32_t alNr) {
    TS7Line* line = LineAt(bau, netzIdx, alNr);
    if (!line) return false;
    int32_t err = 0;
    const int32_t start = CodeStart(bau, err);
    line->ErrNo = err;
    // Tested before the line kind, so a line that has become empty or a block end since can still
    // lose its breakpoint.
    if (line->BreakP) {
        RemoveBreak(*line, start);
        return false;
    }
    if (line->C == lertok || line->C == ssstok) return false;
    auto bp = std::make_unique<TLineBreakPoint>();
    if (start != 0 && line->CPULn >= 0) InstallBreakData(*bp, start + line->CPULn, LocCodeOf(bau, netzIdx));
    line->BreakP = std::move(bp);
    return true;
}

bool korvex::cpu::AwlEditBreak(TS7Bau& bau, int32_t netzIdx, int32_t alNr) {
    TS7Line* line = LineAt(bau, netzIdx, alNr);
    if (!line) return false;
    // Called only when there is no breakpoint, because on an existing one the click would remove
    // it.
    if (!line->BreakP && !AwlBreakClick(bau, netzIdx, alNr)) return false;
    auto* bp = dynamic_cast<TLineBreakPoint*>(line->BreakP.get());
    if (!bp || !bp->BP.Edit()) return true;  // cancelled: the breakpoint stays as it was
    int32_t err = 0;
    // Looked up after the dialog has closed, so the cell fits the code as it lies in memory then.
    const int32_t start = CodeStart(bau, err);
    line->ErrNo = err;
    if (start != 0 && line->CPULn >= 0) InstallBreakData(*bp, start + line->CPULn, LocCodeOf(bau, netzIdx));
    return true;
}

namespace {

TS7Line* LastLine(TS7Bau& bau, int32_t netzIdx) {
    if (netzIdx < 0 || netzIdx >= bau.Count()) return nullptr;
    TS7Netz* n = bau.an(netzIdx);
    return n->Count() > 0 ? n->an(n->Count() - 1) : nullptr;
}

void InstallFupBreak(TS7Bau& bau, int32_t netzIdx, const TS7Line& last) {
    int32_t err = 0;
    const int32_t start = CodeStart(bau, err);
    const auto* bp = dynamic_cast<const korvex::cpu::TLineBreakPoint*>(bau.an(netzIdx)->FupBreak.get());
    if (bp && start != 0 && last.CPULn >= 0)
        korvex::cpu::InstallBreakData(*bp, start + last.CPULn, LocCodeOf(bau, netzIdx));
}

}  // namespace

bool korvex::cpu::FupBreakClick(TS7Bau& bau, int32_t netzIdx) {
    TS7Line* last = LastLine(bau, netzIdx);
    if (!last) return false;
    if (last->C != ssstok) {
        WarningBox("#110717_0815\r\nVon AWL auf FUP umgeschaltet, daher erst übertragen, dann Breakpoint setzen");
        return false;
    }
    TS7Netz& n = *bau.an(netzIdx);
    int32_t err = 0;
    const int32_t start = CodeStart(bau, err);
    if (n.FupBreak) {
        n.FupBreak.reset();
        if (start != 0 && last->CPULn >= 0) ReplaceBreakEntry(start + last->CPULn, nullptr);
        return false;
    }
    n.FupBreak = std::make_unique<TLineBreakPoint>();
    InstallFupBreak(bau, netzIdx, *last);
    return true;
}

bool korvex::cpu::FupEditBreak(TS7Bau& bau, int32_t netzIdx) {
    TS7Line* last = LastLine(bau, netzIdx);
    if (!last) return false;
    TS7Netz& n = *bau.an(netzIdx);
    if (!n.FupBreak) n.FupBreak = std::make_unique<TLineBreakPoint>();
    auto* bp = dynamic_cast<TLineBreakPoint*>(n.FupBreak.get());
    // The dialog's result is not used: the data are installed after a cancel too, which also
    // covers a breakpoint created just above.
    if (bp) bp->BP.Edit();
    InstallFupBreak(bau, netzIdx, *last);
    return true;
}

bool korvex::cpu::AwlClearBreak(TS7Bau& bau, int32_t netzIdx, int32_t alNr) {
    TS7Line* line = LineAt(bau, netzIdx, alNr);
    if (!line) return true;
    int32_t err = 0;
    const int32_t start = CodeStart(bau, err);
    line->ErrNo = err;
    const bool had = static_cast<bool>(line->BreakP);
    if (had) RemoveBreak(*line, start);
    return !had;
}

// Takes the line itself, as it no longer has an index in the block; its CPULn still tells where
// the entry sits.
void korvex::cpu::DropLineBreak(const TS7Bau& bau, TS7Line& line) {
    if (!line.BreakP) return;
    int32_t err = 0;
    RemoveBreak(line, CodeStart(bau, err));
}
