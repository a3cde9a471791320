#pragma once
// The media manager's logic without its window: the list of the defined media, the new,
// edit and delete commands, the medium editor that the window library installs, the
// medium combo of the element forms and the sixteen-row composition panel of the tank.
// A deleted medium leaves every holder of fluid: tanks, flanges, the registers of pipes,
// pumps and valves, and fillable products.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "elements/process/Medium.h"

namespace korvex::fluid {

// The dialog that edits one medium ("Edit Medium"); true when it closed with OK and the
// medium took the values. Without one (headless) nothing is edited.
using TMediumEditor = std::function<bool(TMedium&)>;
void SetMediumEditor(TMediumEditor editor);
bool EditMedium(TMedium& medium);

// The media manager window's hook; the element forms' media buttons run it.
void ShowMedienManager(bool fromForm);
void SetMedienManagerShower(std::function<void(bool fromForm)> shower);

// Frees the medium of that number and tells every holder to drop its share.
void DeleteMedium(int32_t nr);

struct TMediumEntry {
    int32_t Nr = -1;
    std::string Name;
};
// The defined media, slot 0 first.
std::vector<TMediumEntry> DefinedMedia();

// "Medien-Manager": "Neu", "Edit", "Löschen" over the list "Vorhandene Medien".
class TMedienManagerModel {
public:
    // Opened from an element form: media cannot be deleted there.
    explicit TMedienManagerModel(bool fromForm = false);
    std::vector<TMediumEntry> Items;
    int32_t ItemIndex = -1;
    const bool FromForm;

    // Refills the list; the old index stays when it is still valid, else the first item.
    void Fill();
    // With 16 media there is no slot for another one: "Neu" is disabled.
    bool CanNew() const;
    bool CanEdit() const { return ItemIndex >= 0 && ItemIndex < static_cast<int32_t>(Items.size()); }
    bool CanDelete() const { return !FromForm && CanEdit(); }
    // A new medium edited at once; cancelled, its slot is free again. True when one was made.
    bool Neu();
    bool Edit();
    bool Loeschen();
};

// ---- the medium combo (TComboMedium) --------------------------------------------------------

inline constexpr const char* KeineMedienText = "Noch keine Medien definiert";
inline constexpr const char* NeuesMediumText = "Neues Medium";

struct TComboMediumState {
    std::vector<TMediumEntry> Items;  // the defined media; the tank's rows add "Neues Medium"
    int32_t ItemIndex = -1;
    int32_t MyMediumNr = -1;
    // The text the combo shows with nothing to choose.
    std::string Text;

    void SetMediumData(int32_t nr);
    // The selected medium's number, 0 when nothing is selected.
    int32_t GetMediumData();
};

// ---- the tank's composition panel (TMedienAllePanel) ------------------------------------

using TMedienZuordnungArr = std::array<int32_t, MedienAnzahl>;

// The row's choice: `nr` is the chosen medium number (-1: "Neues Medium", a new one is
// made and edited first; cancelled, nothing changes). Another row with that number swaps
// with this row; a number new to the panel goes to this row, and this row's old number to
// the first free row (none free: nothing changes). True when the assignment changed.
bool ChooseMediumInRow(TMedienZuordnungArr& mz, int32_t row, int32_t nr);

// The percent text of one row: empty for an unassigned row or an empty mixture, else the
// share in percent with 4 significant digits.
std::string MischDataText(const TMischung& m, int32_t nr);
// Takes a row's percent text back (not a number: the share stays).
void GetMischDataText(TMischung& m, int32_t nr, const std::string& text);

// "Übernehmen ": the rows as numbers (not a number is 0) scaled to a sum of 100; with
// a sum not above 1e-8 the first row shows 100 and the others nothing.
std::vector<std::string> UebernehmenProzente(const std::vector<std::string>& rows);

}  // namespace korvex::fluid
