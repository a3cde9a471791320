#include "controls/MonitorList.h"

#include "core/RunModes.h"
#include "core/ScopeGuard.h"
#include "plant/SimulationU.h"

#include <algorithm>
#include <exception>
#include <string>

void TEditedIntfsList::Add(korvex::IMonitorVals* entry) {
    if (entry && !Contains(entry)) FEntries.push_back(entry);
}

void TEditedIntfsList::Remove(korvex::IMonitorVals* entry) {
    auto it = std::find(FEntries.begin(), FEntries.end(), entry);
    if (it != FEntries.end()) FEntries.erase(it);
}

bool TEditedIntfsList::Contains(const korvex::IMonitorVals* entry) const {
    return std::find(FEntries.begin(), FEntries.end(), entry) != FEntries.end();
}

int32_t TEditedIntfsList::RefreshMonitorValsList() {
    // The live values are read between two scans; a scan that does not pause soon leaves
    // this tick out.
    korvex::controls::RunBetweenScans(
        [this] {
            // By index: a refresh may add entries (a panel that registers another one).
            for (size_t i = 0; i < FEntries.size(); ++i) {
                korvex::IMonitorVals* entry = FEntries[i];
                try {
                    entry->RefreshMonitorVals();
                } catch (const std::exception& e) {
                    TraceMsg(std::string("#261227_0910 live value dropped: ") + e.what());
                    Remove(entry);
                    return;
                }
            }
        },
        50);
    return FEntries.empty() ? 500 : 100;
}

namespace {
// Set while this thread runs between two wake-ups: a nested request runs at once (the pause
// is held already).
thread_local bool BetweenScans = false;
}  // namespace

bool korvex::controls::RunBetweenScans(const std::function<void()>& f, int32_t boundMs) {
    TSimulation* sim = Simulation();
    if (!sim || BetweenScans) {
        f();
        return true;
    }
    return sim->RunBetweenWakeUps(
        [&] {
            BetweenScans = true;
            korvex::ScopeExit reset([] { BetweenScans = false; });
            f();
        },
        std::chrono::milliseconds(boundMs));
}

TEditedIntfsList& EditedIntfsList() {
    static TEditedIntfsList list;
    return list;
}
