#pragma once
// The plant editor's windows in the main window: the element tree, the quick windows and
// the turn and flip dialogs, reached through their hooks, and the windows that follow the
// plant's selection.

#include <string>

class QWidget;

namespace korvex::shell::ui {

class TFormHaupt;

void InstallEditorWindows(TFormHaupt& mainForm);
void UninstallEditorWindows();
// The plant's selection saved as an element library through the save dialog (the library
// folder follows it); the file chosen, empty when nothing was saved.
std::string SaveSelectedToBib(QWidget* parent);

}  // namespace korvex::shell::ui
