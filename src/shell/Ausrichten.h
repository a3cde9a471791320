#pragma once
// Aligning and distributing the selected elements along the two axes of the plant view.

#include <cstdint>

#include "core/VectU.h"

namespace korvex::shell {

// The choices of "Horizontal": "Kein Änderung", "Linke Seite", "Zentriert", "RechteSeite",
// "Gleicher Abstand"; of "Vertikal": "Kein Änderung", "Obere Kante", "Zentriert",
// "Untere Kante", "Gleicher Abstand".
enum TAlignH : uint8_t { ahKeine, ahLinks, ahZentriert, ahRechts, ahGleicherAbstand };
enum TAlignV : uint8_t { avKeine, avOben, avZentriert, avUnten, avGleicherAbstand };

// The root elements of the selection move along `h` (the axis drawn horizontally) and `v`
// (drawn vertically), each with its descendants; the whole alignment is one undo step.
void AlignSelection(TAlignH horizontal, TAlignV vertical, TKoord h = TKoord::kx, TKoord v = TKoord::ky);

}  // namespace korvex::shell
