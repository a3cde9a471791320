#include "core/Atom.h"

#include "core/AddressSet.h"
#include "core/RunModes.h"

#include <array>
#include <cstdint>
#include <map>
#include <mutex>
#include <typeinfo>
#include <unordered_map>
#include <vector>

namespace {

constexpr int32_t kIdManagerLayout = 1;

// The atoms of one class by id, in one block of slots (open addressing, linear probing, a
// removal moves the entries of its run back): every element, drive and signal of a plant
// joins and leaves it, and a table of nodes would allocate and free one for each.
class TIdTable {
public:
    TAtom* find(int32_t id) const noexcept {
        if (FCount == 0) return nullptr;
        for (std::size_t i = Home(id);; i = (i + 1) & FMask) {
            if (FSlots[i].Atom == nullptr) return nullptr;
            if (FSlots[i].Id == id) return FSlots[i].Atom;
        }
    }
    // False when the id is taken.
    bool insert(int32_t id, TAtom* atom) {
        if ((FCount + 1) * 2 > FSlots.size()) Grow();
        std::size_t i = Home(id);
        for (; FSlots[i].Atom != nullptr; i = (i + 1) & FMask)
            if (FSlots[i].Id == id) return false;
        FSlots[i] = TSlot{id, atom};
        ++FCount;
        return true;
    }
    // Removes the id when it belongs to `atom`.
    bool erase(int32_t id, const TAtom* atom) noexcept {
        if (FCount == 0) return false;
        std::size_t i = Home(id);
        for (; FSlots[i].Id != id || FSlots[i].Atom == nullptr; i = (i + 1) & FMask)
            if (FSlots[i].Atom == nullptr) return false;
        if (FSlots[i].Atom != atom) return false;
        korvex::EraseSlot(FSlots, FMask, FShift, i, Used, HomeOf);
        --FCount;
        return true;
    }
    template <class F>
    void ForEach(F f) const {
        for (const TSlot& s : FSlots)
            if (s.Atom != nullptr) f(s.Atom);
    }

private:
    struct TSlot {
        int32_t Id = 0;
        TAtom* Atom = nullptr;  // nullptr: free
    };
    static std::size_t IdPlace(int32_t id, unsigned shift) noexcept {
        return static_cast<std::size_t>((uint64_t{static_cast<uint32_t>(id)} * uint64_t{0x9E3779B97F4A7C15}) >> shift);
    }
    std::size_t Home(int32_t id) const noexcept { return IdPlace(id, FShift); }
    static constexpr auto Used = [](const TSlot& s) noexcept { return s.Atom != nullptr; };
    static constexpr auto HomeOf = [](const TSlot& s, unsigned shift) noexcept { return IdPlace(s.Id, shift); };
    void Grow() { korvex::GrowSlots(FSlots, FMask, FShift, Used, HomeOf); }
    std::vector<TSlot> FSlots;
    std::size_t FCount = 0;
    std::size_t FMask = 0;
    unsigned FShift = 64;
};

struct TIdRegistry {
    std::mutex Lock;
    std::unordered_map<std::type_index, TIdTable> ByClass;
    // The tables of the classes asked for last, by the address of their type's record: the
    // map's key hashes the type's name at every look-up. An address not found here is
    // looked up in the map (a type may have more than one record; the map knows them all).
    struct TRecent {
        const std::type_info* Type = nullptr;
        TIdTable* Table = nullptr;
    };
    std::array<TRecent, 8> Recent{};
    std::size_t NextRecent = 0;
    TIDManager BuiltIn;
    TIDManager* Manager = nullptr;

    TIdTable& TableOf(const std::type_info& type) {
        for (const TRecent& e : Recent)
            if (e.Type == &type) return *e.Table;
        TIdTable& table = ByClass[std::type_index(type)];  // its address stays while the map grows
        Recent[NextRecent] = TRecent{&type, &table};
        NextRecent = (NextRecent + 1) % Recent.size();
        return table;
    }
    TIdTable* FindTable(const std::type_info& type) {
        for (const TRecent& e : Recent)
            if (e.Type == &type) return e.Table;
        auto c = ByClass.find(std::type_index(type));
        return c == ByClass.end() ? nullptr : &c->second;
    }
    void Clear() {
        ByClass.clear();
        Recent.fill(TRecent{});
    }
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
    const std::type_info& type = typeid(atom);
    if (!r.TableOf(type).insert(atom.FPrivId, &atom)) return false;
    atom.FIdClass = type;
    atom.FIdRegistered = true;
    return true;
}

bool TAtomIdList::AtomIdIstDoppelt(const TAtom& atom) {
    auto& r = Registry();
    std::lock_guard<std::mutex> g(r.Lock);
    const TIdTable* table = r.FindTable(typeid(atom));
    if (table == nullptr) return false;
    const TAtom* holder = table->find(atom.PrivId());
    return holder != nullptr && holder != &atom;
}

void TAtomIdList::MeldeAtomIdAb(const TAtom& atom) {
    auto& r = Registry();
    bool found = false;
    {
        std::lock_guard<std::mutex> g(r.Lock);
        if (atom.FIdRegistered) {
            atom.FIdRegistered = false;
            auto c = r.ByClass.find(atom.FIdClass);
            if (c != r.ByClass.end()) found = c->second.erase(atom.PrivId(), &atom);
        }
    }
    if (!found && TraceMode) TraceMsg("MeldeAtomIdAb: id " + std::to_string(atom.PrivId()) + " not registered");
}

void TAtomIdList::ClearUpAtomIdList() {
    auto& r = Registry();
    std::lock_guard<std::mutex> g(r.Lock);
    for (auto& [cls, ids] : r.ByClass) ids.ForEach([](TAtom* atom) { atom->FIdRegistered = false; });
    r.Clear();
}

TAtom* TAtomIdList::Find(const TAtomId& id) {
    auto& r = Registry();
    std::lock_guard<std::mutex> g(r.Lock);
    auto c = r.ByClass.find(id.FClass);
    return c == r.ByClass.end() ? nullptr : c->second.find(id.FId);
}

int32_t TAllAtomIds::NewId(TAtom& atom) {
    if (atom.FIdRegistered) TAtomIdList::MeldeAtomIdAb(atom);
    auto& r = Registry();
    std::lock_guard<std::mutex> g(r.Lock);
    TIDManager& m = ManagerLocked(r);
    const std::type_info& type = typeid(atom);
    TIdTable& ids = r.TableOf(type);
    // The id space of a class is far larger than any plant; the loop ends at the first free id.
    for (;;) {
        const int32_t id = atom.UsesDynamiksId() ? m.NextDynamiksId() : m.NextId();
        if (ids.insert(id, &atom)) {
            atom.FPrivId = id;
            atom.FIdClass = type;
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
