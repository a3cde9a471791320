/*
 * Carries the background element's values into the form's fields and back, and does the work of
 * its buttons. EdiGetData is the way back: it hands the fields to the element and reloads the
 * picture only when its name or tile grid has changed. Scaling and choosing a file end in it,
 * while the colour change paints straight into the element's bitmap and reads the file again if
 * the user does not save. Form and element point at each other, and each destructor tells the
 * other side.
 */
#include "elements/signal/BackGroundForm.h"

#include <charconv>
#include <cmath>
#include <optional>

#include "core/Bitmap.h"
#include "core/MakroException.h"
#include "core/MessageBoxes.h"
#include "elements/signal/ElBackGround.h"

namespace {

// Halves go to the even neighbour in the default rounding mode, so 2.5 gives 2. Values beyond
// int32_t stop at its limits, since casting them is undefined; NaN fails the first comparison and
// gives the upper limit.
int32_t RoundEven(double v) {
    const double r = std::nearbyint(v);
    if (!(r < 2147483647.0)) return 2147483647;
    if (!(r > -2147483648.0)) return -2147483647 - 1;
    return static_cast<int32_t>(r);
}

// from_chars must use up the whole text between the outer blanks: " 1000 " gives 1000, while
// "1000.5" and an empty text give nullopt.
std::optional<int64_t> WholeMm(const std::string& text) {
    int64_t v = 0;
    const char* b = text.data();
    const char* e = b + text.size();
    while (b < e && *b == ' ') ++b;
    while (e > b && e[-1] == ' ') --e;
    const auto [end, ec] = std::from_chars(b, e, v);
    if (ec != std::errc() || end != e || b == e) return std::nullopt;
    return v;
}

int AxisIndex(TKoord a) { return a == TKoord::kx ? 0 : a == TKoord::ky ? 1 : 2; }

}  // namespace

TBackGroundFormModel::TBackGroundFormModel(TElBackGround& el) : FEl(el) {
    FEl.FormData = this;
    ShapeColor = el.FVisColor;
}

TBackGroundFormModel::~TBackGroundFormModel() {
    // After ElementGone the reference FEl is dangling, so the flag has to be tested first.
    if (!FElGone && FEl.FormData == this) FEl.FormData = nullptr;
}

void TBackGroundFormModel::ShowPxlSize() {
    LPxlSize = FEl.Pic ? std::to_string(FEl.Pic->Width()) + " X " + std::to_string(FEl.Pic->Height()) + " pxl"
                       : std::string();
}

void TBackGroundFormModel::EdiSetData() {
    NpIdxCountX = FEl.FIdxCountX;
    NpIdxCountY = FEl.FIdxCountY;
    CbZweitenBackground = FEl.NoSendToBack;
    EdPicName = FEl.PicName;
    ShowPxlSize();
    CpDokumentX = FEl.FDokumentX_SI;
    CpDokumentY = FEl.FDokumentY_SI;
    NpMassStab = FEl.FMassStab_1_Zu;
    ShapeColor = FEl.FVisColor;
    VpSize = FEl.GetSize();
    CbShowXY = FEl.FVisDirects.XY;
    CbShowZY = FEl.FVisDirects.YZ;
    CbShowXZ = FEl.FVisDirects.XZ;
}

void TBackGroundFormModel::EdiGetData() {
    // The element's own part: colour, size and planes.
    if (ShapeColor != FEl.FVisColor) FEl.SetVisColor(ShapeColor);
    if (VpSize != FEl.GetSize()) FEl.EdiResizeAbsolute(VpSize);
    FEl.SetVisDirects({CbShowXY, CbShowZY, CbShowXZ});
    // Clamped before the cast, because 65540 would wrap to 4 instead of stopping at 32.
    FEl.SetIdxCountX(static_cast<uint16_t>(std::clamp(NpIdxCountX, 1, 32)));
    FEl.SetIdxCountY(static_cast<uint16_t>(std::clamp(NpIdxCountY, 1, 32)));
    FEl.NoSendToBack = CbZweitenBackground;
    if (!EdPicName.empty() && !korvex::BackgroundFile(EdPicName))
        throw EMakroException("Das Bild '" + EdPicName + "' liegt nicht im Projektordner.");
    FEl.PicName = EdPicName;
    // A changed tile count sets MakePicsNeeded, so both counts and a new name together cost one
    // reload.
    if (FEl.PicName != FEl.SaveName || FEl.MakePicsNeeded) {
        FEl.SaveName = FEl.PicName;
        FEl.ReloadPicture();
    }
    ShowPxlSize();
    FEl.FDokumentX_SI = CpDokumentX;
    FEl.FDokumentY_SI = CpDokumentY;
    FEl.FMassStab_1_Zu = NpMassStab;
}

std::array<bool, 3> TBackGroundFormModel::BerechnenVisible() const noexcept {
    if (CbShowXY) return {true, true, false};
    if (CbShowZY) return {false, true, true};
    if (CbShowXZ) return {true, false, true};
    return {false, false, false};
}

void TBackGroundFormModel::ShowPlaneClicked(TBlickRichtung plane, bool checked) {
    if (!checked) {
        (plane == brXY ? CbShowXY : plane == brYZ ? CbShowZY : CbShowXZ) = false;
        return;
    }
    CbShowXY = plane == brXY;
    CbShowZY = plane == brYZ;
    CbShowXZ = plane == brXZ;
}

void TBackGroundFormModel::BRechnenClick(TKoord axis) {
    static const char* const keys[] = {"#110718_0731", "#110718_0732", "#110718_0733"};
    if (!FEl.Pic) {
        InfoBox(std::string(keys[AxisIndex(axis)]) + "\r\nKein Bild gewählt. ", 1232);
        return;
    }
    double k = 1;
    const auto wahr = WholeMm(EdWahreLaenge), gemessen = WholeMm(EdKorvexGr);
    if (wahr && gemessen && *gemessen != 0) k = static_cast<double>(*wahr) / static_cast<double>(*gemessen);
    // The measured length becomes the true one, so a second click works with a factor of 1. With
    // 2000 true and 500 measured, k is 4 and this field then reads 2000.
    if (gemessen) EdKorvexGr = std::to_string(RoundEven(static_cast<double>(*gemessen) * k));
    // The size typed in the form must reach the element before it is read back and scaled.
    EdiGetData();
    const int32_t s = RoundEven(k * FEl.GetSize()[axis]);
    VpSize[axis] = s;
    const double w = FEl.Pic->Width(), h = FEl.Pic->Height();
    const std::array<bool, 3> vis = BerechnenVisible();
    // The picture's width runs along X in the XY and XZ planes and along Y in the YZ plane. For a
    // picture of 800 x 600 in XY, an X size of 4000000 gives 4000000 / 800 * 600 = 3000000 for Y.
    if (w > 0 && h > 0) {
        if (axis == TKoord::kx) {
            if (vis[1]) VpSize.ky = RoundEven(s / w * h);
            else if (vis[2]) VpSize.kz = RoundEven(s / w * h);
        } else if (axis == TKoord::ky) {
            if (vis[0]) VpSize.kx = RoundEven(s / h * w);
            else if (vis[2]) VpSize.kz = RoundEven(s / w * h);
        } else {
            if (vis[0]) VpSize.kx = RoundEven(s / h * w);
            else if (vis[1]) VpSize.ky = RoundEven(s / h * w);
        }
    }
    EdiGetData();
}

void TBackGroundFormModel::FileChosen(const std::filesystem::path& chosen) {
    EdPicName = korvex::TakeBackgroundFile(chosen);
    EdiGetData();
}

uint32_t TBackGroundFormModel::RecolourPixel(uint32_t argb, TFarbRegel rule, uint32_t color) noexcept {
    if ((argb & 0x00FFFFFFu) == 0x00FFFFFFu) return argb;
    if (rule == rbEineFarbe) return (argb & 0xFF000000u) | (korvex::ArgbOfColor(color) & 0x00FFFFFFu);
    // Moves each channel towards 255, by half or by two thirds of the distance: 64 becomes (64 +
    // 255) / 2 = 159 or (64 + 510) / 3 = 191.
    const uint32_t add = rule == RbBlass ? 255 : 510, div = rule == RbBlass ? 2 : 3;
    auto ch = [&](int shift) { return (((argb >> shift) & 0xFFu) + add) / div << shift; };
    return (argb & 0xFF000000u) | ch(16) | ch(8) | ch(0);
}

void TBackGroundFormModel::BNewColorClick(const std::function<bool(const std::string&)>& askSave,
                                          const std::function<void()>& progress) {
    if (!FEl.Pic) {
        InfoBox("#110718_0730\r\nKein Bild gewählt. ", 1232);
        return;
    }
    korvex::TBitmap& bmp = *FEl.Pic;
    if (!bmp.HasPixels()) {
        ErrorBox("#110614_0945\r\nBild enthält kein Bitmap oder dieses ist ungültig.", 1232);
        return;
    }
    ColorButtonBusy = "WAIT";
    struct TDone {
        std::string& Caption;
        ~TDone() { Caption.clear(); }
    } done{ColorButtonBusy};
    const int32_t w = bmp.Width(), h = bmp.Height();
    // Ten columns per pass, n apart, reach the whole width because 10 * n is greater than w. A
    // width of 95 gives n = 10, and pass 0 paints columns 0, 10 and so on to 90. No column comes
    // twice, which would lighten it again.
    const int32_t n = w / 10 + 1;
    // Columns interleaved, so that the tiles rebuilt every fifth pass show the change
    // spread over the whole picture.
    for (int32_t p = 0; p < n; ++p) {
        if ((p + 1) % 5 == 0) {
            FEl.MakePics();
            if (progress) progress();
        }
        for (int32_t col = p; col < w && col <= p + 9 * n; col += n)
            for (int32_t y = 0; y < h; ++y) bmp.SetPixel(col, y, RecolourPixel(bmp.Pixel(col, y), FarbRegel, ShapeColor));
    }
    bmp.Touch();
    FEl.MakePics();
    const bool save = askSave("Die Farben des Bildes wurden geändert.\r\nSollen diese Änderungen in der Bild-Datei "
                              "gespeichert werden?");
    if (!save) {
        FEl.ReloadPicture();
        return;
    }
    const std::string name = korvex::BmpSaveName(EdPicName);
    const std::optional<std::filesystem::path> file = korvex::BackgroundFile(name);
    if (!file) throw EMakroException("Das Bild '" + name + "' liegt nicht im Projektordner.");
    korvex::SaveBmpFile(*file, bmp);
    // Only the form's field gets the new name here; the element takes it over with the next
    // EdiGetData.
    EdPicName = name;
}
