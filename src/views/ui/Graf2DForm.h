#pragma once
// The 2D plant window's drawing area over the window model (::TGraf2DForm): the model
// keeps view plane, zoom, scroll positions and the ini section and makes the pictures over
// the visual element list; this widget lays the pictures out, paints them through their
// painters (Qt's backing store double-buffers every paint), and handles the mouse, the
// keyboard and element types dropped from the palette. The MDI child that frames it
// lives with the main window.

#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "views/ElBildClasses.h"
#include "views/ElBildLayout.h"
#include "views/ElBildxD.h"
#include "views/ElFrame.h"
#include "views/Graf2DForm.h"
#include "views/Graf2DHost.h"
#include "views/PxlAllTypes.h"

class TEl;
class QMenu;
class QPainter;
class QScrollBar;

namespace korvex::views::ui {

class TGraf2DForm;

// The palette's drag carries the element type's stream name under this MIME type.
inline constexpr const char* kElClassMime = "application/x-korvex-elclass";

// What an operator picture shows besides its outline.
struct TRunLook {
    enum TKind : uint8_t { None, Button, Lamp, Slider } Kind = None;
    bool On = false;         // a button pressed, a lamp lit
    TColor Color = 0;        // the button's or the lamp's colour
    bool Vertical = false;   // a slider's orientation
    int64_t Pos = 0, Min = 0, Max = 0;  // a slider's track: the thumb and the bounds
};

// One element's picture in one window. Its Draw lays it out for the window's zoom and
// scroll position.
class TElBild : public TElBildxD {
public:
    TElBild(TEl* el, TGraf2DForm* form);
    void Draw() override;
    void InvalidateImage() override { FForce = true; }

    std::string BildClass;
    TBildBase Base = TBildBase::Cart;
    std::unique_ptr<TPxlAllTypes> Painter;
    TPxlRect Bounds;
    TVect LastAbsPos{}, LastSize{};
    int32_t LastEZoom = 0;
    bool FForce = true;         // the next layout recomputes bounds and painter
    bool FImageVisible = true;  // toggled while the picture blinks
    std::unique_ptr<TElemFrame> Frame;
    int32_t FrameSelCount = 0;  // the selection size the frame was made for
    // Taken from the element while the scan is held, so that painting never reads an
    // element the simulation writes: the pen by the picture class's colour rule, and a
    // line picture's ends in image pixels.
    TColor PenColor = 0;
    TVec2 LineP1{}, LineP2{};
    // The run-time look of operator pictures, taken with the pen: a button shows its bit
    // (pressed while TRUE), a lamp its state, a slider its thumb on the track.
    TRunLook Look;

private:
    TGraf2DForm* FForm;
};

// The pen of a picture by its class's colour rule: belts red while their drive turns,
// drive-state pictures in the active colour while running, light sensors in the paint
// colour, every other picture in the element's colour.
TColor BildPenColor(const TElBild& b);

class TGraf2DForm : public QWidget, public ::TGraf2DForm {
    Q_OBJECT
public:
    // The window number comes from VisuGlobals().NextGrafNum; the window's ini section is
    // read at the end of the creation. The host outlives the window.
    explicit TGraf2DForm(TGraf2DHost& host, QWidget* parent = nullptr);
    ~TGraf2DForm() override;

    // What a layout needs of the model's geometry.
    TBildView View() const noexcept;

    // ---- pictures (the model registers them over the visual element list) ----
    TBildXdList GrafikBildList() const override;
    void RemoveBild(TElBildxD* bild) override;
    void GrafikDeRegisterAndFreeBilder() override;
    // The repaint of the redraw cycle: the pictures marked since the last one are laid out
    // again, every other one as far as its element moved; while the plant runs the scan is
    // held for the walk.
    void GrafikRefreshGrafik() override;
    const std::vector<std::unique_ptr<TElBild>>& Bilder() const noexcept { return FBilder; }
    TElBild* BildMitMutterElSchonDa(const TEl* el) const;
    // The topmost picture under a client point (nullptr over the background): operator
    // pictures (buttons, lamps, sliders) anywhere on them, other pictures on their outline.
    TElBild* BildAt(QPoint p) const;
    // The client point of a frame handle of a picture (its top-left corner).
    QPoint HandlePos(const TElBild& b, TDragZone zone) const;
    void LayoutBild(TElBild& b, bool force);

    // ---- blinking: the picture of the element toggles BlinkAnzahl times ----
    void StartBlinken() override;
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

    void InvalidateWindow() override { update(); }
    // The window goes: its pictures are freed and no new ones are made.
    void BeginClose();
    bool ShowsDragHand() const override { return FDragBild != nullptr; }

    // What the frame does for the model's window hooks.
    std::function<void(const std::string&)> OnCaption;
    std::function<void(int32_t, int32_t, int32_t, int32_t)> OnWindowBounds;
    std::function<void(int32_t, int32_t)> OnClientSizeOfWindow;
    std::function<void()> OnBringToFront;

signals:
    void CloseRequested();

protected:
    // ---- hooks of the window model ----
    void GrafikDrawGesamt() override;
    void ScrollBarsChanged() override;
    void SetCaption(const std::string& caption) override;
    void SetWindowBounds(int32_t left, int32_t top, int32_t width, int32_t height) override;
    void SetClientSizeOfWindow(int32_t w, int32_t h) override;
    void BringToFront() override;
    void SetBackColor(int32_t color) override;
    TElBildxD* CreateBild(TEl& el) override;
    void AddBildZuGraf2D(TElBildxD* bild) override;
    bool Closing() const override { return FClosing; }

    void paintEvent(QPaintEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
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
    void LayoutAll(bool force);
    static void PaintRunLook(QPainter& p, const TElBild& b, const QRect& r);
    void SyncFrame(TElBild& b, int32_t selCount);
    void EndPictureDrag();
    void OnTimerBlinken();
    void ShowPopupAt(QPoint global);
    void ShowMousePos(QPoint pos);
    void ScrollBy(int64_t dh, int64_t dv);

    TGraf2DHost& FHost;

    // The model's scroll bars at the right and bottom edges; the client area is what they
    // leave.
    void PlaceScrollBars();
    QScrollBar* FHorzBar = nullptr;
    QScrollBar* FVertBar = nullptr;
    bool FSyncingBars = false;

    std::vector<std::unique_ptr<TElBild>> FBilder;
    bool FClosing = false;
    bool FShownOnce = false;
    bool FHadScrollPos = false;  // the window's section gave its scroll positions

    // ---- the running plant's mouse: operator pictures take it ----
    void RunMouseDown(TElBild& b, QPoint pos);
    void RunSlide(TElBild& b, QPoint pos);
    void RunMouseUp();
    // The picture the left button went down on while the plant ran: it gets the release
    // wherever the mouse is then.
    TElBild* FRunBild = nullptr;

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
};

}  // namespace korvex::views::ui
