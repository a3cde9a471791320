/*
 * Each picture class makes its image in CreateImage, prepares it once in InitImage, and on Draw
 * copies into it what the element currently shows. Within Draw the order matters: whatever decides
 * the size (digits, font, caption length) is set before CartDraw, and whatever is measured in the
 * laid-out image (level rows, arc points, cut lines) is computed after it. Images are held through
 * the base pointer and cast back, since a plain image can stand in for the class's own. Mouse
 * input goes to the element through its flags and methods. Signals that fail to read are caught
 * for displays, switches and sliders, so a bad address does not stop the layout.
 */
#include "views/ElBildKinds.h"

#include "views/ElStreifen.h"

#include <algorithm>
#include <cmath>

#include "core/MakroException.h"
#include "core/NumText.h"
#include "core/platform/MainFormMessages.h"
#include "core/platform/MessageQueue.h"
#include "plant/PolyLineMark.h"
#include "elements/material/ElKontDyn.h"
#include "elements/material/ElKontGenerator.h"
#include "elements/material/ElSchlaufe.h"
#include "elements/material/ElUmlenk.h"
#include "elements/signal/ElBackGround.h"
#include "elements/signal/ElBitBase.h"
#include "elements/signal/ElLED.h"
#include "elements/signal/ElMultiAdr.h"
#include "elements/signal/ElOriginKreuz.h"
#include "elements/signal/ElRegler2.h"
#include "elements/signal/ElSensors.h"
#include "elements/signal/ElStufen.h"
#include "elements/signal/ElTaster.h"
#include "elements/signal/SensorLists.h"
#include "plant/El.h"
#include "plant/ElDyn.h"
#include "plant/ElUrsprung.h"
#include "plant/SimGlobals.h"
#include "plant/SimShape.h"
#include "signals/IntfInfo.h"
#include "views/OscTrace.h"
#include "views/Graf2DForm.h"
#include "views/VisuGlobals.h"

namespace korvex::views {

namespace {

constexpr TColor kRed = 255;
constexpr TColor kBlack = 0;
// The same value as kSilver, written in decimal: 12632256 is 0xC0C0C0.
constexpr TColor kGrey = 12632256;
constexpr TColor kSilver = 0xC0C0C0;

// Any status other than Run counts as stopped; the button, step switch and message handlers below
// ignore operation then.
bool Running() { return SimGlobals().Status() == Run; }

bool BitOn(const TIntfInfo* s) {
    try {
        return s && s->GX();
    } catch (const std::exception&) {
        return false;  // shown only: an unreadable signal shows off
    }
}

// Whether a cut in direction r is drawn in the view.
bool CutInView(TSchnittRichtung r, TBlickRichtung view) {
    // A cut shows only when both axes it names lie in the view plane. Sign and order of the axes
    // do not matter: srPXY, srMXY, srPYX and srMYX all show in the XY view.
    switch (view) {
        case brXY: return r == srPXY || r == srMXY || r == srPYX || r == srMYX;
        case brYZ: return r == srPYZ || r == srMYZ || r == srPZY || r == srMZY;
        case brXZ: return r == srPXZ || r == srMXZ || r == srPZX || r == srMZX;
        default: return false;
    }
}

// The axis that a plus direction runs along (its first-named axis); false for the minus
// directions and none.
bool PlusCutAxis(TSchnittRichtung r, TKoord& axis) {
    // The axis is written only together with a true answer; for a minus direction it keeps its old
    // value, so a caller must test the result before using it.
    switch (r) {
        case srPXY:
        case srPXZ: axis = TKoord::kx; return true;
        case srPYX:
        case srPYZ: axis = TKoord::ky; return true;
        case srPZX:
        case srPZY: axis = TKoord::kz; return true;
        default: return false;
    }
}

// The open cuts of a product as polylines of the image, in list order up to the first
// complete one. Points of a plus direction lie `plusOffset` micrometres further along its
// axis (the length of continuous material; 0 for products).
void AddCutLines(TElImage& img, const TElDyn& dyn, TBlickRichtung view, TKoord k1, TKoord k2, int32_t z,
                 int32_t plusOffset) {
    // Image rows count downwards while plant heights count upwards, hence the subtraction below.
    // With a height of 40, zoom 1000 and a point at 10000 micrometres, the row is 40 - 10 = 30.
    const int32_t bottom = img.Height();
    for (const TSchnitt& cut : dyn.Schnitte) {
        if (cut.Geschnitten) break;
        // A single point makes no line. Such a cut, or one of another plane, is skipped and the
        // search goes on, unlike the complete cut above, which ends it.
        if (cut.SchnittPosi.size() < 2 || !CutInView(cut.SchnittRichtung, view)) continue;
        TKoord shifted{};
        // The offset is tested first, so for products the axis is neither looked up nor used.
        const bool plus = plusOffset != 0 && PlusCutAxis(cut.SchnittRichtung, shifted);
        TImageLine line;
        for (TVect p : cut.SchnittPosi) {
            // The sum is formed in 64 bits and then clamped; a point near the end of the 32-bit
            // range would otherwise wrap round to the other side.
            if (plus) p[shifted] = ClampToInt32(int64_t{p[shifted]} + plusOffset);
            line.push_back({p[k1] / z, bottom - p[k2] / z});
        }
        img.LineList.push_back(std::move(line));
    }
}

// The level row of a fill degree in an image whose drawable bottom is `bottom`.
int32_t LevelRow(int32_t bottom, double degree) {
    // The row counts down from the bottom. With bottom 99, half full gives 99 - 50 - 1 = 48 (49.5
    // rounds to the even 50) and empty gives 98. Full would give -1 and is held at row 1, so the
    // surface stays inside the picture.
    const int32_t row = bottom - static_cast<int32_t>(RoundHalfEven(bottom * degree)) - 1;
    return std::max(row, 1);
}

TCopyMode CopyModeOf(TLedCopyMode m) {
    // A mode not listed here falls back to a plain copy.
    switch (m) {
        case lcmSrcAnd: return TCopyMode::SrcAnd;
        case lcmSrcPaint: return TCopyMode::SrcPaint;
        case lcmSrcInvert: return TCopyMode::SrcInvert;
        case lmcMergeCopy: return TCopyMode::MergeCopy;
        default: return TCopyMode::SrcCopy;
    }
}

}  // namespace

// ---- bit sensors -----------------------------------------------------------------------------

namespace {

// The rule is chosen by the picture class name and not by the C++ type, because one class serves
// several names. Bar code readers and belt encoders turn red when active and otherwise keep the
// element's colour; the other sensors show the element's colour when on and grey when off.
TColor BinSensorBrush(const TElBild& b) {
    const TEl& el = *b.FMutterEl;
    if (b.BildClass == "TElBarCodeBild") {
        const auto* bc = dynamic_cast<const TElBarCode*>(&el);
        return bc && bc->IstBedeckt ? kRed : el.FVisColor;
    }
    if (b.BildClass == "TElFBandSensBild") {
        // Red while the encoder's signal is on (its count is not zero).
        const auto* sens = dynamic_cast<const TElFBandSens*>(&el);
        bool on = false;
        try {
            // The order of the tests matters: the signal's value is asked for only when the signal
            // exists and is in use.
            on = sens && sens->IntfBandSens && sens->IntfBandSens->Used() && sens->IntfBandSens->GW() != 0;
        } catch (const std::exception&) {
            on = false;  // a signal that cannot be read shows as off
        }
        return on ? kRed : el.FVisColor;
    }
    const auto* bit = dynamic_cast<const TElBitBase*>(&el);
    return bit && BitOn(bit->IntfBit()) ? el.FVisColor : kGrey;
}

// Shared by the axis-aligned and the rotated sensor picture, so both colour alike. Only the belt
// encoder takes its outline from the pen rule; the others are outlined in black.
void ApplyBinSensorColours(TElBild& b) {
    if (!b.Image) return;
    b.Image->PenColor = b.BildClass == "TElFBandSensBild" ? BildPenColorOf(b) : kBlack;
    b.Image->BrushStyle = bsSolid;
    b.Image->BrushColor = BinSensorBrush(b);
}

}  // namespace

std::unique_ptr<TElImage> TElCartBinSensorBild::CreateImage() {
    return std::make_unique<TElCartBinSensorImage>(Richtung, ImageRec);
}
void TElCartBinSensorBild::SetImageColor() { ApplyBinSensorColours(*this); }

std::unique_ptr<TElImage> TElDrehBinSensorBild::CreateImage() {
    return std::make_unique<TEDrehBinSensorImage>(Richtung, ImageRec);
}
void TElDrehBinSensorBild::SetImageColor() { ApplyBinSensorColours(*this); }

// ---- products --------------------------------------------------------------------------------

std::unique_ptr<TElImage> TElCartDynBild::CreateImage() {
    // A plain cuboid is drawn by the simple product image; for any other shape the image is given
    // the element's shape to draw from.
    const TSimShape& shape = FMutterEl->SimShape();
    if (shape.SimShapeOrd() == ssNormQuader) return std::make_unique<TElDynamikImage>(Richtung, ImageRec);
    return std::make_unique<TElCartDynShapeImage>(Richtung, shape);
}

void TElCartDynBild::InitImage() {
    TElBild::InitImage();
    // The element's flag is negative (no inner corners), so it is inverted here. The image draws
    // inner corners only in the XY view, but FBildEckenNachInnen stays set in the other views too,
    // and ProductDraw insets the drawing there as well.
    if (const auto* dyn = korvex::DynOf(FMutterEl)) FBildEckenNachInnen = !dyn->DynBaseData.DynKeineInnenEcken;
    if (auto* img = dynamic_cast<TElCartDynImage*>(Image.get()))
        img->ImageEckenNachInnen = Richtung == brXY && FBildEckenNachInnen;
}

// This body runs before the base class frees the image, so the flag is set while the image still
// exists.
TElCartDynBild::~TElCartDynBild() {
    if (auto* img = dynamic_cast<TElDynamikImage*>(Image.get())) img->DeadDynImage = true;
}

void TElCartDynBild::ProductDraw() {
    // Must come first: the inset below uses PxlWidth and PxlHeight, and the cut lines use the
    // image's height, all of which belong to this layout.
    CartDraw();
    if (!Image || !ShownInView()) return;
    // The zoom is a divisor below, so it is kept at 1 or more.
    const int32_t z = std::max(Form().FZoom_my_pxl, 1);
    if (FBildEckenNachInnen) {
        // The inset in pixels, equal on all four sides. With 5000 micrometres at zoom 1000 and a
        // width of 100, the drawing runs from column 5 to 94 and leaves 5 columns free on each
        // side.
        const int32_t a = VisuGlobals().EckenNachInnen_my / z;
        Image->DeniX0 = a;
        Image->DeniX1 = PxlWidth - a - 1;
        Image->DeniY0 = a;
        Image->DeniY1 = PxlHeight - a - 1;
    }
    // Layouts repeat on the same image; without clearing, each one would add the cuts again.
    Image->LineList.clear();
    if (const auto* dyn = korvex::DynOf(FMutterEl)) AddCutLines(*Image, *dyn, Richtung, k1, k2, z, 0);
}

void TElCartDynBild::Draw() { ProductDraw(); }

std::unique_ptr<TElImage> TElDynOktBild::CreateImage() {
    // The cylinder image serves only a cylinder whose shape is the plain cuboid; any other shape
    // takes the choice of the plain product.
    if (ImageRec.IType == itZylinder && FMutterEl->SimShape().SimShapeOrd() == ssNormQuader)
        return std::make_unique<TElDynOktImage>(Richtung, ImageRec);
    return TElCartDynBild::CreateImage();
}

void TElDynOktBild::Draw() {
    ProductDraw();
    if (!Image || !ShownInView()) return;
    // The setting acts on top of the product layout: 1 recomputes the outline from the size, 2
    // only removes the fill where the cylinder is seen end-on. Any other value keeps what
    // ProductDraw left.
    const int32_t gon = VisuGlobals().AnzahlGon;
    if (gon == 1) {
        CalcPainter(FMutterEl->GetSize());
    } else if (gon == 2) {
        // Clear in the view along the cylinder's axis, and for any other first subtype.
        const uint8_t st1 = FMutterEl->FVisImageRec.ISubType1;
        const bool along = (st1 == st1XAchse && Richtung == brYZ) || (st1 == st1YAchse && Richtung == brXZ) ||
                           (st1 == st1ZAchse && Richtung == brXY) ||
                           (st1 != st1XAchse && st1 != st1YAchse && st1 != st1ZAchse);
        if (along) Image->BrushStyle = bsClear;
    }
}

std::unique_ptr<TElImage> TElDynFillBild::CreateImage() {
    // Only the two side views can show a level, so the XY view takes the plain product's image.
    if ((Richtung == brYZ || Richtung == brXZ) && FMutterEl->SimShape().SimShapeOrd() == ssNormQuader)
        return std::make_unique<TElDynFillImage>(Richtung, ImageRec);
    return TElCartDynBild::CreateImage();
}

void TElDynFillBild::Draw() {
    ProductDraw();
    if (!Image || !ShownInView()) return;
    const double volume = FMutterEl->GetVolumen_SI();
    // Without a volume there is nothing to divide by, and the last known degree is kept, so the
    // level does not jump.
    const double degree = volume > 0 ? FMutterEl->GetFuellung_SI() / volume : FFuellgrad;
    if (Richtung != brYZ && Richtung != brXZ) return;
    auto* img = dynamic_cast<TElDynFillImage*>(Image.get());
    // The level follows the degree, and the image's height when the zoom changes it.
    if (!img || (degree == FFuellgrad && img->CanBottom == FLevelBottom)) return;
    // Both values are remembered together as the key of the test above. If the bottom were left
    // out, zooming with an unchanged filling would keep a row that belongs to the old height. At a
    // quarter full with bottom 80 the new row is 80 - 20 - 1 = 59.
    FFuellgrad = degree;
    FLevelBottom = img->CanBottom;
    img->SpiegelPosPxl = LevelRow(img->CanBottom, degree);
}

std::unique_ptr<TElImage> TElDrehDynBild::CreateImage() {
    const TSimShape& shape = FMutterEl->SimShape();
    // The same choice as for the axis-aligned product, with the rotated images.
    if (shape.SimShapeOrd() == ssNormQuader) return std::make_unique<TElDrehDynImage>(Richtung, ImageRec);
    return std::make_unique<TElDrehDynShapeImage>(Richtung, shape);
}

// ---- continuous material ---------------------------------------------------------------------

namespace {

// The colour of the material that a loop or roll takes in (black while none enters).
TColor EnteringColour(const TKontAufnehmer& a) { return a.DynIn ? a.DynIn->DynBaseData.DynNormalColor : kBlack; }

// Material from a generator has its own colour; material that leaves a loop or a roll shows
// the colour of the material entering there; material without a source is black.
TColor KontDynPenColour(const TElKontDyn& k) {
    // The casts tell the kinds of source apart. An empty Quelle fails all three and ends at black,
    // so it needs no test of its own.
    if (dynamic_cast<TElKontGenerator*>(k.Quelle)) return k.DynBaseData.DynNormalColor;
    if (const auto* loop = dynamic_cast<const TElSchlaufe*>(k.Quelle)) return EnteringColour(*loop);
    if (const auto* roll = dynamic_cast<const TElUmlenk*>(k.Quelle)) return EnteringColour(*roll);
    return kBlack;
}

}  // namespace

std::unique_ptr<TElImage> TElKontDynBild::CreateImage() { return std::make_unique<TElKontDynImage>(Richtung, ImageRec); }

TElKontDynBild::~TElKontDynBild() {
    if (auto* img = dynamic_cast<TElDynamikImage*>(Image.get())) img->DeadDynImage = true;
}

void TElKontDynBild::SetImageColor() {
    if (!Image) return;
    const auto* k = korvex::KontDynOf(FMutterEl);
    // The material's source decides the colour; the pen rule serves only when the element is not
    // continuous material.
    Image->PenColor = k ? KontDynPenColour(*k) : BildPenColorOf(*this);
}

void TElKontDynBild::Draw() {
    BaseDraw();
    if (!Image || !ShownInView()) return;
    // Cleared before the element is checked, so no old cuts remain when there is nothing to add.
    Image->LineList.clear();
    const auto* k = korvex::KontDynOf(FMutterEl);
    if (!k) return;
    // Points of plus directions are moved on by the length of the material. With a length of
    // 2000000 and a cut point at 500000 micrometres in direction srPXY, the line is drawn at
    // 2500000 divided by the zoom.
    AddCutLines(*Image, *k, Richtung, k1, k2, std::max(Form().FZoom_my_pxl, 1), k->Laenge_my);
}

// ---- lines and curves ------------------------------------------------------------------------

std::unique_ptr<TElImage> TElLineBild::CreateImage() { return std::make_unique<TLineImage>(Richtung, ImageRec); }

void TElLineBild::InitImage() {
    TElBild::InitImage();
    // Gives the image its ends at once, so they are valid before the first layout.
    LinePoints();
}

void TElLineBild::LinePoints() {
    auto* line = dynamic_cast<TLineImage*>(Image.get());
    if (!line) return;
    // The ends are positions divided by the zoom, with neither scroll offset nor upward flip
    // applied. They therefore have to be renewed after a zoom, which Draw does.
    const int32_t z = std::max(Form().FZoom_my_pxl, 1);
    const TEl& el = *FMutterEl;
    line->PxlStart = {el.StartPoint[k1] / z, el.StartPoint[k2] / z};
    line->PxlEnd = {el.EndPoint[k1] / z, el.EndPoint[k2] / z};
}

void TElLineBild::Draw() {
    if (!ShownInView()) return;
    // The ends are renewed before the layout, so CartDraw already finds them at the current zoom.
    LinePoints();
    CartDraw();
}

std::unique_ptr<TElImage> TElStangeBild::CreateImage() { return std::make_unique<TStangeImage>(Richtung, ImageRec); }

void TElStangeBild::InitImage() {
    TElLineBild::InitImage();
    // The same width as the polyline picture uses to catch clicks; the check covers a picture
    // without an image.
    if (Image) Image->BoundWidth = 4;
}

std::unique_ptr<TElImage> TFeatureMultiLineBild::CreateImage() {
    return std::make_unique<TPolyLineImage>(Richtung, ImageRec);
}

void TFeatureMultiLineBild::Draw() {
    // The reverse of the order in TElLineBild: the points are shares of the box, so PxlWidth and
    // PxlHeight must be up to date before LinePoints runs.
    CartDraw();
    if (!ShownInView()) return;
    LinePoints();
}

// Each point where it lies in the element's box, as a share of the box along the plane's
// axes: the path fills the box in every view plane.
void TFeatureMultiLineBild::LinePoints() {
    auto* path = dynamic_cast<TPolyLineImage*>(Image.get());
    // Without a box in pixels the previous points stay as they are.
    if (!path || PxlWidth <= 0 || PxlHeight <= 0) return;
    const TVect size = FMutterEl->GetSize();
    // An axis on which the element has no extent counts as share 0, which avoids a division by
    // zero.
    auto share = [&size](const TVect& p, TKoord k) { return size[k] == 0 ? 0.0 : double(p[k]) / size[k]; };
    const int32_t right = PxlWidth - 1, bottom = PxlHeight - 1;
    path->PxlPoints.clear();
    for (const TVect& p : FMutterEl->VisPolyLine()) {
        // Shares are scaled to the last column, not to the width. A point at 500000 of 2000000
        // micrometres in a picture 101 pixels wide lands in column 25.
        const auto x = static_cast<int32_t>(std::lround(share(p, k1) * right));
        // Rounding is done on the row counted from the top, and the result is turned round
        // afterwards. With share 0.25 and bottom 50 the row is 37.5, rounded to 38, and the stored
        // point is 12; rounding the share directly would give 13.
        const auto row = static_cast<int32_t>(std::lround((1 - share(p, k2)) * bottom));
        // The image counts its points upwards from the bottom row.
        path->PxlPoints.push_back({x, bottom - row});
    }
    // An element that does not offer a marked line gets -1, meaning none.
    const auto* marked = dynamic_cast<const korvex::IPolyLineMark*>(FMutterEl);
    path->MarkedLine = marked ? marked->VisMarkedPolyLine() : -1;
    // A click within 4 pixels of a line takes the path.
    path->BoundWidth = 4;
}

// The arrow sits with its centre on the path's first point.
void TFeatureMultiLineBild::DrawHotspot() {
    const auto* path = dynamic_cast<const TPolyLineImage*>(Image.get());
    if (!Arrow || !FMutterEl || !path || path->PxlPoints.empty()) return;
    Arrow->FArrButterfly = FMutterEl->IsButterfly();
    // The arrow is 5 pixels wide, or 9 for a butterfly; both are odd, so a / 2 leaves the same
    // number of pixels on either side of the centre.
    const int32_t a = 5 + (Arrow->FArrButterfly ? 4 : 0);
    const TPxlRect& img = path->Bounds();
    const TVec2 first = path->PxlPoints.front();
    const int32_t left = img.Left + first.x - a / 2;
    // The point counts from the bottom and the window from the top, so it is turned round first.
    // With the image's top at 100, a height of 50 and a point at 10, the centre is row 139 and the
    // arrow starts at 137.
    const int32_t top = img.Top + (path->Height() - first.y - 1) - a / 2;
    ArrowBounds = {left, top, left + a, top + a};
}

std::unique_ptr<TElImage> TElCurveBild::CreateImage() { return std::make_unique<TCurveImage>(Richtung, ImageRec); }

std::unique_ptr<TElImage> TFBogenBild::CreateImage() { return std::make_unique<TFBogenImage>(Richtung, ImageRec); }

void TFBogenBild::Draw() {
    CartDraw();
    if (!Image || !ShownInView() || Richtung != brXY || VisuGlobals().AnzahlGon == 0) return;
    TElImage& img = *Image;
    const int32_t W = img.Width(), H = img.Height(), R = img.CanRight, B = img.CanBottom;
    // The default is the circle that fills the box. It stays for elements that are not quarter
    // bends, and the block below replaces it for those that are.
    img.CircleRect = {0, 0, W, H};
    if (FMutterEl->FVisImageRec.ISubType1 != st1Bogen4) return;
    // Circle is the box of the whole circle, of which the picture shows a quarter. P1 is the
    // corner at the circle's centre, P0 and P2 are the ends of the arc.
    struct TArc {
        TPxlRect Circle;
        TVec2 P0, P1, P2;
    };
    TArc a;
    switch (FMutterEl->FVisImageRec.ISubType2) {
        // With W and H both 100 the circle's box runs from -100 to 100 across and from 0 to 200
        // down, so its centre is the lower left corner. P1 is that corner's last pixel, (0, 99).
        case st2Bog00: a = {{-W, 0, W, 2 * H}, {0, 0}, {0, B}, {R, B}}; break;
        case st2Bog01: a = {{-W, -H, W, H}, {R, 0}, {0, 0}, {0, B}}; break;
        case st2Bog10: a = {{0, 0, 2 * W, 2 * H}, {0, B}, {R, B}, {R, 0}}; break;
        case st2Bog11: a = {{0, -H, 2 * W, H}, {0, 0}, {R, 0}, {R, B}}; break;
        // An unknown direction of a quarter bend leaves Draw by exception, after CartDraw has
        // already placed the image.
        default: throw EMakroException("#150628_0700");
    }
    img.CircleRect = a.Circle;
    img.Px[0] = a.P0.x, img.Py[0] = a.P0.y;
    img.Px[1] = a.P1.x, img.Py[1] = a.P1.y;
    img.Px[2] = a.P2.x, img.Py[2] = a.P2.y;
    // The arc replaces the filled box, so the fill is switched off only once the arc is known.
    img.BrushStyle = bsClear;
}

std::unique_ptr<TElImage> TFBogen45Bild::CreateImage() { return std::make_unique<TFBogen45Image>(Richtung, ImageRec); }

void TFBogen45Bild::Draw() {
    CartDraw();
    if (!Image || !ShownInView() || Richtung != brXY) return;
    TElImage& img = *Image;
    // Set before the test of AnzahlGon, so the box stays unfilled in the XY view even when no arc
    // is computed.
    img.BrushStyle = bsClear;
    if (VisuGlobals().AnzahlGon == 0) return;
    const int32_t W = img.Width(), H = img.Height(), R = img.CanRight, B = img.CanBottom;
    struct TArc {
        TPxlRect Circle;
        TVec2 P0, P1, P2;
    };
    TArc a;
    // The longer side of the box is the radius. The shorter side is the radius times the sine of
    // 45 degrees, which equals the cosine, so it also gives the other coordinate of the slanted
    // end. With W 100 and H 71 the centre is (0, 71), one end lies at the right edge and the other
    // at (71, 0). The other cases turn or mirror this one, with P1 again at the centre.
    switch (FMutterEl->FVisImageRec.ISubType2) {
        case st2Bow000: a = {{-W, H - W, W, H + W}, {R, B}, {0, B}, {H, 0}}; break;
        case st2Bow045: a = {{-H, 0, H, 2 * H}, {R, H - W}, {0, B}, {0, 0}}; break;
        case st2Bow090: a = {{W - H, 0, W + H, 2 * H}, {0, H - W}, {R, B}, {R, 0}}; break;
        case st2Bow135: a = {{0, H - W, 2 * W, H + W}, {W - H, 0}, {R, B}, {0, B}}; break;
        case st2Bow180: a = {{0, -W, 2 * W, W}, {0, 0}, {R, 0}, {W - H, B}}; break;
        case st2Bow225: a = {{W - H, -H, W + H, H}, {0, R}, {R, 0}, {R, B}}; break;
        case st2Bow270: a = {{-H, -H, H, H}, {0, B}, {0, 0}, {R, R}}; break;
        case st2Bow315: a = {{-W, -W, W, W}, {B, B}, {0, 0}, {R, 0}}; break;
        // An unknown direction keeps the circle and points the image had.
        default: return;
    }
    img.CircleRect = a.Circle;
    img.Px[0] = a.P0.x, img.Py[0] = a.P0.y;
    img.Px[1] = a.P1.x, img.Py[1] = a.P1.y;
    img.Px[2] = a.P2.x, img.Py[2] = a.P2.y;
}

// ---- marks, tanks, pipes ---------------------------------------------------------------------

std::unique_ptr<TElImage> TElNullKnotenBild::CreateImage() {
    return std::make_unique<TElNullKnotenImage>(Richtung, ImageRec);
}

void TElNullKnotenBild::Draw() {
    if (!ShownInView() || !Image) return;
    const int32_t z = std::max(Form().FZoom_my_pxl, 1);
    const TVect pos = FMutterEl->GetAbsPos();
    // The mark keeps its 8 pixels at any zoom, and only its place follows the plant. At position
    // 10000 and zoom 1000 without scrolling it starts at column 10 - 3 = 7, so it surrounds the
    // point. The sums are made in 64 bits and clamped, since far positions less the scroll could
    // leave the 32-bit range.
    PxlWidth = PxlHeight = 8;
    PxlLeft = ClampToInt32(int64_t{pos[k1] / z} - Form().FHorzScrollPos - 3);
    PxlTop = ClampToInt32(-int64_t{pos[k2] / z} + Form().WeissHoehe_pxl - Form().FVertScrollPos - 4);
    ApplyBounds();
}

std::unique_ptr<TElImage> TElTopfBild::CreateImage() {
    // Only the side views show a level and need the tank's image.
    if (Richtung == brYZ || Richtung == brXZ) return std::make_unique<TElTopfImage>(Richtung, ImageRec);
    return TElCartBild::CreateImage();
}

void TElTopfBild::Draw() {
    CartDraw();
    if (!Image || !ShownInView() || (Richtung != brYZ && Richtung != brXZ)) return;
    const double volume = FMutterEl->GetVolumen_SI();
    // A tank without volume shows as empty. The level is computed afresh on each layout, so a new
    // height after zooming needs no extra test here.
    const double degree = volume > 0 ? FMutterEl->GetFuellung_SI() / volume : 0;
    Image->SpiegelPosPxl = LevelRow(Image->CanBottom, degree);
}

std::unique_ptr<TElImage> TRohrBild::CreateImage() { return std::make_unique<TRohrImage>(Richtung, ImageRec); }

// ---- in-place editor pictures ----------------------------------------------------------------

TInplaceEditorBild::TInplaceEditorBild(TEl* el, ::TGraf2DForm* form) : TElCartBild(el, form) { RunTimeMouse = true; }

// An editor still open for this picture is closed first, as it would otherwise belong to a picture
// that no longer exists. The window must therefore outlive its pictures.
TInplaceEditorBild::~TInplaceEditorBild() { Form().CancelInplaceEditor(this); }

// The cast is unchecked: the picture must have its own editor image. Code that may meet a plain
// substitute image tests with dynamic_cast first, as DoMouseDown does.
TInplaceEditorImage& TInplaceEditorBild::EditorImage() const { return static_cast<TInplaceEditorImage&>(*Image); }

void TInplaceEditorBild::InitImage() {
    TElBild::InitImage();
    if (auto* img = dynamic_cast<TInplaceEditorImage*>(Image.get())) {
        img->BoundWidth = 0;
        img->BrushColor = FMutterEl->FVisColor;
        img->Font.Name = "Courier";
    }
}

TVec2 TInplaceEditorBild::GetOrgPxlSize() {
    auto* img = dynamic_cast<TInplaceEditorImage*>(Image.get());
    return img ? img->GetSize() : TVec2{5, 5};
}

void TInplaceEditorBild::SetImageColor() {
    if (Image) Image->BrushColor = FMutterEl->FVisColor;
}

TPxlRect TInplaceEditorBild::EditorRect() const {
    const TInplaceEditorImage& img = EditorImage();
    // The editor reaches a tenth of the font height above the image, with halves rounded to even:
    // 15 pixels give 2, and 25 also give 2. It is also 3 pixels wider than the image.
    const int32_t up = static_cast<int32_t>(RoundHalfEven(img.FontHeightPx() / 10.0));
    return {img.Left(), img.Top() - up, img.Left() + img.Width() + 3, img.Top() + img.Height()};
}

bool TInplaceEditorBild::DoMouseDown(TMouseButton b, TShiftState s, int32_t x, int32_t y) {
    // Single presses take the ordinary path. A double press counts as handled even when no editor
    // can be opened, so nothing else reacts to it.
    if (!s.Double) return TElCartBild::DoMouseDown(b, s, x, y);
    if (dynamic_cast<TInplaceEditorImage*>(Image.get())) Form().OpenInplaceEditor(*this);
    return true;
}

std::unique_ptr<TElImage> TElDigiAnzBild::CreateImage() {
    auto img = std::make_unique<TElDigiAnzImage>(Richtung, ImageRec);
    // Digits, coding and font are set before the image is first measured, because its size is
    // taken from the image.
    if (const auto* d = dynamic_cast<const IDigiAnzElement*>(FMutterEl)) {
        img->Digits = d->DigiDigits();
        img->NachKomma = d->DigiNachKomma();
        img->Coding = d->DigiCoding();
        img->Font.Size = d->DigiFontSize();
    }
    return img;
}

void TElDigiAnzBild::Draw() {
    if (!ShownInView()) {
        // A hidden display returns before its signal is read.
        SetVisible(false);
        return;
    }
    auto* img = dynamic_cast<TElDigiAnzImage*>(Image.get());
    const auto* d = dynamic_cast<const IDigiAnzElement*>(FMutterEl);
    if (img && d) {
        // These settings determine the size, so a change must force a new layout. They are
        // compared before they are overwritten; otherwise the change would go unnoticed.
        if (img->Digits != d->DigiDigits() || img->Coding != d->DigiCoding() || img->NachKomma != d->DigiNachKomma() ||
            img->Font.Size != d->DigiFontSize()) {
            img->Digits = d->DigiDigits();
            img->Coding = d->DigiCoding();
            img->NachKomma = d->DigiNachKomma();
            img->Font.Size = d->DigiFontSize();
            FForce = true;
        }
        uint64_t raw = 0;
        try {
            raw = d->DigiRawValue();
        } catch (const std::exception&) {
            raw = 0;  // a signal that cannot be read shows 0
        }
        const std::string before = img->FCaption;
        img->SetNValue(raw);
        // Only the length of the text changes the space it needs. Going from 99 to 100 forces a
        // layout, going from 12 to 13 does not.
        if (img->FCaption.size() != before.size()) FForce = true;
    }
    CartDraw();
}

void TElDigiAnzBild::CmSetValue(const std::string& text) {
    if (text.empty()) return;
    auto* d = dynamic_cast<IDigiAnzElement*>(FMutterEl);
    if (!d) return;
    const std::optional<TDigiAnzWrite> w = DigiAnzValueOfText(text, d->DigiCoding(), d->DigiNachKomma());
    // Text that cannot be converted writes nothing. The Draw that follows shows the element's
    // value again in either case.
    if (w) d->DigiWrite(*w);
    Draw();
}

std::unique_ptr<TElImage> TElStringBild::CreateImage() {
    auto img = std::make_unique<TElStringImage>(Richtung, ImageRec);
    if (const auto* s = dynamic_cast<const IStringElement*>(FMutterEl)) {
        img->Digits = s->StringDigits();
        img->Font.Size = s->StringFontSize();
    }
    return img;
}

void TElStringBild::Draw() {
    if (!ShownInView()) {
        SetVisible(false);
        return;
    }
    auto* img = dynamic_cast<TElStringImage*>(Image.get());
    if (const auto* s = dynamic_cast<const IStringElement*>(FMutterEl); img && s) {
        // The comparison must precede the assignment in the next line, or the new size would never
        // force a layout.
        if (img->Font.Size != s->StringFontSize()) FForce = true;
        img->Font.Size = s->StringFontSize();
        std::string text = s->AktString();
        // The display shows at most 254 bytes; CmSetValue passes on up to 255.
        if (text.size() > 254) text.resize(254);
        img->FCaption = std::move(text);
    }
    CartDraw();
}

void TElStringBild::CmSetValue(const std::string& text) {
    auto* s = dynamic_cast<IStringElement*>(FMutterEl);
    if (!s) return;
    try {
        s->NewTextFromBild(text.size() > 255 ? text.substr(0, 255) : text);
    } catch (const std::exception&) {
        // The display keeps its text.
    }
    // Reads the text back from the element, so after a refused entry the display shows what the
    // element really holds.
    Draw();
}

// ---- LED -------------------------------------------------------------------------------------

TElLedBild::TElLedBild(TEl* el, ::TGraf2DForm* form) : TElCartBild(el, form) {
    // The mode is read once from the element when the picture is made, and InitImage hands it to
    // the image later.
    if (const auto* led = dynamic_cast<const TElLED*>(el)) LedCopyMode = CopyModeOf(led->FVisLedCopyMode);
}

TElLedImage& TElLedBild::LedImage() const { return static_cast<TElLedImage&>(*Image); }

std::unique_ptr<TElImage> TElLedBild::CreateImage() { return std::make_unique<TElLedImage>(Richtung, ImageRec); }

namespace {

// The element's own pictures: the "on" picture, the "off" picture or else the veiled copy.
TOwnBitmaps OwnBitmapsOf(const TEl* el) {
    const auto* bit = dynamic_cast<const TElBitBase*>(el);
    korvex::TPictureZwei* pics = bit ? bit->Pic2() : nullptr;
    // An empty result means that there is no picture of its own, and callers test only the field
    // Own. The greyed copy is asked for only when there is no separate off picture.
    if (!pics || !pics->OwnBitMap()) return {};
    return {pics->OwnBitMap(), pics->AusBitMap(), pics->AusBitMap() ? nullptr : pics->GrayedOwnBitMap()};
}

}  // namespace

TVec2 TElLedBild::GetOrgPxlSize() {
    // An LED with a picture of its own is as large as the picture.
    if (const TOwnBitmaps own = OwnBitmapsOf(FMutterEl); own.Own && FMutterEl->FVisIsOrgGr)
        return {own.Own->Width(), own.Own->Height()};
    // Fixed sizes in falling order: 16 pixels at original size, 8 for a small LED, otherwise 4. An
    // own picture counts only at original size, so without that flag the LED falls to 8 or 4.
    if (FMutterEl->FVisIsOrgGr) return {16, 16};
    if (FMutterEl->FVisSmallLed) return {8, 8};
    return {4, 4};
}

void TElLedBild::InitImage() {
    TElBild::InitImage();
    auto* img = dynamic_cast<TElLedImage*>(Image.get());
    if (!img) return;
    const TEl* el = FMutterEl;
    // The function holds the element and not the bitmaps, so the image gets the current pictures
    // whenever it asks. The element must therefore outlive the image.
    img->ImageLedPic2 = [el] { return OwnBitmapsOf(el); };
    img->InactiveBitmap = PictureManager().AllocatePicture(0, false, img->Small);
    if (const TOwnBitmaps own = OwnBitmapsOf(el); own.Own) {
        img->ActiveBitmap = own.Own;
        // The off state takes the first that exists: the own off picture, the greyed copy, or the
        // standard picture allocated above. Without this last step a missing picture would erase
        // the standard one.
        img->InactiveBitmap = own.Aus ? own.Aus : own.Grayed ? own.Grayed : img->InactiveBitmap;
    }
    img->ActualBitmap = img->InactiveBitmap;
    img->FCopyMode = LedCopyMode;
    img->BoundWidth = 0;
}

void TElLedBild::SetImageColor() {
    TElBild::SetImageColor();
    if (auto* img = dynamic_cast<TElLedImage*>(Image.get())) img->SetLedColor(FMutterEl->FVisColor);
}

void TElLedBild::Draw() {
    CartDraw();
    auto* img = dynamic_cast<TElLedImage*>(Image.get());
    const auto* led = dynamic_cast<const TElLED*>(FMutterEl);
    if (!img || !led || !ShownInView()) return;
    bool on = false;
    try {
        // An LED whose state cannot be read shows as off. Draw only switches between the two
        // pictures prepared earlier and does not touch the colour.
        on = led->GetState();
    } catch (const std::exception&) {
        on = false;
    }
    img->ActualBitmap = on ? img->ActiveBitmap : img->InactiveBitmap;
}

// ---- lettering, buttons, text displays, strips -----------------------------------------------

// The label's font as the canvas draws it (name, size, colour).
static TCanvasFont CanvasFontOf(const TFontRec& f) { return {f.Name, f.Size, f.Color, f.Style}; }

std::unique_ptr<TElImage> TElSchriftBild::CreateImage() {
    auto img = std::make_unique<TElSchriftImage>(Richtung, ImageRec);
    if (const auto* s = dynamic_cast<const ISchriftElement*>(FMutterEl)) img->Font = CanvasFontOf(s->SchriftFont());
    // The lettering is taken once here, whereas Draw renews the font on each layout.
    img->TextBmp = FMutterEl->GetElName();
    return img;
}

void TElSchriftBild::Draw() {
    if (Image)
        if (const auto* s = dynamic_cast<const ISchriftElement*>(FMutterEl)) Image->Font = CanvasFontOf(s->SchriftFont());
    CartDraw();
}

std::unique_ptr<TElImage> TElTasterBild::CreateImage() { return std::make_unique<TElTasterImage>(Richtung, ImageRec); }

TElTasterImage& TElTasterBild::TasterImage() const { return static_cast<TElTasterImage&>(*Image); }

bool TElTasterBild::IsStufenSchalterBild() const {
    const auto* t = dynamic_cast<const TElTaster*>(FMutterEl);
    return t && t->IsStufenSchalter();
}

TVec2 TElTasterBild::GetOrgPxlSize() {
    // A button with a picture of its own shows it inside a 2-pixel frame.
    if (const TOwnBitmaps own = OwnBitmapsOf(FMutterEl); own.Own) return {own.Own->Width() + 4, own.Own->Height() + 4};
    return {28, 18};
}

void TElTasterBild::InitImage() {
    TElBild::InitImage();
    RunTimeMouse = true;
    if (!Image) return;
    Image->BoundWidth = 0;
    SetImageColor();
    if (auto* img = dynamic_cast<TElTasterImage*>(Image.get())) {
        const auto* t = dynamic_cast<const TElTaster*>(FMutterEl);
        // The button starts in the position of its signal; an element that is no button, or a
        // signal that cannot be read, starts released.
        img->SetDown(t && BitOn(t->IntfBit()));
    }
}

void TElTasterBild::SetImageColor() {
    TElBild::SetImageColor();
    auto* img = dynamic_cast<TElTasterImage*>(Image.get());
    if (!img) return;
    const TButtonPatterns p = ButtonPatterns(FMutterEl->FVisColor);
    img->BrightBmp = p.Bright;
    img->DarkBmp = p.Dark;
    // The own pictures are fetched together with the colour patterns, so after a change of
    // pictures this method has to run again.
    img->FPic2 = OwnBitmapsOf(FMutterEl);
}

void TElTasterBild::Draw() {
    if (auto* img = dynamic_cast<TElTasterImage*>(Image.get()))
        if (const auto* t = dynamic_cast<const TElTaster*>(FMutterEl); t && ShownInView()) img->SetDown(BitOn(t->IntfBit()));
    CartDraw();
}

bool TElTasterBild::DoMouseDown(TMouseButton b, TShiftState s, int32_t x, int32_t y) {
    auto* t = dynamic_cast<TElTaster*>(FMutterEl);
    auto* img = dynamic_cast<TElTasterImage*>(Image.get());
    if (t && img && b == TMouseButton::Left && !t->IsStufenSchalter() && Running()) {
        // The press is left as an atomic flag for the element, and the signal is not written here.
        // The image is changed at once for immediate response: a make contact goes in, a break
        // contact comes out and a switch turns over. Step switches are left out; they act in
        // ButtonClick.
        t->KlickDown.store(true);
        if (t->FTyp == stSchliesser) img->SetDown(true);
        else if (t->FTyp == stOeffner) img->SetDown(false);
        else if (t->FTyp == stSchalter) img->SetDown(!img->Down());
    }
    // The base class sees the press as well, even when the button has reacted to it.
    return TElCartBild::DoMouseDown(b, s, x, y);
}

void TElTasterBild::DoMouseUp(TMouseButton b, TShiftState s, int32_t x, int32_t y) {
    auto* t = dynamic_cast<TElTaster*>(FMutterEl);
    // The release is reported under the same conditions as the press, but needs no image. If the
    // plant stopped in between, no release is reported.
    if (t && b == TMouseButton::Left && !t->IsStufenSchalter() && Running()) t->KlickUp.store(true);
    TElCartBild::DoMouseUp(b, s, x, y);
}

void TElStufenSchalterBild::ButtonClick() {
    if (!Running()) return;
    if (auto* s = dynamic_cast<TElStufenSchalter*>(FMutterEl)) s->Klicked();
}

std::unique_ptr<TElImage> TElTextBild::CreateImage() {
    RunTimeMouse = true;
    return std::make_unique<TElTextImage>(Richtung, ImageRec);
}

void TElTextBild::Draw() {
    CartDraw();
    if (auto* img = dynamic_cast<TElTextImage*>(Image.get()))
        if (const auto* t = dynamic_cast<const ITextElement*>(FMutterEl)) img->Meldung = t->AktMeldung();
}

// A double click while the plant runs opens the message window.
bool TElTextBild::DoMouseDown(TMouseButton b, TShiftState s, int32_t x, int32_t y) {
    // Any other press, including a double click in a stopped plant, goes on to the base class.
    if (b == TMouseButton::Left && s.Double && Running())
        if (auto* t = dynamic_cast<ITextElement*>(FMutterEl)) {
            t->ShowMeldWin();
            return true;
        }
    return TElCartBild::DoMouseDown(b, s, x, y);
}

// The argument is ignored: the strip's own picture stays visible while the strip is switched off,
// and so remains there for the double click that switches it on again.
void TElStreifenBild::StreifenVisibleSetzen(bool) { TElBildxD::StreifenVisibleSetzen(true); }

void TElStreifenBild::Draw() {
    CartDraw();
    // After CartDraw, so this overrides whatever visibility the layout has set.
    SetVisible(true);
}

bool TElStreifenBild::DoDblClick() {
    auto* s = dynamic_cast<TElStreifen*>(FMutterEl);
    if (!s) return false;
    // The state is changed first and then synchronized, and the main form is told last through its
    // queue, so it reacts after this handler and meets the new state.
    s->SetAktiv(!s->FAktiv);
    s->SynchronizeAktiv();
    korvex::platform::MainFormQueue().Post({korvex::msg::CmVisStreifenDblClick, 0, 0, {}});
    return true;
}

// ---- slider ----------------------------------------------------------------------------------

int32_t TElRegler2Image::ThumbLength() const noexcept {
    // A very small slider gets a fixed thumb of 5 pixels. Above that the thumb is the length less
    // 7, at most 20: a horizontal bar 22 wide has 15, one 100 wide has 20.
    if (Width() < 22 || Height() < 12) return 5;
    return std::max(1, std::min(20, Vertical ? Height() - 7 : Width() - 7));
}

int64_t TElRegler2Image::TrackPosAt(int32_t x, int32_t y) const noexcept {
    const int32_t len = Vertical ? Height() : Width();
    const int32_t thumb = ThumbLength();
    const int32_t run = std::max(1, len - thumb);
    // The mouse holds the thumb by its middle. With a length of 120, a thumb of 20 and a range
    // from 0 to 1000, x = 60 gives (60 - 10) / 100, hence 500. Points beyond the ends give Min or
    // Max, and the run of at least 1 prevents a division by zero.
    const double at = std::clamp((Vertical ? y : x) - thumb / 2.0, 0.0, double(run));
    return Min + std::llround(at / run * double(Max - Min));
}

void TElRegler2Image::Paint(Canvas2D& c) {
    if (Width() < 2 || Height() < 2) return;
    const int32_t thumb = ThumbLength();
    const int32_t len = Vertical ? Height() : Width();
    // A range without extent counts as 1, which avoids a division by zero, and a position outside
    // the range is held at the nearer end.
    const int64_t span = std::max<int64_t>(1, Max - Min);
    const double f = std::clamp(double(Pos - Min) / double(span), 0.0, 1.0);
    // The inverse of TrackPosAt: 500 of 1000 with length 120 and thumb 20 starts the thumb at 50,
    // so its middle is at 60. If one of the two changes, the other must follow.
    const int32_t at = static_cast<int32_t>(std::lround(f * std::max(0, len - thumb)));
    c.SetPenColor(0x808080);
    TPxlRect knob;
    if (Vertical) {
        c.Line({Width() / 2, 2}, {Width() / 2, Height() - 3});
        knob = {2, at, Width() - 2, at + thumb};
    } else {
        c.Line({2, Height() / 2}, {Width() - 3, Height() / 2});
        knob = {at, 2, at + thumb, Height() - 2};
    }
    c.SetPenColor(0);
    c.SetBrushStyle(bsSolid);
    c.SetBrushColor(kSilver);
    c.Rectangle(knob);
}

TElRegler2Bild::TElRegler2Bild(TEl* el, ::TGraf2DForm* form) : TElCartBild(el, form) { RunTimeMouse = true; }

std::unique_ptr<TElImage> TElRegler2Bild::CreateImage() { return std::make_unique<TElRegler2Image>(Richtung, ImageRec); }

TElRegler2Image& TElRegler2Bild::ReglerImage() const { return static_cast<TElRegler2Image&>(*Image); }

bool TElRegler2Bild::DragAllowed() const { return !FMutterEl->FEdiFixed; }

void TElRegler2Bild::Draw() {
    auto* img = dynamic_cast<TElRegler2Image*>(Image.get());
    const auto* r = dynamic_cast<const TElRegler2*>(FMutterEl);
    if (img && r && ShownInView()) {
        try {
            img->Vertical = r->FOrientation == trVertical;
            img->Min = r->TrackMin();
            img->Max = r->TrackMax();
            const int64_t v = r->PlcValToPosition();
            // Rows grow downwards, so a vertical slider is mirrored to have its largest value at
            // the top: in the range 0 to 100 the value 30 stands at 70.
            img->Pos = img->Vertical ? img->Max + img->Min - v : v;
        } catch (const std::exception&) {
            // A signal that cannot be read keeps the thumb where it was.
        }
        // A slider that only displays does not take the mouse while the plant runs.
        RunTimeMouse = !r->FNurAnzeige;
    }
    CartDraw();
}

void TElRegler2Bild::RunSlide(int32_t x, int32_t y) {
    auto* r = dynamic_cast<TElRegler2*>(FMutterEl);
    auto* img = dynamic_cast<TElRegler2Image*>(Image.get());
    if (!r || !img || r->FNurAnzeige) return;
    const int64_t track = img->TrackPosAt(x, y);
    // The track position; the scan writes the value it stands for.
    r->ReglerChange(track);
    // Moves the thumb at once; the next Draw sets it again from the element's value.
    img->Pos = track;
}

// ---- master switch ---------------------------------------------------------------------------

void TElMeisterBild::Draw() {
    auto* img = dynamic_cast<TElRegler2Image*>(Image.get());
    const auto* m = dynamic_cast<const TElMeister*>(FMutterEl);
    if (img && m && ShownInView()) {
        img->Vertical = m->FOrientation != 0;
        img->Min = 1;
        // At least 2, so that the bar keeps a range even for a switch with a single position. With
        // 5 positions, position 2 of a vertical bar stands at 5 - 2 + 1 = 4.
        img->Max = std::max(m->FAnzahlStellungen, 2);
        // A vertical bar grows downwards: position 1 at the bottom.
        img->Pos = img->Vertical ? m->FAnzahlStellungen - m->FStellung_1 + 1 : m->FStellung_1;
        RunTimeMouse = true;
    }
    CartDraw();
}

void TElMeisterBild::RunSlide(int32_t x, int32_t y) {
    auto* m = dynamic_cast<TElMeister*>(FMutterEl);
    auto* img = dynamic_cast<TElRegler2Image*>(Image.get());
    if (!m || !img) return;
    const auto track = static_cast<int32_t>(img->TrackPosAt(x, y));
    // The switch is given the range 1 to FAnzahlStellungen along with the track position, since
    // the image's range can be larger.
    m->MeisterChange(track, 1, m->FAnzahlStellungen);
    img->Pos = track;
}

// ---- oscilloscope ----------------------------------------------------------------------------

TElOscImage::TElOscImage(TBlickRichtung r, const TImageTypeRec& rec) : TElImage(r, rec) {
    Font.Name = "Arial";
    Font.Size = 7;
}

void TElOscImage::Paint(Canvas2D& c) {
    c.SetPenColor(0);
    c.SetBrushStyle(bsSolid);
    c.SetBrushColor(0xFFFFFF);
    c.Rectangle({0, 0, Width(), Height()});
    c.SetFont(Font);
    // The brush is cleared after the background, so labels do not paint a box over the traces.
    c.SetBrushStyle(bsClear);
    for (const TBand& b : Bands) {
        // A trace needs two points to make a line; a band without signal or data shows only its
        // label, if it has one.
        if (b.Points.size() > 1) c.Polyline(b.Points);
        if (!b.Label.empty()) c.TextOut(b.Inner.Left, b.Inner.Top + 1, b.Label);
    }
}

void TElOscBild::MakeBands(const TEl& el, int32_t width, int32_t height, TElOscImage& img) {
    const auto* o = dynamic_cast<const TElOsc*>(&el);
    if (!o) throw EMakroException("#130219_1405 OscBild without TElOsc is not allowed");
    const int32_t channels = o->FIntfInfos.Count();
    const auto count = static_cast<int32_t>(o->FVTs.size());
    // Resized before the early return, so bands of removed channels disappear even when there are
    // no samples yet. Bands that remain keep their label.
    img.Bands.resize(static_cast<size_t>(std::max(channels, 0)));
    if (channels < 1 || count < 1) return;
    img.ChannelHeight = height / channels;
    // Pixels per sample: 500 pixels over 1000 samples with a time factor of 2 give 1 pixel each.
    const double dx = double(width) / count * o->FTimeDiv;
    // Labels are renewed only while the address flag is set; it is read once, so all bands of one
    // pass are treated alike.
    const bool labels = o->AdrChanged.load();
    for (int32_t i = 0; i < channels; ++i) {
        TElOscImage::TBand& band = img.Bands[static_cast<size_t>(i)];
        const int32_t top = i * img.ChannelHeight;
        // Two pixels stay free on each side. With a channel height of 50, the second band runs
        // from 52 to 98.
        band.Inner = {2, top + 2, width - 2, top + img.ChannelHeight - 2};
        band.Points.clear();
        const TIntfInfo* s = korvex::SignalAt(el, i);
        if (labels && s) band.Label = o->FSymbDar ? s->Syms().FSym : s->Syms().FAbs;
        // A channel without a signal, or one the data list does not reach yet, keeps its cleared
        // band, and the index below stays valid.
        if (!s || static_cast<size_t>(i) >= o->FChannelDatas.size()) continue;
        const TChannelData& ch = o->FChannelDatas[static_cast<size_t>(i)];
        const TPxlRect& q = band.Inner;
        // The write position is held within the samples, as it may lie outside the range of count.
        const int32_t cur = std::clamp(o->CurCachePos, 0, count - 1);
        switch (s->AmorphType()) {
            case atBit:
                OscTrace(q, dx, count, cur, [&](int32_t p) { return ch.LevelCache[static_cast<size_t>(p)] ? q.Top : q.Bottom; },
                         band.Points);
                break;
            case atUWord:
            case atSWord: {
                // A constant signal has no range to scale by and shows no trace.
                if (ch.MaxVal == ch.MinVal) break;
                const bool sign = s->AmorphType() == atSWord;
                const TOscWordScale level(q, ch.MinVal, ch.MaxVal);
                OscTrace(q, dx, count, cur,
                         [&](int32_t p) {
                             // The cache holds the raw word. For a signed signal it is
                             // reinterpreted in 16 bits, so 65535 is drawn as -1; an unsigned one
                             // is taken as it is.
                             const int32_t raw = ch.LevelCachW[static_cast<size_t>(p)];
                             return level(sign ? int32_t{static_cast<int16_t>(static_cast<uint16_t>(raw))} : raw);
                         },
                         band.Points);
                break;
            }
            default: break;  // other widths keep their band empty
        }
    }
}

std::unique_ptr<TElImage> TElOscBild::CreateImage() {
    // A new image has no labels yet, so the flag is set to have MakeBands fill them.
    if (auto* o = dynamic_cast<TElOsc*>(FMutterEl)) o->AdrChanged.store(true);
    return std::make_unique<TElOscImage>(Richtung, ImageRec);
}

void TElOscBild::Draw() {
    CartDraw();
    auto* img = dynamic_cast<TElOscImage*>(Image.get());
    if (!img || !FMutterEl) return;
    try {
        MakeBands(*FMutterEl, img->Width(), img->Height(), *img);
    } catch (const EMakroException&) {
        img->Bands.clear();  // a picture of another element shows an empty frame
    }
    // The trace moves on with each scan, so the next layout must not be skipped as unchanged.
    FForce = true;
}

// ---- background picture ----------------------------------------------------------------------

TElBackGroundBild::TElBackGroundBild(TEl* el, ::TGraf2DForm* form) : TElBild(el, form) {
    if (const auto* bg = dynamic_cast<const TElBackGround*>(el)) {
        // At least one tile each way: InitImage then makes an image, and Draw can divide by the
        // counts.
        FIdxCountX = std::max<int32_t>(bg->FIdxCountX, 1);
        FIdxCountY = std::max<int32_t>(bg->FIdxCountY, 1);
    }
}

void TElBackGroundBild::InitImage() {
    for (int32_t y = 0; y < FIdxCountY; ++y)
        for (int32_t x = 0; x < FIdxCountX; ++x) {
            auto tile = std::make_unique<TElBackGroundControl>(Richtung, x, y);
            // The base InitImage, which serves the single image, is not called here, so each tile
            // is bound on its own.
            BindImage(*tile);
            tile->Cursor = crHandPoint;
            FImageList.push_back(std::move(tile));
        }
    if (FMutterEl->FVisDirects[Richtung]) SetSmallPics();
}

void TElBackGroundBild::SetSmallPics() {
    const auto* bg = dynamic_cast<const TElBackGround*>(FMutterEl);
    if (!bg) return;
    for (auto& tile : FImageList) {
        tile->PicIm = bg->Picture(tile->IdxX, tile->IdxY);
        tile->ImageNoSendToBack = bg->NoSendToBack;
    }
}

void TElBackGroundBild::Draw() {
    if (!FMutterEl || FMutterEl->FModulIsUnTot || !FMutterEl->FVisDirects[Richtung]) {
        SetVisible(false);
        return;
    }
    const int32_t z = std::max(Form().FZoom_my_pxl, 1);
    const TVect P = FMutterEl->GetAbsPos(), S = FMutterEl->GetSize();
    // The tile size stays fractional and only the edges are rounded, so errors do not add up. A
    // width of 10 over 4 tiles has edges at 0, 2, 5, 7 and 10, giving widths of 2, 3, 2 and 3
    // without gaps or overlaps.
    const double cw = static_cast<double>(S[k1]) / z / FIdxCountX;
    const double ch = static_cast<double>(S[k2]) / z / FIdxCountY;
    const int64_t left0 = int64_t{P[k1] / z} - Form().FHorzScrollPos;
    // The upper edge is position plus size, summed in 64 bits and then turned round, because plant
    // heights count upwards. Tile row 0 is therefore the top row.
    const int64_t top0 = int64_t{Form().WeissHoehe_pxl} - (int64_t{P[k2]} + S[k2]) / z - Form().FVertScrollPos;
    for (auto& tile : FImageList) {
        const int32_t i = tile->IdxX, j = tile->IdxY;
        const int64_t l = static_cast<int64_t>(std::floor(cw * i)), r = static_cast<int64_t>(std::floor(cw * (i + 1)));
        const int64_t t = static_cast<int64_t>(std::floor(ch * j)), b = static_cast<int64_t>(std::floor(ch * (j + 1)));
        tile->SetBounds(ClampToInt32(left0 + l), ClampToInt32(top0 + t), ClampToInt32(r - l), ClampToInt32(b - t));
        // After the loop these hold the size of the last tile, not that of the whole background.
        PxlWidth = tile->Width();
        PxlHeight = tile->Height();
    }
    SetVisible(true);
}

void TElBackGroundBild::ForEachImage(const std::function<void(TElImage&)>& f) {
    for (auto& tile : FImageList) f(*tile);
}

void TElBackGroundBild::PaintImages(const std::function<void(TElImage&)>& paintOne) {
    // Tiles without a picture are left out of painting, though ForEachImage still reports them.
    for (auto& tile : FImageList)
        if (tile->PicIm) paintOne(*tile);
}

// ---- origin cross ----------------------------------------------------------------------------

TOriginKreuzBild::TOriginKreuzBild(TEl* el, ::TGraf2DForm* form) : TElBild(el, form) {}

std::unique_ptr<TElImage> TOriginKreuzBild::CreateImage() {
    // One call makes both lines: the vertical one is stored here as a side effect, the horizontal
    // one is returned and becomes Image.
    ImageVert = std::make_unique<TOriginKreuzImage>(Richtung, ImageRec, true);
    return std::make_unique<TOriginKreuzImage>(Richtung, ImageRec, false);
}

TOriginKreuzImage& TOriginKreuzBild::Horz() const { return static_cast<TOriginKreuzImage&>(*Image); }

void TOriginKreuzBild::InitImage() {
    TElBild::InitImage();
    if (!Image || !ImageVert) return;
    Image->PenColor = kSilver;
    // The base step binds only Image, so the second line is bound here. The colour is set after
    // the binding, as that sets a pen too.
    BindImage(*ImageVert);
    ImageVert->PenColor = kSilver;
}

void TOriginKreuzBild::ForEachImage(const std::function<void(TElImage&)>& f) {
    if (Image) f(*Image);
    if (ImageVert) f(*ImageVert);
}

void TOriginKreuzBild::ShowNurHorizontal() {
    // Only a cross placed for flip editing can be shown this way; for any other cross all three
    // Show methods hide both lines. Both images must exist.
    Image->Visible = FBildFuerFlipEdit;
    ImageVert->Visible = false;
}

void TOriginKreuzBild::ShowNurVertikal() {
    Image->Visible = false;
    ImageVert->Visible = FBildFuerFlipEdit;
}

void TOriginKreuzBild::ShowBeide() { Image->Visible = ImageVert->Visible = FBildFuerFlipEdit; }

void TOriginKreuzBild::Draw() {
    const auto* cross = dynamic_cast<const TElOriginKreuz*>(FMutterEl);
    if (!cross || !Image || !ImageVert) return;
    TVect p{};
    if (cross->FTemporaerFuerFlipEdit) {
        // A temporary cross belongs to a single window. Pictures in the other windows drop the
        // flip mark and leave their lines as they are.
        if (cross->FFlipEditGrafik != &Form()) {
            FBildFuerFlipEdit = false;
            return;
        }
        p = cross->GetAbsPos();
        Image->Visible = ImageVert->Visible = true;
        FBildFuerFlipEdit = true;
    } else {
        FBildFuerFlipEdit = false;
        const TElStatik* origin = ActiveOrigin();
        if (!origin) return;
        // The cross is hidden when the reference point is the plant's own origin or the lines are
        // switched off; with no active reference point the lines stay unchanged.
        if (origin == Ursprung() || !BezugspunktLinien()) {
            Image->Visible = ImageVert->Visible = false;
            return;
        }
        Image->Visible = ImageVert->Visible = true;
        p = origin->GetAbsPos();
    }
    const int32_t z = std::max(Form().FZoom_my_pxl, 1);
    const int32_t hs = Form().FHorzScrollPos, vs = Form().FVertScrollPos, h = Form().WeissHoehe_pxl;
    const TVect& W = VisuGlobals().SpielRaum;
    // The row is turned round from the plant height: at 20000 micrometres, zoom 1000 and a white
    // height of 500 without scrolling it is -20 + 500 - 1 = 479.
    const int32_t y = ClampToInt32(int64_t{-p[k2] / z} + h - vs - 1);
    const int32_t x = ClampToInt32(int64_t{p[k1] / z} - hs);
    // Each line is one pixel thick and spans the whole plant space. Its start is moved back by the
    // scroll position, so it scrolls with the plant.
    Image->SetBounds(-hs, y, W[k1] / z, 1);
    ImageVert->SetBounds(x, -vs, 1, W[k2] / z);
}

}  // namespace korvex::views
