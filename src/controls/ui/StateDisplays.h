#pragma once
// Servo mode, Boolean, element-name and debug-number displays as widgets, and the base of
// panels that show a value in a chosen PLC format.

#include "controls/StatePanels.h"
#include "controls/ui/ControlsKorvex.h"

#include <QLabel>

// The base of panels that show a value in a PLC format chosen by a format radio group
// (FormatRadioGroupModel::AbhaengigPanel); a descendant overrides SetAmorphType and
// GetAmorphType of the model.
class TAmorphPanel : public korvex::controls::AmorphPanelModel, public TCustomPanelKorvex {
public:
    explicit TAmorphPanel(QWidget* parent = nullptr) : TCustomPanelKorvex(parent) {}
};

class TServoModePanel : public korvex::controls::ServoModePanelModel, public QLabel {
public:
    explicit TServoModePanel(QWidget* parent = nullptr);
    void Show() override;
};

class TBooleanPanel : public korvex::controls::BooleanPanelModel, public QLabel {
public:
    explicit TBooleanPanel(QWidget* parent = nullptr);
    void Show() override;
};

class TElemPanel : public korvex::controls::ElemPanelModel, public QFrame {
public:
    explicit TElemPanel(QWidget* parent = nullptr);
    void Show() override;
    void SetCaptionWidth(int w);

private:
    void ArrangeLabels();
    QLabel* FLabel;
    QLabel* FElemLabel;
    int FCaptionWidth = 97;
};

class TDebugNumPanel : public QFrame {
public:
    explicit TDebugNumPanel(QWidget* parent = nullptr);
    // The panel's object name and the number.
    void SetNum(int ANum);

private:
    QLabel* FBez;
    QLabel* FNum;
};
