#pragma once
// The RSLogix side of the main menu: Projekt → Importieren → "RsLogix-DataTypes" (the data
// types of an L5K file become UDTs), Importieren → Bausteine → "S7 - AWL - Quelle" (an STL
// source file becomes blocks) and Exportieren → RsLogix → "Data Types" (chosen UDTs are
// written into an L5K file), with the UDT selection "Dateien auswählen".

#include <QDialog>
#include <string>
#include <vector>

#include "symbols/S7Filter.h"

class QLabel;
class QListWidget;
class QStatusBar;

namespace korvex::shell::ui {
class TFormHaupt;
}

namespace korvex::shell::symbols::ui {

// The program's UDTs on the left, the chosen ones on the right: "--->" and a double click move
// the marked names right, "<---" back, "Alle ->" and "<- Alle" all of them; the right arrow
// key in the left list moves the marked ones (with Ctrl all; the focus goes right when the
// left list is then empty), the left arrow key in the right list the reverse.
class TRslListSelectForm : public QDialog {
public:
    TRslListSelectForm(QWidget* parent, const std::string& l5kFile);
    // The chosen UDT names (the right list).
    std::vector<std::string> GetData() const;
    void Move(bool toRight, bool all);

    QLabel* LFilename = nullptr;
    QListWidget* LBAll = nullptr;
    QListWidget* LBSelected = nullptr;
    QStatusBar* Status = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;
};

void ImportRslDataTypesFromL5K();
void ImportAwlSourceFile();
void ExportRslDataTypesToL5K();
void SelectAndExportUdtsToL5K(const std::string& l5k);

// "Edit Import Filter" / "Edit Export Filter": the project's blocks to choose from, the
// filter's names preselected; OK writes the chosen names.
void EditBlockFilter(korvex::symbols::TS7FilterType typ);

void InstallRsLogixWindows(shell::ui::TFormHaupt& mainForm);
void UninstallRsLogixWindows();

}  // namespace korvex::shell::symbols::ui
