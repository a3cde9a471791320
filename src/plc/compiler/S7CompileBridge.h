#pragma once
// The statement compiler as the emitter of the call and script compilers: block calls
// (CALL, UC, CC) are compiled by TCallCompiler, element-script networks by
// CompileGenauEinSimNW, into the compile buffer of a running TS7Compiler.

#include "plc/compiler/S7CompileCall.h"
#include "plc/compiler/S7CompileSimNw.h"
#include "plc/compiler/S7Compiler.h"

class TS7CompilerBridge : public TCallEmitter, public TSimNwEmitter {
public:
    TS7CompilerBridge(TS7Compiler& c, TUnfertige& u) : c(c), u(u) {}

    void EmitProc(const std::string& n) override { c.EmitProc(n); }
    void Emit(TS7Cell cell) override { c.Emit(cell); }
    int32_t CodePos() const override { return c.C; }
    TS7Netz& Netz() override { return *c.Netz; }
    int32_t& LineIndex() override { return c.z; }
    TUnfertige& Unfertige() override { return u; }
    int32_t LocalDataLen() const override { return static_cast<int32_t>(S7CompileBuf[1].i); }
    bool Watched() const override { return c.Watched(); }
    bool Aborted() const override { return c.Abbruch; }
    void ReadOperand(TS7Line& l) override { korvex::cpu::ReadLineOperand(l, c.AktDeklaB); }
    void LoadActual(TS7Line& a) override { As(a, l__tok); }
    void TransferActual(TS7Line& a) override { As(a, t__tok); }
    void FirstCheckActual(TS7Line& a) override { As(a, LD_Tok); }
    void AssignActual(TS7Line& a) override { As(a, gl_tok); }
    void LoadIndirectNumber(TS7Line& l) override;
    void OpenDbOf(TS7Line& a) override { c.CompileAufDB(a); }
    void WatchDump(TS7Line& l) override { c.CompileWatchDump(l); }
    void Fehler(int32_t nr, const std::string& t) override { c.FehlerMelden(nr, t); }
    void Warnung(int32_t h, const std::string& t) override { c.WarnungMelden(h, t); }
    bool WarnungFragen(const std::string& t, int32_t h) override;

    // Script networks.
    void Reset(TS7Netz& netz, TS7DeklaB* dekla, TModul* elem) override;
    const TS7Cell* Code() const override { return S7CompileBuf; }
    void AddLabel(TS7Line& l) override;
    void CompileStatement(TS7Line& l, TUnfertige& unfertige) override;
    void ResolveJumps() override { c.JumpList.Aufloesen(); }
    void ReportAborted(int32_t z) override;

private:
    // The actual compiled as the operand of another statement (a copy of its address fields).
    void As(TS7Line& actual, TCom cmd);

    TS7Compiler& c;
    TUnfertige& u;
};
