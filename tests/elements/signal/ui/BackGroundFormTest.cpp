// The background element's form as the user meets it: a dropped background opens it, "..."
// picks the picture, "-> Farbe ändern" lightens it and "Berechnen" scales the element; OK
// takes it all as one undo step.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

#include "core/Bitmap.h"
#include "elements/signal/ElBackGround.h"
#include "elements/signal/SensorLists.h"
#include "elements/signal/ui/BackGroundForm.h"
#include "plant/ElUrsprung.h"
#include "plant/Modul.h"
#include "plant/ModulFactory.h"
#include "plant/UnDo.h"
#include "support/PlantState.h"
#include "support/QtApp.h"
#include "support/TempFolder.h"

namespace {

namespace fs = std::filesystem;
using korvex::TBitmap;

class BackGroundFormTest : public ::testing::Test {
protected:
    // The order matters: Qt needs the application object before a widget can exist, and the plant
    // state is reset before the element classes are registered and the form is installed.
    void SetUp() override {
        korvex::test::TestApplication();
        korvex::test::ResetPlantState();
        korvex::RegisterSignalElements();
        NewElUrsprung();
        korvex::ui::InstallBackGroundForm(nullptr);
    }
    // The form maker is set globally, so it is emptied here; otherwise later tests in the same
    // program would still open this form.
    void TearDown() override {
        korvex::SetModulFormMaker({});
        korvex::test::ResetPlantState();
    }
    // Events run until a visible form of this class is among the top-level windows. The result is
    // null if none appears, so callers must check it first.
    static TBackGroundForm* OpenForm() {
        TBackGroundForm* found = nullptr;
        korvex::test::ProcessUntil([&] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* f = dynamic_cast<TBackGroundForm*>(w); f && f->isVisible()) found = f;
            return found != nullptr;
        });
        return found;
    }
    korvex::test::TempFolder Folder{"korvex-bgform-"};
};

TEST_F(BackGroundFormTest, ADroppedBackgroundOpensItsFormWhichPicksLightensAndScales) {
    korvex::test::CurrentFolderScope here(Folder.Path());
    korvex::test::TempFolder elsewhere{"korvex-bgplan-"};
    // Black at 400 x 200 gives two things to measure: an aspect of 2:1, and channels at 0x00 that
    // any lightening must raise.
    elsewhere.Write("halle.bmp", korvex::BmpBytes(TBitmap(400, 200, 0xFF000000u)));
    auto* bg = dynamic_cast<TElBackGround*>(korvex::CreateElementByName("TElBackGround"));
    ASSERT_NE(bg, nullptr);
    // X to Y is 4:1 here, unlike the picture's 2:1, so the scaling check below can tell a
    // recomputed Y from one merely multiplied.
    bg->SetSize({2000000, 500000, 10000});
    UnDoList().Clear();
    bg->EdiDoAfterFirstDrop(brXY);
    TBackGroundForm* form = OpenForm();
    ASSERT_NE(form, nullptr) << "the form opens at once";
    EXPECT_TRUE(form->RbBlass->isChecked()) << "bleichen is the default";
    EXPECT_EQ(form->EdWahreLaenge->text(), QStringLiteral("1000"));
    EXPECT_TRUE(form->BRechnen[0]->isVisibleTo(form) && form->BRechnen[1]->isVisibleTo(form));
    EXPECT_FALSE(form->BRechnen[2]->isVisibleTo(form)) << "the XY plane scales X and Y";

    // The hook answers in place of a file dialog, so the click needs no user.
    form->ChooseFile = [&] { return std::optional<std::string>((elsewhere / "halle.bmp").string()); };
    form->BFileSelect->click();
    EXPECT_EQ(form->EdPicName->text(), QStringLiteral("halle.bmp")) << "copied into the project folder";
    EXPECT_TRUE(fs::exists(Folder / "halle.bmp"));
    EXPECT_EQ(form->LPxlSize->text(), QStringLiteral("400 X 200 pxl"));
    ASSERT_NE(bg->Pic, nullptr);

    // Unattended the question is answered yes: the lightened bitmap is saved in its place
    // (the copy in the project folder; the chosen file stays).
    form->BNewColor->click();
    EXPECT_EQ(form->BNewColor->text(), QStringLiteral("-> Farbe ändern"));
    // Each colour channel went from 0x00 to 0x7F, about half way to white, while alpha stayed
    // 0xFF.
    EXPECT_EQ(korvex::LoadPictureFile(Folder / "halle.bmp").Pixel(10, 10), 0xFF7F7F7Fu);
    EXPECT_EQ(korvex::LoadPictureFile(elsewhere / "halle.bmp").Pixel(10, 10), 0xFF000000u);

    form->EdWahreLaenge->setText(QStringLiteral("10000"));
    form->EdKorvexGr->setText(QStringLiteral("2000"));
    // 10000 against 2000 is a factor of 5, which matches X growing from 2000000 to 10000000. Y
    // follows the picture, 10000000 * 200 / 400 = 5000000, and not the old height times 5, which
    // would be 2500000.
    form->BRechnen[0]->click();
    EXPECT_EQ(bg->GetSize().kx, 10000000);
    EXPECT_EQ(bg->GetSize().ky, 5000000) << "the picture's aspect";

    // From here on only the element is read, because OK closes the form.
    ASSERT_TRUE(form->Ok());
    EXPECT_EQ(bg->PicName, "halle.bmp");
    ASSERT_NE(bg->Pic, nullptr);
    EXPECT_EQ(bg->Pic->Pixel(0, 0), 0xFF7F7F7Fu) << "the element shows the lightened picture";
    EXPECT_EQ(bg->ModulEditMask, nullptr) << "OK closes the form";
}

}  // namespace
