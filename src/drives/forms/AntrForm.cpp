/*
 * Declares the edit forms of the drives and the drive chooser of driven elements, and holds the
 * rules that keep their fields consistent while a form is open. MakeAntrForm builds pages from
 * controls whose bindings copy values between drive and form, in units chosen by the drive kind.
 * Behaviours run when a control changes and also while a form is being filled, and most rules act
 * only on the former. For ramps the acceleration is the stored figure; time and way are derived
 * from it and the speed. RampPageLogic brings both ramp panels into line, reading only the form's
 * controls and not the drive.
 */
#include <cmath>

#include "controls/IntfPanel.h"
#include "controls/ValuePanels.h"
#include "controls/forms/FormControls.h"
#include "controls/forms/FormModel.h"
#include "controls/forms/FormRegistry.h"
#include "controls/forms/VarPage.h"
#include "drives/AntrBase.h"
#include "drives/AntrChange.h"
#include "drives/forms/AntrForms.h"
#include "plant/ElGetrieben.h"
#include "plant/SimGlobals.h"
#include "plant/SimulationU.h"

namespace korvex::forms {

using controls::ChickBoxModel;
using controls::ComPanelModel;
using controls::ComRadioGroupModel;
using controls::IntfPanelModel;
using controls::LabelPanelModel;

// Picks the unit sets for way, speed and acceleration, in that order. Turning drives get angular
// units, pumps volume and flow, heaters a plain number and power; any other kind keeps the
// defaults of TDriveUnits.
TDriveUnits DriveUnits(TAntriebTyp kind) {
    switch (kind) {
        case atSinTurSpeed:
        case atSinTurAbs:
        case atSinTurMove:
        case atKurbel: return {usPhiSet, usOmegaSet, usOmegaPktSet};
        case atSinPump: return {usVolumeSet, usFlowSet, usFlowPktSet};
        case atSinHeiz: return {usZahlSet, usPowerSet, usZahlSet};
        default: return {};
    }
}

// The kinds whose limits are angles. MakeAntrForm builds the limits page for every kind and hides
// it where this is false.
bool ShowsLimits(TAntriebTyp kind) { return kind == atSinTurAbs || kind == atSinTurMove || kind == atKurbel; }

namespace {

// The name of a panel's sub-control is the panel name plus a suffix. TRampePanel finds its fields
// by the same rule, so both have to change together.
std::string Part(const std::string& panel, const char* part) { return panel + part; }

// The drive being edited, or null if the object has no servo base; the callers test for that.
TAntrBase* Drive(TFormState& f) { return korvex::AntrBaseOf(&f.Object()); }

// Null when the model found is not a check box. The callers then go on as if the box were not
// ticked.
ChickBoxModel* CheckBox(const TFormState& f, const std::string& name) {
    return dynamic_cast<ChickBoxModel*>(f.Model(name));
}

// A ramp signal of the form that the user switched on.
bool RampSignalUsed(const TFormState& f, const char* name) {
    auto* p = dynamic_cast<IntfPanelModel*>(f.Model(name));
    return p && p->GetPanelUsed();
}

bool WieStartChecked(const TFormState& f) {
    const ChickBoxModel* c = CheckBox(f, antr::WieStart);
    return c && c->Checked();
}

// ---- ramp panel -----------------------------------------------------------------------------------

using TRampeField = TRampe TAntrBase::*;
using TRampeSetter = void (TAntrBase::*)(const TRampe&);

// A ramp field of the drive: the ramp changed by `change`, handed to the drive's setter.
template <class Change>
void ChangeRampe(TAntrBase& d, TRampeField field, TRampeSetter setter, Change change) {
    // Works on a copy and hands the finished ramp to the drive's setter, so the drive sees one
    // complete change and its setter is not bypassed.
    TRampe r = d.*field;
    change(r);
    (d.*setter)(r);
}

// One number of a ramp: shown from the record, and, for the ones that are stored, taken
// into it; `take` is empty for the ones derived from the others.
TControlDecl RampeValue(const std::string& name, const std::string& caption, TUnitSetType units, TRampeField field,
                        TRampeSetter setter, std::function<double(const TRampe&)> get,
                        std::function<void(TRampe&, double)> take) {
    TControlDecl c = Decl(TControlKind::Com, name, caption);
    c.UnitSet = units;
    using Sink = controls::SetRealProc;
    // Captured by value, because the bindings outlive this call. GetWertData_SI and GetDummy_SI
    // are given this function as the place to put the number.
    auto store = [field, setter, take](TAntrBase& d, double v) {
        ChangeRampe(d, field, setter, [&](TRampe& r) { take(r, v); });
    };
    // The four functions show the value, show it as a dummy, store the value and store the dummy.
    // The ordinary store does nothing for a group. A control without take is never written back,
    // so a time or way typed by the user reaches the drive only through the acceleration it leads
    // to.
    c.Binding = MakeBinding<TAntrBase, ComPanelModel>(
        [field, get, units](ComPanelModel& m, const TAntrBase& d, const TBindContext&) { m.SetData_SI(get(d.*field), units); },
        [field, get](ComPanelModel& m, const TAntrBase& d, const TBindContext&) { m.SetDummy_SI(get(d.*field)); },
        [store, take](ComPanelModel& m, TAntrBase& d, const TBindContext& ctx) {
            if (take && !ctx.Group) m.GetWertData_SI(Sink([&](double v) { store(d, v); }));
        },
        [store, take](ComPanelModel& m, TAntrBase& d, const TBindContext&) {
            if (take) m.GetDummy_SI(Sink([&](double v) { store(d, v); }));
        });
    return c;
}

// A ramp that comes from a PLC signal is not typed by hand. The stop ramp is locked as well while
// it follows the start ramp.
bool StartEditable(const TFormState& f) { return !RampSignalUsed(f, antr::RampeSignalStart); }
bool StopEditable(const TFormState& f) { return !WieStartChecked(f) && !RampSignalUsed(f, antr::RampeSignalStop); }

// The panel's four controls in the group `group` of the ramp page.
void AddRampePanel(TFormDecl& d, const std::string& name, const std::string& group, TDriveUnits u, TRampeField field,
                   TRampeSetter setter, bool start) {
    auto editable = start ? &StartEditable : &StopEditable;
    // The stop panel's rule reads the follow box, so the box is named as a control the rule
    // depends on; the start panel has no such tie.
    std::vector<std::string> refs;
    if (!start) refs.push_back(antr::WieStart);
    auto rule = [editable](const TFormState& f) { return editable(f); };
    const std::string self = name;
    // Makes the reaction to typing in one of the fields. from turns a typed time or way into an
    // acceleration and is null for the acceleration itself; Refresh then derives the other fields.
    // A change of the start ramp also runs the page rules, since the stop ramp may follow it. The
    // panel is looked up by name on each call, so no control pointer is kept in the declaration.
    auto typed = [self, start](void (TRampePanel::*from)()) {
        return [self, start, from](TFormState& f, bool filling) {
            // While the form is filled, fields may not all have their values yet; the hidden label
            // of the page runs the rules at the end instead.
            if (filling) return;
            TRampePanel p(f, self);
            if (from) (p.*from)();
            p.Refresh();
            if (start) RampPageLogic(f);
        };
    };
    // The lower bound of 0.001 keeps zero out, which time and way would have to divide by.
    d.Add(RampeValue(name, "Beschleunigung", u.Besch, field, setter, [](const TRampe& r) { return r.FA_SI; },
                     [](TRampe& r, double a) { r.SetA_SI(a); })
              .Range(0.001, 10000)
              .InGroup(group)
              .EnabledIf(refs, rule)
              .Behaviour(typed(nullptr)));
    // The empty last argument marks the time as derived: it is shown from the record but not
    // stored. The way below is the same.
    d.Add(RampeValue(Part(name, antr::Zeit), "Zeit", usTimeSet, field, setter,
                     [](const TRampe& r) { return r.GetT_SI(); }, {})
              .Range(0, 1e9)
              .InGroup(group)
              .EnabledIf(refs, rule)
              .Behaviour(typed(&TRampePanel::FromTime)));
    d.Add(RampeValue(Part(name, antr::Weg), "Weg", u.Way, field, setter, [](const TRampe& r) { return r.GetS_SI(); }, {})
              .Range(0, 1e9)
              .InGroup(group)
              .EnabledIf(refs, rule)
              .Behaviour(typed(&TRampePanel::FromWay)));
    // The speed the ramp refers to: the speed source's, taken into the ramp with it.
    d.Add(RampeValue(Part(name, antr::Speed), "Geschwindigkeit", u.Speed, field, setter,
                     [](const TRampe& r) { return r.FVmax_SI; }, [](TRampe& r, double v) { r.SetVmax_SI(v); })
              .Range(-1e9, 1e9)
              .InGroup(group)
              .EnabledIf({}, [](const TFormState&) { return false; }));
}

// ---- limit panel ----------------------------------------------------------------------------------

using TLimitField = TLimit TAntr::*;
using TLimitSetter = void (TAntr::*)(const TLimit&);

ComPanelModel* LimitField(const TFormState& f, const std::string& panel, const char* part) {
    return dynamic_cast<ComPanelModel*>(f.Model(Part(panel, part)));
}

// Max below min: the two values change places.
void SwapIfReversed(TFormState& f, const std::string& panel) {
    // Both fields are needed for the comparison; with one of them missing nothing is done.
    ComPanelModel* mn = LimitField(f, panel, antr::Min);
    ComPanelModel* mx = LimitField(f, panel, antr::Max);
    if (!mn || !mx) return;
    const double a = mn->GetWert_SI(), b = mx->GetWert_SI();
    // NaN stands for a field without a usable number. Equal values stay as they are, so only a
    // real reversal such as min 3 and max 1 is turned into 1 and 3.
    if (std::isnan(a) || std::isnan(b) || !(b < a)) return;
    mn->SetWert_SI(b);
    mx->SetWert_SI(a);
}

// "Keine": the end switches of the range are not used, their use buttons hidden.
void KeineChanged(TFormState& f, const std::string& panel, const std::string& ipMin, const std::string& ipMax,
                  bool filling) {
    const ChickBoxModel* keine = CheckBox(f, Part(panel, antr::Keine));
    if (!keine) return;
    for (const std::string& ip : {ipMin, ipMax}) {
        auto* p = dynamic_cast<IntfPanelModel*>(f.Model(ip));
        if (!p) continue;
        // Switching the signals off is left to a click by the user. While filling, only the
        // buttons are adjusted, so opening a form does not change which signals are in use.
        if (keine->Checked() && !filling) p->SetPanelUsed(false);
        p->SetUseButtonVisible(!keine->Checked());
    }
}

template <class Change>
void ChangeLimit(TAntr& d, TLimitField field, TLimitSetter setter, Change change) {
    // The same copy, change and set as for the ramps, so a single edited bound leaves type and
    // other bound untouched.
    TLimit l = d.*field;
    change(l);
    (d.*setter)(l);
}

// The owner's position now, read between two scans.
double TeachValue(TAntrBase& d) {
    // The simulation is held only if it is running; otherwise the hold gets null. It must be a
    // named object: it lives until the return value has been read, and a temporary would let go
    // before that.
    const TSimulation::THold hold(SimGlobals().Status() == Run ? Simulation() : nullptr);
    return d.MonitorAktPosition_SI();
}

void AddLimitPanel(TFormDecl& d, const std::string& name, const std::string& group, TLimitField field,
                   TLimitSetter setter, const std::string& ipMin, const std::string& ipMax) {
    const std::string keine = Part(name, antr::Keine);
    // Shared by both bounds: they are editable unless the box is ticked. The box is looked up anew
    // each time, so the rule follows the form and not the stored limit.
    auto limited = [keine](const TFormState& f) {
        const ChickBoxModel* c = CheckBox(f, keine);
        return !c || !c->Checked();
    };
    // The box is the limit's type seen from the other side: ticked means ltUnLimited. Only the
    // type changes, so min and max are still there when the box is cleared again.
    d.Add(Check<TAntr>(keine, "Keine",
                       BindFn<TAntr>([field](const TAntr& a) { return (a.*field).FTyp == ltUnLimited; },
                                     [field, setter](TAntr& a, bool none) {
                                         ChangeLimit(a, field, setter,
                                                     [&](TLimit& l) { l.FTyp = none ? ltUnLimited : ltLimited; });
                                     }))
              .InGroup(group)
              .Behaviour([name, ipMin, ipMax](TFormState& f, bool filling) { KeineChanged(f, name, ipMin, ipMax, filling); }));
    // Adds one bound with its Teach button. Capturing by reference is fine because bound is called
    // only inside this function; the inner lambdas, which live on in the form, copy what they
    // need.
    auto bound = [&](const char* part, const std::string& caption, double TLimit::*value) {
        d.Add(Com<TAntr>(Part(name, part), caption, usPhiSet,
                         BindFn<TAntr>([field, value](const TAntr& a) { return (a.*field).*value; },
                                       [field, setter, value](TAntr& a, double v) {
                                           ChangeLimit(a, field, setter, [&](TLimit& l) { l.*value = v; });
                                       }))
                  .Range(-1.7e308, 1.7e308)
                  .InGroup(group)
                  .EnabledIf({keine}, limited)
                  .Behaviour([name](TFormState& f, bool filling) {
                      // The swap waits for input by the user; during filling one field may be set
                      // before the other.
                      if (!filling) SwapIfReversed(f, name);
                  }));
        d.Add(Button(Part(name, part) + "Teach", "Teach",
                     [name, part](TFormState& f) {
                         TAntrBase* drive = Drive(f);
                         ComPanelModel* edit = LimitField(f, name, part);
                         if (!drive || !edit) return;
                         // Teach fills the field, not the drive, so the value is stored with the
                         // rest of the form. Afterwards the bounds may be in the wrong order,
                         // hence the swap: teaching min as 5 with max at 2 gives 2 and 5.
                         edit->SetWert_SI(TeachValue(*drive));
                         SwapIfReversed(f, name);
                     })
                  .InGroup(group));
    };
    bound(antr::Min, "Min-Limit", &TLimit::FMin_SI);
    bound(antr::Max, "Max-Limit", &TLimit::FMax_SI);
}

// The ramps from the PLC are read in the unit of the kind chosen: an acceleration, a time or
// a way per digit.
void RampKindChosen(TFormState& f, bool) {
    auto* kind = dynamic_cast<ComRadioGroupModel*>(f.Model(antr::RampWahl));
    if (!kind) return;
    const uint8_t k = kind->GetData();
    const TUnitSetType units = k == rwBesch ? usBeschDigitSet : k == rwTime ? usTimeDigitSet : usWayDigitSet;
    // 255 means that no kind is chosen; the signals then keep their units. Both signals get the
    // same unit, because the radio group writes one kind to both ramps.
    if (k == 255) return;
    for (const char* name : {antr::RampeSignalStart, antr::RampeSignalStop})
        if (auto* p = dynamic_cast<IntfPanelModel*>(f.Model(name)); p && p->FOwnerPanel) p->FOwnerPanel->SetUnitsSetType(units);
}

// True if the driven element is blocked as a whole or in just one direction; an owner that is not
// a driven element counts as not blocked.
bool OwnerBlocked(const TAntrBase& d) {
    const auto* g = korvex::GetriebenOf(d.OwnerEl);
    return g && (g->FBlock || g->FBlockVor || g->FBlockZur);
}

TControlDecl Blockiert() {
    TControlDecl c = Decl(TControlKind::LiveBool, "PGeblockt", "Blockiert");
    c.RunEnabled = true;
    c.RegisterLive = [](controls::ControlModel& m, TModul& o) {
        // The cast to a reference throws if the control is of another panel type, so this live
        // function belongs to LiveBool controls only.
        auto& panel = dynamic_cast<controls::BooleanPanelModel&>(m);
        const auto* d = korvex::AntrBaseOf(&o);
        if (!d) return;
        // The text is the same in both states and the colour alone tells them apart: magenta for
        // blocked, grey for free.
        panel.CaptionTrue = panel.CaptionFalse = "Blockiert";
        panel.ColorTrue = 0xFF00FF;
        panel.ColorFalse = 0xC0C0C0;
        // The monitor keeps the bare pointer to the drive and asks again for each display, so the
        // drive has to outlive the registration.
        panel.RegisterMonitor_B([d] { return OwnerBlocked(*d); }, &EditedIntfsList());
    };
    return c;
}

// Builds the whole form for one drive kind. The kind decides the units and whether the limits page
// is visible; the set of pages is otherwise the same, so the page rules can look for the same
// control names.
TFormDecl MakeAntrForm(TAntriebTyp kind) {
    const TDriveUnits u = DriveUnits(kind);
    TFormDecl d("TAntrForm", TBaseForm::Modul);
    d.OkWhileRunning = false;
    d.Page("TbAllgemein", "Allgemein")
        .Add(Live<TAntr>("LpIstSpeedForm", "Geschwindigkeit", u.Speed,
                         [](const TAntr& a) { return a.MonitorAktSpeed_SI_s(); })
                 .InGroup("Ist-Werte"))
        .Add(Live<TAntr>("LpIstPosForm", "Position", u.Way, [](const TAntr& a) { return a.MonitorAktPosition_SI(); })
                 .InGroup("Ist-Werte"))
        .Add(Blockiert().InGroup("Ist-Werte"))
        .Add(Button("BElement", "Element",
                    [](TFormState& f) {
                        // A drive need not have an owner, and the button then does nothing.
                        if (TAntrBase* drive = Drive(f); drive && drive->OwnerEl) drive->OwnerEl->EdiModulStart(nullptr);
                    })
                 .InGroup("Ist-Werte")
                 .KeepEnabledWhileRunning());
    d.Page("TbRampen", "Rampen");
    AddRampePanel(d, antr::StartRampe, "Start-Rampe", u, &TAntrBase::StartRampe, &TAntrBase::SetStartRampe, true);
    AddRampePanel(d, antr::StopRampe, "Stop-Rampe", u, &TAntrBase::StopRampe, &TAntrBase::SetStopRampe, false);
    // The box is the reverse of the stop ramp's use flag: ticked means RampUse() is false and the
    // start ramp's values count. It is locked while the stop ramp comes from its own signal, as
    // the two exclude each other.
    d.Add(Check<TAntrBase>(antr::WieStart, "Wie Start-Rampe",
                           BindFn<TAntrBase>([](const TAntrBase& a) { return !a.StopRampe.RampUse(); },
                                             [](TAntrBase& a, bool follows) {
                                                 ChangeRampe(a, &TAntrBase::StopRampe, &TAntrBase::SetStopRampe,
                                                             [&](TRampe& r) { r.SetRampUse(!follows); });
                                             }))
              .InGroup("Stop-Rampe")
              .EnabledIf({}, [](const TFormState& f) { return !RampSignalUsed(f, antr::RampeSignalStop); })
              .Behaviour([](TFormState& f, bool filling) {
                  if (!filling) RampPageLogic(f);
              }));
    d.Add(Radio<TAntrBase, TRampWahl>(antr::RampWahl, "Vorgabe über : ",
                                      {{"Zeit", rwTime, {}}, {"Weg", rwWay, {}}, {"Beschleunigung", rwBesch, {}}},
                                      BindFn<TAntrBase>([](const TAntrBase& a) { return a.StartRampe.FRampWahl; },
                                                        [](TAntrBase& a, TRampWahl w) {
                                                            // Shown from the start ramp but written to both, so
                                                            // the two ramps do not end up with different kinds.
                                                            ChangeRampe(a, &TAntrBase::StartRampe, &TAntrBase::SetStartRampe,
                                                                        [&](TRampe& r) { r.SetRampWahl(w); });
                                                            ChangeRampe(a, &TAntrBase::StopRampe, &TAntrBase::SetStopRampe,
                                                                        [&](TRampe& r) { r.SetRampWahl(w); });
                                                        }))
              .EnabledIf({}, [](const TFormState& f) { return RampSignalUsed(f, antr::RampeSignalStart); })
              .Behaviour(RampKindChosen));
    // Filling ends with the page's rules once every panel shows its drive's values.
    d.Add(Label("LRampen", "")
              .Hide()
              .Behaviour([](TFormState& f, bool filling) {
                  if (filling) RampPageLogic(f);
              }));
    d.Page("TbLimits", "Begrenzungen");
    // The outer end switches are signals 0 and 3, the advance switches 1 and 2, so going up by
    // index passes from the min side to the max side.
    AddLimitPanel(d, antr::Begrenzung, "Begrenzung", &TAntr::FLimit, &TAntr::SetLimit, "IpEsMin", "IpEsMax");
    d.Add(Signal("IpEsMin", 0, "Endschalter Min").InGroup("Begrenzung"))
        .Add(Signal("IpEsMax", 3, "Endschalter Max").InGroup("Begrenzung"));
    AddLimitPanel(d, antr::VorBereiche, "Vor-Bereiche", &TAntr::FLimitVor, &TAntr::SetLimitVor, "IpVorEsMin",
                  "IpVorEsMax");
    d.Add(Signal("IpVorEsMin", 1, "Vorendschalter Min").InGroup("Vor-Bereiche"))
        .Add(Signal("IpVorEsMax", 2, "Vorendschalter Max").InGroup("Vor-Bereiche"))
        .Add(Button("BPositionNachNull", "Position -> 0", [](TFormState&) {}).Hide());
    // Done last, as the page has to exist before it can be hidden.
    if (!ShowsLimits(kind)) d.HidePage("TbLimits");
    // The script of the driven element.
    AddVarPage(d, [](TModul& m) -> TModul* {
        // The script page is given the owner, not the drive; without a drive or an owner there is
        // no module to show.
        auto* a = korvex::AntrBaseOf(&m);
        return a ? a->OwnerEl : nullptr;
    });
    d.Page("TbKommentar", "Kommentar")
        .Add(Memo("AntrKomMemo", "Kommentar", Bind(&TModul::GetEdiModulKom, &TModul::SetEdiModulKom)));
    return d;
}

}  // namespace

TFormDecl AntrFormDecl(TAntriebTyp kind) { return MakeAntrForm(kind); }

// ---- the ramp panels of an open form ------------------------------------------------------------

TRampePanel::TRampePanel(TFormState& f, std::string name) {
    // Collects the panel's four fields by name. If one is missing, FA is made null, and the
    // methods below test FA alone to see whether the panel is complete.
    auto com = [&](const std::string& n) { return dynamic_cast<ComPanelModel*>(f.Model(n)); };
    FA = com(name);
    FT = com(name + antr::Zeit);
    FS = com(name + antr::Weg);
    FV = com(name + antr::Speed);
    if (!FT || !FS || !FV) FA = nullptr;
}

// NaN stands for a missing field, so callers need a single test for both no field and no number.
double TRampePanel::A() const { return FA ? FA->GetWert_SI() : NAN; }
double TRampePanel::V() const { return FV ? FV->GetWert_SI() : NAN; }

// Derives time and way from acceleration and speed: t = |v| / a and s = v * v / (2 * a). With v =
// 0.5 and a = 0.25 this shows 2 s and 0.5 m. Without usable numbers, or with a = 0, the old
// figures stay.
void TRampePanel::Refresh() {
    if (!FA) return;
    const double a = A(), v = V();
    if (std::isnan(a) || std::isnan(v) || a == 0) return;
    FT->SetWert_SI(std::fabs(v) / a);
    FS->SetWert_SI(v * v * 0.5 / a);
}

// Ignores NaN, so an unusable result never wipes out a good value. Time and way are not touched;
// call Refresh for those.
void TRampePanel::SetA(double a) {
    if (FA && !std::isnan(a)) FA->SetWert_SI(a);
}

void TRampePanel::SetV(double v) {
    if (FV && !std::isnan(v)) FV->SetWert_SI(v);
}

// The record's rules: a time of 0 or less gives 100, a way of 0 or less 1.
void TRampePanel::FromTime() {
    if (!FA) return;
    // The time has no direction, so the amount of the speed is used; the way squares it and needs
    // no such step.
    const double t = FT->GetWert_SI(), v = std::fabs(V());
    if (std::isnan(t) || std::isnan(v)) return;
    const double a = t > 0 ? v / t : 100.0;
    // A speed of 0 would give an acceleration of 0 for any time, and a tiny time can overflow to
    // infinity; 1.0 replaces both.
    SetA(a > 0 && std::isfinite(a) ? a : 1.0);
}

void TRampePanel::FromWay() {
    if (!FA) return;
    const double s = FS->GetWert_SI(), v = V();
    if (std::isnan(s) || std::isnan(v)) return;
    // The reverse of the way in Refresh: v = 0.5 and s = 0.5 give 0.125 / 0.5 = 0.25.
    const double a = s > 0 ? v * v * 0.5 / s : 1.0;
    SetA(a > 0 && std::isfinite(a) ? a : 1.0);
}

// Copies acceleration and speed and derives the rest again, so the four fields agree with each
// other. Nothing happens unless both panels are complete.
void TRampePanel::Follow(const TRampePanel& master) {
    if (!FA || !master.FA) return;
    SetA(master.A());
    SetV(master.V());
    Refresh();
}

namespace {

// The drive forms name their speed field differently; the first of the two names found counts.
// Null means that the form has neither.
ComPanelModel* SpeedSource(const TFormState& f) {
    for (const char* n : {"CpMaxSpeed", "CpMaxVal"})
        if (auto* c = dynamic_cast<ComPanelModel*>(f.Model(n))) return c;
    return nullptr;
}

}  // namespace

// The rules of the ramp page, in an order that matters: speeds first, then the derived fields,
// then whether the stop ramp follows, and the copy last. It can be run again at any time, since it
// works from the present contents of the controls.
void RampPageLogic(TFormState& f) {
    TRampePanel start(f, antr::StartRampe), stop(f, antr::StopRampe);
    // Without a speed source the ramps keep the speeds they already show.
    if (const ComPanelModel* src = SpeedSource(f)) {
        const double v = src->GetWert_SI();
        start.SetV(v);
        stop.SetV(v);
    }
    start.Refresh();
    stop.Refresh();
    // A stop ramp from the PLC: the stop panel is its own, never the start ramp's.
    if (RampSignalUsed(f, antr::RampeSignalStop))
        if (ChickBoxModel* wie = CheckBox(f, antr::WieStart)) wie->UnChick();
    // Read only after the box may have been cleared above; otherwise the stop panel would be
    // overwritten with the start ramp although the PLC supplies it.
    const bool follows = WieStartChecked(f);
    if (follows) stop.Follow(start);
    // While the stop ramp follows, its signal cannot be switched on; the box has to be cleared
    // first.
    if (auto* p = dynamic_cast<IntfPanelModel*>(f.Model(antr::RampeSignalStop))) p->SetUseButtonVisible(!follows);
}

// A ramp signal whose edited value also moves the matching panel. The value is read as a time, way
// or acceleration, depending on the kind chosen on the page.
TControlDecl RampeSignal(const char* name, int32_t index, std::string caption) {
    const bool start = std::string(name) == antr::RampeSignalStart;
    return Signal(name, index, std::move(caption)).WhenValueEdited([start](TFormState& f, double v) {
        auto* kind = dynamic_cast<ComRadioGroupModel*>(f.Model(antr::RampWahl));
        TRampePanel panel(f, start ? antr::StartRampe : antr::StopRampe);
        // Kinds above rwWay, such as the 255 for no choice, would not be valid in the cast below.
        // Without a speed, a time or way cannot be turned into an acceleration.
        if (!kind || !panel.Present() || kind->GetData() > rwWay || std::isnan(panel.V())) return;
        // The ramp's own rule turns the time, way or acceleration into an acceleration.
        TRampe r;
        // Speed and kind have to be set before Set_SI, which needs both to interpret the value.
        // The ramp is a local helper; the drive's own ramp is not touched here.
        r.SetVmax_SI(panel.V());
        r.FRampWahl = static_cast<TRampWahl>(kind->GetData());
        r.Set_SI(v);
        panel.SetA(r.FA_SI);
        panel.Refresh();
        RampPageLogic(f);
    });
}

// For the speed field of a form: a new speed changes time and way of both ramps while their
// accelerations stay. During filling the hidden label does this work.
void RampSpeedSourceChanged(TFormState& f, bool filling) {
    if (!filling) RampPageLogic(f);
}

// ---- the drive chooser ----------------------------------------------------------------------------

namespace {

// The classes a driven element may choose: registered, accepted by the element, never the
// servo base.
std::vector<const TAntriebClassInfo*> Choosable(const TAntrOkFn& antrOk) {
    std::vector<const TAntriebClassInfo*> out;
    for (const TAntriebClassInfo* c : TAntriebClassList::Instance().Accepted(antrOk))
        if (c->StreamName != "TAntrServo") out.push_back(c);
    return out;
}

// The chooser's value for no drive, so a usable registry index has to stay below it.
constexpr uint8_t kNoDrive = 255;

// Finds the position of the element's drive class in the whole registry, not in the shorter list
// of choosable ones. Entries are compared by address, as Find points into the same list. An
// unlisted class gives null, matches no entry and shows as no choice.
uint8_t ChosenIndex(const TElGetrieben& el) {
    const TModul* drive = el.GetRunAntrieb1();
    if (!drive) return kNoDrive;
    const auto& items = TAntriebClassList::Instance().Items();
    const TAntriebClassInfo* own = TAntriebClassList::Instance().Find(drive->ZStreamName());
    for (size_t i = 0; i < items.size(); ++i)
        if (&items[i] == own) return static_cast<uint8_t>(i);
    return kNoDrive;
}

}  // namespace

// Adds the radio group of drive classes and a button that opens the present drive. The choices are
// taken from the registry when the form is declared, so the classes must be registered before.
void AddAntriebChooser(TFormDecl& d, const TAntrOkFn& antrOk) {
    std::vector<TItem> items;
    // An item carries its registry index, worked out as the distance from the first entry. If an
    // element accepts only entries 0, 3 and 5, the items carry 0, 3 and 5, which is what
    // ChosenIndex and the setter below expect.
    const auto& all = TAntriebClassList::Instance().Items();
    for (const TAntriebClassInfo* c : Choosable(antrOk))
        items.push_back({c->DisplayName, static_cast<int32_t>(c - all.data()), c->StreamName});
    d.Page("TbAllgemein", "Allgemein")
        .Add(Radio<TElGetrieben, uint8_t>("CrgAntrieb", "Antrieb", std::move(items),
                                          BindFn<TElGetrieben>(&ChosenIndex,
                                                               [antrOk](TElGetrieben& el, uint8_t index) {
                                                                   const auto& list = TAntriebClassList::Instance().Items();
                                                                   // Accepting the form without a new choice must not
                                                                   // replace the drive with a fresh one of the same
                                                                   // class. The range test also catches 255, the value
                                                                   // for no drive.
                                                                   if (index == ChosenIndex(el) || index >= list.size()) return;
                                                                   korvex::ChangeAntrieb(el, list[index].StreamName, antrOk);
                                                               }))
                 .InGroup("Antrieb"))
        .Add(Button("BAntrieb", "Antrieb",
                    [](TFormState& f) {
                        // The drive is looked up on the click, so after a change the button opens
                        // the new one.
                        if (auto* el = korvex::GetriebenOf(&f.Object()); el && el->GetRunAntrieb1())
                            el->GetRunAntrieb1()->EdiModulStart(nullptr);
                    })
                 .InGroup("Antrieb")
                 .KeepEnabledWhileRunning());
}

// Derives the form of a driven element from the static element's form, under the given class name,
// and adds the chooser and the live values.
TFormDecl GetriebenFormDecl(std::string formClass, const TAntrOkFn& antrOk) {
    TFormDecl d = StatikFormDecl().Derive(std::move(formClass));
    AddAntriebChooser(d, antrOk);
    // The element's speed and position, live while the plant runs.
    d.Page("TbAllgemein", "Allgemein")
        .Add(Live<TElGetrieben>("LpSpeed", "Geschwindigkeit", usSpeedSet,
                                [](const TElGetrieben& el) {
                                    // An element without a drive shows a speed of 0.
                                    const auto* a = korvex::AntrOf(el.GetRunAntrieb1());
                                    return a ? a->MonitorAktSpeed_SI_s() : 0.0;
                                })
                 .InGroup("Antrieb")
                 .Behaviour([](TFormState& f, bool filling) {
                     // A turning drive's speed is an angular one.
                     const auto* el = korvex::GetriebenOf(&f.Object());
                     const auto* a = el ? korvex::AntrOf(el->GetRunAntrieb1()) : nullptr;
                     // Done while filling, when the element is known; the declaration itself is
                     // made without one and starts with linear units. With no drive those units
                     // stay.
                     if (filling && a)
                         f.Control<LabelPanelModel>("LpSpeed").SetUnitsSetType(DriveUnits(a->AntriebTyp()).Speed);
                 }))
        .Add(Live<TElGetrieben>("LpIstPosForm", "Position", usWaySet,
                                [](const TElGetrieben& el) { return el.EdiMonitorAktPosition_SI(); })
                 .InGroup("Antrieb"));
    return d;
}

}  // namespace korvex::forms
