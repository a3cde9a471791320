#pragma once
// An STL source (the program's STL export, the interface wizard's, the L5K data-type
// import's) into blocks of the program: TYPE blocks become UDTs, DATA_BLOCK data blocks (an
// instance of an FB or UDT, or a STRUCT of their own, with initial and actual values),
// FUNCTION, FUNCTION_BLOCK and ORGANIZATION_BLOCK code blocks with their header, VAR sections
// and networks, each statement read as the STL view reads it. Each block is read whole before it is made and
// saved: an error names the source, the line and its text; the blocks before it stay and
// nothing of the faulty block is made. A block of the same kind and number is replaced.

#include <string>
#include <vector>

namespace korvex::editors {

// The names of the blocks made, in source order ("FC 7", "Motor").
std::vector<std::string> ImportAwlSource(const std::vector<std::string>& lines, const std::string& sourceName);

}  // namespace korvex::editors
