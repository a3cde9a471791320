#pragma once
// "ComDataSetLogForm": the window of the declaration data sets' trace log. It is made
// hidden, owned by the main form, when the log gets its first row, and follows the log while
// it lives; the developer menu shows it. "LeerZeile" adds an empty row, "UpDateCursorPos"
// puts the current data set's cursor on its record again and shows the record number.

#include <QWidget>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace korvex::editors::ui {

class TComDataSetLogForm : public QWidget {
public:
    explicit TComDataSetLogForm(QWidget* parent);
    ~TComDataSetLogForm() override;
    QPlainTextEdit* Memo1 = nullptr;
    QPushButton* BLeerZeile = nullptr;
    QPushButton* BUpDateCursorPos = nullptr;
    QLabel* LFRecNo = nullptr;
    // Shows what the log holds now.
    void Refill();

protected:
    void showEvent(QShowEvent* e) override;

private:
    void Follow();
    size_t FShown = 0;
};

// The window, made hidden on first use (nullptr before the log's first row).
TComDataSetLogForm* DataSetLog();
// Binds the log to the main form: its first row makes the window; the developer item shows it.
void InstallDataSetLog(QWidget* mainForm);
void UninstallDataSetLog();
// Shows the window (made when the log had no row yet).
TComDataSetLogForm& ShowDataSetLog();

}  // namespace korvex::editors::ui
