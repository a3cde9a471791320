#pragma once
// The global view settings (one record for the program), the sixteen 2D window names, and
// the view-related plant settings: the snap grid and the play space.

#include <functional>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/VectU.h"
#include "plant/GrafNames.h"

class TEl;
class TVisuReRegisterList;

enum TCursorMode : uint8_t { cmNormal, cmFindFather, cmFindMaster, cmFindFriend, cmZoomIn, cmZoomOut };

inline constexpr int32_t MaxZoom_my_pxl = 1000000;  // the zoom a window keeps at most

struct TAttraktorMoved {
    bool XY = false, YZ = false, XZ = false, D3 = false;
};

struct TVisuGlobals {
    TCursorMode CursorMode = cmNormal;
    int32_t Zoom_my_pxl = 10000;
    uint32_t GrafRefresh_ms = 25;
    int32_t NextGrafNum = 0;
    int32_t DefaultZoom_my_pxl = 10000;
    TEl* Attraktor = nullptr;
    TAttraktorMoved AttraktorMoved;
    int32_t BlinkAnzahl = 3;
    // At most one entry: the element whose picture blinks.
    std::vector<TEl*> BlinkList;
    TVisuReRegisterList* ReRegisterList = nullptr;

    // Plant settings kept with the views.
    int32_t Raster = 50000;  // snap grid, micrometres
    TVect SpielRaum{10000000, 8000000, 3000000};
    // The inward corners of products, micrometres (project ini "Anlage", "EckenNachInnen").
    int32_t EckenNachInnen_my = 10000;

    // The user's options that change how pictures look (per-user settings "Options"):
    // circles with 4, 8 or 12 corners ("AnzahlGon" 0, 1, 2), the first pixel of light
    // beams, buttons without border and legend.
    int32_t AnzahlGon = 2;
    // The z stretch of the 3D view ("Z - Streckung in 3D-Darstellung", 1 to 10).
    double ZStreckung = 1;
    bool LichtOhneBlock = false;
    bool TasterOhneRand = false;
};

TVisuGlobals& VisuGlobals();

// Creates the queues of the record (once) and sets the defaults.
void CreateVisuGlobals();
// The defaults of a new project (the queues are kept, the window names reset).
void ResetVisuGlobals();
// Project clear-up: the blink list, the visual element list, the re-register queue and
// the attractor are emptied.
void ClearUpVisuGlobals();

// Snap grid: values below 2 give 1.
void SetRaster(int32_t value);
// The play space, and the default zoom that shows it in 1024 x 768 pixels (the largest of
// x / 1024, y / 768 and z / 768, rounded).
void SetSpielRaum(const TVect& value);
// The attractor moved (nil: none any more).
void SetVisuAttraktor(TEl* el);
// A 3D view marked its centre (micrometres): the plant's cross may follow it (the shell
// installs the follower; nullptr removes it).
void SetMitteFollower(std::function<void(const TVect&)> follower);
void MitteMarkiert3D(const TVect& mitte_my);

// Requests to the main form.
void SendVisSetCursorMode(TCursorMode mode);    // 3098, sent
void SendVisuRefreshGrafik();                   // 3220, wParam 0, sent
void PostVisuRefreshGrafik(int64_t sender);     // 3220, posted
void SendAnlFocusiere(bool flag);               // 3101, sent
