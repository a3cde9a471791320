// The Modbus TCP coupling against a scripted socket: the frames it sends, how registers map
// onto the blocks, and how it treats responses, good and hostile.

#include "couplings/ExternSchnittstelleModbusTcp.h"

#include "CouplingsTestSupport.h"
#include "FakeTransport.h"
#include "Pcap.h"
#include "core/MakroExceptionBase.h"
#include "core/Meldungen.h"
#include "support/Messages.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

using namespace korvex::test;

namespace {

// Builds a whole response frame: transaction id high byte first, protocol id 0, length, unit 1,
// function code, then `pdu`, which is what follows the function code. The length counts unit and
// function code too, hence size + 2: Response(1, 3, {2, 0x12, 0x34}) gives 00 01 00 00 00 05 01 03
// 02 12 34, 11 bytes. A byte count inside `pdu` is the caller's and is not checked, so a test can
// send a wrong one in an otherwise well-framed response.
std::vector<uint8_t> Response(uint16_t tid, uint8_t function, std::vector<uint8_t> pdu) {
    const uint8_t head[] = {static_cast<uint8_t>(tid >> 8), static_cast<uint8_t>(tid), 0, 0,
                            static_cast<uint8_t>((pdu.size() + 2) >> 8), static_cast<uint8_t>(pdu.size() + 2), 1,
                            function};
    std::vector<uint8_t> f;
    f.reserve(sizeof head + pdu.size());
    f.insert(f.end(), std::begin(head), std::end(head));
    f.insert(f.end(), pdu.begin(), pdu.end());
    return f;
}

class ModbusTcp : public ::testing::Test {
protected:
    // Every test starts connected and with one client socket. The coupling has to exist before
    // `Clients.at(0)` is read, since `at` throws on an empty list. A failed assertion here keeps
    // the test body from running.
    void SetUp() override {
        CouplingReset::Reset();
        Coupling = std::make_unique<TExternSchnittstelleModbusTcp>(0);
        Socket = Transports.Clients.at(0);
        Coupling->Tcp_FremdeAdr = "127.0.0.1";
        Coupling->Verbinden();
        ASSERT_TRUE(Coupling->GetAktiv());
    }
    // Destroys the coupling while the fake transports and the message recorder still exist, and
    // only then resets the shared coupling state.
    void TearDown() override {
        Coupling.reset();
        CouplingReset::Reset();
    }

    FakeTransports Transports;
    RecordingMessages Messages;
    std::unique_ptr<TExternSchnittstelleModbusTcp> Coupling;
    // Not owned: points at the first client in `Transports`, and is the tests' handle for reading
    // requests and delivering responses.
    FakeTcpClient* Socket = nullptr;
};

// A write request has 13 bytes before its values: 7 of header, the function code, 2 for the start,
// 2 for the quantity and 1 for the byte count. DINT + DINT + INT is 10 bytes, so 5 registers and
// 13 + 10 = 23 bytes. The length field leaves out the first 6 bytes, which makes it 7 + 2 * 5 =
// 17.
TEST_F(ModbusTcp, WriteRequestFramesTheInputBlock) {
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, std::string>> lines;
        uint16_t qty;
        size_t frame;
    } cases[] = {
        {"10 bytes", {{"a", "DINT"}, {"b", "DINT"}, {"c", "INT"}}, 5, 23},
        {"one INT", {{"a", "INT"}}, 1, 15},
    };
    uint16_t nr = 10;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MakeDataBlock(nr, c.lines);
        // The number moves on after use, so each case has a block of its own.
        Coupling->Send_DbNr_Raw = nr++;
        Coupling->StartRegsInput = 300;
        Coupling->Send();
        // Taking the frames also empties the list, so the next case again expects exactly one.
        auto w = Socket->TakeWritten();
        ASSERT_EQ(w.size(), 1u);
        const auto& f = w[0];
        ASSERT_EQ(f.size(), c.frame);
        EXPECT_EQ(f[7], 16);
        EXPECT_EQ((f[8] << 8 | f[9]), 300) << "starting register";
        EXPECT_EQ((f[10] << 8 | f[11]), c.qty);
        EXPECT_EQ(f[12], 2 * c.qty) << "byte count";
        EXPECT_EQ((f[4] << 8 | f[5]), 7 + 2 * c.qty) << "length field";
    }
}

TEST_F(ModbusTcp, RegistersAreTheLittleEndianWordsOfTheLayoutSentBigEndian) {
    TS7DB* db = MakeDataBlock(5, {{"d", "DINT"}, {"b0", "BYTE"}, {"b1", "BYTE"}, {"w", "WORD"}});
    // All eight bytes differ, so any swap of bytes or words shows up in the comparison. In the
    // block the DINT is 0x11223344, high byte first.
    const uint8_t plc[] = {0x11, 0x22, 0x33, 0x44, 0xA1, 0xB2, 0x12, 0x34};
    for (int i = 0; i < 8; ++i) db->SetByteAtPos(i, plc[i]);
    Coupling->Send_DbNr_Raw = 5;
    Coupling->Send();
    auto w = Socket->TakeWritten();
    ASSERT_EQ(w.size(), 1u);
    // Skips the 13 bytes before the register values.
    const std::vector<uint8_t> values(w[0].begin() + 13, w[0].end());
    // The DINT low word first; two BYTEs as (byte 2i+1) * 256 + byte 2i; the WORD as it is.
    EXPECT_EQ(values, (std::vector<uint8_t>{0x33, 0x44, 0x11, 0x22, 0xB2, 0xA1, 0x12, 0x34}));
}

// A read request is always 12 bytes, as it carries only start and quantity after the function
// code. The quantity comes from the block: DINT + WORD is 6 bytes, so 3 registers.
TEST_F(ModbusTcp, ReadResponseFillsTheOutputBlockAndTransactionIdsWrap) {
    TS7DB* out = MakeDataBlock(6, {{"d", "DINT"}, {"w", "WORD"}});
    Coupling->Receive_DbNr_Raw = 6;
    Coupling->StartRegOutput = 40;
    Coupling->Receive();
    auto w = Socket->TakeWritten();
    ASSERT_EQ(w.size(), 1u);
    EXPECT_EQ(w[0].size(), 12u);
    EXPECT_EQ((w[0][0] << 8 | w[0][1]), 1) << "the first request after creation";
    EXPECT_EQ(w[0][7], 3);
    EXPECT_EQ((w[0][10] << 8 | w[0][11]), 3);

    // The request had id 1, yet a response with id 0x7FFF is taken: the id is not matched, but the
    // next request counts on from it. That lets the test reach the wrap without 32767 requests.
    Socket->Arrive(Response(0x7FFF, 3, {6, 0x33, 0x44, 0x11, 0x22, 0xBE, 0xEF}));
    EXPECT_EQ(Coupling->LiEmpfangen, 1);
    const uint8_t expect[] = {0x11, 0x22, 0x33, 0x44, 0xBE, 0xEF};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(out->GetByteAtPos(i), expect[i]) << i;
    // These hold the registers as they came over the wire, low word first, whereas the block above
    // has the two words of the DINT exchanged.
    EXPECT_EQ(Coupling->OutputModul1, 0x3344);
    EXPECT_EQ(Coupling->OutputModul2, 0x1122);

    Coupling->Receive();
    w = Socket->TakeWritten();
    ASSERT_EQ(w.size(), 1u);
    EXPECT_EQ((w[0][0] << 8 | w[0][1]), 0) << "after 32767 comes 0";
}

// What the coupling sends, and the answers it takes, decode in a real Modbus/TCP dissector
// without a malformed packet or an expert warning.
TEST_F(ModbusTcp, RequestsAndTheirAnswersAreWellFormedForADissector) {
    // Without tshark the test fails instead of being skipped.
    ASSERT_FALSE(RunCommand("command -v tshark").empty()) << "tshark is not installed (scripts/install-deps.sh)";
    MakeDataBlock(5, {{"a", "DINT"}, {"b", "WORD"}});
    MakeDataBlock(6, {{"a", "DINT"}, {"b", "WORD"}});
    Coupling->Send_DbNr_Raw = 5;
    Coupling->Receive_DbNr_Raw = 6;
    Coupling->StartRegsInput = 10;
    Coupling->StartRegOutput = 10;
    TempFolder folder("korvex-mbtcp-");
    PcapFile pcap(folder.Path() / "mbtcp.pcap", 502);
    for (uint16_t scan = 0; scan < 3; ++scan) {
        Coupling->Receive();
        Coupling->Send();
        for (const auto& request : Socket->TakeWritten()) {
            pcap.Add(request, true, false);
            // The answer repeats the id of its request, so the dissector can pair the two.
            const uint16_t tid = static_cast<uint16_t>(request[0] << 8 | request[1]);
            // Byte 7 is the function code. The read answer carries 6 bytes for 3 registers; the
            // write answer repeats start 10 and quantity 3, matching the settings and the 6-byte
            // block above.
            const auto answer = request[7] == 3 ? Response(tid, 3, {6, 0x33, 0x44, 0x11, 0x22, 0xAB, 0xCD})
                                                : Response(tid, 16, {0, 10, 0, 3});
            pcap.Add(answer, true, true);
            Socket->Arrive(answer);
        }
    }
    // Flushes the capture to disk; tshark would otherwise read a file that may be cut short.
    pcap.Close();
    // Three scans with two requests each: answers to writes count as received too, not just those
    // to reads.
    EXPECT_EQ(Coupling->LiEmpfangen, 6);
    const std::string out = RunCommand("tshark -r " + (folder.Path() / "mbtcp.pcap").string() +
                                       " -T fields -e mbtcp.trans_id -e modbus.func_code -e _ws.expert.message 2>&1");
    int requests16 = 0, requests3 = 0;
    // The tab in the pattern ties the match to a field after the first, so a transaction id of 16,
    // or of 3 in the next loop, is not counted as a function code.
    for (size_t at = 0; (at = out.find("\t16", at)) != std::string::npos; ++at) ++requests16;
    for (size_t at = 0; (at = out.find("\t3", at)) != std::string::npos; ++at) ++requests3;
    EXPECT_EQ(requests16, 6) << out;  // three requests and their answers
    EXPECT_EQ(requests3, 6) << out;
    EXPECT_EQ(out.find("Malformed"), std::string::npos) << out;
    for (const char* warning : {"Expert", "Bogus", "Exception"}) EXPECT_EQ(out.find(warning), std::string::npos) << out;
}

// With the plant running, the read event only keeps the response, and the next `Receive` copies it
// into the block. In the tests that leave the status alone, the block is already filled when
// `Arrive` returns.
TEST_F(ModbusTcp, WhileThePlantRunsTheResponseWaitsForTheNextReceivePhase) {
    TS7DB* out = MakeDataBlock(6, {{"w", "WORD"}});
    Coupling->Receive_DbNr_Raw = 6;
    SetPlantStatus(TSimulationStatus::Run);
    Coupling->Receive();
    Socket->Arrive(Response(1, 3, {2, 0x12, 0x34}));
    EXPECT_EQ(out->GetByteAtPos(0), 0) << "the main thread does not write PLC memory while the scan runs";
    Coupling->Receive();
    EXPECT_EQ(out->GetByteAtPos(0), 0x12);
    EXPECT_EQ(out->GetByteAtPos(1), 0x34);
}

std::vector<uint8_t> Joined(std::vector<uint8_t> a, const std::vector<uint8_t>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// A response that cannot be framed or used is refused: one message, nothing written, the
// connection closed (its disconnect event fires inside the read event that refused, as a
// socket's does). The scans go on and connect again once the interval has passed.
TEST_F(ModbusTcp, HostileResponsesAreRefusedOnceAndTheScanConnectsAgain) {
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        // Part of the expected message, with the header fields as decoded from the bytes. In the
        // garbage case three stray bytes shift the frame: 5A C3 is read as the id, 0F 00 as
        // protocol 3840 and 01 00 as length 256.
        const char* text;
    } cases[] = {
        {"protocol id 1", {0, 1, 0, 1, 0, 5, 1, 3, 2, 0xAA, 0xBB}, "Protokoll 1, Länge 5"},
        {"length field 0", {0, 1, 0, 0, 0, 0, 1}, "Protokoll 0, Länge 0"},
        {"length field 1", {0, 1, 0, 0, 0, 1, 1}, "Protokoll 0, Länge 1"},
        {"length field beyond the frame buffer", {0, 1, 0, 0, 0x03, 0xEB, 1, 3}, "Protokoll 0, Länge 1003"},
        // A response that does not fit the block names the settings that asked for it.
        {"more registers than asked", Response(1, 3, {4, 1, 2, 3, 4}),
         "Funktion 3 mit 4 Bytes, erwartet 1 Register\r\nEinstellung: \"DB no for Outputs\" 6 (2 Bytes), "
         "\"Start Register in PLC (dez)\" 40"},
        {"byte count beyond the frame", Response(1, 3, {200, 1, 2}), "Funktion 3 mit 200 Bytes, erwartet 1 Register\r\nEinstellung: \"DB no for Outputs\" 6"},
        {"byte count off by one", Response(1, 3, {3, 1, 2}), "Funktion 3 mit 3 Bytes, erwartet 1 Register\r\nEinstellung: \"DB no for Outputs\" 6"},
        {"exception 0x83", Response(1, 0x83, {2}), "#110714_0841\r\nUnknown function code in response: 83"},
        {"garbage before a response", Joined({0x5A, 0xC3, 0x0F}, Response(1, 3, {2, 0, 1})), "Protokoll 3840, Länge 256"},
    };
    TS7DB* out = MakeDataBlock(6, {{"w", "WORD"}});
    Coupling->Receive_DbNr_Raw = 6;
    Coupling->StartRegOutput = 40;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(Coupling->GetAktiv());
        // The list must start empty for each case, as exactly one message is expected at its end.
        korvex::ClearAndCloseMeldungen();
        // The previous case ended with 0x12 0x34 in the block; zeroing it makes any write by the
        // refused response visible.
        out->SetByteAtPos(0, 0);
        out->SetByteAtPos(1, 0);
        Coupling->Receive();
        Socket->TakeWritten();
        const int32_t before = Coupling->LiEmpfangen;
        const int connects = Socket->Connects;
        // An hour, set before the refusal, so that none of the scans below can reach the next
        // connection attempt.
        Coupling->RetryIntervalMs = 3600 * 1000;
        Socket->Arrive(c.bytes);
        EXPECT_EQ(out->GetByteAtPos(0), 0);
        EXPECT_EQ(out->GetByteAtPos(1), 0);
        EXPECT_EQ(Coupling->LiEmpfangen, before);
        EXPECT_FALSE(Socket->Connected) << "closed";
        EXPECT_FALSE(Coupling->GetAktiv());
        EXPECT_TRUE(Coupling->Reconnecting());
        {
            // The log is read under its lock, and the braces release it before the scans call the
            // coupling again.
            std::lock_guard lock(Coupling->Logs());
            EXPECT_EQ(Coupling->Memo.back(), "Disconnect: ") << "the close fired the disconnect event";
        }
        for (int scan = 0; scan < 5; ++scan) {
            Coupling->Send();
            Coupling->Receive();
        }
        EXPECT_EQ(Socket->Connects, connects) << "not before the interval";
        // With no interval left, the very next scan connects, and does so once.
        Coupling->RetryIntervalMs = 0;
        Coupling->Receive();
        EXPECT_EQ(Socket->Connects, connects + 1);
        ASSERT_TRUE(Coupling->GetAktiv());
        EXPECT_TRUE(Coupling->Reconnecting()) << "until a response is taken over";
        // The new connection alone does not end the reconnecting state; the first usable response
        // does.
        Socket->Arrive(Response(2, 3, {2, 0x12, 0x34}));
        EXPECT_FALSE(Coupling->Reconnecting());
        EXPECT_EQ(out->GetByteAtPos(0), 0x12);
        EXPECT_EQ(out->GetByteAtPos(1), 0x34);
        // Covers the whole case: the refusal, ten idle calls and the new connection together may
        // leave one entry.
        const auto list = korvex::MeldungenSnapshot();
        ASSERT_EQ(list.size(), 1u) << "one message, not one per scan";
        EXPECT_EQ(list[0].Text.rfind("Modbus TCP: Antwort verworfen, Verbindung getrennt und neu aufgebaut.\r\n", 0), 0u)
            << list[0].Text;
        EXPECT_NE(list[0].Text.find(c.text), std::string::npos) << list[0].Text;
        // `front()` is evaluated only if the expectation fails, which means the list is not empty.
        EXPECT_TRUE(Messages.Texts.empty()) << "no box halts the plant: " << Messages.Texts.front();
    }
}

TEST_F(ModbusTcp, HalfAFrameWaitsForTheRest) {
    TS7DB* out = MakeDataBlock(6, {{"w", "WORD"}});
    Coupling->Receive_DbNr_Raw = 6;
    Coupling->Receive();
    const auto whole = Response(1, 3, {2, 0xAB, 0xCD});
    // The first 9 of 11 bytes end right after the byte count, so the header is complete and both
    // data bytes are still to come. That is neither counted nor refused.
    Socket->Arrive({whole.begin(), whole.begin() + 9});
    EXPECT_EQ(Coupling->LiEmpfangen, 0);
    EXPECT_TRUE(Coupling->GetAktiv());
    Socket->Arrive({whole.begin() + 9, whole.end()});
    EXPECT_EQ(Coupling->LiEmpfangen, 1);
    EXPECT_EQ(out->GetByteAtPos(0), 0xAB);
    EXPECT_TRUE(korvex::MeldungenSnapshot().empty());
}

// A user's disconnect ends the reconnecting.
TEST_F(ModbusTcp, DisconnectingEndsTheReconnectingAfterARefusal) {
    MakeDataBlock(6, {{"w", "WORD"}});
    Coupling->Receive_DbNr_Raw = 6;
    // With interval 0 a pending reconnect would happen at the next `Receive`, so an unchanged
    // connect count shows that `Trennen` cancelled it.
    Coupling->RetryIntervalMs = 0;
    Coupling->Receive();
    Socket->Arrive(Response(1, 0x83, {2}));
    ASSERT_TRUE(Coupling->Reconnecting());
    Coupling->Trennen();
    const int connects = Socket->Connects;
    Coupling->Receive();
    EXPECT_EQ(Socket->Connects, connects);
    EXPECT_FALSE(Coupling->GetAktiv());
}

// Both cases are caught before anything is written to the socket. Unlike a refused response, they
// report through `Messages`, and the coupling is left disconnected.
TEST_F(ModbusTcp, MissingBlocksAndBlocksTooLargeForOneRequestDisconnect) {
    struct Case {
        const char* what;
        int32_t dbNr;
        bool withMemory;
        const char* text;
    } cases[] = {
        {"no block", 44, false, "DB 44 does not exisist"},
        {"more than 123 registers", 45, true, "DB 45: 250 Bytes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.withMemory) {
            std::vector<std::pair<std::string, std::string>> words;
            // 125 WORDs are 250 bytes or 125 registers, two more than one write request may carry.
            for (int i = 0; i < 125; ++i) words.emplace_back("w" + std::to_string(i), "WORD");
            MakeDataBlock(45, words);
        }
        // The case before has disconnected the coupling; without a connection this one would not
        // test the block check.
        if (!Coupling->GetAktiv()) Coupling->Verbinden();
        Messages.Texts.clear();
        Coupling->Send_DbNr_Raw = c.dbNr;
        Coupling->Send();
        EXPECT_TRUE(Socket->TakeWritten().empty());
        EXPECT_FALSE(Coupling->GetAktiv());
        ASSERT_EQ(Messages.Texts.size(), 1u);
        EXPECT_EQ(Messages.Texts[0].rfind(c.text, 0), 0u) << Messages.Texts[0];
    }
}

}  // namespace

namespace {

TEST_F(ModbusTcp, ResponsesThatComeTogetherOrLateCountAsUntypical) {
    TS7DB* out = MakeDataBlock(6, {{"w", "WORD"}});
    Coupling->Receive_DbNr_Raw = 6;
    Coupling->Receive();
    Coupling->Receive();
    // Two responses in one read event: each counts as received, the second as untypical.
    auto two = Response(1, 3, {2, 0x00, 0x01});
    const auto second = Response(2, 3, {2, 0x00, 0x02});
    two.insert(two.end(), second.begin(), second.end());
    // Both frames arrive as one run of 22 bytes, so the reader has to go on after the first. The
    // block ends up with the value of the second.
    Socket->Arrive(two);
    EXPECT_EQ(Coupling->LiEmpfangen, 2);
    EXPECT_EQ(Coupling->LiUntypical2, 1);
    EXPECT_EQ(out->GetByteAtPos(1), 0x02);
    // A response still waiting when the next request is due is taken over first.
    Socket->Arrive(Response(3, 3, {2, 0x00, 0x03}), false);
    // The `false` above leaves the response in the socket without a read event, so this call has
    // to find it before it sends its own request.
    Coupling->Receive();
    EXPECT_EQ(Coupling->LiUntypical1, 1);
    EXPECT_EQ(Coupling->LiEmpfangen, 3);
    EXPECT_EQ(out->GetByteAtPos(1), 0x03);
    // Nothing was taken earlier, so the list holds all the requests of this test and the last is
    // the one just sent: id 3 from the response, plus 1.
    const auto w = Socket->TakeWritten();
    EXPECT_EQ((w.back()[0] << 8 | w.back()[1]), 4) << "the next id follows the last response's";
}

TEST_F(ModbusTcp, SavedLogsAreNamedByTheirStampAndHoldTheDumps) {
    korvex::test::TempFolder folder("korvex-modbus-logs-");
    MakeDataBlock(6, {{"w", "WORD"}});
    Coupling->Receive_DbNr_Raw = 6;
    // Switched on before the request, so that both directions are dumped.
    Coupling->CbLogsActive = true;
    Coupling->Receive();
    Socket->Arrive(Response(1, 3, {2, 0xAB, 0xCD}));
    Coupling->BSaveLogsClick(folder.Path(), "240131_0915");
    const std::string sent = korvex::test::TempFolder::ReadFrom(folder / "Client_Send_240131_0915.txt");
    const std::string received = korvex::test::TempFolder::ReadFrom(folder / "Client_Receive_240131_0915.txt");
    EXPECT_NE(sent.find("Sended : 12 bytes"), std::string::npos) << sent;
    // Length 6 covers unit, function code, start and quantity. The request goes out with unit 0
    // while the answers here carry unit 1, and they are still accepted.
    EXPECT_NE(sent.find("Tr 00 01 Pr 00 00 By 00 06 U 00"), std::string::npos) << sent;
    EXPECT_NE(received.find("Received : 11 bytes"), std::string::npos) << received;
    EXPECT_NE(received.find("03 02 ab cd"), std::string::npos) << received;
}

}  // namespace
