#pragma once
// The declaration grid: a table model over a declaration data set (its shown columns, texts,
// field modes and indents) and the grid with the key table of the program's grids, the line
// menu ("Zeile davor", "Kopieren", "Expandieren/Kollabieren" ...), the type menu on a right
// click in the type cell, the expand marker, and lines that can be dragged. The data block's
// grid adds the cross references and the address table of a line (Alt+Q, Alt+A).

#include <QAbstractTableModel>
#include <QMimeData>
#include <functional>
#include <vector>

#include "plc/editors/DeklaDataSet.h"
#include "plc/types/SymbolRecords.h"
#include "symbols/ui/ComGrid.h"

class QMenu;

namespace korvex::editors::ui {

// The type a dragged declaration line travels as: the qualified symbol, the source kind
// (TDragQuelle) and the line's address in this process.
inline constexpr const char* DeklaLineMime = ::DeklaLineDragMime;

class TDeklaTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit TDeklaTableModel(TComDeklaDataSet& ds, QObject* parent = nullptr);
    TComDeklaDataSet& DataSet() const noexcept { return FDs; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

    // The data-set column of a model column, and back (-1 when hidden).
    int32_t FieldOf(int column) const;
    int ColumnOf(int32_t field) const;
    // The shown columns follow the data set's fields; the rows its records.
    void Reset();
    // Only the texts changed (a watch refresh).
    void RefreshTexts();

private:
    TComDeklaDataSet& FDs;
    std::vector<int32_t> FColumns;
};

// Which column role the delegate reads for the indent strip (pixels).
inline constexpr int IndentRole = Qt::UserRole + 2;

class TComDeklaGrid : public symbols::ui::TAdrComGrid {
    Q_OBJECT
public:
    TComDeklaGrid(TComDeklaDataSet& ds, QWidget* parent = nullptr);
    ~TComDeklaGrid() override;
    TComDeklaDataSet& DataSet() const noexcept { return FDs; }
    TDeklaTableModel& Model() const noexcept { return *FModel; }
    QMenu* LineMenu() const noexcept { return FLineMenu; }

    // The drag source of lines (TDragQuelle) and its qualified symbol of a line.
    int32_t DragSource = 0;
    std::function<std::string(const TS7DL&)> QualifiedName;
    // A declaration line dropped on a row (-1 below the last): the owner inserts it.
    std::function<bool(const TS7DL&, int32_t sourceKind, const void* sourceObject, int32_t row)> OnDropLine;
    const void* SourceObject = nullptr;
    // Cross references (3084) / address table (3083) of the current line's operand; without
    // a handler the main form is asked.
    std::function<void(uint32_t msg, const std::string& symbol)> OnOperandJump;

    // The grid column widths from the data set's field widths (characters), and back.
    void ApplyFieldWidths();
    void StoreFieldWidths();
    // Moves the cursor to a row and data-set column.
    void MarkSelectedField(int32_t row, int32_t field);
    int32_t CurrentField() const;

    void CopyLineToKorvexClipBoard() override;
    void PasteLineFromKorvexClipBoard() override;
    void DeleteCurrentLine() override;
    bool InsertNewLine(bool after) override;
    bool NoChangeRecCount() const override;
    // The type menu for the current row (the section's types enabled).
    QMenu& PrepareTypMenu(QWidget* target);

protected:
    virtual int32_t FirstEditField() const { return dcName; }
    void keyPressEvent(QKeyEvent* e) override;
    bool CanGridAcceptKey(const QKeyEvent& e) const override;
    void DataCellContextMenu(const QPoint& globalPos) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dragMoveEvent(QDragMoveEvent* e) override;
    void dropEvent(QDropEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    QAction* AddLineAction(const QString& caption, std::function<void()> f, const QKeySequence& key = {});
    // "&Querverweise" (Alt+Q) and "SPS-Adressen" (Alt+A) in the line menu.
    void AddOperandJumps();

private:
    void Resync();
    TComDeklaDataSet& FDs;
    TDeklaTableModel* FModel = nullptr;
    QMenu* FLineMenu = nullptr;
    QPoint FPressPos;
    bool FDragArmed = false;
    bool FSyncing = false;
    // Per column the width it was widened to for its caption (0: the stored width).
    std::vector<int> FWidenedTo;
};

// The data block's grid: in the data view no rows are added or removed.
class TDBauGrid : public TComDeklaGrid {
    Q_OBJECT
public:
    TDBauGrid(TDBauDataSet& ds, QWidget* parent = nullptr);

protected:
    int32_t FirstEditField() const override;
};

// The interface of a code block; the cross references stand on it too.
class TFuncGrid : public TComDeklaGrid {
    Q_OBJECT
public:
    TFuncGrid(TFuncDataSet& ds, QWidget* parent = nullptr);

protected:
    int32_t FirstEditField() const override { return dcName; }
};

class TUDTGrid : public TComDeklaGrid {
    Q_OBJECT
public:
    TUDTGrid(TUDTDataSet& ds, QWidget* parent = nullptr);
};

}  // namespace korvex::editors::ui
