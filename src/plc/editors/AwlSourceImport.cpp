/*
 * Turns the lines of an STL source into blocks of the program. ImportAwlSource looks for block
 * heads and passes TYPE sections to ImportAwlQuelle, data blocks to TCodeReader::DataBlock and
 * code blocks to TCodeReader::Block; the two readers share its line index and leave it on the
 * block's end line. Block rewrites the statements as the lines the STL view would show and lets
 * TAwlCodec parse them network by network. A line that cannot be read ends the import with an
 * EMakroException, while the blocks completed before it stay stored.
 */
#include "plc/editors/AwlSourceImport.h"

#include <memory>

#include "core/AsciiText.h"
#include "core/MakroException.h"
#include "core/TextUtils.h"
#include "plc/blocks/AwlQuelleImport.h"
#include "plc/blocks/BlockNeighbours.h"
#include "plc/blocks/S7Bau.h"
#include "plc/blocks/S7DB.h"
#include "plc/blocks/S7DLQueries.h"
#include "plc/blocks/S7DLValues.h"
#include "plc/blocks/UdtList.h"
#include "plc/blocks/S7DeklaB.h"
#include "plc/blocks/S7Netz.h"
#include "plc/blocks/SPSProgU.h"
#include "plc/editors/AwlMemoCodec.h"

namespace korvex::editors {

namespace {

// A code block about to be replaced is first closed in its editor, which must not keep the old
// one (a data block is closed by the data block list itself).
void CloseEditorOf(TOpt kind, uint16_t nr) {
    // Without an editor registry, or when the index is negative because no editor shows the block,
    // there is nothing to close.
    if (korvex::blocks::IBlockEditors* editors = korvex::blocks::BlockEditors())
        if (const int32_t open = editors->IndexOfBau("", kind, nr); open >= 0) editors->CloseItem(open);
}

using korvex::blocks::SplitSourceComment;
using korvex::blocks::StartsWithWord;
std::string Upper(std::string_view s) { return korvex::blocks::UpperText(s); }

// Searches depth first and returns the first match, or null. The recursion passes the whole name
// on and not a remainder, because FullName of an inner line is compared with the complete path
// such as "s.a". The pointer belongs to the list and is valid only as long as that line exists.
TS7DL* FindByFullName(const TS7List& list, const std::string& name) {
    for (std::size_t k = 0; k < list.Count(); ++k) {
        TS7DL* l = list.GetLine(k);
        if (FullName(*l) == name) return l;
        if (l->StruDekluB)
            if (TS7DL* inner = FindByFullName(*l->StruDekluB, name)) return inner;
    }
    return nullptr;
}

// Head and End are in capitals because they are compared with the upper-cased line; the first
// entry whose Head matches is taken.
struct TKind {
    const char* Head;
    const char* End;
    TOpt Opt;
};
constexpr TKind Kinds[] = {
    {"FUNCTION_BLOCK", "END_FUNCTION_BLOCK", FB_Opt},
    {"FUNCTION", "END_FUNCTION", FC_Opt},
    {"ORGANIZATION_BLOCK", "END_ORGANIZATION_BLOCK", OB_Opt},
};

class TCodeReader {
public:
    TCodeReader(const std::vector<std::string>& lines, const std::string& source) : FLines(lines), FSource(source) {}

    // Takes a zero-based index and reports it one-based, followed by the line's text. An index
    // behind the last line is allowed and gives an empty text.
    [[noreturn]] void Fail(std::size_t i, const std::string& why) const {
        throw EMakroException(FSource + " Zeile " + std::to_string(i + 1) + ": " + why + "\r\n" +
                              (i < FLines.size() ? FLines[i] : std::string()));
    }

    // The block from its head line to its end line; i moves onto the end line.
    std::unique_ptr<TS7Bau> Block(std::size_t& i, const TKind& kind, const std::string& head) {
        const std::size_t headLine = i;
        // "FUNCTION FC 7 : VOID": the number behind the kind's letters.
        std::string rest = head.substr(std::string(kind.Head).size());
        if (const std::size_t colon = rest.find(':'); colon != std::string::npos) rest.resize(colon);
        const uint16_t nr = Number(i, rest, kind.Opt);
        auto bau = std::make_unique<TS7Bau>(kind.Opt, nr);
        // The source declares everything: no default locals of a new block.
        bau->FDeklaB->ClearLines();
        bool body = false;
        TS7Netz* netz = nullptr;
        std::vector<std::string> memo;
        std::vector<std::size_t> memoLine;
        bool inCall = false, titleTaken = false;
        // Parses the collected statements into the current network, so it has to run before netz
        // moves on to the next one and once more at the block's end line. A network without
        // statements is left as it is.
        auto flush = [&](std::size_t at) {
            if (!netz) return;
            if (!memo.empty()) {
                TAwlCodec codec(*netz, bau.get(), TAwlLayout{});
                memo.emplace_back();  // the view's empty line behind the network
                codec.Parse(memo);
                for (int32_t k = 0; k < netz->Count(); ++k)
                    if (netz->an(k)->ErrNo != 0)
                        Fail(memoLine.empty() ? at : memoLine[std::min<std::size_t>(static_cast<std::size_t>(k), memoLine.size() - 1)],
                             "Fehler " + std::to_string(netz->an(k)->ErrNo) + " in der Anweisung");
            }
            memo.clear();
            memoLine.clear();
        };
        for (++i; i < FLines.size(); ++i) {
            std::string code, comment;
            SplitSourceComment(FLines[i], code, comment);
            const std::string up = Upper(code);
            if (StartsWithWord(up, kind.End)) {
                flush(i);
                return bau;
            }
            // Up to BEGIN the lines belong to the block's head: comments, properties and
            // declaration sections. From BEGIN on they are networks and statements, and a VAR line
            // is no longer recognised as a section.
            if (!body) {
                if (code.empty() && !comment.empty()) {
                    bau->BauKopf.BauKom.push_back(comment);
                } else if (code.empty()) {
                    continue;
                } else if (StartsWithWord(up, "BEGIN")) {
                    body = true;
                    // Runs once, when the sections before BEGIN have been added and before the
                    // codec sees the first statement of the block.
                    bau->FDeklaB->UpdateMainDekla();
                } else if (const TDeklaTyp found = SectionOf(up, kind.Opt); found != NullDekla) {
                    // The section's head line is remembered because ReadSourceDecls moves i
                    // forward; if it runs off the end of the source, the error points at the VAR
                    // line that was never closed.
                    const std::size_t open = i++;
                    const auto decls = korvex::blocks::ReadSourceDecls(FLines, i, "END_VAR", Failer());
                    if (i >= FLines.size()) Fail(open, "END_VAR fehlt");
                    korvex::blocks::AddSourceDecls(*bau->FDeklaB, found, decls, Failer());
                } else if (StartsWithWord(up, "TITLE")) {
                    // The title is what follows "=", or what follows the five letters of TITLE
                    // when there is none: "TITLE = Motor" and "TITLE Motor" both give "Motor".
                    bau->BauKopf.Titel_o_UdtName = korvex::TrimBlanks(code.substr(code.find('=') == std::string::npos ? 5 : code.find('=') + 1));
                } else if (StartsWithWord(up, "AUTHOR")) {
                    bau->BauKopf.author = Value(code);
                } else if (StartsWithWord(up, "FAMILY")) {
                    bau->BauKopf.family = Value(code);
                } else if (StartsWithWord(up, "VERSION")) {
                    bau->BauKopf.KopfVersion = Value(code);
                } else if (StartsWithWord(up, "NAME") || StartsWithWord(up, "CODE_VERSION1")) {
                    // These two properties are accepted but not kept.
                    continue;
                } else if (up == "KNOW_HOW_PROTECT") {
                    bau->BauKopf.KnowHow = true;
                } else if (up == "STANDARD") {
                    bau->BauKopf.KopfStandard = true;
                } else if (up == "READ_ONLY") {
                    bau->BauKopf.ReadOnly = true;
                } else if (code.find('=') != std::string::npos && code.find(' ') > code.find('=')) {
                    bau->BauKopf.BaukopfAttribute += code + "\r\n";
                } else {
                    Fail(i, "VAR-Abschnitt oder BEGIN erwartet");
                }
                continue;
            }
            if (StartsWithWord(up, "NETWORK")) {
                flush(i);
                // The block comes with its first network; every further NETWORK adds one.
                netz = (netz || bau->Count() == 0) ? bau->AddNewNetz() : bau->an(0);
                titleTaken = false;
                inCall = false;
                continue;
            }
            // Blank lines between BEGIN and the first network.
            if (!netz && code.empty() && comment.empty()) continue;
            if (!netz) Fail(i, "NETWORK erwartet");
            // TITLE counts as the network's title only once and only before the first statement.
            // It is stored as a line of the network comment, in the order in which it was read.
            if (!titleTaken && memo.empty() && StartsWithWord(up, "TITLE")) {
                netz->NetzKommentar.push_back(korvex::TrimBlanks(code.substr(code.find('=') == std::string::npos ? 5 : code.find('=') + 1)));
                titleTaken = true;
                continue;
            }
            // Comments before the first statement describe the network and go to its comment, and
            // blank lines there are dropped.
            if (code.empty() && memo.empty()) {
                if (!comment.empty()) netz->NetzKommentar.push_back(comment);
                continue;
            }
            if (code.empty()) {
                // Between statements a comment line stays in place as a line of its own. A blank
                // line becomes a bare "//", which keeps memo and memoLine in step with the source.
                memo.push_back("//" + comment);
                memoLine.push_back(i);
                continue;
            }
            // Statements lose the source's ";"; a CALL's parameter list becomes one line per
            // parameter, as the STL view shows it.
            if (StartsWithWord(up, "CALL")) {
                std::string call = code;
                // An opening bracket at the end of the line starts the parameter list. "CALL FC 1
                // (", "IN := 5," and "OUT := MW 2);" become the three lines "CALL FC 1", "IN := 5"
                // and "OUT := MW 2".
                inCall = call.back() == '(';
                if (inCall || call.back() == ';') call.pop_back();
                memo.push_back(korvex::TrimBlanks(call) + (comment.empty() ? "" : " //" + comment));
                memoLine.push_back(i);
                continue;
            }
            std::string stmt = code;
            if (inCall) {
                // The closing ");" sits behind the last parameter and ends the list, so the next
                // line is again read as a statement that ends in ";".
                if (stmt.size() >= 2 && stmt.compare(stmt.size() - 2, 2, ");") == 0) {
                    stmt.resize(stmt.size() - 2);
                    inCall = false;
                } else if (!stmt.empty() && stmt.back() == ',') {
                    stmt.pop_back();
                }
            } else if (!stmt.empty() && stmt.back() == ';') {
                stmt.pop_back();
            }
            memo.push_back(korvex::TrimBlanks(stmt) + (comment.empty() ? "" : " //" + comment));
            memoLine.push_back(i);
        }
        Fail(headLine, std::string(kind.End) + " fehlt");
    }

    // "DATA_BLOCK DB n": an instance of an FB or UDT, or a STRUCT of its own; the values
    // behind BEGIN. Everything is checked on scratch lines before the block is made.
    std::string DataBlock(std::size_t& i, const std::string& head) {
        const std::size_t headLine = i;
        // The 10 skips the letters of DATA_BLOCK, leaving " DB 5" or a quoted symbol for Number.
        const uint16_t nr = Number(i, head.substr(10), DB_Opt);
        TS7BauKopf kopf;
        std::string instanceOf;
        std::vector<korvex::blocks::TSourceDecl> decls;
        std::vector<std::pair<std::size_t, std::string>> values;
        bool body = false;
        for (++i; i < FLines.size(); ++i) {
            std::string code, comment;
            SplitSourceComment(FLines[i], code, comment);
            const std::string up = Upper(code);
            if (StartsWithWord(up, "END_DATA_BLOCK")) break;
            if (code.empty()) {
                if (!comment.empty() && !body) kopf.BauKom.push_back(comment);
                continue;
            }
            if (body) {
                // Assignments are only collected with their line index here; they are resolved
                // once the declaration they refer to is known.
                values.emplace_back(i, code);
            } else if (StartsWithWord(up, "STRUCT")) {
                const std::size_t open = i++;
                decls = korvex::blocks::ReadSourceDecls(FLines, i, "END_STRUCT", Failer());
                if (i >= FLines.size()) Fail(open, "END_STRUCT fehlt");
            } else if (StartsWithWord(up, "BEGIN")) {
                body = true;
            } else if (StartsWithWord(up, "FB") || StartsWithWord(up, "SFB") || StartsWithWord(up, "UDT")) {
                instanceOf = up;
            } else if (StartsWithWord(up, "TITLE")) {
                kopf.Titel_o_UdtName = korvex::TrimBlanks(code.substr(code.find('=') == std::string::npos ? 5 : code.find('=') + 1));
            } else if (StartsWithWord(up, "AUTHOR")) {
                kopf.author = Value(code);
            } else if (StartsWithWord(up, "FAMILY")) {
                kopf.family = Value(code);
            } else if (StartsWithWord(up, "VERSION")) {
                kopf.KopfVersion = Value(code);
            } else if (StartsWithWord(up, "NAME")) {
                continue;
            } else if (code.find('=') != std::string::npos && code.find(' ') > code.find('=')) {
                kopf.BaukopfAttribute += code + "\r\n";
            } else {
                Fail(i, "STRUCT, FB, UDT oder BEGIN erwartet");
            }
        }
        if (i >= FLines.size()) Fail(headLine, "END_DATA_BLOCK fehlt");
        // Stays null for a data block with a STRUCT of its own; otherwise it is the declaration of
        // the FB, SFB or UDT, which must be in the program by now.
        TS7DeklaB* vorlage = nullptr;
        if (!instanceOf.empty()) {
            const std::size_t blank = instanceOf.find(' ');
            const std::string what = instanceOf.substr(0, blank);
            const uint16_t of = Number(headLine, instanceOf.substr(blank == std::string::npos ? what.size() : blank),
                                       what == "UDT" ? UDTOpt : FB_Opt);
            if (what == "UDT") {
                if (TUdt* u = UdtList().GetUserDefinedTypeByNr(of)) vorlage = u->DekloB();
            } else {
                vorlage = DeklaList().GiveDekla(what == "FB" ? FB_Opt : SFBOpt, of);
            }
            if (!vorlage) Fail(headLine, instanceOf + " nicht im Programm");
        }
        // The lines on a scratch list first, with their initial and actual values.
        TS7List scratch;
        auto declare = [&](TS7List& list) { korvex::blocks::AddSourceDecls(list, StatDekla, decls, Failer()); };
        // Splits "w[1] := 5;" into the name "w[1]" and the value "5". The text is never empty, as
        // blank lines were skipped while reading, so back() is valid.
        auto assign = [&](TS7List& list) {
            for (const auto& [line, text] : values) {
                std::string t = text;
                if (t.back() == ';') t.pop_back();
                const std::size_t eq = t.find(":=");
                if (eq == std::string::npos) Fail(line, "\":=\" fehlt");
                const std::string name = korvex::TrimBlanks(t.substr(0, eq));
                // "s.a", "w[1]": the names the source writes for members and elements.
                TS7DL* target = FindByFullName(list, name);
                if (!target) Fail(line, "Name " + name + " nicht in der Deklaration");
                int32_t at = 1;
                // StrToValue knows nothing of the source, so its exception is caught and thrown
                // again with the line it belongs to.
                try {
                    StrToValue(*target, korvex::TrimBlanks(t.substr(eq + 2)), at);
                } catch (const EMakroException& e) {
                    Fail(line, std::string("Wert: ") + e.what());
                }
            }
        };
        declare(scratch);
        // The defaults go in before the assignments, so that a value behind BEGIN prevails and
        // unnamed lines keep their initial value.
        DefaultToValue(scratch);
        // With a template the scratch list holds no lines of it, so names and values are then
        // checked in the assignment to the new block further down. That too happens before
        // SetBlock, so a bad value does not replace a stored data block.
        if (!vorlage) assign(scratch);
        auto db = std::make_unique<TS7DB>(DB_Opt, NrSym(nr), vorlage);
        db->BauKopf.Titel_o_UdtName = kopf.Titel_o_UdtName;
        db->BauKopf.author = kopf.author;
        db->BauKopf.family = kopf.family;
        db->BauKopf.KopfVersion = kopf.KopfVersion;
        db->BauKopf.BauKom = kopf.BauKom;
        db->BauKopf.BaukopfAttribute = kopf.BaukopfAttribute;
        // A block made from a template is not declared again here; the lines of its own STRUCT are
        // added a second time, now to the real block.
        if (!vorlage) {
            declare(*db->DekloB());
            DefaultToValue(*db->DekloB());
        }
        assign(*db->DekloB());
        db->DekloB()->UpdateMainDekla();
        // Ownership passes to the list and db is empty afterwards, so saving goes through the
        // returned pointer.
        TS7DB* kept = DbList().SetBlock(std::move(db));
        kept->SaveToFile();
        return "DB " + std::to_string(nr);
    }

private:
    // The block number behind the kind's letters, or the number the symbol table gives a
    // quoted symbol of that kind ("FUNCTION \"FC_Q\" : VOID").
    uint16_t Number(std::size_t i, std::string rest, TOpt kind) const {
        rest = korvex::TrimBlanks(rest);
        if (!rest.empty() && rest.front() == '"') {
            const std::size_t close = rest.find('"', 1);
            if (close == std::string::npos) Fail(i, "Anführungszeichen nicht geschlossen");
            const std::string symbol = rest.substr(1, close - 1);
            TAdrs adr;
            TParaTyp typ;
            if (!korvex::BlockNeighbours().GiveAdr(symbol, nullptr, adr, typ))
                Fail(i, "Symbol " + symbol + " ist nicht in der Symboltabelle");
            // The symbol's address carries a data block's number in DBNr and that of the other
            // kinds in ByteNr. The kind has to match as well: a symbol that names an FB is refused
            // behind FUNCTION.
            const int32_t nr = kind == DB_Opt ? adr.DBNr : adr.ByteNr;
            if (adr.Opt != kind || nr < 1 || nr > 65535) Fail(i, "Symbol " + symbol + " ist kein Baustein dieser Art");
            return static_cast<uint16_t>(nr);
        }
        std::size_t d = 0;
        while (d < rest.size() && !korvex::IsDigit(rest[d])) ++d;
        const std::string digits = rest.substr(d);
        // The digits must reach to the end of the text, so "FC 7 x" is refused. The length is
        // tested before std::stoi runs, which keeps the conversion from overflowing; "DB 70000"
        // passes that test and fails the range check.
        if (digits.empty() || digits.size() > 5 || digits.find_first_not_of("0123456789") != std::string::npos ||
            std::stoi(digits) < 1 || std::stoi(digits) > 65535)
            Fail(i, "Bausteinnummer erwartet");
        return static_cast<uint16_t>(std::stoi(digits));
    }

    // "AUTHOR : 'abc'" gives "abc"; without a colon the value is empty.
    static std::string Value(const std::string& code) {
        const std::size_t colon = code.find(':');
        return colon == std::string::npos ? std::string() : StripSingleQuotes(korvex::TrimBlanks(code.substr(colon + 1)));
    }

    // The returned function holds this reader's address and must not be used after the reader is
    // gone.
    korvex::blocks::TSourceFail Failer() const {
        return [this](std::size_t line, const std::string& why) { Fail(line, why); };
    }

    // An FC gets section kinds of its own for its parameters, while VAR_TEMP and VAR are the same
    // for all kinds. Plain VAR is reached only when none of the longer words matched, and
    // NullDekla means that the line opens no section.
    static TDeklaTyp SectionOf(const std::string& up, TOpt kind) {
        const bool fc = kind == FC_Opt;
        if (StartsWithWord(up, "VAR_INPUT")) return fc ? FInDekla : InDekla;
        if (StartsWithWord(up, "VAR_OUTPUT")) return fc ? FOutDekla : OutDekla;
        if (StartsWithWord(up, "VAR_IN_OUT")) return fc ? FInOutDekla : InOutDekla;
        if (StartsWithWord(up, "VAR_TEMP")) return TempDekla;
        if (StartsWithWord(up, "VAR")) return StatDekla;
        return NullDekla;
    }

    // Both are references, so the lines and the source name must outlive the reader.
    const std::vector<std::string>& FLines;
    const std::string& FSource;
};

}  // namespace

std::vector<std::string> ImportAwlSource(const std::vector<std::string>& lines, const std::string& sourceName) {
    TCodeReader r(lines, sourceName);
    std::vector<std::string> made;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        std::string code, up;
        if (!korvex::blocks::SourceStatement(lines[i], code, up)) continue;
        if (StartsWithWord(up, "TYPE")) {
            std::size_t end = i + 1;
            while (end < lines.size() && !StartsWithWord(Upper(korvex::TrimBlanks(lines[end])), "END_TYPE")) ++end;
            const std::vector<std::string> slice(lines.begin() + static_cast<std::ptrdiff_t>(i),
                                                 lines.begin() + static_cast<std::ptrdiff_t>(std::min(end + 1, lines.size())));
            // The slice is numbered from its own start, so the one-based number of its first line
            // in the whole source goes along. Without an END_TYPE the slice reaches to the end of
            // the source and the loop ends after it.
            for (const std::string& n : ImportAwlQuelle(slice, sourceName, i + 1)) made.push_back(n);
            i = end;
            continue;
        }
        const TKind* kind = nullptr;
        for (const TKind& k : Kinds)
            if (StartsWithWord(up, k.Head)) {
                kind = &k;
                break;
            }
        if (!kind && StartsWithWord(up, "DATA_BLOCK")) {
            made.push_back(r.DataBlock(i, code));
            continue;
        }
        if (!kind) {
            r.Fail(i, "TYPE, FUNCTION, FUNCTION_BLOCK oder ORGANIZATION_BLOCK erwartet");
        }
        std::unique_ptr<TS7Bau> bau = r.Block(i, *kind, code);
        // Kind and number are read now because bau is empty once it has been moved into the list.
        const TOpt opt = bau->GetBauTyp();
        const uint16_t nr = bau->GetBauNr();
        CloseEditorOf(opt, nr);
        // The old block and its file go only after the new one has been read completely, so a
        // source error leaves the existing block in place. The removal comes before
        // SetCodeBaustein, as it finds its block by the same kind and number that the new one has.
        CodeBausteinList().Loesche_Mit_File(opt, nr);
        CodeBausteinList().SetCodeBaustein(std::move(bau));
        made.push_back(std::string(opt == FB_Opt ? "FB " : opt == FC_Opt ? "FC " : "OB ") + std::to_string(nr));
    }
    return made;
}

}  // namespace korvex::editors
