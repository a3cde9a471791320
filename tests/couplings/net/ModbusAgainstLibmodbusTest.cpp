// The Modbus TCP coupling against a libmodbus server over loopback: the registers written in
// one scan come back in the next, scan after scan, with the simulation thread and the main
// thread's socket events running side by side.

#include "couplings/ExternSchnittstelleModbusTcp.h"

#include "../CouplingsTestSupport.h"
#include "NetTestSupport.h"
#include "core/Meldungen.h"
#include "support/Messages.h"
#include "support/Wait.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <thread>

using namespace korvex::test;

namespace {

// The server program, started for one test; its port is its first line.
class ModbusServerProcess {
public:
    ModbusServerProcess() {
        FPipe = popen(KORVEX_MODBUS_SERVER, "r");
        if (FPipe && std::fscanf(FPipe, "%d", &Port) != 1) Port = 0;
    }
    ~ModbusServerProcess() {
        if (FPipe) pclose(FPipe);
    }
    int Port = 0;

private:
    FILE* FPipe = nullptr;
};

uint32_t Dint(TS7DB* db, int at) {
    return static_cast<uint32_t>(db->GetByteAtPos(at)) << 24 | db->GetByteAtPos(at + 1) << 16 |
           db->GetByteAtPos(at + 2) << 8 | db->GetByteAtPos(at + 3);
}
void SetDint(TS7DB* db, int at, uint32_t v) {
    for (int i = 0; i < 4; ++i) db->SetByteAtPos(at + i, static_cast<uint8_t>(v >> (24 - 8 * i)));
}

class ModbusAgainstLibmodbus : public ::testing::Test {
protected:
    void SetUp() override {
        CouplingReset::Reset();
        EnsureQtApp();
        ASSERT_GT(Server.Port, 0) << "the libmodbus test server did not start";
        Coupling = std::make_unique<TExternSchnittstelleModbusTcp>(0);
        Coupling->Tcp_FremdeAdr = "127.0.0.1";
        Coupling->Tcp_Port = Server.Port;
        Coupling->Unit_ID = 1;
        Coupling->Send_DbNr_Raw = 1;
        Coupling->Receive_DbNr_Raw = 2;
        Coupling->StartRegsInput = 100;
        Coupling->StartRegOutput = 100;  // reads back what was written
        In = MakeDataBlock(1, {{"a", "DINT"}, {"b", "DINT"}, {"w", "WORD"}});
        Out = MakeDataBlock(2, {{"a", "DINT"}, {"b", "DINT"}, {"w", "WORD"}});
        Coupling->Verbinden();
        ASSERT_TRUE(Coupling->GetAktiv());
    }
    void TearDown() override {
        Coupling->Trennen();
        Coupling.reset();
        SetPlantStatus(TSimulationStatus::Stop);
        CouplingReset::Reset();
    }
    ModbusServerProcess Server;
    RecordingMessages Messages;
    std::unique_ptr<TExternSchnittstelleModbusTcp> Coupling;
    TS7DB* In = nullptr;
    TS7DB* Out = nullptr;
};

TEST_F(ModbusAgainstLibmodbus, RegistersRoundTripOverAThousandScansWithoutLostOrStaleValues) {
    constexpr uint32_t Scans = 1000;
    SetPlantStatus(TSimulationStatus::Run);
    std::atomic<bool> done{false};
    std::atomic<uint32_t> wrong{0}, timeouts{0};
    std::thread sim([&] {
        for (uint32_t k = 1; k <= Scans && timeouts == 0; ++k) {
            Coupling->Receive();  // takes over the answer of the last read, asks again
            // The read of scan k - 1 saw the write of scan k - 2.
            if (k >= 3) {
                const uint32_t want = k - 2;
                if (Dint(Out, 0) != want || Dint(Out, 4) != ~want || Out->GetByteAtPos(8) != (want & 0xFF)) ++wrong;
            }
            SetDint(In, 0, k);
            SetDint(In, 4, ~k);
            In->SetByteAtPos(8, static_cast<uint8_t>(k));
            Coupling->Send();
            if (!WaitFor([&] { return Coupling->LiEmpfangen.load() == static_cast<int32_t>(2 * k); })) ++timeouts;
        }
        done = true;
    });
    PumpUntil([&] { return done.load(); }, std::chrono::seconds(120));
    sim.join();
    EXPECT_EQ(timeouts, 0u);
    EXPECT_EQ(wrong, 0u);
    EXPECT_EQ(Coupling->LiGesendet, static_cast<int32_t>(2 * Scans));
    EXPECT_TRUE(Messages.Texts.empty()) << Messages.Texts.front();
}

TEST_F(ModbusAgainstLibmodbus, AnExceptionResponseIsReportedOnceWhileTheCouplingKeepsConnectingAgain) {
    // Register 999 + 3 lies beyond the server's 1000 registers: it answers 0x83, each time.
    Coupling->StartRegOutput = 999;
    Coupling->Receive();
    ASSERT_TRUE(PumpUntil([&] { return Coupling->Reconnecting(); }));
    EXPECT_FALSE(Coupling->GetAktiv()) << "the connection is closed";
    // The scans connect again and meet the same answer.
    int phase = 0;  // 1: connected again, 2: refused again
    ASSERT_TRUE(PumpUntil([&] {
        Coupling->Receive();
        if (phase == 0 && Coupling->GetAktiv()) phase = 1;
        if (phase == 1 && !Coupling->GetAktiv()) phase = 2;
        return phase == 2;
    }));
    EXPECT_TRUE(Messages.Texts.empty()) << "no box halts the plant: " << Messages.Texts.front();
    const auto list = korvex::MeldungenSnapshot();
    ASSERT_EQ(list.size(), 1u) << "one message, not one per refusal of the same answer";
    EXPECT_NE(list[0].Text.find("#110714_0841\r\nUnknown function code in response: 83"), std::string::npos)
        << list[0].Text;
}

}  // namespace
