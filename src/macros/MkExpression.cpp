/*
 * Turns the parameters of a macro line into expression objects that deliver a bool, text, integer
 * or real when they are evaluated. Make chooses the class by the first character of the token: "%"
 * is a variable, "<" a constant, and other texts are looked up among the registered functions.
 * Constants and variables are resolved at construction, so mistakes show up then, and values are
 * read on evaluation. A function builds its arguments with the same Make from the parameters that
 * follow its own. A kind that a class does not deliver ends in the throwing default of the base
 * class.
 */
#include "macros/MkExpression.h"

#include <stdexcept>

#include "core/MakroException.h"
#include "macros/MakroVars.h"

namespace {

// Asking for a kind the expression does not deliver: a plain error (noted nowhere), as the
// abstract call it stands for.
[[noreturn]] void NotDelivered(const char* kind, const TMkExpression& e) {
    throw EPlainError(std::string("the expression '") + MkToken(e.Paras, e.MyIdx) + "' delivers no " + kind);
}

class TMkExprStrEmpty final : public TMkExpression {
public:
    using TMkExpression::TMkExpression;
    std::string StringResult() override { return {}; }
};

// An omitted integer parameter counts as 0, so the statement cannot tell it from a written <0>.
class TMkExprIntEmpty final : public TMkExpression {
public:
    using TMkExpression::TMkExpression;
    int32_t IntegerResult() override { return 0; }
};

class TMkExprRealEmpty final : public TMkExpression {
public:
    using TMkExpression::TMkExpression;
    double RealResult() override { return 0.0; }
};

// The text is cut out once, at construction, so a missing ">" is reported before the statement
// runs.
class TMkExprStrConst final : public TMkExpression {
public:
    TMkExprStrConst(const TParaArr& paras, int32_t idx) : TMkExpression(paras, idx), FStringConst(ReadConstToken()) {}
    std::string StringResult() override { return FStringConst; }
    std::string OperatorStr() const override { return "<"; }

private:
    std::string FStringConst;
};

class TMkExprIntConst final : public TMkExpression {
public:
    // "<12>" gives 12 and "<$10>" gives 16. An empty "<>" throws here, while as a text constant it
    // is the empty text.
    TMkExprIntConst(const TParaArr& paras, int32_t idx)
        : TMkExpression(paras, idx), FIntegerConst(korvex::macros::MakroTextToInt(ReadConstToken())) {}
    int32_t IntegerResult() override { return FIntegerConst; }
    std::string OperatorStr() const override { return "<"; }

private:
    int32_t FIntegerConst;
};

class TMkExprRealConst final : public TMkExpression {
public:
    TMkExprRealConst(const TParaArr& paras, int32_t idx)
        : TMkExpression(paras, idx), FRealConst(korvex::macros::MakroTextToReal(ReadConstToken())) {}
    double RealResult() override { return FRealConst; }
    std::string OperatorStr() const override { return "<"; }

private:
    double FRealConst;
};

// A variable read through the accessor of the maker's kind; as text every type reads.
class TMkExprVar final : public TMkExpression {
public:
    TMkExprVar(const TParaArr& paras, int32_t idx, TMkArgKind kind) : TMkExpression(paras, idx), FKind(kind) {
        // The variable must exist by now. Later evaluations go through the stored pointer and see
        // each new value without another search by name.
        ReadVarToken();
    }
    // Only the kind the parameter was made for is passed on; any other goes to the throwing base.
    // The variable checks its own type as well, so an integer variable in a bool parameter is
    // found when it is read, not here.
    bool BoolResult() override { return FKind == TMkArgKind::Bool ? FVar->BoolVal() : TMkExpression::BoolResult(); }
    std::string StringResult() override { return FVar->StrVal(); }
    int32_t IntegerResult() override {
        return FKind == TMkArgKind::Int ? FVar->IntVal() : TMkExpression::IntegerResult();
    }
    double RealResult() override { return FKind == TMkArgKind::Real ? FVar->RealVal() : TMkExpression::RealResult(); }
    std::string OperatorStr() const override { return "%"; }

private:
    TMkArgKind FKind;
};

// The texts of one maker; the boolean maker has keys of its own.
struct MakerTexts {
    const char* Dollar;
    const char* Unknown;
};

std::unique_ptr<TMkExpression> Make(const TParaArr& paras, int32_t idx, TMkArgKind kind) {
    const std::string token = MkToken(paras, idx);
    const bool isBool = kind == TMkArgKind::Bool;
    const MakerTexts texts = isBool ? MakerTexts{"#140717_1416\r\nNot implemented yet", "#140717_1417\r\nNot implemented yet: "}
                                    : MakerTexts{"#140715_1426\r\nNot implemented yet", "#140715_1427\r\nNot implemented yet: "};
    // Tested first, since the tests below read token[0].
    if (token.empty()) {
        switch (kind) {
            case TMkArgKind::Int: return std::make_unique<TMkExprIntEmpty>(paras, idx);
            case TMkArgKind::Real: return std::make_unique<TMkExprRealEmpty>(paras, idx);
            default: return std::make_unique<TMkExprStrEmpty>(paras, idx);  // no boolean value
        }
    }
    if (token[0] == '$') throw EMakroException(texts.Dollar);
    if (token[0] == '%') return std::make_unique<TMkExprVar>(paras, idx, kind);
    if (token[0] == '<') {
        switch (kind) {
            case TMkArgKind::Bool: throw EMakroException("#140717_1411\r\nTRUE and FALSE without < >!: " + token);
            case TMkArgKind::Str: return std::make_unique<TMkExprStrConst>(paras, idx);
            case TMkArgKind::Int: return std::make_unique<TMkExprIntConst>(paras, idx);
            case TMkArgKind::Real: return std::make_unique<TMkExprRealConst>(paras, idx);
        }
    }
    // The whole token is the key, so a function name has to fill its parameter alone; its
    // arguments stand in the parameters after it.
    if (const TMkFactory* f = FindMkExpressionClass(token)) return (*f)(paras, idx);
    ShowMkExpressionHelp();
    throw EMakroException(texts.Unknown + token);
}

}  // namespace

std::string MkToken(const TParaArr& paras, int32_t idx) {
    // Indexes outside 0 to 10 read as empty. A function near the end of the line thus gets empty
    // arguments instead of reading past the array.
    if (idx < 0 || idx > 10) return {};
    const std::string& t = paras[static_cast<size_t>(idx)];
    const size_t b = t.find_first_not_of(" \t");
    if (b == std::string::npos) return {};
    // For "  <5>" followed by a tab, b is 2 and the last character kept is at 4, so 4 - 2 + 1 = 3
    // characters remain: "<5>".
    return t.substr(b, t.find_last_not_of(" \t") - b + 1);
}

TMkExpression::TMkExpression(const TParaArr& paras, int32_t idx)
    : Paras(paras), MyIdx(idx), FOperandToken1(MkToken(paras, idx)) {}

// The defaults for classes that do not override a kind. They throw rather than return 0 or false,
// so that a wrong use is not taken for a value.
bool TMkExpression::BoolResult() { NotDelivered("boolean", *this); }
int32_t TMkExpression::IntegerResult() { NotDelivered("integer", *this); }
double TMkExpression::RealResult() { NotDelivered("real", *this); }

// Builds the text from the kind the expression declares, so a class that delivers a number or a
// bool needs no text method of its own. A class that declares such a kind must override the
// matching result, or this throws. Other kinds give an empty text.
std::string TMkExpression::StringResult() {
    switch (AmorphTypes()) {
        case TMkValueKind::SDWord: return std::to_string(IntegerResult());
        case TMkValueKind::Real: return korvex::macros::MakroRealText(RealResult());
        case TMkValueKind::Bit: return BoolResult() ? "TRUE" : "FALSE";
        default: return {};
    }
}

std::string TMkExpression::ReadConstToken() const {
    const std::string& t = FOperandToken1;
    const size_t open = t.find('<');
    if (t.empty() || t[0] != '<') throw EMakroException("#140715_1421\r\n \"<\" expected");
    const size_t close = t.find('>', open);
    if (close == std::string::npos) throw EMakroException("#140715_1422\r\n \">\" expected");
    // Takes what lies between "<" and the first ">": "<a b>" gives "a b" with its inner blank.
    // Whatever follows that ">" is ignored, and a constant cannot contain the character itself.
    return t.substr(open + 1, close - open - 1);
}

void TMkExpression::ReadVarToken() {
    // Drops the leading "%", so "%Count" is looked up as "Count". Call it once per object: a
    // second call would cut off the first letter of the name.
    FOperandToken1 = FOperandToken1.substr(1);
    // The list keeps ownership, so the pointer is valid only until the variables are cleared.
    FVar = &MakroVars().GiveVar(FOperandToken1);
}

std::unique_ptr<TMkExpression> MakeBoolExpr(const TParaArr& paras, int32_t idx) { return Make(paras, idx, TMkArgKind::Bool); }
std::unique_ptr<TMkExpression> MakeStrExpr(const TParaArr& paras, int32_t idx) { return Make(paras, idx, TMkArgKind::Str); }
std::unique_ptr<TMkExpression> MakeIntExpr(const TParaArr& paras, int32_t idx) { return Make(paras, idx, TMkArgKind::Int); }
std::unique_ptr<TMkExpression> MakeRealExpr(const TParaArr& paras, int32_t idx) { return Make(paras, idx, TMkArgKind::Real); }

// ---- functions ----

TMkSysFkt::TMkSysFkt(const TMkFunctionDef& def, const TParaArr& paras, int32_t idx) : TMkExpression(paras, idx), FDef(def) {
    // Arguments take the parameters right after the function: for one at index 1 with two
    // arguments, these are 2 and 3. Each is made for the kind in the definition, which decides how
    // an empty or a "<" token is read.
    for (size_t i = 0; i < def.Args.size(); ++i)
        FArgs.push_back(Make(paras, idx + 1 + static_cast<int32_t>(i), def.Args[i]));
}

// A table row fills only the results the function has. An empty slot falls back to the base: bool
// and integer throw there, while text is derived from the declared kind.
bool TMkSysFkt::BoolResult() { return FDef.Bool ? FDef.Bool(*this) : TMkExpression::BoolResult(); }
int32_t TMkSysFkt::IntegerResult() { return FDef.Int ? FDef.Int(*this) : TMkExpression::IntegerResult(); }
std::string TMkSysFkt::StringResult() { return FDef.Str ? FDef.Str(*this) : TMkExpression::StringResult(); }

void RegisterMkFunctions(const std::vector<TMkFunctionDef>& table) {
    // The factory keeps a reference to the row, so the table passed in must outlive all macros; a
    // static table as below does.
    for (const TMkFunctionDef& def : table)
        RegisterMkExpression(def.Keyword, [&def](const TParaArr& paras, int32_t idx) {
            return std::make_unique<TMkSysFkt>(def, paras, idx);
        });
}

const std::vector<TMkFunctionDef>& MkComparisonFunctions() {
    using K = TMkArgKind;
    static const std::vector<TMkFunctionDef> table = {
        {"EQUALSTR", {K::Str, K::Str}, TMkValueKind::None,
         [](TMkSysFkt& f) {
             // Evaluated into a local first, which fixes the order: second argument, then first.
             // C++ leaves open in which order the arguments of one call are evaluated.
             const std::string second = f.Arg(1).StringResult();
             return SameMakroText(f.Arg(0).StringResult(), second);
         }, {}, {}},
        {"EQUALINT", {K::Int, K::Int}, TMkValueKind::None,
         [](TMkSysFkt& f) {
             // Here the first argument is evaluated before the second, again fixed by the local.
             const int32_t first = f.Arg(0).IntegerResult();
             return first == f.Arg(1).IntegerResult();
         }, {}, {}},
        {"EQUALREAL", {K::Real, K::Real}, TMkValueKind::None,
         [](TMkSysFkt& f) {
             const double first = f.Arg(0).RealResult();
             // Exact comparison without tolerance: <0.1> equals <0.10>, as both read to the same
             // double, but a computed 0.1 + 0.2 does not equal <0.3>.
             return first == f.Arg(1).RealResult();
         }, {}, {}},
    };
    return table;
}
