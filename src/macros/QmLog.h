#pragma once
// The macro log "QmMakroLog.log": one line per write from macro statements and the PLC
// program while a test runs, complete on disk after every line.

#include <filesystem>
#include <string>

namespace korvex::macros {

// Creates or empties the log in the folder of the open project and makes writes go there
// (for good: later writes go to the log opened last).
void QmLogOpen(const std::filesystem::path& projectFolder);
// The log holds at most this many bytes: the line that would pass it is replaced by one
// that says the log is full (QmLogFullText), and later lines are dropped until the next
// QmLogOpen.
inline constexpr size_t QmLogLimitBytes = size_t{4} << 20;
std::string QmLogFullText();
// Appends the text as one line (CR LF); nothing before the first QmLogOpen. A log that
// cannot be written drops the line.
void QmLogWrite(const std::string& text);
// The lines of the log in `projectFolder` (what the log window shows); FileError when
// there is none.
std::string QmLogText(const std::filesystem::path& projectFolder);
// Back to the state of program start (tests).
void QmLogReset();

}  // namespace korvex::macros
