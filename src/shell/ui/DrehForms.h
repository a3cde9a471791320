#pragma once
// The turn dialog "Drehen" of one turnable element and the dialog "Drehen/Spiegeln mehrerer
// Elemente" that mirrors or turns a selection in the plane of a view.

#include <QDialog>
#include <memory>

#include "core/VectU.h"
#include "plant/ElTypes.h"

class QButtonGroup;
class TComPanel;
class TTavuTrackBar;

namespace korvex::shell {
class TDrehSession;
}

namespace korvex::shell::ui {

class TDrehMaskeForm : public QDialog {
    Q_OBJECT
public:
    explicit TDrehMaskeForm(QWidget* parent = nullptr);
    ~TDrehMaskeForm() override;

    TComPanel& Panel(TKoord axis) const { return *FPanels[static_cast<size_t>(axis)]; }
    TTavuTrackBar& Bar(TKoord axis) const { return *FBars[static_cast<size_t>(axis)]; }
    // "Reset to absolute (0,0,0)  standard position".
    void ResetClick();

protected:
    // Showing opens the one undo step of every turn until the dialog closes.
    void showEvent(QShowEvent* e) override;
    void done(int r) override;

private:
    void ValueChanged(TKoord axis);

    TComPanel* FPanels[3] = {};
    TTavuTrackBar* FBars[3] = {};
    std::unique_ptr<TDrehSession> FSession;
    bool FResetting = false;
};

class TFlipForm : public QDialog {
    Q_OBJECT
public:
    explicit TFlipForm(QWidget* parent = nullptr);
    // The index of the choice (TFlipChoice's order).
    int Choice() const;
    void SetChoice(int choice);

private:
    QButtonGroup* FChoices = nullptr;
};

// The dialogs of the main window, made on first use.
TDrehMaskeForm& GetDrehMaskeForm(QWidget* owner);
TFlipForm& GetFlipForm(QWidget* owner);
// Shows the flip dialog modally; on OK the matrix of the choice about the matrix's pivot.
bool ExecuteFlipDialog(QWidget* owner, TBlickRichtung plane, TMatrixx& matrix);

}  // namespace korvex::shell::ui
