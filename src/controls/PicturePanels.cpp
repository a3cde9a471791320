/*
 * Lets the user choose, clear and preview two bitmaps in a TPictureZwei that this model points to
 * but does not own. SetData has to bind the holder first; without one, or while the control is
 * disabled, the click methods do nothing. Names and previews are read from the holder on each
 * call, so Show after a change is enough.
 */
#include "controls/PicturePanels.h"

#include "core/Projekt.h"
#include "core/platform/FileDialogs.h"

namespace korvex::controls {

void PictureZweiModel::SetData(TPictureZwei* pics) {
    FPics = pics;
    // Resetting the holder's flag makes Changed() report just what happens after binding.
    if (FPics) FPics->Changed = false;
    Show();
}

void PictureZweiModel::ChangeClick(int index) {
    if (!FPics || !Enabled()) return;
    const std::size_t i = index == 0 ? 0 : 1;
    platform::TFileDialogRequest req;
    req.Filter = "Bitmaps (*.bmp)|*.bmp|Alle Dateien (*.*)|*.*";
    req.DefaultExt = "bmp";
    req.FileName = i < FPics->Names().size() ? FPics->Names()[i] : std::string();
    req.InitialDir = FPics->ProjectFolder ? FPics->ProjectFolder() : ::ProjectFolder();
    // Three options are forced; a single file is enough because files.front() is all that gets
    // loaded.
    platform::TFileDialogOptions o = platform::FileDialogOptions(platform::TFileDialogId::OpenDialogHauptBase);
    o.Save = false;
    o.AllowMultiSelect = false;
    o.NoChangeDir = true;
    req.Options = o;
    const auto files = platform::ExecuteFileDialog(platform::TFileDialogId::OpenDialogHauptBase, req);
    // An empty list leaves the current picture in place.
    if (files.empty()) return;
    FPics->ChangeBitmap(static_cast<int>(i), files.front());
    Show();
}

void PictureZweiModel::ClearClick(int index) {
    if (!FPics || !Enabled()) return;
    if (index == 0)
        FPics->ClearBitmap0();
    else
        FPics->ClearBitmap1();
    Show();
}

std::string PictureZweiModel::Text(int index) const {
    const std::size_t i = index == 0 ? 0 : 1;
    return FPics && i < FPics->Names().size() ? FPics->Names()[i] : std::string();
}

const TBitmap* PictureZweiModel::Preview(int index) const {
    if (!FPics) return nullptr;
    return index == 0 ? FPics->OwnBitMap() : FPics->AusBitMap();
}

}  // namespace korvex::controls
