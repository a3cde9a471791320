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
