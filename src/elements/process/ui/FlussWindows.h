#pragma once
// The two small diagnostic windows of the fluids: "MediumFlussListForm" (an element's flow
// list, "-> Ende" scrolls to its end) and "Ursache, sortiert nach Wahrscheinlichkeit" (after
// an unstable calculation, the registers' elements by the length of their flow lists).
// Each is made once, in the main thread, and shown again.

#include <QDialog>

class QPlainTextEdit;
class TEl;

namespace korvex::fluid::ui {

class TMediumFlussListForm : public QDialog {
public:
    explicit TMediumFlussListForm(QWidget* parent);
    void SetData(const TEl& el);
    QPlainTextEdit* Memo;
};

class TMediumInstabilForm : public QDialog {
public:
    explicit TMediumInstabilForm(QWidget* parent);
    // Fills the memo from the plant's registers.
    void Refresh();
    QPlainTextEdit* Memo;
};

void InstallFlussWindows(QWidget* mainForm);
void UninstallFlussWindows();

}  // namespace korvex::fluid::ui
