// The S7 communication client and the coupling "S7-PLCSIM V5.4" over loopback TCP against
// the S7 stand-in: connect with rack and slot (a wrong slot refused as a CPU refuses it), the
// PDU size granted, large ranges split into requests that fit it, the item errors named, a
// thousand scans from a simulation thread in both directions, state reads of the main thread
// between them, and a CPU that goes away. The frames are checked by
// tshark's dissector, and the stand-in itself by the nodes7 client.

#include "couplings/ExternSchnittstellePlcSim54.h"

#include "../CouplingsTestSupport.h"
#include "../ImageBytes.h"
#include "NetTestSupport.h"
#include "S7StandIn.h"
#include "couplings/CouplingImage.h"
#include "couplings/S7CommClient.h"
#include "core/MakroExceptionBase.h"
#include "core/Meldungen.h"
#include "support/Messages.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <thread>

using namespace korvex::test;
namespace s7 = korvex::s7;
using korvex::couplings::ResolveImage;
using korvex::couplings::TImageState;

namespace {


class S7Net : public ::testing::Test {
protected:
    void SetUp() override {
        CouplingReset::Reset();
        EnsureQtApp();
        Peer = std::make_unique<S7StandIn>();
        ASSERT_GT(Peer->Port, 0);
    }
    void TearDown() override {
        Coupling.reset();
        Peer.reset();
        CouplingReset::Reset();
    }
    void MakeCoupling() {
        Coupling = std::make_unique<TExternSchnittstellePlcSim54>(0);
        Coupling->EdName = "cpu";
        Coupling->Port = Peer->Port;
        Coupling->Slot = Peer->Slot;
    }
    // `n` scans in a simulation thread of their own (receive, then send, as the scan does);
    // the main thread handles the socket meanwhile. An exception of a scan ends the run.
    std::string Scans(int n, const std::function<void(int)>& before = {}) {
        std::atomic<bool> done{false};
        std::string error;
        std::thread sim([&] {
            try {
                for (int i = 0; i < n; ++i) {
                    if (before) before(i);
                    Coupling->Receive();
                    Coupling->Send();
                }
            } catch (const std::exception& e) {
                error = e.what();
            }
            done = true;
        });
        const bool finished = PumpUntil([&] { return done.load(); }, std::chrono::seconds(120));
        sim.join();
        EXPECT_TRUE(finished);
        return error;
    }

    RecordingMessages Messages;
    std::unique_ptr<S7StandIn> Peer;
    std::unique_ptr<TExternSchnittstellePlcSim54> Coupling;
};

TEST_F(S7Net, TheClientConnectsWithRackAndSlotAndTakesThePduGranted) {
    Peer->Pdu = 240;
    s7::TS7CommClient c;
    const korvex::TResult<> link = c.Connect("127.0.0.1", Peer->Port, 0, 2, 5000);
    ASSERT_TRUE(link) << link.Why();
    EXPECT_EQ(c.PduSize(), 240);
    EXPECT_EQ(Peer->Setups.load(), 1);
    // Another slot: the CPU does not confirm the connection.
    s7::TS7CommClient other;
    const korvex::TResult<> refused = other.Connect("127.0.0.1", Peer->Port, 0, 3, 5000);
    EXPECT_FALSE(refused);
    EXPECT_NE(refused.Why().find("COTP"), std::string::npos) << refused.Why();
    EXPECT_FALSE(other.Connected());
    EXPECT_EQ(Peer->Refused.load(), 1);
}

TEST_F(S7Net, LargeRangesGoInRequestsThatFitThePdu) {
    Peer->Pdu = 240;
    Peer->AddDb(7, 1200);
    s7::TS7CommClient c;
    const korvex::TResult<> link = c.Connect("127.0.0.1", Peer->Port, 0, 2, 5000);
    ASSERT_TRUE(link) << link.Why();
    std::vector<uint8_t> block(1000);
    for (size_t i = 0; i < block.size(); ++i) block[i] = static_cast<uint8_t>(i * 7);
    std::vector<uint8_t> flags{1, 2, 3};
    const korvex::TResult<> written = c.Write({{s7::TS7Area::DB, 7, 100, 1000}, {s7::TS7Area::M, 0, 5, 3}}, {block, flags}, 5000);
    ASSERT_TRUE(written) << written.Why();
    EXPECT_EQ(Peer->Get(0x84, 100, 1000, 7), block);
    EXPECT_EQ(Peer->Get(0x83, 5, 3), flags);
    std::vector<s7::TBytes> back;
    const korvex::TResult<> read = c.Read({{s7::TS7Area::M, 0, 5, 3}, {s7::TS7Area::DB, 7, 100, 1000}}, back, 5000);
    ASSERT_TRUE(read) << read.Why();
    EXPECT_EQ(back[0], flags);
    EXPECT_EQ(back[1], block);
    EXPECT_LE(Peer->LargestRequest.load(), 240u);
    EXPECT_LE(Peer->LargestReply.load(), 240u);
    EXPECT_EQ(Peer->Refused.load(), 0);
    EXPECT_GE(Peer->Writes.load(), 5);
    EXPECT_GE(Peer->Reads.load(), 5);
}

struct TItemFault {
    s7::TS7Item Item;
    uint8_t Code;
    const char* Text;
};

class S7NetItems : public S7Net, public ::testing::WithParamInterface<TItemFault> {};

// A refused item ends the job with its code and text; the link stays for the next job.
TEST_P(S7NetItems, ARefusedItemIsNamedAndTheLinkStays) {
    const TItemFault& f = GetParam();
    Peer->AddDb(3, 10);
    s7::TS7CommClient c;
    const korvex::TResult<> link = c.Connect("127.0.0.1", Peer->Port, 0, 2, 5000);
    ASSERT_TRUE(link) << link.Why();
    std::vector<s7::TBytes> back;
    const korvex::TResult<> read = c.Read({{s7::TS7Area::M, 0, 0, 2}, f.Item}, back, 5000);
    EXPECT_FALSE(read);
    EXPECT_EQ(read.Code(), f.Code);
    EXPECT_NE(read.Why().find(f.Text), std::string::npos) << read.Why();
    const korvex::TResult<> written = c.Write({f.Item}, {s7::TBytes(static_cast<size_t>(f.Item.Length))}, 5000);
    EXPECT_FALSE(written);
    EXPECT_EQ(written.Code(), f.Code);
    EXPECT_TRUE(c.Connected());
    const korvex::TResult<> next = c.Read({{s7::TS7Area::DB, 3, 0, 10}}, back, 5000);
    EXPECT_TRUE(next) << next.Why();
}

INSTANTIATE_TEST_SUITE_P(Faults, S7NetItems,
                         ::testing::Values(TItemFault{{s7::TS7Area::DB, 9, 0, 4}, 0x0A, "DB9.DBB0 (4 Bytes): 0x0A Objekt existiert nicht"},
                                           TItemFault{{s7::TS7Area::DB, 3, 8, 4}, 0x05, "0x05 Adresse außerhalb des Bereichs"},
                                           TItemFault{{s7::TS7Area::Q, 0, 65534, 4}, 0x05, "AB65534"}));

TEST_F(S7Net, PlcSimDefaultsCarryInputsOutputsAndFlagDoubleWordsEveryScan) {
    MakeCoupling();
    Coupling->MemoInputFlags = {"10", "x", ""};
    Coupling->MemoOutputFlags = {"40"};
    Coupling->SetAktiv(true);
    ASSERT_TRUE(Coupling->GetAktiv()) << Coupling->LogText();
    const std::string error = Scans(1000, [&](int i) {
        SetImageBytes(E__Opt, 0, {static_cast<uint8_t>(i), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                             static_cast<uint8_t>(i + 1), 0xEE});
        SetImageBytes(M__Opt, 10, {0x12, 0x34, 0x56, static_cast<uint8_t>(i)});
        Peer->Set(0x82, 0, {static_cast<uint8_t>(2 * i), 0x55});
        Peer->Set(0x83, 40, {0xDE, 0xAD, 0xBE, static_cast<uint8_t>(i)});
    });
    EXPECT_EQ(error, "");
    // Bytes 0..20 of the inputs (21 bytes, not the 22nd), MD10 as one double word.
    EXPECT_EQ(Peer->Get(0x81, 0, 1)[0], 999 & 0xFF);
    EXPECT_EQ(Peer->Get(0x81, 20, 2), (std::vector<uint8_t>{1000 & 0xFF, 0}));
    EXPECT_EQ(Peer->Get(0x83, 10, 4), (std::vector<uint8_t>{0x12, 0x34, 0x56, 999 & 0xFF}));
    EXPECT_EQ(ImageBytes(A__Opt, 0, 2), (std::vector<uint8_t>{(2 * 999) & 0xFF, 0x55}));
    EXPECT_EQ(ImageBytes(M__Opt, 40, 4), (std::vector<uint8_t>{0xDE, 0xAD, 0xBE, 999 & 0xFF}));
    EXPECT_EQ(Coupling->Sended.load(), 1000);
    EXPECT_EQ(Coupling->Received.load(), 1000);
    EXPECT_EQ(Peer->Connections.load(), 1);
    EXPECT_EQ(Peer->Refused.load(), 0);
}

// A read answer one byte short of the outputs: the scan halts with the settings that asked.
TEST_F(S7Net, APlcSimReadAnswerThatDoesNotFitNamesTheOutputSettings) {
    MakeCoupling();
    Coupling->MemoOutputFlags = {"40"};
    Coupling->SetAktiv(true);
    ASSERT_TRUE(Coupling->GetAktiv()) << Coupling->LogText();
    EXPECT_EQ(Scans(2), "");
    Peer->ShortRead = true;
    const std::string error = Scans(1);
    EXPECT_NE(error.find("statt"), std::string::npos) << error;
    EXPECT_NE(error.find("Einstellung: \"Outputs\" Start " + std::to_string(Coupling->FStartOutput) + ", End " +
                         std::to_string(Coupling->FEndOutput) + ", MD40"),
              std::string::npos)
        << error;
}

// Whether the scan or the socket's event finds it first, the coupling switches itself off
// with the "not connected" text; a scan that was under way halts with it.
TEST_F(S7Net, ACpuThatGoesAwaySwitchesTheCouplingOffWithTheNotConnectedText) {
    MakeCoupling();
    Coupling->SetAktiv(true);
    ASSERT_TRUE(Coupling->GetAktiv());
    EXPECT_EQ(Scans(3), "");
    Peer->DropConnections();
    const std::string error = Scans(200);
    EXPECT_TRUE(error.empty() || error.find("PS_E_NOTCONNECTED") != std::string::npos) << error;
    EXPECT_TRUE(PumpUntil([&] { return !Coupling->GetAktiv(); }, std::chrono::seconds(10)));
    EXPECT_NE(Coupling->LogText().find("Verbindung"), std::string::npos) << Coupling->LogText();
    // A connect that fails says why when asked.
    Peer.reset();
    Coupling->SetAktiv(true);
    EXPECT_FALSE(Coupling->GetAktiv());
    EXPECT_EQ(Coupling->FLastError.load(), korvex::couplings::PsENotConnected);
}

// The state as the page's refresh reads it, switched by the state buttons; a change logged
// as PLCSIM's event is, whoever made it.
TEST_F(S7Net, TheRunStateIsReadAndSwitchedAndEachChangeIsLogged) {
    MakeCoupling();
    EXPECT_THROW(Coupling->SetState(psStop), EMakroException);  // not connected
    Coupling->SetAktiv(true);
    ASSERT_TRUE(Coupling->GetAktiv()) << Coupling->LogText();
    EXPECT_EQ(Coupling->FRunState.load(), psRun);
    EXPECT_EQ(Coupling->ModeText(), "RUN");
    EXPECT_EQ(Coupling->LogText().find("PLCSimStateChanged"), std::string::npos) << Coupling->LogText();

    Coupling->SetState(psStop);
    EXPECT_EQ(Peer->Mode.load(), S7StandIn::ModeStop);
    EXPECT_EQ(Coupling->FRunState.load(), psStop);
    EXPECT_NE(Coupling->LogText().find("PLCSimStateChanged: STOP\r\n"), std::string::npos) << Coupling->LogText();
    // The CPU's own key switch: the next refresh sees it.
    Peer->Mode = S7StandIn::ModeRun;
    Coupling->RefreshState();
    EXPECT_EQ(Coupling->FRunState.load(), psRun);
    EXPECT_NE(Coupling->LogText().find("PLCSimStateChanged: RUN\r\n"), std::string::npos) << Coupling->LogText();
    // RUN-P starts the CPU as RUN does; S7 communication reports it as RUN.
    Coupling->SetState(psStop);
    Coupling->SetState(psRun_p);
    EXPECT_EQ(Peer->Starts.load(), 1);
    EXPECT_EQ(Peer->Stops.load(), 2);
    EXPECT_EQ(Coupling->FRunState.load(), psRun);

    // A CPU without the list: no state, one line in the log however often it is asked.
    Peer->NoModeList = true;
    Coupling->RefreshState();
    Coupling->RefreshState();
    EXPECT_EQ(Coupling->FRunState.load(), psNone);
    const std::string log = Coupling->LogText();
    const size_t at = log.find("GetState: SZL 0x0424: von der CPU abgelehnt (Fehler 0xD401)");
    EXPECT_NE(at, std::string::npos) << log;
    EXPECT_EQ(log.find("GetState", at + 1), std::string::npos) << log;
    EXPECT_TRUE(Coupling->GetAktiv());
    EXPECT_EQ(Peer->Refused.load(), 0);
}

// The page's refresh reads the state in the main thread while the scans run in theirs: each
// waits for the other's job and none loses its answer.
TEST_F(S7Net, StateReadsOfTheMainThreadInterleaveWithTheScans) {
    MakeCoupling();
    Coupling->SetAktiv(true);
    ASSERT_TRUE(Coupling->GetAktiv());
    std::atomic<bool> done{false};
    std::string error;
    std::thread sim([&] {
        try {
            for (int i = 0; i < 300; ++i) {
                Coupling->Receive();
                Coupling->Send();
            }
        } catch (const std::exception& e) {
            error = e.what();
        }
        done = true;
    });
    int reads = 0;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (!done && std::chrono::steady_clock::now() < until) {
        Coupling->RefreshState();
        ++reads;
        EXPECT_EQ(Coupling->FRunState.load(), psRun);
    }
    sim.join();
    EXPECT_EQ(error, "");
    EXPECT_TRUE(Coupling->GetAktiv());
    EXPECT_EQ(Coupling->Sended.load(), 300);
    EXPECT_GE(Peer->SzlReads.load(), std::min(reads, 2));
    EXPECT_EQ(Peer->Refused.load(), 0);
}

// A CPU that goes silent ends the scan's wait at its bound and, as one that went away,
// switches the coupling off with one message; the scan raises nothing.
TEST_F(S7Net, ASilentCpuEndsTheScanWithinItsBoundAndSwitchesTheCouplingOff) {
    korvex::ClearAndCloseMeldungen();
    MakeCoupling();
    Coupling->SetAktiv(true);
    ASSERT_TRUE(Coupling->GetAktiv());
    Peer->Silent = true;
    const auto t0 = std::chrono::steady_clock::now();
    EXPECT_EQ(Scans(3), "");
    EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(30));
    EXPECT_FALSE(Coupling->GetAktiv());
    const auto list = korvex::MeldungenSnapshot();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_NE(list[0].Text.find("keine Antwort"), std::string::npos) << list[0].Text;
    EXPECT_TRUE(Messages.Texts.empty()) << Messages.Texts.front();
    korvex::ClearAndCloseMeldungen();
}

TEST_F(S7Net, TheFramesAreWellFormedForADissector) {
    ASSERT_FALSE(RunCommand("command -v tshark").empty()) << "tshark is not installed (scripts/install-deps.sh)";
    TempFolder dir;
    const std::string file = (dir.Path() / "s7.pcap").string();
    Peer.reset();
    {
        PcapFile pcap(file, 102);
        Peer = std::make_unique<S7StandIn>(&pcap);
        Peer->Pdu = 240;
        Peer->AddDb(5, 600);
        MakeCoupling();
        Coupling->MemoInputFlags = {"8"};
        Coupling->MemoOutputFlags = {"12"};
        Coupling->FEndInput = 499;  // more than one PDU each way
        Coupling->FEndOutput = 299;
        Coupling->SetAktiv(true);
        ASSERT_TRUE(Coupling->GetAktiv()) << Coupling->LogText();
        EXPECT_EQ(Scans(10), "");
        Coupling->SetState(psStop);
        Coupling->SetState(psRun);
        s7::TS7CommClient c;
        std::vector<s7::TBytes> back;
        const korvex::TResult<> link = c.Connect("127.0.0.1", Peer->Port, 0, 2, 5000);
        ASSERT_TRUE(link) << link.Why();
        // What the capture shows is the point; the read's own answer is not.
        (void)c.Read({{s7::TS7Area::DB, 5, 0, 600}, {s7::TS7Area::DB, 6, 0, 2}}, back, 5000);
        Coupling.reset();
        c.Close();
        Peer.reset();
        pcap.Close();
    }
    const std::string all = RunCommand("tshark -r " + file + " -d tcp.port==102,tpkt -Y s7comm 2>/dev/null | wc -l");
    EXPECT_GT(std::atoi(all.c_str()), 60) << all;
    const std::string bad = RunCommand("tshark -r " + file +
                                       " -d tcp.port==102,tpkt -Y '_ws.malformed || _ws.expert.severity >= warning' "
                                       "-T fields -e frame.number -e _ws.expert.message 2>/dev/null");
    EXPECT_EQ(bad, "");
    const std::string cotp = RunCommand("tshark -r " + file + " -d tcp.port==102,tpkt -Y 'cotp.type == 0x0d' 2>/dev/null | wc -l");
    EXPECT_EQ(std::atoi(cotp.c_str()), 2) << cotp;
    // The state reads as the dissector sees them: the mode now in the low half of bzu-id
    // (RUN after the activation, STOP after the stop, then RUN or its start-up again).
    const std::string modes = RunCommand("tshark -r " + file +
                                         " -d tcp.port==102,tpkt -Y 's7comm.szl.0424.0000.bzu_id' -T fields "
                                         "-e s7comm.szl.0424.0000.bzu_id.req 2>/dev/null | tr '\\n' ' '");
    EXPECT_EQ(modes, "0x08 0x04 0x08 ") << modes;
    // Stop and start: each request and its acknowledgement, by the function's code.
    for (const char* fn : {"0x29", "0x28"}) {
        const std::string n = RunCommand("tshark -r " + file + " -d tcp.port==102,tpkt -Y 's7comm.param.func == " + fn +
                                         "' 2>/dev/null | wc -l");
        EXPECT_EQ(std::atoi(n.c_str()), 2) << fn << ": " << n;
    }
}

TEST_F(S7Net, TheStandInServesTheNodes7Client) {
    const std::filesystem::path dir = std::filesystem::path(KORVEX_SOURCE_DIR) / "tests/couplings/peer/nodes7";
    ASSERT_TRUE(!RunCommand("command -v node").empty() && std::filesystem::exists(dir / "node_modules/nodes7"))
        << "node or nodes7 (npm ci in " << dir << ") is not installed (scripts/install-deps.sh)";
    Peer->AddDb(5, 10);
    Peer->Set(0x81, 0, {1, 2, 3, 4});
    Peer->Set(0x83, 20, {0x00, 0x01, 0x00, 0x02});
    const std::string out = RunCommand("cd " + dir.string() + " && timeout 60 node check.js 127.0.0.1 " +
                                       std::to_string(Peer->Port) + " 0 2 2>&1");
    EXPECT_NE(out.find("CONNECTED"), std::string::npos) << out;
    EXPECT_NE(out.find("WROTE"), std::string::npos) << out;
    EXPECT_NE(out.find("\"FLAG\":90"), std::string::npos) << out;
    EXPECT_NE(out.find("\"WORD\":-1234"), std::string::npos) << out;
    EXPECT_NE(out.find("\"OUT\":7"), std::string::npos) << out;
    EXPECT_NE(out.find("\"INPUTS\":[1,2,3,4]"), std::string::npos) << out;
    EXPECT_NE(out.find("\"DWORD\":65538"), std::string::npos) << out;
    EXPECT_NE(out.find("DONE"), std::string::npos) << out;
    EXPECT_EQ(Peer->Get(0x84, 2, 2, 5), (std::vector<uint8_t>{0xFB, 0x2E}));
    EXPECT_EQ(Peer->Refused.load(), 0);
}

}  // namespace
