#pragma once
// The flow lists of the fluid elements and what the windows make of them: every element
// has a list of (count, flow) records, which the pipe registers empty at every start and
// nothing fills; the window "MediumFlussListForm" shows one element's list, the window
// after an unstable calculation the registers' elements by the length of their lists.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class TEl;

namespace korvex::fluid {

struct TFlussInfo {
    int32_t FlusICount = 0;
    double FlusI = 0;
};

class TFlussList {
public:
    void GanzLeerMachen() { FItems.clear(); }
    int32_t Count() const noexcept { return static_cast<int32_t>(FItems.size()); }
    const TFlussInfo& GetFlusIItem(int32_t i) const { return FItems.at(static_cast<size_t>(i)); }
    void SetFlusIItem(int32_t i, const TFlussInfo& v) { FItems.at(static_cast<size_t>(i)) = v; }
    void Add(const TFlussInfo& v) { FItems.push_back(v); }
    // The count, three blanks, and the value with 8 decimals.
    std::string FlussStr(int32_t i) const;

private:
    std::vector<TFlussInfo> FItems;
};

// The list of an element (made on first use; empty unless something adds to it).
TFlussList& FlussListOf(const TEl& el);

// The memo lines of "MediumFlussListForm": the index padded to 3, a blank, FlussStr.
std::vector<std::string> FlussListLines(const TFlussList& list);
// The lines after an unstable calculation, one per register of the plant, the longest list
// first: the count padded to 5, two blanks, the name padded to 30, two blanks, the kind
// padded to 15.
std::vector<std::string> InstabilLines();

// The windows the GUI installs (headless: nothing is shown).
void SetFlussListShower(std::function<void(const TEl&)> shower);
void ShowFlussList(const TEl& el);

}  // namespace korvex::fluid
