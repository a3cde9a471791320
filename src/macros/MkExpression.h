#pragma once
// Expressions of macro parameters: constants, variables, empty parameters and the registered
// functions, each made at parse time by the maker of the kind the statement expects and
// asked for its value when the statement runs.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "macros/MakroLang.h"
#include "plc/types/OperandRecords.h"

class TMakroVar;

// What an expression delivers where a text is expected.
enum class TMkValueKind : uint8_t { None, Bit, SDWord, Real, String };

class TMkExpression {
public:
    TMkExpression(const TParaArr& paras, int32_t idx);
    virtual ~TMkExpression() = default;
    TMkExpression(const TMkExpression&) = delete;
    TMkExpression& operator=(const TMkExpression&) = delete;

    // A kind that the class does not deliver is an error of the asking statement.
    virtual bool BoolResult();
    virtual std::string StringResult();  // derived from AmorphTypes in the base
    virtual int32_t IntegerResult();
    virtual double RealResult();
    virtual TMkValueKind AmorphTypes() const { return TMkValueKind::None; }
    virtual std::string OperatorStr() const { return {}; }

    TParaArr Paras;
    int32_t MyIdx;
    std::string FOperandToken1;
    TMakroVar* FVar = nullptr;

protected:
    // The text between the first "<" and the first ">" of the own token.
    std::string ReadConstToken() const;
    void ReadVarToken();
};

// The own token of the line at `idx` (empty beyond index 10), blanks trimmed.
std::string MkToken(const TParaArr& paras, int32_t idx);

std::unique_ptr<TMkExpression> MakeBoolExpr(const TParaArr& paras, int32_t idx);
std::unique_ptr<TMkExpression> MakeStrExpr(const TParaArr& paras, int32_t idx);
std::unique_ptr<TMkExpression> MakeIntExpr(const TParaArr& paras, int32_t idx);
std::unique_ptr<TMkExpression> MakeRealExpr(const TParaArr& paras, int32_t idx);

// ---- registered functions, from one table each ----

enum class TMkArgKind : uint8_t { Bool, Str, Int, Real };

class TMkSysFkt;

struct TMkFunctionDef {
    std::string Keyword;
    std::vector<TMkArgKind> Args;  // taken at the function's index + 1, + 2, + 3
    TMkValueKind Kind = TMkValueKind::None;
    std::function<bool(TMkSysFkt&)> Bool;
    std::function<int32_t(TMkSysFkt&)> Int;
    std::function<std::string(TMkSysFkt&)> Str;
};

class TMkSysFkt : public TMkExpression {
public:
    TMkSysFkt(const TMkFunctionDef& def, const TParaArr& paras, int32_t idx);
    bool BoolResult() override;
    std::string StringResult() override;
    int32_t IntegerResult() override;
    TMkValueKind AmorphTypes() const override { return FDef.Kind; }
    std::string OperatorStr() const override { return FDef.Keyword; }
    TMkExpression& Arg(size_t i) { return *FArgs.at(i); }

private:
    const TMkFunctionDef& FDef;
    std::vector<std::unique_ptr<TMkExpression>> FArgs;
};

// Registers every function of the table under its keyword (the table must outlive the
// registry: a static one).
void RegisterMkFunctions(const std::vector<TMkFunctionDef>& table);
// EQUALSTR, EQUALINT, EQUALREAL.
const std::vector<TMkFunctionDef>& MkComparisonFunctions();
