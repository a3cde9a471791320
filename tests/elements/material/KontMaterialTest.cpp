// Continuous material in small plants: the generator's strand and its directions, the pull
// of a mangle, the saw's cuts and the marks on the pieces, the release when "Aktiv" goes
// off, the belt encoder's carried rest, the plate cutter, the loop with its table closed
// and open, the diverter roll and its marks, the stacker, the melter, the order of the
// processors in tick phase 3, the deletion of all strands, and the plant file without them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <string>
#include <vector>

#include "MaterialFixture.h"
#include "core/MakroExceptionBase.h"
#include "elements/material/ElKasten.h"
#include "elements/material/ElKontDyn.h"
#include "elements/material/ElKontGenerator.h"
#include "elements/material/ElMangelTemp.h"
#include "elements/material/ElMarker.h"
#include "elements/material/ElSaege.h"
#include "elements/material/ElSchieber.h"
#include "elements/material/ElSchlaufe.h"
#include "elements/material/ElStacker.h"
#include "elements/material/ElUmlenk.h"
#include "elements/signal/SensorLists.h"
#include "plant/ElUrsprung.h"
#include "plant/PlantLists.h"
#include "core/platform/MainFormMessages.h"

namespace {

using material_test::MaterialTest;

std::vector<TElDynamik*> Products() {
    std::vector<TElDynamik*> out;
    for (TEl* el : PlantLists().NormDynListe)
        if (!el->FModulIsUnTot)
            if (auto* d = dynamic_cast<TElDynamik*>(el)) out.push_back(d);
    return out;
}

TMarker* MarkOn(TEl* carrier, TVect pos, TVect size = {2000, 2000, 2000}) {
    TMarker* m = TMarker::Create(nullptr, carrier);
    m->FSize = size;
    m->SetAbsPosOhneLastMove(pos);
    m->FCenter = m->Mitte();
    m->ChangeMarkedDyn(carrier);
    return m;
}

class KontTest : public MaterialTest {
protected:
    // A generator 10 cm long, 5 cm wide and 2 cm high at the origin, pushing at `speed`
    // (its bit motor on output byte `byte`).
    TElKontGenerator* Generator(TKontRichtung r = XPlus, double speed = 0.2, uint32_t byte = 0) {
        auto* g = Make<TElKontGenerator>("Gen", {0, 0, 0}, {100000, 50000, 20000});
        g->KontRichtung = r;
        Motor = RunForward(g, byte, speed);
        return g;
    }
    // One scan; what the generator pushed into existing material is counted.
    void ScanCounting(TElKontGenerator* g, int32_t n = 1) {
        for (int32_t i = 0; i < n; ++i) {
            const bool had = g->KontDyn != nullptr;
            Scan();
            if (had && g->KontDyn && !g->KontDyn->Gemangelt) Pushed += g->RNextMove_my;
        }
    }
    // A strand of the given length that no longer grows.
    TElKontDyn* StillStrand(TElKontGenerator* g, int32_t length) {
        Scan();
        g->KontDyn->Laenge_my = length;
        korvex::test::SetImageBit(AAdr, 0, 0, false);
        Scan();
        EXPECT_EQ(g->KontDyn->Laenge_my, length);
        return g->KontDyn;
    }
    TAntrSpeedBit* Motor = nullptr;
    int64_t Pushed = 0;
};

// ---- generator -------------------------------------------------------------------------------

TEST_F(KontTest, GeneratorGrowsTheStrandFromItsTailInEachDirection) {
    struct Case {
        TKontRichtung dir;
        TKoord axis;
        bool plus;
    } cases[] = {{XPlus, TKoord::kx, true}, {XMinus, TKoord::kx, false}, {YMinus, TKoord::ky, false},
                 {ZPlus, TKoord::kz, true}};
    for (const Case& c : cases) {
        korvex::ClearPlant();
        Origin = NewElUrsprung();
        Pushed = 0;
        TElKontGenerator* g = Generator(c.dir);
        ScanCounting(g, 6);
        TElKontDyn* k = g->KontDyn;
        ASSERT_NE(k, nullptr);
        EXPECT_EQ(k->Laenge_my, 100000) << int(c.dir);
        EXPECT_EQ(k->Laenge_my, Pushed);
        EXPECT_EQ(k->FSize[c.axis], k->Laenge_my);
        // Plus: the tail stays at the generator; minus: the far end stays at its far end.
        const int32_t tail = c.plus ? k->FAbsPos[c.axis] : k->DiaEckeFunc()[c.axis];
        EXPECT_EQ(tail, c.plus ? g->FAbsPos[c.axis] : g->DiaEckeFunc()[c.axis]);
        EXPECT_EQ(k->LastMove[c.axis], c.plus ? 20000 : -20000);
    }
}

TEST_F(KontTest, MangleMovingBackwardLengthensAndThePulledStrandIsNotAlsoPushed) {
    auto* mangel = Make<TElMangelTemp>("Mangel", {0, 0, 0}, {50000, 50000, 20000});
    TAntrSpeedBit* d = RunForward(mangel, 1, 0.1);
    d->SetMode(amBackW);
    TElKontGenerator* g = Generator();
    Scan();
    ASSERT_NE(g->KontDyn, nullptr);
    const int32_t before = g->KontDyn->Laenge_my;
    Scan();
    // The mangle's move is -10 mm: the strand grows by its magnitude, not by the 20 mm push.
    EXPECT_EQ(g->KontDyn->Laenge_my, before + 10000);
    EXPECT_EQ(g->ZugWeg_my, 10000);
    EXPECT_EQ(g->KontDyn->LastMove.kx, 10000);
}

TEST_F(KontTest, MangleRefusesABeltAsItsMasterAndKeepsTheOldOne) {
    auto* box = Make<TElKastTransp>("Kasten", {0, 0, 0}, {100000, 100000, 100000});
    auto* belt = Make<TElFBand>("Band", {0, 0, 0}, {100000, 100000, 50000});
    auto* mangel = Make<TElMangelTemp>("Mangel", {0, 0, 0}, {50000, 50000, 20000});
    mangel->EdiChangeMaster(box);
    ASSERT_EQ(mangel->GetMaster(), box);
    mangel->EdiChangeMaster(belt);
    EXPECT_EQ(mangel->GetMaster(), box);
    ASSERT_FALSE(Messages.Texts.empty());
    EXPECT_NE(Messages.Texts.back().find("#130829_1842"), std::string::npos);
}

TEST_F(KontTest, MangleGripsAProductAndMovesItAlongItsDirection) {
    auto* mangel = Make<TElMangelTemp>("Mangel", {0, 0, 200000}, {200000, 200000, 100000});
    RunForward(mangel, 1, 0.1);
    TElDynamik* p = MakeProduct({100000, 100000, 250000});  // high above the floor
    Scan();
    Scan();
    // Held, not falling, and carried by 10 mm a scan.
    EXPECT_EQ(p->Mitte().kz, 250000);
    EXPECT_EQ(p->Mitte().kx, 120000);
}

// ---- saw -------------------------------------------------------------------------------------

TEST_F(KontTest, SawCutsOnlyWhenItCrossedTheStrandFromFaceToFace) {
    struct Case {
        std::vector<int32_t> ys;  // the saw's middle relative to the strand's side, per scan
        bool cut;
    } cases[] = {
        {{-20000, 10000, 40000, 70000}, true},
        {{-1, 50001}, true},
        {{0, 25000, 50000}, false},  // exactly on the faces does not count as outside
        {{-20000, 25000}, false},    // stopped halfway
    };
    for (const Case& c : cases) {
        korvex::ClearPlant();
        Origin = NewElUrsprung();
        TElKontGenerator* g = Generator();
        TElKontDyn* k = StillStrand(g, 500000);
        auto* saw = Make<TElSaege>("Saege", {0, 0, 0}, {5000, 60000, 40000});
        for (int32_t y : c.ys) {
            saw->SetAbsPosOhneLastMove({300000 - 2500, y - 30000, -10000});
            Scan();
        }
        const std::vector<TElDynamik*> pieces = Products();
        ASSERT_EQ(pieces.size(), c.cut ? 1u : 0u) << c.ys.front();
        if (!c.cut) {
            EXPECT_EQ(k->Laenge_my, 500000);
            continue;
        }
        EXPECT_EQ(k->Laenge_my, 300000);
        EXPECT_EQ(pieces[0]->FAbsPos.kx, 300000);
        EXPECT_EQ(pieces[0]->FSize, (TVect{200000, 50000, 20000}));
    }
}

TEST_F(KontTest, MarkInTheCutOffPieceGoesWithItAndTheOtherStays) {
    TElKontGenerator* g = Generator();
    TElKontDyn* k = StillStrand(g, 500000);
    TMarker* inPiece = MarkOn(k, {400000, 10000, 20000});
    TMarker* onRest = MarkOn(k, {100000, 10000, 20000});
    auto* saw = Make<TElSaege>("Saege", {0, 0, 0}, {5000, 60000, 40000});
    for (int32_t y : {-20000, 70000}) {
        saw->SetAbsPosOhneLastMove({300000 - 2500, y - 30000, -10000});
        Scan();
    }
    const std::vector<TElDynamik*> pieces = Products();
    ASSERT_EQ(pieces.size(), 1u);
    EXPECT_EQ(inPiece->FMarkedDyn, pieces[0]);
    EXPECT_EQ(onRest->FMarkedDyn, k);
    EXPECT_EQ(k->FMarkerList.Count(), 1);
}

// "Correct Distance": a new mark on a strand keeps the set distance (30 mm) behind the
// nearest earlier mark of the same marking element, whatever the strand moved meanwhile;
// without the option it sits at the marking element; marks of other elements do not count.
TEST_F(KontTest, MarkerWithDistanceCorrectionPlacesEachMarkAtTheSetDistanceBehindTheLast) {
    struct Case {
        TKontRichtung dir;
        bool correct;
        int32_t expectedOffset;  // second mark's centre minus the first's, along x (0: where the
                                 // strand carried the first while both sat at the marking element)
    } cases[] = {{XPlus, true, -30000}, {XMinus, true, 30000}, {XPlus, false, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.dir) * 10 + c.correct);
        TElKontGenerator* g = Generator(c.dir);
        auto* marker = Make<TElMarker>("Marker", {60000, 10000, 10000}, {10000, 10000, 20000});
        marker->FCorrDistance = c.correct;
        korvex::test::Bind(marker->IntfAktiv, "A 2.0");
        korvex::test::Bind(marker->IntfDistance, "AW 4");
        korvex::test::SetImageWord(AAdr, 4, 30);
        for (int32_t i = 0; i < 500 && !(g->KontDyn && g->KontDyn->Overlapp(*marker)); ++i) Scan();
        ASSERT_NE(g->KontDyn, nullptr);
        TElKontDyn* k = g->KontDyn;
        std::vector<TMarker*> marks;
        std::vector<int32_t> heads;
        for (int32_t n = 0; n < 2; ++n) {
            heads.push_back(k->Kopf());
            // Right at the marking element, but not its own: the correction ignores it.
            if (n == 1) MarkOn(k, marker->FAbsPos);
            korvex::test::SetImageBit(AAdr, 2, 0, true);
            Scan();
            ASSERT_EQ(k->FMarkerList.Count(), 2 * n + 1);
            marks.push_back(static_cast<TMarker*>(k->FMarkerList.GetMarker(k->FMarkerList.Count() - 1)));
            korvex::test::SetImageBit(AAdr, 2, 0, false);
            for (int32_t i = 0; i < 3; ++i) Scan();
        }
        const int32_t carried = heads[0] - heads[1];
        ASSERT_NE(carried, 0) << "the strand moved between the marks";
        EXPECT_EQ(marks[1]->GetCenter().kx - marks[0]->GetCenter().kx, c.correct ? c.expectedOffset : carried);
        EXPECT_EQ(marks[1]->GetCenter().ky, marker->GetCenter().ky) << "only the strand's axis is corrected";
        korvex::KontinuierlicheDynsLoeschen();
        marker->MacheModulUnTot();
        g->MacheModulUnTot();
        Scan();
    }
}

TEST_F(KontTest, AktivOffReleasesOneProductWithTheCutsAndDeletesTheMarks) {
    TElKontGenerator* g = Generator();
    korvex::test::Bind(g->IntfAktiv, "A 2.0");
    korvex::test::SetImageBit(AAdr, 2, 0, true);
    TElKontDyn* k = StillStrand(g, 400000);
    TMarker* mark = MarkOn(k, {100000, 10000, 20000});
    Make<TElSaege>("Saege", {250000, -40000, -10000}, {5000, 60000, 40000});
    Scan();  // one point of a cut
    ASSERT_EQ(k->Schnitte.size(), 1u);
    // The saw stays where it is: the product goes on with the cut.
    korvex::test::SetImageBit(AAdr, 2, 0, false);
    Scan();
    EXPECT_EQ(g->KontDyn, nullptr);
    EXPECT_TRUE(k->FModulIsUnTot);
    EXPECT_TRUE(mark->FModulIsUnTot);
    const std::vector<TElDynamik*> ps = Products();
    ASSERT_EQ(ps.size(), 1u);
    EXPECT_EQ(ps[0]->FSize, (TVect{400000, 50000, 20000}));
    ASSERT_EQ(ps[0]->Schnitte.size(), 1u);
    EXPECT_EQ(ps[0]->Schnitte[0].SchnittRichtung, srPXY);
    // The point kept from the head now counts from the product's corner.
    EXPECT_EQ(ps[0]->Schnitte[0].SchnittPosi[0].kx, 252500);
}

TEST_F(KontTest, NewSawCutsAtOnceAndItsBladeAxisIsTheThinnest) {
    struct Case {
        TVect size;
        TKoord axis;
    } cases[] = {{{10000, 10000, 20000}, TKoord::ky},
                 {{20000, 10000, 30000}, TKoord::ky},
                 {{10000, 20000, 30000}, TKoord::kx},
                 {{10000, 10000, 5000}, TKoord::kz}};
    for (const Case& c : cases) {
        auto* saw = Make<TElSaege>("Saege", {1000, 2000, 3000}, c.size);
        EXPECT_TRUE(saw->Saegt());
        const TVect f = saw->Faden();
        EXPECT_EQ(saw->SchnittRicht, c.axis);
        EXPECT_EQ(f, (TVect{1000 + c.size.kx / 2, 2000 + c.size.ky / 2, 3000 + c.size.kz / 2}));
    }
    auto* saw = Make<TElSaege>("Saege", {0, 0, 0}, {1000, 1000, 1000});
    korvex::test::Bind(saw->IntfBit(), "A 3.0");
    EXPECT_FALSE(saw->Saegt());
    // A rod saw is in the other list.
    saw->SetEditStaebeSaegen(true);
    EXPECT_TRUE(korvex::KontLists().StabSaegeListe.Contains(saw));
    EXPECT_FALSE(korvex::KontLists().SaegeListe.Contains(saw));
}

// ---- belt encoder ----------------------------------------------------------------------------

TEST_F(KontTest, EncoderCountsDigitsAndCarriesTheRestAcrossTheWordsWrap) {
    auto* belt = Make<TElFBand>("Band", {0, 0, 0}, {1000000, 100000, 50000});
    RunForward(belt, 0, 0.004);  // 0.4 mm a scan
    auto* sens = Make<TElFBandSens>("Geber", {0, 0, 50000}, {5000, 5000, 5000});
    sens->SetRunMaster(belt);
    korvex::test::Bind(sens->IntfBandSens, "EW 10");
    korvex::test::SetImageWord(EAdr, 10, 32760);
    int64_t way = 0;
    int32_t lastChange = 0;
    int16_t last = 32760;
    for (int32_t n = 1; n <= 60; ++n) {
        Scan();
        way += belt->RNextMove_my;
        const int16_t expected = static_cast<int16_t>(32760 + static_cast<int32_t>(std::nearbyint(way / 1000.0)));
        ASSERT_EQ(InputWord(10), expected) << "scan " << n;
        if (InputWord(10) != last) {
            if (lastChange > 0) {
                EXPECT_TRUE(n - lastChange == 2 || n - lastChange == 3) << n;
            }
            lastChange = n;
            last = InputWord(10);
        }
    }
    EXPECT_EQ(way, 60 * 400);
    EXPECT_LT(InputWord(10), 0);  // went past 32767
}

// ---- plate cutter ----------------------------------------------------------------------------

TEST_F(KontTest, CutterSplitsABlockIntoPlatesAndTheRestKeepingTheVolume) {
    struct Case {
        double thickness;  // m
        std::vector<int32_t> heights;
    } cases[] = {{0.01, {5000, 10000, 10000, 10000}}, {0.0, {35000}}, {-0.01, {35000}}};
    for (const Case& c : cases) {
        korvex::ClearPlant();
        Origin = NewElUrsprung();
        // Its box reaches into the block, not into what stands on it.
        auto* cutter = Make<TElAbschneider>("Abschneider", {0, 0, 0}, {200000, 200000, 20000});
        cutter->IntfAktiv->SetUsed(false);
        cutter->IntfDicke->SetFixedValue(c.thickness);
        MakeProduct({100000, 100000, 17500}, {100000, 100000, 35000});
        TElDynamik* onTop = MakeProduct({100000, 100000, 45000}, {20000, 20000, 20000});
        for (int32_t i = 0; i < 5; ++i) Scan();
        std::vector<int32_t> heights;
        TElDynamik* top = nullptr;
        for (TElDynamik* p : Products()) {
            if (p == onTop) continue;
            heights.push_back(p->FSize.kz);
            if (!top || p->FAbsPos.kz > top->FAbsPos.kz) top = p;
        }
        std::sort(heights.begin(), heights.end());
        EXPECT_EQ(heights, c.heights) << c.thickness;
        // What stood on the block stands on the top plate (sunk into its upper half, as
        // products stand on products).
        EXPECT_GT(onTop->FAbsPos.kz, top->FAbsPos.kz + top->FSize.kz / 2);
        EXPECT_LE(onTop->FAbsPos.kz, top->DiaEckeFunc().kz);
    }
}

// ---- loop ------------------------------------------------------------------------------------

class LoopTest : public KontTest {
protected:
    void SetUp() override {
        KontTest::SetUp();
        Gen = Generator();
        Loop = Make<TElSchlaufe>("Schlaufe", {300000, -50000, -200000}, {300000, 150000, 250000});
        korvex::test::Bind(Loop->IntfTischZu, "A 3.0");
        korvex::test::Bind(Loop->IntfTiefe, "EW 20");
        korvex::test::SetImageBit(AAdr, 3, 0, true);
    }
    int64_t Held() const {
        auto len = [](TElDyn* d) { return d ? int64_t{static_cast<TElKontDyn*>(d)->Laenge_my} : 0; };
        // The output starts with 1 µm of its own.
        return len(Gen->KontDyn) + Loop->FSchlaufe_my + len(Loop->DynOut) - (Loop->DynOut ? 1 : 0);
    }
    TElKontGenerator* Gen = nullptr;
    TElSchlaufe* Loop = nullptr;
};

TEST_F(LoopTest, ClosedTablePassesTheStrandStraightThrough) {
    ScanCounting(Gen, 40);
    ASSERT_NE(Loop->DynOut, nullptr);
    auto* out = static_cast<TElKontDyn*>(Loop->DynOut);
    EXPECT_EQ(Loop->FSchlaufe_my, 300000);
    EXPECT_EQ(Gen->KontDyn->Laenge_my, 300000);  // up to the entry face
    EXPECT_EQ(out->FAbsPos.kx, 600000);
    EXPECT_EQ(Held(), Pushed);
    const int32_t before = out->Laenge_my;
    ScanCounting(Gen);
    EXPECT_EQ(out->Laenge_my, before + 20000);
    EXPECT_EQ(Loop->Tiefe_my(), 0);
}

TEST_F(LoopTest, OpenTableDeepensByHalfTheSurplusThenAFasterOutputUsesTheSagUp) {
    ScanCounting(Gen, 40);
    korvex::test::SetImageBit(AAdr, 3, 0, false);  // the table opens
    ScanCounting(Gen, 5);
    EXPECT_EQ(Loop->FSchlaufe_my - 300000, 5 * 20000);
    EXPECT_EQ(Loop->Tiefe_my(), 50000);
    EXPECT_EQ(InputWord(20), 50);  // mm
    EXPECT_EQ(Held(), Pushed);
    // The generator stops; a mangle pulls the output by 30 mm a scan.
    korvex::test::SetImageBit(AAdr, 0, 0, false);
    auto* out = static_cast<TElKontDyn*>(Loop->DynOut);
    auto* mangel = Make<TElMangelTemp>("Mangel", {out->DiaEckeFunc().kx - 50000, 0, 0}, {40000, 50000, 20000});
    RunForward(mangel, 5, 0.3);
    std::vector<int32_t> sag;
    for (int32_t i = 0; i < 6; ++i) {
        Scan();
        sag.push_back(Loop->Hang_my);
    }
    EXPECT_EQ(sag, (std::vector<int32_t>{70000, 40000, 10000, 0, 0, 0}));
    EXPECT_TRUE(Loop->Straff);
    EXPECT_EQ(Loop->FSchlaufe_my, 300000);
}

TEST_F(LoopTest, MarkFollowsTheUPathAndLeavesAtItsDistanceBehindTheExit) {
    ScanCounting(Gen, 40);
    korvex::test::SetImageBit(AAdr, 3, 0, false);
    ScanCounting(Gen, 10);  // 200 mm of sag: 100 mm deep
    ASSERT_EQ(Loop->Tiefe_my(), 100000);
    // The output is taken away as fast as the strand comes in: the sag stays.
    auto* out = static_cast<TElKontDyn*>(Loop->DynOut);
    auto* mangel = Make<TElMangelTemp>("Mangel", {out->DiaEckeFunc().kx - 50000, 0, 0}, {40000, 50000, 20000});
    RunForward(mangel, 5, 0.2);
    TMarker* m = MarkOn(Gen->KontDyn, {250000, 10000, 20000});
    std::vector<int32_t> zs;
    bool handed = false;
    for (int32_t i = 0; i < 40 && !handed; ++i) {
        ScanCounting(Gen);
        if (m->FMarkedDyn == Loop) zs.push_back(m->FAbsPos.kz);
        if (m->FMarkedDyn == Loop->DynOut) {
            handed = true;
            EXPECT_EQ(m->FAbsPos.kx - 600000, m->MarkerLenPos_my - Loop->FSchlaufe_my);
        }
    }
    ASSERT_TRUE(handed);
    // Down the entry leg to the bottom 100 mm below the top, and up again.
    ASSERT_FALSE(zs.empty());
    EXPECT_EQ(*std::min_element(zs.begin(), zs.end()), 50000 - 100000);
    EXPECT_LT(zs.front(), 50000);
}

TEST_F(LoopTest, LoopAlongZRefusesToThreadTheStrand) {
    Loop->KontRichtung = ZPlus;
    Gen->KontRichtung = ZPlus;
    Loop->SetAbsPosOhneLastMove({-50000, -50000, 10000});
    ScanCounting(Gen, 3);
    bool reported = false;
    for (const auto& p : MainForm->Posted())
        if (p.Msg == korvex::msg::CmVisShowErrorSimulate && p.Payload)
            reported |= static_cast<const RSimulateErrorPack*>(p.Payload.get())->RErrorString.find(
                            "#130621_0846 Loop: Direction not implemented yet") != std::string::npos;
    EXPECT_TRUE(reported);
}

// ---- diverter roll ---------------------------------------------------------------------------

TEST_F(KontTest, RollTurnsTheStrandUpAndCarriesAMarkAQuarterTurnAboutY) {
    TElKontGenerator* g = Generator();
    auto* roll = Make<TElUmlenk>("Rolle", {300000, -10000, -20000}, {40000, 70000, 40000});
    const TVect mid = roll->GetMidPos();
    ScanCounting(g, 25);
    ASSERT_NE(roll->DynOut, nullptr);
    auto* out = static_cast<TElKontDyn*>(roll->DynOut);
    EXPECT_EQ(g->KontDyn->Kopf(), mid.kx);
    EXPECT_EQ(out->FAbsPos.kz, mid.kz);
    // The cross-section turned: the strand's 20 mm height is the outgoing width along x.
    EXPECT_EQ(out->FSize.kx, 20000);
    EXPECT_EQ(out->FSize.ky, 50000);
    EXPECT_EQ(int64_t{g->KontDyn->Laenge_my} + out->Laenge_my - 1, Pushed);
    // A mark that passes the middle by 3 mm in this scan.
    TMarker* m = MarkOn(g->KontDyn, {mid.kx - 20000 + 3000, 10000, 20000}, {6000, 2000, 1000});
    ScanCounting(g);
    ASSERT_EQ(m->FMarkedDyn, out);
    EXPECT_EQ(m->FAbsPos.kz, mid.kz + 3000);
    EXPECT_EQ(m->FSize, (TVect{1000, 2000, 6000}));
}

// A strand whose picture record names no picture type stops the roll's scan with a clear
// error instead of reaching the views; a sound one passes. Its hint shows the atom ID.
TEST_F(KontTest, RollStopsOnADamagedStrandPictureAndTheStrandsHintShowsItsId) {
    TElKontGenerator* g = Generator();
    auto* roll = Make<TElUmlenk>("Rolle", {300000, -10000, -20000}, {40000, 70000, 40000});
    ScanCounting(g, 3);
    TElKontDyn* k = g->KontDyn;
    ASSERT_NE(k, nullptr);
    const std::string hint = k->VisGetHint();
    EXPECT_EQ(hint, k->GetElName() + "\nID: " + std::to_string(k->PrivId()));
    struct Case {
        uint8_t type;
        bool stops;
    } cases[] = {{itQuad, false}, {itPieSliceX, false}, {itPieSliceX + 1, true}, {255, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int{c.type});
        k->FVisImageRec.IType = c.type;
        if (!c.stops) {
            EXPECT_NO_THROW(roll->Tic3());
            continue;
        }
        try {
            roll->Tic3();
            ADD_FAILURE() << "no error";
        } catch (const EMakroException& e) {
            EXPECT_NE(std::string(e.what()).find(k->GetElName() + ": unbekannter Bildtyp " + std::to_string(c.type)),
                      std::string::npos)
                << e.what();
        }
    }
    k->FVisImageRec.IType = itQuad;
}

// ---- stacker and melter ----------------------------------------------------------------------

TEST_F(KontTest, StackerMergesAPlateWhenTheGapIsSmallEnough) {
    struct Case {
        int32_t minDistanz;
        bool merged;
    } cases[] = {{1000000, true}, {1000, false}};
    for (const Case& c : cases) {
        korvex::ClearPlant();
        Origin = NewElUrsprung();
        auto* stacker = Make<TElStacker>("Stapler", {0, 0, 0}, {200000, 200000, 200000});
        stacker->FMinDistanz_my = c.minDistanz;
        TElDynamik* stack = MakeProduct({100000, 100000, 5000}, {100000, 100000, 10000});
        TElDynamik* plate = MakeProduct({100000, 100000, 13000}, {100000, 100000, 2000});
        plate->SetMoverStopped(true);  // held 2 mm above the stack
        stacker->Tic3();
        EXPECT_EQ(plate->FModulIsUnTot, c.merged);
        EXPECT_EQ(stack->FSize.kz, c.merged ? 12000 : 10000);
        EXPECT_EQ(stack->FAbsPos.kz, 0);
        EXPECT_FLOAT_EQ(stacker->GetStapelDickeS_mm(), c.merged ? 12.0f : 10.0f);
    }
}

TEST_F(KontTest, MelterMakesOneBoxOfTouchingBlocksWithTheFirstBlocksData) {
    auto* melter = Make<TElMelter>("Verschmelzer", {0, 0, 0}, {300000, 100000, 100000});
    korvex::test::Bind(melter->IntfBit(), "A 6.0");
    korvex::test::SetImageBit(AAdr, 6, 0, true);
    TElDynamik* first = MakeProduct({50000, 50000, 50000});
    first->DynBaseData.DynNormalColor = 0x123456;
    MakeProduct({150000, 50000, 50000});
    MakeProduct({250000, 50000, 80000});
    melter->Tic5b();
    const std::vector<TElDynamik*> ps = Products();
    ASSERT_EQ(ps.size(), 1u);
    EXPECT_EQ(ps[0], first);
    EXPECT_EQ(first->FAbsPos, (TVect{0, 0, 0}));
    EXPECT_EQ(first->FSize, (TVect{300000, 100000, 130000}));
    EXPECT_EQ(first->DynBaseData.DynNormalColor, 0x123456u);
}

// ---- the plant ------------------------------------------------------------------------------

TEST_F(KontTest, ProcessorsTickAfterBeltsAndManglesAlongTheirInputDrivers) {
    // Created against the order they must tick in; the loop between the rolls ticks in
    // phase 3b but counts in the chain.
    auto* rollB = Make<TElUmlenk>("RolleB", {0, 0, 0}, {10000, 10000, 10000});
    auto* loop = Make<TElSchlaufe>("Schlaufe", {0, 0, 0}, {10000, 10000, 10000});
    auto* rollA = Make<TElUmlenk>("RolleA", {0, 0, 0}, {10000, 10000, 10000});
    auto* gen = Make<TElKontGenerator>("Gen", {0, 0, 0}, {10000, 10000, 10000});
    auto* mangel = Make<TElMangelTemp>("Mangel", {0, 0, 0}, {10000, 10000, 10000});
    rollA->SetTreiberIn(gen);
    loop->SetTreiberIn(rollA);
    rollB->SetTreiberIn(loop);
    Sim->PrepareStartSimulation();
    std::vector<TEl*> order;
    for (TEl* el : SimGlobals().TicList(Tn3))
        if (el == rollA || el == rollB || el == gen || el == mangel) order.push_back(el);
    EXPECT_EQ(order, (std::vector<TEl*>{mangel, gen, rollA, rollB}));
}

TEST_F(KontTest, DeletingContinuousMaterialWhileRunningWaitsForTheEndOfTheStep) {
    TElKontGenerator* g = Generator();
    Sim->Hooks.DeleteKontinuierliche = [] { korvex::KontinuierlicheDynsLoeschen(); };
    ScanCounting(g, 3);
    TElKontDyn* k = g->KontDyn;
    ASSERT_NE(k, nullptr);
    Sim->KontinuierlicheDynsLoeschen();
    EXPECT_FALSE(k->FModulIsUnTot);
    Scan();
    EXPECT_TRUE(k->FModulIsUnTot);
    EXPECT_EQ(g->KontDyn, nullptr);
    EXPECT_TRUE(korvex::KontDyns().empty());
}

TEST_F(KontTest, PlantFileKeepsEveryElementAndNoStrand) {
    TElKontGenerator* g = Generator(YMinus);
    g->FKontGenBaseData.DynTurnable = true;
    g->FKontGenBaseData.DynRfidLabel = true;
    auto* loop = Make<TElSchlaufe>("Schlaufe", {0, 0, 0}, {10000, 10000, 10000});
    loop->KontRichtung = XMinus;
    loop->SetTreiberIn(g);
    auto* roll = Make<TElUmlenk>("Rolle", {0, 0, 0}, {10000, 10000, 10000});
    roll->InRichtung = YPlus;
    roll->OutRichtung = ZMinus;
    auto* saw = Make<TElSaege>("Saege", {0, 0, 0}, {10000, 10000, 10000});
    saw->SetStaebeSaegen(true);
    auto* cutter = Make<TElAbschneider>("Abschneider", {0, 0, 0}, {10000, 10000, 10000});
    cutter->FSchnittkante = skYMinus;
    auto* stacker = Make<TElStacker>("Stapler", {0, 0, 0}, {10000, 10000, 10000});
    stacker->FMinDistanz_my = 4321;
    auto* melter = Make<TElMelter>("Verschmelzer", {0, 0, 0}, {10000, 10000, 10000});
    melter->FKontDynDynamik = true;
    auto* mangel = Make<TElMangelTemp>("Mangel", {0, 0, 0}, {10000, 10000, 10000});
    mangel->FAushebbar = true;
    Make<TElFBandSens>("Geber", {0, 0, 0}, {5000, 5000, 5000});
    ScanCounting(g, 3);
    ASSERT_FALSE(korvex::KontDyns().empty());
    StoreClearLoad();
    auto find = [](const char* name) -> TEl* {
        for (TEl* el : PlantLists().AlleElemente)
            if (el->GetElName() == name) return el;
        return nullptr;
    };
    auto* g2 = dynamic_cast<TElKontGenerator*>(find("Gen"));
    ASSERT_NE(g2, nullptr);
    EXPECT_EQ(g2->KontRichtung, YMinus);
    EXPECT_TRUE(g2->FKontGenBaseData.DynTurnable);
    EXPECT_TRUE(g2->FKontGenBaseData.DynRfidLabel);
    EXPECT_EQ(g2->KontDyn, nullptr);
    auto* loop2 = dynamic_cast<TElSchlaufe*>(find("Schlaufe"));
    ASSERT_NE(loop2, nullptr);
    EXPECT_EQ(loop2->KontRichtung, XMinus);
    EXPECT_EQ(loop2->TreiberIn(), g2);
    auto* roll2 = dynamic_cast<TElUmlenk*>(find("Rolle"));
    ASSERT_NE(roll2, nullptr);
    EXPECT_EQ(roll2->InRichtung, YPlus);
    EXPECT_EQ(roll2->OutRichtung, ZMinus);
    auto* saw2 = dynamic_cast<TElSaege*>(find("Saege"));
    ASSERT_NE(saw2, nullptr);
    EXPECT_TRUE(korvex::KontLists().StabSaegeListe.Contains(saw2));
    EXPECT_EQ(dynamic_cast<TElAbschneider*>(find("Abschneider"))->FSchnittkante, skYMinus);
    EXPECT_EQ(dynamic_cast<TElStacker*>(find("Stapler"))->FMinDistanz_my, 4321);
    EXPECT_TRUE(dynamic_cast<TElMelter*>(find("Verschmelzer"))->FKontDynDynamik);
    EXPECT_TRUE(dynamic_cast<TElMangelTemp*>(find("Mangel"))->FAushebbar);
    EXPECT_NE(dynamic_cast<TElFBandSens*>(find("Geber")), nullptr);
    EXPECT_TRUE(korvex::KontDyns().empty());
}

}  // namespace

namespace {

// The saw crosses the running strand every 2 s (three scans from one side to the other, as
// a fast mover would carry it): each piece is what the strand grew in 2 s, within one scan's
// move, and the strand and the pieces hold all that was pushed. A belt under the strand,
// faster than it grows, carries the pieces off: a piece left lying still would stop the head.
TEST_F(KontTest, SawCrossingEveryTwoSecondsCutsPiecesOfWhatTheStrandGrewAndLosesNoLength) {
    TElKontGenerator* g = Generator();
    auto* belt = Make<TElFBand>("Band", {0, -75000, -100000}, {8000000, 200000, 100000});
    RunForward(belt, 1, 0.3);
    auto* saw = Make<TElSaege>("Saege", {0, 0, 0}, {5000, 60000, 40000});
    const int32_t sides[] = {-20000, 25000, 70000};
    auto park = [&](int32_t y) { saw->SetAbsPosOhneLastMove({300000 - 2500, y - 30000, -10000}); };
    park(-200000);  // away from the strand
    for (int32_t scan = 1; scan <= 200; ++scan) {
        const int32_t phase = scan % 20;  // 20 scans are 2 s
        park(phase < 3 ? sides[phase] : -200000);
        ScanCounting(g);
    }
    std::vector<int32_t> lengths;
    int64_t cut = 0;
    for (TElDynamik* p : Products()) {
        lengths.push_back(p->FSize.kx);
        cut += p->FSize.kx;
    }
    ASSERT_GE(lengths.size(), 8u);
    // The first piece is what lay beyond the saw at its first pass; the others are 0.4 m.
    for (std::size_t i = 1; i < lengths.size(); ++i) EXPECT_NEAR(lengths[i], 400000, 20000) << i;
    EXPECT_EQ(g->KontDyn->Laenge_my + cut, Pushed);
}

}  // namespace

namespace {

// The head of a still strand (x 0 .. 300 mm, 50 mm wide, at z 100 .. 120 mm) meets a product
// it is inside as two products meet: d = head - x0(product) is how far the head must go back;
// the one that moved more toward the other gives way by d (the head by shortening), equal
// moves d / 2 each, a held product never. The head met it when d is at most what the two
// came toward each other in the scan, or the smaller way apart. A product lying on the
// strand is carried, one at its side is beside it.
TEST_F(KontTest, StrandHeadMeetsTheProductsAheadByThePairwiseLaw) {
    constexpr int32_t Head = 300000, Z = 100000;
    enum TRule : uint8_t { rFree, rHeld };
    struct Case {
        TVect lowest, size;             // the product's box
        int32_t headMove, productMove;  // their moves along x in this scan
        TRule rule;
        int32_t length, productX0;  // afterwards
        const char* what;
    } cases[] = {
        {{270000, 0, Z}, {400000, 50000, 20000}, 20000, 0, rFree, Head - 30000, 270000,
         "the head grew into a still piece: length - d, d = 30 mm"},
        {{270000, 0, Z}, {400000, 50000, 20000}, 0, -20000, rFree, Head, Head, "the piece came in: pushed on, x0 = head"},
        {{270000, 0, Z}, {400000, 50000, 20000}, 20000, -20000, rFree, Head - 15000, Head - 15000, "equal moves: d / 2 each"},
        {{270000, 0, Z}, {400000, 50000, 20000}, 0, -20000, rHeld, Head - 30000, 270000, "a held piece: the head gives d"},
        {{170000, 0, Z}, {400000, 50000, 20000}, 150000, 0, rFree, 170000, 170000,
         "a fast head grew 150 mm, 130 mm into the piece, more than the width: back to x0"},
        {{170000, 0, Z}, {400000, 50000, 20000}, 20000, 0, rFree, Head, 170000,
         "130 mm deep, more than the 20 mm grown and the 50 mm way across: not the head's"},
        {{100000, 10000, Z}, {300000, 50000, 20000}, 20000, 0, rFree, Head, 100000,
         "came in 40 mm over its side (way across 40 mm < d = 200 mm): beside it"},
        {{270000, 0, 0}, {100000, 50000, 200000}, 20000, 0, rFree, Head - 30000, 270000,
         "a tall box standing ahead, the strand at its middle: the head stops"},
        {{270000, 0, Z + 10000}, {100000, 50000, 20000}, 20000, 0, rFree, Head, 270000,
         "a box lying on the strand (bottom in its upper half): carried, not met"},
        {{100000, 40000, Z}, {300000, 50000, 20000}, 20000, 0, rFree, Head, 100000,
         "10 mm over its side, less than half the width: beside it"},
    };
    // The same along -x: the generator at x 0 .. 100 mm keeps the far end, the strand lies at
    // -200 .. 100 mm; every x is mirrored by m(x) = 100 mm - x and every move turns round.
    for (TKontRichtung r : {XPlus, XMinus}) {
        const bool plus = r == XPlus;
        SCOPED_TRACE(plus ? "XPlus" : "XMinus");
        korvex::ClearPlant();
        Origin = NewElUrsprung();
        auto* g = Make<TElKontGenerator>("Gen", {0, 0, Z}, {100000, 50000, 20000});
        g->KontRichtung = r;
        Motor = RunForward(g, 0, 0.2);
        TElKontDyn* k = StillStrand(g, Head);
        auto mx = [plus](int32_t x0, int32_t size) { return plus ? x0 : 100000 - x0 - size; };
        const int32_t sign = plus ? 1 : -1;
        for (const Case& c : cases) {
            TElDynamik* p = MakeProduct({mx(c.lowest.kx, c.size.kx) + c.size.kx / 2, c.lowest.ky + c.size.ky / 2,
                                         c.lowest.kz + c.size.kz / 2},
                                        c.size);
            p->SetMoverStopped(c.rule == rHeld);
            p->LastMove = {sign * c.productMove, 0, 0};
            k->Laenge_my = Head;
            k->SizeNeuBestimmen();
            k->LastMove = {sign * c.headMove, 0, 0};
            // A saw's point 50 mm inside the head, counted from it: it keeps its place.
            const int32_t point = mx(Head - 50000, 0);
            k->Schnitte.assign(1, TSchnitt{});
            k->Schnitte[0].SchnittPosi.push_back({point - k->Kopf(), 0, 0});
            bool changed = false;
            k->HeadMeetsProducts(changed);
            EXPECT_EQ(k->Laenge_my, c.length) << c.what;
            EXPECT_EQ(k->Kopf(), mx(c.length, 0)) << c.what << ": the tail stays at the generator";
            EXPECT_EQ(k->LastMove.kx, sign * (c.headMove - (Head - c.length))) << c.what << ": the head moved by what is left";
            EXPECT_EQ(k->Kopf() + k->Schnitte[0].SchnittPosi[0].kx, point) << c.what << ": the cut point stays";
            EXPECT_EQ(p->FAbsPos.kx, mx(c.productX0, c.size.kx)) << c.what;
            EXPECT_EQ(changed, k->Laenge_my != Head || p->FAbsPos.kx != mx(c.lowest.kx, c.size.kx)) << c.what;
            p->MacheModulUnTot();
        }
        k->Schnitte.clear();
    }
}

}  // namespace

namespace {

// A strand along z. Rising (ZPlus from the generator's bottom at 20 mm a scan), its head is
// the platform the product over it falls onto: once there the product rides up with it,
// its bottom at the head, z0 = head, scan after scan. Sinking (ZMinus, its top kept at the
// generator's top at 320 mm), its head meets the box standing on the floor under it and
// takes its growth back: the head stays at the box's top, about 100 mm, and the box where
// it stands.
TEST_F(KontTest, StrandAlongZCarriesWhatLiesOnItsRisingHeadAndStopsOnWhatIsUnderItsSinkingHead) {
    {
        SCOPED_TRACE("ZPlus");
        TElKontGenerator* g = Generator(ZPlus, 0.2);
        TElDynamik* p = MakeProduct({50000, 25000, 300000}, {100000, 50000, 40000});
        int32_t riding = 0;
        for (int32_t n = 0; n < 40; ++n) {
            Scan();
            TElKontDyn* k = g->KontDyn;
            ASSERT_NE(k, nullptr);
            if (p->FAbsPos.kz > k->Kopf() + 1000) continue;  // still falling toward it
            EXPECT_EQ(p->FAbsPos.kz, k->Kopf()) << "scan " << n << ": it lies on the head";
            ++riding;
        }
        EXPECT_GT(riding, 20);
        EXPECT_GT(p->FAbsPos.kz, 500000) << "carried up";
    }
    korvex::ClearPlant();
    Origin = NewElUrsprung();
    {
        SCOPED_TRACE("ZMinus");
        auto* g = Make<TElKontGenerator>("Gen", {0, 0, 300000}, {100000, 50000, 20000});
        g->KontRichtung = ZMinus;
        Motor = RunForward(g, 0, 0.2);
        TElDynamik* box = MakeProduct({50000, 25000, 50000}, {100000, 50000, 100000});
        for (int32_t n = 0; n < 30; ++n) Scan();
        ASSERT_NE(g->KontDyn, nullptr);
        EXPECT_EQ(g->KontDyn->Kopf(), box->DiaEckeFunc().kz) << "the head at the box's top";
        EXPECT_EQ(g->KontDyn->DiaEckeFunc().kz, 320000) << "the top at the generator's";
        // On the floor, where the weights of its falling top corners hold it 0.4 mm deep.
        EXPECT_NEAR(box->FAbsPos.kz, 0, 1000) << "the box stands where it stood";
    }
}

// The strand on a belt at its own speed with the belt's end stopped: the pieces the saw cuts
// every 2 s queue one behind the other, the head of the strand stops at the last of them
// (it takes back what it grew into it) and the saw never cuts a piece inside another. In
// every scan no two bodies at one height are inside each other.
TEST_F(KontTest, PiecesOfAStrandQueueAtAStoppedBeltEndAndTheHeadStopsBehindTheLast) {
    constexpr int32_t Speed_my = 20000;   // 0.2 m/s: 20 mm a scan, strand and belt alike
    constexpr int32_t StopX = 2000000;    // the end of the running belt
    constexpr int32_t Top = 100000;       // the belt's top: the strand lies on it
    enum TStop : uint8_t { sStopper, sBelt };
    struct Case {
        TStop stop;
        const char* what;
    } cases[] = {{sStopper, "at a stopper"}, {sBelt, "at a stopped belt"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        korvex::ClearPlant();
        Origin = NewElUrsprung();
        auto* belt = Make<TElFBand>("Band", {0, -75000, 0}, {StopX, 200000, Top});
        RunForward(belt, 1, 0.2);
        if (c.stop == sStopper) {
            Make<TElSchieber>("Stopper", {StopX, -100000, Top}, {100000, 250000, 100000});
        } else {
            auto* still = Make<TElFBand>("Halt", {StopX, -75000, 0}, {1000000, 200000, Top});
            RunForward(still, 2, 0.2);
            korvex::test::SetImageBit(AAdr, 2, 0, false);  // its motor is off
        }
        auto* g = Make<TElKontGenerator>("Gen", {0, 0, Top}, {100000, 50000, 20000});
        RunForward(g, 0, 0.2);
        auto* saw = Make<TElSaege>("Saege", {0, 0, 0}, {5000, 60000, 40000});
        const int32_t sides[] = {-20000, 25000, 70000};
        auto park = [&](int32_t y) { saw->SetAbsPosOhneLastMove({300000 - 2500, y - 30000, Top - 10000}); };
        for (int32_t scan = 1; scan <= 250; ++scan) {
            const int32_t phase = scan % 20;  // the saw crosses every 2 s, in three scans
            park(phase < 3 ? sides[phase] : -200000);
            Scan();
            const std::vector<TElDynamik*> ps = Products();
            for (std::size_t i = 0; i < ps.size(); ++i) {
                ASSERT_FALSE(g->KontDyn && korvex::BoxesIntersect(*g->KontDyn, *ps[i]))
                    << "scan " << scan << ": the head " << g->KontDyn->Kopf() << " inside the piece at " << ps[i]->FAbsPos.kx;
                for (std::size_t j = i + 1; j < ps.size(); ++j)
                    ASSERT_FALSE(korvex::BoxesIntersect(*ps[i], *ps[j]))
                        << "scan " << scan << ": pieces at " << ps[i]->FAbsPos.kx << " and " << ps[j]->FAbsPos.kx;
            }
        }
        std::vector<TElDynamik*> q = Products();
        std::sort(q.begin(), q.end(), [](auto* a, auto* b) { return a->FAbsPos.kx > b->FAbsPos.kx; });
        // 25 s of growth (5 m) fill the 1.7 m between the saw and the stop: the queue reaches
        // back to the saw, where the head stands.
        ASSERT_GE(q.size(), 5u);
        if (c.stop == sStopper)
            EXPECT_EQ(q[0]->DiaEckeFunc().kx, StopX) << "the first piece at the stopper's face";
        else
            EXPECT_GE(q[0]->FAbsPos.kx, StopX) << "the first piece wholly on the stopped belt";
        // Each next piece against the one before: gap(k) = x0(k - 1) - x1(k) = 0, on the belt
        // (z0 = the belt's top) and not pushed aside (y0 = the strand's).
        for (std::size_t k = 0; k < q.size(); ++k) {
            if (k > 0) {
                EXPECT_GE(q[k - 1]->FAbsPos.kx - q[k]->DiaEckeFunc().kx, 0) << "piece " << k;
                EXPECT_LE(q[k - 1]->FAbsPos.kx - q[k]->DiaEckeFunc().kx, 1000) << "piece " << k;
            }
            EXPECT_NEAR(q[k]->FAbsPos.kz, Top, 5000) << "piece " << k << " on the belt, not on another (20 mm up)";
            EXPECT_EQ(q[k]->FAbsPos.ky, 0) << "piece " << k;
        }
        // The head behind the last piece: gap = x0(last) - head = 0.
        ASSERT_NE(g->KontDyn, nullptr);
        EXPECT_GE(q.back()->FAbsPos.kx - g->KontDyn->Kopf(), 0);
        EXPECT_LE(q.back()->FAbsPos.kx - g->KontDyn->Kopf(), 1000);
        EXPECT_LE(g->KontDyn->Kopf(), 300000 + Speed_my) << "the queue reaches back to the saw";
    }
}

}  // namespace

namespace {

// An ordinary product is cut across the saw's thin axis once the saw crossed it; the part
// beyond the cut is a product of its own.
TEST_F(KontTest, SawCrossingAProductSplitsItAcrossItsThinAxis) {
    TElDynamik* p = MakeProduct({150000, 25000, 10000}, {300000, 50000, 20000});
    p->SetMoverStopped(true);
    auto* saw = Make<TElSaege>("Saege", {0, 0, 0}, {5000, 60000, 40000});
    for (int32_t y : {-20000, 10000, 40000, 70000}) {
        saw->SetAbsPosOhneLastMove({100000 - 2500, y - 30000, -10000});
        Scan();
    }
    std::vector<TElDynamik*> ps = Products();
    ASSERT_EQ(ps.size(), 2u);
    EXPECT_EQ(ps[0]->FAbsPos.kx, 0);
    EXPECT_EQ(ps[0]->FSize.kx, 100000);
    EXPECT_EQ(ps[1]->FAbsPos.kx, 100000);
    EXPECT_EQ(ps[1]->FSize.kx, 200000);
}

}  // namespace

namespace {

// A rod saw splits a product it touches at once, at its middle across its thin axis; a
// blade on the product's face, or one switched off, leaves it whole, and a strand is never
// cut by a rod saw.
TEST_F(KontTest, RodSawSplitsATouchedRodAtItsMiddleAndNeverCutsAStrand) {
    struct Case {
        const char* name;
        int32_t bladeMiddleX;  // where the blade's middle stands along the rod
        bool on;
        std::vector<int32_t> lengths;
    } cases[] = {{"inside", 100000, true, {100000, 200000}},
                 {"on the face", 0, true, {300000}},
                 {"switched off", 100000, false, {300000}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        korvex::test::SetImageBit(AAdr, 3, 0, c.on);
        TElDynamik* p = MakeProduct({150000, 25000, 10000}, {300000, 50000, 20000});
        p->SetMoverStopped(true);
        auto* saw = Make<TElSaege>("Stabsaege", {c.bladeMiddleX - 2500, -5000, -10000}, {5000, 60000, 40000});
        saw->SetEditStaebeSaegen(true);
        korvex::test::Bind(saw->IntfBit(), "A 3.0");
        for (int32_t i = 0; i < 3; ++i) Scan();
        std::vector<int32_t> lengths;
        for (TElDynamik* d : Products()) lengths.push_back(d->FSize.kx);
        std::sort(lengths.begin(), lengths.end());
        EXPECT_EQ(lengths, c.lengths);
        int32_t far = 0;
        for (TElDynamik* d : Products()) far = std::max(far, d->FAbsPos.kx + d->FSize.kx);
        EXPECT_EQ(far, 300000) << "the pieces keep the rod's place";
        for (TElDynamik* d : Products()) d->MacheModulUnTot();
        saw->MacheModulUnTot();
    }
    TElKontGenerator* g = Generator();
    auto* saw = Make<TElSaege>("Stabsaege", {50000, -5000, -10000}, {5000, 60000, 40000});
    saw->SetEditStaebeSaegen(true);
    ScanCounting(g, 20);
    EXPECT_TRUE(Products().empty());
    EXPECT_EQ(g->KontDyn->Laenge_my, Pushed);
}

}  // namespace

namespace {

// Once the strand is released into an ordinary product that still runs into the roll, the
// roll checks that product's picture record as well.
TEST_F(KontTest, RollStopsOnADamagedPictureOfTheProductRunningIntoIt) {
    TElKontGenerator* g = Generator();
    korvex::test::Bind(g->IntfAktiv, "A 2.0");
    korvex::test::SetImageBit(AAdr, 2, 0, true);
    auto* roll = Make<TElUmlenk>("Rolle", {300000, -10000, -20000}, {40000, 70000, 40000});
    ScanCounting(g, 25);
    ASSERT_NE(roll->DynOut, nullptr);
    korvex::test::SetImageBit(AAdr, 2, 0, false);
    Scan();
    auto* p = dynamic_cast<TElDynamik*>(roll->DynIn);
    ASSERT_NE(p, nullptr) << "the released product runs into the roll";
    EXPECT_NO_THROW(roll->Tic3());
    p->FVisImageRec.IType = 255;
    try {
        roll->Tic3();
        ADD_FAILURE() << "no error";
    } catch (const EMakroException& e) {
        EXPECT_NE(std::string(e.what()).find(p->GetElName() + ": unbekannter Bildtyp 255"), std::string::npos) << e.what();
    }
    p->FVisImageRec.IType = itQuad;
}

}  // namespace
