// The coupling "Omron NJ" over loopback UDP against the FINS stand-in: a thousand scans from a
// simulation thread writing the send image's words and reading the receive image's, the
// parameters that are refused on activation, answers that do not belong to a request
// refused, an end code told with MRES and SRES that still clears the answer check. The
// datagrams are checked by tshark's dissector where tshark is installed, and the stand-in by
// the omron-fins client where node has it; its read request equals ours but for the SID
// and the gateway count.

#include "couplings/ExternSchnittstelleOmr.h"

#include "../CouplingsTestSupport.h"
#include "../ImageBytes.h"
#include "FinsStandIn.h"
#include "NetTestSupport.h"
#include "core/Meldungen.h"
#include "couplings/CouplingImage.h"
#include "support/Messages.h"
#include "support/TempFolder.h"
#include "support/Wait.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <thread>

using namespace korvex::test;
using korvex::couplings::ResolveImage;
using korvex::couplings::TImageState;
using Bytes = std::vector<uint8_t>;

namespace {


class OmronNet : public ::testing::Test {
protected:
    void SetUp() override {
        CouplingReset::Reset();
        EnsureQtApp();
        MakePeer();
    }
    void TearDown() override {
        Coupling.reset();
        Peer.reset();
        CouplingReset::Reset();
    }
    void MakePeer(PcapFile* pcap = nullptr) {
        Peer = std::make_unique<FinsStandIn>(pcap);
        ASSERT_GT(Peer->Port, 0);
        Coupling = std::make_unique<TExternSchnittstelleOmr>(0);
        Coupling->OmronUdp = {"127.0.0.1", Peer->Port};
        Coupling->KorvexUdp = {"127.0.0.1", 0};
        Coupling->DestSource = {{0, 1, 0}, {0, 0x22, 0}};
        Coupling->Send_Bereich = E__Opt;
        Coupling->Send_Start = 4;
        Coupling->Receive_Bereich = A__Opt;
        Coupling->Receive_Start = 8;
        Coupling->WriteParameter.MemoryAreaCode = 0x82;  // DM 100..104
        Coupling->ReadParameter.MemoryAreaCode = 0xB0;   // CIO 100..104
        Coupling->Check_Receive = true;
    }
    // `n` scans from a simulation thread; the answers arrive in the socket's own thread.
    std::string Scans(int n, const std::function<void(int)>& before = {}) {
        std::string error;
        std::thread sim([&] {
            try {
                for (int i = 0; i < n; ++i) {
                    if (before) before(i);
                    Coupling->Receive();
                    Coupling->Send();
                    // One scan interval, bounded: the answers of this scan come meanwhile.
                    for (int k = 0; k < 4000 && Coupling->CountReceive.load() + Coupling->Refused.load() <
                                                    Coupling->CountSend.load();
                         ++k)
                        std::this_thread::sleep_for(std::chrono::microseconds(500));
                }
            } catch (const std::exception& e) {
                error = e.what();
            }
        });
        sim.join();
        return error;
    }

    RecordingMessages Messages;
    std::unique_ptr<FinsStandIn> Peer;
    std::unique_ptr<TExternSchnittstelleOmr> Coupling;
};

TEST_F(OmronNet, AThousandScansWriteTheSendWordsAndReadTheReceiveWords) {
    Coupling->SetAktiv(true);
    ASSERT_TRUE(Coupling->GetAktiv()) << Coupling->ParameterRefusal() << Coupling->EdUdpStatus();
    const std::string error = Scans(1000, [&](int i) {
        SetImageBytes(E__Opt, 4, {0x12, 0x34, 0, 0, 0, 0, 0, 0, static_cast<uint8_t>(i >> 8), static_cast<uint8_t>(i)});
        Peer->SetWords(0xB0, 100, {0xA1A2, static_cast<uint16_t>(i)});
    });
    EXPECT_EQ(error, "");
    Coupling->Receive();  // the last answer's words
    EXPECT_EQ(Peer->Words(0x82, 100, 5), (std::vector<uint16_t>{0x1234, 0, 0, 0, 999}));
    EXPECT_EQ(ImageBytes(A__Opt, 8, 4), (Bytes{0xA1, 0xA2, 999 >> 8, 999 & 0xFF}));
    EXPECT_EQ(Peer->Writes.load(), 1000);
    EXPECT_EQ(Peer->Reads.load(), 1000);
    EXPECT_EQ(Coupling->CountReceive.load(), 2000);
    EXPECT_EQ(Coupling->Refused.load(), 0);
}

struct TRefusedParameter {
    uint8_t Area;
    uint16_t Word;
    uint16_t Count;
    int32_t SendStart;
    const char* Text;
};

class OmronParameters : public OmronNet, public ::testing::WithParamInterface<TRefusedParameter> {};

TEST_P(OmronParameters, AreRefusedOnActivationWithTheirReason) {
    const TRefusedParameter& c = GetParam();
    Coupling->WriteParameter.MemoryAreaCode = c.Area;
    Coupling->WriteParameter.SetWordAddr(c.Word);
    Coupling->WriteParameter.SetCount(c.Count);
    Coupling->Send_Start = c.SendStart;
    Coupling->SetAktiv(true);
    EXPECT_FALSE(Coupling->GetAktiv());
    EXPECT_NE(Coupling->ParameterRefusal().find(c.Text), std::string::npos) << Coupling->ParameterRefusal();
    Scans(3);
    EXPECT_EQ(Peer->Writes.load() + Peer->Reads.load(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OmronParameters,
    ::testing::Values(TRefusedParameter{0x30, 100, 5, 0, "kein Wortbereich"}, TRefusedParameter{0xF0, 100, 5, 0, "kein Wortbereich"},
                      TRefusedParameter{0xB1, 510, 5, 0, "hinter dem Bereich (512 Worte)"},
                      TRefusedParameter{0x82, 0, 8, 65530, "liegen nicht im Abbild"},
                      TRefusedParameter{0x82, 0, 0, 0, "Anzahl 0"}));

TEST_F(OmronNet, AnswersThatBelongToNoRequestAreRefused) {
    Coupling->SetAktiv(true);
    ASSERT_TRUE(Coupling->GetAktiv());
    for (auto fault : {&FinsStandIn::WrongSid, &FinsStandIn::NotSwapped}) {
        (Peer.get()->*fault) = true;
        const int32_t before = Coupling->Refused.load();
        Scans(1);
        EXPECT_TRUE(PumpUntil([&] { return Coupling->Refused.load() >= before + 2; }, std::chrono::seconds(10)));
        EXPECT_TRUE(Coupling->WaitForReceive.load());
        (Peer.get()->*fault) = false;
    }
    EXPECT_NE(Coupling->LastRefusal().find("Adressen nicht vertauscht"), std::string::npos) << Coupling->LastRefusal();
}

// A read answer with fewer words than the read parameter asks for is refused, and the message
// names that parameter; the image keeps its bytes.
TEST_F(OmronNet, AReadAnswerThatDoesNotFitNamesTheReadParameter) {
    korvex::ClearAndCloseMeldungen();
    Coupling->EdName = "Presse";
    Coupling->ReadParameter.SetWordAddr(100);
    Coupling->ReadParameter.SetCount(5);
    Coupling->Verbinden();
    ASSERT_TRUE(Coupling->GetAktiv()) << Coupling->ParameterRefusal() << Coupling->EdUdpStatus();
    Peer->ShortRead = true;
    SetImageBytes(A__Opt, 8, {0x5A});
    for (int i = 0; i < 3; ++i) {
        const int32_t refused = Coupling->Refused.load();
        Coupling->Send();
        ASSERT_TRUE(WaitFor([&] { return Coupling->Refused.load() > refused; }));
        Coupling->Receive();
    }
    EXPECT_EQ(ImageBytes(A__Opt, 8, 1), Bytes{0x5A});
    const auto list = korvex::MeldungenSnapshot();
    ASSERT_EQ(list.size(), 1u) << "once, not per answer";
    EXPECT_NE(list[0].Text.find("Leseantwort mit"), std::string::npos) << list[0].Text;
    EXPECT_NE(list[0].Text.find("Einstellung: \"Read (01 01)\" Bereich B0, Wort 100, Anzahl 5"), std::string::npos)
        << list[0].Text;
    Coupling->Trennen();
    korvex::ClearAndCloseMeldungen();
}

// The "Aktiv" box of the channel dialog switches it on (Verbinden); a controller that goes
// silent is told once after the answer time-out and once when it answers again; refused
// answers are told once until a good one comes between.
TEST_F(OmronNet, ASilentControllerAndRefusedAnswersAreToldOncePerEvent) {
    korvex::ClearAndCloseMeldungen();
    Coupling->EdName = "Presse";
    Coupling->AnswerTimeoutMs = 100;
    Coupling->Verbinden();
    ASSERT_TRUE(Coupling->GetAktiv()) << Coupling->ParameterRefusal() << Coupling->EdUdpStatus();
    const auto texts = [] {
        std::vector<std::string> t;
        for (const auto& m : korvex::MeldungenSnapshot()) t.push_back(m.Text);
        return t;
    };
    const auto answeredAll = [&] { return Coupling->CountReceive.load() + Coupling->Refused.load() >= Coupling->CountSend.load(); };
    Coupling->Send();
    ASSERT_TRUE(WaitFor(answeredAll));
    EXPECT_TRUE(texts().empty());

    Peer->Silent = true;
    for (int i = 0; i < 6; ++i) {
        Coupling->Send();
        std::this_thread::sleep_for(std::chrono::milliseconds(60));
    }
    auto t = texts();
    ASSERT_EQ(t.size(), 1u);
    EXPECT_NE(t[0].find("Omron NJ Presse: 127.0.0.1:" + std::to_string(Peer->Port) + ": keine Antwort in 100 ms"),
              std::string::npos)
        << t[0];
    Peer->Silent = false;
    Coupling->Send();
    ASSERT_TRUE(WaitFor([&] { return texts().size() == 2; }));
    EXPECT_NE(texts()[1].find("Partner antwortet wieder"), std::string::npos) << texts()[1];

    Peer->WrongSid = true;
    for (int i = 0; i < 3; ++i) {
        const int32_t refused = Coupling->Refused.load();
        Coupling->Send();
        ASSERT_TRUE(WaitFor([&] { return Coupling->Refused.load() >= refused + 2; }));
    }
    t = texts();
    ASSERT_EQ(t.size(), 3u);
    EXPECT_NE(t[2].find("Antwort verworfen: FINS"), std::string::npos) << t[2];
    Coupling->Trennen();
    EXPECT_FALSE(Coupling->GetAktiv());
    korvex::ClearAndCloseMeldungen();
}

// A controller that goes (its port closed) and comes back at the same address: over UDP the
// answer time-out notices it, once; the scan goes on and raises nothing, the coupling stays
// on, and the return is told once when it answers again.
TEST_F(OmronNet, AControllerThatGoesAndComesBackIsToldOnceEachWhileTheScanGoesOn) {
    korvex::ClearAndCloseMeldungen();
    Coupling->EdName = "Presse";
    Coupling->AnswerTimeoutMs = 100;
    Coupling->Check_Receive = false;  // an answer missing in a scan is the answer check's, not this
    Coupling->Verbinden();
    ASSERT_TRUE(Coupling->GetAktiv()) << Coupling->ParameterRefusal() << Coupling->EdUdpStatus();
    const auto texts = [] {
        std::vector<std::string> t;
        for (const auto& m : korvex::MeldungenSnapshot()) t.push_back(m.Text);
        return t;
    };
    EXPECT_EQ(Scans(3), "");
    const uint16_t port = Peer->Port;
    Peer.reset();  // the controller goes
    std::string error;
    const auto scanUntil = [&](size_t told) {
        return WaitFor([&] {
            try {
                Coupling->Receive();
                Coupling->Send();
            } catch (const std::exception& e) {
                error = e.what();
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            return texts().size() >= told;
        });
    };
    ASSERT_TRUE(scanUntil(1));
    EXPECT_EQ(error, "");
    ASSERT_EQ(texts().size(), 1u);
    EXPECT_NE(texts()[0].find("Omron NJ Presse: 127.0.0.1:" + std::to_string(port) + ": keine Antwort in 100 ms"),
              std::string::npos)
        << texts()[0];
    EXPECT_TRUE(Coupling->GetAktiv());
    Peer = std::make_unique<FinsStandIn>(nullptr, port);  // back at its address
    ASSERT_EQ(Peer->Port, port);
    ASSERT_TRUE(scanUntil(2));
    EXPECT_EQ(error, "");
    EXPECT_NE(texts()[1].find("Partner antwortet wieder"), std::string::npos) << texts()[1];
    // It carries on: the next scans are answered and tell nothing more.
    const int32_t before = Peer->Writes.load();
    EXPECT_TRUE(WaitFor([&] {
        Coupling->Receive();
        Coupling->Send();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return Peer->Writes.load() >= before + 5;
    }));
    EXPECT_EQ(texts().size(), 2u);
    EXPECT_TRUE(Messages.Texts.empty());
    korvex::ClearAndCloseMeldungen();
}

TEST_F(OmronNet, AnEndCodeIsToldWithMresAndSresAndClearsTheAnswerCheck) {
    Coupling->SetAktiv(true);
    ASSERT_TRUE(Coupling->GetAktiv());
    Peer->EndCode = 0x2108;
    Scans(2);
    EXPECT_TRUE(PumpUntil([&] { return !Coupling->WaitForReceive.load() || Coupling->CountReceive.load() >= 4; }));
    Coupling->Receive();
    EXPECT_FALSE(Coupling->WaitForReceive.load());
    EXPECT_EQ(Coupling->LastEndCode.load(), 0x0821);  // MRES 21 in the low byte
    bool told = false;
    for (const auto& m : korvex::MeldungenSnapshot()) told |= m.Text.find("MRES 21, SRES 08") != std::string::npos;
    EXPECT_TRUE(told);
}

TEST_F(OmronNet, TheDatagramsAreWellFormedForADissector) {
    ASSERT_FALSE(RunCommand("command -v tshark").empty()) << "tshark is not installed (scripts/install-deps.sh)";
    TempFolder dir;
    const std::string file = (dir.Path() / "fins.pcap").string();
    uint16_t port = 0;
    {
        Coupling.reset();
        Peer.reset();
        PcapFile pcap(file, 0, 9600);
        MakePeer(&pcap);
        port = 9600;
        Coupling->SetAktiv(true);
        ASSERT_TRUE(Coupling->GetAktiv());
        EXPECT_EQ(Scans(20), "");
        Coupling.reset();
        Peer.reset();
        pcap.Close();
    }
    // The pcap's datagrams go to port 2222, which tshark would read as EtherNet/IP.
    const std::string d = " -d udp.port==" + std::to_string(port) + ",omron -d udp.port==2222,omron";
    const std::string all = RunCommand("tshark -r " + file + d + " -Y omron 2>/dev/null | wc -l");
    EXPECT_EQ(std::atoi(all.c_str()), 80) << all;
    const std::string bad = RunCommand("tshark -r " + file + d +
                                       " -Y '_ws.malformed || _ws.expert.severity >= warning' -T fields -e frame.number "
                                       "-e _ws.expert.message 2>/dev/null");
    EXPECT_EQ(bad, "");
}

TEST_F(OmronNet, TheStandInServesTheOmronFinsClientAndItsReadEqualsOursButForSidAndGateways) {
    const std::filesystem::path dir = std::filesystem::path(KORVEX_SOURCE_DIR) / "tests/couplings/peer/omron-fins";
    ASSERT_TRUE(!RunCommand("command -v node").empty() && std::filesystem::exists(dir / "node_modules/omron-fins"))
        << "node or omron-fins (npm ci in " << dir << ") is not installed (scripts/install-deps.sh)";
    std::vector<uint16_t> dm(10);
    for (uint16_t i = 0; i < 10; ++i) dm[i] = static_cast<uint16_t>(1000 + i);
    Peer->SetWords(0x82, 100, dm);
    Peer->SetWords(0xB0, 50, {7, 8});
    const std::string out =
        RunCommand("cd " + dir.string() + " && timeout 60 node check.js 127.0.0.1 " + std::to_string(Peer->Port) + " 2>&1");
    EXPECT_NE(out.find("WROTE"), std::string::npos) << out;
    EXPECT_NE(out.find("DM [1000,1001,1002,1003,1004,1005,1006,1007,1008,1009]"), std::string::npos) << out;
    EXPECT_NE(out.find("CIO [7,8]"), std::string::npos) << out;
    EXPECT_NE(out.find("DONE"), std::string::npos) << out;
    EXPECT_EQ(Peer->Words(0x82, 200, 3), (std::vector<uint16_t>{12, 34, 56}));
    // The client's read of 10 DM words from 100 and ours: the same frame but for the SID.
    const Bytes theirs = Peer->LastReadRequest(0x82);
    korvex::fins::TFinsParameter p;
    p.MemoryAreaCode = 0x82;
    p.SetWordAddr(100);
    p.SetCount(10);
    Coupling->DestSource = {{0, 1, 0}, {0, 0x22, 0}};
    Coupling->ReadParameter = p;
    Coupling->Receive_Start = 0;
    Coupling->SetAktiv(true);
    ASSERT_TRUE(Coupling->GetAktiv());
    Scans(1);
    Bytes ours = Peer->LastReadRequest(0x82);
    ASSERT_EQ(ours.size(), 18u);
    ASSERT_EQ(theirs.size(), 18u);
    // The same frame but for the SID and the gateway count: ours allows 3 gateways, the
    // client 2 (both within what a controller accepts).
    EXPECT_EQ(ours[2], 0x03);
    EXPECT_EQ(theirs[2], 0x02);
    Bytes theirsWithOurs = theirs;
    theirsWithOurs[2] = ours[2];
    theirsWithOurs[9] = ours[9];
    EXPECT_EQ(ours, theirsWithOurs);
}

}  // namespace
