#include "elements/process/DynFuellung.h"

#include "core/ZStream.h"
#include "elements/material/ElSpiegel.h"
#include "elements/process/ElTopf.h"
#include "plant/PlantLists.h"

namespace korvex::fluid {

namespace {
TElSpiegel* Live(const TAtomRef& ref) {
    auto* s = korvex::OfFamily<TElSpiegel>(ref.Resolve());
    return s && !s->FModulIsUnTot ? s : nullptr;
}
}  // namespace

TDynFuellungImpl::~TDynFuellungImpl() {
    // A product freed while the plant lives takes its surface with it.
    if (!PlantTearingDown()) Abmelden();
}

void TDynFuellungImpl::Folge(const TElDyn& owner) {
    if (owner.FModulIsUnTot || owner.GroupDummy) return;
    TElSpiegel* s = Live(FSpiegel);
    if (!s) {
        s = CreateSpiegel();
        FSpiegel.Init(s);
    }
    const double z = SpiegelZ_my(owner, FMischung.FMenge_m3, owner.GetVolumen_SI());
    s->SetRunAbsPos({owner.FAbsPos.kx, owner.FAbsPos.ky, static_cast<int32_t>(z)});
    if (!(s->FSize == TVect{owner.FSize.kx, owner.FSize.ky, 0})) {
        s->SetSize({owner.FSize.kx, owner.FSize.ky, 0});
        s->SetSimChanged(true);
    }
    // An upright cylinder shows a round surface.
    const TImageTypeRec& r = owner.FVisImageRec;
    const bool round = r.IType == itZylinder && r.ISubType1 == st1ZAchse;
    s->FVisImageRec = TImageTypeRec::OfType(round ? itZOktPlane : itPlane);
}

void TDynFuellungImpl::Abmelden() {
    if (TElSpiegel* s = Live(FSpiegel)) s->MacheModulUnTot();
    FSpiegel = TAtomRef();
}

void TDynFuellungImpl::Store(TZStream& s) { FMischung.SaveToZStream(s); }

bool TDynFuellungImpl::Load(TZStream& s) {
    FMischung.LoadFromZStream(s);
    // A share that is no volume cannot come from a saved bottle.
    return FMischung.IstGueltig();
}

void InstallDynFuellung() {
    SetDynFuellungMaker([]() -> std::unique_ptr<TDynFuellung> { return std::make_unique<TDynFuellungImpl>(); });
}

}  // namespace korvex::fluid
