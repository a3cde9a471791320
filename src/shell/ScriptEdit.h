#pragma once
// Editing one element's script: the editor's text as script lines, compiling the text
// (loudly: errors go to the message list with their line), one scan of the compiled script,
// taking the text as the element's script, and the element methods and signals that the
// script reaches, with the lines that read or write them. No widgets: the script window
// (shell/ui/ScriptForm) shows this.

#include <string>
#include <vector>

#include "signals/MethInfo.h"

class IPlainPrinter;
class TElStatik;

namespace korvex::shell {

// The lines of an editor's text: each cut before its first carriage return; trailing lines
// that are empty or blank are dropped.
std::vector<std::string> ScriptLinesOfText(const std::string& text);
std::string TextOfScriptLines(const std::vector<std::string>& lines);

// The element's methods (`#Element.`) or its signals (`#IntfPanel.`) that a script reaches,
// sorted by keyword.
std::vector<TMethInfo> ScriptMethods(TElStatik& el, bool intfPanels);

class TScriptEdit {
public:
    explicit TScriptEdit(TElStatik& el) : FEl(el) {}
    TElStatik& Element() const { return FEl; }

    // Compiles the text as the element's script without taking it (the element's lines stay
    // as they were; the compiled block is the text's). Between two scans while the plant
    // runs. False when the text has errors or the scan did not pause in time.
    bool Compile(const std::string& text);
    // The text with each operand the compile read in its symbolic form (the symbol, where the
    // operand has one) or its absolute form (the address); labels, commands, comments and the
    // lines the compile did not reach stay as they are. Compiles as Compile does. Back to the
    // symbolic form, a line unchanged since it was shown by its addresses gets its own text
    // again: names that no address gives back (variables, element methods) stay.
    std::string Render(const std::string& text, bool symbolic);
    // Compiles the text and runs the script once; false when it could not be compiled.
    bool OneScan(const std::string& text);
    // The text becomes the element's script (the plant is marked changed) and is compiled;
    // errors stay in the message list and do not keep the text back. True when compiled.
    bool Take(const std::string& text);
    // Prints the element's ancestry (the element, then its fathers), the text under
    // "Script: " and the symbols its compiled script uses, under the page heading of the
    // project folder's last name; the job ends also when printing fails.
    void Print(IPlainPrinter& printer, const std::string& text, const std::string& projectFolder) const;

private:
    bool InScanPause(const std::function<void()>& work);
    TElStatik& FEl;
    // The lines before they were last shown by their addresses, and the lines shown then.
    std::vector<std::string> FSymbolicLines, FAbsoluteLines;
};

}  // namespace korvex::shell
