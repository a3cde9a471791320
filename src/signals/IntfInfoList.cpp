#include "signals/IntfInfoList.h"
#include "signals/IntfInfo.h"

#include <atomic>
#include <stdexcept>

#include "core/MakroException.h"
#include "plant/Modul.h"
#include "plant/ModulFactory.h"
#include "signals/BitList.h"

namespace {
std::atomic<bool> GShuttingDown{false};
}

namespace korvex {

void SetSimulationShuttingDown(bool on) { GShuttingDown = on; }
bool SimulationShuttingDown() { return GShuttingDown; }

void RegisterSignals() {
    RegisterPlantClasses();
    SetIntfInfoMaker([](TModul& owner, TLanguageDependentName caption) -> std::unique_ptr<TIntfInfoBase> {
        return std::make_unique<TIntfInfo>(&owner, std::move(caption));
    });
}

}  // namespace korvex

TIntfInfo* IntfInfoAt(const TIntfInfoList& list, int32_t i) {
    TIntfInfoBase* base = list.GetIntfInfo(i);
    return base ? base->AsSignal() : nullptr;
}

template <class F>
static void ForEach(const TIntfInfoList& list, F f) {
    for (int32_t i = 0; i < list.Count(); ++i)
        if (TIntfInfo* s = IntfInfoAt(list, i)) f(*s);
}

void IntfInfosOnStart(const TIntfInfoList& list, TReadyToRunNeeds needs) {
    ForEach(list, [needs](TIntfInfo& s) {
        s.UpdateIntfIfImageMoved();
        if (!s.ReadyToRun(needs))
            throw ENotReadyToRunIntfInfo("Anlage kann nicht gestartet werden. Operand nicht OK", s.MyLocation());
    });
}

void IntfInfosDoAfterLoad(const TIntfInfoList& list) {
    ForEach(list, [](TIntfInfo& s) { s.DoAfterLoadAktiviereArgu(); });
}

void AnmeldeAllInfos(const TIntfInfoList& list) {
    ForEach(list, [](TIntfInfo& s) { AdrTable().AddBitListEntry(&s, 0); });
}

void AbmeldeAlleInfos(const TIntfInfoList& list) {
    ForEach(list, [](TIntfInfo& s) { AdrTable().DeleteIntfInfo(&s); });
}

void MeldeSinksAb(const TIntfInfoList& list) {
    ForEach(list, [](TIntfInfo& s) { s.MeldeSinkAb(); });
}

void IntfInfosWillBeDestroyed(const TIntfInfoList& list) {
    ForEach(list, [](TIntfInfo& s) { s.WillBeDestroyed(); });
}

void MakeDefaults(const TIntfInfoList& list) {
    ForEach(list, [](TIntfInfo& s) { s.GiveDefaultAdr(); });
}

void AssignIntfInfos(const TIntfInfoList& target, const TIntfInfoList& source) {
    if (target.Count() < source.Count()) throw EPlainError("List index out of bounds");
    for (int32_t i = 0; i < source.Count(); ++i) {
        TIntfInfo* t = IntfInfoAt(target, i);
        TIntfInfo* s = IntfInfoAt(source, i);
        if (t && s) t->AssignIntf(*s);
    }
}

std::shared_ptr<TLocation> HatVaterVerweis(const TIntfInfoList& list) {
    for (int32_t i = 0; i < list.Count(); ++i) {
        TIntfInfo* s = IntfInfoAt(list, i);
        if (s == nullptr) continue;
        const TAdrs& a = s->Adrs();
        const bool vater = a.Opt == ViXOpt || a.Opt == ViBOpt || a.Opt == ViWOpt || a.Opt == ViDOpt;
        const bool elem = (a.Opt == ElXOpt || a.Opt == ElBOpt || a.Opt == ElWOpt || a.Opt == ElDOpt) && a.DBNr == 1;
        if (vater || elem) return s->MyLocation();
    }
    return nullptr;
}

bool Has_E_A_M_DB_Adrs(const TIntfInfoList& list) {
    for (int32_t i = 0; i < list.Count(); ++i)
        if (TIntfInfo* s = IntfInfoAt(list, i); s && s->Has_E_A_M_DB_Adrs()) return true;
    return false;
}
