#pragma once
// PLC operands given as text (a symbol of the symbol table or an absolute STL operand such
// as "MW 10", "DB5.DBX 2.1"), read and written in the process image and the data blocks.
// Every call parses the text anew; nothing is kept. The access operations swallow every
// error: an operand that cannot be resolved reads 0 / false and is not written.
//
// Any thread may call them (macro threads do): the access waits until the simulation thread
// is between two wake-ups, so that it never races with the scan.

#include <cstdint>
#include <string_view>

#include "plc/types/OperandRecords.h"
#include "signals/IntfPtr.h"
#include "signals/OperandReader.h"  // ParseOperandAdrs and its result codes

// The parsed address when the text is an operand (result code 0), else the empty address.
// Raises what the operand reader raises.
TAdrs StrToAdrs(std::string_view text);

// The word in the PLC's byte order: byte n is the high byte, byte n + 1 the low byte. An
// operand without a word (no such DB, beyond its end, a kind without words) designates a
// scratch word: a write changes no operand, a read gives the scratch word.
void WritePlcWordByName(std::string_view text, uint16_t value);
int16_t ReadPlcWordByName(std::string_view text);

bool ReadPlcBitByName(std::string_view text);
void SetPlcBitByName(std::string_view text);
void ClearPlcBitByName(std::string_view text);
// The interface pointer of the bit operand; the empty one (IntfNone) when it raises.
void GiveIntfByName(std::string_view text, TIntfPtr& intf);
