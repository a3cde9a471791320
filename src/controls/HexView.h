#pragma once
// A live hex dump in a form: at every refresh of the open forms' monitor list the source
// names the block of bytes to show (none: the view is empty), and the view holds its lines.

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "controls/ControlModel.h"
#include "controls/MonitorList.h"

namespace korvex::controls {

class HexViewModel : public ControlModel, public korvex::IMonitorVals {
public:
    // The block's first byte in address order (the image grows downwards: byte k lies at
    // start - k) and its length; a null start shows nothing.
    using Source = std::function<std::pair<const uint8_t*, int32_t>()>;
    ~HexViewModel() override;
    void RegisterMonitor(Source source, int32_t lineLength, TEditedIntfsList* list);
    void RefreshMonitorVals() override;
    const std::vector<std::string>& Lines() const noexcept { return FLines; }
    std::string Text() const;

private:
    Source FSource;
    int32_t FLineLength = 12;
    TEditedIntfsList* FList = nullptr;
    std::vector<std::string> FLines;
};

}  // namespace korvex::controls
