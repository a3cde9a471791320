#pragma once
// The main form's queue served by Qt's event loop: every post or send wakes the loop,
// which drains the queue in the main thread (also inside modal dialogs' loops). The main
// thread's timers made meanwhile are timers of that loop.

namespace korvex::shell::ui {

// Makes the calling (main) thread drain the main form's queue from the Qt event loop, and
// makes the main-thread timers made from now on QTimers of it. Needs a QApplication;
// Uninstall before it goes (timers made before stay what they are).
void InstallQtMainLoop();
void UninstallQtMainLoop();

}  // namespace korvex::shell::ui
