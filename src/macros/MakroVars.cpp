/*
 * Holds the macro variables and the conversions between their values and text. A variable has one
 * fixed type; the typed accessors insist on it, while the text accessors convert to and from it.
 * NewVar creates entries, GiveVar finds them by name, and both hand out references into the list.
 * Variables and list share one recursive lock, taken by each operation defined here; a sequence of
 * operations that must fit together needs the lock around the whole of it.
 */
#include "macros/MakroVars.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <stdexcept>

#include "core/MakroException.h"
#include "macros/MakroLang.h"

namespace korvex::macros {

std::string MakroRealText(double v) {
    char buf[64];
    // Also catches negative zero, which becomes "0" without its sign.
    if (v == 0) return "0";
    // Infinity and NaN have no digits to rearrange. MakroTextToReal does not accept the resulting
    // text.
    if (!std::isfinite(v)) return std::string(buf, std::to_chars(buf, buf + sizeof buf, v).ptr);
    // The fewest digits that read back to v, as d.ddde<exponent>.
    const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific);
    const std::string_view text(buf, static_cast<std::size_t>(r.ptr - buf));
    const std::size_t e = text.find('e');
    const bool negative = text[0] == '-';
    std::string digits;
    for (char c : text.substr(negative ? 1 : 0, e - (negative ? 1 : 0)))
        if (c != '.') digits += c;
    int exponent = 0;
    // std::from_chars reads a minus sign but no plus, so the "+" of "e+20" is skipped by hand.
    const std::string_view exp = text.substr(e + 1);
    std::from_chars(exp.data() + (exp[0] == '+' ? 1 : 0), exp.data() + exp.size(), exponent);
    // The same digits in fixed notation and with an exponent; the shorter text is taken,
    // fixed notation when both are as long.
    std::string fixed;
    // Digits and exponent decide the place of the point. 0.025 has digits "25" and exponent -2:
    // one zero goes in between, "0.025". 1500 has "15" and 3: two zeros follow, "1500". 12.5 has
    // "125" and 1: the point comes after two digits.
    if (exponent < 0) {
        fixed = "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
    } else if (static_cast<std::size_t>(exponent) + 1 >= digits.size()) {
        fixed = digits + std::string(static_cast<std::size_t>(exponent) + 1 - digits.size(), '0');
    } else {
        fixed = digits.substr(0, static_cast<std::size_t>(exponent) + 1) + "." +
                digits.substr(static_cast<std::size_t>(exponent) + 1);
    }
    std::string scientific = digits.substr(0, 1);
    if (digits.size() > 1) scientific += "." + digits.substr(1);
    scientific += "E" + std::to_string(exponent);
    // 1000 gives "1E3", three characters against four. 100 stays "100", because "1E2" is no
    // shorter.
    const std::string& shorter = scientific.size() < fixed.size() ? scientific : fixed;
    return negative ? "-" + shorter : shorter;
}

int32_t MakroTextToInt(const std::string& text) {
    const std::string s = text;
    size_t i = 0;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
    int base = 10;
    if (i < s.size() && s[i] == '$') {
        base = 16;
        ++i;
    }
    int64_t value = 0;
    const auto r = std::from_chars(s.data() + i, s.data() + s.size(), value, base);
    // The whole text must be used up: "12a" stops at the "a" and throws, as do an empty text, a
    // lone sign and a lone "$".
    if (i >= s.size() || r.ec != std::errc() || r.ptr != s.data() + s.size())
        throw EConvertError("'" + text + "' is not a valid integer value");
    // The sign comes before the 32-bit pattern rule, so that rule applies only to a value still
    // positive: "$80000000" is -2147483648, while "-$FFFFFFFF" is out of range and throws.
    if (negative) value = -value;
    // A hexadecimal text of up to eight digits is a 32-bit pattern: "$FFFFFFFF" is -1.
    if (base == 16 && value > std::numeric_limits<int32_t>::max() && value <= 0xFFFFFFFFLL)
        value -= 0x100000000LL;
    if (value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max())
        throw EConvertError("'" + text + "' is not a valid integer value");
    return static_cast<int32_t>(value);
}

double MakroTextToReal(const std::string& text) {
    double v = 0;
    const char* b = text.data();
    const char* e = b + text.size();
    // std::from_chars accepts no leading plus, so it is skipped here.
    if (b != e && *b == '+') ++b;
    const auto r = std::from_chars(b, e, v);
    // std::from_chars also reads "inf" and "nan", hence the test for a finite value. "1,5" stops
    // at the comma and throws.
    if (b == e || r.ec != std::errc() || r.ptr != e || !std::isfinite(v))
        throw EConvertError("'" + text + "' is not a valid floating point value");
    return v;
}

}  // namespace korvex::macros

// Recursive because the calls nest: TMakroVars::StrVal holds the lock while the variable's own
// StrVal takes it again. A plain mutex would block its own thread there.
std::recursive_mutex& MakroVarsLock() {
    static std::recursive_mutex lock;
    return lock;
}

TMakroVars& MakroVars() {
    static TMakroVars vars;
    return vars;
}

namespace {
using Guard = std::lock_guard<std::recursive_mutex>;
}

// Resets the value fields whatever the type is; name and type stay.
void TMakroVar::Initialize() {
    Guard g(MakroVarsLock());
    FAnsiString.clear();
    FInteger = 0;
    FReal = 0.0;
    FBoolean = false;
}

// No conversion between types: reading an integer variable as bool throws, even for 0 or 1. The
// other typed accessors work alike.
bool TMakroVar::BoolVal() const {
    Guard g(MakroVarsLock());
    if (FVarType != atBit) throw EMakroException("#140715_1545\r\nNot a bool variable: " + FVarName);
    return FBoolean;
}

int32_t TMakroVar::IntVal() const {
    Guard g(MakroVarsLock());
    if (FVarType != atSDWord) throw EMakroException("#140715_1546\r\nNot an integer variable: " + FVarName);
    return FInteger;
}

double TMakroVar::RealVal() const {
    Guard g(MakroVarsLock());
    if (FVarType != atReal) throw EMakroException("#140715_1546\r\nNot a real variable: " + FVarName);
    return FReal;
}

std::string TMakroVar::StrVal() const {
    Guard g(MakroVarsLock());
    switch (FVarType) {
        case atBit: return FBoolean ? "TRUE" : "FALSE";
        case atSDWord: return std::to_string(FInteger);
        case atReal: return korvex::macros::MakroRealText(FReal);
        case atString: return FAnsiString;
        default: throw EMakroException("#140715_1547\r\nUnknown Type: " + FVarName);
    }
}

void TMakroVar::SetBoolVal(bool v) {
    Guard g(MakroVarsLock());
    if (FVarType != atBit) throw EMakroException("#140715_1555\r\nNot a bool variable: " + FVarName);
    FBoolean = v;
}

void TMakroVar::SetIntVal(int32_t v) {
    Guard g(MakroVarsLock());
    if (FVarType != atSDWord) throw EMakroException("#140715_1556\r\nNot an integer variable: " + FVarName);
    FInteger = v;
}

void TMakroVar::SetRealVal(double v) {
    Guard g(MakroVarsLock());
    if (FVarType != atReal) throw EMakroException("#140715_1557\r\nNot a real variable: " + FVarName);
    FReal = v;
}

// The text is converted before anything is assigned, so a text that does not fit throws and leaves
// the old value in place.
void TMakroVar::SetStrVal(const std::string& v) {
    Guard g(MakroVarsLock());
    switch (FVarType) {
        case atBit:
            if (SameMakroText(v, "TRUE"))
                FBoolean = true;
            else if (SameMakroText(v, "FALSE"))
                FBoolean = false;
            else
                throw EMakroException("#140715_1559\r\nHas to be TRUE or FALSE: " + FVarName + " " + v);
            return;
        case atSDWord: FInteger = korvex::macros::MakroTextToInt(v); return;
        case atReal: FReal = korvex::macros::MakroTextToReal(v); return;
        case atString: FAnsiString = v; return;
        default: throw EMakroException("#140715_1601\r\nUnknown Type: " + FVarName);
    }
}

TMakroVar& TMakroVars::NewVar(const std::string& name, TAmorphType type) {
    Guard g(MakroVarsLock());
    if (type != atBit && type != atSDWord && type != atReal && type != atString)
        throw EMakroException("#140715_1604\r\nType not allowed: " + name);
    for (const auto& v : FVars)
        if (SameMakroText(v->Name(), name)) throw EMakroException("#140715_1605\r\nVar already exists: " + name);
    // Each variable is allocated by itself, so references handed out earlier stay valid when the
    // vector grows.
    FVars.push_back(std::make_unique<TMakroVar>(name, type));
    return *FVars.back();
}

TMakroVar& TMakroVars::GiveVar(const std::string& name) {
    Guard g(MakroVarsLock());
    for (const auto& v : FVars)
        if (SameMakroText(v->Name(), name)) return *v;
    throw EMakroException("#140715_1608\r\nVar does not exist: " + name);
}

std::string TMakroVars::StrVal(int32_t index) const {
    Guard g(MakroVarsLock());
    if (index < 0 || index >= static_cast<int32_t>(FVars.size()))
        throw EMakroException("#140715_1622\r\nMakroVars: Index unvalid: " + std::to_string(index));
    return FVars[static_cast<size_t>(index)]->StrVal();
}

int32_t TMakroVars::Count() const {
    Guard g(MakroVarsLock());
    // Another thread may change the list right after this returns. A loop over the indexes has to
    // hold MakroVarsLock from Count to its last access.
    return static_cast<int32_t>(FVars.size());
}

std::string TMakroVars::Name(int32_t index) const {
    Guard g(MakroVarsLock());
    // A wrong index throws std::out_of_range; a negative one becomes a huge size_t and fails the
    // same way.
    return FVars.at(static_cast<size_t>(index))->Name();
}

void TMakroVars::ClearUp() {
    Guard g(MakroVarsLock());
    // Destroys the variables: references from NewVar and GiveVar, and the pointers that
    // expressions keep, must not be used after this.
    FVars.clear();
}
