#pragma once
// The controller's data types as user-defined types of the same names: from the TYPE
// declarations of a CoDeSys V2.3 text export ("Compile Types") and from the "dataTypes" of a
// PLCopen XML export. Each type is saved as its block file in the project folder. Types
// that use types declared later in the XML resolve in further passes (at most 21).

#include <string>

namespace pugi {
class xml_node;
}

namespace korvex::cds {

// Reports through error boxes; raises only for an ARRAY without "[".
void ImportCdsTypeText(const std::string& text, bool nestedComments);
// The number of passes made (the import stops once neither the unresolved names nor the
// sizes change).
int ImportCdsXmlTypes(const pugi::xml_node& documentElement);

}  // namespace korvex::cds
