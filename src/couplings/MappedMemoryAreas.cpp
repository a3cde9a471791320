#include "couplings/MappedMemoryAreas.h"

#include <atomic>

#include "couplings/CouplingImage.h"
#include "signals/IoKonfig.h"
#include "signals/MapViewHeader.h"

namespace korvex::couplings {

namespace {

std::atomic<bool> gExchange{false};

// The process-image area of an I/O area; false for data blocks and empty areas.
bool ImageArea(TBereich b, TOpt& area) {
    switch (b) {
        case brE: area = E__Opt; return true;
        case brA: area = A__Opt; return true;
        case brM: area = M__Opt; return true;
        default: return false;
    }
}

// The bytes the list's areas take in a region.
int32_t RegionBytes(const TIOList& list) {
    int32_t n = 0;
    for (size_t i = 0; i < list.Count(); ++i) {
        const TIOBereich& a = *list.GetIOItem(i);
        TOpt area{};
        if (ImageArea(a.IOOpt, area)) n += a.IOSize();
    }
    return n;
}

// Runs `copy` with each area's image and its place in the region, while it fits.
template <class F>
void EachArea(const TIOList& list, F copy) {
    int32_t pos = 0;
    for (size_t i = 0; i < list.Count(); ++i) {
        const TIOBereich& a = *list.GetIOItem(i);
        TOpt area{};
        if (!ImageArea(a.IOOpt, area) || a.IOSize() == 0) continue;
        if (pos + a.IOSize() > static_cast<int32_t>(MapCommonSize)) return;
        TImageState st{};
        const TImage img = ResolveImage(area, 0, a.IOStart, a.IOSize(), st);
        // An area outside the image ends the step for this scan; the coupling stays open.
        if (st != TImageState::Ok) return;
        copy(img, pos);
        pos += a.IOSize();
    }
}

}  // namespace

std::string MappedMemoryAreasTooLarge() {
    std::lock_guard lock(IoKonfigLock());
    const int32_t in = RegionBytes(IOInputs()), out = RegionBytes(IOOutputs());
    if (in <= static_cast<int32_t>(MapCommonSize) && out <= static_cast<int32_t>(MapCommonSize)) return {};
    return "Mapped Memory: die Bereiche der I/O-Konfiguration brauchen " + std::to_string(in) + " Bytes (Eingänge) und " +
           std::to_string(out) + " Bytes (Ausgänge); ein Austauschbereich fasst " + std::to_string(MapCommonSize) +
           " Bytes.";
}

void SetMappedMemoryExchange(bool on) { gExchange = on; }
bool MappedMemoryExchange() { return gExchange; }

void MappedMemoryWrite(uint8_t* region) {
    if (!gExchange) return;
    if (region == nullptr) region = CommonSend;
    if (region == nullptr) return;
    std::lock_guard lock(IoKonfigLock());
    // Highest byte first: the area's bytes as they lie in memory.
    EachArea(IOInputs(), [region](const TImage& img, int32_t pos) {
        for (int32_t j = 0; j < img.size; ++j) region[pos + j] = *(img.top - (img.size - 1 - j));
    });
}

void MappedMemoryRead(const uint8_t* region) {
    if (!gExchange) return;
    if (region == nullptr) region = CommonReceive;
    if (region == nullptr) return;
    std::lock_guard lock(IoKonfigLock());
    EachArea(IOOutputs(), [region](const TImage& img, int32_t pos) {
        for (int32_t j = 0; j < img.size; ++j) *(img.top - (img.size - 1 - j)) = region[pos + j];
    });
}

}  // namespace korvex::couplings
