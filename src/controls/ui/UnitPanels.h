#pragma once
// The numeric value panels as widgets: caption, unit edit and unit button over the models
// of controls/SkalarPanels.h. A form calls the models' operations on the widget directly
// (a TComPanel is a ComPanelModel).

#include "controls/SkalarPanels.h"
#include "controls/ui/ControlsKorvex.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>

// The edit of a value panel: leaving it applies the typed text, Enter calls the owner's
// Enter handler.
class TPanelUnitEdit : public QLineEdit {
public:
    TPanelUnitEdit(korvex::controls::PanelUnitEditModel& model, QWidget* parent);
    // Copies the model's text and colour into the edit.
    void TakeOver();
    // Applies text typed and not applied yet (the field did not lose the focus): a window's
    // take of its values calls it for every field.
    void ApplyPending();

protected:
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void Apply();
    korvex::controls::PanelUnitEditModel& FModel;
};

namespace korvex::ui {

enum class PanelLayout { Skalar, Num, Hoch, Label };

// The widget parts every numeric panel has; `Model` is the panel's model class.
template <class Model>
// The model is the first base: it outlives the child widgets, which refer to it.
class SkalarPanelWidget : public Model, public QFrame {
public:
    explicit SkalarPanelWidget(QWidget* parent, PanelLayout layout = PanelLayout::Skalar);
    ~SkalarPanelWidget() override { FDying = true; }
    void Show() override;
    void FocusDefaultButton() override;
    QLabel* CaptionLabel() const noexcept { return FLabel; }
    TPanelUnitEdit* EditWidget() const noexcept { return FEditW; }
    QPushButton* UnitButton() const noexcept { return FBUnits; }
    QLabel* UnitLabel() const noexcept { return FUnitLable; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void ArrangeParts();
    void FitCaption();

    PanelLayout FLayout;
    bool FDying = false;
    QLabel* FLabel;
    TPanelUnitEdit* FEditW;
    QPushButton* FBUnits = nullptr;
    QLabel* FUnitLable = nullptr;
};

extern template class SkalarPanelWidget<korvex::controls::NumPanelModel>;
extern template class SkalarPanelWidget<korvex::controls::ComPanelModel>;
extern template class SkalarPanelWidget<korvex::controls::LabelPanelModel>;
extern template class SkalarPanelWidget<korvex::controls::HotspotPanelModel>;

}  // namespace korvex::ui

class TNumPanel : public korvex::ui::SkalarPanelWidget<korvex::controls::NumPanelModel> {
public:
    explicit TNumPanel(QWidget* parent = nullptr) : SkalarPanelWidget(parent, korvex::ui::PanelLayout::Num) {}
};

class TComPanel : public korvex::ui::SkalarPanelWidget<korvex::controls::ComPanelModel> {
public:
    explicit TComPanel(QWidget* parent = nullptr) : SkalarPanelWidget(parent) {}
};

// The tall layout: caption, edit and unit label one under the other.
class TComPanelHoch : public korvex::ui::SkalarPanelWidget<korvex::controls::ComPanelModel> {
public:
    explicit TComPanelHoch(QWidget* parent = nullptr);
};

class TLabelPanel : public korvex::ui::SkalarPanelWidget<korvex::controls::LabelPanelModel> {
public:
    explicit TLabelPanel(QWidget* parent = nullptr) : SkalarPanelWidget(parent, korvex::ui::PanelLayout::Label) {}
};

class THotspotPanel : public korvex::ui::SkalarPanelWidget<korvex::controls::HotspotPanelModel> {
public:
    explicit THotspotPanel(QWidget* parent = nullptr) : SkalarPanelWidget(parent) {}
};

class TTavuTrackBar : public korvex::controls::TrackBarModel, public QSlider {
public:
    explicit TTavuTrackBar(QWidget* parent = nullptr);
    void Show() override;
};
