#include "plc/types/SymbolRecords.h"

#include "core/AsciiText.h"
#include "core/MakroExceptionBase.h"
#include "core/TextUtils.h"
#include "plc/types/OperandModel.h"
#include "plc/types/OptTable.h"

#include <algorithm>

std::string SymsSymOrAbs(const TSyms& s) { return s.FSym.empty() ? s.FAbs : s.FSym; }

std::string SymsAbsText(const TSyms& s) { return s.FCanAbs == caCanAbs ? s.FAbs : s.FSym; }

std::string SymsText(const TSyms& s) {
    if (s.FCanAbs == caNurSym) return s.FSym;
    if (s.SymAbs == saSym) return s.FSym.empty() ? s.FAbs : s.FSym;
    std::string abs = SymsAbsText(s);
    return abs.empty() ? s.FSym : abs;
}

void SetSymsCanAbs(TSyms& s, TCanAbs c) {
    s.FCanAbs = c;
    if (c == caNurSym && s.FSym.empty()) s.FSym = s.FAbs;
}

void SetSymsAdrDar(TSyms& s, TAdrDar d) noexcept {
    switch (d) {
    case adAbs: case adAbsX: s.SymAbs = saAbs; break;
    case adSym: case adSymX: s.SymAbs = saSym; break;
    default: break;
    }
}

TAdrDar BoolToAdrDar(bool sym) noexcept { return sym ? adSym : adAbs; }

void SetSyms(TSyms& s, std::string_view sym, std::string_view abs, std::string_view kom) {
    s.FSym = sym;
    s.FAbs = abs;
    s.FKom = kom;
    s.SymAbs = saSym;
    s.FCanAbs = caCanAbs;
}

void SetSymsKom(TSyms& s, std::string_view kom) { s.FKom = kom; }

void ClearSyms(TSyms& s) { SetSyms(s, {}, {}, {}); }

bool SymsIsEmpty(const TSyms& s) noexcept { return s.FSym.empty() && s.FAbs.empty(); }
bool SymsHasSymbol(const TSyms& s) noexcept { return !s.FSym.empty(); }

bool SymsDiffer(const TSyms& a, const TSyms& b) noexcept {
    return a.FSym != b.FSym || a.FAbs != b.FAbs || a.FKom != b.FKom;
}

bool OperDiffers(const TOper& a, const TOper& b) noexcept {
    return !AdrsEqual(a.A, b.A) || a.A.Params != b.A.Params || SymsDiffer(a.S, b.S);
}

void PrefixSyms(TSyms& s, std::string_view prefix1, std::string_view prefix2) {
    s.FSym = std::string(prefix1) + std::string(prefix2) + SymsSymOrAbs(s);
}

TSymByteBitTyp PrefixSymByteBitTyp(const TSymByteBitTyp& r, std::string_view prefix1, std::string_view prefix2) {
    TSymByteBitTyp c = r;
    PrefixSyms(c.Syms, prefix1, prefix2);
    return c;
}

void ResetSymsWithKom(TSyms& s, std::string_view text) {
    s = TSyms{};
    s.FKom = "_" + std::string(text);
}

void MarkSymsLocal(TSyms& s) {
    if (!s.FSym.empty()) s.FSym.insert(s.FSym.begin(), '#');
}

void UnmarkSymsLocal(TSyms& s) {
    if (!s.FSym.empty() && s.FSym.front() == '#') s.FSym.erase(0, 1);
}

std::string SymsPlainName(const TSyms& s) {
    std::string n = SymsSymOrAbs(s);
    if (!n.empty() && n.front() == '#') n.erase(0, 1);
    return n;
}

void QuoteSyms(TSyms& s) {
    if (!s.FSym.empty()) s.FSym = '"' + s.FSym + '"';
}

void QuoteSymsIfNeeded(TSyms& s) {
    if (s.FSym.find_first_of(" ),/;") != std::string::npos) QuoteSyms(s);
}

void UnquoteInPlace(std::string& text) { text = Unquote(text); }

std::string UnquotedCopy(std::string_view text) { return Unquote(text); }

void StripSymsBlanks(TSyms& s) {
    s.FSym = RemoveBlanks(s.FSym);
}

void PairSymsText(const TSyms& a, const TSyms& b, std::string& symText, std::string& absText) {
    symText = SymsSymOrAbs(a) + "," + SymsSymOrAbs(b);
    absText = SymsAbsText(a) + "," + SymsAbsText(b);
}

int32_t CommaPosOutsideQuotes(std::string_view text) {
    std::size_t comma = text.find(',');
    if (comma == std::string_view::npos) return 0;
    std::size_t open = text.find('"');
    if (open == std::string_view::npos || open > comma) return static_cast<int32_t>(comma + 1);
    std::size_t close = text.find('"', open + 1);
    if (close == std::string_view::npos) throw EMakroException("Doppelte Anführungsstriche (\") fehlen");
    if (close < comma) return static_cast<int32_t>(comma + 1);
    int32_t rest = CommaPosOutsideQuotes(text.substr(close + 1));
    return rest == 0 ? 0 : rest + static_cast<int32_t>(close + 1);
}

std::string SplitBeforeComma(std::string_view text) {
    int32_t p = CommaPosOutsideQuotes(text);
    return std::string(p == 0 ? text : text.substr(0, static_cast<std::size_t>(p - 1)));
}

std::string SplitAfterComma(std::string_view text) {
    int32_t p = CommaPosOutsideQuotes(text);
    return p == 0 ? std::string() : std::string(text.substr(static_cast<std::size_t>(p)));
}

bool CheckSymbolName(std::string_view name, std::string& message) {
    message.clear();
    if (name.empty()) message = "Leeres Symbol nicht erlaubt";
    else if (!korvex::IsIdentStart(name.front()))
        message = "Symbol muss mit Buchstaben oder \"_\" anfangen";
    else if (name.back() == '_') message = "\"_\" als letztes Zeichen nicht erlaubt";
    else if (name.find("__") != std::string_view::npos) message = "Doppelter \"_\" nicht erlaubt";
    else if (!std::all_of(name.begin(), name.end(), [](char c) { return korvex::IsIdentChar(c); }))
        message = "Nur Buchstaben, Ziffern und \"_\" erlaubt.";
    return message.empty();
}


bool SearchMatch(std::string_view search, std::string_view text, TZqFindOptions options, int32_t& pos) {
    std::string t = (options & FindOpt(foMatchCase)) ? std::string(text) : korvex::UpperAscii(text);
    if (options & FindOpt(foWholeWord)) {
        pos = t == search ? 1 : 0;
    } else {
        std::size_t p = search.empty() ? std::string::npos : t.find(search);
        pos = p == std::string::npos ? 0 : static_cast<int32_t>(p + 1);
    }
    return pos != 0;
}

bool SearchMatchQuoted(std::string_view search, std::string_view text, TZqFindOptions options, int32_t& pos) {
    pos = 0;
    std::size_t open = text.find('"');
    if (open == std::string_view::npos) return false;
    std::size_t close = text.find('"', open + 1);
    if (close == std::string_view::npos) return false;
    int32_t inner = 0;
    if (!SearchMatch(search, text.substr(open + 1, close - open - 1), options, inner)) return false;
    pos = inner + static_cast<int32_t>(open + 1);
    return true;
}

void TSymsList::AddSyms(std::string_view sym, std::string_view abs, std::string_view kom) {
    TSyms s;
    s.FSym = sym;
    s.FAbs = abs;
    s.FKom = kom;
    s.SymAbs = saSym;
    s.FCanAbs = caNurSym;
    FItems.push_back(std::move(s));
}

void TSymsList::AddSyms(const TSyms& s) { FItems.push_back(s); }

TSyms TSymsList::GetSyms(std::size_t index) const { return index < FItems.size() ? FItems[index] : EmptySyms; }

bool TAdrsList::AddAdrs(const TAdrs& a) {
    if (std::any_of(FItems.begin(), FItems.end(), [&a](const TAdrs& x) { return SameAdrs(x, a); })) return false;
    FItems.push_back(a);
    return true;
}

TAdrs TAdrsList::GetAdres(std::size_t index) const noexcept { return index < FItems.size() ? FItems[index] : EmptyAdrs; }

void TAdrsList::SetAdres(std::size_t index, const TAdrs& a) noexcept {
    if (index < FItems.size()) FItems[index] = a;
}

std::string TDragObjectDL::Symbol_ggf_mit_Quote() const {
    return FDragQuelleTyp == dqSymTable ? '"' + FVollQualSym + '"' : FVollQualSym;
}
