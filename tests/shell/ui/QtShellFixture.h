#pragma once
// Windows of the shell in a test, on the off-screen platform: one QApplication for the
// program, the shell's fixture around it, and a clicker that answers the modal dialogs
// that the test expects.

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ShellFixture.h"
#include "app/sample/ConveyorSample.h"
#include "shell/ui/FormHaupt.h"
#include "shell/ui/QtMainLoop.h"
#include "support/QtApp.h"

namespace shell_test {

using korvex::test::ProcessUntil;
using korvex::test::TestApplication;

// Clicks `button` of every message box that becomes modal while it lives, and keeps their texts.
class DialogClicker {
public:
    explicit DialogClicker(QMessageBox::StandardButton button) : FButton(button) {
        QObject::connect(&FTimer, &QTimer::timeout, [this] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                Texts.push_back(box->text().toStdString());
                if (QAbstractButton* b = box->button(FButton))
                    b->click();
                else
                    box->reject();
            }
        });
        FTimer.start(10);
    }
    std::vector<std::string> Texts;

private:
    QMessageBox::StandardButton FButton;
    QTimer FTimer;
};

// The main window on the command line's arguments, started as the program starts it: its
// core installed, the Qt main loop serving the main form's queue, shown and activated.
inline std::unique_ptr<korvex::shell::ui::TFormHaupt> StartMainForm(std::vector<std::string> args) {
    auto form = std::make_unique<korvex::shell::ui::TFormHaupt>(std::move(args));
    form->Core().Install();
    korvex::shell::ui::InstallQtMainLoop();
    form->show();
    form->FormHauptFirstActivate();
    return form;
}

// The main window on a copy of the conveyor sample, for the tests of its windows: derived
// fixtures install their windows after SetUp and take them away before TearDown.
class ConveyorWindowFixture : public ShellFixture {
protected:
    void SetUp() override {
        TestApplication();
        ShellFixture::SetUp();
        Dir = Projects() / korvex::app::ConveyorSampleName;
        std::filesystem::copy(std::filesystem::path(KORVEX_SAMPLES_DIR) / korvex::app::ConveyorSampleName, Dir);
        Form = StartMainForm({"-n", Dir.string()});
    }
    void TearDown() override {
        Form.reset();
        korvex::shell::ui::UninstallQtMainLoop();
        ShellFixture::TearDown();
    }
    std::filesystem::path Dir;
    std::unique_ptr<korvex::shell::ui::TFormHaupt> Form;
};

}  // namespace shell_test
