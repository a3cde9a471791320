#pragma once
// "Extras > Optionen" and the page messages 3164 to 3173 and 3177: the declared options
// dialog, opened modally on the page the message asks for, its pages stored on every close.

#include <cstdint>

namespace korvex::shell {
class TMainFormCore;
}

class QWidget;

namespace korvex::shell::ui {

class TFormHaupt;

// Opens the dialog for message `msg` (3164 with the page message in `wParam`); true when
// it was left with OK.
bool ShowOptionsForm(uint32_t msg, int64_t wParam, TMainFormCore& core, QWidget* owner);

void InstallOptionsForm(TFormHaupt& mainForm);
void UninstallOptionsForm();

}  // namespace korvex::shell::ui
