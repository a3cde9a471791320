// The slider: positions written as PLC values by type, PLC values shown as positions, the
// range fitted to the type, the step, the start clamp, and the old slider's replacement.
#include <gtest/gtest.h>

#include <cstring>

#include "OldLayouts.h"
#include "OperatorFixture.h"
#include "elements/signal/ElRegler2.h"

using namespace operator_test;

namespace {

// The float's four bytes are copied into an integer, so a REAL can stand in the raw column of the
// case tables next to plain integers. Comparing bits makes the check exact: 0.37 must arrive as
// the nearest float, not merely close to it.
uint64_t FloatBits(float f) {
    uint32_t b;
    std::memcpy(&b, &f, 4);
    return b;
}

class SliderTest : public OperatorTest {
protected:
    // A slider of the type on input byte 100 (a byte, word or double word operand by size).
    TElRegler2* Slider(TAmorphType type, double min, double max, double step = 1.0) {
        // The name "R" is what a test passes to Find after a reload, when the pointer returned
        // here no longer serves.
        auto* r = Make<TElRegler2>("R");
        const bool byte = type == atUByte || type == atSByte || type == atCByte;
        const bool dword = type == atUDWord || type == atSDWord || type == atCDWord || type == atSingle;
        r->IntfRegler()->SetAmorphType(type);
        // The type goes in before the operand, and the operand's width follows from it: a bit gets
        // E 100.0, the byte types EB, the double word types and REAL ED, the rest EW. A new type
        // with another width needs its own branch, or it falls through to EW 100.
        Bind(r->IntfRegler(), type == atBit ? "E 100.0" : byte ? "EB 100" : dword ? "ED 100" : "EW 100");
        r->FReglerMin = min;
        r->FReglerMax = max;
        r->FStep = step;
        // The range and step are assigned straight to the fields, so factor and divisor have to be
        // derived by hand here, after all three are set. A step of 0.01 gives factor 100, for
        // instance.
        r->NormaliseStep();
        return r;
    }
    // The PLC value's bytes at input byte 100 (as the PLC reads them, high byte first).
    static uint64_t Raw(uint32_t size) {
        // Starts at zero because a size below 8 overwrites just the first bytes. The result is
        // therefore unsigned: an INT of -7 reads as 0xFFF9, without sign extension.
        uint64_t v = 0;
        std::memcpy(&v, ImageByte(EAdr, 100, size), size);
        return v;
    }
    // Counterpart of Raw. Bytes of v beyond size are dropped, so a word case leaves the bytes
    // after it alone.
    static void PutRaw(uint64_t v, uint32_t size) { std::memcpy(ImageByte(EAdr, 100, size), &v, size); }
};

// One row of the write test: a slider set-up, the position reported by the control, and the memory
// content expected afterwards as an unsigned number of size bytes.
struct TWriteCase {
    const char* what;
    TAmorphType type;
    double min, max, step;
    int32_t position;
    uint32_t size;
    uint64_t raw;
};

class SliderWrites : public SliderTest, public ::testing::WithParamInterface<TWriteCase> {};

TEST_P(SliderWrites, PositionReachesThePlcInTn6) {
    const TWriteCase c = GetParam();
    auto* r = Slider(c.type, c.min, c.max, c.step);
    // Reporting a position must leave the memory untouched; the value waits in the element until
    // Tic6 carries it over.
    r->ReglerChange(c.position);
    EXPECT_EQ(Raw(c.size), 0u) << c.what << ": only Tn6 writes";
    r->Tic6();
    EXPECT_EQ(Raw(c.size), c.raw) << c.what;
    // Wiping the value makes a second write visible: had Tic6 kept the report pending, the old
    // number would come back.
    PutRaw(0, c.size);
    r->Tic6();
    EXPECT_EQ(Raw(c.size), 0u) << c.what << ": one report, one write";
}

// A position becomes a value through the factor and the divisor. REAL: 37 / 100 = 0.37. DINT: a
// range of 50000 has divisor 50, so position 100 means 5000, while the 10000 wide BCD range stays
// undivided. In BCD a negative sign is an F in the top digit: -12 is 0xF012.
INSTANTIATE_TEST_SUITE_P(
    Types, SliderWrites,
    ::testing::Values(TWriteCase{"INT", atSWord, -100, 100, 1, 50, 2, 50},
                      TWriteCase{"INT negative", atSWord, -100, 100, 1, -7, 2, 0xFFF9},
                      TWriteCase{"REAL in hundredths", atSingle, 0, 1, 0.01, 37, 4, FloatBits(0.37f)},
                      TWriteCase{"BCD word with sign", atCWord, -999, 999, 1, -12, 2, 0xF012},
                      TWriteCase{"BCD byte", atCByte, 0, 99, 1, 42, 1, 0x42},
                      TWriteCase{"DINT over a large range", atSDWord, 0, 50000, 1, 100, 4, 5000},
                      TWriteCase{"BCD double word", atCDWord, -5000, 5000, 1, -1234, 4, 0xF0001234u}));

TEST_F(SliderTest, PlcValuesShowAsPositions) {
    struct {
        const char* what;
        TAmorphType type;
        double min, max, step;
        uint64_t raw;
        uint32_t size;
        int64_t position;
    } cases[] = {
        {"INT", atSWord, -100, 100, 1, 0xFFF9, 2, -7},
        {"REAL: 37.5 goes to the even neighbour", atSingle, 0, 1, 0.01, FloatBits(0.375f), 4, 38},
        {"REAL NaN shows the rest position", atSingle, 0, 1, 0.01, 0x7FC00000, 4, 0},
        {"BCD word", atCWord, -999, 999, 1, 0xF012, 2, -12},
        {"DINT divided", atSDWord, 0, 50000, 1, 5049, 4, 100},
        {"unsigned double word", atUDWord, 0, 4294967295.0, 1, 0xFFFFFFFF, 4, 1000},
    };
    // The way back. 0.375 is exact in binary, so times 100 it is a true tie at 37.5. For the
    // divided DINT, 5049 / 50 = 100.98 is cut to 100. The double word 0xFFFFFFFF has to be read
    // unsigned to land at 1000 instead of below zero.
    for (const auto& c : cases) {
        auto* r = Slider(c.type, c.min, c.max, c.step);
        PutRaw(c.raw, c.size);
        EXPECT_EQ(r->PlcValToPosition(), c.position) << c.what;
        // The next case creates another "R" on the same input bytes, so plant, origin and memory
        // start afresh.
        korvex::ClearPlant();
        Origin = NewElUrsprung();
        Schnittstelle().ResetMem(0);
    }
}

TEST_F(SliderTest, RangeIsFittedToTheTypeWithAWarning) {
    struct {
        TAmorphType type;
        double min, max;
        bool setMax;
        double value;
        double minAfter, maxAfter;
        bool warned;
    } cases[] = {{atSWord, 0, 10, true, 40000, 0, 32767, true},   {atUWord, 0, 10, false, 70000, 65534, 10, true},
                 {atSWord, 0, 10, true, 1000, 0, 1000, false},    {atBit, 0, 10, true, 5, 0, 1, true},
                 {atSingle, 0, 10, true, 1e9, 0, 1e9, false},     {atCByte, 0, 10, false, -5, 0, 10, true}};
    // SetField runs the fitting that the plain assignments in Slider bypass. Just the edited limit
    // is fitted: a minimum of 70000 on an unsigned word becomes 65534 although the maximum stays
    // at 10, so the minimum may end up above it.
    for (const auto& c : cases) {
        auto* r = Slider(c.type, c.min, c.max);
        // Drops messages from the set-up, so that a warning found below stems from this one
        // change.
        Boxes.Texts.clear();
        if (c.setMax)
            korvex::SetField(*r, &TElRegler2::FReglerMax, c.value);
        else
            korvex::SetField(*r, &TElRegler2::FReglerMin, c.value);
        EXPECT_EQ(r->FReglerMin, c.minAfter) << int(c.type);
        EXPECT_EQ(r->FReglerMax, c.maxAfter) << int(c.type);
        EXPECT_EQ(Boxes.Contains("#110714_1610\r\nSchieberegler : Der Min- oder Maxwert ist an den Datentyp angepaßt worden"),
                  c.warned)
            << int(c.type);
    }
}

TEST_F(SliderTest, StepIsNormalisedToAWholeFactor) {
    struct {
        double step, range;
        int32_t faktor;
        double stepAfter;
        int32_t divisor;
    } cases[] = {{0.3, 10, 3, 1.0 / 3, 1},        {0.00001, 10, 10000, 0.0001, 1}, {5, 10, 1, 1, 1},
                 {0.01, 50000, 100, 0.01, 50},    {1, 1e30, 1, 1, 2147483647}};
    // The factor is 1 / step as a whole number, and the step is then recomputed from it: 1 / 0.3 =
    // 3.33 gives 3 and a step of 1/3. It stays within 1 and 10000, so step 5 becomes 1 and 0.00001
    // becomes 0.0001. For a range of 1e30 the divisor stops at the largest 32-bit integer.
    for (const auto& c : cases) {
        auto* r = Slider(atSingle, 0, c.range, c.step);
        EXPECT_EQ(r->FRealFaktor, c.faktor) << c.step;
        EXPECT_DOUBLE_EQ(r->FStep, c.stepAfter) << c.step;
        EXPECT_EQ(r->FRealDivisor, c.divisor) << c.range;
    }
}

TEST_F(SliderTest, StartClampsIntoTheRangeUnlessDisplayOnly) {
    auto* r = Slider(atSWord, -100, 100);
    // Starting a normal slider pulls 500 down to 100 and -300 up to -100, which is 0xFF9C. In
    // display-only mode both values stay, -300 being 0xFED4.
    for (bool displayOnly : {false, true}) {
        r->FNurAnzeige = displayOnly;
        PutRaw(500, 2);
        r->EdiOnStart();
        EXPECT_EQ(Raw(2), displayOnly ? 500u : 100u);
        PutRaw(static_cast<uint16_t>(-300), 2);
        r->EdiOnStart();
        EXPECT_EQ(Raw(2), displayOnly ? 0xFED4u : 0xFF9Cu);
    }
    // Relies on the loop having ended in display-only mode with -300 still in memory: the reported
    // 5 must not replace it.
    r->ReglerChange(5);
    r->Tic6();
    EXPECT_EQ(Raw(2), 0xFED4u) << "a display-only slider never writes";
}

TEST_F(SliderTest, VerticalSliderHasItsMinimumAtTheBottom) {
    auto* r = Slider(atSWord, 0, 10);
    r->FOrientation = trVertical;
    EXPECT_EQ(r->TrackMin(), 0);
    EXPECT_EQ(r->TrackMax(), 10);
    // Vertical positions are mirrored within the range, value = min + max - position: 10 gives 0,
    // and 2 gives 8 below. The track limits themselves stay unmirrored.
    r->ReglerChange(10);  // the thumb at the bottom of a bar that grows downwards
    r->Tic6();
    EXPECT_EQ(Raw(2), 0u);
    r->ReglerChange(2);
    r->Tic6();
    EXPECT_EQ(Raw(2), 8u);
}

TEST_F(SliderTest, RangeAndStepSurviveTheFile) {
    auto* r = Slider(atSingle, -5, 5, 0.25);
    r->FNurAnzeige = true;
    r->FOrientation = trVertical;
    ReloadPlant();
    // The values are read from the element the reload created, found by its name. The factor 4
    // follows from the step 0.25.
    auto* back = Find<TElRegler2>("R");
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->FReglerMin, -5);
    EXPECT_EQ(back->FReglerMax, 5);
    EXPECT_EQ(back->FRealFaktor, 4);
    EXPECT_TRUE(back->FNurAnzeige);
    EXPECT_EQ(back->FOrientation, trVertical);
    EXPECT_EQ(back->IntfRegler()->AmorphType(), atSingle);
}

// An old slider record of a version-81 file: the static part, the signal in its old layout
// (the 8-byte address, symbol and comment; two reserves; a second, dropped operand), then
// orientation, minimum, maximum and the integer flag.
class TOldReglerWriter : public TElRegler {
public:
    void Store(TZStream& s) override {
        // Calls the grandparent's Store and passes over TElRegler's own, since the record after
        // the static part has to be in the old layout. The order of the writes is that layout.
        TElStatik::Store(s);
        sensor_test::WriteOldOperand(s, 100, EW_Opt);
        s.WriteInteger(0);
        s.WriteInteger(0);
        sensor_test::WriteOldOperand(s, 0, O__Opt);
        s.WriteOrdinalOf(Orientation);
        s.WriteInteger(FMin);
        s.WriteInteger(FMax);
        s.WriteBoolean(IsInteger);
    }
};

TEST_F(SliderTest, OldSliderIsReplacedByASliderOfItsRangeAndAddress) {
    // A static initialiser runs once per process, so the class is registered a single time even
    // when the test is repeated.
    static const bool registered = [] {
        RegisterZStreamClass<TOldReglerWriter>("TOldReglerWriter");
        return true;
    }();
    (void)registered;
    for (bool isInteger : {true, false}) {
        korvex::ClearPlant();
        Origin = NewElUrsprung();
        Schnittstelle().ResetMem(0);
        auto* old = Make<TOldReglerWriter>("Alt");
        old->IsInteger = isInteger;
        old->FMin = -20;
        old->FMax = 300;
        old->Orientation = trVertical;
        old->FAbsPos = {1000, 2000, 3000};
        // Loading as version 81 swaps the old element for a TElRegler2, which takes over name,
        // parent, place, range and operand. The integer flag picks the signed or the unsigned
        // word.
        ReloadPlant(81);
        EXPECT_TRUE(All<TElRegler>().empty()) << "no old slider is left in the plant";
        EXPECT_TRUE(korvex::AltZuNeuListe().empty());
        const auto sliders = All<TElRegler2>();
        ASSERT_EQ(sliders.size(), 1u);
        TElRegler2* r = sliders[0];
        EXPECT_EQ(r->FReglerMin, -20);
        EXPECT_EQ(r->FReglerMax, 300);
        EXPECT_EQ(r->FOrientation, trVertical);
        EXPECT_EQ(r->FVater, Origin);
        EXPECT_EQ(r->GetElName(), "Alt");
        EXPECT_EQ(r->FAbsPos, (TVect{1000, 2000, 3000}));
        EXPECT_EQ(r->IntfRegler()->AmorphType(), isInteger ? atSWord : atUWord);
        EXPECT_EQ(r->IntfRegler()->Adrs().Opt, EW_Opt);
        EXPECT_EQ(r->IntfRegler()->Adrs().ByteNr, 100);
        // Back to horizontal, because a vertical slider would mirror the position: -20 + 300 -
        // (-3) = 283 would be written in place of -3.
        r->FOrientation = trHorizontal;
        r->ReglerChange(-3);
        r->Tic6();
        EXPECT_EQ(Raw(2), 0xFFFDu) << "the new slider writes at the old address";
    }
}

// A dropped slider lies long along the view's horizontal axis (vertical: its vertical one).
TEST_F(SliderTest, ADroppedSliderLiesAlongItsViewAndOrientation) {
    struct Case {
        TBlickRichtung view;
        TTrackBarOrientation o;
        TVect size;
    };
    // At 10000 units per pixel these are 130 and 30 pixels.
    const int32_t l = 1300000, w = 300000;
    const Case cases[] = {
        {brXY, trHorizontal, {l, w, w}}, {brXY, trVertical, {w, l, w}}, {brYZ, trHorizontal, {w, l, w}},
        {brYZ, trVertical, {w, w, l}},   {brXZ, trHorizontal, {l, w, w}}, {brXZ, trVertical, {w, w, l}},
    };
    for (const Case& c : cases) {
        // Names the failing case in one number, the view in the tens and the orientation in the
        // units.
        SCOPED_TRACE(static_cast<int>(c.view) * 10 + c.o);
        auto* r = Make<TElRegler2>("R");
        r->FOrientation = c.o;
        r->SetSize({l, w, w});  // the size at creation: 130 : 30 : 30 pixels
        r->EdiDoAfterFirstDrop(c.view);
        EXPECT_EQ(r->GetSize(), c.size);
    }
}

// Turning the orientation turns the size in the first window's plane; one undo turns both
// back, the size only once.
TEST_F(SliderTest, TurningTheOrientationTurnsTheSizeInTheFirstWindowsPlane) {
    // This hook is static and outlives the test's element, which is why it is emptied again
    // further down.
    TElRegler2::FirstViewDirection = [] { return std::optional<TBlickRichtung>(brYZ); };
    auto* r = Make<TElRegler2>("R");
    r->SetSize({300000, 1300000, 300000});
    // Opens a collecting undo step that is closed after the change, so orientation and size go
    // back together with a single UnDo.
    r->MakeSammelndeUnDoEditColl();
    r->SetOrientation(trVertical);
    r->SchliesseUnDoEditCollAb();
    EXPECT_EQ(r->GetSize(), (TVect{300000, 300000, 1300000}));
    UnDoList().UnDo();
    EXPECT_EQ(r->FOrientation, trHorizontal);
    EXPECT_EQ(r->GetSize(), (TVect{300000, 1300000, 300000}));
    UnDoList().ReDo();
    EXPECT_EQ(r->FOrientation, trVertical);
    EXPECT_EQ(r->GetSize(), (TVect{300000, 300000, 1300000}));
    TElRegler2::FirstViewDirection = {};
    // With the hook empty there is no plane to turn in; the orientation changes and the size does
    // not.
    r->SetOrientation(trHorizontal);
    EXPECT_EQ(r->GetSize(), (TVect{300000, 300000, 1300000})) << "no window: the size stays";
}

}  // namespace
