#pragma once
// What the operator and PLC-access elements share: the options of an element made from an
// interface panel, and the activation of loaded signals.
#include "plant/ElTypes.h"
#include "plc/types/OperandRecords.h"

class TEl;
class TModul;
class TIntfInfo;

namespace korvex {

// An element created from an interface panel (prefix and interface name both given): the
// signal takes the panel's format and the operand "#<prefix>.<name>", the element the
// interface's name. Nothing otherwise.
void ApplyIntfCreateOpts(TEl& el, TIntfInfo* signal, const TElCreateOpts& opts);

// After the plant is read: every signal is activated (old layouts converted, the operand
// interpreted, the accessors bound), then the element's own step for loaded signals runs
// (EdiDoAfterLoadIntfInfos).
void ActivateLoadedSignals(TModul& m);

// The signal of an element that replaces an old one: the old element's address as an
// old-style address (with its flag bits) read as `v32Type`, then the format `type`, and the
// signal activated as after a load.
void GiveOldAddress(TIntfInfo& signal, const TAdrs& oldAdr, TAmorphType v32Type, TAmorphType type);

}  // namespace korvex
