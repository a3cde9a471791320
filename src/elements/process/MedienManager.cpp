/*
 * Carries out the commands behind the media manager, the medium combo and the composition panel,
 * working on the table that MedienTabelle() returns. A new medium takes its slot first and is then
 * passed to the installed editor; when the editor refuses, the slot is freed again. Deletion
 * empties the slot and then makes the plant's elements drop their shares. The lists shown to the
 * user are copies built by DefinedMedia, so they have to be refilled after the table changes.
 */
#include "elements/process/MedienManager.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <memory>

#include "core/NumText.h"
#include "core/platform/MainFormMessages.h"
#include "core/platform/MessageQueue.h"
#include "plant/El.h"
#include "plant/PlantLists.h"

namespace korvex::fluid {

namespace {

TMediumEditor& Editor() {
    static TMediumEditor editor;
    return editor;
}

std::function<void(bool)>& Shower() {
    static std::function<void(bool)> shower;
    return shower;
}

void PlantModified() { platform::MainFormQueue().Post({msg::CmAnlWasModidfied, 0, 0, {}}); }

// NaN marks text that is no number. It is written to v as well, so a caller may use v only after a
// true result.
bool IsNumber(const std::string& text, double& v) {
    v = StrToFloatLocal(text, std::numeric_limits<double>::quiet_NaN());
    return !std::isnan(v);
}

// Four significant digits without trailing zeros: 12.3456 gives "12.35", 50 gives "50", and 123456
// switches to "1.235E+05".
std::string General4(double v) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.4G", v);
    return buf;
}

std::string General15(double v) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.15G", v);
    return buf;
}

}  // namespace

void SetMediumEditor(TMediumEditor editor) { Editor() = std::move(editor); }

// With no editor installed the answer is false, which callers treat like a cancel.
bool EditMedium(TMedium& medium) { return Editor() ? Editor()(medium) : false; }

void SetMedienManagerShower(std::function<void(bool)> shower) { Shower() = std::move(shower); }

void ShowMedienManager(bool fromForm) {
    if (Shower()) Shower()(fromForm);
}

void DeleteMedium(int32_t nr) {
    // Also stops numbers outside the table, because Get returns null for them.
    if (!MedienTabelle().IsDefined(nr)) return;
    MedienTabelle().Delete(nr);
    // Every holder of fluid drops the share: a share left behind would pass to the next
    // medium that takes this slot.
    for (TEl* el : PlantLists().AlleElemente) {
        // Elements of these kinds handle the deletion themselves; the mixture is asked for only
        // when neither test holds.
        if (el->IsTopfOderFlansch() || el->IsRohrAehnlich())
            el->EdiMediumGeloescht(nr);
        else if (TMischung* m = el->GetMischung())
            m->MediumGeloescht(nr);
    }
}

std::vector<TMediumEntry> DefinedMedia() {
    std::vector<TMediumEntry> out;
    for (int32_t nr = 0; nr < MedienAnzahl; ++nr)
        if (const TMedium* m = MedienTabelle().Get(nr)) out.push_back({nr, m->MediumName});
    return out;
}

// ---- the manager ----------------------------------------------------------------------------

TMedienManagerModel::TMedienManagerModel(bool fromForm) : FromForm(fromForm) { Fill(); }

void TMedienManagerModel::Fill() {
    const int32_t old = ItemIndex;
    Items = DefinedMedia();
    const auto n = static_cast<int32_t>(Items.size());
    // With index 2 of three items and one item deleted, 2 is no longer below n = 2, so the
    // selection falls back to 0; an empty list gives -1.
    ItemIndex = old >= 0 && old < n ? old : (n > 0 ? 0 : -1);
}

bool TMedienManagerModel::CanNew() const { return MedienTabelle().FreierSlot() >= 0; }

bool TMedienManagerModel::Neu() {
    if (!CanNew()) return false;
    TMedium* m = MedienTabelle().NewMedium();
    // Read before the editor runs, since the editor gets the whole medium by reference and a
    // cancel must free exactly the slot that NewMedium took.
    const int32_t nr = m->Nr;
    if (!EditMedium(*m)) {
        MedienTabelle().Delete(nr);
        return false;
    }
    Fill();
    for (size_t i = 0; i < Items.size(); ++i)
        if (Items[i].Nr == nr) ItemIndex = static_cast<int32_t>(i);
    PlantModified();
    return true;
}

bool TMedienManagerModel::Edit() {
    if (!CanEdit()) return false;
    TMedium* m = MedienTabelle().Get(Items[static_cast<size_t>(ItemIndex)].Nr);
    // The number comes from the copied list, so its slot may have been emptied since; Get then
    // yields null and the editor is not run.
    const bool ok = m && EditMedium(*m);
    if (ok) PlantModified();
    Fill();
    return ok;
}

bool TMedienManagerModel::Loeschen() {
    if (!CanDelete()) return false;
    DeleteMedium(Items[static_cast<size_t>(ItemIndex)].Nr);
    Fill();
    PlantModified();
    return true;
}

// ---- the combo ------------------------------------------------------------------------------

void TComboMediumState::SetMediumData(int32_t nr) {
    Items = DefinedMedia();
    Text = Items.empty() ? KeineMedienText : std::string();
    ItemIndex = -1;
    // List position and medium number differ once there are gaps: with slots 0 and 3 defined,
    // number 3 sits at index 1.
    for (size_t i = 0; i < Items.size(); ++i)
        if (Items[i].Nr == nr) ItemIndex = static_cast<int32_t>(i);
    // The requested number is kept even when the list lacks it; the next GetMediumData replaces it
    // with the result of the selection.
    MyMediumNr = nr;
}

int32_t TComboMediumState::GetMediumData() {
    MyMediumNr = ItemIndex >= 0 && ItemIndex < static_cast<int32_t>(Items.size()) ? Items[static_cast<size_t>(ItemIndex)].Nr : 0;
    return MyMediumNr;
}

// ---- the composition panel ------------------------------------------------------------------

bool ChooseMediumInRow(TMedienZuordnungArr& mz, int32_t row, int32_t nr) {
    if (row < 0 || row >= MedienAnzahl) return false;
    if (nr < 0) {
        // A new medium; cancelled, nothing happens.
        if (MedienTabelle().FreierSlot() < 0) return false;
        TMedium* m = MedienTabelle().NewMedium();
        const int32_t newNr = m->Nr;
        if (!EditMedium(*m)) {
            MedienTabelle().Delete(newNr);
            return false;
        }
        nr = newNr;
    }
    auto& mine = mz[static_cast<size_t>(row)];
    // Must come before the search, which would otherwise find this very row, swap it with itself
    // and report a change.
    if (mine == nr) return false;
    auto other = std::find(mz.begin(), mz.end(), nr);
    if (other != mz.end()) {
        // Swapping keeps a number from appearing in two rows: with {0, 1, -1, ...}, choosing 1 in
        // row 0 gives {1, 0, -1, ...}.
        std::swap(*other, mine);
        return true;
    }
    // With {0, 1, -1, ...}, choosing 2 in row 0 gives {2, 1, 0, ...}. If this row is itself
    // unassigned, its -1 is written over another -1 and only the new number shows.
    auto free = std::find(mz.begin(), mz.end(), -1);
    if (free == mz.end()) return false;
    *free = mine;
    mine = nr;
    return true;
}

std::string MischDataText(const TMischung& m, int32_t nr) {
    if (nr < 0 || nr >= MedienAnzahl || std::fabs(m.FMenge_m3) <= 1e-9) return {};
    return General4(m.GetAnteil(nr) / m.FMenge_m3 * 100);
}

void GetMischDataText(TMischung& m, int32_t nr, const std::string& text) {
    if (nr < 0 || nr >= MedienAnzahl) return;
    double p = 0;
    if (!IsNumber(text, p)) return;
    // SetAnteil leaves FMenge_m3 alone, so several rows can be taken back against the same total:
    // 25 percent of 2 m³ stores 0.5. The total matches the shares again only after BestimmeMenge.
    m.SetAnteil(nr, p * m.FMenge_m3 * 0.01);
}

std::vector<std::string> UebernehmenProzente(const std::vector<std::string>& rows) {
    std::vector<double> v(rows.size(), 0.0);
    double sum = 0;
    for (size_t i = 0; i < rows.size(); ++i) {
        double x = 0;
        if (IsNumber(rows[i], x)) v[i] = x;
        sum += v[i];
    }
    std::vector<std::string> out(rows.size());
    // Negated so that a NaN sum, as from infinities of opposite sign, also ends here instead of
    // being divided by.
    if (!(sum > 1e-8)) {
        if (!out.empty()) out[0] = "100";
        return out;
    }
    // Rows of "30", "x" and "60" sum to 90 and become "33.3333333333333", an empty text and
    // "66.6666666666667".
    for (size_t i = 0; i < rows.size(); ++i)
        if (v[i] != 0) out[i] = General15(v[i] * 100 / sum);
    return out;
}

}  // namespace korvex::fluid
