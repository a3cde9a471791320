// The forms of the fluid sensors and the level switch, with the target panel they share.

#include <chrono>
#include <cmath>
#include <utility>

#include "controls/IntfPanel.h"
#include "controls/forms/FormControls.h"
#include "controls/forms/FormModel.h"
#include "controls/forms/FormRegistry.h"
#include "elements/process/ElFluidor.h"
#include "elements/process/ElFluidSensors.h"
#include "elements/process/ElReaktor.h"
#include "elements/process/ElUltraSens.h"
#include "elements/process/MedienManager.h"
#include "elements/process/forms/FluidForms.h"
#include "elements/signal/forms/BitForm.h"
#include "elements/signal/forms/SignalForms.h"
#include "plant/SimulationU.h"

namespace korvex::forms {

namespace {

using controls::ElemChoiceModel;

// The four classes share no base that holds the target, so each is tried by cast. The pointer
// leads into the element itself and is not owned by the caller; any other class gives null, which
// both users in AddFluidSensorTargetPanel check. A further class with an FTarget needs a line here
// and one in SetWarnenOf, or its panel shows no assignment and an unticked box.
const TFluidSensorTargetRec* TargetOf(const TEl& el) {
    if (const auto* s = dynamic_cast<const TElFluidSensor*>(&el)) return &s->FTarget;
    if (const auto* r = dynamic_cast<const TElReaktor*>(&el)) return &r->FTarget;
    if (const auto* n = dynamic_cast<const TElNiveau*>(&el)) return &n->FTarget;
    if (const auto* f = dynamic_cast<const TElFluidor*>(&el)) return &f->FTarget;
    return nullptr;
}

// Writes through the setter of each class, not into FTarget directly. An element of none of these
// classes is left as it is.
void SetWarnenOf(TEl& el, bool v) {
    if (auto* s = dynamic_cast<TElFluidSensor*>(&el)) s->SetWarnen(v);
    if (auto* n = dynamic_cast<TElNiveau*>(&el)) n->SetWarnen(v);
    if (auto* r = dynamic_cast<TElReaktor*>(&el)) r->SetWarnen(v);
    if (auto* f = dynamic_cast<TElFluidor*>(&el)) f->SetWarnen(v);
}

// The objects the form edits: every selected one of a multi-selection, else the one.
std::vector<TModul*> SelectedOf(TFormState& f) {
    if (!f.Group()) return {&f.Object()};
    std::vector<TModul*> out;
    // The list is not filtered by class here, so the callers cast each entry and skip those that
    // do not fit.
    for (TEl* e : GroupEditList()) out.push_back(e);
    return out;
}

// The sensor forms end alike: the target panel, then the measured signal's value panel.
TFormDecl MitZielUndMessung(TFormDecl d) {
    // The fill-level form does not use this helper: it needs the signal panel ahead of its radio
    // group, and coming through here would add "ValPMessung" a second time.
    AddFluidSensorTargetPanel(d);
    d.Page("TbAllgemein", "Allgemein").Add(Signal("ValPMessung", 0));
    return d;
}

// ---- analyser ----------------------------------------------------------------------------------

TFormDecl MakeAnalyseForm() {
    TFormDecl d = AmorphAdrFormDecl("TAnalyseForm");
    d.Page("TbAllgemein", "Allgemein")
        .Add(MediumChoice(
            "ComboMedium", "Medium", [](const TModul& m) { return int32_t{dynamic_cast<const TElAnalyse&>(m).FMediumNr}; },
            [](TModul& m, int32_t nr) {
                auto& a = dynamic_cast<TElAnalyse&>(m);
                // An unchanged number does not reach SetMediumNr. The setter takes an int8_t, so
                // the medium numbers must stay within -128..127 to survive the cast.
                if (nr != a.FMediumNr) a.SetMediumNr(static_cast<int8_t>(nr));
            }))
        .Add(Button("BMedienManager", "Medien-Manager", [](TFormState&) { fluid::ShowMedienManager(true); }))
        .Add(Live<TElAnalyse>("LpPosOffIndex", "Segment Index", usZahlSet, [](const TElAnalyse& a) { return a.FTarget.FRohrIdx; }));
    return MitZielUndMessung(std::move(d));
}

// ---- flow meter --------------------------------------------------------------------------------

TFormDecl MakeDurchFlussMesserForm() {
    TFormDecl d = AmorphAdrFormDecl("TDurchFlussMesserForm");
    d.Page("TbAllgemein", "Allgemein")
        .Add(Label("LScript", "(Siehe auch Script|Funktionen)"))
        .Add(Live<TElDurchFlussMesser>("LpFluss", "Fluss", usFlowSet, [](const TElDurchFlussMesser& m) { return m.FAktFluss_SI; }))
        .Add(Radio("CrgDurchflussModus", "Art der Messung", {{"Volumen/Zeit", dfDurchfluss, {}}, {"Wasseruhr", dfWasserUhr, {}}},
                   Bind(&TElDurchFlussMesser::FDurchflussModus, &TElDurchFlussMesser::SetDurchFlussModus))
                 .Behaviour([](TFormState& f, bool filling) {
                     // The signal counts flow or volume, by the mode chosen.
                     const bool sum = f.Control<controls::ComRadioGroupModel>("CrgDurchflussModus").OrdVonWert() == dfWasserUhr;
                     // "ValPMessung" is added only later, by MitZielUndMessung. That works because
                     // the handler looks the panel up by name when it runs, not when the form is
                     // declared. The units are set during filling too, so the panel opens with
                     // those of the stored mode.
                     SetSignalUnits(f, "ValPMessung", sum ? usVolumeDigitSet : usFlowDigitSet);
                     // Filling must only adjust what is shown; the steps below act on the
                     // elements.
                     if (filling) return;
                     // The PLC sees the chosen mode's value at once (the scan writes it too).
                     TSimulation::THold hold(Simulation(), std::chrono::milliseconds(200));
                     // Without the hold the refresh is skipped, and the value is left to the scan.
                     if (!hold.Granted()) return;
                     // The mode is handed over from the radio group because this handler does not
                     // store it: FDurchflussModus can still hold the previous mode here. The
                     // fill-level form differs, as it takes its controls first.
                     for (TModul* o : SelectedOf(f))
                         if (auto* m = dynamic_cast<TElDurchFlussMesser*>(o))
                             m->RefreshIntfMonitor(sum ? dfWasserUhr : dfDurchfluss);
                 }))
        .Add(Live<TElDurchFlussMesser>("LpFlussSum", "Kumulierter Fluss", usVolumeSet,
                                       [](const TElDurchFlussMesser& m) { return static_cast<double>(m.FFlussSum_SI); }))
        .Add(Button("BReset", "Reset",
                    [](TFormState& f) {
                        // The scan adds to the sum: it is held while the sum is cleared.
                        TSimulation::THold hold(Simulation(), std::chrono::milliseconds(200));
                        // If the hold is not granted, the click has no effect and the sum stays.
                        if (!hold.Granted()) return;
                        if (f.Group()) {
                            // The cast passes over selected objects that are not flow meters.
                            for (TEl* e : GroupEditList())
                                if (auto* m = dynamic_cast<TElDurchFlussMesser*>(e)) m->ResetFlussSum();
                        } else if (auto* m = dynamic_cast<TElDurchFlussMesser*>(&f.Object())) {
                            m->ResetFlussSum();
                        }
                    })
                 .KeepEnabledWhileRunning());
    return MitZielUndMessung(std::move(d));
}

// ---- fill-level meter --------------------------------------------------------------------------

TFormDecl MakeFuellStandForm() {
    TFormDecl d = AmorphAdrFormDecl("TFuellStandForm");
    // The signal is taken before the kind: a new kind scales the scale the user confirmed.
    d.Page("TbAllgemein", "Allgemein")
        .Add(Signal("ValPMessung", 0))
        .Add(Radio("CrgArtDerMessung", "Art der Messung", {{"Volumen", feCM, {}}, {"Masse", feKG, {}}},
                   Bind(&TElFuellStand::FEinheit, &TElFuellStand::SetEinheit))
                 .Behaviour([](TFormState& f, bool filling) {
                     // The measurement in volume or mass units, by the kind chosen.
                     const bool masse = f.Control<controls::ComRadioGroupModel>("CrgArtDerMessung").OrdVonWert() == feKG;
                     // Both live panels read the same field, FAktMessung_SI, and differ only in
                     // their unit set. Showing exactly one of them keeps a mass from being
                     // displayed as a volume, and the reverse.
                     f.SetShown("LpMessung", !masse);
                     f.SetShown("LpMessungMasse", masse);
                     SetSignalUnits(f, "ValPMessung", masse ? usMasseDigitSet : usVolumeDigitSet);
                     // During filling only the display is matched to the stored kind. Going on
                     // would write controls back into the elements and measure while the form is
                     // still being set up.
                     if (filling) return;
                     // The new kind is taken at once: the signal as the panel shows it, then
                     // the kind, which scales it by 1000 in the same undo step; the meter
                     // measures once and the panel shows the new scale.
                     f.TakeWithoutClose({"ValPMessung", "CrgArtDerMessung"});
                     // The hold comes after the controls were taken, so Tic6 already measures by
                     // the new kind. It lasts to the end of the handler. Without it the
                     // measurement is skipped, but the signal scale is still shown anew, since the
                     // kind was taken in any case.
                     TSimulation::THold hold(Simulation(), std::chrono::milliseconds(200));
                     if (hold.Granted())
                         for (TModul* o : SelectedOf(f))
                             if (auto* m = dynamic_cast<TElFuellStand*>(o)) m->Tic6();
                     ShowSignalScale(f, "ValPMessung");
                 }))
        .Add(Live<TElFuellStand>("LpMessung", "Messung :", usVolumeSet, [](const TElFuellStand& m) { return m.FAktMessung_SI; }))
        .Add(Live<TElFuellStand>("LpMessungMasse", "Messung :", usMasseSet,
                                 [](const TElFuellStand& m) { return m.FAktMessung_SI; }));
    // The target panel is added directly, as the signal panel already stands at the top of the
    // page.
    AddFluidSensorTargetPanel(d);
    return d;
}

// ---- pressure sensor ---------------------------------------------------------------------------

TFormDecl MakeDruckSensorForm() {
    TFormDecl d = AmorphAdrFormDecl("TDruckSensorForm");
    d.Page("TbAllgemein", "Allgemein")
        .Add(Live<TElDruckSensor>("LpDruck", "Aktueller Druck :", usDruckSet, [](const TElDruckSensor& s) { return s.FAktDruck_SI; }));
    return MitZielUndMessung(std::move(d));
}

// ---- level switch ------------------------------------------------------------------------------

TFormDecl MakeNiveauForm() {
    TFormDecl d = BitFormDecl("TNiveauForm");
    // The bit form's own handler is copied into the new one before it is replaced, so the new
    // handler calls the old one and not itself. Both run on each change.
    d.Change(bitform::Bit, [](TControlDecl& c) {
        // The contact type says what the bit means; an inverted bit would say it twice.
        c.OnChange = [base = c.OnChange](TFormState& f, bool filling) {
            if (base) base(f, filling);
            // The ban is set after the base handler has run, and once per filling is enough. If
            // the control has another model type, the cast gives null and nothing happens.
            if (filling)
                if (auto* p = dynamic_cast<controls::IntfPanelModel*>(f.Model(bitform::Bit))) p->SetInvertForbidden(true);
        };
    });
    d.Page("TbAllgemein", "Allgemein")
        .Add(Live<TElNiveau>("LpHoeheUeNiveau", "Niveauhöhe relativ : ", usWaySet,
                             [](const TElNiveau& n) { return n.FHoeheUeNiveau_SI; }));
    AddFluidSensorTargetPanel(d);
    return d;
}

// ---- reactor ------------------------------------------------------------------------------------

// One medium of a recipe side: the defined media, then "(Leer)" for none.
TControlDecl ReaktorMedium(const char* name, bool ein, int32_t index) {
    // `ein` picks the side of the recipe and `index` the place in it, 0 for the first medium and 1
    // for the second. "None" is stored as -1 here, unlike MediumChoice, which gives 0.
    TControlDecl d = Decl(TControlKind::Choice, name, "");
    // Reading and writing both find the side's table through this one function. It returns a
    // writable reference, which is why the reading side below needs a const_cast; it changes
    // nothing there.
    auto zuordnung = [ein](TElReaktor& r) -> TMedienZuordnung& { return ein ? r.FInMedienZuordnung : r.FOutMedienZuordnung; };
    d.Binding = MakeBinding<TElReaktor, ElemChoiceModel>(
        [zuordnung, index](ElemChoiceModel& m, const TElReaktor& r, const TBindContext&) {
            // With the media 3 and 7 defined and 7 stored, the items are the two names and
            // "(Leer)", and index 1 is selected. With -1 stored, no medium matches and index 2,
            // "(Leer)", is selected.
            const int32_t nr = zuordnung(const_cast<TElReaktor&>(r))[static_cast<size_t>(index)];
            std::vector<ElemChoiceModel::Item> items;
            int32_t at = -1;
            for (const auto& e : fluid::DefinedMedia()) {
                if (e.Nr == nr) at = static_cast<int32_t>(items.size());
                items.push_back({e.Name, nullptr});
            }
            // A stored number that is no longer among the defined media is shown as "(Leer)" as
            // well, so a single-object OK then writes -1 in its place. "(Leer)" must stay the last
            // item: HatMedium, ComboGewaehlt and the writing side all rely on that place.
            if (at < 0) at = static_cast<int32_t>(items.size());
            items.push_back({"(Leer)", nullptr});
            m.SetItems(std::move(items));
            m.SetItemIndex(at);
        },
        [](ElemChoiceModel&, const TElReaktor&, const TBindContext&) {},
        [zuordnung, index](ElemChoiceModel& m, TElReaktor& r, const TBindContext& ctx) {
            if (ctx.Group) return;  // media are not applied to a multi-selection
            const auto media = fluid::DefinedMedia();
            const int32_t i = m.ItemIndex();
            // With no choice at all the stored number is kept; only "(Leer)" clears it.
            if (i < 0) return;
            // The combo index counts media, not medium numbers, so it is translated through the
            // list. With two media, index 1 gives the second one's Nr, and index 2, "(Leer)", lies
            // past the end and gives -1.
            zuordnung(r)[static_cast<size_t>(index)] = i < static_cast<int32_t>(media.size()) ? media[static_cast<size_t>(i)].Nr : -1;
        },
        [](ElemChoiceModel&, TElReaktor&, const TBindContext&) {});
    return d;
}

// The first medium's percentage of a side; taken after the side's media.
TProp<TElReaktor, double> ReaktorProzent(bool ein) {
    // The lambdas capture only the side, so one property serves any reactor.
    return BindFn<TElReaktor>(
        [ein](const TElReaktor& r) {
            return ein ? TElReaktor::ErsterAnteil_Proz(r.FInAnteil, r.FInMedienZuordnung)
                       : TElReaktor::ErsterAnteil_Proz(r.FOutAnteil, r.FOutMedienZuordnung);
        },
        [ein](TElReaktor& r, double v) {
            // SetzeRezept gets the side's media table along with the percentage. This is why the
            // two combos must have been taken before: otherwise the shares would be set against
            // the old media.
            if (ein)
                TElReaktor::SetzeRezept(r.FInAnteil, r.FInMedienZuordnung, v);
            else
                TElReaktor::SetzeRezept(r.FOutAnteil, r.FOutMedienZuordnung, v);
            // Needed after a change on either side, so that what the reactor derives from the
            // shares follows the new recipe.
            r.BerechneAnteile();
        });
}

// One side of the recipe in the form: its two medium combos, the first medium's percentage
// and the second's label. The combos keep apart (choosing the other combo's medium clears
// that one), the percentage follows, and it can be typed only while both hold a medium.
struct TRezeptSeite {
    // Names of controls, not the controls themselves: they are resolved in the form at each call.
    // The struct is therefore cheap to copy into the handlers, and the names must match those
    // given to AddRezeptSeite and differ between the two sides.
    std::string Combo1, Combo2, Edit, Label;

    // With two media the combo has three items: index 0 and 1 count as a medium, 2 and -1 do not.
    // A missing or different model also counts as no medium.
    static bool HatMedium(const TFormState& f, const std::string& combo) {
        auto* c = dynamic_cast<ElemChoiceModel*>(f.Model(combo));
        return c && c->ItemIndex() >= 0 && c->ItemIndex() + 1 < static_cast<int32_t>(c->Items().size());  // the last is "(Leer)"
    }
    // Only the first medium's percentage is edited; the second is always shown as the rest. An
    // entry of 33.4 leaves 66.6, shown as "67 %"; the rounding touches the label alone. Without a
    // valid number just "%" remains.
    void ZeigeZweiten(TFormState& f) const {
        const double v = f.Control<controls::NumPanelModel>(Edit).GetWert_SI();
        f.SetCaption(Label, std::isfinite(v) ? std::to_string(static_cast<int32_t>(std::lround(100 - v))) + " %" : "%");
    }
    // Run when the user picks a medium, with `erster` telling which combo it was. Three cases
    // follow: emptied, same medium as the other combo, or two different choices, where the
    // percentage is left as it stands.
    void ComboGewaehlt(TFormState& f, bool erster) const {
        auto& mine = f.Control<ElemChoiceModel>(erster ? Combo1 : Combo2);
        auto& other = f.Control<ElemChoiceModel>(erster ? Combo2 : Combo1);
        auto& edit = f.Control<controls::NumPanelModel>(Edit);
        // Both combos are filled from the same list of media, so this index means "(Leer)" in
        // either of them.
        const int32_t leer = static_cast<int32_t>(mine.Items().size()) - 1;
        // This test must come before the comparison: two empty combos have equal indices too, but
        // are no clash.
        if (mine.ItemIndex() == leer) {
            // The edit holds the first medium's share. Emptying the first combo leaves it 0, and
            // emptying the second leaves the first 100.
            edit.SetNumData(erster ? 0 : 100);
        } else if (mine.ItemIndex() == other.ItemIndex()) {
            // The combo just used wins and takes the whole share. With A at 60 % and B as second,
            // choosing B in the first combo empties the second, sets the edit to 100 and the label
            // to "0 %".
            other.SetItemIndex(leer);
            edit.SetNumData(erster ? 100 : 0);
        }
        ZeigeZweiten(f);
    }
    bool EditFrei(const TFormState& f) const { return HatMedium(f, Combo1) && HatMedium(f, Combo2); }
};

// The controls are declared in the order in which they must be taken: both media, then the
// percentage that depends on them. The combos' handlers stay idle during filling, as they would
// overwrite the stored percentage with 0 or 100.
void AddRezeptSeite(TFormDecl& d, const TRezeptSeite& s, bool ein, const std::string& group) {
    // Captured by value, since the declaration keeps the rule long after `s` is gone.
    auto rule = [s](const TFormState& f) { return s.EditFrei(f); };
    d.Add(ReaktorMedium(s.Combo1.c_str(), ein, 0).InGroup(group).Behaviour([s](TFormState& f, bool filling) {
            if (!filling) s.ComboGewaehlt(f, true);
        }))
        .Add(ReaktorMedium(s.Combo2.c_str(), ein, 1).InGroup(group).Behaviour([s](TFormState& f, bool filling) {
            if (!filling) s.ComboGewaehlt(f, false);
        }))
        .Add(Num(s.Edit, "%", ReaktorProzent(ein))
                 .Range(0, 100)
                 .InGroup(group)
                 .EnabledIf({s.Combo1, s.Combo2}, rule)
                 .Behaviour([s](TFormState& f, bool) { s.ZeigeZweiten(f); }))
        .Add(Label(s.Label, "%").InGroup(group));
}

TFormDecl MakeReaktorForm() {
    TFormDecl d = StatikFormDecl().Derive("TReaktorForm");
    AddFluidSensorTargetPanel(d);
    // AddRezeptSeite names no page of its own, so the page has to be chosen before it is called.
    d.Page("TbAllgemein", "Allgemein");
    // `true` binds this block to the FIn tables of the reactor, `false` the next one to the FOut
    // tables. The two sides do not affect each other's controls.
    AddRezeptSeite(d, {"ComboIn1", "ComboIn2", "EditIn1", "LIn2"}, true, "Ausgangsprodukte");
    AddRezeptSeite(d, {"ComboOut1", "ComboOut2", "EditOut1", "LOut2"}, false, "Endprodukte");
    d.Page("TbAllgemein", "Allgemein")
        .Add(Check("CBKonzentration", &TElReaktor::FKonzentration))
        .Add(Check("CbWennFeucht", &TElReaktor::FWennFeucht))
        .Add(Com("CpRate", &TElReaktor::FSpeed_SI).Range(1e-6, 1.0))
        .Add(Com("CpVolumenAenderung", "Volumenveränderung", usProzSet,
                 Bind(&TElReaktor::FNeuVolumen, &TElReaktor::SetNeuVolumen))
                 .Range(0.001, 10))
        .Add(Button("BMedienManager", "Medien-Manager", [](TFormState&) { fluid::ShowMedienManager(true); }));
    return d;
}

// ---- ultrasonic sensor --------------------------------------------------------------------------

TFormDecl MakeUltraSensForm() {
    // This sensor has no fluid target and is unknown to TargetOf, so it adds its signal panel
    // itself and does without the target panel.
    TFormDecl d = AmorphAdrFormDecl("TUltraSensForm");
    d.Caption = "Edit Ultraschall Sensor";
    d.Page("TbAllgemein", "Allgemein")
        .Add(Num("EditSensitive", "Punkte", Bind(&TElUltraSens::FSensitive, &TElUltraSens::SetSensitive)).Range(5, 40))
        .Add(Check("CbMaxVal", "Max-Wert, wenn nichts gefunden", Bind(&TElUltraSens::FSelMaxVal, &TElUltraSens::SetSelMaxVal)))
        .Add(Live<TElUltraSens>("LpDistanz", "Entfernung", usWaySet, [](const TElUltraSens& u) { return u.FLastDistanz_SI; }))
        .Add(Signal("ValPMessung", 0));
    AddSensorClasses(d);
    return d;
}

// ---- fluidor ------------------------------------------------------------------------------------


TFormDecl MakeFluidorForm() {
    TFormDecl d = StatikFormDecl().Derive("TFluidorForm");
    d.Caption = "Fluidor";
    d.Page("TbAllgemein", "Allgemein")
        .Add(MediumChoice(
            "ComboMedium", "Medium", [](const TModul& m) { return dynamic_cast<const TElFluidor&>(m).FMedNr1; },
            [](TModul& m, int32_t nr) {
                auto& f = dynamic_cast<TElFluidor&>(m);
                korvex::SetField(f, &TElFluidor::FMedNr1, nr);
            }))
        .Add(Com("CpV1", &TElFluidor::FMedV1).Range(0.001, 10))
        .Add(Button("BMedienManager", "Medien-Manager", [](TFormState&) { fluid::ShowMedienManager(true); }));
    AddFluidSensorTargetPanel(d);
    return d;
}

}  // namespace

// Bound to TEl and not to one class, so the same two controls serve all forms with a target;
// TargetOf and SetWarnenOf sort out the class when a value is read or written.
void AddFluidSensorTargetPanel(TFormDecl& d) {
    const std::string g = "Zuordnung";
    d.Page("TbAllgemein", "Allgemein")
        .Add(LiveElem<TEl>("EpZuordnung", "Zugeordnet zu :",
                           [](const TEl& el) -> const TModul* {
                               // No target record and a target bound to nothing both end as null
                               // here.
                               const TFluidSensorTargetRec* t = TargetOf(el);
                               return t ? t->Zuordnung() : nullptr;
                           })
                 .InGroup(g))
        .Add(Check("CbWarnen", "Warnen, wenn nicht zugeordnet",
                   BindFn<TEl>(
                       [](const TEl& el) {
                           // An element without a target reads as unticked.
                           const TFluidSensorTargetRec* t = TargetOf(el);
                           return t && t->FWarnen;
                       },
                       [](TEl& el, bool v) { SetWarnenOf(el, v); }))
                 .InGroup(g));
}

// The declarations are built here, at registration, before any dialog has an object. Their
// handlers must therefore get the object from the TFormState or the bound parameter and capture
// none.
void RegisterFluidSensorForms() {
    TFormRegistry& r = TFormRegistry::Instance();
    r.Register("TElAnalyse", PictureLast(MakeAnalyseForm()));
    r.Register("TElDurchFlussMesser", PictureLast(MakeDurchFlussMesserForm()));
    r.Register("TElFuellStand", PictureLast(MakeFuellStandForm()));
    r.Register("TElDruckSensor", PictureLast(MakeDruckSensorForm()));
    r.Register("TElNiveau", PictureLast(MakeNiveauForm()));
    r.Register("TElReaktor", PictureLast(MakeReaktorForm()));
    r.Register("TElFluidor", PictureLast(MakeFluidorForm()));
    r.Register("TElUltraSens", PictureLast(MakeUltraSensForm()));
}

}  // namespace korvex::forms
