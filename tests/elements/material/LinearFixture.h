/*
 * Builds lines, joints and their drives for tests that advance the plant scan by scan. SetUp
 * registers the test drive under a stream name, because UseDrive creates drives from a class name.
 * The makers and UseDrive return plain pointers and empty the undo list, so a test starts without
 * entries from its own set-up. A drive's speed is set before Scan, which then moves the line.
 */
#pragma once
// Movers, joints and the drives that follow them, in the stepped plant of the material
// tests; a speed drive of the tests' own whose speed the test sets and which counts the
// mechanical stops it is told.

#include "MaterialFixture.h"

#include <memory>
#include <string>

#include "drives/AntrGelenk.h"
#include "drives/AntrLinear.h"
#include "drives/AntriebSewIPos.h"
#include "elements/material/ElEndS.h"
#include "elements/material/ElGelenk2.h"
#include "elements/material/ElKasten.h"
#include "elements/material/ElLinear.h"

namespace material_test {

class TestSpeedDrive : public TAntrBase {
public:
    double Speed = 0;
    int Stops = 0;
    // False leaves the blocking flags to the mover; true makes it take the computed move although
    // a flag is set.
    bool HandlesBlocking = false;
    TAntriebTyp AntriebTyp() const override { return atIntLinSpeed; }
    double GetCalcSpeed_SI_s() override { return Speed; }
    void MechanischStopped() override { ++Stops; }
    bool Blocked(bool, bool, bool) override { return HandlesBlocking; }
};

class LinearTest : public MaterialTest {
protected:
    void SetUp() override {
        MaterialTest::SetUp();
        TModulTypeRegistry& reg = TModulTypeRegistry::Instance();
        // The registry outlives a single test, so later tests find the class already there and
        // must not register it again.
        if (!reg.Find("TTestSpeedDrive")) reg.RegisterDriveType<TestSpeedDrive>(
            {.StreamName = "TTestSpeedDrive", .Name = "Motor", .HelpContext = 1020});
    }

    TElLinearEndS* MakeMover(TVect start, TVect end, const std::string& name = "Mover") {
        auto* m = korvex::CreateElement<TElLinearEndS>();
        m->SetElName(name);
        m->ResizeLin(start, end);
        // Closes the placement as Make does, so that it does not count as a move in the first
        // scan.
        m->Tic1();
        UnDoList().Clear();
        return m;
    }
    TElGelenk2* MakeJoint(TVect start, TVect end, const std::string& name = "Joint") {
        auto* j = korvex::CreateElement<TElGelenk2>();
        j->SetElName(name);
        j->ResizeLin(start, end);
        j->Tic1();
        UnDoList().Clear();
        return j;
    }
    // A new first drive of the class for the element.
    template <class D>
    D* UseDrive(TElGetrieben* el, const char* cls) {
        std::unique_ptr<TAntr> made = korvex::CreateAntrieb(cls, el);
        auto* d = dynamic_cast<D*>(made.get());
        EXPECT_NE(d, nullptr) << cls;
        // The element now owns the drive; d stays usable only as long as the element keeps it.
        el->SetRunAntrieb1(std::unique_ptr<TModul>(made.release()));
        UnDoList().Clear();
        return d;
    }
    static void Adopt(TElStatik* father, TElStatik* son) {
        son->UnlinkFromVater();
        father->NewSohn(son);
    }
    // Gives the first match without FModulIsUnTot set, or null; needed after a load, when pointers
    // from before the store are stale.
    static TEl* FindByName(const std::string& name) {
        const TElemList& all = PlantLists().AlleElemente;
        for (int32_t i = 0; i < all.Count(); ++i)
            if (all.Get(i)->GetElName() == name && !all.Get(i)->FModulIsUnTot) return all.Get(i);
        return nullptr;
    }
    static void SetInputBit(uint32_t byte, uint32_t bit, bool on) { korvex::test::SetImageBit(EAdr, byte, bit, on); }
};

}  // namespace material_test
