#pragma once
// The plant views: the project part that owns the graphic windows (sixteen 2D windows
// numbered 0 to 15, one 3D window numbered -1), their names and recording codes in the
// project ini, the broadcasts of plant events to them, the redraw cycle with the time
// display, and the edits the windows start on the selection (drag, keyboard move, flip,
// hide and show, focusing and blinking). Main thread.

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/Projekt.h"
#include "core/VectU.h"
#include "plant/ElTypes.h"
#include "plant/TicNum.h"
#include "views/VisuGlobals.h"

class TEl;
class TModul;
class TGrafxDForm;
class TGraf2DForm;
class TUnDoColl;
class TRootList;
class TLocation;


enum TZqDragMode : uint8_t { dmStartDrag, dmDragging, dmEndDrag };

// Recording-code bits (always, when open) of the element categories; never is the next bit.
struct TAufnahmeBits {
    uint32_t Immer, WennOffen;
};
TAufnahmeBits AufnahmeBitsOf(TElemCategory category, bool product);
inline constexpr uint32_t DefaultAufnahme = 0x11111111;

class TAnlageVisu : public TProjectPart {
public:
    TAnlageVisu();
    ~TAnlageVisu() override;

    // ---- what the GUI installs ----
    // Makes a window for the number (-1: the 3D window) and returns it as a window of the
    // part; the widget derives from the window model as well. Without a maker (headless)
    // no window is made.
    using TWindowMaker = std::function<korvex::IProjectPartWindow*(int32_t grafNum)>;
    void SetWindowMaker(TWindowMaker maker) { FWindowMaker = std::move(maker); }
    // The active MDI child (nil: none); the properties dialogs of the windows.
    std::function<korvex::IProjectPartWindow*()> ActiveChild;
    std::function<void(TGraf2DForm&)> ShowGraf2DProps;
    std::function<void(TGrafxDForm&)> ShowGraf3DProps;
    // The flip and rotation dialogs; the flip dialog fills the matrix and answers OK.
    std::function<bool(TBlickRichtung plane, TMatrixx& matrix)> ShowFlipDialog;
    std::function<void()> ShowDrehDialog;
    // The main window's graphics menu entries 0 to 15 take the window names.
    std::function<void()> RefreshGrafikMenu;
    // Steps of other libraries in the redraw cycle (edit lines, undead elements, the PLC
    // watch display), installed by the shell.
    std::function<void()> RefreshEditLines, ProcessUndeadElements, RefreshPBWatch, OriginChanged;

    // ---- project part ----
    void LoadStep(korvex::TProjektLoadStep step, TProjekt& projekt) override;
    void SaveStep(korvex::TProjektSaveStep step, TProjekt& projekt) override;
    void NewPart(TProjekt& projekt) override;
    void ClearUpPart() override;
    void CloseAll() override;
    void FormAdd(int32_t Param) override;
    void FormDel(int32_t Index) override;

    void NewAnlageVisu();
    void QuickLoadAnlageVisu();
    void ClearUpAnlageVisu() {}
    // Names and recording codes: sections 011_000 .. 011_015 for plant files below 83,
    // else section "Visu".
    void ReadAnlageVisuIni(int32_t plantVersion);
    void SaveAnlageVisuIni(int32_t plantVersion = 83);

    // ---- windows ----
    void ItemAddWennLeer();
    void OpenAll();
    void ShowGrafik(int32_t GrafNr);
    void GrafXClick(int32_t AGrafNum);
    void GrafikPropsClick();
    void ClearUpAufnahmen();
    // Recording codes, index = window number. Who changes them calls AufnahmenChanged, so
    // that elements made in other threads see the new codes.
    std::array<uint32_t, GrafCount> Aufnahmen{};
    void AufnahmenChanged();
    // ElCreateGrafFilter for any thread (from the codes and windows last published).
    uint16_t NewElementFilter(uint32_t EverCode, uint32_t OpenCode) const;

    TGrafxDForm* Graf(int32_t index) const;  // nil when the entry is no graphic window
    // The 3D window's model (nil when none is open).
    TGrafxDForm* Graf3D() const { return F3DForm; }
    int32_t Grafik2D3DCount() const { return static_cast<int32_t>(FProjektPartForms.size()); }
    TGraf2DForm* ActiveGraf2DForm() const;
    TBlickRichtung GetRichtung() const;
    TBlickRichtung FirstRichtung() const;
    TKoord Koord_1() const;
    TKoord Koord_2() const;
    int32_t GetZoom_my_pxl() const;
    bool IsOpenGrafForm(int32_t GrafNum) const;
    int32_t GrafNumToGrafIdx(int32_t AGrafNum) const;
    int32_t BilderAnz(int32_t GrafNr, int32_t detail) const;
    // The view filter of a new element from the always and when-open bits of its category.
    void ElCreateGrafFilter(uint32_t EverCode, uint32_t OpenCode, uint16_t& ResultGrafFilter) const;
    void SetCursorMode(TCursorMode Value);
    TCursorMode GetCursorMode() const { return VisuGlobals().CursorMode; }

    // Commands for the active 2D window.
    void PiBlickRichtungClick(TBlickRichtung r);
    void TbDimClick();
    void TbZoomPlusClick();
    void TbZoomMinusClick();

    // Broadcasts to every window, in list order.
    void SpielRaumChanged();
    void ShowHintDeaktivieren();
    void AnlageStartZuVisu();
    void AnlageStopZuVisu();
    void DisableAttraktors();
    void InitGrafik();
    void ZoomWindowAnpassen();
    void SetGraphikHelpKontext(int32_t HelpCtx);
    void VisuReRegisterBilder();
    void VisuApplyStreifen();
    void DoAfterStreifenDblClick();
    void AdjustHelpKontext(TEl* AEl);

    // ---- pictures of one element in all windows ----
    void VisuDoRegisterElemBilder(TEl* AEl);
    void VisuDeRegisterElemBilder(TEl* AEl);
    void VisuReRegisterElemBilder(TEl* AEl);

    // ---- redraw cycle ----
    void RefreshGrafik();
    // A redraw asked for while redraws are blocked, the project loads or the last one is
    // less than the redraw interval ago waits for the next one (the main form's redraw
    // timer runs while one waits); RedrawDeferred is told when one begins to wait.
    bool RedrawPending() const noexcept { return FRedrawPending; }
    // Milliseconds until the redraw interval of the last redraw has passed (0: it has).
    uint32_t RedrawIntervalLeft_ms() const;
    std::function<void()> RedrawDeferred;
    void BlockRefreshGrafik_NurMitFinally() { ++FBlockRefreshGrafik; }
    void UnBlockRefreshGrafik();
    void RefreshGrafikWennGestoppt();
    void RefreshAll();
    void RefreshTimeDisplay();
    // Message 3206 of the simulation thread.
    void ShowErrorOnSimulate(TTicNum ATicDebugNo, const std::string& AErrorString,
                             std::shared_ptr<TLocation> AErrorLocation);
    // The tick source of the interval tests (milliseconds, wraps); tests replace it.
    std::function<uint32_t()> TickCount;
    // The millisecond counter of the ratio measurement; tests replace it.
    std::function<int64_t()> TickMs;
    bool RefreshGrafikAktiv() const noexcept { return FRefreshGrafikAktiv; }
    // Completed passes of the redraw cycle (a pass that reached the element loop).
    int64_t DrawCount() const noexcept { return FDrawCount; }
    // The texts of status-bar fields 1 and 2 last shown.
    const std::string& TimeText() const noexcept { return FTimeText; }
    const std::string& RatioText() const noexcept { return FRatioText; }

    // ---- selection edits ----
    void DragRelativSelected(const TVect& Vr, TZqDragMode DragMode);
    void MoveRelativSelected(const TVect& Vr);
    bool DragRunning() const noexcept { return FDragRootList != nullptr; }
    void Drehen();
    void FlipSelected();
    void TurnSelected();
    void FinalizeFlipSelected() { RefreshGrafik(); }
    void Ausblenden(TGrafxDForm* AusForm);
    void Einblenden(TGrafxDForm* InForm);
    void KinderAusblenden(TGrafxDForm* AusForm);
    void KinderEinblenden(TGrafxDForm* InForm);
    void AlleDynsSichtbarMachen();
    void FocusiereErstesFensterAufSelectiertesElement(bool Meldung);
    void FocusiereErstesFensterAufDiesesElement(TEl* AEl, bool Meldung);
    void LassBlinken(TEl* AEl, bool AlleGrafFenster);
    void ElementBecomesZombie(TEl* AZombie);
    // The module whose property form was opened last (the focusing commands use it).
    std::function<TModul*()> LastEditedModul;
    // What the plant editor does for these edits (installed by the shell): clean the
    // selection before a drag, the centre of the selection, turn it by a matrix with one
    // undo record per element, and place / release the origin cross of a flip.
    std::function<void()> EditorBereinigeSelected;
    std::function<TVect()> SelectionCentre;
    std::function<void(const TMatrixx&, TUnDoColl*)> TransformSelection;
    std::function<void(const TVect&, TGraf2DForm&)> FlipCrossAt;
    std::function<void()> FlipCrossDone;
    // Hiding and showing one element in one window (2D: its filter bit and picture; 3D:
    // its 3D display).
    void VisAusblenden(TEl& el, TGrafxDForm& form);
    void VisEinblenden(TEl& el, TGrafxDForm& form);

private:
    void ShowHide(int32_t op, TGrafxDForm* form);
    TGrafxDForm* NewWindow(int32_t grafNum);
    void UpdateZoomOfGlobals();  // also publishes the open window numbers
    void DrawElements();
    // The graphic windows of the list, in list order (a copy: a call may change the list).
    std::vector<TGrafxDForm*> Grafs() const;
    template <class F>
    void ForEachGraf(F f) const {
        for (TGrafxDForm* g : Grafs()) f(*g);
    }

    TWindowMaker FWindowMaker;
    std::array<std::atomic<uint32_t>, GrafCount> FAufnahmenShared{};
    std::atomic<uint16_t> FOpenGrafMask{0};
    TGrafxDForm* F3DForm = nullptr;
    korvex::IProjectPartWindow* F3DWindow = nullptr;

    // redraw
    bool FRefreshGrafikAktiv = false;
    int32_t FBlockRefreshGrafik = 0;
    uint32_t LastDraw_Ems = 0;
    bool FDrawnOnce = false;
    bool FRedrawPending = false;
    void DeferRedraw();
    uint32_t LastEchteMs = 0;
    bool FTimeShownOnce = false;
    uint32_t LastTimeVT = 0;
    int64_t FLastTickMs = 0;
    std::array<int32_t, 10> VergangeneVTArr{};
    std::array<int32_t, 10> VergangeneMSArr{};
    int32_t SumVergangeneVT = 0, SumVergangeneMS = 0;
    bool LastRun = false;
    int64_t FDrawCount = 0;
    std::string FTimeText, FRatioText;

    // drag
    std::unique_ptr<TRootList> FDragRootList;
    std::unique_ptr<TUnDoColl> FDragUnDoColl;
    bool FDraggingEntfernungGroesserNull = false;
};

// The plant views of the open project (nil without one).
TAnlageVisu* AnlageVisu();
// Whether the element draw loop runs (operator pictures ignore their change events then).
bool DrawingActive();

// The shown ratio: rounded to a fiftieth of the nearest power of two (ties to even).
double RoundRatio(double x);
// "%.2d:%.2d:%.2d,%.3d" of the virtual time; the milliseconds cut to the step of the
// shown ratio while the plant runs.
std::string TimeDisplayText(int64_t vtMs, bool running, double shownRatio);

namespace korvex::views {
// Registers the views: the stream classes of the shapes, the queues, the project part.
// Idempotent.
void RegisterViews();
}  // namespace korvex::views
