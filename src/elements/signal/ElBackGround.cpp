/*
 * Keeps one bitmap and the grid of tiles cut from it, and turns picture names into files of the
 * project folder. A name comes in from the plant file or the form; BackgroundFile resolves it,
 * LoadPic reads the bitmap into Pic, and MakePics cuts Pic into FPicList, from which Picture hands
 * out single tiles. When a plant is loaded, a picture that cannot be read leaves the element
 * without one, whereas ReloadPicture lets the error through to its caller. The shared
 * BackgroundList holds bare pointers, which elements add and remove themselves.
 */
#include "elements/signal/ElBackGround.h"

#include <algorithm>
#include <cmath>

#include "core/AsciiText.h"
#include "core/FormatText.h"
#include "core/MakroException.h"
#include "core/Meldungen.h"
#include "core/MessageBoxes.h"
#include "core/Projekt.h"
#include "core/ZStream.h"
#include "core/platform/AtomicFile.h"
#include "core/platform/FileLookup.h"
#include "core/platform/PlatformError.h"
#include "elements/signal/BackGroundForm.h"
#include "plant/UnDoEdit.h"

namespace fs = std::filesystem;

namespace {

// The form clamps to 32 with a figure of its own, so a change here needs the same one there.
constexpr uint16_t MaxTiles = 32;
// Far beyond floor plans: a file the form copies into the project folder.
constexpr korvex::platform::FileLimit CopyLimit{size_t{256} << 20, "a picture"};

// Half up: a fraction of 0.5 or more goes up.
int32_t RoundHalfUp(double v) { return static_cast<int32_t>(std::floor(v + 0.5)); }

}  // namespace

std::vector<TElBackGround*>& BackgroundList() {
    static std::vector<TElBackGround*> list;
    return list;
}

TElBackGround::TElBackGround() = default;

TElBackGround::~TElBackGround() {
    std::erase(BackgroundList(), this);
    // An open form's window may be destroyed after the element.
    if (FormData) FormData->ElementGone();
}

void TElBackGround::InitDefaults() {
    TElStatik::InitDefaults();
    PicName.clear();
    SetVisColorRun(0xDFDFDF);
    FLoadedElemVer = 1;
    FMassStab_1_Zu = 100;
    FIdxCountX = FIdxCountY = 8;
}

void TElBackGround::JoinGlobalLists() {
    TElStatik::JoinGlobalLists();
    // JoinGlobalLists and ModulWerdeLebendig both add the element; the flag keeps it from being
    // listed twice.
    if (!FInList) BackgroundList().push_back(this);
    FInList = true;
}

void TElBackGround::ModulWerdeUnTot() {
    TElStatik::ModulWerdeUnTot();
    std::erase(BackgroundList(), this);
    FInList = false;
}

void TElBackGround::ModulWerdeLebendig() {
    TElStatik::ModulWerdeLebendig();
    if (!FInList) BackgroundList().push_back(this);
    FInList = true;
}

void TElBackGround::Store(TZStream& s) {
    TElStatik::Store(s);
    s.WriteString(PicName);
    // Load reads three names, so two more strings must follow the first to keep the later fields
    // in place.
    s.WriteString("");
    s.WriteString("");
    s.WriteReal(FDokumentX_SI);
    s.WriteReal(FDokumentY_SI);
    s.WriteReal(FMassStab_1_Zu);
    s.WriteReal(RealReserve4);
    s.WriteReal(RealReserve5);
    s.WriteReal(RealReserve6);
    s.WriteWord(FIdxCountX);
    s.WriteWord(FIdxCountY);
    s.WriteDWord(DWordReserve2);
    s.WriteDWord(DWordReserve3);
    s.WriteDWord(DWordReserve4);
}

void TElBackGround::Load(TZStream& s) {
    TElStatik::Load(s);
    const std::string first = s.ReadString();
    const std::string second = s.ReadString();
    const std::string third = s.ReadString();
    FMassStab_1_Zu = 100;
    // Data of version 0 ends after the three names, which is why the scale is set to 100
    // beforehand.
    if (FLoadedElemVer > 0) {
        FDokumentX_SI = s.ReadReal();
        FDokumentY_SI = s.ReadReal();
        FMassStab_1_Zu = s.ReadReal();
        RealReserve4 = s.ReadReal();
        RealReserve5 = s.ReadReal();
        RealReserve6 = s.ReadReal();
        auto count = [&](const char* what) {
            // Taken before the read, so that Corrupt is given the position of the count itself. A
            // stored 0 is accepted and becomes 8.
            const std::size_t at = s.FilePos();
            uint16_t v = s.ReadWord();
            if (v == 0) v = 8;
            if (v > MaxTiles)
                s.Corrupt(std::string(what) + " " + std::to_string(v) + " von '" + GetElName() + "' liegt über " +
                              std::to_string(MaxTiles),
                          at);
            return v;
        };
        FIdxCountX = count("Anzahl Kacheln X");
        FIdxCountY = count("Anzahl Kacheln Y");
        DWordReserve2 = s.ReadDWord();
        DWordReserve3 = s.ReadDWord();
        DWordReserve4 = s.ReadDWord();
    }
    // Older files kept one name per view plane.
    PicName = first;
    // The slot tells the plane: the second name stands for YZ, the third for XZ. If the first is
    // filled, the others are dropped and FVisDirects is left alone.
    if (first.empty() && !second.empty()) {
        PicName = second;
        FVisDirects = {false, true, false};
    } else if (first.empty() && !third.empty()) {
        PicName = third;
        FVisDirects = {false, false, true};
    }
}

void TElBackGround::EdiDoAfterLoad() {
    TElStatik::EdiDoAfterLoad();
    Pic.reset();
    FPicList.clear();
    FPicListCountX = 0;
    if (PicName.empty()) return;
    const std::optional<fs::path> file = korvex::BackgroundFile(PicName);
    if (!file) {
        AddMeldung(korvex::FormatText("Datei %s für Element %s:%s liegt außerhalb des Projektordners und wird nicht "
                                      "geladen.",
                                      {PicName, GetElName(), EdiElemName()}),
                   MyLocation());
        return;
    }
    if (!fs::is_regular_file(*file)) {
        AddMeldung(korvex::FormatText("Datei %s für Element %s:%s nicht gefunden.", {PicName, GetElName(), EdiElemName()}),
                   MyLocation());
        return;
    }
    // The error ends here, so one unreadable picture does not stop the loading of the plant.
    try {
        LoadPic();
        MakePics();
    } catch (const std::exception&) {
        Pic.reset();
    }
}

void TElBackGround::EdiDoAfterFirstDrop(TBlickRichtung Richtung) {
    TElStatik::EdiDoAfterFirstDrop(Richtung);
    FVisDirects = {Richtung == brXY, Richtung == brYZ, Richtung == brXZ};
    SetVisShow3D(false);
    EdiModulStart(nullptr);
}

void TElBackGround::EdiSetData() {
    // The form's EdiGetData compares the name with this one to see whether the picture has to be
    // loaded again.
    SaveName = PicName;
    TElStatik::EdiSetData();
    if (FormData) FormData->EdiSetData();
}

void TElBackGround::EdiGetData() {
    TElStatik::EdiGetData();
    if (FormData) FormData->EdiGetData();
}

void TElBackGround::SetVisDirects(const TRichtungen& value) {
    if (value == FVisDirects) return;
    SetWithUnDo(*this, FVisDirects, value, KORVEX_UNDO_SETTER(TElBackGround, SetVisDirects));
    VisOrderReRegister();
}

void TElBackGround::SetIdxCount(uint16_t& field, uint16_t value, void (TElBackGround::*setter)(uint16_t),
                                const char* name) {
    value = std::clamp<uint16_t>(value, 1, MaxTiles);
    if (value == field) return;
    // The tiles are not cut here. Picture goes on with the old grid until then, as FPicListCountX
    // changes only together with FPicList.
    MakePicsNeeded = true;
    SetWithUnDo(*this, field, value, UnDoSetter(setter, name));
}

void TElBackGround::SetIdxCountX(uint16_t value) {
    SetIdxCount(FIdxCountX, value, &TElBackGround::SetIdxCountX, "SetIdxCountX");
}

void TElBackGround::SetIdxCountY(uint16_t value) {
    SetIdxCount(FIdxCountY, value, &TElBackGround::SetIdxCountY, "SetIdxCountY");
}

void TElBackGround::LoadPic() {
    // Dropped first, so a failed load leaves no picture rather than the one of the earlier name.
    Pic.reset();
    const std::optional<fs::path> file = korvex::BackgroundFile(PicName);
    if (!file) throw EMakroException(PicName + ": das Bild liegt außerhalb des Projektordners");
    Pic = std::make_unique<korvex::TBitmap>(korvex::LoadPictureFile(*file));
}

void TElBackGround::MakePics() {
    if (!Pic) return;
    if (!Pic->HasPixels()) {
        ErrorBox("#110614_0943\r\nBild enthält kein Bitmap oder dieses ist ungültig.", 1232);
        return;
    }
    std::vector<std::shared_ptr<const korvex::TBitmap>> list;
    const int32_t nx = std::max<int32_t>(FIdxCountX, 1), ny = std::max<int32_t>(FIdxCountY, 1);
    bool complete = false;
    try {
        // All tiles have the floored size, while their starts are rounded from the exact fraction.
        // A width of 100 in 8 columns gives cw = 12.5 and f = 12; the starts are 0, 13, 25 and so
        // on to 88, and the last tile ends exactly at 100.
        const double cw = static_cast<double>(Pic->Width()) / nx;
        const double ch = static_cast<double>(Pic->Height()) / ny;
        const int32_t f = static_cast<int32_t>(std::floor(cw)), g = static_cast<int32_t>(std::floor(ch));
        for (int32_t y = 0; y < ny; ++y)
            for (int32_t x = 0; x < nx; ++x)
                list.push_back(std::make_shared<const korvex::TBitmap>(
                    Pic->Copy(RoundHalfUp(x * cw), RoundHalfUp(y * ch), f, g)));
        complete = true;
    } catch (const std::exception&) {
        // The pictures keep the tiles made so far.
    }
    // The list is replaced as a whole; whoever still holds an old tile keeps it alive through its
    // shared_ptr.
    FPicList = std::move(list);
    FPicListCountX = nx;
    if (!complete) return;
    MakePicsNeeded = false;
    VisZQInvalidate();
    VisOrderReRegister();
}

void TElBackGround::ReloadPicture() {
    Pic.reset();
    FPicList.clear();
    FPicListCountX = 0;
    if (PicName.empty()) {
        VisOrderReRegister();
        return;
    }
    LoadPic();
    MakePics();
    SetSimChanged(true);
    // MakePics returns before its own call for a bitmap without pixels or an unfinished cut, so it
    // is made here as well.
    VisOrderReRegister();
}

void TElBackGround::ProjectFiles(std::vector<std::string>& names) const {
    if (PicName.empty()) return;
    names.push_back(PicName);
    // For a name that already ends in ".bmp" this is the same name again, so the list can hold
    // duplicates.
    names.push_back(korvex::BmpSaveName(PicName));
    if (!SaveName.empty()) names.push_back(SaveName);
}

std::shared_ptr<const korvex::TBitmap> TElBackGround::Picture(int32_t x, int32_t y) const {
    // x needs its own upper test, since with 8 columns x = 8 would land in the next row; a y that
    // is too large is caught by the size test. Column 3 of row 2 is index 3 + 2 * 8 = 19.
    if (x < 0 || y < 0 || x >= FPicListCountX) return nullptr;
    const std::size_t i = static_cast<std::size_t>(x) + static_cast<std::size_t>(y) * static_cast<std::size_t>(FPicListCountX);
    return i < FPicList.size() ? FPicList[i] : nullptr;
}

namespace korvex {

fs::path BackgroundFolder() {
    const std::string p = ProjectFolder();
    if (!p.empty()) return fs::path(p);
    std::error_code ec;
    const fs::path cur = fs::current_path(ec);
    return ec ? fs::path(".") : cur;
}

std::optional<fs::path> BackgroundFile(const std::string& picName) {
    std::string name = picName;
    std::replace(name.begin(), name.end(), '\\', '/');
    // After the replacement a leading slash covers both kinds, and the colon test catches drive
    // names such as "C:plan.bmp".
    if (name.empty() || name.front() == '/' || (name.size() >= 2 && name[1] == ':')) return std::nullopt;
    fs::path file = BackgroundFolder();
    std::size_t from = 0;
    // "plans/./eg.bmp" is walked as "plans" and then "eg.bmp". A result does not mean that the
    // file exists: saving a recoloured picture resolves its new name here too.
    while (from <= name.size()) {
        const std::size_t to = std::min(name.find('/', from), name.size());
        const std::string part = name.substr(from, to - from);
        from = to + 1;
        if (part.empty() || part == ".") continue;
        if (!platform::IsPlainFileName(part)) return std::nullopt;  // ".." and the like
        file = platform::ResolveFileNoCase(file, part);
    }
    if (file == BackgroundFolder()) return std::nullopt;
    return file;
}

std::string TakeBackgroundFile(const fs::path& chosen) {
    std::error_code ec;
    // Both paths are made canonical so that they can be compared: with the folder /proj,
    // /proj/plans/eg.png gives "plans/eg.png", while /tmp/eg.png gives a path starting with ".."
    // and is copied.
    const fs::path folder = fs::weakly_canonical(BackgroundFolder(), ec);
    const fs::path file = fs::weakly_canonical(chosen, ec);
    const fs::path rel = file.lexically_relative(folder);
    if (!rel.empty() && *rel.begin() != ".." && !rel.is_absolute()) return rel.generic_string();
    // Outside the folder: a copy comes in, so that the plant names only its own files.
    const std::string bytes = platform::ReadWholeFile(chosen, CopyLimit);
    fs::path target = folder / chosen.filename();
    // Equal bytes end the search, so choosing the same outside file twice uses the first copy
    // again instead of adding another.
    for (int n = 1; fs::exists(target) && platform::ReadWholeFile(target, CopyLimit) != bytes; ++n)
        target = folder / (chosen.stem().string() + "_" + std::to_string(n) + chosen.extension().string());
    platform::SaveFileIfChanged(target, bytes);
    return target.filename().string();
}

std::string BmpSaveName(const std::string& picName) {
    const std::string ext = fs::path(picName).extension().string();
    // "plan.png" becomes "plan.png.bmp"; as the old ending stays, it does not share a saved file
    // with "plan.jpg". "plan.BMP" is returned unchanged.
    return UpperAscii(ext) == ".BMP" ? picName : picName + ".bmp";
}

}  // namespace korvex
