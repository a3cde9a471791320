// Plant files: the stream's version, then element records of any registered class (the
// seeds hold one of every class). What loads goes through the after-load steps; then the
// plant is written, and what the program writes must load again.

#include "FuzzSupport.h"

#include "core/MakroExceptionBase.h"
#include "core/ZStream.h"
#include "plant/El.h"
#include "plant/ElStatik.h"
#include "plant/ElUrsprung.h"
#include "plant/ModulFactory.h"
#include "plant/PlantLists.h"

namespace {

// The records of a stream with its version in front; false when the program refuses it,
// with its reason in `why`.
bool Load(std::vector<uint8_t> bytes, std::string& why) {
    TZStream in;
    in.ReadOpenMemory(std::move(bytes), "Anlage.SAN");
    try {
        in.ReadStreamFileVersion();
        for (TEl* el : korvex::ReadElementRecords(in)) el->EdiDoAfterLoad();
    } catch (const EMakroException& e) {
        why = e.what();
        return false;
    } catch (const korvex::EAbort&) {
        why = "aborted";
        return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace korvex::fuzz;
    return Run([&] {
        std::string why;
        if (!Load(std::vector<uint8_t>(data, data + size), why) || !Ursprung()) return;
        TZStream out;
        out.WriteOpenMemory("Anlage.SAN");
        out.WriteStreamFileVersion();
        Ursprung()->SpeichereEl(out, true);
        out.Close();
        std::vector<uint8_t> saved = out.TakeBytes();
        korvex::ClearPlant();
        if (!Load(std::move(saved), why)) Finding("a plant written by the program does not load: " + why);
    });
}
