/*
 * Edits a 16-bit window filter and an anchor choice on three axes, for one element or several at
 * once. Both panels load the first object's value, make undecided what differs in further objects,
 * and change in those objects only what is still decided. The filter works on plain words that the
 * caller fetches and stores, while the anchor panel reads and writes the elements itself. Loading
 * comes first, because the filter's change flag and the anchor comparison rest on what it stored.
 */
#include "controls/FilterAnker.h"

#include "core/platform/MainFormMessages.h"
#include "core/platform/MessageQueue.h"
#include "plant/Modul.h"
#include "views/VisuGlobals.h"

namespace korvex::controls {

FilterPanelModel::FilterPanelModel() {
    for (int32_t i = 0; i < kBoxes; ++i) FCaptions[static_cast<size_t>(i)] = std::to_string(i + 1);
}

void FilterPanelModel::SetFilterData(uint16_t filter, uint16_t gray, bool isDummy) {
    FFilterSave = filter;
    const auto& names = GrafNames();
    for (int32_t i = 0; i < kBoxes; ++i) {
        auto& box = Box(i);
        FCaptions[static_cast<size_t>(i)] = names[static_cast<size_t>(i)];
        box.ChickBoolData((filter >> i) & 1u);
        // The bit is loaded before the box is grayed, and `gray` counts for nothing unless
        // `isDummy` is set.
        if (isDummy && ((gray >> i) & 1u)) box.IsDummy();
    }
    Show();
}

uint16_t FilterPanelModel::GetFilterData(uint16_t /*filter*/, uint16_t& gray) {
    uint16_t result = 0;
    gray = 0;
    for (int32_t i = 0; i < kBoxes; ++i) {
        if (Box(i).State() == TCheckState::Checked) result = static_cast<uint16_t>(result | (1u << i));
        if (Box(i).State() == TCheckState::Grayed) gray = static_cast<uint16_t>(gray | (1u << i));
    }
    // Compared with the word of the last SetFilterData: loaded 0x0005 with box 2 then unchecked
    // gives 0x0001, so the flag is set.
    FilterChanged = result != FFilterSave;
    FLastFilter = result;
    return result;
}

void FilterPanelModel::SetDummy(uint16_t eFilterWord, uint16_t selfFilterWord) {
    // XOR leaves a 1 where the words disagree: 0x0006 and 0x0003 give 0x0005, which grays boxes 0
    // and 2.
    const uint16_t differ = static_cast<uint16_t>(eFilterWord ^ selfFilterWord);
    for (int32_t i = 0; i < kBoxes; ++i)
        if ((differ >> i) & 1u) Box(i).IsDummy();
    Show();
}

uint16_t FilterPanelModel::GetDummy(uint16_t eFilterWord, uint16_t selfFilterWord) const {
    uint16_t w = eFilterWord;
    for (int32_t i = 0; i < kBoxes; ++i) {
        if (Box(i).State() == TCheckState::Grayed) continue;
        const uint16_t bit = static_cast<uint16_t>(1u << i);
        // With 0x0006 for the further object, 0x0003 for the first and box 2 alone grayed, bit 2
        // stays set and the others are copied, giving 0x0007.
        w = static_cast<uint16_t>((w & ~bit) | (selfFilterWord & bit));
    }
    return w;
}

bool FilterPanelModel::NoDummy() {
    FilterGrayed = 0;
    for (int32_t i = 0; i < kBoxes; ++i)
        if (Box(i).State() == TCheckState::Grayed) FilterGrayed = static_cast<uint16_t>(FilterGrayed | (1u << i));
    // 0xFFFF is all 16 boxes; the test depends on kBoxes staying 16.
    return FilterGrayed != 0xFFFF;
}

void FilterPanelModel::AlleAnClick() {
    for (auto& b : FCbGrafik) b.SetChicked(true);
    Show();
}

void FilterPanelModel::AlleAusClick() {
    for (auto& b : FCbGrafik) b.SetChicked(false);
    Show();
}

void FilterPanelModel::OffeneAnClick() {
    auto& q = platform::MainFormQueue();
    // The answer is used at once as the box state, any nonzero value meaning open, so a window
    // that is not open also loses its check.
    for (int32_t i = 0; i < kBoxes; ++i) Box(i).SetChicked(q.Send({msg::CmVisuIsOpenGrafForm, i, 0, {}}) != 0);
    Show();
}

// ---- anchor point ----------------------------------------------------------------------------

void AnkerPunktPanelModel::Check(int32_t axis, int32_t button) {
    auto& a = FChecked[static_cast<size_t>(axis)];
    // Clearing the whole axis first keeps at most one of its three buttons checked.
    a = {};
    a[static_cast<size_t>(button)] = true;
    Show();
}

void AnkerPunktPanelModel::ShowAxis(int32_t axis, TAnkerTyp t) {
    switch (t) {
        case ftMinus: Check(axis, 0); break;
        case ftMitte: Check(axis, 1); break;
        case ftPlus: Check(axis, 2); break;
        case ftGray: FChecked[static_cast<size_t>(axis)] = {}; break;
        default: break;  // ftNone leaves the choice as it is
    }
}

void AnkerPunktPanelModel::SetAnkerData(const TModul& element) {
    // Kept apart from the buttons, so that further elements are compared with the loaded record
    // even after a button has changed.
    FDummyAnker = element.EdiAnkerPunkt();
    ShowAxis(0, FDummyAnker.XFix);
    ShowAxis(1, FDummyAnker.YFix);
    ShowAxis(2, FDummyAnker.ZFix);
    FVater = element.EdiVaterElName();
    Show();
}

void AnkerPunktPanelModel::GetAnkerData(TModul& element) const {
    static constexpr TAnkerTyp kinds[3] = {ftMinus, ftMitte, ftPlus};
    for (int32_t axis = 0; axis < 3; ++axis) {
        const auto& a = FChecked[static_cast<size_t>(axis)];
        for (int32_t b = 0; b < 3; ++b) {
            // An axis without a checked button calls no setter and the element keeps its own kind,
            // which is why further elements can use this method too.
            if (!a[static_cast<size_t>(b)]) continue;
            if (axis == 0) element.SetEdiXAnkerTyp(kinds[b]);
            if (axis == 1) element.SetEdiYAnkerTyp(kinds[b]);
            if (axis == 2) element.SetEdiZAnkerTyp(kinds[b]);
            break;
        }
    }
}

void AnkerPunktPanelModel::SetAnkerDummyData(const TModul& further) {
    const TAnkerRec a = further.EdiAnkerPunkt();
    // Choices are only removed here, so one differing element is enough and the order of the
    // elements does not matter.
    if (a.XFix != FDummyAnker.XFix) FChecked[0] = {};
    if (a.YFix != FDummyAnker.YFix) FChecked[1] = {};
    if (a.ZFix != FDummyAnker.ZFix) FChecked[2] = {};
    Show();
}

}  // namespace korvex::controls
