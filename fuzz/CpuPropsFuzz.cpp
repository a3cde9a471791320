// The CPU settings file (Props.Cpu). A file that loads must save to bytes that load to the
// same settings.

#include "FuzzSupport.h"

#include "core/MakroExceptionBase.h"
#include "plc/cpu/CpuPropsU.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace korvex::fuzz;
    return Run([&] {
        TCpuProps props;
        try {
            props.ReadBytes(std::vector<uint8_t>(data, data + size));
        } catch (const EMakroException&) {
            return;
        }
        const std::vector<uint8_t> saved = props.FileBytes();
        TCpuProps again;
        try {
            again.ReadBytes(saved);
        } catch (const std::exception& e) {
            Finding(std::string("a settings file written by the program does not load: ") + e.what());
        }
        SameBytes(saved, again.FileBytes(), "a settings file written by the program changes when loaded and saved");
    });
}
