#pragma once
// Short strings in the binary files of PLC blocks and symbol data: a count byte holding
// the text length + 1, then the length byte and the Windows-1252 bytes of the text.

#include "core/BinaryIoFwd.h"

#include <string>
#include <string_view>
#include <vector>

// The UTF-8 text is stored as Windows-1252 and cut to 254 bytes, so that the count byte
// stays within one byte.
void WriteFileString(korvex::ByteWriter& out, std::string_view text);
// Reads one file string back as UTF-8. A count byte of 0 or a length beyond its record is
// refused (EBoundedRead with the position), as is a record cut short.
std::string ReadFileString(korvex::BoundedReader& in);

// A 32-bit count, then that many file strings.
void WriteFileStrings(korvex::ByteWriter& out, const std::vector<std::string>& list);
// Appends the strings to the list; on broken input nothing is appended.
void ReadFileStrings(korvex::BoundedReader& in, std::vector<std::string>& list);

// True when both files exist and hold the same bytes; false otherwise, also on any error.
bool SameFileContent(const std::string& fileA, const std::string& fileB) noexcept;
