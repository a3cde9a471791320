#pragma once
// The MDI child that frames a 2D plant window: a window of the plant views part, which
// finds the window model in the drawing area it frames. Caption, bounds and the ini section
// are the model's; Esc closes it.

#include <cstdint>
#include <string>

#include "shell/ui/MdiChildWindow.h"
#include "views/GrafxDForm.h"

class TAnlageVisu;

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

protected:
    void closeEvent(QCloseEvent* e) override;
    void moveEvent(QMoveEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void KeepBounds();
    views::ui::TGraf2DForm* FForm;
};

// The plant views make their 2D windows in the MDI area: the window maker, the active
// child and the properties dialog.
void InstallGraf2DWindows(TAnlageVisu& visu, QMdiArea* area);
// The open 2D window with that number, or nullptr.
TGraf2DWindow* FindGrafik(QMdiArea* area, int32_t grafNum);

}  // namespace korvex::shell::ui
