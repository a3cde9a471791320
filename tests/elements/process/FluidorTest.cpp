// The fluidor in small plants: products touching it become liquid in the tank it was bound
// to at the start (their volume times the ratio), nothing happens without a container, the
// container is never liquefied itself, and the record comes back from the plant file.

#include "ProcessFixture.h"

#include "core/ZStream.h"
#include "elements/process/ElFluidor.h"
#include "plant/ElDyn.h"

using process_test::ProcessTest;

namespace {

constexpr int32_t M = 1000000;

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
    for (const Case& c : cases) {
        korvex::ClearPlant();
        Origin = NewElUrsprung();
        Medium(1000, "Wasser");
        Medium(800, "Oel");
        TElTopf* t = Tank("T", {0, 0, 0}, {M, M, M}, 0.1, 0);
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
    f->FTarget.FWarnen = false;
    TElDynamik* p = Box({100000, 100000, 2000000});
    p->SetAbsPos({50000, 50000, 100000});  // touching the fluidor's top
    Prepare();
    Scan();
    EXPECT_FALSE(p->FModulIsUnTot);
    EXPECT_FALSE(f->FTarget.FZugeordnet);
}

TEST_F(Fluidor, SettingsComeBackFromTheRecord) {
    TElFluidor* f = Make({0, 0, 0});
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
    EXPECT_TRUE(back->FTarget.FNehmeTopf);
    EXPECT_FALSE(back->FTarget.FNehmeRohr);
}

}  // namespace
