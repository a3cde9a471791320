#pragma once
// The product changers and editing aids: converters, divider, deformer, sleeper, dyn
// mover, cooling-star turner, attractor, cross and rod.

namespace korvex {
void RegisterChangerClasses();
}  // namespace korvex
