#include "plc/editors/QuerList.h"

#include "plc/editors/ProjectBlocks.h"

#include <algorithm>
#include <filesystem>
#include <tuple>
#include <utility>

#include "core/MakroExceptionBase.h"
#include "core/ProgressMeldung.h"
#include "core/AsciiText.h"
#include "core/TextUtils.h"
#include "plc/blocks/BlockFiles.h"
#include "plc/blocks/BlockNeighbours.h"
#include "plc/blocks/S7Bau.h"
#include "plc/blocks/S7DeklaB.h"
#include "plc/blocks/S7Netz.h"
#include "plc/blocks/SPSProgU.h"
#include "plc/cpu/CpuPropsU.h"
#include "plc/types/BlockNames.h"
#include "plc/types/OperandAdrsText.h"
#include "plc/types/OperandModel.h"
#include "plc/types/OperandText.h"

namespace korvex::editors {

namespace {


// The address as one signed number: bit in the lowest 16 bits, then byte, DB number, kind,
// and the flag byte highest.
int64_t AdrsNumber(const TAdrs& a) noexcept {
    const uint64_t u = uint64_t{a.BitNr} | (uint64_t{a.ByteNr} << 16) | (uint64_t{a.DBNr} << 32) |
                       (uint64_t{a.Opt} << 48) | (uint64_t{a.Params} << 56);
    return static_cast<int64_t>(u);
}

template <class T>
int Cmp(T a, T b) noexcept {
    return a < b ? -1 : (b < a ? 1 : 0);
}

bool SamePlace(const TAdrs& a, const TAdrs& b) noexcept {
    return a.Opt == b.Opt && a.DBNr == b.DBNr && a.ByteNr == b.ByteNr && a.BitNr == b.BitNr;
}

TCom ParameterAktion(const TS7DeklaB* callee, std::size_t pos) {
    if (!callee || pos >= callee->Count()) return partok;
    switch (callee->GetLine(pos)->FDeklaTyp) {
    case InDekla: case FInDekla: return InPTok;
    case OutDekla: case FOutDekla: return OuPTok;
    case InOutDekla: case FInOutDekla: return IOPTok;
    default: return partok;
    }
}

// The declaration line of a multi-instance named by the call's symbol text ("#Motor").
const TS7DL* MultiInstanceLine(const TS7Netz& netz, const TS7Line& l) {
    if (!netz.FDeklaB) return nullptr;
    std::string name = l.Arga.FSym;
    if (!name.empty() && name.front() == '#') name.erase(0, 1);
    for (std::size_t i = 0; i < netz.FDeklaB->Count(); ++i) {
        const TS7DL* d = netz.FDeklaB->GetLine(i);
        if (korvex::SameTextAscii(d->FDeklaName, name)) return d;
    }
    return nullptr;
}

bool IsListedCodeKind(TOpt k) { return k == FB_Opt || k == SFBOpt || k == FC_Opt || k == SFCOpt || k == OB_Opt; }

// The twelve groups of the implicit uses: area E, A, M times bit, byte, word, doubleword.
int AreaOf(TOpt o) {
    switch (o) {
    case E__Opt: case EB_Opt: case EW_Opt: case ED_Opt: return 0;
    case A__Opt: case AB_Opt: case AW_Opt: case AD_Opt: return 1;
    case M__Opt: case MB_Opt: case MW_Opt: case MD_Opt: return 2;
    default: return -1;
    }
}
int WidthOf(TOpt o) {
    switch (o) {
    case E__Opt: case A__Opt: case M__Opt: return 0;
    case EB_Opt: case AB_Opt: case MB_Opt: return 1;
    case EW_Opt: case AW_Opt: case MW_Opt: return 2;
    case ED_Opt: case AD_Opt: case MD_Opt: return 3;
    default: return -1;
    }
}

}  // namespace

int CompareQuerRec(const TQuerRec& a, const TQuerRec& b) noexcept {
    if (int c = Cmp(OptSortRank(a.Opr.A.Opt, a.Opr.A.DBNr), OptSortRank(b.Opr.A.Opt, b.Opr.A.DBNr))) return c;
    if (int c = Cmp(AdrsNumber(a.Opr.A), AdrsNumber(b.Opr.A))) return c;
    if (int c = Cmp<int>(a.BauTyp, b.BauTyp)) return c;
    if (int c = Cmp(a.BauNr, b.BauNr)) return c;
    if (int c = Cmp(a.NetzNr, b.NetzNr)) return c;
    return Cmp(a.ZeilNr, b.ZeilNr);
}

const std::string& TQuerRec::Kom() const noexcept {
    static const std::string none;
    return NetzKom ? *NetzKom : none;
}

void AddNetzToQuerList(const TS7Netz& netz, TOpt bauTyp, uint16_t bauNr, uint16_t netzNr, std::vector<TQuerRec>& out) {
    const std::shared_ptr<const std::string> kom =
        netz.NetzKommentar.empty() || netz.NetzKommentar.front().empty()
            ? nullptr
            : std::make_shared<const std::string>(netz.NetzKommentar.front());
    const TS7DeklaB* callee = nullptr;
    std::size_t paramPos = 0;
    for (int32_t i = 0; i < netz.Count(); ++i) {
        const TS7Line& l = *netz.an(i);
        auto add = [&](TAdrs a, TCom aktion) {
            TQuerRec r;
            r.Opr.S = l.Arga;
            r.Opr.A = a;
            // The operand comment is the symbol table's when the line carries none.
            if (r.Opr.S.FKom.empty()) {
                TSyms sym;
                if (korvex::BlockNeighbours().GiveSyms(a, sym, nullptr)) r.Opr.S.FKom = sym.FKom;
            }
            r.BauTyp = bauTyp;
            r.BauNr = bauNr;
            r.NetzNr = netzNr;
            r.ZeilNr = static_cast<uint16_t>(i);
            r.Aktion = aktion;
            r.NetzKom = kom;
            out.push_back(std::move(r));
        };
        try {
            if (l.O == FB_Opt || l.O == SFBOpt) {
                add(TAdrs{0, l.By(), 0, l.O, 0}, l.C);
                if (l.C == caltok) add(TAdrs{0, 0, l.P3(), DB_Opt, 0}, auftok);
            } else if (korvex::blocks::IsGlobalOperandKind(l.O) && (l.AdrArt == DiAdr || l.AdrArt == VQAdr)) {
                add(TAdrs{l.Bi(), l.By(), l.P3(), l.O, 0}, l.C == partok ? ParameterAktion(callee, paramPos) : l.C);
            } else if (l.O == IFBOpt || l.O == ISFOpt) {
                if (const TS7DL* d = MultiInstanceLine(netz, l)) add(TAdrs{0, d->ByteNr, 0, l.O, 0}, l.C);
            }
        } catch (const EMakroException&) {
            // an entry that cannot be made is left out; the walk goes on
        }
        if (l.O == FB_Opt || l.O == SFBOpt || l.O == FC_Opt || l.O == SFCOpt) {
            callee = DeklaList().GiveDekla(l.O, l.By());
            paramPos = 0;
        } else if (l.O == IFBOpt || l.O == ISFOpt) {
            const TS7DL* d = MultiInstanceLine(netz, l);
            callee = d ? DeklaList().GiveDekla(d->FParaTyp) : nullptr;
            paramPos = 0;
        } else if (l.C == partok) {
            ++paramPos;
        }
    }
}

void AddBauToQuerList(const TS7Bau& bau, std::vector<TQuerRec>& out) {
    for (int32_t n = 0; n < bau.Count(); ++n)
        AddNetzToQuerList(*bau.an(n), bau.GetBauTyp(), bau.GetBauNr(), static_cast<uint16_t>(n), out);
}

void TQuerList::Fill() {
    FreeItems();
    {
        korvex::TProgressScope progress("Querverweise", "Durchsuche");
        for (TS7Bau* bau : ProjectCodeBlocks(IsListedCodeKind)) {
            TProgressMeldung::Instance().AktBau(BauTypNrToStr(bau->GetBauTyp(), bau->GetBauNr()));
            AddBauToQuerList(*bau, FItems);
        }
    }
    if (TaktMerkerAktiv) {
        TQuerRec r;
        r.Opr.A.Opt = MB_Opt;
        r.Opr.A.ByteNr = static_cast<uint16_t>(ProgCpuProps().TaktMerker);
        r.BauTyp = O__Opt;
        r.Aktion = t__tok;
        r.NetzKom = std::make_shared<const std::string>(kTaktmerkerKom);
        FItems.push_back(std::move(r));
    }
    {
        korvex::TProgressScope progress("Querverweise", "Suche implizite Verwendungen");
        AddImplicitUses();
    }
    korvex::TProgressScope progress("Querverweise", "Sortiere");
    Sort();
}

void TQuerList::AddImplicitUses() {
    // Per area and width the uses ordered by byte, each with what an implicit use copies of
    // it (its place and action), so that a byte range is read in order without going back to
    // the entries themselves, which lie all over the list.
    struct TUse {
        int32_t Byte;
        uint32_t Index;
        TOpt BauTyp;
        TCom Aktion;
        bool RW;
        uint16_t BauNr, NetzNr, ZeilNr;
        std::shared_ptr<const std::string> Kom;
    };
    using TGroup = std::vector<TUse>;
    std::array<std::array<TGroup, 4>, 3> groups;
    for (std::size_t i = 0; i < FItems.size(); ++i) {
        const TQuerRec& r = FItems[i];
        const int area = AreaOf(r.Opr.A.Opt);
        if (area >= 0)
            groups[static_cast<std::size_t>(area)][static_cast<std::size_t>(WidthOf(r.Opr.A.Opt))].push_back(
                {r.Opr.A.ByteNr, static_cast<uint32_t>(i), r.BauTyp, r.Aktion, r.RW, r.BauNr, r.NetzNr, r.ZeilNr,
                 r.NetzKom});
    }
    for (auto& area : groups)
        for (auto& g : area)
            std::sort(g.begin(), g.end(), [](const TUse& a, const TUse& b) {
                return std::tie(a.Byte, a.Index) < std::tie(b.Byte, b.Index);
            });

    struct TRange {
        int Width;
        int From, To;  // offsets from the entry's byte
    };
    static const std::array<std::vector<TRange>, 3> kRanges = {{
        {{1, 0, 0}, {2, -1, 0}, {3, -3, 0}},  // bit: bytes, words, doublewords
        {{0, 0, 0}, {2, -1, 0}, {3, -3, 0}},  // byte: bits, words, doublewords
        {{0, 0, 1}, {1, 0, 1}, {3, -3, 1}},   // word: bits, bytes, doublewords
    }};

    // Two passes over the same ranges: the first counts, so that the list grows once.
    std::vector<std::array<std::vector<uint32_t>, 4>> doneIndex(3);  // per area and width: byte-bit keys
    auto walk = [&](auto&& onUse) {
        for (auto& area : doneIndex)
            for (auto& seen : area) seen.clear();
        const std::size_t n = FItems.size();
        for (std::size_t ei = 0; ei < n; ++ei) {
            const TAdrs& a = FItems[ei].Opr.A;
            const int area = AreaOf(a.Opt);
            const int width = WidthOf(a.Opt);
            if (area < 0 || width > 2) continue;
            auto& seen = doneIndex[static_cast<std::size_t>(area)][static_cast<std::size_t>(width)];
            const uint32_t key = (uint32_t{a.ByteNr} << 16) | a.BitNr;
            const auto pos = std::lower_bound(seen.begin(), seen.end(), key);
            if (pos != seen.end() && *pos == key) continue;
            seen.insert(pos, key);
            const int32_t v = a.ByteNr;
            for (const TRange& r : kRanges[static_cast<std::size_t>(width)]) {
                const TGroup& g = groups[static_cast<std::size_t>(area)][static_cast<std::size_t>(r.Width)];
                auto it = std::lower_bound(g.begin(), g.end(), v + r.From,
                                           [](const TUse& u, int32_t b) { return u.Byte < b; });
                for (; it != g.end() && it->Byte <= v + r.To; ++it) onUse(ei, *it);
            }
        }
    };
    std::size_t count = 0;
    walk([&count](std::size_t, const TUse&) { ++count; });
    // The list has room for all: the entries read while it grows stay where they are.
    FItems.reserve(FItems.size() + count);
    walk([this](std::size_t ei, const TUse& w) {
        TQuerRec& n = FItems.emplace_back();
        n.Opr = FItems[ei].Opr;
        n.BauTyp = w.BauTyp;
        n.BauNr = w.BauNr;
        n.NetzNr = w.NetzNr;
        n.ZeilNr = w.ZeilNr;
        n.Aktion = w.Aktion;
        n.RW = w.RW;
        n.NetzKom = w.Kom;
    });
}

void TQuerList::Sort() {
    // The keys are sorted apart from the entries, so that each entry moves once.
    struct TKey {
        int64_t Rank;
        int64_t Adr;
        uint64_t Place;  // kind, number, network and line of the block
        uint32_t Index;
    };
    std::vector<TKey> keys;
    keys.reserve(FItems.size());
    for (std::size_t i = 0; i < FItems.size(); ++i) {
        const TQuerRec& r = FItems[i];
        keys.push_back({OptSortRank(r.Opr.A.Opt, r.Opr.A.DBNr), AdrsNumber(r.Opr.A),
                        (uint64_t{r.BauTyp} << 48) | (uint64_t{r.BauNr} << 32) | (uint64_t{r.NetzNr} << 16) | r.ZeilNr,
                        static_cast<uint32_t>(i)});
    }
    // Equal entries keep their order (the index decides last).
    std::sort(keys.begin(), keys.end(), [](const TKey& a, const TKey& b) {
        return std::tie(a.Rank, a.Adr, a.Place, a.Index) < std::tie(b.Rank, b.Adr, b.Place, b.Index);
    });
    // Each entry moves to its place along the cycles of the order, without a second list.
    std::vector<bool> placed(keys.size(), false);
    for (std::size_t start = 0; start < keys.size(); ++start) {
        if (placed[start] || keys[start].Index == start) continue;
        TQuerRec held = std::move(FItems[start]);
        std::size_t to = start;
        for (;;) {
            placed[to] = true;
            const std::size_t from = keys[to].Index;
            if (from == start) break;
            FItems[to] = std::move(FItems[from]);
            to = from;
        }
        FItems[to] = std::move(held);
    }
}

int32_t TQuerList::FindOper(const TOper& oper) const {
    if (oper.A.Opt != O__Opt)
        for (std::size_t i = 0; i < FItems.size(); ++i)
            if (SamePlace(FItems[i].Opr.A, oper.A)) return static_cast<int32_t>(i);
    if (!oper.S.FSym.empty())
        for (std::size_t i = 0; i < FItems.size(); ++i)
            if (FItems[i].Opr.S.FSym == oper.S.FSym) return static_cast<int32_t>(i);
    return -1;
}

int32_t TQuerList::FindFirstOfKinds(const TOptSet& kinds) const {
    for (std::size_t i = 0; i < FItems.size(); ++i)
        if (kinds.test(FItems[i].Opr.A.Opt)) return static_cast<int32_t>(i);
    return -1;
}

TOptSet QuerKeyKinds(char key) {
    TOptSet s;
    auto with = [&s](std::initializer_list<TOpt> kinds) {
        for (TOpt k : kinds) s.set(k);
    };
    switch (key) {
    case 'E': case 'e': case 'I': case 'i': with({E__Opt, EB_Opt, EW_Opt, ED_Opt, EO_Opt}); break;
    case 'A': case 'a': case 'Q': case 'q': with({A__Opt, AB_Opt, AW_Opt, AD_Opt, AO_Opt}); break;
    case 'M': case 'm': with({M__Opt, MB_Opt, MW_Opt, MD_Opt, MO_Opt}); break;
    case 'D': case 'd': with({DB_Opt, DX_Opt, DY_Opt, DW_Opt, DD_Opt, DO_Opt}); break;
    case 'F': case 'f': with({FB_Opt, SFBOpt, FC_Opt, SFCOpt}); break;
    case 'O': case 'o': with({OB_Opt}); break;
    case 'T': case 't': with({T__Opt}); break;
    case 'C': case 'c': case 'Z': case 'z': with({Z__Opt}); break;
    default: break;
    }
    return s;
}

bool QuerWrites(TCom c) noexcept {
    switch (c) {
    case gl_tok: case s__tok: case r__tok: case t__tok: case FP_tok: case FN_tok: case SI_tok: case SV_tok:
    case SE_tok: case SA_tok: case SS_tok: case ZV_tok: case ZR_tok: case OuPTok: case IOPTok:
        return true;
    default:
        return false;
    }
}

namespace {

std::string SymbolText(const TSyms& s) { return s.FSym.empty() ? s.FAbs : s.FSym; }
std::string BauText(const TQuerRec& r) { return r.BauTyp == O__Opt ? std::string{} : BauTypNrToStr(r.BauTyp, r.BauNr); }

// Which columns of a row repeat the row before: a new operand forgets the block, a new
// block the network, a new network the line.
class TRepeatTracker {
public:
    struct TNew {
        bool Operand, Bau, Netz, Zeile;
    };
    TNew Next(const TQuerRec& r) {
        TNew n{};
        n.Operand = !FHaveAdr || !SamePlace(FAdr, r.Opr.A);
        if (n.Operand) {
            FAdr = r.Opr.A;
            FHaveAdr = true;
            FHaveBau = false;
        }
        n.Bau = !FHaveBau || FBauTyp != r.BauTyp || FBauNr != r.BauNr;
        if (n.Bau) {
            FBauTyp = r.BauTyp;
            FBauNr = r.BauNr;
            FHaveBau = true;
            FNetz = -1;
        }
        n.Netz = FNetz != r.NetzNr;
        if (n.Netz) {
            FNetz = r.NetzNr;
            FZeile = -1;
        }
        n.Zeile = FZeile != r.ZeilNr;
        FZeile = r.ZeilNr;
        return n;
    }

private:
    TAdrs FAdr{};
    bool FHaveAdr = false, FHaveBau = false;
    TOpt FBauTyp = O__Opt;
    uint16_t FBauNr = 0;
    int32_t FNetz = -1, FZeile = -1;
};

}  // namespace

std::vector<TQuerRow> QuerRows(const TQuerList& list) {
    std::vector<TQuerRow> rows;
    rows.reserve(static_cast<std::size_t>(list.Count()));
    TRepeatTracker track;
    for (int32_t i = 0; i < list.Count(); ++i) {
        const TQuerRec& r = list[i];
        const auto n = track.Next(r);
        TQuerRow row;
        row.NewOperand = n.Operand;
        if (n.Operand) {
            row.Cells[0] = AdrsToOperandStr(r.Opr.A);
            row.Cells[1] = SymbolText(r.Opr.S);
            row.Cells[7] = r.Opr.S.FKom;
        }
        if (n.Bau) row.Cells[2] = BauText(r);
        if (n.Netz) row.Cells[3] = std::to_string(r.NetzNr + 1);
        if (n.Zeile) row.Cells[4] = std::to_string(r.ZeilNr + 1);
        row.Cells[5] = ComToStr(r.Aktion);
        if (n.Netz || r.BauTyp == O__Opt) row.Cells[6] = r.Kom();
        row.Image = QuerWrites(r.Aktion) ? 1 : 0;
        rows.push_back(std::move(row));
    }
    return rows;
}

int32_t QuerGroupEnd(const TQuerList& list, int32_t first) {
    int32_t last = first;
    while (last + 1 < list.Count() && SamePlace(list[last + 1].Opr.A, list[first].Opr.A)) ++last;
    return last;
}

std::string QuerNotFoundText(const TOper& oper) {
    return "Operand '" + oper.S.FSym + "' = '" + oper.S.FAbs + "' in Querverweisliste nicht gefunden";
}

namespace {

constexpr std::array<std::size_t, 8> kPrintWidths{9, 16, 8, 8, 5, 6, 79, 79};
using TPrintWidths = std::array<std::size_t, 8>;

std::size_t Utf8Chars(std::string_view t) {
    return static_cast<std::size_t>(std::count_if(t.begin(), t.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

std::string PrintCols(const std::array<std::string, 8>& f, const TPrintWidths& w) {
    std::string s;
    for (std::size_t i = 0; i < f.size(); ++i) {
        if (i) s += '|';
        s += ::PadRight(f[i], w[i]);
    }
    return s;
}

const std::array<std::string, 8> kPrintTitles{"Operand", "Symbol", "Baustein", "Netzwerk",
                                              "Zeile",   "Aktion", "Kommentar", "Operand-Kommentar"};

// The two comment fields are as wide as their longest text (at most 79), so that a list of
// short comments fits the page.
TPrintWidths PrintWidths(const TQuerList& list) {
    TPrintWidths w = kPrintWidths;
    std::size_t kom = kPrintTitles[6].size(), opKom = kPrintTitles[7].size();
    for (int32_t i = 0; i < list.Count(); ++i) {
        kom = std::max(kom, Utf8Chars(list[i].Kom()));
        opKom = std::max(opKom, Utf8Chars(list[i].Opr.S.FKom));
    }
    w[6] = std::min(kom, kPrintWidths[6]);
    w[7] = std::min(opKom, kPrintWidths[7]);
    return w;
}

}  // namespace

std::vector<TQuerPrintLine> QuerPrintHeader(const TQuerList& list) {
    const TPrintWidths w = PrintWidths(list);
    return {{true, PrintCols(kPrintTitles, w)}, {false, PrintCols({}, w)}};
}

std::vector<TQuerPrintLine> QuerPrintLines(const TQuerList& list) {
    const TPrintWidths w = PrintWidths(list);
    std::vector<TQuerPrintLine> out;
    TRepeatTracker track;
    for (int32_t i = 0; i < list.Count(); ++i) {
        const TQuerRec& r = list[i];
        const auto n = track.Next(r);
        std::array<std::string, 8> f;
        std::string sym;
        if (n.Operand) {
            f[0] = AdrsToOperandStr(r.Opr.A);
            sym = SymbolText(r.Opr.S);
        }
        if (n.Bau) f[2] = BauText(r);
        if (n.Netz) {
            f[3] = std::to_string(r.NetzNr + 1);
            f[6] = r.Kom();
            f[7] = r.Opr.S.FKom;
        }
        f[4] = std::to_string(r.ZeilNr + 1);
        f[5] = ComToStr(r.Aktion);
        const std::size_t sw = w[1];
        f[1] = sym.substr(0, sw);
        out.push_back({false, PrintCols(f, w)});
        for (std::size_t at = sw; at < sym.size(); at += sw) {
            std::array<std::string, 8> rest;
            rest[1] = sym.substr(at, sw);
            out.push_back({false, PrintCols(rest, w)});
        }
    }
    return out;
}

void PrintQuerList(const TQuerList& list, IPlainPrinter& plain, const std::string& projectFolder) {
    plain.BeginJob("Korvex - Querverweise");
    struct TEnd {
        IPlainPrinter& P;
        ~TEnd() { P.EndJob(); }
    } end{plain};
    plain.SetPageHeader(std::filesystem::path(projectFolder).filename().string() + "\\Querverweise");
    plain.DruckBeginn();
    auto header = QuerPrintHeader(list);
    auto lines = QuerPrintLines(list);
    // The fields are padded to their widths: trailing blanks are dropped, and the font
    // shrinks (down to 6 points) until the longest line fits the page.
    std::size_t longest = 0;
    for (auto* group : {&header, &lines})
        for (auto& l : *group) {
            l.Text.erase(l.Text.find_last_not_of(' ') + 1);
            longest = std::max(longest, l.Text.size());
        }
    const int32_t size = plain.DruckSchriftGroesse(0);
    const int32_t chars = plain.CharsPerLine();
    if (chars > 0 && size > 0 && longest > static_cast<std::size_t>(chars))
        plain.DruckSchriftGroesse(std::max<int32_t>(6, static_cast<int32_t>(size * chars / static_cast<int32_t>(longest))));
    auto printHeader = [&] {
        for (const auto& l : header) l.Bold ? plain.DruckZeileFett(l.Text) : plain.DruckZeile(l.Text);
    };
    printHeader();
    for (const auto& l : lines) {
        // The column header heads every page: a new page begins with it.
        if (plain.LinesLeft() < 4) {
            plain.DruckNeueSeite();
            printHeader();
        }
        plain.DruckZeile(l.Text);
    }
}

}  // namespace korvex::editors
