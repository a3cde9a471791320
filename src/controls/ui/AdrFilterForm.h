#pragma once
// The filter dialog of the address table: only the signals of chosen root elements
// (optionally with their children), of one element class or of elements driven by one
// drive class.

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <functional>
#include <vector>

#include "controls/SensorGroup.h"

struct TBitListFilterRec;
class TModul;

class TAdrFilterForm : public QDialog {
public:
    explicit TAdrFilterForm(QWidget* parent = nullptr);
    // Binds the dialog to a filter and the event called after each change.
    void SetFilterData(TBitListFilterRec* filter, std::function<void()> changed);
    // Copies the boxes and classes into the filter and tells the owner.
    void Apply();
    void SetWurzelElement();
    void NachOrigin();
    // The root description: empty, "<name> ist Wurzelelement" or "Mehrere Elemente markierte".
    QString WurzelText() const;

    // The plant editor's selection (defaults: the plant's selected elements).
    std::function<std::vector<TModul*>()> SelectedElements;
    std::function<void()> ClearSelection;
    std::function<TModul*()> Origin;

    QCheckBox* cbFilterAktiv;
    QPushButton* BNachOrigin;
    QPushButton* BSetWurzelElement;
    QLabel* LWurzelelement;
    QCheckBox* cbMitKindern;
    QLabel* LElementTyp;
    QComboBox* ComboElemTyp;
    QLabel* LLAntriebTyp;
    QComboBox* ComboAntrTyp;
    QPushButton* BBOk;
    QPushButton* BHelp;

    // The dialog opens where it was last closed.
    void setVisible(bool visible) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool FPositionRestored = false;
    void FillCombo(QComboBox* box, korvex::controls::TypComboModel& model, bool drives);
    TBitListFilterRec* FFilter = nullptr;
    std::function<void()> FChanged;
    korvex::controls::TypComboModel FElemTypes;
    korvex::controls::TypComboModel FAntrTypes;
};

// The one instance, made on first use.
TAdrFilterForm& AdrFilterForm(QWidget* owner = nullptr);
