/*
 * Shows a diagram control's cell screen in a Qt widget and hands the user's input back to the
 * control. The control holds the cells, the cursor and the scroll position; the widget sets itself
 * as the control's View and gives it the cell size measured from the font. Painting only reads
 * LastScreeen, and RowChanged marks which rows to paint again. Keys, scroll bar moves and
 * refreshes call Activate before they use the control. The operand window runs modally inside
 * EditOperand, so that call returns only when the edit has ended.
 */
#include "shell/editors/ui/FupWidget.h"
#include "shell/editors/ui/S7Editors.h"

#include <QDragEnterEvent>
#include <QFontDatabase>
#include <QMimeData>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QVBoxLayout>

namespace korvex::editors::ui {

namespace {

// The upper half of code page 437 as Unicode.
constexpr char16_t kCp437High[128] = {
    u'Ç', u'ü', u'é', u'â', u'ä', u'à', u'å', u'ç', u'ê', u'ë', u'è', u'ï', u'î', u'ì', u'Ä', u'Å',
    u'É', u'æ', u'Æ', u'ô', u'ö', u'ò', u'û', u'ù', u'ÿ', u'Ö', u'Ü', u'¢', u'£', u'¥', u'₧', u'ƒ',
    u'á', u'í', u'ó', u'ú', u'ñ', u'Ñ', u'ª', u'º', u'¿', u'⌐', u'¬', u'½', u'¼', u'¡', u'«', u'»',
    u'░', u'▒', u'▓', u'│', u'┤', u'╡', u'╢', u'╖', u'╕', u'╣', u'║', u'╗', u'╝', u'╜', u'╛', u'┐',
    u'└', u'┴', u'┬', u'├', u'─', u'┼', u'╞', u'╟', u'╚', u'╔', u'╩', u'╦', u'╠', u'═', u'╬', u'╧',
    u'╨', u'╤', u'╥', u'╙', u'╘', u'╒', u'╓', u'╫', u'╪', u'┘', u'┌', u'█', u'▄', u'▌', u'▐', u'▀',
    u'α', u'ß', u'Γ', u'π', u'Σ', u'σ', u'µ', u'τ', u'Φ', u'Θ', u'Ω', u'δ', u'∞', u'φ', u'ε', u'∩',
    u'≡', u'±', u'≥', u'≤', u'⌠', u'⌡', u'÷', u'≈', u'°', u'∙', u'·', u'√', u'ⁿ', u'²', u'■', u' ',
};

// Codes from 128 up index the table from its start: 142 gives entry 14, 'Ä'. Control codes show as
// blanks, so each cell still yields one character and a run keeps its length.
QChar Cp437(uint8_t c) {
    if (c >= 128) return QChar(kCp437High[c - 128]);
    if (c < 32) return QChar(u' ');
    return QChar(static_cast<char16_t>(c));
}

const QColor kPurple(128, 0, 128), kGreen(0, 208, 0), kGrey(128, 128, 128), kBlue(0, 0, 255), kYellow(255, 255, 0),
    kRed(208, 0, 0);

// Font and pen colour of a colour index; invalid for "unchanged".
QColor FontColour(int idx) {
    switch (idx) {
    case 1: return Qt::black;
    case 2: return kPurple;
    case 3: return kGreen;
    case 4: return Qt::white;
    case 5: return kGrey;
    case 6: return kBlue;
    case 7: return kRed;
    default: return {};
    }
}

// Knows fewer indexes than FontColour: 4, 6 and 7 change the font colour alone, and line art in
// such a run keeps the pen colour of the run before it.
QColor PenColour(int idx) {
    switch (idx) {
    case 1: return Qt::black;
    case 2: return kPurple;
    case 3: return kGreen;
    case 5: return kGrey;
    default: return {};
    }
}

std::string Text(const QString& s) { return s.toStdString(); }

}  // namespace

// ---- the operand edit window ------------------------------------------------------------------

TBlattEdit::TBlattEdit(QWidget* owner) : QDialog(owner, Qt::FramelessWindowHint | Qt::Tool) {
    setObjectName(QStringLiteral("BlattEdit"));
    setWindowTitle(QStringLiteral("EditForm"));
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    FMemo = new QPlainTextEdit(this);
    FMemo->setObjectName(QStringLiteral("Memo1"));
    FMemo->setFrameShape(QFrame::NoFrame);
    FMemo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    FMemo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The memo would take Enter as a line break and Tab as a character, so the filter must see the
    // keys first.
    FMemo->installEventFilter(this);
    l->addWidget(FMemo);
    resize(105, 48);
}

// Returning true stops the key before it reaches the memo. Modifiers are not looked at, so Shift
// with Enter ends the edit as well.
bool TBlattEdit::eventFilter(QObject* watched, QEvent* e) {
    if (watched == FMemo && e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        switch (k->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Tab: accept(); return true;  // no line break
        case Qt::Key_Escape: reject(); return true;
        default: break;
        }
    }
    return QDialog::eventFilter(watched, e);
}

// ---- the diagram ------------------------------------------------------------------------------

TFupWidget::TFupWidget(TFupControl& control, QScrollBar* vertical, QScrollBar* horizontal, QWidget* parent)
    : QWidget(parent), FControl(control), FV(vertical), FH(horizontal) {
    setObjectName(QStringLiteral("FupControl"));
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAcceptDrops(true);
    // A fixed-pitch font of size 10 stands for the diagram's "Courier" 10.
    FFont = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    FFont.setPointSize(10);
    FFont.setStyleHint(QFont::TypeWriter);
    FFont.setFixedPitch(true);
    const QFontMetrics m(FFont);
    // In a fixed-pitch font one blank is as wide as any cell. The minimum of 1 keeps the divisions
    // by the cell size in paintEvent from dividing by zero.
    FControl.CellWidth = std::max(1, m.horizontalAdvance(QLatin1Char(' ')));
    FControl.CellHeight = std::max(1, m.height());
    FControl.View = this;
    // The scroll bars' moves go straight to the control's scrolling.
    for (QScrollBar* bar : {FV, FH}) {
        // Either bar may be null; SetScrollBar makes the same test.
        if (!bar) continue;
        bar->setPageStep(4);
        bar->hide();
        connect(bar, &QScrollBar::valueChanged, this, [this, vertical = bar == FV](int v) {
            // Set while SetScrollBar changes the bar: such a move comes from the control and must
            // not be sent back to it as a scroll command or take the focus.
            if (FSettingBars) return;
            FControl.Activate();
            if (vertical)
                FControl.ScrollBarVScroll(v);
            else
                FControl.ScrollBarHScroll(v);
            setFocus();
        });
    }
}

// The control must outlive the widget, since it is used here through a reference. A View is
// cleared only if it still points to this widget, so another view set in the meantime stays in
// place.
TFupWidget::~TFupWidget() {
    if (FControl.View == this) FControl.View = nullptr;
    if (Fup().View == this) Fup().View = nullptr;
}

void TFupWidget::SetScrollBar(bool vertical, bool visible, int32_t maximum, int32_t position) {
    QScrollBar* b = vertical ? FV : FH;
    if (!b) return;
    // Both setRange and setValue can emit valueChanged: a bar at 9 whose maximum drops to 4 moves
    // to 4 at once. The signal arrives within the call, so a plain flag around both is enough.
    FSettingBars = true;
    b->setRange(0, std::max(maximum, 0));
    b->setValue(position);
    FSettingBars = false;
    b->setVisible(visible && isVisible());
}

void TFupWidget::RowChanged(int32_t r) {
    const int32_t h = FControl.CellHeight;
    // Row 0 starts one cell height down, below the free row: with a height of 16, row 0 covers y
    // 16 to 31. update only queues the painting, so several changed rows can be painted in one
    // event.
    update(QRect(0, (r + 1) * h, width(), h));
}

// Leaves text untouched when the edit is cancelled. FEdit points to a local window, so it is set
// back to null before that window goes.
bool TFupWidget::EditOperand(TPoint pixel, std::string& text, bool caretAtEnd) {
    TBlattEdit edit(this);
    FEdit = &edit;
    edit.Memo1()->setFont(FFont);
    edit.Memo1()->setPlainText(QString::fromStdString(text));
    QTextCursor c = edit.Memo1()->textCursor();
    c.movePosition(QTextCursor::End);
    // Moving to the start with the anchor kept at the end selects the whole text, so the first
    // typed character replaces it.
    if (!caretAtEnd) c.movePosition(QTextCursor::Start, QTextCursor::KeepAnchor);
    edit.Memo1()->setTextCursor(c);
    edit.resize(std::max(80, FControl.CellWidth * 11), std::max(48, FControl.CellHeight * 2));
    // The window is top-level and needs screen coordinates, while pixel counts from the diagram's
    // corner.
    edit.move(mapToGlobal(QPoint(pixel.X, pixel.Y)));
    const bool ok = edit.exec() == QDialog::Accepted;
    FEdit = nullptr;
    // Pasted text may still hold line breaks. They go before the cut to 60 characters, so they
    // don't count: "E1" and ".0" on two lines become "E1.0".
    if (ok) text = Text(edit.Memo1()->toPlainText().remove(QLatin1Char('\n')).left(60));
    return ok;
}

// A cell holds the character code in its low byte and the attribute in its high byte. The
// attribute's low three bits are the colour index, and an upper half of 1 means line art: 0x13 is
// line art in green with a pen 2 wide. Columns count from the window's left edge; sx turns them
// into screen columns.
void TFupWidget::PaintRowSpan(QPainter& p, int32_t r, int32_t count) {
    const int32_t cw = FControl.CellWidth, ch = FControl.CellHeight;
    const int32_t sx = FControl.ScrollX;
    const QFontMetrics m(FFont);
    const int32_t top = (r + 1) * ch;
    // Both colours carry over from run to run, because index 0 leaves them unchanged. A row must
    // therefore be painted from its left end, even if only a part on the right is exposed.
    QColor font = Qt::black, pen = Qt::black;
    int32_t c = 0;
    while (c < count && c + sx < ScrenCols) {
        const uint16_t first = FControl.LastScreeen.At(r, c + sx);
        const auto attr = static_cast<uint8_t>(first >> 8);
        int32_t end = c + 1;
        while (end < count && end + sx < ScrenCols && static_cast<uint8_t>(FControl.LastScreeen.At(r, end + sx) >> 8) == attr)
            ++end;
        const int idx = attr & 7;
        if (QColor f = FontColour(idx); f.isValid()) font = f;
        if (QColor pc = PenColour(idx); pc.isValid()) pen = pc;
        const QColor back = (attr & Highlight) ? kYellow : Qt::white;
        const int penWidth = idx == 3 ? 2 : 1;
        if ((attr >> 4) != 1) {
            QString run;
            for (int32_t k = c; k < end; ++k) run += Cp437(static_cast<uint8_t>(FControl.LastScreeen.At(r, k + sx) & 0xFF));
            // The widget paints opaquely and Qt clears nothing beforehand, so each run fills its
            // own background. The single drawText keeps to the cells only because the font has a
            // fixed pitch.
            p.fillRect(QRect(c * cw, top, (end - c) * cw, ch), back);
            p.setPen(font);
            p.drawText(c * cw, top + m.ascent(), run);
        } else {
            p.setPen(QPen(pen, penWidth));
            for (int32_t k = c; k < end; ++k) {
                const auto code = static_cast<uint8_t>(FControl.LastScreeen.At(r, k + sx) & 0xFF);
                if (code == 246) continue;  // keeps what the window shows there
                // R and B are the first pixels beyond the cell. With cells of 8 x 16, column 2 of
                // row 0 has L 16, R 24, T 16, B 32, and its centre at 20, 24.
                const int L = k * cw, R = L + cw, T = top, B = T + ch, MX = L + cw / 2, MY = T + ch / 2;
                auto line = [&](int x1, int y1, int x2, int y2) { p.drawLine(x1, y1, x2, y2); };
                auto blank = [&] { p.fillRect(QRect(L, T, cw, ch), back); };
                switch (code) {
                // Many glyphs have two codes: 218 is '┌' in the table above, and 50 draws the same
                // corner. Drawn as lines through the cell's centre, they join across cells
                // whatever the font's own glyphs look like.
                case 48: blank(); line(MX, MY, R, MY); break;
                case 50: case 218: blank(); line(MX, B, MX, MY); line(MX, MY, R, MY); break;
                case 96: blank(); line(MX, MY, L, MY); break;
                // Ends at L - 1, one pixel inside the left neighbour, which is already painted as
                // cells go from left to right.
                case 98: case 191: blank(); line(MX, B, MX, MY); line(MX, MY, L - 1, MY); break;
                case 112: case 196: case 212: blank(); line(L, MY, R, MY); break;
                case 114: case 194: blank(); line(L, MY, R, MY); line(MX, MY, MX, B); break;
                case 156:
                    blank();
                    // The square caps of the thick pen lengthen a line at both ends, so it starts
                    // and stops one pixel inside the cell.
                    if (penWidth == 2) {
                        line(L, T + 1, L, B - 1);
                        line(R - 1, T + 1, R - 1, B - 1);
                    } else {
                        line(L, T, L, B);
                        line(R - 1, T, R - 1, B);
                    }
                    break;
                case 157:
                    blank();
                    if (penWidth == 2) {
                        line(L, T + 1, L, B - 1);
                        line(L, B - 1, R - 1, T + 1);
                        line(R - 1, T + 1, R - 1, B - 1);
                    } else {
                        line(L, T, L, B);
                        line(L, B, R - 1, T);
                        line(R - 1, T, R - 1, B);
                    }
                    break;
                case 158: blank(); line(L, T, R, MY); line(R, MY, L, B); break;
                case 162: case 179: blank(); line(MX, T, MX, B); break;
                case 176: case 192: blank(); line(MX, T, MX, MY); line(MX, MY, R, MY); break;
                case 178: case 195: blank(); line(MX, T, MX, B); line(MX, MY, R, MY); break;
                case 180: case 226: blank(); line(MX, T, MX, B); line(L, MY, MX, MY); break;
                case 217: case 224: blank(); line(MX, T, MX, MY); line(MX, MY, L - 1, MY); break;
                case 240: blank(); line(L, MY, R, MY); line(MX, MY, MX, T); break;
                case 242: blank(); line(L, MY, R, MY); line(MX, T, MX, B); break;
                // A code without a line drawing is shown as a character in the font colour; the
                // pen is then set back for the rest of the run.
                default:
                    blank();
                    p.setPen(font);
                    p.drawText(L, T + m.ascent(), QString(Cp437(code)));
                    p.setPen(QPen(pen, penWidth));
                    break;
                }
            }
        }
        c = end;
    }
}

void TFupWidget::paintEvent(QPaintEvent* e) {
    QPainter p(this);
    p.setFont(FFont);
    const int32_t ch = FControl.CellHeight;
    // The row above the first cell row stays free.
    p.fillRect(QRect(0, 0, width(), ch), Qt::white);
    // One column more than fits, so that a cut-off column is painted too: a width of 100 with
    // cells of 8 gives 13 columns. The limit of ScrenCols - 1 leaves a strip on wide windows,
    // which is filled below.
    const int32_t cols = std::min(width() / std::max(FControl.CellWidth, 1) + 1, ScrenCols - 1);
    const QRect area = e->rect();
    // Undoes the shift by the free row: with a height of 16, an area from y 40 to 70 starts at 40
    // / 16 - 1 = 1. The upper bound may take in one row below the area, which clipping hides.
    for (int32_t r = std::max(0, area.top() / ch - 1); r <= area.bottom() / ch && r < ScrenRows; ++r)
        PaintRowSpan(p, r, cols);
    // Right of the last column and below the last row.
    const int32_t right = cols * FControl.CellWidth;
    if (right < width()) p.fillRect(QRect(right, 0, width() - right, height()), Qt::white);
}

// The last screen is invalidated even when FupOk is false, though nothing is drawn then. A watched
// network goes through the layout and the watch refresh in place of Redraw.
void TFupWidget::Refresh() {
    FControl.Activate();
    FControl.InvalidateLastScreen();
    if (!FControl.FupOk) return;
    if (FControl.NetzWatched()) {
        FControl.LayoutTree();
        FControl.RefreshCursorWatch();
    } else {
        FControl.Redraw();
    }
}

void TFupWidget::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    if (isVisible()) Refresh();
}

void TFupWidget::keyPressEvent(QKeyEvent* e) {
    using K = TFupControl::TFupKey;
    // The owner's window gets each key first, and a key it takes never reaches the control.
    if (OnFormKey && OnFormKey(e)) return;
    FControl.Activate();
    const bool shift = e->modifiers() & Qt::ShiftModifier;
    if (e->key() == Qt::Key_Shift) {
        FControl.ShiftStatus = true;
        return;
    }
    bool handled = true;
    switch (e->key()) {
    // Tab and Backtab arrive here only because focusNextPrevChild returns false; otherwise Qt
    // would move the focus with them.
    case Qt::Key_Tab: FControl.KeyDown(K::Tab); break;
    case Qt::Key_Backtab: FControl.KeyDown(K::ShiftTab); break;
    case Qt::Key_Left: FControl.KeyDown(K::Left); break;
    case Qt::Key_Right: FControl.KeyDown(K::Right); break;
    case Qt::Key_Up: FControl.KeyDown(K::Up); break;
    case Qt::Key_Down: FControl.KeyDown(K::Down); break;
    case Qt::Key_Home: FControl.KeyDown(K::Home); break;
    case Qt::Key_End: FControl.KeyDown(K::End); break;
    case Qt::Key_Return:
    case Qt::Key_Enter: FControl.KeyDown(K::Enter); break;
    // Here the control's answer counts: if it refuses the blank, the key goes on to KeyPress below
    // as a typed character.
    case Qt::Key_Space: handled = FControl.KeyDown(K::Space); break;
    case Qt::Key_Insert: FControl.KeyDown(K::Insert); break;
    case Qt::Key_Delete: FControl.KeyDown(K::Delete); break;
    case Qt::Key_F2: FControl.KeyDown(K::F2); break;
    case Qt::Key_F3:
        if (shift) {
            // The block chooser of the program.
            OpenBlockDialog();
            break;
        }
        FControl.KeyDown(K::F3);
        break;
    case Qt::Key_F8: FControl.KeyDown(K::F8); break;
    case Qt::Key_F9: FControl.KeyDown(K::F9); break;
    default: handled = false; break;
    }
    if (handled) return;
    // Keypad "*", "-" and "/" start an output, memory and input operand.
    if (e->modifiers() & Qt::KeypadModifier) {
        // Must come before KeyPress, since these keys also carry the texts "*", "-" and "/" and
        // would pass as typed characters.
        if (e->key() == Qt::Key_Asterisk) {
            FControl.EditAtCursor('A');
            return;
        }
        if (e->key() == Qt::Key_Minus) {
            FControl.EditAtCursor('M');
            return;
        }
        if (e->key() == Qt::Key_Slash) {
            FControl.EditAtCursor('E');
            return;
        }
    }
    const QString t = e->text();
    // Takes exactly one ASCII character, so 'ä' never gets to the control. What the control
    // refuses goes to QWidget, which leaves the event to the parent.
    if (t.size() == 1 && t.at(0).unicode() < 128 && FControl.KeyPress(static_cast<char>(t.at(0).unicode()))) return;
    QWidget::keyPressEvent(e);
}

void TFupWidget::keyReleaseEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Shift) FControl.ShiftStatus = false;
    QWidget::keyReleaseEvent(e);
}

void TFupWidget::mousePressEvent(QMouseEvent* e) {
    setFocus();
    const QPoint pos = e->position().toPoint();
    // Runs for any mouse button and before the callbacks, so a menu opened by a right click finds
    // the cursor already handled for that place.
    FControl.LeftClick(pos.x(), pos.y());
    if (e->button() == Qt::LeftButton && OnLeftClick) OnLeftClick();
    if (e->button() == Qt::RightButton && OnContextMenu) OnContextMenu(e->globalPosition().toPoint());
}

void TFupWidget::mouseDoubleClickEvent(QMouseEvent* e) {
    const QPoint pos = e->position().toPoint();
    // Qt has already delivered a normal press for the first click, so LeftClick has run by now.
    FControl.DoubleClick(pos.x(), pos.y());
}

namespace {
// The operand a drag carries: one line of text of operand length.
std::string DraggedOperand(const QMimeData* m) {
    // An empty result means there is no operand. Trimming comes first, so a line break at the end
    // does no harm, while one in the middle refuses the text.
    if (!m || !m->hasText()) return {};
    const QString t = m->text().trimmed();
    if (t.isEmpty() || t.size() > 100 || t.contains(QLatin1Char('\n')) || t.contains(QLatin1Char('\r'))) return {};
    return t.toStdString();
}
}  // namespace

void TFupWidget::dragEnterEvent(QDragEnterEvent* e) {
    // The position is not tested yet: Qt sends no move events after a refused enter, and the
    // pointer could then never reach a fitting operand.
    if (DraggedOperand(e->mimeData()).empty())
        e->ignore();
    else
        e->acceptProposedAction();
}

void TFupWidget::dragMoveEvent(QDragMoveEvent* e) {
    const QPoint pos = e->position().toPoint();
    if (!DraggedOperand(e->mimeData()).empty() && FControl.AcceptsDrop(pos.x(), pos.y()))
        e->acceptProposedAction();
    else
        e->ignore();
}

void TFupWidget::dropEvent(QDropEvent* e) {
    const std::string text = DraggedOperand(e->mimeData());
    const QPoint pos = e->position().toPoint();
    // The drop has a position of its own, so text and place are tested again before the control
    // changes anything.
    if (text.empty() || !FControl.AcceptsDrop(pos.x(), pos.y())) {
        e->ignore();
        return;
    }
    e->acceptProposedAction();
    setFocus();
    FControl.DropOperand(pos.x(), pos.y(), text);
}

}  // namespace korvex::editors::ui
