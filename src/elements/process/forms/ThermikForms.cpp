// The forms of the thermal model: the characteristic curve, the thermal mass, the
// thermometer, the thermostat and the heater with its efficiency curve.

#include <charconv>
#include <cmath>
#include <cstdio>
#include <map>

#include "controls/forms/FormControls.h"
#include "controls/forms/FormModel.h"
#include "controls/forms/FormRegistry.h"
#include "drives/Antr.h"
#include "drives/forms/AntrForms.h"
#include "elements/process/ElThermik.h"
#include "elements/process/forms/FluidForms.h"
#include "elements/signal/forms/BitForm.h"
#include "plant/AtomRef.h"
#include "plant/ModulFactory.h"

namespace korvex::forms {

namespace {

using controls::ChickBoxModel;
using controls::ElemChoiceModel;
using controls::TCheckState;

// A point's value as the table shows it, "%4.3f".
std::string Zahl(double v) {
    // Three decimals make at least five characters, so the width of 4 never pads: 0.5 becomes
    // "0.500". An extremely long number is cut to the buffer by snprintf, which still ends the
    // string.
    char b[64];
    std::snprintf(b, sizeof b, "%4.3f", v);
    return b;
}

// A number typed into a table cell; the fallback when it is none.
double ZahlOder(const std::string& text, double fallback) {
    double v = 0;
    const char* b = text.data();
    const char* e = b + text.size();
    while (b != e && *b == ' ') ++b;
    // std::from_chars accepts no leading blanks, hence the loop before it. Text after the number
    // is ignored.
    const auto [end, ec] = std::from_chars(b, e, v);
    // An empty cell, letters, or a number out of range for a double give the fallback. The
    // isfinite test is needed because from_chars also reads "inf" and "nan" as numbers.
    return ec == std::errc() && end != b && std::isfinite(v) ? v : fallback;
}

// ---- characteristic curve -------------------------------------------------------------------

// The points as rows of index, x and y; x follows the range, y is typed.
TGridRows Punkte(const TElKennLinie& k) {
    TGridRows rows;
    // N points enclose N - 1 intervals: 0 to 200 with 5 points gives a step of 50 and x values 0,
    // 50, 100, 150, 200. A single point would divide by zero and gets step 0.
    const double step = k.FAnzahl > 1 ? (double(k.XMax) - k.XMin) / (k.FAnzahl - 1) : 0.0;
    // Werte is read without a check, so it must hold at least FAnzahl values.
    for (int32_t i = 0; i < k.FAnzahl; ++i)
        rows.push_back({std::to_string(i), Zahl(k.XMin + i * step), Zahl(k.Werte[static_cast<size_t>(i)])});
    return rows;
}

// Takes only the third column. Index and x are derived values, so whatever stands in those cells
// has no influence.
void SetPunkte(TElKennLinie& k, const TGridRows& rows) {
    // Every row is a point; a count below two keeps two.
    const int32_t n = std::max<int32_t>(2, static_cast<int32_t>(rows.size()));
    // Copied before the count changes, as the old values serve as fallbacks below.
    std::vector<float> alt = k.Werte;
    // Has to precede the loop, which writes Werte[0] to Werte[n - 1] unchecked.
    k.SetPunktAnzahl(n);
    for (int32_t i = 0; i < n; ++i) {
        // The fallback goes by position: an unreadable y keeps the old value with the same index,
        // and a row beyond the old points gets 0.
        const double before = i < static_cast<int32_t>(alt.size()) ? alt[static_cast<size_t>(i)] : 0.0;
        // A row missing altogether, or one with fewer than three cells, is treated like an empty
        // cell.
        const std::string y = i < static_cast<int32_t>(rows.size()) && rows[static_cast<size_t>(i)].size() > 2
                                  ? rows[static_cast<size_t>(i)][2]
                                  : std::string();
        k.Werte[static_cast<size_t>(i)] = static_cast<float>(ZahlOder(y, before));
    }
    // The step depends on the number of points, so it is computed once the new count is in place.
    k.BerechneXStep();
}

TFormDecl MakeKennForm() {
    // The range fields stand ahead of the grid on purpose: taken in this order, XMin and XMax are
    // already new when SetPunkte has the step computed.
    TFormDecl d = StatikFormDecl().Derive("TKennForm");
    d.Page("TbParameter", "Parameter")
        .Add(Num("EditXMin", &TElKennLinie::XMin))
        .Add(Num("EditXMax", &TElKennLinie::XMax))
        .Add(String("EditXName", &TElKennLinie::XName).InRow("X-Achse"))
        .Add(String("EditXUnit", &TElKennLinie::XUnit).InRow("X-Achse"))
        .Add(String("EditYName", &TElKennLinie::YName).InRow("Y-Achse"))
        .Add(String("EditYUnit", &TElKennLinie::YUnit).InRow("Y-Achse"))
        .Add(Label("LWerte", "Anzahl Werte: eine Zeile je Punkt (Einfg / Entf)"))
        .Add(Grid("GridWerte", {"Index", "X", "Y"}, BindFn<TElKennLinie>(Punkte, SetPunkte)));
    return d;
}

// ---- thermal mass ------------------------------------------------------------------------------

TProp<TElThermMasse, int32_t> Div(int32_t TElThermMasse::*f) {
    // One property for all three divisions, told apart by the member pointer. Reading goes
    // straight to the field, but writing must go through SetTeilung, which takes all three
    // together.
    return BindFn<TElThermMasse>([f](const TElThermMasse& m) { return m.*f; },
                                 [f](TElThermMasse& m, int32_t v) {
                                     // Values below 1 are refused, and an unchanged value does not
                                     // set the division again.
                                     if (v < 1 || v == m.*f) return;
                                     int32_t div[3] = {m.DivX, m.DivY, m.DivZ};
                                     // Replaces one entry and keeps the other two: with 4, 4, 4
                                     // stored, an 8 for DivY calls SetTeilung(4, 8, 4).
                                     div[f == &TElThermMasse::DivX ? 0 : (f == &TElThermMasse::DivY ? 1 : 2)] = v;
                                     m.SetTeilung(div[0], div[1], div[2]);
                                 });
}

TFormDecl MakeThermMasseForm() {
    TFormDecl d = StatikFormDecl().Derive("TThermMasseForm");
    d.Page("TbParameter", "Parameter")
        .Add(Num("EditDivX", "X:", Div(&TElThermMasse::DivX)).Range(1, 1000).InRow("Teilung"))
        .Add(Num("EditDivY", "Y:", Div(&TElThermMasse::DivY)).Range(1, 1000).InRow("Teilung"))
        .Add(Num("EditDivZ", "Z:", Div(&TElThermMasse::DivZ)).Range(1, 1000).InRow("Teilung"))
        .Add(Num("EditCapa", &TElThermMasse::FCapa))
        .Add(Num("EditLeitInnen", &TElThermMasse::FLeitInnen))
        .Add(Num("EditLeitAussen", &TElThermMasse::FLeitAussen))
        .Add(Num("EditZeitKonst", "Simulationsrate sec",
                 BindFn<TElThermMasse>([](const TElThermMasse& m) { return m.FZeitKonst / 1000.0; },
                                       [](TElThermMasse& m, double v) {
                                           // The field counts thousandths of the seconds shown:
                                           // 0.25 is stored as 250. Zero, a negative or a
                                           // non-finite entry keeps the old rate.
                                           if (std::isfinite(v) && v > 0) m.FZeitKonst = static_cast<int32_t>(std::lround(v * 1000));
                                       })))
        .Add(Com("CpTetaUmgebung", &TElThermMasse::FTetaUmgebung_K))
        .Add(Button("BReset", "Reset",
                    [](TFormState& f) {
                        // Uses the temperature now in the panel, not the stored FTetaUmgebung_K,
                        // so a value just typed works before OK.
                        const double t = f.Control<controls::ComPanelModel>("CpTetaUmgebung").GetWert_SI();
                        // Without a valid temperature nothing is reset.
                        if (!std::isfinite(t)) return;
                        if (f.Group()) {
                            // All selected masses get the same temperature; objects of another
                            // class are passed over.
                            for (TEl* e : GroupEditList())
                                if (auto* m = dynamic_cast<TElThermMasse*>(e)) m->SetzeAlleTeta(t);
                        } else if (auto* m = dynamic_cast<TElThermMasse*>(&f.Object())) {
                            m->SetzeAlleTeta(t);
                        }
                    })
                 .KeepEnabledWhileRunning());
    return d;
}

// ---- thermometer and thermostat ----------------------------------------------------------------

TFormDecl MakeThermometerForm() {
    TFormDecl d = AmorphAdrFormDecl("TThermometerForm");
    d.Page("TbAllgemein", "Allgemein")
        .Add(Radio("RGEinheit", "Einheit", {{"K", geKelvin, {}}, {"C", geCelsius, {}}, {"F", geFahrenheit, {}}},
                   Bind(&TElThermometer::FGradEinheit, &TElThermometer::SetGradEinheit)))
        .Add(Live<TElThermometer>("LpTeta", "Temperatur", usTetaSet, [](const TElThermometer& t) { return t.FMonitorTeta_K; }))
        .Add(Signal("ValPMessung", 0));
    return d;
}

TFormDecl MakeThermostatForm() {
    TFormDecl d = BitFormDecl("TThermostatForm");
    d.Page("TbAllgemein", "Allgemein")
        .Add(Com("CpSchaltPunkt", &TElThermostat::FSchaltPunkt_K))
        .Add(Com("CpHysterese", &TElThermostat::FHysterese_K))
        .Add(Live<TElThermostat>("LpTeta", "Temperatur", usTetaSet, [](const TElThermostat& t) { return t.FMonitorTeta_K; }));
    return d;
}

// ---- heater ------------------------------------------------------------------------------------

std::vector<ElemChoiceModel::Item> Kurven(const TElHeizung&) {
    // The heater is not used; the parameter is there because the combo asks for its items per
    // object. The offer is every curve of the list, not just the heater's own, less those marked
    // FModulIsUnTot.
    std::vector<ElemChoiceModel::Item> items;
    for (TEl* el : KennLinienListe())
        if (!el->FModulIsUnTot) items.push_back({el->GetElName(), el});
    return items;
}

// Only a full tick counts; any other state of the box, or no such box, means no curve. The combo's
// visibility and its enabling both depend on this.
bool KurveGewaehlt(const TFormState& f) {
    auto* c = dynamic_cast<ChickBoxModel*>(f.Model("CbKennLinie"));
    return c && c->State() == TCheckState::Checked;
}

// A new curve of the heater: efficiency 1 at 0 °C down to 0 at 200 °C.
TElKennLinie* NeueKurve(TElHeizung& h) {
    TElCreateOpts opts;
    // The heater becomes the new curve's parent.
    opts.FVater = &h;
    auto* k = CreateElement<TElKennLinie>(&opts);
    // The free name is looked up at this moment, so a curve that is to give up its name must be
    // gone before.
    k->SetElName(NeuerKennLinienName());
    k->XName = "Temperatur";
    k->YName = "Wirkungsgrad";
    k->XUnit = "[Grad Celsius]";
    k->YUnit = "[1]";
    k->Init(0, 200, 1, 0);
    return k;
}

// Opens the selected curve's form, then shows the curve's current name in the combo and
// selects it again. Not while the form is being filled.
void EditKennLinie(TFormState& f) {
    auto* c = dynamic_cast<ElemChoiceModel*>(f.Model("ComboWirkungsgrad"));
    // Shared by the button, the double click, the combo and the check box, so an empty selection
    // is normal here and simply does nothing.
    TModul* k = c ? c->Selected() : nullptr;
    if (!k) return;
    k->EdiModulStart(nullptr);
    // For a multi-selection the curve's form still opens, but the combo is not refilled, as there
    // is no single heater to fill it for.
    if (auto* h = f.Group() ? nullptr : dynamic_cast<TElHeizung*>(&f.Object())) {
        // The items hold copies of the names, so a renamed curve needs a new list. The new list in
        // turn needs the selection set again.
        c->SetItems(Kurven(*h));
        c->SetChoiceData(k);
    }
}

TFormDecl MakeHeizungForm() {
    // Only drives of type atSinHeiz are offered.
    TFormDecl d = GetriebenFormDecl("THeizungForm", [](const TAntriebClassInfo& c) { return c.AntriebTyp == atSinHeiz; });
    // The driven elements' speed panel is reused for the heater's power.
    d.Recaption("LpSpeed", "Leistung").Hide("LpIstPosForm");
    // On OK the box can only remove the curve. Ticking it stores nothing here; the curve itself is
    // stored by the combo below, which is taken afterwards.
    d.Page("TbAllgemein", "Allgemein")
        .Add(Check("CbKennLinie", "KennLinie",
                   BindFn<TElHeizung>([](const TElHeizung& h) { return h.FWirkungsGradLinie_C != nullptr; },
                                      [](TElHeizung& h, bool on) {
                                          if (!on) h.FWirkungsGradLinie_C = nullptr;
                                      }))
                 .Behaviour([](TFormState& f, bool filling) {
                     // Stands before the early returns because visibility must also be right
                     // during filling and for a multi-selection.
                     f.SetShown("ComboWirkungsgrad", KurveGewaehlt(f));
                     auto* h = f.Group() ? nullptr : dynamic_cast<TElHeizung*>(&f.Object());
                     // A multi-selection makes no new curve.
                     if (!h) return;
                     if (filling) return;
                     auto& c = f.Control<ElemChoiceModel>("ComboWirkungsgrad");
                     if (!KurveGewaehlt(f)) {
                         // Without the box the heater keeps no curve: the hidden combo offers none.
                         c.SetChoiceData(nullptr);
                         // Leaves before a curve is created; the heater's own pointer is cleared
                         // only when the box is taken.
                         return;
                     }
                     // A second check replaces the curve the first one made (freed first, so
                     // that the new one may take its name).
                     h->SetNeueKurve(nullptr);
                     TElKennLinie* k = NeueKurve(*h);
                     // Hands the new curve to the heater, which must know it so that the next tick
                     // can free it. FWirkungsGradLinie_C is not touched yet.
                     h->SetNeueKurve(k);
                     // The combo's list dates from before the new curve, which could not be
                     // selected without refilling it.
                     c.SetItems(Kurven(*h));
                     c.SetChoiceData(k);
                     // The new curve's form opens right away, and the combo then shows the name
                     // given there.
                     EditKennLinie(f);
                 }))
        .Add(Choice<TElHeizung>("ComboWirkungsgrad", "", Kurven,
                                BindFn<TElHeizung>([](const TElHeizung& h) -> TModul* { return h.FWirkungsGradLinie_C; },
                                                   [](TElHeizung& h, TModul* m) {
                                                       // An empty choice is ignored rather than stored as
                                                       // null: removing the curve is left to the check box.
                                                       if (auto* k = dynamic_cast<TElKennLinie*>(m)) h.FWirkungsGradLinie_C = k;
                                                   }))
                 .EnabledIf({"CbKennLinie"}, KurveGewaehlt)
                 .Behaviour([](TFormState& f, bool filling) {
                     // Picking a curve also opens its form; filling the dialog must not do so.
                     if (!filling) EditKennLinie(f);
                 })
                 .WhenDoubleClicked(EditKennLinie))
        .Add(Button("BEditKennLinie", "Edit Kennlinie", EditKennLinie))
        .Add(Live<TElHeizung>("LpWirkungsgrad", "Wirkungsgrad", usProzSet,
                              [](const TElHeizung& h) { return h.FLpWirkungsGradVisible ? h.FMonitorWirkungsGrad : NAN; }))
        .Add(Live<TElHeizung>("LpTeta", "Temperatur", usTetaSet,
                              [](const TElHeizung& h) { return h.FLpWirkungsGradVisible ? h.FMonitorTeta_K : NAN; }));
    return d;
}

}  // namespace

// The keys are the element class names. PictureLast wraps each finished declaration, so controls
// have to be added inside the Make functions, before it is applied.
void RegisterThermikForms() {
    TFormRegistry& r = TFormRegistry::Instance();
    r.Register("TElKennLinie", PictureLast(MakeKennForm()));
    r.Register("TElThermMasse", PictureLast(MakeThermMasseForm()));
    r.Register("TElThermometer", PictureLast(MakeThermometerForm()));
    r.Register("TElThermostat", PictureLast(MakeThermostatForm()));
    r.Register("TElHeizung", PictureLast(MakeHeizungForm()));
}

}  // namespace korvex::forms
