/*
 * Connects the editor's tool windows to the program's messages and saves selections as element
 * libraries. InstallEditorWindows registers named window hooks, listeners and view callbacks; a
 * message then runs the lambda under its name, which fetches or creates the window, fills it from
 * the current selection or the message's payload and shows it. Selection changes take another
 * path, through SelectionChanged, which updates windows that already exist without creating any.
 * The lambdas hold a plain pointer to the main form, so UninstallEditorWindows must run before
 * that form goes.
 */
#include "shell/ui/EditorWindows.h"

#include "controls/ui/UserFileDialogs.h"
#include "core/DialogFolders.h"
#include "core/Location.h"
#include "plant/ElemScripts.h"
#include "plc/types/OperandRecords.h"
#include "plant/ElStatik.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <filesystem>
#include <QMdiArea>
#include <QTreeView>

#include "core/MessageBoxes.h"
#include "core/platform/AtomicFile.h"
#include "core/platform/MainFormMessages.h"
#include "core/platform/MessageQueue.h"
#include "core/platform/WindowHooks.h"
#include "macros/MakroSysProcs.h"
#include "plant/AnlageGlob.h"
#include "plant/ElUrsprung.h"
#include "shell/AnlageEdit.h"
#include "shell/ui/DrehForms.h"
#include "shell/ui/ElementBaumForm.h"
#include "shell/ui/FormHaupt.h"
#include "shell/ui/FriendsForm.h"
#include "shell/ui/GruppenForms.h"
#include "shell/ui/GuardedCommand.h"
#include "shell/ui/QuickForms.h"
#include "shell/ui/QuickKomScriptForm.h"
#include "shell/ui/ScriptForm.h"
#include "shell/ui/SuchenForm.h"
#include "views/AnlageVisu.h"

namespace korvex::shell::ui {

namespace {

using platform::MainFormMessage;

// Reuses the one tree window or creates it inside the MDI area. A null `el` leaves the marking as
// it is.
TElementBaumForm& ShowElementBaumForm(TFormHaupt& main, TEl* el, bool expand) {
    TElementBaumForm* f = TElementBaumForm::Instance();
    if (!f) f = new TElementBaumForm(main.MdiArea(), AnlageEdit());
    // Set before ShowWindow, so that the flag already holds when the window is shown.
    f->DoExpand = expand;
    f->ShowWindow();
    // A window beyond the client area comes back into it.
    if (QMdiArea* area = main.MdiArea()) {
        // Each direction is corrected by itself: in an area 1200 wide and 800 high, a window at
        // (1500, 300) moves to (100, 300).
        if (f->x() > area->width()) f->move(100, f->y());
        if (f->y() > area->height()) f->move(f->x(), 100);
    }
    if (el) f->MarkElem(el, false);
    return *f;
}

// Runs as the selection listener. The "IfAny" getters and Instance() may return null, and a window
// that is not there is skipped.
void SelectionChanged() {
    const TElemList& sel = AnlageGlob().Selected;
    // The status bar's name and position fields.
    platform::MainFormQueue().Post({msg::CmAnlShowSelected, 0, 0, {}});
    platform::MainFormQueue().Post({msg::CmAnlShowSelectedPos, 0, 0, {}});
    if (TQuickSelectedForm* q = QuickSelectedFormIfAny()) q->RefreshQuickSelected();
    // With none or several selected, the window keeps the element it last showed.
    if (TQuickFixPunktForm* f = QuickFixPunktFormIfAny(); f && sel.Count() == 1) f->SetData(sel.GetElement(0));
    // An empty selection marks the root element, so the tree does not go on marking an element
    // that is no longer selected.
    if (TElementBaumForm* t = TElementBaumForm::Instance())
        t->MarkElem(sel.Count() > 0 ? sel.GetElement(0) : Ursprung(), true);
    if (TSuchenInBaumForm* s = SuchenInBaumFormIfAny(); s && s->isVisible()) s->ShowSearchRoot();
    // The quick comment and script window follows a single selection.
    if (TQuickKomScriptForm* k = QuickKomScriptFormIfAny(); k && sel.Count() == 1) k->SetAktivesElement(sel.GetElement(0));
    platform::RunWindowHook("FluidsFollowSelection", {});
}

// Both spellings of the extension are listed because name matching can be case-sensitive on Linux.
QString LibraryFilter() { return QString::fromUtf8("Korvex Bibliotheks-Dateien (*.zqe *.ZQE);;Alle Dateien (*)"); }

}  // namespace

// The selection goes through the clipboard file: CopySelected fills it and its bytes become the
// library. The clipboard is therefore replaced even if the user then cancels the file dialog.
// Returns the file's path, or an empty string without an editor, without a selection or on cancel.
std::string SaveSelectedToBib(QWidget* parent) {
    TAnlageEdit* e = AnlageEdit();
    if (!e) return {};
    if (!e->CopySelected(e->ClipboardFile())) {
        ErrorBox("#110717_1203\r\nKeine Elemente ausgewählt");
        return {};
    }
    const TElemList& sel = AnlageGlob().Selected;
    // A single element proposes its own name, so "Pumpe" in "/lib" gives "/lib/Pumpe". Several
    // elements give just the folder, "/lib/", and the user types a name.
    const std::filesystem::path proposed =
        std::filesystem::path(e->LibraryFolder) / (sel.Count() == 1 ? sel.GetElement(0)->GetElName() : std::string());
    MakeFolderOnFirstUse(e->LibraryFolder);
    QString file = korvex::ui::UserSaveFileName(parent, QString::fromUtf8("Bibliothek Speichern Als"), proposed.string(),
                                                LibraryFilter());
    if (file.isEmpty()) return {};
    // Added only when the name has no extension at all: "Pumpe" becomes "Pumpe.zqe", while
    // "Pumpe.v2" stays as typed.
    if (QFileInfo(file).suffix().isEmpty()) file += QStringLiteral(".zqe");
    const std::string bytes = platform::ReadWholeFile(e->ClipboardFile(), {256 * 1024 * 1024, "an element library"});
    // The bytes go over unchanged, so a library has the same format as the clipboard file.
    platform::SaveFileIfChanged(file.toStdString(), bytes);
    // Reached only after the save, so a save that raises leaves the remembered folder alone.
    e->LibraryFolder = QFileInfo(file).absolutePath().toStdString();
    return file.toStdString();
}

void InstallEditorWindows(TFormHaupt& mainForm) {
    // The lambdas copy this pointer. They outlive this call, so capturing by reference would leave
    // them with a dead local.
    TFormHaupt* main = &mainForm;
    SetSelectionListener(SelectionChanged);
    // The elements are going away, so the search window drops its results and the fix point window
    // its element. The quick selection is unfrozen before it is rebuilt.
    SetPlantClearedListener([] {
        if (TSuchenInBaumForm* s = SuchenInBaumFormIfAny()) s->ClearResults();
        if (TQuickSelectedForm* q = QuickSelectedFormIfAny()) {
            q->State.ManualFreeze = false;
            q->Rebuild();
        }
        if (TQuickFixPunktForm* f = QuickFixPunktFormIfAny()) f->SetData(nullptr);
    });
    SetElementTreeRebuild([] {
        if (TElementBaumForm* t = TElementBaumForm::Instance()) t->RebuildTree();
    });
    // The macros' ExpandCollaps opens the whole element tree and closes it again; ScrollDownUp
    // is the tables', not the tree's.
    macros::MakroListWindowHook(macros::TMakroListWindow::ElemTree) = [](uint32_t msg) -> bool {
        // Returns false if there is no tree window, and true once the request was dealt with, even
        // if that was just the error box.
        TElementBaumForm* t = TElementBaumForm::Instance();
        if (!t) return false;
        if (msg == korvex::msg::CmQmScrollDownUp) {
            ErrorBox("#141128_0921");
            return true;
        }
        if (auto* tree = t->findChild<QTreeView*>()) {
            tree->expandAll();
            // Lets the expanded tree be laid out and painted before it closes again; without this
            // the two steps would run together unseen.
            QApplication::processEvents();
            tree->collapseAll();
        }
        return true;
    };
    // Several messages share this hook. Those not named in the switch open the tree at the first
    // selected element.
    platform::InstallWindowHook("ElementBaum", [main](const MainFormMessage& m) -> int64_t {
        switch (m.Msg) {
            case msg::CmTreeRebuildElementBaum:
                // Called even when no tree window exists, so the request counts as taken either
                // way.
                ElementTreeRebuildTaken();
                if (TElementBaumForm* t = TElementBaumForm::Instance()) t->RebuildTree();
                return 0;
            case msg::CMTreeFocus:
                if (TElementBaumForm* t = TElementBaumForm::Instance()) t->Tree().setFocus();
                return 0;
            case msg::CmShowElemTree:
                // WParam carries the element's address and LParam the expand flag. A WParam of 0
                // becomes a null element, and nothing is marked.
                ShowElementBaumForm(*main, reinterpret_cast<TEl*>(static_cast<intptr_t>(m.WParam)), m.LParam != 0);
                return 0;
            default: {
                const TElemList& sel = AnlageGlob().Selected;
                ShowElementBaumForm(*main, sel.Count() > 0 ? sel.GetElement(0) : nullptr, false);
                return 0;
            }
        }
    });
    // 3050 from the menu, the tool button and the element tree.
    platform::InstallWindowHook("Suchen", [main](const MainFormMessage&) -> int64_t {
        TSuchenInBaumForm& f = GetSuchenInBaumForm(main);
        // show() alone would leave a window that is already open behind others; raise() brings it
        // forward.
        f.show();
        f.raise();
        return 0;
    });
    // An element's script window: at a script location (the form's "Script", a script
    // error's place), else Bearbeiten > "Edit Script" for the first selected fixed element.
    platform::InstallWindowHook("ScriptEditor", [main](const MainFormMessage& m) -> int64_t {
        // Only the script command carries a location; other callers send their own payload.
        const auto* at = m.Msg == msg::CmEdithScript ? static_cast<const TLocationScript*>(m.Payload.get()) : nullptr;
        // Stays null without a location, and the element is then looked for below.
        TElStatik* el = at ? korvex::StatikOf(at->FElement) : nullptr;
        // The CPU names a script block by its number.
        if (m.Msg == msg::CmAnlOeffneScript) {
            // The low byte of WParam is the block type, and higher bits are ignored. Block types
            // other than SIBOpt are not handled here. LParam is the block number.
            if ((m.WParam & 0xFF) != SIBOpt) return 0;
            el = ElemScriptNums().GetElFromSibNum(static_cast<int32_t>(m.LParam));
        } else if (!at)
            for (TEl* s : AnlageGlob().Selected)
                if ((el = korvex::StatikOf(s)) != nullptr) break;
        // Catches every way that found no element: a location outside the fixed elements, an
        // unknown block number or a selection without a fixed element. The hook answers 0 then,
        // and 1 when a script window was opened.
        if (!el) return 0;
        ShowScriptForm(*el, at ? at->FLine : 0, main);
        return 1;
    });
    // The element form's "Bin Friend von ": the list, below the form that asked.
    platform::InstallWindowHook("Friends", [main](const MainFormMessage& m) -> int64_t {
        const auto* frands = static_cast<const TElemList*>(m.Payload.get());
        TFriendsForm form(QApplication::activeWindow() ? QApplication::activeWindow() : main);
        // The list is copied out of the payload, and a message without one shows an empty list.
        form.SetData(frands ? std::vector<TEl*>(frands->begin(), frands->end()) : std::vector<TEl*>{});
        // The form's top left goes to the left edge of the asking window, halfway down. With a
        // client area at (200, 100) and 600 high, that is (200, 400).
        if (QWidget* asking = QApplication::activeWindow())
            form.move(asking->mapToGlobal(QPoint(0, asking->height() / 2)));
        form.exec();
        return 1;
    });
    // 3064 from the menu and the quick selection window's "Gruppe erstellen".
    platform::InstallWindowHook("Gruppen", [main](const MainFormMessage&) -> int64_t {
        ShowGruppenForm(main);
        return 0;
    });
    // Shared by the two hooks below, which keep their own copies because this local ends with the
    // function.
    auto showQuick = [main] {
        TQuickSelectedForm& f = GetQuickSelectedForm(main);
        f.show();
        f.raise();
        f.Rebuild();
    };
    platform::InstallWindowHook("QuickSelected", [showQuick](const MainFormMessage&) -> int64_t {
        showQuick();
        return 0;
    });
    // The options dialog's "Quick Selected automatisch öffnen": WParam 1 shows, 0 hides.
    platform::InstallWindowHook("QuickSelectedOpen", [showQuick](const MainFormMessage& m) -> int64_t {
        if (m.WParam) showQuick();
        else if (TQuickSelectedForm* f = QuickSelectedFormIfAny()) f->hide();
        return 0;
    });
    platform::InstallWindowHook("QuickAnker", [main](const MainFormMessage&) -> int64_t {
        TQuickFixPunktForm& f = GetQuickFixPunktForm(main);
        const TElemList& sel = AnlageGlob().Selected;
        // Unlike in SelectionChanged, none or several selected clears the window, so it does not
        // open with an element from earlier.
        f.SetData(sel.Count() == 1 ? sel.GetElement(0) : nullptr);
        f.show();
        f.raise();
        return 0;
    });
    // Element libraries "*.zqe": the selection into one, one into the plant; the library
    // folder follows the last one chosen.
    const QString filter = LibraryFilter();
    // Both lambdas are copied into the "Bibliothek" hook further down.
    auto saveAs = [main] { SaveSelectedToBib(main); };
    auto load = [main, filter] {
        TAnlageEdit* e = AnlageEdit();
        if (!e) return;
        const QString file = korvex::ui::UserOpenFileName(main, QString::fromUtf8("Bibliothek Laden"),
                                                          MakeFolderOnFirstUse(e->LibraryFolder), filter);
        if (file.isEmpty()) return;
        // Remembered before the paste, so the chosen folder is kept even if loading the file
        // raises.
        e->LibraryFolder = QFileInfo(file).absolutePath().toStdString();
        e->PasteFromBibByFileName(file.toStdString());
    };
    platform::InstallWindowHook("QuickKomScript", [main](const MainFormMessage&) -> int64_t {
        TQuickKomScriptForm& f = GetQuickKomScriptForm(main);
        const TElemList& sel = AnlageGlob().Selected;
        // With none or several selected, the window opens with the element it already had.
        if (sel.Count() == 1) f.SetAktivesElement(sel.GetElement(0));
        f.show();
        f.raise();
        return 0;
    });
    // The project's "close all windows" and "all windows to the top left" reach this window too.
    platform::InstallWindowHook("ProjectToolWindowsClose", [](const MainFormMessage&) -> int64_t {
        CloseQuickKomScriptForm();
        return 0;
    });
    platform::InstallWindowHook("ProjectToolWindowsToNull", [](const MainFormMessage&) -> int64_t {
        ResetQuickKomScriptFormPos();
        return 0;
    });
    platform::InstallWindowHook("Bibliothek", [saveAs, load](const MainFormMessage& m) -> int64_t {
        const auto* item = static_cast<const std::string*>(m.Payload.get());
        // "MIBibLaden" loads; another item, or a message without a payload, saves. Both branches
        // are wrapped in std::function because two lambdas have different types and the
        // conditional needs a common one.
        RunGuarded(item && *item == "MIBibLaden" ? std::function<void()>(load) : std::function<void()>(saveAs));
        return 0;
    });
    // The callbacks are set on the view that exists now, so the view must be created before this
    // function runs.
    if (TAnlageVisu* visu = AnlageVisu()) {
        visu->ShowDrehDialog = [main] { GetDrehMaskeForm(main).exec(); };
        visu->ShowFlipDialog = [main](TBlickRichtung plane, TMatrixx& matrix) {
            // Passes on whether the user confirmed; the matrix is changed only then.
            return ExecuteFlipDialog(main, plane, matrix);
        };
    }
}

void UninstallEditorWindows() {
    // These are the names used in InstallEditorWindows. A hook added there must be added here too,
    // or its lambda stays registered with a pointer to the main form.
    for (const char* hook : {"ElementBaum", "Suchen", "Friends", "Gruppen", "QuickSelected", "QuickSelectedOpen", "QuickAnker",
                             "Bibliothek", "QuickKomScript", "ScriptEditor", "ProjectToolWindowsClose", "ProjectToolWindowsToNull"})
        platform::InstallWindowHook(hook, {});
    for (TScriptForm* f : OpenScriptForms()) delete f;
    // Both listeners are emptied before the quick comment window is deleted, so a selection change
    // can no longer lead to it through them.
    SetSelectionListener({});
    SetPlantClearedListener({});
    // Deleting null does nothing, so a window that was never opened needs no check.
    delete QuickKomScriptFormIfAny();
    SetElementTreeRebuild({});
    macros::MakroListWindowHook(macros::TMakroListWindow::ElemTree) = {};
    // The view may already be gone. If it still exists, its callbacks are emptied because they
    // hold the main form's pointer.
    if (TAnlageVisu* visu = AnlageVisu()) {
        visu->ShowDrehDialog = nullptr;
        visu->ShowFlipDialog = nullptr;
    }
}

}  // namespace korvex::shell::ui
