// The editor record's requests to the main form and the property-form protocol.

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "PlantFixture.h"
#include "core/platform/MainFormMessages.h"
#include "plant/AnlageGlob.h"
#include "plant/ElBit.h"
#include "plant/ElGetrieben.h"
#include "support/Messages.h"

using namespace plant_test;
using korvex::platform::MainFormMessage;

namespace {

// A form that records what the protocol did with it.
struct TFormLog {
    int shown = 0;
    int closed = 0;
};

// The form itself is owned by the edited element and goes away when it closes, so the counts are
// kept in the fixture's log, where they can still be read afterwards. Several forms add to the
// same log.
class TFakeForm : public TModulEditMask {
public:
    explicit TFakeForm(TFormLog& log) : FLog(log) {}
    void ShowStayOnTop() override { ++FLog.shown; }
    void CloseForm() override { ++FLog.closed; }

private:
    TFormLog& FLog;
};

// The form's value is a colour; taking the data sets it through the undoable setter.
class TFormElement : public TElStatik {
public:
    // Copies the element's value into the form; the call count shows whether an already open form
    // was filled a second time.
    void EdiSetData() override { FormColor = FVisColor; ++SetDataCalls; }
    // Goes through two setters on purpose: each can be undone, and the confirmed-form test checks
    // that together they make a single undo step.
    void EdiGetData() override {
        SetVisColor(FormColor);
        SetEdiFixed(FormFixed);
    }
    void EdiSetDummyData() override { ++DummyCalls; TElStatik::EdiSetDummyData(); }
    // Carries the value from the dummy to the real elements: the dummy's FormColor is set on each
    // element of the group list, through the setter that undo knows.
    void EdiGetDummyData() override {
        TElStatik::EdiGetDummyData();
        for (TEl* el : korvex::GroupEditList()) el->SetVisColor(FormColor);
    }
    uint32_t FormColor = 0;
    bool FormFixed = false;
    int SetDataCalls = 0;
    int DummyCalls = 0;
};

class AnlageGlobTest : public PlantTest {
protected:
    void SetUp() override {
        PlantTest::SetUp();
        static bool registered = false;
        // The registry outlives the fixture, so the type is registered for the first test and
        // skipped afterwards.
        if (!registered) TModulTypeRegistry::Instance().RegisterElementType<TFormElement>(
            {.StreamName = "TFormElement", .Name = "Formelement"});
        registered = true;
        MainForm.emplace();
        // The maker captures this fixture to reach its log, so TearDown has to remove it before
        // the fixture is destroyed.
        korvex::SetModulFormMaker([this](TModul&) { return std::make_unique<TFakeForm>(Forms); });
    }
    void TearDown() override {
        // The dummy and the selection refer to elements of the plant, so they are released before
        // PlantTest::TearDown takes the plant down.
        AnlageGlob().ReleaseGroupDummy();
        AnlageGlob().Selected.Clear();
        korvex::SetModulFormMaker({});
        MainForm.reset();
        PlantTest::TearDown();
    }
    std::optional<korvex::test::RecordingMainForm> MainForm;  // made after the reset
    TFormLog Forms;
};

// The seven requests post eight messages, because SelectList sends two: 3068 first and then 3096
// with the element. DeselectElement passes its flag in LParam, -1 for true and 0 for false.
TEST_F(AnlageGlobTest, RequestsReachTheMainFormWithTheirNumbers) {
    auto* a = Make("A");
    TAnlageGlob::StartAnlage();
    TAnlageGlob::StopAnlage();
    // The main form's answer becomes the return value: -1 is reported as success and 0, set
    // further down, as failure.
    MainForm->Answer = -1;
    EXPECT_TRUE(TAnlageGlob::CopySelected("Kopie.zqe"));
    MainForm->Answer = 0;
    EXPECT_FALSE(TAnlageGlob::CutSelected("Kopie.zqe"));
    TAnlageGlob::DeselectElement(a, true);
    TAnlageGlob::DeselectElement(a, false);
    TModulList list;
    list.Add(a);
    TAnlageGlob::SelectList(list);
    const std::vector<MainFormMessage> log = MainForm->Posted();

    struct TExpect {
        uint32_t msg;
        int64_t w, l;
    };
    // Elements travel as their address in WParam, so the expected value is built by the same
    // conversion.
    const int64_t pa = static_cast<int64_t>(reinterpret_cast<intptr_t>(a));
    const std::vector<TExpect> expected = {{3040, 1, 0},  {3046, 0, 0},  {3105, 0, 0}, {3125, 0, 0},
                                           {3093, pa, -1}, {3093, pa, 0}, {3068, 1, 0}, {3096, pa, 0}};
    // Stops on a different length, as the loop below indexes the log by the expected list.
    ASSERT_EQ(log.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(log[i].Msg, expected[i].msg);
        EXPECT_EQ(log[i].WParam, expected[i].w);
        EXPECT_EQ(log[i].LParam, expected[i].l);
    }
    // The file name travels in the payload, which is why both parameters of message 3105 are 0.
    EXPECT_EQ(*static_cast<const std::string*>(log[2].Payload.get()), "Kopie.zqe");
}

// Sends the same pair as SelectList, in the same order: 3068, then 3096 with the element's own
// address.
TEST_F(AnlageGlobTest, ElementSelectsItselfThroughTheMainForm) {
    auto* a = Make("A");
    a->EdiSelectGenauMich();
    const std::vector<MainFormMessage> log = MainForm->Posted();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].Msg, 3068u);
    EXPECT_EQ(log[1].Msg, 3096u);
    EXPECT_EQ(log[1].WParam, static_cast<int64_t>(reinterpret_cast<intptr_t>(a)));
}

TEST_F(AnlageGlobTest, ConfirmedFormIsOneUndoStep) {
    auto* el = Make<TFormElement>("F");
    AnlageGlob().Selected.Add(el);
    AnlageGlob().EditSelected(nullptr);
    EXPECT_EQ(el->SetDataCalls, 1);
    EXPECT_EQ(Forms.shown, 1);
    AnlageGlob().EditSelected(nullptr);  // already open: shown again, not filled again
    EXPECT_EQ(el->SetDataCalls, 1);
    EXPECT_EQ(Forms.shown, 2);

    el->FormColor = 0x0000FF;
    el->FormFixed = true;
    el->EdiModulOk();
    EXPECT_EQ(Forms.closed, 1);
    EXPECT_EQ(el->ModulEditMask, nullptr);
    // Colour and fixed flag were both changed, yet there is one step, so the single undo below
    // must bring back both.
    ASSERT_EQ(UnDoList().Count(), 1u);
    UnDoGlobal();
    EXPECT_EQ(el->FVisColor, 0x808080u);
    EXPECT_FALSE(el->FEdiFixed);
}

// The group form edits an extra element of the same class, and the values reach A and B when the
// form is confirmed.
TEST_F(AnlageGlobTest, GroupFormWorksOnADummyAndUndoesAllAtOnce) {
    auto* a = Make<TFormElement>("A");
    auto* b = Make<TFormElement>("B");
    AnlageGlob().Selected.Add(a);
    AnlageGlob().Selected.Add(b);
    AnlageGlob().EditSelected(nullptr);
    auto* dummy = dynamic_cast<TFormElement*>(AnlageGlob().GroupDummy());
    ASSERT_NE(dummy, nullptr);
    EXPECT_TRUE(dummy->GroupDummy);
    EXPECT_EQ(dummy->DummyCalls, 1);
    // The origin, A and B: the dummy must not appear among the plant's elements.
    EXPECT_EQ(PlantLists().AlleElemente.Count(), 3);

    dummy->FormColor = 0x00FFFF;
    dummy->EdiModulOk();
    EXPECT_EQ(a->FVisColor, 0x00FFFFu);
    EXPECT_EQ(b->FVisColor, 0x00FFFFu);
    // Two elements changed through their own setters, but confirming the form bundles this into
    // one step.
    ASSERT_EQ(UnDoList().Count(), 1u);
    UnDoGlobal();
    EXPECT_EQ(a->FVisColor, 0x808080u);
    EXPECT_EQ(b->FVisColor, 0x808080u);
}

TEST_F(AnlageGlobTest, DroppedClassCreatesTheElementAndAllFormsClose) {
    auto* v = Make("V");
    TElCreateOpts opts;
    opts.FVater = v;
    TElClassDragObject drag("TFormElement", opts);
    TEl* el = drag.CreateAt(TVect{1000, 2000, 0});
    ASSERT_NE(dynamic_cast<TFormElement*>(el), nullptr);
    // The drop point is absolute. The element lies at 1000, 2000, 0 although it was created below
    // V.
    EXPECT_EQ(el->FAbsPos, (TVect{1000, 2000, 0}));
    EXPECT_EQ(el->EdiVaterFunc(), v);
    el->EdiModulStart(nullptr);
    v->EdiModulStart(nullptr);
    // One form for the new element and one for its father, both counted in the shared log.
    EXPECT_EQ(Forms.shown, 2);
    CloseAllEditForms();
    EXPECT_EQ(Forms.closed, 2);
    EXPECT_EQ(el->ModulEditMask, nullptr);
}

TEST_F(AnlageGlobTest, DeletedElementOpensNoForm) {
    auto* el = Make<TFormElement>("F");
    AnlageGlob().Selected.Add(el);
    AnlageGlob().DeleteSelected();
    // Deleting keeps the object in memory for undo, so the pointer can still be used and the form
    // request can be refused.
    EXPECT_TRUE(el->FModulIsUnTot);
    el->EdiModulStart(nullptr);
    EXPECT_EQ(Forms.shown, 0);
    UnDoGlobal();
    EXPECT_FALSE(el->FModulIsUnTot);
}

TEST_F(AnlageGlobTest, SelectionQueries) {
    auto* g = Make<TElGetrieben>("G");
    // The drive is what makes SelectedHasDrivePopup answer true; the bit element has none and
    // gives false.
    g->FRunAntrieb1 = korvex::CreateDriveByName("TTestDrive");
    auto* bit = Make<TElBit>("Bit");
    struct TCase {
        TEl* el;
        bool drive, statik;
        std::string statikName;
    };
    // Being static and having a static name are separate answers: G is static but yields an empty
    // name, while the bit yields "Bit".
    for (const TCase& c : {TCase{g, true, true, ""}, TCase{bit, false, true, "Bit"}}) {
        AnlageGlob().Selected.Clear();
        AnlageGlob().Selected.Add(c.el);
        EXPECT_EQ(AnlageGlob().SelectedHasDrivePopup(), c.drive) << c.el->GetElName();
        EXPECT_EQ(AnlageGlob().SelectedIsStatik(), c.statik);
        EXPECT_EQ(AnlageGlob().SelectedStatikName(), c.statikName);
    }
    // The bit from the last loop pass is still selected, so the selection now holds two elements.
    // Both are static, yet the query says no.
    AnlageGlob().Selected.Add(g);
    EXPECT_FALSE(AnlageGlob().SelectedIsStatik());
    EXPECT_EQ(AnlageGlob().FindByPrivId(g->GetAtomId()), g);
}

}  // namespace
