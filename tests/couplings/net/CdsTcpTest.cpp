// The CoDeSys flag-block exchange over real loopback sockets against a controller stand-in
// (CdsStandIn.h), and the V2.3 import path.

#include "couplings/CdsCouplings.h"

#include <gtest/gtest.h>

#include "CdsStandIn.h"
#include "NetTestSupport.h"
#include "couplings/CdsGlobalVars.h"
#include "core/Meldungen.h"
#include "support/Messages.h"
#include "support/SignalState.h"
#include "support/TempFolder.h"
#include "../CouplingsTestSupport.h"

namespace {

using namespace korvex::cds;
using korvex::test::ControllerStandIn;
using Bytes = std::vector<uint8_t>;

class CdsTcp : public ::testing::Test {
protected:
    void SetUp() override {
        korvex::test::EnsureQtApp();
        korvex::test::CouplingReset::Reset();
        CdsGlobalVarImage(0).ClearImage();
    }
    void TearDown() override {
        if (C) C->Trennen();
        C.reset();
        korvex::test::CouplingReset::Reset();
    }
    // `v23`: the V2.3 coupling, which exchanges its blocks over the same TCP path.
    void Make(uint16_t port, bool v23 = false) {
        C = v23 ? std::make_unique<TExternSchnittstelleCds>(0) : std::make_unique<TExternSchnittstelleCds3>(0);
        C->EdName = "cds";
        C->PartnerAdr = "Localhost";
        C->PartnerPort = port;
        C->InputMapping.SetMStartByteAdr(100);
        C->InputMapping.AddPiece(12, 8);
        C->InputMapping.AddPiece(40, 4);
        C->OutputMapping.SetMStartByteAdr(200);
        C->OutputMapping.AddPiece(0, 16);
        C->MapsChanged();
        C->SetAktiv(true);
        ASSERT_TRUE(C->GetAktiv()) << C->LastError();
    }
    // One scan as the channel manager runs it: receive, then send; the answer comes later.
    void Scan() {
        C->Receive();
        C->Send();
    }
    std::unique_ptr<TExternSchnittstelleCds3> C;
    korvex::test::RecordingMessages Messages;
};

TEST_F(CdsTcp, EveryAnswerFormIsTakenWholeInItsOrder) {
    struct Case {
        bool v23;
        ControllerStandIn::TMode mode;
    };
    std::vector<Case> cases;
    for (bool v23 : {false, true})
        for (auto mode : {ControllerStandIn::TMode::Whole, ControllerStandIn::TMode::Split, ControllerStandIn::TMode::Overlong})
            cases.push_back({v23, mode});
    for (const auto& [v23, mode] : cases) {
        SCOPED_TRACE(std::string(v23 ? "V2.3" : "V3.5") + " mode " + std::to_string(static_cast<int>(mode)));
        ControllerStandIn plc(12, 16, mode);
        Make(plc.Port, v23);
        EXPECT_EQ(C->TypName(), v23 ? "CoDeSys V2.3" : "CoDeSys V3.5");
        int taken = 0;
        uint8_t last = 0;
        for (int scan = 0; scan < 200; ++scan) {
            CdsGlobalVarImage(0).ICdsBytes()[12] = static_cast<uint8_t>(scan + 1);
            C->Send();
            const int32_t before = C->CountRece.load();
            ASSERT_TRUE(korvex::test::PumpUntil([&] {
                C->Receive();
                return C->CountRece.load() > before;
            })) << "scan " << scan;
            const uint8_t n = CdsGlobalVarImage(0).QCdsBytes()[0];
            EXPECT_GT(n, last) << "answers come in their order";
            last = n;
            ++taken;
            const uint8_t* q = CdsGlobalVarImage(0).QCdsBytes();
            for (int i = 2; i < 16; ++i) ASSERT_EQ(q[i], q[1]) << "the whole of one answer, not parts of two";
        }
        EXPECT_EQ(taken, 200);
        EXPECT_EQ(plc.Blocks.load(), 200) << "12 bytes a scan: image bytes 12..19 and 40..43";
        EXPECT_TRUE(C->GetAktiv());
        C->Trennen();
    }
}

// Both versions in a running plant: a simulation thread scans (receive, a cycle's work, send)
// while the main thread serves the events. Every block reaches the controller; a scan takes
// the newest whole answer (an output image: the latest state wins), never an older one after
// a newer, and the last scan's input comes back.
TEST_F(CdsTcp, ARunningPlantCarriesEveryScansBlockToTheControllerAndBack) {
    for (bool v23 : {false, true}) {
        SCOPED_TRACE(v23 ? "V2.3" : "V3.5");
        CdsGlobalVarImage(0).ClearImage();
        ControllerStandIn plc(12, 16, ControllerStandIn::TMode::Split);
        Make(plc.Port, v23);
        korvex::test::SetPlantStatus(TSimulationStatus::Run);
        C->OnAnlageStatusChange(2);
        constexpr int Scans = 300;
        std::atomic<bool> done{false};
        std::atomic<int> torn{0}, backwards{0};
        // Takes what has come: each answer taken moves the controller's block number on.
        int32_t taken = 0;
        uint8_t number = 0;
        const auto receive = [&] {
            C->Receive();
            auto& image = CdsGlobalVarImage(0);
            std::lock_guard lock(image.Lock());
            const uint8_t* q = image.QCdsBytes();
            for (int i = 2; i < 16; ++i) torn += q[i] != q[1];
            const int32_t now = C->CountRece.load();
            if (now == taken) return;
            if (static_cast<uint8_t>(q[0] - number - 1) >= 128) ++backwards;
            taken = now;
            number = q[0];
        };
        std::thread sim([&] {
            for (int k = 1; k <= Scans; ++k) {
                receive();
                {
                    auto& image = CdsGlobalVarImage(0);
                    std::lock_guard lock(image.Lock());
                    image.ICdsBytes()[12] = static_cast<uint8_t>(k);
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
                C->Send();
            }
            done = true;
        });
        EXPECT_TRUE(korvex::test::PumpUntil([&] { return done.load(); }, std::chrono::seconds(120)));
        sim.join();
        EXPECT_EQ(C->CountSend.load(), Scans);
        EXPECT_TRUE(korvex::test::PumpUntil([&] {
            receive();
            return CdsGlobalVarImage(0).QCdsBytes()[0] == static_cast<uint8_t>(Scans);
        })) << "the answer to the last block";
        EXPECT_EQ(plc.Blocks.load(), Scans);
        EXPECT_GT(C->CountRece.load(), 0);
        EXPECT_EQ(torn.load(), 0) << "the output image never holds parts of two answers";
        EXPECT_EQ(backwards.load(), 0) << "no answer is taken after a newer one";
        EXPECT_EQ(plc.LastFirstByte.load(), static_cast<uint8_t>(Scans)) << "the last scan's input byte";
        EXPECT_EQ(CdsGlobalVarImage(0).QCdsBytes()[1], static_cast<uint8_t>(Scans));
        EXPECT_TRUE(Messages.Texts.empty()) << Messages.Texts.front();
        C->OnAnlageStatusChange(0);
        korvex::test::SetPlantStatus(TSimulationStatus::Stop);
        C->Trennen();
    }
}

// A controller that closes the link: the coupling stays on, and its next send fails with the
// cause (the scan's failure halts and stops the plant); the list has no second report. Off
// and on again it couples with the controller that is back.
TEST_F(CdsTcp, AClosedLinkFailsTheNextSendWithItsCauseAndCouplesAgainWhenSwitched) {
    korvex::ClearAndCloseMeldungen();
    auto plc = std::make_unique<ControllerStandIn>(12, 16, ControllerStandIn::TMode::Whole);
    const uint16_t port = plc->Port;
    Make(port);
    Scan();
    plc.reset();  // the controller goes
    EXPECT_TRUE(korvex::test::PumpUntil([&] { return C->LinkLost(); }));
    EXPECT_TRUE(C->GetAktiv());
    C->Receive();  // nothing to take, nothing raised
    try {
        C->Send();
        ADD_FAILURE() << "the send after the loss went";
    } catch (const std::exception& e) {
        const std::string what = e.what();
        EXPECT_NE(what.find("Verbindung vom Partner geschlossen (127.0.0.1:" + std::to_string(port) + ")"),
                  std::string::npos)
            << what;
    }
    EXPECT_FALSE(C->WaitForReceive.load());
    EXPECT_TRUE(korvex::MeldungenSnapshot().empty()) << korvex::MeldungenSnapshot().front().Text;
    ControllerStandIn again(12, 16, ControllerStandIn::TMode::Whole);
    C->PartnerPort = again.Port;
    C->SetAktiv(false);
    C->SetAktiv(true);
    ASSERT_TRUE(C->GetAktiv()) << C->LastError();
    EXPECT_FALSE(C->LinkLost());
    const int32_t before = C->CountRece.load();
    C->Send();
    EXPECT_TRUE(korvex::test::PumpUntil([&] {
        C->Receive();
        return C->CountRece.load() > before;
    }));
}

// A controller that stops answering is told once after the answer time-out, and once when it
// answers again; the plant goes on.
TEST_F(CdsTcp, ASilentControllerIsToldOnceAndItsReturnOnce) {
    korvex::ClearAndCloseMeldungen();
    ControllerStandIn plc(12, 16, ControllerStandIn::TMode::Whole);
    Make(plc.Port);
    C->AnswerTimeoutMs = 100;
    const auto texts = [] {
        std::vector<std::string> t;
        for (const auto& m : korvex::MeldungenSnapshot()) t.push_back(m.Text);
        return t;
    };
    plc.Silent = true;
    for (int i = 0; i < 8; ++i) {
        Scan();
        std::this_thread::sleep_for(std::chrono::milliseconds(40));
    }
    auto t = texts();
    ASSERT_EQ(t.size(), 1u);
    EXPECT_NE(t[0].find("Schnittstelle cds (CoDeSys V3.5): 127.0.0.1:" + std::to_string(plc.Port) +
                        ": keine Antwort in 100 ms"),
              std::string::npos)
        << t[0];
    EXPECT_TRUE(C->GetAktiv());
    plc.Silent = false;
    Scan();
    EXPECT_TRUE(korvex::test::PumpUntil([&] { return texts().size() == 2; }));
    EXPECT_NE(texts().back().find("Partner antwortet wieder"), std::string::npos) << texts().back();
    korvex::ClearAndCloseMeldungen();
}

// A controller whose block is shorter than the output map: no whole answer comes, and the
// silence is told with the bytes that came and the map that asks for more.
TEST_F(CdsTcp, AShortAnswerIsToldWithTheOutputMapping) {
    korvex::ClearAndCloseMeldungen();
    ControllerStandIn plc(12, 12, ControllerStandIn::TMode::Whole);
    Make(plc.Port);
    C->AnswerTimeoutMs = 100;
    Scan();
    ASSERT_TRUE(korvex::test::PumpUntil([&] { return plc.Blocks.load() >= 1; }));
    korvex::test::PumpUntil([] { return false; }, std::chrono::milliseconds(200));
    Scan();
    const auto list = korvex::MeldungenSnapshot();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_NE(list[0].Text.find("\r\nAntwort unvollständig: 12 von 16 Bytes\r\n"
                                "Einstellung: \"Output mapping\" 16 Bytes ab ADR(%MB200)"),
              std::string::npos)
        << list[0].Text;
    EXPECT_EQ(C->CountRece.load(), 0);
    korvex::ClearAndCloseMeldungen();
}

TEST_F(CdsTcp, AnEmptyOutputMapWaitsWithoutSpinning) {
    ControllerStandIn plc(12, 16, ControllerStandIn::TMode::Whole);
    Make(plc.Port);
    C->OutputMapping.ClearMappings();
    C->MapsChanged();
    const clock_t before = clock();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    // The receive thread sleeps: the process used far less than the time passed.
    EXPECT_LT(static_cast<double>(clock() - before) / CLOCKS_PER_SEC, 0.1);
    EXPECT_EQ(C->Exchange().ReadTimeOuts.load(), 0);
}

TEST_F(CdsTcp, V23ImportWritesTheMarkedExportAndRefusesItAgain) {
    korvex::test::TempFolder folder("korvex-cds23-");
    CdsGlobalVarList(0).SetFolder(folder.Path());
    TExternSchnittstelleCds c(0);
    folder.Write("anlage.exp",
                 "(* @GLOBAL_VARIABLE_LIST := 'Globale_Variablen' *)\r\nVAR_GLOBAL\r\n  Start AT %IX0.0 : BOOL;\r\n"
                 "  Lamp AT %QX0.3 : BOOL;\r\nEND_VAR\r\n");
    c.ImportExportGlobVarsText((folder / "anlage.exp").string());
    const std::string zq = folder.Read("anlage_ZQ.exp");
    EXPECT_NE(zq.find("(* @KORVEX_MODIFIED *)\r\nVAR_GLOBAL"), std::string::npos) << zq;
    EXPECT_NE(zq.find("Start AT %MX0.0"), std::string::npos) << zq;
    EXPECT_NE(zq.find("Lamp AT %MX2.3"), std::string::npos) << zq;
    EXPECT_EQ(c.InputMapping.Areas(), (std::vector<TCdsMappingArea>{{0, 0, 4}}));
    EXPECT_TRUE(std::filesystem::exists(folder / "I00_Globale_Variablen.cgv"));
    const auto files = [&] {
        int n = 0;
        for (auto& e : std::filesystem::directory_iterator(folder.Path())) n += e.is_regular_file();
        return n;
    };
    const int before = files();
    c.ImportExportGlobVarsText((folder / "anlage_ZQ.exp").string());
    EXPECT_TRUE(Messages.Saw("#110618_0615"));
    EXPECT_EQ(files(), before) << "nothing written";
    CdsGlobalVarList(0).ClearGlobalVarList(false);
    CdsGlobalVarList(0).SetFolder({});
}

TEST(CdsGateway, RequestsOfTheFlagBlocks) {
    EXPECT_EQ(GatewayReadRequest(64, 8), (Bytes{46, 0, 1, 0, 0, 0, 0, 0, 64, 0, 0, 0, 8, 0, 0, 0}));
    EXPECT_TRUE(GatewayReadRequest(64, 0).empty()) << "an empty output map sends no request";
    const Bytes w = GatewayWriteRequest(0x012345, {7, 8});
    EXPECT_EQ(w, (Bytes{60, 0, 1, 0, 0, 0, 0, 0, 0x45, 0x23, 0x01, 0, 2, 0, 0, 0, 7, 8}));
    Bytes data;
    EXPECT_EQ(GatewayTakeReadReply({0, 0, 9, 9, 9, 9, 9, 1, 2}, 2, data), 0);
    EXPECT_EQ(data, (Bytes{1, 2}));
    EXPECT_EQ(GatewayTakeReadReply({5, 0}, 2, data), 5);
    EXPECT_EQ(GatewayTakeReadReply({0, 0, 9}, 2, data), -1);
}

TEST(CdsPorts, DefaultsFollowTheChannel) {
    EXPECT_EQ(TExternSchnittstelleCds3(3).DefaultPort(), 8004);
    EXPECT_EQ(CdsHostOf("Local"), "127.0.0.1");
    EXPECT_EQ(CdsHostOf("localhost"), "127.0.0.1");
    EXPECT_EQ(CdsHostOf("10.1.2.3"), "10.1.2.3");
}

}  // namespace
