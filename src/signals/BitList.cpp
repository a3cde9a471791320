#include "signals/BitList.h"

#include <algorithm>
#include <map>
#include <optional>
#include <typeinfo>
#include <unordered_map>
#include <unordered_set>

#include "core/AsciiText.h"
#include "core/TextUtils.h"
#include "plant/AnlageGlob.h"
#include "plant/ElGetrieben.h"
#include "plant/ElemList.h"
#include "plant/Modul.h"
#include "plant/PlantLists.h"
#include "plc/types/OperandModel.h"
#include "plc/types/SymbolRecords.h"
#include "plc/types/VarInfo.h"
#include "signals/IntfInfo.h"
#include "signals/OperandReader.h"

namespace {

korvex::TAdrTableHooks GHooks;

bool Excluded(TOpt o) {
    switch (o) {
        case IXSOpt: case IBSOpt: case IWSOpt: case IDSOpt: case IOSOpt:
        case ViXOpt: case ViBOpt: case ViWOpt: case ViDOpt: case ViOOpt:
        case ElXOpt: case ElBOpt: case ElWOpt: case ElDOpt: case ElOOpt:
        case FiXOpt: case FiBOpt: case FiWOpt: case FiDOpt: case FiOOpt:
            return true;
        default:
            return false;
    }
}

void Rebuild() {
    if (GHooks.Rebuild) GHooks.Rebuild();
}

TModul* EditedElement(const TBitListEntry& e) {
    TModul* m = e.IntfInfo ? e.IntfInfo->Modul() : nullptr;
    return m ? m->EdiEdithElem() : nullptr;
}

int32_t Sign(int64_t d) { return d < 0 ? -1 : d > 0 ? 1 : 0; }

// The address as one number: kind, DB number, byte, bit (the flag byte ignored).
uint64_t AdrNumber(const TAdrs& a, TOpt kind) {
    return (static_cast<uint64_t>(kind) << 48) | (static_cast<uint64_t>(a.DBNr) << 32) |
           (static_cast<uint64_t>(a.ByteNr) << 16) | a.BitNr;
}

// The bit kind of a kind's area for the families that have one; the kind itself otherwise.
TOpt AreaKind(TOpt o) {
    switch (o) {
        case A__Opt: case AB_Opt: case AW_Opt: case AD_Opt: case AO_Opt: case PABOpt: case PAWOpt: case PADOpt:
        case PAOOpt:
            return A__Opt;
        case E__Opt: case EB_Opt: case EW_Opt: case ED_Opt: case EO_Opt: case PEBOpt: case PEWOpt: case PEDOpt:
        case PEOOpt:
            return E__Opt;
        case M__Opt: case MB_Opt: case MW_Opt: case MD_Opt: case MO_Opt:
            return M__Opt;
        case DX_Opt: case DY_Opt: case DW_Opt: case DD_Opt: case DO_Opt:
            return DX_Opt;
        case CiBOpt: case CiWOpt: case CiDOpt: return CiXOpt;
        case CqBOpt: case CqWOpt: case CqDOpt: return CqXOpt;
        case CmBOpt: case CmWOpt: case CmDOpt: return CmXOpt;
        case PiBOpt: case PiWOpt: case PiDOpt: case PiOOpt: return PiXOpt;
        case PqBOpt: case PqWOpt: case PqDOpt: case PqOOpt: return PqXOpt;
        case PmBOpt: case PmWOpt: case PmDOpt: case PmOOpt: return PmXOpt;
        default:
            return o;
    }
}

}  // namespace

namespace {

// The addresses in use for the default search: how many signals of the address tables
// stand on each. Kept as signals join and leave the tables and change their addresses, so
// that a search asks a hash instead of walking both tables for every address it tries.
// Below the address where the last search of a kind ended every address is in use except
// the ones freed since (its holes): a search takes the lowest hole still free, else walks on
// from there. Creating many elements does not start each search at the first address, and
// a freed address taken again does not make the next search walk over every address above it.
struct TDefaultSearch {
    struct Key {
        uint64_t Adr = 0;
        uint8_t Params = 0;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key& k) const noexcept { return std::hash<uint64_t>()(k.Adr * 31u + k.Params); }
    };
    static Key KeyOf(const TAdrs& a) { return {AdrsToKey(a), a.Params}; }

    std::unordered_map<Key, int32_t, KeyHash> Held;
    std::unordered_map<uint64_t, TAdrs> From;  // by kind
    std::unordered_map<uint64_t, std::map<uint64_t, TAdrs>> Holes;  // by kind, by address key

    bool IsHeld(const TAdrs& a) const { return Held.contains(KeyOf(a)); }
    void Add(const TAdrs& a, int32_t n) {
        if (n == 0) return;
        const Key k = KeyOf(a);
        auto it = Held.find(k);
        if (it == Held.end()) it = Held.emplace(k, 0).first;
        it->second += n;
        if (it->second > 0) return;
        Held.erase(it);
        // Freed below where the searches of its kind went on: a hole a search takes first.
        const uint64_t kind = static_cast<uint64_t>(a.Opt);
        auto f = From.find(kind);
        if (f != From.end() && AdrsToKey(a) < AdrsToKey(f->second)) Holes[kind].emplace(AdrsToKey(a), a);
    }
    // The lowest hole of the kind at or above start that is free (held says so), taken out;
    // holes that were taken again meanwhile are dropped on the way.
    template <class THeld>
    std::optional<TAdrs> TakeHole(uint64_t kind, const TAdrs& start, THeld&& held) {
        auto h = Holes.find(kind);
        if (h == Holes.end()) return std::nullopt;
        auto& holes = h->second;
        for (auto it = holes.lower_bound(AdrsToKey(start)); it != holes.end();) {
            const TAdrs a = it->second;
            it = holes.erase(it);
            if (!held(a)) return a;
        }
        return std::nullopt;
    }
};

TDefaultSearch& DefaultSearch() {
    static auto* search = new TDefaultSearch;  // lives as long as the tables
    return *search;
}

}  // namespace

namespace korvex {
void NoteSignalAddressChanged(const TIntfInfo& s, const TAdrs& old) {
    if (s.FAdrTableRefs == 0) return;
    const TAdrs& now = s.Adrs();
    if (AdrsToKey(now) == AdrsToKey(old) && now.Params == old.Params) return;
    DefaultSearch().Add(old, -s.FAdrTableRefs);
    DefaultSearch().Add(now, s.FAdrTableRefs);
}

void SetAdrTableHooks(TAdrTableHooks hooks) { GHooks = std::move(hooks); }
const TAdrTableHooks& AdrTableHooks() { return GHooks; }
}  // namespace korvex

int32_t TBitListEntryList::IndexOf(const TIntfInfo* info) const {
    Compact();
    const std::size_t* at = FPos.find(info);
    return at == nullptr ? -1 : static_cast<int32_t>(*at);
}

void TBitListEntryList::Compact() const {
    if (FDead == 0) return;
    std::erase_if(FEntries, [](const std::unique_ptr<TBitListEntry>& e) { return e == nullptr; });
    FDead = 0;
    FPos.clear();
    for (std::size_t i = 0; i < FEntries.size(); ++i) Place(FEntries[i]->IntfInfo, i);
}

void TBitListEntryList::CountHeld(TIntfInfo* info, int32_t n) {
    if (!FHeldForDefaults || info == nullptr) return;
    info->FAdrTableRefs = static_cast<uint8_t>(info->FAdrTableRefs + n);
    DefaultSearch().Add(info->Adrs(), n);
}

bool TBitListEntryList::Contains(const TIntfInfo* info) const { return FPos.count(info) != 0; }

void TBitListEntryList::Place(const TIntfInfo* info, std::size_t index) const {
    // A signal listed twice keeps its first entry.
    if (info != nullptr && FPos.count(info) == 0) FPos[info] = index;
}

void TBitListEntryList::AddBitListEntry(TIntfInfo* info, int32_t sartNum) {
    if (info == nullptr) return;
    if (Excluded(info->Adrs().Opt)) {
        DeleteIntfInfo(info);
        return;
    }
    if (Contains(info)) return;
    AddDefaultBitListEntry(info, sartNum);
    Rebuild();
}

void TBitListEntryList::AddDefaultBitListEntry(TIntfInfo* info, int32_t sartNum) {
    if (info == nullptr || Contains(info)) return;
    auto e = std::make_unique<TBitListEntry>();
    e->IntfInfo = info;
    e->SartNum = sartNum;
    FEntries.push_back(std::move(e));
    FPos[info] = FEntries.size() - 1;
    CountHeld(info, +1);
}

void TBitListEntryList::DeleteIntfInfo(const TIntfInfo* info) {
    // The entry is dropped at once and the list closed up when it is next read, so that
    // a plant's signals leave the table in linear time.
    const std::size_t* at = FPos.find(info);
    if (at == nullptr) return;
    std::unique_ptr<TBitListEntry>& e = FEntries[*at];
    CountHeld(e->IntfInfo, -1);
    e.reset();
    ++FDead;
    FPos.erase(info);
    Rebuild();
}

void TBitListEntryList::DeleteIntfInfosIf(bool (*gone)(const TIntfInfo&)) {
    bool any = false;
    for (auto& e : FEntries) {
        if (!e || !gone(*e->IntfInfo)) continue;
        CountHeld(e->IntfInfo, -1);
        e.reset();
        ++FDead;
        any = true;
    }
    if (!any) return;
    Compact();
    Rebuild();
}

void TBitListEntryList::DeleteAll() {
    for (auto& e : FEntries)
        if (e) CountHeld(e->IntfInfo, -1);
    FEntries.clear();
    FPos.clear();
    FDead = 0;
}

int32_t TBitListEntryList::CountBitListEntrys(const TModul* modul, TBitListEntry*& last) {
    int32_t n = 0;
    last = nullptr;
    Compact();
    for (auto& e : FEntries)
        if (e->IntfInfo && e->IntfInfo->Modul() == modul) {
            ++n;
            last = e.get();
        }
    return n;
}

TBitListEntry* TBitListEntryList::GetBitListEntry(int32_t index) {
    return index >= 0 && index < Count() ? FEntries[static_cast<std::size_t>(index)].get() : nullptr;
}

void TBitListEntryList::SetBitListEntry(int32_t index, const TBitListEntry& entry) {
    if (index < 0 || index >= Count()) return;
    TBitListEntry& e = *FEntries[static_cast<std::size_t>(index)];
    CountHeld(e.IntfInfo, -1);
    if (const std::size_t* at = FPos.find(e.IntfInfo); at != nullptr && *at == static_cast<std::size_t>(index))
        FPos.erase(e.IntfInfo);
    e = entry;
    if (e.IntfInfo != nullptr) FPos[e.IntfInfo] = static_cast<std::size_t>(index);
    CountHeld(e.IntfInfo, +1);
}

bool TBitListEntryList::IsInFilter(int32_t index) const {
    if (!BitListFilter.FilterAktiv) return true;
    if (index < 0 || index >= Count()) return false;
    TModul* el = EditedElement(*FEntries[static_cast<std::size_t>(index)]);
    if (el == nullptr) return false;
    const auto& roots = BitListFilter.BitListWurzeln;
    bool inRoots = std::find(roots.begin(), roots.end(), el) != roots.end();
    if (!inRoots && BitListFilter.MitKindern)
        inRoots = std::any_of(roots.begin(), roots.end(), [el](TModul* r) { return el->IsSohnVon(r); });
    if (!inRoots) return false;
    if (BitListFilter.ElemTypFilter && std::type_index(typeid(*el)) != *BitListFilter.ElemTypFilter) return false;
    if (BitListFilter.AntrTypFilter) {
        try {
            auto* driven = korvex::GetriebenOf(el);
            if (driven == nullptr || driven->GroupDummy || driven->GetRunAntrieb1() == nullptr) return false;
            TModul* drive = driven->GetRunAntrieb1();
            if (std::type_index(typeid(*drive)) != *BitListFilter.AntrTypFilter) return false;
        } catch (...) {
            return false;  // not a drive of the filter
        }
    }
    return true;
}

int32_t TBitListEntryList::FilterCount() const {
    int32_t n = 0;
    for (int32_t i = 0; i < Count(); ++i) n += IsInFilter(i) ? 1 : 0;
    return n;
}

TBitListEntry* TBitListEntryList::GetBitListFilterEntry(int32_t filteredIndex) {
    int32_t n = 0;
    for (int32_t i = 0; i < Count(); ++i)
        if (IsInFilter(i) && n++ == filteredIndex) return FEntries[static_cast<std::size_t>(i)].get();
    return nullptr;
}

void TBitListEntryList::SetBitListFilterEntry(int32_t filteredIndex, const TBitListEntry& entry) {
    int32_t n = 0;
    for (int32_t i = 0; i < Count(); ++i)
        if (IsInFilter(i) && n++ == filteredIndex) {
            SetBitListEntry(i, entry);
            return;
        }
}

std::vector<TModul*> TBitListEntryList::GefilterteElemente() const {
    std::vector<TModul*> out;
    for (int32_t i = 0; i < Count(); ++i) {
        if (!IsInFilter(i)) continue;
        TModul* el = EditedElement(*FEntries[static_cast<std::size_t>(i)]);
        if (el && std::find(out.begin(), out.end(), el) == out.end()) out.push_back(el);
    }
    return out;
}

void TBitListEntryList::GefilterteMarkieren() const {
    TModulList list;
    for (TModul* m : GefilterteElemente()) list.Add(m);
    TAnlageGlob::SelectList(list);
}

void TBitListEntryList::OperandHatSymbolBekommen(const TAdrs& adr, const TSyms& syms, TNotifyClass* source) {
    const std::string sym = Unquote(syms.FSym);
    Compact();
    for (auto& e : FEntries) {
        TIntfInfo* s = e->IntfInfo;
        if (s == nullptr) continue;
        if (AdrsEqual(s->Adrs(), adr) || korvex::SameTextAscii(Unquote(s->Syms().FSym), sym)) s->AdrsBekamSyms(syms, source);
    }
}

void TBitListEntryList::OperandHatSymbolBekommen(TVarInfo& var) {
    TSyms syms;
    SetSyms(syms, var.FSymStr(), var.GetAbsStr(), var.GetKom());
    OperandHatSymbolBekommen(var.FAdres, syms, &var);
}

namespace {

// A signal that goes with the plant being cleared: one of an element the plant owns, or of
// the drive such an element holds now.
bool GoesWithThePlant(const TIntfInfo& s) {
    TModul* m = s.Modul();
    if (m == nullptr) return false;
    if (const TEl* el = m->AsEl()) return korvex::OwnsElement(el);
    TModul* holder = m->EdiEdithElem();
    const auto* driven = holder ? korvex::GetriebenOf(holder->AsEl()) : nullptr;
    return driven && (driven->FRunAntrieb1.get() == m || driven->FRunAntrieb2.get() == m) && korvex::OwnsElement(driven);
}

// The plant's signals leave both tables in one walk each before the plant's elements are
// destroyed, instead of one search of each table for every signal.
void DropPlantSignals() {
    AdrTable().DeleteIntfInfosIf(&GoesWithThePlant);
    DefaultAdrTable().DeleteIntfInfosIf(&GoesWithThePlant);
}

[[maybe_unused]] const bool GDropRegistered = (korvex::AddPlantClearHook(&DropPlantSignals), true);

}  // namespace

// Both lists live to the very end: signals of static plant objects leave them while the
// program's statics are destroyed.
TBitListEntryList& AdrTable() {
    static auto* list = new TBitListEntryList(true);
    return *list;
}

TBitListEntryList& DefaultAdrTable() {
    static auto* list = new TBitListEntryList(true);
    return *list;
}

TOper NewDefaultOper(TOpt kind) {
    TOper o;
    if (kind == O__Opt) return o;
    TAdrs a;
    a.Opt = kind;
    switch (SizeOfTOpt(kind)) {
        case 1: a.ByteNr = 0; break;
        case 8: a.ByteNr = 256; break;
        case 16: a.ByteNr = 512; break;
        case 32: a.ByteNr = 1024; break;
        case 64: a.ByteNr = 2048; break;
        default: break;
    }
    TDefaultSearch& search = DefaultSearch();
    const uint64_t kindKey = static_cast<uint64_t>(kind);
    const auto& inSymbols = korvex::AdrTableHooks().InSymbolTable;
    auto held = [&](const TAdrs& x) { return search.IsHeld(x) || (inSymbols && inSymbols(x)); };
    if (const auto hole = search.TakeHole(kindKey, a, held)) {
        o.A = *hole;
        SetSyms(o.S, OperandText(*hole), "", "Tag created by Korvex");
        return o;
    }
    if (auto it = search.From.find(kindKey); it != search.From.end() && AdrsToKey(it->second) > AdrsToKey(a))
        a = it->second;
    // A full area or a kind that does not step ends the search instead of looping.
    for (int32_t steps = 0; steps < 0x80000; ++steps) {
        if (!held(a)) break;
        const TAdrs before = a;
        IncAdrs(a);
        if (AdrsToKey(a) <= AdrsToKey(before)) break;
    }
    search.From[kindKey] = a;
    o.A = a;
    SetSyms(o.S, OperandText(a), "", "Tag created by Korvex");
    return o;
}

TOper BitListEntryOper(const TBitListEntry& e) { return e.IntfInfo ? e.IntfInfo->GetOpr() : TOper{}; }
void BitListEntrySetOper(TBitListEntry& e, const TOper& o) {
    if (e.IntfInfo) e.IntfInfo->SetOpr(o);
}
TSyms BitListEntrySyms(const TBitListEntry& e) { return e.IntfInfo ? e.IntfInfo->Syms() : TSyms{}; }
TAdrs BitListEntryAdrs(const TBitListEntry& e) { return e.IntfInfo ? e.IntfInfo->Adrs() : TAdrs{}; }
TModul* BitListEntryModul(const TBitListEntry& e) { return e.IntfInfo ? e.IntfInfo->Modul() : nullptr; }

namespace {

int32_t ByAddressOnly(const TBitListEntry& a, const TBitListEntry& b) {
    const TAdrs x = BitListEntryAdrs(a), y = BitListEntryAdrs(b);
    const uint64_t nx = AdrNumber(x, x.Opt), ny = AdrNumber(y, y.Opt);
    return nx < ny ? -1 : nx > ny ? 1 : 0;
}

int32_t ByElementOnly(const TBitListEntry& a, const TBitListEntry& b) {
    TModul* ma = BitListEntryModul(a);
    TModul* mb = BitListEntryModul(b);
    const std::string na = ma ? ma->GetElName() : std::string();
    const std::string nb = mb ? mb->GetElName() : std::string();
    if (const int c = na.compare(nb); c != 0) return c < 0 ? -1 : 1;
    const int32_t ia = ma ? ma->IntfInfoNum(a.IntfInfo) : -1;
    const int32_t ib = mb ? mb->IntfInfoNum(b.IntfInfo) : -1;
    return Sign(static_cast<int64_t>(ia) - ib);
}

// Equal references and the sort group come first in every comparison.
template <class F>
int32_t WithGroup(const TBitListEntry& a, const TBitListEntry& b, F rest) {
    if (&a == &b) return 0;
    if (a.SartNum != b.SartNum) return a.SartNum < b.SartNum ? -1 : 1;
    return rest();
}

}  // namespace

int32_t CompareByElement(const TBitListEntry& a, const TBitListEntry& b) {
    return WithGroup(a, b, [&] {
        const int32_t c = ByElementOnly(a, b);
        return c != 0 ? c : ByAddressOnly(a, b);
    });
}

int32_t CompareByAddress(const TBitListEntry& a, const TBitListEntry& b) {
    return WithGroup(a, b, [&] {
        const int32_t c = ByAddressOnly(a, b);
        return c != 0 ? c : ByElementOnly(a, b);
    });
}

int32_t CompareByArea(const TBitListEntry& a, const TBitListEntry& b) {
    return WithGroup(a, b, [&] {
        const TAdrs x = BitListEntryAdrs(a), y = BitListEntryAdrs(b);
        auto key = [](const TAdrs& t) {
            return (static_cast<uint64_t>(t.DBNr) << 48) | (static_cast<uint64_t>(AreaKind(t.Opt)) << 32) |
                   (static_cast<uint64_t>(t.ByteNr) << 16) | t.BitNr;
        };
        const uint64_t kx = key(x), ky = key(y);
        if (kx != ky) return kx < ky ? -1 : 1;
        return ByElementOnly(a, b);
    });
}

int32_t CompareByName(const TBitListEntry& a, const TBitListEntry& b) {
    return WithGroup(a, b, [&] {
        auto name = [](const TBitListEntry& e) {
            const TSyms s = BitListEntrySyms(e);
            return s.FSym.empty() ? OperandText(BitListEntryAdrs(e)) : s.FSym;
        };
        if (const int c = name(a).compare(name(b)); c != 0) return c < 0 ? -1 : 1;
        return ByElementOnly(a, b);
    });
}
