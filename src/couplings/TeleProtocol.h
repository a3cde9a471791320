#pragma once
// The teleport telegrams between teleport elements and the teleport server Quillon: start
// byte $17, the whole telegram's length as 32-bit little-endian integer, the command byte,
// the payload. Readers frame the byte stream by the length field, never by reads, and take
// at most TeleMaxSize bytes per telegram; a stream that does not begin with $17 or names a
// length outside 6..TeleMaxSize is out of step and its connection is closed.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

class TXStream;

namespace korvex::couplings {

class ITcpConnection;

inline constexpr uint8_t TeleStart = 0x17;
inline constexpr int32_t TeleHeadSize = 6;
inline constexpr int32_t TeleMaxSize = 2004;
inline constexpr uint16_t TelePortNumber = 7023;

// The port of the teleport server: "Couplings"/"TeleportPort" of the user's settings, 7023
// when it is not set or no port number. Quillon listens on it and the doors connect to it,
// so that a server moved to another port is still found.
uint16_t TeleServerPort();

enum TTeleCommand : uint8_t {
    tcRegister = 0x27,
    tcNameExists = 0x28,
    tcForcedRegister = 0x29,
    tcPartnerFound = 0x2A,
    tcPartnerGone = 0x2B,
    tcProduct = 0x57,
    tcNoPartner = 0x87,
    tcConfig = 0x97,
    tcValues = 0xA7,
};

inline constexpr uint8_t TeleKindSender = '7';
inline constexpr uint8_t TeleKindReceiver = 'G';

// The server's 6-byte replies.
std::array<uint8_t, 6> TeleReply(uint8_t command);

// Starts a telegram of `command` in `x` (cursor reset); TeleEnd stores its length and
// raises when it is longer than TeleMaxSize, so that nothing too long is ever sent.
void TeleBegin(TXStream& x, uint8_t command);
void TeleEnd(TXStream& x);

struct TTeleRegistration {
    std::string ConnectionName;
    bool Sender = true;
    std::string ElName;
    std::string Projekt;
    std::string Computer;
};

void WriteRegistration(TXStream& x, const TTeleRegistration& r, bool forced);
// The record of a $27 or $29 telegram; raises "Sender or Receiver expected" for another
// kind byte and a bounded-read error for a telegram that ends inside the record.
TTeleRegistration ReadRegistration(std::span<const uint8_t> telegram);

enum class TTeleTake : uint8_t {
    Telegram,    // one whole telegram taken off the connection
    Incomplete,  // its bytes have not all arrived (nothing taken)
    OutOfStep,   // no $17 or a length outside 6..TeleMaxSize: the connection must close
};
// Takes the next telegram off the connection's receive buffer.
TTeleTake TakeTelegram(ITcpConnection& connection, std::vector<uint8_t>& telegram);

}  // namespace korvex::couplings
