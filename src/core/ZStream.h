#pragma once
// The object stream: the binary format of plant files, element libraries, the clipboard and
// undo files. An object is written as its class's stream name in a 41-byte record head and
// then its own data; references between objects are written as pointer indices and resolved
// when a reading stream is closed. All values are little-endian; 8-bit texts are
// Windows-1252 on disk and UTF-8 inside.
//
// Reading is bounded: a stream that ends early or holds an impossible length or index
// raises EStreamCorrupt ("Datei ist beschädigt", ZStreamErrors.h) and never hands out data
// read past its end.

#include "core/ZStreamRegister.h"
#include "core/platform/AtomicFile.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class TZStream;

namespace korvex {
class EBoundedRead;
// Plant files and element libraries; the largest real plants stay far below.
inline constexpr korvex::platform::FileLimit PlantFileLimit{size_t{512} << 20, "a plant file"};
}

// The version of the object-stream file being read; element loaders compare it with
// characters ('E' = 69, 'R' = 82, 'S' = 83). Set by the plant reader and the paste from the
// file's first Int32, and to the current version by writers. Main thread only.
extern int32_t StreamFileVersion;
inline int32_t& ZStreamFileVersion = StreamFileVersion;
// Raised by readers of plant or clipboard files while they read object records.
extern std::atomic<int32_t> StreamLoadCounter;

namespace korvex {

// The version of the program that wrote the plant file being read, as VersionFromText
// packs it; element loaders compare it (for example with $510F0114, version 5.1 of 2015,
// build 276).
extern uint32_t StreamWriterVersion;

}  // namespace korvex

// Packs a program version text "major.minor.year.build" into 32 bits: high byte
// major * 16 + minor, next byte the year's last two digits, low 16 bits the build. Files
// before version 83 carry no such text and count as version 4.0 of 2013, build 0. Missing
// or unreadable parts count as 0.
void VersionFromText(uint32_t& rec, std::string_view text, int32_t fileVersion);

namespace korvex {
constexpr int32_t kStreamFileVersionOldest = 39;
constexpr int32_t kStreamFileVersionCurrent = 83;  // 'S'
// The writer of a file that names none (every file before version 83): 4.0 of 2013, build 0.
constexpr uint32_t kStreamWriterVersionUnnamed = 0x400D0000;
}  // namespace korvex

// Root of everything the stream can write and read as an object record.
//
// Construction runs in steps so that virtual calls reach the final class (one function
// runs them, see korvex::NewQuark and TZStream::Get): the factory constructs the object,
// AfterConstruct() (an element declares its signals here), then either Load() from a stream
// or InitDefaults() for a new object, then AfterCreateOrLoad(). Overrides call their base.
class TQuark {
public:
    virtual ~TQuark() = default;
    TQuark() = default;
    TQuark(const TQuark&) = delete;
    TQuark& operator=(const TQuark&) = delete;

    // The stream name; by default the name its class is registered under.
    virtual std::string ZStreamName() const;

    virtual void AfterConstruct() {}
    virtual void InitDefaults() {}
    virtual void Load(TZStream& s);
    virtual void AfterCreateOrLoad() {}
    virtual void Store(TZStream& s);
};

namespace korvex {

// The raw 8-byte address record of streams up to version 'Q' (BitNr at 0, ByteNr at 2, DBNr
// at 4, operand kind at 6, parameter byte at 7). The PLC types turn it into their address.
struct TStreamAdrs {
    uint16_t BitNr = 0;
    uint16_t ByteNr = 0;
    uint16_t DBNr = 0;
    uint8_t Opt = 0;     // ordinal of the operand kind
    uint8_t Params = 0;  // flag bits of the signal
};

// An operand as ReadA reads it: the address and the symbol and comment texts.
struct TStreamOperand {
    TStreamAdrs Adr;
    std::string Sym;
    std::string Kom;
};

// The V3.2 signal record that ReadIA reads.
struct TStreamIntfInfoA {
    TStreamOperand Oper;
    uint8_t IntfType = 0;    // old size class
    std::string IntfName;    // old caption, not interpreted
    uint8_t AmorphType = 0;  // format
    std::array<uint8_t, 13> Reserve{};
};

// Operand kind ordinals that ReadA needs (they must match TOpt).
constexpr uint8_t kOptNewOpt = 210;  // address still to be resolved from the symbol
constexpr uint8_t kOptIXAltOpt = 30, kOptIBAltOpt = 32, kOptIWAltOpt = 34, kOptIDAltOpt = 36;
constexpr int kTicNumIdCount = 20;

// Old picture types as ReadImgType converts them: the old box kinds (1, 5) become the box
// without subtypes, the old octagons along x, y, z (8, 9, 10) the cylinder along that axis,
// the old plain octagon (24) the cylinder. Bytes are type, then the three subtypes.
void MapLegacyImageType(std::array<uint8_t, 4>& rec) noexcept;
}  // namespace korvex

class TZStream {
public:
    enum class TMode { Closed, Reading, Writing };

    TZStream();
    // Dropping an open stream releases it without resolving references or writing a file.
    virtual ~TZStream();
    TZStream(const TZStream&) = delete;
    TZStream& operator=(const TZStream&) = delete;

    // Opens a file for writing (missing folders are created); the bytes are written when
    // the stream is closed. A read-only target raises "Datei %s ist schreibgeschützt.".
    void WriteOpen(const std::string& fileName);
    // Reads a whole file; a missing one raises EFileNotFound "Datei %s exisitiert nicht", one
    // that cannot be read (a folder, a device, too large) EInOutError with the reason.
    void ReadOpen(const std::string& fileName);
    // Streams in memory (undo steps, clipboard copies). `name` appears in error texts.
    void WriteOpenMemory(std::string name = "<memory>");
    void ReadOpenMemory(std::vector<uint8_t> bytes, std::string name = "<memory>");
    // Reading: resolves every queued reference; an index without object raises
    // EStreamCorrupt after all others were resolved. Writing: writes the file.
    virtual void Close();
    // The bytes of a closed memory write stream.
    std::vector<uint8_t> TakeBytes();
    const std::vector<uint8_t>& Bytes() const noexcept;

    TMode Mode() const noexcept { return FMode; }
    bool IsReading() const noexcept { return FMode == TMode::Reading; }
    bool IsWriting() const noexcept { return FMode == TMode::Writing; }
    const std::string& FileName() const noexcept { return FFileName; }
    bool EOS() const;
    std::size_t FilePos() const;
    std::size_t Size() const;
    void Seek(std::size_t pos);
    void Skip(std::size_t n);

    // Marks the stream broken and raises EInOutError with the text; every later read
    // raises too.
    [[noreturn]] void AbortStream(const std::string& text);
    bool Broken() const noexcept { return FBroken; }
    // Marks the stream broken and raises EStreamCorrupt: "Datei ist beschädigt", the file
    // name, the detail and the position. For loaders that find a value that cannot be right.
    [[noreturn]] void Corrupt(const std::string& detail, std::size_t pos);

    // ---- primitives
    bool ReadBoolean();  // nonzero is true
    void WriteBoolean(bool v);
    bool ReadLongBool();  // 4 bytes, nonzero is true (old files)
    uint8_t ReadByte();
    void WriteByte(uint8_t v);
    int8_t ReadShortInt();
    void WriteShortInt(int8_t v);
    char ReadAnsiChar();  // one raw 8-bit character
    void WriteAnsiChar(char c);
    uint8_t ReadOrdinal();
    void WriteOrdinal(uint8_t v);
    // An enumeration value in one byte; a value above `last` is refused as corrupt.
    template <class E>
    E ReadOrdinalAs(E last) {
        const std::size_t at = FilePos();
        const uint8_t v = ReadOrdinal();
        if (v > static_cast<uint8_t>(last)) Corrupt("enumeration value " + std::to_string(v) + " out of range", at);
        return static_cast<E>(v);
    }
    template <class E>
    void WriteOrdinalOf(E v) {
        WriteOrdinal(static_cast<uint8_t>(v));
    }
    uint16_t ReadWord();
    void WriteWord(uint16_t v);
    int16_t ReadSmallInt();
    void WriteSmallInt(int16_t v);
    int32_t ReadInteger();
    void WriteInteger(int32_t v);
    uint32_t ReadDWord();
    void WriteDWord(uint32_t v);
    int64_t ReadInt64();
    void WriteInt64(int64_t v);
    float ReadSingle();
    void WriteSingle(float v);
    double ReadReal();
    void WriteReal(double v);
    double ReadDateTime();  // days since 30 Dec 1899
    void WriteDateTime(double v);
    int32_t ReadColor();
    void WriteColor(int32_t v);

    // A vector of whole micrometres (any record with kx, ky, kz), three Int32.
    template <class V>
    void ReadVect(V& v) {
        v.kx = ReadInteger();
        v.ky = ReadInteger();
        v.kz = ReadInteger();
    }
    template <class V>
    void WriteVect(const V& v) {
        WriteInteger(v.kx);
        WriteInteger(v.ky);
        WriteInteger(v.kz);
    }
    // Three doubles (any record with kx, ky, kz).
    template <class V>
    void ReadRealVect(V& v) {
        v.kx = ReadReal();
        v.ky = ReadReal();
        v.kz = ReadReal();
    }
    template <class V>
    void WriteRealVect(const V& v) {
        WriteReal(v.kx);
        WriteReal(v.ky);
        WriteReal(v.kz);
    }

    // Up to 8, 16 or 32 Booleans in one byte, word or double word, the first in bit 0.
    // Reading ignores bits beyond the Booleans given.
    void WriteByteFlags(std::initializer_list<bool> flags);
    void ReadByteFlags(std::initializer_list<bool*> flags);
    void WriteWordFlags(std::initializer_list<bool> flags);
    void ReadWordFlags(std::initializer_list<bool*> flags);
    void WriteDworFlags(std::initializer_list<bool> flags);
    void ReadDWorFlags(std::initializer_list<bool*> flags);

    // Raw blocks, without conversion.
    void ReadBuffer(void* dst, std::size_t n);
    void WriteBuffer(const void* src, std::size_t n);

    // A count (Int32) of items that take at least `minBytesPerItem` bytes each; a negative
    // count or one the rest of the stream cannot hold is refused as corrupt.
    int32_t ReadCount(std::size_t minBytesPerItem = 1);

    // ---- texts
    // One byte holding length + 1, the length byte, the characters. Written texts are cut
    // to 254 bytes so that the first byte never overflows.
    std::string ReadString();
    void WriteString(std::string_view text);
    // Int32 byte size, then the list's text (each line ended by CR LF).
    std::vector<std::string> ReadStringList();
    void WriteStringList(const std::vector<std::string>& lines);
    std::vector<std::string> ReadStrings() { return ReadStringList(); }
    void WriteStrings(const std::vector<std::string>& lines) { WriteStringList(lines); }
    // A fixed short-string field: length byte and `capacity` bytes (zero padded).
    std::string ReadShortString(std::size_t capacity);
    void WriteShortString(std::string_view text, std::size_t capacity);
    // An image-type record (any record with IType, ISubType1, ISubType2, ISubType3): four
    // bytes. Reading turns the picture types of old files into their current form.
    template <class R>
    void ReadImgType(R& r) {
        std::array<uint8_t, 4> b{};
        ReadBuffer(b.data(), b.size());
        korvex::MapLegacyImageType(b);
        r.IType = b[0];
        r.ISubType1 = b[1];
        r.ISubType2 = b[2];
        r.ISubType3 = b[3];
    }
    template <class R>
    void WriteImgType(const R& r) {
        const std::array<uint8_t, 4> b{r.IType, r.ISubType1, r.ISubType2, r.ISubType3};
        WriteBuffer(b.data(), b.size());
    }

    // A quark name: 13-byte short string.
    std::string ReadQuarkN() { return ReadShortString(12); }
    void WriteQuarkN(std::string_view name) { WriteShortString(name, 12); }

    // ---- references
    // Writing: the pointer index of an object (assigned on first use); -1 for none.
    int32_t PointerIndexOf(const TQuark* obj);
    // Writing: a reference. One to an object that is never written in this stream is
    // written as none when the stream is closed (a copy of part of a plant refers to
    // elements outside it), so that the stream stays readable.
    void PutPtr(const TQuark* obj);
    // Writing: the object's own index, written with its record (TAtom::Store); an object
    // written twice raises EMakroException, as its index would be ambiguous.
    int32_t DefineObjectIndex(const TQuark* obj);
    // After Close of a writing stream: references written as none because their object
    // was not in the stream.
    std::size_t DroppedReferences() const noexcept { return FDroppedRefs; }
    // Reading: an object read from this stream makes itself known under its index.
    void RegisterLoadedObject(int32_t index, TQuark* obj);
    // Reading: the slot receives the object when the stream is closed; -1 gives nullptr.
    // The slot must stay where it is until then.
    template <class T>
    void GetPtr(T*& slot) {
        const std::size_t at = FilePos();
        GetPtrX(ReadInteger(), slot, at);
    }
    template <class T>
    void GetPtrX(int32_t index, T*& slot) {
        GetPtrX(index, slot, FilePos());
    }
    template <class T>
    void PutList(const std::vector<T*>& list) {
        WriteInteger(static_cast<int32_t>(list.size()));
        for (const T* p : list) PutPtr(p);
    }
    // Reading: the list is filled when the stream is closed (it must not be touched until then).
    template <class T>
    void GetList(std::vector<T*>& list) {
        const int32_t n = ReadCount(4);
        list.assign(static_cast<std::size_t>(n), nullptr);
        for (int32_t i = 0; i < n; ++i) {
            const std::size_t at = FilePos();
            const int32_t index = ReadInteger();
            QueueReference(index, at, [&list, i](TQuark* q) {
                if (!q) return true;
                T* t = dynamic_cast<T*>(q);
                list[static_cast<std::size_t>(i)] = t;
                return t != nullptr;
            });
        }
    }

    // ---- objects
    // Writes the record head (stream name, 41 bytes) and the object's Store.
    void Put(TQuark& obj);
    // Reads a record, creates its class and loads it. An unregistered name makes the reader
    // look for the next element record near it and continue there (the skipped record is
    // listed in SkippedRecords()); without one it aborts with "#150204_1516 Das Element '%s'
    // ist nicht registriert! Zuletzt eingelesenes Element: '%s'".
    std::unique_ptr<TQuark> Get();
    // Get, and the object must be a T (else corrupt).
    template <class T>
    std::unique_ptr<T> GetAs() {
        const std::size_t at = FilePos();
        const TRecordMark mark = MarkRecord();
        std::unique_ptr<TQuark> q = Get();
        if (!dynamic_cast<T*>(q.get())) {
            q.reset();
            RejectRecord(mark, at);
        }
        return std::unique_ptr<T>(static_cast<T*>(q.release()));
    }
    // A small object without persistent id: 13-byte record head, no resynchronisation.
    void PutQuark(TQuark& obj);
    std::unique_ptr<TQuark> GetQuark();
    // Get with a step before Load (a drive learns its owner) and the caller's message for an
    // unregistered name (two %s: the name read and the last record name); no resynchronisation.
    std::unique_ptr<TQuark> GetWith(const std::function<void(TQuark&)>& beforeLoad,
                                    const std::string& notRegisteredText);

    // The stream name of the record read last (for "Aktuelles Element: ").
    const std::string& LastRecordName() const noexcept { return FLastRecordName; }
    struct TSkippedRecord {
        std::size_t Pos;
        std::string Name;
    };
    const std::vector<TSkippedRecord>& SkippedRecords() const noexcept;

    // ---- old operand records
    // An operand in the layout of the file version being read: up to 'Q' the 8-byte address
    // (old input kinds 30, 32, 34, 36 become 29, 31, 33, 35), later the kind NewOpt; from 'O'
    // on the symbol and comment texts.
    korvex::TStreamOperand ReadA();
    // The current layout: symbol and comment.
    void WriteA(std::string_view sym, std::string_view kom);
    // The V3.2 signal record: the address as ReadA reads it, the texts from 'P' on, then
    // 1 + 41 + 2 + 12 bytes.
    korvex::TStreamIntfInfoA ReadIA();

    // ---- plant header pieces
    // Int32 version 1, Int32 count 20, 20 id bytes.
    void WriteTicNumIds(const std::array<uint8_t, korvex::kTicNumIdCount>& ids);
    // In a version-83 file the block is not parsed: the reader looks in the next 256 bytes
    // for the record head of the ID manager and continues there (true), or stays where the
    // block starts (false).
    bool ReadTicNumIds();

    // Reads the file version (Int32) and makes it StreamFileVersion; below 39 or above 83
    // it raises EStreamFileVersion and leaves StreamFileVersion as it was.
    int32_t ReadStreamFileVersion();
    void WriteStreamFileVersion();

private:
    template <class T>
    void GetPtrX(int32_t index, T*& slot, std::size_t at) {
        QueueReference(index, at, [&slot](TQuark* q) {
            if (!q) {
                slot = nullptr;
                return true;
            }
            slot = dynamic_cast<T*>(q);
            return slot != nullptr;
        });
    }
    // The resolver gets the object (nullptr for index -1) and says whether it fits.
    void QueueReference(int32_t index, std::size_t at, std::function<bool(TQuark*)> resolve);

    std::unique_ptr<TQuark> GetRecord(std::size_t capacity, bool resync, const std::function<void(TQuark&)>& beforeLoad,
                                      const std::string& notRegisteredText, bool isElementRecord);
    void PutRecord(TQuark& obj, std::size_t capacity);
    const korvex::TZStreamClass* Resync(std::size_t from, std::size_t capacity, std::string& name);

    korvex::TStreamAdrs ReadOldAdrs();
    // Where a record's references and registrations begin, to undo them when it fails.
    struct TRecordMark {
        std::size_t Pending = 0;
        std::size_t Index = 0;
    };
    TRecordMark MarkRecord() const noexcept;
    void Rollback(const TRecordMark& mark);
    [[noreturn]] void RejectRecord(const TRecordMark& mark, std::size_t at);
    [[noreturn]] void CorruptFrom(const korvex::EBoundedRead& e);
    void CheckRead();
    void CheckWrite();
    void Reset();
    // Runs a read of the bounded reader; its failure breaks the stream (EStreamCorrupt).
    template <class F>
    auto Guarded(F&& f);
    template <class T>
    void ReadFlagsBits(std::initializer_list<bool*> flags, std::size_t maxFlags, T bits);
    uint32_t FlagsBits(std::initializer_list<bool> flags, std::size_t maxFlags);

    TMode FMode = TMode::Closed;
    bool FBroken = false;
    bool FToFile = false;
    std::string FFileName;
    std::string FBrokenText;
    std::size_t FDroppedRefs = 0;
    std::string FLastRecordName;
    // The bytes, the reader and writer over them and the reference tables (ZStream.cpp).
    struct TState;
    std::unique_ptr<TState> FState;
};

// The stream as it is passed to Load and Store.
using TZStreamObj = TZStream;

namespace korvex {

// Makes a new object of class T with the construction sequence (no stream).
template <class T>
std::unique_ptr<T> NewQuark() {
    auto p = std::make_unique<T>();
    p->AfterConstruct();
    p->InitDefaults();
    p->AfterCreateOrLoad();
    return p;
}

// The same for a class known by its registered stream name; nullptr when unknown.
std::unique_ptr<TQuark> NewQuarkByName(std::string_view streamName);

}  // namespace korvex
