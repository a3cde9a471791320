/*
 * Each class inherits its model first and its Qt widget second, so one object is both, and the
 * model's virtual Show becomes the widget refresh. The child widgets belong to Qt's parent tree.
 */
#pragma once
// The sensor-class check boxes of sensor forms, the live amorph value edit and the signal
// picker as widgets over the models of controls/SensorGroup.h and ValuePanels.h.

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <vector>

#include "controls/SensorGroup.h"
#include "controls/ValuePanels.h"

class TTavuSensorGroup : public korvex::controls::TavuSensorGroupModel, public QGroupBox {
public:
    explicit TTavuSensorGroup(QWidget* parent = nullptr);
    // Set at the start of destruction, so a Show that still arrives returns before it touches the
    // widgets.
    ~TTavuSensorGroup() override { FDying = true; }
    void Show() override;
    // Gives nullptr for an index that has no widget yet; Show creates the widgets.
    QCheckBox* Box(size_t i) const { return i < FBoxes.size() ? FBoxes[i] : nullptr; }

private:
    bool FDying = false;
    // Entry i shows the model's box i.
    std::vector<QCheckBox*> FBoxes;
};

class TEdAmorphPanel : public korvex::controls::EdAmorphPanelModel, public QFrame {
public:
    explicit TEdAmorphPanel(QWidget* parent = nullptr);
    ~TEdAmorphPanel() override { FDying = true; }
    void Show() override;
    QLineEdit* EditWidget() const noexcept { return FEdit; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Apply();
    bool FDying = false;
    QLabel* FCaption;
    QLineEdit* FEdit;
};

class TComboIntfInfos : public korvex::controls::ComboIntfInfosModel, public QComboBox {
public:
    explicit TComboIntfInfos(QWidget* parent = nullptr);
    void Show() override;
};
