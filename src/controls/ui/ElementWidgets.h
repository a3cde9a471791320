#pragma once
// The widgets of the element-form controls: group boxes with ordinals, matrix panels, the
// conveyor direction, the image-type panel, the function graph and its axes, the star memo,
// the filter and anchor panels, the colour field, the object choice, the read-only text,
// and the value edit and lamp next to script lines.

#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QCheckBox>
#include <array>
#include <vector>

#include "controls/ChoiceFields.h"
#include "controls/FBandRichtung.h"
#include "controls/FilterAnker.h"
#include "controls/FuncPanel.h"
#include "controls/GroupBoxes.h"
#include "controls/ImageTypePanels.h"
#include "controls/MatrixPanels.h"
#include "controls/ValueEdit.h"
#include "controls/ui/ControlsKorvex.h"
#include "controls/ui/SignalWidgets.h"
#include "controls/ui/UnitPanels.h"

namespace korvex::ui {

// A keyed refusal of a control reached the user's click: the box shows it, nothing else
// happens.
void ShowControlError(const std::exception& e);

template <class Model>
class GroupBoxWidget : public Model, public QGroupBox {
public:
    explicit GroupBoxWidget(QWidget* parent = nullptr);
    void Show() override;

private:
    std::vector<QRadioButton*> FButtons;
};

extern template class GroupBoxWidget<korvex::controls::TavuGroupBoxModel>;
extern template class GroupBoxWidget<korvex::controls::GroupBoxBogenRichtungModel>;
extern template class GroupBoxWidget<korvex::controls::GroupBoxRecAlignmentModel>;

template <class Model, int N>
class MatrixWidget : public Model, public QFrame {
public:
    explicit MatrixWidget(QWidget* parent = nullptr);
    void Show() override;

private:
    std::array<QLabel*, N * N> FLabels{};
};

extern template class MatrixWidget<korvex::controls::MatrixPanelModel, 3>;
extern template class MatrixWidget<korvex::controls::GlMatrixPanelModel, 4>;

// One direction group of the image-type panel, shown over its model (which the panel owns).
class TDirectionGroupView : public QGroupBox {
public:
    TDirectionGroupView(korvex::controls::DirectionRadioGroupModel& model, QWidget* parent,
                        std::function<void()> afterClick);
    void Refresh();
    QRadioButton* Button(size_t i) const { return i < FButtons.size() ? FButtons[i] : nullptr; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int TitleOffset();
    korvex::controls::DirectionRadioGroupModel& FModel;
    std::vector<QRadioButton*> FButtons;
};

}  // namespace korvex::ui

class TTavuGroupBox : public korvex::ui::GroupBoxWidget<korvex::controls::TavuGroupBoxModel> {
public:
    using GroupBoxWidget::GroupBoxWidget;
};
class TGroupBoxBogenRichtung : public korvex::ui::GroupBoxWidget<korvex::controls::GroupBoxBogenRichtungModel> {
public:
    using GroupBoxWidget::GroupBoxWidget;
};
class TGroupBoxRecAlignment : public korvex::ui::GroupBoxWidget<korvex::controls::GroupBoxRecAlignmentModel> {
public:
    using GroupBoxWidget::GroupBoxWidget;
};

class TMatrixPanel : public korvex::ui::MatrixWidget<korvex::controls::MatrixPanelModel, 3> {
public:
    using MatrixWidget::MatrixWidget;
};
class TGlMatrixPanel : public korvex::ui::MatrixWidget<korvex::controls::GlMatrixPanelModel, 4> {
public:
    using MatrixWidget::MatrixWidget;
};

// 23 x 23 pixels; a click picks the compass cell, space steps on.
class TFBandRichtung : public korvex::controls::FBandRichtungModel, public QWidget {
public:
    explicit TFBandRichtung(QWidget* parent = nullptr);
    void Show() override { update(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
};

class TImageTypePanel : public korvex::controls::ImageTypePanelModel, public TCustomPanelKorvex {
public:
    explicit TImageTypePanel(QWidget* parent = nullptr);
    ~TImageTypePanel() override { FDying = true; }
    void Show() override;
    korvex::ui::TDirectionGroupView* View(const korvex::controls::DirectionRadioGroupModel& g) const;
    QFrame* PanelFrame(const korvex::controls::SubTypePanelModel& p) const;

protected:
    // A panel not on screen (a page behind others, a form being filled) shows its state when
    // it comes up: comparing a hundred selected objects then refreshes it once.
    void showEvent(QShowEvent* event) override;

private:
    void Refresh();
    bool FDying = false;
    bool FStale = false;
    std::vector<std::pair<const korvex::controls::DirectionRadioGroupModel*, korvex::ui::TDirectionGroupView*>> FViews;
    std::vector<std::pair<const korvex::controls::SubTypePanelModel*, QFrame*>> FFrames;
};

// The two axes of the graph: the low end in the inherited edit, the high end beside it.
template <class Model>
class AxisPanelWidget : public Model, public QFrame {
public:
    AxisPanelWidget(QWidget* parent, bool vertical);
    void Show() override;
    TPanelUnitEdit* LowEdit() const noexcept { return FLow; }
    TPanelUnitEdit* HighEdit() const noexcept { return FHigh; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void Arrange();
    bool FVertical;
    TPanelUnitEdit* FLow;
    TPanelUnitEdit* FHigh;
    QPushButton* FBUnits;
    QPushButton* FBHigh = nullptr;
    QPushButton* FBLow = nullptr;
};

class TXAxisPanel : public AxisPanelWidget<korvex::controls::ComAxisPanelModel> {
public:
    explicit TXAxisPanel(QWidget* parent = nullptr) : AxisPanelWidget(parent, false) {}
};
class TYAxisPanel : public AxisPanelWidget<korvex::controls::YAxisPanelModel> {
public:
    explicit TYAxisPanel(QWidget* parent = nullptr) : AxisPanelWidget(parent, true) {}
};

class TComFuncPanel : public korvex::controls::ComFuncPanelModel, public QFrame {
public:
    explicit TComFuncPanel(QWidget* parent = nullptr);
    void Show() override;
    QWidget* PaintBox() const noexcept { return FPaintBox; }
    TXAxisPanel* XAxisW;
    TYAxisPanel* YAxisW;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* FPaintBox;
};

class TSternMemo : public QPlainTextEdit {
public:
    explicit TSternMemo(QWidget* parent = nullptr);
    void SetSternList(const korvex::controls::TSternList& list);
};

class TFilterPanel : public korvex::controls::FilterPanelModel, public TCustomGroupBoxKorvex {
public:
    explicit TFilterPanel(QWidget* parent = nullptr);
    void Show() override;
    QCheckBox* Box(int i) const { return FBoxes[static_cast<size_t>(i)]; }
    QPushButton *FBAlleAn, *FBAlleAus, *FBOffeneAn;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void Refresh();
    bool FStale = false;
    std::array<QCheckBox*, kBoxes> FBoxes{};
};

class TAnkerPunktPanel : public korvex::controls::AnkerPunktPanelModel, public QFrame {
public:
    explicit TAnkerPunktPanel(QWidget* parent = nullptr);
    void Show() override;
    QRadioButton* Button(int axis, int b) const { return FButtons[static_cast<size_t>(axis)][static_cast<size_t>(b)]; }
    QLabel* LVater;

private:
    std::array<std::array<QRadioButton*, 3>, 3> FButtons{};
};

// The element colour: a coloured shape and a button that chooses another colour.
class TColorField : public korvex::controls::ColorFieldModel, public QFrame {
public:
    explicit TColorField(QWidget* parent = nullptr);
    void Show() override;
    void SetCaption(const QString& c) { FCaption->setText(c); }
    QPushButton* ChooseButton() const noexcept { return FChoose; }

private:
    QLabel* FCaption;
    QLabel* FShape;
    QPushButton* FChoose;
};

class TElemChoice : public korvex::controls::ElemChoiceModel, public QFrame {
public:
    explicit TElemChoice(QWidget* parent = nullptr);
    void Show() override;
    // A double click on the combo or on an item of its open list.
    bool eventFilter(QObject* watched, QEvent* event) override;
    void SetCaption(const QString& c) { FCaption->setText(c); }
    QComboBox* Combo() const noexcept { return FCombo; }

private:
    QLabel* FCaption;
    QComboBox* FCombo;
};

class TTextLabel : public korvex::controls::TextLabelModel, public QFrame {
public:
    explicit TTextLabel(QWidget* parent = nullptr);
    void Show() override;

private:
    QLabel* FCaption;
    QLabel* FText;
};

// The live value next to a script line: 63 x 15 at (0, top) of its owner, no border,
// hidden until bound; it refreshes from the live-value list.
class TEdScriptVal : public TEdComVal {
public:
    TEdScriptVal(QWidget* owner, int top);
    void Show() override;
};

// The lamp next to a bit signal of a script line: a 10 x 10 panel at (53, top) of its
// owner; a click toggles the bit. It refreshes from the live-value list.
class TScriptLed : public korvex::controls::ScriptLedModel, public korvex::IMonitorVals {
public:
    TScriptLed(QWidget* owner, int top);
    ~TScriptLed() override;
    void Show() override;
    void RefreshMonitorVals() override { RefreshLed(); }
    TLedPanel* Panel() const noexcept { return FPanel; }

private:
    TLedPanel* FPanel;  // owned by the owner widget
};
