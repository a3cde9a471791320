#pragma once
// The images of operator and display elements: the LED with the program's own LED bitmaps
// (kept once for all windows by the picture manager), the push button, the lettering, the
// text display and the in-place editor images of the digital display and the string
// display.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "core/Bitmap.h"
#include "plc/types/OperandModel.h"
#include "views/ElImage.h"

namespace korvex::views {

// An element's own bitmaps: the picture ("on") and, optionally, its "off" picture; without
// that a veiled copy of the picture serves.
struct TOwnBitmaps {
    const TBitmap* Own = nullptr;
    const TBitmap* Aus = nullptr;
    const TBitmap* Grayed = nullptr;
};

// The colour index of the LED bitmaps: white, silver, red, yellow, lime, aqua, blue,
// fuchsia; any other colour is white (0).
int32_t LedColorIndex(TColor c) noexcept;
// The resource names of the lit LED bitmap of a colour index, normal and small.
const char* LedResourceName(int32_t index, bool small) noexcept;

// The program-wide store of the built-in LED bitmaps: 8 colours x 2 sizes lit, and the
// unlit LED in both sizes, each made on first use and kept.
class TPictureManager {
public:
    // Makes one bitmap from the program's resources (name, 16 or 8 pixels square). The GUI
    // installs one that checks its resources; without one the bitmaps stay dormant and the
    // canvas finds them by name. A failure propagates and leaves the slot empty.
    using TLoader = std::function<TBitmap(const std::string& name, int32_t side)>;
    static void InstallLoader(TLoader loader);

    const TBitmap* AllocatePicture(TColor AColor, bool Active, bool Small);
    // Frees every slot (the next request makes the bitmap again).
    void Clear();

private:
    const TBitmap* Slot(std::unique_ptr<TBitmap>& slot, const char* name, bool small);
    std::array<std::unique_ptr<TBitmap>, 16> FLedBitmaps;
    std::array<std::unique_ptr<TBitmap>, 2> FInactiveBitmap;
};
TPictureManager& PictureManager();

class TElLedImage : public TElImage {
public:
    using TElImage::TElImage;
    // Places the image; the size flag and with it the bitmaps follow (small below 16).
    void SetBounds(int32_t ALeft, int32_t ATop, int32_t AWidth, int32_t AHeight) override;
    // The lit bitmap of a new colour.
    void SetLedColor(TColor c);

    const TBitmap* ActiveBitmap = nullptr;
    const TBitmap* InactiveBitmap = nullptr;
    const TBitmap* ActualBitmap = nullptr;  // chosen by the picture from the LED's state
    bool Small = false;
    TCopyMode FCopyMode = TCopyMode::SrcCopy;
    TColor LedColor = 0;
    bool LedColorSet = false;
    // The element's own bitmaps (none: the built-in LEDs).
    std::function<TOwnBitmaps()> ImageLedPic2;

protected:
    void Paint(Canvas2D& c) override;

private:
    void ChooseBitmaps();
};

// The 8 x 8 face patterns of a button colour: bright (white checkered with the colour) for
// the pressed face, dark (the plain colour) for the released one. The six button colours
// have their own; any other colour gets silver's.
struct TButtonPatterns {
    const TBitmap* Bright = nullptr;
    const TBitmap* Dark = nullptr;
};
TButtonPatterns ButtonPatterns(TColor c);

class TElTasterImage : public TElImage {
public:
    TElTasterImage(TBlickRichtung r, const TImageTypeRec& rec);
    void SetDown(bool value) { FDown = value; }
    bool Down() const noexcept { return FDown; }
    const TBitmap* DarkBmp = nullptr;
    const TBitmap* BrightBmp = nullptr;
    TOwnBitmaps FPic2;

protected:
    void Paint(Canvas2D& c) override;

private:
    bool FDown = false;
};

// The lettering: its text in its font (the element's name).
class TElSchriftImage : public TElImage {
public:
    using TElImage::TElImage;
    std::string TextBmp;

protected:
    void Paint(Canvas2D& c) override;
};

// The text display: outline, the inside filled with the brush, the message at (3, 2).
class TElTextImage : public TElImage {
public:
    using TElImage::TElImage;
    std::string Meldung;

protected:
    void Paint(Canvas2D& c) override;
};

// The window's one in-place editor as its images see it.
class TInplaceEditor {
public:
    virtual ~TInplaceEditor() = default;
};

class TInplaceEditorImage : public TElCartStdImage {
public:
    using TElCartStdImage::TElCartStdImage;
    std::string FCaption;  // at most 254 characters
    TInplaceEditor* MyInplaceEdit = nullptr;
    int32_t Digits = 0;
    // Always a hit (with the cursor rule).
    int32_t CmHitTestInternal(int32_t, int32_t) override { return 1; }
    // The size the picture gives the image; the plain editor image has none and raises
    // "#150203_0925".
    virtual TVec2 GetSize();
    // The pixel height of the font (its size at 96 dots per inch).
    int32_t FontHeightPx() const noexcept;

protected:
    void Paint(Canvas2D& c) override;
    // Width + 3, height Round(height / 11.5 x 9) + 3.
    static TVec2 EditorSize(TVec2 text) noexcept;
};

class TElDigiAnzImage : public TInplaceEditorImage {
public:
    using TInplaceEditorImage::TInplaceEditorImage;
    int32_t NachKomma = 0;
    TAmorphType Coding = atSWord;
    uint64_t FNValue = 0;
    // Keeps the raw value and makes the caption of it by the coding.
    void SetNValue(uint64_t value);
    TVec2 GetSize() override;
    // Measures text as the canvas will draw it (the GUI's canvas; none: the fixed cells).
    std::function<TVec2(const TCanvasFont&, const std::string&)> MeasureText;
};

class TElStringImage : public TInplaceEditorImage {
public:
    using TInplaceEditorImage::TInplaceEditorImage;
    TVec2 GetSize() override;
    std::function<TVec2(const TCanvasFont&, const std::string&)> MeasureText;
};

// The size of n characters of the small and the large display font at a font size.
TVec2 GlyphCellSize(int32_t fontSize, int32_t n) noexcept;
TVec2 GlyphCellSize2(int32_t fontSize, int32_t n) noexcept;

}  // namespace korvex::views
