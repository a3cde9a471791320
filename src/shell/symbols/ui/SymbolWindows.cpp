/*
 * Connects the main form's messages to the symbol table window, the address table window and the
 * symbol file import and export. InstallSymbolWindows stores the main form and registers the
 * hooks; each hook later looks up the main form or the open window at the moment it runs, so none
 * of them holds a window pointer. Code that changes the global symbol list here tells an open
 * symbol table through RowsChanged. UninstallSymbolWindows takes the registrations back and
 * forgets the main form.
 */
#include "shell/symbols/ui/SymbolWindows.h"
#include "controls/ui/UserFileDialogs.h"
#include "core/DialogFolders.h"
#include "shell/symbols/ui/UdtNumberForm.h"
#include "symbols/SymbolsRegister.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFileDialog>
#include <QMdiArea>
#include <QPointer>
#include <QTimer>

#include "core/MessageBoxes.h"
#include "core/platform/MainFormMessages.h"
#include "macros/MakroSysProcs.h"
#include "core/Projekt.h"
#include "core/RunModes.h"
#include "core/platform/MainFormMessages.h"
#include "core/platform/MessageQueue.h"
#include "core/platform/WindowHooks.h"
#include "plc/types/SymbolRecords.h"
#include "plant/El.h"
#include "plant/ElemList.h"
#include "shell/symbols/ui/AdrForm.h"
#include "shell/symbols/ui/RsLogixWindows.h"
#include "shell/symbols/ui/SymTableForm.h"
#include "signals/BitList.h"
#include "shell/ui/FormHaupt.h"
#include "symbols/SymList.h"
#include "symbols/ui/ComCsvServiceForm.h"
#include "symbols/ui/SymImportOffsetForm.h"

namespace korvex::shell::symbols::ui {

namespace {

// The QPointer turns null by itself when the main form is destroyed, so dialogs then get no parent
// instead of a dangling one. It is returned by reference because installing and uninstalling
// assign to it.
QPointer<shell::ui::TFormHaupt>& Main() {
    static QPointer<shell::ui::TFormHaupt> main;
    return main;
}

QMdiArea* Area() { return Main() ? Main()->MdiArea() : nullptr; }

const QString kFilter = QStringLiteral(
    "Symboltabellen S7-300/400 (*.ASC *.asc);;Symboltabellen S7-200 (*.SYM *.sym);;Symboltabellen EXCEL (*.CSV *.csv);;"
    "Symboltabellen S5 (*.SEQ *.seq);;Symboltabellen S7-300/400 (*.sdf *.SDF);;Alle Dateien (*)");

// With no window open this does nothing; it never creates one, so an import can run with the table
// closed.
void RowsChanged() {
    if (TSymTableForm* f = TSymTableForm::Instance()) f->RowsChanged();
}

// The order of the cases matters: closing and kRefreshSymList return before ShowSymTableForm,
// which would make the window. Everything that gets past them opens it, including CmOpenSymTabelle
// with a WParam other than 0.
int64_t SymbolTableHook(const platform::MainFormMessage& m) {
    if (m.Msg == msg::CmOpenSymTabelle && m.WParam == 0) {
        CloseSymTableForm();
        return 0;
    }
    // The payload is untyped and static_cast checks nothing, so the message number decides how it
    // is read: as a string for Msg 0, as a TOperObj for CmShowSymbolTabelle.
    const auto* name = m.Msg == 0 ? static_cast<const std::string*>(m.Payload.get()) : nullptr;
    // The program's own re-check (the operand letters changed) leaves a closed window closed.
    if (name && *name == kRefreshSymList) {
        GlobalSymList().RefreshSymList();
        RowsChanged();
        return 0;
    }
    TSymTableForm& f = ShowSymTableForm(Area());
    if (name && *name == "TbSymAktualisieren") {
        GlobalSymList().RefreshSymList();
        f.RowsChanged();
    }
    if (m.Msg == msg::CmShowSymbolTabelle)
        if (const auto* o = static_cast<const TOperObj*>(m.Payload.get())) f.ShowSym(o->Oper);
    return 0;
}

// Closing and filtering return early; every other message opens the plain table, and
// CmShowAdressenTabelle then also jumps to the operand in its payload. As above, the message
// number alone tells which type the payload has.
int64_t AdrTableHook(const platform::MainFormMessage& m) {
    if (m.Msg == msg::CmOpenAdrTabelle && m.WParam == 0) {
        CloseAdrForm();
        return 0;
    }
    if (m.Msg == msg::CmHptAdrTabelFilter) {
        // The element pointers are copied into a vector, the elements themselves are not. Without
        // a payload the vector stays empty and the filtered form is still shown.
        std::vector<TModul*> elements;
        if (const auto* list = static_cast<const TElemList*>(m.Payload.get()))
            for (int32_t i = 0; i < list->Count(); ++i) elements.push_back(list->Get(i));
        ShowAdrFormFiltered(Area(), elements);
        return 0;
    }
    TAdrForm& f = ShowAdrForm(Area());
    if (m.Msg == msg::CmShowAdressenTabelle)
        if (const auto* o = static_cast<const TOperObj*>(m.Payload.get())) f.GotoLine(o->Oper);
    return 0;
}

int64_t ImportExportHook(const platform::MainFormMessage& m) {
    // The payload is read as a string whatever the message number, so whoever posts to this hook
    // must send a string or nothing. Without one the name is empty, matches no branch and the hook
    // just returns 0.
    const auto* item = static_cast<const std::string*>(m.Payload.get());
    const std::string name = item ? *item : std::string{};
    if (name == "MISymlistErsetzen") ImportSymbolTable(true);
    else if (name == "MISymListAnhaengen") ImportSymbolTable(false);
    else if (name == "MIExportSymboltabelle") ExportSymbolTable();
    else if (name == "TestCsv") {
        korvex::symbols::ui::TComCsvServiceForm form(Main());
        form.exec();
    }
    else if (name == "MIEditImportFilter") EditBlockFilter(korvex::symbols::sfImport);
    else if (name == "MIEditExportFilter") EditBlockFilter(korvex::symbols::sfExport);
    return 0;
}

}  // namespace

// One pair of choosers serves the whole program, and the returned reference lets a caller exchange
// either function. The default ones ask for Main() at each call, so they follow a main form
// installed later.
TSymbolFileChoosers& SymbolFileChoosers() {
    static TSymbolFileChoosers choosers{
        [] {
            return korvex::ui::UserOpenFileName(Main(), QStringLiteral("Symboltabelle importieren"), UserProjectFolder(), kFilter)
                .toStdString();
        },
        [] {
            return korvex::ui::UserSaveFileName(Main(), QStringLiteral("Symboltabelle exportieren"), UserProjectFolder(), kFilter)
                .toStdString();
        }};
    return choosers;
}

void ImportSymbolTable(bool ersetzen) {
    // An unset chooser counts as a cancelled one: calling an empty std::function would throw.
    const std::string file = SymbolFileChoosers().ImportFile ? SymbolFileChoosers().ImportFile() : std::string{};
    if (file.empty()) return;
    TImportOptionsRec options;
    korvex::symbols::ui::AskSymImportOffsets(options, Main());
    try {
        // Renumbering and the warnings follow only a load that did not throw. RowsChanged after
        // the catch runs in both cases, so an open table shows the list as the load left it.
        GlobalSymList().LoadSymFile(file, ersetzen, options);
        GlobalSymList().DataSet().Renumber();
        GlobalSymList().ShowLoadWarnings("Symboltabelle importiert aus '" +
                                         std::filesystem::path(file).filename().string() + "':");
    } catch (const EMakroException& e) {
        ErrorBox(e.what());
    }
    RowsChanged();
}

void ExportSymbolTable() {
    const std::string file = SymbolFileChoosers().ExportFile ? SymbolFileChoosers().ExportFile() : std::string{};
    if (file.empty()) return;
    GlobalSymList().SaveSymFile(file);
}

// Stores the main form before registering anything, since the hooks and dialogs take their parent
// from it. Each registration made here has its counterpart in UninstallSymbolWindows; a new one
// needs its own there too.
void InstallSymbolWindows(shell::ui::TFormHaupt& mainForm) {
    Main() = &mainForm;
    TSymTableForm::ProgramEnding() = false;
    platform::InstallWindowHook("SymbolTabelle", SymbolTableHook);
    platform::InstallWindowHook("SymbolImportExport", ImportExportHook);
    platform::InstallWindowHook("AdressenTabelle", AdrTableHook);
    InstallRsLogixWindows(mainForm);
    // The macros' ScrollDownUp scrolls a table down and up again; ExpandCollaps is the element
    // tree's, not theirs.
    const auto listHook = [](auto instance) {
        // The result tells whether the window exists, not whether anything scrolled. The window is
        // looked up on each call because it may be closed and made again between two macros.
        return [instance](uint32_t msg) -> bool {
            QWidget* form = instance();
            if (!form) return false;
            if (msg == korvex::msg::CmQmExpandCollaps) {
                // Expand and collapse is answered with an error box but still returns true,
                // because the window was there.
                ErrorBox("#141128_1356");
                return true;
            }
            if (auto* view = form->findChild<QAbstractItemView*>()) {
                view->scrollToBottom();
                // Events are handled between the two scrolls so that the view can show its lower
                // end; otherwise the second call would follow at once and only the top would be
                // seen.
                QApplication::processEvents();
                view->scrollToTop();
            }
            return true;
        };
    };
    korvex::macros::MakroListWindowHook(korvex::macros::TMakroListWindow::AdrTabelle) =
        listHook([]() -> QWidget* { return TAdrForm::Instance(); });
    korvex::macros::MakroListWindowHook(korvex::macros::TMakroListWindow::SymTabelle) =
        listHook([]() -> QWidget* { return TSymTableForm::Instance(); });
    korvex::symbols::SetUdtNumberDialog([](std::string_view name, int32_t proposal) {
        return AskUdtNumberDialog(Main(), name, proposal);
    });
    // The address table tells the open window of its changes; new default addresses stay
    // off the symbol table's addresses.
    // A batch of changes (a plant loaded, an edit rebinding its signal) rebuilds once, after
    // the change: never under an open editor or a running post.
    SetAdrTableHooks({[] {
                          static bool pending = false;
                          TAdrForm* form = TAdrForm::Instance();
                          if (!form) return;
                          // Invalidating happens on every change, the rebuild only once: 500
                          // changes in a row invalidate 500 times but start one timer. The zero
                          // delay lets it fire only when control is back in an event loop.
                          form->Rows().Invalidate();
                          if (pending) return;
                          pending = true;
                          QTimer::singleShot(0, qApp, [] {
                              // Cleared before the rebuild, so that a change reported while it
                              // runs can start the next timer. The form is looked up again because
                              // it may have been closed since the timer was started.
                              pending = false;
                              if (TAdrForm* f = TAdrForm::Instance()) f->BuildAdrIndex();
                          });
                      },
                      [](const TIntfInfo* s) {
                          if (TAdrForm* f = TAdrForm::Instance()) f->RefreshAdrData(s);
                      },
                      [](const TAdrs& a) { return GlobalSymList().FindAdr(a) >= 0; }});
}

// ProgramEnding is set first, before any hook is removed; InstallSymbolWindows sets it back to
// false. Empty functions replace the hooks, and the stored main form is dropped last.
void UninstallSymbolWindows() {
    TSymTableForm::ProgramEnding() = true;
    platform::InstallWindowHook("SymbolTabelle", {});
    platform::InstallWindowHook("SymbolImportExport", {});
    platform::InstallWindowHook("AdressenTabelle", {});
    UninstallRsLogixWindows();
    korvex::symbols::SetUdtNumberDialog({});
    korvex::macros::MakroListWindowHook(korvex::macros::TMakroListWindow::AdrTabelle) = {};
    korvex::macros::MakroListWindowHook(korvex::macros::TMakroListWindow::SymTabelle) = {};
    SetAdrTableHooks({});
    Main() = nullptr;
}

}  // namespace korvex::shell::symbols::ui
