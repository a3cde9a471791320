#pragma once
// The symbol table in a grid: the model over the symbol data set (its cells, field modes
// and posts) and the grid with the symbol table's keys, line clipboard, title sorts, the
// delete hint and the local menu that jumps to the cross references and the address table.

#include <QAbstractTableModel>
#include <functional>

#include "symbols/ui/ComGrid.h"

class TSymDataSet;
class TOper;

namespace korvex::symbols::ui {

class TSymTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit TSymTableModel(TSymDataSet& rows, QObject* parent = nullptr);
    TSymDataSet& Rows() const noexcept { return FRows; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // Edits the row and posts it; a refused post (a type that does not fit) shows its error
    // box and leaves the row as it was.
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    // A dragged row carries its symbol as an operand text ("Name"), which the editors take.
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QModelIndexList& indexes) const override;
    // The rows changed (added, deleted, sorted, loaded).
    void Refresh();
    // Refreshes when the rows were added or removed behind the model's back (a project load).
    void SyncCount();

private:
    TSymDataSet& FRows;
    int32_t FCount = 0;
};

class TSymGrid : public TAdrComGrid {
    Q_OBJECT
public:
    explicit TSymGrid(TSymTableModel& model, QWidget* parent = nullptr);
    TSymTableModel& Model() const noexcept { return FModel; }

    // The operand of the current row (the empty operand without one).
    TOper CurrentOper() const;
    // Jumps of the local menu (the window sends them to the main form).
    std::function<void(const TOper&)> OnCrossReference;
    std::function<void(const TOper&)> OnAdrTable;
    // The CPU property that deletes rows without asking.
    std::function<bool()> DeleteWithoutQuestion;

    QMenu* LocalMenu() const { return FLocalMenu; }
    int32_t LoeschCount() const noexcept { return FLoeschCount; }
    static constexpr int32_t LoeschHinweis = 10;

    void CopyLineToKorvexClipBoard() override;
    void PasteLineFromKorvexClipBoard() override;
    void DeleteCurrentLine() override;
    bool InsertNewLine(bool after) override;
    // "Neue Zeile": cell editing, a row inserted before the current one, the symbol cell.
    void NewLineClick();
    // Reads a file into the rows (replace mode, every kind of row); false without it.
    bool LoadData(const std::string& fileName);
    // Selects the row of the data set's current record in line selection.
    void ShowRow(int32_t row);

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void DataCellContextMenu(const QPoint& globalPos) override;
    void mousePressEvent(QMouseEvent* e) override;

private:
    TSymTableModel& FModel;
    QMenu* FLocalMenu = nullptr;
    int32_t FLoeschCount = 0;
    bool FConfirmDelete = true;
};

}  // namespace korvex::symbols::ui
