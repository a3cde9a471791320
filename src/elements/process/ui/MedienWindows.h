#pragma once
// The media windows ("Fluids" opens the fluid data table, FluidDataForm.h): "Medien-Manager" (the main menu's Anlage -> Medien and the element
// forms' media buttons, which cannot delete) and "Edit Medium", the declared dialog of one
// medium that every new or edited medium opens.

#include <QDialog>

class QListWidget;
class QPushButton;

#include "elements/process/MedienManager.h"

namespace korvex::fluid::ui {

class TMedienManagerForm : public QDialog {
public:
    explicit TMedienManagerForm(bool fromForm, QWidget* parent = nullptr);
    TMedienManagerModel& Model() noexcept { return FModel; }
    QListWidget* LBMedien;
    QPushButton* BNeu;
    QPushButton* BEdit;
    QPushButton* BLoeschen;
    QPushButton* BSchliessen;
    QPushButton* BHilfe;
    // The list and the buttons from the model.
    void Refresh();

private:
    TMedienManagerModel FModel;
};

// "Edit Medium" modally; true on OK (the medium took the values).
bool EditMediumDialog(TMedium& medium, QWidget* parent);

// The fluid windows: the medium editor, the manager's hook "Medien" and the form buttons'
// manager, the fluid data table ("Fluids"), the flow list and unstable-calculation windows
// and the open-end warning of the start.
void InstallFluidWindows(QWidget* mainForm);
void UninstallFluidWindows();

}  // namespace korvex::fluid::ui
