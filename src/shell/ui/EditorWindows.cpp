#include "shell/ui/EditorWindows.h"

#include <QMdiArea>

#include "core/MessageBoxes.h"
#include "core/platform/MainFormMessages.h"
#include "core/platform/MessageQueue.h"
#include "core/platform/WindowHooks.h"
#include "plant/AnlageGlob.h"
#include "plant/ElUrsprung.h"
#include "shell/AnlageEdit.h"
#include "shell/ui/DrehForms.h"
#include "shell/ui/ElementBaumForm.h"
#include "shell/ui/FormHaupt.h"
#include "shell/ui/GruppenForms.h"
#include "shell/ui/QuickForms.h"
#include "views/AnlageVisu.h"

namespace korvex::shell::ui {

namespace {

using platform::MainFormMessage;

TElementBaumForm& ShowElementBaumForm(TFormHaupt& main, TEl* el, bool expand) {
    TElementBaumForm* f = TElementBaumForm::Instance();
    if (!f) f = new TElementBaumForm(main.MdiArea(), AnlageEdit());
    f->DoExpand = expand;
    f->ShowWindow();
    if (el) f->MarkElem(el, false);
    return *f;
}

void SelectionChanged() {
    const TElemList& sel = AnlageGlob().Selected;
    // The status bar's name and position fields.
    platform::MainFormQueue().Post({msg::CmAnlShowSelected, 0, 0, {}});
    platform::MainFormQueue().Post({msg::CmAnlShowSelectedPos, 0, 0, {}});
    if (TQuickSelectedForm* q = QuickSelectedFormIfAny()) q->RefreshQuickSelected();
    if (TQuickFixPunktForm* f = QuickFixPunktFormIfAny(); f && sel.Count() == 1) f->SetData(sel.GetElement(0));
    if (TElementBaumForm* t = TElementBaumForm::Instance())
        t->MarkElem(sel.Count() > 0 ? sel.GetElement(0) : Ursprung(), true);
}

}  // namespace

void InstallEditorWindows(TFormHaupt& mainForm) {
    TFormHaupt* main = &mainForm;
    SetSelectionListener(SelectionChanged);
    SetElementTreeRebuild([] {
        if (TElementBaumForm* t = TElementBaumForm::Instance()) t->RebuildTree();
    });
    platform::InstallWindowHook("ElementBaum", [main](const MainFormMessage& m) -> int64_t {
        switch (m.Msg) {
            case msg::CmTreeRebuildElementBaum:
                if (TElementBaumForm* t = TElementBaumForm::Instance()) t->RebuildTree();
                return 0;
            case msg::CMTreeFocus:
                if (TElementBaumForm* t = TElementBaumForm::Instance()) t->Tree().setFocus();
                return 0;
            case msg::CmShowElemTree:
                ShowElementBaumForm(*main, reinterpret_cast<TEl*>(static_cast<intptr_t>(m.WParam)), m.LParam != 0);
                return 0;
            default: {
                const TElemList& sel = AnlageGlob().Selected;
                ShowElementBaumForm(*main, sel.Count() > 0 ? sel.GetElement(0) : nullptr, false);
                return 0;
            }
        }
    });
    // 3064 from the menu and the quick selection window's "Gruppe erstellen".
    platform::InstallWindowHook("Gruppen", [main](const MainFormMessage&) -> int64_t {
        ShowGruppenForm(main);
        return 0;
    });
    platform::InstallWindowHook("QuickSelected", [main](const MainFormMessage&) -> int64_t {
        TQuickSelectedForm& f = GetQuickSelectedForm(main);
        f.show();
        f.raise();
        f.Rebuild();
        return 0;
    });
    platform::InstallWindowHook("QuickAnker", [main](const MainFormMessage&) -> int64_t {
        TQuickFixPunktForm& f = GetQuickFixPunktForm(main);
        const TElemList& sel = AnlageGlob().Selected;
        f.SetData(sel.Count() == 1 ? sel.GetElement(0) : nullptr);
        f.show();
        f.raise();
        return 0;
    });
    if (TAnlageVisu* visu = AnlageVisu()) {
        visu->ShowDrehDialog = [main] { GetDrehMaskeForm(main).exec(); };
        visu->ShowFlipDialog = [main](TBlickRichtung plane, TMatrixx& matrix) {
            return ExecuteFlipDialog(main, plane, matrix);
        };
    }
}

void UninstallEditorWindows() {
    for (const char* hook : {"ElementBaum", "Gruppen", "QuickSelected", "QuickAnker"}) platform::InstallWindowHook(hook, {});
    SetSelectionListener({});
    SetElementTreeRebuild({});
    if (TAnlageVisu* visu = AnlageVisu()) {
        visu->ShowDrehDialog = nullptr;
        visu->ShowFlipDialog = nullptr;
    }
}

}  // namespace korvex::shell::ui
