#pragma once
// The property form of a plant object's signals: one signal panel per signal with OK and
// Cancel. It serves every element and drive that has no form of its own; a multi-selection
// edits the selected objects' signals together (mixed fields where they differ).

#include <QDialog>
#include <vector>

class TModul;
class TIntfInfo;
class TIntfPanel;

class TSignalForm : public QDialog {
public:
    // Binds the panels to the object's signals and fills them.
    explicit TSignalForm(TModul& modul, QWidget* parent = nullptr);
    ~TSignalForm() override;
    // OK: every panel must close; then the signals take their copies as one undo step and
    // the form closes. False when a panel refused or an operand became invalid.
    bool Confirm();
    void Abbrechen();
    const std::vector<TIntfPanel*>& Panels() const noexcept { return FPanels; }
    // The object is being destroyed with the form.
    void ForgetModul() noexcept { FModul = nullptr; }
    // While the plant runs the operands stay as they are (the lamps and values stay live);
    // after the stop they can be edited again. The form checks the state on a timer.
    void FollowRun(bool running);

private:
    void Fill();
    void TakeGroup();
    TModul* FModul;
    std::vector<TIntfInfo*> FSignals;
    std::vector<TIntfPanel*> FPanels;
    bool FRunning = false;
};

namespace korvex::ui {
// Plant objects open TSignalForm as their property form (the main program calls it once).
void InstallSignalPropertyForms(QWidget* parent);
}  // namespace korvex::ui
