// The declaration section of block files (the current and the older line records). The
// first byte picks the block kind the section belongs to. A section that loads must save,
// and what it saves must load again and save to the same bytes.

#include "FuzzSupport.h"

#include "core/BoundedReader.h"
#include "core/ByteWriter.h"
#include "core/MakroExceptionBase.h"
#include "plc/blocks/S7DeklaB.h"

namespace {

constexpr TOpt kKinds[] = {FB_Opt, FC_Opt, DB_Opt, OB_Opt, UDTOpt};

std::vector<uint8_t> Saved(TS7DeklaB& d) {
    korvex::ByteWriter w;
    d.SaveToFile(w);
    return w.Take();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace korvex::fuzz;
    return Run([&] {
        if (size < 1) return;
        const TOpt kind = kKinds[data[0] % std::size(kKinds)];
        std::vector<uint8_t> saved;
        {
            // Each load has a budget of its own: the second reads as many lines again.
            korvex::TDeklaLoadBudget budget(DeklaLinesPerInput * korvex::DeklaLineBytes);
            TS7DeklaB d(nullptr, nullptr, kind, 1, nullptr, "X1");
            TLoadMessages messages;
            korvex::BoundedReader in(Bytes(data + 1, size - 1), "X1.S7");
            try {
                d.DeklaLoadFromFile(in, messages);
            } catch (const EMakroException&) {
                return;
            } catch (const korvex::EAbort&) {
                return;
            }
            d.UpdateMainDekla();
            saved = Saved(d);
        }
        korvex::TDeklaLoadBudget budget(DeklaLinesPerInput * korvex::DeklaLineBytes);
        TS7DeklaB again(nullptr, nullptr, kind, 1, nullptr, "X1");
        TLoadMessages messages;
        korvex::BoundedReader in(saved, "X1.S7");
        try {
            again.DeklaLoadFromFile(in, messages);
        } catch (const std::exception& e) {
            Finding(std::string("a declaration section written by the program does not load: ") + e.what());
        }
        SameBytes(saved, Saved(again), "a declaration section written by the program changes when loaded and saved");
    });
}
