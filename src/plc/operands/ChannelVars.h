#pragma once
// The imported global variables of the coupling channels. An operand whose head is "I" or
// "%I" followed by two digits (I00.Start) names a variable of that channel's list; the
// couplings that keep such lists (CoDeSys, Omron) install a look-up here. Each is asked in
// the order installed until one knows the name; without any, such names do not resolve.

#include "plc/types/OperandRecords.h"
#include "plc/types/ParaTyp.h"

#include <cstdint>
#include <string_view>

namespace korvex {

class IChannelVarLookup {
public:
    virtual ~IChannelVarLookup() = default;
    // `symbol` is the whole operand text (prefix included). On success the address carries
    // the channel in DBNr, `syms` the full name and comment.
    virtual bool GiveAdr(int32_t channel, std::string_view symbol, TAdrs& adr, TSyms& syms, TParaTyp& typ) = 0;
};

// The caller keeps ownership; removing one that is not installed does nothing. Main thread.
void AddChannelVarLookup(IChannelVarLookup* lookup);
void RemoveChannelVarLookup(IChannelVarLookup* lookup);

// The channel named by the head of an operand text ("I01.x", "%I01.x"), or -1.
int32_t ChannelOfVarName(std::string_view text);
// Asks the installed look-ups; false when the text names no channel or none knows it.
bool LookUpChannelVar(std::string_view text, TAdrs& adr, TSyms& syms, TParaTyp& typ);

}  // namespace korvex
