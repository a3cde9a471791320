// The seed run of the fuzz targets in the ordinary build: the first argument names the
// target, and every file of the folders (or the files) named after it goes through that
// target once, in name order. The regression test of CI; the libFuzzer build brings its own
// main to each target instead.

#include "FuzzSupport.h"

#include "core/platform/AtomicFile.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#define KORVEX_FUZZ_ENTRY(name) extern "C" int KorvexFuzzEntry_##name(const uint8_t* data, size_t size);
#include "FuzzEntries.inc"
#undef KORVEX_FUZZ_ENTRY

namespace {

struct TFuzzEntry {
    std::string_view name;
    int (*run)(const uint8_t*, size_t);
};

constexpr TFuzzEntry kEntries[] = {
#define KORVEX_FUZZ_ENTRY(name) {#name, &KorvexFuzzEntry_##name},
#include "FuzzEntries.inc"
#undef KORVEX_FUZZ_ENTRY
};

}  // namespace

int main(int argc, char** argv) {
    namespace fs = std::filesystem;
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <target> <seed folder or file>...\n", argv[0]);
        return 1;
    }
    const TFuzzEntry* entry = nullptr;
    for (const auto& e : kEntries)
        if (e.name == argv[1]) entry = &e;
    if (!entry) {
        std::fprintf(stderr, "no fuzz target \"%s\"\n", argv[1]);
        return 1;
    }
    std::vector<fs::path> inputs;
    for (int i = 2; i < argc; ++i) {
        // Absolute: the target works in a folder of its own once the first input ran.
        const fs::path p = fs::absolute(argv[i]);
        if (fs::is_directory(p)) {
            for (const auto& e : fs::recursive_directory_iterator(p))
                if (e.is_regular_file()) inputs.push_back(e.path());
        } else {
            inputs.push_back(p);
        }
    }
    std::sort(inputs.begin(), inputs.end());
    if (inputs.empty()) {
        std::fprintf(stderr, "no seeds given\n");
        return 1;
    }
    // Seeds are small; the limit keeps a wrong argument from being read whole.
    constexpr korvex::platform::FileLimit seedLimit{size_t{16} << 20, "a seed file"};
    for (const auto& p : inputs) {
        const std::string bytes = korvex::platform::ReadWholeFile(p, seedLimit);
        entry->run(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    }
    std::printf("%zu inputs ran\n", inputs.size());
    return 0;
}
