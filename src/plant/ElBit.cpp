#include "plant/ElBit.h"

void TElBit::IntfInfoNames(TIntfInfoPhase phase) {
    TElAmorphAdr::IntfInfoNames(phase);
    if (phase == iiCreate) NewIntfInfoDefault();
}
