#include "app/GuiRun.h"

#include <QApplication>
#include <clocale>

#include "core/RunModes.h"
#include "shell/StartUp.h"
#include "shell/ui/FormHaupt.h"
#include "shell/ui/QtMainLoop.h"
#include "shell/ui/QtMessageService.h"

namespace korvex::app {

int RunGui(int& argc, char** argv, const std::vector<std::string>& args) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Korvex"));
    // Qt takes the user's locale; every conversion of numbers to text and back in the
    // program expects "." as the decimal separator.
    std::setlocale(LC_NUMERIC, "C");
    shell::StartUpModel();
    shell::ui::TQtMessageService messages;
    shell::ui::TQtProgressView progress;
    int rc = 0;
    {
        shell::ui::TFormHaupt mainForm(args);
        messages.SetMainWindow(&mainForm);
        mainForm.Core().Install();
        shell::ui::InstallQtMainLoop();
        mainForm.show();
        rc = QApplication::exec();
        shell::ui::UninstallQtMainLoop();
    }
    return rc;
}

}  // namespace korvex::app
