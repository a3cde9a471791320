/*
 * Turns the compiler's errors into message lines, completes the name of a block file and keeps the
 * watch values as XML. The caller owns the XML document: LoadStWatchDoc fills it, StWatchNode
 * finds or makes the node for the values, SaveStWatchDoc writes it back. Nothing is kept between
 * calls.
 */
#include "plc/editors/StEditorCore.h"

#include <algorithm>
#include <sstream>

#include "core/AsciiText.h"
#include "core/MakroExceptionBase.h"
#include "core/platform/AtomicFile.h"

namespace korvex::editors {

namespace {
// Watch tables are a few hundred rows; a file beyond this is no watch values file.
constexpr korvex::platform::FileLimit kWatchFileLimit{size_t{16} << 20, "a watch values file"};
}  // namespace

int32_t StLineOfPos(std::string_view text, int32_t pos) {
    const auto end = static_cast<std::size_t>(std::clamp<int32_t>(pos, 0, static_cast<int32_t>(text.size())));
    return static_cast<int32_t>(std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(end), '\n'));
}

TStMessages StMessages(std::string_view text, const TErrList& errors) {
    TStMessages m;
    for (const TErrInfo& e : errors) {
        if (e.FCharPos < 0)
            m.Lines.push_back(e.FText);
        else
            m.Lines.push_back("Zeile " + std::to_string(StLineOfPos(text, e.FCharPos) + 1) + " : " + e.FText);
    }
    // Only the first message decides: a later one with a position does not move the caret.
    if (!errors.Empty() && errors[0].FCharPos >= 0) m.Caret = errors[0].FCharPos;
    return m;
}

std::string SaveAsTavuName(std::string name) {
    // Only the last extension counts: "Pump.st" stays, "Pump.1" becomes "Pump.1.ST".
    if (korvex::UpperAscii(std::filesystem::path(name).extension().string()) != ".ST") name += ".ST";
    return name;
}

std::filesystem::path StWatchFile(const std::filesystem::path& projectFolder) { return projectFolder / "WatchValues.xml"; }

void LoadStWatchDoc(const std::filesystem::path& file, pugi::xml_document& doc) {
    doc.reset();
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) return;
    const std::string bytes = korvex::platform::ReadWholeFile(file, kWatchFileLimit);
    const pugi::xml_parse_result r = doc.load_buffer(bytes.data(), bytes.size());
    if (!r) {
        // Parsing may leave a partial tree; the caller must not go on with it.
        doc.reset();
        throw EMakroException("#110326_0901\r\nDie Beobachtungswerte '" + file.string() + "' sind fehlerhaft (Zeichen " +
                              std::to_string(r.offset) + "): " + r.description());
    }
}

pugi::xml_node StWatchNode(pugi::xml_document& doc) {
    pugi::xml_node root = doc.document_element();
    if (!root) root = doc.append_child("DocumentElement");
    pugi::xml_node node = root.child("GlobalWatchTest");
    if (!node) node = root.append_child("GlobalWatchTest");
    return node;
}

void SaveStWatchDoc(const pugi::xml_document& doc, const std::filesystem::path& file) {
    std::ostringstream out;
    doc.save(out, "  ");
    korvex::platform::SaveFileIfChanged(file, out.str());
}

}  // namespace korvex::editors
