#pragma once
// The base of the program's data grids (symbol table, address table, the I/O and
// multi-address grids): a table view whose models answer each cell's field mode, drawn in
// the mode's colours; column titles that sort on a left click and offer the sort menu on a
// right click; the key table of line editing (Enter, Space, Insert, Delete, Ctrl+C/V/X);
// the switch between line selection and cell editing; and the in-place editor that leaves
// its cell with the arrow keys and joins pasted lines.
//
// Grid columns count the row indicator as column 0, as the tables' sort rules do: model
// column c is grid column c + 1.

#include <QLineEdit>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QTableView>
#include <cstdint>
#include <functional>
#include <set>
#include <string>

class QMenu;

namespace korvex::symbols::ui {

// The model role that answers a cell's TComStringFieldMode (fmView, fmEdit, fmGrayed, fmError).
inline constexpr int FieldModeRole = Qt::UserRole + 1;

enum TSortMode : uint8_t { smAscent, smDescent, smAscentEx, smDescentEx };

// A text pasted into a cell loses its line breaks (each CR LF pair).
QString JoinPastedLines(const QString& text);

class TAdrComGrid;

class TComInplaceEdit : public QLineEdit {
    Q_OBJECT
public:
    TComInplaceEdit(TAdrComGrid& grid, QWidget* parent);
    // Pastes the text clipboard, its CR LF pairs removed (the clipboard keeps the joined text).
    void PasteJoined();

protected:
    void keyPressEvent(QKeyEvent* e) override;
    // The numeric keypad's "*", "-", "." and "/" in the grid's operand column.
    void keyReleaseEvent(QKeyEvent* e) override;

private:
    // Posts the text and closes the editor (which may be gone afterwards).
    void LeaveCell();
    TAdrComGrid& FGrid;
};

class TComGridDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit TComGridDelegate(TAdrComGrid& grid);
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

protected:
    // Enter is the in-place editor's own key (it posts, closes and moves on at once): the
    // delegate's queued commit of the editor then gone would reach the view too late.
    bool eventFilter(QObject* editor, QEvent* e) override;

private:
    TAdrComGrid& FGrid;
};

class TAdrComGrid : public QTableView {
    Q_OBJECT
public:
    explicit TAdrComGrid(QWidget* parent = nullptr);

    // Grid columns whose title sorts, and those that also offer the special sort (0..15).
    std::set<int32_t> Sorted;
    std::set<int32_t> SortedEx;

    // The operand column, in which the keypad keys "*", "-", "." and "/" become operand
    // letters (0: none), and the rewrite (text, byte offset of the caret, virtual key).
    int32_t KeypadColumn = 0;
    std::function<bool(std::string&, int32_t, int32_t)> KeypadKey;

    // The sort request of a title (grid column, mode); the subclasses hand it to their data.
    std::function<void(int32_t, TSortMode)> OnSort;

    // Line selection (cells read only) or cell editing.
    bool RowSelect() const noexcept { return FRowSelect; }
    void SetRowSelect(bool on);
    virtual void ToggleRowSelect();
    // True when the grid must not add or delete rows (the address table).
    virtual bool NoChangeRecCount() const { return false; }
    // The grid column of the current cell (0 without one).
    int32_t CurrentGridColumn() const;
    int32_t CurrentRow() const;
    // Moves to a row and grid column.
    void GoTo(int32_t row, int32_t gridColumn);
    // The first data column right of the indicator.
    int32_t FirstColumn() const { return 1; }

    // The title menu "ComGrid_PopUpMenu" (null when no column sorts) and the column it acts on.
    QMenu* TitleMenu() const { return FTitleMenu; }
    // Opens the title menu for a grid column at a point (what a right click on a title does).
    void PopupTitleMenu(int32_t gridColumn, const QPoint& globalPos);
    // The sort of a title click: the data's sort with that column and mode.
    void SortColumn(int32_t gridColumn, TSortMode mode);

    // Line operations the key table calls; the data grids implement them.
    virtual void CopyLineToKorvexClipBoard() {}
    virtual void PasteLineFromKorvexClipBoard() {}
    // Deletes the current row (after its confirmation).
    virtual void DeleteCurrentLine() {}
    // A new row after (or before) the current one.
    virtual bool InsertNewLine(bool /*after*/) { return false; }
    void CutLineToKorvexClipBoard();

    // The width a column needs to show its whole header caption.
    int HeaderCaptionWidth(int column) const;
    // Widens the columns that are narrower than their header caption.
    void FitColumnsToHeaders();

    // The in-place editor's text clipboard operations (when it has the focus).
    void CutInplaceToClipBoard();
    void CopyInplaceToClipBoard();
    void PasteInplaceFromClipBoard();
    TComInplaceEdit* InplaceEditor() const;

    // The key table, also for keys the in-place editor hands on. True when the key was taken.
    bool GridKey(QKeyEvent* e);

protected:
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    // Whether the grid accepts the key at all (the row count of some grids must not change).
    virtual bool CanGridAcceptKey(const QKeyEvent& e) const;
    // A right click on a data cell (the local menu of the subclasses).
    virtual void DataCellContextMenu(const QPoint& /*globalPos*/) {}
    void contextMenuEvent(QContextMenuEvent* e) override;

private:
    friend class TComInplaceEdit;
    friend class TComGridDelegate;
    bool LineLevel() const;
    bool EditableRightOf(int32_t gridColumn) const;
    void Step(int32_t columns);
    void BuildTitleMenu();

    bool FRowSelect = false;
    QMenu* FTitleMenu = nullptr;
    QAction* FSpecialAsc = nullptr;
    QAction* FSpecialDes = nullptr;
    int32_t FTitleColumn = 0;
    mutable QPointer<TComInplaceEdit> FEditor;
};

}  // namespace korvex::symbols::ui
