#include "views/ui/Graf2DForm.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStaticText>
#include <QToolTip>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>

#include "core/MessageBoxes.h"
#include "core/NumText.h"
#include "core/ScopeGuard.h"
#include "core/Settings.h"
#include "core/platform/MainFormMessages.h"
#include "core/platform/MessageQueue.h"
#include "plant/AnlageGlob.h"
#include "plant/El.h"
#include "plant/ElStatik.h"
#include "plant/ElUrsprung.h"
#include "plant/PlantLists.h"
#include "plant/SimGlobals.h"
#include "plant/SimulationU.h"
#include "plant/UnDo.h"
#include "views/AnlageVisu.h"
#include "views/ElBildKinds.h"
#include "views/VisuElemList.h"
#include "views/VisuGlobals.h"
#include "views/ui/QtCanvas2D.h"

namespace korvex::views::ui {

namespace {

constexpr TColor kGrey = 12632256;  // silver: the border of the white area

int32_t PlaneIndex(TBlickRichtung r) { return r == brYZ ? 1 : r == brXZ ? 2 : 0; }

bool Stopped() { return SimGlobals().Status() == Stop; }

TElemList& Selection() { return AnlageGlob().Selected; }

// Holds the scan while the main thread walks the plant's lists; always granted while the
// plant stands.
struct TListWalk : TSimulation::THold {
    explicit TListWalk(const TGraf2DHost& host)
        : THold(SimGlobals().Status() != Stop ? host.Simulation() : nullptr, std::chrono::milliseconds(200)) {}
};

// A user's edit shows at once: the views apply their queues and redraw (a request within
// the redraw interval is left to the main form's timer).
void RefreshViews() {
    if (TAnlageVisu* visu = AnlageVisu()) visu->RefreshGrafik();
}

// Never destroyed: windows held in statics of their own may go after it at exit.
std::vector<TGraf2DForm*>& OpenForms() {
    static auto* forms = new std::vector<TGraf2DForm*>;
    return *forms;
}

// An emptied plant frees every element: no picture may keep one, also when the views part
// has gone before the plant.
void DropAllPictures() {
    for (TGraf2DForm* f : OpenForms()) f->GrafikDeRegisterAndFreeBilder();
}

// The window's tool cursor as the images know it.
int16_t ToolCursor() {
    switch (VisuGlobals().CursorMode) {
        case cmFindFather: return crVCursor;
        case cmFindMaster: return crMCursor;
        case cmFindFriend: return crFCursor;
        default: return crDefault;
    }
}

Qt::CursorShape QtCursorOf(int16_t c) {
    switch (c) {
        case crVCursorFound:
        case crMCursorFound:
        case crFCursorFound:
        case crHandPoint: return Qt::PointingHandCursor;
        default: return Qt::ArrowCursor;
    }
}

// Sets the views' cursor mode; every window returns to its normal cursor with cmNormal.
void SetCursorMode(TCursorMode mode) {
    if (TAnlageVisu* visu = AnlageVisu()) visu->SetCursorMode(mode);
    else VisuGlobals().CursorMode = mode;
}

// The window's cursors of the search and zoom modes, drawn here: an arrow with the mode's
// letter (V father, M master, F friend) or a magnifier with plus or minus.
QPixmap ModeCursorPixmap(TCursorMode mode) {
    QPixmap pm(32, 32);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::white, 1));
    p.setBrush(Qt::black);
    if (mode == cmZoomIn || mode == cmZoomOut) {
        p.setPen(QPen(Qt::black, 3));
        p.drawLine(QPointF(17, 17), QPointF(28, 28));
        p.setPen(QPen(Qt::black, 2));
        p.setBrush(Qt::white);
        p.drawEllipse(QPointF(11, 11), 9, 9);
        p.drawLine(QPointF(6, 11), QPointF(16, 11));
        if (mode == cmZoomIn) p.drawLine(QPointF(11, 6), QPointF(11, 16));
        return pm;
    }
    const QPointF arrow[] = {{0, 0}, {0, 16}, {4, 12}, {7, 19}, {10, 18}, {7, 11}, {12, 11}};
    p.drawPolygon(arrow, 7);
    const char letter = mode == cmFindFather ? 'V' : mode == cmFindMaster ? 'M' : 'F';
    QFont f = p.font();
    f.setPixelSize(13);
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::black);
    p.setBrush(QColor(255, 255, 160));
    p.drawRect(QRectF(15.5, 15.5, 14, 14));
    p.drawText(QRectF(15.5, 15.5, 14, 14), Qt::AlignCenter, QString(QChar(letter)));
    return pm;
}

TShiftState ShiftOf(Qt::KeyboardModifiers m, bool dbl = false) {
    return {bool(m & Qt::ShiftModifier), bool(m & Qt::ControlModifier), bool(m & Qt::AltModifier), dbl};
}

void PaintArrowShape(QPainter& p, const TArrowControl& arrow, const TPxlRect& r);

// The arrows' pictures, drawn once per kind, orientation, colour and size and copied.
void PaintArrow(QPainter& p, const TArrowControl& arrow, const TPxlRect& r) {
    const auto* bmp = dynamic_cast<const TArrowControlBmp*>(&arrow);
    const uint64_t key = uint64_t(bmp ? static_cast<uint8_t>(bmp->BitmapKind()) + 1 : 0) << 56 |
                         uint64_t(arrow.Orientation()) << 48 | uint64_t(static_cast<uint16_t>(r.Width())) << 32 |
                         arrow.Color();
    static std::map<uint64_t, QImage> cache;
    auto it = cache.find(key);
    if (it == cache.end()) {
        if (cache.size() > 4096) cache.clear();  // colours are few; a bound all the same
        QImage img(r.Width(), r.Height(), QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::transparent);
        QPainter ip(&img);
        PaintArrowShape(ip, arrow, {0, 0, r.Width(), r.Height()});
        ip.end();
        it = cache.emplace(key, std::move(img)).first;
    }
    p.drawImage(r.Left, r.Top, it->second);
}

// A direction arrow, drawn here by kind and orientation in the element's colour: an
// arrow head (simple, linear movers, barriers), a pump's circle with its head, a valve's
// two heads tip to tip, a diode's head against its bar, a bypass's head over a line, a
// joint's ring; without orientation the plain square.
void PaintArrowShape(QPainter& p, const TArrowControl& arrow, const TPxlRect& r) {
    const QColor color = ToQColor(arrow.Color());
    const QRectF box(r.Left, r.Top, r.Width(), r.Height());
    const auto* bmp = dynamic_cast<const TArrowControlBmp*>(&arrow);
    if (!bmp || arrow.Orientation() == aoNone) {
        p.fillRect(box, color);
        return;
    }
    static constexpr double kAngle[] = {0, 0, 180, 270, 90, 315, 45, 225, 135};  // by TArrowOrientation, y up
    const TArrowBitmapKind kind = bmp->BitmapKind();
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(box.center());
    const double half = box.width() / 2.0;
    p.setPen(QPen(color, 1));
    if (kind == TArrowBitmapKind::Gelenk) {
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QPointF(0, 0), half - 0.5, half - 0.5);
        p.restore();
        return;
    }
    p.rotate(-kAngle[arrow.Orientation()]);
    const QPointF head[] = {{half, 0}, {-half * 0.6, -half * 0.8}, {-half * 0.6, half * 0.8}};
    p.setBrush(color);
    switch (kind) {
        case TArrowBitmapKind::Pumpe:
            p.setBrush(Qt::white);
            p.drawEllipse(QPointF(0, 0), half - 0.5, half - 0.5);
            p.setBrush(color);
            p.drawPolygon(head, 3);
            break;
        case TArrowBitmapKind::Ventil: {
            const QPointF left[] = {{0, 0}, {-half, -half * 0.8}, {-half, half * 0.8}};
            const QPointF right[] = {{0, 0}, {half, -half * 0.8}, {half, half * 0.8}};
            p.drawPolygon(left, 3);
            p.drawPolygon(right, 3);
            break;
        }
        case TArrowBitmapKind::Diode:
            p.drawPolygon(head, 3);
            p.drawLine(QPointF(half, -half * 0.8), QPointF(half, half * 0.8));
            break;
        case TArrowBitmapKind::Bypass:
            p.drawLine(QPointF(-half, half * 0.9), QPointF(half, half * 0.9));
            p.drawPolygon(head, 3);
            break;
        default: p.drawPolygon(head, 3); break;
    }
    p.restore();
}

}  // namespace

TGraf2DForm::TGraf2DForm(TGraf2DHost& host, QWidget* parent) : QWidget(parent), FHost(host) {
    static const bool hooked = [] {
        AddPlantClearHook(&DropAllPictures);
        return true;
    }();
    (void)hooked;
    OpenForms().push_back(this);
    InstallQtPictures();
    setAttribute(Qt::WA_OpaquePaintEvent);  // the paint covers everything: no erase, no flicker
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    setAcceptDrops(true);
    FHorzBar = new QScrollBar(Qt::Horizontal, this);
    FVertBar = new QScrollBar(Qt::Vertical, this);
    FHorzBar->hide();
    FVertBar->hide();
    connect(FHorzBar, &QScrollBar::valueChanged, this, [this](int v) {
        if (FSyncingBars) return;
        FFrameThePlant = false;
        HorzScrolled(v);
        LayoutAllHeld(true);
    });
    connect(FVertBar, &QScrollBar::valueChanged, this, [this](int v) {
        if (FSyncingBars) return;
        FFrameThePlant = false;
        VertScrolled(v);
        LayoutAllHeld(true);
    });
    FBilder.reserve(4000);
    ImageWindow.Color = static_cast<TColor>(FColor);
    ElTimer.setSingleShot(true);
    ElTimer.setInterval(std::max(QApplication::doubleClickInterval() / 2, 1));
    connect(&ElTimer, &QTimer::timeout, this, [this] { ElTimerFired(); });
    // The drag timer of the editor: every 100 ms a drag past an edge scrolls.
    FDragTimer.setInterval(100);
    connect(&FDragTimer, &QTimer::timeout, this, [this] { DragTimerTick(mapFromGlobal(QCursor::pos())); });
    TimerBlinken.setInterval(300);
    connect(&TimerBlinken, &QTimer::timeout, this, [this] { OnTimerBlinken(); });
    SetClientSize(width(), height());
    const TZqIniFile* ini = ZqIniFile();
    FHadScrollPos = ini && ini->ValueExists(IniSectionName(), "VScrollPos");
    ReadGrafXdIni();
    GrafikRegisterBilder();
}

TGraf2DForm::~TGraf2DForm() {
    BeginClose();
    std::erase(OpenForms(), this);
}

void TGraf2DForm::BeginClose() {
    FClosing = true;
    TimerBlinken.stop();
    FBlinkEl = nullptr;
    GrafikDeRegisterAndFreeBilder();
}

// ---- geometry --------------------------------------------------------------------------------

TBildView TGraf2DForm::View() const noexcept {
    return TBildView{FBlickDirect, FZoom_my_pxl, FHorzScrollPos, FVertScrollPos, WeissHoehe_pxl};
}

void TGraf2DForm::LayoutAllHeld(bool force) {
    TListWalk walk(FHost);
    if (walk.Granted()) LayoutAll(force);
    else
        // The scan kept the plant: the next repaint lays them out.
        for (auto& b : FBilder) b->FForce = b->FForce || force;
}

void TGraf2DForm::GrafikDrawGesamt() {
    LayoutAllHeld(true);
    update();
}

void TGraf2DForm::ScrollBarsChanged() {
    FSyncingBars = true;
    FHorzBar->setRange(0, std::max(HorzBar.Range, 0));
    FHorzBar->setValue(HorzBar.Position);
    FVertBar->setRange(0, std::max(VertBar.Range, 0));
    FVertBar->setValue(VertBar.Position);
    FSyncingBars = false;
    if (FHorzBar->isVisibleTo(this) != HorzBar.Visible || FVertBar->isVisibleTo(this) != VertBar.Visible) {
        FHorzBar->setVisible(HorzBar.Visible);
        FVertBar->setVisible(VertBar.Visible);
        PlaceScrollBars();
    }
    LayoutAllHeld(true);
    update();
}

void TGraf2DForm::PlaceScrollBars() {
    const int32_t vw = FVertBar->isVisibleTo(this) ? FVertBar->sizeHint().width() : 0;
    const int32_t hh = FHorzBar->isVisibleTo(this) ? FHorzBar->sizeHint().height() : 0;
    const int32_t w = std::max(width() - vw, 0), h = std::max(height() - hh, 0);
    FVertBar->setGeometry(w, 0, vw, h);
    FHorzBar->setGeometry(0, h, w, hh);
    FHorzBar->setPageStep(std::max(w, 1));
    FVertBar->setPageStep(std::max(h, 1));
    SetClientSize(w, h);
}

void TGraf2DForm::SetCaption(const std::string& caption) {
    if (OnCaption) OnCaption(caption);
}

void TGraf2DForm::SetWindowBounds(int32_t left, int32_t top, int32_t w, int32_t h) {
    if (OnWindowBounds) OnWindowBounds(left, top, w, h);
}

void TGraf2DForm::SetClientSizeOfWindow(int32_t w, int32_t h) {
    if (OnClientSizeOfWindow) OnClientSizeOfWindow(w, h);
    else ::TGraf2DForm::SetClientSizeOfWindow(w, h);
}

void TGraf2DForm::BringToFront() {
    if (OnBringToFront) OnBringToFront();
}

void TGraf2DForm::SetBackColor(int32_t color) {
    ::TGraf2DForm::SetBackColor(color);
    update();
}

void TGraf2DForm::ScrollBy(int64_t dh, int64_t dv) {
    if (dh != 0 && !HorzFix) HorzScrollPosSetzen(int64_t{FHorzScrollPos} + dh);
    if (dv != 0 && !VertFix) VertScrollPosSetzen(int64_t{FVertScrollPos} + dv);
}

// ---- pictures --------------------------------------------------------------------------------

TElBildxD* TGraf2DForm::CreateBild(TEl& el) {
    // The origin has no picture of its own in the 2D window.
    if (&el == Ursprung()) return nullptr;
    return ::TGraf2DForm::CreateBild(el);
}

void TGraf2DForm::AddBildZuGraf2D(TElBildxD* bild) {
    ::TGraf2DForm::AddBildZuGraf2D(bild);
    // Within the redraw the window's refresh repaints what came and went.
    if (!InRedraw()) update();
}

void TGraf2DForm::RemoveBild(TElBildxD* bild) {
    if (FLabelBild == bild) FLabelBild = nullptr;
    if (FRunBild == bild) FRunBild = nullptr;
    if (FDragBild == bild) FDragBild = nullptr;
    if (FPressedBild == bild) FPressedBild = nullptr;
    if (FClickedBild == bild) FClickedBild = nullptr;
    if (FFrameBild == bild) FFrameBild = nullptr;
    if (FLineBild == bild) FLineBild = nullptr;
    ::TGraf2DForm::RemoveBild(bild);
    if (!InRedraw()) update();
}

void TGraf2DForm::GrafikDeRegisterAndFreeBilder() {
    FDragBild = FPressedBild = FClickedBild = FFrameBild = FRunBild = FLabelBild = FLineBild = nullptr;
    ::TGraf2DForm::GrafikDeRegisterAndFreeBilder();
}

void TGraf2DForm::GrafikRefreshGrafik() {
    FrameThePlant();
    const int32_t h = FHorzScrollPos, v = FVertScrollPos;
    CheckAttraktor();
    CheckStreifen();
    if (h != FHorzScrollPos || v != FVertScrollPos) {
        // Following the attractor moved the view: every picture moves, the window is
        // painted once as a whole.
        GrafikDrawGesamt();
        return;
    }
    TBildXdList marked = TakeToRedraw();
    std::vector<TPxlRect> areas;
    {
        TListWalk walk(FHost);
        if (walk.Granted()) {
            for (TElBildxD* b : marked) {
                static_cast<TElBild*>(b)->FForce = true;
                b->ClearToRedraw();
            }
            // Products and moved elements need no mark of their own: a layout compares the
            // position and size it was made for.
            LayoutAll(false);
            // The frames' handles of lines read their element.
            areas = TakeChangedAreas();
        } else {
            // The scan kept the plant: the marks wait for the next repaint; what went is
            // cleared now.
            for (TElBildxD* b : marked) {
                b->ClearToRedraw();
                b->SetToRedraw();
            }
            areas = std::move(FGoneAreas);
            FGoneAreas.clear();
        }
    }
    RepaintAreas(areas);
}

bool TGraf2DForm::InRedraw() {
    TAnlageVisu* visu = AnlageVisu();
    return visu && visu->RefreshGrafikAktiv();
}

void TGraf2DForm::RepaintAreas(const std::vector<TPxlRect>& areas) {
    // Many or large areas cost more as a region than the whole window.
    constexpr std::size_t kMaxAreas = 200;
    const QRect client = rect();
    int64_t sum = 0;
    QRegion region;
    if (areas.size() <= kMaxAreas) {
        for (const TPxlRect& a : areas) {
            const QRect r = QRect(a.Left, a.Top, a.Width(), a.Height()).intersected(client);
            if (r.isEmpty()) continue;
            sum += int64_t{r.width()} * r.height();
            region += r;
        }
    }
    if (areas.size() > kMaxAreas || sum * 2 > int64_t{client.width()} * client.height()) region = client;
    FLastRefreshArea = region;
    if (region == QRegion(client)) update();
    else if (!region.isEmpty()) update(region);
}

void TGraf2DForm::LayoutBild(TElBild& b, bool force) {
    b.FForce = b.FForce || force;
    b.Draw();
    b.LayoutExtras();
}

void TGraf2DForm::SyncFrames() {
    for (auto& b : FBilder) b->SetBildSelected(b->FMutterEl && b->FMutterEl->FEdiSelected);
}

TElBild* TGraf2DForm::BildAt(QPoint p, TElImage** image) {
    ImageWindow.DefaultCursor = ToolCursor();
    ImageWindow.MausSchiebenAktiv = FPanAktiv;
    return ::TGraf2DForm::BildAt(p.x(), p.y(), image);
}

QString TGraf2DForm::HintAt(QPoint p) {
    if (SimGlobals().Status() != Stop) return {};
    TElBild* b = BildAt(p);
    if (!b || !b->FMutterEl) return {};
    QString hint = QString::fromStdString(b->FMutterEl->VisGetHint());
    hint.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return hint;
}

bool TGraf2DForm::event(QEvent* e) {
    if (e->type() != QEvent::ToolTip) return QWidget::event(e);
    auto* help = static_cast<QHelpEvent*>(e);
    const QString hint = HintAt(help->pos());
    if (hint.isEmpty()) {
        QToolTip::hideText();
        e->ignore();
    } else {
        QToolTip::showText(help->globalPos(), hint, this);
    }
    return true;
}

void TGraf2DForm::ShowHintDeaktivieren() { QToolTip::hideText(); }

QRect TGraf2DForm::ImageRect(const TElBild& b) {
    if (!b.Image) return {};
    const TPxlRect& r = b.Image->Bounds();
    return {r.Left, r.Top, std::max(1, r.Width()), std::max(1, r.Height())};
}

QCursor TGraf2DForm::ModeCursor(TCursorMode mode) {
    if (mode == cmNormal) return QCursor(Qt::ArrowCursor);
    static std::map<TCursorMode, QCursor> cursors;
    auto it = cursors.find(mode);
    if (it == cursors.end()) {
        const QPoint hot = mode == cmZoomIn || mode == cmZoomOut ? QPoint(11, 11) : QPoint(0, 0);
        it = cursors.emplace(mode, QCursor(ModeCursorPixmap(mode), hot.x(), hot.y())).first;
    }
    return it->second;
}

void TGraf2DForm::UpdateCursor(TElImage* image) {
    const TCursorMode mode = VisuGlobals().CursorMode;
    // The mode's cursor while the plant stands (the zoom mode also while it runs).
    if (mode != cmNormal && (Stopped() || mode == cmZoomIn)) {
        ImageWindow.Cursor = crDefault;
        setCursor(ModeCursor(mode));
        return;
    }
    const int16_t c = image ? (ImageWindow.Cursor != crDefault ? ImageWindow.Cursor : image->Cursor) : ToolCursor();
    ImageWindow.Cursor = crDefault;
    setCursor(QtCursorOf(c));
}

QPoint TGraf2DForm::HandlePos(const TElBild& b, TDragZone zone) const {
    if (!b.Frame || !b.Image) return {};
    const auto pos = b.Frame->Draw(b.Image->Bounds(), View());
    const auto& hs = b.Frame->Handles();
    for (std::size_t i = 0; i < hs.size(); ++i)
        if (hs[i].Zone == zone) return {pos[i].x, pos[i].y};
    return {};
}

void TGraf2DForm::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    if (FShownOnce) return;
    FShownOnce = true;

    PlaceScrollBars();
    // A window without scroll positions of its own shows the plant in its middle (its zoom
    // grows where the plant does not fit); a window on an empty plant looks at the plant's
    // zero, at the bottom left of the play space.
    if (!FHadScrollPos) {
        HorzScrollPosSetzen(0);
        VertScrollPosSetzen(int64_t{WeissHoehe_pxl} - ClientHeight() + 8);
        // Once the frame has its place and size (it takes them after the first show) and the
        // pictures are there (a project's windows open before its plant is drawn). A window
        // on an empty plant keeps its view: the user's first elements do not move it.
        QTimer::singleShot(0, this, [this] {
            FFrameThePlant = PlantHasElements();
            FrameThePlant();
        });
    }
}

bool TGraf2DForm::PlantHasElements() {
    TListWalk walk(FHost);
    if (!walk.Granted()) return false;
    for (const TEl* el : PlantLists().StatikListe)
        if (!el->FModulIsUnTot && el != Ursprung()) return true;
    return false;
}

void TGraf2DForm::FrameThePlant() {
    if (!FFrameThePlant || FClosing) return;
    TVect lo{}, hi{};
    if (!PlantExtent(lo, hi)) return;
    FFrameThePlant = false;
    if (!FensterIstFixiert()) ShowExtent(lo, hi, false);
}

bool TGraf2DForm::PlantExtent(TVect& lo, TVect& hi) {
    // The scan may be moving the elements.
    TListWalk walk(FHost);
    return walk.Granted() && ::TGraf2DForm::PlantExtent(lo, hi);
}

void TGraf2DForm::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    PlaceScrollBars();
    Resized(ClientWidth(), ClientHeight());
}

// ---- painting --------------------------------------------------------------------------------

void TGraf2DForm::PaintBackground(QPainter& p, const QRegion& area) {
    const QRect white(-FHorzScrollPos, -FVertScrollPos, WeissBreite_pxl, WeissHoehe_pxl);
    // Outside the play space: hatched in the window colour (the hatch lies on the widget's
    // grid, so a part repainted alone joins its surroundings).
    const QRegion outside = area.subtracted(white);
    const QBrush hatch(palette().mid().color(), Qt::BDiagPattern);
    for (const QRect& r : outside) {
        p.fillRect(r, palette().window());
        p.fillRect(r, hatch);
    }
    const QColor back = ToQColor(static_cast<TColor>(FColor));
    for (const QRect& r : area.intersected(white)) p.fillRect(r, back);
    const QRect rightEdge(white.right() + 1, white.top(), 1, white.height() + 1);
    const QRect bottomEdge(white.left(), white.bottom() + 1, white.width() + 1, 1);
    if (area.intersects(rightEdge) || area.intersects(bottomEdge)) {
        p.setPen(ToQColor(kGrey));
        p.drawLine(white.left(), white.bottom() + 1, white.right() + 1, white.bottom() + 1);
        p.drawLine(white.right() + 1, white.top(), white.right() + 1, white.bottom() + 1);
    }
}

void TGraf2DForm::paintEvent(QPaintEvent* e) {
    QPainter p(this);
    const QRegion& area = e->region();
    PaintBackground(p, area);

    // Every picture's images in list order: the background tiles stand first.
    QtCanvas2D canvas(p);
    if (area.rectCount() == 1) canvas.SetPaintRect(area.boundingRect());
    for (const auto& bp : FBilder) {
        TElBild& b = *bp;
        if (!b.VisibleOnCanvas() || !b.FImageVisible) continue;
        b.PaintImages([&](TElImage& img) {
            const QRect r(img.Left(), img.Top(), img.Width(), img.Height());
            if (r.width() <= 0 || r.height() <= 0 || !area.intersects(r)) return;
            // Every operation of the canvas sets its pen and brush and puts back its
            // composition mode: the images need no saved painter state. The canvas moves
            // them to their place and clips what may reach outside (a saved state or a
            // clip per image costs more than most images' drawing).
            canvas.BeginImage(r.left(), r.top(), r.width(), r.height());
            try {
                img.PaintOn(canvas);
            } catch (const std::exception&) {
                // An image that cannot draw shows its rectangle.
                canvas.FrameImage(img.PenColor);
            }
        });
    }
    canvas.EndImages();
    // The name labels, centred in their place (the picture laid them out for this font).
    QFont lblFont(QStringLiteral("Arial"));
    lblFont.setPointSize(7);
    p.setFont(lblFont);
    p.setPen(Qt::black);
    for (const auto& bp : FBilder) {
        if (!bp->HasLabel || !bp->VisibleOnCanvas() || !bp->FImageVisible) continue;
        const TPxlRect& r = bp->LabelBounds;
        const QRect lr(r.Left, r.Top, r.Width(), r.Height());
        if (!area.intersects(lr)) continue;
        // Laid out once per text and kept (the layout costs more than the drawing).
        auto it = FLabelTexts.find(bp->LabelText);
        if (it == FLabelTexts.end()) {
            if (FLabelTexts.size() > 100000) FLabelTexts.clear();
            QStaticText t(QString::fromStdString(bp->LabelText));
            t.setTextFormat(Qt::PlainText);
            t.prepare(QTransform(), lblFont);
            it = FLabelTexts.emplace(bp->LabelText, std::move(t)).first;
        }
        const QSizeF ts = it->second.size();
        p.drawStaticText(QPointF(lr.center().x() + 0.5 - ts.width() / 2, lr.center().y() + 0.5 - ts.height() / 2), it->second);
    }
    // The direction arrows in front of their pictures.
    for (const auto& bp : FBilder) {
        if (!bp->Arrow || !bp->VisibleOnCanvas() || !bp->FImageVisible) continue;
        const TPxlRect& r = bp->ArrowBounds;
        if (r.Width() > 0 && area.intersects(QRect(r.Left, r.Top, r.Width(), r.Height()))) PaintArrow(p, *bp->Arrow, r);
    }
    // Frames over every picture.
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    const TBildView v = View();
    for (const auto& bp : FBilder) {
        if (!bp->Frame || !bp->Frame->Visible() || !bp->VisibleOnCanvas() || !bp->Image) continue;
        for (const TVec2& h : bp->Frame->Draw(bp->Image->Bounds(), v)) p.drawRect(h.x, h.y, kHandleSize, kHandleSize);
    }
    if (FLineBild) {
        // The line as it will be, over the picture until the release.
        const auto [fixed, moved] = LineDragPixels();
        p.setPen(QPen(Qt::black, 1, Qt::DashLine));
        p.drawLine(fixed, moved);
    }
    if (MacheMausKasten) {
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(Qt::black, 1, Qt::DotLine));
        p.drawRect(QRect(FBandStart, FBandEnd).normalized());
    }
}

std::pair<QPoint, QPoint> TGraf2DForm::LineDragPixels() const {
    const TEl& el = *FLineBild->FMutterEl;
    auto pixel = [this](const TVect& a) {
        return QPoint(static_cast<int32_t>(PlantToPixelX(a[k1])), static_cast<int32_t>(PlantToPixelY(a[k2])));
    };
    const QPoint start = pixel(el.AbsStartPoint()), end = pixel(el.AbsEndPoint());
    const QPoint d = FLineNow - FLinePress;
    return FLineEnd ? std::pair{start, end + d} : std::pair{end, start + d};
}

void TGraf2DForm::EndLineDrag() {
    TElBild* b = std::exchange(FLineBild, nullptr);
    auto* el = korvex::StatikOf(b->FMutterEl);
    const QPoint d = FLineNow - FLinePress;
    if (el && d != QPoint()) {
        // Only the plane's two axes move: the coordinate along the view stays.
        TVect start = el->AbsStartPoint(), end = el->AbsEndPoint();
        TVect& p = FLineEnd ? end : start;
        p[k1] = ClampToInt32(int64_t{p[k1]} + int64_t{d.x()} * FZoom_my_pxl);
        p[k2] = ClampToInt32(int64_t{p[k2]} - int64_t{d.y()} * FZoom_my_pxl);
        el->ResizeLinEdit(start, end);
        el->SimChangedProp();
        RefreshViews();
    }
    for (auto& bp : FBilder) LayoutBild(*bp, false);
    update();
}

// ---- the in-place editor ---------------------------------------------------------------------

void TGraf2DForm::OpenInplaceEditor(TInplaceEditorBild& bild) {
    if (!FInplaceEditor) {
        FInplaceEditor = new controls::ui::TElInplaceEditor(this);
        FInplaceEditor->setFrame(false);
    }
    // Another picture's edit still running ends without taking its text.
    FInplaceEditor->SendCancelMode();
    FEditBild = &bild;
    const TPxlRect r = bild.EditorRect();
    FInplaceEditor->setGeometry(r.Left, r.Top, r.Width(), r.Height());
    FInplaceEditor->setFont(ToQFont(bild.EditorImage().Font));
    FInplaceEditor->setText(QString::fromStdString(bild.EditorImage().FCaption).trimmed());
    // Return, Alt or a click elsewhere hand the text to the picture; Escape, the focus
    // going elsewhere or a window closing drop it.
    FInplaceEditor->EditLinkedObject([this](const std::string& text) { TakeInplaceEdit(text); });
    FInplaceEditor->selectAll();
}

void TGraf2DForm::CancelInplaceEditor(const TElBild* bild) {
    if (!FInplaceEditor || !bild || bild != FEditBild) return;
    FEditBild = nullptr;
    FInplaceEditor->SendCancelMode();
    setFocus();
}

void TGraf2DForm::TakeInplaceEdit(const std::string& text) {
    TInplaceEditorBild* bild = FEditBild;
    FEditBild = nullptr;
    if (!bild) return;
    try {
        TListWalk walk(FHost);
        bild->CmSetValue(text);
    } catch (const std::exception& ex) {
        ErrorBox(ex.what());
    }
    update();
}

// ---- mouse -----------------------------------------------------------------------------------

void TGraf2DForm::RunMouseDown(TElBild& b, TElImage& img, QPoint pos, Qt::KeyboardModifiers m) {
    FRunBild = &b;
    const QPoint local = pos - QPoint(img.Left(), img.Top());
    if (!b.DoMouseDown(TMouseButton::Left, ShiftOf(m), local.x(), local.y())) b.FMutterEl->EdiRunMouseDownLeft();
    RunSlide(b, pos);
    update();
}

void TGraf2DForm::RunSlide(TElBild& b, QPoint pos) {
    auto* r = dynamic_cast<TElRegler2Bild*>(&b);
    if (!r || !r->Image) return;
    r->RunSlide(pos.x() - r->Image->Left(), pos.y() - r->Image->Top());
    update();
}

void TGraf2DForm::RunMouseUp(QPoint pos) {
    TElBild* b = FRunBild;
    FRunBild = nullptr;
    if (!b) return;
    platform::MainFormQueue().Post(platform::MainFormMessage{msg::CmAnlageClearSelected, 0, 0, {}});
    const QPoint local = b->Image ? pos - QPoint(b->Image->Left(), b->Image->Top()) : pos;
    b->DoMouseUp(TMouseButton::Left, {}, local.x(), local.y());
    b->FMutterEl->EdiRunMouseUpLeft();
    // A click: pressed and released on the same image.
    if (auto* t = dynamic_cast<TElTasterBild*>(b); t && t->Image && ImageRect(*t).contains(pos)) t->ButtonClick();
    update();
}

bool TGraf2DForm::CursorModePress(TElBild* bild, QPoint pos, Qt::MouseButton button, Qt::KeyboardModifiers m) {
    const TCursorMode mode = VisuGlobals().CursorMode;
    if (mode == cmNormal) return false;
    if (mode == cmZoomIn) {
        // Zooms about a point right of and below the magnifier's glass.
        ZoomStark(pos.x() + 20, pos.y() + 12);
        SetCursorMode(cmNormal);
        return true;
    }
    if (!Stopped() || button != Qt::LeftButton) {
        SetCursorMode(cmNormal);
        return false;
    }
    korvex::ScopeExit normal([] { SetCursorMode(cmNormal); });
    if (!bild) {
        if (!(m & (Qt::ShiftModifier | Qt::ControlModifier)) && !FFrischAktiviert) {
            FHost.ClearSelected();
            SyncFrames();
            update();
        }
        WarningBox("#110716_0602\r\nKein Element als neuer Vater/Master ausgewählt", 11057);
        return true;
    }
    auto* target = korvex::StatikOf(bild->FMutterEl);
    if (!target) return true;
    // The selection changes while it is walked: the father of one may take another along.
    std::vector<TEl*> selected(Selection().begin(), Selection().end());
    try {
        for (TEl* el : selected) {
            auto* s = korvex::StatikOf(el);
            if (!s || s == target) continue;
            if (mode == cmFindFather) s->EdiChangeVater(target);
            else if (mode == cmFindMaster) s->EdiChangeMaster(target);
            else if (mode == cmFindFriend) s->EdiChangeFriend(target);
        }
    } catch (const std::exception& ex) {
        // A father the element refuses (a hanger off its track) is told; what changed stays.
        ErrorBox(ex.what());
    }
    AnlageGlob().FModified = true;
    platform::MainFormQueue().Post(platform::MainFormMessage{msg::CmTreeRebuildElementBaum, 0, 0, {}});
    RefreshViews();
    return true;
}

void TGraf2DForm::mousePressEvent(QMouseEvent* e) {
    FFrameThePlant = false;  // the user works in the view as it is
    const QPoint pos = e->position().toPoint();
    const bool fresh = FFrischAktiviert;
    korvex::ScopeExit seen([this] { FFrischAktiviert = false; });
    if (VisuGlobals().CursorMode != cmNormal) {
        TElBild* bild = Stopped() ? BildAt(pos) : nullptr;
        if (CursorModePress(bild, pos, e->button(), e->modifiers())) return;
    }
    if (e->button() == Qt::MiddleButton) {
        FPanAktiv = !FPanAktiv;
        FPanPos = e->globalPosition().toPoint();
        return;
    }
    FPanAktiv = false;
    setFocus();
    const TSimulationStatus status = SimGlobals().Status();
    if (status == Run) {
        TElImage* img = nullptr;
        TElBild* b = BildAt(pos, &img);
        if (e->button() == Qt::LeftButton) {
            if (b && img) RunMouseDown(*b, *img, pos, e->modifiers());
        } else if (e->button() == Qt::RightButton) {
            // On an element its property form; elsewhere the plant stops.
            if (b) b->FMutterEl->EdiModulStart(nullptr);
            else TAnlageGlob::StopAnlage();
        }
        return;
    }
    if (status != Stop) return;
    const bool shiftCtrl = e->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier);
    if (e->button() == Qt::LeftButton) {
        // Handles of a single selection resize; they stand over the picture's edges.
        for (auto& b : FBilder) {
            if (!b->Frame || !b->Image) continue;
            const auto hp = b->Frame->Draw(b->Image->Bounds(), View());
            const auto& hs = b->Frame->Handles();
            for (std::size_t i = 0; i < hs.size(); ++i) {
                const QRect r(hp[i].x, hp[i].y, kHandleSize, kHandleSize);
                if (!r.adjusted(-1, -1, 1, 1).contains(pos)) continue;
                // A line's handles drag its ends, while at most one element is selected.
                if (b->Base == TBildBase::Line && (hs[i].Zone == dzLD || hs[i].Zone == dzRU) &&
                    Selection().Count() < 2) {
                    FLineBild = b.get();
                    FLineEnd = hs[i].Zone == dzRU;
                    FLinePress = FLineNow = pos;
                    update();
                    return;
                }
                if (hs[i].ResizeDir == dzM) break;  // moves like the picture
                FFrameBild = b.get();
                FFrameZone = hs[i].ResizeDir;
                b->Frame->FrameMouseDown(pos.x(), pos.y());
                return;
            }
        }
    }
    if (e->button() == Qt::LeftButton && !shiftCtrl) {
        // A label in front of the pictures: it moves when its element is the selection.
        for (auto it = FBilder.rbegin(); it != FBilder.rend(); ++it) {
            TElBild& b = **it;
            if (!b.VisibleOnCanvas() || !b.LabelAt(pos.x(), pos.y())) continue;
            if (!b.FMutterEl->FEdiSelected) {
                FHost.ClearSelected();
                FHost.AddSelected(b.FMutterEl);
                SyncFrames();
            }
            if (Selection().Count() == 1) {
                FLabelBild = &b;
                FLabelLast = FLabelPress = pos;
                FLabelAsked = false;
            }
            update();
            return;
        }
    }
    TElImage* img = nullptr;
    TElBild* bild = BildAt(pos, &img);
    if (bild && img && e->button() == Qt::LeftButton) {
        const QPoint local = pos - QPoint(img->Left(), img->Top());
        if (bild->DoMouseDown(TMouseButton::Left, ShiftOf(e->modifiers()), local.x(), local.y())) return;
        TEl* el = bild->FMutterEl;
        FPressedBild = bild;
        if (shiftCtrl) {
            if (el->FEdiSelected) FHost.Deselect(el);
            else FHost.AddSelected(el);
        } else {
            if (!el->FEdiSelected) {
                FHost.ClearSelected();
                FHost.AddSelected(el);
            }
            if (bild->DragAllowed()) {
                FDragBild = bild;
                FBildPress = pos;
                FDragApplied = {};
                FDragTimer.start();
            }
        }
        SyncFrames();
        update();
        return;
    }
    if (bild && e->button() == Qt::RightButton) {
        if (!bild->FMutterEl->FEdiSelected) {
            FHost.ClearSelected();
            FHost.AddSelected(bild->FMutterEl);
            SyncFrames();
            update();
        }
        FPopupPoint = mapToGlobal(pos + QPoint(5, 5));
        ElTimer.start();
        return;
    }
    if (e->button() == Qt::LeftButton) {
        if (!shiftCtrl && !fresh) {
            FHost.ClearSelected();
            SyncFrames();
            update();
        }
        StopClickLeft = true;
        FBandStart = FBandEnd = pos;
    } else if (e->button() == Qt::RightButton) {
        ShowPopupAt(e->globalPosition().toPoint());
    }
}

void TGraf2DForm::mouseMoveEvent(QMouseEvent* e) {
    const QPoint pos = e->position().toPoint();
    ShowMousePos(pos);
    if (FPanAktiv) {
        const QPoint g = e->globalPosition().toPoint();
        const QPoint d = g - FPanPos;
        FPanPos = g;
        const TVect& space = VisuGlobals().SpielRaum;
        // A client of 16 pixels or less would divide by zero: it does not pan.
        const int32_t hc = ClientHeight() - 16, wc = ClientWidth() - 16;
        const int32_t dv = hc > 0 ? (space[k2] / FZoom_my_pxl) / hc : 0;
        const int32_t dh = wc > 0 ? (space[k1] / FZoom_my_pxl) / wc : 0;
        ScrollBy(-int64_t{dh} * d.x() * 2, -int64_t{dv} * d.y() * 2);
        return;
    }
    if (FRunBild) {
        if (e->buttons() & Qt::LeftButton) RunSlide(*FRunBild, pos);
        return;
    }
    if (!(e->buttons() & Qt::LeftButton)) {
        TElImage* img = nullptr;
        BildAt(pos, &img);
        UpdateCursor(img);
    }
    if (!Stopped()) return;
    const TBildView v = View();
    if (FLineBild) {
        FLineNow = pos;
        update();
        return;
    }
    if (FFrameBild && FFrameBild->Frame) {
        FFrameBild->Frame->FrameMouseMove(FFrameZone, pos.x(), pos.y(), v, AnlageGlob().FUseGrid,
                                          VisuGlobals().Raster);
        for (auto& b : FBilder) LayoutBild(*b, false);
        update();
        return;
    }
    if (FLabelBild && (e->buttons() & Qt::LeftButton)) {
        MoveLabelTo(pos);
        return;
    }
    if (FDragBild && (e->buttons() & Qt::LeftButton)) {
        ApplyPictureDrag(pos, e->modifiers());
        return;
    }
    if (StopClickLeft && (std::abs(pos.x() - FBandStart.x()) > 5 || std::abs(pos.y() - FBandStart.y()) > 5)) {
        if (!MacheMausKasten && !(e->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier))) FHost.ClearSelected();
        MacheMausKasten = true;
    }
    if (MacheMausKasten) {
        FBandEnd = pos;
        update();
    }
}

void TGraf2DForm::MoveLabelTo(QPoint pos) {
    TElBild& b = *FLabelBild;
    TEl& el = *b.FMutterEl;
    if (el.FEdiFixed) {
        // A fixed element's label moves only once the user unfixed the element for it.
        if (FLabelAsked || (std::abs(pos.x() - FLabelPress.x()) <= 20 && std::abs(pos.y() - FLabelPress.y()) <= 20)) return;
        FLabelAsked = true;
        const int32_t answer = MessageDlgNearCursor("Beschriftung ist fixiert. Element kurzzeitig lösen?", mtConfirmation,
                                                    mbYesNo | Btn(mbHelp), mrNo, 307);
        if (answer != mrYes) return;
        el.SetEdiFixed(false);
        el.EdiTempDefix = true;
    }
    b.MoveLabel(pos.x() - FLabelLast.x(), pos.y() - FLabelLast.y());
    FLabelLast = pos;
    AnlageGlob().FModified = true;
    update();
}

void TGraf2DForm::ApplyPictureDrag(QPoint pos, Qt::KeyboardModifiers m) {
    if (!FDragBild) return;
    int32_t dx = ClampToInt32(int64_t{pos.x() - FBildPress.x()} * FZoom_my_pxl);
    int32_t dy = ClampToInt32(int64_t{FBildPress.y() - pos.y()} * FZoom_my_pxl);
    const TBildAxes a = AxesOf(FBlickDirect);
    if (AnlageGlob().FUseGrid) {
        const TEl& el = *FDragBild->FMutterEl;
        // The reference point is where the element stood at the press.
        const TVect ref = VectMinus(el.GetAbsPos(), FDragApplied);
        dx = SnapDragDelta(dx, ref[a.K1], VisuGlobals().Raster, el.FRunTurnable);
        dy = SnapDragDelta(dy, ref[a.K2], VisuGlobals().Raster, el.FRunTurnable);
    }
    if (m & Qt::ShiftModifier) dx = 0;
    if (m & Qt::AltModifier) dy = 0;
    const TVect total = PlaneVector(FBlickDirect, dx, dy);
    const TVect step = VectMinus(total, FDragApplied);
    TAnlageVisu* visu = AnlageVisu();
    if (step == NullVect || !visu) return;
    // The drag begins with its first step, so that a click records nothing.
    if (!visu->DragRunning()) visu->DragRelativSelected(NullVect, dmStartDrag);
    if (!visu->DragRunning()) {
        FDragBild = nullptr;  // refused: a fixed element among several
        FDragTimer.stop();
        return;
    }
    visu->DragRelativSelected(step, dmDragging);
    FDragApplied = total;
    LayoutAll(false);
    update();
}

void TGraf2DForm::DragTimerTick(QPoint mouse) {
    if (!FDragBild || !Stopped()) {
        FDragTimer.stop();
        return;
    }
    const int32_t h = FHorzScrollPos, v = FVertScrollPos;
    CmEnsureDragHandVisible(mouse.x(), mouse.y());
    if (h == FHorzScrollPos && v == FVertScrollPos) return;
    // The press point moves with the plant: the dragged selection stays under the mouse.
    FBildPress -= QPoint(FHorzScrollPos - h, FVertScrollPos - v);
    ApplyPictureDrag(mouse, QGuiApplication::keyboardModifiers());
}

std::string TGraf2DForm::MousePosText(QPoint pos) const {
    // The active origin is the plant's zero until origins of their own come with the views.
    const TVect p = PixelToPlant(View(), pos.x(), pos.y());
    return "x: " + MicronToMeterText(p.kx) + " y: " + MicronToMeterText(p.ky) + " z: " + MicronToMeterText(p.kz);
}

void TGraf2DForm::ShowMousePos(QPoint pos) {
    using platform::MainFormMessage;
    if (!Stopped() || Selection().Count() > 0) {
        platform::MainFormQueue().Post(MainFormMessage{msg::CmAnlShowSelectedPos, 0, 0, {}});
        return;
    }
    auto text = std::make_shared<const std::string>(rect().contains(pos) ? MousePosText(pos) : std::string());
    platform::MainFormQueue().Post(MainFormMessage{msg::CmHptMsgBar1Text, 5, 0, text});
}

void TGraf2DForm::EndPictureDrag() {
    FDragTimer.stop();
    if (!FDragBild) return;
    FDragBild = nullptr;
    FDragApplied = {};
    TAnlageVisu* visu = AnlageVisu();
    if (!visu || !visu->DragRunning()) return;
    // One undo step for the whole drag; a fixed element may be put back here.
    visu->DragRelativSelected(NullVect, dmEndDrag);
    AnlageGlob().FModified = true;
    LayoutAll(false);
}

void TGraf2DForm::mouseReleaseEvent(QMouseEvent* e) {
    // The release of any button ends a press on an operator picture.
    if (FRunBild) {
        RunMouseUp(e->position().toPoint());
        return;
    }
    if (e->button() == Qt::RightButton && ElTimer.isActive()) {
        // A short right click: the property form of the selection, or its script or drive.
        ElTimer.stop();
        try {
            if (e->modifiers() & Qt::ControlModifier)
                platform::MainFormQueue().Post(platform::MainFormMessage{msg::CmMiEditScriptClick, 0, 0, {}});
            else if (e->modifiers() & Qt::ShiftModifier) AnlageGlob().EditSelectedDrive();
            else AnlageGlob().EditSelected(nullptr);
        } catch (const std::exception& ex) {
            ErrorBox(ex.what());
        }
        return;
    }
    if (e->button() != Qt::LeftButton) return;
    FDragTimer.stop();
    if (FLabelBild) {
        TEl& el = *FLabelBild->FMutterEl;
        FLabelBild = nullptr;
        // Unfixed for the label's move: fixed again.
        if (el.EdiTempDefix) {
            el.SetEdiFixed(true);
            el.EdiTempDefix = false;
        }
        update();
        return;
    }
    if (FLineBild) {
        EndLineDrag();
        return;
    }
    if (FFrameBild) {
        if (FFrameBild->Frame) {
            const TVect before = FFrameBild->Frame->SizeAtPress();
            FFrameBild->Frame->FrameMouseUp();
            if (FFrameBild->FMutterEl)
                FFrameBild->BildMouseResize(before, VectMinus(FFrameBild->FMutterEl->GetSize(), before));
        }
        FFrameBild = nullptr;
        for (auto& b : FBilder) LayoutBild(*b, false);
        update();
        return;
    }
    EndPictureDrag();
    FClickedBild = std::exchange(FPressedBild, nullptr);
    if (FClickedBild) {
        SendBildToBack(FClickedBild);
        update();
    }
    StopClickLeft = false;
    if (!MacheMausKasten) {
        update();
        return;
    }
    MacheMausKasten = false;
    FBandEnd = e->position().toPoint();
    const TPxlRect box = BoxOf({FBandStart.x(), FBandStart.y()}, {FBandEnd.x(), FBandEnd.y()});
    for (auto& b : FBilder)
        if (b->VisibleOnCanvas() && b->Image && b->MakesFrame() && RubberBandSelects(b->Image->Bounds(), box))
            FHost.AddSelected(b->FMutterEl);
    SyncFrames();
    update();
}

void TGraf2DForm::mouseDoubleClickEvent(QMouseEvent* e) {
    const QPoint pos = e->position().toPoint();
    TElImage* img = nullptr;
    TElBild* b = BildAt(pos, &img);
    // The picture the first press of the double click took went behind the others at its
    // release: the double click belongs to it while it still takes the point.
    if (FClickedBild && FClickedBild != b && FClickedBild->VisibleOnCanvas())
        if (TElImage* own = FClickedBild->ImageAt(pos.x(), pos.y())) {
            b = FClickedBild;
            img = own;
        }
    FClickedBild = nullptr;
    if (!b || !img) return;
    const QPoint local = pos - QPoint(img->Left(), img->Top());
    if (b->DoMouseDown(TMouseButton::Left, ShiftOf(e->modifiers(), true), local.x(), local.y())) return;
    if (!Stopped()) return;
    // The second press of a double click comes as this event alone: it takes the element as
    // a press does (the first press may have gone to another picture that went behind).
    if (e->button() == Qt::LeftButton && !(e->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier)) &&
        b->FMutterEl && !b->FMutterEl->FEdiSelected) {
        FHost.ClearSelected();
        FHost.AddSelected(b->FMutterEl);
        SyncFrames();
        update();
    }
    if (!b->DoDblClick()) AnlageGlob().EditSelected(nullptr);
}

void TGraf2DForm::wheelEvent(QWheelEvent* e) {
    FFrameThePlant = false;
    FPanAktiv = false;
    const int32_t delta = e->angleDelta().y();
    if (e->modifiers() & Qt::ControlModifier) {
        if (delta < 0) ZoomPlus();
        else if (delta > 0) ZoomMinus(0.2);
    } else {
        ScrollBy(0, -delta);
    }
    e->accept();
}

// ---- keys ------------------------------------------------------------------------------------

void TGraf2DForm::keyPressEvent(QKeyEvent* e) {
    const Qt::KeyboardModifiers m = e->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    const bool shift = m & Qt::ShiftModifier, ctrl = m & Qt::ControlModifier;
    const std::string clip = FHost.ClipboardFile();
    auto arrow = [&](TArrowKey k) {
        TAnlageVisu* visu = AnlageVisu();
        if (!Stopped() || !visu || Selection().Count() == 0) return;
        visu->MoveRelativSelected(ArrowMove(FBlickDirect, k, VisuGlobals().Raster, shift, ctrl));
        AnlageGlob().FModified = true;
        RefreshViews();
    };
    try {
        switch (e->key()) {
            case Qt::Key_Return:
            case Qt::Key_Enter:
                if (m == Qt::NoModifier || ctrl) AnlageGlob().EditSelected(nullptr);
                break;
            case Qt::Key_Escape: emit CloseRequested(); break;
            case Qt::Key_Left: arrow(TArrowKey::Left); break;
            case Qt::Key_Right: arrow(TArrowKey::Right); break;
            case Qt::Key_Up: arrow(TArrowKey::Up); break;
            case Qt::Key_Down: arrow(TArrowKey::Down); break;
            case Qt::Key_Insert:
                if (m == Qt::ControlModifier) TAnlageGlob::CopySelected(clip);
                else if (m == Qt::ShiftModifier) TAnlageGlob::PasteElements();
                break;
            case Qt::Key_Delete:
                if (m == Qt::NoModifier) {
                    AnlageGlob().DeleteSelected();
                    RefreshViews();
                }
                break;
            case Qt::Key_A:
                if (m == Qt::NoModifier && Selection().Count() == 1) AnlageGlob().EditSelectedDrive();
                break;
            case Qt::Key_C:
                if (ctrl) TAnlageGlob::CopySelected(clip);
                break;
            case Qt::Key_V:
                if (ctrl) TAnlageGlob::PasteElements();
                break;
            case Qt::Key_X:
                if (ctrl) TAnlageGlob::CutSelected(clip);
                break;
            default: QWidget::keyPressEvent(e); return;
        }
    } catch (const std::exception& ex) {
        ErrorBox(ex.what());
    }
    e->accept();
}

// ---- drop ------------------------------------------------------------------------------------

void TGraf2DForm::dragEnterEvent(QDragEnterEvent* e) {
    FFrameThePlant = false;
    if (!e->mimeData()->hasFormat(kElClassMime)) return;
    if (!Stopped()) TAnlageGlob::StopAnlage();
    FHost.ClearSelected();
    e->acceptProposedAction();
}

void TGraf2DForm::dragMoveEvent(QDragMoveEvent* e) {
    if (e->mimeData()->hasFormat(kElClassMime)) e->acceptProposedAction();
}

void TGraf2DForm::dropEvent(QDropEvent* e) {
    if (!e->mimeData()->hasFormat(kElClassMime)) return;
    const std::string type = e->mimeData()->data(kElClassMime).toStdString();
    const QPoint pos = e->position().toPoint();
    TElBild* target = BildAt(pos);
    // A drag that a form's control started brings its creation options (the element it
    // wires the new one to).
    const std::optional<TElCreateOpts> opts = korvex::TakePendingElClassDrag(type);
    try {
        DropElemClass(type, pos,
                      target && target->AcceptsDrops() && target->FMutterEl->IsStatik() ? target->FMutterEl : nullptr,
                      opts ? &*opts : nullptr);
    } catch (const std::exception& ex) {
        ErrorBox(ex.what());
    }
    e->acceptProposedAction();
}

TEl* TGraf2DForm::DropElemClass(const std::string& streamName, QPoint pos, TEl* target, const TElCreateOpts* opts) {
    const TVect p = DropPosition(View(), pos.x(), pos.y(), AnlageGlob().FUseGrid, VisuGlobals().Raster);
    TEl* el = FHost.NewElemClass(p, FBlickDirect, target, streamName, opts, PlaneIndex(FBlickDirect), FGrafNum_0);
    // The new element's picture is made and laid out now, not at the redraw's next turn.
    VisuElemList().ProcessAddRemoveLists();
    RefreshViews();
    update();
    return el;
}

// ---- blinking --------------------------------------------------------------------------------

void TGraf2DForm::StartBlinken() {
    const std::vector<TEl*>& list = VisuGlobals().BlinkList;
    if (list.empty()) return;
    BlinkAnzahl = VisuGlobals().BlinkAnzahl;
    StartBlinken(list.front());
}

void TGraf2DForm::StartBlinken(TEl* el) {
    FBlinkEl = el;
    FBlinkCount = 0;
    TimerBlinken.start();
}

void TGraf2DForm::OnTimerBlinken() {
    TElBild* b = FBlinkEl ? BildMitMutterElSchonDa(FBlinkEl) : nullptr;
    if (!b) {
        TimerBlinken.stop();
        FBlinkEl = nullptr;
        return;
    }
    b->FImageVisible = !b->FImageVisible;
    if (b->Frame && FBlinkCount > 0) b->Frame->SetVisible(!b->Frame->Visible());
    ++FBlinkCount;
    if (FBlinkCount > BlinkAnzahl * 2 - 1) {
        FBlinkCount = 0;
        b->FImageVisible = true;
        if (b->Frame) b->Frame->SetVisible(true);
        TimerBlinken.stop();
        FBlinkEl = nullptr;
    }
    update();
}

// ---- context menu ----------------------------------------------------------------------------

QMenu* TGraf2DForm::ElStatikPopupMenu() {
    if (FPopup) return FPopup;
    FPopup = new QMenu(this);
    FPopup->setObjectName(QStringLiteral("ElStatikPopupMenu"));
    auto act = [this](const char* name, const QString& caption, std::function<void()> f) {
        QAction* a = FPopup->addAction(caption);
        a->setObjectName(QString::fromLatin1(name));
        connect(a, &QAction::triggered, this, [f = std::move(f)] {
            try {
                f();
            } catch (const std::exception& ex) {
                ErrorBox(ex.what());
            }
            RefreshViews();
        });
        return a;
    };
    auto clip = [this] { return FHost.ClipboardFile(); };
    auto post = [](uint32_t m, int64_t w = 0, std::shared_ptr<const void> payload = {}) {
        platform::MainFormQueue().Post(platform::MainFormMessage{m, w, 0, std::move(payload)});
    };
    act("PIStart", QStringLiteral("Start"), [] {
        if (SimGlobals().Status() == Stop) TAnlageGlob::StartAnlage();
        else if (SimGlobals().Status() == Run) TAnlageGlob::StopAnlage();
    });
    act("PIVatersuchen", QStringLiteral("&Vater ändern"), [] { SetCursorMode(cmFindFather); });
    act("PIFriendSuchen", QStringLiteral("Friend ändern"), [] { SetCursorMode(cmFindFriend); });
    act("PIMastersuchen", QStringLiteral("&Master ändern"), [] { SetCursorMode(cmFindMaster); });
    act("PIKopieren", QStringLiteral("&Kopieren"), [clip] { TAnlageGlob::CopySelected(clip()); });
    act("PIEinfuegen", QStringLiteral("&Einfügen"), [] { TAnlageGlob::PasteElements(); });
    act("PILoeschen", QStringLiteral("&Löschen"), [] { AnlageGlob().DeleteSelected(); });
    act("PiKinderFixieren", QStringLiteral("Kinder fixieren"), [post] { post(msg::CmAnlKinderFixieren); });
    act("PiKinderDefixieren", QStringLiteral("Kinder lösen"), [post] { post(msg::CmAnlKinderDefixieren); });
    // One turnable element, line or curve: "Drehen"; several: "Drehen/Spiegeln mehrerer Elemente".
    act("PIDrehen", QStringLiteral("Drehen"), [post] { post(msg::CmVisuDrehen); });
    act("PiAdrTabelFilter", QStringLiteral("Adresstabelle Filter"), [post] {
        if (Selection().Count() == 0) return;
        auto list = std::make_shared<TElemList>();
        list->Add(Selection().GetElement(0));
        post(msg::CmHptAdrTabelFilter, 0, std::move(list));
    });
    FPopup->addSeparator();
    act("PiAntrieb", QStringLiteral("Antrieb"), [] { AnlageGlob().EditSelectedDrive(); });
    act("PiScript", QStringLiteral("Script"), [post] { post(msg::CmMiEditScriptClick); });
    act("PIEigenschaften", QStringLiteral("&Eigenschaften"), [] { AnlageGlob().EditSelected(nullptr); });
    act("PIDebugInfo", QStringLiteral("DebugInfo"), [] {})->setVisible(false);
    connect(FPopup, &QMenu::aboutToShow, this, [this] { UpdatePopupStates(); });
    return FPopup;
}

void TGraf2DForm::UpdatePopupStates() {
    QMenu* menu = ElStatikPopupMenu();
    const TElemList& sel = Selection();
    const int32_t n = sel.Count();
    bool statik = false, semi = false;
    for (TEl* el : sel) (el->IsStatik() ? statik : semi) = true;
    const std::string clip = FHost.ClipboardFile();
    for (QAction* a : menu->actions()) {
        const QString name = a->objectName();
        auto is = [&](const char* n2) { return name == QLatin1String(n2); };
        if (is("PIEigenschaften") || is("PIVatersuchen") || is("PIFriendSuchen") || is("PIMastersuchen"))
            a->setEnabled(statik && !semi);
        if (is("PIMastersuchen")) a->setVisible(n == 1 && sel.GetElement(0)->NeedMaster());
        if (is("PIMastersuchen") && n == 1) a->setText(QStringLiteral("Master ändern"));
        if (is("PIFriendSuchen") && n == 1) a->setText(QStringLiteral("Friend ändern"));
        if (is("PILoeschen") || is("PIDrehen")) a->setEnabled(n > 0);
        if (is("PIKopieren")) a->setEnabled(statik || semi);
        if (is("PIEinfuegen")) a->setEnabled(!clip.empty() && std::filesystem::exists(clip));
        if (is("PiKinderFixieren")) a->setEnabled(statik);
        if (is("PiKinderDefixieren")) a->setEnabled(statik && n == 1);
        if (is("PiAdrTabelFilter")) a->setEnabled(n == 1);
        if (is("PiAntrieb")) a->setVisible(AnlageGlob().SelectedHasDrivePopup());
        if (is("PiScript")) a->setVisible(n == 1 && sel.GetElement(0)->IsStatik());
        if (is("PIDebugInfo")) a->setVisible(false);
    }
}

void TGraf2DForm::ElTimerFired() {
    // The press is held: the element menu instead of the property form.
    ShowPopupAt(FPopupPoint);
}

void TGraf2DForm::ShowPopupAt(QPoint global) { ElStatikPopupMenu()->popup(global); }

}  // namespace korvex::views::ui
