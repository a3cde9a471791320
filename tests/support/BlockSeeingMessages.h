#pragma once
// Records beside each box how deeply the change notifications were blocked when it came.

#include <cstdint>
#include <vector>

#include "core/Notification.h"
#include "support/Messages.h"

namespace korvex::test {

class BlockSeeingMessages : public RecordingMessages {
public:
    int32_t ShowDialog(const RMessageDialogPack& pack) override {
        Blocked.push_back(TNotificationManager::BlockCount());
        return RecordingMessages::ShowDialog(pack);
    }
    std::vector<int32_t> Blocked;
};

}  // namespace korvex::test
