/*
 * Implements the radio groups, whose buttons are views of an inherited model. A click passes the
 * button's index to UserClick, and Show() writes the model's checked and enabled states back to
 * the buttons. The mapped group creates its buttons in SetItems(), while the placed groups and the
 * amorph box create theirs once in the constructor from the model's button list.
 */
#include "controls/ui/RadioGroupWidgets.h"

#include "controls/PanelUnitEdit.h"

#include <QGridLayout>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyleOptionGroupBox>

using namespace korvex::controls;

namespace korvex::ui {

template <class Model>
void MappedRadioGroupWidget<Model>::SetItems(const std::vector<std::string>& items) {
    this->Items = items;
    // Deleting a button also takes it out of the layout, so the grid can be reused for the new
    // items.
    for (QRadioButton* b : FButtons) delete b;
    FButtons.clear();
    auto* grid = qobject_cast<QGridLayout*>(layout());
    if (!grid) grid = new QGridLayout(this);
    // At least one column is assumed, which keeps the division below from dividing by zero.
    const int cols = std::max(1, this->Columns);
    // Rounds up and fills column by column: 5 items in 2 columns give 3 rows, so item 3 goes to
    // row 0, column 1. No items give 0 rows, but then the loop that divides by rows does not run.
    const int rows = (static_cast<int>(items.size()) + cols - 1) / cols;
    for (size_t i = 0; i < items.size(); ++i) {
        auto* b = new QRadioButton(Qs(items[i]), this);
        grid->addWidget(b, static_cast<int>(i) % rows, static_cast<int>(i) / rows);
        // clicked, unlike toggled, is not emitted when code sets the check mark, so a refresh does
        // not come back as a user's choice.
        QObject::connect(b, &QRadioButton::clicked, this, [this, i] { this->UserClick(static_cast<int32_t>(i)); });
        FButtons.push_back(b);
    }
    Show();
}

template <class Model>
void MappedRadioGroupWidget<Model>::Show() {
    for (size_t i = 0; i < FButtons.size(); ++i) {
        SetRadioChecked(FButtons[i], static_cast<int32_t>(i) == this->ItemIndex());
        FButtons[i]->setEnabled(this->ItemEnabled(i));
    }
    setEnabled(this->Enabled());
    if (this->LightRed()) SetBackground(this, PanelUnitEditModel::kUnconfiguredColor);
    else ClearBackground(this);
}

template <class Model>
PlacedRadioGroupWidget<Model>::PlacedRadioGroupWidget(QWidget* parent) : TCustomGroupBoxKorvex(parent) {
    UseFormFont(this);
    for (size_t i = 0; i < this->Buttons().size(); ++i) {
        auto* b = new QRadioButton(this);
        FButtons.push_back(b);
        QObject::connect(b, &QRadioButton::clicked, this, [this, i] { this->UserClick(static_cast<int32_t>(i)); });
    }
    resize(this->Width(), this->Height());
    Show();
}

template <class Model>
void PlacedRadioGroupWidget<Model>::resizeEvent(QResizeEvent* event) {
    TCustomGroupBoxKorvex::resizeEvent(event);
    // Only a changed width goes to the model; the height growth that Show() causes is not
    // reported.
    if (width() != this->Width()) this->SetWidth(width());
}

template <class Model>
void PlacedRadioGroupWidget<Model>::Show() {
    setTitle(Qs(this->Caption));
    // The positions count from a frame line through the middle of the caption, about 6
    // pixels down; the style may draw the title above the frame line: move the buttons
    // down by as much.
    QStyleOptionGroupBox option;
    this->initStyleOption(&option);
    const QRect label = style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, this);
    // If the title's bottom pixel is 14, dy is 14 + 1 - 6 = 9 and a button with Top 16 is placed
    // at 25. Without a caption nothing is shifted.
    const int dy = this->Caption.empty() ? 0 : std::max(0, label.bottom() + 1 - 6);
    const auto& buttons = this->Buttons();
    for (size_t i = 0; i < buttons.size() && i < FButtons.size(); ++i) {
        const auto& m = buttons[i];
        QRadioButton* b = FButtons[i];
        b->setText(Qs(m.Caption));
        b->setGeometry(m.Left, m.Top + dy, std::max(m.Width, 20), 20);
        b->setEnabled(m.Enabled);
        SetRadioChecked(b, m.Checked);
    }
    // The group only grows here, to make room for the shifted buttons; it is never shrunk.
    if (height() < this->Height() + dy) resize(width(), this->Height() + dy);
    // A locked group locks all of its buttons (they keep their own states for later).
    this->setEnabled(this->Enabled());
}

// The template bodies exist only in this file, so each model used elsewhere needs its
// instantiation here.
template class MappedRadioGroupWidget<ComRadioGroupModel>;
template class MappedRadioGroupWidget<FormatRadioGroupModel>;
template class PlacedRadioGroupWidget<ValueFormatGroupModel>;
template class PlacedRadioGroupWidget<ValueFormatGroupExModel>;
template class PlacedRadioGroupWidget<KontRichtungButtonsModel>;

}  // namespace korvex::ui

TAmorphBox::TAmorphBox(QWidget* parent) : QGroupBox(parent) {
    setTitle("Darstellung");
    korvex::ui::UseFormFont(this);
    setGeometry(10, 139, 527, 105);
    for (size_t i = 0; i < Buttons().size(); ++i) {
        const auto& m = Buttons()[i];
        auto* b = new QRadioButton(korvex::ui::Qs(m.Caption), this);
        b->setObjectName(m.Name);
        b->setGeometry(m.Left, m.Top, m.Width + 20, 17);
        QObject::connect(b, &QRadioButton::clicked, this, [this, i] { UserClick(static_cast<int32_t>(i)); });
        FButtons.push_back(b);
    }
    Show();
}

// Only checked and enabled states are refreshed; captions and positions keep what the constructor
// read from the model.
void TAmorphBox::Show() {
    for (size_t i = 0; i < FButtons.size(); ++i) {
        korvex::ui::SetRadioChecked(FButtons[i], Buttons()[i].Checked);
        FButtons[i]->setEnabled(Buttons()[i].Enabled);
    }
}
