#include "plc/types/VarInfo.h"

#include "core/AsciiText.h"
#include "core/Location.h"
#include "core/MakroException.h"
#include "core/MessageBoxes.h"
#include "core/platform/MessageQueue.h"
#include "plc/types/ConstScan.h"
#include "plc/types/DataTypes.h"
#include "plc/types/OperandAdrsText.h"
#include "plc/types/OperandModel.h"
#include "plc/types/OperandScanner.h"
#include "plc/types/PlcMessages.h"

#include <mutex>

namespace {

constexpr uint32_t CmSymbolChanged = 3269;

// Cut to at most `max` bytes without splitting a UTF-8 character.
std::string Cut(std::string_view s, std::size_t max) {
    if (s.size() <= max) return std::string(s);
    std::size_t n = max;
    while (n > 0 && (static_cast<unsigned char>(s[n]) & 0xC0) == 0x80) --n;
    return std::string(s.substr(0, n));
}

bool IsInput(TOpt o) noexcept {
    switch (o) {
    case E__Opt: case EB_Opt: case EW_Opt: case ED_Opt: case PEBOpt: case PEWOpt: case PEDOpt:
    case EO_Opt: case PEOOpt: return true;
    default: return false;
    }
}
bool IsOutput(TOpt o) noexcept {
    switch (o) {
    case A__Opt: case AB_Opt: case AW_Opt: case AD_Opt: case PABOpt: case PAWOpt: case PADOpt:
    case AO_Opt: case PAOOpt: return true;
    default: return false;
    }
}
bool IsFlag(TOpt o) noexcept { return o == M__Opt || o == MB_Opt || o == MW_Opt || o == MD_Opt || o == MO_Opt; }

}  // namespace

uint64_t TVarInfo::GetKey() const noexcept { return AdrsToKey(FAdres); }
int32_t TVarInfo::GetKeyTypSize() const noexcept { return SizeOfTOpt(FAdres.Opt); }

void TVarInfo::SetSymStr(std::string_view sym) { FSym = Cut(sym, VarSymMax); }
void TVarInfo::SetKom(std::string_view kom) { FKom = Cut(kom, VarKomMax); }

TNotifyActionSet TVarInfo::WhatChanged(const TVarInfo& other) const {
    TNotifyActionSet s;
    if (FSym != other.FSym) s |= TNotifyActionSet{naChanged, naChangedSym};
    if (!AdrsEqual(FAdres, other.FAdres)) s |= TNotifyActionSet{naChanged, naChangedAdr};
    if (FKom != other.FKom) s |= TNotifyActionSet{naChanged, naChangedKom};
    return s;
}

void TVarInfo::Assign(const TVarInfo& source, TNotifyActionSet& changes) {
    changes = WhatChanged(source);
    FAdres = source.FAdres;
    Num = source.Num;
    FSym = source.FSym;
    FTyp = source.FTyp;
    FKom = source.FKom;
    Error = source.Error;
}

void TVarInfo::NotifyTs(TNotifyActionSet actions) {
    TNotifyClass::NotifyTs(actions);
    if (!actions.Contains(naChangedSym)) return;
    // The address table hands the new symbol to the signals; the row outlives the call.
    korvex::platform::MainFormMessage m;
    m.Msg = CmSymbolChanged;
    m.Payload = std::shared_ptr<const void>(static_cast<const void*>(this), [](const void*) {});
    korvex::platform::MainFormQueue().Send(std::move(m));
}

bool TVarInfo::IstGleich(const TVarInfo& other) const noexcept {
    return AdrsEqual(FAdres, other.FAdres) && FSym == other.FSym && ParaTypEqual(FTyp, other.FTyp) &&
           FKom == other.FKom;
}

uint64_t TVarInfo::GetKeyEx() const noexcept {
    TAdrs a = FAdres;
    if (IsInput(a.Opt)) a.Opt = E__Opt;
    else if (IsOutput(a.Opt)) a.Opt = A__Opt;
    else if (IsFlag(a.Opt)) a.Opt = M__Opt;
    return AdrsToKey(a);
}

int32_t TVarInfo::GetByIndex(int32_t index) const noexcept {
    switch (index) {
    case 0: return FAdres.BitNr;
    case 1: return FAdres.ByteNr;
    case 2: return FAdres.DBNr;
    default: return 0;
    }
}

void TVarInfo::SetByIndex(int32_t index, int32_t value) noexcept {
    switch (index) {
    case 0: FAdres.BitNr = static_cast<uint16_t>(value); break;
    case 1: FAdres.ByteNr = static_cast<uint16_t>(value); break;
    case 2: FAdres.DBNr = static_cast<uint16_t>(value); break;
    default: break;
    }
}

std::string TVarInfo::GetAbsStr() const { return AdrsToOperandStr(FAdres); }

TOper TVarInfo::GetOper() const {
    TOper o;
    o.A = FAdres;
    o.S.FSym = FSym;
    o.S.FKom = FKom;
    o.S.SymAbs = saSym;
    SetSymsCanAbs(o.S, caNurSym);
    return o;
}

void TVarInfo::SetOper(const TOper& o) {
    FAdres = o.A;
    SetSymStr(o.S.FSym.empty() ? o.S.FAbs : o.S.FSym);
    SetKom(o.S.FKom);
}

bool TVarInfo::NotToImport(const TImportOptionsRec& options) const noexcept {
    const TOpt o = FAdres.Opt;
    if (IsInput(o) && !options.Import_Eing) return true;
    if (IsOutput(o) && !options.Import_Ausg) return true;
    if (IsFlag(o) && !options.Import_Merk) return true;
    if (o == UDTOpt && !options.Import_Udt) return true;
    if (o == DB_Opt && !options.Import_DB) return true;
    if (options.Import_Rest) return false;
    return !(IsInput(o) || IsOutput(o) || IsFlag(o) || o == DB_Opt || o == UDTOpt);
}

void TVarInfo::ApplyOffset(const TImportOptionsRec& options, const ISymbolTableQuery& symbolTable) {
    const TOpt o = FAdres.Opt;
    if (IsOutput(o)) FAdres.ByteNr = static_cast<uint16_t>(FAdres.ByteNr + options.A_Offset);
    else if (IsInput(o)) FAdres.ByteNr = static_cast<uint16_t>(FAdres.ByteNr + options.E_Offset);
    else if (IsFlag(o)) FAdres.ByteNr = static_cast<uint16_t>(FAdres.ByteNr + options.M_Offset);
    if (FSym.empty() || (options.SymPrefix.empty() && options.SymPostFix.empty()) || symbolTable.HasAdrs(FAdres))
        return;
    std::string sym = FSym;
    if (!options.SymPrefix.empty() && (!options.ApplyPreSel || symbolTable.HasSymbol(sym)))
        sym = options.SymPrefix + sym;
    if (!options.SymPostFix.empty() && (!options.ApplyPosSel || symbolTable.HasSymbol(sym)))
        sym += options.SymPostFix;
    SetSymStr(sym);
}

void TVarInfo::ReadDataFromString(std::string_view text, int32_t column) {
    switch (column) {
    case 0: {
        std::string t = korvex::TrimBlanksAndEol(text);
        uint32_t n = 0;
        bool ok = !t.empty() && t.size() <= 10;
        for (char c : t) {
            if (!korvex::IsDigit(c)) {
                ok = false;
                break;
            }
            n = n * 10 + static_cast<uint32_t>(c - '0');
        }
        Num = ok ? n : 0;
        break;
    }
    case 1: SetSymStr(korvex::TrimBlanksAndEolRight(text)); break;
    case 2: {
        TAdrs a;
        if (korvex::ReadOperandText(text, a)) FAdres = a;
        else FAdres.Opt = O__Opt;
        break;
    }
    case 3:
        try {
            StrToParaTyp(korvex::TrimBlanksAndEol(text), FTyp);
        } catch (const EMakroException& e) {
            FTyp = TParaTyp{};
            korvex::PlcErrorBox(e.Message(), e.HelpContext(), true);
        }
        if (FTyp.ParaTypI == UdtTyp && FAdres.Opt == DB_Opt) FTyp.ParaTypI = DbUdtTyp;
        break;
    case 4: SetKom(korvex::TrimBlanksAndEolRight(text)); break;
    default: break;
    }
}

void TVarInfo::SetCdsSymbol(std::string_view symbol, const TParaTyp& typ, std::string_view comment,
                            std::string_view cdsAddress) {
    Num = 0;
    Error = false;
    SetSymStr(symbol);
    FTyp = typ;
    SetKom(comment);
    FAdres = TAdrs{};
    int32_t pos = 1;
    FAdres.Opt = ScanCdsOperandKind(cdsAddress, pos);
    uint16_t index = 0, bit = 0;
    int32_t err = 0;
    // A plain element index without ".bit" keeps bit 0.
    ScanByteBit(cdsAddress, pos, index, err, bit);
    if (err != 0) bit = 0;
    SetAdrsFromCdsIndex(FAdres, index, bit);
}

void TVarInfo::Search(TVarSearch& search) {
    auto field = [&](std::string& text, int32_t fieldNum, std::size_t maxLen) {
        int32_t at = 0;
        if (!SearchMatch(search.SearchText, text, search.Options, at)) return;
        auto place = std::make_shared<TLocationSymList>(fieldNum, static_cast<int32_t>(Num));
        auto replace = [&] {
            std::string t = text;
            t.replace(static_cast<std::size_t>(at - 1), search.SearchText.size(), search.ReplaceText);
            text = Cut(t, maxLen);
        };
        if (!(search.Options & FindOpt(foReplace))) {
            search.Found.push_back(place);
            return;
        }
        if (search.Options & FindOpt(foReplaceAll)) {
            replace();
            search.Found.push_back(place);
            return;
        }
        int32_t answer = search.Ask ? search.Ask("Ersetzen?", place) : korvex::mrNo;
        if (answer == korvex::mrCancel) throw EAbbruchDurchBenutzer("Ersetzen abgebrochen");
        if (answer == korvex::mrAll) search.Options |= FindOpt(foReplaceAll);
        if (answer == korvex::mrYes || answer == korvex::mrAll) {
            replace();
            search.Found.push_back(place);
        }
    };
    field(FSym, 1, VarSymMax);
    if (search.Options & FindOpt(foKommentare)) field(FKom, 4, VarKomMax);
}

bool TVarInfo::ByteNosAreUsed(TMemBereich area, int32_t& b0, int32_t& b1, int32_t& b2, int32_t& b3) const noexcept {
    if (OptToMemBereich(FAdres.Opt) != area) return false;
    const int32_t by = FAdres.ByteNr;
    b0 = b1 = b2 = b3 = -1;
    switch (ParaTypByteSize(FTyp)) {
    case 1: b0 = by; break;
    case 2: b0 = by, b1 = by + 1; break;
    case 4: b0 = by, b1 = by + 1, b2 = by + 2, b3 = by + 3; break;
    default: break;
    }
    return true;
}

int32_t ParaTypByteSize(const TParaTyp& t) noexcept {
    switch (t.ParaTypI) {
    case NullTyp: return 0;
    case BoolTyp: case ByteTyp: case CharTyp: case SINTtyp: case USINTtyp: case SUBSINTtyp: case SUBUSINTtyp: return 1;
    case IntTyp: case WordTyp: case DateTyp: case S5TimeTyp: case UINTtyp: case SUBINTtyp: case SUBUINTtyp: return 2;
    case DWordTyp: case DIntTyp: case RealTyp: case UDINTtyp: case SUBDINTtyp: case SUBUDINTtyp: return 4;
    // LINT and ULINT are 64-bit values like LREAL (SizeOfParaTypI says so too).
    case LINTtyp: case ULINTtyp: case LREALtyp: case OktoTyp: return 8;
    case Arr1Typ: return t.ArrByteSize;
    case StructTyp: return t.StruByteSize;
    case UdtTyp: return t.UdtByteSize;
    default: return -1;
    }
}

namespace korvex {

namespace {

std::mutex readerLock;
TOperandTextReader& Reader() {
    static TOperandTextReader reader;
    return reader;
}

bool OnlyBlanksFrom(std::string_view text, int32_t pos) {
    for (std::size_t i = static_cast<std::size_t>(pos - 1); i < text.size(); ++i)
        if (!korvex::IsBlank(text[i])) return false;
    return true;
}

// Memory, data-block, timer, counter and block operands of the symbol table.
bool BuiltInReader(std::string_view text, TAdrs& a) {
    a = TAdrs{};
    int32_t pos = 1;
    TOpt kind = ScanOperandKind(text, pos);
    uint16_t dbNr = 0;
    if (kind == DB_Opt) {
        if (!ScanWord(text, pos, dbNr)) return false;
        if (OnlyBlanksFrom(text, pos)) {
            a.Opt = DB_Opt;
            a.DBNr = dbNr;
            return true;
        }
        if (pos > static_cast<int32_t>(text.size()) || text[static_cast<std::size_t>(pos - 1)] != '.') return false;
        ++pos;
        kind = ScanOperandKind(text, pos);
        if (kind != DX_Opt && kind != DY_Opt && kind != DW_Opt && kind != DD_Opt && kind != DO_Opt) return false;
    }
    uint16_t byteNr = 0, bitNr = 0;
    switch (kind) {
    case E__Opt: case A__Opt: case M__Opt: case DX_Opt: case LX_Opt: {
        int32_t err = 0;
        if (!ScanByteBit(text, pos, byteNr, err, bitNr)) return false;
        break;
    }
    case EB_Opt: case EW_Opt: case ED_Opt: case EO_Opt: case AB_Opt: case AW_Opt: case AD_Opt: case AO_Opt:
    case MB_Opt: case MW_Opt: case MD_Opt: case MO_Opt: case PEBOpt: case PEWOpt: case PEDOpt: case PEOOpt:
    case PABOpt: case PAWOpt: case PADOpt: case PAOOpt: case DY_Opt: case DW_Opt: case DD_Opt: case DO_Opt:
    case LY_Opt: case LW_Opt: case LD_Opt: case T__Opt: case Z__Opt: case FB_Opt: case FC_Opt: case SFBOpt:
    case SFCOpt: case OB_Opt: case UDTOpt: case VATOpt:
        if (!ScanWord(text, pos, byteNr)) return false;
        break;
    default: return false;
    }
    if (!OnlyBlanksFrom(text, pos)) return false;
    a.Opt = kind;
    a.DBNr = dbNr;
    a.ByteNr = byteNr;
    a.BitNr = bitNr;
    return true;
}

}  // namespace

void SetOperandTextReader(TOperandTextReader reader) {
    std::lock_guard<std::mutex> g(readerLock);
    Reader() = std::move(reader);
}

bool ReadOperandText(std::string_view text, TAdrs& adrs) {
    TOperandTextReader reader;
    {
        std::lock_guard<std::mutex> g(readerLock);
        reader = Reader();
    }
    return reader ? reader(text, adrs) : BuiltInReader(text, adrs);
}

}  // namespace korvex
