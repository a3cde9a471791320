// Products: falling onto the floor and onto platforms, stacking, terminators, hooks, the
// floor-grid search against the walk over whole lists, and the base data's stream form.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <map>
#include <numbers>
#include <string>
#include <random>
#include <vector>

#include "SimFixture.h"
#include "plant/AnlageGlob.h"
#include "plant/PlantLists.h"
#include "plant/UnDo.h"
#include "plant/UnDoElem.h"
#include "core/XStream.h"
#include "core/ZStream.h"

namespace plant_test {
namespace {

constexpr int32_t Edge = 100000;  // products are 10 cm cubes

int32_t Bottom(const TElDynamik* d) { return d->FAbsPos.kz; }

TEST_F(SimTest, ProductFallsAtTheFallSpeedAndSettlesOnTheFloor) {
    // 1 m above the floor, 400,000 µm/s and 100 ms: 40,000 µm per scan.
    TElDynamik* d = MakeProduct({0, 0, 1000000 + Edge / 2});
    Scans(23);
    EXPECT_EQ(Bottom(d), 80000);
    Scans(1);
    EXPECT_EQ(Bottom(d), 40000) << "24 free steps";
    Scans(1);
    EXPECT_LT(Bottom(d), 40000) << "within one step it settles";
    EXPECT_GT(Bottom(d), 0);
    Scans(150);
    const int32_t rest = Bottom(d);
    EXPECT_LE(std::abs(rest), 1000) << "on the floor";
    Scans(3);
    EXPECT_EQ(Bottom(d), rest) << "at rest";
    EXPECT_EQ(d->FAbsPos.kx, -Edge / 2);
    EXPECT_EQ(d->FAbsPos.ky, -Edge / 2);
}

TEST_F(SimTest, ProductRestsOnAPlatformUnderItAndFallsBesideIt) {
    MakePlattform("Platte", {-200000, -200000, 0}, {400000, 400000, 200000});
    TElDynamik* on = MakeProduct({0, 0, 1000000});
    TElDynamik* beside = MakeProduct({600000, 0, 1000000});
    Scans(200);
    EXPECT_LE(std::abs(Bottom(on) - 200000), 1000) << "on the top of the platform";
    EXPECT_LE(std::abs(Bottom(beside)), 1000) << "on the floor";
    const int32_t rest = Bottom(on);
    Scans(3);
    EXPECT_EQ(Bottom(on), rest);
    // Its lower corners stand on the platform, the upper ones on nothing.
    int standing = 0;
    for (const TEcke& e : on->Ecken()) standing += e.Coord.kz < 0 && e.Abs.kz <= 200000;
    EXPECT_EQ(standing, 4);
}

TEST_F(SimTest, OtherElementsInTheProductListTakeNoPartInTheProductPhysics) {
    TElCreateOpts opts;
    TTestProduct* odd = korvex::CreateElement<TTestProduct>(&opts);
    odd->SetAbsPosOhneLastMove({-Edge, -Edge, 0});
    odd->SetSize({2 * Edge, 2 * Edge, 2 * Edge});
    TElDynamik* d = MakeProduct({0, 0, 500000});
    ASSERT_TRUE(PlantLists().NormDynListe.Contains(odd));
    for (bool index : {true, false}) {
        korvex::ProductSearch().UseIndex = index;
        Scans(30);
    }
    EXPECT_LE(std::abs(Bottom(d)), 1000) << "through it onto the floor";
    EXPECT_EQ(odd->FAbsPos, (TVect{-Edge, -Edge, 0}));
}

TEST_F(SimTest, ProductStacksOnAnotherProduct) {
    TElDynamik* lower = MakeProduct({0, 0, Edge / 2});
    TElDynamik* upper = MakeProduct({10000, 0, 800000});
    Scans(200);
    EXPECT_LE(std::abs(Bottom(lower)), 1000);
    EXPECT_LE(std::abs(Bottom(upper) - (lower->FAbsPos.kz + Edge)), 1500) << "on the lower one's top";
}

// A product carries another only when that one lies on it (its bottom in the upper half):
// a product beside it at one height, touching its face, falls past it and does not hang by
// its top corners on the edge (the first box off the end of a belt beside the next one).
TEST_F(SimTest, ProductBesideAnotherFallsPastItAndOneLyingOnItStaysOnItsTop) {
    struct Case {
        TVect lowest;    // the product's lowest corner; the neighbour stands at x 210 .. 310 mm
        int32_t bottom;  // where its bottom comes to rest
        const char* what;
    } cases[] = {
        {{310000, 0, 200000}, 0, "touching the neighbour's face at one height: onto the floor"},
        {{260000, 0, 300000}, 300000, "lying half on the neighbour: on its top, z0 = 300 mm"},
    };
    // Each case on a platform of its own, 1 m apart along y.
    std::vector<std::pair<TElDynamik*, TElDynamik*>> placed;
    for (int32_t i = 0; i < int32_t(std::size(cases)); ++i) {
        const Case& c = cases[i];
        const int32_t y = i * 1000000;
        MakePlattform("Platte", {0, y, 0}, {300000, 300000, 200000});
        // The neighbour reaches 10 mm over the platform's edge at x = 300 mm.
        TElDynamik* neighbour = MakeProduct({260000, y + 50000, 250000});
        placed.emplace_back(neighbour, MakeProduct({c.lowest.kx + Edge / 2, y + c.lowest.ky + Edge / 2, c.lowest.kz + Edge / 2}));
    }
    Scans(100);
    for (std::size_t i = 0; i < placed.size(); ++i) {
        const auto [neighbour, d] = placed[i];
        EXPECT_LE(std::abs(Bottom(neighbour) - 200000), 1000) << cases[i].what << ": the neighbour on the platform";
        EXPECT_LE(std::abs(Bottom(d) - cases[i].bottom), 1500) << cases[i].what;
    }
}

TEST_F(SimTest, TerminatorDeletesAProductThatLandsOnItAtTheEndOfTheStepLoop) {
    MakePlattform("Vernichter", {-200000, -200000, 0}, {400000, 400000, 100000}, true);
    TElDynamik* doomed = MakeProduct({0, 0, 400000});
    TElDynamik* spared = MakeProduct({800000, 0, 400000});
    SimGlobals().FSBase = 100;  // one wake-up, one scan
    SimGlobals().PutStatus(::Run);
    for (int i = 0; i < 30 && !doomed->FModulIsUnTot; ++i) Sim->DoWakeUp();
    EXPECT_TRUE(doomed->FModulIsUnTot);
    EXPECT_FALSE(PlantLists().NormDynListe.Contains(doomed));
    EXPECT_FALSE(SimGlobals().TicList(Tn4).Contains(doomed));
    EXPECT_FALSE(spared->FModulIsUnTot);
    EXPECT_EQ(UnToteListe().ProcessList_UnTote(), 1) << "nothing can bring it back";
}

// The end of the step loop takes only the products a terminator took, as the product list
// orders them, each once: not one freed meanwhile (its memory is gone), and one deleted by
// the user and brought back by undo still, since the terminator's claim stays with it.
TEST_F(SimTest, TheEndOfTheStepLoopTakesTheClaimedProductsInListOrderOnceAndNoneFreedMeanwhile) {
    MakePlattform("Vernichter", {-1000000, -200000, 0}, {2000000, 400000, 100000}, true);
    // The third is storable: deleting it can be undone.
    TDynBaseData storable;
    storable.Init(nullptr, 0);
    storable.DynStorable = true;
    std::vector<TElDynamik*> landing;
    for (int i = 0; i < 8; ++i) {
        const TVect centre{-900000 + i * 240000, 0, 300000};
        landing.push_back(i == 2 ? korvex::CreateDynamik(centre, {100000, 100000, 100000}, storable) : MakeProduct(centre));
    }
    TElDynamik* spared = MakeProduct({0, 900000, 300000});
    // Scans without the end of the step loop: they land and are claimed, and stay.
    Scans(30);
    for (TElDynamik* d : landing) {
        ASSERT_TRUE(d->ToDelete());
        ASSERT_FALSE(d->FModulIsUnTot);
    }
    TElDynamik* userDeleted = landing[2];
    TElDynamik* freed = landing[5];
    {
        TElemList list;
        list.Add(userDeleted);
        korvex::DeleteElemList(TRootList(list));  // with undo
    }
    freed->MacheModulUnTot();
    const int32_t owned = korvex::OwnedElementCount();
    AnlageGlob().ProcessUndeadElements();
    ASSERT_EQ(korvex::OwnedElementCount(), owned - 1) << "the freed one; the deleted one waits for undo";
    auto undead = [] {
        std::vector<TEl*> v;
        for (TModul* m : UnToteListe().Snapshot()) v.push_back(static_cast<TEl*>(m));
        return v;
    };
    std::vector<TEl*> expected{userDeleted};  // then the taken ones, in the product list's order
    for (TEl* el : PlantLists().NormDynListe)
        if (el != spared) expected.push_back(el);
    ASSERT_EQ(expected.size(), landing.size() - 1);
    SimGlobals().FSBase = 100;  // one wake-up, one scan
    SimGlobals().PutStatus(::Run);
    Sim->DoWakeUp();
    EXPECT_EQ(undead(), expected);
    EXPECT_EQ(PlantLists().NormDynListe.Items(), std::vector<TEl*>{spared});
    // The undo list holds the deleted one; the others are freed and forgotten.
    EXPECT_EQ(UnToteListe().ProcessList_UnTote(), static_cast<int32_t>(expected.size()) - 1);
    EXPECT_EQ(korvex::ProductsToDelete().size(), 1u);
    // Back from undo, it is taken at the next end of the step loop, and only it.
    UnDoGlobal();
    ASSERT_FALSE(userDeleted->FModulIsUnTot);
    ASSERT_TRUE(userDeleted->ToDelete());
    Sim->DoWakeUp();
    EXPECT_EQ(undead(), std::vector<TEl*>{userDeleted});
    Sim->DoWakeUp();
    EXPECT_EQ(undead(), std::vector<TEl*>{userDeleted}) << "nothing taken twice";
    EXPECT_FALSE(spared->FModulIsUnTot);
}

TEST_F(SimTest, RequestedDeletionsTakeStorableOrOtherProductsAtTheEndOfTheStepLoop) {
    TDynBaseData kept;
    kept.Init(nullptr, 0);
    kept.DynStorable = true;
    TElDynamik* storable = korvex::CreateDynamik({0, 0, Edge / 2}, {Edge, Edge, Edge}, kept);
    TElDynamik* plain = MakeProduct({300000, 0, Edge / 2});
    EXPECT_TRUE(storable->IsSemiDynamik());
    EXPECT_FALSE(plain->IsSemiDynamik());
    SimGlobals().FSBase = 100;
    SimGlobals().PutStatus(::Run);
    Sim->NichtSpeicherbareDynsLoeschen();
    Sim->DoWakeUp();
    EXPECT_TRUE(plain->FModulIsUnTot);
    EXPECT_FALSE(storable->FModulIsUnTot);
    Sim->DoWakeUp();
    EXPECT_FALSE(storable->FModulIsUnTot) << "a request is used once";
    Sim->SpeicherbareDynsLoeschen();
    Sim->DoWakeUp();
    EXPECT_TRUE(storable->FModulIsUnTot);
}

// A hook that moves 1 mm in x each scan and holds what it overlaps.
class TTestHook : public TElStatik {
public:
    std::string EdiElemName() const override { return "Testhaken"; }
    TTestHook() { Tics.Include(Tn3); }
    void JoinGlobalLists() override {
        TElStatik::JoinGlobalLists();
        AddToList(SimGlobals().HakenListe);
    }
    void Tic3() override { RunMoveRelativ({1000, 0, 0}); }
    bool RunAreYouMyHook(TElDyn*) override { return true; }
    bool RunAreYouActive1(TElDyn*) override { return Active; }
    bool Active = true;
};

TEST_F(SimTest, HookedProductMovesWithTheHookAndFallsWhenReleased) {
    auto* hook = Make<TTestHook>("Haken");
    hook->SetAbsPosOhneLastMove({-10000, -10000, 540000});
    hook->SetSize({20000, 20000, 20000});
    TElDynamik* d = MakeProduct({0, 0, 500000});
    Scans(10);
    EXPECT_EQ(d->FHook, hook);
    EXPECT_TRUE(d->NormalHooked);
    EXPECT_EQ(Bottom(d), 450000) << "held, not falling";
    EXPECT_EQ(d->FAbsPos.kx, -Edge / 2 + 10000) << "moved with the hook";
    hook->Active = false;
    hook->MacheModulUnTot();
    Scans(1);
    EXPECT_EQ(d->FHook, nullptr);
    EXPECT_LT(Bottom(d), 450000);
}

// A plate that slides 50 mm in x in the product phase itself.
class TSlidingPlatte : public TTestPlattform {
public:
    TSlidingPlatte() { Tics.Include(Tn4); }
    void Tic4() override { RunMoveRelativ({50000, 0, 0}); }
};

// The same plant, built twice from one seed, scanned with and without the floor grid.
std::vector<TVect> RunRandomPlant(bool useIndex, TSimulation& sim) {
    std::mt19937 rnd(4711);
    auto uni = [&](int32_t lo, int32_t hi) { return std::uniform_int_distribution<int32_t>(lo, hi)(rnd); };
    std::vector<TElDynamik*> dyns;
    for (int i = 0; i < 60; ++i) {
        TTestPlattform::Terminator = i % 15 == 0;
        TElCreateOpts opts;
        auto* p = korvex::CreateElement<TTestPlattform>(&opts);
        TTestPlattform::Terminator = false;
        p->SetAbsPosOhneLastMove({uni(-3000000, 3000000), uni(-3000000, 3000000), uni(0, 400000)});
        p->SetSize({uni(50000, 800000), uni(50000, 800000), uni(20000, 300000)});
        p->Tic1();
    }
    for (int i = 0; i < 4; ++i) {
        TElCreateOpts opts;
        auto* p = korvex::CreateElement<TSlidingPlatte>(&opts);
        p->SetAbsPosOhneLastMove({uni(-3000000, 2000000), uni(-3000000, 3000000), 0});
        p->SetSize({500000, 500000, 50000});
        p->Tic1();
    }
    for (int i = 0; i < 150; ++i) {
        TDynBaseData base;
        base.Init(nullptr, 0);
        base.DynVSpeed_my_s = uni(100000, 800000);
        dyns.push_back(korvex::CreateDynamik({uni(-3000000, 3000000), uni(-3000000, 3000000), uni(100000, 1500000)},
                                             {uni(20000, 200000), uni(20000, 200000), uni(20000, 200000)}, base));
    }
    korvex::ProductSearch().UseIndex = useIndex;
    std::vector<TVect> trace;
    SimGlobals().FSBase = 100;
    SimGlobals().PutStatus(::Run);
    for (int scan = 0; scan < 60; ++scan) {
        sim.DoWakeUp();
        for (TElDynamik* d : dyns) trace.push_back(d->FModulIsUnTot ? TVect{-1, -1, -1} : d->FAbsPos);
    }
    SimGlobals().PutStatus(::Stop);
    return trace;
}

TEST_F(SimTest, FloorGridGivesTheSameMovesAsTheWalkOverAllElements) {
    const std::vector<TVect> indexed = RunRandomPlant(true, *Sim);
    korvex::ClearPlant();
    Origin = NewElUrsprung();
    const std::vector<TVect> plain = RunRandomPlant(false, *Sim);
    ASSERT_EQ(indexed.size(), plain.size());
    std::size_t differing = 0;
    for (std::size_t i = 0; i < plain.size(); ++i) differing += !(indexed[i] == plain[i]);
    EXPECT_EQ(differing, 0u);
    // The plant did something: products moved, some were deleted.
    int deleted = 0;
    for (std::size_t i = plain.size() - 150; i < plain.size(); ++i) deleted += plain[i].kx == -1 && plain[i].kz == -1;
    EXPECT_GT(deleted, 0);
}

// A product asks the givers, the platforms and the terminators for its region: the grids
// answer what the walk over their own lists finds (in list order), for regions asked after
// another one, with margins, and after members came, went or stopped giving motion between
// the phases.
TEST_F(SimTest, GiversAndTerminatorsAskedInTurnFindWhatTheirWalkFinds) {
    std::mt19937 rnd(7);
    auto uni = [&](int32_t lo, int32_t hi) { return std::uniform_int_distribution<int32_t>(lo, hi)(rnd); };
    std::vector<TTestPlattform*> plates;
    auto plate = [&](bool terminator) {
        plates.push_back(MakePlattform("P", {uni(-3000000, 3000000), uni(-3000000, 3000000), 0},
                                       {uni(50000, 900000), uni(50000, 900000), 100000}, terminator));
    };
    for (int i = 0; i < 80; ++i) plate(i % 3 == 0);
    for (std::size_t i = 0; i < plates.size(); i += 4) plates[i]->Rand = 150000;
    using K = korvex::TProductSearch;
    auto& search = korvex::ProductSearch();
    auto walk = [](const TElemList& list, const korvex::TFloorBox& r) {
        std::vector<TEl*> out;
        for (TEl* el : list) {
            const korvex::TFloorBox b = K::SearchBox(*el, el->GiveBewegungRand());
            if (b.X0 <= r.X1 && r.X0 <= b.X1 && b.Y0 <= r.Y1 && r.Y0 <= b.Y1) out.push_back(el);
        }
        return out;
    };
    int32_t found = 0;
    // Products far away ask too, each for a region that drifts a little from query to
    // query (and now and then jumps): what they keep from their earlier queries, also from
    // before the lists changed, must not show.
    std::vector<TElDynamik*> askers;
    std::vector<korvex::TFloorBox> drift;
    for (int i = 0; i < 3; ++i) {
        askers.push_back(MakeProduct({40000000 + i * 1000000, 40000000, Edge / 2}));
        drift.push_back({0, 0, 300000, 300000});
    }
    auto move = [&](korvex::TFloorBox& r, int q) {
        if (q % 17 == 0) {
            const int32_t x = uni(-3500000, 3500000), y = uni(-3500000, 3500000);
            r = {x, y, x + uni(0, 600000), y + uni(0, 600000)};
            return;
        }
        const int32_t dx = uni(-150000, 150000), dy = uni(-150000, 150000);
        r = {r.X0 + dx, r.Y0 + dy, r.X1 + dx, r.Y1 + dy};
    };
    auto probe = [&](const char* step) {
        search.Prepare();
        std::vector<TEl*> givers, terminators, platforms;
        for (int q = 0; q < 300; ++q) {
            const int32_t x = uni(-3500000, 3500000), y = uni(-3500000, 3500000);
            const korvex::TFloorBox region{x, y, x + uni(0, 600000), y + uni(0, 600000)};
            // Every third query asks the terminators for another region than the givers.
            search.Candidates(K::lkGeber, region, givers);
            const korvex::TFloorBox asked = q % 3 == 2 ? korvex::TFloorBox{y, x, y + 300000, x + 300000} : region;
            search.Candidates(K::lkTerminator, asked, terminators);
            search.Candidates(K::lkPlattform, asked, platforms);
            ASSERT_EQ(givers, walk(SimGlobals().BewegungGeberListe, region)) << step << " query " << q;
            ASSERT_EQ(platforms, walk(SimGlobals().PlattformListe, asked)) << step << " query " << q;
            ASSERT_EQ(terminators, walk(SimGlobals().TerminatorListe, asked)) << step << " query " << q;
            found += static_cast<int32_t>(terminators.size());
            const TElDynamik& asker = *askers[q % askers.size()];
            korvex::TFloorBox& near = drift[q % askers.size()];
            move(near, q);
            // The tick's searches in one first (it fills what the product keeps when its
            // region left it), then the product's own lists one by one, in another order.
            std::vector<TEl*> aroundGivers, aroundPlatforms, aroundTerminators, aroundDyns, dyns;
            std::vector<const korvex::TCarrierAnswer*> aroundGiverAnswers, aroundPlatformAnswers, giverAnswers,
                platformAnswers;
            std::vector<korvex::TFloorBox> aroundGiverBoxes, aroundDynBoxes, giverBoxes, dynBoxes;
            search.AskAround(near, asker,
                             {aroundGivers, aroundGiverAnswers, aroundGiverBoxes, aroundPlatforms, aroundPlatformAnswers,
                              aroundTerminators, aroundDyns, aroundDynBoxes});
            search.Candidates(K::lkTerminator, near, terminators, asker);
            search.Candidates(K::lkGeber, near, givers, asker);
            search.Candidates(K::lkPlattform, near, platforms, asker);
            ASSERT_EQ(givers, walk(SimGlobals().BewegungGeberListe, near)) << step << " product query " << q;
            ASSERT_EQ(platforms, walk(SimGlobals().PlattformListe, near)) << step << " product query " << q;
            ASSERT_EQ(terminators, walk(SimGlobals().TerminatorListe, near)) << step << " product query " << q;
            // What the searches in one answer is what those one by one answer, filtered.
            ASSERT_EQ(aroundPlatforms, platforms) << step << " product query " << q;
            ASSERT_EQ(aroundTerminators, terminators) << step << " product query " << q;
            search.Candidates(K::lkPlattform, near, platforms, asker, &platformAnswers);
            ASSERT_EQ(aroundPlatformAnswers, platformAnswers) << step << " product query " << q;
            search.Candidates(K::lkGeber, near, givers, asker, &giverAnswers);
            korvex::KeepNearProducts(K::lkGeber, asker, near, givers, giverBoxes, &giverAnswers);
            ASSERT_EQ(aroundGivers, givers) << step << " product query " << q;
            ASSERT_EQ(aroundGiverAnswers, giverAnswers) << step << " product query " << q;
            ASSERT_EQ(aroundGiverBoxes, giverBoxes) << step << " product query " << q;
            search.Candidates(K::lkDyn, near, dyns, asker);
            korvex::KeepNearProducts(K::lkDyn, asker, near, dyns, dynBoxes);
            ASSERT_EQ(aroundDyns, dyns) << step << " product query " << q;
            ASSERT_EQ(aroundDynBoxes, dynBoxes) << step << " product query " << q;
            // Without the platforms (a rotatable product's tick): the same answers, and the
            // platforms' lists are left as they were.
            std::vector<TEl*> onlyGivers, onlyTerminators, onlyDyns, untouched{askers[0]};
            std::vector<const korvex::TCarrierAnswer*> onlyGiverAnswers, untouchedAnswers(3, nullptr);
            std::vector<korvex::TFloorBox> onlyGiverBoxes, onlyDynBoxes;
            search.AskAround(near, asker,
                             {onlyGivers, onlyGiverAnswers, onlyGiverBoxes, untouched, untouchedAnswers, onlyTerminators,
                              onlyDyns, onlyDynBoxes, false});
            ASSERT_EQ(onlyGivers, aroundGivers) << step << " product query " << q;
            ASSERT_EQ(onlyGiverAnswers, aroundGiverAnswers) << step << " product query " << q;
            ASSERT_EQ(onlyGiverBoxes, aroundGiverBoxes) << step << " product query " << q;
            ASSERT_EQ(onlyTerminators, aroundTerminators) << step << " product query " << q;
            ASSERT_EQ(onlyDyns, aroundDyns) << step << " product query " << q;
            ASSERT_EQ(onlyDynBoxes, aroundDynBoxes) << step << " product query " << q;
            ASSERT_EQ(untouched, std::vector<TEl*>{askers[0]}) << step << " product query " << q;
            ASSERT_EQ(untouchedAnswers.size(), 3u) << step << " product query " << q;
        }
        search.Finish();
    };
    probe("as built");
    for (int i = 0; i < 6; ++i) plate(true);  // terminators came
    probe("terminators came");
    for (std::size_t i = 0; i < plates.size(); i += 5) plates[i]->MacheModulUnTot();  // some went
    probe("members went");
    // A terminator that gives no motion: its list is asked on its own.
    for (TTestPlattform* p : plates)
        if (!p->FModulIsUnTot && p->IsTerminator()) {
            p->RemoveFromList(SimGlobals().BewegungGeberListe);
            break;
        }
    probe("a terminator gives no motion");
    EXPECT_GT(found, 100) << "the regions met terminators";
}

// A platform that counts how often products ask it (a corner over it, a terminator's test).
class TAskedPlattform : public TTestPlattform {
public:
    void GiveBewegung(int32_t cx, int32_t cy, int32_t cz, int32_t& vx, int32_t& vy, int32_t& vz, int32_t& fx,
                      int32_t& fy, int32_t& fz, TEl* dyn) override {
        ++Asked;
        TTestPlattform::GiveBewegung(cx, cy, cz, vx, vy, vz, fx, fy, fz, dyn);
    }
    bool TerminateThis(TElDyn*) override {
        ++Terminated;
        return false;
    }
    int32_t Asked = 0, Terminated = 0;
};

// A product at rest keeps what its searches found around it from scan to scan; a giver,
// platform or terminator that comes near it between two scans (moved, turned, resized,
// made, given a margin) or a change of the lists' order (a member before it deleted) is
// seen in the very next scan. The platforms hang 2 m above the product: asking them moves
// nothing.
TEST_F(SimTest, ProductAtRestSeesEveryChangeOfTheElementsAroundItInTheNextScan) {
    constexpr int32_t High = 2000000;
    struct TScene {
        TElDynamik* Product = nullptr;
        std::map<std::string, TAskedPlattform*> Els;
    };
    auto place = [&](TScene& scene, const std::string& name, TVect pos, TVect size, bool terminator = false) {
        TTestPlattform::Terminator = terminator;
        auto* p = Make<TAskedPlattform>(name);
        TTestPlattform::Terminator = false;
        p->SetAbsPosOhneLastMove(pos);
        p->SetSize(size);
        p->Tic1();
        scene.Els[name] = p;
        return p;
    };
    struct Case {
        const char* what;
        std::function<void(TScene&)> change;
        std::vector<std::string> asked;  // the platforms the product asks in the next scan
        bool terminated;                 // whether it asks the terminator
    } cases[] = {
        {"a giver beside it moved under it",
         [](TScene& s) { s.Els["Beside"]->SetAbsPosOhneLastMove({-150000, -100000, High}); }, {"Under", "Beside"}, false},
        {"a giver far away moved under it",
         [](TScene& s) { s.Els["Far2"]->SetAbsPosOhneLastMove({-150000, -100000, High}); }, {"Under", "Far2"}, false},
        {"a giver beside it turned over it",
         [](TScene& s) {
             TAskedPlattform* p = s.Els["Long"];
             p->FRunTurnable = true;
             TMatrixx quarter;
             quarter.TurnZ(std::numbers::pi / 2);
             quarter.Vref = p->GetCenter();
             p->RunTurnSelf(quarter);
         },
         {"Under", "Long"}, false},
        {"a giver beside it resized to reach under it",
         [](TScene& s) { s.Els["Short"]->SetSize({800000, 200000, 100000}); }, {"Under", "Short"}, false},
        {"a giver beside it given a margin that reaches it", [](TScene& s) { s.Els["Beside"]->Rand = 500000; },
         {"Under", "Beside"}, false},
        {"a giver made under it", [&](TScene& s) { place(s, "New", {-100000, -100000, High}, {200000, 200000, 100000}); },
         {"Under", "New"}, false},
        {"a giver far away and before it in the lists deleted",
         [](TScene& s) {
             s.Els["Far0"]->MacheModulUnTot();
             AnlageGlob().ProcessUndeadElements();
             s.Els.erase("Far0");
         },
         {"Under"}, false},
        {"a terminator far away moved under it",
         [](TScene& s) { s.Els["End"]->SetAbsPosOhneLastMove({-150000, -150000, High}); }, {"Under", "End"}, true},
    };
    // The platforms share the givers' grid, or (a giver with a margin) have one of their own.
    for (const bool ownPlatformGrid : {false, true})
        for (const Case& c : cases) {
            korvex::ClearPlant();
            Origin = NewElUrsprung();
            korvex::ProductSearch().UseIndex = true;
            TScene s;
            // In list order: far away, under the product, beside it (inside 0.55 m), far.
            place(s, "Far0", {20000000, 0, High}, {200000, 200000, 100000});
            place(s, "Under", {-200000, -200000, High}, {400000, 400000, 100000});
            place(s, "Beside", {400000, -100000, High}, {300000, 200000, 100000});
            place(s, "Long", {250000, -500000, High}, {200000, 1000000, 100000});
            place(s, "Short", {-700000, -100000, High}, {300000, 200000, 100000});
            place(s, "Far2", {30000000, 0, High}, {200000, 200000, 100000});
            place(s, "End", {40000000, 0, High}, {200000, 200000, 100000}, true);
            if (ownPlatformGrid) s.Els["Far2"]->Rand = 1000;
            s.Product = MakeProduct({0, 0, Edge / 2});
            Scans(3);
            const TVect rest = s.Product->FAbsPos;
            c.change(s);
            for (auto& [name, p] : s.Els) p->Asked = p->Terminated = 0;
            Scans(1);
            ASSERT_EQ(s.Product->FAbsPos, rest) << c.what << ": the product stood still";
            for (auto& [name, p] : s.Els) {
                const bool expected = std::find(c.asked.begin(), c.asked.end(), name) != c.asked.end();
                EXPECT_EQ(p->Asked, expected ? 8 : 0)
                    << c.what << (ownPlatformGrid ? " (own platform grid)" : "") << ": " << name << ", each corner once";
            }
            EXPECT_EQ(s.Els["End"]->Terminated > 0, c.terminated) << c.what;
        }
}

// A box query between the product phases (a generator's place test) finds exactly what the
// walk over the product list finds, while products fall, are moved, resized, created,
// deleted and freed between the scans.
TEST_F(SimTest, ProductQueryOutsideTheProductPhaseFindsWhatTheWalkFinds) {
    std::mt19937 rnd(99);
    auto uni = [&](int32_t lo, int32_t hi) { return std::uniform_int_distribution<int32_t>(lo, hi)(rnd); };
    auto randomProduct = [&] {
        MakeProduct({uni(-2000000, 2000000), uni(-2000000, 2000000), uni(50000, 900000)},
                    {uni(20000, 300000), uni(20000, 300000), uni(20000, 300000)});
    };
    for (int i = 0; i < 10; ++i)
        MakePlattform("P" + std::to_string(i), {uni(-2000000, 1500000), uni(-2000000, 1500000), 0},
                      {uni(100000, 600000), uni(100000, 600000), 200000}, i == 3);
    for (int i = 0; i < 120; ++i) randomProduct();
    // Only the probe's box is used; during the scans it stands far away from everything.
    const TVect away{50000000, 50000000, 0};
    TTestPlattform* probe = MakePlattform("Probe", away, {1, 1, 1});
    korvex::ProductSearch().UseIndex = true;
    std::vector<TEl*> found;
    int32_t hits = 0;
    for (int round = 0; round < 25; ++round) {
        Scans(1);
        std::vector<TElDynamik*> live;
        for (TEl* el : PlantLists().NormDynListe)
            if (auto* d = dynamic_cast<TElDynamik*>(el); d && !d->FModulIsUnTot) live.push_back(d);
        auto probeAll = [&](const char* step) {
            for (int q = 0; q < 40; ++q) {
                if (q == 0) {
                    // A region over the whole plant: every place the grid ever filed is a
                    // candidate, also those of products that left and were freed.
                    probe->SetAbsPosOhneLastMove({-3000000, -3000000, 0});
                    probe->SetSize({6000000, 6000000, 2000000});
                } else {
                    probe->SetAbsPosOhneLastMove({uni(-2200000, 2000000), uni(-2200000, 2000000), uni(0, 800000)});
                    probe->SetSize({uni(0, 400000), uni(0, 400000), uni(0, 400000)});
                }
                std::vector<TEl*> walked;
                probe->InitQuickOverlapp();
                for (TEl* d : PlantLists().NormDynListe)
                    if (!d->FModulIsUnTot && probe->QuickOverLapp(*d)) walked.push_back(d);
                korvex::ProductSearch().OverlappingDyns(*probe, found);
                ASSERT_EQ(found, walked) << step << ", round " << round << " query " << q;
                hits += static_cast<int32_t>(walked.size());
            }
        };
        probeAll("after the scan");
        // Moves and resizes between the scans, the product list unchanged.
        for (std::size_t i = round % 5; i < live.size(); i += 7) {
            switch ((i + round) % 3) {
                case 0: live[i]->SetAbsPosOhneLastMove({uni(-2000000, 2000000), uni(-2000000, 2000000), 300000}); break;
                case 1: live[i]->SetSize({uni(20000, 500000), uni(20000, 500000), 100000}); break;
                default: live[i]->RunMoveRelativ({uni(-300000, 300000), uni(-300000, 300000), 0}); break;
            }
        }
        probeAll("after moves");
        // Products made only (as generators make them), then the list in another order.
        for (int i = 0; i < 3; ++i) randomProduct();
        probeAll("after new products");
        if (round % 6 == 5) {
            PlantLists().NormDynListe.StableSort([](const TEl* a, const TEl* b) { return a->FAbsPos.kx < b->FAbsPos.kx; });
            probeAll("after a new order");
        }
        // Products deleted, freed and created.
        for (std::size_t i = round % 4; i < live.size(); i += 11) live[i]->MacheModulUnTot();
        if (round % 3 == 0) AnlageGlob().ProcessUndeadElements();
        for (int i = 0; i < 4; ++i) randomProduct();
        probeAll("after deletions and new products");
        probe->SetAbsPosOhneLastMove(away);
    }
    EXPECT_GT(hits, 50);  // the probes met products
}

// The heap hands a freed product's memory to the next product made: the search must know
// the new one by what it is, not by an address it filed before, both where it was made and
// after it moved.
TEST_F(SimTest, ProductMadeInAFreedOnesMemoryIsFoundWhereItIs) {
    korvex::ProductSearch().UseIndex = true;
    TTestPlattform* probe = MakePlattform("Probe", {50000000, 50000000, 0}, {1, 1, 1});
    for (int32_t i = 0; i < 4; ++i) MakeProduct({i * 300000, 0, 2000000});
    std::vector<TEl*> found;
    auto expectFound = [&](TEl* product, const char* step, int round) {
        probe->SetAbsPosOhneLastMove(product->FAbsPos);
        probe->SetSize(product->FSize);
        std::vector<TEl*> walked;
        probe->InitQuickOverlapp();
        for (TEl* d : PlantLists().NormDynListe)
            if (!d->FModulIsUnTot && probe->QuickOverLapp(*d)) walked.push_back(d);
        korvex::ProductSearch().OverlappingDyns(*probe, found);
        EXPECT_EQ(found, walked) << step << ", round " << round;
        EXPECT_NE(std::find(found.begin(), found.end(), product), found.end()) << step << ", round " << round;
    };
    for (int round = 0; round < 6; ++round) {
        Scans(1);  // every product filed
        // The product filed last leaves and is freed; the next one is made far from it.
        TEl* last = nullptr;
        for (TEl* el : PlantLists().NormDynListe)
            if (!el->FModulIsUnTot) last = el;
        ASSERT_NE(last, nullptr);
        last->MacheModulUnTot();
        AnlageGlob().ProcessUndeadElements();
        TElDynamik* made = MakeProduct({round * 300000, 5000000, 2000000});
        expectFound(made, "where it was made", round);
        made->SetAbsPosOhneLastMove(VectPlus(made->FAbsPos, {0, 700000, 0}));
        expectFound(made, "after it moved", round);
        probe->SetAbsPosOhneLastMove({50000000, 50000000, 0});
    }
}

// Products leave the product list alive (a converter takes them out), come back at its end,
// or become undead: the box query over all of them answers exactly the walk over the list,
// before the next scan files the list anew and after.
TEST_F(SimTest, ProductsThatLeftTheListAreFoundOnlyWhileTheyAreInIt) {
    struct Case {
        const char* what;
        void (*change)(TElDynamik& product);
        bool found;  // the product changed is an answer
    };
    const Case cases[] = {
        {"taken out alive", [](TElDynamik& d) { d.RemoveFromList(PlantLists().NormDynListe); }, false},
        {"taken out and put back",
         [](TElDynamik& d) {
             d.RemoveFromList(PlantLists().NormDynListe);
             d.AddToList(PlantLists().NormDynListe);
         },
         true},
        {"made undead", [](TElDynamik& d) { d.MacheModulUnTot(); }, false},
    };
    korvex::ProductSearch().UseIndex = true;
    TTestPlattform* probe = MakePlattform("Probe", {50000000, 50000000, 0}, {1, 1, 1});
    std::vector<TEl*> found, walked;
    for (const Case& c : cases) {
        std::vector<TElDynamik*> made;
        for (int32_t i = 0; i < 4; ++i) made.push_back(MakeProduct({i * 300000, 0, 2000000}));
        Scans(1);  // every product filed
        c.change(*made[1]);
        for (const char* step : {"before the next scan", "after it"}) {
            probe->SetAbsPosOhneLastMove({-1000000, -1000000, 0});
            probe->SetSize({4000000, 2000000, 4000000});
            probe->InitQuickOverlapp();
            walked.clear();
            for (TEl* d : PlantLists().NormDynListe)
                if (!d->FModulIsUnTot && probe->QuickOverLapp(*d)) walked.push_back(d);
            korvex::ProductSearch().OverlappingDyns(*probe, found);
            EXPECT_EQ(found, walked) << c.what << ", " << step;
            EXPECT_EQ(std::find(found.begin(), found.end(), made[1]) != found.end(), c.found) << c.what << ", " << step;
            probe->SetAbsPosOhneLastMove({50000000, 50000000, 0});
            Scans(1);
        }
        for (TElDynamik* d : made) {
            if (!PlantLists().NormDynListe.Contains(d)) d->AddToList(PlantLists().NormDynListe);
            d->MacheModulUnTot();
        }
        AnlageGlob().ProcessUndeadElements();
    }
}

TEST(SpatialGrid, QueryFindsEveryBoxThatMeetsTheRegionInAscendingOrder) {
    std::mt19937 rnd(17);
    auto uni = [&](int32_t lo, int32_t hi) { return std::uniform_int_distribution<int32_t>(lo, hi)(rnd); };
    std::vector<korvex::TFloorBox> boxes;
    for (int i = 0; i < 500; ++i) {
        const int32_t x = uni(-5000000, 5000000), y = uni(-5000000, 5000000);
        const int32_t w = i % 50 == 0 ? 20000000 : uni(0, 400000);  // a few huge ones
        boxes.push_back({x, y, x + w, y + uni(0, 400000)});
    }
    korvex::TSpatialGrid grid;
    grid.Reset(boxes);
    for (std::size_t i = 0; i < boxes.size(); ++i) grid.Insert(static_cast<int32_t>(i), boxes[i]);
    // Move some around.
    for (std::size_t i = 0; i < boxes.size(); i += 7) {
        boxes[i].X0 += 300000;
        boxes[i].X1 += 300000;
        grid.Update(static_cast<int32_t>(i), boxes[i]);
    }
    std::vector<int32_t> found;
    for (int q = 0; q < 300; ++q) {
        const int32_t x = uni(-6000000, 6000000), y = uni(-6000000, 6000000);
        const korvex::TFloorBox r{x, y, x + uni(0, 200000), y + uni(0, 200000)};
        grid.Query(r, found);
        ASSERT_TRUE(std::is_sorted(found.begin(), found.end()));
        ASSERT_EQ(std::adjacent_find(found.begin(), found.end()), found.end()) << "query " << q;
        for (std::size_t i = 0; i < boxes.size(); ++i) {
            const auto& b = boxes[i];
            const bool meets = b.X0 <= r.X1 && r.X0 <= b.X1 && b.Y0 <= r.Y1 && r.Y0 <= b.Y1;
            if (!meets) continue;
            EXPECT_TRUE(std::binary_search(found.begin(), found.end(), static_cast<int32_t>(i)))
                << "box " << i << " query " << q;
        }
    }
}

// Queries over many cells, rows of them across the origin and runs of cells that begin
// anywhere: the answer is exactly the members whose cells meet the cells of the region
// (computed here by floor division), after members moved away and left empty cells behind.
TEST(SpatialGrid, WideQueryAnswersExactlyTheMembersOfItsCells) {
    std::mt19937 rnd(23);
    auto uni = [&](int32_t lo, int32_t hi) { return std::uniform_int_distribution<int32_t>(lo, hi)(rnd); };
    std::vector<korvex::TFloorBox> boxes;
    for (int i = 0; i < 800; ++i) {
        const int32_t x = uni(-4000000, 4000000), y = uni(-1500000, 1500000);
        boxes.push_back({x, y, x + uni(0, 150000), y + uni(0, 150000)});
    }
    korvex::TSpatialGrid grid;
    grid.Reset(boxes);
    for (std::size_t i = 0; i < boxes.size(); ++i) grid.Insert(static_cast<int32_t>(i), boxes[i]);
    std::vector<bool> gone(boxes.size(), false);
    for (std::size_t i = 0; i < boxes.size(); i += 3) {
        boxes[i].X0 += 2500000;
        boxes[i].X1 += 2500000;
        grid.Update(static_cast<int32_t>(i), boxes[i]);
    }
    for (std::size_t i = 1; i < boxes.size(); i += 11) {
        grid.Remove(static_cast<int32_t>(i));
        gone[i] = true;
    }
    const int64_t cell = grid.CellSize();
    auto cellOf = [cell](int64_t v) { return v >= 0 ? v / cell : -((-v + cell - 1) / cell); };
    std::vector<int32_t> found, want;
    for (int q = 0; q < 400; ++q) {
        // Up to 30 cells along x and two along y, or 12 by 5 (a region of more than 64 cells
        // names every member).
        const bool longRow = q % 2 == 0;
        const int32_t x = uni(-6000000, 6000000), y = uni(-2000000, 2000000);
        const int32_t w = uni(0, static_cast<int32_t>((longRow ? 28 : 10) * cell));
        const int32_t h = uni(0, static_cast<int32_t>((longRow ? 0 : 3) * cell));
        const korvex::TFloorBox r{x, y, x + w, y + h};
        grid.Query(r, found);
        want.clear();
        for (std::size_t i = 0; i < boxes.size(); ++i) {
            const auto& b = boxes[i];
            if (gone[i]) continue;
            if (cellOf(b.X0) <= cellOf(r.X1) && cellOf(r.X0) <= cellOf(b.X1) && cellOf(b.Y0) <= cellOf(r.Y1) &&
                cellOf(r.Y0) <= cellOf(b.Y1))
                want.push_back(static_cast<int32_t>(i));
        }
        ASSERT_EQ(found, want) << "query " << q << " at " << x << ", " << y << " of " << w << " by " << h;
    }
}

// ---- base data ---------------------------------------------------------------------------

// Members crowd into one cell and leave it again, on both sides of the origin: a query
// inside the cell answers exactly those still there, however many the cell held.
TEST(SpatialGrid, CrowdedCellAnswersExactlyItsMembersAsTheyComeAndGo) {
    for (const int32_t base : {-5000000, -1000, 0, 7000000}) {
        constexpr int32_t Side = 100000;
        std::vector<korvex::TFloorBox> boxes;
        for (int32_t i = 0; i < 8; ++i) boxes.push_back({base + i, base, base + i + Side, base + Side});
        korvex::TSpatialGrid grid;
        grid.Reset(boxes);
        // Everything inside the one cell that holds `base`.
        const int32_t cell = grid.CellSize();
        ASSERT_GE(cell, 2 * Side);
        const int32_t x0 = static_cast<int32_t>((int64_t{base} - (((base % cell) + cell) % cell)));
        const korvex::TFloorBox far{x0 + 50 * cell, x0, x0 + 50 * cell + Side, x0 + Side};
        std::vector<int32_t> inCell;
        for (int32_t i = 0; i < 8; ++i) {
            const korvex::TFloorBox b{x0 + 1000 + i, x0 + 1000, x0 + 1000 + i + Side, x0 + 1000 + Side};
            grid.Insert(i, b);
            inCell.push_back(i);
        }
        const korvex::TFloorBox probe{x0 + 2000, x0 + 2000, x0 + 3000, x0 + 3000};
        std::vector<int32_t> found;
        // Out of the crowded cell in an order that leaves gaps, then back in.
        for (const int32_t leaver : {3, 0, 7, 5, 1, 6, 2, 4}) {
            grid.Update(leaver, far);
            std::erase(inCell, leaver);
            grid.Query(probe, found);
            ASSERT_EQ(found, inCell) << "base " << base << " after " << leaver << " left";
        }
        for (const int32_t comer : {6, 2, 4, 0, 7}) {
            grid.Update(comer, {x0 + 1000, x0 + 1000, x0 + 1000 + Side, x0 + 1000 + Side});
            inCell.insert(std::lower_bound(inCell.begin(), inCell.end(), comer), comer);
            grid.Query(probe, found);
            ASSERT_EQ(found, inCell) << "base " << base << " after " << comer << " came back";
        }
    }
}

// A member that steps on keeps some of its cells: after each step every cell of the floor
// around holds exactly the members whose boxes cover it, and the answers kept by its
// neighbours are those of a fresh query. The steps go along both axes, grow and shrink the
// box, and cover shared cells in every corner of the old ones.
TEST(SpatialGrid, MemberSteppingIntoNeighbouringCellsLeavesExactlyTheCellsItLeft) {
    // Neighbours of one cell each around the origin, and the mover (member 0) among them.
    std::vector<korvex::TFloorBox> boxes = {{0, 0, 100000, 100000}};
    for (int32_t x = -2; x <= 3; ++x)
        for (int32_t y = -2; y <= 3; ++y)
            if ((x + y) % 2 == 0) boxes.push_back({x * 262144 + 1000, y * 262144 + 1000, x * 262144 + 101000, y * 262144 + 101000});
    korvex::TSpatialGrid grid;
    grid.Reset(boxes);
    const int32_t c = grid.CellSize();
    ASSERT_EQ(c, 262144) << "the neighbours lie one to a cell";
    for (std::size_t i = 0; i < boxes.size(); ++i) grid.Insert(static_cast<int32_t>(i), boxes[i]);
    struct Step {
        int32_t x0, y0, x1, y1;  // the mover's box in cells (a quarter in from each edge)
        const char* what;
    } steps[] = {
        {0, 0, 1, 0, "grows into the cell beside it"},
        {1, 0, 2, 0, "steps on along x"},
        {1, 0, 2, 1, "grows along y"},
        {0, 1, 1, 2, "steps back and on diagonally"},
        {-1, -1, 1, 2, "grows on every side"},
        {0, 0, 0, 1, "shrinks into its lower corner"},
        {0, 1, 0, 1, "shrinks to its upper cell"},
        {-1, 0, 0, 1, "steps down and to the left"},
        {-1, -2, 0, 0, "steps down by two, sharing a row"},
    };
    auto cellOf = [c](int32_t v) { return v >> std::countr_zero(static_cast<uint32_t>(c)); };
    std::vector<int32_t> found, kept;
    // Each member keeps its answer before the first step.
    for (std::size_t i = 0; i < boxes.size(); ++i) grid.QueryAt(static_cast<int32_t>(i), boxes[i], kept);
    for (const Step& s : steps) {
        boxes[0] = {s.x0 * c + c / 4, s.y0 * c + c / 4, s.x1 * c + 3 * c / 4, s.y1 * c + 3 * c / 4};
        grid.Update(0, boxes[0]);
        for (int32_t cx = -4; cx <= 5; ++cx)
            for (int32_t cy = -4; cy <= 5; ++cy) {
                std::vector<int32_t> expected;
                for (std::size_t i = 0; i < boxes.size(); ++i) {
                    const korvex::TFloorBox& b = boxes[i];
                    if (cellOf(b.X0) <= cx && cx <= cellOf(b.X1) && cellOf(b.Y0) <= cy && cy <= cellOf(b.Y1))
                        expected.push_back(static_cast<int32_t>(i));
                }
                grid.Query({cx * c + 10, cy * c + 10, cx * c + 20, cy * c + 20}, found);
                EXPECT_EQ(found, expected) << s.what << ", cell " << cx << " " << cy;
            }
        for (std::size_t i = 0; i < boxes.size(); ++i) {
            grid.QueryAt(static_cast<int32_t>(i), boxes[i], kept);
            grid.Query(boxes[i], found);
            EXPECT_EQ(kept, found) << s.what << ", member " << i;
        }
    }
}

// A member asking around its own box scan after scan gets the answer the grid keeps for it:
// whatever happens to the cells (members come and go, the asker itself moves or leaves, a
// member grows too big for cells and shrinks again, the grid is filed anew), the kept
// answer is the one a fresh query gives. Each member asks one kind of box, step after step:
// its own box, a part of it, a wider box, or the box it had before it moved.
TEST(SpatialGrid, KeptAnswersStayTheAnswersOfAFreshQuery) {
    std::mt19937 rnd(29);
    auto uni = [&](int32_t lo, int32_t hi) { return std::uniform_int_distribution<int32_t>(lo, hi)(rnd); };
    constexpr int32_t Side = 100000;
    auto boxAt = [](int32_t x, int32_t y) { return korvex::TFloorBox{x, y, x + Side, y + Side}; };
    // Sixty members crowd a floor of about 8 x 4 cells: cells of one to many members.
    std::vector<korvex::TFloorBox> boxes, before;
    std::vector<bool> live;
    for (int i = 0; i < 60; ++i) boxes.push_back(boxAt(uni(-1000000, 1000000), uni(-500000, 500000)));
    korvex::TSpatialGrid grid;
    grid.Reset(boxes);
    for (std::size_t i = 0; i < boxes.size(); ++i) grid.Insert(static_cast<int32_t>(i), boxes[i]);
    live.assign(boxes.size(), true);
    before = boxes;
    const int32_t cell = grid.CellSize();
    std::vector<int32_t> kept, fresh;
    int reads = 0;
    auto askAll = [&](int step) {
        for (std::size_t i = 0; i < boxes.size(); ++i) {
            const korvex::TFloorBox& b = boxes[i];
            const korvex::TFloorBox asks[] = {b, {b.X0, b.Y0, b.X0, b.Y0}, {b.X0 - cell, b.Y0, b.X1 + cell, b.Y1},
                                              before[i]};
            const korvex::TFloorBox& a = asks[i % 4];
            // The answer read where it is kept, when it is (before QueryAt keeps a new one).
            const int32_t* held = grid.KeptAnswer(static_cast<int32_t>(i), a);
            grid.QueryAt(static_cast<int32_t>(i), a, kept);
            grid.Query(a, fresh);
            ASSERT_EQ(kept, fresh) << "member " << i << " asking box " << i % 4 << " step " << step
                                   << (live[i] ? "" : " (gone)");
            if (held) {
                std::vector<int32_t> read;
                for (int32_t n = 0; n < korvex::TSpatialGrid::KeptMembers && held[n] >= 0; ++n) read.push_back(held[n]);
                ASSERT_EQ(read, fresh) << "member " << i << " reading box " << i % 4 << " step " << step;
                ++reads;
            }
        }
    };
    askAll(-1);
    for (int step = 0; step < 400; ++step) {
        const auto i = static_cast<std::size_t>(uni(0, static_cast<int32_t>(boxes.size()) - 1));
        before[i] = boxes[i];
        switch (uni(0, 9)) {
            case 0:  // leaves; a new member comes elsewhere
                if (!live[i]) break;
                grid.Remove(static_cast<int32_t>(i));
                live[i] = false;
                boxes[i] = {0, 0, -1, -1};
                boxes.push_back(boxAt(uni(-1000000, 1000000), uni(-500000, 500000)));
                before.push_back(boxes.back());
                live.push_back(true);
                grid.Insert(static_cast<int32_t>(boxes.size() - 1), boxes.back());
                break;
            case 1:  // grows over the whole floor and back (a member in no cell, always a candidate)
                if (!live[i]) break;
                grid.Update(static_cast<int32_t>(i), {-20000000, -20000000, 20000000, 20000000});
                askAll(step);
                grid.Update(static_cast<int32_t>(i), boxes[i]);
                break;
            case 2:  // jumps
                if (!live[i]) break;
                boxes[i] = boxAt(uni(-1000000, 1000000), uni(-500000, 500000));
                grid.Update(static_cast<int32_t>(i), boxes[i]);
                break;
            default:  // a small step along x, as on a belt: now and then into the next cell
                if (!live[i]) break;
                boxes[i].X0 += uni(-60000, 60000);
                boxes[i].X1 = boxes[i].X0 + Side;
                grid.Update(static_cast<int32_t>(i), boxes[i]);
                break;
        }
        askAll(step);
        if (HasFatalFailure()) return;
    }
    // Filed anew from scratch, the same boxes without every second member: nothing kept
    // from before answers.
    before = boxes;
    grid.Reset(boxes);
    for (std::size_t i = 0; i < boxes.size(); i += 2)
        if (live[i]) grid.Insert(static_cast<int32_t>(i), boxes[i]);
    for (std::size_t i = 1; i < boxes.size(); i += 2) live[i] = false;
    askAll(1000);
    EXPECT_GT(reads, 1000) << "most answers were read where they are kept";
}

// The kept answer in cases told one by one: the asker 0 in the cell at the origin, asked
// before and after one change, answers exactly the members named.
TEST(SpatialGrid, KeptAnswerFollowsEachChangeOfTheAskersCells) {
    constexpr int32_t Side = 100000;
    const std::vector<korvex::TFloorBox> layout = {
        {1000, 1000, 1000 + Side, 1000 + Side},                // 0: the asker
        {120000, 1000, 120000 + Side, 1000 + Side},            // 1: beside it, in its cell
        {3000000, 3000000, 3000000 + Side, 3000000 + Side}};  // 2: far away
    struct Case {
        const char* name;
        std::function<void(korvex::TSpatialGrid&)> change;
        std::vector<int32_t> expected;
    };
    const korvex::TFloorBox far{5000000, 5000000, 5000000 + Side, 5000000 + Side};
    const korvex::TFloorBox near{2000, 2000, 2000 + Side, 2000 + Side};
    const Case cases[] = {
        {"nothing changes", [](korvex::TSpatialGrid&) {}, {0, 1}},
        {"a member comes into the cell", [&](korvex::TSpatialGrid& g) { g.Update(2, near); }, {0, 1, 2}},
        {"a member leaves the cell", [&](korvex::TSpatialGrid& g) { g.Update(1, far); }, {0}},
        {"a member moves within the cell", [](korvex::TSpatialGrid& g) { g.Update(1, {130000, 1000, 130000 + Side, 1000 + Side}); }, {0, 1}},
        {"a far member moves far away", [&](korvex::TSpatialGrid& g) { g.Update(2, far); }, {0, 1}},
        {"a new member comes into the cell", [&](korvex::TSpatialGrid& g) { g.Insert(3, near); }, {0, 1, 3}},
        {"a member is taken out", [](korvex::TSpatialGrid& g) { g.Remove(1); }, {0}},
        {"a far member grows over everything", [](korvex::TSpatialGrid& g) { g.Update(2, {-20000000, -20000000, 20000000, 20000000}); }, {0, 1, 2}},
    };
    for (const Case& c : cases) {
        korvex::TSpatialGrid grid;
        grid.Reset(layout);
        for (std::size_t i = 0; i < layout.size(); ++i) grid.Insert(static_cast<int32_t>(i), layout[i]);
        ASSERT_GT(grid.CellSize(), 130000 + Side) << "the asker and member 1 share a cell";
        std::vector<int32_t> found;
        grid.QueryAt(0, layout[0], found);
        ASSERT_EQ(found, (std::vector<int32_t>{0, 1})) << c.name;
        c.change(grid);
        grid.QueryAt(0, layout[0], found);
        EXPECT_EQ(found, c.expected) << c.name;
    }
}

TEST_F(SimTest, BaseDataAndProductComeBackFromTheStream) {
    TDynBaseData base;
    base.Init(nullptr, 7);
    EXPECT_EQ(base.DynVSpeed_my_s, 400000);
    EXPECT_EQ(base.DynEinsinkTiefe_my, 0);
    EXPECT_EQ(base.DynClass, "TELDYNAMIK");
    base.DynNormalColor = 0x123456;
    base.DynKennung = 42;
    base.DynEinsinkTiefe_my = 3000;
    base.DynStorable = true;
    base.DynNurY_Kolli = true;
    base.DynBaseBoolRes[4] = true;
    base.ResVect1 = {1, -2, 3};
    base.PChgDat = std::make_shared<TChangeBaseData>();
    base.PChgDat->Set(ChgInVisible, true);
    base.PChgDat->Set(ChgRes47, true);
    TElDynamik* d = MakeProduct({1000, 2000, 300000}, {40000, 50000, 60001});
    d->DynBaseData = base;

    TZStream out;
    out.WriteOpenMemory("dyn");
    out.PutQuark(*d);
    out.Close();
    TZStream in;
    in.ReadOpenMemory(out.TakeBytes(), "dyn");
    std::unique_ptr<TQuark> q = in.GetQuark();
    auto* back = dynamic_cast<TElDynamik*>(q.get());
    ASSERT_NE(back, nullptr);
    const TDynBaseData& b = back->DynBaseData;
    EXPECT_EQ(b.DynNormalColor, 0x123456u);
    EXPECT_EQ(b.DynKennung, 42);
    EXPECT_EQ(b.DynEinsinkTiefe_my, 3000);
    EXPECT_TRUE(b.DynStorable);
    EXPECT_TRUE(b.DynNurY_Kolli);
    EXPECT_FALSE(b.DynNurX_Kolli);
    EXPECT_TRUE(b.DynBaseBoolRes[4]);
    EXPECT_EQ(b.ResVect1, (TVect{1, -2, 3}));
    EXPECT_EQ(b.DynImageClass, 7);
    ASSERT_TRUE(b.PChgDat);
    EXPECT_EQ(*b.PChgDat, *base.PChgDat);
    EXPECT_EQ(back->FAbsPos, d->FAbsPos);
    EXPECT_EQ(back->FSize, d->FSize);
    // The corners are built from the loaded box; the far ones keep the odd micrometre.
    EXPECT_EQ(back->Ecken()[7].Abs, d->DiaEckeFunc());
    EXPECT_EQ(back->Ecken()[0].Abs, d->FAbsPos);
    // The loaded product builds its own table of offsets, not the empty one it was made with.
    for (std::size_t i = 0; i < 8; ++i) {
        EXPECT_EQ(back->Ecken()[i].Coord, d->Ecken()[i].Coord) << "corner " << i;
        EXPECT_EQ(back->Ecken()[i].Abs, d->Ecken()[i].Abs) << "corner " << i;
    }
}

TEST_F(SimTest, EveryCornerTakesTheSidesOfItsBitsKeepsTheOddMicrometreFarAndStaysInRangeAtTheEnd) {
    // Per axis the low and the high side: the offset from the centre and the place.
    struct Side {
        int32_t Coord, Abs;
    };
    struct Case {
        TVect pos, size;
        Side lo[3], hi[3];  // x, y, z
        const char* what;
    } cases[] = {
        {{1000, 2000, 3000}, {101, 200, 301},
         {{-50, 1000}, {-100, 2000}, {-150, 3000}}, {{51, 1101}, {100, 2200}, {151, 3301}}, "odd and even sizes"},
        // The centre in x is held at the top of the range, and so is the far corner.
        {{INT32_MAX - 10, -5, INT32_MIN}, {100, 10, 50},
         {{-10, INT32_MAX - 10}, {-5, -5}, {-25, INT32_MIN}}, {{90, INT32_MAX}, {5, 5}, {25, INT32_MIN + 50}},
         "at the ends of the range"},
        // The low offsets of a unit box are those of the table a new product starts with (all
        // zero): the high ones tell whether the table was built.
        {{7, 8, 9}, {1, 1, 1}, {{0, 7}, {0, 8}, {0, 9}}, {{1, 8}, {1, 9}, {1, 10}}, "a unit box"},
    };
    for (const Case& c : cases) {
        TElDynamik* d = MakeProduct({0, 0, 0}, {1, 1, 1});
        d->SetAbsPosOhneLastMove(c.pos);
        d->FSize = c.size;
        d->Rebuild();
        for (std::size_t i = 0; i < 8; ++i) {
            const Side& x = (i & 1) ? c.hi[0] : c.lo[0];
            const Side& y = (i & 2) ? c.hi[1] : c.lo[1];
            const Side& z = (i & 4) ? c.hi[2] : c.lo[2];
            const TEcke& e = d->Ecken()[i];
            EXPECT_EQ(e.Coord, (TVect{x.Coord, y.Coord, z.Coord})) << c.what << ", corner " << i;
            EXPECT_EQ(e.Abs, (TVect{x.Abs, y.Abs, z.Abs})) << c.what << ", corner " << i;
        }
        d->MacheModulUnTot();
    }
}

// The corners follow every rebuild of one product: a move changes only their places, a
// new size their offsets too, and going back gives back the first corners.
TEST_F(SimTest, PhaseFivePaintsTheColourOfTheAlarmStateAfterEveryOtherPainter) {
    TElDynamik* d = MakeProduct({500000, 500000, 50000});
    const uint32_t normal = d->DynBaseData.DynNormalColor, alarm = d->DynBaseData.DynAlarmColor;
    ASSERT_NE(normal, alarm);
    struct Step {
        const char* What;
        std::function<void(TElDynamik&)> Act;
        uint32_t Painted;
        bool Changed;  // phase 5 set the change flag
    };
    const Step steps[] = {
        {"made in its normal colour", [](TElDynamik&) {}, normal, false},
        {"alarm raised", [](TElDynamik& p) { p.Alarm = true; }, alarm, true},
        {"nothing new", [](TElDynamik&) {}, alarm, false},
        {"painted by another painter", [](TElDynamik& p) { p.SetVisColorRun(0x123456); }, alarm, true},
        {"alarm cleared", [](TElDynamik& p) { p.Alarm = false; }, normal, true},
        {"painted in its own colour", [normal](TElDynamik& p) { p.SetVisColorRun(normal); }, normal, false},
        {"another normal colour", [](TElDynamik& p) { p.DynBaseData.DynNormalColor = 0x654321; }, 0x654321, true},
    };
    for (const Step& step : steps) {
        step.Act(*d);
        d->FSimChanged = false;
        d->Tic5();
        EXPECT_EQ(d->FVisPaintColor, step.Painted) << step.What;
        EXPECT_EQ(d->GetVisColor3D(), step.Painted) << step.What;
        EXPECT_EQ(d->FSimChanged, step.Changed) << step.What;
    }
}

TEST_F(SimTest, CornersFollowEachMoveAndResizeOfTheSameProduct) {
    struct Step {
        TVect move, size;  // size {0, 0, 0}: kept
        const char* what;
    } steps[] = {
        {{1000, 0, 0}, {}, "moved along x"},
        {{0, 0, 0}, {301, 200, 101}, "resized in place"},
        {{-7, 5, -3}, {}, "moved after the resize"},
        {{0, 0, 0}, {200, 200, 200}, "the first size again"},
        {{-993, -5, 3}, {}, "back at the start"},
    };
    TElDynamik* d = MakeProduct({5000, 6000, 7000}, {200, 200, 200});
    const std::array<TEcke, 8> first = d->Ecken();
    for (const Step& s : steps) {
        if (!(s.size == TVect{})) d->FSize = s.size;
        d->SetAbsPosOhneLastMove(VectPlus(d->FAbsPos, s.move));
        d->Rebuild();
        const TVect lo = d->FAbsPos, hi = d->DiaEckeFunc(), c = d->Mitte();
        for (std::size_t i = 0; i < 8; ++i) {
            const TVect abs{(i & 1) ? hi.kx : lo.kx, (i & 2) ? hi.ky : lo.ky, (i & 4) ? hi.kz : lo.kz};
            const TEcke& e = d->Ecken()[i];
            EXPECT_EQ(e.Abs, abs) << s.what << ", corner " << i;
            EXPECT_EQ(e.Coord, VectMinus(abs, c)) << s.what << ", corner " << i;
        }
    }
    for (std::size_t i = 0; i < 8; ++i) {
        EXPECT_EQ(d->Ecken()[i].Coord, first[i].Coord) << "corner " << i;
        EXPECT_EQ(d->Ecken()[i].Abs, first[i].Abs) << "corner " << i;
    }
}

TEST(DynBaseData, TransferFormHas96BytesAtTheirOffsetsAndClearsTheReserves) {
    TDynBaseData d;
    d.Init(nullptr, 0);
    d.DynNormalColor = 0x11223344;
    d.DynKennung = -2;
    d.DynVSpeed_my_s = 123456;
    d.DynUnGreifbar = true;          // flag byte, third bit
    d.DynBaseBoolRes[4] = true;      // flag byte, eighth bit
    d.DynGenRec.ListAktiv = true;    // offset 34
    d.DynSolid3D = false;            // offset 44
    d.ResDWord1 = 99;
    d.ResVect1 = {5, 5, 5};
    d.DynImageTypeRec = {3, 4, 5, 6};
    TXStream x;
    d.SendData(x);
    ASSERT_EQ(x.Data.size(), static_cast<std::size_t>(DynBaseDataTransferSize));
    const struct {
        std::size_t Offset;
        uint8_t Byte;
        const char* What;
    } bytes[] = {
        {0, 0x44, "normal colour, low byte first"}, {3, 0x11, "normal colour, high byte"},
        {9, 0xFE, "identification"},                {17, 0x40, "fall speed, low byte"},
        {21, 0, "no product class"},                {26, 0x84, "flag byte"},
        {34, 1, "generator list active"},          {43, 1, "lines"},
        {44, 0, "solid"},                          {48, 0, "reserve cleared"},
        {80, 0, "reserve vector cleared"},          {92, 3, "image type"},
        {95, 6, "image subtype 3"},
    };
    for (const auto& b : bytes) EXPECT_EQ(x.Data[b.Offset], b.Byte) << b.What;
    EXPECT_EQ(d.ResDWord1, 0u);
    EXPECT_EQ(d.ResVect1, (TVect{0, 0, 0}));

    TDynBaseData back;
    back.Init(nullptr, 9);
    TXStream in(x.Data);
    back.ReceiveData(in);
    EXPECT_EQ(back.DynNormalColor, d.DynNormalColor);
    EXPECT_EQ(back.DynKennung, -2);
    EXPECT_EQ(back.DynVSpeed_my_s, 123456);
    EXPECT_TRUE(back.DynUnGreifbar);
    EXPECT_TRUE(back.DynBaseBoolRes[4]);
    EXPECT_TRUE(back.DynGenRec.ListAktiv);
    EXPECT_FALSE(back.DynSolid3D);
    EXPECT_EQ(back.DynImageTypeRec, d.DynImageTypeRec);
    EXPECT_EQ(back.DynImageClass, 9) << "not carried: the receiver's own";
}

TEST(DynBaseData, CopyValuesTakesOnlyTheFlaggedFields) {
    TDynBaseData target, values;
    target.Init(nullptr, 0);
    values.Init(nullptr, 0);
    values.DynNormalColor = 1;
    values.DynKennung = 2;
    values.DynInVisible = true;
    TChangeBaseData change;
    change.Set(ChgKennung, true);
    change.Set(ChgInVisible, true);
    target.CopyValues(values, change);
    EXPECT_EQ(target.DynKennung, 2);
    EXPECT_TRUE(target.DynInVisible);
    EXPECT_NE(target.DynNormalColor, 1u);
}

}  // namespace
}  // namespace plant_test
