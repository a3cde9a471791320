#pragma once
// The settings window of a coupling: the declared pages of its type (couplings/forms) over
// the coupling, with the buttons every coupling has below them: "Active", start and stop
// of the plant, "&Save", "Save && Exit" and "Help". It stays on top of the main window, is
// not modal, and shows the coupling's live state while it is shown.
//
// InstallCouplingForms makes the couplings open their windows through it (the form host of
// signals/Coupling.h): one window per coupling, made on first Edit, gone with the coupling.

#include <memory>

#include "controls/forms/ui/ModulForm.h"
#include "couplings/forms/CouplingPages.h"
#include "couplings/ui/ExterneSpsForms.h"

class QCheckBox;
class QTimer;

namespace korvex::couplings::ui {

namespace detail {
// Holds the values object, which must exist before the form's base is built over it.
struct TCouplingValuesHolder {
    explicit TCouplingValuesHolder(TExternSchnittstelle_Raw& c)
        : FValues(std::make_unique<forms::TCouplingValues>(c)) {}
    std::unique_ptr<forms::TCouplingValues> FValues;
};
}  // namespace detail

class TExternSchnittstelleForm : private detail::TCouplingValuesHolder, public TModulForm {
public:
    TExternSchnittstelleForm(TExternSchnittstelle_Raw& c, QWidget* owner);
    ~TExternSchnittstelleForm() override;

    TExternSchnittstelle_Raw& Coupling() const noexcept { return FValues->C; }
    forms::TCouplingValues& Values() const noexcept { return *FValues; }
    // Settings into the page (SetData), page into the settings (GetData; a refused field
    // raises its message and the settings keep what was taken before it).
    void Fill();
    void Take();
    // The live state: the declared read-only controls, "Active" and the caption.
    void RefreshFormular();
    // The buttons, as a click does them (errors are shown, never passed on).
    void CbActiveClick(bool checked);
    void BSaveClick();
    void BSave_ExitClick();

    QCheckBox* CbActive = nullptr;
    QPushButton* BSave = nullptr;
    QPushButton* BSave_Exit = nullptr;
    QPushButton* BStart = nullptr;
    QPushButton* BBStop = nullptr;
    QTimer* RefreshTimer = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void moveEvent(QMoveEvent* event) override;

private:
    std::string Answer(forms::TUiRequest r, const std::string& arg);
    void FitCaptions();
    bool FCaptionsFitted = false;
    // A button's action; its message shown when it raises.
    template <class F>
    void Guarded(F&& f);
};

// The couplings open their settings windows with `owner` as their owner (the main
// window). Main thread, once.
// "Externe SPS" (the window hook of the main form's "SPS" menu) switches `mapped`.
void InstallCouplingForms(QWidget* owner, TMappedMemoryHooks mapped = {});
// The windows go (before their owner does); the couplings have none afterwards.
void UninstallCouplingForms();
// The open window of a coupling, or nullptr.
TExternSchnittstelleForm* CouplingForm(const TExternSchnittstelle_Raw& c);

// The text output of a program started by argv (no shell) in a window of its own, at most
// 64 KiB of it ("ping", "IpConfig").
void ShowProgramOutput(QWidget* owner, const QString& title, const QString& program, const QStringList& args);

}  // namespace korvex::couplings::ui
