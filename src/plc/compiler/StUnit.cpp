/*
 * Provides what structured-text parse nodes share: scanning, messages and the output of code
 * cells. A node is linked to its parent and finds source and code cells by climbing towards the
 * root, where the root's overrides answer; without such an override the call ends in Abstract.
 * Parsing moves one shared source position, so the order in which nodes scan matters. Emission
 * also depends on the process-wide compile state, whose pointer kind and base offset must be set
 * before an operand cell is written. Errors go to one shared list, and a separate flag records
 * that the compile failed.
 */
#include "plc/compiler/StUnit.h"

#include <algorithm>
#include <iterator>

#include "core/AsciiText.h"
#include "core/MakroException.h"
#include "plc/blocks/S7DL.h"
#include "plc/compiler/StDataTypes.h"
#include "plc/cpu/S7ProcsCall.h"

// Built on first use and then shared by the whole process, like the error list and the failure
// flag below; nothing here locks them or resets them between compiles.
TStCompileState& StCompileState() {
    static TStCompileState s;
    return s;
}

TErrList& StErrList() {
    static TErrList l;
    return l;
}

bool& StCompileFailed() {
    static bool f = false;
    return f;
}

namespace {

using korvex::IsIdentChar;
using korvex::IsIdentStart;
using korvex::UpperAscii;

// The words are not strictly sorted ("ATAN" stands before "AT"), so the lookup has to be a linear
// search. Entries must be upper case because the comparison is exact.
constexpr std::string_view kReserved[] = {
    "ABS", "ACOS", "ACTION", "ADD", "AND", "ARRAY", "ASIN", "ATAN", "AT", "BOOL", "BY", "BYTE", "CASE", "CONCAT",
    "CONFIGURATION", "CONSTANT", "COS", "DATE", "DATE_AND_TIME", "DINT", "DIV", "DO", "DT", "DWORD", "ELSE",
    "ELSEIF", "EN", "ENO", "END_ACTION", "END_CASE", "END_CONFIGURATION", "END_FOR", "END_FUNCTION",
    "END_FUNCTION_BLOCK", "END_IF", "END_PROGRAM", "END_REPEAT", "END_RESOURCE", "END_STEP", "END_STRUCT",
    "END_TRANSITION", "END_TYPE", "END_VAR", "END_WHILE", "EQ", "EXIT", "EXP", "EXPT", "F_EDGE", "FALSE", "FIND",
    "FOR", "FROM", "FUNCTION", "FUNCTION_BLOCK", "GE", "GT", "IF", "INITIAL_STEP", "INSERT", "INT", "LE", "LEFT",
    "LEN", "LIMIT", "LINT", "LN", "LOG", "LREAL", "LT", "LWORD", "MAX", "MID", "MIN", "MOD", "MOVE", "MUL", "MUX",
    "NE", "NOT", "OF", "OR", "PROGRAM", "R_EDGE", "READ_ONLY", "READ_WRITE", "REAL", "REPEAT", "REPLACE",
    "RESOURCE", "RETAIN", "RETURN", "RIGHT", "ROL", "ROR", "SEL", "SHL", "SHR", "SIN", "SINT", "SQRT", "STEP",
    "STRING", "STRUCT", "SUB", "TASK", "TO", "TOD", "THEN", "TIME", "TIME_OF_DAY", "TRANSITION", "TRUE", "TYPE",
    "UDINT", "UINT", "ULINT", "UNTIL", "USINT", "VAR", "VAR_ACCESS", "VAR_GLOBAL", "VAR_INPUT", "VAR_OUTPUT",
    "VAR_IN_OUT", "VAR_EXTERNAL", "WHILE", "WITH", "WORD", "XOR"};

}  // namespace

// A node without a parent is its own root. A child takes as CZ the scanner position at the moment
// it is made, so it must be constructed before its own text is consumed for its messages to point
// at its start.
TSTunit::TSTunit(TSTunit* mutter) : FFMutter(mutter) {
    FFRoot = GetRoot();
    // The root takes its position when its source is set; a node from its parent's source.
    if (mutter) CZ = mutter->StPrgText().z;
}

TSTunit::~TSTunit() {
    FFMutter = nullptr;
    MyTreeNode = nullptr;
    CZ = -1;
}

void TSTunit::Abstract(const char* op) const {
    korvex::RaiseAbstractError(std::string("#140826_0933\r\n Abstract in ") + ClassName() + "." + op);
}

// The call goes to the root through virtual dispatch. A root that does not override it has no
// parent to forward to and raises, which also ends the recursion. CodeIndex, IncC and PutCell work
// the same way.
TS7Cell* TSTunit::CodeCells() {
    if (FFMutter) return GetRoot()->CodeCells();
    Abstract("CodeCells");
}

int32_t& TSTunit::CodeIndex() {
    if (FFMutter) return GetRoot()->CodeIndex();
    Abstract("CodeIndex");
}

void TSTunit::IncC() {
    if (FFMutter) return GetRoot()->IncC();
    Abstract("IncC");
}

void TSTunit::PutCell(const TS7Cell& cell) {
    if (FFMutter) return GetRoot()->PutCell(cell);
    Abstract("PutCell");
}

void TSTunit::parse() { Abstract("read"); }
void TSTunit::Compile() { Abstract("compile"); }
void TSTunit::CompileOrg(TS7DeklaB*) { Abstract(".CompileOrg"); }
std::string TSTunit::Name() { Abstract("Name"); }
const TDataType* TSTunit::DataType() { Abstract("DataType"); }
std::unique_ptr<TDefaultW> TSTunit::DefaultW() { Abstract("Default"); }

// Climbs one parent at a time instead of jumping to the root, so a node in between can override
// this and answer for its whole subtree. StPrgText does the same.
TS7DeklaB* TSTunit::OrgDeklaB() {
    if (FFMutter) return FFMutter->OrgDeklaB();
    Abstract("OrgDeklaB");
}

TStSourceText& TSTunit::StPrgText() {
    if (FFMutter) return FFMutter->StPrgText();
    Abstract("StPrgText");
}

TSTunit* TSTunit::GetRoot() {
    TSTunit* n = this;
    while (n->FFMutter) n = n->FFMutter;
    return n;
}

// The parent entry owns the new one; this node keeps a plain pointer to it. That pointer stays
// valid when Children grows, because the vector moves the owning pointers and not the entries.
void TSTunit::AddNode(TStTreeNode& parentNode) {
    auto node = std::make_unique<TStTreeNode>();
    node->Text = ClassName();
    node->Data = this;
    MyTreeNode = node.get();
    parentNode.Children.push_back(std::move(node));
}

void TSTunit::NodeKomment(const std::string& text) {
    if (MyTreeNode) MyTreeNode->Text += " " + text;
}

// ---- scanner ----------------------------------------------------------------------

char TSTunit::At(int32_t z) {
    // Positions count from 1 and the string from 0. Anything outside the text reads as '\0', so
    // callers can look ahead without testing the length.
    const std::string& t = StPrgText().T;
    return z >= 1 && static_cast<std::size_t>(z) <= t.size() ? t[static_cast<std::size_t>(z - 1)] : '\0';
}

// Loops because white space and comments may alternate. Comments do not nest: the first "*)" ends
// one.
void TSTunit::SkipSpace() {
    TStSourceText& s = StPrgText();
    for (;;) {
        while (s.z <= static_cast<int32_t>(s.T.size()) && std::string_view("\t\n\r ").find(At(s.z)) != std::string_view::npos)
            ++s.z;
        if (At(s.z) != '(' || At(s.z + 1) != '*') return;
        // The search starts behind the opening "(*", so "(*)" does not count as closed. For
        // "(*a*)b" with z = 1 it starts at index 2 and finds index 3; z becomes 6, the 1-based
        // position of 'b'.
        const std::size_t end = s.T.find("*)", static_cast<std::size_t>(s.z + 1));
        if (end == std::string::npos) {
            Err("#110713_1105\r\nNicht abgeschlossener Kommentar", 0);
            Abort();
        }
        s.z = static_cast<int32_t>(end) + 3;
    }
}

// Matches without looking at the following character, so "IF" also matches the start of "IFX";
// DefKey is the one that checks. defs must be upper case. On a mismatch only the skipped white
// space and comments stay consumed.
bool TSTunit::DefKeyAll(std::string_view defs) {
    SkipSpace();
    TStSourceText& s = StPrgText();
    for (std::size_t k = 0; k < defs.size(); ++k)
        if (UpperAscii(At(s.z + static_cast<int32_t>(k))) != defs[k]) return false;
    s.z += static_cast<int32_t>(defs.size());
    return true;
}

bool TSTunit::DefKey(std::string_view defs, std::string_view limiters) {
    SkipSpace();
    TStSourceText& s = StPrgText();
    for (std::size_t k = 0; k < defs.size(); ++k)
        if (UpperAscii(At(s.z + static_cast<int32_t>(k))) != defs[k]) return false;
    // The limiter is tested but not consumed. At the end of the text next is '\0', so a keyword
    // standing last matches only if limiters contains that character.
    const char next = At(s.z + static_cast<int32_t>(defs.size()));
    if (limiters.find(next) == std::string_view::npos) return false;
    s.z += static_cast<int32_t>(defs.size());
    return true;
}

void TSTunit::RIdentifier(int32_t& pos, std::string& result) {
    result.clear();
    // '\0' counts as white space here, and At also returns it behind the end; the length test is
    // what stops the loop there. Comments are not skipped.
    while (std::string_view("\t\n\r \0", 5).find(At(pos)) != std::string_view::npos &&
           pos <= static_cast<int32_t>(StPrgText().T.size()))
        ++pos;
    const int32_t start = pos;
    char c = At(pos);
    if (!IsIdentStart(c)) return;
    int32_t p = pos;
    bool lastUnderscore = false;
    while (IsIdentChar(c = At(p))) {
        // Two underscores in a row or one at the end make the whole name invalid: "A_1" is read,
        // while "A__1" and "A_" give an empty result with pos back at the first letter. Callers
        // detect failure by the empty result.
        if (c == '_' && lastUnderscore) {
            result.clear();
            pos = start;
            return;
        }
        lastUnderscore = c == '_';
        result += c;
        ++p;
    }
    if (lastUnderscore) {
        result.clear();
        pos = start;
        return;
    }
    pos = p;
}

bool TSTunit::IsReservedWord(std::string_view upperWord) {
    return !upperWord.empty() && std::find(std::begin(kReserved), std::end(kReserved), upperWord) != std::end(kReserved);
}

// Only looks ahead: the word itself stays unread, though white space and comments before it are
// consumed.
bool TSTunit::IsKeyWord() {
    SkipSpace();
    const int32_t z = StPrgText().z;
    std::string word;
    for (int32_t p = z;; ++p) {
        const char c = At(p);
        if (!IsIdentChar(c)) break;
        word += UpperAscii(c);
    }
    return IsReservedWord(word);
}

// ---- messages ---------------------------------------------------------------------

void TSTunit::Err(const std::string& text, int32_t helpCtx) {
    StErrList().AddErr(text, helpCtx, StPrgText().z);
    StCompileFailed() = true;
}

void TSTunit::Meld(const std::string& text, int32_t helpCtx) { StErrList().AddErr(text, helpCtx, StPrgText().z); }

void TSTunit::MeldOhneLine(const std::string& text) { StErrList().AddMeldOhneLine(text); }

// Reports at the node's own CZ, since the scanner may have moved far beyond the node by the time
// it is compiled. The failure flag stays unchanged; CFA sets it as well.
void TSTunit::CF(const std::string& text, int32_t helpCtx) { StErrList().AddErr(text, helpCtx, CZ); }

void TSTunit::CM(const std::string& text, int32_t helpCtx) { StErrList().AddErr(text, helpCtx, CZ); }

void TSTunit::CFA(const std::string& text, int32_t helpCtx) {
    CF(text, helpCtx);
    StCompileFailed() = true;
}

// ---- code -------------------------------------------------------------------------

void TSTunit::SetNetzNr() {
    PutCell(korvex::cpu::ProcCell(&SetNetzNrPr));
    // Packs two 16-bit halves into the cell that follows the procedure cell: CZ 3 and LocWord 5
    // give 0x00030005. Only the low 16 bits of CZ fit.
    const uint32_t code = static_cast<uint32_t>(CZ) << 16 | StCompileState().LocWord;
    PutCell(korvex::cpu::IntCell(static_cast<intptr_t>(code)));
}

void TSTunit::CompileDeklaArgument(const TS7DL& dl) {
    const TStCompileState& st = StCompileState();
    // TEMP variables are addressed without the base offset; all other kinds are shifted by it.
    const int64_t base = dl.FDeklaTyp == TempDekla ? 0 : st.BaseOffset;
    int64_t v;
    switch (st.PtrTyp) {
    // Bit operands count in bits, the others in bytes, and words and double words address their
    // last byte. With ByteNr 4, BitNr 3 and base 10 the cell holds 115 for a bit, 14 for a byte,
    // 15 for a word and 17 for a double word.
    case BooPtr: v = (dl.ByteNr + base) * 8 + dl.BitNr; break;
    case BytPtr: v = base + dl.ByteNr; break;
    case WorPtr: v = base + dl.ByteNr + 1; break;
    case DWoPtr: v = base + dl.ByteNr + 3; break;
    // An unsupported pointer kind fails the compile and writes no cell.
    default: Err("CompileDeklaArgument kann diesen PtrTyp noch nicht #110614_1857", 0); return;
    }
    PutCell(korvex::cpu::IntCell(static_cast<intptr_t>(v)));
}

void TSTunit::CompileFCCallStackArgument(const TS7DL& dl, int32_t iv) {
    int64_t v;
    switch (StCompileState().PtrTyp) {
    // Here the byte number is subtracted from iv, so higher declaration bytes give lower values.
    // With iv 20, ByteNr 4 and BitNr 3 the results are 131 for a bit, 16 for a byte, 15 for a word
    // and 13 for a double word.
    case BooPtr: v = (static_cast<int64_t>(iv) - dl.ByteNr) * 8 + dl.BitNr; break;
    case BytPtr: v = static_cast<int64_t>(iv) - dl.ByteNr; break;
    case WorPtr: v = static_cast<int64_t>(iv) - dl.ByteNr - 1; break;
    case DWoPtr: v = static_cast<int64_t>(iv) - dl.ByteNr - 3; break;
    default: Err("CompileFCCallStackArgument kann diesen PtrTyp noch nicht #110614_1855", 0); return;
    }
    PutCell(korvex::cpu::IntCell(static_cast<intptr_t>(v)));
}
