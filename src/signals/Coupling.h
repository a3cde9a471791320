#pragma once
// What the channel manager needs of a coupling: the model side of the base of all couplings
// of the four channels. Each coupling type derives from it (with its settings page) and
// registers a maker under its type name, the name the project ini stores.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/SetIoKonfigRec.h"

class TExternSchnittstelle_Raw {
public:
    explicit TExternSchnittstelle_Raw(int32_t channel) : FChannel(channel) {}
    virtual ~TExternSchnittstelle_Raw() = default;
    TExternSchnittstelle_Raw(const TExternSchnittstelle_Raw&) = delete;
    TExternSchnittstelle_Raw& operator=(const TExternSchnittstelle_Raw&) = delete;

    virtual void SetAktiv(bool value) = 0;
    virtual bool GetAktiv() const = 0;
    // The type name stored in "SchnittstellenV2".
    virtual std::string TypName() const = 0;
    // Once per scan in the write phase; arms WaitForReceive.
    virtual void Send() = 0;
    // Once per scan in the read phase; clears WaitForReceive when the partner answered.
    virtual void Receive() = 0;
    // The coupling's own section "Schnittstelle" + channel number of the project ini.
    virtual void Load() = 0;
    virtual void Store() = 0;
    virtual void Verbinden() = 0;
    virtual void Trennen() = 0;
    virtual void Edit() {}
    // Simulation status ordinal (Stop 0, Pause 1, Run 2).
    virtual void OnAnlageStatusChange(uint8_t status) { (void)status; }
    virtual void SetDataFromMakro(const TSetIoKonfigRec& rec) { (void)rec; }
    virtual void ShutDown() {}
    // Its settings form.
    virtual void CloseForm() {}
    virtual bool FormVisible() const { return false; }
    virtual void MoveFormTo(int32_t left, int32_t top) { (void)left; (void)top; }
    // A coupling that is switched on its own page (CoDeSys V2.3): the dialog's box is off.
    virtual bool SwitchedOnOwnPage() const { return false; }
    // A coupling that saves its settings itself (RSLinx) is not stored by the manager.
    virtual bool StoresItself() const { return false; }

    int32_t Channel() const noexcept { return FChannel; }

    std::atomic<bool> WaitForReceive{false};
    std::string EdName;  // the name on its settings page

private:
    int32_t FChannel;
};

using TCouplingMaker = std::function<std::unique_ptr<TExternSchnittstelle_Raw>(int32_t channel)>;

namespace korvex {

// The type names in the order of the type chooser.
const std::vector<std::string>& CouplingTypeNames();
// Each coupling type registers its maker (a later registration replaces the former).
// Names outside the list of types are refused (false).
bool RegisterCouplingType(const std::string& typName, TCouplingMaker maker);
void UnregisterCouplingType(const std::string& typName);
// Exact (case-sensitive) name; nil when the name is unknown or its type not registered.
std::unique_ptr<TExternSchnittstelle_Raw> MakeCoupling(const std::string& typName, int32_t channel);

}  // namespace korvex
