#pragma once
// The direction of a conveyor, picked in a small painted square: one of eight compass
// directions, four 90-degree bends or eight bows, limited to the set the form allows.

#include <cstdint>
#include <functional>

#include "controls/ControlModel.h"
#include "controls/OrdinalSet.h"
#include "core/VectU.h"
#include "plant/ElTypes.h"

namespace korvex::controls {

// A set of directions (the 21 values of TFBDirection).
using TFBDirections = TOrdinalSet;

// The name of the picture that draws a direction ("CIRCLE", "EARROW" ... "BOW315").
const char* FBDirectionBitmapName(TFBDirection d);

class FBandRichtungModel : public ControlModel {
public:
    static constexpr int32_t kSize = 23;

    // Fired with the new direction whenever a change takes effect.
    std::function<void(TFBDirection)> OnChange;

    // [] and [fdNone] are ignored; otherwise the direction steps on until it is allowed.
    void SetAllowed(const TFBDirections& s);
    const TFBDirections& Allowed() const noexcept { return FAllowed; }
    // The first allowed value after `d` in the cycle 1..20 (fdNone never counts); `d` when
    // none is allowed.
    TFBDirection NextAllowed(TFBDirection d) const;

    // A disallowed diagonal falls back to its bend when that is allowed; any other
    // disallowed value changes nothing.
    void SetDirection(TFBDirection v);
    TFBDirection Direction() const noexcept { return FDirection; }
    void GetDirection(TFBDirection& v) const { v = FDirection; }
    void GetDirection(const std::function<void(TFBDirection)>& setter) const {
        if (setter) setter(FDirection);
    }
    // The direction from the signs of x and y; (0, 0) and components other than -1, 0, 1
    // give fdRight. The allowed set is not asked.
    void SetVectDirection(const TVect& v);
    void GetVectDirection(const std::function<void(const TVect&)>& setter);
    // A differing value clears direction and vector (mixed); GetDummy passes only a
    // direction other than fdNone.
    void SetDummy(TFBDirection v);
    void SetDummy(const TVect& v);
    void GetDummy(const std::function<void(TFBDirection)>& setter) const;
    void GetDummy(const std::function<void(const TVect&)>& setter) const;

    // A click at (x, y) of a control of the given size: the compass cell decides.
    void MouseDown(int32_t x, int32_t y, int32_t width = kSize, int32_t height = kSize);
    // Space steps to the next allowed direction.
    void KeyPress(char key);

private:
    void Change(TFBDirection d);
    TFBDirections FAllowed{fdNone};
    TVect FVectDir{};
    TFBDirection FDirection = fdNone;
    TFBDirection FSetDataVal = fdNone;
    TVect FSetDataVect{};
};

}  // namespace korvex::controls
