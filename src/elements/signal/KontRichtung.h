#pragma once
// Directions of continuous material along an axis; defined with the plant's one-byte
// enumerations, which the property-form controls choose as well.
#include "plant/ElTypes.h"
