#pragma once
// Scanners of the constants and small tokens of STL statements, declaration lines and
// symbol lines. Every scanner takes the text and a 1-based position; on success the
// position stands on the first character not read. Unless noted a failing scanner puts the
// position back. Scanners with an error-number variable set it to 0 on entry and to a
// number of the compiler error catalogue where noted.

#include "plc/types/S7Line.h"

#include <cstdint>
#include <string>
#include <string_view>

bool ScanWord(std::string_view text, int32_t& pos, uint16_t& value);
int32_t ScanWordOrNone(std::string_view text, int32_t& pos);  // -1 when there is no number
// byte.bit; 269 for a bit of 8 or more, 270 for a missing bit. Does not restore `pos`.
bool ScanByteBit(std::string_view text, int32_t& pos, uint16_t& byteNr, int32_t& errNo, uint16_t& bitNr);
// element.bit of a CoDeSys address: the element is scaled by 1, 2, 4, 8 for the width
// orders 0..3 and the bit may run past 7. 270 for a missing bit. Does not restore `pos`.
bool ScanScaledByteBit(std::string_view text, int32_t& pos, int32_t widthOrder, int32_t& errNo, uint16_t& bitNr,
                       uint16_t& byteNr);
// Signed decimal; values beyond 2147483647 show their box and fail.
bool ScanInteger(std::string_view text, int32_t& pos, int32_t& value);
bool ScanBinary(std::string_view text, int32_t& pos, uint32_t& value);
// Up to 8 hexadecimal digits; does not restore `pos`.
bool ScanHexDigits(std::string_view text, int32_t& pos, uint32_t& value);
bool ScanHex16(std::string_view text, int32_t& pos, uint32_t& value);
// Up to 16 digits: the first eight form the low double word, the rest the high one.
bool ScanHex16Long(std::string_view text, int32_t& pos, uint64_t& value);
bool ScanByteHex(std::string_view text, int32_t& pos, uint8_t& value);
bool ScanWordHex(std::string_view text, int32_t& pos, uint16_t& value);
bool ScanDWordHex(std::string_view text, int32_t& pos, uint32_t& value);
bool ScanOktoHex(std::string_view text, int32_t& pos, uint64_t& value);
// C# counter value as a BCD word; does not restore `pos`.
bool ScanUnsigned(std::string_view text, int32_t& pos, uint16_t& bcd);
// 'c' with up to four characters, the first one highest.
bool ScanCharConst(std::string_view text, int32_t& pos, uint32_t& value);
// One CHAR initial value as its Windows-1252 byte; the character itself is not consumed.
bool ScanLetter(std::string_view text, int32_t& pos, uint8_t& value);
// REAL; range problems show their boxes (see the key texts).
bool ScanReal(std::string_view text, int32_t& pos, float& value);
// A jump label of up to four characters followed by ":"; false leaves `pos` and an empty label.
bool ScanLabel(std::string_view text, int32_t& pos, std::string& label);
// A plain or double-quoted name cut to `maxLen`, and the next non-blank character behind
// it (0 at the end).
bool ScanSymbolText(std::string_view text, int32_t& pos, std::size_t maxLen, std::string& name, char& next);
// Splits the rest of an STL line into the statement and the "//" comment.
void SplitStlLine(std::string_view text, int32_t& pos, std::string& statement, std::string& comment);
// "??" and the characters up to the next blank; the line's address form becomes DiAdr.
std::string ScanUnknownWord(std::string_view text, int32_t& pos, TAdrArt& adrArt);
// The text between single quotes (the closing one may be missing).
void ScanQuotedText(std::string_view text, int32_t& pos, std::string& value);
