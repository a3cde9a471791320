// The undo list, collecting steps and edit steps.

#include <gtest/gtest.h>

#include "PlantFixture.h"
#include "core/MakroExceptionBase.h"
#include "plant/ElBit.h"
#include "plant/UnDoEdit.h"
#include "plant/UnDoElem.h"

using namespace plant_test;

namespace {

// Edits elements through their setters and checks the steps that land in the shared UnDoList(),
// then walks them back and forth. An edit on its own makes one step; edits between
// MakeSammelndeUnDoEditColl and SchliesseUnDoEditCollAb share one. Undo and redo change the same
// element objects, so a test may keep its pointers, even across a recorded deletion. The
// parameterised fixtures run one sequence over tables of function pointers for links and plain
// fields. UnDoEnabled, MacroRunning and the group list are global, so a test that alters them has
// to restore them itself.
class UnDoTest : public PlantTest {};

TEST_F(UnDoTest, OneCollectionUndoesNameSizeAndFatherTogether) {
    auto* a = Make("A");
    auto* b = Make("B");
    const TVect oldSize = b->FSize;

    // From here to SchliesseUnDoEditCollAb the three edits go into one collection. Without it the
    // list would hold three steps and a single UnDo would take back the father alone.
    b->MakeSammelndeUnDoEditColl();
    b->SetEdiElName("B2");
    b->EdiResizeAbsolute(TVect{10000, 20000, 30000});
    b->EdiChangeVater(a);
    b->SchliesseUnDoEditCollAb();

    ASSERT_EQ(UnDoList().Count(), 1u);
    UnDoList().UnDo();
    EXPECT_EQ(b->GetElName(), "B");
    EXPECT_EQ(b->FSize, oldSize);
    EXPECT_EQ(b->FVater, Origin);
    // Undoing a father change has to repair both directions: B's FVater and the child link held by
    // the old and new father.
    EXPECT_EQ(a->FSohn, nullptr);
    EXPECT_FALSE(UnDoList().UnDoPossible());
    // Setters called by the undo recorded nothing.
    EXPECT_EQ(UnDoList().Count(), 1u);

    // Redo applies the new values again, including the link from A down to B.
    UnDoList().ReDo();
    EXPECT_EQ(b->GetElName(), "B2");
    EXPECT_EQ(b->FSize, (TVect{10000, 20000, 30000}));
    EXPECT_EQ(b->FVater, a);
    EXPECT_EQ(a->FSohn, b);
}

TEST_F(UnDoTest, EmptyCollectionLeavesNoStep) {
    auto* a = Make("A");
    a->MakeSammelndeUnDoEditColl();
    a->SetEdiElName("A");  // unchanged: nothing to record
    // Closing a collection that gathered nothing must not leave an empty step, which would make an
    // undo that changes nothing.
    a->SchliesseUnDoEditCollAb();
    EXPECT_EQ(UnDoList().Count(), 0u);
    EXPECT_FALSE(UnDoList().UnDoPossible());
}

TEST_F(UnDoTest, EditOutsideACollectionIsItsOwnStep) {
    auto* a = Make("A");
    a->SetEdiFixed(true);
    a->SetVisColor(0x0000FF);
    EXPECT_EQ(UnDoList().Count(), 2u);
    // Steps are undone last first: the colour goes back to the initial 0x808080 while the fixed
    // flag, set earlier, still holds.
    UnDoGlobal();
    EXPECT_EQ(a->FVisColor, 0x808080u);
    EXPECT_TRUE(a->FEdiFixed);
    UnDoGlobal();
    EXPECT_FALSE(a->FEdiFixed);
}

TEST_F(UnDoTest, NewStepAfterUndoDropsTheRedoTail) {
    auto* a = Make("A");
    a->SetEdiElName("A1");
    a->SetEdiElName("A2");
    UnDoList().UnDo();
    EXPECT_TRUE(UnDoList().ReDoPossible());
    a->SetEdiElName("A3");
    EXPECT_FALSE(UnDoList().ReDoPossible());
    // After the undo one of two steps is applied. The new edit replaces the undone A2 step, so the
    // count is 2 and not 3.
    EXPECT_EQ(UnDoList().Count(), 2u);
    // The index stands behind the last applied step, so it equals the count when nothing is left
    // to redo.
    EXPECT_EQ(UnDoList().FUnDoIndex, 2);
    // A3 was set while the name was A1, so A1 comes back and not the dropped A2.
    UnDoList().UnDo();
    EXPECT_EQ(a->GetElName(), "A1");
}

// Nothing is recorded while recording is forbidden.
struct TForbidCase {
    const char* what;
    bool block;
    bool undoOff;
};

class UnDoForbidden : public PlantTest, public ::testing::WithParamInterface<TForbidCase> {};

TEST_P(UnDoForbidden, RecordsNothing) {
    auto* a = Make("A");
    const auto c = GetParam();
    // UnDoEnabled is a global switch; it is turned on again below, before the checks, so that
    // later tests record as usual.
    if (c.undoOff) korvex::UnDoEnabled = false;
    {
        // The pointer lets the block exist in one case and be absent in the other. It ends with
        // the braces, after all edits have been made.
        std::unique_ptr<TUnDoBlockScope> block;
        if (c.block) block = std::make_unique<TUnDoBlockScope>();
        a->SetEdiElName("X");
        a->MakeSammelndeUnDoEditColl();
        a->SetEdiFixed(true);
        a->SchliesseUnDoEditCollAb();
    }
    korvex::UnDoEnabled = true;
    EXPECT_EQ(UnDoList().Count(), 0u) << c.what;
    // Forbidding the record does not forbid the edit: the setters still change the element, they
    // just leave no step.
    EXPECT_EQ(a->GetElName(), "X");
    EXPECT_TRUE(a->FEdiFixed);
}

INSTANTIATE_TEST_SUITE_P(Cases, UnDoForbidden,
                         ::testing::Values(TForbidCase{"blocked list", true, false},
                                           TForbidCase{"undo switched off", false, true}));

TEST_F(UnDoTest, StepExplainsItsSetter) {
    auto* a = Make("A");
    a->SetEdiElName("B");
    // Even a lone edit is wrapped in a collection, so the setter's own step is found one level
    // down. The cast gives null if the list held a bare step.
    auto* coll = dynamic_cast<TUnDoColl*>(UnDoList().Step(0));
    ASSERT_NE(coll, nullptr);
    ASSERT_EQ(coll->Count(), 1u);
    EXPECT_EQ(coll->Step(0)->Erklaerung(), "TUnDoEditGen SetEdiElName");
    // The same step explains itself differently while a macro runs, so the text is made at the
    // time of the call and not when the step is recorded.
    korvex::MacroRunning = true;
    EXPECT_EQ(coll->Step(0)->Erklaerung(), "TUnDoEditGen #141107_1644 Macro active");
    korvex::MacroRunning = false;
}

TEST_F(UnDoTest, EditStepFindsItsElementAfterDeleteAndUndo) {
    auto* a = Make("A");
    a->SetEdiElName("A1");  // step 1
    TElemList list;
    list.Add(a);
    // The element leaves the plant, but the object has to stay alive for the undo, since the test
    // goes on using a.
    korvex::DeleteElemList(list);  // step 2
    // While deleted, the edit step finds nothing and changes nothing.
    UnDoList().UnDo();  // brings A back
    UnDoList().UnDo();  // renames the same object back
    EXPECT_EQ(a->GetElName(), "A");
    EXPECT_FALSE(a->FModulIsUnTot);
}

TEST_F(UnDoTest, IndexedEditMovesTheSubtree) {
    auto* a = Make("A");
    auto* b = Make("B", a);
    // One call moves A and everything below it from 0 to 5000 in y, and one undo has to bring both
    // elements back.
    a->EdiMoveOhneBruederK(TKoord::ky, 5000);
    EXPECT_EQ(a->FAbsPos.ky, 5000);
    EXPECT_EQ(b->FAbsPos.ky, 5000);
    UnDoGlobal();
    EXPECT_EQ(a->FAbsPos.ky, 0);
    EXPECT_EQ(b->FAbsPos.ky, 0);
}

TEST_F(UnDoTest, PrivateSignalEditIsUndone) {
    auto* bit = Make<TElBit>("Bit");
    auto* sig = static_cast<TTestIntfInfo*>(bit->GetIntfInfo(0));
    // A private object is not an element of the plant, so the step gets a function that writes its
    // value, together with the owner and the object itself.
    auto setter = [](TPrivObject& o, const uint32_t& v) { static_cast<TTestIntfInfo&>(o).Value = v; };
    // The new value comes first and the old one second: undo writes 0 and redo writes 7. The step
    // is recorded before the value is changed by hand in the next line.
    TUnDoEditPriv<uint32_t>::Create(bit->NeedUnDoEditColl(), 7u, 0u, setter, "SetValue", *bit, *sig);
    sig->Value = 7;
    UnDoGlobal();
    EXPECT_EQ(sig->Value, 0u);
    UnDoList().ReDo();
    EXPECT_EQ(sig->Value, 7u);
}

TEST_F(UnDoTest, GroupDummyCollectsOneStepForAllSelected) {
    auto* a = Make("A");
    auto* b = Make("B");
    // The caller owns the dummy. It stands for the selection while editing but is not registered
    // in AlleElemente, so searches keep finding the real elements.
    std::unique_ptr<TEl> dummy = korvex::CreateGroupDummy({a, b});
    ASSERT_NE(dummy, nullptr);
    EXPECT_TRUE(dummy->GroupDummy);
    EXPECT_FALSE(PlantLists().AlleElemente.Contains(dummy.get()));
    EXPECT_EQ(FindModulByAtomId(a->GetAtomId()), a);

    korvex::GroupEditList().Clear();
    korvex::GroupEditList().Add(a);
    korvex::GroupEditList().Add(b);
    // The dummy opens the collection and EdiGetDummyData follows while the group list holds A and
    // B. Both colour changes must land in this one collection, or the list would hold two steps.
    dummy->MakeSammelndeUnDoEditColl();
    dummy->EdiGetDummyData();
    for (TEl* el : korvex::GroupEditList()) el->SetVisColor(0x00FF00);
    // The elements let go of the shared collection before it is closed, so a later edit does not
    // go on using it.
    for (TEl* el : korvex::GroupEditList()) el->SetUnDoEditColl(nullptr);
    dummy->SchliesseUnDoEditCollAb();
    korvex::GroupEditList().Clear();

    ASSERT_EQ(UnDoList().Count(), 1u);
    UnDoGlobal();
    EXPECT_EQ(a->FVisColor, 0x808080u);
    EXPECT_EQ(b->FVisColor, 0x808080u);
}

// Each link change is one step that undo takes back and redo applies again.
struct TLinkCase {
    const char* what;
    void (*change)(TElStatik& el, TElStatik& target);
    // Reads back the link that change sets; both functions of a case must deal with the same link.
    TElStatik* (*read)(const TElStatik& el);
};

class LinkUnDo : public PlantTest, public ::testing::WithParamInterface<TLinkCase> {};

TEST_P(LinkUnDo, UndoAndRedo) {
    const TLinkCase c = GetParam();
    auto* el = Make("E");
    auto* target = Make("T");
    // The starting link depends on the case, the origin for a father and null for a friend, so it
    // is read instead of assumed.
    TElStatik* before = c.read(*el);
    c.change(*el, *target);
    EXPECT_EQ(c.read(*el), target) << c.what;
    ASSERT_EQ(UnDoList().Count(), 1u);
    UnDoGlobal();
    EXPECT_EQ(c.read(*el), before) << c.what;
    UnDoList().ReDo();
    EXPECT_EQ(c.read(*el), target) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Links, LinkUnDo,
    ::testing::Values(
        TLinkCase{"father", [](TElStatik& e, TElStatik& target) { e.EdiChangeVater(&target); },
                  [](const TElStatik& e) { return e.FVater; }},
        TLinkCase{"master", [](TElStatik& e, TElStatik& target) { e.EdiChangeMaster(&target); },
                  [](const TElStatik& e) { return e.FMaster; }},
        TLinkCase{"friend", [](TElStatik& e, TElStatik& target) { e.EdiChangeFriend(&target); },
                  [](const TElStatik& e) { return e.FFriend; }}));

// A field setter records one step for a change and none for the value the field holds;
// undo and redo put the field back and forth.
struct TFieldSetterCase {
    const char* what;
    void (*set)(TElStatik& el);
    // Every field is reduced to an int64_t, which lets one test compare names, flags and records
    // alike.
    int64_t (*read)(const TElStatik& el);
};

class FieldSetterUnDo : public PlantTest, public ::testing::WithParamInterface<TFieldSetterCase> {};

TEST_P(FieldSetterUnDo, OneStepPerChangeThatUndoAndRedoApply) {
    const TFieldSetterCase c = GetParam();
    auto* el = Make("E");
    const int64_t before = c.read(*el);
    c.set(*el);
    const int64_t after = c.read(*el);
    // A setter that hit the default value would make the remaining checks pass without proving
    // anything, so the test stops here.
    ASSERT_NE(after, before) << c.what;
    // Setting the value the field already holds must add nothing, hence still one step after two
    // calls.
    c.set(*el);  // the same value again
    ASSERT_EQ(UnDoList().Count(), 1u) << c.what;
    UnDoGlobal();
    EXPECT_EQ(c.read(*el), before) << c.what;
    UnDoList().ReDo();
    EXPECT_EQ(c.read(*el), after) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Setters, FieldSetterUnDo,
    ::testing::Values(
        TFieldSetterCase{"name", [](TElStatik& e) { e.SetEdiElName("Renamed"); },
                         [](const TElStatik& e) { return static_cast<int64_t>(e.GetElName().size()); }},
        TFieldSetterCase{"anchor", [](TElStatik& e) { e.SetEdiAnker(TAnkerRec{ftPlus, ftMitte, ftNone, 0, 0}); },
                         [](const TElStatik& e) {
                             const TAnkerRec a = e.EdiAnkerPunkt();
                             // Packs the three anchor sides into one number, with a decimal digit
                             // for each, so a change in any one of them alters the result while
                             // the values stay below 10.
                             return static_cast<int64_t>(a.XFix * 100 + a.YFix * 10 + a.ZFix);
                         }},
        TFieldSetterCase{"no expand", [](TElStatik& e) { e.SetEdiNoExpand(true); },
                         [](const TElStatik& e) { return static_cast<int64_t>(e.FEdiNoExpand); }},
        TFieldSetterCase{"2D filter", [](TElStatik& e) { e.SetVisGrafFilter(0x0005); },
                         [](const TElStatik& e) { return static_cast<int64_t>(e.FVisFilter); }},
        TFieldSetterCase{"3D shown", [](TElStatik& e) { e.SetVisShow3D(false); },
                         [](const TElStatik& e) { return static_cast<int64_t>(e.FVisShow3d); }},
        TFieldSetterCase{"origin picture", [](TElStatik& e) { e.SetVisIsOrgGr(true); },
                         [](const TElStatik& e) { return static_cast<int64_t>(e.FVisIsOrgGr); }},
        TFieldSetterCase{"sensor classes",
                         [](TElStatik& e) {
                             // The whole record is copied, changed in one flag and set again,
                             // which leaves the other sensor classes as they were.
                             TSensClassRec r = e.FSensClassRec;
                             r.FSensMark = true;
                             e.SetSensClassRec(r);
                         },
                         [](const TElStatik& e) { return static_cast<int64_t>(e.FSensClassRec.FSensMark); }}));

TEST_F(UnDoTest, RedoOfACreationBringsTheElementBack) {
    auto* a = Make("A");
    // Make records nothing by itself, so the creation is entered here as the single step.
    korvex::RecordCreation(a);
    UnDoGlobal();
    EXPECT_TRUE(a->FModulIsUnTot);
    EXPECT_EQ(Origin->FSohn, nullptr);
    UnDoList().ReDo();
    EXPECT_FALSE(a->FModulIsUnTot);
    EXPECT_EQ(Origin->FSohn, a);
    EXPECT_TRUE(PlantLists().StatikListe.Contains(a));
}

TEST_F(UnDoTest, RefusesAFatherBelowItself) {
    auto* a = Make("A");
    auto* b = Make("B", a);
    // A below its own child, or below itself, would close a circle in the father links. The check
    // has to come before anything is linked or recorded, as the father and the empty list show.
    EXPECT_THROW(a->EdiChangeVater(b), EMakroException);
    EXPECT_THROW(a->EdiChangeVater(a), EMakroException);
    EXPECT_EQ(a->FVater, Origin);
    EXPECT_EQ(UnDoList().Count(), 0u);
}

}  // namespace
