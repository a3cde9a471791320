#pragma once
// A plant with a simulation for tests: platforms, terminators and hooks of the tests, a
// recorder of the scan's hooks, and helpers that run scans without the thread.

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "PlantFixture.h"
#include "plant/ElDyn.h"
#include "plant/ElStatik.h"
#include "plant/SimGlobals.h"
#include "plant/SimulationU.h"
#include "support/Messages.h"
#include "support/Wait.h"

namespace plant_test {

// A plate that carries products: the corner rule of a belt whose surface does not move.
class TTestPlattform : public TElStatik {
public:
    TTestPlattform() : FTerminator(Terminator) {}
    void JoinGlobalLists() override {
        TElStatik::JoinGlobalLists();
        AddToList(SimGlobals().PlattformListe);
        AddToList(SimGlobals().BewegungGeberListe);
        if (FTerminator) AddToList(SimGlobals().TerminatorListe);
    }
    void GiveBewegung(int32_t cx, int32_t cy, int32_t cz, int32_t& vx, int32_t& vy, int32_t& vz, int32_t& fx,
                      int32_t& fy, int32_t& fz, TEl*) override {
        korvex::CarryOnBox(*this, LastMove, cx, cy, cz, vx, vy, vz, fx, fy, fz);
    }
    bool IsTerminator() const override { return FTerminator; }
    int32_t GiveBewegungRand() const override { return Rand; }
    const bool FTerminator;
    int32_t Rand = 0;  // the margin of its motion
    static bool Terminator;  // set while a terminator is made
};
inline bool TTestPlattform::Terminator = false;

class SimTest : public PlantTest {
protected:
    void SetUp() override {
        PlantTest::SetUp();
        static bool registered = false;
        if (!registered) {
            registered = true;
            TModulTypeRegistry::Instance().RegisterElementType<TTestPlattform>(
                {.StreamName = "TTestPlattform", .Name = "Testplattform"});
        }
        MainForm.emplace();
        Sim = std::make_unique<TSimulation>();
        Sim->SleepFor = [](std::chrono::nanoseconds) {};
    }
    void TearDown() override {
        Sim.reset();
        MainForm.reset();
        PlantTest::TearDown();
    }

    TTestPlattform* MakePlattform(const std::string& name, TVect pos, TVect size, bool terminator = false) {
        TTestPlattform::Terminator = terminator;
        auto* p = Make<TTestPlattform>(name);
        TTestPlattform::Terminator = false;
        p->SetAbsPosOhneLastMove(pos);
        p->SetSize(size);
        p->Tic1();  // the previous box is the box
        return p;
    }

    static TElDynamik* MakeProduct(TVect centre, TVect size = {100000, 100000, 100000}) {
        TDynBaseData base;
        base.Init(nullptr, 0);
        return korvex::CreateDynamik(centre, size, base);
    }

    // The messages handled so far with that number.
    std::vector<korvex::platform::MainFormMessage> Handled(uint32_t msg) { return MainForm->Posted(msg); }

    void Scans(int32_t n) {
        for (int32_t i = 0; i < n; ++i) Sim->DoEinSimuScan();
    }

    // Made in SetUp, after the reset: it takes the main form's queue from there on.
    std::optional<korvex::test::RecordingMainForm> MainForm;
    std::unique_ptr<TSimulation> Sim;
};

using korvex::test::WaitFor;

}  // namespace plant_test
