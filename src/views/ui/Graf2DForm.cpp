#include "views/ui/Graf2DForm.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <filesystem>

#include "core/MessageBoxes.h"
#include "core/NumText.h"
#include "core/Settings.h"
#include "core/platform/MainFormMessages.h"
#include "core/platform/MessageQueue.h"
#include "plant/AnlageGlob.h"
#include "plant/El.h"
#include "drives/Antr.h"
#include "elements/signal/ElLED.h"
#include "elements/signal/ElRegler2.h"
#include "elements/signal/ElTaster.h"
#include "plant/ElDreh.h"
#include "plant/ElGetrieben.h"
#include "plant/ElStatik.h"
#include "plant/ElUrsprung.h"
#include "plant/PlantLists.h"
#include "plant/SimGlobals.h"
#include "plant/SimulationU.h"
#include "plant/UnDo.h"
#include "signals/IntfInfo.h"
#include "views/AnlageVisu.h"
#include "views/ElImagePainters.h"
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

std::vector<TGraf2DForm*>& OpenForms() {
    static std::vector<TGraf2DForm*> forms;
    return forms;
}

// An emptied plant frees every element: no picture may keep one, also when the views part
// has gone before the plant.
void DropAllPictures() {
    for (TGraf2DForm* f : OpenForms()) f->GrafikDeRegisterAndFreeBilder();
}

// What an operator element's picture shows while it is drawn: read while the scan is held.
TRunLook RunLookOf(const TEl& el) {
    TRunLook look;
    try {
        if (const auto* led = dynamic_cast<const TElLED*>(&el)) {
            look.Kind = TRunLook::Lamp;
            look.On = led->GetState();
            look.Color = el.FVisColor;
        } else if (const auto* t = dynamic_cast<const TElTaster*>(&el)) {
            look.Kind = TRunLook::Button;
            const TIntfInfo* bit = t->IntfBit();
            look.On = bit != nullptr && bit->GX();
            look.Color = el.FVisColor;
        } else if (const auto* r = dynamic_cast<const TElRegler2*>(&el)) {
            look.Kind = TRunLook::Slider;
            look.Vertical = r->FOrientation == trVertical;
            look.Min = r->TrackMin();
            look.Max = r->TrackMax();
            const int64_t v = r->PlcValToPosition();
            look.Pos = look.Vertical ? look.Max + look.Min - v : v;
        }
    } catch (const std::exception&) {
        // A signal that cannot be read shows the resting look.
    }
    return look;
}

// The thumb of a track bar of that size: 20 pixels long, shorter on a small bar.
int32_t ThumbLength(const TRunLook& look, int32_t width, int32_t height) {
    if (width < 22 || height < 12) return 5;
    return std::max(1, std::min(20, look.Vertical ? height - 7 : width - 7));
}

// The track position under a point of a slider's picture (picture pixels): the thumb's
// centre runs from half a thumb inside one end to half a thumb inside the other; a
// vertical track grows downwards, as the track bar does.
int64_t SliderTrackPos(const TRunLook& look, int32_t width, int32_t height, QPoint p) {
    const int32_t len = look.Vertical ? height : width;
    const int32_t thumb = ThumbLength(look, width, height);
    const int32_t run = std::max(1, len - thumb);
    const double at = std::clamp((look.Vertical ? p.y() : p.x()) - thumb / 2.0, 0.0, double(run));
    return look.Min + std::llround(at / run * double(look.Max - look.Min));
}

// The pixel size of a picture drawn at its own size: a button 28 x 18, an LED 16 x 16 (a
// small one 8 x 8), other pictures the views' fixed size.
QSize OwnPxlSize(const TElBild& b, const TEl& el) {
    if (b.Look.Kind == TRunLook::Button) return {28, 18};
    if (b.Look.Kind == TRunLook::Lamp) return el.FVisIsOrgGr ? QSize(16, 16) : QSize(8, 8);
    return {kOrgPxlSize, kOrgPxlSize};
}

// The operator's pictures are controls: a click anywhere on them counts.
bool IsControlPicture(const TElBild& b) { return b.Look.Kind != TRunLook::None; }

}  // namespace

TColor BildPenColor(const TElBild& b) {
    constexpr TColor kRed = 255;
    const TEl& el = *b.FMutterEl;
    const std::string& c = b.BildClass;
    auto driveTurns = [&el] {
        const auto* g = dynamic_cast<const TElGetrieben*>(&el);
        const auto* a = g ? dynamic_cast<const TAntr*>(g->GetRunAntrieb1()) : nullptr;
        return a && a->GetAktSpeed_SI_s() != 0;
    };
    auto antrLaeuft = [&el] {
        const auto* st = dynamic_cast<const TElStatik*>(&el);
        return st && st->AntrLaeuft();
    };
    if (c == "TFBandBild") return driveTurns() ? kRed : el.FVisColor;
    if (c == "TFBandDrehBild") return driveTurns() ? el.FVisActiveColor : el.FVisColor;
    if (c == "TElPumpeBild" || c == "TElVentilBild" || c == "TElDiodeBild")
        return antrLaeuft() ? el.FVisActiveColor : el.FVisColor;
    if (c == "TElBypassBild") return antrLaeuft() ? kRed : el.FVisColor;
    if (c == "TElLichtSBild" || c == "TElUltraSensBild") return el.FVisPaintColor;
    return el.FVisColor;
}

TElBild::TElBild(TEl* el, TGraf2DForm* form) : TElBildxD(el, form), FForm(form) {}

void TElBild::Draw() {
    if (FMutterEl) FForm->LayoutBild(*this, false);
}

TGraf2DForm::TGraf2DForm(TGraf2DHost& host, QWidget* parent) : QWidget(parent), FHost(host) {
    static const bool hooked = [] {
        AddPlantClearHook(&DropAllPictures);
        return true;
    }();
    (void)hooked;
    OpenForms().push_back(this);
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
        HorzScrolled(v);
        LayoutAll(true);
    });
    connect(FVertBar, &QScrollBar::valueChanged, this, [this](int v) {
        if (FSyncingBars) return;
        VertScrolled(v);
        LayoutAll(true);
    });
    FBilder.reserve(4000);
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

void TGraf2DForm::LayoutAll(bool force) {
    for (auto& b : FBilder) LayoutBild(*b, force);
}

void TGraf2DForm::GrafikDrawGesamt() {
    LayoutAll(true);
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
    LayoutAll(true);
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

TElBild* TGraf2DForm::BildMitMutterElSchonDa(const TEl* el) const {
    for (const auto& b : FBilder)
        if (b->FMutterEl == el) return b.get();
    return nullptr;
}

TBildXdList TGraf2DForm::GrafikBildList() const {
    TBildXdList out;
    out.reserve(FBilder.size());
    for (const auto& b : FBilder) out.push_back(b.get());
    return out;
}

TElBildxD* TGraf2DForm::CreateBild(TEl& el) {
    // The origin has no picture of its own in the 2D window.
    if (&el == Ursprung()) return nullptr;
    const std::string cls = ElBildClassOf(el);
    if (cls.empty()) return nullptr;
    auto b = std::make_unique<TElBild>(&el, this);
    b->BildClass = cls;
    b->Base = BildBaseOf(cls);
    if (b->Base == TBildBase::None) b->Base = TBildBase::Cart;
    if (IsLineImage(el.FVisImageRec)) b->Base = TBildBase::Line;
    if (b->Base != TBildBase::Line) {
        try {
            b->Painter = NewBildPainter(FBlickDirect, el.FVisImageRec, b->Base == TBildBase::Dreh);
        } catch (const std::exception&) {
            // A picture always has an image: the plain box stands in.
            b->Painter = NewBildPainter(FBlickDirect, TImageTypeRec::OfType(itQuad), b->Base == TBildBase::Dreh);
        }
    }
    return b.release();
}

void TGraf2DForm::AddBildZuGraf2D(TElBildxD* bild) {
    auto* b = static_cast<TElBild*>(bild);
    FBilder.emplace_back(b);
    LayoutBild(*b, true);
    update();
}

void TGraf2DForm::RemoveBild(TElBildxD* bild) {
    if (FRunBild == bild) FRunBild = nullptr;
    if (FDragBild == bild) FDragBild = nullptr;
    if (FFrameBild == bild) FFrameBild = nullptr;
    std::erase_if(FBilder, [bild](const std::unique_ptr<TElBild>& b) { return b.get() == bild; });
    update();
}

void TGraf2DForm::GrafikDeRegisterAndFreeBilder() {
    FDragBild = FFrameBild = FRunBild = nullptr;
    ::TGraf2DForm::GrafikDeRegisterAndFreeBilder();
}

void TGraf2DForm::GrafikRefreshGrafik() {
    CheckStreifen();
    TBildXdList marked = TakeToRedraw();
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
        } else {
            // The scan kept the plant: the marks wait for the next repaint.
            for (TElBildxD* b : marked) {
                b->ClearToRedraw();
                b->SetToRedraw();
            }
        }
    }
    update();
}

void TGraf2DForm::LayoutBild(TElBild& b, bool force) {
    TEl& el = *b.FMutterEl;
    force = force || b.FForce;
    b.FForce = false;
    b.FVisible = !el.FModulIsUnTot && el.FVisDirects[FBlickDirect];
    if (!b.FVisible) return;
    const TBildView v = View();
    const TBildAxes a = AxesOf(FBlickDirect);
    const TVect pos = el.GetAbsPos(), size = el.GetSize();
    const bool posChanged = pos[a.K1] != b.LastAbsPos[a.K1] || pos[a.K2] != b.LastAbsPos[a.K2];
    const bool sizeChanged = size[a.K1] != b.LastSize[a.K1] || size[a.K2] != b.LastSize[a.K2];
    const bool zoomChanged = b.LastEZoom != FZoom_my_pxl;
    const bool turned = b.Base == TBildBase::Dreh;
    b.Look = RunLookOf(el);
    if (force || posChanged || sizeChanged || zoomChanged || turned) {
        if (turned) {
            b.Bounds = DrehBildBounds(v, pos, size);
        } else if (el.FVisIsOrgGr || el.FVisSmallLed) {
            // Own size: the picture's bottom left stands on the element's position.
            const QSize own = OwnPxlSize(b, el);
            b.Bounds = CartBildBounds(v, pos, size, true, own.height());
            b.Bounds.Right = b.Bounds.Left + own.width();
        } else {
            b.Bounds = CartBildBounds(v, pos, size, false);
        }
        if (b.Painter && (force || sizeChanged || zoomChanged || turned)) {
            if (turned) {
                const auto* dreh = dynamic_cast<const TElDreh*>(&el);
                b.Painter->CalcOnDraw(el.WirklicheSize(), el.FSimShape.get(), el.FVisImageRec, FZoom_my_pxl,
                                      b.Bounds.Width() / 2, (b.Bounds.Height() - 1) / 2,
                                      dreh ? dreh->Matrix : TMatrixx());
            } else {
                b.Painter->CalcOnDraw(size, el.FSimShape.get(), el.FVisImageRec, FZoom_my_pxl, b.Bounds.Width() - 1,
                                      b.Bounds.Height() - 1, TMatrixx());
            }
        }
        b.LastAbsPos = pos;
        b.LastSize = size;
        b.LastEZoom = FZoom_my_pxl;
    }
    b.PenColor = BildPenColor(b);
    if (b.Base == TBildBase::Line) {
        const int32_t z = FZoom_my_pxl;
        b.LineP1 = {el.StartPoint[a.K1] / z, b.Bounds.Height() - 1 - el.StartPoint[a.K2] / z};
        b.LineP2 = {el.EndPoint[a.K1] / z, b.Bounds.Height() - 1 - el.EndPoint[a.K2] / z};
    }
    SyncFrame(b, Selection().Count());
}

void TGraf2DForm::SyncFrame(TElBild& b, int32_t selCount) {
    const bool want = b.FMutterEl->FEdiSelected && selCount < 100;
    // The handles change where the selection crosses one and ten elements.
    auto band = [](int32_t n) { return n <= 1 ? 0 : n <= 10 ? 1 : 2; };
    if (!want) {
        if (b.Frame && !b.Frame->DragFrame()) b.Frame.reset();
        return;
    }
    if (b.Frame && band(b.FrameSelCount) == band(selCount)) return;
    if (b.Frame && b.Frame->DragFrame()) return;
    const bool sizeable = b.FMutterEl->EdiSizeable[static_cast<std::size_t>(PlaneIndex(FBlickDirect))];
    TFrameKind kind = FrameKindOf(b.BildClass);
    if (b.Base == TBildBase::Line && kind == TFrameKind::Elem) kind = TFrameKind::Line;
    b.Frame = std::make_unique<TElemFrame>(*b.FMutterEl, kind, selCount, sizeable);
    b.FrameSelCount = selCount;
}

TElBild* TGraf2DForm::BildAt(QPoint p) const {
    for (auto it = FBilder.rbegin(); it != FBilder.rend(); ++it) {
        const TElBild& b = **it;
        if (!b.VisibleOnCanvas() || b.FMutterEl->FModulIsUnTot) continue;
        const TPxlRect& r = b.Bounds;
        const int32_t tol = korvex::kPxlHitTolerance;
        if (p.x() < r.Left - tol || p.x() > r.Right + tol || p.y() < r.Top - tol || p.y() > r.Bottom + tol) continue;
        if (IsControlPicture(b)) {
            if (p.x() >= r.Left && p.x() <= r.Right && p.y() >= r.Top && p.y() <= r.Bottom) return it->get();
            continue;
        }
        // Only the drawn outline takes the click: inside a large picture the background is
        // reached (a rubber band can begin there).
        const TVec2 local{p.x() - r.Left, p.y() - r.Top};
        if (b.Painter) {
            if (b.Painter->HitTestInternal(local) != 0) return it->get();
            continue;
        }
        const QPointF s(b.LineP1.x, b.LineP1.y), e(b.LineP2.x, b.LineP2.y);
        const QPointF d = e - s, q = QPointF(local.x, local.y) - s;
        const double len2 = QPointF::dotProduct(d, d);
        const double t = len2 > 0 ? std::clamp(QPointF::dotProduct(q, d) / len2, 0.0, 1.0) : 0.0;
        const QPointF near = s + t * d - QPointF(local.x, local.y);
        if (std::hypot(near.x(), near.y()) <= tol) return it->get();
    }
    return nullptr;
}

QPoint TGraf2DForm::HandlePos(const TElBild& b, TDragZone zone) const {
    if (!b.Frame) return {};
    const auto pos = b.Frame->Draw(b.Bounds, View());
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
    // A window without scroll positions of its own looks at the plant's zero, at the bottom
    // left of the play space.
    if (!FHadScrollPos) {
        HorzScrollPosSetzen(0);
        VertScrollPosSetzen(int64_t{WeissHoehe_pxl} - ClientHeight() + 8);
    }
}

void TGraf2DForm::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    PlaceScrollBars();
    Resized(ClientWidth(), ClientHeight());
}

// ---- painting --------------------------------------------------------------------------------

void TGraf2DForm::paintEvent(QPaintEvent* e) {
    QPainter p(this);
    const QRect clip = e->rect();
    const QRect white(-FHorzScrollPos, -FVertScrollPos, WeissBreite_pxl, WeissHoehe_pxl);
    // Outside the play space: hatched in the window colour.
    p.fillRect(clip, palette().window());
    p.fillRect(clip, QBrush(palette().mid().color(), Qt::BDiagPattern));
    p.fillRect(white.intersected(clip), ToQColor(static_cast<TColor>(FColor)));
    p.setPen(ToQColor(kGrey));
    p.drawLine(white.left(), white.bottom() + 1, white.right() + 1, white.bottom() + 1);
    p.drawLine(white.right() + 1, white.top(), white.right() + 1, white.bottom() + 1);

    const TBildView v = View();
    for (const auto& bp : FBilder) {
        const TElBild& b = *bp;
        if (!b.VisibleOnCanvas() || !b.FImageVisible) continue;
        const QRect r(b.Bounds.Left, b.Bounds.Top, std::max(1, b.Bounds.Width()), std::max(1, b.Bounds.Height()));
        if (!r.adjusted(-3, -3, 3, 3).intersects(clip)) continue;
        if (b.Base == TBildBase::Line) {
            p.setPen(QPen(ToQColor(b.PenColor), 1));
            p.drawLine(b.Bounds.Left + b.LineP1.x, b.Bounds.Top + b.LineP1.y, b.Bounds.Left + b.LineP2.x,
                       b.Bounds.Top + b.LineP2.y);
        } else if (b.Painter) {
            p.save();
            p.translate(b.Bounds.Left, b.Bounds.Top);
            p.setClipRect(0, 0, r.width(), r.height());
            PaintRunLook(p, b, QRect(0, 0, r.width(), r.height()));
            QtCanvas2D canvas(p);
            canvas.SetPenColor(b.PenColor);
            canvas.SetBrushStyle(bsClear);
            try {
                b.Painter->PaintLines(canvas);
            } catch (const std::exception&) {
                p.drawRect(0, 0, r.width() - 1, r.height() - 1);
            }
            p.restore();
        }
    }
    // Frames over every picture.
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    for (const auto& bp : FBilder) {
        if (!bp->Frame || !bp->Frame->Visible() || !bp->VisibleOnCanvas()) continue;
        for (const TVec2& h : bp->Frame->Draw(bp->Bounds, v)) p.drawRect(h.x, h.y, kHandleSize, kHandleSize);
    }
    if (MacheMausKasten) {
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(Qt::black, 1, Qt::DotLine));
        p.drawRect(QRect(FBandStart, FBandEnd).normalized());
    }
}

void TGraf2DForm::PaintRunLook(QPainter& p, const TElBild& b, const QRect& r) {
    const TRunLook& look = b.Look;
    if (look.Kind == TRunLook::None || r.width() < 2 || r.height() < 2) return;
    p.save();
    const QRect in = r.adjusted(0, 0, -1, -1);
    if (look.Kind == TRunLook::Lamp) {
        // Lit in its colour, dark grey.
        p.setPen(Qt::NoPen);
        p.setBrush(look.On ? ToQColor(look.Color) : QColor(0x80, 0x80, 0x80));
        p.drawEllipse(in);
    } else if (look.Kind == TRunLook::Button) {
        // Pressed: the plain colour, sunken; released: the colour lightened, raised.
        const QColor c = ToQColor(look.Color);
        p.fillRect(in, look.On ? c : c.lighter(150));
        const QColor light = look.On ? c.darker(200) : Qt::white;
        const QColor dark = look.On ? Qt::white : c.darker(200);
        p.setPen(light);
        p.drawLine(in.topLeft(), in.topRight());
        p.drawLine(in.topLeft(), in.bottomLeft());
        p.setPen(dark);
        p.drawLine(in.bottomLeft(), in.bottomRight());
        p.drawLine(in.topRight(), in.bottomRight());
    } else if (look.Kind == TRunLook::Slider) {
        // The channel along the middle and the thumb at the track position.
        const int32_t thumb = ThumbLength(look, r.width(), r.height());
        const int32_t len = look.Vertical ? r.height() : r.width();
        const int64_t span = std::max<int64_t>(1, look.Max - look.Min);
        const double f = std::clamp(double(look.Pos - look.Min) / double(span), 0.0, 1.0);
        const int32_t at = static_cast<int32_t>(std::lround(f * std::max(0, len - thumb)));
        p.setPen(QColor(0x80, 0x80, 0x80));
        QRect knob;
        if (look.Vertical) {
            p.drawLine(r.center().x(), 2, r.center().x(), r.height() - 3);
            knob = QRect(2, at, r.width() - 4, thumb);
        } else {
            p.drawLine(2, r.center().y(), r.width() - 3, r.center().y());
            knob = QRect(at, 2, thumb, r.height() - 4);
        }
        p.setPen(Qt::black);
        p.setBrush(QColor(0xC0, 0xC0, 0xC0));
        p.drawRect(knob.adjusted(0, 0, -1, -1));
    }
    p.restore();
}

// ---- mouse -----------------------------------------------------------------------------------

void TGraf2DForm::RunMouseDown(TElBild& b, QPoint pos) {
    FRunBild = &b;
    TEl* el = b.FMutterEl;
    el->EdiRunMouseDownLeft();
    if (b.Look.Kind == TRunLook::Button) {
        // The button shows what the press makes of its bit; the next redraws show the bit.
        if (const auto* t = dynamic_cast<const TElTaster*>(el); t && !t->IsStufenSchalter()) {
            if (t->FTyp == stSchliesser) b.Look.On = true;
            else if (t->FTyp == stOeffner) b.Look.On = false;
            else if (t->FTyp == stSchalter) b.Look.On = !b.Look.On;
        }
    }
    RunSlide(b, pos);
    update();
}

void TGraf2DForm::RunSlide(TElBild& b, QPoint pos) {
    auto* r = dynamic_cast<TElRegler2*>(b.FMutterEl);
    if (!r || b.Look.Kind != TRunLook::Slider || r->FNurAnzeige) return;
    const int64_t track = SliderTrackPos(b.Look, b.Bounds.Width(), b.Bounds.Height(),
                                         pos - QPoint(b.Bounds.Left, b.Bounds.Top));
    // The track position; the scan writes the value it stands for.
    r->ReglerChange(track);
    b.Look.Pos = track;
    update();
}

void TGraf2DForm::RunMouseUp() {
    TElBild* b = FRunBild;
    FRunBild = nullptr;
    if (!b) return;
    platform::MainFormQueue().Post(platform::MainFormMessage{msg::CmAnlageClearSelected, 0, 0, {}});
    b->FMutterEl->EdiRunMouseUpLeft();
}

void TGraf2DForm::mousePressEvent(QMouseEvent* e) {
    const QPoint pos = e->position().toPoint();
    if (e->button() == Qt::MiddleButton) {
        FPanAktiv = !FPanAktiv;
        FPanPos = e->globalPosition().toPoint();
        return;
    }
    FPanAktiv = false;
    setFocus();
    const TSimulationStatus status = SimGlobals().Status();
    if (status == Run) {
        if (e->button() == Qt::LeftButton) {
            if (TElBild* b = BildAt(pos)) RunMouseDown(*b, pos);
        } else if (e->button() == Qt::RightButton) {
            TAnlageGlob::StopAnlage();
        }
        return;
    }
    if (status != Stop) return;
    const bool shiftCtrl = e->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier);
    if (e->button() == Qt::LeftButton) {
        // Handles of a single selection resize; they stand over the picture's edges.
        for (auto& b : FBilder) {
            if (!b->Frame) continue;
            const auto hp = b->Frame->Draw(b->Bounds, View());
            const auto& hs = b->Frame->Handles();
            for (std::size_t i = 0; i < hs.size(); ++i) {
                const QRect r(hp[i].x, hp[i].y, kHandleSize, kHandleSize);
                if (!r.adjusted(-1, -1, 1, 1).contains(pos)) continue;
                if (hs[i].ResizeDir == dzM) break;  // moves like the picture
                FFrameBild = b.get();
                FFrameZone = hs[i].ResizeDir;
                b->Frame->FrameMouseDown(pos.x(), pos.y());
                return;
            }
        }
    }
    TElBild* bild = BildAt(pos);
    if (bild && e->button() == Qt::LeftButton) {
        TEl* el = bild->FMutterEl;
        if (shiftCtrl) {
            if (el->FEdiSelected) FHost.Deselect(el);
            else FHost.AddSelected(el);
        } else {
            if (!el->FEdiSelected) {
                FHost.ClearSelected();
                FHost.AddSelected(el);
            }
            FDragBild = bild;
            FBildPress = pos;
            FDragApplied = {};
        }
        for (auto& b : FBilder) SyncFrame(*b, Selection().Count());
        update();
        return;
    }
    if (bild && e->button() == Qt::RightButton) {
        if (!bild->FMutterEl->FEdiSelected) {
            FHost.ClearSelected();
            FHost.AddSelected(bild->FMutterEl);
            for (auto& b : FBilder) SyncFrame(*b, Selection().Count());
            update();
        }
        ShowPopupAt(e->globalPosition().toPoint());
        return;
    }
    if (e->button() == Qt::LeftButton) {
        if (!shiftCtrl) {
            FHost.ClearSelected();
            for (auto& b : FBilder) SyncFrame(*b, 0);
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
    if (!Stopped()) return;
    const TBildView v = View();
    if (FFrameBild && FFrameBild->Frame) {
        FFrameBild->Frame->FrameMouseMove(FFrameZone, pos.x(), pos.y(), v, AnlageGlob().FUseGrid,
                                          VisuGlobals().Raster);
        for (auto& b : FBilder) LayoutBild(*b, false);
        update();
        return;
    }
    if (FDragBild && (e->buttons() & Qt::LeftButton)) {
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
        if (e->modifiers() & Qt::ShiftModifier) dx = 0;
        if (e->modifiers() & Qt::AltModifier) dy = 0;
        const TVect total = PlaneVector(FBlickDirect, dx, dy);
        const TVect step = VectMinus(total, FDragApplied);
        TAnlageVisu* visu = AnlageVisu();
        if (step == NullVect || !visu) return;
        // The drag begins with its first step, so that a click records nothing.
        if (!visu->DragRunning()) visu->DragRelativSelected(NullVect, dmStartDrag);
        if (!visu->DragRunning()) {
            FDragBild = nullptr;  // refused: a fixed element among several
            return;
        }
        visu->DragRelativSelected(step, dmDragging);
        FDragApplied = total;
        LayoutAll(false);
        update();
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
        RunMouseUp();
        return;
    }
    if (e->button() != Qt::LeftButton) return;
    if (FFrameBild) {
        if (FFrameBild->Frame) FFrameBild->Frame->FrameMouseUp();
        FFrameBild = nullptr;
        for (auto& b : FBilder) LayoutBild(*b, false);
        update();
        return;
    }
    EndPictureDrag();
    StopClickLeft = false;
    if (!MacheMausKasten) {
        update();
        return;
    }
    MacheMausKasten = false;
    FBandEnd = e->position().toPoint();
    const TPxlRect box = BoxOf({FBandStart.x(), FBandStart.y()}, {FBandEnd.x(), FBandEnd.y()});
    for (auto& b : FBilder)
        if (b->VisibleOnCanvas() && RubberBandSelects(b->Bounds, box)) FHost.AddSelected(b->FMutterEl);
    for (auto& b : FBilder) SyncFrame(*b, Selection().Count());
    update();
}

void TGraf2DForm::mouseDoubleClickEvent(QMouseEvent* e) {
    if (Stopped() && BildAt(e->position().toPoint())) AnlageGlob().EditSelected(nullptr);
}

void TGraf2DForm::wheelEvent(QWheelEvent* e) {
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
    try {
        DropElemClass(type, pos, target && target->FMutterEl->IsStatik() ? target->FMutterEl : nullptr);
    } catch (const std::exception& ex) {
        ErrorBox(ex.what());
    }
    e->acceptProposedAction();
}

TEl* TGraf2DForm::DropElemClass(const std::string& streamName, QPoint pos, TEl* target) {
    const TVect p = DropPosition(View(), pos.x(), pos.y(), AnlageGlob().FUseGrid, VisuGlobals().Raster);
    TEl* el = FHost.NewElemClass(p, FBlickDirect, target, streamName, PlaneIndex(FBlickDirect), FGrafNum_0);
    RefreshViews();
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
    auto act = [this](const QString& caption, std::function<void()> f) {
        QAction* a = FPopup->addAction(caption);
        a->setObjectName(caption);
        connect(a, &QAction::triggered, this, [this, f = std::move(f)] {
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
    act(QStringLiteral("Start"), [] {
        if (SimGlobals().Status() == Stop) TAnlageGlob::StartAnlage();
        else if (SimGlobals().Status() == Run) TAnlageGlob::StopAnlage();
    });
    act(QStringLiteral("&Kopieren"), [clip] { TAnlageGlob::CopySelected(clip()); });
    act(QStringLiteral("&Einfügen"), [] { TAnlageGlob::PasteElements(); });
    act(QStringLiteral("&Löschen"), [] { AnlageGlob().DeleteSelected(); });
    FPopup->addSeparator();
    act(QStringLiteral("Antrieb"), [] { AnlageGlob().EditSelectedDrive(); });
    act(QStringLiteral("&Eigenschaften"), [] { AnlageGlob().EditSelected(nullptr); });
    connect(FPopup, &QMenu::aboutToShow, this, [this, clip] {
        const TElemList& sel = Selection();
        bool statik = false, semi = false;
        for (TEl* el : sel) (el->IsStatik() ? statik : semi) = true;
        for (QAction* a : FPopup->actions()) {
            const QString n = a->objectName();
            if (n == QStringLiteral("&Eigenschaften")) a->setEnabled(statik && !semi);
            else if (n == QStringLiteral("&Löschen")) a->setEnabled(sel.Count() > 0);
            else if (n == QStringLiteral("&Kopieren")) a->setEnabled(statik || semi);
            else if (n == QStringLiteral("&Einfügen")) {
                const std::string f = clip();
                a->setEnabled(!f.empty() && std::filesystem::exists(f));
            } else if (n == QStringLiteral("Antrieb")) {
                a->setVisible(AnlageGlob().SelectedHasDrivePopup());
            }
        }
    });
    return FPopup;
}

void TGraf2DForm::ShowPopupAt(QPoint global) { ElStatikPopupMenu()->popup(global); }

}  // namespace korvex::views::ui
