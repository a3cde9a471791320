// The Modbus TCP coupling against pymodbus's server: a server killed while the plant runs is
// tried again by the scan and reconnected within 2 s of its restart, with one message for the
// loss and one for the return and no box; a server that is not there is named in the box.

#include "couplings/ExternSchnittstelleModbusTcp.h"

#include "../CouplingsTestSupport.h"
#include "NetTestSupport.h"
#include "core/Meldungen.h"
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

    RecordingMessages Messages;
    std::unique_ptr<TExternSchnittstelleModbusTcp> Coupling;
    TS7DB* In = nullptr;
    TS7DB* Out = nullptr;
    std::thread Sim;
    std::atomic<bool> Stop{false};
    std::atomic<int> Errors{0};
};

TEST_F(ModbusAgainstPymodbus, AServerKilledAndRestartedIsReconnectedWithinTwoSeconds) {
    auto server = std::make_unique<PymodbusServer>();
    ASSERT_GT(server->Port, 0) << "the pymodbus server did not start (python3-pymodbus, scripts/install-deps.sh)";
    const uint16_t port = server->Port;
    Coupling->Tcp_Port = port;
    for (int i = 0; i < 4; ++i) In->SetByteAtPos(i, static_cast<uint8_t>(0x21 + i));
    Coupling->Verbinden();
    ASSERT_TRUE(Coupling->GetAktiv()) << (Messages.Texts.empty() ? "" : Messages.Texts[0]);
    StartScans();
    ASSERT_TRUE(PumpUntil([&] { return Coupling->LiEmpfangen.load() >= 20; }));

    server->Program.Kill();
    EXPECT_TRUE(PumpUntil([&] { return !Coupling->GetAktiv(); }, std::chrono::seconds(5)));
    // Tries while it is away: refused each time, no box and no message for them.
    PumpUntil([] { return false; }, std::chrono::milliseconds(1500));
    EXPECT_FALSE(Coupling->GetAktiv());

    server = std::make_unique<PymodbusServer>(port);
    ASSERT_EQ(server->Port, port);
    const auto back = std::chrono::steady_clock::now();
    ASSERT_TRUE(PumpUntil([&] { return Coupling->GetAktiv(); }, std::chrono::seconds(10)));
    EXPECT_LT(std::chrono::steady_clock::now() - back, std::chrono::seconds(2));
    // It carries on: the registers go round again.
    const int answered = Coupling->LiEmpfangen.load();
    EXPECT_TRUE(PumpUntil([&] {
        return Coupling->LiEmpfangen.load() >= answered + 20 && Out->GetByteAtPos(0) == 0x21 && Out->GetByteAtPos(3) == 0x24;
    }));
    StopScans();
    EXPECT_EQ(Errors.load(), 0);
    EXPECT_TRUE(Messages.Texts.empty()) << Messages.Texts.front();
    const auto list = korvex::MeldungenSnapshot();
    ASSERT_EQ(list.size(), 2u) << (list.empty() ? "" : list.back().Text);
    EXPECT_NE(list[0].Text.find("127.0.0.1:" + std::to_string(port) + " verloren"), std::string::npos) << list[0].Text;
    EXPECT_NE(list[1].Text.find("wieder hergestellt"), std::string::npos) << list[1].Text;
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
