/*
 * Translates STL blocks into a row of cells, procedure pointers followed by their operands, which
 * the CPU runs step by step. For each line CompileEinBefehl writes the statement's procedure and
 * leaves in PtrTyp which operand cells CompileEinArgument has to add; a watched block then gets
 * dump cells behind the statement. The write position C, the line index z, the bracket stack and
 * the jump list are shared state of one compile. Errors go through FehlerMelden, and Abbruch is
 * what ends the loops. Jumps are filled in after the last network, then the code is stored or the
 * block is queued.
 */
#include "plc/compiler/S7Compiler.h"

#include "core/AsciiText.h"
#include "core/Location.h"
#include "plc/compiler/CompileManager.h"
#include "plc/types/OperandModel.h"

#include "core/ErrorNumbers.h"
#include "core/FormatText.h"
#include "core/Meldungen.h"
#include "core/MessageBoxes.h"
#include "plc/cpu/PlcArea.h"
#include "plc/cpu/S7BreakU.h"
#include "plc/compiler/S7CompileDump.h"
#include "plc/cpu/CpuIdleJobs.h"
#include "plc/compiler/S7CompileQueue.h"
#include "plc/compiler/S7CompileLoad.h"
#include "plc/compiler/S7CompileArith.h"
#include "plc/compiler/S7CompileBridge.h"
#include "plc/cpu/S7CpuRegs.h"
#include "plc/cpu/S7CpuU.h"
#include "plc/cpu/S7MemU.h"
#include "plc/cpu/S7ProcTable.h"
#include "plc/cpu/S7ProcsBit.h"
#include "plc/cpu/S7ProcsAccu.h"
#include "plc/cpu/S7ProcsCall.h"
#include "plc/cpu/S7ProcsCounter.h"
#include "plc/cpu/S7ProcsTimer.h"
#include "plc/types/BlockNames.h"
#include "plc/types/StlCommand.h"
#include "plc/operands/S7OperandReader.h"

#include <atomic>
#include <map>

// Both buffers are global and thus shared by the compilers, so a second compile overwrites the
// cells of the first. An entry of S7CompileBreaks belongs to the cell with the same index, the
// first cell of its line.
TS7Cell S7CompileBuf[korvex::cpu::kCodeCells];
TBreakData* S7CompileBreaks[korvex::cpu::kCodeCells];

using namespace korvex::cpu;

namespace {

// When on, FehlerMelden reports an error without ending the compile, and a line with an ErrOpt
// operand becomes NOP_pr. Running out of code cells or a missing jump label still ends it.
std::atomic<bool> gStartWithError{false};

// Procedures the dump does not name (negated first checks, the status first check).
TS7Step UnnamedProc(const std::string& name) {
    static const std::map<std::string, TS7Step> kUnnamed = {
        {"eN__pr", &eN__pr}, {"eN__ir", &eN__ir}, {"eN__dr", &eN__dr}, {"eN__lr", &eN__lr},
        {"eN__mr", &eN__mr}, {"eN__sy", &eN__sy}, {"e___sy", &e___sy}, {"eN__tr", &eN__tr},
        {"eN__ti", &eN__ti}, {"eN__tf", &eN__tf}, {"eN__zr", &eN__zr}, {"eN__zi", &eN__zi},
        {"eN__zf", &eN__zf},
    };
    auto it = kUnnamed.find(name);
    return it == kUnnamed.end() ? nullptr : it->second;
}

// Looks in the named procedure table first, then among the unnamed ones; nullptr when neither
// knows the name.
TS7Step ProcByName(const std::string& name) {
    if (const TProcEntry* e = FindProcByName(name)) return e->Proc;
    return UnnamedProc(name);
}

// Relies on the order of TCom: the jump commands must stay one unbroken run from spb__tok to
// LOOP_tok.
bool IsJump(TCom c) { return c >= spb__tok && c <= LOOP_tok; }

std::string OptText(TOpt o) { return OptName(o); }

// The table is indexed by the distance from BIEOpt, so its eleven names must stand in the order of
// the enum from BIEOpt to UO_Opt.
TS7Step StatusSub(TOpt o) {
    static const char* kSubs[] = {"BIE_sy", "OV__sy", "OS__sy", "OR__sy", "g0__sy", "k0__sy",
                                  "ug0_sy", "gg0_sy", "kg0_sy", "gl0_sy", "UO__sy"};
    if (o < BIEOpt || o > UO_Opt) return nullptr;
    return ProcByName(kSubs[o - BIEOpt]);
}

// Only the kinds with a process image or marker area have one; for others nullptr leads to error
// 638 in CompileEinArgument.
const TPlcArea* ImageArea(TOpt o) {
    switch (o) {
    case E__Opt: case EB_Opt: case EW_Opt: case ED_Opt: return &Cpu.AreaE;
    case A__Opt: case AB_Opt: case AW_Opt: case AD_Opt: return &Cpu.AreaA;
    case M__Opt: case MB_Opt: case MW_Opt: case MD_Opt: return &Cpu.AreaM;
    default: return nullptr;
    }
}


}  // namespace

void korvex::cpu::SetStartWithError(bool on) noexcept { gStartWithError = on; }
bool korvex::cpu::StartWithError() noexcept { return gStartWithError.load(); }

void korvex::cpu::ReadLineOperand(TS7Line& line, TS7DeklaB* dekla) {
    // The symbolic name wins over the absolute address when a line has both.
    const std::string text = line.Arga.FSym.empty() ? line.Arga.FAbs : line.Arga.FSym;
    // Numbers left from an earlier compile must not outlive the text they were found in;
    // the reader writes its own.
    line.ErrNo = 0;
    RCorrName corr;
    TParaTyp typ;
    ReadOperand(text, line, dekla, nullptr, corr, typ, SymbolsFirst);
    // The reader may hand back a corrected spelling, which is written into the symbolic text.
    if (!corr.FWrong.empty()) ApplyCorrName(corr, line.Arga.FSym);
}

// ---- jump list ----------------------------------------------------------------------

void TJumpList::Reset() {
    FLabels.clear();
    FJumps.clear();
}

// Labels are unique in the whole block, not per network, because the list is reset once per
// compile. The message names the place of the earlier label; its line index counts from 0, hence
// the + 1.
void TJumpList::AddLabel(const std::string& lbl, int32_t line, int32_t nwNr, int32_t zeilNr, int32_t& errNo) {
    for (const auto& l : FLabels) {
        if (l.Label == lbl) {
            FMyCompiler.FehlerMelden(600, korvex::FormatText("Siehe '%s' in NW %d Zeile %d: ", {lbl, l.NwNr, l.ZeilNr + 1}));
            errNo = 600;
            return;
        }
    }
    // Labels and jump targets are both cut to four characters, so that they compare equal in
    // Aufloesen.
    FLabels.push_back({lbl.substr(0, 4), line, nwNr, zeilNr});
}

// Expects the write position just after the operand cell was emitted, so line - 1 is the cell that
// Aufloesen fills in.
void TJumpList::AddJump(const std::string& lbl, int32_t line, int32_t nwNr, int32_t zeilNr) {
    FJumps.push_back({line - 1, lbl.substr(0, 4), nwNr, zeilNr});
}

// Runs after the last network, since a jump may lead forward to a label not yet compiled. The
// first jump without a label is reported and ends the search.
void TJumpList::Aufloesen() {
    for (const auto& j : FJumps) {
        const TLabelRec* target = nullptr;
        for (const auto& l : FLabels)
            if (l.Label == j.Label) {
                target = &l;
                break;
            }
        if (!target) {
            std::string text = " Sprungmarke nicht gefunden:\r" + j.Label;
            // The fixed text has 29 characters, so 33 leaves room for exactly the four of the
            // label.
            FMyCompiler.FehlerInZeile(673, text.substr(0, 33), j.NwNr, j.ZeilNr);
            return;
        }
        // The distance counts from the cell in front of the operand. With the operand in cell 10
        // and the label at cell 20 the value is 11, and 9 + 11 leads to 20.
        S7CompileBuf[j.Position] = IntCell(target->Line - j.Position + 1);
    }
}

// ---- bracket stack -------------------------------------------------------------------

void TS7CStack::push(stack_com c) {
    // The 20th entry is the last one kept; the report below ends the block's compile.
    if (st_ptr <= kSize) stack[st_ptr - 1] = c;
    ++st_ptr;
    if (st_ptr > kSize) st_ptr = kSize + 1;
}

stack_com TS7CStack::pop() {
    // An empty stack gives ER, which the closing bracket maps to NOP_pr.
    if (st_ptr <= 1) return ER;
    --st_ptr;
    return stack[st_ptr - 1];
}

// Takes the top entry off only if it is the implicit bracket of an O without operand; brackets
// written in the program stay where they are.
bool TS7CStack::check() {
    if (st_ptr > 1 && stack[st_ptr - 2] == OOO) {
        --st_ptr;
        return true;
    }
    return false;
}

// Closes the implicit O brackets above the innermost written bracket. The counter is the caller's
// write position and moves on with each closing procedure.
void TS7CStack::schliesse_oder_klammern(TS7Cell* prog, int32_t& counter) {
    while (check()) prog[counter++] = ProcCell(&kO__pr);
}

// ---- compiler ----------------------------------------------------------------------

TS7Compiler::TS7Compiler(TS7Bau* bau) : FS7CompilerBau(bau) {}

// FehlerMelden sets WatchBauNw to -1 for a block, so from the first error on the rest of the
// compile writes no watch cells. A script has no block and is not watched.
bool TS7Compiler::Watched() const { return FS7CompilerBau && FS7CompilerBau->WatchBauNw.load() != -1; }

// The code of one block outgrows the code memory: the block, what it asks and the limit.
std::string TS7Compiler::CodeTooLargeText() const {
    return (FS7CompilerBau ? FS7CompilerBau->GetBauName() : std::string("Script")) + " braucht mehr als " +
           std::to_string(kCodeLimit) + " Zellen Code; der Codespeicher fasst " + std::to_string(kCodeLimit) +
           " Zellen";
}

void TS7Compiler::Emit(TS7Cell cell) {
    // The error is reported once, and Abbruch is set even when StartWithError lets other errors
    // pass, because there is no room to go on.
    if (C >= kCodeLimit) {
        if (!Abbruch) FehlerMelden(400, CodeTooLargeText());
        Abbruch = true;
        return;
    }
    S7CompileBuf[C++] = cell;
}

// An unknown name reports 613 and writes no cell, so C stays where it was.
void TS7Compiler::EmitProc(const std::string& name) {
    TS7Step p = ProcByName(name);
    if (!p) {
        FehlerMelden(613, "(S7Compiler) #3670 " + name);
        return;
    }
    Emit(ProcCell(p));
}

std::string TS7Compiler::LineText(const TS7Line& line) const {
    return line.Arga.FSym.empty() ? line.Arga.FAbs : line.Arga.FSym;
}

std::shared_ptr<TLocation> TS7Compiler::GiveLocation() const {
    if (IsScript()) return std::make_shared<TLocationScript>(z, 0, FElem);
    // The editor location counts networks from 0 while NwNr_1 counts from 1. Outside the network's
    // lines the text is left empty.
    return std::make_shared<TLocationS7Editor>(Netz && z >= 0 && z < Netz->Count() ? LineText(*Netz->an(z)) : std::string(),
                                               z, NwNr_1 - 1, FS7CompilerBau->BauLocInfo());
}

void TS7Compiler::FehlerMelden(int32_t nr, const std::string& text) {
    if (Netz && z >= 0 && z < Netz->Count()) Netz->an(z)->ErrNo = nr;
    // A script has one network; its errors always go to the message list.
    const bool script = IsScript();
    if (!script) FS7CompilerBau->WatchBauNw = -1;
    const std::string msg =
        "Compiler :\r\n" + korvex::FormatText("Fehler in %s, Netzwerk %d, Zeile %d: %s\r\n%s",
                                               {script ? std::string("Script") : FS7CompilerBau->GetBauName(),
                                                int32_t(NwNr_1), z + 1, text, script ? "#130812_0737" : "#130812_0736"});
    if (!script)
        korvex::blocks::NoteCompileFailure({BauFileNameStr(FS7CompilerBau->GetBauTyp(), FS7CompilerBau->GetBauNr()),
                                            int32_t(NwNr_1), z + 1, nr, text, GiveLocation()});
    // A dialog appears for a block in loud mode; otherwise the text goes to the message list, with
    // the catalogue text added when there is one.
    if (!script && CompileManager().SilentSimNwCompile == slLoud) {
        ErrorBoxNr(msg, nr);
    } else {
        const std::string catalogue = ErrorNumberText(nr);
        AddMeldung(catalogue.empty() ? msg : msg + ": " + catalogue, GiveLocation());
    }
    // With StartWithError the compile goes on, which is why callers still write placeholder cells
    // after an error: the cell count of the statement has to stay right.
    if (!StartWithError()) Abbruch = true;
}

// For errors found after the network loop, when z no longer points at the faulty line. nwNr counts
// from 1 and zeilNr from 0. Abbruch is set here regardless of StartWithError.
void TS7Compiler::FehlerInZeile(int32_t nr, const std::string& text, int32_t nwNr, int32_t zeilNr) {
    Abbruch = true;
    const bool script = IsScript();
    // A script's one network is the current one.
    TS7Netz* n = script ? Netz : nwNr >= 1 && nwNr <= FS7CompilerBau->Count() ? FS7CompilerBau->an(nwNr - 1) : nullptr;
    if (n && zeilNr >= 0 && zeilNr < n->Count()) n->an(zeilNr)->ErrNo = nr;
    if (script) {
        // A script in silent mode keeps the error number in its line but shows no dialog; a block
        // shows it in either mode.
        if (CompileManager().SilentSimNwCompile != slLoud) return;
    } else {
        FS7CompilerBau->WatchBauNw = -1;
        const std::string line = n && zeilNr >= 0 && zeilNr < n->Count() ? LineText(*n->an(zeilNr)) : std::string();
        korvex::blocks::NoteCompileFailure(
            {BauFileNameStr(FS7CompilerBau->GetBauTyp(), FS7CompilerBau->GetBauNr()), nwNr, zeilNr + 1, nr, text,
             std::make_shared<TLocationS7Editor>(line, zeilNr, nwNr - 1, FS7CompilerBau->BauLocInfo())});
    }
    ErrorBox(korvex::FormatText("Fehler in %s, Netzwerk %d, Zeile %d: %s\r\n%s",
                                {script ? std::string("Scriptblock") : FS7CompilerBau->GetBauName(),
                                 script ? 1 : nwNr, zeilNr + 1, text, script ? "#130812_0739" : "#130812_0738"}));
}

// A warning leaves Abbruch and the line's error number untouched, so the compile continues.
void TS7Compiler::WarnungMelden(int32_t helpContext, const std::string& text) {
    const std::string name = FS7CompilerBau ? FS7CompilerBau->GetBauName() : std::string("Script");
    WarningBox(korvex::FormatText("Warnung in %s, Netzwerk %d, Zeile %d: %s", {name, int32_t(NwNr_1), z + 1, text}),
               helpContext);
}

// Compiles the whole block and hands it to the block memory. True means that storing was tried,
// and err then tells whether it worked. False means there is no block, the compile was aborted, or
// the block was queued, the last with err 405.
bool TS7Compiler::CompileGenauEinBau(int32_t& err, TUnfertige& unfertige, TNichtUebersetzbare& nichtUebersetzbare) {
    err = 0;
    TS7Bau* bau = FS7CompilerBau;
    if (!bau) return false;
    StartCompile(nullptr);
    AktDeklaB = bau->FDeklaB;
    const TOpt typ = bau->GetBauTyp();
    const uint16_t nr = bau->GetBauNr();
    IsFC = typ == FC_Opt || typ == SFCOpt;
    C = 0;
    // Cell 0 holds the parameter size plus 8, and FCVersatz is its negative, which moves FC
    // parameters below the base that local data is counted from. With 12 bytes of parameters cell
    // 0 is 20 and FCVersatz is -20.
    if (IsFC) {
        const int32_t para = AktDeklaB->HeapSize();
        S7CompileBuf[0] = IntCell(para + 8);
        FCVersatz = -(para + 8);
    } else {
        S7CompileBuf[0] = IntCell(8);
        FCVersatz = 0;
    }
    // Cell 1 holds the length of the local data, so the first network starts at cell 2.
    S7CompileBuf[1] = IntCell(bau->LokalDatenLen());
    C = 2;
    // Enters the block in the list of failed blocks once, even if it is there from an earlier
    // attempt.
    auto markFailed = [&] {
        for (auto* b : nichtUebersetzbare)
            if (b == bau) return;
        nichtUebersetzbare.push_back(bau);
    };
    for (int32_t i = 0; i < bau->Count() && !Abbruch; ++i) {
        NwNr_1 = static_cast<uint16_t>(i + 1);
        CompileEinNetz(*bau->an(i), unfertige);
        if (Abbruch) markFailed();
    }
    if (!Abbruch) {
        // Only now are the labels of all networks known.
        JumpList.Aufloesen();
        if (Abbruch) markFailed();
    }
    // Deletes the break data still owned by the compiler and clears the table, so that no entry is
    // deleted twice.
    auto freeBreaks = [] {
        for (auto& b : S7CompileBreaks) {
            delete b;
            b = nullptr;
        }
    };
    if (Abbruch) {
        freeBreaks();
        // A failed compile also takes the block's earlier code out of the block memory, so the CPU
        // does not go on with a state that differs from the source.
        S7Mem().RemoveBau(typ, NrSym(nr));
        return false;
    }
    // These organisation blocks end with PE_pr, the other blocks with BE_pr.
    const bool pe = typ == OB_Opt && (nr == 1 || nr == 2 || nr == 3 || nr == 4 || nr == 35 || nr == 100);
    Emit(ProcCell(pe ? &PE_pr : &BE_pr));
    StoreInProgress = true;
    // While the plant runs, a block's code changes only when the CPU pauses for it (the
    // scan's download step, a compile the CPU asked for): only then is its call stack read.
    // Element scripts keep their own way.
    if ((typ == SIBOpt || korvex::cpu::CpuMemoryFree()) && BlockMayBeReplaced(typ, nr)) {
        // A result of 0 means the block memory did not take over the break data, so it is deleted
        // here.
        if (S7Mem().PutCodeBau(typ, nr, C, S7CompileBuf, S7CompileBreaks, err) == 0)
            freeBreaks();
        else
            for (auto& b : S7CompileBreaks) b = nullptr;  // block memory owns them now
        StoreInProgress = false;
        // Each block may be below the limit and still not fit: the cells must be free in one
        // piece, so the message shows need, capacity and use.
        if (err == 400)
            ErrorBox("#150105_0542 " + ErrorNumberText(400) + ": " + bau->GetBauName() + " braucht " + std::to_string(C) +
                         " Zellen; von den " + std::to_string(kCodeLimit) + " Zellen des Codespeichers sind " +
                         std::to_string(S7Mem().UsedCells()) + " belegt, so viele am Stück sind nicht mehr frei",
                     400);
        else if (err != 0)
            ErrorBoxNr("#150105_0542 ", err);
        return true;
    }
    // The block may not be replaced now. The finished cells are given up with their break data,
    // and the block waits in the queue for a new compile.
    freeBreaks();
    korvex::cpu::QueueForDownload(*bau);
    err = 405;
    StoreInProgress = false;
    return false;
}

void TS7Compiler::StartCompile(TModul* elem) {
    FElem = elem;
    Abbruch = false;
    klammern.reset();
    JumpList.Reset();
    // Clears without deleting: the entries were freed or handed over at the end of the previous
    // block compile.
    for (auto& b : S7CompileBreaks) b = nullptr;
}

// Tells the CPU the network and block it is in. Unwatched this takes two cells; the watch part
// adds three more in both of its branches.
void TS7Compiler::EmitMarkerPair() {
    EmitProc("SetNetzNrPr");
    // A script block is SIB SIBNr with its one network.
    const uint16_t coded = IsScript() ? BauTypNrCoded(SIBOpt, Netz->SIBNr) : FS7CompilerBau->GetBauTypNrCoded();
    // Network number in the upper 16 bits, coded block in the lower: network 2 gives 0x20000 plus
    // the code.
    Emit(IntCell(static_cast<intptr_t>((static_cast<uint32_t>(NwNr_1) << 16) | coded)));
    if (!Watched()) return;
    if (Netz->HatBreakPoint()) {
        EmitProc("AktivateWatchPermanent");
        Emit(IntCell(0));
        Emit(IntCell(0));
    } else {
        EmitProc("AktivateWatch");
        Emit(IntCell(NwNr_1 - 1));
        // The cell loses the type, so the cast to the base class must come first; the reader gets
        // the address of exactly that base.
        Emit(PtrCell(static_cast<const TWatchedBlock*>(FS7CompilerBau)));
    }
}

// Compiles the lines in order: read the operand, note the start cell, register a label, open the
// data block, then write statement and operand. Abbruch is tested after the steps that can set it,
// so that no later step works on a half-finished line.
void TS7Compiler::CompileEinNetz(TS7Netz& netz, TUnfertige& unfertige) {
    DumpRecursion = false;
    Netz = &netz;
    z = 0;
    EmitMarkerPair();
    for (z = 0; z < netz.Count() && !Abbruch; ++z) {
        TS7Line& line = *netz.an(z);
        // Jumps carry a label instead of an operand, and the lertok and ssstok lines have none to
        // read.
        if (!IsJump(line.C) && line.C != lertok && line.C != ssstok) korvex::cpu::ReadLineOperand(line, AktDeklaB);
        if (line.ErrNo != 0) FehlerMelden(666, "");
        if (Abbruch) break;
        // Taken before the label's marker and the opening of a data block, so a jump or breakpoint
        // at this line covers those cells too.
        line.CPULn = C;
        line.WatchIdx = z;
        if (!line.Lbl.empty() && line.O != AnyOpt) {
            int32_t e = line.ErrNo;
            JumpList.AddLabel(line.Lbl, C, NwNr_1, z, e);
            if (Abbruch) break;
            // A jump from another network passes over the marker at the network's start, so the
            // label needs its own to set network number and watching again.
            EmitMarkerPair();
        }
        if (Abbruch) break;
        // An operand with its data block in the address needs that block opened before the
        // statement reads it.
        if (line.AdrArt == VQAdr && line.O != ErrOpt) CompileAufDB(line);
        if (Abbruch) break;
        CompileEinBefehl(line, unfertige);
        if (Abbruch) break;
        const TS7BreakPoint* bp = line.BreakP ? line.BreakP.get()
                                  : (line.C == ssstok && netz.FupBreak) ? netz.FupBreak.get() : nullptr;
        if (bp) {
            if (TBreakData* d = korvex::cpu::LineBreakData(*bp)) {
                // Lines that write no cells share their start cell with the next line. The later
                // break data then replaces the earlier, which has to be deleted first.
                delete S7CompileBreaks[line.CPULn];
                S7CompileBreaks[line.CPULn] = d;
            }
        }
        CompileEinArgument(line);
    }
}

// Writes two cells, the opening procedure and the record of the data block. The record is looked
// up at compile time, so the data block has to exist already; if it does not, error 647 is
// reported and a zero keeps the pair complete.
void TS7Compiler::CompileAufDB(TS7Line& line) {
    EmitProc("AufDB_pr");
    int32_t err = 0;
    RDBRec* rec = S7Mem().GiveDbStart(NrSym(line.P3()), err);
    if (!rec) {
        FehlerMelden(647, "DB " + std::to_string(line.P3()));
        Emit(IntCell(0));
        return;
    }
    Emit(PtrCell(rec));
}

// Picks the procedure suffix and the kind of operand cells for a direct operand. A stem of UN__
// with DX_Opt gives UN__dr with one bit number as operand. Kinds without a bit form return false
// and leave suffix and ptr unset.
bool TS7Compiler::DirectForm(TOpt o, std::string& suffix, TPtrTyp& ptr) const {
    switch (o) {
    case E__Opt: case A__Opt: case M__Opt: suffix = "pr"; ptr = BooPtr; return true;
    case TRUOpt: suffix = "pr"; ptr = TRUPtr; return true;
    case FALOpt: suffix = "pr"; ptr = FALPtr; return true;
    case DX_Opt: suffix = "dr"; ptr = BiPPtr; return true;
    case IXSOpt: suffix = "ir"; ptr = BiPPtr; return true;
    case LX_Opt: suffix = "lr"; ptr = BiPPtr; return true;
    // FC parameters use the same procedures as local data; only the pointer kind differs, and it
    // adds FCVersatz to the address.
    case FX_Opt: suffix = "lr"; ptr = BiFPtr; return true;
    case T__Opt: suffix = "tr"; ptr = ZeiPtr; return true;
    case IT_Opt: suffix = "ti"; ptr = DWIPtr; return true;
    case FT_Opt: suffix = "tf"; ptr = DWFPtr; return true;
    case Z__Opt: suffix = "zr"; ptr = ZahPtr; return true;
    case IZ_Opt: suffix = "zi"; ptr = DWIPtr; return true;
    case FZ_Opt: suffix = "zf"; ptr = DWFPtr; return true;
    default:
        if (o >= BIEOpt && o <= UO_Opt) {
            suffix = "sy";
            ptr = sysPtr;
            return true;
        }
        return false;
    }
}

void TS7Compiler::Push(stack_com c) {
    klammern.push(c);
    // A bracket error ends the block's compile; the CPU keeps running.
    if (klammern.Depth() >= TS7CStack::kSize) FehlerMelden(613, "#150105_0542 Fataler Fehler: Stacküberlauf");
}

// Counterpart of DirectForm for addresses worked out at run time. In the memory-indirect form
// timers and counters take their number from a word, the bit areas their address from a double
// word.
bool TS7Compiler::IndirectForm(const TS7Line& line, std::string& suffix, TPtrTyp& ptr) const {
    if (line.AdrArt == SIAdr) {
        switch (line.O) {
        case E__Opt: suffix = "ex"; break;
        case A__Opt: suffix = "ax"; break;
        case M__Opt: suffix = "mx"; break;
        case DX_Opt: suffix = "dx"; break;
        case IXSOpt: suffix = "ix"; break;
        case LX_Opt: suffix = "lx"; break;
        case T__Opt: suffix = "tx"; ptr = xW_Ptr; return true;
        case Z__Opt: suffix = "zx"; ptr = xW_Ptr; return true;
        default: return false;
        }
        ptr = xD_Ptr;
        return true;
    }
    if (line.AdrArt == RIAdr) {
        switch (line.O) {
        case E__Opt: case A__Opt: case M__Opt: case DX_Opt: case IXSOpt: case LX_Opt:
            // One suffix serves the areas here, because the area is chosen by the address
            // procedure that IndirectCells puts in front.
            suffix = "ar";
            ptr = ARxPtr;
            return true;
        default: return false;
        }
    }
    if (line.AdrArt == RUAdr && line.O == ARXOpt) {
        suffix = "ar";
        ptr = ARuPtr;
        return true;
    }
    return false;
}

void TS7Compiler::EmitIndirect(const std::string& proc, TPtrTyp ptr) { EmitIndirect(ProcByName(proc), proc, ptr); }

void TS7Compiler::EmitIndirect(TS7Step p, const std::string& name, TPtrTyp ptr) {
    // [address procedure][its operand][statement procedure]: the statement goes two cells
    // ahead, the operand cells fill the two in front of it.
    if (!p) {
        FehlerMelden(613, "(S7Compiler) #3670 " + name);
        return;
    }
    if (C + 2 >= kCodeLimit) {
        if (!Abbruch) FehlerMelden(400, CodeTooLargeText());
        Abbruch = true;
        return;
    }
    // With C at 100 the statement goes to cell 102 and C becomes 101. IndirectCells then writes
    // cells 100 and 101 and sets C to 103. Until it has run, the cells in between are unset.
    S7CompileBuf[C + 2] = ProcCell(p);
    C += 1;
    PtrTyp = ptr;
}

// False means a direct operand that the caller must handle itself. True means the line is done,
// either written or reported as an error.
bool TS7Compiler::IndirectStatement(TS7Line& line, const char* stem, int32_t wrongKindErr) {
    if (line.AdrArt == DiAdr || line.AdrArt == VQAdr) return false;
    std::string suffix;
    TPtrTyp ptr = KeiPtr;
    if (!IndirectForm(line, suffix, ptr)) {
        if (line.AdrArt == RUAdr) FehlerMelden(618, OptText(line.O));
        else if (line.AdrArt == SIAdr || line.AdrArt == RIAdr) FehlerMelden(wrongKindErr, OptText(line.O));
        else FehlerMelden(613, "(S7Compiler) #3670 " + OptText(line.O));
        return true;
    }
    EmitIndirect(std::string(stem) + suffix, ptr);
    return true;
}

void TS7Compiler::Unbekannt(const TS7Line& line) {
    PtrTyp = KeiPtr;
    FehlerMelden(283, korvex::TrimBlanks(ComToStr(line.C)) + " ist unbekannt");
}

// Compiles the statements that test a bit. On an error PtrTyp stays KeiPtr, so CompileEinArgument
// adds no operand cells for a statement that was not written.
void TS7Compiler::BitCheck(TS7Line& line, const char* stem, bool counterForms) {
    PtrTyp = KeiPtr;
    const std::string st(stem);
    if (line.AdrArt == SIAdr || line.AdrArt == RIAdr || line.AdrArt == RUAdr) {
        // The first checks LD and LDN are refused with an indirect address.
        if (st == "e___" || st == "eN__") {
            FehlerMelden(613, "(S7Compiler) #3670 " + OptText(line.O));
            return;
        }
        IndirectStatement(line, stem, st == "U___" ? 620 : (line.AdrArt == SIAdr ? 633 : 634));
        return;
    }
    if (line.AdrArt != DiAdr && line.AdrArt != VQAdr) {
        FehlerMelden(613, "(S7Compiler) #3670 " + OptText(line.O));
        return;
    }
    if (line.O == O__Opt) {
        FehlerMelden(613, "(S7Compiler) #3670 " + OptText(line.O));
        return;
    }
    std::string suffix;
    TPtrTyp ptr;
    const bool counter = line.O == Z__Opt || line.O == IZ_Opt || line.O == FZ_Opt;
    // X and XN pass counterForms as false and so refuse counters; timers are accepted for them.
    if (!DirectForm(line.O, suffix, ptr) || (counter && !counterForms)) {
        FehlerMelden(620, OptText(line.O));
        return;
    }
    EmitProc(std::string(stem) + suffix);
    PtrTyp = ptr;
}

void TS7Compiler::BitWrite(TS7Line& line, const char* stem, bool counters, bool timers) {
    // An assignment needs the finished logic result, so pending implicit O brackets close before
    // the bit is written.
    klammern.schliesse_oder_klammern(S7CompileBuf, C);
    PtrTyp = KeiPtr;
    if (line.AdrArt == SIAdr || line.AdrArt == RIAdr || line.AdrArt == RUAdr) {
        const bool t = line.O == T__Opt, zz = line.O == Z__Opt;
        if ((t && !timers) || (zz && !counters)) {
            FehlerMelden(620, OptText(line.O));
            return;
        }
        IndirectStatement(line, stem, line.AdrArt == SIAdr ? 633 : 634);
        return;
    }
    if (line.AdrArt != DiAdr && line.AdrArt != VQAdr) {
        FehlerMelden(613, "(S7Compiler) #3670 " + OptText(line.O));
        return;
    }
    std::string suffix;
    TPtrTyp ptr;
    bool ok = DirectForm(line.O, suffix, ptr);
    // Constants and status bits have a direct form for reading but cannot be written to.
    if (ok && (line.O == TRUOpt || line.O == FALOpt || (line.O >= BIEOpt && line.O <= UO_Opt))) ok = false;
    // The flags follow the command: gl_tok takes neither timers nor counters, S takes counters, R
    // takes both.
    if (ok && (line.O == T__Opt || line.O == IT_Opt || line.O == FT_Opt) && !timers) ok = false;
    if (ok && (line.O == Z__Opt || line.O == IZ_Opt || line.O == FZ_Opt) && !counters) ok = false;
    if (!ok) {
        FehlerMelden(620, OptText(line.O));
        return;
    }
    EmitProc(std::string(stem) + suffix);
    PtrTyp = ptr;
}

// The operand is the bit that keeps the previous state for edge detection. Unlike BitWrite, no
// implicit O bracket is closed here.
void TS7Compiler::Edge(TS7Line& line, const char* stem) {
    PtrTyp = KeiPtr;
    if (line.AdrArt == SIAdr || line.AdrArt == RIAdr || line.AdrArt == RUAdr) {
        if (line.O == LX_Opt || line.O == T__Opt || line.O == Z__Opt) {
            FehlerMelden(621, OptText(line.O));
            return;
        }
        IndirectStatement(line, stem, 621);
        return;
    }
    std::string suffix;
    TPtrTyp ptr;
    const bool ok = line.AdrArt == DiAdr || line.AdrArt == VQAdr;
    // The list is narrower than DirectForm: plain local data, timers, counters, constants and
    // status bits are refused, while an FC parameter is accepted.
    if (!ok || !DirectForm(line.O, suffix, ptr) ||
        !(line.O == E__Opt || line.O == A__Opt || line.O == M__Opt || line.O == DX_Opt || line.O == IXSOpt ||
          line.O == FX_Opt)) {
        FehlerMelden(621, OptText(line.O));
        return;
    }
    EmitProc(std::string(stem) + suffix);
    PtrTyp = ptr;
}

// Starts a timer or counts a counter; timer selects which family of operands fits. Pending O
// brackets close first, because the start depends on the finished logic result.
void TS7Compiler::TimerCounterStart(TS7Line& line, const char* stem, bool timer) {
    klammern.schliesse_oder_klammern(S7CompileBuf, C);
    PtrTyp = KeiPtr;
    // Only the memory-indirect form with the matching kind exists here; register-indirect
    // addresses fall through to error 613.
    if (line.AdrArt == SIAdr && line.O == (timer ? T__Opt : Z__Opt)) {
        EmitIndirect(std::string(stem) + (timer ? "tx" : "zx"), xW_Ptr);
        return;
    }
    if (line.AdrArt != DiAdr && line.AdrArt != VQAdr) {
        FehlerMelden(613, "#110714_0902\r\n" + korvex::TrimBlanks(ComToStr(line.C)));
        return;
    }
    if (line.O == Y__Opt) {
        FehlerMelden(289, " : ??");
        return;
    }
    const bool fits = timer ? (line.O == T__Opt || line.O == IT_Opt || line.O == FT_Opt)
                            : (line.O == Z__Opt || line.O == IZ_Opt || line.O == FZ_Opt);
    std::string suffix;
    TPtrTyp ptr;
    if (!fits || !DirectForm(line.O, suffix, ptr)) {
        FehlerMelden(timer ? 908 : 909, OptText(line.O));
        return;
    }
    EmitProc(std::string(stem) + suffix);
    PtrTyp = ptr;
}

void TS7Compiler::CallStatement(TS7Line& line, TUnfertige& unfertige) {
    PtrTyp = KeiPtr;
    // The parameter lines are passed over by the network loop: their actuals are read here.
    for (int32_t i = z + 1; i < Netz->Count() && Netz->an(i)->C == partok; ++i) {
        TS7Line& actual = *Netz->an(i);
        if (!LineText(actual).empty()) korvex::cpu::ReadLineOperand(actual, AktDeklaB);
    }
    TS7CompilerBridge b(*this, unfertige);
    TCallCompiler call(b);
    if (line.C == caltok) call.Call(line);
    else call.UcCc(line, line.C == CC_tok);
    // The call compiler wrote the operand cells itself.
    PtrTyp = NopPtr;
}

// Writes the statement's procedure and sets PtrTyp for the operand cells. PtrTyp starts as KeiPtr,
// so a branch that only emits a procedure gets no operand.
void TS7Compiler::CompileEinBefehl(TS7Line& line, TUnfertige& unfertige) {
    PtrTyp = KeiPtr;
    const bool hasOperand = !IsJump(line.C) && line.C != lertok && line.C != ssstok;
    // With StartWithError the faulty line becomes a NOP_pr and the rest of the block can still
    // run; otherwise the reader's number is reported, or 241 when it left none.
    if (hasOperand && line.O == ErrOpt) {
        if (StartWithError()) {
            EmitProc("NOP_pr");
            PtrTyp = NopPtr;
        } else {
            FehlerMelden(line.ErrNo ? line.ErrNo : 241, LineText(line) + " ");
        }
        return;
    }
    // Keeps a value outside the enum away from the code below that looks up commands by name.
    if (line.C >= TComCount) {
        FehlerMelden(283, std::to_string(int(line.C)) + " ist unbekannt");
        return;
    }
    switch (line.C) {
    case lertok: return;
    case u__tok: BitCheck(line, "U___", true); return;
    case un_tok: BitCheck(line, "UN__", true); return;
    case o__tok:
        // An O without operand joins AND groups. For U a, O, U b, O, U c the cells run U, Ok, U,
        // kO, Ok, U; the final kO comes with the statement that uses the result. Closing the
        // previous bracket first keeps one implicit bracket per level.
        if (line.O == O__Opt) {
            klammern.schliesse_oder_klammern(S7CompileBuf, C);
            EmitProc("Ok__pr");
            Push(OOO);
            return;
        }
        BitCheck(line, "O___", true);
        return;
    case on_tok: BitCheck(line, "ON__", true); return;
    case x__tok: BitCheck(line, "X___", false); return;
    case xn_tok: BitCheck(line, "XN__", false); return;
    case LD_Tok: BitCheck(line, "e___", true); return;
    case LDNTok: BitCheck(line, "eN__", true); return;
    // Plain and negated brackets open with the same procedure. The pushed kind remembers the
    // difference, and the closing bracket picks kU__pr or kUN_pr from it.
    case uk_tok: EmitProc("Uk__pr"); Push(UU); return;
    case unktok: EmitProc("Uk__pr"); Push(NU); return;
    case ok_tok: EmitProc("Ok__pr"); Push(OO); return;
    case onktok: EmitProc("Ok__pr"); Push(NO); return;
    case xk_tok: EmitProc("Xk__pr"); Push(XX); return;
    case xnktok: EmitProc("Xk__pr"); Push(NX); return;
    case k__tok: {
        // Each implicit O bracket on top closes first, with its own watch dump.
        while (klammern.check()) {
            EmitProc("kO__pr");
            PtrTyp = KeiPtr;
            CompileWatchDump(line);
        }
        if (klammern.Depth() == 0) {
            FehlerMelden(613, "#150105_0543 Fataler Fehler: Stack ist leer");
            // Reached when StartWithError let the error pass; the line then still gets a harmless
            // procedure.
            if (!Abbruch) EmitProc("NOP_pr");
            return;
        }
        static const std::map<stack_com, const char*> kClose = {{OO, "kO__pr"}, {UU, "kU__pr"}, {NU, "kUN_pr"},
                                                                {XX, "kX__pr"}, {NX, "kXN_pr"}, {NO, "kON_pr"},
                                                                {ER, "NOP_pr"}, {OOO, "kO__pr"}};
        EmitProc(kClose.at(klammern.pop()));
        return;
    }
    case gl_tok: BitWrite(line, "gl__", false, false); return;
    case s__tok: BitWrite(line, "S___", true, false); return;
    case r__tok: BitWrite(line, "R___", true, true); return;
    case FP_tok: Edge(line, "FP__"); return;
    case FN_tok: Edge(line, "FN__"); return;
    case SI_tok: TimerCounterStart(line, "SI__", true); return;
    case SV_tok: TimerCounterStart(line, "SV__", true); return;
    case SE_tok: TimerCounterStart(line, "SE__", true); return;
    case SA_tok: TimerCounterStart(line, "SA__", true); return;
    case SS_tok: TimerCounterStart(line, "SS__", true); return;
    case ZV_tok: TimerCounterStart(line, "ZV__", false); return;
    case ZR_tok: TimerCounterStart(line, "ZR__", false); return;
    case caltok: case UC_tok: case CC_tok: CallStatement(line, unfertige); return;
    default:
        // The helpers work on this compiler's C, PtrTyp and Abbruch by reference. A true result
        // means the line was theirs, even if they reported an error for it.
        if (TLoadTransferCompiler(*this).Statement(line)) return;
        if (TArithCompiler(*this).Statement(line)) return;
        break;
    }
    if (IsJump(line.C)) {
        static const std::map<TCom, const char*> kJumps = {
            {spa__tok, "SPA__pr"}, {spb__tok, "SPB__pr"}, {spbn_tok, "SPBN_pr"}, {spbb_tok, "SPBB_pr"},
            {spbnbtok, "SPBNBpr"}, {SPBI_tok, "SPBI_pr"}, {SPBINtok, "SPBINpr"}, {SPO__tok, "SPO__pr"},
            {SPS__tok, "SPS__pr"}, {SPU__tok, "SPU__pr"}, {SPZ__tok, "SPZ__pr"}, {SPP__tok, "SPP__pr"},
            {SPM__tok, "SPM__pr"}, {SPN__tok, "SPN__pr"}, {SPMZ_tok, "SPMZ_pr"}, {SPPZ_tok, "SPPZ_pr"},
            {LOOP_tok, "Loop_pr"}};
        // These four depend on the logic result, so pending O brackets must close before the jump.
        // The other jumps leave the stack alone.
        if (line.C == spb__tok || line.C == spbn_tok || line.C == spbb_tok || line.C == spbnbtok)
            klammern.schliesse_oder_klammern(S7CompileBuf, C);
        if (line.C == SPL__tok) {
            EmitProc("SPL__pr");
            // The number is the length of one plain jump statement: procedure and distance make
            // two cells, and the dump of a watched block adds three.
            Emit(IntCell(Watched() ? 5 : 2));
            PtrTyp = JumPtr;
            return;
        }
        auto it = kJumps.find(line.C);
        if (it == kJumps.end()) {
            Unbekannt(line);
            return;
        }
        EmitProc(it->second);
        PtrTyp = JumPtr;
        return;
    }
    Unbekannt(line);
}

// Writes two cells, function and object, as looked up in the declaration. Without a match both are
// zero, so the following cells keep their place.
void TS7Compiler::EmitElemMethodCells(const TS7Line& line, bool set) {
    void* fn = nullptr;
    void* obj = nullptr;
    const TAdrs adr{line.Bi(), line.By(), line.P3(), line.O, 0};
    if (!AktDeklaB || !AktDeklaB->ElemMethodCells(adr, set, line.O == ElOOpt, fn, obj)) {
        FehlerMelden(638, OptText(line.O));
        Emit(IntCell(0));
        Emit(IntCell(0));
        return;
    }
    Emit(PtrCell(fn));
    Emit(PtrCell(obj));
}

// Writes the operand cells that PtrTyp asks for and then the watch dump. It must run straight
// after the statement was written, because the cells belong directly behind the procedure.
void TS7Compiler::CompileEinArgument(TS7Line& line) {
    if (Abbruch) return;
    switch (PtrTyp) {
    case GetPtr: case SetPtr: EmitElemMethodCells(line, PtrTyp == SetPtr); break;
    case BooPtr: {
        const TPlcArea* area = ImageArea(line.O);
        uint8_t* p = area ? DownAddr(*area, line.By(), 1) : nullptr;
        // A bit operand becomes a host address and a mask, resolved once at compile time: marker
        // 10.3 gives the address of byte 10 and the mask 8. An address outside the area or a bit
        // above 7 is refused.
        if (!p || line.Bi() > 7) {
            FehlerMelden(638, OptText(line.O));
            Emit(IntCell(0));
            Emit(IntCell(0));
            break;
        }
        Emit(PtrCell(p));
        Emit(IntCell(1 << line.Bi()));
        break;
    }
    case TRUPtr: Emit(PtrCell(&Cpu.ConstTrue)); Emit(IntCell(1)); break;
    case FALPtr: Emit(PtrCell(&Cpu.ConstFalse)); Emit(IntCell(1)); break;
    // A bit number from the start of the area, as the data is found at run time: 4.2 gives 34.
    case BiPPtr: Emit(IntCell(line.By() * 8 + line.Bi())); break;
    // With FCVersatz at -20 the parameter bit 4.1 gives (4 - 20) * 8 + 1 = -127.
    case BiFPtr: Emit(IntCell((line.By() + FCVersatz) * 8 + line.Bi())); break;
    case ZeiPtr: case ZahPtr: {
        const bool timer = PtrTyp == ZeiPtr;
        if (line.By() >= (timer ? kTimerCount : kCounterCount)) {
            FehlerMelden(638, OptText(line.O));
            Emit(IntCell(0));
        } else {
            Emit(timer ? PtrCell(&S7Timers[line.By()]) : PtrCell(&S7Counters[line.By()]));
        }
        break;
    }
    // The cell names the second byte of the word: a parameter at byte 6 gives 7.
    case DWIPtr: Emit(IntCell(line.By() + 1)); break;
    case DWFPtr: Emit(IntCell(line.By() + 1 + FCVersatz)); break;
    case sysPtr: {
        TS7Step s = StatusSub(line.O);
        Emit(s ? ProcCell(s) : IntCell(0));
        break;
    }
    case JumPtr:
        // A placeholder until Aufloesen knows the distance. It must be written before AddJump,
        // which takes the cell just before C.
        Emit(IntCell(0));
        JumpList.AddJump(LineText(line), C, NwNr_1, z);
        break;
    case xD_Ptr: case xW_Ptr: case ARxPtr: case ARuPtr:
        IndirectCells(line);
        break;
    case KeiPtr: case NopPtr: break;
    default:
        if (TLoadTransferCompiler(*this).Argument(line)) break;
        if (TArithCompiler(*this).Argument(line)) break;
        FehlerMelden(613, "#150105_0540 Unbekannter Typ");
        return;
    }
    // The dump calls this method for its own operand; without the flag that call would start
    // another dump.
    if (!DumpRecursion) CompileWatchDump(line);
}

// Fills the two cells that EmitIndirect left free: the procedure that works out the address, and
// its operand. FCVersatz is added for FC parameters as in the direct forms.
void TS7Compiler::IndirectCells(TS7Line& line) {
    std::string proc;
    TS7Cell operand = IntCell(0);
    const TOpt kind = line.O3();
    const int32_t byteNr = line.P2();
    // Markers are resolved to a host address for the full width now; one that does not fit reports
    // 638 and gives a zero cell.
    auto host = [&](const TPlcArea& area, unsigned width) {
        uint8_t* p = DownAddr(area, byteNr, width);
        if (!p) FehlerMelden(638, OptText(kind));
        return p ? PtrCell(p) : IntCell(0);
    };
    switch (PtrTyp) {
    case xD_Ptr:
        switch (kind) {
        case MD_Opt: proc = "LMD_Ar"; operand = host(Cpu.AreaM, 4); break;
        // Offsets point at the last byte of the pointer: + 3 for a double word, + 1 for a word, so
        // a double word at byte 6 gives 9.
        case DD_Opt: proc = "LDBDAr"; operand = IntCell(byteNr + 3); break;
        case DI_Opt: case IDSOpt:
            proc = "LDIDAr";
            operand = IntCell(byteNr + 3);
            // Only a warning: the cells are written as for the other kinds.
            if (FS7CompilerBau && FS7CompilerBau->BauKopf.CodeVersion != 1)
                WarnungMelden(0, "Speicherindirekte Adressierung mit FB-Parameter nicht erlaubt.\r\nNur bei CodeVersion1");
            break;
        case FD_Opt: proc = "LLD_Ar"; operand = IntCell(byteNr + FCVersatz + 3); break;
        case LD_Opt: proc = "LLD_Ar"; operand = IntCell(byteNr + 3); break;
        default: FehlerMelden(1, "#110713_1044\r\nS7Compiler.CompileEinArgument(xD_Ptr)"); break;
        }
        break;
    case xW_Ptr:
        switch (kind) {
        case MW_Opt: proc = "LMW_Ar"; operand = host(Cpu.AreaM, 2); break;
        case DW_Opt: proc = "LDBWAr"; operand = IntCell(byteNr + 1); break;
        case IWSOpt: proc = "LDIWAr"; operand = IntCell(byteNr + 1); break;
        case FW_Opt: proc = "LLW_Ar"; operand = IntCell(byteNr + FCVersatz + 1); break;
        case LW_Opt: proc = "LLW_Ar"; operand = IntCell(byteNr + 1); break;
        default: FehlerMelden(1, "#110714_1408\r\nS7Compiler.CompileEinArgument(xW_Ptr)"); break;
        }
        break;
    case ARxPtr: case ARuPtr: {
        const TOpt reg = line.O4();
        if (reg != AR1Opt && reg != AR2Opt) {
            FehlerMelden(649, OptText(line.O));
            break;
        }
        const std::string r = reg == AR1Opt ? "AR1exp" : "AR2exp";
        // The procedure name is built from register and area: AR1 with an input gives AR1expEX,
        // and the form without a fixed area ends in UX.
        if (PtrTyp == ARuPtr) {
            proc = r + "UX";
        } else {
            static const std::map<TOpt, const char*> kArea = {{E__Opt, "EX"}, {A__Opt, "AX"}, {M__Opt, "MX"},
                                                              {DX_Opt, "DX"}, {IXSOpt, "IX"}, {LX_Opt, "LX"}};
            auto it = kArea.find(line.O);
            if (it == kArea.end()) {
                FehlerMelden(648, OptText(line.O));
                break;
            }
            proc = r + it->second;
        }
        // The offset added to the address register counts in bits: 2.5 gives 21.
        operand = IntCell(line.By() * 8 + line.Bi());
        break;
    }
    default: break;
    }
    TS7Step p = proc.empty() ? nullptr : ProcByName(proc);
    // The cells stay aligned after an error: the statement already lies two cells ahead.
    S7CompileBuf[C - 1] = p ? ProcCell(p) : ProcCell(&NOP_pr);
    S7CompileBuf[C] = operand;
    C += 2;
}

// Adds cells that record the state after the statement in the line's watch entry: dump procedure,
// entry, then a source procedure with its operand, which reads the operand once more. Calls with
// caltok get no dump.
void TS7Compiler::CompileWatchDump(TS7Line& line) {
    if (!Watched() || line.C == caltok || Abbruch) return;
    const int32_t start = C;
    Emit(IntCell(0));  // the dump procedure, chosen by the length below
    // Lines beyond the table share its last entry.
    Emit(PtrCell(&FS7CompilerBau->WatchArr[z < kWatchEntries ? z : kWatchEntries - 1]));
    std::string suffix;
    TPtrTyp ptr = NopPtr;
    std::string source = "NOP_pr";
    switch (line.C) {
    case u__tok: case un_tok: case o__tok: case on_tok: case x__tok: case xn_tok: case gl_tok: case s__tok:
    case r__tok: case FP_tok: case FN_tok:
        if (line.AdrArt == SIAdr || line.AdrArt == RIAdr || line.AdrArt == RUAdr) {
            if (IndirectForm(line, suffix, ptr)) {
                // EmitIndirect overwrites PtrTyp for the dump's source, so the statement's own
                // kind is saved and put back.
                const TPtrTyp own = PtrTyp;
                EmitIndirect("e___" + suffix, ptr);
                DumpRecursion = true;
                CompileEinArgument(line);
                DumpRecursion = false;
                PtrTyp = own;
                FinishDump(start, "DumpWatch3");
                return;
            }
            ptr = NopPtr;
        } else if (line.O != O__Opt && DirectForm(line.O, suffix, ptr) && ProcByName("e___" + suffix)) {
            source = "e___" + suffix;
        } else {
            ptr = NopPtr;
        }
        break;
    case SI_tok: case SV_tok: case SE_tok: case SA_tok: case SS_tok:
        // For plain timers the source is Te_pr; the parameter forms keep their suffix, as in
        // Te_ti.
        if (DirectForm(line.O, suffix, ptr)) source = suffix == "tr" ? "Te_pr" : "Te_" + suffix;
        break;
    case ZV_tok: case ZR_tok:
        if (DirectForm(line.O, suffix, ptr)) source = "Ze__" + suffix;
        break;
    default: break;
    }
    const TPtrTyp own = PtrTyp;
    EmitProc(source);
    PtrTyp = ptr;
    DumpRecursion = true;
    CompileEinArgument(line);
    DumpRecursion = false;
    PtrTyp = own;
    // The choice of a three-cell dump depends on the statement's own pointer kind, not on the one
    // used for the source.
    FinishDump(start, korvex::cpu::DumpWatch3Name(korvex::cpu::DumpAccuDar(line, own, AktDeklaB)));
}

// Fills in the cell left open at the start, now that the length is known. NOP_pr as source gives 3
// cells, a data bit 4, and a marker bit with address and mask 5, as does an indirect operand.
void TS7Compiler::FinishDump(int32_t start, const char* dump3) {
    if (Abbruch) return;
    const int32_t len = C - start;
    const char* dump = len == 3 ? dump3 : len == 4 ? "DumpWatch4" : len == 5 ? "DumpWatch5" : nullptr;
    if (!dump) {
        ErrorBox("#150105_0541 unerwartete Dump-Länge");
        return;
    }
    S7CompileBuf[start] = ProcCell(ProcByName(dump));
}
