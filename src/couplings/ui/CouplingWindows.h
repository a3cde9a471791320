#pragma once
// What the couplings' windows share: read-only state boxes and the one window of a kind.

#include <QCheckBox>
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
