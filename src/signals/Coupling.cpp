/*
 * Holds the registry that turns a type name into a coupling, and the base behaviour the coupling
 * types share: settings in the project ini, a page reached through an installed form host, and
 * activation. Makers register under names from a fixed list; MakeCoupling looks one up and runs it
 * for a channel. Without a form host the page calls are skipped, and without an open ini Load and
 * Store return at once. Send timing is separate: StartSend and EndeSend bracket one send, and
 * SendDurationStr evaluates it.
 */
#include "signals/Coupling.h"

#include <algorithm>
#include <map>
#include <mutex>

#include "core/MakroException.h"
#include "core/MessageBoxes.h"
#include "core/NumText.h"
#include "core/Settings.h"
#include "core/platform/Clock.h"
#include "core/platform/MainFormMessages.h"
#include "core/platform/MessageQueue.h"
#include "signals/Schnittstelle.h"

namespace {

// Guards the map behind Makers(); each access to the map must hold it.
std::mutex GMakersLock;

std::map<std::string, TCouplingMaker>& Makers() {
    static std::map<std::string, TCouplingMaker> makers;
    return makers;
}

}  // namespace

namespace korvex {

const std::vector<std::string>& CouplingTypeNames() {
    static const std::vector<std::string> names = {
        "TCP",         "SIMBA-ProfiBus", "S7-PLCSIM V5.4", "RSLinx", "CoDeSys V2.3", "CoDeSys V3.5",
        "TwinCAT",     "Omron NJ",       "EtherNet/IP",    "Memory", "ModbusTCP",
    };
    return names;
}

// Accepts only names spelled exactly as in CouplingTypeNames, and no empty maker. Registering a
// name again replaces its maker. The name check needs no lock because the list never changes.
bool RegisterCouplingType(const std::string& typName, TCouplingMaker maker) {
    const auto& names = CouplingTypeNames();
    if (std::find(names.begin(), names.end(), typName) == names.end() || !maker) return false;
    std::lock_guard lock(GMakersLock);
    Makers()[typName] = std::move(maker);
    return true;
}

void UnregisterCouplingType(const std::string& typName) {
    std::lock_guard lock(GMakersLock);
    Makers().erase(typName);
}

bool CouplingTypeRegistered(const std::string& typName) {
    std::lock_guard lock(GMakersLock);
    return Makers().count(typName) != 0;
}

std::unique_ptr<TExternSchnittstelle_Raw> MakeCoupling(const std::string& typName, int32_t channel) {
    // The maker is copied under the lock and called after its release. It may therefore use the
    // registry itself without blocking on the mutex, and an unregistration meanwhile cannot
    // destroy the function being run.
    TCouplingMaker maker;
    {
        std::lock_guard lock(GMakersLock);
        auto it = Makers().find(typName);
        if (it == Makers().end()) return nullptr;
        maker = it->second;
    }
    return maker(channel);
}

}  // namespace korvex

// ---- the base of the couplings ----

namespace {

// The ini keys of a memory area are the TOpt ordinals; other numbers stay as they are
// (the data model allows only the four areas, a coupling type refuses the rest).
TOpt AreaFromIni(int32_t v, TOpt def) { return v >= 0 && v <= 255 ? static_cast<TOpt>(v) : def; }

}  // namespace

namespace korvex {
namespace {
// Not owned; whoever installs the host must keep it alive until another one or null is set.
std::atomic<ICouplingFormHost*> GFormHost{nullptr};
std::function<void(int32_t)> GSymbolToolChooser;
}
void SetCouplingFormHost(ICouplingFormHost* host) { GFormHost = host; }
ICouplingFormHost* CouplingFormHost() { return GFormHost.load(); }
void SetSymbolToolChooser(std::function<void(int32_t)> chooser) { GSymbolToolChooser = std::move(chooser); }
}  // namespace korvex

// Makes the host drop its reference before the object is gone. The derived part is already
// destroyed here, so Forget may use the coupling only as a base object.
TExternSchnittstelle_Raw::~TExternSchnittstelle_Raw() {
    if (auto* h = korvex::CouplingFormHost()) h->Forget(*this);
}

// SetData comes before the host opens the page. The symbol tool is chosen even without a host; a
// negative SymbolToolOfType means there is none to choose.
void TExternSchnittstelle_Raw::Edit() {
    SetData();
    if (auto* h = korvex::CouplingFormHost()) h->Edit(*this);
    if (const int32_t tool = SymbolToolOfType(); tool >= 0 && korvex::GSymbolToolChooser) korvex::GSymbolToolChooser(tool);
}

void TExternSchnittstelle_Raw::GetData() {
    // With the page closed nothing is read and the fields keep their values.
    if (auto* h = korvex::CouplingFormHost(); h && h->Visible(*this)) h->GetData(*this);
}

void TExternSchnittstelle_Raw::CloseForm() {
    if (auto* h = korvex::CouplingFormHost()) h->Close(*this);
}

bool TExternSchnittstelle_Raw::FormVisible() const {
    auto* h = korvex::CouplingFormHost();
    return h && h->Visible(*this);
}

void TExternSchnittstelle_Raw::MoveFormTo(int32_t left, int32_t top) {
    // Kept even without a host, so that Store writes the position.
    FormLeft = left;
    FormTop = top;
    if (auto* h = korvex::CouplingFormHost()) h->MoveTo(*this, left, top);
}

// The base ignores the requested state and only posts the status change to the main form; the
// switching itself is left to the coupling type.
void TExternSchnittstelle_Raw::SetAktiv(bool) {
    korvex::platform::MainFormQueue().Post({korvex::msg::SchnittstellenStatusAenderung, 0, 0, nullptr});
}

// Each missing key gets the default given here, so a new section yields 20 bytes each way. The
// type is not read back from "Typ": LoadChannels has already chosen it from the channel section.
void TExternSchnittstelle_Raw::Load() {
    TZqIniFile* ini = korvex::ZqIniFile();
    if (ini == nullptr) return;
    const std::string s = InternerName();
    EdName = ini->ReadString(s, "Name", "unbekannt");
    InterneSPSAbschalten = ini->ReadBool(s, "InternOff", false);
    BytesDrehen = ini->ReadBool(s, "BytesDrehen", false);
    Check_Receive = ini->ReadBool(s, "Check_Receive", false);
    UeberS7_CP = ini->ReadBool(s, "UeberS7_CP", false);
    SendShrink = ini->ReadBool(s, "SendShrink", false);
    // An ordinal outside 0..255 falls back to the default: 300 gives E__Opt, while 200 is kept as
    // it is.
    Send_Bereich = AreaFromIni(ini->ReadInteger(s, "Send_Bereich", E__Opt), E__Opt);
    Send_DbNr_Raw = ini->ReadInteger(s, "Send_DbNr", 0);
    Send_Start = ini->ReadInteger(s, "Send_Start", 0);
    Send_Groesse = ini->ReadInteger(s, "Send_Groesse", 20);
    DestinMbNr = ini->ReadInteger(s, "DestinMbNr", 0);
    Receive_Bereich = AreaFromIni(ini->ReadInteger(s, "Receive_Bereich", A__Opt), A__Opt);
    Receive_DbNr_Raw = ini->ReadInteger(s, "Receive_DbNr", 0);
    Receive_Start = ini->ReadInteger(s, "Receive_Start", 0);
    Receive_Groesse = ini->ReadInteger(s, "Receive_Groesse", 20);
    SourceMbNr = ini->ReadInteger(s, "SourceMbNr", 100);
    ValuesByMakro = ini->ReadBool(s, "ValuesByMakro", false);
    FormTop = ini->ReadInteger(s, "Top", 100);
    FormLeft = ini->ReadInteger(s, "Left", 100);
}

void TExternSchnittstelle_Raw::Store() {
    TZqIniFile* ini = korvex::ZqIniFile();
    if (ini == nullptr) return;
    const std::string s = InternerName();
    // Groups the writes that follow; Save must stay after the last of them.
    TZqIniFile::TUpdateScope batch(*ini);
    ini->WriteString(s, "Name", EdName);
    ini->WriteString(s, "Typ", TypName());
    ini->WriteBool(s, "InternOff", InterneSPSAbschalten);
    ini->WriteBool(s, "BytesDrehen", BytesDrehen);
    ini->WriteBool(s, "Check_Receive", Check_Receive);
    ini->WriteBool(s, "UeberS7_CP", UeberS7_CP);
    ini->WriteBool(s, "SendShrink", SendShrink);
    ini->WriteInteger(s, "Send_Bereich", Send_Bereich);
    ini->WriteInteger(s, "Send_DbNr", Send_DbNr_Raw);
    ini->WriteInteger(s, "Send_Start", Send_Start);
    ini->WriteInteger(s, "Send_Groesse", Send_Groesse);
    ini->WriteInteger(s, "DestinMbNr", DestinMbNr);
    ini->WriteInteger(s, "Receive_Bereich", Receive_Bereich);
    ini->WriteInteger(s, "Receive_DbNr", Receive_DbNr_Raw);
    ini->WriteInteger(s, "Receive_Start", Receive_Start);
    ini->WriteInteger(s, "Receive_Groesse", Receive_Groesse);
    ini->WriteInteger(s, "SourceMbNr", SourceMbNr);
    ini->WriteBool(s, "ValuesByMakro", ValuesByMakro);
    ini->WriteInteger(s, "Top", FormTop);
    ini->WriteInteger(s, "Left", FormLeft);
    batch.Save();
}

// Connecting has no base behaviour: a coupling type that can connect must override this, and
// Trennen likewise.
void TExternSchnittstelle_Raw::Verbinden() { korvex::RaiseAbstractError("#140826_0919\r\nTExternSchnittstelle_raw.Verbinden"); }

void TExternSchnittstelle_Raw::Trennen() { korvex::RaiseAbstractError("#140826_0920\r\nTExternSchnittstelle_raw.Trennen"); }

void TExternSchnittstelle_Raw::WarumNichtAktivierbarMeldung() {
    WarningBox("#110714_1556\r\nSchnittstelle lässt sich aus unbekannten Gründen nicht aktivieren. ");
}

// Asks for the blocks of those areas that lie in a DB. Both requests share one try, so if the send
// block throws, the receive block is not asked for.
void TExternSchnittstelle_Raw::EnsureDbsSindDa() {
    TDbMemory* mem = DbMemory();
    if (mem == nullptr) return;
    try {
        if (Send_Bereich == DB_Opt) mem->GiveDBlock(static_cast<uint16_t>(Send_DbNr_Raw & 0xFFFF));
        if (Receive_Bereich == DB_Opt) mem->GiveDBlock(static_cast<uint16_t>(Receive_DbNr_Raw & 0xFFFF));
    } catch (const std::exception&) {
        // A missing block is reported by the scan.
    }
}

// Returns what GetAktiv says after the attempt, so a failed activation clears the box again after
// the warning.
bool TExternSchnittstelle_Raw::CbActiveClick(bool checked) {
    if (checked) {
        SetAktiv(true);
        if (!GetAktiv()) WarumNichtAktivierbarMeldung();
    } else {
        SetAktiv(false);
    }
    return GetAktiv();
}

namespace korvex {

// Gives "--" for numbers outside 1..65535, without a DB memory, for a negative length and on an
// exception; a length of 0 is shown as "0".
std::string ShowDbLength(int32_t nr) {
    TDbMemory* mem = DbMemory();
    if (nr <= 0 || nr > 0xFFFF || mem == nullptr) return "--";
    try {
        const int32_t len = mem->DBLen(static_cast<uint16_t>(nr));
        return len >= 0 ? std::to_string(len) : "--";
    } catch (const std::exception&) {
        return "--";
    }
}

}  // namespace korvex

namespace {
// Keeps the low 32 bits of the clock, so the count wraps to negative after about 24.8 days of
// clock time.
int32_t TickMs() { return static_cast<int32_t>(korvex::platform::MonotonicMilliseconds()); }
}  // namespace

void TExternTimeRec::StartSend() { FStartSendHTickCount = TickMs(); }
void TExternTimeRec::EndeSend() { FEndeSendHTickCount = TickMs(); }

std::string TExternTimeRec::SendDurationStr() {
    // Subtracted in 64 bits, so it cannot overflow. A send across the wrap gives a large negative
    // value and shows as "---", like one shorter than 1 ms.
    const int64_t d = int64_t{FEndeSendHTickCount} - FStartSendHTickCount;
    if (d < 1) return "---";
    // Moving mean with weights 49 to 1: a mean of 10 and a send of 60 ms give (490 + 60) / 50 =
    // 11. Sends of 200 ms or more are shown but left out. The mean advances on each call, so
    // asking twice counts the same send twice.
    if (d < 200) FSendMean10 = (FSendMean10 * 49 + static_cast<double>(d)) / 50;
    return std::to_string(d);
}

// Reads the mean without advancing it; only SendDurationStr does that.
std::string TExternTimeRec::SendMean10Str() const { return std::to_string(korvex::RoundHalfEvenInt32(FSendMean10)); }
