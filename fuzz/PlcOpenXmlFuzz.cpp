// The variables of a CoDeSys / PLCopen XML export: every "variable" element of the document
// is read into a declaration, which is then laid out and written as source text.

#include "FuzzSupport.h"

#include "core/MakroExceptionBase.h"
#include "plc/blocks/DeklaQuelle.h"

#include <pugixml.hpp>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace korvex::fuzz;
    return Run([&] {
        auto doc = std::make_shared<pugi::xml_document>();
        if (!doc->load_buffer(data, size)) return;
        const std::shared_ptr<const pugi::xml_document> shared = doc;
        korvex::TDeklaLoadBudget budget(DeklaLinesPerInput * korvex::DeklaLineBytes);
        TS7DeklaB dekla(nullptr, nullptr, DB_Opt, 1, nullptr, "GVL");
        std::vector<std::string> unresolved, fehler;
        int read = 0;
        for (const pugi::xpath_node& v : doc->select_nodes("//variable")) {
            if (++read > 200) break;
            try {
                LoadFromCoDeSysXml(XmlNodeRef(shared, v.node()), dekla, "GVL", "GVL", unresolved, fehler);
            } catch (const EMakroException&) {
                // A refused list is a right answer; the next one is read all the same.
            }
        }
        try {
            dekla.UpdateMainDekla();
            std::string indent, out;
            auto writer = DeklaQuellLines(indent);
            for (const auto& l : dekla) writer(*l, out);
        } catch (const EMakroException&) {
            // A refused declaration is a right answer; the sanitizers judge the rest.
        }
    });
}
