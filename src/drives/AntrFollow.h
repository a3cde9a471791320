#pragma once
// What drives that follow another element, or lay out its end switches, ask of that
// element. The elements live in a library above the drives, so they answer through these
// small interfaces.

#include <cstdint>

#include "plc/types/OperandRecords.h"

class TIntfInfo;

namespace korvex {

// A linear mover: the hot point along its line and the line's length (metres).
class TLinearStroke {
public:
    virtual ~TLinearStroke() = default;
    virtual double StrokeHPoint_SI() const = 0;
    virtual double StrokeLength_SI() const = 0;
};

// A joint: its current angle (radians), the actual position of its own drive.
class TJointAngle {
public:
    virtual ~TJointAngle() = default;
    virtual double JointAngle_SI() const = 0;
};

// An element whose end switches 1 (start, backward) and 2 (end, forward) a bus positioning
// drive binds to its limit-switch bits, as normally closed contacts.
class TEndSwitchBinder {
public:
    virtual ~TEndSwitchBinder() = default;
    virtual void BindEndSwitchNormallyClosed(int32_t nr, const TOper& opr, int32_t& errCode) = 0;
};

// Puts a signal on an address of the given format, switches it on and binds it (the
// operand is checked as if the user had typed it).
void PlaceSignal(TIntfInfo* s, const TAdrs& a, TAmorphType t);

}  // namespace korvex
