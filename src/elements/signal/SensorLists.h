#pragma once
// What the product sensors share: the lists of the object classes they can see besides
// the products, the check for removed objects, and a floor index over the products so that
// a sensor asks only the products near its box instead of walking all of them.
#include <cstdint>
#include <string>
#include <vector>

#include "core/VectU.h"
#include "plant/El.h"
#include "plant/ElemList.h"
#include "plant/IntfInfo.h"
#include "plant/SpatialGrid.h"
#include "plant/TicNum.h"

class TEl;
class TModul;
class TIntfInfo;
class TZStream;

namespace korvex {

// The object classes that sensors search after the products. Their elements join and leave
// them themselves (turnable products, continuous material, markers, lugs, RFID chips). The
// rotatable products and the marks are the plant's own lists.
struct TSensorLists {
    TSensorLists();
    TElemList& DrehDynListe;
    TElemList KontDynListe;
    TElemList& MarkListe;
    TElemList NasenListe;
    TElemList DatenChipListe;
    // Elements told when a piece of continuous material leaves the plant.
    TElemList KontDynAbmeldeListe;
    void Clear();
};
TSensorLists& SensorLists();

// A reference a sensor keeps is usable only while the object is in the plant.
bool Removed(const TModul* m) noexcept;
// A product whose base data make it invisible to sensors.
bool DynInSensitiv(const TEl* el) noexcept;
// A turnable product (a member of the turnable products' list).
bool IsDrehDyn(const TEl* el) noexcept;

// The products (the plant's product list) whose floor boxes meet a region, in list order.
// The grid is brought up to date once per tick phase of a scan (the caller names its
// phase): products move in the product phases and may be moved by elements of other
// phases, but not by the sensors of the phase that asks. Without the index (UseIndex false)
// the whole list is answered; the callers test each candidate exactly, so both give the same
// result.
class TSensorIndex {
public:
    explicit TSensorIndex(const TElemList& list) : FList(&list) {}
    void Candidates(const TFloorBox& region, TTicNum phase, std::vector<TEl*>& out);
    // Forces a rebuild at the next query (products moved outside the product phases).
    void Invalidate() noexcept { FValid = false; }
    bool UseIndex = true;

private:
    struct TStamp {
        int64_t Scan = -1;
        int64_t Time = 0;
        TTicNum Phase = Tn1;
        bool operator==(const TStamp&) const = default;
    };
    void Refresh(const TStamp& now);
    // Files the list anew: every member at the place it has in the list.
    void Rebuild(const std::vector<TEl*>& items);
    // Follows the list since the last refresh: members that left it leave their places,
    // those that stayed are filed under their box of now, and those that came after the
    // last one that stayed take new places at the end; false when the places left empty
    // outnumber the members (the caller files the list anew).
    bool FollowList(const std::vector<TEl*>& items);
    const TElemList* FList;
    // The members by their place in the grid, in the order of the list; nil where a member
    // left.
    std::vector<TEl*> FItems;
    std::size_t FGone = 0;  // the nil places of FItems
    // The list as the last refresh found it: its length and its ends.
    std::size_t FListSize = 0;
    const TEl* FListFront = nullptr;
    const TEl* FListBack = nullptr;
    TSpatialGrid FGrid;
    std::vector<int32_t> FScratch;
    TStamp FStamp;
    bool FValid = false;
};
TSensorIndex& SensorIndex();
// The same over the rotatable products.
TSensorIndex& DrehDynIndex();

// The first product near the region that passes the test, in list order: removed ones,
// insensitive ones unless `withInsensitive`, and turnable ones (their own class) skipped.
template <class Test>
TEl* FirstProduct(const TFloorBox& region, TTicNum phase, bool withInsensitive, Test test) {
    thread_local std::vector<TEl*> cands;
    SensorIndex().Candidates(region, phase, cands);
    for (TEl* o : cands)
        if (!Removed(o) && (withInsensitive || !DynInSensitiv(o)) && !IsDrehDyn(o) && test(*o)) return o;
    return nullptr;
}

// The first rotatable product near the region that passes the test, in list order (removed
// and insensitive ones skipped).
template <class Test>
TEl* FirstDrehDyn(const TFloorBox& region, TTicNum phase, Test test) {
    thread_local std::vector<TEl*> cands;
    DrehDynIndex().Candidates(region, phase, cands);
    for (TEl* o : cands)
        if (!Removed(o) && !DynInSensitiv(o) && test(*o)) return o;
    return nullptr;
}

// The first member of a class list that passes the test (removed ones skipped).
template <class Test>
TEl* FirstIn(const TElemList& list, bool skipInsensitive, Test test) {
    for (TEl* o : list)
        if (!Removed(o) && !(skipInsensitive && DynInSensitiv(o)) && test(*o)) return o;
    return nullptr;
}

// The floor box spanned by two corners.
TFloorBox FloorBoxOf(const TVect& a, const TVect& b) noexcept;
// The floor box of an element's box.
TFloorBox FloorBoxOf(const TEl& el) noexcept;

// A signal of the element by index (the signals library's class).
TIntfInfo* SignalAt(const TModul& m, int32_t i);

// A signal in the layout of files older than version 82: from version 24 the operand, from
// 69 two reserved 32-bit values, from 70 a second, obsolete operand (skipped). Without a
// signal the record is skipped.
void ReadIntfInfoOld(TZStream& s, TIntfInfo* signal);

// The register function of the signal elements (stream names and element types); it
// registers the signals library first. Repeating it does nothing.
void RegisterSignalElements();

}  // namespace korvex
