#pragma once
// Widget tests on the off-screen platform: one QApplication for the whole test program and
// an event loop that runs until a condition holds. Only the ui test programs include this.

#include <QApplication>
#include <QElapsedTimer>
#include <functional>

namespace korvex::test {

// Made on first use, so that fixtures can create widgets in SetUp.
inline QApplication& TestApplication() {
    if (!QApplication::instance()) {
        static int argc = 1;
        static char name[] = "korvex_ui_tests";
        static char* argv[] = {name, nullptr};
        new QApplication(argc, argv);
    }
    return *static_cast<QApplication*>(QApplication::instance());
}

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

}  // namespace korvex::test
