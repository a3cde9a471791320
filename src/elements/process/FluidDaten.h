#pragma once
// The fluid data table without its window: one row per pipe-like element of the plant
// (pipes, pumps, valves, check and relief valves) with kind, name, nominal width and length
// in whole millimetres, maximum flow in litres per minute and resistance; sorting by a
// column with the earlier choices as tie-breakers; and an edited row taken back into its
// element. A row that does not parse is refused whole, with the row and the column named.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class TEl;

namespace korvex::fluid {

enum TFluidColumn : uint8_t { fcElemName, fcElName, fcDiameter, fcLength, fcMaxFlow, fcResistance, fcCount };

// "Element Type", "Name", "Diameter [mm]", "Length [mm]", "Max. Flow [l/min]",
// "Resistance [bar/(l/min)]".
const char* FluidColumnTitle(TFluidColumn c);
// Width, maximum flow and resistance are edited in place; the others are read-only.
bool FluidColumnEditable(TFluidColumn c);

struct TFluidDaten {
    TEl* El = nullptr;  // none for the placeholder row of a plant without pipes
    std::array<std::string, fcCount> Texts;
    int32_t AbsRecIdx = -1;

    // The element's values (nothing for no element).
    static TFluidDaten Of(TEl* el);
    const std::string& Text(TFluidColumn c) const { return Texts[c]; }
};

// The element takes the row (raises with the row's element and the column for a width or
// maximum flow that is no whole number, or a resistance that is no number; the element then
// stays as it was).
void SendToElement(const TFluidDaten& row);

class TFluidDatenList {
public:
    std::vector<TFluidDaten> Rows;

    // A row for every pipe-like element of the plant's element list, in list order; a plant
    // without such elements gets one empty row. Then the stored order is applied again.
    void Fill();
    // Fills from the given elements (the plant's list, or another for tests and benchmarks).
    void FillFrom(const std::vector<TEl*>& elements);
    // Sorts by the column; the columns chosen before decide ties, the latest first.
    void Sort(TFluidColumn c);
    void SortAgain();
    int32_t GetIndexOfEl(const TEl* el) const;
    // The first row whose element is selected in the plant editor, -1 for none.
    int32_t GetIndexOfSelected() const;
    const std::vector<TFluidColumn>& Order() const noexcept { return FOrder; }

private:
    std::vector<TFluidColumn> FOrder;  // the latest choice first
};

}  // namespace korvex::fluid
