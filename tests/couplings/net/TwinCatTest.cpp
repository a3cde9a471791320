// The TwinCAT coupling over real loopback sockets against the ADS stand-in: every exchange
// mode for many scans, the refusals (a wrong invoke id, a short answer, an ADS error, a
// closed link: one message each, and the coupling connects again), and the frames through
// tshark's AMS dissector.

#include "couplings/ExternTwinCat.h"

#include <gtest/gtest.h>

#include "AdsStandIn.h"
#include "NetTestSupport.h"
#include "core/Meldungen.h"
#include "couplings/CdsGlobalVars.h"
#include "support/Messages.h"
#include "support/SignalState.h"
#include "support/Signals.h"
#include "support/TempFolder.h"
#include "../CouplingsTestSupport.h"

namespace {

using namespace korvex::cds;
using korvex::test::AdsStandIn;
using Bytes = std::vector<uint8_t>;

class TwinCat : public ::testing::Test {
protected:
    void SetUp() override {
        korvex::test::EnsureQtApp();
        korvex::test::CouplingReset::Reset();
        // The image is global and outlives a test, so bytes left by an earlier one would otherwise
        // show up here.
        CdsGlobalVarImage(0).ClearImage();
    }
    void TearDown() override {
        if (C) C->Trennen();
        C.reset();
        korvex::test::CouplingReset::Reset();
    }
    void Make(AdsStandIn& s) {
        C = std::make_unique<TExternTwinCat>(0);
        C->EdName = "tc";
        C->HostOverride = "127.0.0.1";
        C->RouterPort = s.Port;
        C->PartnerAdr = "127.0.0.1.1.1";
        C->PartnerPort = 851;
        C->TimeoutMs = 3000;
    }
    // A failed ASSERT leaves only this helper; the calling test runs on with an inactive coupling.
    void Connect() {
        C->SetAktiv(true);
        ASSERT_TRUE(C->GetAktiv()) << C->LastError();
    }
    std::unique_ptr<TExternTwinCat> C;
    korvex::test::RecordingMessages Messages;
};

TEST_F(TwinCat, MapModeExchangesTheFlagBlocksEveryScan) {
    AdsStandIn s;
    Make(s);
    // The pieces are packed without a gap from flag byte 100: image bytes 12..19 go to 100..107
    // and 40..43 to 108..111. Image byte 43 is therefore block[11] below.
    C->InputMapping.SetMStartByteAdr(100);
    C->InputMapping.AddPiece(12, 8);
    C->InputMapping.AddPiece(40, 4);
    C->OutputMapping.SetMStartByteAdr(200);
    C->OutputMapping.AddPiece(0, 4);
    Connect();
    for (int scan = 0; scan < 1000; ++scan) {
        CdsGlobalVarImage(0).ICdsBytes()[12] = static_cast<uint8_t>(scan);
        CdsGlobalVarImage(0).ICdsBytes()[43] = static_cast<uint8_t>(scan + 1);
        // Set before Receive, so the same scan must deliver it. The value wraps at 256 (scan 100
        // gives 300, stored as 44) and differs from the previous scan's, so a stale answer is
        // noticed.
        s.SetMemory(0x4020, 200, {static_cast<uint8_t>(scan * 3), 0, 0, 9});
        C->Receive();
        C->Send();
        ASSERT_TRUE(C->GetAktiv()) << "scan " << scan << ": " << C->LastError();
        ASSERT_EQ(CdsGlobalVarImage(0).QCdsBytes()[0], static_cast<uint8_t>(scan * 3));
        const Bytes block = s.Memory(0x4020, 100, 12);
        ASSERT_EQ(block[0], static_cast<uint8_t>(scan));
        ASSERT_EQ(block[11], static_cast<uint8_t>(scan + 1)) << "image bytes 40..43 follow 12..19";
    }
    EXPECT_EQ(C->CountSend.load(), 1000);
    EXPECT_EQ(C->CountRece.load(), 1000);
    EXPECT_EQ(Messages.Texts.size(), 0u);
}

TEST_F(TwinCat, ByteByByteSegmentsGoInOneSumWriteAndOneSumReadPerScan) {
    AdsStandIn s;
    Make(s);
    C->SetByteByByte(true);
    C->ExportFormat = TExportFormat::efText;
    // A segment names its first and last byte, both included: 4..7 and 20..27. The scans check
    // byte 27, the last of the second segment, and output byte 8, the first of the second output
    // segment.
    C->InSymSegments.Segments = {{mbEing, 4, 7, 0, 0, 0}, {mbEing, 20, 27, 0, 0, 0}};
    C->InSymSegments.Transfer = true;
    C->OutSymSegments.Segments = {{mbAusg, 0, 3, 0, 0, 0}, {mbAusg, 8, 11, 0, 0, 0}};
    C->OutSymSegments.Transfer = true;
    Connect();
    for (int scan = 0; scan < 1000; ++scan) {
        *ImageByte(EAdr, 5) = static_cast<uint8_t>(scan);
        *ImageByte(EAdr, 27) = 0x5A;
        s.SetMemory(0xF030, 8, {static_cast<uint8_t>(scan + 7)});
        C->Receive();
        C->Send();
        ASSERT_TRUE(C->GetAktiv()) << C->LastError();
        ASSERT_EQ(s.Memory(0xF020, 5, 1)[0], static_cast<uint8_t>(scan));
        ASSERT_EQ(*ImageByte(AAdr, 8), static_cast<uint8_t>(scan + 7));
    }
    EXPECT_EQ(s.Memory(0xF020, 27, 1)[0], 0x5A);
    // Two segments each way still cost one request per direction and scan, and no plain read or
    // write may be mixed in.
    EXPECT_EQ(s.SumWrites.load(), 1000);
    EXPECT_EQ(s.SumReads.load(), 1000);
    EXPECT_EQ(s.Writes.load() + s.Reads.load(), 0);
}

// "Very Simple" exchanges two data blocks: an answer for a block that does not exist is not
// taken, and the message says which block and where it is set; the coupling goes off once.
TEST_F(TwinCat, AnAnswerForAMissingBlockIsRefusedNamingItsSetting) {
    // The message list is shared by the whole process; it must start empty for the count of one
    // below to hold.
    korvex::ClearAndCloseMeldungen();
    AdsStandIn s;
    Make(s);
    korvex::test::MakeDataBlock(5, {{"a", "DINT"}});
    C->SetVerySimple(true);
    // Block 5 was just made, so sending has its source. Block 99 was not, which only matters once
    // an answer has to be stored, so Connect still succeeds.
    C->Send_DbNr_Raw = 5;
    C->Receive_DbNr_Raw = 99;
    C->Receive_Groesse = 4;
    Connect();
    C->Send();
    C->Receive();
    EXPECT_FALSE(C->GetAktiv());
    const auto list = korvex::MeldungenSnapshot();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_NE(list[0].Text.find("Antwort nicht übernommen: DB 99 in Korvex nicht vorhanden!"), std::string::npos)
        << list[0].Text;
    EXPECT_NE(list[0].Text.find("\"SPS -> Korvex\""), std::string::npos) << list[0].Text;
    // The coupling is already off; another scan must not repeat the message.
    C->Receive();
    EXPECT_EQ(korvex::MeldungenSnapshot().size(), 1u);
    korvex::ClearAndCloseMeldungen();
}

TEST_F(TwinCat, ByteByByteBlockAndVerySimpleUseWriteAndRead) {
    AdsStandIn s;
    Make(s);
    C->SetByteByByte(true);
    C->ExportFormat = TExportFormat::efText;
    // Input bytes 2..5 go to offsets 10..13, and offsets 30..31 come back into output bytes 0..1.
    // The scans check one byte inside each range: input 3 at offset 11, output 1 from offset 31.
    C->Send_Start = 2;
    C->Send_Groesse = 4;
    C->DestinMbNr = 10;
    C->Receive_Start = 0;
    C->Receive_Groesse = 2;
    C->SourceMbNr = 30;
    Connect();
    for (int scan = 0; scan < 1000; ++scan) {
        *ImageByte(EAdr, 3) = static_cast<uint8_t>(scan);
        s.SetMemory(0xF030, 31, {static_cast<uint8_t>(~scan)});
        C->Receive();
        C->Send();
        ASSERT_TRUE(C->GetAktiv()) << C->LastError();
        ASSERT_EQ(s.Memory(0xF020, 11, 1)[0], static_cast<uint8_t>(scan)) << "input byte 3 at offset 10 + 1";
        ASSERT_EQ(*ImageByte(AAdr, 1), static_cast<uint8_t>(~scan));
    }
    EXPECT_EQ(s.Writes.load(), 1000);
    EXPECT_EQ(s.Reads.load(), 1000);
}

TEST_F(TwinCat, EachRefusalIsOneMessageAndTheCouplingConnectsAgain) {
    AdsStandIn s;
    Make(s);
    C->OutputMapping.SetMStartByteAdr(0);
    C->OutputMapping.AddPiece(0, 4);
    struct Fault {
        const char* what;
        std::function<void()> arm;
        const char* text;
    } faults[] = {
        {"wrong invoke id", [&] { s.WrongInvokeOnce = 1; }, "Invoke-Id"},
        {"short answer", [&] { s.ShortAnswerOnce = 1; }, "Datenlänge"},
        {"ADS error", [&] { s.ErrorGroup = 0x4020; s.ErrorCode = 0x748; }, "$0748\r\nads-port not opened"},
        {"closed link", [&] { s.CloseAfterAnswers = 0; }, "Verbindung vom Partner geschlossen"},
    };
    // Each round connects afresh and first makes one good exchange, which also proves recovery
    // from the fault before it. Only then is the fault armed, so the next Receive is the one that
    // meets it.
    for (const Fault& f : faults) {
        // Both lists are emptied so that the hits counted below belong to this fault alone.
        Messages.Texts.clear();
        korvex::ClearAndCloseMeldungen();
        Connect();
        C->Receive();
        ASSERT_TRUE(C->GetAktiv()) << f.what << ": " << C->LastError();
        f.arm();
        C->Receive();
        if (std::string(f.what) == "closed link") {
            // The close arrives as the link's event; the next request finds no link.
            EXPECT_TRUE(korvex::test::PumpUntil([&] { return !C->GetAktiv(); }, std::chrono::seconds(10))) << f.what;
        }
        EXPECT_FALSE(C->GetAktiv()) << f.what;
        EXPECT_NE(C->LastError().find(f.text), std::string::npos) << f.what << ": " << C->LastError();
        int hits = 0;
        for (const auto& t : korvex::MeldungenSnapshot()) hits += t.Text.find(f.text) != std::string::npos ? 1 : 0;
        EXPECT_EQ(hits, 1) << f.what;
        // The error group stays armed until it is cleared; left set, it would spoil the good
        // exchange of the next round.
        s.ErrorGroup = 0;
    }
    // The last fault has no later round to prove the recovery, so it is shown here.
    Connect();
    C->Receive();
    EXPECT_TRUE(C->GetAktiv());
}

TEST_F(TwinCat, StateThreadShowsTheRuntimeState) {
    AdsStandIn s;
    s.State = 5;
    Make(s);
    Connect();
    // The test calls neither Receive nor Send, so these state requests come from the coupling
    // itself; more than two show that it keeps asking.
    EXPECT_TRUE(korvex::test::PumpUntil([&] { return s.States.load() > 2; }));
    EXPECT_EQ(korvex::ads::AdsStateText(C->AdsState), "RUN");
    EXPECT_EQ(C->ReadStateResult.load(), 0u);
}

TEST_F(TwinCat, FramesDecodeCleanlyInTheAmsDissector) {
    const std::string tshark = korvex::test::RunCommand("command -v tshark");
    ASSERT_FALSE(tshark.empty()) << "tshark is not installed (scripts/install-deps.sh)";
    korvex::test::TempFolder folder("korvex-ads-");
    korvex::test::PcapFile pcap(folder / "ads.pcap", 48898);
    AdsStandIn s(&pcap);
    Make(s);
    C->InputMapping.SetMStartByteAdr(100);
    C->InputMapping.AddPiece(0, 4);
    C->OutputMapping.SetMStartByteAdr(200);
    C->OutputMapping.AddPiece(0, 4);
    Connect();
    for (int i = 0; i < 5; ++i) {
        C->Receive();
        C->Send();
    }
    // Disconnected before the mode changes; the second session adds the sum requests, which travel
    // as ReadWrite.
    C->Trennen();
    C->SetByteByByte(true);
    C->InSymSegments.Segments = {{mbEing, 0, 3, 0, 0, 0}, {mbEing, 8, 15, 0, 0, 0}};
    C->InSymSegments.Transfer = true;
    C->OutSymSegments.Segments = {{mbAusg, 0, 3, 0, 0, 0}};
    C->OutSymSegments.Transfer = true;
    Connect();
    C->Receive();
    C->Send();
    C->Trennen();
    // Closed before tshark reads the file.
    pcap.Close();
    const std::string out = korvex::test::RunCommand("tshark -r " + (folder / "ads.pcap").string() +
                                                     " -d tcp.port==48898,ams -T fields -e ams.cmdid -e _ws.expert.message 2>&1");
    EXPECT_EQ(out.find("tshark:"), std::string::npos) << out;
    // Each request and answer is one AMS frame: Read (2), Write (3), ReadState (4), ReadWrite (9).
    int frames = 0;
    // One line per frame; the step past each newline found keeps the search from finding it again.
    for (std::size_t at = 0; (at = out.find('\n', at)) != std::string::npos; ++at) ++frames;
    // Five scans with a read and a write, each a request and an answer, give 20 frames, and the
    // single sum scan gives 4 more. State requests come on top in a number that depends on timing,
    // hence a lower bound.
    EXPECT_GE(frames, 24) << out;
    // The newline ties the digit to the start of a line, where the command id stands.
    EXPECT_NE(out.find("\n9"), std::string::npos) << out;
    EXPECT_NE(out.find("\n3"), std::string::npos) << out;
    EXPECT_EQ(out.find("Malformed"), std::string::npos) << out;
    EXPECT_EQ(out.find("Warn"), std::string::npos) << out;
}

// The stand-in itself is checked by a public ADS client (ads-client, raw mode, a local NetId).
TEST_F(TwinCat, TheStandInAnswersAPublicAdsClient) {
    const std::filesystem::path dir = std::filesystem::path(KORVEX_SOURCE_DIR) / "tests/couplings/peer/ads-client";
    // A missing client fails the test instead of skipping it.
    ASSERT_TRUE(!korvex::test::RunCommand("command -v node").empty() && std::filesystem::exists(dir / "node_modules/ads-client"))
        << "node or ads-client (npm ci in " << dir << ") is not installed (scripts/install-deps.sh)";
    AdsStandIn s;
    const std::string out =
        korvex::test::RunCommand("timeout 60 node " + (dir / "check.js").string() + " " + std::to_string(s.Port) + " 2>&1");
    EXPECT_NE(out.find("done"), std::string::npos) << out;
    EXPECT_EQ(out.find("fail"), std::string::npos) << out;
    for (const char* c : {"ok writeRaw and readRaw", "ok writeRawMulti", "ok readRawMulti", "ok an unknown index group"})
        EXPECT_NE(out.find(c), std::string::npos) << c << "\n" << out;
    // The script's one multi write and one multi read must each arrive as a single sum request.
    EXPECT_EQ(s.SumWrites.load(), 1);
    EXPECT_EQ(s.SumReads.load(), 1);
}

}  // namespace
