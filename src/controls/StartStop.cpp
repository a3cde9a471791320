/*
 * Keeps start/stop buttons in step with the plant. Each button enters the shared list when
 * constructed and leaves it when destroyed, so the list's raw pointers stay valid. A status change
 * runs from the simulation hook through the list to the buttons.
 */
#include "controls/StartStop.h"

#include "plant/SimulationU.h"

#include <algorithm>

namespace korvex::controls {

StartStopButtonModel::StartStopButtonModel() { StartStopListe().AddButton(this); }
StartStopButtonModel::~StartStopButtonModel() { StartStopListe().RemoveButton(this); }

void StartStopButtonModel::SetStatus(TSimulationStatus status) {
    FDown = status == Run;
    Show();
}

void ConnectStartStopButtons(TSimulation& sim) {
    // The previous handler is captured before it is replaced and runs first; connecting twice
    // would notify the list twice.
    sim.Hooks.StatusChanged = [before = sim.Hooks.StatusChanged](TSimulationStatus s) {
        if (before) before(s);
        StartStopListeSetStatus(s);
    };
}

}  // namespace korvex::controls

void TStartStopListe::AddButton(korvex::controls::StartStopButtonModel* button) {
    // A button created while the plant runs is thus down at once.
    button->SetStatus(FAnlageStatus);
    FButtons.push_back(button);
}

void TStartStopListe::RemoveButton(korvex::controls::StartStopButtonModel* button) {
    auto it = std::find(FButtons.begin(), FButtons.end(), button);
    if (it != FButtons.end()) FButtons.erase(it);
}

void TStartStopListe::SetAnlageStatus(TSimulationStatus value) {
    FAnlageStatus = value;
    for (auto* b : FButtons) b->SetStatus(value);
}

TStartStopListe& StartStopListe() {
    static TStartStopListe list;
    return list;
}

void StartStopListeSetStatus(TSimulationStatus value) { StartStopListe().SetAnlageStatus(value); }
