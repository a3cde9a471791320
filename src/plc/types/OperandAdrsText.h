#pragma once
// Any operand address as the operand text the operand scanner reads back: memory and DB
// operands, blocks, timers, counters, CoDeSys, CPU and element forms, and constants with
// their values.

#include "plc/types/OperandRecords.h"

#include <string>

// Raises EMakroException for LReOpt and OktOpt ("#140616_1723\r\nNot implemented yet") and
// OmXOpt ("#150116_0708 "); other kinds without a text give "ERROR #090531_1".
std::string AdrsToOperandStr(const TAdrs& a);
// The same into `text`; a label operand (LblOpt) leaves the text as it is.
void AdrsToOperandStr(const TAdrs& a, std::string& text);
