// The 3D window as a user meets it: opened from the graphics menu (one per plant) over the
// sample plant, its view menu, the view chooser with its name prompt, the read-only
// properties dialog, and (with an OpenGL context) the drawn sample and its printout.

// The drives name a parameter "signals", which Qt defines: they come first.
#include "drives/AntrBase.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QPrinter>
#include <QPushButton>
#include <QTimer>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "QtShellFixture.h"
#include "SampleFixture.h"
#include "core/ScopeGuard.h"
#include "core/Settings.h"
#include "core/platform/MainFormMessages.h"
#include "core/platform/WindowHooks.h"
#include "elements/material/ElFBand.h"
#include "plant/PlantLists.h"
#include "shell/ui/Graf2DWindow.h"
#include "shell/ui/Graf3DWindow.h"
#include "shell/ui/HauptBaseForm.h"
#include "views/AnlageVisu.h"
#include "views/ui/GLAuswahlForm.h"
#include "views/ui/Graf3DWidget.h"
#include "views/ui/GrafProp3DForm.h"

namespace {

namespace fs = std::filesystem;
using korvex::shell::ui::FindGraf3D;
using korvex::shell::ui::TGraf3DWindow;

class Graf3DWindow : public shell_test::SampleFixture {
protected:
    void SetUp() override {
        shell_test::TestApplication();
        SampleFixture::SetUp();
        OpenCopy(fs::path(KORVEX_SAMPLES_DIR) / "Conveyor");
        Visu = AnlageVisu();
        ASSERT_NE(Visu, nullptr);
        FArea = std::make_unique<QMdiArea>();
        FArea->resize(900, 700);
        korvex::shell::ui::InstallGraf2DWindows(*Visu, FArea.get());
        korvex::shell::ui::InstallGraf3DWindow(*Visu, FArea.get());
        FArea->show();
    }
    void TearDown() override {
        korvex::platform::InstallWindowHook("Graf3D", {});
        if (Visu) Visu->SetWindowMaker({});
        FArea.reset();
        SampleFixture::TearDown();
    }
    // "Grafik -> 3D-Ansicht".
    TGraf3DWindow* OpenFromMenu() {
        korvex::platform::RunWindowHook("Graf3D", {korvex::msg::CmOpenGrafik_3D, 0, 0, {}});
        return FindGraf3D(FArea.get());
    }
    static TElFBand* Belt() {
        for (TEl* el : PlantLists().StatikListe)
            if (auto* b = dynamic_cast<TElFBand*>(el)) return b;
        return nullptr;
    }
    // Runs each step once on the modal dialog of its name as it comes up (a timer of its
    // own each: a dialog that a step opens runs in the step's timer call).
    void OnModal(std::vector<std::pair<QString, std::function<void(QWidget*)>>> steps) {
        for (auto& [name, step] : steps) {
            auto timer = std::make_shared<QTimer>();
            QTimer* t = timer.get();
            QObject::connect(t, &QTimer::timeout, [t, name = name, step = step] {
                QWidget* m = QApplication::activeModalWidget();
                if (!m || m->objectName() != name) return;
                t->stop();
                step(m);
            });
            timer->start(10);
            FTimers.push_back(timer);
        }
    }
    TAnlageVisu* Visu = nullptr;
    std::unique_ptr<QMdiArea> FArea;
    std::vector<std::shared_ptr<QTimer>> FTimers;
};

TEST_F(Graf3DWindow, TheMenuOpensOneWindowWithThePlantsBodies) {
    TGraf3DWindow* w = OpenFromMenu();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), "3D-Ansicht");
    EXPECT_EQ(OpenFromMenu(), w);
    int threeD = 0;
    for (QMdiSubWindow* sub : FArea->subWindowList()) threeD += qobject_cast<TGraf3DWindow*>(sub) ? 1 : 0;
    EXPECT_EQ(threeD, 1);
    Visu->RefreshGrafik();
    korvex::views::ui::TGraf3DWidget& g = w->Widget();
    ASSERT_NE(Belt(), nullptr);
    EXPECT_TRUE(g.ElHatBildAufDiesemFenster(Belt()));
    EXPECT_GE(g.Bilder().size(), 4u);
    // The view menu: lines or filled, home.
    EXPECT_TRUE(w->MenuAction("&Gefüllt")->isChecked());
    w->MenuAction("&Linien")->trigger();
    EXPECT_FALSE(g.FillMode());
    w->UpdateMenuStates();
    EXPECT_TRUE(w->MenuAction("&Linien")->isChecked());
    g.Rotate(30, 2);
    w->MenuAction("&Ausgangsposition")->trigger();
    EXPECT_FLOAT_EQ(g.Cam.rx, -45);
    // "Attraktor" without an attractor in the plant: the warning, the flag stays on.
    w->MenuAction("Attraktor")->trigger();
    EXPECT_TRUE(Messages->Saw("Kein Attraktor auf diesem Fenster vorhanden"));
    EXPECT_TRUE(g.FAttraktorEnabled);
    // Closed: the pictures go, the part forgets the window, and it is not reopened.
    w->close();
    EXPECT_TRUE(shell_test::ProcessUntil([this] { return Visu->Graf3D() == nullptr; }, 5000));
    EXPECT_EQ(Visu->Graf3D(), nullptr);
    EXPECT_FALSE(korvex::ZqIniFile()->ReadBool("009_000", "ToOpen", true));
    EXPECT_EQ(Belt()->VisBild3D, nullptr);
}

TEST_F(Graf3DWindow, TheViewChooserNamesPreviewsAndCancelsBackToTheRememberedCamera) {
    TGraf3DWindow* w = OpenFromMenu();
    ASSERT_NE(w, nullptr);
    korvex::views::ui::TGraf3DWidget& g = w->Widget();
    // "Neu" names the camera, the chooser closes.
    g.Cam.rx = 100;
    OnModal({{"TGLAuswahlForm", [](QWidget* m) { m->findChild<QPushButton*>("BNeu")->click(); }},
             {"TGLNeuBlickForm", [](QWidget* m) {
                  m->findChild<QLineEdit*>("Edit1")->setText("Oben");
                  static_cast<QDialog*>(m)->accept();
              }}});
    w->BlickwinkelClick();
    EXPECT_EQ(SortedNamed3DViewNames(), std::vector<std::string>{"Oben"});
    EXPECT_EQ(g.AktBlickName, "Oben");
    // A duplicate name and OK without a choice are refused; the chooser stays open.
    g.MouseMove(0, 0, false);  // the camera moved by hand: no view is current
    g.Ausgangsposition();
    OnModal({{"TGLAuswahlForm", [](QWidget* m) {
        auto* dlg = static_cast<korvex::views::ui::TGLAuswahlForm*>(m);
        dlg->AskName = [](std::string& name) {
            name = "Oben";
            return true;
        };
        dlg->BNeuClick();
        dlg->BOKClick();
        EXPECT_TRUE(dlg->isVisible());
        // A preview moves to the view in 300 ms while the chooser stays open.
        dlg->LB3DNamen->setCurrentRow(0);
        dlg->RefreshView();
        dlg->BAbbrechenClick();
    }}});
    w->BlickwinkelClick();
    EXPECT_TRUE(Messages->Saw("#110717_0842\r\nName schon vorhanden"));
    EXPECT_TRUE(Messages->Saw("#110717_0843\r\nKein Blickwinkel ausgewählt"));
    // Cancel: back to the camera kept when the chooser opened, in 100 ms.
    EXPECT_EQ(g.AktBlickName, "");
    EXPECT_EQ(g.Smooth(), 100);
    EXPECT_NEAR(g.Rates()[0], (-45 - g.Cam.rx) / 100, 1e-5);  // the remembered home azimuth
}

// The chooser opens where the user left it the last time.
TEST_F(Graf3DWindow, TheViewChooserOpensWhereItWasLeft) {
    TGraf3DWindow* w = OpenFromMenu();
    ASSERT_NE(w, nullptr);
    QPoint left;
    OnModal({{"TGLAuswahlForm", [&left](QWidget* m) {
        m->move(321, 234);
        left = m->geometry().topLeft();
        static_cast<korvex::views::ui::TGLAuswahlForm*>(m)->BAbbrechenClick();
    }}});
    w->BlickwinkelClick();
    QPoint seen;
    OnModal({{"TGLAuswahlForm", [&seen](QWidget* m) {
        seen = m->geometry().topLeft();
        static_cast<korvex::views::ui::TGLAuswahlForm*>(m)->BAbbrechenClick();
    }}});
    w->BlickwinkelClick();
    EXPECT_EQ(seen, left);
    EXPECT_NE(seen, QPoint(0, 0));
}

TEST_F(Graf3DWindow, ThePropertiesShowTheCameraAndOkChangesNothing) {
    TGraf3DWindow* w = OpenFromMenu();
    ASSERT_NE(w, nullptr);
    korvex::views::ui::TGraf3DWidget& g = w->Widget();
    korvex::views::ui::TGrafProp3dForm dlg;
    dlg.SetData(g);
    EXPECT_EQ(dlg.windowTitle(), "Eigenschaften von 3D-Fenster (nur lesen)");
    EXPECT_TRUE(dlg.EdAzimut->text().startsWith("331.35")) << dlg.EdAzimut->text().toStdString();
    EXPECT_TRUE(dlg.EdElevation->text().startsWith("28.647")) << dlg.EdElevation->text().toStdString();
    EXPECT_EQ(dlg.EdFocusX->text(), "5");
    EXPECT_TRUE(dlg.EdAzimut->isReadOnly());
    const TCamera3D before = g.Cam;
    dlg.findChild<QPushButton*>("BOk")->click();
    EXPECT_NEAR(std::remainder(g.Cam.rx - before.rx, 90 * 2 * 3.14159265f), 0, 1e-3);
    EXPECT_NEAR(g.Cam.rz, before.rz, 1e-4);
    EXPECT_FLOAT_EQ(g.Cam.mr, before.mr);
    // Grafik -> Eigenschaften with the 3D window active opens this dialog.
    w->ShowWindow();
    auto opened = std::make_shared<bool>(false);
    OnModal({{"TGrafProp3dForm", [opened](QWidget* m) {
                  *opened = true;
                  static_cast<QDialog*>(m)->reject();
              }}});
    Visu->GrafikPropsClick();
    EXPECT_TRUE(*opened);
    EXPECT_FALSE(Messages->Saw("Kein Grafik-Fenster aktiv"));
}

// With an OpenGL context (on a virtual display).
TEST_F(Graf3DWindow, GlTheSampleBeltShowsItsBlendedColourAndPrintsWithItsLine) {
    TGraf3DWindow* w = OpenFromMenu();
    ASSERT_NE(w, nullptr);
    korvex::views::ui::TGraf3DWidget& g = w->Widget();
    ASSERT_TRUE(korvex::views::ui::TGraf3DWidget::OpenGlAvailable()) << "no OpenGL context: a display and Mesa are needed";
    (void)g.FrameImage();
    ASSERT_TRUE(g.ContextReady()) << "no OpenGL context: a display and Mesa are needed";
    Visu->RefreshGrafik();
    TElFBand* belt = Belt();
    ASSERT_NE(belt, nullptr);
    // From high above the belt's middle.
    g.SetViewPoint(belt->Mitte());
    g.SetParams(g.Cam.mx, g.Cam.my, g.Cam.mz, 6, -45, 130);
    g.Cam.CalcEyePoint();
    const QImage img = g.FrameImage();
    const QRgb mid = img.pixel(img.width() / 2, img.height() / 2);
    EXPECT_NE(mid, qRgb(255, 255, 255));
    const uint32_t c = belt->GetVisColor3D();
    auto blend = [](uint32_t byte) { return static_cast<int>(std::lround(255 * 0.8 + byte * 0.2)); };
    EXPECT_NEAR(qRed(mid), blend(c & 0xFF), 3);
    EXPECT_NEAR(qGreen(mid), blend((c >> 8) & 0xFF), 3);
    EXPECT_NEAR(qBlue(mid), blend((c >> 16) & 0xFF), 3);

    if (std::system("command -v pdfinfo >/dev/null && command -v pdftoppm >/dev/null") != 0)
        FAIL() << "poppler-utils are not installed (scripts/install-deps.sh installs them)";
    const fs::path pdf = Projects() / "drei.pdf";
    korvex::shell::ui::SetPrintDialogProbe([&](QPrinter& p) {
        p.setOutputFormat(QPrinter::PdfFormat);
        p.setOutputFileName(QString::fromStdString(pdf.string()));
        return true;
    });
    korvex::ScopeExit noProbe([] { korvex::shell::ui::SetPrintDialogProbe({}); });
    w->PrintDoc();
    ASSERT_TRUE(fs::exists(pdf));
    const fs::path info = Projects() / "info.txt";
    ASSERT_EQ(std::system(("pdfinfo '" + pdf.string() + "' > '" + info.string() + "'").c_str()), 0);
    const std::string text = korvex::test::TempFolder::ReadFrom(info);
    EXPECT_NE(text.find("Korvex - Anlage"), std::string::npos) << text;
    const fs::path page = Projects() / "page";
    ASSERT_EQ(std::system(("pdftoppm -png -r 100 -singlefile '" + pdf.string() + "' '" + page.string() + "'").c_str()), 0);
    const QImage shot(QString::fromStdString(page.string() + ".png"));
    ASSERT_FALSE(shot.isNull());
    // The belt's blend and the dark text line at the top are on the page.
    int dark = 0, tinted = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x) {
            const QColor px = shot.pixelColor(x, y);
            if (px.value() < 80) ++dark;
            if (px.hsvSaturation() > 30 && px.value() > 150) ++tinted;
        }
    EXPECT_GT(dark, 50);
    EXPECT_GT(tinted, 50);
    if (const char* keep = std::getenv("KORVEX_KEEP_PRINT")) shot.save(QString::fromLatin1(keep));
}

}  // namespace
