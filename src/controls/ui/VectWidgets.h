#pragma once
// The vector panels as widgets: a caption, three coordinate edits and the unit label that
// toggles the shared display unit; the from/to pair with Page Down and Page Up between
// its rows.

#include <QFrame>
#include <QLabel>
#include <array>

#include "controls/VectPanels.h"
#include "controls/ui/ControlsKorvex.h"
#include "controls/ui/UnitPanels.h"

class TComVectPanel : public korvex::controls::ComVectPanelModel, public QFrame {
public:
    explicit TComVectPanel(QWidget* parent = nullptr,
                           korvex::controls::TVectPanelKind kind = korvex::controls::TVectPanelKind::Com);
    ~TComVectPanel() override { FDying = true; }
    void Show() override;
    TPanelUnitEdit* EditWidget(TKoord k) const { return FEdits[static_cast<size_t>(k)]; }
    QLabel* UnitLabel() const noexcept { return FUnits; }
    QLabel* CaptionLabel() const noexcept { return FCaption; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool FDying = false;
    QLabel* FCaption;
    QLabel* FUnits;
    std::array<TPanelUnitEdit*, 3> FEdits{};
};

class TVectVonNachPanel : public korvex::controls::VectVonNachPanelModel, public QFrame {
public:
    explicit TVectVonNachPanel(QWidget* parent = nullptr);
    ~TVectVonNachPanel() override { FDying = true; }
    void Show() override;
    TPanelUnitEdit* VonEdit(TKoord k) const { return FVon[static_cast<size_t>(k)]; }
    TPanelUnitEdit* NachEdit(TKoord k) const { return FNach[static_cast<size_t>(k)]; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool FDying = false;
    std::array<TPanelUnitEdit*, 3> FVon{};
    std::array<TPanelUnitEdit*, 3> FNach{};
    QLabel* FUnits;
};
