#pragma once
// The signal-element plant of SensorTest with the platform pieces of operator elements
// replaced: a real-time clock that the test advances for main-thread timers, a recording
// sound player and a joystick whose axes the test sets; message boxes are recorded. A plant
// can be stored and read back as the program's loader does it (after-load steps, then the
// replacement of old elements).
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "SensorFixture.h"
#include "core/Meldungen.h"
#include "core/MessageBoxes.h"
#include "core/platform/Joystick.h"
#include "core/platform/MainThreadTimer.h"
#include "core/platform/MediaPlayer.h"
#include "plant/AltZuNeu.h"

namespace operator_test {

using korvex::test::Bind;
using korvex::test::ImageBit;
using korvex::test::ImageWord;
using korvex::test::SetImageBit;

// Real time for main-thread timers, advanced by the test; due ticks run in time order.
class TFakeClock {
public:
    class Timer : public korvex::platform::MainThreadTimer {
    public:
        Timer(TFakeClock& clock, uint32_t interval, std::function<void()> onTick)
            : FClock(clock), FInterval(interval), FOnTick(std::move(onTick)) {}
        ~Timer() override { std::erase(FClock.FTimers, this); }
        void SetEnabled(bool on) override {
            if (on == FOn) return;
            FOn = on;
            FNext = FClock.Now + FInterval;
        }
        bool Enabled() const override { return FOn; }
        uint32_t IntervalMs() const override { return FInterval; }

    private:
        friend class TFakeClock;
        TFakeClock& FClock;
        uint32_t FInterval;
        std::function<void()> FOnTick;
        bool FOn = false;
        int64_t FNext = 0;
    };

    void Advance(int64_t ms) {
        const int64_t end = Now + ms;
        for (;;) {
            Timer* next = nullptr;
            for (Timer* t : FTimers)
                if (t->FOn && t->FNext <= end && (!next || t->FNext < next->FNext)) next = t;
            if (!next) break;
            Now = next->FNext;
            next->FNext += next->FInterval;
            next->FOnTick();
        }
        Now = end;
    }
    std::unique_ptr<korvex::platform::MainThreadTimer> Make(uint32_t interval, std::function<void()> onTick) {
        auto t = std::make_unique<Timer>(*this, interval, std::move(onTick));
        FTimers.push_back(t.get());
        return t;
    }

    int64_t Now = 0;

private:
    std::vector<Timer*> FTimers;
};

// Records the commands the elements give their players.
struct TPlayerLog {
    std::vector<std::string> Commands;
    bool OpenSucceeds = true;
};

class TFakePlayer : public korvex::platform::MediaPlayer {
public:
    explicit TFakePlayer(std::shared_ptr<TPlayerLog> log) : FLog(std::move(log)) {}
    bool Open(const std::string& fileName) override {
        FLog->Commands.push_back("Open " + fileName);
        FOpen = FLog->OpenSucceeds;
        return FOpen;
    }
    bool IsOpen() const override { return FOpen; }
    void Play() override {
        if (!FPlaying) FLog->Commands.push_back("Play");
        FPlaying = true;
    }
    void Stop() override {
        if (FPlaying) FLog->Commands.push_back("Stop");
        FPlaying = false;
    }
    void Rewind() override { FLog->Commands.push_back("Rewind"); }
    bool Playing() override { return FPlaying; }

private:
    std::shared_ptr<TPlayerLog> FLog;
    bool FOpen = false;
    bool FPlaying = false;
};

// What the test's joystick device reports.
struct TJoystickState {
    bool Present = false;
    int32_t Axes[3] = {};
};

class TFakeJoystick : public korvex::platform::Joystick {
public:
    explicit TFakeJoystick(std::shared_ptr<TJoystickState> state) : FState(std::move(state)) {}
    bool Available() const override { return FState->Present; }
    int32_t Axis(int32_t axis) override { return axis >= 0 && axis < 3 ? FState->Axes[axis] : 0; }

private:
    std::shared_ptr<TJoystickState> FState;
};

class TRecordedBoxes : public korvex::IMessageService {
public:
    int32_t ShowDialog(const RMessageDialogPack& pack) override {
        Texts.push_back(pack.RMessage);
        return korvex::mrOk;
    }
    std::optional<korvex::TScreenRect> MainFormRect() override { return std::nullopt; }
    korvex::TScreenPoint CursorPos() override { return {}; }
    bool Contains(const std::string& part) const {
        return std::any_of(Texts.begin(), Texts.end(), [&](const std::string& t) { return t.find(part) != std::string::npos; });
    }
    std::vector<std::string> Texts;
};

class OperatorTest : public sensor_test::SensorTest {
protected:
    // The shared reset comes first (it stops the plant and drops the message service).
    void SetUp() override {
        SensorTest::SetUp();
        korvex::platform::SetMainThreadTimerMaker(
            [this](uint32_t interval, std::function<void()> onTick) { return Clock.Make(interval, std::move(onTick)); });
        korvex::platform::SetMediaPlayerMaker([log = Players] { return std::make_unique<TFakePlayer>(log); });
        korvex::SetMessageService(&Boxes);
        SimGlobals().PutStatus(TSimulationStatus::Run);  // user actions count while the plant runs
    }
    void TearDown() override {
        korvex::SetMessageService(nullptr);
        korvex::platform::SetMediaPlayerMaker({});
        korvex::platform::SetMainThreadTimerMaker({});
        SensorTest::TearDown();
    }

    // Stores the plant, empties it and reads it back as `version`, as the loader does:
    // after-load steps of every element, then the old elements replaced.
    void ReloadPlant(int32_t version = 83) {
        StoreClearLoad(version);
        Schnittstelle().ResetMem(0);  // the loader starts with a cleared process image
        Loaded = PlantLists().AlleElemente.Items();
        for (TEl* el : Loaded) el->EdiDoAfterLoad();
        korvex::DoAltZuNeuListe(Loaded);
    }

    // The live elements of a class.
    template <class T>
    static std::vector<T*> All() {
        std::vector<T*> out;
        for (TEl* el : PlantLists().AlleElemente)
            if (auto* t = dynamic_cast<T*>(el); t && !el->FModulIsUnTot) out.push_back(t);
        return out;
    }

    static bool MeldungGiven(const std::string& text) {
        for (const auto& m : korvex::MeldungenSnapshot())
            if (m.Text == text) return true;
        return false;
    }
    static size_t MeldungCount() { return korvex::MeldungenSnapshot().size(); }

    TFakeClock Clock;
    std::shared_ptr<TPlayerLog> Players = std::make_shared<TPlayerLog>();
    TRecordedBoxes Boxes;
    std::vector<TEl*> Loaded;
};

}  // namespace operator_test
