#pragma once
// A session bus of the test's own: a dbus-daemon, as dbus-run-session starts one, that
// lives as long as the object (its address on a unix socket).

#include <QProcess>
#include <QString>
#include <string>

#include "support/QtApp.h"

namespace shell_test {

class SessionBus {
public:
    SessionBus() {
        korvex::test::TestApplication();
        FDaemon.start(QStringLiteral("dbus-daemon"),
                      {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
        korvex::test::ProcessUntil([this] { return FDaemon.canReadLine() || FDaemon.state() == QProcess::NotRunning; });
        Address = QString::fromUtf8(FDaemon.readLine()).trimmed().toStdString();
    }
    ~SessionBus() {
        FDaemon.terminate();
        if (!FDaemon.waitForFinished(5000)) FDaemon.kill();
        FDaemon.waitForFinished(5000);
    }
    SessionBus(const SessionBus&) = delete;
    SessionBus& operator=(const SessionBus&) = delete;
    std::string Address;

private:
    QProcess FDaemon;
};

}  // namespace shell_test
