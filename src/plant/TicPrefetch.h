#pragma once
// A phase whose members' ticks read objects that their own fields only name (a sensor's
// covering product) may have each member announced a little ahead of its tick: the hook
// asks for those objects' cache lines, which a member's own lines cannot list for long (the
// objects change from scan to scan). One hook per phase, set by the module whose elements
// fill the phase's list; none by default. A hook only asks for lines: it changes nothing.
#include "plant/TicNum.h"

class TEl;

namespace korvex {

using TTicPrefetch = void (*)(const TEl& next) noexcept;
void SetTicPrefetch(TTicNum phase, TTicPrefetch hook) noexcept;
TTicPrefetch TicPrefetch(TTicNum phase) noexcept;

}  // namespace korvex
