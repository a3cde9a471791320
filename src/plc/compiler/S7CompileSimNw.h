#pragma once
// Element-script networks: one STL network of a plant element compiled into a block of
// kind SIB, numbered by the network's SIBNr, which the CPU runs like an organisation block.
// The element's own instance data is the open instance; operands of the father and friend
// elements are compiled as instance operands between openings of their instance data.
//
// The statement compiler is reached through TSimNwEmitter (the same statement compilation
// as for blocks, without watch dumps).

#include <cstdint>
#include <string>

#include "core/MakroExceptionBase.h"
#include "plc/compiler/S7Compiler.h"
#include "plc/cpu/PlcArea.h"
#include "plc/cpu/S7Step.h"

class TS7Netz;
class TS7DeklaB;
class TModul;
struct TS7Line;

// A script that cannot be compiled (shown by the caller with its help context).
class EScriptCompilerError : korvex::TNotedAs<EScriptCompilerError>, public EMakroException {
public:
    using EMakroException::EMakroException;
};

class TSimNwEmitter {
public:
    virtual ~TSimNwEmitter() = default;
    // Reset for a new compilation: bracket stack, jump list, breakpoint table, no watch
    // dumps, the network, C := 0, z := 0, the declaration, not an FC.
    virtual void Reset(TS7Netz& netz, TS7DeklaB* dekla, TModul* elem) = 0;
    virtual void Emit(TS7Cell cell) = 0;
    virtual void EmitProc(const std::string& name) = 0;
    virtual int32_t CodePos() const = 0;
    virtual const TS7Cell* Code() const = 0;
    virtual int32_t& LineIndex() = 0;
    virtual bool Aborted() const = 0;
    // Reads the line's operand again against the declaration and writes the corrected name back.
    virtual void ReadOperand(TS7Line& line) = 0;
    // Registers the line's label followed by the network-marker pair.
    virtual void AddLabel(TS7Line& line) = 0;
    virtual void OpenDbOf(TS7Line& line) = 0;
    // The statement and, when the pointer kind asks for it, its operand cells.
    virtual void CompileStatement(TS7Line& line, TUnfertige& unfertige) = 0;
    virtual void ResolveJumps() = 0;
    virtual void Fehler(int32_t nr, const std::string& text) = 0;
    // "Compiling of network aborted" with the script location of line z.
    virtual void ReportAborted(int32_t z) = 0;
};

// Compiles the script network and stores it as SIB SIBNr; false when nothing was stored.
// simDi, vaterDi, friendDi: the instance data of the element, its father and its friend.
bool CompileGenauEinSimNW(TSimNwEmitter& e, TS7Netz& nw, TS7DeklaB* deklaB, const TPlcArea* simDi,
                          const TPlcArea* vaterDi, const TPlcArea* friendDi, TUnfertige& unfertige, TModul* elem);
