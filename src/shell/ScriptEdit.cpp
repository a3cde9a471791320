/*
 * Compiles, renders, runs, stores and prints the script of one element from the text of an editor.
 * Text is first cut into lines, and the position of a line is what ties it to the compiled
 * operands. Work that touches the compiled block goes through InScanPause, so it does not collide
 * with a running scan. Compile only lends the text to the element, while Take leaves it there.
 * Render remembers the lines of its last switch to addresses so that the switch back can restore
 * them.
 */
#include "shell/ScriptEdit.h"

#include <algorithm>
#include <functional>

#include "core/PlainPrint.h"
#include "core/ScopeGuard.h"
#include "core/TextUtils.h"
#include "plant/AnlageGlob.h"
#include "plant/ElStatik.h"
#include "plant/ElemScripts.h"
#include "plant/SimulationU.h"
#include "plc/types/S7Line.h"
#include "shell/ElemScriptService.h"
#include "shell/SimulationPart.h"

namespace korvex::shell {

std::vector<std::string> ScriptLinesOfText(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    // The <= lets a text that ends in a line feed yield one last empty line, which the trimming
    // below drops again. "a\r\nb\n" is cut into "a", "b" and "", and leaves "a" and "b"; an empty
    // text leaves no lines.
    while (start <= text.size()) {
        const std::size_t end = text.find('\n', start);
        std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (const std::size_t cr = line.find('\r'); cr != std::string::npos) line.erase(cr);
        lines.push_back(std::move(line));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    while (!lines.empty() && lines.back().find_first_not_of(" \t") == std::string::npos) lines.pop_back();
    return lines;
}

std::string TextOfScriptLines(const std::vector<std::string>& lines) {
    std::string text;
    for (std::size_t i = 0; i < lines.size(); ++i) text += (i ? "\n" : "") + lines[i];
    return text;
}

std::vector<TMethInfo> ScriptMethods(TElStatik& el, bool intfPanels) {
    TMethInfoList list;
    TMethRec rec;
    // A name no method has lists every method on the way.
    if (intfPanels)
        MatchIntfDeklaNames(el, "NUR SUCHE", &list, rec);
    else
        el.EdiElemDeklaNameToOper("NUR SUCHE", rec, &list);
    std::vector<TMethInfo> out;
    for (int32_t i = 0; i < list.Count(); ++i) out.push_back(list.Get(i));
    std::stable_sort(out.begin(), out.end(),
                     [](const TMethInfo& a, const TMethInfo& b) { return a.FMethKeyWord < b.FMethKeyWord; });
    return out;
}

bool TScriptEdit::InScanPause(const std::function<void()>& work) {
    // The compiled block and the CPU memory belong to the scan while the plant runs.
    if (TSimulation* sim = ProjektSimulation(); sim && sim->Status() != TSimulationStatus::Stop)
        return sim->RunBetweenWakeUps(work);
    work();
    return true;
}

bool TScriptEdit::Compile(const std::string& text) {
    bool compiled = false;
    const bool ran = InScanPause([&] {
        std::vector<std::string> kept = ScriptLinesOfText(text);
        // After the swap kept holds the element's own lines. The guard swaps them back at the end
        // of this lambda, still inside the pause.
        std::swap(FEl.FScriptLines, kept);
        // The element's own lines come back however the compile ends.
        korvex::ScopeExit restore([&] { std::swap(FEl.FScriptLines, kept); });
        compiled = FEl.EdiCompileElemNetz(false);
    });
    return ran && compiled;
}

std::string TScriptEdit::Render(const std::string& text, bool symbolic) {
    const std::vector<std::string> typed = ScriptLinesOfText(text);
    std::vector<std::string> lines = typed;
    // The result is ignored on purpose of the loop below: lines without a compiled operand are
    // skipped one by one, so a text with errors is still rendered as far as it was read.
    Compile(text);
    const TElemScriptState* state = FEl.ScriptState();
    if (!state) return TextOfScriptLines(lines);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        std::string& line = lines[i];
        const std::string operand = CompiledLineOperand(*state, static_cast<int32_t>(i), symbolic);
        const std::unique_ptr<TS7Line> parsed = ScriptLineToS7Line(line);
        if (operand.empty() || !parsed || parsed->Arga.FSym.empty()) continue;
        // The operand is the statement's tail, before a closing ';' and the comment.
        const std::string& was = parsed->Arga.FSym;
        // Searching backwards from the comment finds the operand, not an equal text in the comment
        // or further left. With operand "E 1.0" in "U E 1.0; // E 1.0", code is 9, the search
        // starts at 9 - 5 = 4 and finds position 2.
        const std::size_t code = std::min(line.find("//"), line.size());
        const std::size_t at = code < was.size() ? std::string::npos : line.rfind(was, code - was.size());
        if (at == std::string::npos) continue;
        line.replace(at, was.size(), operand);
    }
    if (!symbolic) {
        FSymbolicLines = typed;
        FAbsoluteLines = lines;
    } else {
        // Lines are compared by position. Both remembered lists have the same length, so one bound
        // covers them.
        for (std::size_t i = 0; i < lines.size() && i < FAbsoluteLines.size(); ++i)
            if (typed[i] == FAbsoluteLines[i]) lines[i] = FSymbolicLines[i];
        FSymbolicLines.clear();
        FAbsoluteLines.clear();
    }
    return TextOfScriptLines(lines);
}

bool TScriptEdit::OneScan(const std::string& text) {
    if (!Compile(text)) return false;
    // This is a second pause, and scans may run between the two, so the script state is fetched
    // and tested again inside it.
    return InScanPause([&] {
        if (TElemScriptState* s = FEl.ScriptState(); s && s->Compiled()) s->Run();
    });
}

bool TScriptEdit::Take(const std::string& text) {
    std::vector<std::string> lines = ScriptLinesOfText(text);
    // Has to compare before the move below empties lines. Taking an unchanged text does not mark
    // the plant as changed.
    if (lines != FEl.FScriptLines) AnlageGlob().FModified = true;
    // The lines are the editor's side of the element; only the compile touches the scan.
    FEl.FScriptLines = std::move(lines);
    bool compiled = false;
    const bool ran = InScanPause([&] { compiled = FEl.EdiCompileElemNetz(false); });
    return ran && compiled;
}

void TScriptEdit::Print(IPlainPrinter& printer, const std::string& text, const std::string& projectFolder) const {
    printer.BeginJob("Korvex - ");
    // Set up after BeginJob, so a job that failed to begin is not ended.
    korvex::ScopeExit end([&printer] { printer.EndJob(); });
    printer.SetPageHeader(FolderPageHeader(projectFolder));
    printer.DruckBeginn();
    std::vector<std::string> ancestry;
    FEl.EdiAbstammung(ancestry);
    for (const std::string& line : ancestry) printer.DruckZeile(line);
    printer.DruckZeilenVorschub();
    printer.DruckZeileFett("Script: ");
    for (const std::string& line : ScriptLinesOfText(text)) printer.DruckZeile(line);
    printer.DruckZeilenVorschub();
    if (const TElemScriptState* s = FEl.ScriptState()) s->PrintSymbols(printer);
}

}  // namespace korvex::shell
