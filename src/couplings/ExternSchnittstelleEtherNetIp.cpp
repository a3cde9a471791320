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

namespace {

std::unique_ptr<TEtherNetIpServer>& ServerSlot() {
    static std::unique_ptr<TEtherNetIpServer> server;
    return server;
}

uint32_t RandomBelow(uint32_t n) {
    static std::mt19937 gen(std::random_device{}());
    return std::uniform_int_distribution<uint32_t>(0, n - 1)(gen);
}

int64_t TickUs() { return korvex::platform::MonotonicNanoseconds() / 1000; }

bool PlantRuns() { return SimGlobals().Status() == TSimulationStatus::Run; }

}  // namespace

// ---- server ----

TEtherNetIpServer& TEtherNetIpServer::Instance() {
    if (!ServerSlot()) ServerSlot().reset(new TEtherNetIpServer());
    return *ServerSlot();
}

TEtherNetIpServer* TEtherNetIpServer::Existing() { return ServerSlot().get(); }

void TEtherNetIpServer::Destroy() { ServerSlot().reset(); }

TEtherNetIpServer::TEtherNetIpServer() {
    auto* f = korvex::couplings::TransportFactory();
    if (f == nullptr) return;
    FTcp = f->MakeTcpServer();
    FUdp = f->MakeUdpSocket();
    if (!FTcp || !FUdp) return;
    korvex::couplings::TTcpServerEvents ev;
    ev.OnClientConnect = [this](ITcpConnection& c) {
        c.SetReceiveLimit(MaxEncapsMessage);  // the largest message
        TcpAccept = true;
        if (Find(c.RemoteAddress()) == nullptr) return false;
        std::lock_guard lock(FLock);
        FAccepted.push_back(c.RemoteAddress());
        FLocalAddress = c.LocalAddress();
        TcpConnect = true;
        return true;
    };
    ev.OnClientRead = [this](ITcpConnection& c) { ClientRead(c); };
    ev.OnClientDisconnect = [this](ITcpConnection& c) {
        std::lock_guard lock(FLock);
        FStreams.erase(&c);
        TcpListen = TcpAccept = TcpConnect = false;
        TcpDisconnect = true;
    };
    ev.OnError = [this](korvex::couplings::TSocketErrorKind, int32_t) { TcpError = true; };
    FTcp->SetEvents(std::move(ev));
    FUdp->SetHandler([this](const uint8_t* data, size_t size, const std::string& from, uint16_t) {
        std::lock_guard lock(FLock);
        for (auto& [addr, c] : FRegistered)
            if (addr == from) {
                c->UdpRead(data, size);
                break;
            }
        ++DatagramsSeen;
    });
    FUdp->Bind(korvex::couplings::ListenAddress(), UdpPort);
    Activate();
}

TEtherNetIpServer::~TEtherNetIpServer() {
    if (FUdp) FUdp->Close();
    if (FTcp) FTcp->Close();
}

void TEtherNetIpServer::Activate() {
    TcpListen = TcpAccept = TcpConnect = TcpDisconnect = TcpError = false;
    if (FTcp && !FTcp->IsListening()) TcpListen = FTcp->Listen(korvex::couplings::ListenAddress(), TcpPort);
}

void TEtherNetIpServer::Deactivate() {
    if (FTcp) FTcp->Close();
    TcpListen = TcpAccept = TcpConnect = TcpDisconnect = TcpError = false;
}

bool TEtherNetIpServer::TcpActive() const { return FTcp && FTcp->IsListening(); }
uint16_t TEtherNetIpServer::BoundTcpPort() const { return FTcp ? FTcp->Port() : 0; }
uint16_t TEtherNetIpServer::BoundUdpPort() const { return FUdp ? FUdp->Port() : 0; }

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
    return FAccepted;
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
        buf.swap(FStreams[&conn]);
    }
    const size_t have = buf.size();
    buf.resize(have + conn.BytesAvailable());
    buf.resize(have + conn.Read(buf.data() + have, buf.size() - have));
    const TEncapsSplit split = SplitEncapsulationStream(
        buf.data(), buf.size(), [&](const uint8_t* msg, size_t size) { c->TcpMessage(msg, size, conn); });
    if (split.TooLong) {
        AddMeldung("EtherNet/IP: Nachricht von " + conn.RemoteAddress() + " mit Länge " +
                   std::to_string(split.BadLength) + " verworfen, Verbindung getrennt");
        conn.Close();
        return;
    }
    const size_t at = split.Taken;
    buf.erase(buf.begin(), buf.begin() + static_cast<std::ptrdiff_t>(at));
    std::lock_guard lock(FLock);
    FStreams[&conn] = std::move(buf);
}

// ---- coupling ----

TExternSchnittstelleEtherNetIp::TExternSchnittstelleEtherNetIp(int32_t channel) : TExternSchnittstelle_Raw(channel) {
    const std::string suffix = std::to_string(korvex::platform::CurrentProcessId()) + std::to_string(channel);
    EvSend = korvex::platform::NamedEvents().Get("#110708_1854 Event" + suffix);
    EvReceive = korvex::platform::NamedEvents().Get("#121010_0549 Event" + suffix);
    Send_Bereich = Receive_Bereich = DB_Opt;
    Send_Start = Receive_Start = 0;
}

TExternSchnittstelleEtherNetIp::~TExternSchnittstelleEtherNetIp() {
    if (auto* s = TEtherNetIpServer::Existing()) s->Abmelden(this);
}

void TExternSchnittstelleEtherNetIp::Load() {
    TExternSchnittstelle_Raw::Load();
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
    ini->WriteBool(InternerName(), "SyncOnReceive", CbSyncOnReceive);
    ini->WriteString(InternerName(), "RemoteAddress", EdRemoteAddress);
    batch.Save();
}

void TExternSchnittstelleEtherNetIp::GetData() {
    TExternSchnittstelle_Raw::GetData();
    Send_Bereich = Receive_Bereich = DB_Opt;
    Send_Start = Receive_Start = 0;
}

void TExternSchnittstelleEtherNetIp::SetAktiv(bool value) {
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
    if (Send_Groesse < 0 || Send_Groesse > static_cast<int32_t>(TagsBytes) || Receive_Groesse < 0 ||
        Receive_Groesse > static_cast<int32_t>(TagsBytes)) {
        ErrorBox("EtherNet/IP " + EdName + ": Abbilder von höchstens " + std::to_string(TagsBytes) +
                 " Bytes (Senden " + std::to_string(Send_Groesse) + ", Empfangen " + std::to_string(Receive_Groesse) +
                 ")");
        return;
    }
    SessionHandle = RandomBelow(16000);
    {
        std::lock_guard lock(FLock);
        FOtKnown = false;
        SendObject = {};
    }
    TEtherNetIpServer::Instance().Anmelden(this);
}

void TExternSchnittstelleEtherNetIp::Trennen() {
    if (auto* s = TEtherNetIpServer::Existing()) s->Abmelden(this);
}

void TExternSchnittstelleEtherNetIp::TcpMessage(const uint8_t* msg, size_t size, ITcpConnection& conn) {
    uint32_t otId;
    {
        std::lock_guard lock(FLock);
        otId = FOtKnown ? FOtNetworkId : RandomBelow(1000);
    }
    const TEncapsAnswer a = AnswerEncapsulation(msg, size, SessionHandle, otId);
    if (a.BadSession) {
        ++TcpRefused;
        AddMeldung("EtherNet/IP " + EdName + ": Anfrage von " + conn.RemoteAddress() +
                   " mit fremdem Session-Handle verworfen");
    }
    if (a.ForwardOpen) {
        TO_NetworkID = a.TO_NetworkID;
        std::lock_guard lock(FLock);
        FOtNetworkId = a.OT_NetworkID;
        FOtKnown = true;
    }
    if (!a.Reply.empty()) conn.Write(a.Reply.data(), a.Reply.size());
}

void TExternSchnittstelleEtherNetIp::UdpRead(const uint8_t* data, size_t size) {
    ++UdpReceiveCounter;
    const auto p = ParseOtPacket(data, size);
    TSendObject so;
    {
        std::lock_guard lock(FLock);
        const int64_t now = TickUs();
        MeanBuffReceive_mys = (MeanBuffReceive_mys * 19 + (now - StartTimeReceive_mys) * 100) / 20;
        StartTimeReceive_mys = now;
        // Only the connection this adapter opened feeds the image.
        if (!p || (FOtKnown && p->ConnectionId != FOtNetworkId)) return;
        SequenceAdrCounter = p->SequenceNumber + 1;
        SequenceDataCounter = static_cast<uint16_t>(p->SequenceCount + 1);
        if (Receive_Groesse < 0 || Receive_Groesse > static_cast<int32_t>(TagsBytes) ||
            p->ItemLength != Receive_Groesse + 6)
            return;  // a size changed while active never writes past the image
        std::memcpy(TagsOut.data(), p->Data, static_cast<size_t>(Receive_Groesse / 4) * 4);
        SendObject.FIpSps = EdRemoteAddress;
        SendObject.FSend_Groesse = Send_Groesse;
        SendObject.FTO_NetworkID = TO_NetworkID;
        SendObject.FSequenceAdrCounter = SequenceAdrCounter;
        SendObject.FSequenceDataCounter = SequenceDataCounter;
        SendObject.FUdpReceiveCounter = UdpReceiveCounter;
        SendObject.PTagsIn = true;
        SendObject.FUdpReply.initUdpReply(Send_Groesse, TO_NetworkID, SequenceAdrCounter, SequenceDataCounter, TagsIn);
        so = SendObject;
    }
    if (CbSyncOnReceive) EvReceive->Set();
    if (!PlantRuns()) SendTo(so);
}

void TExternSchnittstelleEtherNetIp::SendTo(const TSendObject& so) {
    if (auto* s = TEtherNetIpServer::Existing()) s->SendUdp(so.FUdpReply.Bytes(), so.FIpSps);  // errors are ignored
}

bool TExternSchnittstelleEtherNetIp::SendBlockToTags() {
    const auto nr = static_cast<uint16_t>(Send_DbNr_Raw & 0xFFFF);
    TS7DB* db = nr ? DbList().GiveDBlock(nr) : nullptr;
    if (db == nullptr || db->DataArea().top == nullptr) {
        ErrorBox(korvex::couplings::DbMissingText(Send_DbNr_Raw, true), 18612);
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
    TTags tags{};
    CopyDataToRsl(*db->DekloB(), db->DataArea(), TUpArea{reinterpret_cast<uint8_t*>(tags.data()), TagsBytes});
    std::lock_guard lock(FLock);
    TagsIn = tags;
    return true;
}

void TExternSchnittstelleEtherNetIp::Send() {
    if (!GetAktiv() && !TestSendAktiv) return;
    if (Send_Bereich == DB_Opt && !SendBlockToTags()) return;
    TSendObject so;
    {
        std::lock_guard lock(FLock);
        if (SendObject.PTagsIn)
            SendObject.FUdpReply.initUdpReply(SendObject.FSend_Groesse, SendObject.FTO_NetworkID,
                                              SendObject.FSequenceAdrCounter, SendObject.FSequenceDataCounter, TagsIn);
        so = SendObject;
    }
    if (so.PTagsIn) SendTo(so);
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
        EvReceive->Reset();
        // The scan runs in step with the scanner, but a scanner that stops sending or a
        // plant that leaves Run ends the wait.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(SyncTimeoutMs);
        while (!EvReceive->WaitFor(std::chrono::milliseconds(10)))
            if (!PlantRuns() || std::chrono::steady_clock::now() > deadline) break;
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
    TTags tags = TagsOutSnapshot();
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
