/*
 * Builds the modal dialog that edits the connection settings of one coupling, which it holds by
 * reference and changes in place. The coupling's kind decides which of two settings records, Mpi
 * or Ibh, fills the fields and later receives them back. Connecting and OK both pass through
 * TakeFields first, and an empty host stops either. The state label is rebuilt on opening,
 * connecting and disconnecting, while the transfer times are polled by a timer.
 */
#include "couplings/ui/ExterneSpsS7Form.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

#include "core/MessageBoxes.h"

namespace korvex::couplings::ui {

namespace {

// The range has to be set before the value: a new QSpinBox spans 0 to 99, so a port of 102 set
// first would be cut to 99. A value outside lo..hi is pulled to the nearer end, and that is what
// TakeFields later reads.
QSpinBox* Spin(QWidget* owner, const char* name, int lo, int hi, int value) {
    auto* s = new QSpinBox(owner);
    s->setObjectName(QString::fromLatin1(name));
    s->setRange(lo, hi);
    s->setValue(value);
    return s;
}

// Buttons are appended to the row, so the order of the calls is the order on screen.
QPushButton* Push(QWidget* owner, QHBoxLayout* row, const char* caption, const char* name) {
    auto* b = new QPushButton(QString::fromUtf8(caption), owner);
    b->setObjectName(QString::fromLatin1(name));
    row->addWidget(b);
    return b;
}

}  // namespace

// The coupling must outlive the dialog, because the reference is used by the button handlers and
// by the timer. Every widget is created for both kinds, so no member pointer stays unset; the kind
// only decides what is laid out.
TExterneSpsS7Form::TExterneSpsS7Form(QWidget* owner, TExterneSpsS7& coupling) : QDialog(owner), C(coupling) {
    const bool mpi = C.Kind() == TExterneSpsS7::TKind::Mpi;
    setObjectName(QStringLiteral("ExterneSpsS7Form"));
    setWindowTitle(mpi ? QStringLiteral("Schnittstellen Parameter - S7 über MPI")
                       : QStringLiteral("Schnittstellen Parameter - IBH SoftSPS S7"));
    auto* top = new QVBoxLayout(this);
    auto* note = new QLabel(mpi ? QStringLiteral("Die SPS wird über S7-Kommunikation (ISO-on-TCP) erreicht, je "
                                                 "Verbindungsnummer der I/O-Konfiguration eine Verbindung;\nder "
                                                 "Steckplatz einer Verbindung ist die Slot-Nr ihrer Bereiche (0: der "
                                                 "Steckplatz hier).")
                                : QStringLiteral("Die IBH SoftSPS S7 wird über S7-Kommunikation (ISO-on-TCP) erreicht."),
                            this);
    note->setWordWrap(true);
    top->addWidget(note);
    auto* form = new QFormLayout();
    EdHost = new QLineEdit(QString::fromStdString(mpi ? C.Mpi.Host : C.Ibh.Host), this);
    EdHost->setObjectName(QStringLiteral("EdHost"));
    form->addRow(QStringLiteral("Host"), EdHost);
    EdPort = Spin(this, "EdPort", 1, 65535, mpi ? C.Mpi.Port : C.Ibh.Port);
    form->addRow(QStringLiteral("Port"), EdPort);
    EdRack = Spin(this, "EdRack", 0, 7, mpi ? C.Mpi.Rack : C.Ibh.Rack);
    form->addRow(QStringLiteral("Rack"), EdRack);
    EdSlot = Spin(this, "EdSlot", 0, 31, mpi ? C.Mpi.SlotNr : C.Ibh.Slot);
    form->addRow(QStringLiteral("Slot"), EdSlot);
    EdAdr = Spin(this, "EdAdr", 0, 126, C.Mpi.Adr);
    // Stored sizes are brought into 4..MaxTelegramBytes before display: a stored 2 shows as 4 and
    // is written back as 4 once the fields are taken. MaxTelegramBytes must not be below 4, since
    // std::clamp needs ordered bounds.
    EdMaxSendBytes = Spin(this, "EdMaxSendBytes", 4, MaxTelegramBytes, std::clamp(C.Mpi.MaxSendBytes, 4, MaxTelegramBytes));
    EdReceiveBytes = Spin(this, "EdReceiveBytes", 4, MaxTelegramBytes, std::clamp(C.Mpi.ReceiveBytes, 4, MaxTelegramBytes));
    CbShrinkSend = new QCheckBox(QStringLiteral("Änderungstelegramme senden"), this);
    CbShrinkSend->setObjectName(QStringLiteral("CbShrinkSend"));
    CbShrinkSend->setChecked(C.Mpi.ShrinkSend);
    CbShrinkRece = new QCheckBox(QStringLiteral("Änderungstelegramme empfangen"), this);
    CbShrinkRece->setObjectName(QStringLiteral("CbShrinkRece"));
    CbShrinkRece->setChecked(C.Mpi.ShrinkRece);
    if (mpi) {
        form->addRow(QStringLiteral("MPI-Adresse"), EdAdr);
        form->addRow(QStringLiteral("MaxSendBytes"), EdMaxSendBytes);
        form->addRow(QStringLiteral("ReceiveBytes"), EdReceiveBytes);
        form->addRow(QString(), CbShrinkSend);
        form->addRow(QString(), CbShrinkRece);
    } else {
        // These are children of the dialog but sit in no layout here; unless hidden, they would
        // appear on top of the other widgets in the upper left corner.
        for (QWidget* w : std::initializer_list<QWidget*>{EdAdr, EdMaxSendBytes, EdReceiveBytes, CbShrinkSend, CbShrinkRece})
            w->hide();
    }
    top->addLayout(form);
    LState = new QLabel(this);
    LState->setObjectName(QStringLiteral("LState"));
    top->addWidget(LState);
    auto* times = new QFormLayout();
    // Adds one row of caption, number and unit, and returns the number's label so that
    // RefreshTimes can rewrite it.
    auto ms = [this, times](const char* caption, const char* name) {
        auto* value = new QLabel(QStringLiteral("0"), this);
        value->setObjectName(QString::fromLatin1(name));
        auto* line = new QHBoxLayout();
        line->addWidget(value);
        line->addWidget(new QLabel(QStringLiteral("ms"), this));
        line->addStretch();
        times->addRow(QString::fromUtf8(caption), line);
        return value;
    };
    LSendMs = ms("Send data to PLC:", "LSendMs");
    LReceiveMs = ms("Receive data from PLC:", "LReceiveMs");
    LSumMs = ms("Sum", "LSumMs");
    top->addLayout(times);
    // The timer is a child of the dialog and ends with it. It keeps firing during exec(), so the
    // times follow four times a second while the dialog is open.
    auto* timer = new QTimer(this);
    connect(timer, &QTimer::timeout, this, [this] { RefreshTimes(); });
    timer->start(250);
    auto* row = new QHBoxLayout();
    BConnect = Push(this, row, "Verbinden", "BConnect");
    BDisconnect = Push(this, row, "Trennen", "BDisconnect");
    row->addStretch();
    BOk = Push(this, row, "OK", "BOk");
    BCancel = Push(this, row, "Abbrechen", "BCancel");
    top->addLayout(row);
    connect(BConnect, &QPushButton::clicked, this, [this] { ConnectClick(); });
    connect(BDisconnect, &QPushButton::clicked, this, [this] { DisconnectClick(); });
    connect(BOk, &QPushButton::clicked, this, [this] { OkClick(); });
    connect(BCancel, &QPushButton::clicked, this, &QDialog::reject);
    // The coupling may already be active when the dialog opens, so the label starts from its real
    // state. LState must exist by then.
    RefreshState();
}

// The host is checked before anything is written, so a refusal leaves the coupling's settings as
// they were. The other fields need no check because their spin boxes hold them in range.
bool TExterneSpsS7Form::TakeFields() {
    const std::string host = EdHost->text().trimmed().toStdString();
    if (host.empty()) {
        ErrorBox("Host: bitte den Rechner der SPS angeben");
        return false;
    }
    // Only the record of the current kind is written; the other keeps its values.
    if (C.Kind() == TExterneSpsS7::TKind::Mpi) {
        C.Mpi.Host = host;
        C.Mpi.Port = EdPort->value();
        C.Mpi.Rack = EdRack->value();
        C.Mpi.SlotNr = EdSlot->value();
        C.Mpi.Adr = EdAdr->value();
        C.Mpi.MaxSendBytes = EdMaxSendBytes->value();
        C.Mpi.ReceiveBytes = EdReceiveBytes->value();
        C.Mpi.ShrinkSend = CbShrinkSend->isChecked();
        C.Mpi.ShrinkRece = CbShrinkRece->isChecked();
    } else {
        C.Ibh.Host = host;
        C.Ibh.Port = EdPort->value();
        C.Ibh.Rack = EdRack->value();
        C.Ibh.Slot = EdSlot->value();
    }
    return true;
}

// Activate takes no arguments, so the fields have to be in the coupling before the call. The label
// is refreshed after a failure too. This changes the settings in memory only; SaveSettings is left
// to OK.
void TExterneSpsS7Form::ConnectClick() {
    if (!TakeFields()) return;
    if (const korvex::TResult<> on = C.Activate(); !on) ErrorBox("Externe SPS nicht aktiviert:\r\n" + on.Why());
    RefreshState();
}

void TExterneSpsS7Form::DisconnectClick() {
    C.Deactivate();
    RefreshState();
}

// With an empty host the dialog stays open. An existing connection is neither opened nor closed
// here.
void TExterneSpsS7Form::OkClick() {
    if (!TakeFields()) return;
    C.SaveSettings();
    accept();
}

// Lists every connection with its PDU: connections 1 and 2 with 240 and 480 give "verbunden:
// Verbindung 1 (PDU 240) Verbindung 2 (PDU 480)".
void TExterneSpsS7Form::RefreshState() {
    if (!C.Active()) {
        LState->setText(QStringLiteral("nicht verbunden"));
        return;
    }
    QString t = QStringLiteral("verbunden:");
    for (const auto& [nr, pdu] : C.ConnectionPdus())
        t += QStringLiteral(" Verbindung %1 (PDU %2)").arg(nr).arg(pdu);
    LState->setText(t);
}

// Each time is loaded once into a local, so the sum always matches the two numbers shown, for
// example 12 + 30 = 42, even if a new value is stored meanwhile.
void TExterneSpsS7Form::RefreshTimes() {
    const int32_t send = C.SendMs.load(), receive = C.ReceiveMs.load();
    LSendMs->setText(QString::number(send));
    LReceiveMs->setText(QString::number(receive));
    LSumMs->setText(QString::number(send + receive));
}

// Blocks until the dialog closes. The result of exec() is not needed, as OkClick has already
// saved.
void ShowExterneSpsS7Form(QWidget* owner, TExterneSpsS7& coupling) {
    TExterneSpsS7Form form(owner, coupling);
    form.exec();
}

}  // namespace korvex::couplings::ui
