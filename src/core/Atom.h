#pragma once
// Plant objects with a persistent id, the id registry of the plant and its id source.

#include "core/ZStream.h"

#include <cstdint>
#include <atomic>
#include <typeindex>

class TIDManager;

// An atom's identity: its class and its id (unique within the class).
struct TAtomId {
    std::type_index FClass = typeid(void);
    int32_t FId = 0;
    friend bool operator==(const TAtomId&, const TAtomId&) = default;
};

// A streamable object with a persistent Int32 id. Its record part is the id and the
// object's pointer index, so that other records can refer to it.
class TAtom : public TQuark {
public:
    TAtom() = default;
    ~TAtom() override;

    int32_t PrivId() const noexcept { return FPrivId; }
    // Sets the id as it is (undo, paste), registering it in the plant's id list.
    void SetPrivId(int32_t id);
    TAtomId GetAtomId() const { return TAtomId{typeid(*this), FPrivId}; }

    // Products draw their ids from the product counter of the id source.
    virtual bool UsesDynamiksId() const { return false; }

    // A new object draws a new id.
    void InitDefaults() override;
    // Id and pointer index; the object makes itself known to the stream under the index.
    void Load(TZStream& s) override;
    void Store(TZStream& s) override;
    void AfterCreateOrLoad() override;

    // Set while the object is being created or loaded.
    bool IsCreating = true;

private:
    friend class TAllAtomIds;
    friend class TAtomIdList;
    int32_t FPrivId = 0;
    // The class the id is registered under: the destructor cannot ask typeid any more.
    mutable std::type_index FIdClass = typeid(void);
    mutable bool FIdRegistered = false;
};

// The ids taken in the plant, per class. All operations are thread-safe (products are
// created by the simulation thread).
class TAtomIdList {
public:
    // True when another object of the atom's class holds its id.
    static bool AtomIdIstDoppelt(const TAtom& atom);
    // Forgets the atom's id; an id that is not registered to this atom is only traced.
    static void MeldeAtomIdAb(const TAtom& atom);
    static void ClearUpAtomIdList();
    // The atom holding the id, or nullptr.
    static TAtom* Find(const TAtomId& id);
};

class TAllAtomIds {
public:
    // Gives the atom a new id from the plant's id source that no other object of its class
    // holds, and registers it.
    static int32_t NewId(TAtom& atom);
    static void ClearUpAllAtomIds();
    // The id source of the plant (the plant's TIDManager); nullptr restores the built-in
    // one. The plant clears it before freeing its manager.
    static void SetIdManager(TIDManager* manager);
    static TIDManager& IdManager();

private:
    friend class TAtom;
    friend class TAtomIdList;
    // Registers the atom under its id unless the id is taken; true when registered.
    static bool Register(TAtom& atom);
};

// The plant's source of atom ids, stored as an object record: layout version (Int32, 1),
// the next id (Int32) and the next product id (Int32).
class TIDManager : public TQuark {
public:
    ~TIDManager() override;
    int32_t NextId();
    int32_t NextDynamiksId();
    // The product id counter restarts at 0.
    void ResetDynamiksID();
    int32_t PeekNextId() const noexcept { return FNextId.load(); }
    int32_t PeekNextDynamiksId() const noexcept { return FNextDynamiksId.load(); }

    void Load(TZStream& s) override;
    void Store(TZStream& s) override;

private:
    std::atomic<int32_t> FNextId{1};
    std::atomic<int32_t> FNextDynamiksId{0};
};

namespace korvex {
// The register function of the core library (its stream classes). Repeating it does nothing.
void RegisterCoreStreamClasses();
}  // namespace korvex
