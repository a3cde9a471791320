#pragma once
// Shared fixtures of the core tests: a recording main-form queue, a scripted message
// service and a clean unattended state.

#include <gtest/gtest.h>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

#include "core/MainFormPost.h"
#include "core/MessageBoxes.h"
#include "core/RunModes.h"

namespace korvex::test {

struct PostedMessage {
    uint32_t Msg;
    int64_t WParam;
    std::shared_ptr<const void> Payload;
};

// Records what model code posts to the main form.
class RecordingMainForm {
public:
    RecordingMainForm() {
        SetMainFormPoster([this](uint32_t msg, int64_t w, std::shared_ptr<const void> p) {
            std::lock_guard<std::mutex> guard(FLock);
            FPosted.push_back({msg, w, std::move(p)});
            FChanged.notify_all();
            return true;
        });
    }
    ~RecordingMainForm() { SetMainFormPoster(nullptr); }
    std::vector<PostedMessage> Posted() {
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
        FPosted.push_back({msg, 0, nullptr});
    }

private:
    std::mutex FLock;
    std::condition_variable FChanged;
    std::vector<PostedMessage> FPosted;
};

// A GUI stand-in: answers dialogs from a script and records them; every shown dialog is
// also recorded in the main-form trace as 0 so that order can be checked.
class ScriptedMessageService : public IMessageService {
public:
    explicit ScriptedMessageService(RecordingMainForm* trace = nullptr) : FTrace(trace) { SetMessageService(this); }
    ~ScriptedMessageService() override { SetMessageService(nullptr); }
    int32_t ShowDialog(const RMessageDialogPack& pack) override {
        Shown.push_back(pack);
        if (FTrace) FTrace->Record(0);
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
    }
};

}  // namespace korvex::test
