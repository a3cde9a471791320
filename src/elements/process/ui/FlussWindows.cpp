/*
 * Provides two read-only text windows, one for an element's flow list and one for the lines of an
 * unstable calculation. InstallFlussWindows registers the callbacks that create each window on
 * first request, keep it in the shared Windows() record and refill it on later requests.
 * UninstallFlussWindows withdraws the callbacks and deletes the windows.
 */
#include "elements/process/ui/FlussWindows.h"

#include <QFontDatabase>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

#include "core/platform/WindowHooks.h"
#include "elements/process/FlussList.h"

namespace korvex::fluid::ui {

namespace {

// The windows are children of Owner and may be destroyed with it; the QPointers then read null,
// and deleting null does nothing.
struct TWindows {
    QPointer<QWidget> Owner;
    QPointer<TMediumFlussListForm> FlussList;
    QPointer<TMediumInstabilForm> Instabil;
};

TWindows& Windows() {
    static TWindows w;
    return w;
}

QPlainTextEdit* MakeMemo(QWidget* parent) {
    auto* memo = new QPlainTextEdit(parent);
    memo->setObjectName(QStringLiteral("Memo"));
    memo->setReadOnly(true);
    memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    memo->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    return memo;
}

// Replaces the whole text. Each line gets a newline, so two lines leave an empty third one at the
// end, and an empty list clears the memo.
void SetLines(QPlainTextEdit* memo, const std::vector<std::string>& lines) {
    QString text;
    for (const std::string& l : lines) text += QString::fromStdString(l) + QLatin1Char('\n');
    memo->setPlainText(text);
}

}  // namespace

TMediumFlussListForm::TMediumFlussListForm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TMediumFlussListForm"));
    setWindowTitle(QStringLiteral("Medienflüsse"));
    auto* v = new QVBoxLayout(this);
    Memo = MakeMemo(this);
    Memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    v->addWidget(Memo);
    auto* ende = new QPushButton(QStringLiteral("-> Ende"), this);
    // Keeps the Enter key from pressing this button.
    ende->setAutoDefault(false);
    connect(ende, &QPushButton::clicked, this, [this] { Memo->verticalScrollBar()->setValue(Memo->verticalScrollBar()->maximum()); });
    v->addWidget(ende);
    resize(420, 320);
}

void TMediumFlussListForm::SetData(const TEl& el) { SetLines(Memo, FlussListLines(FlussListOf(el))); }

TMediumInstabilForm::TMediumInstabilForm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TMediumInstabilForm"));
    setWindowTitle(QString::fromUtf8("Ursache, sortiert nach Wahrscheinlichkeit"));
    setWindowFlag(Qt::WindowStaysOnTopHint);
    auto* v = new QVBoxLayout(this);
    Memo = MakeMemo(this);
    v->addWidget(Memo);
    auto* close = new QPushButton(QString::fromUtf8("Schließen"), this);
    connect(close, &QPushButton::clicked, this, &QDialog::close);
    v->addWidget(close);
    resize(560, 320);
}

void TMediumInstabilForm::Refresh() { SetLines(Memo, InstabilLines()); }

void InstallFlussWindows(QWidget* mainForm) {
    Windows().Owner = mainForm;
    SetFlussListShower([](const TEl& el) {
        TWindows& w = Windows();
        if (!w.FlussList) w.FlussList = new TMediumFlussListForm(w.Owner.data());
        w.FlussList->SetData(el);
        // Runs modally, so the caller continues only after the list is closed. The instability
        // window below is merely shown, and its hook returns at once.
        w.FlussList->exec();
    });
    platform::InstallWindowHook("MediumInstabil", [](const platform::MainFormMessage&) -> int64_t {
        TWindows& w = Windows();
        if (!w.Instabil) w.Instabil = new TMediumInstabilForm(w.Owner.data());
        w.Instabil->Refresh();
        w.Instabil->show();
        w.Instabil->raise();
        return 0;
    });
}

void UninstallFlussWindows() {
    // The callbacks go first, so that no request through them can create a window again after the
    // deletion.
    platform::InstallWindowHook("MediumInstabil", {});
    SetFlussListShower({});
    delete Windows().FlussList.data();
    delete Windows().Instabil.data();
}

}  // namespace korvex::fluid::ui
