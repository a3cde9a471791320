// The displays and position elements: the digital display's formats and old displays, the
// string display's bounded reads and writes, the label's font, the system monitor's life
// signal and peeks, the spy's and free point's positions.
#include <gtest/gtest.h>

#include "OldLayouts.h"
#include "OperatorFixture.h"
#include "core/SiUnits.h"
#include "elements/signal/ElDisplays.h"
#include "elements/signal/ElSpion.h"
#include "plc/types/OperandModel.h"

using namespace operator_test;
using sensor_test::RegisterWriter;
using sensor_test::WriteOldOperand;
using korvex::test::ImageDWord;
using korvex::test::SetImageDWord;
using korvex::test::SetImageWord;

namespace {

// Places values in the simulated PLC memory, runs a tick, a draw or a load, and compares the
// element's fields, its text or the bytes it wrote. Old files come from writer classes that
// override Store and lay down the former record field by field, which ReloadPlant then reads as
// the given version. Rounds that reuse an element name call FreshPlant in between. The monitor's
// clock is static and thus shared by all tests, so the fixture resets it.
class DisplayTest : public OperatorTest {
protected:
    // The clock test installs a lambda that refers to its own local variable. Left in place, it
    // would let a later monitor read a variable that no longer exists.
    void TearDown() override {
        TElSystemMonitor::RealMs = {};
        OperatorTest::TearDown();
    }
};

// ---- digital display ------------------------------------------------------------------------

// A display record without its signal record (the signal keeps the format it is made with).
class TOldDigiWriter : public TElDigiAnz {
public:
    // Static because the format is applied in the create phase, when the test has no object yet on
    // which to set it. It must therefore be assigned before Make.
    static inline TAmorphType Format = atSWord;
    void IntfInfoNames(TIntfInfoPhase phase) override {
        TElDigiAnz::IntfInfoNames(phase);
        if (phase == iiCreate) IntfDigi()->SetAmorphType(Format);
    }
    void Store(TZStream& s) override {
        TElStatik::Store(s);
        s.WriteInteger(0);
        s.WriteInteger(FDigits);
        s.WriteInteger(FNachKomma);
        s.WriteByte(FFontSize);
        // These zeros fill the font size byte up to four bytes, and one more double word closes
        // the record. Leaving any out would shift what follows in the stream.
        s.WriteByte(0);
        s.WriteWord(0);
        s.WriteDWord(0);
    }
};

TEST_F(DisplayTest, LoadingFixesDecimalsOfOldFilesAndTheFontSize) {
    RegisterWriter<TOldDigiWriter>("TOldDigiWriter");
    // Three decimals on a 16-bit word are dropped for version 75 but kept from 76, and a
    // floating-point format keeps them even in 75. A font size of 5 is raised to 8, while 12
    // stays.
    struct {
        int32_t version;
        TAmorphType type;
        int32_t nachKomma, nachKommaAfter;
        uint8_t font, fontAfter;
    } cases[] = {{75, atSWord, 3, 0, 12, 12}, {75, atSingle, 3, 3, 12, 12}, {76, atSWord, 3, 3, 12, 12},
                 {83, atSWord, 3, 3, 5, 8}};
    for (const auto& c : cases) {
        TOldDigiWriter::Format = c.type;
        auto* d = Make<TOldDigiWriter>("D");
        d->FNachKomma = c.nachKomma;
        d->FFontSize = c.font;
        ReloadPlant(c.version);
        auto* back = Find<TElDigiAnz>("D");
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(back->FNachKomma, c.nachKommaAfter) << c.version << " " << int(c.type);
        EXPECT_EQ(back->FFontSize, c.fontAfter) << c.version;
        FreshPlant();
    }
    // Puts the shared format back to its initial value for whichever test uses the writer next.
    TOldDigiWriter::Format = atSWord;
}

TEST_F(DisplayTest, ValuesAreReadAndWrittenByTheWidthOfTheFormat) {
    auto* d = Make<TElDigiAnz>("D");
    d->IntfDigi()->SetAmorphType(atSWord);
    Bind(d->IntfDigi(), "AW 4");
    // 0xFFFE is -2 as a signed word. The raw value must come back as 0xFFFE, without the sign
    // being extended to 32 bits.
    SetImageWord(AAdr, 4, 0xFFFE);
    EXPECT_EQ(d->DigiRawValue(), 0xFFFEu);
    d->DigiWrite({7, itWord});
    EXPECT_EQ(ImageWord(AAdr, 4), 7);
    // The format changes along with the operand, since it decides the width: the same DigiWrite
    // now has to touch a single bit.
    d->IntfDigi()->SetAmorphType(atBit);
    Bind(d->IntfDigi(), "A 5.3");
    d->DigiWrite({1, itBit});
    EXPECT_TRUE(ImageBit(AAdr, 5, 3));
    EXPECT_EQ(d->DigiRawValue(), 1u);
}

class TOldAnzeigeDWriter : public TElAnzeigeD {
public:
    // Digits and decimals are words here, whereas the digital display's record holds them as
    // integers. The first operand carries the address the test expects to find again; the second
    // is left at its defaults.
    void Store(TZStream& s) override {
        TElStatik::Store(s);
        WriteOldOperand(s, 12, MD_Opt);
        s.WriteInteger(0);
        s.WriteInteger(0);
        WriteOldOperand(s);
        s.WriteWord(Digits);
        s.WriteWord(NachKomma);
        s.WriteByte(Coding);
    }
};

TEST_F(DisplayTest, AnOldDoubleWordDisplayBecomesADigitalDisplayInItsPlace) {
    RegisterWriter<TOldAnzeigeDWriter>("TOldAnzeigeDWriter");
    auto* old = Make<TOldAnzeigeDWriter>("Alt");
    // The hex coding together with the double word operand has to come out as the single format
    // atHDWord.
    old->Coding = dcHex;
    old->Digits = 8;
    old->NachKomma = 2;
    old->FAbsPos = {100, 200, 300};
    ReloadPlant(81);
    // The old element must be gone, not merely joined by the new one, and the new one takes over
    // father, name, position and operand.
    EXPECT_TRUE(All<TElAnzeigeD>().empty());
    const auto displays = All<TElDigiAnz>();
    ASSERT_EQ(displays.size(), 1u);
    TElDigiAnz* d = displays[0];
    EXPECT_EQ(d->DigiCoding(), atHDWord);
    EXPECT_EQ(d->FDigits, 8);
    EXPECT_EQ(d->FNachKomma, 2);
    EXPECT_EQ(d->FVater, Origin);
    EXPECT_EQ(d->GetElName(), "Alt");
    EXPECT_EQ(d->FAbsPos, (TVect{100, 200, 300}));
    EXPECT_EQ(d->IntfDigi()->Adrs().Opt, MD_Opt);
    EXPECT_EQ(d->IntfDigi()->Adrs().ByteNr, 12);
}

TEST_F(DisplayTest, ADisplayDraggedFromAnInterfaceTakesItsNameAndArgument) {
    TElCreateOpts opts;
    opts.FPreFix = "P";
    opts.FIntfName = "N";
    opts.FAmorphType = atSWord;
    auto* d = korvex::CreateElement<TElDigiAnz>(&opts);
    EXPECT_EQ(d->GetElName(), "N");
    // The operand may be held as a symbol or, if that is empty, as argument text; either way it
    // must read "#P.N", prefix and name joined. The element's own name is only "N".
    EXPECT_EQ(d->IntfDigi()->Syms().FSym.empty() ? d->IntfDigi()->ArguText() : d->IntfDigi()->Syms().FSym, "#P.N");
}

// ---- string display ---------------------------------------------------------------------------

class StringTest : public DisplayTest {
protected:
    // A string at MB 100: byte 0 the maximum, byte 1 the length, then the characters.
    TElString* Str(uint8_t digits, uint8_t max, const std::string& text) {
        auto* s = Make<TElString>("S");
        s->FDigits = digits;
        Bind(s->IntfByte(), "MB 100");
        *ImageByte(MAdr, 100) = max;
        *ImageByte(MAdr, 101) = static_cast<uint8_t>(text.size());
        // Character i lands in byte 102 + i. The text is not cut to max, because the limit case
        // needs characters beyond it.
        for (size_t i = 0; i < text.size(); ++i) *ImageByte(MAdr, 102 + static_cast<uint32_t>(i)) = static_cast<uint8_t>(text[i]);
        return s;
    }
};

TEST_F(StringTest, ShowsAtMostTheMaximumAndThePlaces) {
    // The shown length is the smallest of stored length, maximum and places: 7, 4 and 20 give
    // "ABCD", while 3, 10 and 2 give "AB". The stored length of 200 with 10 places must stop at
    // 10.
    struct {
        uint8_t digits, max;
        std::string text;
        uint8_t length;
        std::string shown;
    } cases[] = {{20, 10, "ABC", 3, "ABC"}, {10, 254, "", 200, ""}, {20, 4, "ABCDEFG", 7, "ABCD"}, {2, 10, "ABC", 3, "AB"}};
    for (const auto& c : cases) {
        auto* s = Str(c.digits, c.max, c.text);
        *ImageByte(MAdr, 101) = c.length;
        // The text is read from memory in the draw tick, so AktString is checked only after it.
        s->TicDraw();
        if (c.length == 200)
            EXPECT_EQ(s->AktString().size(), 10u) << "a length of 200 reads no more than the places";
        else
            EXPECT_EQ(s->AktString(), c.shown);
        FreshPlant();
        // The memory image is reset in addition to the plant, so that characters of one round
        // cannot turn up in the next.
        Schnittstelle().ResetMem(0);
    }
}

TEST_F(StringTest, TypedTextNeverWritesPastTheMaximumNorTheArea) {
    auto* s = Str(20, 10, "ABC");
    // Twelve characters meet a maximum of 10. They fill bytes 102 to 111, the last one being the
    // tenth, '0', and the length byte becomes 10.
    s->NewTextFromBild("123456789012");
    EXPECT_EQ(*ImageByte(MAdr, 101), 10);
    EXPECT_EQ(*ImageByte(MAdr, 111), '0');
    EXPECT_EQ(*ImageByte(MAdr, 112), 0) << "nothing past byte 0's maximum";
    EXPECT_EQ(s->AktString(), "1234567890");
    // At the end of the area a string's maximum cannot take it past byte 65535.
    auto* end = Make<TElString>("E");
    // The length sits in byte 65531, which leaves 65532 to 65535 for characters. So 4 are stored,
    // although the maximum says 200 and 50 are typed.
    Bind(end->IntfByte(), "MB 65530");
    *ImageByte(MAdr, 65530) = 200;
    end->NewTextFromBild(std::string(50, 'x'));
    EXPECT_EQ(*ImageByte(MAdr, 65531), 4);
    EXPECT_EQ(*ImageByte(MAdr, 65535), 'x');
    end->TicDraw();
    EXPECT_EQ(end->AktString(), "xxxx");
}

TEST_F(StringTest, AnUnresolvedOperandShowsNothingAndTakesNoText) {
    // Left without an operand on purpose; neither typing nor drawing may touch memory here.
    auto* s = Make<TElString>("S");
    s->NewTextFromBild("ABC");
    s->TicDraw();
    EXPECT_EQ(s->AktString(), "");
}

TEST_F(DisplayTest, StoredLengthZeroAndSmallFontsAreRepairedOnLoad) {
    auto* s = Make<TElString>("S");
    // A length of 0 would show nothing, so the load replaces it with 20. This happens in version
    // 83 too, not just for older files.
    s->FDigits = 0;
    s->FFontSize = 5;
    ReloadPlant(83);
    auto* back = Find<TElString>("S");
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->FDigits, 20);
    EXPECT_EQ(back->FFontSize, 8);
}

// A string display from a file of a program before 5.1 of 2015, build 276, gets the
// info-background colour; a newer file keeps its own.
TEST_F(DisplayTest, AStringDisplayOfAnOlderProgramGetsTheInfoColour) {
    for (const bool older : {true, false}) {
        auto* s = Make<TElString>(older ? "Alt" : "Neu");
        s->SetVisColorRun(0x00123456);
        // Set before the reload, as this is the only input besides the name that differs between
        // the rounds; both are read as file version 83.
        korvex::StreamWriterVersion = older ? korvex::kStreamWriterVersionUnnamed : 0x520F0000;
        ReloadPlant(83);
        auto* back = Find<TElString>(older ? "Alt" : "Neu");
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(back->FVisColor, older ? 0xFF000018u : 0x00123456u) << (older ? "older" : "newer");
    }
}

TEST_F(DisplayTest, ALabelKeepsItsFont) {
    auto* l = Make<TElSchrift>("L");
    l->Font.Name = "Tahoma";
    l->Font.Size = 12;
    // Two style bits are set so that losing either one would show: 1 | 2 must read back as 3.
    l->Font.Style = 1 | 2;
    l->Font.Color = 0x0000FF;
    ReloadPlant(83);
    auto* back = Find<TElSchrift>("L");
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->Font.Name, "Tahoma");
    EXPECT_EQ(back->Font.Size, 12);
    EXPECT_EQ(back->Font.Style, 3);
    EXPECT_EQ(back->SchriftFont().Color, 0x0000FFu);
}

// ---- system monitor ---------------------------------------------------------------------------

TEST_F(DisplayTest, TheLifeSignalChangesEveryScanOnlyWhenUsed) {
    auto* m = Make<TElSystemMonitor>("SM");
    TIntfInfo* life = m->IntfLife();
    EXPECT_FALSE(life->Used());
    life->SetAmorphType(atBit);
    life->SetArgu("E 1.0");
    m->Tic1();
    EXPECT_FALSE(ImageBit(EAdr, 1, 0)) << "not in use: not written";
    // The operand is already bound at this point, so the use flag alone accounts for the
    // difference between the two ticks.
    life->SetUsed(true);
    m->Tic1();
    EXPECT_TRUE(ImageBit(EAdr, 1, 0));
    m->Tic1();
    EXPECT_FALSE(ImageBit(EAdr, 1, 0));
    life->SetAmorphType(atSWord);
    life->SetArgu("EW 2");
    // The largest signed word: counting one up must wrap to -32768 and not stop or spill into the
    // next bytes.
    SetImageWord(EAdr, 2, 32767);
    m->Tic1();
    EXPECT_EQ(ImageWord(EAdr, 2), -32768);
}

TEST_F(DisplayTest, RealRateGivesTheMillisecondsBetweenTwoReads) {
    int64_t now = 70000;
    TElSystemMonitor::RealMs = [&] { return now; };
    auto* m = Make<TElSystemMonitor>("SM");
    // 70000 exceeds 16 bits, so the result is 70000 - 65536 = 4464. The read also sets the base
    // for the next difference.
    EXPECT_EQ(m->PeekNum(pnRealRateEms), 70000u & 0xFFFF) << "the first read gives the clock's low 16 bits";
    now += 123;
    // Reads through the returned procedure instead of PeekNum, yet the base is shared: 70123 -
    // 70000 gives 123.
    TPokeProc peek = m->EdiElemNumGetMethod(pnRealRateEms, 0);
    uint32_t v = 0;
    peek(v);
    EXPECT_EQ(v, 123u);
    SimGlobals().FVirtualTime = 123456;
    EXPECT_EQ(m->PeekNum(pnVirtualTime), 123456u);
    EXPECT_EQ(m->PeekNum(pnSimulationRate), 100u);
}

// ---- spy and free point -----------------------------------------------------------------------

TEST_F(DisplayTest, TheSpyReportsItsMasterRelativeToItselfLessTheOffset) {
    auto* master = Make<TElSpion>("Master");
    master->FAbsPos = {1500000, 200000, 0};
    auto* spy = Make<TElSpion>("Spy");
    spy->UnlinkFromVater();
    // The master is the spy's father in the tree, so the spy is first unlinked from the place
    // where Make put it.
    master->NewSohn(spy);
    spy->FAbsPos = {1000000, 0, 0};
    spy->Offset = {100000, 0, 0};
    Bind(spy->IntfPos(0), "ED 0");
    Bind(spy->IntfPos(1), "ED 4");
    Bind(spy->IntfPos(2), "ED 8");
    // A non-zero start value shows that a distance of 0 is really written.
    SetImageDWord(EAdr, 8, 77);
    spy->Tic6();
    // In x, 1500000 - 1000000 - 100000 leaves 400000, which at 1000 units a digit is 400. In y,
    // 200000 gives 200.
    EXPECT_EQ(ImageDWord(EAdr, 0), 400u);
    EXPECT_EQ(ImageDWord(EAdr, 4), 200u);
    EXPECT_EQ(ImageDWord(EAdr, 8), 0u);
}

class TOldSpionWriter : public TElSpion {
public:
    float Scale = 0.001f;
    // The old record has one scale for all three axes, placed after the offset, while the loaded
    // spy is asked for its scale per interface.
    void Store(TZStream& s) override {
        TElStatik::Store(s);
        for (int i = 0; i < 3; ++i) WriteOldOperand(s);
        s.WriteDWord(0);
        s.WriteDWord(0);
        for (int i = 0; i < 3; ++i) WriteOldOperand(s);
        s.WriteVect(Offset);
        s.WriteSingle(Scale);
        s.WriteBoolean(false);
        s.WriteByte(0);
        s.WriteWord(0);
        s.WriteDWord(0);
    }
};

TEST_F(DisplayTest, AnOldSpyScaleInDigitsPerMicrometreBecomesMetresPerDigit) {
    RegisterWriter<TOldSpionWriter>("TOldSpionWriter");
    // The factor is inverted: 0.01 digits per micrometre means 100 micrometres, or 0.0001 m, per
    // digit. Zero cannot be inverted, so 0.001 is used and a message is raised.
    struct {
        float scale;
        double metresPerDigit;
        bool message;
    } cases[] = {{0.001f, 0.001, false}, {0.01f, 0.0001, false}, {0.0f, 0.001, true}};
    for (const auto& c : cases) {
        auto* old = Make<TOldSpionWriter>("Spy");
        old->Scale = c.scale;
        // Counted anew in each round, so only messages from this round's load decide the check.
        const size_t before = MeldungCount();
        ReloadPlant(81);
        auto* back = Find<TElSpion>("Spy");
        ASSERT_NE(back, nullptr);
        EXPECT_NEAR(back->IntfPos(0)->Scale_SI_digit(), c.metresPerDigit, 1e-9) << c.scale;
        EXPECT_EQ(MeldungCount() > before, c.message) << c.scale;
        FreshPlant();
    }
}

TEST_F(DisplayTest, TheFreePointJumpsToThePlcPositionWithItsChildren) {
    auto* p = Make<TElFreePoint>("FP");
    auto* child = Make<TElSpion>("Child");
    child->UnlinkFromVater();
    p->NewSohn(child);
    // Both positions are set after linking, which fixes the child's distance at 10000.
    p->FAbsPos = {0, 0, 0};
    child->FAbsPos = {10000, 0, 0};
    for (int32_t i = 0; i < 3; ++i) Bind(p->IntfPos(i), "AD " + std::to_string(4 * i));
    SetImageDWord(AAdr, 0, 250);
    p->Tic3();
    // 250 digits at 1000 units each give 250000. The child shifts by the same amount and keeps its
    // distance, ending at 260000.
    EXPECT_EQ(p->FAbsPos.kx, 250000);
    EXPECT_EQ(child->FAbsPos.kx, 260000) << "the children move along";
}

}  // namespace
