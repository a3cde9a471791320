// Quillon, the teleport server: pairs the teleport elements of Korvex instances and relays
// their telegrams. It listens on the teleport port ("Couplings"/"TeleportPort", 7023 by
// default) of the address the user set for listeners ("Couplings"/"ListenAddress", loopback
// by default); "--port N" takes another port (0: a free one). The line "Quillon listening on <address>:<port>" on standard output tells a
// starting program where it listens; a port that cannot be taken ends it at once.

#include <QApplication>
#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>
#include <cstdio>
#include <iostream>

#include "companions/teleport-server/TeleServer.h"
#include "core/platform/Clock.h"
#include "couplings/TeleProtocol.h"
#include "couplings/Transports.h"
#include "couplings/net/QtTransports.h"

namespace {

uint16_t PortArgument(const QStringList& args) {
    const qsizetype at = args.indexOf(QStringLiteral("--port"));
    if (at < 0 || at + 1 >= args.size()) return korvex::couplings::TeleServerPort();
    bool ok = false;
    const uint port = args[at + 1].toUInt(&ok);
    return ok && port <= 65535 ? static_cast<uint16_t>(port) : korvex::couplings::TeleServerPort();
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quillon"));
    korvex::couplings::net::InstallQtTransports();
    korvex::teleport::TTeleServer server(korvex::couplings::TransportFactory()->MakeTcpServer());
    server.Now = [] { return korvex::platform::MonotonicMilliseconds(); };
    const std::string address = korvex::couplings::ListenAddress();
    if (!server.Listen(address, PortArgument(QApplication::arguments()))) return 0;
    std::cout << "Quillon listening on " << address << ":" << server.Port() << std::endl;

    QWidget window;
    window.setWindowTitle(QStringLiteral("Korvex Teleport Server"));
    window.resize(596, 114);
    auto* memo = new QPlainTextEdit(&window);
    memo->setObjectName(QStringLiteral("MemoClients"));
    memo->setReadOnly(true);
    memo->setFont(QFont(QStringLiteral("Courier")));
    memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    auto* ipConfig = new QPushButton(QStringLiteral("Show IP addresses of computer (ipconfig)"), &window);
    ipConfig->setObjectName(QStringLiteral("BIpConfig"));
    auto* error = new QLabel(&window);
    error->setObjectName(QStringLiteral("LError"));
    auto* version = new QLabel(QStringLiteral("V 140218_1121"), &window);
    version->setObjectName(QStringLiteral("LVerDate"));
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(ipConfig);
    bottom->addWidget(error, 1);
    bottom->addWidget(version);
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(memo, 1);
    layout->addLayout(bottom);

    server.OnChanged = [&server, memo] {
        QStringList lines;
        for (const std::string& l : server.MemoLines()) lines << QString::fromStdString(l);
        memo->setPlainText(lines.join(QLatin1Char('\n')));
    };
    // An error of one connection is told and the server goes on.
    server.OnError = [error](const std::string& text) {
        std::cerr << "Quillon: " << text << std::endl;
        error->setText(QString::fromStdString(text));
    };
    QObject::connect(ipConfig, &QPushButton::clicked, &window, [&window] {
        QProcess ip;
        ip.start(QStringLiteral("ip"), {QStringLiteral("-brief"), QStringLiteral("address")});
        const bool done = ip.waitForFinished(5000);
        const QString text = done ? QString::fromLocal8Bit(ip.readAllStandardOutput()) : ip.errorString();
        if (done && ip.exitCode() == 0)
            QMessageBox::information(&window, QStringLiteral("IP"), text);
        else
            QMessageBox::critical(&window, QStringLiteral("IP"), text.isEmpty() ? ip.errorString() : text);
    });
    QTimer stale;
    QObject::connect(&stale, &QTimer::timeout, [&server] { server.CheckStale(korvex::platform::MonotonicMilliseconds()); });
    stale.start(1000);
    window.show();
    return QApplication::exec();
}
