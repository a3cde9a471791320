#include "signals/IntfPtr.h"

alignas(8) uint8_t IntfDummy[8] = {};
uint8_t IntfTrue = 1;
uint8_t IntfFalse = 0;
