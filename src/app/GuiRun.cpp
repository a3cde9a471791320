#include "app/GuiRun.h"

#include <QApplication>
#include <QLocale>
#include <QTranslator>
#include <clocale>

#include "app/QtTranslations.h"
#include "controls/ui/Buttons.h"
#include "controls/forms/ui/ModulForm.h"
#include "controls/ui/ScreenFit.h"
#include "controls/ui/SimpleWidgets.h"
#include "shell/ui/WenderRegDumpForm.h"
#include "elements/process/ui/MedienWindows.h"
#include "elements/signal/ui/BackGroundForm.h"
#include "elements/signal/ui/MeldWindow.h"
#include "elements/signal/ui/FontDialog.h"
#include "core/RunModes.h"
#include "couplings/net/QtTransports.h"
#include "couplings/ui/CouplingForm.h"
#include "plant/Modul.h"
#include "shell/editors/ui/GlobalVarListForm.h"
#include "shell/editors/ui/QuerverweiseForm.h"
#include "shell/editors/ui/S7Editors.h"
#include "shell/wizard/ui/MakroSchnittstelleForm.h"
#include "shell/symbols/ui/SymbolWindows.h"
#include "shell/StartUp.h"
#include "shell/ui/CpuWindows.h"
#include "shell/CommandLine.h"
#include "shell/ui/DBusAutomation.h"
#include "shell/ui/CommentEditorClose.h"
#include "shell/ui/DBusAutomationClient.h"
#include "shell/ui/EditorWindows.h"
#include "shell/ui/FormHaupt.h"
#include "shell/ui/MakroForms.h"
#include "shell/ui/OptionsForm.h"
#include "shell/ui/QtMainLoop.h"
#include "shell/ui/QtMessageService.h"
#include "views/ui/Graf3DWidget.h"
#include "views/ui/QtCanvas2D.h"

namespace korvex::app {

int RunGui(int& argc, char** argv, const std::vector<std::string>& args) {
    // Before any thread or OpenGL context exists.
    views::ui::TGraf3DWidget::RenderInOneThread();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Korvex"));
    // Qt takes the user's locale; every conversion of numbers to text and back in the
    // program expects "." as the decimal separator.
    std::setlocale(LC_NUMERIC, "C");
    // Qt's own buttons and dialogs speak the program's language.
    QTranslator qtTexts;
    InstallQtTranslations(qtTexts, UiLanguage.load());
    // Dates and numbers in the windows (the file dialogs' dates, the block list's "Geändert
    // am") in the user's locale of that language.
    QLocale::setDefault(UiLocale(UiLanguage.load(), QLocale::system()));
    // Every window and dialog opens inside the screen's available area.
    ui::TScreenKeeper screenKeeper;
    // Tooltips are checked to be shown from the main thread.
    controls::ui::InstallKorvexHints();
    shell::StartUpModel();
    couplings::net::InstallQtTransports();
    views::ui::InstallQtPictures();
    shell::ui::TQtMessageService messages;
    // Before the main form: its timers are timers of Qt's event loop.
    shell::ui::InstallQtMainLoop();
    int rc = 0;
    {
        // An instance started for an external-CPU element serves that one client.
        std::vector<std::string> formArgs = args;
        std::string clientName = shell::TakeAutomationName(formArgs);
        if (!clientName.empty() && !shell::ui::IsAutomationClientName(clientName)) {
            WriteLogLine("Automatisierung: Name \"" + clientName + "\" abgelehnt.");
            clientName.clear();
        }
        shell::ui::TFormHaupt mainForm(formArgs);
        messages.SetMainWindow(&mainForm);
        // Before the core is installed: loading the project already reports progress.
        TProgressMeldungForm progress(&mainForm);
        progress.Install();
        mainForm.Core().Install();
        // Plant objects open their declared property forms.
        forms::ui::InstallPropertyForms(&mainForm);
        // The couplings open their settings windows.
        shell::TMappedMemory& mapped = mainForm.Core().MappedMemory();
        couplings::ui::InstallCouplingForms(&mainForm, {[&mapped] { return mapped.IsOpen(); },
                                                        [&mapped] { return mapped.Open(); },
                                                        [&mapped] { mapped.Close(); }});
        ui::InstallBackGroundForm(&mainForm);
        // A text display opens its messages ("Fehlermeldungen").
        ui::InstallMeldWindow(&mainForm);
        // A label chooses its font ("Button1" of its form).
        ui::InstallFontDialog(&mainForm);
        // Anlage -> Medien and -> Fluids, the fluid forms' media and the start's pipe warning.
        fluid::ui::InstallFluidWindows(&mainForm);
        // A cooling star's "Dump Reg" shows its shift register.
        shell::ui::InstallWenderRegDump(&mainForm);
        // The PLC program opens its blocks in editor windows.
        editors::ui::InstallBlockEditors(mainForm);
        shell::symbols::ui::InstallSymbolWindows(mainForm);
        // SPS -> Erstell-Makros: the interface wizard.
        wizard::ui::InstallInterfaceWizard(mainForm);
        editors::ui::InstallCrossReferenceWindows(mainForm);
        // The couplings' global variable windows (CoDeSys, Omron).
        editors::ui::InstallGlobalVarWindows(&mainForm);
        // The element tree, the quick windows and the turn dialogs.
        shell::ui::InstallEditorWindows(mainForm);
        // The CPU's windows and dialogs: the halted CPU, dump, blocks in memory, properties.
        shell::ui::InstallCpuWindows(mainForm);
        shell::ui::InstallOptionsForm(mainForm);
        // The macro window, its log and the test runner.
        shell::ui::InstallMakroWindows(mainForm);
        // Other programs drive this instance over the session bus, once its first project is made.
        shell::ui::TDBusAutomation automation(mainForm.AutomationHost());
        shell::ui::OfferAfterFirstActivation(mainForm, automation, clientName);
        // The client's element went (its bus connection closed): this instance ends, as
        // "Beenden" ends it.
        if (!clientName.empty())
            automation.ClientLeft = [&mainForm] {
                QMetaObject::invokeMethod(&mainForm, [&mainForm] { mainForm.close(); }, Qt::QueuedConnection);
            };
        // The comment editor is closed over the session bus (after its save question).
        mainForm.Core().CloseCommentEditor = [](uint32_t pid) { shell::ui::CloseCommentEditor(pid); };
        // External-CPU elements start their second instance over the session bus.
        shell::ui::InstallDBusAutomationClients();
        mainForm.show();
        rc = QApplication::exec();
        shell::ui::UninstallDBusAutomationClients();
        shell::ui::UninstallMakroWindows();
        shell::ui::UninstallOptionsForm();
        fluid::ui::UninstallFluidWindows();
        shell::ui::UninstallWenderRegDump();
        shell::ui::UninstallCpuWindows();
        shell::ui::UninstallEditorWindows();
        editors::ui::UninstallCrossReferenceWindows();
        editors::ui::UninstallGlobalVarWindows();
        wizard::ui::UninstallInterfaceWizard();
        shell::symbols::ui::UninstallSymbolWindows();
        editors::ui::UninstallBlockEditors();
        shell::ui::UninstallQtMainLoop();
        couplings::ui::UninstallCouplingForms();
        SetModulFormMaker({});
    }
    return rc;
}

}  // namespace korvex::app
