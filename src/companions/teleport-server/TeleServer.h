#pragma once
// Quillon's model: the list of teleport connections, their registration under a connection
// name as sender or receiver, the pairing of a sender with the receiver of the same name
// (case does not count) and the relay of products, values and configurations between the
// two. Telegrams are framed by their length field; what a peer may make the server hold is
// bounded: at most MaxConnections connections, one telegram of TeleMaxSize bytes being read
// and one pending configuration per connection; a telegram left half-read for
// StaleTelegramMs closes the connection, and so does a write that would leave more than
// MaxUnsentBytes unread at its receiver. Idle connections (connected, not registered) are
// bounded apart, so that they cannot shut the doors out: at most MaxIdlePerPeer from one
// address and MaxIdleConnections in all (a new connection beyond either bound closes the one
// that waited longest), each closed once it stayed unregistered for RegisterWithinMs. A forced registration ($29) is taken only from this computer.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "couplings/TeleProtocol.h"
#include "couplings/Transports.h"

namespace korvex::teleport {

inline constexpr size_t MaxConnections = 256;
inline constexpr int64_t StaleTelegramMs = 10000;
inline constexpr size_t MaxUnsentBytes = 1u << 20;
inline constexpr size_t MaxIdlePerPeer = 8;
inline constexpr size_t MaxIdleConnections = 64;
inline constexpr int64_t RegisterWithinMs = 10000;

struct TTelePortClient {
    couplings::ITcpConnection* Socket = nullptr;
    std::string Name = "NoName";
    bool Sender = true;  // unregistered connections count as senders named "NoName"
    bool Registered = false;
    int64_t ConnectedAt = 0;
    bool Overflowed = false;  // a write would have left too much unread: it closes
    std::string ElName, Projekt, Computer;
    TTelePortClient* Partner = nullptr;
    std::vector<uint8_t> PendingConfig;  // empty: none
    int64_t PartialSince = -1;           // when a telegram began that has not all arrived
    // One memo line: kind letter, name, "OK" when paired, computer, project and element.
    std::string MemoStr() const;
};

class TTeleServer {
public:
    explicit TTeleServer(std::unique_ptr<couplings::ITcpServer> server);
    ~TTeleServer();
    TTeleServer(const TTeleServer&) = delete;
    TTeleServer& operator=(const TTeleServer&) = delete;

    bool Listen(const std::string& address, uint16_t port);
    uint16_t Port() const;
    // Closes the connections whose telegram stayed half-read too long, that stayed
    // unregistered too long, or that read nothing (the window's timer calls it); `nowMs` a
    // monotonic clock.
    void CheckStale(int64_t nowMs);

    const std::vector<std::unique_ptr<TTelePortClient>>& Clients() const { return FClients; }
    std::vector<std::string> MemoLines() const;

    // The list changed (the memo follows); an error of a telegram (shown, the server goes on).
    std::function<void()> OnChanged;
    std::function<void(const std::string&)> OnError;
    // The clock the half-read telegrams are timed by.
    std::function<int64_t()> Now;

private:
    bool Connect(couplings::ITcpConnection& c);
    void Read(couplings::ITcpConnection& c);
    void Disconnect(couplings::ITcpConnection& c);
    void Handle(TTelePortClient& client, const std::vector<uint8_t>& telegram);
    void Register(TTelePortClient& client, const std::vector<uint8_t>& telegram, bool forced);
    void Relay(TTelePortClient& client, const std::vector<uint8_t>& telegram);
    void FindPartners();
    TTelePortClient* Find(const couplings::ITcpConnection& c) const;
    // Takes the client out of the list, tells its partner, closes its connection.
    void Release(TTelePortClient* client, bool closeSocket);
    void Reply(TTelePortClient& client, uint8_t command);
    void Send(TTelePortClient& client, const std::vector<uint8_t>& bytes);
    // Closes the receivers that a write found reading nothing; true when one went.
    bool CloseOverflowed();
    int64_t Clock() const { return Now ? Now() : 0; }
    void Changed();
    void Error(const std::string& text);

    std::unique_ptr<couplings::ITcpServer> FServer;
    std::vector<std::unique_ptr<TTelePortClient>> FClients;
};

}  // namespace korvex::teleport
