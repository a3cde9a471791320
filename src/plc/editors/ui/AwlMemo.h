#pragma once
// The STL text control of the block editor: a plain text edit in a fixed-pitch font without
// word wrap whose lines are coloured (an error red over a breakpoint blue). Keys and clicks
// go to the STL view's logic first, which decides what Enter, Backspace and Delete do; the
// control keeps the colour of each line with the line while text is typed around it.

#include <QPlainTextEdit>
#include <functional>

#include "plc/editors/AwlMemoCore.h"
#include "plc/editors/AwlMemoText.h"

class QSyntaxHighlighter;

namespace korvex::editors::ui {

class TAwlMemo : public QPlainTextEdit, public IAwlMemoText {
    Q_OBJECT
public:
    explicit TAwlMemo(QWidget* parent = nullptr);
    ~TAwlMemo() override;

    // The logic the keys and clicks go to (set once by the owning window).
    void SetCore(TAwlMemoCore* core) { FCore = core; }
    // The owning form sees every key first (true: it consumed the key); the letter is the
    // typed character, 0 for other keys.
    std::function<bool(const TMemoKeyEvent&, char)> FormKeyDown;
    // A right click: the context menu at a global position.
    std::function<void(const QPoint&)> ContextMenu;

    // IAwlMemoText
    int32_t LineCount() const override;
    std::string Line(int32_t i) const override;
    void SetLines(const std::vector<TAwlLine>& lines) override;
    void PutAt(int32_t i, const std::string& text) override;
    void InsertAt(int32_t i, const std::string& text) override;
    void DeleteLineAt(int32_t i) override;
    void SetLineColour(int32_t i, TAwlColour c) override;
    TAwlColour Colour(int32_t i) const;
    TTextPos Caret() const override;
    void SetCaret(TTextPos p) override;
    TTextPos Anchor() const override;
    void Select(TTextPos anchor, TTextPos caret) override;
    std::string SelectedText() const override;
    void ReplaceSelection(const std::string& text) override;
    bool Modified() const override;
    void SetModified(bool m) override;
    bool ReadOnly() const override { return isReadOnly(); }
    void SetReadOnly(bool r) override;
    int32_t TopLine() const override;
    void SetTopLine(int32_t line) override;

    // The key as the view's logic tells keys apart.
    static TMemoKeyEvent KeyEventOf(const QKeyEvent& e);

protected:
    // Editing keys belong to the text also while it is read-only, never to the main window's
    // commands (its "Löschen" deletes plant elements).
    bool event(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;

private:
    int PositionOf(TTextPos p) const;

    TAwlMemoCore* FCore = nullptr;
    QSyntaxHighlighter* FColours = nullptr;
};

}  // namespace korvex::editors::ui
