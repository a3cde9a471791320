// The indicator lamp and the flashing lamp: lit state through the signal's inversion, the
// copy mode in the file versions, and a flash rate that follows real time, not the scans.
#include <gtest/gtest.h>

#include "OldLayouts.h"
#include "OperatorFixture.h"
#include "core/MakroException.h"
#include "elements/signal/ElLED.h"

using namespace operator_test;

namespace {

// Both lamp classes share this fixture. Lamp binds a new element to output bit A 0.0 and Output
// writes that bit straight into the process image, so a test plays the PLC itself. The plain lamp
// is read back without a tick, while the blinker takes up a changed bit only in Tic1.
class LedTest : public OperatorTest {
protected:
    // Lamps made in one test share the same output bit. They need different names where the test
    // looks them up by name after a reload.
    template <class T = TElLED>
    T* Lamp(const std::string& name = "L") {
        auto* l = Make<T>(name);
        Bind(l->IntfBit(), "A 0.0");
        return l;
    }
    static void Output(bool v) { SetImageBit(AAdr, 0, 0, v); }
};

TEST_F(LedTest, LitFollowsTheOutputThroughTheSignalsInversion) {
    auto* led = Lamp();
    EXPECT_EQ(led->IntfBit()->DefaultMemBereich(), mbAusg);
    EXPECT_EQ(led->FVisColor, 0x00FF00u);
    EXPECT_FALSE(led->EdiSizeable[0]);
    // Lit is the exclusive or of inversion and output: an inverted signal with output 0 gives a
    // lit lamp, with output 1 a dark one.
    struct {
        bool inverted, output, lit;
    } cases[] = {{false, false, false}, {false, true, true}, {true, false, true}, {true, true, false}};
    for (const auto& c : cases) {
        led->IntfBit()->SetV32Invertiert(c.inverted);
        Output(c.output);
        EXPECT_EQ(led->GetState(), c.lit) << c.inverted << c.output;
        // A lit lamp shows its own FVisColor, a dark one the fixed grey 0x808080.
        EXPECT_EQ(led->GetVisColor3D(), c.lit ? 0x00FF00u : 0x808080u);
    }
}

// An LED record of a file before version 69: the static part and the old bit part only.
class TOldLedWriter : public TElLED {
public:
    int32_t AktElemVer() const override { return 0; }
    void Store(TZStream& s) override {
        // Calling the static part directly skips the Store methods of the classes between, so the
        // record ends right after the old bit part and holds no copy mode.
        TElStatik::Store(s);
        sensor_test::WriteOldBitPart(s, 68, true, 0, 0, 0x808080);
    }
};

TEST_F(LedTest, CopyModeSurvivesTheFileAndOldFilesReadNoLedPart) {
    // The initializer of a function-local static runs once per process, so repeating the test does
    // not register the class a second time.
    static const bool registered = [] {
        RegisterZStreamClass<TOldLedWriter>("TOldLedWriter");
        return true;
    }();
    (void)registered;
    auto* led = Lamp();
    korvex::SetField(*led, &TElLED::FVisLedCopyMode, lmcMergeCopy);
    auto* blinker = Lamp<TElBlinker>("B");
    blinker->FVisLedCopyMode = lcmSrcInvert;
    // The reload empties the plant, so led and blinker must not be used afterwards; the checks
    // find the new elements by name.
    ReloadPlant();
    ASSERT_NE(Find<TElLED>("L"), nullptr);
    EXPECT_EQ(Find<TElLED>("L")->FVisLedCopyMode, lmcMergeCopy);
    EXPECT_EQ(Find<TElBlinker>("B")->FVisLedCopyMode, lcmSrcInvert);

    // A new plant and origin keep the lamps of the first half out of the file that is read as
    // version 68.
    korvex::ClearPlant();
    Origin = NewElUrsprung();
    Make<TOldLedWriter>("Alt1")->SetVisColorRun(0x808080);
    Make<TOldLedWriter>("Alt2")->SetVisColorRun(0x808080);  // read right after the first: nothing may be left over
    ReloadPlant(68);
    for (const char* name : {"Alt1", "Alt2"}) {
        auto* old = Find<TElLED>(name);
        ASSERT_NE(old, nullptr) << name;
        EXPECT_EQ(old->FVisLedCopyMode, lcmSrcCopy);
        EXPECT_EQ(old->FVisColor, 0x0000FFu) << "grey of old files becomes red";
    }
}

// An LED writing more picture names than any lamp keeps.
class TManyPicturesWriter : public TElLED {
public:
    void Store(TZStream& s) override {
        TElBitBase::Store(s);
        s.WriteOrdinalOf(FVisLedCopyMode);
        s.WriteByte(0);
        s.WriteWord(0);
        s.WriteDWord(0);
        // The record stops at the count, one above the limit, with no names behind it. The reader
        // has to refuse on the number alone.
        s.WriteByte(static_cast<uint8_t>(korvex::MaxPictureNames + 1));
    }
};

TEST_F(LedTest, ThePictureNamesGoWithTheLampAndTooManyAreRefused) {
    auto* led = Lamp();
    led->FBitmapFiles = {"an.bmp", "aus.bmp"};
    // This lamp has no picture names, so its empty list after loading shows that the names of L
    // did not pass to another record.
    auto* plain = Lamp<TElBlinker>("B");
    ReloadPlant();
    ASSERT_NE(Find<TElLED>("L"), nullptr);
    EXPECT_EQ(Find<TElLED>("L")->FBitmapFiles, (std::vector<std::string>{"an.bmp", "aus.bmp"}));
    ASSERT_NE(Find<TElLED>("L")->Pic2(), nullptr) << "the holder is made, the missing files leave it empty";
    EXPECT_EQ(Find<TElLED>("L")->Pic2()->OwnBitMap(), nullptr);
    EXPECT_TRUE(Find<TElBlinker>("B")->FBitmapFiles.empty());
    (void)plain;

    static const bool registered = [] {
        RegisterZStreamClass<TManyPicturesWriter>("TManyPicturesWriter");
        return true;
    }();
    (void)registered;
    Make<TManyPicturesWriter>("Viele");
    try {
        StoreClearLoad();
        ADD_FAILURE() << "nine names were taken";
    } catch (const EMakroException& e) {
        // The message must name the element, so that the user can tell which record of the file
        // was refused.
        EXPECT_NE(std::string(e.what()).find("Viele"), std::string::npos) << e.what();
    }
}

TEST_F(LedTest, ElementMadeFromAnInterfacePanelTakesItsOperandAndName) {
    TElCreateOpts opts;
    opts.FPreFix = "Motor";
    opts.FIntfName = "Laeuft";
    opts.FAmorphType = atBit;
    auto* led = korvex::CreateElement<TElLED>(&opts);
    EXPECT_EQ(led->GetElName(), "Laeuft");
    EXPECT_EQ(led->IntfBit()->ArguText(), "#Motor.Laeuft");
    // The interface name stays set and only the prefix goes, so this element must not take the
    // name over.
    opts.FPreFix.clear();
    auto* plain = korvex::CreateElement<TElLED>(&opts);
    EXPECT_NE(plain->GetElName(), "Laeuft") << "both parts are needed";
}

TEST_F(LedTest, PureColourTableAndRasterOperations) {
    EXPECT_EQ(PureColor(7), 0xFF00FFu);
    EXPECT_EQ(PureColorIndex(0xFF00FF), 7);
    // A colour that is not in the table gives index 0.
    EXPECT_EQ(PureColorIndex(0x123456), 0);
    EXPECT_EQ(LedCopyModeRop(lcmSrcAnd), 0x8800C6u);
    EXPECT_EQ(LedCopyModeRop(lmcMergeCopy), 0xC000CAu);
}

// Scans come as often as the ratio makes them; the flashing follows real time only.
class BlinkRate : public LedTest, public ::testing::WithParamInterface<int64_t> {};

TEST_P(BlinkRate, BitTrueForOnePointTwoSecondsShowsLitDarkLit) {
    const int64_t scanEveryMs = GetParam();
    auto* b = Lamp<TElBlinker>();
    Output(true);
    b->Tic1();
    for (int64_t t = 1; t <= 1200; ++t) {
        // The clock moves before the scan, so at t = 500 the timer has already switched the lamp
        // to dark when a scan falls on the same millisecond.
        Clock.Advance(1);
        if (t % scanEveryMs == 0) b->Tic1();
        // The timer toggles at 500 and 1000 ms: 499 is lit, 500 and 999 are dark, 1000 is lit
        // again.
        const bool lit = t < 500 || t >= 1000;
        ASSERT_EQ(b->GetState(), lit) << "at " << t << " ms, a scan every " << scanEveryMs << " ms";
    }
}

// With 5000 no scan falls into the 1200 ms, so the timer alone must flash the lamp. With 1 and 100
// the repeated scans must not restart the phase.
INSTANTIATE_TEST_SUITE_P(Ratios, BlinkRate, ::testing::Values(1, 100, 5000));

TEST_F(LedTest, BlinkerFollowsTheBitAtOnceWhateverItsPhase) {
    auto* b = Lamp<TElBlinker>();
    b->Tic1();
    EXPECT_FALSE(b->GetState());
    EXPECT_FALSE(b->TimerEnabled());
    Output(true);
    b->Tic1();
    Clock.Advance(500);
    ASSERT_FALSE(b->GetState());  // the dark phase
    // The bit drops during the dark phase, so the phase left behind is the one that could wrongly
    // carry over to the next start.
    Output(false);
    b->Tic1();
    EXPECT_FALSE(b->GetState());
    EXPECT_FALSE(b->TimerEnabled());
    Clock.Advance(2000);
    EXPECT_FALSE(b->GetState()) << "no flashing without the bit";
    Output(true);
    b->Tic1();
    EXPECT_TRUE(b->GetState()) << "lit at once, although the last phase was dark";
    // Switching the timer on again starts a full interval, so the lamp stays lit for 499 ms and
    // goes dark with the next one.
    Clock.Advance(499);
    EXPECT_TRUE(b->GetState());
    Clock.Advance(1);
    EXPECT_FALSE(b->GetState());
}

}  // namespace
