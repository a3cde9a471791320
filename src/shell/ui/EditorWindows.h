#pragma once
// The plant editor's windows in the main window: the element tree, the quick windows and
// the turn and flip dialogs, reached through their hooks, and the windows that follow the
// plant's selection.

namespace korvex::shell::ui {

class TFormHaupt;

void InstallEditorWindows(TFormHaupt& mainForm);
void UninstallEditorWindows();

}  // namespace korvex::shell::ui
