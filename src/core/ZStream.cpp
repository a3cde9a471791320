/*
 * Stores object graphs as a flat byte stream and rebuilds them. Each object is a record: a
 * fixed-size head with its registered class name, then whatever its Store method writes and its
 * Load method reads back. Pointers travel as indexes; while reading they are queued and only
 * resolved in Close, when every object is known, and while writing Close replaces indexes whose
 * object was never defined. Reads pass through Guarded, which turns a bounds error into a corrupt
 * stream that refuses further reads. File streams work wholly in memory, so the disk is touched
 * only on opening and in Close.
 */
#include "core/ZStream.h"

#include "core/AddressSet.h"
#include "core/AsciiText.h"
#include "core/BoundedReader.h"
#include "core/BoundedReaderErrors.h"
#include "core/ByteWriter.h"
#include "core/MakroException.h"
#include "core/RunModes.h"
#include "core/ScopeGuard.h"
#include "core/ZStreamErrors.h"
#include "core/platform/AtomicFile.h"
#include "core/platform/PlatformError.h"
#include "core/platform/TextCodec.h"

#include <algorithm>
#include <filesystem>
#include <unordered_map>

using korvex::EStreamCorrupt;
using korvex::TZStreamClass;

// One value for all streams, not one per stream: ReadStreamFileVersion and WriteStreamFileVersion
// set it, and the readers of old operand records branch on it.
int32_t StreamFileVersion = korvex::kStreamFileVersionCurrent;
std::atomic<int32_t> StreamLoadCounter{0};
uint32_t korvex::StreamWriterVersion = korvex::kStreamWriterVersionUnnamed;

// Packs a dotted version into 32 bits: first two parts in the top byte (first * 16 + second), the
// third modulo 100 in the next byte, the fourth in the low word. "5.1.2016.300" gives 0x51, 0x10
// and 0x012C, so 0x5110012C. Files below the current version ignore the text and get 4.0.2013.0,
// which is 0x400D0000.
void VersionFromText(uint32_t& rec, std::string_view text, int32_t fileVersion) {
    uint32_t part[4] = {4, 0, 2013, 0};
    if (fileVersion >= korvex::kStreamFileVersionCurrent) {
        std::size_t i = 0;
        part[0] = part[1] = part[2] = part[3] = 0;
        for (char c : text) {
            if (c == '.') {
                // A fourth dot ends the scan, as i would otherwise index past the four parts.
                if (++i == 4) break;
            } else if (korvex::IsDigit(c)) {
                // The cap keeps the next step, part * 10 + 9, inside 32 bits however many digits
                // the text has. Characters other than digits and dots are skipped.
                part[i] = std::min<uint32_t>(part[i] * 10 + static_cast<uint32_t>(c - '0'), 0xFFFFFF);
            }
        }
    }
    rec = (((part[0] * 16 + part[1]) & 0xFFu) << 24) | ((part[2] % 100) << 16) | (part[3] & 0xFFFFu);
}

namespace {

constexpr std::size_t kRecordNameCapacity = 40;  // 41-byte record head
constexpr std::size_t kQuarkNameCapacity = 12;   // 13-byte record head
// How far past an unregistered record the reader looks for the next element record.
constexpr std::size_t kResyncWindow = 64 * 1024;
constexpr std::size_t kTicNumSearch = 256;
constexpr int32_t kTicNumIdsVersion = 1;
constexpr std::string_view kCorrupt = "Datei ist beschädigt";
// The first slot takes the name that was not found, the second the last element record read before
// it.
const std::string kNotRegistered =
    "#150204_1516 Das Element '%s' ist nicht registriert! Zuletzt eingelesenes Element: '%s'";

// Replaces each "%s" in turn by the next argument; surplus arguments are ignored and surplus slots
// stay as they are.
std::string Fill(std::string text, std::initializer_list<std::string> args) {
    std::size_t from = 0;
    for (const auto& a : args) {
        const std::size_t p = text.find("%s", from);
        if (p == std::string::npos) break;
        text.replace(p, 2, a);
        // The search goes on behind the inserted text, so a "%s" inside a name read from the
        // stream is not taken for a slot.
        from = p + a.size();
    }
    return text;
}

}  // namespace

// ---------------------------------------------------------------- TQuark

std::string TQuark::ZStreamName() const {
    // The lookup uses the dynamic type, so a derived class that is not registered itself yields an
    // empty name, which PutRecord refuses.
    const TZStreamClass* cls = TZStreamRegister::Instance().FindByType(typeid(*this));
    return cls ? cls->Name : std::string();
}

void TQuark::Load(TZStream&) {}
void TQuark::Store(TZStream&) {}

std::unique_ptr<TQuark> korvex::NewQuarkByName(std::string_view streamName) {
    // Gives null for an unknown name. The steps match those of GetRecord, except that InitDefaults
    // stands where a loaded object runs Load.
    const TZStreamClass* cls = TZStreamRegister::Instance().Find(streamName);
    if (!cls) return nullptr;
    std::unique_ptr<TQuark> p = cls->Factory();
    p->AfterConstruct();
    p->InitDefaults();
    p->AfterCreateOrLoad();
    return p;
}

// ---------------------------------------------------------------- open and close

// The state that only the stream's own operations touch.
struct TZStream::TState {
    // A pointer read from the stream and not yet set. Pos is kept only for the message in Close;
    // Resolve receives the target object, or null for index -1, and returns false when it cannot
    // accept it.
    struct TPendingRef {
        int32_t Index;
        std::size_t Pos;
        std::function<bool(TQuark*)> Resolve;
    };
    std::vector<uint8_t> Data;  // a reading stream's bytes
    korvex::BoundedReader Reader;
    korvex::ByteWriter Writer;
    korvex::TAddressMap<TQuark, int32_t> WriteIndex;  // the index of every object written or named
    std::vector<bool> WriteDefined;                         // by index
    std::vector<std::pair<std::size_t, int32_t>> WriteRefs;  // position and index of each reference
    // The pointers are not owned here. They must stay valid until Close, which is why a failed
    // record is removed through ReadIndexLog.
    std::unordered_map<int32_t, TQuark*> ReadIndex;
    std::vector<int32_t> ReadIndexLog;  // order of registration, to undo a failed record
    std::vector<TPendingRef> Pending;
    std::vector<TSkippedRecord> Skipped;
};

TZStream::TZStream() : FState(std::make_unique<TState>()) {}
TZStream::~TZStream() = default;

const std::vector<uint8_t>& TZStream::Bytes() const noexcept { return FState->Writer.Data(); }
const std::vector<TZStream::TSkippedRecord>& TZStream::SkippedRecords() const noexcept { return FState->Skipped; }

// Brings back the closed state of a new stream, except that the file name stays. Each open
// function starts with it, so a broken stream can be opened again.
void TZStream::Reset() {
    FMode = TMode::Closed;
    FBroken = false;
    FToFile = false;
    FBrokenText.clear();
    FState->Data.clear();
    FState->Reader = korvex::BoundedReader();
    FState->Writer.Clear();
    FState->WriteIndex.clear();
    FState->WriteDefined.clear();
    FState->WriteRefs.clear();
    FDroppedRefs = 0;
    FState->ReadIndex.clear();
    FState->ReadIndexLog.clear();
    FState->Pending.clear();
    FLastRecordName.clear();
    FState->Skipped.clear();
}

void TZStream::WriteOpen(const std::string& fileName) {
    namespace fs = std::filesystem;
    Reset();
    const fs::path path(fileName);
    std::error_code ec;
    // An error here is not evaluated at once; the directory test below catches the case where the
    // folder is still missing.
    if (path.has_parent_path()) fs::create_directories(path.parent_path(), ec);
    if (fs::exists(path, ec)) {
        const auto perms = fs::status(path, ec).permissions();
        if ((perms & fs::perms::owner_write) == fs::perms::none)
            throw EInOutError("Datei " + fileName + " ist schreibgeschützt.");
    }
    // Only checks here: the old file stays untouched until Close has all the bytes.
    if (path.has_parent_path() && !fs::is_directory(path.parent_path(), ec))
        throw EInOutError("Folder of file " + fileName + " cannot be created");
    FFileName = fileName;
    FToFile = true;
    // The mode is set last, so a stream whose checks failed stays closed.
    FMode = TMode::Writing;
}

void TZStream::ReadOpen(const std::string& fileName) {
    Reset();
    std::string text;
    try {
        // The whole file is held in memory, limited to PlantFileLimit. A read error leaves the
        // stream closed after the Reset above.
        text = korvex::platform::ReadWholeFile(fileName, korvex::PlantFileLimit);
    } catch (const korvex::platform::FileError& e) {
        if (e.NotFound()) throw EFileNotFound("Datei " + fileName + " exisitiert nicht");
        throw EInOutError("Datei " + fileName + " kann nicht gelesen werden: " + e.Reason());
    }
    ReadOpenMemory(std::vector<uint8_t>(text.begin(), text.end()), fileName);
}

void TZStream::WriteOpenMemory(std::string name) {
    Reset();
    FFileName = std::move(name);
    FMode = TMode::Writing;
}

void TZStream::ReadOpenMemory(std::vector<uint8_t> bytes, std::string name) {
    Reset();
    FState->Data = std::move(bytes);
    FFileName = std::move(name);
    // The reader is built only after the bytes have moved into the state, because it works on the
    // stream's own Data.
    FState->Reader = korvex::BoundedReader(FState->Data, FFileName);
    FMode = TMode::Reading;
}

// For a writing stream, settles the references and then saves; for a reading stream, sets all
// queued pointers. The mode becomes Closed before the work begins, so a second call, even after an
// exception, does nothing.
void TZStream::Close() {
    if (FMode == TMode::Writing) {
        FMode = TMode::Closed;
        for (const auto& [pos, index] : FState->WriteRefs) {
            // An index may have been handed out by PutPtr without DefineObjectIndex ever seeing
            // the object. Such an index would lead nowhere on reading.
            if (static_cast<std::size_t>(index) < FState->WriteDefined.size() && FState->WriteDefined[static_cast<std::size_t>(index)])
                continue;
            // All bits set reads back as -1, the index for no object. The field keeps its four
            // bytes, so nothing behind it shifts.
            FState->Writer.PatchU32(pos, 0xFFFFFFFFu);
            ++FDroppedRefs;
        }
        FState->WriteRefs.clear();
        if (FDroppedRefs)
            TraceMsg("Object stream " + FFileName + ": " + std::to_string(FDroppedRefs) +
                     " references to objects outside the stream written as none");
        if (FToFile) {
            FToFile = false;
            // The bytes stay in the writer after saving, so Bytes and TakeBytes still work on a
            // closed stream.
            const auto& d = FState->Writer.Data();
            try {
                korvex::platform::SaveFileIfChanged(
                    FFileName, std::string_view(reinterpret_cast<const char*>(d.data()), d.size()));
            } catch (const korvex::platform::PlatformError& e) {
                throw EInOutError(e.what());
            }
        }
        return;
    }
    if (FMode != TMode::Reading) return;
    FMode = TMode::Closed;
    // Resolve everything that can be resolved, then report what could not.
    std::size_t bad = 0;
    const TState::TPendingRef* first = nullptr;
    for (auto& r : FState->Pending) {
        TQuark* obj = nullptr;
        bool ok = true;
        // Index -1 skips the lookup and hands null to the resolver, which may still refuse it.
        if (r.Index != -1) {
            auto it = FState->ReadIndex.find(r.Index);
            ok = it != FState->ReadIndex.end();
            if (ok) obj = it->second;
        }
        if (ok) ok = r.Resolve(obj);
        // Only the first failure is remembered, but the loop goes on, so the remaining pointers
        // are set before the exception is raised.
        if (!ok && bad++ == 0) first = &r;
    }
    if (bad) {
        // The text must be complete before Pending is cleared, because first points into that
        // vector.
        const std::string msg = std::string(kCorrupt) + "\r\n" + FFileName + ": reference to object index " +
                                std::to_string(first->Index) + " without object (read at position " +
                                std::to_string(first->Pos) + ")" +
                                (bad > 1 ? ", " + std::to_string(bad) + " such references" : std::string());
        FState->Pending.clear();
        throw EStreamCorrupt(msg);
    }
    FState->Pending.clear();
    FState->ReadIndex.clear();
    FState->ReadIndexLog.clear();
}

// Close should come first: until then the bytes can hold indexes of objects that were never
// defined.
std::vector<uint8_t> TZStream::TakeBytes() { return FState->Writer.Take(); }

// Also true for a closed or writing stream, so a loop that reads until EOS ends there instead of
// raising an exception.
bool TZStream::EOS() const { return FMode != TMode::Reading || FState->Reader.AtEnd(); }

std::size_t TZStream::FilePos() const { return FMode == TMode::Writing ? FState->Writer.Size() : FState->Reader.Position(); }

std::size_t TZStream::Size() const { return FMode == TMode::Writing ? FState->Writer.Size() : FState->Reader.Size(); }

template <class F>
auto TZStream::Guarded(F&& f) {
    // Every read passes this test first, so after one failure later reads repeat the stored error
    // text rather than go on at a wrong position.
    CheckRead();
    try {
        return f();
    } catch (const korvex::EBoundedRead& e) {
        CorruptFrom(e);
    }
}

void TZStream::Seek(std::size_t pos) {
    Guarded([&] { FState->Reader.Seek(pos); });
}

void TZStream::Skip(std::size_t n) {
    Guarded([&] { FState->Reader.Skip(n); });
}

// ---------------------------------------------------------------- errors

void TZStream::AbortStream(const std::string& text) {
    // The caller gets EInOutError here, while later reads of the same stream raise EStreamCorrupt
    // with the same text, through CheckRead.
    FBroken = true;
    FBrokenText = text;
    throw EInOutError(text);
}

void TZStream::Corrupt(const std::string& detail, std::size_t pos) {
    FBroken = true;
    FBrokenText = std::string(kCorrupt) + "\r\n" + FFileName + ": " + detail + " at position " + std::to_string(pos);
    throw EStreamCorrupt(FBrokenText);
}

void TZStream::CorruptFrom(const korvex::EBoundedRead& e) {
    FBroken = true;
    FBrokenText = std::string(kCorrupt) + "\r\n" + e.what();
    throw EStreamCorrupt(FBrokenText);
}

void TZStream::CheckRead() {
    if (FMode != TMode::Reading) throw EInOutError("Object stream " + FFileName + " is not open for reading");
    if (FBroken) throw EStreamCorrupt(FBrokenText);
}

void TZStream::CheckWrite() {
    if (FMode != TMode::Writing) throw EInOutError("Object stream " + FFileName + " is not open for writing");
}

// ---------------------------------------------------------------- primitives

bool TZStream::ReadBoolean() { return ReadByte() != 0; }
void TZStream::WriteBoolean(bool v) { WriteByte(v ? 1 : 0); }
bool TZStream::ReadLongBool() { return ReadDWord() != 0; }
uint8_t TZStream::ReadByte() {
    return Guarded([&] { return FState->Reader.U8(); });
}
void TZStream::WriteByte(uint8_t v) {
    CheckWrite();
    FState->Writer.U8(v);
}
// The signed and character forms reuse the unsigned one of the same width, so the bits pass
// unchanged: -1 is written as 0xFF and read back as -1.
int8_t TZStream::ReadShortInt() { return static_cast<int8_t>(ReadByte()); }
void TZStream::WriteShortInt(int8_t v) { WriteByte(static_cast<uint8_t>(v)); }
char TZStream::ReadAnsiChar() { return static_cast<char>(ReadByte()); }
void TZStream::WriteAnsiChar(char c) { WriteByte(static_cast<uint8_t>(c)); }
uint8_t TZStream::ReadOrdinal() { return ReadByte(); }
void TZStream::WriteOrdinal(uint8_t v) { WriteByte(v); }
uint16_t TZStream::ReadWord() {
    return Guarded([&] { return FState->Reader.U16(); });
}
void TZStream::WriteWord(uint16_t v) {
    CheckWrite();
    FState->Writer.U16(v);
}
int16_t TZStream::ReadSmallInt() { return static_cast<int16_t>(ReadWord()); }
void TZStream::WriteSmallInt(int16_t v) { WriteWord(static_cast<uint16_t>(v)); }
int32_t TZStream::ReadInteger() { return static_cast<int32_t>(ReadDWord()); }
void TZStream::WriteInteger(int32_t v) { WriteDWord(static_cast<uint32_t>(v)); }
uint32_t TZStream::ReadDWord() {
    return Guarded([&] { return FState->Reader.U32(); });
}
void TZStream::WriteDWord(uint32_t v) {
    CheckWrite();
    FState->Writer.U32(v);
}
int64_t TZStream::ReadInt64() {
    return Guarded([&] { return FState->Reader.I64(); });
}
void TZStream::WriteInt64(int64_t v) {
    CheckWrite();
    FState->Writer.I64(v);
}
float TZStream::ReadSingle() {
    return Guarded([&] { return FState->Reader.F32(); });
}
void TZStream::WriteSingle(float v) {
    CheckWrite();
    FState->Writer.F32(v);
}
double TZStream::ReadReal() {
    return Guarded([&] { return FState->Reader.F64(); });
}
void TZStream::WriteReal(double v) {
    CheckWrite();
    FState->Writer.F64(v);
}
double TZStream::ReadDateTime() { return ReadReal(); }
void TZStream::WriteDateTime(double v) { WriteReal(v); }
int32_t TZStream::ReadColor() { return ReadInteger(); }
void TZStream::WriteColor(int32_t v) { WriteInteger(v); }

// The first flag goes into bit 0: {true, false, true} gives 5. With 32 flags the last shift pushes
// the mask out to 0, which is well defined for an unsigned value.
uint32_t TZStream::FlagsBits(std::initializer_list<bool> flags, std::size_t maxFlags) {
    if (flags.size() > maxFlags) throw EMakroException("More than " + std::to_string(maxFlags) + " flags for one field");
    uint32_t bits = 0;
    uint32_t bit = 1;
    for (bool f : flags) {
        if (f) bits |= bit;
        bit <<= 1;
    }
    return bits;
}

template <class T>
void TZStream::ReadFlagsBits(std::initializer_list<bool*> flags, std::size_t maxFlags, T bits) {
    // The list must name the flags in the order used for writing. Bits beyond the list are
    // ignored, so a shorter list still reads the field.
    if (flags.size() > maxFlags) throw EMakroException("More than " + std::to_string(maxFlags) + " flags for one field");
    std::size_t i = 0;
    for (bool* f : flags) *f = ((bits >> i++) & 1u) != 0;
}

void TZStream::WriteByteFlags(std::initializer_list<bool> flags) { WriteByte(static_cast<uint8_t>(FlagsBits(flags, 8))); }
void TZStream::ReadByteFlags(std::initializer_list<bool*> flags) { ReadFlagsBits(flags, 8, ReadByte()); }
void TZStream::WriteWordFlags(std::initializer_list<bool> flags) { WriteWord(static_cast<uint16_t>(FlagsBits(flags, 16))); }
void TZStream::ReadWordFlags(std::initializer_list<bool*> flags) { ReadFlagsBits(flags, 16, ReadWord()); }
void TZStream::WriteDworFlags(std::initializer_list<bool> flags) { WriteDWord(FlagsBits(flags, 32)); }
void TZStream::ReadDWorFlags(std::initializer_list<bool*> flags) { ReadFlagsBits(flags, 32, ReadDWord()); }

void TZStream::ReadBuffer(void* dst, std::size_t n) {
    Guarded([&] { FState->Reader.Read(dst, n); });
}

void TZStream::WriteBuffer(const void* src, std::size_t n) {
    CheckWrite();
    FState->Writer.Write(src, n);
}

// Reads an item count and checks it against the bytes left, so that a caller can reserve memory by
// it. With 100 bytes left and 12 per item, 8 is accepted and 9 is corrupt. A minimum of 0 counts
// as 1.
int32_t TZStream::ReadCount(std::size_t minBytesPerItem) {
    // Taken before the read, so the message names the place of the count and not the byte after
    // it.
    const std::size_t at = FilePos();
    const int32_t n = ReadInteger();
    const std::size_t per = std::max<std::size_t>(minBytesPerItem, 1);
    // The sign is tested first, because a negative count would turn into a huge unsigned number in
    // the comparison.
    if (n < 0 || static_cast<std::size_t>(n) > FState->Reader.Remaining() / per)
        Corrupt("count " + std::to_string(n) + " does not fit the rest of the stream", at);
    return n;
}

// ---------------------------------------------------------------- texts

std::string TZStream::ReadString() {
    const std::size_t at = FilePos();
    const uint8_t count = ReadByte();
    const uint8_t len = ReadByte();
    // The first byte holds length + 1; writers that did not cut at 254 let it wrap to 0 for
    // 255 characters, which still reads as 256 bytes.
    const std::size_t body = count == 0 ? 255 : static_cast<std::size_t>(count) - 1;
    // The text may be shorter than its body: size byte 11 and length 3 consume 10 bytes and keep
    // 3. A size byte of 0 is accepted only with length 255.
    if (len > body || (count == 0 && len != 255))
        Corrupt("string length " + std::to_string(len) + " does not match its size byte " + std::to_string(count), at);
    std::string raw = Guarded([&] { return FState->Reader.RawString(body); });
    raw.resize(len);
    return korvex::platform::Win1252ToUtf8(raw);
}

void TZStream::WriteString(std::string_view text) {
    std::string raw = korvex::platform::Utf8ToWin1252(text);
    // The cut is made after the conversion, so it counts Windows-1252 characters, and size + 1
    // still fits one byte. "abc" is stored as 4, 3, a, b, c.
    if (raw.size() > 254) raw.resize(254);
    WriteByte(static_cast<uint8_t>(raw.size() + 1));
    WriteByte(static_cast<uint8_t>(raw.size()));
    WriteBuffer(raw.data(), raw.size());
}

std::vector<std::string> TZStream::ReadStringList() {
    // The number is the size of the text in bytes, not the number of lines, hence one byte per
    // item.
    const int32_t size = ReadCount(1);
    const std::string raw = Guarded([&] { return FState->Reader.RawString(static_cast<std::size_t>(size)); });
    const std::string text = korvex::platform::Win1252ToUtf8(raw);
    // Lines end with CR LF, CR or LF; a final line break opens no empty line.
    std::vector<std::string> lines;
    std::size_t start = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            lines.emplace_back(text, start, i - start);
            // CR LF counts as one break, but two breaks in a row give an empty line: "a", CR LF,
            // CR LF, "b" becomes "a", "" and "b".
            i += (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ? 2 : 1;
            start = i;
        } else {
            ++i;
        }
    }
    // Reached with text left only when the last line has no break.
    if (start < text.size()) lines.emplace_back(text, start, text.size() - start);
    return lines;
}

void TZStream::WriteStringList(const std::vector<std::string>& lines) {
    std::string raw;
    for (const auto& l : lines) {
        raw += korvex::platform::Utf8ToWin1252(l);
        // Each line gets its break, the last one too, so empty lines at the end survive the round
        // trip and an empty list is stored as size 0. A line that contains a break itself comes
        // back as several lines.
        raw += "\r\n";
    }
    WriteInteger(static_cast<int32_t>(raw.size()));
    WriteBuffer(raw.data(), raw.size());
}

std::string TZStream::ReadShortString(std::size_t capacity) {
    return korvex::platform::Win1252ToUtf8(Guarded([&] { return FState->Reader.FixedShortString(capacity); }));
}

void TZStream::WriteShortString(std::string_view text, std::size_t capacity) {
    CheckWrite();
    std::string raw = korvex::platform::Utf8ToWin1252(text);
    // The name field has a fixed width of 1 + capacity bytes, so the same capacity must be passed
    // to ReadShortString.
    if (raw.size() > capacity) raw.resize(capacity);
    FState->Writer.FixedShortString(raw, capacity);
}

// ---------------------------------------------------------------- references

int32_t TZStream::PointerIndexOf(const TQuark* obj) {
    CheckWrite();
    if (!obj) return -1;
    const auto next = static_cast<int32_t>(FState->WriteIndex.size());
    int32_t& index = FState->WriteIndex[obj];
    // Access by key inserts a missing object, so a grown map means that this one is new and takes
    // the old size as its index.
    if (FState->WriteIndex.size() != static_cast<std::size_t>(next)) index = next;
    return index;
}

void TZStream::PutPtr(const TQuark* obj) {
    const int32_t index = PointerIndexOf(obj);
    // The position is noted before the integer is written, so it marks the four bytes that Close
    // may patch. Null references need no entry.
    if (index >= 0) FState->WriteRefs.emplace_back(FState->Writer.Size(), index);
    WriteInteger(index);
}

// Marks the object as present in this stream and returns its index without writing it. References
// to it may come earlier or later; they share the index through PointerIndexOf.
int32_t TZStream::DefineObjectIndex(const TQuark* obj) {
    const int32_t index = PointerIndexOf(obj);
    if (index < 0) throw EMakroException("Object stream: no object to define");
    const auto i = static_cast<std::size_t>(index);
    // References may have used up many indexes before the first definition, so the new size
    // follows the index and not the number of definitions.
    if (FState->WriteDefined.size() <= i) FState->WriteDefined.resize(i + 1, false);
    if (FState->WriteDefined[i])
        throw EMakroException("Object stream " + FFileName + ": object of class " + obj->ZStreamName() +
                              " written twice");
    FState->WriteDefined[i] = true;
    return index;
}

void TZStream::RegisterLoadedObject(int32_t index, TQuark* obj) {
    CheckRead();
    // Assumes that the caller has just read the four-byte index, so the error points at its start.
    const std::size_t at = FilePos() >= 4 ? FilePos() - 4 : 0;
    if (index < 0) Corrupt("object index " + std::to_string(index), at);
    if (!FState->ReadIndex.emplace(index, obj).second) Corrupt("object index " + std::to_string(index) + " given twice", at);
    // The log keeps the order that the map does not have; Rollback needs it to remove just the
    // latest registrations.
    FState->ReadIndexLog.push_back(index);
}

void TZStream::QueueReference(int32_t index, std::size_t at, std::function<bool(TQuark*)> resolve) {
    // -1 is valid and means no object; anything lower cannot come from PointerIndexOf. The lookup
    // waits until Close, because the target may stand later in the stream.
    if (index < -1) Corrupt("object index " + std::to_string(index), at);
    FState->Pending.push_back(TState::TPendingRef{index, at, std::move(resolve)});
}

// ---------------------------------------------------------------- objects

void TZStream::PutRecord(TQuark& obj, std::size_t capacity) {
    CheckWrite();
    const std::string name = obj.ZStreamName();
    // Checked before the head is written, so a class without a usable name leaves no partial
    // record behind.
    if (name.empty() || name.size() > capacity)
        throw EMakroException("Class " + std::string(typeid(obj).name()) +
                              " has no stream name that fits its record head");
    FState->Writer.FixedShortString(name, capacity);
    obj.Store(*this);
}

// The two forms differ only in the width of the head, 41 or 13 bytes, and nothing in the stream
// tells which was used. A record from Put needs Get or GetWith, one from PutQuark needs GetQuark.
void TZStream::Put(TQuark& obj) { PutRecord(obj, kRecordNameCapacity); }
void TZStream::PutQuark(TQuark& obj) { PutRecord(obj, kQuarkNameCapacity); }

// Of the three readers only this one searches on after an unregistered name; the other two abort
// the stream there.
std::unique_ptr<TQuark> TZStream::Get() { return GetRecord(kRecordNameCapacity, true, {}, kNotRegistered, true); }

// Leaves FLastRecordName alone, so messages keep naming the element record read last.
std::unique_ptr<TQuark> TZStream::GetQuark() { return GetRecord(kQuarkNameCapacity, false, {}, kNotRegistered, false); }

std::unique_ptr<TQuark> TZStream::GetWith(const std::function<void(TQuark&)>& beforeLoad,
                                          const std::string& notRegisteredText) {
    // The callback runs on the constructed object before its Load, so it can supply what Load
    // depends on.
    return GetRecord(kRecordNameCapacity, false, beforeLoad, notRegisteredText, true);
}

// Steps byte by byte through at most 64 KiB in search of a plausible record head: a length from 3
// to capacity, a name starting with T, E, L (the last two in either case) and a registered class.
// On a hit the reader stands behind that head, as after a normal read; without one its position is
// unchanged.
const TZStreamClass* TZStream::Resync(std::size_t from, std::size_t capacity, std::string& name) {
    const std::size_t head = 1 + capacity;
    const std::size_t size = FState->Data.size();
    // The last start that leaves room for a whole head: 1000 bytes and a 41-byte head give 959.
    // Data shorter than a head gives 0, and the loop condition then stops at once.
    const std::size_t last = std::min(size >= head ? size - head : 0, from + kResyncWindow);
    for (std::size_t p = from; p + head <= size && p <= last; ++p) {
        const std::size_t len = FState->Data[p];
        if (len < 3 || len > capacity) continue;
        if (FState->Data[p + 1] != 'T' || korvex::UpperAscii(static_cast<char>(FState->Data[p + 2])) != 'E' ||
            korvex::UpperAscii(static_cast<char>(FState->Data[p + 3])) != 'L')
            continue;
        const std::string candidate(reinterpret_cast<const char*>(FState->Data.data() + p + 1), len);
        if (const TZStreamClass* cls = TZStreamRegister::Instance().Find(candidate)) {
            FState->Reader.Seek(p + head);
            name = candidate;
            return cls;
        }
    }
    return nullptr;
}

TZStream::TRecordMark TZStream::MarkRecord() const noexcept { return {FState->Pending.size(), FState->ReadIndexLog.size()}; }

// Drops the references and registrations added since the mark. Marks nest, so an inner record may
// already have cut the lists back; the minimum keeps resize from growing them again.
void TZStream::Rollback(const TRecordMark& mark) {
    FState->Pending.resize(std::min(FState->Pending.size(), mark.Pending));
    for (std::size_t i = mark.Index; i < FState->ReadIndexLog.size(); ++i) FState->ReadIndex.erase(FState->ReadIndexLog[i]);
    FState->ReadIndexLog.resize(std::min(FState->ReadIndexLog.size(), mark.Index));
}

// For a caller that has received a record it cannot use: its registrations must go before the
// object does, and the stream is marked as broken.
void TZStream::RejectRecord(const TRecordMark& mark, std::size_t at) {
    Rollback(mark);
    Corrupt("unexpected record '" + FLastRecordName + "'", at);
}

std::unique_ptr<TQuark> TZStream::GetRecord(std::size_t capacity, bool resync,
                                            const std::function<void(TQuark&)>& beforeLoad,
                                            const std::string& notRegisteredText, bool isElementRecord) {
    const std::size_t at = FilePos();
    const std::string raw = Guarded([&] { return FState->Reader.FixedShortString(capacity); });
    std::string name = raw;
    // The registry is searched with the raw bytes; conversion to UTF-8 is only for messages and
    // the remembered name.
    const TZStreamClass* cls = TZStreamRegister::Instance().Find(raw);
    if (!cls && resync) {
        // The search starts behind the head just read, so the unknown record's content is passed
        // over without being interpreted.
        cls = Resync(FilePos(), capacity, name);
        if (cls) {
            FState->Skipped.push_back(TSkippedRecord{at, korvex::platform::Win1252ToUtf8(raw)});
            TraceMsg("Object stream " + FFileName + ": unregistered record '" + korvex::platform::Win1252ToUtf8(raw) +
                     "' at position " + std::to_string(at) + " skipped");
        }
    }
    // AbortStream throws, so cls is set from here on.
    if (!cls) AbortStream(Fill(notRegisteredText, {korvex::platform::Win1252ToUtf8(raw), FLastRecordName}));
    // Set before Load, so an unregistered record nested inside this one is reported with this
    // element as the last one read.
    if (isElementRecord) FLastRecordName = korvex::platform::Win1252ToUtf8(name);

    // A record that fails takes its references and index registrations with it: the
    // object and everything it owns is destroyed, so nothing may point into it at Close.
    const TRecordMark mark = MarkRecord();
    std::unique_ptr<TQuark> obj;
    // Declared after obj, so on an exception it runs first: the registrations are gone before the
    // object they point to is destroyed.
    korvex::ScopeExit rollback([&] { Rollback(mark); });
    obj = cls->Factory();
    obj->AfterConstruct();
    if (beforeLoad) beforeLoad(*obj);
    obj->Load(*this);
    obj->AfterCreateOrLoad();
    // Comes after AfterCreateOrLoad, so a failure in that last step is rolled back as well.
    rollback.Dismiss();
    return obj;
}

// ---------------------------------------------------------------- old operand records

korvex::TStreamAdrs TZStream::ReadOldAdrs() {
    korvex::TStreamAdrs a;
    // Newer versions hold no address at all, so nothing may be consumed here. Up to 'Q' it takes
    // eight bytes: three words and two single bytes.
    if (StreamFileVersion > 'Q') {
        a.Opt = korvex::kOptNewOpt;
        return a;
    }
    a.BitNr = ReadWord();
    a.ByteNr = ReadWord();
    a.DBNr = ReadWord();
    a.Opt = ReadByte();
    a.Params = ReadByte();
    switch (a.Opt) {
        case korvex::kOptIXAltOpt:
        case korvex::kOptIBAltOpt:
        case korvex::kOptIWAltOpt:
        // Each of these four old codes is replaced by the code just below it; other codes stay as
        // read.
        case korvex::kOptIDAltOpt: --a.Opt; break;
        default: break;
    }
    return a;
}

korvex::TStreamOperand TZStream::ReadA() {
    korvex::TStreamOperand op;
    op.Adr = ReadOldAdrs();
    // Versions below 'O' hold only the address, 'O' to 'Q' the address and both texts, later ones
    // only the texts. That last form is the one WriteA produces.
    if (StreamFileVersion >= 'O') {
        op.Sym = ReadString();
        op.Kom = ReadString();
    }
    return op;
}

void TZStream::WriteA(std::string_view sym, std::string_view kom) {
    WriteString(sym);
    WriteString(kom);
}

korvex::TStreamIntfInfoA TZStream::ReadIA() {
    korvex::TStreamIntfInfoA r;
    r.Oper.Adr = ReadOldAdrs();
    // The texts begin one version later here than in ReadA, at 'P' instead of 'O'.
    if (StreamFileVersion >= 'P') {
        r.Oper.Sym = ReadString();
        r.Oper.Kom = ReadString();
    }
    r.IntfType = ReadByte();
    // The old caption is not interpreted: a length beyond its field is taken as it comes.
    uint8_t name[41];
    ReadBuffer(name, sizeof name);
    // The first byte is the length and 40 characters follow; the minimum keeps a larger length
    // inside the array.
    r.IntfName = korvex::platform::Win1252ToUtf8(
        std::string(reinterpret_cast<const char*>(name + 1), std::min<std::size_t>(name[0], 40)));
    r.AmorphType = ReadByte();
    ReadBuffer(r.Reserve.data(), r.Reserve.size());
    return r;
}

// ---------------------------------------------------------------- plant header pieces

void TZStream::WriteTicNumIds(const std::array<uint8_t, korvex::kTicNumIdCount>& ids) {
    WriteInteger(kTicNumIdsVersion);
    WriteInteger(korvex::kTicNumIdCount);
    WriteBuffer(ids.data(), ids.size());
}

bool TZStream::ReadTicNumIds() {
    // Needed here because the search below works on Data directly and not through Guarded.
    CheckRead();
    // The escape ends before the T, which is no hex digit, so the first byte is 10, the length of
    // "TIDManager". The pattern thus matches a length byte and its name.
    static constexpr std::string_view kHead = "\x0ATIDManager";
    const std::size_t start = FilePos();
    // The head must lie completely within 256 bytes from the current position, or within the data
    // if they end sooner.
    const std::size_t end = std::min(FState->Data.size(), start + kTicNumSearch);
    auto first = FState->Data.begin() + static_cast<std::ptrdiff_t>(start);
    auto last = FState->Data.begin() + static_cast<std::ptrdiff_t>(end);
    auto hit = std::search(first, last, kHead.begin(), kHead.end());
    if (hit == last) return false;
    // The cursor is put on the length byte, so the caller can read the record from its head. When
    // nothing is found the position stays where it was.
    FState->Reader.Seek(static_cast<std::size_t>(hit - FState->Data.begin()));
    return true;
}

int32_t TZStream::ReadStreamFileVersion() {
    const int32_t v = ReadInteger();
    if (v < korvex::kStreamFileVersionOldest)
        throw korvex::EStreamFileVersion("#110717_1200\r\nDie Datei ist veraltet. Laden nicht möglich", v, false);
    if (v > korvex::kStreamFileVersionCurrent)
        throw korvex::EStreamFileVersion(
            "Die Dateiversion dieser Anlage ist größer als\r\nIhre Version von Korvex.\r\n\r\n"
            "Die Dateiversion der Datei ist: " +
                std::to_string(v) + "\r\n\r\nSie benötigen ein update.",
            v, true);
    // Set only after both range checks, so a refused file leaves the previous version in force. It
    // must happen before operand records are read, because their layout depends on it.
    StreamFileVersion = v;
    return v;
}

void TZStream::WriteStreamFileVersion() {
    // The shared variable changes too, so an operand record read after this call is taken in the
    // current layout.
    StreamFileVersion = korvex::kStreamFileVersionCurrent;
    WriteInteger(korvex::kStreamFileVersionCurrent);
}

// Rewrites an old four-byte picture record in place: types 1 and 5 become {1, 0, 0, 0}, types 8 to
// 10 and 24 become 26, and others stay unchanged.
void korvex::MapLegacyImageType(std::array<uint8_t, 4>& rec) noexcept {
    // Ordinals of the picture types involved (they must match TImageType0 of the plant).
    constexpr uint8_t quad = 1, drehQuadAlt = 5, xOktAlt = 8, zOktAlt = 10, oktAlt = 24, zylinder = 26;
    const uint8_t t = rec[0];
    if (t == quad || t == drehQuadAlt) {
        rec = {quad, 0, 0, 0};
    } else if (t >= xOktAlt && t <= zOktAlt) {
        rec[0] = zylinder;
        // Types 8, 9 and 10 leave their number in the second byte as 1, 2 and 3, so type 9 gives
        // 26 and 2. The last two bytes are kept.
        rec[1] = static_cast<uint8_t>(t - xOktAlt + 1);
    } else if (t == oktAlt) {
        rec[0] = zylinder;
    }
}
