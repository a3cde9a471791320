#pragma once
// The shape chooser of the property forms: "Tatsächliche Form" with one radio button per
// shape kind (the foot and trapezoid kinds shown disabled) and, for the containers, the
// sub-panel with the cut's orientation, a, b and the outline of the cross-section.

#include <QWidget>
#include <vector>

#include "controls/SimShapeChooser.h"
#include "controls/ui/ControlsKorvex.h"

class QButtonGroup;
class QGroupBox;
class QRadioButton;
class TComPanel;

// The outline of a container's cross-section, in blue: both lower corners bevelled
// (symmetric) or the lower left only.
class T4ContPic : public QWidget {
public:
    T4ContPic(bool symmetric, QWidget* parent);
    std::vector<QPoint> Outline() const;

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    bool FSymmetric;
};

class TSimShapePanel : public korvex::controls::SimShapeChooserModel, public TCustomPanelKorvex {
public:
    explicit TSimShapePanel(QWidget* parent = nullptr);
    ~TSimShapePanel() override;
    void Show() override { Refresh(); }
    QRadioButton* Button(int index) const { return FButtons.at(static_cast<std::size_t>(index)); }
    QWidget* SubPanel(int index) const;
    TComPanel* PanelA() const { return FA; }
    TComPanel* PanelB() const { return FB; }

private:
    void Refresh();
    void BuildSub(int index);
    QGroupBox* FGroup;
    std::vector<QRadioButton*> FButtons;
    // Per item: its sub-panel (nil without) and the orientation buttons in it.
    std::vector<QWidget*> FSubs;
    std::vector<std::vector<QRadioButton*>> FDirButtons;
    TComPanel* FA = nullptr;
    TComPanel* FB = nullptr;
    bool FRefreshing = false;
};
