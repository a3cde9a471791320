#pragma once
// The unit enumerations (Units.h) for headers that only name them: their values and sets
// are in Units.h.

#include <cstdint>

enum TUnit : uint8_t;
enum TUnitSetType : uint8_t;
