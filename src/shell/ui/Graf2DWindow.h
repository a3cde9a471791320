#pragma once
// The MDI child that frames a 2D plant window: window number, caption, its project-ini
// section, and closing with Esc.

#include <cstdint>
#include <string>

#include "shell/ui/MdiChildWindow.h"

namespace korvex::views::ui {
class TGraf2DForm;
}

namespace korvex::shell::ui {

class TGraf2DWindow : public TMDIChildWindow {
    Q_OBJECT
public:
    TGraf2DWindow(QMdiArea* area, int32_t grafNum);
    ~TGraf2DWindow() override;

    views::ui::TGraf2DForm& Form() const { return *FForm; }
    int32_t GrafNum() const;
    TMDIChildTypes MDITypeToEnum() const override { return mcNewGrafForm; }
    // "Grafik-Fenster Eigenschaften" of this window, modal.
    void GrafikPropsClick();

private:
    views::ui::TGraf2DForm* FForm;
};

// The 2D window with that number (0 to 15): brought forward when it is open, else made.
TGraf2DWindow* ShowGrafik(QMdiArea* area, int32_t grafNum);
// The open 2D window with that number, or nullptr.
TGraf2DWindow* FindGrafik(QMdiArea* area, int32_t grafNum);

}  // namespace korvex::shell::ui
