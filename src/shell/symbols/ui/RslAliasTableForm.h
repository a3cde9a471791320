#pragma once
// "Alias Table": the RSLogix tags and aliases of the project, one per row, with the live
// value of each tag's signal. "Watch" refreshes the values every second; a double click
// puts the tag into the DB-Q list and forces its bit true, a second one takes it out and
// sets the bit false; a row drags its tag name. At most one exists.

#include <QAbstractTableModel>
#include <QDialog>
#include <QTimer>

#include "shell/ui/MdiChildWindow.h"
#include "symbols/RslAliasDataSet.h"
#include "symbols/ui/ComGrid.h"

class QCheckBox;
class QComboBox;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QStatusBar;

namespace korvex::shell::symbols::ui {

class TAliasTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit TAliasTableModel(korvex::symbols::TAliasDataSet& rows, QObject* parent = nullptr);
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QModelIndexList& indexes) const override;
    void Refresh();
    void RefreshValues();

private:
    korvex::symbols::TAliasDataSet& FRows;
};

class TAliasGrid : public korvex::symbols::ui::TAdrComGrid {
    Q_OBJECT
public:
    TAliasGrid(TAliasTableModel& model, korvex::symbols::TAliasDataSet& rows, QWidget* parent);
    // Rows come from the tag list alone: neither insert nor paste makes one.
    bool InsertNewLine(bool) override { return false; }
    void PasteLineFromKorvexClipBoard() override {}
    void DeleteCurrentLine() override;

private:
    TAliasTableModel& FModel;
    korvex::symbols::TAliasDataSet& FRows;
};

class TRslAliasTableForm : public shell::ui::TMDIChildWindow {
    Q_OBJECT
public:
    explicit TRslAliasTableForm(QMdiArea* area);
    ~TRslAliasTableForm() override;

    korvex::symbols::TAliasDataSet& AliasDataSet() { return FRows; }
    TAliasGrid& AliasGrid() const { return *FGrid; }
    TAliasTableModel& Model() const { return *FModel; }
    QCheckBox* cbWatch = nullptr;
    QPushButton* BDbQ = nullptr;
    QTimer TimerWatch;

    // Positions nowhere (the table looks up no names) and switches to row selection.
    void ShowAlias(const std::string& alias);
    void AliasGridDblClick();
    void TimerWatchTimer();
    // The tags' base operands changed ("Make UDTs && DBs"): every row shows anew, the cursor
    // stays on its row.
    void TagsChanged();

    void SaveIni() override;
    void ReadIni() override;
    TMDIChildTypes MDITypeToEnum() const override { return mcRslAliasTableForm; }
    std::vector<shell::ui::TChildMenu> ChildMenus() const override;

    static TRslAliasTableForm* Instance();

protected:
    void showEvent(QShowEvent* e) override;

private:
    korvex::symbols::TAliasDataSet FRows;
    TAliasTableModel* FModel = nullptr;
    TAliasGrid* FGrid = nullptr;
    QStatusBar* FStatus = nullptr;
    QMenu* FBearbeiten = nullptr;
    bool FShown = false;
};

// "Motorschutzschalter und Voreinstellungen ": the DB-Q list in a memo. "Apply" takes the
// memo's lines as the list and sets each bit, "Save" takes them and saves the list.
class TRsl_DbQForm : public QDialog {
public:
    explicit TRsl_DbQForm(QWidget* parent);
    void Refresh();
    void BApplyClick();
    void BClearClick();
    void BSaveClick();
    QPlainTextEdit* MemoQ = nullptr;

private:
    void TakeMemo();
};
TRsl_DbQForm& ShowRslDbQForm(QWidget* parent);

// "RslMakeDbForm": the data type whose tags each get a data block of that type.
class TRslMakeDbForm : public QDialog {
public:
    explicit TRslMakeDbForm(QWidget* parent);
    QComboBox* ComboTypes = nullptr;
};
// "Data Type -> DB": the dialog, then one data block of the chosen UDT per tag of that
// type, named by the tag in the symbol table and opened. Answers the blocks made.
int32_t MakeDbsFromDataType(QWidget* parent);
// The blocks for the tags of `typeName`; raises "UDT <name> nicht gefunden".
int32_t MakeDbsForTags(std::string typeName);

TRslAliasTableForm& ShowAliasTable(QMdiArea* area);
void CloseAliasTable();
// The hooks of the alias table (3060, 3086, 3152) and the signal of the tags.
void InstallAliasTable(QMdiArea* area);
void UninstallAliasTable();

}  // namespace korvex::shell::symbols::ui
