/*
 * Compiles one STL network of a plant element through a TSimNwEmitter and stores the cells as SIB
 * block in the block memory. The cells come in a fixed order: two header cells, the network
 * marker, the opening of the element's instance data, the lines, then PE_pr. Jumps are resolved
 * last, when the labels of the network are known.
 */
#include "plc/compiler/S7CompileSimNw.h"

#include "plc/blocks/S7Netz.h"
#include "plc/cpu/S7MemU.h"
#include "plc/cpu/S7ProcsCall.h"

using namespace korvex::cpu;

namespace {

bool IsJumpCommand(TCom c) {
    switch (c) {
    case spb__tok: case spa__tok: case spbn_tok: case spbb_tok: case spbnbtok: case SPBI_tok: case SPBINtok:
    case SPO__tok: case SPS__tok: case SPU__tok: case SPZ__tok: case SPP__tok: case SPM__tok: case SPN__tok:
    case SPMZ_tok: case SPPZ_tok: case SPL__tok: case LOOP_tok:
        return true;
    default: return false;
    }
}

// The instance kind of the same width as a father or friend kind; O__Opt for others.
TOpt InstanceKindOf(TOpt o, bool& father) {
    father = true;
    switch (o) {
    case ViXOpt: return IXSOpt;
    case ViBOpt: return IBSOpt;
    case ViWOpt: return IWSOpt;
    case ViDOpt: return IDSOpt;
    case ViOOpt: return IOSOpt;
    default: break;
    }
    father = false;
    switch (o) {
    case FiXOpt: return IXSOpt;
    case FiBOpt: return IBSOpt;
    case FiWOpt: return IWSOpt;
    case FiDOpt: return IDSOpt;
    case FiOOpt: return IOSOpt;
    default: return O__Opt;
    }
}

void OpenSimDi(TSimNwEmitter& e, const TPlcArea* area) {
    e.EmitProc("AufSimDI_pr");
    e.Emit(PtrCell(area));
}

}  // namespace

bool CompileGenauEinSimNW(TSimNwEmitter& e, TS7Netz& nw, TS7DeklaB* deklaB, const TPlcArea* simDi,
                          const TPlcArea* vaterDi, const TPlcArea* friendDi, TUnfertige& unfertige, TModul* elem) {
    if (nw.Count() == 0) return false;
    const auto sibNr = static_cast<uint16_t>(nw.SIBNr);
    try {
        e.Reset(nw, deklaB, elem);
        e.Emit(IntCell(8));
        e.Emit(IntCell(0));
        e.EmitProc("SetNetzNrPr");
        // The network number 1 goes into the upper 16 bits, the coded block kind and number into
        // the lower 16.
        e.Emit(IntCell(static_cast<intptr_t>((1u << 16) | BauTypNrCoded(SIBOpt, sibNr))));
        OpenSimDi(e, simDi);
        // A reference to the emitter's own line index, so errors raised inside the emitter refer
        // to the line of this loop.
        int32_t& z = e.LineIndex();
        for (z = 0; z < nw.Count(); ++z) {
            TS7Line& line = *nw.an(z);
            // The operand of a jump is a label, which the operand reader must not see.
            if (!IsJumpCommand(line.C)) e.ReadOperand(line);
            if (line.ErrNo != 0) e.Fehler(666, korvex::cpu::RefusedLineReason(line));
            if (e.Aborted()) {
                e.ReportAborted(z);
                return false;
            }
            line.CPULn = e.CodePos();
            if (!line.Lbl.empty()) {
                e.AddLabel(line);
                if (e.Aborted()) throw EScriptCompilerError("#110711_0829\r\nFehlerhafte Sprungmarke", 9);
            }
            if (line.AdrArt == VQAdr && line.P3() != 0) e.OpenDbOf(line);
            bool father = false;
            const TOpt own = line.O;
            const TOpt inst = InstanceKindOf(own, father);
            // A father or friend operand is compiled as an instance operand of the same width. The
            // line gets its own kind back afterwards, and the element's instance data is opened
            // again for the next line.
            if (inst != O__Opt) {
                OpenSimDi(e, father ? vaterDi : friendDi);
                line.O = inst;
            }
            e.CompileStatement(line, unfertige);
            if (inst != O__Opt) {
                line.O = own;
                OpenSimDi(e, simDi);
            }
            if (e.Aborted()) return false;
        }
        e.EmitProc("PE_pr");
        e.ResolveJumps();
        if (e.Aborted()) return false;
        int32_t err = 0;
        S7Mem().PutCodeBau(SIBOpt, sibNr, e.CodePos(), e.Code(), nullptr, err);
        return err == 0;
    } catch (const std::exception&) {
        // An exception also removes a block stored earlier under this number.
        S7Mem().RemoveBau(SIBOpt, NrSym(sibNr));
        throw;
    }
}
