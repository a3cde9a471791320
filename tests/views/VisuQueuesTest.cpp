// The queues between the threads that make and remove elements and the main thread that
// owns the pictures.

#include <gtest/gtest.h>

#include <thread>

#include "core/RunModes.h"
#include "plant/Modul.h"
#include "plant/PlantLists.h"
#include "VisuFixture.h"

using namespace visu_test;

namespace {

// Runs `f` in a thread that plays the simulation thread.
template <class F>
void InSimThread(F f) {
    std::thread t([&] {
        RegisterSimThread();
        f();
    });
    t.join();
}

class TTestDrive : public TModul {
public:
    std::string EdiElemName() const override { return "Antrieb"; }
};

}  // namespace

TEST_F(VisuTest, AnElementAddedAndRemovedBetweenRedrawsNeverGetsAPicture) {
    TTestGraf2D& w = Open2D(0);
    Redraw();
    const int32_t before = VisuElemList().Count();
    TTestEl* product = NewEl();  // queued by its construction
    InSimThread([&] { product->MacheModulUnTot(); });  // only queued there
    EXPECT_TRUE(VisuElemList().Contains(product) == false);
    Redraw();
    EXPECT_EQ(VisuElemList().Count(), before);
    EXPECT_EQ(w.Made, 0);

    // In the main thread the same call applies the queues at once.
    TTestEl* el = NewEl();
    VisuElemList().RemoveElem(el);
    EXPECT_EQ(w.Made, 0);
    EXPECT_TRUE(el->VisBilder2D.empty());
    Redraw();
    EXPECT_EQ(w.Made, 0);
}

TEST_F(VisuTest, PicturesComeAtTheNextPassAndGoWithTheElement) {
    TTestGraf2D& w = Open2D(0);
    TTestGraf2D& other = Open2D(1);
    TTestEl* a = NewEl();
    TTestEl* hidden = NewEl();
    hidden->FVisFilter = 0x0002;  // only window 1
    EXPECT_EQ(w.Made, 0) << "nothing before the main thread applies the queue";
    Redraw();
    EXPECT_EQ(w.Made, 1);
    EXPECT_EQ(other.Made, 2);
    EXPECT_EQ(a->VisBilder2D.size(), 2u);
    EXPECT_EQ(Visu->BilderAnz(1, 0), 2);

    // Undead: the pictures go at once (main thread); back from undo they come again.
    a->MacheModulUnTot();
    EXPECT_TRUE(a->VisBilder2D.empty());
    EXPECT_EQ(w.GrafikBildList().size(), 0u);
    a->ModulWerdeLebendig();
    Redraw();
    EXPECT_EQ(a->VisBilder2D.size(), 2u);

    // Freed: no picture outlives its element.
    korvex::FreeElement(hidden);
    EXPECT_EQ(other.GrafikBildList().size(), 1u);
    EXPECT_FALSE(VisuElemList().Contains(hidden));
}

TEST_F(VisuTest, AFreedElementStillQueuedLeavesTheQueues) {
    Open2D(0);
    TTestEl* el = NewEl();
    InSimThread([&] { el->MacheModulUnTot(); });  // the removal waits for the main thread
    korvex::FreeElement(el);
    Redraw();  // would register or deregister a freed element
    EXPECT_FALSE(VisuElemList().Contains(el));
}

TEST_F(VisuTest, ReRegisterQueueRefusesDrivesAndGroupDummiesAndDropsUndeadElements) {
    TVisuReRegisterList& q = *VisuGlobals().ReRegisterList;
    TTestDrive drive;
    EXPECT_EQ(q.Add(&drive), -1);
    TTestEl* dummy = NewEl();
    dummy->GroupDummy = true;
    EXPECT_EQ(q.Add(dummy), -1);
    dummy->GroupDummy = false;
    EXPECT_EQ(q.Count(), 0);

    TTestGraf2D& w = Open2D(0);
    TTestEl* kept = NewEl();
    TTestEl* goes = NewEl();
    Redraw();
    const int made = w.Made;
    EXPECT_EQ(q.Add(kept), 0);
    EXPECT_EQ(q.Add(goes), 1);
    InSimThread([&] { goes->MacheModulUnTot(); });
    Redraw();
    EXPECT_EQ(w.Made, made + 1) << "only the live element gets a new picture";
    EXPECT_EQ(q.Count(), 0);
}

// Each report of an undead element takes one of its queued entries when the queue is
// cleared, whatever the order of the reports of several elements; one brought back
// meanwhile keeps the entries beyond its reports, one still undead loses all, and a freed
// element takes its entries and reports with it.
TEST_F(VisuTest, UndeadReportsTakeOneQueuedEntryEach) {
    TVisuReRegisterList& q = *VisuGlobals().ReRegisterList;
    struct TCase {
        int Queued, Reports;
        bool BackAgain;
        int Left;
    };
    const std::vector<TCase> cases = {
        {3, 2, true, 1}, {2, 1, true, 1}, {1, 3, true, 0}, {2, 0, true, 2}, {1, 1, false, 0}, {3, 1, false, 0},
    };
    std::vector<TTestEl*> els;
    for (std::size_t i = 0; i < cases.size(); ++i) els.push_back(NewEl());
    TTestEl* freed = NewEl();
    // The entries of the elements interleave.
    for (int round = 0; round < 3; ++round) {
        for (std::size_t i = 0; i < cases.size(); ++i) {
            if (round < cases[i].Queued) {
                EXPECT_GE(q.Add(els[i]), 0);
            }
        }
        if (round == 1) q.Add(freed);
    }
    for (int round = 0; round < 3; ++round)
        for (std::size_t i = 0; i < cases.size(); ++i)
            if (round < cases[i].Reports) {
                els[i]->MacheModulUnTot();
                if (round + 1 < cases[i].Reports || cases[i].BackAgain) els[i]->ModulWerdeLebendig();
            }
    freed->MacheModulUnTot();
    korvex::FreeElement(freed);
    int left = 0;
    for (const TCase& c : cases) left += c.Left;
    q.ClearUnTote();
    EXPECT_EQ(q.Count(), left);
}

TEST_F(VisuTest, AChangedFilterMakesThePicturesAnewAtTheNextRedraw) {
    TTestGraf2D& w0 = Open2D(0);
    TTestGraf2D& w1 = Open2D(1);
    TTestEl* el = NewEl();
    Redraw();
    el->SetVisGrafFilter(0x0002);
    Redraw();
    EXPECT_EQ(w0.GrafikBildList().size(), 0u);
    EXPECT_EQ(w1.GrafikBildList().size(), 1u);
    EXPECT_EQ(el->VisBilder2D.size(), 1u);
}

TEST_F(VisuTest, ANewPlaneRebuildsThePicturesOfTheElementsThatFollowIt) {
    TTestGraf2D& w = Open2D(0);
    TTestEl* flat = NewEl();
    TTestEl* tall = NewEl();
    flat->FVisDirects.YZ = false;
    Redraw();
    ASSERT_EQ(w.GrafikBildList().size(), 2u);
    w.BlickRichtungSetzen(brYZ);
    EXPECT_TRUE(flat->VisBilder2D.empty());
    EXPECT_EQ(tall->VisBilder2D.size(), 1u);
    EXPECT_EQ(w.GrafikBildList().size(), 1u);
}

TEST_F(VisuTest, AfterClearUpNothingIsRegistered) {
    TTestGraf2D& w = Open2D(0);
    NewEl();
    NewEl();
    VisuElemList().ClearUp();
    VisuGlobals().ReRegisterList->ClearUp();
    EXPECT_EQ(VisuElemList().Count(), 0);
    Redraw();
    EXPECT_EQ(w.Made, 0);
}

TEST_F(VisuTest, EmptyingThePlantTakesEveryPictureWithIt) {
    TTestGraf2D& w = Open2D(0);
    NewEl();
    NewEl();
    Redraw();
    ASSERT_EQ(w.GrafikBildList().size(), 2u);
    korvex::ClearPlant();
    EXPECT_EQ(w.GrafikBildList().size(), 0u);
    EXPECT_EQ(VisuElemList().Count(), 0);
}

// Many removals between two reads of the drawn list close their places in one pass: the
// order, the entries of an element that stands in the list twice, an element added again
// and one freed while its removal waits must come out as if each had left at once.
TEST_F(VisuTest, RemovalsBetweenReadsKeepTheDrawnOrder) {
    Open2D(0);
    std::vector<TTestEl*> els;
    for (int i = 0; i < 8; ++i) els.push_back(NewEl());
    Redraw();
    auto order = [] {
        std::vector<TEl*> v;
        for (TEl* el : VisuElemList().Elements())
            if (dynamic_cast<TTestEl*>(el)) v.push_back(el);
        return v;
    };
    VisuElemList().AddElem(els[2]);  // stands in the list twice now
    Redraw();
    for (int i : {1, 2, 5, 6, 7}) VisuElemList().RemoveElem(els[static_cast<std::size_t>(i)]);
    EXPECT_TRUE(VisuElemList().Contains(els[2])) << "one of its two entries is left";
    EXPECT_FALSE(VisuElemList().Contains(els[5]));
    VisuElemList().AddElem(els[6]);
    Redraw();
    EXPECT_EQ(order(), (std::vector<TEl*>{els[0], els[3], els[4], els[2], els[6]}));

    VisuElemList().RemoveElem(els[3]);
    korvex::FreeElement(els[3]);
    TTestEl* late = NewEl();
    Redraw();
    EXPECT_EQ(order(), (std::vector<TEl*>{els[0], els[4], els[2], els[6], late}));
    EXPECT_EQ(VisuElemList().Count(), static_cast<int32_t>(VisuElemList().Elements().size()));
}
