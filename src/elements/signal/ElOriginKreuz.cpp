#include "elements/signal/ElOriginKreuz.h"

#include <atomic>

#include "core/Atom.h"
#include "core/ScopeGuard.h"
#include "plant/ModulFactory.h"

namespace {
TElOriginKreuz* GOriginKreuz = nullptr;
std::atomic<bool> GBezugspunktLinien{true};
}  // namespace

TElOriginKreuz::~TElOriginKreuz() {
    if (GOriginKreuz == this) GOriginKreuz = nullptr;
}

void TElOriginKreuz::InitDefaults() {
    TElVis::InitDefaults();
    FVisFilter = 255;
    SetVisShow3dRun(false);
    SetElNameDirect("OriginKreuz");
}

TElOriginKreuz* OriginKreuz() { return GOriginKreuz; }

TElOriginKreuz* NewElOriginKreuz() {
    if (GOriginKreuz) {
        TElOriginKreuz* old = GOriginKreuz;
        GOriginKreuz = nullptr;
        old->MacheModulUnTot();  // freed with the plant's undead objects
    }
    // The cross is never stored: its id comes from a source of its own, so that the plant's
    // ids (and with them its file) stay as they are.
    static TIDManager ownIds;
    TIDManager& plantIds = TAllAtomIds::IdManager();
    TAllAtomIds::SetIdManager(&ownIds);
    korvex::ScopeExit back([&plantIds] { TAllAtomIds::SetIdManager(&plantIds); });
    GOriginKreuz = korvex::CreateElement<TElOriginKreuz>();
    return GOriginKreuz;
}

bool BezugspunktLinien() noexcept { return GBezugspunktLinien.load(std::memory_order_relaxed); }

void SetBezugspunktLinien(bool value) {
    if (GBezugspunktLinien.exchange(value) == value) return;
    if (GOriginKreuz) GOriginKreuz->SimChangedProp();
}
