#pragma once
// The mapped-memory coupling of the main form: the process image shared with an external
// program that paces the plant ("EigenerTreiber" of the project's settings). Opening moves
// the image into the shared mapping, sets real time, gives the PLC an overall reset and its
// program anew, checks the project and starts the project's external program. Closing gives
// the mapping's handle back (the views stay in force until the program ends, so that nothing
// still pointing into them is left dangling) and resets the PLC. Main thread only.

#include <cstdint>
#include <functional>
#include <string>

namespace korvex::shell {

class TMainFormCore;

// The main form's reset of the PLC when the coupling closes carries this in LParam.
inline constexpr int64_t MappedMemoryCloseTag = 1501010900;

class TMappedMemory {
public:
    explicit TMappedMemory(TMainFormCore& core) : FCore(core) {}

    // Opens the coupling; false when the shared image cannot be made (reported by the image,
    // nothing else changes). Opening an open coupling does nothing.
    bool Open();
    // Closes an open coupling; nothing otherwise. `resetPlc` false when the PLC goes anyway
    // (the project or the program closes).
    void Close(bool resetPlc = true);
    bool IsOpen() const { return FOpen; }
    // What the project's settings keep ("EigenerTreiber"): asked for by the last open or
    // close, also when the image could not be made then (another program held the name),
    // so that a passing failure does not take the setting from the project.
    bool Wanted() const { return FWanted; }

private:
    void ReportStartFailure(const std::string& why);

    TMainFormCore& FCore;
    bool FOpen = false;
    bool FWanted = false;
};

}  // namespace korvex::shell
