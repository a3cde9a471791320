#pragma once
// "Umverdrahten nur in SPS": the rewiring tool window. The user types the old and the new
// operand; "Start" (or Enter) replaces every direct use of the old address in all code
// blocks and shows the count. One window, made on first use and hidden when closed.

#include <QDialog>

#include "plc/editors/Rewire.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace korvex::editors::ui {

class TUmverdrahten : public QDialog {
    Q_OBJECT
public:
    explicit TUmverdrahten(QWidget* parent);

    QLineEdit* Edit1() const { return FEdit1; }
    QLineEdit* Edit2() const { return FEdit2; }
    QLabel* Label4() const { return FLabel4; }
    QPushButton* Button1() const { return FStart; }
    // The run of "Start"; the conflict question and the error box are the program's own.
    void Button1Click();

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    QLineEdit* FEdit1 = nullptr;
    QLineEdit* FEdit2 = nullptr;
    QLabel* FLabel4 = nullptr;
    QPushButton* FStart = nullptr;
};

// "Bestätigung": whether the program's uses of an address that the address table changes
// follow it. Modal, in the middle of the screen, without the title bar's buttons; "&Nein" is
// the default. Made for each question.
class TUmverdrahtenFrageForm : public QDialog {
    Q_OBJECT
public:
    static constexpr int32_t HelpContext = 18211;
    explicit TUmverdrahtenFrageForm(QWidget* parent);
    QPushButton* BYes = nullptr;
    QPushButton* BNo = nullptr;
    QPushButton* BHelp = nullptr;
    QCheckBox* CBNichtFragen = nullptr;
    void BHelpClick();

protected:
    void showEvent(QShowEvent* e) override;
};
// Asks it (logged with the answer "Nein" in unattended runs): the answer and the tick.
TRewireQuestion AskRewireQuestion();

TUmverdrahten& ShowUmverdrahtenForm(QWidget* mainForm);
TUmverdrahten* UmverdrahtenForm();
void CloseUmverdrahtenForm();

}  // namespace korvex::editors::ui
