#pragma once
// Bit elements: free-address elements with one signal.

#include "plant/ElAmorphAdr.h"

class TElBit : public TElAmorphAdr {
public:
    bool IsBit() const override { return true; }
    void IntfInfoNames(TIntfInfoPhase phase) override;
};
