#pragma once
// Two editors of the fixed elements' form: the 16-bit filter of the graphic windows an
// element is shown in (bit i: window i), and the element's anchor point, one of three
// choices per axis, with the name of the element's parent.

#include <array>
#include <cstdint>
#include <string>

#include "controls/ControlModel.h"
#include "controls/SmallControls.h"
#include "plant/ElTypes.h"

class TModul;

namespace korvex::controls {

class FilterPanelModel : public ControlModel {
public:
    static constexpr int32_t kBoxes = 16;
    FilterPanelModel();

    std::string Caption = "Anzeigen in diesen Grafik-Fenstern: ";
    // Box i: the name of graphic window i, checked by bit i; with `isDummy` the boxes may
    // be grayed and those of `gray` are.
    void SetFilterData(uint16_t filter, uint16_t gray, bool isDummy);
    // The checked boxes (grayed ones count as unchecked), the grayed ones into `gray`.
    uint16_t GetFilterData(uint16_t filter, uint16_t& gray);
    // What the last GetFilterData read (the first object's word as written back).
    uint16_t LastFilter() const noexcept { return FLastFilter; }
    // Grays every box whose bit differs between the two words.
    void SetDummy(uint16_t eFilterWord, uint16_t selfFilterWord);
    // The further object's word with the bits of every box that is not grayed taken from
    // the first object's word.
    uint16_t GetDummy(uint16_t eFilterWord, uint16_t selfFilterWord) const;
    // True unless all boxes are grayed; FilterGrayed collects the grayed ones.
    bool NoDummy();

    void AlleAnClick();
    void AlleAusClick();
    // Checks exactly the boxes of the graphic windows that are open (asked with 3069).
    void OffeneAnClick();

    ChickBoxModel& Box(int32_t i) { return FCbGrafik[static_cast<size_t>(i)]; }
    const ChickBoxModel& Box(int32_t i) const { return FCbGrafik[static_cast<size_t>(i)]; }
    const std::string& BoxCaption(int32_t i) const { return FCaptions[static_cast<size_t>(i)]; }
    bool FilterChanged = false;
    uint16_t FilterGrayed = 0;

private:
    std::array<ChickBoxModel, kBoxes> FCbGrafik;
    std::array<std::string, kBoxes> FCaptions;
    uint16_t FFilterSave = 0;
    uint16_t FLastFilter = 0;
};

class AnkerPunktPanelModel : public ControlModel {
public:
    // Axis 0 x ("links", "mitte", "rechts"), 1 y ("vorne", "mitte", "hinten"), 2 z
    // ("unten", "mitte", "oben"); button 0 minus, 1 middle, 2 plus.
    bool Checked(int32_t axis, int32_t button) const { return FChecked[static_cast<size_t>(axis)][static_cast<size_t>(button)]; }
    // The user checks a button.
    void Check(int32_t axis, int32_t button);
    const std::string& VaterText() const noexcept { return FVater; }

    void SetAnkerData(const TModul& element);
    void GetAnkerData(TModul& element) const;
    // Every axis whose fix kind differs from the first object's loses its choice.
    void SetAnkerDummyData(const TModul& further);
    void GetAnkerDummyData(TModul& further) const { GetAnkerData(further); }

private:
    void ShowAxis(int32_t axis, TAnkerTyp t);
    std::array<std::array<bool, 3>, 3> FChecked{};
    TAnkerRec FDummyAnker;
    std::string FVater = "Vater ist unbekannt!!";
};

}  // namespace korvex::controls
