#pragma once
// Windows of the shell in a test, on the off-screen platform: one QApplication for the
// program, the shell's fixture around it, and a clicker that answers the modal dialogs
// that the test expects.

#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <atomic>
#include <functional>
#include <string>
#include <vector>

#include "ShellFixture.h"

namespace shell_test {

inline QApplication& TestApplication() {
    if (!QApplication::instance()) {
        static int argc = 1;
        static char name[] = "korvex_shell_ui_tests";
        static char* argv[] = {name, nullptr};
        new QApplication(argc, argv);
    }
    return *static_cast<QApplication*>(QApplication::instance());
}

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

// Runs Qt's event loop until `cond` holds, bounded.
inline bool ProcessUntil(const std::function<bool()>& cond, int boundMs = 20000) {
    QElapsedTimer t;
    t.start();
    while (!cond()) {
        if (t.elapsed() > boundMs) return false;
        QApplication::processEvents(QEventLoop::AllEvents, 5);
        // Windows closed meanwhile are freed as the program's own loop would.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return true;
}

}  // namespace shell_test
