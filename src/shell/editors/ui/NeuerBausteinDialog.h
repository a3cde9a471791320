#pragma once
// "Neuer Baustein": the kind, number and (for a type) name of a new block, and the command
// that makes the block and opens its editor (Baustein > Neu, the open-block dialog's "Neu").

#include <QDialog>
#include <array>
#include <string>

#include "plc/editors/NeuerBaustein.h"

class QButtonGroup;
class QLabel;
class QLineEdit;

namespace korvex::editors::ui {

class TBauTypeSel : public QDialog {
    Q_OBJECT
public:
    // `proposals` as ProposedNumbers gives them.
    TBauTypeSel(const std::array<uint16_t, NeuBauItemCount>& proposals, const TNeuUdtSymbols& symbols,
                QWidget* parent = nullptr);

    int32_t Item() const { return FItem; }
    void SetItem(int32_t item);
    int32_t BauNr() const { return FBauNr; }
    std::string UdtName() const { return FUdtName; }
    QLineEdit* EdBauNr() const { return FEdBauNr; }
    QLineEdit* EdUdtName() const { return FEdUdtName; }
    QLabel* LBauType() const { return FLBauType; }

    void done(int r) override;

private:
    std::array<uint16_t, NeuBauItemCount> FProposals;
    TNeuUdtSymbols FSymbols;
    int32_t FItem = nbOB;
    int32_t FBauNr = 0;
    std::string FUdtName;
    QButtonGroup* FGroup = nullptr;
    QLabel *FLBauType = nullptr, *FLUdtName = nullptr, *FLUdtNr = nullptr;
    QLineEdit *FEdBauNr = nullptr, *FEdUdtName = nullptr;
};

// The symbol table's answers for the dialog.
TNeuUdtSymbols ProgramUdtSymbols();

// The new-block command: the dialog, then the block made and opened.
void BausteinNeuClick();

}  // namespace korvex::editors::ui
