#pragma once
// Qt's event loop for the socket tests: the test's thread is the main thread.

#include <QCoreApplication>
#include <QEventLoop>
#include <QNetworkProxy>

#include <chrono>
#include <functional>

#include "couplings/net/QtTransports.h"

namespace korvex::test {

inline void EnsureQtApp() {
    static int argc = 1;
    static char name[] = "korvex_couplings_net_tests";
    static char* argv[] = {name, nullptr};
    static QCoreApplication* app = QCoreApplication::instance() ? nullptr : new QCoreApplication(argc, argv);
    (void)app;
    // The tests' own sockets talk over loopback directly, as the couplings' do.
    QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy);
    couplings::net::InstallQtTransports();
}

// Runs the main thread's events until `cond` holds (true) or the bound passed (false).
inline bool PumpUntil(const std::function<bool()>& cond, std::chrono::milliseconds bound = std::chrono::seconds(20)) {
    const auto deadline = std::chrono::steady_clock::now() + bound;
    while (!cond()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    }
    return true;
}

}  // namespace korvex::test
