/*
 * Declares radio groups that join a model and a Qt group box in one object, so the widget code
 * calls the model's methods directly. Two templates supply the widget side, one arranging item
 * texts in a grid and one placing buttons at the model's coordinates, and the concrete classes
 * below just bind them to a model. In both templates the model is the first base, so it is fully
 * constructed before any button is made from it.
 */
#pragma once
// The radio groups as widgets: the mapped group and the format group lay their items out in
// columns; the self-laid-out groups and the amorph box place each button where the model
// says.

#include "controls/RadioGroups.h"
#include "controls/ui/ControlsKorvex.h"

#include <QRadioButton>
#include <vector>

namespace korvex::ui {

template <class Model>
class MappedRadioGroupWidget : public Model, public TCustomGroupBoxKorvex {
public:
    // The group has no buttons until SetItems() is called.
    explicit MappedRadioGroupWidget(QWidget* parent = nullptr) : TCustomGroupBoxKorvex(parent) {}
    // Makes one button per item text (the form's items) in `Columns` columns.
    void SetItems(const std::vector<std::string>& items);
    void Show() override;

private:
    // The position in this list is the item index handed to UserClick; the buttons are children of
    // the group.
    std::vector<QRadioButton*> FButtons;
};

template <class Model>
class PlacedRadioGroupWidget : public Model, public TCustomGroupBoxKorvex {
public:
    explicit PlacedRadioGroupWidget(QWidget* parent = nullptr);
    void Show() override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // Runs parallel to the model's Buttons(): entry i shows button i. It is filled only in the
    // constructor.
    std::vector<QRadioButton*> FButtons;
};

// These lines keep including files from instantiating the templates themselves; a further model
// needs a line here and its counterpart in the .cpp file.
extern template class MappedRadioGroupWidget<korvex::controls::ComRadioGroupModel>;
extern template class MappedRadioGroupWidget<korvex::controls::FormatRadioGroupModel>;
extern template class PlacedRadioGroupWidget<korvex::controls::ValueFormatGroupModel>;
extern template class PlacedRadioGroupWidget<korvex::controls::ValueFormatGroupExModel>;
extern template class PlacedRadioGroupWidget<korvex::controls::KontRichtungButtonsModel>;

}  // namespace korvex::ui

class TComRadioGroup : public korvex::ui::MappedRadioGroupWidget<korvex::controls::ComRadioGroupModel> {
public:
    using MappedRadioGroupWidget::MappedRadioGroupWidget;
};

class TFormatRadioGroup : public korvex::ui::MappedRadioGroupWidget<korvex::controls::FormatRadioGroupModel> {
public:
    using MappedRadioGroupWidget::MappedRadioGroupWidget;
};

class TValueFormatGroup : public korvex::ui::PlacedRadioGroupWidget<korvex::controls::ValueFormatGroupModel> {
public:
    explicit TValueFormatGroup(QWidget* parent = nullptr) : PlacedRadioGroupWidget(parent) {}
};

class TValueFormatGroupEx : public korvex::ui::PlacedRadioGroupWidget<korvex::controls::ValueFormatGroupExModel> {
public:
    explicit TValueFormatGroupEx(QWidget* parent = nullptr) : PlacedRadioGroupWidget(parent) {}
};

class TKontRichtungButtons : public korvex::ui::PlacedRadioGroupWidget<korvex::controls::KontRichtungButtonsModel> {
public:
    explicit TKontRichtungButtons(QWidget* parent = nullptr) : PlacedRadioGroupWidget(parent) {}
};

// Stands apart from the templates: it derives from a plain QGroupBox and has a fixed title and
// geometry.
class TAmorphBox : public korvex::controls::AmorphBoxModel, public QGroupBox {
public:
    explicit TAmorphBox(QWidget* parent = nullptr);
    void Show() override;

private:
    std::vector<QRadioButton*> FButtons;
};
