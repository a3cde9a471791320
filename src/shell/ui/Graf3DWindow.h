#pragma once
// The MDI child "3D-Ansicht" that frames the 3D window's drawing area: its menu "A&nsicht"
// (lines or filled, attractor, named views, home position), its section "009_000" with the
// window's placement, printing of the view, and the installation in the main window (the
// part's window maker for number -1, the menu hook "Graf3D", the properties dialog).

#include <memory>
#include <vector>

#include "shell/ui/MdiChildWindow.h"
#include "views/GrafxDForm.h"

class TAnlageVisu;
class QAction;

namespace korvex::views::ui {
class TGraf3DWidget;
}

namespace korvex::shell::ui {

class TGraf3DWindow : public TMDIChildWindow, public IGrafxDFrame {
    Q_OBJECT
public:
    TGraf3DWindow(QMdiArea* area, TAnlageVisu* part);
    ~TGraf3DWindow() override;

    views::ui::TGraf3DWidget& Widget() const { return *FWidget; }
    TGrafxDForm& FramedGraf() override;
    TMDIChildTypes MDITypeToEnum() const override { return mcGLGrafForm; }
    std::string IniSection() const override;
    // The model writes the whole section (placement included) with the project.
    void SaveIni() override {}
    void ReadIni() override {}
    void ShowWindow() override;
    void CloseWindow() override;
    void MDIActivate() override;
    int32_t HelpContext() const override { return 25; }
    // The print dialog, then the view as drawn with the date, time and project folder.
    void PrintDoc() override;
    std::vector<TChildMenu> ChildMenus() const override { return FChildMenus; }
    // "3D-Blickwinkel": the view chooser.
    void BlickwinkelClick();
    void UpdateMenuStates();
    QAction* MenuAction(const QString& caption) const;
    // The image printed: the frame with its line of date, time and folder.
    QImage PrintImage();

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    void MakeMenus();
    void KeepInsideArea();
    views::ui::TGraf3DWidget* FWidget;
    std::vector<TChildMenu> FChildMenus;
    QAction* FLinien = nullptr;
    QAction* FGefuellt = nullptr;
    QAction* FAttraktor = nullptr;
    bool FShown = false;
    // The drawing area when it is not the window's widget (no OpenGL on the platform).
    std::unique_ptr<QWidget> FDetached;
};

// The plant views make their 3D window in the MDI area (number -1 of the window maker,
// which the 2D windows' installation set) and the menu entry opens it.
void InstallGraf3DWindow(TAnlageVisu& visu, QMdiArea* area);
// The open 3D window, or nullptr.
TGraf3DWindow* FindGraf3D(QMdiArea* area);

}  // namespace korvex::shell::ui
