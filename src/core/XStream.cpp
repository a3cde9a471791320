/*
 * Builds and reads telegrams in one byte buffer that grows on demand. Numbers are split into
 * little-endian bytes by Put, and PutBytes stores them at the shared cursor and moves it on,
 * overwriting what is there before it extends the buffer. Strings and flag bytes rest on the same
 * path, and reads advance the same cursor through Get.
 */
#include "core/XStream.h"

#include "core/BoundedReader.h"
#include "core/MakroExceptionBase.h"
#include "core/platform/TextCodec.h"

#include <cstring>

void TXStream::Skip(std::size_t n) {
    FCursor += n;
    if (Data.size() < FCursor) Data.resize(FCursor, 0);
}

// The cursor must stand at the telegram's end, because its value becomes the length: at 300
// (0x12C), bytes 1 to 4 become 2C 01 00 00.
void TXStream::SetTeleSize() {
    if (Data.size() < 5) throw EMakroException("Telegram shorter than its head");
    const auto v = static_cast<uint32_t>(FCursor);
    for (std::size_t i = 0; i < 4; ++i) Data[1 + i] = static_cast<uint8_t>(v >> (8 * i));
}

void TXStream::PutBytes(const void* src, std::size_t n) {
    if (Data.size() < FCursor + n) Data.resize(FCursor + n);
    if (n) std::memcpy(Data.data() + FCursor, src, n);
    FCursor += n;
}

void TXStream::Put(uint64_t v, std::size_t n) {
    uint8_t b[8];
    for (std::size_t i = 0; i < n; ++i) b[i] = static_cast<uint8_t>(v >> (8 * i));
    PutBytes(b, n);
}

void TXStream::WriteSingle(float v) {
    uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    Put(bits, 4);
}

void TXStream::WriteReal(double v) {
    uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    Put(bits, 8);
}

void TXStream::WriteString(std::string_view text) {
    std::string raw = korvex::platform::Utf8ToWin1252(text);
    // The cut counts Windows-1252 bytes, so it cannot split a UTF-8 sequence.
    if (raw.size() > 255) raw.resize(255);
    WriteByte(static_cast<uint8_t>(raw.size()));
    PutBytes(raw.data(), raw.size());
}

std::string TXStream::ReadString() {
    return korvex::platform::Win1252ToUtf8(Get([](korvex::BoundedReader& r) { return r.ShortString(); }));
}

void TXStream::WriteByteFlags(std::initializer_list<bool> flags) {
    if (flags.size() > 8) throw EMakroException("More than 8 flags for one byte");
    uint8_t bits = 0;
    uint8_t bit = 1;
    for (bool f : flags) {
        if (f) bits = static_cast<uint8_t>(bits | bit);
        bit = static_cast<uint8_t>(bit << 1);
    }
    WriteByte(bits);
}

void TXStream::ReadByteFlags(std::initializer_list<bool*> flags) {
    if (flags.size() > 8) throw EMakroException("More than 8 flags for one byte");
    const uint8_t bits = ReadByte();
    int i = 0;
    for (bool* f : flags) *f = ((bits >> i++) & 1) != 0;
}
