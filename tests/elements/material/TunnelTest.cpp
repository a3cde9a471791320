// The accumulation tunnel: products a belt brings queue inside it without the plant's
// pairwise pushing, "Exit blocked" holds the first one at the exit and the queue closes up
// behind it; released, it leaves and the next one takes the exit one scan later.

#include "MaterialFixture.h"

#include <algorithm>
#include <vector>

#include "elements/material/ElStauTunnel.h"

using material_test::MaterialTest;
using namespace korvex::test;

namespace {

constexpr int32_t Edge = 100000;  // 100 mm boxes

std::vector<TElDynamik*> Boxes() {
    std::vector<TElDynamik*> out;
    for (TEl* el : PlantLists().NormDynListe)
        if (auto* d = dynamic_cast<TElDynamik*>(el); d && !d->FModulIsUnTot) out.push_back(d);
    std::sort(out.begin(), out.end(), [](const TElDynamik* a, const TElDynamik* b) { return a->FAbsPos.kx > b->FAbsPos.kx; });
    return out;
}

class Tunnel : public MaterialTest {
protected:
    static constexpr int32_t ExitX = 2500000;
    TElStauTunnel* T = nullptr;
    TElGenerator* Gen = nullptr;
    void Build() {
        auto* feed = Make<TElFBand>("Zufuhr", {0, 0, 0}, {4000000, 400000, 50000});
        RunForward(feed, 0);
        Gen = Make<TElGenerator>("Gen", {0, 150000, 50000}, {Edge, Edge, Edge});
        Gen->FDelay_SI = 0.4;
        Bind(Gen->IntfBit(), "A 3.0");
        SetImageBit(AAdr, 3, 0, true);
        T = Make<TElStauTunnel>("Tunnel", {500000, -100000, 0}, {ExitX - 500000, 600000, 400000});
        Bind(T->IntfExitBlocked, "A 4.0");
        SetImageBit(AAdr, 4, 0, true);
    }
};

TEST_F(Tunnel, ExitBlockedQueuesTheProductsAndReleasingLetsThemOutOneByOne) {
    Build();
    for (int32_t scan = 0; scan < 250; ++scan) Scan();
    std::vector<TElDynamik*> q = Boxes();
    ASSERT_GE(q.size(), 12u);
    ASSERT_EQ(T->DynOut, q[0]) << "the first box is held at the exit";
    EXPECT_TRUE(T->CrossesExit(*q[0]));
    EXPECT_GE(T->GenDynList.Count(), 10) << "the others queue in the tunnel";
    // Behind the held box each one against the one before, inside the tunnel.
    for (std::size_t k = 1; k < q.size() && q[k]->FAbsPos.kx >= 500000 + Edge; ++k) {
        EXPECT_EQ(q[k]->FAbsPos.kx, q[k - 1]->FAbsPos.kx - Edge) << "box " << k;
        EXPECT_TRUE(q[k]->DynInTunnel) << "box " << k;
    }
    const int32_t heldAt = q[0]->FAbsPos.kx;
    Scan();
    EXPECT_EQ(q[0]->FAbsPos.kx, heldAt) << "held while the bit is set";
    // Released: the held box goes; one scan after it left the exit the next one holds it.
    SetImageBit(AAdr, 4, 0, false);
    TElDynamik* second = q[1];
    int32_t scans = 0;
    while (T->DynOut == q[0] && scans < 100) {
        Scan();
        ++scans;
    }
    EXPECT_GT(q[0]->FAbsPos.kx, heldAt);
    EXPECT_FALSE(q[0]->DynInTunnel);
    Scan();
    EXPECT_EQ(T->DynOut, second) << "the next box takes the exit";
    SetImageBit(AAdr, 4, 0, true);
    Scan();
    Scan();
    const int32_t secondAt = second->FAbsPos.kx;
    Scan();
    EXPECT_EQ(second->FAbsPos.kx, secondAt) << "and is held";
}

TEST_F(Tunnel, SpacingLengthSetsTheQueueApart) {
    Build();
    T->FUseDynLaengePanel = true;
    Bind(T->IntfDynLaenge, "AW 6");
    T->IntfDynLaenge->SetScale_SI_digit(0.001);  // 1 mm per digit
    SetImageWord(AAdr, 6, 150);
    for (int32_t scan = 0; scan < 250; ++scan) Scan();
    const std::vector<TElDynamik*> q = Boxes();
    ASSERT_GE(q.size(), 6u);
    for (std::size_t k = 1; k < 5; ++k) EXPECT_EQ(q[k]->FAbsPos.kx, q[k - 1]->FAbsPos.kx - 150000) << "box " << k;
}

TEST_F(Tunnel, FlipTurnsTheDirectionAndTheRecordKeepsIt) {
    auto* t = Make<TElStauTunnel>("Tunnel", {0, 0, 0}, {1000000, 200000, 200000});
    TMatrixx mirrorX;
    mirrorX.E[0] = -1;
    t->EdiFlip(mirrorX);
    EXPECT_EQ(t->FRichtung, XMinus);
    korvex::SetField(*t, &TElStauTunnel::FUseDynLaengePanel, true);
    StoreClearLoad();
    TElStauTunnel* back = nullptr;
    for (TEl* e : PlantLists().AlleElemente)
        if (auto* x = dynamic_cast<TElStauTunnel*>(e)) back = x;
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->FRichtung, XMinus);
    EXPECT_TRUE(back->FUseDynLaengePanel);
}

}  // namespace
