#pragma once
// Brings an STL line read from a block file of version 22 or older up to date: fields of
// old versions are converted, the operand texts rebuilt from the address, and an operand
// whose stored name no longer matches its address follows the name to its new address.

#include "plc/blocks/S7DL.h"
#include "plc/types/S7Line.h"

// `list` is the declaration of the block that owns the line. Shows nothing and raises
// nothing; the result is that of the text rebuild where one decides it, else false.
bool RefreshLineOper(TS7Line& line, TS7List* list);
