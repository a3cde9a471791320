#pragma once
// Windows and sockets in a test, on the off-screen platform: the one QApplication of the
// test program, and Qt's event loop run until a condition holds.

#include <QApplication>
#include <QElapsedTimer>
#include <functional>

namespace korvex::test {

inline QApplication& TestApplication() {
    if (!QApplication::instance()) {
        static int argc = 1;
        static char name[] = "korvex_qt_tests";
        static char* argv[] = {name, nullptr};
        new QApplication(argc, argv);
    }
    return *static_cast<QApplication*>(QApplication::instance());
}

// Runs Qt's event loop until `cond` holds (true) or the bound passed (false).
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
