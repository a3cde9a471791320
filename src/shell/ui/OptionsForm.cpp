/*
 * Runs the options dialog modally and ties it to the window hook "Optionen". ShowOptionsForm fills
 * a TOptionsValues from the core, lets the dialog work on it and writes it back through the form's
 * Apply callback. AddBackupList extends one page of the finished dialog with controls that work on
 * the project folder directly. The hook finds its main window through a shared QPointer, which
 * InstallOptionsForm sets and UninstallOptionsForm clears.
 */
#include "shell/ui/OptionsForm.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QVBoxLayout>
#include <filesystem>

#include "controls/forms/ui/DialogForm.h"
#include "core/MessageBoxes.h"
#include "core/Settings.h"
#include "core/platform/MainFormMessages.h"
#include "core/platform/MessageQueue.h"
#include "core/platform/WindowHooks.h"
#include "shell/MainFormCore.h"
#include "shell/OptionsDialog.h"
#include "shell/ui/FormHaupt.h"

namespace korvex::shell::ui {

namespace {

// The backups of the plant on the page "Autosave/Backup", read anew whenever the page is
// shown. Recovering and deleting act at once; Cancel does not undo them.
void AddBackupList(TDialogForm& form, TMainFormCore& core) {
    // The page is found by name. If it has no scroll area, no content widget or no vertical
    // layout, the dialog opens without the backup list.
    auto* scroll = qobject_cast<QScrollArea*>(form.PageOf("TbAutoSaveBackup"));
    if (!scroll || !scroll->widget()) return;
    QWidget* page = scroll->widget();
    auto* layout = qobject_cast<QVBoxLayout*>(page->layout());
    if (!layout) return;
    auto* label = new QLabel(QStringLiteral("BackUps"), page);
    label->setObjectName(QStringLiteral("LBackupFiles"));
    auto* list = new QListWidget(page);
    list->setObjectName(QStringLiteral("BackupListBox"));
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list->setSortingEnabled(true);
    list->setMinimumSize(300, 160);
    auto* row = new QHBoxLayout();
    auto* recover = new QPushButton(QStringLiteral("Wiederherstellen"), page);
    recover->setObjectName(QStringLiteral("BRecover"));
    auto* remove = new QPushButton(QStringLiteral("Löschen"), page);
    remove->setObjectName(QStringLiteral("BDeleteSelected"));
    // Qt makes push buttons inside a dialog auto-default, so Enter could otherwise trigger
    // recovering or deleting.
    for (QPushButton* b : {recover, remove}) {
        b->setAutoDefault(false);
        row->addWidget(b);
    }
    row->addStretch();
    // Before the stretch that ends the page.
    const int at = std::max(0, layout->count() - 1);
    // With four items in the layout, at is 3: label, list and button row take places 3 to 5 and
    // the former last item moves to 6.
    layout->insertWidget(at, label);
    layout->insertWidget(at + 1, list);
    layout->insertLayout(at + 2, row);
    // The folder is asked for on every call instead of being stored, so a refill after a recovery
    // uses the project folder of that moment.
    auto folder = [&core] { return std::filesystem::path(core.Projekt().ProjektDir()); };
    auto refill = [list, folder] {
        list->clear();
        for (const std::string& n : PlantBackups(folder())) list->addItem(QString::fromStdString(n));
    };
    auto chosen = [list] {
        std::vector<std::string> names;
        for (QListWidgetItem* i : list->selectedItems()) names.push_back(i->text().toStdString());
        return names;
    };
    QObject::connect(form.PageControl1, &QTabWidget::currentChanged, list, [scroll, refill, &form](int) {
        if (form.PageControl1->currentWidget() == scroll) refill();
    });
    QObject::connect(recover, &QPushButton::clicked, list, [&core, folder, refill, chosen] {
        const auto names = chosen();
        // The flag tells recovery (true) from deletion (false). names.front() below needs at least
        // one name, so this check has to stay ahead of it.
        if (const std::string problem = BackupSelectionProblem(names.size(), true); !problem.empty()) {
            ShowMessageBox(problem, mtWarning, Btn(mbCancel));
            return;
        }
        RecoverPlantBackup(folder(), names.front(), core);
        refill();
    });
    QObject::connect(remove, &QPushButton::clicked, list, [folder, refill, chosen] {
        const auto names = chosen();
        if (const std::string problem = BackupSelectionProblem(names.size(), false); !problem.empty()) {
            ShowMessageBox(problem, mtWarning, Btn(mbCancel));
            return;
        }
        DeletePlantBackups(folder(), names);
        refill();
    });
    // The first fill cannot wait for currentChanged, which Qt does not emit for a page that is
    // already current.
    refill();
}

}  // namespace

bool ShowOptionsForm(uint32_t msg, int64_t wParam, TMainFormCore& core, QWidget* owner) {
    TOptionsValues values;
    FillOptionsValues(values, core);
    values.HelpLanguageNow = [&core](uint8_t i) { ApplyHelpLanguage(i, core); };
    // The main window's frame as it stands now; Cancel keeps it taken.
    values.TeachScreenNow = [&core, owner] {
        TMainFormOptions& o = core.EditOptions();
        // Without an owner the stored frame stays as it is and its width and height are returned.
        if (QWidget* main = owner ? owner->window() : nullptr) {
            const QRect r = main->frameGeometry();
            o.HauptLeft = r.left();
            o.HauptTop = r.top();
            o.HauptWidth = r.width();
            o.HauptHeight = r.height();
        }
        return std::pair<int32_t, int32_t>{o.HauptWidth, o.HauptHeight};
    };
    TDialogForm form(OptionsFormDecl(), values, owner);
    // CmHptOptions carries the page message in wParam; every other message names its page itself,
    // so 3170 is looked up as 3170.
    const uint32_t pageMsg = msg == msg::CmHptOptions ? static_cast<uint32_t>(wParam) : msg;
    form.StartPage = OptionsPageFor(pageMsg);
    // A message that leads to no page opens the page stored at the last close.
    if (form.StartPage.empty()) form.StartPage = StoredOptionsPage(GetRegIniFile());
    form.Apply = [&] { ApplyOptionsValues(values, core); };
    AddBackupList(form, core);
    const bool ok = form.exec() == QDialog::Accepted;
    // Written on every close, also after Cancel, with the values in force.
    StoreOptionsPage(GetRegIniFile(), form.CurrentPage());
    SaveGlobalOptions(core.Options(), GetRegIniFile());
    return ok;
}

namespace {
// The QPointer turns null when the main window is destroyed; the hook then returns 0, the same
// result as for Cancel.
QPointer<TFormHaupt>& Main() {
    static QPointer<TFormHaupt> main;
    return main;
}
}  // namespace

void InstallOptionsForm(TFormHaupt& mainForm) {
    Main() = &mainForm;
    platform::InstallWindowHook("Optionen", [](const platform::MainFormMessage& m) -> int64_t {
        TFormHaupt* main = Main();
        if (!main) return 0;
        // A click without a message opens "Simulation".
        const uint32_t nr = m.Msg == 0 ? msg::CmHptOptionsSim : m.Msg;
        return ShowOptionsForm(nr, m.WParam, main->Core(), main) ? 1 : 0;
    });
}

void UninstallOptionsForm() {
    // An empty function replaces the hook before the window pointer is cleared.
    platform::InstallWindowHook("Optionen", {});
    Main() = nullptr;
}

}  // namespace korvex::shell::ui
