#pragma once
// The speed trigger: when its PLC output bit changes as configured it changes the ratio of
// virtual to real time, stops the plant at the end of the scan, or holds the simulation
// thread until the user continues.
#include <cstdint>
#include <string>

#include "elements/signal/ElBitBase.h"
#include "plant/FieldList.h"

enum TTriggerType : uint8_t { ttRising, ttFalling, ttSteady1, ttSteady0, ttInactive };

// The positions of the form's speed track bar (0 .. 6) and their factors; a factor outside
// the table shows by ranges, a position outside gives 1.
double SpeedFaktOfPosition(int32_t position) noexcept;
int32_t PositionOfSpeedFakt(double fakt) noexcept;

class TElSpeedTrigger : public TElBitBase {
public:
    TElSpeedTrigger();
    KORVEX_STORED_FIELDS(TElSpeedTrigger, TElBitBase);
    void IntfInfoNames(TIntfInfoPhase phase) override;
    void EdiDoAfterLoad() override;
    void Tic6f() override;

    double FSpeedFakt = 1.0;  // 0 stop, negative pause, else the ratio
    TTriggerType FTriggerType = ttRising;
    double FLastSpeedFakt = 1.0;
    bool FLastState = false;
    uint32_t ElSpeedTriggerReserve[8] = {};

private:
    void ApplyFakt();
    void RestoreRatio();
    static double CurrentRatio();
};
