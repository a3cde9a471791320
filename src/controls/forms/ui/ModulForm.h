#pragma once
// The property form of a plant object as a window: the pages and controls of its
// declaration as widgets, the module buttons (slower, faster, start/stop, one scan, focus,
// OK, Cancel, Help, Script), the run/stop enabling, Page Up / Page Down, message 3036 and
// the stored position of the form class.

#include <QDialog>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <memory>
#include <vector>

#include "controls/forms/FormModel.h"
#include "plant/Modul.h"

class TScriptButton;
namespace korvex::controls {
class ValuePanelModel;
}
class TStartStopButton;

class TModulForm : public QDialog, public korvex::forms::IControlFactory {
public:
    // Builds the controls of the declaration for the object (the object's form maker).
    TModulForm(const korvex::forms::TFormDecl& decl, TModul& modul, QWidget* parent = nullptr);
    ~TModulForm() override;

    korvex::forms::TFormModel& Model() noexcept { return *FModel; }
    TModul* EditedModul() const noexcept { return FEditedModul; }
    // The object is being destroyed with the form.
    void ForgetModul() noexcept { FEditedModul = nullptr; }

    // OK: every signal panel must accept its operand, then the object takes the form (one
    // undo step) and closes it. A refusal is shown and the form stays open as it was.
    bool BbOkClick();
    void BCancelClick();
    // Message 3036: a form shown modally closes (as Cancel).
    void CMCloseIfModal();
    // The plant runs / stopped.
    void FollowRun(bool running);
    void setVisible(bool visible) override;

    // The widget of a declared control, and its page.
    QWidget* ControlWidget(const std::string& name) const;
    QWidget* PageOf(const std::string& name) const;
    // The topic "Hilfe" shows: the current page's own, else the form's.
    int32_t HelpContext() const;

    QTabWidget* PageControl1;
    QPushButton* BbOk;
    QLabel* FRunNote = nullptr;  // the line that says why fields are greyed while the plant runs
    QPushButton* BCancel;
    QPushButton* BHelp;
    TScriptButton* BScript;
    QToolButton* BSlower;
    QToolButton* BFaster;
    TStartStopButton* BStartStop;
    QToolButton* BOneScan;
    QToolButton* BFocus;

    // ---- the factory of the form's controls ----
    korvex::controls::ControlModel* Make(const korvex::forms::TControlDecl& decl, size_t index) override;
    void ControlChanged(size_t index, const korvex::forms::TFormControl& c) override;
    void FocusControl(size_t index, const korvex::forms::TFormControl& c) override;
    void ShowPage(const std::string& page) override;
    void ShowError(const std::string& text) override;
    void FormCaptionChanged(const std::string& caption) override;
    void RequestOk() override;

protected:
    void reject() override;
    // Page Down / Page Up between the controls of the declaration's chain: ahead of the
    // scroll areas of the pages, which would take the keys.
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    struct TPlaced {
        QWidget* Widget = nullptr;  // what stands on the page (a wrapper where the control has none)
        QWidget* Control = nullptr;  // the control's own widget
        QWidget* Page = nullptr;
    };
    QWidget* PageWidget(const std::string& pageName);
    QWidget* Container(const korvex::forms::TControlDecl& decl);
    void Place(size_t index, QWidget* control, QWidget* shown, const korvex::forms::TControlDecl& decl);
    void MakeButtons();
    void RefreshScriptButton();
    void FinishPages();
    bool PageKey(bool down);

    const korvex::forms::TFormDecl& FDecl;
    TModul* FEditedModul;
    std::unique_ptr<korvex::forms::TFormModel> FModel;
    std::vector<TPlaced> FPlaced;
    std::vector<korvex::controls::ValuePanelModel*> FValuePanels;  // the panels of the value signals (children of the pages)
    std::vector<std::pair<std::string, QWidget*>> FPages;         // page name, its control area
    std::vector<std::pair<std::string, QWidget*>> FGroupBoxes;    // page/group, its box
    QWidget* FLastContainer = nullptr;
    bool FPositionRestored = false;
};

// The fixed elements' form: the pages "Allgemein", "Parameter", "Darstellung".
class TStatikForm : public TModulForm {
public:
    using TModulForm::TModulForm;
};

namespace korvex::forms::ui {
// The help page of a help context beside the program; empty when there is none.
// Plant objects open their declared form (the main program calls it once).
void InstallPropertyForms(QWidget* parent);
// The form window of an object whose form is open; nullptr otherwise.
TModulForm* OpenForm(const TModul& m);
// The opacity of property forms and script windows: 225 of 255 while the plant runs with the
// option "UseAlphaBlend", else opaque.
double RunOpacity(bool running);
// What a field that cannot be changed while the plant runs says (the form's line and the
// field's tool tip).
inline constexpr const char* RunLockedText =
    "Die Anlage läuft: grau dargestellte Felder lassen sich erst nach dem Anhalten ändern.";
}  // namespace korvex::forms::ui
