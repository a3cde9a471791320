#pragma once
// Block calls: CALL, UC and CC of FBs, FCs, SFBs, SFCs and OBs, and the copies of the
// actual parameters into the called block's parameter area and back.
//
// The call compiler writes the call frame (call area, accumulator save and restore, the
// call, the input and output passes) itself and asks the statement compiler through
// TCallEmitter for what depends on the operand forms: loads, transfers, first checks and
// assignments of an actual, the open DB of a fully qualified actual and the watch dump.

#include <cstdint>
#include <string>

#include "plc/compiler/S7Compiler.h"
#include "plc/cpu/S7Step.h"

class TS7DeklaB;
class TS7DL;
class TS7Netz;
struct TS7Line;
struct RDBRec;

class TCallEmitter {
public:
    virtual ~TCallEmitter() = default;

    virtual void EmitProc(const std::string& name) = 0;
    virtual void Emit(TS7Cell cell) = 0;
    virtual int32_t CodePos() const = 0;

    // The network being compiled and the index of the line being compiled in it.
    virtual TS7Netz& Netz() = 0;
    virtual int32_t& LineIndex() = 0;
    virtual TUnfertige& Unfertige() = 0;
    // Local data length of the block being compiled (its cell 1).
    virtual int32_t LocalDataLen() const = 0;
    virtual bool Watched() const = 0;
    virtual bool Aborted() const = 0;

    // The operand reader on a line again (its text into its address fields).
    virtual void ReadOperand(TS7Line& line) = 0;
    // Load of the actual into ACCU1 by its own width and form (constants included).
    virtual void LoadActual(TS7Line& actual) = 0;
    // Transfer of ACCU1 into the actual.
    virtual void TransferActual(TS7Line& actual) = 0;
    // First check of a bit actual, assignment of the RLO to a bit actual.
    virtual void FirstCheckActual(TS7Line& actual) = 0;
    virtual void AssignActual(TS7Line& actual) = 0;
    // The load of a block number through the memory word of an indirect UC / CC.
    virtual void LoadIndirectNumber(TS7Line& line) = 0;
    // Opens the DB of a fully qualified DB actual.
    virtual void OpenDbOf(TS7Line& actual) = 0;
    virtual void WatchDump(TS7Line& line) = 0;

    virtual void Fehler(int32_t nr, const std::string& text) = 0;
    virtual void Warnung(int32_t helpContext, const std::string& text) = 0;
    // True to go on ("Sind OK"), false to stop ("Ändern").
    virtual bool WarnungFragen(const std::string& text, int32_t helpContext) = 0;
};

class TCallCompiler {
public:
    explicit TCallCompiler(TCallEmitter& e) : e(e) {}

    // CALL: the line at the emitter's line index; the index ends on the last parameter line.
    void Call(TS7Line& line);
    // UC (cc false) and CC.
    void UcCc(TS7Line& line, bool cc);

private:
    void FbCall(TS7Line& line);
    void FcCall(TS7Line& line);
    void CallArea(TS7Line& line, TS7DeklaB& fbDekla, bool& stop);
    void Frame(TS7Line& line, TS7DeklaB& dekla, bool fb, TOpt kind, uint16_t nr);
    void Pass(TS7DeklaB& dekla, bool fb, bool output, const std::string& blockName);
    void CopyIn(TS7DL& formal, TS7Line& actual, bool fb);
    void CopyOut(TS7DL& formal, TS7Line& actual, bool fb);
    void StructuredCopy(TS7DL& formal, TS7Line& actual, bool fb, bool output);
    bool AddressedSource(TS7Line& actual, bool word, TS7Line*& from, TOpt& kind);
    void WordCopy(TS7DL& formal, const TS7Line& from, TOpt kind, int32_t size, bool bytes, bool fb, bool output);
    void AnyCopy(TS7DL& formal, TS7Line& actual, bool fb);
    void EdgeCopy(TS7DL& formal, TS7Line& actual, bool fb);
    void PointerCopy(TS7DL& formal, TS7Line& actual, bool fb);
    // quiet: false without a report when the element is not found.
    bool ElementSize(TS7Line& actual, uint16_t& bytes, bool quiet = false);
    bool PeripheralAllowed(const TS7DL& formal, const TS7Line& actual);
    // Offset cell of a formal at byte b: the call area for FBs, local data above the
    // caller's own for FCs; add is the width's last-byte displacement.
    intptr_t ByteOffset(const TS7DL& formal, bool fb, int32_t add) const;
    intptr_t BitOffset(const TS7DL& formal, bool fb) const;
    void CodeStart(TOpt kind, uint16_t nr, const char* proc);

    TCallEmitter& e;
    RDBRec* FCallArea = nullptr;
    TS7DeklaB* FDekla = nullptr;  // the callee's declaration during a pass
    bool FMulti = false;
    uint16_t FMultiByte = 0;
};
