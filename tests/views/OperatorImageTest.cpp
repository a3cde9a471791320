// The images of operator and display elements: the LED bitmaps by colour, size and state,
// the button's face, the digital display's captions and what a typed text writes.

#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>

#include "core/MakroException.h"
#include "plant/SimGlobals.h"
#include "views/Canvas2D.h"
#include "views/DigiAnzText.h"
#include "views/ElImageOperator.h"
#include "views/VisuGlobals.h"

using namespace korvex::views;
using korvex::RecordingCanvas2D;
using TOp = RecordingCanvas2D::TOp;

namespace {

const TImageTypeRec kQuad = TImageTypeRec::OfType(itQuad);

// The picture manager is shared by the whole test program, so it is emptied before and after every
// test here. Without that a bitmap cached by an earlier test would satisfy a request, and the load
// counts and the failing load below would not come about.
class LedImageTest : public ::testing::Test {
protected:
    void SetUp() override { PictureManager().Clear(); }
    void TearDown() override {
        // Some tests install a loader that captures their local variables by reference. It has to
        // be replaced before the test's locals are used again through it, as a later load would
        // otherwise reach variables that no longer exist.
        TPictureManager::InstallLoader({});
        PictureManager().Clear();
    }
};

TEST_F(LedImageTest, TheSizeChoosesTheSmallBitmapsAndTheColourTheLitOne) {
    struct Case {
        int32_t w, h;
        TColor color;
        bool small;
        const char* lit;
    };
    // Colours hold red in the lowest byte, so 0x0000FF asks for the red LED and 0x00FFFF for the
    // yellow one. Either side below 16 pixels is enough for the small set: 12 x 20 is small by its
    // width and 16 x 15 by its height, while 16 x 16 is just large enough. The grey 0x808080 has
    // no bitmap of its own here and takes the white one.
    const Case cases[] = {
        {12, 20, 0x00FF00, true, "LIMELEDSMALL"},   {16, 16, 0x00FF00, false, "LIMELED"},
        {16, 15, 0x0000FF, true, "REDLEDSMALL"},    {20, 20, 0x808080, false, "WHITELED"},
        {8, 8, 0xFF00FF, true, "FUCHSIALEDSMALL"},  {16, 16, 0x00FFFF, false, "YELLOWLED"},
    };
    for (const Case& c : cases) {
        TElLedImage led(brXY, kQuad);
        led.SetLedColor(c.color);
        led.SetBounds(0, 0, c.w, c.h);
        EXPECT_EQ(led.Small, c.small) << c.w << " x " << c.h;
        ASSERT_NE(led.ActiveBitmap, nullptr);
        EXPECT_EQ(led.ActiveBitmap->ResourceName(), c.lit);
        EXPECT_EQ(led.InactiveBitmap->ResourceName(), c.small ? "OFFLEDSMALL" : "OFFLED");
        // The bitmap's side depends on the set alone and not on the image's bounds: the 20 x 20
        // LED still has a 16 pixel bitmap.
        EXPECT_EQ(led.ActiveBitmap->Width(), c.small ? 8 : 16);
    }
}

TEST_F(LedImageTest, EveryLedOfAColourSharesOneBitmapLoadedOnce) {
    int loads = 0;
    // The loader stands in for the resource lookup and counts its calls. It must hand back a
    // bitmap with the requested name, because the name is checked below.
    TPictureManager::InstallLoader([&loads](const std::string& name, int32_t side) {
        ++loads;
        return korvex::TBitmap::Resource(name, side, side);
    });
    const korvex::TBitmap* a = PictureManager().AllocatePicture(0x00FFFF, true, false);
    const korvex::TBitmap* b = PictureManager().AllocatePicture(0x00FFFF, true, false);
    // Compares addresses, not contents: two LEDs of one colour and size must get the very same
    // bitmap, so callers may not treat it as their own copy.
    EXPECT_EQ(a, b);
    EXPECT_EQ(loads, 1);
    EXPECT_EQ(a->ResourceName(), "YELLOWLED");
}

// The loader's exception reaches the caller, and the failure must not be remembered. If the slot
// were marked as filled, the second request would return null or a broken bitmap instead of
// loading again.
TEST_F(LedImageTest, AFailingLoadLeavesTheSlotEmptyForTheNextAttempt) {
    // Captured by reference, so flipping it later lets the installed loader succeed without
    // installing another one. The second request has the same arguments as the first and so meets
    // the same slot.
    bool fail = true;
    TPictureManager::InstallLoader([&fail](const std::string& name, int32_t side) {
        if (fail) throw EMakroException("no " + name);
        return korvex::TBitmap::Resource(name, side, side);
    });
    EXPECT_THROW(PictureManager().AllocatePicture(0x0000FF, true, true), EMakroException);
    fail = false;
    const korvex::TBitmap* red = PictureManager().AllocatePicture(0x0000FF, true, true);
    ASSERT_NE(red, nullptr);
    EXPECT_EQ(red->ResourceName(), "REDLEDSMALL");
}

TEST_F(LedImageTest, TheShownBitmapIsStretchedOverTheImageInItsCopyMode) {
    TElLedImage led(brXY, kQuad);
    led.SetLedColor(0x00FF00);
    led.SetBounds(0, 0, 16, 16);
    led.FCopyMode = korvex::TCopyMode::SrcPaint;
    // The bitmap to show is set by hand. Painting must follow ActualBitmap, so a green LED whose
    // actual bitmap is the inactive one draws OFFLED.
    led.ActualBitmap = led.InactiveBitmap;
    RecordingCanvas2D c;
    led.PaintOn(c);
    ASSERT_EQ(c.Shapes().size(), 1u) << "the bitmap alone: its corners are transparent, nothing is filled";
    EXPECT_EQ(c.Shapes()[0].Op, TOp::Bitmap);
    EXPECT_EQ(c.Shapes()[0].Bitmap->ResourceName(), "OFFLED");
    EXPECT_EQ(c.Shapes()[0].Mode, korvex::TCopyMode::SrcPaint);
    EXPECT_EQ(c.Shapes()[0].Rect, (korvex::TPxlRect{0, 0, 16, 16}));
}

// The borderless setting is global and the last case below turns it on. Resetting it afterwards
// keeps later tests from painting buttons without their frame.
class ButtonImageTest : public ::testing::Test {
protected:
    void TearDown() override { VisuGlobals().TasterOhneRand = false; }
};

TEST_F(ButtonImageTest, TheFaceShowsTheStateInItsColoursPattern) {
    struct Case {
        TColor color;
        bool down, ohneRand;
        const char* text;  // "" for none
    };
    // A raised button shows "0" and a pressed one "|", and without the border there is no text at
    // all. 0x123456 is not one of the button colours, so that case runs on the grey patterns.
    const Case cases[] = {
        {0xC0C0C0, false, false, "0"}, {0x0000FF, true, false, "|"},
        {0x123456, false, false, "0"}, {0x00FF00, true, true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.color);
        VisuGlobals().TasterOhneRand = c.ohneRand;
        TElTasterImage b(brXY, kQuad);
        b.SetBounds(0, 0, 28, 18);
        // The image does not look up its patterns in this test; both are assigned by hand.
        // Painting then takes the bright one when the button is down and the dark one when it is
        // up.
        const TButtonPatterns p = ButtonPatterns(c.color);
        b.BrightBmp = p.Bright;
        b.DarkBmp = p.Dark;
        b.SetDown(c.down);
        RecordingCanvas2D canvas;
        b.PaintOn(canvas);
        const auto frames = canvas.Of(TOp::Button);
        ASSERT_EQ(frames.size(), c.ohneRand ? 0u : 1u);
        // With no frame drawn the list is empty, and reading its first entry would be undefined.
        if (!c.ohneRand) {
            EXPECT_EQ(frames[0].Down, c.down);
        }
        const auto faces = canvas.Of(TOp::Pattern);
        ASSERT_EQ(faces.size(), 1u);
        EXPECT_EQ(faces[0].Bitmap, c.down ? p.Bright : p.Dark);
        // The frame takes two pixels on each side, so a 28 x 18 button leaves its pattern the area
        // from (2, 2) to (26, 16). Without a frame the pattern covers everything.
        EXPECT_EQ(faces[0].Rect, c.ohneRand ? (korvex::TPxlRect{0, 0, 28, 18}) : (korvex::TPxlRect{2, 2, 26, 16}));
        const auto texts = canvas.Of(TOp::Text);
        ASSERT_EQ(texts.size(), std::string(c.text).empty() ? 0u : 1u);
        if (!texts.empty()) {
            EXPECT_EQ(texts[0].Text, c.text);
            EXPECT_EQ(texts[0].BrushStyle, bsClear);
            // The left edge is half of what the text leaves over, in whole pixels: a text 8 pixels
            // wide would start at (28 - 8) / 2 = 10.
            EXPECT_EQ(texts[0].Rect.Left, (28 - texts[0].Rect.Width()) / 2) << "centred";
        }
    }
}

TEST_F(ButtonImageTest, TheSixButtonColoursHaveTheirPatternsOthersTheGreyOnes) {
    // 12632256 is 0xC0C0C0, the grey button face, whose patterns also serve as the fallback.
    const TButtonPatterns grey = ButtonPatterns(12632256);
    EXPECT_EQ(ButtonPatterns(0x123456).Dark, grey.Dark);
    // The decimal values are red, green, yellow, blue, fuchsia and aqua in the order with red in
    // the lowest byte. ArgbOfColor brings them into the order of the pixels before the comparison.
    for (TColor c : {255u, 65280u, 65535u, 16711680u, 16711935u, 16776960u}) {
        const TButtonPatterns p = ButtonPatterns(c);
        EXPECT_NE(p.Dark, grey.Dark) << c;
        EXPECT_EQ(p.Dark->Pixel(3, 4), korvex::ArgbOfColor(c)) << "dark: the plain colour";
        EXPECT_EQ(p.Bright->Pixel(0, 0), 0xFFFFFFFFu) << "bright: white checkered with the colour";
        EXPECT_EQ(p.Bright->Pixel(1, 0), korvex::ArgbOfColor(c));
    }
}

// Gives the bit pattern of a float as a raw signal value. Copying the bytes avoids both a numeric
// conversion and an illegal pointer cast, and widening to 64 bits leaves the upper half zero.
uint64_t SingleBits(float f) {
    uint32_t b;
    std::memcpy(&b, &f, sizeof b);
    return b;
}

TEST(DigiAnzCaption, TheValueFormatsAndTheirPlacesAndDecimals) {
    struct Case {
        TAmorphType coding;
        int32_t digits, decimals;
        uint64_t value;
        const char* caption;
    };
    // Unsigned formats pad with zeros and count digits without the point: 1234 with 5 digits and 2
    // decimals becomes "012.34". Signed ones pad with blanks, and there the sign and point count
    // too: -5 with width 7 and 1 decimal becomes three blanks and "-0.5". A float gives up
    // decimals to fit, so 1234.5678 in 6 places is "1234.6". Bits beyond the format's width are
    // dropped, as 0x107 shows as "007", and the sign comes from the format, as 0xFB shows as
    // "-05".
    const Case cases[] = {
        {atUWord, 5, 2, 1234, "012.34"},
        {atUWord, 3, 2, 5, "0.05"},
        {atUWord, 1, 2, 5, "0.05"},
        {atSWord, 7, 1, static_cast<uint16_t>(-5), "   -0.5"},
        {atSWord, 4, 0, static_cast<uint16_t>(-5), "  -5"},
        {atSWord, 6, 2, 12345, "123.45"},
        {atSingle, 6, 3, SingleBits(1234.5678f), "1234.6"},
        {atSingle, 8, 2, SingleBits(-1.5f), "   -1.50"},
        {atBit, 1, 0, 256, "0"},
        {atBit, 1, 0, 1, "1"},
        {atUByte, 4, 0, 0x107, "007"},
        {atSByte, 3, 0, 0xFB, "-05"},
        {atHByte, 2, 0, 0x1AB, "AB"},
        {atHWord, 4, 0, 0xBEEF, "BEEF"},
        {atMByte, 8, 0, 5, "00000101"},
        {atUDWord, 8, 3, 123456, "00123.456"},
        {atSDWord, 8, 3, static_cast<uint32_t>(-1500), "  -1.500"},
        {atOkto, 3, 1, 1234567890123ull, "123456789012.3"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DigiAnzCaption(c.value, c.coding, c.digits, c.decimals, "alt"), c.caption)
            << int(c.coding) << " " << c.digits << "/" << c.decimals;
    // The last argument is the caption shown so far. Returning it leaves the display unchanged for
    // a format that has no caption of its own.
    EXPECT_EQ(DigiAnzCaption(65, atASCII, 4, 0, "alt"), "alt") << "formats without a caption keep the last";
}

TEST(DigiAnzEntry, ATypedTextWritesTheScaledValueOrIsRefused) {
    struct Case {
        const char* text;
        TAmorphType coding;
        int32_t decimals;
        uint64_t value;
        TIntfType width;
    };
    // The typed number is multiplied by ten for each decimal place: "-1,5" with 3 decimals is
    // written as -1500, and "7" with 2 as 700. Comma and point both separate decimals, "$"
    // introduces hex digits, and underscores in a bit pattern are skipped. "-123" in atCWord
    // becomes 0xF123, one digit per four bits with F on top as the minus. A float is written as
    // its bit pattern.
    const Case cases[] = {
        {"-1,5", atSDWord, 3, static_cast<uint32_t>(-1500), itDWord},
        {"12.5", atUWord, 2, 1250, itWord},
        {"7", atUWord, 2, 700, itWord},
        {"1", atBit, 0, 1, itBit},
        {"ja", atBit, 0, 0, itBit},
        {"$1F", atHByte, 0, 0x1F, itByte},
        {"1010_0101", atMByte, 0, 0xA5, itByte},
        {"-123", atCWord, 0, 0xF123, itWord},
        {"2,5", atSingle, 0, SingleBits(2.5f), itDWord},
    };
    for (const Case& c : cases) {
        const auto w = DigiAnzValueOfText(c.text, c.coding, c.decimals);
        ASSERT_TRUE(w.has_value()) << c.text;
        EXPECT_EQ(w->Value, c.value) << c.text;
        EXPECT_EQ(w->Width, c.width) << c.text;
    }
    // Refused input is reported by an exception whose text is compared word for word, so rewording
    // a message breaks this test.
    struct Refused {
        const char* text;
        TAmorphType coding;
        const char* message;
    };
    for (const Refused& r : {Refused{"70000", atUWord, "WORD has to be between 0 and 65.535"},
                             Refused{"300", atUByte, "BYTE has to be between 0 and +255"},
                             Refused{"1x", atSWord, "Keine g\xC3\xBCltige Zahl"}}) {
        try {
            DigiAnzValueOfText(r.text, r.coding, 0);
            // Reached when nothing was thrown. It records the failure and lets the remaining texts
            // run.
            ADD_FAILURE() << r.text << " was taken";
        } catch (const EMakroException& e) {
            EXPECT_STREQ(e.what(), r.message) << r.text;
        }
    }
    // A third outcome besides a value and an exception: the result is empty when the format cannot
    // be typed in at all, even though "5" is a valid number.
    EXPECT_FALSE(DigiAnzValueOfText("5", atMDWord, 0).has_value()) << "no conversion for this format";
}

TEST(InplaceEditorImage, ThePlainEditorHasNoSizeTheDisplaysTheirFontsCells) {
    TInplaceEditorImage plain(brXY, kQuad);
    try {
        plain.GetSize();
        FAIL() << "no size of its own";
    } catch (const EMakroException& e) {
        EXPECT_STREQ(e.what(), "#150203_0925");
    }
    TElDigiAnzImage digi(brXY, kQuad);
    digi.Font.Size = 8;
    digi.FCaption = "012.34";
    // Six cells of 8 x 13: width + 3, height Round(13 / 11.5 x 9) + 3.
    EXPECT_EQ(digi.GetSize(), (TVec2{51, 13}));
    TElStringImage text(brXY, kQuad);
    text.Font.Size = 8;
    text.Digits = 4;
    // The string display takes its width from Digits, not from a caption: 4 x 12 + 3 = 51. The
    // height follows the same rule as above, Round(20 / 11.5 x 9) + 3 = 16 + 3 = 19.
    EXPECT_EQ(text.GetSize(), (TVec2{4 * 12 + 3, 19})) << "cells of 12 x 20 in the large font";
    EXPECT_EQ(digi.CmHitTest(0, 0), 1) << "an editor image is always hit";
}

}  // namespace
