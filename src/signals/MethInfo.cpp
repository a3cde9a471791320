#include "signals/MethInfo.h"

#include "core/AsciiText.h"
#include "core/FormatText.h"
#include "core/MakroExceptionBase.h"
#include "core/RunModes.h"
#include "core/TextUtils.h"
#include "core/Units.h"
#include "plant/El.h"
#include "plc/types/OperandModel.h"
#include "signals/AmorphType.h"
#include "signals/IntfInfo.h"
#include "signals/MethKeywords.h"

namespace korvex::kw {
namespace {
std::string InLanguage(const char* en, const char* de, const char* fr, const char* es) {
    switch (UiLanguage.load()) {
        case 2: return en;
        case 3: return fr;
        case 4: return es;
        default: return de;
    }
}
}  // namespace

#define KORVEX_METH_KEYWORD_DEF(name, en, de, fr, es) \
    std::string name() { return InLanguage(en, de, fr, es); }
KORVEX_METH_KEYWORDS(KORVEX_METH_KEYWORD_DEF)
#undef KORVEX_METH_KEYWORD_DEF

bool AnyForm(std::string (*keyWord)(), const std::string& nameUpper) {
    struct Forms {
        std::string (*Fn)();
        const char* Text[4];
    };
#define KORVEX_METH_KEYWORD_FORMS(name, en, de, fr, es) {name, {en, de, fr, es}},
    static const Forms table[] = {KORVEX_METH_KEYWORDS(KORVEX_METH_KEYWORD_FORMS)};
#undef KORVEX_METH_KEYWORD_FORMS
    for (const Forms& f : table) {
        if (f.Fn != keyWord) continue;
        for (const char* t : f.Text)
            if (nameUpper == t) return true;
        return false;
    }
    return false;
}
}  // namespace korvex::kw

std::string TMethRec::Name() const {
    if (FNameFunc) return FNameFunc();
    if (FNameMeth) return FNameMeth();
    return {};
}

TMethInfo::TMethInfo(std::string_view keyWord, int32_t helpContext, TReadWrite readWrite, TUnit unit,
                     TAmorphType format, TMethSource source)
    : FMethKeyWord(ReplaceUmlauts(keyWord)),
      FHelpContext(helpContext),
      FReadWrite(readWrite),
      FUnit(unit),
      FFormat(format),
      FMethSource(source) {}

namespace {

const char* AccessText(TReadWrite rw) {
    switch (rw) {
        case rwR: return "r";
        case rwW: return "w";
        case rwRW: return "r/w";
    }
    return "???";
}

const char* SourceText(TMethSource s) {
    switch (s) {
        case msElement: return "Element";
        case msAntrieb: return "Drive";
        case msElemIntf: return "ElemIntf";
        case msAntrIntf: return "DriveIntf";
        case msUnKnown: break;
    }
    return "unknown";
}

}  // namespace

std::string TMethInfo::InfoString() const {
    return korvex::FormatText("%-20s %-3s  %-8s %-5s %-9s", {FMethKeyWord, AccessText(FReadWrite), UnitText(FUnit),
                                                              AmorphTypeName(FFormat), SourceText(FMethSource)});
}

std::string TMethInfo::AwlString(TReadWrite readWrite) const {
    std::string prefix;
    switch (FMethSource) {
        case msElement: case msAntrieb: prefix = "#Element"; break;
        case msElemIntf: case msAntrIntf: prefix = "#IntfPanel"; break;
        case msUnKnown: throw EMakroException("#110119_1038\r\nInternal Error: undefined MethSource");
    }
    const bool bit = FFormat == atBit;
    const std::string operand =
        bit ? korvex::FormatText(" %s.%s  ", {prefix, FMethKeyWord})
            : korvex::FormatText(" %s.%s   // [%s, %s]", {prefix, FMethKeyWord, UnitText(FUnit), AmorphTypeName(FFormat)});
    switch (readWrite) {
        case rwR: return (bit ? "      LD " : "      L  ") + operand;
        case rwW: return (bit ? "      = " : "      T  ") + operand;
        case rwRW: break;
    }
    return {};
}

bool TMethInfoList::Contains(const std::string& keyWord) const {
    const std::string k = ReplaceUmlauts(keyWord);
    for (const TMethInfo& i : FItems)
        if (i.FMethKeyWord == k) return true;
    return false;
}

void TMethInfoList::Add(TMethInfo info) { FItems.push_back(std::move(info)); }

std::vector<std::string> TMethInfoList::Lines() const {
    std::vector<std::string> lines;
    lines.reserve(FItems.size());
    for (const TMethInfo& i : FItems) lines.push_back(i.InfoString());
    return lines;
}

TOpt ElemMethOpt(TAmorphType format) noexcept {
    switch (format) {
        case atBit: return ElXOpt;
        case atUByte: case atSByte: case atMByte: case atHByte: case atCByte: case atASCII: return ElBOpt;
        case atUWord: case atSWord: case atMWord: case atHWord: case atCWord: return ElWOpt;
        case atUDWord: case atSDWord: case atMDWord: case atHDWord: case atCDWord: case atSingle: return ElDOpt;
        case atOkto: case atReal: return ElOOpt;
        default: return ErrOpt;
    }
}

namespace {

// The value's type code; byte formats read as BYTE, characters as CHAR.
TParaTypI FormatTypeCode(TAmorphType format) noexcept {
    switch (format) {
        case atUByte: case atSByte: case atMByte: case atHByte: return ByteTyp;
        case atCByte: case atASCII: return CharTyp;
        case atMWord: case atHWord: case atCWord: return WordTyp;
        case atMDWord: case atHDWord: case atCDWord: return DWordTyp;
        default: return AmorphTypeToParaTypI(format);
    }
}

TMethSource SourceOf(const TModul& m, TPokeNum pokeNr) {
    if (pokeNr == pnIntfElement) return msElemIntf;
    if (pokeNr == pnIntfAntrieb) return msAntrIntf;
    // Modules are elements or drives.
    return korvex::ElOf(&m) != nullptr ? msElement : msAntrieb;
}

}  // namespace

bool MatchDeklaName(const TModul& m, const std::string& nameUpper, const TLanguageDependentName& keyWord,
                    TMethInfoList* list, TMethRec& rec, TAmorphType format, TUnit unit, TReadWrite access,
                    int32_t subNr, TPokeNum pokeNr) {
    const std::string kw = keyWord();
    if (list != nullptr) {
        if (!list->Contains(kw))
            list->Add(TMethInfo(kw, 31000 + pokeNr, access, format == atBit ? u_bool : unit, format,
                                SourceOf(m, pokeNr)));
        return false;
    }
    if (korvex::UpperAscii(ReplaceUmlauts(kw)) != nameUpper) return false;
    rec.Adrs = TAdrs{static_cast<uint16_t>(subNr), static_cast<uint16_t>(pokeNr), 0, ElemMethOpt(format), 0};
    rec.ParaTypI = FormatTypeCode(format);
    rec.FNameFunc = keyWord;
    rec.FNameMeth = {};
    return true;
}


bool TAntrDeklaName::Matches(const std::string& nameUpper) const { return korvex::kw::AnyForm(KeyWord, nameUpper); }

namespace {
TAmorphType FormatOfPokeType(TPokeType t) noexcept {
    switch (t) {
        case ptBit: case ptBitList: return atBit;
        case ptByte: case ptByteList: return atUByte;
        case ptWord: case ptWordList: return atUWord;
        case ptInt: case ptIntList: return atSWord;
        case ptDWord: case ptDWordList: return atUDWord;
        case ptDInt: case ptDIntList: return atSDWord;
        case ptReal: case ptRealList: return atSingle;
    }
    return atNone;
}
}  // namespace

bool korvex::MatchDeklaNamesIn(const TModul& m, std::span<const TAntrDeklaName> names, const std::string& nameUpper,
                               TMethRec& rec, TMethInfoList* list) {
    for (const TAntrDeklaName& n : names)
        if (MatchDeklaName(m, nameUpper, n.KeyWord, list, rec, FormatOfPokeType(n.Type), n.Unit, n.Access, 0, n.Num))
            return true;
    return false;
}

bool MatchIntfDeklaNames(const TModul& m, const std::string& nameUpper, TMethInfoList* list, TMethRec& rec) {
    const TPokeNum poke = m.IntfPokeNum();
    for (int32_t i = 0; i < m.FIntfInfos.Count(); ++i) {
        TIntfInfoBase* base = m.FIntfInfos.GetIntfInfo(i);
        const TIntfInfo* s = base ? base->AsSignal() : nullptr;
        if (s == nullptr || !s->Used()) continue;
        TLanguageDependentName name = s->IntfNameFunc();
        if (!name) continue;
        if (MatchDeklaName(m, nameUpper, name, list, rec, s->AmorphType(), u_None, rwRW, i, poke)) return true;
    }
    return false;
}

namespace korvex {
TToggleLanguageScope::TToggleLanguageScope() : FSaved(UiLanguage.load()) { UiLanguage = FSaved == 2 ? 1 : 2; }
TToggleLanguageScope::~TToggleLanguageScope() { UiLanguage = FSaved; }
}  // namespace korvex
