// Conveyor belt, product generator and terminator, alone and together.

#include "MaterialFixture.h"

#include "core/MakroExceptionBase.h"
#include "core/ZStreamErrors.h"
#include "drives/AntrChange.h"
#include "elements/material/ElDynDreh.h"
#include "plant/AnlageGlob.h"
#include "plant/UnDoElem.h"
#include "signals/BitList.h"
#include "signals/Schnittstelle.h"
#include "support/Signals.h"
#include "support/Wait.h"

#include <algorithm>
#include <unistd.h>
#include <cstring>
#include <set>

using material_test::MaterialTest;
using namespace korvex::test;

namespace {

// A drive of a kind no belt takes.
class TTestKurbel : public TAntrBase {
public:
    TAntriebTyp AntriebTyp() const override { return atKurbel; }
};

// A linear positioning drive that steps 0.02 m per tick toward its target.
class TTestServo : public TAntrBase {
public:
    TAntriebTyp AntriebTyp() const override { return atSinLinMove; }
    using TAntrBase::Servo_SI;
    double Servo_SI(double ist) override {
        const double step = std::min(0.02, FPosition.Soll_SI - ist);
        FPosition.Ist_SI = ist + step;
        FSpeed.Ist_SI_s = step / 0.1;
        return step;
    }
};

void Poke(TModul& m, const std::string& name, uint32_t v) {
    auto list = m.PokeProcList();
    const TPoke* p = list->Find(name);
    ASSERT_NE(p, nullptr) << name;
    p->PAdr(v);
}

std::vector<TElDynamik*> LiveProducts() {
    std::vector<TElDynamik*> out;
    for (TEl* el : PlantLists().NormDynListe)
        if (!el->FModulIsUnTot)
            if (auto* d = dynamic_cast<TElDynamik*>(el)) out.push_back(d);
    return out;
}

}  // namespace

// ---- belt ----

TEST_F(MaterialTest, BeltPublishesItsMovePerScanAndKeepsItsPosition) {
    struct Case {
        TVect dir;
        TAntriebMode mode;
        const char* block;  // poke set before the scan, or none
        int32_t move;       // along the direction
        TNoGlideMoved noGlide;
    } cases[] = {
        {{1, 0, 0}, amForw, nullptr, 50000, ngmXp},
        {{0, -1, 0}, amForw, nullptr, 50000, ngmYm},
        {{1, 0, 0}, amForw, "Blockiere Bewegung vorwärts", 0, ngmStop},
        {{1, 0, 0}, amBackW, "Blockiere Bewegung vorwärts", -50000, ngmXm},
        {{1, 0, 0}, amBackW, "Blockiere Bewegung rückwärts", 0, ngmStop},
        {{1, 0, 0}, amForw, "Blockiere Bewegung", 0, ngmStop},
    };
    for (const Case& c : cases) {
        auto* belt = Make<TElFBand>("Band", {0, 0, 0}, {1000000, 200000, 50000});
        TAntrSpeedBit* d = RunForward(belt, 0);
        d->SetMode(c.mode);
        belt->FEckRVect = c.dir;
        belt->FRunNoGlide = true;
        belt->FFStark = true;
        if (c.block) Poke(*belt, c.block, 1);
        belt->Tic3();
        const TVect expected{c.dir.kx * c.move, c.dir.ky * c.move, 0};
        EXPECT_EQ(belt->EckBeweger.FNextMove, expected) << (c.block ? c.block : "free");
        EXPECT_DOUBLE_EQ(belt->EdiMonitorAktPosition_SI(), c.move / 1e6);
        EXPECT_EQ(belt->FNoGlideMoved, c.noGlide);
        EXPECT_EQ(belt->PeekLaeuftB(), true);  // the motor runs, blocked or not
        belt->FFStark = false;
        belt->Tic3();
        EXPECT_EQ(belt->FNoGlideMoved, ngmNone);
    }
}

// A product on a non-sliding pushing belt takes over the belt's push and, with "Dabei
// ausrichten", the belt as its aligner; when it falls over the belt's end it is set flush
// beyond that end (without the option it falls where the last move left it).
TEST_F(MaterialTest, ProductOnABeltTakesItsPushAndFallsAlignedOverItsEnd) {
    struct Case {
        TVect dir;
        TVect start;  // product centre on the belt, near its downstream end
        TNoGlideMoved noGlide;
    } cases[] = {
        {{1, 0, 0}, {880000, 500000, 100000}, ngmXp},
        {{-1, 0, 0}, {120000, 500000, 100000}, ngmXm},
        {{0, 1, 0}, {500000, 880000, 100000}, ngmYp},
        {{0, -1, 0}, {500000, 120000, 100000}, ngmYm},
    };
    for (const Case& c : cases)
        for (bool align : {true, false}) {
            auto* belt = Make<TElFBand>("Band", {0, 0, 0}, {1000000, 1000000, 50000});
            RunForward(belt, 0);
            belt->FEckRVect = c.dir;
            belt->FRunNoGlide = true;
            belt->FFStark = true;
            belt->FFallAusrichten = align;
            TElDynamik* d = MakeProduct(c.start);
            const std::string what = std::to_string(c.dir.kx) + "/" + std::to_string(c.dir.ky) + (align ? " aligned" : "");
            bool left = false;
            for (int32_t scan = 0; scan < 20 && !left; ++scan) {
                const TVect before = d->FAbsPos;
                Scan();
                if (d->FNoGlideMoved != ngmNone) {
                    EXPECT_EQ(d->FNoGlideMoved, c.noGlide) << what;
                    EXPECT_EQ(d->FSchnellerFall, align ? belt : nullptr) << what;
                    continue;
                }
                left = true;
                // The face that trailed, along the direction, against the belt's end.
                const TVect dia = d->DiaEckeFunc();
                const int32_t back = c.dir.kx > 0 ? d->FAbsPos.kx : c.dir.kx < 0 ? -dia.kx
                                   : c.dir.ky > 0 ? d->FAbsPos.ky : -dia.ky;
                const int32_t end = c.dir.kx + c.dir.ky > 0 ? 1000000 : 0;
                if (align)
                    EXPECT_EQ(back, end + 1) << what;
                else
                    EXPECT_GT(back, end + 1) << what;
                EXPECT_EQ(d->FSchnellerFall, nullptr) << what;
                // Not moved across the direction.
                EXPECT_EQ(c.dir.kx != 0 ? d->FAbsPos.ky : d->FAbsPos.kx, c.dir.kx != 0 ? before.ky : before.kx) << what;
            }
            EXPECT_TRUE(left) << what;
            d->MacheModulUnTot();
            belt->MacheModulUnTot();
            Scan();
        }
}

// A belt carries at its speed whatever the scan interval: after one virtual second at
// 0.5 m/s the product has gone 0.5 m, each scan by speed times interval, and the belt
// itself stays where it is.
TEST_F(MaterialTest, BeltCarriesAtItsSpeedAtEveryScanInterval) {
    for (int32_t ms : {20, 50, 100, 250}) {
        korvex::ClearPlant();
        Origin = NewElUrsprung();
        SimGlobals().PutScanTime(ms);
        SimGlobals().FSBase = ms;  // one wake-up is one scan
        auto* belt = Make<TElFBand>("Band", {0, 0, 0}, {3000000, 400000, 50000});
        RunForward(belt, 0, 0.5);
        TElDynamik* d = MakeProduct({500000, 200000, 100000});
        for (int i = 0; i < 3; ++i) Scan();  // settled on the belt and up to speed
        const int32_t x0 = d->FAbsPos.kx;
        const int scans = 1000 / ms;
        for (int i = 0; i < scans; ++i) {
            Scan();
            EXPECT_EQ(d->LastMove.kx, 500 * ms) << ms << " ms, scan " << i;
            EXPECT_EQ(belt->LastMove, (TVect{0, 0, 0})) << ms << " ms";
        }
        EXPECT_EQ(d->FAbsPos.kx - x0, 500000) << ms << " ms";
        EXPECT_EQ(belt->FAbsPos, (TVect{0, 0, 0})) << ms << " ms";
    }
    SimGlobals().PutScanTime(TSimGlobals::DefaultScanTime);
    SimGlobals().FSBase = 100;
}

TEST_F(MaterialTest, BeltWithAPositioningDriveMovesByItsStep) {
    static bool registered = false;
    if (!registered) {
        registered = true;
        TAntriebClassList::Instance().RegisterDriveClass<TTestServo>(
            {.StreamName = "TTestServo", .Name = "Testservo", .HelpContext = 1020});
    }
    auto* belt = Make<TElFBand>("Band", {0, 0, 0}, {1000000, 200000, 50000});
    auto* servo = static_cast<TTestServo*>(korvex::ChangeAntrieb(*belt, "TTestServo", &TElFBand::AntrOk));
    servo->FPosition.Soll_SI = 0.03;
    belt->Tic3();
    EXPECT_EQ(belt->EckBeweger.FNextMove, (TVect{20000, 0, 0}));
    EXPECT_DOUBLE_EQ(belt->OldSpeed_SI_s, 0.2);
    Poke(*belt, "Blockiere Bewegung", 1);
    belt->Tic3();  // the step is taken back: the position stays
    EXPECT_EQ(belt->EckBeweger.FNextMove, korvex::NullVect);
    EXPECT_DOUBLE_EQ(servo->FPosition.Ist_SI, 0.02);
    Poke(*belt, "Blockiere Bewegung rückwärts", 1);
    belt->Tic3();
    EXPECT_EQ(belt->EckBeweger.FNextMove, (TVect{10000, 0, 0}));
    EXPECT_NEAR(servo->FPosition.Ist_SI, 0.03, 1e-12);
}

TEST_F(MaterialTest, BeltCornerAnswerAndHeight) {
    auto* belt = Make<TElFBand>("Band", {0, 0, 0}, {1000000, 200000, 50000});
    EXPECT_GE(belt->FSize.kz, 50000);  // 1.25 × the platform thickness
    RunForward(belt, 0);
    belt->Tic3();
    const int32_t top = 50000;
    int32_t vx = 0, vy = 0, vz = 0, fx = 0, fy = 0, fz = 0;
    belt->GiveBewegung(500000, 100000, top - 2000, vx, vy, vz, fx, fy, fz, nullptr);
    EXPECT_EQ(vz, 2000);
    EXPECT_EQ(fz, 1000);
    EXPECT_EQ(vx, 50000);
    EXPECT_EQ(fx, 100);
    vz = -1000;
    belt->GiveBewegung(500000, 100000, top + 500, vx, vy, vz, fx, fy, fz, nullptr);
    EXPECT_EQ(vz, -50);
    EXPECT_EQ(fz, 500);
    // Outside the footprint nothing is written.
    vx = vy = vz = fx = fy = fz = 7;
    belt->GiveBewegung(1000001, 100000, top, vx, vy, vz, fx, fy, fz, nullptr);
    EXPECT_EQ(vz, 7);
    EXPECT_EQ(fx, 7);

    TVect kante{}, richt{};
    belt->GetAusrichtung(kante, richt);
    EXPECT_EQ(richt, (TVect{1, 0, 0}));
    EXPECT_EQ(kante, (TVect{1000000, 200000, 50000}));
}

TEST_F(MaterialTest, BeltRefusesOtherDriveKinds) {
    static bool registered = false;
    if (!registered) {
        registered = true;
        TAntriebClassList::Instance().RegisterDriveClass<TTestKurbel>(
            {.StreamName = "TTestKurbel", .Name = "Testkurbel", .HelpContext = 1020});
    }
    const TAntriebClassList& list = TAntriebClassList::Instance();
    auto accepted = list.Accepted(&TElFBand::AntrOk);
    EXPECT_TRUE(std::none_of(accepted.begin(), accepted.end(),
                             [](const TAntriebClassInfo* c) { return c->StreamName == "TTestKurbel"; }));
    auto* belt = Make<TElFBand>("Band", {0, 0, 0}, {1000000, 200000, 50000});
    belt->SetRunAntrieb1(korvex::CreateAntrieb("TTestKurbel", belt));
    try {
        belt->Tic3();
        FAIL() << "no error";
    } catch (const EMakroException& e) {
        EXPECT_STREQ(e.what(), "#080901_0819 Förderband mit falschem Antriebs-Typ");
    }
}

TEST_F(MaterialTest, BeltDirectionOtherThanOneUnitStepIsRefusedAsDamaged) {
    for (const TVect bad : {TVect{INT32_MIN, 0, 0}, TVect{0, INT32_MIN, 1}, TVect{1, 1, 0}, TVect{0, 0, 0},
                            TVect{0, 0, -2}}) {
        SCOPED_TRACE(std::to_string(bad.kx) + "," + std::to_string(bad.ky) + "," + std::to_string(bad.kz));
        korvex::ClearPlant();
        Origin = NewElUrsprung();
        auto* belt = Make<TElFBand>("Band", {0, 0, 0}, {1000000, 200000, 50000});
        belt->FEckRVect = bad;  // as a damaged file holds it
        try {
            StoreClearLoad();
            ADD_FAILURE() << "loaded";
        } catch (const EMakroException& e) {
            EXPECT_NE(std::string(e.what()).find("Richtung (" + std::to_string(bad.kx)), std::string::npos) << e.what();
        }
        Origin = Ursprung();
    }
}

TEST_F(MaterialTest, BeltAndTerminatorRecordsRoundTripWithTheirDrives) {
    auto* belt = Make<TElFBand>("Band", {0, 0, 0}, {1000000, 200000, 50000});
    korvex::SetField(*belt, &TElFBand::FEckRVect, {0, -1, 0});
    korvex::SetField(*belt, &TElFBand::FFStark, true);
    korvex::SetField(*belt, &TElFBand::FFallAusrichten, true);
    RunForward(belt, 0, 0.7);
    auto* term = Make<TElTerminator>("Ende", {1000000, 0, 0}, {200000, 200000, 50000});
    korvex::SetField(*term, &TElTerminator::FNurVernichterFkt, true);

    StoreClearLoad();

    TElFBand* b = nullptr;
    TElTerminator* t = nullptr;
    for (TEl* el : PlantLists().StatikListe) {
        if (el->GetElName() == "Band") b = dynamic_cast<TElFBand*>(el);
        if (el->GetElName() == "Ende") t = dynamic_cast<TElTerminator*>(el);
    }
    ASSERT_NE(b, nullptr);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(b->FEckRVect, (TVect{0, -1, 0}));
    EXPECT_TRUE(b->FFStark);
    EXPECT_TRUE(b->FFallAusrichten);
    EXPECT_FALSE(b->FFSchnellerFall);
    auto* d = dynamic_cast<TAntrSpeedBit*>(b->GetRunAntrieb1());
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->OwnerEl, b);
    EXPECT_DOUBLE_EQ(d->GetMaxSpeed_SI_s(), 0.7);
    EXPECT_EQ(d->IntfVor->ArguText(), "A 0.0");
    EXPECT_TRUE(SimGlobals().PlattformListe.Contains(b));
    EXPECT_TRUE(t->FNurVernichterFkt);
    EXPECT_FALSE(SimGlobals().PlattformListe.Contains(t));
    EXPECT_TRUE(SimGlobals().TerminatorListe.Contains(t));
    // The loaded run bit works.
    b->Tic3();
    EXPECT_EQ(b->EckBeweger.FNextMove, (TVect{0, -70000, 0}));
}

// ---- generator ----

TEST_F(MaterialTest, GeneratorRepeatsWhileItsBoxIsFree) {
    struct Case {
        double delay;
        int32_t clearAt;  // products stay in the box until this VT (-1: removed at once)
        std::vector<int32_t> times;
    } cases[] = {
        {2.0, -1, {0, 2000, 4000}},
        {2.0, 2500, {0, 2500, 4500}},  // a product still in the box delays the next scan by scan
    };
    for (const Case& c : cases) {
        auto* gen = Make<TElGenerator>("Gen", {0, 0, 300000}, {100000, 100000, 100000});
        gen->FDelay_SI = c.delay;
        Bind(gen->IntfBit(), "A 0.0");
        SetImageBit(AAdr, 0, 0, true);
        std::vector<int32_t> times;
        for (int32_t vt = 0; vt <= 5000; vt += 100) {
            SimGlobals().FVirtualTime = vt;
            gen->Tic3();
            if (gen->FGenerateDyn) times.push_back(vt);
            if (c.clearAt < 0 || vt + 100 >= c.clearAt)
                for (TElDynamik* d : LiveProducts()) d->MacheModulUnTot();
        }
        EXPECT_EQ(times, c.times) << "delay " << c.delay;
        EXPECT_EQ(gen->GetGenDynList().Count(), 0);  // deleted products leave its list
        gen->MacheModulUnTot();
    }
}

// The generator keeps the bit it reads while no signal list changed: after its list lost its
// signals and got new ones, it follows the new bit (another element's signal taking the
// memory of the old one).
TEST_F(MaterialTest, GeneratorReadsTheBitItsListHoldsNow) {
    auto* gen = Make<TElGenerator>("Gen", {0, 0, 300000}, {100000, 100000, 100000});
    gen->FDelay_SI = 0.5;
    Bind(gen->IntfBit(), "A 0.0");
    SetImageBit(AAdr, 0, 0, true);
    SimGlobals().FVirtualTime = 0;
    gen->Tic3();
    ASSERT_TRUE(gen->FGenerateDyn);
    for (TElDynamik* d : LiveProducts()) d->MacheModulUnTot();
    gen->FIntfInfos.Truncate(0);
    gen->NewIntfInfoDefault();
    gen->IntfKennung = static_cast<TIntfInfo*>(gen->NewIntfInfoDefault());
    gen->IntfInfoNames(iiInit);
    Bind(gen->IntfBit(), "A 0.1");
    Make<TElGenerator>("Other", {0, 2000000, 300000}, {100000, 100000, 100000});
    struct TStep {
        int32_t vt;
        bool bit1;
        bool generates;
    } steps[] = {{1000, false, false}, {2000, true, true}, {2100, true, false}, {2600, true, true}};
    for (const TStep& st : steps) {
        SetImageBit(AAdr, 0, 1, st.bit1);
        SimGlobals().FVirtualTime = st.vt;
        gen->Tic3();
        EXPECT_EQ(gen->FGenerateDyn, st.generates) << "at " << st.vt << " ms, A 0.0 still on";
        for (TElDynamik* d : LiveProducts()) d->MacheModulUnTot();
    }
}

// A generator deleted with undo still lists the product it made; the product goes and is
// freed meanwhile; the generator that comes back lists nothing freed.
TEST_F(MaterialTest, GeneratorKeptForUndoForgetsTheProductsFreedMeanwhile) {
    auto* gen = Make<TElGenerator>("Gen", {0, 0, 300000}, {100000, 100000, 100000});
    Bind(gen->IntfBit(), "A 0.0");
    SetImageBit(AAdr, 0, 0, true);
    gen->Tic3();
    ASSERT_EQ(gen->GetGenDynList().Count(), 1);
    TElemList doomed;
    doomed.Add(gen);
    korvex::DeleteElemList(doomed);
    ASSERT_TRUE(gen->FModulIsUnTot);
    const int32_t owned = korvex::OwnedElementCount();
    for (TElDynamik* d : LiveProducts()) d->MacheModulUnTot();
    AnlageGlob().ProcessUndeadElements();
    EXPECT_EQ(korvex::OwnedElementCount(), owned - 1);  // the product, not the generator
    UnDoGlobal();
    ASSERT_FALSE(gen->FModulIsUnTot);
    EXPECT_EQ(gen->GetGenDynList().Count(), 0);
}

// Products of several generators leave in one batch (as the end of the step loop removes
// them) and are freed afterwards: each generator's list loses its own ones, not another's.
TEST_F(MaterialTest, GeneratorsForgetOnlyTheirOwnProductsOfARemovalBatch) {
    auto* a = Make<TElGenerator>("GenA", {0, 0, 300000}, {100000, 100000, 100000});
    auto* b = Make<TElGenerator>("GenB", {0, 2000000, 300000}, {100000, 100000, 100000});
    for (TElGenerator* g : {a, b}) {
        g->FDelay_SI = 1.0;
        Bind(g->IntfBit(), "A 0.0");
    }
    SetImageBit(AAdr, 0, 0, true);
    SimGlobals().FVirtualTime = 0;
    a->Tic3();
    b->Tic3();
    ASSERT_EQ(LiveProducts().size(), 2u);
    TElDynamik* a1 = LiveProducts()[0];
    TElDynamik* b1 = LiveProducts()[1];
    a1->MoveBy({1000000, 0, 0});  // out of its generator's box
    SimGlobals().FVirtualTime = 1000;
    a->Tic3();
    ASSERT_EQ(a->GetGenDynList().Count(), 2);
    TElDynamik* a2 = static_cast<TElDynamik*>(a->GetGenDynList().Get(1));
    {
        korvex::TProductRemovalBatch batch;
        a1->MacheModulUnTot();
        b1->MacheModulUnTot();
    }
    EXPECT_EQ(a->GetGenDynList().Items(), std::vector<TEl*>{a2});
    EXPECT_EQ(b->GetGenDynList().Count(), 0);
    AnlageGlob().ProcessUndeadElements();  // frees the two
    EXPECT_EQ(a->GetGenDynList().Items(), std::vector<TEl*>{a2});
    a2->MacheModulUnTot();
    AnlageGlob().ProcessUndeadElements();
    EXPECT_EQ(a->GetGenDynList().Count(), 0);
    EXPECT_EQ(b->GetGenDynList().Count(), 0);
}

TEST_F(MaterialTest, OnlyTheGeneratorHandsOutProductDataThroughTheElement) {
    auto* gen = Make<TElGenerator>("Gen", {0, 0, 300000}, {100000, 100000, 100000});
    auto* belt = Make<TElFBand>("Band", {0, 0, 0}, {1000000, 200000, 50000});
    TEl* el = gen;
    ASSERT_NE(el->GetGenBaseData(), nullptr);
    el->GetGenBaseData()->DynKennung = 4711;
    Bind(gen->IntfBit(), "A 0.0");
    SetImageBit(AAdr, 0, 0, true);
    gen->Tic3();
    ASSERT_TRUE(gen->FGenerateDyn);
    EXPECT_EQ(LiveProducts().back()->DynBaseData.DynVSpeed_my_s, el->GetGenBaseData()->DynVSpeed_my_s);
    EXPECT_EQ(static_cast<TEl*>(belt)->GetGenBaseData(), nullptr);
}

TEST_F(MaterialTest, GeneratorWithoutRepeatMakesOneProductPerRisingEdge) {
    auto* gen = Make<TElGenerator>("Gen", {0, 0, 300000}, {100000, 100000, 100000});
    gen->FDelay_SI = 0;
    Bind(gen->IntfBit(), "A 0.0");
    const bool bits[] = {true, true, true, false, true, false, false, true, true};
    int32_t made = 0;
    int32_t vt = 0;
    for (bool b : bits) {
        SetImageBit(AAdr, 0, 0, b);
        SimGlobals().FVirtualTime = vt += 100;
        gen->Tic3();
        made += gen->FGenerateDyn ? 1 : 0;
        for (TElDynamik* d : LiveProducts()) d->MacheModulUnTot();
    }
    EXPECT_EQ(made, 3);
}

TEST_F(MaterialTest, GeneratorSizesColoursAndIdentification) {
    auto* gen = Make<TElGenerator>("Gen", {0, 0, 300000}, {300000, 300000, 100000});
    Bind(gen->IntfBit(), "A 0.0");
    SetImageBit(AAdr, 0, 0, true);
    gen->FEqualDynSize = false;
    gen->FFDynSize = {100000, 100000, 100000};
    gen->FBuendig.FBuendigY = tb2Rec;
    gen->FBuendig.FBuendigX = tb2Lks;
    gen->FGenBaseData.DynNormalColor = 0xFFFFFF;
    gen->IntfKennung->SetFixedValue(1234);
    gen->Tic3();
    std::vector<TElDynamik*> made = LiveProducts();
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(made[0]->FSize, (TVect{100000, 100000, 100000}));
    EXPECT_EQ(made[0]->Mitte(), (TVect{50000, 250000, 350000}));
    EXPECT_EQ(made[0]->DynBaseData.DynNormalColor, 0u);
    EXPECT_EQ(made[0]->DynBaseData.DynKennung, 1234);
    EXPECT_EQ(made[0]->DynBaseData.DynGenRec.GenDynList, &gen->GetGenDynList());

    // Random sizes and colours come from the injected seed: the same seed, the same products.
    auto series = [&](TElGenerator& g) {
        std::vector<uint32_t> out;
        g.FGenBaseData.DynRandomColor = true;
        g.FSizeChange = {5000, 0, 1000};
        for (int i = 0; i < 5; ++i) {
            TVect s;
            g.GetDynSize(s);
            EXPECT_GE(s.kx, 95000);
            EXPECT_LT(s.kx, 105000);
            EXPECT_EQ(s.ky, 100000);
            out.push_back(g.GetDynColor());
            out.push_back(static_cast<uint32_t>(s.kx));
        }
        return out;
    };
    auto* g1 = Make<TElGenerator>("G1", {0, 0, 0}, {100000, 100000, 100000});
    auto* g2 = Make<TElGenerator>("G2", {0, 0, 0}, {100000, 100000, 100000});
    g1->FFDynSize = g2->FFDynSize = {100000, 100000, 100000};
    EXPECT_EQ(series(*g1), series(*g2));
}

// The generator's "Label" gives its products their name label in the 2D windows; a
// rotatable product takes it too.
TEST_F(MaterialTest, GeneratedProductsShowTheirLabelAsTheGeneratorSays) {
    for (const bool turnable : {false, true})
        for (const bool label : {true, false}) {
            SCOPED_TRACE(std::string(turnable ? "rotatable" : "plain") + (label ? ", label" : ", none"));
            TDynBaseData base;
            base.DynMitLabel = label;
            TElDynamik* p = nullptr;
            if (turnable) {
                auto* d = korvex::CreateElement<TElDynDreh>();
                d->InitDynDreh({50000, 50000, 50000}, {100000, 100000, 100000}, base);
                p = d;
            } else {
                p = korvex::CreateElement<TElDynamik>();
                p->InitDynamik({50000, 50000, 50000}, {100000, 100000, 100000}, base);
            }
            EXPECT_EQ(p->FVisIsLabel, label);
            p->MacheModulUnTot();
        }
    auto* gen = Make<TElGenerator>("Gen", {0, 0, 300000}, {300000, 300000, 100000});
    Bind(gen->IntfBit(), "A 0.0");
    SetImageBit(AAdr, 0, 0, true);
    gen->FGenBaseData.DynMitLabel = true;
    gen->Tic3();
    const std::vector<TElDynamik*> made = LiveProducts();
    ASSERT_EQ(made.size(), 1u);
    EXPECT_TRUE(made[0]->FVisIsLabel);
}

// ---- terminator ----

TEST_F(MaterialTest, TerminatorInNormalModeDeletesARestingProductWithItsDriveOff) {
    Make<TElTerminator>("Ende", {0, 0, 0}, {200000, 200000, 50000});
    TElDynamik* d = MakeProduct({100000, 100000, 100000});  // resting on the top
    for (int i = 0; i < 3 && !d->FModulIsUnTot; ++i) Scan();
    EXPECT_TRUE(d->FModulIsUnTot);
}

TEST_F(MaterialTest, DestroyOnlyTerminatorClaimsOverlappingProductsWhileItMoves) {
    auto* term = Make<TElTerminator>("Ende", {0, 0, 0}, {200000, 200000, 50000});
    korvex::SetField(*term, &TElTerminator::FNurVernichterFkt, true);
    EXPECT_FALSE(SimGlobals().PlattformListe.Contains(term));
    Make<TElStatik>("Boden", {0, 0, 0}, {10, 10, 10});
    // One product inside the box, one dropped from above: it falls through to the floor.
    TElDynamik* inside = MakeProduct({50000, 50000, 25000}, {50000, 50000, 50000});
    TElDynamik* above = MakeProduct({150000, 150000, 200000}, {50000, 50000, 50000});
    for (int i = 0; i < 10; ++i) Scan();
    EXPECT_FALSE(inside->FModulIsUnTot);
    EXPECT_FALSE(above->FModulIsUnTot);
    EXPECT_LT(above->FAbsPos.kz, 50000);  // not carried by the terminator's top
    RunForward(term, 0);
    Scan();
    EXPECT_TRUE(inside->FModulIsUnTot);
    EXPECT_TRUE(above->FModulIsUnTot);
    korvex::SetField(*term, &TElTerminator::FNurVernichterFkt, false);
    EXPECT_TRUE(SimGlobals().PlattformListe.Contains(term));
}

TEST_F(MaterialTest, EraseDynsErasesOncePerRisingValueAtTheEndOfTheScan) {
    auto* term = Make<TElTerminator>("Ende", {5000000, 0, 0}, {200000, 200000, 50000});
    TPokeProc erase = term->EdiElemNumSetMethod(pnEraseDyns, 0);
    struct Step {
        uint32_t value;
        bool erased;
    } steps[] = {{1, true}, {1, false}, {0, false}, {1, true}};
    for (const Step& s : steps) {
        TElDynamik* a = MakeProduct({0, 0, 50000});
        TElDynamik* b = MakeProduct({500000, 0, 50000});
        uint32_t v = s.value;
        erase(v);  // as a script or signal does during the scan
        EXPECT_FALSE(a->FModulIsUnTot);  // nothing is deleted before the scan ends
        Scan();
        EXPECT_EQ(a->FModulIsUnTot, s.erased);
        EXPECT_EQ(b->FModulIsUnTot, s.erased);
        for (TElDynamik* d : LiveProducts()) d->MacheModulUnTot();
    }
}

// ---- together ----

TEST_F(MaterialTest, GeneratorAlignmentIsUndoneAndFlippedThroughTheGenerator) {
    auto* gen = Make<TElGenerator>("Gen", {0, 0, 300000}, {100000, 100000, 100000});
    gen->FBuendig.SetBuendigX(tb2Lks, korvex::WithUnDo);
    gen->FBuendig.SetBuendigZ(tb2Rec, korvex::WithUnDo);
    UnDoGlobal();
    EXPECT_EQ(gen->FBuendig.FBuendigZ, tb2None);
    EXPECT_EQ(gen->FBuendig.FBuendigX, tb2Lks);

    TMatrixx mirrorX;
    mirrorX.E[0] = -1;
    gen->EdiFlip(mirrorX);
    EXPECT_EQ(gen->FBuendig.FBuendigX, tb2Rec);
    EXPECT_EQ(gen->FBuendig.FBuendigY, tb2None);
}

TEST_F(MaterialTest, GeneratorReadsTheRecordOfVersionR) {
    auto* gen = Make<TElGenerator>("Gen", {0, 0, 300000}, {100000, 100000, 100000});
    auto record = [](int32_t depth_mm) {
        TZStream out;
        out.WriteOpenMemory("R");
        out.WriteInteger(2500);  // repeat time, ms
        out.WriteVect(TVect{120000, 80000, 60000});
        out.WriteVect(TVect{0, 3000, 0});
        out.WriteInteger(300000);  // fall speed
        out.WriteBoolean(false);   // equal size
        out.WriteBoolean(true);    // random colour
        out.WriteColor(0x123456);
        out.WriteInteger(depth_mm);
        out.WriteByte(1 | 32);              // storable, fillable
        out.WriteWord(1 | 16 | (1 << 13));  // visible like the generator, own list, solid
        out.WriteWord(0x0088);              // alignment: x none, y left, z centre
        out.WriteBuffer("\0\0\0\0", 4);      // image type itNull
        for (uint32_t r = 1; r <= 6; ++r) out.WriteDWord(r);
        out.Close();
        return out.TakeBytes();
    };
    {
        // A depth beyond the plant in micrometres is damage.
        TZStream in;
        in.ReadOpenMemory(record(3000000), "R");
        EXPECT_THROW(gen->LoadVersionR(in), korvex::EStreamCorrupt);
    }
    TZStream in;
    in.ReadOpenMemory(record(4), "R");
    gen->LoadVersionR(in);
    EXPECT_TRUE(in.EOS());
    EXPECT_DOUBLE_EQ(gen->FDelay_SI, 2.5);
    EXPECT_EQ(gen->GetSizeChange(1), 3000);
    EXPECT_FALSE(gen->FEqualDynSize);
    const TDynBaseData& d = gen->FGenBaseData;
    EXPECT_EQ(d.DynVSpeed_my_s, 300000);
    EXPECT_TRUE(d.DynRandomColor);
    EXPECT_EQ(d.DynNormalColor, 0x123456u);
    EXPECT_EQ(d.DynEinsinkTiefe_my, 4000);
    EXPECT_TRUE(d.DynStorable && d.DynFillable && !d.DynTurnable);
    EXPECT_TRUE(d.DynSichtBarWieGen && d.DynGenRec.ListAktiv && d.DynSolid3D && !d.DynLines3D && !d.DynInaktivDyn);
    // An axis the older form left free is centred.
    EXPECT_EQ(gen->FBuendig.FBuendigX, tb2Mit);
    EXPECT_EQ(gen->FBuendig.FBuendigY, tb2Lks);
    EXPECT_EQ(gen->FBuendig.FBuendigZ, tb2Mit);
    EXPECT_EQ(d.DynImageTypeRec.IType, itQuad);
    EXPECT_EQ(gen->ElGeneratorReserve[5], 6u);
}

TEST_F(MaterialTest, GeneratorBeltTerminatorForSixtyVirtualSeconds) {
    auto* gen = Make<TElGenerator>("Gen", {0, 0, 60000}, {100000, 100000, 100000});
    gen->FDelay_SI = 1.0;
    Bind(gen->IntfBit(), "A 1.0");
    SetImageBit(AAdr, 1, 0, true);
    auto* belt = Make<TElFBand>("Band", {0, -50000, 0}, {1000000, 200000, 50000});
    RunForward(belt, 0);
    auto* term = Make<TElTerminator>("Ende", {1000000, -50000, 0}, {200000, 200000, 50000});

    int32_t generated = 0;
    int32_t deletedAtTerminator = 0;
    std::vector<std::string> lostElsewhere;
    std::set<TElDynamik*> live;
    for (int32_t scan = 0; scan < 600; ++scan) {
        Scan();
        generated += gen->FGenerateDyn ? 1 : 0;
        for (TElDynamik* d : LiveProducts()) live.insert(d);
        for (auto it = live.begin(); it != live.end();) {
            TElDynamik* d = *it;
            if (!d->FModulIsUnTot) {
                ++it;
                continue;
            }
            // Deleted: some corner must stand over the terminator, on its top.
            const bool over = d->FAbsPos.kx + d->FSize.kx >= term->FAbsPos.kx &&
                              d->FAbsPos.kz <= term->FAbsPos.kz + term->FSize.kz;
            if (over)
                ++deletedAtTerminator;
            else
                lostElsewhere.push_back("scan " + std::to_string(scan) + " at x " + std::to_string(d->FAbsPos.kx));
            it = live.erase(it);
        }
    }
    EXPECT_EQ(SimGlobals().VirtualTime(), 60000);
    EXPECT_GE(generated, 55);
    EXPECT_TRUE(lostElsewhere.empty()) << lostElsewhere.front();
    // What is still alive is on its way between the generator and the terminator.
    for (TElDynamik* d : live) EXPECT_LT(d->FAbsPos.kx, term->FAbsPos.kx);
    EXPECT_EQ(deletedAtTerminator + static_cast<int32_t>(live.size()), generated);
    EXPECT_LE(live.size(), 3u);
}

// The virtual clock counts milliseconds in 64 bits: a plant that runs for days at ratio 512
// makes exactly one product per period of its generator, also where a 32-bit clock would
// have wrapped (2^31 ms = day 24.86, 2^32 ms = day 49.7). With the bit on from the start the
// products come at t0 + 100 + k × 2000 ms (the first scan of the run, then every period).
TEST_F(MaterialTest, GeneratorMakesOneProductPerPeriodAcrossTheDaysOfTheClock) {
    constexpr int64_t Day = 86400000;
    struct Case {
        int64_t start;  // the virtual time when the run begins
        const char* what;
    } cases[] = {
        {0, "day 0"},
        {(int64_t{1} << 31) - 30000, "across day 24.86"},
        {(int64_t{1} << 32) - 30000, "across day 49.7"},
        {30 * Day, "day 30"},
    };
    for (const Case& c : cases) {
        korvex::ClearPlant();
        Origin = NewElUrsprung();
        auto* belt = Make<TElFBand>("Band", {0, -50000, 0}, {1000000, 200000, 50000});
        RunForward(belt, 0);
        auto* gen = Make<TElGenerator>("Gen", {0, 0, 50000}, {100000, 100000, 100000});
        gen->FDelay_SI = 2.0;
        Bind(gen->IntfBit(), "A 1.0");
        SetImageBit(AAdr, 1, 0, true);
        Make<TElTerminator>("Ende", {1000000, -50000, 0}, {200000, 200000, 50000});
        SimGlobals().FVirtualTime = c.start;
        std::vector<int64_t> times;
        Sim->Hooks.CycleEnd = [&] {
            if (gen->FGenerateDyn) times.push_back(SimGlobals().VirtualTime() - c.start);
        };
        // The timer's own base period: a wake-up steps 512 virtual ms (5 scans and the
        // deletions at the end of its step loop).
        SimGlobals().FSBase = TSimGlobals::DefaultSBase;
        Sim->SetRVRatio(MaxRVRatio);
        for (int32_t w = 0; w < 200; ++w) Scan();  // 200 × 512 ms
        Sim->Hooks.CycleEnd = nullptr;
        SimGlobals().FSBase = 100;
        ASSERT_EQ(SimGlobals().VirtualTime() - c.start, 102400) << c.what;
        std::vector<int64_t> expected;
        for (int64_t t = 100; t <= 102400; t += 2000) expected.push_back(t);
        EXPECT_EQ(times, expected) << c.what;
    }
    Sim->SetRVRatio(1.0f);
}

TEST_F(MaterialTest, GeneratorRecordRoundTrips) {
    auto* gen = Make<TElGenerator>("Gen", {0, 0, 300000}, {100000, 100000, 100000});
    Bind(gen->IntfBit(), "A 0.0");
    korvex::SetField(*gen, &TElGenerator::FDelay_SI, 2.5);
    korvex::SetField(*gen, &TElGenerator::FFDynSize, {120000, 80000, 60000});
    gen->SetSizeChange(1, 3000);
    korvex::SetField(*gen, &TElGenerator::FEqualDynSize, false);
    gen->FBuendig.FBuendigZ = tb2Rec;
    gen->FBuendig.FBuendigRes[6] = 77;
    gen->FGenBaseData.DynStorable = true;
    gen->FGenBaseData.DynNormalColor = 0x123456;
    gen->ElGeneratorReserve[5] = 99;
    // The bit part of every bit element.
    gen->SetTyp(stOeffner);
    gen->SetChangeColor(0x445566);

    StoreClearLoad();
    TElGenerator* g = nullptr;
    for (TEl* el : PlantLists().StatikListe)
        if (el->GetElName() == "Gen") g = dynamic_cast<TElGenerator*>(el);
    ASSERT_NE(g, nullptr);
    EXPECT_DOUBLE_EQ(g->FDelay_SI, 2.5);
    EXPECT_EQ(g->FFDynSize, (TVect{120000, 80000, 60000}));
    EXPECT_EQ(g->GetSizeChange(1), 3000);
    EXPECT_FALSE(g->FEqualDynSize);
    EXPECT_EQ(g->FBuendig.FBuendigZ, tb2Rec);
    EXPECT_EQ(g->FBuendig.FBuendigRes[6], 77u);
    EXPECT_TRUE(g->FGenBaseData.DynStorable);
    EXPECT_EQ(g->FGenBaseData.DynNormalColor, 0x123456u);
    EXPECT_EQ(g->ElGeneratorReserve[5], 99u);
    EXPECT_EQ(g->IntfBit()->ArguText(), "A 0.0");
    EXPECT_EQ(g->FGenBaseData.DynGenRec.GenDynList, &g->GetGenDynList());
    EXPECT_EQ(g->FTyp, stOeffner);
    EXPECT_EQ(g->FChangeColor, 0x445566u);

    // Storable products come out as such, and erasing the normal ones leaves them.
    SetImageBit(AAdr, 0, 0, true);
    g->Tic3();
    ASSERT_EQ(LiveProducts().size(), 1u);
    TElDynamik* stored = LiveProducts()[0];
    EXPECT_TRUE(stored->IsSemiDynamik());
    auto* term = Make<TElTerminator>("Ende", {5000000, 0, 0}, {200000, 200000, 50000});
    uint32_t one = 1;
    term->EdiElemNumSetMethod(pnEraseDyns, 0)(one);
    Scan();
    EXPECT_FALSE(stored->FModulIsUnTot);
}

// The generator's record is a bit element's record (free-address part, then the bit part)
// followed by its own fields, the repeat time first.
TEST_F(MaterialTest, GeneratorRecordIsTheBitElementsRecordThenItsOwnFields) {
    auto* gen = Make<TElGenerator>("Gen", {0, 0, 300000}, {100000, 100000, 100000});
    korvex::SetField(*gen, &TElGenerator::FDelay_SI, 2.5);
    gen->SetTyp(stOeffner);
    auto bytesOf = [](auto&& store) {
        TZStream s;
        s.WriteOpenMemory("record");
        store(s);
        s.Close();
        return s.TakeBytes();
    };
    const std::vector<uint8_t> bitPart = bytesOf([&](TZStream& s) { gen->TElBitBase::Store(s); });
    const std::vector<uint8_t> whole = bytesOf([&](TZStream& s) { gen->Store(s); });
    ASSERT_GT(whole.size(), bitPart.size() + sizeof(double));
    EXPECT_TRUE(std::equal(bitPart.begin(), bitPart.end(), whole.begin()));
    double delay = 0;
    std::memcpy(&delay, whole.data() + bitPart.size(), sizeof delay);
    EXPECT_DOUBLE_EQ(delay, 2.5);
}

// A plant file older than version 'S' has generator layouts that are not read: the load
// is refused with the generator's name instead of a generator made from misread fields.
TEST_F(MaterialTest, GeneratorOfAFileBeforeVersionRIsRefused) {
    // Version 'R' is read (its own test); older layouts are refused, never misread.
    Make<TElGenerator>("Gen", {0, 0, 300000}, {100000, 100000, 100000});
    EXPECT_THROW(StoreClearLoad('Q'), korvex::EStreamCorrupt);
    korvex::ClearPlant();
    Origin = NewElUrsprung();
}

namespace {
// Pokes "ERASE_DYNS" of a terminator from its tick, alternately 1 and 0, and puts a product
// on the floor in every scan: a script driving the erase while the plant runs.
class TErasePoker : public TElStatik {
public:
    TErasePoker() { Tics.Include(Tn3); }
    void Tic3() override {
        if (!Target) return;
        uint32_t v = (++Scans % 2) ? 1u : 0u;
        Target->EdiElemNumSetMethod(pnEraseDyns, 0)(v);
        TDynBaseData base;
        base.Init(nullptr, 0);
        korvex::CreateDynamik({int32_t(Scans % 50) * 200000, 0, 50000}, {100000, 100000, 100000}, base);
    }
    TElTerminator* Target = nullptr;
    std::atomic<int32_t> Scans{0};
};
}  // namespace

TEST_F(MaterialTest, EraseDynsFromTheRunningScanNeverWaitsForTheMainThread) {
    static bool registered = false;
    if (!registered) {
        registered = true;
        TModulTypeRegistry::Instance().RegisterElementType<TErasePoker>(
            {.StreamName = "TErasePoker", .Name = "Testlöscher"});
    }
    auto* term = Make<TElTerminator>("Ende", {50000000, 0, 0}, {200000, 200000, 50000});
    auto* poker = Make<TErasePoker>("Löscher", {0, 0, 0}, {10, 10, 10});
    poker->Target = term;
    TSimGlobals& sg = SimGlobals();
    sg.FSBase = 1;
    sg.PutRVRatio(512.0f);
    ASSERT_TRUE(Sim->StartSimulation());
    // The main thread takes the plant again and again while the scans erase products: every
    // wait ends (the erase needs nothing of the main thread).
    int32_t maxLive = 0;
    for (int i = 0; i < 50; ++i) {
        ASSERT_TRUE(Sim->BeginEditorWork(std::chrono::seconds(20))) << "round " << i;
        maxLive = std::max<int32_t>(maxLive, static_cast<int32_t>(LiveProducts().size()));
        Sim->EndEditorWork();
        const int32_t seen = poker->Scans.load();
        ASSERT_TRUE(WaitFor([&] { return poker->Scans.load() > seen + 2; })) << "round " << i;
    }
    Sim->StopSimulation();
    EXPECT_GT(poker->Scans.load(), 100);
    // The erase asked for in a scan happens at the end of the step loop (one wake-up runs
    // about five scans at this ratio): without it hundreds of products would pile up.
    EXPECT_LE(maxLive, 12);
}

// A drive bound while the image was the program's own follows the image into the shared
// mapping at the next start, and back into the program's areas when the image ends, and
// into new views when the image is made anew; the element's run flags follow the bit.
TEST_F(MaterialTest, DriveSignalsFollowTheImageAtEveryStart) {
    const std::string oldName = korvex::SharedMappingName();
    korvex::ScopeExit restore([&] { korvex::SharedMappingName() = oldName; });
    korvex::SharedMappingName() = "KORVEX_TEST_DRIVE_" + std::to_string(::getpid());
    auto* belt = Make<TElFBand>("Band", {0, 0, 0}, {1000000, 200000, 50000});
    TAntrSpeedBit* d = RunForward(belt, 7);  // the heap's bit A 7.0 is set
    uint8_t* heapA = AAdr;
    auto bit = [&] {
        uint32_t v = 0;
        d->IntfVor->PeekValue(v);
        return v != 0;
    };
    {
        TSchnittstelle image;
        ASSERT_TRUE(image.CreateMappedFile()) << image.LastMappingError();
        ASSERT_NE(AAdr, heapA);
        Sim->PrepareStartSimulation();
        EXPECT_FALSE(bit()) << "the shared output area, whose bit is clear";
        korvex::test::SetImageBit(AAdr, 7, 0, true);
        korvex::test::SetImageBit(heapA, 7, 0, false);
        EXPECT_TRUE(bit()) << "the shared bit";
        // Closed and opened again: new views of the same mapping.
        image.CloseMappedFile();
        ASSERT_TRUE(image.CreateMappedFile()) << image.LastMappingError();
        Sim->PrepareStartSimulation();
        EXPECT_EQ(d->IntfVor->IntfPtr().V, ImageByte(AAdr, 7)) << "the new views";
    }
    ASSERT_EQ(AAdr, heapA);
    Sim->PrepareStartSimulation();
    EXPECT_FALSE(bit()) << "the program's own area again";
    korvex::test::SetImageBit(AAdr, 7, 0, true);
    EXPECT_TRUE(bit());
    korvex::test::SetImageBit(AAdr, 7, 0, false);
}

// The restart after a PLC program reload and the automatic start go straight to the
// simulation's start, past the editor's pre-start check: the element's own signals follow
// the image there too, the drive's as well.
TEST_F(MaterialTest, EveryStartOfTheSimulationResolvesMovedSignals) {
    const std::string oldName = korvex::SharedMappingName();
    korvex::ScopeExit restore([&] { korvex::SharedMappingName() = oldName; });
    korvex::SharedMappingName() = "KORVEX_TEST_START_" + std::to_string(::getpid());
    auto* gen = Make<TElGenerator>("Gen", {0, 0, 300000}, {100000, 100000, 100000});
    Bind(gen->IntfBit(), "A 9.1");
    auto* belt = Make<TElFBand>("Band", {0, 0, 0}, {1000000, 200000, 50000});
    TAntrSpeedBit* d = RunForward(belt, 9);
    struct Signal {
        const char* what;
        TIntfInfo* signal;
        uint32_t byte;
    } signals[] = {{"generator's bit", gen->IntfBit(), 9}, {"belt drive's forward bit", d->IntfVor, 9}};
    TSchnittstelle image;
    ASSERT_TRUE(image.CreateMappedFile()) << image.LastMappingError();
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round == 0 ? "first start" : "start after the image was made anew");
        ASSERT_TRUE(Sim->StartSimulation());
        Sim->StopSimulation();
        for (const Signal& s : signals) EXPECT_EQ(s.signal->IntfPtr().V, ImageByte(AAdr, s.byte)) << s.what;
        image.CloseMappedFile();
        ASSERT_TRUE(image.CreateMappedFile()) << image.LastMappingError();
    }
    korvex::test::SetImageBit(AAdr, 9, 0, false);
}

namespace {
// A module with signals that no plant owns (as a form's or a library's own).
class TOutsideModul : public TModul {
public:
    std::string EdiElemName() const override { return "Außerhalb"; }
};
}  // namespace

// A cleared plant takes the signals of its elements and of the drives they hold out of both
// address tables at once: the entries left are those of signals outside the plant, each
// still found, and the next plant's signals are listed again.
TEST_F(MaterialTest, AClearedPlantsSignalsLeaveTheAddressTablesAndOthersStay) {
    TOutsideModul outside;
    const auto bound = korvex::test::BoundSignal(outside, atBit, "E 7.1");
    const auto unbound = std::make_unique<TIntfInfo>(&outside, [] { return std::string("Frei"); });
    unbound->SetAmorphType(atBit);
    unbound->SetUsed(true);  // takes a default address
    auto* belt = Make<TElFBand>("Band", {0, 0, 0}, {1000000, 400000, 50000});
    TAntrSpeedBit* drive = RunForward(belt, 2);
    auto* gen = Make<TElGenerator>("Gen", {0, 150000, 50000}, {100000, 100000, 100000});
    korvex::test::Bind(gen->IntfBit(), "A 3.0");
    ASSERT_TRUE(AdrTable().Contains(drive->IntfVor));
    ASSERT_TRUE(AdrTable().Contains(gen->IntfBit()));
    ASSERT_TRUE(AdrTable().Contains(bound.get()));
    ASSERT_TRUE(DefaultAdrTable().Contains(unbound.get()));
    ASSERT_GT(AdrTable().Count() + DefaultAdrTable().Count(), 3) << "the plant's signals are listed";

    korvex::ClearPlant();
    struct Table {
        const char* name;
        TBitListEntryList& list;
        const TIntfInfo* kept;
    } tables[] = {{"address table", AdrTable(), bound.get()}, {"default addresses", DefaultAdrTable(), unbound.get()}};
    for (const Table& t : tables) {
        SCOPED_TRACE(t.name);
        for (int32_t i = 0; i < t.list.Count(); ++i) {
            const TIntfInfo* s = t.list.GetBitListEntry(i)->IntfInfo;
            EXPECT_TRUE(s == bound.get() || s == unbound.get()) << "entry " << i << " is a signal of the cleared plant";
        }
        EXPECT_TRUE(t.list.Contains(t.kept)) << "the signal outside the plant stays listed";
    }

    Origin = NewElUrsprung();
    auto* next = Make<TElFBand>("Band2", {0, 0, 0}, {1000000, 400000, 50000});
    TAntrSpeedBit* nextDrive = RunForward(next, 4);
    EXPECT_TRUE(AdrTable().Contains(nextDrive->IntfVor)) << "the next plant's drive is listed";
    EXPECT_TRUE(AdrTable().Contains(bound.get()));
}
