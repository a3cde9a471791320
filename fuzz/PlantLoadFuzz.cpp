// Plant files as the program opens them: the plant editor holds a plant of every element
// class, then reads the input as a whole "Anlage.SAN" (header, id manager, the tree, the
// kept products, groups and media). A file that loads is written and must load again; a
// file that is refused must leave the plant that was there exactly as it was, or an empty
// one, and say why with the file's name.

#include "FuzzSupport.h"

#include "core/MakroExceptionBase.h"
#include "core/ZStreamErrors.h"
#include "plant/ElUrsprung.h"
#include "plant/ModulFactory.h"
#include "shell/AnlageEdit.h"

#include <memory>
#include <string>
#include <vector>

namespace {

using korvex::shell::TAnlageEdit;

// Made once and kept to the end of the process: its destructor would clear a plant after the
// plant's own globals went.
TAnlageEdit& Edit() {
    static TAnlageEdit* edit = new TAnlageEdit;
    return *edit;
}

// The plant that is open when the input is read: one element of every class that can be
// made under the origin, as the program writes it.
const std::vector<uint8_t>& PlantBefore() {
    static const std::vector<uint8_t> bytes = [] {
        Edit().NewAnlageEdit();
        for (const TModulTypeInfo& type : TModulTypeRegistry::Instance().ElementTypes()) {
            if (Ursprung()->ZStreamName() == type.StreamName) continue;
            try {
                korvex::CreateElementByName(type.StreamName);
            } catch (const std::exception&) {
                // a class that needs a father of its own kind is left out
            }
        }
        std::vector<uint8_t> b = Edit().WriteAnlageBytes();
        korvex::fuzz::ResetAfterInput();
        return b;
    }();
    return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace korvex::fuzz;
    return Run([&] {
        const std::vector<uint8_t>& before = PlantBefore();
        TAnlageEdit& edit = Edit();
        try {
            edit.ReadAnlageBytes(before, "Anlage.SAN");
        } catch (const std::exception& e) {
            Finding(std::string("the plant written by the program does not load: ") + e.what());
        }
        const std::vector<uint8_t> open = edit.WriteAnlageBytes();
        try {
            edit.ReadAnlageBytes(std::vector<uint8_t>(data, data + size), "Anlage.SAN");
        } catch (const EMakroException& e) {
            const std::string why = e.what();
            // The version's own texts (a file too old or too new) stand alone.
            if (why.find("Anlage.SAN") == std::string::npos && !dynamic_cast<const korvex::EStreamFileVersion*>(&e))
                Finding("a refusal without the file's name: " + why);
            if (!Ursprung()) Finding("no plant after a refused file: " + why);
            // The old plant stays (a header refused before anything was cleared) or comes
            // back as a load of it makes it, byte for byte (each load gives the origin's cross
            // new ids); the empty plant is only the last resort, should the program's own
            // copy not load.
            const std::vector<uint8_t> after = edit.WriteAnlageBytes();
            if (after == open) return;
            try {
                edit.ReadAnlageBytes(open, "Anlage.SAN");
            } catch (const std::exception& again) {
                Finding(std::string("the plant written by the program does not load: ") + again.what());
            }
            SameBytes(edit.WriteAnlageBytes(), after, "the plant before a refused file: " + why);
            return;
        } catch (const korvex::EAbort&) {
            Finding("a refused file without a message");
        }
        std::vector<uint8_t> saved;
        try {
            saved = edit.WriteAnlageBytes();
        } catch (const EMakroException& e) {
            Finding(std::string("a plant that loaded cannot be written: ") + e.what());
        }
        try {
            edit.ReadAnlageBytes(saved, "Anlage.SAN");
        } catch (const EMakroException& e) {
            Finding(std::string("a plant written by the program does not load: ") + e.what());
        }
    });
}
