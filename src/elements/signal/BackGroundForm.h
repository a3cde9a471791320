#pragma once
// The property form of the background element without its window: the fields it shows,
// filled from the element and taken back into it, and what its buttons do (choose the
// picture, scale the element from a known length, lighten or recolour the picture). The
// dialog of the GUI shows these fields; the element fills and takes them through its
// editor protocol while the dialog is open.

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

#include "core/VectU.h"
#include "plant/ElTypes.h"

class TElBackGround;

class TBackGroundFormModel {
public:
    explicit TBackGroundFormModel(TElBackGround& el);
    ~TBackGroundFormModel();
    // The element is going (a window may be destroyed after the plant that held it).
    void ElementGone() noexcept { FElGone = true; }
    TBackGroundFormModel(const TBackGroundFormModel&) = delete;
    TBackGroundFormModel& operator=(const TBackGroundFormModel&) = delete;

    // The radio buttons of the colour change.
    enum TFarbRegel : uint8_t { rbEineFarbe, RbBlass, RbSehrBlass };

    // ---- the fields ----
    std::string EdPicName;
    std::string LPxlSize;  // "1024 X 768 pxl", empty without a picture
    int32_t NpIdxCountX = 8, NpIdxCountY = 8;
    bool CbZweitenBackground = false;  // "Justieren 2. Hintergrund"
    double CpDokumentX = 0, CpDokumentY = 0;  // metres
    double NpMassStab = 100;
    std::string EdWahreLaenge = "1000", EdKorvexGr = "1000";  // millimetres
    TFarbRegel FarbRegel = RbBlass;
    uint32_t ShapeColor = 0;  // the colour field of the element's form
    TVect VpSize{};           // micrometres
    bool CbShowXY = false, CbShowZY = false, CbShowXZ = false;

    // The element fills the form (its EdiSetData) and takes it (its EdiGetData).
    void EdiSetData();
    void EdiGetData();

    // Which of the three "Berechnen" buttons (X, Y, Z) show: the two axes of the checked
    // plane.
    std::array<bool, 3> BerechnenVisible() const noexcept;
    // A plane check box checked: the other two are unchecked.
    void ShowPlaneClicked(TBlickRichtung plane, bool checked);

    // "Berechnen" of an axis: the element is scaled by true length / measured length (1
    // when either cannot be read or the measure is 0) and its other axis in the plane
    // follows the picture's aspect. Without a picture: "#110718_0731" ... (X, Y, Z).
    void BRechnenClick(TKoord axis);
    // "...": the chosen file becomes the picture (copied into the project folder when it
    // lies outside) and the form's data are taken.
    void FileChosen(const std::filesystem::path& chosen);
    // "-> Farbe ändern": every pixel that is not pure white by the checked rule; then
    // `askSave` decides whether the file is written (as BmpSaveName of the picture's name,
    // in the project folder) or the change is dropped. `progress` runs while it works.
    void BNewColorClick(const std::function<bool(const std::string& question)>& askSave,
                        const std::function<void()>& progress = {});

    // The colour rule for one pixel (0xAARRGGBB; pure white stays).
    static uint32_t RecolourPixel(uint32_t argb, TFarbRegel rule, uint32_t color) noexcept;

    TElBackGround& Element() const noexcept { return FEl; }
    // The button caption while the colour change works ("WAIT"), empty otherwise.
    std::string ColorButtonBusy;

private:
    void ShowPxlSize();
    TElBackGround& FEl;
    bool FElGone = false;
};
