#pragma once
// Addresses of the variables of the Omron coupling channels. An Omron variable's AT text
// carries its channel: "%I01.D100" is word 100 of the DM area of channel 1. The channel goes
// into the low byte of DBNr, the area code (0 CIO, 3 W, 4 H, 5 D) into its high byte, the
// word's first byte into ByteNr. Used by the operand reader's channel look-up (couplings) and
// by the compiler's operand services.

#include <cstdint>
#include <string_view>

#include "plc/types/OperandRecords.h"

class TS7DL;

// The channel of a CoDeSys/Omron channel prefix ("I01" or "%I01"), or -1.
int32_t CdsListIndex(std::string_view head);

// An Omron AT text of a channel ("I01.D100", "%I00.CIO10.05", "%I00.W3.15") as an address:
// a word address, or with `bit` the bit: the last two digits are the bit (0..15), the
// digits before them the word; a dot may stand between the two. An empty rest after the
// channel gives the empty address. Raises "#150116_0549 Not implemented yet" for an area
// other than C, D, H, W, and EMakroException for a number that is none.
void StrToOmrAdrs(std::string_view text, bool bit, TAdrs& adrs);

// The Omron address of a declaration line: its own AT text, or the owner line's address plus
// the line's place in it. Raises EOmrFullAdr for what has no Omron address.
TAdrs OmrFullAdr(const TS7DL& line);
