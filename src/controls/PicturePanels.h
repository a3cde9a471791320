#pragma once
// The two picture choosers of a lamp or button form: each shows its file name and a preview,
// "..." opens the bitmap dialog in the project folder, "Clear Bitmap" takes the picture away.
// The choosers work on the element's picture holder, which keeps the names.

#include <array>
#include <string>

#include "controls/ControlModel.h"
#include "core/PictureZwei.h"

namespace korvex::controls {

class PictureZweiModel : public ControlModel {
public:
    void SetCaptions(std::string on, std::string off) {
        FCaptions = {std::move(on), std::move(off)};
        Show();
    }
    const std::string& Caption(int index) const { return FCaptions[index == 0 ? 0 : 1]; }
    // Binds the element's holder (none: empty choosers); nothing counts as changed yet.
    void SetData(TPictureZwei* pics);
    TPictureZwei* Pictures() const noexcept { return FPics; }
    bool Changed() const noexcept { return FPics && FPics->Changed; }
    // "..." of chooser 0 ("on") or 1 ("off"): the bitmap dialog; a chosen file is loaded.
    void ChangeClick(int index);
    // "Clear Bitmap": chooser 0 clears both pictures, chooser 1 the "off" picture.
    void ClearClick(int index);
    std::string Text(int index) const;
    const TBitmap* Preview(int index) const;

private:
    TPictureZwei* FPics = nullptr;
    std::array<std::string, 2> FCaptions;
};

}  // namespace korvex::controls
