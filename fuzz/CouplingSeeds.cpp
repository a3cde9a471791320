// Telegrams of the couplings' partners: Modbus TCP responses framed with the coupling's own
// frame types, EtherNet/IP requests and O->T packets as a scanner sends them, raw answers.

#include "CouplingSeeds.h"

#include "couplings/AdsProtocol.h"
#include "couplings/CdsCouplings.h"
#include "couplings/CipMessages.h"
#include "couplings/FinsRecords.h"
#include "couplings/EnipMessages.h"
#include "couplings/Modbus_TCP_TypesU.h"
#include "couplings/S7CommMessages.h"

namespace korvex::fuzz {

namespace {

// A response as a server answers: the header, the function code, the bytes.
std::vector<uint8_t> ModbusResponse(uint16_t tid, uint8_t function, const std::vector<uint8_t>& pdu) {
    TSendBuff b;
    TMbap h;
    h.TransactionId = tid;
    h.UnitId = 1;
    h.AddToArr(b);
    b.AddByte(function);  // byte 7, then the bytes behind it; the length field follows
    for (uint8_t x : pdu) b.AddByte(x);
    return {b.Buff.begin(), b.Buff.begin() + b.GetSendSize()};
}

std::vector<uint8_t> Cat(std::initializer_list<std::vector<uint8_t>> parts, std::vector<uint8_t> head = {}) {
    for (const auto& p : parts) head.insert(head.end(), p.begin(), p.end());
    return head;
}

std::vector<uint8_t> Datagram(const std::vector<uint8_t>& d) {
    return Cat({d}, {static_cast<uint8_t>(d.size()), static_cast<uint8_t>(d.size() >> 8)});
}

}  // namespace

void CouplingTelegrams(const TSeedSink& put) {
    // Byte 0: the pieces (0 all at once, else their size).
    const auto registers = ModbusResponse(1, 3, {8, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88});
    const auto written = ModbusResponse(2, 16, {0, 0, 0, 4});
    put("ModbusTcp", "read-and-write", Cat({registers, written}, {0}));
    put("ModbusTcp", "in-pieces", Cat({registers, registers, written}, {5}));
    put("ModbusTcp", "exception", Cat({ModbusResponse(3, 0x83, {2}), registers}, {0}));
    put("ModbusTcp", "short-read", Cat({ModbusResponse(4, 3, {2, 0xAB, 0xCD})}, {1}));

    // Byte 0: answer size - 1, byte 1: flags and piece size.
    std::vector<uint8_t> answers(60);
    for (size_t i = 0; i < answers.size(); ++i) answers[i] = static_cast<uint8_t>(i);
    put("RawTcp", "three-answers", Cat({answers}, {19, 0}));
    put("RawTcp", "through-a-cp-in-pieces", Cat({answers}, {19, 1 | 6 << 2}));
    put("RawTcp", "while-running", Cat({answers}, {0, 2 | 3 << 2}));

    // Byte 0 even: a TCP stream (byte 1: pieces); odd: datagrams.
    using namespace korvex::test;
    constexpr uint32_t session = 7;
    put("EtherNetIp", "session",
        Cat({ListServicesRequest(), RegisterSessionRequest(), ForwardOpenRequest(session, 0x99), ForwardCloseRequest(session)},
            {0, 63}));
    put("EtherNetIp", "session-in-pieces", Cat({RegisterSessionRequest(), ForwardOpenRequest(session, 0x42)}, {0, 6}));
    put("EtherNetIp", "foreign-session", Cat({ForwardOpenRequest(session + 1, 0x99)}, {0, 63}));
    put("EtherNetIp", "datagrams",
        Cat({Datagram(OtPacket(5, 1, 1, std::vector<uint8_t>(8, 0x22))),
             Datagram(OtPacket(5, 2, 2, std::vector<uint8_t>(8, 0x33))), Datagram(OtPacket(5, 3, 3, {}, 40))},
            {1}));

    // Replies of a Logix-style controller, each in its encapsulation message.
    using korvex::cip::SendRRData;
    using korvex::cip::SendUnitData;
    const std::vector<uint8_t> readTag{0xCC, 0, 0, 0, 0xC4, 0, 0x05, 0, 0, 0};
    const std::vector<uint8_t> multiple{0x8A, 0, 0, 0, 2, 0, 6, 0, 10, 0, 0xCD, 0, 0, 0,
                                        0xCC, 0, 0, 0, 0xC4, 0, 0x05, 0, 0, 0};
    std::vector<uint8_t> forwardOpen(30, 0);
    const uint8_t openHead[] = {0xD4, 0, 0, 0, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88, 1, 0, 0x37, 0x13};
    std::copy(std::begin(openHead), std::end(openHead), forwardOpen.begin());
    const std::vector<uint8_t> attributes{0x83, 0, 0, 0, 4, 0, 4, 0, 0, 0, 10, 0, 0, 0, 5, 0, 0, 0, 24, 0, 0, 0,
                                          2, 0, 0, 0, 3, 0, 1, 0, 0, 0, 0x34, 0x12};
    const std::vector<uint8_t> refused{0xCC, 0, 0x04, 1, 0x05, 0};
    put("CipReply", "unconnected", Cat({SendRRData(1, 7, readTag), SendRRData(1, 8, forwardOpen)}));
    put("CipReply", "connected", Cat({SendUnitData(1, 0x4711, 3, multiple), SendUnitData(1, 0x4711, 4, refused)}));
    put("CipReply", "template", Cat({SendRRData(1, 9, attributes)}));

    // Replies of an S7 CPU: the connection confirm, Setup Communication, Read Var to the
    // target's three items (3 bytes, a missing block, 2 bytes) and Write Var to its two.
    auto ack = [](uint16_t ref, const std::vector<uint8_t>& param, const std::vector<uint8_t>& d) {
        const uint8_t head[] = {0x32, 3, 0, 0, static_cast<uint8_t>(ref >> 8), static_cast<uint8_t>(ref), 0,
                                static_cast<uint8_t>(param.size()), 0, static_cast<uint8_t>(d.size()), 0, 0};
        std::vector<uint8_t> s(sizeof head + param.size() + d.size());
        auto at = std::copy(std::begin(head), std::end(head), s.begin());
        at = std::copy(param.begin(), param.end(), at);
        std::copy(d.begin(), d.end(), at);
        return korvex::s7::DataFrame(s);
    };
    const std::vector<uint8_t> confirm{3, 0, 0, 22, 17, 0xD0, 0, 1, 0, 1, 0, 0xC1, 2, 1, 0, 0xC2, 2, 1, 2, 0xC0, 1, 0x0A};
    put("S7Reply", "session",
        Cat({confirm, ack(1, {0xF0, 0, 0, 1, 0, 1, 0, 0xF0}, {}),
             ack(2, {0x04, 3}, {0xFF, 4, 0, 24, 7, 8, 9, 0, 0x0A, 0, 0, 0, 0xFF, 4, 0, 16, 0xAB, 0xCD}),
             ack(3, {0x05, 2}, {0xFF, 0x05})}));
    put("S7Reply", "header-error", Cat({ack(4, {0x04, 0}, {})}));

    // Answers of an Omron controller: byte 0 the words read, then the datagram.
    korvex::fins::TFinsHeadCmd read;
    korvex::fins::InitReadHead(read, {{0, 1, 0}, {0, 0x22, 0}}, 7);
    auto words = korvex::fins::InitRespHead(read, 0);
    words.reserve(words.size() + 4);
    words.insert(words.end(), {0x12, 0x34, 0x56, 0x78});
    put("FinsReply", "read-two-words", Cat({words}, {2}));
    put("FinsReply", "end-code", Cat({korvex::fins::InitRespHead(read, 0x0311)}, {2}));

    // Answers of a TwinCAT runtime: two sub-requests of 4 and 8 bytes, then frames.
    auto frame = [](uint16_t cmd, uint32_t invoke, const std::vector<uint8_t>& d) {
        korvex::ads::TAmsHeader h;
        h.Command = cmd;
        h.Flags = korvex::ads::AmsFlagResponse;
        h.Invoke = invoke;
        return korvex::ads::EncodeFrame(h, d);
    };
    std::vector<uint8_t> sumRead(36, 0x11);
    const uint8_t sumHead[] = {0, 0, 0, 0, 28, 0, 0, 0, 3, 7, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 8, 0, 0, 0};
    std::copy(std::begin(sumHead), std::end(sumHead), sumRead.begin());
    put("AdsFrame", "sums", Cat({frame(9, 1, sumRead), frame(9, 2, {0, 0, 0, 0, 8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0})}, {2, 4, 8}));
    put("AdsFrame", "commands",
        Cat({frame(2, 3, {0, 0, 0, 0, 2, 0, 0, 0, 5, 6}), frame(3, 4, {0, 0, 0, 0}), frame(4, 5, {0, 0, 0, 0, 5, 0, 0, 0}),
             frame(2, 6, {0x48, 0x07, 0, 0})},
            {0}));
    // CoDeSys: a gateway reply of 8 bytes and two output areas.
    put("CdsAnswer", "reply-and-map", {8, 0, 0, 0, 1, 2, 3, 4, 5, 1, 2, 3, 4, 5, 6, 7, 8});
    put("CdsAnswer", "areas", {4, 0, 0, 1, 0x64, 1, 4, 1, 0x0C, 1, 0x68, 1, 4, 1});
}

}  // namespace korvex::fuzz
