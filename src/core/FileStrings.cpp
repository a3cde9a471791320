/*
 * Converts between UTF-8 text and the short strings of the binary files, singly or as counted
 * lists. The list functions rest on the single-string pair, so WriteFileString and ReadFileString
 * fix the record layout together, and a change to one needs the matching change in the other.
 */
#include "core/FileStrings.h"

#include "core/BoundedReader.h"
#include "core/ByteWriter.h"
#include "core/platform/AtomicFile.h"
#include "core/platform/TextCodec.h"

void WriteFileString(korvex::ByteWriter& out, std::string_view text) {
    std::string bytes = korvex::platform::Utf8ToWin1252(text);
    // The cut comes after the conversion because the limit counts Windows-1252 bytes: 254 + 1 =
    // 255 is the largest value the count byte holds. "Pump" becomes 5, 4 and its four letters.
    if (bytes.size() > 254) bytes.resize(254);
    out.U8(static_cast<uint8_t>(bytes.size() + 1));
    out.U8(static_cast<uint8_t>(bytes.size()));
    out.RawString(bytes);
}

std::string ReadFileString(korvex::BoundedReader& in) {
    const uint8_t count = in.U8();
    if (count == 0) in.Fail("file string with a count byte of 0");
    korvex::BoundedReader record = in.Sub(count);
    // The length byte is part of the record, so a count of 5 leaves room for at most 4 text bytes;
    // a smaller length is accepted.
    const uint8_t len = record.U8();
    if (len > count - 1)
        record.Fail("file string of " + std::to_string(len) + " bytes in a record of " +
                    std::to_string(count - 1));
    return korvex::platform::Win1252ToUtf8(record.RawString(len));
}

void WriteFileStrings(korvex::ByteWriter& out, const std::vector<std::string>& list) {
    out.I32(static_cast<int32_t>(list.size()));
    for (const std::string& s : list) WriteFileString(out, s);
}

void ReadFileStrings(korvex::BoundedReader& in, std::vector<std::string>& list) {
    const int32_t count = in.I32();
    // Every file string takes at least two bytes: a count that cannot fit is refused
    // before anything is reserved.
    if (count < 0 || static_cast<std::size_t>(count) > in.Remaining() / 2)
        in.Fail("string list with an impossible count of " + std::to_string(count));
    // A separate vector collects the strings, so an exception halfway leaves the caller's list as
    // it was.
    std::vector<std::string> read;
    read.reserve(static_cast<std::size_t>(count));
    for (int32_t i = 0; i < count; ++i) read.push_back(ReadFileString(in));
    list.insert(list.end(), read.begin(), read.end());
}

bool SameFileContent(const std::string& fileA, const std::string& fileB) noexcept {
    try {
        return korvex::platform::SameFileContent(fileA, fileB);
    } catch (...) {
        return false;  // not even the paths could be made
    }
}
