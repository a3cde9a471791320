/*
 * Declares the edit forms for tanks, pipes, pipe segments, flanges, pumps and valves, plus one for
 * a medium, and registers the element forms under their class names. A binding moves a value
 * between element and control, while change handlers work on the open form and are told by a flag
 * whether it is being filled or edited. Values are taken in the order in which controls are added,
 * and the medium rows and the pipe's follow-up step depend on that. Two maps keyed by object
 * address hold what an open tank form shows before the tank has it: the medium rows and the typed
 * volume. Commands that close or open an editor are posted to the main queue, so they run after
 * the click handler has returned.
 */
#include "elements/process/forms/FluidForms.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <map>
#include <memory>

#include "controls/ImageTypePanels.h"
#include "controls/IntfPanel.h"
#include "controls/MonitorList.h"
#include "controls/VectPanels.h"
#include "controls/forms/FormControls.h"
#include "controls/forms/FormModel.h"
#include "controls/forms/FormRegistry.h"
#include "core/ErrorNumbers.h"
#include "core/MessageBoxes.h"
#include "core/platform/MessageQueue.h"
#include "drives/Antr.h"
#include "drives/forms/AntrForms.h"
#include "elements/process/ElDiode.h"
#include "elements/process/ElFlansch.h"
#include "elements/process/ElPumpe.h"
#include "elements/process/ElRohr.h"
#include "elements/process/ElRohrSeg.h"
#include "elements/process/ElTopf.h"
#include "elements/process/FlussList.h"
#include "elements/process/MedienManager.h"
#include "elements/process/ProcessRegister.h"
#include "elements/signal/forms/BitForm.h"
#include "plant/AnlageGlob.h"
#include "plant/SimGlobals.h"
#include "plant/SimulationU.h"

namespace korvex::forms {

namespace {

using controls::ChickBoxModel;
using controls::ComPanelModel;
using controls::ElemChoiceModel;
using controls::IntfPanelModel;
using controls::StringPanelModel;
using controls::TCheckState;

// A control that is absent or not a check box counts as unchecked, so enable rules can ask for it
// by name without testing first.
bool Checked(const TFormState& f, const std::string& name) {
    auto* c = dynamic_cast<ChickBoxModel*>(f.Model(name));
    return c && c->State() == TCheckState::Checked;
}

// The const_cast lets read-only getters and setters share one lookup; readers keep the result in a
// const pointer. The result is null for an element whose register is absent or of another class,
// and callers test for that.
TRohrSchiebeReg* RegOf(const TEl& el) {
    return dynamic_cast<TRohrSchiebeReg*>(const_cast<TEl&>(el).GetRohrSchiebeReg());
}

// Any status other than Stop counts as running here.
bool Stopped() { return SimGlobals().Status() == TSimulationStatus::Stop; }

// ---- the register panel ----------------------------------------------------------------------

// A value of the register, set only when it differs (an unchanged form leaves the content).
TProp<TEl, double> RegValue(double TRohrSchiebeReg::*field) {
    // The member pointer selects the register field, so one getter and setter pair serves the
    // nominal width and the fixed resistance alike.
    return BindFn<TEl>(
        [field](const TEl& el) {
            const TRohrSchiebeReg* r = RegOf(el);
            return r ? r->*field : 0.0;
        },
        [field](TEl& el, double v) {
            TRohrSchiebeReg* r = RegOf(el);
            // NaN stands for no number and must not reach the register. The comparison is exact,
            // so a value handed back unchanged also skips the recalculation below.
            if (!r || std::isnan(v) || r->*field == v) return;
            r->*field = v;
            // The geometry is recomputed first, then the densities, then the Reynolds number, so
            // the later calls see the volumes that belong to the new value.
            r->Berechne_SegmentVolumen_GesamtVolumen_Querschnitt();
            r->BerechneDichten();
            r->BerechneReynold();
        });
}

// A null partner is an open pipe end.
std::string PartnerName(const TEl* partner) { return partner ? partner->GetElName() : "nicht angeschlossen"; }

}  // namespace

// Adds the "Fluids" page to a form of any element that has a shift register. The bindings are
// written for TEl and reach the register through RegOf, so pipe, pump, valve and diode forms can
// share them. With vereinfacht false the controls for the simplified resistance are still
// declared, but hidden.
void AddRohrSchiebeRegPanel(TFormDecl& d, bool vereinfacht) {
    // The register's settings and its live values, one group each.
    const std::string g = "Rohr-Register";
    const std::string live = "Zustand";
    // Builds a live display of one register field. It looks the register up on each reading
    // instead of keeping a pointer, and shows 0 when there is none.
    const auto display = [](const char* name, const char* caption, TUnitSetType set, double TRohrSchiebeReg::*field) {
        return Live<TEl>(name, caption, set, [field](const TEl& el) {
            const TRohrSchiebeReg* r = RegOf(el);
            return r ? r->*field : 0.0;
        });
    };
    d.Page("TbFluids", "Fluids")
        .Add(Com("CpNennWeite", "Nennweite", usWaySet, RegValue(&TRohrSchiebeReg::FNennWeite_SI)).Range(0.001, 1).InGroup(g))
        .Add(Num("CpAnzahlAbschnitte", "Anzahl Abschnitte",
                 BindFn<TEl>(
                     [](const TEl& el) {
                         // The register counts one more than the user sees: an Anzahl() of 11 is
                         // shown as 10 sections. The setter adds the one back.
                         const TRohrSchiebeReg* r = RegOf(el);
                         return r ? r->Anzahl() - 1 : 0;
                     },
                     [](TEl& el, int32_t sections) {
                         // A new count empties the cells: only a changed one is set.
                         TRohrSchiebeReg* r = RegOf(el);
                         // With an Anzahl() of 11, an entry of 10 gives 10 + 1 == 11 and returns,
                         // so pressing OK on an untouched form keeps the contents of the pipe.
                         if (!r || sections < 1 || sections + 1 == r->Anzahl()) return;
                         r->SetAnzahl(sections + 1);
                         // The cells are new after SetAnzahl, so densities and Reynolds number are
                         // computed again before anything reads them.
                         r->BerechneDichten();
                         r->BerechneReynold();
                     }))
                 .Range(2, 100)
                 .InGroup(g))
        .Add(Check("CbWarnen", "Warnen, wenn nicht angeschlossen",
                   BindFn<TEl>(
                       [](const TEl& el) {
                           const TRohrSchiebeReg* r = RegOf(el);
                           return r && r->GetWarnen();
                       },
                       [](TEl& el, bool v) {
                           if (TRohrSchiebeReg* r = RegOf(el)) r->SetWarnen(v);
                       }))
                 .InGroup(g))
        .Add(Check("CbSimpleResist", "Vereinfachter Widerstand",
                   BindFn<TEl>(
                       [](const TEl& el) {
                           const TRohrSchiebeReg* r = RegOf(el);
                           return r && r->FUseSimpleResist;
                       },
                       [](TEl& el, bool v) {
                           if (TRohrSchiebeReg* r = RegOf(el)) r->FUseSimpleResist = v;
                       }))
                 .InGroup(g)
                 .Hide(!vereinfacht))
        .Add(Button("BTeachSimplifiedResistance", "Teach",
                    [](TFormState& f) {
                        const TRohrSchiebeReg* r = RegOf(*f.Object().AsEl());
                        const double w = r ? r->Widerstand_SI : 0;
                        // Written as a negated comparison so that NaN is refused together with
                        // zero and negative values; w <= 0 would let NaN through.
                        if (!(w > 0)) {
                            ErrorBox("#110718_0811\r\nWert 0 für Widerstand nicht erlaubt.");
                            return;
                        }
                        // Teach only fills the edit field with the resistance of this moment. The
                        // register gets it when the form's values are taken, through the binding
                        // of CpFixResist.
                        f.Control<ComPanelModel>("CpFixResist").SetWert_SI(w);
                    })
                 .InGroup(g)
                 .Hide(!vereinfacht))
        .Add(Com("CpFixResist", "Widerstand", usDruckFlowSet, RegValue(&TRohrSchiebeReg::FFixResist_SI))
                 .Range(1000, 1e11)
                 .InGroup(g)
                 .Hide(!vereinfacht)
                 .EnabledIf({"CbSimpleResist"}, [](const TFormState& f) { return Checked(f, "CbSimpleResist"); }))
        .Add(Button("LLastFlussCount", "Fluss-Liste",
                    [](TFormState& f) {
                        if (const auto* el = f.Object().AsEl()) fluid::ShowFlussList(*el);
                    })
                 .InGroup(g)
                 .KeepEnabledWhileRunning())
        .Add(Text<TEl>("EpAnschluss0", "Anschluss 1: ",
                       [](const TEl& el) {
                           // Looked up again for each text, because the partner can be null while
                           // the register exists and the register can be missing altogether.
                           const TRohrSchiebeReg* r = RegOf(el);
                           return PartnerName(r ? r->FFEnde0 : nullptr);
                       })
                 .InGroupBeside(live, g))
        .Add(display("LpDruckAnsl0", "Druck: ", usDruckSet, &TRohrSchiebeReg::Druck0_SI).InGroupBeside(live, g))
        .Add(Text<TEl>("EpAnschluss1", "Anschluss 2: ",
                       [](const TEl& el) {
                           const TRohrSchiebeReg* r = RegOf(el);
                           return PartnerName(r ? r->FFEnde1 : nullptr);
                       })
                 .InGroupBeside(live, g))
        .Add(display("LpDruckAnsl1", "Druck: ", usDruckSet, &TRohrSchiebeReg::Druck1_SI).InGroupBeside(live, g))
        .Add(display("LpDruckDiff", "Druck-Differenz: ", usDruckSet, &TRohrSchiebeReg::StatDruck_SI).InGroupBeside(live, g))
        .Add(display("LpFluss", "Fluss", usFlowSet, &TRohrSchiebeReg::Fluss_SI_s).InGroupBeside(live, g))
        .Add(display("LpLaenge", "Länge", usWaySet, &TRohrSchiebeReg::FLaenge_SI).InGroupBeside(live, g))
        .Add(display("LpGesamtVolumen", "Gesamt-Volumen", usVolumeSet, &TRohrSchiebeReg::FRohrVolumen_SI).InGroupBeside(live, g))
        .Add(display("LpFliessSpeed", "Fließgeschw.", usSpeedSet, &TRohrSchiebeReg::Monitor_V_SI).InGroupBeside(live, g))
        .Add(display("LpWiderStand", "Widerstand", usDruckFlowSet, &TRohrSchiebeReg::Widerstand_SI).InGroupBeside(live, g));
}

// Builds a medium combo for any module, with the medium number read and written through the
// caller's get and set. The binding's functions share one map of combo states through a
// shared_ptr, which lives as long as the declaration or a copy of it holds them. The key is the
// form object, so two open forms of the same declaration do not mix their states.
TControlDecl MediumChoice(std::string name, std::string caption, std::function<int32_t(const TModul&)> get,
                          std::function<void(TModul&, int32_t)> set) {
    TControlDecl d = Decl(TControlKind::Choice, std::move(name), std::move(caption));
    // The combo's state of each open form (its last shown or read medium number).
    auto states = std::make_shared<std::map<const TModul*, fluid::TComboMediumState>>();
    auto show = [](ElemChoiceModel& m, const fluid::TComboMediumState& st) {
        std::vector<ElemChoiceModel::Item> items;
        for (const auto& e : st.Items) items.push_back({e.Name, nullptr});
        // An empty list would leave the combo blank, so the state's text becomes its single entry.
        // That entry has no counterpart in st.Items, which the reading side has to allow for.
        if (items.empty()) items.push_back({st.Text, nullptr});
        m.SetItems(std::move(items));
        m.SetItemIndex(st.ItemIndex);
    };
    // Brings the state up to date with the user's choice and returns a reference into the map, for
    // the single object and the group alike.
    auto read = [states](ElemChoiceModel& m, const TBindContext& ctx) -> fluid::TComboMediumState& {
        fluid::TComboMediumState& st = (*states)[ctx.FormObject];
        // Guards against the placeholder entry: with no items in the state and entry 0 selected, 0
        // < 0 fails and the index becomes -1 instead of pointing past the list.
        st.ItemIndex = m.ItemIndex() < static_cast<int32_t>(st.Items.size()) ? m.ItemIndex() : -1;
        // Has to follow the line above, since the callers use MyMediumNr as it stands after this
        // call for the index just stored.
        st.GetMediumData();
        return st;
    };
    d.Binding.Class = typeid(TModul);
    // Every module is accepted; whether it has a medium is the business of the get and set passed
    // in.
    d.Binding.Accepts = [](const TModul&) { return true; };
    d.Binding.AcceptsModel = [](const controls::ControlModel& c) { return dynamic_cast<const ElemChoiceModel*>(&c) != nullptr; };
    d.Binding.SetData = [states, show, get](controls::ControlModel& c, TModul& o, const TBindContext& ctx) {
        fluid::TComboMediumState& st = (*states)[ctx.FormObject];
        st.SetMediumData(get(o));
        show(dynamic_cast<ElemChoiceModel&>(c), st);
    };
    d.Binding.SetDummy = [states, get](controls::ControlModel& c, TModul& o, const TBindContext& ctx) {
        // Compares a further object of a group with the number that SetData put into the state.
        // One that differs empties the combo, because no single medium is true for all of them.
        if (get(o) != (*states)[ctx.FormObject].MyMediumNr) dynamic_cast<ElemChoiceModel&>(c).SetItemIndex(-1);
    };
    d.Binding.GetData = [read, set](controls::ControlModel& c, TModul& o, const TBindContext& ctx) {
        const fluid::TComboMediumState& st = read(dynamic_cast<ElemChoiceModel&>(c), ctx);
        // In a group the state is still read, but nothing is written here; the members get their
        // medium through GetDummy.
        if (!ctx.Group) set(o, st.MyMediumNr);
    };
    d.Binding.GetDummy = [read, set](controls::ControlModel& c, TModul& o, const TBindContext& ctx) {
        auto& m = dynamic_cast<ElemChoiceModel&>(c);
        const fluid::TComboMediumState& st = read(m, ctx);
        // An empty combo means the members differ and the user chose nothing, so each keeps its
        // own medium.
        if (st.ItemIndex >= 0) set(o, st.MyMediumNr);
    };
    return d;
}

// Row numbers count from 0 in the code and from 1 in control names: row 0 is CbMedium1 and
// EdProz1. Handlers find the row's controls by these names, so declaration and lookup must both go
// through these two functions.
std::string MediumRowCombo(int32_t row) { return "CbMedium" + std::to_string(row + 1); }
std::string MediumRowEdit(int32_t row) { return "EdProz" + std::to_string(row + 1); }

namespace {

// ---- the tank --------------------------------------------------------------------------------

// The empty share in percent, as the track bar shows it (0 full, 100 empty).
int32_t LeerProzent(const TElTopf& t) {
    // Avoids dividing by zero and, being negated, catches a NaN volume as well. A tank without
    // volume counts as empty.
    if (!(t.FVolumen_SI > 0)) return 100;
    // With 2.5 m3 in a tank of 10 m3 this gives 100 - 25 = 75. The result is not clamped: 12 m3 in
    // the same tank gives -20.
    return static_cast<int32_t>(std::lround(100 - t.Mischung.FMenge_m3 / t.FVolumen_SI * 100));
}

void SetLeerProzent(TElTopf& t, double v) {
    if (std::isnan(v) || static_cast<int32_t>(std::lround(v)) == LeerProzent(t)) return;
    // Turns the empty share into a filling: 75 percent empty of 10 m3 gives (100 - 75) * 10 / 100
    // = 2.5 m3.
    t.Mischung.UserNeueFuellung((100 - v) * t.FVolumen_SI / 100);
    // Comes after the new filling, so that the level is told about the content that now applies.
    t.SpiegelHasChanged();
}

// Every row from the assignment: its combo (the defined media and "Neues Medium"), and its
// share of the tank's content, editable only with a medium.
void ShowRows(TFormState& f, const fluid::TMedienZuordnungArr& mz) {
    auto* tank = korvex::OfFamily<TElTopf>(&f.Object());
    // Fetched once, so all rows offer the same list in the same order. MediumCombo later
    // translates a chosen position back through DefinedMedia, which works because items are added
    // in that order.
    const auto media = fluid::DefinedMedia();
    for (int32_t row = 0; row < MedienAnzahl; ++row) {
        auto* c = dynamic_cast<ElemChoiceModel*>(f.Model(MediumRowCombo(row)));
        auto* e = dynamic_cast<StringPanelModel*>(f.Model(MediumRowEdit(row)));
        if (!c || !e) continue;
        std::vector<ElemChoiceModel::Item> items;
        int32_t index = -1;
        for (const auto& m : media) {
            // The size before the push is the position this medium is about to get. A number
            // without a defined medium never matches, and the row stays at -1, without a
            // selection.
            if (m.Nr == mz[static_cast<size_t>(row)]) index = static_cast<int32_t>(items.size());
            items.push_back({m.Name, nullptr});
        }
        // "Neues Medium" must stay the last entry: MediumCombo recognises it by its position
        // behind the media, and MediumEdit disables the share while it is selected.
        items.push_back({fluid::NeuesMediumText, nullptr});
        c->SetItems(std::move(items));
        c->SetItemIndex(index);
        // The share is computed afresh from the tank's content, not from what the edit field held.
        // A group has no common content and shows empty fields.
        e->SetStrData(tank && !f.Group() ? fluid::MischDataText(tank->Mischung, mz[static_cast<size_t>(row)]) : std::string());
    }
}

// The assignment the rows of an open form stand for, by the form's object (a row's combo
// shows the user's new choice before the rows follow it).
std::map<const TModul*, fluid::TMedienZuordnungArr>& WorkingRows() {
    // Created on first use and kept until the program ends. An entry is replaced when its form is
    // filled, so a form starts with the tank's assignment and not with one left by an earlier
    // session.
    static std::map<const TModul*, fluid::TMedienZuordnungArr> rows;
    return rows;
}

void ShowAndKeepRows(TFormState& f, const fluid::TMedienZuordnungArr& mz) {
    // Stored before it is shown, so the map already holds the new assignment when the controls
    // change.
    WorkingRows()[&f.FormObject()] = mz;
    ShowRows(f, mz);
}

// The combo of one row. The fill functions of the binding are empty because a row cannot be filled
// on its own: OnChange of the first row fills all of them. Taking back is likewise done once, by
// the first row.
TControlDecl MediumCombo(int32_t row) {
    TControlDecl d = Decl(TControlKind::Choice, MediumRowCombo(row), "");
    // The first row takes the whole assignment back.
    d.Binding = MakeBinding<TElTopf, ElemChoiceModel>(
        [](ElemChoiceModel&, const TElTopf&, const TBindContext&) {}, [](ElemChoiceModel&, const TElTopf&, const TBindContext&) {},
        [row](ElemChoiceModel&, TElTopf& t, const TBindContext& ctx) {
            // The other rows write nothing. Since the first combo is added before all share
            // fields, the tank has the complete assignment by the time MediumEdit reads it.
            if (ctx.Group || row != 0) return;
            // Uses find and not the index operator, which would create an entry for an unknown
            // form and overwrite the tank's assignment with it.
            auto it = WorkingRows().find(ctx.FormObject);
            if (it != WorkingRows().end()) t.MedienZuordnung = it->second;
        },
        [](ElemChoiceModel&, TElTopf&, const TBindContext&) {});
    d.InRow(std::to_string(row + 1));
    d.EnabledIf({}, [](const TFormState& f) { return !f.Group(); });
    d.OnChange = [row](TFormState& f, bool filling) {
        auto* tank = korvex::OfFamily<TElTopf>(&f.Object());
        if (!tank) return;
        if (filling) {
            // Filling runs for every row, but the first has already shown them all. Without this
            // return each row would repeat the whole fill.
            if (row != 0) return;
            // The media of the content and the numbers without a medium get their rows.
            if (!f.Group()) tank->CompleteMedienZuordnung();
            ShowAndKeepRows(f, tank->MedienZuordnung);
            return;
        }
        // Works on a copy of the rows the form shows, not on the tank, so that cancelling the form
        // leaves the tank's assignment alone apart from the completion done while filling.
        fluid::TMedienZuordnungArr mz = WorkingRows()[&f.FormObject()];
        const auto& c = f.Control<ElemChoiceModel>(MediumRowCombo(row));
        const auto media = fluid::DefinedMedia();
        const int32_t i = c.ItemIndex();
        // With three media the list has entries 0 to 3, and entry 3 is "Neues Medium". It fails i
        // < 3 and becomes -1, just as a combo without a selection does; other positions yield the
        // number of the medium.
        const int32_t nr = i >= 0 && i < static_cast<int32_t>(media.size()) ? media[static_cast<size_t>(i)].Nr : -1;
        fluid::ChooseMediumInRow(mz, row, nr);
        // All rows are shown again, not just this one, because the choice is applied to the
        // assignment as a whole and the shares have to match it.
        ShowAndKeepRows(f, mz);
    };
    return d;
}

// The share field of one row. Like the combo it is filled by ShowRows, so only the function that
// takes the value from a single object does any work.
TControlDecl MediumEdit(int32_t row) {
    TControlDecl d = Decl(TControlKind::String, MediumRowEdit(row), "%");
    d.Binding = MakeBinding<TElTopf, StringPanelModel>(
        [](StringPanelModel&, const TElTopf&, const TBindContext&) {}, [](StringPanelModel&, const TElTopf&, const TBindContext&) {},
        [row](StringPanelModel& e, TElTopf& t, const TBindContext& ctx) {
            if (ctx.Group) return;
            // This is already the new assignment, written by the combo of the first row. Reading
            // it earlier would credit the share to the medium that had the row before.
            const int32_t nr = t.MedienZuordnung[static_cast<size_t>(row)];
            // A text as it was shown changes nothing (the percent has 4 digits only).
            if (e.Text() != fluid::MischDataText(t.Mischung, nr)) fluid::GetMischDataText(t.Mischung, nr, e.Text());
            // The totals wait for the last row, when all shares are in; calculated after each row
            // they would mix new and old shares. Quantity comes first, then density, then the
            // level.
            if (row == MedienAnzahl - 1) {
                t.Mischung.BestimmeMenge();
                t.BerechneNeueDichte();
                t.SpiegelHasChanged();
            }
        },
        [](StringPanelModel&, TElTopf&, const TBindContext&) {});
    d.InRow(std::to_string(row + 1));
    d.FieldWidth = 60;
    // A share needs the row's medium.
    d.EnabledIf({MediumRowCombo(row)}, [row](const TFormState& f) {
        const auto* c = dynamic_cast<const ElemChoiceModel*>(f.Model(MediumRowCombo(row)));
        // Index 2 of four entries gives 3 < 4 and enables the field; index 3, "Neues Medium",
        // gives 4 < 4 and does not, since there is no medium yet that could own the share.
        return !f.Group() && c && c->ItemIndex() >= 0 && c->ItemIndex() + 1 < static_cast<int32_t>(c->Items().size());
    });
    return d;
}

// A source stands at full and a sink at empty, so the bar is locked while either box is checked.
bool TrackBarFree(const TFormState& f) { return !f.Group() && !Checked(f, "CBQuelle") && !Checked(f, "CBSenke"); }

// Sets both halves of the fill control: CpLeer holds the value that is taken on OK, and the bar is
// what the user sees. Setting just one would let them disagree.
void SetTrack(TFormState& f, double leer) {
    if (auto* c = dynamic_cast<ComPanelModel*>(f.Model("CpLeer"))) c->SetWert_SI(leer);
    if (auto* t = dynamic_cast<controls::TrackBarModel*>(f.Model("TBFuellstand"))) t->FollowValue(leer);
}

// The volume the size panel of an open tank form stands for (the size is taken on OK).
std::map<const TElTopf*, double>& FormVolumes() {
    // Keyed by the tank and not by the form, because the live display of the volume is given the
    // tank alone.
    static std::map<const TElTopf*, double> volumes;
    return volumes;
}

// Falls back to the tank's own volume until a size has been typed in the open form.
double ShownVolume(const TElTopf& t) {
    const auto it = FormVolumes().find(&t);
    return it != FormVolumes().end() ? it->second : t.FVolumen_SI;
}

// Extends the shared declaration: two inherited controls are changed, and the filling, the media
// and the admission pressure get controls of their own. The content can change before OK, through
// the bar while the plant stands and through "-> 0" at any time.
TFormDecl MakeTopfForm() {
    TFormDecl d = AmorphAdrFormDecl("TTopfForm");
    d.Change("StatImageTypePanel", [](TControlDecl& c) {
        // A tank can only be shown as a box or a cylinder.
        c.Allowed = {itQuad, itZylinder};
        // A tank's cylinder stands upright.
        c.OnChange = [base = c.OnChange](TFormState& f, bool filling) {
            // The inherited handler is copied into the capture before c.OnChange is overwritten,
            // and runs first. Leaving it out would lose what the shared declaration does for this
            // control.
            if (base) base(f, filling);
            if (auto* p = dynamic_cast<controls::ImageTypePanelModel*>(f.Model("StatImageTypePanel")))
                p->PZylinder.RgCylinderDirect.SetAllowedSubTypes1({st1ZAchse});
        };
    });
    d.Change("VpSize", [](TControlDecl& c) {
        // "Volumen" follows the typed size at once.
        c.OnChange = [base = c.OnChange](TFormState& f, bool filling) {
            if (base) base(f, filling);
            auto* t = korvex::OfFamily<TElTopf>(&f.Object());
            if (!t || f.Group()) return;
            if (filling) {
                // A form being filled shows the stored size, so a volume left over from an
                // earlier, cancelled edit must go.
                FormVolumes().erase(t);
                return;
            }
            const auto& v = f.Control<controls::ComVectPanelModel>("VpSize");
            const double x = v.Getm_SI(TKoord::kx), y = v.Getm_SI(TKoord::ky), z = v.Getm_SI(TKoord::kz);
            // While one coordinate has no number, the last complete volume stays on display
            // instead of turning into NaN.
            if (std::isnan(x) || std::isnan(y) || std::isnan(z)) return;
            FormVolumes()[t] = x * y * z;
        };
    });
    // Feeds the "Volumen" display alone. LeerProzent and SetLeerProzent keep using the tank's
    // stored volume until the size has been taken.
    const auto volume = [](const TElTopf& t) { return ShownVolume(t); };
    TControlDecl bar = TrackBar("TBFuellstand", "CpLeer", 100).Upright().InGroup("Füllstand").EnabledIf({"CBQuelle", "CBSenke"}, TrackBarFree);
    // While the plant runs the bar shows the running content, and once more after the stop
    // (what the last scan left), so that OK afterwards leaves the content as it is.
    bar.RegisterLive = [](controls::ControlModel& c, TModul& m) {
        const auto* t = korvex::OfFamily<TElTopf>(&m);
        // A group has no single content to follow, so its bar gets no monitor.
        if (!t || m.GroupDummy) return;
        dynamic_cast<controls::TrackBarModel&>(c).RegisterMonitor(
            [t, lief = false]() mutable {
                const bool laeuft = !Stopped();
                // NaN tells the monitor that there is nothing to show, which leaves the bar to the
                // user. For the readings running, running, stopped, stopped the function returns
                // value, value, value, NaN: the third still finds lief true and then clears it.
                if (!laeuft && !lief) return static_cast<double>(NAN);
                lief = laeuft;
                return static_cast<double>(LeerProzent(*t));
            },
            &EditedIntfsList());
    };
    d.Page("TbAllgemein", "Allgemein")
        .Add(std::move(bar))
        .Add(Com("CpLeer", "Leer", usProzSet,
                 BindFn<TElTopf>([](const TElTopf& t) { return static_cast<double>(LeerProzent(t)); }, SetLeerProzent))
                 .AsHotspot()
                 .Range(0, 100)
                 .InGroup("Füllstand")
                 .Behaviour([](TFormState& f, bool filling) {
                     if (filling) {
                         // CpLeer is kept out of sight but stays a working control: it holds the
                         // value, and the bar operates it.
                         f.SetShown("CpLeer", false);
                         return;
                     }
                     // The content follows the bar at once, but only while the plant stands.
                     auto* t = korvex::OfFamily<TElTopf>(&f.Object());
                     // During a run the scan changes the content, so the bar's value waits for OK.
                     if (!t || f.Group() || !Stopped()) return;
                     try {
                         SetLeerProzent(*t, f.Control<ComPanelModel>("CpLeer").GetWert_SI());
                     } catch (const std::exception&) {
                         // A bar that cannot fill the tank (no volume) leaves it as it was; OK
                         // takes the bar's value again.
                     }
                 }))
        .Add(Check("CBQuelle", "Quelle", Bind(&TElTopf::FIsQuelle, &TElTopf::SetIsQuelle))
                 .InGroup("Füllstand")
                 .Behaviour([](TFormState& f, bool filling) {
                     // Only checking the box moves the bar; unchecking it leaves the bar where it
                     // is and frees it again.
                     if (filling || !Checked(f, "CBQuelle")) return;
                     // Source and sink exclude each other. Should unchecking CBSenke run its
                     // handler, that handler finds its box unchecked and returns, so the two
                     // cannot switch each other back and forth.
                     f.Control<ChickBoxModel>("CBSenke").UnChick();
                     SetTrack(f, 0);
                 }))
        .Add(Check("CBSenke", "Senke", Bind(&TElTopf::FIsSenke, &TElTopf::SetIsSenke))
                 .InGroup("Füllstand")
                 .Behaviour([](TFormState& f, bool filling) {
                     if (filling || !Checked(f, "CBSenke")) return;
                     f.Control<ChickBoxModel>("CBQuelle").UnChick();
                     // A sink is shown as completely empty, the counterpart to the 0 of a source.
                     SetTrack(f, 100);
                 }))
        .Add(Button("BLeeren", "-> 0",
                    [](TFormState& f) {
                        auto* t = korvex::OfFamily<TElTopf>(&f.Object());
                        if (!t) return;
                        {
                            // The scan moves the content: emptied between two scans.
                            TSimulation::THold hold(Simulation(), std::chrono::milliseconds(200));
                            // Without the hold nothing is changed, neither the content nor the
                            // bar, and the user can press the button again.
                            if (!hold.Granted()) return;
                            // Acts on the tank at once, so cancelling the form does not bring the
                            // content back.
                            t->Mischung.AllesNull();
                            t->SpiegelHasChanged();
                        }
                        // Keeps the form in step with the emptied tank. With the bar at 100 and
                        // LeerProzent at 100, OK changes nothing; an old bar value would fill the
                        // tank again. The hold has ended by now, as the controls do not need it.
                        SetTrack(f, 100);
                    })
                 .InGroup("Füllstand")
                 .KeepEnabledWhileRunning())
        .Add(Live<TElTopf>("LpVolumen", "Volumen", usVolumeSet, volume).InGroup("Inhalt"))
        .Add(Live<TElTopf>("LpFuellstand", "Füllung", usVolumeSet, [](const TElTopf& t) { return t.Mischung.FMenge_m3; })
                 .InGroup("Inhalt"))
        .Add(Live<TElTopf>("LpLevelHeight", "Füllhöhe", usWaySet, [](const TElTopf& t) { return t.LevelHeight_SI(); })
                 .InGroup("Inhalt"))
        .Add(Live<TElTopf>("LpMasse", "Masse", usMasseSet, [](const TElTopf& t) { return t.GetTopfMasse_SI(); })
                 .InGroup("Inhalt"))
        .Add(Live<TElTopf>("LpVordruck", "Vordruck", usDruckSet, [](const TElTopf& t) { return t.Vordruck_SI(); })
                 .InGroup("Inhalt"));
    // The two buttons above the sixteen rows.
    d.Page("Medien", "Medien")
        .Add(Button("BMedienManager", "Medien",
                    [](TFormState& f) {
                        fluid::ShowMedienManager(true);
                        // Names and new media show at once; the rows keep their assignment.
                        ShowAndKeepRows(f, WorkingRows()[&f.FormObject()]);
                    })
                 .InRow("Medien")
                 .EnabledIf({}, [](const TFormState& f) { return !f.Group(); }))
        .Add(Button("BAccept", "Übernehmen ",
                    [](TFormState& f) {
                        std::vector<std::string> texts;
                        for (int32_t row = 0; row < MedienAnzahl; ++row)
                            texts.push_back(f.Control<StringPanelModel>(MediumRowEdit(row)).Text());
                        // The texts are handed over together, since percentages can only be judged
                        // as a set. The result goes back into the fields; the tank receives it
                        // when the form is taken.
                        const auto out = fluid::UebernehmenProzente(texts);
                        for (int32_t row = 0; row < MedienAnzahl; ++row)
                            f.Control<StringPanelModel>(MediumRowEdit(row)).SetStrData(out[static_cast<size_t>(row)]);
                    })
                 .InRow("Medien")
                 .EnabledIf({}, [](const TFormState& f) { return !f.Group(); }));
    // The order matters. The first combo hands over the assignment, the share fields then read
    // their medium from it, and the field of the last row completes the totals.
    for (int32_t row = 0; row < MedienAnzahl; ++row) d.Add(MediumCombo(row)).Add(MediumEdit(row));
    // True once the panel's signal is in use. A missing panel counts as not used and leaves the
    // fixed value editable.
    const auto used = [](const TFormState& f) {
        auto* p = dynamic_cast<IntfPanelModel*>(f.Model("IpVordruck"));
        return p && p->GetPanelUsed();
    };
    // Fixed value and signal factor exclude each other: the same test, once negated, enables one
    // and disables the other. An emptied fixed value is taken as 0, so NaN does not reach the
    // tank.
    d.Page("Vordruck", "Vordruck")
        .Add(Com("CpFestwert", "Festwert Vordruck", usDruckSet,
                 BindFn<TElTopf>([](const TElTopf& t) { return t.FFestWert_SI; },
                                 [](TElTopf& t, double v) { t.SetFestWert_SI(std::isnan(v) ? 0.0 : v); }))
                 .Range(-1e8, 1e8)
                 .EnabledIf({"IpVordruck"}, [used](const TFormState& f) { return !used(f); }))
        .Add(Com("CpBar_Digit", &TElTopf::FFaktor_pa_digit)
                 .EnabledIf({"IpVordruck"}, used))
        .Add(Signal("IpVordruck", 0, "Vordruck gesteuert").Behaviour([](TFormState& f, bool filling) {
            if (filling)
                if (auto* p = dynamic_cast<IntfPanelModel*>(f.Model("IpVordruck"))) p->SetUseButtonVisible(true);
        }));
    return d;
}

// ---- the pipe and its segments -------------------------------------------------------------

TElRohr* Pipe(TFormState& f) { return korvex::OfFamily<TElRohr>(&f.Object()); }

// Each entry carries the pointer to its segment, which is how ComboSegment gets from the choice to
// the object. The pipe keeps ownership, so the list must not outlast a change to its segments.
// Named segments count too: an unnamed one in third place is called "Segment 3".
std::vector<ElemChoiceModel::Item> Segments(const TElRohr& r) {
    std::vector<ElemChoiceModel::Item> items;
    // A segment without a name of its own is shown by its place in the pipe.
    for (const auto& s : r.LinList)
        items.push_back({s->GetElName().empty() ? "Segment " + std::to_string(items.size() + 1) : s->GetElName(), s.get()});
    return items;
}

// The segment chosen in the combo, or null when this form has no such combo or the chosen entry is
// no segment.
TElRohrSeg* ComboSegment(TFormState& f) {
    auto* c = dynamic_cast<ElemChoiceModel*>(f.Model("EditSegment"));
    return c ? korvex::OfFamily<TElRohrSeg>(c->Selected()) : nullptr;
}

// The segment a command acts on: the one selected, or the combo's while the pipe itself
// is selected; none with an error box for no or several selected elements.
TElRohrSeg* SelectedSegment(TFormState& f) {
    TElRohr* r = Pipe(f);
    const TElemList& sel = AnlageGlob().Selected;
    if (!r) return nullptr;
    if (sel.Count() == 0) {
        ErrorBoxNr("TRohrForm", 11008);
        return nullptr;
    }
    if (sel.Count() > 1) {
        ErrorBoxNr("TRohrForm", 11009);
        return nullptr;
    }
    auto* seg = korvex::OfFamily<TElRohrSeg>(sel.GetElement(0));
    // A segment of another pipe may be selected while this form is open. It is passed over in
    // favour of the combo, so that a command does not change a foreign pipe.
    if (seg && seg->Rohr == r) return seg;
    return ComboSegment(f);
}

// A command's end of the form: the edits are taken, then the form closes (after the click).
void CloseConfirmed(TFormState& f) {
    f.TakeWithoutClose({});
    // The posted function keeps the module and not the form, because the form may be gone by the
    // time it runs.
    TModul* m = &f.FormObject();
    platform::MainFormQueue().PostCall([m] {
        // The form may have been closed between the click and this call; then there is nothing
        // left to cancel.
        if (m->ModulEditMask) m->EdiModulCancel();
    });
}

// The segment's own editor opens once the click is done.
void EditSegment(TElRohrSeg* seg) {
    // Callers pass on what they found without testing it, so null has to end quietly here.
    if (!seg) return;
    platform::MainFormQueue().PostCall([seg] { seg->EdiSegmStart(); });
}

// The form of a whole pipe. Its segment commands act on the selection in the plant, with the combo
// as fallback, and are disabled for a group except "Alle Markieren".
TFormDecl MakeRohrForm() {
    TFormDecl d = StatikFormDecl().Derive("TRohrForm");
    d.Hide("StatImageTypePanel").Hide("BApplyImageType");
    // Several pipes at once cannot split a segment: "Hilfe" then shows the segments' topic.
    d.GroupHelpContext = 1172;
    const auto alone = [](const TFormState& f) { return !f.Group(); };
    d.Page("TbAllgemein", "Allgemein")
        .Add(Choice<TElRohr>("EditSegment", "Seg.", Segments,
                             BindFn<TElRohr>(
                                 [](const TElRohr& r) -> TModul* {
                                     // Opens on the segment that is selected in the plant if it
                                     // belongs to this pipe, otherwise on the first; a pipe
                                     // without segments gives null. The choice is pure navigation,
                                     // so the setter has nothing to store.
                                     const TElemList& sel = AnlageGlob().Selected;
                                     if (sel.Count() == 1)
                                         if (auto* s = korvex::OfFamily<TElRohrSeg>(sel.GetElement(0)); s && s->Rohr == &r) return s;
                                     return r.LinList.empty() ? nullptr : r.LinList.front().get();
                                 },
                                 [](TElRohr&, TModul*) {}))
                 .InGroup("Segmente")
                 .EnabledIf({}, alone)
                 .Behaviour([](TFormState& f, bool filling) {
                     // Filling sets the combo as well; without this return, opening the form would
                     // change the selection in the plant.
                     if (filling) return;
                     if (TElRohrSeg* s = ComboSegment(f)) s->EdiSelectGenauMich();
                 }))
        .Add(Button("BNaechstes", "Nächstes",
                    [](TFormState& f) {
                        auto& c = f.Control<ElemChoiceModel>("EditSegment");
                        const auto n = static_cast<int32_t>(c.Items().size());
                        // Keeps the modulo below from dividing by zero.
                        if (n == 0) return;
                        // Wraps around: with three segments, index 2 goes to 3 % 3 = 0. A combo
                        // without a selection, at -1, goes to 0 too.
                        c.SetItemIndex((c.ItemIndex() + 1) % n);
                        if (TElRohrSeg* s = ComboSegment(f)) s->EdiSelectGenauMich();
                    })
                 .InGroup("Segmente")
                 .EnabledIf({}, alone))
        .Add(Button("BAlleMarkieren", "Alle Markieren",
                    [](TFormState& f) {
                        // The selection moves to the pipe itself before the form closes, so the
                        // marking remains as the visible result.
                        if (TElRohr* r = Pipe(f)) r->EdiSelectGenauMich();
                        CloseConfirmed(f);
                    })
                 .InGroup("Segmente"))
        .Add(Button("BSegmentEditieren", "Segment editieren",
                    [](TFormState& f) {
                        const TElemList& sel = AnlageGlob().Selected;
                        if (sel.Count() == 0) {
                            ErrorBoxNr("TRohrForm", 11008);
                            return;
                        }
                        // Several selected elements are no error here, unlike in SelectedSegment:
                        // the pointer stays null and the combo decides. The same happens for a
                        // segment of another pipe.
                        auto* seg = sel.Count() == 1 ? korvex::OfFamily<TElRohrSeg>(sel.GetElement(0)) : nullptr;
                        if (!seg || seg->Rohr != Pipe(f)) seg = ComboSegment(f);
                        // The segment becomes the selection before its editor opens, so that plant
                        // and editor show the same one.
                        if (seg) seg->EdiSelectGenauMich();
                        EditSegment(seg);
                    })
                 .InGroup("Segmente")
                 .EnabledIf({}, alone))
        .Add(Button("BSegmentTeilen", "Segment teilen",
                    [](TFormState& f) {
                        TElRohrSeg* seg = SelectedSegment(f);
                        TElRohr* r = Pipe(f);
                        if (!seg || !r) return;
                        r->TeileStrecke(seg);
                        // The edits are taken after the split, so CbSegmenteFolgen runs over the
                        // segment list as the split left it. The form then closes, because its
                        // combo still lists the segments from before.
                        CloseConfirmed(f);
                    })
                 .InGroup("Segmente")
                 .EnabledIf({}, alone))
        .Add(Com("CpRotL_Min", "Rot markieren bei Fluss > ", usFlowSet,
                 BindFn<TElRohr>([](const TElRohr& r) { return r.FMarkRotBei_SI; },
                                 [](TElRohr& r, double v) {
                                     // An empty entry keeps the threshold the pipe has.
                                     if (!std::isnan(v)) r.SetMarkRotBei_SI(v);
                                 }))
                 .Range(1e-6, 1.0));
    AddRohrSchiebeRegPanel(d, true);
    // Taken last: the segments show the pipe's view planes, 3D flag and colour, and the pipe
    // is recomputed from them. Nothing to see of its own.
    d.Page("TbDarstellung", "Darstellung")
        .Add(Check("CbSegmenteFolgen", "",
                   BindFn<TElRohr>([](const TElRohr&) { return true; },
                                   [](TElRohr& r, bool) {
                                       // The flag passed in is ignored: the check box exists only
                                       // to have this code run when the form is taken. It is added
                                       // after the other controls, so the pipe already has its new
                                       // view settings.
                                       for (const auto& seg : r.LinList) {
                                           // Each setting is compared first, so segments that
                                           // already match are not touched by the setters.
                                           if (!(seg->FVisDirects == r.FVisDirects)) seg->SetVisDirects(r.FVisDirects);
                                           if (seg->FVisShow3d != r.FVisShow3d) seg->SetVisShow3D(r.FVisShow3d);
                                           if (seg->FVisColor != r.FVisColor) seg->SetVisColor(r.FVisColor);
                                       }
                                       // Runs even when no segment differed, since other values of
                                       // the pipe may have changed in the same form.
                                       r.Recompute();
                                   }))
                 .Behaviour([](TFormState& f, bool filling) {
                     // Hidden during filling, before the user could see or switch it.
                     if (filling) f.SetShown("CbSegmenteFolgen", false);
                 }));
    return d;
}

TFormDecl MakeRohrSegForm() {
    TFormDecl d = StatikFormDecl().Derive("TRohrSegForm");
    d.Caption = "RohrSegForm";
    d.Hide("StatImageTypePanel").Hide("BApplyImageType");
    d.Page("TbAllgemein", "Allgemein")
        .Add(Text<TElRohrSeg>("EdRohr", "Rohr",
                              [](const TElRohrSeg& s) { return s.Rohr ? s.Rohr->GetElName() : std::string("Nicht zugeordnet"); }))
        .Add(Button("BEditNext", "Edit next Segment", [](TFormState& f) {
            auto* s = korvex::OfFamily<TElRohrSeg>(&f.Object());
            // Going on to the next segment needs one single segment with a pipe; a group or a
            // loose segment leaves the button without effect.
            if (!s || !s->Rohr || f.Group()) return;
            // The edits are taken; once the click is done this editor closes and the next
            // segment's opens (the first after the last).
            f.TakeWithoutClose({});
            // Captures the segment and not the form, because the first call in the posted function
            // closes that form.
            platform::MainFormQueue().PostCall([s] {
                s->EdiModulCancel();
                // Tested again because the function runs later than the check above, and the
                // segment may have lost its pipe by then.
                if (s->Rohr) s->Rohr->EdithNextSegment(s);
            });
        }));
    return d;
}

// ---- flange ----------------------------------------------------------------------------------

TFormDecl MakeFlanschForm() {
    // Besides the volume this form has displays only; "-> 0" works on the flange at once, without
    // waiting for OK.
    TFormDecl d = StatikFormDecl().Derive("TFlanschForm");
    d.Page("TbAllgemein", "Allgemein")
        .Add(Com("CpVolumen", &TElFlansch::FFlanschVolumen_SI).Range(1e-6, 10000))
        .Add(Live<TElFlansch>("LpFuellStand", "Füllstand", usVolumeSet, [](const TElFlansch& fl) { return fl.Mischung.FMenge_m3; }))
        .Add(Live<TElFlansch>("LpAktDruck", "Druck", usDruckSet, [](const TElFlansch& fl) { return fl.FFlanschDruck_SI; }))
        .Add(Button("BFuellStNNull", "-> 0",
                    [](TFormState& f) {
                        // One hold covers the whole group, so that all flanges are emptied between
                        // the same two scans. If it is not granted, none of them is changed.
                        TSimulation::THold hold(Simulation(), std::chrono::milliseconds(200));
                        if (!hold.Granted()) return;
                        if (f.Group()) {
                            // In a group the form's own object does not stand for the members, so
                            // the edit list is walked; elements that are not flanges are skipped.
                            for (TEl* e : GroupEditList())
                                if (auto* fl = dynamic_cast<TElFlansch*>(e)) fl->Mischung.AllesNull();
                        } else if (auto* fl = dynamic_cast<TElFlansch*>(&f.Object())) {
                            fl->Mischung.AllesNull();
                        }
                    })
                 .KeepEnabledWhileRunning());
    d.Page("TbFluids", "Fluids")
        .Add(LiveText<TElFlansch>("ListBoxAngeschlosseneRohre", "Angeschlossene Rohre",
                              [](const TElFlansch& fl) {
                                  std::string names;
                                  // Entries without a register or an element are left out. The
                                  // line break goes in front of a name once there is text, so the
                                  // list neither starts nor ends with an empty line.
                                  for (TRohrSchiebeRegBase* r : fl.FRohrList.Items())
                                      if (const TElStatik* el = r ? r->GetElement() : nullptr)
                                          names += (names.empty() ? "" : "\n") + el->GetElName();
                                  return names;
                              }))
        .Add(Live<TElFlansch>("LpMinDruck", "MinDruck", usDruckSet, [](const TElFlansch& fl) { return fl.FFlansch_p_Min_SI; }))
        .Add(Live<TElFlansch>("LpMaxDruck", "MaxDruck", usDruckSet, [](const TElFlansch& fl) { return fl.FFlansch_p_Max_SI; }))
        .Add(LiveText<TElFlansch>("MemoDruecke", "", [](const TElFlansch& fl) {
            std::string text;
            for (const std::string& line : fl.FillDruckMonitor()) text += (text.empty() ? "" : "\n") + line;
            return text;
        }, true));
    return d;
}

// ---- pump and valve --------------------------------------------------------------------------

TFormDecl MakePumpeForm(std::string formClass = "TPumpeForm", std::string leistung = "Leistung") {
    // Serves the pump and, with other arguments, the valve. The predicate restricts the choice of
    // drives to the type atSinPump.
    TFormDecl d = GetriebenFormDecl(std::move(formClass), [](const TAntriebClassInfo& c) { return c.AntriebTyp == atSinPump; });
    // The inherited speed display gets a caption that suits the element, and the position display
    // is hidden.
    d.Recaption("LpSpeed", leistung).Hide("LpIstPosForm");
    d.Page("TbParameter", "Parameter")
        .Add(Com("CpMaxDruck", &TElPumpe::FMaxDruck_SI).Range(0, 1e8));
    AddRohrSchiebeRegPanel(d, false);
    return d;
}

TFormDecl MakeVentilForm() {
    // Builds on the pump form under its own form class, so a change to the pump form reaches the
    // valve as well.
    TFormDecl d = MakePumpeForm("TVentilForm", "max. Fluss");
    d.Page("TbParameter", "Parameter")
        .Add(Check("CBDruckabhaengig", &TElVentil::FDruckAbhaengig));
    // Replaces the enable rule of the control inherited from the pump: the maximum pressure can be
    // edited only while the pressure dependence is checked. The rule names the check box, so the
    // two names must stay the same.
    d.Change("CpMaxDruck", [](TControlDecl& c) {
        c.EnabledWhen = {{"CBDruckabhaengig"}, [](const TFormState& f) { return Checked(f, "CBDruckabhaengig"); }};
    });
    return d;
}

// ---- check and relief valve -------------------------------------------------------------------

TFormDecl MakeDiodeForm() {
    TFormDecl d = StatikFormDecl().Derive("TDiodeForm");
    // The panel comes without the simplified resistance, as for pump and valve.
    AddRohrSchiebeRegPanel(d, false);
    return d;
}

TFormDecl MakeByPassForm() {
    TFormDecl d = StatikFormDecl().Derive("TByPassForm");
    d.Page("TbAllgemein", "Allgemein")
        .Add(Num("CpExp", &TElBypass::FExp).Range(1, 20))
        .Add(Com("CpBemessungsFluss", &TElBypass::FBemessungsFluss_SI_s).Range(1e-6, 1.0))
        .Add(Com("CpMaxDruck", &TElBypass::FMaxDruck_SI).Range(0, 1e8))
        .Add(Check("CbDiode", &TElBypass::FDiode));
    // Pipe and bypass are the two forms that show the simplified resistance and its "Teach"
    // button.
    AddRohrSchiebeRegPanel(d, true);
    return d;
}


}  // namespace

// Elements, base forms and drive forms are registered before the process forms, which build on
// them. The keys are the class names of the elements and differ from the form class names:
// TElBypass leads to TByPassForm.
void RegisterProcessForms() {
    RegisterProcessElements();
    RegisterBaseForms();
    RegisterDriveForms();
    TFormRegistry& r = TFormRegistry::Instance();
    // PictureLast is given the finished declaration, after all pages have been added to it.
    r.Register("TElTopf", PictureLast(MakeTopfForm()));
    r.Register("TElRohr", PictureLast(MakeRohrForm()));
    r.Register("TElRohrSeg", PictureLast(MakeRohrSegForm()));
    r.Register("TElFlansch", PictureLast(MakeFlanschForm()));
    r.Register("TElPumpe", PictureLast(MakePumpeForm()));
    r.Register("TElVentil", PictureLast(MakeVentilForm()));
    r.Register("TElDiode", PictureLast(MakeDiodeForm()));
    r.Register("TElBypass", PictureLast(MakeByPassForm()));
    RegisterFluidSensorForms();
    RegisterThermikForms();
}

}  // namespace korvex::forms

namespace korvex::forms {

// The form edits this set of plain values and not the medium itself, so the medium stays unchanged
// until GetData is called.
void TMediumValues::SetData(const TMedium& m) {
    Name = m.MediumName;
    Dichte_kg_m3 = m.Dichte_kg_m3;
    Viskositaet = m.Viskositaet;
}

// The name is always taken, even an empty one, whereas the numbers are taken only if there is one.
void TMediumValues::GetData(TMedium& m) const {
    m.MediumName = Name;
    // A NaN left by an empty field keeps the density the medium had; the viscosity is treated the
    // same way.
    if (!std::isnan(Dichte_kg_m3)) m.Dichte_kg_m3 = Dichte_kg_m3;
    if (!std::isnan(Viskositaet)) m.Viskositaet = Viskositaet;
}

// The declaration is built on the first call and then shared, so the returned reference stays
// valid for the rest of the program. Its bindings work on TMediumValues, so the form has to be
// opened on such an object and not on a TMedium.
const TFormDecl& MediumFormDecl() {
    static const TFormDecl decl = [] {
        TFormDecl d("TMediumForm", TBaseForm::Modul);
        d.Caption = "Edit Medium";
        d.HelpContext = 1185;
        d.Page("TbMedium", "Medium")
            .Add(String("EditName", "Name", Bind(&TMediumValues::Name, &TMediumValues::SetName)))
            .Add(Com("CpDichte", "Dichte", usDichtSet, Bind(&TMediumValues::Dichte_kg_m3, &TMediumValues::SetDichte))
                     .Range(0.001, 10000))
            .Add(Com("CpViskositaet", "Viskosität", usViskSet,
                     Bind(&TMediumValues::Viskositaet, &TMediumValues::SetViskositaet))
                     .Range(1.01e-6, 1.01));
        // Applied to the complete declaration, so that it covers all three fields; the medium can
        // then be edited during a run.
        return KeepAllEnabledWhileRunning(d);
    }();
    return decl;
}

}  // namespace korvex::forms
