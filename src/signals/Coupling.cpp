#include "signals/Coupling.h"

#include <algorithm>
#include <map>
#include <mutex>

namespace {

std::mutex GMakersLock;

std::map<std::string, TCouplingMaker>& Makers() {
    static std::map<std::string, TCouplingMaker> makers;
    return makers;
}

}  // namespace

namespace korvex {

const std::vector<std::string>& CouplingTypeNames() {
    static const std::vector<std::string> names = {
        "TCP",         "SIMBA-ProfiBus", "S7-PLCSIM V5.4", "RSLinx", "CoDeSys V2.3", "CoDeSys V3.5",
        "TwinCAT",     "Omron NJ",       "EtherNet/IP",    "Memory", "ModbusTCP",
    };
    return names;
}

bool RegisterCouplingType(const std::string& typName, TCouplingMaker maker) {
    const auto& names = CouplingTypeNames();
    if (std::find(names.begin(), names.end(), typName) == names.end() || !maker) return false;
    std::lock_guard lock(GMakersLock);
    Makers()[typName] = std::move(maker);
    return true;
}

void UnregisterCouplingType(const std::string& typName) {
    std::lock_guard lock(GMakersLock);
    Makers().erase(typName);
}

std::unique_ptr<TExternSchnittstelle_Raw> MakeCoupling(const std::string& typName, int32_t channel) {
    TCouplingMaker maker;
    {
        std::lock_guard lock(GMakersLock);
        auto it = Makers().find(typName);
        if (it == Makers().end()) return nullptr;
        maker = it->second;
    }
    return maker(channel);
}

}  // namespace korvex
