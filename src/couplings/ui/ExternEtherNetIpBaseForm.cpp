/*
 * Shows the state of the single EtherNet/IP server in a window and lets the user switch its TCP
 * listener on and off. The widgets hold no state of their own: Refresh copies everything from the
 * server's one instance. It runs when the window appears, after each click on Activate or
 * Deactivate, and on a timer that ticks only while the window is visible. Closing by OK hides the
 * window, so the same object is shown again next time.
 */
#include "couplings/ui/ExternEtherNetIpBaseForm.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "couplings/ExternSchnittstelleEtherNetIp.h"
#include "couplings/ui/CouplingWindows.h"

namespace korvex::couplings::ui {

namespace {

QString Q(const char* text) { return QString::fromUtf8(text); }

// Joins without a trailing line break, which is also how toPlainText returns the text, so Refresh
// can compare the two directly. An empty list gives an empty string.
QString Lines(const std::vector<std::string>& lines) {
    QStringList l;
    for (const auto& s : lines) l << QString::fromStdString(s);
    return l.join(QLatin1Char('\n'));
}

}  // namespace

TExternEtherNetIpBaseForm::TExternEtherNetIpBaseForm(QWidget* owner) : QDialog(owner) {
    setWindowTitle(Q("EtherNet/IP - Server"));
    auto* top = new QVBoxLayout(this);
    auto* boxes = new QGridLayout;
    CbTcpActive = ReadOnlyBox("TCP Active");
    CbTcpListen = ReadOnlyBox("TCP Listen");
    CbTcpAccept = ReadOnlyBox("TCP Accept");
    CbTcpConnect = ReadOnlyBox("TCP Connect");
    CbTcpDisconnect = ReadOnlyBox("TCP Disconnect");
    CbTcpError = ReadOnlyBox("TCP Error");
    int i = 0;
    for (QCheckBox* b : {CbTcpActive, CbTcpListen, CbTcpAccept, CbTcpConnect, CbTcpDisconnect, CbTcpError}) {
        // Three boxes to a row: i = 4, "TCP Disconnect", lands in row 1, column 1.
        boxes->addWidget(b, i / 3, i % 3);
        ++i;
    }
    top->addLayout(boxes);
    auto* fields = new QFormLayout;
    EdLocalAddress = new QLineEdit;
    EdLocalAddress->setReadOnly(true);
    fields->addRow(Q("Local Address"), EdLocalAddress);
    top->addLayout(fields);
    auto* lists = new QGridLayout;
    MemoAcceptedClients = new QPlainTextEdit;
    MemoRegisteredInterfaces = new QPlainTextEdit;
    for (QPlainTextEdit* m : {MemoAcceptedClients, MemoRegisteredInterfaces}) m->setReadOnly(true);
    lists->addWidget(new QLabel(Q("Accepted Clients")), 0, 0);
    lists->addWidget(new QLabel(Q("Registered Interfaces")), 0, 1);
    lists->addWidget(MemoAcceptedClients, 1, 0);
    lists->addWidget(MemoRegisteredInterfaces, 1, 1);
    top->addLayout(lists);
    auto* buttons = new QHBoxLayout;
    auto* bAct = new QPushButton(Q("Activate"));
    auto* bDeact = new QPushButton(Q("Deactivate"));
    auto* bOk = new QPushButton(Q("OK"));
    for (QPushButton* b : {bAct, bDeact, bOk}) buttons->addWidget(b);
    top->addLayout(buttons);
    connect(bAct, &QPushButton::clicked, this, [this] { BActivateClick(); });
    connect(bDeact, &QPushButton::clicked, this, [this] { BDeactivateClick(); });
    connect(bOk, &QPushButton::clicked, this, &QDialog::hide);
    // The server's events come from its sockets; the window looks at its state while shown.
    FRefresh = new QTimer(this);
    FRefresh->setInterval(250);
    connect(FRefresh, &QTimer::timeout, this, [this] { Refresh(); });
}

void TExternEtherNetIpBaseForm::showEvent(QShowEvent* event) {
    // Filled before the first tick, otherwise the window would show old values for up to 250 ms.
    Refresh();
    FRefresh->start();
    QDialog::showEvent(event);
}

void TExternEtherNetIpBaseForm::hideEvent(QHideEvent* event) {
    FRefresh->stop();
    QDialog::hideEvent(event);
}

void TExternEtherNetIpBaseForm::BActivateClick() {
    TEtherNetIpServer::Instance().Activate();
    Refresh();
}

void TExternEtherNetIpBaseForm::BDeactivateClick() {
    TEtherNetIpServer::Instance().Deactivate();
    Refresh();
}

// Reads the server and changes only widgets, so it may be called at any time after the
// constructor.
void TExternEtherNetIpBaseForm::Refresh() {
    const TEtherNetIpServer& s = TEtherNetIpServer::Instance();
    CbTcpActive->setChecked(s.TcpActive());
    CbTcpListen->setChecked(s.TcpListen);
    CbTcpAccept->setChecked(s.TcpAccept);
    CbTcpConnect->setChecked(s.TcpConnect);
    CbTcpDisconnect->setChecked(s.TcpDisconnect);
    CbTcpError->setChecked(s.TcpError);
    EdLocalAddress->setText(QString::fromStdString(s.LocalAddress()));
    const QString accepted = Lines(s.AcceptedClients());
    // Written only when the text differs: setPlainText resets cursor, selection and scroll
    // position, which would disturb a reader four times a second.
    if (MemoAcceptedClients->toPlainText() != accepted) MemoAcceptedClients->setPlainText(accepted);
    const QString registered = Lines(s.RegisteredInterfaces());
    if (MemoRegisteredInterfaces->toPlainText() != registered) MemoRegisteredInterfaces->setPlainText(registered);
}

TExternEtherNetIpBaseForm& ShowEtherNetIpServerForm(QWidget* owner) {
    // The QPointer turns null when the owner deletes the window, so the next call makes a new one
    // instead of using a dangling pointer.
    static QPointer<TExternEtherNetIpBaseForm> form;
    return ShowSingleWindow(form, owner);
}

}  // namespace korvex::couplings::ui
