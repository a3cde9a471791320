#pragma once
// The event counter: counts the rising edges of a PLC output bit, or shows a word or double
// word of the PLC, live in its property form. The count is not stored.
#include <atomic>
#include <cstdint>
#include <string>

#include "plant/ElAmorphAdr.h"
#include "plant/FieldList.h"

class TIntfInfo;

class TElCounter : public TElAmorphAdr {
public:
    TElCounter();
    KORVEX_STORED_FIELDS(TElCounter, TElAmorphAdr);
    void IntfInfoNames(TIntfInfoPhase phase) override;
    void EdiDoAfterLoad() override;
    void Tic6() override;

    TIntfInfo* IntfTriggerValue() const;
    // What the form shows: the count for a bit, the PLC value for INT and DINT, else 999.
    int32_t CurrentValue() const;

    bool FSlopeMarker = false;
    // Counted in the simulation thread, read by the form's live display.
    std::atomic<int32_t> FSlopeCountValue{0};
    std::string FRegName = "NewValue";
};
