/*
 * Turns Windows bitmap files into 32-bit pixels and back, and hands other picture formats to a
 * decoder installed at run time. LoadPictureFile picks the path by the first two bytes of the
 * file: ReadBmp for a bitmap file, otherwise the decoder. ReadBmp checks the size before it
 * allocates pixels; a decoder's result is checked after it has run. The whole process shares the
 * version counter that Touch draws from and the decoder, which sits behind a mutex.
 */
#include "core/Bitmap.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <mutex>

#include "core/BoundedReader.h"
#include "core/BoundedReaderErrors.h"
#include "core/ByteWriter.h"
#include "core/MakroException.h"
#include "core/platform/AtomicFile.h"
#include "core/platform/PlatformError.h"

namespace korvex {

namespace {

// Far beyond floor plans and pictures of elements.
constexpr platform::FileLimit PictureFileLimit{size_t{256} << 20, "a picture"};

// One counter for all bitmaps, so two bitmaps touched separately get different numbers. It starts
// at 1 because 0 is the version of a bitmap never touched.
std::atomic<uint64_t> NextVersion{1};

void CheckSize(int64_t w, int64_t h, std::string_view context) {
    // The sides are tested before the product, which is then at most 2^28 and cannot overflow.
    if (w < 0 || h < 0 || w > MaxBitmapSide || h > MaxBitmapSide || w * h > MaxBitmapPixels)
        throw EMakroException(std::string(context) + ": a picture of " + std::to_string(w) + " x " +
                              std::to_string(h) + " pixels is beyond what can be shown");
}

std::mutex& DecoderLock() {
    static std::mutex m;
    return m;
}
// Use the reference only while holding DecoderLock.
TPictureDecoder& Decoder() {
    static TPictureDecoder d;
    return d;
}

// One channel of a bit-field pixel scaled to 8 bits.
uint32_t Channel(uint32_t v, uint32_t mask) noexcept {
    // countr_zero would return 32 for an empty mask, and a shift by that is undefined.
    if (mask == 0) return 0;
    const int shift = std::countr_zero(mask);
    const uint32_t bits = static_cast<uint32_t>(std::popcount(mask));
    const uint32_t raw = (v & mask) >> shift;
    // Wider channels keep their top 8 bits. Narrower ones are stretched with rounding, so full
    // stays full: of 5 bits, 31 becomes 255 and 16 becomes (4080 + 15) / 31 = 132.
    if (bits >= 8) return raw >> (bits - 8);
    const uint32_t max = (1u << bits) - 1;
    return (raw * 255 + max / 2) / max;
}

[[noreturn]] void Refuse(std::string_view context, const std::string& what) {
    throw EMakroException(std::string(context) + ": " + what);
}

}  // namespace

TBitmap::TBitmap(int32_t w, int32_t h, uint32_t argb) {
    CheckSize(w, h, "Bitmap");
    FWidth = w;
    FHeight = h;
    FPixels.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), argb);
    Touch();
}

// Nothing is allocated, so the size is not checked. Empty() can be false while HasPixels() is
// false too: ask HasPixels() before reading a pixel.
TBitmap TBitmap::Resource(std::string name, int32_t w, int32_t h) {
    TBitmap b;
    b.FWidth = w;
    b.FHeight = h;
    b.FResource = std::move(name);
    b.Touch();
    return b;
}

void TBitmap::Touch() noexcept { FVersion = NextVersion.fetch_add(1, std::memory_order_relaxed); }

// The result has the requested size even when this bitmap has no pixels; it is then all white. The
// corner may be negative: x = -2 leaves the first two columns white.
TBitmap TBitmap::Copy(int32_t x, int32_t y, int32_t w, int32_t h) const {
    TBitmap out(std::max(w, 0), std::max(h, 0));
    if (!HasPixels()) return out;
    for (int32_t row = 0; row < out.FHeight; ++row) {
        const int32_t sy = y + row;
        if (sy < 0 || sy >= FHeight) continue;
        for (int32_t col = 0; col < out.FWidth; ++col) {
            const int32_t sx = x + col;
            if (sx >= 0 && sx < FWidth) out.SetPixel(col, row, Pixel(sx, sy));
        }
    }
    return out;
}

TBitmap ReadBmp(std::span<const uint8_t> bytes, std::string_view context) {
    try {
        BoundedReader r(bytes, context);
        if (r.U8() != 'B' || r.U8() != 'M') Refuse(context, "not a bitmap file");
        r.Skip(8);
        const uint32_t dataOffset = r.U32();
        const std::size_t infoStart = r.Position();
        const uint32_t infoSize = r.U32();
        int64_t width = 0, height = 0;
        uint16_t bits = 0;
        uint32_t compression = 0, colorsUsed = 0;
        uint32_t masks[4] = {0, 0, 0, 0};
        if (infoSize == 12) {
            width = r.U16();
            height = r.I16();
            r.Skip(2);
            bits = r.U16();
        } else if (infoSize >= 40 && infoSize <= 1024) {
            width = r.I32();
            height = r.I32();
            r.Skip(2);
            bits = r.U16();
            compression = r.U32();
            r.Skip(12);
            colorsUsed = r.U32();
            r.Skip(4);
            if (compression == 3 || compression == 6) {
                // The masks follow the 40-byte header or lie inside a longer one.
                const int n = compression == 6 ? 4 : 3;
                for (int i = 0; i < n; ++i) masks[i] = r.U32();
                if (infoSize >= 56 && n == 3) masks[3] = r.U32();
            } else if (infoSize >= 56) {
                for (uint32_t& m : masks) m = r.U32();
            }
        } else {
            Refuse(context, "unknown bitmap header of " + std::to_string(infoSize) + " bytes");
        }
        const bool topDown = height < 0;
        height = height < 0 ? -height : height;
        CheckSize(width, height, context);
        if (compression != 0 && compression != 3 && compression != 6)
            Refuse(context, "compressed bitmaps are not read (compression " + std::to_string(compression) + ")");
        if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32)
            Refuse(context, std::to_string(bits) + " bits per pixel are not a bitmap format");
        if (compression == 0) {
            // Without bit fields the layouts are fixed: 5-5-5 for 16 bits, 8-8-8 for 32. The
            // fourth byte of a 32-bit pixel is ignored, so these pictures come out opaque.
            if (bits == 16) masks[0] = 0x7C00, masks[1] = 0x03E0, masks[2] = 0x001F, masks[3] = 0;
            if (bits == 32) masks[0] = 0x00FF0000, masks[1] = 0x0000FF00, masks[2] = 0x000000FF, masks[3] = 0;
        }
        std::vector<uint32_t> palette;
        if (bits <= 8) {
            const uint32_t count = colorsUsed == 0 ? (1u << bits) : colorsUsed;
            if (count > 256) Refuse(context, "a palette of " + std::to_string(count) + " colours");
            // The palette follows the header, or the three masks when those stand behind a 40-byte
            // header.
            r.Seek(infoStart + infoSize + (compression == 3 && infoSize == 40 ? 12 : 0));
            const std::size_t entry = infoSize == 12 ? 3 : 4;
            for (uint32_t i = 0; i < count; ++i) {
                const uint8_t b = r.U8(), g = r.U8(), rr = r.U8();
                if (entry == 4) r.Skip(1);
                palette.push_back(0xFF000000u | (uint32_t{rr} << 16) | (uint32_t{g} << 8) | b);
            }
        }
        // Rows are padded to 4 bytes: 3 pixels of 24 bits are 72 bits, so (72 + 31) / 32 * 4 = 12
        // bytes, of which 9 hold pixels.
        const std::size_t stride = ((static_cast<std::size_t>(width) * bits + 31) / 32) * 4;
        r.Seek(dataOffset);
        // Checked before the pixels are allocated, so a short file that claims a large picture
        // costs no memory for it.
        r.Require(stride * static_cast<std::size_t>(height));
        TBitmap out(static_cast<int32_t>(width), static_cast<int32_t>(height));
        for (int32_t row = 0; row < out.Height(); ++row) {
            // Each row gets its own reader: r has already moved past the padding that the row
            // leaves unread.
            BoundedReader line = r.Sub(stride);
            const int32_t y = topDown ? row : out.Height() - 1 - row;
            uint32_t acc = 0;
            int accBits = 0;
            for (int32_t x = 0; x < out.Width(); ++x) {
                uint32_t px = 0xFFFFFFFFu;
                if (bits <= 8) {
                    if (accBits == 0) {
                        acc = line.U8();
                        accBits = 8;
                    }
                    // The leftmost pixel lies in the high bits: at 4 bits per pixel, 0x1F gives
                    // index 1, then 15.
                    accBits -= bits;
                    const uint32_t idx = (acc >> accBits) & ((1u << bits) - 1);
                    // colorsUsed can make the palette shorter than the bit depth allows, so the
                    // index needs its own test.
                    if (idx >= palette.size()) Refuse(context, "a pixel beyond the palette");
                    px = palette[idx];
                } else if (bits == 24) {
                    const uint8_t b = line.U8(), g = line.U8(), rr = line.U8();
                    px = 0xFF000000u | (uint32_t{rr} << 16) | (uint32_t{g} << 8) | b;
                } else {
                    const uint32_t v = bits == 16 ? line.U16() : line.U32();
                    // No alpha mask means opaque; Channel would return 0 for it and make the pixel
                    // transparent.
                    const uint32_t a = masks[3] ? Channel(v, masks[3]) : 0xFF;
                    px = (a << 24) | (Channel(v, masks[0]) << 16) | (Channel(v, masks[1]) << 8) | Channel(v, masks[2]);
                }
                out.SetPixel(x, y, px);
            }
        }
        out.Touch();
        return out;
    } catch (const EBoundedRead&) {
        // Only short input lands here; the refusals above are plain EMakroExceptions and pass
        // through with their own text.
        Refuse(context, "the bitmap file ends before its pixels");
    }
}

std::string BmpBytes(const TBitmap& bmp) {
    const uint32_t w = static_cast<uint32_t>(std::max(bmp.Width(), 0));
    const uint32_t h = static_cast<uint32_t>(std::max(bmp.Height(), 0));
    const uint32_t stride = ((w * 24 + 31) / 32) * 4;
    ByteWriter out;
    out.Reserve(54 + static_cast<std::size_t>(stride) * h);
    out.U8('B');
    out.U8('M');
    out.U32(54 + stride * h);
    out.U32(0);
    out.U32(54);
    out.U32(40);
    out.I32(static_cast<int32_t>(w));
    out.I32(static_cast<int32_t>(h));
    out.U16(1);
    out.U16(24);
    out.U32(0);
    out.U32(stride * h);
    out.I32(2835);  // 72 dots per inch
    out.I32(2835);
    out.U32(0);
    out.U32(0);
    for (uint32_t row = 0; row < h; ++row) {
        const int32_t y = static_cast<int32_t>(h - 1 - row);
        for (uint32_t x = 0; x < w; ++x) {
            // A bitmap known only by its resource name is written as a white picture of its size.
            const uint32_t p = bmp.HasPixels() ? bmp.Pixel(static_cast<int32_t>(x), y) : 0xFFFFFFFFu;
            const uint32_t a = p >> 24;
            // Blends the channel over white with rounding: black at alpha 128 gives (0 + 255 * 127
            // + 127) / 255 = 127.
            auto over = [a](uint32_t c) { return static_cast<uint8_t>((c * a + 255 * (255 - a) + 127) / 255); };
            out.U8(over(p & 0xFF));
            out.U8(over((p >> 8) & 0xFF));
            out.U8(over((p >> 16) & 0xFF));
        }
        for (uint32_t pad = w * 3; pad < stride; ++pad) out.U8(0);
    }
    const auto& d = out.Data();
    return std::string(reinterpret_cast<const char*>(d.data()), d.size());
}

void InstallPictureDecoder(TPictureDecoder decoder) {
    std::lock_guard lock(DecoderLock());
    Decoder() = std::move(decoder);
}

TBitmap LoadPictureFile(const std::filesystem::path& file) {
    std::string bytes;
    try {
        bytes = platform::ReadWholeFile(file, PictureFileLimit);
    } catch (const platform::FileError& e) {
        throw EMakroException(e.what());
    }
    const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
    const std::span<const uint8_t> span(data, bytes.size());
    const std::string name = file.string();
    if (bytes.size() >= 2 && bytes[0] == 'B' && bytes[1] == 'M') return ReadBmp(span, name);
    TPictureDecoder decoder;
    {
        std::lock_guard lock(DecoderLock());
        // Copied under the lock and called outside it, so a long decode does not hold up
        // InstallPictureDecoder or another load.
        decoder = Decoder();
    }
    TBitmap out;
    if (!decoder || !decoder(span, out) || out.Empty()) Refuse(name, "the picture cannot be read");
    CheckSize(out.Width(), out.Height(), name);
    return out;
}

void SaveBmpFile(const std::filesystem::path& file, const TBitmap& bmp) {
    try {
        platform::SaveFileIfChanged(file, BmpBytes(bmp));
    } catch (const platform::FileError& e) {
        throw EMakroException(e.what());
    }
}

}  // namespace korvex
