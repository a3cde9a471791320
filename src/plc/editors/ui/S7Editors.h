#pragma once
// The PLC program's block editor windows in the main window: the list of open editors that
// the program asks (opening, blocks, saving, closing), the refresh of their status display,
// the file chooser over the project's block files and the recently used blocks.

#include <QString>

class QMenu;

namespace korvex::shell::ui {
class TFormHaupt;
}

namespace korvex::editors {
class TS7EditorList;
}

namespace korvex::editors::ui {

class TS7Editor;

// Makes the editors reachable: the program opens its blocks in windows of the main form's
// MDI area, the main form's "Ö&ffnen" (F3) and "Zuletzt verwendet" open blocks, and
// "Über&tragen" (F11) compiles the active editor's block (the hooks "BlockOpen" and
// "BlockDownload"). Undone by UninstallBlockEditors.
void InstallBlockEditors(shell::ui::TFormHaupt& mainForm);
void UninstallBlockEditors();
TS7EditorList& BlockEditorList();
// The editor window of an open block, nullptr when none.
TS7Editor* EditorWindow(int32_t index);
// The active MDI child when it is a block editor.
TS7Editor* ActiveEditor();

// "Ö&ffnen": a file chooser over "*.S7", "*.udt" and "*.ST" of the project folder; the chosen
// blocks open (at most eleven).
void OpenBlockDialog();
// The block history of the project as menu entries that open their blocks.
void FillBlockHistoryMenu(QMenu& menu);

}  // namespace korvex::editors::ui
