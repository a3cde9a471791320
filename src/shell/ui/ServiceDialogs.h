#pragma once
// The small dialogs of the program's services that the main form makes and keeps:
// - "Fehler" (TTimeOverForm): a plant file of a newer program version; its one button
//   "Korvex beenden" ends the program.
// - the auto-save warning (TSaveWarnungForm): "Sie haben %d min nicht gespeichert. Jetzt
//   speichern?", shown by the save timer; "&Ja" saves all, closing it switches the timer on again.
// - the block-name question (TAskForBauNameForm): the name of a new structured-text block.

#include <QDialog>
#include <functional>
#include <string>

class QLabel;
class QLineEdit;
class QPushButton;

namespace korvex::shell::ui {

class TFormHaupt;

class TTimeOverForm : public QDialog {
public:
    TTimeOverForm(QWidget* parent, int32_t fileVersion);
    QLabel* LText = nullptr;
    QPushButton* BBeenden = nullptr;
};

class TSaveWarnungForm : public QDialog {
public:
    explicit TSaveWarnungForm(QWidget* parent);
    // Shows the warning for the minutes; `closed` runs once when the window closes. With
    // `ohneFrage` the save is asked for at once and the window closes again.
    void ShowSaveWarnung(int32_t minutes, bool ohneFrage, std::function<void()> closed);
    QLabel* LText = nullptr;
    QPushButton* BJa = nullptr;
    QPushButton* BNein = nullptr;

protected:
    void done(int r) override;

private:
    std::function<void()> FClosed;
};

class TAskForBauNameForm : public QDialog {
public:
    explicit TAskForBauNameForm(QWidget* parent);
    QLineEdit* EdBauName = nullptr;
    QPushButton* BOk = nullptr;
    QPushButton* BCancel = nullptr;
};

// The main form's service dialogs: the version dialog is the load's "TimeOver" hook (after
// it `terminate` ends the program), the save warning the core's window, the block-name
// question the blocks' question. Removed again by UninstallServiceDialogs.
void InstallServiceDialogs(TFormHaupt& mainForm, std::function<void()> terminate);
void UninstallServiceDialogs(TFormHaupt& mainForm);
TSaveWarnungForm* SaveWarnungForm();

}  // namespace korvex::shell::ui
