#pragma once
// The jump to the place of a message (TLocation::ShowLocation): a place in a block opens
// the block's editor there, a place in an element or drive shows the element in the first
// 2D window that holds it and opens its property form at the place's page. Installed by
// the main window for its lifetime; main thread.

#include "core/Location.h"

namespace korvex::shell {

class TShellLocationNavigator final : public korvex::ILocationNavigator {
public:
    TShellLocationNavigator();
    ~TShellLocationNavigator() override;

    void Show(TLocation& location) override;
    // Closes the property form that Show opened, with OK or as after Cancel.
    void CloseOk(TLocation& location) override;
    void CloseCancel(TLocation& location) override;
};

}  // namespace korvex::shell
