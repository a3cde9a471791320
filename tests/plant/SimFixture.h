#pragma once
// A plant with a simulation for tests: platforms, terminators and hooks of the tests, a
// recorder of the scan's hooks, and helpers that run scans without the thread.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <thread>
#include <string>
#include <vector>

#include "PlantFixture.h"
#include "core/platform/MessageQueue.h"
#include "plant/ElDyn.h"
#include "plant/ElStatik.h"
#include "plant/SimGlobals.h"
#include "plant/SimulationU.h"

namespace plant_test {

// A plate that carries products: the corner rule of a belt whose surface does not move.
class TTestPlattform : public TElStatik {
public:
    std::string EdiElemName() const override { return "Testplattform"; }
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
    const bool FTerminator;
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
            TModulTypeRegistry::Instance().RegisterElementType<TTestPlattform>("TTestPlattform");
        }
        auto& q = korvex::platform::MainFormQueue();
        q.Reopen();
        q.SetHandler([this](const korvex::platform::MainFormMessage& m) -> int64_t {
            std::lock_guard<std::mutex> lock(MsgLock);
            Messages.push_back(m);
            return 0;
        });
        q.Drain();
        Messages.clear();
        Sim = std::make_unique<TSimulation>();
        Sim->SleepFor = [](std::chrono::nanoseconds) {};
        TSimGlobals& sg = SimGlobals();
        sg.PutScanTime(100);
        sg.FSBase = 1;
        sg.PutRVRatio(1.0f);
        sg.FVirtualTime = 0;
        sg.FOb35Interval = 100;
        sg.PlattFormDicke = 40000;
        korvex::ProductSearch().UseIndex = true;
    }
    void TearDown() override {
        Sim.reset();
        SimGlobals().PutStatus(::Stop);
        korvex::platform::MainFormQueue().Drain();
        korvex::platform::MainFormQueue().SetHandler({});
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
    std::vector<korvex::platform::MainFormMessage> Handled(uint32_t msg) {
        korvex::platform::MainFormQueue().Drain();
        std::lock_guard<std::mutex> lock(MsgLock);
        std::vector<korvex::platform::MainFormMessage> out;
        for (const auto& m : Messages)
            if (m.Msg == msg) out.push_back(m);
        return out;
    }

    void Scans(int32_t n) {
        for (int32_t i = 0; i < n; ++i) Sim->DoEinSimuScan();
    }

    std::mutex MsgLock;
    std::vector<korvex::platform::MainFormMessage> Messages;
    std::unique_ptr<TSimulation> Sim;
};

// Waits for a condition with a generous bound.
inline bool WaitUntil(const std::function<bool()>& cond, std::chrono::milliseconds bound = std::chrono::seconds(20)) {
    const auto deadline = std::chrono::steady_clock::now() + bound;
    while (!cond()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

}  // namespace plant_test
