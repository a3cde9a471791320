#pragma once
// The 2D plant window's drawing area over the window model (::TGraf2DForm): the model
// keeps view plane, zoom, scroll positions and the ini section, makes the pictures over
// the visual element list and lays them out; this widget is the window's one canvas: it
// paints every picture's images on it (Qt's backing store double-buffers every paint),
// asks the images where the mouse is on an element, keeps the window's one in-place
// editor, and handles the mouse, the keyboard and element types dropped from the palette.
// The MDI child that frames it lives with the main window.

#include <QRegion>
#include <QStaticText>
#include <QTimer>

#include <utility>
#include <QWidget>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "controls/ui/SimpleWidgets.h"
#include "plant/ModulFactory.h"
#include "views/ElBild.h"
#include "views/ElBildClasses.h"
#include "views/ElBildLayout.h"
#include "views/ElFrame.h"
#include "views/Graf2DForm.h"
#include "views/Graf2DHost.h"
#include "views/VisuGlobals.h"

class TEl;
class QCursor;
class QMenu;
class QPainter;
class QScrollBar;

namespace korvex::views::ui {

class TGraf2DForm;

// The palette's drag carries the element type's stream name under this MIME type.
inline constexpr const char* kElClassMime = korvex::kElClassDragMime;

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
    void RemoveBild(TElBildxD* bild) override;
    void GrafikDeRegisterAndFreeBilder() override;
    // The repaint of the redraw cycle: the pictures marked since the last one are laid out
    // again, every other one as far as its element moved; while the plant runs the scan is
    // held for the walk.
    void GrafikRefreshGrafik() override;
    // What the last refresh asked to repaint: the old and new places of the pictures that
    // changed (the whole window when they were many or large).
    const QRegion& LastRefreshArea() const noexcept { return FLastRefreshArea; }
    // The topmost picture whose image takes the mouse at a client point (nullptr where the
    // mouse passes to the background), and the image.
    TElBild* BildAt(QPoint p, TElImage** image = nullptr);
    // The hint of the picture under the point while the plant stands (empty elsewhere and
    // while it runs: then the pictures show no hints).
    QString HintAt(QPoint p);
    // The client point of a frame handle of a picture (its top-left corner).
    QPoint HandlePos(const TElBild& b, TDragZone zone) const;
    void LayoutBild(TElBild& b, bool force);
    // Lays every picture out while the scan is held (the redraw reads what the scan writes).
    void LayoutAllHeld(bool force);
    // The picture's image rectangle in client pixels.
    static QRect ImageRect(const TElBild& b);

    // ---- the window's in-place editor ----
    void OpenInplaceEditor(TInplaceEditorBild& bild) override;
    void CancelInplaceEditor(const TElBild* bild) override;
    controls::ui::TElInplaceEditor* InplaceEditor() const noexcept { return FInplaceEditor; }
    // The edited text goes to the picture; a text its display refuses is reported.
    void TakeInplaceEdit(const std::string& text);

    // ---- blinking: the picture of the element toggles BlinkAnzahl times ----
    void StartBlinken() override;
    void StartBlinken(TEl* el);
    bool Blinkt() const { return TimerBlinken.isActive(); }
    int32_t BlinkAnzahl = 3;

    // The drop of a palette type at a client point: the new element, one undo step.
    TEl* DropElemClass(const std::string& streamName, QPoint pos, TEl* target = nullptr,
                       const TElCreateOpts* opts = nullptr);

    // Status-bar field 5 while the plant stands and nothing is selected: the plant point
    // under the mouse in metres ("x: 1.234 y: 0.500 z: 0.000").
    std::string MousePosText(QPoint pos) const;

    // The background's context menu (built on first use); its items' states follow the
    // selection each time it opens (UpdatePopupStates).
    QMenu* ElStatikPopupMenu();
    void UpdatePopupStates();
    // A right press on a picture (plant stopped): released within half the double-click
    // time it opens the property form (Ctrl: the script, Shift: the drive); held longer,
    // the element menu opens 5 pixels right of and below the press.
    bool ElTimerActive() const { return ElTimer.isActive(); }
    void ElTimerFired();
    // One step of the drag timer: a picture dragged past an edge scrolls the window, and
    // the selection follows the mouse.
    void DragTimerTick(QPoint mouse);
    bool DragTimerActive() const { return FDragTimer.isActive(); }
    // The cursor the window shows for the views' cursor mode (our own pictures for the
    // search and zoom modes).
    static QCursor ModeCursor(TCursorMode mode);

    void InvalidateWindow() override { update(); }
    bool PlantExtent(TVect& lo, TVect& hi) override;
    // The window became the active one: the next press on the background keeps the
    // selection (the user only meant to bring the window forward).
    void Activated() { FFrischAktiviert = true; }
    // The window goes: its pictures are freed and no new ones are made.
    void BeginClose();
    bool ShowsDragHand() const override { return FDragBild != nullptr; }

    // What the frame does for the model's window hooks.
    std::function<void(const std::string&)> OnCaption;
    std::function<void(int32_t, int32_t, int32_t, int32_t)> OnWindowBounds;
    std::function<void(int32_t)> OnWindowState;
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
    void SetWindowState(int32_t state) override {
        if (OnWindowState) OnWindowState(state);
    }
    void SetClientSizeOfWindow(int32_t w, int32_t h) override;
    void BringToFront() override;
    void SetBackColor(int32_t color) override;
    TElBildxD* CreateBild(TEl& el) override;
    void AddBildZuGraf2D(TElBildxD* bild) override;
    bool Closing() const override { return FClosing; }

    bool event(QEvent* e) override;
    void ShowHintDeaktivieren() override;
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
    // True while the views redraw (the window's refresh follows and repaints what changed).
    static bool InRedraw();
    void RepaintAreas(const std::vector<TPxlRect>& areas);
    QRegion FLastRefreshArea;
    // The background of the painted area: the white play space, hatched outside it.
    void PaintBackground(QPainter& p, const QRegion& area);
    void SyncFrames();
    void UpdateCursor(TElImage* image);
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

    bool FClosing = false;
    controls::ui::TElInplaceEditor* FInplaceEditor = nullptr;
    TInplaceEditorBild* FEditBild = nullptr;
    bool FShownOnce = false;
    // A window opened without a view of its own frames the plant as soon as its pictures
    // are there (unless the user took the view over before).
    bool FFrameThePlant = false;
    void FrameThePlant();
    bool PlantHasElements();
    bool FHadScrollPos = false;  // the window's section gave its scroll positions

    // ---- the running plant's mouse: operator pictures take it ----
    void RunMouseDown(TElBild& b, TElImage& img, QPoint pos, Qt::KeyboardModifiers m);
    void RunSlide(TElBild& b, QPoint pos);
    void RunMouseUp(QPoint pos);
    // The picture the left button went down on while the plant ran: it gets the release
    // wherever the mouse is then.
    TElBild* FRunBild = nullptr;

    // mouse state
    // Set when the window becomes active; the first press after it keeps the selection.
    bool FFrischAktiviert = false;
    bool StopClickLeft = false;
    bool MacheMausKasten = false;
    QPoint FBandStart, FBandEnd;
    bool FPanAktiv = false;
    QPoint FPanPos;
    // a picture drag of the selection: the press point and the move applied so far
    TElBild* FDragBild = nullptr;
    // the picture a left press took: it goes behind the others at the release
    TElBild* FPressedBild = nullptr;
    // the picture the last left click took (a double click that follows is its own)
    TElBild* FClickedBild = nullptr;
    QPoint FBildPress;
    TVect FDragApplied{};
    // a label drag: the picture, the last mouse point, the press point
    TElBild* FLabelBild = nullptr;
    QPoint FLabelLast, FLabelPress;
    bool FLabelAsked = false;
    // a handle drag
    TElBild* FFrameBild = nullptr;
    TDragZone FFrameZone = dzM;
    // a line's end dragged by its handle: the picture, which end, the press and the pointer
    TElBild* FLineBild = nullptr;
    bool FLineEnd = false;  // the end point, else the start point
    QPoint FLinePress, FLineNow;
    // The end points of the line drag in window pixels: the fixed one, the dragged one.
    std::pair<QPoint, QPoint> LineDragPixels() const;
    void EndLineDrag();

    // The end of a press in one of the views' cursor modes (father, master, friend, zoom):
    // true when the press was used up.
    bool CursorModePress(TElBild* bild, QPoint pos, Qt::MouseButton button, Qt::KeyboardModifiers m);
    void ApplyPictureDrag(QPoint pos, Qt::KeyboardModifiers m);
    void MoveLabelTo(QPoint pos);

    QTimer ElTimer;
    QPoint FPopupPoint;
    QTimer FDragTimer;

    // The labels' texts laid out for painting, by text.
    std::map<std::string, QStaticText> FLabelTexts;

    QTimer TimerBlinken;
    TEl* FBlinkEl = nullptr;
    int32_t FBlinkCount = 0;
    QMenu* FPopup = nullptr;
};

}  // namespace korvex::views::ui
