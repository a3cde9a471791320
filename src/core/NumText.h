#pragma once
// Numbers as the PLC side writes and reads them: BCD, hexadecimal, binary and checked
// decimal texts, REAL texts, S5 and IEC time texts, address texts and the locale-aware
// float readers of the property forms. Every reader refuses broken input with an
// EMakroException whose text says what was expected.

#include <cstdint>
#include <string>
#include <string_view>

// --- rounding as the program has always rounded -----------------------------------------

namespace korvex {
// Round: halves to even (the default rounding mode). Trunc: toward zero.
int64_t RoundHalfEven(double x) noexcept;
int64_t TruncTowardZero(double x) noexcept;
// RoundHalfEven into 32 bits: values beyond them give the nearer bound, NaN gives 0.
int32_t RoundHalfEvenInt32(double x) noexcept;
}  // namespace korvex

// --- BCD --------------------------------------------------------------------------------

int32_t BcdToInt(uint32_t bcd) noexcept;         // every nibble a digit, not checked
int32_t BcdWordToInt(uint16_t bcd) noexcept;     // three digits, top nibble set: negative
int32_t BcdDWordToInt(uint32_t bcd) noexcept;    // seven digits, top nibble set: negative
uint8_t ByteToBcd(uint8_t n) noexcept;           // 0..99 (higher digits are lost)
uint16_t IntToBcd(uint32_t n) noexcept;          // four digits, a fifth is lost
uint16_t IntToBcdWord(int32_t n) noexcept;       // three digits, top nibble F when negative
uint32_t IntToBcdDWord(int32_t n) noexcept;      // seven digits, top nibble F when negative
std::string BcdWordText(uint16_t bcd);           // "+123", "-45"
std::string BcdDWordText(uint32_t bcd);          // "+1234567"
std::string BcdDigits(uint32_t value);           // nibbles from the highest non-zero one
std::string BcdDigits2(uint32_t value);          // the same, at least two characters
uint16_t TextToBcdWord(std::string_view text);   // "-123" gives 0xF123
uint32_t TextToBcdDWord(std::string_view text);  // "+1234567" gives 0x01234567

// --- hexadecimal ------------------------------------------------------------------------

std::string HexByte(uint8_t v);      // "0A"
std::string HexWord(uint16_t v);     // "00FF"
std::string HexDWord(uint32_t v);    // "0000BEEF"
std::string HexByteText(uint8_t v);
std::string HexWordSpaced(uint16_t v);    // "12 34"
std::string HexDWordSpaced(uint32_t v);   // "1234 5678"
std::string HexDWordText(uint32_t v);
std::string HexDigits(uint32_t v);        // without leading zeros, "0" for 0
std::string After0x(std::string_view text);

// "FF" or "$FF"; anything else: "Hex - BYTE has to be between 0 and FF" (WORD: "... FFFF").
uint8_t HexTextToByte(std::string_view text);
uint16_t HexTextToWord(std::string_view text);
// The hexadecimal digits of the text, other characters skipped; no digit or a value above
// 32 bits: "Hex - WORD has to be between 0 and FFFF FFFF".
uint32_t HexTextToDWord(std::string_view text);

// --- checked decimal readers ------------------------------------------------------------

uint8_t TextToByteChecked(std::string_view text);    // "BYTE has to be between 0 and +255"
int8_t TextToSByteChecked(std::string_view text);    // "Signed BYTE has to be between -128 and +128"
uint16_t TextToWordChecked(std::string_view text);   // "WORD has to be between 0 and 65.535"
int16_t TextToIntChecked(std::string_view text);     // "INT has to be between -32.768 and +32.767"
uint32_t TextToDWordChecked(std::string_view text);  // "DWORD has to be between 0 and 4.294.967.295"

// --- binary -----------------------------------------------------------------------------

// Up to 8 (16) binary digits, blanks and "_" ignored.
uint8_t BinTextToByte(std::string_view text);
uint16_t BinTextToWord(std::string_view text);
// Up to 16 binary digits; every character other than 0 and 1 is skipped.
uint16_t BinTextToWord2(std::string_view text);
std::string BinDigitsGrouped(uint32_t value, bool grouped);  // "1 0000" for 16, grouped
std::string BinDigitsMin(uint64_t value, int minDigits);
std::string BinDigitsBlocks(int bits, uint64_t value);       // 8, 16, 32 or 64 digits

// --- characters and reals ---------------------------------------------------------------

std::string CharConstText(uint32_t value);    // 'AB'#0D'C'
std::string CharLiteralText(uint32_t value);  // 'ABC'
char DigitChar(int digit);                    // 0..9
std::string SingleText(float value);          // "%.7g" with a point: "1.0", "1.5e-07"

namespace korvex {
std::string SingleTextFromBits(uint32_t bits);
}  // namespace korvex

std::string DoubleText(double value);

// The text as a float once its first "." or "," is made the decimal point; the default
// when it is no number.
double StrToFloatLocal(std::string_view text, double defaultValue) noexcept;
// factor * (the text as a float, or oldSi / factor when it is none).
double TextToSiValue(std::string_view text, double factor, double oldSi) noexcept;
// Round(factor * (the text as an integer, or Round(oldValue / factor) when it is none));
// raises when the result leaves the 32-bit range.
int32_t TextToScaledInt(std::string_view text, int32_t oldValue, double factor);

// --- times ------------------------------------------------------------------------------

int64_t S5TimeToMs(uint16_t s5time) noexcept;
std::string S5TimeText(uint16_t s5time);         // "2S500MS", "0MS"
std::string TimeMsText(int64_t ms);              // "-1D2H3M4S5MS"
std::string TimeOfDayText(uint32_t msOfDay);     // "13:5:0.250"
std::string TwoDigits(int32_t n);                // "07"

// --- address texts ----------------------------------------------------------------------

std::string AdrTextBit(int32_t byteNr, int32_t bitNr);      // "4.7"
std::string AdrTextWordBit(int32_t byteNr, int32_t bitNr);  // word "." bit within the word
std::string AdrTextPlain(int32_t n);
std::string AdrTextHalf(int32_t n);      // "3.50"
std::string AdrTextQuarter(int32_t n);   // "3.75"
std::string AdrTextEighth(int32_t n);    // "3.125"
std::string DeclAdrTextPlain(int32_t byteNr);
std::string DeclAdrTextBit(int32_t byteNr, int32_t bitNr);
std::string DeclAdrTextWord(int32_t byteNr);   // byte / 2, ".Err" when odd
std::string DeclAdrTextDWord(int32_t byteNr);  // byte / 4
std::string DeclAdrTextQWord(int32_t byteNr);  // byte / 8
std::string DeclAdrTextWordBit(int32_t byteNr, int32_t bitNr);

namespace korvex {
// Memory-access sizes named by a type's first letter.
enum TTypeSize : uint8_t { tsByte, tsWord, tsDWord, tsReal };
}  // namespace korvex

korvex::TTypeSize TypeSizeFromText(std::string_view text);  // D, I or W, R, else byte
std::string TypeSizeName(korvex::TTypeSize size);           // "BYTE/SINT" ...

// --- small conversions of settings ------------------------------------------------------

std::string MicronToMeterText(int32_t micrometres);        // 1234567 gives "1.234"
int32_t RoundDownToMultiple(int32_t value, int32_t step) noexcept;
int32_t AgFromText(std::string_view text) noexcept;         // "ag4" 0, "ag8" 1, else 2
std::string AgToText(int32_t ag);                           // 0 "ag4", 1 "ag8", else "ag12"
bool TextToBoolDef(std::string_view text, bool defaultValue) noexcept;
std::string BoolText(bool value, int style = 0);            // "TRUE" / "FALSE"
