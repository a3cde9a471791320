#include "signals/AdrDataSet.h"

#include <algorithm>
#include <optional>

#include "core/ErrorNumbers.h"
#include "core/MakroException.h"
#include "core/ProgressMeldung.h"
#include "core/AsciiText.h"
#include "core/TextUtils.h"
#include "plant/El.h"
#include "plant/Modul.h"
#include "plant/UnDoEdit.h"
#include "plc/types/OperandModel.h"
#include "signals/BitList.h"
#include "signals/IntfInfo.h"
#include "signals/OperandReader.h"

namespace {

std::string Cut(std::string s, std::size_t n) {
    if (s.size() > n) s.resize(n);
    return s;
}

std::string AbsText(const TIntfInfo& s) { return OperandText(s.Adrs()); }

// The operand as the STL editor writes it: the symbol, else the absolute address.
std::string OperText(const TIntfInfo& s) { return s.Syms().FSym.empty() ? AbsText(s) : s.Syms().FSym; }

}  // namespace

void TAdrDataSet::Invalidate() noexcept {
    if (!FRows.empty()) FKeep = Signal(FCurRec);
    FRows.clear();
}

void TAdrDataSet::BuildAdrIndex() {
    const TIntfInfo* keep = FRows.empty() ? FKeep : Signal(FCurRec);
    FKeep = nullptr;
    FRows.clear();
    const int32_t n = FTable.Count();
    for (int32_t i = 0; i < n; ++i)
        if (FTable.IsInFilter(i))
            if (TBitListEntry* e = FTable.GetBitListEntry(i); e && e->IntfInfo) FRows.push_back(e);
    const int32_t row = keep ? RowOf(keep) : -1;
    FCurRec = row >= 0 ? row : std::min(FCurRec, RowCount() - 1);
}

TBitListEntry* TAdrDataSet::GetBitListEntry(int32_t row) const {
    return row >= 0 && row < RowCount() ? FRows[static_cast<std::size_t>(row)] : nullptr;
}
TIntfInfo* TAdrDataSet::Signal(int32_t row) const {
    const TBitListEntry* e = GetBitListEntry(row);
    return e ? e->IntfInfo : nullptr;
}
TModul* TAdrDataSet::Element(int32_t row) const {
    const TIntfInfo* s = Signal(row);
    return s ? s->Modul() : nullptr;
}
TOper TAdrDataSet::GetOper(int32_t row) const {
    const TIntfInfo* s = Signal(row);
    return s ? s->GetOpr() : TOper{};
}

std::string TAdrDataSet::GetCells(int32_t col, int32_t row) const {
    const TIntfInfo* s = Signal(row);
    if (!s || col < 0 || col >= FieldCount) return {};
    const TModul* m = s->Modul();
    std::string t;
    switch (col) {
    case 0: t = m ? m->GetElName() : std::string{}; break;
    case 1: t = OperText(*s); break;
    case 2: t = s->GetIntfName(); break;
    case 3: t = m ? m->EdiElemName() : std::string{}; break;
    case 4: t = AbsText(*s); break;
    case 5: t = s->Syms().FKom; break;
    default: break;
    }
    return Cut(std::move(t), FieldSize[static_cast<std::size_t>(col)]);
}

int32_t TAdrDataSet::RowOf(const TIntfInfo* signal) const {
    for (int32_t i = 0; i < RowCount(); ++i)
        if (FRows[static_cast<std::size_t>(i)]->IntfInfo == signal) return i;
    return -1;
}

int32_t TAdrDataSet::RowOfModul(const TModul* m) const {
    for (int32_t i = 0; i < RowCount(); ++i)
        if (Element(i) == m) return i;
    return -1;
}

int32_t TAdrDataSet::FindAdr(const TAdrs& adr) const {
    TAdrs a = adr;
    a.Params = 0;
    const uint64_t key = AdrsToKey(a);
    for (int32_t i = 0; i < RowCount(); ++i) {
        TAdrs b = Signal(i)->Adrs();
        b.Params = 0;
        if (AdrsToKey(b) == key) return i;
    }
    return -1;
}

int32_t TAdrDataSet::FindSym(const TSyms& syms) const {
    for (int32_t i = 0; i < RowCount(); ++i)
        if (Signal(i)->Syms().FSym == syms.FSym) return i;
    return -1;
}

int32_t TAdrDataSet::MarkOpr(const TOper& oper) {
    int32_t row = oper.A.Opt != O__Opt ? FindAdr(oper.A) : -1;
    if (row < 0 && !oper.S.FSym.empty()) row = FindSym(oper.S);
    if (row >= 0) FCurRec = row;
    return row;
}

void TAdrDataSet::SetCurRec(int32_t row) noexcept {
    if (row >= 0 && row < RowCount()) FCurRec = row;
}

int32_t TAdrDataSet::CheckRecordData(const std::array<std::string, FieldCount>& texts, int32_t row) const {
    TIntfInfo* s = Signal(row);
    if (korvex::TrimBlanks(texts[0]).empty()) return 160;
    if (!s) return 0;
    if (s->CheckArgu(texts[1]) != asOK || s->CheckArgu(texts[4]) != asOK) return 111;
    return 0;
}

void TAdrDataSet::Edit(int32_t row) {
    if (Signal(row)) FEditRow = row;
}

void TAdrDataSet::InsertData() const { throw EAdrDataSet("#110713_0848 No InsertData in AdrDataSet"); }
void TAdrDataSet::DeleteData() const { throw EAdrDataSet("#110713_0849 No DeleteData in AdrDataSet"); }

void TAdrDataSet::Post(const std::array<std::string, FieldCount>& texts) {
    const int32_t row = FEditRow;
    FEditRow = -1;
    TIntfInfo* s = Signal(row);
    if (!s) return;
    auto error = [this](const std::string& t) {
        if (Rewiring.Error) Rewiring.Error(t);
    };
    try {
        const std::string oldText = OperText(*s);
        std::string newText;
        if (texts[1] != oldText) newText = texts[1];
        else if (texts[4] != AbsText(*s)) newText = texts[4];
        if (!newText.empty() && newText != oldText) {
            // The new operand first: an invalid one changes nothing, neither the program nor
            // the signal, and leaves no undo step.
            TAdrs adr;
            int32_t code = 0;
            TNotifyTreaty* treaty = nullptr;
            RCorrName corr;
            TParaTyp typ;
            TSyms syms;
            s->InterpreteArgu(newText, adr, code, treaty, corr, typ, syms);
            if (code != 0 || s->CheckArgu(newText) != asOK) {
                error(ErrorNumberText(code != 0 ? code : 111) + ": " + newText);
            } else {
                bool cancelled = false;
                if (Rewiring.AskUmverdrahten && Rewiring.AskUmverdrahten()) {
                    TOper oldOp, newOp;
                    const bool oldUsed = Rewiring.ParseRewireOperand && Rewiring.ParseRewireOperand(oldText, oldOp);
                    const bool newUsed = Rewiring.ParseRewireOperand && Rewiring.ParseRewireOperand(newText, newOp);
                    if (oldUsed && newUsed) cancelled = !Rewiring.ConflictCancels || Rewiring.ConflictCancels();
                    if (!cancelled && Rewiring.RewireOperand) {
                        try {
                            const int32_t n = Rewiring.RewireOperand(oldOp, newOp);
                            if (Rewiring.Rewired) Rewiring.Rewired(n);
                        } catch (const EMakroException& e) {
                            // Nothing of the program changed: the signal keeps its operand too.
                            error(e.what());
                            cancelled = true;
                        }
                    }
                }
                if (!cancelled) {
                    if (TModul* owner = s->Modul())
                        TUnDoEditPriv<std::string>::Create(
                            owner->NeedUnDoEditColl(), newText, oldText,
                            [](TPrivObject& o, const std::string& v) { static_cast<TIntfInfo&>(o).SetArgu(v); },
                            "SetArgu", *owner, *s);
                    s->SetArgu(newText);
                }
            }
        }
        if (TModul* m = s->Modul(); m && texts[0] != m->GetElName() && !korvex::TrimBlanks(texts[0]).empty()) {
            if (auto* el = korvex::ElOf(m)) el->SetEdiElName(texts[0]);

        }
    } catch (const EMakroException& e) {
        // The row then shows what the signal and the element hold.
        error(e.what());
    }
}

bool TAdrDataSet::SortData(int32_t col, TAdrSortRequest mode) {
    FSaveSortCol = col;
    FSaveSortMode = mode;
    if (FRows.empty()) return false;
    TBitListEntry* keep = GetBitListEntry(FCurRec);
    for (TBitListEntry* e : FRows) e->SartNum = 0;
    if (Editing()) return false;
    using Cmp = int32_t (*)(const TBitListEntry&, const TBitListEntry&);
    auto byKind = [](const TBitListEntry& a, const TBitListEntry& b) -> int32_t {
        const TModul* ma = BitListEntryModul(a);
        const TModul* mb = BitListEntryModul(b);
        const std::string ka = ma ? ma->EdiElemName() : std::string{};
        const std::string kb = mb ? mb->EdiElemName() : std::string{};
        if (const int c = ka.compare(kb); c != 0) return c < 0 ? -1 : 1;
        return CompareByElement(a, b);
    };
    Cmp cmp = nullptr;
    bool down = mode == srDescent || mode == srDescentEx;
    const bool ex = mode == srAscentEx || mode == srDescentEx;
    TAdrSortMode sm = saNone;
    switch (col) {
    case 1: if (!ex) { cmp = CompareByElement; sm = down ? saNamDes : saNamAsc; } break;
    case 2: if (!ex) { cmp = CompareByName; sm = down ? saSymDes : saSymAsc; } break;
    case 4: if (!ex) { cmp = byKind; sm = down ? saTypDes : saTypAsc; } break;
    case 5:
        cmp = ex ? CompareByArea : CompareByAddress;
        sm = ex ? (down ? saAdrExDes : saAdrExAsc) : (down ? saAdrDes : saAdrAsc);
        break;
    default: return false;
    }
    if (cmp) {
        // The symbol order formats both operands of every comparison and takes long on big
        // plants: the user is told what is being done while it sorts.
        std::optional<korvex::TProgressScope> wait;
        if (col == 2) wait.emplace("Bitte warten", down ? "Sortiere Symbole absteigend" : "Sortiere Symbole aufsteigend");
        std::sort(FRows.begin(), FRows.end(), [cmp, down](const TBitListEntry* a, const TBitListEntry* b) {
            return down ? cmp(*b, *a) < 0 : cmp(*a, *b) < 0;
        });
        FSortMode = sm;
    }
    if (keep)
        for (int32_t i = 0; i < RowCount(); ++i)
            if (FRows[static_cast<std::size_t>(i)] == keep) FCurRec = i;
    return true;
}

std::vector<TAdrPrintLine> AdrPrintLines(const TAdrDataSet& rows, bool wide) {
    const std::array<std::size_t, 6> w = wide ? std::array<std::size_t, 6>{34, 16, 2, 24, 26, 42}
                                              : std::array<std::size_t, 6>{16, 9, 2, 15, 16, 40};
    auto line = [&w](const std::array<std::string, 6>& c) {
        std::string out;
        for (std::size_t i = 0; i < 6; ++i) {
            if (i) out += '|';
            out += c[i];
            if (c[i].size() < w[i]) out.append(w[i] - c[i].size(), ' ');
        }
        return out;
    };
    std::vector<TAdrPrintLine> out;
    // The titles in the order the rows print their cells.
    out.push_back({true, line({"Element", "Symbol", "N", "Typ", "Adresse", "Kommentar"})});
    out.push_back({false, line({"", "", "", "", "", ""})});
    for (int32_t r = 0; r < rows.RowCount(); ++r) {
        std::array<std::string, 6> c;
        for (int32_t i = 0; i < 6; ++i) c[static_cast<std::size_t>(i)] = rows.GetCells(i, r);
        std::array<std::string, 6> first, second, third;
        bool more = false, most = false;
        for (std::size_t i = 0; i < 6; ++i) {
            if (i == 2 || c[i].size() <= w[i]) {
                first[i] = c[i];
                continue;
            }
            first[i] = c[i].substr(0, w[i]);
            more = true;
            if (i == 0 && c[i].size() > 2 * w[i]) {
                second[i] = c[i].substr(w[i], w[i]);
                third[i] = c[i].substr(2 * w[i]);
                most = true;
            } else {
                second[i] = c[i].substr(w[i]);
            }
        }
        out.push_back({false, line(first)});
        if (more) out.push_back({false, line(second)});
        if (most) out.push_back({false, line(third)});
    }
    return out;
}
