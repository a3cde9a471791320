/*
 * Turns code blocks into STL source text and writes that text to disk. QuelleText and
 * MicroQuelleText build the whole text in memory, network by network through WriteNetzToQuelle,
 * which steps a line index through QuellEineAwlZeile. That function hands a CALL to QuellEinFBCall
 * and other statements to QuellEineNormaleZeile; both move the index past what they consumed. The
 * two QuelleGenerieren functions pass the finished text to WriteQuellDatei, which converts it from
 * UTF-8 to Windows-1252.
 */
#include "plc/blocks/S7Quelle.h"

#include <filesystem>

#include "core/AsciiText.h"
#include "core/MakroException.h"
#include "core/ScopeGuard.h"
#include "core/TextUtils.h"
#include "core/platform/PlatformError.h"
#include "core/platform/TextCodec.h"
#include "plc/blocks/BlockFiles.h"
#include "plc/blocks/DataStore.h"
#include "plc/blocks/DeklaQuelle.h"
#include "plc/blocks/S7DLQueries.h"
#include "plc/blocks/S7LineText.h"

namespace fs = std::filesystem;

namespace {

// Widens to the column but cuts nothing: a one-letter command gets five blanks at width 6, a
// longer text stays whole and pushes the rest of the line right.
std::string Padded(std::string s, std::size_t width) {
    if (s.size() < width) s.resize(width, ' ');
    return s;
}

// An empty string counts as blank too, because the search then returns npos as well.
bool IsBlank(std::string_view s) { return s.find_first_not_of(" \t") == std::string_view::npos; }

std::string LabelColumn(const TS7Line& line) {
    std::string t;
    LineLabelToStr(line, t);
    return t;
}

std::string OperandText(TS7Line& line, TS7List* list) {
    std::string t;
    LineOperToSourceStr(line, list, t);
    return t;
}

// The callee part of a CALL line.
std::string CalleeText(TS7Line& line, TS7List* list) {
    const std::string nr = std::to_string(line.By());
    const std::string db = std::to_string(line.P3());
    switch (line.O) {
    case FB_Opt: return "FB " + nr + " , DB " + db;
    case SFBOpt: return "SFB" + nr + " , DB " + db;
    case FC_Opt: return "FC " + nr;
    case SFCOpt: return "SFC" + nr;
    case OB_Opt: return "OB " + nr;
    // These two callees carry no block number that could be printed, so the callee is shown as an
    // ordinary operand.
    case IFBOpt: case ISFOpt: return OperandText(line, list);
    default: return "UOTUOA";
    }
}

std::string EndKeyword(TOpt kind) {
    switch (kind) {
    case FB_Opt: return "END_FUNCTION_BLOCK";
    case SFBOpt: return "END_SPECIAL_FUNCTION_BLOCK";
    case FC_Opt: return "END_FUNCTION";
    case SFCOpt: return "END_SPECIAL_FUNCTION";
    default: return "END_ORGANIZATION_BLOCK";
    }
}

// The source is written as a whole: into the block's own source file in the block folder,
// or appended to the named one, which must exist.
void WriteQuellDatei(const TS7Bau& bau, const std::string& quellName, const std::string& text) {
    // Checked before the write, because writing to a missing file could otherwise create it; an
    // empty name skips the check and selects the block's own source file.
    if (!quellName.empty() && !fs::exists(quellName)) throw EFileNotFound("Quelldatei " + quellName + " nicht gefunden");
    const fs::path path = quellName.empty() ? fs::path(korvex::blocks::BlockFolder()) / bau.GetQuellName() : fs::path(quellName);
    try {
        // The last argument is the append switch: true for a named file, false for the block's own
        // source file, which is written anew.
        korvex::blocks::WriteSourceFile(path, korvex::platform::Utf8ToWin1252(text), !quellName.empty());
    } catch (const korvex::platform::FileError& e) {
        throw EMakroException("Quelldatei " + (quellName.empty() ? bau.GetQuellName() : quellName) +
                              " kann nicht geschrieben werden: " + e.Reason());
    }
}

}  // namespace

// Trims first, then completes the slashes: "//x" stays, "/x" becomes "//x" and "x" becomes "//x".
// Text that is empty after trimming yields a bare "//", so callers that want no comment must test
// for that themselves.
std::string SourceComment(std::string_view text) {
    const std::string t = korvex::TrimBlanksAndEol(text);
    if (t.rfind("//", 0) == 0) return t;
    if (t.rfind("/", 0) == 0) return "/" + t;
    return "//" + t;
}

// Takes exactly one line and appends exactly one string. The index must be below netz.Count();
// QuellEineAwlZeile checks that before it calls.
void QuellEineNormaleZeile(const TS7Netz& netz, int32_t& znr, std::vector<std::string>& strings, bool micro) {
    TS7Line& line = *netz.an(znr);
    ++znr;
    const std::string label = LabelColumn(line);
    // A lertok line gets an empty command, which Padded turns into six blanks; the IsBlank test
    // further down relies on this to recognise lines without a statement.
    const std::string command = Padded(line.C == lertok ? std::string() : ComToStr(line.C), 6);
    std::string oper = OperandText(line, netz.FDeklaB);
    // The micro form has no blanks inside the operand and no closing semicolon. An operand "M 0.0"
    // becomes "M0.0", and under s__tok or r__tok "M0.0,1"; the two timer commands get P3 of the
    // line as second operand.
    if (micro) {
        oper = RemoveBlanks(oper);
        if (line.C == s__tok || line.C == r__tok) oper += ",1";
        if (line.C == TON_Tok || line.C == TONRTok) oper += "," + std::to_string(line.P3());
    } else {
        oper += "; ";
    }
    const bool hasComment = !korvex::TrimBlanksAndEol(line.K).empty();
    // With neither label nor command the operand and its "; " are dropped, leaving the comment
    // alone or an empty string that keeps the blank line in the source.
    if (!IsBlank(label) || !IsBlank(command)) {
        strings.push_back(label + command + oper + (hasComment ? SourceComment(line.K) : std::string()));
    } else {
        strings.push_back(hasComment ? SourceComment(line.K) : std::string());
    }
}

void QuellEinFBCall(const TS7Netz& netz, int32_t& znr, std::vector<std::string>& strings, TAdrDar quellSymDar,
                    std::vector<std::string>* warnings) {
    TS7Line& call = *netz.an(znr);
    ++znr;
    std::string head = LabelColumn(call) + "CALL " + CalleeText(call, netz.FDeklaB) + " (" + call.K;
    // The head is stored before the parameters are known. Its index is kept because strings may
    // already hold earlier lines and the head may have to be changed at the end.
    const std::size_t headIndex = strings.size();
    strings.push_back(head);

    // Only callees given by kind and number can be looked up; the others keep the null pointer and
    // take the branch for a missing declaration.
    TS7DeklaB* dekla = nullptr;
    if (call.O == FB_Opt || call.O == SFBOpt || call.O == FC_Opt || call.O == SFCOpt || call.O == OB_Opt)
        dekla = DeklaList().GiveDekla(call.O, call.By());
    if (!dekla) {
        if (warnings) warnings->push_back("Baustein nicht im Programm");
        // Without a declaration the parameter names and their number are unknown, so the run of
        // partok lines decides how much belongs to this CALL.
        while (znr < netz.Count() && netz.an(znr)->C == partok) {
            TS7Line& p = *netz.an(znr);
            ++znr;
            strings.push_back("      Param := " + OperandText(p, netz.FDeklaB) + p.K);
        }
        return;
    }
    dekla->FSymbDar = quellSymDar;
    const int32_t n = SchnittAnz(*dekla);
    // Checked before the first parameter line is read: with znr 5, n 3 and 7 lines in the network,
    // 8 > 7 raises the exception instead of reading past the end.
    if (znr + n > netz.Count())
        throw EMakroException("CALL in Netzwerk ohne alle " + std::to_string(n) + " Parameterzeilen");
    std::vector<std::string> params;
    std::vector<std::string> comments;
    for (int32_t i = 0; i < n; ++i) {
        TS7Line& p = *netz.an(znr + i);
        // Lines with O__Opt are not printed but still count among the n interface entries. Which
        // printed parameter is the last is therefore known only after the loop, and the lines are
        // collected first.
        if (p.O == O__Opt) continue;
        params.push_back(std::string(11, ' ') + Padded(dekla->GetLine(static_cast<std::size_t>(i))->FDeklaName, 24) +
                         " := " + OperandText(p, netz.FDeklaB));
        comments.push_back(p.K);
    }
    znr += n;
    // The separator stands before the comment, otherwise it would become part of it. With two
    // parameters the first line ends in "," and the second in ");", each followed by its own
    // comment.
    for (std::size_t k = 0; k < params.size(); ++k)
        strings.push_back(params[k] + (k + 1 == params.size() ? ");" : ",") + comments[k]);
    // No printed parameter means no closing bracket, so the opening one becomes the end of the
    // statement: "CALL FC 5 (" turns into "CALL FC 5 ;".
    if (params.empty()) {
        std::string& h = strings[headIndex];
        const std::size_t open = h.find('(');
        if (open != std::string::npos) h[open] = ';';
    }
}

void QuellEineAwlZeile(const TS7Netz& netz, int32_t& znr, std::vector<std::string>& strings, bool micro,
                       TAdrDar quellSymDar) {
    if (znr >= netz.Count()) return;
    const TS7Line& line = *netz.an(znr);
    // ssstok leaves the index where it is, so later calls on the same network add nothing. A
    // partok line met here belongs to no CALL and is passed over without text.
    switch (line.C) {
    case ssstok: return;
    case caltok: QuellEinFBCall(netz, znr, strings, quellSymDar); return;
    case partok: ++znr; return;
    default: QuellEineNormaleZeile(netz, znr, strings, micro); return;
    }
}

void WriteNetzToQuelle(const TS7Netz& netz, std::string& out, TAdrDar quellSymDar, bool micro) {
    const auto& kom = netz.NetzKommentar;
    if (micro) {
        out += "NETWORK " + (kom.empty() ? std::string() : " //" + kom.front()) + "\r\n";
    } else {
        out += "NETWORK\r\n";
        out += "TITLE =" + (kom.empty() ? std::string() : kom.front()) + "\r\n";
        out += "\r\n";
    }
    // The first comment line has already served as the title, so the rest starts at index 1.
    for (std::size_t k = 1; k < kom.size(); ++k) out += "//" + kom[k] + "\r\n";
    std::vector<std::string> strings;
    int32_t znr = 0;
    // Count() calls are enough, since a call consumes at least one line or has reached the end.
    // After a CALL that took several lines the surplus calls find nothing left: with five lines,
    // three of them a CALL with two parameters, three calls work and two return at once.
    for (int32_t i = 0; i < netz.Count(); ++i) QuellEineAwlZeile(netz, znr, strings, micro, quellSymDar);
    for (const auto& s : strings) out += s + "\r\n";
}

std::string QuelleText(TS7Bau& bau, bool fuerSie) {
    (void)fuerSie;  // the header writer has no variant for it yet
    std::string out;
    TS7DeklaB* dekla = bau.FDeklaB;
    if (dekla) dekla->SaveToQuelle1(out);
    out += korvex::blocks::BauKopfQuellText(bau.BauKopf);
    if (dekla) {
        std::string indent;
        dekla->SaveToQuelle2(out, DeklaQuellLines(indent));
    }
    // The display mode belongs to the declaration itself, which outlives this export. The scope
    // guard puts it back even when a network raises an exception.
    const TAdrDar keep = dekla ? dekla->FSymbDar : adSym;
    if (dekla) dekla->FSymbDar = adSym;
    {
        korvex::ScopeExit restore([dekla, keep] {
            if (dekla) dekla->FSymbDar = keep;
        });
        out += "BEGIN\r\n";
        for (int32_t i = 0; i < bau.Count(); ++i) WriteNetzToQuelle(*bau.an(i), out, adSym, false);
    }
    out += EndKeyword(bau.GetBauTyp()) + "\r\n\r\n";
    return out;
}

std::string MicroQuelleText(const std::vector<const TS7Netz*>& microNetze) {
    std::string out;
    for (const TS7Netz* n : microNetze)
        if (n) WriteNetzToQuelle(*n, out, adSym, true);
    return out + "\r\n";
}

// The text is complete before the file is touched, so an exception while building it leaves the
// file as it was.
void QuelleGenerieren(TS7Bau& bau, const std::string& quellName, bool fuerSie) {
    WriteQuellDatei(bau, quellName, QuelleText(bau, fuerSie));
}

void QuelleGenerierenMicro(TS7Bau& bau, const std::vector<const TS7Netz*>& microNetze) {
    WriteQuellDatei(bau, {}, MicroQuelleText(microNetze));
}
