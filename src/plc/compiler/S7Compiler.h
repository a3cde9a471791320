#pragma once
// The STL compiler: turns one code block (networks of STL lines) into threaded code in the
// compile buffer and stores it into block memory. Also the jump list that resolves labels
// and the bracket stack of bit logic.

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "plc/blocks/S7Bau.h"
#include "plc/cpu/S7Step.h"

class TBreakData;
class TModul;
class TS7Compiler;
struct TPlcArea;

// The compile buffer and its breakpoint table, shared by all compilations (one at a time).
extern TS7Cell S7CompileBuf[korvex::cpu::kCodeCells];
extern TBreakData* S7CompileBreaks[korvex::cpu::kCodeCells];

// Names of blocks still to be compiled ("FC5"), sorted, without doubles.
using TUnfertige = std::set<std::string>;
using TNichtUebersetzbare = std::vector<TCustomBaustein*>;

class TJumpList {
public:
    explicit TJumpList(TS7Compiler& compiler) : FMyCompiler(compiler) {}
    void Reset();
    void AddLabel(const std::string& lbl, int32_t line, int32_t nwNr, int32_t zeilNr, int32_t& errNo);
    void AddJump(const std::string& lbl, int32_t line, int32_t nwNr, int32_t zeilNr);
    void Aufloesen();

    struct TLabelRec {
        std::string Label;
        int32_t Line, NwNr, ZeilNr;
    };
    struct TJumpRec {
        int32_t Position;
        std::string Label;
        int32_t NwNr, ZeilNr;
    };
    const std::vector<TLabelRec>& Labels() const { return FLabels; }

private:
    std::vector<TLabelRec> FLabels;
    std::vector<TJumpRec> FJumps;
    TS7Compiler& FMyCompiler;
};

enum stack_com : uint8_t { OO, OOO, UU, XX, NX, NO, NU, ER };

class TS7CStack {
public:
    static constexpr int kSize = 20;
    void reset() { st_ptr = 1; }
    void push(stack_com c);
    stack_com pop();
    bool check();
    void schliesse_oder_klammern(TS7Cell* prog, int32_t& counter);
    int32_t Depth() const { return st_ptr - 1; }

private:
    int32_t st_ptr = 1;
    stack_com stack[kSize] = {};
};

// The operand cell forms (the order is stored nowhere but kept as listed).
enum TPtrTyp : uint8_t {
    BooPtr, BytPtr, WorPtr, DWoPtr, OktPtr, PEBPtr, PABPtr, PEWPtr, PAWPtr, PEDPtr, PADPtr, PEOPtr, PAOPtr,
    ZeiPtr, ZahPtr, BiPPtr, BiFPtr, K16Ptr, K32Ptr, K25Ptr, F25Ptr, K68Ptr, Ku1Ptr, Ku8Ptr, Ku6Ptr, Ku2Ptr,
    Ku4Ptr, KoWPtr, KoIPtr, KoDPtr, KoRPtr, KoLPtr, KOkPtr, KLRPtr, BCDPtr, K3WPtr, ChrPtr, JumPtr, DBIPtr,
    DWIPtr, DDIPtr, DOIPtr, DBFPtr, DWFPtr, DDFPtr, DOFPtr, DB_Ptr, xD_Ptr, xW_Ptr, sysPtr, TRUPtr, FALPtr,
    KeiPtr, ARxPtr, ARyPtr, ARuPtr, ARvPtr, PoiPtr, GetPtr, SetPtr, BpBPtr, ArpPtr, NopPtr, CBoPtr, CByPtr,
    CWoPtr, CDwPtr, COkPtr,
};

namespace korvex::cpu {
// The compiler's options: compilation goes on after errors (statements with an unreadable
// operand become NOP_pr). Off by default.
void SetStartWithError(bool on) noexcept;
bool StartWithError() noexcept;
// Reads a line's operand text again into its address fields (kind, byte, bit, DB and the
// addressing kind); unreadable text gives ErrOpt and error 282.
void ReadLineOperand(TS7Line& line, TS7DeklaB* dekla);
}  // namespace korvex::cpu

class TS7Compiler {
    friend class TLoadTransferCompiler;  // the load and transfer statements (S7CompileLoad.h)
    friend class TArithCompiler;     // arithmetic, accumulator and control statements (S7CompileArith.h)
    friend class TS7CompilerBridge;  // block calls and element scripts (S7CompileBridge.h)

public:
    explicit TS7Compiler(TS7Bau* bau);
    TS7Compiler(const TS7Compiler&) = delete;
    TS7Compiler& operator=(const TS7Compiler&) = delete;

    // Compiles the block and stores it; true when stored. err: the block memory's code, 405
    // when the block is running and was queued, 0 otherwise.
    bool CompileGenauEinBau(int32_t& err, TUnfertige& unfertige, TNichtUebersetzbare& nichtUebersetzbare);
    // Compiles an element's script network into SIB nw.SIBNr (a compiler made for no block);
    // true when stored. simDi, vaterDi, friendDi: the instance data of the element, its
    // father and its friend. Blocks the script calls that are not in memory join unfertige.
    bool CompileGenauEinSimNW(TS7Netz& nw, TS7DeklaB* dekla, const TPlcArea* simDi, const TPlcArea* vaterDi,
                              const TPlcArea* friendDi, TUnfertige& unfertige, TModul* elem);

    // Reporting (used by the jump list and bracket stack too).
    void FehlerMelden(int32_t nr, const std::string& text);
    void FehlerInZeile(int32_t nr, const std::string& text, int32_t nwNr, int32_t zeilNr);
    void WarnungMelden(int32_t helpContext, const std::string& text);

    int32_t C = 0;
    TPtrTyp PtrTyp = KeiPtr;
    int32_t z = 0;
    uint16_t NwNr_1 = 0;
    TS7Netz* Netz = nullptr;
    TS7CStack klammern;
    TJumpList JumpList{*this};
    int32_t FCVersatz = 0;
    bool IsFC = false;
    bool Abbruch = false;
    bool DumpRecursion = false;
    TS7DeklaB* AktDeklaB = nullptr;
    TS7Bau* FS7CompilerBau = nullptr;  // nullptr while an element script is compiled
    TModul* FElem = nullptr;           // the element whose script is compiled (locations)

private:
    // The state every compilation starts from: not aborted, empty bracket stack, jump list
    // and breakpoint table; elem is the script's element (nullptr for a block).
    void StartCompile(TModul* elem);
    void CompileEinNetz(TS7Netz& netz, TUnfertige& unfertige);
    void EmitMarkerPair();
    void CompileEinBefehl(TS7Line& line, TUnfertige& unfertige);
    void CompileEinArgument(TS7Line& line);
    // The accessor cells of an element-method operand, bound by the script's declaration.
    void EmitElemMethodCells(const TS7Line& line, bool set);
    void CompileWatchDump(TS7Line& line);
    void CompileAufDB(TS7Line& line);
    std::string CodeTooLargeText() const;
    void Emit(TS7Cell cell);
    void EmitProc(const std::string& name);
    bool Watched() const;
    void BitCheck(TS7Line& line, const char* stem, bool counterForms);
    void BitWrite(TS7Line& line, const char* stem, bool counters, bool timers);
    void Edge(TS7Line& line, const char* stem);
    void TimerCounterStart(TS7Line& line, const char* stem, bool timer);
    void CallStatement(TS7Line& line, TUnfertige& unfertige);
    void Unbekannt(const TS7Line& line);
    void Push(stack_com c);
    bool IndirectForm(const TS7Line& line, std::string& suffix, TPtrTyp& ptr) const;
    void EmitIndirect(const std::string& proc, TPtrTyp ptr);
    // The same for a procedure found by the caller (nullptr: error 613 naming it).
    void EmitIndirect(TS7Step proc, const std::string& name, TPtrTyp ptr);
    // True when the line is addressed indirectly (compiled or reported here).
    bool IndirectStatement(TS7Line& line, const char* stem, int32_t wrongKindErr);
    void IndirectCells(TS7Line& line);
    // Chooses the dump procedure by the dump's length (dump3 for three cells).
    void FinishDump(int32_t start, const char* dump3);
    // The direct form of an operand kind: suffix and cell form; false when it has none.
    bool DirectForm(TOpt o, std::string& suffix, TPtrTyp& ptr) const;
    std::string LineText(const TS7Line& line) const;
    bool IsScript() const { return FS7CompilerBau == nullptr; }
    // Where a message of the current line points: the script line or the editor line.
    std::shared_ptr<TLocation> GiveLocation() const;
};
