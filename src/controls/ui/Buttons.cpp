#include "controls/ui/Buttons.h"

#include "core/FormatText.h"

#include <QCoreApplication>

using namespace korvex::ui;

void TScriptButton::SetFett(bool value) {
    FFett = value;
    QFont f = font();
    f.setBold(value);
    f.setItalic(value);
    f.setPointSize(value ? 10 : 8);
    setFont(f);
}

TStartStopButton::TStartStopButton(QWidget* parent) : QToolButton(parent) {
    setCheckable(true);
    Show();
}

void TStartStopButton::Show() {
    InGuiThread(this, [this, down = Down()] { setChecked(down); });
}

TProgressMeldungForm::TProgressMeldungForm(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint) {
    setWindowTitle("Bearbeite");
    setFixedSize(326, 74);
    LAktion = new QLabel("Compiliere :", this);
    LAktEinheit = new QLabel("LAktEinheit", this);
    LAnzahl = new QLabel("LAnzahl", this);
    LDauer = new QLabel("LDauer", this);
    LItemBlinderZaehler = new QLabel(this);
    LAktion->setGeometry(8, 18, 90, 16);
    LAktEinheit->setGeometry(100, 18, 220, 16);
    LAnzahl->setGeometry(100, 44, 100, 16);
    LDauer->setGeometry(208, 44, 110, 16);
    LItemBlinderZaehler->setGeometry(8, 44, 90, 16);
    BAbbrechen = new QPushButton("Abbrechen", this);
    BAbbrechen->setObjectName("BAbbrechen");
    BAbbrechen->setGeometry(121, 70, 84, 24);
    BAbbrechen->hide();
    QObject::connect(BAbbrechen, &QPushButton::clicked, [] { TProgressMeldung::Instance().RequestCancel(); });
}

void TProgressMeldungForm::ShowCancel(bool cancellable) {
    InGuiThread(this, [this, cancellable] {
        FCancellable = cancellable;
        BAbbrechen->setVisible(cancellable);
        setFixedSize(326, cancellable ? 102 : 74);
        // Modal while it can be cancelled: the input the window takes goes to it alone.
        const bool shown = isVisible();
        if (shown) hide();
        setWindowModality(cancellable ? Qt::ApplicationModal : Qt::NonModal);
        if (shown) show();
    });
}

void TProgressMeldungForm::Install() {
    TProgressMeldung::Instance().SetView(this);
    FInstalled = true;
}

TProgressMeldungForm::~TProgressMeldungForm() {
    if (FInstalled) TProgressMeldung::Instance().SetView(nullptr);
}

void TProgressMeldungForm::ShowNames(const std::string& caption, const std::string& action, const std::string& unit) {
    InGuiThread(this, [this, caption, action, unit] {
        setWindowTitle(Qs(caption));
        LAktion->setText(Qs(action));
        LAktEinheit->setText(Qs(unit));
        LAnzahl->clear();
        show();
        raise();
        // A window shown for the first time is painted only once the platform exposed it;
        // the caller's work keeps the loop from running, so let it deliver that (no input).
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        repaint();
    });
}

void TProgressMeldungForm::ShowAktBau(const std::string& unit, int32_t count, int64_t elapsedSeconds) {
    InGuiThread(this, [this, unit, count, elapsedSeconds] {
        LAktEinheit->setText(Qs(unit));
        LAnzahl->setText(QString::number(count));
        LDauer->setText(Qs(korvex::FormatText("%3d s", {elapsedSeconds})));
        show();
        // The caller's work keeps the event loop from running: paint now. A step that can be
        // cancelled lets the user's input reach the (modal) window, its button among it.
        if (FCancellable)
            QCoreApplication::processEvents(QEventLoop::AllEvents);
        else
            repaint();
    });
}

void TProgressMeldungForm::ShowItemBlind(const std::string& text) {
    InGuiThread(this, [this, text] {
        LItemBlinderZaehler->setText(Qs(text));
        repaint();
    });
}

void TProgressMeldungForm::HideProgress() {
    InGuiThread(this, [this] { hide(); });
}
