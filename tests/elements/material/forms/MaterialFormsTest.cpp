// The material-flow elements' forms headless: every class opens its own sound declaration;
// the belt's directions and the mixed selection with diagonal belts; the terminators' list
// membership; the generator's size and picture rules; the bit form's type as one undo step
// for several elements and its Page Down chain; the mover's end switches, position sensor and
// Cancel; the hook's angle; the curves' directions; the box's options; and edits kept in the
// plant file.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "../MaterialFixture.h"
#include "controls/FBandRichtung.h"
#include "controls/IntfPanel.h"
#include "controls/SmallControls.h"
#include "controls/StringGrid.h"
#include "controls/ValuePanels.h"
#include "controls/VectPanels.h"
#include "drives/AntrGelenk.h"
#include "drives/AntriebClassList.h"
#include "controls/forms/FormControls.h"
#include "controls/forms/FormMask.h"
#include "controls/forms/FormRegistry.h"
#include "elements/material/ElDynChange.h"
#include "elements/material/ElDynDreh.h"
#include "elements/material/ElDynMover.h"
#include "elements/material/ElEditHilfen.h"
#include "elements/material/ElKontGenerator.h"
#include "elements/material/ElKuehlStern.h"
#include "elements/material/ElFBandDreh.h"
#include "elements/material/ElFBogen.h"
#include "elements/material/ElGelenk2.h"
#include "elements/material/ElHaken.h"
#include "elements/material/ElKasten.h"
#include "elements/material/ElEhb.h"
#include "elements/material/ElReiter.h"
#include "elements/material/ElFBandDreh.h"
#include "elements/material/ElGenerator.h"
#include "elements/material/ElMangelTemp.h"
#include "elements/material/ElSps.h"
#include "elements/material/ElTelePort.h"
#include "elements/material/ElKette.h"
#include "elements/material/ElLinear.h"
#include "elements/material/ElMarker.h"
#include "elements/material/ElEndS.h"
#include "elements/signal/SensorLists.h"
#include "core/Location.h"
#include "elements/material/ElSchieber.h"
#include "elements/material/ElStacker.h"
#include "elements/material/ElSticker.h"
#include "elements/material/forms/MaterialForms.h"
#include "elements/signal/forms/BitForm.h"
#include "plant/AnlageGlob.h"
#include "plant/ElUrsprung.h"
#include "support/SelectionForm.h"
#include "plant/ModulFactory.h"
#include "plant/UnDo.h"

using namespace korvex::forms;
using namespace korvex::controls;

namespace {

// Shared base of the form tests. The base fixture comes up first, then the material forms are
// registered, then the headless masks are installed. The last step is what lets Form() work: it
// casts a module's ModulEditMask to THeadlessFormMask by reference, and that cast throws
// std::bad_cast for a mask of another type.
class MaterialFormsTest : public material_test::MaterialTest {
protected:
    void SetUp() override {
        MaterialTest::SetUp();
        RegisterMaterialForms();
        InstallHeadlessForms();
    }
    void TearDown() override {
        // The group element that stands for a multi-selection is released first, then the
        // selection is cleared and the form maker replaced by an empty one, so none of this
        // process-wide state is carried into the next test. The base fixture goes last because it
        // was set up first.
        AnlageGlob().ReleaseGroupDummy();
        AnlageGlob().Selected.Clear();
        korvex::SetModulFormMaker({});
        MaterialTest::TearDown();
    }

    // Gives the model behind a form that is already open. For a multi-selection pass the module
    // that Open returned and not one of the selected elements, because there the group element
    // carries the form.
    static TFormModel& Form(TModul& m) { return dynamic_cast<THeadlessFormMask&>(*m.ModulEditMask).Model(); }
    // Opens the form for the selection and returns the module to close it with. With several
    // elements that is the group element, so one EdiModulOk or EdiModulCancel on the result acts
    // for the whole selection.
    static TModul& Open(const std::vector<TEl*>& selection) { return korvex::test::OpenSelectionForm(selection); }
    // Names the wanted state instead of toggling, so the result does not depend on how the box
    // stood before; a grayed box of a mixed selection can be set either way.
    static void Tick(TFormModel& f, const std::string& name, bool on) {
        f.Control<ChickBoxModel>(name).UserSetState(on ? TCheckState::Checked : TCheckState::Unchecked);
    }
    // Enters a value and then reports it as a user's change, which is what makes fields act before
    // OK. Tests that call SetWert_SI alone rely on the value being read when the form is applied.
    // Values are in SI units: 0.001 is a millimetre, and angles are given in radians.
    static void Type(TFormModel& f, const std::string& name, double v) {
        auto& c = f.Control<SkalarPanelModel>(name);
        c.SetWert_SI(v);
        c.DoUserChange();
    }
    static bool Enabled(const TFormModel& f, const std::string& name) { return korvex::test::ControlEnabled(f, name); }
    // False has three causes: the form has no such control, the control is not shown at present,
    // or its declaration hides it. A false result therefore does not prove that the control
    // exists; where that matters the test checks IndexOf as well.
    static bool Shown(const TFormModel& f, const std::string& name) {
        const auto i = f.IndexOf(name);
        return i && f.Controls()[*i].Shown && !f.Controls()[*i].Decl->Hidden;
    }
    // Positions and sizes are in micrometres, so the default element measures 0.5 m by 0.2 m by
    // 0.05 m.
    template <class T>
    T* Place(const std::string& name, TVect pos = {0, 0, 0}, TVect size = {500000, 200000, 50000}) {
        return Make<T>(name, pos, size);
    }
};

// ---- every class ---------------------------------------------------------------------------------

TEST_F(MaterialFormsTest, EveryMaterialClassOpensItsOwnSoundForm) {
    // Pairs a stream name with the form class the registry must return. The pairs are written out
    // because one name does not follow from the other by a rule: TElStauTunnel keeps its prefix in
    // TElStauTunnelForm, and TElAbschneider becomes TAbSchneiderForm with another capital.
    struct Case {
        const char* stream;
        const char* formClass;
    };
    const Case cases[] = {
        {"TElFBand", "TFBandForm"},         {"TElTerminator", "TTerminatorForm"}, {"TElFBandDreh", "TFBandDrehForm"},
        {"TElFBandArc", "TFBandArcForm"},   {"TElDrehTisch", "TDrehTischForm"},   {"TElFBogen", "TFBogenForm"},
        {"TElFBogen45", "TFBogen45Form"},   {"TElGenerator", "TGeneratorForm"},   {"TElLinearEndS", "TLinearEndSForm"},
        {"TElGelenk2", "TGelenk2Form"},     {"TElHaken", "THakenForm"},           {"TElAHaken", "TAHakenForm"},
        {"TElSchieber", "TSchieberForm"},   {"TElKeil", "TKeilForm"},             {"TElPresse", "TPresseForm"},
        {"TElEndS", "TEndSForm"},           {"TElSticker", "TStickerForm"},       {"TElKasten", "TKastenForm"},
        {"TElKastTransp", "TKastTranspForm"}, {"TElKlinke", "TKlinkeForm"},     {"TElMarker", "TMarkerForm"},
        {"TElNase2", "TNase2Form"},
        {"TElKontGenerator", "TKontGeneratorForm"}, {"TElFBandSens", "TFBandSensForm"},
        {"TElMangelTemp", "TMangelTempForm"}, {"TElSchlaufe", "TSchlaufeForm"}, {"TElUmlenk", "TUmlenkForm"},
        {"TElSaege", "TSaegeForm"},         {"TElAbschneider", "TAbSchneiderForm"}, {"TElStacker", "TStackerForm"},
        {"TElMelter", "TMelterForm"},       {"TElKette", "TKetteForm"},
        {"TElKlammer", "TKlammerForm"},     {"TElStauTunnel", "TElStauTunnelForm"},
        {"TElElektroHaengeBahn", "TElektroHaengeBahnForm"}, {"TElElektroHaengeBogen", "TElektroHaengeBogenForm"},
        {"TElDynMover", "TDynMoverForm"},   {"TElKuehlSternWender", "TKuehlSternWenderForm"},
        {"TElDynConvert2", "TDynConvert2Form"}, {"TElTeiler", "TTeilerForm"}, {"TElTransformer", "TTransformerForm"},
        {"TElSleeper", "TSleeperForm"},     {"TElAttraktor", "TAttraktorForm"}, {"TElKreuz", "TKreuzForm"},
        {"TElStange", "TStangeForm"},       {"TElSps", "TSpsForm"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stream);
        // The scope object lives to the end of the loop body, so it covers creating the element as
        // well as opening and cancelling its form.
        TUnDoBlockScope quiet;
        auto* el = dynamic_cast<TEl*>(korvex::CreateElementByName(c.stream));
        // Catches an unknown stream name as well as a class that is no TEl, since the cast gives
        // null for both. It has to be fatal because the next line dereferences the pointer, so the
        // cases after a failing one are not run.
        ASSERT_NE(el, nullptr);
        const TFormDecl& d = TFormRegistry::Instance().FormFor(*el);
        EXPECT_EQ(d.FormClass, c.formClass);
        // Every problem found becomes a failure of its own, labelled with the stream name by the
        // trace, so one run lists all of them. The declaration is checked against the element
        // before a form exists; Unbound below asks the opened model.
        for (const std::string& p : ValidateDecl(d, *el)) ADD_FAILURE() << p;
        TModul& m = Open({el});
        for (const std::string& u : Form(m).Unbound()) ADD_FAILURE() << u;
        // Closes this element's form before the next round opens another one.
        m.EdiModulCancel();
    }
}

// ---- the external CPU -----------------------------------------------------------------------------

// The element is its own CPU and every other module's choice; "Verbinden" takes the form's
// values and reports a project folder that is not there.
TEST_F(MaterialFormsTest, TheExternalCpuIsOfferedToModulesAndConnectsOnlyToAProject) {
    auto* sps = Place<TElSps>("CPU2");
    TElFBand* belt = Place<TElFBand>("Band");
    {
        // The reference to the form's model is confined to this block, because the form is closed
        // at the end of it and the next form gets a reference of its own.
        TFormModel& f = Form(Open({belt}));
        std::vector<std::string> names;
        for (const auto& it : f.Control<ElemChoiceModel>("ComboCpu").Items()) names.push_back(it.Text);
        // The whole list is compared, so order counts: the main CPU stands first and the external
        // one follows under its element name. A belt or a doubled entry in the list would fail
        // too.
        EXPECT_EQ(names, (std::vector<std::string>{"=== Haupt CPU ===", "CPU2"}));
        belt->EdiModulCancel();
    }
    TFormModel& f = Form(Open({sps}));
    EXPECT_FALSE(Enabled(f, "ComboCpu")) << "its own CPU is no choice";
    f.Control<StringPanelModel>("EdDir").SetText("/no/such/project");
    // The count before the click proves that the message read below was added by this click, and
    // the fatal check on it keeps back() from being called on an empty list.
    const size_t before = Messages.Texts.size();
    f.Click(*f.IndexOf("BConnect"));
    // The text was only put into the field and OK was never pressed, so the click itself must have
    // carried the form's value into the element.
    EXPECT_EQ(sps->FElSpsProjektName, "/no/such/project") << "taken without closing the form";
    EXPECT_FALSE(sps->IsConnected());
    ASSERT_GT(Messages.Texts.size(), before);
    // The text is searched for and not compared as a whole, so the message may carry more around
    // it.
    EXPECT_NE(Messages.Texts.back().find("Projekt /no/such/project für die externe CPU existiert nicht."),
              std::string::npos)
        << Messages.Texts.back();
    sps->EdiModulCancel();
}

// ---- the teleport door ----------------------------------------------------------------------------

// One door's form shows what its kind uses ("Apply" for a sender, "Configured by Dyn-Sender"
// for a receiver) and no panel for the signals without one. Two doors together show only
// what they share: a common edit reaches both, their kinds, names and differing boxes stay.
TEST_F(MaterialFormsTest, TheTeleportDoorShowsWhatItsKindUsesAndSeveralDoorsWhatTheyShare) {
    auto* sender = Place<TElTelePort>("Tür1");
    auto* receiver = Place<TElTelePort>("Tür2", {2000000, 0, 0});
    // The doors are made to differ in name, kind and automatic connection, so the common edit
    // further down can show that it leaves each difference alone. The sender keeps the kind and
    // the automatic connection it was created with.
    sender->FConnectionName = "Line1";
    receiver->FConnectionName = "Line2";
    receiver->FTelePortRicht = tpaReceiver;
    receiver->FAutoConnect = true;
    const struct {
        TElTelePort* Door;
        bool Apply, Configured;
    } alone[] = {{sender, true, false}, {receiver, false, true}};
    for (const auto& c : alone) {
        SCOPED_TRACE(c.Door->GetElName());
        TModul& m = Open({c.Door});
        TFormModel& f = Form(m);
        EXPECT_EQ(Shown(f, "BApply"), c.Apply);
        EXPECT_EQ(Shown(f, "LConfigBySender1"), c.Configured);
        EXPECT_EQ(Shown(f, "LConfigBySender2"), c.Configured);
        EXPECT_TRUE(Shown(f, "TransferPanel5"));
        // A missing index means that the form has no such control at all, which is stricter than a
        // control that exists but is not shown.
        for (const char* none : {"IntfPanel3", "IntfPanel4", "IntfPanel8", "IntfPanel9"}) EXPECT_FALSE(f.IndexOf(none)) << none;
        m.EdiModulCancel();
    }

    // Starts from an empty list, so the UnDo at the end can take back nothing but what OK recorded
    // for the group.
    UnDoList().Clear();
    TModul& m = Open({sender, receiver});
    TFormModel& f = Form(m);
    for (const char* hidden : {"CrgServerClient", "LeConnectionName", "LeServerAddr", "BApply", "LConfigBySender1",
                               "TransferPanel0", "EditName0", "TransferPanel7", "EditName7", "LOutputs", "LInputs"})
        EXPECT_FALSE(Shown(f, hidden)) << hidden;
    // Gray stands for differing values. Nobody clicks this box before OK, so it must not be
    // written: the sender stays at false and the receiver at true.
    EXPECT_EQ(f.Control<ChickBoxModel>("cbAutoConnect").State(), TCheckState::Grayed) << "they differ";
    // The one edit made in the group form. Both doors were active before it, as the check after
    // the undo confirms, so the change to false is visible on both.
    Tick(f, "cbTuerActive", false);
    m.EdiModulOk();
    for (TElTelePort* d : {sender, receiver}) EXPECT_FALSE(d->FTuerActive) << d->GetElName();
    EXPECT_EQ(sender->FConnectionName, "Line1");
    EXPECT_EQ(receiver->FConnectionName, "Line2");
    EXPECT_EQ(sender->FTelePortRicht, tpaSender);
    EXPECT_EQ(receiver->FTelePortRicht, tpaReceiver);
    EXPECT_FALSE(sender->FAutoConnect);
    EXPECT_TRUE(receiver->FAutoConnect);
    UnDoList().UnDo();
    for (TElTelePort* d : {sender, receiver}) EXPECT_TRUE(d->FTuerActive) << d->GetElName();
}

// ---- belts ---------------------------------------------------------------------------------------

TEST_F(MaterialFormsTest, TheBeltOffersItsFourDirectionsAndTakesOneAsAnUndoStep) {
    TElFBand* belt = Place<TElFBand>("Band");
    TFormModel& f = Form(Open({belt}));
    auto& dir = f.Control<FBandRichtungModel>("EditRichtung");
    // The set is compared exactly: fdNone belongs to it next to the four directions, and a bow
    // direction would fail the test.
    EXPECT_EQ(dir.Allowed(), (TFBDirections{fdNone, fdRight, fdDown, fdLeft, fdUp}));
    EXPECT_EQ(dir.Direction(), fdRight);
    dir.SetDirection(fdDown);
    belt->EdiModulOk();
    // The direction is stored as a unit vector, and down is minus y. The new belt starts with
    // right, {1, 0, 0}, and the undo must bring back exactly that vector.
    EXPECT_EQ(belt->FEckRVect, (TVect{0, -1, 0}));
    UnDoList().UnDo();
    EXPECT_EQ(belt->FEckRVect, (TVect{1, 0, 0}));
}

TEST_F(MaterialFormsTest, ADiagonalBeltSelectedWithAStraightOneDisablesTheDirection) {
    TElFBand* straight = Place<TElFBand>("Band");
    TElFBand* other = Place<TElFBand>("Band2");
    auto* arc = Place<TElFBandArc>("Arc");
    // The counter-check: two straight belts keep the field enabled, so it is the arc, and not the
    // multi-selection as such, that disables it below.
    EXPECT_TRUE(Enabled(Form(Open({straight, other})), "EditRichtung"));
    // The group form is closed and the group element released before another pair is opened, so
    // the second form is built for the new selection and not left over from the first.
    AnlageGlob().GroupDummy()->EdiModulCancel();
    AnlageGlob().ReleaseGroupDummy();
    EXPECT_FALSE(Enabled(Form(Open({straight, arc})), "EditRichtung"));
}

// Two generators edited at once: the edit reaches both, the direction that differs is left
// as it is on each, and one undo takes it all back.
TEST_F(MaterialFormsTest, TwoContinuousGeneratorsTakeACommonEditAndKeepTheirOwnDirections) {
    auto* a = Place<TElKontGenerator>("GenA");
    auto* b = Place<TElKontGenerator>("GenB");
    a->KontRichtung = XPlus;
    b->KontRichtung = YMinus;
    UnDoList().Clear();
    TModul& m = Open({a, b});
    // A negative index means that no button is checked. As nobody clicks one, OK has no direction
    // to write and both generators keep theirs.
    EXPECT_LT(Form(m).Control<ComRadioGroupModel>("RGRichtung").ItemIndex(), 0) << "differing: nothing checked";
    Tick(Form(m), "CBFillAble", true);
    m.EdiModulOk();
    for (TElKontGenerator* g : {a, b}) EXPECT_TRUE(g->FKontGenBaseData.DynFillable) << g->GetElName();
    EXPECT_EQ(a->KontRichtung, XPlus);
    EXPECT_EQ(b->KontRichtung, YMinus);
    UnDoList().UnDo();
    for (TElKontGenerator* g : {a, b}) EXPECT_FALSE(g->FKontGenBaseData.DynFillable) << g->GetElName();
}

TEST_F(MaterialFormsTest, ThreeTerminatorsSwitchedToDestroyOnlyEachLeaveThePlatformList) {
    std::vector<TElTerminator*> ts;
    for (const char* n : {"T1", "T2", "T3"}) ts.push_back(Place<TElTerminator>(n));
    // A precondition: all three must be in the list at the start, otherwise their absence after
    // the edit would prove nothing.
    for (TElTerminator* t : ts) ASSERT_TRUE(SimGlobals().PlattformListe.Contains(t));
    TModul& m = Open({ts[0], ts[1], ts[2]});
    EXPECT_FALSE(Shown(Form(m), "CbNoGlide"));
    Tick(Form(m), "CBNurVernichterFkt", true);
    m.EdiModulOk();
    for (TElTerminator* t : ts) {
        EXPECT_TRUE(t->FNurVernichterFkt);
        // The list has to follow the flag. Setting FNurVernichterFkt takes the terminator out, and
        // the single undo below must put all three back in, so restoring the flag alone would not
        // be enough.
        EXPECT_FALSE(SimGlobals().PlattformListe.Contains(t)) << t->GetElName();
    }
    UnDoList().UnDo();
    for (TElTerminator* t : ts) EXPECT_TRUE(SimGlobals().PlattformListe.Contains(t)) << t->GetElName();
}

TEST_F(MaterialFormsTest, TheTurntableFormHasNoBeltOptionsAndNoPositioningDrive) {
    auto* table = Place<TElDrehTisch>("Tisch");
    TFormModel& f = Form(Open({table}));
    for (const char* name : {"CbNoGlide", "EditRichtung", "CbStark"}) EXPECT_FALSE(f.IndexOf(name)) << name;
    // Walks the entries as the declaration lists them, looks each one up by its XML value in the
    // drive class list and accepts just the type atIntLinSpeed. An entry with an unknown class
    // name stops the test.
    for (const TItem& it : f.Decl().Find("CrgAntrieb")->Items) {
        const TAntriebClassInfo* c = TAntriebClassList::Instance().Find(it.XmlValue);
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->AntriebTyp, atIntLinSpeed) << it.Caption;
    }
}

TEST_F(MaterialFormsTest, TheTurnableBeltShowsWhetherItIsAligned) {
    auto* belt = Place<TElFBandDreh>("Dreh");
    TFormModel& f = Form(Open({belt}));
    auto& lamp = f.Control<BooleanPanelModel>("BpAusgerichtet");
    // The caption shows a monitored state, so it is refreshed before it is read, here and for the
    // second form.
    lamp.RefreshMonitorVals();
    EXPECT_EQ(lamp.Caption(), "ausgerichtet");
    belt->EdiModulCancel();
    // Elements 4, 5, 7 and 8 are the lower right two by two block of the matrix, which turns y and
    // z and leaves x alone. With 0.3 rad, about 17 degrees, the diagonal gets 0.955 and the other
    // two get 0.296 with opposite signs.
    TMatrixx tilt;  // 0.3 rad about x: no longer level
    const double a = 0.3;
    tilt.E[4] = std::cos(a);
    tilt.E[5] = -std::sin(a);
    tilt.E[7] = std::sin(a);
    tilt.E[8] = std::cos(a);
    // The belt is turned while no form is open, so the form opened next has to read the tilt from
    // the element.
    belt->RunTurnSelf(tilt);
    TFormModel& g = Form(Open({belt}));
    auto& lamp2 = g.Control<BooleanPanelModel>("BpAusgerichtet");
    lamp2.RefreshMonitorVals();
    EXPECT_EQ(lamp2.Caption(), "verdreht");
}

// ---- curves --------------------------------------------------------------------------------------

TEST_F(MaterialFormsTest, ACurvesDirectionMovesItsTurnPointAndItsPictureIsAlwaysABow) {
    struct Case {
        const char* stream;
        size_t directions;  // besides "none"
        TFBDirection to;
    };
    const Case cases[] = {{"TElFBogen", 4, fdBog11}, {"TElFBogen45", 8, fdBow135}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stream);
        TElFBogenX* curve = nullptr;
        {
            // The scope ends before the form is opened, so it covers just the making and sizing.
            // The size is set only if the cast succeeded, which leaves it to the fatal check below
            // to report a failure instead of a null access.
            TUnDoBlockScope quiet;
            curve = dynamic_cast<TElFBogenX*>(korvex::CreateElementByName(c.stream));
            if (curve) curve->SetSize({300000, 300000, 60000});
        }
        ASSERT_NE(curve, nullptr);
        TFormModel& f = Form(Open({curve}));
        auto& dir = f.Control<FBandRichtungModel>("EditRichtung");
        size_t count = 0;
        // Adds one for each allowed direction between fdRight and fdBow315. This relies on the
        // direction values being numbered without gaps over that range, and fdNone is not counted.
        // The straight forms of the quarter bow give 4, those of the 45 degree bow 8.
        for (int32_t v = fdRight; v <= fdBow315; ++v) count += dir.Allowed().Contains(static_cast<uint32_t>(v));
        EXPECT_EQ(count, c.directions);
        EXPECT_EQ(f.Control<ImageTypePanelModel>("StatImageTypePanel").GetAllowedImageTypes(), TOrdinalSet{itBogen});
        // A copy and not a reference, because SetDirection changes the turn point in place and the
        // old one is needed for the comparison.
        const TVect before = curve->FTurnPoint;
        dir.SetDirection(c.to);  // the picture and the turn point follow at once
        EXPECT_EQ(curve->FBogenRichtung, c.to);
        EXPECT_NE(curve->FTurnPoint, before);
        EXPECT_EQ(curve->FVisImageRec.IType, itBogen);
        curve->EdiModulCancel();
    }
}

// ---- generator -----------------------------------------------------------------------------------

TEST_F(MaterialFormsTest, TheGeneratorsSizeFollowsWieGeneratorAndItsPicturesItsFillability) {
    auto* gen = Place<TElGenerator>("Gen");
    // Starts with a size of its own and no picture, so that the equal size and the box picture
    // found after OK can only come from the form.
    gen->FEqualDynSize = false;
    gen->FGenBaseData.DynImageTypeRec = TImageTypeRec::OfType(itNull);
    TFormModel& f = Form(Open({gen}));
    EXPECT_TRUE(Enabled(f, "VpDynSize"));
    EXPECT_TRUE(Enabled(f, "FeatureBuendigCtrlX"));
    Tick(f, "CpWieGenerator", true);
    EXPECT_FALSE(Enabled(f, "VpDynSize"));
    EXPECT_FALSE(Enabled(f, "FeatureBuendigCtrlY"));
    auto& pictures = f.Control<ImageTypePanelModel>("DynImageTypePanel");
    // The pie slice is already missing before the generator is fillable. Ticking CbFillable then
    // narrows the list further, to exactly the box and the cylinder, and does so at once in the
    // open form.
    EXPECT_FALSE(pictures.GetAllowedImageTypes().Contains(itPieSlice));
    EXPECT_TRUE(pictures.GetAllowedImageTypes().Contains(itZylinder));
    Tick(f, "CbFillable", true);
    EXPECT_EQ(pictures.GetAllowedImageTypes(), (TOrdinalSet{itQuad, itZylinder}));
    Type(f, "CpFreq", 2.0);
    gen->EdiModulOk();
    EXPECT_TRUE(gen->FEqualDynSize);
    EXPECT_TRUE(gen->FGenBaseData.DynFillable);
    // The typed 2.0 arrives unchanged in FDelay_SI, so the field holds a delay in seconds in spite
    // of its name.
    EXPECT_DOUBLE_EQ(gen->FDelay_SI, 2.0);
    EXPECT_EQ(gen->FGenBaseData.DynImageTypeRec.IType, itQuad) << "a box shape has a box's picture";
    // One step takes the whole form back, the base data with it.
    UnDoList().UnDo();
    EXPECT_FALSE(gen->FGenBaseData.DynFillable);
    EXPECT_FALSE(gen->FEqualDynSize);
}

// ---- the bit form --------------------------------------------------------------------------------

TEST_F(MaterialFormsTest, TwoBitElementsOfDifferentTypesSetToOeffnerInOneUndoStep) {
    auto* a = Place<TElSchieber>("S1");
    auto* b = Place<TElSchieber>("S2");
    a->FTyp = stSchliesser;
    b->FTyp = stSchalter;
    TModul& m = Open({a, b});
    auto& typ = Form(m).Control<TypComboBoxModel>(bitform::Typ);
    // Index -1 is how the combo box shows differing types. Index 1, selected next, is stOeffner;
    // index 2 would be stSchalter.
    EXPECT_EQ(typ.ItemIndex(), -1) << "mixed";
    typ.UserSelect(1);
    // Read just before OK, so the difference counts what applying the form records: two elements
    // change but the index grows by one, and one UnDo gives each its own old type back.
    const int32_t steps = UnDoList().UnDoIndex();
    m.EdiModulOk();
    EXPECT_EQ(a->FTyp, stOeffner);
    EXPECT_EQ(b->FTyp, stOeffner);
    EXPECT_EQ(UnDoList().UnDoIndex(), steps + 1);
    UnDoList().UnDo();
    EXPECT_EQ(a->FTyp, stSchliesser);
    EXPECT_EQ(b->FTyp, stSchalter);
}

TEST_F(MaterialFormsTest, PageDownAndUpMoveBetweenTheBitTheNameAndThePosition) {
    auto* hook = Place<TElHaken>("H");
    TFormModel& f = Form(Open({hook}));
    // Dereferences the result without a check, so the names passed in must exist in the form.
    auto at = [&](const char* n) { return *f.IndexOf(n); };
    // True stands for Page Down and false for Page Up. Going down the chain runs from the bit to
    // the name to the position, and going up it runs the same way back.
    EXPECT_EQ(f.PageKeyTarget(at("ComboElName"), true), at("VpPosition"));
    EXPECT_EQ(f.PageKeyTarget(at(bitform::Bit), true), at("ComboElName"));
    EXPECT_EQ(f.PageKeyTarget(at("ComboElName"), false), at(bitform::Bit));
    EXPECT_EQ(f.PageKeyTarget(at("VpPosition"), false), at("ComboElName"));
}

TEST_F(MaterialFormsTest, TheHooksAngleStaysWithinOneToNinetyDegreesAndTopOnlyIsNotTurnable) {
    // Typed and stored angle in degrees. Too small and too large values are pulled to the nearer
    // limit and not refused: 0 becomes 1, 300 becomes 90, while 30 lies inside and stays. The
    // field itself works in radians, so 300 is entered as about 5.236.
    struct Case {
        double typedDeg, keptDeg;
    };
    for (const Case c : {Case{0, 1}, Case{300, 90}, Case{30, 30}}) {
        SCOPED_TRACE(c.typedDeg);
        // Each round gets a new hook, so the stored angle cannot be a remainder of the round
        // before.
        auto* hook = Place<TElHaken>("H");
        TFormModel& f = Form(Open({hook}));
        Type(f, "CpMaxWinkel", c.typedDeg * std::numbers::pi / 180);
        hook->EdiModulOk();
        EXPECT_NEAR(hook->FMaxWinkel_SI * 180 / std::numbers::pi, c.keptDeg, 1e-9);
    }
    auto* hook = Place<TElHaken>("H2");
    TFormModel& f = Form(Open({hook}));
    EXPECT_TRUE(Enabled(f, bitform::Drehbar));
    // The turnable box is disabled as soon as this one is ticked, without waiting for OK.
    Tick(f, "CBFlaecheZPlus", true);
    EXPECT_FALSE(Enabled(f, bitform::Drehbar));
}

TEST_F(MaterialFormsTest, TheFastPushersDirectionIsOfferedOnlyForAFastPusher) {
    auto* p = Place<TElSchieber>("P");
    TFormModel& f = Form(Open({p}));
    EXPECT_FALSE(Enabled(f, "RgRichtung"));
    // Without a fast pusher the group has no choice checked, and the next line makes sure that
    // this is not marked light red as a missing value.
    EXPECT_EQ(f.Control<ComRadioGroupModel>("RgRichtung").ItemIndex(), -1);
    EXPECT_FALSE(f.Control<ComRadioGroupModel>("RgRichtung").LightRed()) << "no direction is no value never set";
    Tick(f, "CbStark", true);
    EXPECT_TRUE(Enabled(f, "RgRichtung"));
    // One button sets two flags: FStarkX tells the axis and FStarkp the sign. For Y- both must be
    // false, which the checks after OK read back.
    f.Control<ComRadioGroupModel>("RgRichtung").UserClick(1);  // Y-
    p->EdiModulOk();
    EXPECT_TRUE(p->FStark);
    EXPECT_FALSE(p->FStarkX);
    EXPECT_FALSE(p->FStarkp);
}

// ---- linear mover --------------------------------------------------------------------------------

class MoverFormTest : public MaterialFormsTest {
protected:
    // A 500 mm mover along x.
    TElLinearEndS* Mover() {
        // Placing runs before the undo scope begins, so the Clear at the end removes whatever it
        // recorded. The tests get a mover from x = 0 to x = 500000 micrometres and an empty undo
        // list.
        auto* m = Place<TElLinearEndS>("Lin");
        TUnDoBlockScope quiet;
        m->ResizeLin({0, 0, 0}, {500000, 0, 0});
        UnDoList().Clear();
        return m;
    }
};

TEST_F(MoverFormTest, TheRangeAtTheEndIsKeptAsTheDistanceFromTheEnd) {
    TElLinearEndS* m = Mover();
    ASSERT_DOUBLE_EQ(m->Length_SI, 0.5);
    TFormModel& f = Form(Open({m}));
    // The two ranges are typed from opposite ends but stored from the start. For the end switch, 1
    // mm becomes 500000 - 1000 = 499000 as its lower bound; for the start switch, 2 mm is simply
    // 2000 as its upper bound.
    Type(f, "CpBereich2", 0.001);
    Type(f, "CpBereich1", 0.002);
    m->EdiModulOk();
    EXPECT_EQ(m->EndS2.FMin_my, 499000);
    EXPECT_EQ(m->EndS1.FMax_my, 2000);
    // The sensors' script buttons say where their scripts went.
    TFormModel& g = Form(Open({m}));
    g.Click(*g.IndexOf("BScriptES2"));
    // Has to be fatal, because back() must not be called on an empty list.
    ASSERT_FALSE(Messages.Texts.empty());
    EXPECT_EQ(Messages.Texts.back(), "#110718_0835\r\nEs gibt nur noch ein Script pro Element.");
}

TEST_F(MoverFormTest, ThePositionSensorShowsItsNumberAndAnzeigeTeachesTheOffset) {
    TElLinearEndS* m = Mover();
    {
        TUnDoBlockScope quiet;
        // One digit is a millimetre and the mover stands at 0.25 m, so without an offset the
        // display has to show 0.25 / 0.001 = 250.
        m->Spion.FPosition.Skal_SI_digit = 0.001;
        m->Spion.SetPositionType(atSDWord);
        m->SetHPointEdit(0.25);
    }
    TFormModel& f = Form(Open({m}));
    EXPECT_EQ(f.Control<ComRadioGroupModel>("FrgPosition").ItemIndex(), 1) << "DINT";
    EXPECT_DOUBLE_EQ(f.Control<NumPanelModel>("CpAnzeige").GetWert_SI(), 250);
    // Typing a display value does not move the mover; it sets the offset that makes the number
    // true. 1000 digits are 1.0 m, the mover stands at 0.25 m, so the offset becomes 0.75 m, in
    // the element and in the offset field, before OK is pressed.
    Type(f, "CpAnzeige", 1000);
    EXPECT_DOUBLE_EQ(m->Spion.FPosition.Offset_SI, 0.75);
    EXPECT_DOUBLE_EQ(f.Control<ComPanelModel>("CpOffset").GetWert_SI(), 0.75);
    m->EdiModulOk();
    EXPECT_DOUBLE_EQ(m->Spion.FPosition.Offset_SI, 0.75);
}

TEST_F(MoverFormTest, TheHotSpotFieldMovesTheMoverAndCancelRestoresItsResizedPoints) {
    TElLinearEndS* m = Mover();
    TFormModel& f = Form(Open({m}));
    // The upper limit of the field is the mover's length.
    EXPECT_DOUBLE_EQ(f.Control<ComPanelModel>("CpHotSpot").MaxVal(), 0.5);
    Type(f, "CpHotSpot", 0.2);
    EXPECT_DOUBLE_EQ(m->HPoint_SI, 0.2) << "the hot spot acts before OK";
    // Resized from outside while the form is open, as when the ends are dragged. The user's Cancel
    // must put back both end points as they were when the form was opened, although the form did
    // not make this change.
    m->ResizeLin({0, 0, 0}, {800000, 0, 0});
    m->EdiModulUserCancel();
    EXPECT_FALSE(m->ModulEditMask);
    EXPECT_EQ(m->AbsStartPoint(), (TVect{0, 0, 0}));
    EXPECT_EQ(m->AbsEndPoint(), (TVect{500000, 0, 0}));
}

TEST_F(MaterialFormsTest, OneStepOfTheJointsTrackBarTurnsItFiveDegreesAndMinusZeroTurnsItBack) {
    auto* joint = Place<TElGelenk2>("G");
    ASSERT_NE(joint->RunAntrieb(), nullptr);
    const double deg = std::numbers::pi / 180;
    TFormModel& f = Form(Open({joint}));
    EXPECT_EQ(f.Control<LabelPanelModel>("LpIstPosForm").UnitsSetType(), usPhiSet);
    EXPECT_EQ(f.Control<LabelPanelModel>("LpSpeed").UnitsSetType(), usOmegaSet);
    auto& bar = f.Control<TrackBarModel>("TrackLHotspot");
    // The middle position 72 stands for no turn, and each step away from it is five degrees.
    // Position 73 therefore gives (73 - 72) * 5 = 5 degrees, about 0.087 rad.
    EXPECT_EQ(bar.Position(), 72) << "no delta: the middle";
    bar.Change(73);
    EXPECT_NEAR(f.Control<ComPanelModel>("CpHotSpot").GetWert_SI(), 5 * deg, 1e-12);
    EXPECT_NEAR(joint->Alfa(), 5 * deg, 1e-12);
    // The button turns the joint back at once and also returns the track bar to its middle, so the
    // next move starts from zero again.
    f.Click(*f.IndexOf("BNachNull"));
    EXPECT_NEAR(joint->Alfa(), 0, 1e-12);
    EXPECT_EQ(bar.Position(), 72);
}

// The angle expected after OK, in radians. With the crank it is the master's 0.5 times the ratio
// 2, which is 1.0; without it the joint keeps its own 0.3.
struct JointCase {
    bool crank;
    double expectedAlfa;
};

TEST_F(MaterialFormsTest, AJointTurnedByACrankTakesTheCranksAngleWhenItsFormIsTaken) {
    // One master serves both rounds, and its angle is set again at the start of each.
    auto* master = Place<TElGelenk2>("Master");
    for (const JointCase c : {JointCase{true, 1.0}, JointCase{false, 0.3}}) {
        SCOPED_TRACE(c.crank ? "crank" : "turn drive");
        auto* joint = Place<TElGelenk2>("G");
        {
            TUnDoBlockScope quiet;
            master->SetAlfa(0.5);
            if (c.crank) {
                // The raw crank pointer looks into an object that this unique_ptr still owns. The
                // crank is given its master and ratio first and handed over afterwards; should the
                // fatal check fail, the drive is freed here.
                std::unique_ptr<TAntr> made = korvex::CreateAntrieb("TAntrGelenk", joint);
                auto* crank = dynamic_cast<TAntrGelenk*>(made.get());
                ASSERT_NE(crank, nullptr);
                crank->SetGelenk(master);
                crank->FUebersetzung = 2;
                // Ownership passes to the joint. The pointer is released and wrapped again because
                // the setter takes it as a TModul.
                joint->SetRunAntrieb1(std::unique_ptr<TModul>(made.release()));
            } else {
                joint->SetAlfa(0.3);
            }
        }
        TFormModel& f = Form(Open({joint}));
        // The current angle and the angle field are there but not shown.
        ASSERT_TRUE(f.IndexOf("LpAktWinkel") && f.IndexOf("CpWinkel"));
        // The fatal check before this proves that both controls exist, so a false result here
        // really means that they are not shown.
        EXPECT_FALSE(Shown(f, "LpAktWinkel"));
        EXPECT_FALSE(Shown(f, "CpWinkel"));
        // Nothing was edited. Applying the untouched form must neither write back a stale angle
        // over the crank's nor disturb the angle of a joint without one.
        joint->EdiModulOk();
        EXPECT_NEAR(joint->Alfa(), c.expectedAlfa, 1e-12);
        if (c.crank) {
            EXPECT_NEAR(joint->EditAlfa, 1.0, 1e-12);
        }
    }
}

// ---- value panels --------------------------------------------------------------------------------

TEST_F(MaterialFormsTest, ValuePanelsOfferTheirElementsFormatsInTheirUnits) {
    auto* gen = Place<TElGenerator>("Gen");
    auto* marker = Place<TElMarker>("M");
    // One row for each value panel: the element that owns it, whether the LREAL format is offered,
    // and the set of units it must use.
    struct Case {
        TEl* el;
        const char* panel;
        bool realOffered;  // LREAL (the fourth format button)
        TUnitSetType units;
    };
    const Case cases[] = {
        {gen, "ValPBarCode", false, usZahlDigitSet},
        {marker, "ValPShift", true, usWayDigitSet},
        {marker, "ValPDistance", true, usWayDigitSet},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.panel);
        TFormModel& f = Form(Open({c.el}));
        auto& p = f.Control<IntfPanelModel>(c.panel);
        // Fatal, because the next line binds a reference through this pointer.
        ASSERT_NE(p.FOwnerPanel, nullptr) << "a value signal stands in a value panel";
        ValuePanelModel& vp = *p.FOwnerPanel;
        EXPECT_EQ(vp.Scale().UnitsSetType(), c.units);
        for (TAmorphType t : {atSWord, atSDWord, atSingle}) EXPECT_TRUE(vp.AllowedAmorphs().Contains(t));
        EXPECT_EQ(vp.AllowedAmorphs().Contains(atReal), c.realOffered);
        // "use" enables the formats the signal may have, and only those.
        if (p.GetPanelUsed()) p.UseButtonClick();
        // The button toggles. The line before switches a used panel off, so this click leads to
        // the used state from either start: used goes off and on again, unused goes straight on.
        p.UseButtonClick();
        ASSERT_TRUE(p.GetPanelUsed());
        EXPECT_TRUE(vp.FormatGroup().Enabled());
        EXPECT_TRUE(vp.FormatGroup().RaBuByIdx(0)->Enabled);
        // Index 3 is the LREAL button. The group as a whole is enabled in every row, so a format
        // the signal may not have must stay disabled on its own.
        EXPECT_EQ(vp.FormatGroup().RaBuByIdx(3)->Enabled, c.realOffered);
        c.el->EdiModulCancel();
    }
}

// ---- boxes, stickers -----------------------------------------------------------------------------

TEST_F(MaterialFormsTest, APultBoxOffersMovingWithoutChildrenAndSpielSteinIsUndoable) {
    auto* box = Place<TElKastTransp>("K");
    TFormModel& f = Form(Open({box}));
    EXPECT_FALSE(Shown(f, "CbOhneKinder"));
    Tick(f, "CbPult", true);
    // Ticking the box reveals the option in the open form, before OK. Both ticks of this test are
    // then taken back by a single UnDo.
    EXPECT_TRUE(Shown(f, "CbOhneKinder"));
    Tick(f, "CbSpielStein", true);
    box->EdiModulOk();
    EXPECT_TRUE(box->FIstSpielStein);
    UnDoList().UnDo();
    EXPECT_FALSE(box->FIstSpielStein);
    EXPECT_FALSE(box->FIstPult);
}

TEST_F(MaterialFormsTest, AFreeStickerSaysNixAndWhatItSticksToIsOneUndoStep) {
    auto* s = Place<TElSticker>("St");
    TFormModel& f = Form(Open({s}));
    EXPECT_EQ(f.Control<TextLabelModel>("EpSticked").Text(), "nix");
    Tick(f, "CBStatiks", true);
    Tick(f, "CBDynamiks", false);
    s->EdiModulOk();
    EXPECT_TRUE(s->StickSet.Has(stStatiks));
    EXPECT_FALSE(s->StickSet.Has(stDynamiks));
    UnDoList().UnDo();
    // A new sticker has an empty set, so the undo has to remove what the form added and not just
    // swap one entry for the other.
    EXPECT_EQ(s->StickSet, TStickSet{});
    // "-> Frei" lets go of what it holds: the origin is its father again.
    auto* box = Place<TElKasten>("Box");
    {
        // Father and Sticked are set together, the state in which the button below must find the
        // sticker. It has to reset both, the father to the origin and Sticked to null.
        TUnDoBlockScope quiet;
        s->EdiChangeVater(box);
        s->Sticked = box;
    }
    TFormModel& g = Form(Open({s}));
    EXPECT_EQ(g.Control<TextLabelModel>("EpSticked").Text(), "Box");
    // Acts on the element immediately and refreshes the label in the same form; OK is not needed.
    g.Click(*g.IndexOf("BOrigin"));
    EXPECT_EQ(s->FVater, Ursprung());
    EXPECT_EQ(s->Sticked, nullptr);
    EXPECT_EQ(g.Control<TextLabelModel>("EpSticked").Text(), "nix");
}

TEST_F(MaterialFormsTest, AMarkerUnderAnythingButAGeneratorCannotStartWithItsFathersDyns) {
    auto* gen = Place<TElGenerator>("Gen");
    auto* box = Place<TElKasten>("Box");
    struct Case {
        TElStatik* vater;
        bool offered;
    };
    for (const Case c : {Case{box, false}, Case{gen, true}}) {
        SCOPED_TRACE(c.vater->GetElName());
        auto* marker = Place<TElMarker>("M");
        {
            TUnDoBlockScope quiet;
            marker->EdiChangeVater(c.vater);
            // The flag is set under both fathers. Under the box the form must still show it
            // disabled and unchecked, although the element holds true; under the generator it is
            // enabled and shown as checked.
            marker->FGenVaterStartet = true;
        }
        TFormModel& f = Form(Open({marker}));
        EXPECT_EQ(Enabled(f, "cbGenVaterStartet"), c.offered);
        EXPECT_EQ(f.Control<ChickBoxModel>("cbGenVaterStartet").State() == TCheckState::Checked, c.offered);
        marker->EdiModulCancel();
    }
}

// Counts the locations shown.
struct ShownLocations : korvex::ILocationNavigator {
    // Registers itself as the navigator for as long as it lives. The destructor takes the pointer
    // out again, so the global setting never refers to an object that has left the test's scope.
    ShownLocations() { korvex::SetLocationNavigator(this); }
    ~ShownLocations() override { korvex::SetLocationNavigator(nullptr); }
    void Show(TLocation&) override { ++Shown; }
    void CloseOk(TLocation&) override {}
    void CloseCancel(TLocation&) override {}
    int Shown = 0;
};

TEST_F(MaterialFormsTest, ACamIsMadeAtTheSwitchOnItsNearestFixedAncestorForOneSwitchOnly) {
    ShownLocations shown;
    auto* carrier = Place<TElKasten>("Traeger");
    // The switch gets a position and a size unlike the defaults, so the cam can be seen to have
    // copied both.
    auto* sw = Place<TElEndS>("ES", {10000, 20000, 0}, {30000, 40000, 50000});
    auto* other = Place<TElEndS>("ES2");
    {
        TUnDoBlockScope quiet;
        sw->EdiChangeVater(carrier);
    }
    {
        TFormModel& f = Form(Open({sw}));
        // The switch has a father, but the carrier is not fixed yet and so does not count. Once it
        // is fixed, a newly opened form names it.
        EXPECT_EQ(f.Control<TextLabelModel>("EpWirdBefestigtAn").Text(), "nicht zugeordnet");
        sw->EdiModulCancel();
    }
    carrier->SetEdiFixed(true);
    TFormModel& f = Form(Open({sw}));
    EXPECT_EQ(f.Control<TextLabelModel>("EpWirdBefestigtAn").Text(), "Traeger");
    const int32_t steps = UnDoList().UnDoIndex();
    // The cam is made by the click itself as one undo step, independent of how the form is closed
    // later.
    f.Click(*f.IndexOf("BErzeugeNase"));
    EXPECT_EQ(UnDoList().UnDoIndex(), steps + 1);
    TElNase2* cam = nullptr;
    // The variable is overwritten in every round, so it ends up with the last entry of the list,
    // or null if that entry is no TElNase2.
    for (TEl* e : korvex::SensorLists().NasenListe) cam = dynamic_cast<TElNase2*>(e);
    ASSERT_NE(cam, nullptr);
    EXPECT_EQ(cam->GetAbsPos(), sw->GetAbsPos());
    EXPECT_EQ(cam->FSize, sw->FSize);
    // The cam hangs on the fixed carrier and not on the switch, though it shares the position and
    // size of the switch.
    EXPECT_EQ(cam->FVater, carrier);
    EXPECT_EQ(shown.Shown, 1) << "its location is shown";
    sw->EdiModulCancel();
    UnDoList().UnDo();
    // Undoing the creation does not free the cam. It stays in memory marked by this flag, which is
    // why the pointer may still be read here.
    EXPECT_TRUE(cam->FModulIsUnTot);
    // Several switches: the group is not offered.
    TFormModel& g = Form(Open({sw, other}));
    EXPECT_FALSE(Enabled(g, "BErzeugeNase"));
    EXPECT_FALSE(Enabled(g, "EpWirdBefestigtAn"));
}

TEST_F(MaterialFormsTest, AProductsBarcodeStaysEditableWhileThePlantRuns) {
    TElDynamik* dyn = MakeProduct({500000, 500000, 50000});
    TFormModel& f = Form(Open({dyn}));
    EXPECT_EQ(f.Decl().FormClass, "TDynEditForm");
    // Simulates the running plant: the position is locked while the barcode stays open. Running is
    // switched off again before the value is typed, so the stored 4711 tests the ordinary way
    // through OK.
    f.FollowRun(true);
    EXPECT_TRUE(Enabled(f, "ValPBarCode"));
    EXPECT_FALSE(Enabled(f, "VpPosition"));
    f.FollowRun(false);
    Type(f, "ValPBarCode", 4711);
    dyn->EdiModulOk();
    EXPECT_EQ(dyn->DynBaseData.DynKennung, 4711);
}

// ---- kept with the plant -------------------------------------------------------------------------

TEST_F(MaterialFormsTest, FormEditsAreKeptWhenThePlantIsSavedAndLoaded) {
    TElFBand* belt = Place<TElFBand>("Band");
    auto* hook = Place<TElHaken>("Haken");
    {
        TFormModel& f = Form(Open({belt}));
        f.Control<FBandRichtungModel>("EditRichtung").SetDirection(fdUp);
        Tick(f, "CbStark", true);
        Tick(f, "CbNoGlide", true);
        belt->EdiModulOk();
    }
    {
        TFormModel& f = Form(Open({hook}));
        // Index 2 is stSchalter, the type looked for again after loading.
        f.Control<TypComboBoxModel>(bitform::Typ).UserSelect(2);
        Tick(f, "cbIgnoreY", true);
        hook->EdiModulOk();
    }
    bool sawBelt = false, sawHook = false;
    // From here on the elements are those that the load returned. They are found by class, the
    // belt also by its name, and the pointers from before the save are no longer used.
    for (TEl* el : StoreClearLoad()) {
        if (auto* b = dynamic_cast<TElFBand*>(el); b && b->GetElName() == "Band") {
            sawBelt = true;
            EXPECT_EQ(b->FEckRVect, (TVect{0, 1, 0}));
            EXPECT_TRUE(b->FFStark);
            EXPECT_TRUE(b->FRunNoGlide);
        }
        if (auto* h = dynamic_cast<TElHaken*>(el)) {
            sawHook = true;
            EXPECT_EQ(h->FTyp, stSchalter);
            EXPECT_TRUE(h->FIgnoreY);
        }
    }
    // Without these two flags the test would pass if loading returned neither element, because the
    // checks inside the loop would simply not run.
    EXPECT_TRUE(sawBelt);
    EXPECT_TRUE(sawHook);
}

// ---- chain -----------------------------------------------------------------------------------------

class ChainFormTest : public MaterialFormsTest {
protected:
    // Builds a chain with two nodes, 0.1 m and 0.9 m along it. The undo list is emptied at the
    // end, so the tests start without the steps of building it.
    TElKette* MakeChain() {
        auto* k = korvex::CreateElement<TElKette>();
        k->SetElName("Kette");
        for (int32_t offset : {100000, 900000}) {
            auto* n = korvex::CreateElement<TElKnoten>();
            // The node has to leave the father it got on creation before it becomes the chain's
            // son. The chain is then also made its run master.
            n->UnlinkFromVater();
            k->NewSohn(n);
            n->SetRunMaster(k);
            n->HOffset_my = offset;
        }
        // Comes after the loop, because the nodes and their offsets must be there first.
        k->DefineHotspot();
        UnDoList().Clear();
        return k;
    }
};

TEST_F(ChainFormTest, TheHotSpotFieldPlacesTheNodesAndTheNodePageSpreadsThem) {
    TElKette* k = MakeChain();
    TFormModel& f = Form(Open({k}));
    // The chain's length of 2 m is the upper limit.
    EXPECT_DOUBLE_EQ(f.Control<ComPanelModel>("CpHotSpot").MaxVal(), 2.0);
    Type(f, "CpHotSpot", 0.3);
    EXPECT_EQ(k->HPoint_my, 300000) << "the hot spot acts before OK";
    // The first node's offset of 100000 plus the hot spot of 300000 puts it at x = 400000.
    EXPECT_EQ(k->NullKnoten()->FAbsPos, (TVect{400000, 100000, 0}));
    auto& grid = f.Control<TavuStringGridModel>("NsgKnoten");
    // The grid counts the nodes from 1 and shows their offsets in millimetres, so 100000
    // micrometres read as 100. The fixed rows are skipped to get past the heading.
    EXPECT_EQ(grid.Row(grid.FixedRows()), (std::vector<std::string>{"1", "100"}));
    EXPECT_EQ(grid.Row(grid.FixedRows() + 1), (std::vector<std::string>{"2", "900"}));
    // Sets where the first node goes; the button then spaces the nodes evenly over the 2 m chain.
    // Two nodes are 2.0 / 2 = 1 m apart, which gives 250000 and 1250000.
    f.Control<ComPanelModel>("CpErsterKnoten").SetWert_SI(0.25);
    f.Click(*f.IndexOf("BVerteilen"));
    const std::vector<TElKnoten*> nodes = k->Knoten();
    ASSERT_EQ(nodes.size(), 2u);
    EXPECT_EQ(nodes[0]->HOffset_my, 250000);
    EXPECT_EQ(nodes[1]->HOffset_my, 1250000);
    EXPECT_EQ(grid.Row(grid.FixedRows() + 1), (std::vector<std::string>{"2", "1250"}));
    f.Click(*f.IndexOf("BPositionToNull"));
    EXPECT_EQ(k->HPoint_my, 0);
    EXPECT_EQ(k->HPointOhneMod_my, 0);
    k->EdiModulOk();
}

TEST_F(ChainFormTest, TheNodeFormTakesATypedOffsetAsAnUndoStep) {
    TElKette* k = MakeChain();
    TElKnoten* n = k->Knoten().front();
    TFormModel& f = Form(Open({n}));
    EXPECT_EQ(f.Decl().FormClass, "TKnotenForm");
    // The value is entered without reporting a change, so it must be picked up when OK is pressed.
    // 0.6 m becomes an offset of 600000.
    f.Control<ComPanelModel>("CpHotSpot").SetWert_SI(0.6);
    n->EdiModulOk();
    EXPECT_EQ(n->HOffset_my, 600000);
    EXPECT_EQ(n->FAbsPos, (TVect{600000, 200000, 0})) << "the chain placed the node";
    UnDoList().UnDo();
    EXPECT_EQ(n->HOffset_my, 100000);
}

TEST_F(ChainFormTest, ASegmentOpensItsChainsFormAndItsOwnEditorOnRequest) {
    TElKette* k = MakeChain();
    TElSegment* s = k->GetLin(1);
    // Starting the edit on the segment opens the form on the chain, so it is the chain that has to
    // be closed again before EditSelf opens the segment's own.
    s->EdiModulStart(nullptr);
    EXPECT_TRUE(k->ModulEditMask) << "a segment is edited through its chain";
    k->EdiModulCancel();
    s->EditSelf();
    ASSERT_TRUE(s->ModulEditMask);
    TFormModel& f = Form(*s);
    EXPECT_EQ(f.Decl().FormClass, "TSegmentForm");
    s->EdiModulCancel();
}

// ---- monorail --------------------------------------------------------------------------------------

TEST_F(MaterialFormsTest, TheMonorailFormsTakeTypedValuesThroughTheirSettersWithUndo) {
    auto* t = korvex::CreateElement<TElElektroHaengeBahn>();
    t->ResizeLin({0, 0, 0}, {2000000, 0, 0});
    // The track is 2 m long and starts at 10, so the automatic end is 10 + 2 = 12. That is the
    // value the undo has to restore.
    t->SetStartPosition_SI(10);
    UnDoList().Clear();
    {
        TFormModel& f = Form(Open({t}));
        EXPECT_FALSE(Enabled(f, "CpEndePosition")) << "automatic end";
        // Switching the automatic off frees the end field. An end of 14 then gives a length of 14
        // - 10 = 4, whatever the 2 m between the drawn points say.
        Tick(f, "CbEndeAutomatisch", false);
        f.Control<ComPanelModel>("CpEndePosition").SetWert_SI(14);
        t->EdiModulOk();
    }
    EXPECT_FALSE(t->FEndeAutomatisch);
    EXPECT_DOUBLE_EQ(t->EndePosition_SI(), 14);
    EXPECT_DOUBLE_EQ(t->EHB_Length_SI(), 4);
    UnDoList().UnDo();
    EXPECT_TRUE(t->FEndeAutomatisch);
    EXPECT_DOUBLE_EQ(t->EndePosition_SI(), 12);

    auto* b = korvex::CreateElement<TElElektroHaengeBogen>();
    UnDoList().Clear();
    {
        TFormModel& f = Form(Open({b}));
        f.Control<ComRadioGroupModel>("GbBogenRichtung").UserClick(11);  // the eighth circle from 45 degrees, clockwise
        b->EdiModulOk();
    }
    EXPECT_EQ(b->FEhbType, (TEhbType{ehbEightCircle, e1h045, eh2n, 0}));
    UnDoList().UnDo();
    // The choice of one button replaced the circle and both end kinds together, so the undo has to
    // return all parts to those of a new bow.
    EXPECT_EQ(b->FEhbType, (TEhbType{ehbQuarterCircle, eh1Cent00, eh2Xp, 0}));

    auto* g = korvex::CreateElement<TElGehaenge>();
    UnDoList().Clear();
    {
        TFormModel& f = Form(Open({g}));
        f.Control<ComPanelModel>("CpSchaltFern_SI").SetWert_SI(2.5);
        g->EdiModulOk();
    }
    EXPECT_DOUBLE_EQ(g->FSchaltFern_SI, 2.5);
    UnDoList().UnDo();
    EXPECT_DOUBLE_EQ(g->FSchaltFern_SI, 3.0);
}


// ---- product changers ----------------------------------------------------------------------------

TEST_F(MaterialFormsTest, ConverterFormKeepsTheAngleAtMost45DegreesAndTheChangeBoxAsOneStep) {
    auto* c = Place<TElDynConvert2>("Conv");
    UnDoList().Clear();
    // Angles above 45 degrees are cut to 45, so 60 is stored as 45, while the limit itself and 30
    // are kept. The same converter runs through all rows, so each one overwrites the result of the
    // row before.
    struct Case {
        double typedDeg, storedDeg;
    } cases[] = {{30, 30}, {60, 45}, {45, 45}};
    for (const Case& k : cases) {
        TFormModel& f = Form(Open({c}));
        f.Control<ComPanelModel>("CpMaxWinkel").SetWert_SI(k.typedDeg * std::numbers::pi / 180);
        c->EdiModulOk();
        // The element stores the cosine of the angle and not the angle, about 0.707 for 45
        // degrees, so the check has to turn it back.
        EXPECT_NEAR(std::acos(c->CosMaxWinkel) * 180 / std::numbers::pi, k.storedDeg, 1e-9) << k.typedDeg;
    }
    {
        TFormModel& f = Form(Open({c}));
        EXPECT_FALSE(Enabled(f, "CpMaxWinkel")) << "no angle for ->Dreh-Dynamik";
        EXPECT_FALSE(Enabled(f, "GbVisibilityWert")) << "the choices wait for the check box";
        Tick(f, "GbVisibility", true);
        EXPECT_TRUE(Enabled(f, "GbVisibilityWert"));
        f.Control<ComRadioGroupModel>("GbVisibilityWert").UserClick(0);  // "Unsichtbar machen "
        c->EdiModulOk();
    }
    // A change consists of two parts: the flag says that the property is to be changed at all, and
    // the data holds the value it gets.
    EXPECT_TRUE(c->FEigen.Chg->Get(ChgInVisible));
    EXPECT_TRUE(c->FEigen.Data.DynInVisible);
    // Undo takes back the change flag with the value.
    UnDoList().UnDo();
    EXPECT_FALSE(c->FEigen.Chg->Get(ChgInVisible));
    EXPECT_FALSE(c->FEigen.Data.DynInVisible);
}

// The stacker's change boxes for turnable products: each sets its flag and value as one
// step, and a reopened form shows what is stored (the centre points too).
TEST_F(MaterialFormsTest, StackerTurnableChangeBoxesStoreFlagAndValueAndShowThemAgain) {
    auto* st = Place<TElStacker>("Stapler");
    // Holds a pointer to a member, so that one loop body can read a different bool of the base
    // data in each row. The choices of a box are found by adding "Wert" to its name.
    struct Case {
        const char* box;
        TChgFlag flag;
        bool TDynBaseData::*field;
    } cases[] = {{"GbOnlyZ", ChgOnlyZ, &TDynBaseData::DynOnlyZ},
                 {"GbEdgePoints", ChgEdgePoints, &TDynBaseData::DynEdgePoints},
                 {"GbCenterPoints", ChgCenterPoints, &TDynBaseData::DynCenterPoints}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.box);
        UnDoList().Clear();
        {
            TFormModel& f = Form(Open({st}));
            EXPECT_FALSE(Enabled(f, std::string(c.box) + "Wert")) << "the choices wait for the check box";
            Tick(f, c.box, true);
            f.Control<ComRadioGroupModel>(std::string(c.box) + "Wert").UserClick(0);  // the "on" choice
            st->EdiModulOk();
        }
        // This reference is used again after the second form and after the undo, so it relies on
        // the stacker keeping the same base data object all the time.
        TDynBaseData& b = *st->GetGenBaseData();
        EXPECT_TRUE(b.PChgDat->Get(c.flag));
        EXPECT_TRUE(b.*c.field);
        {
            TFormModel& f = Form(Open({st}));
            EXPECT_EQ(f.Control<ChickBoxModel>(c.box).State(), TCheckState::Checked);
            EXPECT_EQ(f.Control<ComRadioGroupModel>(std::string(c.box) + "Wert").ItemIndex(), 0);
            st->EdiModulCancel();
        }
        UnDoList().UnDo();
        EXPECT_FALSE(b.PChgDat->Get(c.flag));
        EXPECT_FALSE(b.*c.field);
    }
}

TEST_F(MaterialFormsTest, ChangerFormsTakeTheirSettings) {
    auto* w = Place<TElKuehlSternWender>("Stern");
    {
        TFormModel& f = Form(Open({w}));
        f.Control<NumPanelModel>("NpAnzahlArme").SetNumData(120);
        w->EdiModulOk();
    }
    EXPECT_EQ(w->AnzahlArme, 120);
    // The step is derived from the number of arms: 360 / 120 = 3 degrees, and 360 / 80 = 4.5 after
    // the undo. Undo must therefore restore both, not just the count.
    EXPECT_NEAR(w->AlfaStep, 2 * std::numbers::pi / 120, 1e-15) << "the arm step follows the arms";
    UnDoList().UnDo();
    EXPECT_EQ(w->AnzahlArme, 80);
    EXPECT_NEAR(w->AlfaStep, 2 * std::numbers::pi / 80, 1e-15);

    auto* m = Place<TElDynMover>("Mover");
    {
        TFormModel& f = Form(Open({m}));
        EXPECT_FALSE(Enabled(f, "IpExitBlocked")) << "only for a jam tunnel";
        Tick(f, "CbStauTunnel", true);
        EXPECT_TRUE(Enabled(f, "IpExitBlocked"));
        // Only the Y alignment is clicked, its first choice being tb2None. The X alignment must
        // keep tb2Mit, which shows that the two controls do not write over each other.
        f.Control<ComRadioGroupModel>("FeatureBuendigCtrlY").UserClick(0);
        m->EdiModulOk();
    }
    EXPECT_TRUE(m->FStautunnel);
    EXPECT_EQ(m->FBuendig->FBuendigY, tb2None);
    EXPECT_EQ(m->FBuendig->FBuendigX, tb2Mit);

    auto* t = Place<TElTeiler>("Teiler");
    {
        TFormModel& f = Form(Open({t}));
        f.Control<NumPanelModel>("EditDivZ").SetNumData(4);
        Tick(f, "CBExplosion", true);
        t->EdiModulOk();
    }
    EXPECT_EQ(t->FDivZ, 4);
    EXPECT_TRUE(t->FExplosion);
}

// A sleeper is drawn as a box: its form offers no line, bow, wedge or path picture.
TEST_F(MaterialFormsTest, TheSleeperOffersNoLineBowWedgeOrPathPicture) {
    auto* s = Place<TElSleeper>("Schlaefer");
    TFormModel& f = Form(Open({s}));
    // Checked from both sides, so a form offering no pictures at all would fail as well.
    const TOrdinalSet offered = f.Control<ImageTypePanelModel>("StatImageTypePanel").GetAllowedImageTypes();
    for (TImageType0 t : {itLine, itBogen, itKeil, itMultiLine}) EXPECT_FALSE(offered.Contains(t)) << int(t);
    for (TImageType0 t : {itQuad, itZylinder, itPyramid}) EXPECT_TRUE(offered.Contains(t)) << int(t);
    s->EdiModulCancel();
}

// "Folge 3D-Center" checked on applying lets the 3D view draw its centre mark at once (which
// moves the cross there); an unchecked box asks nothing of the view.
TEST_F(MaterialFormsTest, ACrossSetToFollowGoesToThe3DCentreWhenApplied) {
    int drawn = 0;
    // The callback holds a reference to the local counter. It is replaced by an empty one at the
    // end of the test, so it is not called after the counter is gone.
    korvex::SetMitte3DJetzt([&drawn] { ++drawn; });
    auto* k = Place<TElKreuz>("Kreuz");
    // Starts with the unchecked box and counts anew in each round, so a drawing in the first round
    // cannot be mistaken for that of the second.
    for (const bool follow : {false, true}) {
        SCOPED_TRACE(follow);
        drawn = 0;
        TFormModel& f = Form(Open({k}));
        Tick(f, "CBFolge3DMitte", follow);
        k->EdiModulOk();
        EXPECT_EQ(k->FFolge3DMitte, follow);
        EXPECT_EQ(drawn, follow ? 1 : 0);
    }
    korvex::SetMitte3DJetzt({});
}

// The mover's path is edited line by line on "Linien": the list chooses the line that its
// pictures mark, the name and the vector are that line's, the line operations keep a last
// line, and the mark goes when the form closes.
TEST_F(MaterialFormsTest, TheMoverFormEditsItsPathLineByLine) {
    auto* m = Place<TElDynMover>("Mover");
    TFeatureVectPointList& path = *m->FMultiLine->FVectPoints;
    // The path stores points, so two lines need three. Point 0 is the start and point n is the end
    // of line n, which is why GetPoint(2) below belongs to the second line.
    ASSERT_EQ(path.Count(), 3) << "a new mover's path has two lines";
    TModul& form = Open({m});
    TFormModel& f = Form(form);
    const size_t list = *f.IndexOf("ListBoxLines");
    auto rows = [&] { return korvex::forms::GridRows(f.Control<TavuStringGridModel>("ListBoxLines")); };
    auto name = [&] { return f.Control<StringPanelModel>("EdName").Text(); };
    f.PageShown("TbLinien");
    EXPECT_EQ(rows(), (korvex::forms::TGridRows{{"0", "Line 1"}, {"1", "Line 2"}}));
    EXPECT_EQ(m->VisMarkedPolyLine(), 1) << "the panel shown marks its selected line";
    EXPECT_EQ(name(), "Line 1");
    f.RowEntered(list, 1);
    EXPECT_EQ(m->VisMarkedPolyLine(), 2);
    EXPECT_EQ(name(), "Line 2");
    TVect v{};
    f.Control<ComVectPanelModel>("VpRelativ").GetData_my(v);
    EXPECT_EQ(v, path.GetPoint(2)->FRelVect);

    // A typed name renames the selected line in the list.
    f.Control<StringPanelModel>("EdName").SetText("Auslauf");
    f.UserChanged(*f.IndexOf("EdName"));
    EXPECT_EQ(path.GetPoint(2)->FOneName, "Auslauf");
    EXPECT_EQ(rows()[1][1], "Auslauf");

    // A typed vector moves the line's end: the path's length follows.
    const double before = path.OverAllLength_SI();
    // Sets the value and then reports it, since the line is changed when the change is reported
    // and not when the form is applied.
    f.Control<ComVectPanelModel>("VpRelativ").SetData_my({0, 900000, 0});
    f.UserChanged(*f.IndexOf("VpRelativ"));
    EXPECT_EQ(path.GetPoint(2)->FRelVect, (TVect{0, 900000, 0}));
    EXPECT_GT(path.OverAllLength_SI(), before);

    // Divide halves the selected line and selects the second half; "<-" goes back.
    f.Click(*f.IndexOf("BDivide"));
    ASSERT_EQ(path.Count(), 4);
    EXPECT_EQ(path.GetPoint(2)->FRelVect, (TVect{0, 450000, 0}));
    EXPECT_EQ(m->VisMarkedPolyLine(), 3);
    EXPECT_EQ(rows().size(), 3u);
    f.Click(*f.IndexOf("BPrev"));
    EXPECT_EQ(m->VisMarkedPolyLine(), 2);
    f.Click(*f.IndexOf("BPrev"));
    f.Click(*f.IndexOf("BPrev"));
    EXPECT_EQ(m->VisMarkedPolyLine(), 1) << "the first line stays selected";

    // Delete removes lines down to the last one, which stays.
    for (int i = 0; i < 4; ++i) f.Click(*f.IndexOf("BDelete"));
    // Four clicks meet three lines: two of them delete, the rest must do nothing. The two points
    // left are the start and the end of the last line.
    EXPECT_EQ(path.Count(), 2);
    EXPECT_EQ(rows().size(), 1u);

    form.EdiModulCancel();
    EXPECT_EQ(m->VisMarkedPolyLine(), -1) << "no line stays marked after the form";
}

// In a multi-selection the lines are not edited; the side-part settings still reach both.
TEST_F(MaterialFormsTest, SeveralMoversShareTheirSidePartButNotTheirLines) {
    auto* a = Place<TElDynMover>("A");
    auto* b = Place<TElDynMover>("B", {0, 600000, 0});
    TModul& form = Open({a, b});
    TFormModel& f = Form(form);
    for (const char* c : {"ListBoxLines", "VpRelativ", "EdName", "BDivide", "BDelete", "BMakeBow"})
        EXPECT_FALSE(Enabled(f, c)) << c;
    // The fields for the side part wait for the check box even in a group, and they open as soon
    // as it is ticked, before OK.
    EXPECT_FALSE(Enabled(f, "VpSidePart")) << "only with a side part";
    Tick(f, "CbSidePart", true);
    EXPECT_TRUE(Enabled(f, "VpSidePart"));
    EXPECT_TRUE(Enabled(f, "VpPartKante"));
    form.EdiModulOk();
    EXPECT_TRUE(a->FMultiLine->GetHatSeitenTeil());
    EXPECT_TRUE(b->FMultiLine->GetHatSeitenTeil());
}

// The forms' titles: "Edit " and the class's name, the Part's own where it gives another,
// never a form's class name nor the element's name.
TEST_F(MaterialFormsTest, FormTitlesAreTheEditCaptionsOfTheirClasses) {
    struct Case {
        TEl* el;
        const char* caption;
    } cases[] = {{korvex::CreateElement<TElFBand>(), "Edit Förderband"},
                 {korvex::CreateElement<TElFBandArc>(), "Edit Arc-Förderband"},
                 {korvex::CreateElement<TElGenerator>(), "Edit Generator"},
                 {korvex::CreateElement<TElMangelTemp>(), "Edit Mangel"}};
    for (const Case& c : cases) {
        // All elements get the same name, so a title that took in the element's name would contain
        // "Band" where the expected one does not.
        c.el->SetElName("Band");
        EXPECT_EQ(FormCaption(TFormRegistry::Instance().FormFor(*c.el), *c.el), c.caption) << c.el->ZStreamName();
    }
}

TEST_F(MaterialFormsTest, TheRiderTrackFormsCancelPutsThePointsBackAndTheTransitionNamesItsTrack) {
    // Stream classes only: loaded from old plants, never offered; their forms still open.
    struct Case {
        TEl* el;
        const char* formClass;
        const char* caption;
    } cases[] = {{korvex::CreateElement<TElReiterBahn>(), "TReiterBahnForm", "Edit Reiterbahn"},
                 {korvex::CreateElement<TElReiter>(), "TReiterForm", "Edit Reiter"},
                 {korvex::CreateElement<TElUebergang>(), "TUebergangForm", "Edit Uebergang"}};
    for (const Case& c : cases) {
        // Compares the stream name with every type offered for new elements; none may match.
        for (const TModulTypeInfo& offered : TModulTypeRegistry::Instance().ElementTypes())
            EXPECT_NE(offered.StreamName, c.el->ZStreamName()) << "not offered";
        const TFormDecl& d = TFormRegistry::Instance().FormFor(*c.el);
        EXPECT_EQ(d.FormClass, c.formClass);
        EXPECT_EQ(FormCaption(d, *c.el), c.caption);
        for (const std::string& p : ValidateDecl(d, *c.el)) ADD_FAILURE() << p;
        TModul& m = Open({c.el});
        for (const std::string& u : Form(m).Unbound()) ADD_FAILURE() << u;
        m.EdiModulCancel();
    }

    auto* t = korvex::CreateElement<TElReiterBahn>();
    t->SetElName("Bahn1");
    t->ResizeLin({0, 0, 0}, {1000000, 0, 0});
    UnDoList().Clear();
    Open({t});
    // The track is turned from x to y while its form is open. Cancel has to restore the end point
    // and also the track type, which is lbSimpX for the original line along x.
    t->ResizeLin({0, 0, 0}, {0, 700000, 0});
    t->EdiModulUserCancel();
    EXPECT_FALSE(t->ModulEditMask);
    EXPECT_EQ(t->AbsEndPoint(), (TVect{1000000, 0, 0}));
    EXPECT_EQ(t->lbType, lbSimpX);

    auto* u = Place<TElUebergang>("U", {2000000, 0, 0}, {100000, 100000, 100000});
    // Opens the form afresh for each reading, because the track is changed in between. The text is
    // copied before the form closes, as the control belongs to the form.
    auto shown = [&] {
        TModul& m = Open({u});
        const std::string text = Form(m).Control<TextLabelModel>("EditUeberlappt").Text();
        m.EdiModulCancel();
        return text;
    };
    EXPECT_EQ(shown(), "Mit keinem");
    // At first the track ended at x = 1000000, far from the transition at 2000000. The new end
    // lies 50000 past the transition's position in x and y, inside its size of 100000, so the
    // reopened form has to name the track.
    t->ResizeLin({0, 0, 0}, {2050000, 50000, 0});
    EXPECT_EQ(shown(), "Bahn1");
}

}  // namespace
