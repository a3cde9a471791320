#pragma once
// The couplings' windows in a test: the test program's QApplication with the Qt sockets
// installed, talking over loopback directly.

#include <QNetworkProxy>

#include "couplings/net/QtTransports.h"
#include "support/QtApp.h"

namespace korvex::test {

inline QApplication& CouplingsTestApp() {
    QApplication& app = TestApplication();
    QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy);
    couplings::net::InstallQtTransports();
    return app;
}

}  // namespace korvex::test
