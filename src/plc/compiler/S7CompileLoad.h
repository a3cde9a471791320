#pragma once
// The load and transfer statements of the STL compiler: L, T, LC, CL, CT, LAR1, LAR2,
// TAR1, TAR2, TAR, +AR1, +AR2, AUF, TDB and LFX, and the operand cells of the forms that
// only they use. Works on the compiler's state during one statement.

#include <cstdint>
#include <string>

#include "plc/compiler/S7Compiler.h"

class TLoadTransferCompiler {
public:
    explicit TLoadTransferCompiler(TS7Compiler& compiler)
        : c(compiler), PtrTyp(compiler.PtrTyp), C(compiler.C), Abbruch(compiler.Abbruch),
          FCVersatz(compiler.FCVersatz) {}

    // Compiles the statement; false when it is none of these statements.
    bool Statement(TS7Line& line);
    // Writes the operand cells of the compiler's PtrTyp; false when it is none of the
    // forms handled here.
    bool Argument(TS7Line& line);

private:
    void LoadTransfer(TS7Line& line, bool transfer, bool conditional);
    void LoadBcd(TS7Line& line);
    void AddressRegister(TS7Line& line);
    void OpenDataBlock(TS7Line& line);
    bool EmitLoadProc(const std::string& name, bool conditional);
    void EmitLoadIndirect(const std::string& name, bool conditional, TPtrTyp ptr);
    void EmitNop();
    // Error 281: "<expected> erwartet, aber <kind> gefunden" and the line's text.
    void TypKonfliktMelden(const std::string& expected, const TS7Line& line);

    void Emit(TS7Cell cell) { c.Emit(cell); }
    void EmitProc(const std::string& name) { c.EmitProc(name); }
    void FehlerMelden(int32_t nr, const std::string& text) { c.FehlerMelden(nr, text); }
    std::string LineText(const TS7Line& line) const { return c.LineText(line); }

    TS7Compiler& c;
    TPtrTyp& PtrTyp;
    int32_t& C;
    bool& Abbruch;
    int32_t& FCVersatz;
};
