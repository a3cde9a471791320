// The forms of the drive types, each derived from the TAntrForm declaration of its kind,
// and their registration under the drive classes' stream names.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>

#include "controls/IntfPanel.h"
#include "controls/forms/FormControls.h"
#include "controls/forms/FormModel.h"
#include "controls/forms/FormRegistry.h"
#include "core/MessageBoxes.h"
#include "drives/AntrFollow.h"
#include "drives/AntrGelenk.h"
#include "drives/AntrLinear.h"
#include "drives/AntrPumpHeiz.h"
#include "drives/AntrServo.h"
#include "drives/AntrSimpleFRQ.h"
#include "drives/AntrSpeedB4.h"
#include "drives/AntrSpeedBit.h"
#include "drives/AntrSpeedWord.h"
#include "drives/AntrSynchron.h"
#include "drives/AntrTurnBit.h"
#include "drives/AntriebSewIPos.h"
#include "drives/forms/AntrForms.h"
#include "plant/El.h"
#include "plant/ElGetrieben.h"
#include "plant/ElemList.h"
#include "plant/ModulFactory.h"
#include "plant/PlantLists.h"
#include "plant/SimGlobals.h"
#include "plant/SimulationU.h"
#include "plant/UnDoEdit.h"

namespace korvex::forms {

using controls::ChickBoxModel;
using controls::ComPanelModel;
using controls::ComRadioGroupModel;
using controls::IntfPanelModel;

namespace {

// ---- helpers of the type forms ------------------------------------------------------------------

// A form derived from another whose further controls go on the general page.
TFormDecl General(const TFormDecl& from, std::string formClass) {
    // Page makes the general page the current one, so the Add calls that follow in a type form
    // land there. A form that switches to another page in between has to come back the same way
    // before it adds general controls.
    TFormDecl d = from.Derive(std::move(formClass));
    d.Page("TbAllgemein", "Allgemein");
    return d;
}

// The result is null when the form has no control of that name or when it is not a signal panel.
// The helpers below rely on this, because the same behaviour can run in forms that lack some of
// the panels.
IntfPanelModel* Panel(TFormState& f, const std::string& name) { return dynamic_cast<IntfPanelModel*>(f.Model(name)); }

// The drives the form edits: its own, or every selected element's.
std::vector<TModul*> SelectedDrives(const TFormState& f) {
    // A single edit gives a list with exactly the form's own object, so callers can loop without
    // telling the two cases apart.
    if (!f.Group()) return {&f.Object()};
    std::vector<TModul*> out;
    // GroupMember gives the drive that belongs to a selected element. An element without one is
    // skipped, so the list can be shorter than the selection and even empty.
    for (TEl* el : GroupEditList())
        if (TModul* m = f.FormObject().GroupMember(el)) out.push_back(m);
    return out;
}

// Names and use of a run-bit panel; a multi-selection shows the used panels mixed.
void SetPanel(TFormState& f, const std::string& name, const std::string& caption, bool used) {
    // For a single drive the caption and the use flag are both set. In a multi-selection the use
    // flag is not touched: a panel the mode uses is emptied to show mixed, and one it does not use
    // gets just its new caption.
    IntfPanelModel* p = Panel(f, name);
    if (!p) return;
    f.SetCaption(name, caption);
    if (f.Group()) {
        if (used) p->SetEmpty(true);
        return;
    }
    // Reached for a single drive only, where the mode decides the use of the bit and overrides
    // what the panel showed before.
    p->SetPanelUsed(used);
}

// 255 stands for "no choice to act on" and is also returned when the form has no such radio group.
// The callers test for it before they use the value as a mode or a wiring.
int32_t Checked(TFormState& f, const std::string& radio) {
    auto* r = dynamic_cast<ComRadioGroupModel*>(f.Model(radio));
    return r ? r->GetData() : 255;
}

// Slow typed above fast (or fast below slow): the two fields change places.
void KeepSlowBelowFast(TFormState& f, const std::string& fast, const std::string& slow) {
    // The roles are passed by name, so the same swap serves speeds and, in the real linear form,
    // the max and min limits. A missing field ends it without effect.
    auto* hi = dynamic_cast<ComPanelModel*>(f.Model(fast));
    auto* lo = dynamic_cast<ComPanelModel*>(f.Model(slow));
    if (!hi || !lo) return;
    const double h = hi->GetWert_SI(), l = lo->GetWert_SI();
    // Both values are compared in SI units, whatever unit is shown. With 2 in the fast field and 3
    // in the slow one they change to 3 and 2; equal values stay. A field without a number reads as
    // NaN and stops the swap, so a half-filled form is not rearranged.
    if (std::isnan(h) || std::isnan(l) || !(l > h)) return;
    hi->SetWert_SI(l);
    lo->SetWert_SI(h);
}

// A signal whose panel has no use button (the drive always uses it).
TControlDecl AlwaysUsed(TControlDecl c) {
    // The name is copied out first because the lambda lives on inside the declaration, after this
    // function's parameter is gone. It looks the panel up again in whichever form is open.
    const std::string name = c.Name;
    c.Behaviour([name](TFormState& f, bool filling) {
        if (filling)
            if (IntfPanelModel* p = Panel(f, name)) p->SetUseButtonVisible(false);
    });
    // The button is hidden when the form is filled and nothing brings it back here, so the user
    // cannot switch the signal off in this form. The use flag itself is not changed.
    return c;
}

// The one declaration of the maximum value for the type forms. Pumps and heaters use it too, with
// flow or power units, because their maximum is stored through the same speed accessors. By
// default a change recalculates the ramp page; forms that pass a behaviour of their own call
// RampPageLogic there, where the ramps refer to this field.
TControlDecl MaxSpeed(const char* name, const std::string& caption, TUnitSetType units, double min, double max) {
    return Com<TAntr>(name, caption, units, Bind(&TAntr::GetMaxSpeed_SI_s, &TAntr::SetEdiMaxSpeed_SI_s))
        .Range(min, max)
        .Behaviour(RampSpeedSourceChanged);
}

// The slow speed, stored with the sign of the maximum speed.
TControlDecl SlowSpeed(const char* name, const std::string& caption, TUnitSetType units, double min, double max) {
    // The field shows the amount without its sign, so the range can start above zero also for a
    // drive that runs backwards.
    return Com<TAntrBase>(name, caption, units,
                          BindFn<TAntrBase>([](const TAntrBase& a) { return std::fabs(a.FSlowSpeed_SI_s); },
                                            [](TAntrBase& a, double v) {
                                                // The sign is read from the maximum speed at the
                                                // moment of storing. With a maximum of -0.5 a typed
                                                // 0.2 is stored as -0.2 and shown as 0.2 again. This
                                                // keeps slow and fast in the same direction while
                                                // the user types amounts.
                                                a.SetEdiSlowSpeed_SI_s(std::copysign(v, a.GetMaxSpeed_SI_s()));
                                            }))
        .Range(min, max);
}

// The empty part stands for the panel's own name, which is the acceleration field. The loop
// therefore hides RpStopRampe, RpStopRampeZeit, RpStopRampeWeg and RpStopRampeSpeed; the box that
// ties the stop ramp to the start ramp goes with them, as it would have nothing left to control.
void HideStopRampe(TFormDecl& d) {
    for (const char* part : {"", antr::Zeit, antr::Weg, antr::Speed}) d.Hide(std::string(antr::StopRampe) + part);
    d.Hide(antr::WieStart);
}

// For types that declare no RampeSignal control: the choice of what a ramp value from the PLC
// means has no use without one. The converter, servo and bus positioning forms do not call this.
void HideRampSignals(TFormDecl& d) { d.Hide(antr::RampWahl); }

// The name is a callable that may be empty; it is called when a caption is set and not stored as
// text. An empty one gives "unknown" instead of a failing call.
std::string CaptionText(const TLanguageDependentName& n) { return n ? n() : std::string("unknown"); }

// ---- bit motors ---------------------------------------------------------------------------------

const std::string kUnused = "Unused";

// Gives the run-bit panels the names and use that fit the mode. It runs both on filling and on a
// click, because the panels are declared with the names of the forward/backward mode and would
// otherwise be wrong for a stored mode.
void ModeClicked(TFormState& f, bool) {
    // A mixed or missing choice (255) matches no case below, so the captions and use of both run
    // bits stay as they are.
    const int32_t mode = Checked(f, "CrgMode");
    const std::string vor = "Vorwärts", zur = "Rückwärts";
    switch (mode) {
        case amForw:
            SetPanel(f, "IpForw", vor, true);
            SetPanel(f, "IpBackW", kUnused, false);
            break;
        // With one direction only, the run bit stays in the first panel even when that direction
        // is backwards. Just its caption changes, and IpBackW is the one that goes unused.
        case amBackW:
            SetPanel(f, "IpForw", zur, true);
            SetPanel(f, "IpBackW", kUnused, false);
            break;
        case amForwBackw:
            SetPanel(f, "IpForw", vor, true);
            SetPanel(f, "IpBackW", zur, true);
            break;
        case amForwBackwImpuls:
            SetPanel(f, "IpForw", vor + " Impuls", true);
            SetPanel(f, "IpBackW", zur + " Impuls", true);
            break;
        // The drive runs without a run bit, so both panels are switched off; the slow/fast bit
        // below follows the same rule.
        case amDauernd:
            SetPanel(f, "IpForw", kUnused, false);
            SetPanel(f, "IpBackW", kUnused, false);
            break;
        // The first bit has a double meaning here, forward and release, so both panels stay in
        // use. The base list of modes does not offer this one; the drive roll form adds it.
        case amFreeBackW:
            SetPanel(f, "IpForw", "Vorwärts/Freigabe", true);
            SetPanel(f, "IpBackW", zur, true);
            break;
        default: break;
    }
    // The slow/fast bit exists only in the two-speed forms built on this one; for the plain bit
    // motor the lookup gives null and nothing happens. It is used in every chosen mode but the
    // permanent one.
    if (IntfPanelModel* p = Panel(f, "IpSchalt")) {
        if (f.Group())
            p->SetEmpty(true);
        else if (mode != 255)
            p->SetPanelUsed(mode != amDauernd);
    }
    // In a multi-selection the backward panel cannot be edited, whatever the mode, since its use
    // depends on the mode of each drive.
    if (f.Group())
        if (IntfPanelModel* back = Panel(f, "IpBackW")) back->SetEnabled(false);
}

// The mode with its undo step; a driven owner shows red while it runs, or its own colour in
// the modes that run without a run bit.
void SetModeFromForm(TAntrSpeedBit& d, TAntriebMode m) {
    // The step is recorded before the mode is set, because the old value is read from the drive at
    // this point. In the other order old and new would be the same and undo would change nothing.
    RecordEdit(d, m, d.Mode(), UnDoSetter(&TAntrSpeedBit::SetMode, "SetMode"));
    d.SetMode(m);
    // A drive without a driven owner has no colour to adjust, so the mode is all that changes.
    auto* owner = korvex::GetriebenOf(d.OwnerEl);
    if (!owner) return;
    // In the two modes named here the running colour equals the normal colour, so the element does
    // not look permanently active. With amForw, for example, it turns to 0x0000FF; a later change
    // to amDauernd puts FVisColor back.
    const uint32_t active = m == amDauernd || m == amFreeBackW ? owner->FVisColor : 0x0000FF;
    // Recorded with the drive's other changes of the form (one undo step).
    RecordEdit(d, active, owner->FVisActiveColor,
               TUnDoSetter<uint32_t>{[](TModul& o, const uint32_t& c) {
                                         // The undo step belongs to the drive, and the owner is
                                         // looked up when the step is played back. No pointer to
                                         // the element is kept in the step, and a drive that has
                                         // no owner by then is passed over.
                                         if (auto* a = korvex::AntrBaseOf(&o); a && a->OwnerEl)
                                             a->OwnerEl->FVisActiveColor = c;
                                     },
                                     "SetVisActiveColor"});
    // Set after recording for the same reason as the mode: the step takes the old colour from this
    // field.
    owner->FVisActiveColor = active;
}

// The modes common to the bit motors. The drive roll form appends a further one to the finished
// control, so a new entry here also appears in the two-speed and drive roll forms.
std::vector<TItem> ModeItems() {
    return {{"Vorwärts", amForw, {}},
            {"Rückwärts", amBackW, {}},
            {"Vorwärts / Rückwärts", amForwBackw, {}},
            {"Vorwärts / Rückwärts Impuls", amForwBackwImpuls, {}},
            {"Dauernd", amDauernd, {}}};
}

// The two-speed form derives from this declaration and the drive roll form from that one. They
// find these controls by name, so renaming CpMaxSpeed, CrgMode, IpForw or IpBackW affects them as
// well as ModeClicked.
TFormDecl SpeedBitForm(const TFormDecl& base) {
    TFormDecl d = General(base, "TAntrSpeedBitForm");
    HideRampSignals(d);
    d.Add(MaxSpeed("CpMaxSpeed", "Geschwindigkeit", usSpeedSet, 0.001, 100))
        .Add(Signal("IpForw", 4, "Vorwärts"))
        .Add(Signal("IpBackW", 5, "Rückwärts"))
        .Add(Radio<TAntrSpeedBit, TAntriebMode>("CrgMode", "Modus", ModeItems(),
                                                BindFn<TAntrSpeedBit>([](const TAntrSpeedBit& a) { return a.Mode(); },
                                                                      SetModeFromForm))
                 .Behaviour(ModeClicked));
    return d;
}

// Builds the plain bit motor's form first and then alters it, so the ramp signal choice is already
// hidden and the mode behaviour is already attached.
TFormDecl SpeedBit2Form(const TFormDecl& base) {
    TFormDecl d = General(SpeedBitForm(base), "TAntrSpeedBit2Form");
    // Shared by both speed fields, so it does not matter which one was typed last. It does nothing
    // while the form is filled, when the fields are to show what the drive holds.
    auto swap = [](TFormState& f, bool filling) {
        if (filling) return;
        KeepSlowBelowFast(f, "CpMaxSpeed", "CpSlowSpeed");
        // Needed after the swap and not before it: the ramp panels work out time and way from the
        // fast speed, which the swap may just have changed.
        RampPageLogic(f);
    };
    // The two new controls are placed next to the ones they belong to, by name. IpSchalt is the
    // panel ModeClicked looks for, and declaring it here is what activates that part.
    d.Recaption("CpMaxSpeed", "Geschw. schnell")
        .Change("CpMaxSpeed", [&](TControlDecl& c) { c.Behaviour(swap); })
        .AddAfter("CpMaxSpeed", SlowSpeed("CpSlowSpeed", "Geschw. langsam", usSpeedSet, 0.001, 10).Behaviour(swap))
        .AddAfter("IpBackW", Signal("IpSchalt", 6, "Schalten langsam -> schnell"));
    return d;
}

// Three levels deep: bit motor, two speeds, drive roll. Changes to either of the inner forms show
// up here.
TFormDecl DriveRollForm(const TFormDecl& base) {
    TFormDecl d = General(SpeedBit2Form(base), "TAntrSpeedDriveRollForm");
    // The extra mode is added to the existing radio group, so the stored value still goes through
    // SetModeFromForm and the panels still follow ModeClicked, which has a case for it.
    d.Change("CrgMode", [](TControlDecl& c) { c.Items.push_back({"Freigabe / Rückwärts", amFreeBackW, {}}); });
    // Two more signals for the speeds as PLC numbers, on a page of their own. Each carries the PLC
    // value that means standstill, so zero speed need not be the number 0.
    d.Page("TbSpeed", "Speed")
        .Add(Signal("IpSlow", 7, "Speed Slow").InUnits(usSpeedDigitSet).WithPlcOffset("SPS-Wert bei V = 0"))
        .Add(Signal("IpFast", 8, "Speed Fast").InUnits(usSpeedDigitSet).WithPlcOffset("SPS-Wert bei V = 0"));
    // Makes the general page current again, so that controls added later go there and not to the
    // speed page.
    d.Page("TbAllgemein", "Allgemein");
    return d;
}

// ---- four-bit motor and 4/2-way valve -----------------------------------------------------------

void NameB4Panels(TFormState& f, bool) {
    // Names the four signal panels after the chosen meaning of the bits. It runs on filling too,
    // which matters because the signals are declared without a caption.
    const int32_t meaning = Checked(f, "CrgBitType");
    // Without one clear meaning, as 255 signals, the old captions stay.
    if (meaning == 255) return;
    for (int32_t i = 0; i < 4; ++i)
        f.SetCaption("Ip" + std::to_string(i), CaptionText(TAntrSpeedB4::BitName(meaning != 0, i)));
}

// This motor has a single ramp: the stop panel and its "like start" box are hidden and the start
// panel remains. The choice of ramp signals goes too, because none is declared.
TFormDecl SpeedB4Form(const TFormDecl& base) {
    TFormDecl d = General(base, "TAntrSpeedB4Form");
    HideRampSignals(d);
    HideStopRampe(d);
    // Same rule as in the two-speed form: only a change by the user swaps the speeds, and the
    // ramps are worked out after the swap.
    auto swap = [](TFormState& f, bool filling) {
        if (filling) return;
        KeepSlowBelowFast(f, "CpMaxSpeed", "CpSlowSpeed");
        RampPageLogic(f);
    };
    // "Geschwindigkeit 2" is the fast one and is the maximum speed of the drive. If 1 is typed as
    // 3 while 2 stands at 2, the fields end as 2 and 3.
    d.Add(MaxSpeed("CpMaxSpeed", "Geschwindigkeit 2", usSpeedSet, 0.001, 10).Behaviour(swap))
        .Add(SlowSpeed("CpSlowSpeed", "Geschwindigkeit 1", usSpeedSet, 0.001, 10).Behaviour(swap))
        .Add(Radio<TAntrSpeedB4, bool>("CrgBitType", "Bedeutung der Bits",
                                       {{"LanVor / SchnVor / LanZur / SchnVor", 0, {}},
                                        {"Vor / Zurück  /  Langsam / Schnell", 1, {}}},
                                       Bind(&TAntrSpeedB4::FVorZurLanSchn))
                 .Behaviour(NameB4Panels));
    // The panel number and the signal index run in parallel: Ip0 is signal 4 and Ip3 is signal 7.
    // NameB4Panels builds the same names from the same counter.
    for (int32_t i = 0; i < 4; ++i) d.Add(Signal("Ip" + std::to_string(i), 4 + i));
    return d;
}

// Copies the forward speed into the backward field while the box is ticked, never the other way
// round. It is attached to both the box and the forward field, so ticking the box takes effect at
// once and later typing is followed. An empty forward field is not copied.
void ZurFollowsVor(TFormState& f, bool) {
    auto* wie = dynamic_cast<ChickBoxModel*>(f.Model("cbWieMaxSpeed"));
    auto* vor = dynamic_cast<ComPanelModel*>(f.Model("CpMaxSpeed"));
    auto* zur = dynamic_cast<ComPanelModel*>(f.Model("CpZurSpeed"));
    if (wie && vor && zur && wie->Checked() && !std::isnan(vor->GetWert_SI())) zur->SetWert_SI(vor->GetWert_SI());
}

// One ramp serves starting and stopping here: the stop panel is hidden and the remaining start
// panel is labelled for both.
TFormDecl SpeedBit42Form(const TFormDecl& base) {
    TFormDecl d = General(base, "TAntrSpeedBit42Form");
    HideRampSignals(d);
    HideStopRampe(d);
    // The group title hangs on each control, so it has to be changed on all four parts of the
    // panel; otherwise the panel would split into two groups.
    for (const char* part : {"", antr::Zeit, antr::Weg, antr::Speed})
        d.Change(std::string(antr::StartRampe) + part, [](TControlDecl& c) { c.Group = "Start-Stop-Rampe"; });
    // On filling, just the backward speed is brought in line; the ramp values are worked out again
    // after a change by the user. The backward field can be typed in only while the box is not
    // ticked, since ZurFollowsVor would overwrite it.
    d.Add(MaxSpeed("CpMaxSpeed", "Speed vor", usSpeedSet, 0.001, 10).Behaviour([](TFormState& f, bool filling) {
         ZurFollowsVor(f, filling);
         if (!filling) RampPageLogic(f);
     }))
        .Add(Com("CpZurSpeed", &TAntrSpeedBit42::FZurSpeed_SI_s, usSpeedSet)
                 .Range(0.001, 10)
                 .EnabledIf({"cbWieMaxSpeed"},
                            [](const TFormState& f) { return !f.Control<ChickBoxModel>("cbWieMaxSpeed").Checked(); }))
        .Add(Check("cbWieMaxSpeed", &TAntrSpeedBit42::FWieVorSpeed)
                 .Behaviour(ZurFollowsVor))
        .Add(Signal("IpVentil", 4));
    return d;
}

// ---- word motor ---------------------------------------------------------------------------------

TFormDecl SpeedWordForm(const TFormDecl& base) {
    // The ramp page is hidden as a whole, so the ramp panels and the ramp signal choice need no
    // hiding of their own.
    TFormDecl d = General(base, "TAntrSpeedWordForm");
    d.HidePage("TbRampen");
    // The labels tell the user on the general page that the simple converter is to be preferred.
    // The PLC value belonging to the maximum speed goes up to 32767, the largest signed 16-bit
    // number, and cannot be 0.
    d.Add(Label("Label3", "Statt dieses Antriebs sollte der einfache FRQ-Umrichter verwendet werden."))
        .Add(Label("Label4", "Dieser Antrieb ist nur noch aus Kompatibilitätsgründen vorhanden.."))
        .Add(MaxSpeed("CpMaxSpeed", "V max ±", usSpeedSet, 0.001, 20))
        .Add(Num("CpMaxBei", "bei SPS-Wert", Bind(&TAntrSpeedWord::FMaxBei, &TAntrSpeedWord::SetMaxBei)).Range(1, 32767))
        .Add(Signal("IpWord", 4));
    return d;
}

// The double-word drive: its speed is a signed 32-bit PLC value, its ramp times are kept
// with it but not used, so the ramp page shows those two times instead of the ramp panels.
TFormDecl WordDMotorForm(const TFormDecl& base) {
    // The form class does not follow the pattern "drive class plus Form". That does no harm to the
    // lookup, since the form is registered under the drive's stream name.
    TFormDecl d = General(base, "TWordDMotorForm");
    HideRampSignals(d);
    HideStopRampe(d);
    // With the start panel hidden as well, no ramp panel is left. The page itself has to stay
    // visible because the two ramp times are put on it below.
    for (const char* part : {"", antr::Zeit, antr::Weg, antr::Speed}) d.Hide(std::string(antr::StartRampe) + part);
    d.Add(MaxSpeed("CpMaxSpeed", "V max ±", usSpeedSet, 0.001, 10))
        .Add(Num("CpMaxBei", "bei SPS-Wert", Bind(&TAntrWordD::FMaxBei, &TAntrWordD::SetMaxBei)).Range(1, 32767))
        .Add(Signal("IpDWord", 4));
    // Returns to the inherited ramp page and adds to it. The unit stands in a separate label
    // because the two fields are declared without a unit set.
    d.Page("TbRampen", "Rampen")
        .Add(Label("LRampe", "Rampe "))
        .Add(Com("CpRampUp", &TAntrWordD::FRampUpTime).Range(0.01, 100))
        .Add(Com("CpRampDown", &TAntrWordD::FRampDnTime).Range(0.01, 100))
        .Add(Label("LRampeUnit", "mm/s / s"));
    // Back to the general page, as after every excursion to another page in these forms.
    d.Page("TbAllgemein", "Allgemein");
    return d;
}

// ---- turn drive ---------------------------------------------------------------------------------

void WiringClicked(TFormState& f, bool filling) {
    // Applies a wiring to the four bit panels, on filling and on a click. Captions are set in both
    // cases, the use of the bits only after a click.
    const int32_t w = Checked(f, "CrgTurnBitType");
    // Values above the last wiring are turned away before the cast, so BitCount and BitName see no
    // number beyond the enumeration. A wiring added after tbt4BitLV_SV_LZ_SZ would be ignored here
    // until this bound is raised.
    if (w == 255 || w > tbt4BitLV_SV_LZ_SZ) return;
    const auto wiring = static_cast<TTurnBitType>(w);
    const int32_t bits = TAntrTurnBit::BitCount(wiring);
    for (int32_t i = 0; i < 4; ++i) {
        const std::string name = "Ip" + std::to_string(i);
        // All four panels are renamed, also those beyond the bit count; where there is no name for
        // a bit, CaptionText supplies "unknown".
        f.SetCaption(name, CaptionText(TAntrTurnBit::BitName(wiring, i)));
        // The first bit is left alone, as the offered wirings need at least one. Filling does not
        // touch the use either, so a stored setting is shown as it is. When BitCount gives 2, Ip1
        // is switched on and Ip2 and Ip3 off.
        if (i > 0 && !filling && !f.Group())
            if (IntfPanelModel* p = Panel(f, name)) p->SetPanelUsed(i < bits);
    }
}

// The turn drive's form in angular units. Its maximum field is named CpMaxVal, the second of the
// two names under which the ramp page looks for its speed source.
TFormDecl TurnBitForm(const TFormDecl& base) {
    TFormDecl d = General(base, "TAntrTurnBitForm");
    HideRampSignals(d);
    // Again the swap first and the ramps after it, and neither while filling.
    auto swap = [](TFormState& f, bool filling) {
        if (filling) return;
        KeepSlowBelowFast(f, "CpMaxVal", "CpSpeedSlow");
        RampPageLogic(f);
    };
    d.Add(Radio<TAntrTurnBit, TTurnBitType>("CrgTurnBitType", "    Anzahl  |  Bedeutung der Bits",
                                            {{"   1         Vor", tbt1BitStartStop, {}},
                                             {"   1         4/2-Wege - Ventil (feder-rückgestellt)", tbt1Bit42Wege, {}},
                                             {"   2         Vor / Zurück", tbt2BitVorZur, {}},
                                             {"   2         Vor / Schnell", tbt2BitFastSlow, {}},
                                             {"   3         Vor / Zurück / Schnell ", tbt3BitVorZurFastSlow, {}},
                                             {"   4         Vor/Zurück Langsam/Schnell", tbt4BitVorZurFastSlow, {}},
                                             {"   4         LVor / SchnVor / LZur / SVor", tbt4BitLV_SV_LZ_SZ, {}}},
                                            Bind(&TAntrTurnBit::FTurnBitType, &TAntrTurnBit::SetEdiTurnBitType))
              .Behaviour(WiringClicked));
    // Declared without captions, because WiringClicked gives them when the form is filled.
    for (int32_t i = 0; i < 4; ++i) d.Add(Signal("Ip" + std::to_string(i), 4 + i));
    // The slow speed can be edited only for wirings that have a fast/slow distinction.
    d.Add(MaxSpeed("CpMaxVal", "Schnell", usOmegaSet, 0.001, 100).Behaviour(swap))
        .Add(SlowSpeed("CpSpeedSlow", "Langsam", usOmegaSet, 0.001, 100)
                 .Behaviour(swap)
                 .EnabledIf({"CrgTurnBitType"}, [](const TFormState& f) {
                     // The test relies on the order of the enumeration: the wirings with two
                     // speeds form one unbroken run from tbt2BitFastSlow to tbt4BitLV_SV_LZ_SZ. A
                     // new wiring put inside that run enables the field, one outside leaves it
                     // disabled.
                     const int32_t w = f.Control<ComRadioGroupModel>("CrgTurnBitType").GetData();
                     return w >= tbt2BitFastSlow && w <= tbt4BitLV_SV_LZ_SZ;
                 }));
    return d;
}

// ---- pumps and heaters --------------------------------------------------------------------------

TFormDecl PowerBase(const TFormDecl& base, std::string formClass) {
    // Common start for the pump and heater forms controlled by signals: there is no position to
    // show, and the live speed is shown as a power. The limit page is not touched here, so each
    // form hides it where needed.
    TFormDecl d = General(base, std::move(formClass));
    d.Hide("LpIstPosForm").Recaption("LpIstSpeedForm", "Leistung");
    HideRampSignals(d);
    return d;
}

// Keeps the ramp page with the start panel only. The start signal cannot be deselected, because
// its use button is hidden.
TFormDecl PumpBit1Form(const TFormDecl& base) {
    TFormDecl d = PowerBase(base, "TAntrPumpBit1Form");
    HideStopRampe(d);
    d.Add(MaxSpeed("CpMaxVal", "Leistung", usFlowSet, 1e-08, 100)).Add(AlwaysUsed(Signal("IpStart", 4)));
    return d;
}

// The power comes as a PLC number. CpBei is the number at which the maximum power is reached, from
// 1 up to the largest signed 32-bit value; 0 is shut out because it would fix no scale.
TFormDecl PumpWordForm(const TFormDecl& base) {
    TFormDecl d = PowerBase(base, "TAntrPumpWordForm");
    d.HidePage("TbRampen");
    // Bound through functions because the value sits inside the drive's speed member; writing goes
    // through the drive's own setter and not straight into that member.
    d.Add(Num("CpBei", "bei SPS-Wert",
              BindFn<TAntrBase>([](const TAntrBase& a) { return a.FSpeed.GetBeiDigits(); },
                                [](TAntrBase& a, int32_t v) { a.SetSpeed_BeiDigits(v); }))
              .Range(1, 2147483647))
        .Add(MaxSpeed("CpMaxVal", "Max. Leistung", usFlowSet, 0.001, 10))
        .Add(AlwaysUsed(Signal("IpLeist", 4, "Leistung")));
    return d;
}

// A heater switched by one bit, without ramps or limits. In contrast to the pumps the range of the
// power also admits negative values.
TFormDecl HeizBit1Form(const TFormDecl& base) {
    TFormDecl d = PowerBase(base, "TAntrHeizBit1Form");
    d.HidePage("TbRampen").HidePage("TbLimits");
    d.Add(AlwaysUsed(Signal("IpHeiz", 4, "Heizen"))).Add(MaxSpeed("CpMaxVal", "Leistung", usPowerSet, -1e7, 1e8));
    return d;
}

// The heater with an on/off bit and a signal for the power. It declares no field for a maximum, so
// its general page offers just these two signals.
TFormDecl HeizB1W1Form(const TFormDecl& base) {
    TFormDecl d = PowerBase(base, "TAntrHeizB1W1Form");
    d.Caption = "Regelbare Heizung";
    d.HidePage("TbRampen");
    d.Add(AlwaysUsed(Signal("IpHeizAn", 4, "Heizung an "))).Add(Signal("ValPHeizLeist", 5));
    return d;
}

// ---- synchronous drive --------------------------------------------------------------------------

std::vector<controls::ElemChoiceModel::Item> MasterCandidates(const TAntrSynchron& a) {
    std::vector<controls::ElemChoiceModel::Item> items;
    for (TEl* e : PlantLists().StatikListe) {
        auto* g = korvex::GetriebenOf(e);
        // Left out are elements that are not driven, the drive's own element (it cannot follow
        // itself), elements marked as dead and those that TaugtAlsMaster refuses. The null test
        // has to come first, as the others use the element.
        if (!g || g == a.OwnerEl || g->FModulIsUnTot || !TAntrSynchron::TaugtAlsMaster(*g)) continue;
        items.push_back({g->GetElName(), g});
    }
    // Equal names keep their order from the plant list. The comparison goes by character codes, so
    // capital letters come before small ones.
    std::stable_sort(items.begin(), items.end(), [](const auto& x, const auto& y) { return x.Text < y.Text; });
    // Inserted after sorting, so that the empty choice stays at the top whatever the elements are
    // called. It carries a null pointer.
    items.insert(items.begin(), controls::ElemChoiceModel::Item{"(leer)", nullptr});
    return items;
}

// The drive takes its movement from a master, so the pages for ramps and limits are hidden. The
// ratio may be negative.
TFormDecl SynchronForm(const TFormDecl& base) {
    TFormDecl d = General(base, "TAntrSynchronForm");
    d.Caption = "Synchronlauf";
    d.HidePage("TbRampen").HidePage("TbLimits");
    d.Add(Choice<TAntrSynchron>("ComboMaster", "Master", MasterCandidates,
                                BindFn<TAntrSynchron>([](const TAntrSynchron& a) -> TModul* { return a.Getrieben; },
                                                      [](TAntrSynchron& a, TModul* m) {
                                                          // The list deals in general modules; the setter
                                                          // turns the chosen one back into a driven element
                                                          // before it reaches the drive. In a multi-selection
                                                          // the field is disabled, since the candidates depend
                                                          // on which element owns the drive.
                                                          a.SetMaster(korvex::GetriebenOf(m));
                                                      }))
              .InGroup("Master - Slave")
              .EnabledIf({}, [](const TFormState& f) { return !f.Group(); }))
        .Add(Num("NpUebersetzung", &TAntrSynchron::FUebersetzung)
                 .Range(-1e6, 1e6)
                 .InGroup("Master - Slave"));
    return d;
}

// ---- frequency converters -----------------------------------------------------------------------

TFormDecl SimpleFrqForm(const TFormDecl& base, std::string formClass, TUnitSetType speedUnits) {
    // One form for the travelling, turning and pumping converter; they differ in the form class
    // and the unit of the maximum speed. The two PLC values, at maximum speed and at standstill,
    // can be negative, and their range is symmetrical around 0.
    TFormDecl d = General(base, std::move(formClass));
    d.Add(MaxSpeed("CpMaxSpeed", "V max", speedUnits, 0.0001, 100))
        .Add(Num("CpBei", "bei SPS-Wert", Bind(&TAntrSimpleFRQ::GetBeiDigits, &TAntrSimpleFRQ::SetBeiDigits))
                 .Range(-2147483647, 2147483647))
        .Add(Num("CpV_0_Bei", "V=0 bei", Bind(&TAntrSimpleFRQ::FV_GleichNullBei, &TAntrSimpleFRQ::SetV_GleichNullBei))
                 .Range(-2147483647, 2147483647))
        .Add(Check("CbFreigabe", &TAntrSimpleFRQ::FFreigabeNotwendig))
        .Add(Signal("IpVor", 4))
        .Add(Signal("IpZur", 5))
        .Add(Signal("IpSpeed", 6))
        .Add(Signal("IpSpeedIst", 8))
        .Add(Signal("IpFreilauf", 9));
    // The ramp signals stand on the ramp page beside the panels they feed. Their indices 7 and 10
    // fill the gaps left in the general page's 4, 5, 6, 8 and 9, so a new signal must not reuse
    // them.
    d.Page("TbRampen", "Rampen")
        .Add(RampeSignal(antr::RampeSignalStart, 7, "Start-Rampe von der SPS"))
        .Add(RampeSignal(antr::RampeSignalStop, 10, "Stop-Rampe von der SPS"));
    d.Page("TbAllgemein", "Allgemein");
    return d;
}

// ---- servo drives -------------------------------------------------------------------------------

bool SignalUsed(const TFormState& f, const char* name) {
    // A missing panel counts as not used, so fields that depend on it are disabled rather than
    // failing.
    auto* p = dynamic_cast<IntfPanelModel*>(f.Model(name));
    return p && p->GetPanelUsed();
}

// True only for a clear choice of the table; a missing group or any other value counts as no
// table.
bool TableChosen(const TFormState& f) {
    auto* r = dynamic_cast<ComRadioGroupModel*>(f.Model("RgZielauswahl"));
    return r && r->GetData() == zwTabelle;
}

// Direct selection: the table's selection signal is not used; a table selection uses it.
void TargetChoiceClicked(TFormState& f, bool filling) {
    f.SetShown("LDirekteVorwahlIstGewaehlt", !TableChosen(f));
    // The hint above is updated in every case. The use of the signal changes only after a click on
    // a single drive, so that filling does not overwrite the stored use.
    if (filling || f.Group()) return;
    if (IntfPanelModel* p = Panel(f, "IpAuswahl")) p->SetPanelUsed(TableChosen(f));
}

// The table in the unit it is shown in: "Nr", the position with four decimals, the comment.
TGridRows TableRows(const TAntrServo& d) {
    TGridRows rows;
    for (size_t i = 0; i < d.Positionen.size(); ++i) {
        char text[64];
        // The drive holds SI values; the factor turns them into the table's unit. With a factor of
        // 1000, a position of 1.23456789 appears as "1234.5679". Taking the table back divides
        // again and gives 1.2345679, so digits beyond the fourth shown decimal are lost.
        std::snprintf(text, sizeof text, "%.4f", d.Positionen[i].FPosition_SI * d.TabellenUmrechnung());
        // The number is the index in the drive's table, counted from 0. It is made fresh from the
        // index and TakeTable does not read it.
        rows.push_back({std::to_string(i), text, d.Positionen[i].Komment});
    }
    return rows;
}

// A row without position is dropped, a position that is no number counts 0; an empty table
// keeps one entry 0.
void TakeTable(TAntrServo& d, const TGridRows& rows) {
    std::vector<TPosInfo> table;
    for (const auto& row : rows) {
        // Dropping a row closes the gap: if row 1 of 0, 1 and 2 has no position, the old row 2
        // becomes entry 1. A comment alone does not keep a row. The length is tested first,
        // because short rows have no second cell.
        if (row.size() < 2 || row[1].find_first_not_of(" \t") == std::string::npos) continue;
        char* end = nullptr;
        const double shown = std::strtod(row[1].c_str(), &end);
        // If strtod read nothing, the end pointer still stands at the start. Text after a number
        // is ignored, so "12abc" gives 12. Infinite values, NaN and numbers too large for a double
        // count as 0 as well.
        const double v = end == row[1].c_str() || !std::isfinite(shown) ? 0.0 : shown;
        // Back to SI with the factor TableRows multiplied by, so both have to use the same one.
        // The comment cell may be missing and is then empty.
        table.push_back({v / d.TabellenUmrechnung(), row.size() > 2 ? row[2] : std::string()});
    }
    // Keeps the table from ever being empty after an edit, so index 0 exists.
    if (table.empty()) table.push_back({});
    // The whole table is one undo step, not one for each row.
    SetWithUnDo(d, d.Positionen, table,
                TUnDoSetter<std::vector<TPosInfo>>{[](TModul& o, const std::vector<TPosInfo>& v) {
                                                       // The step is played back on a general module, so
                                                       // its type is checked again before the table is put
                                                       // back.
                                                       if (auto* s = dynamic_cast<TAntrServo*>(&o)) s->Positionen = v;
                                                   },
                                                   "SetPositionen"});
    // Comes after the new table is in place, so the drive brings itself up to date with the new
    // entries.
    d.RefreshServo();
}

// "Teach": the current row takes the owner's position now, in the table's unit.
void TeachRow(TFormState& f) {
    // Changes just the grid cell. The drive's own table gets the value when the grid is taken over
    // through TakeTable.
    auto* d = dynamic_cast<TAntrServo*>(&f.Object());
    auto* g = dynamic_cast<controls::TavuStringGridModel*>(f.Model("PosGrid"));
    if (!d || !g || f.Group()) return;
    double pos = 0;
    {
        // While the simulation runs it is held so that the position is read between two scans;
        // otherwise there is nothing to hold and a null pointer is passed. The braces end the hold
        // right after reading, before the formatting and the grid work.
        const TSimulation::THold hold(SimGlobals().Status() == Run ? Simulation() : nullptr);
        pos = d->MonitorAktPosition_SI();
    }
    char text[64];
    // Same factor and same four decimals as in TableRows, so a taught row looks like a loaded one.
    std::snprintf(text, sizeof text, "%.4f", pos * d->TabellenUmrechnung());
    // Keeps the target row below the heading and inside the grid, even when the current row is the
    // heading or lies past the end. Column 1 is the position.
    const int32_t row = std::clamp(g->CurrentRow, g->FixedRows(), g->RowCount() - 1);
    g->SetCell(1, row, text);
}

// The selection's width (0 byte, 1 word, 2 double word) and its format, bit-coded (one bit
// per table entry) or a number.
uint8_t SelectionWidth(TAmorphType t) {
    // Any type not listed counts as a word, including the 16-bit formats and those with no integer
    // width.
    switch (t) {
        case atUByte: case atSByte: case atMByte: case atHByte: case atCByte: return 0;
        case atUDWord: case atSDWord: case atMDWord: case atHDWord: return 2;
        default: return 1;
    }
}

TAmorphType SelectionFormat(uint8_t width, bool bitCoded) {
    static constexpr TAmorphType number[] = {atUByte, atUWord, atUDWord};
    static constexpr TAmorphType bits[] = {atMByte, atMWord, atMDWord};
    // Limits the index to the three entries, so a width above 2 is treated as a double word.
    const size_t w = std::min<size_t>(width, 2);
    // The result is always one of the plain unsigned or the bit-coded formats. The signed,
    // hexadecimal and character kinds cannot come out of it.
    return bitCoded ? bits[w] : number[w];
}

// "Bit-codiert" clicked: the selection keeps its width in the other kind of format.
void OfferSelectionFormat(TFormState& f) {
    IntfPanelModel* p = Panel(f, "IpAuswahl");
    auto* coded = dynamic_cast<ChickBoxModel*>(f.Model("CBBitCoded"));
    // A grayed box is the mixed state of a multi-selection and gives no clear wish, so the format
    // stays.
    if (!p || !coded || coded->State() == controls::TCheckState::Grayed) return;
    // The way there and back need not end at the start: atSDWord becomes atMDWord when the box is
    // ticked and atUDWord when it is unticked. This is why it must run after a click only and not
    // on filling.
    p->SetAmorphType(SelectionFormat(SelectionWidth(p->GetAmorphType()), coded->Checked()));
}

// Between two scans: the owner element and the drive stand at 0.
void PositionToZero(TFormState& f) {
    // Serves the "-> 0" button. The drive may have no owner element; then just its own position is
    // set.
    auto* d = korvex::AntrBaseOf(&f.Object());
    if (!d) return;
    // Held to the end of the function, so that element and drive both change between the same two
    // scans. Without the hold a scan could see one at 0 and the other still at its old place.
    const TSimulation::THold hold(SimGlobals().Status() == Run ? Simulation() : nullptr);
    if (d->OwnerEl) d->OwnerEl->SetPositionToS_mm(0);
    d->SetEditPositionIst_SI(0);
}

// Common form of the servo drives. The caller gives the units for way and speed, the unit of the
// way per PLC digit, the upper limit of the speed and the heading of the position column. Signals
// 4 to 12 are taken here, so a derived form continues at 13.
TFormDecl ServoForm(const TFormDecl& base, std::string formClass, TDriveUnits u, TUnitSetType wayDigits,
                    double vmax, const std::string& positionTitle) {
    TFormDecl d = General(base, std::move(formClass));
    // Tolerance and release condition of "position reached" make sense only while that signal is
    // used, so both fields follow its use.
    auto positionOk = [](const TFormState& f) { return SignalUsed(f, "IpPosOk"); };
    // The choice of the target decides which of the two later pages counts: direct target or
    // table. TargetChoiceClicked and the enabling rules of the grid follow it.
    d.Add(Radio<TAntrServo, TZielWahl>("RgZielauswahl", "Zielauswahl",
                                       {{"Direkte Vorgabe", zwDirekt, {}}, {"Aus Tabelle", zwTabelle, {}}},
                                       Bind(&TAntrServo::FZielWahl))
              .Behaviour(TargetChoiceClicked))
        .Add(Signal("IpVor", 4, "Start / Vor"));
    // The target as a PLC value: its format, its scale and its signal, with target and actual
    // position shown live. The format choice sets the type of the position signal through the
    // drive.
    d.Page("TbDirekt", "Direkte Vorgabe")
        .Add(Radio<TAntrBase, TAmorphType>(
                 "FrgIntDIntReal", " Positions-Format ",
                 {{"INT", atSWord, {}}, {"DINT", atSDWord, {}}, {"REAL", atSingle, {}}, {"LREAL", atReal, {}}},
                 BindFn<TAntrBase>([](const TAntrBase& a) { return a.FPosition.FAmorphType; },
                                   [](TAntrBase& a, TAmorphType t) { a.SetPosition_AmorphType(t); })))
        .Add(Com<TAntrBase>("CpSollwertFaktor", "Skalierung", wayDigits,
                            BindFn<TAntrBase>([](const TAntrBase& a) { return a.FPosition.Skal_SI_digit; },
                                              [](TAntrBase& a, double v) { a.SetPosition_Skal_SI_digit(v); }))
                 .Range(0.0001, 10))
        .Add(AlwaysUsed(Signal("IpSollPos", 5, "Soll-Position")))
        .Add(Check("CBSofort", &TAntrServo::FSofort))
        .Add(Check("CbRelativ", &TAntrServo::FRelativ))
        .Add(Live<TAntrBase>("LpSollPos", "Soll-Position", u.Way, [](const TAntrBase& a) { return a.FPosition.Soll_SI; }))
        .Add(Live<TAntrBase>("LpIstPos", "Ist-Position", u.Way, [](const TAntrBase& a) { return a.FPosition.Ist_SI; }))
        .Add(Button("BIst_Null", "-> 0", PositionToZero)
                 .KeepEnabledWhileRunning()
                 .Behaviour([](TFormState& f, bool filling) {
                     // Whether the zero button appears depends on the owner element, so it is
                     // settled once when the form is filled. Without a drive or driven owner it
                     // stays hidden.
                     if (!filling) return;
                     const auto* drive = korvex::AntrBaseOf(&f.Object());
                     const auto* owner = drive ? korvex::GetriebenOf(drive->OwnerEl) : nullptr;
                     f.SetShown("BIst_Null", owner && owner->BIstWertAufNullVisible());
                 }))
        .Add(Signal("IpIstPos", 6, "Rückmeldung Istposition"))
        .Add(Signal("IpPosOk", 7, "Position erreicht"))
        .Add(Com("CpMaxDiff", &TAntrServo::FMaxDiff_SI, u.Way)
                 .Range(0.0003, 100)
                 .EnabledIf({"IpPosOk"}, positionOk))
        .Add(Check("CBValidNurWennFrei", &TAntrServo::FValNWFrei)
                 .EnabledIf({"IpPosOk"}, positionOk));
    // CpMaxVal is the speed the ramps refer to; the signal beside it is marked as a dummy in its
    // caption.
    d.Page("TbSpeed", "Speed")
        .Add(MaxSpeed("CpMaxVal", "V-Max", u.Speed, 0.001, vmax))
        .Add(Signal("IpMaxVal", 8, "Geschwindigkeit (dummy)"));
    // One ramp signal serves this drive, for the start panel; no signal is offered for the stop
    // ramp.
    d.Page("TbRampen", "Rampen").Add(RampeSignal(antr::RampeSignalStart, 9, "Rampe"));
    // A rule without dependencies that is always false: the box stays visible and shows its state,
    // but the user cannot change it.
    d.Change(antr::WieStart, [](TControlDecl& c) { c.EnabledIf({}, [](const TFormState&) { return false; }); });
    // Jogging signals and their release rule. The joint servo hides this page again but keeps the
    // controls in its declaration.
    d.Page("TbTippen", "Tippen")
        .Add(Signal("IpTipVor", 10, "Tippen vor "))
        .Add(Signal("IpTipZur", 11, "Tippen zurück "))
        .Add(Check("cbJogMitFreigabe", &TAntrServo::FJogMitFreigabe));
    // The grid and the bit coding can be edited only for a table target and a single drive,
    // because a table cannot be shown mixed. The width group is a pure display: it is derived from
    // the signal's type, its setter does nothing and it is disabled.
    d.Page("TbTabelle", "Positions-Tabelle")
        .Add(Label("LDirekteVorwahlIstGewaehlt", "\"Direkte Vorgabel\" ist gewählt"))
        .Add(Grid<TAntrServo>("PosGrid", {"Nr", positionTitle, "Kommentar"}, BindFn<TAntrServo>(&TableRows, &TakeTable))
                 .EnabledIf({"RgZielauswahl"}, [](const TFormState& f) { return TableChosen(f) && !f.Group(); }))
        .Add(Button("BTeach", "Teach", TeachRow))
        .Add(Check("CBBitCoded", &TAntrServo::FBitCoded)
                 .EnabledIf({"RgZielauswahl"}, [](const TFormState& f) { return TableChosen(f) && !f.Group(); })
                 .Behaviour([](TFormState& f, bool filling) {
                     // Not on filling: it would replace a stored signed or hexadecimal format by
                     // an unsigned one just because the form was opened.
                     if (!filling) OfferSelectionFormat(f);
                 }))
        .Add(Signal("IpAuswahl", 12, "Auswahl in Tabelle"))
        // The width of the selection; its panel carries the format to the signal.
        .Add(Radio<TAntrServo, uint8_t>("FrgAuswahlFormat", "Format der Auswahl", {{"BYTE", 0, {}}, {"WORD", 1, {}}, {"DWORD", 2, {}}},
                                        BindFn<TAntrServo>([](const TAntrServo& a) { return SelectionWidth(a.IntfAuswahl->AmorphType()); },
                                                           [](TAntrServo&, uint8_t) {}))
                 .EnabledIf({}, [](const TFormState&) { return false; }));
    d.Page("TbAllgemein", "Allgemein");
    return d;
}

// The heading names millimetres, the table's unit, while the stored positions are in SI units.
TFormDecl ServoLinForm(const TFormDecl& base) {
    return ServoForm(base, "TAntrServoLinForm", DriveUnits(atSinLinMove), usWayDigitSet, 10, "Position [mm]");
}

// The servo for joints: angular units, a higher limit for the speed, no jog page and an optional
// second start signal for going back.
TFormDecl ServoGelenkForm(const TFormDecl& base) {
    TFormDecl d = ServoForm(base, "TAntrServoGelenkForm", DriveUnits(atSinTurMove), usPhiDigitSet, 100, "Position");
    d.HidePage("TbTippen");
    // The new controls are inserted behind IpVor, so the switch and the signal it controls stand
    // next to the forward signal.
    d.AddAfter("IpVor", Check("CBZurEingang", &TAntrServo::FZurEingang)
                            .Behaviour([](TFormState& f, bool filling) {
                                // After a click the box decides whether the backward signal is
                                // used. A stored combination is shown unchanged, and in a
                                // multi-selection the panel is left alone.
                                if (filling || f.Group()) return;
                                if (IntfPanelModel* p = Panel(f, "IpZur"))
                                    p->SetPanelUsed(f.Control<ChickBoxModel>("CBZurEingang").Checked());
                            }))
        .AddAfter("CBZurEingang", Signal("IpZur", 13, "Zurück"));
    // The target and the actual angle within one turn, and the turns.
    auto servo = [](const TAntrServo& a) -> TAntrServoGelenk& {
        // The monitor functions used here are not const although the live display hands over a
        // const drive, hence the cast. They are called for display purposes only.
        return const_cast<TAntrServoGelenk&>(dynamic_cast<const TAntrServoGelenk&>(a));
    };
    // Each control is placed behind the one added just before it, so the order of these calls
    // matters: an anchor has to exist before it is named. The result is the modulo hint, both
    // angles within one turn and then both turn counts.
    d.AddAfter("LpIstPos", Label("LUndModulo", "(inkl. Modulo 360 Grad)"))
        .AddAfter("LUndModulo", Live<TAntrServoGelenk>("LpSollPosMod", "Soll-Position mod 360°", usPhiSet,
                                                      [servo](const TAntrServoGelenk& a) { return servo(a).MonitorSollPosMod_SI(); }))
        .AddAfter("LpSollPosMod", Live<TAntrServoGelenk>("LpIstPosMod", "Ist-Position mod 360°", usPhiSet,
                                                        [servo](const TAntrServoGelenk& a) { return servo(a).MonitorIstPosMod_SI(); }))
        .AddAfter("LpIstPosMod", Live<TAntrServoGelenk>("LpSollUmdrehungen", "Soll-Umdrehungen", usZahlSet,
                                                       [](const TAntrServoGelenk& a) { return double(a.MonitorSollTurns_U()); }))
        .AddAfter("LpSollUmdrehungen", Live<TAntrServoGelenk>("LpIstUmdrehungen", "Ist-Umdrehungen", usZahlSet,
                                                             [](const TAntrServoGelenk& a) { return double(a.MonitorIstTurns_U()); }));
    // Relative positioning is offered for the cooling-star turner only.
    d.Recaption("CbRelativ", "Relative Positionierung (z.Z. nur prof)").Change("CbRelativ", [](TControlDecl& c) {
        c.Behaviour([](TFormState& f, bool filling) {
            // The owner does not change through a click on this box, so showing or hiding it is
            // settled on filling.
            if (!filling) return;
            const auto* drive = korvex::AntrBaseOf(&f.Object());
            // The element type is recognised by its stream name; renaming that class would make
            // the box vanish here as well.
            f.SetShown("CbRelativ", drive && drive->OwnerEl && drive->OwnerEl->ZStreamName() == "TElKuehlSternWender");
        });
    });
    // Taking a new position at once: the next target counts as new.
    d.Change("CBSofort", [](TControlDecl& c) {
        c.Behaviour([](TFormState& f, bool filling) {
            if (filling) return;
            // Works directly on the drives and at the moment of the click, thus for a
            // multi-selection on each selected joint servo. Drives of other types are skipped, and
            // nothing happens when the box has just been unticked.
            for (TModul* m : SelectedDrives(f))
                if (auto* a = dynamic_cast<TAntrServoGelenk*>(m); a && f.Control<ChickBoxModel>("CBSofort").Checked()) {
                    // FLastSollPos is replaced between two scans, because the running drive works
                    // with it.
                    const TSimulation::THold hold(SimGlobals().Status() == Run ? Simulation() : nullptr);
                    // An arbitrary value that a real target will hardly hit, so that the target
                    // now present differs from the remembered one.
                    a->FLastSollPos = 1.2345678;
                }
        });
    });
    return d;
}

// ---- bus positioning ----------------------------------------------------------------------------

// "Generieren": the data mode and the two areas as the form shows them, then every signal
// gets its place in the data block and the form shows the result.
void Generieren(TFormState& f) {
    // Works for a single bus drive only, since the addresses it gives out belong to one data block
    // layout.
    auto* d = dynamic_cast<TAntriebSewIPos*>(&f.Object());
    if (!d || f.Group()) return;
    // Purely a notice: its result is not used, and the addresses are assigned in any case once it
    // is closed.
    InfoBox("#110718_0722\r\nEs werden alle Adressen neu vergeben!\r\nÜberprüfen Sie die Referenz-Endschalter,\r\n"
            "auch diejenigen des Linearbewegers.");
    // Has to come first. It brings the data mode and the two areas from the controls into the
    // drive, and the next call reads FDataMode from there; otherwise the addresses would follow
    // the old settings.
    f.TakeWithoutClose({"CrgDataMode", "IpSPS_FU", "IpFU_SPS"});
    d->SetAddressesInDB(d->FDataMode);
    // Fills the form again from the drive, so the signal panels show their new addresses.
    d->EdiSetData();
}

// "Referenziere JETZT": the axis stands at the value typed, the reference is set.
void ReferenzJetzt(TFormState& f) {
    auto* d = dynamic_cast<TAntriebSewIPos*>(&f.Object());
    auto* value = dynamic_cast<ComPanelModel*>(f.Model("cpReferenzJetzt"));
    // Nothing happens in a multi-selection or when the field holds no number, so an empty field is
    // not taken as 0.
    if (!d || !value || f.Group() || std::isnan(value->GetWert_SI())) return;
    const double r = value->GetWert_SI();
    // Offset and actual position belong together and have to change between the same two scans.
    const TSimulation::THold hold(SimGlobals().Status() == Run ? Simulation() : nullptr);
    // Position of the element itself, which must not change by referencing. With an actual value
    // of 2 and an offset of 0.5 it is 2.5. For a typed 0 the offset becomes 2.5 and the actual
    // value 0, and the sum is still 2.5.
    const double element = d->FPosition.Ist_SI + d->FPosition.Offset_SI;
    d->FPosition.Offset_SI = element - r;
    d->FPosition.Ist_SI = r;
    // The reference signal is optional; it is set only where it exists and is in use.
    if (d->IntfRefOk && d->IntfRefOk->Used()) d->IntfRefOk->SX(true);
}

// Common form of the two bus positioning drives, for ways and for angles. The signals 4 to 26 are
// spread over the pages by topic and not by index, so look through all pages before giving out a
// number.
TFormDecl SewForm(const TFormDecl& base, std::string formClass, TDriveUnits u, TUnitSetType wayDigits) {
    TFormDecl d = General(base, std::move(formClass));
    // The mode display gets a pointer into the drive and reads its mode as raw bytes. It therefore
    // depends on the memory layout of FAktMode; changing that type changes what is shown.
    d.Add(ServoMode<TAntriebSewIPos>("SmpServoMode",
                                     [](const TAntriebSewIPos& a) { return reinterpret_cast<const uint8_t*>(&a.FAktMode); }))
        .Add(Signal("IpStart", 6, "Start"))
        .Add(Signal("IpControlLock", 7, "Control lock"))
        .Add(Signal("IpRegler", 8, "Release fast stop"))
        .Add(Signal("IpReleaseStop", 9, "Release stop"));
    d.Page("TbGeschwindigkeiten", "Geschwindigkeiten")
        .Add(Signal("IpSollSpeed", 24))
        .Add(Signal("IpIstSpeed", 25))
        .Add(Signal("IpLaeuft", 10, "Läuft (n <> 0)"));
    // The ramps refer to a speed of their own here and not to a maximum speed, which this form
    // does not declare. Its field gets the behaviour that recalculates the ramp panels.
    d.Page("TbRampen", "Rampen")
        .Add(Com("CpVBezug", &TAntriebSewIPos::FVRampBezug_SI, u.Speed)
                 .Range(0.001, 10)
                 .Behaviour(RampSpeedSourceChanged))
        .Add(RampeSignal(antr::RampeSignalStart, 20, "StartRampe"))
        .Add(RampeSignal(antr::RampeSignalStop, 21, "StopRampe"));
    d.Page("TbModes", "Modes")
        .Add(Signal("IpControlMode0", 11, "Controle Mode Bit 0"))
        .Add(Signal("IpControlMode1", 12, "Controle Mode Bit 1"))
        .Add(Signal("IpPositionMode0", 13, "Positioning Mode Bit 0 "))
        .Add(Signal("IpPositionMode1", 14, "Positioning Mode Bit 1 "))
        .Add(Label("LModes", "Tippen: 1 0   Ref.: 0 1   Pos.: 1 1"))
        .Add(Label("LPosModes", "Die Bedeutung der Position-Modes ist noch unklar."));
    // Settings for the reference run, with the manual reference in a group at the end. The field
    // "auf" is not stored: it starts at 0, its setter does nothing, and ReferenzJetzt reads it
    // straight from the form by its name. The unit choice is declared but hidden.
    d.Page("TbReferenz", "Referenz")
        .Add(Radio<TAntriebSewIPos, TRefTyp>("CrgRefTyp", "Referenzfahrttyp",
                                             {{"Sofort", rtSofort, {}}, {"Nach zurück", rtZur, {}}, {"Nach vor", rtVor, {}}},
                                             Bind(&TAntriebSewIPos::FRefTyp)))
        .Add(Signal("IpEsZur", 17, "Endschalter zurück (Öffner)"))
        .Add(Signal("IpEsVor", 18, "Endschalter vorwärts (Öffner)"))
        .Add(Signal("IpRefOk", 19, "Referenz OK"))
        .Add(Com("CpRefValue", &TAntriebSewIPos::FRefValue_SI, u.Way)
                 .Range(-10000, 10000))
        .Add(Com("CpSpeedHigh", &TAntriebSewIPos::FSpeedHigh_SI, u.Speed)
                 .Range(0.001, 10))
        .Add(Com("CpSpeedSlow", &TAntriebSewIPos::FSpeedSlow_SI, u.Speed)
                 .Range(0.001, 10))
        .Add(Radio<TAntriebSewIPos, TRefUnit>("CrgRefUnit", "Einheit (fraglich ob so sinnvoll)",
                                              {{"rad", ruRad, {}}, {"grad", ruGrad, {}}},
                                              Bind(&TAntriebSewIPos::FRefUnit))
                 .Hide())
        .Add(Button("BReferenzJetzt", "Referenziere JETZT", ReferenzJetzt).InGroup("Referenz jetzt"))
        .Add(Com<TAntriebSewIPos>("cpReferenzJetzt", "auf", u.Way,
                                  BindFn<TAntriebSewIPos>([](const TAntriebSewIPos&) { return 0.0; },
                                                          [](TAntriebSewIPos&, double) {}))
                 .Range(-10000, 10000)
                 .InGroup("Referenz jetzt"));
    // The typed jog speed can be edited only while the speed does not come from the PLC.
    d.Page("TbTippen", "Tippen")
        .Add(Signal("IpTipVor", 15, "Tippen vorwärts"))
        .Add(Signal("IpTipZur", 16, "Tippen Rückwärts"))
        .Add(Check("cbTipSpeedSPS", &TAntriebSewIPos::FTipSpeedVonSPS))
        .Add(Com("CpTipSpeed", &TAntriebSewIPos::FTipSpeed_SI, u.Speed)
                 .Range(0.001, 10)
                 .EnabledIf({"cbTipSpeedSPS"},
                            [](const TFormState& f) { return !f.Control<ChickBoxModel>("cbTipSpeedSPS").Checked(); }));
    // Scale and format go through the same drive setters as in the servo form, but here the format
    // list ends at REAL.
    d.Page("TbPositionierung", "Positionierung")
        .Add(Signal("IpPosOk", 26, "Position OK"))
        .Add(Signal("IpSetPoint", 22, "Soll-Position"))
        .Add(Signal("IpIstPoint", 23, "Ist-Position"))
        .Add(Com("CpMaxDiff", &TAntriebSewIPos::FMaxDiff_SI, u.Way)
                 .Range(0.001, 100))
        .Add(Com<TAntrBase>("CpSkalPos", "Skalierung", wayDigits,
                            BindFn<TAntrBase>([](const TAntrBase& a) { return a.FPosition.Skal_SI_digit; },
                                              [](TAntrBase& a, double v) { a.SetPosition_Skal_SI_digit(v); }))
                 .Range(0.0001, 10))
        .Add(Radio<TAntrBase, TAmorphType>("FrgPosition", "Format",
                                           {{"INT", atSWord, {}}, {"DINT", atSDWord, {}}, {"REAL", atSingle, {}}},
                                           BindFn<TAntrBase>([](const TAntrBase& a) { return a.FPosition.FAmorphType; },
                                                             [](TAntrBase& a, TAmorphType t) { a.SetPosition_AmorphType(t); })))
        .Add(Live<TAntrBase>("LpIstPos", "Ist-Position", u.Way, [](const TAntrBase& a) { return a.FPosition.Ist_SI; }))
        .Add(Live<TAntrBase>("LpSollPos", "Soll-Position", u.Way, [](const TAntrBase& a) { return a.FPosition.Soll_SI; }));
    // Generieren takes exactly the three controls IpSPS_FU, IpFU_SPS and CrgDataMode from this
    // page before it assigns addresses, so their names have to match the list there.
    d.Page("TbDatenAusDB", "Daten aus DB")
        .Add(Signal("IpSPS_FU", 4, "SPS -> FU"))
        .Add(Signal("IpFU_SPS", 5, "FU -> SPS"))
        .Add(Radio<TAntriebSewIPos, TSewDataMode>("CrgDataMode", "Datenquelle / -senke",
                                                  {{"Einzeln angeben", sdEinzeln, {}},
                                                   {"Aus DB (6  Worte , 3 In / 3 Out)", sd6Words, {}},
                                                   {"Aus DB (12 Worte, 6 In / 6 Out)", sd12Words, {}}},
                                                  Bind(&TAntriebSewIPos::FDataMode)))
        .Add(Button("BGenerieren", "Generieren", Generieren));
    d.Page("TbAllgemein", "Allgemein");
    return d;
}

// ---- drives that follow another element ---------------------------------------------------------

// The elements of the plant that pass the test, by name, after "(leer)".
std::vector<controls::ElemChoiceModel::Item> ElementsWhere(const TEl* owner, bool (*fits)(const TEl&)) {
    // The test is a plain function pointer, so it cannot carry any state; the owner is passed
    // separately because a drive must not follow the element it moves. A null owner excludes
    // nothing.
    std::vector<controls::ElemChoiceModel::Item> items;
    for (TEl* e : PlantLists().StatikListe)
        if (e != owner && !e->FModulIsUnTot && fits(*e)) items.push_back({e->GetElName(), e});
    std::stable_sort(items.begin(), items.end(), [](const auto& x, const auto& y) { return x.Text < y.Text; });
    // Put in front after sorting, so it stays the first entry, with a null pointer for "no
    // element".
    items.insert(items.begin(), controls::ElemChoiceModel::Item{"(leer)", nullptr});
    return items;
}

// Decided by the interface an element implements, not by its class name, so a new kind of joint is
// offered without a change here.
bool IsJoint(const TEl& e) { return dynamic_cast<const korvex::TJointAngle*>(&e) != nullptr; }
// An element that offers both a stroke and an angle counts as a joint. The two lists therefore
// never share an element.
bool IsLinearMover(const TEl& e) { return dynamic_cast<const korvex::TLinearStroke*>(&e) && !IsJoint(e); }

// A crank drive that follows a joint. The ratio may be negative or 0, and the list leaves out the
// drive's own element.
TFormDecl GelenkForm(const TFormDecl& base) {
    TFormDecl d = General(base, "TAntrGelenkForm");
    d.Caption = "Kurbel - Antrieb";
    d.Add(Choice<TAntrGelenk>("ComboGelenk", "Gelenk",
                              [](const TAntrGelenk& a) { return ElementsWhere(a.OwnerEl, &IsJoint); },
                              BindFn<TAntrGelenk>([](const TAntrGelenk& a) -> TModul* { return a.ElGelenk2; },
                                                  [](TAntrGelenk& a, TModul* m) { a.SetGelenk(korvex::ElOf(m)); })))
        .Add(Num("NpUebersetzung", &TAntrGelenk::FUebersetzung)
                 .Range(-1e9, 1e9));
    return d;
}

// Base of the three drives that follow a linear mover. They share the choice of the mover and the
// live display of its setting in percent.
TFormDecl LinearForm(const TFormDecl& base, std::string formClass) {
    TFormDecl d = General(base, std::move(formClass));
    d.Add(Choice<TAntrLinear>("ComboLinear", "Linearbeweger",
                              [](const TAntrLinear& a) { return ElementsWhere(a.OwnerEl, &IsLinearMover); },
                              BindFn<TAntrLinear>([](const TAntrLinear& a) -> TModul* { return a.Linear; },
                                                  [](TAntrLinear& a, TModul* m) { a.SetLinear(korvex::ElOf(m)); })))
        .Add(Live<TAntr>("LpValProzent", "Aktuell : ", usProzSet, [](const TAntr& a) {
            // The cast is there because Stellung_SI is not a const function, while a live display
            // gets a const drive.
            return const_cast<TAntr&>(a).Stellung_SI();
        }));
    return d;
}

TFormDecl RealLinearForm(const TFormDecl& base) {
    TFormDecl d = LinearForm(base, "TAntrRealLinearForm");
    d.HidePage("TbRampen").Hide("LpIstSpeedForm");
    // The min/max pair uses the same swap as the speeds: with 1 as max and 4 as min the fields
    // become 4 and 1. There is no ramp update, as this form hides the ramp page.
    auto swap = [](TFormState& f, bool filling) {
        if (!filling) KeepSlowBelowFast(f, "CpMaxVal", "CpMinVal");
    };
    // Makes the two ratchet directions exclude each other: changing one box unticks the other.
    // Both may be off, but a click cannot leave both on. The inner lambda keeps just the pointer
    // to the name, so pass string literals, which live as long as the program.
    auto onlyOne = [](const char* other) {
        return [other](TFormState& f, bool filling) {
            auto* o = dynamic_cast<ChickBoxModel*>(f.Model(other));
            if (!filling && o) o->UnChick();
        };
    };
    // Both limits are angles. The bound 62831.85307179587 is 10000 times 2 pi, in either
    // direction.
    d.Add(Com("CpMinVal", &TAntrRealLinear::FMinLimit_SI, usPhiSet)
              .Range(-62831.85307179587, 62831.85307179587)
              .Behaviour(swap))
        .Add(Com("CpMaxVal", &TAntrRealLinear::FMaxLimit_SI, usPhiSet)
                 .Range(-62831.85307179587, 62831.85307179587)
                 .Behaviour(swap))
        .Add(Check("CBRatschVor", "Nur Vorwärts", Bind(&TAntr::FRatschVor, &TAntr::SetRatschVor))
                 .InGroup("Ratschen Funktion")
                 .Behaviour(onlyOne("CBRatschZur")))
        .Add(Check("CBRatschZur", "Nur Rückwärts", Bind(&TAntr::FRatschZur, &TAntr::SetRatschZur))
                 .InGroup("Ratschen Funktion")
                 .Behaviour(onlyOne("CBRatschVor")));
    // The limits follow min and max.
    for (const char* part : {antr::Keine, antr::Min, antr::Max})
        d.Change(std::string(antr::Begrenzung) + part,
                 [](TControlDecl& c) { c.EnabledIf({}, [](const TFormState&) { return false; }); });
    return d;
}

// Not built on PowerBase, because it starts from the linear form; so it hides the position and
// renames the speed itself. Negative powers are admitted.
TFormDecl HeizLinearForm(const TFormDecl& base) {
    TFormDecl d = LinearForm(base, "TAntrHeizLinearForm");
    d.HidePage("TbRampen").HidePage("TbLimits").Hide("LpIstPosForm").Recaption("LpIstSpeedForm", "Leistung");
    d.Add(MaxSpeed("CpMaxVal", "Leistung", usPowerSet, -1e8, 1e8));
    return d;
}

// Keeps the limit page, if its kind shows one, and the name of the live speed display.
TFormDecl PumpLinearForm(const TFormDecl& base) {
    TFormDecl d = LinearForm(base, "TAntrPumpLinearForm");
    d.HidePage("TbRampen");
    d.Add(MaxSpeed("CpMaxVal", "max. Leistung", usFlowSet, 0.001, 10));
    return d;
}

// ---- the drives without controls of their own --------------------------------------------------

TFormDecl SignalsForm(const TFormDecl& base, std::string formClass) {
    // The fallback for drive classes with no form function of their own.
    TFormDecl d = General(base, std::move(formClass));
    // The unit of the maximum is copied from the live speed display, so it fits the drive's kind
    // without another table. The declaration from AntrFormDecl must contain LpIstSpeedForm for
    // this, as the result of Find is used directly.
    d.Add(MaxSpeed("CpMaxVal", "V-Max", base.Find("LpIstSpeedForm")->UnitSet, 0.0001, 100)).Add(Signals());
    return d;
}

using TBuild = TFormDecl (*)(const TFormDecl&);

// From the stream name of a drive class to the function that builds its form. To give a drive its
// own form, add an entry here; without one it gets SignalsForm.
const std::map<std::string, TBuild>& TypeForms() {
    // Built once at the first call and then shared. The entries are plain function pointers, so a
    // lambda in this table must not capture anything.
    static const std::map<std::string, TBuild> forms{
        {"TAntrSpeedBit", &SpeedBitForm},
        {"TAntrSpeedBit2", &SpeedBit2Form},
        {"TAntrSpeedDriveRoll", &DriveRollForm},
        {"TAntrSpeedB4", &SpeedB4Form},
        {"TAntrSpeedBit42", &SpeedBit42Form},
        {"TAntrSpeedWord", &SpeedWordForm},
        {"TAntrWordD", &WordDMotorForm},
        {"TAntrTurnBit", &TurnBitForm},
        {"TAntrPumpBit1", &PumpBit1Form},
        {"TAntrPumpWord", &PumpWordForm},
        {"TAntrHeizBit1", &HeizBit1Form},
        {"TAntrHeizB1W1", &HeizB1W1Form},
        {"TAntrSynchron", &SynchronForm},
        {"TAntrSimpleFRQ", [](const TFormDecl& b) { return SimpleFrqForm(b, "TAntrSimpleFRQForm", usSpeedSet); }},
        {"TAntrTurnSFrq", [](const TFormDecl& b) { return SimpleFrqForm(b, "TAntrTurnSFrqForm", usOmegaSet); }},
        {"TAntrPumpSFrq", [](const TFormDecl& b) { return SimpleFrqForm(b, "TAntrPumpSFrqForm", usFlowSet); }},
        {"TAntrServoLin", &ServoLinForm},
        {"TAntrServo",
         [](const TFormDecl& b) {
             // The general servo has the same units and limits as the linear one; its column
             // heading just names no unit.
             return ServoForm(b, "TAntrServoForm", DriveUnits(atSinLinMove), usWayDigitSet, 10, "Position");
         }},
        {"TAntrServoGelenk", &ServoGelenkForm},
        {"TAntrGelenk", &GelenkForm},
        {"TAntriebSewIPos",
         [](const TFormDecl& b) {
             return SewForm(b, "TAntriebSewIposForm", DriveUnits(atSinLinMove), usWayDigitSet);
         }},
        {"TAntriebSewTurn",
         [](const TFormDecl& b) {
             // The turning variant differs from the one above in its form class and its angular
             // units only.
             return SewForm(b, "TAntriebSewTurnForm", DriveUnits(atSinTurMove), usPhiDigitSet);
         }},
        {"TAntrRealLinear", &RealLinearForm},
        {"TAntrHeizLinear", &HeizLinearForm},
        {"TAntrPumpLinear", &PumpLinearForm},
    };
    return forms;
}

// The type's own pages stand after the general page, ahead of the pages every drive has.
TFormDecl TypePagesFirst(TFormDecl d) {
    // Names of the pages that go to the end. A page that is not in this list counts as the type's
    // own and moves forward, so a further common page has to be entered here too.
    static const std::vector<std::string> shared{"TbRampen", "TbLimits", "TbVar", "TbKommentar"};
    // The stable version keeps the order inside both groups. General, TbRampen, TbLimits, TbVar,
    // TbKommentar, TbSpeed, TbTippen becomes General, TbSpeed, TbTippen, TbRampen, TbLimits,
    // TbVar, TbKommentar.
    std::stable_partition(d.Pages.begin(), d.Pages.end(), [](const TPageDecl& p) {
        return std::find(shared.begin(), shared.end(), p.Name) == shared.end();
    });
    return d;
}

}  // namespace

// Goes through the registry of drive types, so a class registered later gets no form until this
// runs again.
void RegisterDriveForms() {
    // Every drive class the plant files know, also those kept for old files only.
    for (const TModulTypeInfo& info : TModulTypeRegistry::Instance().DriveTypes()) {
        // A name that already has a form is passed over. This makes repeating the call harmless
        // and lets a form registered beforehand take precedence.
        if (TFormRegistry::Instance().Find(info.StreamName)) continue;
        const TAntriebClassInfo* chosen = TAntriebClassList::Instance().Find(info.StreamName);
        // Classes missing from the list of selectable drives have no kind on record. TAntrServo is
        // then treated as a linear positioning drive and any other as a linear speed drive, which
        // settles the units and whether the limit page appears.
        const TAntriebTyp kind = chosen ? chosen->AntriebTyp : info.StreamName == "TAntrServo" ? atSinLinMove : atIntLinSpeed;
        // A fresh base for each class, since its kind decides the units and pages; the builders
        // derive from it and leave it unchanged.
        const TFormDecl base = AntrFormDecl(kind);
        const auto it = TypeForms().find(info.StreamName);
        // The finished form goes in under the drive's stream name, not under its form class. A
        // class "TAntrX" without an entry in TypeForms gets the form class "TAntrXForm".
        TFormRegistry::Instance().Register(
            info.StreamName, TypePagesFirst(it != TypeForms().end() ? it->second(base) : SignalsForm(base, info.StreamName + "Form")));
    }
}

}  // namespace korvex::forms
