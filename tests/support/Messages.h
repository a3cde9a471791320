#pragma once
// Stand-ins for the GUI in tests: a main form that records what model code posts to it, and
// a message service that records every box and answers it from a script.

#include <atomic>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "core/MessageBoxes.h"
#include "core/platform/MessageQueue.h"

namespace korvex::test {

using PostedMessage = platform::MainFormMessage;

// Plays the main form: records what is posted to the main form's queue (from any thread)
// and answers sent messages with `Answer`. Posted() first handles what waits, as the main
// loop would.
class RecordingMainForm {
public:
    RecordingMainForm() {
        Discard();
        platform::MainFormQueue().Reopen();
        platform::MainFormQueue().SetHandler([this](const PostedMessage& m) {
            std::lock_guard<std::mutex> guard(FLock);
            FPosted.push_back(m);
            return Answer.load();
        });
    }
    ~RecordingMainForm() { Discard(); }
    RecordingMainForm(const RecordingMainForm&) = delete;
    RecordingMainForm& operator=(const RecordingMainForm&) = delete;

    // Drops what waits, unhandled, and takes the handler away.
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
    // The posted messages with that number.
    std::vector<PostedMessage> Posted(uint32_t msg) {
        std::vector<PostedMessage> out;
        for (const auto& m : Posted())
            if (m.Msg == msg) out.push_back(m);
        return out;
    }
    std::vector<uint32_t> Numbers() {
        std::vector<uint32_t> n;
        for (const auto& p : Posted()) n.push_back(p.Msg);
        return n;
    }
    // Puts a number of the test's own into the trace (0 stands for a dialog).
    void Record(uint32_t msg) {
        std::lock_guard<std::mutex> guard(FLock);
        FPosted.push_back({msg, 0, 0, nullptr});
    }
    void Clear() {
        Pump();
        std::lock_guard<std::mutex> guard(FLock);
        FPosted.clear();
    }

    std::atomic<int64_t> Answer{0};

private:
    std::mutex FLock;
    std::vector<PostedMessage> FPosted;
};

// Installed while it lives: records every box and answers with `Answer`. Given a main-form
// trace it behaves like a modal dialog's loop: it first handles what waits for the main
// form and then records the dialog in the trace as 0, so that a test sees the order of
// messages and dialogs.
class RecordingMessages : public IMessageService {
public:
    explicit RecordingMessages(RecordingMainForm* trace = nullptr) : FTrace(trace) { SetMessageService(this); }
    ~RecordingMessages() override { SetMessageService(nullptr); }
    RecordingMessages(const RecordingMessages&) = delete;
    RecordingMessages& operator=(const RecordingMessages&) = delete;

    int32_t ShowDialog(const RMessageDialogPack& pack) override {
        Shown.push_back(pack);
        Texts.push_back(pack.RMessage);
        if (FTrace) {
            FTrace->Pump();
            FTrace->Record(0);
        }
        return Answer;
    }
    std::optional<TScreenRect> MainFormRect() override { return MainForm; }
    TScreenPoint CursorPos() override { return Cursor; }

    // How many texts hold `part`.
    int Count(const std::string& part) const {
        int n = 0;
        for (const auto& t : Texts) n += t.find(part) != std::string::npos ? 1 : 0;
        return n;
    }
    // How many texts begin with `prefix`.
    int CountStarting(const std::string& prefix) const {
        int n = 0;
        for (const auto& t : Texts) n += t.rfind(prefix, 0) == 0 ? 1 : 0;
        return n;
    }
    bool Saw(const std::string& part) const { return Count(part) > 0; }

    std::vector<RMessageDialogPack> Shown;
    std::vector<std::string> Texts;  // the boxes' texts, in the order shown
    int32_t Answer = mrOk;
    std::optional<TScreenRect> MainForm = TScreenRect{0, 0, 1600, 1000};
    TScreenPoint Cursor{100, 100};

private:
    RecordingMainForm* FTrace;
};

}  // namespace korvex::test
