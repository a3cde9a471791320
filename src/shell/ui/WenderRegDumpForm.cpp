/*
 * Shows the register lines of one element in a small tool window and reads them again every 500 ms
 * while it is visible. Installing registers a callback that creates the window at the first
 * request and reuses it for later ones.
 */
#include "shell/ui/WenderRegDumpForm.h"

#include <QFontDatabase>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <chrono>

#include "elements/material/ElKuehlStern.h"
#include "plant/SimulationU.h"
#include "shell/SimulationPart.h"

namespace korvex::shell::ui {

namespace {
// Both pointers become null when Qt destroys the widget, so the callback can tell that a new
// window is needed.
QPointer<QWidget> gOwner;
QPointer<TWenderRegDumpForm> gForm;
}  // namespace

TWenderRegDumpForm::TWenderRegDumpForm(QWidget* owner) : QWidget(owner, Qt::Tool) {
    setObjectName(QStringLiteral("TWenderRegDump"));
    setWindowTitle(QStringLiteral("Wender Schieberegister Dump"));
    auto* layout = new QVBoxLayout(this);
    FText = new QPlainTextEdit(this);
    FText->setObjectName(QStringLiteral("MemoDump"));
    FText->setReadOnly(true);
    FText->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    layout->addWidget(FText);
    auto* refresh = new QPushButton(QStringLiteral("Refresh"), this);
    layout->addWidget(refresh);
    connect(refresh, &QPushButton::clicked, this, &TWenderRegDumpForm::Refresh);
    FTick.setInterval(500);
    connect(&FTick, &QTimer::timeout, this, [this] {
        // The timer runs on while the window is hidden; this test spares the scan needless holds.
        if (isVisible()) Refresh();
    });
    resize(420, 480);
}

void TWenderRegDumpForm::Show(TElKuehlSternWender& w) {
    FWender = &w;
    Refresh();
    FTick.start();
    show();
    raise();
}

void TWenderRegDumpForm::Refresh() {
    if (!FWender || FWender->FModulIsUnTot) {
        FText->setPlainText(QString());
        return;
    }
    QString text;
    {
        // The scan writes the register: it is read while the scan waits.
        TSimulation::THold hold(ProjektSimulation(), std::chrono::milliseconds(200));
        // Not granted within 200 ms: the old text stays and the next tick tries again.
        if (!hold.Granted()) return;
        text = QString::fromStdString(FWender->GetElName()) + QLatin1Char('\n');
        for (const std::string& line : WenderRegDumpLines(*FWender)) text += QString::fromStdString(line) + QLatin1Char('\n');
    }
    // Set after the hold has ended, so the scan does not wait for the text widget.
    FText->setPlainText(text);
}

QString TWenderRegDumpForm::Text() const { return FText->toPlainText(); }

void InstallWenderRegDump(QWidget* owner) {
    gOwner = owner;
    SetWenderRegDumpShower([](TElKuehlSternWender& w) {
        if (!gForm) gForm = new TWenderRegDumpForm(gOwner.data());
        gForm->Show(w);
    });
}

void UninstallWenderRegDump() {
    // The callback goes first, so no request can create the window again after the delete.
    SetWenderRegDumpShower({});
    delete gForm.data();
}

}  // namespace korvex::shell::ui
