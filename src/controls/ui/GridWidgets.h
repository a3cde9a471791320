#pragma once
// The string grid as a Qt table: a table model over the grid's cells (and through them
// over a data set) and a table view with the popup menu of line commands.

#include <QAbstractTableModel>
#include <QTableView>

#include "controls/StringGrid.h"

class TavuGridTableModel : public QAbstractTableModel {
public:
    explicit TavuGridTableModel(korvex::controls::TavuStringGridModel& grid, QObject* parent = nullptr);
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // The grid's cells changed.
    void Refresh();

private:
    korvex::controls::TavuStringGridModel& FGrid;
    int FShownRows, FShownCols;  // what the view was last told
};

class TTavuStringGrid : public korvex::controls::TavuStringGridModel, public QTableView {
public:
    explicit TTavuStringGrid(int32_t colCount = 5, int32_t rowCount = 5, QWidget* parent = nullptr);
    TavuGridTableModel* TableModel() const noexcept { return FTable; }

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

private:
    TavuGridTableModel* FTable;
};
