/*
 * Drives one 2D plant window: it maps plant coordinates to pixels, zooms, scrolls, holds the
 * element pictures and saves its view in the project ini. Plant lengths are in micrometres, centre
 * points in millimetres, and the zoom is micrometres per pixel. The play space divided by the zoom
 * gives the white area, which in turn limits the scroll bars, so a changed plane or zoom means
 * white area first, then ranges, then centring, then drawing. Pictures lie in FBilder from back to
 * front and are linked to their elements; changes to them are collected as areas to repaint.
 */
#include "views/Graf2DForm.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>

#include "core/AsciiText.h"
#include "core/MessageBoxes.h"
#include "core/Projekt.h"
#include "core/ScopeGuard.h"
#include "core/Settings.h"
#include "core/platform/Clock.h"
#include "core/platform/MainFormMessages.h"
#include "core/platform/MessageQueue.h"
#include "plant/AnlageGlob.h"
#include "plant/El.h"
#include "plant/ElemList.h"
#include "plant/ElUrsprung.h"
#include "plant/PlantLists.h"
#include "plant/SimGlobals.h"
#include "views/ElBildLayout.h"
#include "views/AnlageVisu.h"
#include "views/ElBild.h"
#include "views/ElBildxD.h"
#include "views/VisuElemList.h"
#include "views/VisuGlobals.h"

namespace {

constexpr int32_t ZoomHelpContext = 11042;
constexpr int32_t Int32Max = std::numeric_limits<int32_t>::max();

// Narrows a 64-bit result to 32 bits by stopping at the limits, so a far-off coordinate ends at
// the edge of the range instead of wrapping to the opposite sign.
int32_t ClampToInt32(int64_t v) {
    return static_cast<int32_t>(std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(), Int32Max));
}

// Rounds to the nearest integer, ties to even, kept within 32 bits.
int32_t RoundToInt32(double v) {
    const double r = std::nearbyint(v);
    // The comparison is negated so that NaN ends here too and yields Int32Max; it must not reach
    // the cast below, which is undefined for values an int32_t cannot hold.
    if (!(r < 2147483647.0)) return Int32Max;
    if (!(r > -2147483648.0)) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(r);
}

// AdaptGrafName searches user names for these same three texts, so a changed text here has to be
// changed there as well.
const char* RichtungBez(TBlickRichtung r) {
    switch (r) {
        case brYZ: return "YZ Seitenansicht";
        case brXZ: return "XZ Vorderansicht";
        default: return "XY Draufsicht";
    }
}

// Every occurrence of `what`, compared without case, replaced by `with`.
std::string ReplaceAllNoCase(const std::string& text, const std::string& what, const std::string& with) {
    // An empty search text would be found at every position without advancing, and the loop below
    // would never end.
    if (what.empty()) return text;
    // Matches are found in the upper-case copy, but their offsets are used on the original text.
    // This needs UpperAscii to keep the length unchanged.
    const std::string upper = korvex::UpperAscii(text), key = korvex::UpperAscii(what);
    std::string out;
    std::size_t from = 0;
    for (std::size_t at = upper.find(key); at != std::string::npos; at = upper.find(key, from)) {
        out.append(text, from, at - from);
        out += with;
        // The search goes on behind the match in the source text, so inserted text is never
        // searched again, even if it contains the search text itself.
        from = at + what.size();
    }
    out.append(text, from, std::string::npos);
    return out;
}

void FixedWarning(const char* key, const char* what, int32_t helpContext) {
    WarningBox(std::string(key) + "\r\n" + what, helpContext);
}

}  // namespace

// The plane, caption and name come with ReadGrafXdIni (the window's section may hold a
// name of the user's that must not be overwritten first).
TGraf2DForm::TGraf2DForm() : FGrafNum_0(VisuGlobals().NextGrafNum), FZoom_my_pxl(VisuGlobals().DefaultZoom_my_pxl) {
    CalcWeissFlaeche();
}

// ---- view plane ------------------------------------------------------------------------------

void TGraf2DForm::InitBlickDirect(int32_t Value) {
    // ReadGrafXdIni passes the number from the ini as it is; whatever lies outside 1 to 3 becomes
    // the top view.
    FBlickDirect = Value >= 1 && Value <= 3 ? static_cast<TBlickRichtung>(Value) : brXY;
    switch (FBlickDirect) {
        // k1 is the plant axis running to the right in the window and k2 the one running upward.
        // The geometry methods index with these two, so they need no case for each plane.
        case brYZ: k1 = TKoord::ky, k2 = TKoord::kz; break;
        case brXZ: k1 = TKoord::kx, k2 = TKoord::kz; break;
        default: k1 = TKoord::kx, k2 = TKoord::ky; break;
    }
    FRichtungBez = RichtungBez(FBlickDirect);
    korvex::platform::MainFormQueue().Post({korvex::msg::CmTbDim, FBlickDirect, 0, nullptr});
    DimensionMenuChecked(FBlickDirect);
    // Must follow the assignment of FRichtungBez, which goes into the caption.
    AdaptGrafName();
}

void TGraf2DForm::BlickRichtungSetzen(TBlickRichtung Value) {
    if (Value == FBlickDirect) return;
    // Taken before the axes change, because BildMitte_mm works out only the coordinates along the
    // present k1 and k2. The third one keeps its remembered value, so going from XY to YZ carries
    // y over and takes z from the last centring.
    const TVect centre = BildMitte_mm();
    InitBlickDirect(Value);
    if (FZoom_my_pxl == 0) FZoom_my_pxl = 10000;
    CalcWeissFlaeche();
    SetScrollRanges();
    // SetScrollRanges may have cut the bar positions to the new plane's size; the form's own
    // copies are brought into line before centring.
    FHorzScrollPos = HorzBar.Position;
    FVertScrollPos = VertBar.Position;
    CenterOn_mm(centre);
    // Elements are shown or hidden separately for each plane, so the set of pictures has to be
    // built anew.
    GrafikReRegisterBilder();
    GrafikDrawGesamt();
}

void TGraf2DForm::NextDimension() {
    if (FreezeDim) {
        LocationMessageDlgKey("#110716_0623\r\nRichtungsänderung nicht erlaubt, Fenster ist fixiert", korvex::mtWarning,
                              korvex::mbOKOnly, std::make_shared<TLocationGraf2DProp>(this), 18490);
        return;
    }
    // The planes follow each other in a ring: XY, YZ, XZ and back to XY.
    BlickRichtungSetzen(FBlickDirect == brXY ? brYZ : FBlickDirect == brYZ ? brXZ : brXY);
}

// ---- zoom ------------------------------------------------------------------------------------

bool TGraf2DForm::ZoomAllowed(const char* key) const {
    if (!FensterIstFixiert()) return true;
    FixedWarning(key, "Zoom nicht erlaubt, Fenster ist fixiert", ZoomHelpContext);
    return false;
}

// Does nothing when the window is fixed or the zoom is unchanged, and gives no message. The scroll
// positions are not adapted to the new scale here; callers that want to keep the middle read it
// before and centre afterwards.
void TGraf2DForm::SetZoom_my_pxl(int32_t value, bool MitDrawGesamt) {
    // The white area divides by the zoom: below 1 micrometre per pixel it is raised to 1.
    value = std::max(value, 1);
    if (FensterIstFixiert() || value == FZoom_my_pxl) return;
    // The view remembered from the ini belongs to the old zoom and must not be applied again at
    // the next resize.
    FSavedView.reset();
    FZoom_my_pxl = value;
    CalcWeissFlaeche();
    SetScrollRanges();
    if (MitDrawGesamt) GrafikDrawGesamt();
}

void TGraf2DForm::ZoomTo(int32_t value) {
    // Compares with the raised value that SetZoom_my_pxl would use, so asking for 0 at zoom 1
    // counts as no change.
    if (FensterIstFixiert() || std::max(value, 1) == FZoom_my_pxl) return;
    const TVect centre = BildMitte_mm();
    SetZoom_my_pxl(value, false);
    // Draws when the function is left, thus after the centring; SetZoom_my_pxl was told not to
    // draw, which avoids showing the new zoom at the old position.
    korvex::ScopeExit draw([this] { GrafikDrawGesamt(); });
    CenterOn_mm(centre);
}

void TGraf2DForm::ZoomPlus() {
    if (!ZoomAllowed("#110716_0607") || FZoom_my_pxl < 2) return;
    const TVect centre = BildMitte_mm();
    // Fewer micrometres per pixel make the picture larger: 12000 becomes 10000.
    SetZoom_my_pxl(RoundToInt32(FZoom_my_pxl / 1.2), false);
    korvex::ScopeExit draw([this] { GrafikDrawGesamt(); });
    CenterOn_mm(centre);
}

// F is the share added to the zoom value: F = 0.2 turns 10000 into 12000 micrometres per pixel. At
// the largest zoom let through, 1073741822, even a doubling gives 2147483644 and still fits;
// larger results are limited by RoundToInt32.
void TGraf2DForm::ZoomMinus(double F) {
    if (!ZoomAllowed("#110716_0608") || FZoom_my_pxl > 1073741822) return;
    const TVect centre = BildMitte_mm();
    SetZoom_my_pxl(RoundToInt32((F + 1) * FZoom_my_pxl), false);
    korvex::ScopeExit draw([this] { GrafikDrawGesamt(); });
    CenterOn_mm(centre);
}

// Zooms in by a factor of four and puts the clicked point in the middle of the window.
void TGraf2DForm::ZoomStark(int32_t X, int32_t Y) {
    if (!ZoomAllowed("#110716_0606")) return;
    TVect centre = BildMitte_mm();
    const int64_t z = FZoom_my_pxl;
    // The point is worked out with the old zoom, before it changes. With X = 300, scroll position
    // 100 and zoom 10000 it is 400 * 10000 / 1000 = 4000 mm.
    centre[k1] = ClampToInt32((int64_t{X} + FHorzScrollPos) * z / 1000);
    // Pixel rows count downward while the plant axis grows upward, so the row is subtracted from
    // the height of the white area.
    centre[k2] = ClampToInt32(z * (int64_t{WeissHoehe_pxl} - Y - FVertScrollPos) / 1000);
    // At zoom 1 the value stays 1 and SetZoom_my_pxl returns at once, but the view is still
    // centred on the point.
    SetZoom_my_pxl(std::max(FZoom_my_pxl / 4, 1), false);
    CenterOn_mm(centre);
    GrafikDrawGesamt();
}

// Builds the box around the plant in micrometres. When it returns false no element counted, and lo
// and hi still hold their inverted start values, which must not be used.
bool TGraf2DForm::PlantExtent(TVect& lo, TVect& hi) {
    // Lowest and highest start out crossed, so that the first position met replaces both.
    lo = {2147483647, 2147483647, 2147483647};
    hi = {-2147483647, -2147483647, -2147483647};
    bool any = false;
    for (const auto& b : FBilder) {
        const TEl* el = b->FMutterEl;
        // What the plant is built of: no product, nor the origin or a background picture.
        if (!el || el->FModulIsUnTot || !el->IsStatik() || b->IsBackground() || el == Ursprung()) continue;
        el->EdiFillMinMaxPosRec(lo, hi);
        any = true;
    }
    return any;
}

// Brings the box into view. With fit the zoom is set to match it in either direction; without it
// the zoom only changes when the box would not fit, and then only outward.
void TGraf2DForm::ShowExtent(const TVect& lo, const TVect& hi, bool fit) {
    // 16 pixels in each direction are left as a margin; a very small window still counts as one
    // pixel, which keeps the divisions below valid.
    const int64_t w = std::max(FClientWidth - 16, 1), h = std::max(FClientHeight - 16, 1);
    const int64_t e1 = std::max<int64_t>(int64_t{hi[k1]} - lo[k1], 0), e2 = std::max<int64_t>(int64_t{hi[k2]} - lo[k2], 0);
    // The zoom at which the box just fits (rounded up), at least one micrometre per pixel.
    const int64_t needed = std::max<int64_t>({(e1 + w - 1) / w, (e2 + h - 1) / h, 1});
    // Beyond 1000000 micrometres per pixel the zoom is not widened, so a huge box may still not
    // fit; the keep function below allows for that.
    if (fit || needed > FZoom_my_pxl) SetZoom_my_pxl(ClampToInt32(std::min<int64_t>(needed, 1000000)), false);
    korvex::ScopeExit draw([this] { GrafikDrawGesamt(); });
    // Both bars take part, so that the middle can be reached along both axes.
    HorzScrollPosSetzen(FHorzScrollPos);
    VertScrollPosSetzen(FVertScrollPos);
    TVect mid{};
    for (TKoord a : {TKoord::kx, TKoord::ky, TKoord::kz})
        mid[a] = ClampToInt32((int64_t{lo[a]} + hi[a]) / 2 / 1000);
    CenterOn_mm(mid);
    // A box near the edge of the play space: the window shows as little of the outside as
    // it can while the whole box (which fits) stays in view.
    const int64_t z = std::max(FZoom_my_pxl, 1);
    // Moves the position first into the white area, then far enough to show the whole box; the
    // second limit wins. With a white area of 1000, a client of 400 and a box from 900 to 1050, a
    // position of 775 first becomes 600 and then 650, where the window ends exactly at 1050. A box
    // wider than the client returns early, since the limits of the second clamp would then be
    // crossed.
    auto keep = [](int64_t pos, int64_t white, int64_t client, int64_t b0, int64_t b1) {
        if (b1 - b0 > client) return pos;
        if (white >= client) pos = std::clamp<int64_t>(pos, 0, white - client);
        return std::clamp<int64_t>(pos, b1 - client, b0);
    };
    HorzScrollPosSetzen(keep(FHorzScrollPos, WeissBreite_pxl, FClientWidth, lo[k1] / z, hi[k1] / z));
    // Rows are counted from the top, so the higher coordinate hi gives the smaller row and comes
    // first.
    VertScrollPosSetzen(keep(FVertScrollPos, WeissHoehe_pxl, FClientHeight, WeissHoehe_pxl - hi[k2] / z,
                             WeissHoehe_pxl - lo[k2] / z));
}

void TGraf2DForm::ZoomAnpassen() {
    if (!ZoomAllowed("#110716_0609")) return;
    // The zoom fits the plant and the view shows it in its middle; only an empty plant
    // fits the play space and the window to it.
    TVect lo{}, hi{};
    if (PlantExtent(lo, hi)) {
        ShowExtent(lo, hi, true);
        return;
    }
    // A client of 16 pixels or less would divide by zero or give a negative zoom: at least
    // one pixel is taken.
    const int32_t w = std::max(FClientWidth - 16, 1), h = std::max(FClientHeight - 16, 1);
    const TVect& sp = VisuGlobals().SpielRaum;
    // The larger of the two ratios is taken, so the direction that needs more room decides.
    SetZoom_my_pxl(std::max(sp[k1] / w, sp[k2] / h), false);
    // SetZoom_my_pxl leaves early when the zoom does not change; the white area is computed here
    // regardless, because FensterAnpassen takes the window size from it.
    CalcWeissFlaeche();
    HorzScrollPosSetzen(0);
    VertScrollPosSetzen(0);
    FensterAnpassen();
    GrafikDrawGesamt();
}

void TGraf2DForm::FensterAnpassen() {
    if (FensterIstFixiert()) {
        FixedWarning("#110716_0610", "Zoom nicht erlaubt, Fenster ist fixiert", ZoomHelpContext);
        return;
    }
    HorzBar.Visible = VertBar.Visible = false;
    ScrollBarsChanged();
    // The client becomes the white area plus 20 pixels each way, e.g. 620 by 420 for a white area
    // of 600 by 400. The bars are hidden meanwhile and shown again afterwards.
    SetClientSizeOfWindow(WeissBreite_pxl + 20, WeissHoehe_pxl + 20);
    HorzBar.Visible = VertBar.Visible = true;
    ScrollBarsChanged();
}

// ---- geometry --------------------------------------------------------------------------------

void TGraf2DForm::CalcWeissFlaeche() {
    const TVect& sp = VisuGlobals().SpielRaum;
    // FZoom_my_pxl can be 0, as BlickRichtungSetzen expects too; at least 1 avoids dividing by
    // zero. A play space of 20000000 micrometres at zoom 10000 is 2000 pixels wide.
    const int32_t z = std::max(FZoom_my_pxl, 1);
    WeissBreite_pxl = sp[k1] / z;
    WeissHoehe_pxl = sp[k2] / z;
}

// Needs a current white area, so CalcWeissFlaeche comes first. Only the bars change here:
// BlickRichtungSetzen copies their positions afterwards, and the zoom methods replace them by
// centring.
void TGraf2DForm::SetScrollRanges() {
    VertBar.Range = WeissHoehe_pxl;
    HorzBar.Range = WeissBreite_pxl;
    VertBar.Position = std::clamp(VertBar.Position, 0, std::max(VertBar.Range, 0));
    HorzBar.Position = std::clamp(HorzBar.Position, 0, std::max(HorzBar.Range, 0));
    ScrollBarsChanged();
}

// Computed in 64 bits, since pixels times zoom easily exceed the 32-bit range. The result is in
// micrometres and is not limited to the play space.
int64_t TGraf2DForm::PixelToPlantK1(int32_t X) const { return (int64_t{X} + FHorzScrollPos) * FZoom_my_pxl; }
int64_t TGraf2DForm::PixelToPlantK2(int32_t Y) const {
    // With a white height of 1000, Y = 200, scroll position 300 and zoom 10000 this gives 500 *
    // 10000 = 5000000 micrometres above the lower edge.
    return (int64_t{WeissHoehe_pxl} - Y - FVertScrollPos) * FZoom_my_pxl;
}
// The division cuts toward zero, so points less than one zoom step apart can share a pixel, and
// converting back does not restore the exact coordinate.
int64_t TGraf2DForm::PlantToPixelX(int32_t c1) const { return c1 / std::max(FZoom_my_pxl, 1) - int64_t{FHorzScrollPos}; }
int64_t TGraf2DForm::PlantToPixelY(int32_t c2) const {
    return int64_t{WeissHoehe_pxl} - c2 / std::max(FZoom_my_pxl, 1) - FVertScrollPos;
}

// Also refreshes FCenterPos_mm, but only along k1 and k2; the coordinate across the view plane
// stays as the last centring left it. This lets a change of plane keep its depth.
TVect TGraf2DForm::BildMitte_mm() {
    const double z = FZoom_my_pxl;
    // A client 800 wide, scroll position 100 and zoom 10000 give (400 + 100) * 10000 / 1000 = 5000
    // mm.
    FCenterPos_mm[k1] = RoundToInt32((FClientWidth / 2 + double{static_cast<double>(FHorzScrollPos)}) * z / 1000);
    FCenterPos_mm[k2] =
        RoundToInt32(z * (double{static_cast<double>(WeissHoehe_pxl)} - FClientHeight / 2 - FVertScrollPos) / 1000);
    return FCenterPos_mm;
}

void TGraf2DForm::ScrollToCenter_mm(const TVect& p) {
    // Compares with the remembered point, not with what is on screen: CenterOn_mm stores the point
    // asked for even if the scroll range kept the view from reaching it.
    if (p == FCenterPos_mm) return;
    CenterOn_mm(p);
}

void TGraf2DForm::CenterOn_mm(const TVect& p) {
    // A new centre replaces the view read from the ini, which Resized would otherwise restore.
    FSavedView.reset();
    FCenterPos_mm = p;
    const double z = std::max(FZoom_my_pxl, 1);
    // A fixed direction has its bar hidden and is therefore not moved. The calculation reverses
    // BildMitte_mm: 5000 mm at zoom 10000 is pixel 500, and less half of an 800 client the scroll
    // position is 100.
    if (HorzBar.Visible) HorzScrollPosSetzen(int64_t{RoundToInt32(p[k1] * 1000.0 / z)} - FClientWidth / 2);
    if (VertBar.Visible)
        VertScrollPosSetzen(int64_t{WeissHoehe_pxl} - RoundToInt32(p[k2] * 1000.0 / z) - FClientHeight / 2);
}

namespace {

// The bar shows while it is set (and stays visible unless its direction is fixed); the
// position is limited to the range.
void SetBar(TScrollBarState& bar, int32_t range, bool fix, int32_t& pos, int64_t value) {
    bar.Visible = true;
    bar.Range = range;
    // The upper limit is the whole range, not the range less the client size, so the view can be
    // scrolled past the far edge of the white area.
    bar.Position = static_cast<int32_t>(std::clamp<int64_t>(value, 0, std::max(range, 0)));
    // The form's copy takes the limited value, which keeps it equal to the bar.
    pos = bar.Position;
    bar.Visible = !fix;
}

}  // namespace

// Moves the view even when the direction is fixed, which ReadGrafXdIni needs to restore a fixed
// window. Callers that must respect the fixing check it themselves.
void TGraf2DForm::HorzScrollPosSetzen(int64_t Value) {
    SetBar(HorzBar, WeissBreite_pxl, HorzFix, FHorzScrollPos, Value);
    ScrollBarsChanged();
}

void TGraf2DForm::VertScrollPosSetzen(int64_t Value) {
    SetBar(VertBar, WeissHoehe_pxl, VertFix, FVertScrollPos, Value);
    ScrollBarsChanged();
}

void TGraf2DForm::HorzScrolled(int32_t position) {
    // A fixed direction ignores the bar; otherwise the position chosen there also ends the hold on
    // the view from the ini.
    if (HorzFix) return;
    FSavedView.reset();
    SetBar(HorzBar, HorzBar.Range, false, FHorzScrollPos, position);
    InvalidateWindow();
}

void TGraf2DForm::VertScrolled(int32_t position) {
    if (VertFix) return;
    FSavedView.reset();
    SetBar(VertBar, VertBar.Range, false, FVertScrollPos, position);
    InvalidateWindow();
}

void TGraf2DForm::AttraktorFolgen(bool Value) {
    FAttraktorEnabled = Value;
    AttraktorMenuChecked(Value);
    if (!Value) return;
    // Following would move the view, so a fixed window takes back both the flag and the menu mark
    // set above.
    if (FensterIstFixiert()) {
        FAttraktorEnabled = false;
        AttraktorMenuChecked(false);
        LocationMessageDlgKey("#131225_1139\r\nFenster ist fixiert, Attraktor nicht möglich", korvex::mtWarning,
                              korvex::mbOKOnly, std::make_shared<TLocationGraf2DProp>(this), 11030);
        return;
    }
    const TBildXdList bilder = GrafikBildList();
    const bool there = std::any_of(bilder.begin(), bilder.end(),
                                   [](const TElBildxD* b) { return b && b->FMutterEl && b->FMutterEl->IsAttraktor(); });
    // Only a notice: following stays switched on, so it takes effect once an attractor appears in
    // this window.
    if (!there)
        LocationMessageDlgKey("#131225_1202\r\nKein Attraktor auf diesem Fenster vorhanden", korvex::mtWarning,
                              korvex::mbOKOnly, std::make_shared<TLocationGraf2DProp>(this), 11029);
}

void TGraf2DForm::CheckAttraktor() {
    TVisuGlobals& g = VisuGlobals();
    // There is one moved flag for each view plane; the reference selects the one of this window's
    // plane, so that clearing it below changes the shared flag itself.
    bool& moved = FBlickDirect == brYZ ? g.AttraktorMoved.YZ : FBlickDirect == brXZ ? g.AttraktorMoved.XZ : g.AttraktorMoved.XY;
    if (!moved) return;
    moved = false;
    if (!FAttraktorEnabled || !g.Attraktor) return;
    TEl& el = *g.Attraktor;
    for (TElBildxD* b : el.VisBilder2D)
        if (b) b->SetToRedraw();
    // The position comes in micrometres while CenterOn_mm expects millimetres.
    const TVect m = el.GetMidPos();
    CenterOn_mm({m.kx / 1000, m.ky / 1000, m.kz / 1000});
}

namespace {

// The plant's elements and products that the window's recording applies to.
template <class F>
void ForPlant(bool statik, bool products, F f) {
    // The elements are copied into a list of their own first, so f may change the plant lists
    // without disturbing the loop.
    std::vector<TEl*> els;
    if (statik)
        for (TEl* el : PlantLists().StatikListe) els.push_back(el);
    if (products)
        for (TEl* el : PlantLists().NormDynListe) els.push_back(el);
    for (TEl* el : els)
        if (el && !el->FModulIsUnTot) f(*el);
}

// Returns the element's window filter with bit n set or cleared and leaves the other windows' bits
// alone: a filter of 3 with n = 2 becomes 7 when on. The callers check the window number first, as
// it is used as a shift count.
uint16_t WithBit(const TEl& el, int32_t n, bool on) {
    const auto bit = static_cast<uint16_t>(1u << n);
    return static_cast<uint16_t>(on ? (el.FVisFilter | bit) : (el.FVisFilter & ~bit));
}

}  // namespace

void TGraf2DForm::AlleHinzufuegen(bool add) {
    if (FGrafNum_0 < 0 || FGrafNum_0 >= GrafCount) return;
    ForPlant(true, true, [&](TEl& el) { el.SetVisGrafFilter(WithBit(el, FGrafNum_0, add)); });
    // One rebuild after all filters are set, instead of one for every element.
    GrafikReRegisterBilder();
}

// A choice of 0 shows the group in this window, 1 leaves it as it is, and other values hide it.
// For products the category is ignored and all of them are meant.
void TGraf2DForm::KategorieJetzt(TElemCategory category, bool product, int32_t choice) {
    if (choice == 1 || FGrafNum_0 < 0 || FGrafNum_0 >= GrafCount) return;
    ForPlant(!product, product, [&](TEl& el) {
        if (product || el.EdiElemCategory() == category) el.SetVisGrafFilter(WithBit(el, FGrafNum_0, choice == 0));
    });
    GrafikReRegisterBilder();
}

void TGraf2DForm::BlendeUnsichtBareAus() {
    TAnlageVisu* visu = AnlageVisu();
    if (!visu) return;
    // Collected first: hiding frees the pictures.
    std::vector<TEl*> hide;
    // A picture that has no image yet counts as not visible, so its element is hidden as well.
    for (const auto& b : FBilder)
        if (b->FMutterEl && (!b->Image || !korvex::views::SichtbarAufCanvas(b->Image->Bounds(), FClientWidth, FClientHeight)))
            hide.push_back(b->FMutterEl);
    for (TEl* el : hide) visu->VisAusblenden(*el, *this);
}

void TGraf2DForm::NurHierSichtbare() {
    TAnlageVisu* visu = AnlageVisu();
    if (!visu || FGrafNum_0 < 0 || FGrafNum_0 >= GrafCount) return;
    // Collected before the filters change, because registering pictures anew can alter FBilder
    // while it is being walked.
    std::vector<TEl*> shown;
    for (const auto& b : FBilder)
        if (b->FMutterEl && b->FMutterEl->IsStatik() && b->Image &&
            korvex::views::SichtbarAufCanvas(b->Image->Bounds(), FClientWidth, FClientHeight))
            shown.push_back(b->FMutterEl);
    for (TEl* el : shown) {
        // The filter is replaced, not extended: in window number 3 it becomes 8, and the element
        // disappears from every other window. Elements not visible here keep their filter.
        el->SetVisGrafFilterRun(static_cast<uint16_t>(1u << FGrafNum_0));
        visu->VisuReRegisterElemBilder(el);
    }
}

void TGraf2DForm::FixUnFixScrollBars(bool VerValue, bool HorValue) {
    bool changed = false;
    auto apply = [&](bool& fix, bool value, TScrollBarState& bar, int32_t stored) {
        if (fix == value) return;
        changed = true;
        if (value) {
            // Hiding the bar is what makes CenterOn_mm leave this direction alone.
            bar.Visible = false;
            FAttraktorEnabled = false;
            // Following the attractor and a fixed direction exclude each other; this call also
            // clears the menu mark.
            AttraktorFolgen(false);
        } else {
            bar.Visible = true;
            // The bar returns to the position the view had while fixed, so releasing it does not
            // make the picture jump.
            bar.Position = stored;
        }
        fix = value;
    };
    apply(VertFix, VerValue, VertBar, FVertScrollPos);
    apply(HorzFix, HorValue, HorzBar, FHorzScrollPos);
    if (changed) {
        ScrollBarsChanged();
        GrafikDrawGesamt();
    }
}

// Scrolls toward a drag point outside the client, by the distance it lies outside but at least 100
// pixels: 30 pixels beyond the right edge scroll by 100, 250 pixels by 250. Each direction stops
// at the end of its range.
void TGraf2DForm::CmEnsureDragHandVisible(int32_t X, int32_t Y) {
    if (X > FClientWidth)
        HorzScrollPosSetzen(std::min<int64_t>(int64_t{FHorzScrollPos} + std::max(X - FClientWidth, 100), HorzBar.Range));
    if (X < 0) HorzScrollPosSetzen(std::max<int64_t>(int64_t{FHorzScrollPos} + std::min(X, -100), 0));
    if (Y > FClientHeight)
        VertScrollPosSetzen(std::min<int64_t>(int64_t{FVertScrollPos} + std::max(Y - FClientHeight, 100), VertBar.Range));
    if (Y < 0) VertScrollPosSetzen(std::max<int64_t>(int64_t{FVertScrollPos} + std::min(Y, -100), 0));
}

void TGraf2DForm::SpielRaumChanged() {
    CalcWeissFlaeche();
    SetScrollRanges();
    GrafikDrawGesamt();
}

// ---- pictures and focusing -------------------------------------------------------------------

void TGraf2DForm::GrafXdRegisterBild(TEl* AEl) {
    // The check of the window number must come before the next line, which uses it as a shift
    // count.
    if (!AEl || Closing() || AEl->FZombie || FGrafNum_0 < 0 || FGrafNum_0 >= GrafCount) return;
    // The element has to be enabled both for this view plane and for this window.
    if (!AEl->FVisDirects[FBlickDirect] || (AEl->FVisFilter & (1u << FGrafNum_0)) == 0) return;
    if (TBild2DList::GetMyBildOnGraf(*AEl, this)) return;  // one picture per window
    TElBildxD* bild = CreateBild(*AEl);
    if (!bild) return;
    AddBildZuGraf2D(bild);
    // The element holds only a plain pointer; the picture is owned by the window. Both links have
    // to be undone together, hence UnlinkFromElement before a picture is freed.
    AEl->VisBilder2D.push_back(bild);
}

TGraf2DForm::~TGraf2DForm() {
    // The elements may outlive the window, so their pointers are removed before the pictures are
    // destroyed.
    for (auto& b : FBilder) b->UnlinkFromElement();
    FBilder.clear();
}

// Gives up ownership through a plain pointer; AddBildZuGraf2D takes it over for pictures of the
// TElBild kind.
TElBildxD* TGraf2DForm::CreateBild(TEl& el) { return korvex::views::NewElBild(el, *this).release(); }

// Keeps the order that SendBildToBack and BildAt rely on: all backgrounds at the front of FBilder,
// then the other pictures, with later ones lying on top.
void TGraf2DForm::AddBildZuGraf2D(TElBildxD* bild) {
    // Windows that make pictures of their own keep them themselves.
    auto* own = dynamic_cast<korvex::views::TElBild*>(bild);
    if (!own) return;
    std::unique_ptr<korvex::views::TElBild> b(own);
    if (b->IsBackground()) {
        // Behind every picture, after the backgrounds already there.
        auto at = std::find_if(FBilder.begin(), FBilder.end(), [](const auto& x) { return !x->IsBackground(); });
        FBilder.insert(at, std::move(b));
    } else {
        FBilder.push_back(std::move(b));
    }
}

void TGraf2DForm::SendBildToBack(const korvex::views::TElBild* bild) {
    auto it = std::find_if(FBilder.begin(), FBilder.end(), [bild](const auto& b) { return b.get() == bild; });
    if (it == FBilder.end() || bild->IsBackground()) return;
    // Behind every picture but the backgrounds, which stay behind everything.
    auto at = std::find_if(FBilder.begin(), FBilder.end(), [](const auto& x) { return !x->IsBackground(); });
    // Moves this one picture and keeps the order of the rest: with background B, sending p3 back
    // turns B, p1, p2, p3 into B, p3, p1, p2.
    if (at < it) std::rotate(at, it, std::next(it));
}

TBildXdList TGraf2DForm::GrafikBildList() const {
    TBildXdList out;
    out.reserve(FBilder.size());
    for (const auto& b : FBilder) out.push_back(b.get());
    return out;
}

// Frees the picture but does not detach it from its element; GrafikDeRegisterAndFreeBilder does
// that first. The pointer is invalid afterwards.
void TGraf2DForm::RemoveBild(TElBildxD* bild) {
    auto it = std::find_if(FBilder.begin(), FBilder.end(), [bild](const auto& b) { return b.get() == bild; });
    if (it == FBilder.end()) return;
    // What it painted last and what it would paint now (a picture that came and went between
    // two refreshes was painted by a whole repaint).
    korvex::TPxlRect now;
    PaintValue(**it, now);
    if ((*it)->FPaintedKnown) FGoneAreas.push_back((*it)->FPaintedExtent);
    FGoneAreas.push_back(now);
    FBilder.erase(it);
}

namespace {

bool IsEmpty(const korvex::TPxlRect& r) noexcept { return r.Right <= r.Left || r.Bottom <= r.Top; }

// Empty rectangles are left out, as they would otherwise pull the result toward their corner:
// joining 0,0,0,0 with 50,50,60,60 must give 50,50,60,60 and not 0,0,60,60.
void Unite(korvex::TPxlRect& into, const korvex::TPxlRect& r) noexcept {
    if (IsEmpty(r)) return;
    if (IsEmpty(into)) {
        into = r;
        return;
    }
    into = {std::min(into.Left, r.Left), std::min(into.Top, r.Top), std::max(into.Right, r.Right),
            std::max(into.Bottom, r.Bottom)};
}

}  // namespace

// Runs the painting against a canvas that computes a hash instead of pixels, and returns the hash
// with the enclosing rectangle. Whatever affects the painted look has to go in here, otherwise
// TakeChangedAreas misses the change and the screen keeps the old picture.
uint64_t TGraf2DForm::PaintValue(korvex::views::TElBild& b, korvex::TPxlRect& extent) const {
    // The same pictures, images and handles as the widget's paint.
    korvex::HashingCanvas2D c;
    extent = {};
    if (b.VisibleOnCanvas() && b.FImageVisible) {
        b.PaintImages([&](korvex::views::TElImage& img) {
            const korvex::TPxlRect& r = img.Bounds();
            if (IsEmpty(r)) return;
            // Packs two coordinates into one 64-bit value. The step through uint32_t keeps a
            // negative Left from filling the upper half with sign bits: Left = -1 and Top = 2 give
            // 0x00000002FFFFFFFF.
            c.Add(uint64_t(static_cast<uint32_t>(r.Left)) | uint64_t(static_cast<uint32_t>(r.Top)) << 32);
            c.Add(uint64_t(static_cast<uint32_t>(r.Right)) | uint64_t(static_cast<uint32_t>(r.Bottom)) << 32);
            try {
                img.PaintOn(c);
            } catch (const std::exception&) {
                // The paint shows the image's rectangle instead.
                c.Add(0xBAD0000000000000ull | img.PenColor);
            }
            Unite(extent, r);
        });
        if (b.HasLabel) {
            const korvex::TPxlRect& r = b.LabelBounds;
            c.Add(uint64_t(static_cast<uint32_t>(r.Left)) | uint64_t(static_cast<uint32_t>(r.Top)) << 32);
            c.Add(std::hash<std::string>{}(b.LabelText));
            Unite(extent, r);
        }
        if (b.Arrow) {
            const korvex::TPxlRect& r = b.ArrowBounds;
            c.Add(uint64_t(static_cast<uint32_t>(r.Left)) | uint64_t(static_cast<uint32_t>(r.Top)) << 32);
            c.Add(uint64_t(b.Arrow->Orientation()) << 32 | b.Arrow->Color());
            Unite(extent, r);
        }
    }
    // Handles are checked apart from FImageVisible, so a frame counts even while the image itself
    // is switched off.
    if (b.Frame && b.Frame->Visible() && b.VisibleOnCanvas() && b.Image) {
        for (const TVec2& h : b.Frame->Draw(b.Image->Bounds(), b.View())) {
            c.Add(uint64_t(static_cast<uint32_t>(h.x)) | uint64_t(static_cast<uint32_t>(h.y)) << 32);
            Unite(extent, {h.x, h.y, h.x + korvex::views::kHandleSize, h.y + korvex::views::kHandleSize});
        }
    }
    return c.Value();
}

std::vector<korvex::TPxlRect> TGraf2DForm::TakeChangedAreas() {
    // Hands over the areas of removed pictures; the clear that follows is needed because a
    // moved-from vector has no guaranteed content.
    std::vector<korvex::TPxlRect> out = std::move(FGoneAreas);
    FGoneAreas.clear();
    for (auto& b : FBilder) {
        korvex::TPxlRect extent;
        const uint64_t value = PaintValue(*b, extent);
        if (b->FPaintedKnown && value == b->FPaintedValue && extent == b->FPaintedExtent) continue;
        // The old place must be repainted as well as the new one, or a moved picture would leave
        // its former image behind.
        if (b->FPaintedKnown) out.push_back(b->FPaintedExtent);
        out.push_back(extent);
        // From here on the picture counts as painted in this state, so the caller has to repaint
        // all areas returned; the next call will not report them again.
        b->FPaintedKnown = true;
        b->FPaintedValue = value;
        b->FPaintedExtent = extent;
    }
    // Hidden pictures have an empty extent and need no repaint.
    std::erase_if(out, IsEmpty);
    return out;
}

korvex::views::TElBild* TGraf2DForm::BildMitMutterElSchonDa(const TEl* el) const {
    for (const auto& b : FBilder)
        if (b->FMutterEl == el) return b.get();
    return nullptr;
}

void TGraf2DForm::LayoutAll(bool force) {
    for (auto& b : FBilder) {
        if (force) b->FForce = true;
        b->Draw();
        b->LayoutExtras();
    }
}

korvex::views::TElBild* TGraf2DForm::BildAt(int32_t x, int32_t y, korvex::views::TElImage** image) {
    // Searched from the end, since the last picture lies on top and should take the hit.
    for (auto it = FBilder.rbegin(); it != FBilder.rend(); ++it) {
        korvex::views::TElBild& b = **it;
        if (!b.VisibleOnCanvas() || !b.FImageVisible || !b.FMutterEl || b.FMutterEl->FModulIsUnTot) continue;
        // The arrow stands in front of its picture's image.
        if (b.Image && b.ArrowTakes(x, y, SimGlobals().Status() == TSimulationStatus::Run)) {
            // The arrow is no image of its own, so a hit on it reports the picture's main image.
            if (image) *image = b.Image.get();
            return &b;
        }
        if (korvex::views::TElImage* img = b.ImageAt(x, y)) {
            if (image) *image = img;
            return &b;
        }
    }
    if (image) *image = nullptr;
    return nullptr;
}

void TGraf2DForm::GrafikRegisterBilder() {
    // Goes through a copy of the element list, so that the list may change while pictures are
    // being registered.
    for (TEl* el : std::vector<TEl*>(VisuElemList().Elements())) GrafXdRegisterBild(el);
}

void TGraf2DForm::GrafikDeRegisterAndFreeBilder() {
    // RemoveBild erases from FBilder, so the loop runs over the separate pointer list from
    // GrafikBildList.
    for (TElBildxD* b : GrafikBildList()) {
        b->UnlinkFromElement();
        RemoveBild(b);
    }
}

// Builds the window's pictures anew from the element list. Picture pointers obtained earlier
// become invalid, and an order made with SendBildToBack is lost.
void TGraf2DForm::GrafikReRegisterBilder() {
    GrafikDeRegisterAndFreeBilder();
    GrafikRegisterBilder();
}

bool TGraf2DForm::ElHatBildAufDiesemFenster(TEl* AEl) {
    return AEl && TBild2DList::GetMyBildOnGraf(*AEl, this) != nullptr;
}

// AEl must not be null. Without Meldung a fixed window still selects the element and makes it
// blink, but neither scrolls nor comes to the front.
void TGraf2DForm::DiesElInBildMitteAnzeigen(TEl* AEl, bool Meldung) {
    if (Meldung && FensterIstFixiert()) {
        WarningBox("#140116_0624\r\nFocusieren nicht erlaubt, Fenster ist fixiert", 11051);
        return;
    }
    AEl->EdiSelectGenauMich();
    if (!FensterIstFixiert()) {
        CenterOnEl(*AEl);
        BringToFront();
    }
    if (TAnlageVisu* visu = AnlageVisu()) visu->LassBlinken(AEl, false);
}

// The element's middle in whole millimetres (cut toward zero).
void TGraf2DForm::CenterOnEl(const TEl& el) {
    const TVect m = el.GetMidPos();
    CenterOn_mm({m.kx / 1000, m.ky / 1000, m.kz / 1000});
}

void TGraf2DForm::InBildMitteAnzeigen(bool Meldung) {
    if (Meldung && FensterIstFixiert()) {
        WarningBox("#110716_0600\r\nFocusieren nicht erlaubt, Fenster ist fixiert", 11051);
        return;
    }
    TAnlageVisu* visu = AnlageVisu();
    const TElemList& sel = AnlageGlob().Selected;
    // With nothing selected, or in a fixed window, the element of the module edited last is used
    // instead of the selection.
    if (sel.Count() == 0 || FensterIstFixiert()) {
        TModul* last = visu && visu->LastEditedModul ? visu->LastEditedModul() : nullptr;
        auto* el = last ? korvex::ElOf(last->EdiEdithElem()) : nullptr;
        if (el && el->IsStatik()) {
            // The element may be hidden in this window; it is shown first, so that the centring
            // leads to something visible.
            if (visu) visu->VisEinblenden(*el, *this);
            CenterOnEl(*el);
        } else if (Meldung) {
            WarningBox("#110716_0601\r\nKein Element oder zu viele Elemente markiert");
        }
    } else {
        CenterOnEl(*sel.GetElement(0));
    }
    if (sel.Count() > 0 && visu) visu->LassBlinken(sel.GetElement(0), false);
}

void TGraf2DForm::Resized(int32_t w, int32_t h) {
    SetClientSize(w, h);
    // While drawing is held back only the new client size is taken over; scroll positions and
    // saved view stay untouched.
    if (FDoNotGrafikDrawGesamt) return;
    if (FSavedView && !FensterIstFixiert()) {
        // Reopened at another size: the middle stays what it was when the window was saved.
        ApplySavedView();
    } else {
        if (!HorzFix) FHorzScrollPos = HorzBar.Position;
        if (!VertFix) FVertScrollPos = VertBar.Position;
    }
    GrafikDrawGesamt();
}

// ---- caption and ini -------------------------------------------------------------------------

void TGraf2DForm::AdaptGrafName() {
    // A reference into the shared name list, so the automatic name assigned below is stored there
    // too. The clamp keeps an out-of-range window number inside the list.
    std::string& name = GrafNames()[static_cast<std::size_t>(std::clamp(FGrafNum_0, 0, GrafCount - 1))];
    if (name.empty()) UserGrafName = false;
    if (!UserGrafName) {
        // The number shown starts at 1: FGrafNum_0 = 2 in the top view gives "Grafik3 -  XY
        // Draufsicht".
        FCaption = "Grafik" + std::to_string(FGrafNum_0 + 1) + " -  " + FRichtungBez;
        name = FCaption;
    } else {
        std::string c = name;
        // Plane names inside a user's name follow the present plane, but only in the caption:
        // "Halle xy draufsicht" is shown as "Halle YZ Seitenansicht" in the YZ view, while the
        // stored name stays as it was.
        for (const char* bez : {"XY Draufsicht", "YZ Seitenansicht", "XZ Vorderansicht"})
            c = ReplaceAllNoCase(c, bez, FRichtungBez);
        FCaption = c;
    }
    SetCaption(FCaption);
}

std::string TGraf2DForm::IniSectionName() const {
    char s[16];
    // Window number 4 gives "011_004". The buffer holds even the longest 32-bit number,
    // -2147483648, with its terminator.
    std::snprintf(s, sizeof s, "%.3d_%.3d", 11, FGrafNum_0);
    return s;
}

// Without an ini the defaults apply throughout. The order matters: the name flag before
// InitBlickDirect, which builds the caption, and plane, zoom, white area and fix flags before the
// scroll positions, which are limited by the white area and set the bars' visibility.
void TGraf2DForm::ReadGrafXdIni() {
    const TZqIniFile* ini = korvex::ZqIniFile();
    const std::string sec = IniSectionName();
    auto readInt = [&](const char* key, int32_t def) { return ini ? ini->ReadInteger(sec, key, def) : def; };
    auto readBool = [&](const char* key, bool def) { return ini ? ini->ReadBool(sec, key, def) : def; };
    FLeft = readInt("Left", 0);
    FTop = readInt("Top", 0);
    FWidth = readInt("width", 600);
    FHeight = readInt("height", 400);
    SetWindowBounds(FLeft, FTop, FWidth, FHeight);
    FWState = std::clamp(readInt("WState", 0), 0, 2);
    SetWindowState(FWState);
    UserGrafName = readBool("UserName", false);
    InitBlickDirect(readInt("Dimension", 1));
    FZoom_my_pxl = std::clamp(readInt("Zoom", VisuGlobals().DefaultZoom_my_pxl), 1, MaxZoom_my_pxl);
    CalcWeissFlaeche();
    HorzFix = readBool("HorzFix", false);
    VertFix = readBool("VertFix", false);
    HorzScrollPosSetzen(readInt("HScrollPos", 0));
    VertScrollPosSetzen(readInt("VScrollPos", 0));
    FreezeDim = readBool("FreezeDim", false);
    FAttraktorEnabled = readBool("Attraktor", false);
    RefreshRate_ms = std::max(readInt("RefreshRate_ms", 0), 0);
    SetBackColor(ini ? ini->ReadColor(sec, "Color", 16777215) : 16777215);
    // One fixed direction is enough to freeze the plane and stop the following, whatever the ini
    // says about them.
    if (HorzFix || VertFix) {
        FreezeDim = true;
        FAttraktorEnabled = false;
    }
    // The client size the scroll positions were saved with, when the section has it (a
    // fixed window keeps its scroll positions as they are).
    FSavedView.reset();
    if (ini && !FensterIstFixiert() && ini->ValueExists(sec, "ViewWidth") && ini->ValueExists(sec, "ViewHeight")) {
        FSavedView = TSavedView{FHorzScrollPos, FVertScrollPos, std::max(readInt("ViewWidth", 0), 0),
                                std::max(readInt("ViewHeight", 0), 0)};
        ApplySavedView();
    }
}

void TGraf2DForm::ApplySavedView() {
    // Needs FSavedView to be set and leaves it in place, so each further resize starts again from
    // the saved values and rounding does not add up. A saved position of 100 at width 800 has its
    // middle at 500; at width 600 the position becomes 100 + 100 = 200, and the middle is again
    // 500.
    const TSavedView v = *FSavedView;
    // The middle column and row of the saved view stay in the middle.
    HorzScrollPosSetzen(int64_t{v.HorzScrollPos} + (int64_t{v.Width} - FClientWidth) / 2);
    VertScrollPosSetzen(int64_t{v.VertScrollPos} + (int64_t{v.Height} - FClientHeight) / 2);
}

void TGraf2DForm::SaveGrafXdIni(bool ASaveToOpen) {
    TZqIniFile* ini = korvex::ZqIniFile();
    if (!ini) return;
    const std::string sec = IniSectionName();
    ini->WriteInteger(sec, "Left", FLeft);
    ini->WriteInteger(sec, "Top", FTop);
    ini->WriteInteger(sec, "width", FWidth);
    ini->WriteInteger(sec, "height", FHeight);
    ini->WriteInteger(sec, "WState", FWState);
    ini->WriteInteger(sec, "Dimension", FBlickDirect);
    ini->WriteBool(sec, "FreezeDim", FreezeDim);
    ini->WriteInteger(sec, "GrafNum", FGrafNum_0);
    ini->WriteBool(sec, "UserName", UserGrafName);
    ini->WriteInteger(sec, "Zoom", FZoom_my_pxl);
    ini->WriteBool(sec, "HorzFix", HorzFix);
    ini->WriteBool(sec, "VertFix", VertFix);
    // Still showing the view it was opened with: that view is kept as it was read.
    const TSavedView view = FSavedView && !FensterIstFixiert()
                                ? *FSavedView
                                : TSavedView{FHorzScrollPos, FVertScrollPos, FClientWidth, FClientHeight};
    // Position and client size are written as a pair from the same view. Mixing a saved position
    // with the present size would shift the middle the next time the window opens.
    ini->WriteInteger(sec, "HScrollPos", view.HorzScrollPos);
    ini->WriteInteger(sec, "VScrollPos", view.VertScrollPos);
    ini->WriteBool(sec, "Attraktor", FAttraktorEnabled);
    ini->WriteColor(sec, "Color", FColor);
    ini->WriteInteger(sec, "RefreshRate_ms", RefreshRate_ms);
    ini->WriteInteger(sec, "ViewWidth", view.Width);
    ini->WriteInteger(sec, "ViewHeight", view.Height);
    // Without ASaveToOpen the existing mark is left as it is rather than cleared; clearing it is
    // done by ClosedByUser.
    if (ASaveToOpen) ini->WriteBool(sec, "ToOpen", true);
}

void TGraf2DForm::ClosedByUser() {
    // A window the user closes is not reopened with the project; the windows of a project
    // being closed keep what the last save wrote.
    if (korvex::ProjektIsClosing()) return;
    if (TZqIniFile* ini = korvex::ZqIniFile()) ini->WriteBool(IniSectionName(), "ToOpen", false);
}
