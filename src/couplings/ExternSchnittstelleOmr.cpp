/*
 * Exchanges words with an Omron controller by FINS over UDP and keeps the coupling's settings in
 * an XML document. Send registers a write and a read request as outstanding and sends them;
 * Datagram, called by the socket, matches an answer to its request and parks the read words;
 * Receive later copies them into the image. The outstanding requests, the parked words and the
 * status texts are shared between these paths and guarded by FLock. Verbinden has to succeed
 * first, since Send returns at once while FActive is false.
 */
#include "couplings/ExternSchnittstelleOmr.h"

#include "core/SiUnits.h"
#include "core/platform/Clock.h"

#include <cstdio>
#include <filesystem>
#include <pugixml.hpp>
#include <sstream>
#include <tuple>

#include "controls/SimpleControls.h"
#include "core/Meldungen.h"
#include "core/MessageBoxes.h"
#include "core/MakroExceptionBase.h"
#include "core/Projekt.h"
#include "core/Settings.h"
#include "core/platform/AtomicFile.h"
#include "couplings/CdsTypeImport.h"
#include "couplings/CouplingImage.h"
#include "couplings/OmrGlobalVars.h"
#include "plc/blocks/DataStore.h"
#include "plc/types/OperandText.h"

namespace fins = korvex::fins;
using korvex::couplings::ResolveImage;
using korvex::couplings::TImage;
using korvex::couplings::TImageState;

namespace {

// Five words from word 100 of area 176. ParameterFromXml falls back to the same numbers, so a
// document without these elements loads what a new object holds; change both places together.
fins::TFinsParameter DefaultParameter() {
    fins::TFinsParameter p;
    p.MemoryAreaCode = 176;
    p.SetWordAddr(100);
    p.BitAdr = 0;
    p.SetCount(5);
    return p;
}

// Reads a child element as a number, with def for a missing child. A missing parent needs no check
// by the caller, because child() of a null node is again a null node.
int32_t IntOf(pugi::xml_node parent, const char* name, int32_t def) {
    const pugi::xml_node n = parent.child(name);
    if (!n) return def;
    const std::string t = n.text().get();
    try {
        size_t used = 0;
        const long v = std::stol(t, &used);
        // The whole text has to be the number: "12" gives 12, while "12x" uses 2 of 3 characters
        // and gives def. An empty text makes stol throw and ends in def as well.
        return used == t.size() ? static_cast<int32_t>(v) : def;
    } catch (const std::exception&) {
        return def;  // no number, or out of range: read as missing, the setting keeps its default
    }
}
// Unlike IntOf, an element that is present but empty counts as a value: an empty IpAddr reads back
// as "", and def stands in for a missing element alone.
std::string StrOf(pugi::xml_node parent, const char* name, const std::string& def) {
    const pugi::xml_node n = parent.child(name);
    return n ? std::string(n.text().get()) : def;
}
// An existing child is emptied and refilled; a missing one is added.
pugi::xml_node Fresh(pugi::xml_node parent, const char* name) {
    pugi::xml_node n = parent.child(name);
    if (!n) return parent.append_child(name);
    while (n.first_child()) n.remove_child(n.first_child());
    return n;
}
// Appends without looking for an existing child. A second Put of the same name under one parent
// would add a twin that child() does not find, as it returns the first; groups therefore go
// through Fresh.
void Put(pugi::xml_node parent, const char* name, const std::string& v) { parent.append_child(name).text().set(v.c_str()); }
void Put(pugi::xml_node parent, const char* name, int32_t v) { Put(parent, name, std::to_string(v)); }

void UdpToXml(pugi::xml_node root, const char* name, const fins::TFinsUdpAdr& a) {
    pugi::xml_node n = Fresh(root, name);
    Put(n, "IpAddr", a.IpAddr);
    Put(n, "Port", a.Port);
}
// A missing group leaves n null, and both readers then return their defaults. defIp differs by
// caller: the controller gets DefaultPlcIp, Korvex's own end an empty text that ConnectClick
// replaces with ListenAddress().
fins::TFinsUdpAdr UdpFromXml(pugi::xml_node root, const char* name, const std::string& defIp) {
    const pugi::xml_node n = root.child(name);
    return {StrOf(n, "IpAddr", defIp), IntOf(n, "Port", fins::FinsUdpPort)};
}
void AddressToXml(pugi::xml_node root, const char* name, const fins::TFinsAddress& a) {
    pugi::xml_node n = Fresh(root, name);
    Put(n, "NETWORK", a.xNA);
    Put(n, "Node", a.xA1);
    Put(n, "Unit", a.xA2);
}
fins::TFinsAddress AddressFromXml(pugi::xml_node root, const char* name) {
    const pugi::xml_node n = root.child(name);
    // The masks cut a number to its field before it is narrowed: a network of 200 becomes 72, a
    // node of 258 becomes 2. The defaults 0, 2, 0 equal the initial value of DestSource.
    return {static_cast<uint8_t>(IntOf(n, "NETWORK", 0) & 0x7F), static_cast<uint8_t>(IntOf(n, "Node", 2) & 0xFF),
            static_cast<uint8_t>(IntOf(n, "Unit", 0) & 0xFF)};
}
void ParameterToXml(pugi::xml_node root, const char* name, const fins::TFinsParameter& p) {
    pugi::xml_node n = Fresh(root, name);
    Put(n, "Count", p.Count());
    Put(n, "AreaCode", p.MemoryAreaCode);
    Put(n, "WordAddr", p.WordAddr());
    Put(n, "BitAddr", p.BitAdr);
}
// Takes the numbers without judging them. A count of 0 or a bit area loads as it stands, stays
// editable, and is turned down by ParameterRefusal on activation.
fins::TFinsParameter ParameterFromXml(pugi::xml_node root, const char* name) {
    const pugi::xml_node n = root.child(name);
    fins::TFinsParameter p;
    p.SetCount(static_cast<uint16_t>(IntOf(n, "Count", 5)));
    p.MemoryAreaCode = static_cast<uint8_t>(IntOf(n, "AreaCode", 176));
    p.SetWordAddr(static_cast<uint16_t>(IntOf(n, "WordAddr", 100)));
    p.BitAdr = static_cast<uint8_t>(IntOf(n, "BitAddr", 0));
    return p;
}

// Gives an empty path when there is no project, no project folder or no name. Load and Store take
// that as "no document" and skip the file.
std::filesystem::path DocumentPath(const std::string& name) {
    TProjekt* p = Projekt();
    if (p == nullptr || p->ProjektDir().empty() || name.empty()) return {};
    return std::filesystem::path(p->ProjektDir()) / (name + ".xml");
}

// The parameter's words against the FINS area and the Korvex image.
std::string Refusal(const char* which, const fins::TFinsParameter& p, TOpt area, int32_t db, int32_t start) {
    // Filled by FinsWordArea with the size of the area, so the area check has to come before the
    // range check that uses it.
    int32_t words = 0;
    const std::string name = std::string(which) + ": ";
    if (!fins::FinsWordArea(p.MemoryAreaCode, words))
        return name + "Bereichscode " + std::to_string(p.MemoryAreaCode) +
               " ist kein Wortbereich (Bit- und Force-Bereiche werden nicht ausgetauscht)";
    if (p.Count() == 0 || p.Count() > fins::MaxFinsWords)
        return name + "Anzahl " + std::to_string(p.Count()) + " (erlaubt 1 bis " + std::to_string(fins::MaxFinsWords) + ")";
    if (p.BitAdr != 0) return name + "Startbit " + std::to_string(p.BitAdr) + " (Wortzugriff beginnt bei Bit 0)";
    // Word 100 with 5 words touches 100 to 104, so an area of 105 words is just large enough.
    if (p.WordAddr() + p.Count() > words)
        return name + "Wort " + std::to_string(p.WordAddr()) + " + " + std::to_string(p.Count()) + " liegt hinter dem Bereich (" +
               std::to_string(words) + " Worte)";
    // A word takes two image bytes: 5 words need 10 bytes from the start byte on. The resolved
    // image is dropped here, as the state alone decides.
    TImageState st{};
    ResolveImage(area, db, start, 2 * p.Count(), st);
    if (st != TImageState::Ok)
        return name + "2 x " + std::to_string(p.Count()) + " Bytes ab " + OptToStr(area) + " " + std::to_string(start) +
               " liegen nicht im Abbild";
    return {};
}

}  // namespace

TExternSchnittstelleOmr::TExternSchnittstelleOmr(int32_t channel)
    : TExternSchnittstelle_Raw(channel), WriteParameter(DefaultParameter()), ReadParameter(DefaultParameter()) {
    NestedComments = GetRegIniFile().ReadBool("OmronOptions", "NestedComments", true);
    // Without a factory or a socket FSocket stays null. ConnectClick then returns false, so
    // FUdpOpen and FActive are not set and Send does not reach the null pointer.
    if (auto* f = korvex::couplings::TransportFactory()) {
        FSocket = f->MakeUdpSocket();
        if (FSocket)
            FSocket->SetHandler([this](const uint8_t* d, size_t n, const std::string& from, uint16_t port) {
                (void)from;
                (void)port;
                Datagram(d, n);
            });
    }
}

TExternSchnittstelleOmr::~TExternSchnittstelleOmr() {
    // The handler holds this object. FSocket is the first of the private members and is destroyed
    // last, after the lock and buffers that Datagram uses, so the socket must be closed before
    // member destruction begins.
    if (FSocket) FSocket->Close();
}

std::string TExternSchnittstelleOmr::LastRefusal() const {
    // The copy is made under the lock because Datagram may be rewriting the text at the same
    // moment.
    std::lock_guard lock(FLock);
    return FLastRefusal;
}

std::string TExternSchnittstelleOmr::EdUdpStatus() const {
    std::lock_guard lock(FLock);
    return FStatus;
}

uint16_t TExternSchnittstelleOmr::BoundPort() const { return FUdpOpen && FSocket ? FSocket->Port() : 0; }

// Opens the UDP association anew with the current settings and returns whether it stands. A failed
// bind leaves its reason in FStatus, which WarumNichtAktivierbarMeldung shows later.
bool TExternSchnittstelleOmr::ConnectClick() {
    if (OmronUdp.IpAddr.empty()) {
        InfoBox("#140728_0729 Define parameters or load them");
        return false;
    }
    if (!FSocket) return false;
    FSocket->Close();
    // Cleared before the bind, so that a failure below leaves the coupling reported as not
    // connected.
    FUdpOpen = false;
    const std::string bindTo = KorvexUdp.IpAddr.empty() ? korvex::couplings::ListenAddress() : KorvexUdp.IpAddr;
    // Own port 0 passes, which by socket convention lets the system choose a free port; the
    // controller's port has to be a real one. The check also keeps the casts to 16 bits from
    // changing a number.
    const bool portOk = KorvexUdp.Port >= 0 && KorvexUdp.Port <= 0xFFFF && OmronUdp.Port > 0 && OmronUdp.Port <= 0xFFFF;
    if (!portOk || !FSocket->Bind(bindTo, static_cast<uint16_t>(KorvexUdp.Port))) {
        std::lock_guard lock(FLock);
        FStatus = "Bind " + bindTo + ":" + std::to_string(KorvexUdp.Port) + " fehlgeschlagen";
        return false;
    }
    {
        std::lock_guard lock(FLock);
        // Send uses this copy of the peer, so an edit of OmronUdp takes effect with the next
        // ConnectClick and not in the middle of an exchange.
        FPeerIp = OmronUdp.IpAddr;
        FPeerPort = static_cast<uint16_t>(OmronUdp.Port);
        FStatus = "Connected " + bindTo + ":" + std::to_string(FSocket->Port()) + " -> " + FPeerIp + ":" +
                  std::to_string(FPeerPort);
        // Forgets requests of the former association; a late answer to one of them then finds no
        // match.
        FWrite.Open = FRead.Open = false;
    }
    FUdpOpen = true;
    return true;
}

void TExternSchnittstelleOmr::DisconnectClick() {
    // Goes first so that a following Send returns at its first line instead of using the closed
    // socket.
    FActive = false;
    FUdpOpen = false;
    if (FSocket) FSocket->Close();
    std::lock_guard lock(FLock);
    FStatus = "Disconnected";
}

// Gives the first reason found, the write parameter before the read parameter. Send also uses it
// as the text of its exception when the image can no longer be resolved.
std::string TExternSchnittstelleOmr::ParameterRefusal() const {
    std::string w = Refusal("Write Parameter", WriteParameter, Send_Bereich, Send_DbNr_Raw, Send_Start);
    if (!w.empty()) return w;
    return Refusal("Read Parameter", ReadParameter, Receive_Bereich, Receive_DbNr_Raw, Receive_Start);
}

// Restarts the counters even if the coupling is already active; the watch is reset only on a real
// start.
void TExternSchnittstelleOmr::Verbinden() {
    CountSend = 0;
    CountReceive = 0;
    if (FActive) return;
    FWatch.Reset();
    FWatch.SetWho("Omron NJ" + (EdName.empty() ? "" : " " + EdName) + ": " + OmronUdp.IpAddr + ":" +
                  std::to_string(OmronUdp.Port));
    // The parameters are checked before the socket is opened, so a refused parameter binds no
    // port. An association that already stands is used as it is.
    if (ParameterRefusal().empty() && (FUdpOpen || ConnectClick())) FActive = true;
}

// Leaves the UDP association open, so the next Verbinden finds FUdpOpen set and does not bind
// again. DisconnectClick is what closes it.
void TExternSchnittstelleOmr::Trennen() { FActive = false; }

void TExternSchnittstelleOmr::SetAktiv(bool value) {
    if (value)
        Verbinden();
    else
        Trennen();
    TExternSchnittstelle_Raw::SetAktiv(value);
}

void TExternSchnittstelleOmr::WarumNichtAktivierbarMeldung() {
    std::string why = ParameterRefusal();
    // With good parameters the remaining cause is the association, and its status text holds the
    // failed bind.
    if (why.empty() && !FUdpOpen) why = EdUdpStatus();
    WarningBox("#110714_1601\r\nSchnittstelle lässt sich nicht aktivieren: \r\n" + why);
}

// Sends one write and one read request without waiting for the answers, which arrive through
// Datagram.
void TExternSchnittstelleOmr::Send() {
    if (!FActive) return;
    const int32_t n = WriteParameter.Count();
    TImageState st{};
    // The image is resolved anew on each call and not kept, since a data block can be deleted
    // while the coupling is active.
    const TImage img = ResolveImage(Send_Bereich, Send_DbNr_Raw, Send_Start, 2 * n, st);
    if (st != TImageState::Ok) throw EMakroException(ParameterRefusal());
    fins::TBytes words(static_cast<size_t>(2 * n));
    korvex::couplings::CopyFromImage(img, words.data());
    fins::TBytes w, r;
    std::string ip;
    uint16_t port = 0;
    const int64_t now = korvex::NsToMs(korvex::platform::MonotonicNanoseconds());
    {
        std::lock_guard lock(FLock);
        // Two consecutive IDs tell the two answers apart. The 8-bit counter may wrap between them:
        // after 254 the write gets 255 and the read 0, which still differ.
        const uint8_t sw = ++FServiceId, sr = ++FServiceId;
        w = fins::WriteRequest(DestSource, sw, WriteParameter, words);
        r = fins::ReadRequest(DestSource, sr, ReadParameter);
        // Both are registered before anything is sent, because an answer can arrive before SendTo
        // returns. A request still open from an earlier call is overwritten, and its late answer
        // is then refused as unmatched.
        FWrite = {true, fins::TFinsHeadCmd::From(w.data()), n};
        FRead = {true, fins::TFinsHeadCmd::From(r.data()), ReadParameter.Count()};
        ip = FPeerIp;
        port = FPeerPort;
    }
    // Looked at before Asked(now) records the new request, so the silence is judged by the earlier
    // ones.
    if (const std::string t = FWatch.CheckSilence(now, AnswerTimeoutMs); !t.empty()) AddMeldung(t);
    // If the write request does not go out, the read is not tried. The early return then skips the
    // counter, the watch and the base class's Send.
    const bool sent = FSocket->SendTo(w.data(), w.size(), ip, port) && FSocket->SendTo(r.data(), r.size(), ip, port);
    if (!sent) return;
    FWatch.Asked(now);
    CountSend += 2;
    // Armed only after both went out.
    TExternSchnittstelle_Raw::Send();
}

void TExternSchnittstelleOmr::Receive() {
    std::vector<uint8_t> data;
    bool answered = false;
    {
        std::lock_guard lock(FLock);
        // Swapping takes the bytes out without copying and leaves the buffer empty, so the lock is
        // held briefly and the image is filled outside it.
        if (FHasPending) data.swap(FPendingRead);
        FHasPending = false;
        // Datagram closes a request on an end code too, so a controller that answers with an error
        // still ends the wait. A refused datagram leaves its request open.
        answered = !FWrite.Open && !FRead.Open;
    }
    if (!data.empty()) {
        TImageState st{};
        // Sized by the bytes that came, so a read parameter edited after the request does not
        // change how much is copied.
        const TImage img = ResolveImage(Receive_Bereich, Receive_DbNr_Raw, Receive_Start, static_cast<int32_t>(data.size()), st);
        if (st == TImageState::Ok) {
            korvex::couplings::CopyToImage(img, data.data());
            FImageTold = false;
        } else if (!FImageTold) {
            // The image went (a data block deleted while active): told once, with its setting.
            FImageTold = true;
            AddMeldung("Omron NJ" + (EdName.empty() ? "" : " " + EdName) + ": Antwort nicht übernommen: " +
                       std::to_string(data.size()) + " Bytes passen nicht in das Abbild\r\nEinstellung: \"SPS -> Korvex\" " +
                       OptToStr(Receive_Bereich) + (Receive_Bereich == DB_Opt ? " " + std::to_string(Receive_DbNr_Raw & 0xFFFF) : "") +
                       ", Start " + std::to_string(Receive_Start));
        }
    }
    if (answered) WaitForReceive = false;
}

std::string TExternSchnittstelleOmr::ReadParameterText() const {
    char area[8];
    // The area is shown in hexadecimal: 176 appears as B0. Refusal shows the same number in
    // decimal.
    std::snprintf(area, sizeof area, "%02X", ReadParameter.MemoryAreaCode);
    return "\"Read (01 01)\" Bereich " + std::string(area) + ", Wort " + std::to_string(ReadParameter.WordAddr()) +
           ", Anzahl " + std::to_string(ReadParameter.Count());
}

// Checks one datagram and settles the request it answers. Texts for the message list are gathered
// under the lock and told after it is released, so that nothing AddMeldung leads to can meet the
// held mutex.
void TExternSchnittstelleOmr::Datagram(const uint8_t* d, size_t n) {
    std::string endText, told;
    {
        std::lock_guard lock(FLock);
        TOutstanding* match = nullptr;
        if (n >= fins::HeadCmdSize) {
            // The service ID is the last byte of the 10-byte FINS header, hence index 9; the
            // length check must come before this access.
            const uint8_t sid = d[9];
            // Open is part of the match, so a repeated answer finds its request closed and is
            // refused. The two IDs of one Send differ, so at most one entry matches.
            if (FWrite.Open && FWrite.Head.SID == sid) match = &FWrite;
            if (FRead.Open && FRead.Head.SID == sid) match = &FRead;
        }
        try {
            if (match == nullptr) throw fins::EFinsFrame("FINS: Antwort ohne offene Anfrage (SID " + std::to_string(n >= 10 ? d[9] : -1) + ")");
            // Throws on a frame that does not fit the request. Open is then still true, so a
            // proper answer can follow and Receive goes on waiting.
            const fins::TFinsResponse r = fins::ParseResponse(d, n, match->Head, match->Words);
            match->Open = false;
            ++CountReceive;
            // MRES goes into the low byte and SRES into the high byte: MRES 0x11 with SRES 0x03
            // gives 0x0311, which is 785.
            LastEndCode = r.MRES | r.SRES << 8;
            if (r.MRES != 0 || r.SRES != 0) endText = fins::EndCodeText(r.MRES, r.SRES);
            // Words are parked only from a read without an error, so an end code leaves the
            // receive image as it was. A newer answer replaces one that Receive has not fetched
            // yet.
            if (r.Ok() && match == &FRead) {
                FPendingRead = r.Data;
                FHasPending = true;
            }
            // The watch hears of an answer once both requests are closed; a controller that
            // answers just one of them does not count as answering.
            if (!FWrite.Open && !FRead.Open) told = FWatch.Answered();
        } catch (const fins::EFinsFrame& e) {
            ++Refused;
            FLastRefusal = e.what();
            // An answer to the read that cannot be unpacked names the parameter that asked.
            if (match == &FRead) FLastRefusal += "\r\nEinstellung: " + ReadParameterText();
            told = FWatch.Refused(FLastRefusal);
        }
    }
    if (!told.empty()) AddMeldung(told);
    if (!endText.empty())
        AddMeldung("Omron NJ" + (EdName.empty() ? "" : " " + EdName) + ": Antwort mit Endecode " + endText);
}

void TExternSchnittstelleOmr::TakeRecent(std::string& field, std::vector<std::string>& recent, const std::string& file) {
    field = file;
    korvex::controls::ComboMruAdd(recent, file, RecentFiles);
}

// Builds the document from nothing, so elements of an existing file that are not written here are
// gone after Store.
std::string TExternSchnittstelleOmr::DocumentText() const {
    pugi::xml_document doc;
    pugi::xml_node root = doc.append_child("schnittstellexml");
    korvex::cds::SaveMapXml(root.append_child("InputMap"), InputMapping);
    korvex::cds::SaveMapXml(root.append_child("OutputMap"), OutputMapping);
    korvex::controls::ComboItemsSaveXml(root, "VarImportFile", VarImportFile, VarImportFiles);
    korvex::controls::ComboItemsSaveXml(root, "TypeImportFile", TypeImportFile, TypeImportFiles);
    // ReadDocument reads these words back and takes anything other than "local" and "localhost" as
    // ethernet.
    Put(root, "protokoll", Protokoll == omrLocal ? "local" : Protokoll == omrLocalHost ? "localhost" : "ethernet");
    UdpToXml(root, "PlcUdp", OmronUdp);
    AddressToXml(root, "PLC", DestSource.FDest);
    UdpToXml(root, "KorvexUdp", KorvexUdp);
    AddressToXml(root, "Korvex", DestSource.FSource);
    ParameterToXml(root, "WriteParameter", WriteParameter);
    ParameterToXml(root, "ReadParameter", ReadParameter);
    Put(root, "RepeatRate", RepeatRateMs);
    Put(root, "Cycles", Cycles);
    std::ostringstream out;
    doc.save(out, "  ");
    return out.str();
}

// Sets the settings anew, whatever they were: an empty text, as Load passes for a missing file,
// yields the defaults throughout.
void TExternSchnittstelleOmr::ReadDocument(const std::string& text) {
    pugi::xml_document doc;
    // A failed parse can leave the part read so far in the document; the reset keeps half a
    // document from being mixed with defaults.
    if (!doc.load_string(text.c_str())) doc.reset();
    pugi::xml_node root = doc.child("schnittstellexml");
    for (auto [name, map] : {std::pair{"InputMap", &InputMapping}, std::pair{"OutputMap", &OutputMapping}}) {
        // Cleared before loading, so the mappings of the former document do not survive one that
        // has no table.
        map->ClearMappings();
        try {
            korvex::cds::LoadMapXml(root.child(name), *map, DocumentPath(EdName).string() + ", " + name);
        } catch (const korvex::cds::ECdsMapRefused& e) {
            // A table from outside that names bytes beyond the areas: told, and left empty.
            map->ClearMappings();
            AddMeldung(e.what());
        }
    }
    // The field's text is the first of its list; a document of an earlier version holds the
    // text alone, in "Text".
    for (auto [name, field, recent] : {std::tuple{"VarImportFile", &VarImportFile, &VarImportFiles},
                                       std::tuple{"TypeImportFile", &TypeImportFile, &TypeImportFiles}}) {
        *recent = korvex::controls::ComboItemsLoadXml(root, name, RecentFiles);
        *field = recent->empty() ? StrOf(root.child(name), "Text", "") : recent->front();
        // Comes after the field was taken from the front: a list of "" and "a" means an empty
        // field with "a" still among the recent files. Erasing first would put "a" into the field.
        std::erase(*recent, std::string());
    }
    const std::string p = StrOf(root, "protokoll", "ethernet");
    Protokoll = p == "local" ? omrLocal : p == "localhost" ? omrLocalHost : omrEtherNet;
    OmronUdp = UdpFromXml(root, "PlcUdp", DefaultPlcIp);
    KorvexUdp = UdpFromXml(root, "KorvexUdp", "");
    DestSource.FDest = AddressFromXml(root, "PLC");
    DestSource.FSource = AddressFromXml(root, "Korvex");
    WriteParameter = ParameterFromXml(root, "WriteParameter");
    ReadParameter = ParameterFromXml(root, "ReadParameter");
    RepeatRateMs = IntOf(root, "RepeatRate", 20);
    Cycles = IntOf(root, "Cycles", 100);
}

// Takes the grid by value because its title row is overwritten here. Returns false before changing
// anything if the project has no folder.
bool TExternSchnittstelleOmr::ImportVarGrid(std::vector<std::vector<std::string>> grid) {
    TProjekt* p = Projekt();
    if (p == nullptr || p->ProjektDir().empty()) {
        ErrorBox("Import der globalen Variablen: das Projekt hat keinen Ordner");
        return false;
    }
    // An empty sheet still gets a title row, which the lines below index.
    if (grid.empty()) grid.emplace_back();
    const char* titles[] = {"", "Name", "Data Type", "Initial Value", "AT", "Retain", "Constant", "Network Published"};
    // Widens a short title row to eight columns but does not cut a longer one. Column 0 keeps its
    // content, and columns 1 to 7 get the fixed titles.
    grid[0].resize(std::max<size_t>(grid[0].size(), 8));
    for (size_t c = 1; c < 8; ++c) grid[0][c] = titles[c];
    ImportedTable = grid;
    // The shown table is brought to eight columns per row, while the list below receives the grid
    // with its full rows.
    for (auto& row : ImportedTable) row.resize(8);
    std::vector<std::string> errors;
    korvex::couplings::TOmrGlobalVarList& list = korvex::couplings::OmrGlobalVarList(Channel());
    list.ImportGlobalVars(grid, p->ProjektDir(), errors);
    // Errors are told but do not stop the import: the list is stored, both mappings are emptied
    // and the result is true.
    if (!errors.empty()) {
        std::vector<korvex::TMeldung> entries;
        for (const auto& e : errors) entries.push_back({e, {}});
        AddMeldungList("Beim Import aufgetretene Fehler: ", entries);
    }
    list.StoreGlobalVarList(p->ProjektDir());
    InputMapping.ClearMappings();
    OutputMapping.ClearMappings();
    return true;
}

std::string TExternSchnittstelleOmr::BlocksText() const {
    const korvex::couplings::TOmrGlobalVarList& list = korvex::couplings::OmrGlobalVarList(Channel());
    std::string s;
    for (size_t i = 0; i < list.Count(); ++i)
        s += (s.empty() ? "" : ", ") + list.Name(i) + " (" + std::to_string(list.Block(i)->DekloB()->Count()) + ")";
    return s.empty() ? "keine" : s;
}

void TExternSchnittstelleOmr::Load() {
    TExternSchnittstelle_Raw::Load();
    // The variable list is kept per channel in the project folder, apart from the document, and is
    // loaded even if the coupling has no name.
    if (TProjekt* p = Projekt(); p && !p->ProjektDir().empty())
        korvex::couplings::OmrGlobalVarList(Channel()).LoadGlobalVarList(p->ProjektDir());
    const auto path = DocumentPath(EdName);
    std::string text;
    if (!path.empty() && std::filesystem::exists(path)) {
        try {
            text = korvex::platform::ReadWholeFile(path, {MaxDocumentBytes, "an interface document"});
        } catch (const std::exception& e) {
            // A document that cannot be read is replaced by an empty one.
            AddMeldung(e.what());
        }
    }
    // Called even when no text was read, because this is what puts the defaults in place.
    ReadDocument(text);
}

void TExternSchnittstelleOmr::CompileTypes(const std::string& text) {
    korvex::cds::ImportOmrTypeText(text, NestedComments);
}

// The setting for nested comments goes to the user's options and the rest to the project's
// document. Without a document path the base class's part and that option are still stored.
void TExternSchnittstelleOmr::Store() {
    TExternSchnittstelle_Raw::Store();
    GetRegIniFile().WriteBool("OmronOptions", "NestedComments", NestedComments);
    const auto path = DocumentPath(EdName);
    if (!path.empty()) korvex::platform::SaveFileIfChanged(path, DocumentText());
}
