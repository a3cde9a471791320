#pragma once
// The base of every document window inside the main form: its class id, its window section
// in the project ini ("%.3d_%.3d" of class id and running window number) with the window's
// position, the tool bars it asks for, and the link to the project part that owns it (told
// of activation and destruction).

#include <QMdiSubWindow>
#include <cstdint>
#include <string>

#include "core/Projekt.h"
#include "shell/MdiChildPlacement.h"

class QMdiArea;

namespace korvex::shell::ui {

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
    virtual void MDIActivate();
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

protected:
    void FormCreate();
    bool ActiveChildMaximised() const;

private:
    void OnActivated();

    TProjectPart* FLinked;
    mutable uint16_t FClassID = 0;
    bool FCreateCalled = false;
    bool FActivateToCall = false;
};

}  // namespace korvex::shell::ui
