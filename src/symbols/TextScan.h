#pragma once
// Keyword searches and small token readers over the whole text of a tag or type source
// (L5K, CoDeSys and Omron exports). Positions are 1-based; a position behind the text is
// its end, and no reader moves past it.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace korvex::symbols {

int32_t LastPos(std::string_view sub, std::string_view text);
// 1-based position of `sub` at or after `from`; 0 when none.
int32_t FindFrom(std::string_view text, std::string_view sub, int32_t from);
// The position right behind the next occurrence of `word` at or after `from` that neither
// a letter nor "_" touches (digits count as boundaries); 0 when none or when `from` is 0.
int32_t FindWholeWord(std::string_view text, std::string_view word, int32_t from);
// Letters, digits and "_" from `pos` on; `pos` moves behind them.
std::string ReadIdentifier(std::string_view text, int32_t& pos);
// The character at a 1-based position, 0 outside the text.
char CharAt(std::string_view text, int32_t pos) noexcept;
// Raise EMakroException "#110713_1629\r\nFehlende doppelte Anführungszeichen" or
// "#110713_1632\r\nFehlende Klammer zu" when no such character lies outside quotes.
int32_t PosAfterSemicolonOutsideQuotes(std::string_view text, int32_t start);
int32_t PosAfterSemicolonOutsideAnyQuotes(std::string_view text, int32_t start);
int32_t PosAfterParenOutsideQuotes(std::string_view text, int32_t start);
void CutAfterEndTag(std::string& text);
void CutAtLastEndDatatype(std::string& text);
int32_t PosAfterColon(std::string_view text, int32_t start);
int32_t SkipSpacesTabs(std::string_view text, int32_t pos);
int32_t SkipBlanks(std::string_view text, int32_t pos);
int32_t SkipBlanksAndComments(std::string_view text, int32_t pos);
int32_t ReadQuotedString(std::string_view text, int32_t pos, std::string& value);
int32_t ReadAtAddress(std::string_view text, int32_t pos, std::string& address);
int32_t ReadAssignedQuotedValue(std::string_view text, int32_t start, std::string& value);
int32_t ReadL5kTagAttributes(std::string_view text, int32_t pos, std::string& description, std::vector<std::string>& comments);
int32_t ReadBlockComment(std::string_view text, int32_t pos, bool nesting, std::string& comment);
[[noreturn]] void RaiseNotImplemented();

}  // namespace korvex::symbols
