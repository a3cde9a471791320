#pragma once
// Bit elements: free-address elements with one signal.

#include "plant/ElAmorphAdr.h"

class TElBit : public TElAmorphAdr {
public:
    std::string EdiElemName() const override { return "Bit-Element"; }
    bool IsBit() const override { return true; }
    void IntfInfoNames(TIntfInfoPhase phase) override;
    int32_t FixedIntfInfos() const override { return 1; }
};
