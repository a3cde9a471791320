#pragma once
// The window of the FBD/LAD network control: it paints the rows of the control's cell screen
// that changed (runs of equal attribute at once, line-art cells by the glyph table), turns
// keys, clicks and double clicks into the control's commands, forwards its two scroll bars
// and opens the operand edit window over a leaf.

#include <QDialog>
#include <QWidget>
#include <functional>

#include "plc/editors/FupControlU.h"

class QPlainTextEdit;
class QScrollBar;

namespace korvex::editors::ui {

// The borderless one-memo window in which an operand is typed: Enter or Tab ends it with OK,
// Escape cancels.
class TBlattEdit : public QDialog {
    Q_OBJECT
public:
    explicit TBlattEdit(QWidget* owner);
    QPlainTextEdit* Memo1() const { return FMemo; }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    QPlainTextEdit* FMemo;
};

class TFupWidget : public QWidget, public IFupView {
    Q_OBJECT
public:
    TFupWidget(TFupControl& control, QScrollBar* vertical, QScrollBar* horizontal, QWidget* parent);
    ~TFupWidget() override;

    TFupControl& Control() { return FControl; }
    // The right click's menu: opened by the owner at the global position.
    std::function<void(QPoint)> OnContextMenu;
    // After a left click has put the cursor (the operand from the plant).
    std::function<void()> OnLeftClick;
    // Keys the diagram leaves to its window (paging through the networks, Escape).
    std::function<bool(QKeyEvent*)> OnFormKey;
    // The operand edit window of the last edit, while it is open (for tests).
    TBlattEdit* OpenEdit() const { return FEdit; }

    // IFupView
    TPoint ClientSize() const override { return {width(), height()}; }
    void SetScrollBar(bool vertical, bool visible, int32_t maximum, int32_t position) override;
    void RowChanged(int32_t r) override;
    bool EditOperand(TPoint pixel, std::string& text, bool caretAtEnd) override;

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    // A symbol of the symbol table or a line of a declaration dragged onto an operand.
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dragMoveEvent(QDragMoveEvent* e) override;
    void dropEvent(QDropEvent* e) override;
    bool focusNextPrevChild(bool) override { return false; }

private:
    void PaintRowSpan(QPainter& p, int32_t r, int32_t count);
    void Refresh();

    TFupControl& FControl;
    QScrollBar* FV;
    QScrollBar* FH;
    QFont FFont;
    TBlattEdit* FEdit = nullptr;
    bool FSettingBars = false;
};

}  // namespace korvex::editors::ui
