// The load and transfer statements: L, T, LC, the conditional CL and CT, the address
// registers LAR1, LAR2, TAR1, TAR2, TAR, +AR1, +AR2, the data-block statements AUF and TDB,
// and LFX; and the operand cells of the forms only they use.

#include <map>
#include <string>

#include "core/AsciiText.h"
#include "core/FormatText.h"
#include "plc/cpu/CpuHost.h"
#include "plc/cpu/PlcArea.h"
#include "plc/cpu/S7CpuRegs.h"
#include "plc/cpu/S7MemU.h"
#include "plc/cpu/S7ProcTable.h"
#include "plc/cpu/S7ProcsCondLoad.h"
#include "plc/cpu/S7ProcsLoad.h"
#include "plc/cpu/S7ProcsAccu.h"
#include "plc/compiler/S7CompileLoad.h"
#include "plc/compiler/S7Compiler.h"
#include "plc/types/OperandModel.h"
#include "plc/types/StlCommand.h"

using namespace korvex::cpu;

namespace {

// ---- operand kinds ------------------------------------------------------------------

// Area groups of the width kinds: E inputs, A outputs, M flags, P peripheral inputs,
// Q peripheral outputs, C the CPU image, D DB, I instance, L local, F FC parameters,
// e element properties.
struct TKind {
    char width;  // B W D O
    char group;
};

bool KindOf(TOpt o, TKind& k) {
    static const std::map<TOpt, TKind> kKinds = {
        {EB_Opt, {'B', 'E'}}, {EW_Opt, {'W', 'E'}}, {ED_Opt, {'D', 'E'}}, {EO_Opt, {'O', 'E'}},
        {AB_Opt, {'B', 'A'}}, {AW_Opt, {'W', 'A'}}, {AD_Opt, {'D', 'A'}}, {AO_Opt, {'O', 'A'}},
        {MB_Opt, {'B', 'M'}}, {MW_Opt, {'W', 'M'}}, {MD_Opt, {'D', 'M'}}, {MO_Opt, {'O', 'M'}},
        {PEBOpt, {'B', 'P'}}, {PEWOpt, {'W', 'P'}}, {PEDOpt, {'D', 'P'}}, {PEOOpt, {'O', 'P'}},
        {PABOpt, {'B', 'Q'}}, {PAWOpt, {'W', 'Q'}}, {PADOpt, {'D', 'Q'}}, {PAOOpt, {'O', 'Q'}},
        {CPBOpt, {'B', 'C'}}, {CPWOpt, {'W', 'C'}}, {CPDOpt, {'D', 'C'}}, {CPOOpt, {'O', 'C'}},
        {DY_Opt, {'B', 'D'}}, {DW_Opt, {'W', 'D'}}, {DD_Opt, {'D', 'D'}}, {DO_Opt, {'O', 'D'}},
        {IBSOpt, {'B', 'I'}}, {IWSOpt, {'W', 'I'}}, {IDSOpt, {'D', 'I'}}, {IOSOpt, {'O', 'I'}},
        {LY_Opt, {'B', 'L'}}, {LW_Opt, {'W', 'L'}}, {LD_Opt, {'D', 'L'}}, {LOkOpt, {'O', 'L'}},
        {FY_Opt, {'B', 'F'}}, {FW_Opt, {'W', 'F'}}, {FD_Opt, {'D', 'F'}}, {FO_Opt, {'O', 'F'}},
        {ElBOpt, {'B', 'e'}}, {ElWOpt, {'W', 'e'}}, {ElDOpt, {'D', 'e'}}, {ElOOpt, {'O', 'e'}},
    };
    auto it = kKinds.find(o);
    if (it == kKinds.end()) return false;
    k = it->second;
    return true;
}

int WidthIndex(char w) { return w == 'B' ? 0 : w == 'W' ? 1 : w == 'D' ? 2 : 3; }

// The cell forms by width: fixed address, peripheral inputs, peripheral outputs, instance
// (also DB and local data) and FC parameters.
constexpr TPtrTyp kFixed[4] = {BytPtr, WorPtr, DWoPtr, OktPtr};
constexpr TPtrTyp kPeIn[4] = {PEBPtr, PEWPtr, PEDPtr, PEOPtr};
constexpr TPtrTyp kPeOut[4] = {PABPtr, PAWPtr, PADPtr, PAOPtr};
constexpr TPtrTyp kDisp[4] = {DBIPtr, DWIPtr, DDIPtr, DOIPtr};
constexpr TPtrTyp kFcDisp[4] = {DBFPtr, DWFPtr, DDFPtr, DOFPtr};

// Kinds that point into the running FC's parameters or frame (LFX_pr forms of P#).
bool FrameKind(TOpt o) {
    switch (o) {
    case FX_Opt: case FY_Opt: case FW_Opt: case FD_Opt: case FArOpt: case FStOpt: case FPoOpt: case FDTOpt:
    case FAnOpt: case FO_Opt: case FSROpt: return true;
    default: return false;
    }
}

// Area code of an area pointer to a kind's area; 0x80 for kinds without an area.
uint32_t AreaCode(TOpt o) {
    switch (OptToMemBereich(o)) {
    case mbEing: return 0x81;
    case mbAusg: return 0x82;
    case mbMerk: return 0x83;
    case mbDaten: return 0x84;
    case mbInst: return 0x85;
    case mbLocal: return 0x86;
    case mbFunc: return 0x87;
    default: return 0x80;
    }
}

const TPlcArea* ImageOf(char group) {
    switch (group) {
    case 'E': case 'P': return &Cpu.AreaE;
    case 'A': case 'Q': return &Cpu.AreaA;
    case 'M': return &Cpu.AreaM;
    default: return nullptr;
    }
}

// ---- procedures by name -------------------------------------------------------------

// The procedure of a name, the unnamed eight-byte register-indirect forms included; with
// `conditional` the conditional procedure of that unconditional name.
TS7Step LoadProc(const std::string& name, bool conditional) {
    if (conditional) {
#define KORVEX_COND_BY_NAME(cname, uname, cells) {#uname, &cname},
        static const std::map<std::string, TS7Step> kCond = {
            KORVEX_COND_LOADS(KORVEX_COND_BY_NAME) KORVEX_COND_TRANSFERS(KORVEX_COND_BY_NAME)
                KORVEX_COND_IND_LOADS(KORVEX_COND_BY_NAME){"LBDxpr", &CLBDxpr},
            {"LWDxpr", &CLWDxpr}};
#undef KORVEX_COND_BY_NAME
        auto it = kCond.find(name);
        return it == kCond.end() ? nullptr : it->second;
    }
    if (name == "LO_ar") return &LO_ar;
    if (name == "TO_ar") return &TO_ar;
    const TProcEntry* e = FindProcByName(name);
    return e ? e->Proc : nullptr;
}

const char* kLoadExpected =
    "BYTE oder CHAR oder INT oder WORD oder DATE oder S5TIME oder DWORD oder DINT oder REAL oder TIME_OF_DAY oder "
    "TIME oder TIMER oder COUNTER oder LREAL oder OKTO";
const char* kTransferExpected = "BYTE oder CHAR oder INT oder WORD oder DWORD oder DINT oder REAL oder LREAL oder OKTO";

}  // namespace

// ---- reporting ----------------------------------------------------------------------

void TLoadTransferCompiler::TypKonfliktMelden(const std::string& expected, const TS7Line& line) {
    FehlerMelden(281, korvex::FormatText("%s erwartet, aber %s gefunden", {expected, std::string(OptName(line.O))}) +
                          "\r\n" + LineText(line));
}

bool TLoadTransferCompiler::EmitLoadProc(const std::string& name, bool conditional) {
    TS7Step p = LoadProc(name, conditional);
    if (!p) {
        FehlerMelden(613, "(S7Compiler) #3670 " + std::string(conditional ? "C" : "") + name);
        return false;
    }
    Emit(ProcCell(p));
    return true;
}

// [address procedure][its operand][statement procedure]: the statement two cells ahead.
// The conditional procedures have no names to look them up by, so the procedure is chosen
// here and the frame's emitter places it.
void TLoadTransferCompiler::EmitLoadIndirect(const std::string& name, bool conditional, TPtrTyp ptr) {
    c.EmitIndirect(LoadProc(name, conditional), name, ptr);
}

void TLoadTransferCompiler::EmitNop() {
    if (Abbruch) return;
    EmitProc("NOP_pr");
    PtrTyp = NopPtr;
}

// ---- L, T, CL, CT -------------------------------------------------------------------

void TLoadTransferCompiler::LoadTransfer(TS7Line& line, bool transfer, bool conditional) {
    PtrTyp = KeiPtr;
    const char op = transfer ? 'T' : 'L';
    const std::string L(1, op);
    TKind k{};
    const bool sized = KindOf(line.O, k);
    const int wi = sized ? WidthIndex(k.width) : 0;
    const std::string w(1, sized ? k.width : 'B');
    // Loads from peripheral outputs and transfers to peripheral inputs are refused.
    auto refusedPeripheral = [&]() -> bool {
        if (!sized) return false;
        if (!transfer && k.group == 'Q') {
            static const int32_t kErr[4] = {657, 658, 659, 659};
            FehlerMelden(conditional && k.width == 'O' ? 658 : kErr[wi], OptName(line.O));
            return true;
        }
        if (transfer && k.group == 'P') {
            static const int32_t kErr[4] = {660, 661, 662, 680};
            FehlerMelden(kErr[wi], OptName(line.O));
            return true;
        }
        return false;
    };

    switch (line.AdrArt) {
    case DiAdr:
    case VQAdr: {
        if (refusedPeripheral()) return;
        if (sized) {
            switch (k.group) {
            case 'E': case 'A': case 'M': case 'C':
                if (EmitLoadProc(L + w + "Ppr", conditional)) PtrTyp = kFixed[wi];
                return;
            case 'P': case 'Q':
                if (EmitLoadProc(L + w + "Ppr", conditional)) PtrTyp = (k.group == 'P' ? kPeIn : kPeOut)[wi];
                return;
            case 'D': case 'I': case 'L':
                if (EmitLoadProc(L + w + std::string(1, k.group) + "pr", conditional)) PtrTyp = kDisp[wi];
                return;
            case 'F':
                if (EmitLoadProc(L + w + "Lpr", conditional)) PtrTyp = kFcDisp[wi];
                return;
            default:
                if (EmitLoadProc(L + w + "_mr", conditional)) PtrTyp = transfer ? SetPtr : GetPtr;
                return;
            }
        }
        if (line.O == STWOpt && !conditional) {
            if (EmitLoadProc(L + "STWOpr", false)) PtrTyp = KeiPtr;
            return;
        }
        if (transfer) {
            TypKonfliktMelden(kTransferExpected, line);
            return;
        }
        struct TLoadOf {
            const char* proc;
            TPtrTyp ptr;
        };
        static const std::map<TOpt, TLoadOf> kLoads = {
            {T__Opt, {"LT_pr", ZeiPtr}},   {IT_Opt, {"LT_ti", DWIPtr}},   {FT_Opt, {"LT_tf", DWFPtr}},
            {Z__Opt, {"LZ__zr", ZahPtr}},  {IZ_Opt, {"LZ__zi", DWIPtr}},  {FZ_Opt, {"LZ__zf", DWFPtr}},
            {S5TOpt, {"LK_pr", BCDPtr}},   {BC_Opt, {"LK_pr", BCDPtr}},   {C__Opt, {"LK_pr", BCDPtr}},
            {S7TOpt, {"LK_pr", KoLPtr}},   {Lo_Opt, {"LK_pr", KoLPtr}},   {Du_Opt, {"LK_pr", Ku2Ptr}},
            {DuWOpt, {"LK_pr", Ku6Ptr}},
            {DuBOpt, {"LK_pr", Ku8Ptr}},   {CH_Opt, {"LK_pr", ChrPtr}},   {By_Opt, {"LK_pr", K25Ptr}},
            {In_Opt, {"LK_pr", KoIPtr}},   {Wo_Opt, {"LK_pr", KoWPtr}},   {Re_Opt, {"LK_pr", KoRPtr}},
            {DWoOpt, {"LK_pr", KoDPtr}},   {ByKOpt, {"LK_pr", KoDPtr}},   {ByDOpt, {"LK_pr", KoDPtr}},
            {TODOpt, {"LK_pr", KoDPtr}},   {PoiOpt, {"LK_pr", KoDPtr}},   {OktOpt, {"LKOpr", KOkPtr}},
            {LReOpt, {"LKOpr", KLRPtr}},   {DBLOpt, {"LDBLGpr", KeiPtr}}, {DBNOpt, {"LDBNOpr", KeiPtr}},
            {DILOpt, {"LDILGpr", KeiPtr}}, {DINOpt, {"LDINOpr", KeiPtr}},
        };
        auto it = kLoads.find(line.O);
        if (it == kLoads.end()) {
            TypKonfliktMelden(kLoadExpected, line);
            return;
        }
        if (EmitLoadProc(it->second.proc, conditional)) PtrTyp = it->second.ptr;
        return;
    }
    case SIAdr: {
        if (refusedPeripheral()) {
            EmitNop();
            return;
        }
        if (!transfer && (line.O == T__Opt || line.O == Z__Opt)) {
            EmitLoadIndirect(line.O == T__Opt ? "LT_xpr" : "LZ__zx", conditional, xW_Ptr);
            return;
        }
        if (sized && k.group == 'F') {
            FehlerMelden(624, OptName(line.O));
            EmitNop();
            return;
        }
        static const std::map<char, char> kArea = {{'E', 'E'}, {'P', 'E'}, {'A', 'A'}, {'Q', 'A'}, {'M', 'M'},
                                                   {'D', 'D'}, {'I', 'I'}, {'L', 'L'}};
        auto it = sized ? kArea.find(k.group) : kArea.end();
        if (it == kArea.end()) {
            TypKonfliktMelden(transfer ? kTransferExpected : kLoadExpected, line);
            EmitNop();
            return;
        }
        EmitLoadIndirect(L + w + std::string(1, it->second) + "xpr", conditional, xD_Ptr);
        return;
    }
    case RIAdr: {
        if (refusedPeripheral()) return;
        if (!sized || k.group == 'F' || k.group == 'e' || k.group == 'C') {
            FehlerMelden(625, OptName(line.O));
            return;
        }
        EmitLoadIndirect(L + w + "_ar", conditional, ARyPtr);
        return;
    }
    case RUAdr: {
        static const std::map<TOpt, char> kWidth = {{ARBOpt, 'B'}, {ARWOpt, 'W'}, {ARDOpt, 'D'}, {AROOpt, 'O'}};
        auto it = kWidth.find(line.O);
        if (it == kWidth.end()) {
            FehlerMelden(618, OptName(line.O));
            return;
        }
        EmitLoadIndirect(L + std::string(1, it->second) + "_ar", conditional, ARvPtr);
        return;
    }
    case PoAdr: {
        if (transfer) {
            TypKonfliktMelden(kTransferExpected, line);
            return;
        }
        if (FrameKind(line.O)) {
            if (EmitLoadProc("LFX_pr", conditional)) PtrTyp = BpBPtr;
        } else if (line.O == BpBOpt) {
            if (EmitLoadProc("LK_pr", conditional)) PtrTyp = BiPPtr;
        } else if (AreaCode(line.O) != 0x80) {
            if (EmitLoadProc("LK_pr", conditional)) PtrTyp = BpBPtr;
        } else {
            TypKonfliktMelden(kLoadExpected, line);
        }
        return;
    }
    default:
        FehlerMelden(613, "#3701 Unbekannte Adressierungsart");
        return;
    }
}

// ---- LC -----------------------------------------------------------------------------

void TLoadTransferCompiler::LoadBcd(TS7Line& line) {
    PtrTyp = KeiPtr;
    if (line.AdrArt == DiAdr || line.AdrArt == VQAdr) {
        struct TLc {
            const char* proc;
            TPtrTyp ptr;
        };
        static const std::map<TOpt, TLc> kLc = {{T__Opt, {"LCTpr", ZeiPtr}},  {IT_Opt, {"LCTti", DWIPtr}},
                                               {FT_Opt, {"LCTtf", DWFPtr}},  {Z__Opt, {"LCZ_zr", ZahPtr}},
                                               {IZ_Opt, {"LCZ_zi", DWIPtr}}, {FZ_Opt, {"LCZ_zf", DWFPtr}}};
        auto it = kLc.find(line.O);
        if (it == kLc.end()) {
            TypKonfliktMelden("TIMER oder COUNTER", line);
            return;
        }
        EmitProc(it->second.proc);
        PtrTyp = it->second.ptr;
        return;
    }
    if (line.AdrArt == SIAdr && (line.O == T__Opt || line.O == Z__Opt)) {
        EmitLoadIndirect(line.O == T__Opt ? "LCTxpr" : "LCZ_zx", false, xW_Ptr);
        return;
    }
    TypKonfliktMelden("TIMER oder COUNTER", line);
    EmitNop();
}

// ---- address registers, AUF, TDB, LFX -----------------------------------------------

void TLoadTransferCompiler::AddressRegister(TS7Line& line) {
    PtrTyp = KeiPtr;
    struct TAr {
        const char* proc;
        TPtrTyp ptr;
    };
    auto emit = [&](const char* proc, TPtrTyp ptr) {
        EmitProc(proc);
        PtrTyp = ptr;
    };
    switch (line.C) {
    case LAR1tok:
    case LAR2tok: {
        const bool one = line.C == LAR1tok;
        const std::string r = one ? "LAR1" : "LAR2";
        if (line.AdrArt == PoAdr) {
            if (FrameKind(line.O)) emit((r == "LAR1" ? "LAR1FX" : "LAR2FX"), BpBPtr);
            else if (line.O == BpBOpt) emit(one ? "LAR1ko" : "LAR2ko", BiPPtr);
            else if (AreaCode(line.O) != 0x80) emit(one ? "LAR1ko" : "LAR2ko", BpBPtr);
            else TypKonfliktMelden("POINTER", line);
            return;
        }
        static const std::map<TOpt, TAr> kLar = {{O__Opt, {"ac", KeiPtr}}, {AR2Opt, {"a2", KeiPtr}},
                                                 {KonOpt, {"ko", KoDPtr}}, {MD_Opt, {"md", DWoPtr}},
                                                 {DD_Opt, {"dd", DDIPtr}}, {IDSOpt, {"id", DDIPtr}},
                                                 {LD_Opt, {"ld", DDIPtr}}, {FD_Opt, {"ld", DDFPtr}}};
        if (line.O == PoiOpt) {
            // A pointer into the caller's local data is made relative to the frame.
            emit((line.DWort() >> 24) == 0x87 ? (one ? "LAR1FX" : "LAR2FX") : (one ? "LAR1ko" : "LAR2ko"), KoDPtr);
            return;
        }
        auto it = kLar.find(line.O);
        if (it == kLar.end() || (!one && line.O == AR2Opt) || (line.AdrArt != DiAdr && line.AdrArt != VQAdr)) {
            FehlerMelden(628, OptName(line.O));
            return;
        }
        emit((r + it->second.proc).c_str(), it->second.ptr);
        return;
    }
    case TAR1tok:
    case TAR2tok: {
        const bool one = line.C == TAR1tok;
        static const std::map<TOpt, TAr> kTar = {{O__Opt, {"ac", KeiPtr}}, {AR2Opt, {"a2", KeiPtr}},
                                                 {MD_Opt, {"md", DWoPtr}}, {DD_Opt, {"dd", DDIPtr}},
                                                 {IDSOpt, {"id", DDIPtr}}, {LD_Opt, {"ld", DDIPtr}},
                                                 {FD_Opt, {"ld", DDFPtr}}};
        auto it = kTar.find(line.O);
        if (it == kTar.end() || (!one && line.O == AR2Opt) || (line.AdrArt != DiAdr && line.AdrArt != VQAdr)) {
            FehlerMelden(629, OptName(line.O));
            return;
        }
        emit((std::string(one ? "TAR1" : "TAR2") + it->second.proc).c_str(), it->second.ptr);
        return;
    }
    case TAR_tok: emit("TAR_pr", KeiPtr); return;
    case pAR1tok:
    case pAR2tok: {
        const bool one = line.C == pAR1tok;
        if (line.O == O__Opt) emit(one ? "pAR1ac" : "pAR2ac", KeiPtr);
        else if (line.O == PoiOpt) emit(one ? "pAR1ko" : "pAR2ko", ArpPtr);
        else if (line.AdrArt == PoAdr && line.O == BpBOpt) emit(one ? "pAR1ko" : "pAR2ko", K68Ptr);
        else FehlerMelden(630, OptName(line.O));
        return;
    }
    case TDBtok: emit("TDB_pr", KeiPtr); return;
    case LFXtok: emit("LFX_pr", KoDPtr); return;
    default: return;
    }
}

void TLoadTransferCompiler::OpenDataBlock(TS7Line& line) {
    PtrTyp = KeiPtr;
    if (line.AdrArt == SIAdr) {
        if (line.O == DB_Opt || line.O == DI_Opt) {
            EmitLoadIndirect(line.O == DB_Opt ? "AUFDBxpr" : "AUFDIxpr", false, xW_Ptr);
            return;
        }
        FehlerMelden(637, OptName(line.O));
        return;
    }
    if (line.AdrArt != DiAdr) {
        FehlerMelden(637, "#150105_0537 Falscher Adresstyp für " + korvex::TrimBlanks(ComToStr(line.C)));
        return;
    }
    struct TAuf {
        const char* proc;
        TPtrTyp ptr;
    };
    static const std::map<TOpt, TAuf> kAuf = {{DB_Opt, {"AufDB_pr", DB_Ptr}}, {DI_Opt, {"AufDI_pr", DB_Ptr}},
                                              {BDBOpt, {"AufBDBpr", DWIPtr}}, {CDBOpt, {"AufCDBpr", DWFPtr}}};
    auto it = kAuf.find(line.O);
    if (it == kAuf.end()) {
        FehlerMelden(637, OptName(line.O));
        return;
    }
    EmitProc(it->second.proc);
    PtrTyp = it->second.ptr;
}

bool TLoadTransferCompiler::Statement(TS7Line& line) {
    switch (line.C) {
    case l__tok: LoadTransfer(line, false, false); return true;
    case t__tok: LoadTransfer(line, true, false); return true;
    case CL_Tok: LoadTransfer(line, false, true); return true;
    case CT_Tok: LoadTransfer(line, true, true); return true;
    case lc_tok: LoadBcd(line); return true;
    case auftok: OpenDataBlock(line); return true;
    case LAR1tok: case LAR2tok: case TAR1tok: case TAR2tok: case TAR_tok: case pAR1tok: case pAR2tok:
    case TDBtok: case LFXtok:
        AddressRegister(line);
        return true;
    default: return false;
    }
}

// ---- operand cells ------------------------------------------------------------------

bool TLoadTransferCompiler::Argument(TS7Line& line) {
    auto constant = [&](uint32_t v, uint32_t limit, const char* range) {
        if (v >= limit) {
            FehlerMelden(639, range);
            Emit(IntCell(0));
        } else {
            Emit(IntCell(static_cast<intptr_t>(v)));
        }
    };
    // Host address of the value's lowest byte in the process image.
    auto host = [&](char group, unsigned width) {
        const TPlcArea* area = ImageOf(group);
        uint8_t* p = area ? DownAddr(*area, line.By(), width) : nullptr;
        if (!p) FehlerMelden(638, OptName(line.O));
        Emit(p ? PtrCell(p) : IntCell(0));
    };
    static constexpr unsigned kBytes[4] = {1, 2, 4, 8};
    TKind k{};
    switch (PtrTyp) {
    case BytPtr: case WorPtr: case DWoPtr: case OktPtr:
        host(KindOf(line.O, k) ? k.group : 'M', kBytes[PtrTyp - BytPtr]);
        return true;
    case PEBPtr: case PEWPtr: case PEDPtr: case PEOPtr:
    case PABPtr: case PAWPtr: case PADPtr: case PAOPtr: {
        const bool in = PtrTyp == PEBPtr || PtrTyp == PEWPtr || PtrTyp == PEDPtr || PtrTyp == PEOPtr;
        const int wi = PtrTyp == PEBPtr || PtrTyp == PABPtr ? 0 : PtrTyp == PEWPtr || PtrTyp == PAWPtr ? 1
                     : PtrTyp == PEDPtr || PtrTyp == PADPtr ? 2 : 3;
        host(in ? 'E' : 'A', kBytes[wi]);
        return true;
    }
    case DBIPtr: Emit(IntCell(line.By())); return true;
    case DDIPtr: Emit(IntCell(line.By() + 3)); return true;
    case DOIPtr: Emit(IntCell(line.By() + 7)); return true;
    case DBFPtr: Emit(IntCell(line.By() + FCVersatz)); return true;
    case DDFPtr: Emit(IntCell(line.By() + 3 + FCVersatz)); return true;
    case DOFPtr: Emit(IntCell(line.By() + 7 + FCVersatz)); return true;
    case K25Ptr: constant(line.By(), 256, OptName(line.O)); return true;
    case Ku8Ptr: constant(line.DWort(), 256, OptName(line.O)); return true;
    case Ku6Ptr: constant(line.DWort(), 65536, OptName(line.O)); return true;
    case K68Ptr: {
        if (line.By() > 4095) {
            FehlerMelden(639, "P#0.0 - P#4095.7");
            Emit(IntCell(0));
        } else {
            Emit(IntCell(line.By() * 8 + line.Bi()));
        }
        return true;
    }
    case ArpPtr: constant(line.DWort(), 32768, "P#0.0 - P#4095.7"); return true;
    case Ku2Ptr: case KoDPtr: case KoRPtr: case KoLPtr: case ChrPtr:
        Emit(IntCell(static_cast<intptr_t>(line.DWort())));
        return true;
    case KoWPtr: case KoIPtr: case BCDPtr: Emit(IntCell(line.By())); return true;
    case KOkPtr: case KLRPtr:
        Emit(IntCell(static_cast<intptr_t>(line.DWort())));
        Emit(IntCell(static_cast<intptr_t>(line.DWort2())));
        return true;
    case BpBPtr:
        Emit(IntCell(static_cast<intptr_t>((AreaCode(line.O) << 24) | ((line.By() * 8u + line.Bi()) & 0xFFFFFF))));
        return true;
    case DB_Ptr: {
        // A DB that is not in memory yet is taken when the data-block list knows it; the
        // CPU reads the slot when the statement runs.
        int32_t err = 0;
        const uint16_t nr = line.P3();
        RDBRec* rec = S7Mem().GiveDbStart(NrSym(nr), err);
        if (!rec || (rec->len.load() < 0 && !CpuHost().GiveDBlock(nr))) {
            FehlerMelden(647, "DB " + std::to_string(nr));
            Emit(IntCell(0));
        } else {
            Emit(PtrCell(rec));
        }
        return true;
    }
    case ARyPtr: case ARvPtr: {
        const TOpt reg = line.O4();
        std::string proc;
        if (reg != AR1Opt && reg != AR2Opt) {
            FehlerMelden(649, "#3682 Unbekanntes Adressregister:" + std::string(OptName(line.O)));
        } else if (PtrTyp == ARvPtr) {
            proc = std::string(reg == AR1Opt ? "AR1exp" : "AR2exp") + "UW";
        } else if (KindOf(line.O, k)) {
            static const std::map<char, const char*> kGroup = {{'A', "AB"}, {'Q', "AB"}, {'E', "EB"}, {'P', "EB"},
                                                               {'M', "MB"}, {'D', "DY"}, {'I', "IY"}, {'L', "LY"}};
            auto it = kGroup.find(k.group);
            // The eight-byte image kinds of inputs and outputs reach AR1 only.
            if (it == kGroup.end() || (reg == AR2Opt && (line.O == AO_Opt || line.O == EO_Opt)))
                FehlerMelden(648, OptName(line.O));
            else proc = std::string(reg == AR1Opt ? "AR1exp" : "AR2exp") + it->second;
        } else {
            FehlerMelden(648, OptName(line.O));
        }
        const TProcEntry* e = proc.empty() ? nullptr : FindProcByName(proc);
        // The cells stay aligned after an error: the statement already lies two cells ahead.
        S7CompileBuf[C - 1] = e ? ProcCell(e->Proc) : ProcCell(&NOP_pr);
        S7CompileBuf[C] = IntCell(line.By() * 8 + line.Bi());
        C += 2;
        return true;
    }
    default: return false;
    }
}
