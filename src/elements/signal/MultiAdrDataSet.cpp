#include "elements/signal/MultiAdrDataSet.h"

#include <algorithm>
#include <charconv>

#include "core/ErrorNumbers.h"
#include "signals/OperandReader.h"

namespace {

// The program's row-copy buffer (not the system clipboard).
struct TKorvexClipBoard {
    bool Assigned = false;
    std::vector<uint8_t> Bytes;
};

TKorvexClipBoard& ClipBoard() {
    static TKorvexClipBoard b;
    return b;
}

int32_t IntOr(const std::string& text, int32_t fallback) {
    const char* b = text.data();
    const char* e = b + text.size();
    while (b != e && *b == ' ') ++b;
    while (e != b && e[-1] == ' ') --e;
    int32_t v = 0;
    const auto [end, ec] = std::from_chars(b, e, v);
    return ec == std::errc() && end == e && b != e ? v : fallback;
}

// The absolute address text; a row made from a signal bound by address alone has none of
// its own, its address gives it.
std::string AbsText(const TExtOper& r) {
    if (!r.S.FAbs.empty() || r.Ax.Adr.Opt == O__Opt || r.Ax.Adr.Opt == ErrOpt) return r.S.FAbs;
    return OperandText(r.Ax.Adr);
}

}  // namespace

TExtOper TMultiAdrDataSet::GetData(int32_t row) const {
    return row >= 0 && row < DataCount() ? FData[static_cast<size_t>(row)] : TExtOper{};
}

void TMultiAdrDataSet::SetData(int32_t row, const TExtOper& r) {
    if (row >= 0 && row < DataCount()) FData[static_cast<size_t>(row)] = r;
}

std::string TMultiAdrDataSet::GetCells(int32_t col, int32_t row) const {
    if (row < 0 || row >= DataCount()) return {};
    const TExtOper& r = FData[static_cast<size_t>(row)];
    std::string text;
    switch (col) {
        case 0: text = AbsText(r); break;
        case 1: text = r.S.FSym.empty() ? AbsText(r) : r.S.FSym; break;
        case 2: text = r.S.FKom; break;
        case 3: text = std::to_string(r.Ax.Min); break;
        case 4: text = std::to_string(r.Ax.Max); break;
        default: return {};
    }
    if (text.size() > FieldSize[static_cast<size_t>(col)]) text.resize(FieldSize[static_cast<size_t>(col)]);
    return text;
}

void TMultiAdrDataSet::Clear() {
    FData.clear();
    FCurrent = -1;
    FEditing = FInserting = false;
    FDataChanged = false;
}

void TMultiAdrDataSet::MoveTo(int32_t row) {
    if (FEditing) Post();
    FCurrent = DataCount() == 0 ? -1 : std::clamp(row, 0, DataCount() - 1);
}

const TExtOper& TMultiAdrDataSet::Current() const {
    if (FCurrent < 0 || FCurrent >= DataCount()) throw EMultiAdrDataSet("Keine Datensätze");
    return FData[static_cast<size_t>(FCurrent)];
}

void TMultiAdrDataSet::Edit() {
    if (FEditing) return;
    if (FCurrent < 0 || FCurrent >= DataCount()) {
        InsertBefore();
        return;
    }
    for (int32_t c = 0; c < FieldCount; ++c) FBuffer[static_cast<size_t>(c)] = GetCells(c, FCurrent);
    FEditing = true;
    FInserting = false;
}

void TMultiAdrDataSet::InsertBefore() {
    if (FEditing) Post();
    FBuffer = {};
    FEditing = FInserting = true;
    if (FCurrent < 0) FCurrent = 0;
}

void TMultiAdrDataSet::InsertAfter() {
    if (FEditing) Post();
    FCurrent = DataCount() == 0 ? 0 : std::min(FCurrent + 1, DataCount());
    FBuffer = {};
    FEditing = FInserting = true;
}

void TMultiAdrDataSet::SetField(int32_t col, const std::string& text) {
    if (col < 0 || col >= FieldCount || ReadOnly(col)) return;
    if (!FEditing) Edit();
    std::string t = text;
    if (t.size() > FieldSize[static_cast<size_t>(col)]) t.resize(FieldSize[static_cast<size_t>(col)]);
    FBuffer[static_cast<size_t>(col)] = std::move(t);
}

TExtOper TMultiAdrDataSet::ParseRow(const std::array<std::string, FieldCount>& cells) const {
    TExtOper r;
    TAdrs adr;
    int32_t code = 0;
    RCorrName corr;
    TParaTyp typ;
    TSyms syms;
    const int32_t res = ParseOperandAdrs(cells[0], FSimDekla, adr, code, nullptr, corr, typ, syms);
    if (res == OperOk && code == OperOk && adr.Opt != ErrOpt) {
        r.Ax.Adr = adr;
        r.S = syms;
    } else {
        r.Ax.Adr.Opt = O__Opt;
        r.S.FAbs = cells[0];
    }
    r.Ax.Min = IntOr(cells[3], 0);
    r.Ax.Max = IntOr(cells[4], 65535);
    return r;
}

int32_t TMultiAdrDataSet::CheckRow(const TExtOper& r) noexcept { return r.Ax.Adr.Opt == O__Opt ? 111 : 0; }

void TMultiAdrDataSet::Post() {
    if (!FEditing) return;
    const TExtOper r = ParseRow(FBuffer);
    if (const int32_t err = CheckRow(r)) throw EMultiAdrDataSet(ErrorNumberText(err));
    FDataChanged = FSaveChanges = true;
    if (FInserting) {
        FEditing = FInserting = false;
        if (FMaxDataCount != 0 && DataCount() >= FMaxDataCount) {
            FCurrent = std::min(FCurrent, DataCount() - 1);
            return;
        }
        const int32_t at = std::clamp(FCurrent, 0, DataCount());
        FData.insert(FData.begin() + at, r);
        FCurrent = at;
    } else {
        FEditing = false;
        TExtOper& cur = FData[static_cast<size_t>(FCurrent)];
        cur.Ax = r.Ax;
        cur.S = r.S;
    }
    Notify();
}

void TMultiAdrDataSet::Cancel() {
    FEditing = FInserting = false;
    if (FCurrent >= DataCount()) FCurrent = DataCount() - 1;
}

void TMultiAdrDataSet::Delete() {
    if (FEditing) Cancel();
    if (FCurrent < 0 || FCurrent >= DataCount()) return;
    FDataChanged = true;
    FData.erase(FData.begin() + FCurrent);
    if (FCurrent >= DataCount()) FCurrent = DataCount() - 1;
    Notify();
}

std::string TMultiAdrDataSet::CheckAllRecords() {
    try {
        Post();
    } catch (const EMultiAdrDataSet&) {
        Cancel();  // the pending row is dropped; the rows below are checked
    }
    for (const TExtOper& r : FData)
        if (const int32_t err = CheckRow(r)) return ErrorNumberText(err);
    return {};
}

void TMultiAdrDataSet::Notify() {
    if (OnDataPosted) OnDataPosted(FData);
}

std::vector<uint8_t> TMultiAdrDataSet::PackRow(const std::array<std::string, FieldCount>& cells) {
    std::vector<uint8_t> out;
    for (size_t c = 0; c < cells.size(); ++c) {
        const size_t n = std::min(cells[c].size(), FieldSize[c]);
        out.push_back(static_cast<uint8_t>(n));
        out.insert(out.end(), cells[c].begin(), cells[c].begin() + static_cast<std::ptrdiff_t>(n));
    }
    return out;
}

std::array<std::string, TMultiAdrDataSet::FieldCount> TMultiAdrDataSet::UnpackRow(const std::vector<uint8_t>& bytes) {
    std::array<std::string, FieldCount> cells{};
    size_t at = 0;
    for (size_t c = 0; c < cells.size() && at < bytes.size(); ++c) {
        const size_t n = std::min<size_t>(bytes[at++], FieldSize[c]);
        if (at + n > bytes.size()) break;
        cells[c].assign(bytes.begin() + static_cast<std::ptrdiff_t>(at), bytes.begin() + static_cast<std::ptrdiff_t>(at + n));
        at += n;
    }
    return cells;
}

void TMultiAdrDataSet::CopyLineToClipboard() const {
    std::array<std::string, FieldCount> cells = FBuffer;
    if (!FEditing)
        for (int32_t c = 0; c < FieldCount; ++c) cells[static_cast<size_t>(c)] = GetCells(c, FCurrent);
    std::vector<uint8_t> bytes = PackRow(cells);
    if (bytes.size() > ClipBoardSize) bytes.resize(ClipBoardSize);
    ClipBoard().Bytes = std::move(bytes);
    ClipBoard().Assigned = true;
}

void TMultiAdrDataSet::PasteLineFromClipboard() {
    if (!ClipBoard().Assigned) return;
    InsertBefore();
    FBuffer = UnpackRow(ClipBoard().Bytes);
    Post();
}

bool TMultiAdrDataSet::ClipBoardAssigned() { return ClipBoard().Assigned; }

// ---- the table of an open form -----------------------------------------------------------------

bool TMultiAdrTable::IsNew(int32_t gridRow) const noexcept {
    if (gridRow == NewRow) return true;
    return DsRow(gridRow) >= Ds.DataCount();
}

bool TMultiAdrTable::RowLeft(int32_t gridRow, const std::string& adresse, const std::string& min,
                             const std::string& max) {
    const bool fresh = IsNew(gridRow);
    if (fresh && adresse.empty() && min.empty() && max.empty()) return false;
    const TMultiAdrDataSet before = Ds;
    try {
        if (fresh) {
            // In place of the new row: before the data set row that follows it, or appended.
            const int32_t at = std::min(DsRow(gridRow), Ds.DataCount());
            if (at >= Ds.DataCount()) {
                Ds.MoveTo(Ds.DataCount() - 1);
                Ds.InsertAfter();
            } else {
                Ds.MoveTo(at);
                Ds.InsertBefore();
            }
        } else {
            Ds.MoveTo(DsRow(gridRow));
            Ds.Edit();
        }
        Ds.SetField(0, adresse);
        Ds.SetField(3, min);
        Ds.SetField(4, max);
        Ds.Post();
    } catch (...) {
        // The row stays as typed in the grid; the data set keeps what it had.
        const auto notify = Ds.OnDataPosted;
        Ds = before;
        Ds.OnDataPosted = notify;
        throw;
    }
    NewRow = -1;
    return true;
}

int32_t TMultiAdrTable::Inserted(int32_t gridRow) {
    int32_t older = NewRow;
    if (older >= 0 && gridRow <= older) ++older;
    NewRow = gridRow;
    return older;
}

void TMultiAdrTable::Deleted(int32_t gridRow, bool removed) {
    if (gridRow == NewRow) {
        if (removed) NewRow = -1;
        return;
    }
    if (!IsNew(gridRow)) {
        Ds.MoveTo(DsRow(gridRow));
        Ds.Delete();
    }
    if (!removed) {
        NewRow = gridRow;  // the emptied only row is a new one
        return;
    }
    if (NewRow > gridRow) --NewRow;
}
