#pragma once
// The dialog that aligns the selected elements along the two axes of the plant view.

#include <QDialog>

class QButtonGroup;

namespace korvex::shell {

class TAusrichtenForm : public QDialog {
    Q_OBJECT
public:
    explicit TAusrichtenForm(QWidget* parent = nullptr);

    // The index of the chosen item of "Horizontal" and "Vertikal" (0 "Kein Änderung").
    int Horizontal() const;
    int Vertikal() const;
    void SetChoice(int horizontal, int vertikal);

protected:
    // Both groups start at "Kein Änderung".
    void showEvent(QShowEvent* e) override;

private:
    // OK: the alignment runs, as one undo step, and the dialog closes.
    void BBOkClick();

    QButtonGroup* FRgHorizontal = nullptr;
    QButtonGroup* FRgVertikal = nullptr;
};

// The dialog of the main window, made on first use.
TAusrichtenForm& GetAusrichtenForm(QWidget* owner);

}  // namespace korvex::shell
