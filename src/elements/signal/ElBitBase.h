#pragma once
// The bit element: one Boolean PLC signal (index 0) and a contact type, with the bit part
// of the element record in every file version. Sensors, buttons and LEDs derive from it.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/PictureZwei.h"

#include "plant/ElBit.h"
#include "plant/ElTypes.h"

class TIntfInfo;

namespace korvex {
// A contact's bit from the sensed state by the contact type (nothing for stKeiner); `fresh`
// tells a new actuation (the latching type toggles then).
void WriteContact(TIntfInfo* bit, TSchalterTypV33 typ, bool actuated, bool fresh);
}  // namespace korvex

class TElBitBase : public TElBit {
public:
    void InitDefaults() override;
    // Its "on" and "off" pictures.
    void ProjectFiles(std::vector<std::string>& names) const override {
        names.insert(names.end(), FBitmapFiles.begin(), FBitmapFiles.end());
    }
    // The free-address part (from version 82), then the bit part; older files keep the
    // bit's operand in the bit part and have no signal list.
    void Store(TZStream& s) override;
    void Load(TZStream& s) override;
    int32_t EdiElemTreeImageIndex() const override;
    bool RunAreYouMyPlattform(TElDynamik&, const TEcke&, bool& ownerUnTot) override {
        ownerUnTot = false;
        return false;
    }

    // The contact type first: a barrier's tick reads it on the line of the script flag.
    TSchalterTypV33 FTyp = stSchliesser;
    TIntfInfo* IntfBit() const;
    void SetTyp(TSchalterTypV33 t);  // undoable
    void SetActiveBitColor(uint32_t c) { FActiveBitColor = c; }
    void SetChangeColor(uint32_t c) { FChangeColor = c; }
    // A declaration line dropped on the element: its symbol becomes the bit's argument
    // (the signal checks it later), then the property form opens.
    void EdiDragDropDL(const std::string& vollQualSym);

    // The element's bitmap file names (the "on", then the "off" picture) and the holder of
    // their bitmaps; lamps and buttons make the holder, other bit elements have none.
    std::vector<std::string> FBitmapFiles;
    std::unique_ptr<korvex::TPictureZwei> FPic2;
    korvex::TPictureZwei* Pic2() const noexcept { return FPic2.get(); }

    uint32_t FActiveBitColor = 0;
    uint32_t FChangeColor = 0x808080;
    uint16_t ElBitOpts = 0;
    uint16_t ElBitReserve = 0;
    uint32_t ElBitReserve2 = 0;

protected:
    // The names as a count byte and one text each; a count above the holder's limit is
    // refused with its place. Then the holder loads the pictures.
    void StoreBitmapFiles(TZStream& s) const;
    void LoadBitmapFiles(TZStream& s);
    void MakePic2();
    // The bit from the sensed state by the contact type (nothing for stKeiner); `fresh`
    // tells a new actuation (for the latching type).
    void WriteContact(bool actuated, bool fresh);
};
