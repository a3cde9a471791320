// Light barriers, the light scanner and the light grid: what they see, the contact types,
// removed products and the product index.
#include <gtest/gtest.h>

#include <bit>
#include <functional>
#include <random>

#include "OldLayouts.h"
#include "SensorFixture.h"
#include "elements/signal/ElLichtS.h"
#include "elements/signal/ElSensors.h"

using namespace sensor_test;

namespace {

class BarrierTest : public SensorTest {
protected:
    // A barrier along x at y = z = 50 mm, from 0 to 1 m, its bit on E 0.0.
    TElLichtS* Barrier(int32_t points = 1) {
        auto* ls = Make<TElLichtS>("LS");
        ls->ResizeBeam({0, 50000, 50000}, {1000000, 50000, 50000});
        ls->SetSensitive(points);
        Bind(ls->IntfBit(), "E 0.0");
        return ls;
    }
    static bool Covered() { return ImageBit(EAdr, 0, 0); }
};

TEST_F(BarrierTest, OnePointSeesOnlyAProductThatContainsTheMiddle) {
    auto* ls = Barrier();
    ASSERT_EQ(ls->SensePoints()[0], (TVect{500000, 50000, 50000}));
    auto* p = Product({400000, 0, 0}, {90000, 100000, 100000});  // ends 10 mm short of the middle
    ls->Tic6d();
    EXPECT_FALSE(Covered());
    EXPECT_EQ(ls->FVisPaintColor, 0x008080u);
    p->FAbsPos.kx = 410000;  // its face now lies on the middle
    NextScan();
    ls->Tic6d();
    EXPECT_TRUE(Covered());
    EXPECT_EQ(ls->BedecktVonFunc(), p);
    EXPECT_EQ(ls->FVisPaintColor, ls->FVisColor);
}

TEST_F(BarrierTest, FivePointsDivideTheBeamEvenly) {
    auto* ls = Barrier(5);
    ASSERT_EQ(ls->FSensitive, 5);
    for (int k = 1; k <= 5; ++k)
        EXPECT_EQ(ls->SensePoints()[static_cast<std::size_t>(k - 1)], (TVect{k * 166666, 50000, 50000})) << k;
    // A short product between the middle and the next point is seen only by more points.
    auto* p = Product({420000, 0, 0}, {30000, 100000, 100000});
    (void)p;
    ls->SetSensitive(1);
    ls->Tic6d();
    EXPECT_FALSE(Covered());
    ls->SetSensitive(19);  // spacing 50 mm: a point at 450 mm
    NextScan();
    ls->Tic6d();
    EXPECT_TRUE(Covered());
}

TEST_F(BarrierTest, ContactTypesTurnTheCoveringIntoTheBit) {
    struct TCase {
        TSchalterTypV33 typ;
        bool before;  // the bit before, free beam, then covered, then free again
        bool free1, covered, free2;
    } cases[] = {{stSchliesser, false, false, true, false},
                 {stOeffner, false, true, false, true},
                 {stKeiner, true, true, true, true}};
    for (const TCase& c : cases) {
        auto* ls = Barrier();
        ls->FTyp = c.typ;
        SetImageBit(EAdr, 0, 0, c.before);
        ls->Tic6d();
        EXPECT_EQ(Covered(), c.free1) << int(c.typ);
        auto* p = Product({450000, 0, 0}, {100000, 100000, 100000});
        NextScan();
        ls->Tic6d();
        EXPECT_EQ(Covered(), c.covered) << int(c.typ);
        p->MacheModulUnTot();
        NextScan();
        ls->Tic6d();
        EXPECT_EQ(Covered(), c.free2) << int(c.typ);
        FreshPlant();
    }
}

TEST_F(BarrierTest, LatchingTogglesOncePerCovering) {
    auto* ls = Barrier();
    ls->FTyp = stSchalter;
    auto* a = Product({450000, 0, 0}, {100000, 100000, 100000});
    auto* b = Product({2000000, 0, 0}, {100000, 100000, 100000});
    ls->Tic6d();
    EXPECT_TRUE(Covered());
    NextScan();
    ls->Tic6d();  // still covered: no toggle
    EXPECT_TRUE(Covered());
    // The second product takes over without a free scan: still one covering.
    a->FAbsPos.kx = 3000000;
    b->FAbsPos.kx = 450000;
    NextScan();
    ls->Tic6d();
    EXPECT_TRUE(Covered());
    b->FAbsPos.kx = 3000000;
    NextScan();
    ls->Tic6d();
    EXPECT_TRUE(Covered());
    a->FAbsPos.kx = 450000;  // a new covering after a free scan
    NextScan();
    ls->Tic6d();
    EXPECT_FALSE(Covered());
}

TEST_F(BarrierTest, InsensitiveProductsAreNotSeenAndTheCoverInPlaceWins) {
    auto* ls = Barrier();
    auto* blind = Product({450000, 0, 0}, {100000, 100000, 100000}, true);
    ls->Tic6d();
    EXPECT_FALSE(Covered());
    auto* first = Product({460000, 0, 0}, {100000, 100000, 100000});
    auto* second = Product({470000, 0, 0}, {100000, 100000, 100000});
    NextScan();
    ls->Tic6d();
    EXPECT_EQ(ls->BedecktVonFunc(), first);
    // The product in place stays while it covers, even when another comes first in the list.
    PlantLists().NormDynListe.Remove(first);
    PlantLists().NormDynListe.Add(first);
    NextScan();
    ls->Tic6d();
    EXPECT_EQ(ls->BedecktVonFunc(), first);
    (void)blind, (void)second;
}

// The barrier keeps the signal it writes while no signal list changed: after its list lost
// the signal and got a new one, it writes the new one; with none left it writes nothing.
TEST_F(BarrierTest, WritesTheSignalItsListHoldsNow) {
    auto* ls = Barrier();
    Product({400000, 0, 0}, {200000, 100000, 100000});
    ls->Tic6d();
    ASSERT_TRUE(Covered());
    struct TCase {
        const char* what;
        std::function<void()> change;
        const char* address;  // where the new signal is bound (nil: no signal)
    } cases[] = {
        {"shortened, then a signal added", [&] { ls->FIntfInfos.Truncate(0); }, "E 0.1"},
        {"cleared, then a signal added", [&] { ls->FIntfInfos.Clear(); }, "E 0.2"},
        {"cleared", [&] { ls->FIntfInfos.Clear(); }, nullptr},
    };
    for (const TCase& c : cases) {
        c.change();
        // Another element's signal takes the memory of the one that went.
        Make<TElLichtS>(std::string("Other ") + c.what);
        if (c.address) {
            ls->NewIntfInfoDefault();
            ls->IntfInfoNames(iiInit);
            Bind(ls->IntfBit(), c.address);
        }
        for (int bit = 0; bit < 3; ++bit) SetImageBit(EAdr, 0, bit, false);
        NextScan();
        ls->Tic6d();
        for (int bit = 0; bit < 3; ++bit) {
            const bool bound = c.address && c.address[4] - '0' == bit;
            EXPECT_EQ(ImageBit(EAdr, 0, bit), bound) << c.what << ", E 0." << bit;
        }
    }
}

TEST_F(BarrierTest, ButterflyInvertsWhileTheMouseIsDown) {
    auto* ls = Barrier();
    ls->FButterflyOn = true;
    ls->EdiRunMouseDownLeft();
    ls->Tic6d();
    EXPECT_TRUE(Covered());
    ls->EdiRunMouseUpLeft();
    ls->Tic6d();
    EXPECT_FALSE(Covered());
}

TEST_F(BarrierTest, ScannerStraightensItsBeamAlongTheLongestAxis) {
    auto* lt = Make<TElLichtT>("LT");
    lt->ResizeBeam({0, 0, 0}, {1000, 200, 0});
    EXPECT_EQ(lt->LtRichtung, brYZ);
    EXPECT_EQ(lt->AbsStartPoint(), (TVect{0, 100, 0}));
    EXPECT_EQ(lt->AbsEndPoint(), (TVect{1000, 100, 0}));
    lt->ResizeBeam({0, 0, 0}, {300, 300, 0});  // a tie between x and y gives y
    EXPECT_EQ(lt->LtRichtung, brXZ);
    lt->ResizeBeam({0, 0, 0}, {300, 100, 300});  // z as long as the longest: vertical
    EXPECT_EQ(lt->LtRichtung, brXY);
}

TEST_F(BarrierTest, ScannerSeesAProductAnywhereOnItsSegment) {
    auto* lt = Make<TElLichtT>("LT");
    lt->ResizeBeam({0, 50000, 50000}, {1000000, 50000, 50000});
    Bind(lt->IntfBit(), "E 0.1");
    Product({420000, 0, 0}, {30000, 100000, 100000});  // between the barrier's points
    lt->Tic6d();
    EXPECT_TRUE(ImageBit(EAdr, 0, 1));
}

TEST_F(BarrierTest, StoredBarrierKeepsItsBeamCountAndType) {
    auto* ls = Barrier(7);
    ls->FTyp = stOeffner;
    auto* lt = Make<TElLichtT>("LT");
    lt->ResizeBeam({0, 0, 0}, {0, 500000, 0});
    StoreClearLoad();
    auto* r = Find<TElLichtS>("LS");
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->FSensitive, 7);
    EXPECT_EQ(r->FTyp, stOeffner);
    EXPECT_EQ(r->SensePoints()[0], (TVect{125000, 50000, 50000}));
    EXPECT_TRUE(r->FSensClassRec.FSensMark);
    auto* rt = Find<TElLichtT>("LT");
    ASSERT_NE(rt, nullptr);
    EXPECT_EQ(rt->LtRichtung, brXZ);
    EXPECT_EQ(rt->FVisLineDicke3D, 5);
}

TEST_F(BarrierTest, OlderProgramVersionWithFlagBitIsAMarkerBarrier) {
    auto* ls = Barrier();
    (void)ls;
    korvex::StreamWriterVersion = korvex::kStreamWriterVersionUnnamed;
    StoreClearLoad();
    auto* r = Find<TElLichtS>("LS");
    ASSERT_NE(r, nullptr);
    // The flags are written as 0: all four classes.
    EXPECT_TRUE(r->FSensClassRec.FSensNormDyn);
    EXPECT_TRUE(r->FSensClassRec.FSensMark);
}

// A sensor must not keep a product that left the plant, whether it hears of it or finds it
// removed; the freed product is never touched (the sanitizers watch).
TEST_F(BarrierTest, RemovedProductsAreForgottenByBarrierAndGrid) {
    auto* ls = Barrier();
    auto* lg = Make<TElLichtGitter>("LG");
    lg->FNurAnzeige = false;
    lg->FAbsPos = {400000, 0, 0};
    lg->FSize = {200000, 100000, 100000};
    auto* p = Product({450000, 0, 0}, {100000, 100000, 100000});
    ls->Tic6d();
    lg->Tic6();
    ASSERT_EQ(ls->BedecktVonFunc(), p);
    ASSERT_EQ(lg->BedecktVonFunc(), p);
    p->MacheModulUnTot();
    EXPECT_EQ(ls->BedecktVonFunc(), nullptr);
    EXPECT_EQ(lg->BedecktVonFunc(), nullptr);
    UnToteListe().ProcessList_UnTote();
    NextScan();
    ls->Tic6d();
    lg->Tic6();
    EXPECT_FALSE(Covered());
    EXPECT_FALSE(lg->FLGState);
}

// Products that leave together (a scan phase's batch) are told to every barrier at once: a
// barrier forgets the one covering it among them and keeps one that stays.
TEST_F(BarrierTest, ABatchOfRemovedProductsIsForgottenOnlyWhereItCoveredTheBeam) {
    auto* ls = Barrier();
    auto* other = Make<TElLichtS>("LS2");
    other->ResizeBeam({0, 2050000, 50000}, {1000000, 2050000, 50000});
    auto* covering = Product({450000, 0, 0}, {100000, 100000, 100000});
    auto* staying = Product({450000, 2000000, 0}, {100000, 100000, 100000});
    auto* elsewhere = Product({5000000, 0, 0}, {100000, 100000, 100000});
    ls->Tic6d();
    other->Tic6d();
    ASSERT_EQ(ls->BedecktVonFunc(), covering);
    ASSERT_EQ(other->BedecktVonFunc(), staying);
    {
        korvex::TProductRemovalBatch batch;
        elsewhere->MacheModulUnTot();
        covering->MacheModulUnTot();
        EXPECT_EQ(ls->BedecktVonFunc(), covering);  // told when the batch ends
    }
    EXPECT_EQ(ls->BedecktVonFunc(), nullptr);
    EXPECT_EQ(other->BedecktVonFunc(), staying);
    UnToteListe().ProcessList_UnTote();
    EXPECT_EQ(other->BedecktVonFunc(), staying);
}

class GridTest : public SensorTest {
protected:
    TElLichtGitter* Grid() {
        auto* lg = Make<TElLichtGitter>("LG");
        lg->FNurAnzeige = false;
        lg->FAbsPos = {0, 0, 0};
        lg->FSize = {100000, 100000, 100000};
        Bind(lg->IntfTripped(), "E 1.0");
        return lg;
    }
    // What each barrier finds covering it in a tick, with or without the product index.
    static std::vector<TEl*> CoveringProducts(const std::vector<TElLichtS*>& barriers, bool useIndex) {
        korvex::SensorIndex().UseIndex = useIndex;
        std::vector<TEl*> found;
        for (auto* ls : barriers) {
            ls->EdiOnStop();
            ls->Tic6d();
            found.push_back(ls->BedecktVonFunc());
        }
        korvex::SensorIndex().UseIndex = true;
        return found;
    }
    // What the index answers a region by its definition over the whole product list: with
    // `meeting` the members whose box meets it; else those whose cells (of 2^shift
    // micrometres) meet its cells, those covering more than 64 cells, and every member for
    // a region of more than 64 cells. Each once, in list order.
    static std::vector<TEl*> Defined(const korvex::TFloorBox& r, bool meeting, int32_t shift) {
        std::vector<TEl*> out;
        auto cellsMeet = [shift](int32_t a0, int32_t a1, int32_t b0, int32_t b1) {
            return (a0 >> shift) <= (b1 >> shift) && (b0 >> shift) <= (a1 >> shift);
        };
        auto manyCells = [shift](const korvex::TFloorBox& b) {
            return (int64_t{b.X1 >> shift} - (b.X0 >> shift) + 1) * (int64_t{b.Y1 >> shift} - (b.Y0 >> shift) + 1) > 64;
        };
        for (TEl* el : PlantLists().NormDynListe) {
            const korvex::TFloorBox b = korvex::FloorBoxOf(*el);
            const bool in = meeting ? b.X0 <= r.X1 && r.X0 <= b.X1 && b.Y0 <= r.Y1 && r.Y0 <= b.Y1
                                    : manyCells(b) || manyCells(r) ||
                                          (cellsMeet(b.X0, b.X1, r.X0, r.X1) && cellsMeet(b.Y0, b.Y1, r.Y0, r.Y1));
            if (in) out.push_back(el);
        }
        return out;
    }
    static int32_t IndexShift() { return std::countr_zero(static_cast<uint32_t>(korvex::SensorIndex().CellSize())); }
};

TEST_F(GridTest, TouchingTripsInsensitiveDoesNot) {
    struct TCase {
        const char* what;
        TVect pos;
        bool insensitive;
        bool tripped;
    } cases[] = {{"touching face", {100000, 0, 0}, false, true},
                 {"one micrometre apart", {100001, 0, 0}, false, false},
                 {"inside but insensitive", {10000, 10000, 10000}, true, false},
                 {"inside", {10000, 10000, 10000}, false, true}};
    for (const TCase& c : cases) {
        auto* lg = Grid();
        Product(c.pos, {50000, 50000, 50000}, c.insensitive);
        lg->Tic6();
        EXPECT_EQ(ImageBit(EAdr, 1, 0), c.tripped) << c.what;
        EXPECT_EQ(lg->FLGState, c.tripped) << c.what;
        EXPECT_EQ(lg->GetVisColor3D(), c.tripped ? 0x0000FFu : 0x00FFFFu) << c.what;
        FreshPlant();
    }
}

TEST_F(GridTest, InsensitiveContinuousMaterialTripsAndTurnableProductsDoNot) {
    auto* lg = Grid();
    auto* kont = Product({10000, 10000, 10000}, {50000, 50000, 50000}, true);
    PlantLists().NormDynListe.Remove(kont);
    korvex::SensorLists().KontDynListe.Add(kont);
    auto* dreh = Product({10000, 10000, 10000}, {50000, 50000, 50000});
    korvex::SensorLists().DrehDynListe.Add(dreh);
    lg->FSensClassRec.FSensKontDyn = false;
    lg->Tic6();
    EXPECT_FALSE(lg->FLGState);  // the turnable one is never seen
    lg->FSensClassRec.FSensKontDyn = true;
    lg->Tic6();
    EXPECT_TRUE(lg->FLGState);
    EXPECT_EQ(lg->BedecktVonFunc(), kont);
}

TEST_F(GridTest, DisplayOnlyShowsTheBitAndWritesNothing) {
    auto* lg = Grid();
    lg->FNurAnzeige = true;
    Product({10000, 10000, 10000}, {50000, 50000, 50000});
    lg->Tic6();
    EXPECT_FALSE(lg->FLGState);
    EXPECT_FALSE(ImageBit(EAdr, 1, 0));
    SetImageBit(EAdr, 1, 0, true);
    lg->Tic6();
    EXPECT_TRUE(lg->FLGState);
}

TEST_F(GridTest, RoundTripAndOldProgramVersions) {
    auto* lg = Grid();
    lg->FNurAnzeige = false;
    lg->FSensClassRec.FSensMark = false;
    lg->FLGReserve[8] = 99;
    StoreClearLoad();
    auto* r = Find<TElLichtGitter>("LG");
    ASSERT_NE(r, nullptr);
    EXPECT_FALSE(r->FNurAnzeige);
    EXPECT_FALSE(r->FSensClassRec.FSensMark);
    EXPECT_EQ(r->FLGReserve[8], 99);
    korvex::StreamWriterVersion = korvex::kStreamWriterVersionUnnamed;
    StoreClearLoad();
    r = Find<TElLichtGitter>("LG");
    ASSERT_NE(r, nullptr);
    EXPECT_TRUE(r->FSensClassRec.FSensMark);
}

// The index only narrows the candidates: with and without it every sensor finds the same
// product.
TEST_F(GridTest, IndexFollowsProductsMovedBetweenPhasesOfOneScan) {
    auto* lg = Grid();
    auto* ls = Make<TElLichtS>("LS");
    ls->ResizeBeam({500000, -100000, 50000}, {500000, 200000, 50000});
    auto* p = Product({10000, 10000, 10000}, {50000, 50000, 50000});
    lg->Tic6();
    EXPECT_EQ(lg->BedecktVonFunc(), p);
    p->FAbsPos.kx = 480000;  // moved by an element of a later phase, same time step
    ls->Tic6d();
    EXPECT_EQ(ls->BedecktVonFunc(), p);
}

// An asker that keeps its last answer (TSensorKept) is answered what the search answers
// after every change of the members, of their boxes and of its region, and from what it
// kept while nothing changed.
TEST_F(GridTest, KeptAnswersAreTheSearchesAnswersThroughEveryChange) {
    TElemList list;
    std::vector<TElDynamik*> members;
    for (int32_t k = 0; k < 6; ++k) {
        members.push_back(Product({k * 300000, 0, 0}, {200000, 200000, 100000}));
        list.Add(members.back());
    }
    korvex::TSensorIndex index(list);
    korvex::TFloorBox region{0, 0, 250000, 250000};
    korvex::TSensorKept kept;
    struct Step {
        const char* what;
        std::function<void()> change;
    } steps[] = {
        {"first asked", [] {}},
        {"nothing changed", [] {}},
        {"a member moved into the region", [&] { members[3]->FAbsPos = {100000, 50000, 0}; }},
        {"nothing changed again", [] {}},
        {"the member grew", [&] { members[3]->FSize.kx = 900000; }},
        {"a member moved away", [&] { members[0]->FAbsPos = {5000000, 5000000, 0}; }},
        {"the region moved to other cells", [&] { region = {1500000, 0, 1700000, 250000}; }},
        {"a member left the list", [&] { list.Remove(members[5]); }},
        {"a member came", [&] {
             members.push_back(Product({1550000, 10000, 0}, {100000, 100000, 100000}));
             list.Add(members.back());
         }},
        {"the region moved back", [&] { region = {0, 0, 250000, 250000}; }},
    };
    int32_t keptAnswers = 0;
    for (const Step& s : steps) {
        s.change();
        index.Invalidate();  // filed anew, as the next scan files it
        std::vector<TEl*> searched, answered;
        index.Candidates(region, Tn4, searched);
        const uint64_t before = kept.Content;
        index.Candidates(region, Tn4, answered, kept);
        keptAnswers += before != 0 && before == kept.Content;
        EXPECT_EQ(answered, searched) << s.what;
    }
    EXPECT_GE(keptAnswers, 2);  // the unchanged filings answered from what was kept
}

TEST_F(GridTest, ProductIndexChangesNoResult) {
    std::mt19937 rng(42);
    std::uniform_int_distribution<int32_t> pos(0, 20000000), size(10000, 400000);
    std::vector<TElLichtGitter*> grids;
    std::vector<TElLichtS*> barriers;
    for (int i = 0; i < 40; ++i) {
        auto* lg = Make<TElLichtGitter>("G" + std::to_string(i));
        lg->FNurAnzeige = false;
        lg->FAbsPos = {pos(rng), pos(rng), 0};
        lg->FSize = {size(rng), size(rng), 100000};
        grids.push_back(lg);
        auto* ls = Make<TElLichtS>("B" + std::to_string(i));
        const TVect s{pos(rng), pos(rng), 50000};
        ls->ResizeBeam(s, {s.kx + size(rng), s.ky + size(rng), 50000});
        ls->SetSensitive(1 + i % 19);
        barriers.push_back(ls);
    }
    for (int i = 0; i < 2000; ++i) Product({pos(rng), pos(rng), 0}, {size(rng), size(rng), 100000}, i % 7 == 0);
    auto run = [&](bool useIndex) {
        korvex::SensorIndex().UseIndex = useIndex;
        korvex::SensorIndex().Invalidate();
        std::vector<TEl*> found;
        for (auto* lg : grids) {
            lg->EdiOnStop();
            lg->Tic6();
            found.push_back(lg->BedecktVonFunc());
        }
        for (auto* ls : barriers) {
            ls->EdiOnStop();
            ls->Tic6d();
            found.push_back(ls->BedecktVonFunc());
        }
        return found;
    };
    const auto plain = run(false);
    const auto indexed = run(true);
    korvex::SensorIndex().UseIndex = true;
    EXPECT_EQ(plain, indexed);
    EXPECT_GT(std::count_if(plain.begin(), plain.end(), [](TEl* e) { return e != nullptr; }), 5);
}

// The index follows the product list from scan to scan instead of being filed anew: products
// that went (from the middle, the front and the end of the list), came, moved, and one that
// left the list and came back at its end. After every scan the barriers see what they see
// without the index.
TEST_F(GridTest, IndexFollowsProductsThatCameWentAndMovedBetweenScans) {
    std::mt19937 rng(7);
    std::uniform_int_distribution<int32_t> pos(0, 4000000), size(20000, 300000);
    std::vector<TElLichtS*> barriers;
    for (int i = 0; i < 60; ++i) {
        auto* ls = Make<TElLichtS>("B" + std::to_string(i));
        const TVect s{pos(rng), pos(rng), 50000};
        ls->ResizeBeam(s, {s.kx + size(rng), s.ky + size(rng), 50000});
        barriers.push_back(ls);
    }
    std::vector<TElDynamik*> alive;
    auto add = [&](int n) {
        for (int i = 0; i < n; ++i) alive.push_back(Product({pos(rng), pos(rng), 0}, {size(rng), size(rng), 100000}));
    };
    add(300);
    auto seen = [&](bool useIndex) { return CoveringProducts(barriers, useIndex); };
    int covered = 0;
    for (int scan = 0; scan < 12; ++scan) {
        NextScan();
        const auto indexed = seen(true);
        EXPECT_EQ(seen(false), indexed) << "scan " << scan;
        covered += static_cast<int>(std::count_if(indexed.begin(), indexed.end(), [](TEl* e) { return e != nullptr; }));
        // What the next scan finds changed: some go (the first, the last and others), some
        // come, some move far, one leaves the product list and joins it again at its end.
        for (int which = 0; which < 4; ++which) {
            const std::size_t k = which == 0 ? 0 : which == 1 ? alive.size() - 1 : alive.size() / static_cast<std::size_t>(which);
            alive[k]->MacheModulUnTot();
            alive.erase(alive.begin() + static_cast<std::ptrdiff_t>(k));
        }
        add(scan % 3 == 0 ? 80 : 3);
        for (int m = 0; m < 40; ++m) {
            TElDynamik* d = alive[static_cast<std::size_t>(rng()) % alive.size()];
            d->FAbsPos = {pos(rng), pos(rng), 0};
        }
        if (scan % 4 == 1) {
            TElDynamik* d = alive[alive.size() / 4];
            d->RemoveFromList(PlantLists().NormDynListe);
            d->AddToList(PlantLists().NormDynListe);
        }
    }
    EXPECT_GT(covered, 20);
}

// What the index answers a region, against the definition over the whole list: the members
// whose cells (of the index's cell size) meet the region's, and those whose box meets it,
// each once and in list order. Members covering many cells are answered from their own
// list, merged in order with the others.
TEST_F(GridTest, IndexAnswersEachMemberOnceInListOrder) {
    std::mt19937 rng(3);
    std::uniform_int_distribution<int32_t> pos(-3000000, 3000000), size(20000, 900000);
    for (int i = 0; i < 400; ++i) Product({pos(rng), pos(rng), 0}, {size(rng), size(rng), 100000});
    Product({-40000000, -40000000, 0}, {80000000, 80000000, 100000});  // wider than its cells
    Product({500000, 500000, 0}, {1, 1, 1});
    korvex::TSensorIndex& index = korvex::SensorIndex();
    std::vector<TEl*> probe;
    index.Candidates({0, 0, 0, 0}, Tn6, probe);  // files the list, chooses the cell size
    const int32_t shift = IndexShift();
    struct TCase {
        const char* what;
        korvex::TFloorBox region;
    } cases[] = {{"a point", {500000, 500000, 500000, 500000}},
                 {"one cell", {100000, 100000, 200000, 200000}},
                 {"across cells", {-1000000, -700000, 900000, 1200000}},
                 {"a line along y", {0, -3000000, 0, 3000000}},
                 {"touching a box's edge", {500001, 500001, 600000, 600000}},
                 {"more cells than filed", {-20000000, -20000000, 20000000, 20000000}},
                 {"beside everything", {900000000, 900000000, 900000001, 900000001}}};
    for (const TCase& c : cases) {
        std::vector<TEl*> got;
        index.Candidates(c.region, Tn6, got);
        EXPECT_EQ(got, Defined(c.region, false, shift)) << c.what;
        index.Meeting(c.region, Tn6, got);
        EXPECT_EQ(got, Defined(c.region, true, shift)) << c.what;
    }
}

// An asker without a ticket sees the boxes of each scan: while the index still keeps the
// questions of earlier askers and after it forgot them all, with products that jump
// between scans.
TEST_F(GridTest, AskersWithoutTicketsSeeTheBoxesOfEachScan) {
    std::mt19937 rng(5);
    std::uniform_int_distribution<int32_t> pos(0, 3000000), size(20000, 400000);
    std::vector<TElDynamik*> ps;
    for (int i = 0; i < 200; ++i) ps.push_back(Product({pos(rng), pos(rng), 0}, {size(rng), size(rng), 100000}));
    korvex::TSensorIndex& index = korvex::SensorIndex();
    const korvex::TFloorBox region{1000000, 1000000, 1800000, 1600000};
    for (int scan = 0; scan < 140; ++scan) {
        NextScan();
        for (int m = 0; m < 20; ++m) ps[static_cast<std::size_t>(rng()) % ps.size()]->FAbsPos = {pos(rng), pos(rng), 0};
        std::vector<TEl*> got;
        index.Candidates(region, Tn6, got);
        ASSERT_EQ(got, Defined(region, false, IndexShift())) << "scan " << scan;
        index.Meeting(region, Tn6, got);
        ASSERT_EQ(got, Defined(region, true, IndexShift())) << "scan " << scan;
    }
}

// Askers that keep a ticket (as the barriers ask their beams) are answered by the filings
// from the scan after their first question on. Across products that move, come, go (a run of
// them at once), turn a quarter, grow over many cells and come in numbers that choose the
// cells anew, an editor change within one time step, askers that move their regions and one
// that was silent until its question was forgotten, every answer is the definition's, asked
// twice per phase.
TEST_F(GridTest, KeptQuestionsAnswerAsTheDefinitionAcrossChanges) {
    std::mt19937 rng(11);
    std::uniform_int_distribution<int32_t> pos(0, 6000000), size(20000, 500000);
    std::vector<TElDynamik*> alive;
    auto add = [&](int n) {
        for (int i = 0; i < n; ++i) alive.push_back(Product({pos(rng), pos(rng), 0}, {size(rng), size(rng), 100000}));
    };
    add(400);
    struct TAsker {
        korvex::TFloorBox Region;
        bool Meeting;
        korvex::TSensorTicket Ticket;
    };
    auto region = [&] {
        const int32_t x = pos(rng), y = pos(rng);
        return korvex::TFloorBox{x, y, x + size(rng), y + size(rng)};
    };
    std::vector<TAsker> askers;
    for (int i = 0; i < 80; ++i) askers.push_back({region(), i % 2 == 0, {}});
    askers.push_back({{-1, -1, 90000000, 90000000}, true, {}});  // more cells than filed
    korvex::TSensorIndex& index = korvex::SensorIndex();
    auto ask = [&](TAsker& a, const std::string& when) {
        for (int round = 0; round < 2; ++round) {
            std::vector<TEl*> got;
            if (a.Meeting)
                index.Meeting(a.Region, Tic6dN, got, &a.Ticket);
            else
                index.Candidates(a.Region, Tic6dN, got, &a.Ticket);
            ASSERT_EQ(got, Defined(a.Region, a.Meeting, IndexShift())) << when << ", round " << round;
        }
    };
    auto askAll = [&](const std::string& when) {
        for (std::size_t i = 0; i < askers.size(); ++i) ask(askers[i], when + ", asker " + std::to_string(i));
    };
    int32_t firstShift = 0;
    for (int scan = 0; scan < 16; ++scan) {
        NextScan();
        askAll("scan " + std::to_string(scan));
        if (scan == 0) firstShift = IndexShift();
        // The editor between two element scans, in the same time step: a product comes, one
        // moves.
        add(1);
        alive[static_cast<std::size_t>(rng()) % alive.size()]->FAbsPos = {pos(rng), pos(rng), 0};
        askAll("editor change in scan " + std::to_string(scan));
        // What the next scan finds changed.
        for (int m = 0; m < 30; ++m) {
            TElDynamik* d = alive[static_cast<std::size_t>(rng()) % alive.size()];
            d->FAbsPos.kx += size(rng) / 4;
            d->FAbsPos.ky -= size(rng) / 8;
        }
        for (int g = 0; g < 2; ++g) {
            const std::size_t k = static_cast<std::size_t>(rng()) % alive.size();
            alive[k]->MacheModulUnTot();
            alive.erase(alive.begin() + static_cast<std::ptrdiff_t>(k));
        }
        add(5);
        if (scan == 5) {
            // A burst: a run of products next to one another in the list leaves at once.
            for (std::size_t k = 100; k < 220; ++k) alive[k]->MacheModulUnTot();
            alive.erase(alive.begin() + 100, alive.begin() + 220);
        }
        if (scan == 7)
            for (int i = 0; i < 900; ++i) alive.push_back(Product({pos(rng), pos(rng), 0}, {5000, 5000, 5000}));
        TElDynamik* turned = alive[static_cast<std::size_t>(rng()) % alive.size()];
        std::swap(turned->FSize.kx, turned->FSize.ky);
        if (scan == 4) {
            alive[10]->FAbsPos = {-20000000, -20000000, 0};
            alive[10]->FSize = {50000000, 50000000, 100000};
        }
        if (scan == 10) alive[10]->FSize = {200000, 200000, 100000};
        askers[0].Region = region();
        if (scan % 3 == 0) askers[1].Region = region();
        UnToteListe().ProcessList_UnTote();
    }
    EXPECT_NE(IndexShift(), firstShift);  // the many products chose smaller cells
    // All but asker 3 fall silent until their questions are forgotten; new askers take
    // their places in the index, and asker 2, asking again, gets its own answer.
    for (int scan = 0; scan < 140; ++scan) {
        NextScan();
        ask(askers[3], "while the others are silent");
    }
    const std::size_t before = askers.size();
    for (int i = 0; i < 90; ++i) askers.push_back({region(), i % 2 == 0, {}});
    for (int scan = 0; scan < 2; ++scan) {
        NextScan();
        for (std::size_t i = before; i < askers.size(); ++i) ask(askers[i], "a new asker " + std::to_string(i));
        ask(askers[2], "the silent asker again, scan " + std::to_string(scan));
    }
}

// The barriers file the products' boxes once per phase and leave out those beside the beam
// without reading them: after every change between two scans the filed boxes follow. Each
// change is checked against the same barriers without the index, and one barrier's finding
// is named.
TEST_F(GridTest, FiledBoxesFollowEveryChangeBetweenScans) {
    std::vector<TElLichtS*> barriers;
    for (int i = 0; i < 8; ++i) {
        auto* ls = Make<TElLichtS>("B" + std::to_string(i));
        ls->ResizeBeam({i * 1000000, -100000, 50000}, {i * 1000000, 300000, 50000});
        barriers.push_back(ls);
    }
    TElLichtS* watched = barriers[3];  // its beam at x = 3 m, y from -0.1 to 0.3 m
    std::vector<TElDynamik*> ps;
    for (int i = 0; i < 6; ++i) ps.push_back(Product({i * 1000000 + 400000, 0, 0}, {200000, 200000, 100000}));
    auto seen = [&](bool useIndex) { return CoveringProducts(barriers, useIndex); };
    struct TCase {
        const char* what;
        std::function<void()> change;
        int expected;  // the product the watched barrier finds (-1: none)
    } cases[] = {
        {"nothing on the beam", [] {}, -1},
        {"moved onto the beam", [&] { ps[2]->FAbsPos.kx = 2900000; }, 2},
        {"a face on the beam", [&] { ps[2]->FAbsPos.kx = 2800000; }, 2},
        {"one micrometre short of it", [&] { ps[2]->FAbsPos.kx = 2799999; }, -1},
        {"an earlier product in another cell comes too", [&] {
             ps[2]->FAbsPos.kx = 2900000;
             ps[0]->FAbsPos = {2999000, -500000, 0};
             ps[0]->FSize = {2000, 700000, 100000};
         }, 0},
        {"the earlier one leaves the plant", [&] { ps[0]->MacheModulUnTot(); }, 2},
        {"grown over many cells", [&] {
             ps[4]->FAbsPos = {-50000000, -50000000, 0};
             ps[4]->FSize = {100000000, 100000000, 100000};
         }, 2},
        {"the first one off the beam: the wide one is next", [&] { ps[2]->FAbsPos.kx = 5000000; }, 4},
        {"many products come: the cells are chosen anew", [&] {
             ps[4]->FAbsPos = {4400000, 0, 0};
             ps[4]->FSize = {200000, 200000, 100000};
             for (int i = 0; i < 40; ++i) Product({20000000 + i * 10000, 0, 0}, {5000, 5000, 5000});
         }, -1},
        {"a small one of them onto the beam", [&] {
             PlantLists().NormDynListe.Items().back()->FAbsPos = {2999000, 99000, 49000};
         }, 99},
        {"raised above the beam", [&] { PlantLists().NormDynListe.Items().back()->FAbsPos.kz = 50001; }, -1},
    };
    for (const TCase& c : cases) {
        c.change();
        NextScan();
        const auto indexed = seen(true);
        EXPECT_EQ(indexed, seen(false)) << c.what;
        TEl* want = c.expected < 0    ? nullptr
                    : c.expected == 99 ? PlantLists().NormDynListe.Items().back()
                                       : static_cast<TEl*>(ps[static_cast<std::size_t>(c.expected)]);
        EXPECT_EQ(watched->BedecktVonFunc(), want) << c.what;
    }
}

}  // namespace

namespace {

class BarrierGeometry : public SensorTest {};

TEST_F(BarrierGeometry, TurningDuringTheRunTurnsTheBeamAndItsPoints) {
    auto* ls = Make<TElLichtS>("LS");
    ls->ResizeBeam({0, 0, 0}, {1000, 0, 0});
    TMatrixx r;
    r.TurnZ(3.14159265358979323846 / 2);
    ls->RunMoveTurn(r, {0, 0, 0});
    EXPECT_EQ(ls->AbsStartPoint(), (TVect{0, 0, 0}));
    EXPECT_EQ(ls->AbsEndPoint(), (TVect{0, 1000, 0}));
    EXPECT_EQ(ls->SensePoints()[0], (TVect{0, 500, 0}));
    EXPECT_TRUE(ls->RunWasTurned);
    EXPECT_NEAR(ls->LastTurn.At(1, 0), 1.0, 1e-12);
    ls->RunMoveRelativ({0, 0, 7});
    EXPECT_EQ(ls->SensePoints()[0], (TVect{0, 500, 7}));
}

TEST_F(BarrierGeometry, FirstDropRaisesAFloorBarrierAndTheOriginFollowsTheToggle) {
    auto* ls = Make<TElLichtS>("LS");
    ls->ResizeBeam({0, 0, 0}, {1000, 0, 0});
    ls->EdiDoAfterFirstDrop(brXY);
    EXPECT_EQ(ls->FAbsPos.kz, 300000);
    EXPECT_EQ(ls->SensePoints()[0].kz, 300000);
    ls->EdiDoAfterFirstDrop(brXY);
    EXPECT_EQ(ls->FAbsPos.kz, 300000);
    EXPECT_EQ(ls->GetEdiOriPos(false), ls->AbsStartPoint());
    EXPECT_EQ(ls->GetEdiOriPos(true), ls->AbsEndPoint());
    EXPECT_EQ(ls->FVisImageRec.IType, itLine);
    EXPECT_EQ(ls->EdiElemTreeImageIndex(), 13);
}

}  // namespace

namespace {

class OldBarriers : public SensorTest {};

TEST_F(OldBarriers, FlagBitOfAnOldProgramMakesAMarkerBarrier) {
    struct TCase {
        int32_t version;
        uint32_t flags;
        bool products;
    } cases[] = {{75, 1, false}, {75, 0, true}, {60, 1, true}};  // files before 69 have no flags
    for (const TCase& c : cases) {
        auto* w = Make<TOldLichtSWriter>("Alt");
        w->ResizeBeam({0, 0, 0}, {600000, 0, 0});
        w->FSensitive = 2;
        w->Version = c.version;
        w->Flags = c.flags;
        korvex::StreamWriterVersion = korvex::kStreamWriterVersionUnnamed;
        StoreClearLoad(c.version);
        auto* r = Find<TElLichtS>("Alt");
        ASSERT_NE(r, nullptr) << c.version;
        EXPECT_EQ(r->FTyp, stOeffner) << c.version;
        EXPECT_EQ(r->FSensitive, 2) << c.version;
        EXPECT_EQ(r->SensePoints()[1], (TVect{400000, 0, 0})) << c.version;
        EXPECT_EQ(r->FVisColor, 0x0000FFu) << c.version;  // grey of old files becomes red
        EXPECT_TRUE(r->FSensClassRec.FSensMark) << c.version;
        EXPECT_EQ(r->FSensClassRec.FSensNormDyn, c.products) << c.version;
        EXPECT_EQ(r->FSensClassRec.FSensKontDyn, c.products) << c.version;
        FreshPlant();
    }
}

}  // namespace

namespace {

class IndexMembers : public SensorTest {};

// A product freed between two evaluations of one phase at the same time step is not handed
// out again (the sanitizers would see it).
TEST_F(IndexMembers, FreedProductsLeaveTheIndexAtOnce) {
    auto* lg = Make<TElLichtGitter>("LG");
    lg->FNurAnzeige = false;
    lg->FSize = {100000, 100000, 100000};
    auto* a = Product({10000, 10000, 10000}, {50000, 50000, 50000});
    auto* b = Product({20000, 20000, 20000}, {50000, 50000, 50000});
    lg->Tic6();
    ASSERT_EQ(lg->BedecktVonFunc(), a);
    a->MacheModulUnTot();
    UnToteListe().ProcessList_UnTote();
    lg->Tic6();
    EXPECT_EQ(lg->BedecktVonFunc(), b);
}

}  // namespace

namespace {

class WideBeams : public SensorTest {};

// Beams of 2 km across the origin (the sanitizers watch for overflow).
TEST_F(WideBeams, SensePointsAndStraighteningOfAVeryLongBeam) {
    auto* ls = Make<TElLichtT>("LT");
    ls->ResizeBeam({-1000000000, -1000000000, 0}, {1000000000, 1000000000, 0});
    EXPECT_EQ(ls->LtRichtung, brXZ);  // a tie between x and y gives y
    ls->SetSensitive(1);
    EXPECT_EQ(ls->SensePoints()[0].ky, 0);
    ls->SetSensitive(19);
    EXPECT_EQ(ls->SensePoints()[18].ky, 900000000);
}

}  // namespace
