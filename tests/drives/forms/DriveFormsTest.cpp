// The drive forms headless: every drive class opens a form derived from TAntrForm with its
// signals where the declaration puts them; the ramp page's follow rule, the limit swap and
// "Keine"; at most two drive forms open; the drive chooser of a belt as one undo step; and
// the rules of the type forms (modes, two speeds, wirings, converters, master list).
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "controls/IntfPanel.h"
#include "controls/StatePanels.h"
#include "controls/ValuePanels.h"
#include "controls/forms/FormControls.h"
#include "controls/forms/FormMask.h"
#include "controls/forms/FormRegistry.h"
#include "drives/AntrBase.h"
#include "drives/AntrChange.h"
#include "drives/AntriebClassList.h"
#include "drives/AntrGelenk.h"
#include "drives/AntrLinear.h"
#include "drives/AntrServo.h"
#include "drives/AntrSimpleFRQ.h"
#include "drives/AntrSpeedBit.h"
#include "drives/AntrSpeedWord.h"
#include "drives/AntrSynchron.h"
#include "drives/AntrTurnBit.h"
#include "drives/AntriebSewIPos.h"
#include "drives/forms/AntrForms.h"
#include "elements/material/ElFBand.h"
#include "plant/AnlageGlob.h"
#include "plant/ElGetrieben.h"
#include "plant/ModulFactory.h"
#include "plant/PlantLists.h"
#include "plant/UnDo.h"
#include "core/ScopeGuard.h"
#include "signals/IntfInfo.h"
#include "signals/Schnittstelle.h"
#include "support/Messages.h"
#include "support/PlantState.h"
#include "support/SignalState.h"
#include "support/Signals.h"

using namespace korvex::forms;
using namespace korvex::controls;

namespace {

using Reset = korvex::test::ResetScope<&korvex::test::ResetCoreState, &korvex::test::ResetPlantState,
                                       &korvex::test::ResetSignalState>;

// Shared ground of the tests. Each test builds elements with drives, opens a form without a
// window, finds its controls by name and acts on them as a user would, then compares the form with
// the drive before and after OK. The helpers are static and keep no state of their own; plant,
// undo list, selection and form registry are reached through global accessors, which is why every
// test starts and ends with a reset.
class DriveFormsTest : public ::testing::Test {
protected:
    // The reset comes first, so that registrations and the headless forms are put onto a clean
    // core, plant and signal state. Open and Ctl cast each mask to THeadlessFormMask, so without
    // InstallHeadlessForms no test could reach a control.
    void SetUp() override {
        Reset::Reset();
        korvex::RegisterMaterialClasses();
        RegisterBaseForms();
        RegisterDriveForms();
        // The registry is one instance for the whole process and may still hold the belt's form
        // from an earlier test or another registration. The form is therefore added only when Find
        // gives nothing, which keeps a single entry for the name.
        if (!TFormRegistry::Instance().Find("TElFBand"))
            TFormRegistry::Instance().Register("TElFBand", GetriebenFormDecl("TFBandForm", &TElFBand::AntrOk));
        InstallHeadlessForms();
    }
    // Undoes SetUp in reverse: the form maker is emptied before the plant and signal state are
    // reset.
    void TearDown() override {
        korvex::SetModulFormMaker({});
        Reset::Reset();
    }
    // Collects the message texts in the order they are given. A test can then ask that none came,
    // as the one over all drive classes does, or look at the latest one with Texts.back().
    korvex::test::RecordingMessages messages;

    // A belt whose first drive is of the class (made as the test's plant, no undo step).
    // An offered drive as the chooser sets it; one kept for plant files as a loaded plant has it.
    static void SetDrive(TElFBand& el, const std::string& drive) {
        // Whether the class list knows the name decides the way. TAntrSpeedBit is listed and goes
        // through ChangeAntrieb; TAntrWordD is not, so it is created directly and set as the
        // element's first drive.
        if (TAntriebClassList::Instance().Find(drive)) korvex::ChangeAntrieb(el, drive, {});
        else el.SetRunAntrieb1(korvex::CreateAntrieb(drive, &el, nullptr));
    }
    // With an empty drive name the belt keeps the drive it was created with, which the tests for a
    // new drive rely on. The undo list is cleared at the end, so a later UnDo can take back only
    // what the test itself did after this call.
    static TElFBand* Belt(const std::string& drive = {}, const std::string& name = "Band1") {
        TUnDoBlockScope quiet;
        auto* el = korvex::CreateElement<TElFBand>();
        el->SetElName(name);
        if (!drive.empty()) SetDrive(*el, drive);
        UnDoList().Clear();
        return el;
    }
    // A driven element (accepting every kind) with a drive of the class.
    static TAntrBase& DriveOf(const std::string& stream, const std::string& name = "El1") {
        // The names matter where a test reads a choice list, because the lists show element names;
        // elsewhere El1 will do. The cast is to a reference, so a drive that is not a TAntrBase
        // ends the test with std::bad_cast instead of handing on a null pointer.
        TUnDoBlockScope quiet;
        auto* el = korvex::CreateElement<TElGetrieben>();
        el->SetElName(name);
        korvex::ChangeAntrieb(*el, stream, {});
        UnDoList().Clear();
        return dynamic_cast<TAntrBase&>(*el->GetRunAntrieb1());
    }
    // Asks the element for its drive at each call. After a change of drive, an undo or a redo the
    // element may hold another drive object, so call this again instead of keeping an older
    // reference.
    static TAntrBase& Drive(TElGetrieben& el) { return dynamic_cast<TAntrBase&>(*el.GetRunAntrieb1()); }
    // EdiModulStart leaves the form in ModulEditMask, and OK or Cancel empties it again. The
    // returned model, like any control taken from it, is to be used only while that form is open;
    // after reopening, fetch both anew.
    static TFormModel& Open(TModul& m) {
        m.EdiModulStart(nullptr);
        return dynamic_cast<THeadlessFormMask&>(*m.ModulEditMask).Model();
    }
    // Needs a form open on m, since it goes through ModulEditMask. M has to be the control's model
    // type, for example ComPanelModel for a number with units or IntfPanelModel for a signal.
    template <class M>
    static M& Ctl(TModul& m, const std::string& name) {
        return dynamic_cast<THeadlessFormMask&>(*m.ModulEditMask).Model().Control<M>(name);
    }
    // Setting the value alone is not what a user does: DoUserChange runs the form's reaction to an
    // entry, such as the stop ramp following or two limits changing places. Values are in SI
    // units, so 90 degrees is passed as about 1.5708 whatever unit the panel shows.
    static void Type(ComPanelModel& c, double v) {
        c.SetWert_SI(v);
        c.DoUserChange();
    }
    static void Type(NumPanelModel& c, double v) {
        c.SetWert_SI(v);
        c.DoUserChange();
    }
    // Clicks the radio item of an ordinal.
    static void Choose(ComRadioGroupModel& r, const TFormModel& f, const std::string& name, int32_t ordinal) {
        // UserClick wants the position in the item list, while tests know the ordinal, and the two
        // differ as soon as a list leaves entries out. With items of ordinals 0, 2 and 5, ordinal
        // 5 is clicked as position 2. An ordinal that is not offered marks the test as failed but
        // lets it run on.
        const TControlDecl& d = *f.Decl().Find(name);
        for (size_t i = 0; i < d.Items.size(); ++i)
            if (d.Items[i].Ordinal == ordinal) return r.UserClick(static_cast<int32_t>(i));
        ADD_FAILURE() << name << " has no item " << ordinal;
    }
};

// ---- every drive class ----------------------------------------------------------------------------

TEST_F(DriveFormsTest, EveryDriveClassOpensItsTypeFormDerivedFromTheDriveForm) {
    // Runs over the class list itself, so a drive class added there is checked without touching
    // this test. The trace names the class in each failure of the loop.
    for (const TAntriebClassInfo& cls : TAntriebClassList::Instance().Items()) {
        SCOPED_TRACE(cls.StreamName);
        TAntrBase& d = DriveOf(cls.StreamName);
        // The registry hands out a declaration by reference, so comparing addresses tells whether
        // the drive got a form of its own or the general ModulFormDecl.
        const TFormDecl& decl = TFormRegistry::Instance().FormFor(d);
        EXPECT_NE(&decl, &ModulFormDecl()) << "the signals-only form";
        EXPECT_NE(decl.FormClass, "TAntrForm");
        for (const std::string& p : ValidateDecl(decl, d)) ADD_FAILURE() << p;
        // What TAntrForm gives every drive: its pages, the way back, OK refused while running.
        for (const char* page : {"TbAllgemein", "TbRampen", "TbLimits", "TbVar", "TbKommentar"})
            EXPECT_NE(decl.FindPage(page), nullptr) << page;
        EXPECT_NE(decl.Find("BElement"), nullptr);
        // The type's own controls stand on its pages, not on the shared VAR and comment pages.
        const TFormDecl shared = AntrFormDecl(cls.AntriebTyp);
        for (const TControlDecl& c : decl.Controls)
            if (!shared.Find(c.Name)) {
                EXPECT_TRUE(c.Page != "TbVar" && c.Page != "TbKommentar") << c.Name << " on " << c.Page;
            }
        EXPECT_FALSE(decl.OkWhileRunning);
        // The limit page only for the rotary kinds.
        EXPECT_EQ(!decl.Find(antr::Begrenzung + std::string(antr::Keine))->Hidden, ShowsLimits(cls.AntriebTyp));
        TFormModel& f = Open(d);
        for (const std::string& u : f.Unbound()) ADD_FAILURE() << u;
        // Every signal of the drive has its panel (shown, or on a page the type hides).
        const int32_t signals = d.FIntfInfos.Count();
        // Looks for a Signal control with the same index; hidden ones count too, because Shown is
        // not asked. Indexes 0 to 3 are left out: a drive with 7 signals is checked for 4, 5 and
        // 6, one with 4 or fewer not at all.
        for (int32_t i = 4; i < signals; ++i) {
            bool placed = false;
            for (const TFormControl& c : f.Controls())
                if (c.Decl->Kind == TControlKind::Signal && c.Decl->SignalIndex == i) placed = true;
            EXPECT_TRUE(placed) << "signal " << i << " has no panel";
        }
        d.EdiModulOk();
        EXPECT_FALSE(d.ModulEditMask);
    }
    // The text after the check is evaluated only when the check fails, and then Texts has at least
    // one entry, so front() is never called on an empty list.
    EXPECT_TRUE(messages.Texts.empty()) << messages.Texts.front();
    // Classes kept for old plant files open a drive form too.
    for (const TModulTypeInfo& info : TModulTypeRegistry::Instance().DriveTypes()) {
        const TFormDecl* decl = TFormRegistry::Instance().Find(info.StreamName);
        ASSERT_NE(decl, nullptr) << info.StreamName;
        EXPECT_NE(decl->FindPage("TbRampen"), nullptr) << info.StreamName;
    }
}

// The panels show the signals the type's controls name.
TEST_F(DriveFormsTest, TheTypeFormsSignalPanelsShowTheirDrivesSignals) {
    // The signal is given as a function because the drive does not exist yet when the table is
    // built. Each pass calls it with its own drive, and the cast inside picks the class that has
    // the signal. A lambda without captures converts to the plain function pointer.
    struct Case {
        const char* drive;
        const char* panel;
        TIntfInfo* (*signal)(TAntrBase&);
    };
    const Case cases[] = {
        {"TAntrSpeedBit", "IpForw", [](TAntrBase& d) { return dynamic_cast<TAntrSpeedBit&>(d).IntfVor; }},
        {"TAntrSpeedBit", "IpBackW", [](TAntrBase& d) { return dynamic_cast<TAntrSpeedBit&>(d).IntfZur; }},
        {"TAntrSpeedBit2", "IpSchalt", [](TAntrBase& d) { return dynamic_cast<TAntrSpeedBit2&>(d).IntfSpeed2; }},
        {"TAntrSpeedDriveRoll", "IpFast", [](TAntrBase& d) { return dynamic_cast<TAntrSpeedDriveRoll&>(d).IntfFast; }},
        {"TAntrTurnBit", "Ip3", [](TAntrBase& d) { return dynamic_cast<TAntrTurnBit&>(d).Intf3; }},
        {"TAntrTurnBit", "IpEsMax", [](TAntrBase& d) { return d.IntfEsMax; }},
        {"TAntrTurnBit", "IpVorEsMin", [](TAntrBase& d) { return d.IntfVorEsMin; }},
        {"TAntrSimpleFRQ", antr::RampeSignalStart, [](TAntrBase& d) { return dynamic_cast<TAntrSimpleFRQ&>(d).IntfRampe; }},
        {"TAntrSimpleFRQ", antr::RampeSignalStop,
         [](TAntrBase& d) { return dynamic_cast<TAntrSimpleFRQ&>(d).IntfRampDown; }},
        {"TAntrSimpleFRQ", "IpSpeedIst", [](TAntrBase& d) { return dynamic_cast<TAntrSimpleFRQ&>(d).IntfSpeedIst; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.drive) + " " + c.panel);
        TAntrBase& d = DriveOf(c.drive);
        Open(d);
        // Compares pointers: the panel has to hold this drive's own signal object, not merely one
        // with an equal name or address.
        EXPECT_EQ(Ctl<IntfPanelModel>(d, c.panel).IntfInfo(), c.signal(d));
        // Closes the form before the next pass opens another. Left open, the forms would pile up,
        // and the third one would confirm and close the oldest.
        d.EdiModulCancel();
    }
}

// ---- the ramp page ---------------------------------------------------------------------------------

TEST_F(DriveFormsTest, ANewDrivesStopRampFollowsTheStartRampUntilUnticked) {
    // No class is named, so this is the drive a new belt comes with, in its untouched state: ramp
    // kind time, and a stop ramp not in use.
    TElFBand* belt = Belt();
    TAntrBase& d = Drive(*belt);
    Open(d);
    auto& startA = Ctl<ComPanelModel>(d, antr::StartRampe);
    auto& stopA = Ctl<ComPanelModel>(d, antr::StopRampe);
    auto& wie = Ctl<ChickBoxModel>(d, antr::WieStart);
    EXPECT_TRUE(startA.Enabled());
    EXPECT_EQ(d.StartRampe.FRampWahl, rwTime);
    EXPECT_TRUE(wie.Checked());
    EXPECT_FALSE(stopA.Enabled());
    EXPECT_DOUBLE_EQ(stopA.GetWert_SI(), startA.GetWert_SI());
    // A start time typed: the acceleration is the speed over the time; the stop panel follows.
    auto& speed = Ctl<ComPanelModel>(d, std::string(antr::StartRampe) + antr::Speed);
    // Time is only a way of entering the ramp; what the drive stores is the acceleration. At a
    // ramp speed of 0.5 m/s, 2 s gives 0.25 m/s², and the stop panel shows the same 0.25 at once,
    // before any OK.
    Type(Ctl<ComPanelModel>(d, std::string(antr::StartRampe) + antr::Zeit), 2.0);
    EXPECT_NEAR(startA.GetWert_SI(), speed.GetWert_SI() / 2.0, 1e-9);
    EXPECT_DOUBLE_EQ(stopA.GetWert_SI(), startA.GetWert_SI());
    // Once unticked, the stop panel accepts its own value. The 4.0 typed afterwards must not reach
    // the start ramp, which is why its 2 s are checked again after OK.
    wie.UserSetState(TCheckState::Unchecked);
    EXPECT_TRUE(stopA.Enabled());
    Type(stopA, 4.0);
    d.EdiModulOk();
    EXPECT_TRUE(d.StopRampe.RampUse()) << "used on its own";
    EXPECT_DOUBLE_EQ(d.StopRampe.FA_SI, 4.0);
    EXPECT_NEAR(d.StartRampe.GetT_SI(), 2.0, 1e-9);
    // Ticked again, OK: the stop ramp follows the start ramp once more (the braking one).
    Open(d);
    // The box is looked up anew, as the one held in "wie" belonged to the form that the OK closed.
    Ctl<ChickBoxModel>(d, antr::WieStart).UserSetState(TCheckState::Checked);
    d.EdiModulOk();
    EXPECT_FALSE(d.StopRampe.RampUse());
    // The address is compared: while the stop ramp is not in use, braking works with the start
    // ramp object itself, so a later change of the start ramp acts on braking too.
    EXPECT_EQ(&d.BremsRampe(), &d.StartRampe);
}

// The form shows while its element is blocked in any direction.
TEST_F(DriveFormsTest, BlockiertIsMagentaWhileTheElementIsBlocked) {
    TElFBand* belt = Belt("TAntrSpeedBit");
    TAntrBase& d = Drive(*belt);
    Open(d);
    auto& blocked = Ctl<BooleanPanelModel>(d, "PGeblockt");
    // Takes the three flags one after the other through pointers to members. Each pass first
    // expects another colour, so the second and third also show that clearing the previous flag
    // takes the magenta back after a refresh.
    for (bool TElGetrieben::*flag : {&TElGetrieben::FBlock, &TElGetrieben::FBlockVor, &TElGetrieben::FBlockZur}) {
        blocked.RefreshMonitorVals();
        EXPECT_NE(blocked.Color(), 0xFF00FFu);
        belt->*flag = true;
        blocked.RefreshMonitorVals();
        EXPECT_EQ(blocked.Color(), 0xFF00FFu);
        belt->*flag = false;
    }
    d.EdiModulCancel();
}

// A stop ramp from the PLC: the panel is the signal's, "Wie Start-Rampe" off and locked.
TEST_F(DriveFormsTest, ARampSignalInUseLocksItsPanel) {
    TAntrBase& d = DriveOf("TAntrSimpleFRQ");
    TFormModel& f = Open(d);
    auto& stopSignal = Ctl<IntfPanelModel>(d, antr::RampeSignalStop);
    auto& startSignal = Ctl<IntfPanelModel>(d, antr::RampeSignalStart);
    // SetPanelUsed only sets the state; OnUseButtonChange then runs the reaction of the ramp page,
    // which unticks and locks the box and locks the panel. Both calls are needed to stand for a
    // click.
    stopSignal.SetPanelUsed(true);
    stopSignal.OnUseButtonChange();
    EXPECT_FALSE(Ctl<ChickBoxModel>(d, antr::WieStart).Checked());
    EXPECT_FALSE(Ctl<ChickBoxModel>(d, antr::WieStart).Enabled());
    EXPECT_FALSE(Ctl<ComPanelModel>(d, antr::StopRampe).Enabled());
    startSignal.SetPanelUsed(true);
    startSignal.OnUseButtonChange();
    EXPECT_FALSE(Ctl<ComPanelModel>(d, antr::StartRampe).Enabled());
    // The kind of ramp can still be chosen with both ramps coming from the PLC, since it also
    // decides the unit in which those signals are read.
    EXPECT_TRUE(Ctl<ComRadioGroupModel>(d, antr::RampWahl).Enabled());
    (void)f;
    d.EdiModulCancel();
}

// A ramp typed as the fixed value of an unused ramp signal is a ramp of the chosen kind for
// its panel: a time or a way gives the acceleration at the panel's speed.
TEST_F(DriveFormsTest, ARampTypedIntoARampSignalIsTakenByItsPanel) {
    struct Case {
        TRampWahl kind;
        const char* signal;
        const char* panel;
        double typed;
    };
    const Case cases[] = {
        {rwTime, antr::RampeSignalStart, antr::StartRampe, 2.0},
        {rwWay, antr::RampeSignalStart, antr::StartRampe, 0.5},
        {rwBesch, antr::RampeSignalStop, antr::StopRampe, 3.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.signal + std::string(" ") + std::to_string(c.kind));
        TAntrBase& d = DriveOf("TAntrSimpleFRQ");
        {
            // The kinds are set before the form opens, so the panels start in them. The scope
            // keeps this preparation out of the undo list.
            TUnDoBlockScope quiet;
            d.StartRampe.SetRampWahl(c.kind);
            d.StopRampe.SetRampWahl(c.kind);
        }
        Open(d);
        // The stop ramp of its own, so that its panel is not the start panel's copy.
        Ctl<ChickBoxModel>(d, antr::WieStart).UserSetState(TCheckState::Unchecked);
        auto& signal = Ctl<IntfPanelModel>(d, c.signal);
        ASSERT_NE(signal.FCpValue, nullptr) << "a ramp value stands in a value panel";
        // The signal is not used, so its value field holds a fixed value. DoUserChange passes the
        // number on to the ramp panel, which takes it as a time, a way or an acceleration
        // according to the kind.
        signal.FCpValue->SetWert_SI(c.typed);
        signal.FCpValue->DoUserChange();
        const double v = Ctl<ComPanelModel>(d, std::string(c.panel) + antr::Speed).GetWert_SI();
        // Worked out from v = a·t and s = v²/(2a). At a speed of 0.5 m/s, 2 s gives 0.25, a way of
        // 0.5 m gives 0.25 · 0.5 / 0.5 = 0.25, and the third kind takes the typed 3.0 as it is.
        const double a = c.kind == rwTime ? v / c.typed : c.kind == rwWay ? v * v * 0.5 / c.typed : c.typed;
        EXPECT_NEAR(Ctl<ComPanelModel>(d, c.panel).GetWert_SI(), a, 1e-9);
        d.EdiModulOk();
        // Turned into a std::string so that the texts are compared; two plain char pointers would
        // be compared by address.
        const TRampe& taken = std::string(c.panel) == antr::StartRampe ? d.StartRampe : d.StopRampe;
        EXPECT_NEAR(taken.FA_SI, a, 1e-9);
    }
}

// The ramps from the PLC are read in the unit of the kind chosen, the used one's value too.
TEST_F(DriveFormsTest, TheRampKindChosenGivesBothRampSignalsItsUnits) {
    TAntrBase& d = DriveOf("TAntrSimpleFRQ");
    TFormModel& f = Open(d);
    auto& start = Ctl<IntfPanelModel>(d, antr::RampeSignalStart);
    auto& stop = Ctl<IntfPanelModel>(d, antr::RampeSignalStop);
    ASSERT_TRUE(start.FOwnerPanel && stop.FOwnerPanel);
    // Only the start signal is put into use. Below, the scale's unit is therefore expected on both
    // signals, but the unit of the value on this one alone.
    start.UseButtonClick();
    ASSERT_TRUE(start.GetPanelUsed());
    struct Case {
        TRampWahl kind;
        TUnitSetType digits, value;
    };
    // Time comes last, so that it is checked as a change back from another kind. The scale takes a
    // unit per digit and the value the plain unit, which is why each case names two unit sets.
    for (const Case c : {Case{rwWay, usWayDigitSet, usWaySet}, Case{rwBesch, usBeschDigitSet, usBeschSet},
                         Case{rwTime, usTimeDigitSet, usTimeSet}}) {
        SCOPED_TRACE(c.kind);
        Choose(Ctl<ComRadioGroupModel>(d, antr::RampWahl), f, antr::RampWahl, c.kind);
        EXPECT_EQ(start.FOwnerPanel->Scale().UnitsSetType(), c.digits);
        EXPECT_EQ(stop.FOwnerPanel->Scale().UnitsSetType(), c.digits);
        EXPECT_EQ(start.FCpValue->UnitsSetType(), c.value) << "the used signal's value";
    }
    d.EdiModulCancel();
}

// The VAR page's CPU: the main CPU or an external-CPU element, one undo step.
TEST_F(DriveFormsTest, TheVarPagesCpuIsTheElementsAndItsChangeOneUndoStep) {
    TAntrBase& d = DriveOf("TAntrSpeedBit", "Band");
    TElFBand* cpu = Belt({}, "Extern");
    // The list is filled by hand because this belt is merely named as an external CPU. It is taken
    // out again at the end, so the list does not go on pointing to it.
    PlantLists().CpuElementList.AddModul(cpu);
    Open(d);
    auto& combo = Ctl<ElemChoiceModel>(d, "ComboCpu");
    std::vector<std::string> names;
    for (const auto& it : combo.Items()) names.push_back(it.Text);
    EXPECT_EQ(names, (std::vector<std::string>{"=== Haupt CPU ===", "Extern"}));
    EXPECT_EQ(combo.ItemIndex(), 0) << "the main CPU";
    combo.UserSelect(1);
    // Read after the selection and before OK, so the difference of one counts what OK records. The
    // drive has no CPU setting of its own here: the step changes the owner element, and nullptr
    // there stands for the main CPU.
    const int32_t before = UnDoList().UnDoIndex();
    d.EdiModulOk();
    EXPECT_EQ(UnDoList().UnDoIndex(), before + 1);
    EXPECT_EQ(d.OwnerEl->GetCPU(), cpu) << "a drive's CPU is its element's";
    UnDoList().UnDo();
    EXPECT_EQ(d.OwnerEl->GetCPU(), nullptr);
    UnDoList().ReDo();
    EXPECT_EQ(d.OwnerEl->GetCPU(), cpu);
    PlantLists().CpuElementList.RemoveModul(cpu);
}

// ---- the limit page --------------------------------------------------------------------------------

TEST_F(DriveFormsTest, LimitsTypedTheWrongWayRoundAreExchangedAndKeineDropsTheEndSwitches) {
    TAntrBase& d = DriveOf("TAntrTurnBit");
    Open(d);
    const std::string lip = antr::Begrenzung;
    auto& keine = Ctl<ChickBoxModel>(d, lip + antr::Keine);
    auto& mn = Ctl<ComPanelModel>(d, lip + antr::Min);
    auto& mx = Ctl<ComPanelModel>(d, lip + antr::Max);
    // The limit fields are locked while "Keine" is ticked, so it has to be unticked before
    // anything is typed.
    keine.UserSetState(TCheckState::Unchecked);
    EXPECT_TRUE(mn.Enabled());
    Type(mx, 10);
    // At this point the minimum of 20 lies above the maximum of 10, and the panels change places
    // at once, before OK. The drive therefore never receives a minimum above its maximum by this
    // way.
    Type(mn, 20);
    EXPECT_DOUBLE_EQ(mn.GetWert_SI(), 10);
    EXPECT_DOUBLE_EQ(mx.GetWert_SI(), 20);
    d.EdiModulOk();
    EXPECT_EQ(d.FLimit.FTyp, ltLimited);
    EXPECT_DOUBLE_EQ(d.FLimit.FMin_SI, 10);
    EXPECT_DOUBLE_EQ(d.FLimit.FMax_SI, 20);
    // "Keine": the range's end switches are unused and offer no use button.
    Open(d);
    auto& esMin = Ctl<IntfPanelModel>(d, "IpEsMin");
    auto& esMax = Ctl<IntfPanelModel>(d, "IpEsMax");
    // The end switch is put into use first, so that the unticked state after "Keine" is an effect
    // of the tick and not the state the form opened with.
    esMin.SetPanelUsed(true);
    EXPECT_TRUE(esMin.BUseVisible);
    Ctl<ChickBoxModel>(d, lip + antr::Keine).UserSetState(TCheckState::Checked);
    EXPECT_FALSE(esMin.GetPanelUsed());
    EXPECT_FALSE(esMax.GetPanelUsed());
    EXPECT_FALSE(esMin.BUseVisible);
    EXPECT_FALSE(esMax.BUseVisible);
    EXPECT_FALSE(Ctl<ComPanelModel>(d, lip + antr::Min).Enabled());
    d.EdiModulOk();
    EXPECT_EQ(d.FLimit.FTyp, ltUnLimited);
    EXPECT_FALSE(d.IntfEsMin->Used());
}

// ---- open drive forms ------------------------------------------------------------------------------

TEST_F(DriveFormsTest, AThirdDriveFormConfirmsAndClosesTheOldest) {
    TAntrBase& a = DriveOf("TAntrSpeedBit", "A");
    TAntrBase& b = DriveOf("TAntrSpeedBit", "B");
    TAntrBase& c = DriveOf("TAntrSpeedBit", "C");
    Open(a);
    // The value is typed but not confirmed. It reaches the drive only if the form is closed with
    // OK when the third form opens, so 1.25 below tells OK from Cancel.
    Type(Ctl<ComPanelModel>(a, "CpMaxSpeed"), 1.25);
    Open(b);
    Open(c);
    EXPECT_FALSE(a.ModulEditMask) << "the oldest closed";
    EXPECT_DOUBLE_EQ(a.GetMaxSpeed_SI_s(), 1.25) << "with OK";
    EXPECT_TRUE(b.ModulEditMask);
    EXPECT_TRUE(c.ModulEditMask);
    // The list is in opening order, oldest first; a has left it and c stands at the end.
    EXPECT_EQ(TAntrBase::EditedDrives(), (std::vector<TAntrBase*>{&b, &c}));
    b.EdiModulCancel();
    c.EdiModulCancel();
    EXPECT_TRUE(TAntrBase::EditedDrives().empty());
}

// ---- the drive chooser -----------------------------------------------------------------------------

TEST_F(DriveFormsTest, TheBeltsChooserOffersWhatItAcceptsAndAChangeIsOneUndoStep) {
    TElFBand* belt = Belt("TAntrSpeedBit");
    Drive(*belt).SetMaxSpeed_SI_s(0.75);  // a setting of the old drive
    TFormModel& f = Open(*belt);
    const TControlDecl& chooser = *f.Decl().Find("CrgAntrieb");
    std::vector<std::string> offered;
    for (const TItem& it : chooser.Items) offered.push_back(it.XmlValue);
    std::vector<std::string> expected;
    // The expected list is built from the same registry with the belt's own rule, less TAntrServo,
    // which the chooser does not offer. Order counts as well, because the two vectors are compared
    // element by element.
    for (const TAntriebClassInfo& c : TAntriebClassList::Instance().Items())
        if (TElFBand::AntrOk(c) && c.StreamName != "TAntrServo") expected.push_back(c.StreamName);
    EXPECT_EQ(offered, expected) << "registry order";
    EXPECT_EQ(std::count(offered.begin(), offered.end(), "TAntrTurnBit"), 0) << "a rotary drive";
    // Find returns a pointer into the array behind Items(), so the difference of the two pointers
    // is the class's place in the registry. The chooser uses that place as the ordinal of an item,
    // which is not its position in the shortened list.
    const int32_t wordMotor = static_cast<int32_t>(TAntriebClassList::Instance().Find("TAntrSpeedWord") -
                                                   TAntriebClassList::Instance().Items().data());
    Choose(Ctl<ComRadioGroupModel>(*belt, "CrgAntrieb"), f, "CrgAntrieb", wordMotor);
    // A second, unrelated change goes into the same OK. One UnDo must then bring back both the
    // name and the drive.
    Ctl<StringPanelModel>(*belt, "ComboElName").SetStrData("Band2");  // another change of the same OK
    const int32_t before = UnDoList().UnDoIndex();
    belt->EdiModulOk();
    EXPECT_EQ(UnDoList().UnDoIndex(), before + 1) << "one step";
    EXPECT_EQ(belt->GetRunAntrieb1()->ZStreamName(), "TAntrSpeedWord");
    EXPECT_EQ(belt->GetElName(), "Band2");
    UnDoList().UnDo();
    EXPECT_EQ(belt->GetElName(), "Band1");
    // The undo returns the drive with its settings: a newly created TAntrSpeedBit would have the
    // right class but not the 0.75 set above.
    ASSERT_EQ(belt->GetRunAntrieb1()->ZStreamName(), "TAntrSpeedBit");
    EXPECT_DOUBLE_EQ(Drive(*belt).GetMaxSpeed_SI_s(), 0.75) << "the old drive with its settings";
    UnDoList().ReDo();
    EXPECT_EQ(belt->GetRunAntrieb1()->ZStreamName(), "TAntrSpeedWord");
}

// ---- the type forms --------------------------------------------------------------------------------

TEST_F(DriveFormsTest, TheBitMotorsModeSetsItsRunBitsAndTheOwnersActiveColour) {
    // One row for each mode: the captions the two bit panels get, whether they are used, and
    // whether the owner's active colour becomes its own colour. Running backwards only still uses
    // the first signal, merely captioned "Rückwärts", while the second stays unused.
    struct Case {
        TAntriebMode mode;
        const char* forw;
        const char* backw;
        bool forwUsed, backwUsed;
        bool ownColour;
    };
    const Case cases[] = {
        {amForw, "Vorwärts", "Unused", true, false, false},
        {amBackW, "Rückwärts", "Unused", true, false, false},
        {amForwBackw, "Vorwärts", "Rückwärts", true, true, false},
        {amForwBackwImpuls, "Vorwärts Impuls", "Rückwärts Impuls", true, true, false},
        {amDauernd, "Unused", "Unused", false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        TElFBand* belt = Belt("TAntrSpeedBit");
        // A colour no default is likely to have. In the continuous mode the belt's active colour
        // must become this one, in the other modes 0x0000FF.
        belt->FVisColor = 0x123456;
        auto& d = dynamic_cast<TAntrSpeedBit&>(Drive(*belt));
        TFormModel& f = Open(d);
        Choose(Ctl<ComRadioGroupModel>(d, "CrgMode"), f, "CrgMode", c.mode);
        // The captions are read from the open form's controls, not from the declaration, because
        // the chosen mode changes them while the form is open.
        EXPECT_EQ(f.Controls()[*f.IndexOf("IpForw")].Caption, c.forw);
        EXPECT_EQ(f.Controls()[*f.IndexOf("IpBackW")].Caption, c.backw);
        EXPECT_EQ(Ctl<IntfPanelModel>(d, "IpForw").GetPanelUsed(), c.forwUsed);
        EXPECT_EQ(Ctl<IntfPanelModel>(d, "IpBackW").GetPanelUsed(), c.backwUsed);
        d.EdiModulOk();
        EXPECT_EQ(d.Mode(), c.mode);
        EXPECT_EQ(d.IntfVor->Used(), c.forwUsed);
        EXPECT_EQ(belt->FVisActiveColor, c.ownColour ? 0x123456u : 0x0000FFu);
    }
}

// With 1.0 in the fast field, 3.0 typed as the slow speed makes the two panels change places at
// once: fast 3.0, slow 1.0. OK then stores them that way round. The control names differ because
// the turn drive has its own names for the two fields.
TEST_F(DriveFormsTest, ASlowSpeedTypedAboveTheFastOneChangesPlaces) {
    struct Case {
        const char* drive;
        const char* fast;
        const char* slow;
    };
    for (const Case& c : {Case{"TAntrSpeedBit2", "CpMaxSpeed", "CpSlowSpeed"}, Case{"TAntrSpeedB4", "CpMaxSpeed", "CpSlowSpeed"},
                          Case{"TAntrTurnBit", "CpMaxVal", "CpSpeedSlow"}}) {
        SCOPED_TRACE(c.drive);
        TAntrBase& d = DriveOf(c.drive);
        Open(d);
        Type(Ctl<ComPanelModel>(d, c.fast), 1.0);
        Type(Ctl<ComPanelModel>(d, c.slow), 3.0);
        EXPECT_DOUBLE_EQ(Ctl<ComPanelModel>(d, c.fast).GetWert_SI(), 3.0);
        EXPECT_DOUBLE_EQ(Ctl<ComPanelModel>(d, c.slow).GetWert_SI(), 1.0);
        d.EdiModulOk();
        EXPECT_DOUBLE_EQ(d.GetMaxSpeed_SI_s(), 3.0);
        EXPECT_DOUBLE_EQ(d.FSlowSpeed_SI_s, 1.0);
    }
}

TEST_F(DriveFormsTest, TheTurnDrivesWiringNamesAndSwitchesItsBits) {
    auto& d = dynamic_cast<TAntrTurnBit&>(DriveOf("TAntrTurnBit"));
    TFormModel& f = Open(d);
    // With this wiring the first bit means slow and the second fast, and the other two bits are
    // not used. The captions and the use of the panels follow the click straight away.
    Choose(Ctl<ComRadioGroupModel>(d, "CrgTurnBitType"), f, "CrgTurnBitType", tbt2BitFastSlow);
    EXPECT_TRUE(Ctl<IntfPanelModel>(d, "Ip1").GetPanelUsed());
    EXPECT_FALSE(Ctl<IntfPanelModel>(d, "Ip2").GetPanelUsed());
    EXPECT_FALSE(Ctl<IntfPanelModel>(d, "Ip3").GetPanelUsed());
    EXPECT_EQ(f.Controls()[*f.IndexOf("Ip0")].Caption, "Langsam");
    EXPECT_EQ(f.Controls()[*f.IndexOf("Ip1")].Caption, "Schnell");
    EXPECT_TRUE(Ctl<ComPanelModel>(d, "CpSpeedSlow").Enabled());
    // Goes over to the one-bit wiring and back, so that the slow speed is seen both open and
    // locked. What OK stores is the last choice, the two-bit wiring.
    Choose(Ctl<ComRadioGroupModel>(d, "CrgTurnBitType"), f, "CrgTurnBitType", tbt1BitStartStop);
    EXPECT_FALSE(Ctl<ComPanelModel>(d, "CpSpeedSlow").Enabled()) << "one bit has no slow speed";
    Choose(Ctl<ComRadioGroupModel>(d, "CrgTurnBitType"), f, "CrgTurnBitType", tbt2BitFastSlow);
    d.EdiModulOk();
    EXPECT_EQ(d.FTurnBitType, tbt2BitFastSlow);
    EXPECT_TRUE(d.Intf1->Used());
    EXPECT_FALSE(d.Intf2->Used());
}

TEST_F(DriveFormsTest, AConvertersZeroValueKeepsThePlcValueAtMaximumSpeed) {
    auto& d = dynamic_cast<TAntrSimpleFRQ&>(DriveOf("TAntrSimpleFRQ"));
    const int32_t bei = d.GetBeiDigits();
    const double scale = d.FSpeed.FSkal_SI_digit_speed;
    Open(d);
    // Moves the PLC value for standstill to 1000 while the value for maximum speed stays. If that
    // were 10000, the same speed range would now spread over 9000 digits instead of 10000, so the
    // speed per digit has to change.
    Type(Ctl<NumPanelModel>(d, "CpV_0_Bei"), 1000);
    d.EdiModulOk();
    EXPECT_EQ(d.FV_GleichNullBei, 1000);
    EXPECT_EQ(d.GetBeiDigits(), bei);
    EXPECT_NE(d.FSpeed.FSkal_SI_digit_speed, scale);
}

// The double-word drive of a plant that has one (it is not offered for new plants): its
// form takes the maximum speed and the PLC value that stands for it; edited for several
// belts, a mixed field changes nobody.
TEST_F(DriveFormsTest, TheDoubleWordDrivesFormSetsItsRatioAlsoForSeveralBelts) {
    EXPECT_EQ(TAntriebClassList::Instance().Find("TAntrWordD"), nullptr) << "not offered";
    TElFBand* a = Belt("TAntrWordD", "A");
    auto* da = dynamic_cast<TAntrWordD*>(a->GetRunAntrieb1());
    ASSERT_NE(da, nullptr);

    TFormModel& f = Open(*da);
    EXPECT_EQ(f.Decl().FormClass, "TWordDMotorForm");
    EXPECT_TRUE(f.Decl().Find(antr::StartRampe)->Hidden) << "its ramp page has the two times";
    // The panel shows 1 although the new drive still holds 0. This is only what is displayed at
    // opening; the typed 27648 replaces it before OK.
    EXPECT_EQ(Ctl<NumPanelModel>(*da, "CpMaxBei").GetWert_SI(), 1) << "a new drive's 0 is shown as the least value";
    Type(Ctl<ComPanelModel>(*da, "CpMaxSpeed"), 0.5);
    Type(Ctl<NumPanelModel>(*da, "CpMaxBei"), 27648);
    Type(Ctl<ComPanelModel>(*da, "CpRampUp"), 2.5);
    da->EdiModulOk();
    EXPECT_EQ(da->FMaxBei, 27648);
    EXPECT_DOUBLE_EQ(da->FRampUpTime, 2.5);
    korvex::test::Bind(da->IntfDWord, "AD 4");
    // The image holds the bits of the signed number: -27648 is 0xFFFF9400 as an unsigned double
    // word. Read back as signed it is exactly the negative maximum, so the speed is -0.5.
    korvex::test::SetImageDWord(AAdr, 4, static_cast<uint32_t>(-27648));
    EXPECT_NEAR(da->GetCalcSpeed_SI_s(), -0.5, 1e-12) << "a signed 32-bit value at once";
    // 100000 does not fit into 16 bits; cut to a word it would be 34464. Taken whole it gives 0.5
    // · 100000 / 27648, about 1.81 m/s, so the speed is not held at the maximum either.
    korvex::test::SetImageDWord(AAdr, 4, 100000);
    EXPECT_NEAR(da->GetCalcSpeed_SI_s(), 0.5 * 100000 / 27648, 1e-12) << "beyond the 16-bit range";

    TElFBand* b = Belt("TAntrWordD", "B");
    auto& db = dynamic_cast<TAntrWordD&>(*b->GetRunAntrieb1());
    db.SetMaxSpeed_SI_s(0.8);
    db.SetMaxBei(1000);
    UnDoList().Clear();
    AnlageGlob().Selected.Clear();
    AnlageGlob().Selected.Add(a);
    AnlageGlob().Selected.Add(b);
    AnlageGlob().EditSelectedDrive();
    // For several drives the form belongs to the drive of a dummy element, not to a or b, so
    // neither Open nor a form on the belts' own drives can be used here.
    auto* dummyEl = dynamic_cast<TElGetrieben*>(AnlageGlob().GroupDummy());
    ASSERT_NE(dummyEl, nullptr);
    TModul& dummy = *dummyEl->GetRunAntrieb1();
    TFormModel& g = dynamic_cast<THeadlessFormMask&>(*dummy.ModulEditMask).Model();
    // A field whose drives differ holds NaN: here 0.5 against 0.8, and below 27648 against 1000.
    // NaN is unequal even to itself, so it has to be asked for with isnan.
    EXPECT_TRUE(std::isnan(g.Control<ComPanelModel>("CpMaxSpeed").GetWert_SI())) << "the maxima differ";
    EXPECT_TRUE(std::isnan(g.Control<NumPanelModel>("CpMaxBei").GetWert_SI())) << "the PLC values differ";
    Type(g.Control<NumPanelModel>("CpMaxBei"), 2000);
    dummy.EdiModulOk();
    EXPECT_EQ(da->FMaxBei, 2000);
    EXPECT_EQ(db.FMaxBei, 2000);
    EXPECT_DOUBLE_EQ(da->GetMaxSpeed_SI_s(), 0.5) << "the mixed maximum stays each drive's own";
    EXPECT_DOUBLE_EQ(db.GetMaxSpeed_SI_s(), 0.8);
    // The ratio is derived from the maximum speed and the PLC value. A new PLC value for the group
    // must recompute it with each drive's own speed, for b 0.8 / 2000 = 0.0004.
    EXPECT_DOUBLE_EQ(db.Ratio, 0.8 / 2000);
    // Dummy element and selection belong to the plant's global object, so the test gives them up
    // itself after the form is closed.
    AnlageGlob().ReleaseGroupDummy();
    AnlageGlob().Selected.Clear();
}

TEST_F(DriveFormsTest, TheSynchronousMasterListHasNoPumpHeaterOrCrank) {
    auto& follower = dynamic_cast<TAntrSynchron&>(DriveOf("TAntrSynchron", "Folger"));
    // Each possible master is named after its drive class, so the names in the list below tell
    // which classes were let through.
    for (const char* master : {"TAntrSpeedBit", "TAntrServoLin", "TAntrTurnBit", "TAntrPumpBit1", "TAntrHeizBit1", "TAntrGelenk"})
        DriveOf(master, master);
    Open(follower);
    auto& list = Ctl<ElemChoiceModel>(follower, "ComboMaster");
    std::vector<std::string> names;
    for (const auto& it : list.Items()) names.push_back(it.Text);
    // The first entry stands for no master. The others come sorted by name and not as created,
    // since TAntrSpeedBit was made before TAntrServoLin; the follower itself is missing too.
    EXPECT_EQ(names, (std::vector<std::string>{"(leer)", "TAntrServoLin", "TAntrSpeedBit", "TAntrTurnBit"}));
    follower.EdiModulCancel();
}

// The master and the ratio chosen in one form come back together with one undo step.
TEST_F(DriveFormsTest, TheSynchronousMasterAndRatioAreOneUndoStep) {
    auto& follower = dynamic_cast<TAntrSynchron&>(DriveOf("TAntrSynchron", "Folger"));
    auto* first = dynamic_cast<TElGetrieben*>(DriveOf("TAntrSpeedBit", "Erster").OwnerEl);
    auto* second = dynamic_cast<TElGetrieben*>(DriveOf("TAntrSpeedBit", "Zweiter").OwnerEl);
    struct Step {
        TElGetrieben* master;
        double ratio;
    };
    // Set from none, changed to another, cleared: each undo gives back the one before.
    const Step steps[] = {{first, 2.0}, {second, -1.0}, {nullptr, 0.5}};
    // What the drive holds before the step: no master and ratio 1 for a new one. The first undo is
    // checked against this, so it also fixes the values a new drive starts with.
    Step was{nullptr, 1.0};
    for (const Step& s : steps) {
        Open(follower);
        Ctl<ElemChoiceModel>(follower, "ComboMaster").SetChoiceData(s.master);
        Type(Ctl<NumPanelModel>(follower, "NpUebersetzung"), s.ratio);
        const int32_t before = UnDoList().UnDoIndex();
        follower.EdiModulOk();
        ASSERT_EQ(UnDoList().UnDoIndex(), before + 1) << "one step";
        EXPECT_EQ(follower.Getrieben, s.master);
        UnDoList().UnDo();
        EXPECT_EQ(follower.Getrieben, was.master);
        EXPECT_DOUBLE_EQ(follower.FUebersetzung, was.ratio);
        UnDoList().ReDo();
        EXPECT_EQ(follower.Getrieben, s.master);
        EXPECT_DOUBLE_EQ(follower.FUebersetzung, s.ratio);
        // The redo has put the step's values back, so they are the state from which the next step
        // starts and to which its undo must return.
        was = s;
    }
}

// "-> 0" only where the owner element allows its position to be set to 0; there it zeroes
// element and drive.
TEST_F(DriveFormsTest, ToZeroIsShownOnlyWhereTheOwnerAllowsIt) {
    struct Case {
        const char* owner;
        bool shown;
    };
    for (const Case& c : {Case{"TElFBand", true}, Case{"TElGetrieben", false}}) {
        SCOPED_TRACE(c.owner);
        // Lives to the end of the pass, so neither the change of drive nor the click on the button
        // leaves an undo step.
        TUnDoBlockScope quiet;
        auto* el = dynamic_cast<TElGetrieben*>(korvex::CreateElementByName(c.owner));
        ASSERT_NE(el, nullptr);
        korvex::ChangeAntrieb(*el, "TAntrServoLin", {});
        TAntrBase& d = Drive(*el);
        d.SetEditPositionIst_SI(0.4);
        TFormModel& f = Open(d);
        // The button is in the form for both owners, so the index exists in either case; only
        // Shown tells them apart, and only a shown button is clicked.
        const size_t i = *f.IndexOf("BIst_Null");
        EXPECT_EQ(f.Controls()[i].Shown, c.shown);
        if (c.shown) {
            f.Click(i);
            EXPECT_DOUBLE_EQ(d.FPosition.Ist_SI, 0);
            EXPECT_DOUBLE_EQ(el->EdiMonitorAktPosition_SI(), 0);
        }
        d.EdiModulCancel();
    }
}

// The joint drive's range follows its limits, typed either way round.
TEST_F(DriveFormsTest, AJointDrivesLimitsTypedTheWrongWayRoundAreExchanged) {
    auto& d = dynamic_cast<TAntrRealLinear&>(DriveOf("TAntrRealLinear"));
    Open(d);
    const double deg = 0.017453292519943295;
    // The larger angle goes into the minimum. In radians the fields hold about 1.571 and 0.524;
    // after OK the minimum is 30 and the maximum 90 degrees, and the range is their difference of
    // 60 degrees, not -60.
    Type(Ctl<ComPanelModel>(d, "CpMinVal"), 90 * deg);
    Type(Ctl<ComPanelModel>(d, "CpMaxVal"), 30 * deg);
    d.EdiModulOk();
    EXPECT_NEAR(d.FMinLimit_SI, 30 * deg, 1e-12);
    EXPECT_NEAR(d.FMaxLimit_SI, 90 * deg, 1e-12);
    EXPECT_NEAR(d.FBereich, 60 * deg, 1e-12);
}

// The crank follows a joint of the plant, never its own element.
TEST_F(DriveFormsTest, TheCrankOffersEveryJointButItsOwnerAndNoneClearsIt) {
    TEl* own = korvex::CreateElementByName("TElGelenk2");
    TEl* other = korvex::CreateElementByName("TElGelenk2");
    own->SetElName("Gelenk A");
    other->SetElName("Gelenk B");
    Belt("TAntrSpeedBit", "Band");  // no joint
    // The crank sits on Gelenk A, so exactly that joint must be missing from its list, while
    // Gelenk B of the same class is offered. The belt is left out because it is no joint.
    korvex::ChangeAntrieb(dynamic_cast<TElGetrieben&>(*own), "TAntrGelenk", {});
    auto& crank = dynamic_cast<TAntrGelenk&>(Drive(dynamic_cast<TElGetrieben&>(*own)));
    Open(crank);
    auto& list = Ctl<ElemChoiceModel>(crank, "ComboGelenk");
    std::vector<std::string> names;
    for (const auto& it : list.Items()) names.push_back(it.Text);
    EXPECT_EQ(names, (std::vector<std::string>{"(leer)", "Gelenk B"}));
    list.SetChoiceData(other);
    crank.EdiModulOk();
    EXPECT_EQ(crank.ElGelenk2, other);
    // The joint is an undo step of the form.
    UnDoList().UnDo();
    EXPECT_EQ(crank.ElGelenk2, nullptr);
    UnDoList().ReDo();
    EXPECT_EQ(crank.ElGelenk2, other);
    Open(crank);
    // Null data selects the "(leer)" entry. After OK the crank has no joint, so the field can be
    // emptied as well as changed.
    Ctl<ElemChoiceModel>(crank, "ComboGelenk").SetChoiceData(nullptr);
    crank.EdiModulOk();
    EXPECT_EQ(crank.ElGelenk2, nullptr);
}

// DB 10 of 32 bytes, stored downwards like the CPU's blocks (byte n at start - n).
class Db10 : public TDbMemory {
public:
    std::vector<uint8_t> Bytes = std::vector<uint8_t>(32);
    uint8_t* GiveDbStart(uint16_t nr, int32_t& err) override {
        // Gives the address of byte 0, which is the last element of the vector. Byte n lies n
        // places lower: byte 12 is Bytes[19], and byte 31, the last of the block, is Bytes[0]. Any
        // block other than 10 gives null, with err still 0.
        err = 0;
        return nr == 10 ? Bytes.data() + Bytes.size() - 1 : nullptr;
    }
    bool GiveDBlock(uint16_t nr) override { return nr == 10; }
    // A length of -1 stands for a block that does not exist, in line with the null start address
    // and the false of GiveDBlock.
    int32_t DBLen(uint16_t nr) override { return nr == 10 ? static_cast<int32_t>(Bytes.size()) : -1; }
};

// "Generieren" lays the signals out in the data block the form names.
TEST_F(DriveFormsTest, GenerierenPlacesTheBusDrivesSignalsInTheDataBlock) {
    Db10 db;
    SetDbMemory(&db);
    // Declared after db and so run before db is destroyed, even when an ASSERT leaves the test
    // early. The global pointer thus never refers to a destroyed block.
    korvex::ScopeExit noDb([] { SetDbMemory(nullptr); });
    auto& d = dynamic_cast<TAntriebSewIPos&>(DriveOf("TAntriebSewIPos"));
    TFormModel& f = Open(d);
    Choose(Ctl<ComRadioGroupModel>(d, "CrgDataMode"), f, "CrgDataMode", sd12Words);
    // Only the first address of each direction is entered, byte 0 for PLC to drive and byte 12 for
    // drive to PLC. The button works out the rest from these and from the data mode chosen before:
    // the set point takes bytes 2 to 5, the speed follows at 6, and the running bit lies one byte
    // into the second area, at 13.
    Ctl<IntfPanelModel>(d, "IpSPS_FU").SymEditExit("DB10.DBX0.0");
    Ctl<IntfPanelModel>(d, "IpFU_SPS").SymEditExit("DB10.DBB12");
    f.Click(*f.IndexOf("BGenerieren"));
    ASSERT_FALSE(messages.Texts.empty());
    // rfind with start 0 can match only at the beginning, so this asks whether the message starts
    // with the number, whatever text follows.
    EXPECT_EQ(messages.Texts.back().rfind("#110718_0722", 0), 0u);
    // Drops the blanks from an operand, so that the comparisons do not depend on how ArguText
    // spaces it.
    auto operand = [](std::string text) {
        std::erase(text, ' ');
        return text;
    };
    EXPECT_EQ(operand(d.IntfStart->ArguText()), "DB10.DBX0.0");
    EXPECT_EQ(operand(d.IntfSetPoint->ArguText()), "DB10.DBD2");
    EXPECT_EQ(operand(d.IntfSollSpeed->ArguText()), "DB10.DBW6");
    EXPECT_EQ(operand(d.IntfLaeuft->ArguText()), "DB10.DBX13.0");
    // The form shows the new places, and its OK keeps them.
    EXPECT_EQ(operand(Ctl<IntfPanelModel>(d, "IpSetPoint").Argu()), "DB10.DBD2");
    // The button has already written the signals, and OK writes the panels over them. With old
    // operands still in the panels, OK would put those back, hence the check of the panel first
    // and of the signal once more afterwards.
    d.EdiModulOk();
    EXPECT_EQ(operand(d.IntfSetPoint->ArguText()), "DB10.DBD2");
}

// ---- the servo's position table ---------------------------------------------------------------------

// "Bit-codiert" turns the selection's format into the bit-coded one of its width and back;
// the format group shows the width and is never for the user to set.
TEST_F(DriveFormsTest, BitCodedGivesTheSelectionTheBitCodedFormatOfItsWidth) {
    auto& d = dynamic_cast<TAntrServo&>(DriveOf("TAntrServoLin"));
    struct Step {
        bool coded;
        TAmorphType format;
    };
    // Both steps work on the same drive: the second opens the form with the coded format stored by
    // the first and unticks it, so the way back is checked from a real state. The width stays WORD
    // throughout, and the panel changes its format with the tick, before OK.
    for (const Step st : {Step{true, atMWord}, Step{false, atUWord}}) {
        SCOPED_TRACE(st.coded);
        TFormModel& f = Open(d);
        Choose(Ctl<ComRadioGroupModel>(d, "RgZielauswahl"), f, "RgZielauswahl", zwTabelle);
        EXPECT_EQ(Ctl<ComRadioGroupModel>(d, "FrgAuswahlFormat").GetData(), 1) << "WORD";
        EXPECT_FALSE(Ctl<ComRadioGroupModel>(d, "FrgAuswahlFormat").Enabled());
        Ctl<ChickBoxModel>(d, "CBBitCoded").UserSetState(st.coded ? TCheckState::Checked : TCheckState::Unchecked);
        EXPECT_EQ(Ctl<IntfPanelModel>(d, "IpAuswahl").GetAmorphType(), st.format);
        d.EdiModulOk();
        EXPECT_EQ(d.FBitCoded, st.coded);
        EXPECT_EQ(d.IntfAuswahl->AmorphType(), st.format);
    }
}

// The rotary servo: relative positioning only for the cooling-star turner; taking a new
// position at once makes the next target a new one; the angle within one turn is shown.
TEST_F(DriveFormsTest, TheRotaryServoOffersRelativeOnlyOnTheCoolingStarTurner) {
    struct Case {
        const char* owner;
        bool relative;
    };
    for (const Case c : {Case{"TElKuehlSternWender", true}, Case{"TElGetrieben", false}}) {
        SCOPED_TRACE(c.owner);
        TEl* el = nullptr;
        {
            TUnDoBlockScope quiet;
            el = korvex::CreateElementByName(c.owner);
            ASSERT_NE(el, nullptr);
            korvex::ChangeAntrieb(dynamic_cast<TElGetrieben&>(*el), "TAntrServoGelenk", {});
            UnDoList().Clear();
        }
        auto& d = dynamic_cast<TAntrServoGelenk&>(Drive(dynamic_cast<TElGetrieben&>(*el)));
        TFormModel& f = Open(d);
        const auto i = f.IndexOf("CbRelativ");
        ASSERT_TRUE(i);
        // The box exists in the form for either owner and is merely not shown on the second, so
        // its index and caption can be checked in both cases.
        EXPECT_EQ(f.Controls()[*i].Shown, c.relative);
        EXPECT_EQ(f.Controls()[*i].Caption, "Relative Positionierung (z.Z. nur prof)");
        for (const char* live : {"LpSollPosMod", "LpIstPosMod", "LpSollUmdrehungen", "LpIstUmdrehungen"})
            EXPECT_TRUE(f.IndexOf(live)) << live;
        // Set to 0 first, so that the new value can only come from the tick. It is written into
        // the drive right away, without waiting for OK, while FSofort itself is checked after OK.
        d.FLastSollPos = 0;
        Ctl<ChickBoxModel>(d, "CBSofort").UserSetState(TCheckState::Checked);
        EXPECT_DOUBLE_EQ(d.FLastSollPos, 1.2345678);
        d.EdiModulOk();
        EXPECT_TRUE(d.FSofort);
    }
}

// The drive roll's speeds from the PLC: speed per digit and the PLC value at speed 0.
TEST_F(DriveFormsTest, TheDriveRollsSpeedSignalsTakeThePlcValueAtSpeedZero) {
    auto& d = dynamic_cast<TAntrSpeedDriveRoll&>(DriveOf("TAntrSpeedDriveRoll"));
    {
        TUnDoBlockScope quiet;
        // The slow speed is put into use before the form opens, because the unit of a used
        // signal's value is what is checked at opening. The fast one is left as it is, and its
        // offset can be entered all the same.
        d.IntfSlow->SetUsed(true);
    }
    Open(d);
    EXPECT_EQ(Ctl<IntfPanelModel>(d, "IpSlow").FCpValue->UnitsSetType(), usSpeedSet) << "a used speed's value";
    struct Case {
        const char* panel;
        TIntfInfo* signal;
        double offset;
    };
    for (const Case c : {Case{"IpSlow", d.IntfSlow, 100}, Case{"IpFast", d.IntfFast, -20}}) {
        SCOPED_TRACE(c.panel);
        // The signal's panel is held through its base type; the cast shows that this kind of value
        // panel has the extra offset field beside the scale. Negative offsets are taken as well,
        // as the -20 shows.
        auto* vp = dynamic_cast<ValuePanelSpsOffsetModel*>(Ctl<IntfPanelModel>(d, c.panel).FOwnerPanel);
        ASSERT_NE(vp, nullptr);
        EXPECT_EQ(vp->Offset().PanelName(), "SPS-Wert bei V = 0");
        EXPECT_EQ(vp->Scale().UnitsSetType(), usSpeedDigitSet);
        vp->Offset().SetWert_SI(c.offset);
        vp->Offset().DoUserChange();
    }
    d.EdiModulOk();
    EXPECT_DOUBLE_EQ(d.IntfSlow->SpsOffset(), 100);
    EXPECT_DOUBLE_EQ(d.IntfFast->SpsOffset(), -20);
}

TEST_F(DriveFormsTest, TheBusDrivesFormShowsItsModeLive) {
    auto& d = dynamic_cast<TAntriebSewIPos&>(DriveOf("TAntriebSewIPos"));
    Open(d);
    auto& mode = Ctl<ServoModePanelModel>(d, "SmpServoMode");
    for (TSEWMode m : {tsRefZur, tsPosi}) {
        // The mode is changed on the drive behind the form's back, as the running drive does; the
        // panel takes it over at the next refresh. The caption is compared with SewModeText, so
        // the wording stands in one place.
        d.FAktMode = m;
        mode.RefreshMonitorVals();
        EXPECT_EQ(mode.Caption(), SewModeText(m));
        EXPECT_FALSE(mode.Red());
    }
    d.EdiModulCancel();
}

TEST_F(DriveFormsTest, TheServoTableIsTakenInItsShownUnit) {
    struct Case {
        const char* what;
        const char* drive;
        TGridRows rows;
        std::vector<double> table;
    };
    // The entries are in the shown unit, the expected table in metres or radians: 250 mm becomes
    // 0.25 and 90 degrees 1.5708. An empty position drops its row and later rows move up, so row 3
    // becomes entry 2, but text that is no number, like "x", keeps its row as 0. A blank counts as
    // empty.
    const Case cases[] = {
        {"millimetres", "TAntrServoLin", {{"0", "250.0000", "A"}}, {0.25}},
        {"a row without position is dropped",
         "TAntrServoLin",
         {{"0", "100", ""}, {"1", "", "ohne"}, {"2", "x", ""}, {"3", "300", ""}},
         {0.1, 0.0, 0.3}},
        {"an empty table keeps one entry 0", "TAntrServoLin", {{"0", "", ""}, {"1", " ", ""}}, {0.0}},
        {"degrees", "TAntrServoGelenk", {{"0", "90", ""}}, {1.5707963267948966}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto& d = dynamic_cast<TAntrServo&>(DriveOf(c.drive));
        TFormModel& f = Open(d);
        auto& grid = Ctl<TavuStringGridModel>(d, "PosGrid");
        Choose(Ctl<ComRadioGroupModel>(d, "RgZielauswahl"), f, "RgZielauswahl", zwTabelle);
        EXPECT_TRUE(grid.Enabled());
        FillGrid(grid, grid.Titles(), c.rows);
        d.EdiModulOk();
        // Has to stop the test when the sizes differ, because the loop below indexes the drive's
        // table by the expected one.
        ASSERT_EQ(d.Positionen.size(), c.table.size());
        for (size_t i = 0; i < c.table.size(); ++i) EXPECT_NEAR(d.Positionen[i].FPosition_SI, c.table[i], 1e-12) << i;
    }
}

TEST_F(DriveFormsTest, TeachWritesTheAxisPositionIntoTheCurrentRow) {
    struct Case {
        const char* drive;
        double position;
        double shown;
    };
    for (const Case& c : {Case{"TAntrServoLin", 0.75, 750}, Case{"TAntrServoGelenk", 1.5, 85.94}}) {
        SCOPED_TRACE(c.drive);
        auto& d = dynamic_cast<TAntrServo&>(DriveOf(c.drive));
        d.FPosition.Ist_SI = c.position;
        TFormModel& f = Open(d);
        auto& grid = Ctl<TavuStringGridModel>(d, "PosGrid");
        // The value shown also tells the two cases apart: 750 is above 100 and belongs to the
        // linear drive with its unit in the title, 85.94 to the rotary one without.
        EXPECT_EQ(grid.Cell(1, 0), std::string("Position") + (c.shown > 100 ? " [mm]" : ""));
        f.Click(*f.IndexOf("BTeach"));
        // Row 0 holds the titles and column 1 the position. 1.5 rad is 85.9437 degrees, so the
        // tolerance of 0.005 covers the rounding of both the expected number and the cell.
        EXPECT_NEAR(std::stod(grid.Cell(1, grid.CurrentRow)), c.shown, 0.005);
        d.EdiModulCancel();
    }
}

TEST_F(DriveFormsTest, TheTableKeysAppendInsertAndDeleteRowsNumberedFromZero) {
    auto& d = dynamic_cast<TAntrServo&>(DriveOf("TAntrServoLin"));
    Open(d);
    auto& g = Ctl<TavuStringGridModel>(d, "PosGrid");
    // Writes each data row as number and position, for example "0:10". It starts at row 1, as row
    // 0 is the title row, and so shows the renumbering and the order of the rows together.
    auto numbers = [&] {
        std::vector<std::string> n;
        for (int32_t r = 1; r < g.RowCount(); ++r) n.push_back(g.Cell(0, r) + ":" + g.Cell(1, r));
        return n;
    };
    FillGrid(g, g.Titles(), {{"", "10", ""}, {"", "20", ""}});
    g.CurrentRow = 1;
    // The return value says whether the key was handled. Down appends a row only from the last
    // row; from row 1 of two it must be left to the grid.
    EXPECT_FALSE(GridKey(g, TGridKey::Down, false)) << "not in the last row";
    EXPECT_FALSE(GridKey(g, TGridKey::Insert, false)) << "Insert alone";
    g.CurrentRow = 2;
    EXPECT_TRUE(GridKey(g, TGridKey::Down, false));
    EXPECT_EQ(numbers(), (std::vector<std::string>{"0:10", "1:20", "2:"}));
    g.CurrentRow = 1;
    EXPECT_TRUE(GridKey(g, TGridKey::Insert, true));
    EXPECT_EQ(numbers(), (std::vector<std::string>{"0:", "1:10", "2:20", "3:"}));
    // Three of the four rows are removed, by two different keys, and the one left is numbered 0
    // again.
    EXPECT_TRUE(GridKey(g, TGridKey::Delete, true));
    EXPECT_TRUE(GridKey(g, TGridKey::CutLine, false));
    EXPECT_TRUE(GridKey(g, TGridKey::Delete, true));
    EXPECT_EQ(numbers(), (std::vector<std::string>{"0:"}));
    // The only data row is cleared, never removed.
    FillGrid(g, g.Titles(), {{"", "10", "x"}});
    EXPECT_TRUE(GridKey(g, TGridKey::Delete, true));
    EXPECT_EQ(numbers(), (std::vector<std::string>{"0:"}));
    d.EdiModulCancel();
}

// ---- several drives in one form --------------------------------------------------------------------

TEST_F(DriveFormsTest, SeveralSelectedBeltsEditTheirDrivesInOneForm) {
    TElFBand* a = Belt("TAntrSpeedBit", "A");
    TElFBand* b = Belt("TAntrSpeedBit", "B");
    Drive(*b).SetMaxSpeed_SI_s(0.8);
    AnlageGlob().Selected.Clear();
    AnlageGlob().Selected.Add(a);
    AnlageGlob().Selected.Add(b);
    EXPECT_TRUE(AnlageGlob().SelectedHasDrivePopup());
    AnlageGlob().EditSelectedDrive();
    auto* dummyEl = dynamic_cast<TElGetrieben*>(AnlageGlob().GroupDummy());
    ASSERT_NE(dummyEl, nullptr);
    TModul& dummy = *dummyEl->GetRunAntrieb1();
    ASSERT_TRUE(dummy.ModulEditMask);
    TFormModel& f = dynamic_cast<THeadlessFormMask&>(*dummy.ModulEditMask).Model();
    EXPECT_TRUE(f.Group());
    // The form works on the drive of the first belt selected, although its mask hangs on the
    // dummy's drive.
    EXPECT_EQ(&f.Object(), a->GetRunAntrieb1());
    // The speeds differ: the field is mixed; the run-bit panels of the mode are mixed too.
    EXPECT_TRUE(std::isnan(f.Control<ComPanelModel>("CpMaxSpeed").GetWert_SI()));
    EXPECT_TRUE(f.Control<IntfPanelModel>("IpForw").GetEmpty());
    EXPECT_FALSE(f.Control<IntfPanelModel>("IpBackW").Enabled());
    // A start time typed for both: one undo step gives both their old ramps back.
    Type(f.Control<ComPanelModel>(std::string(antr::StartRampe) + antr::Zeit), 2.0);
    // Read after the typing but before OK, so it is still the old acceleration: entries stay in
    // the form until it is confirmed. The undo at the end must bring back exactly this value.
    const double before = Drive(*a).StartRampe.FA_SI;
    const int32_t steps = UnDoList().UnDoIndex();
    dummy.EdiModulOk();
    EXPECT_EQ(UnDoList().UnDoIndex(), steps + 1);
    EXPECT_NE(Drive(*a).StartRampe.FA_SI, before);
    // The two drives have different maximum speeds, yet the typed time leaves both with one and
    // the same acceleration.
    EXPECT_EQ(Drive(*a).StartRampe.FA_SI, Drive(*b).StartRampe.FA_SI);
    EXPECT_DOUBLE_EQ(Drive(*b).GetMaxSpeed_SI_s(), 0.8) << "a mixed field changes nobody";
    UnDoList().UnDo();
    EXPECT_EQ(Drive(*a).StartRampe.FA_SI, before);
    AnlageGlob().ReleaseGroupDummy();
    AnlageGlob().Selected.Clear();
}

// "Referenziere JETZT": the axis now stands at the value typed, its element where it was.
TEST_F(DriveFormsTest, ReferencingNowKeepsTheElementAndMovesTheAxisValue) {
    auto& d = dynamic_cast<TAntriebSewIPos&>(DriveOf("TAntriebSewIPos"));
    d.FPosition.Ist_SI = 0.3;
    d.FPosition.Offset_SI = 0.1;  // the element stands at 0.4 m
    TFormModel& f = Open(d);
    // Only the value is set, without DoUserChange, because the button reads the field when it is
    // clicked.
    Ctl<ComPanelModel>(d, "cpReferenzJetzt").SetWert_SI(0.05);
    f.Click(*f.IndexOf("BReferenzJetzt"));
    // The element's place is actual value plus offset, 0.3 + 0.1 = 0.4. With the actual value now
    // 0.05, the offset has to become 0.35 for the sum to stay, otherwise the element would jump.
    // Both are changed by the click itself, before the form is closed.
    EXPECT_DOUBLE_EQ(d.FPosition.Ist_SI, 0.05);
    EXPECT_DOUBLE_EQ(d.FPosition.Ist_SI + d.FPosition.Offset_SI, 0.4);
    d.EdiModulCancel();
}

}  // namespace
