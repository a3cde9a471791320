#include "symbols/SymDataSet.h"

#include "core/AsciiText.h"
#include "core/ErrorNumbers.h"
#include "core/TextUtils.h"
#include "plc/blocks/BlockNeighbours.h"
#include "plc/blocks/S7DB.h"
#include "plc/types/DataTypes.h"
#include "plc/types/OperandAdrsText.h"
#include "plc/types/OperandModel.h"

#include <algorithm>
#include <cstring>

namespace {

std::string CutBytes(std::string_view s, std::size_t max) {
    if (s.size() <= max) return std::string(s);
    std::size_t n = max;
    while (n > 0 && (static_cast<unsigned char>(s[n]) & 0xC0) == 0x80) --n;
    return std::string(s.substr(0, n));
}

std::string UpperAZ(std::string_view s) {
    std::string r(s);
    for (char& c : r)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return r;
}

bool IsBlockKind(TOpt o) noexcept {
    switch (o) {
    case DB_Opt: case SDBOpt: case FB_Opt: case SFBOpt: case FC_Opt: case SFCOpt: case OB_Opt:
    case UDTOpt: case OBSOpt: case FBSOpt: case FCSOpt: case IFBOpt: case ISFOpt: return true;
    default: return false;
    }
}

int32_t ExportSize(TParaTypI t, std::string& name) {
    switch (t) {
    case BoolTyp: name = "BOOL"; return 1;
    case ByteTyp: name = "BYTE"; return 1;
    case CharTyp: name = "CHAR"; return 1;
    case IntTyp: name = "INT"; return 2;
    case WordTyp: name = "WORD"; return 2;
    case S5TimeTyp: name = "S5TIME"; return 2;
    case DWordTyp: name = "DWORD"; return 4;
    case DIntTyp: name = "DINT"; return 4;
    case RealTyp: name = "REAL"; return 4;
    case LREALtyp: name = "LREAL"; return 8;
    case OktoTyp: name = "OKTO"; return 8;
    default: name = "NONE"; return 0;
    }
}

}  // namespace

bool SymRowKindAllowed(TOpt kind) noexcept {
    switch (kind) {
    case A__Opt: case AB_Opt: case AW_Opt: case AD_Opt: case AO_Opt: case E__Opt: case EB_Opt:
    case EW_Opt: case ED_Opt: case EO_Opt: case M__Opt: case MB_Opt: case MW_Opt: case MD_Opt:
    case MO_Opt: case PEBOpt: case PEWOpt: case PEDOpt: case PEOOpt: case PABOpt: case PAWOpt:
    case PADOpt: case PAOOpt: case T__Opt: case Z__Opt: case DB_Opt: case SDBOpt: case FB_Opt:
    case SFBOpt: case FC_Opt: case SFCOpt: case OB_Opt: case UDTOpt: case IFBOpt: case ISFOpt:
        return true;
    default: return false;
    }
}

TParaTyp SymDefaultTyp(TOpt kind, int32_t byteNr) {
    if (!SymRowKindAllowed(kind)) return TParaTyp{};
    return OptToParaTypI(kind, byteNr);
}

bool SymTypFits(TOpt kind, const TParaTyp& typ) {
    if (!SymRowKindAllowed(kind)) return typ.ParaTypI == NullTyp;
    return OptFitsParaTyp(kind, typ.ParaTypI);
}

TSymDataSet::~TSymDataSet() { DropRows(); }

void TSymDataSet::DropRows() {
    // A row that goes tells its signals, which look their operand up again: they must find
    // a list without the rows that are being freed, never one half destroyed.
    std::vector<std::unique_ptr<TVarInfo>> rows = std::move(FData);
    FData.clear();
    IndexStale();
    rows.clear();
}

TComStringFieldMode TSymDataSet::FieldMode(int32_t col, int32_t row) const {
    if (col == 0) return fmGrayed;
    const TVarInfo* r = GetData(row);
    if (col == 3 && r && IsBlockKind(r->FAdres.Opt)) return fmGrayed;
    if (FState != dsBrowse && row == FCurRec) return fmEdit;
    return r && r->Error ? fmError : fmView;
}

TVarInfo* TSymDataSet::GetData(int32_t index) const noexcept {
    if (index < 0 || index >= RowCount()) return nullptr;
    return FData[static_cast<std::size_t>(index)].get();
}

std::string TSymDataSet::TypeText(const TVarInfo& row) const {
    const TParaTypI t = row.FTyp.ParaTypI;
    if (t == BlockDBTyp && row.FAdres.Opt == DB_Opt) return DbList().GetDatenTyp(DB_Opt, row.FAdres.DBNr);
    if ((t == UdtTyp || t == DbUdtTyp) && row.FAdres.Opt == UDTOpt) return "UDT " + std::to_string(row.FAdres.ByteNr);
    return ParaTypToStr(row.FTyp);
}

std::string TSymDataSet::GetCells(int32_t col, int32_t row) const {
    const TVarInfo* r = GetData(row);
    if (!r) return {};
    switch (col) {
    case 0: return std::to_string(r->Num);
    case 1: return r->FSymStr();
    case 2: return r->FAdres.Opt == O__Opt ? std::string() : r->GetAbsStr();
    case 3: return TypeText(*r);
    case 4: return r->GetKom();
    default: return {};
    }
}

void TSymDataSet::BuildIndex() const {
    if (!FToIndex) return;
    const std::size_t n = FData.size();
    FByKey.Clear();
    FByName.Clear();
    FByUpperName.clear();
    FByKey.Reserve(n);
    FByName.Reserve(n);
    FNextKey.assign(n, -1);
    FNextName.assign(n, -1);
    // From the last row to the first, so that each chain runs in ascending row order.
    for (std::size_t i = n; i-- > 0;) {
        const TVarInfo& r = *FData[i];
        TAdrs a = r.FAdres;
        a.Params = 0;
        auto [k, newKey] = FByKey.TryEmplace(AdrsToKey(a), static_cast<int32_t>(i));
        if (!newKey) {
            FNextKey[i] = *k;
            *k = static_cast<int32_t>(i);
        }
        auto [s, newName] = FByName.TryEmplace(std::string_view(r.FSymStr()), static_cast<int32_t>(i));
        if (!newName) {
            FNextName[i] = *s;
            *s = static_cast<int32_t>(i);
        }
    }
    FToIndex = false;
}

int32_t TSymDataSet::FindSym(std::string_view symbol) const {
    if (FData.empty()) return -1;
    BuildIndex();
    if (int32_t i = FByName.Find(symbol); i >= 0) return i;
    // The case-blind map is only needed when an exact match fails.
    if (FByUpperName.empty()) {
        FByUpperName.reserve(FData.size());
        for (std::size_t i = 0; i < FData.size(); ++i)
            FByUpperName.try_emplace(UpperAZ(FData[i]->FSymStr()), static_cast<int32_t>(i));
    }
    auto it = FByUpperName.find(UpperAZ(symbol));
    return it == FByUpperName.end() ? -1 : it->second;
}

int32_t TSymDataSet::FindAdr(const TAdrs& adr) const {
    if (FData.empty()) return -1;
    BuildIndex();
    TAdrs a = adr;
    a.Params = 0;
    return FByKey.Find(AdrsToKey(a));
}

bool TSymDataSet::ExistingRowEdited(int32_t ownIndex) const noexcept {
    return FState == dsEdit && ownIndex >= 0 && ownIndex < RowCount();
}

int32_t TSymDataSet::CheckVarInfo(TVarInfo& row, int32_t ownIndex, bool noMark, int32_t& clashIndex) {
    if (row.FAdres.Opt == O__Opt) return 161;
    BuildIndex();
    const bool inserting = FState == dsInsert;
    auto firstOther = [&](int32_t i, const std::vector<int32_t>& next) {
        for (; i >= 0; i = next[static_cast<std::size_t>(i)])
            if (inserting || i != ownIndex) return i;
        return -1;
    };
    auto clash = [&](int32_t i) {
        clashIndex = i;
        if (!noMark) FData[static_cast<std::size_t>(i)]->Error = true;
    };
    if (int32_t first = FByName.Find(std::string_view(row.FSymStr())); first >= 0) {
        if (int32_t i = firstOther(first, FNextName); i >= 0) {
            clash(i);
            return 100;
        }
    }
    TAdrs a = row.FAdres;
    a.Params = 0;
    if (int32_t first = FByKey.Find(AdrsToKey(a)); first >= 0) {
        if (int32_t i = firstOther(first, FNextKey); i >= 0) {
            clash(i);
            return 110;
        }
    }
    if (!SymTypFits(row.FAdres.Opt, row.FTyp)) {
        const bool sameAsStored = ExistingRowEdited(ownIndex) &&
                                  ParaTypEqual(FData[static_cast<std::size_t>(ownIndex)]->FTyp, row.FTyp);
        if (sameAsStored || row.FTyp.ParaTypI == NullTyp) row.FTyp = SymDefaultTyp(row.FAdres.Opt, row.FAdres.ByteNr);
    }
    if (row.FTyp.ParaTypI != NullTyp && !SymTypFits(row.FAdres.Opt, row.FTyp)) return 120;
    return 0;
}

void TSymDataSet::CheckAllRecords() {
    if (FState != dsBrowse) Post();
    BuildIndex();
    // A row clashes exactly when its name or address chain holds another row; only the
    // rest need the type rules of the row check.
    std::vector<bool> clashes(FData.size(), false);
    for (std::size_t i = 0; i < FData.size(); ++i) {
        if (FNextName[i] >= 0) clashes[i] = clashes[static_cast<std::size_t>(FNextName[i])] = true;
        if (FNextKey[i] >= 0) clashes[i] = clashes[static_cast<std::size_t>(FNextKey[i])] = true;
    }
    for (std::size_t i = 0; i < FData.size(); ++i) {
        TVarInfo& r = *FData[i];
        if (r.FAdres.Opt == O__Opt || clashes[i]) {
            r.Error = true;
            continue;
        }
        if (SymTypFits(r.FAdres.Opt, r.FTyp)) {
            r.Error = false;
            continue;
        }
        int32_t clash = -1;
        r.Error = CheckVarInfo(r, static_cast<int32_t>(i), false, clash) != 0;
    }
}

int32_t TSymDataSet::AddVarInfo(std::unique_ptr<TVarInfo> row, bool bestehendeLoeschen) {
    if (!row) return -1;
    if (row->FSymStr().empty() && row->FAdres.Opt != O__Opt) row->SetSymStr(RemoveBlanks(row->GetAbsStr()));
    if (!SymTypFits(row->FAdres.Opt, row->FTyp)) row->FTyp = SymDefaultTyp(row->FAdres.Opt, row->FAdres.ByteNr);
    if (bestehendeLoeschen) {
        for (int round = 0; round < 3; ++round) {
            int32_t clash = -1;
            CheckVarInfo(*row, -1, true, clash);
            if (clash < 0) break;
            DeleteItem(clash);
        }
    }
    if (!SymRowKindAllowed(row->FAdres.Opt)) return -1;
    FData.push_back(std::move(row));
    IndexStale();
    Renumber();
    return RowCount() - 1;
}

void TSymDataSet::AppendRows(std::vector<std::unique_ptr<TVarInfo>> rows) {
    FData.reserve(FData.size() + rows.size());
    for (auto& r : rows) FData.push_back(std::move(r));
    IndexStale();
}

void TSymDataSet::ReplaceRows(std::vector<std::unique_ptr<TVarInfo>> rows) {
    Cancel();
    FData = std::move(rows);
    FCurRec = -1;
    IndexStale();
}

void TSymDataSet::DeleteItem(int32_t index) {
    if (index < 0 || index >= RowCount()) return;
    FData.erase(FData.begin() + index);
    IndexStale();
}

void TSymDataSet::DeleteEintragBrutal(std::string_view symbol, const TAdrs& adr) {
    DeleteItem(FindSym(symbol));
    DeleteItem(FindAdr(adr));
}

void TSymDataSet::ClearRows() {
    Cancel();
    DropRows();
    FCurRec = -1;
    FClipAssigned = false;
    IndexStale();
}

void TSymDataSet::Renumber() {
    for (std::size_t i = 0; i < FData.size(); ++i) FData[i]->Num = static_cast<uint32_t>(i + 1);
    FSaveChanges = true;
}

TSymDataSet::TBuffer TSymDataSet::RowToBuffer(int32_t row) const {
    TBuffer b;
    for (int32_t c = 0; c < FieldCount; ++c)
        b.Text[static_cast<std::size_t>(c)] = CutBytes(GetCells(c, row), FieldSize[static_cast<std::size_t>(c)]);
    if (const TVarInfo* r = GetData(row)) b.Error = r->Error;
    return b;
}

std::unique_ptr<TVarInfo> TSymDataSet::BufferToRow(const TBuffer& b) const {
    auto r = std::make_unique<TVarInfo>();
    // The address before the type: a UDT type on a data block depends on it.
    for (int32_t c : {0, 1, 2, 3, 4}) r->ReadDataFromString(b.Text[static_cast<std::size_t>(c)], c);
    r->Error = b.Error;
    return r;
}

void TSymDataSet::Edit(int32_t row) {
    if (FState != dsBrowse) Post();
    if (!GetData(row)) throw EDataSetError("Keine Datensätze");
    FCurRec = row;
    FBuffer = RowToBuffer(row);
    FState = dsEdit;
}

void TSymDataSet::Insert(int32_t before) {
    if (FState != dsBrowse) Post();
    FCurRec = std::clamp(before, 0, RowCount());
    FBuffer = TBuffer{};
    FState = dsInsert;
}

void TSymDataSet::InsertAfter(int32_t row) { Insert(row + 1); }

void TSymDataSet::SetFieldText(int32_t col, std::string_view text) {
    if (FState == dsBrowse) throw EDataSetError("Datensatz wird nicht bearbeitet");
    // The number column is read only.
    if (col <= 0 || col >= FieldCount) return;
    FBuffer.Text[static_cast<std::size_t>(col)] = CutBytes(text, FieldSize[static_cast<std::size_t>(col)]);
}

std::string TSymDataSet::FieldText(int32_t col) const {
    if (col < 0 || col >= FieldCount) return {};
    if (FState != dsBrowse) return FBuffer.Text[static_cast<std::size_t>(col)];
    return GetCells(col, FCurRec);
}

void TSymDataSet::Post() {
    if (FState == dsBrowse) return;
    const int32_t own = FState == dsEdit ? FCurRec : -1;
    const TVarInfo* stored = GetData(own);
    FZeileHatteFehler = stored && stored->Error;
    std::unique_ptr<TVarInfo> row = BufferToRow(FBuffer);
    int32_t clash = -1;
    const int32_t code = CheckVarInfo(*row, own, false, clash);
    if (code == 120) throw EDataSetError(ErrorNumberText(120), 120);
    row->Error = code != 0;
    FSaveChanges = true;
    if (FState == dsEdit) {
        TVarInfo& target = *FData[static_cast<std::size_t>(own)];
        row->Num = target.Num;
        const bool retyped = !ParaTypEqual(target.FTyp, row->FTyp);
        TNotifyActionSet changes;
        target.Assign(*row, changes);
        if (retyped) changes |= TNotifyActionSet{naChanged};  // operand texts show the type too
        FState = dsBrowse;
        IndexStale();
        if (!changes.Empty()) target.NotifyTs(changes);
    } else {
        FData.insert(FData.begin() + FCurRec, std::move(row));
        FState = dsBrowse;
        IndexStale();
    }
    Renumber();
    if (FZeileHatteFehler) CheckAllRecords();
    FZeileHatteFehler = false;
}

void TSymDataSet::Cancel() noexcept {
    FState = dsBrowse;
    FBuffer = TBuffer{};
}

void TSymDataSet::Delete(int32_t row) {
    if (FState != dsBrowse) Cancel();
    const TVarInfo* r = GetData(row);
    if (!r) return;
    FZeileHatteFehler = r->Error;
    DeleteItem(row);
    FSaveChanges = true;
    if (FCurRec >= RowCount()) FCurRec = RowCount() - 1;
    Renumber();
    if (FZeileHatteFehler) CheckAllRecords();
    FZeileHatteFehler = false;
}

void TSymDataSet::CopyLineToClipboard(int32_t row) {
    if (!GetData(row)) return;
    FClip = RowToBuffer(row);
    FClipAssigned = true;
}

bool TSymDataSet::PasteLineFromClipboard(int32_t row) {
    if (!FClipAssigned) return false;
    if (FState != dsBrowse) Post();
    // A pasted row clashes with the row it was copied from until it is changed.
    TBuffer b = FClip;
    b.Error = true;
    FData.insert(FData.begin() + std::clamp(row, 0, RowCount()), BufferToRow(b));
    IndexStale();
    Renumber();
    return true;
}

void TSymDataSet::SortData(int32_t col, TSymSortMode mode) {
    if (FState != dsBrowse) return;
    if (col != -1) {
        const bool allowed = (col == 2 && (mode == smSymAsc || mode == smSymDes)) ||
                             (col == 3 && mode >= smAdrAsc && mode <= smAdrExDes) ||
                             (col == 5 && (mode == smKomAsc || mode == smKomDes));
        if (col != 2 && col != 3 && col != 5) return;
        if (!allowed) {
            Renumber();
            return;
        }
    }
    using Row = std::unique_ptr<TVarInfo>;
    auto three = [](auto a, auto b) { return a < b ? -1 : (b < a ? 1 : 0); };
    auto cmpAsc = [&](const Row& a, const Row& b) -> int {
        switch (mode) {
        case smSymAsc: case smSymDes: return a->FSymStr().compare(b->FSymStr()) < 0 ? -1 : (a->FSymStr() == b->FSymStr() ? 0 : 1);
        case smAdrAsc: case smAdrDes:
            if (int c = three(a->GetKey(), b->GetKey())) return c;
            return three(a->FSymStr(), b->FSymStr());
        case smAdrExAsc: case smAdrExDes:
            if (int c = three(a->GetKeyEx(), b->GetKeyEx())) return c;
            if (int c = three(b->GetKeyTypSize(), a->GetKeyTypSize())) return c;  // wider first
            return three(a->FSymStr(), b->FSymStr());
        case smKomAsc: case smKomDes:
            if (int c = three(a->GetKom(), b->GetKom())) return c;
            return three(a->FSymStr(), b->FSymStr());
        }
        return 0;
    };
    const bool desc = mode == smSymDes || mode == smAdrDes || mode == smAdrExDes || mode == smKomDes;
    std::sort(FData.begin(), FData.end(), [&](const Row& a, const Row& b) {
        const int c = cmpAsc(a, b);
        return desc ? c > 0 : c < 0;
    });
    FSortMode = mode;
    IndexStale();
    Renumber();
}

int32_t TSymDataSet::FindSmallestByteNr(TMemBereich area) const {
    int32_t best = -1;
    for (const auto& r : FData)
        if (OptToMemBereich(r->FAdres.Opt) == area && r->FAdres.ByteNr < 32767 && (best < 0 || r->FAdres.ByteNr < best))
            best = r->FAdres.ByteNr;
    return best < 0 ? 0 : best;
}

int32_t TSymDataSet::FindBiggestByteNr(TMemBereich area) const {
    int32_t best = 0;
    for (const auto& r : FData)
        if (OptToMemBereich(r->FAdres.Opt) == area) best = std::max<int32_t>(best, r->FAdres.ByteNr);
    return best;
}

TAdrs TSymDataSet::NextFreeAdrsForOpt(TOpt kind) const {
    if (kind == A__Opt || kind == E__Opt || kind == M__Opt)
        throw EMakroException("Entwicklungsfehler (internal error) #100130_1950");
    std::vector<bool> taken(65537, false);
    for (const auto& r : FData)
        if (r->FAdres.Opt == kind) taken[kind == DB_Opt ? r->FAdres.DBNr : r->FAdres.ByteNr] = true;
    for (int32_t n = 1; n <= 65535; ++n) {
        if (taken[static_cast<std::size_t>(n)]) continue;
        if (kind == DB_Opt && DbList().IndexVon(static_cast<uint16_t>(n)) >= 0) continue;
        if (kind == UDTOpt && korvex::BlockNeighbours().UdtDeklaByNr(n)) continue;
        TAdrs a;
        a.Opt = kind;
        if (kind == DB_Opt) a.DBNr = static_cast<uint16_t>(n);
        else a.ByteNr = static_cast<uint16_t>(n);
        return a;
    }
    throw EMakroException("Keine freie Nummer für " + std::string(OptName(kind)));
}

void TSymDataSet::ListAllOfOpt(TOpt kind, std::vector<std::string>& list) const {
    for (const auto& r : FData)
        if (r->FAdres.Opt == kind) list.push_back(r->FSymStr());
}

void TSymDataSet::ListAllOfUdtNums(std::vector<int32_t>& list) const {
    for (const auto& r : FData)
        if (r->FAdres.Opt == UDTOpt) list.push_back(r->FAdres.ByteNr);
}

void TSymDataSet::FillUsedArr(TMemBereich area, TBooleanArr& used) const {
    used.fill(false);
    for (const auto& r : FData) {
        if (OptToMemBereich(r->FAdres.Opt) != area) continue;
        const int32_t size = ParaTypByteSize(r->FTyp);
        if (size != 1 && size != 2 && size != 4) continue;
        for (int32_t b = r->FAdres.ByteNr; b < r->FAdres.ByteNr + size && b < 65536; ++b) used[static_cast<std::size_t>(b)] = true;
    }
}

bool TSymDataSet::GetVarExport(int32_t idx, TVarExportRec& rec) const {
    const TVarInfo* r = GetData(idx);
    if (!r) return false;
    switch (r->FAdres.Opt) {
    case A__Opt: case AB_Opt: case AD_Opt: case AW_Opt: rec._EntryPointID = 1; break;
    case E__Opt: case EB_Opt: case ED_Opt: case EW_Opt: rec._EntryPointID = 0; break;
    case M__Opt: case MB_Opt: case MD_Opt: case MW_Opt: rec._EntryPointID = 2; break;
    default: rec._EntryPointID = 3; break;
    }
    rec._VarName = r->FSymStr();
    rec._DataSize = ExportSize(r->FTyp.ParaTypI, rec._DataType);
    rec._BitNumber = static_cast<uint8_t>(r->FAdres.BitNr);
    // The image areas are addressed downwards from their top.
    rec._Offset = rec._EntryPointID < 3 ? 65536 - r->FAdres.ByteNr - rec._DataSize : 0;
    rec._Comment = r->GetKom();
    return true;
}

void TSymDataSet::Search(TVarSearch& search) {
    for (auto& r : FData) r->Search(search);
    IndexStale();
}

void TSymDataSet::AdresseAusSymbolErzeugen() {
    for (auto& r : FData) {
        if (!AdrsKeyIsZero(r->FAdres)) continue;
        TAdrs a;
        if (!korvex::ReadOperandText(r->FSymStr(), a)) continue;
        TParaTypI t = NullTyp;
        switch (a.Opt) {
        case E__Opt: case A__Opt: case M__Opt: t = BoolTyp; break;
        case EB_Opt: case AB_Opt: case MB_Opt: t = ByteTyp; break;
        case EW_Opt: case AW_Opt: case MW_Opt: t = IntTyp; break;
        case ED_Opt: case AD_Opt: case MD_Opt: t = DIntTyp; break;
        case EO_Opt: case AO_Opt: case MO_Opt: t = OktoTyp; break;
        default: continue;
        }
        r->FAdres = a;
        r->FTyp = TParaTyp{};
        r->FTyp.ParaTypI = t;
    }
    IndexStale();
}
