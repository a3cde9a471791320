// The seed run of a fuzz target in the ordinary build: every file of the folders (or the
// files) named on the command line goes through the target once, in name order. The
// regression test of CI; the libFuzzer build brings its own main instead.

#include "FuzzSupport.h"

#include "core/platform/AtomicFile.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    namespace fs = std::filesystem;
    std::vector<fs::path> inputs;
    for (int i = 1; i < argc; ++i) {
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
        LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    }
    std::printf("%zu inputs ran\n", inputs.size());
    return 0;
}
