#pragma once
// Driving a declared dialog in a test as the user does: the modal dialog that opens next
// gets the test's steps, fields are typed into with the keyboard.

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <functional>

#include <gtest/gtest.h>

#include "QtShellFixture.h"
#include "controls/forms/ui/DialogForm.h"

namespace shell_test {

inline void WhenModal(std::function<void(TDialogForm&)> act) {
    auto* timer = new QTimer();
    QObject::connect(timer, &QTimer::timeout, [timer, act] {
        if (auto* f = dynamic_cast<TDialogForm*>(QApplication::activeModalWidget())) {
            timer->stop();
            timer->deleteLater();
            act(*f);
        }
    });
    timer->start(10);
}

inline void Type(TDialogForm& f, const char* name, const QString& text) {
    auto* edit = f.ControlWidget(name)->findChild<QLineEdit*>();
    ASSERT_NE(edit, nullptr) << name;
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, text);
}

// The main window on a new project of the test's own, its core serving the queue.
class MainFormFixture : public ShellFixture {
protected:
    void SetUp() override {
        TestApplication();
        ShellFixture::SetUp();
        Form = std::make_unique<korvex::shell::ui::TFormHaupt>(std::vector<std::string>{});
        Form->Core().Install();
        korvex::shell::ui::InstallQtMainLoop();
        Form->show();
        Form->Core().FirstActivate({"-n", MakeProject("Dialogs").string()});
    }
    void TearDown() override {
        Form.reset();
        korvex::shell::ui::UninstallQtMainLoop();
        ShellFixture::TearDown();
    }
    std::unique_ptr<korvex::shell::ui::TFormHaupt> Form;
};

}  // namespace shell_test
