#include "plc/blocks/S7Netz.h"

#include "core/AsciiText.h"
#include "core/BoundedReader.h"
#include "core/ByteWriter.h"
#include "core/ErrorNumbers.h"
#include "core/FileStrings.h"
#include "core/Location.h"
#include "core/MakroException.h"
#include "core/MakroExceptionBase.h"
#include "core/MsgDlgTypes.h"
#include "core/TextUtils.h"
#include "core/platform/TextCodec.h"
#include "plc/blocks/BreakPointCodec.h"
#include "plc/blocks/S7Bau.h"
#include "plc/blocks/S7DLServices.h"
#include "plc/blocks/S7LineRefresh.h"
#include "plc/blocks/S7LineText.h"
#include "plc/types/DataTypes.h"
#include "plc/types/OperandModel.h"
#include "plc/types/ParaTyp.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>

namespace {

std::atomic<TDar> gDefaultDar{ndAWL};

// Nesting of ANY sub-lines in a file; a deeper chain is a broken file, not a program.
constexpr int kMaxAnyDepth = 4;

bool IsTypedConstKind(TOpt o) {
    switch (o) {
    case By_Opt: case In_Opt: case Lo_Opt: case Re_Opt: case Wo_Opt: case DWoOpt: case Du_Opt:
    case LReOpt: case OktOpt: case ByKOpt: case DuBOpt: case DuWOpt: case ByDOpt:
        return true;
    default:
        return false;
    }
}

std::string OperandTextOf(const TS7Line& l) { return l.Arga.FSym.empty() ? l.Arga.FAbs : l.Arga.FSym; }

// Operand text width of the line record by file version (length byte included).
std::size_t OperandFieldWidth(int32_t version) {
    if (version >= 22) return 81;
    if (version == 21) return 65;
    if (version >= 18) return 49;
    return 25;
}

std::string ToFile(std::string_view utf8, std::size_t cap) {
    std::string s = korvex::platform::Utf8ToWin1252(utf8);
    if (s.size() > cap) s.resize(cap);
    return s;
}

TOpt ConvertAltOpt(TOpt o) {
    switch (o) {
    case IXAltOpt: return IXSOpt;
    case IBAltOpt: return IBSOpt;
    case IWAltOpt: return IWSOpt;
    case IDAltOpt: return IDSOpt;
    default: return o;
    }
}

}  // namespace

bool korvex::blocks::IsGlobalOperandKind(TOpt o) noexcept {
    switch (o) {
    case A__Opt: case AB_Opt: case AD_Opt: case AW_Opt: case DB_Opt: case SDBOpt: case DD_Opt: case DW_Opt:
    case DX_Opt: case DY_Opt: case E__Opt: case EB_Opt: case ED_Opt: case EW_Opt: case FC_Opt: case SFCOpt:
    case M__Opt: case MB_Opt: case MD_Opt: case MW_Opt: case OB_Opt: case T__Opt: case Z__Opt: case OmXOpt:
    case OmBOpt: case OmWOpt: case OmDOpt: case YO_Opt: case PiOOpt: case PqOOpt: case PmOOpt: case OmOOpt:
    case PEBOpt: case PEWOpt: case PEDOpt: case PABOpt: case PAWOpt: case PADOpt: case DStOpt: case YX_Opt:
    case YB_Opt: case YW_Opt: case YD_Opt: case AO_Opt: case EO_Opt: case MO_Opt: case DO_Opt: case PAOOpt:
    case PEOOpt:
        return true;
    default:
        // The bit, byte, word and double-word kinds of the six CoDeSys areas.
        for (TOpt first : {CiXOpt, CqXOpt, CmXOpt, PiXOpt, PqXOpt, PmXOpt})
            if (o >= first && o <= first + 3) return true;
        return false;
    }
}

void korvex::blocks::SetDefaultDarstellung(TDar dar) noexcept { gDefaultDar = dar; }
TDar korvex::blocks::DefaultDarstellung() noexcept { return gDefaultDar.load(); }

std::unique_ptr<TS7Line> CopyLine(const TS7Line* l) {
    if (!l) return nullptr;
    auto n = std::make_unique<TS7Line>();
    n->C = l->C;
    n->Lbl = l->Lbl;
    n->K = l->K;
    n->Arga.FSym = l->Arga.FSym;
    n->Arga.FAbs = l->Arga.FAbs;
    n->Arga.FKom = l->Arga.FKom;
    n->AdrArt = l->AdrArt;
    n->CPULn = l->CPULn;
    n->WatchIdx = l->WatchIdx;
    n->ErrNo = l->ErrNo;
    n->O = l->O;
    n->LinePara = l->LinePara;
    n->Val = l->Val;  // By, Bi, P3, the following word and offV32
    if (l->BreakP) n->BreakP = korvex::blocks::BreakPointCodec().Clone(*l->BreakP);
    if (l->O == AnyOpt) n->AnyZeiger = CopyLine(l->AnyZeiger.get());
    return n;
}

bool LineChanged(const TS7Line* l1, const TS7Line* l2) {
    if (!l1 || !l2) return true;
    if (l1->C != l2->C || l1->Lbl != l2->Lbl || l1->K != l2->K || l1->AdrArt != l2->AdrArt) return true;
    if (l1->O != l2->O) {
        const bool konPair = (l1->O == KonOpt && IsTypedConstKind(l2->O)) || (l2->O == KonOpt && IsTypedConstKind(l1->O));
        if (!konPair) return true;
    }
    if (l1->O == O__Opt) return false;
    if (l1->O == AnyOpt) return LineChanged(l1->AnyZeiger.get(), l2->AnyZeiger.get());
    if (l1->By() != l2->By() || l1->Bi() != l2->Bi() || l1->P3() != l2->P3()) return true;
    if (static_cast<bool>(l1->BreakP) != static_cast<bool>(l2->BreakP)) return true;
    if (l1->BreakP) return korvex::blocks::BreakPointCodec().Changed(*l1->BreakP, *l2->BreakP);
    return false;
}

TS7Netz::TS7Netz(TS7DeklaB* deklaB, TWatch* watchArr)
    : FDeklaB(deklaB), FWatchArr(watchArr), Darstellung(korvex::blocks::DefaultDarstellung()) {}

TS7Netz::~TS7Netz() = default;

std::unique_ptr<TS7Netz> TS7Netz::Double(const TS7Netz& ori, TS7DeklaB* newDeklaB, TWatch* newWatchArr) {
    auto n = std::make_unique<TS7Netz>(newDeklaB, newWatchArr);
    n->Darstellung = ori.Darstellung;
    n->NetzKommentar = ori.NetzKommentar;
    n->Uberschrift = ori.Uberschrift;
    if (ori.FupBreak) n->FupBreak = korvex::blocks::BreakPointCodec().Clone(*ori.FupBreak);
    for (const auto& l : ori.FLines) n->FLines.push_back(CopyLine(l.get()));
    return n;
}

TS7Line* TS7Netz::Add(std::unique_ptr<TS7Line> line) {
    FLines.push_back(std::move(line));
    return FLines.back().get();
}

TS7Line* TS7Netz::Insert(int32_t index, std::unique_ptr<TS7Line> line) {
    if (index < 0) index = 0;
    if (index > Count()) index = Count();
    return FLines.insert(FLines.begin() + index, std::move(line))->get();
}

void TS7Netz::DeleteLine(int32_t znr) {
    if (znr >= 0 && znr < Count()) FLines.erase(FLines.begin() + znr);
}

void TS7Netz::ClearLines() { FLines.clear(); }

void TS7Netz::AddSSS() {
    auto l = std::make_unique<TS7Line>();
    l->C = ssstok;
    Add(std::move(l));
}

void TS7Netz::AddCallFcLine(uint16_t callFcNr) {
    auto l = std::make_unique<TS7Line>();
    l->C = caltok;
    l->O = FC_Opt;
    l->SetBy(callFcNr);
    l->Arga.FAbs = "FC" + std::to_string(callFcNr);
    Add(std::move(l));
}

void TS7Netz::InsertParameterLine(int32_t znr) {
    auto l = std::make_unique<TS7Line>();
    l->C = partok;
    Insert(znr, std::move(l));
}

bool TS7Netz::LineIsLeer(int32_t i) const {
    if (i >= Count() || i < 0) return true;
    const TS7Line& l = *FLines[static_cast<std::size_t>(i)];
    return l.C == lertok && RemoveBlanks(l.K).empty();
}

bool TS7Netz::LinesAreLeer() const { return FLines.empty() || (Count() == 1 && LineIsLeer(0)); }

bool TS7Netz::KomIsLeer() const {
    for (const auto& s : NetzKommentar)
        if (!std::all_of(s.begin(), s.end(), [](char c) { return korvex::IsBlankOrEol(c); })) return false;
    return true;
}

int32_t TS7Netz::NoCR(int32_t znr) const {
    if (znr < 0 || znr >= Count() - 1) return 0;
    if (an(znr)->C == caltok) return 1;
    if (an(znr + 1)->C == partok) return 2;
    return 0;
}

bool TS7Netz::IsPara(int32_t znr) const { return znr >= 0 && znr < Count() && an(znr)->C == partok; }

bool TS7Netz::IsHilfsVar(const TS7Line& line) const {
    return line.O == LX_Opt && FDeklaB && line.By() >= FDeklaB->ByteTempLen();
}

int32_t TS7Netz::FindCpuLine(int32_t errLin) const {
    int32_t best = 0;
    int64_t bestDiff = -1;
    for (int32_t i = 0; i < Count(); ++i) {
        const int64_t d = std::llabs(static_cast<int64_t>(an(i)->CPULn) - errLin);
        if (bestDiff < 0 || d < bestDiff) {
            bestDiff = d;
            best = i;
        }
    }
    return best;
}

bool TS7Netz::HatBreakPoint() const {
    if (FupBreak) return true;
    for (const auto& l : FLines)
        if (l->BreakP) return true;
    return false;
}

bool TS7Netz::HatFehlerhafteZeile() const {
    for (const auto& l : FLines)
        if (l->ErrNo != 0) return true;
    return false;
}

int32_t TS7Netz::GetFirstLocalVar() const { return FDeklaB ? FDeklaB->ByteTempLen() : 0; }

bool TS7Netz::OperExists(const TAdrs& adr) const {
    for (const auto& l : FLines)
        if (l->AdrArt == DiAdr && l->O == adr.Opt && l->By() == adr.ByteNr && l->Bi() == adr.BitNr &&
            l->P3() == adr.DBNr)
            return true;
    return false;
}

bool TS7Netz::CheckFbFcCall(TOpt bauTyp, uint16_t bauNr) const {
    for (const auto& l : FLines)
        if (l->C == caltok && l->O == bauTyp && l->By() == bauNr) return false;
    return true;
}

bool TS7Netz::GetWatchNeu() const {
    if (!FWatchArr) return false;
    for (int32_t i = 0; i < Count() && i < kWatchEntries; ++i)
        if (WatchGet(FWatchArr[i].WatchNeu) != wnNeu) return false;
    return true;
}

void TS7Netz::SetWatchNeu(bool value) {
    if (!FWatchArr) return;
    for (int32_t i = 0; i < Count() && i < kWatchEntries; ++i) WatchPut(FWatchArr[i].WatchNeu, value ? wnNeu : wnAlt);
}

void TS7Netz::ShiftLocalVars(uint16_t old, int32_t delta) {
    for (auto& l : FLines) {
        if ((l->O == LD_Opt || l->O == LW_Opt || l->O == LX_Opt || l->O == LY_Opt) && l->By() >= old)
            l->SetBy(static_cast<uint16_t>(l->By() + delta));
    }
}

std::string TS7Netz::NetzOperToStr(const TS7Line& line) const {
    if (FDeklaB && FDeklaB->GetSymbDar() != adAbs) return OperandTextOf(line);
    if (!korvex::TrimBlanks(line.Arga.FAbs).empty()) return line.Arga.FAbs;
    return line.Arga.FSym;
}

bool TS7Netz::Suche(const std::string& s, int32_t& zeilNr, bool forward) const {
    int32_t i = zeilNr;
    if (i > Count() - 1) i = Count() - 1;
    if (i < 0) return false;
    for (; i >= 0 && i < Count(); i += forward ? 1 : -1) {
        if (NetzOperToStr(*an(i)).find(s) != std::string::npos) {
            zeilNr = i;
            return true;
        }
    }
    return false;
}

void TS7Netz::Search(TSearchDaten& data, int32_t netzNr, const TBauLocInfo& info) {
    const auto has = [&](TZqFindOption o) { return (data.FindOptions & FindOpt(o)) != 0; };
    // One text of a line; true when it was replaced (text then holds the new one).
    const auto step = [&](int32_t lineNr, std::string& text) {
        int32_t pos = 0;
        if (!SearchMatch(data.text, text, data.FindOptions, pos)) return false;
        if (!has(foReplace)) {
            data.LocationList.push_back(std::make_shared<TLocationS7Editor>(text, lineNr, netzNr, info));
            return false;
        }
        if (!has(foReplaceAll)) {
            TLocationS7Editor ask(text, lineNr, netzNr, info);
            switch (ask.DialogResult("Ersetzen ?", korvex::mrCancel)) {
            case korvex::mrCancel: throw EAbbruchDurchBenutzer("Ersetzen abgebrochen");
            case korvex::mrYes: break;
            case korvex::mrAll: data.FindOptions |= FindOpt(foReplaceAll); break;
            default: return false;
            }
        }
        const std::size_t at = static_cast<std::size_t>(pos - 1);
        text.replace(at, std::min(data.text.size(), text.size() - at), data.Replace);
        NetzModified = true;
        data.LocationList.push_back(std::make_shared<TLocationS7Editor>(text, lineNr, netzNr, info));
        return true;
    };
    for (int32_t i = 0; i < Count(); ++i) {
        TS7Line& l = *an(i);
        std::string operand = OperandTextOf(l);
        if (step(i, operand)) {
            l.Arga.FSym = operand;
            l.Arga.FAbs.clear();
            l.ErrNo = 0;
        }
        if (has(foKommentare)) {
            std::string kom = l.K;
            if (step(i, kom)) l.K = kom;
        }
    }
}

namespace {

bool IsAddressableKind(TOpt o) {
    switch (o) {
    case DB_Opt: case SDBOpt: case FC_Opt: case SFCOpt: case OB_Opt: case T__Opt: case Z__Opt: case OmXOpt:
    case OmBOpt: case OmWOpt: case OmDOpt: case OmOOpt: case DStOpt:
        return false;
    case By_Opt: case IXSOpt: case IBSOpt: case IWSOpt: case IDSOpt: case In_Opt: case Lo_Opt: case Re_Opt:
    case Wo_Opt: case DWoOpt: case Du_Opt: case LReOpt: case OktOpt: case IOSOpt: case ErrOpt: case ByKOpt:
    case DuBOpt: case DuWOpt: case ByDOpt: case ViOOpt: case ElOOpt: case FiOOpt:
        return true;
    default:
        if ((o >= ViXOpt && o <= ViDOpt) || (o >= ElXOpt && o <= ElDOpt) || (o >= FiXOpt && o <= FiDOpt)) return true;
        return korvex::blocks::IsGlobalOperandKind(o);
    }
}

TOpt AdrArtOfNewKind(TOpt o, TAdrArt old, TAdrArt& result) {
    switch (o) {
    case DD_Opt: case DW_Opt: case DX_Opt: case DY_Opt: case DO_Opt: result = VQAdr; break;
    case A__Opt: case AB_Opt: case AD_Opt: case AW_Opt: case E__Opt: case EB_Opt: case ED_Opt: case EW_Opt:
    case M__Opt: case MB_Opt: case MD_Opt: case MW_Opt: case AO_Opt: case EO_Opt: case MO_Opt: result = DiAdr; break;
    default: result = old; break;
    }
    return o;
}

bool LineAddresses(const TS7Line& l, const TAdrs& a) {
    return l.O == a.Opt && l.By() == a.ByteNr && l.Bi() == a.BitNr && l.P3() == a.DBNr;
}

}  // namespace

TAdrs TS7Netz::GetLineAdr(int32_t i) const {
    if (i < 0 || i >= Count()) return EmptyAdrs;
    const TS7Line& l = *an(i);
    if (!IsAddressableKind(l.O)) return EmptyAdrs;
    return TAdrs{l.Bi(), l.By(), l.P3(), l.O, 0};
}

std::vector<TOper> TS7Netz::SymbolList() const {
    std::vector<TOper> r;
    auto add = [&r](const TAdrs& a) {
        for (const auto& o : r)
            if (AdrsToKey(o.A) == AdrsToKey(a)) return;
        TOper op;
        op.A = a;
        r.push_back(op);
    };
    for (const auto& l : FLines) {
        if (korvex::blocks::IsGlobalOperandKind(l->O) && (l->AdrArt == DiAdr || l->AdrArt == VQAdr))
            add(TAdrs{l->Bi(), l->By(), l->P3(), l->O, 0});
        if (l->O == FB_Opt || l->O == SFBOpt) {
            add(TAdrs{0, l->By(), 0, l->O, 0});
            if (l->C == caltok) add(TAdrs{0, 0, l->P3(), DB_Opt, 0});
        }
    }
    return r;
}

void TS7Netz::SammmleVerwendeteSYMBOLE(std::vector<std::string>& used) const {
    for (const auto& l : FLines) {
        if (korvex::blocks::IsGlobalOperandKind(l->O)) {
            if (l->AdrArt == DiAdr) {
                used.push_back(l->Arga.FSym);
            } else if (l->AdrArt == VQAdr) {
                used.push_back(l->Arga.FSym.substr(0, l->Arga.FSym.find('.')));
            }
        }
        if (l->O == FB_Opt || l->O == SFBOpt) {
            std::string head, tail;
            try {
                HeadPunktTail(l->Arga.FSym, head, tail);
            } catch (const EMakroException&) {
                continue;  // a misplaced quote names no block
            }
            used.push_back(head);
            if (!tail.empty()) used.push_back(tail);
        }
    }
}

void TS7Netz::ListAllBausteine(std::vector<std::string>& blocks) const {
    for (const auto& l : FLines) {
        if (korvex::blocks::IsGlobalOperandKind(l->O)) {
            if (l->AdrArt == VQAdr) blocks.push_back(l->Arga.FSym.substr(0, l->Arga.FSym.find('.')));
            else if (l->AdrArt == DiAdr && l->C == auftok) blocks.push_back(l->Arga.FSym);
        }
        if (l->O == FB_Opt || l->O == SFBOpt) {
            std::string head, tail;
            try {
                HeadPunktTail(l->Arga.FSym, head, tail);
            } catch (const EMakroException&) {
                continue;
            }
            blocks.push_back(head);
            if (!tail.empty()) blocks.push_back(tail);
        }
        if (l->O == FC_Opt || l->O == SFCOpt) blocks.push_back(l->Arga.FSym);
    }
}

bool TS7Netz::ContainsCommandLine(const TComSet& coms, const std::string& stripQuoteSym,
                                  const std::string& extractStrAbs) const {
    for (const auto& l : FLines) {
        if (!coms.test(l->C)) continue;
        if (korvex::SameTextAscii(Unquote(OperandTextOf(*l)), stripQuoteSym)) return true;
        if (korvex::SameTextAscii(RemoveBlanks(SymsAbsText(l->Arga)), extractStrAbs)) return true;
    }
    return false;
}

void TS7Netz::Umverdrahten(const std::vector<TAdrs>& aList, const std::vector<TAdrs>& bList, int32_t& counter) {
    for (auto& l : FLines) {
        if (l->AdrArt != DiAdr && l->AdrArt != VQAdr) continue;
        for (std::size_t i = 0; i < aList.size() && i < bList.size(); ++i) {
            if (!LineAddresses(*l, aList[i])) continue;
            const TAdrs& b = bList[i];
            TAdrArt art;
            l->O = AdrArtOfNewKind(b.Opt, l->AdrArt, art);
            l->AdrArt = art;
            l->SetBy(b.ByteNr);
            l->SetBi(b.BitNr);
            l->SetP3(b.DBNr);
            ++counter;
            break;
        }
    }
}

void TS7Netz::UmverdrahtenOperListe(const TOperObjList& pairs, int32_t& counter) {
    for (auto& l : FLines) {
        if (l->AdrArt != DiAdr && l->AdrArt != VQAdr) continue;
        for (std::size_t i = 0; i < pairs.Count(); ++i) {
            if (!LineAddresses(*l, pairs[i].AOper.A)) continue;
            l->Arga = pairs[i].BOper.S;
            ++counter;
            break;
        }
    }
}

bool TS7Netz::Changed(const TS7Netz& ori) const noexcept {
    try {
        if (Count() == ori.Count()) {
            for (int32_t i = 0; i < Count(); ++i)
                if (LineChanged(an(i), ori.an(i))) return true;
        } else if (!(LinesAreLeer() && ori.LinesAreLeer())) {
            return true;
        }
        if (NetzKommentar.size() != ori.NetzKommentar.size()) return true;
        for (std::size_t i = 0; i < NetzKommentar.size(); ++i) {
            if (NetzKommentar[i] == ori.NetzKommentar[i]) continue;
            if (FirstWord(NetzKommentar[i]) != FirstWord(ori.NetzKommentar[i])) return true;
        }
        return false;
    } catch (...) {
        return true;
    }
}

// ---- file records -------------------------------------------------------------------

void TS7Netz::WriteToFile(korvex::ByteWriter& out) const {
    out.U8(Darstellung);
    out.I32(Count());
    for (const auto& l : FLines) WriteLineToFile(out, *l);
    WriteFileStrings(out, NetzKommentar);
    if (FupBreak) {
        out.U8(1);
        korvex::blocks::BreakPointCodec().Write(out, *FupBreak);
    } else {
        out.U8(0);
    }
}

void TS7Netz::WriteLineToFile(korvex::ByteWriter& out, const TS7Line& l) const {
    out.U8(l.C);
    WriteFileString(out, l.K);
    out.FixedShortString(ToFile(OperandTextOf(l), 80), 80);
    if (l.O == AnyOpt && l.Lbl.size() == 5)
        out.RawString(l.Lbl);
    else
        out.FixedShortString(ToFile(l.Lbl, 4), 4);
    out.U8(l.AdrArt);
    out.U8(l.O);
    out.U16(l.By());
    out.U16(l.Bi());
    out.U16(l.P3());
    out.U16(l.W4());
    out.I32(l.CPULn);
    if (l.O == AnyOpt) {
        if (l.AnyZeiger) {
            WriteLineToFile(out, *l.AnyZeiger);
        } else {
            TS7Line empty;  // reader and writer must agree on the record
            WriteLineToFile(out, empty);
        }
    }
    out.I32(l.ErrNo);
    if (l.BreakP) {
        out.U8(1);
        korvex::blocks::BreakPointCodec().Write(out, *l.BreakP);
    } else {
        out.U8(0);
    }
}

void TS7Netz::ReadFromFile(korvex::BoundedReader& in, int32_t version, int32_t netzNr1, const TBauLocInfo& loc,
                           TLoadMessages& messages) {
    const uint8_t dar = in.U8();
    Darstellung = dar <= ndKOP ? static_cast<TDar>(dar) : ndInvalid;
    const int32_t n = in.I32();
    // Each line record takes at least 20 bytes: a count beyond the rest is a broken file.
    if (n < 0 || static_cast<std::size_t>(n) > in.Remaining() / 20)
        in.Fail("line count " + std::to_string(n) + " does not fit the file");
    for (int32_t i = 0; i < n; ++i) {
        auto l = std::make_unique<TS7Line>();
        ReadLineFromFile(in, *l, version);
        if (l->ErrNo != 0) {
            // "Netzwerk 1, Zeile 2: 620 Hier wird ein Bit-Operand erwartet (MW 2)"
            const std::string oper = OperandTextOf(*l);
            messages.push_back({"Netzwerk " + std::to_string(netzNr1) + ", Zeile " + std::to_string(i + 1) + ": " +
                                    std::to_string(l->ErrNo) + " " + ErrorNumberText(l->ErrNo) +
                                    (oper.empty() ? std::string() : " (" + oper + ")"),
                                std::make_shared<TLocationS7Editor>(oper, i, netzNr1 - 1, loc)});
        }
        FLines.push_back(std::move(l));
    }
    if (version <= 9) Uberschrift = korvex::platform::Win1252ToUtf8(in.FixedShortString(40));
    const int32_t kc = in.I32();
    if (kc < 0 || static_cast<std::size_t>(kc) > in.Remaining())
        in.Fail("comment count " + std::to_string(kc) + " does not fit the file");
    NetzKommentar.clear();
    if (version <= 9) {
        NetzKommentar.push_back(Uberschrift);
        for (int32_t i = 1; i < kc; ++i) NetzKommentar.push_back(ReadFileString(in));
    } else {
        for (int32_t i = 0; i < kc; ++i) NetzKommentar.push_back(ReadFileString(in));
    }
    if (version >= 16) {
        if (in.U8() != 0) FupBreak = korvex::blocks::BreakPointCodec().Read(in, version);
    } else if (Darstellung == ndFUP || Darstellung == ndKOP) {
        if (FLines.empty() || FLines.back()->C != ssstok) AddSSS();
    }
}

void TS7Netz::ReadLineFromFile(korvex::BoundedReader& in, TS7Line& l, int32_t version, int32_t depth) {
    if (depth > kMaxAnyDepth) in.Fail("ANY lines nested too deep");
    const uint8_t c = in.U8();
    if (c >= TComCount) in.Fail("unknown statement code " + std::to_string(c));
    l.C = static_cast<TCom>(c);
    l.K = ReadFileString(in);
    const std::size_t w = OperandFieldWidth(version);
    l.Arga.FSym = korvex::platform::Win1252ToUtf8(in.FixedShortString(w - 1));
    l.Arga.FAbs.clear();
    // The label field is read raw: a length above 4 is cleared, not refused.
    uint8_t lbl[5];
    in.Read(lbl, 5);
    l.Lbl = lbl[0] <= 4 ? korvex::platform::Win1252ToUtf8(std::string(reinterpret_cast<const char*>(lbl + 1), lbl[0]))
                        : std::string();
    const uint8_t adrArt = in.U8();
    l.AdrArt = adrArt <= PoAdr ? static_cast<TAdrArt>(adrArt) : UnAdr;
    const uint8_t o = in.U8();
    if (o >= TOptCount) in.Fail("unknown operand kind " + std::to_string(o));
    l.O = static_cast<TOpt>(o);
    l.SetBy(in.U16());
    l.SetBi(in.U16());
    l.SetP3(in.U16());
    l.SetW4(in.U16());
    if (version <= 22) {
        l.O = ConvertAltOpt(l.O);
        if (l.AdrArt == SIAdr) l.SetO3(ConvertAltOpt(l.O3()));
    }
    l.CPULn = in.I32();
    if (l.O == AnyOpt) {
        l.AnyZeiger = std::make_unique<TS7Line>();
        ReadLineFromFile(in, *l.AnyZeiger, version, depth + 1);
        ConvertV32Any(l, lbl);
    }
    if (version > 10) l.ErrNo = in.I32();
    if (version == 14) {
        (void)in.U8();
    } else if (version > 14) {
        if (in.U8() != 0) l.BreakP = korvex::blocks::BreakPointCodec().Read(in, version);
    }
    if (version <= 22) {
        std::string t;
        for (std::size_t i = 0; i < l.Arga.FSym.size(); ++i) {
            if (l.Arga.FSym[i] == '\r' && i + 1 < l.Arga.FSym.size() && l.Arga.FSym[i + 1] == '\n') {
                ++i;
                continue;
            }
            t += l.Arga.FSym[i];
        }
        l.Arga.FSym = t;
        if (t.find("##") != std::string::npos) RereadOldOperand(l);
        // Old files hold texts and fields of their own day: both are brought up to date.
        RefreshLineOper(l, FDeklaB);
    }
}

void TS7Netz::RereadOldOperand(TS7Line& l) {
    // Old files wrote some operands with leading number signs: the reader tries the text
    // and then the text without its first characters, one at a time.
    const auto& read = korvex::blocks::CodeBlockServices().ReadOperand;
    if (!read) return;  // without a reader the text is read at the next compile
    const std::string typed = l.Arga.FSym;
    std::string text = typed;
    for (;;) {
        if (read(text, l, FDeklaB)) return;
        const bool more = text.find("##") != std::string::npos || (!text.empty() && text[0] == '#');
        if (!more || text.size() <= 1) break;
        text = text.substr(1, 80);
    }
    l.O = ErrOpt;
    l.ErrNo = 282;
    l.Arga.FSym = typed;
    l.Arga.FAbs.clear();
}

void TS7Netz::ConvertV32Any(TS7Line& l, const uint8_t anyHeader[5]) {
    TS7Line* sub = l.AnyZeiger.get();
    if (!sub) return;
    LineOperToStr(*sub, FDeklaB, -1, nullptr);
    const uint8_t typCode = anyHeader[2];
    const uint16_t n = static_cast<uint16_t>((anyHeader[3] << 8) | anyHeader[4]);
    // The label field of an ANY line carries the header; it is written back as read.
    l.Lbl.assign(reinterpret_cast<const char*>(anyHeader), 5);
    if (n == 0) {
        l.Arga.FSym = sub->Arga.FSym.empty() ? sub->Arga.FAbs : sub->Arga.FSym;
        l.Arga.FAbs = sub->Arga.FAbs;
        l.AdrArt = sub->AdrArt;
        l.O = sub->O;
        l.SetBy(sub->By());
        l.SetBi(sub->Bi());
        l.SetP3(sub->P3());
        l.SetW4(sub->W4());
        if (l.K.empty()) l.K = sub->K;
        l.AnyZeiger.reset();
        return;
    }
    // Typed areas would need the symbol table to name the area; the pointer form keeps
    // the parameter exact.
    l.Arga.FAbs = "P#" + sub->Arga.FAbs + " " + ParaTypIName(AnyCodeToParaTypI(typCode)) + " " + std::to_string(n);
    l.Arga.FSym.clear();
    sub->Arga.FSym.clear();
    sub->Arga.FAbs.clear();
}
