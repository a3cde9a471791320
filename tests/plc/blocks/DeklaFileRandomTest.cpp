// Damaged declaration sections: every damaged copy either loads or is refused with the
// program's exception, never anything else.

#include "BlocksTestSupport.h"
#include "core/ByteWriter.h"

#include "core/BoundedReader.h"
#include "core/MakroExceptionBase.h"

#include <random>
#include <span>

using namespace korvex::test;

namespace {

// Saves one valid section with a struct, a string and an array, then loads 3000 altered copies of
// it. An exception of another type leaves the loop and fails the test.
TEST(DeklaSectionDamage, EveryDamagedCopyLoadsOrIsRefused) {
    RecordedBoxes boxes;
    TS7DeklaB d(nullptr, nullptr, FB_Opt, 2, nullptr, "FB2");
    AddDecl(d, "a", InDekla, "BOOL");
    TS7DL* s = AddDecl(d, "s", StatDekla, "STRUCT");
    AddMember(*s, "x", "INT");
    AddMember(*s, "t", "STRING[4]");
    TS7DL* arr = AddDecl(d, "arr", StatDekla, "ARRAY[1..4] OF BYTE");
    TParaTyp w;
    w.ParaTypI = WordTyp;
    arr->SetArrayPara(w);
    korvex::ByteWriter out;
    d.SaveToFile(out);
    const std::vector<uint8_t> good = out.Take();

    // The fixed seed and the plain remainders repeat the same damage in every run, so a failing
    // round can be reproduced.
    std::mt19937 rng(20261226);
    int loaded = 0, refused = 0;
    for (int round = 0; round < 3000; ++round) {
        std::vector<uint8_t> b = good;
        int changes = 1 + static_cast<int>(rng() % 4);
        for (int c = 0; c < changes; ++c) b[rng() % b.size()] = static_cast<uint8_t>(rng());
        // Rounds 0, 5, 10 and so on are also cut, to a length from 0 to size - 1, so an empty file
        // can occur too.
        if (round % 5 == 0) b.resize(rng() % b.size());
        TS7DeklaB target(nullptr, nullptr, FB_Opt, 2, nullptr, "FB2");
        TLoadMessages messages;
        korvex::BoundedReader r(std::span<const uint8_t>(b), "FB2.S7");
        try {
            target.DeklaLoadFromFile(r, messages);
            ++loaded;
        } catch (const EMakroException&) {
            ++refused;
            // The target is new in each round, so a count of 0 means that no half-read lines were
            // left behind.
            EXPECT_EQ(target.Count(), 0u);
        } catch (const korvex::EAbort&) {
            ++refused;
        }
    }
    EXPECT_GT(refused, 0);
    EXPECT_EQ(loaded + refused, 3000);
}

}  // namespace
