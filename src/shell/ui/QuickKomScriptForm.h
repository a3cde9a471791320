#pragma once
// "Quick Kom/Script": a stay-on-top window with the comment and/or the script of the element
// selected last (Freeze holds it), printed element after element into one print job.

#include <QDialog>
#include <memory>

#include "shell/QuickKomScript.h"

class QButtonGroup;
class QCheckBox;
class QPlainTextEdit;
class QPrinter;
class QStatusBar;
class QToolButton;
class IPlainPrinter;
class TEl;

namespace korvex::shell::ui {

class TQuickKomScriptForm : public QDialog {
    Q_OBJECT
public:
    explicit TQuickKomScriptForm(QWidget* parent);
    ~TQuickKomScriptForm() override;

    void SetAktivesElement(TEl* el);
    void SetAuswahl(TQuickAuswahl a);
    void ToggleFreeze();
    // "Start Print": opens the job (the print dialog first) when none is open, then adds
    // the shown element; "New Page", "End Print".
    void StartPrint();
    void NewPage();
    void EndPrint();
    bool PrintPending() const { return FPlain != nullptr; }

    const TQuickKomScript& Model() const { return FModel; }
    QPlainTextEdit* Memo() const { return FMemo; }
    QToolButton* FreezeButton() const { return FFreeze; }

    // The printer of a new job (tests hand their own); null: cancelled.
    static std::function<std::unique_ptr<QPrinter>(QWidget*)>& ChoosePrinter();

private:
    void ShowMemo();
    void ForgetGone();

    TQuickKomScript FModel;
    QPlainTextEdit* FMemo = nullptr;
    QButtonGroup* FAuswahl = nullptr;
    QToolButton* FFreeze = nullptr;
    QCheckBox* FSymbolisch = nullptr;
    QStatusBar* FStatus = nullptr;
    std::unique_ptr<QPrinter> FPrinter;
    std::unique_ptr<IPlainPrinter> FPlain;
};

// The window, made (hidden) on first use; it follows the selection from then on.
TQuickKomScriptForm& GetQuickKomScriptForm(QWidget* mainForm);
TQuickKomScriptForm* QuickKomScriptFormIfAny();
void CloseQuickKomScriptForm();
// Moves the window, when there is one, to the top left corner of its screen.
void ResetQuickKomScriptFormPos();

}  // namespace korvex::shell::ui
