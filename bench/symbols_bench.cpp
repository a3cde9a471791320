// The project's symbol table: loading a large "Symliste.ASC", and the look-ups by name and
// by address that the compiler makes for every operand.

#include "core/RunModes.h"
#include "plc/blocks/BlockNeighbours.h"
#include "symbols/SymList.h"
#include "symbols/SymbolsRegister.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

// Rows over inputs, outputs, flags and flag words, each with a comment.
std::filesystem::path MakeFile(int32_t rows) {
    const auto dir = std::filesystem::temp_directory_path() / ("korvex_symbols_bench_" + std::to_string(rows));
    std::filesystem::create_directories(dir);
    const auto file = dir / "Symliste.ASC";
    // An existing file is reused, also by later runs. After a change to the row layout, delete the
    // folder or the old rows are still loaded.
    if (std::filesystem::exists(file)) return dir;
    std::ofstream out(file, std::ios::binary);
    static const char* const areas[] = {"E", "A", "M"};
    for (int32_t i = 0; i < rows; ++i) {
        // Fixed columns: symbol at 4, address at 28, type at 40, comment at 50. Each replace swaps
        // equal lengths, so the row stays 130 characters wide.
        std::string line(130, ' ');
        line.replace(0, 4, "126,");
        const std::string sym = "Sym_" + std::to_string(i);
        std::string adr, typ;
        // Every fourth row is a flag word, two bytes apart: row 3 is MW 0, row 7 is MW 2.
        if (i % 4 == 3) {
            adr = "MW " + std::to_string(2 * (i / 4));
            typ = "INT";
        } else {
            // 24 rows share a byte number, 8 bits in each of 3 areas: row 100 is A 4.1.
            adr = std::string(areas[i % 3]) + " " + std::to_string(i / 24) + "." + std::to_string((i / 3) % 8);
            typ = "BOOL";
        }
        line.replace(4, sym.size(), sym);
        line.replace(28, adr.size(), adr);
        line.replace(40, typ.size(), typ);
        line.replace(50, 20, "Kommentar der Zeile ");
        out << line << "\r\n";
    }
    return dir;
}

void Prepare() {
    static bool done = false;
    // Every benchmark calls this first, but the registration must run once per process.
    if (done) return;
    RegisterVclThread();
    korvex::symbols::RegisterSymbols();
    done = true;
}

void BM_LoadSymliste(benchmark::State& state) {
    Prepare();
    const auto dir = MakeFile(static_cast<int32_t>(state.range(0)));
    for (auto _ : state) {
        GlobalSymList().LoadSymList(dir);
        benchmark::DoNotOptimize(GlobalSymList().Count());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_LoadSymliste)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_LookupByName(benchmark::State& state) {
    Prepare();
    GlobalSymList().LoadSymList(MakeFile(100000));
    TAdrs a;
    TParaTyp t;
    int32_t i = 0;
    for (auto _ : state) {
        const std::string name = "Sym_" + std::to_string(i);
        benchmark::DoNotOptimize(korvex::BlockNeighbours().GiveAdr(name, nullptr, a, t));
        // 7919 shares no factor with 100,000, so every name is asked for once before one repeats,
        // and each is in the file.
        i = (i + 7919) % 100000;
    }
}
BENCHMARK(BM_LookupByName);

void BM_LookupByAddress(benchmark::State& state) {
    Prepare();
    GlobalSymList().LoadSymList(MakeFile(100000));
    TSyms s;
    uint16_t b = 0;
    for (auto _ : state) {
        // Bits 1 and 5 of the input bytes have no row, because those rows became flag words. A
        // quarter of the look-ups therefore ask for an address the file lacks, such as E 1.5 at b
        // = 13.
        benchmark::DoNotOptimize(korvex::BlockNeighbours().GiveSyms(TAdrs{static_cast<uint16_t>(b % 8), static_cast<uint16_t>(b / 8 % 4000), 0, E__Opt, 0}, s, nullptr));
        // Wraps at 65,536. The step is odd, so b takes every value before repeating.
        b = static_cast<uint16_t>(b + 13);
    }
}
BENCHMARK(BM_LookupByAddress);

}  // namespace
