#pragma once
// Display names of the value formats ("unknown", "BOOL", ... "S7STRING").

#include <string>

#include "plc/types/OperandRecords.h"

std::string AmorphTypeName(TAmorphType at);
