// Product changers in small plants: the divider's pieces, the deformer's steps, the
// converter's tilt test and alignment, the sleeper, the dyn mover's path, turn, jam and
// exit alignment, the cooling star's register, the cross and the rod, and the plant file
// of each of them with the counts it refuses.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "MaterialFixture.h"
#include "core/ZStreamErrors.h"
#include "drives/Antr.h"
#include "drives/AntrTurnBit.h"
#include "elements/material/ElDynChange.h"
#include "elements/material/ElDynDreh.h"
#include "elements/material/ElDynMover.h"
#include "elements/material/ElEditHilfen.h"
#include "elements/material/ElKasten.h"
#include "elements/material/ElKuehlStern.h"
#include "plant/AltZuNeu.h"
#include "plant/ElUrsprung.h"
#include "plant/PlantLists.h"
#include "plant/UnDo.h"
#include "signals/IntfInfo.h"

namespace {

using material_test::MaterialTest;

// 100 mm in micrometres, the edge that products have here unless a test gives another size.
constexpr int32_t Edge = 100000;

// Converted or consumed products can still stand in a list marked by FModulIsUnTot, so a plain
// count of the list would be too high. T also filters by class.
template <class T = TElDynamik>
std::vector<T*> Live(const TElemList& list) {
    std::vector<T*> out;
    for (TEl* el : list)
        if (auto* d = dynamic_cast<T*>(el); d && !d->FModulIsUnTot) out.push_back(d);
    return out;
}
// Ordinary and rotatable products are kept in two separate lists; a conversion shows as a product
// leaving one and appearing in the other.
std::vector<TElDynamik*> Plain() { return Live(PlantLists().NormDynListe); }
std::vector<TElDynDreh*> Turned() { return Live<TElDynDreh>(SimGlobals().DrehDynListe); }

// The first factor is widened so that the whole product is computed in 64 bits: 100000³ is 10^15,
// far beyond 32 bits.
int64_t Volume(const TVect& s) { return int64_t{s.kx} * s.ky * s.kz; }

class ChangerTest : public MaterialTest {
protected:
    static TElDynDreh* Dreh(TVect centre, TVect size = {Edge, Edge, Edge}) {
        TDynBaseData base;
        base.Init(nullptr, 0);
        return korvex::CreateDynDreh(centre, size, base, false);
    }
    // A rotatable product high above the floor turned about x (it does not fall onto
    // anything during the one scan of a converter).
    static TElDynDreh* Tilted(double deg, TVect centre = {0, 0, 5000000}) {
        TElDynDreh* d = Dreh(centre);
        // Matrix is written directly, so RunBuild has to follow for the rest of the product's
        // geometry to agree with the turn. The tests below do the same whenever they turn or move
        // a product by hand.
        d->Matrix.TurnX(deg * std::numbers::pi / 180);
        d->RunBuild();
        return d;
    }
};

// ---- divider ------------------------------------------------------------------------------------

TEST_F(ChangerTest, DividerCutsAtTheRisingEdgeIntoEqualPiecesAndDropsTheRest) {
    // Sizes are divided as whole micrometres: 101000 / 2 = 50500 leaves no rest, while 100001 / 3
    // = 33333 drops 2 µm along x. The sides that are not divided keep their full length.
    struct Case {
        int32_t dx, dy, dz, edge;
        std::size_t pieces;
        TVect piece;
    } cases[] = {{2, 1, 1, Edge, 2, {50000, Edge, Edge}},
                 {2, 2, 2, Edge, 8, {50000, 50000, 50000}},
                 {2, 1, 1, 101000, 2, {50500, 101000, 101000}},
                 {3, 1, 1, 100001, 3, {33333, 100001, 100001}}};
    for (const Case& c : cases) {
        korvex::ClearPlant();
        Origin = NewElUrsprung();
        auto* t = Make<TElTeiler>("Teiler", {0, 0, 4000000}, {400000, 400000, 400000});
        t->FDivX = c.dx;
        t->FDivY = c.dy;
        t->FDivZ = c.dz;
        // A bound bit instead of a constant lets the test raise the edge after the product is in
        // place.
        korvex::test::Bind(t->IntfBit(), "A 3.0");
        TElDynamik* p = MakeProduct({100000, 100000, 4100000}, {c.edge, c.edge, c.edge});
        const int64_t before = Volume(p->FSize);
        korvex::test::SetImageBit(AAdr, 3, 0, true);
        // The first Tic6 with the bit set sees the rising edge; the product lies wholly inside the
        // divider's box at that moment.
        t->Tic6();
        std::vector<TElDynamik*> pieces = Plain();
        ASSERT_EQ(pieces.size(), c.pieces) << c.dx << c.dy << c.dz;
        int64_t sum = 0;
        for (TElDynamik* d : pieces) {
            EXPECT_EQ(d->FSize, c.piece);
            sum += Volume(d->FSize);
        }
        // The volume stays but for the truncated rest.
        EXPECT_LE(sum, before);
        EXPECT_EQ(sum, static_cast<int64_t>(c.pieces) * Volume(c.piece));
        // Pieces lie side by side from the product's corner.
        EXPECT_EQ(pieces[0]->FAbsPos.kx, 100000 - c.edge / 2);
        // Neighbouring pieces start exactly one piece length apart, so they touch without a gap or
        // an overlap, and the dropped rest is missing at the far end.
        EXPECT_EQ(pieces[1]->FAbsPos.kx, pieces[0]->FAbsPos.kx + c.piece.kx);
        // The bit held: nothing more is cut.
        t->Tic6();
        EXPECT_EQ(Plain().size(), c.pieces);
    }
}

// The pieces of a product that is kept with the plant are kept too, whichever way the
// product became storable; the pieces of an ordinary one stay ordinary.
TEST_F(ChangerTest, DividerPiecesOfAStorableProductAreStorable) {
    struct Case {
        const char* what;
        bool semi;      // made as a storable product
        bool flag;      // its data says storable
        bool storable;  // the pieces are
    } cases[] = {{"ordinary", false, false, false}, {"storable by its data", true, true, true},
                 {"storable by its class", true, false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        korvex::ClearPlant();
        Origin = NewElUrsprung();
        auto* t = Make<TElTeiler>("Teiler", {0, 0, 4000000}, {400000, 400000, 400000});
        t->FDivX = 3;
        // A constant true counts as a rising edge in the first Tic6, so no output has to be bound.
        t->IntfBit()->SetArgu("#TRUE");
        TDynBaseData base;
        base.Init(nullptr, 0);
        // The flag at creation decides which class the product gets. Changing the flag afterwards,
        // as done below, leaves the class alone, and this yields the third case: storable by class
        // with a flag that says no.
        base.DynStorable = c.semi;
        TElDynamik* p = korvex::CreateDynamik({100000, 100000, 4100000}, {Edge, Edge, Edge}, base);
        ASSERT_EQ(p->IsSemiDynamik(), c.semi);
        p->DynBaseData.DynStorable = c.flag;
        t->Tic6();
        const std::vector<TElDynamik*> pieces = Plain();
        ASSERT_EQ(pieces.size(), 3u);
        for (const TElDynamik* d : pieces) EXPECT_EQ(d->IsSemiDynamik(), c.storable);
    }
}

TEST_F(ChangerTest, DividerCutsARotatableProductAlongItsOwnAxis) {
    // The division is left at its defaults, which cut x into two and leave y and z whole.
    auto* t = Make<TElTeiler>("Teiler", {-500000, -500000, 4500000}, {1000000, 1000000, 1000000});
    t->IntfBit()->SetArgu("#TRUE");
    TElDynDreh* d = Tilted(0);
    // The cut has to follow the product's own x. A cut along the plant's x would give pieces that
    // lie apart in x instead.
    d->Matrix.TurnZ(std::numbers::pi / 2);
    d->RunBuild();
    t->Tic6();
    std::vector<TElDynDreh*> pieces = Turned();
    ASSERT_EQ(pieces.size(), 2u);
    for (TElDynDreh* p : pieces) EXPECT_EQ(p->WirklicheSize(), (TVect{50000, Edge, Edge}));
    // Turned by 90° about z, its x lies along the plant's y: the pieces sit apart in y.
    EXPECT_EQ(pieces[1]->FCenter.ky - pieces[0]->FCenter.ky, 50000);
    EXPECT_EQ(pieces[0]->FCenter.kx, pieces[1]->FCenter.kx);
}

// ---- deformer -----------------------------------------------------------------------------------

TEST_F(ChangerTest, DeformerReachesItsTargetInTheDurationAndLeavesBadTargetsAlone) {
    // The targets for y and z are the element's defaults, 200000 and 300000. In x, 0.3 m means
    // 300000: aligned left the lower face stays at -50000, aligned right the upper face stays at
    // 50000 and the lower one goes to 50000 - 300000 = -250000. A target of 0 leaves the whole
    // product alone, also in y and z.
    struct Case {
        double fixedX;
        TBuendig2 alignX;
        TVect after;
        int32_t lowX;  // where the lower x face ends
    } cases[] = {{0.1, tb2None, {100000, 200000, 300000}, -50000},
                 {0.3, tb2Lks, {300000, 200000, 300000}, -50000},
                 {0.3, tb2Rec, {300000, 200000, 300000}, -250000},
                 {0.0, tb2None, {100000, 100000, 100000}, -50000}};
    for (const Case& c : cases) {
        korvex::ClearPlant();
        Origin = NewElUrsprung();
        auto* tr = Make<TElTransformer>("Transformer", {-200000, -200000, 4000000}, {400000, 400000, 400000});
        tr->IntfX->SetFixedValue(c.fixedX);
        tr->FBuendig->SetBuendigX(c.alignX);
        TElDynamik* p = MakeProduct({0, 0, 4100000});
        // Nine of the ten steps: the size must still be short of the target here and reach it with
        // the next call.
        for (int i = 0; i < 9; ++i) tr->Tic5b();
        if (c.fixedX > 0) {
            EXPECT_NE(p->FSize, c.after) << "ten steps of 100 ms make the second";
        }
        tr->Tic5b();
        EXPECT_EQ(p->FSize, c.after) << c.fixedX << " " << int(c.alignX);
        EXPECT_EQ(p->FAbsPos.kx, c.lowX);
        // One more tick than the deformation needs. It is this one that must find the product at
        // its target size and leave no record behind.
        tr->Tic5b();
        if (c.fixedX > 0) {
            EXPECT_EQ(tr->FTransformList.Count(), 0) << "a product at the target keeps no record";
        }
    }
}

TEST_F(ChangerTest, RotatableProductReachesTheTargetInThreeStepsTurnedWithIt) {
    TElDynDreh* d = Tilted(0);
    d->Matrix.TurnZ(std::numbers::pi / 2);
    d->RunBuild();
    // The record is filled by hand and passed straight to TransformDyn, so the step arithmetic is
    // tested without a deformer or a scan around it.
    TDynTransformData rec;
    rec.FDyn = d;
    rec.FFirstContact = true;
    rec.FTargetSize = {Edge + 30001, Edge, Edge};  // an odd difference along the product's x
    rec.FSteps = 3;
    rec.FBuendigX = tb2Lks;
    const TVect c0 = d->FCenter;
    for (int i = 0; i < 2; ++i) {
        // The record carries the progress from call to call, so the same one has to be passed each
        // time. FFinished turns true with the third call, not before.
        korvex::TransformDyn(*d, rec);
        EXPECT_FALSE(rec.FFinished);
    }
    korvex::TransformDyn(*d, rec);
    EXPECT_TRUE(rec.FFinished);
    // Each step grows by twice the halved difference: the odd micrometre of the last one is lost.
    EXPECT_EQ(d->WirklicheSize(), (TVect{Edge + 30000, Edge, Edge}));
    // The alignment moves the centre along the plant's axis of the same name, by half the
    // growth, whatever the product's turn.
    EXPECT_EQ(d->FCenter.kx - c0.kx, 15000);
    const TVect before = d->WirklicheSize();
    korvex::TransformDyn(*d, rec);
    EXPECT_EQ(d->WirklicheSize(), before) << "a finished record changes nothing";
}

// ---- converter ----------------------------------------------------------------------------------

TEST_F(ChangerTest, ConverterToPlainTakesOnlyProductsWithinTheMaximumTilt) {
    // The tilt is measured to the nearest face and not to the original one: 70° is 20° away from
    // the next right angle and passes a limit of 30°, while 40° is 50° from it and fails both
    // ways. The limit itself does not count: 44.9° passes at 45°, 45° does not.
    struct Case {
        double maxDeg, tiltDeg;
        bool plain;
    } cases[] = {{30, 20, true}, {30, 40, false}, {30, 70, true}, {45, 44.9, true}, {45, 45, false}, {45, 0, true}};
    for (const Case& c : cases) {
        korvex::ClearPlant();
        Origin = NewElUrsprung();
        auto* cv = Make<TElDynConvert2>("Conv", {-300000, -300000, 4700000}, {600000, 600000, 600000});
        cv->FConvertTyp = ctNachDyn;
        // The converter keeps the limit as a cosine, so a larger value means a smaller permitted
        // tilt.
        cv->SetCosMaxWinkel(std::cos(c.maxDeg * std::numbers::pi / 180));
        Tilted(c.tiltDeg);
        cv->Tic10();
        EXPECT_EQ(Plain().size(), c.plain ? 1u : 0u) << c.maxDeg << " " << c.tiltDeg;
        EXPECT_EQ(Turned().size(), c.plain ? 0u : 1u);
    }
}

TEST_F(ChangerTest, ConverterAlignsOncePerVisitAndSetsFlagsThatStay) {
    auto* cv = Make<TElDynConvert2>("Conv", {-300000, -300000, 4700000}, {600000, 600000, 600000});
    cv->FConvertTyp = ctAusrichten;
    // Chg selects which flags the converter touches and Data holds the value they receive, so both
    // are needed to make a product invisible.
    cv->FEigen.Chg->Set(ChgInVisible, true);
    cv->FEigen.Data.DynInVisible = true;
    TElDynDreh* d = Tilted(10);
    cv->Tic10();
    // RechtMatrixSigned gives the right-angled matrix next to the present one; no difference
    // between the two means the product stands square.
    EXPECT_FALSE(MatrixChanged(RechtMatrixSigned(d->Matrix), d->Matrix)) << "snapped";
    EXPECT_TRUE(d->DynBaseData.DynInVisible);
    // Tilts the product by hand while it is still inside. The next tick has to leave the tilt
    // alone, since this visit has had its alignment.
    d->Matrix.TurnX(0.2);
    d->RunBuild();
    cv->Tic10();
    EXPECT_TRUE(MatrixChanged(RechtMatrixSigned(d->Matrix), d->Matrix)) << "aligned once per visit";
    d->RunMoveRelativ({0, 0, 3000000});  // leaves
    d->RunBuild();
    cv->Tic10();
    // The list remembers who was aligned during the present visit. It has to lose the product on
    // leaving, or the return further down would not count as a new visit.
    EXPECT_EQ(cv->Ausgerichtete.Count(), 0);
    EXPECT_TRUE(d->DynBaseData.DynInVisible) << "kept after leaving";
    d->RunMoveRelativ({0, 0, -3000000});  // comes back
    d->RunBuild();
    cv->Tic10();
    EXPECT_FALSE(MatrixChanged(RechtMatrixSigned(d->Matrix), d->Matrix)) << "aligned again";
}

TEST_F(ChangerTest, ConverterToRotatableAndBackWhenTheBitFalls) {
    auto* cv = Make<TElDynConvert2>("Conv", {-300000, -300000, 4700000}, {600000, 600000, 600000});
    cv->FConvertTyp = ctNachTurnable;
    // With this set, a bit at 0 does not just stop the converter: it turns rotatable products in
    // the box back into ordinary ones.
    cv->FConvDynWenn0 = true;
    korvex::test::Bind(cv->IntfBit(), "A 3.1");
    cv->FEigen.Chg->Set(ChgUnGreifbar, true);
    cv->FEigen.Data.DynUnGreifbar = true;
    korvex::test::SetImageBit(AAdr, 3, 1, true);
    MakeProduct({0, 0, 5000000});
    cv->Tic10();
    ASSERT_EQ(Turned().size(), 1u);
    EXPECT_TRUE(Turned()[0]->DynBaseData.DynUnGreifbar);
    korvex::test::SetImageBit(AAdr, 3, 1, false);
    // Cleared by hand so that the flag would show again if the scan that converts back applied the
    // converter's changes too.
    Turned()[0]->DynBaseData.DynUnGreifbar = false;
    cv->Tic10();
    ASSERT_EQ(Plain().size(), 1u) << "converted back";
    EXPECT_FALSE(Plain()[0]->DynBaseData.DynUnGreifbar) << "no changes in the convert-back scan";
}

TEST_F(ChangerTest, OldConverterLoadsAsTheNewOneWithItsFlagPairs) {
    auto* old = Make<TElDynConvert>("Alt", {0, 0, 0}, {100000, 100000, 100000});
    old->ConvertTyp = ctAusrichten;
    old->FVisibleOpts = 0b1000'0011;  // invisible and visible, grabbable
    // This angle is not carried over: the new element is expected with cos(π/4), a limit of 45°.
    old->MaxWinkel = 0.2;
    std::vector<TEl*> loaded = StoreClearLoad();
    // The old element is read first and exchanged afterwards. The search below goes through the
    // plant's own list and skips dead entries, so an old element left there would not be counted.
    korvex::DoAltZuNeuListe(loaded);
    std::vector<TElDynConvert2*> conv;
    for (TEl* el : PlantLists().StatikListe)
        if (auto* c = dynamic_cast<TElDynConvert2*>(el); c && !c->FModulIsUnTot) conv.push_back(c);
    ASSERT_EQ(conv.size(), 1u);
    TElDynConvert2& c = *conv[0];
    EXPECT_EQ(c.GetElName(), "Alt");
    EXPECT_EQ(c.FConvertTyp, ctAusrichten);
    EXPECT_TRUE(c.FCreatedAusConvert);
    EXPECT_DOUBLE_EQ(c.CosMaxWinkel, std::cos(std::numbers::pi / 4));
    EXPECT_TRUE(c.FEigen.Chg->Get(ChgInVisible));
    // With both bits of a pair set, the flag is still marked as changed, but its value is false. A
    // pair with neither bit, as for ChgInSensitiv below, leaves the flag unmarked.
    EXPECT_FALSE(c.FEigen.Data.DynInVisible) << "making visible wins";
    EXPECT_TRUE(c.FEigen.Chg->Get(ChgUnGreifbar));
    EXPECT_FALSE(c.FEigen.Data.DynUnGreifbar);
    EXPECT_FALSE(c.FEigen.Chg->Get(ChgInSensitiv));
}

// ---- sleeper ------------------------------------------------------------------------------------

TEST_F(ChangerTest, SleeperPutsToSleepWithPriorityAndWakesWhereTheProductFellAsleep) {
    auto* s = Make<TElSleeper>("Schlaefer", {-200000, -200000, 0}, {400000, 400000, 400000});
    korvex::test::Bind(s->IntfSleepIn, "A 4.0");
    korvex::test::Bind(s->IntfWakeUp, "A 4.1");
    TElDynamik* p = MakeProduct({0, 0, 50000});
    // Both bits are up from the start, so a sleeper that looked at the wake-up bit first would
    // never keep the product.
    korvex::test::SetImageBit(AAdr, 4, 0, true);
    korvex::test::SetImageBit(AAdr, 4, 1, true);
    Scan();
    const TVect at = p->FAbsPos;
    EXPECT_EQ(s->SleepCount(), 1);
    EXPECT_TRUE(Plain().empty());
    // Sleeping takes the product out of the lists a scan works through, not just out of sight;
    // waking has to enter it again, which is checked further down.
    EXPECT_FALSE(SimGlobals().TicList(Tn4).Contains(p)) << "not moved while asleep";
    Scan();
    EXPECT_EQ(s->SleepCount(), 1) << "sleep has priority";
    // The wake-up bit has been on all the time, so removing the sleep bit alone must wake the
    // product.
    korvex::test::SetImageBit(AAdr, 4, 0, false);
    Scan();
    EXPECT_EQ(s->SleepCount(), 0);
    ASSERT_EQ(Plain().size(), 1u);
    // It goes on from where it fell asleep (the floor takes it in this scan again).
    EXPECT_EQ(p->FAbsPos.kx, at.kx);
    EXPECT_EQ(p->FAbsPos.ky, at.ky);
    EXPECT_NEAR(p->FAbsPos.kz, at.kz, 1000);
    EXPECT_TRUE(SimGlobals().TicList(Tn4).Contains(p));
    // Reloading the plant while a product sleeps loses it.
    korvex::test::SetImageBit(AAdr, 4, 0, true);
    // Puts the product to sleep once more just before saving; the file holds no sleeping products,
    // so none may come back.
    Scan();
    StoreClearLoad();
    EXPECT_TRUE(Plain().empty());
}

// ---- dyn mover ----------------------------------------------------------------------------------

class DynMoverTest : public ChangerTest {
protected:
    // A mover on the default path (1 m: 0.5 m along x, then 0.5 m along y) carrying at
    // 0.5 m/s, so that a product passes the end in the 21st scan.
    TElDynMover* Mover(bool jam = false) {
        auto* m = Make<TElDynMover>("Mover", {0, 0, 100000}, {500000, 500000, 0});
        RunForward(m, 5, 0.5);
        m->FStautunnel = jam;
        return m;
    }
    static TElDynamik* AtEntry(const TElDynMover& m, TVect offset = {}) {
        // Sets the product down at the entry point, where the next scan can capture it. The offset
        // moves it sideways off the path.
        TVect c = m.EntryPoint();
        VectAdd(c, offset);
        return MakeProduct(c);
    }
};

TEST_F(DynMoverTest, TurnsInProportionToTheWayAndExactlyToTheSetAngleAtTheExit) {
    TElDynMover* m = Mover();
    // Keeps the product rotatable after the exit, so d can still be read for its final angle. With
    // conversion on, it would be replaced by an ordinary product there.
    m->FConvertToDynOnExit = false;
    korvex::test::Bind(m->IntfTurnZ, "AW 8");
    korvex::test::SetImageWord(AAdr, 8, 90);
    AtEntry(*m);
    Scan();
    ASSERT_EQ(m->QueueCount(), 1);
    TElDynDreh* d = m->FDynDrehList[0];
    // Together with the capturing scan these make ten scans of 0.05 m, which is 0.5 m of the 1 m
    // path, so 45 of the 90 degrees.
    for (int i = 0; i < 9; ++i) Scan();
    // Half the way: half the turn.
    EXPECT_NEAR(std::atan2(d->Matrix.At(1, 0), d->Matrix.At(0, 0)), std::numbers::pi / 4, 1e-9);
    // The bound keeps a product that never leaves from hanging the test; the check on the queue
    // below then reports it.
    for (int i = 0; i < 20 && m->QueueCount() > 0; ++i) Scan();
    EXPECT_EQ(m->QueueCount(), 0);
    // The tolerance is far tighter than on the way, because the exit sets the final angle itself
    // instead of leaving the sum of the small turns.
    EXPECT_NEAR(std::atan2(d->Matrix.At(1, 0), d->Matrix.At(0, 0)), std::numbers::pi / 2, 1e-12);
    EXPECT_EQ(d->FMoverData.FMyMover, nullptr);
}

TEST_F(DynMoverTest, ExitAlignmentTakesTheOffsetToTheLineOrKeepsIt) {
    for (TBuendig2 b : {tb2Mit, tb2None}) {
        korvex::ClearPlant();
        Origin = NewElUrsprung();
        TElDynMover* m = Mover();
        m->FConvertToDynOnExit = false;
        for (int i = 0; i < 3; ++i) m->FBuendig->SetBuendig(i, b);
        // Starts 20 mm beside the line. Alignment tb2Mit has to bring this down to 0 by the exit,
        // tb2None has to carry it through unchanged.
        AtEntry(*m, {0, 20000, 0});
        Scan();
        ASSERT_EQ(m->QueueCount(), 1);
        TElDynDreh* d = m->FDynDrehList[0];
        while (m->QueueCount() > 0) Scan();
        // The points of the path are relative to the mover, so its own position has to be added to
        // get the end in the plant.
        const TVect end = VectPlus(m->FAbsPos, m->FMultiLine->PLastPoint());
        EXPECT_NEAR(d->FCenter.kx - end.kx, 0, 1);
        EXPECT_NEAR(d->FCenter.ky - end.ky, b == tb2Mit ? 0 : 20000, 1) << int(b);
        EXPECT_EQ(d->FMoverData.FLastOffVect.ky, b == tb2Mit ? 0 : 20000);
    }
}

TEST_F(DynMoverTest, InactiveMoverTakesNothingButCarriesItsQueueOn) {
    TElDynMover* m = Mover();
    korvex::test::Bind(m->IntfAktiv, "A 6.0");
    korvex::test::SetImageBit(AAdr, 6, 0, true);
    AtEntry(*m);
    Scan();
    ASSERT_EQ(m->QueueCount(), 1);
    const double s0 = m->FDynDrehList[0]->FMoverData.FScalarPos_SI;
    korvex::test::SetImageBit(AAdr, 6, 0, false);
    // Four scans of 0.05 m take the first product well clear of the entry. If the second one is
    // not captured now, it is because the mover is inactive and not because the place is taken.
    for (int i = 0; i < 4; ++i) Scan();
    TElDynamik* waiting = AtEntry(*m);
    const TVect at = waiting->FAbsPos;
    Scan();
    EXPECT_EQ(m->QueueCount(), 1);
    // Five scans without the bit make 0.25 m, more than the 0.2 m asked for: the queue does not
    // wait for the mover to become active again.
    EXPECT_GT(m->FDynDrehList[0]->FMoverData.FScalarPos_SI, s0 + 0.2);
    EXPECT_FALSE(waiting->FModulIsUnTot);
    // The product is left where it was along x, the direction in which the mover would have
    // carried it.
    EXPECT_EQ(waiting->FAbsPos.kx, at.kx);
}

TEST_F(DynMoverTest, AProductTooCloseToTheLastIsHeldUntilTheLastMovedOn) {
    TElDynMover* m = Mover();
    AtEntry(*m);
    Scan();
    ASSERT_EQ(m->QueueCount(), 1);
    TElDynamik* next = AtEntry(*m);
    // When this scan looks at the entry, the first product has travelled 50 mm, less than half the
    // diagonal of a 100 mm cube, sqrt(3) × 100 / 2 = 86.6 mm, so the newcomer has to wait.
    Scan();
    EXPECT_EQ(m->FDynAtFirstPoint, next) << "held: the last is within half its diagonal";
    EXPECT_EQ(m->QueueCount(), 1);
    Scan();
    // 0.1 m travelled, more than half of the diagonal (86.6 mm): captured.
    EXPECT_EQ(m->QueueCount(), 2);
    EXPECT_TRUE(next->FModulIsUnTot) << "converted";
    EXPECT_EQ(m->FDynAtFirstPoint, nullptr);
}

TEST_F(DynMoverTest, JamTunnelHoldsTheFirstAtTheBlockedExitAndStopsTheFollowers) {
    TElDynMover* m = Mover(true);
    korvex::test::Bind(m->IntfExitBlocked, "A 6.1");
    korvex::test::SetImageBit(AAdr, 6, 1, true);
    AtEntry(*m);
    // Gives the first product a lead of 0.2 m, so both can be captured one after the other.
    for (int i = 0; i < 4; ++i) Scan();
    AtEntry(*m);
    // Long enough for both to run the whole path of 1 m at 0.05 m per scan, so what stops them is
    // the blocked exit and the product in front.
    for (int i = 0; i < 40; ++i) Scan();
    ASSERT_EQ(m->QueueCount(), 2);
    TElDynDreh* first = m->FDynDrehList[0];
    TElDynDreh* second = m->FDynDrehList[1];
    EXPECT_EQ(m->FDynBlockedAtExit, first);
    const double gap = first->FMoverData.FScalarPos_SI - second->FMoverData.FScalarPos_SI;
    // Half the follower's diagonal in metres (the 2e6 halves it and converts from micrometres),
    // plus one scan's travel of 0.05 m, since it may stop up to a step late.
    EXPECT_LE(gap, VectLength(second->WirklicheSize()) / 2e6 + 0.05 + 1e-9);
    const double s2 = second->FMoverData.FScalarPos_SI;
    Scan();
    EXPECT_EQ(second->FMoverData.FScalarPos_SI, s2) << "followers stop";
    korvex::test::SetImageBit(AAdr, 6, 1, false);
    Scan();
    EXPECT_TRUE(first->FModulIsUnTot) << "released in the next tick, as an ordinary product again";
    EXPECT_EQ(m->FDynBlockedAtExit, nullptr);
    // Looks for the pointer itself in the queue: a released product must not stay listed once it
    // is marked dead.
    EXPECT_EQ(std::count(m->FDynDrehList.begin(), m->FDynDrehList.end(), first), 0);
    EXPECT_GE(Plain().size(), 1u);
}

// ---- cooling star -------------------------------------------------------------------------------

class KuehlSternTest : public ChangerTest {
protected:
    // A star 6 m wide turning at `speed` rad/s with its bit on (output 7.0).
    TElKuehlSternWender* Star(double speed) {
        auto* w = Make<TElKuehlSternWender>("Stern", {0, 0, 0}, {6000000, 6000000, 6000000});
        auto* d = dynamic_cast<TAntrTurnBit*>(w->GetRunAntrieb1());
        // EXPECT and not ASSERT, because gtest's ASSERT macros return without a value and cannot
        // be used in a function that returns the star.
        EXPECT_NE(d, nullptr);
        d->SetMaxSpeed_SI_s(speed);
        // So steep that even 10 rad/s is reached in 10 ms, a tenth of a scan. The tests can then
        // count speed times time without a start-up phase.
        d->StartRampe.SetA_SI(1000);
        d->StopRampe.AssignSlaveRampe(d->StartRampe);
        korvex::test::Bind(d->Intf0, "A 7.0");
        korvex::test::SetImageBit(AAdr, 7, 0, true);
        w->ComputeInputZone();
        return w;
    }
};

TEST_F(KuehlSternTest, OneArmStepPerPassedAngleAtMostOnePerTick) {
    // 20 scans at 0.5 rad/s turn 1.0 rad, and 1.0 / 0.0785 gives 12 whole arm angles. At 10 rad/s
    // one scan covers 1 rad, more than twelve arms, yet the register moves by one, so 5 scans give
    // 5 steps.
    struct Case {
        double speed;  // rad/s; 100 ms scans
        int32_t scans, steps;
    } cases[] = {{0.5, 20, 12}, {10.0, 5, 5}};
    for (const Case& c : cases) {
        korvex::ClearPlant();
        Origin = NewElUrsprung();
        TElKuehlSternWender* w = Star(c.speed);
        for (int i = 0; i < c.scans; ++i) Scan();
        // 80 arms: a step each 2π/80 − 0.001 rad, never two in one tick.
        EXPECT_EQ(w->SchiebeIdx, c.steps) << c.speed;
        // The reference angle advances by full arm angles of 2π/80, not by the slightly smaller
        // threshold, so the early switching does not add up over many steps.
        EXPECT_NEAR(w->LastStep, c.steps * 2 * std::numbers::pi / 80, 1e-9);
    }
}

TEST_F(KuehlSternTest, GivesEveryProductBackPastTheUnusedCompartmentsStacked1mmApart) {
    TElKuehlSternWender* w = Star(10.0);  // one arm step per scan
    // OutIdxOff counts the unused compartments of the way back: a loaded compartment
    // reaches the output after AnzahlArme - OutIdxOff steps (3 here).
    w->OutIdxOff = 77;
    // Two products wholly in the input half (y below the middle), one partly outside.
    MakeProduct({1000000, 1000000, 3000000});
    // The third product reaches from y = 2930000 to 3030000 and so across the middle at 3000000.
    // It must not be taken in, though its centre lies in the input half.
    MakeProduct({2000000, 1000000, 3000000});
    MakeProduct({3000000, 2980000, 3000000});
    Scan();
    EXPECT_EQ(w->StoredCount(), 2);
    EXPECT_EQ(Plain().size(), 1u) << "the one across the middle stays";
    Scan();
    EXPECT_EQ(w->StoredCount(), 2);
    Scan();
    EXPECT_EQ(w->StoredCount(), 0) << "out at the third step (80 - 77)";
    std::vector<TElDynamik*> out = Plain();
    ASSERT_EQ(out.size(), 3u);
    // Behind the star on its far side, the second 1 mm above the first.
    const int32_t y = w->ActivePos1.ky + 1750000 + 50000;
    // The 50000 is half the product's edge, since centres are compared. out[0] is the product that
    // was never taken in, so the two from the star start at index 1.
    EXPECT_EQ(out[1]->Mitte().ky, y);
    EXPECT_EQ(out[2]->Mitte().ky, y);
    // The 1 mm is the distance between the two centres, not a gap between the faces.
    EXPECT_EQ(out[2]->Mitte().kz - out[1]->Mitte().kz, 1000);
}

TEST_F(KuehlSternTest, ReadsItsAngleFlagsAndAsksBeforeEmptyingAFullRegister) {
    auto* w = Make<TElKuehlSternWender>("Stern", {0, 0, 0}, {6000000, 6000000, 6000000});
    auto* drive = dynamic_cast<TAntr*>(w->GetRunAntrieb1());
    ASSERT_NE(drive, nullptr);
    // Digits are tenths of a degree, and the modulo acts on the digits: 90° makes 900, and 900 mod
    // 360 = 180. A modulo of 0 means no wrapping, so 360.5° stays 3605 and -1° stays -10. The
    // reference holds close to a whole turn from either side: at 1.9° but no longer at 2.1°.
    struct Case {
        double deg;
        int32_t modulo;
        int64_t digits;
        bool referenz;
    } cases[] = {{0, 0, 0, true}, {1.9, 0, 19, true}, {2.1, 0, 21, false}, {360.5, 0, 3605, true},
                 {90, 360, 180, false}, {-1, 0, -10, true}};
    for (const Case& c : cases) {
        // The drive's position is set directly, so no scans are needed to reach the angles.
        drive->FPosition.Ist_SI = c.deg * std::numbers::pi / 180;
        w->Modulo = c.modulo;
        EXPECT_EQ(w->WinkelDigits(w->Phi()), c.digits) << c.deg;
        EXPECT_EQ(w->EsReferenz(), c.referenz) << c.deg;
    }
    for (const std::string& line : korvex::WenderRegDumpLines(*w)) EXPECT_NE(line.find("---"), std::string::npos);
    w->DelSchiebeRegister();
    EXPECT_TRUE(Messages.Texts.empty()) << "an empty register asks nothing";
    w->SchiebeReg[0] = std::make_unique<TFachList>();
    // One entry is enough to make compartment 0 count as loaded; the empty lists elsewhere show as
    // "---" in the dump, and this line no longer does.
    w->SchiebeReg[0]->push_back({});
    w->OutIdxOff = 40;
    w->SchiebeIdx = 41;  // the watched compartment is 40 + 41 - 1 - 80 = 0
    EXPECT_TRUE(w->LetztFachBelegt());
    EXPECT_EQ(korvex::WenderRegDumpLines(*w)[0].find("---"), std::string::npos);
    // The answer has to be in place before the call, because DelSchiebeRegister asks and acts on
    // the reply at once.
    Messages.Answer = korvex::mrNo;
    w->DelSchiebeRegister();
    EXPECT_TRUE(Messages.Saw("Auch die Dynamiks im Kühlsternwender Stern löschen?"));
    EXPECT_EQ(w->StoredCount(), 1) << "No keeps them";
    Messages.Answer = korvex::mrYes;
    w->DelSchiebeRegister();
    EXPECT_EQ(w->StoredCount(), 0);
}

// ---- cross and rod ------------------------------------------------------------------------------

TEST_F(ChangerTest, SecondCrossDeletesTheFirstAndUndoBringsItBackWithItsSons) {
    // Made directly, or as the editor makes it: created without undo steps, then the old
    // cross goes as a step of its own.
    for (bool editor : {false, true}) {
        korvex::ClearPlant();
        Origin = NewElUrsprung();
        auto* box = Make<TElKastTransp>("Box", {0, 0, 0}, {100000, 100000, 100000});
        auto* first = Make<TElKreuz>("Kreuz1", {0, 0, 0}, {10000, 10000, 10000});
        first->EdiChangeVater(box);
        auto* son = Make<TElKastTransp>("Sohn", {0, 0, 0}, {10000, 10000, 10000});
        son->EdiChangeVater(first);
        // Forgets the set-up, so that undoing everything at the end goes back to this tree: box,
        // first cross in it, son in the cross.
        UnDoList().Clear();
        TElKreuz* second = nullptr;
        if (editor) {
            {
                // Nothing is recorded while this scope lives. The old cross must survive it, since
                // its removal could not be undone; TakeOverPending does it afterwards, when steps
                // are recorded again.
                TUnDoBlockScope quiet;
                second = korvex::CreateElement<TElKreuz>();
            }
            EXPECT_FALSE(first->FModulIsUnTot) << "not while nothing is recorded";
            second->TakeOverPending();
        } else {
            second = korvex::CreateElement<TElKreuz>();
        }
        EXPECT_EQ(korvex::PlantKreuz(), second);
        EXPECT_TRUE(first->FModulIsUnTot) << editor;
        // The son must not die with the cross it hung on, so it moves up one level before the
        // cross goes.
        EXPECT_EQ(son->FVater, box) << "the sons go to the first cross's father";
        while (UnDoList().UnDoPossible() && first->FModulIsUnTot) UnDoList().UnDo();
        // The loop above stops as soon as the first cross lives again, however many steps that
        // takes. The next one empties the undo list, because the son may return to the cross in a
        // step of its own.
        EXPECT_FALSE(first->FModulIsUnTot) << editor;
        while (UnDoList().UnDoPossible()) UnDoList().UnDo();
        EXPECT_EQ(son->FVater, first) << "back with its sons";
    }
}

TEST_F(ChangerTest, CrossFollowsTheViewCentreOnlyWhenSetAndIsEditedByItsCentre) {
    for (bool folge : {true, false}) {
        korvex::ClearPlant();
        Origin = NewElUrsprung();
        auto* k = Make<TElKreuz>("Kreuz", {0, 0, 0}, {100000, 100000, 100000});
        k->FFolge3DMitte = folge;
        k->Folge3D({1000000, 2000000, 300000});
        // Folge3D moves the centre onto the given point, not the corner. Without the setting the
        // cross keeps the centre of its box, half of 100000 in each axis.
        EXPECT_EQ(k->Mitte(), (folge ? TVect{1000000, 2000000, 300000} : TVect{50000, 50000, 50000})) << folge;
        // The editor shows the centre while the element stores its corner; the two conversions
        // have to undo each other, or opening and confirming the form would shift the cross.
        EXPECT_EQ(k->AbsPosToEditPos(k->FAbsPos), k->Mitte());
        EXPECT_EQ(k->EditPosToAbsPos(k->Mitte()), k->FAbsPos);
    }
}

TEST_F(ChangerTest, RodFollowsItsMasterInTheNextTic6) {
    for (bool mitte : {true, false}) {
        korvex::ClearPlant();
        Origin = NewElUrsprung();
        auto* vater = Make<TElKastTransp>("V", {0, 0, 0}, {100000, 100000, 100000});
        auto* master = Make<TElKastTransp>("M", {500000, 0, 0}, {100000, 100000, 100000});
        auto* rod = Make<TElStange>("Stange", {0, 0, 0}, {1000, 1000, 1000});
        rod->EdiChangeVater(vater);
        rod->EdiChangeMaster(master);
        rod->FVisMitte = mitte;
        // Father, master and FVisMitte have been set one by one; this lays the rod between the two
        // elements once before the master moves.
        rod->Relayout();
        master->RunMoveRelativ({1000, 0, 0});
        // Taken after the master moved but before Tic6. The later difference of 1000 shows that
        // the rod had not followed at once.
        const TVect endBefore = rod->AbsEndPoint();
        rod->Tic6();
        TVect want = master->FAbsPos;
        // With FVisMitte the rod ends in the middle of the master, half its size from the corner;
        // without it the rod ends at the corner itself.
        if (mitte) VectAdd(want, {50000, 50000, 50000});
        EXPECT_EQ(rod->AbsEndPoint(), want) << mitte;
        EXPECT_EQ(rod->AbsEndPoint().kx, endBefore.kx + 1000);
        EXPECT_GE(rod->FSize.ky, TElStange::MinSize_my) << "at least the minimum size across";
    }
}

// ---- plant file ---------------------------------------------------------------------------------

TEST_F(ChangerTest, SettingsComeBackFromThePlantFile) {
    auto* t = Make<TElTeiler>("Teiler", {0, 0, 0}, {100000, 100000, 100000});
    // The values differ from one another, so two fields exchanged between saving and loading would
    // be noticed.
    t->FDivX = 3, t->FDivY = 4, t->FDivZ = 5, t->FExplosion = true;
    auto* tr = Make<TElTransformer>("Transformer", {0, 0, 0}, {100000, 100000, 100000});
    tr->FBuendig->SetBuendigY(tb2Rec);
    tr->IntfTime->SetFixedValue(2.5);
    auto* cv = Make<TElDynConvert2>("Conv", {0, 0, 0}, {100000, 100000, 100000});
    cv->FConvertTyp = ctAusrichten, cv->FConvDynWenn0 = true, cv->CosMaxWinkel = 0.9;
    auto* m = Make<TElDynMover>("Mover", {0, 0, 0}, {500000, 500000, 0});
    m->FStautunnel = true, m->FConvertToDynOnExit = false, m->FScale_SI = 0.5;
    m->IntfTurnY->SetFixedValue(30);
    m->FBuendig->SetBuendigZ(tb2None);
    auto* w = Make<TElKuehlSternWender>("Stern", {0, 0, 0}, {6000000, 6000000, 6000000});
    w->FRichtung = fdLeft, w->AnzahlArme = 120, w->OutIdxOff = 7, w->FKernDurchM_SI = 2.25, w->LetztFachOff = 3;
    auto* k = Make<TElKreuz>("Kreuz", {0, 0, 0}, {10000, 10000, 10000});
    k->FFolge3DMitte = true;
    auto* st = Make<TElStange>("Stange", {0, 0, 0}, {1000, 1000, 1000});
    st->FVisMitte = false;
    Make<TElAttraktor>("Attraktor", {0, 0, 0}, {10000, 10000, 10000});
    Make<TElSleeper>("Schlaefer", {0, 0, 0}, {10000, 10000, 10000});
    std::vector<TEl*> loaded = StoreClearLoad();
    // The argument is never dereferenced and serves to pass the type, since a templated lambda
    // called by name can deduce T from it. One element of each class is made, so the first match
    // is the right one.
    auto find = [&]<class T>(T*) -> T* {
        for (TEl* el : loaded)
            if (auto* x = dynamic_cast<T*>(el)) return x;
        return nullptr;
    };
    auto* t2 = find(static_cast<TElTeiler*>(nullptr));
    ASSERT_TRUE(t2);
    EXPECT_EQ((std::vector{t2->FDivX, t2->FDivY, t2->FDivZ}), (std::vector{3, 4, 5}));
    EXPECT_TRUE(t2->FExplosion);
    auto* tr2 = find(static_cast<TElTransformer*>(nullptr));
    ASSERT_TRUE(tr2);
    EXPECT_EQ(tr2->FBuendig->FBuendigY, tb2Rec);
    EXPECT_DOUBLE_EQ(tr2->IntfTime->FixedValue(), 2.5);
    auto* cv2 = find(static_cast<TElDynConvert2*>(nullptr));
    ASSERT_TRUE(cv2);
    EXPECT_EQ(cv2->FConvertTyp, ctAusrichten);
    EXPECT_TRUE(cv2->FConvDynWenn0);
    EXPECT_DOUBLE_EQ(cv2->CosMaxWinkel, 0.9);
    auto* m2 = find(static_cast<TElDynMover*>(nullptr));
    ASSERT_TRUE(m2);
    EXPECT_TRUE(m2->FStautunnel);
    EXPECT_FALSE(m2->FConvertToDynOnExit);
    EXPECT_DOUBLE_EQ(m2->FScale_SI, 0.5);
    EXPECT_DOUBLE_EQ(m2->IntfTurnY->FixedValue(), 30);
    EXPECT_EQ(m2->FBuendig->FBuendigZ, tb2None);
    // This axis was never set, so it has to keep the default; a loader that applied the alignment
    // of z to all axes would fail here.
    EXPECT_EQ(m2->FBuendig->FBuendigX, tb2Mit);
    EXPECT_NEAR(m2->FMultiLine->MultiLineLength_SI(), 1.0, 1e-9);
    auto* w2 = find(static_cast<TElKuehlSternWender*>(nullptr));
    ASSERT_TRUE(w2);
    EXPECT_EQ(w2->FRichtung, fdLeft);
    EXPECT_EQ(w2->AnzahlArme, 120);
    EXPECT_EQ(w2->OutIdxOff, 7);
    EXPECT_DOUBLE_EQ(w2->FKernDurchM_SI, 2.25);
    EXPECT_EQ(w2->LetztFachOff, 3);
    // The step angle was not set in this test; it has to fit the loaded number of arms, 120, and
    // not the default of 80.
    EXPECT_NEAR(w2->AlfaStep, 2 * std::numbers::pi / 120, 1e-15);
    auto* k2 = find(static_cast<TElKreuz*>(nullptr));
    ASSERT_TRUE(k2);
    EXPECT_TRUE(k2->FFolge3DMitte);
    // The plant's cross is looked up apart from the loaded list, so loading has to register the
    // new one as the plant's cross.
    EXPECT_EQ(korvex::PlantKreuz(), k2);
    auto* st2 = find(static_cast<TElStange*>(nullptr));
    ASSERT_TRUE(st2);
    EXPECT_FALSE(st2->FVisMitte);
    EXPECT_TRUE(find(static_cast<TElAttraktor*>(nullptr)));
    EXPECT_TRUE(find(static_cast<TElSleeper*>(nullptr)));
}

TEST_F(ChangerTest, CountsOutOfTheirRangeAreRefusedAtLoadNamingTheElement) {
    struct Case {
        const char* name;
        // Deferred as a function, because each element has to be made after its own pass has
        // cleared the plant. The lambdas capture this to reach the fixture's Make.
        std::function<void()> make;
        const char* field;
    };
    const Case cases[] = {
        {"Teiler0", [this] { Make<TElTeiler>("Teiler0", {}, {1000, 1000, 1000})->FDivX = 0; }, "DivX"},
        {"Teiler51", [this] { Make<TElTeiler>("Teiler51", {}, {1000, 1000, 1000})->FDivZ = 51; }, "DivZ"},
        {"Stern19", [this] { Make<TElKuehlSternWender>("Stern19", {}, {1000, 1000, 1000})->AnzahlArme = 19; },
         "AnzahlArme"},
        {"Stern241", [this] { Make<TElKuehlSternWender>("Stern241", {}, {1000, 1000, 1000})->AnzahlArme = 241; },
         "AnzahlArme"},
        {"SternOff", [this] { Make<TElKuehlSternWender>("SternOff", {}, {1000, 1000, 1000})->OutIdxOff = 0; },
         "OutIdxOff"},
    };
    for (const Case& c : cases) {
        korvex::ClearPlant();
        Origin = NewElUrsprung();
        // The wrong count is written straight into the field and saved like that, so the range
        // check that has to catch it is the one made on loading.
        c.make();
        try {
            StoreClearLoad();
            // Unlike FAIL, this does not leave the test, so the remaining cases still run and
            // report for themselves.
            ADD_FAILURE() << c.name << " was loaded";
        } catch (const korvex::EStreamCorrupt& e) {
            const std::string what = e.what();
            EXPECT_NE(what.find(c.name), std::string::npos) << what;
            EXPECT_NE(what.find(c.field), std::string::npos) << what;
        }
        // A refused load breaks off midway, so the plant is emptied and given a new origin; after
        // the last case this leaves the fixture a sound one to tear down.
        korvex::ClearPlant();
        Origin = NewElUrsprung();
    }
}

}  // namespace
