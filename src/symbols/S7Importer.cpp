#include "symbols/S7Importer.h"

#include "core/MakroExceptionBase.h"
#include "core/ScopeGuard.h"

namespace korvex::symbols {

namespace {
TAwlImporter& Importer() {
    static TAwlImporter importer;
    return importer;
}
bool& Running() {
    static bool running = false;
    return running;
}
}  // namespace

void SetAwlImporter(TAwlImporter importer) { Importer() = std::move(importer); }
bool AwlImporterInstalled() { return static_cast<bool>(Importer()); }

void ImportAwlStrings(const std::vector<std::string>& lines, const std::string& sourceName) {
    if (Running()) return;
    if (!Importer()) throw EMakroException("Kein AWL-Import vorhanden: " + sourceName);
    Running() = true;
    korvex::ScopeExit done([] { Running() = false; });
    const TAwlImporter importer = Importer();
    importer(lines, sourceName);
}

}  // namespace korvex::symbols
