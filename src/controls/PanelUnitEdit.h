#pragma once
// The edit of every numeric value panel: the value in SI within its range, shown in the
// display unit of the owning panel with a format per unit, and the typed text turned back
// into an SI value when the user leaves the field.

#include "controls/ControlModel.h"
#include "core/UnitsFwd.h"

#include <cstdint>
#include <functional>
#include <limits>
#include <string>

namespace korvex::controls {
class TavuPanelModel;
}

// Decimals of the few units whose format depends on it, and the width of hex, decimal and
// binary integer displays.
enum TNachKomma : uint8_t { nkStd, nk0, nk1, nk2, nk3, nk4, nk5, nkHexB, nkHexW, nkHexD, nkHexO };

namespace korvex::controls {

// The text of an SI value in a display unit (the number formats of the value fields);
// raises "#110929_1330\r\nFehlender FGlobVar-Typ <unit>" for units that show no number.
std::string UnitValueText(TUnit unit, double si, TNachKomma nachKomma, bool negAllowed);
// The SI value of a typed text in a display unit; `oldSi` where the text is no number.
// Raises "#110716_0832\r\nFehlender FGlobVar-Typ: \"<unit>\"" for units that take no entry.
double UnitTextValue(TUnit unit, const std::string& text, double oldSi);

// The plain edit: Enter key, change flags and the hooks of a typed entry.
class PanelEditModel {
public:
    virtual ~PanelEditModel() = default;

    // Turns the typed text into the value (the exit handler); nothing here.
    virtual void ApplyText() {}
    // Shows the value; nothing here.
    virtual void RefreshText() {}
    void ApplyChanges() { ApplyText(); }
    // Marks a typed entry as applied and tells the owner.
    void DoEditUserChange();

    const std::string& Text() const noexcept { return FText; }
    // A change of the text (typing or code) marks the edit as changed.
    void SetText(const std::string& text) {
        FText = text;
        FEditChanged = true;
    }
    // Enter: the owner's handler when there is one (the text is not applied by it).
    bool EnterKey();

    bool EditChanged() const noexcept { return FEditChanged; }
    bool EditUserChanged() const noexcept { return FEditUserChanged; }
    std::function<void()> OnEnterKey;
    std::function<void()> OnEditUserChange;

protected:
    std::string FText;
    bool FEditChanged = false;
    bool FEditUserChanged = false;
};

class PanelUnitEditModel : public PanelEditModel {
public:
    // The owner decides the display unit and is told when the edit shows something new.
    explicit PanelUnitEditModel(TavuPanelModel& owner) : FOwner(owner) {}

    // The only way the value is stored: within the range (mirrored for negative values of a
    // non-negative range when negatives are allowed); a maximum of exactly 0 marks a range
    // that was never set and stores 9.99.
    virtual void SetWert(double x);
    // Stores the value as it is, without the range (live displays).
    void SetWertUnchecked(double x);
    double Wert() const noexcept { return FWert; }
    bool Empty() const noexcept { return FText.empty(); }

    void RefreshText() override;
    void ApplyText() override;

    double MinVal() const noexcept { return FMinVal; }
    double MaxVal() const noexcept { return FMaxVal; }
    void SetMinVal(double v) noexcept { FMinVal = v; }
    void SetMaxVal(double v) noexcept { FMaxVal = v; }
    bool NegAllowed() const noexcept { return FNegAllowed; }
    void SetNegAllowed(bool v) noexcept { FNegAllowed = v; }
    TNachKomma NachKomma() const noexcept { return FNachKomma; }
    void SetNachKomma(TNachKomma v) noexcept { FNachKomma = v; }
    bool IsShift() const noexcept { return FIsShift; }
    void SetIsShift(bool v) noexcept { FIsShift = v; }
    // Light red (0xA0A0FF): a panel that was never configured. Never set back.
    bool LightRed() const noexcept { return FLightRed; }
    // Clears the text, keeping the value (slave panels).
    void ClearText();

    // Colour of a field whose range or quantity was never set.
    static constexpr uint32_t kUnconfiguredColor = 0xA0A0FF;

private:
    TavuPanelModel& FOwner;
    double FWert = std::numeric_limits<double>::quiet_NaN();
    double FMinVal = -1.7e308;
    double FMaxVal = 1.7e308;
    bool FNegAllowed = false;
    TNachKomma FNachKomma = nkStd;
    bool FIsShift = false;
    bool FLightRed = false;
};

}  // namespace korvex::controls
