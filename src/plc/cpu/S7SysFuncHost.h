#pragma once
// What the system functions (FUNC n) need beyond the CPU: the CPU clock, the data-block
// list (create, test, delete), the plant stop, the 3D view and the automation server.
// The PLC program installs a host that reaches the data-block list and the main form; the
// default host works on block memory alone and has no clock base, view or server.

#include <cstdint>

namespace korvex::cpu {

class TSysFuncHost {
public:
    virtual ~TSysFuncHost() = default;

    // Clock base of the CPU clock: days since 30 December 1899 (a date-time value).
    virtual double ClockBase() { return FClockBase; }
    virtual void SetClockBase(double v) { FClockBase = v; }

    // The data-block list holds DB nr (loaded or on file).
    virtual bool DbListHolds(uint16_t nr);
    // Creates DB nr of len bytes in the list and in block memory.
    virtual void CreateDB(uint16_t nr, uint16_t len);
    // Deletes DB nr. A host that removes the block file must touch only the DBn.S7 file of
    // this project's folder; the default removes the DB from block memory only.
    virtual void DeleteDB(uint16_t nr);

    // Stops the plant (the main form's stop command); returns when it has been handled.
    virtual void StopPlant() {}
    // Moves the 3D window to the named view `index` (from 0) within `ms`.
    virtual void GotoNamed3DView(int32_t index, int32_t ms) { (void)index; (void)ms; }
    // Identity of the automation server object, 0 when none exists.
    virtual uintptr_t AutomationServerId() { return 0; }

private:
    double FClockBase = 0.0;
};

TSysFuncHost& SysFuncHost();
void SetSysFuncHost(TSysFuncHost* host);  // nullptr restores the default

}  // namespace korvex::cpu
