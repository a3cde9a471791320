#pragma once
// The list of panels that show live values. A panel enters it itself when a form registers
// its live source (RegisterMonitor) and leaves it when it is destroyed; the main form's
// refresh timer walks it with RefreshMonitorValsList. Main thread only.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace korvex {

// An entry of the list: something that fetches its live value and shows it.
class IMonitorVals {
public:
    virtual void RefreshMonitorVals() = 0;

protected:
    ~IMonitorVals() = default;
};

}  // namespace korvex

class TEditedIntfsList {
public:
    // Adds the entry unless it is already in the list.
    void Add(korvex::IMonitorVals* entry);
    // Removes the first occurrence; an entry that is not in the list is ignored.
    void Remove(korvex::IMonitorVals* entry);
    bool Contains(const korvex::IMonitorVals* entry) const;
    size_t Count() const noexcept { return FEntries.size(); }
    void Clear() noexcept { FEntries.clear(); }

    // One tick of the refresh timer: every entry refreshes in list order. An entry whose
    // refresh raises is removed and the tick ends there (the entries after it wait for the
    // next one). Returns the next timer interval: 100 ms while entries remain, else 500.
    int32_t RefreshMonitorValsList();

private:
    std::vector<korvex::IMonitorVals*> FEntries;
};

// The one global list of live-value panels.
TEditedIntfsList& EditedIntfsList();

namespace korvex::controls {
// Runs `f` between two wake-ups of the running simulation (at once when none runs): what
// the scan writes (the process image, element fields) is then read and written from this
// thread without a data race. False, and `f` not run, when the scan did not pause within
// the bound.
bool RunBetweenScans(const std::function<void()>& f, int32_t boundMs = 2000);
}  // namespace korvex::controls
