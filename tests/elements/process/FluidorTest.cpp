// The fluidor in small plants: products touching it become liquid in the tank it was bound
// to at the start (their volume times the ratio), or in the bottle passing under it, which
// keeps the liquid through the plant file; nothing happens without a container, the
// container is never liquefied itself, and the record comes back from the plant file.

#include "ProcessFixture.h"

#include "core/ZStream.h"
#include "core/ZStreamErrors.h"
#include "elements/material/ElSpiegel.h"
#include "elements/process/ElFluidor.h"
#include "plant/ElDyn.h"
#include "support/PlantStream.h"

using process_test::ProcessTest;

namespace {

constexpr int32_t M = 1000000;

// Fixture for the fluidor tests. Make places the fluidor by its lower corner, while Box takes the
// centre of the product, so positions passed to the two can't be compared directly.
class Fluidor : public ProcessTest {
protected:
    TElFluidor* Make(TVect pos, TVect size = {200000, 200000, 200000}) {
        auto* f = korvex::CreateElement<TElFluidor>();
        f->SetElName("Fluidor");
        f->SetAbsPosOhneLastMove(pos);
        f->SetSize(size);
        f->Tic1();
        UnDoList().Clear();
        return f;
    }
    // A cube with the basic data of an ordinary product, neither fillable nor marked in any other
    // way by the test.
    static TElDynamik* Box(TVect centre, int32_t edge = 100000) {
        TDynBaseData base;
        base.Init(nullptr, 0);
        return korvex::CreateDynamik(centre, {edge, edge, edge}, base);
    }
};

TEST_F(Fluidor, ATouchingProductBecomesItsVolumeTimesTheRatioInTheTank) {
    struct Case {
        double ratio;
        int32_t edge;
        double added;
    } cases[] = {{1.0, 100000, 0.001}, {0.5, 100000, 0.0005}, {1.0, 200000, 0.008}};
    // A cube of 0.1 m has 0.001 m³ and one of 0.2 m has 0.008 m³, and the ratio multiplies that
    // volume. The ratio of 0.5 thus leaves 0.0005 m³ in the tank.
    for (const Case& c : cases) {
        // Each case starts from an empty plant, so the origin and the media have to be made again.
        // This also keeps Oel as medium 1 in every round.
        korvex::ClearPlant();
        Origin = NewElUrsprung();
        Medium(1000, "Wasser");
        Medium(800, "Oel");
        TElTopf* t = Tank("T", {0, 0, 0}, {M, M, M}, 0.1, 0);
        // The fluidor reaches from 0.9 to 1.1 m and so across the tank's upper edge at 1 m, which
        // lets it bind to the tank while the product overlaps it.
        TElFluidor* f = Make({400000, 400000, 900000});
        f->FMedNr1 = 1;
        f->FMedV1 = c.ratio;
        TElDynamik* p = Box({500000, 500000, 1000000}, c.edge);
        Prepare();
        ASSERT_EQ(f->FTarget.FTopf, t);
        Scan();
        EXPECT_TRUE(p->FModulIsUnTot) << "the product is gone";
        EXPECT_NEAR(t->Mischung.GetAnteil(1), c.added, 1e-12) << c.ratio;
        EXPECT_NEAR(t->Mischung.FMenge_m3, 0.1 + c.added, 1e-9);
    }
}

TEST_F(Fluidor, WithoutAContainerTouchingProductsStay) {
    Medium(1000);
    TElFluidor* f = Make({0, 0, 0});
    // With the warning off the start goes on without asking about the missing container, so the
    // fluidor stays unbound.
    f->FTarget.FWarnen = false;
    TElDynamik* p = Box({100000, 100000, 2000000});
    p->SetAbsPos({50000, 50000, 100000});  // touching the fluidor's top
    Prepare();
    Scan();
    EXPECT_FALSE(p->FModulIsUnTot);
    EXPECT_FALSE(f->FTarget.FZugeordnet);
}

// Finds the one liquid surface in the plant, or null if there is none. Surfaces already marked
// dead are passed over, and a second living one is reported as a failure.
TElSpiegel* OnlySurface() {
    TElSpiegel* found = nullptr;
    for (TEl* el : PlantLists().AlleElemente)
        if (auto* s = dynamic_cast<TElSpiegel*>(el); s && !s->FModulIsUnTot) {
            EXPECT_EQ(found, nullptr) << "one surface only";
            found = s;
        }
    return found;
}

TEST_F(Fluidor, ABottleUnderItFillsStaysSolidAndKeepsTheLiquidThroughThePlantFile) {
    Medium(1000, "Wasser");
    Medium(800, "Oel");
    TElFluidor* f = Make({0, 0, 200000});
    f->FMedNr1 = 1;
    f->FTarget.FWarnen = false;
    // A bottle of 100 × 100 × 200 mm standing under the fluidor, touching its bottom.
    TDynBaseData fillable;
    // The fillable flag has to be set before the product is created, since the creation enters it
    // in the list of fillable products checked below.
    fillable.Init(nullptr, 0);
    fillable.DynFillable = true;
    fillable.DynStorable = true;
    TElDynamik* bottle = korvex::CreateDynamik({100000, 100000, 100000}, {100000, 100000, 200000}, fillable);
    bottle->SetMoverStopped(true);
    ASSERT_TRUE(PlantLists().FuellbareDynListe.Contains(bottle));
    // The box lies inside the fluidor, from 0.25 to 0.35 m, and the bottle only touches its bottom
    // at 0.2 m. Its 0.001 m³ fill half of the bottle's 0.002 m³.
    TElDynamik* box = Box({100000, 100000, 300000});
    Prepare();
    Scan();
    EXPECT_FALSE(f->FTarget.FZugeordnet);
    EXPECT_TRUE(box->FModulIsUnTot) << "the box became liquid";
    ASSERT_FALSE(bottle->FModulIsUnTot) << "the bottle is never liquefied";
    ASSERT_NE(bottle->GetMischung(), nullptr);
    EXPECT_NEAR(bottle->GetMischung()->GetAnteil(1), 0.001, 1e-12);
    EXPECT_NEAR(bottle->GetFuellung_SI(), 0.001, 1e-12);
    EXPECT_NEAR(bottle->GetVolumen_SI(), 0.002, 1e-12);
    // Half full: the surface stands halfway up, over the bottle's area, and moves with it.
    TElSpiegel* s = OnlySurface();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->FAbsPos, (TVect{50000, 50000, 100000}));
    EXPECT_EQ(s->FSize, (TVect{100000, 100000, 0}));
    // The bottle's left side moves from 50 to 80 mm, and the surface must have followed after one
    // scan. It is looked up again because it may be a different element by then.
    bottle->RunMoveRelativOhneBrueder({30000, 0, 0});
    Scan();
    EXPECT_EQ(OnlySurface()->FAbsPos.kx, 80000);

    TZStream out;
    out.WriteOpenMemory("plant");
    out.Put(*bottle);
    // Only the bottle was written and only one element comes back, so the surface is not part of
    // the result. From here on the test works with the product read and no longer with the old
    // pointer.
    const std::vector<TEl*> read = korvex::test::ClearAndRead(out);
    ASSERT_EQ(read.size(), 1u);
    auto* back = dynamic_cast<TElDynamik*>(read[0]);
    ASSERT_TRUE(back && back->IsSemiDynamik());
    ASSERT_NE(back->GetMischung(), nullptr);
    EXPECT_NEAR(back->GetMischung()->GetAnteil(1), 0.001, 1e-12);
    EXPECT_TRUE(PlantLists().FuellbareDynListe.Contains(back));

    // A saved content that is no volume is refused with the product's name.
    back->SetElName("Flasche");
    // Writing takes the negative share as it is; the refusal is expected on reading.
    back->GetMischung()->SetAnteil(2, -0.5);
    TZStream bad;
    bad.WriteOpenMemory("plant");
    bad.Put(*back);
    try {
        korvex::test::ClearAndRead(bad);
        ADD_FAILURE() << "a negative share was read";
    } catch (const korvex::EStreamCorrupt& e) {
        EXPECT_NE(std::string(e.what()).find("'Flasche'"), std::string::npos) << e.what();
    }
}

TEST_F(Fluidor, SettingsComeBackFromTheRecord) {
    TElFluidor* f = Make({0, 0, 0});
    // The two media and their ratios all differ from one another, so fields swapped in the record
    // would show up.
    f->FMedNr1 = 3;
    f->FMedV1 = 0.25;
    f->FMedNr2 = 2;
    f->FMedV2 = 0.75;
    f->FFluidorOpts = 0xA5;
    f->FTarget.FWarnen = false;
    TZStream out;
    out.WriteOpenMemory();
    out.Put(*f);
    out.Close();
    TZStream in;
    in.ReadOpenMemory(out.TakeBytes());
    auto back = in.GetAs<TElFluidor>();
    in.Close();
    ASSERT_TRUE(back);
    EXPECT_EQ(back->FMedNr1, 3);
    EXPECT_DOUBLE_EQ(back->FMedV1, 0.25);
    EXPECT_EQ(back->FMedNr2, 2);
    EXPECT_DOUBLE_EQ(back->FMedV2, 0.75);
    EXPECT_EQ(back->FFluidorOpts, 0xA5u);
    EXPECT_FALSE(back->FTarget.FWarnen);
    // The test sets neither of these two. A fluidor read back must still look for containers and
    // leave pipes alone.
    EXPECT_TRUE(back->FTarget.FNehmeTopf);
    EXPECT_FALSE(back->FTarget.FNehmeRohr);
}

}  // namespace
