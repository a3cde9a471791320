/*
 * Tables tie each keyword to its argument kinds, the kind it delivers as text and the lambda that
 * computes its value when the statement runs. A lambda fetches its arguments through Arg, so they
 * are evaluated in the order and at the moment it asks for them. Element names, counts and the
 * undo index are read inside InPlantContext and copied to a local first, while PLC operands go
 * through the by-name reads, which yield 0 or false on an unknown operand. RegisterMkSysFunctions
 * hands over the tables and has to run before a macro that uses these keywords is parsed.
 */
#include "macros/MkSysFunctions.h"

#include <chrono>
#include <filesystem>
#include <stdexcept>

#include "core/MakroException.h"
#include "core/Meldungen.h"
#include "core/Projekt.h"
#include "core/RunModes.h"
#include "core/platform/FileLookup.h"
#include "core/platform/MessageQueue.h"
#include "macros/MakroRunState.h"
#include "macros/MkExpression.h"
#include "macros/OperandText.h"
#include "plant/Modul.h"
#include "plant/PlantLists.h"
#include "plant/SimGlobals.h"
#include "plant/UnDo.h"

namespace korvex::macros {

std::function<bool(std::string&)> ActiveFupColorHook;

namespace {

using K = TMkArgKind;
using V = TMkValueKind;

int32_t TickMs() {
    // The count is cut to 32 bits and the start of the steady clock is unspecified, so only the
    // difference of two readings means something. The value changes sign at 2^31 ms, about 24.8
    // days.
    return static_cast<int32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                    std::chrono::steady_clock::now().time_since_epoch())
                                    .count());
}

// Keeps the low 32 bits, so results run over as in two's complement: 2147483647 + 1 arrives as
// 2147483648 and leaves as -2147483648.
int32_t Wrap(int64_t v) { return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(v))); }

// Integer division is checked before it happens (INT_MIN / -1 included).
int32_t CheckedDivisor(TMkSysFkt& f, int32_t& first) {
    // Both operands are evaluated, the dividend first, before the zero check; the dividend goes
    // back through the reference because the caller needs it after the check.
    first = f.Arg(0).IntegerResult();
    const int32_t second = f.Arg(1).IntegerResult();
    if (second == 0) throw EPlainError("Division by zero");
    return second;
}

// The flag is an expression whose text decides: the table's NOT entry has a Str lambda for this
// purpose. A text that does not match leaves the result uninverted.
bool IsNot(TMkExpression& flag) { return SameMakroText(flag.StringResult(), "NOT"); }

std::string FupColor() {
    std::string color;
    bool found = false;
    if (ActiveFupColorHook)
        korvex::platform::MainFormQueue().SendCall([&] {
            // Runs in the main thread and writes the caller's locals by reference, so SendCall
            // must not return before the call is done.
            found = ActiveFupColorHook(color);
            return int64_t{0};
        });
    if (!found) throw EMakroException("#140721_1500\r\n FBD control not found");
    return color;
}

int32_t AnlageFileSize() {
    const std::filesystem::path folder = ProjectFolder();
    std::error_code ec;
    if (const auto file = korvex::platform::FindFileNoCase(folder, "anlage.san")) {
        // The error_code form does not throw if the file disappears after the lookup; that case
        // ends in the log line and 0, like a file that was not found.
        const auto size = std::filesystem::file_size(*file, ec);
        if (!ec) return static_cast<int32_t>(size);
    }
    LogTestText("#141108_0853 not found: " + folder.string() + "/anlage.san");
    return 0;
}

// The last entry as its row of the window shows it: one line, whatever lines its text has,
// so that a report line stays one line.
std::string LastMemoInfo() {
    const auto entries = korvex::MeldungenWindowEntries();
    // A window that is not there and an empty one give the same text, so a report line is never
    // left blank for lack of entries.
    if (!entries || entries->empty()) return "No Line in MemoInfo";
    return korvex::MeldungRowText(entries->back().Text);
}

const std::vector<TMkFunctionDef>& SysFunctions() {
    // A row reads keyword, argument kinds, text kind, then the Bool, Int and Str lambdas, with {}
    // for a slot that is not delivered. The position decides which result method a lambda serves.
    static const std::vector<TMkFunctionDef> table = {
        {"MessageNew", {}, V::Bit,
         [](TMkSysFkt&) {
             const auto entries = korvex::MeldungenWindowEntries();
             if (!entries) return false;
             const auto count = static_cast<int32_t>(entries->size());
             // Storing the new mark and fetching the old one is one atomic step. With mark 3 and 5
             // entries the first call gives true and the next false; a cleared list (5 to 0) also
             // counts as a change.
             return MakroMessageMark.exchange(count) != count;
         }, {}, {}},
        {"TRUE", {}, V::Bit, [](TMkSysFkt&) { return true; }, {}, {}},
        {"FALSE", {}, V::Bit, [](TMkSysFkt&) { return false; }, {}, {}},
        {"NOT", {}, V::Bit, [](TMkSysFkt&) { return true; }, {}, [](TMkSysFkt&) { return std::string("NOT"); }},
        {"FileSize", {}, V::SDWord, {}, [](TMkSysFkt&) { return AnlageFileSize(); }, {}},
        {"VT", {}, V::SDWord, {}, [](TMkSysFkt&) { return SimGlobals().VirtualTime32(); }, {}},
        {"GetTickCount", {}, V::SDWord, {}, [](TMkSysFkt&) { return TickMs(); }, {}},
        {"MessageCount", {}, V::SDWord, {},
         [](TMkSysFkt&) {
             const auto entries = korvex::MeldungenWindowEntries();
             // -1 tells a missing window from an empty one, which gives 0.
             return entries ? static_cast<int32_t>(entries->size()) : -1;
         }, {}},
        {"LastMemoInfo", {}, V::String, {}, {},
         [](TMkSysFkt&) { return LastMemoInfo(); }},
        {"ElName", {}, V::None, {}, {},
         [](TMkSysFkt&) {
             TModul* m = MakroAktModul();
             // Fails the statement instead of delivering an empty name that a macro could take for
             // a real one.
             if (!m) throw EPlainError("ElName: no module is visited");
             std::string name;
             InPlantContext([&] { name = m->ElName(); });
             return name;
         }},
        {"ProcError", {}, V::None, [](TMkSysFkt&) { return MakroProcError.load() != 0; }, {}, {}},
        {"FupColor", {}, V::String, {}, {}, [](TMkSysFkt&) { return FupColor(); }},
        {"ProjectName", {}, V::String, {}, {},
         [](TMkSysFkt&) { return Projekt() ? Projekt()->ProjektDir() : std::string(); }},
        {"UnDoIndex", {}, V::SDWord, {},
         [](TMkSysFkt&) {
             int32_t index = 0;
             InPlantContext([&] { index = UnDoList().UnDoIndex(); });
             return index;
         }, {}},
        {"COUNT", {K::Str}, V::None, {},
         [](TMkSysFkt& f) {
             // The argument is evaluated before the plant context is entered, so its own work does
             // not run inside it. A name that matches none of the lists counts 0.
             const std::string list = f.Arg(0).StringResult();
             int32_t count = 0;
             InPlantContext([&] {
                 if (SameMakroText(list, "STATIKS")) count = PlantLists().StatikListe.Count();
                 if (SameMakroText(list, "DRIVES")) count = PlantLists().AntrList.Count();
                 if (SameMakroText(list, "DYNAMIKS")) count = PlantLists().NormDynListe.Count();
             });
             return count;
         }, {}},
        {"ReadPlcInt", {K::Str}, V::None, {},
         [](TMkSysFkt& f) { return static_cast<int32_t>(ReadPlcWordByName(f.Arg(0).StringResult())); }, {}},
        {"ReadPlcBit", {K::Str, K::Str}, V::None,
         [](TMkSysFkt& f) {
             const bool bit = ReadPlcBitByName(f.Arg(0).StringResult());
             // An operand that cannot be resolved reads false, so with NOT it delivers true.
             return IsNot(f.Arg(1)) ? !bit : bit;
         }, {}, {}},
        {"ADD_I", {K::Int, K::Int}, V::SDWord, {},
         [](TMkSysFkt& f) {
             // Widened before the addition, because signed overflow in 32 bits would be undefined
             // behaviour.
             const int64_t a = f.Arg(0).IntegerResult();
             return Wrap(a + f.Arg(1).IntegerResult());
         }, {}},
        {"SUB_I", {K::Int, K::Int}, V::SDWord, {},
         [](TMkSysFkt& f) {
             const int64_t a = f.Arg(0).IntegerResult();
             return Wrap(a - f.Arg(1).IntegerResult());
         }, {}},
        {"MUL_I", {K::Int, K::Int}, V::SDWord, {},
         [](TMkSysFkt& f) {
             const int64_t a = f.Arg(0).IntegerResult();
             // Two 32-bit factors always fit in 64 bits; 65536 * 65536 gives 2^32, which wraps to
             // 0.
             return Wrap(a * f.Arg(1).IntegerResult());
         }, {}},
        {"DIV_I", {K::Int, K::Int}, V::SDWord, {},
         [](TMkSysFkt& f) {
             int32_t a = 0;
             const int32_t b = CheckedDivisor(f, a);
             // Dividing in 64 bits keeps -2147483648 / -1 defined: the quotient 2147483648 wraps
             // back to -2147483648.
             return Wrap(int64_t{a} / b);
         }, {}},
        {"MOD_I", {K::Int, K::Int}, V::SDWord, {},
         [](TMkSysFkt& f) {
             int32_t a = 0;
             const int32_t b = CheckedDivisor(f, a);
             // The remainder takes the sign of the dividend, so -7 and 3 give -1.
             return Wrap(int64_t{a} % b);
         }, {}},
    };
    return table;
}

// After the comparisons.
const std::vector<TMkFunctionDef>& VtInRange() {
    static const std::vector<TMkFunctionDef> table = {
        {"VT_IN_RANGE", {K::Int, K::Int, K::Str}, V::None,
         [](TMkSysFkt& f) {
             const int32_t at = f.Arg(0).IntegerResult();
             const int32_t vt = SimGlobals().VirtualTime32();
             const int32_t tolerance = f.Arg(1).IntegerResult();
             const bool invert = IsNot(f.Arg(2));
             // Wrapping the difference keeps the distance short across the 32-bit limit: at
             // 2147483640 and a time of -2147483640 differ by -4294967280, which wraps to 16. The
             // absolute value is taken in 64 bits because that of -2147483648 does not fit in 32.
             const int64_t distance = std::abs(int64_t{Wrap(int64_t{vt} - at)});
             // The bound is inclusive, and a negative tolerance is never met.
             const bool in = distance <= tolerance;
             return invert ? !in : in;
         }, {}, {}},
    };
    return table;
}

}  // namespace

void RegisterMkSysFunctions() {
    RegisterMkFunctions(SysFunctions());
    RegisterMkFunctions(MkComparisonFunctions());
    RegisterMkFunctions(VtInRange());
}

}  // namespace korvex::macros
