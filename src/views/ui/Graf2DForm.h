#pragma once
// The 2D plant window's drawing area: it holds one picture per element shown in its view
// plane, lays them out for its zoom and scroll position, paints them through their
// painters (Qt's backing store double-buffers every paint), and handles the mouse, the
// keyboard and element types dropped from the palette. The MDI child that frames it
// lives with the main window.

#include <QTimer>
#include <QWidget>
#include <memory>
#include <string>
#include <vector>

#include "views/ElBildClasses.h"
#include "views/ElBildLayout.h"
#include "views/ElFrame.h"
#include "views/PxlAllTypes.h"

class TEl;
class QMenu;

namespace korvex::views::ui {

// The palette's drag carries the element type's stream name under this MIME type.
inline constexpr const char* kElClassMime = "application/x-korvex-elclass";

// One element's picture in one window.
struct TElBild {
    TEl* FMutterEl = nullptr;
    std::string BildClass;
    TBildBase Base = TBildBase::Cart;
    std::unique_ptr<TPxlAllTypes> Painter;
    TPxlRect Bounds;
    TVect LastAbsPos{}, LastSize{};
    int32_t LastEZoom = 0;
    bool FVisible = true;
    bool FImageVisible = true;  // toggled while the picture blinks
    std::unique_ptr<TElemFrame> Frame;
    int32_t FrameSelCount = 0;  // the selection size the frame was made for
    // Taken from the element while the scan is held, so that painting never reads an
    // element the simulation writes: the pen by the picture class's colour rule, and a
    // line picture's ends in image pixels.
    TColor PenColor = 0;
    TVec2 LineP1{}, LineP2{};
};

// The pen of a picture by its class's colour rule: belts red while their drive turns,
// drive-state pictures in the active colour while running, light sensors in the paint
// colour, every other picture in the element's colour.
TColor BildPenColor(const TElBild& b);

class TGraf2DForm : public QWidget {
    Q_OBJECT
public:
    explicit TGraf2DForm(int32_t grafNum, QWidget* parent = nullptr);
    ~TGraf2DForm() override;

    // ---- geometry ----
    int32_t GrafNum() const noexcept { return FGrafNum_0; }
    TBlickRichtung Richtung() const noexcept { return FRichtung; }
    void BlickRichtungSetzen(TBlickRichtung r);
    int32_t Zoom_my_pxl() const noexcept { return FZoom_my_pxl; }
    // A zoom below 1 µm per pixel is raised to 1, one above 1000000 capped.
    void SetZoom_my_pxl(int32_t z);
    void ZoomPlus();
    void ZoomMinus(double f);
    void SetScrollPos(int32_t h, int32_t v);
    int32_t HorzScrollPos() const noexcept { return FHorzScrollPos; }
    int32_t VertScrollPos() const noexcept { return FVertScrollPos; }
    int32_t WeissBreite_pxl() const noexcept;
    int32_t WeissHoehe_pxl() const noexcept;
    TBildView View() const noexcept;

    // ---- pictures ----
    // Every shown element gets its picture (existing ones stay).
    void GrafikRegisterBilder();
    void GrafikDeRegisterAndFreeBilder();
    void GrafikReRegisterBilder();
    // The redraw cycle: pictures come and go with their elements, changed ones are laid out
    // again and the window repaints. While the plant runs the scan is held for the walk.
    void GrafikRefreshGrafik();
    const std::vector<std::unique_ptr<TElBild>>& GrafikBildList() const noexcept { return FBilder; }
    TElBild* BildMitMutterElSchonDa(const TEl* el) const;
    // The topmost picture under a client point (nullptr over the background).
    TElBild* BildAt(QPoint p) const;
    // The client point of a frame handle of a picture (its top-left corner).
    QPoint HandlePos(const TElBild& b, TDragZone zone) const;

    // ---- blinking: the picture of the element toggles BlinkAnzahl times ----
    void StartBlinken(TEl* el);
    bool Blinkt() const { return TimerBlinken.isActive(); }
    int32_t BlinkAnzahl = 3;

    // The drop of a palette type at a client point: the new element, one undo step.
    TEl* DropElemClass(const std::string& streamName, QPoint pos, TEl* target = nullptr);

    // Status-bar field 5 while the plant stands and nothing is selected: the plant point
    // under the mouse in metres ("x: 1.234 y: 0.500 z: 0.000").
    std::string MousePosText(QPoint pos) const;

    // The background's context menu (built on first use).
    QMenu* ElStatikPopupMenu();

signals:
    void CloseRequested();

protected:
    void paintEvent(QPaintEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dragMoveEvent(QDragMoveEvent* e) override;
    void dropEvent(QDropEvent* e) override;

private:
    void LayoutBild(TElBild& b, bool force);
    void SyncFrame(TElBild& b, int32_t selCount);
    void EndPictureDrag();
    void OnTimerBlinken();
    void ShowPopupAt(QPoint global);
    void ShowMousePos(QPoint pos);

    int32_t FGrafNum_0;
    TBlickRichtung FRichtung = brXY;
    int32_t FZoom_my_pxl = 10000;
    int32_t FHorzScrollPos = 0, FVertScrollPos = 0;
    std::vector<std::unique_ptr<TElBild>> FBilder;

    // mouse state
    bool StopClickLeft = false;
    bool MacheMausKasten = false;
    QPoint FBandStart, FBandEnd;
    bool FPanAktiv = false;
    QPoint FPanPos;
    // a picture drag of the selection: the press point and the move applied so far
    TElBild* FDragBild = nullptr;
    QPoint FBildPress;
    TVect FDragApplied{};
    // a handle drag
    TElBild* FFrameBild = nullptr;
    TDragZone FFrameZone = dzM;

    QTimer TimerBlinken;
    TEl* FBlinkEl = nullptr;
    int32_t FBlinkCount = 0;
    QMenu* FPopup = nullptr;
    bool FShownOnce = false;
};

// The open 2D windows, in the order they were made.
const std::vector<TGraf2DForm*>& Graf2DForms();

// The raster the arrow keys and picture drags snap to (micrometres).
int32_t& ViewRaster();

}  // namespace korvex::views::ui
