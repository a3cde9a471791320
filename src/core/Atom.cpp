#include "core/Atom.h"

#include "core/RunModes.h"

#include <map>
#include <mutex>
#include <unordered_map>

namespace {

constexpr int32_t kIdManagerLayout = 1;

struct TIdRegistry {
    std::mutex Lock;
    std::unordered_map<std::type_index, std::unordered_map<int32_t, TAtom*>> ByClass;
    TIDManager BuiltIn;
    TIDManager* Manager = nullptr;
};

// Never destroyed: atoms that outlive static destruction still deregister safely.
TIdRegistry& Registry() {
    static TIdRegistry* reg = new TIdRegistry();
    return *reg;
}

TIDManager& ManagerLocked(TIdRegistry& r) { return r.Manager ? *r.Manager : r.BuiltIn; }

}  // namespace

// ---------------------------------------------------------------- TAtom

TAtom::~TAtom() { TAtomIdList::MeldeAtomIdAb(*this); }

void TAtom::SetPrivId(int32_t id) {
    if (FIdRegistered) TAtomIdList::MeldeAtomIdAb(*this);
    FPrivId = id;
    TAllAtomIds::Register(*this);
}

void TAtom::InitDefaults() {
    TQuark::InitDefaults();
    TAllAtomIds::NewId(*this);
}

void TAtom::Load(TZStream& s) {
    TQuark::Load(s);
    FPrivId = s.ReadInteger();
    s.RegisterLoadedObject(s.ReadInteger(), this);
    // A taken id stays with this object but unregistered; the paste gives it a new one
    // (AtomIdIstDoppelt tells it so).
    TAllAtomIds::Register(*this);
}

void TAtom::Store(TZStream& s) {
    TQuark::Store(s);
    s.WriteInteger(FPrivId);
    s.WriteInteger(s.DefineObjectIndex(this));
}

void TAtom::AfterCreateOrLoad() {
    TQuark::AfterCreateOrLoad();
    IsCreating = false;
}

// ---------------------------------------------------------------- id lists

bool TAllAtomIds::Register(TAtom& atom) {
    auto& r = Registry();
    std::lock_guard<std::mutex> g(r.Lock);
    const std::type_index cls = typeid(atom);
    if (!r.ByClass[cls].try_emplace(atom.FPrivId, &atom).second) return false;
    atom.FIdClass = cls;
    atom.FIdRegistered = true;
    return true;
}

bool TAtomIdList::AtomIdIstDoppelt(const TAtom& atom) {
    auto& r = Registry();
    std::lock_guard<std::mutex> g(r.Lock);
    auto c = r.ByClass.find(typeid(atom));
    if (c == r.ByClass.end()) return false;
    auto it = c->second.find(atom.PrivId());
    return it != c->second.end() && it->second != &atom;
}

void TAtomIdList::MeldeAtomIdAb(const TAtom& atom) {
    auto& r = Registry();
    bool found = false;
    {
        std::lock_guard<std::mutex> g(r.Lock);
        if (atom.FIdRegistered) {
            atom.FIdRegistered = false;
            auto c = r.ByClass.find(atom.FIdClass);
            if (c != r.ByClass.end()) {
                auto it = c->second.find(atom.PrivId());
                if (it != c->second.end() && it->second == &atom) {
                    c->second.erase(it);
                    found = true;
                }
            }
        }
    }
    if (!found && TraceMode) TraceMsg("MeldeAtomIdAb: id " + std::to_string(atom.PrivId()) + " not registered");
}

void TAtomIdList::ClearUpAtomIdList() {
    auto& r = Registry();
    std::lock_guard<std::mutex> g(r.Lock);
    for (auto& [cls, ids] : r.ByClass)
        for (auto& [id, atom] : ids) atom->FIdRegistered = false;
    r.ByClass.clear();
}

TAtom* TAtomIdList::Find(const TAtomId& id) {
    auto& r = Registry();
    std::lock_guard<std::mutex> g(r.Lock);
    auto c = r.ByClass.find(id.FClass);
    if (c == r.ByClass.end()) return nullptr;
    auto it = c->second.find(id.FId);
    return it == c->second.end() ? nullptr : it->second;
}

int32_t TAllAtomIds::NewId(TAtom& atom) {
    if (atom.FIdRegistered) TAtomIdList::MeldeAtomIdAb(atom);
    auto& r = Registry();
    std::lock_guard<std::mutex> g(r.Lock);
    TIDManager& m = ManagerLocked(r);
    const std::type_index cls = typeid(atom);
    auto& ids = r.ByClass[cls];
    // The id space of a class is far larger than any plant; the loop ends at the first free id.
    for (;;) {
        const int32_t id = atom.UsesDynamiksId() ? m.NextDynamiksId() : m.NextId();
        if (ids.try_emplace(id, &atom).second) {
            atom.FPrivId = id;
            atom.FIdClass = cls;
            atom.FIdRegistered = true;
            return id;
        }
    }
}

void TAllAtomIds::ClearUpAllAtomIds() { TAtomIdList::ClearUpAtomIdList(); }

void TAllAtomIds::SetIdManager(TIDManager* manager) {
    auto& r = Registry();
    std::lock_guard<std::mutex> g(r.Lock);
    r.Manager = manager;
}

TIDManager& TAllAtomIds::IdManager() {
    auto& r = Registry();
    std::lock_guard<std::mutex> g(r.Lock);
    return ManagerLocked(r);
}

// ---------------------------------------------------------------- TIDManager

TIDManager::~TIDManager() {
    // A manager that dies while it is the plant's id source hands back to the built-in one.
    auto& r = Registry();
    if (this == &r.BuiltIn) return;
    std::lock_guard<std::mutex> g(r.Lock);
    if (r.Manager == this) r.Manager = nullptr;
}

int32_t TIDManager::NextId() { return FNextId.fetch_add(1); }
int32_t TIDManager::NextDynamiksId() { return FNextDynamiksId.fetch_add(1); }
void TIDManager::ResetDynamiksID() { FNextDynamiksId.store(0); }

void TIDManager::Load(TZStream& s) {
    TQuark::Load(s);
    const std::size_t at = s.FilePos();
    const int32_t layout = s.ReadInteger();
    if (layout != kIdManagerLayout)
        s.Corrupt("TIDManager layout " + std::to_string(layout), at);
    FNextId.store(s.ReadInteger());
    FNextDynamiksId.store(s.ReadInteger());
}

void TIDManager::Store(TZStream& s) {
    TQuark::Store(s);
    s.WriteInteger(kIdManagerLayout);
    s.WriteInteger(FNextId.load());
    s.WriteInteger(FNextDynamiksId.load());
}

void korvex::RegisterCoreStreamClasses() { RegisterZStreamClass<TIDManager>("TIDManager"); }
