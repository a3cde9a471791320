#pragma once
// The main form's queue served by Qt's event loop: every post or send wakes the loop,
// which drains the queue in the main thread (also inside modal dialogs' loops).

namespace korvex::shell::ui {

// Makes the calling (main) thread drain the main form's queue from the Qt event loop.
// Needs a QApplication; Uninstall before it goes.
void InstallQtMainLoop();
void UninstallQtMainLoop();

}  // namespace korvex::shell::ui
