/*
 * Joins numeric value models to Qt edits, labels, unit buttons and a slider. Typed text goes into
 * the edit's model at each keystroke, but is applied when the edit loses the focus or a caller
 * asks for pending text. Show carries the state the other way, from model to widgets, and then
 * fits and places the parts. One template serves all the value panels; the unit parts exist just
 * for models derived from ComPanelModel.
 */
#include "controls/ui/UnitPanels.h"

#include "core/MessageBoxes.h"

#include <QKeyEvent>
#include <QSignalBlocker>
#include <exception>

using namespace korvex::controls;

TPanelUnitEdit::TPanelUnitEdit(PanelUnitEditModel& model, QWidget* parent) : QLineEdit(parent), FModel(model) {
    // textEdited reports the user's typing but not setText, so text copied in by TakeOver is not
    // sent back to the model.
    QObject::connect(this, &QLineEdit::textEdited, this, [this](const QString& t) { FModel.SetText(korvex::ui::Ss(t)); });
}

// Equal text is left alone because setText would move the cursor to the end and drop the undo
// history and the modified mark.
void TPanelUnitEdit::TakeOver() {
    const QString t = korvex::ui::Qs(FModel.Text());
    if (text() != t) {
        QSignalBlocker block(this);
        setText(t);
    }
    if (FModel.LightRed()) korvex::ui::SetBackground(this, PanelUnitEditModel::kUnconfiguredColor);
}

// Runs from Qt event handlers, through which an exception must not pass, so a failure ends here as
// a message.
void TPanelUnitEdit::Apply() {
    try {
        FModel.ApplyText();
    } catch (const std::exception& e) {
        // The text stays for the user to correct it.
        WarningBox(e.what());
    }
}

void TPanelUnitEdit::ApplyPending() {
    // Qt sets the modified mark when the user edits and clears it on setText, so it tells typed
    // text from text taken from the model.
    if (!isModified()) return;
    Apply();
    setModified(false);
}

void TPanelUnitEdit::focusOutEvent(QFocusEvent* event) {
    Apply();
    // Without this reset a later ApplyPending would apply the same text a second time.
    setModified(false);
    QLineEdit::focusOutEvent(event);
}

void TPanelUnitEdit::keyPressEvent(QKeyEvent* event) {
    // A true result from EnterKey uses up the key; otherwise QLineEdit handles Enter as usual.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && FModel.EnterKey()) {
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

namespace korvex::ui {

template <class Model>
SkalarPanelWidget<Model>::SkalarPanelWidget(QWidget* parent, PanelLayout layout) : QFrame(parent), FLayout(layout) {
    setFrameShape(layout == PanelLayout::Label ? QFrame::NoFrame : QFrame::StyledPanel);
    FLabel = new QLabel(this);
    FEditW = new TPanelUnitEdit(this->Edit(), this);
    if (layout == PanelLayout::Num) FEditW->setAlignment(Qt::AlignRight);
    if (layout == PanelLayout::Label) {
        FEditW->setFrame(false);
        FEditW->setReadOnly(true);
    }
    // For other models both pointers stay null, which is why ArrangeParts tests them.
    if constexpr (std::is_base_of_v<ComPanelModel, Model>) {
        FBUnits = new QPushButton(this);
        // The button must not take the focus: a click would otherwise make the edit apply its text
        // first, and hasFocus below would be false.
        FBUnits->setFocusPolicy(Qt::NoFocus);
        FUnitLable = new QLabel(this);
        QObject::connect(FBUnits, &QPushButton::clicked, this, [this] {
            try {
                this->UnitButtonClick(FEditW->hasFocus());
            } catch (const std::exception& e) {
                WarningBox(e.what());
            }
        });
    }
    resize(210, layout == PanelLayout::Label ? 16 : 27);
    Show();
}

template <class Model>
void SkalarPanelWidget<Model>::ArrangeParts() {
    const int w = width();
    int editW = this->EditWidth();
    int unitW = 50;
    if constexpr (std::is_base_of_v<ComPanelModel, Model>) {
        // A long unit gets 15 pixels more, taken from the edit.
        if (this->LangeUnit()) {
            unitW += 15;
            editW -= 15;
        }
    }
    switch (FLayout) {
        case PanelLayout::Hoch:
            FLabel->setGeometry(6, 2, w - 8, 16);
            FEditW->setGeometry(6, 20, 60, 21);
            if (FBUnits) FBUnits->setGeometry(10, 44, unitW, 20);
            if (FUnitLable) FUnitLable->setGeometry(10, 44, unitW, 16);
            return;
        case PanelLayout::Num:
            FLabel->setGeometry(3, 5, w - editW - 9, 16);
            FEditW->setGeometry(w - editW - 6, 1, editW, 23);
            return;
        case PanelLayout::Label:
        case PanelLayout::Skalar: {
            const int top = FLayout == PanelLayout::Label ? 0 : 1;
            // The edit ends 60 pixels before the right border. At width 210 and edit width 60 it
            // runs from 90 to 150, and a unit button 50 wide starts at 154.
            const int editLeft = w - editW - 60;
            FLabel->setGeometry(3, FLayout == PanelLayout::Label ? 0 : 5, editLeft - 5, 16);
            FEditW->setGeometry(editLeft, top, editW, FLayout == PanelLayout::Label ? 16 : 23);
            if (FBUnits) FBUnits->setGeometry(w - unitW - 6, top, unitW, 23);
            if (FUnitLable) FUnitLable->setGeometry(w - unitW - 4, top + 3, unitW, 16);
            return;
        }
    }
}

template <class Model>
void SkalarPanelWidget<Model>::Show() {
    // The destructor sets FDying, and from then on the child widgets must not be touched.
    if (FDying) return;
    FLabel->setText(Qs(this->PanelName()));
    FEditW->TakeOver();
    const bool enabled = this->Enabled();
    FLabel->setEnabled(enabled);
    FEditW->setEnabled(enabled);
    if constexpr (std::is_base_of_v<ComPanelModel, Model>) {
        FBUnits->setText(Qs(this->UnitCaption()));
        FUnitLable->setText(Qs(this->UnitCaption()));
        FBUnits->setVisible(this->UnitButtonShown());
        FUnitLable->setVisible(this->UnitLabelShown());
        FBUnits->setEnabled(enabled);
        FUnitLable->setEnabled(enabled);
    }
    // FitCaption may change the width, so it comes before the placing and after the caption text
    // it measures.
    FitCaption();
    ArrangeParts();
}

// A caption longer than the room its layout leaves widens the panel, so the text is never cut
// by the edit beside it; a panel that its form fixed in size gets the new width fixed as well.
template <class Model>
void SkalarPanelWidget<Model>::FitCaption() {
    if (FLayout != PanelLayout::Num && FLayout != PanelLayout::Skalar) return;
    int beside = this->EditWidth() + 9;
    // The 68 covers the 60 pixels right of the edit and the gap before it. A caption 100 wide with
    // an edit of 60 asks for 100 + 3 + 128 + 2 = 233, where ArrangeParts gives the label 108.
    if (FLayout == PanelLayout::Skalar) beside = this->EditWidth() + 68;
    WidenTo(this, FLabel->fontMetrics().horizontalAdvance(FLabel->text()) + 3 + beside + 2);
}

// Gives the focus to the first default button found in the whole window, not just in this panel.
// If the edit had the focus, losing it applies its text. Without a default button the focus stays
// where it is.
template <class Model>
void SkalarPanelWidget<Model>::FocusDefaultButton() {
    QWidget* form = window();
    for (QPushButton* b : form->findChildren<QPushButton*>())
        if (b->isDefault()) {
            b->setFocus();
            return;
        }
}

template <class Model>
void SkalarPanelWidget<Model>::resizeEvent(QResizeEvent* event) {
    QFrame::resizeEvent(event);
    ArrangeParts();
}

template <class Model>
void SkalarPanelWidget<Model>::showEvent(QShowEvent* event) {
    // SetVisible belongs to the model; Qt's own setVisible is spelled with a small s, so this does
    // not start another show event.
    this->SetVisible(true);
    QFrame::showEvent(event);
}

template <class Model>
void SkalarPanelWidget<Model>::hideEvent(QHideEvent* event) {
    this->SetVisible(false);
    QFrame::hideEvent(event);
}

// The template bodies are visible in this file alone, so a further model needs a line here and a
// matching extern declaration in the header.
template class SkalarPanelWidget<NumPanelModel>;
template class SkalarPanelWidget<ComPanelModel>;
template class SkalarPanelWidget<LabelPanelModel>;
template class SkalarPanelWidget<HotspotPanelModel>;

}  // namespace korvex::ui

TComPanelHoch::TComPanelHoch(QWidget* parent) : SkalarPanelWidget(parent, korvex::ui::PanelLayout::Hoch) {
    SetUnitAsLabel(true);
    // Replaces the 210 by 27 set by the base constructor; the tall layout reaches down to 64.
    resize(70, 70);
}

TTavuTrackBar::TTavuTrackBar(QWidget* parent) : QSlider(Qt::Horizontal, parent) {
    QObject::connect(this, &QSlider::valueChanged, this, [this](int v) {
        // A value equal to the model's position is no change by the user and is not reported.
        if (v != Position()) Change(v);
    });
}

void TTavuTrackBar::Show() {
    // setRange may clamp the old value and emit valueChanged. With the slider at 80, a new range
    // of 0 to 50 and a position of 20, Change(50) would overwrite the position before setValue
    // reads it.
    QSignalBlocker block(this);
    setRange(Min(), Max());
    setValue(Position());
}
