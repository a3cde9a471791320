// Data-block files, the current and the older layout. A file that loads gives its source
// text and its values in CPU memory.

#include "FuzzSupport.h"

#include "core/MakroExceptionBase.h"
#include "plc/blocks/S7DB.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace korvex::fuzz;
    return Run([&] {
        korvex::TDeklaLoadBudget budget(DeklaLinesPerInput * korvex::DeklaLineBytes);
        TS7DB db(DB_Opt, NrSym(1), nullptr);
        int32_t err = 0;
        try {
            db.DataBlockLoadFromBytes(std::string(Text(data, size)), "DB1.S7", err);
            (void)db.QuelleText(false, false);
            (void)db.ByteSize();
        } catch (const EMakroException&) {
            // A refused file is a right answer; the sanitizers judge the rest.
        } catch (const korvex::EAbort&) {
            // So is an abort of the load.
        }
    });
}
