// The Modbus TCP coupling against pymodbus's server: a server killed while the plant runs is
// tried again by the scan and reconnected within 2 s of its restart, with one message for the
// loss and one for the return and no box; one that comes back while the plant stands is
// coupled again before the next start; a server that is not there is named in the box.

#include "couplings/ExternSchnittstelleModbusTcp.h"

#include "../CouplingsTestSupport.h"
#include "NetTestSupport.h"
#include "core/Meldungen.h"
#include "core/platform/MessageQueue.h"
#include "plc/blocks/S7DB.h"
#include "support/Messages.h"
#include "support/Spawn.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <thread>

using namespace korvex::test;

namespace {

const std::string Script = std::string(KORVEX_SOURCE_DIR) + "/tests/couplings/peer/pymodbus_server.py";

// The server on `port` (0: a free one); Port tells which.
struct PymodbusServer {
    explicit PymodbusServer(uint16_t port = 0)
        : Program("/usr/bin/python3", port ? std::vector<std::string>{Script, std::to_string(port)}
                                           : std::vector<std::string>{Script},
                  {}, true) {
        Port = static_cast<uint16_t>(std::atoi(Program.ReadLine(std::chrono::seconds(20)).c_str()));
        // It listens once its loop runs: a client waits for that.
        for (int i = 0; i < 400 && Port && !Listens(Port); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    static bool Listens(uint16_t port) {
        const int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(port);
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        const bool ok = ::connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
        ::close(s);
        return ok;
    }
    SpawnedProgram Program;
    uint16_t Port = 0;
};

// The main thread's events and its queue (the retry timer ticks there) until `cond` holds.
bool PumpAll(const std::function<bool()>& cond, std::chrono::milliseconds bound = std::chrono::seconds(20)) {
    return PumpUntil(
        [&] {
            korvex::platform::MainFormQueue().Drain();
            return cond();
        },
        bound);
}

class ModbusAgainstPymodbus : public ::testing::Test {
protected:
    void SetUp() override {
        CouplingReset::Reset();
        korvex::ClearAndCloseMeldungen();
        EnsureQtApp();
        In = MakeDataBlock(1, {{"a", "DINT"}, {"w", "WORD"}});
        Out = MakeDataBlock(2, {{"a", "DINT"}, {"w", "WORD"}});
        Coupling = std::make_unique<TExternSchnittstelleModbusTcp>(0);
        Coupling->EdName = "Linie";
        Coupling->Tcp_FremdeAdr = "127.0.0.1";
        Coupling->Unit_ID = 1;
        Coupling->Send_DbNr_Raw = 1;
        Coupling->Receive_DbNr_Raw = 2;
        Coupling->StartRegsInput = 10;
        Coupling->StartRegOutput = 10;  // reads back what was written
    }
    void TearDown() override {
        StopScans();
        Coupling->Trennen();
        Coupling.reset();
        SetPlantStatus(TSimulationStatus::Stop);
        korvex::ClearAndCloseMeldungen();
        CouplingReset::Reset();
    }
    // The scan at a 10 ms cycle in a simulation thread.
    void StartScans() {
        SetPlantStatus(TSimulationStatus::Run);
        Sim = std::thread([this] {
            auto next = std::chrono::steady_clock::now();
            for (uint32_t k = 1; !Stop; ++k) {
                try {
                    Coupling->Receive();
                    In->SetByteAtPos(5, static_cast<uint8_t>(k));
                    Coupling->Send();
                } catch (const std::exception& e) {
                    ++Errors;
                }
                next += std::chrono::milliseconds(10);
                std::this_thread::sleep_until(next);
            }
        });
    }
    void StopScans() {
        Stop = true;
        if (Sim.joinable()) Sim.join();
    }
    // A server on a free port and the coupling connected to it; the input block's first
    // four bytes are `first`, `first` + 1, ... 0 when either failed.
    uint16_t ServeAndConnect(std::unique_ptr<PymodbusServer>& server, uint8_t first) {
        server = std::make_unique<PymodbusServer>();
        if (server->Port == 0) {
            ADD_FAILURE() << "the pymodbus server did not start (python3-pymodbus, scripts/install-deps.sh)";
            return 0;
        }
        Coupling->Tcp_Port = server->Port;
        for (int i = 0; i < 4; ++i) In->SetByteAtPos(i, static_cast<uint8_t>(first + i));
        Coupling->Verbinden();
        if (!Coupling->GetAktiv()) {
            ADD_FAILURE() << (Messages.Texts.empty() ? "not connected" : Messages.Texts[0]);
            return 0;
        }
        return server->Port;
    }
    // Starts the server again on its port: the coupling is back within 2 s.
    void RestartAndSeeItBack(std::unique_ptr<PymodbusServer>& server, uint16_t port) {
        server = std::make_unique<PymodbusServer>(port);
        ASSERT_EQ(server->Port, port);
        const auto back = std::chrono::steady_clock::now();
        ASSERT_TRUE(PumpAll([&] { return Coupling->GetAktiv(); }, std::chrono::seconds(10)));
        EXPECT_LT(std::chrono::steady_clock::now() - back, std::chrono::seconds(2));
    }
    // The message list holds one entry for the loss and one for the return.
    static void ExpectLossAndReturnTold(uint16_t port) {
        const auto list = korvex::MeldungenSnapshot();
        ASSERT_EQ(list.size(), 2u) << (list.empty() ? "" : list.back().Text);
        EXPECT_NE(list[0].Text.find("127.0.0.1:" + std::to_string(port) + " verloren"), std::string::npos) << list[0].Text;
        EXPECT_NE(list[1].Text.find("wieder hergestellt"), std::string::npos) << list[1].Text;
    }

    RecordingMessages Messages;
    std::unique_ptr<TExternSchnittstelleModbusTcp> Coupling;
    TS7DB* In = nullptr;
    TS7DB* Out = nullptr;
    std::thread Sim;
    std::atomic<bool> Stop{false};
    std::atomic<int> Errors{0};
};

TEST_F(ModbusAgainstPymodbus, AServerKilledAndRestartedIsReconnectedWithinTwoSeconds) {
    std::unique_ptr<PymodbusServer> server;
    const uint16_t port = ServeAndConnect(server, 0x21);
    ASSERT_NE(port, 0);
    StartScans();
    ASSERT_TRUE(PumpUntil([&] { return Coupling->LiEmpfangen.load() >= 20; }));

    server->Program.Kill();
    EXPECT_TRUE(PumpUntil([&] { return !Coupling->GetAktiv(); }, std::chrono::seconds(5)));
    // Tries while it is away: refused each time, no box and no message for them.
    PumpUntil([] { return false; }, std::chrono::milliseconds(1500));
    EXPECT_FALSE(Coupling->GetAktiv());

    ASSERT_NO_FATAL_FAILURE(RestartAndSeeItBack(server, port));
    // It carries on: the registers go round again.
    const int answered = Coupling->LiEmpfangen.load();
    EXPECT_TRUE(PumpUntil([&] {
        return Coupling->LiEmpfangen.load() >= answered + 20 && Out->GetByteAtPos(0) == 0x21 && Out->GetByteAtPos(3) == 0x24;
    }));
    StopScans();
    EXPECT_EQ(Errors.load(), 0);
    EXPECT_TRUE(Messages.Texts.empty()) << Messages.Texts.front();
    ExpectLossAndReturnTold(port);
}

// A server that goes while the plant stands, or while it runs and the plant is stopped before
// the server is back: without a scan the coupling finds it again within 2 s of its restart,
// says so once, and the next start exchanges at once.
TEST_F(ModbusAgainstPymodbus, AServerBackWhileThePlantStandsIsCoupledBeforeTheNextStart) {
    struct TCase {
        const char* Name;
        bool LostWhileRunning;
    };
    for (const TCase c : {TCase{"lost while the plant stands", false}, TCase{"lost while it runs", true}}) {
        SCOPED_TRACE(c.Name);
        korvex::ClearAndCloseMeldungen();
        std::unique_ptr<PymodbusServer> server;
        const uint16_t port = ServeAndConnect(server, 0x31);
        ASSERT_NE(port, 0);
        Stop = false;
        StartScans();
        ASSERT_TRUE(PumpAll([&] { return Coupling->LiEmpfangen.load() >= 5; }));
        if (!c.LostWhileRunning) {
            StopScans();
            SetPlantStatus(TSimulationStatus::Stop);
        }
        server->Program.Kill();
        EXPECT_TRUE(PumpAll([&] { return !Coupling->GetAktiv(); }, std::chrono::seconds(5)));
        PumpAll([] { return false; }, std::chrono::milliseconds(300));
        if (c.LostWhileRunning) {
            StopScans();
            SetPlantStatus(TSimulationStatus::Stop);
        }
        // Away for longer than the back-off's longest step.
        PumpAll([] { return false; }, std::chrono::milliseconds(1500));
        EXPECT_FALSE(Coupling->GetAktiv());

        ASSERT_NO_FATAL_FAILURE(RestartAndSeeItBack(server, port));
        ExpectLossAndReturnTold(port);

        // The next start goes on where it was: the first scans exchange.
        for (int i = 0; i < 4; ++i) Out->SetByteAtPos(i, 0);
        const int answered = Coupling->LiEmpfangen.load();
        Stop = false;
        StartScans();
        EXPECT_TRUE(PumpAll([&] {
            return Coupling->LiEmpfangen.load() >= answered + 5 && Out->GetByteAtPos(0) == 0x31 &&
                   Out->GetByteAtPos(3) == 0x34;
        }, std::chrono::seconds(2)));
        StopScans();
        SetPlantStatus(TSimulationStatus::Stop);
        Coupling->Trennen();
    }
    EXPECT_EQ(Errors.load(), 0);
    EXPECT_TRUE(Messages.Texts.empty()) << Messages.Texts.front();
}

TEST_F(ModbusAgainstPymodbus, AConnectThatIsRefusedNamesTheCause) {
    uint16_t port = 0;
    const int probe = net_test::ListenTcp("127.0.0.1", 0, 1, port);
    ::close(probe);  // a port where nothing listens
    Coupling->Tcp_Port = port;
    Coupling->Verbinden();
    EXPECT_FALSE(Coupling->GetAktiv());
    ASSERT_EQ(Messages.Texts.size(), 1u);
    EXPECT_NE(Messages.Texts[0].find("Verbindung abgewiesen (127.0.0.1:" + std::to_string(port) + ")"),
              std::string::npos)
        << Messages.Texts[0];
}

}  // namespace
