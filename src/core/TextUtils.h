#pragma once
// Small text helpers of the PLC side: words, quotes, identifiers, name corrections,
// dotted names, literal prefixes and file names. Texts are UTF-8; positions are byte
// offsets from 0.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// --- words and blanks -------------------------------------------------------------------

std::string FirstWord(std::string_view text);               // blanks and tabs delimit
std::string PadRight(std::string_view text, std::size_t width);  // width in characters
std::string RemoveBlanks(std::string_view text);            // without blanks and tabs
// The lines of a text: split at LF, a CR before it dropped; a last line without LF counts.
std::vector<std::string> SplitTextLines(std::string_view text);

namespace korvex {
std::string CollapseBlanks(std::string_view text);          // each run of blanks (not tabs) as one
}  // namespace korvex

// Without blanks and tabs, except inside double quotes and in the rest after a "#".
void RemoveBlanksOutsideQuotes(std::string_view text, std::string& result);
// Moves pos past blanks (not tabs); true when a character remains there.
bool SkipSpacesAt(std::string_view text, std::size_t& pos);
void StripHash(std::string_view text, std::string& result);  // without a leading "#"
std::string StripLeadingZeros(std::string_view text);        // "007" gives "7", "000" gives "0"

// --- quotes -----------------------------------------------------------------------------

// "ab"c gives abc: a leading double quote and the next one removed; unchanged without one.
std::string Unquote(std::string_view text);
// Unquote unless the quoted part holds a blank, ")", ".", "/" or ";".
std::string UnquoteIfPlain(std::string_view text);
// Unquote when the text holds a double quote and otherwise only letters, digits and "_".
std::string UnquoteIdentifier(std::string_view text);
// 'abc'x gives abc; a text without a leading single quote (or without its closing one)
// stays as it is.
std::string UnquoteSingle(std::string_view text);
// 'abc' and ''abc'' give abc: matching single quotes around the text, repeatedly.
std::string StripSingleQuotes(std::string_view text);

// --- identifiers ------------------------------------------------------------------------

int NonIdentCharCount(std::string_view text);         // characters other than A-Z a-z 0-9 _
std::string ReplaceUmlauts(std::string_view text);    // Ä/ä Ae, Ö/ö Oe, Ü/ü Ue, ß ss
// Quotes removed, umlauts spelled out, every other character that an identifier may not
// hold becomes "_", "_" in front of a leading digit, at most 24 characters.
std::string MakeIdentifierNoQuotes(std::string_view text);
std::string MakeIdentifierNoDigit(std::string_view text);  // no length limit
std::string MakeIdentifierShort(std::string_view text);    // cut to 24, no digit rule

// --- name corrections -------------------------------------------------------------------

// A name part as it was written and as it is to be written instead (filled by the operand
// reader when it recognises a misspelt symbol).
struct RCorrName {
    std::string FWrong;
    std::string FCorr;
};
void ClearCorrName(RCorrName& corr);
inline void ClearRCorrName(RCorrName& corr) { ClearCorrName(corr); }
// Replaces the first occurrence of the wrong part in the text by the corrected part;
// false (and the text unchanged) when there is nothing to correct.
bool ApplyCorrNameText(std::string& text, std::string_view wrong, std::string_view corrected);
bool ApplyCorrName(const RCorrName& corr, std::string& symbol);

// --- dotted names -----------------------------------------------------------------------

// Splits "Head.Tail" at the first dot outside double quotes (no dot: all head, empty tail).
// Raises EHeadPunktTail (TextUtilsErrors.h) "HeadPunktTail\r\n#090428_1210 <name>" for an
// unclosed quote and "...#090428_1211 <name>" for a dot without a name part before or after it.
void HeadPunktTail(std::string_view name, std::string& head, std::string& tail, bool trimTail = false);

// --- literal prefixes -------------------------------------------------------------------
// Each skips its prefix (any case, blanks allowed before and between its characters) and
// says whether it was there; without it the position is left alone.

bool ScanS5TimePrefix(std::string_view text, std::size_t& pos);    // S5T#
bool ScanTimePrefix(std::string_view text, std::size_t& pos);      // T#
bool ScanDatePrefix(std::string_view text, std::size_t& pos);      // D#
bool ScanDatePrefix2(std::string_view text, std::size_t& pos);     // D#
bool ScanDateTimePrefix(std::string_view text, std::size_t& pos);  // DT#
bool ScanHexBytePrefix(std::string_view text, std::size_t& pos);   // B#16#
bool ScanLongPrefix(std::string_view text, std::size_t& pos);      // L#
bool ScanLrPrefix(std::string_view text, std::size_t& pos);        // LR#

// --- file names -------------------------------------------------------------------------

// The file name of a path (either separator), surrounding double quotes removed, without
// its last extension.
std::string ExtractBareName(std::string_view path);
// Folder and name with one separator between them. Inside the program paths use "/"; a
// folder that already ends in "/" or "\" gets none; an empty folder gives the name alone.
std::string JoinPath(std::string_view folder, std::string_view name);
