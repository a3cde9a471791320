/*
 * Holds the base behaviour of an element's picture in a 2D view and the factory that makes it.
 * NewElBild picks the C++ class, fills in the colour, arrow, frame and layout rules and then calls
 * Construct, which builds arrow and image and draws once. Later draws compare the element's place,
 * size and zoom with the Last... fields and recompute just what changed; FForce overrides that
 * comparison. The image reads some state of the picture and its form through pointers, and the
 * colour, frame, label and mouse methods work on the same image and element.
 */
#include "views/ElBild.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "core/NumText.h"
#include "drives/Antr.h"
#include "elements/material/ElFBand.h"
#include "elements/material/ElKuehlStern.h"
#include "elements/material/ElSaege.h"
#include "elements/process/ElRohr.h"
#include "elements/process/ElRohrSeg.h"
#include "elements/signal/ElMarkerDetect.h"
#include "elements/signal/ElSensors.h"
#include "plant/AnlageGlob.h"
#include "plant/El.h"
#include "plant/ElDreh.h"
#include "plant/ElGetrieben.h"
#include "plant/ElStatik.h"
#include "plant/SimShape.h"
#include "signals/IntfInfo.h"
#include "views/EhbBogenBild.h"
#include "views/ElBildKinds.h"
#include "views/ElImageOperator.h"
#include "views/ElImagePainters.h"
#include "views/Graf2DForm.h"

namespace korvex::views {

namespace {

// Colours have red in the low byte, so 255 is red, 65280 (0xFF00) green and 16711680 (0xFF0000)
// blue.
constexpr TColor kRed = 255;
constexpr TColor kGreen = 65280;
constexpr TColor kBlue = 16711680;

// Index into EdiSizeable; directions other than brYZ and brXZ share entry 0.
int32_t PlaneIndex(TBlickRichtung r) { return r == brYZ ? 1 : r == brXZ ? 2 : 0; }

bool SignalOn(const TIntfInfo* s) {
    try {
        return s && s->GX();
    } catch (const std::exception&) {
        return false;  // a signal that cannot be read shows the resting colour
    }
}

// An element that is not driven, or has no first drive, counts as standing still. Any speed other
// than zero counts as turning, in either direction.
bool DriveTurns(const TEl& el) {
    const auto* g = korvex::GetriebenOf(&el);
    const auto* a = g ? korvex::AntrOf(g->GetRunAntrieb1()) : nullptr;
    return a && a->GetAktSpeed_SI_s() != 0;
}

bool AntrLaeuft(const TEl& el) {
    const auto* st = korvex::StatikOf(&el);
    return st && st->AntrLaeuft();
}

}  // namespace

// ---- colour rules ----------------------------------------------------------------------------

TColor BildPenColorOf(const TElBild& b) {
    // Dereferenced without a check, so the picture must have an element before its colour is asked
    // for.
    const TEl& el = *b.FMutterEl;
    switch (b.Pen) {
        // Leaves the switch and takes the picture's own FBildPenColor below.
        case TPenRule::Own: break;
        case TPenRule::ElemColour: return el.FVisColor;
        case TPenRule::PaintColour: return el.FVisPaintColor;
        case TPenRule::DriveTurnsRed: return DriveTurns(el) ? kRed : el.FVisColor;
        case TPenRule::DriveTurnsActive: return DriveTurns(el) ? el.FVisActiveColor : el.FVisColor;
        case TPenRule::AntrLaeuftRed: return AntrLaeuft(el) ? kRed : el.FVisColor;
        case TPenRule::AntrLaeuftActive: return AntrLaeuft(el) ? el.FVisActiveColor : el.FVisColor;
        case TPenRule::MarkerCovered: {
            const auto* m = dynamic_cast<const TElMarkerDetect*>(&el);
            return m && SignalOn(m->IntfBedeckt()) ? kRed : el.FVisColor;
        }
        case TPenRule::RohrSeg: {
            const auto* seg = dynamic_cast<const TElRohrSeg*>(&el);
            // A segment that belongs to no pipe stands out in green; otherwise the pipe's drive
            // decides the colour, not the segment.
            if (!seg || !seg->Rohr) return kGreen;
            return seg->Rohr->AntrLaeuft() ? kRed : el.FVisColor;
        }
        case TPenRule::LichtGitter: {
            const auto* g = dynamic_cast<const TElLichtGitter*>(&el);
            return g && g->FLGState ? kRed : el.FVisColor;
        }
        case TPenRule::KuehlStern: {
            const auto* k = dynamic_cast<const TElKuehlSternWender*>(&el);
            return k && k->KuehlLaeuft ? kRed : el.FVisColor;
        }
        case TPenRule::ReiterBahn: return ReiterBahnBewegt(el) ? kRed : el.FVisColor;
        case TPenRule::Saege: {
            const auto* saw = korvex::OfFamily<TElSaege>(&el);
            return saw && saw->Saegt() ? saw->FActiveBitColor : el.FVisColor;
        }
        case TPenRule::StromSchiene: return EhbStromSchieneAn(el) ? kRed : el.FVisColor;
    }
    return b.FBildPenColor;
}

// ---- TElBild ---------------------------------------------------------------------------------

TElBild::TElBild(TEl* AMutterEl, ::TGraf2DForm* ADisplayForm) : TElBildxD(AMutterEl, ADisplayForm), FForm(ADisplayForm) {
    // The form is used at once and must not be null, while the element may be. No image is made
    // here: CreateImage is virtual and would not reach the derived class from a constructor, so
    // Construct does it afterwards.
    MyGrafNum = ADisplayForm->GrafNum();
    Richtung = ADisplayForm->BlickDirect();
    const TBildAxes a = AxesOf(Richtung);
    k1 = a.K1;
    k2 = a.K2;
    if (AMutterEl) {
        ImageRec = AMutterEl->FVisImageRec;
        FBildPenColor = AMutterEl->FVisColor;
    }
}

TElBild::~TElBild() = default;

namespace {

// The arrow of a picture class (nullptr: none).
std::unique_ptr<TArrowControl> NewArrowOf(TArrowKind kind) {
    switch (kind) {
        case TArrowKind::None: break;
        case TArrowKind::Linear: return std::make_unique<TLinearImageArrow>();
        case TArrowKind::Gelenk: return std::make_unique<TGelenkImageArrow>();
        case TArrowKind::Pumpe: return std::make_unique<TPumpeImageArrow>();
        case TArrowKind::Ventil: return std::make_unique<TVentilImageArrow>();
        case TArrowKind::Diode: return std::make_unique<TDiodeImageArrow>();
        case TArrowKind::Bypass: return std::make_unique<TBypassImageArrow>();
        // The monorail tracks and curves show their sense by an arrow head.
        case TArrowKind::Simple: return std::make_unique<TSimpleArrowControl>();
        // Barriers, ultrasonic sensors and impellers mark their hot spot with the plain arrow:
        // a square filled in the element's paint colour.
        case TArrowKind::Plain: return std::make_unique<TArrowControl>();
        // A mover's path marks its start with the plain arrow in blue.
        case TArrowKind::PlainBlue: {
            auto arrow = std::make_unique<TArrowControl>();
            // This is the starting colour; DrawHotspot sets the element's paint colour when it
            // runs.
            arrow->SetColor(kBlue);
            return arrow;
        }
    }
    return nullptr;
}

}  // namespace

// Places the arrow's square around the hot spot in window pixels and gives the arrow the element's
// start and end points, from which it takes its direction. ArrowBounds, set here, is what
// ArrowTakes tests against.
void TElBild::DrawHotspot() {
    if (!Arrow || !FMutterEl) return;
    const TEl& el = *FMutterEl;
    // The colour the element paints now (a barrier's follows its beam), not its resting one.
    Arrow->SetColor(el.FVisPaintColor);
    Arrow->FArrButterfly = el.IsButterfly();
    auto* bmp = dynamic_cast<TArrowControlBmp*>(Arrow.get());
    // The side of the square is the bitmap's size, or 5 for an arrow without one, and 4 more for a
    // butterfly. With a = 5, h is 3 and the square runs from c - 3 up to, but not including, c +
    // 2.
    const int32_t a = (bmp ? bmp->Size() : 5) + (Arrow->FArrButterfly ? 4 : 0);
    const int32_t h = (a + 1) / 2;
    const TBildView v = View();
    const int64_t z = std::max(v.Zoom_my_pxl, 1);
    auto pixel = [&](const TVect& p) {
        // Plant coordinates grow upwards and window rows downwards, so the vertical part is
        // subtracted from the height of the white area. With z as int64_t the arithmetic runs in
        // 64 bits.
        return TVec2{static_cast<int32_t>(p[k1] / z - v.HorzScrollPos),
                     static_cast<int32_t>(v.WeissHoehe_pxl - p[k2] / z - v.VertScrollPos)};
    };
    TVect hot = el.GetAbsPos();
    // A static element's hot spot is an offset from its position; other elements use the position
    // itself.
    if (const auto* st = korvex::StatikOf(&el)) hot = VectPlus(hot, st->GetHotSpot_Vmy());
    const TVec2 c = pixel(hot);
    ArrowBounds = {c.x - h, c.y - h, c.x - h + a, c.y - h + a};
    // Image pixels count y upwards: the window's rows turn round.
    const TVec2 s = pixel(el.AbsStartPoint()), e = pixel(el.AbsEndPoint());
    Arrow->SetActualArrow({s.x, -s.y}, {e.x, -e.y});
}

// Works out whether there is a label and where it stands. The place is kept per view in the
// element, as an offset from the image's top-left corner in plant units, so it holds its distance
// in the plant when the zoom changes.
void TElBild::ReDrawLbl() {
    const TEl* el = FMutterEl;
    // Rotated pictures carry no label, and the view's number must have an entry in the element's
    // list of label places.
    HasLabel = el && el->FVisIsLabel && Base != TBildBase::Dreh && Image && MyGrafNum >= 0 &&
               MyGrafNum < static_cast<int32_t>(el->VisLblPosArr_my.size());
    if (!HasLabel) return;
    LabelText = el->VisLblName();
    const TVec2 size = GlyphCellSize(7, static_cast<int32_t>(LabelText.size()));
    const int32_t z = std::max(FForm->FZoom_my_pxl, 1);
    const TPxlRect& img = Image->Bounds();
    const TVect& kept = el->VisLblPosArr_my[static_cast<std::size_t>(MyGrafNum)];
    // A kept place of 0, 0 means the default: centred, two pixels under the image. With an image
    // 40 wide, a text 20 wide and a zoom of 10 the offset is 10 * 10 = 100, which the division
    // below turns back into 10 pixels.
    if (kept[k1] == 0 && kept[k2] == 0)
        BildLblPos_my = {ClampToInt32(int64_t{(img.Width() - size.x) / 2} * z), ClampToInt32(int64_t{img.Height() + 2} * z)};
    else
        BildLblPos_my = {kept[k1], kept[k2]};
    const int32_t left = img.Left + BildLblPos_my.x / z, top = img.Top + BildLblPos_my.y / z;
    LabelBounds = {left, top, left + size.x, top + size.y};
}

// The shift comes in pixels and is scaled by the zoom before it is added. The result is stored in
// the element first, because ReDrawLbl reads the place from there.
void TElBild::MoveLabel(int32_t x, int32_t y) {
    if (!HasLabel || !FMutterEl) return;
    const int64_t z = std::max(FForm->FZoom_my_pxl, 1);
    BildLblPos_my = {ClampToInt32(BildLblPos_my.x + x * z), ClampToInt32(BildLblPos_my.y + y * z)};
    TVect& kept = FMutterEl->VisLblPosArr_my[static_cast<std::size_t>(MyGrafNum)];
    kept[k1] = BildLblPos_my.x;
    kept[k2] = BildLblPos_my.y;
    ReDrawLbl();
}

void TElBild::BildMouseResize(const TVect& size, const TVect& delta) {
    if (!HasLabel || !FMutterEl) return;
    TVect& kept = FMutterEl->VisLblPosArr_my[static_cast<std::size_t>(MyGrafNum)];
    // A label at its default place follows the image by itself.
    if (kept[k1] == 0 && kept[k2] == 0) return;
    // A label at or beyond the given size moves along with the edge, one inside it stays. With
    // size 1000 and delta 200, a label at 1100 goes to 1300 and one at 400 does not move. Each
    // axis is decided by itself.
    if (BildLblPos_my.x >= size[k1]) BildLblPos_my.x = ClampToInt32(int64_t{BildLblPos_my.x} + delta[k1]);
    if (BildLblPos_my.y >= size[k2]) BildLblPos_my.y = ClampToInt32(int64_t{BildLblPos_my.y} + delta[k2]);
    kept[k1] = BildLblPos_my.x;
    kept[k2] = BildLblPos_my.y;
    ReDrawLbl();
}

bool TElBild::ArrowTakes(int32_t x, int32_t y, bool plantRuns) const {
    // Right and bottom are exclusive, as in TPxlRect. A hit in the square is not enough: the arrow
    // itself decides by the running state whether it claims the click.
    if (!Arrow || x < ArrowBounds.Left || x >= ArrowBounds.Right || y < ArrowBounds.Top || y >= ArrowBounds.Bottom)
        return false;
    return Arrow->HitTest(plantRuns, 0).Claims;
}

// Second stage of making a picture, run once the rules are set: NewArrowOf needs ArrowKind,
// SyncFrame needs Base and FrameKindAtMake, and the colouring in Draw needs Pen. InitImage has to
// follow the image's creation.
void TElBild::Construct() {
    Arrow = NewArrowOf(ArrowKind);
    try {
        Image = CreateImage();
    } catch (const std::exception&) {
        // Every picture has an image: the plain one stands in.
        Image = std::make_unique<TElImage>(Richtung, ImageRec);
    }
    InitImage();
    SyncFrame();
    // The Last... fields do not describe a drawn state yet, so the first draw must not trust them.
    FForce = true;
    Draw();
    LayoutExtras();
}

TBildView TElBild::View() const noexcept {
    return TBildView{Richtung, FForm->FZoom_my_pxl, FForm->FHorzScrollPos, FForm->FVertScrollPos, FForm->WeissHoehe_pxl};
}

std::unique_ptr<TElImage> TElBild::CreateImage() { return std::make_unique<TElImage>(Richtung, ImageRec); }

// Connects an image with its picture. The names and colours are set once, but the P... members
// point at fields of this picture and of the form, so the image sees their later changes and must
// not outlive either of them.
void TElBild::BindImage(TElImage& img) {
    img.ImageRichtung = Richtung;
    img.MyElName = FMutterEl->GetElName();
    img.IsStatikImage = FMutterEl->IsStatik();
    img.MyImageRec = FMutterEl->FVisImageRec;
    img.PenColor = FMutterEl->FVisColor;
    img.PImageRunTimeMouse = &RunTimeMouse;
    img.PImageElemFram = &FHasFrame;
    img.PImageBildIsUnTot = &FBildIsUnTot;
    img.PImageWindow = &FForm->ImageWindow;
}

void TElBild::InitImage() {
    if (Image) BindImage(*Image);
}

bool TElBild::ShownInView() const {
    // The element is checked for null first; the flags and the switch for this view direction are
    // read after that.
    return FMutterEl && !FMutterEl->FModulIsUnTot && !FBildIsUnTot && FMutterEl->FVisDirects[Richtung];
}

void TElBild::ApplyBounds() {
    if (!Image) return;
    Image->SetBounds(PxlLeft, PxlTop, PxlWidth, PxlHeight);
    // The last column and row inside the image, one less than its size.
    Image->CanRight = PxlWidth - 1;
    Image->CanBottom = PxlHeight - 1;
}

void TElBild::CalcPainter(const TVect& size) {
    if (!Image || !Image->PxlAllTypes) return;
    try {
        // Axis-aligned pictures hand over a default-built matrix; DrehDraw makes its own call with
        // the element's matrix.
        Image->PxlAllTypes->CalcOnDraw(size, FMutterEl->FSimShape.get(), FMutterEl->FVisImageRec, FForm->FZoom_my_pxl,
                                       PxlWidth - 1, PxlHeight - 1, TMatrixx());
    } catch (const std::exception&) {
        // A painter that cannot place its figure leaves the image without one.
        Image->PxlAllTypes.reset();
    }
}

void TElBild::PlaceImage(const TVect& pos, const TVect& size) {
    const int32_t z = std::max(FForm->FZoom_my_pxl, 1);
    // These elements take a fixed size in pixels from GetOrgPxlSize; the zoom then affects their
    // place but not this calculation of their size.
    if (FMutterEl->FVisIsOrgGr || FMutterEl->FVisSmallLed) {
        const TVec2 org = GetOrgPxlSize();
        PxlWidth = org.x;
        PxlHeight = org.y;
    } else {
        // The added pixel keeps even the smallest element visible: a size of 1000 at zoom 100
        // gives 11, and a size of 50 still gives 1.
        PxlWidth = size[k1] / z + 1;
        PxlHeight = size[k2] / z + 1;
    }
    PxlLeft = ClampToInt32(int64_t{pos[k1] / z} - FForm->FHorzScrollPos);
    // The element's lower edge sits at its position and the image's top lies one height above it.
    // With position 500, zoom 10, white height 600, no scrolling and 21 rows, the top is -50 + 600
    // - 21 = 529.
    PxlTop = ClampToInt32(-int64_t{pos[k2] / z} + FForm->WeissHoehe_pxl - FForm->FVertScrollPos - PxlHeight);
    ApplyBounds();
}

// The draw without comparisons: place, painter, frame and colour are renewed at every call. The
// Last... fields are neither read nor updated.
void TElBild::BaseDraw() {
    if (!ShownInView()) return;
    const TEl& el = *FMutterEl;
    FBildPenColor = el.FVisColor;
    const TVect size = el.GetSize();
    PlaceImage(el.GetAbsPos(), size);
    CalcPainter(size);
    SyncFrame();
    SetImageColor();
    SetVisible(FStreifenVisible);
}

void TElBild::Draw() { BaseDraw(); }

// The draw for pictures that are often asked to draw but seldom change. A hidden picture returns
// at once and keeps its state, so a later call still sees the difference.
void TElBild::CartDraw() {
    if (!ShownInView()) return;
    const TEl& el = *FMutterEl;
    const TVect pos = el.GetAbsPos(), size = el.GetSize();
    const bool posChanged = pos[k1] != LastAbsPos.x || pos[k2] != LastAbsPos.y;
    const bool sizeChanged = size[k1] != LastSize.x || size[k2] != LastSize.y;
    const bool zoomChanged = LastEZoom != FForm->FZoom_my_pxl;
    // The scroll offsets are not compared, so a scroll alone gets past this test only with FForce
    // set.
    if (FForce || posChanged || sizeChanged || zoomChanged) {
        PlaceImage(pos, size);
        // A pure move shifts the image but leaves its figure as it is, so the painter need not be
        // run again.
        if (FForce || sizeChanged || zoomChanged) {
            CalcPainter(size);
            LastSize = {size[k1], size[k2]};
        }
        LastAbsPos = {pos[k1], pos[k2]};
        LastEZoom = FForm->FZoom_my_pxl;
        FForce = false;
    }
    // Set before SetImageColor, because the Own rule answers this very field.
    FBildPenColor = el.FVisColor;
    SetImageColor();
    SyncFrame();
    SetVisible(FStreifenVisible);
}

// Like CartDraw for rotated elements, with two sizes: GetSize gives the box that the image covers,
// WirklicheSize the size handed to the painter together with the matrix. Unlike the other draws,
// it hides a picture that is not to be shown.
void TElBild::DrehDraw() {
    if (!ShownInView()) {
        SetVisible(false);
        return;
    }
    const TEl& el = *FMutterEl;
    const int32_t z = std::max(FForm->FZoom_my_pxl, 1);
    const TVect pos = el.GetAbsPos(), box = el.GetSize(), real = el.WirklicheSize();
    const auto* dreh = korvex::DrehOf(&el);
    const TMatrixx m = dreh ? dreh->Matrix : TMatrixx();
    const bool posChanged = pos[k1] != LastAbsPos.x || pos[k2] != LastAbsPos.y;
    // The box is compared in pixels, because turning can change it while the real size stays the
    // same.
    const bool sizeChanged = real[k1] != LastSize.x || real[k2] != LastSize.y || box[k1] / z != PxlWidth ||
                             box[k2] / z != PxlHeight;
    const bool zoomChanged = LastEZoom != FForm->FZoom_my_pxl;
    const bool turned = MatrixChanged(m, LastAMatrix);
    if (FForce || posChanged || sizeChanged || zoomChanged || turned) {
        PxlWidth = box[k1] / z;
        PxlHeight = box[k2] / z;
        PxlLeft = ClampToInt32(int64_t{pos[k1] / z} - FForm->FHorzScrollPos);
        PxlTop = ClampToInt32(-int64_t{pos[k2] / z} + FForm->WeissHoehe_pxl - PxlHeight - FForm->FVertScrollPos);
        ApplyBounds();
        // The painter draws around the middle of the image, so both values must be known before
        // CalcOnDraw. An image of 20 by 20 has its middle at 10, 9.
        PxlMidX = PxlWidth / 2;
        PxlMidY = (PxlHeight - 1) / 2;
        if ((FForce || zoomChanged || sizeChanged || turned) && Image && Image->PxlAllTypes) {
            try {
                Image->PxlAllTypes->CalcOnDraw(real, el.FSimShape.get(), el.FVisImageRec, FForm->FZoom_my_pxl, PxlMidX,
                                               PxlMidY, m);
            } catch (const std::exception&) {
                Image->PxlAllTypes.reset();
            }
            LastSize = {real[k1], real[k2]};
            LastAMatrix = m;
        }
        LastAbsPos = {pos[k1], pos[k2]};
        LastEZoom = FForm->FZoom_my_pxl;
        FForce = false;
    }
    SyncFrame();
    SetVisible(FStreifenVisible);
    SetImageColor();
    FBildPenColor = el.FVisColor;
}

void TElBild::SetImageColor() {
    if (Image) Image->PenColor = BildPenColorOf(*this);
}

// The argument is not used: SyncFrame reads FEdiSelected and the selection count, which have to be
// up to date before the call.
void TElBild::SetBildSelected(bool) { SyncFrame(); }

// Brings the selection frame in line with the element's state. From 100 selected elements on, none
// has a frame. A frame that is being dragged is neither removed nor replaced until the drag ends.
void TElBild::SyncFrame() {
    const int32_t selCount = AnlageGlob().Selected.Count();
    const bool want = MakesFrame() && FMutterEl && FMutterEl->FEdiSelected && selCount < 100;
    // The handles change where the selection crosses one and ten elements.
    auto band = [](int32_t n) { return n <= 1 ? 0 : n <= 10 ? 1 : 2; };
    if (!want) {
        if (Frame && !Frame->DragFrame()) Frame.reset();
    } else if (!(Frame && (band(FrameSelCount) == band(selCount) || Frame->DragFrame()))) {
        const bool sizeable = FMutterEl->EdiSizeable[static_cast<std::size_t>(PlaneIndex(Richtung))];
        TFrameKind kind = FrameKindAtMake;
        // Only the general kind is swapped for the line's; a kind the picture class chose itself
        // stays.
        if (Base == TBildBase::Line && kind == TFrameKind::Elem) kind = TFrameKind::Line;
        Frame = std::make_unique<TElemFrame>(*FMutterEl, kind, selCount, sizeable);
        FrameSelCount = selCount;
    }
    // The image reads this field through PImageElemFram, so it is updated on every path.
    FHasFrame = Frame != nullptr;
}

// PaintImages and ImageAt reach the images through this visit alone.
void TElBild::ForEachImage(const std::function<void(TElImage&)>& f) {
    if (Image) f(*Image);
}

void TElBild::PaintImages(const std::function<void(TElImage&)>& paintOne) {
    ForEachImage([&](TElImage& img) {
        if (img.Visible) paintOne(img);
    });
}

TElImage* TElBild::ImageAt(int32_t x, int32_t y) {
    TElImage* found = nullptr;
    ForEachImage([&](TElImage& img) {
        // The visit cannot be broken off, so the first hit makes the remaining images return
        // early. Hidden images are never hit.
        if (found || !img.Visible) return;
        const TPxlRect& r = img.Bounds();
        if (x < r.Left || x >= r.Right || y < r.Top || y >= r.Bottom) return;
        // The bounds are a quick first test; the image then checks its own figure in coordinates
        // from its top-left corner.
        if (img.CmHitTest(x - r.Left, y - r.Top) != 0) found = &img;
    });
    return found;
}

bool TElBild::DoMouseDown(TMouseButton b, TShiftState, int32_t x, int32_t y) {
    if (b == TMouseButton::Left) {
        BildX0 = x;
        BildY0 = y;
    }
    // The press is only remembered, and the caller learns that it was not consumed.
    return false;
}

void TElBild::DoMouseUp(TMouseButton, TShiftState, int32_t, int32_t) {}

// ---- the axis-aligned and rotated pictures ---------------------------------------------------

std::unique_ptr<TElImage> TElCartBild::CreateImage() {
    // A plain box gets the standard image by ImageRec, any other shape an image made from the
    // shape. If this throws, Construct falls back to the plain image.
    const TSimShape& shape = FMutterEl->SimShape();
    if (shape.SimShapeOrd() == ssNormQuader) return std::make_unique<TElCartStdImage>(Richtung, ImageRec);
    return std::make_unique<TElCartShapeImage>(Richtung, shape);
}

std::unique_ptr<TElImage> TElDrehBild::CreateImage() {
    const TSimShape& shape = FMutterEl->SimShape();
    if (shape.SimShapeOrd() == ssNormQuader) return std::make_unique<TElDrehStdImage>(Richtung, ImageRec);
    return std::make_unique<TElDrehShapeImage>(Richtung, shape);
}

// ---- the factory -----------------------------------------------------------------------------

namespace {

using TBildMaker = std::unique_ptr<TElBild> (*)(TEl*, ::TGraf2DForm*);
// Gives every picture class a maker of the same signature, so that the table can hold them as
// plain function pointers.
template <class T>
std::unique_ptr<TElBild> Make(TEl* el, ::TGraf2DForm* f) {
    return std::make_unique<T>(el, f);
}

// The name is a view, so it must refer to text that lives as long as the table; string literals
// do.
struct TBildKind {
    std::string_view Name;
    TBildMaker Maker;
};

// The picture classes with a C++ class of their own; the others are axis-aligned,
// rotated or line pictures by their layout base, coloured by their class's rule.
const std::array<TBildKind, 35> kBildKinds{{
    {"TFeatureMultiLineBild", Make<TFeatureMultiLineBild>},
    {"TElKontDynBild", Make<TElKontDynBild>},
    {"TElCartBinSensorBild", Make<TElCartBinSensorBild>},
    {"TElBarCodeBild", Make<TElCartBinSensorBild>},
    {"TElFBandSensBild", Make<TElCartBinSensorBild>},
    {"TElDrehBinSensorBild", Make<TElDrehBinSensorBild>},
    {"TElLichtGitterBild", Make<TElCartImageBild<TElLichtGitterImage>>},
    {"TElKreuzBild", Make<TElCartImageBild<TElKreuzImage>>},
    {"TElSpielBild", Make<TElCartImageBild<TElSpielImage>>},
    {"TElCartDynBild", Make<TElCartDynBild>},
    {"TElDynOktBild", Make<TElDynOktBild>},
    {"TElDynFillBild", Make<TElDynFillBild>},
    {"TElDrehDynBild", Make<TElDrehDynBild>},
    {"TElStangeBild", Make<TElStangeBild>},
    {"TElCurveBild", Make<TElCurveBild>},
    {"TCurveWithArrowBild", Make<TElCurveBild>},
    {"TElElektroHaengeBogenBild", Make<TElElektroHaengeBogenBild>},
    {"TFBogenBild", Make<TFBogenBild>},
    {"TFBogen45Bild", Make<TFBogen45Bild>},
    {"TElNullKnotenBild", Make<TElNullKnotenBild>},
    {"TElTopfBild", Make<TElTopfBild>},
    {"TRohrBild", Make<TRohrBild>},
    {"TElDigiAnzBild", Make<TElDigiAnzBild>},
    {"TElStringBild", Make<TElStringBild>},
    {"TElLedBild", Make<TElLedBild>},
    {"TElSchriftBild", Make<TElSchriftBild>},
    {"TElTasterBild", Make<TElTasterBild>},
    {"TElStufenSchalterBild", Make<TElStufenSchalterBild>},
    {"TElTextBild", Make<TElTextBild>},
    {"TElStreifenBild", Make<TElStreifenBild>},
    {"TElRegler2Bild", Make<TElRegler2Bild>},
    {"TElMeisterBild", Make<TElMeisterBild>},
    {"TElOscBild", Make<TElOscBild>},
    {"TElBackGroundBild", Make<TElBackGroundBild>},
    {"TOriginKreuzBild", Make<TOriginKreuzBild>},
}};

}  // namespace

// Answers null for an element whose class name is empty; otherwise the caller owns a picture that
// has been drawn once.
std::unique_ptr<TElBild> NewElBild(TEl& el, ::TGraf2DForm& form) {
    std::string cls = ElBildClassOf(el);
    if (cls.empty()) return nullptr;
    const TBildClassInfo info = BildClassInfoOf(cls);
    TBildBase base = info.Base;
    // A kind without a picture of its own whose image is a line is drawn as a line.
    if ((cls == "TElCartBild" || cls == "TElDrehBild") && IsLineImage(el.FVisImageRec)) base = TBildBase::Line;
    std::unique_ptr<TElBild> b;
    // The check for a maker skips entries that stay empty when the array is larger than its list.
    for (const TBildKind& k : kBildKinds)
        if (k.Name == cls && k.Maker) b = k.Maker(&el, &form);
    if (!b) {
        // No entry in the table: the layout base chooses among the three general pictures, and the
        // class rules set below make the difference.
        if (base == TBildBase::Dreh) b = std::make_unique<TElDrehBild>(&el, &form);
        else if (base == TBildBase::Line) b = std::make_unique<TElLineBild>(&el, &form);
        else b = std::make_unique<TElCartBild>(&el, &form);
    }
    b->BildClass = cls;
    b->Pen = info.Pen;
    b->ArrowKind = info.Arrow;
    b->FrameKindAtMake = info.Frame;
    // A class without a layout is treated as axis-aligned.
    b->Base = base == TBildBase::None ? TBildBase::Cart : base;
    // Last, since it already uses the fields set above.
    b->Construct();
    return b;
}

}  // namespace korvex::views
