#pragma once
// A bitmap in memory: 32-bit pixels 0xAARRGGBB, rows from the top. The 2D views draw them
// (LED and button faces, background tiles), background elements cut and recolour them.
// Windows bitmap files are read and written here; other picture formats (PNG, JPEG) go
// through the decoder the GUI installs.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace korvex {

// A bitmap side and pixel count that real pictures never reach: a file that claims more is
// refused before anything is allocated.
inline constexpr int32_t MaxBitmapSide = 16384;
inline constexpr int64_t MaxBitmapPixels = int64_t{64} << 20;

// The colour of the plant (low byte red) as an opaque pixel, and back.
constexpr uint32_t ArgbOfColor(uint32_t c) noexcept {
    return 0xFF000000u | ((c & 0xFFu) << 16) | (c & 0xFF00u) | ((c >> 16) & 0xFFu);
}
constexpr uint32_t ColorOfArgb(uint32_t p) noexcept {
    return ((p >> 16) & 0xFFu) | (p & 0xFF00u) | ((p & 0xFFu) << 16);
}

class TBitmap {
public:
    TBitmap() = default;
    // w x h pixels of one value; sizes beyond the limits raise EMakroException.
    TBitmap(int32_t w, int32_t h, uint32_t argb = 0xFFFFFFFFu);
    // A picture of the program's own resources, known by name: the GUI draws it from its
    // resource of that name; the pixels here stay empty ("dormant").
    static TBitmap Resource(std::string name, int32_t w, int32_t h);

    int32_t Width() const noexcept { return FWidth; }
    int32_t Height() const noexcept { return FHeight; }
    bool Empty() const noexcept { return FWidth <= 0 || FHeight <= 0; }
    const std::string& ResourceName() const noexcept { return FResource; }
    bool HasPixels() const noexcept { return !FPixels.empty(); }

    uint32_t Pixel(int32_t x, int32_t y) const noexcept {
        return FPixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(FWidth) + static_cast<std::size_t>(x)];
    }
    void SetPixel(int32_t x, int32_t y, uint32_t argb) noexcept {
        FPixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(FWidth) + static_cast<std::size_t>(x)] = argb;
    }
    const uint32_t* Data() const noexcept { return FPixels.data(); }
    uint32_t* Data() noexcept { return FPixels.data(); }

    // The rectangle (x, y, w, h) of this bitmap; parts outside it stay white.
    TBitmap Copy(int32_t x, int32_t y, int32_t w, int32_t h) const;

    // Changes whenever the pixels were changed through Touch: caches of drawn copies
    // compare it.
    uint64_t Version() const noexcept { return FVersion; }
    void Touch() noexcept;

private:
    int32_t FWidth = 0, FHeight = 0;
    std::vector<uint32_t> FPixels;
    std::string FResource;
    uint64_t FVersion = 0;
};

// A Windows bitmap file (BITMAPINFOHEADER and its later forms; 1, 4, 8, 16, 24 and 32 bits
// per pixel, uncompressed or with bit fields). A broken or unsupported file raises
// EMakroException naming `context` and what is wrong.
TBitmap ReadBmp(std::span<const uint8_t> bytes, std::string_view context);
// The bytes of a 24-bit Windows bitmap file of the bitmap; transparent pixels lie on white.
std::string BmpBytes(const TBitmap& bmp);

// Decodes the bytes of a picture file of another format; false when it cannot. Installed by
// the GUI (Qt's image readers); without one only bitmap files are read.
using TPictureDecoder = std::function<bool(std::span<const uint8_t> bytes, TBitmap& into)>;
void InstallPictureDecoder(TPictureDecoder decoder);

// The picture in the file: bitmap files by ReadBmp, others by the installed decoder.
// A missing, oversized or unreadable file raises EMakroException with the file's name.
TBitmap LoadPictureFile(const std::filesystem::path& file);
// Saves the bitmap as a 24-bit bitmap file through the program's atomic save.
void SaveBmpFile(const std::filesystem::path& file, const TBitmap& bmp);

}  // namespace korvex
