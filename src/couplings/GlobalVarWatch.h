#pragma once
// Who shows the blocks of the channels' global variable lists (CoDeSys and Omron) hears of
// their changes: `Releasing` before any block of a list may go (a shown block must be let go
// then), `Changed` after the lists changed. A change scope calls both; scopes nest.

#include <functional>

namespace korvex::couplings {

struct TGlobalVarWatch {
    std::function<void()> Releasing;
    std::function<void()> Changed;
};
TGlobalVarWatch& GlobalVarWatch();

class TGlobalVarChange {
public:
    TGlobalVarChange() {
        if (GlobalVarWatch().Releasing) GlobalVarWatch().Releasing();
    }
    ~TGlobalVarChange() {
        if (GlobalVarWatch().Changed) GlobalVarWatch().Changed();
    }
    TGlobalVarChange(const TGlobalVarChange&) = delete;
    TGlobalVarChange& operator=(const TGlobalVarChange&) = delete;
};

}  // namespace korvex::couplings
