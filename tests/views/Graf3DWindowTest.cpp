// The 3D window's model: the camera and its input, the far clipping distance, the window's
// section of the project ini, smooth moves to named views and the view slots, and the
// angles the properties dialog shows.
#include <gtest/gtest.h>

#include <cmath>

#include "Graf3DFixture.h"
#include "plant/ElTypes.h"
#include "views/VisuElemList.h"

using namespace visu_test;

namespace {

// With elements the camera frames them: centred on their box and as far away as the view's
// 30 degrees need for the sphere round the box (the play space does not count), also when
// the user goes home again.
TEST_F(Graf3DTest, TheCameraStartsAndReturnsHomeFramingThePlant) {
    NewEl({1000000, 2000000, 0}, {4000000, 400000, 100000});
    NewEl({1500000, 2600000, 0}, {200000, 200000, 1000000});
    VisuElemList().ProcessAddRemoveLists();
    TTestGraf3DModel& w = Open3D();
    EXPECT_FLOAT_EQ(w.Cam.mx, 3);
    EXPECT_FLOAT_EQ(w.Cam.my, 2.4f);
    EXPECT_FLOAT_EQ(w.Cam.mz, 0.5f);
    const double radius = std::sqrt(4.0 * 4.0 + 0.8 * 0.8 + 1.0 * 1.0) / 2;
    EXPECT_NEAR(w.Cam.mr, radius / std::sin(3.14159265 / 12), 1e-3);
    EXPECT_FLOAT_EQ(w.Cam.rx, -45);
    EXPECT_FLOAT_EQ(w.Cam.rz, 45);
    w.Rotate(30, 2);
    w.Move(2, 1);
    w.Ausgangsposition();
    EXPECT_FLOAT_EQ(w.Cam.mx, 3);
    EXPECT_FLOAT_EQ(w.Cam.rx, -45);
    EXPECT_NEAR(w.Cam.mr, radius / std::sin(3.14159265 / 12), 1e-3);
}

TEST_F(Graf3DTest, TheCameraStartsAndReturnsHomeFromThePlaySpace) {
    TTestGraf3DModel& w = Open3D();
    EXPECT_FLOAT_EQ(w.Cam.mx, 5);
    EXPECT_FLOAT_EQ(w.Cam.my, 4);
    EXPECT_FLOAT_EQ(w.Cam.mz, 0);
    EXPECT_NEAR(w.Cam.mr, 13.153, 0.001);  // 2 × half the diagonal of 10 × 8 × 3 m
    EXPECT_FLOAT_EQ(w.Cam.rx, -45);
    EXPECT_FLOAT_EQ(w.Cam.rz, 45);
    // The eye: A = -0.5 rad, E = 0.5 rad.
    EXPECT_NEAR(w.Cam.lx, std::cos(-0.5) * 13.153 * std::cos(0.5) + 5, 0.001);
    EXPECT_NEAR(w.Cam.ly, std::cos(0.5) * 13.153 * std::sin(-0.5) + 4, 0.001);
    EXPECT_NEAR(w.Cam.lz, std::sin(0.5) * 13.153, 0.001);
    // A move keeps the eye's offset from the centre.
    const float dx = w.Cam.lx - w.Cam.mx, dz = w.Cam.lz - w.Cam.mz;
    w.Move(2, 1);
    w.Move(1, 3);
    EXPECT_NEAR(w.Cam.lx - w.Cam.mx, dx, 1e-4);
    EXPECT_NEAR(w.Cam.lz - w.Cam.mz, dz, 1e-4);
    EXPECT_NEAR(w.Cam.mx, 5 + 2 * std::cos(-0.5), 1e-5);
    w.Rotate(30, 2);
    w.AktBlickName = "Oben";
    w.Ausgangsposition();
    EXPECT_FLOAT_EQ(w.Cam.mx, 5);
    EXPECT_FLOAT_EQ(w.Cam.mz, 0);
    EXPECT_FLOAT_EQ(w.Cam.rx, -45);
    EXPECT_EQ(w.AktBlickName, "Oben");  // home does not leave the named view
}

TEST_F(Graf3DTest, ElevationStaysWithinItsRangeWhateverTheInput) {
    TTestGraf3DModel& w = Open3D();
    struct Case {
        const char* what;
        std::function<void(TGraf3DForm&)> input;
        float rz;
    };
    const Case cases[] = {
        {"keys up", [](TGraf3DForm& f) { for (int i = 0; i < 40; ++i) f.KeyDown(38, false); }, 0},
        {"keys down", [](TGraf3DForm& f) { for (int i = 0; i < 40; ++i) f.KeyDown(40, false); }, 130},
        {"drag down", [](TGraf3DForm& f) {
             f.MouseDown(TMouseButton3D::Left, 0, 0);
             f.MouseMove(0, 5000, false);
         }, 130},
        {"drag up", [](TGraf3DForm& f) {
             f.MouseDown(TMouseButton3D::Left, 0, 5000);
             f.MouseMove(0, 0, false);
         }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        w.Ausgangsposition();
        c.input(w);
        w.MouseUp(TMouseButton3D::Left);
        EXPECT_FLOAT_EQ(w.Cam.rz, c.rz);
    }
    // Azimuth and distance have no bound.
    w.Ausgangsposition();
    w.MouseDown(TMouseButton3D::Left, 0, 0);
    w.MouseMove(-2000, 0, false);
    EXPECT_FLOAT_EQ(w.Cam.rx, -45 + 1000);
    w.MouseMove(-2000, 5000, true);  // with Ctrl: the distance
    EXPECT_LT(w.Cam.mr, 0);
}

TEST_F(Graf3DTest, WheelAndPageKeysChangeTheDistanceByFivePercent) {
    TTestGraf3DModel& w = Open3D();
    const float r = w.Cam.mr;
    w.MouseWheel(-120);
    EXPECT_NEAR(w.Cam.mr, r * 0.95f, 1e-4);
    w.Ausgangsposition();
    w.KeyDown(33, false);
    EXPECT_NEAR(w.Cam.mr, r * 1.05f, 1e-4);
    w.KeyDown(34, false);
    EXPECT_NEAR(w.Cam.mr, r * 1.05f * 0.95f, 1e-4);
    // With Shift the Page keys lift and lower the centre instead.
    w.Ausgangsposition();
    w.KeyDown(33, true);
    EXPECT_NEAR(w.Cam.mz, -r / 20, 1e-5);
    EXPECT_FLOAT_EQ(w.Cam.mr, r);
    // With the right button held the wheel lifts the centre by a third of the step.
    w.Ausgangsposition();
    w.MouseDown(TMouseButton3D::Right, 10, 10);
    w.MouseWheel(120);
    EXPECT_NEAR(w.Cam.mz, r / 20 / 3, 1e-5);
    EXPECT_TRUE(w.MitteMarkiert);
}

TEST_F(Graf3DTest, FarClippingTakesOnlyNewValuesStrictlyInsideItsRange) {
    TTestGraf3DModel& w = Open3D();
    EXPECT_FLOAT_EQ(GetFarClipping(), 300);
    struct Case {
        float value, after;
        bool taken;
    };
    const Case cases[] = {{10, 300, false},      {1000, 300, false}, {10.5f, 10.5f, true},
                          {10.5f, 10.5f, false}, {999, 999, true},   {-5, 999, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        const int before = w.Invalidated;
        SetFarClipping(c.value);
        EXPECT_FLOAT_EQ(GetFarClipping(), c.after);
        // The window draws again only when the distance changed.
        EXPECT_EQ(w.Invalidated > before, c.taken);
    }
}

TEST_F(Graf3DTest, RightDragWhileFollowingTheAttractorIsRefusedWithAWarning) {
    TTestGraf3DModel& w = Open3D();
    w.MouseDown(TMouseButton3D::Right, 10, 10);
    EXPECT_EQ(w.DragMode(), glMove);
    w.MouseUp(TMouseButton3D::Right);
    w.AttraktorFolgen(true);
    w.MouseDown(TMouseButton3D::Right, 10, 10);
    EXPECT_EQ(w.DragMode(), glNone);
    EXPECT_TRUE(Messages.Saw("#110716_0611"));
    EXPECT_EQ(w.Fronted, 1);
    const float mx = w.Cam.mx;
    w.MouseMove(100, 100, false);
    EXPECT_FLOAT_EQ(w.Cam.mx, mx);
    // Releasing another button leaves a drag in force; the mouse move forgets the view name.
    w.AktBlickName = "A";
    w.MouseDown(TMouseButton3D::Left, 0, 0);
    w.MouseUp(TMouseButton3D::Middle);
    EXPECT_EQ(w.DragMode(), glRotate);
    w.MouseMove(1, 1, false);
    EXPECT_EQ(w.AktBlickName, "");
}

TEST_F(Graf3DTest, TheSectionWithCommasReadsAndADamagedValueEndsTheReading) {
    {
        TTestGraf3DModel& w = Open3D();
        w.Cam.rx = 12.5f;
        w.Cam.mr = 20.25f;
        w.SetFillMode(false);
        SetFarClipping(500);
        w.SaveGrafXdIni(true);
        Visu->CloseAll();
    }
    EXPECT_EQ(Ini->ReadString("009_000", "mr", ""), "20.25");
    EXPECT_TRUE(Ini->ReadBool("009_000", "ToOpen", false));
    // Written where "," is the separator, and a second section of the class.
    Ini->WriteString("009_000", "rx", "-12,5");
    Ini->WriteString("009_000", "mr", "7,75");
    Ini->WriteString("009_003", "rx", "1");
    {
        TTestGraf3DModel& w = Open3D();
        EXPECT_FLOAT_EQ(w.Cam.rx, -12.5f);
        EXPECT_FLOAT_EQ(w.Cam.mr, 7.75f);
        EXPECT_FLOAT_EQ(GetFarClipping(), 500);
        EXPECT_FALSE(w.FillMode());
        EXPECT_FALSE(Ini->SectionExists("009_003"));
        Visu->CloseAll();
    }
    // Both separators in one value: the value and all after it stay as they were.
    Ini->WriteString("009_000", "mx", "1,5.2");
    Ini->WriteBool("009_000", "Filled", false);
    {
        TTestGraf3DModel& w = Open3D();
        EXPECT_FLOAT_EQ(w.Cam.rz, 45);
        EXPECT_FLOAT_EQ(w.Cam.mx, 5);
        EXPECT_NEAR(w.Cam.mr, 13.153, 0.001);  // not read: still the play space's
        EXPECT_TRUE(w.FillMode());           // the window's own, "Filled" was not reached
        EXPECT_TRUE(Messages.Texts.empty());
        Visu->CloseAll();
    }
}

TEST_F(Graf3DTest, AWindowRestoredWithTheProjectKeepsThePlaySpaceCamera) {
    Ini->WriteString("009_000", "rx", "10");
    Ini->WriteString("009_000", "mr", "3");
    TTestGraf3DModel& w = Open3D(true);
    EXPECT_FLOAT_EQ(w.Cam.rx, -45);
    EXPECT_NEAR(w.Cam.mr, 13.153, 0.001);
    Visu->CloseAll();
    TTestGraf3DModel& again = Open3D(false);
    EXPECT_FLOAT_EQ(again.Cam.rx, 10);
    EXPECT_FLOAT_EQ(again.Cam.mr, 3);
    // Closed by the user: not reopened with the project.
    again.ClosedByUser();
    EXPECT_FALSE(Ini->ReadBool("009_000", "ToOpen", true));
}

TEST_F(Graf3DTest, ANamedViewIsReachedSmoothlyWithinItsTime) {
    TTestGraf3DModel& w = Open3D();
    w.Cam.rx = 90;
    w.Cam.mr = 40;
    w.SetFillMode(false);
    w.SaveIniBlick("Seite");
    EXPECT_EQ(Ini->ReadString("D3_Win_Kenn0", "Name", ""), "Seite");
    w.Ausgangsposition();
    w.ReadIniBlick("Seite", 300);
    EXPECT_EQ(w.Smooth(), 300);
    EXPECT_FALSE(w.FillMode());
    EXPECT_FLOAT_EQ(w.Cam.rx, -45);  // the fast update moves the camera
    Clock += 100;
    w.FastUpdate();
    EXPECT_NEAR(w.Cam.rx, -45 + 135.0f / 3, 1e-3);
    Clock += 1000;  // late: the rest of the time only
    w.FastUpdate();
    EXPECT_EQ(w.Smooth(), 0);
    EXPECT_NEAR(w.Cam.rx, 90, 1e-3);
    EXPECT_NEAR(w.Cam.mr, 40, 1e-3);
    // The time is bounded; any key ends a move.
    struct Case {
        int32_t ms, smooth;
    };
    for (const Case c : {Case{0, 1}, Case{-7, 1}, Case{200000, 100000}, Case{50, 50}}) {
        w.ReadIniBlick("Seite", c.ms);
        EXPECT_EQ(w.Smooth(), c.smooth) << c.ms;
    }
    w.KeyDown(65, false);
    EXPECT_EQ(w.Smooth(), 0);
}

TEST_F(Graf3DTest, ReadingAnUnknownNameSwitchesTheAttractorOffAndKeepsTheCamera) {
    TTestGraf3DModel& w = Open3D();
    w.AttraktorFolgen(true);
    w.Cam.rx = 33;
    w.ReadIniBlick("Gibt es nicht", 100);
    EXPECT_FALSE(w.FAttraktorEnabled);
    EXPECT_EQ(w.AktBlickName, "Gibt es nicht");
    Clock += 200;
    w.FastUpdate();
    EXPECT_FLOAT_EQ(w.Cam.rx, 33);
}

TEST_F(Graf3DTest, ViewSlotsAreLookedUpByNameAndDeletingAnUnknownNameKeepsThemAll) {
    TTestGraf3DModel& w = Open3D();
    w.SaveIniBlick("b");
    w.SaveIniBlick("A");
    w.SaveIniBlick("c");
    w.SaveIniBlick("");  // the remembered camera: a slot with an empty name, still free
    EXPECT_EQ(w.SucheIniBlick("A"), "D3_Win_Kenn1");
    EXPECT_EQ(w.SucheIniBlick(""), "D3_Win_Kenn3");
    EXPECT_EQ(w.SucheIniBlick("neu"), "D3_Win_Kenn3");
    std::vector<std::string> names;
    ReadNamed3DViewNames(names);
    EXPECT_EQ(names, (std::vector<std::string>{"b", "A", "c"}));
    EXPECT_EQ(SortedNamed3DViewNames(), (std::vector<std::string>{"A", "b", "c"}));
    // Deleting a name that is not there leaves the remembered camera alone.
    w.DeleIniBlick("nicht da");
    w.DeleIniBlick("a");  // names are compared with their case
    EXPECT_TRUE(Ini->SectionExists("D3_Win_Kenn3"));
    EXPECT_EQ(SortedNamed3DViewNames().size(), 3u);
    w.DeleIniBlick("b");
    EXPECT_FALSE(Ini->SectionExists("D3_Win_Kenn0"));
    // 21 slots: when all carry names a new one is not saved.
    for (int i = 0; i < 30; ++i) w.SaveIniBlick("v" + std::to_string(i));
    EXPECT_EQ(SortedNamed3DViewNames().size(), 21u);
    EXPECT_EQ(w.SucheIniBlick("neu"), "");
}

TEST_F(Graf3DTest, TheCpuMovesToAViewByItsNumberInTheSortedList) {
    TTestGraf3DModel& w = Open3D();
    w.Cam.rx = 10;
    w.SaveIniBlick("zweiter");
    w.Cam.rx = 20;
    w.SaveIniBlick("Erster");
    w.Ausgangsposition();
    GotoNamed3DView(-1, 100);
    GotoNamed3DView(2, 100);
    EXPECT_EQ(w.Smooth(), 0);
    GotoNamed3DView(0, 100);
    EXPECT_EQ(w.AktBlickName, "Erster");
    EXPECT_EQ(w.Smooth(), 100);
    Visu->CloseAll();
    GotoNamed3DView(0, 100);  // no window: nothing
}

TEST_F(Graf3DTest, ThePropertiesShowDegreesAndTheAzimuthWithinAFullTurn) {
    EXPECT_NEAR(AzimutDegrees(-45), 331.352, 0.001);
    EXPECT_NEAR(ElevationDegrees(45), 28.6479, 0.0001);
    EXPECT_NEAR(AzimutDegrees(45 + 90 * 2 * 3.14159265f), AzimutDegrees(45), 0.01);
    EXPECT_NEAR(AngleFromDegrees(ElevationDegrees(45)), 45, 1e-4);
    EXPECT_EQ(ShortestText(13.5f), "13.5");
    // The dialog's OK takes back what it showed: nothing visible changes.
    TTestGraf3DModel& w = Open3D();
    float mx, my, mz, mr, rx, rz;
    w.GetParams(mx, my, mz, mr, rx, rz);
    w.SetParams(std::stof(ShortestText(mx)), my, mz, mr, AngleFromDegrees(std::stod(ShortestText(static_cast<float>(AzimutDegrees(rx))))),
                AngleFromDegrees(ElevationDegrees(rz)));
    EXPECT_NEAR(std::remainder(w.Cam.rx - rx, 90 * 2 * 3.14159265f), 0, 1e-3);
    EXPECT_NEAR(w.Cam.rz, rz, 1e-4);
}

TEST(Graf3DDrawing, LinesFillAndAlphaFollowTheElementsFlags) {
    struct Case {
        bool fill, solid, lines, selected;
        bool asLines;
        float alpha;
    };
    const Case cases[] = {
        {true, false, false, false, false, 0.2f},  {false, false, false, false, true, 0.2f},
        {false, true, false, false, false, 0.2f},  // solid: filled in line mode
        {true, false, true, false, true, 0.2f},    // lines: lines when filled
        {true, false, false, true, false, 0.4f},   // selected
    };
    for (const Case& c : cases) {
        TElBild3D::TDrawState s;
        s.Solid3D = c.solid;
        s.Lines3D = c.lines;
        s.Selected = c.selected;
        EXPECT_EQ(DrawsAsLines(s, c.fill), c.asLines);
        EXPECT_FLOAT_EQ(FillAlpha(s), c.alpha);
    }
    TElBild3D::TDrawState line;
    line.IType = itLine;
    EXPECT_FALSE(OutlinedWhenFilled(line));
    line.IType = itQuad;
    EXPECT_TRUE(OutlinedWhenFilled(line));
}

}  // namespace
