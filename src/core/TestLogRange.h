#pragma once
// A part of the test log: a window that shows the log appends only what is new; the
// log's bound.

#include <cstddef>
#include <string>
#include <vector>

namespace korvex {

// The lines from index `first` on; none when the log holds fewer.
std::vector<std::string> TestLogLinesFrom(size_t first);

// The log holds at most this many bytes of text: a run that reports without end (a task
// writing a long text every few milliseconds) fills it up to here, then one line
// (TestLogFullText) says so and further lines are dropped, until the log is cleared (the
// start of the next run).
inline constexpr size_t TestLogLimitBytes = size_t{32} << 20;
std::string TestLogFullText();

}  // namespace korvex
