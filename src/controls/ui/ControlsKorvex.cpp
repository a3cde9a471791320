/*
 * Sets palettes, radio states, fonts, sizes and form positions for the property-form controls, and
 * builds their two base containers. The colour and radio helpers emit no click signal, so a caller
 * can copy a model into its widgets without running a click handler. The group box reports clicks
 * through ButtonClick, but only for buttons that exist when AfterConstruction runs.
 */
#include "controls/ui/ControlsKorvex.h"

#include "core/Settings.h"

#include <QCoreApplication>
#include <QFont>
#include <QMetaObject>
#include <QPalette>
#include <QRadioButton>
#include <QThread>

namespace korvex::ui {

void SetBackground(QWidget* w, uint32_t bgr) {
    QPalette p = w->palette();
    const QColor c(static_cast<int>(bgr & 0xFF), static_cast<int>((bgr >> 8) & 0xFF), static_cast<int>((bgr >> 16) & 0xFF));
    p.setColor(QPalette::Base, c);
    p.setColor(QPalette::Window, c);
    p.setColor(QPalette::Button, c);
    w->setPalette(p);
    w->setAutoFillBackground(true);
}

void ClearBackground(QWidget* w) {
    w->setPalette(QPalette());
    w->setAutoFillBackground(false);
}

void SetRadioChecked(QAbstractButton* button, bool checked) {
    if (button->isChecked() == checked) return;
    // Qt refuses to uncheck the checked button of an exclusive group, so the flag is off during
    // the change. For the same reason siblings are not unchecked here: the caller has to set each
    // button of the group.
    const bool exclusive = button->autoExclusive();
    button->setAutoExclusive(false);
    button->setChecked(checked);
    button->setAutoExclusive(exclusive);
}

void UseFormFont(QWidget* w) {
    QFont f = w->font();
    f.setPointSize(8);
    w->setFont(f);
}

void WidenTo(QWidget* w, int width) {
    if (w->width() >= width) return;
    if (w->minimumWidth() == w->maximumWidth())
        w->setFixedWidth(width);
    else
        w->resize(width, w->height());
}

void InGuiThread(QObject* context, std::function<void()> work) {
    if (QThread::currentThread() == context->thread()) {
        work();
        return;
    }
    // This returns before work has run, so work must not refer to the caller's local variables. Qt
    // drops the call if context is deleted first.
    QMetaObject::invokeMethod(context, std::move(work), Qt::QueuedConnection);
}

}  // namespace korvex::ui

TCustomPanelKorvex::TCustomPanelKorvex(QWidget* parent) : QFrame(parent) {
    setFrameShape(QFrame::Panel);
    setFrameShadow(QFrame::Raised);
}

TCustomGroupBoxKorvex::TCustomGroupBoxKorvex(QWidget* parent) : QGroupBox(parent) {}

void TCustomGroupBoxKorvex::AfterConstruction() {
    for (QRadioButton* rb : findChildren<QRadioButton*>(QString(), Qt::FindDirectChildrenOnly))
        QObject::connect(rb, &QRadioButton::clicked, this, [this, rb] { ButtonClick(rb); });
}

void TCustomGroupBoxKorvex::ButtonClick(QObject* sender) {
    if (OnButtonClick) OnButtonClick(sender);
}

namespace korvex::ui {

void RestoreFormPosition(QWidget* form, const std::string& formClass, bool withSize) {
    const korvex::TFormPosRec pos = ReadFormPos(formClass);
    if (!pos.Valid) return;
    // A stored width or height of 0 keeps the form's current size; its place is still restored.
    const bool sized = withSize && pos.Width > 0 && pos.Height > 0;
    // The place of the window's inside, as stored: a place that counts the window manager's
    // frame is taken by some window managers with the frame's width off, so the form would
    // creep with every opening.
    form->setGeometry(pos.Left, pos.Top, sized ? pos.Width : form->width(), sized ? pos.Height : form->height());
}

void SaveFormPosition(const QWidget* form, const std::string& formClass) {
    korvex::TFormPosRec pos;
    pos.Left = form->geometry().x();
    pos.Top = form->geometry().y();
    pos.Width = form->width();
    pos.Height = form->height();
    pos.Valid = true;
    WriteFormPos(pos, formClass);
}

}  // namespace korvex::ui
