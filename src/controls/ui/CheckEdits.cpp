/*
 * Small form controls that pair a model with a Qt widget. Show writes the model into the widget,
 * and handlers pass the user's input to the model. The two directions must not feed each other, so
 * the handlers use signals that only the user causes, or Show blocks the signals while it writes.
 * The address field and the comment memo instead adjust their display around focus loss and data
 * transfer.
 */
#include "controls/ui/CheckEdits.h"

#include <QAction>
#include <QFontMetrics>
#include <QMenu>
#include <QStyle>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <cmath>

using namespace korvex::ui;
using korvex::controls::TCheckState;

TChickBox::TChickBox(QWidget* parent) : QCheckBox(parent) {
    // Every change that the program does not make itself (Show blocks the signals) is the
    // user's: a click, the space key, or an assistive tool's toggle, which emits no click.
    QObject::connect(this, &QCheckBox::stateChanged, this, [this] {
        const Qt::CheckState s = checkState();
        UserSetState(s == Qt::Checked ? TCheckState::Checked
                     : s == Qt::PartiallyChecked ? TCheckState::Grayed
                                                 : TCheckState::Unchecked);
    });
}

void TChickBox::Show() {
    QSignalBlocker block(this);
    setTristate(AllowGrayed());
    setCheckState(State() == TCheckState::Checked  ? Qt::Checked
                  : State() == TCheckState::Grayed ? Qt::PartiallyChecked
                                                   : Qt::Unchecked);
    setEnabled(Enabled());
}

TStringPanel::TStringPanel(QWidget* parent) : QFrame(parent) {
    setFrameShape(QFrame::StyledPanel);
    FLabel = new QLabel(this);
    FEdit = new QLineEdit(this);
    // textEdited comes from typing only, so the setText in Show does not return to the model.
    QObject::connect(FEdit, &QLineEdit::textEdited, this, [this](const QString& t) { SetText(Ss(t)); });
    // The proposals open from an arrow at the field's end, as a combo's list does.
    FPropose = FEdit->addAction(style()->standardIcon(QStyle::SP_ArrowDown), QLineEdit::TrailingPosition);
    FPropose->setObjectName(QStringLiteral("Proposals"));
    FPropose->setVisible(false);
    // The menu is built at each opening, so it lists the current proposals. Since setText emits no
    // textEdited, a chosen proposal is handed to the model explicitly as well as to the field.
    QObject::connect(FPropose, &QAction::triggered, this, [this] {
        QMenu menu(this);
        for (const std::string& p : Proposals())
            menu.addAction(Qs(p), this, [this, p] {
                SetText(p);
                FEdit->setText(Qs(p));
            });
        menu.exec(FEdit->mapToGlobal(QPoint(0, FEdit->height())));
    });
    resize(210, 27);
}

void TStringPanel::Show() {
    FLabel->setText(Qs(PanelName()));
    // Writing only a differing text keeps the cursor and selection in place while the user types.
    if (FEdit->text() != Qs(Text())) FEdit->setText(Qs(Text()));
    FEdit->setEnabled(Enabled());
    FPropose->setVisible(!Proposals().empty());
    // The panel is as wide as its caption and its field need; a fixed panel stays fixed.
    const int editW = EditWudth() > 0 ? EditWudth() : 140;
    // With no edit width given, the field gets 140 pixels. A caption 50 pixels wide then counts
    // 56, and the panel needs 56 + 140 + 10 = 206.
    const int caption = FLabel->text().isEmpty() ? 0 : FLabel->fontMetrics().horizontalAdvance(FLabel->text()) + 6;
    WidenTo(this, caption + editW + 10);
}

// The field keeps its width at the right edge and the label takes the rest. At a width of 206 and
// a field of 140, the label spans 3 to 61 and the field 61 to 201. The fallback of 140 must match
// the one in Show.
void TStringPanel::resizeEvent(QResizeEvent* event) {
    QFrame::resizeEvent(event);
    const int editW = EditWudth() > 0 ? EditWudth() : 140;
    FLabel->setGeometry(3, 5, width() - editW - 8, 16);
    FEdit->setGeometry(width() - editW - 5, 1, editW, 23);
}

TTypComboBox::TTypComboBox(QWidget* parent) : QFrame(parent) {
    FLabel = new QLabel(this);
    FCombo = new QComboBox(this);
    // activated reports only the user's choice, so the setCurrentIndex in Show does not come back
    // as a selection.
    QObject::connect(FCombo, &QComboBox::activated, this, [this](int i) { UserSelect(i); });
    resize(150, 23);
    FLabel->setGeometry(3, 3, 45, 17);
    FCombo->setGeometry(50, 0, 100, 23);
}

void TTypComboBox::Show() {
    QSignalBlocker block(FCombo);
    FLabel->setText(Qs(PanelName()));
    if (FCombo->count() != static_cast<int>(Items().size())) {
        FCombo->clear();
        for (const auto& item : Items()) FCombo->addItem(Qs(item));
    }
    FCombo->setCurrentIndex(ItemIndex());
    FCombo->setEnabled(Enabled());
}

TMaskEditIpAdr::TMaskEditIpAdr(QWidget* parent) : QLineEdit(parent) {
    // Each x is an optional character and the space after the semicolon marks an empty place, so a
    // part of the address may be shorter than three characters. The monospaced font keeps the
    // places aligned.
    setInputMask("xxx.xxx.xxx.xxx; ");
    QFont f("Courier New", 10);
    f.setStyleHint(QFont::Monospace);
    setFont(f);
    setAlignment(Qt::AlignRight);
    resize(129, height());
}

// The address is read while the mask is still set, then shown without it. The base handler runs
// last because it can emit editingFinished, whose listeners then find the bare address.
void TMaskEditIpAdr::focusOutEvent(QFocusEvent* event) {
    const QString bare = Qs(TcpIpAdr());
    setInputMask(QString());
    setText(bare);
    QLineEdit::focusOutEvent(event);
}

TComMemo::TComMemo(QWidget* parent) : QPlainTextEdit(parent) {
    // textChanged also fires for changes made by the program, which is why Show needs its blocker.
    QObject::connect(this, &QPlainTextEdit::textChanged, this, [this] { SetText(Ss(toPlainText())); });
}

void TComMemo::Show() {
    // setPlainText would move the cursor to the start and drop the undo history, so an equal text
    // is left alone.
    if (toPlainText() != Qs(Text())) {
        QSignalBlocker block(this);
        setPlainText(Qs(Text()));
    }
    setEnabled(Enabled());
}

// Remembers the height that DoAfterSetData restores, so it has to run before the height is
// changed. Wrapping is off between the two calls.
void TKommMemo::DoBeforeGetData() {
    LastKommSize = height();
    setLineWrapMode(QPlainTextEdit::NoWrap);
}

void TKommMemo::DoAfterSetData() {
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // textCursor returns a copy, so the move to the start takes effect only through setTextCursor.
    QTextCursor c = textCursor();
    c.clearSelection();
    c.movePosition(QTextCursor::Start);
    setTextCursor(c);
    // The memo stays at least 1.6 font heights tall. With a font height of 15 the minimum is 24: a
    // remembered height of 0 becomes 24, and 60 stays 60.
    const int minHeight = static_cast<int>(std::lround(1.6 * QFontMetrics(font()).height()));
    resize(width(), std::max(LastKommSize, minHeight));
}

// Deleting a button also takes it out of the layout, which is reused because a widget can have
// only one. Each new button reports its position in the list as the index.
void TDataTypeRadioGroup::SetItems(const std::vector<std::string>& items) {
    for (QRadioButton* b : FButtons) delete b;
    FButtons.clear();
    auto* layout = qobject_cast<QVBoxLayout*>(this->layout());
    if (!layout) layout = new QVBoxLayout(this);
    for (size_t i = 0; i < items.size(); ++i) {
        auto* b = new QRadioButton(Qs(items[i]), this);
        layout->addWidget(b);
        QObject::connect(b, &QRadioButton::clicked, this, [this, i] { SetItemIndex(static_cast<int32_t>(i)); });
        FButtons.push_back(b);
    }
    Show();
}

// An index outside the list, such as -1, matches no button, so all of them are set unchecked.
void TDataTypeRadioGroup::Show() {
    for (size_t i = 0; i < FButtons.size(); ++i) SetRadioChecked(FButtons[i], static_cast<int32_t>(i) == ItemIndex());
}
