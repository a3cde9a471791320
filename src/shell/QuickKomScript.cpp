/*
 * Tracks the element whose comment and script are shown, turns it into a caption, view lines and
 * print output, and separately writes the element tree as indented text. A selection sets the
 * shown element, or just the pending one while frozen; the caption, view and print methods read
 * the shown one. MemoLines feeds PrintLines, whose lines Print sends on with the script's symbols
 * slipped in before the closing lines. Both element pointers are borrowed, so Forget must run
 * before an element is destroyed.
 */
#include "shell/QuickKomScript.h"

#include <algorithm>
#include <iterator>

#include "core/AsciiText.h"
#include "core/PlainPrint.h"
#include "core/platform/AtomicFile.h"
#include "plant/ElStatik.h"
#include "plant/ElemScripts.h"

namespace korvex::shell {

namespace {

TElStatik* Statik(TEl* el) {
    auto* st = korvex::StatikOf(el);
    return st && st->IsStatik() ? st : nullptr;
}

std::string KindAndName(const TElStatik& e) { return e.EdiElemName() + " : " + e.GetElName(); }

// What closes each element in the job: four empty lines, a rule of 70 "=", two empty lines.
const TQuickPrintLine ClosingLines[] = {{}, {}, {}, {}, {false, std::string(70, '=')}, {}, {}};
constexpr std::size_t ClosingLineCount = std::size(ClosingLines);

}  // namespace

bool TQuickKomScript::SetAktivesElement(TEl* el) {
    TElStatik* st = Statik(el);
    if (FFrozen) {
        FNext = st;
        return false;
    }
    // Losing the selection empties FAktiv but still returns false: only a switch to a different,
    // existing element asks for a refill.
    const bool changed = st != FAktiv && st != nullptr;
    FAktiv = st;
    return changed;
}

void TQuickKomScript::ToggleFreeze() {
    FFrozen = !FFrozen;
    if (!FFrozen) {
        TElStatik* next = FNext;
        FNext = nullptr;
        if (next) FAktiv = next;
    } else {
        // Starting FNext at the shown element keeps the view if nothing is selected before the
        // unfreeze. A null remembered meanwhile leaves FAktiv alone too.
        FNext = FAktiv;
    }
}

void TQuickKomScript::Forget(const TEl* el) {
    if (FAktiv == el) FAktiv = nullptr;
    if (FNext == el) FNext = nullptr;
}

std::string TQuickKomScript::Caption() const { return FAktiv ? KindAndName(*FAktiv) : std::string("QuickComScript"); }

std::vector<std::string> TQuickKomScript::MemoLines() const {
    if (!FAktiv) return {};
    const std::vector<std::string>& kom = FAktiv->GetEdiModulKom();
    const std::vector<std::string>& script = FAktiv->GetScript();
    switch (Auswahl) {
    case qaKommentar: return kom;
    case qaScript: return script;
    case qaBeide: {
        std::vector<std::string> out = kom;
        // Without a script the comment stands alone, with no empty "Script: " heading below it.
        if (!script.empty()) {
            out.insert(out.end(), {"", "Script: ", ""});
            out.insert(out.end(), script.begin(), script.end());
        }
        return out;
    }
    }
    return {};
}

std::vector<TQuickPrintLine> TQuickKomScript::PrintLines() const {
    std::vector<TQuickPrintLine> out;
    if (!FAktiv) return out;
    std::vector<const TElStatik*> line;
    for (const TElStatik* e = FAktiv; e; e = e->FVater) line.push_back(e);
    for (auto it = line.rbegin(); it != line.rend(); ++it) out.push_back({*it == FAktiv, KindAndName(**it)});
    out.push_back({false, {}});
    for (const std::string& l : MemoLines()) out.push_back({false, l});
    out.insert(out.end(), ClosingLines, ClosingLines + ClosingLineCount);
    return out;
}

void TQuickKomScript::Print(IPlainPrinter& printer) const {
    const std::vector<TQuickPrintLine> lines = PrintLines();
    // Relies on PrintLines ending with the seven closing lines. A root's direct son with three
    // view lines gives 2 + 1 + 3 + 7 = 13 lines, so body is 6 and the symbols follow the sixth.
    // Without a shown element both loops run over nothing.
    const std::size_t body = lines.size() >= ClosingLineCount ? lines.size() - ClosingLineCount : 0;
    const auto print = [&printer](const TQuickPrintLine& l) { l.Bold ? printer.DruckZeileFett(l.Text) : printer.DruckZeile(l.Text); };
    for (std::size_t i = 0; i < body; ++i) print(lines[i]);
    if (FAktiv && Auswahl != qaKommentar)
        if (const TElemScriptState* s = FAktiv->ScriptState(); s && s->Compiled()) {
            printer.DruckZeile("");
            s->PrintSymbols(printer);
        }
    for (std::size_t i = body; i < lines.size(); ++i) print(lines[i]);
}

namespace {

// Letters a to z without case; other characters as they are.
char FoldedFirst(const std::string& name) {
    // Needs a non-empty name; AppendTree tests for that before it calls.
    const char c = name.front();
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

void AppendTree(const TElStatik& e, int depth, std::string& out) {
    out.append(static_cast<std::size_t>(depth) + 1, ' ');
    out += e.GetElName() + " : " + e.EdiElemName() + "\n";
    std::vector<const TElStatik*> sons;
    for (const TElStatik* s = e.FSohn; s; s = s->SmaBro) sons.push_back(s);
    // Bubble sort by the first character: equal first characters keep their order, and an
    // empty name is never moved against another.
    for (std::size_t n = sons.size(); n > 1; --n)
        for (std::size_t i = 0; i + 1 < n; ++i) {
            // An empty name ties with every other, which is no valid ordering for std::sort. Sons
            // named "B", "", "A" keep that order, because B and A never become neighbours.
            const std::string& a = sons[i]->GetElName();
            const std::string& b = sons[i + 1]->GetElName();
            if (!a.empty() && !b.empty() && FoldedFirst(a) > FoldedFirst(b)) std::swap(sons[i], sons[i + 1]);
        }
    for (const TElStatik* s : sons) AppendTree(*s, depth + 2, out);
}

}  // namespace

std::string ElemTreeFileText(const TElStatik& root) {
    std::string out;
    AppendTree(root, 0, out);
    return out;
}

void WriteElemTreeFile(const std::filesystem::path& folder, const TElStatik& root) {
    korvex::platform::SaveFileIfChanged(folder / "ElemTree.txt", ElemTreeFileText(root));
}

}  // namespace korvex::shell
