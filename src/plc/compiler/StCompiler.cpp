/*
 * Translates structured text into STL statements and compiles these into an FC or OB. TScanner
 * cuts the text into tokens; TTranslator parses them by recursive descent, builds a small tree for
 * each expression and emits its statements at once. Each emitted line keeps the text offset it
 * came from, by which later errors are shown in the ST source. CompileStBau turns the lines into
 * one network of a new block and runs the block compiler; CompileStFileFor does this for a file
 * and reports the errors. Program must run before Finish, which places a label still waiting.
 */
#include "plc/compiler/StCompiler.h"

#include <cctype>
#include <memory>
#include <filesystem>
#include <map>
#include <optional>

#include "core/ErrorNumbers.h"
#include "core/platform/FileLookup.h"
#include "plc/blocks/S7Bau.h"
#include "plc/blocks/S7DeklaB.h"
#include "plc/compiler/S7Compiler.h"
#include "plc/compiler/S7OperTextServices.h"
#include "plc/operands/S7OperandReader.h"
#include "plc/types/BlockNames.h"
#include "plc/types/ConstScan.h"
#include "plc/types/OperandModel.h"
#include "plc/types/StlCommand.h"

#include "core/BoundedReader.h"
#include "core/Location.h"
#include "core/MakroException.h"
#include "core/Meldungen.h"
#include "core/ByteWriter.h"

namespace korvex::compiler {

namespace {

// ---- scanner ------------------------------------------------------------------------------

enum class TTok : uint8_t { End, Ident, Number, Symbol, Op };

// Upper is filled for identifiers and numbers only; an operator or a quoted symbol leaves it
// empty. Pos is an offset into the text, counted from 0.
struct TToken {
    TTok Kind = TTok::End;
    std::string Text;   // as written (an operator's characters)
    std::string Upper;  // capitals of an identifier
    int32_t Pos = 0;
};

// "#" may start a name but not continue one, so "#Start" is one token.
bool IsIdentStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_' || c == '#'; }
bool IsIdentPart(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }
bool IsDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

std::string Upper(std::string_view s) {
    std::string u(s);
    for (char& c : u) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return u;
}

// An area letter with an optional size letter and nothing else ("E", "MW", "PEW", "DBX").
bool IsAreaPrefix(const std::string& u) {
    static const char* const kPrefixes[] = {"E",  "A",  "M",  "I",  "Q",   "EB",  "EW",  "ED",  "AB",  "AW",
                                            "AD", "MB", "MW", "MD", "IB",  "IW",  "ID",  "QB",  "QW",  "QD",
                                            "T",  "Z",  "C",  "PEB", "PEW", "PED", "PAB", "PAW", "PAD", "DB"};
    for (const char* p : kPrefixes)
        if (u == p) return true;
    return false;
}

// An address written in one word: the area prefix, then the byte number ("MW10", "E0").
bool IsAddressWord(const std::string& u, std::size_t& digitsAt) {
    std::size_t i = 0;
    while (i < u.size() && std::isalpha(static_cast<unsigned char>(u[i]))) ++i;
    // Fails for a word without letters, without digits or with an unlisted prefix, and leaves
    // digitsAt alone then. "MW10" gives digitsAt 2.
    if (i == 0 || i == u.size() || !IsAreaPrefix(u.substr(0, i))) return false;
    for (std::size_t k = i; k < u.size(); ++k)
        if (!IsDigit(u[k])) return false;
    digitsAt = i;
    return true;
}

class TScanner {
public:
    TScanner(std::string_view text, TErrList& errors) : T(text), Errors(errors) {}

    // The list ends with an End token in the failing cases too, because a token is returned with
    // its default kind there. TTranslator::Cur relies on a list that is never empty.
    std::vector<TToken> All() {
        std::vector<TToken> out;
        for (;;) {
            TToken t = Next();
            const bool end = t.Kind == TTok::End;
            out.push_back(std::move(t));
            if (end || Failed) break;
        }
        return out;
    }
    bool Failed = false;

private:
    // Reads past the end yield '\0', which matches none of the characters looked for, so the
    // lookahead by one needs no bounds check of its own.
    char At(std::size_t i) const { return i < T.size() ? T[i] : '\0'; }

    void SkipBlanksAndComments() {
        for (;;) {
            while (P < T.size() && std::isspace(static_cast<unsigned char>(T[P]))) ++P;
            if (At(P) == '(' && At(P + 1) == '*') {
                const std::size_t start = P;
                // The search starts behind the opening pair, so "(*)" does not close itself.
                // Comments do not nest: the first "*)" ends them.
                const std::size_t close = T.find("*)", P + 2);
                if (close == std::string_view::npos) {
                    Fail(start, "Kommentar ohne Ende \"*)\"");
                    P = T.size();
                    return;
                }
                P = close + 2;
            } else if (At(P) == '/' && At(P + 1) == '/') {
                while (P < T.size() && T[P] != '\n') ++P;
            } else {
                return;
            }
        }
    }

    TToken Next() {
        SkipBlanksAndComments();
        TToken t;
        t.Pos = static_cast<int32_t>(P);
        if (P >= T.size() || Failed) return t;
        const char c = T[P];
        if (IsIdentStart(c)) {
            std::size_t e = P + 1;
            while (e < T.size() && IsIdentPart(T[e])) ++e;
            t.Kind = TTok::Ident;
            t.Text = std::string(T.substr(P, e - P));
            t.Upper = Upper(t.Text);
            P = e;
            // "E0.1", "DB1.DBX0.0": the dotted rest belongs to the address.
            std::size_t digitsAt = 0;
            if (IsAddressWord(t.Upper, digitsAt)) {
                // Each round takes one dot and the word behind it: "DB1.DBX0.0" starts as "DB1",
                // then gains ".DBX0" and ".0". Only a word that IsAddressWord accepts gets such a
                // rest.
                while (At(P) == '.' && (IsIdentPart(At(P + 1)))) {
                    std::size_t k = P + 1;
                    while (k < T.size() && IsIdentPart(T[k])) ++k;
                    t.Text += std::string(T.substr(P, k - P));
                    P = k;
                }
                t.Upper = Upper(t.Text);
            }
            return t;
        }
        // Letters and "#" are taken along, so "16#FF" or "5abc" becomes one token that Primary can
        // reject as a whole. The bit address in "E 0.0" arrives here as well and is read as the
        // number "0.0".
        if (IsDigit(c)) {
            std::size_t e = P;
            while (e < T.size() && (IsIdentPart(T[e]) || T[e] == '#')) ++e;
            if (At(e) == '.' && IsDigit(At(e + 1))) {
                ++e;
                // A sign belongs to the number only directly behind an "e": "1.5e-3" is one token,
                // "1.5-3" is three.
                while (e < T.size() && (IsDigit(T[e]) || T[e] == 'e' || T[e] == 'E' ||
                                        ((T[e] == '+' || T[e] == '-') && (T[e - 1] == 'e' || T[e - 1] == 'E'))))
                    ++e;
            }
            t.Kind = TTok::Number;
            t.Text = std::string(T.substr(P, e - P));
            t.Upper = Upper(t.Text);
            P = e;
            return t;
        }
        if (c == '"') {
            const std::size_t close = T.find('"', P + 1);
            // A symbol must close on its own line; otherwise one forgotten quote would swallow the
            // text up to the next symbol. The quotes stay in Text, by which LookupOperand knows a
            // symbol from a variable.
            if (close == std::string_view::npos || T.substr(P, close - P).find('\n') != std::string_view::npos) {
                Fail(P, "Symbol ohne schließendes \"");
                return t;
            }
            t.Kind = TTok::Symbol;
            t.Text = std::string(T.substr(P, close + 1 - P));
            P = close + 1;
            return t;
        }
        // The first match wins, so the two-character operators must stand before their first
        // characters; with ":" in front, ":=" would never be found.
        static const char* const kOps[] = {":=", "<>", "<=", ">=", "**", ";", ":", "(", ")", ",",
                                           "+",  "-",  "*",  "/",  "=",  "<", ">", "&"};
        for (const char* op : kOps) {
            const std::string_view o(op);
            if (T.substr(P, o.size()) == o) {
                t.Kind = TTok::Op;
                t.Text = std::string(o);
                P += o.size();
                return t;
            }
        }
        Fail(P, std::string("Unerwartetes Zeichen '") + c + "'");
        return t;
    }

    // Failed makes All stop, so a text yields at most one scanner error, and TranslateSt does not
    // start the parser.
    void Fail(std::size_t pos, const std::string& text) {
        Errors.AddErr(text, 0, static_cast<int32_t>(pos));
        Failed = true;
    }

    std::string_view T;
    std::size_t P = 0;
    TErrList& Errors;
};

// ---- syntax tree --------------------------------------------------------------------------

struct TNode {
    // Not and Neg use A alone, Bin uses A and B, and a node owns its operands. Type is the type of
    // the result: a comparison of two REAL values is a Bin node of type Bool.
    enum TKind : uint8_t { Operand, Const, Not, Neg, Bin } Kind = Operand;
    std::string Op;   // of Bin: OR XOR AND = <> < > <= >= + - * / MOD
    std::string Stl;  // of Operand and Const: the STL operand text
    TStType Type = TStType::None;
    int32_t Pos = 0;
    std::unique_ptr<TNode> A, B;
};
using PNode = std::unique_ptr<TNode>;

// The error that ends the translation: its text and place. A plain error of the family, so
// that a raise that escaped the translation would still reach a handler that reports it.
class TStFault : korvex::TNotedAs<TStFault>, public EPlainError {
public:
    // Thrown from any depth of the parser or code generator and caught in TranslateSt, which adds
    // it to the error list at Pos.
    TStFault(const std::string& text, int32_t pos) : EPlainError(text), Pos(pos) {}
    int32_t Pos;
};

bool IsNumeric(TStType t) { return t == TStType::Int || t == TStType::DInt || t == TStType::Real; }
bool IsCompare(const std::string& op) {
    return op == "=" || op == "<>" || op == "<" || op == ">" || op == "<=" || op == ">=";
}
bool IsLogic(const std::string& op) { return op == "OR" || op == "XOR" || op == "AND"; }

// Depends on the numeric order of TStType: the greater value counts as the wider type. Callers
// pass numeric types only.
TStType Wider(TStType a, TStType b) { return static_cast<uint8_t>(a) >= static_cast<uint8_t>(b) ? a : b; }

const char* TypeName(TStType t) {
    switch (t) {
    case TStType::Bool: return "BOOL";
    case TStType::Int: return "INT";
    case TStType::DInt: return "DINT";
    case TStType::Real: return "REAL";
    default: return "?";
    }
}

// ---- parser and code ----------------------------------------------------------------------

class TTranslator {
public:
    // text, lookup and out are kept by view or reference and must outlive the translator. Branch
    // points into out.Tree, so out must not be replaced while the translation runs.
    TTranslator(std::string_view text, std::vector<TToken> toks, const TStOperandLookup& lookup, TStProgram& out)
        : Text(text), Toks(std::move(toks)), Lookup(lookup), Out(out), Branch(&out.Tree) {}

    void Program() {
        const TToken& h = Cur();
        if (IsWord("PROGRAM")) {
            Out.Kind = OB_Opt;
        } else if (IsWord("FUNCTION")) {
            Out.Kind = FC_Opt;
        } else if (IsWord("FUNCTION_BLOCK")) {
            throw TStFault{"FUNCTION_BLOCK wird nicht übersetzt: PROGRAM oder FUNCTION verwenden", h.Pos};
        } else {
            throw TStFault{"PROGRAM oder FUNCTION erwartet", h.Pos};
        }
        const std::string endWord = Out.Kind == OB_Opt ? "END_PROGRAM" : "END_FUNCTION";
        ++I;
        if (Cur().Kind != TTok::Ident && Cur().Kind != TTok::Symbol) throw TStFault{"Bausteinname erwartet", Cur().Pos};
        Out.Name = Cur().Text;
        // A quoted name loses its quotes here; CompileStBau adds them again when it looks the name
        // up as a symbol.
        if (Cur().Kind == TTok::Symbol) Out.Name = Out.Name.substr(1, Out.Name.size() - 2);
        Out.NamePos = Cur().Pos;
        ++I;
        if (IsOp(":")) {  // the function's type: the interface table holds the variables
            ++I;
            if (Cur().Kind != TTok::Ident) throw TStFault{"Datentyp erwartet", Cur().Pos};
            ++I;
        }
        // Declarations are made in the interface table; a section in the text stays empty.
        while (Cur().Kind == TTok::Ident && Cur().Upper.rfind("VAR", 0) == 0) {
            // The loop tests for the prefix "VAR", so VAR_INPUT or VAR_TEMP open a section as
            // well. END_VAR must follow at once.
            ++I;
            if (!IsWord("END_VAR"))
                throw TStFault{"Variablen werden in der Schnittstelle deklariert (zweite Registerkarte)", Cur().Pos};
            ++I;
        }
        if (IsWord("BEGIN")) ++I;
        Statements({endWord});
        if (!IsWord(endWord)) throw TStFault{endWord + " erwartet", Cur().Pos};
        ++I;
        if (IsOp(";")) ++I;
        if (Cur().Kind != TTok::End) throw TStFault{"Text hinter " + endWord, Cur().Pos};
    }

private:
    // The index is held at the last token, which is End, so a step past the end of the list keeps
    // reading End.
    const TToken& Cur() const { return Toks[std::min(I, Toks.size() - 1)]; }
    bool IsWord(std::string_view w) const { return Cur().Kind == TTok::Ident && Cur().Upper == w; }
    bool IsOp(std::string_view o) const { return Cur().Kind == TTok::Op && Cur().Text == o; }
    bool IsOneOfWords(const std::vector<std::string>& words) const {
        for (const auto& w : words)
            if (IsWord(w)) return true;
        return false;
    }
    void Expect(std::string_view o, const char* what) {
        if (!IsOp(o)) throw TStFault{std::string(what) + " erwartet", Cur().Pos};
        ++I;
    }

    // The one place where lines are added to the program, so a waiting label cannot be passed
    // over: with "S001" pending, "U a" becomes "S001: U a".
    void Emit(std::string text, int32_t pos) {
        if (!PendingLabel.empty()) {
            text = PendingLabel + ": " + text;
            PendingLabel.clear();
        }
        Out.Lines.push_back({std::move(text), pos});
    }
    // Three digits to base 36 behind the "S": number 37 gives "S011". That makes four characters,
    // the most ScanJumpLabel accepts, and room for 46656 different labels.
    std::string NewLabel() {
        static const char kDigits[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
        int32_t n = NextLabel++;
        std::string l = "S000";
        for (int k = 3; k >= 1; --k, n /= 36) l[static_cast<std::size_t>(k)] = kDigits[n % 36];
        return l;
    }
    // A line carries one label. If another is still waiting, it gets a "NOP 0" of its own first;
    // this happens at the end of an IF without ELSE, where the last branch's label and the end
    // label meet.
    void PlaceLabel(const std::string& label, int32_t pos) {
        if (!PendingLabel.empty()) Emit("NOP 0", pos);
        PendingLabel = label;
    }

    void Statements(const std::vector<std::string>& stops) {
        // The block's end closes every open statement (the missing END_IF is named there).
        while (Cur().Kind != TTok::End && !IsOneOfWords(stops) && !IsWord("END_PROGRAM") && !IsWord("END_FUNCTION"))
            Statement();
    }

    // The source from pos up to (not including) the token `to`, blanks folded, cut.
    std::string Snippet(int32_t pos, std::size_t to) const {
        const int32_t end = Toks[std::min(to, Toks.size() - 1)].Pos;
        std::string out;
        for (int32_t i = pos; i < end && i < static_cast<int32_t>(Text.size()); ++i) {
            const char c = Text[static_cast<std::size_t>(i)];
            if (std::isspace(static_cast<unsigned char>(c))) {
                if (!out.empty() && out.back() != ' ') out += ' ';
            } else {
                out += c;
            }
        }
        while (!out.empty() && out.back() == ' ') out.pop_back();
        // 57 characters plus the three dots keep the limit of 60.
        if (out.size() > 60) out = out.substr(0, 57) + "...";
        return out;
    }
    // The reference points into a vector and holds only until something is added to the same list.
    // Statement may keep its item because parsing an expression adds none, and If may keep its own
    // because nested items go into Children meanwhile.
    TStTreeItem& AddItem(int32_t pos) {
        Branch->push_back({std::string(), pos, {}});
        return Branch->back();
    }

    void Statement() {
        const TToken& t = Cur();
        if (IsOp(";")) {
            ++I;
            return;
        }
        if (IsWord("IF")) {
            If();
            return;
        }
        if (t.Kind == TTok::Ident && (t.Upper == "WHILE" || t.Upper == "FOR" || t.Upper == "REPEAT" ||
                                      t.Upper == "CASE" || t.Upper == "EXIT" || t.Upper == "RETURN"))
            throw TStFault{t.Text + " wird nicht übersetzt", t.Pos};
        if (t.Kind != TTok::Ident && t.Kind != TTok::Symbol) throw TStFault{"Anweisung erwartet", t.Pos};
        // The index is remembered because the item's text can be cut out only when the end of the
        // expression is known.
        const std::size_t first = I;
        TStTreeItem& item = AddItem(t.Pos);
        // The target is parsed like any operand, so the lookup has already checked it and supplied
        // its type. A constant comes back as Const and is refused as a target.
        PNode target = Primary();
        if (target->Kind != TNode::Operand) throw TStFault{"Ziel einer Zuweisung erwartet", t.Pos};
        const int32_t assignPos = Cur().Pos;
        Expect(":=", "\":=\"");
        PNode value = Expr();
        // Taken before the semicolon is consumed, so the snippet ends in front of it.
        item.Text = Snippet(Toks[first].Pos, I);
        Expect(";", "\";\"");
        Assign(*target, *value, assignPos);
    }

    // Makes one end label for the whole chain and one label per condition for its failing case. IF
    // a THEN x := TRUE; ELSE x := FALSE; END_IF; gives U a, SPBN S001, SET, = x, SPA S000, S001:
    // CLR, = x, and S000 waits for the next statement.
    void If() {
        const std::string end = NewLabel();
        std::vector<TStTreeItem>* outer = Branch;
        TStTreeItem& ifItem = AddItem(Cur().Pos);
        const std::size_t ifFirst = I;
        for (;;) {  // IF and each ELSIF
            const int32_t pos = Cur().Pos;
            const std::size_t headFirst = I;
            ++I;
            PNode cond = Expr();
            // The IF's own entry holds the THEN branch; each ELSIF and the ELSE hang below it too.
            if (headFirst == ifFirst) {
                ifItem.Text = Snippet(pos, I);
                // From here the outer list does not grow until Branch is set back, so ifItem stays
                // valid for all branches.
                Branch = &ifItem.Children;
            } else {
                ifItem.Children.push_back({Snippet(pos, I), pos, {}});
                Branch = &ifItem.Children.back().Children;
            }
            if (cond->Type != TStType::Bool) throw TStFault{"Bedingung muss BOOL sein", cond->Pos};
            if (!IsWord("THEN")) throw TStFault{"THEN erwartet", Cur().Pos};
            ++I;
            const std::string next = NewLabel();
            BoolCode(*cond);
            // BoolCode has left the condition in the result of logic operation; SPBN jumps to the
            // next branch when it is 0.
            Emit("SPBN " + next, pos);
            Statements({"ELSIF", "ELSE", "END_IF"});
            const bool more = IsWord("ELSIF") || IsWord("ELSE");
            // Only a branch with another one behind it has to jump over the rest. The last branch
            // runs straight on to the end label.
            if (more) Emit("SPA " + end, Cur().Pos);
            PlaceLabel(next, Cur().Pos);
            if (IsWord("ELSIF")) continue;
            if (IsWord("ELSE")) {
                ifItem.Children.push_back({"ELSE", Cur().Pos, {}});
                Branch = &ifItem.Children.back().Children;
                ++I;
                Statements({"END_IF"});
            }
            break;
        }
        // Set back after the last branch, so that statements behind the IF become its siblings in
        // the tree and not its children.
        Branch = outer;
        if (!IsWord("END_IF")) throw TStFault{"END_IF erwartet", Cur().Pos};
        const int32_t endPos = Cur().Pos;
        ++I;
        Expect(";", "\";\"");
        PlaceLabel(end, endPos);
        // A label needs a statement: the next one takes it, or a NOP at the block's end.
        EndPos = endPos;
    }

    // The types must both be BOOL or both be numbers. A number is computed in its own type and
    // converted just before the transfer: with DINT d and INT i, d := i + 1 gives L i, L 1, +I,
    // ITD, T d.
    void Assign(const TNode& target, const TNode& value, int32_t pos) {
        if (target.Type == TStType::Bool) {
            if (value.Type != TStType::Bool)
                throw TStFault{std::string("BOOL erwartet, gefunden ") + TypeName(value.Type), value.Pos};
            BoolCode(value);
            Emit("= " + target.Stl, pos);
            return;
        }
        if (!IsNumeric(target.Type)) throw TStFault{"Ziel hat keinen zuweisbaren Typ", target.Pos};
        if (!IsNumeric(value.Type))
            throw TStFault{std::string(TypeName(target.Type)) + " erwartet, gefunden BOOL", value.Pos};
        NumCode(value, value.Type);
        if (value.Type == TStType::Real && target.Type != TStType::Real) Emit("RND", pos);
        else if (target.Type == TStType::Real && value.Type != TStType::Real) Convert(value.Type, TStType::Real, pos);
        else if (target.Type == TStType::DInt && value.Type == TStType::Int) Emit("ITD", pos);
        Emit("T " + target.Stl, pos);
    }

    // ---- expressions: OR < XOR < AND < comparison < + - < * / MOD < unary ----

    PNode Expr() { return Binary(0); }

    // The binding strength, from 0 for OR up to 5 for MOD, "*" and "/". -1 means no binary
    // operator and so ends the expression, as at THEN, ")" or ";".
    static int Level(const TToken& t) {
        if (t.Kind == TTok::Ident) {
            if (t.Upper == "OR") return 0;
            if (t.Upper == "XOR") return 1;
            if (t.Upper == "AND") return 2;
            if (t.Upper == "MOD") return 5;
            return -1;
        }
        if (t.Kind != TTok::Op) return -1;
        if (t.Text == "&") return 2;
        if (IsCompare(t.Text)) return 3;
        if (t.Text == "+" || t.Text == "-") return 4;
        if (t.Text == "*" || t.Text == "/") return 5;
        return -1;
    }

    // One recursion step per level, the tighter levels inside. The loop gathers operators of equal
    // strength from the left, so 10 - 3 - 2 becomes (10 - 3) - 2.
    PNode Binary(int level) {
        if (level > 5) return Unary();
        PNode left = Binary(level + 1);
        while (Level(Cur()) == level) {
            const TToken op = Cur();
            ++I;
            PNode right = Binary(level + 1);
            left = Combine(op, std::move(left), std::move(right));
            // a < b < c would compare a BOOL with a number; it is refused here with a hint instead
            // of a type error in Combine.
            if (level == 3 && Level(Cur()) == 3) throw TStFault{"Vergleiche nicht verketten: Klammern setzen", Cur().Pos};
        }
        return left;
    }

    PNode Combine(const TToken& opTok, PNode a, PNode b) {
        auto n = std::make_unique<TNode>();
        n->Kind = TNode::Bin;
        // "&" is turned into "AND", so Flatten and BoolCode have one spelling to compare and a & b
        // AND c is one chain.
        n->Op = opTok.Kind == TTok::Ident ? opTok.Upper : opTok.Text == "&" ? std::string("AND") : opTok.Text;
        n->Pos = opTok.Pos;
        if (IsLogic(n->Op)) {
            for (const TNode* s : {a.get(), b.get()})
                if (s->Type != TStType::Bool)
                    throw TStFault{n->Op + " verknüpft BOOL, gefunden " + TypeName(s->Type), s->Pos};
            n->Type = TStType::Bool;
        } else {
            for (const TNode* s : {a.get(), b.get()})
                if (!IsNumeric(s->Type))
                    throw TStFault{"\"" + n->Op + "\" braucht Zahlen, gefunden " + TypeName(s->Type), s->Pos};
            // The node records the wider operand type, INT with REAL giving REAL. A comparison
            // records Bool, and BoolCode works out the operand type again from both sides.
            const TStType w = Wider(a->Type, b->Type);
            if (n->Op == "MOD" && w == TStType::Real) throw TStFault{"MOD nur für INT und DINT", n->Pos};
            n->Type = IsCompare(n->Op) ? TStType::Bool : w;
        }
        n->A = std::move(a);
        n->B = std::move(b);
        return n;
    }

    PNode Unary() {
        if (IsWord("NOT")) {
            const int32_t pos = Cur().Pos;
            ++I;
            // NOT takes only the next unary term, so it binds tighter than a comparison: NOT x > 5
            // fails on a numeric x, while NOT (x > 5) passes.
            PNode a = Unary();
            if (a->Type != TStType::Bool) throw TStFault{"NOT braucht BOOL", a->Pos};
            auto n = std::make_unique<TNode>();
            n->Kind = TNode::Not;
            n->Type = TStType::Bool;
            n->Pos = pos;
            n->A = std::move(a);
            return n;
        }
        if (IsOp("-")) {
            const int32_t pos = Cur().Pos;
            ++I;
            // A minus directly before a number is put into the constant, so -5 is loaded as "L -5"
            // and stays a leaf for ArithPair. Before anything else it becomes a Neg node with its
            // own NEG statement.
            if (Cur().Kind == TTok::Number) {
                PNode c = Primary();
                c->Pos = pos;
                c->Stl = "-" + c->Stl;
                return c;
            }
            PNode a = Unary();
            if (!IsNumeric(a->Type)) throw TStFault{"\"-\" braucht eine Zahl", a->Pos};
            auto n = std::make_unique<TNode>();
            n->Kind = TNode::Neg;
            n->Type = a->Type;
            n->Pos = pos;
            n->A = std::move(a);
            return n;
        }
        return Primary();
    }

    PNode Primary() {
        const TToken t = Cur();
        auto n = std::make_unique<TNode>();
        n->Pos = t.Pos;
        if (IsOp("(")) {
            ++I;
            PNode inner = Expr();
            Expect(")", "\")\"");
            // Parentheses leave no node of their own; they show only in the shape of the tree.
            return inner;
        }
        if (t.Kind == TTok::Number) {
            ++I;
            n->Kind = TNode::Const;
            if (t.Upper.find('#') != std::string::npos) throw TStFault{"Konstante " + t.Text + " wird nicht übersetzt", t.Pos};
            // A dot makes the constant REAL and its text is used as written. Without a dot every
            // character must be a digit, which refuses "1e5" and "1_000".
            if (t.Text.find('.') != std::string::npos) {
                n->Type = TStType::Real;
                n->Stl = t.Text;
                return n;
            }
            for (char c : t.Text)
                if (!IsDigit(c)) throw TStFault{"Zahl erwartet: " + t.Text, t.Pos};
            // The length is tested first, so stoll sees at most ten digits and cannot overflow.
            // 2147483647 is still accepted, and numbers above 32767 count as DINT.
            if (t.Text.size() > 10 || std::stoll(t.Text) > 2147483647LL) throw TStFault{"Zahl zu groß: " + t.Text, t.Pos};
            n->Type = std::stoll(t.Text) > 32767 ? TStType::DInt : TStType::Int;
            n->Stl = t.Text;
            return n;
        }
        if (t.Kind == TTok::Ident && (t.Upper == "TRUE" || t.Upper == "FALSE")) {
            ++I;
            n->Kind = TNode::Const;
            n->Type = TStType::Bool;
            n->Stl = t.Upper;
            return n;
        }
        if (t.Kind != TTok::Ident && t.Kind != TTok::Symbol) throw TStFault{"Operand erwartet", t.Pos};
        // Names the keyword as misplaced, so that "x := THEN" does not end in a search for a
        // variable called THEN.
        if (t.Kind == TTok::Ident && ReservedWord(t.Upper)) throw TStFault{"Operand erwartet, gefunden " + t.Text, t.Pos};
        ++I;
        std::string text = t.Text;
        // "E 0.0": an area prefix, then its number.
        if (t.Kind == TTok::Ident && IsAreaPrefix(t.Upper) && Cur().Kind == TTok::Number) {
            // The prefix and its number were separated by a blank and arrive as two tokens; they
            // are joined again as "E 0.0" for one lookup.
            text += " " + Cur().Text;
            ++I;
        }
        if (IsOp("(")) throw TStFault{"Aufrufe werden nicht übersetzt: " + t.Text, t.Pos};
        // The lookup decides type and STL spelling, so the parser itself knows nothing of the
        // block's interface. An error text it returns is reported at the operand's position.
        const TStOperand o = Lookup(text);
        if (!o.Error.empty()) throw TStFault{o.Error, t.Pos};
        if (o.Type == TStType::None) throw TStFault{"Operand " + text + " hat keinen übersetzbaren Typ", t.Pos};
        n->Kind = TNode::Operand;
        n->Type = o.Type;
        n->Stl = o.Stl;
        return n;
    }

    static bool ReservedWord(const std::string& u) {
        static const char* const kWords[] = {"IF",    "THEN",  "ELSE",   "ELSIF", "END_IF", "AND", "OR",  "XOR",
                                             "NOT",   "MOD",   "WHILE",  "FOR",   "CASE",   "DO",  "END_PROGRAM",
                                             "END_FUNCTION", "BEGIN", "VAR", "END_VAR"};
        for (const char* w : kWords)
            if (u == w) return true;
        return false;
    }

    // ---- bit logic: leaves the result of logic operation ----

    static bool IsBitLeaf(const TNode& n) {
        // These forms fit into one statement, "U a" or "UN a". A constant is no bit leaf; inside a
        // chain Term puts it into brackets around SET or CLR.
        return n.Kind == TNode::Operand || (n.Kind == TNode::Not && n.A->Kind == TNode::Operand);
    }

    // The operands of a chain of one logic operator (a AND b AND c).
    static void Flatten(const TNode& n, const std::string& op, std::vector<const TNode*>& out) {
        // The chain a AND b AND c is stored as (a AND b) AND c and comes out as a, b, c in source
        // order, so it needs no brackets. A part with another operator stays whole.
        if (n.Kind == TNode::Bin && n.Op == op) {
            Flatten(*n.A, op, out);
            Flatten(*n.B, op, out);
        } else {
            out.push_back(&n);
        }
    }

    void BoolCode(const TNode& n) {
        if (n.Kind == TNode::Const) {
            Emit(n.Stl == "TRUE" ? "SET" : "CLR", n.Pos);
            return;
        }
        if (IsBitLeaf(n)) {
            Term("U", n);
            return;
        }
        if (n.Kind == TNode::Not) {
            BoolCode(*n.A);
            Emit("NOT", n.Pos);
            return;
        }
        // Every part of the chain gets the chain's own operator, the first included. (a OR b) AND
        // NOT c gives U(, O a, O b, ), UN c.
        if (IsLogic(n.Op)) {
            const char* op = n.Op == "AND" ? "U" : n.Op == "OR" ? "O" : "X";
            std::vector<const TNode*> parts;
            Flatten(n, n.Op, parts);
            for (const TNode* p : parts) Term(op, *p);
            return;
        }
        // a comparison
        const TStType t = Wider(n.A->Type, n.B->Type);
        // Both sides are loaded in the wider type, whose letter also ends the compare statement:
        // an INT compared with a REAL uses the R form. Only "=" is spelled differently in STL, as
        // "==".
        ArithPair(n, t);
        static const std::pair<const char*, const char*> kCmp[] = {{"=", "=="}, {"<>", "<>"}, {"<", "<"},
                                                                    {">", ">"}, {"<=", "<="}, {">=", ">="}};
        for (const auto& [st, stl] : kCmp)
            if (n.Op == st) Emit(std::string(stl) + Suffix(t), n.Pos);
    }

    // Writes one part of a chain. Whatever does not fit into a single statement is computed
    // between brackets, and the closing one combines its result with the chain so far.
    void Term(const char* op, const TNode& n) {
        if (n.Kind == TNode::Operand) {
            Emit(std::string(op) + " " + n.Stl, n.Pos);
        } else if (n.Kind == TNode::Not && n.A->Kind == TNode::Operand) {
            Emit(std::string(op) + "N " + n.A->Stl, n.Pos);
        } else {
            Emit(std::string(op) + "(", n.Pos);
            BoolCode(n);
            Emit(")", n.Pos);
        }
    }

    // ---- arithmetic: leaves the value in ACCU1 ----

    static const char* Suffix(TStType t) { return t == TStType::Real ? "R" : t == TStType::DInt ? "D" : "I"; }

    // Widens only, and INT reaches REAL in two steps, ITD and then DTR. Callers must not ask for a
    // narrower type; Assign does its rounding with RND itself.
    void Convert(TStType from, TStType to, int32_t pos) {
        if (from == to) return;
        if (from == TStType::Int) Emit("ITD", pos);
        if (to == TStType::Real) Emit("DTR", pos);
    }

    static bool IsLeaf(const TNode& n) { return n.Kind == TNode::Operand || n.Kind == TNode::Const; }

    void Load(const TNode& n, TStType t) {
        if (n.Kind == TNode::Const) {
            // A constant is written in the wanted type instead of being converted at run time: 5
            // is loaded as "5" for INT, "L#5" for DINT and "5.0" for REAL.
            if (t == TStType::Real) {
                Emit("L " + (n.Stl.find('.') == std::string::npos ? n.Stl + ".0" : n.Stl), n.Pos);
            } else {
                Emit((t == TStType::DInt ? "L L#" : "L ") + n.Stl, n.Pos);
            }
            return;
        }
        Emit("L " + n.Stl, n.Pos);
        // ITD and DTR change ACCU1 only, so a left operand already moved to ACCU2 survives the
        // conversion of the right one.
        Convert(n.Type, t, n.Pos);
    }

    // The type t is passed down to the leaves, so a mixed expression is computed in its widest
    // type throughout. With REAL r and INT i, r + i * 2 gives L i, ITD, DTR, L 2.0, *R, L r, TAK,
    // +R.
    void NumCode(const TNode& n, TStType t) {
        if (IsLeaf(n)) {
            Load(n, t);
            return;
        }
        if (n.Kind == TNode::Neg) {
            NumCode(*n.A, t);
            Emit(std::string("NEG") + Suffix(t), n.Pos);
            return;
        }
        ArithPair(n, t);
        if (n.Op == "MOD") {
            if (t == TStType::Int) throw TStFault{"MOD nur für DINT", n.Pos};
            Emit("MOD", n.Pos);
            return;
        }
        Emit(n.Op + Suffix(t), n.Pos);
    }

    // Left operand to ACCU2, right one to ACCU1.
    void ArithPair(const TNode& n, TStType t) {
        // A load pushes ACCU1 into ACCU2, so with a simple right side the operands land in the
        // right order by themselves.
        if (IsLeaf(*n.B)) {
            NumCode(*n.A, t);
            Load(*n.B, t);
        } else if (IsLeaf(*n.A)) {
            NumCode(*n.B, t);
            Load(*n.A, t);
            // The expression on the right was computed first and the left leaf loaded over it,
            // which leaves them reversed. The swap matters for "-", "/" and the comparisons.
            Emit("TAK", n.Pos);
        } else {
            // Both sides are expressions: the left value waits in ACCU3 (ACCU3 moves to ACCU4).
            if (Spilled >= 2) throw TStFault{"Ausdruck zu tief geschachtelt: in Zwischenergebnisse teilen", n.Pos};
            NumCode(*n.A, t);
            // ENT passes on ACCU2, not ACCU1, so the left value must be swapped there first. LEAVE
            // brings it back to ACCU2 when the right side is done.
            Emit("TAK", n.Pos);
            Emit("ENT", n.Pos);
            // Counts the left values that wait while a right side is generated. ACCU3 and ACCU4
            // hold two, so a third is refused. The left side is finished before the count rises,
            // so nesting on the left takes no place.
            ++Spilled;
            NumCode(*n.B, t);
            --Spilled;
            Emit("LEAVE", n.Pos);
        }
    }

public:
    // Needed when the text ends with an IF: its end label still waits for a statement, and the
    // jumps to it would have no target.
    void Finish() {
        if (!PendingLabel.empty()) Emit("NOP 0", EndPos);
    }

private:
    std::string_view Text;
    std::vector<TToken> Toks;
    std::size_t I = 0;
    const TStOperandLookup& Lookup;
    TStProgram& Out;
    // Waits for the next Emit; empty when no label is open. At most one label waits, which
    // PlaceLabel ensures.
    std::string PendingLabel;
    int32_t NextLabel = 0;
    int32_t Spilled = 0;
    // The place of the last END_IF, used for the closing "NOP 0", which has no source text of its
    // own.
    int32_t EndPos = 0;
    // The list that receives new tree items: the program's tree or the children of the open IF
    // branch. Not owned.
    std::vector<TStTreeItem>* Branch;
};

}  // namespace

bool TranslateSt(std::string_view text, const TStOperandLookup& lookup, TStProgram& out, TErrList& errors) {
    // Must come before the translator is built, which keeps a pointer to out.Tree.
    out = {};
    TScanner scanner(text, errors);
    std::vector<TToken> toks = scanner.All();
    if (scanner.Failed) return false;
    TTranslator tr(text, std::move(toks), lookup, out);
    try {
        tr.Program();
        tr.Finish();
    } catch (const TStFault& f) {
        errors.AddErr(f.Message(), 0, f.Pos);
        // After an error no half-finished code is left, but the name and the tree built so far
        // stay in out.
        out.Lines.clear();
        return false;
    }
    return true;
}

}  // namespace korvex::compiler

// ---- into block memory ----------------------------------------------------------------------


namespace korvex::compiler {

namespace {

// Sorts the block types into the four the translator computes with, by width and not by meaning:
// WORD, CHAR and S5TIME count as INT, TIME and TOD as DINT. Timers and counters count as BOOL.
// None makes Primary refuse the operand.
TStType TypeOf(TParaTypI t) {
    switch (t) {
    case BoolTyp: case TimerTyp: case CounterTyp: return TStType::Bool;
    case IntTyp: case WordTyp: case ByteTyp: case CharTyp: case S5TimeTyp: case DateTyp: return TStType::Int;
    case DIntTyp: case DWordTyp: case S7TimeTyp: case TODTyp: return TStType::DInt;
    case RealTyp: return TStType::Real;
    default: return TStType::None;
    }
}

// The operand as the STL reader takes it: a plain name is a variable of the interface.
TStOperand LookupOperand(const std::string& text, TS7DeklaB* dekla) {
    TStOperand o;
    std::string stl = text;
    std::size_t digitsAt = 0;
    const std::string up = Upper(text);
    // The part before the first dot decides, so "E0.1" counts as an address and becomes "E 0.1".
    // Upper works byte by byte, so digitsAt, found in the capitals, is valid in text as well.
    // "Start" becomes "#Start"; a quoted symbol, "#x" and "E 0.0" go on unchanged.
    if (IsAddressWord(up.substr(0, up.find('.')), digitsAt) && text.find(' ') == std::string::npos)
        stl = text.substr(0, digitsAt) + " " + text.substr(digitsAt);  // "MW10" -> "MW 10"
    else if (text[0] != '"' && text[0] != '#' && text.find(' ') == std::string::npos)
        stl = "#" + text;
    TS7Line line;
    RCorrName corr;
    TParaTyp typ;
    if (!ReadOperand(stl, line, dekla, nullptr, corr, typ, SymbolsFirst) || line.O == ErrOpt) {
        const std::string why = line.ErrNo ? ErrorNumberText(line.ErrNo) : std::string();
        o.Error = "Operand unbekannt: " + text + (why.empty() ? std::string() : " (" + why + ")");
        return o;
    }
    o.Stl = stl;
    // The type found by the reader comes first; if it gave none, the type follows from the
    // operand's kind.
    o.Type = TypeOf(typ.ParaTypI != NullTyp ? typ.ParaTypI : OptToParaTyp(line.O).ParaTypI);
    return o;
}

// One generated statement as a network line; its error number is 0 when it reads well.
std::unique_ptr<TS7Line> StlLine(const std::string& text, TS7DeklaB* dekla) {
    auto line = std::make_unique<TS7Line>();
    // The blank gives the last word an end. The scan functions count positions from 1, hence the
    // start value of pos.
    const std::string scan = text + " ";
    int32_t pos = 1;
    std::string lbl;
    if (ScanLabel(scan, pos, lbl)) line->Lbl = lbl.substr(0, 4);
    line->C = ScanStlCommand(scan, pos);
    std::string oper;
    SplitStlLine(scan, pos, oper, line->K);
    line->K.clear();
    while (!oper.empty() && oper.back() == ' ') oper.pop_back();
    if (line->C == ErrTok) {
        line->ErrNo = 283;
    } else if (line->C >= spb__tok && line->C <= LOOP_tok) {
        if (!ScanJumpLabel(oper, line->O, line->Arga)) line->ErrNo = 283;
    } else if (!oper.empty()) {
        RCorrName corr;
        TParaTyp typ;
        if (!ReadOperand(oper, *line, dekla, nullptr, corr, typ, SymbolsFirst) || line->O == ErrOpt)
            line->ErrNo = line->ErrNo ? line->ErrNo : 260;
    }
    return line;
}

}  // namespace

// The text offsets of all errors refer to this joined form, with one '\n' between lines.
// CompileStFileFor must join the same way to turn an offset back into a line.
std::string JoinStText(const std::vector<std::string>& lines) {
    std::string s;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i) s += '\n';
        s += lines[i];
    }
    return s;
}

void CompileStBau(TSTBau& st, int32_t& err, TErrList& errors, TStProgram* shown) {
    // Set first, so that each early return reports a failure. It is cleared only when the block
    // has been stored.
    err = 323;
    const std::string text = JoinStText(st.Text);
    TStProgram prog;
    const auto lookup = [&st](const std::string& t) { return LookupOperand(t, st.FDeklaB); };
    const bool read = TranslateSt(text, lookup, prog, errors);
    // Handed out before the result is tested, so the caller can show the tree of a text with
    // errors.
    if (shown) *shown = prog;
    if (!read) return;

    // The block: "FC10" by its name, or the block a symbol names, or the file's name.
    TOpt kind = O__Opt;
    int16_t nr = -1;
    // The name in the text is tried before the block's own symbol name, and each first as a block
    // name such as "FC10", then as a symbol.
    for (const std::string& name : {prog.Name, st.GetSymName()}) {
        FileNameToBauTypNr(name + ".S7", kind, nr);
        if (nr >= 0 && (kind == FC_Opt || kind == OB_Opt)) break;
        TS7Line sym;
        RCorrName corr;
        TParaTyp typ;
        // The name may have given a number for another kind of block, which must not pass as found
        // if the symbol lookup fails too.
        nr = -1;
        if (ReadOperand("\"" + name + "\"", sym, nullptr, nullptr, corr, typ, SymbolsFirst) &&
            (sym.O == FC_Opt || sym.O == OB_Opt)) {
            kind = sym.O;
            nr = static_cast<int16_t>(sym.By());
            break;
        }
    }
    if (nr < 0) {
        errors.AddErr("Der Name " + prog.Name + " nennt keinen Baustein: FC n oder OB n als Namen oder Symbol", 0,
                      prog.NamePos);
        return;
    }
    if (kind != prog.Kind) {
        errors.AddErr(std::string(prog.Kind == OB_Opt ? "PROGRAM" : "FUNCTION") + " passt nicht zu " +
                          BauTypNrToStr(kind, static_cast<uint16_t>(nr)),
                      0, prog.NamePos);
        return;
    }
    const std::string stlFile = BauFileNameStr(kind, static_cast<uint16_t>(nr));
    // A block has one source: when an STL file for it exists, the ST text is refused before
    // anything is built.
    if (platform::FindFileNoCase(blocks::BlockFolder(), stlFile)) {
        errors.AddErr(stlFile + " gibt es schon als AWL-Baustein", 0, prog.NamePos);
        return;
    }

    auto bau = std::make_unique<TS7Bau>(kind, static_cast<uint16_t>(nr));
    {
        ByteWriter w;
        // The interface is copied by writing it to a memory buffer and reading it into the new
        // block, so the block gets declarations of its own and st stays unchanged. Type and number
        // are set after the load, so those found from the name stand.
        st.FDeklaB->SaveToFile(w);
        BoundedReader in(w.Data(), st.GetFileNameStr());
        TLoadMessages messages;
        bau->FDeklaB->DeklaLoadFromFile(in, messages);
        bau->SetBauTyp(kind);
        bau->SetBauNr(static_cast<uint16_t>(nr));
    }
    TS7Netz& netz = *bau->an(0);
    bool bad = false;
    for (const TStStlLine& l : prog.Lines) {
        std::unique_ptr<TS7Line> line = StlLine(l.Text, bau->FDeklaB);
        if (line->ErrNo != 0) {
            errors.AddErr(l.Text + ": " + ErrorNumberText(line->ErrNo), line->ErrNo, l.Pos);
            bad = true;
        }
        // A faulty line is added too, so all errors appear in one run. Line numbers in the network
        // stay in step with prog.Lines, by which compiler failures are traced back below.
        netz.Add(std::move(line));
    }
    if (bad) return;
    netz.AddSSS();

    std::vector<blocks::TCompileFailure> failures;
    TUnfertige unfertige;
    TNichtUebersetzbare failed;
    bool stored = false;
    {
        // Collects the compiler's failures while the scope is open; it is closed before the list
        // is read.
        blocks::TCompileFailureScope collect(failures);
        TS7Compiler compiler(bau.get());
        stored = compiler.CompileGenauEinBau(err, unfertige, failed);
    }
    for (const auto& f : failures) {
        const std::size_t i = f.Zeile >= 1 ? static_cast<std::size_t>(f.Zeile - 1) : 0;
        const int32_t pos = i < prog.Lines.size() ? prog.Lines[i].Pos : prog.NamePos;
        errors.AddErr(f.Text + (f.Nr ? " (" + ErrorNumberText(f.Nr) + ")" : std::string()), f.Nr, pos);
    }
    // While the plant runs the block waits for the scan's download, which compiles it again
    // from its file (the editor saved it before).
    if (!stored && err == 405 && failures.empty()) return;
    // A refusal must not stay silent: without a recorded failure a general error is added, and an
    // err of 0 is replaced by 323.
    if (!stored) {
        if (failures.empty()) errors.AddErr(bau->ShortName() + " konnte nicht compiliert werden", 0, -1);
        if (err == 0) err = 323;
        return;
    }
    err = 0;
    // The list takes over the block; until here each return frees it.
    CodeBausteinList().KeepStCompiled(std::move(bau));
}

// True means that an ST file exists for this block, not that it compiled; that is told by err,
// which stays untouched when the result is false.
bool CompileStFileFor(TOpt kind, uint16_t nr, int32_t& err) {
    if (kind != FC_Opt && kind != OB_Opt) return false;
    const std::optional<std::filesystem::path> file = blocks::StFileOf(kind, nr);
    if (!file) return false;
    TSTBau st;
    st.SetBauTyp(FCSOpt);
    TErrList errors;
    try {
        st.LoadCodeFromFile(file->string());
        CompileStBau(st, err, errors);
    } catch (const std::exception& e) {
        // An exception while loading or compiling becomes an entry in the same list, so it is
        // reported like any other error.
        errors.AddErr(e.what(), 0, -1);
        err = 323;
    }
    const std::string text = JoinStText(st.Text);
    const std::string name = file->stem().string();
    for (const TErrInfo& e : errors) {
        int32_t line = 0;
        for (int32_t i = 0; i < e.FCharPos && i < static_cast<int32_t>(text.size()); ++i)
            if (text[static_cast<std::size_t>(i)] == '\n') ++line;
        auto where = std::make_shared<TLocationS7Editor>(std::string(), std::max(e.FCharPos, 0), 0,
                                                         TBauLocInfo{name, static_cast<uint8_t>(FCSOpt), 0, {}});
        // Each error goes to the compile failures and to the messages, and both share one location
        // object.
        blocks::NoteCompileFailure({file->filename().string(), 1, line + 1, e.FHelpContext, e.FText, where});
        AddMeldung(file->filename().string() + ", Zeile " + std::to_string(line + 1) + ": " + e.FText, where);
    }
    return true;
}

}  // namespace korvex::compiler
