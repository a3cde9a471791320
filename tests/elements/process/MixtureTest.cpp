// Media and mixtures: the four transfers with their thresholds, density and mass over the
// defined media, the user's new filling, the media table's slots and the stream layouts.

#include "ProcessFixture.h"

#include <cmath>
#include <limits>

#include "elements/process/FluidMath.h"

using process_test::ProcessTest;

namespace {

// Builds a mixture from pairs of medium number and volume in m³. BestimmeMenge runs after the last
// share, so a test can read FMenge_m3 at once. Without a capacity argument the mixture takes
// UnbegrenzteMenge_m3.
TMischung Of(std::initializer_list<std::pair<int32_t, double>> shares, double capacity = UnbegrenzteMenge_m3) {
    TMischung m(nullptr, capacity);
    for (auto [nr, v] : shares) m.SetAnteil(nr, v);
    m.BestimmeMenge();
    return m;
}

// One row of the table, all in m³. The volume asked for is passed by reference, and rest is what
// that variable must hold after the call.
struct MoveOutCase {
    const char* what;
    double source, asked;
    double moved, rest;
};

class MoveOut : public ::testing::TestWithParam<MoveOutCase> {};

TEST_P(MoveOut, MovesWhatTheSourceHasAndReturnsTheRest) {
    const MoveOutCase& c = GetParam();
    // The fixed 1:3 split makes the composition checkable: a source of 2 holds 0.5 of medium 0 and
    // 1.5 of medium 3.
    TMischung source = Of({{0, c.source * 0.25}, {3, c.source * 0.75}});
    TMischung dest;
    double m = c.asked;
    dest.MoveOutMenge(source, m);
    EXPECT_NEAR(dest.FMenge_m3, c.moved, 1e-15) << c.what;
    EXPECT_NEAR(source.FMenge_m3, c.source - c.moved, 1e-15) << c.what;
    // Compared exactly, because a tolerance would hide the cut-off of tiny rests. Asking for 2 +
    // 1e-15 from a source of 2 leaves about 9e-16 in double arithmetic, and m must still come back
    // as exactly 0.
    EXPECT_EQ(m, c.rest) << c.what;
    // The composition travels with the volume.
    if (c.moved > 0) {
        // Checked as a ratio, so one expected value fits every row. The condition keeps 0/0 out
        // for a row that moves nothing.
        EXPECT_NEAR(dest.GetAnteil(3) / dest.FMenge_m3, 0.75, 1e-15) << c.what;
    }
}

INSTANTIATE_TEST_SUITE_P(Mixtures, MoveOut,
                         ::testing::Values(MoveOutCase{"more than there is", 2, 3, 2, 1},
                                           MoveOutCase{"a rest below 1e-14 counts as given", 2, 2 + 1e-15, 2, 0},
                                           MoveOutCase{"part of it", 2, 0.5, 0.5, 0},
                                           MoveOutCase{"exactly all", 2, 2, 2, 0}));

// The destination holds 0.8 of 1.0, so only 0.2 of the requested 1 fits. The source is mixed 4:1,
// which splits the 0.2 into 0.16 and 0.04. m keeps the undelivered 0.8 and the source drops from 5
// to 4.8.
TEST(Mixtures, MoveInFillsUpToTheCapacityInTheSourcesProportions) {
    TMischung dest = Of({{1, 0.8}}, 1.0);
    TMischung source = Of({{0, 4}, {2, 1}});
    double m = 1;
    dest.MoveInMenge(source, m);
    EXPECT_NEAR(dest.FMenge_m3, 1.0, 1e-15);
    EXPECT_NEAR(m, 0.8, 1e-15);
    EXPECT_NEAR(dest.GetAnteil(0), 0.16, 1e-15);
    EXPECT_NEAR(dest.GetAnteil(2), 0.04, 1e-15);
    EXPECT_NEAR(source.FMenge_m3, 4.8, 1e-14);
}

// An empty source is an ordinary case here: no exception, and both values stay bit for bit the
// same. QuellInMenge raises in the same situation.
TEST(Mixtures, MoveInFromAnEmptySourceChangesNothing) {
    TMischung dest = Of({{1, 0.5}}, 1.0);
    TMischung source;
    double m = 0.3;
    dest.MoveInMenge(source, m);
    EXPECT_EQ(m, 0.3);
    EXPECT_EQ(dest.FMenge_m3, 0.5);
}

// The free room of 2 limits the request of 5, so 3 remain in m. The source's 1:3 split gives
// medium 1 a volume of 1.5. The source must still hold exactly 4, which is the difference from
// MoveInMenge.
TEST(Mixtures, QuellInLeavesTheSourceAndAddsAtMostTheFreeRoom) {
    TMischung source = Of({{0, 1}, {1, 3}});
    TMischung dest(nullptr, 2.0);
    double m = 5;
    dest.QuellInMenge(source, m);
    EXPECT_NEAR(dest.FMenge_m3, 2.0, 1e-15);
    EXPECT_NEAR(dest.GetAnteil(1), 1.5, 1e-15);
    EXPECT_NEAR(m, 3.0, 1e-15);
    EXPECT_EQ(source.FMenge_m3, 4.0);
}

TEST(Mixtures, QuellInFromAnEmptySourceRaisesBeforeChangingAnything) {
    TMischung source;
    TMischung dest = Of({{0, 0.1}});
    double m = 0.2;
    EXPECT_THROW(dest.QuellInMenge(source, m), EFluidMath);
    // The exact comparisons show that the check on the source comes before the first write to the
    // destination or to m.
    EXPECT_EQ(dest.FMenge_m3, 0.1);
    EXPECT_EQ(m, 0.2);
}

TEST(Mixtures, AnalyseOfAnEmptyMixtureRaises) {
    TMischung m;
    // A fraction of an empty mixture has no quantity to divide by, so it raises. With 1 and 3 in
    // the mixture below, medium 5 gives 3/4 = 0.75.
    EXPECT_THROW((void)m.GetAnalyse(0), EFluidMath);
    TMischung n = Of({{2, 1}, {5, 3}});
    EXPECT_DOUBLE_EQ(n.GetAnalyse(5), 0.75);
}

TEST_F(ProcessTest, DensityAndMassCountOnlyDefinedMedia) {
    Medium(1000);
    Medium(800);
    // The two media land in slots 0 and 1, which are the numbers used here: (1000 + 800) / 2 = 900
    // kg/m³, times 2 m³ = 1800 kg.
    TMischung m = Of({{0, 1}, {1, 1}});
    EXPECT_DOUBLE_EQ(m.BestimmeDichte_SI(), 900);
    EXPECT_DOUBLE_EQ(m.BestimmeMasse_SI(), 1800);
    // A share of an undefined medium counts in the quantity only.
    TMischung u = Of({{0, 1}, {7, 1}});
    EXPECT_EQ(u.FMenge_m3, 2);
    // Slot 7 has no medium, so it adds no mass but still counts in the divisor: 1000 kg over 2 m³
    // gives 500.
    EXPECT_DOUBLE_EQ(u.BestimmeDichte_SI(), 500);
    EXPECT_DOUBLE_EQ(u.BestimmeMasse_SI(), 1000);
    TMischung leer;
    // An empty mixture reports a density of 1, neither 0 nor an exception.
    EXPECT_EQ(leer.BestimmeDichte_SI(), 1.0);
}

TEST_F(ProcessTest, UserNeueFuellungKeepsTheCompositionOrSplitsEvenly) {
    for (int i = 0; i < 6; ++i) Medium(1000);
    // Of the slots 0 to 5 only 0, 2 and 5 stay defined, so an empty mixture filled with 3 gets 1
    // in each of them and nothing in the gaps.
    MedienTabelle().Delete(1);
    MedienTabelle().Delete(3);
    MedienTabelle().Delete(4);
    TMischung leer;
    leer.UserNeueFuellung(3);
    EXPECT_DOUBLE_EQ(leer.GetAnteil(0), 1);
    EXPECT_DOUBLE_EQ(leer.GetAnteil(2), 1);
    EXPECT_DOUBLE_EQ(leer.GetAnteil(5), 1);
    EXPECT_EQ(leer.GetAnteil(1), 0);
    // A mixture with contents is scaled, not split anew: 2 over 4 halves both shares. Medium 1
    // keeps its part although its slot was deleted above.
    TMischung voll = Of({{0, 1}, {1, 3}});
    voll.UserNeueFuellung(2);
    EXPECT_DOUBLE_EQ(voll.GetAnteil(0), 0.5);
    EXPECT_DOUBLE_EQ(voll.GetAnteil(1), 1.5);
    EXPECT_DOUBLE_EQ(voll.FMenge_m3, 2);
}

TEST_F(ProcessTest, MediaTakeTheFirstFreeSlotAndNeverAnotherMediumsSlot) {
    EXPECT_EQ(Medium(1000)->MediumName, "Medium1");
    Medium(1000);
    Medium(1000);
    MedienTabelle().Delete(1);
    // The freed slot 1 is reused before a higher one, and the default name follows the slot:
    // number 1 becomes Medium2.
    TMedium* again = MedienTabelle().NewMedium();
    EXPECT_EQ(again->Nr, 1);
    EXPECT_EQ(again->MediumName, "Medium2");
    while (MedienTabelle().FreierSlot() >= 0) Medium(1000);
    TMedium* first = MedienTabelle().Get(0);
    EXPECT_THROW(MedienTabelle().NewMedium(), EMakroException);
    // The same pointer shows that the refused creation on a full table replaced nothing.
    EXPECT_EQ(MedienTabelle().Get(0), first);
    EXPECT_THROW(MedienTabelle().CreateMitNummer(4), EMakroException);
}

TEST_F(ProcessTest, MediumRecordsRoundTripAndOldDensitiesAreGramsPerCubicCentimetre) {
    TMedium* w = Medium(998.2, "Wasser");
    w->Viskositaet = 0.001;
    // Version 83, the code of 'S', reads back what the table stores today. For 81 the bytes are
    // replaced by a record with density 1.0, which must load as 1000 kg/m³.
    for (int32_t version : {83, 81}) {
        TZStream out;
        out.WriteOpenMemory();
        MedienTabelle().StoreMedien(out);
        out.Close();
        std::vector<uint8_t> bytes = out.TakeBytes();
        if (version == 81) {
            // The same record with the density of an old file.
            TZStream old;
            old.WriteOpenMemory();
            TMedium probe;
            probe.Nr = 0;
            probe.MediumName = "Wasser";
            probe.Dichte_kg_m3 = 1.0;
            probe.Viskositaet = 0.001;
            old.Put(probe);
            old.Close();
            bytes = old.TakeBytes();
        }
        // The slot must be empty before loading, since a record for a taken slot is refused.
        MedienTabelle().FreeMedien();
        StreamFileVersion = version;
        TZStream in;
        in.ReadOpenMemory(bytes);
        std::unique_ptr<TQuark> q = in.Get();
        in.Close();
        // Set back before the assertions, because a failed ASSERT leaves the test at once and the
        // old version would stay set.
        StreamFileVersion = 'S';
        ASSERT_TRUE(korvex::TakeMediumRecord(q));
        const TMedium* m = MedienTabelle().Get(0);
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(m->MediumName, "Wasser");
        EXPECT_DOUBLE_EQ(m->Dichte_kg_m3, version == 81 ? 1000.0 : 998.2) << version;
        EXPECT_DOUBLE_EQ(m->Viskositaet, 0.001);
    }
}

TEST_F(ProcessTest, AMediumRecordForATakenSlotIsRefusedAndTheTableStays) {
    TMedium* keep = Medium(700, "Oel");
    auto dup = std::make_unique<TMedium>();
    dup->Nr = 0;
    dup->MediumName = "Doppelt";
    EXPECT_THROW(MedienTabelle().TakeLoaded(std::move(dup)), EMakroException);
    auto bad = std::make_unique<TMedium>();
    // Numbers run from 0 to 15, so 16 is the first one out of range.
    bad->Nr = 16;
    EXPECT_THROW(MedienTabelle().TakeLoaded(std::move(bad)), EMakroException);
    EXPECT_EQ(MedienTabelle().Get(0), keep);
}

TEST(Mixtures, SavingReplacesNaNSharesInTheMixtureAndWritesZero) {
    TMischung m = Of({{0, 1}});
    m.SetAnteil(4, std::numeric_limits<double>::quiet_NaN());
    m.SetAnteil(5, std::numeric_limits<double>::infinity());
    TZStream out;
    out.WriteOpenMemory();
    m.SaveToZStream(out);
    out.Close();
    // Saving changes the mixture itself: the NaN becomes 0 in memory as well as in the stream,
    // while infinity is left alone.
    EXPECT_EQ(m.GetAnteil(4), 0);
    EXPECT_TRUE(std::isinf(m.GetAnteil(5)));
    TZStream in;
    in.ReadOpenMemory(out.TakeBytes());
    TMischung back;
    back.LoadFromZStream(in);
    EXPECT_EQ(back.GetAnteil(4), 0);
    EXPECT_EQ(back.GetAnteil(0), 1);
    // Sixteen shares of 8 bytes each make up the whole record.
    EXPECT_EQ(in.FilePos(), 128u);
}

TEST(Mixtures, TheOldLayoutHoldsFractionsOfTheOwnersQuantity) {
    TZStream out;
    out.WriteOpenMemory();
    // Sixteen fractions and one density, 17 reals or 136 bytes. With the quantity 4.0 handed to
    // the loader, 0.25 becomes 1 m³ and 0.75 becomes 3 m³.
    for (int i = 0; i < MedienAnzahl; ++i) out.WriteReal(i == 2 ? 0.25 : (i == 3 ? 0.75 : 0));
    out.WriteReal(950);
    out.Close();
    TZStream in;
    in.ReadOpenMemory(out.TakeBytes());
    TMischung m;
    m.LoadFromZStreamV32(in, 4.0);
    EXPECT_EQ(in.FilePos(), 136u);
    EXPECT_DOUBLE_EQ(m.GetAnteil(2), 1.0);
    EXPECT_DOUBLE_EQ(m.GetAnteil(3), 3.0);
    EXPECT_DOUBLE_EQ(m.FMenge_m3, 4.0);
    // The stored density is kept as read; no medium is defined here from which it could be worked
    // out.
    EXPECT_EQ(m.V32Dichte_SI, 950);
}

}  // namespace
