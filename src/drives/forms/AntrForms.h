#pragma once
// The property forms of drives as declarations: TAntrForm with what every drive shares
// (the ramp page with a start and a stop ramp panel, the limit page with two limit panels
// and the four end switches, the VAR and comment pages, live speed and position, the
// blocked indicator and the way back to the element), the form of every drive type derived
// from it, and the drive chooser that a driven element's form embeds.
//
// A ramp panel is a group of controls on the ramp page: the acceleration (the value that
// is stored), the time and the way (shown and typed, the acceleration follows them) and
// the speed the ramp refers to (shown only). A limit panel is a group of "Keine", the two
// limits and their teach buttons. Their behaviour is attached to their controls.

#include <functional>
#include <string>

#include "controls/SkalarPanels.h"
#include "controls/forms/FormDecl.h"
#include "core/Units.h"
#include "drives/Antr.h"
#include "drives/AntriebClassList.h"

class TAntrBase;

namespace korvex::forms {

// The unit sets of a drive kind: way, speed and acceleration.
struct TDriveUnits {
    TUnitSetType Way = usWaySet;
    TUnitSetType Speed = usSpeedSet;
    TUnitSetType Besch = usBeschSet;
};
TDriveUnits DriveUnits(TAntriebTyp kind);
// The kinds whose drives show the limit page.
bool ShowsLimits(TAntriebTyp kind);

// The names of the ramp and limit controls.
namespace antr {
inline constexpr const char* StartRampe = "RpStartRampe";
inline constexpr const char* StopRampe = "RpStopRampe";
inline constexpr const char* WieStart = "cbWieStartRampe";
inline constexpr const char* RampWahl = "CrgRampWahlTyp";
// The ramps from the PLC: signal controls of the drive types that offer them.
inline constexpr const char* RampeSignalStart = "IpRampeStart";
inline constexpr const char* RampeSignalStop = "IpRampeStop";
inline constexpr const char* Begrenzung = "LipBegrenzung";
inline constexpr const char* VorBereiche = "LipVorBereiche";
// The parts of a ramp panel and of a limit panel after the panel's name.
inline constexpr const char* Zeit = "Zeit";
inline constexpr const char* Weg = "Weg";
inline constexpr const char* Speed = "Speed";
inline constexpr const char* Keine = "Keine";
inline constexpr const char* Min = "Min";
inline constexpr const char* Max = "Max";
}  // namespace antr

// The TAntrForm declaration for drives of a kind (the kind chooses the units and whether
// the limit page is shown). Drive types derive their forms from it.
TFormDecl AntrFormDecl(TAntriebTyp kind);

class TFormState;

// The ramp page's rules, run when the form is filled, when a ramp signal is switched on or
// off, when "Wie Start-Rampe" or the speed the ramps refer to changes: the stop panel follows
// the start panel while "Wie Start-Rampe" is ticked, each panel shows the time and way of
// its acceleration at the speed of the form's speed source ("CpMaxSpeed" or "CpMaxVal").
void RampPageLogic(TFormState& f);
// The signal control of a ramp from the PLC (antr::RampeSignalStart or RampeSignalStop): a
// value typed for it is a ramp of the kind chosen ("Vorgabe über : ") for its ramp panel.
TControlDecl RampeSignal(const char* name, int32_t index, std::string caption);
// The behaviour of a speed field the ramps refer to (the form's speed source).
void RampSpeedSourceChanged(TFormState& f, bool filling);

// The view of one ramp panel of an open form.
class TRampePanel {
public:
    TRampePanel(TFormState& f, std::string name);
    bool Present() const noexcept { return FA != nullptr; }
    double A() const;
    double V() const;
    // Time and way shown for the acceleration and speed now in the panel.
    void Refresh();
    void SetA(double a);
    void SetV(double v);
    // The acceleration from a typed time or way.
    void FromTime();
    void FromWay();
    // Takes the values of another panel (the stop panel following the start panel).
    void Follow(const TRampePanel& master);

private:
    controls::ComPanelModel* FA = nullptr;
    controls::ComPanelModel* FT = nullptr;
    controls::ComPanelModel* FS = nullptr;
    controls::ComPanelModel* FV = nullptr;
};

// ---- the drive chooser of a driven element's form ----

using TAntrOkFn = std::function<bool(const TAntriebClassInfo&)>;
// Adds the chooser ("CrgAntrieb": the registered drive classes the element accepts, in
// registry order) and the button that opens the drive's form ("BAntrieb") to the general
// page. Choosing another class changes the drive (one undo step with the form's others).
void AddAntriebChooser(TFormDecl& d, const TAntrOkFn& antrOk);
// The fixed elements' form with the drive chooser: the base of driven elements' forms.
TFormDecl GetriebenFormDecl(std::string formClass, const TAntrOkFn& antrOk);

// The register function of the drive forms: every registered drive class gets the form of
// its type (the drive classes must be registered first). Repeating it does nothing.
void RegisterDriveForms();

}  // namespace korvex::forms
