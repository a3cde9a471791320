#include "controls/MonitorList.h"

#include "core/RunModes.h"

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
    // By index: a refresh may add entries (a panel that registers another one).
    for (size_t i = 0; i < FEntries.size(); ++i) {
        korvex::IMonitorVals* entry = FEntries[i];
        try {
            entry->RefreshMonitorVals();
        } catch (const std::exception& e) {
            TraceMsg(std::string("#261227_0910 live value dropped: ") + e.what());
            Remove(entry);
            return 100;
        }
    }
    return FEntries.empty() ? 500 : 100;
}

TEditedIntfsList& EditedIntfsList() {
    static TEditedIntfsList list;
    return list;
}
