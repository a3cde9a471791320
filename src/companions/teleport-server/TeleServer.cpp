/*
 * Keeps the list of connections and passes telegrams between paired ones, driven by the events of
 * the TCP server and by a periodic CheckStale. Read cuts the incoming bytes into telegrams, and
 * Handle registers the connection or relays to its partner. FClients owns the entries, while
 * Partner is a plain pointer between two of them, so removal goes through Release, which clears
 * the other side. Send merely marks a receiver that is too full; CloseOverflowed removes it later,
 * when no caller is walking the list.
 */
#include "companions/teleport-server/TeleServer.h"

#include <algorithm>
#include <cstdio>

#include "core/AsciiText.h"

namespace korvex::teleport {

using couplings::ITcpConnection;

namespace {

bool SameName(const std::string& a, const std::string& b) { return UpperAscii(a) == UpperAscii(b); }

// rfind with position 0 tests for a prefix. It accepts all of 127.x.x.x, the IPv6 loopback and
// IPv4 loopback written as IPv6; an empty address is not local.
bool FromThisComputer(const std::string& address) {
    return address.rfind("127.", 0) == 0 || address == "::1" || address.rfind("::ffff:127.", 0) == 0;
}

}  // namespace

// The name is padded to 20 characters to keep the columns aligned, and snprintf cuts an overlong
// one at the buffer's end. Computer, project and element are appended as strings and are not cut.
std::string TTelePortClient::MemoStr() const {
    char head[300];
    std::snprintf(head, sizeof head, "%s %-20s %s", Sender ? "S" : "R", Name.c_str(), Partner ? "OK" : "--");
    return std::string(head) + " \\\\" + Computer + "\\" + Projekt + "\\" + ElName;
}

TTeleServer::TTeleServer(std::unique_ptr<couplings::ITcpServer> server) : FServer(std::move(server)) {
    couplings::TTcpServerEvents events;
    // The handlers capture this, so the object must stay at its address while they are set; the
    // destructor takes them off again.
    events.OnClientConnect = [this](ITcpConnection& c) { return Connect(c); };
    events.OnClientRead = [this](ITcpConnection& c) { Read(c); };
    events.OnClientDisconnect = [this](ITcpConnection& c) { Disconnect(c); };
    FServer->SetEvents(std::move(events));
}

TTeleServer::~TTeleServer() {
    // The connections go without telling partners that go with them.
    for (auto& c : FClients) c->Socket = nullptr;
    // Handlers go before Close, so that closing the server can't call back into an object being
    // destroyed.
    FServer->SetEvents({});
    FServer->Close();
}

bool TTeleServer::Listen(const std::string& address, uint16_t port) { return FServer->Listen(address, port); }

uint16_t TTeleServer::Port() const { return FServer->Port(); }

std::vector<std::string> TTeleServer::MemoLines() const {
    std::vector<std::string> lines;
    for (const auto& c : FClients) lines.push_back(c->MemoStr());
    return lines;
}

bool TTeleServer::Connect(ITcpConnection& c) {
    // Tested before the idle bounds: a full list refuses the newcomer, even if idle connections
    // could make room.
    if (FClients.size() >= MaxConnections) {
        Error("Too many teleport connections (" + std::to_string(MaxConnections) + "): " + c.RemoteAddress() +
              " refused");
        return false;
    }
    // A door registers as soon as it is connected: a new connection is taken, and the one
    // of its address (beyond that address's bound) or of all (beyond the bound in all) that
    // waited longest without registering makes room.
    const std::string peer = c.RemoteAddress();
    size_t idle = 0, idleOfPeer = 0;
    TTelePortClient *oldest = nullptr, *oldestOfPeer = nullptr;
    // New entries are appended, so the list is in order of connecting and the first unregistered
    // one met is the oldest.
    for (const auto& o : FClients) {
        if (o->Registered) continue;
        ++idle;
        if (!oldest) oldest = o.get();
        if (o->Socket && o->Socket->RemoteAddress() == peer) {
            ++idleOfPeer;
            if (!oldestOfPeer) oldestOfPeer = o.get();
        }
    }
    // The bound per address comes first: with 8 idle connections from one address, a ninth from
    // there closes the oldest of those 8, not the oldest of all.
    TTelePortClient* gives = idleOfPeer >= MaxIdlePerPeer ? oldestOfPeer : idle >= MaxIdleConnections ? oldest : nullptr;
    if (gives) {
        Error("Too many unregistered teleport connections (" +
              (gives == oldestOfPeer && idleOfPeer >= MaxIdlePerPeer ? std::to_string(MaxIdlePerPeer) + " from " + peer
                                                                     : std::to_string(MaxIdleConnections)) +
              "): the oldest closed");
        Release(gives, true);
        Changed();
    }
    c.SetReceiveLimit(static_cast<size_t>(couplings::TeleMaxSize));
    auto client = std::make_unique<TTelePortClient>();
    client->Socket = &c;
    client->ConnectedAt = Clock();
    FClients.push_back(std::move(client));
    Changed();
    return true;
}

void TTeleServer::Read(ITcpConnection& c) {
    std::vector<uint8_t> telegram;
    // One event may bring several telegrams, so the loop runs until one is incomplete. The client
    // is looked up anew each time because Handle may have released it, for example after a refused
    // registration.
    for (TTelePortClient* client = Find(c); client != nullptr; client = Find(c)) {
        switch (couplings::TakeTelegram(c, telegram)) {
            case couplings::TTeleTake::Telegram:
                client->PartialSince = -1;
                Handle(*client, telegram);
                break;
            case couplings::TTeleTake::Incomplete:
                // Set only when a telegram begins: bytes that trickle in later don't renew the
                // deadline. Nothing is noted when no byte is waiting.
                if (c.BytesAvailable() > 0 && client->PartialSince < 0) client->PartialSince = Clock();
                CloseOverflowed();
                return;
            case couplings::TTeleTake::OutOfStep:
                Error("$17 as first byte excepted (or a length outside 6.." + std::to_string(couplings::TeleMaxSize) +
                      "): " + c.RemoteAddress() + " closed");
                // Once the framing is lost, the start of the next telegram can't be told, so the
                // connection ends. client is dangling after this call.
                Release(client, true);
                FindPartners();
                CloseOverflowed();
                Changed();
                return;
        }
    }
    CloseOverflowed();
}

void TTeleServer::Disconnect(ITcpConnection& c) {
    TTelePortClient* client = Find(c);
    if (client == nullptr) return;  // released by the server itself
    client->Socket = nullptr;
    Release(client, false);
    FindPartners();
    CloseOverflowed();
    Changed();
}

void TTeleServer::CheckStale(int64_t nowMs) {
    // Collected first, since Release erases from the list being walked. The pointers stay valid,
    // as each Release removes only its own entry.
    std::vector<std::pair<TTelePortClient*, std::string>> stale;
    for (const auto& c : FClients) {
        // -1 means that no telegram is under way. One begun at 5000 ms is still kept at 15000 and
        // closed from 15001 on.
        if (c->PartialSince >= 0 && nowMs - c->PartialSince > StaleTelegramMs)
            stale.emplace_back(c.get(), "Telegram not completed within 10 s");
        else if (!c->Registered && nowMs - c->ConnectedAt > RegisterWithinMs)
            stale.emplace_back(c.get(), "Not registered within 10 s");
        else if (c->Socket != nullptr && c->Socket->BytesToWrite() > MaxUnsentBytes)
            stale.emplace_back(c.get(), "Partner reads nothing");
    }
    for (const auto& [c, why] : stale) {
        Error(why + ": " + (c->Registered ? c->Name : (c->Socket ? c->Socket->RemoteAddress() : c->Name)) +
              " closed");
        Release(c, true);
    }
    if (!stale.empty()) {
        FindPartners();
        CloseOverflowed();
        Changed();
    }
}

bool TTeleServer::CloseOverflowed() {
    bool any = false;
    // Closing tells the partner, whose write may find it full too.
    for (;;) {
        // The search starts over each time because Release invalidates the iterators. It ends, as
        // every turn removes one entry.
        const auto it = std::find_if(FClients.begin(), FClients.end(), [](const auto& c) { return c->Overflowed; });
        if (it == FClients.end()) break;
        TTelePortClient* c = it->get();
        Error("Partner reads nothing (" + std::to_string(MaxUnsentBytes) + " bytes unread): " + c->Name + " closed");
        Release(c, true);
        any = true;
    }
    if (any) {
        FindPartners();
        Changed();
    }
    return any;
}

void TTeleServer::Handle(TTelePortClient& client, const std::vector<uint8_t>& telegram) {
    // Byte 5 holds the command; it exists because framing takes no telegram shorter than 6 bytes.
    switch (telegram[5]) {
        case couplings::tcRegister: Register(client, telegram, false); break;
        case couplings::tcForcedRegister: Register(client, telegram, true); break;
        case couplings::tcProduct:
        case couplings::tcValues:
            // Products and values without a partner are answered with tcNoPartner and dropped,
            // whereas a configuration is kept for the pairing to come.
            if (client.Partner)
                Send(*client.Partner, telegram);
            else
                Reply(client, couplings::tcNoPartner);
            break;
        case couplings::tcConfig:
            if (client.Partner)
                Send(*client.Partner, telegram);
            else
                client.PendingConfig = telegram;  // a newer one replaces the older
            break;
        default: Error("Unknown command " + std::to_string(telegram[5]) + " from " + client.Name); break;
    }
}

// May release client, so a caller must not use the reference afterwards; Read looks the connection
// up again.
void TTeleServer::Register(TTelePortClient& client, const std::vector<uint8_t>& telegram, bool forced) {
    couplings::TTeleRegistration r;
    try {
        r = couplings::ReadRegistration(telegram);
    } catch (const std::exception& e) {
        Error(e.what());  // the connection stays, unregistered as before
        return;
    }
    if (forced && !FromThisComputer(client.Socket ? client.Socket->RemoteAddress() : std::string())) {
        Error("Forced register of \"" + r.ConnectionName + "\" only from this computer: closed");
        Release(&client, true);
        FindPartners();
        Changed();
        return;
    }
    client.Name = r.ConnectionName;
    client.Sender = r.Sender;
    client.Registered = true;
    client.ElName = r.ElName;
    client.Projekt = r.Projekt;
    client.Computer = r.Computer;
    auto sameName = [&client](const std::unique_ptr<TTelePortClient>& o) {
        // Only the same kind clashes: a sender and a receiver of one name are the pair that
        // FindPartners joins.
        return o.get() != &client && o->Sender == client.Sender && SameName(o->Name, client.Name);
    };
    if (!forced) {
        if (std::any_of(FClients.begin(), FClients.end(), sameName)) {
            // Answered before Release, which closes the socket.
            Reply(client, couplings::tcNameExists);
            Release(&client, true);
            Changed();
            return;
        }
    } else {
        // A forced registration takes the name over: the holders are gathered first, then
        // released, as Release changes the list.
        std::vector<TTelePortClient*> others;
        for (const auto& o : FClients)
            if (sameName(o)) others.push_back(o.get());
        for (TTelePortClient* o : others) Release(o, true);
    }
    FindPartners();
    Changed();
}

// Rebuilds all pairs from nothing, so it can follow any change of the list. Both Partner pointers
// are set together, and the first free receiver in list order wins. A pair that existed before is
// joined again and told tcPartnerFound again.
void TTeleServer::FindPartners() {
    for (auto& c : FClients) c->Partner = nullptr;
    for (auto& s : FClients) {
        if (!s->Sender) continue;
        for (auto& r : FClients) {
            if (r->Sender || r->Partner != nullptr || !SameName(r->Name, s->Name)) continue;
            s->Partner = r.get();
            r->Partner = s.get();
            // Sent ahead of tcPartnerFound and then cleared, or the next rebuild would send the
            // same configuration again.
            if (!s->PendingConfig.empty()) {
                Send(*r, s->PendingConfig);
                s->PendingConfig.clear();
            }
            Reply(*r, couplings::tcPartnerFound);
            Reply(*s, couplings::tcPartnerFound);
            break;
        }
    }
}

TTelePortClient* TTeleServer::Find(const ITcpConnection& c) const {
    for (const auto& client : FClients)
        if (client->Socket == &c) return client.get();
    return nullptr;
}

void TTeleServer::Release(TTelePortClient* client, bool closeSocket) {
    auto it = std::find_if(FClients.begin(), FClients.end(), [client](const auto& c) { return c.get() == client; });
    if (it == FClients.end()) return;
    // Ownership moves to a local, so the entry lives until the end of this method although the
    // list no longer has it. The caller's pointer is dangling after that.
    std::unique_ptr<TTelePortClient> gone = std::move(*it);
    FClients.erase(it);
    if (TTelePortClient* partner = gone->Partner) {
        partner->Partner = nullptr;
        Reply(*partner, couplings::tcPartnerGone);
    }
    // Out of the list first: the disconnect that closing fires finds nothing to remove.
    if (closeSocket && gone->Socket) gone->Socket->Close();
}

void TTeleServer::Reply(TTelePortClient& client, uint8_t command) {
    const auto reply = couplings::TeleReply(command);
    Send(client, std::vector<uint8_t>(reply.begin(), reply.end()));
}

// A receiver that reads nothing makes its socket hold what it is sent: at every write the
// bytes it left unread are counted, and one that would pass the bound gets nothing more and
// is closed once the event that wrote is done (CloseOverflowed), as the lists may not change
// under the caller.
void TTeleServer::Send(TTelePortClient& client, const std::vector<uint8_t>& bytes) {
    if (client.Overflowed || !client.Socket || !client.Socket->IsConnected()) return;
    // The bound is 1048576 bytes: with 1048000 unread, 576 more still go out and 600 mark the
    // receiver instead. A telegram is written whole or not at all.
    if (client.Socket->BytesToWrite() + bytes.size() > MaxUnsentBytes) {
        client.Overflowed = true;
        return;
    }
    client.Socket->Write(bytes.data(), bytes.size());
}

void TTeleServer::Changed() {
    // The callback may be unset; calling an empty std::function would throw.
    if (OnChanged) OnChanged();
}

void TTeleServer::Error(const std::string& text) {
    if (OnError) OnError(text);
}

}  // namespace korvex::teleport
