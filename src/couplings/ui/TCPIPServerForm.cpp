/*
 * Wraps a TCP/IP test server, owned by the dialog, in a window for trying out the client. Sizes
 * and delay reach the server while they are typed, the port only through "Aktivieren" or "Ok". In
 * the other direction the server calls OnChanged, and Refresh copies its state into the display.
 * Showing the window loads the fields from the server.
 */
#include "couplings/ui/TCPIPServerForm.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <charconv>

#include "core/AsciiText.h"
#include "core/Help.h"
#include "core/MessageBoxes.h"
#include "couplings/ui/CouplingWindows.h"

namespace korvex::couplings::ui {

namespace {

QString Q(const char* text) { return QString::fromUtf8(text); }

// The whole text must be a number, otherwise the result is false and `value` is untouched. "12"
// gives 12, while "12x", an empty field, "+5" (from_chars takes no plus sign) and "3000000000"
// (beyond 32 bits) are refused.
bool ToInt(const QString& text, int32_t& value) {
    const std::string t = korvex::TrimBlanks(text.toStdString());
    int32_t v = 0;
    auto [p, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
    if (t.empty() || ec != std::errc() || p != t.data() + t.size()) return false;
    value = v;
    return true;
}

}  // namespace

// The server is created before the body runs, so the handlers connected below can rely on it.
// Widgets are made without a parent and pass to the dialog through the layouts. The input fields
// stay empty until showEvent.
TTCPIPServerForm::TTCPIPServerForm(QWidget* owner) : QDialog(owner), FServer(std::make_unique<TTcpIpTestServer>()) {
    setWindowTitle(Q("TCP/IP-Server"));
    auto* top = new QVBoxLayout(this);
    auto* note = new QLabel(Q("Nur zum Testen des Clients ! "));
    note->setStyleSheet(QStringLiteral("color: red; font-weight: bold"));
    top->addWidget(note);

    auto* fields = new QFormLayout;
    EdPort = new QLineEdit;
    fields->addRow(Q("Port"), EdPort);
    auto* verz = new QHBoxLayout;
    EdVerz = new QLineEdit;
    verz->addWidget(EdVerz);
    verz->addWidget(new QLabel(Q("ms")));
    fields->addRow(Q("Verzögerungszeit"), verz);
    EdReceiveCount = new QLineEdit;
    fields->addRow(Q("ReceiveCount"), EdReceiveCount);
    EdAnswerCount = new QLineEdit;
    fields->addRow(Q("AnswerCount"), EdAnswerCount);
    top->addLayout(fields);

    auto* state = new QHBoxLayout;
    CbListening = ReadOnlyBox("Listening");
    CbAccepted = ReadOnlyBox("Accepted");
    CbConnected = ReadOnlyBox("Connected");
    for (QCheckBox* b : {CbListening, CbAccepted, CbConnected}) state->addWidget(b);
    top->addLayout(state);

    auto* peer = new QGridLayout;
    LFremdeAdresse = new QLabel;
    LFremderHost = new QLabel;
    LRecCount = new QLabel(Q("0"));
    LReceiveBytes = new QLabel;
    peer->addWidget(LFremdeAdresse, 0, 0);
    peer->addWidget(LFremderHost, 0, 1);
    peer->addWidget(new QLabel(Q("Count of telegrams :")), 1, 0);
    peer->addWidget(LRecCount, 1, 1);
    peer->addWidget(LReceiveBytes, 2, 0);
    EdFirstWord = new QLineEdit;
    EdFirstWord->setReadOnly(true);
    peer->addWidget(EdFirstWord, 2, 1);
    top->addLayout(peer);
    MReceive = new QPlainTextEdit;
    MReceive->setReadOnly(true);
    MReceive->setMaximumHeight(110);
    top->addWidget(MReceive);

    auto* buttons = new QHBoxLayout;
    auto* bAkt = new QPushButton(Q("Aktivieren"));
    auto* bDeakt = new QPushButton(Q("Deaktivieren"));
    auto* bOk = new QPushButton(Q("Ok"));
    auto* bHelp = new QPushButton(Q("Hilfe"));
    bHelp->setObjectName(QStringLiteral("BHelp"));
    for (QPushButton* b : {bAkt, bDeakt, bOk, bHelp}) buttons->addWidget(b);
    top->addLayout(buttons);

    connect(bAkt, &QPushButton::clicked, this, [this] { BAktivateClick(); });
    connect(bDeakt, &QPushButton::clicked, this, [this] { BDeAktivierenClick(); });
    connect(bOk, &QPushButton::clicked, this, [this] { BOkClick(); });
    // The topic of the TCP coupling, whose client this window answers.
    connect(bHelp, &QPushButton::clicked, this, [] { ShowHelpContext(18660); });
    // The sizes take effect at every change; text that is no size keeps the old value.
    connect(EdReceiveCount, &QLineEdit::textChanged, this,
            [this](const QString& t) { TTcpIpTestServer::TakeSize(t.toStdString(), FServer->ReceiveSize); });
    // An accepted size goes straight into the server's AnswerSize, without waiting for "Ok".
    connect(EdAnswerCount, &QLineEdit::textChanged, this,
            [this](const QString& t) { TTcpIpTestServer::TakeSize(t.toStdString(), FServer->AnswerSize); });
    // The delay of the next telegram is the field's number, 1 ms when it holds none.
    connect(EdVerz, &QLineEdit::textChanged, this, [this](const QString& t) {
        // "250" gives 250 and "0" gives 0; "abc", "-5" and an empty field give 1. Text that is
        // cleared halfway through typing therefore sets 1 for that moment.
        int32_t v = 1;
        FServer->Verzoegerung = ToInt(t, v) && v >= 0 ? v : 1;
    });
    // The callback holds a guarded pointer instead of `this`, so a call after the form has gone
    // does nothing. Refresh touches widgets, so the callback has to run in the GUI thread.
    QPointer<TTCPIPServerForm> self(this);
    FServer->OnChanged = [self] {
        if (self) self->Refresh();
    };
}

// The server is destroyed after this body but before the Qt base classes reset the guarded
// pointer. A report during that time would still reach the dying form, so the callback is removed
// first.
TTCPIPServerForm::~TTCPIPServerForm() { FServer->OnChanged = nullptr; }

// Runs at every showing, so a port that was typed but not taken over is replaced by the server's.
// Setting the other texts fires their textChanged handlers, which write the same numbers back.
void TTCPIPServerForm::showEvent(QShowEvent* event) {
    EdPort->setText(QString::number(FServer->Port));
    EdVerz->setText(QString::number(FServer->Verzoegerung));
    EdReceiveCount->setText(QString::number(FServer->ReceiveSize));
    EdAnswerCount->setText(QString::number(FServer->AnswerSize));
    Refresh();
    QDialog::showEvent(event);
}

// Saves what the server holds, not the text of the port field, which has no change handler. The
// server is not stopped here.
void TTCPIPServerForm::closeEvent(QCloseEvent* event) {
    FServer->WriteSettings();
    QDialog::closeEvent(event);
}

// Port 0 to 65535 is accepted; "abc" and "70000" get the same message and leave the server as it
// was.
void TTCPIPServerForm::BAktivateClick() {
    int32_t port = 0;
    if (!ToInt(EdPort->text(), port) || port < 0 || port > 0xFFFF) {
        ShowErrorText("'" + EdPort->text().toStdString() + "' is not a valid integer value");
        return;
    }
    // Aktivieren takes no argument, so the port must be stored before the call.
    FServer->Port = port;
    if (!FServer->Aktivieren())
        ShowErrorText("TCP/IP-Server: Port " + std::to_string(port) + " lässt sich nicht öffnen.");
    // Also reached after a failed start, so the boxes show the server's real state.
    Refresh();
}

void TTCPIPServerForm::BDeAktivierenClick() {
    FServer->Deaktivieren();
    Refresh();
}

// Fields that hold no usable number are skipped without a message and the server keeps its old
// value. A new port is only stored; this method does not restart a listening server.
void TTCPIPServerForm::BOkClick() {
    int32_t v = 0;
    if (ToInt(EdPort->text(), v) && v >= 0 && v <= 0xFFFF) FServer->Port = v;
    if (ToInt(EdVerz->text(), v) && v >= 0) FServer->Verzoegerung = v;
    TTcpIpTestServer::TakeSize(EdReceiveCount->text().toStdString(), FServer->ReceiveSize);
    TTcpIpTestServer::TakeSize(EdAnswerCount->text().toStdString(), FServer->AnswerSize);
    FServer->WriteSettings();
    // Hiding keeps the form and its server alive, so a running server goes on. It does not pass
    // through closeEvent, which is why the settings are written just before.
    hide();
}

// Only reads the server, so it can be called at any time after the widgets exist.
void TTCPIPServerForm::Refresh() {
    const TTcpIpTestServer& s = *FServer;
    CbListening->setChecked(s.Listening());
    // Accepted counts only while listening, so a flag still set after the server stopped is not
    // displayed.
    CbAccepted->setChecked(s.Listening() && s.Accepted);
    CbConnected->setChecked(s.Connected);
    LFremdeAdresse->setText(QString::fromStdString(s.LFremdeAdresse));
    LFremderHost->setText(QString::fromStdString(s.LFremderHost));
    LRecCount->setText(QString::number(s.ReceiveCount.load()));
    LReceiveBytes->setText(QString::number(s.LReceiveBytes));
    // Received bytes appear as decimal numbers, one per line: 0x41 0x0A becomes 65 and 10.
    QStringList lines;
    for (uint8_t b : s.MReceive) lines << QString::number(b);
    MReceive->setPlainText(lines.join(QLatin1Char('\n')));
    EdFirstWord->setText(QString::number(s.EdFirstWord));
}

// The static pointer remembers the window between calls and turns null if it is destroyed.
TTCPIPServerForm& ShowTcpIpServerForm(QWidget* owner) {
    static QPointer<TTCPIPServerForm> form;
    return ShowSingleWindow(form, owner);
}

}  // namespace korvex::couplings::ui
