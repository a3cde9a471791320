#pragma once
// Named entry points of numbered element and drive properties: the method record that a
// script name resolves to, the description the script window lists, and the match of a
// script name against one keyword of a module.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/UnitsFwd.h"
#include "plant/IntfInfo.h"
#include "plant/Poke.h"
#include "plc/types/OperandRecords.h"

class TModul;

// What a script name of an element or drive property resolves to: the element-method
// operand (kind by value format, byte number = poke number, bit number = sub number), the
// value's type code and the keyword's function (or, without one, a name method).
struct TMethRec {
    TAdrs Adrs;
    TParaTypI ParaTypI = NullTyp;
    TLanguageDependentName FNameFunc;
    TLanguageDependentName FNameMeth;
    // The name in the current language (FNameFunc, else FNameMeth; empty without either).
    std::string Name() const;
};

class TMethInfo {
public:
    // The keyword is kept with umlauts and sharp s as letter pairs.
    TMethInfo(std::string_view keyWord, int32_t helpContext, TReadWrite readWrite, TUnit unit, TAmorphType format,
              TMethSource source);
    std::string FMethKeyWord;
    int32_t FHelpContext;
    TReadWrite FReadWrite;
    TUnit FUnit;
    TAmorphType FFormat;
    TMethSource FMethSource;

    // The help line: keyword, access, unit, format, source in columns.
    std::string InfoString() const;
    // The STL line that reads (rwR) or writes (rwW) the method in a script; empty for rwRW.
    // A source without a script prefix raises "#110119_1038\r\nInternal Error: undefined MethSource".
    std::string AwlString(TReadWrite readWrite) const;
};

// The methods a module offers, as the script window lists them (each with its help line).
class TMethInfoList {
public:
    bool Contains(const std::string& keyWord) const;
    void Add(TMethInfo info);
    int32_t Count() const noexcept { return static_cast<int32_t>(FItems.size()); }
    const TMethInfo& Get(int32_t i) const { return FItems.at(static_cast<std::size_t>(i)); }
    // The help lines in list order.
    std::vector<std::string> Lines() const;

private:
    std::vector<TMethInfo> FItems;
};

// The operand kind of an element method with this value format (ErrOpt for formats that
// have none).
TOpt ElemMethOpt(TAmorphType format) noexcept;

// Matches a script name (upper case) against one keyword of module `m`. Without a list:
// true when the name is the keyword in the current language, with `rec` filled. With a
// list: the keyword's description is added (once) and the answer is false.
bool MatchDeklaName(const TModul& m, const std::string& nameUpper, const TLanguageDependentName& keyWord,
                    TMethInfoList* list, TMethRec& rec, TAmorphType format, TUnit unit, TReadWrite access,
                    int32_t subNr, TPokeNum pokeNr);


// A name under which scripts and declarations reach a property of a drive or element: a
// 32-bit value behind a peek or poke number, named by its keyword function.
struct TAntrDeklaName {
    std::string (*KeyWord)();
    TPokeNum Num;
    TPokeType Type;
    TUnit Unit;
    TReadWrite Access;
    // Declaration names take their help context from their number.
    int32_t HelpContext() const { return 31000 + Num; }
    // The name in any of the languages.
    bool Matches(const std::string& nameUpper) const;
};

namespace korvex {
// The entry of a name (upper case) in a table of script names, if it has one.
template <class Names>
std::optional<TAntrDeklaName> FindDeklaNameIn(const Names& names, const std::string& nameUpper) {
    for (const TAntrDeklaName& n : names)
        if (n.Matches(nameUpper)) return n;
    return std::nullopt;
}
// A module's script names resolved in the current language (or listed), in table order;
// see MatchDeklaName.
bool MatchDeklaNamesIn(const TModul& m, std::span<const TAntrDeklaName> names, const std::string& nameUpper,
                       TMethRec& rec, TMethInfoList* list);
}  // namespace korvex

// The signals of a module offered under their captions (poke number 80 for elements, 90
// for drives, the signal's index as sub number). Only signals in use are offered.
bool MatchIntfDeklaNames(const TModul& m, const std::string& nameUpper, TMethInfoList* list, TMethRec& rec);

namespace korvex {
// The user-interface language switched for a moment between German and English (from
// English to German, from any other to English), back when the scope ends.
class TToggleLanguageScope {
public:
    TToggleLanguageScope();
    ~TToggleLanguageScope();
    TToggleLanguageScope(const TToggleLanguageScope&) = delete;
    TToggleLanguageScope& operator=(const TToggleLanguageScope&) = delete;

private:
    uint8_t FSaved;
};
}  // namespace korvex
