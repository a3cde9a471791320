// The 3D window's drawing area on a real OpenGL context: a filled body shows its colour
// blended over the white background, lines leave its middle white, a selected body is
// stronger, a body's display list is compiled again only when its calls changed, and the
// scene is drawn again only when what it shows changed. Needs an OpenGL context; where the
// platform offers none the test is skipped (the run on the virtual display refuses a skip).
#include <gtest/gtest.h>

#include <QImage>
#include <functional>

#include "plant/ElStatik.h"
#include "plant/ElTypes.h"
#include "plant/ModulFactory.h"
#include "support/CoreState.h"
#include "support/PlantState.h"
#include "support/QtApp.h"
#include "views/AnlageVisu.h"
#include "views/VisuGlobals.h"
#include "views/ui/Graf3DWidget.h"

namespace {

using korvex::views::ui::TGraf3DWidget;

class TBox : public TElStatik {
public:
    std::string EdiElemName() const override { return "Kiste"; }
};

class Graf3DWidgetTest : public ::testing::Test {
protected:
    void SetUp() override {
        korvex::test::TestApplication();
        korvex::test::ResetCoreState();
        korvex::test::ResetPlantState();
        korvex::views::RegisterViews();
        CreateVisuGlobals();
        Box = korvex::CreateElement<TBox>();
        Box->SetAbsPosOhneLastMove({3000000, 2000000, 0});
        Box->FSize = {4000000, 4000000, 100000};
        Box->FVisImageRec = TImageTypeRec::OfType(itQuad);
        Box->FVisColor = 0xFF0000;  // blue: red is the low byte
        ASSERT_TRUE(TGraf3DWidget::OpenGlAvailable()) << "no OpenGL context: a display and Mesa are needed";
        W = std::make_unique<TGraf3DWidget>();
        W->resize(200, 150);
        W->show();
        (void)W->FrameImage();
        ASSERT_TRUE(W->ContextReady()) << "no OpenGL context: a display and Mesa are needed";
        // From high above the box's middle.
        W->SetParams(5, 4, 0, 20, -45, 130);
        W->Cam.CalcEyePoint();
        W->AddElem(Box, false);
    }
    void TearDown() override {
        W.reset();
        korvex::test::ResetPlantState();
        ClearUpVisuGlobals();
        ResetVisuGlobals();
    }
    QRgb Middle() {
        const QImage img = W->FrameImage();
        return img.pixel(img.width() / 2, img.height() / 2);
    }
    static void ExpectNear(QRgb c, int r, int g, int b) {
        EXPECT_NEAR(qRed(c), r, 3);
        EXPECT_NEAR(qGreen(c), g, 3);
        EXPECT_NEAR(qBlue(c), b, 3);
    }

    TBox* Box = nullptr;
    std::unique_ptr<TGraf3DWidget> W;
};

TEST_F(Graf3DWidgetTest, AFilledBodyShowsItsColourBlendedOverWhite) {
    ExpectNear(Middle(), 204, 204, 255);  // 0.2 of blue over white
    Box->FEdiSelected = true;
    W->Bilder()[0]->TakeState();
    ExpectNear(Middle(), 153, 153, 255);  // selected: 0.4
    W->SetFillMode(false);
    ExpectNear(Middle(), 255, 255, 255);  // only the edges are drawn
    Box->FVisSolid3D = true;              // drawn filled in line mode too
    W->Bilder()[0]->TakeState();
    ExpectNear(Middle(), 153, 153, 255);
}

TEST_F(Graf3DWidgetTest, AListIsCompiledAgainOnlyWhenItsCallsChanged) {
    (void)W->FrameImage();
    const int64_t first = W->ListsCompiled();
    EXPECT_EQ(first, 1);
    Box->SetAbsPosOhneLastMove({3500000, 2000000, 0});
    W->Bilder()[0]->TakeState();
    (void)W->FrameImage();
    EXPECT_EQ(W->ListsCompiled(), first);
    Box->FSize.kz = 200000;
    W->Bilder()[0]->TakeState();
    (void)W->FrameImage();
    EXPECT_EQ(W->ListsCompiled(), first + 1);
    // Pictures freed and made anew get the list names from 2 again and are compiled anew.
    W->GrafikDeRegisterAndFreeBilder();
    W->AddElem(Box, false);
    ExpectNear(Middle(), 204, 204, 255);
    EXPECT_EQ(W->ListsCompiled(), first + 2);
}

TEST_F(Graf3DWidgetTest, TheSceneIsDrawnAgainOnlyWhenWhatItShowsChanged) {
    (void)W->FrameImage();
    const int64_t drawn = W->ScenesDrawn();
    // A redraw of the views that changed nothing (the running plant's refresh) draws nothing.
    W->GrafikRefreshGrafik();
    (void)W->FrameImage();
    W->Bilder()[0]->TakeState();
    (void)W->FrameImage();
    EXPECT_EQ(W->ScenesDrawn(), drawn);
    struct Change {
        const char* what;
        std::function<void()> apply;
    };
    const Change changes[] = {
        {"the body moved", [this] {
             Box->SetAbsPosOhneLastMove({3500000, 2000000, 0});
             W->Bilder()[0]->TakeState();
         }},
        {"its colour", [this] {
             Box->FVisColor = 0x00FF00;
             W->Bilder()[0]->TakeState();
         }},
        {"the camera", [this] { W->Rotate(5, 2); }},
        {"the fill mode", [this] { W->SetFillMode(false); }},
        {"the size of the window", [this] { W->resize(220, 150); }},
    };
    int64_t before = drawn;
    for (const Change& c : changes) {
        c.apply();
        (void)W->FrameImage();
        (void)W->FrameImage();
        EXPECT_EQ(W->ScenesDrawn(), before + 1) << c.what;
        before = W->ScenesDrawn();
    }
}

}  // namespace
