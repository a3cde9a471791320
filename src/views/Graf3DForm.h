#pragma once
// The 3D window's model: the camera that orbits a view centre (angles in 1/90 radian), its
// steps by mouse, wheel and keys, smooth moves to named views, the window's section of the
// project ini and the named views there ("D3_Win_Kenn0" .. "D3_Win_Kenn20"), and the
// pictures: one per element with a 3D body, each holding the calls of its body and what the
// drawing needs of the element, copied while the scan is held. The widget draws from those
// copies only and compiles a picture's calls into a display list when they changed.
// Main thread.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/GlCalls.h"
#include "core/VectU.h"
#include "plant/PolyLineMark.h"
#include "views/ElBildxD.h"
#include "views/Graf3DScene.h"
#include "views/GrafxDForm.h"

class TZqIniFile;
class TGraf3DForm;

// The camera of the 3D window. rx azimuth and rz elevation in 1/90 radian, the view centre
// (mx, my, mz) in metres (z stretched), mr the eye's distance; (lx, ly, lz) the eye.
struct TCamera3D {
    float rx = -45, rz = 45;
    float mx = 0, my = 0, mz = 0, mr = 0;
    float lx = 0, ly = 0, lz = 0;

    // Centre and distance from the play space (micrometres), rx -45, rz 45.
    void Home(const TVect& spielRaum);
    // The same angles, centred on the box from lo to hi (metres, z stretched) and as far
    // away as the view's 30 degrees need to show all of the box.
    void Frame(const TGlRec& lo, const TGlRec& hi);
    void CalcEyePoint();
    // Direction 1 elevation (kept within 0 to 130), 2 azimuth, 3 distance; others nothing.
    void Rotate(float angle, int32_t direction);
    // Direction 1 towards the eye, 2 sideways, 3 up: centre and eye move together.
    void Move(float step, int32_t direction);
};

// The far plane of the 3D view's projection, metres (one value for the program). Set:
// only values strictly between 10 and 1000 that differ from the current one are taken,
// and the open 3D window sets its projection again.
float GetFarClipping();
void SetFarClipping(float x);

enum TGLDragMode : uint8_t { glNone, glRotate, glMove, glShift };
enum class TMouseButton3D : uint8_t { Left, Right, Middle };

// The 3D picture of one element.
class TElBild3D : public TElBildxD {
public:
    TElBild3D(TEl* AMutterEl, TGraf3DForm* AForm);
    ~TElBild3D() override;

    // What the drawing uses of the element, copied while the scan cannot change it.
    struct TDrawState {
        TGlRec Pos{};          // FAbsPos in metres, z stretched
        uint32_t Color = 0;    // GetVisColor3D (red in the low byte)
        bool Selected = false;
        bool Solid3D = false, Lines3D = false;
        int8_t LineDicke = 1;
        uint8_t IType = 0;
    };
    // Copies the element's state; builds the body's calls anew when what they depend on
    // changed (size, image type, ends, turn, line width, the shape, or the window's fill
    // mode, AnzahlGon and ZStreckung).
    void TakeState();
    void TicDraw(bool invalid) override;
    // Strips are never hidden by the strips.
    void StreifenVisibleSetzen(bool value) override;

    uint32_t Num = 0;      // the display-list name
    TGlRec GlSize{};       // the element's size in metres (z stretched) at the last build
    TDrawState State;
    bool HasState = false;  // nothing is drawn before the first copy
    korvex::GlCallStream Calls;
    uint64_t CallsGen = 0;  // changes whenever Calls were built anew with other content

private:
    friend class TGraf3DForm;
    struct TKey {
        TVect Size{}, WSize{}, Start{}, End{};
        std::vector<TVect> Path{};
        int32_t MarkedLine = -1;
        korvex::TPolyLineParts PathParts{};
        TImageTypeRec Image{};
        std::array<double, 9> Turn{};
        int8_t LineDicke = 1;
        const void* Shape = nullptr;
        TScene3DOptions Opts{};
        bool operator==(const TKey&) const = default;
    };
    TKey FKey{};
    bool FBuilt = false;
    TGraf3DForm* FForm;
};

class TGraf3DForm : public TGrafxDForm {
public:
    // Steps of the creation that need no ini: camera from the play space, far clipping
    // 300, list names from 1, filled drawing.
    TGraf3DForm();
    ~TGraf3DForm() override;
    // The rest of the creation: the window's section is read unless the project's windows
    // are being restored (the window then keeps the camera of the play space).
    void FormCreate(bool restoringProjectWindows);

    // ---- camera ----
    TCamera3D Cam;
    void Rotate(float angle, int32_t direction);
    void Move(float step, int32_t direction);
    // The camera's home: framing the plant's elements, or the play space of an empty plant.
    void HomeCamera();
    void Ausgangsposition();  // "&Ausgangsposition"
    void SetViewPoint(const TVect& point_my);
    void GetParams(float& AMx, float& AMy, float& AMz, float& AMr, float& ARx, float& ARz) const;
    void SetParams(float AMx, float AMy, float AMz, float AMr, float ARx, float ARz);
    bool FillMode() const noexcept { return FFillMode; }
    void SetFillMode(bool value);
    TScene3DOptions Options() const;

    // ---- input ----
    void MouseDown(TMouseButton3D button, int32_t x, int32_t y);
    void MouseUp(TMouseButton3D button);
    void MouseMove(int32_t x, int32_t y, bool shiftOrCtrl);
    void MouseWheel(int32_t wheelDelta);
    // Key codes as the window keys number them (13 Enter, 27 Esc, 33/34 Page, 37..40
    // arrows).
    void KeyDown(int32_t key, bool shiftOrCtrl);
    TGLDragMode DragMode() const noexcept { return FDragMode; }
    void AttraktorClick();  // "Attraktor"

    // ---- smooth moves ----
    void FastUpdate();
    int32_t Smooth() const noexcept { return FSmooth; }
    // The tick source (ms); tests replace it.
    std::function<uint32_t()> TickCount;

    // ---- named views ----
    std::string SucheIniBlick(const std::string& AName) const;
    void SaveIniBlick(const std::string& AName);
    void ReadIniBlick(const std::string& AName, int32_t ATime_ms);
    void DeleIniBlick(const std::string& AName);
    std::string AktBlickName;

    // ---- pictures ----
    void AddElem(TEl* AElem, bool NoCheck);
    void ElemUpdate(TEl* AElem, bool silent);
    const std::vector<std::unique_ptr<TElBild3D>>& Bilder() const noexcept { return FBilder; }
    uint32_t LastElem() const noexcept { return FLastElem; }
    // The display lists of pictures that went since the last call.
    std::vector<uint32_t> TakeFreedLists();
    uint64_t NextCallsGen() { return ++FCallsGen; }

    // ---- graphic window ----
    int32_t GrafNum() const override { return -1; }
    TBildXdList GrafikBildList() const override;
    void AttraktorFolgen(bool Value) override;
    void GrafXdRegisterBild(TEl* AEl) override;
    void GrafikRegisterBilder() override;
    void GrafikReRegisterBilder() override;
    void GrafikRefreshGrafik() override;
    void GrafikDeRegisterAndFreeBilder() override;
    void RemoveBild(TElBildxD* bild) override;
    void ReadGrafXdIni() override;
    void SaveGrafXdIni(bool ASaveToOpen) override;
    void DiesElInBildMitteAnzeigen(TEl* AEl, bool Meldung) override;
    bool ElHatBildAufDiesemFenster(TEl* AEl) override;
    bool HasPropsDialog() const override { return false; }
    static std::string IniSection() { return "009_000"; }
    // Marks the window as closing: no picture is registered any more.
    void BeginClose();
    // The user closed the window: it is not reopened with the project.
    void ClosedByUser();

    // ---- what the widget does (headless: nothing) ----
    virtual void PaintNow() { InvalidateWindow(); }
    virtual void ProjectionChanged() {}
    virtual void CloseRequested() {}
    virtual void BringToFront() {}
    virtual void AttraktorMenuChecked(bool) {}
    // The window's placement in its section (the MDI frame's position).
    virtual void SavePlacement(TZqIniFile& /*ini*/, const std::string& /*section*/) {}
    virtual void ReadPlacement() {}
    // The centre mark is drawn over the next image.
    bool MitteMarkiert = false;
    void MaleMitte();

    // Only for tests and the diagnostics: the rates of a running smooth move.
    std::array<float, 6> Rates() const { return {drx, drz, dmx, dmy, dmz, dmr}; }

private:
    void Step(float& v, float rate, int32_t step) { v += static_cast<float>(step) * rate; }
    uint32_t Now() const;
    TElBild3D* FindBild(const TEl* el) const;
    void FreeBild(std::vector<std::unique_ptr<TElBild3D>>::iterator it);
    bool FFillMode = true;
    TGLDragMode FDragMode = glNone;
    int32_t FLastX = 0, FLastY = 0;
    int32_t FSmooth = 0;
    float drx = 0, drz = 0, dmx = 0, dmy = 0, dmz = 0, dmr = 0;
    uint32_t LastTickCount3D = 0;
    uint32_t LastInvalidate_ms = 0;
    int32_t InvalidateIntervall_ms = 0;
    uint32_t FLastElem = 1;
    uint64_t FCallsGen = 0;
    bool FClosing = false;
    std::vector<std::unique_ptr<TElBild3D>> FBilder;
    std::vector<uint32_t> FFreedLists;
};

// How the drawing shows a picture: as lines (in line mode unless the element is drawn
// solid, or always when it asks for lines), else filled with this alpha.
bool DrawsAsLines(const TElBild3D::TDrawState& s, bool fillMode);
float FillAlpha(const TElBild3D::TDrawState& s);
// Filled bodies get a second pass of their front faces as lines, except lines themselves.
bool OutlinedWhenFilled(const TElBild3D::TDrawState& s);

// The properties dialog shows the camera's angles in degrees (value × 2 / π), the azimuth
// brought into 0 to 360, and takes shown degrees back (value / 2 × π).
double ElevationDegrees(float rz);
double AzimutDegrees(float rx);
float AngleFromDegrees(double degrees);
// The shortest decimal text of a value, "." as separator.
std::string ShortestText(float v);

// The names of the named views in slot order (none without a project ini).
void ReadNamed3DViewNames(std::vector<std::string>& Strings);
// The names as the chooser lists them: sorted without regard to case.
std::vector<std::string> SortedNamed3DViewNames();
// Moves the 3D window (when one is open) to the view at n of the sorted names in ATime_ms.
void GotoNamed3DView(int32_t n, int32_t ATime_ms);
// The plant's 3D window (nil when none is open).
TGraf3DForm* Graf3DForm();
