// The RSLinx coupling over loopback TCP against the Logix-style stand-in: session,
// Forward_Open, the template search, the exchange of every scan in both directions from a
// simulation thread while the main thread handles the socket, and the faults a controller
// shows (a general status, a reply with another sequence count, a closed link), each told
// once and none hanging the scan. The frames are checked by tshark's dissector where tshark
// is installed, and the stand-in itself by the st-ethernet-ip client where node has it.

#include "couplings/ExternSchnittstelleRsl.h"

#include "../CouplingsTestSupport.h"
#include "LogixStandIn.h"
#include "NetTestSupport.h"
#include "core/MessageBoxes.h"
#include "core/ProgressMeldung.h"
#include "core/RunModes.h"
#include "symbols/SymList.h"
#include "symbols/SymbolsRegister.h"
#include "plc/blocks/SPSProgU.h"
#include "plc/blocks/UdtList.h"
#include "core/Meldungen.h"
#include "support/Messages.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <thread>

using namespace korvex::test;

namespace {

int32_t DintAt(TS7DB* db, int32_t byte) {
    const TPlcArea a = db->DataArea();
    // PLC memory: most significant byte first, downwards from top.
    return static_cast<int32_t>(static_cast<uint32_t>(*(a.top - byte)) << 24 | *(a.top - byte - 1) << 16 |
                                *(a.top - byte - 2) << 8 | *(a.top - byte - 3));
}
void SetDint(TS7DB* db, int32_t byte, int32_t v) {
    const TPlcArea a = db->DataArea();
    const auto u = static_cast<uint32_t>(v);
    *(a.top - byte) = static_cast<uint8_t>(u >> 24);
    *(a.top - byte - 1) = static_cast<uint8_t>(u >> 16);
    *(a.top - byte - 2) = static_cast<uint8_t>(u >> 8);
    *(a.top - byte - 3) = static_cast<uint8_t>(u);
}

class RslStandIn : public ::testing::Test {
protected:
    void SetUp() override {
        CouplingReset::Reset();
        EnsureQtApp();
        korvex::platform::MainFormQueue().Reopen();
        korvex::platform::MainFormQueue().SetHandler([](const PostedMessage& m) {
            korvex::HandleCoreMessage(m);
            return int64_t{0};
        });
        RegisterVclThread();
        korvex::symbols::RegisterSymbols();
        korvex::blocks::RegisterSpsProg();
        GlobalSymList().NewSymList();
        UdtList().ClearUpUdtList();
        TUdt* u = UdtList().CreateUserDefinedTypeBySym("Motor");
        u->DekloB()->AddNewLine("speed", StatDekla, "DINT");
        u->DekloB()->AddNewLine("state", StatDekla, "DINT");
        u->DekloB()->UpdateMainDekla();
        In = MakeDataBlock(10, {{"m1", "\"Motor\""}});
        Out = MakeDataBlock(11, {{"m1", "\"Motor\""}});
        Peer = std::make_unique<LogixStandIn>();
        Peer->AddStruct(7, "Motor", 0x5A11, 8, {{"speed", 0xC4, 0}, {"state", 0xC4, 4}});
        Peer->AddStruct(9, "Other", 0x0B0B, 4);
        Coupling = std::make_unique<TExternSchnittstelleRsl>(0);
        Coupling->EdName = "rsl";
        Coupling->PlcIpAdr = "127.  0.  0.  1";
        Coupling->EnipPort = Peer->Port;
        Coupling->DbInputs = "DB10";
        Coupling->DbOutputs = "DB11";
        Coupling->MakeUdtsAndDbs();
    }
    void TearDown() override {
        Coupling.reset();
        Peer.reset();
        RecordingMainForm::Discard();
        UdtList().ClearUpUdtList();
        GlobalSymList().NewSymList();
        CouplingReset::Reset();
    }
    // The main thread's events (socket and main form) until `cond` holds.
    bool Pump(const std::function<bool()>& cond, std::chrono::milliseconds bound = std::chrono::seconds(30)) {
        return PumpUntil([&] {
            korvex::platform::MainFormQueue().Drain();
            return cond();
        }, bound);
    }
    // `n` scans in a simulation thread of their own (receive, then send, as the scan does).
    void Scans(int n, const std::function<void(int)>& before = {}) {
        std::atomic<bool> done{false};
        std::thread sim([&] {
            for (int i = 0; i < n; ++i) {
                if (before) before(i);
                Coupling->Receive();
                Coupling->Send();
            }
            done = true;
        });
        const bool finished = Pump([&] { return done.load(); }, std::chrono::seconds(120));
        sim.join();
        ASSERT_TRUE(finished);
        korvex::platform::MainFormQueue().Drain();
    }

    RecordingMessages Messages;
    TS7DB* In = nullptr;
    TS7DB* Out = nullptr;
    std::unique_ptr<LogixStandIn> Peer;
    std::unique_ptr<TExternSchnittstelleRsl> Coupling;
};

TEST_F(RslStandIn, ConnectingFindsTheTemplatesAndGivesTheFacesTheirHandles) {
    Coupling->SetAktiv(true);
    EXPECT_TRUE(Coupling->WriteReceiver().Connected());
    EXPECT_TRUE(Coupling->ReadReceiver().Connected());
    EXPECT_EQ(Peer->ForwardOpens.load(), 2);
    EXPECT_EQ(Peer->Refused.load(), 0) << Peer->LastRefusal;
    const auto lines = Coupling->TemplateLines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].substr(0, 5), "Motor");
    const auto rows = Coupling->SummaryRows(true);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0], (std::vector<std::string>{"1", "DB10.m1", "Motor", "Motor", "8", "8", "OK"}));
    EXPECT_TRUE(Messages.Texts.empty()) << Messages.Texts.front();
    // Off: both connections are closed at the controller.
    Coupling->SetAktiv(false);
    EXPECT_TRUE(Pump([&] { return Peer->ForwardCloses.load() == 2; }, std::chrono::seconds(5)));
}

// What the progress window is told while the first connection searches the templates.
class TRecordedProgress : public korvex::IProgressView {
public:
    void ShowNames(const std::string& caption, const std::string& action, const std::string&) override {
        Names.push_back(caption + "|" + action);
    }
    void ShowAktBau(const std::string& unit, int32_t, int64_t) override { Units.push_back(unit); }
    void ShowItemBlind(const std::string& text) override {
        ++Items;
        LastItem = text;
    }
    void HideProgress() override { ++Hidden; }
    void ShowCancel(bool c) override { Cancellable = c; }
    std::vector<std::string> Names, Units;
    int Items = 0, Hidden = 0;
    std::string LastItem;
    bool Cancellable = false;
};

// The user's "Abbrechen" at the 100th instance.
class TCancellingProgress : public TRecordedProgress {
public:
    void ShowItemBlind(const std::string& text) override {
        TRecordedProgress::ShowItemBlind(text);
        if (Items == 100) {
            EXPECT_TRUE(Cancellable) << "the search can be cancelled";
            TProgressMeldung::Instance().RequestCancel();
        }
    }
};

// A slow controller (2 ms an answer, 8 s for the whole search) holds the connect no longer
// than the search's bound; the user's cancel ends it at once. Each time the templates found
// so far are used and the message list says where the search ended.
TEST_F(RslStandIn, TheTemplateSearchOfASlowControllerEndsAtItsBoundOrAtTheUsersCancel) {
    korvex::ClearAndCloseMeldungen();
    Peer->UnconnectedDelayMs = 2;
    Coupling->TemplateSearchBudgetMs = 300;
    auto t0 = std::chrono::steady_clock::now();
    Coupling->BConnectionClick();
    EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(3));
    ASSERT_TRUE(Coupling->WriteReceiver().Connected());
    EXPECT_EQ(Coupling->TemplateLines().size(), 2u);
    auto list = korvex::MeldungenSnapshot();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_NE(list[0].Text.find("nach 300 ms abgebrochen"), std::string::npos) << list[0].Text;
    EXPECT_TRUE(Messages.Texts.empty()) << "no box";

    korvex::ClearAndCloseMeldungen();
    Coupling->TemplateSearchBudgetMs = 60000;
    TCancellingProgress view;
    TProgressMeldung::Instance().SetView(&view);
    t0 = std::chrono::steady_clock::now();
    Coupling->BCheckDataTypesInPLCClick();
    TProgressMeldung::Instance().SetView(nullptr);
    EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(3));
    EXPECT_EQ(view.Items, 100);
    EXPECT_FALSE(view.Cancellable) << "not after the search";
    list = korvex::MeldungenSnapshot();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_NE(list[0].Text.find("abgebrochen (Suche bei Instanz 10"), std::string::npos) << list[0].Text;
    EXPECT_EQ(Coupling->TemplateLines().size(), 2u);
    korvex::ClearAndCloseMeldungen();
}

TEST_F(RslStandIn, TheTemplateSearchShowsEachInstanceAndEachTemplateFoundThenHidesItsWindow) {
    TRecordedProgress view;
    TProgressMeldung::Instance().SetView(&view);
    Coupling->BConnectionClick();
    TProgressMeldung::Instance().SetView(nullptr);
    ASSERT_TRUE(Coupling->WriteReceiver().Connected());
    EXPECT_EQ(view.Names, (std::vector<std::string>{"Suche nach allen Datentype in der SPS|Datentyp:"})) << "one search";
    EXPECT_EQ(view.Items, 4095);
    EXPECT_EQ(view.LastItem, "4095");
    EXPECT_EQ(view.Units, (std::vector<std::string>{"7", "Motor", "9", "Other"}));
    EXPECT_EQ(view.Hidden, 1);
    EXPECT_FALSE(TProgressMeldung::Instance().Visible());
    EXPECT_EQ(Coupling->TemplateLines().size(), 2u);
}

TEST_F(RslStandIn, AThousandScansCarryTheValuesBothWays) {
    Coupling->SetAktiv(true);
    ASSERT_TRUE(Coupling->GetAktiv());
    SetDint(In, 4, 0x01020304);
    // Each scan writes its number into DB10.m1.speed; the controller's tag comes back into DB11.
    Scans(1000, [&](int i) { SetDint(In, 0, i + 1); });
    EXPECT_TRUE(Messages.Texts.empty()) << Messages.Texts.front();
    // A write that is not answered by the next scan lets that scan pass (one at most): at
    // least every other scan writes, and two scans more send the last value for certain.
    EXPECT_GE(Peer->Writes.load(), 500);
    Scans(2);
    EXPECT_TRUE(Pump([&] { return Peer->Writes.load() == Coupling->WriteReceiver().FCommandCounter.FConnectionSendCnt.load(); },
                     std::chrono::seconds(5)));
    // The next read brings back what the controller holds now (a read that is not answered
    // in time leaves the block as it is: a loaded machine may need a scan more).
    for (int k = 0; k < 20 && (k == 0 || DintAt(Out, 0) != 1000); ++k) Scans(1);
    EXPECT_GE(Peer->Reads.load(), 1003);
    const auto tag = Peer->TagData("Motor");
    // The controller holds little-endian values of the last write.
    const int32_t written = tag[0] | tag[1] << 8 | tag[2] << 16 | tag[3] << 24;
    EXPECT_EQ(written, 1000);
    EXPECT_EQ(std::vector<uint8_t>(tag.begin() + 4, tag.end()), (std::vector<uint8_t>{4, 3, 2, 1}));
    EXPECT_EQ(DintAt(Out, 4), 0x01020304);
    // Read back in the PLC's byte order.
    EXPECT_EQ(DintAt(Out, 0), 1000);
    EXPECT_EQ(Coupling->WriteReceiver().Client.WrongSequence.load(), 0);
}

struct TFaultCase {
    const char* name;
    std::function<void(LogixStandIn&)> arm;
    const char* message;
    bool staysActive;
};

class RslStandInFaults : public RslStandIn, public ::testing::WithParamInterface<TFaultCase> {};

TEST_P(RslStandInFaults, EachFaultIsToldOnceAndNoScanHangs) {
    Coupling->SetAktiv(true);
    ASSERT_TRUE(Coupling->GetAktiv());
    Scans(3);
    ASSERT_TRUE(Messages.Texts.empty()) << Messages.Texts.front();
    GetParam().arm(*Peer);
    const auto start = std::chrono::steady_clock::now();
    Scans(5);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
    ASSERT_TRUE(Pump([&] { return !Messages.Texts.empty(); }, std::chrono::seconds(5)));
    Scans(1);
    Pump([] { return false; }, std::chrono::milliseconds(50));
    EXPECT_EQ(Messages.Count(GetParam().message), 1) << (Messages.Texts.empty() ? "" : Messages.Texts.front());
    EXPECT_EQ(Coupling->GetAktiv(), GetParam().staysActive);
}

INSTANTIATE_TEST_SUITE_P(
    Controller, RslStandInFaults,
    ::testing::Values(
        TFaultCase{"StatusOfATag", [](LogixStandIn& p) { p.SetTagStatus("Motor", 0x04); }, "0x04 Path segment error", false},
        TFaultCase{"ElementaryReply", [](LogixStandIn& p) { p.SetTagType("Motor", 0xC3); }, "ohne Ziel verworfen", false},
        TFaultCase{"WrongSequence", [](LogixStandIn& p) { p.WrongSequenceOnce = 1; }, "verworfen", true},
        TFaultCase{"ClosedLink", [](LogixStandIn& p) { p.DropConnections(); }, "DTL_CONN_FAILD", true}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(RslStandIn, AnUnansweredWriteLetsOneScanPassAndGoesOutOnTheSecond) {
    Coupling->SetAktiv(true);
    Scans(1);
    ASSERT_TRUE(Pump([&] { return Peer->Writes.load() == 1; }, std::chrono::seconds(5)));
    Peer->Silent = true;
    auto& sent = Coupling->WriteReceiver().FCommandCounter.FConnectionSendCnt;
    const int before = sent.load();
    Scans(1);  // its write stays unanswered
    EXPECT_EQ(sent.load(), before + 1);
    Coupling->ReadWaitMs = 10;
    Scans(1);  // passes
    EXPECT_EQ(sent.load(), before + 1);
    Scans(1);  // sends again
    EXPECT_EQ(sent.load(), before + 2);
    EXPECT_EQ(Coupling->WriteReceiver().FCommandCounter.FZqPacketProcTimeOutCnt.load(), 2);
}

TEST_F(RslStandIn, AClosedLinkDropsThePanelsAndTheNextScanConnectsAgain) {
    Coupling->SetAktiv(true);
    Scans(2);
    Peer->DropConnections();
    ASSERT_TRUE(Pump([&] { return !Coupling->ReadReceiver().Connected() && !Coupling->WriteReceiver().Connected(); },
                     std::chrono::seconds(5)));
    Messages.Texts.clear();
    const int opens = Peer->ForwardOpens.load();
    Scans(3);
    EXPECT_TRUE(Coupling->ReadReceiver().Connected());
    EXPECT_TRUE(Coupling->WriteReceiver().Connected());
    EXPECT_EQ(Peer->ForwardOpens.load(), opens + 2);
}

// The two connections notice a closed link one after the other, and the first may stand
// again before the second noticed: the outage is told once all the same, and the next one,
// after both answered again, is told again.
TEST_F(RslStandIn, EachOutageIsToldOnceAlsoWhenTheConnectionsNoticeItOneAfterTheOther) {
    Coupling->SetAktiv(true);
    Scans(3);
    ASSERT_TRUE(Messages.Texts.empty()) << Messages.Texts.front();
    for (int outage = 1; outage <= 2; ++outage) {
        Peer->DropConnections();
        ASSERT_TRUE(Pump([&] { return Messages.Count("DTL_CONN_FAILD") == outage; }, std::chrono::seconds(5)));
        // Scans until both connections stand and answered: the second notices its loss on
        // its own time, while the first may be connected already.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (Coupling->FLinkLostTold && std::chrono::steady_clock::now() < deadline) Scans(1);
        EXPECT_FALSE(Coupling->FLinkLostTold) << "outage " << outage << " never ended";
        EXPECT_EQ(Messages.Count("DTL_CONN_FAILD"), outage) << Messages.Texts.back();
    }
}

TEST_F(RslStandIn, TheFramesAreWellFormedForADissector) {
    ASSERT_FALSE(RunCommand("command -v tshark").empty()) << "tshark is not installed (scripts/install-deps.sh)";
    TempFolder dir;
    const std::string file = (dir.Path() / "rsl.pcap").string();
    // A fresh stand-in that records every frame.
    Coupling.reset();
    Peer.reset();
    PcapFile pcap(file, 44818);
    Peer = std::make_unique<LogixStandIn>(&pcap);
    Peer->AddStruct(7, "Motor", 0x5A11, 8, {{"speed", 0xC4, 0}, {"state", 0xC4, 4}});
    Coupling = std::make_unique<TExternSchnittstelleRsl>(0);
    Coupling->PlcIpAdr = "127.0.0.1";
    Coupling->EnipPort = Peer->Port;
    Coupling->DbInputs = "DB10";
    Coupling->DbOutputs = "DB11";
    Coupling->MakeUdtsAndDbs();
    Coupling->SetAktiv(true);
    Scans(20, [&](int i) { SetDint(In, 4, i); });
    Coupling->SetAktiv(false);
    Pump([&] { return Peer->ForwardCloses.load() == 2; }, std::chrono::seconds(5));
    Peer.reset();
    pcap.Close();
    const std::string all = RunCommand("tshark -r " + file + " -d tcp.port==44818,enip 2>&1 | wc -l");
    EXPECT_GT(std::atoi(all.c_str()), 100) << all;
    const std::string bad = RunCommand("tshark -r " + file +
                                       " -d tcp.port==44818,enip -Y '_ws.malformed || _ws.expert.severity >= warning' "
                                       "-T fields -e frame.number -e _ws.expert.message 2>/dev/null");
    EXPECT_EQ(bad, "");
    const std::string cip = RunCommand("tshark -r " + file + " -d tcp.port==44818,enip -Y 'cip.service == 0x0a' 2>&1 | wc -l");
    EXPECT_GE(std::atoi(cip.c_str()), 20) << cip;
}

TEST_F(RslStandIn, TheStandInServesTheStEthernetIpClientAndItsReadTagEqualsOurs) {
    const std::filesystem::path dir = std::filesystem::path(KORVEX_SOURCE_DIR) / "tests/couplings/peer/st-ethernet-ip";
    ASSERT_TRUE(!RunCommand("command -v node").empty() && std::filesystem::exists(dir / "node_modules/st-ethernet-ip"))
        << "node or st-ethernet-ip (npm ci in " << dir << ") is not installed (scripts/install-deps.sh)";
    // The client talks to port 44818 only: the stand-in listens there on an address of its own.
    LogixStandIn peer(nullptr, "127.0.0.77", 44818);
    ASSERT_NE(peer.Port, 0) << "127.0.0.77:44818 is taken";
    peer.Slot = 0;
    peer.AddStruct(7, "Motor", 0x5A11, 8, {{"speed", 0xC4, 0}, {"state", 0xC4, 4}});
    peer.SetTagData("Motor", {0x39, 0x30, 0, 0, 1, 0, 0, 0});
    peer.AddElementary("Count", 0xC4, {0x2A, 0, 0, 0});
    const std::string out = RunCommand("cd " + dir.string() + " && timeout 60 node check.js 127.0.0.77 0 2>&1");
    EXPECT_NE(out.find("NAME 1756-L83E/B Stand-in"), std::string::npos) << out;
    EXPECT_NE(out.find("TAGS Count,Motor"), std::string::npos) << out;
    EXPECT_NE(out.find("READ {\"speed\":12345,\"state\":1}"), std::string::npos) << out;
    EXPECT_NE(out.find("COUNT 42"), std::string::npos) << out;
    EXPECT_NE(out.find("DONE"), std::string::npos) << out;
    const auto tag = peer.TagData("Motor");
    EXPECT_EQ(tag[0] | tag[1] << 8, 4242) << "its write reached the tag";
    EXPECT_EQ(peer.Refused.load(), 0) << peer.LastRefusal;
    EXPECT_EQ(peer.ReadServiceOf("Motor"), korvex::cip::ReadTagRequest("Motor")) << out;
}

}  // namespace
