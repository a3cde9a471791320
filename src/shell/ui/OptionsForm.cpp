#include "shell/ui/OptionsForm.h"

#include <QPointer>

#include "controls/forms/ui/DialogForm.h"
#include "core/Settings.h"
#include "core/platform/MainFormMessages.h"
#include "core/platform/MessageQueue.h"
#include "core/platform/WindowHooks.h"
#include "shell/MainFormCore.h"
#include "shell/OptionsDialog.h"
#include "shell/ui/FormHaupt.h"

namespace korvex::shell::ui {

bool ShowOptionsForm(uint32_t msg, int64_t wParam, TMainFormCore& core, QWidget* owner) {
    TOptionsValues values;
    FillOptionsValues(values, core);
    values.HelpLanguageNow = [&core](uint8_t i) { ApplyHelpLanguage(i, core); };
    TDialogForm form(OptionsFormDecl(), values, owner);
    const uint32_t pageMsg = msg == msg::CmHptOptions ? static_cast<uint32_t>(wParam) : msg;
    form.StartPage = OptionsPageFor(pageMsg);
    if (form.StartPage.empty()) form.StartPage = StoredOptionsPage(GetRegIniFile());
    form.Apply = [&] { ApplyOptionsValues(values, core); };
    const bool ok = form.exec() == QDialog::Accepted;
    // Written on every close, also after Cancel, with the values in force.
    StoreOptionsPage(GetRegIniFile(), form.CurrentPage());
    SaveGlobalOptions(core.Options(), GetRegIniFile());
    return ok;
}

namespace {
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
    platform::InstallWindowHook("Optionen", {});
    Main() = nullptr;
}

}  // namespace korvex::shell::ui
