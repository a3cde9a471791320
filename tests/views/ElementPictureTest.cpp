// The pictures of the element kinds in a headless window: their own pixel sizes, what
// they take from the element (lamp state, bit, level, cuts, value), their colour rules,
// and the origin cross and background tiles, which let the mouse through.

#include "PictureFixture.h"

#include "core/MakroException.h"
#include "elements/material/ElEndS.h"
#include "elements/material/ElFBogen.h"
#include "elements/material/ElKontGenerator.h"
#include "elements/material/ElKuehlStern.h"
#include "elements/process/ElRohrSeg.h"
#include "elements/process/ElTopf.h"
#include "elements/signal/ElBackGround.h"
#include "elements/signal/ElLED.h"
#include "elements/signal/ElOriginKreuz.h"
#include "elements/signal/ElSensors.h"
#include "elements/signal/ElTaster.h"
#include "plant/ElDyn.h"
#include "plant/ElStatik.h"
#include "signals/IntfInfo.h"

using namespace picture_test;
using namespace korvex::views;
using TOp = RecordingCanvas2D::TOp;

namespace {

// A digital display as its picture sees it; it writes what the picture hands it.
class TTestDigiAnz : public TElStatik, public IDigiAnzElement {
public:
    std::string EdiElemName() const override { return "Digitalanzeige"; }
    std::string ZStreamName() const override { return "TElDigiAnz"; }
    int32_t DigiDigits() const override { return Digits; }
    int32_t DigiNachKomma() const override { return NachKomma; }
    TAmorphType DigiCoding() const override { return Coding; }
    int32_t DigiFontSize() const override { return 8; }
    uint64_t DigiRawValue() const override { return Value; }
    // Only the value of the write is kept. It lands in the field that DigiRawValue returns, so a
    // later read by the picture sees what was typed.
    void DigiWrite(const TDigiAnzWrite& w) override { Value = w.Value; }
    int32_t Digits = 6, NachKomma = 0;
    TAmorphType Coding = atSWord;
    uint64_t Value = 0;
};

// A node of a chain or track: a point.
class TTestKnoten : public TElStatik {
public:
    std::string EdiElemName() const override { return "Knoten"; }
    std::string ZStreamName() const override { return "TElNullKnoten"; }
};

// At these zooms 100000 micrometres span 25, 10 and 2.5 pixels, so constant sizes of 16 x 16 and
// 28 x 18 can only come from the pictures themselves and not from the elements.
TEST_F(PictureTest, LampsAndButtonsKeepTheirOwnPixelSizeAtEveryZoom) {
    auto* led = Make<TElLED>({100000, 100000, 0}, {100000, 100000, 100000});
    auto* button = Make<TElSchliesser>({200000, 100000, 0}, {100000, 100000, 100000});
    for (int32_t zoom : {4000, 10000, 40000}) {
        Window->SetZoom_my_pxl(zoom, false);
        Window->LayoutAll(true);
        EXPECT_EQ(Bild(led)->Bounds().Width(), 16) << zoom;
        EXPECT_EQ(Bild(led)->Bounds().Height(), 16) << zoom;
        EXPECT_EQ(Bild(button)->Bounds().Width(), 28) << zoom;
        EXPECT_EQ(Bild(button)->Bounds().Height(), 18) << zoom;
    }
    // Without its own size the LED has the element's; small, it is 8 x 8.
    led->FVisIsOrgGr = false;
    // The loop above ended at zoom 40000, so the zoom is set back before the element's own size is
    // measured.
    Window->SetZoom_my_pxl(10000, false);
    Window->LayoutAll(true);
    // 100000 / 10000 gives a span of 10 pixels, and the pixel at the far end counts too, which
    // makes 11.
    EXPECT_EQ(Bild(led)->Bounds().Width(), 11);
    led->FVisSmallLed = true;
    Window->LayoutAll(true);
    // The small form wins over the element's size even though FVisIsOrgGr is still false: 8
    // pixels, not 11.
    EXPECT_EQ(Bild(led)->Bounds().Width(), 8);
    EXPECT_TRUE(static_cast<TElLedBild*>(Bild(led))->LedImage().Small);
}

TEST_F(PictureTest, TheLampShowsItsBitLitInItsColourOrDark) {
    auto* led = Make<TElLED>({100000, 100000, 0}, {100000, 100000, 100000});
    korvex::test::Bind(led->IntfBit(), "A 0.1");
    led->EdiDoAfterLoadIntfInfos();
    // img is a reference into the picture, and the rest of the test relies on later Bild(led)
    // calls refreshing this same picture rather than building a new one.
    auto& img = static_cast<TElLedBild*>(Bild(led))->LedImage();
    ASSERT_NE(img.ActualBitmap, nullptr);
    EXPECT_EQ(img.ActualBitmap->ResourceName(), "OFFLED");
    // Byte 0, bit 1 is the address bound above as "A 0.1"; the two must be changed together.
    korvex::test::SetImageBit(AAdr, 0, 1, true);
    // Called for its effect, with the result dropped: it brings the picture up to date with the
    // bit, and ActualBitmap changes with it.
    Bild(led);
    EXPECT_EQ(img.ActualBitmap->ResourceName(), "LIMELED");
    // Colours hold red in the lowest byte, so 0x0000FF is full red, the same value as the 255 that
    // other tests here call red.
    led->FVisColor = 0x0000FF;
    Bild(led);
    EXPECT_EQ(img.ActualBitmap->ResourceName(), "REDLED");
    EXPECT_EQ(img.CmHitTest(8, 8), 1) << "stopped, a lamp is clicked anywhere";
    SimGlobals().PutStatus(TSimulationStatus::Run);
    EXPECT_EQ(img.CmHitTest(8, 8), 0) << "running, the mouse passes a lamp";
}

TEST_F(PictureTest, AButtonPressedWhileRunningShowsWhatThePressMakesOfItsBit) {
    struct Case {
        const char* type;
        bool bitBefore, shown;
    };
    // The switch is listed with both starting values because its press inverts the bit. The other
    // two kinds start from the value that their press changes, since from the opposite one a press
    // that did nothing would pass as well.
    const Case cases[] = {
        {"TElSchliesser", false, true},
        {"TElOeffner", true, false},
        {"TElSchalter", false, true},
        {"TElSchalter", true, false},
    };
    int32_t x = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        // The class is made from its name, so the cast gives null both for an unknown kind and for
        // an element that is no button; the assertion stops the test before t is used.
        auto* t = dynamic_cast<TElTaster*>(korvex::CreateElementByName(c.type));
        ASSERT_NE(t, nullptr);
        t->SetAbsPosOhneLastMove({x += 50000, 100000, 0});
        korvex::test::Bind(t->IntfBit(), "E 1.0");
        // The bit is set before the picture is fetched, because Down() is first expected to equal
        // it. All cases share the bit E 1.0, so each must set its own starting value.
        korvex::test::SetImageBit(EAdr, 1, 0, c.bitBefore);
        auto* b = static_cast<TElTasterBild*>(Bild(t));
        EXPECT_EQ(b->TasterImage().Down(), c.bitBefore) << "the picture shows the bit";
        EXPECT_TRUE(b->RunTimeMouse);
        SimGlobals().PutStatus(TSimulationStatus::Run);
        // False tells the caller that the event is not used up, although the press has taken
        // effect, as the next checks show.
        EXPECT_FALSE(b->DoMouseDown(TMouseButton::Left, {}, 5, 5)) << "the base handler follows";
        // No Bild call comes between the press and this check: the handler itself has to change
        // the image.
        EXPECT_EQ(b->TasterImage().Down(), c.shown);
        // Press and release are reported to the element in two separate atomic flags, so the
        // release does not wipe out a press that has not been read yet.
        EXPECT_TRUE(t->KlickDown.load());
        b->DoMouseUp(TMouseButton::Left, {}, 5, 5);
        EXPECT_TRUE(t->KlickUp.load());
        // The next case compares its picture with the bit before any press and expects a stopped
        // plant, so the global status must go back here.
        SimGlobals().PutStatus(TSimulationStatus::Stop);
    }
}

TEST_F(PictureTest, BitSensorsAreFilledGreyAndInTheirColourWhileTheBitIsOn) {
    auto* ends = Make<TElEndS>({100000, 100000, 0}, {30000, 20000, 10000});
    korvex::test::Bind(ends->IntfBit(), "E 2.0");
    ends->EdiDoAfterLoadIntfInfos();
    ends->FVisColor = 0x00FF00;
    TElBild* b = Bild(ends);
    EXPECT_EQ(b->BildClass, "TElCartBinSensorBild");
    // Each call draws anew and records the result, so the pair reflects the bit at the time of the
    // call. The first value is the pen's colour, the second the brush's.
    auto colours = [&] {
        b->Draw();
        RecordingCanvas2D c = Painted(*b->Image);
        EXPECT_EQ(c.Of(TOp::Polygon).size(), 1u) << "filled";
        // A failed EXPECT_EQ does not leave the lambda, so the empty case returns a default pair
        // instead of reading the first entry of an empty list.
        return c.Of(TOp::Polygon).empty() ? std::pair<TColor, TColor>{} : std::pair{c.Of(TOp::Polygon)[0].PenColor, c.Of(TOp::Polygon)[0].BrushColor};
    };
    // 12632256 is 0xC0C0C0, a light grey. The element's own green must not appear while the bit is
    // off.
    EXPECT_EQ(colours(), (std::pair<TColor, TColor>{0, 12632256})) << "black pen, grey while off";
    korvex::test::SetImageBit(EAdr, 2, 0, true);
    EXPECT_EQ(colours(), (std::pair<TColor, TColor>{0, 0x00FF00})) << "its colour while on";
}

TEST_F(PictureTest, ColourRulesOfTheStateShowingPictures) {
    auto* grid = Make<TElLichtGitter>({100000, 100000, 0}, {30000, 30000, 30000});
    grid->FVisColor = 0x808080;
    grid->FLGState = true;
    // Red replaces the element's own colour only while the state is set: the same grid goes back
    // to 0x808080 below.
    EXPECT_EQ(Bild(grid)->Image->PenColor, 255u) << "an interrupted light grid is red";
    grid->FLGState = false;
    EXPECT_EQ(Bild(grid)->Image->PenColor, 0x808080u);
    auto* reader = Make<TElBarCode>({200000, 100000, 0}, {30000, 30000, 30000});
    reader->IstBedeckt = true;
    EXPECT_EQ(Bild(reader)->Image->BrushColor, 255u) << "a covered reader is red";
    // The segment is made alone and never joined to a pipe, which is the condition for its colour;
    // 65280 is 0x00FF00.
    auto* seg = korvex::CreateElement<TElRohrSeg>();
    EXPECT_EQ(Bild(seg)->Image->PenColor, 65280u) << "a segment without pipe is green";
    // The belt encoder fills its figure red while its count is not zero.
    auto* encoder = Make<TElFBandSens>({300000, 100000, 0}, {30000, 30000, 30000});
    encoder->FVisColor = 0x808080;
    korvex::test::Bind(encoder->IntfBandSens, "EW 4");
    encoder->EdiDoAfterLoadIntfInfos();
    TElBild* eb = Bild(encoder);
    EXPECT_EQ(eb->BildClass, "TElFBandSensBild");
    eb->Draw();
    EXPECT_EQ(eb->Image->BrushColor, 0x808080u) << "its colour while the count is 0";
    // The count is the input word at byte 4, which covers bytes 4 and 5. Setting bit 0 of byte 5
    // is therefore enough to make it nonzero.
    korvex::test::SetImageBit(EAdr, 5, 0, true);
    eb->Draw();
    EXPECT_EQ(eb->Image->BrushColor, 255u) << "red while counting";
    RecordingCanvas2D c = Painted(*eb->Image);
    EXPECT_FALSE(c.Of(TOp::Polygon).empty()) << "filled";
}

// A turning cooling star draws red; at rest it takes the element's colour again.
TEST_F(PictureTest, ACoolingStarIsRedWhileItTurns) {
    auto* star = Make<TElKuehlSternWender>({100000, 100000, 0}, {60000, 60000, 60000});
    star->FVisColor = 0x404040;
    TElBild* b = Bild(star);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->BildClass, "TElKuehlSternWenderBild");
    // The third pass turns the star again, so a picture that could change its colour only once
    // would fail.
    for (const bool turns : {true, false, true}) {
        star->KuehlLaeuft = turns;
        EXPECT_EQ(Bild(star)->Image->PenColor, turns ? 255u : 0x404040u) << turns;
    }
}

// A product made with "Label" carries a label under its picture: its id (products made in
// the scan have no name), its bar code with "Barcode", its name when it has one; a product
// without "Label" shows none.
TEST_F(PictureTest, ALabelledProductShowsItsIdOrBarCodeUnderItsPicture) {
    struct Case {
        const char* what;
        bool label, barcode;
        const char* name;
        // The id is known only once the product exists, so the table cannot hold it; nullptr makes
        // the check below ask the product itself.
        const char* shown;  // nullptr: the product's id
    } cases[] = {{"id", true, false, "", nullptr},
                 {"bar code", true, true, "", "4711"},
                 {"named", true, false, "Kiste", "Kiste"},
                 {"none", false, false, "", nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TDynBaseData base;
        // Init comes before the assignments, so it cannot overwrite the flags and the number set
        // after it.
        base.Init(nullptr, 0);
        base.DynMitLabel = c.label;
        base.DynBarCodeLabel = c.barcode;
        base.DynKennung = 4711;
        TElDynamik* p = korvex::CreateDynamik({150000, 150000, 20000}, {40000, 30000, 20000}, base);
        // An empty name is not set at all, so that the product stays as unnamed as one made in the
        // scan.
        if (*c.name) p->SetElName(c.name);
        TElBild* b = Bild(p);
        ASSERT_NE(b, nullptr);
        // The label's text and place are read only after this call, which lays out what belongs to
        // the picture besides its image.
        b->LayoutExtras();
        EXPECT_EQ(b->HasLabel, c.label);
        if (c.label) {
            EXPECT_EQ(b->LabelText, c.shown ? std::string(c.shown) : std::to_string(p->ID()));
            EXPECT_EQ(b->LabelBounds.Top, b->Image->Bounds().Bottom + 2);
        }
        p->MacheModulUnTot();
    }
}

// Resizing an element by the mouse: a label the user placed beyond the image's far edge
// keeps its distance to that edge; one inside or at its default place stays where it is.
TEST_F(PictureTest, AMovedLabelBeyondTheFarEdgeKeepsItsDistanceWhenTheElementGrows) {
    struct Case {
        const char* what;
        TVect kept;  // the label offset of window 0 (x right, y down, micrometres)
        TVect after;
    } cases[] = {{"beyond both edges", {50000, 40000, 0}, {60000, 45000, 0}},
                 {"inside", {10000, 5000, 0}, {10000, 5000, 0}},
                 {"default place", {0, 0, 0}, {0, 0, 0}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case gets an element of its own, so a label offset moved in one case cannot reach
        // the next.
        auto* el = Make<TElStatik>({100000, 100000, 0}, {40000, 30000, 10000});
        el->FVisIsLabel = true;
        el->VisLblPosArr_my[0] = c.kept;
        TElBild* b = Bild(el);
        ASSERT_NE(b, nullptr);
        b->LayoutExtras();
        ASSERT_TRUE(b->HasLabel);
        // The arguments are the size before the resize and the growth. The label at x 50000 lies
        // beyond the old width of 40000 and moves by 10000 to 60000; y 40000 lies beyond 30000 and
        // moves by 5000 to 45000. At 10000 and 5000 it lies inside both edges and stays.
        b->BildMouseResize({40000, 30000, 10000}, {10000, 5000, 0});
        EXPECT_EQ(el->VisLblPosArr_my[0], c.after);
    }
}

TEST_F(PictureTest, ProductsDrawTheirOpenCutsOfTheViewAndTheirInwardCorners) {
    auto* p = Make<TElDynamik>({100000, 100000, 0}, {40000, 30000, 20000});
    // All cuts run along the same line, so only the direction and the complete flag can decide
    // which of them are drawn.
    auto cut = [](TSchnittRichtung r, bool done) {
        return TSchnitt{{{0, 10000, 5000}, {40000, 10000, 5000}}, done, r};
    };
    // An open cut follows the complete one on purpose: if complete cuts were merely skipped, the
    // list would have two lines instead of one.
    p->Schnitte = {cut(srPXY, false), cut(srMXY, true), cut(srPXY, false)};
    TElBild* b = Bild(p);
    ASSERT_EQ(b->BildClass, "TElCartDynBild");
    ASSERT_EQ(b->Image->LineList.size(), 1u) << "the walk stops at the first complete cut";
    // Plant y 10 mm lies 10 rows above the image's bottom (31 rows).
    EXPECT_EQ(b->Image->LineList[0], (TImageLine{{0, 21}, {40, 21}}));
    p->Schnitte = {cut(srPXZ, false)};
    EXPECT_TRUE(Bild(p)->Image->LineList.empty()) << "a cut in x-z is not drawn in the top view";
    // Inward corners: 10 mm at 1 mm per pixel.
    EXPECT_EQ(b->Image->DeniX0, 10);
    // The image is 41 x 31 pixels, so a corner of 10 pixels puts the far column at 41 - 10 - 1 =
    // 30 and the far row at 31 - 10 - 1 = 20.
    EXPECT_EQ(b->Image->DeniX1, 41 - 10 - 1);
    EXPECT_EQ(b->Image->DeniY1, 31 - 10 - 1);
    const RecordingCanvas2D c = Painted(*b->Image);
    EXPECT_EQ(c.Of(TOp::Pixel).size(), 4u) << "the blue corners in the top view";
    Plane(brXZ);
    // The picture is fetched again after the change of plane because its lines and corners depend
    // on the plane; the x-z cut left out above is now the one drawn.
    TElBild* side = Bild(p);
    ASSERT_EQ(side->Image->LineList.size(), 1u) << "the x-z cut in the front view";
    EXPECT_TRUE(Painted(*side->Image).Of(TOp::Pixel).empty()) << "corners only in the top view";
}

TEST_F(PictureTest, ATankShowsItsLevelInTheSideViews) {
    auto* tank = Make<TElTopf>({100000, 0, 0}, {50000, 50000, 100000});
    // The volume is set by hand and does not match the drawn size, which would hold only 0.00025
    // cubic metres. The level must therefore come from the ratio of quantity to volume, here 0.25
    // / 1.0.
    tank->FVolumen_SI = 1.0;
    tank->Mischung.FMenge_m3 = 0.25;
    Plane(brXZ);
    TElBild* b = Bild(tank);
    ASSERT_EQ(b->Bounds().Height(), 101);
    // Rows count downwards, so a tank a quarter full has its surface about three quarters of the
    // way down its 101 rows.
    EXPECT_EQ(b->Image->SpiegelPosPxl, 74);
    const RecordingCanvas2D c = Painted(*b->Image);
    // The level is the last shape drawn, so it lies over the body, and it spans the full width
    // from column 0 to 50.
    EXPECT_EQ(c.Shapes().back().Points, (std::vector<TVec2>{{0, 74}, {50, 74}}));
    Plane(brXY);
    EXPECT_EQ(dynamic_cast<TElTopfImage*>(Bild(tank)->Image.get()), nullptr) << "the top view shows no level";
}

TEST_F(PictureTest, CurvesNodesAndTheirPlaces) {
    auto* curve = Make<TElFBogen>({100000, 100000, 0}, {99000, 99000, 10000});
    curve->FVisImageRec = TImageTypeRec::OfType(itBogen, st1Bogen4, st2Bog00);
    TElBild* b = Bild(curve);
    ASSERT_EQ(b->BildClass, "TFBogenBild");
    ASSERT_EQ(b->Bounds().Width(), 100);
    // The rectangle is that of the whole circle, twice as wide and high as the image, with its
    // centre at (0, 100), the image's lower left corner. The image thus shows the upper right
    // quarter.
    EXPECT_EQ(b->Image->CircleRect, (korvex::TPxlRect{-100, 0, 100, 200}));
    EXPECT_EQ(b->Image->Px[2], 99);
    EXPECT_EQ(b->Image->BrushStyle, bsClear);
    // The first subtype still says quarter curve, so the two subtypes no longer fit together, and
    // drawing must throw instead of choosing an arc.
    curve->FVisImageRec.ISubType2 = st2Bow000;
    b->FForce = true;
    EXPECT_THROW(b->Draw(), EMakroException) << "an eighth arc in a quarter curve";

    auto* node = Make<TTestKnoten>({0, 0, 0}, {0, 0, 0});
    TElBild* n = Bild(node);
    // An element of size zero still gets a box of 8 x 8 pixels. Plant y 0 is the lower end of the
    // 400 rows, so the box reaches from row 396 to 404.
    EXPECT_EQ(n->Bounds(), (korvex::TPxlRect{-3, 396, 5, 404}));
    // The point (0, 400) lies inside the bounds just checked, so the null result cannot come from
    // missing the box.
    EXPECT_EQ(Window->BildAt(0, 400), nullptr) << "a node is never clicked";
}

TEST_F(PictureTest, ADisplayWritesWhatIsTypedIntoItsEditorOrRefusesIt) {
    auto* d = Make<TTestDigiAnz>({100000, 100000, 0}, {10000, 10000, 10000});
    d->FVisIsOrgGr = true;
    d->Coding = atSDWord;
    d->NachKomma = 3;
    d->Digits = 8;
    auto* b = static_cast<TElDigiAnzBild*>(Bild(d));
    // The decimal point takes one of the 8 places, and blanks fill the front: three blanks and
    // "0.000".
    EXPECT_EQ(b->EditorImage().FCaption, "   0.000");
    EXPECT_EQ(b->Bounds().Width(), 8 * 8 + 3) << "sized by its caption's cells";
    // The comma is accepted as decimal sign. With three decimal places -1.5 is stored as the
    // integer -1500, and the caption shows it with a point.
    b->CmSetValue("-1,5");
    // The raw value is an unsigned 64-bit number; the cast looks at its low 32 bits as a signed
    // number, whatever the upper half holds.
    EXPECT_EQ(static_cast<int32_t>(d->Value), -1500);
    EXPECT_EQ(b->EditorImage().FCaption, "  -1.500");
    d->Coding = atUWord;
    d->NachKomma = 0;
    d->Value = 12;
    // An unsigned word ends at 65535. The same text would have fitted the double word used before,
    // so the limit has to come from the coding at the time of typing.
    EXPECT_THROW(b->CmSetValue("70000"), EMakroException);
    EXPECT_EQ(d->Value, 12u) << "the value stays";
    // An empty text is neither an error nor a zero: the call returns without a write.
    b->CmSetValue("");
    EXPECT_EQ(d->Value, 12u) << "no text, nothing";
}

TEST_F(PictureTest, TheOriginCrossCrossesTheViewAtTheActiveOriginAndLetsClicksThrough) {
    auto* below = Make<TElStatik>({40000, 0, 150000}, {20000, 20000, 100000});
    auto* origin = Make<TElStatik>({50000, 70000, 200000}, {10000, 10000, 10000});
    TElOriginKreuz* cross = NewElOriginKreuz();
    Plane(brXZ);
    auto* b = static_cast<TOriginKreuzBild*>(Bild(cross));
    ASSERT_NE(b, nullptr);
    // The root as active origin: no lines.
    SetActiveOrigin(Ursprung());
    b->Draw();
    EXPECT_FALSE(b->Horz().Visible || b->Vert().Visible);
    SetActiveOrigin(origin);
    // The cross reads the active origin when it is drawn, so drawing again is enough and the
    // picture need not be fetched anew.
    b->Draw();
    ASSERT_TRUE(b->Horz().Visible && b->Vert().Visible);
    // Z 200 mm in a drawing area 400 rows high; X 50 mm.
    EXPECT_EQ(b->Horz().Bounds(), (korvex::TPxlRect{0, 199, 400, 200}));
    // At 1000 micrometres per pixel, x 50000 is column 50. The line is one pixel wide and runs
    // over the full height of the drawing area.
    EXPECT_EQ(b->Vert().Bounds(), (korvex::TPxlRect{50, 0, 51, 400}));
    EXPECT_EQ(b->Horz().PenColor, 0xC0C0C0u);
    // A click on the vertical line where it crosses the element's top edge selects that.
    Bild(below);
    // The element covers x 40 to 60 mm and reaches up to z 250 mm, so its 101 rows begin at row
    // 149. The point (50, 149) is on both the line and the element.
    EXPECT_EQ(Window->BildAt(50, 149), Window->BildMitMutterElSchonDa(below));
    SetBezugspunktLinien(false);
    b->Draw();
    EXPECT_FALSE(b->Horz().Visible || b->Vert().Visible) << "option off";
    // The option is set through a free function and would outlive the test, so it is switched on
    // again for the tests that follow.
    SetBezugspunktLinien(true);
}

TEST_F(PictureTest, BackgroundTilesCoverTheRectangleAndStayBehind) {
    auto* over = Make<TElStatik>({10000, 10000, 0}, {20000, 20000, 10000});
    auto* bg = Make<TElBackGround>({0, 0, 0}, {100000, 50000, 10000});
    bg->FVisDirects = {true, false, false};
    bg->Pic = std::make_unique<korvex::TBitmap>(100, 50, 0xFF000000u);
    // The picture must be in place before this call, because the tiles checked below take their
    // parts from it.
    bg->MakePics();
    auto* b = static_cast<TElBackGroundBild*>(Bild(bg));
    ASSERT_NE(b, nullptr);
    ASSERT_EQ(b->ImageList().size(), 64u);
    std::vector<int32_t> lefts, widths;
    // The list runs row by row, 8 x 8 tiles, so the first eight entries are the top row from left
    // to right.
    for (int32_t i = 0; i < 8; ++i) {
        const auto& tile = *b->ImageList()[static_cast<std::size_t>(i)];
        lefts.push_back(tile.Left());
        widths.push_back(tile.Width());
        EXPECT_NE(tile.PicIm, nullptr);
    }
    // A tile would be 100 / 8 = 12.5 pixels wide. Each start is rounded down, as 3 * 12.5 = 37.5
    // gives 37, and each width reaches to the next start, so the row has neither gaps nor overlaps
    // and adds up to 100.
    EXPECT_EQ(lefts, (std::vector<int32_t>{0, 12, 25, 37, 50, 62, 75, 87}));
    EXPECT_EQ(widths, (std::vector<int32_t>{12, 13, 12, 13, 12, 13, 12, 13}));
    // Row 0 shows the top of the picture: it lies at the element's top edge.
    EXPECT_EQ(b->ImageList()[0]->Top(), 400 - 50);
    // Behind the other pictures, and never hit.
    Bild(over);
    // The front of the window's list is the rearmost picture. The background has to be there
    // although the other element was made first.
    EXPECT_EQ(Window->Bilder().front().get(), b);
    // The point (5, 395) is inside the background but left of the other element, which starts at
    // column 10. At (10, 380) both lie under the mouse, and the other element is found.
    EXPECT_EQ(Window->BildAt(5, 395), nullptr);
    EXPECT_EQ(Window->BildAt(10, 380), Window->BildMitMutterElSchonDa(over));
    EXPECT_EQ(b->Frame, nullptr);
    // Not shown in the window's plane: the picture hides.
    Plane(brXZ);
    EXPECT_EQ(Window->BildMitMutterElSchonDa(bg), nullptr) << "no picture in a plane it is not shown in";
}

}  // namespace
