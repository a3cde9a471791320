#include "shell/editors/ui/DbImportForm.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "controls/ui/UserFileDialogs.h"
#include "core/MessageBoxes.h"
#include "core/platform/AtomicFile.h"
#include "core/platform/PlatformError.h"
#include "plc/blocks/S7DB.h"
#include "plc/editors/DbTextImport.h"
#include "shell/editors/ui/DataEditors.h"
#include "shell/editors/ui/DialogButtons.h"

namespace korvex::editors::ui {

TDbImportForm::TDbImportForm(TS7DB& db, QWidget* parent) : QDialog(parent), FDb(db) {
    setObjectName(QStringLiteral("S7DbXDatenImportierenForm"));
    setWindowTitle(QStringLiteral("Daten nach DB importieren"));
    setFixedSize(492, 184);
    auto* top = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    auto* fileRow = new QHBoxLayout;
    FFileName = new QLineEdit;
    FFileName->setObjectName(QStringLiteral("EdFileName"));
    auto* browse = new QPushButton(QStringLiteral("Durchsuchen"));
    connect(browse, &QPushButton::clicked, this, [this] {
        const QString f = korvex::ui::UserOpenFileName(this, {}, {}, QStringLiteral("Textdateien (*.TXT *.txt)"));
        if (!f.isEmpty()) FFileName->setText(f);
    });
    fileRow->addWidget(FFileName);
    fileRow->addWidget(browse);
    form->addRow(QStringLiteral("Datei"), fileRow);
    FZeilen = new QLineEdit(QStringLiteral("1"));
    FZeilen->setObjectName(QStringLiteral("EdAnzahlZeilen"));
    form->addRow(QStringLiteral("Anzahl  Zeilen"), FZeilen);
    FZeichen = new QLineEdit(QStringLiteral("1"));
    FZeichen->setObjectName(QStringLiteral("EdZeichenProZeile"));
    form->addRow(QStringLiteral("Zeichen pro Zeile"), FZeichen);
    FS7String = new QCheckBox(QStringLiteral("-> S7-String"));
    form->addRow(FS7String);
    top->addLayout(form);
    auto* buttons = OkCancelHelpButtons(this, QStringLiteral("OK"), QStringLiteral("Hilfe"));
    top->addWidget(buttons);
}

void TDbImportForm::done(int r) {
    if (r != QDialog::Accepted) {
        QDialog::done(r);
        return;
    }
    const std::string name = FFileName->text().toStdString();
    bool okZeilen = false, okZeichen = false;
    TDbTextImport how{FZeilen->text().trimmed().toInt(&okZeilen), FZeichen->text().trimmed().toInt(&okZeichen),
                      FS7String->isChecked()};
    if (!okZeilen || !okZeichen) {
        ErrorBox("'" + (okZeilen ? FZeichen : FZeilen)->text().toStdString() + "' ist keine gültige ganze Zahl");
        return;
    }
    std::string text;
    try {
        // Text files of records: far below this.
        text = platform::ReadWholeFile(name, {64u << 20, "a text file"});
    } catch (const platform::FileError& e) {
        ErrorBox(e.NotFound() ? "#110717_1250\r\nDatei" + name + " nicht gefunden."
                              : "#110717_1251\r\nKann nicht öffnen :Datei" + name + "\r\n" + e.Reason());
        return;
    }
    const std::string error = ImportDbText(text, how, [this](int32_t p, uint8_t v) { FDb.SetByteAtPos(p, v); });
    if (!error.empty()) {
        ErrorBox(name + ", " + error);
        return;
    }
    QDialog::done(r);
}

void InstallDbImportDialog() {
    DataEditorDialogs().ImportData = [](TS7DB& db) {
        TDbImportForm form(db);
        form.exec();
    };
}

}  // namespace korvex::editors::ui
