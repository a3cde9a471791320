/*
 * Copies the areas of the I/O configuration between Korvex and an external PLC by S7
 * communication, either over several numbered connections (Mpi) or over a single one (Ibh).
 * Activate opens the connections the areas need and then sets FActive; from there the simulation's
 * hooks call Read and Write. A pass walks IOOutputs to read or IOInputs to write and holds
 * IoKonfigLock throughout. The first job that fails goes to Fail, which clears FActive, closes the
 * connections and shows the message, so the coupling stays off until it is activated again.
 * FConnLock guards the connection map.
 */
#include "couplings/ExterneSpsS7.h"

#include <chrono>
#include <cstdio>
#include <random>
#include <set>

#include "core/MessageBoxes.h"
#include "core/Settings.h"
#include "couplings/CouplingImage.h"
#include "couplings/MappedMemoryAreas.h"
#include "plant/SimGlobals.h"
#include "plant/SimulationU.h"
#include "signals/IoKonfig.h"

namespace korvex::couplings {

namespace s7 = korvex::s7;

namespace {

constexpr int32_t TimeoutMs = 2000;
constexpr int32_t HelpMpiDb = 18612;
constexpr const char* Library = "S7-Kommunikation (ISO-on-TCP)";

// Shows the low 16 bits as four capital hex digits: 10 becomes "000A". Masking keeps the text
// within the buffer.
std::string Hex4(uint32_t v) {
    char b[8];
    std::snprintf(b, sizeof b, "%04X", v & 0xFFFF);
    return b;
}

// The steady clock is used because the values are subtracted to measure durations, which a change
// of the system time must not disturb.
int64_t NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// brKein has no area: ResolveImage refuses the output-word kind given for it.
TOpt KorvexArea(TBereich b) {
    switch (b) {
        case brE: return E__Opt;
        case brA: return A__Opt;
        case brM: return M__Opt;
        case brD: return DB_Opt;
        default: return AW_Opt;
    }
}

// Everything that is not E, A or M counts as a data block, so brKein has to be sorted out before;
// IbhArea does that.
s7::TS7Area PlcArea(TBereich b) {
    switch (b) {
        case brE: return s7::TS7Area::I;
        case brA: return s7::TS7Area::Q;
        case brM: return s7::TS7Area::M;
        default: return s7::TS7Area::DB;
    }
}

// Bytes `start`.. of a Korvex area or data block (nullopt-like: false when it has no memory or
// the range is outside it).
bool KorvexBytes(TBereich kind, int32_t db, int32_t start, int32_t size, TImage& img) {
    // The image is assigned in either case, but it may be used only when the function returned
    // true.
    TImageState st{};
    img = ResolveImage(KorvexArea(kind), db, start, size, st);
    return st == TImageState::Ok;
}

// Keeps input and output areas with the same index apart: index 3 gives 3 for an input and 65539
// for an output. This holds for indexes below 65536.
size_t Key(bool inputs, size_t index) { return (inputs ? 0 : 0x10000) + index; }

}  // namespace

// Unlike Deactivate, this leaves SimGlobals alone. The two couplings are function statics, so the
// destructor runs while the program ends.
TExterneSpsS7::~TExterneSpsS7() { CloseConnections(); }

std::string TExterneSpsS7::ErrorText(uint8_t itemCode) {
    // 0xFF is the S7 return code for an item that went well; the other codes get their text from
    // the client's table.
    if (itemCode == 0xFF) return "OK";
    return s7::ItemErrorText(itemCode);
}

void TExterneSpsS7::LoadSettings() {
    TRegIniFile& reg = GetRegIniFile();
    if (FKind == TKind::Mpi) {
        const char* s = "MPI";
        Mpi.Adr = reg.ReadInteger(s, "ADR", 2);
        Mpi.SlotNr = reg.ReadInteger(s, "SlotNr", 2);
        Mpi.Zugang = reg.ReadString(s, "Zugang", "KORVEXMPI");
        Mpi.InternOff = reg.ReadBool(s, "InternOff", false);
        Mpi.ShrinkSendVer = reg.ReadInteger(s, "ShrinkSendVer", 1);
        Mpi.MaxSendBytes = reg.ReadInteger(s, "MaxSendBytes", 216);
        Mpi.ReceiveBytes = reg.ReadInteger(s, "ReceiveBytes", 216);
        Mpi.Host = reg.ReadString(s, "Host", "127.0.0.1");
        Mpi.Port = reg.ReadInteger(s, "Port", 102);
        Mpi.Rack = reg.ReadInteger(s, "Rack", 0);
        // Change-only telegrams are switched off whenever the settings are read.
        Mpi.ShrinkSend = false;
        Mpi.ShrinkRece = false;
    } else {
        const char* s = "IBH_SoftSPS";
        Ibh.Path = reg.ReadString(s, "Path", "");
        Ibh.PathS5 = reg.ReadString(s, "PathS5", "");
        Ibh.InternOff = reg.ReadBool(s, "InternOff", false);
        Ibh.InternOffS5 = reg.ReadBool(s, "InternOffS5", false);
        Ibh.Host = reg.ReadString(s, "Host", "127.0.0.1");
        Ibh.Port = reg.ReadInteger(s, "Port", 102);
        Ibh.Rack = reg.ReadInteger(s, "Rack", 0);
        Ibh.Slot = reg.ReadInteger(s, "Slot", 2);
    }
}

// ShrinkSend and ShrinkRece are written too, but LoadSettings sets both to false, so a change-only
// mode lasts only until the settings are read again.
void TExterneSpsS7::SaveSettings() const {
    TRegIniFile& reg = GetRegIniFile();
    if (FKind == TKind::Mpi) {
        const char* s = "MPI";
        reg.WriteInteger(s, "ADR", Mpi.Adr);
        reg.WriteInteger(s, "SlotNr", Mpi.SlotNr);
        reg.WriteString(s, "Zugang", Mpi.Zugang);
        reg.WriteBool(s, "InternOff", Mpi.InternOff);
        reg.WriteBool(s, "ShrinkSend", Mpi.ShrinkSend);
        reg.WriteInteger(s, "ShrinkSendVer", Mpi.ShrinkSendVer);
        reg.WriteInteger(s, "MaxSendBytes", Mpi.MaxSendBytes);
        reg.WriteBool(s, "ShrinkRece", Mpi.ShrinkRece);
        reg.WriteInteger(s, "ReceiveBytes", Mpi.ReceiveBytes);
        reg.WriteString(s, "Host", Mpi.Host);
        reg.WriteInteger(s, "Port", Mpi.Port);
        reg.WriteInteger(s, "Rack", Mpi.Rack);
    } else {
        const char* s = "IBH_SoftSPS";
        reg.WriteString(s, "Path", Ibh.Path);
        reg.WriteString(s, "PathS5", Ibh.PathS5);
        reg.WriteBool(s, "InternOff", Ibh.InternOff);
        reg.WriteBool(s, "InternOffS5", Ibh.InternOffS5);
        reg.WriteString(s, "Host", Ibh.Host);
        reg.WriteInteger(s, "Port", Ibh.Port);
        reg.WriteInteger(s, "Rack", Ibh.Rack);
        reg.WriteInteger(s, "Slot", Ibh.Slot);
    }
}

// The connections are built in a local map and handed over only when every one of them stands. As
// Deactivate ran first, a failure on the way leaves the coupling inactive and without connections,
// and the clients opened so far go with the local map.
TResult<> TExterneSpsS7::Activate() {
    Deactivate();
    const bool mpi = FKind == TKind::Mpi;
    // The connections the areas name (IBH: one for all).
    std::map<int32_t, TConnection> conns;
    {
        std::lock_guard lock(IoKonfigLock());
        for (const TIOList* list : {&IOInputs(), &IOOutputs()}) {
            for (size_t i = 0; i < list->Count(); ++i) {
                const TIOBereich& a = *list->GetIOItem(i);
                // With change-only reading, IOPriority of a data block area is the telegram size
                // in bytes. It is checked before anything is connected.
                if (mpi && Mpi.ShrinkRece && list == &IOOutputs() && a.IOOpt == brD &&
                    (a.IOPriority > MaxTelegramBytes || a.IOPriority < 4)) {
                    return Failure("Ausgang " + std::to_string(i + 1) + ": Telegrammgröße " +
                                   std::to_string(a.IOPriority) + " Bytes (erlaubt 4 bis " +
                                   std::to_string(MaxTelegramBytes) + ")");
                }
                const int32_t nr = mpi ? a.IORSLPort : 0;
                // The first area with a connection number decides node and slot for all areas with
                // that number. If two areas name connection 1, one with slot 2 and the other with
                // slot 3, the connection goes to slot 2. Input areas come before output areas.
                if (conns.count(nr)) continue;
                TConnection c;
                // A 0 in the area means "not given" and takes the general MPI setting.
                c.Node = mpi ? (a.IORSLNode != 0 ? a.IORSLNode : Mpi.Adr) : 0;
                c.Slot = mpi ? (a.IORSLSlot != 0 ? a.IORSLSlot : Mpi.SlotNr) : Ibh.Slot;
                conns[nr] = std::move(c);
            }
        }
    }
    if (conns.empty()) return Failure("Die I/O-Konfiguration enthält keine Bereiche.");
    const std::string host = mpi ? Mpi.Host : Ibh.Host;
    const int32_t port = mpi ? Mpi.Port : Ibh.Port;
    const int32_t rack = mpi ? Mpi.Rack : Ibh.Rack;
    // Tested before the cast to 16 bits, which would otherwise turn 65538 into port 2.
    if (port <= 0 || port > 0xFFFF) return Failure("Port " + std::to_string(port) + " (erlaubt 1 bis 65535)");
    // Connecting can take up to the timeout for each partner, so it happens after IoKonfigLock has
    // been released.
    for (auto& [nr, c] : conns) {
        c.Client = std::make_unique<s7::TS7CommClient>();
        // The partner is found by host, port, rack and slot. The node number is not passed on; it
        // appears only in messages.
        if (const TResult<> link = c.Client->Connect(host, static_cast<uint16_t>(port), rack, c.Slot, TimeoutMs); !link) {
            return Failure((mpi ? "Verbindung " + std::to_string(nr) + " (MPI-Adr " + std::to_string(c.Node) +
                                      ", Slot " + std::to_string(c.Slot) + "): "
                                : "IBH SoftSPS S7 (Slot " + std::to_string(c.Slot) + "): ") +
                           link.Why());
        }
    }
    {
        std::lock_guard lock(FConnLock);
        FConnections = std::move(conns);
        // The shrinkers and expanders carry state from telegram to telegram, which says nothing
        // about a new connection.
        FShrinks.clear();
        FExpands.clear();
    }
    InvalidateLastSend();
    // Set last: from this moment the simulation thread may start a pass, and it needs the
    // connections and the invalidated copies.
    FActive = true;
    return {};
}

void TExterneSpsS7::Deactivate() {
    CloseConnections();
    if (FKind == TKind::Ibh) SimGlobals().FOb35External = false;
}

// Clearing FActive first keeps new passes from starting and ends a running one at its next area.
// The map is emptied under the lock, but the closing happens outside it, so other users of
// FConnLock do not wait for the sockets. The clients are destroyed when the local map goes.
void TExterneSpsS7::CloseConnections() {
    FActive = false;
    std::map<int32_t, TConnection> gone;
    {
        std::lock_guard lock(FConnLock);
        gone.swap(FConnections);
    }
    for (auto& [nr, c] : gone) c.Client->Close();
}

std::map<int32_t, uint16_t> TExterneSpsS7::ConnectionPdus() const {
    std::lock_guard lock(FConnLock);
    std::map<int32_t, uint16_t> out;
    for (const auto& [nr, c] : FConnections) out[nr] = c.Client->PduSize();
    return out;
}

// The pointer stays owned by the map. It is null for an area whose connection number was added
// after Activate; the passes skip such an area until the next activation.
s7::TS7CommClient* TExterneSpsS7::ConnectionOf(const TIOBereich& a) {
    std::lock_guard lock(FConnLock);
    auto it = FConnections.find(FKind == TKind::Mpi ? a.IORSLPort : 0);
    return it == FConnections.end() ? nullptr : it->second.Client.get();
}

// Names the node and slot the connection was really made with, which can differ from the area's
// own fields when those are 0 or another area came first. The area's fields are used only when
// there is no connection.
std::string TExterneSpsS7::Place(const TIOBereich& a) const {
    std::lock_guard lock(FConnLock);
    auto it = FConnections.find(FKind == TKind::Mpi ? a.IORSLPort : 0);
    const int32_t node = it == FConnections.end() ? a.IORSLNode : it->second.Node;
    const int32_t slot = it == FConnections.end() ? a.IORSLSlot : it->second.Slot;
    return "MPI-Adr: " + std::to_string(node) + "\r\nSlot-Nr: " + std::to_string(slot);
}

// Names the configuration row behind a failed read. Rows count from 1 in the text, so row 0 gives,
// for example, "Zeile 1: DB 10 ab Byte 0, 20 Bytes aus DB 5 ab Byte 4".
std::string TExterneSpsS7::ReadSetting(const TIOBereich& a, size_t row) const {
    // Indexed by the value of TBereich, so the order must follow that enumeration; a value above
    // brD shows "-".
    static const char* const letters[] = {"-", "E", "A", "M", "DB"};
    const bool db = a.IOOpt == brD;
    return "\r\nEinstellung: I-/O-Konfiguration \"Ausgänge der externen SPS\", Zeile " + std::to_string(row + 1) +
           ": " + letters[a.IOOpt <= brD ? a.IOOpt : 0] + (db ? " " + std::to_string(a.IoDbNr) : std::string()) +
           " ab Byte " + std::to_string(a.IOStart) + ", " + std::to_string(a.IOSize()) + " Bytes aus " +
           (FKind == TKind::Mpi || db ? "DB " + std::to_string(a.IoDbNrSPS) + " ab Byte " : std::string("Byte ")) +
           std::to_string(a.IoStartSps);
}

void TExterneSpsS7::Fail(const std::string& text, int32_t help) {
    // The simulation thread only closes the connections; the sockets go with the next
    // activation or deactivation in the main thread.
    FActive = false;
    {
        std::lock_guard lock(FConnLock);
        for (auto& [nr, c] : FConnections) c.Client->Close();
    }
    ErrorBox(text, help);
}

// Spoils the copies that MpiWriteAreas compares with, so that areas are written again even though
// their image did not change. Each copy is filled with one random value from 17 to 39. Only the
// contents change, not the length, and the caller gets the lock taken here.
void TExterneSpsS7::InvalidateLastSend() {
    std::mt19937 rng(static_cast<uint32_t>(NowMs()));
    std::uniform_int_distribution<int> d(17, 39);
    std::lock_guard lock(IoKonfigLock());
    for (size_t i = 0; i < IOInputs().Count(); ++i) {
        TIOBereich& a = *IOInputs().GetIOItem(i);
        const auto v = static_cast<uint8_t>(d(rng));
        std::fill(a.LastSend.begin(), a.LastSend.end(), v);
    }
}

void TExterneSpsS7::Write() {
    if (!FActive) return;
    const int64_t t0 = NowMs();
    // Held for the whole pass including the network jobs, so the configuration cannot change
    // between two areas. The time taken above therefore also contains the wait for this lock.
    std::lock_guard lock(IoKonfigLock());
    if (FKind == TKind::Mpi)
        MpiWriteAreas();
    else
        IbhWriteAreas();
    SendMs = static_cast<int32_t>(NowMs() - t0);
    // Counts passes, including one that ended in an error.
    ++Writes;
}

void TExterneSpsS7::Read() {
    if (!FActive) return;
    const int64_t t0 = NowMs();
    std::lock_guard lock(IoKonfigLock());
    if (FKind == TKind::Mpi)
        MpiReadAreas();
    else
        IbhReadAreas();
    ReceiveMs = static_cast<int32_t>(NowMs() - t0);
    ++Reads;
}

// Sends each input area in one of two ways: as a telegram of changes (ShrinkSend), or as a whole
// when it differs from what was last written.
void TExterneSpsS7::MpiWriteAreas() {
    TIOList& in = IOInputs();
    // FActive is tested for each area, so a deactivation ends the pass at the next one.
    for (size_t k = 0; k < in.Count() && FActive; ++k) {
        TIOBereich& a = *in.GetIOItem(k);
        if (a.IOOpt == brKein) continue;
        const int32_t size = a.IOSize();
        s7::TS7CommClient* c = ConnectionOf(a);
        if (c == nullptr) continue;
        TResult<> job;
        if (Mpi.ShrinkSend) {
            if (a.IOOpt != brD) continue;
            TShrink& sh = FShrinks[Key(true, k)];
            // Configured again only when the area's size has changed, because the shrinker has to
            // remember across scans what it already sent.
            if (sh.MaxData() != size) sh.Configure(size, a.IOPriority, false);
            TImage img;
            // In this mode the area counts from byte 0 of the data block; IOStart is not used.
            if (!KorvexBytes(brD, a.IoDbNr, 0, size, img)) {
                Fail("DB " + std::to_string(a.IoDbNr) + " in Korvex nicht vorhanden!\r\nDieser DB steht in der "
                     "I-/O-Konfiguration unter \"Eingänge der externen SPS\".\r\nExterne SPS wird deaktiviert.",
                     HelpMpiDb);
                return;
            }
            std::vector<uint8_t> data(static_cast<size_t>(size)), tele(static_cast<size_t>(sh.MaxSendLen()));
            CopyFromImage(img, data.data());
            // Input area k and output area k form a pair: the acknowledgement byte belonging to
            // the output area goes out with this telegram. Without a partner it is 0.
            const TIOBereich* back = IOOutputs().GetIOItem(k);
            const auto r = sh.DoShrink(data.data(), tele.data(), back ? back->QuittByte : 0);
            if (!r.Refusal.empty()) {
                Fail(r.Refusal, 0);
                return;
            }
            const int32_t bytes = r.Length / 2 * 2;
            if (bytes == 0) continue;
            tele.resize(static_cast<size_t>(bytes));
            // The telegram's place in the PLC's data block is right behind the data: for an area
            // of 100 bytes it is written from byte 100.
            job = c->Write({{s7::TS7Area::DB, static_cast<uint16_t>(a.IoDbNrSPS), size / 2 * 2, bytes}}, {tele}, TimeoutMs);
        } else {
            // Drops the state of the change-only mode, so that switching it on later starts with a
            // fresh shrinker.
            FShrinks.erase(Key(true, k));
            TImage img;
            if (!KorvexBytes(a.IOOpt, a.IoDbNr, a.IOStart, size, img)) {
                Fail("DB " + std::to_string(a.IoDbNr) + " in Korvex nicht vorhanden!\r\nDieser DB steht in der "
                     "I-/O-Konfiguration unter \"Eingänge der externen SPS\".\r\nExterne SPS wird deaktiviert.",
                     HelpMpiDb);
                return;
            }
            std::vector<uint8_t> buf(static_cast<size_t>(size));
            CopyFromImage(img, buf.data());
            // An unchanged area costs no telegram. The comparison covers the full size of the
            // area.
            if (buf == a.LastSend) continue;
            const int32_t bytes = size / 2 * 2;
            std::vector<uint8_t> words(buf.begin(), buf.begin() + bytes);
            if (bytes > 0)
                job = c->Write({{s7::TS7Area::DB, static_cast<uint16_t>(a.IoDbNrSPS), a.IoStartSps / 2 * 2, bytes}},
                               {words}, TimeoutMs);
            // The copy is taken over only after success, so it never claims something the PLC did
            // not get. A default TResult counts as success, hence an area of less than one word
            // passes here without a job.
            if (job) a.LastSend = buf;
        }
        if (job) continue;
        // Code 0 means the job failed without a return code for the item, so the message shows the
        // client's reason. Any other code came for the item itself and is shown in hex with its
        // text and the place of the PLC.
        const auto code = static_cast<uint8_t>(job.Code());
        if (code == 0)
            Fail("#140219_0938\r\nEin Fehler ist in " + std::string(Library) + " aufgetreten.\r\n" + job.Why() +
                     "\r\nExterne SPS (MPI) wird deaktiviert",
                 0);
        else
            Fail("#140219_0930\r\nFehler beim Schreiben nach DB " + std::to_string(a.IoDbNrSPS) +
                     " in externer SPS:\r\n" + Hex4(code) + " : " + ErrorText(code) + "\r\n" + Place(a),
                 HelpMpiDb);
        return;
    }
}

// The counterpart of MpiWriteAreas for the output areas. A successful read ends in a continue
// inside its branch; whatever reaches the bottom of the loop is an error.
void TExterneSpsS7::MpiReadAreas() {
    TIOList& out = IOOutputs();
    for (size_t k = 0; k < out.Count() && FActive; ++k) {
        TIOBereich& a = *out.GetIOItem(k);
        if (a.IOOpt == brKein) continue;
        const int32_t size = a.IOSize();
        s7::TS7CommClient* c = ConnectionOf(a);
        if (c == nullptr) continue;
        TResult<> job;
        std::vector<s7::TBytes> got;
        const char* missing = "\r\nDieser DB steht in der I-/O-Konfiguration unter \"Ausgänge der externen SPS\".\r\n"
                              "Externe SPS wird deaktiviert.";
        if (Mpi.ShrinkRece) {
            if (a.IOOpt != brD) continue;
            TExpand& ex = FExpands[Key(false, k)];
            ex.Configure(a.IOPriority, size);
            // Limited to the largest telegram and rounded down to whole words: an IOPriority of 51
            // reads 50 bytes.
            const int32_t bytes = std::min(a.IOPriority, MaxTelegramBytes) / 2 * 2;
            if (bytes > 0 &&
                (job = c->Read({{s7::TS7Area::DB, static_cast<uint16_t>(a.IoDbNrSPS), size / 2 * 2, bytes}}, got, TimeoutMs))) {
                TImage img;
                if (!KorvexBytes(brD, a.IoDbNr, 0, size, img)) {
                    Fail("DB " + std::to_string(a.IoDbNr) + " in Korvex nicht vorhanden!" + missing, HelpMpiDb);
                    return;
                }
                std::vector<uint8_t> data(static_cast<size_t>(size));
                // The telegram carries only changes, so the present contents are loaded first;
                // bytes it does not mention keep their value when the image is written back.
                CopyFromImage(img, data.data());
                // The expander gets at least 4 bytes; a 2-byte telegram is filled up with zeros.
                got[0].resize(static_cast<size_t>(std::max(bytes, 4)), 0);
                ex.Configure(bytes, size);
                ex.DoExpand(got[0].data(), data.data(), a.QuittByte);
                CopyToImage(img, data.data());
                continue;
            }
            // Separates the two ways to get here: with 0 bytes nothing was asked, otherwise the
            // read failed and is reported below.
            if (bytes == 0) continue;
        } else {
            FExpands.erase(Key(false, k));
            // Whole words only: an area of 11 bytes reads 10, and its last byte in Korvex stays
            // untouched.
            const int32_t bytes = size / 2 * 2;
            if (bytes == 0) continue;
            if ((job = c->Read({{s7::TS7Area::DB, static_cast<uint16_t>(a.IoDbNrSPS), a.IoStartSps / 2 * 2, bytes}}, got,
                               TimeoutMs))) {
                TImage img;
                // Checked with the number of bytes read, not the area's size, since only those are
                // copied.
                if (!KorvexBytes(a.IOOpt, a.IoDbNr, a.IOStart, bytes, img)) {
                    Fail("DB " + std::to_string(a.IoDbNr) + " in Korvex nicht vorhanden!" + missing, HelpMpiDb);
                    return;
                }
                CopyToImage(img, got[0].data());
                continue;
            }
        }
        // An answer that could not be read (or none came): said with the area that asked.
        const auto code = static_cast<uint8_t>(job.Code());
        if (code == 0)
            Fail("#140219_0939\r\nFehler in: " + std::string(Library) + "\r\nExterne SPS wird deaktiviert.\r\n" + job.Why() +
                     ReadSetting(a, k),
                 0);
        else
            Fail("#140219_0929\r\nFehler beim Lesen aus DB " + std::to_string(a.IoDbNrSPS) + " in externer SPS:\r\n" +
                     Hex4(code) + " : " + ErrorText(code) + "\r\n" + Place(a),
                 HelpMpiDb);
        return;
    }
}

// Prepares one area for both Ibh directions. The client, item and image are usable only when it
// returns true; false means the area is passed over without a message, where the Mpi kind would
// stop with an error.
bool TExterneSpsS7::IbhArea(const TIOBereich& a, s7::TS7CommClient*& c, s7::TS7Item& item, TImage& img) {
    if (a.IOOpt == brKein) return false;
    c = ConnectionOf(a);
    if (c == nullptr) return false;
    // Data blocks go in whole words.
    const bool db = a.IOOpt == brD;
    // A data block of 11 bytes is cut to 10, while E, A and M areas keep their exact byte count.
    const int32_t size = db ? a.IOSize() / 2 * 2 : a.IOSize();
    // A data block without memory is skipped.
    if (size == 0 || !KorvexBytes(a.IOOpt, a.IoDbNr, a.IOStart, size, img)) return false;
    // E, A and M exist once in the PLC, so their data block number is 0 and their start byte is
    // taken as it is.
    item = {PlcArea(a.IOOpt), static_cast<uint16_t>(db ? a.IoDbNrSPS : 0), db ? a.IoStartSps / 2 * 2 : a.IoStartSps,
            size};
    return true;
}

// Writes every usable area in each pass, without a comparison with LastSend.
void TExterneSpsS7::IbhWriteAreas() {
    TIOList& in = IOInputs();
    for (size_t k = 0; k < in.Count() && FActive; ++k) {
        s7::TS7CommClient* c = nullptr;
        s7::TS7Item item;
        TImage img;
        if (!IbhArea(*in.GetIOItem(k), c, item, img)) continue;
        std::vector<uint8_t> buf(static_cast<size_t>(item.Length));
        CopyFromImage(img, buf.data());
        const TResult<> job = c->Write({item}, {buf}, TimeoutMs);
        if (job) continue;
        Fail("#110619_1958\r\nEin Fehler ist in " + std::string(Library) +
                 " aufgetreten\r\nExterne SPS wird deaktiviert\r\nMeldung: Ein Fehler ist in WrVals aufgetreten: " + job.Why(),
             0);
        return;
    }
}

void TExterneSpsS7::IbhReadAreas() {
    TIOList& out = IOOutputs();
    for (size_t k = 0; k < out.Count() && FActive; ++k) {
        s7::TS7CommClient* c = nullptr;
        s7::TS7Item item;
        TImage img;
        if (!IbhArea(*out.GetIOItem(k), c, item, img)) continue;
        std::vector<s7::TBytes> got;
        const TResult<> job = c->Read({item}, got, TimeoutMs);
        if (job) {
            // One item was asked for, so a successful job has its bytes in the first entry.
            CopyToImage(img, got[0].data());
            continue;
        }
        // The configuration row is added only when the PLC gave no code for the item, as then
        // nothing else in the message says which area asked.
        Fail("#110717_1710\r\nEin Fehler ist in " + std::string(Library) +
                 " aufgetreten.\r\nExterne SPS wird deaktiviert.\r\nStimmen die konfigurierten Byte-Zahlen?\r\n"
                 "Meldung: Ein Fehler ist in RdVals aufgetreten: " + job.Why() + (job.Code() == 0 ? ReadSetting(*out.GetIOItem(k), k) : std::string()),
             0);
        return;
    }
}

// One object for the whole program, created at the first call. The hooks and every other caller
// work on the same connections and settings.
TExterneSpsS7& MpiCoupling() {
    static TExterneSpsS7 c(TExterneSpsS7::TKind::Mpi);
    return c;
}

TExterneSpsS7& IbhCoupling() {
    static TExterneSpsS7 c(TExterneSpsS7::TKind::Ibh);
    return c;
}

// Appends the couplings to the simulation's hooks. Each new hook holds a copy of the previous one
// and calls it first, so what was installed before keeps running. Call this once per simulation: a
// second call would wrap the hooks again and exchange every area twice per scan.
void ConnectExterneSpsToSimulation(TSimulation& sim) {
    sim.Hooks.ReceiveAllChannels = [before = sim.Hooks.ReceiveAllChannels] {
        if (before) before();
        // An inactive coupling returns at once, so both can be called without asking which one is
        // in use.
        MpiCoupling().Read();
        IbhCoupling().Read();
        MappedMemoryRead();
    };
    sim.Hooks.SendAllChannels = [before = sim.Hooks.SendAllChannels] {
        if (before) before();
        MpiCoupling().Write();
        IbhCoupling().Write();
        MappedMemoryWrite();
    };
    // A start makes the copies of what MPI last wrote stale, so that the first scans write
    // the areas again.
    sim.Hooks.StatusChanged = [before = sim.Hooks.StatusChanged](TSimulationStatus s) {
        if (before) before(s);
        // Only the Mpi kind needs this, since the Ibh kind compares nothing before it writes.
        if (s == Run) MpiCoupling().InvalidateLastSend();
    };
}

}  // namespace korvex::couplings
