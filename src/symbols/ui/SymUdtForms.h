#pragma once
// The two small dialogs of the UDT tools: "Erzeuge UDT" (a UDT from the symbol rows of an
// area between two bytes) and "Symboleinträge aus UDT" (symbol rows from a chosen UDT).

#include <QDialog>
#include <functional>
#include <string>
#include <vector>

#include "symbols/SymUdt.h"

class QButtonGroup;
class QCheckBox;
class QLabel;
class QLineEdit;

namespace korvex::symbols::ui {

class TSymMakeUdtForm : public QDialog {
    Q_OBJECT
public:
    explicit TSymMakeUdtForm(QWidget* parent = nullptr);
    TSymMakeUdtData GetUdtData() const;
    // OK: an end byte that is no whole number is an error while "Vervollständigen" is ticked
    // (the dialog stays open), else it means "up to byte 65000".
    void done(int r) override;

    QButtonGroup* Bereich = nullptr;
    QLineEdit* StartByte = nullptr;
    QLineEdit* EndByte = nullptr;
    QCheckBox* Vervollstaendigen = nullptr;
    QButtonGroup* Ausrichtung = nullptr;
    QLineEdit* UdtName = nullptr;
};

class TSymAusUdtForm : public QDialog {
    Q_OBJECT
public:
    // `udtNames`: the UDTs "Select UDT" offers; `choose` picks one of them (the selection
    // dialog "UDT auswählen"), empty when none was chosen.
    TSymAusUdtForm(std::vector<std::string> udtNames, QWidget* parent = nullptr);
    std::function<std::string(const std::vector<std::string>&)> Choose;
    void SelectUdt();

    QButtonGroup* Bereich = nullptr;
    QLineEdit* StartByte = nullptr;
    QLineEdit* Prefix = nullptr;
    QLabel* UdtLabel = nullptr;
    std::string ChosenUdt;

private:
    std::vector<std::string> FUdtNames;
};

// The area of the radio group "Bereich" (0 inputs, 1 outputs, 2 flags).
TMemBereich AreaOfChoice(int32_t id);

// "Symboleinträge aus UDT": valid after OK with a chosen UDT, a prefix and a whole start byte.
// The caller resolves the chosen name into the declaration.
struct TSymAusUdtAnswer {
    TMemBereich MemBer = mbEing;
    int32_t StartByte = 0;
    std::string Prefix;
    std::string UdtName;
    bool Valid = false;
};
TSymAusUdtAnswer AskSymAusUdt(TSymAusUdtForm& form);

}  // namespace korvex::symbols::ui
