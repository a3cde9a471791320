// The views project part: windows, recording codes and the view filter of new elements,
// the plant settings kept with the views, names and codes in the project ini.

#include <gtest/gtest.h>

#include "core/Settings.h"
#include "plant/El.h"
#include "support/TempFolder.h"
#include "VisuFixture.h"

using namespace visu_test;

// Window n owns bit n of the 16-bit filter. With the codes untouched, 0x100 matches in all sixteen
// windows, so the result is 0xFFFF even with nothing open.
TEST_F(VisuTest, DefaultCodesGiveEveryWindowWhateverIsOpenAndWhenOpenCodesOnlyTheOpenOnes) {
    uint16_t filter = 0;
    Visu->ElCreateGrafFilter(0x100, 0x200, filter);
    EXPECT_EQ(filter, 0xFFFF) << "no window open";

    Open2D(0);
    Open2D(3);
    Visu->Aufnahmen.fill(0x00000200);  // sensors only when the window is open
    // The array is written directly, so the change has to be announced before the filters are
    // asked again.
    Visu->AufnahmenChanged();
    struct Case {
        uint32_t Ever, Open;
        uint16_t Before, Expected;
        const char* What;
    } cases[] = {
        {0x100, 0x200, 0, 0x0009, "when open: windows 0 and 3"},
        {0x1, 0x2, 0, 0x0000, "another category is not taken"},
        {0x100, 0x200, 0x8000, 0x8009, "bits already set stay set"},
    };
    // The code 0x200 meets only the second mask, which counts for open windows alone: windows 0
    // and 3 give 1 + 8 = 0x0009. The result is ORed into the value passed in, so 0x8000 becomes
    // 0x8009.
    for (const Case& c : cases) {
        uint16_t f = c.Before;
        Visu->ElCreateGrafFilter(c.Ever, c.Open, f);
        EXPECT_EQ(f, c.Expected) << c.What;
        uint16_t g = c.Before;
        // NewElementFilter returns the bits instead of merging them, so the caller does the OR;
        // both ways must agree.
        g = static_cast<uint16_t>(g | Visu->NewElementFilter(c.Ever, c.Open));
        EXPECT_EQ(g, c.Expected) << c.What << " (any thread)";
    }

    // A new element takes the filter of its category.
    TTestEl::Category = ecSensor;
    // A sensor's masks include 0x100, an actor's 0x20. Only the sensor's pair meets the code 0x200
    // set above, so the actor ends up in no window.
    EXPECT_EQ(NewEl()->FVisFilter, 0x0009);
    TTestEl::Category = ecActor;
    EXPECT_EQ(NewEl()->FVisFilter, 0x0000);
}

// Immer holds the bit for recording always, WennOffen the one for recording while the window is
// open. For products the second is twice the first: 0x100000 and 0x200000. The flag in the second
// argument selects the product bits.
TEST_F(VisuTest, RecordingBitsFollowTheCategoryTable) {
    EXPECT_EQ(AufnahmeBitsOf(ecControl, false).Immer, 0x1u);
    EXPECT_EQ(AufnahmeBitsOf(ecActor, false).WennOffen, 0x20u);
    EXPECT_EQ(AufnahmeBitsOf(ecSensor, false).Immer, 0x100u);
    EXPECT_EQ(AufnahmeBitsOf(ecFluid, false).Immer, 0x1000u);
    EXPECT_EQ(AufnahmeBitsOf(ecNone, false).Immer, 0x10000u);
    EXPECT_EQ(AufnahmeBitsOf(ecMisc, true).Immer, 0x100000u) << "products";
    EXPECT_EQ(AufnahmeBitsOf(ecMisc, true).WennOffen, 0x200000u);
}

TEST_F(VisuTest, PlaySpaceGivesTheDefaultZoomAndTheGridIsAtLeastOne) {
    struct Case {
        TVect Space;
        int32_t Zoom;
    } cases[] = {
        {{10240000, 1000000, 7680000}, 10000},  // the larger of the x and z quotients
        {{10000000, 8000000, 3000000}, 10417},  // 8000000 / 768 = 10416.7
        {{1024, 768, 768}, 1},
        {{0, 0, 0}, 1},  // never 0: the white area divides by it
    };
    // x is divided by 1024 and y by 768, and the largest quotient wins. The second row gives
    // 9765.6 for x and 10416.7 for y, hence 10417.
    for (const Case& c : cases) {
        SetSpielRaum(c.Space);
        EXPECT_EQ(VisuGlobals().DefaultZoom_my_pxl, c.Zoom);
    }
    // Values below 1, negative ones included, are raised to 1; larger ones pass unchanged.
    for (auto [value, grid] : {std::pair{0, 1}, {1, 1}, {2, 2}, {50000, 50000}, {-7, 1}}) {
        SetRaster(value);
        EXPECT_EQ(VisuGlobals().Raster, grid) << value;
    }
}

TEST_F(VisuTest, WithoutWindowsTheQueriesGiveTheirDefaults) {
    // The two queries differ on purpose when no window exists: GetRichtung falls back to a usable
    // plane, while FirstRichtung reports that there is none.
    EXPECT_EQ(Visu->GetRichtung(), brXY);
    EXPECT_EQ(Visu->FirstRichtung(), brNone);
    // An unusual value shows that the zoom really comes from the global default.
    VisuGlobals().DefaultZoom_my_pxl = 4711;
    EXPECT_EQ(Visu->GetZoom_my_pxl(), 4711);
    EXPECT_EQ(Visu->GrafNumToGrafIdx(0), -1);
    EXPECT_EQ(Visu->BilderAnz(0, 0), 0);
    Visu->GrafikPropsClick();
    EXPECT_TRUE(Messages.Saw("Kein Grafik-Fenster aktiv"));
}

TEST_F(VisuTest, WindowsComeFirstWhenMadeAndOpenAllMakesSeventeen) {
    Visu->ItemAddWennLeer();
    ASSERT_EQ(Visu->Grafik2D3DCount(), 1);
    EXPECT_EQ(Visu->Graf(0)->GrafNum(), 0);
    Visu->ItemAddWennLeer();
    EXPECT_EQ(Visu->Grafik2D3DCount(), 1) << "only when empty";

    TTestGraf2D& five = Open2D(5);
    five.BlickRichtungSetzen(brYZ);
    // A new window goes to index 0, and the queries for plane and coordinates answer for that
    // window. brYZ therefore gives y and z.
    EXPECT_EQ(Visu->Graf(0)->GrafNum(), 5);
    EXPECT_EQ(Visu->GetRichtung(), brYZ);
    EXPECT_EQ(Visu->Koord_1(), TKoord::ky);
    EXPECT_EQ(Visu->Koord_2(), TKoord::kz);
    EXPECT_TRUE(Visu->IsOpenGrafForm(5));
    EXPECT_FALSE(Visu->IsOpenGrafForm(6));

    Visu->OpenAll();
    EXPECT_EQ(Visu->Grafik2D3DCount(), 2 + 17) << "numbers already open are made again";
    // The seventeen new windows hold indexes 0 to 16 and the two older ones 17 and 18. Since each
    // new window goes in front, index 16 means the 3D window, number -1, was made first.
    EXPECT_EQ(Visu->GrafNumToGrafIdx(-1), 16);
    Visu->FormAdd(-1);
    EXPECT_EQ(Visu->Grafik2D3DCount(), 19) << "one 3D window at most";
    Visu->FormAdd(16);
    Visu->ShowGrafik(99);
    EXPECT_EQ(Visu->Grafik2D3DCount(), 19) << "numbers beyond 15 are no windows";
}

TEST_F(VisuTest, MenuEntryOfTheActiveWindowOpensItsPropertiesAnotherOnlyBringsItToTheFront) {
    int props = 0;
    Visu->ShowGraf2DProps = [&](TGraf2DForm&) { ++props; };
    TTestGraf2D& two = Open2D(2);
    Open2D(4);
    korvex::IProjectPartWindow* active = Visu->ProjektPartForms().front();
    // The callback captures the variable by reference, so assigning active below changes what the
    // views part sees as the active window.
    Visu->ActiveChild = [&] { return active; };

    Visu->GrafXClick(2);  // window 4 is in front
    EXPECT_EQ(props, 0);
    // One showing comes from opening the window, the second from the click.
    EXPECT_EQ(two.Shown, 2);
    // Both sources have to name window 2 before the next click: the part's own record of the
    // activation and the ActiveChild answer.
    Visu->WindowActivated(&two);
    active = &two;
    Visu->GrafXClick(2);
    EXPECT_EQ(props, 1);
    EXPECT_EQ(Visu->Grafik2D3DCount(), 2);
}

TEST_F(VisuTest, NamesAndCodesComeFromTheOldSectionsBelowVersion83AndAreSavedToVisu) {
    korvex::test::TempFolder folder;
    {
        TZqIniFile& ini = korvex::OpenZqIniFile(folder.Path());
        // The old section and Visu get different values for the same window, so each read shows
        // which place it used.
        ini.WriteString("011_003", "Name", "Halle");
        ini.WriteInteger("011_003", "Aufnahme", 7);
        ini.WriteString("Visu", "GrafName3", "Neu");
        ini.WriteInteger("Visu", "Aufnahme3", 9);
        ini.UpdateFile();
    }
    Visu->ReadAnlageVisuIni(82);
    EXPECT_EQ(GrafNames()[3], "Halle");
    EXPECT_EQ(Visu->Aufnahmen[3], 7u);
    EXPECT_EQ(GrafNames()[4], "Grafik 5");
    EXPECT_EQ(Visu->Aufnahmen[4], DefaultAufnahme);

    Visu->SaveAnlageVisuIni(82);
    TZqIniFile* ini = korvex::ZqIniFile();
    ASSERT_NE(ini, nullptr);
    // Saving replaces "Neu" and 9 with the values read from the old section. That is why the read
    // as version 83 below still finds "Halle".
    EXPECT_EQ(ini->ReadString("Visu", "GrafName3", ""), "Halle");
    EXPECT_EQ(ini->ReadInteger("Visu", "Aufnahme3", 0), 7);
    EXPECT_FALSE(ini->ValueExists("011_003", "Name")) << "old names go";

    Visu->ReadAnlageVisuIni(83);
    EXPECT_EQ(GrafNames()[3], "Halle");
    // The ini is global and outlives the test body unless closed, so it is closed while its folder
    // object still exists.
    korvex::CloseZqIniFile();
}

TEST_F(VisuTest, SavingWritesEveryOpenWindowWithToOpen) {
    korvex::test::TempFolder folder;
    korvex::OpenZqIniFile(folder.Path());
    TTestGraf2D& w = Open2D(3);
    w.SetZoom_my_pxl(2500, false);
    Visu->SaveAnlageVisuIni();
    TZqIniFile* ini = korvex::ZqIniFile();
    EXPECT_TRUE(ini->ReadBool("011_003", "ToOpen", false));
    EXPECT_EQ(ini->ReadInteger("011_003", "Zoom", 0), 2500);
    EXPECT_EQ(ini->ReadInteger("011_003", "GrafNum", -1), 3);
    w.ClosedByUser();
    // The default passed is the opposite of the expected value, so a missing key would fail the
    // test too.
    EXPECT_FALSE(ini->ReadBool("011_003", "ToOpen", true)) << "a window the user closed is not reopened";
    {
        // ToOpen is false at this point. Finding it true afterwards shows both that the save set
        // it again and that closing the window in this state did not clear it.
        korvex::ProjektStateScope closing(korvex::ProjektStateScope::Closing);
        Visu->SaveAnlageVisuIni();
        w.ClosedByUser();
    }
    EXPECT_TRUE(ini->ReadBool("011_003", "ToOpen", false)) << "closing the project keeps the last save";
    korvex::CloseZqIniFile();
}
