#pragma once
// The table of the main form's message numbers: every number with the name of its handler
// and, for a number whose target window comes with a later library, the hook that window
// installs. InstallMessageHandlers gives each number its one handler (the core has made
// the handlers of simulation, plant editor, views and settings before).

#include <cstdint>
#include <string>
#include <vector>

#include "plant/ElemList.h"
#include "plc/types/OperandModel.h"

namespace korvex::shell {

class TMainFormCore;

struct TMainFormMessageInfo {
    uint32_t Msg;
    const char* Name;
    const char* Hook = nullptr;  // a window's hook that serves the number alone
    // The number only tells the window of something when it is open (the macro thread's
    // report and end, a changed selection or element tree): a missing window is no news for
    // the test log.
    bool Quiet = false;
};

const std::vector<TMainFormMessageInfo>& MainFormMessageTable();
const TMainFormMessageInfo* FindMainFormMessage(uint32_t msg);

// The payload of 3133: cut the list into the file.
struct TCutListPack {
    std::string FileName;
    TElemList List;
};

// The payload of 3267: open a block's editor (from another thread).
struct TItemAddFileNameParas {
    std::string FFileName;
    TOpt FBauTyp = O__Opt;
    uint16_t FBauNr = 0;
    int32_t FNwNr = 0;
    int32_t FZNr = 0;
};

void InstallMessageHandlers(TMainFormCore& core);

}  // namespace korvex::shell
