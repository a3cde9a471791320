#include "plc/blocks/S7DeklaB.h"

#include <cstdio>

#include "core/AsciiText.h"
#include "core/BoundedReader.h"
#include "core/BoundedReaderErrors.h"
#include "core/ByteWriter.h"
#include "core/FormatText.h"
#include "core/Location.h"
#include "core/Meldungen.h"
#include "core/MessageBoxes.h"
#include "core/Notification.h"
#include "core/TimeStamp.h"
#include "core/platform/AtomicFile.h"
#include "core/platform/FileLookup.h"
#include "plc/blocks/BlockFiles.h"
#include "plc/blocks/BlockNeighbours.h"
#include "plc/blocks/DeklaErrors.h"
#include "plc/blocks/S7DLFile.h"
#include "plc/types/BlockNames.h"
#include "plc/types/OperandText.h"
#include "plc/types/S7Line.h"

#include <chrono>

using korvex::BoundedReader;
using korvex::ByteWriter;

namespace {

// Set when the one declaration list has gone at program end, so that declarations that other
// statics still hold do not reach into it.
bool DeklaListGone = false;

constexpr const char* TooNewText =
    "Dieser Baustein ist neuer als Ihre Version von \r\nKorvex und kann daher nicht geladen werden.";
constexpr std::size_t SectionReserveBytes = 12;
constexpr uint8_t SectionEndByte = 0x59;  // 'Y'

std::string KindLetters(TOpt kind) { return OptToStr(kind); }

// Top-level line positions and sizes, to see whether a layout pass moved anything.
std::vector<int64_t> LenList(TS7List& list) {
    std::vector<int64_t> r;
    for (const auto& l : list)
        r.push_back((static_cast<int64_t>(l->ByteNr) << 20) | (static_cast<int64_t>(l->BitNr) << 16) |
                    (l->SizeOfS7Type() & 0xFFFF));
    return r;
}

}  // namespace

// --- the declaration --------------------------------------------------------------------

TS7DeklaB::TS7DeklaB(TS7DL* ownerDL, void* bauZumDekla, TOpt bauTyp, uint16_t bauNr, TS7DeklaB* instDekla,
                     std::string debugName)
    : TS7List(ownerDL, std::move(debugName)), FBauTyp(bauTyp), FBauNr(bauNr), FBauZumDekla(bauZumDekla) {
    if (instDekla) {
        FInstDekla = instDekla;
        FInstAdr.Opt = instDekla->FBauTyp;
        FInstAdr.ByteNr = instDekla->FBauNr;
        if (instDekla->FOwnerIsUdt) FUdtInstName = instDekla->FNeuUdtName;
    }
}

TS7DeklaB::~TS7DeklaB() {
    {
        korvex::TNotificationBlock block;
        ClearLines();
    }
    if (!DeklaListGone) DeklaList().RemoveSicherOhneFree(this);
}

std::unique_ptr<TS7DeklaB> TS7DeklaB::DoubleDeklaB(const TS7DeklaB& ori, TMitOhneTemps mitOhneTemps, TS7DL* ownerDL) {
    auto d = std::make_unique<TS7DeklaB>(ownerDL, ori.FBauZumDekla, ori.FBauTyp, ori.FBauNr, nullptr, "Double");
    d->FVirgin = ori.FVirgin;
    d->FModified = ori.FModified;
    d->FSymbDar = ori.GetSymbDar();
    d->SymbInf = ori.SymbInf;
    d->FOwnerIsUdt = ori.FOwnerIsUdt;
    d->FNeuUdtName = ori.FNeuUdtName;
    d->FDebugBauNr = ori.FDebugBauNr;
    d->CopyLines(ori, mitOhneTemps);
    d->FAlignOrder = ori.FAlignOrder;
    return d;
}

bool TS7DeklaB::Virgin() {
    FVirgin = Empty();
    return FVirgin;
}

std::string TS7DeklaB::DeklaSymName() const { return GetSymsName().FSym; }

void TS7DeklaB::SaveToFile(ByteWriter& out) {
    Version = DeklaSectionVersion;
    out.I32(Version);
    out.U8(FSymbDar);
    out.Bool(SymbInf);
    out.I32(LokalDatenLenAlt);
    out.U8(FBauTyp);
    out.U16(FInstAdr.ByteNr);
    out.U8(FInstAdr.Opt);
    out.Zeros(SectionReserveBytes);
    out.F64(FDateCodeChange);
    FDateDataChange = korvex::TodayAsDateTime();
    out.F64(FDateDataChange);
    SaveS7DLToFileV33(out, *this);
    out.U8(SectionEndByte);
    FModified = false;
}

void TS7DeklaB::DeklaLoadFromFile(BoundedReader& in, TLoadMessages& messages) {
    FHatFalscheNamen = false;
    FVirgin = false;
    FModified = false;
    std::size_t before = messages.size();
    struct LoadMessageOnExit {
        TS7DeklaB& Self;
        TLoadMessages& Messages;
        std::size_t Before;
        ~LoadMessageOnExit() {
            if (Messages.size() > Before) Messages.push_back({"Lade: " + Self.NameStr(), Self.MyLocation()});
        }
    } onExit{*this, messages, before};

    uint32_t first = in.U32();
    // A block file begins with the version of its declaration section (below 256); the old
    // layout of data blocks is converted before it comes here. Anything else is no block file.
    if (first & 0xFFFFFF00u) {
        char head[16];
        std::snprintf(head, sizeof head, "0x%08X", static_cast<unsigned>(first));
        throw EMakroException(std::string("not a block file that can be read (it begins with ") + head +
                              ")\r\nIn Baustein: " + FileNameStr());
    }
    if (first > static_cast<uint32_t>(DeklaSectionVersion)) {
        ErrorBox(TooNewText);
        Abort();
    }
    // Everything is read into a scratch declaration first, so that a broken section
    // changes nothing of this one.
    TS7DeklaB tmp(FOwnerDL, FBauZumDekla, FBauTyp, FBauNr, nullptr, FDebugName);
    tmp.FOwnerIsUdt = FOwnerIsUdt;
    tmp.FNeuUdtName = FNeuUdtName;
    tmp.FDebugBauNr = FDebugBauNr;
    tmp.FAlignOrder = FAlignOrder;
    tmp.Version = static_cast<int32_t>(first);
    try {
        korvex::TDeklaLoadBudget budget;  // one total for the whole section
        uint8_t dar = in.U8();
        if (dar > adSymX) in.Fail("unknown operand display " + std::to_string(dar));
        tmp.FSymbDar = static_cast<TAdrDar>(dar);
        tmp.SymbInf = in.Bool();
        tmp.LokalDatenLenAlt = in.I32();
        uint8_t kind = in.U8();
        if (kind >= TOptCount) in.Fail("unknown block kind " + std::to_string(kind));
        tmp.FBauTyp = static_cast<TOpt>(kind);
        tmp.FInstAdr.ByteNr = in.U16();
        uint8_t instKind = in.U8();
        if (instKind >= TOptCount) in.Fail("unknown instance kind " + std::to_string(instKind));
        tmp.FInstAdr.Opt = static_cast<TOpt>(instKind);
        in.Skip(SectionReserveBytes);
        if (tmp.Version < DeklaSectionVersion) {
            LoadS7DLFromFileV32(in, tmp, tmp.FBauTyp == FC_Opt || tmp.FBauTyp == SFCOpt);
            if (tmp.FBauTyp != DB_Opt) {
                tmp.FInstAdr.ByteNr = 0;
                tmp.FInstAdr.Opt = XB_Opt;
            }
        } else {
            tmp.FDateCodeChange = in.F64();
            tmp.FDateDataChange = in.F64();
            LoadS7DLFromFileV33(in, tmp, messages, this);
        }
        if (tmp.Version >= 13) in.U8();  // end byte, not checked
    } catch (const korvex::EBoundedRead& e) {
        throw korvex::EBoundedRead(std::string(e.what()) + "\r\nIn Baustein: " + FileNameStr(), e.Position());
    } catch (const EMakroException& e) {
        throw EMakroException(std::string(e.what()) + "\r\nIn Baustein: " + FileNameStr(), e.HelpContext());
    }
    SwapLines(tmp);
    Version = tmp.Version;
    FSymbDar = tmp.FSymbDar;
    SymbInf = tmp.SymbInf;
    LokalDatenLenAlt = tmp.LokalDatenLenAlt;
    FBauTyp = tmp.FBauTyp;
    FInstAdr = tmp.FInstAdr;
    FDateCodeChange = tmp.FDateCodeChange;
    FDateDataChange = tmp.FDateDataChange;
    DoAfterLoad();
    UpdateMainDekla();
    if (FBauTyp == DB_Opt || FBauTyp == UDTOpt) {
        // The profile of a data block or type lives in the header behind the section.
        const std::size_t sectionEnd = in.Position();
        try {
            TAlignOrder order;
            if (korvex::BlockNeighbours().ReadHeaderAlignOrder(in, FBauTyp, Version, order)) {
                SetAlignOrder(order);
                UpdateMainDekla();
            }
        } catch (const std::exception&) {
            // an unreadable header leaves the profile as it was
        }
        in.Seek(sectionEnd);
    }
}

TAdrs TS7DeklaB::GiveAdrs() const { return TAdrs{0, FBauNr, 0, FBauTyp, 0}; }

TAdrs TS7DeklaB::GivePlainAdrs() const {
    TAdrs a = GiveAdrs();
    if (a.Opt == FBSOpt) a.Opt = FB_Opt;
    else if (a.Opt == FCSOpt) a.Opt = FC_Opt;
    else if (a.Opt == OBSOpt) a.Opt = OB_Opt;
    return a;
}

void TS7DeklaB::SetDeklaAlignOrderBrutal(const TAlignOrder& order) {
    TS7List::SetAlignOrderBrutal(order);
    UpdateMainDekla();
}

int32_t TS7DeklaB::LenForMemManager() { return HeapSize(); }

namespace {

// The scan of the ANY size look-ups: from the first (or first TEMP) line in order until a
// line lies beyond the byte.
template <class Hit>
int32_t ScanForAnySize(TS7DeklaB& d, uint16_t by, bool temp, Hit hit) {
    d.UpdateMainDekla();
    int32_t start = 0;
    if (temp) {
        start = d.FirstTempIdx();
        if (start < 0) return -1;
    }
    for (std::size_t i = static_cast<std::size_t>(start); i < d.Count(); ++i) {
        TS7DL* l = d.GetLine(i);
        if (l->ByteNr == by) {
            int32_t r = hit(*l);
            if (r >= 0) return r;
        }
        if (l->ByteNr > by) return -1;
    }
    return -1;
}

std::string AfterLastDot(std::string_view argu) {
    std::string name(argu);
    if (auto dot = name.rfind('.'); dot != std::string::npos) name = name.substr(dot + 1);
    if (name.size() > 100) name.resize(100);
    return name;
}

}  // namespace

int32_t TS7DeklaB::GiveArraySize(uint16_t by, bool temp, std::string_view argu) {
    const std::string name = AfterLastDot(argu);
    return ScanForAnySize(*this, by, temp, [&name](TS7DL& l) -> int32_t {
        if (l.Code() != Arr1Typ || l.FParaTyp.ArrDim != 1 || l.FDeklaName != name) return -1;
        return l.SizeOfS7Type() / 8;
    });
}

int32_t TS7DeklaB::GiveUDTSize(uint16_t by, bool temp, std::string_view argu) {
    (void)argu;  // the UDT is found by its position; the name is not compared
    return ScanForAnySize(*this, by, temp, [](TS7DL& l) -> int32_t {
        if (l.Code() != UdtTyp) return -1;
        TS7DeklaB* type = korvex::BlockNeighbours().UdtDeklaByName(GetParaTypName(l.FParaTyp));
        return type ? type->HeapSize() : -1;
    });
}

// --- names ------------------------------------------------------------------------------

std::string TS7DeklaB::NameStr() const {
    if (FBauTyp == CgvOpt) return FDeklaBName;
    if (FOwnerIsUdt) return FNeuUdtName;
    return BauOptToStr(FBauTyp) + std::to_string(FBauNr == 0 ? FDebugBauNr : FBauNr);
}

std::string TS7DeklaB::AbsBauName() const { return KindLetters(FBauTyp) + std::to_string(FBauNr); }

std::string TS7DeklaB::SymBauName() const {
    if (FOwnerIsUdt) return FNeuUdtName;
    TSyms s;
    if (korvex::BlockNeighbours().GiveSyms(GiveAdrs(), s, nullptr) && !s.FSym.empty()) return s.FSym;
    return AbsBauName();
}

std::string TS7DeklaB::GetSym_Abs_Name() const {
    TSyms s;
    bool sym = FOwnerIsUdt || (korvex::BlockNeighbours().GiveSyms(GiveAdrs(), s, nullptr) && !s.FSym.empty());
    std::string abs = KindLetters(FBauTyp) + std::to_string(FBauNr);
    return sym ? SymBauName() + " (" + abs + ")" : abs;
}

std::string TS7DeklaB::ShortAbsName() const {
    switch (FBauTyp) {
    case DB_Opt: case SDBOpt: return BauOptToStr(FBauTyp) + std::to_string(FBauNr);
    case UDTOpt: return FNeuUdtName;
    default: return "##" + std::to_string(FBauNr);
    }
}

TSyms TS7DeklaB::GetSymsName() const {
    TSyms s;
    s.FAbs = ShortAbsName();
    switch (FBauTyp) {
    case DB_Opt: korvex::BlockNeighbours().GiveSyms(TAdrs{0, 0, FBauNr, DB_Opt, 0}, s, nullptr); break;
    case CgvOpt: case OgvOpt:
        s.FSym = FDeklaBName;
        s.FAbs.clear();
        s.FKom.clear();
        break;
    default: break;
    }
    if (s.FSym.empty()) {
        s.FSym = s.FAbs;
        s.FAbs.clear();
    }
    return s;
}

TBauLocInfo TS7DeklaB::GetBauLocInfo() const {
    TBauLocInfo info;
    info.LBauName = GetSym_Abs_Name();
    info.LBauTyp = FBauTyp;
    info.LBauNr = FBauNr;
    if (FBauTyp == CgvOpt || FBauTyp == OgvOpt) info.LGlobVarName = FDeklaBName;
    return info;
}

std::shared_ptr<TLocation> TS7DeklaB::MyLocation() const { return std::make_shared<TLocationBau>(GetBauLocInfo()); }

std::shared_ptr<TLocation> TS7DeklaB::LocationDeklaB(TS7DL* line, int32_t fieldNum, const std::string& message) const {
    TBauLocInfo info = GetBauLocInfo();
    if (FBauTyp == CgvOpt) return std::make_shared<TLocationCgvDeklaB>(info, line, fieldNum, message);
    if (FBauTyp == OgvOpt) return std::make_shared<TLocationOgvDeklaB>(info, line, fieldNum, message);
    return std::make_shared<TLocationDeklaB>(info, line, fieldNum, message);
}

void TS7DeklaB::DeklaOperToSym(const TAdrs& adr, TParaTypI typ, bool isTemp, TSyms& syms) {
    if (syms.FCanAbs == caNurSym) {
        if (!syms.FSym.empty() && syms.FSym[0] == '#') syms.FSym.erase(0, 1);
        return;
    }
    std::string name;
    if (TS7DL* l = korvex::ByteBitTypToLine(*this, adr.ByteNr, adr.BitNr, typ, isTemp, &name)) {
        syms.FSym = name;
        syms.FKom = l->FKommentar;
    }
}

void TS7DeklaB::SaveToQuelle1(std::string& out) const {
    const std::string nr = std::to_string(FBauNr);
    switch (FBauTyp) {
    case FB_Opt: out += "FUNCTION_BLOCK FB " + nr + "\r\n"; break;
    case SFBOpt: out += "SPECIAL_FUNCTION_BLOCK SFB " + nr + "\r\n"; break;
    case FC_Opt: out += "FUNCTION FC " + nr + " : VOID\r\n"; break;
    case SFCOpt: out += "SPECIAL_FUNCTION SFC " + nr + " : VOID\r\n"; break;
    case OB_Opt: out += "ORGANIZATION_BLOCK OB " + nr + "\r\n"; break;
    case UDTOpt: out += "TYPE UDT " + nr + "\r\n"; break;
    default: break;
    }
}

void TS7DeklaB::SaveToQuelle2(std::string& out, const TLineSource& lineText) const {
    if (Empty()) return;
    out += "\r\n";
    bool open = false;
    TDeklaTyp prev = NullDekla;
    bool first = true;
    for (const auto& l : *this) {
        if (first || l->FDeklaTyp != prev) {
            if (open) out += "END_VAR\r\n";
            open = false;
            const char* head = nullptr;
            switch (l->FDeklaTyp) {
            case InDekla: case FInDekla: head = "VAR_INPUT"; break;
            case OutDekla: case FOutDekla: head = "VAR_OUTPUT"; break;
            case InOutDekla: case FInOutDekla: head = "VAR_IN_OUT"; break;
            case StatDekla: head = "VAR"; break;
            case TempDekla: head = "VAR_TEMP"; break;
            default: break;
            }
            if (head) {
                out += std::string(head) + "\r\n";
                open = true;
            }
            first = false;
            prev = l->FDeklaTyp;
        }
        if (lineText) lineText(*l, out);
    }
    out += "END_VAR\r\n";
}

void TS7DeklaB::SaveStructToQuelle(std::string& out, const TLineSource& lineText) const {
    out += "\r\n";
    out += "  STRUCT        \r\n";
    for (const auto& l : *this)
        if (lineText) lineText(*l, out);
    out += "  END_STRUCT ;  \r\n";
}

void IfNilThenException(const TS7DeklaB* dekla) {
    if (!dekla) throw EDeklaIsNil("#110617_0830 DeklarationsBlock nicht vorhanden.");
}

// --- the declaration list ---------------------------------------------------------------

TOpt NormalBauOpt(TOpt typ) noexcept {
    switch (typ) {
    case OBSOpt: return OB_Opt;
    case FBSOpt: case IFBOpt: return FB_Opt;
    case FCSOpt: return FC_Opt;
    case ISFOpt: return SFBOpt;
    default: return typ;
    }
}

TS7DeklaList::~TS7DeklaList() {
    ClearUpDeklaList();
    if (this == &DeklaList()) DeklaListGone = true;
}

int32_t TS7DeklaList::IndexVon(TOpt typ, uint16_t nr) const {
    TOpt n = NormalBauOpt(typ);
    for (std::size_t i = 0; i < FItems.size(); ++i) {
        const TS7DeklaB* d = FItems[i].Dekla;
        if (d->FBauNr != nr) continue;
        if (d->FBauTyp == n || (d->FBauTyp == FBSOpt && typ == FB_Opt) || (d->FBauTyp == FCSOpt && typ == FC_Opt) ||
            (d->FBauTyp == OBSOpt && typ == OB_Opt))
            return static_cast<int32_t>(i);
    }
    return -1;
}

TS7DeklaB* TS7DeklaList::GiveDekla(TOpt bauTyp, uint16_t bauNr) {
    if (int32_t i = IndexVon(bauTyp, bauNr); i >= 0) return FItems[static_cast<std::size_t>(i)].Dekla;
    try {
        switch (bauTyp) {
        case DB_Opt: case FB_Opt: case SFBOpt: case FC_Opt: case SFCOpt: case OB_Opt: case OBSOpt: case FBSOpt:
        case FCSOpt: case IFBOpt: case ISFOpt:
            if (!korvex::BlockNeighbours().LoadBlock(NormalBauOpt(bauTyp), bauNr)) return nullptr;
            if (int32_t i = IndexVon(bauTyp, bauNr); i >= 0) return FItems[static_cast<std::size_t>(i)].Dekla;
            return nullptr;
        case UDTOpt: return korvex::BlockNeighbours().UdtDeklaByNr(bauNr);
        case SDBOpt: return nullptr;
        default: ErrorBox("#131211_1018 Unbekannter Typ " + OptToStr(bauTyp)); return nullptr;
        }
    } catch (const std::exception& e) {
        // The caller sees a missing block; why it is missing goes to the message list (once).
        AddMeldung(e.what());
        return nullptr;
    }
}

TS7DeklaB* TS7DeklaList::GiveDekla(const TParaTyp& para) {
    switch (para.ParaTypI) {
    case UdtTyp: return korvex::BlockNeighbours().UdtDeklaByName(para.FParaBauName);
    case ParaFBtyp: return GiveDekla(FB_Opt, static_cast<uint16_t>(para.BauNr));
    case ParaSFBtyp: return GiveDekla(SFBOpt, static_cast<uint16_t>(para.BauNr));
    default: return GiveDekla(para.TempBauTyp, static_cast<uint16_t>(para.BauNr));
    }
}

std::unique_ptr<TS7DeklaB> TS7DeklaList::GiveBlockCopy(TOpt typ, uint16_t nr, TMitOhneTemps mitOhneTemps,
                                                       TS7DL* newOwner, const std::string& folder) {
    if (int32_t i = IndexVon(typ, nr); i >= 0)
        return TS7DeklaB::DoubleDeklaB(*FItems[static_cast<std::size_t>(i)].Dekla, mitOhneTemps, newOwner);
    std::string name = korvex::TrimBlanks(OptToStr(typ)) + std::to_string(nr);
    try {
        auto path = korvex::platform::FindFileNoCase(folder, name + ".S7");
        if (!path) return nullptr;
        std::string bytes = korvex::platform::ReadWholeFile(*path, korvex::blocks::BlockFileLimit);
        BoundedReader in(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()),
                         name + ".S7");
        TS7DeklaB tmp(nullptr, nullptr, typ, nr, nullptr, name);
        TLoadMessages scratch;
        tmp.DeklaLoadFromFile(in, scratch);
        return TS7DeklaB::DoubleDeklaB(tmp, mitOhneTemps, newOwner);
    } catch (const std::exception& e) {
        AddMeldung(e.what());
        return nullptr;
    }
}

int32_t TS7DeklaList::GiveDeklaLen(TOpt typ, uint16_t nr) {
    if (typ == UDTOpt) throw EUdtRestructError("#120323_2036");
    TS7DeklaB* d = GiveDekla(typ, nr);
    std::string name = BauTypNrToStr(typ, nr);
    if (!d) throw EBausteinFehltOdFehlerhaft(korvex::FormatText("Baustein %s fehlt oder ist fehlerhaft", {name}));
    try {
        return d->HeapSize();
    } catch (const std::exception&) {
        ErrorBox(korvex::FormatText("#110718_0604\r\nBaustein %s fehlt oder ist fehlerhaft", {name}));
        throw EBausteinFehltOdFehlerhaft(korvex::FormatText("Baustein %s fehlt oder ist fehlerhaft", {name}));
    }
}

void TS7DeklaList::PutDekla(std::unique_ptr<TS7DeklaB> neu, TMitMeldung meld) {
    if (!neu) return;
    if (neu->FOwnerIsUdt) {
        ErrorBox("#120410_0618\r\nUDT-Deklas gehören nicht mehr in die DeklaList!");
        return;
    }
    int32_t i = IndexVon(neu->FBauTyp, neu->FBauNr);
    if (i < 0) {
        FItems.push_back({neu.release(), true});
        return;
    }
    Entry& e = FItems[static_cast<std::size_t>(i)];
    if (e.Dekla == neu.get()) {
        (void)neu.release();
        return;
    }
    std::string diff = korvex::DefiDifference(*neu, *e.Dekla);
    if (neu->FBauTyp != e.Dekla->FBauTyp) diff = "chgBauTyp";
    if (!diff.empty()) {
        neu->FModified = true;
        if (meld == mmMitMeldung)
            InfoBoxFmtCourier("#141126_0924 Deklaration vom %s %d hat sich geändert\r\n" + diff,
                              {korvex::TrimBlanks(OptToStr(neu->FBauTyp)), static_cast<int32_t>(neu->FBauNr)});
    }
    TS7DeklaB* old = e.Dekla;
    bool owned = e.Owned;
    e = {neu.release(), true};
    if (owned) delete old;
}

void TS7DeklaList::Register(TS7DeklaB* dekla) {
    if (!dekla) return;
    for (const Entry& e : FItems)
        if (e.Dekla == dekla) return;
    FItems.push_back({dekla, false});
}

void TS7DeklaList::Loesche(TOpt typ, uint16_t nr) {
    if (typ == UDTOpt) return;
    int32_t i = IndexVon(typ, nr);
    if (i < 0) return;
    Entry e = FItems[static_cast<std::size_t>(i)];
    FItems.erase(FItems.begin() + i);
    if (e.Owned) delete e.Dekla;
}

void TS7DeklaList::ClearUpDeklaList() {
    korvex::TNotificationBlock block;
    while (!FItems.empty()) {
        Entry e = FItems.front();
        FItems.erase(FItems.begin());
        try {
            if (e.Owned) delete e.Dekla;
        } catch (...) {
            // a failing destructor of one declaration must not keep the others alive
        }
    }
}

void TS7DeklaList::RemoveSicherOhneFree(const TS7DeklaB* item) noexcept {
    std::erase_if(FItems, [item](const Entry& e) { return e.Dekla == item; });
}

void TS7DeklaList::UpdateAllDeklaAdrs() {
    korvex::TNotificationBlock block;
    for (std::size_t i = 0; i < FItems.size(); ++i) {
        TS7DeklaB* d = FItems[i].Dekla;
        try {
            std::vector<int64_t> before = LenList(*d);
            d->UpdateMainDekla();
            if (LenList(*d) != before) {
                WarningBox(korvex::FormatText("Die Deklaration vom %s hat sich geändert Sie sollten alle OB's neu übertragen",
                                              {d->NameStr()}));
                korvex::BlockNeighbours().BlockLayoutChanged(d->FBauTyp, d->FBauNr, d->FileNameStr());
            }
        } catch (const std::exception&) {
            // one broken declaration must not stop the others
        }
    }
}

TS7DeklaList& DeklaList() {
    static TS7DeklaList list;
    return list;
}

TS7DeklaB& DummyDekla() {
    DeklaList();  // the list must outlive the dummy, whose destructor leaves it
    static TS7DeklaB dummy(nullptr, nullptr, O__Opt, 0, nullptr, "DummyDekla");
    return dummy;
}

TOpt FileNameToBauOpt(std::string_view fileName) {
    TOpt kind = XB_Opt;
    int16_t nr = 0;
    FileNameToBauTypNr(fileName, kind, nr);
    return kind;
}

namespace korvex {

namespace {
double gPinnedSaveDate = 0;  // 0: none
}  // namespace

TPinnedSaveDate::TPinnedSaveDate(double day) : FOuter(gPinnedSaveDate) { gPinnedSaveDate = day; }

TPinnedSaveDate::~TPinnedSaveDate() { gPinnedSaveDate = FOuter; }

double TodayAsDateTime() {
    if (gPinnedSaveDate != 0) return gPinnedSaveDate;
    std::tm t = LocalTimeNow();
    using namespace std::chrono;
    sys_days day = year{t.tm_year + 1900} / month{static_cast<unsigned>(t.tm_mon + 1)} / static_cast<unsigned>(t.tm_mday);
    sys_days epoch = year{1899} / December / 30;
    return static_cast<double>((day - epoch).count());
}

}  // namespace korvex
