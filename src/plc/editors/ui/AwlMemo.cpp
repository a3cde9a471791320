/*
 * Implements the line interface of the STL view on top of Qt's text document, where line i is text
 * block i. A line's colour hangs on its block as user data and the highlighter paints it, so
 * whoever changes a colour must also have the block highlighted again. A key press is translated
 * by KeyEventOf and offered to the form, then to the core, and reaches the plain text edit only
 * when neither has taken it. Mouse clicks go the other way round: the edit moves the caret first,
 * then the core is told.
 */
#include "plc/editors/ui/AwlMemo.h"

#include <QApplication>
#include <QClipboard>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QScrollBar>
#include <QSyntaxHighlighter>
#include <QTextBlock>

namespace korvex::editors::ui {

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

// The colour of a line travels with its text block while the user types around it.
class TLineColour : public QTextBlockUserData {
public:
    explicit TLineColour(TAwlColour c) : Colour(c) {}
    TAwlColour Colour;
};

// A block without user data is black, so black is never stored. The cast relies on TLineColour
// being the only kind of user data set on these blocks. An invalid block gives black too.
TAwlColour ColourOf(const QTextBlock& b) {
    auto* d = static_cast<TLineColour*>(b.userData());
    return d ? d->Colour : acBlack;
}

// Paints the stored colour over the whole line. Qt runs it when the text of a block changes, but
// not when user data is set.
class TColourHighlighter : public QSyntaxHighlighter {
public:
    using QSyntaxHighlighter::QSyntaxHighlighter;

protected:
    void highlightBlock(const QString& text) override {
        const TAwlColour c = ColourOf(currentBlock());
        if (c == acBlack) return;
        QTextCharFormat f;
        f.setForeground(c == acRed ? QColor(255, 0, 0) : QColor(0, 0, 255));
        setFormat(0, static_cast<int>(text.size()), f);
    }
};

}  // namespace

TAwlMemo::TAwlMemo(QWidget* parent) : QPlainTextEdit(parent) {
    setObjectName(QStringLiteral("AwlMemo"));
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setFrameShape(QFrame::NoFrame);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QFont f(QStringLiteral("Courier New"));
    f.setStyleHint(QFont::TypeWriter);
    f.setFixedPitch(true);
    // QFontInfo describes the font really found, which need not be the one asked for. The size is
    // set after this line because the fallback replaces the whole font.
    if (!QFontInfo(f).fixedPitch()) f = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    f.setPixelSize(13);
    setFont(f);
    // The view's logic decides about every key; the control's own context menu is not used.
    setContextMenuPolicy(Qt::DefaultContextMenu);
    // The document is the highlighter's parent and deletes it; the member is only a reference.
    FColours = new TColourHighlighter(document());
}

TAwlMemo::~TAwlMemo() = default;

// At least 1, since an empty document still has one block. PositionOf relies on this for its
// clamp.
int32_t TAwlMemo::LineCount() const { return document()->blockCount(); }

std::string TAwlMemo::Line(int32_t i) const {
    const QTextBlock b = document()->findBlockByNumber(i);
    return b.isValid() ? b.text().toStdString() : std::string();
}

void TAwlMemo::SetLines(const std::vector<TAwlLine>& lines) {
    QStringList texts;
    texts.reserve(static_cast<qsizetype>(lines.size()));
    for (const auto& l : lines) texts << Q(l.Text);
    // One change of the whole text, with the redraw held back until it is done.
    setUpdatesEnabled(false);
    const bool blocked = FColours->blockSignals(true);
    setPlainText(texts.join(QLatin1Char('\n')));
    QTextBlock b = document()->firstBlock();
    for (const auto& l : lines) {
        if (!b.isValid()) break;
        // The block takes ownership of the object and deletes it when it is replaced or the block
        // goes.
        if (l.Colour != acBlack) b.setUserData(new TLineColour(l.Colour));
        b = b.next();
    }
    FColours->blockSignals(blocked);
    // The colours were attached after the text was set, so the lines have to be painted again.
    FColours->rehighlight();
    setUpdatesEnabled(true);
}

void TAwlMemo::PutAt(int32_t i, const std::string& text) {
    if (i >= LineCount()) {
        InsertAt(i, text);
        return;
    }
    QTextBlock b = document()->findBlockByNumber(i);
    const QString t = Q(text);
    // Writing the same text again would add an undo step and mark the document as modified.
    if (b.text() == t) return;
    QTextCursor c(b);
    // Selects the text without its break, so the insertion replaces it inside the same block and
    // the line's colour stays.
    c.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    c.insertText(t);
}

void TAwlMemo::InsertAt(int32_t i, const std::string& text) {
    QTextCursor c(document());
    if (i >= LineCount()) {
        c.movePosition(QTextCursor::End);
        c.insertText(QStringLiteral("\n") + Q(text));
        return;
    }
    c.setPosition(document()->findBlockByNumber(std::max(i, 0)).position());
    c.insertText(Q(text) + QStringLiteral("\n"));
    // The new line is the block before: it starts black.
    QTextBlock nb = document()->findBlockByNumber(std::max(i, 0));
    QTextBlock old = nb.next();
    if (old.isValid() && nb.userData()) {
        old.setUserData(new TLineColour(ColourOf(nb)));
        nb.setUserData(nullptr);
        FColours->rehighlightBlock(nb);
        FColours->rehighlightBlock(old);
    }
}

void TAwlMemo::DeleteLineAt(int32_t i) {
    if (i < 0 || i >= LineCount()) return;
    QTextBlock b = document()->findBlockByNumber(i);
    QTextCursor c(b);
    // The line goes together with its own break, so the next line moves up.
    if (b.next().isValid()) {
        c.setPosition(b.next().position(), QTextCursor::KeepAnchor);
    } else if (b.previous().isValid()) {
        // The last line has no break of its own to remove, so the one before it goes. With "ab"
        // and "cd" the selection runs from 0 + 3 - 1 = 2 to 3 + 3 - 1 = 5 and "ab" is left.
        c.setPosition(b.previous().position() + b.previous().length() - 1);
        c.setPosition(b.position() + b.length() - 1, QTextCursor::KeepAnchor);
    } else {
        // The only line can just be emptied; its block remains.
        c.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    }
    c.removeSelectedText();
}

void TAwlMemo::SetLineColour(int32_t i, TAwlColour c) {
    QTextBlock b = document()->findBlockByNumber(i);
    if (!b.isValid() || ColourOf(b) == c) return;
    // Setting user data does not repaint, hence the call that follows.
    b.setUserData(c == acBlack ? nullptr : new TLineColour(c));
    FColours->rehighlightBlock(b);
}

TAwlColour TAwlMemo::Colour(int32_t i) const { return ColourOf(document()->findBlockByNumber(i)); }

// Turns line and column into a document position, pulling both into range. A block's length
// includes its separator: "abc" has length 4, so column 9 becomes 3, the end of the line.
int TAwlMemo::PositionOf(TTextPos p) const {
    const QTextBlock b = document()->findBlockByNumber(std::clamp(p.Line, 0, LineCount() - 1));
    return b.position() + std::clamp(p.Col, 0, b.length() - 1);
}

TTextPos TAwlMemo::Caret() const {
    const QTextCursor c = textCursor();
    return {c.blockNumber(), c.positionInBlock()};
}

// The fixed end of the selection; without a selection it equals Caret().
TTextPos TAwlMemo::Anchor() const {
    const QTextCursor c = textCursor();
    const QTextBlock b = document()->findBlock(c.anchor());
    return {b.blockNumber(), c.anchor() - b.position()};
}

void TAwlMemo::SetCaret(TTextPos p) {
    QTextCursor c = textCursor();
    c.setPosition(PositionOf(p));
    setTextCursor(c);
}

void TAwlMemo::Select(TTextPos anchor, TTextPos caret) {
    QTextCursor c = textCursor();
    // The first call moves both ends and the second only the caret, so the order matters. The
    // anchor may lie behind the caret.
    c.setPosition(PositionOf(anchor));
    c.setPosition(PositionOf(caret), QTextCursor::KeepAnchor);
    setTextCursor(c);
}

std::string TAwlMemo::SelectedText() const {
    QString t = textCursor().selectedText();
    // Qt separates the lines of a selection with U+2029 instead of a line feed.
    t.replace(QChar(0x2029), QLatin1Char('\n'));
    return t.toStdString();
}

void TAwlMemo::ReplaceSelection(const std::string& text) { textCursor().insertText(Q(text)); }

bool TAwlMemo::Modified() const { return document()->isModified(); }
void TAwlMemo::SetModified(bool m) { document()->setModified(m); }

void TAwlMemo::SetReadOnly(bool r) {
    // Must come first: setReadOnly sets the interaction flags itself and would overwrite those set
    // below. Called with false, it brings the editing flags back.
    setReadOnly(r);
    // Read-only text still has a caret the keys move: the status bar follows its line.
    if (r) setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
}

int32_t TAwlMemo::TopLine() const { return firstVisibleBlock().blockNumber(); }
// Without word wrap the scroll bar of a plain text edit counts lines, so its value is a line
// number.
void TAwlMemo::SetTopLine(int32_t line) { verticalScrollBar()->setValue(line); }

TMemoKeyEvent TAwlMemo::KeyEventOf(const QKeyEvent& e) {
    TMemoKeyEvent k;
    k.Shift = e.modifiers() & Qt::ShiftModifier;
    k.Ctrl = e.modifiers() & Qt::ControlModifier;
    switch (e.key()) {
    case Qt::Key_Return: case Qt::Key_Enter: k.Key = TMemoKey::Enter; break;
    case Qt::Key_Escape: k.Key = TMemoKey::Esc; break;
    case Qt::Key_End: k.Key = TMemoKey::End; break;
    case Qt::Key_Home: k.Key = TMemoKey::Home; break;
    case Qt::Key_Up: k.Key = TMemoKey::Up; break;
    case Qt::Key_Down: k.Key = TMemoKey::Down; break;
    case Qt::Key_Left: k.Key = TMemoKey::Left; break;
    case Qt::Key_Right: k.Key = TMemoKey::Right; break;
    case Qt::Key_F1: k.Key = TMemoKey::F1; break;
    case Qt::Key_Backspace: k.Key = TMemoKey::Backspace; break;
    case Qt::Key_Delete: k.Key = TMemoKey::Delete; break;
    case Qt::Key_Insert: k.Key = TMemoKey::Insert; break;
    case Qt::Key_PageUp: k.Key = TMemoKey::PageUp; break;
    case Qt::Key_PageDown: k.Key = TMemoKey::PageDown; break;
    case Qt::Key_Shift: case Qt::Key_Control: case Qt::Key_Alt: case Qt::Key_Meta: k.Key = TMemoKey::Other; break;
    default:
        // Ctrl with a letter is a command, not typing. Printable is narrower than Typing: "a" sets
        // both, "ä" is only Typing.
        if (!e.text().isEmpty() && !k.Ctrl && e.text().at(0).isPrint()) {
            k.Key = TMemoKey::Typing;
            const QChar ch = e.text().at(0).toUpper();
            k.Printable = ch == QLatin1Char(' ') || ch == QLatin1Char(',') || ch == QLatin1Char('/') ||
                          ch == QLatin1Char('?') || (ch >= QLatin1Char('0') && ch <= QLatin1Char('9')) ||
                          (ch >= QLatin1Char('A') && ch <= QLatin1Char('Z'));
        }
        break;
    }
    return k;
}

bool TAwlMemo::event(QEvent* e) {
    // Qt asks this before it looks for a shortcut; accepting it makes the key arrive as a normal
    // key press. Escape and the function keys are left out so that they can still work as
    // shortcuts. Shift does not count as a modifier here, so Shift+Delete stays with the text as
    // well.
    if (e->type() == QEvent::ShortcutOverride) {
        auto* k = static_cast<QKeyEvent*>(e);
        const bool plain = !(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
        if ((plain && k->key() != Qt::Key_Escape && !(k->key() >= Qt::Key_F1 && k->key() <= Qt::Key_F35)) ||
            k->matches(QKeySequence::Undo) || k->matches(QKeySequence::Redo) || k->matches(QKeySequence::Copy) ||
            k->matches(QKeySequence::Paste) || k->matches(QKeySequence::Cut) || k->matches(QKeySequence::SelectAll)) {
            e->accept();
            return true;
        }
    }
    return QPlainTextEdit::event(e);
}

void TAwlMemo::keyPressEvent(QKeyEvent* e) {
    const TMemoKeyEvent k = KeyEventOf(*e);
    const QString t = e->text();
    // Only a single ASCII letter is passed on; digits, signs and umlauts give 0.
    const char letter = t.size() == 1 && t.at(0).unicode() < 128 && t.at(0).isLetter() ? static_cast<char>(t.at(0).unicode()) : 0;
    if (FormKeyDown && FormKeyDown(k, letter)) {
        e->accept();
        return;
    }
    if (!FCore) {
        QPlainTextEdit::keyPressEvent(e);
        return;
    }
    // A paste into a parameter line stays one line.
    const bool paste = (k.Key == TMemoKey::Insert && k.Shift) || e->matches(QKeySequence::Paste);
    // The edit's own paste is bypassed here, so the core gets its KeyUp by hand.
    if (paste && !isReadOnly() && FCore->CaretOnParaLine()) {
        insertPlainText(Q(SingleLinePaste(QApplication::clipboard()->text().toStdString())));
        e->accept();
        FCore->KeyUp(k);
        return;
    }
    if (FCore->KeyDown(k)) {
        e->accept();
        return;
    }
    // Enter and Backspace are offered before the edit acts, because the core may replace what they
    // do.
    if ((k.Key == TMemoKey::Enter || k.Key == TMemoKey::Backspace) && FCore->KeyPress(k)) {
        e->accept();
        FCore->KeyUp(k);
        return;
    }
    QPlainTextEdit::keyPressEvent(e);
    // For typed characters the core is told after the insertion, so it finds the new text in the
    // line.
    if (k.Key == TMemoKey::Typing) FCore->KeyPress(k);
    FCore->KeyUp(k);
}

void TAwlMemo::mousePressEvent(QMouseEvent* e) {
    // The base class places the caret first; LeftClick then finds it on the clicked line.
    QPlainTextEdit::mousePressEvent(e);
    if (e->button() == Qt::LeftButton && FCore) FCore->LeftClick();
}

void TAwlMemo::mouseDoubleClickEvent(QMouseEvent* e) {
    QPlainTextEdit::mouseDoubleClickEvent(e);
    if (e->button() == Qt::LeftButton && FCore) FCore->DblClick();
}

void TAwlMemo::contextMenuEvent(QContextMenuEvent* e) {
    // Without a selection the right click first puts the caret where it was made.
    if (!textCursor().hasSelection() && e->reason() == QContextMenuEvent::Mouse) {
        // An existing selection is kept, so the menu's commands can still work on it. A menu
        // opened by key leaves the caret alone.
        setTextCursor(cursorForPosition(e->pos()));
        if (FCore) FCore->LeftClick();
    }
    if (ContextMenu) ContextMenu(e->globalPos());
    e->accept();
}

}  // namespace korvex::editors::ui
