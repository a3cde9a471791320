#pragma once
// A part of the test log: a window that shows the log appends only what is new.

#include <cstddef>
#include <string>
#include <vector>

namespace korvex {

// The lines from index `first` on; none when the log holds fewer.
std::vector<std::string> TestLogLinesFrom(size_t first);

}  // namespace korvex
