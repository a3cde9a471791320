// Symbol-table rows from the AT addresses of declaration lines.

#include "plc/blocks/BlockNeighbours.h"
#include "plc/blocks/S7DL.h"
#include "core/AsciiText.h"
#include "core/TextUtils.h"
#include "plc/types/LetterSet.h"
#include "plc/types/OperandModel.h"
#include "plc/types/VarInfo.h"

namespace {

// Replaces every occurrence of `from` (ignoring case) by `to`.
std::string ReplaceNoCase(std::string text, std::string_view from, std::string_view to) {
    // The search runs on upper-case copies while the replacement edits the original text, so the
    // rest keeps its case. The position then moves past the inserted text, so a replacement that
    // contains the pattern is not matched again.
    for (std::size_t at = 0; (at = korvex::UpperAscii(text).find(korvex::UpperAscii(from), at)) != std::string::npos;
         at += to.size())
        text.replace(at, from.size(), to);
    return text;
}

// The part of the AT text behind its first dot; empty when it names no input or output.
std::string AtAddressPart(const TS7DL& line) {
    const std::string& at = line.FCdsOmrAtStr;
    // An upper-case M anywhere in the AT text yields the empty string, which makes Convert skip
    // the line without a row.
    if (at.find('M') != std::string::npos) return {};
    std::string head, tail;
    HeadPunktTail(at, head, tail);
    if (tail.empty() || tail == "I" || tail == "Q") return {};
    return tail;
}

// A BOOL goes to the table as address text together with its comment; the other elementary types
// go as a parsed operand with type and name. Types not listed give no row.
void Convert(const TS7DL& line, korvex::ISymbolLookup& symbols) {
    switch (line.Code()) {
    case BoolTyp: {
        std::string part = AtAddressPart(line);
        if (part.empty()) return;
        // With IEC letters "IX0.3" becomes "I0.3", otherwise "E0.3"; "QX0.3" becomes "Q0.3" or
        // "A0.3" in the same way.
        const bool iec = korvex::IecLetters();
        part = ReplaceNoCase(part, "IX", iec ? "I" : "E");
        part = ReplaceNoCase(part, "QX", iec ? "Q" : "A");
        symbols.AddSymbol(line.FDeklaName, part, line.FKommentar, true);
        return;
    }
    case ByteTyp: case CharTyp: case IntTyp: case WordTyp: case DWordTyp: case DIntTyp: case RealTyp:
    case UINTtyp: case UDINTtyp: case LREALtyp: case OktoTyp: {
        const std::string part = AtAddressPart(line);
        if (part.empty()) return;
        TAdrs a;
        if (!korvex::ReadOperandText(part, a)) return;
        TMemBereich area;
        if (part.find('I') != std::string::npos) area = mbEing;
        else if (part.find('Q') != std::string::npos) area = mbAusg;
        else return;
        auto row = std::make_unique<TVarInfo>();
        a.Opt = ParaTypToOpt(line.FParaTyp, area);
        row->FAdres = a;
        row->FTyp = line.FParaTyp;
        row->SetSymStr(line.FDeklaName);
        symbols.AddVarInfo(std::move(row), true);
        return;
    }
    // Members carry their own AT texts, so the nested list is converted without an offset.
    case StructTyp:
        if (line.StruDekluB) line.StruDekluB->ConvertToSymTab();
        return;
    default: return;
    }
}

}  // namespace

void TS7List::ConvertToSymTab() const {
    korvex::ISymbolLookup* symbols = korvex::SymbolLookup();
    if (!symbols) return;
    for (std::size_t i = 0; i < Count(); ++i) Convert(*GetLine(i), *symbols);
}
