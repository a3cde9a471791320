#pragma once
// The controller's data types as user-defined types of the same names: from the TYPE
// declarations of a CoDeSys V2.3 text export ("Compile Types") and from the "dataTypes" of a
// PLCopen XML export. Each type is saved as its block file in the project folder. Types
// that use types declared later in the XML resolve in further passes (at most 21).

#include <cstddef>
#include <string>
#include <vector>

namespace pugi {
class xml_node;
}

namespace korvex::cds {

// Reports through error boxes; raises only for an ARRAY without "[".
void ImportCdsTypeText(const std::string& text, bool nestedComments);
// "Compile Types" of the Omron coupling: the first TYPE of the text is read up to its colon
// as above; Omron type texts are not compiled: the import then ends with "#150105_1800 Not
// implemented yet" and makes no type. A text without TYPE does nothing.
void ImportOmrTypeText(const std::string& text, bool nestedComments);
// The number of passes made (the import stops once neither the unresolved names nor the
// sizes change).
int ImportCdsXmlTypes(const pugi::xml_node& documentElement);
// The block files of the user-defined types in the project's block folder ("*.UDT", any
// case), sorted by name; at most `limit` of them.
std::vector<std::string> ProjectUdtFiles(std::size_t limit = 5000);
// Opens one of those types (its file name) in its editor; a name that is no type of the
// project folder gets the editors' error box.
void OpenUdtFile(const std::string& fileName);

}  // namespace korvex::cds
