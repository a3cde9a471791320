#pragma once
// Lists of plant objects that only refer (the tick lists, the global lists, the selection).
// A module that joins a global list through TModul::AddToList remembers the list and
// leaves it again when it becomes undead or is freed.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/AddressSet.h"

class TModul;
class TEl;
class TPlantListBase;

namespace korvex {
// A large delete takes many members out of the same lists: while one runs in this thread
// (TDeferredRemovals, PlantLists.h) a removal only forgets the member, and each list is
// packed once when the delete ends, instead of moving its tail for every member.
bool ListRemovalsDeferred() noexcept;
// A scan phase that removes many products (TDeferredPhaseRemovals, PlantLists.h) defers the
// removals of the lists that allow it (SetPhaseDeferrable).
bool PhaseListRemovalsDeferred() noexcept;
void NoteStaleList(TPlantListBase* list);
void ForgetStaleList(TPlantListBase* list) noexcept;
}  // namespace korvex

namespace korvex {

// A filter of about 32 bits per address over a few addresses, for a walk over many others:
// it lets almost every other address pass at one look in the first level cache; an address
// it may hold is then looked up where it is kept.
template <class T>
class TAddressFilter {
public:
    explicit TAddressFilter(std::size_t addresses = 0) { Reset(addresses); }
    // Empty, sized for the number of addresses.
    void Reset(std::size_t addresses) {
        std::size_t bits = 4096;
        while (bits < addresses * 32 && bits < (std::size_t{1} << 20)) bits *= 2;
        FWords.assign(bits / 64, 0);
        FShift = 64 - static_cast<unsigned>(__builtin_ctzll(bits));
    }
    void Add(const T* p) noexcept {
        const uint64_t b = Bit(p);
        FWords[b / 64] |= uint64_t{1} << (b % 64);
    }
    bool MayHold(const T* p) const noexcept {
        const uint64_t b = Bit(p);
        return (FWords[b / 64] >> (b % 64)) & 1u;
    }

private:
    uint64_t Bit(const T* p) const noexcept {
        return AddressPlace(p, FShift);
    }
    std::vector<uint64_t> FWords;
    unsigned FShift = 64;
};

// The members that left a list while its removals were deferred, for the one pass that
// packs it: the filter first, then the table of their addresses. Each entry carries a flag
// for the pass.
template <class T>
class TLeftMembers {
public:
    explicit TLeftMembers(const std::vector<const T*>& left) : FFilter(left.size()) {
        for (const T* p : left) {
            if (p == nullptr) continue;
            FFilter.Add(p);
            FFlags[p];
        }
    }
    // The flag of a member that left, nullptr for any other.
    bool* Find(const T* p) noexcept { return FFilter.MayHold(p) ? FFlags.find(p) : nullptr; }

private:
    TAddressFilter<T> FFilter;
    TAddressMap<T, bool> FFlags;
};

// Products that left the plant together, in the order they left, with the set a holder asks
// for each product it keeps: a burst of products taken at once is told to every holder, and
// a walk of the burst per product held would cost holders times products.
class TGoneProducts {
public:
    // Takes the products in their order.
    template <class Range>
    void Assign(const Range& products) {
        FList.clear();
        FSet.clear();
        for (TModul* p : products) FList.push_back(p);
        // Most products a holder asks about stay: the filter answers them in the first
        // level cache, where the set of a burst of a thousand would not stay.
        FFilter.Reset(FList.size());
        for (TModul* p : FList) {
            FSet.insert(p);
            FFilter.Add(p);
        }
    }
    const std::vector<TModul*>& List() const noexcept { return FList; }
    bool Contains(const TModul* p) const noexcept { return FFilter.MayHold(p) && FSet.contains(p); }
    bool Empty() const noexcept { return FList.empty(); }

private:
    std::vector<TModul*> FList;
    TAddressSet<TModul> FSet;
    TAddressFilter<TModul> FFilter;
};

}  // namespace korvex

class TPlantListBase {
public:
    TPlantListBase() = default;
    TPlantListBase(const TPlantListBase&) = delete;
    TPlantListBase& operator=(const TPlantListBase&) = delete;
    virtual ~TPlantListBase() {
        if (FStale) korvex::ForgetStaleList(this);
    }
    // Adds once; false when the object does not fit the list (a drive in an element list).
    virtual bool AddModul(TModul* m) = 0;
    virtual void RemoveModul(TModul* m) = 0;
    virtual bool ContainsModul(const TModul* m) const = 0;
    // Asks for the memory a removal of the member reads first: an object that leaves many
    // long lists asks for all of them before the first removal waits.
    virtual void PrefetchModul(const TModul*) const noexcept {}
    // Drops the members removed while removals were deferred.
    virtual void PackStale() { FStale = false; }
    // For lists whose readers skip undead members or walk copies taken before (the element
    // list, the tick lists): while a scan phase defers removals, a member that leaves is
    // only forgotten, and the list is packed once when the phase ends.
    void SetPhaseDeferrable(bool deferrable) noexcept { FPhaseDeferrable = deferrable; }

protected:
    bool FStale = false;
    bool FPhaseDeferrable = false;
};

template <class T>
class TPlantRefList : public TPlantListBase {
public:
    int32_t Count() const noexcept { return static_cast<int32_t>(FSet.size() + FStaleItems.size()); }
    int32_t FCount() const noexcept { return Count(); }
    T* Get(int32_t i) const { return Settled().at(static_cast<std::size_t>(i)); }
    bool Contains(const T* item) const { return FSet.count(item) != 0; }
    int32_t IndexOf(const T* item) const {
        const std::vector<T*>& items = Settled();
        for (std::size_t i = 0; i < items.size(); ++i)
            if (items[i] == item) return static_cast<int32_t>(i);
        return -1;
    }
    // The item is about to be added or looked up: the line of the member set where that
    // begins is asked for now. An element joining several long lists asks for all their
    // lines first and waits for them together instead of one after another; a walk that
    // asks many members asks some ahead.
    void PrefetchMember(const T* item) const noexcept { FSet.Prefetch(item); }
    // Adds once (lists of references never hold an object twice).
    void Add(T* item) {
        if (item && FSet.insert(item)) {
            // A member taken out and added again goes to the end, as if it had left at once.
            if (FLeaving.count(item)) Settled();
            FItems.push_back(item);
            ++FVersion;
        }
    }
    void Remove(const T* item) {
        if (FSet.erase(item) == 0) return;
        ++FVersion;
        if (korvex::ListRemovalsDeferred() || (FPhaseDeferrable && korvex::PhaseListRemovalsDeferred())) {
            FStaleItems.push_back(item);
            if (!FStale) {
                FStale = true;
                korvex::NoteStaleList(this);
            }
            return;
        }
        // The member leaves the vector when the list is next read: a scan that takes many
        // products out of the same long lists closes their gaps in one pass.
        FLeaving.insert(item);
    }
    // A member removed and added again while removals were deferred keeps its first place.
    // Only the members that left are looked up: a filter over their addresses lets the
    // others pass at one look (a list of many thousands loses a few hundred per phase).
    void PackStale() override {
        if (!FStale) return;
        FStale = false;
        Settled();
        korvex::TLeftMembers<T> gone(FStaleItems);
        FStaleItems.clear();
        std::erase_if(FItems, [&](const T* p) {
            bool* kept = gone.Find(p);
            if (kept == nullptr) return false;
            if (!FSet.count(p)) return true;  // left for good
            if (*kept) return true;           // back again: its first place stays
            *kept = true;
            return false;
        });
    }
    void Clear() {
        FItems.clear();
        FSet.clear();
        FStaleItems.clear();
        FLeaving.clear();
        ++FVersion;
    }
    void Assign(const TPlantRefList& other) {
        FItems = other.Settled();
        FSet = other.FSet;
        FStaleItems = other.FStaleItems;
        FLeaving.clear();
        ++FVersion;
    }
    // Grows whenever members or their order change (indexes over the list compare it).
    uint64_t Version() const noexcept { return FVersion; }
    const std::vector<T*>& Items() const { return Settled(); }
    // Reorders the members; equal ones keep their order.
    template <class Less>
    void StableSort(Less less) {
        Settled();
        std::stable_sort(FItems.begin(), FItems.end(), less);
        ++FVersion;
    }
    auto begin() const { return Settled().begin(); }
    auto end() const { return Settled().end(); }

protected:
    // Keeps only the members that pass the filter, in order.
    template <class F>
    void KeepIf(F keep) {
        PackStale();
        Settled();
        std::vector<T*> kept;
        kept.reserve(FItems.size());
        for (T* item : FItems)
            if (keep(item))
                kept.push_back(item);
            else
                FSet.erase(item);
        FItems = std::move(kept);
        ++FVersion;
    }

    // The members in order, with those that left since the list was last read (FLeaving)
    // still in place; every reader goes through Settled(). Removed members are not in FSet.
    // A tick reads lists thousands of times per scan: the test stays with the reader, the
    // packing is called.
    const std::vector<T*>& Settled() const {
        if (!FLeaving.empty()) [[unlikely]]
            SettleLeaving();
        return FItems;
    }
    [[gnu::noinline]] void SettleLeaving() const {
        if (FLeaving.size() <= 4) {
            FLeaving.ForEach([this](const T* p) {
                if (auto it = std::find(FItems.begin(), FItems.end(), p); it != FItems.end()) FItems.erase(it);
            });
        } else {
            std::erase_if(FItems, [this](const T* p) { return FLeaving.count(p) != 0; });
        }
        FLeaving.clear();
    }

    mutable std::vector<T*> FItems;
    korvex::TAddressSet<T> FSet;
    mutable korvex::TAddressSet<T> FLeaving;
    std::vector<const T*> FStaleItems;  // removed while removals were deferred, still in FItems
    uint64_t FVersion = 0;  // membership, so that adding stays cheap in large plants
};

// Non-owning list of modules (elements and drives), e.g. the global list of drives.
class TModulList : public TPlantRefList<TModul> {
public:
    bool AddModul(TModul* m) override {
        Add(m);
        return true;
    }
    void RemoveModul(TModul* m) override { Remove(m); }
    bool ContainsModul(const TModul* m) const override { return Contains(m); }
    void PrefetchModul(const TModul* m) const noexcept override { PrefetchMember(m); }
};

// Typed list of elements.
class TElemList : public TPlantRefList<TEl> {
public:
    TElemList() = default;
    TElemList(const TElemList& other) : TPlantRefList<TEl>() { Assign(other); }

    TEl* GetElement(int32_t i) const { return Get(i); }
    TElemList CopySelf() const { return TElemList(*this); }

    bool AddModul(TModul* m) override;
    void RemoveModul(TModul* m) override;
    bool ContainsModul(const TModul* m) const override;
    void PrefetchModul(const TModul* m) const noexcept override;

    // An object leaves the plant: undead members are dropped, every other member forgets
    // it (TModul::RemoveAusLokalenListen), and the list is packed.
    void RemoveAusLokalenListen(TModul* removed);
    // The same for several objects at once (a deleted subtree), in one walk.
    void RemoveAusLokalenListen(const std::vector<TModul*>& removed);
    // Tells the members that they are about to be deleted (before the delete steps).
    void WillBeDestroyed();
};

// A copy of a selection sorted by tree depth, the shallowest first, so that a form that
// edits several elements at once reaches a father before its sons (elements of one depth
// keep their order).
class TSortedElemList : public TElemList {
public:
    static TSortedElemList SortedKopie(const TElemList& selection);
};

// The roots of a list: its elements in order, without the static elements that descend
// from another element of the list.
class TRootList : public TElemList {
public:
    explicit TRootList(const TElemList& list);
};
