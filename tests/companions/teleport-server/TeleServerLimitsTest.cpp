// What a peer may make Quillon hold is bounded. The connections here behave as the real
// ones do: bytes wait until read, and closing fires the disconnect event at once.

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <vector>

#include "companions/teleport-server/TeleServer.h"
#include "core/XStream.h"
#include "couplings/TeleProtocol.h"

namespace {

using namespace korvex::couplings;
using korvex::teleport::TTeleServer;

class FakeServer;

class FakeConnection : public ITcpConnection {
public:
    FakeConnection(FakeServer& server, std::string address) : FServer(server), FAddress(std::move(address)) {}
    bool IsConnected() const override { return !Closed; }
    int64_t Write(const uint8_t* d, size_t n) override {
        if (Closed) return 0;
        Sent.insert(Sent.end(), d, d + n);
        // A peer that reads nothing: what is written stays in the socket.
        if (!PeerReads) Unsent += n;
        return static_cast<int64_t>(n);
    }
    size_t BytesAvailable() const override { return In.size(); }
    size_t Read(uint8_t* d, size_t n) override {
        const size_t k = Peek(d, n);
        In.erase(In.begin(), In.begin() + static_cast<std::ptrdiff_t>(k));
        return k;
    }
    size_t Peek(uint8_t* d, size_t n) const override {
        const size_t k = std::min(n, In.size());
        std::copy_n(In.begin(), k, d);
        return k;
    }
    bool MoreArrived() const override { return false; }
    void SetReceiveLimit(size_t bytes) override { Limit = bytes; }
    size_t BytesToWrite() const override { return Unsent; }
    void Close() override;
    std::string LocalAddress() const override { return "127.0.0.1"; }
    std::string RemoteAddress() const override { return FAddress; }
    uint16_t RemotePort() const override { return 5000; }

    std::deque<uint8_t> In;
    std::vector<uint8_t> Sent;
    size_t Limit = 0;
    size_t Unsent = 0;
    bool PeerReads = true;
    bool Closed = false;

private:
    FakeServer& FServer;
    std::string FAddress;
};

class FakeServer : public ITcpServer {
public:
    void SetEvents(TTcpServerEvents events) override { Events = std::move(events); }
    bool Listen(const std::string&, uint16_t) override { return true; }
    void Close() override {}
    bool IsListening() const override { return true; }
    uint16_t Port() const override { return 7023; }
    // A peer connects; nullptr when the server refused it.
    FakeConnection* Accept(std::string address = "127.0.0.1") {
        auto c = std::make_unique<FakeConnection>(*this, std::move(address));
        if (!Events.OnClientConnect(*c)) return nullptr;
        Conns.push_back(std::move(c));
        return Conns.back().get();
    }
    void Arrive(FakeConnection& c, const std::vector<uint8_t>& bytes) {
        c.In.insert(c.In.end(), bytes.begin(), bytes.end());
        Events.OnClientRead(c);
    }
    TTcpServerEvents Events;
    std::vector<std::unique_ptr<FakeConnection>> Conns;
};

void FakeConnection::Close() {
    if (Closed) return;
    Closed = true;
    if (FServer.Events.OnClientDisconnect) FServer.Events.OnClientDisconnect(*this);
}

std::vector<uint8_t> Registration(const std::string& name, bool sender, bool forced = false) {
    TXStream x;
    WriteRegistration(x, {name, sender, "El", "P", "C"}, forced);
    return {x.Telegram().begin(), x.Telegram().end()};
}

class TeleServerLimits : public ::testing::Test {
protected:
    TeleServerLimits() {
        auto fake = std::make_unique<FakeServer>();
        Fake = fake.get();
        Server = std::make_unique<TTeleServer>(std::move(fake));
        Server->Now = [this] { return Clock; };
    }
    FakeServer* Fake = nullptr;
    std::unique_ptr<TTeleServer> Server;
    int64_t Clock = 1000;
};

TEST_F(TeleServerLimits, ConnectionsBeyondTheLimitAreRefused) {
    for (size_t i = 0; i < korvex::teleport::MaxConnections; ++i) {
        FakeConnection* c = Fake->Accept();
        ASSERT_NE(c, nullptr) << i;
        Fake->Arrive(*c, Registration("Line" + std::to_string(i), true));
    }
    EXPECT_EQ(Fake->Accept(), nullptr);
    EXPECT_EQ(Fake->Conns.front()->Limit, static_cast<size_t>(TeleMaxSize));
}

// Connections that never register are bounded per address and in all, and go after 10 s:
// a flood of them cannot shut the doors out, a new connection closes the oldest idle one.
TEST_F(TeleServerLimits, IdleConnectionsAreBoundedPerPeerAndInAll) {
    using korvex::teleport::MaxIdleConnections;
    using korvex::teleport::MaxIdlePerPeer;
    auto idleOf = [this](const std::string& address) {
        size_t n = 0;
        for (const auto& c : Server->Clients())
            n += !c->Registered && c->Socket && c->Socket->RemoteAddress() == address ? 1 : 0;
        return n;
    };
    std::vector<FakeConnection*> idle;
    for (size_t i = 0; i < MaxIdlePerPeer; ++i) idle.push_back(Fake->Accept("192.0.2.7"));
    // The next of that address closes its oldest.
    FakeConnection* door = Fake->Accept("192.0.2.7");
    ASSERT_NE(door, nullptr);
    EXPECT_TRUE(idle.front()->Closed);
    EXPECT_EQ(idleOf("192.0.2.7"), MaxIdlePerPeer);
    Fake->Arrive(*door, Registration("Line1", true));
    EXPECT_EQ(idleOf("192.0.2.7"), MaxIdlePerPeer - 1);
    // Beyond the bound in all, the oldest idle connection of any address goes.
    size_t total = MaxIdlePerPeer - 1;
    std::vector<FakeConnection*> others;
    for (int a = 1; total < MaxIdleConnections; ++a)
        for (size_t i = 0; i < MaxIdlePerPeer && total < MaxIdleConnections; ++i, ++total)
            others.push_back(Fake->Accept("198.51.100." + std::to_string(a)));
    EXPECT_FALSE(idle[1]->Closed);
    FakeConnection* late = Fake->Accept("203.0.113.1");
    ASSERT_NE(late, nullptr);
    EXPECT_TRUE(idle[1]->Closed);
    size_t idleNow = 0;
    for (const auto& c : Server->Clients()) idleNow += c->Registered ? 0 : 1;
    EXPECT_EQ(idleNow, MaxIdleConnections);
    // Unregistered for 10 s: closed; the door stays.
    Server->CheckStale(Clock + korvex::teleport::RegisterWithinMs);
    EXPECT_FALSE(late->Closed);
    Server->CheckStale(Clock + korvex::teleport::RegisterWithinMs + 1);
    for (FakeConnection* c : idle) EXPECT_TRUE(c->Closed);
    for (FakeConnection* c : others) EXPECT_TRUE(c->Closed);
    EXPECT_TRUE(late->Closed);
    EXPECT_FALSE(door->Closed);
    ASSERT_EQ(Server->Clients().size(), 1u);
}

// A receiver that reads nothing is closed at the write that would leave more than the
// bound unread, not a second later: what waits for it never passes the bound.
TEST_F(TeleServerLimits, ReceiverThatReadsNothingIsClosedAtTheWrite) {
    using korvex::teleport::MaxUnsentBytes;
    FakeConnection* s = Fake->Accept();
    FakeConnection* r = Fake->Accept();
    Fake->Arrive(*s, Registration("Line1", true));
    Fake->Arrive(*r, Registration("Line1", false));
    r->PeerReads = false;
    s->Sent.clear();
    TXStream x;
    TeleBegin(x, tcProduct);
    for (int i = 0; i < 1990; ++i) x.WriteByte(static_cast<uint8_t>(i));
    TeleEnd(x);
    const std::vector<uint8_t> product(x.Telegram().begin(), x.Telegram().end());
    size_t sent = 0;
    while (!r->Closed && sent < 2 * MaxUnsentBytes) {
        Fake->Arrive(*s, product);
        sent += product.size();
    }
    EXPECT_TRUE(r->Closed);
    EXPECT_LE(r->Unsent, MaxUnsentBytes);
    EXPECT_GT(r->Unsent + product.size(), MaxUnsentBytes) << "closed before the bound was reached";
    EXPECT_FALSE(s->Closed);
    const auto gone = TeleReply(tcPartnerGone);
    EXPECT_EQ(s->Sent, std::vector<uint8_t>(gone.begin(), gone.end()));
}

// A telegram left half-sent closes its connection after 10 s, not before.
TEST_F(TeleServerLimits, HalfTelegramClosesAfterTenSeconds) {
    FakeConnection* c = Fake->Accept();
    const auto reg = Registration("Line1", true);
    Fake->Arrive(*c, {reg.begin(), reg.begin() + 4});
    Server->CheckStale(Clock + korvex::teleport::StaleTelegramMs);
    EXPECT_FALSE(c->Closed);
    Server->CheckStale(Clock + korvex::teleport::StaleTelegramMs + 1);
    EXPECT_TRUE(c->Closed);
    EXPECT_TRUE(Server->Clients().empty());
}

// A partner that reads nothing is closed once a megabyte waits for it; its sender is told.
TEST_F(TeleServerLimits, PartnerThatReadsNothingIsClosed) {
    FakeConnection* s = Fake->Accept();
    FakeConnection* r = Fake->Accept();
    Fake->Arrive(*s, Registration("Line1", true));
    Fake->Arrive(*r, Registration("Line1", false));
    s->Sent.clear();
    r->Unsent = korvex::teleport::MaxUnsentBytes + 1;
    Server->CheckStale(Clock);
    EXPECT_TRUE(r->Closed);
    EXPECT_FALSE(s->Closed);
    const auto gone = TeleReply(tcPartnerGone);
    EXPECT_EQ(s->Sent, std::vector<uint8_t>(gone.begin(), gone.end()));
}

// Only this computer may take a name over by force.
TEST_F(TeleServerLimits, ForcedRegistrationOnlyFromThisComputer) {
    FakeConnection* first = Fake->Accept();
    Fake->Arrive(*first, Registration("Line1", true));
    FakeConnection* remote = Fake->Accept("192.0.2.7");
    Fake->Arrive(*remote, Registration("Line1", true, true));
    EXPECT_TRUE(remote->Closed);
    EXPECT_FALSE(first->Closed);
    FakeConnection* local = Fake->Accept("127.0.0.1");
    Fake->Arrive(*local, Registration("Line1", true, true));
    EXPECT_TRUE(first->Closed);
    EXPECT_FALSE(local->Closed);
    ASSERT_EQ(Server->Clients().size(), 1u);
    EXPECT_EQ(Server->MemoLines().front(), "S Line1                -- \\\\C\\P\\El");
}

}  // namespace
