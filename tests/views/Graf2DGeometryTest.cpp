// The 2D window's geometry: white area, pixel <-> plant mapping, zoom operations and their
// limits, centring, fixing, the caption, and the window's own ini section.

#include <gtest/gtest.h>

#include "core/Settings.h"
#include "support/TempFolder.h"
#include "VisuFixture.h"

using namespace visu_test;

// Each size is the play space along the plane's axis divided by the zoom and rounded down: 8000000
// / 3 = 2666666.67 gives 2666666. In the side views the height comes from z, 3000000 / 10000 =
// 300.
TEST_F(VisuTest, WhiteAreaFollowsZoomAndPlaneOverThePlaySpace) {
    SetSpielRaum({10000000, 8000000, 3000000});
    TTestGraf2D& w = Open2D(0);
    struct Case {
        TBlickRichtung Plane;
        int32_t Zoom, W, H;
    } cases[] = {
        {brXY, 10000, 1000, 800}, {brYZ, 10000, 800, 300}, {brXZ, 10000, 1000, 300}, {brXY, 3, 3333333, 2666666},
    };
    for (const Case& c : cases) {
        w.BlickRichtungSetzen(c.Plane);
        w.SetZoom_my_pxl(c.Zoom, false);
        EXPECT_EQ(w.WeissBreite_pxl, c.W) << c.Plane << " " << c.Zoom;
        EXPECT_EQ(w.WeissHoehe_pxl, c.H) << c.Plane << " " << c.Zoom;
        EXPECT_EQ(w.HorzBar.Range, c.W);
    }
}

TEST_F(VisuTest, PixelsMapToPlantMicrometresWithTheVerticalAxisUpwards) {
    TTestGraf2D& w = Open2D(0);
    VisuGlobals().SpielRaum = {10000000, 800000, 3000000};
    // The play space is assigned directly, so the white area fits it only after this call; the
    // assertion below makes sure of that before the mapping uses the height.
    w.SetZoom_my_pxl(1000, false);
    ASSERT_EQ(w.WeissHoehe_pxl, 800);
    w.FHorzScrollPos = 20;
    w.FVertScrollPos = 30;
    // Across, the scroll position is added: (100 + 20) * 1000 = 120000. Upwards, the row is
    // counted from the bottom of the white area: (800 - 30 - 50) * 1000 = 720000. The two calls
    // after these are the exact inverse.
    EXPECT_EQ(w.PixelToPlantK1(100), 120000);
    EXPECT_EQ(w.PixelToPlantK2(50), 720000);
    EXPECT_EQ(w.PlantToPixelX(120000), 100);
    EXPECT_EQ(w.PlantToPixelY(720000), 50);
    // The largest play space at 1 micrometre per pixel stays exact.
    VisuGlobals().SpielRaum = {2000000000, 2000000000, 2000000000};
    w.SetZoom_my_pxl(1, false);
    w.FHorzScrollPos = w.WeissBreite_pxl;
    // Scrolled by the full width of the white area, the window's right edge lies beyond the play
    // space. The expected sum is formed in 64 bits to keep it exact.
    EXPECT_EQ(w.PixelToPlantK1(w.ClientWidth()), int64_t{2000000000} + w.ClientWidth());
}

TEST_F(VisuTest, ZoomStepsRoundAndKeepTheirLimits) {
    TTestGraf2D& w = Open2D(0);
    struct Case {
        int32_t From;
        // The lambdas capture nothing, so they convert to this plain function pointer and get the
        // window as argument.
        void (*Op)(TTestGraf2D&);
        int32_t To;
        bool Acts;  // the window is redrawn
        const char* What;
    } cases[] = {
        {12, [](TTestGraf2D& g) { g.ZoomPlus(); }, 10, true, "zoom in"},
        {2, [](TTestGraf2D& g) { g.ZoomPlus(); }, 2, true, "2 / 1.2 rounds back to 2"},
        {1, [](TTestGraf2D& g) { g.ZoomPlus(); }, 1, false, "not below 2"},
        {10, [](TTestGraf2D& g) { g.ZoomMinus(0.2); }, 12, true, "zoom out"},
        {10, [](TTestGraf2D& g) { g.ZoomMinus(4); }, 50, true, "zoom out strongly"},
        {1073741823, [](TTestGraf2D& g) { g.ZoomMinus(0.2); }, 1073741823, false, "the 32-bit limit"},
        {1073741822, [](TTestGraf2D& g) { g.ZoomMinus(4); }, 2147483647, true, "kept within 32 bits"},
        {3, [](TTestGraf2D& g) { g.ZoomStark(10, 10); }, 1, true, "strongly in: div 4, at least 1"},
        {4000, [](TTestGraf2D& g) { g.ZoomStark(10, 10); }, 1000, true, "strongly in"},
    };
    for (const Case& c : cases) {
        // The zoom is written directly to reach starting values that the normal calls might cap or
        // redraw for; the white area must then be brought in line by hand.
        w.FZoom_my_pxl = c.From;
        w.CalcWeissFlaeche();
        const int drawn = w.DrawnWhole;
        c.Op(w);
        EXPECT_EQ(w.Zoom(), c.To) << c.What;
        // Drawing tells a refused step from one that rounds back: from 2, zooming in gives 2 / 1.2
        // = 1.67, again 2, and still redraws, while from 1 nothing happens. At the top, 1073741822
        // * 5 is cut to 2147483647, but from 1073741823 the step is refused.
        EXPECT_EQ(w.DrawnWhole, c.Acts ? drawn + 1 : drawn) << c.What;
    }
}

TEST_F(VisuTest, FittingTheZoomToATinyWindowNeitherDividesByZeroNorGoesBelowOne) {
    TTestGraf2D& w = Open2D(0);
    // A margin of 16 pixels is taken off before the division, so 16 x 16 leaves nothing to divide
    // by and the smaller sizes fall below zero.
    for (auto [cw, ch] : {std::pair{16, 16}, {3, 3}, {0, 0}, {1000, 1000}}) {
        w.SetClientSize(cw, ch);
        w.ZoomAnpassen();
        EXPECT_GE(w.Zoom(), 1) << cw;
    }
    // 1016 less the margin of 16 leaves 1000 pixels for 10 m, hence 10000 micrometres per pixel.
    // Fitting the window then adds 20 to the white width.
    w.SetClientSize(1016, 816);
    w.ZoomAnpassen();
    EXPECT_EQ(w.Zoom(), 10000) << "10 m over 1000 pixels";
    EXPECT_EQ(w.ClientWidth(), 1020) << "the window fits the white area";
}

TEST_F(VisuTest, AFixedWindowWarnsAndKeepsZoomAndScrolling) {
    TTestGraf2D& w = Open2D(0);
    w.SetZoom_my_pxl(1000, false);
    w.HorzScrollPosSetzen(300);
    // One flag is enough: with only the second one set, zooming is refused and the horizontal bar
    // is hidden as well.
    w.FixUnFixScrollBars(false, true);
    EXPECT_FALSE(w.HorzBar.Visible);
    w.ZoomPlus();
    EXPECT_EQ(w.Zoom(), 1000);
    EXPECT_TRUE(Messages.Saw("#110716_0607\r\nZoom nicht erlaubt, Fenster ist fixiert"));
    w.HorzScrolled(10);
    EXPECT_EQ(w.FHorzScrollPos, 300);
    w.CenterOn_mm({0, 0, 0});
    EXPECT_EQ(w.FHorzScrollPos, 300) << "a hidden bar does not scroll";
    w.FixUnFixScrollBars(false, false);
    EXPECT_TRUE(w.HorzBar.Visible);
    // The position survives the fixing and is put back into the bar when it becomes visible.
    EXPECT_EQ(w.HorzBar.Position, 300);
}

TEST_F(VisuTest, ZoomKeepsTheCentreAndAChangeOfPlaneKeepsTheSharedAxis) {
    TTestGraf2D& w = Scrollable(0, 10000);
    w.CenterOn_mm({5000, 4000, 0});
    const TVect before = w.BildMitte_mm();
    EXPECT_EQ(before.kx, 5000);
    EXPECT_EQ(before.ky, 4000);
    w.ZoomMinus(0.2);
    // The tolerance is one pixel of the new zoom: 10000 * 1.2 = 12000 micrometres, or 12 mm.
    EXPECT_NEAR(w.BildMitte_mm().kx, 5000, 12);
    w.BlickRichtungSetzen(brXZ);
    EXPECT_NEAR(w.BildMitte_mm().kx, 5000, 12) << "x stays in the middle";
    // Only the change of plane registers the window again; the zoom step before it does not.
    EXPECT_EQ(w.ReRegistered, 1);
}

TEST_F(VisuTest, DraggingPastTheEdgeScrollsAtLeastAHundredPixels) {
    TTestGraf2D& w = Open2D(0);
    w.SetZoom_my_pxl(1000, false);
    w.SetClientSize(400, 300);
    w.HorzScrollPosSetzen(500);
    w.VertScrollPosSetzen(500);
    // The pointer is 10 pixels past the right edge and 5 above the top, yet both axes scroll by
    // the minimum of 100: 500 to 600 and 500 to 400.
    w.CmEnsureDragHandVisible(410, -5);
    EXPECT_EQ(w.FHorzScrollPos, 600);
    EXPECT_EQ(w.FVertScrollPos, 400);
    // Beyond the minimum the distance itself counts: 600 - 1000 is cut to 0, where a step of 100
    // would have ended at 500.
    w.CmEnsureDragHandVisible(-1000, 0);
    EXPECT_EQ(w.FHorzScrollPos, 0);
}

TEST_F(VisuTest, TheCaptionFollowsThePlaneAndAUsersName) {
    TTestGraf2D& w = Open2D(0);
    EXPECT_EQ(w.Caption(), "Grafik1 -  XY Draufsicht");
    EXPECT_EQ(GrafNames()[0], "Grafik1 -  XY Draufsicht");
    // The name holds the plane's title twice in different case, so the caption shows that every
    // occurrence is replaced and that case does not matter.
    GrafNames()[0] = "Halle xy draufsicht und XY Draufsicht";
    w.UserGrafName = true;
    w.BlickRichtungSetzen(brYZ);
    EXPECT_EQ(w.Caption(), "Halle YZ Seitenansicht und YZ Seitenansicht");
    EXPECT_EQ(GrafNames()[0], "Halle xy draufsicht und XY Draufsicht") << "the name itself stays";
    // An empty name cannot stay a user's name: adapting it drops the flag and returns to the
    // numbered default.
    GrafNames()[0].clear();
    w.AdaptGrafName();
    EXPECT_FALSE(w.UserGrafName);
    EXPECT_EQ(w.Caption(), "Grafik1 -  YZ Seitenansicht");
}

TEST_F(VisuTest, TheWindowSectionReadsBackWhatItWrote) {
    korvex::test::TempFolder folder;
    TZqIniFile& ini = korvex::OpenZqIniFile(folder.Path());
    ini.WriteInteger("011_002", "Dimension", 3);
    ini.WriteInteger("011_002", "Zoom", 5000000);
    ini.WriteBool("011_002", "VertFix", true);
    ini.WriteBool("011_002", "Attraktor", true);
    // The window takes its number from here when it is made, and the number selects the section
    // "011_002" filled above.
    VisuGlobals().NextGrafNum = 2;
    TTestGraf2D w(Visu.get());
    w.ReadGrafXdIni();
    EXPECT_EQ(w.GrafNum(), 2);
    EXPECT_EQ(w.BlickDirect(), brXZ);
    EXPECT_EQ(w.Zoom(), MaxZoom_my_pxl) << "capped";
    EXPECT_TRUE(w.FreezeDim) << "a fixed window freezes its plane";
    EXPECT_FALSE(w.FAttraktorEnabled) << "and follows no attractor";

    w.SetZoom_my_pxl(1, false);  // fixed: ignored
    // Must come before the new zoom, which a fixed window would ignore like the one above.
    w.FixUnFixScrollBars(false, false);
    w.SetZoom_my_pxl(2500, false);
    w.SaveGrafXdIni(false);
    TTestGraf2D again(Visu.get());
    again.ReadGrafXdIni();
    EXPECT_EQ(again.Zoom(), 2500);
    EXPECT_EQ(again.BlickDirect(), brXZ);
    // SaveGrafXdIni(false) writes the view but no mark that the window is to be opened again.
    EXPECT_FALSE(ini.ValueExists("011_002", "ToOpen"));
    // Closed while the temporary folder still exists; the folder goes away at the end of the test.
    korvex::CloseZqIniFile();
}

// A window reopened at another size (maximised, another screen) looks at the middle it was
// saved with, until the user scrolls; a fixed window keeps its scroll positions instead.
TEST_F(VisuTest, AWindowReopenedAtAnotherSizeKeepsItsSavedCentre) {
    korvex::test::TempFolder folder;
    korvex::OpenZqIniFile(folder.Path());
    // At zoom 2000 the white area is 10000 pixels each way, so the scroll positions 1700 and 2300
    // stay possible even in the largest window.
    VisuGlobals().SpielRaum = {20000000, 20000000, 20000000};
    struct Case {
        const char* What;
        TBlickRichtung Plane;
        int32_t W, H;  // the client size it reopens with
        bool Fixed;
    } cases[] = {
        {"larger", brXY, 1600, 1000, false},
        {"smaller, side view", brYZ, 300, 200, false},
        {"same size", brXZ, 400, 300, false},
        {"fixed", brXY, 1600, 1000, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        VisuGlobals().NextGrafNum = 4;
        TTestGraf2D w(Visu.get());
        w.BlickRichtungSetzen(c.Plane);
        w.Resized(400, 300);
        w.SetZoom_my_pxl(2000, false);
        w.HorzScrollPosSetzen(1700);
        w.VertScrollPosSetzen(2300);
        const TVect centre = w.BildMitte_mm();
        // Fixing comes after zooming and scrolling, which a fixed window would refuse.
        if (c.Fixed) w.FixUnFixScrollBars(true, true);
        w.SaveGrafXdIni(true);

        // The second window gets the number of the first, so it belongs to the section just saved.
        VisuGlobals().NextGrafNum = 4;
        TTestGraf2D again(Visu.get());
        again.Resized(c.W, c.H);
        if (c.Fixed) {
            EXPECT_EQ(again.FHorzScrollPos, 1700);
            EXPECT_EQ(again.FVertScrollPos, 2300);
            continue;
        }
        const TVect seen = again.BildMitte_mm();
        // k1 is the axis shown across and k2 the one shown upwards: y and z in the y-z view, x and
        // y in the top view, x and z in the front view.
        const TKoord k1 = c.Plane == brYZ ? TKoord::ky : TKoord::kx, k2 = c.Plane == brXY ? TKoord::ky : TKoord::kz;
        EXPECT_NEAR(seen[k1], centre[k1], 2);  // one pixel is 2 mm
        EXPECT_NEAR(seen[k2], centre[k2], 2);
        // Once the user scrolls, a resize keeps the top left corner again.
        again.HorzScrolled(100);
        again.Resized(c.W + 200, c.H);
        // Had the middle been kept, 200 more pixels of width would have moved the position by half
        // of that, from 100 to 0.
        EXPECT_EQ(again.FHorzScrollPos, 100);
    }
    korvex::CloseZqIniFile();
}
