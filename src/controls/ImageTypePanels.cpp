/*
 * Lets the user pick the shape of an image and its orientation through radio groups whose buttons
 * carry enum values as tags. A record enters through SetImageTypeData: the shape group checks its
 * button and shows the matching sub-panel, whose groups then take the two sub-types. CheckButton
 * starts the click handlers on a change, and these adjust dependent groups, for instance by
 * barring the axis the base uses. GetImageTypeData collects the checked tags into a record again.
 * For a multi-selection, SetDummy clears a part that differs from the loaded record, and GetDummy
 * offers the record last read to the further objects.
 */
#include "controls/ImageTypePanels.h"

#include "core/MakroException.h"

namespace korvex::controls {

// ---- the direction-group family -----------------------------------------------------------------

DirectionRadioGroupModel::DirectionRadioGroupModel(const TDirectionGroupSpec& spec)
    : FClassName(spec.ClassName), FAllowed(spec.Allowed), FFallback(spec.Fallback), FTop0(spec.Top0) {
    DefaultButtonNo = spec.DefaultButtonNo;
    FColCount = spec.Cols;
    FColWidth = spec.ColWidth;
    FRowHeight = spec.RowHeight;
    // The base's CreateButtons places through the virtual position functions, which a
    // constructor reaches only at this class's level: the positions are set again below.
    FButtons.clear();
    for (const auto& [text, tag] : spec.Items) {
        Button b;
        b.Text = b.Caption = text;
        b.Tag = tag;
        FButtons.push_back(b);
    }
    // Items fill the grid row by row. With three columns of 90 and rows of 20 starting at 12, item
    // 4 lands in column 1 of row 1, at left 90 + 4 = 94 and top 20 + 12 = 32. The column count
    // must not be zero, since it divides here.
    const int32_t last = static_cast<int32_t>(FButtons.size()) - 1;
    for (int32_t i = 0; i <= last; ++i) {
        auto& b = FButtons[static_cast<size_t>(i)];
        b.Left = (i % FColCount) * FColWidth + 4;
        b.Top = FRowHeight * (i / FColCount) + FTop0;
        b.Width = FColWidth - 2;
    }
    // The last button marks the right and lower edge, which needs a full last row. Six items in
    // such a grid put it at (184, 32), so without extra height the group becomes 184 + 90 + 4 =
    // 278 wide and 32 + 20 + 4 = 56 high.
    if (last >= 0) {
        FHeight = FButtons.back().Top + FRowHeight + 4 + spec.ExtraHeight;
        FWidth = FButtons.back().Left + FColWidth + 4;
    }
}

// The constructor repeats this formula and that of RadioButtonTop, so a change to the grid has to
// be made in both places.
int32_t DirectionRadioGroupModel::RadioButtonLeft(int32_t index) const { return (index % FColCount) * FColWidth + 4; }

int32_t DirectionRadioGroupModel::RadioButtonTop(int32_t index) const {
    return FRowHeight * (index / FColCount) + FTop0;
}

bool DirectionRadioGroupModel::ButtonChecked(int32_t index) const {
    const Button* b = RaBuByIdx(index);
    return b && b->Checked;
}

int32_t DirectionRadioGroupModel::CheckedValue() const {
    const int32_t i = GetItemIndex();
    return i < 0 ? -1 : FButtons[static_cast<size_t>(i)].Tag;
}

void DirectionRadioGroupModel::CheckButton(int32_t index) {
    if (index < 0 || index >= static_cast<int32_t>(FButtons.size())) return;
    // The old state has to be read before SetItemIndex overwrites it. ButtonClick then runs just
    // for a real change, so loading the value already set starts no handler. Enabled is not looked
    // at here, which lets code check a button that the user cannot.
    const bool was = FButtons[static_cast<size_t>(index)].Checked;
    SetItemIndex(index);
    if (!was) ButtonClick(index);
}

void DirectionRadioGroupModel::SetButtonEnabled(int32_t index, bool enabled) {
    if (index < 0 || index >= static_cast<int32_t>(FButtons.size())) return;
    FButtons[static_cast<size_t>(index)].Enabled = enabled;
    Show();
}

void DirectionRadioGroupModel::SetValue(uint8_t v) {
    // A hidden group takes no value, so a caller has to show it before loading it.
    if (!FShown) return;
    for (size_t i = 0; i < FButtons.size(); ++i)
        if (FButtons[i].Tag == v) {
            CheckButton(static_cast<int32_t>(i));
            return;
        }
    // A value that no button carries selects the fallback button; CheckButton ignores that index
    // if it is out of range.
    CheckButton(FFallback);
}

// Leaves v untouched when it returns false, so the caller's default survives a hidden group or an
// empty choice.
bool DirectionRadioGroupModel::GetValue(uint8_t& v) const {
    if (!FShown) return false;
    const int32_t tag = CheckedValue();
    if (tag < 0) return false;
    v = static_cast<uint8_t>(tag);
    return true;
}

void DirectionRadioGroupModel::SetAllowedValues(const TOrdinalSet& s) {
    FAllowed = s;
    for (auto& b : FButtons) b.Enabled = s.Contains(static_cast<uint32_t>(b.Tag));
    Show();
}

void DirectionRadioGroupModel::CheckDefault() {
    // A loaded or clicked choice wins over the default.
    if (GetItemIndex() < 0) CheckButton(DefaultButtonNo);
}

void DirectionRadioGroupModel::UserClick(int32_t index) {
    if (index < 0 || index >= static_cast<int32_t>(FButtons.size()) || !FButtons[static_cast<size_t>(index)].Enabled ||
        !Enabled())
        return;
    CheckButton(index);
}

// ---- the members ----------------------------------------------------------------------------------

namespace {

TDirectionGroupSpec Xyz1Spec() {
    return {"TXyz1RadioGroup", {{"X-Achse", st1XAchse}, {"Y-Achse", st1YAchse}, {"Z-Achse", st1ZAchse}},
            3, 90, 20, 12, 2, {st1XAchse, st1YAchse, st1ZAchse}, 2, 0};
}

}  // namespace

Xyz1RadioGroupModel::Xyz1RadioGroupModel() : ImageRichtungSubType1GroupModel(Xyz1Spec()) {}

XyRadioGroupModel::XyRadioGroupModel()
    : ImageRichtungSubType1GroupModel(
          {"TXyRadioGroup", {{"X-Achse", st1XAchse}, {"Y-Achse", st1YAchse}}, 2, 90, 20, 16, 0, {st1XAchse, st1YAchse}, 0, 4}) {}

XyPmRadioGroupModel::XyPmRadioGroupModel()
    : ImageRichtungSubType1GroupModel({"TXyPmRadioGroup",
                                       {{"X nach links", st1Xm}, {"X nach rechts", st1Xp}, {"Y nach vorn", st1Ym},
                                        {"Y nach hinten", st1Yp}},
                                       2, 90, 20, 16, 0, {st1Xp, st1Xm, st1Yp, st1Ym}, 0, 4}) {}

// The item order puts the plus directions in the upper row and the minus direction of the same
// axis below each. Defaults are given as indices into this order, so reordering the items changes
// them: index 2 is "Z nach oben".
XyzPlusMinusRadioGroupModel::XyzPlusMinusRadioGroupModel()
    : ImageRichtungSubType1GroupModel({"TXyzPlusMinusRadioGroup",
                                       {{"X nach rechts", st1Xp}, {"Y nach hinten", st1Yp}, {"Z nach oben", st1Zp},
                                        {"X nach links", st1Xm}, {"Y nach vorn", st1Ym}, {"Z nach unten", st1Zm}},
                                       3, 90, 20, 12, 0, {st1Xp, st1Xm, st1Yp, st1Ym, st1Zm, st1Zp}, 2, 0}) {}

PieSlice248XRadioGroupModel::PieSlice248XRadioGroupModel()
    : DirectionRadioGroupModel({"TPieSlice_2_4_8_X_RadioGroup",
                                {{"1/2 Torte", itPieSlice2}, {"1/4 Torte", itPieSlice4}, {"1/8 Torte", itPieSlice8},
                                 {"XY grd Torte", itPieSliceX}},
                                4, 85, 20, 12, 1, {itPieSlice4, itPieSlice8}, 1, 0}) {
    OnButtonClick = [this](int32_t) { SelectionChanged(); };
}

void PieSlice248XRadioGroupModel::SelectionChanged() {
    // Both compass groups sit at the same spot (8, 77) of the slice panel, so showing one goes
    // with hiding the other. The half pie, the XY kind and an empty choice end in an exception.
    switch (CheckedValue()) {
        case itPieSlice4:
            if (OwnerSlice) {
                OwnerSlice->RgSliceKompass_090.SetShown(true);
                OwnerSlice->RgSliceKompass_045.SetShown(false);
            }
            return;
        case itPieSlice8:
            if (OwnerSlice) {
                OwnerSlice->RgSliceKompass_045.SetShown(true);
                OwnerSlice->RgSliceKompass_090.SetShown(false);
            }
            return;
        case itPieSlice2: throw EMakroException("#151627_0820");
        case itPieSliceX: throw EMakroException("#151627_0823");
        default: throw EMakroException("#151627_0824");
    }
}

Xyz2RadioGroupModel::Xyz2RadioGroupModel()
    : ImageRichtungSubType2GroupModel({"TXyz2RadioGroup",
                                       {{"X-Achse", st2XAchse}, {"Y-Achse", st2YAchse}, {"Z-Achse", st2ZAchse}},
                                       3, 90, 20, 12, 2, {st2XAchse, st2YAchse, st2ZAchse}, 0, 0}) {}

void Xyz2RadioGroupModel::BaseChanged(const DirectionRadioGroupModel& sender) {
    if (!dynamic_cast<const Xyz1RadioGroupModel*>(&sender) && !dynamic_cast<const XyzPlusMinusRadioGroupModel*>(&sender))
        throw EMakroException("#140818_1736\r\nNot implemented yet");
    // The axis the base lies in is barred here; a choice on it moves to the next axis.
    int32_t barred = -1, moveTo = -1;
    // Indices follow the item order X, Y, Z, and the step to the next axis wraps around. With a
    // base of st1Ym the Y button (1) is disabled and a checked Y moves to Z (2); with a Z base a
    // checked Z moves to X (0). A sender without a choice gives -1 and raises the exception.
    switch (sender.CheckedValue()) {
        case st1XAchse: case st1Xp: case st1Xm: barred = 0; moveTo = 1; break;
        case st1YAchse: case st1Yp: case st1Ym: barred = 1; moveTo = 2; break;
        case st1ZAchse: case st1Zm: case st1Zp: barred = 2; moveTo = 0; break;
        default: throw EMakroException("#140818_1738\r\nNot implemented yet");
    }
    for (int32_t i = 0; i < 3; ++i) SetButtonEnabled(i, i != barred);
    if (ButtonChecked(barred)) CheckButton(moveTo);
}

namespace {

// Two columns place the corners as on a map, with the northern pair in the upper row.
TDirectionGroupSpec KompassSpec(const char* name) {
    return {name, {{"NordWest", st2_NW}, {"NordOst", st2_NO}, {"SüdWest", st2_SW}, {"SüdOst", st2_SO}},
            2, 100, 40, 16, 2, {st2_NW, st2_NO, st2_SW, st2_SO}, 2, 0};
}

TDirectionGroupSpec Slice045Spec() {
    TDirectionGroupSpec s{"TSlice045Kompass2RadioGroup", {}, 8, 16, 20, 12, 1, {}, 1, 0};
    for (int32_t i = 0; i < 8; ++i) {
        // The tags are computed, so the eight enum values from st2Bow000 on have to be
        // consecutive.
        s.Items.emplace_back(std::to_string(i), st2Bow000 + i);
        s.Allowed.Include(static_cast<uint32_t>(st2Bow000 + i));
    }
    return s;
}

// Left and top of the eight buttons, from the upper right counterclockwise. Buttons i and i + 4
// face each other across (91, 55): for 0 and 4, (130 + 52) / 2 = 91 and (39 + 71) / 2 = 55.
constexpr int32_t kRose[8][2] = {{130, 39}, {107, 16}, {75, 16}, {52, 39}, {52, 71}, {75, 94}, {107, 94}, {130, 71}};

}  // namespace

Kompass2RadioGroupModel::Kompass2RadioGroupModel() : ImageRichtungSubType2GroupModel(KompassSpec("TKompass2RadioGroup")) {}

Slice045Kompass2RadioGroupModel::Slice045Kompass2RadioGroupModel() : ImageRichtungSubType2GroupModel(Slice045Spec()) {
    // The overrides of this class are not reachable while the base constructor runs, so that one
    // lays the buttons out as a grid. The rose places are written over it here, from the same
    // table the overrides return.
    for (size_t i = 0; i < FButtons.size(); ++i) {
        FButtons[i].Left = kRose[i][0];
        FButtons[i].Top = kRose[i][1];
        FButtons[i].Width = 16;
    }
    FWidth = 300;
    FHeight = 100;
}

int32_t Slice045Kompass2RadioGroupModel::RadioButtonLeft(int32_t index) const {
    return index >= 0 && index < 8 ? kRose[index][0] : 0;
}

int32_t Slice045Kompass2RadioGroupModel::RadioButtonTop(int32_t index) const {
    return index >= 0 && index < 8 ? kRose[index][1] : 0;
}

const std::array<Slice045Kompass2RadioGroupModel::TLine, 4>& Slice045Kompass2RadioGroupModel::RoseLines() {
    // Four lines crossing near (98, 63) cut the rose into eight sectors, one for each button.
    static const std::array<TLine, 4> lines{{{98, 32, 98, 94}, {67, 63, 129, 63}, {77, 42, 120, 85}, {119, 42, 76, 85}}};
    return lines;
}

// ---- sub-type panels --------------------------------------------------------------------------------

SubTypePanelModel::SubTypePanelModel(const char* className, int32_t width, int32_t height)
    : Width(width), Height(height), FClassName(className) {}

template <class G>
G& SubTypePanelModel::Add(std::unique_ptr<G> g, int32_t left, int32_t top, int32_t width, int32_t height,
                          const char* caption, int32_t defaultButton) {
    // The reference is taken before g is moved away. It stays valid while FOwned grows, because
    // the vector moves the pointers and not the groups; the reference members of the derived
    // panels depend on that.
    G& ref = *g;
    ref.Left = left;
    ref.Top = top;
    ref.SetWidth(width);
    ref.SetHeight(height);
    ref.Caption = caption;
    ref.DefaultButtonNo = defaultButton;
    ref.SetAllowedAmorphs({});
    FGroups.push_back(&ref);
    FOwned.push_back(std::move(g));
    return ref;
}

void SubTypePanelModel::ShowWithDefaults() {
    SetShown(true);
    // Groups take their defaults in the order they were added. In the ship panel the base comes
    // first: its default Z (2) bars Z in the direction group, which then takes X (0).
    for (DirectionRadioGroupModel* g : FGroups) g->CheckDefault();
}

// The heights of the table; the group computes its own width and height from its items,
// the form's sizes override the width.
SubTypePanelZylinderModel::SubTypePanelZylinderModel()
    : SubTypePanelModel("TSubTypePanelZylinder", 298, 81),
      RgCylinderDirect(Add(std::make_unique<Xyz1RadioGroupModel>(), 8, 5, 281, 36, "Richtung", 2)) {}

SubTypePanelPyramidModel::SubTypePanelPyramidModel()
    : SubTypePanelModel("TSubTypePanelPyramid", 299, 79),
      RgPyramidBase(Add(std::make_unique<XyzPlusMinusRadioGroupModel>(), 8, 8, 281, 56, "Base Plane", 2)) {}

SubTypePanelCapriSunModel::SubTypePanelCapriSunModel()
    : SubTypePanelModel("TSubTypePanelCapriSun", 299, 118),
      RgCapriSunBase(Add(std::make_unique<XyzPlusMinusRadioGroupModel>(), 10, 8, 281, 56, "Base Plane", 2)),
      RgCapriSunTopLine(Add(std::make_unique<Xyz2RadioGroupModel>(), 13, 72, 278, 36, "Top Line", 0)) {
    // Attached once both groups exist, since the handler reads one and changes the other. It
    // captures the panel's address, so the panel must stay where it is.
    RgCapriSunBase.OnButtonClick = [this](int32_t) { RgCapriSunTopLine.BaseChanged(RgCapriSunBase); };
}

SubTypePanelShipModel::SubTypePanelShipModel()
    : SubTypePanelModel("TSubTypePanelShip", 298, 93),
      RgShipBase(Add(std::make_unique<Xyz1RadioGroupModel>(), 8, 5, 281, 36, "Base Plane", 2)),
      RgShipRichtung(Add(std::make_unique<Xyz2RadioGroupModel>(), 10, 47, 281, 36, "Direction", 0)) {
    RgShipBase.OnButtonClick = [this](int32_t) { RgShipRichtung.BaseChanged(RgShipBase); };
}

SubTypePanelKeilModel::SubTypePanelKeilModel()
    : SubTypePanelModel("TSubTypePanelKeil", 298, 127),
      RgKeilBase(Add(std::make_unique<Xyz1RadioGroupModel>(), 8, 5, 281, 36, "Base Plane", 2)),
      RgKeilKompass(Add(std::make_unique<Kompass2RadioGroupModel>(), 40, 47, 208, 74, "Edge", 2)) {
    RgKeilBase.OnButtonClick = [this](int32_t) { RgKeilKompass.BaseChanged(RgKeilBase); };
}

SubTypePanelSliceModel::SubTypePanelSliceModel()
    : SubTypePanelModel("TSubTypePanelSlice", 370, 208),
      RgSliceBase(Add(std::make_unique<PieSlice248XRadioGroupModel>(), 8, 5, 348, 36, "Bow Type", 1)),
      RgSliceDir(Add(std::make_unique<Xyz1RadioGroupModel>(), 8, 30, 281, 36, "Richtung", 2)),
      RgSliceKompass_045(Add(std::make_unique<Slice045Kompass2RadioGroupModel>(), 8, 77, 208, 118, "Bow Orientation", 2)),
      RgSliceKompass_090(Add(std::make_unique<Slice090Kompass2RadioGroupModel>(), 8, 77, 208, 78, "Edge", 2)) {
    // Set after the groups exist, since SelectionChanged follows this pointer to both compasses;
    // while it is null, no compass is switched.
    RgSliceBase.OwnerSlice = this;
}

// ---- the base shapes ------------------------------------------------------------------------------

ImageType0RadioGroupModel::ImageType0RadioGroupModel()
    : DirectionRadioGroupModel({"TImageType0RadioGroup",
                                {{"Quad", itQuad}, {"Cylinder", itZylinder}, {"Pyramid", itPyramid}, {"Roof", itCapriSun},
                                 {"Stub", itStumpf}, {"Ship", itShip}, {"Wedge", itKeil}, {"PieSlice", itPieSlice},
                                 {"Line", itLine}, {"MultiLine", itMultiLine}, {"User Shape", itSimShape}},
                                1, 80, 18, 12, 0,
                                {itQuad, itLine, itKeil, itPyramid, itCapriSun, itMultiLine, itZylinder, itStumpf, itShip,
                                 itPieSlice, itPieSlice2, itPieSlice4, itPieSlice8, itPieSliceX},
                                -1, 0}) {
    for (size_t i = 0; i < FButtons.size(); ++i) {
        FButtons[i].Left = 4;
        FButtons[i].Top = RadioButtonTop(static_cast<int32_t>(i));
    }
}

int32_t ImageType0RadioGroupModel::RadioButtonTop(int32_t index) const {
    // Indices 0 to 10 give 12 to 192.
    return index >= 0 && index <= 10 ? 12 + 18 * index : 18;
}

void ImageType0RadioGroupModel::SetDataIType(uint8_t type) {
    if (!FShown) return;
    // The pie kinds have no button of their own here, so they are folded into itPieSlice and the
    // kind is chosen in the slice panel. The comparison needs the enum values from itPieSlice2 to
    // itPieSliceX to be contiguous, with no other shape among them.
    if (type >= itPieSlice2 && type <= itPieSliceX) type = itPieSlice;
    for (size_t i = 0; i < FButtons.size(); ++i)
        if (FButtons[i].Tag == type) {
            CheckButton(static_cast<int32_t>(i));
            break;
        }
    // CheckButton leads here just when the choice changes; this call also brings up the sub-panel
    // of a shape that was already checked.
    ShowSubPanel();
}

void ImageType0RadioGroupModel::ButtonClick(int32_t index) {
    DirectionRadioGroupModel::ButtonClick(index);
    ShowSubPanel();
}

void ImageType0RadioGroupModel::ShowSubPanel() {
    // Hiding is a pass of its own because one panel can serve two buttons: the pyramid panel
    // stands at index 2 (Pyramid) and 4 (Stub). In a single pass a checked Pyramid would show it
    // at 2, and the unchecked Stub would hide it again at 4.
    for (SubTypePanelModel* p : SubPanel)
        if (p) p->SetShown(false);
    for (size_t i = 0; i < SubPanel.size() && i < FButtons.size(); ++i) {
        SubTypePanelModel* p = SubPanel[i];
        if (!p || !FButtons[i].Checked) continue;
        p->ShowWithDefaults();
        // With the group at (8, 8) and 111 wide, the panel goes to left 8 + 111 + 8 = 127 and top
        // 12, replacing the place ImageTypePanelModel gave it.
        p->Top = Top + 4;
        p->Left = Left + Width() + 8;
    }
}

// ---- the image-type panel -------------------------------------------------------------------------

ImageTypePanelModel::ImageTypePanelModel() {
    PZylinder.Top = 8, PZylinder.Left = 120;
    PPyramid.Top = 16, PPyramid.Left = 128;
    PCapriSun.Top = 24, PCapriSun.Left = 136;
    PShip.Top = 32, PShip.Left = 144;
    PKeil.Top = 40, PKeil.Left = 152;
    PSlice.Top = 40, PSlice.Left = 152;
    RgImageType0.Left = 8;
    RgImageType0.Top = 8;
    RgImageType0.SetWidth(111);
    RgImageType0.Caption = "Form des Bildes";
    // The entries run parallel to the buttons of the shape group, so adding or moving a shape
    // needs the same change here and, by type, in SubPanelOf. The pointers aim at members of this
    // object, so a copied or moved panel would point into the old one.
    RgImageType0.SubPanel = {nullptr, &PZylinder, &PPyramid, &PCapriSun, &PPyramid, &PShip, &PKeil, &PSlice,
                             nullptr, nullptr,    nullptr};
}

SubTypePanelModel* ImageTypePanelModel::SubPanelOf(uint8_t type) {
    switch (type) {
        case itZylinder: return &PZylinder;
        case itPyramid: case itStumpf: return &PPyramid;
        case itCapriSun: return &PCapriSun;
        case itShip: return &PShip;
        case itKeil: return &PKeil;
        case itPieSlice: case itPieSlice2: case itPieSlice4: case itPieSlice8: case itPieSliceX: return &PSlice;
        default: return nullptr;
    }
}

const DirectionRadioGroupModel* ImageTypePanelModel::FirstSubTypeGroup(uint8_t type) const {
    // The mapping is kept once, in the non-const form, which takes the address of a member and
    // changes nothing.
    return const_cast<ImageTypePanelModel*>(this)->FirstSubTypeGroup(type);
}

const DirectionRadioGroupModel* ImageTypePanelModel::SecondSubTypeGroup(uint8_t type) const {
    return const_cast<ImageTypePanelModel*>(this)->SecondSubTypeGroup(type);
}

// Pie records count by their kind: the four kinds share the direction group, while plain
// itPieSlice yields null.
DirectionRadioGroupModel* ImageTypePanelModel::FirstSubTypeGroup(uint8_t type) {
    switch (type) {
        case itKeil: return &PKeil.RgKeilBase;
        case itPyramid: case itStumpf: return &PPyramid.RgPyramidBase;
        case itCapriSun: return &PCapriSun.RgCapriSunBase;
        case itZylinder: return &PZylinder.RgCylinderDirect;
        case itShip: return &PShip.RgShipBase;
        case itPieSlice2: case itPieSlice4: case itPieSlice8: case itPieSliceX: return &PSlice.RgSliceDir;
        default: return nullptr;
    }
}

// Null means the shape has no second group; of the pie kinds, the quarter and the eighth each have
// their own compass.
DirectionRadioGroupModel* ImageTypePanelModel::SecondSubTypeGroup(uint8_t type) {
    switch (type) {
        case itKeil: return &PKeil.RgKeilKompass;
        case itCapriSun: return &PCapriSun.RgCapriSunTopLine;
        case itShip: return &PShip.RgShipRichtung;
        case itPieSlice4: return &PSlice.RgSliceKompass_090;
        case itPieSlice8: return &PSlice.RgSliceKompass_045;
        default: return nullptr;
    }
}

void ImageTypePanelModel::SetImageTypeData(const TImageTypeRec& r) {
    // The shape comes first: it shows the sub-panel and fills empty groups with defaults, which
    // the sub-types of the record then overwrite.
    RgImageType0.SetDataIType(r.IType);
    static const TOrdinalSet lines{itLine, itMultiLine};
    switch (r.IType) {
        case itQuad: SetForbiddenImageTypes(lines); break;
        case itZylinder:
            PZylinder.RgCylinderDirect.SetXyzAchse(r.ISubType1);
            SetForbiddenImageTypes(lines);
            break;
        case itPyramid:
        case itStumpf:
            PPyramid.RgPyramidBase.SetXyzPlusMinus(r.ISubType1);
            SetForbiddenImageTypes(lines);
            break;
        case itCapriSun:
            // The base goes first because its handler may bar an axis and move the top line; the
            // stored top line then has the last word.
            PCapriSun.RgCapriSunBase.SetXyzPlusMinus(r.ISubType1);
            PCapriSun.RgCapriSunTopLine.SetXyzAchse(r.ISubType2);
            SetForbiddenImageTypes(lines);
            break;
        case itShip:
            PShip.RgShipBase.SetXyzAchse(r.ISubType1);
            PShip.RgShipRichtung.SetXyzAchse(r.ISubType2);
            SetForbiddenImageTypes(lines);
            break;
        case itKeil:
            PKeil.RgKeilBase.SetXyzAchse(r.ISubType1);
            PKeil.RgKeilKompass.SetKompass2(r.ISubType2);
            SetForbiddenImageTypes(lines);
            break;
        case itPieSlice2:
        case itPieSlice4:
        case itPieSlice8:
            // Choosing the kind starts SelectionChanged, which shows the fitting compass. This has
            // to precede the compass value, because a hidden group ignores SetValue.
            PSlice.RgSliceBase.Set248X(r.IType);
            PSlice.RgSliceDir.SetXyzAchse(r.ISubType1);
            if (r.IType == itPieSlice4) PSlice.RgSliceKompass_090.SetKompass2(r.ISubType2);
            if (r.IType == itPieSlice8) PSlice.RgSliceKompass_045.SetKompass2(r.ISubType2);
            SetForbiddenImageTypes(lines);
            break;
        case itLine: SetAllowedImageTypes({itLine}); break;
        case itMultiLine: SetAllowedImageTypes({itMultiLine}); break;
        case itSimShape: SetAllowedImageTypes({itSimShape}); break;
        case itPieSliceX: throw EMakroException("#150626_0813 Not implemented yet");
        default: break;
    }
    // Stored after the switch, so an exception above leaves the earlier reference for SetDummy in
    // place.
    FOriType = r;
    Show();
}

bool ImageTypePanelModel::GetImageTypeData(TImageTypeRec& out) {
    if (!FShown || !Enabled()) return false;
    TImageTypeRec r;
    uint8_t v = 0;
    if (RgImageType0.GetDataIType(v)) r.IType = v;
    // A group that gives no value leaves the field at its default from TImageTypeRec.
    auto read = [](const DirectionRadioGroupModel& g, uint8_t& field) {
        uint8_t x = 0;
        if (g.GetValue(x)) field = x;
    };
    switch (r.IType) {
        case itKeil: read(PKeil.RgKeilBase, r.ISubType1), read(PKeil.RgKeilKompass, r.ISubType2); break;
        case itPyramid: case itStumpf: read(PPyramid.RgPyramidBase, r.ISubType1); break;
        case itCapriSun: read(PCapriSun.RgCapriSunBase, r.ISubType1), read(PCapriSun.RgCapriSunTopLine, r.ISubType2); break;
        case itZylinder: read(PZylinder.RgCylinderDirect, r.ISubType1); break;
        case itShip: read(PShip.RgShipBase, r.ISubType1), read(PShip.RgShipRichtung, r.ISubType2); break;
        case itPieSlice: {
            uint8_t kind = 0;
            // The shape group knows just itPieSlice, so the chosen kind replaces it before the
            // sub-types are read.
            if (PSlice.RgSliceBase.Get248X(kind)) r.IType = kind;
            if (r.IType == itPieSlice4) read(PSlice.RgSliceDir, r.ISubType1), read(PSlice.RgSliceKompass_090, r.ISubType2);
            if (r.IType == itPieSlice8) read(PSlice.RgSliceDir, r.ISubType1), read(PSlice.RgSliceKompass_045, r.ISubType2);
            if (r.IType == itPieSliceX) throw EMakroException("#150626_0813 Not implemented yet");
            break;
        }
        default: break;
    }
    // GetDummy compares further records with this copy, so a read has to come before it.
    FChgType = r;
    out = r;
    return true;
}

void ImageTypePanelModel::GetImageTypeData(const std::function<void(const TImageTypeRec&)>& setter) {
    TImageTypeRec r;
    if (GetImageTypeData(r) && setter) setter(r);
}

// Type, first and second sub-type are compared in this order, and the first difference decides. A
// loaded ship with X and Y against a further ship with Z and Y clears the base group and leaves
// the shape and the direction checked.
void ImageTypePanelModel::SetDummy(const TImageTypeRec& further) {
    // A line among the further objects disables the whole panel, after which neither
    // GetImageTypeData nor GetDummy writes anything back.
    if (further.IType == itLine || further.IType == itMultiLine) {
        RgImageType0.SetItemIndex(-1);
        SetAllowedImageTypes({});
        SetEnabled(false);
    } else if (further.IType != FOriType.IType) {
        RgImageType0.SetItemIndex(-1);
        // The shape is cleared without CheckButton, which would lead to ShowSubPanel, so the
        // sub-panels are hidden here.
        for (SubTypePanelModel* p : SubPanels()) p->SetShown(false);
    } else if (further.ISubType1 != FOriType.ISubType1) {
        if (DirectionRadioGroupModel* g = FirstSubTypeGroup(FOriType.IType)) g->SetItemIndex(-1);
    } else if (further.ISubType2 != FOriType.ISubType2) {
        if (DirectionRadioGroupModel* g = SecondSubTypeGroup(FOriType.IType)) g->SetItemIndex(-1);
    }
    Show();
}

void ImageTypePanelModel::GetDummy(const TImageTypeRec& further,
                                   const std::function<void(const TImageTypeRec&)>& setter) const {
    if (!FShown || !Enabled()) return;
    // The further object gets the whole record last read, but only if the first part in which the
    // two differ has a choice. After reading a ship with X and Y, a further ship with Z and Y gets
    // it while a base is checked; with the base left empty it keeps its own record. Equal records
    // write nothing.
    bool write = false;
    const uint8_t t = FChgType.IType;
    if (t != further.IType) {
        write = RgImageType0.GetItemIndex() >= 0;
    } else if (FChgType.ISubType1 != further.ISubType1) {
        const DirectionRadioGroupModel* g = FirstSubTypeGroup(t);
        const SubTypePanelModel* p = const_cast<ImageTypePanelModel*>(this)->SubPanelOf(t);
        write = g && p && p->Shown() && g->GetItemIndex() >= 0;
    } else if (FChgType.ISubType2 != further.ISubType2) {
        switch (t) {
            // These shapes have no second group, so a difference in the second sub-type alone is
            // not written.
            case itQuad: case itPyramid: case itZylinder: case itStumpf: case itSimShape: break;
            case itKeil: case itCapriSun: case itShip: case itPieSlice4: case itPieSlice8: {
                const DirectionRadioGroupModel* g = SecondSubTypeGroup(t);
                write = g && g->GetItemIndex() >= 0;
                break;
            }
            case itPieSlice2: throw EMakroException("#150626_0820 Not implemented yet");
            case itPieSliceX: throw EMakroException("#150626_0823 Not implemented yet");
            default: throw EMakroException("#150626_0824 Wrong ImageType");
        }
    }
    if (write && setter) setter(FChgType);
}

}  // namespace korvex::controls
