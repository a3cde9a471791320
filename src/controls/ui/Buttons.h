#pragma once
// The emphasised push button of property forms, the start/stop button and the progress
// window of long operations.

#include "controls/StartStop.h"
#include "controls/ui/ControlsKorvex.h"
#include "core/ProgressMeldung.h"

#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

class TScriptButton : public QPushButton {
public:
    explicit TScriptButton(QWidget* parent = nullptr) : QPushButton(parent) {}
    // Bold italic 10 pt when emphasised, plain 8 pt otherwise.
    void SetFett(bool value);
    bool Fett() const noexcept { return FFett; }

private:
    bool FFett = false;
};

// Down exactly while the plant runs; it toggles on its own when clicked.
class TStartStopButton : public korvex::controls::StartStopButtonModel, public QToolButton {
public:
    explicit TStartStopButton(QWidget* parent = nullptr);
    void Show() override;
};

// The one progress window: caption, action, unit, the count of units and the seconds of the
// innermost step. Calls from other threads reach the widgets through the GUI thread.
class TProgressMeldungForm : public QDialog, public korvex::IProgressView {
public:
    explicit TProgressMeldungForm(QWidget* parent = nullptr);
    // Shows the model of the program; the form stops showing it when it is destroyed.
    void Install();
    ~TProgressMeldungForm() override;

    void ShowNames(const std::string& caption, const std::string& action, const std::string& unit) override;
    void ShowAktBau(const std::string& unit, int32_t count, int64_t elapsedSeconds) override;
    void ShowItemBlind(const std::string& text) override;
    void HideProgress() override;
    // A step that can be cancelled shows "Abbrechen"; the window is modal then, and while it
    // shows progress it takes the user's input (to the button alone).
    void ShowCancel(bool cancellable) override;

    QLabel *LAktion, *LAktEinheit, *LAnzahl, *LDauer, *LItemBlinderZaehler;
    QPushButton* BAbbrechen;

private:
    bool FInstalled = false;
    bool FCancellable = false;
};
