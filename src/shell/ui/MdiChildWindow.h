#pragma once
// The base of every document window inside the main form: its class id, its window section
// in the project ini ("%.3d_%.3d" of class id and running window number) with the window's
// position, the tool bars it asks for, and the link to the project part that owns it (told
// of activation and destruction).

#include <QMdiSubWindow>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/Projekt.h"
#include "shell/MdiChildPlacement.h"

class QMdiArea;
class QMenu;

namespace korvex::shell {
class TMainMenu;
}

namespace korvex::shell::ui {

class TMDIChildWindow;

// What a child needs of the main window, without knowing it: the main window installs it.
class IMdiMainForm {
public:
    virtual ~IMdiMainForm() = default;
    // The child became active: its tool bars and its own menus.
    virtual void MdiChildActivated(TMDIChildWindow& child) = 0;
    // It is no longer the active child: the main window's menus again.
    virtual void MdiChildDeactivated(TMDIChildWindow& child) = 0;
    // It is closed or destroyed (the last child takes its tool bars along).
    virtual void MdiChildDestroying(TMDIChildWindow& child) = 0;
    // The main menu's commands, for a child's menus that offer the same items.
    virtual TMainMenu* MainMenu() { return nullptr; }
};

// A top-level menu of the child that takes the place of the main menu's menu of the same
// group index while the child is active (a new group index is put in by its order).
struct TChildMenu {
    int32_t GroupIndex;
    QMenu* Menu;
};

class TMDIChildWindow : public QMdiSubWindow, public IProjectPartWindow {
    Q_OBJECT
public:
    // `linked`: the project part the window belongs to (may be null). The window adds
    // itself to `area`; while the main form reads the project-local settings it first
    // reads its position from its section (call FormCreate() at the end of a subclass's
    // constructor, as the form's creation ends there).
    TMDIChildWindow(QMdiArea* area, TProjectPart* linked);
    ~TMDIChildWindow() override;

    // ---- slots the subclasses override ----
    virtual std::string IniSection() const;
    // Shows the window's tool bars and puts it first in its part.
    virtual void MDIActivate();
    // Called when another window (or none) becomes active.
    virtual void MDIDeactivate() {}
    virtual void SaveSpsProg();
    virtual void SaveAs() {}
    virtual void PrintDoc() {}
    virtual void SaveIni();
    virtual void ReadIni();
    // The main-form tool bars the window asks for: the bit of its class id.
    virtual uint32_t GetNativeToolbar() const { return 1u << ChildClassID(); }
    virtual void PositionToNull(int32_t& formZaehl);
    virtual TMDIChildTypes MDITypeToEnum() const { return mcNone; }
    // The window's own top-level menus (none: the main window's).
    virtual std::vector<TChildMenu> ChildMenus() const { return {}; }
    // The help page F1 shows while the window is active.
    virtual int32_t HelpContext() const { return 2; }
    // A button of the main window's tool bars that acts on the active child ("TbAwl",
    // "TbWatchDb" ...); false when the window has no such command.
    virtual bool MainToolButtonClick(std::string_view /*button*/) { return false; }

    uint16_t ChildClassID() const;
    TProjectPart* Linked() const { return FLinked; }
    bool CreateCalled() const { return FCreateCalled; }

    // IProjectPartWindow
    void ShowWindow() override;
    void CloseWindow() override;
    void MoveWindowTo(int32_t left, int32_t top) override;
    void ClearPartLink() override { FLinked = nullptr; }

    // The state and normal bounds as the project ini keeps them.
    TWindowPlacement Placement() const;
    void ApplyPlacement(const TWindowPlacement& p);

    // While set (the main form reads its project-local settings) new windows read their
    // sections when created.
    static bool& ReadingLocalIni();
    // The main window (none in tests of a child alone).
    static void SetMainForm(IMdiMainForm* mainForm);
    static IMdiMainForm* MainForm();

protected:
    void FormCreate();
    void closeEvent(QCloseEvent* e) override;
    bool ActiveChildMaximised() const;

private:
    void OnActivated();
    void OnStateChanged(Qt::WindowStates oldState, Qt::WindowStates newState);

    TProjectPart* FLinked;
    mutable uint16_t FClassID = 0;
    bool FCreateCalled = false;
    bool FActivateToCall = false;
};

}  // namespace korvex::shell::ui
