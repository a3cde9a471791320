#pragma once
// Projekt > Exportieren > "S7-&Bausteine": blocks chosen in "Baustein öffnen" are written as
// one STL source file (".awl") that the user names.

#include <string>
#include <vector>

namespace korvex::editors::ui {

// The block names of block files: "FB1.S7" gives "FB1", "Motor.udt" the UDT "Motor".
std::vector<std::string> BlockNamesOfFiles(const std::vector<std::string>& files);

// Asks for the blocks and the file and exports; errors are shown.
void ExportBlocksAsSource();

}  // namespace korvex::editors::ui
