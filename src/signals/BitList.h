#pragma once
// The address table: every used signal bound to an operand, with its element; and the
// list of signals that received a generated default address, so that new default
// addresses do not collide. Main thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <optional>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "core/AddressSet.h"
#include "core/Notification.h"
#include "plc/types/OperandRecords.h"

class TIntfInfo;
class TVarInfo;
class TModul;

struct TBitListEntry {
    TIntfInfo* IntfInfo = nullptr;  // not owned
    int32_t SartNum = 0;            // sort group, compared first
    int32_t zugriff = 0;            // kept for the address-table data set
    uint64_t altKay = 0;            // previous key or address, kept for the data set
};

struct TBitListFilterRec {
    std::vector<TModul*> BitListWurzeln;  // the root elements
    bool MitKindern = false;
    bool FilterAktiv = false;
    // The classes as the type registry names them (the filter dialog's combo boxes).
    std::optional<std::type_index> ElemTypFilter;  // only elements of exactly this class
    std::optional<std::type_index> AntrTypFilter;  // only driven elements whose first drive is of this class
};

class TBitListEntryList {
public:
    // The two address tables count their signals' addresses for the default search.
    explicit TBitListEntryList(bool heldForDefaults = false) : FHeldForDefaults(heldForDefaults) {}
    // Registers the signal unless its kind is excluded (then its entry is removed) or it is
    // listed already; the address-table window is told.
    void AddBitListEntry(TIntfInfo* info, int32_t sartNum);
    // Without exclusion and without telling the window.
    void AddDefaultBitListEntry(TIntfInfo* info, int32_t sartNum);
    void DeleteIntfInfo(const TIntfInfo* info);
    // Drops the entries of every signal for which `gone` holds, in one walk (the signals
    // are still alive); their own leaving later finds nothing to do.
    void DeleteIntfInfosIf(bool (*gone)(const TIntfInfo&));
    void DeleteAll();
    int32_t Count() const {
        Compact();
        return static_cast<int32_t>(FEntries.size());
    }
    bool Contains(const TIntfInfo* info) const;
    int32_t CountBitListEntrys(const TModul* modul, TBitListEntry*& last);
    TBitListEntry* GetBitListEntry(int32_t index);
    void SetBitListEntry(int32_t index, const TBitListEntry& entry);
    TBitListEntry* GetBitListFilterEntry(int32_t filteredIndex);
    void SetBitListFilterEntry(int32_t filteredIndex, const TBitListEntry& entry);
    int32_t FilterCount() const;
    bool IsInFilter(int32_t index) const;
    bool GetFilterAktiv() const { return BitListFilter.FilterAktiv; }
    void SetFilterAktiv(bool on) { BitListFilter.FilterAktiv = on; }
    // The elements of all entries that pass the filter, in entry order (each once); the
    // plant editor selects them.
    std::vector<TModul*> GefilterteElemente() const;
    // Clears the plant editor's selection and selects the elements of the filtered entries.
    void GefilterteMarkieren() const;
    // A symbol-table variable of this address and symbol got its symbol: every signal on the
    // address, or with that symbol (quotes and letter case aside), takes it.
    void OperandHatSymbolBekommen(const TAdrs& adr, const TSyms& syms, TNotifyClass* source = nullptr);
    void OperandHatSymbolBekommen(TVarInfo& var);

    TBitListFilterRec BitListFilter;

private:
    int32_t IndexOf(const TIntfInfo* info) const;
    void Place(const TIntfInfo* info, std::size_t index) const;
    void CountHeld(TIntfInfo* info, int32_t n);
    // Drops the entries of deleted signals (and renumbers the positions).
    void Compact() const;
    bool FHeldForDefaults = false;
    // Entries in the order they came; a deleted signal's entry is empty until Compact.
    mutable std::vector<std::unique_ptr<TBitListEntry>> FEntries;
    mutable korvex::TAddressMap<TIntfInfo, std::size_t> FPos;  // entry of each signal
    mutable int32_t FDead = 0;
};

TBitListEntryList& AdrTable();        // the address table
TBitListEntryList& DefaultAdrTable();  // the given default addresses

// An operand on the first free address of the kind (not in either list, not in the symbol
// table), named after its address, comment "Tag created by Korvex".
TOper NewDefaultOper(TOpt kind);


TOper BitListEntryOper(const TBitListEntry& e);
void BitListEntrySetOper(TBitListEntry& e, const TOper& o);
TSyms BitListEntrySyms(const TBitListEntry& e);
TAdrs BitListEntryAdrs(const TBitListEntry& e);
TModul* BitListEntryModul(const TBitListEntry& e);

// Sort comparisons of the data set: -1, 0, 1.
int32_t CompareByElement(const TBitListEntry& a, const TBitListEntry& b);
int32_t CompareByAddress(const TBitListEntry& a, const TBitListEntry& b);
int32_t CompareByArea(const TBitListEntry& a, const TBitListEntry& b);
int32_t CompareByName(const TBitListEntry& a, const TBitListEntry& b);

namespace korvex {

// The address-table window (when it is open) and the symbol table, as far as the lists
// need them; none installed: no window, an empty symbol table.
struct TAdrTableHooks {
    std::function<void()> Rebuild;                         // rebuild and refresh the window
    std::function<void(const TIntfInfo*)> RefreshRow;      // one signal's rows
    std::function<bool(const TAdrs&)> InSymbolTable;       // the symbol table holds the address
};
void SetAdrTableHooks(TAdrTableHooks hooks);
const TAdrTableHooks& AdrTableHooks();

}  // namespace korvex
