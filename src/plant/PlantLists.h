#pragma once
// The plant's global lists, the undead list and the owner of all elements.
//
// The lists only refer; every element is owned by the plant store from the moment the
// factory made it until it is freed (cleared plant, or undead and no longer undoable).
// Drives are owned by their element.

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <unordered_set>
#include <vector>

#include "plant/ElemList.h"

class TModul;
class TEl;

struct TPlantLists {
    TPlantLists();
    TElemList AlleElemente;    // every live element, in creation order
    TElemList StatikListe;     // the static elements (the plant tree)
    TElemList NormDynListe;    // the products
    TModulList AntrList;       // the drives
    TElemList CpuElementList;  // the external-CPU elements
    TElemList TopfFlanschListe;   // tanks and flanges (the partners of pipe ends)
    TElemList FuellbareDynListe;  // products that can hold a medium
};

TPlantLists& PlantLists();

// Deleted objects kept for undo; freed once they report BinErloest. Thread-safe: the
// simulation may add products while the main thread processes the list.
class TAnlEditUntoteList {
public:
    void Add(TModul* m);
    void Remove(TModul* m);
    bool Contains(const TModul* m) const;
    int32_t Count() const;
    // Frees every undead element that may now be freed (works on a copy taken under the
    // lock); returns the number freed.
    int32_t ProcessList_UnTote();
    void Clear();
    std::vector<TModul*> Snapshot() const;

private:
    void RemoveAll(const std::vector<TModul*>& items);  // in one pass
    // The lists of ProcessList_UnTote, kept from call to call (main thread).
    struct TWork {
        std::vector<TModul*> Copy, Gone;
        std::vector<TEl*> Products, Others, Holders;
    };
    TWork FWork;
    bool FWorkBusy = false;
    mutable std::mutex FLock;
    std::vector<TModul*> FItems;
    korvex::TAddressSet<TModul> FSet;  // the same, for the look-ups of large deletes
};

TAnlEditUntoteList& UnToteListe();

namespace korvex {

// Takes an element made by the factory into the plant's ownership.
TEl* AdoptElement(std::unique_ptr<TEl> el);
bool OwnsElement(const TEl* el);
int32_t OwnedElementCount();
// Frees one element: every other element forgets it first, then it is destroyed. A product
// is forgotten by the elements of ProductHolders only.
void FreeElement(TEl* el);
// The elements that may refer to a product: those told when a product leaves the plant
// (SimGlobals().DynAbmeldeListe: sensors, generators, hooks, marks, turnable belts; an
// element class that keeps products joins it), the stickers, the product movers, and the
// undead elements kept for undo. Products refer to no product, and the links of the plant
// tree (father, master, friend) name static elements only; the pipe registers, which may
// fill a product, are told by FreeProducts.
std::vector<TEl*> ProductHolders();
// The same into `holders` (emptied first), for a caller that keeps the buffer.
void GatherProductHolders(std::vector<TEl*>& holders);
// Tells the holders, in their order, that the products left (TModul::ProductsGone).
void TellProductsGone(const std::vector<TEl*>& holders, const TGoneProducts& gone, bool freed);
// Frees products that the holders (ProductHolders, gathered once for many) forget first.
void FreeProducts(const std::vector<TEl*>& products, const std::vector<TEl*>& holders);
// The products a terminator took (TElDynamik::MarkToDelete), for the end of the step loop,
// which makes them undead: it asks these instead of every product. A product stays noted
// until it is freed or the plant is emptied, also while it is undead (an undo may bring it
// back, still taken). Simulation thread, or the main thread while the scan is held.
void NoteProductToDelete(TEl* product);
const TAddressSet<TEl>& ProductsToDelete();
// Empties the plant: the undo list first (its steps hold elements), then every element,
// the lists, the undead list and the id index.
void ClearPlant();
// True while ClearPlant tears the plant down (destructors skip their bookkeeping).
bool PlantTearingDown();
// Tells every live element that objects left the plant (TModul::RemoveAusLokalenListen).
// While a TDeferredRemovals scope is open the objects are collected and told in one walk
// when it closes, so that deleting many elements walks the live ones once.
void TellLiveElementsRemoved(const std::vector<TModul*>& removed);
class TDeferredRemovals {
public:
    TDeferredRemovals();
    ~TDeferredRemovals();
    TDeferredRemovals(const TDeferredRemovals&) = delete;
    TDeferredRemovals& operator=(const TDeferredRemovals&) = delete;
};
// While one is open in this thread, the lists that allow it (the element list, the tick
// lists: their readers skip undead members or walk copies) only forget the members that
// leave, and each is packed once when the outermost scope closes. The product phase and the
// end of the step loop remove many products from lists of many thousands of members; the
// elements are still told of each removal at once.
class TDeferredPhaseRemovals {
public:
    TDeferredPhaseRemovals();
    ~TDeferredPhaseRemovals();
    TDeferredPhaseRemovals(const TDeferredPhaseRemovals&) = delete;
    TDeferredPhaseRemovals& operator=(const TDeferredPhaseRemovals&) = delete;
};
// Lists of the editor that refer to elements (groups) forget an element that is freed (an
// emptied plant reaches them through AddPlantClearHook). One listener; nullptr removes it.
void SetElementFreedListener(std::function<void(TEl* freed)> listener);
// Lists of other libraries that refer to elements are emptied with the plant's own (their
// members are freed without bookkeeping). Adding the same function twice adds it twice.
void AddPlantClearHook(void (*hook)());

}  // namespace korvex
