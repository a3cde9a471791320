#pragma once
// What a 2D window asks of the plant editor around it: the selection its clicks and rubber
// band edit, the clipboard file its copy command writes, the element a drop from the palette
// makes, and the simulation whose scan it holds while it walks the plant's lists. The views
// own this interface, as they own the canvas the painters draw on; the shell implements it
// over its plant editor and the open project's simulation, so no window names the shell.

#include <cstdint>
#include <string>

#include "core/VectU.h"

class TEl;
struct TElCreateOpts;
class TSimulation;

namespace korvex::views {

class TGraf2DHost {
public:
    virtual ~TGraf2DHost() = default;

    // ---- the selection (no redraw: the window redraws after its edit) ----
    virtual void ClearSelected() = 0;
    virtual void AddSelected(TEl* el) = 0;
    virtual void Deselect(TEl* el) = 0;

    // The file the copy and cut commands write and paste reads ("" without an editor).
    virtual std::string ClipboardFile() const = 0;

    // A new element of the registered class `type` dropped at `pos` (micrometres) into the
    // window `window` of the view plane `richtung` (`plane`: 0 XY, 1 YZ, 2 XZ), a son of
    // `vater` when given, with the creation options a form's drag brought (or nullptr); one
    // undo step. nullptr when nothing was made.
    virtual TEl* NewElemClass(const TVect& pos, int32_t richtung, TEl* vater, const std::string& type,
                              const TElCreateOpts* opts, int32_t plane, int32_t window) = 0;

    // The simulation of the open project (nullptr without one).
    virtual TSimulation* Simulation() const = 0;
};

}  // namespace korvex::views
