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

namespace korvex::ui {

// A caption, three coordinate edits and the unit label over one of the vector models.
template <class Model>
class VectPanelWidget : public Model, public QFrame {
public:
    explicit VectPanelWidget(QWidget* parent = nullptr,
                             korvex::controls::TVectPanelKind kind = korvex::controls::TVectPanelKind::Com);
    ~VectPanelWidget() override { FDying = true; }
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

extern template class VectPanelWidget<korvex::controls::ComVectPanelModel>;
extern template class VectPanelWidget<korvex::controls::FeatureVectPanelModel>;
extern template class VectPanelWidget<korvex::controls::FeaSubVectPanelModel>;

}  // namespace korvex::ui

class TComVectPanel : public korvex::ui::VectPanelWidget<korvex::controls::ComVectPanelModel> {
public:
    using VectPanelWidget::VectPanelWidget;
};

// Absolute positions relative to an origin, sizes, and shifts.
class TPosVectPanel : public TComVectPanel {
public:
    explicit TPosVectPanel(QWidget* parent = nullptr) : TComVectPanel(parent, korvex::controls::TVectPanelKind::Pos) {}
};
class TSizeVectPanel : public TComVectPanel {
public:
    explicit TSizeVectPanel(QWidget* parent = nullptr) : TComVectPanel(parent, korvex::controls::TVectPanelKind::Size) {}
};
class TShiftVectPanel : public TComVectPanel {
public:
    explicit TShiftVectPanel(QWidget* parent = nullptr) : TComVectPanel(parent, korvex::controls::TVectPanelKind::Shift) {}
};

// A feature vector with a mixed mark per coordinate, and the indexed points of a feature.
class TFeatureVectPanel : public korvex::ui::VectPanelWidget<korvex::controls::FeatureVectPanelModel> {
public:
    using VectPanelWidget::VectPanelWidget;
};
class TFeaSubVectPanel : public korvex::ui::VectPanelWidget<korvex::controls::FeaSubVectPanelModel> {
public:
    using VectPanelWidget::VectPanelWidget;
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
