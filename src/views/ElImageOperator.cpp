/*
 * Chooses, measures and paints the images of LEDs, push buttons, lettering and text fields. A LED
 * image takes its element's own bitmaps if there are any and otherwise asks the picture manager,
 * which keeps owning what it hands out as raw pointers. Size and colour changes choose the bitmaps
 * again and carry over whether the lit one is showing. The editor images turn a caption or digit
 * count into a text size, from which EditorSize makes the image's size.
 */
#include "views/ElImageOperator.h"

#include <cmath>
#include <map>
#include <mutex>

#include "core/MakroException.h"
#include "core/NumText.h"
#include "views/DigiAnzText.h"
#include "views/VisuGlobals.h"

namespace korvex::views {

namespace {

constexpr TColor kGrey = 0x808080;
constexpr TColor kSilver = 12632256;

// The three tables run in parallel: an index means the same LED in each, so an entry added or
// moved in one has to follow in the others. The low byte of a colour is red, which makes 0x0000FF
// red and 0xFF0000 blue.
constexpr std::array<TColor, 8> kLedColors{0xFFFFFF, 0xC0C0C0, 0x0000FF, 0x00FFFF, 0x00FF00, 0xFFFF00, 0xFF0000, 0xFF00FF};
constexpr std::array<const char*, 8> kLedNames{"WHITELED", "SILVERLED", "REDLED",  "YELLOWLED",
                                               "LIMELED",  "AQUALED",   "BLUELED", "FUCHSIALED"};
constexpr std::array<const char*, 8> kLedSmallNames{"WHITELEDSMALL", "SILVERLEDSMALL", "REDLEDSMALL",
                                                    "YELLOWLEDSMALL", "LIMELEDSMALL",  "AQUALEDSMALL",
                                                    "BLUELEDSMALL",  "FUCHSIALEDSMALL"};

TPictureManager::TLoader& Loader() {
    static TPictureManager::TLoader loader;
    return loader;
}

}  // namespace

// ---- LED bitmaps -----------------------------------------------------------------------------

int32_t LedColorIndex(TColor c) noexcept {
    for (std::size_t i = 0; i < kLedColors.size(); ++i)
        if (kLedColors[i] == c) return static_cast<int32_t>(i);
    return 0;
}

const char* LedResourceName(int32_t index, bool small) noexcept {
    const std::size_t i = index >= 0 && index < 8 ? static_cast<std::size_t>(index) : 0;
    return small ? kLedSmallNames[i] : kLedNames[i];
}

void TPictureManager::InstallLoader(TLoader loader) { Loader() = std::move(loader); }

const TBitmap* TPictureManager::Slot(std::unique_ptr<TBitmap>& slot, const char* name, bool small) {
    if (!slot) {
        const int32_t side = small ? 8 : 16;
        auto made = std::make_unique<TBitmap>(Loader() ? Loader()(name, side) : TBitmap::Resource(name, side, side));
        slot = std::move(made);
    }
    return slot.get();
}

const TBitmap* TPictureManager::AllocatePicture(TColor AColor, bool Active, bool Small) {
    if (!Active) return Slot(FInactiveBitmap[Small ? 1 : 0], Small ? "OFFLEDSMALL" : "OFFLED", Small);
    const int32_t idx = LedColorIndex(AColor);
    // Each colour has two neighbouring slots, normal then small: lime (0x00FF00) has index 4, so
    // its small LED sits in slot 4 * 2 + 1 = 9 and is named LIMELEDSMALL.
    return Slot(FLedBitmaps[static_cast<std::size_t>(idx * 2 + (Small ? 1 : 0))], LedResourceName(idx, Small), Small);
}

// Ends the life of every bitmap handed out so far, so a pointer from AllocatePicture must not be
// used after this call.
void TPictureManager::Clear() {
    for (auto& b : FLedBitmaps) b.reset();
    for (auto& b : FInactiveBitmap) b.reset();
}

TPictureManager& PictureManager() {
    static TPictureManager manager;
    return manager;
}

// ---- LED image -------------------------------------------------------------------------------

void TElLedImage::SetBounds(int32_t ALeft, int32_t ATop, int32_t AWidth, int32_t AHeight) {
    TElImage::SetBounds(ALeft, ATop, AWidth, AHeight);
    const bool small = AWidth < 16 || AHeight < 16;
    if (small == Small && ActiveBitmap && InactiveBitmap) return;
    // The second test keeps two null pointers from counting as lit, so a LED with nothing chosen
    // yet starts on its unlit bitmap.
    const bool wasActual = ActualBitmap == ActiveBitmap && ActualBitmap;
    Small = small;
    ChooseBitmaps();
    ActualBitmap = wasActual ? ActiveBitmap : InactiveBitmap;
}

void TElLedImage::ChooseBitmaps() {
    const TOwnBitmaps own = ImageLedPic2 ? ImageLedPic2() : TOwnBitmaps{};
    if (own.Own) {
        ActiveBitmap = own.Own;
        InactiveBitmap = own.Aus ? own.Aus : own.Grayed ? own.Grayed : PictureManager().AllocatePicture(0, false, Small);
        return;
    }
    ActiveBitmap = PictureManager().AllocatePicture(LedColor, true, Small);
    InactiveBitmap = PictureManager().AllocatePicture(0, false, Small);
}

void TElLedImage::SetLedColor(TColor c) {
    // LedColor starts at 0, so without LedColorSet a first call with black would look like no
    // change and be skipped.
    if (LedColorSet && c == LedColor) return;
    const bool wasActual = ActualBitmap == ActiveBitmap && ActualBitmap;
    LedColor = c;
    LedColorSet = true;
    const TOwnBitmaps own = ImageLedPic2 ? ImageLedPic2() : TOwnBitmaps{};
    ActiveBitmap = own.Own ? own.Own : PictureManager().AllocatePicture(c, true, Small);
    if (wasActual) ActualBitmap = ActiveBitmap;
}

void TElLedImage::Paint(Canvas2D& c) {
    // The built-in LEDs are round on transparent corners: the window shows through them.
    if (ActualBitmap) c.StretchDraw({0, 0, Width(), Height()}, *ActualBitmap, FCopyMode);
}

// ---- buttons ---------------------------------------------------------------------------------

TButtonPatterns ButtonPatterns(TColor c) {
    static std::mutex lock;
    // A map doesn't move its entries on insertion and nothing is erased here, so the returned
    // pointers stay valid after the lock is released.
    static std::map<TColor, std::pair<TBitmap, TBitmap>> made;
    // The LED colours without white and silver. Replacing any other colour before the lookup lets
    // them all share silver's entry, so the map holds at most seven.
    constexpr TColor own[] = {255, 65280, 65535, 16711680, 16711935, 16776960};
    bool known = false;
    for (TColor o : own) known = known || o == c;
    if (!known) c = kSilver;
    std::lock_guard guard(lock);
    auto it = made.find(c);
    if (it == made.end()) {
        TBitmap bright(8, 8), dark(8, 8, ArgbOfColor(c));
        for (int32_t y = 0; y < 8; ++y)
            for (int32_t x = 0; x < 8; ++x) bright.SetPixel(x, y, (x + y) % 2 == 0 ? 0xFFFFFFFFu : ArgbOfColor(c));
        bright.Touch();
        it = made.emplace(c, std::make_pair(std::move(bright), std::move(dark))).first;
    }
    return {&it->second.first, &it->second.second};
}

TElTasterImage::TElTasterImage(TBlickRichtung r, const TImageTypeRec& rec) : TElImage(r, rec) { Opaque = true; }

void TElTasterImage::Paint(Canvas2D& c) {
    const bool ohneRand = VisuGlobals().TasterOhneRand;
    const TPxlRect all{0, 0, Width(), Height()};
    const TPxlRect inner = ohneRand ? all : c.ButtonFrame(all, FDown);
    // An own picture replaces both face and sign, with a margin of 2 pixels even when there is no
    // frame; without an off picture it stays the same when pressed.
    if (FPic2.Own) {
        const TBitmap* shown = FDown && FPic2.Aus ? FPic2.Aus : FPic2.Own;
        c.StretchDraw({2, 2, Width() - 2, Height() - 2}, *shown, TCopyMode::SrcCopy);
        return;
    }
    const TBitmap* face = FDown ? BrightBmp : DarkBmp;
    if (face) c.PatternFill(inner, *face);
    if (ohneRand) return;
    const std::string text = FDown ? "|" : "0";
    const TVec2 e = c.TextExtent(text);
    c.SetBrushStyle(bsClear);
    c.TextOut((Width() - e.x) / 2, (Height() - e.y) / 2, text);
}

// ---- lettering and text display --------------------------------------------------------------

void TElSchriftImage::Paint(Canvas2D& c) {
    c.SetBrushStyle(bsClear);
    c.TextOut(0, 0, TextBmp);
}

void TElTextImage::Paint(Canvas2D& c) {
    BasePaint(c);
    c.FillRect({1, 1, Width() - 1, Height() - 1});
    c.SetBrushStyle(bsClear);
    c.TextOut(3, 2, Meldung);
}

// ---- in-place editor images ------------------------------------------------------------------

int32_t TInplaceEditorImage::FontHeightPx() const noexcept {
    return static_cast<int32_t>(RoundHalfEven(std::abs(Font.Size) * 96.0 / 72.0));
}

TVec2 TInplaceEditorImage::GetSize() { RaiseAbstractError("#150203_0925"); }

TVec2 TInplaceEditorImage::EditorSize(TVec2 text) noexcept {
    return {text.x + 3, static_cast<int32_t>(RoundHalfEven(text.y / 11.5 * 9)) + 3};
}

void TInplaceEditorImage::Paint(Canvas2D& c) {
    const TPxlRect all{0, 0, Width(), Height()};
    c.Rectangle(all);
    c.SetPenColor(kGrey);
    // The text moves up by a tenth of the font height: size 12 is 16 pixels high, 1.6 rounds to 2,
    // and y becomes -1.
    c.TextOut(1, 1 - static_cast<int32_t>(RoundHalfEven(FontHeightPx() / 10.0)), FCaption);
    c.SetPenColor(BrushColor);
    // Covers a column near the right edge, over the text, in the brush colour. The line also
    // crosses the outline, which is therefore drawn again below, with a clear brush so that the
    // caption isn't filled over.
    c.Line({all.Right - 2, all.Top}, {all.Right - 2, all.Bottom});
    c.SetPenColor(kGrey);
    c.SetBrushStyle(bsClear);
    c.Rectangle(all);
    c.SetBrushStyle(BrushStyle);
}

void TElDigiAnzImage::SetNValue(uint64_t value) {
    FNValue = value;
    // Coding, Digits and NachKomma are read as they stand now, so they have to be set before the
    // value.
    FCaption = DigiAnzCaption(value, Coding, Digits, NachKomma, FCaption);
}

TVec2 TElDigiAnzImage::GetSize() {
    TVec2 t;
    if (Font.Size < 160) t = GlyphCellSize(Font.Size, static_cast<int32_t>(FCaption.size()));
    else t = MeasureText ? MeasureText(Font, FCaption) : GlyphCellSize(Font.Size, static_cast<int32_t>(FCaption.size()));
    return EditorSize(t);
}

// The size follows Digits and not the caption, so it holds still while the text changes. Four
// digits at size 10 give 48 x 20, and EditorSize makes 51 x 19 of it. A negative Digits counts as
// 0, as it would otherwise turn into a huge string length.
TVec2 TElStringImage::GetSize() {
    TVec2 t;
    if (Font.Size < 160) t = GlyphCellSize2(Font.Size, Digits);
    else t = MeasureText ? MeasureText(Font, std::string(static_cast<std::size_t>(std::max(Digits, 0)), 'W'))
                         : GlyphCellSize2(Font.Size, Digits);
    return EditorSize(t);
}

// The cells of the monospaced display font: 8 x 13 pixels from 8 to 11 points, in
// proportion above; the large font is half as large again.
TVec2 GlyphCellSize(int32_t fontSize, int32_t n) noexcept {
    int32_t w = 8, h = 13;
    if (fontSize > 11) {
        // Halves go to the even number: size 14 gives a width of 10.5, so 10, and a height of
        // 16.8, so 17. The cell is rounded before it is multiplied, so n characters take exactly n
        // whole cells.
        w = static_cast<int32_t>(RoundHalfEven(fontSize * 0.75));
        h = static_cast<int32_t>(RoundHalfEven(fontSize * 1.2));
    }
    return {w * std::max(n, 0), h};
}

TVec2 GlyphCellSize2(int32_t fontSize, int32_t n) noexcept {
    const TVec2 one = GlyphCellSize(fontSize, 1);
    const int32_t w = static_cast<int32_t>(RoundHalfEven(one.x * 1.5)), h = static_cast<int32_t>(RoundHalfEven(one.y * 1.5));
    return {w * std::max(n, 0), h};
}

}  // namespace korvex::views
