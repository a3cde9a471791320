/*
 * Reads the TYPE blocks of a source text into UDTs. ImportAwlQuelle walks the lines with one index
 * that the readers below it move on; TReader::Type takes a block from its head to END_TYPE, and
 * ReadSourceDecls turns the STRUCT body into a tree of TSourceDecl. AddSourceDecls writes that
 * tree into a scratch list and, if this succeeds, into the UDT's own list. Errors go through a
 * fail callback that throws with source name, line number and line text. Blocks before a failing
 * one have already been saved by then.
 */
#include "plc/blocks/AwlQuelleImport.h"

#include <memory>

#include "core/AsciiText.h"
#include "core/MakroException.h"
#include "core/TextUtils.h"
#include "plc/types/DataTypes.h"
#include "plc/types/OperandRecords.h"
#include "plc/blocks/S7DLValues.h"
#include "plc/blocks/S7DeklaB.h"
#include "plc/blocks/UdtList.h"

namespace korvex::blocks {

// Replaces character by character, so a position found in the result also fits the original text;
// SetArrayElement relies on this.
std::string UpperText(std::string_view text) {
    std::string u(text);
    for (char& c : u) c = korvex::UpperAscii(c);
    return u;
}

// The text must already be in upper case. The word has to end there: "END_TYPE;" matches END_TYPE,
// but "FUNCTION_BLOCK" does not match FUNCTION.
bool StartsWithWord(const std::string& upper, std::string_view word) {
    return upper.compare(0, word.size(), word) == 0 &&
           (upper.size() == word.size() || (!korvex::IsLetterOrDigit(upper[word.size()]) && upper[word.size()] != '_'));
}

void SplitSourceComment(const std::string& line, std::string& code, std::string& comment) {
    bool quoted = false;
    // Written as i + 1 < size because size - 1 would wrap around on an empty line. A "//" between
    // single quotes belongs to the value; a doubled quote switches the state twice and so leaves
    // it unchanged.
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

// On return i stands on the line with the end word, or at lines.size() when there was none;
// callers must test for the latter. The caller's own loop then steps past the end line.
std::vector<TSourceDecl> ReadSourceDecls(const std::vector<std::string>& lines, std::size_t& i, std::string_view endWord,
                                         const TSourceFail& fail, int32_t depth) {
    std::vector<TSourceDecl> decls;
    for (; i < lines.size(); ++i) {
        std::string code, comment;
        SplitSourceComment(lines[i], code, comment);
        if (code.empty()) continue;
        if (StartsWithWord(UpperText(code), endWord)) return decls;
        TSourceDecl d;
        d.Line = i;
        d.Comment = korvex::TrimBlanks(comment);
        const bool semi = code.back() == ';';
        if (semi) code.pop_back();
        const std::size_t colon = code.find(':');
        // A first colon that already belongs to ":=" means the type is missing, as in "Speed :=
        // 5;". The callback must not return: with npos, colon + 1 would be 0 and the whole line
        // would become the type.
        if (colon == std::string::npos || code.compare(colon, 2, ":=") == 0) fail(i, "\":\" fehlt");
        d.Name = korvex::TrimBlanks(code.substr(0, colon));
        d.Type = code.substr(colon + 1);
        // "Speed : INT := 5; // rpm" gives the name Speed, the type INT, the initial value 5 and
        // the comment rpm.
        if (const std::size_t init = d.Type.find(":="); init != std::string::npos) {
            d.Init = korvex::TrimBlanks(d.Type.substr(init + 2));
            d.Type.resize(init);
        }
        d.Type = korvex::TrimBlanks(d.Type);
        if (d.Name.empty() || d.Type.empty()) fail(i, "Name und Typ erwartet");
        if (UpperText(d.Type) == "STRUCT") {
            d.Struct = true;
            // Nesting deeper than any declaration needs is refused before it takes the stack.
            if (depth >= MaxStructDepth) fail(i, "STRUCT tiefer als " + std::to_string(MaxStructDepth) + " Ebenen verschachtelt");
            // Keeps the STRUCT line for the error text, because i has run to the end of the source
            // when END_STRUCT is missing. No semicolon is demanded after STRUCT itself.
            const std::size_t open = i++;
            d.Members = ReadSourceDecls(lines, i, "END_STRUCT", fail, depth + 1);
            if (i >= lines.size()) fail(open, "END_STRUCT fehlt");
        } else if (!semi) {
            fail(i, "\";\" fehlt");
        }
        decls.push_back(std::move(d));
    }
    return decls;
}

namespace {

// The type text a line takes: as written, or a plain UDT name quoted; tried on a probe.
std::string ResolvedType(const TSourceDecl& d, const TSourceFail& fail) {
    // Tries the type as written, then as a UDT name to be quoted, then as a UDT number. If all of
    // them fail, this text or that of the caught exception goes into the error.
    std::string why = "unbekannter Typ";
    try {
        TS7List probe;
        const TParaTypI kind = probe.AddNewLine("x", StatDekla, d.Type)->FParaTyp.ParaTypI;
        // A type that parses as a UDT counts only when the list knows that UDT.
        if (kind != NullTyp && (kind != UdtTyp || UdtList().GetUserDefinedType(Unquote(d.Type)))) return d.Type;
    } catch (const EMakroException& e) {
        why = e.what();
    }
    // A UDT of the program named plainly: its symbol in quotes.
    if (d.Type.front() != '"' && UdtList().GetUserDefinedType(d.Type)) return "\"" + d.Type + "\"";
    // "UDT1001", "UDT 1001": the type of that number (sources written with UDT numbers).
    const std::string up = UpperText(d.Type);
    if (up.rfind("UDT", 0) == 0) {
        const std::string digits = korvex::TrimBlanks(up.substr(3));
        // At most five digits, so std::stoi gets 99999 at the highest and can't overflow. "UDT
        // 1001" leaves "1001" here, while "UDT" alone or "UDT_A" is no number.
        if (!digits.empty() && digits.size() <= 5 && digits.find_first_not_of("0123456789") == std::string::npos)
            if (TUdt* u = UdtList().GetUserDefinedTypeByNr(std::stoi(digits))) return "\"" + u->UdtName() + "\"";
    }
    fail(d.Line, "Typ " + d.Type + ": " + why);
    return {};
}

// "ARRAY [1 .. 4] OF INT": the element type behind OF.
void SetArrayElement(TS7DL& l, const std::string& type, const TSourceDecl& d, const TSourceFail& fail) {
    if (l.FParaTyp.ParaTypI != Arr1Typ) return;
    // For "ARRAY [1 .. 4] OF INT" the last " OF " is found at 14, and the text from 18 on is
    // "INT".
    const std::size_t of = UpperText(type).rfind(" OF ");
    const TParaTyp element = of == std::string::npos ? TParaTyp{} : StrToParaTyp(korvex::TrimBlanks(type.substr(of + 4)));
    if (element.ParaTypI == NullTyp) fail(d.Line, "Typ " + type + ": Elementtyp fehlt");
    l.SetArrayPara(element);
    // Called after the element type is set, since an array's size depends on it.
    l.SizeOfS7Type();
}

void SetSourceInit(TS7DL& l, const TSourceDecl& d, const TSourceFail& fail) {
    l.SetKommentar(d.Comment);
    // The comment is set in either case; without an initial value the line keeps the default it
    // has.
    if (d.Init.empty()) return;
    int32_t at = 1, err = 0;
    StrToDefault(l, d.Init, at, err);
    if (err != 0) fail(d.Line, "Anfangswert " + d.Init + " passt nicht zum Typ");
}

// The members of a STRUCT line, a STRUCT among them with its own members.
void AddStructMembers(TS7DL& s, TDeklaTyp section, const std::vector<TSourceDecl>& members, const TSourceFail& fail) {
    for (const TSourceDecl& m : members) {
        auto line = std::make_unique<TS7DL>();
        line->FDeklaName = m.Name;
        line->FDeklaTyp = section;
        // The line s must already be a STRUCT here, as its StruDekluB is used without a test.
        line->FOwnerDeklaB = s.StruDekluB.get();
        TS7DL* raw = line.get();
        if (m.Struct) {
            // Has to come before the recursive call, which adds the inner members to this line's
            // own StruDekluB.
            raw->StrToPara("STRUCT", true);
            raw->SetKommentar(m.Comment);
            s.StruDekluB->AddS7DlBeforeEndStruct(std::move(line));
            AddStructMembers(*raw, section, m.Members, fail);
            continue;
        }
        const std::string type = ResolvedType(m, fail);
        raw->StrToPara(type, true);
        SetArrayElement(*raw, type, m, fail);
        // Ownership moves to the struct here; raw still points at the same line for the initial
        // value.
        s.StruDekluB->AddS7DlBeforeEndStruct(std::move(line));
        SetSourceInit(*raw, m, fail);
    }
}

}  // namespace

void AddSourceDecls(TS7List& list, TDeklaTyp section, const std::vector<TSourceDecl>& decls, const TSourceFail& fail) {
    for (const TSourceDecl& d : decls) {
        if (!d.Struct) {
            const std::string type = ResolvedType(d, fail);
            TS7DL* l = list.AddNewLine(d.Name, section, type);
            SetArrayElement(*l, type, d, fail);
            SetSourceInit(*l, d, fail);
            continue;
        }
        TS7DL* s = list.AddNewLine(d.Name, section, "STRUCT");
        s->SetKommentar(d.Comment);
        AddStructMembers(*s, section, d.Members, fail);
    }
}

}  // namespace korvex::blocks

namespace {

using korvex::blocks::SplitSourceComment;
using korvex::blocks::StartsWithWord;
std::string Upper(std::string_view s) { return korvex::blocks::UpperText(s); }

// What one TYPE block yields before any UDT is touched. Attributes holds "Key=Value" lines, each
// ended by CR LF, whether they came from braces or from plain attribute lines.
struct TTypeBlock {
    std::string Name, Title, Attributes;
    std::vector<korvex::blocks::TSourceDecl> Decls;
};

// "Alignment=DWORD": an attribute line as the block header writes it.
bool IsKeyValue(const std::string& code) {
    const std::size_t eq = code.find('=');
    // A blank before the "=" rules the line out, so "Alignment=DWORD" passes and "Alignment =
    // DWORD" does not. With no blank at all, find gives npos, which is never less than eq.
    if (eq == std::string::npos || eq == 0 || code.find(' ') < eq) return false;
    for (std::size_t i = 0; i < eq; ++i)
        if (!korvex::IsLetterOrDigit(code[i]) && code[i] != '_') return false;
    return true;
}

// Keeps references to the lines and the source name, and its fail callbacks keep a pointer to the
// reader; lines, name and reader must therefore outlive their use.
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
        // The last part needs no semicolon: semi then becomes the size, and from ends one beyond
        // it, which stops the loop. After a closing semicolon one empty part remains and is
        // skipped.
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

    // Expects i on the TYPE line and leaves it on the END_TYPE line. Header lines may come in any
    // order before the one STRUCT; after it only END_TYPE is accepted, apart from blank and
    // comment lines.
    TTypeBlock Type(std::size_t& i, const std::string& head) {
        TTypeBlock t;
        const std::size_t headLine = i;
        t.Name = korvex::TrimBlanks(head.substr(4));
        if (t.Name.empty()) Fail(i, "Name des TYPE fehlt");
        bool structDone = false;
        for (++i; i < FLines.size(); ++i) {
            std::string code, comment;
            SplitSourceComment(FLines[i], code, comment);
            const std::string up = Upper(code);
            if (code.empty()) continue;
            if (StartsWithWord(up, "END_TYPE")) {
                if (!structDone) Fail(i, "STRUCT ... END_STRUCT fehlt");
                return t;
            }
            {
                if (structDone) Fail(i, "END_TYPE erwartet");
                // The order of the tests counts: TITLE, VERSION, AUTHOR, FAMILY and NAME come
                // before IsKeyValue, so "VERSION=1" is passed over and does not become an
                // attribute.
                if (code.front() == '{') t.Attributes += Attributes(i, code);
                else if (StartsWithWord(up, "TITLE")) t.Title = korvex::TrimBlanks(code.substr(code.find('=') == std::string::npos ? 5 : code.find('=') + 1));
                else if (StartsWithWord(up, "VERSION") || StartsWithWord(up, "AUTHOR") || StartsWithWord(up, "FAMILY") ||
                         StartsWithWord(up, "NAME")) continue;
                else if (IsKeyValue(code)) t.Attributes += code + "\r\n";
                else if (StartsWithWord(up, "STRUCT")) {
                    const std::size_t open = i++;
                    // Returns with i on END_STRUCT, and the loop goes on with the line after it.
                    t.Decls = korvex::blocks::ReadSourceDecls(FLines, i, "END_STRUCT", Failer());
                    if (i >= FLines.size()) Fail(open, "END_STRUCT fehlt");
                    structDone = true;
                }
                else Fail(i, "STRUCT erwartet");
                continue;
            }
        }
        // Reports the TYPE line, since i is already past the last line here.
        Fail(headLine, "END_TYPE fehlt");
    }

    korvex::blocks::TSourceFail Failer() const {
        return [this](std::size_t line, const std::string& why) { Fail(line, why); };
    }

    const std::vector<std::string>& FLines;
    const std::string& FSource;
    std::size_t FFirst;
};

}  // namespace

// Returns the names of the imported types in source order; the first error ends the import by
// exception.
std::vector<std::string> ImportAwlQuelle(const std::vector<std::string>& lines, const std::string& sourceName,
                                         std::size_t firstLine) {
    TReader r(lines, sourceName, firstLine);
    std::vector<std::string> made;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        std::string code, up;
        if (!korvex::blocks::SourceStatement(lines[i], code, up)) continue;
        if (!StartsWithWord(up, "TYPE")) {
            // These block kinds get an error of their own that names the kind; other text outside
            // a TYPE block gets the general one.
            for (const char* kind : {"DATA_BLOCK", "FUNCTION_BLOCK", "FUNCTION", "ORGANIZATION_BLOCK"})
                if (StartsWithWord(up, kind)) r.Fail(i, std::string(kind) + " wird nicht importiert, nur TYPE");
            r.Fail(i, "TYPE erwartet");
        }
        // Moves i to END_TYPE, so an error when the UDT is created points at that line.
        TTypeBlock t = r.Type(i, code);
        // The lines on a scratch list first: a type or value that does not read stops the
        // import before the UDT is touched.
        TS7List scratch;
        korvex::blocks::AddSourceDecls(scratch, StatDekla, t.Decls, r.Failer());
        TUdt* udt = UdtList().CreateUserDefinedTypeBySym(t.Name);
        if (!udt || !udt->DekloB()) r.Fail(i, "TYPE " + t.Name + " kann nicht angelegt werden");
        korvex::blocks::AddSourceDecls(*udt->DekloB(), StatDekla, t.Decls, r.Failer());
        udt->DekloB()->UpdateMainDekla();
        // The header gets the attributes first because the align order is then asked from that
        // header. Without attributes the UDT's align order is not set here.
        udt->BauKopf.BaukopfAttribute = t.Attributes;
        if (!t.Attributes.empty()) udt->SetBauAlignOrder(udt->BauKopf.DeklaAlignOrder());
        if (!t.Title.empty()) udt->BauKopf.BauKom = {t.Title};
        udt->UdtSaveToFile();
        made.push_back(t.Name);
    }
    return made;
}
