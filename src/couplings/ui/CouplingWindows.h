#pragma once
// What the couplings' windows share: read-only state boxes and the one window of a kind.

#include <QBoxLayout>
#include <QCheckBox>
#include <QPushButton>
#include <QPointer>
#include <QString>
#include <QWidget>

namespace korvex::couplings::ui {

// A check box that shows a state and takes no clicks.
inline QCheckBox* ReadOnlyBox(const char* caption) {
    auto* b = new QCheckBox(QString::fromUtf8(caption));
    b->setAttribute(Qt::WA_TransparentForMouseEvents);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

// A button of a window's button row, named for the tests and the probe.
inline QPushButton* RowButton(QWidget* owner, QBoxLayout* row, const QString& caption, const char* name) {
    auto* b = new QPushButton(caption, owner);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    row->addWidget(b);
    return b;
}

// "Start" and "Stop" of the plant in a window's button row: they ask the main form (3040
// with the caller tag 1, 3046).
void AddPlantButtons(QWidget* owner, QBoxLayout* row, QPushButton*& start, QPushButton*& stop);

// The window kept in `slot`: made on first use with `owner` as its owner, then shown. It
// carries the property "CouplingWindow" (the main window's "Aktives links oben" moves it).
template <class TForm>
TForm& ShowSingleWindow(QPointer<TForm>& slot, QWidget* owner) {
    if (!slot) {
        slot = new TForm(owner);
        slot->setProperty("CouplingWindow", true);
    }
    slot->show();
    slot->raise();
    return *slot;
}

}  // namespace korvex::couplings::ui
