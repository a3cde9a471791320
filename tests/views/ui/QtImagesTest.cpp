// The images drawn through the QPainter canvas: the program's LED pictures on their
// transparent corners, the raster operations of bitmaps, the button's face, and the
// window's one in-place editor over a display picture.

#include <gtest/gtest.h>

#include <QApplication>
#include <functional>
#include <vector>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QtTest/QTest>

#include "core/Bitmap.h"
#include "elements/signal/SensorLists.h"
#include "plant/ElStatik.h"
#include "plant/ElUrsprung.h"
#include "plant/ModulFactory.h"
#include "support/NoEditorHost.h"
#include "support/PlantState.h"
#include "support/QtApp.h"
#include "views/AnlageVisu.h"
#include "views/ElBildKinds.h"
#include "views/ElImageOperator.h"
#include "views/VisuGlobals.h"
#include "views/ui/Graf2DForm.h"
#include "views/ui/QtCanvas2D.h"

using namespace korvex::views;

namespace {

// A QRgb is written as alpha, red, green, blue, so this is opaque red. The same red as a TColor is
// 0x0000FF, and both notations occur in the tests below.
constexpr QRgb kRed = 0xFFFF0000u;

// The fill writes the raw pixel value. In a premultiplied format that equals the colour only if it
// is opaque, as the colours passed in this file are.
QImage Background(int w, int h, QRgb c = kRed) {
    QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
    img.fill(c);
    return img;
}

// Canvas and painter end with the function, so a caller can read the finished pixels as soon as it
// returns.
void Draw(QImage& into, TElImage& image) {
    QPainter p(&into);
    korvex::QtCanvas2D canvas(p);
    image.PaintOn(canvas);
}

class QtImages : public ::testing::Test {
protected:
    // The application has to exist before Qt pictures and widgets are used. The picture manager is
    // reached through a global function and outlives a single test, so each test begins by
    // clearing it.
    void SetUp() override {
        korvex::test::TestApplication();
        ui::InstallQtPictures();
        PictureManager().Clear();
    }
};

TEST_F(QtImages, LedPicturesAreRoundOnTransparentCornersInEveryColour) {
    // Red is the low byte: 0x0000FF is a red lamp, 0x00FFFF a yellow one and 0xFFFF00 a cyan one.
    for (TColor c : {0xFFFFFFu, 0xC0C0C0u, 0x0000FFu, 0x00FFFFu, 0x00FF00u, 0xFFFF00u, 0xFF0000u, 0xFF00FFu}) {
        for (bool small : {false, true}) {
            TElLedImage led(brXY, TImageTypeRec::OfType(itQuad));
            led.SetLedColor(c);
            const int side = small ? 8 : 16;
            led.SetBounds(0, 0, side, side);
            // No element drives this image, so the test picks the lit bitmap itself.
            led.ActualBitmap = led.ActiveBitmap;
            QImage img = Background(side, side);
            Draw(img, led);
            EXPECT_EQ(img.pixel(0, 0), kRed) << std::hex << c << " the corner shows the window";
            const QColor mid = img.pixelColor(side / 2 + 1, side / 2 + 1);
            const QColor want = korvex::ToQColor(c);
            // The lamp's body carries its colour's hue (white and silver are grey).
            auto sameHue = [](double got, double wanted) { return wanted == 0 ? std::abs(got) < 0.1 : got * wanted > 0.1; };
            // Only the signs of the channel differences count, which leaves room for the lamp's
            // shading. For cyan the wanted red minus blue is -1, so the drawn difference must be
            // below -0.1. For white all wanted differences are 0, and the drawn ones must stay
            // within 0.1.
            EXPECT_TRUE(sameHue(mid.redF() - mid.blueF(), want.redF() - want.blueF())) << std::hex << c;
            EXPECT_TRUE(sameHue(mid.greenF() - mid.blueF(), want.greenF() - want.blueF())) << std::hex << c;
            EXPECT_TRUE(sameHue(mid.redF() - mid.greenF(), want.redF() - want.greenF())) << std::hex << c;
        }
    }
    TElLedImage off(brXY, TImageTypeRec::OfType(itQuad));
    off.SetLedColor(0x00FF00);
    off.SetBounds(0, 0, 16, 16);
    off.ActualBitmap = off.InactiveBitmap;
    QImage img = Background(16, 16);
    Draw(img, off);
    const QColor mid = img.pixelColor(9, 9);
    // Red and green may differ by up to 11 of 255, far less than a lit green lamp would show.
    EXPECT_LT(std::abs(mid.red() - mid.green()), 12) << "the dark lamp is grey";
}

TEST_F(QtImages, RasterOperationsCombineTheBitmapWithWhatLiesBeneath) {
    korvex::TBitmap bmp(2, 1, 0xFFFFFFFFu);
    bmp.SetPixel(1, 0, 0xFF000000u);  // white, black
    struct Case {
        korvex::TCopyMode mode;
        QRgb white, black;  // over red
    };
    // The red beneath is FF0000. Xor with white turns it into 00FFFF and xor with black leaves it.
    // And keeps red under white and gives black under black, or does the opposite. MergeCopy
    // ignores what lies beneath and combines the bitmap with the brush: white gives green, black
    // stays black.
    const Case cases[] = {
        {korvex::TCopyMode::SrcCopy, 0xFFFFFFFFu, 0xFF000000u},
        {korvex::TCopyMode::SrcAnd, kRed, 0xFF000000u},
        {korvex::TCopyMode::SrcPaint, 0xFFFFFFFFu, kRed},
        {korvex::TCopyMode::SrcInvert, 0xFF00FFFFu, kRed},
        {korvex::TCopyMode::MergeCopy, 0xFF00FF00u, 0xFF000000u},  // and-ed with the green brush
    };
    for (const Case& c : cases) {
        QImage img = Background(2, 1);
        QPainter p(&img);
        korvex::QtCanvas2D canvas(p);
        // Of the modes in the table only MergeCopy uses the brush. TColor 0x00FF00 is green in
        // either byte order.
        canvas.SetBrushColor(0x00FF00);
        canvas.StretchDraw({0, 0, 2, 1}, bmp, c.mode);
        p.end();
        EXPECT_EQ(img.pixel(0, 0), c.white) << int(c.mode);
        EXPECT_EQ(img.pixel(1, 0), c.black) << int(c.mode);
    }
}

TEST_F(QtImages, TheButtonFaceHasAFrameItsPatternAndItsLegend) {
    TElTasterImage b(brXY, TImageTypeRec::OfType(itQuad));
    b.SetBounds(0, 0, 28, 18);
    const TButtonPatterns p = ButtonPatterns(0x0000FF);
    b.BrightBmp = p.Bright;
    b.DarkBmp = p.Dark;
    QImage img = Background(28, 18, 0xFFFFFFFFu);
    Draw(img, b);
    EXPECT_EQ(img.pixel(5, 4), 0xFFFF0000u) << "released: the plain red face";
    EXPECT_NE(img.pixel(27, 17), 0xFFFFFFFFu) << "the frame's shadow";
    int dark = 0;
    // Counts dark pixels in a field 8 wide and 10 high around the middle. The red face has a red
    // part of 255, so only the legend falls below 100. Asking for a few pixels rather than an
    // exact pattern keeps the check independent of the font.
    for (int y = 4; y < 14; ++y)
        for (int x = 10; x < 18; ++x) dark += qRed(img.pixel(x, y)) < 100 ? 1 : 0;
    EXPECT_GT(dark, 3) << "the legend 0 in the middle";
    b.SetDown(true);
    img = Background(28, 18, 0xFFFFFFFFu);
    Draw(img, b);
    // In a checkered pattern one of two neighbours is white, whichever colour the pattern starts
    // with, so either pixel may satisfy the check.
    EXPECT_TRUE(img.pixel(4, 4) == 0xFFFFFFFFu || img.pixel(5, 4) == 0xFFFFFFFFu) << "pressed: checkered";
}

// A digital display as its picture sees it.
class TTestDigiAnz : public TElStatik, public IDigiAnzElement {
public:
    std::string EdiElemName() const override { return "Digitalanzeige"; }
    // Returns a name other than that of this test class. The test further down expects the form to
    // show the element as a TElDigiAnzBild.
    std::string ZStreamName() const override { return "TElDigiAnz"; }
    // The five digits include the two decimals, and leading places are filled with zeros: the raw
    // value 1234 appears as 012.34.
    int32_t DigiDigits() const override { return 5; }
    int32_t DigiNachKomma() const override { return 2; }
    TAmorphType DigiCoding() const override { return atUWord; }
    int32_t DigiFontSize() const override { return 8; }
    uint64_t DigiRawValue() const override { return Value; }
    // Stores the raw value, which DigiRawValue hands out again. The number entered is thus scaled
    // by the two decimals: 7,5 arrives as 750.
    void DigiWrite(const TDigiAnzWrite& w) override { Value = w.Value; }
    uint64_t Value = 1234;
};

TEST_F(QtImages, ADoubleClickOnADisplayOpensTheWindowsOneEditorAndEnterWritesIt) {
    korvex::test::ResetPlantState();
    korvex::RegisterSignalElements();
    korvex::views::RegisterViews();
    CreateVisuGlobals();
    ResetVisuGlobals();
    NewElUrsprung();
    auto* d = korvex::CreateElement<TTestDigiAnz>();
    d->FVisIsOrgGr = true;
    d->SetAbsPosOhneLastMove({100000, 100000, 0});
    korvex::test::TNoEditorHost host;
    ui::TGraf2DForm form(host);
    form.resize(400, 300);
    form.show();
    // Fixed zoom and scroll positions keep both displays within the 400 by 300 window, where the
    // mouse events can reach them.
    form.SetZoom_my_pxl(1000, false);
    form.HorzScrollPosSetzen(0);
    form.VertScrollPosSetzen(0);
    form.GrafXdRegisterBild(d);
    auto* b = dynamic_cast<TElDigiAnzBild*>(form.BildMitMutterElSchonDa(d));
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->EditorImage().FCaption, "012.34");
    // The click point comes from the picture's own bounds, so the test does not depend on how
    // large the display is drawn.
    const korvex::TPxlRect r = b->Bounds();
    const QPoint at((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
    QTest::mouseDClick(&form, Qt::LeftButton, Qt::NoModifier, at);
    // The pointer is kept for the rest of the test, since the second display must reuse this very
    // object.
    QLineEdit* editor = form.InplaceEditor();
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(editor->isVisible());
    EXPECT_EQ(editor->text(), QStringLiteral("012.34"));
    EXPECT_EQ(form.findChildren<QLineEdit*>().size(), 1) << "one editor for the window";
    // A comma is accepted as the decimal sign, although the caption shows a point.
    editor->setText(QStringLiteral("7,5"));
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_EQ(d->Value, 750u);
    EXPECT_FALSE(editor->isVisible());
    EXPECT_EQ(b->EditorImage().FCaption, "007.50");
    // A second picture shares the editor.
    auto* d2 = korvex::CreateElement<TTestDigiAnz>();
    d2->FVisIsOrgGr = true;
    d2->SetAbsPosOhneLastMove({200000, 100000, 0});
    form.GrafXdRegisterBild(d2);
    const korvex::TPxlRect r2 = form.BildMitMutterElSchonDa(d2)->Bounds();
    QTest::mouseDClick(&form, Qt::LeftButton, Qt::NoModifier, QPoint((r2.Left + r2.Right) / 2, (r2.Top + r2.Bottom) / 2));
    EXPECT_EQ(form.InplaceEditor(), editor);
    QTest::keyClick(editor, Qt::Key_Escape);
    EXPECT_FALSE(editor->isVisible());
    // The second display still holds its initial value, which also shows that the entry of 750
    // went to the first one alone.
    EXPECT_EQ(d2->Value, 1234u) << "escape writes nothing";
    // A click elsewhere in the window takes the text, as Return does.
    QTest::mouseDClick(&form, Qt::LeftButton, Qt::NoModifier, QPoint((r2.Left + r2.Right) / 2, (r2.Top + r2.Bottom) / 2));
    ASSERT_TRUE(editor->isVisible());
    editor->setText(QStringLiteral("3"));
    // The point near the lower right corner lies away from both displays.
    QTest::mouseClick(&form, Qt::LeftButton, Qt::NoModifier, QPoint(390, 290));
    EXPECT_FALSE(editor->isVisible());
    // The entry 3 has no decimals and is scaled all the same: 3.00 is the raw value 300.
    EXPECT_EQ(d2->Value, 300u);
    // Checked after the editor was closed by Return, by Escape and by a click elsewhere. A filter
    // left installed on any of these ways would show up here.
    EXPECT_EQ(korvex::controls::ui::TElInplaceEditor::InstalledFilters(), 0);
    // The form is a local object and is destroyed only after the plant state has been reset, so it
    // is told to close while the elements still exist.
    form.BeginClose();
    korvex::test::ResetPlantState();
}

}  // namespace

// The canvas moves an image's operations to its place itself and clips only what may reach
// outside the image: every kind of operation, inside, across the edge and wholly outside,
// leaves the pixels that the painter moved to the image and clipped to it leaves.
TEST_F(QtImages, AnImagesOperationsLandAtItsPlaceClippedToIt) {
    korvex::TBitmap bmp(2, 2, 0xFF00FF00u);
    bmp.SetPixel(1, 1, 0x00000000u);  // a transparent corner
    struct Case {
        const char* what;
        std::function<void(korvex::Canvas2D&)> draw;
    };
    using korvex::TPxlRect;
    // Measured against the image of 20 by 16, these points leave it on the left, on the right and
    // at the bottom.
    const std::vector<TVec2> across{{-5, 3}, {8, 8}, {25, 2}, {3, 30}};
    const std::vector<TVec2> inside{{1, 1}, {18, 2}, {10, 14}};
    const std::vector<TVec2> outside{{-9, -9}, {-2, -5}, {-4, -1}};
    const Case cases[] = {
        {"outline inside", [&](korvex::Canvas2D& c) { c.Polyline(inside); }},
        {"outline across the edge", [&](korvex::Canvas2D& c) { c.Polyline(across); }},
        {"filled polygon across the edge", [&](korvex::Canvas2D& c) { c.Polygon(across); }},
        {"polygon wholly outside", [&](korvex::Canvas2D& c) { c.Polygon(outside); }},
        {"wide pen at the edge",
         [](korvex::Canvas2D& c) {
             // A pen three wide reaches one pixel beyond the line it follows. A rectangle that
             // exactly fills the image therefore still has to be clipped.
             c.SetPenWidth(3);
             c.Rectangle({0, 0, 20, 16});
             c.Line({0, 15}, {19, 0});
         }},
        {"rectangles and an ellipse filling the image",
         [](korvex::Canvas2D& c) {
             c.Rectangle({0, 0, 20, 16});
             c.FillRect({15, 10, 30, 30});
             c.Ellipse({0, 0, 20, 16});
         }},
        {"pixels on, beside and beyond the edge",
         [](korvex::Canvas2D& c) {
             // The last pixel inside is (19,15). The one at (20,15) is already beyond the right
             // edge and the one at x = -1 beyond the left, so neither may appear.
             c.SetPixel(0, 0, 0x00FFFF);
             c.SetPixel(19, 15, 0x00FFFF);
             c.SetPixel(20, 15, 0x00FFFF);
             c.SetPixel(-1, 3, 0x00FFFF);
         }},
        {"text running out", [](korvex::Canvas2D& c) { c.TextOut(4, 2, "Legend"); }},
        {"bitmaps stretched and or-ed",
         [&](korvex::Canvas2D& c) {
             c.StretchDraw({2, 2, 12, 10}, bmp, korvex::TCopyMode::SrcCopy);
             // The target runs to 28 and 24 and so crosses the right and the lower edge, while the
             // copy before it stays inside.
             c.StretchDraw({12, 8, 28, 24}, bmp, korvex::TCopyMode::SrcPaint);
         }},
        {"pattern from the image's corner", [&](korvex::Canvas2D& c) { c.PatternFill({1, 3, 19, 15}, bmp); }},
        {"button frames, pushed and too big",
         [](korvex::Canvas2D& c) {
             c.ButtonFrame({0, 0, 20, 16}, false);
             c.ButtonFrame({4, 4, 12, 12}, true);
             c.ButtonFrame({-3, -3, 25, 40}, false);
         }},
    };
    // The place is away from the corner and has different offsets and sides, so mixed-up axes
    // would show. It covers x 13 to 32 and y 7 to 22, which leaves a margin where pixels that
    // escape the clip become visible.
    const QRect place(13, 7, 20, 16);
    for (const Case& k : cases) {
        auto setUp = [](korvex::Canvas2D& c) {
            c.SetPenColor(0x000000);
            c.SetBrushColor(0xFF0000);
        };
        QImage expected = Background(48, 40);
        {
            QPainter p(&expected);
            // The translation has to come before the clip, because setClipRect takes its rectangle
            // in the painter's current coordinates.
            p.setTransform(QTransform::fromTranslate(place.left(), place.top()));
            p.setClipRect(0, 0, place.width(), place.height());
            korvex::QtCanvas2D canvas(p);
            setUp(canvas);
            k.draw(canvas);
        }
        QImage got = Background(48, 40);
        {
            QPainter p(&got);
            korvex::QtCanvas2D canvas(p);
            canvas.SetPaintRect(got.rect());
            // An image before it, drawn across its own edge, leaves its clip behind.
            canvas.BeginImage(0, 0, 10, 10);
            // The diagonal runs past the first image on both ends, and only (0,0) to (9,9) may
            // remain of it.
            canvas.Polyline(std::vector<TVec2>{{-2, -2}, {12, 12}});
            // The second image begins without the first being ended, so BeginImage has to replace
            // the place and the clip of the one before.
            canvas.BeginImage(place.left(), place.top(), place.width(), place.height());
            setUp(canvas);
            k.draw(canvas);
            // One call ends the images. The fill after it uses the painter directly in window
            // coordinates and would be lost or moved if a clip or an offset remained.
            canvas.EndImages();
            // Nothing of the image's clip stays for what the window draws after.
            p.fillRect(46, 38, 2, 2, Qt::blue);
        }
        {
            QPainter p(&expected);
            // Adds the visible part of the first image's diagonal to the reference. It ends before
            // the place of the tested image, so drawing it afterwards covers nothing.
            p.drawLine(0, 0, 9, 9);
            p.fillRect(46, 38, 2, 2, Qt::blue);
        }
        // Compares the whole images, so a stray pixel outside the place fails the case as well.
        // Both painters have ended with their blocks by then.
        EXPECT_EQ(got, expected) << k.what;
    }
}
