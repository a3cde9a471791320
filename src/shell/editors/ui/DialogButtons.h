#pragma once
// The button row of the PLC program's dialogs: OK (default), "Abbrechen" and a help button,
// wired to the dialog's accept and reject and to the help of the dialog's context (the table
// of contents for none).

#include <QDialog>
#include <QDialogButtonBox>
#include <QPushButton>
#include <functional>

#include "core/Help.h"

namespace korvex::editors::ui {

// `helpContext` is asked when the button is pressed: a caller may set it after construction.
inline QDialogButtonBox* OkCancelHelpButtons(QDialog* dialog, const QString& ok, const QString& help,
                                             Qt::Orientation orientation, std::function<int32_t()> helpContext) {
    auto* buttons = new QDialogButtonBox(orientation);
    buttons->addButton(ok, QDialogButtonBox::AcceptRole)->setDefault(true);
    buttons->addButton(QStringLiteral("Abbrechen"), QDialogButtonBox::RejectRole);
    buttons->addButton(help, QDialogButtonBox::HelpRole);
    QObject::connect(buttons, &QDialogButtonBox::helpRequested, dialog,
                     [helpContext = std::move(helpContext)] { ShowHelpContext(helpContext()); });
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return buttons;
}

inline QDialogButtonBox* OkCancelHelpButtons(QDialog* dialog, const QString& ok = QStringLiteral("OK"),
                                             const QString& help = QStringLiteral("&Hilfe"),
                                             Qt::Orientation orientation = Qt::Horizontal, int32_t helpContext = 0) {
    return OkCancelHelpButtons(dialog, ok, help, orientation, [helpContext] { return helpContext; });
}

}  // namespace korvex::editors::ui
