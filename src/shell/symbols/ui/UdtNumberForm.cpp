/*
 * Asks for the number and comment of a UDT and hands back both, or nothing on cancel.
 * AskUdtNumberDialog runs the form modally on its own stack; done() stands between the OK button
 * and the closing, checks the typed number and leaves it in UdtNr, which is read once exec has
 * returned.
 */
#include "shell/symbols/ui/UdtNumberForm.h"

#include <QCursor>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "core/MessageBoxes.h"

namespace korvex::shell::symbols::ui {

TUdtNrNachtragenForm::TUdtNrNachtragenForm(QWidget* parent, const QString& udtName, int32_t proposal)
    : QDialog(parent) {
    setObjectName(QStringLiteral("UdtNrNachtragenForm"));
    setWindowTitle(QStringLiteral("Define Number for UDT"));
    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("UDT Name : "), this), 0, 0);
    LUdtName = new QLabel(udtName, this);
    LUdtName->setObjectName(QStringLiteral("LUdtName"));
    grid->addWidget(LUdtName, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("UDT No."), this), 1, 0);
    EdUdtNr = new QLineEdit(QString::number(proposal), this);
    EdUdtNr->setObjectName(QStringLiteral("EdUdtNr"));
    grid->addWidget(EdUdtNr, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Comment"), this), 2, 0);
    EdKommentar = new QLineEdit(this);
    EdKommentar->setObjectName(QStringLiteral("EdKommentar"));
    grid->addWidget(EdKommentar, 2, 1);
    grid->addWidget(new QLabel(QStringLiteral("#131129_0956"), this), 3, 0, 1, 2);
    auto* row = new QHBoxLayout;
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Cancel (do not export UDT)"), this);
    row->addStretch();
    row->addWidget(ok);
    row->addWidget(cancel);
    grid->addLayout(row, 4, 0, 1, 2);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // The proposed number starts out selected, so typing replaces it and Enter takes it as it is.
    EdUdtNr->selectAll();
}

// Both accept and reject end up here, so one check covers OK and the Enter key. Returning without
// QDialog::done keeps the dialog open for a correction; a cancel skips the check and leaves UdtNr
// at -1.
void TUdtNrNachtragenForm::done(int r) {
    if (r == QDialog::Accepted) {
        bool isNumber = false;
        // Blanks around the number are allowed: " 12 " gives 12. An empty text or "12a" clears
        // isNumber, while 0 and 65536 parse but fail the range.
        const int value = EdUdtNr->text().trimmed().toInt(&isNumber);
        if (!isNumber || value < 1 || value > 65535) {
            MessageDlgNearCursor("Number has to be between 1 and 65535", korvex::mtError, korvex::mbOKOnly, korvex::mrOk);
            EdUdtNr->setFocus();
            return;
        }
        UdtNr = value;
    }
    QDialog::done(r);
}

std::optional<korvex::symbols::TUdtNumberAnswer> AskUdtNumberDialog(QWidget* parent, std::string_view name,
                                                                   int32_t proposal) {
    // A string_view need not end in a zero byte, so its length is passed along.
    TUdtNrNachtragenForm form(parent, QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())), proposal);
    form.adjustSize();
    form.move(QCursor::pos() - QPoint(100, 100));
    if (form.exec() != QDialog::Accepted) return std::nullopt;
    return korvex::symbols::TUdtNumberAnswer{form.UdtNr, form.EdKommentar->text().trimmed().toStdString()};
}

}  // namespace korvex::shell::symbols::ui
