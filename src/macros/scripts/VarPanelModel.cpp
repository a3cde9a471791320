/*
 * Turns the text of grid rows into script variables and back. SetDeklaData fills the rows from a
 * declaration block, Check drops blank rows and stops at the first one that cannot be read, and
 * GetDeklaData rewrites the block from the rows that read without error. Check and GetDeklaData
 * both go through ReadVarRow, so a row is judged and stored by the same rules. PanelCanClose holds
 * the result of the last check and is reset by a load.
 */
#include "macros/scripts/VarPanelModel.h"

#include <algorithm>

#include "core/AsciiText.h"
#include "core/MakroExceptionBase.h"
#include "core/TextUtils.h"
#include "macros/scripts/ScriptDeklaB.h"
#include "plc/types/DataTypes.h"

namespace korvex::macros {

namespace {

void Skip(std::string_view s, std::size_t& p, std::string_view chars) {
    while (p < s.size() && chars.find(s[p]) != std::string_view::npos) ++p;
}

std::string Run(std::string_view s, std::size_t& p, bool (*ok)(char)) {
    const std::size_t b = p;
    while (p < s.size() && ok(s[p])) ++p;
    return std::string(s.substr(b, p - b));
}

// Returns whether there was a digit at all; v is 0 without one. The value stops growing once it
// has reached 100000 while further digits are still consumed, so a long number cannot wrap round
// into the valid range: "1234567" gives 123456.
bool Digits(std::string_view s, std::size_t& p, uint32_t& v) {
    bool any = false;
    v = 0;
    while (p < s.size() && korvex::IsDigit(s[p])) {
        if (v < 100000) v = v * 10 + static_cast<uint32_t>(s[p] - '0');
        ++p;
        any = true;
    }
    return any;
}

bool Blank(const std::string& s) { return s.find_first_not_of(" \t") == std::string::npos; }

}  // namespace

TVarRowValue ReadVarRow(const TVarRow& row) {
    TVarRowValue v;
    std::size_t p = 0;
    Skip(row.Name, p, " \t");
    if (p < row.Name.size() && row.Name[p] == '#') ++p;
    v.Name = Run(row.Name, p, [](char c) { return korvex::IsIdentChar(c); });
    if (v.Name.empty()) {
        v.Error = TVarRowError::Name;
        return v;
    }
    p = 0;
    Skip(row.Typ, p, " \t:");
    const std::string word = Run(row.Typ, p, [](char c) { return korvex::IsLetter(c) || c == '_'; });
    TParaTyp typ;
    try {
        StrToParaTyp(word, typ);
    } catch (const EMakroException& e) {
        // The parser may have filled part of typ before it threw, so the row goes on with a
        // default one and keeps the message for Check.
        typ = TParaTyp{};
        v.TypMessage = e.what();
        v.TypHelp = e.HelpContext();
    }
    v.Typ = typ.ParaTypI;
    const int32_t maxByte = ScriptVarMaxByte(v.Typ);
    if (maxByte < 0) {
        v.Error = TVarRowError::Typ;
        return v;
    }
    p = 0;
    // Prefix characters are skipped in any order: for a BOOL, "%DBX4.2" and "4.2" both give byte
    // 4, bit 2. Without a number the byte stays 0.
    Skip(row.Adr, p, " %BDIWX");
    uint32_t byteNr = 0;
    Digits(row.Adr, p, byteNr);
    // The byte must leave room for the whole variable, as the VAR text reader demands on
    // the next load: a DWORD at byte 19 would otherwise be lost then.
    if (byteNr > static_cast<uint32_t>(maxByte)) {
        v.Error = TVarRowError::Byte;
        return v;
    }
    v.ByteNr = static_cast<uint16_t>(byteNr);
    // Only a BOOL has a bit, and it must be written: "4" alone is a Bit error, as is "4.8". For
    // other types the text after the byte is ignored and the bit stays 0.
    if (v.Typ == BoolTyp) {
        Skip(row.Adr, p, " \t,.");
        uint32_t bit = 0;
        if (!Digits(row.Adr, p, bit) || bit > 7) {
            v.Error = TVarRowError::Bit;
            return v;
        }
        v.BitNr = static_cast<uint8_t>(bit);
    }
    return v;
}

void TVarPanelModel::SetDeklaData(TScriptDeklaB& dekla) {
    dekla.SortSimDekla();
    Rows.clear();
    for (const auto& l : dekla)
        Rows.push_back({std::to_string(l->ByteNr) + "." + std::to_string(l->BitNr), l->FDeklaName, l->ParaTypStr(),
                        l->FKommentar});
    Rows.emplace_back();
    PanelCanClose = false;
}

bool TVarPanelModel::Check(std::string& message) {
    message.clear();
    // Runs backwards so that an erase does not shift rows still to be visited. Type and comment do
    // not count, so a row with only those goes too. One row is kept, hence a blank first row below
    // means an empty panel, which is valid.
    for (std::size_t i = Rows.size(); i-- > 0;)
        if (Blank(Rows[i].Adr) && Blank(Rows[i].Name) && Rows.size() > 1) Rows.erase(Rows.begin() + static_cast<std::ptrdiff_t>(i));
    if (Rows.empty()) Rows.emplace_back();
    if (Blank(Rows.front().Adr) && Blank(Rows.front().Name)) return PanelCanClose = true;
    for (const TVarRow& r : Rows) {
        const TVarRowValue v = ReadVarRow(r);
        if (!v.TypMessage.empty()) message = v.TypMessage + "\r\n";
        switch (v.Error) {
        case TVarRowError::None: continue;
        case TVarRowError::Name: message += "#110713_0749\r\nName \"" + r.Name + "\" leer oder nicht erlaubt"; break;
        case TVarRowError::Typ:
            message += "#110717_0654\r\nAls Typ nur erlaubt:\r\nBOOL, BYTE, WORD, INT, DWORD, DINT, REAL, LREAL, OKTO";
            break;
        case TVarRowError::Byte:
            message += "#110717_0655\r\nByteNr muss zwischen 0 und " + std::to_string(ScriptVarMaxByte(v.Typ)) +
                       " liegen (" + r.Typ + ").";
            break;
        case TVarRowError::Bit: message += "#110717_0656\r\nBitNr muss zwischen 0 und 7 liegen."; break;
        }
        return PanelCanClose = false;
    }
    return PanelCanClose = true;
}

void TVarPanelModel::GetDeklaData(TScriptDeklaB& dekla) {
    std::string unused;
    // Called for its removal of blank rows; the message is dropped because an invalid row does not
    // stop the write, it is left out below.
    if (!PanelCanClose) Check(unused);
    dekla.ClearLines();
    for (const TVarRow& r : Rows) {
        const TVarRowValue v = ReadVarRow(r);
        if (v.Error == TVarRowError::None) dekla.AddVar(v.Name, v.Typ, v.ByteNr, v.BitNr, r.Kom);
    }
}

TVarRow& TVarPanelModel::Clipboard() {
    static TVarRow line;
    return line;
}

void TVarPanelModel::NewLine(int32_t current) {
    const auto at = static_cast<std::size_t>(std::clamp<int32_t>(current, 0, static_cast<int32_t>(Rows.size())));
    Rows.insert(Rows.begin() + static_cast<std::ptrdiff_t>(at), TVarRow{});
}

void TVarPanelModel::PasteLine(int32_t current) {
    NewLine(current);
    // The same clamp as in NewLine, less one because the list has grown: with 3 rows and current
    // 7, the new row lands at index 3 and is filled there.
    Rows[static_cast<std::size_t>(std::clamp<int32_t>(current, 0, static_cast<int32_t>(Rows.size()) - 1))] = Clipboard();
}

void TVarPanelModel::CopyLine(int32_t current) const {
    if (current >= 0 && current < static_cast<int32_t>(Rows.size())) Clipboard() = Rows[static_cast<std::size_t>(current)];
}

void TVarPanelModel::CutLine(int32_t current) {
    if (current < 0 || current >= static_cast<int32_t>(Rows.size())) return;
    CopyLine(current);
    // The grid keeps one data row at least.
    if (Rows.size() > 1)
        Rows.erase(Rows.begin() + current);
    else
        Rows.front() = TVarRow{};
}

}  // namespace korvex::macros
