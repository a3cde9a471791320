#include "core/Atom.h"
#include "core/MakroException.h"
#include "core/ZStream.h"
#include "core/ZStreamErrors.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "support/CoreState.h"
#include "support/TempFolder.h"

using korvex::EStreamCorrupt;

namespace {

struct Vect {
    int32_t kx = 0, ky = 0, kz = 0;
    friend bool operator==(const Vect&, const Vect&) = default;
};
struct RealVect {
    double kx = 0, ky = 0, kz = 0;
    friend bool operator==(const RealVect&, const RealVect&) = default;
};

// A small shape-like object without id (13-byte record head).
class TTestShape : public TQuark {
public:
    int32_t Corners = 8;
    void Load(TZStream& s) override { Corners = s.ReadInteger(); }
    void Store(TZStream& s) override { s.WriteInteger(Corners); }
};

// An element-like atom with a partner reference, a list of friends and an owned shape.
class TElTestAtom : public TAtom {
public:
    std::string Name;
    TElTestAtom* Partner = nullptr;
    std::vector<TElTestAtom*> Friends;
    std::unique_ptr<TQuark> Shape;
    int Steps = 0;  // construction steps seen, in order: 1 construct, 2 load/defaults, 3 after

    void AfterConstruct() override { Steps = Steps * 10 + 1; }
    void InitDefaults() override {
        TAtom::InitDefaults();
        Steps = Steps * 10 + 2;
    }
    void Load(TZStream& s) override {
        TAtom::Load(s);
        Steps = Steps * 10 + 2;
        Name = s.ReadString();
        s.GetPtr(Partner);
        s.GetList(Friends);
        if (s.ReadBoolean()) Shape = s.GetQuark();
    }
    void Store(TZStream& s) override {
        TAtom::Store(s);
        s.WriteString(Name);
        s.PutPtr(Partner);
        s.PutList(Friends);
        s.WriteBoolean(Shape != nullptr);
        if (Shape) s.PutQuark(*Shape);
    }
    void AfterCreateOrLoad() override {
        TAtom::AfterCreateOrLoad();
        Steps = Steps * 10 + 3;
    }
};

// A record whose Load fails after it queued a reference (a loader that finds bad data).
class TElFailing : public TAtom {
public:
    TElTestAtom* Partner = nullptr;
    void Load(TZStream& s) override {
        TAtom::Load(s);
        s.GetPtr(Partner);
        if (s.ReadInteger() != 1) s.Corrupt("bad value", s.FilePos());
    }
    void Store(TZStream& s) override {
        TAtom::Store(s);
        s.PutPtr(Partner);
        s.WriteInteger(2);
    }
};

class TElOtherAtom : public TAtom {};

void RegisterTestClasses() {
    korvex::RegisterCoreStreamClasses();
    RegisterZStreamClass<TTestShape>("#test_shape");
    RegisterZStreamClass<TElTestAtom>("TElTestAtom");
    RegisterZStreamClassAlias<TElTestAtom>("TElOldTestAtom");
    RegisterZStreamClass<TElFailing>("TElFailing");
    RegisterZStreamClass<TElOtherAtom>("TElOtherAtom");
}

class ZStreamTest : public ::testing::Test {
protected:
    void SetUp() override {
        korvex::test::CoreReset::Reset();
        RegisterTestClasses();
    }
    void TearDown() override { korvex::test::CoreReset::Reset(); }

    static std::vector<uint8_t> Write(const std::function<void(TZStream&)>& body) {
        TZStream s;
        s.WriteOpenMemory();
        body(s);
        s.Close();
        return s.TakeBytes();
    }
};

// ------------------------------------------------------------------ primitives

TEST_F(ZStreamTest, RoundTripsEveryPrimitive) {
    const Vect v{-1, 2, 2000000000};
    const RealVect rv{0.5, -1e300, 3.25};
    const uint8_t raw[5] = {0, 0xFF, 0x10, 0x7F, 0x80};
    auto bytes = Write([&](TZStream& s) {
        s.WriteBoolean(true);
        s.WriteByte(0xFE);
        s.WriteShortInt(-100);
        s.WriteAnsiChar('\xE4');
        s.WriteOrdinal(7);
        s.WriteWord(0xBEEF);
        s.WriteSmallInt(-32768);
        s.WriteInteger(INT32_MIN);
        s.WriteDWord(0xFFFFFFFFu);
        s.WriteInt64(-1234567890123456789LL);
        s.WriteSingle(1.5e-7f);
        s.WriteReal(-0.1);
        s.WriteDateTime(45000.75);
        s.WriteColor(0x00FF8040);
        s.WriteVect(v);
        s.WriteRealVect(rv);
        s.WriteByteFlags({true, false, true});
        s.WriteWordFlags({false, true});
        s.WriteDworFlags({true, true, false, true});
        s.WriteBuffer(raw, sizeof raw);
        s.WriteString("Zähler €");
        s.WriteString("");
        s.WriteStringList({"Erste Zeile", "", "Größe"});
        s.WriteStringList({});
        s.WriteShortString("Förder", 40);
        s.WriteQuarkN("#150204_1443");
        s.WriteA("\"Band1\".Start", "Kommentar");
    });
    TZStream s;
    s.ReadOpenMemory(bytes);
    EXPECT_TRUE(s.ReadBoolean());
    EXPECT_EQ(s.ReadByte(), 0xFE);
    EXPECT_EQ(s.ReadShortInt(), -100);
    EXPECT_EQ(s.ReadAnsiChar(), '\xE4');
    EXPECT_EQ(s.ReadOrdinal(), 7);
    EXPECT_EQ(s.ReadWord(), 0xBEEF);
    EXPECT_EQ(s.ReadSmallInt(), -32768);
    EXPECT_EQ(s.ReadInteger(), INT32_MIN);
    EXPECT_EQ(s.ReadDWord(), 0xFFFFFFFFu);
    EXPECT_EQ(s.ReadInt64(), -1234567890123456789LL);
    EXPECT_EQ(s.ReadSingle(), 1.5e-7f);
    EXPECT_EQ(s.ReadReal(), -0.1);
    EXPECT_EQ(s.ReadDateTime(), 45000.75);
    EXPECT_EQ(s.ReadColor(), 0x00FF8040);
    Vect v2;
    s.ReadVect(v2);
    EXPECT_EQ(v2, v);
    RealVect rv2;
    s.ReadRealVect(rv2);
    EXPECT_EQ(rv2, rv);
    bool a = false, b = true, c = false;
    s.ReadByteFlags({&a, &b, &c});
    EXPECT_TRUE(a && !b && c);
    bool w0 = true, w1 = false;
    s.ReadWordFlags({&w0, &w1});
    EXPECT_TRUE(!w0 && w1);
    bool d[4] = {};
    s.ReadDWorFlags({&d[0], &d[1], &d[2], &d[3]});
    EXPECT_TRUE(d[0] && d[1] && !d[2] && d[3]);
    uint8_t raw2[5] = {};
    s.ReadBuffer(raw2, sizeof raw2);
    EXPECT_EQ(std::vector<uint8_t>(raw2, raw2 + 5), std::vector<uint8_t>(raw, raw + 5));
    EXPECT_EQ(s.ReadString(), "Zähler €");
    EXPECT_EQ(s.ReadString(), "");
    EXPECT_EQ(s.ReadStringList(), (std::vector<std::string>{"Erste Zeile", "", "Größe"}));
    EXPECT_TRUE(s.ReadStringList().empty());
    EXPECT_EQ(s.ReadShortString(40), "Förder");
    EXPECT_EQ(s.ReadQuarkN(), "#150204_1443");
    const korvex::TStreamOperand op = s.ReadA();
    EXPECT_EQ(op.Sym, "\"Band1\".Start");
    EXPECT_EQ(op.Kom, "Kommentar");
    EXPECT_EQ(op.Adr.Opt, korvex::kOptNewOpt);
    EXPECT_TRUE(s.EOS());
    s.Close();
}

// The bytes on disk: little-endian numbers, Windows-1252 texts with the count byte, the
// zero-padded 41-byte record head.
TEST_F(ZStreamTest, WritesTheFileLayout) {
    TElTestAtom el;
    el.SetPrivId(7);
    auto bytes = Write([&](TZStream& s) {
        s.WriteInteger(83);
        s.WriteString("Zähler");
        s.WriteStringList({"a", "b"});
        s.Put(el);
    });
    std::vector<uint8_t> expected{83, 0, 0, 0, 7, 6, 'Z', 0xE4, 'h', 'l', 'e', 'r', 6, 0, 0, 0, 'a', '\r', '\n', 'b', '\r', '\n'};
    const std::string name = "TElTestAtom";
    expected.push_back(static_cast<uint8_t>(name.size()));
    expected.insert(expected.end(), name.begin(), name.end());
    expected.resize(expected.size() + 40 - name.size(), 0);
    for (uint8_t x : {7, 0, 0, 0, 0, 0, 0, 0}) expected.push_back(x);  // id 7, pointer index 0
    expected.insert(expected.end(), {1, 0});                            // empty name
    for (uint8_t x : {0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0}) expected.push_back(x);  // nil, 0 friends, no shape
    EXPECT_EQ(bytes, expected);
}

struct StringCase {
    std::vector<uint8_t> bytes;
    const char* expected;  // nullptr: refused as corrupt
    const char* what;
};

TEST_F(ZStreamTest, ReadsStringFraming) {
    std::vector<uint8_t> wrapped{0, 255};
    wrapped.resize(2 + 255, 'x');
    const StringCase cases[] = {
        {{1, 0}, "", "empty"},
        {{4, 2, 'a', 'b', 'z'}, "ab", "count larger than the text: the rest is skipped"},
        {{2, 3, 'a'}, nullptr, "length beyond its count byte"},
        {wrapped, nullptr, "count 0 needs 255 characters"},
        {{0, 3, 'a', 'b', 'c'}, nullptr, "count 0 with a short length"},
    };
    for (const auto& c : cases) {
        TZStream s;
        std::vector<uint8_t> data = c.bytes;
        data.push_back(0x2A);  // a byte after the string shows where reading stopped
        s.ReadOpenMemory(data);
        if (c.expected) {
            EXPECT_EQ(s.ReadString(), c.expected) << c.what;
            EXPECT_EQ(s.ReadByte(), 0x2A) << c.what;
        } else if (c.bytes == wrapped) {
            EXPECT_EQ(s.ReadString(), std::string(255, 'x')) << c.what;
            EXPECT_EQ(s.ReadByte(), 0x2A) << c.what;
        } else {
            EXPECT_THROW(s.ReadString(), EStreamCorrupt) << c.what;
        }
    }
}

TEST_F(ZStreamTest, CutsLongStringsTo254Bytes) {
    const std::string longText(300, 'a');
    auto bytes = Write([&](TZStream& s) { s.WriteString(longText); });
    ASSERT_EQ(bytes.size(), 256u);
    EXPECT_EQ(bytes[0], 255);
    EXPECT_EQ(bytes[1], 254);
    TZStream s;
    s.ReadOpenMemory(bytes);
    EXPECT_EQ(s.ReadString(), std::string(254, 'a'));
}

TEST_F(ZStreamTest, StringListSplitsEveryLineBreak) {
    const std::string text = "a\r\nb\nc\rd";
    auto bytes = Write([&](TZStream& s) {
        s.WriteInteger(static_cast<int32_t>(text.size()));
        s.WriteBuffer(text.data(), text.size());
    });
    TZStream s;
    s.ReadOpenMemory(bytes);
    EXPECT_EQ(s.ReadStringList(), (std::vector<std::string>{"a", "b", "c", "d"}));
}

TEST_F(ZStreamTest, RefusesCountsTheStreamCannotHold) {
    for (int32_t n : {-1, 5}) {
        auto bytes = Write([&](TZStream& s) {
            s.WriteInteger(n);
            s.WriteInteger(0);
        });
        TZStream s;
        s.ReadOpenMemory(bytes);
        EXPECT_THROW(s.ReadCount(4), EStreamCorrupt) << n;
        // Once broken, the stream hands out nothing more.
        EXPECT_THROW(s.ReadInteger(), EStreamCorrupt);
    }
}

// ------------------------------------------------------------------ truncation

// A stream with every kind of content; Read logs what it got so that a cut stream can be
// checked against the values of the whole one.
std::vector<uint8_t> SampleStream() {
    TElTestAtom a, b, c;
    a.SetPrivId(1);
    b.SetPrivId(2);
    c.SetPrivId(3);
    a.Name = "Band ä";
    a.Partner = &c;  // forward reference
    a.Friends = {&b, &c};
    b.Partner = &a;
    b.Shape = std::make_unique<TTestShape>();
    c.Name = "Rutsche";
    TIDManager ids;
    TZStream s;
    s.WriteOpenMemory();
    s.WriteStreamFileVersion();
    s.WriteString("4.0.2013.0000");
    s.WriteReal(2.5);
    s.WriteStringList({"x", "y"});
    s.Put(ids);
    s.Put(a);
    s.Put(b);
    s.Put(c);
    s.WriteA("Sym", "Kom");
    s.Close();
    // The atoms above deregister their ids when they go.
    return s.TakeBytes();
}

std::vector<std::string> ReadSample(TZStream& s, std::vector<std::unique_ptr<TQuark>>& keep) {
    std::vector<std::string> log;
    log.push_back(std::to_string(s.ReadStreamFileVersion()));
    log.push_back(s.ReadString());
    log.push_back(std::to_string(s.ReadReal()));
    for (const auto& l : s.ReadStringList()) log.push_back(l);
    while (keep.size() < 4) {
        keep.push_back(s.Get());
        log.push_back(s.LastRecordName());
    }
    const korvex::TStreamOperand op = s.ReadA();
    log.push_back(op.Sym + "/" + op.Kom);
    s.Close();
    auto* a = dynamic_cast<TElTestAtom*>(keep[1].get());
    log.push_back(a && a->Partner ? a->Partner->Name : "?");
    return log;
}

TEST_F(ZStreamTest, TruncatedStreamRaisesAtEveryCut) {
    const auto full = SampleStream();
    std::vector<std::string> fullLog;
    {
        TZStream s;
        s.ReadOpenMemory(full);
        std::vector<std::unique_ptr<TQuark>> keep;
        fullLog = ReadSample(s, keep);
        ASSERT_EQ(fullLog.back(), "Rutsche");
    }
    for (std::size_t cut = 0; cut < full.size(); ++cut) {
        std::vector<uint8_t> part(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(cut));
        TZStream s;
        s.ReadOpenMemory(part, "Anlage.SAN");
        std::vector<std::unique_ptr<TQuark>> keep;
        std::vector<std::string> log;
        try {
            log = ReadSample(s, keep);
            ADD_FAILURE() << "no error at cut " << cut;
        } catch (const EStreamCorrupt& e) {
            EXPECT_EQ(std::string(e.what()).rfind("Datei ist beschädigt", 0), 0u) << e.what();
            EXPECT_NE(std::string(e.what()).find("Anlage.SAN"), std::string::npos) << e.what();
        }
        keep.clear();
        TAtomIdList::ClearUpAtomIdList();
    }
}

// ------------------------------------------------------------------ objects and references

TEST_F(ZStreamTest, ResolvesReferencesWhenClosed) {
    const auto bytes = SampleStream();
    TZStream s;
    s.ReadOpenMemory(bytes);
    std::vector<std::unique_ptr<TQuark>> keep;
    ReadSample(s, keep);
    auto* a = dynamic_cast<TElTestAtom*>(keep[1].get());
    auto* b = dynamic_cast<TElTestAtom*>(keep[2].get());
    auto* c = dynamic_cast<TElTestAtom*>(keep[3].get());
    ASSERT_TRUE(a && b && c);
    EXPECT_EQ(a->Partner, c);
    EXPECT_EQ(b->Partner, a);
    EXPECT_EQ(c->Partner, nullptr);
    EXPECT_EQ(a->Friends, (std::vector<TElTestAtom*>{b, c}));
    ASSERT_TRUE(b->Shape);
    EXPECT_EQ(dynamic_cast<TTestShape&>(*b->Shape).Corners, 8);
    EXPECT_EQ(a->Steps, 123);
    EXPECT_FALSE(a->IsCreating);
    EXPECT_EQ(c->PrivId(), 3);
    EXPECT_EQ(dynamic_cast<TIDManager*>(keep[0].get())->PeekNextId(), 1);
}

// Where a's partner index lies in its record: after the head, id, own index and empty name.
constexpr std::size_t kPartnerAt = 41 + 8 + 2;

void SetIndexAt(std::vector<uint8_t>& bytes, std::size_t at, uint8_t index) {
    bytes[at] = index;
    bytes[at + 1] = bytes[at + 2] = bytes[at + 3] = 0;
}

TEST_F(ZStreamTest, DanglingIndexIsCorruptAtClose) {
    TElTestAtom a;
    auto bytes = Write([&](TZStream& s) { s.Put(a); });
    SetIndexAt(bytes, kPartnerAt, 5);
    TZStream s;
    s.ReadOpenMemory(bytes, "El.~tm");
    auto obj = s.Get();
    try {
        s.Close();
        FAIL();
    } catch (const EStreamCorrupt& e) {
        EXPECT_EQ(std::string(e.what()).rfind("Datei ist beschädigt\r\nEl.~tm: reference to object index 5", 0), 0u)
            << e.what();
    }
}

// A copy of part of a plant refers to elements outside it: those references are written as
// none, so the copy reads back instead of being refused as broken.
TEST_F(ZStreamTest, ReferenceOutsideTheStreamIsWrittenAsNone) {
    TElTestAtom a, b, outside;
    a.Partner = &outside;
    a.Friends = {&b, &outside};
    TZStream w;
    w.WriteOpenMemory();
    w.Put(a);
    w.Put(b);
    w.Close();
    EXPECT_EQ(w.DroppedReferences(), 2u);
    TZStream s;
    s.ReadOpenMemory(w.TakeBytes());
    auto ra = s.GetAs<TElTestAtom>();
    auto rb = s.GetAs<TElTestAtom>();
    s.Close();
    EXPECT_EQ(ra->Partner, nullptr);
    EXPECT_EQ(ra->Friends, (std::vector<TElTestAtom*>{rb.get(), nullptr}));
}

TEST_F(ZStreamTest, ObjectWrittenTwiceIsRefused) {
    TElTestAtom a;
    TZStream w;
    w.WriteOpenMemory();
    w.Put(a);
    EXPECT_THROW(w.Put(a), EMakroException);
}

TEST_F(ZStreamTest, ReferenceToObjectOfAnotherClassIsCorrupt) {
    TElTestAtom a;
    TElOtherAtom other;
    auto bytes = Write([&](TZStream& s) {
        s.Put(a);
        s.Put(other);
    });
    SetIndexAt(bytes, kPartnerAt, 1);  // a's partner becomes the other atom
    TZStream s;
    s.ReadOpenMemory(bytes);
    auto x = s.Get();
    auto y = s.Get();
    EXPECT_THROW(s.Close(), EStreamCorrupt);
}

// A record that fails takes its queued references with it: closing the stream must not
// write into the destroyed object (the address sanitizer watches this).
TEST_F(ZStreamTest, FailedRecordLeavesNoReferenceBehind) {
    TElTestAtom a;
    TElFailing bad;
    bad.Partner = &a;
    const auto bytes = Write([&](TZStream& s) {
        s.Put(a);
        s.Put(bad);
    });
    TZStream s;
    s.ReadOpenMemory(bytes);
    auto first = s.Get();
    EXPECT_THROW(s.Get(), EStreamCorrupt);
    EXPECT_NO_THROW(s.Close());
}

TEST_F(ZStreamTest, UnregisteredClassNameIsReported) {
    TElTestAtom a;
    auto bytes = Write([&](TZStream& s) {
        s.Put(a);
        s.WriteShortString("TUnbekannt", 40);
        s.WriteInteger(0);
    });
    TZStream s;
    s.ReadOpenMemory(bytes);
    auto first = s.Get();
    try {
        s.Get();
        FAIL();
    } catch (const EInOutError& e) {
        EXPECT_STREQ(e.what(),
                     "#150204_1516 Das Element 'TUnbekannt' ist nicht registriert! Zuletzt eingelesenes Element: "
                     "'TElTestAtom'");
    }
    EXPECT_TRUE(s.Broken());
}

TEST_F(ZStreamTest, UnregisteredQuarkIsReported) {
    const auto bytes = Write([&](TZStream& s) { s.WriteShortString("#nope", 12); });
    TZStream s;
    s.ReadOpenMemory(bytes);
    EXPECT_THROW(s.GetQuark(), EInOutError);
}

// An unknown element (a class this program no longer has) is skipped up to the next
// element record, which loads; the skip is listed.
TEST_F(ZStreamTest, SkipsUnknownElementToNextElementRecord) {
    TElTestAtom b;
    b.Name = "danach";
    auto bytes = Write([&](TZStream& s) {
        s.WriteShortString("TElVerschollen", 40);
        s.WriteInteger(99);
        s.WriteString("Daten des alten Elements");
        s.Put(b);
    });
    TZStream s;
    s.ReadOpenMemory(bytes);
    auto obj = s.GetAs<TElTestAtom>();
    EXPECT_EQ(obj->Name, "danach");
    ASSERT_EQ(s.SkippedRecords().size(), 1u);
    EXPECT_EQ(s.SkippedRecords()[0].Name, "TElVerschollen");
    EXPECT_EQ(s.SkippedRecords()[0].Pos, 0u);
    EXPECT_TRUE(s.EOS());
}

TEST_F(ZStreamTest, RecordHeadLongerThanItsFieldIsCorrupt) {
    std::vector<uint8_t> bytes(41, 'A');
    bytes[0] = 41;
    TZStream s;
    s.ReadOpenMemory(bytes);
    EXPECT_THROW(s.Get(), EStreamCorrupt);
}

TEST_F(ZStreamTest, OldNameLoadsAsRenamedClass) {
    TElTestAtom a;
    a.Name = "alt";
    auto bytes = Write([&](TZStream& s) { s.Put(a); });
    const std::string old = "TELOLDTESTATOM";
    bytes[0] = static_cast<uint8_t>(old.size());
    std::copy(old.begin(), old.end(), bytes.begin() + 1);
    std::fill(bytes.begin() + 1 + static_cast<std::ptrdiff_t>(old.size()), bytes.begin() + 41, 0);
    TZStream s;
    s.ReadOpenMemory(bytes);
    EXPECT_EQ(s.GetAs<TElTestAtom>()->Name, "alt");
    EXPECT_EQ(s.LastRecordName(), old);
}

TEST_F(ZStreamTest, RegistryRefusesConflicts) {
    auto& reg = TZStreamRegister::Instance();
    EXPECT_EQ(reg.Find("teltestatom"), reg.FindByType(typeid(TElTestAtom)));
    EXPECT_NO_THROW(RegisterZStreamClass<TElTestAtom>("TElTestAtom"));
    EXPECT_THROW(RegisterZStreamClass<TElOtherAtom>("TELTESTATOM"), EMakroException);
    EXPECT_THROW(RegisterZStreamClassAlias<TElOtherAtom>("TElOldTestAtom"), EMakroException);
    EXPECT_THROW(RegisterZStreamClass<TTestShape>(std::string(41, 'T')), EMakroException);
    EXPECT_NE(reg.DevelopSaveToText().find("TELOLDTESTATOM\tTElTestAtom\n"), std::string::npos);
}

TEST_F(ZStreamTest, NewObjectRunsConstructionStepsAndDrawsId) {
    auto a = korvex::NewQuark<TElTestAtom>();
    auto b = korvex::NewQuarkByName("TELTESTATOM");
    EXPECT_EQ(a->Steps, 123);
    EXPECT_FALSE(a->IsCreating);
    ASSERT_TRUE(b);
    EXPECT_NE(a->PrivId(), static_cast<TElTestAtom&>(*b).PrivId());
    EXPECT_EQ(korvex::NewQuarkByName("TElNichtDa"), nullptr);
}

// ------------------------------------------------------------------ old operand records

struct OperandCase {
    int32_t version;
    bool hasAdr;
    bool hasTexts;
};

TEST_F(ZStreamTest, ReadAFollowsTheFileVersion) {
    const OperandCase cases[] = {
        {'N', true, false},  // address only
        {'O', true, true},   // address, then symbol and comment
        {'Q', true, true},
        {'R', false, true},  // symbol and comment; the address is resolved later
        {'S', false, true},
    };
    for (const auto& c : cases) {
        auto bytes = Write([&](TZStream& s) {
            if (c.hasAdr) {
                s.WriteWord(3);
                s.WriteWord(12);
                s.WriteWord(0);
                s.WriteByte(korvex::kOptIBAltOpt);
                s.WriteByte(0x0C);
            }
            if (c.hasTexts) s.WriteA("Taster", "Kom");
            s.WriteByte(0x2A);
        });
        StreamFileVersion = c.version;
        TZStream s;
        s.ReadOpenMemory(bytes);
        const korvex::TStreamOperand op = s.ReadA();
        if (c.hasAdr) {
            EXPECT_EQ(op.Adr.BitNr, 3);
            EXPECT_EQ(op.Adr.ByteNr, 12);
            EXPECT_EQ(op.Adr.Opt, korvex::kOptIBAltOpt - 1) << "old input kind becomes the new one";
            EXPECT_EQ(op.Adr.Params, 0x0C);
        } else {
            EXPECT_EQ(op.Adr.Opt, korvex::kOptNewOpt);
        }
        EXPECT_EQ(op.Sym, c.hasTexts ? "Taster" : "") << c.version;
        EXPECT_EQ(s.ReadByte(), 0x2A) << c.version;
    }
}

TEST_F(ZStreamTest, ReadIAReadsTheOldSignalRecord) {
    for (int32_t version : {'O', 'P'}) {
        auto bytes = Write([&](TZStream& s) {
            s.WriteWord(1);
            s.WriteWord(2);
            s.WriteWord(0);
            s.WriteByte(5);
            s.WriteByte(8);
            if (version >= 'P') s.WriteA("S", "K");
            s.WriteByte(2);  // size class
            std::vector<uint8_t> name(41, 0);
            name[0] = 60;  // not interpreted, even when it cannot be right
            s.WriteBuffer(name.data(), name.size());
            s.WriteByte(9);  // format
            s.WriteBuffer(std::vector<uint8_t>(13, 0xAA).data(), 13);
        });
        StreamFileVersion = version;
        TZStream s;
        s.ReadOpenMemory(bytes);
        const korvex::TStreamIntfInfoA r = s.ReadIA();
        EXPECT_EQ(r.Oper.Adr.ByteNr, 2);
        EXPECT_EQ(r.Oper.Adr.Params, 8);
        EXPECT_EQ(r.Oper.Sym, version >= 'P' ? "S" : "");
        EXPECT_EQ(r.IntfType, 2);
        EXPECT_EQ(r.AmorphType, 9);
        EXPECT_EQ(r.Reserve[12], 0xAA);
        EXPECT_TRUE(s.EOS());
    }
}

// ------------------------------------------------------------------ plant header pieces

TEST_F(ZStreamTest, FileVersionOutsideRangeIsRefused) {
    struct Case {
        int32_t version;
        bool ok;
        bool tooNew;
    };
    for (const Case c : {Case{38, false, false}, Case{39, true, false}, Case{83, true, false}, Case{84, false, true}}) {
        auto bytes = Write([&](TZStream& s) { s.WriteInteger(c.version); });
        StreamFileVersion = 60;
        TZStream s;
        s.ReadOpenMemory(bytes);
        if (c.ok) {
            EXPECT_EQ(s.ReadStreamFileVersion(), c.version);
            EXPECT_EQ(StreamFileVersion, c.version);
        } else {
            try {
                s.ReadStreamFileVersion();
                ADD_FAILURE() << c.version;
            } catch (const korvex::EStreamFileVersion& e) {
                EXPECT_EQ(e.TooNew(), c.tooNew);
                EXPECT_EQ(e.Version(), c.version);
                const std::string expect = c.tooNew ? "Die Dateiversion der Datei ist: 84\r\n"
                                                    : "#110717_1200\r\nDie Datei ist veraltet. Laden nicht möglich";
                EXPECT_NE(std::string(e.what()).find(expect), std::string::npos) << e.what();
            }
            EXPECT_EQ(StreamFileVersion, 60);
        }
    }
}

TEST_F(ZStreamTest, TicNumBlockIsSkippedToTheIdManager) {
    std::array<uint8_t, korvex::kTicNumIdCount> ids{};
    ids[0] = 10;  // a byte 10 inside the block must not be taken for the record head
    TIDManager m;
    auto bytes = Write([&](TZStream& s) {
        s.WriteTicNumIds(ids);
        s.WriteInteger(77);  // a longer block than this program writes still loads
        s.Put(m);
    });
    TZStream s;
    s.ReadOpenMemory(bytes);
    EXPECT_TRUE(s.ReadTicNumIds());
    EXPECT_EQ(s.FilePos(), 4u + 4 + 20 + 4);
    EXPECT_NE(s.GetAs<TIDManager>(), nullptr);

    auto none = Write([&](TZStream& t) { t.WriteTicNumIds(ids); });
    TZStream t;
    t.ReadOpenMemory(none);
    EXPECT_FALSE(t.ReadTicNumIds());
    EXPECT_EQ(t.FilePos(), 0u);
}

// ------------------------------------------------------------------ atoms and ids

TEST_F(ZStreamTest, AtomIdsAreUniquePerClassAndFreedWithTheAtom) {
    TIDManager m;
    TAllAtomIds::SetIdManager(&m);
    auto a = korvex::NewQuark<TElTestAtom>();
    auto b = korvex::NewQuark<TElTestAtom>();
    auto other = korvex::NewQuark<TElOtherAtom>();
    EXPECT_EQ(a->PrivId(), 1);
    EXPECT_EQ(b->PrivId(), 2);
    EXPECT_EQ(TAtomIdList::Find(a->GetAtomId()), a.get());

    // A copy loaded with a's id (paste into the same plant) is told it is a double.
    TElTestAtom dup;
    dup.SetPrivId(a->PrivId());
    EXPECT_TRUE(TAtomIdList::AtomIdIstDoppelt(dup));
    EXPECT_FALSE(TAtomIdList::AtomIdIstDoppelt(*a));
    TAllAtomIds::NewId(dup);
    EXPECT_FALSE(TAtomIdList::AtomIdIstDoppelt(dup));

    // A taken id is skipped by the source.
    TElTestAtom squatter;
    squatter.SetPrivId(m.PeekNextId());
    auto c = korvex::NewQuark<TElTestAtom>();
    EXPECT_NE(c->PrivId(), squatter.PrivId());

    const TAtomId gone = b->GetAtomId();
    b.reset();
    EXPECT_EQ(TAtomIdList::Find(gone), nullptr);
    TAllAtomIds::SetIdManager(nullptr);
}

// A plant's atoms of one class come and go in any order: every living one is found by its
// id, none that went is (the ids' table moves the entries after a removed one back).
TEST_F(ZStreamTest, AtomIdsOfManyAtomsFollowThemThroughRemovals) {
    TIDManager m;
    TAllAtomIds::SetIdManager(&m);
    std::mt19937 rng(7);
    std::vector<std::unique_ptr<TElTestAtom>> alive;
    std::vector<TAtomId> gone;
    for (int step = 0; step < 6000; ++step) {
        if (alive.empty() || rng() % 3 != 0) {
            alive.push_back(korvex::NewQuark<TElTestAtom>());
        } else {
            const std::size_t i = rng() % alive.size();
            gone.push_back(alive[i]->GetAtomId());
            std::swap(alive[i], alive.back());
            alive.pop_back();
        }
    }
    for (const auto& a : alive) ASSERT_EQ(TAtomIdList::Find(a->GetAtomId()), a.get()) << a->PrivId();
    for (const TAtomId& id : gone) ASSERT_EQ(TAtomIdList::Find(id), nullptr) << id.FId;
    alive.clear();
    TAllAtomIds::SetIdManager(nullptr);
}

TEST_F(ZStreamTest, IdManagerKeepsItsCounters) {
    TIDManager m;
    m.NextId();
    m.NextId();
    m.NextDynamiksId();
    auto bytes = Write([&](TZStream& s) { s.Put(m); });
    TZStream s;
    s.ReadOpenMemory(bytes);
    auto back = s.GetAs<TIDManager>();
    EXPECT_EQ(back->PeekNextId(), 3);
    EXPECT_EQ(back->PeekNextDynamiksId(), 1);
    back->ResetDynamiksID();
    EXPECT_EQ(back->NextDynamiksId(), 0);
}

// ------------------------------------------------------------------ files

class ZStreamFileTest : public ZStreamTest {
protected:
    korvex::test::TempFolder FDir{"korvex_zstream_"};
};

TEST_F(ZStreamFileTest, WritesAndReadsAFileInANewFolder) {
    const std::string file = (FDir / "sub" / "Anlage.SAN").string();
    TZStream w;
    w.WriteOpen(file);
    w.WriteStreamFileVersion();
    w.WriteString("Hallo");
    w.Close();
    TZStream r;
    r.ReadOpen(file);
    EXPECT_EQ(r.ReadStreamFileVersion(), 83);
    EXPECT_EQ(r.ReadString(), "Hallo");
    EXPECT_TRUE(r.EOS());
    r.Close();
}

TEST_F(ZStreamFileTest, MissingFileAndReadOnlyTarget) {
    const std::string missing = (FDir / "fehlt.san").string();
    try {
        TZStream r;
        r.ReadOpen(missing);
        FAIL();
    } catch (const EFileNotFound& e) {
        EXPECT_EQ(std::string(e.what()), "Datei " + missing + " exisitiert nicht");
    }
    const auto ro = FDir / "ro.san";
    std::ofstream(ro) << "alt";
    std::filesystem::permissions(ro, std::filesystem::perms::owner_write | std::filesystem::perms::group_write |
                                         std::filesystem::perms::others_write,
                                 std::filesystem::perm_options::remove);
    try {
        TZStream w;
        w.WriteOpen(ro.string());
        FAIL();
    } catch (const EInOutError& e) {
        EXPECT_EQ(std::string(e.what()), "Datei " + ro.string() + " ist schreibgeschützt.");
    }
}

// A write that fails before Close leaves the old file as it was.
TEST_F(ZStreamFileTest, AbandonedWriteKeepsTheOldFile) {
    const auto file = FDir / "Anlage.SAN";
    std::ofstream(file) << "alt";
    {
        TZStream w;
        w.WriteOpen(file.string());
        w.WriteInteger(1);
    }
    std::ifstream in(file);
    std::string text;
    in >> text;
    EXPECT_EQ(text, "alt");
}

}  // namespace

namespace {

TEST(VersionFromText, PacksTheWriterVersion) {
    struct Case {
        const char* text;
        int32_t fileVersion;
        uint32_t expected;
    };
    const Case cases[] = {
        {"5.1.2015.276", 83, 0x510F0114},
        {"4.0.2013.0000", 83, 0x400D0000},
        {"6.2.2021.1", 83, 0x62150001},
        {"", 82, 0x400D0000},  // older files name no writer
        {"V3.2", 81, 0x400D0000},
        {"5", 83, 0x50000000},
    };
    for (const auto& c : cases) {
        uint32_t rec = 0;
        VersionFromText(rec, c.text, c.fileVersion);
        EXPECT_EQ(rec, c.expected) << c.text;
    }
}

}  // namespace
