#pragma once
// The MDI child that frames a 2D plant window: a window of the plant views part, which
// finds the window model in the drawing area it frames. Caption, bounds and the ini section
// are the model's; Esc closes it.

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>
#include <string>

#include "shell/ui/MainItemMenus.h"
#include "shell/ui/MdiChildWindow.h"
#include "views/GrafxDForm.h"

class TAnlageVisu;
class QAction;
class QMenu;

namespace korvex::views::ui {
class TGraf2DForm;
}

namespace korvex::shell::ui {

class TGraf2DWindow : public TMDIChildWindow, public IGrafxDFrame {
    Q_OBJECT
public:
    // The window number is VisuGlobals().NextGrafNum, as the part sets it.
    TGraf2DWindow(QMdiArea* area, TAnlageVisu* part);
    ~TGraf2DWindow() override;

    views::ui::TGraf2DForm& Form() const { return *FForm; }
    TGrafxDForm& FramedGraf() override;
    int32_t GrafNum() const;
    TMDIChildTypes MDITypeToEnum() const override { return mcNewGrafForm; }
    void ShowWindow() override;
    // The part has let the window go: its pictures go at once, as the project may free the
    // plant before Qt frees the window.
    void CloseWindow() override;
    // The model's own section: the part saves it with the project.
    std::string IniSection() const override;
    void SaveIni() override {}
    void ReadIni() override {}
    // "Grafik-Fenster Eigenschaften" of this window, modal.
    void GrafikPropsClick();
    // Activation shows the selection and the window's plane on the main window's bars;
    // deactivation empties the element and coordinate fields.
    void MDIActivate() override;
    void MDIDeactivate() override;
    // The page of the selected element's class (20 for two elements).
    int32_t HelpContext() const override;
    // The print dialog, then the window scaled to the page.
    void PrintDoc() override;
    // "&Bearbeiten", "&Anlage" and "A&nsicht" of this window in place of the main menus.
    std::vector<TChildMenu> ChildMenus() const override { return FChildMenus; }
    // Every item's state as it shows when its menu opens (captions, ticks, enabling).
    void UpdateMenuStates();
    // The window's item of a caption (as the menus show it, with "&"), for tests.
    QAction* MenuAction(const QString& caption) const;

protected:
    void closeEvent(QCloseEvent* e) override;
    void moveEvent(QMoveEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void KeepBounds();
    void MakeMenus();
    // An item that runs the main menu's entry `name` and shows its state.
    QAction* MainItem(QMenu* menu, const char* name, const QString& caption = {});
    QAction* Item(QMenu* menu, const QString& caption, std::function<void()> onClick);
    views::ui::TGraf2DForm* FForm;
    std::vector<TChildMenu> FChildMenus;
    TMainItems FMainItems;
    QAction* FDim[3] = {};
    QAction* FAttraktor = nullptr;
    QMetaObject::Connection FStateConnection;
};

// The plant views make their 2D windows in the MDI area: the window maker, the active
// child and the properties dialog.
void InstallGraf2DWindows(TAnlageVisu& visu, QMdiArea* area);
// The open 2D window with that number, or nullptr.
TGraf2DWindow* FindGrafik(QMdiArea* area, int32_t grafNum);

}  // namespace korvex::shell::ui
