// STL programs compiled and run: the input is the statement part of an STL source as the
// program writes it (lines "NETWORK", "TITLE =", labels, statements ended by ";", "//"
// comments). Its statements become OB 1, which is compiled and, when that succeeds, run for
// a few cycles by the emulated CPU. A run that does not end is stopped by the watchdog.

#include "FuzzSupport.h"

#include "core/AsciiText.h"
#include "core/MakroExceptionBase.h"
#include "plc/blocks/S7Bau.h"
#include "plc/compiler/CompileManager.h"
#include "plc/cpu/S7CpuU.h"
#include "plc/types/StlCommand.h"

#include <chrono>
#include <thread>

namespace {

constexpr size_t kMaxLines = 256;

// Fires the CPU's watchdog a few milliseconds into every run, as its timer would after a
// second: an endless loop in an input then costs milliseconds.
void StartWatchDog() {
    static std::once_flag once;
    std::call_once(once, [] {
        std::thread([] {
            for (;;) {
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
                WatchDogTimerProc();
            }
        }).detach();
    });
}

// The statements of the text, network by network: of a whole source, those between
// "BEGIN" and the block's end.
void ReadStatements(std::string_view text, TS7Bau& ob1) {
    if (const size_t begin = text.find("\nBEGIN"); begin != std::string_view::npos) {
        text.remove_prefix(begin + 1);
        text.remove_prefix(std::min(text.size(), text.find('\n') + 1));
    }
    size_t lines = 0;
    while (!text.empty() && lines++ < kMaxLines) {
        const size_t nl = text.find('\n');
        std::string line(text.substr(0, nl));
        text.remove_prefix(nl == std::string_view::npos ? text.size() : nl + 1);
        if (const size_t c = line.find("//"); c != std::string::npos) line.erase(c);
        line = korvex::TrimBlanksAndEol(line);
        if (!line.empty() && line.back() == ';') line.pop_back();
        const std::string upper = korvex::UpperAscii(line);
        if (upper.rfind("NETWORK", 0) == 0) {
            if (!ob1.an(ob1.Count() - 1)->IsGanzLeer()) ob1.AddNewNetz();
            continue;
        }
        if (upper.rfind("END_", 0) == 0) break;
        if (line.empty() || upper.rfind("TITLE", 0) == 0) continue;
        auto l = std::make_unique<TS7Line>();
        if (const size_t colon = line.find(':'); colon != std::string::npos && colon <= 4 &&
                                                 line.find('=') == std::string::npos) {
            l->Lbl = korvex::TrimBlanks(line.substr(0, colon));
            line = korvex::TrimBlanks(line.substr(colon + 1));
        }
        int32_t pos = 1;
        l->C = ScanStlCommand(line, pos);
        l->Arga.FSym = korvex::TrimBlanks(line.substr(std::min<size_t>(line.size(), static_cast<size_t>(pos - 1))));
        ob1.an(ob1.Count() - 1)->Add(std::move(l));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace korvex::fuzz;
    return Run([&] {
        StartWatchDog();
        TS7Bau ob1(OB_Opt, 1);
        ReadStatements(Text(data, size), ob1);
        int32_t err = 0;
        try {
            CompileManager().CompileEinBau(ob1, err);
        } catch (const EMakroException&) {
            return;
        }
        if (err != 0) return;
        for (int cycle = 0; cycle < 3; ++cycle) {
            try {
                RunBlock(OB_Opt, 1);
            } catch (const EMakroException&) {
                return;  // a runtime error stops the CPU
            }
        }
    });
}
