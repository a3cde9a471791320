/*
 * Registers the one origin of the plant when it is created or loaded, and keeps an optional active
 * origin beside it that falls back to the root. Both are plain pointers that own nothing.
 */
#include "plant/ElUrsprung.h"

#include "core/MakroExceptionBase.h"
#include "plant/ModulFactory.h"
#include "plant/PlantLists.h"

namespace {
TElUrsprung* GUrsprung = nullptr;
TElStatik* GActiveOrigin = nullptr;
}  // namespace

TElUrsprung::~TElUrsprung() {
    // An origin refused as the second one was not registered, so its destruction leaves the first
    // in place.
    if (GUrsprung == this) GUrsprung = nullptr;
    if (GActiveOrigin == this) GActiveOrigin = nullptr;
}

void TElUrsprung::InitDefaults() {
    TElStatik::InitDefaults();
    SetElNameDirect("Ursprung");
    FSize = TVect{};
}

void TElUrsprung::AfterCreateOrLoad() {
    if (!GroupDummy) {
        if (GUrsprung && GUrsprung != this)
            throw EMakroException("Die Anlage hat schon einen Ursprung: '" + GUrsprung->GetElName() + "'");
        GUrsprung = this;
    }
    TElStatik::AfterCreateOrLoad();
}

TElUrsprung* Ursprung() { return GUrsprung; }

TElUrsprung* NewElUrsprung() {
    // The old origin must be forgotten first, or the check in AfterCreateOrLoad would refuse the
    // new one.
    korvex::ClearPlant();
    return korvex::CreateElement<TElUrsprung>();
}

TElStatik* ActiveOrigin() { return GActiveOrigin ? GActiveOrigin : GUrsprung; }

void SetActiveOrigin(TElStatik* el) { GActiveOrigin = el; }

std::string OriginText() {
    TElStatik* o = ActiveOrigin();
    return "Bezugspunkt : " + (o ? o->GetElName() : std::string());
}

namespace korvex {
void ForgetUrsprung() {
    GUrsprung = nullptr;
    GActiveOrigin = nullptr;
}
}  // namespace korvex
