/*
 * Holds the contact table's boxes and row labels and calls Show whenever they change. The owner
 * loads everything with SetData and takes the result back with GetData. Only the two UserSet
 * methods raise OnUserChange, so filling the panel is not reported as an edit.
 */
#include "controls/KontaktePanel.h"

#include <algorithm>

namespace korvex::controls {

void PanelKontakteModel::SetData(const TSchaltData& schalt, const TSchaltNames& names, int32_t anzEing,
                                 int32_t anzStell) {
    // The clamped counts bound the loops in GetData; position 16 is still a valid index because
    // each row has 17 entries.
    FAnzEing = std::clamp(anzEing, 0, MaxEing);
    FAnzStell = std::clamp(anzStell, 0, MaxStell);
    FNames = names;
    FBoxes = schalt;
    AbsolutChange();
}

void PanelKontakteModel::GetData(TSchaltData& schalt) const {
    for (int32_t i = 0; i < FAnzEing; ++i)
        for (int32_t p = 1; p <= FAnzStell; ++p)
            schalt[static_cast<size_t>(i)][static_cast<size_t>(p)] = FBoxes[static_cast<size_t>(i)][static_cast<size_t>(p)];
}

bool PanelKontakteModel::BoxShown(int32_t i, int32_t p) const noexcept {
    return InTable(i, p) && i < FAnzEing && p <= FAnzStell;
}

bool PanelKontakteModel::BoxChecked(int32_t i, int32_t p) const noexcept {
    return InTable(i, p) && FBoxes[static_cast<size_t>(i)][static_cast<size_t>(p)];
}

void PanelKontakteModel::UserSetBox(int32_t i, int32_t p, bool checked) {
    if (!BoxShown(i, p) || !Enabled()) return;
    // Stored before OnUserChange runs, so a handler that calls GetData already reads the new
    // state.
    FBoxes[static_cast<size_t>(i)][static_cast<size_t>(p)] = checked;
    Show();
    if (OnUserChange) OnUserChange();
}

void PanelKontakteModel::UserSetAbsolut(bool v) {
    if (v == FAbsolut) return;
    FAbsolut = v;
    AbsolutChange();
    if (OnUserChange) OnUserChange();
}

const std::string& PanelKontakteModel::LabelEing(int32_t i) const {
    static const std::string none;
    return InRow(i) ? FNames[static_cast<size_t>(i)] : none;
}

const std::string& PanelKontakteModel::LabelAbs(int32_t i) const {
    static const std::string none;
    // Addresses fill the second half of the names: input 3 reads entry 19.
    return InRow(i) ? FNames[static_cast<size_t>(i) + 16] : none;
}

void PanelKontakteModel::SetAxisLabels(std::string linksUnten, std::string rechtsOben) {
    LLinksUnten = std::move(linksUnten);
    LRechtsOben = std::move(rechtsOben);
    Show();
}

void PanelKontakteModel::AbsolutChange() {
    // Runs over all 16 rows, also those beyond the input count; afterwards exactly one of a row's
    // two labels is flagged as shown.
    for (size_t i = 0; i < FEingShown.size(); ++i) {
        FAbsShown[i] = FAbsolut;
        FEingShown[i] = !FAbsolut;
    }
    Show();
}

}  // namespace korvex::controls
