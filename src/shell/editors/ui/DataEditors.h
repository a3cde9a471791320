#pragma once
// The editor windows of data blocks and user-defined types: a declaration grid over the
// block's lines with a status bar that shows the error of the current line, the menus
// "&Bearbeiten", "Baustein" and "A&nsicht", and the block's window and column layout kept in
// the block. The data-block editor switches between the declaration and the data view and
// watches the values of the running CPU; the UDT editor brings every user of the type up to
// date when the type is saved.

#include <QString>
#include <functional>
#include <memory>
#include <string>

#include "plc/editors/DeklaDataSet.h"
#include "plc/editors/S7EditorList.h"
#include "shell/ui/MdiChildWindow.h"

class QAction;
class QLabel;
class QMdiArea;
class QMenuBar;
class TS7DB;
class TUdt;
class TCustomDataStore;
class IPlainPrinter;

namespace korvex::editors::ui {

class TComDeklaGrid;
class TDBauGrid;
class TUDTGrid;

// The common part: the status bar of the current line's error and the menus.
// The dialogs the editors open, installed by the PLC program's dialogs; an item without its
// dialog is disabled.
struct TDataEditorDialogs {
    // The block properties dialog: true on OK; a DB of a type gets the type to change to in
    // `newUdtName` (empty: no change).
    std::function<bool(TCustomDataStore& store, std::string& newUdtName)> EditBauKopf;
    std::function<void(TS7DB& db)> SaveAsUdt;   // "Wandeln in UDT"
    std::function<void(TS7DB& db)> ImportData;  // "Daten importieren"
};
TDataEditorDialogs& DataEditorDialogs();

class TDeklaLineEditor : public shell::ui::TMDIChildWindow, public IDataEditor {
    Q_OBJECT
public:
    TDeklaLineEditor(QMdiArea* area, TS7EditorList& list);
    ~TDeklaLineEditor() override;

    QMenuBar* MenuBar() const { return FMenuBar; }
    std::vector<shell::ui::TChildMenu> ChildMenus() const override { return FChildMenus; }
    QAction* FindAction(const QString& caption) const;
    QString StatusText() const;
    // The error text of the current line.
    void AktDlErrorString(const std::string& text);
    // The lines changed behind the editor's back (a type they use was saved): rows anew.
    void RefreshRows();

    // IDataEditor
    void ShowEditorWindow() override;
    void CloseEditorWindow() override { close(); }
    void FreeEditorWindow() override;

protected:
    QAction* Act(QMenu* menu, const QString& caption, std::function<void()> onClick, const QKeySequence& key = {});
    void SetGrid(TComDeklaGrid* grid);
    // The stored window state and bounds; the grid's height.
    void RestoreWindow(const TWindProp& wp);
    void StoreWindow(TWindProp& wp) const;
    // A save that fails shows why and keeps the modified mark; false then.
    bool SaveShowingError();
    virtual bool DoSave() = 0;

    TS7EditorList& FList;
    QMenuBar* FMenuBar = nullptr;
    std::vector<shell::ui::TChildMenu> FChildMenus;
    QLabel* FStatus = nullptr;
    TComDeklaGrid* FGridBase = nullptr;
    bool FFreeing = false;
};

class TDbEditor : public TDeklaLineEditor {
    Q_OBJECT
public:
    // Opens DB nr; a DB without file opens empty in the declaration view.
    TDbEditor(QMdiArea* area, TS7EditorList& list, uint16_t nr);
    ~TDbEditor() override;

    TS7DB* Db() const { return FDb; }
    TDBauDataSet& DataSet() { return FDataSet; }
    TDBauGrid* Grid() const { return FGrid; }
    bool Watching() const;
    void SetWatch(bool on);
    void ShowView(TDbView v);
    // After the block properties dialog: the header's layout profile onto the lines, and with
    // a new type name the block takes that type and opens again in a new window.
    void AfterPropertiesDialog(const std::string& newUdtName);
    // The printed text rows of the block (with the values read from PLC memory).
    std::vector<TDeklaPrintRow> PrintRows();

    void SaveSpsProg() override { SaveShowingError(); }
    void SaveAs() override;
    void PrintDoc() override;
    // Prints on a printer already chosen.
    void PrintDocSilent(IPlainPrinter& printer);
    void SaveIni() override;
    shell::TMDIChildTypes MDITypeToEnum() const override { return shell::mcDBEditor; }
    // The DB tool bar: "Aktualisieren" (data view), "Deklarationsansicht", "Beobachten".
    bool MainToolButtonClick(std::string_view button) override;
    // The tool bar's "Deklarationsansicht" and "Beobachten" follow the active DB editor.
    void MDIActivate() override;

    // IDataEditor
    TOpt EditorKind() const override { return DB_Opt; }
    uint16_t EditorNr() const override { return FNr; }
    std::string EditorName() const override;
    bool EditorModified() override;
    void EditorSave() override;
    void EditorMarkLocation(TLocation& location) override;
    void RefreshWatch() override;

protected:
    bool DoSave() override;
    void closeEvent(QCloseEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    void MakeMenus();
    void StoreLayout();

    uint16_t FNr;
    TS7DB* FDb = nullptr;
    TDBauDataSet FDataSet;
    TDBauGrid* FGrid = nullptr;
    QAction* FDeklView = nullptr;
    QAction* FDataView = nullptr;
    QAction* FWatch = nullptr;
    QAction* FUdtRefresh = nullptr;
    bool FShown = false;
};

class TUDTEditor : public TDeklaLineEditor {
    Q_OBJECT
public:
    // Opens the named type; a name the list does not know makes a new, empty type.
    TUDTEditor(QMdiArea* area, TS7EditorList& list, const std::string& udtName);
    ~TUDTEditor() override;

    TUdt* Udt() const { return FUdt; }
    TUDTDataSet& DataSet() { return FDataSet; }
    TUDTGrid* Grid() const { return FGrid; }
    // "Add to Symbol Table".
    void AddToSymbolTable();
    // Inserts a line dragged in from a data block or another type at a grid row (-1 below
    // the last); false for the type's own lines.
    bool DropLine(const TS7DL& line, int32_t sourceKind, const void* source, int32_t row);
    // Renames the type (the new file first, then the old one goes); false with the reason
    // shown when that fails.
    bool RenameUdt(const std::string& newName);
    // "Speichern unter": the type written as `newName`.udt of the project folder, which the
    // program then opens in an editor of its own.
    bool SaveCopyAs(const std::string& newName);
    // After the block properties dialog: the profile onto the lines; a name the dialog
    // changed (the header holds it) renames the type and its file.
    void AfterPropertiesDialog(const std::string& oldName);

    void SaveSpsProg() override { SaveShowingError(); }
    void SaveAs() override;
    void PrintDoc() override;
    void PrintDocSilent(IPlainPrinter& printer);
    void SaveIni() override;
    shell::TMDIChildTypes MDITypeToEnum() const override { return shell::mcUDTEditor; }

    // IDataEditor
    TOpt EditorKind() const override { return UDTOpt; }
    uint16_t EditorNr() const override;
    std::string EditorName() const override;
    bool EditorModified() override;
    void EditorSave() override;
    void EditorMarkLocation(TLocation& location) override;

protected:
    bool DoSave() override;
    void closeEvent(QCloseEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    void MakeMenus();
    void UpdateCaption();

    TUdt* FUdt = nullptr;
    TUDTDataSet FDataSet;
    TUDTGrid* FGrid = nullptr;
    bool FShown = false;
};

// Saves a type and brings its users up to date: the other types, the code blocks and the
// data blocks that use it, then compiles the blocks this marked. Raises when the file
// cannot be written (nothing else changes then).
void SaveUdtAndUpdateUses(TUdt& udt);

}  // namespace korvex::editors::ui
