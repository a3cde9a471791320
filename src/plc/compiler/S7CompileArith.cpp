// The statements whose procedure does not depend on an operand address: most have no
// operand cell, a few take one constant.

#include <map>
#include <string>

#include "core/AsciiText.h"
#include "core/MakroExceptionBase.h"
#include "plc/compiler/S7CompileArith.h"
#include "plc/cpu/S7BreakU.h"
#include "plc/cpu/S7ProcTable.h"
#include "plc/cpu/S7ProcsAccu.h"
#include "plc/cpu/S7ProcsWatch.h"
#include "plc/types/OperandModel.h"
#include "plc/types/StlCommand.h"

using namespace korvex::cpu;

namespace {

// Statements of one procedure without operand cell.
const std::map<TCom, const char*>& PlainStatements() {
    // Built once, at first use. The procedure names are written out because they do not follow
    // from the token by a rule: ABS_tok runs ABS_REAL_pr, LEAVtok LEAVEpr and HLTtok BREAKpr.
    static const std::map<TCom, const char*> kPlain = {
        {pI_tok, "pI_pr"},     {mI_tok, "mI_pr"},       {xI_tok, "xI_pr"},       {dI_tok, "dI_pr"},
        {pD_tok, "pD_pr"},     {mD_tok, "mD_pr"},       {xD_tok, "xD_pr"},       {dD_tok, "dD_pr"},
        {modtok, "MODpr"},     {pR_tok, "pR_pr"},       {mR_tok, "mR_pr"},       {xR_tok, "xR_pr"},
        {dR_tok, "dR_pr"},     {pLR_tok, "pLR_pr"},     {mLR_tok, "mLR_pr"},     {xLR_tok, "xLR_pr"},
        {dLR_tok, "dLR_pr"},   {ABS_tok, "ABS_REAL_pr"}, {NEGRtok, "NEGRpr"},    {SQR_tok, "SQR_pr"},
        {SQRTtok, "SQRTpr"},   {LN__tok, "LN__pr"},     {EXP_tok, "EXP_pr"},     {SIN_tok, "SIN_pr"},
        {ASINtok, "ASINpr"},   {COS_tok, "COS_pr"},     {ACOStok, "ACOSpr"},     {TAN_tok, "TAN_pr"},
        {ATANtok, "ATANpr"},   {LOG_tok, "LOG_pr"},     {LABStok, "ABS_LREAL_pr"}, {NEGLRtok, "NEGLRpr"},
        {LSQR_tok, "LSQR_pr"}, {LSQRTtok, "LSQRTpr"},   {LLN__tok, "LLN__pr"},   {LLOG_tok, "LLOG_pr"},
        {LEXP_tok, "LEXP_pr"}, {LSIN_tok, "LSIN_pr"},   {LASINtok, "LASINpr"},   {LCOS_tok, "LCOS_pr"},
        {LACOStok, "LACOSpr"}, {LTAN_tok, "LTAN_pr"},   {LATANtok, "LATANpr"},
        {glItok, "glIpr"},     {ugItok, "ugIpr"},       {gI_tok, "gI_pr"},       {kI_tok, "kI_pr"},
        {ggItok, "ggIpr"},     {kgItok, "kgIpr"},       {glDtok, "glDpr"},       {ugDtok, "ugDpr"},
        {gD_tok, "gD_pr"},     {kD_tok, "kD_pr"},       {ggDtok, "ggDpr"},       {kgDtok, "kgDpr"},
        {glRtok, "glRpr"},     {ugRtok, "ugRpr"},       {gR_tok, "gR_pr"},       {kR_tok, "kR_pr"},
        {ggRtok, "ggRpr"},     {kgRtok, "kgRpr"},       {glLRtok, "glLRpr"},     {ugLRtok, "ugLRpr"},
        {gLR_tok, "gLR_pr"},   {kLR_tok, "kLR_pr"},     {ggLRtok, "gLgRpr"},     {kgLRtok, "kgLRpr"},
        {BTI__tok, "BTI__pr"}, {BTD__tok, "BTD__pr"},   {DTR__tok, "DTR__pr"},   {ITD__tok, "ITD__pr"},
        {ITB__tok, "ITB__pr"}, {DTB__tok, "DTB__pr"},   {RND__tok, "RND__pr"},   {RNDm_tok, "RNDm_pr"},
        {RNDp_tok, "RNDp_pr"}, {TRUNCtok, "TRUNCpr"},   {INVItok, "INVIpr"},     {INVDtok, "INVDpr"},
        {NEGItok, "NEGIpr"},   {NEGDtok, "NEGDpr"},     {iTR__tok, "iTR__pr"},   {iTLR_tok, "iTLR_pr"},
        {DTLR_tok, "DTLR_pr"}, {LRND__tok, "LRND__pr"}, {LRNDm_tok, "LRNDm_pr"}, {LRNDp_tok, "LRNDp_pr"},
        {LTRUNCtok, "LTRUNCpr"},
        {TAW_tok, "TAW_pr"},   {TAD_tok, "TAD_pr"},     {TAK_tok, "TAK_pr"},     {PUSHtok, "PUSHpr"},
        {POP_tok, "POP_pr"},   {ENT_tok, "ENT_pr"},     {LEAVtok, "LEAVEpr"},    {CLRtok, "CLRpr"},
        {SETtok, "SETpr"},     {NOTtok, "NOT_BOOL_Pr"}, {SAVETok, "SAVEpr"},     {HLTtok, "BREAKpr"},
    };
    return kPlain;
}

// Kinds whose operand is a number written in the line.
bool ConstantKind(TOpt o) {
    switch (o) {
    case By_Opt: case KonOpt: case In_Opt: case Lo_Opt: case Re_Opt: case Wo_Opt: case DWoOpt: case Du_Opt:
    case LReOpt: case OktOpt: case ByKOpt: case DuBOpt: case DuWOpt: case ByDOpt: return true;
    // Kinds that fall through to here are refused with error 644 by WithConstant.
    default: return false;
    }
}

// The system functions FUNC can call.
bool KnownFunc(uint32_t nr) {
    // The ranges include both ends: 12 and 20 pass, while 13 is refused by Argument with error
    // 30027.
    return (nr >= 2 && nr <= 12) || (nr >= 20 && nr <= 24) || nr == 46 || nr == 63 || nr == 64 ||
           (nr >= 99 && nr <= 104) || nr == 110 || nr == 111 || nr == 115;
}

std::string StatementName(const TS7Line& line) { return korvex::TrimBlanks(ComToStr(line.C)); }

}  // namespace

// Besides writing the procedure's cell, this records in PtrTyp which kind of operand cell belongs
// to it. Argument goes by that value, so a statement that left it unset would be given the operand
// rule of the one before.
void TArithCompiler::Emit(const char* proc, TPtrTyp ptr) {
    c.EmitProc(proc);
    PtrTyp = ptr;
}

// Reports the error and puts a NOP in the statement's place, so that it still has a procedure and
// compiling can go on to the next lines. Once Abbruch is set nothing more is written.
void TArithCompiler::Refuse(int32_t nr, const std::string& text) {
    c.FehlerMelden(nr, text);
    if (!c.Abbruch) Emit("NOP_pr", NopPtr);
}

// Decides whether a block end stops the program (PE) or returns to the caller (BE). It is the
// program's end without a block, in a SIB block and in the listed OBs: OB 35 ends with PE_pr,
// whereas OB 40 or FB 1 ends with BE_pr.
bool TArithCompiler::EndsProgram() const {
    const TS7Bau* bau = c.FS7CompilerBau;
    if (!bau) return true;
    const TOpt kind = bau->GetBauTyp();
    if (kind == SIBOpt) return true;
    const uint16_t nr = bau->GetBauNr();
    return kind == OB_Opt && (nr == 1 || nr == 2 || nr == 3 || nr == 4 || nr == 35 || nr == 100);
}

// Without an operand the plain procedure is used, with a constant of exactly constKind the other
// one. UW_tok with Wo_Opt gives UWK__pr and KoWPtr; with DWoOpt it is refused with 622, since the
// widths must match.
void TArithCompiler::WordLogic(TS7Line& line, const char* plain, const char* withConst, TOpt constKind,
                               int32_t err) {
    if (line.O == O__Opt) Emit(plain, KeiPtr);
    else if (line.O == constKind) Emit(withConst, constKind == Wo_Opt ? KoWPtr : KoDPtr);
    else Refuse(err, StatementName(line));
}

// Without an operand the procedure that takes its count from accumulator 2 is used. With a
// constant, countPtr later selects the limit that Argument checks.
void TArithCompiler::Shift(TS7Line& line, const char* fromAccu2, const char* withCount, TPtrTyp countPtr) {
    if (line.O == O__Opt) Emit(fromAccu2, KeiPtr);
    else WithConstant(line, withCount, countPtr);
}

// A constant operand; any other operand is refused, because its address would silently be
// taken as the number.
void TArithCompiler::WithConstant(TS7Line& line, const char* proc, TPtrTyp ptr) {
    if (!ConstantKind(line.O)) {
        Refuse(644, OptName(line.O));
        return;
    }
    Emit(proc, ptr);
}

// Chooses the procedure for one line and must run before Argument, which relies on PtrTyp. True
// means the command belongs here, even if it was refused with an error; false leaves it to the
// caller with nothing written. The table is searched first, so a token listed there never reaches
// the switch.
bool TArithCompiler::Statement(TS7Line& line) {
    const auto& plain = PlainStatements();
    if (auto it = plain.find(line.C); it != plain.end()) {
        Emit(it->second, KeiPtr);
        return true;
    }
    switch (line.C) {
    // The two debug procedures are written by their function address instead of by name. This goes
    // past the own Emit, so PtrTyp has to be set by hand.
    case RaiseTok: c.Emit(ProcCell(&DebugRaise_pr)); PtrTyp = KeiPtr; return true;
    case LM_tok: c.Emit(ProcCell(&DebugRuntimeError_pr)); PtrTyp = KeiPtr; return true;
    case NOP_tok: case ssstok: Emit("NOP_pr", NopPtr); return true;
    case BLD_tok: Emit("BLD_pr", NopPtr); return true;
    case UW_tok: WordLogic(line, "UW___pr", "UWK__pr", Wo_Opt, 622); return true;
    case OW_tok: WordLogic(line, "OW___pr", "OWK__pr", Wo_Opt, 622); return true;
    case XOWtok: WordLogic(line, "XOW__pr", "XOWK_pr", Wo_Opt, 622); return true;
    case UD_tok: WordLogic(line, "UD___pr", "UDK__pr", DWoOpt, 636); return true;
    case OD_tok: WordLogic(line, "OD___pr", "ODK__pr", DWoOpt, 636); return true;
    case XODtok: WordLogic(line, "XOD__pr", "XODK_pr", DWoOpt, 636); return true;
    case SLW_tok: Shift(line, "SLW2pr", "SLW_pr", K16Ptr); return true;
    case SRW_tok: Shift(line, "SRW2pr", "SRW_pr", K16Ptr); return true;
    case SSI_tok: Shift(line, "SSI2pr", "SSI_pr", K16Ptr); return true;
    case SLD_tok: Shift(line, "SLD2pr", "SLD_pr", K32Ptr); return true;
    case SRD_tok: Shift(line, "SRD2pr", "SRD_pr", K32Ptr); return true;
    case SSD_tok: Shift(line, "SSD2pr", "SSD_pr", K32Ptr); return true;
    case RLD_tok: Shift(line, "RLD2pr", "RLD_pr", K32Ptr); return true;
    case RRD_tok: Shift(line, "RRD2pr", "RRD_pr", K32Ptr); return true;
    // Both commands exist only without an operand, so even a constant is refused.
    case RLDAtok: case RRDAtok:
        if (line.O == O__Opt) Emit(line.C == RLDAtok ? "RLDApr" : "RRDApr", KeiPtr);
        else Refuse(11050, StatementName(line));
        return true;
    case p__tok: WithConstant(line, "p__pr", KoLPtr); return true;
    case INC_tok: WithConstant(line, "INC_pr", K25Ptr); return true;
    case DEC_tok: WithConstant(line, "DEC_pr", K25Ptr); return true;
    case FUNCtok: WithConstant(line, "FUNCpr", F25Ptr); return true;
    case BE_tok: case BEAtok: Emit(EndsProgram() ? "PE_pr" : "BE_pr", KeiPtr); return true;
    case BEBtok:
        // Must come before the Emit, so that it works on the buffer as it is before the
        // conditional end is added.
        c.klammern.schliesse_oder_klammern(S7CompileBuf, c.C);
        Emit(EndsProgram() ? "PEBpr" : "BEBpr", KeiPtr);
        return true;
    case pe_tok: Emit("PE_pr", KeiPtr); return true;
    // Only a warning: the block still compiles, and the statement does nothing when it runs.
    case MCRktok: case kMCRtok: case MCRAtok: case MCRDtok:
        c.WarnungMelden(664, "Master-Control-Relais ist nicht implementiert");
        Emit("NOP_pr", NopPtr);
        return true;
    case EXTtok:
        // The exception ends the block's compilation: the break data made for its lines so
        // far would otherwise be lost with the next compile's reset of the table.
        for (auto& b : S7CompileBreaks) {
            delete b;
            b = nullptr;
        }
        // Set before the throw, so that code testing Abbruch after the exception sees the compile
        // as ended.
        c.Abbruch = true;
        throw EMakroException("#141121_0846 EXTERNAL funktioniert zwar, aber das Parsen nicht mehr");
    default: return false;
    }
}

// Writes the operand cell for the kinds it knows and returns true. Each of these paths writes
// exactly one cell, on an error a 0, so the procedure is not left without its operand. For other
// kinds, such as KoWPtr or K25Ptr, it writes nothing and returns false, and the caller has to
// supply the cell.
bool TArithCompiler::Argument(TS7Line& line) {
    auto count = [&](uint32_t limit) {
        // The limit itself is already too large: with K16Ptr a count of 15 is written as it is,
        // while 16 reports 639 and writes 0.
        if (line.By() >= limit) {
            c.FehlerMelden(639, OptName(line.O));
            c.Emit(IntCell(0));
        } else {
            c.Emit(IntCell(line.By()));
        }
    };
    switch (PtrTyp) {
    case K16Ptr: count(16); return true;
    case K32Ptr: count(32); return true;
    case F25Ptr: {
        const uint32_t nr = line.By();
        // Tested before the list so that the two errors stay apart: 300 is out of range and
        // reports 639, 13 is in range but unknown and reports 30027.
        if (nr > 255) {
            c.FehlerMelden(639, std::to_string(nr));
            c.Emit(IntCell(0));
        } else if (!KnownFunc(nr)) {
            c.FehlerMelden(30027, std::to_string(nr));
            c.Emit(IntCell(0));
        } else {
            c.Emit(IntCell(static_cast<intptr_t>(nr)));
        }
        return true;
    }
    default: return false;
    }
}
