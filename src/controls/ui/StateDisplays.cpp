/*
 * Paints small read-only displays from the state held in their models. Show pulls captions,
 * colours and texts from the model into the widget, so a changed model becomes visible at the next
 * Show. The element panel also places its two labels anew there, while the debug panel has no
 * model and takes its number directly.
 */
#include "controls/ui/StateDisplays.h"

using namespace korvex::ui;

TServoModePanel::TServoModePanel(QWidget* parent) : QLabel(parent) {
    setFrameShape(QFrame::StyledPanel);
    resize(210, 20);
}

void TServoModePanel::Show() {
    setText(Qs(Caption()));
    if (Red()) SetBackground(this, 0x0000FF);
}

TBooleanPanel::TBooleanPanel(QWidget* parent) : QLabel(parent) {
    setFrameShape(QFrame::StyledPanel);
    setAlignment(Qt::AlignCenter);
    resize(60, 20);
}

void TBooleanPanel::Show() {
    SetBackground(this, Color());
    setText(CaptionShown() ? Qs(Caption()) : QString());
    if (FontColorAsVal) {
        QPalette p = palette();
        const uint32_t c = FontColor();
        // The lowest byte is red and the third is blue, so 0x0000FF gives QColor(255, 0, 0).
        p.setColor(QPalette::WindowText, QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF));
        setPalette(p);
    }
}

TElemPanel::TElemPanel(QWidget* parent) : QFrame(parent) {
    FLabel = new QLabel(this);
    FElemLabel = new QLabel(this);
    resize(210, 16);
    ArrangeLabels();
    // Show writes to both labels, so they must exist by now.
    Show();
}

void TElemPanel::ArrangeLabels() {
    if (ZweiZeilig()) {
        resize(width(), 32);
        FLabel->setGeometry(3, 0, FCaptionWidth, 16);
        FElemLabel->setGeometry(3, 16, width() - 3, 16);
    } else {
        resize(std::max(width(), 210), 16);
        FLabel->setGeometry(3, 0, FCaptionWidth, 16);
        // On one line the element text takes what the caption leaves: at width 210 and caption
        // width 97 it starts at 100 and is 110 wide.
        FElemLabel->setGeometry(3 + FCaptionWidth, 0, width() - 3 - FCaptionWidth, 16);
    }
}

void TElemPanel::SetCaptionWidth(int w) {
    FCaptionWidth = w;
    ArrangeLabels();
}

void TElemPanel::Show() {
    FLabel->setText(Qs(PanelName()));
    FElemLabel->setText(Qs(ElemText()));
    ArrangeLabels();
}

TDebugNumPanel::TDebugNumPanel(QWidget* parent) : QFrame(parent) {
    FBez = new QLabel(this);
    FNum = new QLabel(this);
    resize(150, 16);
    FBez->setGeometry(0, 0, 120, 16);
    FNum->setGeometry(120, 0, 30, 16);
}

void TDebugNumPanel::SetNum(int ANum) {
    FBez->setText(objectName());
    FNum->setText(QString::number(ANum));
}
