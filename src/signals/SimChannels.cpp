/*
 * Routes a simulation's hooks to the free channel functions; StatusChanged wraps its predecessor,
 * so connecting the same simulation twice reports each change twice.
 */
#include "signals/SimChannels.h"

#include "plant/SimulationU.h"
#include "signals/Channels.h"

namespace korvex {

void ConnectChannelsToSimulation(TSimulation& sim) {
    sim.Hooks.ReceiveAllChannels = [] { ::ReceiveAllChannels(); };
    sim.Hooks.SendAllChannels = [] { ::SendAllChannels(); };
    sim.Hooks.StatusChanged = [before = sim.Hooks.StatusChanged](TSimulationStatus s) {
        if (before) before(s);
        NotifyChannelsStatus(static_cast<uint8_t>(s));
    };
}

}  // namespace korvex
