#pragma once
// Shared fixtures of the core tests: a recording main-form queue, a scripted message
// service and a clean unattended state.

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <vector>

#include "core/MessageBoxes.h"
#include "core/RunModes.h"
#include "core/platform/MessageQueue.h"

namespace korvex::test {

using PostedMessage = platform::MainFormMessage;

// Plays the main form: records what model code posts to the main form's queue. Posted()
// first handles what waits, as the main loop would.
class RecordingMainForm {
public:
    RecordingMainForm() {
        Discard();
        platform::MainFormQueue().SetHandler([this](const PostedMessage& m) {
            std::lock_guard<std::mutex> guard(FLock);
            FPosted.push_back(m);
            return int64_t{0};
        });
    }
    ~RecordingMainForm() { Discard(); }
    static void Discard() {
        platform::MainFormQueue().SetHandler(nullptr);
        platform::MainFormQueue().Drain();
    }
    void Pump() { platform::MainFormQueue().Drain(); }
    std::vector<PostedMessage> Posted() {
        Pump();
        std::lock_guard<std::mutex> guard(FLock);
        return FPosted;
    }
    std::vector<uint32_t> Numbers() {
        std::vector<uint32_t> n;
        for (const auto& p : Posted()) n.push_back(p.Msg);
        return n;
    }
    void Record(uint32_t msg) {
        std::lock_guard<std::mutex> guard(FLock);
        FPosted.push_back({msg, 0, 0, nullptr});
    }

private:
    std::mutex FLock;
    std::vector<PostedMessage> FPosted;
};

// A GUI stand-in: answers dialogs from a script and records them. Like a modal dialog's
// loop it first handles what waits for the main form; each dialog is then recorded in
// the main-form trace as 0, so that the order of messages and dialogs can be checked.
class ScriptedMessageService : public IMessageService {
public:
    explicit ScriptedMessageService(RecordingMainForm* trace = nullptr) : FTrace(trace) { SetMessageService(this); }
    ~ScriptedMessageService() override { SetMessageService(nullptr); }
    int32_t ShowDialog(const RMessageDialogPack& pack) override {
        Shown.push_back(pack);
        if (FTrace) {
            FTrace->Pump();
            FTrace->Record(0);
        }
        return Answer;
    }
    std::optional<TScreenRect> MainFormRect() override { return MainForm; }
    TScreenPoint CursorPos() override { return Cursor; }

    std::vector<RMessageDialogPack> Shown;
    int32_t Answer = mrOk;
    std::optional<TScreenRect> MainForm = TScreenRect{0, 0, 1600, 1000};
    TScreenPoint Cursor{100, 100};

private:
    RecordingMainForm* FTrace;
};

// Every core test starts interactive, with an empty log and no remembered texts.
class CoreFixture : public ::testing::Test {
protected:
    void SetUp() override { Reset(); }
    void TearDown() override { Reset(); }
    static void Reset() {
        TestMode = false;
        TraceMode = false;
        MessageSuppressCount = 0;
        ClearTestLog();
        ResetMessageBoxState();
        RecordingMainForm::Discard();
    }
};

}  // namespace korvex::test
