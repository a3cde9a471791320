#pragma once
// The start/stop buttons of all open forms: one list, which the simulation tells when the
// plant starts and stops; a button is down exactly while the plant runs.

#include "controls/ControlModel.h"
#include "plant/SimGlobals.h"

#include <vector>

class TSimulation;

namespace korvex::controls {

class StartStopButtonModel : public ControlModel {
public:
    // Enters the one list and takes its status.
    StartStopButtonModel();
    ~StartStopButtonModel() override;
    void SetStatus(TSimulationStatus status);
    bool Down() const noexcept { return FDown; }

private:
    bool FDown = false;
};

}  // namespace korvex::controls

class TStartStopListe {
public:
    // The button takes the list's status, then is appended.
    void AddButton(korvex::controls::StartStopButtonModel* button);
    void RemoveButton(korvex::controls::StartStopButtonModel* button);
    // Every button in list order takes the status.
    void SetAnlageStatus(TSimulationStatus value);
    TSimulationStatus AnlageStatus() const noexcept { return FAnlageStatus; }
    size_t Count() const noexcept { return FButtons.size(); }

private:
    std::vector<korvex::controls::StartStopButtonModel*> FButtons;
    TSimulationStatus FAnlageStatus = Stop;
};

// The one list, from program start to shutdown.
TStartStopListe& StartStopListe();
// Passes the plant status to the one list (when a start is prepared and when it stops).
void StartStopListeSetStatus(TSimulationStatus value);

namespace korvex::controls {
// Chains StartStopListeSetStatus to the simulation's status changes.
void ConnectStartStopButtons(TSimulation& sim);
}  // namespace korvex::controls
