#pragma once
// The 3D view's scene building: one element turned into the OpenGL calls of its body, by
// its image type, in metres relative to the element's position (the view translates each
// body to its position when it draws). Model code: the calls go through the GL call layer,
// so a recording shows what a display list would hold.

#include <cstdint>

#include "core/GlCalls.h"
#include "core/SiUnits.h"
#include "core/VectU.h"

class TEl;

// What the scene building takes from the program's options and the window.
struct TScene3DOptions {
    bool FillMode = true;   // the window draws filled ("&Gefüllt")
    int32_t AnzahlGon = 2;  // 0: 4 corners, 1: 8, 2: 12 for round shapes
    double ZStreckung = 1;  // the z stretch of the 3D view (1 to 10)
    // Micrometres per stretched metre of z.
    double ZDivisor() const { return korvex::kMyPerM / (ZStreckung >= 0.1 ? ZStreckung : 1.0); }
    bool operator==(const TScene3DOptions&) const = default;
};

// A position or size in micrometres as the view's metres (z stretched).
TGlRec ToGl3D(const TVect& v, const TScene3DOptions& opts);

// The body of the element by its image type; nothing for itKeinBild (it has no picture).
// Image types without a body of their own emit nothing.
void BuildElem3D(const TEl& el, const TScene3DOptions& opts, korvex::GlCalls& gl);

// Whether the element has a picture in the 3D view: shown in 3D and of an image type
// other than itKeinBild.
bool Has3DBild(const TEl& el);
