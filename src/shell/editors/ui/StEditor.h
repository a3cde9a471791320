#pragma once
// The structured-text editor: the block's source in a text pane, its interface on a second
// tab, the compiler's messages below ("Zeile n : ..." jumps there), the listing and the
// compiler's tree beside the text, and a small watch table of symbols that is kept in the
// project's "WatchValues.xml". Opened for "*.ST" files (F3, the block history).

#include <memory>
#include <string>

#include "plc/editors/S7EditorList.h"
#include "shell/ui/MdiChildWindow.h"

class QLabel;
class QMenuBar;
class QPlainTextEdit;
class QTabWidget;
class QTreeWidget;
class TSTBau;
class TErrList;

class QTimer;
class QTreeWidgetItem;
class TTavuStringGrid;
namespace korvex::editors {
class TFuncDataSet;
}
namespace korvex::controls {
class IntfInfoValueList;
}
namespace korvex::compiler {
struct TStTreeItem;
}

namespace korvex::editors::ui {

class TFuncGrid;

class TSTEditor : public shell::ui::TMDIChildWindow, public IDataEditor {
    Q_OBJECT
public:
    // Opens the block of the file (a name in the project folder); raises when it cannot be
    // read. Without a file name a new, empty block of the kind, named when it is first saved.
    TSTEditor(QMdiArea* area, TS7EditorList& list, const std::string& fileName, TOpt kind = FCSOpt);
    ~TSTEditor() override;

    TSTBau& Bau() const { return *FBau; }
    QPlainTextEdit* Code() const { return FCode; }
    QPlainTextEdit* Messages() const { return FMessages; }
    QPlainTextEdit* Listing() const { return FAssembler; }
    QTreeWidget* MetaTree() const { return FMetaTree; }
    // The watch table's operands bound again to their signals, and their values now.
    void BindWatch();
    void RefreshWatch();
    ::TTavuStringGrid* Watch() const { return FWatch; }
    QString StatusText(int panel) const;

    // "Über&tragen": saves, compiles and lists the compiler's messages.
    void Compile();
    void FillMeldFenster(const TErrList& errors);
    // "Speichern unter...": the text of the pane under a name of the project folder; false
    // when nothing was written.
    bool SaveAsTavu(const std::string& fileName);
    void SetZeichNr(int32_t pos);

    void SaveSpsProg() override;
    void SaveAs() override;
    void SaveIni() override;
    shell::TMDIChildTypes MDITypeToEnum() const override { return shell::mcSTEditor; }
    std::vector<shell::ui::TChildMenu> ChildMenus() const override { return FChildMenus; }

    // IDataEditor
    TOpt EditorKind() const override { return FCSOpt; }
    uint16_t EditorNr() const override { return 0; }
    std::string EditorName() const override;
    bool EditorModified() override;
    void EditorSave() override { SaveSpsProg(); }
    void ShowEditorWindow() override;
    void CloseEditorWindow() override { close(); }
    void FreeEditorWindow() override { close(); }
    void EditorMarkLocation(TLocation&) override {}
    void EditorGotoCharPos(int32_t pos) override { SetZeichNr(pos); }
    // The pane's text is searched as the block's lines; what is replaced goes into the pane as
    // one edit (the window is marked changed, Ctrl+Z takes it back, its save writes it).
    bool EditorSearch(TSearchDaten& data) override;

    // Asks "Speichern unter" for a file name (tests replace it); empty: cancelled.
    static std::function<std::string(QWidget*)>& AskSaveAsName();

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    void LoadWatch();
    void SaveWatch();
    void ShowCaret();
    std::vector<std::string> WatchSymbols() const;
    void FillTree(QTreeWidgetItem* parent, const std::vector<korvex::compiler::TStTreeItem>& items);

    TS7EditorList& FList;
    std::unique_ptr<TSTBau> FBau;
    std::unique_ptr<korvex::editors::TFuncDataSet> FFuncDataSet;
    QMenuBar* FMenuBar = nullptr;
    std::vector<shell::ui::TChildMenu> FChildMenus;
    QTabWidget* FTabs = nullptr;
    QPlainTextEdit* FCode = nullptr;
    QPlainTextEdit* FAssembler = nullptr;
    QPlainTextEdit* FMessages = nullptr;
    QTreeWidget* FMetaTree = nullptr;
    TFuncGrid* FGrid = nullptr;
    ::TTavuStringGrid* FWatch = nullptr;
    std::unique_ptr<korvex::controls::IntfInfoValueList> FWatchList;
    QTimer* FWatchTimer = nullptr;
    std::vector<std::string> FBoundSymbols;  // the operands the watch list was bound to
    QLabel* FPanels[3] = {};
};

}  // namespace korvex::editors::ui
