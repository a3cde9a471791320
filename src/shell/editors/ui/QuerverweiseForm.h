#pragma once
// "Querverweise innerhalb des SPS-Programms": every use of every operand of the program, one
// row a use, opened at an operand by the main menu, the tool bar and message 3084 (editors,
// tables, signal forms). From a row the block editor (Alt+E), the address table (Alt+A) or
// the symbol table (Alt+S) opens; letter keys jump to operand kinds. At most one exists.

#include <QPointer>
#include <memory>

#include "plc/editors/QuerList.h"
#include "shell/ui/MdiChildWindow.h"

class QMenu;
class QStatusBar;
class QTreeView;

namespace korvex::shell::ui {
class TFormHaupt;
}

namespace korvex::editors::ui {

class TQuerModel;

class TQuerverweiseForm : public shell::ui::TMDIChildWindow {
    Q_OBJECT
public:
    explicit TQuerverweiseForm(QMdiArea* area);
    ~TQuerverweiseForm() override;

    void RefreshQuerList();
    void GotoOperand(const TOper& oper);
    void GotoFirstOperand(const TOptSet& kinds);
    // The jumps from the selected row (nothing without one).
    void GotoEditor();
    void GotoAdrTable();
    void GotoSymTable();

    const TQuerList& List() const { return FList; }
    QTreeView* View() const { return FView; }
    QStatusBar* StatusBar() const { return FStatus; }
    int32_t SelectedRow() const;
    bool AutoOpened() const { return FAutoOpened; }

    void PrintDoc() override;
    void SaveIni() override;
    void ReadIni() override;
    void MDIActivate() override;
    shell::TMDIChildTypes MDITypeToEnum() const override { return shell::mcQuerverweise; }
    std::vector<shell::ui::TChildMenu> ChildMenus() const override;
    int32_t HelpContext() const override { return 55; }
    bool MainToolButtonClick(std::string_view button) override;

    static TQuerverweiseForm* Instance();
    // Set while the program ends: a window open then reopens with the project.
    static bool& ProgramEnding();

protected:
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void SelectRow(int32_t row);
    void LeaveForJump();

    TQuerList FList;
    TQuerModel* FModel = nullptr;
    QTreeView* FView = nullptr;
    QStatusBar* FStatus = nullptr;
    QMenu* FBearbeiten = nullptr;
    QMenu* FAnsicht = nullptr;
    QMenu* FPopup = nullptr;
    bool FAutoOpened = false;
};

// Shows the window (made and filled on first use) and selects the operand's rows; an
// operand without kind and symbol only shows the window.
TQuerverweiseForm& ShowQuerverweise(QMdiArea* area, const TOper* oper);
// Rebuilds the list when the active child is the cross-reference window.
void RefreshActiveQuerverweise(QMdiArea* area);

// The hooks of the cross references (menu, tool bar, 3084, reopening) and of the rewiring
// tool window (SPS → Umverdrahten).
void InstallCrossReferenceWindows(shell::ui::TFormHaupt& mainForm);
void UninstallCrossReferenceWindows();

}  // namespace korvex::editors::ui
