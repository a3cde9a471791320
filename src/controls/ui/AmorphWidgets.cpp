/*
 * Connects the sensor check boxes, the value edit and the signal picker to their models in both
 * directions. Show copies the model's state into the widgets, and Qt signals or focus events carry
 * the user's input back. Show can run at any moment, also in the middle of an input, so each class
 * keeps a refresh from disturbing what the user or the model holds.
 */
#include "controls/ui/AmorphWidgets.h"

#include <QEvent>

#include "controls/ui/ControlsKorvex.h"

using namespace korvex::controls;
using korvex::ui::Qs;
using korvex::ui::Ss;

TTavuSensorGroup::TTavuSensorGroup(QWidget* parent) : QGroupBox(parent) {
    korvex::ui::UseFormFont(this);
    Show();
}

// Widgets are only added, never removed: with three present and five boxes in the model, numbers 3
// and 4 are made. The model's list must therefore not shrink below the widget count, as the second
// loop reads one box per widget.
void TTavuSensorGroup::Show() {
    if (FDying) return;
    setTitle(Qs(Caption));
    const auto& boxes = Boxes();
    while (FBoxes.size() < boxes.size()) {
        const size_t i = FBoxes.size();
        TavuSensorGroupModel::Box& b = *boxes[i];
        auto* c = new QCheckBox(Qs(b.Caption), this);
        c->setGeometry(b.Left, b.Top, b.Width, RowHeight);
        c->show();
        QObject::connect(c, &QCheckBox::clicked, this, [this, i](bool on) {
            Boxes()[i]->Model.UserSetState(on ? TCheckState::Checked : TCheckState::Unchecked);
            Show();
        });
        b.Model.OnChange = [this] { Show(); };
        FBoxes.push_back(c);
    }
    for (size_t i = 0; i < FBoxes.size(); ++i) {
        const ChickBoxModel& m = boxes[i]->Model;
        QCheckBox* c = FBoxes[i];
        // The third state is offered only while the model is grayed. A click then leads to
        // checked, and afterwards clicks only alternate between checked and unchecked.
        c->setTristate(m.State() == TCheckState::Grayed);
        c->setCheckState(m.State() == TCheckState::Grayed  ? Qt::PartiallyChecked
                         : m.State() == TCheckState::Checked ? Qt::Checked
                                                              : Qt::Unchecked);
        c->setEnabled(m.Enabled());
    }
}

TEdAmorphPanel::TEdAmorphPanel(QWidget* parent) : QFrame(parent) {
    resize(225, 27);
    FCaption = new QLabel(this);
    FCaption->move(5, 6);
    FEdit = new QLineEdit(this);
    FEdit->setGeometry(100, 3, 120, 21);
    FEdit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    FEdit->installEventFilter(this);
    QObject::connect(FEdit, &QLineEdit::returnPressed, this, [this] { Apply(); });
    Show();
}

void TEdAmorphPanel::Apply() {
    Edit().SetText(Ss(FEdit->text()));
    try {
        Edit().ApplyText();
        FEdit->setToolTip(QString());
    } catch (const std::exception& e) {
        // The cell keeps its value; the reader's text says why.
        FEdit->setToolTip(Qs(e.what()));
    }
    // Show leaves a focused field alone, and after Return the focus is still here, so the model's
    // text is written back directly, accepted or not.
    FEdit->setText(Qs(Edit().Text()));
}

bool TEdAmorphPanel::eventFilter(QObject* watched, QEvent* event) {
    if (watched == FEdit && event->type() == QEvent::FocusIn) EditHasFocus = true;
    if (watched == FEdit && event->type() == QEvent::FocusOut) {
        // Cleared before Apply, so that a Show during it may refresh the field again.
        EditHasFocus = false;
        Apply();
    }
    return QFrame::eventFilter(watched, event);
}

void TEdAmorphPanel::Show() {
    if (FDying) return;
    FCaption->setText(Qs(PanelName()));
    if (!EditHasFocus && FEdit->text() != Qs(Edit().Text())) FEdit->setText(Qs(Edit().Text()));
}

TComboIntfInfos::TComboIntfInfos(QWidget* parent) : QComboBox(parent) {
    QObject::connect(this, qOverload<int>(&QComboBox::currentIndexChanged), this, [this](int i) { ItemIndex = i; });
}

void TComboIntfInfos::Show() {
    // Without the block, clear and the first addItem would report the indexes -1 and 0, and the
    // handler would store them: an ItemIndex of 2 would be lost before it is selected below.
    const QSignalBlocker block(this);
    clear();
    for (const Item& it : Items()) addItem(Qs(it.Text));
    if (Items().empty()) {
        // Without entries the combo has to be editable, because setEditText needs a line edit to
        // show the model's text.
        setEditable(true);
        setEditText(Qs(Text()));
    } else {
        setEditable(false);
        setCurrentIndex(ItemIndex);
    }
}
