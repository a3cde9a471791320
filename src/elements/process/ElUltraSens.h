#pragma once
// The ultrasonic distance sensor: a beam from its start to its end point that reports the
// distance from the start to the nearest object on the beam, found at the sense points and
// refined by bisection, in micrometres scaled to one input word. When the end of the beam
// lies in a tank it reports the distance from its start height down to the liquid surface.

#include <cstdint>

#include "plant/ElAmorphAdr.h"

class TIntfInfo;

inline constexpr int32_t MaxUltraSensePoints = 40;

class TElUltraSens : public TElAmorphAdr {
public:
    TElUltraSens();

    bool FSelMaxVal = true;   // nothing found: the beam length, else 0
    int32_t FSensitive = 20;  // sense points on the beam, 5 .. 40
    uint32_t ElUltraSensReserve2 = 0;
    double FLastDistanz_SI = 0;  // the last value written, m

    TIntfInfo* IntfMessung() const;
    void InitDefaults() override;
    void IntfInfoNames(TIntfInfoPhase phase) override;
    void Store(TZStream& s) override;
    void Load(TZStream& s) override;
    void Tic6() override;
    void EdiDoAfterFirstDrop(TBlickRichtung richtung) override;
    void SetSensitive(int32_t n);  // undoable
    void SetSelMaxVal(bool v);     // undoable

    // The sense point k (1 .. FSensitive) of the beam, absolute.
    TVect SensePoint(int32_t k) const;
    // The distance (µm) from the start to an object on the beam; 0 when it is not on it.
    int32_t Distanz_my(const TEl& o) const;
    // The value of one scan in micrometres, and whether something (a surface or an object)
    // was found.
    int32_t Messung_my(bool& gefunden) const;
};
