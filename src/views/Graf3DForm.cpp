/*
 * Drives the 3D window: a camera circling a centre point, one picture per drawable element, and
 * named views kept in the project ini. Mouse, keys and smooth moves change the camera through
 * Rotate, Move or per-millisecond rates, and the window is then invalidated. At each refresh
 * GrafikRefreshGrafik follows the attractor, updates the strips and then either advances the
 * smooth move (scan running) or reads every element anew (stopped) before it paints. A picture
 * re-emits its drawing calls only when the key of its geometry changes. The camera's eye point is
 * derived, so code that sets angles, distance or centre directly has to call CalcEyePoint.
 */
#include "views/Graf3DForm.h"

#include <algorithm>
#include <chrono>
#include <charconv>
#include <cmath>
#include <numbers>
#include <set>

#include "core/MessageBoxes.h"
#include "core/Settings.h"
#include "core/platform/IniFile.h"
#include "plant/AnlageGlob.h"
#include "plant/El.h"
#include "plant/ElDreh.h"
#include "plant/ElUrsprung.h"
#include "plant/SimGlobals.h"
#include "views/AnlageVisu.h"
#include "views/VisuElemList.h"
#include "core/SiUnits.h"
#include "views/VisuGlobals.h"

namespace {

// Shared by the whole program rather than kept per window: the form's constructor puts it back to
// 300, and the window's ini section may then replace it.
float GFarClipping = 300;

// Named views live in the sections D3_Win_Kenn0 to D3_Win_Kenn20, so at most 21 names can be kept.
constexpr int32_t kBlickSlots = 21;
std::string BlickSection(int32_t slot) { return "D3_Win_Kenn" + std::to_string(slot); }

// The six camera keys of the window's section and of a named view, in their order.
void WriteCamera(TZqIniFile& ini, const std::string& sec, const TCamera3D& c) {
    // ReadGrafXdIni and ReadIniBlick look for the same key names; renaming one here would make
    // stored cameras fall back to defaults.
    ini.WriteFloat(sec, "rx", c.rx);
    ini.WriteFloat(sec, "rz", c.rz);
    ini.WriteFloat(sec, "mx", c.mx);
    ini.WriteFloat(sec, "my", c.my);
    ini.WriteFloat(sec, "mz", c.mz);
    ini.WriteFloat(sec, "mr", c.mr);
}

}  // namespace

// ---- camera ------------------------------------------------------------------------------------

void TCamera3D::Home(const TVect& s) {
    // The play space comes in micrometres, the camera works in metres. A space of 10 by 8 by 3 m
    // gives the centre (5, 4, 0) and the distance 2 * sqrt(25 + 16 + 2.25), about 13.15. The eye
    // point is left to the caller.
    const double px = korvex::MyToSi(s.kx), py = korvex::MyToSi(s.ky), pz = korvex::MyToSi(s.kz);
    mx = static_cast<float>(px / 2);
    my = static_cast<float>(py / 2);
    mz = 0;
    mr = static_cast<float>(2 * std::sqrt(px * px / 4 + py * py / 4 + pz * pz / 4));
    rx = -45;
    rz = 45;
}

// Both corners are in drawing coordinates, with the z stretching already applied. A box of 3 by 4
// by 0 has the radius 2.5 and is seen from about 9.66. As with Home, lx, ly and lz stay old until
// CalcEyePoint runs.
void TCamera3D::Frame(const TGlRec& lo, const TGlRec& hi) {
    mx = (lo.x + hi.x) / 2;
    my = (lo.y + hi.y) / 2;
    mz = (lo.z + hi.z) / 2;
    const double dx = hi.x - lo.x, dy = hi.y - lo.y, dz = hi.z - lo.z;
    const double radius = std::sqrt(dx * dx + dy * dy + dz * dz) / 2;
    // The sphere round the box seen under the view's half angle of 15 degrees; a small
    // plant is seen from a metre at least.
    mr = static_cast<float>(std::max(1.0, radius / std::sin(std::numbers::pi / 12)));
    rx = -45;
    rz = 45;
}

void TCamera3D::CalcEyePoint() {
    // The angles count in ninetieths of a radian, not in degrees: 45 is 0.5 rad, about 28.6
    // degrees. The eye lies on a sphere of radius mr round the centre; with both angles 0 it is at
    // (mx + mr, my, mz).
    const float a = rx / 90, e = rz / 90;
    lx = std::cos(a) * mr * std::cos(e) + mx;
    ly = std::cos(e) * mr * std::sin(a) + my;
    lz = std::sin(e) * mr + mz;
}

// Direction 1 changes the elevation, 2 the azimuth, 3 the distance; any other value leaves the
// camera as it is.
void TCamera3D::Rotate(float angle, int32_t direction) {
    switch (direction) {
        case 1:
            rz += angle;
            // The elevation stays within 0 to 130, that is up to about 82.8 degrees. The eye thus
            // neither sinks below the centre nor gets straight above it, where the azimuth would
            // lose its meaning. The negated comparison also turns a NaN into 0.
            if (!(rz > 0)) rz = 0;
            if (rz >= 130) rz = 130;
            break;
        case 2: rx += angle; break;
        case 3: mr += angle; break;
        default: return;
    }
    CalcEyePoint();
}

// Direction 1 runs along the horizontal line from the centre to the eye, 2 at right angles to it,
// 3 upwards. The step is in metres, and a negative one goes the opposite way.
void TCamera3D::Move(float step, int32_t direction) {
    const float a = rx / 90;
    float dx = 0, dy = 0, dz = 0;
    switch (direction) {
        case 1: dx = std::cos(a) * step, dy = std::sin(a) * step; break;
        case 2: dx = -std::sin(a) * step, dy = std::cos(a) * step; break;
        case 3: dz = step; break;
        default: return;
    }
    mx += dx, my += dy, mz += dz;
    // The eye moves by the same vector as the centre, so angles and distance hold and no
    // CalcEyePoint is needed. This relies on the eye having been current before.
    lx += dx, ly += dy, lz += dz;
}

float GetFarClipping() { return GFarClipping; }

void SetFarClipping(float x) {
    // The limits themselves are refused, and so is a NaN, because the range test is negated. An
    // unchanged value returns early and spares the new projection.
    if (x == GFarClipping || !(x > 10 && x < 1000)) return;
    GFarClipping = x;
    if (TGraf3DForm* f = Graf3DForm()) {
        f->ProjectionChanged();
        f->InvalidateWindow();
    }
}

// ---- pictures ----------------------------------------------------------------------------------

TElBild3D::TElBild3D(TEl* AMutterEl, TGraf3DForm* AForm) : TElBildxD(AMutterEl, AForm), FForm(AForm) {}

TElBild3D::~TElBild3D() = default;

void TElBild3D::TakeState() {
    const TEl& el = *FMutterEl;
    const TScene3DOptions opts = FForm->Options();
    // The draw state is taken at each call, before the key is compared: an element that only
    // moves, changes colour or gets selected keeps its emitted calls.
    State.Pos = ToGl3D(el.FAbsPos, opts);
    State.Color = el.GetVisColor3D();
    State.Selected = el.FEdiSelected;
    State.Solid3D = el.FVisSolid3D;
    State.Lines3D = el.FVisLines3D;
    State.LineDicke = el.FVisLineDicke3D;
    State.IType = el.FVisImageRec.IType;
    HasState = true;

    // The key gathers the inputs of the body. An input of BuildElem3D that is missing here would
    // show only when FVisChanged3D forces a rebuild.
    TKey key;
    key.Size = el.FSize;
    key.WSize = el.WirklicheSize();
    key.Start = el.StartPoint;
    key.End = el.EndPoint;
    key.Path = el.VisPolyLine();
    if (const auto* path = dynamic_cast<const korvex::IPolyLineMark*>(&el)) {
        key.MarkedLine = path->VisMarkedPolyLine();
        key.PathParts = path->VisPolyLineParts();
    }
    key.Image = el.FVisImageRec;
    // An element that cannot turn leaves Turn at its initial value, so the rotation plays no part
    // in its comparison.
    if (el.FRunTurnable)
        if (const auto* d = korvex::DrehOf(&el)) std::copy(std::begin(d->Matrix.E), std::end(d->Matrix.E), key.Turn.begin());
    key.LineDicke = el.FVisLineDicke3D;
    // Only the address of the shape enters the key. A shape altered in place is noticed through
    // FVisChanged3D, not through this pointer.
    key.Shape = el.FSimShape.get();
    key.Opts = opts;
    // Options that only some bodies read still key them all: a changed option is rare.
    if (FBuilt && key == FKey && !el.FVisChanged3D) return;
    // The key is stored before the build, so a body that throws is not tried again at every
    // refresh, only after a changed key or a new change flag.
    FKey = key;
    FBuilt = true;
    GlSize = ToGl3D(el.FSize, opts);
    korvex::GlCallStream calls;
    try {
        BuildElem3D(el, opts, calls);
    } catch (const std::exception&) {
        // The list holds what was emitted before the failure.
    }
    FMutterEl->SetVisChanged3D(false);
    // A rebuild that emits the same calls keeps its generation, so whoever compares generations
    // sees no change. The test for 0 gives the first build a number even when its stream is empty
    // and equals the initial one.
    if (calls == Calls && CallsGen != 0) return;
    Calls = std::move(calls);
    CallsGen = FForm->NextCallsGen();
}

void TElBild3D::StreifenVisibleSetzen(bool value) {
    // Pictures of strip elements stay visible whatever value is passed; for other elements the
    // caller decides.
    TElBildxD::StreifenVisibleSetzen(value || dynamic_cast<const TVisuStreifen*>(FMutterEl) != nullptr);
}

void TElBild3D::TicDraw(bool invalid) {
    TElBildxD::TicDraw(invalid);
    TakeState();
}

// ---- window ------------------------------------------------------------------------------------

void TGraf3DForm::HomeCamera() {
    // The plant's elements that the view draws (not the origin, nor the strips that cut
    // the view), else the play space.
    TVect lo{2147483647, 2147483647, 2147483647}, hi{-2147483647, -2147483647, -2147483647};
    // Stays false while no element passes the filter. The extremes in lo and hi are then still
    // untouched and must not reach Frame.
    bool any = false;
    for (const TEl* el : VisuElemList().Elements()) {
        if (!el || el->FModulIsUnTot || !el->FVisShow3d || !el->IsStatik() || el == Ursprung() ||
            dynamic_cast<const TVisuStreifen*>(el))
            continue;
        el->EdiFillMinMaxPosRec(lo, hi);
        any = true;
    }
    if (!any) {
        Cam.Home(VisuGlobals().SpielRaum);
        return;
    }
    // The box is in plant micrometres; ToGl3D applies the same options as the pictures, so that a
    // stretched z is framed at the height it is drawn.
    const TScene3DOptions opts = Options();
    Cam.Frame(ToGl3D(lo, opts), ToGl3D(hi, opts));
}

TGraf3DForm::TGraf3DForm() {
    HomeCamera();
    GFarClipping = 300;
    // A replaceable millisecond clock. Its 32 bits wrap after about 49.7 days, which the unsigned
    // differences in FastUpdate tolerate.
    TickCount = [] {
        using namespace std::chrono;
        return static_cast<uint32_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
    };
    SetGraphikHelpKontext(25);
}

TGraf3DForm::~TGraf3DForm() {
    // AddElem left a raw pointer to each picture in its element, so the links are dealt with
    // before the vector destroys the pictures.
    for (auto& b : FBilder) b->UnlinkFromElement();
}

void TGraf3DForm::FormCreate(bool restoringProjectWindows) {
    if (!restoringProjectWindows) ReadGrafXdIni();
    ProjectionChanged();
    InvalidateWindow();
    // Reading the ini sets only angles, distance and centre, so the eye point is computed after
    // it.
    Cam.CalcEyePoint();
    AktBlickName.clear();
}

uint32_t TGraf3DForm::Now() const { return TickCount ? TickCount() : 0; }

TScene3DOptions TGraf3DForm::Options() const {
    return {FFillMode, VisuGlobals().AnzahlGon, VisuGlobals().ZStreckung};
}

void TGraf3DForm::Rotate(float angle, int32_t direction) {
    Cam.Rotate(angle, direction);
    InvalidateWindow();
}

void TGraf3DForm::Move(float step, int32_t direction) {
    Cam.Move(step, direction);
    InvalidateWindow();
}

void TGraf3DForm::Ausgangsposition() {
    HomeCamera();
    Cam.CalcEyePoint();
    InvalidateWindow();
}

void TGraf3DForm::SetViewPoint(const TVect& p) {
    const TGlRec m = ToGl3D(p, Options());
    // Only the centre is replaced; the eye follows at the same angles and distance. Painting is
    // left to the caller.
    Cam.mx = m.x, Cam.my = m.y, Cam.mz = m.z;
    Cam.CalcEyePoint();
}

void TGraf3DForm::GetParams(float& AMx, float& AMy, float& AMz, float& AMr, float& ARx, float& ARz) const {
    // The order is centre, distance, angles, unlike the ini, which starts with the angles. All six
    // are floats, so the compiler would not notice swapped arguments.
    AMx = Cam.mx, AMy = Cam.my, AMz = Cam.mz, AMr = Cam.mr, ARx = Cam.rx, ARz = Cam.rz;
}

void TGraf3DForm::SetParams(float AMx, float AMy, float AMz, float AMr, float ARx, float ARz) {
    Cam.mx = AMx, Cam.my = AMy, Cam.mz = AMz, Cam.mr = AMr, Cam.rx = ARx, Cam.rz = ARz;
    InvalidateWindow();
}

void TGraf3DForm::SetFillMode(bool value) {
    // No picture is rebuilt here: the mode is part of Options and so of each picture's key, and
    // the next TakeState sees the difference.
    FFillMode = value;
    InvalidateWindow();
}

// ---- input -------------------------------------------------------------------------------------

void TGraf3DForm::MouseDown(TMouseButton3D button, int32_t x, int32_t y) {
    // Any press stops a smooth move where it is, so that it does not pull against the user's hand.
    FSmooth = 0;
    switch (button) {
        case TMouseButton3D::Left: FDragMode = glRotate; break;
        case TMouseButton3D::Right:
            // Moving the centre by hand would compete with the attractor, which sets the centre
            // again whenever it moved. Rotating and the middle button stay available.
            if (FAttraktorEnabled) {
                WarningBox("#110716_0611\r\nVor dem Verschieben des Ausschnittes müssen Sie den\r\nAttraktor unter Ansicht | "
                           "Attraktor deaktivieren.",
                           1058);
                BringToFront();
                FDragMode = glNone;
            } else {
                FDragMode = glMove;
            }
            break;
        case TMouseButton3D::Middle: FDragMode = glShift; break;
    }
    FLastX = x, FLastY = y;
}

void TGraf3DForm::MouseUp(TMouseButton3D button) {
    // Only the button belonging to the current mode ends the drag. If the left button goes down
    // during a right drag, the mode becomes rotation and releasing the right one no longer ends
    // it.
    if ((button == TMouseButton3D::Left && FDragMode == glRotate) || (button == TMouseButton3D::Right && FDragMode == glMove) ||
        (button == TMouseButton3D::Middle && FDragMode == glShift))
        FDragMode = glNone;
}

void TGraf3DForm::MouseMove(int32_t x, int32_t y, bool shiftOrCtrl) {
    FSmooth = 0;
    AktBlickName.clear();
    const float dX = static_cast<float>(x - FLastX), dY = static_cast<float>(y - FLastY);
    // Steps grow with the distance, so a drag feels alike near and far: at mr 13, k is 0.65, and
    // 10 pixels shift the centre by 0.65 m. Turning does not depend on it: 10 pixels are 5 units,
    // about 3.2 degrees.
    const float k = Cam.mr / 20;
    switch (FDragMode) {
        case glRotate:
            if (shiftOrCtrl) {
                Rotate(-dY * k / 10, 3);
            } else {
                Rotate(dY * 5 / 10, 1);
                Rotate(-dX * 5 / 10, 2);
            }
            break;
        case glMove:
            if (shiftOrCtrl) {
                Move(dY * k / 10, 3);
                Move(-dX * k / 10, 2);
            } else {
                Move(-dY * k / 10, 1);
                Move(-dX * k / 10, 2);
            }
            break;
        case glShift:
            Rotate(-dY * k / 10, 3);
            Move(dX * k / 10, 3);
            break;
        case glNone: break;
    }
    if (FDragMode != glNone) MaleMitte();
    // Kept up to date without a drag as well, so that the differences stay those between two
    // successive moves.
    FLastX = x, FLastY = y;
}

void TGraf3DForm::MouseWheel(int32_t wheelDelta) {
    FSmooth = 0;
    // A delta of 120 changes the distance by a twentieth, for example 0.65 at mr 13. During a
    // right drag the wheel raises or lowers the centre instead, by a third of that.
    const float a = Cam.mr / 20 * static_cast<float>(wheelDelta) / 120;
    if (FDragMode == glMove) Move(a / 3, 3);
    else Rotate(a, 3);
    MaleMitte();
}

void TGraf3DForm::KeyDown(int32_t key, bool shiftOrCtrl) {
    FSmooth = 0;
    // From code 33 on, shift or ctrl makes the key move the centre instead of changing the angles
    // or the distance. Turns use a fixed 5 units, the other steps scale with the distance. Rotate
    // and Move invalidate the window themselves.
    const float k = Cam.mr / 20;
    switch (key) {
        case 13:
            if (!shiftOrCtrl) AnlageGlob().EditSelected(nullptr);
            break;
        case 27:
            if (!shiftOrCtrl) CloseRequested();
            break;
        case 33: shiftOrCtrl ? Move(-k, 3) : Rotate(k, 3); break;
        case 34: shiftOrCtrl ? Move(k, 3) : Rotate(-k, 3); break;
        case 37: shiftOrCtrl ? Move(k, 2) : Rotate(5, 2); break;
        case 38: shiftOrCtrl ? Move(k, 1) : Rotate(-5, 1); break;
        case 39: shiftOrCtrl ? Move(-k, 2) : Rotate(-5, 2); break;
        case 40: shiftOrCtrl ? Move(-k, 1) : Rotate(5, 1); break;
        default: break;
    }
}

void TGraf3DForm::MaleMitte() {
    MitteMarkiert = true;
    const TScene3DOptions opts = Options();
    // The mark is wanted in plant micrometres, so the centre is converted back from metres. The
    // height goes through ZDivisor because drawn heights depend on the options' z stretching.
    MitteMarkiert3D({korvex::RoundMy(Cam.mx * korvex::kMyPerM), korvex::RoundMy(Cam.my * korvex::kMyPerM),
                     korvex::RoundMy(Cam.mz * opts.ZDivisor())});
    InvalidateWindow();
}

void TGraf3DForm::AttraktorFolgen(bool Value) {
    FAttraktorEnabled = Value;
    AttraktorMenuChecked(Value);
}

void TGraf3DForm::AttraktorClick() {
    AttraktorFolgen(!FAttraktorEnabled);
    // Switching off needs no search. When switching on, the first attractor among this window's
    // pictures becomes the global one and the refresh may centre on it at once; without one the
    // warning appears, but following stays on.
    if (!FAttraktorEnabled) return;
    bool any = false;
    for (const auto& b : FBilder) {
        TEl* el = b->FMutterEl;
        if (!el || !el->IsAttraktor()) continue;
        any = true;
        SetVisuAttraktor(el);
        GrafikRefreshGrafik();
        break;
    }
    if (!any) WarningBox("Kein Attraktor auf diesem Fenster vorhanden", 11029);
}

// ---- smooth moves ------------------------------------------------------------------------------

void TGraf3DForm::FastUpdate() {
    const uint32_t now = Now();
    if (FSmooth > 0) {
        const int32_t elapsed = static_cast<int32_t>(now - LastTickCount3D);
        LastTickCount3D = now;
        // The step never exceeds what is left, so the move ends on its target. With 1000 ms to go,
        // a call after 400 ms leaves 600, and one 700 ms later still advances by 600 only.
        const int32_t step = std::clamp(elapsed, 0, FSmooth);
        FSmooth -= step;
        Step(Cam.rx, drx, step), Step(Cam.rz, drz, step), Step(Cam.mx, dmx, step);
        Step(Cam.my, dmy, step), Step(Cam.mz, dmz, step), Step(Cam.mr, dmr, step);
        Cam.CalcEyePoint();
    }
    InvalidateIntervall_ms = static_cast<int32_t>(now - LastInvalidate_ms);
    // Limits repainting to once in more than 25 ms, however often the refresh calls. The camera
    // above advances regardless.
    if (InvalidateIntervall_ms > 25) {
        LastInvalidate_ms = now;
        InvalidateWindow();
    }
}

// ---- named views -------------------------------------------------------------------------------

std::string TGraf3DForm::SucheIniBlick(const std::string& AName) const {
    const TZqIniFile* ini = korvex::ZqIniFile();
    if (!ini) return {};
    // Two passes are needed: the name is sought in all slots before a free one is taken. In a
    // single pass a free slot 2 would win over the same name in slot 5, and the view would exist
    // twice. The result is empty when the name is new and no slot is free.
    for (int32_t i = 0; i < kBlickSlots; ++i)
        if (ini->ReadString(BlickSection(i), "Name", "") == AName) return BlickSection(i);
    for (int32_t i = 0; i < kBlickSlots; ++i)
        if (ini->ReadString(BlickSection(i), "Name", "").empty()) return BlickSection(i);
    return {};
}

void TGraf3DForm::SaveIniBlick(const std::string& AName) {
    const std::string sec = SucheIniBlick(AName);
    TZqIniFile* ini = korvex::ZqIniFile();
    // With all slots taken by other names nothing is written, and the current view name stays as
    // it was.
    if (sec.empty() || !ini) return;
    AktBlickName = AName;
    TZqIniFile::TUpdateScope scope(*ini);
    ini->WriteString(sec, "Name", AName);
    WriteCamera(*ini, sec, Cam);
    ini->WriteBool(sec, "Filled", FFillMode);
    ini->WriteBool(sec, "ToOpen", true);
    ini->WriteBool(sec, "Attraktor", FAttraktorEnabled);
    scope.Save();
}

void TGraf3DForm::ReadIniBlick(const std::string& AName, int32_t ATime_ms) {
    const std::string sec = SucheIniBlick(AName);
    const TZqIniFile* ini = korvex::ZqIniFile();
    if (sec.empty() || !ini) return;
    AktBlickName = AName;
    // A key that is missing from the section yields the current camera value, hence a rate of 0
    // for that part.
    auto read = [&](const char* key, float current) { return static_cast<float>(ini->ReadFloat(sec, key, current)); };
    const float trx = read("rx", Cam.rx), trz = read("rz", Cam.rz), tmx = read("mx", Cam.mx);
    const float tmy = read("my", Cam.my), tmz = read("mz", Cam.mz), tmr = read("mr", Cam.mr);
    AttraktorFolgen(ini->ReadBool(sec, "Attraktor", false));
    // At least 1 ms keeps the divisions below from dividing by zero. FastUpdate applies the rates:
    // rx going from -45 to 45 in 500 ms gets 0.18 per millisecond.
    const int32_t t = std::clamp(ATime_ms, 1, 100000);
    FSmooth = t;
    const float ft = static_cast<float>(t);
    drx = (trx - Cam.rx) / ft, drz = (trz - Cam.rz) / ft, dmx = (tmx - Cam.mx) / ft;
    dmy = (tmy - Cam.my) / ft, dmz = (tmz - Cam.mz) / ft, dmr = (tmr - Cam.mr) / ft;
    // The move counts from now; with an older tick the first step would swallow the time since the
    // previous move.
    LastTickCount3D = Now();
    SetFillMode(ini->ReadBool(sec, "Filled", FFillMode));
    Cam.CalcEyePoint();
    InvalidateWindow();
}

void TGraf3DForm::DeleIniBlick(const std::string& AName) {
    TZqIniFile* ini = korvex::ZqIniFile();
    if (!ini) return;
    // Only a view of that name goes: the first free slot may hold the remembered camera.
    for (int32_t i = 0; i < kBlickSlots; ++i)
        if (const std::string sec = BlickSection(i); ini->ReadString(sec, "Name", "") == AName && !AName.empty()) {
            ini->EraseSection(sec);
            return;
        }
}

// Lines3D wins over everything. Solid3D exempts an element from the window's line mode only, so an
// element with both flags is drawn as lines.
bool DrawsAsLines(const TElBild3D::TDrawState& s, bool fillMode) { return (!fillMode && !s.Solid3D) || s.Lines3D; }
float FillAlpha(const TElBild3D::TDrawState& s) { return s.Selected ? 0.4f : 0.2f; }
bool OutlinedWhenFilled(const TElBild3D::TDrawState& s) { return s.IType != itLine && s.IType != itMultiLine; }

// Converts ninetieths of a radian to degrees: rz / 90 * 180 / pi. 45 gives about 28.65, and the
// upper limit of 130 about 82.8.
double ElevationDegrees(float rz) { return rz * 2 / std::numbers::pi; }

double AzimutDegrees(float rx) {
    // Brings the angle into 0 to 360, both ends included: rx -45 is about -28.65 degrees and
    // becomes 331.35. Rotate lets rx grow without limit, so several turns may have to be removed.
    double d = rx * 2 / std::numbers::pi;
    while (d > 360) d -= 360;
    while (d < 0) d += 360;
    return d;
}

// The inverse of the two conversions above, apart from whole turns: 28.65 degrees give about 45.
float AngleFromDegrees(double degrees) { return static_cast<float>(degrees / 2 * std::numbers::pi); }

std::string ShortestText(float v) {
    char buf[32];
    // Yields the fewest digits that read back as the same float, independent of the locale: 0.1f
    // becomes 0.1 and not the longer digits of its double value.
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

void ReadNamed3DViewNames(std::vector<std::string>& Strings) {
    const TZqIniFile* ini = korvex::ZqIniFile();
    if (!ini) return;
    // Names are appended in slot order; what the caller already has in Strings stays.
    for (int32_t i = 0; i < kBlickSlots; ++i)
        if (std::string n = ini->ReadString(BlickSection(i), "Name", ""); !n.empty()) Strings.push_back(std::move(n));
}

std::vector<std::string> SortedNamed3DViewNames() {
    std::vector<std::string> names;
    ReadNamed3DViewNames(names);
    // Case is ignored, and the stable sort keeps names that differ only in case in slot order, so
    // their numbers do not jump. The cast to unsigned char is required because tolower is
    // undefined for negative values.
    std::stable_sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
            return std::tolower(static_cast<unsigned char>(x)) < std::tolower(static_cast<unsigned char>(y));
        });
    });
    return names;
}

void GotoNamed3DView(int32_t n, int32_t ATime_ms) {
    TGraf3DForm* f = Graf3DForm();
    if (!f) return;
    const std::vector<std::string> names = SortedNamed3DViewNames();
    // The number counts from 0 in the sorted list, so saving or deleting a view can shift the
    // numbers of others. A number outside the list does nothing.
    if (n >= 0 && n < static_cast<int32_t>(names.size())) f->ReadIniBlick(names[static_cast<std::size_t>(n)], ATime_ms);
}

TGraf3DForm* Graf3DForm() {
    TAnlageVisu* visu = AnlageVisu();
    // Also nullptr when the 3D window present is of another class, so callers have to check.
    return visu ? dynamic_cast<TGraf3DForm*>(visu->Graf3D()) : nullptr;
}

// ---- pictures ----------------------------------------------------------------------------------

TElBild3D* TGraf3DForm::FindBild(const TEl* el) const {
    for (const auto& b : FBilder)
        if (b->FMutterEl == el) return b.get();
    return nullptr;
}

void TGraf3DForm::AddElem(TEl* AElem, bool /*NoCheck*/) {
    if (!AElem || !Has3DBild(*AElem)) return;
    TElBild3D* b = FindBild(AElem);
    // An element gets one picture per window; a repeated call only refreshes it.
    if (!b) {
        FBilder.push_back(std::make_unique<TElBild3D>(AElem, this));
        b = FBilder.back().get();
        // The number identifies the picture in FFreedLists after the picture itself is gone.
        b->Num = ++FLastElem;
        AElem->VisBild3D = b;
    }
    // While the scan runs the element is read in the next draw walk, which holds it.
    if (SimGlobals().Status() != TSimulationStatus::Run) b->TakeState();
}

void TGraf3DForm::ElemUpdate(TEl* AElem, bool /*silent*/) { AddElem(AElem, true); }

std::vector<uint32_t> TGraf3DForm::TakeFreedLists() {
    std::vector<uint32_t> out;
    // The swap empties the member, so each freed number is handed out once.
    out.swap(FFreedLists);
    return out;
}

TBildXdList TGraf3DForm::GrafikBildList() const {
    TBildXdList out;
    out.reserve(FBilder.size());
    for (const auto& b : FBilder) out.push_back(b.get());
    return out;
}

void TGraf3DForm::GrafXdRegisterBild(TEl* AEl) {
    // An element that already has its 3D picture is passed over here, which makes registering the
    // whole list again harmless.
    if (FClosing || !AEl || AEl->FModulIsUnTot || AEl->VisBild3D) return;
    AddElem(AEl, false);
}

void TGraf3DForm::GrafikRegisterBilder() {
    if (FClosing) return;
    // Walks a copy of the element list, so a change to the list during registration cannot
    // invalidate the loop.
    for (TEl* el : std::vector<TEl*>(VisuElemList().Elements())) GrafXdRegisterBild(el);
}

void TGraf3DForm::GrafikReRegisterBilder() {
    GrafikDeRegisterAndFreeBilder();
    GrafikRegisterBilder();
    InvalidateWindow();
}

void TGraf3DForm::FreeBild(std::vector<std::unique_ptr<TElBild3D>>::iterator it) {
    // The number has to be noted before the erase, which destroys the picture and makes the
    // iterator invalid.
    FFreedLists.push_back((*it)->Num);
    (*it)->UnlinkFromElement();
    FBilder.erase(it);
}

void TGraf3DForm::GrafikDeRegisterAndFreeBilder() {
    for (auto& b : FBilder) {
        FFreedLists.push_back(b->Num);
        b->UnlinkFromElement();
    }
    FBilder.clear();
    // The result is dropped on purpose: pictures still waiting to be redrawn have just been
    // destroyed, and their pointers must not reach the next refresh.
    TakeToRedraw();
    // The next picture gets number 2 again, so numbers waiting in FFreedLists can come back for
    // new pictures.
    FLastElem = 1;
}

void TGraf3DForm::RemoveBild(TElBildxD* bild) {
    // Compares addresses only, so a picture that does not belong to this window is ignored without
    // being touched.
    auto it = std::find_if(FBilder.begin(), FBilder.end(), [bild](const auto& b) { return b.get() == bild; });
    if (it != FBilder.end()) FreeBild(it);
}

void TGraf3DForm::GrafikRefreshGrafik() {
    TVisuGlobals& g = VisuGlobals();
    // The moved flag is cleared only when this window follows. Otherwise it stays set, and
    // switching the following on centres at the next refresh.
    if (g.Attraktor && g.AttraktorMoved.D3 && FAttraktorEnabled) {
        SetViewPoint(g.Attraktor->GetMidPos());
        g.AttraktorMoved.D3 = false;
    }
    CheckStreifen();
    for (TElBildxD* b : TakeToRedraw()) b->ClearToRedraw();
    if (SimGlobals().Status() == TSimulationStatus::Run) {
        FastUpdate();
    } else {
        // A stopped plant is read anew: what an edit changed shows at once.
        for (auto& b : FBilder) b->TakeState();
        InvalidateWindow();
    }
    PaintNow();
}

bool TGraf3DForm::ElHatBildAufDiesemFenster(TEl* AEl) { return FindBild(AEl) != nullptr; }

void TGraf3DForm::DiesElInBildMitteAnzeigen(TEl* AEl, bool /*Meldung*/) {
    if (!AEl) return;
    SetViewPoint(AEl->GetMidPos());
    BringToFront();
    GrafikRefreshGrafik();
}

void TGraf3DForm::BeginClose() {
    // Set before the pictures go, so that GrafXdRegisterBild adds no new ones while the window
    // closes.
    FClosing = true;
    GrafikDeRegisterAndFreeBilder();
}

// ---- ini ---------------------------------------------------------------------------------------

void TGraf3DForm::ReadGrafXdIni() {
    ReadPlacement();
    TZqIniFile* ini = korvex::ZqIniFile();
    if (!ini) return;
    std::string sec;
    for (const std::string& s : ini->ReadSections()) {
        // The first section whose name contains this text is used and further ones are erased,
        // which leaves one section for the window.
        if (s.find("009_") == std::string::npos) continue;
        if (sec.empty()) sec = s;
        else ini->EraseSection(s);
    }
    // A project without the window's section keeps the camera of its play space.
    if (sec.empty()) return;
    // The decimal separator of the program is "."; values written with "," read as well.
    auto value = [&](const char* key, const char* def, float& into) {
        // A missing key takes the default text and counts as read. The first comma becomes a
        // point, so 4,5 is read as 4.5; text that is no number leaves the target untouched and
        // ends the chain below.
        std::string text = ini->ReadString(sec, key, def);
        if (const auto at = text.find(','); at != std::string::npos) text[at] = '.';
        double v = 0;
        if (!korvex::platform::ParseIniFloat(text, v)) return false;
        into = static_cast<float>(v);
        return true;
    };
    const bool complete = value("rx", "-45", Cam.rx) && value("rz", "45", Cam.rz) && value("mx", "5", Cam.mx) &&
                          value("my", "4", Cam.my) && value("mz", "0", Cam.mz) && value("mr", "13", Cam.mr) &&
                          value("far_clipping", "300", GFarClipping);
    if (!complete) {
        // The values read so far stay; the rest of the section is not read.
        ReadPlacement();
        return;
    }
    SetFillMode(ini->ReadBool(sec, "Filled", FFillMode));
    AttraktorFolgen(ini->ReadBool(sec, "Attraktor", false));
}

void TGraf3DForm::SaveGrafXdIni(bool /*ASaveToOpen*/) {
    TZqIniFile* ini = korvex::ZqIniFile();
    if (!ini) return;
    TZqIniFile::TUpdateScope scope(*ini);
    // The erase has to come before the writes, or it would take the new values with it.
    EraseIniSections({9});
    const std::string sec = IniSection();
    SavePlacement(*ini, sec);
    WriteCamera(*ini, sec, Cam);
    ini->WriteFloat(sec, "far_clipping", GFarClipping);
    ini->WriteBool(sec, "Filled", FFillMode);
    ini->WriteBool(sec, "ToOpen", true);
    ini->WriteBool(sec, "Attraktor", FAttraktorEnabled);
    scope.Save();
}

void TGraf3DForm::ClosedByUser() {
    // The order matters: SaveGrafXdIni ignores its argument and writes ToOpen as true, so the
    // false has to follow it.
    SaveGrafXdIni(false);
    if (TZqIniFile* ini = korvex::ZqIniFile()) ini->WriteBool(IniSection(), "ToOpen", false);
}
