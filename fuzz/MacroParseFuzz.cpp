// Macro texts: prepared and parsed as the command-line run parses a macro file. A text that
// is no macro is refused with its error; nothing else may happen (a crash, a hang, a parse
// that reads beyond its lines). Units named by EXTERNAL are not there: the run is a test
// series, so a missing unit passes silently.

#include "FuzzSupport.h"

#include "core/RunModes.h"
#include "core/platform/TextCodec.h"
#include "macros/MakroPrg.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace korvex::fuzz;
    return Run([&] {
        QmTestSeriesMode = true;
        const std::string text = korvex::platform::Win1252ToUtf8(Text(data, size));
        try {
            korvex::macros::ParseMakroProgram(PrepareMakroSource({text}));
        } catch (const std::exception&) {
            // refused with its message
        }
        QmTestSeriesMode = false;
    });
}
