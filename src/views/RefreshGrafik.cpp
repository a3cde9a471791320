// The redraw cycle of all graphic windows and the time display of the main window.

#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdio>

#include "core/Location.h"
#include "core/MessageBoxes.h"
#include "core/Projekt.h"
#include "core/ScopeGuard.h"
#include "core/platform/MainFormMessages.h"
#include "core/platform/MessageQueue.h"
#include "plant/AnlageGlob.h"
#include "plant/El.h"
#include "plant/PlantLists.h"
#include "plant/SimGlobals.h"
#include "plant/SimulationU.h"
#include "views/AnlageVisu.h"
#include "views/ElBildxD.h"
#include "views/GrafxDForm.h"
#include "views/VisuElemList.h"

using korvex::platform::MainFormMessage;
using korvex::platform::MainFormQueue;

namespace {

// Set by RefreshGrafik for the span of a draw and read through DrawingActive(). The relaxed read
// tells only the state of the flag; it orders no other data between threads.
std::atomic<bool> GDrawingActive{false};

void PostStatusText(int32_t field, std::string text) {
    MainFormQueue().Post(MainFormMessage{korvex::msg::CmHptMsgBar1Text, field, 0,
                                         std::make_shared<const std::string>(std::move(text))});
}

// An error while preparing or finishing the draw: the plant halts, the error is shown, the
// plant is stopped without another redraw, and the exception goes on to the caller.
[[noreturn]] void DrawFailed(const std::string& text) {
    // Call this only from inside a catch block: the bare throw at the end rethrows the exception
    // being handled, and without one the program would terminate.
    TAnlageGlob::SchnellHalt();
    ErrorBox(text);
    if (TSimulation* sim = Simulation()) sim->NoRedrawOnStop = true;
    TAnlageGlob::StopAnlage();
    throw;
}

}  // namespace

bool DrawingActive() { return GDrawingActive.load(std::memory_order_relaxed); }

// Scales x by the nearest power of two, rounds the quotient to steps of 1/50 and scales back, so
// the step grows with the value. Example: 3.1 gives k = 2 and b = 4; 0.775 becomes 39/50 = 0.78,
// and the result is 3.12.
double RoundRatio(double x) {
    // Written as a negated comparison so that NaN is returned unchanged too, like zero, negative
    // and infinite values.
    if (!(x > 0) || !std::isfinite(x)) return x;
    const double k = std::nearbyint(std::log2(x));
    const double b = std::exp2(k);
    const double r = std::nearbyint(x / b * 50) / 50 * b;
    // Close to the largest double, k reaches 1024 and b becomes infinite, which makes r NaN; x is
    // then returned unrounded.
    return std::isfinite(r) ? r : x;
}

// Formats hours, minutes, seconds and milliseconds; the hours are not wrapped at 24. Example:
// 3723456 ms while running at R = 0.5 uses a step of 250, so 456 becomes 250 and the text is
// "01:02:03,250". When not running, the milliseconds are shown exactly.
std::string TimeDisplayText(int64_t vtMs, bool running, double R) {
    if (vtMs < 0) vtMs = 0;
    int64_t ms = vtMs % 1000;
    if (running) {
        // This step stays in force for R from 0.01 up to, but not including, 0.05.
        int64_t step = 5;
        if (R >= 2)
            step = 1000;
        else if (R >= 1)
            step = 500;
        else if (R >= 0.5)
            step = 250;
        else if (R >= 0.25)
            step = 125;
        else if (R >= 0.1)
            step = 50;
        else if (R >= 0.05)
            step = 25;
        else if (R < 0.01)
            step = 1;
        // Cutting down instead of rounding keeps the value below 1000, so nothing has to be
        // carried into the seconds.
        ms -= ms % step;
    }
    char text[48];
    std::snprintf(text, sizeof text, "%.2lld:%.2lld:%.2lld,%.3lld", static_cast<long long>(vtMs / 3600000),
                  static_cast<long long>(vtMs / 60000 % 60), static_cast<long long>(vtMs / 1000 % 60),
                  static_cast<long long>(ms));
    return text;
}

// Blocks are counted: only the call that takes the count to zero redraws, and a surplus call is
// ignored.
void TAnlageVisu::UnBlockRefreshGrafik() {
    if (FBlockRefreshGrafik <= 0) return;
    if (--FBlockRefreshGrafik == 0) RefreshGrafik();
}

void TAnlageVisu::RefreshGrafikWennGestoppt() {
    if (SimGlobals().Status() == TSimulationStatus::Stop) RefreshGrafik();
}

void TAnlageVisu::RefreshAll() {
    auto refresh = [](const TElemList& list) {
        for (int32_t i = 0; i < list.Count(); ++i) TBild2DList::SetBilderToRedraw(*list.GetElement(i));
    };
    refresh(PlantLists().AlleElemente);
    refresh(PlantLists().NormDynListe);
    refresh(SimGlobals().DrehDynListe);
}

// RedrawDeferred is called once for any number of deferred requests; FRedrawPending lets no second
// call through until RefreshGrafik has cleared it.
void TAnlageVisu::DeferRedraw() {
    if (FRedrawPending) return;
    FRedrawPending = true;
    if (RedrawDeferred) RedrawDeferred();
}

uint32_t TAnlageVisu::RedrawIntervalLeft_ms() const {
    if (!FDrawnOnce) return 0;
    // Unsigned subtraction stays right across a wrap of the tick: from 0xFFFFFFF0 to 0x10 gives 32
    // ms passed, and with an interval of 100 the result is 68.
    const uint32_t passed = TickCount() - LastDraw_Ems;
    const uint32_t interval = VisuGlobals().GrafRefresh_ms;
    return passed >= interval ? 0 : interval - passed;
}

void TAnlageVisu::RefreshGrafik() {
    if (korvex::ProjektIsClearingOrLoading() || FBlockRefreshGrafik >= 1) return DeferRedraw();
    // Requests within the interval are not drawn now (unsigned: the tick wraps).
    const uint32_t now = TickCount();
    if (FDrawnOnce && now - LastDraw_Ems < VisuGlobals().GrafRefresh_ms) return DeferRedraw();
    // The time is noted before the drawing, so a draw that ends in an exception starts a new
    // interval as well. Clearing FRedrawPending here lets a request deferred during the draw
    // register again.
    FDrawnOnce = true;
    LastDraw_Ems = now;
    FRedrawPending = false;
    if (FRefreshGrafikAktiv) return;
    FRefreshGrafikAktiv = true;
    // DrawFailed and DrawElements pass exceptions on; without this guard one of them would leave
    // the flag set and stop later redraws.
    korvex::ScopeExit notActive([this] { FRefreshGrafikAktiv = false; });

    if (VisuGlobals().ReRegisterList) VisuGlobals().ReRegisterList->ClearUnTote();
    if (ProcessUndeadElements) ProcessUndeadElements();
    RefreshTimeDisplay();
    GDrawingActive = true;
    korvex::ScopeExit drawingOff([] { GDrawingActive = false; });
    try {
        if (RefreshEditLines) RefreshEditLines();
        if (OriginChanged) OriginChanged();
        VisuElemList().ProcessAddRemoveLists();
    } catch (const std::exception&) {
        DrawFailed("131228_0704\r\nNot identified error in preparing draw");
    }
    try {
        if (VisuGlobals().ReRegisterList) VisuGlobals().ReRegisterList->ProcessList_ReRegister();
    } catch (const std::exception&) {
        DrawFailed("141029_1044\r\nNot identified error in preparing draw");
    }
    DrawElements();
    try {
        // The windows come after DrawElements, because that walk is what fills their repaint
        // lists.
        ForEachGraf([](TGrafxDForm& g) { g.GrafikRefreshGrafik(); });
    } catch (const std::exception&) {
        DrawFailed("#130626_0709Nicht identifizierbare Fehler während des Zeichnens");
    }
    ++FDrawCount;
    // Cleared before RefreshPBWatch, which therefore runs with DrawingActive() false; the guard
    // above covers the exits by exception.
    GDrawingActive = false;
    if (RefreshPBWatch) RefreshPBWatch();
}

// Every visual element draws in list order; its pictures are told whether it asked for a
// redraw. Only pictures that change reach their window's repaint list.
void TAnlageVisu::DrawElements() {
    TAnlageGlob& glob = AnlageGlob();
    TEl* current = nullptr;
    // The element drawing is the current one for error locations while it draws; the
    // editor's own current element comes back afterwards.
    TEl* const before = glob.FCurrentEdiElement;
    korvex::ScopeExit restore([&glob, before] { glob.SetCurrentEdiElement(before); });
    // An element's draw step reads what the scan writes: it runs between two scans. The hold
    // lasts the walk only; when no gap comes in time this redraw is left to the next one.
    const TSimulation::THold hold(SimGlobals().Status() != TSimulationStatus::Stop ? Simulation() : nullptr,
                                  std::chrono::milliseconds(200));
    // Nothing has been taken from the elements yet: their FVisInvalid flags stay set, and the next
    // walk still finds them.
    if (!hold.Granted()) return;
    try {
        // By index: a removal in the main thread applies the queues at once.
        const std::vector<TEl*>& list = VisuElemList().Elements();
        for (std::size_t i = 0; i < list.size(); ++i) {
            TEl* el = list[i];
            current = el;
            glob.SetCurrentEdiElement(el);
            el->TicDraw();
            // Read after el->TicDraw(), so a request made in that step counts in this same pass.
            // The plain load avoids a write for unchanged elements; the exchange clears the flag
            // in one step, so a request arriving later is kept for the next pass.
            const bool invalid =
                el->FVisInvalid.load(std::memory_order_relaxed) && el->FVisInvalid.exchange(false, std::memory_order_relaxed);
            for (TElBildxD* b : el->VisBilder2D) b->TicDraw(invalid);
            if (el->VisBild3D) el->VisBild3D->TicDraw(invalid);
        }
    } catch (const std::exception&) {
        TAnlageGlob::SchnellHalt();
        if (current) {
            LocationMessageDlgKey("#101115_0655\r\n Schwerer Fehler in Element :\r\n" + current->EdiElemName() + " : " +
                                      current->GetElName(),
                                  korvex::mtError, korvex::mbOKOnly, current->MyLocation());
        } else {
            ErrorBox("#070712_1132\r\nNicht identifizierbare Fehler während des Zeichnens");
        }
        if (TSimulation* sim = Simulation()) sim->NoRedrawOnStop = true;
        TAnlageGlob::StopAnlage();
        throw;
    }
}

// Updates the two status texts at most every 500 ms. The speed ratio is simulated time over real
// time, summed over the stored intervals so that single uneven ones weigh less.
void TAnlageVisu::RefreshTimeDisplay() {
    const uint32_t tick = TickCount();
    if (FTimeShownOnce && tick - LastEchteMs < 500) return;
    FTimeShownOnce = true;
    LastEchteMs = tick;
    const bool running = SimGlobals().Status() == TSimulationStatus::Run;
    const int32_t vt = SimGlobals().VirtualTime32();
    double R = 1.0;
    try {
        // The difference is taken unsigned, so a wrap of the 32-bit virtual time neither overflows
        // nor spoils the interval.
        const int32_t dVT = static_cast<int32_t>(static_cast<uint32_t>(vt) - LastTimeVT);
        LastTimeVT = static_cast<uint32_t>(vt);
        double ratio = 0;
        if (running) {
            const int64_t now = TickMs();
            int64_t dMS = now - FLastTickMs;
            FLastTickMs = now;
            TSimulation* sim = Simulation();
            // The exchange consumes the request once. Zeros mark slots as empty for the sum below,
            // and LastRun = false drops the current interval, which began before the change.
            if (sim && sim->FRVRatioChange.exchange(false)) {
                VergangeneVTArr.fill(0);
                LastRun = false;
            }
            // The first pass after a start or reset only records the starting times; a ratio
            // exists from the second pass on.
            if (LastRun) {
                for (std::size_t i = VergangeneVTArr.size() - 1; i > 0; --i) {
                    VergangeneVTArr[i] = VergangeneVTArr[i - 1];
                    VergangeneMSArr[i] = VergangeneMSArr[i - 1];
                }
                if (dMS == 0) dMS = 1;
                VergangeneVTArr[0] = dVT;
                VergangeneMSArr[0] = static_cast<int32_t>(std::clamp<int64_t>(dMS, INT32_MIN, INT32_MAX));
                int64_t sumVT = 0, sumMS = 0;
                // A slot without virtual time adds no real time either. Example: 500 in 500 ms, 0
                // in 500 ms and 250 in 500 ms give 750 / 1000 = 0.75.
                for (std::size_t i = 0; i < VergangeneVTArr.size(); ++i)
                    if (VergangeneVTArr[i] != 0) {
                        sumVT += VergangeneVTArr[i];
                        sumMS += VergangeneMSArr[i];
                    }
                SumVergangeneVT = static_cast<int32_t>(std::clamp<int64_t>(sumVT, INT32_MIN, INT32_MAX));
                SumVergangeneMS = static_cast<int32_t>(std::clamp<int64_t>(sumMS, INT32_MIN, INT32_MAX));
                ratio = SumVergangeneMS <= 0 ? 1.0 : static_cast<double>(SumVergangeneVT) / SumVergangeneMS;
            }
            LastRun = true;
        } else {
            LastRun = false;
        }
        // Ratio is still 0 when stopped or in the first pass, so dashes are shown and R stays 1.0.
        if (ratio <= 0.001 || ratio >= 1000) {
            FRatioText = "-------";
        } else {
            SimGlobals().FMeasuredRatio.store(static_cast<float>(ratio));
            R = RoundRatio(ratio);
            char text[32];
            // Close to 1 a single decimal is shown, so 1.04 appears as 1.0. Both formats are at
            // least six characters wide.
            std::snprintf(text, sizeof text, std::abs(R - 1) <= 0.05 ? "%6.1f" : "%6.3f", R);
            FRatioText = text;
        }
        PostStatusText(2, FRatioText);
    } catch (const std::exception&) {
        R = 1.0;
    }
    FTimeText = TimeDisplayText(vt, running, R);
    PostStatusText(1, FTimeText);
}

void TAnlageVisu::ShowErrorOnSimulate(TTicNum ATicDebugNo, const std::string& AErrorString,
                                      std::shared_ptr<TLocation> AErrorLocation) {
    CloseAllEditForms();
    TModul* m = AErrorLocation ? AErrorLocation->GetModul() : nullptr;
    if (auto* el = korvex::ElOf(m)) el->EdiSelectGenauMich();
    ErrorBox(SimulateErrorText({ATicDebugNo, AErrorString, AErrorLocation}));
    // The message shares ownership of the location, so it stays alive until the message is
    // handled, even if the caller lets go of it.
    if (AErrorLocation)
        MainFormQueue().Post(MainFormMessage{korvex::msg::CmEdithLocation, 0, 0, AErrorLocation});
    else
        MainFormQueue().Post(MainFormMessage{korvex::msg::CmEdithSelected, 0, 1412231623, nullptr});
}
