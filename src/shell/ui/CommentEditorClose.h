#pragma once
// Closing the comment editor Mirtane from Korvex: its close request on the session bus
// ("ToBeClosed" of Korvex.Mirtane_<pid>), answered once the editor has asked its save
// question. Korvex waits as long as the editor lives and has not answered (its own windows
// take no input meanwhile); an editor that stays open (Cancel) is left open.

#include <chrono>
#include <cstdint>
#include <string>

namespace korvex::shell::ui {

enum class TCommentCloseResult : uint8_t { Closed, StaysOpen, NotReached };

// `busAddress` empty: the session bus. `afterAnswer`: how long an editor that answered
// may take to end before it counts as staying open.
TCommentCloseResult CloseCommentEditor(uint32_t pid, const std::string& busAddress = {},
                                       std::chrono::milliseconds afterAnswer = std::chrono::seconds(3));

}  // namespace korvex::shell::ui
