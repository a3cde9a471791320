// Code block files. The first byte picks the block the file is read as (OB 1, FB 1, FC 1,
// OB 100), the rest is the file. A file that loads must save, and what it saves must load
// again and save to the same bytes.

#include "FuzzSupport.h"

#include "core/MakroExceptionBase.h"
#include "plc/blocks/S7Bau.h"

namespace {

struct Target {
    TOpt Kind;
    uint16_t Nr;
    const char* FileName;
};
constexpr Target kTargets[] = {{OB_Opt, 1, "OB1.S7"}, {FB_Opt, 1, "FB1.S7"}, {FC_Opt, 1, "FC1.S7"},
                               {OB_Opt, 100, "OB100.S7"}};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace korvex::fuzz;
    return Run([&] {
        if (size < 1) return;
        const Target& t = kTargets[data[0] % std::size(kTargets)];
        std::vector<uint8_t> saved;
        {
            // Each load has a budget of its own: the second reads as many lines again.
            korvex::TDeklaLoadBudget budget(DeklaLinesPerInput * korvex::DeklaLineBytes);
            TS7Bau block(t.Kind, t.Nr);
            try {
                block.LoadCodeFromBytes(Bytes(data + 1, size - 1), t.FileName);
            } catch (const EMakroException&) {
                return;  // refused with the program's own error
            } catch (const korvex::EAbort&) {
                return;  // a newer file: the user was told
            }
            saved = block.FileBytes();
        }
        korvex::TDeklaLoadBudget budget(DeklaLinesPerInput * korvex::DeklaLineBytes);
        TS7Bau again(t.Kind, t.Nr);
        try {
            again.LoadCodeFromBytes(saved, t.FileName);
        } catch (const std::exception& e) {
            Finding(std::string("a block file written by the program does not load: ") + e.what());
        }
        SameBytes(saved, again.FileBytes(), "a block file written by the program changes when loaded and saved");
    });
}
