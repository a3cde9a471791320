#pragma once
// "ComCsvServiceForm": the developer window that reads a tag CSV (5 fields, ";", double
// quotes) and shows its lines as the reader split them.

#include <QDialog>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace korvex::symbols::ui {

class TComCsvServiceForm : public QDialog {
    Q_OBJECT
public:
    explicit TComCsvServiceForm(QWidget* parent = nullptr);
    // Reads the file of path and file name; a file that cannot be read shows its error.
    void Button1Click();

    QLineEdit* EdPath = nullptr;
    QLineEdit* EdFileName = nullptr;
    QPushButton* Button1 = nullptr;
    QPlainTextEdit* Memo1 = nullptr;
};

}  // namespace korvex::symbols::ui
