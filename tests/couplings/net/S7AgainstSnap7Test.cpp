// The coupling "S7-PLCSIM V5.4" against node-snap7's S7 server, an independent CPU: the scan
// at a 10 ms cycle keeps its link while the main thread is busy (a modal box, a burst of
// automation calls, a long GUI action) and handles no event for seconds, the inputs and
// outputs carried both ways; a server that dies switches the coupling off with one message
// that names the cause, and the plant goes on.

#include "couplings/ExternSchnittstellePlcSim54.h"

#include "../CouplingsTestSupport.h"
#include "../ImageBytes.h"
#include "NetTestSupport.h"
#include "Snap7Server.h"
#include "core/Meldungen.h"
#include "support/Messages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <thread>

using namespace korvex::test;

namespace {

class S7Snap7 : public ::testing::Test {
protected:
    void SetUp() override {
        CouplingReset::Reset();
        korvex::ClearAndCloseMeldungen();
        EnsureQtApp();
        Server = std::make_unique<Snap7Server>();
        ASSERT_TRUE(Server->Running()) << Server->Missing;
        Coupling = std::make_unique<TExternSchnittstellePlcSim54>(0);
        Coupling->EdName = "cpu";
        Coupling->Port = Server->Port;
        Coupling->FStartInput = 0;
        Coupling->FEndInput = 31;
        Coupling->FStartOutput = 0;
        Coupling->FEndOutput = 31;
        Coupling->MemoInputFlags = {"100"};
        Coupling->MemoOutputFlags = {"200"};
    }
    void TearDown() override {
        Coupling.reset();
        korvex::ClearAndCloseMeldungen();
        Server.reset();
        CouplingReset::Reset();
    }
    // Scans every `cycleMs` in a simulation thread for `scans` cycles; the main thread is
    // busy meanwhile (it runs no event loop). The first error of a scan, or "".
    std::string ScansWhileTheMainThreadIsBusy(int scans, int cycleMs, const std::function<void(int)>& before = {}) {
        std::atomic<bool> done{false};
        std::string error;
        std::thread sim([&] {
            auto next = std::chrono::steady_clock::now();
            for (int i = 0; i < scans && error.empty(); ++i) {
                try {
                    if (before) before(i);
                    Coupling->Receive();
                    Coupling->Send();
                } catch (const std::exception& e) {
                    error = e.what();
                }
                next += std::chrono::milliseconds(cycleMs);
                std::this_thread::sleep_until(next);
            }
            done = true;
        });
        // As a modal box's owner or a long call: the main thread does its own work, the
        // sockets' events wait.
        while (!done) std::this_thread::sleep_for(std::chrono::milliseconds(50));
        sim.join();
        return error;
    }

    RecordingMessages Messages;
    std::unique_ptr<Snap7Server> Server;
    std::unique_ptr<TExternSchnittstellePlcSim54> Coupling;
};

TEST_F(S7Snap7, TheScanKeepsItsLinkWhileTheMainThreadHandlesNoEvents) {
    Coupling->SetAktiv(true);
    ASSERT_TRUE(Coupling->GetAktiv()) << Coupling->LogText();
    ASSERT_TRUE(Server->Set("PA", 0, 0, {0xA1, 0xB2, 0xC3}));
    ASSERT_TRUE(Server->Set("MK", 0, 200, {0xDE, 0xAD, 0xBE, 0xEF}));
    // 3 s of scans at 10 ms while the main thread never returns to its event loop (a run by
    // hand takes longer: KORVEX_S7_LOAD_SECONDS).
    const char* env = std::getenv("KORVEX_S7_LOAD_SECONDS");
    const int scans = 100 * std::max(3, env ? std::atoi(env) : 3);
    const std::string error = ScansWhileTheMainThreadIsBusy(scans, 10, [](int i) {
        SetImageBytes(E__Opt, 0, {static_cast<uint8_t>(i), 0x42});
        SetImageBytes(E__Opt, 31, {static_cast<uint8_t>(i + 1)});
        SetImageBytes(M__Opt, 100, {1, 2, 3, static_cast<uint8_t>(i)});
    });
    EXPECT_EQ(error, "");
    EXPECT_TRUE(Coupling->GetAktiv()) << Coupling->LogText();
    EXPECT_EQ(Coupling->Sended.load(), scans);
    EXPECT_EQ(Coupling->Received.load(), scans);
    EXPECT_TRUE(Messages.Texts.empty()) << Messages.Texts.front();
    EXPECT_TRUE(korvex::MeldungenSnapshot().empty()) << korvex::MeldungenSnapshot().front().Text;
    // The server's memory holds what the last scan wrote; the image what it read.
    const auto last = static_cast<uint8_t>((scans - 1) & 0xFF);
    EXPECT_EQ(Server->Get("PE", 0, 0, 2), (std::vector<uint8_t>{last, 0x42}));
    EXPECT_EQ(Server->Get("PE", 0, 31, 1), (std::vector<uint8_t>{static_cast<uint8_t>(scans & 0xFF)}));
    EXPECT_EQ(Server->Get("MK", 0, 100, 4), (std::vector<uint8_t>{1, 2, 3, last}));
    EXPECT_EQ(ImageBytes(A__Opt, 0, 3), (std::vector<uint8_t>{0xA1, 0xB2, 0xC3}));
    EXPECT_EQ(ImageBytes(M__Opt, 200, 4), (std::vector<uint8_t>{0xDE, 0xAD, 0xBE, 0xEF}));
    EXPECT_EQ(Server->Clients(), 1);
}

TEST_F(S7Snap7, AServerThatDiesSwitchesTheCouplingOffWithOneMessageAndNoHalt) {
    Coupling->SetAktiv(true);
    ASSERT_TRUE(Coupling->GetAktiv()) << Coupling->LogText();
    EXPECT_EQ(ScansWhileTheMainThreadIsBusy(5, 10), "");
    Server->Kill();
    // The loss has one effect: the coupling is off and the message list says why; the scan
    // raises nothing, so the plant is not halted as well.
    EXPECT_EQ(ScansWhileTheMainThreadIsBusy(50, 10), "");
    EXPECT_FALSE(Coupling->GetAktiv());
    EXPECT_TRUE(Messages.Texts.empty()) << Messages.Texts.front();
    const auto list = korvex::MeldungenSnapshot();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_NE(list[0].Text.find("PS_E_NOTCONNECTED"), std::string::npos) << list[0].Text;
    EXPECT_NE(list[0].Text.find("Verbindung vom Partner"), std::string::npos) << list[0].Text;
    // Switched on again with no server: the cause is named.
    Coupling->SetAktiv(true);
    EXPECT_FALSE(Coupling->GetAktiv());
    EXPECT_NE(Coupling->LogText().find("Verbindung abgewiesen (127.0.0.1:"), std::string::npos) << Coupling->LogText();
}

}  // namespace
