// The plant views as a part of the project: names and recording codes in "Projekt.ini",
// the windows a project reopens, the view settings of the plant file header, and the
// main form's redraw message and timer driving the queues.

#include <gtest/gtest.h>

#include "core/Settings.h"
#include "core/platform/MainFormMessages.h"
#include "core/platform/MessageQueue.h"
#include "plant/ElStatik.h"
#include "plant/ModulFactory.h"
#include "plant/SimulationU.h"
#include "shell/AnlageEdit.h"
#include "support/Wait.h"
#include "views/AnlageVisu.h"
#include "views/Graf2DForm.h"
#include "views/VisuElemList.h"
#include "views/VisuGlobals.h"
#include "ShellFixture.h"

namespace {

using shell_test::ShellFixture;

// A headless 2D window of the views part.
class TPartWindow : public korvex::IProjectPartWindow, public TGraf2DForm {
public:
    // The window joins the part's list first and reads its settings after that, so the part
    // already knows it while ReadGrafXdIni runs.
    explicit TPartWindow(TProjectPart* part) : FPart(part) {
        part->AddWindow(this);
        ReadGrafXdIni();
    }
    // Reports to the part only while the link stands. ClearPartLink sets FPart to null, so a
    // window that outlives the link never calls into the part from here.
    ~TPartWindow() override {
        if (FPart) FPart->WindowDestroyed(this);
    }
    void ShowWindow() override {}
    // The window owns itself: it must come from new, as the maker in Visu() does it, and no caller
    // may touch the pointer after this call.
    void CloseWindow() override { delete this; }
    void MoveWindowTo(int32_t, int32_t) override {}
    void ClearPartLink() override { FPart = nullptr; }

private:
    TProjectPart* FPart;
};

class ProjectViews : public ShellFixture {
protected:
    // Installs the window maker on each call, so a test that opens a project calls this before
    // ProjektOeffnen; otherwise the reopened windows would not be made by this maker. Repeated
    // calls only install an equal maker again.
    TAnlageVisu& Visu() {
        TAnlageVisu* v = AnlageVisu();
        EXPECT_NE(v, nullptr);
        v->SetWindowMaker([v](int32_t n) -> korvex::IProjectPartWindow* {
            if (n < 0) return nullptr;
            return new TPartWindow(v);
        });
        return *v;
    }
};

TEST_F(ProjectViews, AProjectReopensItsWindowsAndSavesNamesAndCodes) {
    // The digits after the underscore are the window's number: 011_004 becomes GrafNum 4. A
    // section without ToOpen counts as open, which is why 011_002 comes back, while the explicit 0
    // keeps 011_001 closed.
    const auto dir = MakeProject("Views",
                                 "[Visu]\r\nGrafName2=Halle\r\nAufnahme2=17\r\n"
                                 "[011_004]\r\nToOpen=1\r\nZoom=2500\r\n[011_001]\r\nToOpen=0\r\n"
                                 "[011_002]\r\nDimension=2\r\nUserName=1\r\n");
    auto& core = MakeCore();
    Visu();
    WritePlantFile(dir / "Anlage.SAN", false);
    ASSERT_TRUE(core.ProjektOeffnen(dir.string()));
    TAnlageVisu& visu = Visu();
    EXPECT_EQ(GrafNames()[2], "Halle");
    EXPECT_EQ(visu.Aufnahmen[2], 17u);
    ASSERT_EQ(visu.Grafik2D3DCount(), 2) << "sections 011_004 and 011_002; 011_001 stays closed";
    EXPECT_EQ(visu.Graf(0)->GrafNum(), 4) << "the first section in the file ends in front";
    EXPECT_EQ(visu.Graf(0)->AsGraf2D()->Zoom(), 2500);
    EXPECT_EQ(visu.Graf(1)->AsGraf2D()->BlickDirect(), brYZ);

    // The save must fill in what the file did not have: a name for slot 0, numbered from one in
    // its text, and ToOpen for 011_002. The defaults passed to the reads differ from the expected
    // values, so a missing key fails the test.
    core.Projekt().QuickSave();
    TZqIniFile* ini = korvex::ZqIniFile();
    ASSERT_NE(ini, nullptr);
    EXPECT_EQ(ini->ReadInteger("Visu", "Aufnahme2", 0), 17);
    EXPECT_EQ(ini->ReadString("Visu", "GrafName0", ""), "Grafik 1");
    EXPECT_TRUE(ini->ReadBool("011_002", "ToOpen", false));
}

TEST_F(ProjectViews, AProjectWithoutWindowSectionsOpensWindowZero) {
    const auto dir = MakeProject("Leer");
    auto& core = MakeCore();
    Visu();
    WritePlantFile(dir / "Anlage.SAN", false);
    ASSERT_TRUE(core.ProjektOeffnen(dir.string()));
    ASSERT_EQ(Visu().Grafik2D3DCount(), 1);
    EXPECT_EQ(Visu().Graf(0)->GrafNum(), 0);
}

TEST_F(ProjectViews, ThePlantFileKeepsPlaySpaceAndDefaultZoom) {
    const auto dir = MakeProject("Raum");
    auto& core = MakeCore();
    // Set before the plant file is written so that its header carries these values.
    // ResetVisuGlobals then clears the memory, so that the check after opening does not just see
    // what was left there.
    SetSpielRaum({10240000, 1000000, 7680000});
    WritePlantFile(dir / "Anlage.SAN", false);
    ResetVisuGlobals();
    ASSERT_TRUE(core.ProjektOeffnen(dir.string()));
    EXPECT_EQ(VisuGlobals().SpielRaum, (TVect{10240000, 1000000, 7680000}));
    EXPECT_EQ(VisuGlobals().DefaultZoom_my_pxl, 10000);
}

TEST_F(ProjectViews, TheRedrawMessageAndTheTimerApplyWhatOtherThreadsQueued) {
    auto& core = MakeCore();
    core.ProjektNeu();
    Visu().FormAdd(0);
    TEl* el = korvex::CreateElementByName("TElStatik");
    EXPECT_FALSE(VisuElemList().Contains(el)) << "queued until the main thread draws";
    korvex::platform::MainFormQueue().Post({korvex::msg::CmVisuRefreshGrafik, 0, 0, nullptr});
    // Pump runs inside the condition because this thread has to handle the posted message itself;
    // a plain wait would never see the queue applied.
    EXPECT_TRUE(korvex::test::WaitFor([&] {
        Pump();
        return VisuElemList().Contains(el);
    }));
    TEl* later = korvex::CreateElementByName("TElStatik");
    // No redraw message: the main form's 25 ms timer gets it there as well.
    EXPECT_TRUE(korvex::test::WaitFor([&] {
        Pump();
        return VisuElemList().Contains(later);
    }));
}

}  // namespace
