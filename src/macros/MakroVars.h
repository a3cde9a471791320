#pragma once
// Macro variables: one global list of typed values that the program thread, the task
// threads and the macro window share. Every access holds the list's lock, so that no reader
// sees a half-written text.

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "plc/types/OperandRecords.h"

class TMakroVar {
public:
    TMakroVar(std::string name, TAmorphType type) : FVarName(std::move(name)), FVarType(type) {}

    const std::string& Name() const noexcept { return FVarName; }
    TAmorphType VarType() const noexcept { return FVarType; }

    void Initialize();
    bool BoolVal() const;
    int32_t IntVal() const;
    double RealVal() const;
    std::string StrVal() const;
    void SetBoolVal(bool v);
    void SetIntVal(int32_t v);
    void SetRealVal(double v);
    // Converted by the variable's type ("TRUE"/"FALSE", a decimal or "$" hex integer, a
    // number with "." as decimal point, a text).
    void SetStrVal(const std::string& v);

private:
    std::string FVarName;
    TAmorphType FVarType;
    std::string FAnsiString;
    int32_t FInteger = 0;
    double FReal = 0.0;
    bool FBoolean = false;
};

class TMakroVars {
public:
    TMakroVar& NewVar(const std::string& name, TAmorphType type);
    TMakroVar& GiveVar(const std::string& name);
    std::string StrVal(int32_t index) const;
    int32_t Count() const;
    std::string Name(int32_t index) const;
    void ClearUp();

private:
    std::vector<std::unique_ptr<TMakroVar>> FVars;
};

TMakroVars& MakroVars();
// The lock of every variable and of the list.
std::recursive_mutex& MakroVarsLock();

namespace korvex::macros {
// The shortest text that reads back as the same 64-bit float, with "." as decimal point and,
// where it is shorter, an exponent without "+" and leading zeros ("1.5", "1E20", "-1E-6").
std::string MakroRealText(double v);
// A 32-bit integer: optional sign, decimal digits or "$" and hexadecimal digits; else throws.
int32_t MakroTextToInt(const std::string& text);
// A number with "." as decimal point; else throws.
double MakroTextToReal(const std::string& text);
}  // namespace korvex::macros
