#pragma once
// The channel dialog "Schnittstellen": per channel its name, its coupling type, "Edit"
// (the coupling's settings window) and "Aktiv" (switches the coupling on and off); OK
// stores the channels in the project.

#include <QDialog>
#include <array>

#include "signals/Channels.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;

namespace korvex::couplings::ui {

class TExternSchnittstellen_Form : public QDialog {
public:
    explicit TExternSchnittstellen_Form(QWidget* owner);

    // The row's chooser shows the channel's type; the row's name and box its state.
    void SelectChannelType(int index);
    void ShowChannelState(int index);
    // As the user does them.
    void ComboChanged(int index);
    void EditClick(int index);
    void AktivClick(int index, bool checked);
    void BBOkClick();

    std::array<QLabel*, ChannelCount> LSchnittellenName{};
    std::array<QComboBox*, ChannelCount> Combo{};
    std::array<QPushButton*, ChannelCount> BEditSchnittstelle{};
    std::array<QCheckBox*, ChannelCount> CbAktivSchnittstelle{};
    QPushButton *BBOk = nullptr, *BCancel = nullptr, *BHelp = nullptr, *BStart = nullptr, *BBStop = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    bool event(QEvent* e) override;

private:
    // The chooser's type name; "" for "---".
    std::string ChosenType(int index) const;
    void AktivChanged(int index);
    bool FSelecting = false;
};

// "Externe SPS V2.0": the dialog, shown modally, then freed.
void ShowChannelsDialog(QWidget* owner);

}  // namespace korvex::couplings::ui
