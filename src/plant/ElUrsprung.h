#pragma once
// The origin: the single root of the plant tree, father and master of every element
// without another one. The active origin is the reference point of shown positions.

#include "plant/ElStatik.h"

class TElUrsprung : public TElStatik {
public:
    ~TElUrsprung() override;
    void InitDefaults() override;
    // A loaded origin becomes the plant's origin; a second one in a plant is refused.
    void AfterCreateOrLoad() override;
    std::string EdiVaterElName() const override { return "Kein Vater"; }
    bool EdiNoDeleteQuestion() const override { return false; }
};

// The plant's origin (nil before the first is made).
TElUrsprung* Ursprung();
// Frees the origin (and everything of the plant) and makes a new one.
TElUrsprung* NewElUrsprung();

// The origin of shown and edited positions; the root when none was set.
TElStatik* ActiveOrigin();
void SetActiveOrigin(TElStatik* el);
// "Bezugspunkt : " and the active origin's name.
std::string OriginText();

namespace korvex {
// The plant forgets its origin (ClearPlant).
void ForgetUrsprung();
}  // namespace korvex
