#pragma once
// The widgets of signal editing: the live value edit, the lamp, the signal panel and the
// value panel, over the models of controls/ValueEdit.h, IntfPanel.h and ValuePanels.h.

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <vector>

#include "controls/IntfPanel.h"
#include "controls/ValuePanels.h"
#include "controls/ui/CheckEdits.h"
#include "controls/ui/ControlsKorvex.h"
#include "controls/ui/RadioGroupWidgets.h"
#include "controls/ui/UnitPanels.h"

namespace korvex::ui {
// Starts the drag of a new element (what a plant window creates where it is dropped); the
// options wait beside the drag until the drop or the drag's end.
void StartElementDrag(const TElClassDragObject& drag, std::shared_ptr<TLocation> source, QWidget* from);
// A colour of the models (0x00BBGGRR or one of the two system colours) for a widget.
QColor ModelColour(uint32_t c, const QWidget* w);
void SetModelBackground(QWidget* w, uint32_t c);
}  // namespace korvex::ui

// The live value: read-only and gray until clicked; Enter and Escape reach it instead of
// the form's default and cancel buttons while it is edited.
class TEdComVal : public korvex::controls::EdComValModel, public QLineEdit {
public:
    explicit TEdComVal(QWidget* parent = nullptr);
    void Show() override;
    void Click() override;
    void EndEdith() override;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void Exit();
    QPushButton* FSavedDefault = nullptr;
    bool FShowing = false;
};

// The value edit of signal panels.
class TEdPanelVal : public TEdComVal {
public:
    using TEdComVal::TEdComVal;
};

// A small coloured panel used as a lamp; a click reports to OnClick.
class TLedPanel : public QFrame {
public:
    explicit TLedPanel(QWidget* parent = nullptr);
    std::function<void()> OnClick;

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
};

class TIntfPanel : public korvex::controls::IntfPanelModel, public TCustomPanelKorvex {
public:
    explicit TIntfPanel(QWidget* parent = nullptr);
    ~TIntfPanel() override;
    void Show() override;

    QLabel* LIntfNameW;
    QLabel* LTypeW;
    QLabel* LAnyCountW;
    TLedPanel* LedPanelW;
    QCheckBox* CbInwertW;
    QLineEdit* EdSymW;
    QLineEdit* EdAbsW;
    QLineEdit* EdKomW;
    QToolButton* BUseW;
    QPushButton* BQlW;
    QPushButton* BAdrW;
    TEdPanelVal* EdValW;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Leaving a field: the panel takes its text and the field shows the result.
    void SymExit();
    void AbsExit();
    void KomExit();
    // A press on the lamp or the value display that may become an element drag.
    bool DragFrom(QObject* watched, QEvent* event);
    bool FDying = false;
    bool FShowing = false;
    QPoint FPressAt;
    QObject* FPressOn = nullptr;
};

namespace korvex::ui {

// The value panel's widgets over either value panel model.
template <class Model>
class ValuePanelWidget : public Model, public TCustomPanelKorvex {
public:
    explicit ValuePanelWidget(QWidget* parent = nullptr);
    ~ValuePanelWidget() override;
    void Show() override;
    TValueFormatGroup* FormatGroupW;
    TComPanel* ScaleW;
    QToolButton* BUsePanelW;

protected:
    std::unique_ptr<korvex::controls::IntfPanelModel> MakeIntfPanel(int32_t index) override;
    std::unique_ptr<korvex::controls::ComPanelModel> MakeValueField(int32_t index) override;
    void PanelsRebuilt() override;
    bool FDying = false;
};

extern template class ValuePanelWidget<korvex::controls::ValuePanelModel>;
extern template class ValuePanelWidget<korvex::controls::ValuePanelSpsOffsetModel>;

}  // namespace korvex::ui

class TValuePanel : public korvex::ui::ValuePanelWidget<korvex::controls::ValuePanelModel> {
public:
    using ValuePanelWidget::ValuePanelWidget;
};

// With the field of the PLC value that stands for the SI value 0 under the signal panels.
class TValuePanelSpsOffset : public korvex::ui::ValuePanelWidget<korvex::controls::ValuePanelSpsOffsetModel> {
public:
    explicit TValuePanelSpsOffset(QWidget* parent = nullptr);
    void Show() override;
    TNumPanel* OffsetW = nullptr;
};
