#pragma once
// The contact table of a multi-position switch: for up to 16 inputs (rows) and up to 16
// positions (columns) a box says whether the input is closed in that position. Each row is
// labelled with the input's symbol, or with its absolute address while "Absolut" is checked.
//
// The owner fills the panel with the table, the names and the two counts; boxes beyond the
// counts are hidden, and reading back changes only the entries inside the counts.

#include <array>
#include <cstdint>
#include <string>

#include "controls/ControlModel.h"
#include "controls/Setters.h"

namespace korvex::controls {

// Row i (input 0..15), column p (position 1..16; column 0 unused).
using TSchaltData = std::array<std::array<bool, 17>, 16>;
// Entries 0..15 the inputs' symbols, 16..31 their absolute addresses.
using TSchaltNames = std::array<std::string, 32>;

class PanelKontakteModel : public ControlModel {
public:
    static constexpr int32_t MaxEing = 16, MaxStell = 16;

    // The user toggled a box or "Absolut".
    Notify OnUserChange;

    // Counts beyond 0..16 are held to that range.
    void SetData(const TSchaltData& schalt, const TSchaltNames& names, int32_t anzEing, int32_t anzStell);
    // Entries (i < AnzEing, 1 <= p <= AnzStell) from the boxes; the rest stays as passed.
    void GetData(TSchaltData& schalt) const;

    int32_t AnzEing() const noexcept { return FAnzEing; }
    // Every box, also those beyond the counts (filling anew with other counts keeps them).
    const TSchaltData& Boxes() const noexcept { return FBoxes; }
    int32_t AnzStell() const noexcept { return FAnzStell; }

    // Box of input i (0..15) in position p (1..16).
    bool BoxShown(int32_t i, int32_t p) const noexcept;
    bool BoxChecked(int32_t i, int32_t p) const noexcept;
    // The user's click on a shown box; a hidden box or one outside the table is left alone.
    void UserSetBox(int32_t i, int32_t p, bool checked);
    // The position label p (1..16) is shown.
    bool StellShown(int32_t p) const noexcept { return p >= 1 && p <= FAnzStell; }

    bool Absolut() const noexcept { return FAbsolut; }
    void UserSetAbsolut(bool v);
    // The row labels: the symbol label and the address label of input i, and which shows.
    const std::string& LabelEing(int32_t i) const;
    const std::string& LabelAbs(int32_t i) const;
    bool EingShown(int32_t i) const noexcept { return InRow(i) && FEingShown[static_cast<size_t>(i)]; }
    bool AbsShown(int32_t i) const noexcept { return InRow(i) && FAbsShown[static_cast<size_t>(i)]; }

    // The two end labels of the position axis, set by the owner.
    std::string LLinksUnten = "LLinksUnten", LRechtsOben = "LRechtsOben";
    void SetAxisLabels(std::string linksUnten, std::string rechtsOben);

private:
    static bool InRow(int32_t i) noexcept { return i >= 0 && i < MaxEing; }
    static bool InTable(int32_t i, int32_t p) noexcept { return InRow(i) && p >= 1 && p <= MaxStell; }
    void AbsolutChange();

    int32_t FAnzEing = 0, FAnzStell = 0;
    bool FAbsolut = false;
    TSchaltData FBoxes{};
    TSchaltNames FNames = [] {
        TSchaltNames n;
        for (size_t i = 0; i < 16; ++i) {
            n[i] = "Sym" + std::to_string(i);
            n[i + 16] = "Abs" + std::to_string(i);
        }
        return n;
    }();
    std::array<bool, 16> FEingShown{}, FAbsShown{};
};

}  // namespace korvex::controls
