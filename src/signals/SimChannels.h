#pragma once
// The simulation's scan serves the coupling channels: receive in its read phase, send in its
// write phase, and the channels hear of every start and stop.

class TSimulation;

namespace korvex {

// Installs the channel hooks of the simulation (a status hook already there keeps running).
void ConnectChannelsToSimulation(TSimulation& sim);

}  // namespace korvex
