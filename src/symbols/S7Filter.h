#pragma once
// The block filter lists of the import and the export: "Import.fil" and "Export.fil" in the
// project folder, one block name per line, blanks and tabs removed.

#include <filesystem>
#include <string>
#include <vector>

namespace korvex::symbols {

enum TS7FilterType : uint8_t { sfImport, sfExport };

class TS7Filter {
public:
    static const char* FileName(TS7FilterType typ) { return typ == sfImport ? "Import.fil" : "Export.fil"; }
    // Reads the list of that kind; a missing file is made empty first.
    void ReadFromFile(TS7FilterType typ, const std::filesystem::path& folder);
    void WriteToFile(const std::filesystem::path& folder) const;
    // The list becomes the names, each without blanks and tabs.
    void SetNames(const std::vector<std::string>& names);

    TS7FilterType typ = sfImport;
    std::vector<std::string> Names;
};

}  // namespace korvex::symbols
