/*
 * Wraps Qt's file and folder dialogs so that they share one memory of folders. Each call turns the
 * wanted folder into a start folder, runs the dialog modally and passes the result through Noted
 * before returning it.
 */
#include "controls/ui/UserFileDialogs.h"

#include <QFileDialog>

#include "core/DialogFolders.h"

namespace korvex::ui {

namespace {

QString Start(const std::string& wanted) { return QString::fromStdString(DialogStartFolder(wanted)); }

// Cancelling gives an empty text, which is passed on without being noted, so the earlier choice is
// kept.
QString Noted(const QString& chosen) {
    if (!chosen.isEmpty()) NoteDialogChoice(chosen.toStdString());
    return chosen;
}

}  // namespace

QString UserOpenFileName(QWidget* parent, const QString& title, const std::string& wanted, const QString& filter,
                         QString* selectedFilter) {
    return Noted(QFileDialog::getOpenFileName(parent, title, Start(wanted), filter, selectedFilter,
                                              QFileDialog::DontUseNativeDialog));
}

QString UserSaveFileName(QWidget* parent, const QString& title, const std::string& wanted, const QString& filter,
                         QString* selectedFilter) {
    return Noted(QFileDialog::getSaveFileName(parent, title, Start(wanted), filter, selectedFilter,
                                              QFileDialog::DontUseNativeDialog));
}

QString UserExistingFolder(QWidget* parent, const QString& title, const std::string& wanted) {
    // Options passed here replace Qt's default argument, so ShowDirsOnly has to be named again.
    return Noted(QFileDialog::getExistingDirectory(parent, title, Start(wanted),
                                                   QFileDialog::ShowDirsOnly | QFileDialog::DontUseNativeDialog));
}

}  // namespace korvex::ui
