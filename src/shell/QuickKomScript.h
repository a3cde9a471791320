#pragma once
// The quick comment and script window without its window: the element it shows (following
// the selection unless frozen), the caption and the lines of the chosen view, the lines one
// element adds to the print job; and the element tree file "ElemTree.txt".

#include <filesystem>
#include <string>
#include <vector>

class TEl;
class TElStatik;
class TElemScriptState;

namespace korvex::shell {

struct TQuickPrintLine {
    bool Bold = false;
    std::string Text;
};

enum TQuickAuswahl : int { qaKommentar = 0, qaScript = 1, qaBeide = 2 };

class TQuickKomScript {
public:
    // A non-static element counts as none. While frozen it is only remembered. True when
    // the shown element changed to another one (the view is to be filled anew).
    bool SetAktivesElement(TEl* el);
    // Unfreezing shows the element selected meanwhile.
    void ToggleFreeze();
    bool Frozen() const noexcept { return FFrozen; }
    TElStatik* Aktiv() const noexcept { return FAktiv; }
    // Forgets an element that is going away.
    void Forget(const TEl* el);

    TQuickAuswahl Auswahl = qaScript;
    std::string Caption() const;
    std::vector<std::string> MemoLines() const;
    // What "Start Print" adds for the shown element: its ancestry (root first, the element
    // bold), an empty line, the view's lines (PrintHead); then, for the script views of an
    // element with a compiled script, an empty line and the symbols its network uses
    // (PrintedScript); then the closing lines of the element (PrintTail).
    std::vector<TQuickPrintLine> PrintHead() const;
    const TElemScriptState* PrintedScript() const;
    static std::vector<TQuickPrintLine> PrintTail();
    std::vector<TQuickPrintLine> PrintLines() const;

private:
    TElStatik* FAktiv = nullptr;
    TElStatik* FNext = nullptr;
    bool FFrozen = false;
};

// The indented tree from the root: depth + 1 blanks, "name : kind"; sons sorted by the first
// character of their names (letters without case), written two deeper.
std::string ElemTreeFileText(const TElStatik& root);
// "ElemTree.txt" in the folder, through the atomic save; raises the file error.
void WriteElemTreeFile(const std::filesystem::path& folder, const TElStatik& root);

}  // namespace korvex::shell
