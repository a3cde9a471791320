#pragma once
// The image-type editor of element forms: a group of base shapes and six sub-type panels
// with the direction groups that a shape needs (axes, axis directions, compass corners and
// pie slices). The groups find their choices by value, never by position. Checking a button
// (by the user or by a setter) counts as a click, so the handlers between groups also run
// while a value is loaded.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "controls/OrdinalSet.h"
#include "controls/RadioGroups.h"
#include "plant/ElTypes.h"

namespace korvex::controls {

class SubTypePanelSliceModel;

// What distinguishes the members of the direction-group family.
struct TDirectionGroupSpec {
    const char* ClassName;
    std::vector<std::pair<std::string, int32_t>> Items;  // caption, value
    int32_t Cols = 1, ColWidth = 90, RowHeight = 20, Top0 = 12;
    int32_t DefaultButtonNo = 0;
    TOrdinalSet Allowed;
    int32_t Fallback = 0;     // the button of a value without one
    int32_t ExtraHeight = 0;  // the two-axis groups are 4 pixels taller
};

// The base of the direction groups (a self-laid-out radio group).
class DirectionRadioGroupModel : public TavuRadioGroupModel {
public:
    explicit DirectionRadioGroupModel(const TDirectionGroupSpec& spec);
    const char* ClassName() const noexcept { return FClassName; }

    // The group's own visibility (loads and reads do nothing while it is hidden).
    bool Shown() const noexcept { return FShown; }
    void SetShown(bool v) {
        FShown = v;
        Show();
    }
    // Checks the first button of the value, else the fallback button; nothing while hidden.
    void SetValue(uint8_t v);
    // The value of the checked button; false (and `v` untouched) while hidden or unchecked.
    bool GetValue(uint8_t& v) const;
    template <class E>
    void GetValue(const std::function<void(E)>& setter) const {
        uint8_t v = 0;
        if (GetValue(v) && setter) setter(static_cast<E>(v));
    }
    // Stores the set and enables exactly the buttons whose value it contains.
    void SetAllowedValues(const TOrdinalSet& s);
    const TOrdinalSet& AllowedValues() const noexcept { return FAllowed; }
    // Checks the default button when none is checked.
    virtual void CheckDefault();
    int32_t DefaultButtonNo = 0;
    // The user checked a button (a checked one again is no click).
    void UserClick(int32_t index);
    // Checks button `index`; a button that becomes checked counts as a click.
    void CheckButton(int32_t index);
    void SetButtonEnabled(int32_t index, bool enabled);
    bool ButtonChecked(int32_t index) const;
    int32_t CheckedValue() const;  // -1 when none is checked

    int32_t RadioButtonLeft(int32_t index) const override;
    int32_t RadioButtonTop(int32_t index) const override;
    int32_t ColWidth() const override { return FColWidth; }
    void SetHeight(int32_t h) { FHeight = h; }
    int32_t Left = 0, Top = 0;

protected:
    const char* FClassName;
    TOrdinalSet FAllowed;
    int32_t FFallback;
    int32_t FTop0;
    bool FShown = true;
};

// The first-subtype groups (axes and axis directions).
class ImageRichtungSubType1GroupModel : public DirectionRadioGroupModel {
public:
    using DirectionRadioGroupModel::DirectionRadioGroupModel;
    void SetAllowedSubTypes1(const TOrdinalSet& s) { SetAllowedValues(s); }
};

class Xyz1RadioGroupModel : public ImageRichtungSubType1GroupModel {
public:
    Xyz1RadioGroupModel();
    void SetXyzAchse(uint8_t v) { SetValue(v); }
    bool GetXyzAchse(uint8_t& v) const { return GetValue(v); }
};
class XyRadioGroupModel : public ImageRichtungSubType1GroupModel {
public:
    XyRadioGroupModel();
    void SetXyAchse(uint8_t v) { SetValue(v); }
    bool GetXyAchse(uint8_t& v) const { return GetValue(v); }
};
class XyPmRadioGroupModel : public ImageRichtungSubType1GroupModel {
public:
    XyPmRadioGroupModel();
    void SetXyzPlusMinus(uint8_t v) { SetValue(v); }
    bool GetXyzPlusMinus(uint8_t& v) const { return GetValue(v); }
};
class XyzPlusMinusRadioGroupModel : public ImageRichtungSubType1GroupModel {
public:
    XyzPlusMinusRadioGroupModel();
    void SetXyzPlusMinus(uint8_t v) { SetValue(v); }
    bool GetXyzPlusMinus(uint8_t& v) const { return GetValue(v); }
};

// The slice kinds (values of TImageType0).
class PieSlice248XRadioGroupModel : public DirectionRadioGroupModel {
public:
    PieSlice248XRadioGroupModel();
    void SetAllowedTypes(const TOrdinalSet& s) { SetAllowedValues(s); }
    void Set248X(uint8_t v) { SetValue(v); }
    bool Get248X(uint8_t& v) const { return GetValue(v); }
    // The quarter shows the 90-degree group of the owning slice panel, the eighth the
    // 45-degree rose; half and XY slices raise their keys ("#151627_0820", "#151627_0823"),
    // anything else "#151627_0824".
    void SelectionChanged();
    SubTypePanelSliceModel* OwnerSlice = nullptr;
};

// The second-subtype groups.
class ImageRichtungSubType2GroupModel : public DirectionRadioGroupModel {
public:
    using DirectionRadioGroupModel::DirectionRadioGroupModel;
    void SetAllowedSubTypes2(const TOrdinalSet& s) { SetAllowedValues(s); }
    // The base group changed (the sender of its click).
    virtual void BaseChanged(const DirectionRadioGroupModel& /*sender*/) {}
};

// The second axis of a roof or a ship is never the axis of its base.
class Xyz2RadioGroupModel : public ImageRichtungSubType2GroupModel {
public:
    Xyz2RadioGroupModel();
    void SetXyzAchse(uint8_t v) { SetValue(v); }
    bool GetXyzAchse(uint8_t& v) const { return GetValue(v); }
    // "#140818_1736" for a sender of another class, "#140818_1738" for a value that names
    // no axis.
    void BaseChanged(const DirectionRadioGroupModel& sender) override;
};
class Kompass2RadioGroupModel : public ImageRichtungSubType2GroupModel {
public:
    Kompass2RadioGroupModel();
    void SetKompass2(uint8_t v) { SetValue(v); }
    bool GetKompass2(uint8_t& v) const { return GetValue(v); }
};
class Slice090Kompass2RadioGroupModel : public Kompass2RadioGroupModel {};
// Eight buttons on a compass rose, one per 45-degree sector counter-clockwise from the right.
class Slice045Kompass2RadioGroupModel : public ImageRichtungSubType2GroupModel {
public:
    Slice045Kompass2RadioGroupModel();
    void SetKompass2(uint8_t v) { SetValue(v); }
    bool GetKompass2(uint8_t& v) const { return GetValue(v); }
    int32_t RadioButtonLeft(int32_t index) const override;
    int32_t RadioButtonTop(int32_t index) const override;
    int32_t ColWidth() const override { return 16; }
    // The rose the group paints behind its buttons: lines and the circle's corners.
    struct TLine {
        int32_t X1, Y1, X2, Y2;
    };
    static const std::array<TLine, 4>& RoseLines();
    static constexpr int32_t RoseLeft = 67, RoseTop = 32, RoseRight = 130, RoseBottom = 95;
};

// A panel that holds the direction groups of one base shape.
class SubTypePanelModel : public ControlModel {
public:
    explicit SubTypePanelModel(const char* className, int32_t width, int32_t height);
    const char* ClassName() const noexcept { return FClassName; }
    bool Shown() const noexcept { return FShown; }
    void SetShown(bool v) {
        FShown = v;
        Show();
    }
    // Visible, and every group checks its default.
    void ShowWithDefaults();
    const std::vector<DirectionRadioGroupModel*>& Groups() const noexcept { return FGroups; }
    int32_t Left = 0, Top = 0, Width, Height;

protected:
    template <class G>
    G& Add(std::unique_ptr<G> g, int32_t left, int32_t top, int32_t width, int32_t height, const char* caption,
           int32_t defaultButton);
    std::vector<std::unique_ptr<DirectionRadioGroupModel>> FOwned;
    std::vector<DirectionRadioGroupModel*> FGroups;
    const char* FClassName;
    bool FShown = true;
};

class SubTypePanelZylinderModel : public SubTypePanelModel {
public:
    SubTypePanelZylinderModel();
    Xyz1RadioGroupModel& RgCylinderDirect;
};
class SubTypePanelPyramidModel : public SubTypePanelModel {
public:
    SubTypePanelPyramidModel();
    XyzPlusMinusRadioGroupModel& RgPyramidBase;
};
class SubTypePanelCapriSunModel : public SubTypePanelModel {
public:
    SubTypePanelCapriSunModel();
    XyzPlusMinusRadioGroupModel& RgCapriSunBase;
    Xyz2RadioGroupModel& RgCapriSunTopLine;
};
class SubTypePanelShipModel : public SubTypePanelModel {
public:
    SubTypePanelShipModel();
    Xyz1RadioGroupModel& RgShipBase;
    Xyz2RadioGroupModel& RgShipRichtung;
};
class SubTypePanelKeilModel : public SubTypePanelModel {
public:
    SubTypePanelKeilModel();
    Xyz1RadioGroupModel& RgKeilBase;
    Kompass2RadioGroupModel& RgKeilKompass;
};
class SubTypePanelSliceModel : public SubTypePanelModel {
public:
    SubTypePanelSliceModel();
    PieSlice248XRadioGroupModel& RgSliceBase;
    Xyz1RadioGroupModel& RgSliceDir;
    Slice045Kompass2RadioGroupModel& RgSliceKompass_045;
    Slice090Kompass2RadioGroupModel& RgSliceKompass_090;
};

// The base shapes: eleven items in one column; each item may show a sub-type panel.
class ImageType0RadioGroupModel : public DirectionRadioGroupModel {
public:
    ImageType0RadioGroupModel();
    int32_t RadioButtonLeft(int32_t) const override { return 4; }
    int32_t RadioButtonTop(int32_t index) const override;
    void SetAllowedTypes(const TOrdinalSet& s) { SetAllowedValues(s); }
    // Nothing while hidden; the slice kinds show as "PieSlice"; no fallback.
    void SetDataIType(uint8_t type);
    bool GetDataIType(uint8_t& type) const { return GetValue(type); }
    void ButtonClick(int32_t index) override;
    // Hides every sub-panel, then shows (with defaults) the one of the checked item.
    void ShowSubPanel();
    std::array<SubTypePanelModel*, 11> SubPanel{};
};

// The image type of an element with the six sub-type panels.
class ImageTypePanelModel : public ControlModel {
public:
    ImageTypePanelModel();
    static constexpr int32_t kWidth = 450, kHeight = 250;

    ImageType0RadioGroupModel RgImageType0;
    SubTypePanelZylinderModel PZylinder;
    SubTypePanelPyramidModel PPyramid;
    SubTypePanelCapriSunModel PCapriSun;
    SubTypePanelShipModel PShip;
    SubTypePanelKeilModel PKeil;
    SubTypePanelSliceModel PSlice;
    std::array<SubTypePanelModel*, 6> SubPanels() { return {&PZylinder, &PPyramid, &PCapriSun, &PShip, &PKeil, &PSlice}; }

    // The panel's own visibility (a hidden or disabled panel ignores reads and writes).
    bool Shown() const noexcept { return FShown; }
    void SetShown(bool v) {
        FShown = v;
        Show();
    }

    // Loads the groups of the type; lines, multi-lines and user shapes allow only their
    // own base type, the other shapes lose lines and multi-lines. "#150626_0813 Not
    // implemented yet" for an XY slice. The type is the reference of SetDummy.
    void SetImageTypeData(const TImageTypeRec& r);
    // Only while shown and enabled: the type from the groups (kept for GetDummy).
    bool GetImageTypeData(TImageTypeRec& r);
    void GetImageTypeData(const std::function<void(const TImageTypeRec&)>& setter);
    // Compares a further object's type with the loaded one; the differing part turns mixed.
    void SetDummy(const TImageTypeRec& further);
    // Writes the type read back into a further object, unless the part in which the two
    // differ was left mixed.
    void GetDummy(const TImageTypeRec& further, const std::function<void(const TImageTypeRec&)>& setter) const;
    void SetAllowedImageTypes(const TOrdinalSet& s) { RgImageType0.SetAllowedTypes(s); }
    void SetForbiddenImageTypes(const TOrdinalSet& s) { SetAllowedImageTypes(GetAllowedImageTypes().Minus(s)); }
    TOrdinalSet GetAllowedImageTypes() const { return RgImageType0.AllowedValues(); }
    const TImageTypeRec& OriType() const noexcept { return FOriType; }
    const TImageTypeRec& ChgType() const noexcept { return FChgType; }

private:
    DirectionRadioGroupModel* FirstSubTypeGroup(uint8_t type);
    DirectionRadioGroupModel* SecondSubTypeGroup(uint8_t type);
    const DirectionRadioGroupModel* FirstSubTypeGroup(uint8_t type) const;
    const DirectionRadioGroupModel* SecondSubTypeGroup(uint8_t type) const;
    SubTypePanelModel* SubPanelOf(uint8_t type);
    TImageTypeRec FOriType;
    TImageTypeRec FChgType;
    bool FShown = true;
};

}  // namespace korvex::controls
