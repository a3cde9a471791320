#include "plc/blocks/AwlQuelleImport.h"

#include <memory>

#include "core/AsciiText.h"
#include "core/MakroException.h"
#include "core/TextUtils.h"
#include "plc/types/OperandRecords.h"
#include "plc/blocks/S7DeklaB.h"
#include "plc/blocks/UdtList.h"

namespace korvex::blocks {

std::string UpperText(std::string_view text) {
    std::string u(text);
    for (char& c : u) c = korvex::UpperAscii(c);
    return u;
}

bool StartsWithWord(const std::string& upper, std::string_view word) {
    return upper.compare(0, word.size(), word) == 0 &&
           (upper.size() == word.size() || (!korvex::IsLetterOrDigit(upper[word.size()]) && upper[word.size()] != '_'));
}

void SplitSourceComment(const std::string& line, std::string& code, std::string& comment) {
    bool quoted = false;
    for (std::size_t i = 0; i + 1 < line.size(); ++i) {
        if (line[i] == '\'') quoted = !quoted;
        if (!quoted && line[i] == '/' && line[i + 1] == '/') {
            code = korvex::TrimBlanks(line.substr(0, i));
            comment = line.substr(i + 2);
            return;
        }
    }
    code = korvex::TrimBlanks(line);
    comment.clear();
}

bool SourceStatement(const std::string& line, std::string& code, std::string& upper) {
    std::string comment;
    SplitSourceComment(line, code, comment);
    upper = UpperText(code);
    return !code.empty();
}

}  // namespace korvex::blocks

namespace {

using korvex::blocks::SplitSourceComment;
using korvex::blocks::StartsWithWord;
std::string Upper(std::string_view s) { return korvex::blocks::UpperText(s); }

struct TMember {
    std::string Name, Type, Comment;
    std::size_t Line = 0;
};

struct TTypeBlock {
    std::string Name, Title, Attributes;
    std::vector<TMember> Members;
};

// "Alignment=DWORD": an attribute line as the block header writes it.
bool IsKeyValue(const std::string& code) {
    const std::size_t eq = code.find('=');
    if (eq == std::string::npos || eq == 0 || code.find(' ') < eq) return false;
    for (std::size_t i = 0; i < eq; ++i)
        if (!korvex::IsLetterOrDigit(code[i]) && code[i] != '_') return false;
    return true;
}

class TReader {
public:
    TReader(const std::vector<std::string>& lines, const std::string& source, std::size_t firstLine)
        : FLines(lines), FSource(source), FFirst(firstLine) {}

    [[noreturn]] void Fail(std::size_t i, const std::string& why) const {
        throw EMakroException(FSource + " Zeile " + std::to_string(i + FFirst) + ": " + why + "\r\n" +
                              (i < FLines.size() ? FLines[i] : std::string()));
    }

    // "{ Alignment := 'DWORD' ; ByteOrder := 'LittleEndian' }" into "Alignment=DWORD\r\n..."
    std::string Attributes(std::size_t i, const std::string& code) const {
        const std::size_t close = code.find('}');
        if (close == std::string::npos) Fail(i, "\"}\" fehlt");
        std::string out;
        std::string inner = code.substr(1, close - 1);
        std::size_t from = 0;
        while (from <= inner.size()) {
            std::size_t semi = inner.find(';', from);
            if (semi == std::string::npos) semi = inner.size();
            const std::string part = korvex::TrimBlanks(inner.substr(from, semi - from));
            from = semi + 1;
            if (part.empty()) continue;
            const std::size_t assign = part.find(":=");
            if (assign == std::string::npos) Fail(i, "\":=\" fehlt im Attribut");
            out += korvex::TrimBlanks(part.substr(0, assign)) + "=" +
                   StripSingleQuotes(korvex::TrimBlanks(part.substr(assign + 2))) + "\r\n";
        }
        return out;
    }

    TTypeBlock Type(std::size_t& i, const std::string& head) {
        TTypeBlock t;
        const std::size_t headLine = i;
        t.Name = korvex::TrimBlanks(head.substr(4));
        if (t.Name.empty()) Fail(i, "Name des TYPE fehlt");
        bool inStruct = false, structDone = false;
        for (++i; i < FLines.size(); ++i) {
            std::string code, comment;
            SplitSourceComment(FLines[i], code, comment);
            const std::string up = Upper(code);
            if (code.empty()) continue;
            if (StartsWithWord(up, "END_TYPE")) {
                if (!structDone) Fail(i, "STRUCT ... END_STRUCT fehlt");
                return t;
            }
            if (!inStruct) {
                if (structDone) Fail(i, "END_TYPE erwartet");
                if (code.front() == '{') t.Attributes += Attributes(i, code);
                else if (StartsWithWord(up, "TITLE")) t.Title = korvex::TrimBlanks(code.substr(code.find('=') == std::string::npos ? 5 : code.find('=') + 1));
                else if (StartsWithWord(up, "VERSION") || StartsWithWord(up, "AUTHOR") || StartsWithWord(up, "FAMILY") ||
                         StartsWithWord(up, "NAME")) continue;
                else if (IsKeyValue(code)) t.Attributes += code + "\r\n";
                else if (StartsWithWord(up, "STRUCT")) inStruct = true;
                else Fail(i, "STRUCT erwartet");
                continue;
            }
            if (StartsWithWord(up, "END_STRUCT")) {
                inStruct = false;
                structDone = true;
                continue;
            }
            t.Members.push_back(Member(i, code, comment));
        }
        Fail(headLine, "END_TYPE fehlt");
    }

    TMember Member(std::size_t i, std::string code, const std::string& comment) const {
        if (code.empty() || code.back() != ';') Fail(i, "\";\" fehlt");
        code.pop_back();
        const std::size_t colon = code.find(':');
        if (colon == std::string::npos || code.compare(colon, 2, ":=") == 0) Fail(i, "\":\" fehlt");
        TMember m;
        m.Line = i;
        m.Name = korvex::TrimBlanks(code.substr(0, colon));
        std::string type = code.substr(colon + 1);
        if (const std::size_t init = type.find(":="); init != std::string::npos) type.resize(init);
        m.Type = korvex::TrimBlanks(type);
        m.Comment = korvex::TrimBlanks(comment);
        if (m.Name.empty() || m.Type.empty()) Fail(i, "Name und Typ erwartet");
        if (StartsWithWord(Upper(m.Type), "STRUCT")) Fail(i, "STRUCT in einem TYPE wird nicht importiert");
        return m;
    }

    const std::vector<std::string>& FLines;
    const std::string& FSource;
    std::size_t FFirst;
};

}  // namespace

std::vector<std::string> ImportAwlQuelle(const std::vector<std::string>& lines, const std::string& sourceName,
                                         std::size_t firstLine) {
    TReader r(lines, sourceName, firstLine);
    std::vector<std::string> made;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        std::string code, up;
        if (!korvex::blocks::SourceStatement(lines[i], code, up)) continue;
        if (!StartsWithWord(up, "TYPE")) {
            for (const char* kind : {"DATA_BLOCK", "FUNCTION_BLOCK", "FUNCTION", "ORGANIZATION_BLOCK"})
                if (StartsWithWord(up, kind)) r.Fail(i, std::string(kind) + " wird nicht importiert, nur TYPE");
            r.Fail(i, "TYPE erwartet");
        }
        TTypeBlock t = r.Type(i, code);
        // Every member type is tried on a scratch list first: a type that does not parse
        // stops the import before the UDT is touched.
        // A plain name that is no elementary type names another UDT ("Motor" for
        // "\"Motor\"", as the L5K import writes it).
        TS7List scratch;
        for (TMember& m : t.Members) {
            std::string why = "unbekannter Typ";
            try {
                const TS7DL* l = scratch.AddNewLine(m.Name, StatDekla, m.Type);
                const TParaTypI kind = l->FParaTyp.ParaTypI;
                if (kind != NullTyp && (kind != UdtTyp || UdtList().GetUserDefinedType(Unquote(m.Type)))) continue;
            } catch (const EMakroException& e) {
                why = e.what();
            }
            if (m.Type.front() == '"' || !UdtList().GetUserDefinedType(m.Type)) r.Fail(m.Line, "Typ " + m.Type + ": " + why);
            m.Type = "\"" + m.Type + "\"";
        }
        TUdt* udt = UdtList().CreateUserDefinedTypeBySym(t.Name);
        if (!udt || !udt->DekloB()) r.Fail(i, "TYPE " + t.Name + " kann nicht angelegt werden");
        for (const TMember& m : t.Members) udt->DekloB()->AddNewLine(m.Name, StatDekla, m.Type)->SetKommentar(m.Comment);
        udt->BauKopf.BaukopfAttribute = t.Attributes;
        if (!t.Attributes.empty()) udt->SetBauAlignOrder(udt->BauKopf.DeklaAlignOrder());
        if (!t.Title.empty()) udt->BauKopf.BauKom = {t.Title};
        udt->UdtSaveToFile();
        made.push_back(t.Name);
    }
    return made;
}
