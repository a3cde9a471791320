#pragma once
// The arithmetic, accumulator and control statements of the STL compiler: integer, REAL and
// LREAL arithmetic and math functions, comparisons, conversions, word logic, shifts and
// rotations, accumulator and RLO statements, INC/DEC/+, FUNC, the block ends, HLT, NOP, BLD,
// MCR and the debug statements; and the constant operand cells only they use. Works on the
// compiler's state during one statement.

#include <cstdint>
#include <string>

#include "plc/compiler/S7Compiler.h"

class TArithCompiler {
public:
    explicit TArithCompiler(TS7Compiler& compiler) : c(compiler), PtrTyp(compiler.PtrTyp) {}

    // Compiles the statement; false when it is none of these statements.
    bool Statement(TS7Line& line);
    // Writes the operand cells of the compiler's PtrTyp; false when it is none of the
    // forms handled here.
    bool Argument(TS7Line& line);

private:
    void Emit(const char* proc, TPtrTyp ptr);
    // A statement whose operand is refused leaves a NOP_pr behind so that the code stays
    // runnable when compilation goes on after errors.
    void Refuse(int32_t nr, const std::string& text);
    void WordLogic(TS7Line& line, const char* plain, const char* withConst, TOpt constKind, int32_t err);
    void Shift(TS7Line& line, const char* fromAccu2, const char* withCount, TPtrTyp countPtr);
    void WithConstant(TS7Line& line, const char* proc, TPtrTyp ptr);
    // OB 1, 2, 3, 4, 35, 100 and element scripts end the whole program run.
    bool EndsProgram() const;

    TS7Compiler& c;
    TPtrTyp& PtrTyp;
};
