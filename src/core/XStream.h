#pragma once
// The telegram buffer of the teleport protocol and of products passed between plants: a
// byte buffer with one cursor. Telegrams are built by writing at the cursor (start byte,
// room for the length, command, payload, then SetTeleSize) and read back the same way;
// every read is bounded by the bytes the buffer holds (a short telegram raises
// korvex::EBoundedRead with the position). Little-endian; texts Windows-1252 outside.

#include "core/BoundedReader.h"

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

class TXStream {
public:
    TXStream() = default;
    // A received telegram (copied), cursor at its start.
    explicit TXStream(std::span<const uint8_t> bytes) : Data(bytes.begin(), bytes.end()) {}

    std::vector<uint8_t> Data;

    // Empties the buffer and puts the cursor at 0.
    void Reset() {
        Data.clear();
        FCursor = 0;
    }
    std::size_t Cursor() const noexcept { return FCursor; }
    // Address of Data at the cursor.
    uint8_t* AktPtr() noexcept { return Data.data() + FCursor; }
    // The bytes from 0 up to the cursor: the telegram built so far.
    std::span<const uint8_t> Telegram() const noexcept { return {Data.data(), FCursor}; }
    // Advances the cursor; past the end of the data the buffer grows with zeros.
    void Skip(std::size_t n);
    // Room for the 32-bit length after the start byte.
    void SkipTeleSize() { Skip(4); }
    // The cursor (the telegram's length) as Int32 into bytes 1 to 4.
    void SetTeleSize();

    void WriteByte(uint8_t v) { Put(v, 1); }
    void WriteBoolean(bool v) { Put(v ? 1 : 0, 1); }
    void WriteOrdinal(uint8_t v) { Put(v, 1); }
    void WriteWord(uint16_t v) { Put(v, 2); }
    void WriteInteger(int32_t v) { Put(static_cast<uint32_t>(v), 4); }
    void WriteDWord(uint32_t v) { Put(v, 4); }
    void WriteColor(int32_t v) { Put(static_cast<uint32_t>(v), 4); }
    void WriteSingle(float v);
    void WriteOkto(uint64_t v) { Put(v, 8); }
    void WriteReal(double v);
    template <class V>
    void WriteVect(const V& v) {
        WriteInteger(v.kx);
        WriteInteger(v.ky);
        WriteInteger(v.kz);
    }
    // Length byte and at most 255 characters (a longer text is cut).
    void WriteString(std::string_view text);
    // Eight Booleans in one byte, the first in bit 0.
    void WriteByteFlags(std::initializer_list<bool> flags);

    uint8_t ReadByte() { return Get([](korvex::BoundedReader& r) { return r.U8(); }); }
    bool ReadBoolean() { return ReadByte() != 0; }
    uint8_t ReadOrdinal() { return ReadByte(); }
    uint16_t ReadWord() { return Get([](korvex::BoundedReader& r) { return r.U16(); }); }
    int32_t ReadInteger() { return Get([](korvex::BoundedReader& r) { return r.I32(); }); }
    uint32_t ReadDWord() { return Get([](korvex::BoundedReader& r) { return r.U32(); }); }
    int32_t ReadColor() { return ReadInteger(); }
    float ReadSingle() { return Get([](korvex::BoundedReader& r) { return r.F32(); }); }
    uint64_t ReadOkto() { return Get([](korvex::BoundedReader& r) { return r.U64(); }); }
    double ReadReal() { return Get([](korvex::BoundedReader& r) { return r.F64(); }); }
    template <class V>
    void ReadVect(V& v) {
        v.kx = ReadInteger();
        v.ky = ReadInteger();
        v.kz = ReadInteger();
    }
    std::string ReadString();
    void ReadByteFlags(std::initializer_list<bool*> flags);

    // The read forms that hand the value to a setter.
    template <class Setter>
    void ReadByte(Setter&& set) { set(ReadByte()); }
    template <class Setter>
    void ReadBoolean(Setter&& set) { set(ReadBoolean()); }
    template <class Setter>
    void ReadOrdinal(Setter&& set) { set(ReadOrdinal()); }
    template <class Setter>
    void ReadWord(Setter&& set) { set(ReadWord()); }
    template <class Setter>
    void ReadInteger(Setter&& set) { set(ReadInteger()); }
    template <class Setter>
    void ReadDWord(Setter&& set) { set(ReadDWord()); }
    template <class Setter>
    void ReadColor(Setter&& set) { set(ReadColor()); }
    template <class Setter>
    void ReadSingle(Setter&& set) { set(ReadSingle()); }
    template <class Setter>
    void ReadOkto(Setter&& set) { set(ReadOkto()); }
    template <class Setter>
    void ReadReal(Setter&& set) { set(ReadReal()); }

private:
    void Put(uint64_t v, std::size_t n);
    void PutBytes(const void* src, std::size_t n);
    template <class F>
    std::invoke_result_t<F, korvex::BoundedReader&> Get(F&& f) {
        korvex::BoundedReader r(Data, "Telegram");
        r.Seek(FCursor);
        auto v = f(r);
        FCursor = r.Position();
        return v;
    }

    std::size_t FCursor = 0;
};
