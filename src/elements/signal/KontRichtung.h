#pragma once
// Directions of continuous material along an axis (one byte).
#include <cstdint>

enum TKontRichtung : uint8_t { XYZNone, XPlus, XMinus, YPlus, YMinus, ZPlus, ZMinus, XCenter, YCenter, ZCenter };
