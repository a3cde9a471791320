#pragma once
// The block editor window of code blocks: the interface declaration as a grid, the comment of
// the current network, the network as STL text and the status bar with the operand of the
// caret's line, with the menus "&Bearbeiten", "Baustein" and "A&nsicht" and the context
// menus of the text. Its logic is the block editor core; this class is its window.

#include <QPointer>
#include <memory>
#include <optional>
#include <string>

#include "plc/editors/DeklaDataSet.h"
#include "plc/editors/S7EditorCore.h"
#include "shell/ui/MdiChildWindow.h"

class QAction;
class QLabel;
class QMenu;
class QMenuBar;
class QPlainTextEdit;
class QProgressBar;
class QTableWidget;
class QMdiArea;
class QSplitter;
class QStackedWidget;
class QScrollBar;

namespace korvex::editors {
class TS7EditorList;
}
namespace korvex::controls::ui {
class TSimUpDnControl;
}

namespace korvex::editors::ui {

class TAwlMemo;
class TFuncGrid;
class TFupWidget;

class TS7Editor : public shell::ui::TMDIChildWindow, public IS7EditorView {
    Q_OBJECT
public:
    // The window of the block of that kind and number (made when the program has none),
    // registered in `list` while it lives.
    TS7Editor(QMdiArea* area, TS7EditorList& list, TOpt kind, uint16_t nr);
    ~TS7Editor() override;

    TS7EditorCore& Core() { return *FCore; }
    TAwlMemo* Memo() const { return FMemo; }
    TFupWidget* Diagram() const { return FFup; }
    // The diagram's context menu as it opens now.
    QMenu* PrepareFupMenu();
    // "FUP-Elemente" / "KOP-Elemente": the palette, and the chosen element at the cursor.
    void TBFUPAuswahlClick();
    QPlainTextEdit* KommMemo() const { return FKommMemo; }
    // The interface pane.
    TFuncGrid* Grid() const { return FGrid; }
    QMenuBar* MenuBar() const { return FMenuBar; }
    // The action of a caption in the window's menus and context menus, for tests.
    QAction* FindAction(const QString& caption) const;
    QString StatusText(int32_t panel) const;
    // The context menu the text shows now (the status display's during it).
    QMenu* PrepareContextMenu();

    // "Drucken": the print dialog, then the block on the chosen printer.
    void PrintDoc() override;
    void SaveAs() override;
    // The interface pane's pending edit and column widths go into the block first.
    void SaveSpsProg() override;
    void SaveIni() override;
    uint32_t GetNativeToolbar() const override;
    shell::TMDIChildTypes MDITypeToEnum() const override { return shell::mcS7Editor; }
    // "&Bearbeiten", "Baustein" and "A&nsicht" take the places of the main window's menus.
    std::vector<shell::ui::TChildMenu> ChildMenus() const override;
    // The STL/FBD/LAD buttons and "Baustein beobachten" of the main tool bars.
    bool MainToolButtonClick(std::string_view button) override;

    // IS7EditorView
    IAwlMemoText& MemoText() override;
    std::vector<std::string> CommentLines() const override;
    void SetCommentLines(const std::vector<std::string>& lines) override;
    bool CommentModified() const override;
    void SetCaption(const std::string& caption) override;
    void ShowDeclaration(TS7Bau& bau) override;
    void SetWatchButtons(bool on) override;
    void ShowProgressBar(bool visible) override;
    void SetSymbolicChecked(bool on) override;
    void ShowEditorWindow() override;
    void CloseEditorWindow() override;
    void FreeEditorWindow() override;
    std::string AskSaveFileName(const std::string& defaultName, int32_t filterIndex) override;
    void ShowDiagram(bool diagram) override;
    void SetDarChecked(TDar dar) override;
    void ShowDiagramOperand(const std::string& text, const std::string& address, int32_t error) override;

protected:
    void closeEvent(QCloseEvent* e) override;
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    // Placed from the block's window properties inside the MDI area.
    void Place();
    void MakeMenus();
    void MakeContextMenus();
    QAction* Act(QMenu* menu, const QString& caption, std::function<void()> onClick,
                 const QKeySequence& key = {});
    void OperandAusAnlage();
    void StoreInterfaceLayout();
    // The diagram's leaf under the cursor takes the operand of the selected plant element; a
    // click does so only for a placeholder while one element is selected.
    void FupOperandAusAnlage(bool fromClick);
    // The operand of the single selected plant element (chosen when it has several).
    std::optional<std::string> ChoosePlantOperand();
    // "Breakpoint" / "Edit Breakpoint" of the diagram: the network's FBD/LAD breakpoint.
    void FupBreakCommand(bool edit);
    void FindClick();

    TS7EditorList& FList;
    QMenuBar* FMenuBar = nullptr;
    std::vector<shell::ui::TChildMenu> FChildMenus;
    TFuncGrid* FGrid = nullptr;
    std::unique_ptr<TFuncDataSet> FFuncDataSet;
    QPlainTextEdit* FKommMemo = nullptr;
    TAwlMemo* FMemo = nullptr;
    QStackedWidget* FStack = nullptr;
    TFupWidget* FFup = nullptr;
    QScrollBar* FFupV = nullptr;
    QScrollBar* FFupH = nullptr;
    QMenu* FPMFup = nullptr;
    QAction* FAwlAct = nullptr;
    QAction* FFupAct = nullptr;
    QAction* FKopAct = nullptr;
    // An element command of the tool bars: the status display ends first.
    void FupCommand(const std::function<void(TFupControl&)>& command, bool fupWennLeer);
    QSplitter* FSplitter = nullptr;
    controls::ui::TSimUpDnControl* FUpDn = nullptr;
    std::array<QLabel*, 4> FPanels{};
    QProgressBar* FProgress = nullptr;
    QMenu* FPMAwl = nullptr;
    QMenu* FPMAwlWatch = nullptr;
    QAction* FWatchAction = nullptr;
    QAction* FSymbolisch = nullptr;
    QAction* FSymbolInfo = nullptr;
    std::string FFindText;
    bool FFindDown = true;
    bool FShown = false;
    bool FFreeing = false;
    bool FClosed = false;  // closed once: its block may be gone, the window waits to be deleted
    std::unique_ptr<TS7EditorCore> FCore;
};

}  // namespace korvex::editors::ui
