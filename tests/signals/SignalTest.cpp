/*
 * Drives signals from outside: they are bound to PLC operands by text, read and written through
 * the process image, scaled, saved and loaded, copied, and looked up in the address table. Signal
 * makes an unused signal of a given format, Bound also marks it used and gives it its operand,
 * while Saved and LoadFrom pass records through a memory stream. The image, the address table and
 * StreamFileVersion are global, so the fixture resets signal state around every test. Several
 * checks rely on that start, for instance an image of zeros or a first default address at byte
 * 256.
 */
#include "plc/types/OperandModel.h"
#include "signals/BitList.h"
#include "core/Location.h"
#include "core/MakroException.h"
#include "signals/IntfInfo.h"
#include "signals/IntfInfoList.h"
#include "signals/OperandReader.h"
#include "signals/Schnittstelle.h"

#include "core/RunModes.h"
#include "core/ZStream.h"
#include "plant/Modul.h"
#include "plc/types/VarInfo.h"
#include "plc/blocks/BlockNeighbours.h"
#include "support/Messages.h"
#include "support/SignalState.h"
#include "support/Signals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace {

class TTestModul : public TModul {
public:
    std::string EdiElemName() const override { return "Testelement"; }
};

class Signals : public ::testing::Test {
protected:
    void SetUp() override { korvex::test::SignalReset::Reset(); }
    void TearDown() override { korvex::test::SignalReset::Reset(); }
    // The signal stays unused and without an operand. The area decides where a default address is
    // later sought: mbEing leads to input bytes, mbAusg to output bytes.
    std::unique_ptr<TIntfInfo> Signal(TAmorphType type, TMemBereich area = mbMerk) {
        auto s = std::make_unique<TIntfInfo>(&Owner, [] { return std::string("Sensor"); });
        s->InitBlind([] { return std::string("Sensor"); }, type, area);
        s->SetAmorphType(type);
        return s;
    }
    // A used signal set to the operand (which must be valid).
    std::unique_ptr<TIntfInfo> Bound(TAmorphType type, const std::string& operand) {
        auto s = Signal(type);
        // Marking an operandless signal used already gives it a default address; SetArgu then
        // replaces that address, which becomes free again.
        s->SetUsed(true);
        s->SetArgu(operand);
        return s;
    }
    // Words lie high byte first in the image: bytes 0x12 and 0x34 at n and n + 1 read as 0x1234.
    static uint16_t MW(uint32_t n) { return korvex::test::ImageValue<uint16_t>(MAdr, n); }
    static void SetMW(uint32_t n, uint16_t v) { korvex::test::SetImageWord(MAdr, n, v); }

    // Signals keep a pointer to this module. They are locals of the test bodies, so the fixture's
    // member outlives them.
    TTestModul Owner;
    // Installs itself as the message service while the fixture lives and answers each box with
    // mrOk, so no test waits for a user.
    korvex::test::RecordingMessages Messages;
};

std::vector<uint8_t> Saved(const TIntfInfo& s) {
    TZStream z;
    z.WriteOpenMemory();
    s.SaveIntfInfo(z);
    return z.Bytes();
}

// The layout is chosen by the global StreamFileVersion, which has to match the bytes before this
// is called.
void LoadFrom(TIntfInfo& s, std::vector<uint8_t> bytes) {
    TZStream z;
    z.ReadOpenMemory(std::move(bytes));
    s.LoadIntfInfo(z);
}

TEST_F(Signals, CurrentRecordRoundTripsAllTenFieldsByteExact) {
    StreamFileVersion = 'S';
    auto s = Bound(atSWord, "MW 10");
    s->SetScale_SI_digit(0.25);
    s->SetSpsOffset(-3.5);
    s->SetFixedValue(7.0);
    s->SetV32Invertiert(true);
    const std::vector<uint8_t> bytes = Saved(*s);
    // Texts: count byte (len + 1), length byte, characters.
    const std::string sym = s->Syms().FSym;
    std::vector<uint8_t> want{static_cast<uint8_t>(sym.size() + 1), static_cast<uint8_t>(sym.size())};
    want.insert(want.end(), sym.begin(), sym.end());
    want.insert(want.end(), {1, 0});  // empty comment
    want.push_back(atSWord);
    // The three numbers are stored as raw eight-byte doubles in the order scale, offset, fixed
    // value.
    for (double d : {0.25, -3.5, 7.0}) {
        uint8_t b[8];
        std::memcpy(b, &d, 8);
        want.insert(want.end(), b, b + 8);
    }
    // The two ones are the inverted and used flags, and the operand kind closes the record. A
    // symbol of n characters thus gives (n + 2) + 2 + 1 + 24 + 7 = n + 36 bytes.
    want.insert(want.end(), {0, 0, 0, 0, 1, 1, MW_Opt});
    ASSERT_EQ(bytes.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) EXPECT_EQ(bytes[i], want[i]) << i;

    auto back = Signal(atNone);
    // Format atNone and scale 9.0 differ from the record, so the checks below hold only if loading
    // overwrites them.
    back->SetScale_SI_digit(9.0);
    LoadFrom(*back, bytes);
    EXPECT_EQ(back->Syms().FSym, sym);
    EXPECT_EQ(back->AmorphType(), atSWord);
    EXPECT_EQ(back->Scale_SI_digit(), 0.25);
    EXPECT_EQ(back->SpsOffset(), -3.5);
    EXPECT_EQ(back->FixedValue(), 7.0);
    EXPECT_TRUE(back->V32Invertiert());
    EXPECT_TRUE(back->Used());
    EXPECT_EQ(back->ReconOpt(), MW_Opt);
    EXPECT_TRUE(back->LoadedNotVirgin());
    EXPECT_TRUE(back->IntfStates().Has(isArguOk));
    // The address is not stored: it is interpreted again after loading.
    back->DoAfterLoadAktiviereArgu();
    EXPECT_EQ(back->ArguState(), asOK);
    // Activating the operand must not alter any stored field, otherwise a file would change merely
    // by being loaded and saved.
    EXPECT_EQ(Saved(*back), bytes);
}

TEST_F(Signals, OlderRecordLayoutsLoad) {
    // 'R': texts, format, inverted, used, kind; the numbers take their defaults.
    {
        StreamFileVersion = 'R';
        TZStream z;
        z.WriteOpenMemory();
        z.WriteString("E 1.0");
        z.WriteString("Start");
        z.WriteOrdinal(atBit);
        z.WriteBoolean(false);
        z.WriteBoolean(true);
        z.WriteOrdinal(E__Opt);
        auto s = Signal(atNone);
        // Values other than the defaults, to show that loading an 'R' record puts 1, 0 and 0 in
        // place instead of leaving what was there.
        s->SetScale_SI_digit(4.0);
        s->SetFixedValue(2.0);
        LoadFrom(*s, z.Bytes());
        EXPECT_EQ(s->Scale_SI_digit(), 1.0);
        EXPECT_EQ(s->SpsOffset(), 0.0);
        EXPECT_EQ(s->FixedValue(), 0.0);
        EXPECT_EQ(s->Syms().FKom, "Start");
        EXPECT_TRUE(s->Used());
    }
    // V3.2 records ('Q': raw address, the texts, old size class, caption, format, 13 bytes).
    struct Case {
        const char* what;
        // A format of 0 leaves the choice to the old size class: 2 becomes atSWord, while 7 has no
        // counterpart and becomes atNone.
        uint8_t params, sizeClass, format;
        const char* sym;
        bool used;
        TAmorphType want;
    } cases[] = {
        {"bits 0 and 1: TRUE", 3, 0, 1, "#TRUE", true, atBit},
        {"bit 2: unused", 4, 0, 1, "", false, atBit},
        {"size class 2", 0, 2, 0, "", true, atSWord},
        {"size class 7", 0, 7, 0, "", true, atNone},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StreamFileVersion = 'Q';
        TZStream z;
        z.WriteOpenMemory();
        z.WriteWord(0);
        // The second of the three address words is the byte number, which the last check of the
        // loop expects back as 4.
        z.WriteWord(4);
        z.WriteWord(0);
        z.WriteByte(M__Opt);
        z.WriteByte(c.params);
        z.WriteString("");
        z.WriteString("");
        z.WriteByte(c.sizeClass);
        // The caption has a fixed length of 41 bytes. One byte more or less would shift the
        // format, which is read right behind it.
        for (int i = 0; i < 41; ++i) z.WriteByte(0);
        z.WriteByte(c.format);
        for (int i = 0; i < 13; ++i) z.WriteByte(0);
        auto s = Signal(atNone);
        LoadFrom(*s, z.Bytes());
        EXPECT_TRUE(s->V32Loaded());
        EXPECT_EQ(s->Syms().FSym, c.sym);
        EXPECT_EQ(s->Used(), c.used);
        EXPECT_EQ(s->AmorphType(), c.want);
        EXPECT_EQ(s->Adrs().ByteNr, 4);
    }
}

TEST_F(Signals, OldConstantsAreConvertedAfterLoading) {
    struct Case {
        // Bit 0 stands for TRUE, bit 1 for FALSE, bit 2 for unused and bit 3 for inverted. So 2
        // gives "#FALSE" and 1 | 8 gives an inverted "#TRUE"; with bits 0 and 1 both set, as in
        // the record test above, TRUE wins.
        uint8_t params;
        const char* sym;
        bool used;
        bool inverted;
    } cases[] = {{2, "#FALSE", true, false}, {1 | 8, "#TRUE", true, true}, {4, "", false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sym);
        auto s = Signal(atBit);
        TAdrs a;
        a.Opt = M__Opt;
        a.ByteNr = 9;
        a.Params = c.params;
        s->SetV32Adr(a, atBit);
        // InitUsed would make this a used input signal, yet the old address set before it has to
        // prevail: with params 4 the signal ends up unused.
        s->InitUsed([] { return std::string("Alt"); }, atBit, mbEing);
        s->DoAfterLoadAktiviereArgu();
        EXPECT_EQ(s->Used(), c.used);
        EXPECT_EQ(s->V32Invertiert(), c.inverted);
        if (c.used) {
            EXPECT_EQ(s->Syms().FSym, c.sym);
            EXPECT_EQ(s->ArguState(), asOK);
            EXPECT_TRUE(s->ReadyToRun(rrEveryThingOK));
        }
    }
}

TEST_F(Signals, ConstantTrueReadsTrueAndIgnoresWrites) {
    // Case does not matter on input; the symbol is put into its standard spelling "#TRUE".
    auto s = Bound(atBit, "#true");
    EXPECT_EQ(s->ArguState(), asOK);
    EXPECT_EQ(s->Adrs().Opt, TRUOpt);
    EXPECT_EQ(s->Syms().FSym, "#TRUE");
    EXPECT_EQ(s->Syms().FKom, "Immer 1");
    EXPECT_TRUE(s->GX());
    s->SX(false);
    s->SXX(false);
    EXPECT_TRUE(s->GX());
    EXPECT_TRUE(s->GXX());
    // A constant has no place in the image. Its pointer leads to a one-byte cell inside the signal
    // itself, which is why a copy needs a pointer of its own.
    EXPECT_EQ(s->IntfPtr().V, reinterpret_cast<uint8_t*>(&s->FMeinTrue));
    EXPECT_EQ(s->IntfPtr().Size, 1);
    EXPECT_TRUE(s->ReadyToRun(rrEveryThingOK));
    auto f = Bound(atBit, "#False");
    EXPECT_FALSE(f->GX());
    f->SX(true);
    EXPECT_FALSE(f->GX());
}

TEST_F(Signals, WordSignalsWriteTheImageAndUnusedSignedWordsDoNot) {
    auto sw = Bound(atSWord, "MW 10");
    auto uw = Bound(atUWord, "MW 10");
    EXPECT_TRUE(sw->PointerIsIntfOk());
    sw->SW(0x1234);
    EXPECT_EQ(*ImageByte(MAdr, 10), 0x12);
    EXPECT_EQ(*ImageByte(MAdr, 11), 0x34);
    EXPECT_EQ(uw->GW(), 0x1234);
    // Both signals share MW 10. Once unused, sw drops its write and the word keeps 0x1234; uw is
    // still used, so its 0x2222 arrives.
    sw->SetUsed(false);
    sw->SW(0x1111);
    EXPECT_EQ(MW(10), 0x1234);
    uw->SW(0x2222);
    EXPECT_EQ(MW(10), 0x2222);
}

TEST_F(Signals, InvertedBitAndToggle) {
    auto s = Bound(atBit, "M 3.2");
    s->SetV32Invertiert(true);
    // GX and SX apply the inversion, GXX reads the bit as stored. The stored bit is 0 here, so GX
    // gives true and GXX false.
    EXPECT_TRUE(s->GX());
    EXPECT_FALSE(s->GXX());
    s->SX(false);  // inverted: sets the bit
    EXPECT_EQ(*ImageByte(MAdr, 3), 0x04);
    s->SX(true);
    EXPECT_EQ(*ImageByte(MAdr, 3), 0x00);
    // Toggle flips the stored bit, from 0x00 to 0x04 (bit 2 of byte 3), whatever the inversion.
    s->Toggle();
    EXPECT_EQ(*ImageByte(MAdr, 3), 0x04);
    EXPECT_TRUE(s->GXX());
}

TEST_F(Signals, ValuesAsRealAndScaled) {
    // atCWord is BCD with the sign in the top nibble: 0xF123 is minus 1-2-3, so -123. The same
    // 0xFFFE is -2 as a signed word and 65534 as an unsigned one.
    struct Case {
        TAmorphType type;
        uint16_t raw;
        double real;
    } cases[] = {
        {atCWord, 0xF123, -123.0}, {atCWord, 0x0456, 456.0}, {atSWord, 0xFFFE, -2.0}, {atUWord, 0xFFFE, 65534.0},
    };
    for (const Case& c : cases) {
        auto s = Bound(c.type, "MW 20");
        SetMW(20, c.raw);
        EXPECT_EQ(s->ValueAsREAL(), c.real) << c.raw;
    }
    // An unsigned word reads unsigned every time and keeps its format.
    auto uw = Bound(atUWord, "MW 30");
    uw->SetScale_SI_digit(0.001);
    // 40000 is beyond the signed range: read as a signed word it would be -25536 and scale to
    // -25.536 instead of 40. The second read shows that the first left no trace.
    SetMW(30, 40000);
    EXPECT_DOUBLE_EQ(uw->GetScaledValue_SI(), 40.0);
    EXPECT_DOUBLE_EQ(uw->GetScaledValue_SI(), 40.0);
    EXPECT_EQ(uw->AmorphType(), atUWord);
    // Rounding of written values: ties to even.
    auto b = Bound(atUByte, "MB 40");
    b->SetValueAsReal(2.5);
    EXPECT_EQ(*ImageByte(MAdr, 40), 2);
    b->SetValueAsReal(3.5);
    EXPECT_EQ(*ImageByte(MAdr, 40), 4);
    // Unused: the fixed value.
    b->SetUsed(false);
    b->SetFixedValue(1.5);
    EXPECT_EQ(b->ValueAsREAL(), 1.5);
    auto d = Bound(atSDWord, "MD 50");
    d->SetScale_SI_digit(0.000001);
    // Here the low byte comes first, unlike the words above: 0xDC + 0x05 * 256 = 220 + 1280 =
    // 1500. The scale of one millionth and the result in millionths cancel out, so 1500 comes
    // back.
    std::memcpy(ImageByte(MAdr, 50, 4), std::array<uint8_t, 4>{0xDC, 0x05, 0, 0}.data(), 4);  // 1500
    EXPECT_EQ(d->GetScaledValue_my(), 1500);
}

TEST_F(Signals, ZeroScaleRaisesTheScalingHintAndNaNIsNoScale) {
    auto s = Bound(atSWord, "MW 10");
    // A scale of 0 is accepted here; the error comes only when a scaled value has to be turned
    // back into a raw one, which would divide by it.
    s->SetScale_SI_digit(0.0);
    try {
        s->SetScaledValue_SI(1.0);
        FAIL() << "no error";
    } catch (const EMakroException& e) {
        const std::string t = e.what();
        EXPECT_EQ(t.rfind("#130831_0904\r\n", 0), 0u) << t;
        EXPECT_TRUE(t.ends_with("\r\nCheck scaling or change to DINT")) << t;
    }
    s->SetScale_SI_digit(0.5);
    // NaN is ignored by the setter, so the 0.5 from the line before stays in force.
    s->SetScale_SI_digit(std::nan(""));
    EXPECT_EQ(s->Scale_SI_digit(), 0.5);
}

TEST_F(Signals, EmptyArgumentIsLeerAndRegistered) {
    auto s = Signal(atUByte);
    s->SetUsed(true);
    try {
        s->SetArgu("");
        FAIL() << "no error";
    } catch (const EIntfInfoError& e) {
        EXPECT_NE(std::string(e.what()).find("Operand nicht OK"), std::string::npos);
    }
    EXPECT_EQ(s->ArguState(), asLeer);
    // The failed call still leaves the used signal in the address table with state asLeer; only
    // marking it unused takes it out.
    EXPECT_TRUE(AdrTable().Contains(s.get()));
    EXPECT_FALSE(s->ReadyToRun(rrEveryThingOK));
    s->SetUsed(false);
    EXPECT_FALSE(AdrTable().Contains(s.get()));
}

TEST_F(Signals, UnattendedRunsGetAHarmlessErrorWithoutLocation) {
    auto s = Signal(atUByte);
    s->SetUsed(true);
    TestMode = true;
    korvex::ClearTestLog();
    try {
        s->SetArgu("kein Operand");
        // FAIL returns from the test at once, so TestMode is put back on this way out as well as
        // in the handler.
        TestMode = false;
        FAIL() << "no error";
    } catch (const EIntfInfoError& e) {
        TestMode = false;
        EXPECT_EQ(std::string(e.what()), "#141108_0915 IntfInfoError, ungefährlich");
        EXPECT_FALSE(e.HasLocation());
    }
    bool logged = false;
    // The rejected text is missing from the exception in test mode; the log is where it can be
    // found.
    for (const auto& line : korvex::TestLogLines()) logged |= line.find("#100325_1841 Operand nicht OK kein Operand") != std::string::npos;
    EXPECT_TRUE(logged);
    EXPECT_EQ(s->ArguState(), asErr);
}

TEST_F(Signals, DefaultAddressesAreTheNextFreeOnes) {
    auto a = Signal(atUByte, mbEing);
    a->SetUsed(true);
    EXPECT_EQ(a->Adrs().Opt, EB_Opt);
    EXPECT_EQ(a->Adrs().ByteNr, 256);
    EXPECT_EQ(a->Syms().FSym, OperandText(a->Adrs()));
    EXPECT_EQ(a->Syms().FKom, "Tag created by Korvex");
    auto b = Signal(atUByte, mbEing);
    b->SetUsed(true);
    EXPECT_EQ(b->Adrs().ByteNr, 257);
    // The generated text reads back as the same operand.
    b->SetArgu(b->ArguText());
    EXPECT_EQ(b->ArguState(), asOK);
    EXPECT_EQ(b->Adrs().ByteNr, 257);
    EXPECT_TRUE(b->PointerIsIntfOk());
    // A text beginning with "#" keeps its text.
    auto c = Signal(atBit, mbEing);
    c->SetOpr({TSyms{"#TRUE", "", "", saSym, caCanAbs}, TAdrs{}});
    c->SetUsed(true);
    EXPECT_EQ(c->Syms().FSym, "#TRUE");
    // Held by the symbol table as well.
    korvex::SetAdrTableHooks({nullptr, nullptr, [](const TAdrs& x) { return x.Opt == EB_Opt && x.ByteNr == 258; }});
    // 256 and 257 belong to a and b, and the hook reports 258 as taken, so 259 is the next free
    // byte.
    EXPECT_EQ(NewDefaultOper(EB_Opt).A.ByteNr, 259);
    korvex::SetAdrTableHooks({});
}

// Addresses given up by a rebinding are given out again, lowest first, before the search
// goes on past the highest; an address taken again by hand meanwhile is not given twice.
TEST_F(Signals, FreedDefaultAddressesAreGivenOutAgainLowestFirst) {
    // Owns the signals until the test ends, because fresh and s deal only in plain pointers.
    std::vector<std::unique_ptr<TIntfInfo>> kept;
    auto fresh = [&] {
        kept.push_back(Signal(atUByte, mbAusg));  // a kind the other tests leave alone
        kept.back()->SetUsed(true);
        return kept.back().get();
    };
    std::vector<TIntfInfo*> s;
    for (int i = 0; i < 6; ++i) s.push_back(fresh());
    // Expectations are relative to this byte, so the test does not depend on where the search for
    // free addresses begins.
    const int first = s[0]->Adrs().ByteNr;
    for (int i = 0; i < 6; ++i) ASSERT_EQ(s[static_cast<std::size_t>(i)]->Adrs().ByteNr, first + i);
    ASSERT_EQ(s[0]->Adrs().Opt, AB_Opt);
    auto at = [&](int byte) { return "AB " + std::to_string(byte); };
    // Byte first + 3 is freed before first + 1, yet first + 1 must be given out first: the order
    // goes by address, not by time of freeing.
    s[3]->SetArgu(at(100));
    s[1]->SetArgu(at(101));
    const struct {
        const char* What;
        int Expected;  // relative to the first
    } steps[] = {{"the lowest freed", 1}, {"the next freed", 3}, {"past the highest", 6}};
    for (const auto& step : steps) EXPECT_EQ(fresh()->Adrs().ByteNr, first + step.Expected) << step.What;
    // Freed, then taken again by hand: the address freed by that is given out, not the other.
    s[2]->SetArgu(at(102));
    // Takes first + 2, just freed by s[2], and thereby frees first + 0. The next signal gets + 0,
    // and the one after it + 7, since + 6 went out in the steps above.
    s[0]->SetArgu(at(first + 2));
    EXPECT_EQ(fresh()->Adrs().ByteNr, first + 0);
    EXPECT_EQ(fresh()->Adrs().ByteNr, first + 7);
}

TEST_F(Signals, UnresolvableAddressRaisesWithTheCatalogueText) {
    auto s = Signal(atSWord);
    s->SetUsed(true);
    try {
        s->SetArgu("MW 65535");
        FAIL() << "no error";
    } catch (const EUpdateAdr& e) {
        EXPECT_EQ(std::string(e.what()).rfind("#141224_1837 Adresse nicht vorhanden/nicht gültig:", 0), 0u);
        EXPECT_TRUE(e.HasLocation());
    }
    EXPECT_FALSE(s->PointerIsIntfOk());
    // After the failed binding the signal has no target: a write is dropped and a read gives 0.
    s->SW(7);  // unbound: touches nothing
    EXPECT_EQ(s->GW(), 0);
}

TEST_F(Signals, RepairsOfTheArgumentText) {
    auto s = Bound(atBit, "E 1,3");  // decimal comma
    EXPECT_EQ(s->Adrs().Opt, E__Opt);
    EXPECT_EQ(s->Adrs().ByteNr, 1);
    EXPECT_EQ(s->Adrs().BitNr, 3);
    // A symbol typed without quotes.
    struct Symbols : korvex::IBlockNeighbours {
        // Knows the name only without quotes, while GiveSyms returns it with quotes. The signal
        // must end up with the quoted form.
        bool GiveAdr(std::string_view sym, TNotifyTreaty*, TAdrs& a, TParaTyp& typ) override {
            if (sym != "Start") return false;
            a.Opt = E__Opt;
            a.ByteNr = 2;
            typ = OptToParaTyp(E__Opt);
            return true;
        }
        bool GiveSyms(const TAdrs& a, TSyms& syms, TNotifyTreaty*) override {
            if (a.Opt != E__Opt || a.ByteNr != 2) return false;
            syms.FSym = "\"Start\"";
            return true;
        }
    } symbols;
    korvex::SetBlockNeighbours(&symbols);
    auto t = Bound(atBit, "Start");
    EXPECT_EQ(t->Adrs().Opt, E__Opt);
    EXPECT_EQ(t->Adrs().ByteNr, 2);
    EXPECT_EQ(t->Syms().FSym, "\"Start\"");
    // The registered object is a local of this test, so it is withdrawn before it goes out of
    // scope.
    korvex::SetBlockNeighbours(nullptr);
    // A word operand on a byte signal is a mismatch.
    auto m = Signal(atUByte);
    m->SetUsed(true);
    EXPECT_THROW(m->SetArgu("MW 2"), EIntfInfoError);
    EXPECT_EQ(m->ArguState(), asMisMatch);
    // A mismatching operand keeps the signal out of the address table, whereas an empty one leaves
    // it registered.
    EXPECT_FALSE(AdrTable().Contains(m.get()));
    EXPECT_EQ(m->CheckTypeMatch(m->Adrs()), tmByte_Expected);
    // An unformatted signal takes the operand's format from a check.
    auto n = Signal(atNone);
    EXPECT_EQ(n->CheckArgu("MW 4"), asOK);
    EXPECT_EQ(n->AmorphType(), ParaTypIToAmorphType(OptToParaTyp(MW_Opt).ParaTypI));
    // CheckArgu only examines the text: the signal has learned its format but is still not bound
    // to MW 4.
    EXPECT_EQ(n->Adrs().Opt, O__Opt);
}

TEST_F(Signals, CopiesWorkOnTheirOwnCells) {
    auto s = Bound(atBit, "#TRUE");
    s->SetFixedValue(3.0);
    auto copy = Signal(atNone);
    copy->AssignIntf(*s);
    // The fixed value is not copied: the source has 3.0, the copy starts at 0.
    EXPECT_EQ(copy->FixedValue(), 0.0);
    EXPECT_EQ(copy->IntfPtr().V, reinterpret_cast<uint8_t*>(&copy->FMeinTrue));
    // The accessors are members that hold the object they work on. Copied as they are, they would
    // go on reading and writing the source signal.
    EXPECT_EQ(copy->GX.Obj, copy.get());
    EXPECT_TRUE(copy->GX());
    auto w = Bound(atSWord, "MW 6");
    auto wc = Signal(atNone);
    wc->AssignIntf(*w);
    wc->SW(0x0102);
    // An image operand, unlike a constant, is shared: the copy writes the same word MW 6 as its
    // source.
    EXPECT_EQ(MW(6), 0x0102);
    EXPECT_EQ(wc->SW.Obj, wc.get());
}

TEST_F(Signals, StartCheckStopsAtTheFirstSignalThatIsNotReady) {
    TIntfInfoList list;
    list.Add(Signal(atBit));  // unused: ready
    auto* second = static_cast<TIntfInfo*>(list.Add(Signal(atUByte)));
    EXPECT_NO_THROW(IntfInfosOnStart(TIntfInfoList{}, rrEveryThingOK));
    second->SetUsed(true);
    // The throw is expected; it leaves the signal used but without a valid operand, which is what
    // the start check has to find.
    EXPECT_THROW(second->SetArgu(""), EIntfInfoError);
    try {
        IntfInfosOnStart(list, rrEveryThingOK);
        FAIL() << "no error";
    } catch (const ENotReadyToRunIntfInfo& e) {
        EXPECT_EQ(std::string(e.what()), "Anlage kann nicht gestartet werden. Operand nicht OK");
        auto* loc = dynamic_cast<TLocationModul*>(e.Location().get());
        ASSERT_NE(loc, nullptr);
        // The location carried by the exception names the offending signal, so a user can be led
        // to it.
        EXPECT_EQ(loc->FDetail, second);
    }
    // The same list passes when warnings are allowed.
    EXPECT_NO_THROW(IntfInfosOnStart(list, rrWarningsAllowed));
}

TEST_F(Signals, AddressTableKeepsOneEntryAndExcludesInstanceKinds) {
    auto s = Bound(atUByte, "MB 1");
    AdrTable().AddBitListEntry(s.get(), 0);
    // Binding has already registered the signal, so adding it again must not produce a second
    // entry.
    EXPECT_EQ(AdrTable().Count(), 1);
    auto v = Signal(atBit);
    v->SetOpr({TSyms{}, TAdrs{0, 0, 0, ViXOpt, 0}});
    AdrTable().AddBitListEntry(v.get(), 0);
    EXPECT_FALSE(AdrTable().Contains(v.get()));
    AdrTable().SetFilterAktiv(true);
    // An active filter without roots lets nothing through, and an index beyond the filtered
    // entries gives null.
    EXPECT_EQ(AdrTable().FilterCount(), 0);
    EXPECT_EQ(AdrTable().GetBitListFilterEntry(0), nullptr);
    AdrTable().BitListFilter.BitListWurzeln = {&Owner};
    // Owner is the module the signal was made with, so naming it as a root lets the one entry
    // through.
    EXPECT_EQ(AdrTable().FilterCount(), 1);
    AdrTable().SetFilterAktiv(false);
    AdrTable().BitListFilter.BitListWurzeln.clear();
    // A new symbol reaches the signals on its address and those of that symbol.
    TSyms start;
    start.FSym = "\"Start\"";
    start.FAbs = OperandText(s->Adrs());
    AdrTable().OperandHatSymbolBekommen(s->Adrs(), start);
    EXPECT_EQ(s->Syms().FSym, "\"Start\"");
    // From the symbol table: the signal follows the variable afterwards.
    TVarInfo var;
    var.FAdres = s->Adrs();
    var.SetSymStr("\"Band\"");
    var.SetKom("Foerderband");
    auto other = Bound(atUByte, "MB 3");
    // This signal sits on MB 3, not on the variable's address, so only the symbol can reach it;
    // case and missing quotes must not prevent the match.
    other->SetOpr({TSyms{"band", "", "", saSym, caCanAbs}, other->Adrs()});  // same symbol, other case
    AdrTable().OperandHatSymbolBekommen(var);
    EXPECT_EQ(s->Syms().FSym, "\"Band\"");
    EXPECT_EQ(s->Syms().FKom, "Foerderband");
    EXPECT_EQ(other->Syms().FSym, "\"Band\"");
    EXPECT_TRUE(s->IntfStates().Has(isKnownOk));
    EXPECT_EQ(s->NotifySinkIntf()->DatenUrsprung(), &var);
}

}  // namespace
