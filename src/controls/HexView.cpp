/*
 * Asks its source for a byte block at each monitor refresh, dumps it to lines and repaints only
 * when they differ.
 */
#include "controls/HexView.h"

#include "controls/SimpleControls.h"

namespace korvex::controls {

HexViewModel::~HexViewModel() {
    if (FList) FList->Remove(this);
}

void HexViewModel::RegisterMonitor(Source source, int32_t lineLength, TEditedIntfsList* list) {
    FSource = std::move(source);
    FLineLength = HexLineLength(lineLength);
    // Leaving the old list first avoids a second entry when the same list is passed again; the
    // destructor leaves it too, so the list must outlive the view.
    if (FList) FList->Remove(this);
    FList = list;
    if (FList) FList->Add(this);
    RefreshMonitorVals();
}

void HexViewModel::RefreshMonitorVals() {
    std::vector<std::string> lines;
    if (FSource) {
        const auto [start, len] = FSource();
        if (start && len > 0) lines = HexDumpLines(start, len, FLineLength, true);
    }
    if (lines == FLines) return;
    FLines = std::move(lines);
    Show();
}

std::string HexViewModel::Text() const {
    std::string t;
    for (const std::string& l : FLines) {
        if (!t.empty()) t += '\n';
        t += l;
    }
    return t;
}

}  // namespace korvex::controls
