/*
 * A test window for the CSV reader: it builds its fields in code, reads the named file on a button
 * press and lists what TCsvList made of it. Each press works on a new list, so nothing carries
 * over from an earlier read.
 */
#include "symbols/ui/ComCsvServiceForm.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/MakroExceptionBase.h"
#include "core/MessageBoxes.h"
#include "symbols/ComCsvU.h"

namespace korvex::symbols::ui {

TComCsvServiceForm::TComCsvServiceForm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("ComCsvServiceForm"));
    setWindowTitle(QStringLiteral("ComCsvServiceForm"));
    auto* top = new QVBoxLayout(this);
    EdPath = new QLineEdit(this);
    EdPath->setObjectName(QStringLiteral("EdPath"));
    EdFileName = new QLineEdit(this);
    EdFileName->setObjectName(QStringLiteral("EdFileName"));
    Button1 = new QPushButton(QStringLiteral("Button1"), this);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setFont(QFont(QStringLiteral("Courier New")));
    Memo1->setReadOnly(true);
    top->addWidget(EdPath);
    top->addWidget(EdFileName);
    top->addWidget(Button1);
    top->addWidget(Memo1);
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    resize(640, 400);
}

void TComCsvServiceForm::Button1Click() {
    TCsvList list(5, ';', '"');
    // The completed path is written back to the field, so "/tmp" is shown as "/tmp/" and a second
    // press adds nothing.
    if (!EdPath->text().endsWith(QLatin1Char('/'))) EdPath->setText(EdPath->text() + QLatin1Char('/'));
    // Cleared before reading, so a failed read leaves the memo empty rather than showing the lines
    // of the previous file.
    Memo1->clear();
    try {
        list.ReadFromFile((EdPath->text() + EdFileName->text()).toStdString());
    } catch (const EMakroException& e) {
        ErrorBox(e.what());
        return;
    }
    for (const std::string& l : list.TestWrite()) Memo1->appendPlainText(QString::fromStdString(l));
    // Sounds only after a successful read, since the error branch has returned by then.
    QApplication::beep();
}

}  // namespace korvex::symbols::ui
