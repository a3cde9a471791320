#pragma once
// "In der Anlage verwendete SPS-Adressen": the plant's address table in its grid. Element,
// symbol and address are edited in place (an operand change may rewire the program, after
// the question "Bestätigung"); a row scrolled to selects its element in the plant; the
// filter dialog limits the rows to parts of the plant; the table prints. At most one exists.

#include <QAbstractTableModel>
#include <QPointer>
#include <memory>

#include "core/PlainPrint.h"
#include "shell/ui/MdiChildWindow.h"
#include "signals/AdrDataSet.h"
#include "symbols/ui/ComGrid.h"

class QMenu;
class QStatusBar;
class TModul;

namespace korvex::shell::symbols::ui {

class TAdrTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit TAdrTableModel(TAdrDataSet& rows, QObject* parent = nullptr);
    TAdrDataSet& Rows() const noexcept { return FRows; }
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // Posts the edited cell with the row's other cells as they stand.
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    void Refresh();
    void RefreshRow(int32_t row);

private:
    TAdrDataSet& FRows;
};

class TAdrGrid : public korvex::symbols::ui::TAdrComGrid {
    Q_OBJECT
public:
    TAdrGrid(TAdrTableModel& model, QWidget* parent);
    bool NoChangeRecCount() const override { return true; }
    void ToggleRowSelect() override {}
    void CopyLineToKorvexClipBoard() override {}
    void PasteLineFromKorvexClipBoard() override;
    void DeleteCurrentLine() override;
    QMenu* LocalMenu() const { return FLocalMenu; }
    TOper CurrentOper() const;
    // The alias table at the current row's symbol (3086); no menu offers it.
    void ShowAliasTable();

protected:
    void DataCellContextMenu(const QPoint& globalPos) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;

private:
    TAdrTableModel& FModel;
    QMenu* FLocalMenu = nullptr;
};

class TAdrForm : public shell::ui::TMDIChildWindow {
    Q_OBJECT
public:
    explicit TAdrForm(QMdiArea* area);
    ~TAdrForm() override;

    TAdrDataSet& Rows() { return *FRows; }
    TAdrGrid& Grid() const { return *FGrid; }
    TAdrTableModel& Model() const { return *FModel; }
    QMenu* EditMenu() const { return FBearbeiten; }

    // Rebuilds the rows (not while an update bracket is open), repeats the last sort.
    void BuildAdrIndex();
    void RefreshAdrData();
    void RefreshAdrData(const TIntfInfo* signal);
    // Sorted by symbol, the cursor on the operand's row.
    void GotoLine(const TOper& oper);
    // Only the signals of these elements (and their children).
    void SetFilterToElem(const std::vector<TModul*>& elements);
    void ApplyFilter();
    void AAdrFilterToggleExecute();
    void AAdrFilterEditExecute();
    // The cursor moved: the plant selects the row's element (not on the first move).
    void AfterScroll();
    bool FirstScrollAfterCreate() const noexcept { return FFirstScroll; }

    int32_t FBlockBuildAdrIndex = 0;

    void PrintDoc() override;
    void SaveIni() override;
    void ReadIni() override;
    void MDIActivate() override;
    void MDIDeactivate() override;
    TMDIChildTypes MDITypeToEnum() const override { return mcAdrForm; }
    std::vector<shell::ui::TChildMenu> ChildMenus() const override;
    int32_t HelpContext() const override { return 50; }
    // The address tool bar: "Aktualisieren", "Filter bearbeiten", "Filter ein / aus".
    bool MainToolButtonClick(std::string_view button) override;

    static TAdrForm* Instance();

protected:
    void showEvent(QShowEvent* e) override;

private:
    std::unique_ptr<TAdrDataSet> FRows;
    TAdrTableModel* FModel = nullptr;
    TAdrGrid* FGrid = nullptr;
    QStatusBar* FStatus = nullptr;
    QMenu* FBearbeiten = nullptr;
    QMenu* FAnsicht = nullptr;
    bool FFirstScroll = true;
    bool FShown = false;
};

TAdrForm& ShowAdrForm(QMdiArea* area);
TAdrForm& ShowAdrFormFiltered(QMdiArea* area, const std::vector<TModul*>& elements);
void CloseAdrForm();
void AdrFormBeginUpdate();
void AdrFormEndUpdate();
void PrintAdrTable(IPlainPrinter& plain, const TAdrDataSet& rows);
// The rewiring of the program and its questions, as the write-back asks them.
TAdrRewiring ProgramRewiring();

}  // namespace korvex::shell::symbols::ui
