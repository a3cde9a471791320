// Declared property forms headless: every registered class's declaration is sound, a
// derived declaration changes its base by name, and a form filled from one object or from a
// multi-selection writes back exactly what the user left unmixed, as one undo step.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

#include "controls/IntfPanel.h"
#include "controls/forms/FormControls.h"
#include "controls/forms/FormMask.h"
#include "controls/forms/FormRegistry.h"
#include "core/Location.h"
#include "core/MakroException.h"
#include "plant/AnlageGlob.h"
#include "support/SelectionForm.h"
#include "plant/ElGetrieben.h"
#include "plant/ElStatik.h"
#include "plant/ModulFactory.h"
#include "plant/UnDo.h"
#include "shell/StartUp.h"
#include "signals/IntfInfo.h"
#include "elements/signal/ElLED.h"
#include "elements/signal/SensorLists.h"
#include "support/Messages.h"
#include "support/RegisteredClasses.h"
#include "support/Signals.h"
#include "support/PlantState.h"

using namespace korvex::forms;
using namespace korvex::controls;

namespace {

class FormsTest : public ::testing::Test {
protected:
    void SetUp() override {
        korvex::shell::StartUpModel();
        InstallHeadlessForms();
    }
    void TearDown() override {
        AnlageGlob().ReleaseGroupDummy();
        korvex::SetModulFormMaker({});
    }
    korvex::test::PlantReset reset;
    korvex::test::RecordingMessages messages;

    // The open form's model (the object's form must be open).
    static TFormModel& Form(TModul& m) { return dynamic_cast<THeadlessFormMask&>(*m.ModulEditMask).Model(); }
    template <class M>
    static M& Ctl(TModul& m, const std::string& name) {
        return Form(m).Control<M>(name);
    }
    TModul& Open(const std::vector<TEl*>& selection) { return korvex::test::OpenSelectionForm(selection); }
    static TElStatik* NewStatik(const std::string& name, uint32_t color) {
        TUnDoBlockScope quiet;  // made as the test's plant, not by the user
        auto* st = korvex::CreateElement<TElStatik>();
        st->SetEdiElName(name);
        st->SetVisColorRun(color);
        return st;
    }
};

// ---- declarations ---------------------------------------------------------------------------

TEST_F(FormsTest, EveryRegisteredClassOpensASoundDeclaration) {
    auto check = [](TModul& m, const std::string& stream) {
        const TFormDecl& d = TFormRegistry::Instance().FormFor(m);
        for (const std::string& p : ValidateDecl(d, m)) ADD_FAILURE() << stream << ": " << p;
        EXPECT_EQ(&d, m.IsStatik() && !TFormRegistry::Instance().Find(stream) ? &StatikFormDecl() : &d);
    };
    const int objects = korvex::test::ForEachRegisteredClass(check);
    EXPECT_GT(objects, 40);
}

TEST_F(FormsTest, TheValidationFindsWhatADeclarationGetsWrong) {
    TElStatik* st = NewStatik("A", 0);
    struct Case {
        const char* what;
        std::function<void(TFormDecl&)> change;
        const char* finding;
    };
    const std::vector<Case> cases{
        {"a second control of a name", [](TFormDecl& d) { d.Add(Label("LVater", "x")); }, "second control named 'LVater'"},
        {"hiding a name that is not there", [](TFormDecl& d) { d.Hide("CbRutschfest"); }, "no control named 'CbRutschfest'"},
        {"a rule on a name that is not there",
         [](TFormDecl& d) { d.Change("ShapeColor", [](TControlDecl& c) { c.EnabledIf({"CbX"}, [](auto&) { return true; }); }); },
         "is enabled by 'CbX'"},
        {"a binding of another class",
         [](TFormDecl& d) {
             d.Add(Check("CbFixed", "Fixiert",
                         BindFn<TElGetrieben>([](const TElGetrieben& e) { return e.FEdiFixed; },
                                              [](TElGetrieben& e, bool v) { e.SetEdiFixed(v); })));
         },
         "which TElStatik is not"},
        {"a signal the object does not have", [](TFormDecl& d) { d.Add(Signal("IpBit", 0)); }, "shows signal 0"},
        {"a page key on a name that is not there", [](TFormDecl& d) { d.PageKeyChain.push_back("EdSym"); },
         "page key chain names 'EdSym'"},
        {"drops on a control that is no table",
         [](TFormDecl& d) {
             d.Change("ShapeColor", [](TControlDecl& c) { c.AcceptsDrops({{"text/plain"}, {}, 0, [](TFormState&, const TDropped&) {}}); });
         },
         "takes drops, which only a table does"},
    };
    EXPECT_TRUE(ValidateDecl(StatikFormDecl(), *st).empty());
    for (const Case& c : cases) {
        TFormDecl d = StatikFormDecl().Derive("TTestForm");
        c.change(d);
        const auto found = ValidateDecl(d, *st);
        bool hit = false;
        for (const auto& f : found) hit = hit || f.find(c.finding) != std::string::npos;
        EXPECT_TRUE(hit) << c.what;
    }
}

// The terminator's way: the belt form minus one box, plus two, one box re-captioned.
TEST_F(FormsTest, ADerivedDeclarationHidesAddsAndRecaptions) {
    TFormDecl base = StatikFormDecl().Derive("TBandForm");
    base.Page("TbAllgemein", "Allgemein").Add(Check("CbRutschfest", "Rutschfest", Bind(&TEl::FEdiFixed, &TEl::SetEdiFixed)));
    TFormDecl derived = base.Derive("TTerminatorForm");
    derived.Hide("CbRutschfest")
        .Recaption("CBOrgSize", "Originalgröße")
        .AddAfter("CBOrgSize", Check("CbNurVernichter", "Nur Vernichter-Funktion", Bind(&TEl::FEdiNoExpand, &TEl::SetEdiNoExpand)))
        .AddAfter("CbNurVernichter", Check("CbZaehlen", "Zählen", Bind(&TEl::FVisShow3d, &TEl::SetVisShow3D)));
    TElStatik* st = NewStatik("T", 0);
    EXPECT_TRUE(ValidateDecl(derived, *st).empty());
    korvex::forms::TFormRegistry::Instance().Register("TElStatik", derived);
    TModul& m = Open({st});
    TFormModel& f = Form(m);
    const auto& c = f.Controls();
    EXPECT_FALSE(c[*f.IndexOf("CbRutschfest")].Shown);
    EXPECT_EQ(c[*f.IndexOf("CBOrgSize")].Caption, "Originalgröße");
    EXPECT_EQ(*f.IndexOf("CbNurVernichter"), *f.IndexOf("CBOrgSize") + 1);
    EXPECT_EQ(c[*f.IndexOf("CbZaehlen")].Decl->Page, "TbAllgemein");
    EXPECT_TRUE(f.Unbound().empty());
    // The base is unchanged.
    EXPECT_FALSE(base.Find("CbRutschfest")->Hidden);
    korvex::forms::TFormRegistry::Instance().Register("TElStatik", StatikFormDecl());
}

// The first page is the first declared page that holds a shown control: a page hidden by
// the declaration or one whose controls a rule hid is passed over.
TEST_F(FormsTest, TheFirstPageIsTheFirstThatShowsAControl) {
    struct Case {
        const char* what;
        bool hidePage;   // the declaration hides the page "Allgemein"
        bool hideRules;  // every control of "Allgemein" is hidden at run time
        const char* first;
    };
    // The element has no signals: its page "Parameter" says so ("Keine Signale").
    const Case cases[] = {{"every page shown", false, false, "TbAllgemein"},
                          {"a page the declaration hides", true, false, "TbParameter"},
                          {"a page whose controls are hidden", false, true, "TbParameter"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TFormDecl derived = StatikFormDecl().Derive("TFirstPageForm");
        if (c.hidePage) derived.HidePage("TbAllgemein");
        korvex::forms::TFormRegistry::Instance().Register("TElStatik", derived);
        TElStatik* st = NewStatik("T", 0);
        TModul& m = Open({st});
        TFormModel& f = Form(m);
        if (c.hideRules)
            for (const TFormControl& ctl : f.Controls())
                if (ctl.Decl->Page == "TbAllgemein") f.SetShown(ctl.Decl->Name, false);
        std::string& page = dynamic_cast<THeadlessFormMask&>(*m.ModulEditMask).Factory().CurrentPage;
        page = "TbDarstellung";
        f.ShowFirstPage();
        EXPECT_EQ(page, c.first);
        m.EdiModulCancel();
        korvex::forms::TFormRegistry::Instance().Register("TElStatik", StatikFormDecl());
    }
}

// ---- fill and take ---------------------------------------------------------------------------

TEST_F(FormsTest, ThreeSelectedOnlyTheThirdDiffersTheFieldIsMixedAndNothingIsWritten) {
    TElStatik* a = NewStatik("A", 0x112233);
    TElStatik* b = NewStatik("B", 0x112233);
    TElStatik* c = NewStatik("C", 0x445566);
    TModul& m = Open({a, b, c});
    EXPECT_TRUE(Ctl<ColorFieldModel>(m, "ShapeColor").Mixed());
    EXPECT_FALSE(Ctl<ChickBoxModel>(m, "CbShow3D").State() == TCheckState::Grayed);
    const int32_t before = UnDoList().UnDoIndex();
    m.EdiModulOk();
    EXPECT_EQ(a->FVisColor, 0x112233u);
    EXPECT_EQ(b->FVisColor, 0x112233u);
    EXPECT_EQ(c->FVisColor, 0x445566u);
    EXPECT_EQ(a->GetElName(), "A");
    EXPECT_EQ(c->GetElName(), "C");
    EXPECT_EQ(UnDoList().UnDoIndex(), before);  // nothing changed, no undo step
}

TEST_F(FormsTest, OneOkIsOneUndoStepForEverySelectedObject) {
    TElStatik* a = NewStatik("A", 1);
    TElStatik* b = NewStatik("B", 2);
    TModul& m = Open({a, b});
    Ctl<ColorFieldModel>(m, "ShapeColor").UserChoose(0x00FF00);
    auto& cb = Ctl<ChickBoxModel>(m, "CbShow3D");
    cb.UserSetState(TCheckState::Unchecked);
    const int32_t before = UnDoList().UnDoIndex();
    m.EdiModulOk();
    EXPECT_EQ(a->FVisColor, 0x00FF00u);
    EXPECT_EQ(b->FVisColor, 0x00FF00u);
    EXPECT_FALSE(a->FVisShow3d);
    EXPECT_FALSE(b->FVisShow3d);
    ASSERT_EQ(UnDoList().UnDoIndex(), before + 1);
    UnDoList().UnDo();
    EXPECT_EQ(a->FVisColor, 1u);
    EXPECT_EQ(b->FVisColor, 2u);
    EXPECT_TRUE(a->FVisShow3d && b->FVisShow3d);
}

TEST_F(FormsTest, ASingleObjectTakesItsFieldsAndPositionMovesPerAxis) {
    TElStatik* a = NewStatik("A", 1);
    a->SetAbsPosOhneLastMove({1000, 2000, 3000});
    TModul& m = Open({a});
    auto& name = Ctl<StringPanelModel>(m, "ComboElName");
    EXPECT_EQ(name.Text(), "A");
    name.SetText("Band 7");
    auto& pos = Ctl<ComVectPanelModel>(m, "VpPosition");
    EXPECT_EQ(pos.Edit(TKoord::kx).Wert(), 0.001);
    pos.Edit(TKoord::ky).SetText("5");  // millimetres
    pos.Edit(TKoord::ky).ApplyText();
    Ctl<ComMemoModel>(m, "MemoKommentar").SetText("erste\nzweite");
    m.EdiModulOk();
    EXPECT_EQ(a->GetElName(), "Band 7");
    EXPECT_EQ(a->GetAbsPos(), (TVect{1000, 5000, 3000}));
    EXPECT_EQ(a->FEdiModulKom, (std::vector<std::string>{"erste", "zweite"}));
    EXPECT_FALSE(a->ModulEditMask);  // OK closed the form
}

// A parent and its child edited together, the child first: a typed position holds for both,
// a shift moves each once (the child goes along with its parent only).
TEST_F(FormsTest, APositionTypedForAParentAndItsChildHoldsForBothAShiftMovesEachOnce) {
    struct Case {
        const char* what;
        const char* text;  // typed into Z, in millimetres
        int32_t parentZ, childZ;
    };
    for (const Case& c : {Case{"absolute", "300", 300000, 300000}, Case{"shift", "+100", 300000, 500000}}) {
        SCOPED_TRACE(c.what);
        TElStatik* parent = NewStatik("Vater", 1);
        TElStatik* child = NewStatik("Sohn", 1);
        {
            TUnDoBlockScope quiet;
            parent->SetAbsPosOhneLastMove({0, 0, 200000});
            child->SetAbsPosOhneLastMove({0, 0, 400000});
            child->EdiChangeVater(parent);
        }
        ASSERT_TRUE(child->IsSohnVon(parent));
        TModul& m = Open({child, parent});
        auto& z = Ctl<ComVectPanelModel>(m, "VpPosition").Edit(TKoord::kz);
        EXPECT_TRUE(z.Text().empty());  // mixed
        z.SetText(c.text);
        z.ApplyText();
        m.EdiModulOk();
        EXPECT_EQ(parent->GetAbsPos()[TKoord::kz], c.parentZ);
        EXPECT_EQ(child->GetAbsPos()[TKoord::kz], c.childZ);
        AnlageGlob().ReleaseGroupDummy();
    }
}

// A take that fails half-way: what was written before the failure is taken back, the form
// stays open, and the key of the refusal reaches the caller.
TEST_F(FormsTest, AFailedTakeChangesNothing) {
    TFormDecl d = StatikFormDecl().Derive("TFailForm");
    d.Page("TbAllgemein", "Allgemein")
        .Add(Check("CbFails", "Fails", BindFn<TEl>([](const TEl&) { return false; }, [](TEl&, bool) {
                       throw EMakroException("#150626_0813 Not implemented yet");
                   })));
    TFormRegistry::Instance().Register("TElStatik", d);
    TElStatik* a = NewStatik("A", 1);
    TModul& m = Open({a});
    Ctl<ColorFieldModel>(m, "ShapeColor").UserChoose(7);
    const int32_t before = UnDoList().UnDoIndex();
    try {
        m.EdiModulOk();
        ADD_FAILURE() << "the take did not fail";
    } catch (const std::exception& e) {
        EXPECT_STREQ(e.what(), "#150626_0813 Not implemented yet");
    }
    EXPECT_EQ(a->FVisColor, 1u);
    EXPECT_EQ(UnDoList().UnDoIndex(), before);
    EXPECT_TRUE(a->ModulEditMask);
    TFormRegistry::Instance().Register("TElStatik", StatikFormDecl());
}

// ---- rules and behaviour ---------------------------------------------------------------------------

TEST_F(FormsTest, RulesBehaviourAndRunEnabling) {
    TFormDecl d = StatikFormDecl().Derive("TRuleForm");
    d.Page("TbAllgemein", "Allgemein")
        .Add(Check("CbWieGenerator", "Wie Generator", Bind(&TEl::FEdiNoExpand, &TEl::SetEdiNoExpand))
                 .Behaviour([](TFormState& f, bool) {
                     f.SetCaption("VpSize", f.Control<ChickBoxModel>("CbWieGenerator").Checked() ? "Größe (Generator)"
                                                                                              : "Größe");
                 }))
        .Change("VpSize", [](TControlDecl& c) {
            c.EnabledIf({"CbWieGenerator"}, [](const TFormState& f) {
                return !f.Control<ChickBoxModel>("CbWieGenerator").Checked();
            });
        })
        .Change("BBaum", [](TControlDecl& c) { c.KeepEnabledWhileRunning(); });
    TFormRegistry::Instance().Register("TElStatik", d);
    TElStatik* a = NewStatik("A", 1);
    TModul& m = Open({a});
    TFormModel& f = Form(m);
    auto& wie = Ctl<ChickBoxModel>(m, "CbWieGenerator");
    auto& size = Ctl<ComVectPanelModel>(m, "VpSize");
    EXPECT_TRUE(size.Enabled());
    wie.UserSetState(TCheckState::Checked);
    EXPECT_FALSE(size.Enabled());
    EXPECT_EQ(f.Controls()[*f.IndexOf("VpSize")].Caption, "Größe (Generator)");
    wie.UserSetState(TCheckState::Unchecked);
    EXPECT_TRUE(size.Enabled());
    // Start: everything but what stays usable is disabled; stop gives every state back.
    auto& color = Ctl<ColorFieldModel>(m, "ShapeColor");
    f.FollowRun(true);
    EXPECT_FALSE(color.Enabled());
    EXPECT_FALSE(size.Enabled());
    f.FollowRun(false);
    EXPECT_TRUE(color.Enabled());
    EXPECT_TRUE(size.Enabled());
    TFormRegistry::Instance().Register("TElStatik", StatikFormDecl());
}

// A table that declares drops takes a payload of its formats on its columns and its rows
// only; the drop's action runs through the form, and what it raises is shown.
TEST_F(FormsTest, ATableTakesDropsOfItsFormatsWhereItsRuleSays) {
    static TGridRows stored;
    stored = {{"0", "a", ""}, {"0", "b", ""}};
    const std::string fmt = "application/x-korvex-test-line";
    TFormDecl d = StatikFormDecl().Derive("TDropForm");
    d.Page("TbAllgemein", "Allgemein")
        .Add(Grid<TElStatik>("GLines", {"No", "Name", "Note"},
                             BindFn<TElStatik>([](const TElStatik&) { return stored; },
                                               [](TElStatik&, const TGridRows& rows) { stored = rows; }))
                 .AcceptsDrops({{fmt}, {1}, 3, [](TFormState& st, const TDropped& dropped) {
                                    if (dropped.Text == "bad") throw EMakroException("#1 refused: bad");
                                    auto& g = st.Control<TavuStringGridModel>("GLines");
                                    g.InsertRow(g.FixedRows() + dropped.Row);
                                    g.SetCell(1, g.FixedRows() + dropped.Row, dropped.Text);
                                }}));
    TFormRegistry::Instance().Register("TElStatik", d);
    TElStatik* a = NewStatik("A", 1);
    TModul& m = Open({a});
    TFormModel& f = Form(m);
    const size_t grid = *f.IndexOf("GLines");
    EXPECT_TRUE(ValidateDecl(d, *a).empty());

    struct Case {
        std::vector<std::string> formats;
        int32_t row, column;
        std::string taken;
    };
    const std::vector<Case> cases{
        {{fmt}, 0, 1, fmt},
        {{"text/plain", fmt}, 1, 1, fmt},  // the first format the table knows
        {{"text/plain"}, 0, 1, ""},
        {{fmt}, 0, 2, ""},                 // not a column of the rule
        {{fmt}, 0, 0, ""},                 // the row numbers
        {{fmt}, 2, 1, ""},                 // below the last row
        {{fmt}, -2, -2, ""},               // outside the cells
        {{fmt}, -1, -1, fmt},              // entered: anywhere
    };
    for (const Case& c : cases)
        EXPECT_EQ(f.DropFormat(grid, c.formats, c.row, c.column), c.taken) << c.row << "/" << c.column;

    EXPECT_TRUE(f.Drop(grid, {fmt, "c", 1, 1}));
    EXPECT_TRUE(f.Drop(grid, {fmt, "d", 0, 1}));
    auto& g = Ctl<TavuStringGridModel>(m, "GLines");
    ASSERT_EQ(g.RowCount(), 5);
    EXPECT_EQ(g.Cell(1, 1) + g.Cell(1, 2) + g.Cell(1, 3) + g.Cell(1, 4), "dacb");
    EXPECT_FALSE(f.Drop(grid, {fmt, "e", 3, 1})) << "beyond the rule's rows, though the row exists";
    EXPECT_FALSE(f.Drop(grid, {"text/plain", "e", 0, 1}));
    EXPECT_EQ(g.RowCount(), 5);

    auto& errors = dynamic_cast<THeadlessFormMask&>(*m.ModulEditMask).Factory().Errors;
    EXPECT_FALSE(f.Drop(grid, {fmt, "bad", 0, 1}));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "#1 refused: bad");

    // While the plant runs the table is not usable: it takes nothing.
    f.FollowRun(true);
    EXPECT_EQ(f.DropFormat(grid, {fmt}, 0, 1), "");
    f.FollowRun(false);
    EXPECT_EQ(f.DropFormat(grid, {fmt}, 0, 1), fmt);
    TFormRegistry::Instance().Register("TElStatik", StatikFormDecl());
}

// A start and a stop give every signal panel the state it was filled with, used or not
// (an unused one keeps its buttons; a used one its edits).
TEST_F(FormsTest, StartAndStopGiveASignalPanelItsFilledStateBack) {
    korvex::RegisterSignalElements();
    for (const bool used : {true, false}) {
        SCOPED_TRACE(used ? "used" : "unused");
        TEl* led = korvex::CreateElementByName("TElLED");
        auto* signal = dynamic_cast<TIntfInfo*>(led->GetIntfInfo(0));
        ASSERT_NE(signal, nullptr);
        if (used)
            korvex::test::Bind(signal, "A 0.1");
        else
            signal->SetUsed(false);
        TModul& m = Open({led});
        auto& panel = Ctl<IntfPanelModel>(m, "IpBit");
        auto state = [&] {
            return std::vector<bool>{panel.Enabled(), panel.EdSym.Enabled, panel.BQlVisible, panel.CbInwertEnabled,
                                     panel.BUseEnabled};
        };
        const std::vector<bool> filled = state();
        Form(m).FollowRun(true);
        EXPECT_FALSE(panel.BUseEnabled);
        EXPECT_FALSE(panel.EdSym.Enabled);
        Form(m).FollowRun(false);
        EXPECT_EQ(state(), filled);
        m.EdiModulCancel();
    }
}

TEST_F(FormsTest, PageKeysAndTheFocusOfALocation) {
    korvex::RegisterSignalElements();
    TEl* led = korvex::CreateElementByName("TElLED");
    TModul& m = Open({led});
    TFormModel& f = Form(m);
    EXPECT_EQ(f.PageKeyTarget(*f.IndexOf("ComboElName"), true), f.IndexOf("VpPosition"));
    EXPECT_EQ(f.PageKeyTarget(*f.IndexOf("VpPosition"), false), f.IndexOf("ComboElName"));
    EXPECT_FALSE(f.PageKeyTarget(*f.IndexOf("VpPosition"), true));
    // The location of the lamp's signal names its panel.
    auto* signal = led->GetIntfInfo(0);
    ASSERT_TRUE(signal);
    const auto panel = f.IndexOf("IpBit");
    ASSERT_TRUE(panel);
    EXPECT_TRUE(f.FocusDetail(signal));
    EXPECT_FALSE(f.FocusDetail(&f));
    EXPECT_TRUE(f.Unbound().empty());
}

}  // namespace

namespace {

// The lamp's form offers its father's bit signals: one is taken over as the lamp's own
// operand; a father without any shows "-- no interfaces --" and the buttons do nothing.
TEST_F(FormsTest, ALampTakesOverASignalOfItsFather) {
    auto lamp = [](const std::string& name) {
        TUnDoBlockScope quiet;
        auto* l = korvex::CreateElement<TElLED>();
        l->SetEdiElName(name);
        return l;
    };
    TElStatik* plain = NewStatik("Ohne", 1);  // a father without signals
    TElLED* father = lamp("Vater");
    TElLED* child = lamp("Sohn");
    {
        TUnDoBlockScope quiet;
        child->EdiChangeVater(plain);
    }
    const std::string own = child->IntfBit()->ArguText();
    TModul& empty = Open({child});
    EXPECT_EQ(Ctl<ComboIntfInfosModel>(empty, "ComboVaterIntfs").Text(), "-- no interfaces --");
    Form(empty).Click(*Form(empty).IndexOf("BVaterInterfaceUebernehmen"));
    Form(empty).Click(*Form(empty).IndexOf("BModifyVater"));
    EXPECT_EQ(Ctl<IntfPanelModel>(empty, "IpBit").EdSym.Text, own);
    empty.EdiModulCancel();

    korvex::test::Bind(father->IntfBit(), "M 10.1");
    {
        TUnDoBlockScope quiet;
        child->EdiChangeVater(father);
    }
    TModul& m = Open({child});
    auto& combo = Ctl<ComboIntfInfosModel>(m, "ComboVaterIntfs");
    ASSERT_EQ(combo.Items().size(), 1u);
    EXPECT_EQ(combo.GetSelected(), father->IntfBit());
    // The user is on the page of the panel; a take-over shows the form's first page.
    std::string& page = dynamic_cast<THeadlessFormMask&>(*m.ModulEditMask).Factory().CurrentPage;
    page = "TbParameter";
    Form(m).Click(*Form(m).IndexOf("BVaterInterfaceUebernehmen"));
    EXPECT_EQ(Ctl<IntfPanelModel>(m, "IpBit").EdSym.Text, "M 10.1");
    EXPECT_EQ(page, Form(m).Decl().Pages.front().Name);
    // The second button moves the father's signal to its default instance data first: the
    // instance bit at DIX 0.0, shown by its name, with one undo step; a second click finds
    // it there and records none.
    page = "TbParameter";
    const int32_t before = UnDoList().UnDoIndex();
    Form(m).Click(*Form(m).IndexOf("BModifyVater"));
    EXPECT_EQ(father->IntfBit()->ArguText(), "#bool0");
    EXPECT_EQ(father->IntfBit()->Syms().FAbs, "DIX 0.0");
    EXPECT_EQ(UnDoList().UnDoIndex(), before + 1);
    ASSERT_EQ(combo.Items().size(), 1u) << "filled again, not added to";
    EXPECT_EQ(combo.Text(), "#bool0");
    EXPECT_EQ(Ctl<IntfPanelModel>(m, "IpBit").EdSym.Text, "#vater.bool0");
    EXPECT_EQ(page, Form(m).Decl().Pages.front().Name);
    Form(m).Click(*Form(m).IndexOf("BModifyVater"));
    EXPECT_EQ(UnDoList().UnDoIndex(), before + 1) << "already at its default instance data";
    m.EdiModulCancel();
}

}  // namespace
