// The Modbus TCP coupling against a server over loopback that answers the first request of
// its first connection with bytes no Modbus server sends, and properly afterwards: the
// coupling refuses once, closes the connection, goes on scanning and connects again; the
// next connection's answers reach the block.

#include "couplings/ExternSchnittstelleModbusTcp.h"

#include "../CouplingsTestSupport.h"
#include "NetTestSupport.h"
#include "core/Meldungen.h"
#include "support/Messages.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace korvex::test;

namespace {

struct HostileCase {
    const char* what;
    // The bytes in place of the first response; `tid` is the request's transaction id.
    std::vector<uint8_t> (*bytes)(uint8_t tidHi, uint8_t tidLo, std::vector<uint8_t> proper);
    const char* text;  // what the message names
};

// A register value of connection n: 0xA000 + n.
std::vector<uint8_t> ProperResponse(const std::vector<uint8_t>& request, int connection) {
    std::vector<uint8_t> r(request.begin(), request.begin() + 8);
    if (request[7] == 3) {
        const int qty = request[10] << 8 | request[11];
        r.push_back(static_cast<uint8_t>(2 * qty));
        for (int i = 0; i < qty; ++i) {
            r.push_back(0xA0);
            r.push_back(static_cast<uint8_t>(connection));
        }
    } else {
        r.insert(r.end(), request.begin() + 8, request.begin() + 12);  // address and quantity
    }
    r[4] = static_cast<uint8_t>((r.size() - 6) >> 8);
    r[5] = static_cast<uint8_t>(r.size() - 6);
    return r;
}

const HostileCase Cases[] = {
    {"ProtocolId1", [](uint8_t h, uint8_t l, auto) { return std::vector<uint8_t>{h, l, 0, 1, 0, 5, 1, 3, 2, 0xAA, 0xBB}; },
     "Protokoll 1, Länge 5"},
    {"Length0", [](uint8_t h, uint8_t l, auto) { return std::vector<uint8_t>{h, l, 0, 0, 0, 0, 1}; }, "Protokoll 0, Länge 0"},
    {"Length2000", [](uint8_t h, uint8_t l, auto) { return std::vector<uint8_t>{h, l, 0, 0, 0x07, 0xD0, 1, 3}; },
     "Protokoll 0, Länge 2000"},
    {"ByteCountOffByOne", [](uint8_t h, uint8_t l, auto) { return std::vector<uint8_t>{h, l, 0, 0, 0, 5, 1, 3, 3, 0x12, 0x34}; },
     "Funktion 3 mit 3 Bytes, erwartet 1 Register"},
    {"ThreeRandomBytes",
     [](uint8_t, uint8_t, std::vector<uint8_t> proper) {
         proper.insert(proper.begin(), {0x5A, 0xC3, 0x0F});
         std::vector<uint8_t> b = std::move(proper);
         return b;
     },
     "Protokoll "},
    {"Exception83", [](uint8_t h, uint8_t l, auto) { return std::vector<uint8_t>{h, l, 0, 0, 0, 3, 1, 0x83, 2}; },
     "#110714_0841\r\nUnknown function code in response: 83"},
};

class ModbusHostilePeer : public ::testing::TestWithParam<HostileCase> {
protected:
    void SetUp() override {
        CouplingReset::Reset();
        EnsureQtApp();
        ASSERT_GT(Peer.Port, 0);
        Coupling = std::make_unique<TExternSchnittstelleModbusTcp>(0);
        Coupling->EdName = "Presse";
        Coupling->Tcp_FremdeAdr = "127.0.0.1";
        Coupling->Tcp_Port = Peer.Port;
        Coupling->Unit_ID = 1;
        Coupling->Send_DbNr_Raw = 1;
        Coupling->Receive_DbNr_Raw = 2;
        MakeDataBlock(1, {{"w", "WORD"}});
        Out = MakeDataBlock(2, {{"w", "WORD"}});
        Coupling->Verbinden();
        ASSERT_TRUE(Coupling->GetAktiv());
    }
    void TearDown() override {
        Coupling->Trennen();
        Coupling.reset();
        CouplingReset::Reset();
    }
    // Answers every request; the first of the first connection gets the case's bytes.
    void Serve(int s, int connection) {
        std::vector<uint8_t> head, rest;
        bool first = connection == 0;
        while (Peer.Receive(s, head, 7) && Peer.Receive(s, rest, static_cast<size_t>((head[4] << 8 | head[5]) - 1))) {
            head.insert(head.end(), rest.begin(), rest.end());
            auto answer = ProperResponse(head, connection);
            if (std::exchange(first, false)) answer = GetParam().bytes(head[0], head[1], answer);
            if (!LoopbackPeer::SendAll(s, answer)) return;
        }
    }

    LoopbackPeer Peer{[this](int s, int connection) { Serve(s, connection); }};
    RecordingMessages Messages;
    std::unique_ptr<TExternSchnittstelleModbusTcp> Coupling;
    TS7DB* Out = nullptr;
};

TEST_P(ModbusHostilePeer, IsRefusedOnceTheScanGoesOnAndTheLinkComesBack) {
    SetPlantStatus(TSimulationStatus::Run);
    std::atomic<bool> done{false};
    std::atomic<int> scans{0};
    std::thread sim([&] {
        while (!done) {
            Coupling->Receive();
            Coupling->Send();
            ++scans;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));  // the scan's cadence
        }
    });
    int scansAtRefusal = -1;
    const bool back = PumpUntil([&] {
        if (scansAtRefusal < 0 && Coupling->Reconnecting()) scansAtRefusal = scans;
        // The first connection was closed (the peer serves one at a time) and the second one
        // answers.
        return Peer.Connections >= 2 && !Coupling->Reconnecting() && Coupling->LiEmpfangen >= 2;
    });
    // Some scans more while connected again: still one message.
    const int later = scans + 5;
    PumpUntil([&] { return scans >= later; });
    done = true;
    sim.join();
    ASSERT_TRUE(back) << "refused: " << (scansAtRefusal >= 0) << ", connections " << Peer.Connections;
    EXPECT_GE(scansAtRefusal, 0) << "the refusal was seen";
    EXPECT_EQ(SimGlobals().Status(), TSimulationStatus::Run) << "the plant went on";
    EXPECT_TRUE(Messages.Texts.empty()) << "no box halts the plant: " << Messages.Texts.front();
    int refusals = 0;
    for (const auto& m : korvex::MeldungenSnapshot()) {
        if (m.Text.find("Antwort verworfen") == std::string::npos) continue;
        ++refusals;
        EXPECT_NE(m.Text.find(GetParam().text), std::string::npos) << m.Text;
        EXPECT_EQ(m.Text.rfind("Modbus TCP Presse: ", 0), 0u) << m.Text;
    }
    EXPECT_EQ(refusals, 1);
    Coupling->Receive();  // takes over the last answer
    EXPECT_EQ(Out->GetByteAtPos(0), 0xA0);
    EXPECT_EQ(Out->GetByteAtPos(1), 0x01) << "the second connection's register";
}

INSTANTIATE_TEST_SUITE_P(Responses, ModbusHostilePeer, ::testing::ValuesIn(Cases),
                         [](const ::testing::TestParamInfo<HostileCase>& p) { return std::string(p.param.what); });

}  // namespace
