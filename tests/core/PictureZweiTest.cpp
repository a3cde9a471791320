// The two pictures of a lamp or button: chosen files are copied into the project folder under
// their bare names without overwriting another picture of that name, the veil of the "on"
// picture, the "off" picture replacing the veil, clearing, and a file that cannot be read.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/Bitmap.h"
#include "core/PictureZwei.h"
#include "support/TempFolder.h"

namespace {

// Returns the path as text, so that the call can stand directly where a chosen file name is
// expected.
std::string WriteBmp(const std::filesystem::path& file, int32_t w, int32_t h, uint32_t argb) {
    korvex::SaveBmpFile(file, korvex::TBitmap(w, h, argb));
    return file.string();
}

class PictureZweiTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(Project / "a");
        std::filesystem::create_directories(Project / "b");
    }
    // The holder changes the caller's list in place, which is how the tests see the new names, so
    // the list has to outlive it. The folder callback captures a copy of the path and does not
    // lean on the fixture.
    korvex::TPictureZwei Holder(std::vector<std::string>& names) const {
        korvex::TPictureZwei p(names);
        p.ProjectFolder = [dir = Project] { return dir.string(); };
        return p;
    }
    korvex::test::TempFolder Tmp;
    // Built from Tmp, so Tmp has to be declared first: members are initialised in the order of
    // their declaration.
    std::filesystem::path Project = Tmp.Path() / "Projekt";
};

constexpr uint32_t Red = 0xFFFF0000u, Blue = 0xFF0000FFu, White = 0xFFFFFFFFu;

TEST_F(PictureZweiTest, APictureIsCopiedIntoTheProjectByBareNameWithoutOverwritingAnother) {
    std::vector<std::string> names{WriteBmp(Project / "a" / "lamp.bmp", 5, 3, Red)};
    korvex::TPictureZwei pics = Holder(names);
    pics.LoadBitMaps();
    EXPECT_EQ(names, (std::vector<std::string>{"lamp.bmp"}));
    ASSERT_NE(pics.OwnBitMap(), nullptr);
    // The border adds four to each measure: 5 + 4 = 9 wide and 3 + 4 = 7 high.
    EXPECT_EQ(*pics.GetOrgSizeWithBorder(), std::make_pair(9, 7));
    const korvex::TBitmap* veil = pics.GrayedOwnBitMap();
    ASSERT_NE(veil, nullptr);
    EXPECT_EQ(veil->Width(), 5);
    EXPECT_EQ(veil->Height(), 3);
    // The four probes are white where x is even and keep the picture's red where x is odd, in the
    // first row and in the last one.
    EXPECT_EQ(veil->Pixel(0, 0), White);
    EXPECT_EQ(veil->Pixel(1, 0), Red);
    EXPECT_EQ(veil->Pixel(2, 2), White) << "every row is veiled";
    EXPECT_EQ(veil->Pixel(3, 2), Red);

    // Another lamp.bmp from another folder gets a name of its own; the first stays.
    std::vector<std::string> other{WriteBmp(Project / "b" / "lamp.bmp", 2, 2, Blue)};
    korvex::TPictureZwei second = Holder(other);
    second.LoadBitMaps();
    EXPECT_EQ(other[0], "lamp_1.bmp");
    // The width tells the two pictures apart: 5 is the red one, 2 would mean that the blue one had
    // been written over it.
    EXPECT_EQ(korvex::LoadPictureFile(Project / "lamp.bmp").Width(), 5);
    // The project's own copy is found again by its bare name.
    korvex::TPictureZwei again = Holder(names);
    again.LoadBitMaps();
    ASSERT_NE(again.OwnBitMap(), nullptr);
    EXPECT_EQ(again.OwnBitMap()->Pixel(4, 2), Red);
}

TEST_F(PictureZweiTest, AnOffPictureTakesThePlaceOfTheVeilAndClearingGoesByPicture) {
    std::vector<std::string> names;
    korvex::TPictureZwei pics = Holder(names);
    // Index 1 is the "off" picture and index 0 the "on" picture. Setting 1 in an empty list fills
    // place 0 with an empty name, so that a position keeps its meaning.
    pics.ChangeBitmap(1, WriteBmp(Project / "a" / "down.bmp", 3, 3, Blue));
    EXPECT_EQ(names, (std::vector<std::string>{"", "down.bmp"})) << "an off picture without an on picture";
    EXPECT_EQ(pics.OwnBitMap(), nullptr);
    pics.ChangeBitmap(0, WriteBmp(Project / "a" / "up.bmp", 4, 2, Red));
    EXPECT_EQ(names, (std::vector<std::string>{"up.bmp", "down.bmp"}));
    ASSERT_NE(pics.AusBitMap(), nullptr);
    EXPECT_EQ(pics.AusBitMap()->Width(), 3);
    EXPECT_TRUE(pics.Changed);

    // Clearing the "off" picture shortens the list to one name; clearing the "on" picture then
    // empties it, and the veil goes with its picture.
    pics.ClearBitmap1();
    EXPECT_EQ(names, (std::vector<std::string>{"up.bmp"}));
    EXPECT_EQ(pics.AusBitMap(), nullptr);
    EXPECT_NE(pics.OwnBitMap(), nullptr);
    pics.ClearBitmap0();
    EXPECT_TRUE(names.empty());
    EXPECT_EQ(pics.OwnBitMap(), nullptr);
    EXPECT_EQ(pics.GrayedOwnBitMap(), nullptr);
}

TEST_F(PictureZweiTest, AFileThatCannotBeReadLeavesNoBitmapAndKeepsTheName) {
    const std::string broken = (Project / "a" / "broken.bmp").string();
    {
        std::vector<std::string> none{(Project / "none.bmp").string()};
        korvex::TPictureZwei pics = Holder(none);
        pics.LoadBitMaps();
        EXPECT_EQ(pics.OwnBitMap(), nullptr);
        EXPECT_EQ(none.size(), 1u);
    }
    korvex::SaveBmpFile(broken, korvex::TBitmap(1, 1));
    // The file exists but cannot be decoded: a BMP starts with a file header of 14 bytes, and 20
    // bytes end within the header that follows. The name therefore keeps its full path, unlike
    // that of a picture that was copied.
    std::filesystem::resize_file(broken, 20);  // cut inside the header
    std::vector<std::string> names{broken};
    korvex::TPictureZwei pics = Holder(names);
    pics.LoadBitMaps();
    EXPECT_EQ(pics.OwnBitMap(), nullptr);
    EXPECT_EQ(names[0], broken) << "nothing was copied";
    EXPECT_FALSE(std::filesystem::exists(Project / "broken.bmp"));
}

}  // namespace
