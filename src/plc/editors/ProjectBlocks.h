#pragma once
// The code blocks of the project folder's "*.S7" files, in name order, each taken from the
// program's block list and loaded from its file when it is not loaded yet, so that a walk
// over the program meets every block whether or not it ran or was opened.

#include <vector>

#include "plc/types/OperandRecords.h"

class TS7Bau;

namespace korvex::editors {

// The blocks whose kind `accept` takes; a file without a block of its kind is passed over.
std::vector<TS7Bau*> ProjectCodeBlocks(bool (*accept)(TOpt kind));

}  // namespace korvex::editors
