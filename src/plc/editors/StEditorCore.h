#pragma once
// The structured-text editor without its window: the compiler's messages as the message
// pane lists them ("Zeile n : ..."), the name "Speichern unter" gives a block file, and the
// watch values file of the project ("WatchValues.xml").

#include <cstdint>
#include <filesystem>
#include <pugixml.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "core/ErrList.h"

namespace korvex::editors {

// The 0-based line of a character position of the text (a position behind the end counts
// as the last line).
int32_t StLineOfPos(std::string_view text, int32_t pos);

// One line per message: with a position "Zeile " + its line + 1 + " : " + the text, else
// the text; `Caret` is the first message's position when it has one, else -1.
struct TStMessages {
    std::vector<std::string> Lines;
    int32_t Caret = -1;
};
TStMessages StMessages(std::string_view text, const TErrList& errors);

// ".ST" appended unless the name ends in ".ST" (any case).
std::string SaveAsTavuName(std::string name);

// The watch values of the structured-text editors live in the project folder.
std::filesystem::path StWatchFile(const std::filesystem::path& projectFolder);
// The document of the watch values file; a missing file gives an empty document, a broken
// one raises EMakroException with the file and the place of the fault.
void LoadStWatchDoc(const std::filesystem::path& file, pugi::xml_document& doc);
// The node "GlobalWatchTest" below the document element ("DocumentElement" when the
// document has none), made when missing.
pugi::xml_node StWatchNode(pugi::xml_document& doc);
// Saved through the atomic save; raises the file error.
void SaveStWatchDoc(const pugi::xml_document& doc, const std::filesystem::path& file);

}  // namespace korvex::editors
