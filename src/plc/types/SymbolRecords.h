#pragma once
// Rules for the text side of operands (which text to show, local "#" symbols, quoting,
// valid symbol names), small operand containers and the carrier objects of dragging and of
// the main-form commands.

#include "plc/types/OperandRecords.h"
#include "plc/types/ParaTyp.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>



std::string SymsSymOrAbs(const TSyms& s);
std::string SymsText(const TSyms& s);
std::string SymsAbsText(const TSyms& s);
void SetSymsCanAbs(TSyms& s, TCanAbs c);
void SetSymsAdrDar(TSyms& s, TAdrDar d) noexcept;
TAdrDar BoolToAdrDar(bool sym) noexcept;
void SetSyms(TSyms& s, std::string_view sym, std::string_view abs, std::string_view kom);
void SetSymsKom(TSyms& s, std::string_view kom);
void ClearSyms(TSyms& s);
bool SymsIsEmpty(const TSyms& s) noexcept;
bool SymsHasSymbol(const TSyms& s) noexcept;
bool SymsDiffer(const TSyms& a, const TSyms& b) noexcept;
bool OperDiffers(const TOper& a, const TOper& b) noexcept;
void PrefixSyms(TSyms& s, std::string_view prefix1, std::string_view prefix2);
TSymByteBitTyp PrefixSymByteBitTyp(const TSymByteBitTyp& r, std::string_view prefix1, std::string_view prefix2);
void ResetSymsWithKom(TSyms& s, std::string_view text);
void MarkSymsLocal(TSyms& s);
void UnmarkSymsLocal(TSyms& s);
std::string SymsPlainName(const TSyms& s);
void QuoteSyms(TSyms& s);
void QuoteSymsIfNeeded(TSyms& s);
// A text that begins with a double quote loses it and the next double quote; without a
// closing quote it stays.
void UnquoteInPlace(std::string& text);
std::string UnquotedCopy(std::string_view text);
void StripSymsBlanks(TSyms& s);
void PairSymsText(const TSyms& a, const TSyms& b, std::string& symText, std::string& absText);

// 1-based position of the first comma outside double quotes, 0 when none. Raises
// EMakroException when a double quote before the comma is not closed.
int32_t CommaPosOutsideQuotes(std::string_view text);
std::string SplitBeforeComma(std::string_view text);
std::string SplitAfterComma(std::string_view text);

bool CheckSymbolName(std::string_view name, std::string& message);

// Find options of search and replace.
enum TZqFindOption : uint8_t { foMatchCase = 0, foWholeWord = 1 };
using TZqFindOptions = uint32_t;  // bit set over TZqFindOption
constexpr TZqFindOptions FindOpt(TZqFindOption o) noexcept { return TZqFindOptions{1} << o; }

// Without foMatchCase the text is upper-cased and the search text must come upper-cased.
bool SearchMatch(std::string_view search, std::string_view text, TZqFindOptions options, int32_t& pos);
bool SearchMatchQuoted(std::string_view search, std::string_view text, TZqFindOptions options, int32_t& pos);

class TSymsList {
public:
    void AddSyms(std::string_view sym, std::string_view abs, std::string_view kom);
    void AddSyms(const TSyms& s);
    TSyms GetSyms(std::size_t index) const;
    std::size_t Count() const noexcept { return FItems.size(); }
    void Clear() noexcept { FItems.clear(); }

private:
    std::vector<TSyms> FItems;
};

class TAdrsList {
public:
    bool AddAdrs(const TAdrs& a);  // false when an equal address (SameAdrs) is listed
    TAdrs GetAdres(std::size_t index) const noexcept;
    void SetAdres(std::size_t index, const TAdrs& a) noexcept;
    std::size_t Count() const noexcept { return FItems.size(); }
    void Clear() noexcept { FItems.clear(); }

private:
    std::vector<TAdrs> FItems;
};

// An operand handed to the main form with the commands that open the address table, the
// cross references and the symbol table at it.
class TOperObj {
public:
    explicit TOperObj(const TOper& oper) : Oper(oper) {}
    TOper Oper;
};

// An old/new operand pair of the rewiring tool.
class TDoubleOper {
public:
    TDoubleOper(const TOper& a, const TOper& b) : AOper(a), BOper(b) {}
    TOper AOper;
    TOper BOper;
};

class TOperObjList {
public:
    void AddOper(const TOper& a, const TOper& b) { FItems.push_back(std::make_unique<TDoubleOper>(a, b)); }
    std::size_t Count() const noexcept { return FItems.size(); }
    const TDoubleOper& operator[](std::size_t i) const { return *FItems.at(i); }

private:
    std::vector<std::unique_ptr<TDoubleOper>> FItems;
};

enum TDragQuelle : uint8_t { dqUnKnown, dqDb, dqUdt, dqSymTable, dqAliasTable, dqCdsGlobalVar, dqOmrGlobalVar };

// The MIME type a dragged declaration line travels as between windows; its text is the
// line's fully qualified symbol.
inline constexpr const char* DeklaLineDragMime = "application/x-korvex-dekla-line";

// The payload of dragging a declaration line between editors. The source object and its
// declaration list are not owned; the GUI keeps them alive while it drags.
class TDragObjectDL {
public:
    TParaTyp FParaTyp;
    std::string FVollQualSym;
    TAdrs FAdrs;
    TDragQuelle FDragQuelleTyp = dqUnKnown;
    const void* FDragQuelleObj = nullptr;
    bool FDragAlignOrderIstRsl = false;
    const void* FReadOnlyS7DL = nullptr;

    std::string Symbol_ggf_mit_Quote() const;
};

// One PLC block file of a block list.
struct TBauFileData {
    TOpt Typ = O__Opt;
    uint16_t Nr = 0;
    std::string BauSymbol;
    std::string FileName;
    double DateTime = 0;  // file time as a day count (days since 1899-12-30)
    int64_t FileSize = 0;
    int32_t ByteSize = 0;
};

class TDragObjectBau {
public:
    TBauFileData FBauFileData;
};
