#pragma once
// The contact table as a panel: "Absolut", the two axis labels, the position numbers, one
// label pair and one row of 16 boxes per input, placed at fixed pixel positions.

#include <QCheckBox>
#include <QLabel>
#include <QWidget>
#include <array>

#include "controls/KontaktePanel.h"

class TPanelKontakte : public korvex::controls::PanelKontakteModel, public QWidget {
public:
    explicit TPanelKontakte(QWidget* parent = nullptr);
    void Show() override;

    QCheckBox* Box(int32_t input, int32_t position) const;
    QCheckBox* AbsolutBox() const noexcept { return CbAbsolut; }

private:
    QCheckBox* CbAbsolut;
    QLabel* LLinksUntenLabel;
    QLabel* LRechtsObenLabel;
    std::array<QLabel*, 16> LabelStell{}, LabelEingW{}, LabelAbsW{};
    std::array<std::array<QCheckBox*, 16>, 16> CbArr{};  // [input][position - 1]
};
