/*
 * Builds and parses teleport telegrams and cuts them out of a connection's byte stream. A writer
 * calls TeleBegin, appends its payload and calls TeleEnd, which fills in the length left open at
 * the start; WriteRegistration and ReadRegistration must keep the same field order, since the
 * payload carries no field names.
 */
#include "couplings/TeleProtocol.h"

#include "core/MakroException.h"
#include "core/Settings.h"
#include "core/XStream.h"
#include "couplings/Transports.h"

namespace korvex::couplings {

uint16_t TeleServerPort() {
    const int32_t port = GetRegIniFile().ReadInteger("Couplings", "TeleportPort", TelePortNumber);
    return port > 0 && port <= 65535 ? static_cast<uint16_t>(port) : TelePortNumber;
}

std::array<uint8_t, 6> TeleReply(uint8_t command) { return {TeleStart, TeleHeadSize, 0, 0, 0, command}; }

void TeleBegin(TXStream& x, uint8_t command) {
    x.Reset();
    x.WriteByte(TeleStart);
    x.SkipTeleSize();
    x.WriteByte(command);
}

void TeleEnd(TXStream& x) {
    // The cursor stands behind the last byte written and so equals the whole length, head
    // included.
    if (x.Cursor() > static_cast<size_t>(TeleMaxSize))
        throw EMakroException("#140130_1055\r\nTeleport telegram too long: " + std::to_string(x.Cursor()) + " > " +
                              std::to_string(TeleMaxSize) + " bytes");
    x.SetTeleSize();
}

void WriteRegistration(TXStream& x, const TTeleRegistration& r, bool forced) {
    TeleBegin(x, forced ? tcForcedRegister : tcRegister);
    x.WriteString(r.ConnectionName);
    x.WriteByte(r.Sender ? TeleKindSender : TeleKindReceiver);
    x.WriteString(r.ElName);
    x.WriteString(r.Projekt);
    x.WriteString(r.Computer);
    TeleEnd(x);
}

TTeleRegistration ReadRegistration(std::span<const uint8_t> telegram) {
    TXStream x(telegram);
    x.Skip(TeleHeadSize);
    TTeleRegistration r;
    r.ConnectionName = x.ReadString();
    const uint8_t kind = x.ReadByte();
    if (kind != TeleKindSender && kind != TeleKindReceiver) throw EMakroException("Sender or Receiver expected");
    r.Sender = kind == TeleKindSender;
    r.ElName = x.ReadString();
    r.Projekt = x.ReadString();
    r.Computer = x.ReadString();
    return r;
}

TTeleTake TakeTelegram(ITcpConnection& connection, std::vector<uint8_t>& telegram) {
    uint8_t head[5];
    // Peek leaves the head in the buffer, so an incomplete telegram can be tried again from its
    // start on a later call.
    const size_t have = connection.Peek(head, sizeof head);
    if (have >= 1 && head[0] != TeleStart) return TTeleTake::OutOfStep;
    if (have < sizeof head) return TTeleTake::Incomplete;
    // Bytes 06 01 00 00 give 6 + 256 = 262. A length with the top bit set turns negative and fails
    // the lower bound.
    const int32_t length = static_cast<int32_t>(uint32_t{head[1]} | uint32_t{head[2]} << 8 | uint32_t{head[3]} << 16 |
                                                uint32_t{head[4]} << 24);
    if (length < TeleHeadSize || length > TeleMaxSize) return TTeleTake::OutOfStep;
    if (connection.BytesAvailable() < static_cast<size_t>(length)) return TTeleTake::Incomplete;
    telegram.resize(static_cast<size_t>(length));
    connection.Read(telegram.data(), telegram.size());
    return TTeleTake::Telegram;
}

}  // namespace korvex::couplings
