// The background picture element: its tiles cut from the picture, its stored form and the
// older files, picture names that must stay inside the project folder, and its form's
// lightening, recolouring and scaling.

#include "OperatorFixture.h"

#include "core/Bitmap.h"
#include "core/Location.h"
#include "core/Meldungen.h"
#include "elements/signal/BackGroundForm.h"
#include "elements/signal/ElBackGround.h"
#include "support/TempFolder.h"

using operator_test::OperatorTest;
using korvex::TBitmap;

namespace {

namespace fs = std::filesystem;

// A picture whose pixel (x, y) has red x and green y, so that a tile tells where it came from.
TBitmap Gradient(int32_t w, int32_t h) {
    // Each coordinate has one 8-bit channel, so width and height may be at most 256; a larger x
    // would run into alpha and a larger y into red. Pixel (7, 3) is 0xFF070300.
    TBitmap b(w, h);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) b.SetPixel(x, y, 0xFF000000u | (uint32_t(x) << 16) | (uint32_t(y) << 8));
    return b;
}

// The background of an older file: version 0, only the three picture names.
class TOldBackGround : public TElBackGround {
public:
    // Stored under the name of the real class, so loading makes a plain TElBackGround, which the
    // test then finds by that type.
    std::string ZStreamName() const override { return "TElBackGround"; }
    int32_t AktElemVer() const override { return 0; }
    // Calls the Store of TElStatik directly and passes over the one of TElBackGround, so none of
    // the newer fields reach the stream.
    void Store(TZStream& s) override {
        TElStatik::Store(s);
        for (const std::string& n : Names) s.WriteString(n);
    }
    // The position decides the plane: a name at index 1 is read as the YZ plane, one at index 2 as
    // XZ.
    std::array<std::string, 3> Names;
};

// Every test gets its own element list and its own temporary folder. Tests that work with relative
// picture names also make that folder the current one, since it stands for the project folder.
class BackGroundTest : public OperatorTest {
protected:
    void SetUp() override {
        OperatorTest::SetUp();
        SimGlobals().PutStatus(TSimulationStatus::Stop);
    }
    // This Make hides the template of the base class, so other element types have to be made with
    // OperatorTest::Make written out.
    TElBackGround* Make(const std::string& name = "Plan") { return OperatorTest::Make<TElBackGround>(name); }
    korvex::test::TempFolder Folder{"korvex-background-"};
};

TEST_F(BackGroundTest, TilesAreCutAtTheirRoundedOriginsAllOfOneSize) {
    TElBackGround* bg = Make();
    bg->Pic = std::make_unique<TBitmap>(Gradient(10, 4));
    bg->FIdxCountX = 3;
    bg->FIdxCountY = 1;
    // Picture and counts are set directly on the fields, so the flag is raised by hand; MakePics
    // lowers it again.
    bg->MakePicsNeeded = true;
    bg->MakePics();
    EXPECT_FALSE(bg->MakePicsNeeded);
    ASSERT_EQ(bg->PicList().size(), 3u);
    for (int32_t i = 0; i < 3; ++i) {
        const auto tile = bg->Picture(i, 0);
        ASSERT_NE(tile, nullptr);
        // 10 / 3 gives 3 whole columns for each tile. The last tile starts at column 7 and ends at
        // 9, the picture's last column.
        EXPECT_EQ(tile->Width(), 3);
        EXPECT_EQ(tile->Height(), 4);
    }
    // Origins 0, 3.33 and 6.67 become columns 0, 3 and 7: column 6 is not shown.
    EXPECT_EQ((bg->Picture(0, 0)->Pixel(0, 0) >> 16) & 0xFF, 0u);
    EXPECT_EQ((bg->Picture(1, 0)->Pixel(0, 0) >> 16) & 0xFF, 3u);
    EXPECT_EQ((bg->Picture(2, 0)->Pixel(0, 0) >> 16) & 0xFF, 7u);
    EXPECT_EQ((bg->Picture(2, 0)->Pixel(2, 3) >> 8) & 0xFF, 3u) << "row 3 of the tile is row 3 of the picture";
    // An index behind the last column gives nullptr; it is neither wrapped nor held at the edge.
    EXPECT_EQ(bg->Picture(3, 0), nullptr);
    // A picture narrower than the columns gives empty tiles.
    bg->Pic = std::make_unique<TBitmap>(Gradient(2, 4));
    // The flag is not raised this time: MakePics cuts anew all the same. 2 / 3 of a column is cut
    // down to width 0, where rounding would give 1, and the tile is an empty bitmap, not a null
    // pointer.
    bg->MakePics();
    EXPECT_TRUE(bg->Picture(1, 0)->Empty());
}

TEST_F(BackGroundTest, StoredWithItsFieldsAndOlderFilesReadAsTheyMeant) {
    TElBackGround* bg = Make("Halle");
    bg->PicName = "halle.bmp";
    bg->FDokumentX_SI = 0.297;
    bg->FMassStab_1_Zu = 50;
    bg->FIdxCountX = 0;  // a count of 0 reads as 8
    bg->FIdxCountY = 12;
    bg->DWordReserve3 = 77;
    auto* old = OperatorTest::Make<TOldBackGround>("Alt");
    // Two names are filled here, and the earlier one, at index 1, has to win over "front.bmp".
    old->Names = {"", "seite.bmp", "front.bmp"};
    auto* older = OperatorTest::Make<TOldBackGround>("Aelter");
    older->Names = {"", "", "front.bmp"};
    // The plant is cleared in between, so the pointers from above are not used again; the elements
    // are looked up by name.
    StoreClearLoad();
    auto* back = Find<TElBackGround>("Halle");
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->PicName, "halle.bmp");
    EXPECT_EQ(back->FDokumentX_SI, 0.297);
    EXPECT_EQ(back->FMassStab_1_Zu, 50);
    EXPECT_EQ(back->FIdxCountX, 8);
    EXPECT_EQ(back->FIdxCountY, 12);
    EXPECT_EQ(back->DWordReserve3, 77u);
    auto* a = Find<TElBackGround>("Alt");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->PicName, "seite.bmp");
    EXPECT_EQ(a->FVisDirects, (TRichtungen{false, true, false})) << "the second name: the YZ plane only";
    // Version 0 holds neither scale nor counts, so the loaded element shows the defaults, 100 and
    // 8.
    EXPECT_EQ(a->FMassStab_1_Zu, 100);
    EXPECT_EQ(a->FIdxCountX, 8);
    auto* b = Find<TElBackGround>("Aelter");
    EXPECT_EQ(b->PicName, "front.bmp");
    EXPECT_EQ(b->FVisDirects, (TRichtungen{false, false, true}));
    // Loading has to enter the element in the list exactly once.
    EXPECT_EQ(std::count(BackgroundList().begin(), BackgroundList().end(), back), 1);
}

TEST_F(BackGroundTest, PictureNamesStayInsideTheProjectFolder) {
    korvex::test::CurrentFolderScope here(Folder.Path());
    fs::create_directories(Folder / "Bilder");
    Folder.Write("Bilder/Plan.BMP", korvex::BmpBytes(TBitmap(4, 4)));
    struct Case {
        const char* name;
        bool inside;
    };
    // The path alone decides, not whether a file exists: there is no plan.png here. Backslashes
    // count as separators, "a/../../plan" comes down to "../plan" and so leaves the folder, and
    // "Bilder/.." is the folder itself, which is no picture.
    const Case cases[] = {
        {"plan.png", true},       {"Bilder\\plan.bmp", true}, {"./Bilder/Plan.bmp", true},
        {"../plan.png", false},   {"/etc/passwd", false},     {"C:\\Plaene\\plan.bmp", false},
        {"a/../../plan", false},  {"", false},                {"Bilder/..", false},
    };
    for (const Case& c : cases) EXPECT_EQ(korvex::BackgroundFile(c.name).has_value(), c.inside) << c.name;
    EXPECT_EQ(korvex::BackgroundFile("bilder\\PLAN.bmp")->filename(), "Plan.BMP") << "letter case is not looked at";

    // From a plant: outside the folder refused at the element, a missing file said, a
    // picture inside loaded and cut.
    TElBackGround* out = Make("Aussen");
    out->PicName = "..\\..\\etc\\plan.bmp";
    TElBackGround* missing = Make("Fehlt");
    missing->PicName = "fehlt.bmp";
    TElBackGround* in = Make("Innen");
    in->PicName = "bilder\\plan.bmp";
    for (TElBackGround* bg : {out, missing, in}) bg->EdiDoAfterLoad();
    // Taken after all three loads. The pointers that find returns point into this copy, so it has
    // to live as long as they are used.
    const auto messages = korvex::MeldungenSnapshot();
    auto find = [&](const std::string& text) {
        for (const auto& m : messages)
            if (m.Text == text) return &m;
        // The cast gives both returns the same pointer type; a bare nullptr would not let the
        // lambda's return type be deduced.
        return static_cast<const korvex::TMeldung*>(nullptr);
    };
    const auto* refused =
        find("Datei ..\\..\\etc\\plan.bmp für Element Aussen:Hintergrund liegt außerhalb des Projektordners und wird "
             "nicht geladen.");
    ASSERT_NE(refused, nullptr);
    ASSERT_NE(refused->Location, nullptr) << "with the element's place";
    EXPECT_EQ(refused->Location->GetModul(), out);
    EXPECT_NE(find("Datei fehlt.bmp für Element Fehlt:Hintergrund nicht gefunden."), nullptr);
    EXPECT_EQ(out->Pic, nullptr);
    ASSERT_NE(in->Pic, nullptr);
    // 8 by 8 tiles from the default counts: the list has an entry for each place in the grid, even
    // for a picture of only 4 by 4 pixels.
    EXPECT_EQ(in->PicList().size(), 64u);
}

TEST_F(BackGroundTest, AFileChosenOutsideTheFolderIsCopiedIn) {
    korvex::test::CurrentFolderScope here(Folder.Path());
    korvex::test::TempFolder elsewhere{"korvex-elsewhere-"};
    const std::string bytes = korvex::BmpBytes(TBitmap(2, 2, 0xFF00FF00u));
    elsewhere.Write("plan.bmp", bytes);
    EXPECT_EQ(korvex::TakeBackgroundFile(elsewhere / "plan.bmp"), "plan.bmp");
    EXPECT_EQ(Folder.Read("plan.bmp"), bytes);
    // Another picture of the same name gets a number; one inside keeps its relative name.
    elsewhere.Write("plan.bmp", korvex::BmpBytes(TBitmap(3, 3)));
    // The folder's plan.bmp holds different bytes by now, so it must not be overwritten; the
    // number goes before the extension.
    EXPECT_EQ(korvex::TakeBackgroundFile(elsewhere / "plan.bmp"), "plan_1.bmp");
    fs::create_directories(Folder / "sub");
    Folder.Write("sub/x.bmp", bytes);
    EXPECT_EQ(korvex::TakeBackgroundFile(Folder / "sub" / "x.bmp"), "sub/x.bmp");
}

TEST(BackGroundColours, LighteningAndOneColourLeavePureWhite) {
    using F = TBackGroundFormModel;
    struct Case {
        uint32_t in;
        F::TFarbRegel rule;
        uint32_t out;
    };
    // RbBlass takes the mean with 255 in each channel: 0x10 is 16, (16 + 255) / 2 = 135 = 0x87.
    // RbSehrBlass lifts black to 170, two thirds of 255. The single colour is given as
    // blue-green-red, so 0xFF0000 comes out as the blue pixel 0xFF0000FF.
    const Case cases[] = {
        {0xFF000000u, F::RbBlass, 0xFF7F7F7Fu},     {0xFF000000u, F::RbSehrBlass, 0xFFAAAAAAu},
        {0xFFFFFFFFu, F::RbBlass, 0xFFFFFFFFu},     {0xFFFFFFFFu, F::rbEineFarbe, 0xFFFFFFFFu},
        {0xFFFFFFFEu, F::rbEineFarbe, 0xFF0000FFu},  // $FEFFFF changes
        {0xFF102030u, F::RbBlass, 0xFF878F97u},
    };
    for (const Case& c : cases)
        EXPECT_EQ(F::RecolourPixel(c.in, c.rule, 0xFF0000), c.out) << std::hex << c.in << " rule " << int(c.rule);
}

TEST_F(BackGroundTest, ARecolouredPictureIsSavedBesideItAsABitmapOrDropped) {
    korvex::test::CurrentFolderScope here(Folder.Path());
    // Takes only data whose second byte is 'P' and always gives a black picture of 12 by 6. A
    // bitmap file begins with "BM" and is refused, so the saved .bmp cannot be read back through
    // this decoder.
    korvex::InstallPictureDecoder([](std::span<const uint8_t> bytes, TBitmap& into) {
        if (bytes.size() < 4 || bytes[1] != 'P') return false;
        into = TBitmap(12, 6, 0xFF000000u);
        return true;
    });
    Folder.Write("plan.png", "\x89PNG picture");
    TElBackGround* bg = Make();
    TBackGroundFormModel form(*bg);
    // Fills the form from the element before a file is chosen, the order the other form test keeps
    // too.
    form.EdiSetData();
    form.FileChosen(Folder / "plan.png");
    ASSERT_NE(bg->Pic, nullptr);
    EXPECT_EQ(form.LPxlSize, "12 X 6 pxl");
    form.FarbRegel = TBackGroundFormModel::RbBlass;
    std::string asked;
    form.BNewColorClick([&](const std::string& q) {
        asked = q;
        return false;
    });
    EXPECT_NE(asked.find("Sollen diese Änderungen in der Bild-Datei gespeichert werden?"), std::string::npos);
    EXPECT_FALSE(fs::exists(Folder / "plan.png.bmp")) << "declined: nothing written";
    EXPECT_EQ(bg->Pic->Pixel(0, 0), 0xFF000000u) << "and the change dropped";
    // The rule chosen above still holds after the refusal, so a second click recolours the same
    // black picture, this time with consent.
    form.BNewColorClick([](const std::string&) { return true; });
    ASSERT_TRUE(fs::exists(Folder / "plan.png.bmp"));
    EXPECT_EQ(korvex::LoadPictureFile(Folder / "plan.png.bmp").Pixel(5, 5), 0xFF7F7F7Fu);
    EXPECT_EQ(Folder.Read("plan.png"), "\x89PNG picture") << "the picture file itself stays";
    EXPECT_EQ(form.EdPicName, "plan.png.bmp");
    // A name that already ends in .bmp, in whatever letter case, gets no second ending.
    EXPECT_EQ(korvex::BmpSaveName("halle.Bmp"), "halle.Bmp");
    // The decoder is installed for the whole program, so it is taken out again for the tests that
    // follow.
    korvex::InstallPictureDecoder({});
}

TEST_F(BackGroundTest, BerechnenScalesFromAKnownLengthKeepingThePicturesAspect) {
    korvex::test::CurrentFolderScope here(Folder.Path());
    Folder.Write("plan.bmp", korvex::BmpBytes(TBitmap(200, 100)));
    TElBackGround* bg = Make();
    bg->SetSize({1000000, 300000, 10000});
    bg->FVisDirects = {true, false, false};
    TBackGroundFormModel form(*bg);
    form.EdiSetData();
    EXPECT_EQ(form.BerechnenVisible(), (std::array<bool, 3>{true, true, false}));
    form.BRechnenClick(TKoord::kx);
    EXPECT_TRUE(Boxes.Contains("Kein Bild gewählt.")) << "no picture yet";
    form.FileChosen(Folder / "plan.bmp");
    form.EdWahreLaenge = "500";
    form.EdKorvexGr = "1000";
    form.BRechnenClick(TKoord::kx);
    // The length measured as 1000 is really 500, so the factor is 0.5 and kx goes from 1000000 to
    // 500000. ky follows from the picture, 500000 * 100 / 200 = 250000, and not from its old
    // value, which would give 150000.
    EXPECT_EQ(bg->GetSize().kx, 500000);
    EXPECT_EQ(bg->GetSize().ky, 250000) << "the picture is twice as wide as high";
    // The measure now reads the true length, so another click with unchanged fields would scale by
    // 1.
    EXPECT_EQ(form.EdKorvexGr, "500");
    // A measure that is no number scales by 1.
    form.EdKorvexGr = "viel";
    form.BRechnenClick(TKoord::kx);
    EXPECT_EQ(bg->GetSize().kx, 500000);
    form.ShowPlaneClicked(brXZ, true);
    // The buttons offered are the two axes of the plane shown: x and y before, x and z now.
    // Choosing XZ also switches XY off, so one plane replaces the other.
    EXPECT_EQ(form.BerechnenVisible(), (std::array<bool, 3>{true, false, true}));
    EXPECT_FALSE(form.CbShowXY);
}

TEST_F(BackGroundTest, DroppedItShowsInItsPlaneOnlyAndNotIn3D) {
    TElBackGround* bg = Make();
    bg->EdiDoAfterFirstDrop(brXZ);
    // The three flags stand for XY, YZ and XZ in this order, so a drop in the XZ view sets the
    // last one alone.
    EXPECT_EQ(bg->FVisDirects, (TRichtungen{false, false, true}));
    EXPECT_FALSE(bg->FVisShow3d);
    EXPECT_EQ(bg->FVisColor, 0xDFDFDFu);
    EXPECT_EQ(bg->EdiElemName(), "Hintergrund");
}

}  // namespace
