// The fluid elements' forms and the media manager headless: every fluid class opens its own
// sound declaration; the media manager's slots and what a deleted medium leaves; the tank's
// media rows (swap, a new medium cancelled, normalising), its track bar and switches; the
// register panel's sections and "Teach"; the valve's pressure rule; the pipe's segment
// commands; and a running plant whose forms, applied unchanged, keep every medium's volume.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "../ProcessFixture.h"
#include "controls/ImageTypePanels.h"
#include "controls/IntfPanel.h"
#include "controls/MonitorList.h"
#include "controls/VectPanels.h"
#include "controls/forms/FormControls.h"
#include "controls/forms/FormMask.h"
#include "controls/forms/FormRegistry.h"
#include "elements/process/ElFluidSensors.h"
#include "elements/process/ElReaktor.h"
#include "elements/process/ElRohr.h"
#include "elements/process/ElRohrSeg.h"
#include "elements/process/ElThermik.h"
#include "elements/process/ElUltraSens.h"
#include "elements/process/MedienManager.h"
#include "elements/process/forms/FluidForms.h"
#include "core/platform/MessageQueue.h"
#include "plant/AnlageGlob.h"
#include "plant/UnDo.h"
#include "support/SelectionForm.h"
#include "support/Signals.h"

using namespace korvex::forms;
using namespace korvex::controls;
namespace fluid = korvex::fluid;

namespace {

// The medium dialog as the user answers it: OK with a name (and density), or Cancel.
struct TScriptedEditor {
    // The answers are plain fields, so a test can change them between two dialogs. The defaults
    // confirm the medium and leave its name and density as they came in.
    bool Ok = true;
    std::string Name;
    double Dichte = 0;
    int32_t Calls = 0;
    // A cancelled call is counted as well, so Calls tells whether the dialog was asked at all.
    // Cancel returns before the medium is touched; on OK an empty Name or a Dichte of 0 leaves
    // that field alone.
    bool operator()(TMedium& m) {
        ++Calls;
        if (!Ok) return false;
        if (!Name.empty()) m.MediumName = Name;
        if (Dichte > 0) m.Dichte_kg_m3 = Dichte;
        return true;
    }
};

// Fixture shared by the tests below. The static helpers reach a form's control models by their
// declared names, and Editor takes the place of the medium dialog, so that no test waits for a
// user.
class FluidFormsTest : public process_test::ProcessTest {
protected:
    // The forms are registered and the headless masks installed before a test opens anything,
    // because Form() accepts nothing but a THeadlessFormMask.
    void SetUp() override {
        ProcessTest::SetUp();
        RegisterProcessForms();
        InstallHeadlessForms();
        // The lambda goes through this instead of holding a copy of Editor, so whatever a test
        // sets in Editor later counts for the next dialog and Calls can be read back.
        fluid::SetMediumEditor([this](TMedium& m) { return Editor(m); });
    }
    // The installed editor points into this fixture and must go before the fixture does. The group
    // object, the selection and the form maker are global too and would otherwise reach into the
    // next test; the base class's teardown comes last, after the forms' own state is gone.
    void TearDown() override {
        fluid::SetMediumEditor({});
        AnlageGlob().ReleaseGroupDummy();
        AnlageGlob().Selected.Clear();
        korvex::SetModulFormMaker({});
        ProcessTest::TearDown();
    }
    // Needs an open mask on m. The cast is to a reference, so a mask of another kind throws and
    // ends the test instead of handing out a wrong model. The model belongs to the mask: the
    // reference ends with the form, so tests fetch a new one after each OK or Cancel.
    static TFormModel& Form(TModul& m) { return dynamic_cast<THeadlessFormMask&>(*m.ModulEditMask).Model(); }
    // Opens the form by way of a selection of one element, the same path that the tests with two
    // elements use.
    static TFormModel& Open(TEl* el) { return Form(korvex::test::OpenSelectionForm({el})); }
    static bool Enabled(const TFormModel& f, const std::string& name) { return korvex::test::ControlEnabled(f, name); }
    static void Tick(TFormModel& f, const std::string& name) {
        f.Control<ChickBoxModel>(name).UserSetState(TCheckState::Checked);
    }
    static void Choose(TFormModel& f, int32_t row, int32_t item) {
        f.Control<ElemChoiceModel>(MediumRowCombo(row)).UserSelect(item);
    }
    static std::string Percent(TFormModel& f, int32_t row) { return f.Control<StringPanelModel>(MediumRowEdit(row)).Text(); }
    // A live label holds the value of its last refresh, so it is refreshed first; without that the
    // test would compare the state from before its last change.
    static double LiveValue(TFormModel& f, const std::string& name) {
        auto& p = f.Control<LabelPanelModel>(name);
        p.RefreshMonitorVals();
        return p.GetWert_SI();
    }
    static void Ok(TModul& m) { m.EdiModulOk(); }
    // Looks at visibility, where Enabled() looks at whether a control can be used. An unknown name
    // is reported as a failure of its own, because the returned false alone would let an
    // EXPECT_FALSE with a mistyped name pass.
    static bool Shown(const TFormModel& f, const std::string& name) {
        for (const TFormControl& c : f.Controls())
            if (c.Decl->Name == name) return c.Shown;
        ADD_FAILURE() << name << " is not on the form";
        return false;
    }

    TScriptedEditor Editor;
};

TEST_F(FluidFormsTest, EveryFluidClassOpensItsOwnSoundForm) {
    struct Case {
        const char* stream;
        const char* formClass;
    };
    const Case cases[] = {{"TElTopf", "TTopfForm"},       {"TElRohr", "TRohrForm"},   {"TElFlansch", "TFlanschForm"},
                          {"TElPumpe", "TPumpeForm"},     {"TElVentil", "TVentilForm"}, {"TElDiode", "TDiodeForm"},
                          {"TElBypass", "TByPassForm"}, {"TElAnalyse", "TAnalyseForm"},
                          {"TElDurchFlussMesser", "TDurchFlussMesserForm"}, {"TElFuellStand", "TFuellStandForm"},
                          {"TElDruckSensor", "TDruckSensorForm"}, {"TElNiveau", "TNiveauForm"},
                          {"TElKennLinie", "TKennForm"}, {"TElThermMasse", "TThermMasseForm"},
                          {"TElThermometer", "TThermometerForm"}, {"TElThermostat", "TThermostatForm"},
                          {"TElHeizung", "THeizungForm"}, {"TElReaktor", "TReaktorForm"},
                          {"TElUltraSens", "TUltraSensForm"}};
    Medium(1000, "Wasser");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stream);
        // The class is made from its stream name. The cast also gives null for a null result, so
        // the one assertion covers both an unknown name and an object that is not a TEl.
        auto* el = dynamic_cast<TEl*>(korvex::CreateElementByName(c.stream));
        ASSERT_NE(el, nullptr);
        const TFormDecl& d = TFormRegistry::Instance().FormFor(*el);
        EXPECT_EQ(d.FormClass, c.formClass);
        // ValidateDecl returns a list of problems. Each is added as a separate failure, so one run
        // names all of them and still goes on to the other classes.
        for (const std::string& p : ValidateDecl(d, *el)) ADD_FAILURE() << p;
        TFormModel& f = Open(el);
        // The declaration was checked against the element above; this asks the opened form which
        // of its controls found nothing to bind to.
        for (const std::string& u : f.Unbound()) ADD_FAILURE() << u;
        el->EdiModulCancel();
    }
    // A segment is edited by its pipe; its own small form opens as segment editor.
    TElRohr* pipe = Pipe("R", {0, 0, 0}, {1000000, 0, 0});
    TElRohrSeg* seg = pipe->LinList.front().get();
    const TFormDecl& d = TFormRegistry::Instance().FormFor(*seg);
    EXPECT_EQ(d.FormClass, "TRohrSegForm");
    for (const std::string& p : ValidateDecl(d, *seg)) ADD_FAILURE() << p;
    // The ordinary start on a segment is passed on to the pipe: the mask appears at the pipe and
    // the segment gets none. Only EdiSegmStart below opens the segment's own form and enters the
    // segment in EditedSegmList.
    seg->EdiModulStart(nullptr);
    EXPECT_FALSE(seg->ModulEditMask);
    ASSERT_TRUE(pipe->ModulEditMask);
    pipe->EdiModulCancel();
    seg->EdiSegmStart();
    ASSERT_TRUE(seg->ModulEditMask);
    EXPECT_TRUE(EditedSegmList().Contains(seg));
    EXPECT_EQ(Form(*seg).Control<TextLabelModel>("EdRohr").Text(), "R");
    seg->EdiModulCancel();
}

// ---- the sensors ---------------------------------------------------------------------------------

// The target panel names what the start bound (the pipe of a register); the warn flag and
// the analyser's medium are taken on OK; the fill-level kind scales the confirmed scale.
// Several elements in one form: what differs shows no value and stays each element's own on
// OK; a value the user chooses goes to every one of them.
TEST_F(FluidFormsTest, AFormOfSeveralElementsKeepsWhatDiffersAndGivesAllWhatIsChosen) {
    // Three media, because the two analysers start with media 0 and 1 and the choice has to be a
    // third one. Choosing 0 or 1 would leave one analyser unchanged and prove only half.
    Medium(1000, "Wasser");
    Medium(800, "Öl");
    Medium(850, "Diesel");
    // A new row must keep two rules: make(0) and make(1) differ in what values() returns, and
    // choose() changes the first entry of values() and nothing else. The loop below replaces entry
    // 0 of both elements and expects the others as they were.
    struct Case {
        const char* what;
        std::function<TEl*(int32_t i)> make;                 // the i-th of two, differing
        std::function<std::vector<double>(const TEl&)> values;  // the first one is chosen below
        std::function<void(TFormModel&)> choose;
        double chosen;
    };
    const Case cases[] = {
        {"analyser medium",
         [](int32_t i) {
             auto* a = korvex::CreateElement<TElAnalyse>();
             a->FMediumNr = static_cast<int8_t>(i);
             return a;
         },
         [](const TEl& e) { return std::vector<double>{double(dynamic_cast<const TElAnalyse&>(e).FMediumNr)}; },
         [](TFormModel& f) { f.Control<ElemChoiceModel>("ComboMedium").UserSelect(2); }, 2},
        {"thermometer unit",
         [](int32_t i) {
             auto* t = korvex::CreateElement<TElThermometer>();
             // Kelvin and Fahrenheit, so that the Celsius chosen below is new to both
             // thermometers.
             t->FGradEinheit = i == 0 ? geKelvin : geFahrenheit;
             return t;
         },
         [](const TEl& e) { return std::vector<double>{double(dynamic_cast<const TElThermometer&>(e).FGradEinheit)}; },
         [](TFormModel& f) {
             auto& r = f.Control<ComRadioGroupModel>("RGEinheit");
             r.SetData(geCelsius);
         },
         double(geCelsius)},
        {"thermostat switch point and hysteresis",
         [](int32_t i) {
             auto* t = korvex::CreateElement<TElThermostat>();
             // Gives 320 K with 2 K and 321 K with 3 K. After 330 is chosen the expected values
             // are {330, 2} and {330, 3}: the hysteresis was not touched and stays different.
             t->FSchaltPunkt_K = 320 + i;
             t->FHysterese_K = 2 + i;
             return t;
         },
         [](const TEl& e) {
             const auto& t = dynamic_cast<const TElThermostat&>(e);
             return std::vector<double>{t.FSchaltPunkt_K, t.FHysterese_K};
         },
         [](TFormModel& f) { f.Control<ComPanelModel>("CpSchaltPunkt").SetWert_SI(330); }, 330},
        {"reactor rate, factor and boxes",
         [](int32_t i) {
             auto* r = korvex::CreateElement<TElReaktor>();
             r->FSpeed_SI = 1e-5 * (i + 1);
             r->FNeuVolumen = 1 + i;
             r->FWennFeucht = i == 0;
             return r;
         },
         [](const TEl& e) {
             const auto& r = dynamic_cast<const TElReaktor&>(e);
             return std::vector<double>{r.FSpeed_SI, r.FNeuVolumen, double(r.FWennFeucht)};
         },
         [](TFormModel& f) { f.Control<ComPanelModel>("CpRate").SetWert_SI(3e-5); }, 3e-5},
        {"ultrasonic points and maximum",
         [](int32_t i) {
             auto* u = korvex::CreateElement<TElUltraSens>();
             u->FSensitive = 10 + i;
             // One box is set and one is not, which the common form cannot show as a single state;
             // OK must not settle it for either element.
             u->FSelMaxVal = i == 0;
             return u;
         },
         [](const TEl& e) {
             const auto& u = dynamic_cast<const TElUltraSens&>(e);
             return std::vector<double>{double(u.FSensitive), double(u.FSelMaxVal)};
         },
         [](TFormModel& f) { f.Control<NumPanelModel>("EditSensitive").SetWert_SI(30); }, 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TEl* a = c.make(0);
        TEl* b = c.make(1);
        // The values before any form was open are the reference for both rounds. They are compared
        // exactly, so an untouched value may not even pick up a rounding error on its way through
        // the form.
        const std::vector<double> va = c.values(*a), vb = c.values(*b);
        TModul& group = korvex::test::OpenSelectionForm({a, b});
        Ok(group);
        // First round: OK without an edit. A form that wrote its empty or first element's value
        // back would make the two elements equal here.
        EXPECT_EQ(c.values(*a), va) << "applied unchanged";
        EXPECT_EQ(c.values(*b), vb);
        TModul& again = korvex::test::OpenSelectionForm({a, b});
        c.choose(Form(again));
        Ok(again);
        std::vector<double> wa = va, wb = vb;
        // Second round: only entry 0 takes the chosen value, in both elements. All further entries
        // are still expected from va and vb, each element with its own.
        wa[0] = wb[0] = c.chosen;
        EXPECT_EQ(c.values(*a), wa) << "only the chosen value is given to both";
        EXPECT_EQ(c.values(*b), wb);
        // The group object was made for this pair, so it is released before the next case selects
        // two elements of another class.
        AnlageGlob().ReleaseGroupDummy();
    }
}

TEST_F(FluidFormsTest, TheSensorFormsShowTheirTargetAndTakeTheirSettings) {
    Medium(1000, "Wasser");
    Medium(800, "Öl");
    TElRohr* pipe = Pipe("Leitung", {0, 0, 0}, {2000000, 0, 0});
    auto* a = korvex::CreateElement<TElAnalyse>();
    a->SetSize({100000, 100000, 100000});
    // Lengths are in millionths of a metre. The box reaches from 0.95 m to 1.05 m along x and 0.05
    // m to each side of the axis, so the middle of the 2 m pipe runs through it and Prepare can
    // bind the analyser to it.
    a->SetAbsPosOhneLastMove({950000, -50000, -50000});
    auto* l = korvex::CreateElement<TElFuellStand>();
    Prepare();
    // The target is the pipe's register and not the pipe, while the panel below must show the
    // pipe's name. Without this binding the checks on the form would say nothing, hence the
    // ASSERT.
    ASSERT_EQ(a->FTarget.FRohr, pipe->SchiebeReg.get());

    TFormModel& f = Open(a);
    auto& ziel = f.Control<ElemPanelModel>("EpZuordnung");
    ziel.RefreshMonitorVals();
    EXPECT_EQ(ziel.ElemText(), "Leitung");
    EXPECT_DOUBLE_EQ(LiveValue(f, "LpPosOffIndex"), a->FTarget.FRohrIdx);
    f.Control<ChickBoxModel>("CbWarnen").UserSetState(TCheckState::Unchecked);
    // The item is also the medium number here, because the two media fill slots 0 and 1 without a
    // gap.
    f.Control<ElemChoiceModel>("ComboMedium").UserSelect(1);
    Ok(*a);
    EXPECT_FALSE(a->FTarget.FWarnen);
    EXPECT_EQ(a->FMediumNr, 1);

    TFormModel& g = Open(l);
    g.Control<ElemPanelModel>("EpZuordnung").RefreshMonitorVals();
    EXPECT_EQ(g.Control<ElemPanelModel>("EpZuordnung").ElemText(), "Nicht zugeordnet");
    EXPECT_TRUE(Shown(g, "LpMessung"));
    EXPECT_FALSE(Shown(g, "LpMessungMasse"));
    // Item 1 is the measurement in kilograms. The click swaps the visible panels at once; the kind
    // is then checked after OK.
    g.Control<ComRadioGroupModel>("CrgArtDerMessung").UserClick(1);
    EXPECT_TRUE(Shown(g, "LpMessungMasse")) << "the measurement in kilograms";
    Ok(*l);
    EXPECT_EQ(l->FEinheit, feKG);
    // The scale was 0.001 before the click, and 0.001 times 1000 gives 1.0.
    EXPECT_DOUBLE_EQ(l->IntfMessung()->Scale_SI_digit(), 1.0);

    // The level switch's contact type says what its bit means: the bit cannot be inverted.
    auto* n = korvex::CreateElement<TElNiveau>();
    TFormModel& h = Open(n);
    EXPECT_TRUE(h.Control<IntfPanelModel>("IpBit").InvertForbidden());
    n->EdiModulCancel();
}

// A click on the kind of a fill-level meter takes it at once: the scale grows or shrinks by
// 1000 in the kind's undo step and the value panel shows it before OK; only a real change
// scales. The flow meter's mode click writes that mode's value to the PLC at once.
TEST_F(FluidFormsTest, TheKindClickShowsTheNewScaleAtOnceAndUndoesAsOneStep) {
    auto* l = korvex::CreateElement<TElFuellStand>();
    TFormModel& f = Open(l);
    auto& kind = f.Control<ComRadioGroupModel>("CrgArtDerMessung");
    // The panel is fetched untyped and cast, so a control of another type gives null and stops at
    // the assertion below.
    auto* panel = dynamic_cast<IntfPanelModel*>(f.Model("ValPMessung"));
    ASSERT_TRUE(panel);
    // The second click repeats the kind that is already set and must leave the scale alone. Traced
    // from 0.001: times 1000 gives 1.0, the repeat keeps 1.0, the way back divides to 0.001, and
    // the last click gives 1.0 again.
    const struct {
        int32_t item;
        double scale;
    } clicks[] = {{1, 1.0}, {1, 1.0}, {0, 0.001}, {1, 1.0}};
    for (const auto& c : clicks) {
        kind.UserClick(c.item);
        EXPECT_DOUBLE_EQ(l->IntfMessung()->Scale_SI_digit(), c.scale);
        // The panel works on its own copy of the signal's data. Element and panel have to change
        // together; otherwise the user would see the old scale next to the new kind.
        EXPECT_DOUBLE_EQ(panel->SpielInfo().Scale_SI_digit(), c.scale) << "the panel's copy, before OK";
    }
    Ok(*l);
    EXPECT_DOUBLE_EQ(l->IntfMessung()->Scale_SI_digit(), 1.0) << "OK does not scale again";
    EXPECT_EQ(l->FEinheit, feKG);
    // The scale and the kind belong together: one UnDo has to bring back both, since centimetres
    // with the kilogram scale would give readings wrong by a factor of 1000.
    UnDoList().UnDo();
    EXPECT_DOUBLE_EQ(l->IntfMessung()->Scale_SI_digit(), 0.001);
    EXPECT_EQ(l->FEinheit, feCM);

    auto* m = korvex::CreateElement<TElDurchFlussMesser>();
    korvex::test::Bind(m->IntfMessung(), "EW 10");
    // Sum and flow get different numbers, so the value read back shows which of the two the click
    // has written.
    m->FFlussSum_SI = 0.002;
    m->FAktFluss_SI = 0.003;
    TFormModel& g = Open(m);
    g.Control<ComRadioGroupModel>("CrgDurchflussModus").UserClick(1);
    EXPECT_DOUBLE_EQ(m->IntfMessung()->GetScaledValue_SI(), 0.002) << "the sum, before OK";
    g.Control<ComRadioGroupModel>("CrgDurchflussModus").UserClick(0);
    EXPECT_DOUBLE_EQ(m->IntfMessung()->GetScaledValue_SI(), 0.003) << "the flow";
    EXPECT_EQ(m->FDurchflussModus, dfDurchfluss) << "the mode itself waits for OK";
    m->EdiModulCancel();
    AnlageGlob().ReleaseGroupDummy();
}

// The reactor's recipe sides keep their two combos apart: choosing the other combo's medium
// clears it, "(Leer)" gives the whole share to the other medium, the second medium's label
// shows the rest, and the percentage can be typed only while both combos hold a medium.
TEST_F(FluidFormsTest, TheReactorsRecipeCombosKeepApartAndThePercentageFollows) {
    Medium(1000, "Wasser");
    Medium(800, "Öl");
    Medium(1200, "Sole");
    auto* r = korvex::CreateElement<TElReaktor>();
    // The first side gets medium 0 with 60 percent and the second gets medium 1 with the rest.
    // BerechneAnteile has to follow the direct change of the recipe, before the form reads it.
    r->FInMedienZuordnung = {0, 1};
    TElReaktor::SetzeRezept(r->FInAnteil, r->FInMedienZuordnung, 60);
    r->BerechneAnteile();
    TFormModel& f = Open(r);
    auto& c1 = f.Control<ElemChoiceModel>("ComboIn1");
    auto& c2 = f.Control<ElemChoiceModel>("ComboIn2");
    auto& edit = f.Control<NumPanelModel>("EditIn1");
    // The label has no control model, so its caption is read from the form's control list. The
    // lambda looks it up anew on each call and so sees every change.
    const auto label = [&] { return f.Controls()[*f.IndexOf("LIn2")].Caption; };
    EXPECT_DOUBLE_EQ(edit.GetWert_SI(), 60);
    EXPECT_EQ(label(), "40 %");
    EXPECT_TRUE(Enabled(f, "EditIn1"));
    constexpr int32_t leer = 3;  // after the three media
    // The steps build on each other: each starts from the state the one before has left, so they
    // cannot be reordered. From 60/40 on media 0 and 1, giving medium 0 to the second combo
    // empties the first, which leaves 0 and 100. A medium then picked for the first combo starts
    // with that 0 percent, and only now can the number be typed again.
    const struct {
        const char* what;
        bool first;  // the combo the user picks in
        int32_t pick;
        int32_t in1, in2;
        double percent;
        bool editable;
    } steps[] = {
        {"the second takes the first's medium", false, 0, leer, 0, 0, false},
        {"a first medium of its own", true, 2, 2, 0, 0, true},
        {"the first takes the second's medium", true, 0, 0, leer, 100, false},
        {"a second medium again", false, 1, 0, 1, 100, true},
        {"the second empty", false, leer, 0, leer, 100, false},
        {"the first empty", true, leer, leer, leer, 0, false},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.what);
        (s.first ? c1 : c2).UserSelect(s.pick);
        EXPECT_EQ(c1.ItemIndex(), s.in1);
        EXPECT_EQ(c2.ItemIndex(), s.in2);
        EXPECT_DOUBLE_EQ(edit.GetWert_SI(), s.percent);
        // The second share is not stored in the table, as it is the rest to 100. All percentages
        // here are whole numbers, so the cast to int loses nothing.
        EXPECT_EQ(label(), std::to_string(static_cast<int>(100 - s.percent)) + " %");
        EXPECT_EQ(Enabled(f, "EditIn1"), s.editable);
    }
    // The last step left both combos empty, so both get a medium before a percentage can be typed.
    c1.UserSelect(2);
    c2.UserSelect(0);
    // Typing has two parts here: the number is put into the panel, and UserChanged tells the form
    // about it. The label's 70 percent is the form's answer to the second part.
    edit.SetNumData(30);
    f.UserChanged(*f.IndexOf("EditIn1"));
    EXPECT_EQ(label(), "70 %");
    Ok(*r);
    EXPECT_EQ(r->FInMedienZuordnung[0], 2);
    EXPECT_EQ(r->FInMedienZuordnung[1], 0);
    // Shares are indexed by medium number, not by combo. The first combo's 30 percent are
    // therefore found at medium 2 and the rest at medium 0.
    EXPECT_NEAR(r->FInAnteil.GetAnteil(2), 0.3, 1e-12);
    EXPECT_NEAR(r->FInAnteil.GetAnteil(0), 0.7, 1e-12);
}

// The curve "KennLinie" made lives only when OK leaves it the heater's curve: Cancel frees
// it, and so does an OK that unchecks the box or selects another curve.
TEST_F(FluidFormsTest, TheHeaterFormFreesTheCurveItMadeUnlessOkKeepsItSelected) {
    // The older curve must exist before the heater's form opens, as one case selects it there. It
    // also shows that the form frees only what it made itself.
    auto* alt = korvex::CreateElement<TElKennLinie>();
    alt->SetElName("Alt");
    enum TEnde { Abbrechen, OkOhneKurve, OkAndereKurve, OkNeueKurve };
    const struct {
        const char* what;
        TEnde ende;
        bool neueLebt;
        const char* kurve;  // the heater's curve afterwards
    } cases[] = {
        {"Cancel", Abbrechen, false, nullptr},
        {"OK with the box unchecked again", OkOhneKurve, false, nullptr},
        {"OK with the old curve selected", OkAndereKurve, false, "Alt"},
        {"OK with the new curve selected", OkNeueKurve, true, "Neue_Kennlinie_1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets a heater of its own, so no curve from the case before is still selected.
        auto* h = korvex::CreateElement<TElHeizung>();
        TFormModel& f = Open(h);
        f.Control<ChickBoxModel>("CbKennLinie").UserSetState(TCheckState::Checked);
        // The pointer is kept by the test because FNeueKurve is cleared when the form closes. The
        // curve can still be read after it was freed: FModulIsUnTot marks it, and the checks below
        // rely on that.
        TElKennLinie* neu = h->FNeueKurve;
        ASSERT_NE(neu, nullptr);
        // The same name is expected in all cases. That works only if the curve of the case before
        // is gone, which is also why a surviving curve is freed at the end of the loop.
        EXPECT_EQ(neu->GetElName(), "Neue_Kennlinie_1");
        EXPECT_TRUE(neu->ModulEditMask) << "the new curve's own form opens";
        if (c.ende == OkOhneKurve) f.Control<ChickBoxModel>("CbKennLinie").UserSetState(TCheckState::Unchecked);
        if (c.ende == OkAndereKurve) f.Control<ElemChoiceModel>("ComboWirkungsgrad").SetChoiceData(alt);
        if (c.ende == Abbrechen)
            h->EdiModulUserCancel();
        else
            Ok(*h);
        EXPECT_FALSE(h->ModulEditMask) << "the form is closed";
        EXPECT_EQ(!neu->FModulIsUnTot, c.neueLebt);
        // FNeueKurve means the curve made by the open form. It must be empty after each ending,
        // even when the curve lives on as the heater's own; otherwise a later Cancel could free a
        // curve in use.
        EXPECT_EQ(h->FNeueKurve, nullptr);
        EXPECT_EQ(h->FWirkungsGradLinie_C ? h->FWirkungsGradLinie_C->GetElName() : std::string(),
                  c.kurve ? c.kurve : "");
        EXPECT_FALSE(alt->FModulIsUnTot) << "a curve the form did not make stays";
        if (neu->FModulIsUnTot) {
            EXPECT_FALSE(neu->ModulEditMask) << "a freed curve's form is closed";
        }
        // Only the last case leaves its curve alive. It is freed here so that the number in the
        // name is free again, whatever order the cases stand in.
        if (!neu->FModulIsUnTot) neu->MacheModulUnTot();
    }
}

// "KennLinie" makes a new curve that the heater takes on OK; the curve's table sets its
// points (a typo keeps the old value); the mass's division rebuilds its grid.
TEST_F(FluidFormsTest, TheHeaterMakesItsCurveAndTheCurveAndMassTakeTheirTables) {
    auto* h = korvex::CreateElement<TElHeizung>();
    TFormModel& f = Open(h);
    EXPECT_FALSE(Shown(f, "ComboWirkungsgrad"));
    auto& box = f.Control<ChickBoxModel>("CbKennLinie");
    box.UserSetState(TCheckState::Checked);
    EXPECT_TRUE(Shown(f, "ComboWirkungsgrad"));
    // Checked twice: only the second new curve is left.
    box.UserSetState(TCheckState::Unchecked);
    box.UserSetState(TCheckState::Checked);
    int32_t kurven = 0;
    // A freed curve may still be in the list, so the entries are counted by their mark and not by
    // the length of the list.
    for (TEl* e : KennLinienListe()) kurven += e->FModulIsUnTot ? 0 : 1;
    EXPECT_EQ(kurven, 1);
    Ok(*h);
    ASSERT_NE(h->FWirkungsGradLinie_C, nullptr);
    TElKennLinie* k = h->FWirkungsGradLinie_C;
    EXPECT_EQ(k->GetElName(), "Neue_Kennlinie_1") << "the first one is gone";
    EXPECT_EQ(k->XUnit, "[Grad Celsius]");
    EXPECT_NEAR(k->Wert(100), 0.5, 1e-6);
    // The form of the new curve opened together with the curve and is still open after the
    // heater's OK. It is closed so that the double click below has something to open.
    k->EdiModulCancel();

    // A double click in the curve combo opens the curve's form.
    TFormModel& again = Open(h);
    EXPECT_FALSE(k->ModulEditMask);
    again.Control<ElemChoiceModel>("ComboWirkungsgrad").UserDoubleClick();
    EXPECT_TRUE(k->ModulEditMask);
    h->EdiModulCancel();

    TFormModel& g = Open(k);
    auto& grid = g.Control<TavuStringGridModel>("GridWerte");
    // Fixed rows are headings and do not count as points. All row numbers below start after them
    // for the same reason.
    ASSERT_EQ(grid.RowCount() - grid.FixedRows(), 5);
    // The second row after the headings is point 1, and column 2 holds its value. The next edit
    // goes to point 2, whose text is no number, so its old 0.5 has to remain.
    auto row = grid.Row(grid.FixedRows() + 1);
    row[2] = "0.9";
    grid.SetRow(grid.FixedRows() + 1, row);
    row = grid.Row(grid.FixedRows() + 2);
    row[2] = "viel";
    grid.SetRow(grid.FixedRows() + 2, row);
    Ok(*k);
    EXPECT_FLOAT_EQ(k->Werte[1], 0.9f);
    EXPECT_FLOAT_EQ(k->Werte[2], 0.5f);

    auto* m = korvex::CreateElement<TElThermMasse>();
    m->SetSize({100000, 100000, 100000});
    // A temperature away from the surroundings in the whole mass, so that a cell taken over from
    // the old grid would be noticed after the division changes.
    m->SetzeAlleTeta(350);
    TFormModel& t = Open(m);
    t.Control<NumPanelModel>("EditDivX").SetNumData(2);
    Ok(*m);
    EXPECT_EQ(m->DivX, 2);
    EXPECT_EQ(m->Teta(1, 3, 3), m->FTetaUmgebung_K) << "a new grid starts at the surroundings";
}

// ---- the media manager -------------------------------------------------------------------------

TEST_F(FluidFormsTest, TheComboOfAPlantWithoutMediaSaysSoAndGivesNumberZero) {
    fluid::TComboMediumState combo;
    // Number 3 is asked for while no slot is defined. The combo must not keep that number and hand
    // it back later.
    combo.SetMediumData(3);
    EXPECT_EQ(combo.Text, "Noch keine Medien definiert");
    EXPECT_EQ(combo.GetMediumData(), 0);

    // The analyser's form: the combo says so, OK gives medium 0.
    auto* a = korvex::CreateElement<TElAnalyse>();
    // The analyser points to a slot that holds no medium. OK brings the number back to 0 instead
    // of keeping a reference into the empty table.
    a->FMediumNr = 3;
    TFormModel& f = Open(a);
    const auto& items = f.Control<ElemChoiceModel>("ComboMedium").Items();
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].Text, "Noch keine Medien definiert");
    Ok(*a);
    EXPECT_EQ(a->FMediumNr, 0);

    Medium(1000, "Wasser");
    Medium(800, "Öl");
    // The same combo object is used again: it looks at the media table when it is set, so media
    // made after it was created are found.
    combo.SetMediumData(1);
    EXPECT_EQ(combo.ItemIndex, 1);
    EXPECT_EQ(combo.GetMediumData(), 1);
    a->FMediumNr = 1;
    EXPECT_EQ(Open(a).Control<ElemChoiceModel>("ComboMedium").ItemIndex(), 1);
    a->EdiModulCancel();
}

TEST_F(FluidFormsTest, ADeletedMediumEmptiesOnlyItsSlotAndLeavesEveryHolder) {
    // Fills slots 0 to 4. The deleted medium has neighbours on both sides, which shows that the
    // later ones are not moved up into the gap.
    for (int i = 0; i < 5; ++i) Medium(1000 + i);
    TElTopf* tank = Tank("T", {0, 0, 0}, {1000000, 1000000, 1000000}, 0.2, 3);
    // The tank now holds 0.2 of medium 3 and 0.3 of medium 1, 0.5 in all. After the deletion
    // exactly 0.3 must be left: the share disappears and is not given to the other medium.
    tank->AddEinenAnteil(1, 0.3);
    tank->MedienZuordnung = {1, 3, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
    TElFlansch* flange = Flange("F", {2000000, 0, 0});
    // Small amounts in a flange and in a single cell of a pipe, because the deletion has to reach
    // every kind of holder and not only the tanks.
    flange->Mischung.AddEinenAnteil(3, 1e-7);
    TElRohr* pipe = Pipe("R", {500000, 500000, 100000}, {2000000, 0, 0});
    pipe->SchiebeReg->GetMischung(0)->AddEinenAnteil(3, 1e-5);

    fluid::TMedienManagerModel manager;
    ASSERT_EQ(manager.Items.size(), 5u);
    manager.ItemIndex = 3;  // the fourth medium: slot 3
    ASSERT_TRUE(manager.Loeschen());
    for (int32_t nr : {0, 1, 2, 4}) EXPECT_TRUE(MedienTabelle().IsDefined(nr)) << nr;
    EXPECT_FALSE(MedienTabelle().IsDefined(3));
    EXPECT_EQ(tank->Mischung.GetAnteil(3), 0);
    EXPECT_NEAR(tank->Mischung.FMenge_m3, 0.3, 1e-15);
    // The row loses its medium and becomes empty with -1. If it kept the 3, the next medium made
    // in that slot would turn up in this row unasked.
    EXPECT_EQ(tank->MedienZuordnung[1], -1);
    EXPECT_EQ(flange->Mischung.GetAnteil(3), 0);
    EXPECT_EQ(pipe->SchiebeReg->Inhalt().GetAnteil(3), 0);

    Editor.Name = "Neu";
    ASSERT_TRUE(manager.Neu());
    EXPECT_EQ(MedienTabelle().Get(3)->MediumName, "Neu");
    // A position in Items is not a slot number as soon as there are gaps in the table, so the slot
    // is read from the item's Nr. Slot 3 is the first free one and is used again.
    EXPECT_EQ(manager.Items[static_cast<size_t>(manager.ItemIndex)].Nr, 3);
    EXPECT_EQ(tank->Mischung.GetAnteil(3), 0) << "the new medium inherits nothing";
}

TEST_F(FluidFormsTest, ACancelledNewMediumFreesItsSlotAndSixteenMediaLeaveNoRoom) {
    fluid::TMedienManagerModel manager;
    Editor.Ok = false;
    EXPECT_FALSE(manager.Neu());
    // A slot is needed while the dialog is open. After Cancel slot 0 must be free again, or each
    // cancelled dialog would use up one of the sixteen.
    EXPECT_EQ(MedienTabelle().FreierSlot(), 0);
    EXPECT_TRUE(manager.Items.empty());
    Editor.Ok = true;
    for (int i = 0; i < MedienAnzahl; ++i) ASSERT_TRUE(manager.Neu());
    EXPECT_FALSE(manager.CanNew());
    // The counter is set back after the sixteen confirmed dialogs, so a 0 afterwards proves that
    // the refusal came before the dialog.
    Editor.Calls = 0;
    EXPECT_FALSE(manager.Neu());
    EXPECT_EQ(Editor.Calls, 0) << "no slot is taken or emptied";
    EXPECT_EQ(manager.Items.size(), 16u);
    // From a property form nothing can be deleted.
    fluid::TMedienManagerModel fromForm(true);
    EXPECT_FALSE(fromForm.CanDelete());
    EXPECT_FALSE(fromForm.Loeschen());
    EXPECT_EQ(fluid::DefinedMedia().size(), 16u);
}

// ---- the tank's media rows -----------------------------------------------------------------------

TEST_F(FluidFormsTest, ChoosingAMediumThatAnotherRowHasSwapsTheRows) {
    for (int i = 0; i < 6; ++i) Medium(1000);
    TElTopf* tank = Tank("T", {0, 0, 0}, {1000000, 1000000, 1000000});
    tank->MedienZuordnung = {0, 1, 2, 3, 4, 5, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
    TFormModel& f = Open(tank);
    // Rows and items count from 0. Row 1 held medium 1 and takes medium 4, so row 4 gets medium 1
    // in exchange; a medium must not stand in two rows, as its share would then have two
    // percentages.
    Choose(f, 1, 4);  // row 2 picks row 5's medium
    EXPECT_EQ(f.Control<ElemChoiceModel>(MediumRowCombo(1)).ItemIndex(), 4);
    EXPECT_EQ(f.Control<ElemChoiceModel>(MediumRowCombo(4)).ItemIndex(), 1);
    Ok(*tank);
    // Only entries 1 and 4 have changed places; a sorted or closed-up table would fail here.
    const TMedienZuordnung want = {0, 4, 2, 3, 1, 5, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
    EXPECT_EQ(tank->MedienZuordnung, want);
}

TEST_F(FluidFormsTest, ANewMediumCancelledInARowChangesNothing) {
    Medium(1000, "Wasser");
    TElTopf* tank = Tank("T", {0, 0, 0}, {1000000, 1000000, 1000000});
    TFormModel& f = Open(tank);
    auto& combo = f.Control<ElemChoiceModel>(MediumRowCombo(1));
    // One medium plus the entry that makes a new one, which comes last. Its index is therefore the
    // number of defined media, here 1.
    ASSERT_EQ(combo.Items().size(), 2u);
    EXPECT_EQ(combo.Items().back().Text, "Neues Medium");
    Editor.Ok = false;
    Choose(f, 1, 1);
    // Row 1 had no medium, and after Cancel it shows none again. The combo must not stay on "Neues
    // Medium", as that entry is a command and not a medium.
    EXPECT_EQ(combo.ItemIndex(), -1);
    EXPECT_EQ(fluid::DefinedMedia().size(), 1u);
    // Confirmed, the new medium takes the row.
    Editor.Ok = true;
    Editor.Name = "Öl";
    Choose(f, 1, 1);
    ASSERT_EQ(fluid::DefinedMedia().size(), 2u);
    // The list has grown by the new medium, so the selected entry is checked by its text and not
    // by its index.
    EXPECT_EQ(combo.Items()[static_cast<size_t>(combo.ItemIndex())].Text, "Öl");
    Ok(*tank);
    EXPECT_EQ(tank->MedienZuordnung[1], 1);
}

TEST_F(FluidFormsTest, TakingPercentagesScalesTheirSumToAHundred) {
    struct Case {
        std::vector<std::string> in, out;
    };
    // 30 and 30 add up to 60, so each becomes 30/60, which is 50. Text that is no number counts as
    // 0: 1 and 3 of 4 give 25 and 75. With a sum of 0 there is nothing to scale by, and the first
    // row gets the whole 100. Shares of 0 come back as empty text.
    const Case cases[] = {
        {{"30", "30", ""}, {"50", "50", ""}},
        {{"", "", ""}, {"100", "", ""}},
        {{"1", "abc", "3"}, {"25", "", "75"}},
        {{"0", "0", "0"}, {"100", "", ""}},
    };
    for (const Case& c : cases) EXPECT_EQ(fluid::UebernehmenProzente(c.in), c.out);
}

TEST_F(FluidFormsTest, TypedPercentagesBecomeTheSharesOfTheContent) {
    Medium(1000);
    Medium(800);
    // The tank is half full with medium 0 only. Medium 1 has a row but no share, so its row shows
    // "0" and can be edited, while a row without a medium is locked.
    TElTopf* tank = Tank("T", {0, 0, 0}, {1000000, 1000000, 2000000}, 1.0, 0);
    tank->MedienZuordnung = {0, 1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
    TFormModel& f = Open(tank);
    EXPECT_EQ(Percent(f, 0), "100");
    EXPECT_EQ(Percent(f, 1), "0");
    EXPECT_FALSE(Enabled(f, MediumRowEdit(2))) << "a row without medium";
    f.Control<StringPanelModel>(MediumRowEdit(0)).SetStrData("30");
    f.Control<StringPanelModel>(MediumRowEdit(1)).SetStrData("30");
    // The button scales the typed numbers before OK: 30 and 30 become 50 and 50 in the fields.
    f.Click(*f.IndexOf("BAccept"));
    EXPECT_EQ(Percent(f, 0), "50");
    Ok(*tank);
    EXPECT_NEAR(tank->Mischung.GetAnteil(0), 0.5, 1e-12);
    EXPECT_NEAR(tank->Mischung.GetAnteil(1), 0.5, 1e-12);
    // The percentages change the mixture only. The total stays at the 1.0 that was in the tank.
    EXPECT_NEAR(tank->Mischung.FMenge_m3, 1.0, 1e-12);
}

// ---- the tank's content ----------------------------------------------------------------------

TEST_F(FluidFormsTest, TheTrackBarFillsTheTankAtOnceWhileThePlantStands) {
    Medium(1000);
    Medium(800);
    TElTopf* tank = Tank("T", {0, 0, 0}, {1000000, 1000000, 2000000});
    TFormModel& f = Open(tank);
    auto& bar = f.Control<TrackBarModel>("TBFuellstand");
    // The bar runs from the top down: 0 is full and 100 is empty. A fill of p percent stands at
    // 100 - p.
    EXPECT_EQ(bar.Position(), 100) << "empty";
    // Half of the 2 m³ is 1 m³, and on a base of 1 m² that stands 1 m high. The mass of 900 kg
    // fits equal parts of the two media, 0.5 times 1000 plus 0.5 times 800.
    bar.Change(50);
    EXPECT_NEAR(LiveValue(f, "LpFuellstand"), 1.0, 1e-12);
    EXPECT_NEAR(LiveValue(f, "LpLevelHeight"), 1.0, 1e-12);
    EXPECT_NEAR(LiveValue(f, "LpMasse"), 900, 1e-9);
    EXPECT_NEAR(LiveValue(f, "LpVolumen"), 2.0, 1e-12);
    Ok(*tank);
    EXPECT_NEAR(tank->Mischung.FMenge_m3, 1.0, 1e-12);
}

TEST_F(FluidFormsTest, TheTankFormFollowsTheRunningContentAndTheTypedSize) {
    Medium(1000);
    TElTopf* tank = Tank("T", {0, 0, 0}, {1000000, 1000000, 2000000}, 0.5);
    TFormModel& f = Open(tank);
    auto& bar = f.Control<TrackBarModel>("TBFuellstand");
    // 0.5 of 2.0 m³ is 25 percent full, so the bar stands at 75.
    EXPECT_EQ(bar.Position(), 75);
    // Only the upright cylinder is offered.
    auto& image = f.Control<ImageTypePanelModel>("StatImageTypePanel");
    EXPECT_EQ(image.PZylinder.RgCylinderDirect.AllowedValues(), TOrdinalSet({st1ZAchse}));

    // While the plant runs the bar follows what the scan leaves in the tank; a stopped
    // plant leaves the bar where the user put it.
    SimGlobals().PutStatus(::Run);
    // 1.5 of 2.0 m³ is 75 percent full, hence position 25. The refresh of the monitor list below
    // is what brings the new content to the bar.
    tank->Mischung.UserNeueFuellung(1.5);
    EditedIntfsList().RefreshMonitorValsList();
    EXPECT_EQ(bar.Position(), 25);
    // The last scan before the stop: the bar follows once more, and OK then keeps it.
    tank->Mischung.UserNeueFuellung(1.4);
    SimGlobals().PutStatus(::Stop);
    EditedIntfsList().RefreshMonitorValsList();
    EXPECT_EQ(bar.Position(), 30);
    bar.Change(60);
    // The content is set to full behind the form's back. A bar that still followed would go to 0,
    // but the user's 60 has to stay now that the plant stands.
    tank->Mischung.UserNeueFuellung(2.0);
    EditedIntfsList().RefreshMonitorValsList();
    EXPECT_EQ(bar.Position(), 60);

    // A typed size shows its volume at once; the tank takes it on OK only.
    auto& size = f.Control<ComVectPanelModel>("VpSize");
    // The edit and the report of the change are two steps: the handler called next makes the
    // volume label follow the typed 3 m.
    size.Edit(TKoord::kz).SetWert(3.0);
    size.OnVectPanelUserChange(TKoord::kz);
    EXPECT_NEAR(LiveValue(f, "LpVolumen"), 3.0, 1e-12);
    EXPECT_NEAR(tank->FVolumen_SI, 2.0, 1e-12);
    Ok(*tank);
    EXPECT_NEAR(tank->FVolumen_SI, 3.0, 1e-12);
    // OK takes the fill from the bar and not from the content set last: position 60 means 40
    // percent, and 0.4 times 3.0 m³ is 1.2 m³.
    EXPECT_NEAR(tank->Mischung.FMenge_m3, 1.2, 1e-12) << "40 % of the new volume";
}

TEST_F(FluidFormsTest, TheFlangesConnectedPipesAndPressuresFollowTheStart) {
    TElTopf* tank = Tank("T", {0, 0, 0}, {1000000, 1000000, 1000000});
    TElFlansch* flange = Flange("F", {3000000, 400000, 0});
    TFormModel& f = Open(flange);
    auto& list = f.Control<TextLabelModel>("ListBoxAngeschlosseneRohre");
    EXPECT_EQ(list.Text(), "");
    // The pipe is drawn only after the form was opened, from inside the tank to the flange.
    // Prepare makes the connection, and the refresh lets the open form read it again.
    Pipe("R", {500000, 500000, 50000}, {3050000, 450000, 50000});
    Prepare();
    EditedIntfsList().RefreshMonitorValsList();
    EXPECT_EQ(list.Text(), "R") << "the start connected the pipe while the form was open";
    flange->EdiModulCancel();
    (void)tank;
}

TEST_F(FluidFormsTest, SourceAndSinkSetTheTrackBarAndLockIt) {
    Medium(1000);
    TElTopf* tank = Tank("T", {0, 0, 0}, {1000000, 1000000, 1000000}, 0.25);
    TFormModel& f = Open(tank);
    auto& bar = f.Control<TrackBarModel>("TBFuellstand");
    EXPECT_EQ(bar.Position(), 75);
    EXPECT_TRUE(Enabled(f, "TBFuellstand"));
    Tick(f, "CBQuelle");
    // A source counts as full and a sink as empty, so the bar jumps to 0 and later to 100. It is
    // locked meanwhile, because a position set by hand would contradict the switch.
    EXPECT_EQ(bar.Position(), 0);
    EXPECT_FALSE(Enabled(f, "TBFuellstand"));
    Tick(f, "CBSenke");
    // The two switches exclude each other: ticking one clears the other, and the lock has to
    // survive this change.
    EXPECT_EQ(f.Control<ChickBoxModel>("CBQuelle").State(), TCheckState::Unchecked);
    EXPECT_EQ(bar.Position(), 100);
    EXPECT_FALSE(Enabled(f, "TBFuellstand"));
    Ok(*tank);
    EXPECT_TRUE(tank->FIsSenke);
    EXPECT_FALSE(tank->FIsQuelle);
    EXPECT_EQ(tank->Mischung.FMenge_m3, 0);
}

TEST_F(FluidFormsTest, ThePrePressureSignalSwitchesBetweenFixedValueAndScale) {
    TElTopf* tank = Tank("T", {0, 0, 0}, {1000000, 1000000, 1000000});
    TFormModel& f = Open(tank);
    EXPECT_TRUE(Enabled(f, "CpFestwert"));
    EXPECT_FALSE(Enabled(f, "CpBar_Digit"));
    auto& p = f.Control<IntfPanelModel>("IpVordruck");
    p.SetPanelUsed(true);
    // The handler belonging to the use button is called by hand after the state is set, since it
    // is what switches the two fields over.
    if (p.OnUseButtonChange) p.OnUseButtonChange();
    EXPECT_FALSE(Enabled(f, "CpFestwert"));
    EXPECT_TRUE(Enabled(f, "CpBar_Digit"));
    tank->EdiModulCancel();
}

// ---- the register panel, the valve, the pipe -------------------------------------------------

TEST_F(FluidFormsTest, TheRegisterPanelShowsSectionsAndRefusesTeachingNoResistance) {
    TElRohr* pipe = Pipe("R", {0, 0, 0}, {1000000, 0, 0});
    // The register has one element more than the pipe has sections: 6 elements are shown as 5
    // sections, and 50 typed sections become 51 elements below.
    pipe->SchiebeReg->SetAnzahl(6);
    TFormModel& f = Open(pipe);
    auto& sections = f.Control<NumPanelModel>("CpAnzahlAbschnitte");
    EXPECT_EQ(sections.GetWert_SI(), 5);
    EXPECT_FALSE(Enabled(f, "CpFixResist")) << "the simplified law is off";
    // This pipe has no resistance value yet, and "Teach" would take over a 0. The command refuses
    // that with a message instead of storing it.
    f.Click(*f.IndexOf("BTeachSimplifiedResistance"));
    EXPECT_TRUE(Messages.Has("#110718_0811\r\nWert 0 für Widerstand nicht erlaubt."));
    sections.SetWert_SI(50);
    f.Control<ComPanelModel>("CpNennWeite").SetWert_SI(0.025);
    Ok(*pipe);
    EXPECT_EQ(pipe->SchiebeReg->Anzahl(), 51) << "the range reaches 100 sections";
    EXPECT_DOUBLE_EQ(pipe->SchiebeReg->FNennWeite_SI, 0.025);
    // Length times circular cross-section: 1 m times pi times 0.025² / 4, about 4.91e-4 m³. The
    // volume must be worked out anew from the typed width on OK.
    EXPECT_NEAR(pipe->SchiebeReg->FRohrVolumen_SI, 1.0 * M_PI * 0.025 * 0.025 / 4, 1e-15);
}

TEST_F(FluidFormsTest, TheValveEnablesItsMaximumPressureOnlyForAPressureProportionalFlow) {
    auto* valve = Line<TElVentil>("V", {0, 0, 0}, {1000000, 0, 0});
    TFormModel& f = Open(valve);
    EXPECT_FALSE(Enabled(f, "CpMaxDruck"));
    Tick(f, "CBDruckabhaengig");
    EXPECT_TRUE(Enabled(f, "CpMaxDruck"));
    // This looks at the declaration and not at the state at run time: the label is hidden for this
    // form from the start.
    EXPECT_TRUE(f.Controls()[*f.IndexOf("LpIstPosForm")].Decl->Hidden) << "no position for a valve";
    Ok(*valve);
    EXPECT_TRUE(valve->FDruckAbhaengig);
}

TEST_F(FluidFormsTest, SplittingASegmentNeedsExactlyOneSelectedElement) {
    TElRohr* pipe = Pipe("R", {0, 0, 0}, {1000000, 0, 0});
    TElTopf* tank = Tank("T", {3000000, 0, 0}, {1000000, 1000000, 1000000});
    TFormModel& f = Open(pipe);
    struct Case {
        std::vector<TEl*> selected;
        const char* text;
        int32_t segments;
    };
    // The cases share one pipe. The two refused ones leave it with one segment, so the case that
    // really splits it has to be the last. A null text means that no message may appear.
    const Case cases[] = {
        {{}, "Keine Strecke markiert", 1},
        {{pipe, tank}, "Zu viele Strecken markiert", 1},
        {{pipe->LinList.front().get()}, nullptr, 2},
    };
    for (const Case& c : cases) {
        // The command looks at the global selection and not at the element whose form is open. It
        // is therefore emptied before each case and filled with exactly the case's elements.
        AnlageGlob().Selected.Clear();
        for (TEl* e : c.selected) AnlageGlob().Selected.Add(e);
        Messages.Texts.clear();
        f.Click(*f.IndexOf("BSegmentTeilen"));
        if (c.text)
            EXPECT_TRUE(Messages.Has(c.text)) << c.text;
        else
            EXPECT_TRUE(Messages.Texts.empty());
        EXPECT_EQ(pipe->LinCount(), c.segments);
    }
    // The split is in the middle: the first half of the 1 m pipe ends at 0.5 m.
    EXPECT_EQ(pipe->LinList.front()->AbsEndPoint(), (TVect{500000, 0, 0}));
}

TEST_F(FluidFormsTest, EditNextSegmentTakesTheEditsAndGoesOnToTheFirstAfterTheLast) {
    TElRohr* pipe = Pipe("R", {0, 0, 0}, {1000000, 0, 0});
    pipe->TeileStrecke(pipe->LinList.front().get());
    TElRohrSeg* first = pipe->GetLin(0);
    TElRohrSeg* last = pipe->GetLin(1);
    TFormModel& f = Open(pipe);
    AnlageGlob().Selected.Clear();
    // Editing starts at the last segment on purpose, because the step to the next one then has to
    // wrap round to the first.
    AnlageGlob().Selected.Add(last);
    f.Click(*f.IndexOf("BSegmentEditieren"));
    // The click only leaves a message in the main form's queue; the segment's form opens when the
    // queue is drained.
    korvex::platform::MainFormQueue().Drain();
    ASSERT_TRUE(last->ModulEditMask);
    EXPECT_EQ(EditedSegmList().Items(), std::vector<TElRohrSeg*>{last});

    TFormModel& seg = Form(*last);
    EXPECT_EQ(seg.Control<TextLabelModel>("EdRohr").Text(), "R");
    seg.Control<StringPanelModel>("ComboElName").SetStrData("Hinten");
    seg.Click(*seg.IndexOf("BEditNext"));
    // Draining closes this segment's form and opens the next one. The reference seg belongs to the
    // closed form, so from here on the test looks only at the elements.
    korvex::platform::MainFormQueue().Drain();
    EXPECT_EQ(last->GetElName(), "Hinten") << "the edits were taken";
    EXPECT_FALSE(last->ModulEditMask);
    ASSERT_TRUE(first->ModulEditMask) << "after the last segment comes the first";
    // The list holds the segment being edited and no longer the one left behind; if both stayed in
    // it, later work on the edited segments would reach the wrong one.
    EXPECT_EQ(EditedSegmList().Items(), std::vector<TElRohrSeg*>{first});
    Ok(*first);
    EXPECT_TRUE(EditedSegmList().Items().empty());
    pipe->EdiModulCancel();
}

TEST_F(FluidFormsTest, ThePipesSegmentsTakeItsColourAndPlanesOnOk) {
    TElRohr* pipe = Pipe("R", {0, 0, 0}, {1000000, 0, 0});
    // Two segments, so that the loop below shows the pipe's values arriving in more than the first
    // one.
    pipe->TeileStrecke(pipe->LinList.front().get());
    TFormModel& f = Open(pipe);
    f.Control<ColorFieldModel>("ShapeColor").UserChoose(0x0000FF);
    f.Control<ChickBoxModel>("CbShowXZ").UserSetState(TCheckState::Unchecked);
    Ok(*pipe);
    for (const auto& seg : pipe->LinList) {
        EXPECT_EQ(seg->FVisColor, 0x0000FFu);
        EXPECT_FALSE(seg->FVisDirects.XZ);
    }
    EXPECT_EQ(pipe->LinCount(), 2);
}

TEST_F(FluidFormsTest, WhileRunningOnlyEmptyingTheTankStaysUsable) {
    Medium(1000);
    TElTopf* tank = Tank("T", {0, 0, 0}, {1000000, 1000000, 1000000}, 0.5);
    TFormModel& f = Open(tank);
    // The form is told directly that the plant runs, so this test needs no scan. FollowRun(false)
    // has to give back what was locked.
    f.FollowRun(true);
    EXPECT_FALSE(Enabled(f, "TBFuellstand"));
    EXPECT_FALSE(Enabled(f, MediumRowCombo(0)));
    EXPECT_TRUE(Enabled(f, "BLeeren"));
    f.Click(*f.IndexOf("BLeeren"));
    // Emptying works on the tank at the click. The form is cancelled in the end, so the content
    // cannot have come from an OK.
    EXPECT_EQ(tank->Mischung.FMenge_m3, 0);
    f.FollowRun(false);
    EXPECT_TRUE(Enabled(f, "TBFuellstand"));
    tank->EdiModulCancel();
}

TEST_F(FluidFormsTest, WhileRunningTheFlowMetersResetClearsItsSum) {
    auto* m = korvex::CreateElement<TElDurchFlussMesser>();
    m->FFlussSum_SI = 0.25;
    TFormModel& f = Open(m);
    f.FollowRun(true);
    EXPECT_FALSE(Enabled(f, "CrgDurchflussModus"));
    EXPECT_TRUE(Enabled(f, "BReset"));
    f.Click(*f.IndexOf("BReset"));
    // The reset, too, acts on the element at once and not on OK, as the form is still open here.
    EXPECT_EQ(static_cast<double>(m->FFlussSum_SI), 0);
    f.FollowRun(false);
    m->EdiModulCancel();
}

// ---- a running plant ---------------------------------------------------------------------------

TEST_F(FluidFormsTest, FormsAppliedUnchangedKeepEveryMediumsVolume) {
    Medium(1000, "Wasser");
    Medium(850, "Öl");
    // Medium 1 is in both tanks and medium 0 only in the first, so the balance is drawn per medium
    // across several holders and not per tank.
    TElTopf* a = Tank("A", {0, 0, 0}, {1000000, 1000000, 1000000}, 0.6, 0);
    a->AddEinenAnteil(1, 0.2);
    a->MedienZuordnung = {0, 1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
    TElTopf* b = Tank("B", {3000000, 0, 0}, {1000000, 1000000, 1000000}, 0.1, 1);
    TElRohr* pipe = Pipe("R", {500000, 500000, 100000}, {3500000, 500000, 100000});
    auto* pump = Line<TElPumpe>("P", {500000, 500000, 50000}, {3500000, 500000, 50000});
    PumpDrive(pump, 0.001, "A0.0");
    // Switches on output A0.0, which was given to the pump as its drive signal. Without it the
    // scans would leave the pump standing and the test would apply forms to a plant where it has
    // moved nothing.
    SetOutputBit(0, 0, true);
    Prepare();
    for (int i = 0; i < 5; ++i) Scan();
    // The plant is stopped before the first balance, so that no scan moves liquid between the two
    // balances and any difference comes from the forms.
    SimGlobals().PutStatus(::Stop);
    const process_test::TBilanz before = Bilanz();
    // The forms are opened and confirmed one after the other without an edit. Each OK writes its
    // element back, so volumes rounded in a form's fields would show up in the balance.
    for (TEl* el : std::vector<TEl*>{a, b, pipe, pump}) {
        Open(el);
        Ok(*el);
    }
    const process_test::TBilanz after = Bilanz();
    // The tolerance grows with the volume of the medium: for 0.6 m³ it is 6e-10 m³. Each medium is
    // compared on its own, since a sum would hide a loss of one against a gain of the other.
    for (int32_t nr : {0, 1})
        EXPECT_NEAR(after.Medium[static_cast<size_t>(nr)], before.Medium[static_cast<size_t>(nr)],
                    1e-9 * before.Medium[static_cast<size_t>(nr)])
            << nr;
    EXPECT_TRUE(after.Gueltig);
}

TEST_F(FluidFormsTest, ThePumpsLiveDriveValueIsAFlow) {
    auto* pump = Line<TElPumpe>("P", {0, 0, 0}, {1000000, 0, 0});
    TFormModel& f = Open(pump);
    // The label's name speaks of speed, but its units must come from the flow set, as the pump's
    // drive value is a volume per time.
    EXPECT_EQ(f.Control<LabelPanelModel>("LpSpeed").UnitsSetType(), usFlowSet);
    pump->EdiModulCancel();
}

}  // namespace
