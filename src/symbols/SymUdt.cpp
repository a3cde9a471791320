#include "symbols/SymUdt.h"

#include "core/AsciiText.h"
#include "core/TextUtils.h"
#include "plc/blocks/S7DL.h"
#include "plc/blocks/S7DeklaB.h"
#include "plc/blocks/SPSProgU.h"
#include "plc/blocks/UdtList.h"
#include "plc/types/DataTypes.h"
#include "plc/types/OperandModel.h"
#include "plc/types/OperandText.h"
#include "symbols/SymList.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

namespace {

int32_t NumberOr(const std::string& text, int32_t fallback) {
    const std::string t = korvex::TrimBlanks(text);
    int32_t n = 0;
    auto [p, ec] = std::from_chars(t.data(), t.data() + t.size(), n);
    return ec == std::errc() && p == t.data() + t.size() && !t.empty() ? n : fallback;
}

}  // namespace

bool& SymUdtWordAddressing() {
    static bool on = false;
    return on;
}

namespace {

int32_t TypBytes(TParaTypI t) {
    if (t == BoolTyp) return 1;
    const int32_t n = ParaTypIByteSize(t);
    return n > 0 ? n : 1;
}

// The cursor walk over rows that lays out their bytes and puts placeholders in the gaps.
class TLayoutWalk {
public:
    TLayoutWalk(bool segmentNames, int32_t base) : FSegmentNames(segmentNames), FBase(base) {}

    void Row(int32_t rb, int32_t rbit, TParaTypI typ, const std::string& name, const std::string& kom) {
        if (rb < i || (rb == i && rbit < b)) return;
        while (!(i >= rb && b >= rbit)) {
            if (rb == i) {
                Bit();
            } else if (rb == i + 1) {
                if (b > 0 || FWordMode) Bit();
                else Byte();
            } else {
                if (b > 0) {
                    ++i;
                    b = 0;
                }
                if (i % 4 == 0 && rb >= i + 4) DWord();
                else if (i % 2 == 0 && rb >= i + 2) Word();
                else Byte();
            }
        }
        Add(rb, rbit, typ, name, kom);
    }
    void CompleteWord(bool dwordAligned) {
        while (i % 2 != 0 || b > 0) {
            if (b > 0 || FWordMode) Bit();
            else Byte();
        }
        if (dwordAligned && i % 4 != 0) Word();
    }
    // `end` in absolute bytes; the cursor counts from the base.
    void CompleteToEnd(bool afterWordCompletion, int32_t end) {
        auto abs = [this] { return FBase + i; };
        if (!afterWordCompletion)
            while (b > 0) Bit();
        if (abs() % 2 != 0 && abs() != end + 1) Byte();
        if (abs() % 4 != 0 && abs() != end + 1) Word();
        while (abs() <= end) {
            if (abs() == end) Byte();
            else if (end - abs() == 1 || end - abs() == 2) Word();
            else DWord();
        }
    }
    std::vector<TSymUdtLine> Lines;

private:
    void Add(int32_t byte, int32_t bit, TParaTypI typ, const std::string& name, const std::string& kom) {
        Lines.push_back({name, typ, byte, bit, kom});
        i = byte;
        b = bit;
        if (typ == BoolTyp) {
            if (++b > 7) {
                b = 0;
                ++i;
            }
        } else {
            i += TypBytes(typ);
            b = 0;
        }
    }
    // The absolute byte; in word addressing words and bits count in words.
    std::string Nr() const { return std::to_string(FBase + i); }
    std::string WordNr() const { return std::to_string(FWordMode ? (FBase + i) / 2 : FBase + i); }
    void Bit() {
        const int32_t bit = FWordMode && (FBase + i) % 2 != 0 ? b + 8 : b;
        Add(i, b, BoolTyp, "X" + WordNr() + "_" + std::to_string(bit), {});
    }
    void Byte() {
        const char* name = FSegmentNames ? (FWordMode ? "UsedByte" : "UnusedDummyByte") : "B";
        Add(i, 0, ByteTyp, name + Nr(), {});
    }
    void Word() { Add(i, 0, WordTyp, (FSegmentNames ? "UnusedDummyWord" : "W") + WordNr(), {}); }
    void DWord() { Add(i, 0, DWordTyp, (FSegmentNames ? "UnusedDummyDWord" : "D") + WordNr(), {}); }

    bool FSegmentNames;
    bool FWordMode = SymUdtWordAddressing();
    int32_t FBase;
    int32_t i = 0;
    int32_t b = 0;
};

void WalkRows(TLayoutWalk& walk, const TSymDataSet& rows, int32_t first, int32_t last, int32_t base) {
    for (int32_t r = first; r <= last; ++r) {
        const TVarInfo* v = rows.GetData(r);
        if (!v) continue;
        const std::string name = v->FSymStr().empty() ? v->GetAbsStr() : v->FSymStr();
        walk.Row(v->FAdres.ByteNr - base, v->FAdres.BitNr, v->FTyp.ParaTypI, name, v->GetKom());
    }
}

}  // namespace

int32_t TSymUdtSegmentList::GetByteSum() const noexcept {
    int32_t n = 0;
    for (const auto& s : FItems) n += s.GetBytes();
    return n;
}

void TSymUdtSegmentList::Dump(std::vector<std::string>& out) const {
    for (const auto& s : FItems) {
        std::string area;
        MemBereichToStr(s.MemBereich, area);
        char line[64];
        std::snprintf(line, sizeof line, "%-6s %-4d %-4d", area.c_str(), s.StartByte, s.EndByte);
        out.emplace_back(line);
    }
}

bool FindSymRangeForUdt(const std::string& startText, const std::string& endText, const TOptSet& kinds,
                        TRecAlignment alignment, const TSymDataSet& rows, int32_t& first, int32_t& last,
                        int32_t& startByte, int32_t& endByte) {
    startByte = NumberOr(startText, 0);
    endByte = NumberOr(endText, 65000);
    if (alignment == alDWord) {
        startByte -= startByte % 4;
        endByte = endByte / 4 * 4 + 3;
    }
    auto inKinds = [&](const TVarInfo& v) { return kinds.test(v.FAdres.Opt); };
    first = 0;
    bool found = false;
    for (int32_t r = 0; r < rows.RowCount(); ++r) {
        const TVarInfo& v = *rows.GetData(r);
        if (inKinds(v) && v.FAdres.ByteNr >= startByte) {
            first = r;
            found = true;
            break;
        }
    }
    last = rows.RowCount() - 1;
    for (int32_t r = first; r < rows.RowCount(); ++r) {
        const TVarInfo& v = *rows.GetData(r);
        if (!(inKinds(v) && v.FAdres.ByteNr <= endByte)) {
            last = r - 1;
            break;
        }
    }
    return found && last >= first;
}

std::vector<TSymUdtLine> LayoutUdtFromSymRows(const TSymDataSet& rows, int32_t first, int32_t last, TRecAlignment alignment,
                                              bool completeWord, bool completeToEnd, int32_t endByte, int32_t startByte) {
    TLayoutWalk walk(false, startByte);
    WalkRows(walk, rows, first, last, startByte);
    if (completeWord) walk.CompleteWord(alignment == alDWord);
    if (completeToEnd) walk.CompleteToEnd(completeWord, endByte);
    return std::move(walk.Lines);
}

void FillUdtFromSymRows(TS7List& udt, const TSymDataSet& rows, int32_t first, TSymUdtSegment* segment, bool clearFirst,
                        TRecAlignment alignment, bool completeWord, bool completeToEnd, int32_t endByte,
                        int32_t startByte, int32_t last) {
    if (clearFirst) udt.ClearLines();
    if (segment) segment->DbStartIdx = static_cast<int32_t>(udt.Count());
    for (const TSymUdtLine& l : LayoutUdtFromSymRows(rows, first, last, alignment, completeWord, completeToEnd, endByte, startByte)) {
        TParaTyp t;
        t.ParaTypI = l.Typ;
        TS7DL* line = udt.AddNewLine(MakeIdentifierNoQuotes(l.Name), StatDekla, ParaTypToStr(t));
        line->ByteNr = static_cast<uint16_t>(l.Byte);
        line->BitNr = static_cast<uint8_t>(l.Bit);
        line->FKommentar = l.Kom;
    }
}

void MakeUdtFromSymRange(TS7List& udt, TSymDataSet& rows, const TSymMakeUdtData& data) {
    rows.SortData(-1, smAdrExAsc);
    int32_t first = 0, last = -1, start = 0, end = 0;
    if (!FindSymRangeForUdt(data.RStartByteStr, data.REndByteStr, data.ROptSet, data.RRecAlignment, rows, first, last,
                            start, end))
        last = first - 1;  // no rows: placeholders only
    FillUdtFromSymRows(udt, rows, first, nullptr, true, data.RRecAlignment, true, data.RVervollstaendigen, end, start,
                       last);
}

void FillUdtFromSymSegments(TS7List& udt, TSymDataSet& rows, const TSymMakeUdtData& data, TSymUdtSegmentList& segments) {
    rows.SortData(-1, smAdrExAsc);
    if (segments.Count() == 0) udt.ClearLines();
    for (std::size_t i = 0; i < segments.Count(); ++i) {
        TSymUdtSegment& seg = segments.GetSymUdtSegment(i);
        int32_t first = 0, last = -1, start = 0, end = 0;
        if (!FindSymRangeForUdt(seg.StartByteStr(), seg.EndByteStr(), data.ROptSet, data.RRecAlignment, rows, first,
                                last, start, end))
            last = first - 1;
        FillUdtFromSymRows(udt, rows, first, &seg, i == 0, data.RRecAlignment, false, true, seg.EndByte, seg.StartByte,
                           last);
    }
    // A name twice (one symbol in two segments) gets a number.
    std::vector<std::string> names;
    for (std::size_t i = 0; i < udt.Count(); ++i) {
        TS7DL* l = udt.GetLine(i);
        std::string name = l->FDeklaName;
        for (int32_t n = 1; std::find(names.begin(), names.end(), name) != names.end(); ++n) {
            const std::string suffix = "_" + std::to_string(n);
            name = l->FDeklaName.substr(0, 24 - std::min<std::size_t>(24, suffix.size())) + suffix;
        }
        l->FDeklaName = name;
        names.push_back(name);
    }
    udt.UpdateMainDekla();
    for (std::size_t i = 0; i < segments.Count(); ++i) {
        TSymUdtSegment& seg = segments.GetSymUdtSegment(i);
        if (seg.DbStartIdx >= 0 && static_cast<std::size_t>(seg.DbStartIdx) < udt.Count())
            seg.DbStartByte = udt.GetLine(static_cast<std::size_t>(seg.DbStartIdx))->ByteNr;
    }
}

TUdt* MakeUdtFromSymSegments(const TSymMakeUdtData& data, TSymUdtSegmentList& segments) {
    TUdt* udt = UdtList().CreateUserDefinedTypeBySym(data.RUdtName);
    if (udt && udt->DekloB()) {
        FillUdtFromSymSegments(*udt->DekloB(), GlobalSymList().DataSet(), data, segments);
        udt->UdtSaveToFile();
    }
    if (data.RAutoOpen)
        if (TSPSProg* prog = SPSProg()) prog->ItemAddUdtName(data.RUdtName);
    return udt;
}

void MakeSymUdtSegments(const TSymDataSet& rows, TMemBereich area, int32_t first, TSymUdtSegmentList& segments,
                        bool clearFirst, int32_t minGap, const TAlignOrder& profile, bool fillToEnd, int32_t endByte,
                        int32_t /*startByte*/, int32_t last, std::vector<std::string>* dump) {
    TLayoutWalk walk(true, 0);
    WalkRows(walk, rows, first, last, 0);
    walk.CompleteWord(profile.FRecAlignment == alDWord);
    if (fillToEnd) walk.CompleteToEnd(true, endByte);
    // One entry per byte (the first), placeholders of unused bytes left out.
    std::vector<TSymUdtLine> entries;
    for (const TSymUdtLine& l : walk.Lines) {
        if (l.Name.find("UnusedDummy") != std::string::npos) continue;
        if (std::any_of(entries.begin(), entries.end(), [&](const TSymUdtLine& e) { return e.Byte == l.Byte; })) continue;
        entries.push_back(l);
        if (dump) {
            char line[160];
            TParaTyp t;
            t.ParaTypI = l.Typ;
            std::snprintf(line, sizeof line, "%-6s %-4d %s", ParaTypToStr(t).c_str(), l.Byte, l.Name.c_str());
            dump->emplace_back(line);
        }
    }
    if (clearFirst) segments.Clear();
    if (entries.empty()) return;
    const bool byteAligned = segments.AlignOrder.FRecAlignment == alByte && segments.AlignOrder.FMinSize == alByte;
    TSymUdtSegment cur{area, entries[0].Byte, entries[0].Byte + TypBytes(entries[0].Typ) - 1, 0, 0};
    for (std::size_t k = 1; k < entries.size(); ++k) {
        const TSymUdtLine& e = entries[k];
        const bool oddBig = TypBytes(e.Typ) > 1 && e.Byte % 2 != 0;
        if (oddBig && !byteAligned) {
            segments.AddSymUdtSegment(cur.MemBereich, cur.StartByte, cur.EndByte);
            std::string areaName;
            MemBereichToStr(area, areaName);
            throw EBigAndOddAndNotByteAligned(
                "In the symbol table there are word or dword operands beginning\r\nat an odd address: " + areaName + " " +
                std::to_string(e.Byte) + "\r\n" + "These operands are processed correctly only, if Alignment and\r\n" +
                "MinSize of " + segments.NameOfProcessImage + " are switched to byte.\r\n" + "Repeat \"" + "Erstellen" +
                "\" once again, please.");
        }
        if (oddBig || e.Byte - cur.EndByte > minGap) {
            segments.AddSymUdtSegment(cur.MemBereich, cur.StartByte, cur.EndByte);
            cur.StartByte = e.Byte;
        }
        cur.EndByte = e.Byte + TypBytes(e.Typ) - 1;
    }
    segments.AddSymUdtSegment(cur.MemBereich, cur.StartByte, cur.EndByte);
    if (dump) segments.Dump(*dump);
}

int32_t SymEntriesFromUdt(const TSymAusUdtData& data) {
    if (!data.FValid || !data.FUdtStruct) return 0;
    // Walk a copy: expanding changes what the declaration shows.
    std::unique_ptr<TS7List> udt = TS7List::DoubleS7List(*data.FUdtStruct, nullptr);
    udt->AlleExpandieren();
    int32_t added = 0;
    for (int32_t k = 0; k < udt->ShowCount(); ++k) {
        const TS7DL* line = udt->GetShowItems(k);
        if (!line) continue;
        switch (line->Code()) {
        case BoolTyp: case ByteTyp: case CharTyp: case IntTyp: case WordTyp: case DateTyp: case S5TimeTyp:
        case DWordTyp: case DIntTyp: case RealTyp: case S7TimeTyp: case LREALtyp: case OktoTyp: break;
        default: continue;
        }
        std::string name = line->FDeklaName;
        for (const TS7List* owner = line->FOwnerDeklaB; owner && owner->FOwnerDL; owner = owner->FOwnerDL->FOwnerDeklaB)
            name = owner->FOwnerDL->FDeklaName + "." + name;
        auto row = std::make_unique<TVarInfo>();
        row->SetSymStr((data.FPreFix + name).substr(0, 24));
        row->FAdres.Opt = ParaTypToOpt(line->FParaTyp, data.FMemBer);
        row->FAdres.ByteNr = static_cast<uint16_t>(line->ByteNr + data.FStartByte);
        row->FAdres.BitNr = line->BitNr;
        row->FTyp = line->FParaTyp;
        row->SetKom(line->FKommentar);
        if (GlobalSymList().AddVarInfo(std::move(row), true) >= 0) ++added;
    }
    return added;
}
