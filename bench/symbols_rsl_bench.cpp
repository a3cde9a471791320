// The tag/alias list of a large L5K project: 20,000 controller tags and 5,000 aliases (to
// bits of tags and to module paths) read, listed and resolved. Target: under 2 s.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "symbols/RsLogixDataTypeImportU.h"

namespace {

using namespace korvex::symbols;

std::string BigProject() {
    std::string t = "CONTROLLER C ()\r\nMODULE Local ()\r\nEND_MODULE\r\nTAG\r\n";
    for (int i = 0; i < 20000; ++i) t += "  T" + std::to_string(i) + " : DINT (Description := \"tag " + std::to_string(i) + "\");\r\n";
    for (int i = 0; i < 5000; ++i) {
        if (i % 2) t += "  A" + std::to_string(i) + " OF T" + std::to_string(i * 3) + "." + std::to_string(i % 32) + ";\r\n";
        else t += "  A" + std::to_string(i) + " OF Local:" + std::to_string(i % 16) + ":I.Data." + std::to_string(i % 32) + ";\r\n";
    }
    return t + "END_TAG\r\nEND_CONTROLLER\r\n";
}

void BM_ReadAndResolveTagsAndAliases(benchmark::State& state) {
    const std::string text = BigProject();
    for (auto _ : state) {
        std::vector<std::string> lines;
        std::vector<std::unique_ptr<TRslTagOf>> tags;
        ReadL5kTags(text, lines, tags);
        TTagAliasListNew list;
        for (auto& t : tags) list.Add(std::move(t));
        list.SetzeAliase();
        list.Renumber();
        benchmark::DoNotOptimize(list.Count());
    }
}
BENCHMARK(BM_ReadAndResolveTagsAndAliases)->Unit(benchmark::kMillisecond);

}  // namespace
