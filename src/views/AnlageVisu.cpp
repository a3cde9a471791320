/*
 * Manages the graphic windows of a project: it opens, finds and closes them, stores their names
 * and recording masks in the project ini, and passes plant events on to them. The window list
 * inherited from the project part is the base of nearly every lookup, and its front entry is taken
 * as the newest window. Two atomic copies, the mask of open 2D windows and the recording masks,
 * let NewElementFilter() work without that list. They are only as fresh as the last
 * UpdateZoomOfGlobals() and AufnahmenChanged(), so code that changes windows or masks has to call
 * these.
 */
#include "views/AnlageVisu.h"

#include <algorithm>
#include <cstdio>

#include "core/MessageBoxes.h"
#include "core/ScopeGuard.h"
#include "core/Settings.h"
#include "core/platform/Clock.h"
#include "plant/AnlageGlob.h"
#include "plant/El.h"
#include "plant/ElemList.h"
#include "plant/UnDo.h"
#include "views/ElBildxD.h"
#include "views/Graf2DForm.h"
#include "views/SimShape4Cont.h"
#include "views/VisuElemList.h"

using korvex::IProjectPartWindow;

namespace {

// Set by the constructor and cleared by the destructor; readers get null when no instance exists.
std::atomic<TAnlageVisu*> GAnlageVisu{nullptr};

// At least two digits are printed after the fixed zero: 3 gives "011_003" and 12 gives "011_012".
std::string OldSection(int32_t n) {
    char s[16];
    std::snprintf(s, sizeof s, "011_0%.2d", n);
    return s;
}

}  // namespace

TAnlageVisu* AnlageVisu() { return GAnlageVisu.load(std::memory_order_acquire); }

// Every group has a pair of neighbouring bits, the lower one first. `product` outranks the
// category, so a product sensor gets 0x100000 and 0x200000 and not 0x100 and 0x200.
TAufnahmeBits AufnahmeBitsOf(TElemCategory category, bool product) {
    if (product || category == ecDynamik) return {0x100000, 0x200000};
    switch (category) {
        case ecControl: return {0x1, 0x2};
        case ecActor: return {0x10, 0x20};
        case ecSensor: return {0x100, 0x200};
        case ecFluid: return {0x1000, 0x2000};
        default: return {0x10000, 0x20000};
    }
}

TAnlageVisu::TAnlageVisu() {
    Aufnahmen.fill(DefaultAufnahme);
    AufnahmenChanged();
    if (!VisuGlobals().ReRegisterList) CreateVisuGlobals();
    // The 32-bit tick wraps after about 49.7 days, so intervals must be taken as unsigned
    // differences; TickMs keeps the full width.
    TickCount = [] { return static_cast<uint32_t>(korvex::platform::MonotonicMilliseconds()); };
    TickMs = [] { return korvex::platform::MonotonicMilliseconds(); };
    // Published last, so that whoever gets the pointer finds masks, globals and clocks already set
    // up.
    GAnlageVisu = this;
}

TAnlageVisu::~TAnlageVisu() {
    TAnlageVisu* self = this;
    // Clears the pointer only while it still names this object; a newer instance that has
    // registered itself stays registered.
    GAnlageVisu.compare_exchange_strong(self, nullptr);
}

// ---- project part ----------------------------------------------------------------------------

void TAnlageVisu::LoadStep(korvex::TProjektLoadStep step, TProjekt&) {
    // The load step of the views does nothing: the names are read with the project ini.
    (void)step;
}

void TAnlageVisu::SaveStep(korvex::TProjektSaveStep step, TProjekt&) {
    if (step == korvex::psVisu) SaveAnlageVisuIni();
}

void TAnlageVisu::NewPart(TProjekt&) {
    // Globals, masks and menu are reset before NewAnlageVisu() opens the first window, which then
    // starts from the defaults.
    ResetVisuGlobals();
    Aufnahmen.fill(DefaultAufnahme);
    AufnahmenChanged();
    if (RefreshGrafikMenu) RefreshGrafikMenu();
    NewAnlageVisu();
}

void TAnlageVisu::ClearUpPart() {
    ClearUpAnlageVisu();
    ClearUpVisuGlobals();
}

void TAnlageVisu::CloseAll() {
    // Marks the project as closing for as long as the windows are being closed.
    korvex::ProjektStateScope closing(korvex::ProjektStateScope::Closing);
    TProjectPart::CloseAll();
    F3DForm = nullptr;
    F3DWindow = nullptr;
    // The list has changed, so the mask of open windows and the global zoom are worked out anew.
    UpdateZoomOfGlobals();
}

void TAnlageVisu::NewAnlageVisu() {
    ItemAddWennLeer();
    InitGrafik();
    RefreshGrafik();
    ZoomWindowAnpassen();
}

void TAnlageVisu::QuickLoadAnlageVisu() {
    VisuGlobals().BlinkList.clear();
    if (VisuGlobals().ReRegisterList) VisuGlobals().ReRegisterList->ClearUp();
}

// Fills all names and masks from one of three sources: the defaults when there is no ini, one
// section per graphic for plant versions below 83, else numbered keys in "Visu". A missing key
// gives the default handed to the read, so no entry keeps a value of the previous project.
void TAnlageVisu::ReadAnlageVisuIni(int32_t plantVersion) {
    const TZqIniFile* ini = korvex::ZqIniFile();
    for (int32_t n = 0; n < GrafCount; ++n) {
        const auto i = static_cast<std::size_t>(n);
        const std::string def = DefaultGrafName(n);
        if (!ini) {
            GrafNames()[i] = def;
            Aufnahmen[i] = DefaultAufnahme;
        } else if (plantVersion < 83) {
            GrafNames()[i] = ini->ReadString(OldSection(n), "Name", def);
            Aufnahmen[i] = static_cast<uint32_t>(ini->ReadInteger(OldSection(n), "Aufnahme", 286331153));
        } else {
            GrafNames()[i] = ini->ReadString("Visu", "GrafName" + std::to_string(n), def);
            // The mask travels through the ini as a signed integer. A mask with the top bit set is
            // written as a negative number, and the cast brings the same bits back.
            Aufnahmen[i] = static_cast<uint32_t>(
                ini->ReadInteger("Visu", "Aufnahme" + std::to_string(n), static_cast<int32_t>(DefaultAufnahme)));
        }
    }
    AufnahmenChanged();
    if (RefreshGrafikMenu) RefreshGrafikMenu();
}

// Always writes the "Visu" keys, whatever the version. For plants up to 82 the names in the old
// sections are deleted as well, since they now live in "Visu".
void TAnlageVisu::SaveAnlageVisuIni(int32_t plantVersion) {
    TZqIniFile* ini = korvex::ZqIniFile();
    if (!ini) return;
    TZqIniFile::TUpdateScope scope(*ini);
    ForEachGraf([](TGrafxDForm& g) { g.SaveGrafXdIni(true); });
    for (int32_t n = 0; n < GrafCount; ++n) {
        const auto i = static_cast<std::size_t>(n);
        ini->WriteString("Visu", "GrafName" + std::to_string(n), GrafNames()[i]);
        ini->WriteInteger("Visu", "Aufnahme" + std::to_string(n), static_cast<int32_t>(Aufnahmen[i]));
    }
    if (plantVersion <= 82)
        for (int32_t n = 0; n < GrafCount; ++n) ini->DeleteKey(OldSection(n), "Name");
    scope.Save();
}

// ---- windows ---------------------------------------------------------------------------------

std::vector<TGrafxDForm*> TAnlageVisu::Grafs() const {
    std::vector<TGrafxDForm*> out;
    out.reserve(FProjektPartForms.size());
    // Windows that are no graphic are skipped, so a position in this result need not be the index
    // that Graf() and FormDel() use.
    for (IProjectPartWindow* w : FProjektPartForms)
        if (TGrafxDForm* g = GrafOfWindow(w)) out.push_back(g);
    return out;
}

// Null has two meanings here: the index is out of range, or the window at that place is no
// graphic. Callers test the pointer in either case.
TGrafxDForm* TAnlageVisu::Graf(int32_t index) const {
    if (index < 0 || index >= static_cast<int32_t>(FProjektPartForms.size())) return nullptr;
    return GrafOfWindow(FProjektPartForms[static_cast<std::size_t>(index)]);
}

// Returns null when no maker is installed or it yields no window. Callers then reach the new
// window through FProjektPartForms.front(), so AddWindow() has to put it at the front.
TGrafxDForm* TAnlageVisu::NewWindow(int32_t grafNum) {
    if (!FWindowMaker) return nullptr;
    IProjectPartWindow* w = FWindowMaker(grafNum);
    if (!w) return nullptr;
    AddWindow(w);
    return GrafOfWindow(w);
}

// Call after every change of the window list. Open 2D windows 0 and 3 give the mask 1 + 8 = 9; 3D
// windows are left out. The mask has 16 bits, so GrafCount must not exceed 16.
void TAnlageVisu::UpdateZoomOfGlobals() {
    VisuGlobals().Zoom_my_pxl = std::min(GetZoom_my_pxl(), MaxZoom_my_pxl);
    uint16_t mask = 0;
    for (TGrafxDForm* g : Grafs())
        if (g->IsGraf2D() && g->GrafNum() >= 0 && g->GrafNum() < GrafCount)
            mask = static_cast<uint16_t>(mask | (1u << g->GrafNum()));
    FOpenGrafMask.store(mask, std::memory_order_release);
}

// Copies the masks entry by entry into the atomics. Whoever writes to Aufnahmen must call this
// afterwards, or NewElementFilter() goes on using the old values.
void TAnlageVisu::AufnahmenChanged() {
    for (std::size_t i = 0; i < Aufnahmen.size(); ++i) FAufnahmenShared[i].store(Aufnahmen[i], std::memory_order_release);
}

// Bit i of the result means that graphic i takes the new element. A match with EverCode is enough
// by itself, a match with OpenCode counts only while the window is open. With codes 0x1 and 0x2, a
// graphic whose mask is 0x2 takes the element only when its bit is set in the open mask. Only
// atomics are read, never the window list.
uint16_t TAnlageVisu::NewElementFilter(uint32_t EverCode, uint32_t OpenCode) const {
    const uint16_t open = FOpenGrafMask.load(std::memory_order_acquire);
    uint16_t result = 0;
    for (int32_t i = 0; i < GrafCount; ++i) {
        const uint32_t code = FAufnahmenShared[static_cast<std::size_t>(i)].load(std::memory_order_acquire);
        if ((code & EverCode) != 0 || ((code & OpenCode) != 0 && (open & (1u << i)) != 0))
            result = static_cast<uint16_t>(result | (1u << i));
    }
    return result;
}

// A negative number means the 3D window, which exists once and is merely shown again when it is
// open. For 2D numbers a window is made without looking for an open one; ShowGrafik() is the call
// that reuses it.
void TAnlageVisu::FormAdd(int32_t Param) {
    if (Param < 0) {
        if (!F3DWindow) {
            if (TGrafxDForm* g = NewWindow(-1)) {
                F3DForm = g;
                F3DWindow = FProjektPartForms.front();
            }
        }
        if (F3DWindow) F3DWindow->ShowWindow();
    } else if (Param < GrafCount) {
        // Window numbers are bits of the view filter: a section of a damaged ini with a
        // larger number opens nothing.
        VisuGlobals().NextGrafNum = Param;
        if (NewWindow(Param)) FProjektPartForms.front()->ShowWindow();
    }
    UpdateZoomOfGlobals();
}

void TAnlageVisu::FormDel(int32_t Index) {
    // Only pointers are compared here: the window may be half destroyed already.
    if (Index >= 0 && Index < static_cast<int32_t>(FProjektPartForms.size()) &&
        FProjektPartForms[static_cast<std::size_t>(Index)] == F3DWindow) {
        F3DForm = nullptr;
        F3DWindow = nullptr;
    }
    TProjectPart::FormDel(Index);
    UpdateZoomOfGlobals();
}

void TAnlageVisu::ItemAddWennLeer() {
    if (FProjektPartForms.empty()) FormAdd(0);
}

void TAnlageVisu::OpenAll() {
    for (int32_t n = -1; n < GrafCount; ++n) FormAdd(n);
}

void TAnlageVisu::ShowGrafik(int32_t GrafNr) {
    if (GrafNr < 0 || GrafNr >= GrafCount) return;
    if (int32_t i = GrafNumToGrafIdx(GrafNr); i >= 0 && Graf(i) && Graf(i)->IsGraf2D()) {
        FProjektPartForms[static_cast<std::size_t>(i)]->ShowWindow();
        return;
    }
    // Set before the window is made, as in FormAdd(), so the number is already in the globals
    // while the maker runs.
    VisuGlobals().NextGrafNum = GrafNr;
    TGrafxDForm* g = NewWindow(GrafNr);
    if (!g) return;
    // The window is fitted only when its client area exceeds the white area by at least 15 pixels
    // both ways and it is not fixed. With a white width of 800, the client width must be 815 or
    // more.
    if (TGraf2DForm* f = g->AsGraf2D();
        f && f->ClientWidth() >= f->WeissBreite_pxl + 15 && f->ClientHeight() >= f->WeissHoehe_pxl + 15 &&
        !f->FensterIstFixiert())
        f->FensterAnpassen();
    FProjektPartForms.front()->ShowWindow();
    UpdateZoomOfGlobals();
}

// A click on the graphic that is already in front opens its properties; any other click just shows
// it. The state is taken before ShowGrafik(), because afterwards the wanted graphic may be in
// front in every case.
void TAnlageVisu::GrafXClick(int32_t AGrafNum) {
    bool inFront = false;
    if (!FProjektPartForms.empty()) {
        TGrafxDForm* first = Graf(0);
        IProjectPartWindow* active = ActiveChild ? ActiveChild() : nullptr;
        inFront = first && first->IsGraf2D() && first->GrafNum() == AGrafNum && active &&
                  Graf2DOfWindow(active) != nullptr;
    }
    ShowGrafik(AGrafNum);
    if (inFront) GrafikPropsClick();
}

// The 2D test comes first, since GrafOfWindow() is the more general question. A 3D window that
// reports its own properties dialog gets none from here, and no error either.
void TAnlageVisu::GrafikPropsClick() {
    IProjectPartWindow* active = ActiveChild ? ActiveChild() : nullptr;
    if (TGraf2DForm* g2 = Graf2DOfWindow(active)) {
        if (ShowGraf2DProps) ShowGraf2DProps(*g2);
    } else if (TGrafxDForm* g3 = GrafOfWindow(active)) {
        if (!g3->HasPropsDialog() && ShowGraf3DProps) ShowGraf3DProps(*g3);
    } else {
        ErrorBox("Kein Grafik-Fenster aktiv", 11026);
    }
}

void TAnlageVisu::ClearUpAufnahmen() {
    Aufnahmen.fill(DefaultAufnahme);
    AufnahmenChanged();
}

// This is the first 2D window in list order, not the one ActiveChild reports; a 3D window in front
// of it is passed over.
TGraf2DForm* TAnlageVisu::ActiveGraf2DForm() const {
    for (std::size_t i = 0; i < FProjektPartForms.size(); ++i)
        if (TGraf2DForm* g = Graf2DOfWindow(FProjektPartForms[i])) return g;
    return nullptr;
}

TBlickRichtung TAnlageVisu::GetRichtung() const {
    try {
        if (TGraf2DForm* g = ActiveGraf2DForm()) return g->BlickDirect();
    } catch (const std::exception&) {
        // no window to ask: the plan view
    }
    return brXY;
}

// Asks only the front window and answers brNone when that is missing or 3D, whereas GetRichtung()
// searches on and falls back to brXY.
TBlickRichtung TAnlageVisu::FirstRichtung() const {
    TGrafxDForm* g = Graf(0);
    return g && g->IsGraf2D() ? g->AsGraf2D()->BlickDirect() : brNone;
}

// Screen axes of the view: XY gives x and y, XZ gives x and z, YZ gives y and z. Any other
// direction is treated like XY.
TKoord TAnlageVisu::Koord_1() const { return GetRichtung() == brYZ ? TKoord::ky : TKoord::kx; }
TKoord TAnlageVisu::Koord_2() const {
    const TBlickRichtung r = GetRichtung();
    return r == brYZ || r == brXZ ? TKoord::kz : TKoord::ky;
}

int32_t TAnlageVisu::GetZoom_my_pxl() const {
    if (TGraf2DForm* g = ActiveGraf2DForm()) return g->Zoom();
    return VisuGlobals().DefaultZoom_my_pxl;
}

bool TAnlageVisu::IsOpenGrafForm(int32_t GrafNum) const {
    bool found = false;
    ForEachGraf([&](TGrafxDForm& g) { found = found || (g.IsGraf2D() && g.GrafNum() == GrafNum); });
    return found;
}

// Matches on the number alone, so a 3D window can be found too; ShowGrafik() therefore tests
// IsGraf2D() on the result.
int32_t TAnlageVisu::GrafNumToGrafIdx(int32_t AGrafNum) const {
    for (int32_t i = 0; i < Grafik2D3DCount(); ++i)
        if (TGrafxDForm* g = Graf(i); g && g->GrafNum() == AGrafNum) return i;
    return -1;
}

// Detail 0 counts all pictures of the graphic, detail 1 only those whose element is a label, any
// other detail gives -1. A graphic without an open 2D window counts as 0.
int32_t TAnlageVisu::BilderAnz(int32_t GrafNr, int32_t detail) const {
    for (int32_t i = 0; i < Grafik2D3DCount(); ++i) {
        TGrafxDForm* g = Graf(i);
        if (!g || !g->IsGraf2D() || g->GrafNum() != GrafNr) continue;
        const TBildXdList list = g->GrafikBildList();
        if (detail == 0) return static_cast<int32_t>(list.size());
        if (detail == 1)
            return static_cast<int32_t>(
                std::count_if(list.begin(), list.end(), [](const TElBildxD* b) { return b->MutterEl()->FVisIsLabel; }));
        return -1;
    }
    return 0;
}

// Same rule as NewElementFilter(), but it reads the masks and the window list directly and only
// adds bits: whatever ResultGrafFilter holds on entry stays set, so the caller must initialise it.
void TAnlageVisu::ElCreateGrafFilter(uint32_t EverCode, uint32_t OpenCode, uint16_t& ResultGrafFilter) const {
    for (int32_t i = 0; i < GrafCount; ++i) {
        const uint32_t code = Aufnahmen[static_cast<std::size_t>(i)];
        if ((code & EverCode) != 0 || ((code & OpenCode) != 0 && IsOpenGrafForm(i)))
            ResultGrafFilter = static_cast<uint16_t>(ResultGrafFilter | (1u << i));
    }
}

void TAnlageVisu::SetCursorMode(TCursorMode Value) {
    VisuGlobals().CursorMode = Value;
    // Only the return to normal is pushed to the windows; for other modes just the global value
    // changes.
    if (Value == cmNormal) ForEachGraf([](TGrafxDForm& g) { g.SetNormalCursor(); });
}

void TAnlageVisu::PiBlickRichtungClick(TBlickRichtung r) {
    TGraf2DForm* g = ActiveGraf2DForm();
    if (!g) return;
    if (g->FreezeDim) {
        WarningBox("#110716_0620\r\nRichtungsänderung nicht erlaubt, Fenster ist fixiert", 18490);
        return;
    }
    g->BlickRichtungSetzen(r);
}

void TAnlageVisu::TbDimClick() {
    if (TGraf2DForm* g = ActiveGraf2DForm()) g->NextDimension();
}
void TAnlageVisu::TbZoomPlusClick() {
    if (TGraf2DForm* g = ActiveGraf2DForm()) g->ZoomPlus();
}
void TAnlageVisu::TbZoomMinusClick() {
    if (TGraf2DForm* g = ActiveGraf2DForm()) g->ZoomMinus(0.2);
}

// ---- broadcasts ------------------------------------------------------------------------------

void TAnlageVisu::SpielRaumChanged() {
    ForEachGraf([](TGrafxDForm& g) { g.SpielRaumChanged(); });
}
void TAnlageVisu::ShowHintDeaktivieren() {
    ForEachGraf([](TGrafxDForm& g) { g.ShowHintDeaktivieren(); });
}
void TAnlageVisu::AnlageStartZuVisu() {
    ForEachGraf([](TGrafxDForm& g) { g.AnlageStart(); });
}
void TAnlageVisu::AnlageStopZuVisu() {
    // Time display and graphics are refreshed before the windows are told of the stop.
    RefreshTimeDisplay();
    RefreshGrafik();
    ForEachGraf([](TGrafxDForm& g) { g.AnlageStop(); });
}
void TAnlageVisu::DisableAttraktors() {
    ForEachGraf([](TGrafxDForm& g) { g.AttraktorFolgen(false); });
}
void TAnlageVisu::InitGrafik() {
    ForEachGraf([](TGrafxDForm& g) { g.InitGrafik(); });
}
void TAnlageVisu::ZoomWindowAnpassen() {
    ForEachGraf([](TGrafxDForm& g) {
        if (TGraf2DForm* f = g.AsGraf2D()) {
            f->ZoomAnpassen();
            f->FensterAnpassen();
        }
    });
}
void TAnlageVisu::SetGraphikHelpKontext(int32_t HelpCtx) {
    ForEachGraf([HelpCtx](TGrafxDForm& g) {
        if (g.IsGraf2D()) g.SetGraphikHelpKontext(HelpCtx);
    });
}
void TAnlageVisu::VisuReRegisterBilder() {
    ForEachGraf([](TGrafxDForm& g) { g.GrafikReRegisterBilder(); });
}
void TAnlageVisu::VisuApplyStreifen() {
    ForEachGraf([](TGrafxDForm& g) { g.GrafxDApplyStreifen(g.GrafikBildList()); });
}
void TAnlageVisu::DoAfterStreifenDblClick() {
    VisuApplyStreifen();
    RefreshGrafik();
}

// The element tree and the fluid table mark the element themselves when they are open.
void TAnlageVisu::AdjustHelpKontext(TEl* /*AEl*/) {
    // The help context follows the size of the selection, not the element passed in. With none or
    // more than two selected, the previous context stays.
    const TElemList& sel = AnlageGlob().Selected;
    if (sel.Count() == 1) {
        SetGraphikHelpKontext(sel.GetElement(0)->EdiHelpContext());
    } else if (sel.Count() == 2) {
        SetGraphikHelpKontext(20);
    }
}

// ---- pictures of one element -----------------------------------------------------------------

void TAnlageVisu::VisuDoRegisterElemBilder(TEl* AEl) {
    // Elements flagged FModulIsUnTot get no pictures, so VisuReRegisterElemBilder() only removes
    // theirs.
    if (!AEl || AEl->FModulIsUnTot) return;
    ForEachGraf([AEl](TGrafxDForm& g) { g.GrafXdRegisterBild(AEl); });
}

void TAnlageVisu::VisuDeRegisterElemBilder(TEl* AEl) {
    if (!AEl) return;
    // Works on a copy of the list, so that unlinking a picture cannot disturb the loop if it
    // alters the element's own list.
    for (TElBildxD* b : std::vector<TElBildxD*>(AEl->VisBilder2D)) {
        // Read before unlinking, so the window is still known when the picture is removed from it;
        // a picture without a window is only unlinked.
        TGrafxDForm* g = b->DisplayForm;
        b->UnlinkFromElement();
        if (g) g->RemoveBild(b);
    }
    AEl->VisBilder2D.clear();
    if (TElBildxD* b = AEl->VisBild3D) {
        TGrafxDForm* g = b->DisplayForm;
        b->UnlinkFromElement();
        if (g) {
            g->RemoveBild(b);
            g->InvalidateWindow();
        }
    }
}

void TAnlageVisu::VisuReRegisterElemBilder(TEl* AEl) {
    VisuDeRegisterElemBilder(AEl);
    VisuDoRegisterElemBilder(AEl);
}

namespace korvex::views {

void RegisterViews() {
    // Runs on every call, while the queues and the project part below are set up once per process.
    korvex::RegisterViewClasses();
    static bool done = false;
    if (done) return;
    done = true;
    InstallVisuQueues();
    TProjekt::RegisterPart(ppAnlageVisu, [](TProjekt&) { return std::make_unique<TAnlageVisu>(); });
}

}  // namespace korvex::views
