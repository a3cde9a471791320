// Stored forms of element features: the first byte chooses the reader (0 the poly-line,
// 1 the flush alignment, 2 the alignment's older one-word form), the rest is the record.
// What loads must store to bytes that load to the same bytes again.

#include "FuzzSupport.h"

#include "core/MakroExceptionBase.h"
#include "core/ZStream.h"
#include "elements/features/FeatureBuendig.h"
#include "elements/features/FeatureMultiLine.h"

namespace {

template <class F>
std::vector<uint8_t> Stored(const F& f) {
    TZStream out;
    out.WriteOpenMemory("feature");
    f.StoreFeature(out);
    out.Close();
    return out.TakeBytes();
}

// The first object takes the input through the given loader; the second always reads with
// LoadFeature, because its bytes come from StoreFeature. With LoadV40 as the loader, the older
// form must therefore survive being stored and read back in the present one.
template <class F, class Load>
void RoundTrip(F& first, F& second, std::vector<uint8_t> bytes, Load load) {
    using namespace korvex::fuzz;
    try {
        TZStream in;
        in.ReadOpenMemory(std::move(bytes), "feature");
        load(first, in);
    } catch (const EMakroException&) {
        // Only EMakroException counts as a refusal of the input; other exceptions are not caught
        // here and leave the target.
        return;
    }
    const std::vector<uint8_t> saved = Stored(first);
    try {
        TZStream again;
        again.ReadOpenMemory(saved, "feature");
        second.LoadFeature(again);
    } catch (const std::exception& e) {
        Finding(std::string("a feature written by the program does not load: ") + e.what());
    }
    SameBytes(saved, Stored(second), "a feature written by the program changes when loaded and stored");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace korvex::fuzz;
    return Run([&] {
        if (size == 0) return;
        std::vector<uint8_t> record(data + 1, data + size);
        // A first byte of 7 gives 7 % 3 = 1, the flush alignment. An input of one byte still runs
        // its reader, on an empty record.
        switch (data[0] % 3) {
            case 0: {
                // The two objects start from different points, so a value that is stored but not
                // set by the load differs between the saves instead of matching by chance.
                TFeatureMultiLine a(nullptr, 0, {1000000, 500000, 0}), b(nullptr, 0, {1, 1, 0});
                RoundTrip(a, b, std::move(record), [](TFeatureMultiLine& f, TZStream& s) { f.LoadFeature(s); });
                break;
            }
            case 1: {
                TFeatureBuendig a(nullptr, 0), b(nullptr, 0);
                RoundTrip(a, b, std::move(record), [](TFeatureBuendig& f, TZStream& s) { f.LoadFeature(s); });
                break;
            }
            default: {
                TFeatureBuendig a(nullptr, 0), b(nullptr, 0);
                RoundTrip(a, b, std::move(record), [](TFeatureBuendig& f, TZStream& s) { f.LoadV40(s); });
                break;
            }
        }
    });
}
