#pragma once
// The entry through which generated STL source (the L5K data-type import, the interface
// wizard, a source file the user picks) becomes blocks of the program. The compiler's
// floor installs the importer; the symbol floor only hands the lines over.

#include <functional>
#include <string>
#include <vector>

namespace korvex::symbols {

// `sourceName` names the text in error messages (a file name).
using TAwlImporter = std::function<void(const std::vector<std::string>& lines, const std::string& sourceName)>;
void SetAwlImporter(TAwlImporter importer);
bool AwlImporterInstalled();

// Imports the lines; a call while an import runs returns at once. Without an importer
// installed, EMakroException.
void ImportAwlStrings(const std::vector<std::string>& lines, const std::string& sourceName);

}  // namespace korvex::symbols
