/*
 * Runs a coupling as an EtherNet/IP adapter: a scanner opens an I/O connection over TCP, after
 * which data are exchanged cyclically over UDP. The server owns both sockets and passes traffic,
 * by sender address, to a registered coupling; being registered is what makes a coupling active. A
 * Forward_Open in TcpMessage starts the producer thread's cycle, which sends the image that Send
 * prepares, while UdpRead fills the image that Receive copies into a data block. Server and
 * coupling each have their own lock, taken in the order server, then coupling, so a coupling must
 * not call a locking server method while it holds its own lock. Verbinden clears the connection
 * state, registers and then starts the producer; Trennen stops the producer before it unregisters.
 */
#include "couplings/ExternSchnittstelleEtherNetIp.h"

#include <algorithm>
#include <cstring>
#include <random>

#include "core/Meldungen.h"
#include "core/MessageBoxes.h"
#include "core/Settings.h"
#include "core/platform/Clock.h"
#include "core/platform/Process.h"
#include "couplings/CouplingImage.h"
#include "plant/SimGlobals.h"
#include "plc/blocks/S7DB.h"
#include "plc/blocks/S7DLValues.h"

using korvex::couplings::ITcpConnection;

uint16_t TEtherNetIpServer::TcpPort = 44818;
uint16_t TEtherNetIpServer::UdpPort = 2222;
uint16_t TEtherNetIpServer::ScannerUdpPort = 2222;
std::string TEtherNetIpServer::BindAddress;
size_t TEtherNetIpServer::MaxConnections = 32;
int64_t TEtherNetIpServer::IdleMs = 60000;

namespace {

// Holds the one server. Instance creates it on demand, Existing only looks and may return null,
// and after Destroy the next Instance call builds a new one from the static settings as they are
// then.
std::unique_ptr<TEtherNetIpServer>& ServerSlot() {
    static std::unique_ptr<TEtherNetIpServer> server;
    return server;
}

// Uniform over 0 to n - 1. n must be at least 1, because n - 1 wraps around for 0.
uint32_t RandomBelow(uint32_t n) {
    static std::mt19937 gen(std::random_device{}());
    return std::uniform_int_distribution<uint32_t>(0, n - 1)(gen);
}

int64_t TickUs() { return korvex::platform::MonotonicNanoseconds() / 1000; }

bool PlantRuns() { return SimGlobals().Status() == TSimulationStatus::Run; }

std::string ServerAddress() {
    return TEtherNetIpServer::BindAddress.empty() ? korvex::couplings::ListenAddress() : TEtherNetIpServer::BindAddress;
}

}  // namespace

// ---- server ----

TEtherNetIpServer& TEtherNetIpServer::Instance() {
    if (!ServerSlot()) ServerSlot().reset(new TEtherNetIpServer());
    return *ServerSlot();
}

TEtherNetIpServer* TEtherNetIpServer::Existing() { return ServerSlot().get(); }

void TEtherNetIpServer::Destroy() { ServerSlot().reset(); }

TEtherNetIpServer::TEtherNetIpServer() {
    // Without a transport factory the object still exists, but has no sockets. That is why the
    // methods that use FTcp or FUdp test them for null first.
    auto* f = korvex::couplings::TransportFactory();
    if (f == nullptr) return;
    FTcp = f->MakeTcpServer();
    FUdp = f->MakeUdpSocket();
    if (!FTcp || !FUdp) return;
    korvex::couplings::TTcpServerEvents ev;
    ev.OnClientConnect = [this](ITcpConnection& c) {
        c.SetReceiveLimit(MaxEncapsMessage);  // the largest message
        TcpAccept = true;
        // An unknown address is refused before Admit runs, so it neither takes a place in the
        // client list nor causes idle connections to be closed.
        if (Find(c.RemoteAddress()) == nullptr || !Admit(c)) return false;
        TcpConnect = true;
        return true;
    };
    ev.OnClientRead = [this](ITcpConnection& c) { ClientRead(c); };
    ev.OnClientDisconnect = [this](ITcpConnection& c) {
        // This takes FLock, which is not recursive. Code that closes a connection must therefore
        // not hold FLock, or the disconnect would block on it.
        std::lock_guard lock(FLock);
        FClients.erase(&c);
        TcpListen = TcpAccept = TcpConnect = false;
        TcpDisconnect = true;
    };
    ev.OnError = [this](korvex::couplings::TSocketErrorKind, int32_t) { TcpError = true; };
    FTcp->SetEvents(std::move(ev));
    FUdp->SetHandler([this](const uint8_t* data, size_t size, const std::string& from, uint16_t) {
        // The lock is held through the whole dispatch. Abmelden needs the same lock, so once it
        // returns no datagram is being handled by that coupling, and the coupling can be
        // destroyed.
        std::lock_guard lock(FLock);
        for (auto& [addr, c] : FRegistered)
            if (addr == from) {
                c->UdpRead(data, size);
                break;
            }
        ++DatagramsSeen;
    });
    FUdp->Bind(ServerAddress(), UdpPort);
    Activate();
}

TEtherNetIpServer::~TEtherNetIpServer() {
    // The callbacks capture this, so the sockets are closed while the lock and the lists still
    // exist.
    if (FUdp) FUdp->Close();
    if (FTcp) FTcp->Close();
}

void TEtherNetIpServer::Activate() {
    TcpListen = TcpAccept = TcpConnect = TcpDisconnect = TcpError = false;
    if (FTcp && !FTcp->IsListening()) TcpListen = FTcp->Listen(ServerAddress(), TcpPort);
}

void TEtherNetIpServer::Deactivate() {
    // Closing comes first, so that flags set by callbacks during the close are cleared as well.
    // The UDP socket stays bound.
    if (FTcp) FTcp->Close();
    TcpListen = TcpAccept = TcpConnect = TcpDisconnect = TcpError = false;
}

bool TEtherNetIpServer::TcpActive() const { return FTcp && FTcp->IsListening(); }
uint16_t TEtherNetIpServer::BoundTcpPort() const { return FTcp ? FTcp->Port() : 0; }
uint16_t TEtherNetIpServer::BoundUdpPort() const { return FUdp ? FUdp->Port() : 0; }

// The address is copied here. A later change of EdRemoteAddress changes the routing only after the
// coupling has been unregistered and registered again. Registering the same coupling twice has no
// effect.
void TEtherNetIpServer::Anmelden(TExternSchnittstelleEtherNetIp* coupling) {
    std::lock_guard lock(FLock);
    for (auto& [addr, c] : FRegistered)
        if (c == coupling) return;
    FRegistered.emplace_back(coupling->EdRemoteAddress, coupling);
}

void TEtherNetIpServer::Abmelden(TExternSchnittstelleEtherNetIp* coupling) {
    std::lock_guard lock(FLock);
    std::erase_if(FRegistered, [&](const auto& e) { return e.second == coupling; });
}

bool TEtherNetIpServer::GetAktiv(const TExternSchnittstelleEtherNetIp* coupling) const {
    std::lock_guard lock(FLock);
    return std::any_of(FRegistered.begin(), FRegistered.end(), [&](const auto& e) { return e.second == coupling; });
}

std::vector<std::string> TEtherNetIpServer::RegisteredInterfaces() const {
    std::lock_guard lock(FLock);
    std::vector<std::string> out;
    for (auto& e : FRegistered) out.push_back(e.first);
    return out;
}

std::vector<std::string> TEtherNetIpServer::AcceptedClients() const {
    std::lock_guard lock(FLock);
    std::vector<std::string> out;
    for (const auto& [conn, c] : FClients) out.push_back(c.Address);
    return out;
}

// Works in three steps: collect the idle connections under the lock, close them without it, then
// lock again to check the cap and enter the new client. The middle step must run unlocked because
// the disconnect callback takes FLock.
bool TEtherNetIpServer::Admit(ITcpConnection& conn) {
    const int64_t now = TickUs() / 1000;
    std::vector<ITcpConnection*> idle;
    {
        std::lock_guard lock(FLock);
        // A connection that carried a Forward_Open is exempt, since its cyclic data run over UDP
        // and its TCP side may stay silent. With IdleMs = 60000, a client last heard at 5000 ms
        // counts as idle from 65000 ms on.
        for (auto& [c, client] : FClients)
            if (!client.OpenedIo && now - client.LastMs >= IdleMs) idle.push_back(c);
    }
    // Closing fires the disconnect, which takes the connection off the list.
    for (ITcpConnection* c : idle) c->Close();
    std::lock_guard lock(FLock);
    // Does nothing for entries the disconnect callback has already removed.
    for (ITcpConnection* c : idle) FClients.erase(c);
    if (FClients.size() >= MaxConnections) {
        if (!FCapReported)
            AddMeldung("EtherNet/IP: " + std::to_string(MaxConnections) + " Verbindungen offen, weitere (" +
                       conn.RemoteAddress() + ") werden abgewiesen");
        FCapReported = true;
        return false;
    }
    // Each admitted connection arms the message again, so a full list is reported once and not for
    // every refused attempt.
    FCapReported = false;
    FClients[&conn] = TClient{conn.RemoteAddress(), {}, now, false};
    FLocalAddress = conn.LocalAddress();
    return true;
}

std::string TEtherNetIpServer::LocalAddress() const {
    std::lock_guard lock(FLock);
    return FLocalAddress;
}

TExternSchnittstelleEtherNetIp* TEtherNetIpServer::Find(const std::string& address) const {
    std::lock_guard lock(FLock);
    for (auto& [addr, c] : FRegistered)
        if (addr == address) return c;  // the first registered gets every message
    return nullptr;
}

// Takes no lock, so the producer thread can send while the listener is dispatching under FLock.
bool TEtherNetIpServer::SendUdp(const std::vector<uint8_t>& bytes, const std::string& address) {
    return FUdp && FUdp->SendTo(bytes.data(), bytes.size(), address, ScannerUdpPort);
}

void TEtherNetIpServer::ClientRead(ITcpConnection& conn) {
    TExternSchnittstelleEtherNetIp* c = Find(conn.RemoteAddress());
    if (c == nullptr) {
        conn.Close();
        return;
    }
    // The stream is framed by the headers' length fields: a message may arrive in pieces,
    // or several in one read.
    std::vector<uint8_t> buf;
    {
        std::lock_guard lock(FLock);
        auto it = FClients.find(&conn);
        if (it == FClients.end()) return;  // refused at its connect
        // The unfinished rest is moved out of the client entry so that reading and message
        // handling run without FLock. The entry is looked up again at the end, because the
        // connection may have been dropped in between.
        buf.swap(it->second.Stream);
        it->second.LastMs = TickUs() / 1000;
    }
    const size_t have = buf.size();
    // Makes room behind the rest for what is available, then shrinks to what was really read. With
    // a rest of 10 bytes, 40 available and 30 read, the buffer goes from 50 to 40 bytes.
    buf.resize(have + conn.BytesAvailable());
    buf.resize(have + conn.Read(buf.data() + have, buf.size() - have));
    bool openedIo = false;
    const TEncapsSplit split = SplitEncapsulationStream(buf.data(), buf.size(), [&](const uint8_t* msg, size_t size) {
        // The call stands on the left of the || on purpose: the other way round, messages after a
        // Forward_Open in the same read would be skipped.
        openedIo = c->TcpMessage(msg, size, conn) || openedIo;
    });
    if (split.TooLong) {
        AddMeldung("EtherNet/IP: Nachricht von " + conn.RemoteAddress() + " mit Länge " +
                   std::to_string(split.BadLength) + " verworfen, Verbindung getrennt");
        // A stream with an unusable length has no known start for its next message, so the
        // connection is ended instead of read further.
        conn.Close();
        return;
    }
    // Complete messages are removed; an incomplete tail is kept in the client entry and completed
    // by the next read.
    const size_t at = split.Taken;
    buf.erase(buf.begin(), buf.begin() + static_cast<std::ptrdiff_t>(at));
    std::lock_guard lock(FLock);
    auto it = FClients.find(&conn);
    if (it == FClients.end()) return;
    it->second.Stream = std::move(buf);
    it->second.OpenedIo = it->second.OpenedIo || openedIo;
}

// ---- coupling ----

TExternSchnittstelleEtherNetIp::TExternSchnittstelleEtherNetIp(int32_t channel) : TExternSchnittstelle_Raw(channel) {
    // Process id and channel are joined as text: process 1234 with channel 2 gives the suffix
    // "12342".
    const std::string suffix = std::to_string(korvex::platform::CurrentProcessId()) + std::to_string(channel);
    EvSend = korvex::platform::NamedEvents().Get("#110708_1854 Event" + suffix);
    EvReceive = korvex::platform::NamedEvents().Get("#121010_0549 Event" + suffix);
    Send_Bereich = Receive_Bereich = DB_Opt;
    Send_Start = Receive_Start = 0;
}

TExternSchnittstelleEtherNetIp::~TExternSchnittstelleEtherNetIp() {
    // The thread uses members of this object and a joinable std::thread must not be destroyed, so
    // it is joined first. Existing is used so that tearing down a coupling does not create a
    // server.
    StopProducer();
    if (auto* s = TEtherNetIpServer::Existing()) s->Abmelden(this);
}

void TExternSchnittstelleEtherNetIp::Load() {
    TExternSchnittstelle_Raw::Load();
    // Set after the base class has loaded, so that this coupling works on data blocks from offset
    // 0 whatever the base took over. GetData does the same.
    Send_Bereich = Receive_Bereich = DB_Opt;
    Send_Start = Receive_Start = 0;
    TZqIniFile* ini = korvex::ZqIniFile();
    if (ini == nullptr) return;
    CbSyncOnReceive = ini->ReadBool(InternerName(), "SyncOnReceive", true);
    EdRemoteAddress = ini->ReadString(InternerName(), "RemoteAddress", "0.0.0.0");
}

void TExternSchnittstelleEtherNetIp::Store() {
    GetData();
    TExternSchnittstelle_Raw::Store();
    TZqIniFile* ini = korvex::ZqIniFile();
    if (ini == nullptr) return;
    TZqIniFile::TUpdateScope batch(*ini);
    ini->WriteBool(InternerName(), "SyncOnReceive", CbSyncOnReceive.load());
    ini->WriteString(InternerName(), "RemoteAddress", EdRemoteAddress);
    batch.Save();
}

void TExternSchnittstelleEtherNetIp::GetData() {
    TExternSchnittstelle_Raw::GetData();
    Send_Bereich = Receive_Bereich = DB_Opt;
    Send_Start = Receive_Start = 0;
}

void TExternSchnittstelleEtherNetIp::SetAktiv(bool value) {
    // Acts only on a change of state, so setting an active coupling active again does not reset
    // its running connection.
    if (value && !GetAktiv())
        Verbinden();
    else if (!value && GetAktiv())
        Trennen();
    TExternSchnittstelle_Raw::SetAktiv(value);
}

bool TExternSchnittstelleEtherNetIp::GetAktiv() const {
    auto* s = TEtherNetIpServer::Existing();
    return s && s->GetAktiv(this);
}

void TExternSchnittstelleEtherNetIp::Verbinden() {
    if (FormVisible()) GetData();  // what the open page shows takes effect
    // The images have a fixed size of TagsBytes. A size outside 0 to TagsBytes ends here before
    // registration, so the coupling stays inactive.
    if (Send_Groesse < 0 || Send_Groesse > static_cast<int32_t>(TagsBytes) || Receive_Groesse < 0 ||
        Receive_Groesse > static_cast<int32_t>(TagsBytes)) {
        ErrorBox("EtherNet/IP " + EdName + ": Abbilder von höchstens " + std::to_string(TagsBytes) +
                 " Bytes (Senden " + std::to_string(Send_Groesse) + ", Empfangen " + std::to_string(Receive_Groesse) +
                 ")");
        return;
    }
    SessionHandle = RandomBelow(16000);
    {
        // The state is cleared before Anmelden, because datagrams can arrive on the listener
        // thread from then on. The sequence counters are not reset and continue over a reconnect;
        // FProducedAny = false makes the first packet count as new data.
        std::lock_guard lock(FLock);
        FOtKnown = false;
        FIoOpen = false;
        FLossReported = false;
        FOtSizeTold = false;
        FProducedAny = false;
        SendObject = {};
    }
    Produced = 0;
    ScannerLosses = 0;
    TEtherNetIpServer::Instance().Anmelden(this);
    StartProducer();
}

void TExternSchnittstelleEtherNetIp::Trennen() {
    // Joins the producer, which needs FLock to finish. Trennen must therefore be called without
    // FLock held, and not from the producer thread itself.
    StopProducer();
    if (auto* s = TEtherNetIpServer::Existing()) s->Abmelden(this);
    std::lock_guard lock(FLock);
    FIoOpen = false;
    SendObject.PTagsIn = false;
}

bool TExternSchnittstelleEtherNetIp::IoConnected() const {
    std::lock_guard lock(FLock);
    return FIoOpen;
}

bool TExternSchnittstelleEtherNetIp::TcpMessage(const uint8_t* msg, size_t size, ITcpConnection& conn) {
    uint32_t otId;
    {
        std::lock_guard lock(FLock);
        // Until a connection has been opened, each message gets a random id from 0 to 999. After
        // that the agreed id is passed again, also following a Forward_Close, until Verbinden
        // forgets it.
        otId = FOtKnown ? FOtNetworkId : RandomBelow(1000);
    }
    const TEncapsAnswer a = AnswerEncapsulation(msg, size, SessionHandle, otId);
    if (a.BadSession) {
        ++TcpRefused;
        AddMeldung("EtherNet/IP " + EdName + ": Anfrage von " + conn.RemoteAddress() +
                   " mit fremdem Session-Handle verworfen");
    }
    // The text is only built under the lock; the message is issued further down, once the lock is
    // released and the reply is written.
    std::string back;
    if (a.ForwardOpen) {
        TO_NetworkID = a.TO_NetworkID;
        std::lock_guard lock(FLock);
        // A scanner after a time-out opens anew: its return is told once, as its loss was.
        if (FLossReported) {
            FLossReported = false;
            back = "EtherNet/IP " + EdName + ": Scanner " + conn.RemoteAddress() +
                   " hat die Verbindung wieder geöffnet, die Produktion läuft wieder";
        }
        FOtNetworkId = a.OT_NetworkID;
        FOtKnown = true;
        // Production starts now, at the T->O RPI (1 ms .. 10 s); the watchdog counts from
        // here, so that a scanner that never sends is noticed too.
        FToRpiUs = std::clamp<int64_t>(a.TO_RpiUs, 1000, 10000000);
        // Time without O->T data after which the scanner counts as lost. An RPI of 20000 us with
        // multiplier 4 gives 80000 us; an RPI of 200 us is first raised to 1000 us.
        FWatchdogUs = std::clamp<int64_t>(a.OT_RpiUs, 1000, 10000000) * a.TimeoutMultiplier;
        FLastOtUs = TickUs();
        FScanner = conn.RemoteAddress();
        FIoOpen = true;
        SendObject.FIpSps = EdRemoteAddress;
        SendObject.FSend_Groesse = Send_Groesse;
        SendObject.FTO_NetworkID = a.TO_NetworkID;
        SendObject.PTagsIn = true;
        // Wakes a producer that is sleeping because no connection was open.
        FProducerCv.notify_all();
    }
    if (a.ForwardClose) {
        std::lock_guard lock(FLock);
        // No notify is needed: the producer wakes at its next RPI at the latest and checks FIoOpen
        // before it builds another packet.
        FIoOpen = false;
        SendObject.PTagsIn = false;
    }
    if (!a.Reply.empty()) conn.Write(a.Reply.data(), a.Reply.size());
    if (!back.empty()) AddMeldung(back);
    return a.ForwardOpen;
}

// Called with the server's lock held, and takes the coupling's lock inside it. Each datagram is
// counted, including those rejected below.
void TExternSchnittstelleEtherNetIp::UdpRead(const uint8_t* data, size_t size) {
    ++UdpReceiveCounter;
    const auto p = ParseOtPacket(data, size);
    std::string told;
    {
        std::lock_guard lock(FLock);
        const int64_t now = TickUs();
        // Moving average in hundredths of a microsecond, where the newest gap weighs 1/20. A mean
        // of 1000000 (10000 us) and a gap of 12000 us give (19000000 + 1200000) / 20 = 1010000.
        MeanBuffReceive_mys = (MeanBuffReceive_mys * 19 + (now - StartTimeReceive_mys) * 100) / 20;
        StartTimeReceive_mys = now;
        // Only the connection this adapter opened feeds the image.
        if (!p || (FOtKnown && p->ConnectionId != FOtNetworkId)) return;
        // The item length includes 6 bytes besides the data, so a receive size of 100 needs an
        // item length of 106. A datum of another size does not restart the watchdog either: if
        // only such data come, the connection ends as if the scanner were silent.
        if (Receive_Groesse < 0 || Receive_Groesse > static_cast<int32_t>(TagsBytes) ||
            p->ItemLength != Receive_Groesse + 6) {
            // A size changed while active never writes past the image. Told once, with the
            // setting the scanner's data must fit, and again only after a datum that fitted.
            if (!FOtSizeTold) {
                FOtSizeTold = true;
                told = "EtherNet/IP " + EdName + ": O->T-Daten mit " +
                       std::to_string(std::max(0, static_cast<int32_t>(p->ItemLength) - 6)) +
                       " Bytes nicht übernommen\r\nEinstellung: \"SPS -> Korvex\" Größe (in Bytes) " +
                       std::to_string(Receive_Groesse);
            }
        } else {
            FOtSizeTold = false;
            // Every byte of the image, a last incomplete word too.
            std::memcpy(TagsOut.data(), p->Data, static_cast<size_t>(Receive_Groesse));
            // Only a datum that was taken over restarts the watchdog and raises FOtCount, the
            // count by which Receive recognises new data.
            FLastOtUs = now;
            SendObject.FUdpReceiveCounter = UdpReceiveCounter;
            ++FOtCount;
        }
    }
    if (!told.empty()) {
        AddMeldung(told);
        return;
    }
    // May also fire for a repeated datum of the wrong size. That does no harm, since Receive goes
    // by FOtCount and simply waits on.
    if (CbSyncOnReceive) EvReceive->Set();
}

// Works on a copy of the send state, so callers release FLock before the network call.
void TExternSchnittstelleEtherNetIp::SendTo(const TSendObject& so) {
    if (auto* s = TEtherNetIpServer::Existing()) s->SendUdp(so.FUdpReply.Bytes(), so.FIpSps);  // errors are ignored
}

TSendObject TExternSchnittstelleEtherNetIp::NextPacket() {
    // The sequence number counts packets; the sequence count only new data, so that a
    // consumer tells a repeated datum from a new one.
    const bool fresh = !FProducedAny || std::memcmp(FLastProduced.data(), TagsIn.data(),
                                                    static_cast<size_t>(std::clamp<int32_t>(Send_Groesse, 0, static_cast<int32_t>(TagsBytes)))) != 0;
    ++SequenceAdrCounter;
    // Only the first Send_Groesse bytes are compared, as only these belong to the configured
    // image. Images A, A, B advance the sequence number by 3 but the sequence count by 2. The
    // 16-bit count wraps from 65535 to 0.
    if (fresh) ++SequenceDataCounter;
    FLastProduced = TagsIn;
    FProducedAny = true;
    SendObject.FSend_Groesse = Send_Groesse;
    SendObject.FSequenceAdrCounter = SequenceAdrCounter;
    SendObject.FSequenceDataCounter = SequenceDataCounter;
    SendObject.FUdpReply.initUdpReply(Send_Groesse, SendObject.FTO_NetworkID, SequenceAdrCounter, SequenceDataCounter,
                                      TagsIn);
    return SendObject;
}

void TExternSchnittstelleEtherNetIp::StartProducer() {
    // StopProducer joins the thread, so joinable means a producer is already there and a second
    // one must not start.
    if (FProducer.joinable()) return;
    {
        std::lock_guard lock(FLock);
        // Must be cleared before the thread starts, or Produce would leave its loop at once after
        // an earlier stop.
        FStopProducer = false;
    }
    FProducer = std::thread([this] { Produce(); });
}

void TExternSchnittstelleEtherNetIp::StopProducer() {
    {
        std::lock_guard lock(FLock);
        FStopProducer = true;
        FProducerCv.notify_all();
    }
    // Joined outside the locked block, because the thread has to get FLock back to leave its wait
    // and see the stop flag.
    if (FProducer.joinable()) FProducer.join();
}

// Holds FLock except while it waits, sends or reports. Each pass either sleeps until a connection
// opens, handles a lost scanner, or sends one packet and waits for the next due time.
void TExternSchnittstelleEtherNetIp::Produce() {
    using namespace std::chrono;
    std::unique_lock lock(FLock);
    auto next = steady_clock::now();
    while (!FStopProducer) {
        if (!FIoOpen) {
            FProducerCv.wait(lock, [this] { return FStopProducer || FIoOpen; });
            // Restarts the schedule after a pause, so that the first packet goes out right after
            // the open and the RPI counts from there.
            next = steady_clock::now();
            continue;
        }
        const int64_t silent = TickUs() - FLastOtUs;
        if (silent > FWatchdogUs) {
            // The scanner is gone: its connection times out, production stops. The loss is
            // told and counted before the connection is seen closed, so that whoever sees it
            // closed finds the message and the count there.
            const std::string text = "EtherNet/IP " + EdName + ": Scanner " + FScanner +
                                     " sendet nicht mehr: keine O->T-Daten seit " + std::to_string(silent / 1000) +
                                     " ms (RPI x Multiplikator = " + std::to_string(FWatchdogUs / 1000) +
                                     " ms), Verbindung beendet";
            // Set before the lock is released, so that a Forward_Open arriving during the report
            // already sees it and announces the scanner's return.
            FLossReported = true;
            lock.unlock();
            AddMeldung(text);
            ++ScannerLosses;
            lock.lock();
            // A Forward_Open that came meanwhile keeps its new connection.
            if (TickUs() - FLastOtUs > FWatchdogUs) {
                FIoOpen = false;
                SendObject.PTagsIn = false;
            }
            lock.unlock();
            EvReceive->Set();  // a synchronised receive phase stops waiting
            lock.lock();
            continue;
        }
        const TSendObject so = NextPacket();
        // Sending runs unlocked so that the listener and the scan do not wait for the network.
        lock.unlock();
        SendTo(so);
        ++Produced;
        lock.lock();
        // The due time advances from the previous due time and not from now, so sending delays do
        // not add up. With an RPI of 10 ms, a packet due at 100 and sent at 103 is followed by one
        // at 110, not 113.
        next += microseconds(FToRpiUs);
        const auto now = steady_clock::now();
        if (next < now) next = now;  // a late packet does not bring a burst after it
        // The predicate ends the wait early only for a stop or a closed connection. An RPI changed
        // by a new Forward_Open on a connection still open applies from the wait after this one.
        FProducerCv.wait_until(lock, next, [this] { return FStopProducer || !FIoOpen; });
    }
}

bool TExternSchnittstelleEtherNetIp::SendBlockToTags() {
    // Only the low 16 bits are the block number; 0 is handled like a missing block.
    const auto nr = static_cast<uint16_t>(Send_DbNr_Raw & 0xFFFF);
    TS7DB* db = nr ? DbList().GiveDBlock(nr) : nullptr;
    if (db == nullptr || db->DataArea().top == nullptr) {
        ErrorBox(korvex::couplings::DbMissingText(Send_DbNr_Raw, true), 18612);
        // Trennen joins the producer and takes FLock itself, so it has to run before this method
        // locks.
        Trennen();
        return false;
    }
    const int32_t size = db->ByteSize();
    if (size > static_cast<int32_t>(TagsBytes)) {
        ErrorBox("EtherNet/IP " + EdName + ": DB " + std::to_string(nr) + " hat " + std::to_string(size) +
                 " Bytes, höchstens " + std::to_string(TagsBytes) + " passen in ein Abbild");
        Trennen();
        return false;
    }
    // The block is converted into a local image and then stored in one step under the lock, so the
    // producer cannot send a half-updated image. Bytes the conversion does not write stay zero.
    TTags tags{};
    CopyDataToRsl(*db->DekloB(), db->DataArea(), TUpArea{reinterpret_cast<uint8_t*>(tags.data()), TagsBytes});
    std::lock_guard lock(FLock);
    TagsIn = tags;
    return true;
}

void TExternSchnittstelleEtherNetIp::Send() {
    // A test telegram passes even when the coupling is not active, but a packet still needs an
    // open I/O connection.
    if (!GetAktiv() && !TestSendAktiv) return;
    // The image the next T->O packet carries; the producer sends it at the RPI.
    if (Send_Bereich == DB_Opt && !SendBlockToTags()) return;
    if (TestSendAktiv) {
        // Starts with PTagsIn false, so nothing is sent if no connection is open. Otherwise this
        // packet goes out in addition to the cyclic ones and uses up a sequence number of its own.
        TSendObject so;
        {
            std::lock_guard lock(FLock);
            if (FIoOpen) so = NextPacket();
        }
        if (so.PTagsIn) SendTo(so);
    }
    EvSend->Set();
}

void TExternSchnittstelleEtherNetIp::SendOneTele() {
    TestSendAktiv = true;
    Send();
    TestSendAktiv = false;
}

void TExternSchnittstelleEtherNetIp::Receive() {
    if (!GetAktiv()) return;
    if (CbSyncOnReceive) {
        const int64_t t0 = TickUs();
        // The scan runs in step with the scanner: it waits for an O->T datum it has not taken
        // yet (one that came before the wait began counts). Without an open connection, a
        // plant that leaves Run, or after the bound, it goes on.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(SyncTimeoutMs);
        while (FOtCount.load() == FOtTaken && IoConnected() && PlantRuns() &&
               std::chrono::steady_clock::now() < deadline) {
            // The count is read again after the reset: a datum that came between the loop test and
            // the reset has lost its signal, and would otherwise be noticed only after the wait.
            EvReceive->Reset();
            if (FOtCount.load() != FOtTaken) break;
            // Waits in slices of 10 ms so that a closed connection, a stopped plant or the
            // deadline is noticed without an event.
            EvReceive->WaitFor(std::chrono::milliseconds(10));
        }
        // Takes over the count as it is now. If it went from 4 to 7 since the last scan, the scan
        // continues with the latest image and the ones between are skipped.
        FOtTaken = FOtCount.load();
        MeanBuffSync_mys = (MeanBuffSync_mys * 19 + (TickUs() - t0) * 100) / 20;
    }
    WaitForReceive = false;
    if (Receive_Bereich != DB_Opt) return;
    const auto nr = static_cast<uint16_t>(Receive_DbNr_Raw & 0xFFFF);
    TS7DB* db = nr ? DbList().GiveDBlock(nr) : nullptr;
    if (db == nullptr || db->DataArea().top == nullptr) {
        ErrorBox(korvex::couplings::DbMissingText(Receive_DbNr_Raw, false));
        Trennen();
        return;
    }
    // A copy keeps the lock short; the conversion into the data block then runs without holding up
    // the listener.
    TTags tags = TagsOutSnapshot();
    // The negative case is cut to 0 before the cast, since -1 as unsigned would be a huge number
    // and end up as the full TagsBytes. A size of 100 limits the copy to 100 bytes.
    const uint32_t len = std::min<uint32_t>(TagsBytes, static_cast<uint32_t>(std::max(Receive_Groesse, 0)));
    CopyDataFromRsl(*db->DekloB(), db->DataArea(), TUpArea{reinterpret_cast<uint8_t*>(tags.data()), len});
}

TSendObject TExternSchnittstelleEtherNetIp::SendObjectSnapshot() const {
    std::lock_guard lock(FLock);
    return SendObject;
}

TTags TExternSchnittstelleEtherNetIp::TagsOutSnapshot() const {
    std::lock_guard lock(FLock);
    return TagsOut;
}
