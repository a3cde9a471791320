/*
 * Keeps the state shared by the graphic windows, with its defaults and its clear-up, and passes
 * view requests to the main form's message queue. CreateVisuGlobals must run before the
 * re-register list can be used; until then its pointer has to be checked. Resetting restores
 * values, while clearing up empties the lists that point to elements.
 */
#include "views/VisuGlobals.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "core/platform/MainFormMessages.h"
#include "core/platform/MessageQueue.h"
#include "plant/El.h"
#include "views/VisuElemList.h"

using korvex::platform::MainFormMessage;
using korvex::platform::MainFormQueue;

namespace {

std::unique_ptr<TVisuReRegisterList>& ReRegisterListStore() {
    static std::unique_ptr<TVisuReRegisterList> list;
    return list;
}

}  // namespace

TVisuGlobals& VisuGlobals() {
    static TVisuGlobals g;
    return g;
}

void CreateVisuGlobals() {
    auto& store = ReRegisterListStore();
    // Made once and then kept: a repeated call resets the values, but the list and its entries
    // stay.
    if (!store) store = std::make_unique<TVisuReRegisterList>();
    VisuGlobals().ReRegisterList = store.get();
    ResetVisuGlobals();
}

void ResetVisuGlobals() {
    TVisuGlobals& g = VisuGlobals();
    g.CursorMode = cmNormal;
    g.Zoom_my_pxl = 10000;
    g.GrafRefresh_ms = 25;
    g.NextGrafNum = 0;
    g.DefaultZoom_my_pxl = 10000;
    g.Attraktor = nullptr;
    g.AttraktorMoved = {};
    g.BlinkAnzahl = 3;
    g.BlinkList.clear();
    g.Raster = 50000;
    g.SpielRaum = {10000000, 8000000, 3000000};
    g.EckenNachInnen_my = 10000;  // the user's options stay
    for (int32_t i = 0; i < GrafCount; ++i) GrafNames()[static_cast<std::size_t>(i)] = DefaultGrafName(i);
}

void ClearUpVisuGlobals() {
    TVisuGlobals& g = VisuGlobals();
    g.BlinkList.clear();
    VisuElemList().ClearUp();
    if (g.ReRegisterList) g.ReRegisterList->ClearUp();
    SetVisuAttraktor(nullptr);
}

// Zero and negative values become 1, so the grid is never below 1.
void SetRaster(int32_t value) { VisuGlobals().Raster = value < 2 ? 1 : value; }

void SetSpielRaum(const TVect& value) {
    TVisuGlobals& g = VisuGlobals();
    g.SpielRaum = value;
    // The axis needing the most room decides. For 10000000, 8000000 and 3000000 the quotients are
    // about 9766, 10417 and 3906, giving a zoom of 10417.
    const double q = std::max({value.kx / 1024.0, value.ky / 768.0, value.kz / 768.0});
    // A play space that small would give a zoom of 0 (the white area divides by it).
    g.DefaultZoom_my_pxl = std::max(1, static_cast<int32_t>(std::nearbyint(q)));
}

namespace {
std::function<void(const TVect&)>& MitteFollower() {
    static std::function<void(const TVect&)> f;
    return f;
}
}  // namespace

void SetMitteFollower(std::function<void(const TVect&)> follower) { MitteFollower() = std::move(follower); }

void MitteMarkiert3D(const TVect& mitte_my) {
    // Without a follower the call does nothing.
    if (MitteFollower()) MitteFollower()(mitte_my);
}

void SetVisuAttraktor(TEl* el) {
    TVisuGlobals& g = VisuGlobals();
    g.Attraktor = el;
    if (el) {
        // Marks as moved just the views in which the element is shown.
        g.AttraktorMoved = {el->FVisDirects.XY, el->FVisDirects.YZ, el->FVisDirects.XZ, el->FVisShow3d};
    } else {
        // Without an element only the 3D mark is cleared; the three 2D marks keep their values.
        g.AttraktorMoved.D3 = false;
    }
}

void SendVisSetCursorMode(TCursorMode mode) { MainFormQueue().Send(MainFormMessage{korvex::msg::CmVisSetCursorMode, mode, 0, nullptr}); }
void SendVisuRefreshGrafik() { MainFormQueue().Send(MainFormMessage{korvex::msg::CmVisuRefreshGrafik, 0, 0, nullptr}); }
void PostVisuRefreshGrafik(int64_t sender) { MainFormQueue().Post(MainFormMessage{korvex::msg::CmVisuRefreshGrafik, sender, 0, nullptr}); }
// The flag travels as a number: -1 for true, 0 for false.
void SendAnlFocusiere(bool flag) { MainFormQueue().Send(MainFormMessage{korvex::msg::CmAnlFocusiere, flag ? -1 : 0, 0, nullptr}); }
