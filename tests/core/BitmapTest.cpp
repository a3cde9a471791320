// Bitmaps: the Windows bitmap files the program reads and writes, refused when broken or
// beyond what a picture can be, and pictures of other formats through the installed reader.

#include <gtest/gtest.h>

#include <string>

#include "core/Bitmap.h"
#include "core/ByteWriter.h"
#include "core/MakroException.h"
#include "support/TempFolder.h"

using korvex::TBitmap;

namespace {

// A bitmap file with a 40-byte header; `rows` are written as they come (bottom-up unless
// the height is negative), each padded to four bytes.
std::string BmpFile(int32_t w, int32_t h, uint16_t bits, uint32_t compression, const std::vector<uint32_t>& palette,
                    const std::vector<std::vector<uint8_t>>& rows, const std::vector<uint32_t>& masks = {}) {
    // Masks and palette are appended to this same buffer, so 14 + info.Size() below is where the
    // pixels begin. With a palette of four colours that is 14 + 40 + 16 = 70.
    korvex::ByteWriter info;
    info.U32(40);
    info.I32(w);
    info.I32(h);
    info.U16(1);
    info.U16(bits);
    info.U32(compression);
    info.U32(0);
    info.I32(0);
    info.I32(0);
    info.U32(static_cast<uint32_t>(palette.size()));
    info.U32(0);
    // The masks go directly behind the 40 header bytes and ahead of any palette. The one case that
    // passes masks uses compression 3 and has no palette.
    for (uint32_t m : masks) info.U32(m);
    for (uint32_t p : palette) info.U32(p);
    korvex::ByteWriter data;
    for (const auto& r : rows) {
        for (uint8_t b : r) data.U8(b);
        // Rows are padded on their own, not the data as a whole: a row of 6 bytes gets two zeros,
        // a row of 2 bytes gets two, a row of 8 gets none.
        for (std::size_t pad = r.size(); pad % 4 != 0; ++pad) data.U8(0);
    }
    korvex::ByteWriter f;
    f.U8('B');
    f.U8('M');
    // The two counted fields are built from the real buffer sizes, so a case with too few rows
    // still has a consistent header and fails only for its missing pixels.
    f.U32(static_cast<uint32_t>(14 + info.Size() + data.Size()));
    f.U32(0);
    f.U32(static_cast<uint32_t>(14 + info.Size()));
    std::string out;
    for (const auto* part : {&f, &info, &data}) out.append(reinterpret_cast<const char*>(part->Data().data()), part->Size());
    return out;
}

// The name handed over here is the one the refusal test expects at the front of each error text.
TBitmap Read(const std::string& bytes) {
    return korvex::ReadBmp({reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()}, "plan.bmp");
}

TEST(Bitmap, TheFormsOfBitmapFilesReadTheSamePixels) {
    // 2 x 2: top row red, white; bottom row blue, black.
    const uint32_t red = 0xFFFF0000u, white = 0xFFFFFFFFu, blue = 0xFF0000FFu, black = 0xFF000000u;
    struct Case {
        const char* what;
        std::string file;
    };
    // Palette entries are written low byte first, so 0x00FF0000 lies in the file as 00 00 FF 00:
    // blue, green, red and a spare byte. In the 4-bit rows the high half is the left pixel: 0x23
    // gives index 2 (blue), then index 3 (black). The spare bytes are 0, yet the pixels must come
    // back with alpha FF.
    const Case cases[] = {
        {"24 bits, bottom-up", BmpFile(2, 2, 24, 0, {}, {{0xFF, 0, 0, 0, 0, 0}, {0, 0, 0xFF, 0xFF, 0xFF, 0xFF}})},
        {"24 bits, top-down", BmpFile(2, -2, 24, 0, {}, {{0, 0, 0xFF, 0xFF, 0xFF, 0xFF}, {0xFF, 0, 0, 0, 0, 0}})},
        {"8 bits with palette", BmpFile(2, 2, 8, 0, {0x00FF0000, 0x00FFFFFF, 0x000000FF, 0}, {{2, 3}, {0, 1}})},
        {"4 bits with palette", BmpFile(2, 2, 4, 0, {0x00FF0000, 0x00FFFFFF, 0x000000FF, 0}, {{0x23}, {0x01}})},
        {"1 bit", BmpFile(2, 2, 1, 0, {0x00000000, 0x00FFFFFF}, {{0x00}, {0x40}})},
        {"32 bits with bit fields",
         BmpFile(2, 2, 32, 3, {}, {{0xFF, 0, 0, 0, 0, 0, 0, 0}, {0, 0, 0xFF, 0, 0xFF, 0xFF, 0xFF, 0}},
                 {0x00FF0000, 0x0000FF00, 0x000000FF})},
    };
    for (const Case& c : cases) {
        const TBitmap b = Read(c.file);
        // The size is asserted, not only expected: a wrong size ends the test before a pixel
        // outside the picture is asked for.
        ASSERT_EQ(b.Width(), 2) << c.what;
        ASSERT_EQ(b.Height(), 2) << c.what;
        // Two colours cannot show red and blue, so this case checks only its top row. 0x40 is 0100
        // 0000, and the highest bit is the left pixel: black, then white.
        if (std::string(c.what) == "1 bit") {
            EXPECT_EQ(b.Pixel(1, 0), white) << c.what;
            EXPECT_EQ(b.Pixel(0, 0), black) << c.what;
            continue;
        }
        EXPECT_EQ(b.Pixel(0, 0), red) << c.what;
        EXPECT_EQ(b.Pixel(1, 0), white) << c.what;
        EXPECT_EQ(b.Pixel(0, 1), blue) << c.what;
        EXPECT_EQ(b.Pixel(1, 1), black) << c.what;
    }
}

TEST(Bitmap, WrittenAndReadBackTheSameOpaquePixelsTransparentOnWhite) {
    TBitmap b(3, 2, 0xFF123456u);
    // Alpha 0 with black colour: if the writer merely dropped the alpha, this pixel would come
    // back black and not white.
    b.SetPixel(2, 1, 0x00000000u);
    const std::string bytes = korvex::BmpBytes(b);
    // 54 is the 14-byte file header plus the 40-byte info header. Three pixels of 3 bytes make 9,
    // padded to 12, for two rows: 78 bytes in all.
    EXPECT_EQ(bytes.size(), 54u + 2 * 12) << "rows of 9 bytes padded to 12";
    const TBitmap back = Read(bytes);
    EXPECT_EQ(back.Pixel(0, 0), 0xFF123456u);
    EXPECT_EQ(back.Pixel(2, 1), 0xFFFFFFFFu) << "a transparent pixel lies on white";
}

TEST(Bitmap, BrokenOrImpossibleFilesAreRefusedWithTheirName) {
    struct Case {
        const char* what;
        std::string file;
    };
    // A 4 x 4 picture of 24 bits needs four rows of 12 bytes, 48 in all; only one row of 3 bytes,
    // padded to 4, is there.
    std::string truncated = BmpFile(4, 4, 24, 0, {}, {{1, 2, 3}});
    // Apart from the first and last, these files have a well-formed header, so each is refused for
    // the one thing its label names. The last needs its explicit length 6, since a zero byte would
    // otherwise end the text after "BM".
    const Case cases[] = {
        {"no bitmap", "PK\x03\x04 something else"},
        {"pixels missing", truncated},
        {"compressed", BmpFile(2, 2, 8, 1, {0, 0}, {{0, 0}, {0, 0}})},
        {"too large", BmpFile(100000, 100000, 24, 0, {}, {})},
        {"odd depth", BmpFile(2, 2, 7, 0, {}, {{0, 0}, {0, 0}})},
        {"index beyond the palette", BmpFile(2, 1, 8, 0, {0, 0}, {{0, 5}})},
        {"header only", std::string("BM\0\0\0\0", 6)},
    };
    for (const Case& c : cases) {
        try {
            Read(c.file);
            ADD_FAILURE() << c.what << " was read";
        } catch (const EMakroException& e) {
            // rfind with start 0 can match only at the front, so 0 means that the text begins with
            // the file name. Failures here do not stop the loop, and the remaining cases still
            // run.
            EXPECT_EQ(std::string(e.what()).rfind("plan.bmp: ", 0), 0u) << c.what << ": " << e.what();
        }
    }
}

TEST(Bitmap, PicturesOfOtherFormatsGoThroughTheInstalledReader) {
    korvex::test::TempFolder dir;
    dir.Write("plan.png", "\x89PNG not really");
    EXPECT_THROW(korvex::LoadPictureFile(dir / "plan.png"), EMakroException) << "no reader installed";
    // The installed reader outlives this statement and serves later loads until it is replaced.
    // This one looks at the size before it touches bytes[1], and fills the picture only when it
    // returns true.
    korvex::InstallPictureDecoder([](std::span<const uint8_t> bytes, TBitmap& into) {
        if (bytes.size() < 4 || bytes[1] != 'P') return false;
        into = TBitmap(5, 4, 0xFF00FF00u);
        return true;
    });
    const TBitmap b = korvex::LoadPictureFile(dir / "plan.png");
    EXPECT_EQ(b.Width(), 5);
    EXPECT_EQ(b.Pixel(4, 3), 0xFF00FF00u);
    // An empty function takes the reader out again, so the bitmap load further down has to work
    // without one.
    korvex::InstallPictureDecoder({});
    EXPECT_THROW(korvex::LoadPictureFile(dir / "missing.png"), EMakroException);
    // A bitmap file needs no reader, and saving writes it through the atomic save.
    korvex::SaveBmpFile(dir / "plan.png.bmp", b);
    EXPECT_EQ(korvex::LoadPictureFile(dir / "plan.png.bmp").Pixel(0, 0), 0xFF00FF00u);
}

}  // namespace
