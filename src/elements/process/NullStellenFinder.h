#pragma once
// The root finder of the flow elements: the flow at which an element's pressure-flow
// characteristic yields the driving pressure difference, found in a symmetric bracket of
// flows by bisection combined with secant steps. It keeps no state between calls and
// evaluates the characteristic at most 5 + 3 * FMaxSchritte times per call.

#include <cstdint>
#include <functional>
#include <vector>

#include "core/VectU.h"

// The step log of the root finder's window (a list of points); every call empties it.
class TSternList {
public:
    void Clear() { FPoints.clear(); }
    const std::vector<TRealVect>& Points() const noexcept { return FPoints; }

private:
    std::vector<TRealVect> FPoints;
};

// The log the fluid elements pass (the window shows it; nothing reads it while running).
TSternList& SternData();

// Flow in m³/s in, pressure difference in Pa out.
using TRealFunktion = std::function<double(double)>;

class TNullStellenFinder {
public:
    TRealFunktion FFunktion;
    int32_t FMaxSchritte = 60;

    // The flow from `startX` within -maxX .. +maxX at which FFunktion reaches `sollDruckY`;
    // `messY` is the pressure scale of the convergence test. An error of the
    // characteristic at the first two points reaches the caller; later ones give
    // `startX` back.
    double NullStelle(double startX, double maxX, double messY, double sollDruckY, TSternList* schrittLog) const;
};
