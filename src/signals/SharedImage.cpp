// The shared process image: a named mapping that several processes map, with participant
// slots and a common virtual time.

#include "signals/MapViewHeader.h"
#include "signals/Schnittstelle.h"

#include "core/MessageBoxes.h"
#include "core/Settings.h"
#include "core/platform/PlatformError.h"
#include "core/platform/Process.h"
#include "core/platform/SharedMemory.h"
#include "plant/Modul.h"
#include "plant/PlantLists.h"

#include <atomic>
#include <cstring>
#include <sstream>

uint8_t* CommonSend = nullptr;
uint8_t* CommonReceive = nullptr;

namespace {

std::string GMappingName = "KORVEX_SCHNITTSTELLE";
std::atomic<uint32_t> GTimeStep{100};

constexpr char16_t Identification[] = u"Korvex V 4.0";

// Fields of the header are shared with other processes: single atomic loads and stores.
uint32_t Load(uint32_t& cell) { return std::atomic_ref<uint32_t>(cell).load(); }
void Store(uint32_t& cell, uint32_t v) { std::atomic_ref<uint32_t>(cell).store(v); }
bool Exchange(uint32_t& cell, uint32_t expected, uint32_t desired) {
    return std::atomic_ref<uint32_t>(cell).compare_exchange_strong(expected, desired);
}

std::string Hex(uint32_t v) {
    std::ostringstream s;
    s << "0x" << std::hex << std::uppercase << v;
    return s.str();
}

}  // namespace

std::string korvex::CheckMappedHeader(const TMapViewHeader& h) {
    if (h.Kennung != MapViewKennung) return "Kennung " + Hex(h.Kennung) + " statt " + Hex(MapViewKennung);
    if (h.Version != MapViewVersion) return "Version " + std::to_string(h.Version) + " statt 1";
    if (h.GesamtLen != MapViewGesamtLen) return "GesamtLen " + Hex(h.GesamtLen) + " statt " + Hex(MapViewGesamtLen);
    for (int d = 0; d < 3; ++d) {
        const TMapViewDescriptor& v = h.Views[d];
        if (v.Size != ImageAreaSize || v.Offset < sizeof(TMapViewHeader) || v.Offset > MappedFileSize - v.Size)
            return "View " + std::to_string(d) + " bei " + Hex(v.Offset) + " mit " + Hex(v.Size) + " Bytes";
    }
    return {};
}

namespace {

bool AnyLiveParticipant(const TMapViewHeader& h) {
    const uint32_t me = korvex::platform::CurrentProcessId();
    for (const TMapTeilnehmer& t : h.Teilnehmer)
        if (t.Handle != 0 && t.Handle != me && korvex::platform::ProcessExists(t.Handle)) return true;
    return false;
}

void InitHeaderFields(TMapViewHeader& h) {
    h.Kennung = MapViewKennung;
    h.Version = MapViewVersion;
    h.AktVersion = MapViewVersion;
    h.GesamtLen = MapViewGesamtLen;
    h.VirtualTime = 0;
    h.TimeStep = GTimeStep.load();
    h.Views[0] = {MapOffsetE, ImageAreaSize, {}};
    h.Views[1] = {MapOffsetA, ImageAreaSize, {}};
    h.Views[2] = {MapOffsetM, ImageAreaSize, {}};
}

}  // namespace

namespace korvex {

std::string& SharedMappingName() { return GMappingName; }

void ReadSharedMappingName() {
    GMappingName = GetRegIniFile().ReadString("Eigen", "lpName", "KORVEX_SCHNITTSTELLE");
}

void SetMappedTimeStep(uint32_t ms) { GTimeStep = ms; }
uint32_t MappedTimeStep() { return GTimeStep; }

}  // namespace korvex

void TSchnittstelle::MappingFailed(const std::string& text) {
    FLastMappingError = text;
    MessageDlgNearCursor(text, korvex::mtError, korvex::mbOKOnly, korvex::mrOk);
}

bool TSchnittstelle::CreateMappedFile() {
    using korvex::platform::SharedMemory;
    FLastMappingError.clear();
    const std::string& name = GMappingName;
    std::unique_ptr<SharedMemory> shm;
    try {
        // The creator's header is complete before any opener can map the mapping.
        shm = std::make_unique<SharedMemory>(SharedMemory::OpenOrCreate(
            name, MappedFileSize,
            [](void* data, size_t) { InitHeaderFields(*static_cast<TMapViewHeader*>(data)); }));
    } catch (const korvex::platform::PlatformError& e) {
        MappingFailed("#110712_0931\r\nFile-mapping Objekt konnte nicht erzeugt werden. " +
                      std::to_string(e.ErrorNumber()) + " (" + e.what() + ")");
        return false;
    }
    auto* header = static_cast<TMapViewHeader*>(shm->Data());
    // Checked and used on a copy: another process can change the header after the check.
    TMapViewHeader copy;
    std::memcpy(&copy, header, sizeof copy);
    if (!shm->Created()) {
        const std::string why = korvex::CheckMappedHeader(copy);
        if (!why.empty()) {
            MappingFailed("Das File-mapping Objekt \"" + name + "\" ist kein Prozessabbild von Korvex: " + why);
            return false;
        }
    }
    // The views of an earlier opening leave force with this one: they are given back once
    // nothing points into them any more.
    for (auto& old : FViews) FRetired.push_back(std::move(old));
    FViews.clear();
    for (int32_t d = 0; d < 3; ++d) FViewOffsets[d] = copy.Views[d].Offset;
    // One that nobody held (its maker takes no lock, or ended without removing it) is used
    // as it stands; it has no master while no participant of its slots lives.
    Master = shm->Created() || (shm->FoundUnheld() && !AnyLiveParticipant(copy));
    FViewBase = static_cast<uint8_t*>(shm->Data());
    MappedHeader = header;
    FViews.push_back(std::move(shm));
    MappedHandle = true;
    MapHeader();
    if (Master) InitHeader();
    MapViews();
    return true;
}

bool TSchnittstelle::MapHeader() {
    SelfTeilNehmerNummer = -1;
    const uint32_t me = korvex::platform::CurrentProcessId();
    for (int32_t i = 0; i < MapTeilnehmerCount; ++i) {
        uint32_t& handle = MappedHeader->Teilnehmer[i].Handle;
        uint32_t h = Load(handle);
        // A slot whose process is gone is free again.
        if (h != 0 && !korvex::platform::ProcessExists(h) && Exchange(handle, h, 0)) h = 0;
        if (h == 0 && Exchange(handle, 0, me)) {
            SelfTeilNehmerNummer = i;
            FillTeilnehmer(i);
            return true;
        }
    }
    // All taken: no slot, no exchange areas.
    CommonSend = nullptr;
    CommonReceive = nullptr;
    return false;
}

void TSchnittstelle::FillTeilnehmer(int32_t slot) {
    TMapTeilnehmer& t = MappedHeader->Teilnehmer[slot];
    std::memset(t.Ident, 0, sizeof t.Ident);
    std::memcpy(t.Ident, Identification, sizeof Identification - sizeof(char16_t));
    Store(t.Claimed1, 1);
    Store(t.Claimed2, 1);
    CommonSend = Master ? MappedHeader->Common1 : MappedHeader->Common2;
    CommonReceive = Master ? MappedHeader->Common2 : MappedHeader->Common1;
}

void TSchnittstelle::InitHeader() {
    // Written by the creation already (before anyone else could map it); the time step
    // is the master's scan time of now.
    InitHeaderFields(*MappedHeader);
}

void TSchnittstelle::MapViews() {
    for (int32_t d = 0; d < 3; ++d) MapView(d);
    korvex::ImageAreasChanged();
}

void TSchnittstelle::MapView(int32_t descriptor) {
    uint8_t* view = FViewBase + FViewOffsets[descriptor];  // checked against the mapping's size on opening
    uint8_t** area = descriptor == 0 ? &EAdr : descriptor == 1 ? &AAdr : &MAdr;
    uint8_t** save = descriptor == 0 ? &SaveEAdr : descriptor == 1 ? &SaveAAdr : &SaveMAdr;
    if (*save == nullptr) *save = *area;
    *area = view;
}

void TSchnittstelle::CloseMappedFile() { MappedHandle = false; }

void TSchnittstelle::ReleaseRetiredViews() {
    if (FRetired.empty()) return;
    // Deleted elements kept for undo are not started: their signals follow here, so that
    // one that comes back reads the areas in force.
    for (TModul* m : UnToteListe().Snapshot()) m->SignalsFollowImage();
    FRetired.clear();  // unmapped as they go
}

bool TSchnittstelle::MappingTruncated() const { return !FViews.empty() && FViews.back()->Truncated(); }

uint32_t TSchnittstelle::GetNewVT() {
    if (MappedHeader == nullptr) return 0;
    if (MappingTruncated()) {
        if (!FTruncationReported) {
            FTruncationReported = true;
            MappingFailed("Das File-mapping Objekt \"" + GMappingName +
                          "\" wurde von einem anderen Programm verkleinert: kein Austausch mehr darüber");
        }
        return 0;
    }
    uint32_t vt = Load(MappedHeader->VirtualTime);
    if (!Master) return vt;
    for (TMapTeilnehmer& t : MappedHeader->Teilnehmer) {
        const uint32_t h = Load(t.Handle);
        if (h == 0 || Load(t.ReachedVT) >= vt) continue;
        // A participant that is gone no longer holds the time back.
        if (!korvex::platform::ProcessExists(h)) {
            Exchange(t.Handle, h, 0);
            continue;
        }
        return vt;
    }
    vt += Load(MappedHeader->TimeStep);
    Store(MappedHeader->VirtualTime, vt);
    return vt;
}

void TSchnittstelle::UpdateRemoteVT(uint32_t avt) {
    if (MappedHeader == nullptr || SelfTeilNehmerNummer < 0) return;
    Store(MappedHeader->Teilnehmer[SelfTeilNehmerNummer].ReachedVT, avt);
}
