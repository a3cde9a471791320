#pragma once
// The background picture element ("Hintergrund"): a bitmap, typically a floor plan, laid
// under the plant in one 2D view plane and stretched over the element's rectangle, so that
// elements can be placed on it. The picture is cut into a grid of tiles (8 x 8 unless set
// otherwise, 1 to 32 each way) when it is loaded or changed; the views stretch each tile
// over its share of the rectangle, behind every other picture, and let clicks through.
//
// The picture's file name is relative to the project folder: a name from a plant file
// that leaves the folder is refused (a message at the element), and the element writes
// only into the folder.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/Bitmap.h"
#include "plant/ElStatik.h"

class TBackGroundFormModel;

class TElBackGround : public TElStatik {
public:
    TElBackGround();
    ~TElBackGround() override;
    int32_t AktElemVer() const override { return 1; }
    void InitDefaults() override;
    void Store(TZStream& s) override;
    void Load(TZStream& s) override;
    void JoinGlobalLists() override;
    void ModulWerdeUnTot() override;
    void ModulWerdeLebendig() override;
    // Loads the picture named in the plant; a missing file, or a name that leaves the
    // project folder, adds a message at the element; an unreadable one leaves it without.
    void EdiDoAfterLoad() override;
    // Shown in the plane of the window it was dropped into only, not in 3D; its form opens.
    void EdiDoAfterFirstDrop(TBlickRichtung Richtung) override;
    // Its picture and the copy saved beside it.
    void ProjectFiles(std::vector<std::string>& names) const override;
    // Fill and take the open property form (nothing without one).
    void EdiSetData() override;
    void EdiGetData() override;
    // The form's data while its dialog is open (not owned).
    TBackGroundFormModel* FormData = nullptr;
    // The planes it is shown in; undoable, the pictures are made anew.
    void SetVisDirects(const TRichtungen& value);

    // Undoable; a change asks for new tiles when the form's data are next taken.
    void SetIdxCountX(uint16_t value);
    void SetIdxCountY(uint16_t value);
    // Cuts Pic into the tiles and has the element's pictures made anew. A picture without
    // pixels raises "#110614_0943" (no bitmap); an error while cutting ends quietly with
    // the tiles made so far.
    void MakePics();
    // Loads PicName again (none: no picture); the reading error goes to the caller.
    void ReloadPicture();

    // The tile of column x, row y (nil outside the list).
    std::shared_ptr<const korvex::TBitmap> Picture(int32_t x, int32_t y) const;
    int32_t PicListCountX() const noexcept { return FPicListCountX; }
    const std::vector<std::shared_ptr<const korvex::TBitmap>>& PicList() const noexcept { return FPicList; }

    bool MakePicsNeeded = false;
    std::string SaveName;
    double FDokumentX_SI = 0, FDokumentY_SI = 0;
    double FMassStab_1_Zu = 100;
    double RealReserve4 = 0, RealReserve5 = 0, RealReserve6 = 0;
    uint16_t FIdxCountX = 8, FIdxCountY = 8;
    uint32_t DWordReserve2 = 0, DWordReserve3 = 0, DWordReserve4 = 0;
    std::unique_ptr<korvex::TBitmap> Pic;
    std::string PicName;
    bool NoSendToBack = false;

private:
    void SetIdxCount(uint16_t& field, uint16_t value, void (TElBackGround::*setter)(uint16_t), const char* name);
    void LoadPic();
    std::vector<std::shared_ptr<const korvex::TBitmap>> FPicList;
    int32_t FPicListCountX = 0;
    bool FInList = false;
};

// The plant's background elements, in the order they were made.
std::vector<TElBackGround*>& BackgroundList();

namespace korvex {

// The folder that background pictures belong to: the project's, else the current folder.
std::filesystem::path BackgroundFolder();
// The file of a picture name relative to that folder ("\" and "/" both separate, letter
// case is not looked at); nullopt for a name that is absolute or leaves the folder.
std::optional<std::filesystem::path> BackgroundFile(const std::string& picName);
// The name a chosen file gets: its path relative to the folder when it lies inside; a
// file outside is copied into the folder first (a file of that name with other bytes
// makes it "name_1" ...), and the copy's name is taken.
std::string TakeBackgroundFile(const std::filesystem::path& chosen);
// The name the recoloured picture is saved under: ".bmp" appended unless it ends in it.
std::string BmpSaveName(const std::string& picName);

}  // namespace korvex
