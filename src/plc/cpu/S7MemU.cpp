#include "plc/cpu/S7MemU.h"

#include <algorithm>
#include <cstdio>

#include "core/AsciiText.h"
#include "plc/cpu/CpuHost.h"
#include "plc/cpu/S7BreakU.h"
#include "plc/cpu/S7CpuU.h"
#include "plc/cpu/S7FastCode.h"

using namespace korvex::cpu;

namespace {

void ErrBox(const std::string& text) { CpuHost().ErrorBox(text, 0); }

template <class Arr>
int32_t IndexIn(const Arr& arr, const void* poi) {
    const uintptr_t p = reinterpret_cast<uintptr_t>(poi);
    const uintptr_t b = reinterpret_cast<uintptr_t>(arr.data());
    const uintptr_t e = reinterpret_cast<uintptr_t>(arr.data() + arr.size());
    if (p < b || p >= e) return -1;
    const uintptr_t d = p - b;
    if (d % sizeof(arr[0]) != 0) return -1;
    return static_cast<int32_t>(d / sizeof(arr[0]));
}

}  // namespace

TS7MemManager& S7Mem() {
    static TS7MemManager mem;
    return mem;
}

TS7MemManager::TS7MemManager() { ClearUpMemManager(); }

TS7MemManager::~TS7MemManager() = default;

bool TS7MemManager::CheckNr(TOpt typ, uint16_t nr) const {
    switch (typ) {
    case DB_Opt: return nr < 8192;
    case SDBOpt: return nr == 0;
    case FB_Opt: case FC_Opt: case FBSOpt: case FCSOpt: case IFBOpt: return nr < 8001;
    case SFBOpt: case SFCOpt: case OB_Opt: case OBSOpt: case ISFOpt: return nr < 128;
    case UDTOpt: return true;
    case SIBOpt: return nr < 4096;
    default: return false;
    }
}

RCodeMemAddr* TS7MemManager::Table(TOpt typ, uint16_t nr) {
    switch (typ) {
    case OB_Opt: case OBSOpt: return nr < OBArr.size() ? &OBArr[nr] : nullptr;
    case FB_Opt: case FBSOpt: case IFBOpt: return nr < FBArr.size() ? &FBArr[nr] : nullptr;
    case FC_Opt: case FCSOpt: return nr < FCArr.size() ? &FCArr[nr] : nullptr;
    case SFBOpt: case ISFOpt: return nr < SFBArr.size() ? &SFBArr[nr] : nullptr;
    case SFCOpt: return nr < SFCArr.size() ? &SFCArr[nr] : nullptr;
    case SIBOpt: return nr < SIBArr.size() ? &SIBArr[nr] : nullptr;
    default: return nullptr;
    }
}

// First fit in steps of 100 cells from cell 100; the block must end below cell 500,000.
int32_t TS7MemManager::FindFreeStart(int32_t alen) const {
    if (alen < 0) return 0;
    for (int32_t s = kCodeStep; s + alen < kCodeLimit; s += kCodeStep) {
        bool overlaps = false;
        for (const RCodeMemAddr* r : UsedCodeList) {
            const int32_t start = r->Start.load(std::memory_order_relaxed);
            if (start < s + alen && s < start + r->Len) {
                overlaps = true;
                break;
            }
        }
        if (!overlaps) return s;
    }
    return 0;
}

int32_t TS7MemManager::UsedCells() const {
    int64_t n = 0;
    for (const RCodeMemAddr* r : UsedCodeList)
        if (r->Start.load(std::memory_order_relaxed) != 0) n += r->Len;
    return static_cast<int32_t>(std::min<int64_t>(n, kCodeCells));
}

void TS7MemManager::RebuildFastCode() {
    for (const RCodeMemAddr* r : UsedCodeList) {
        const int32_t s = r->Start.load(std::memory_order_relaxed);
        if (s != 0) BuildFastCode(s, r->Len);
    }
}

void TS7MemManager::StoreCells(RCodeMemAddr& rec, int32_t s, int32_t alen, const TS7Cell* cells,
                               TBreakData* const* breakTable) {
    // The cells are written before the record points at them, so a caller that reads the
    // new start finds complete code.
    ForgetFastCode(s, alen);
    for (int32_t i = 0; i < alen; ++i) {
        S7Code[s + i] = cells[i];
        ReplaceBreakEntry(s + i, breakTable ? breakTable[i] : nullptr);
    }
    BuildFastCode(s, alen);
    rec.Len = alen;
    rec.Start.store(s, std::memory_order_release);
    if (std::find(UsedCodeList.begin(), UsedCodeList.end(), &rec) == UsedCodeList.end())
        UsedCodeList.push_back(&rec);
}

int32_t TS7MemManager::PutCodeBau(TOpt typ, uint16_t nr, int32_t alen, const TS7Cell* bauPointer,
                                  TBreakData* const* breakTable, int32_t& err) {
    if (typ == UDTOpt) {
        ErrBox("#150105_0551 UDTs können nicht zur SPS übertragen werden");
        return 0;
    }
    const int32_t s = FindFreeStart(alen);
    if (s == 0) {
        err = 400;
        return 0;
    }
    if (!CheckNr(typ, nr)) {
        ErrBox("#141204_0624 Baustein-Nummer nicht erlaubt: " + BauTypNrToStr(typ, nr));
        err = 403;
        return 0;
    }
    RCodeMemAddr* rec = Table(typ, nr);
    if (!rec) {
        ErrBox("#150105_0552 Unbekannter Bausteintyp: " + BauTypNrToStr(typ, nr));
        err = 464;
        return 0;
    }
    StoreCells(*rec, s, alen, bauPointer, breakTable);
    err = 0;
    SetCpuStop(false);
    FreeRetiredBreakData();
    FreeRetiredBuffers();
    return s;
}

int32_t TS7MemManager::PutCodeBau(const TNrSym& nrSym, int32_t alen, const TS7Cell* bauPointer,
                                  TBreakData* const* breakTable, int32_t& err) {
    const int32_t s = FindFreeStart(alen);
    if (s == 0) {
        err = 400;
        return 0;
    }
    StoreCells(*GiveCodeStart(nrSym), s, alen, bauPointer, breakTable);
    err = 0;
    SetCpuStop(false);
    return s;
}

void TS7MemManager::RemoveBau(TOpt typ, const TNrSym& nrSym) {
    if (!nrSym.IsNr()) {
        if (typ == DB_Opt) {
            if (RDBRec* r = DbRecByName(nrSym.NoSym)) FreeDB(*r, 0);
        } else if (RCodeMemAddr* r = GiveCodeStart(nrSym)) {
            r->Start.store(0);
            r->Len = 0;
        }
        return;
    }
    const uint16_t nr = nrSym.No;
    if (!CheckNr(typ, nr)) {
        ErrBox("#150105_0553 Baustein-Nummer zu groß: " + BauTypNrToStr(typ, nr));
        return;
    }
    if (typ == DB_Opt) {
        FreeDB(DBArr[nr], nr);
    } else if (typ == SDBOpt) {
        FreeDB(SDBArr[0], 0);
    } else if (typ == UDTOpt) {
    } else if (RCodeMemAddr* rec = Table(typ, nr)) {
        rec->Start.store(0, std::memory_order_release);
        rec->Len = 0;
        auto it = std::find(UsedCodeList.begin(), UsedCodeList.end(), rec);
        if (it != UsedCodeList.end()) UsedCodeList.erase(it);
    } else {
        ErrBox("#150105_0554 Kann diesen Typ nicht löschen" + BauTypNrToStr(typ, nr));
    }
}

void TS7MemManager::LoescheAlleCodeBausteine() {
    auto clear = [](auto& arr) {
        for (RCodeMemAddr& r : arr) {
            r.Start.store(0, std::memory_order_release);
            r.Len = 0;
        }
    };
    clear(OBArr);
    clear(FBArr);
    clear(FCArr);
    clear(SFBArr);
    clear(SFCArr);
    std::lock_guard<std::mutex> lock(FNamedLock);
    for (auto& [name, rec] : CodeBauList) {
        rec->Start.store(0, std::memory_order_release);
        rec->Len = 0;
    }
}

void TS7MemManager::ClearUpMemManager() {
    LoescheAlleCodeBausteine();
    for (RCodeMemAddr& r : SIBArr) {
        r.Start.store(0, std::memory_order_release);
        r.Len = 0;
    }
    for (int32_t i = 0; i < static_cast<int32_t>(DBArr.size()); ++i) FreeDB(DBArr[i], i);
    FreeDB(SDBArr[0], 0);
    UsedCodeList.clear();
}

RCodeMemAddr* TS7MemManager::GiveCodeStart(TOpt typ, uint16_t nr, int32_t& errNo) {
    errNo = 0;
    uint16_t limit = 0;
    switch (typ) {
    case FB_Opt: case FBSOpt: case IFBOpt: case FC_Opt: case FCSOpt: limit = 8000; break;
    case SFBOpt: case ISFOpt: case SFCOpt: case OB_Opt: case OBSOpt: limit = 127; break;
    case SIBOpt: limit = 4095; break;
    case DB_Opt: return nullptr;
    default:
        ErrBox("#150105_0558 Gibt NIL zurück!: " + BauTypNrToStr(typ, nr));
        return nullptr;
    }
    if (nr > limit) {
        ErrBox("#150105_0557 Baustein-Nummer zu groß: " + BauTypNrToStr(typ, nr));
        errNo = 12101;
        return nullptr;
    }
    return Table(typ, nr);
}

RCodeMemAddr* TS7MemManager::GiveCodeStart(const TNrSym& nrSym) {
    std::lock_guard<std::mutex> lock(FNamedLock);
    auto& slot = CodeBauList[korvex::UpperAscii(nrSym.NoSym)];
    if (!slot) slot = std::make_unique<RCodeMemAddr>();
    return slot.get();
}

void TS7MemManager::FreeDB(RDBRec& rec, int32_t nr) {
    (void)nr;
    rec.S7Start.store(nullptr, std::memory_order_release);
    rec.IntelStart.store(nullptr, std::memory_order_release);
    // One sentinel for "no buffer": -1, whether never made or freed.
    rec.len.store(-1, std::memory_order_release);
    rec.FBTyp = XB_Opt;
    rec.FBNr = 0;
    auto it = FOwned.find(&rec);
    if (it == FOwned.end()) return;
    Release(std::move(it->second), FSizes[&rec]);
    FOwned.erase(it);
    FSizes.erase(&rec);
}

namespace {
// The registers keep their values from one run to the next: those that still point into a
// buffer about to be freed are closed, so that no later run reaches freed memory.
void ForgetRegistersInto(const uint8_t* base, std::size_t size) {
    const auto inside = [&](const uint8_t* p) {
        const uintptr_t a = reinterpret_cast<uintptr_t>(p), b = reinterpret_cast<uintptr_t>(base);
        return p && a + 1 >= b && a < b + size;  // the top of an empty DB lies one below
    };
    if (inside(Cpu.DBReg)) Cpu.DBReg = Cpu.DBLow = nullptr;
    if (inside(Cpu.DIReg)) Cpu.DIReg = Cpu.DILow = nullptr;
    if (inside(Cpu.CallArea)) Cpu.CallArea = Cpu.CallAreaLow = nullptr;
    if (inside(Cpu.SavedDBReg)) Cpu.SavedDBReg = Cpu.SavedDBLow = nullptr;
    if (inside(Cpu.RegIndByte)) Cpu.RegIndByte = Cpu.RegIndLow = Cpu.RegIndHigh = nullptr;
}
}  // namespace

void TS7MemManager::Release(std::unique_ptr<uint8_t[]> buf, std::size_t size) {
    // A running CPU may still address the buffer through its registers: keep it until idle.
    if (BlockRunning.load()) {
        FRetired.push_back({std::move(buf), size});
        return;
    }
    ForgetRegistersInto(buf.get(), size);
}

void TS7MemManager::AllocDB(RDBRec& rec, int32_t alen) {
    const std::size_t n = alen < 1 ? 4 : static_cast<std::size_t>(alen);
    auto buf = std::make_unique<uint8_t[]>(n);
    uint8_t* base = buf.get();
    FOwned[&rec] = std::move(buf);
    FSizes[&rec] = n;
    rec.len.store(alen, std::memory_order_release);
    rec.IntelStart.store(base, std::memory_order_release);
    // Length 0 puts the top one below the buffer: every access of such a DB is refused.
    rec.S7Start.store(reinterpret_cast<uint8_t*>(reinterpret_cast<uintptr_t>(base) + alen - 1),
                      std::memory_order_release);
    rec.FBTyp = XB_Opt;
    rec.FBNr = 0;
}

void TS7MemManager::MakeDB(int32_t nr, int32_t alen, int32_t& errNo) {
    errNo = 0;
    if (nr < 0 || nr >= 8192) {
        ErrBox("#150105_0559 Baustein-Nummer zu groß: " + BauTypNrToStr(DB_Opt, nr));
        return;
    }
    RDBRec& rec = DBArr[nr];
    if (rec.len.load() == alen && (alen >= 1 || rec.IntelStart.load() != nullptr)) return;
    FreeDB(rec, nr);
    AllocDB(rec, alen);
}

RDBRec* TS7MemManager::DbRecByName(const std::string& sym) {
    std::lock_guard<std::mutex> lock(FNamedLock);
    auto& slot = DataBauList[korvex::UpperAscii(sym)];
    if (!slot) slot = std::make_unique<RDBRec>();
    return slot.get();
}

void TS7MemManager::MakeDB(const TNrSym& nrSym, int32_t alen, int32_t& errNo) {
    (void)errNo;
    RDBRec& rec = *DbRecByName(nrSym.NoSym);
    if (rec.len.load() == alen && (alen >= 1 || rec.IntelStart.load() != nullptr)) return;
    FreeDB(rec, 0);
    AllocDB(rec, alen);
}

RDBRec* TS7MemManager::GiveDbStart(const TNrSym& nrSym, int32_t& errNo) {
    if (!nrSym.IsNr()) {
        errNo = 0;
        return DbRecByName(nrSym.NoSym);
    }
    if (nrSym.No > MaxDbNr) {
        ErrBox("#150105_0555 Baustein-Nummer zu groß: " + BauTypNrToStr(DB_Opt, nrSym.No));
        errNo = 12101;
        return nullptr;
    }
    errNo = 0;
    return &DBArr[nrSym.No];
}

int32_t TS7MemManager::DBLen(uint16_t dbNr) { return dbNr < DBArr.size() ? DBArr[dbNr].len.load() : -1; }

int32_t TS7MemManager::GiveDBLen(TOpt typ, uint16_t nr) {
    if (typ == DB_Opt) return DBLen(nr);
    if (typ == SDBOpt) return nr == 0 ? SDBArr[0].len.load() : -1;
    return 0;
}

bool TS7MemManager::Exists(TOpt typ, int32_t nr) {
    if (nr < 0 || nr > 65535 || !CheckNr(typ, static_cast<uint16_t>(nr))) return false;
    const auto n = static_cast<uint16_t>(nr);
    switch (typ) {
    case DB_Opt: return DBArr[n].IntelStart.load() != nullptr && DBArr[n].len.load() >= 0;
    case SDBOpt: return SDBArr[0].IntelStart.load() != nullptr && SDBArr[0].len.load() >= 0;
    case OB_Opt: case OBSOpt: case FB_Opt: case FBSOpt: case IFBOpt: case FC_Opt: case FCSOpt:
    case SFBOpt: case ISFOpt: case SFCOpt: {
        const RCodeMemAddr* r = Table(typ, n);
        return r && r->Start.load() != 0 && r->Len != 0;
    }
    default: return false;
    }
}

int32_t TS7MemManager::FindeDB(const uint8_t* startAdresse) {
    if (!startAdresse) return 0;
    for (int32_t i = 0; i < static_cast<int32_t>(DBArr.size()); ++i)
        if (DBArr[i].S7Start.load(std::memory_order_relaxed) == startAdresse) return i;
    return 0;
}

int32_t TS7MemManager::PoiToDbNum(const void* poi) const {
    const int32_t i = IndexIn(DBArr, poi);
    return i >= 1 ? i : 0;
}

std::string TS7MemManager::BauPoiToStr(const void* poi) const {
    int32_t i;
    if ((i = IndexIn(OBArr, poi)) >= 1) return "OB " + std::to_string(i);
    if ((i = IndexIn(FBArr, poi)) >= 1) return "FB " + std::to_string(i);
    if ((i = IndexIn(FCArr, poi)) >= 1) return "FC " + std::to_string(i);
    if ((i = IndexIn(SFBArr, poi)) >= 1) return "SFB " + std::to_string(i);
    if ((i = IndexIn(SFCArr, poi)) >= 1) return "SFC " + std::to_string(i);
    if ((i = IndexIn(DBArr, poi)) >= 1) return "DB " + std::to_string(i);
    return {};
}

bool TS7MemManager::GiveNameAndLen(TOpt typ, uint16_t nr, std::string& nameAndLen) {
    std::string letters = OptToStr(typ);
    while (!letters.empty() && letters.back() == ' ') letters.pop_back();
    char buf[64];
    if (typ == DB_Opt || typ == SDBOpt) {
        const int32_t len = GiveDBLen(typ, nr);
        if (len <= 0) return false;
        std::snprintf(buf, sizeof buf, "%-3s%4d%6d", letters.c_str(), nr, len);
        nameAndLen = buf;
        return true;
    }
    if (!CheckNr(typ, nr)) return false;
    const RCodeMemAddr* r = Table(typ, nr);
    if (!r || r->Len < 1) return false;
    const int32_t s = r->Start.load();
    std::snprintf(buf, sizeof buf, "%-3s%4d%6d%4d%5d", letters.c_str(), nr, r->Len,
                  static_cast<int>(S7Code[s].i), static_cast<int>(S7Code[s + 1].i));
    nameAndLen = buf;
    return true;
}

std::vector<std::string> TS7MemManager::BlockListing() {
    const struct {
        TOpt kind;
        uint16_t last;
    } ranges[] = {{OB_Opt, 127}, {FB_Opt, 8000}, {FC_Opt, 8000}, {SFBOpt, 127},
                  {SFCOpt, 127}, {SIBOpt, 4095}, {DB_Opt, 8191}};
    std::vector<std::string> lines;
    std::string line;
    for (const auto& r : ranges)
        for (uint16_t nr = 1; nr <= r.last; ++nr)
            if (GiveNameAndLen(r.kind, nr, line)) lines.push_back(line);
    return lines;
}

void TS7MemManager::FreeRetiredBuffers() {
    if (BlockRunning.load()) return;
    for (TRetired& r : FRetired) ForgetRegistersInto(r.Buffer.get(), r.Size);
    FRetired.clear();
}
