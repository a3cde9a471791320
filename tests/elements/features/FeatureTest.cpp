// The feature base: copies through the temporary file and the undo steps of sub-items,
// which find the feature again through its owner.

#include "FeatureFixture.h"

#include <filesystem>

#include "elements/features/FeatureUnDo.h"
#include "plant/ElemList.h"
#include "plant/UnDoElem.h"
#include "support/TempFolder.h"

using namespace views_test;

namespace {

TEST_F(FeatureTest, AssignCopiesTheWholeStoredFormThroughTheTemporaryFile) {
    korvex::test::TempFolder dir;
    // The copy goes through Feature.tmp in the current folder, so the test moves into a folder of
    // its own, where the file's removal can be checked.
    korvex::test::CurrentFolderScope here(dir.Path());
    TFeatureTestEl* a = Make("A");
    TFeatureTestEl* b = Make("B");
    // Sets something in each layer, a point, a flag and the reserves of base and derived class, so
    // that a part left out of the copy makes the stored forms differ.
    a->Points().AddPoint({0, 0, 700000});
    a->Points().FKanteXY = true;
    a->FMultiLine.FFeatureRes = {1, 2, 3, 4, 5, 6, 7};
    a->FMultiLine.FMultiLineRes[5] = 99;
    a->FBuendig.SetBuendigZ(tb2Rec);
    a->FBuendig.FBuendigRes[0] = 42;

    b->FMultiLine.AssignFeature(a->FMultiLine);
    b->FBuendig.AssignFeature(a->FBuendig);
    EXPECT_EQ(StoredForm(b->FMultiLine), StoredForm(a->FMultiLine));
    EXPECT_EQ(StoredForm(b->FBuendig), StoredForm(a->FBuendig));
    // The absolute point is right only if the target also has its derived positions: 700000 in z
    // on top of the old end (1000000, 500000, 0).
    EXPECT_EQ(b->Points().GetPoint(3)->FAbsPoint, (TVect{1000000, 500000, 700000}));
    EXPECT_FALSE(std::filesystem::exists(dir / "Feature.tmp"));
    // The load counter must be back at 0 after the copy, and the next test asks the same after a
    // failed one.
    EXPECT_EQ(StreamLoadCounter.load(), 0);
    // A stored form fits its own kind of feature; the mismatch is refused with an exception.
    EXPECT_THROW(b->FMultiLine.AssignFeature(a->FBuendig), EMakroException);
}

TEST_F(FeatureTest, AssignOfAnUnreadableCopyKeepsTheTarget) {
    korvex::test::TempFolder dir;
    korvex::test::CurrentFolderScope here(dir.Path());
    TFeatureTestEl* a = Make("A");
    TFeatureTestEl* b = Make("B");
    // The extra line makes the target differ from the source, so a partly applied copy could not
    // pass unnoticed.
    b->Points().AddPoint({0, 0, 700000});
    const auto before = StoredForm(b->FMultiLine);
    a->Points().FGeschlosseneLine = true;  // written, but refused when read

    EXPECT_THROW(b->FMultiLine.AssignFeature(a->FMultiLine), EMakroException);
    EXPECT_EQ(StoredForm(b->FMultiLine), before);
    EXPECT_EQ(StreamLoadCounter.load(), 0);
    EXPECT_FALSE(std::filesystem::exists(dir / "Feature.tmp"));
}

// The insert step lies below the delete step in the undo list. By the time it runs, its owner has
// left the plant and come back, so it has to look the feature up through the owner again.
TEST_F(FeatureTest, UndoOfAnInsertFindsTheFeatureOfTheRestoredOwner) {
    TFeatureTestEl* el = Make();
    el->Points().AddPoint({0, 0, 300000});
    ASSERT_EQ(el->Points().Count(), 4);

    TElemList list;
    list.Add(el);
    korvex::DeleteElemList(TRootList(list));
    ASSERT_TRUE(el->FModulIsUnTot);

    UnDoGlobal();  // the delete
    ASSERT_FALSE(el->FModulIsUnTot);
    // Cleared after the restore, so that the undo of the insert is what sets it again.
    el->FSimChanged = false;
    UnDoGlobal();  // the insert
    EXPECT_EQ(el->Points().Count(), 3);
    EXPECT_TRUE(el->FSimChanged);
    // Without the inserted line the path is flat again, and the size follows in both directions: 0
    // after undo, 300000 after redo.
    EXPECT_EQ(el->FSize.kz, 0);
    UnDoList().ReDo();
    EXPECT_EQ(el->Points().Count(), 4);
    EXPECT_EQ(el->FSize.kz, 300000);
}

TEST_F(FeatureTest, StepsOfADeletedOwnerDoNothing) {
    TFeatureTestEl* el = Make();
    el->FBuendig.SetBuendigX(tb2Mit, korvex::WithUnDo);
    // Fetched before the delete, and run directly below instead of through the list, since the
    // list would undo the delete first and bring the owner back.
    TUnDoBase* step = UnDoList().Step(0);
    TElemList list;
    list.Add(el);
    korvex::DeleteElemList(TRootList(list));
    step->UnDo();  // its owner is not in the plant
    // Undoing would have set the choice back to its value before; tb2Mit still standing shows that
    // the step left the element alone.
    EXPECT_EQ(el->FBuendig.FBuendigX, tb2Mit);
}

TEST_F(FeatureTest, DeletingALineWorksWithAndWithoutUndo) {
    struct Case {
        bool unDoOn;
        size_t steps;
    } cases[] = {{true, 1}, {false, 0}};
    for (const Case& c : cases) {
        korvex::test::PlantReset::Reset();
        NewElUrsprung();
        // With undo switched off the line must still go; the setting decides about the recorded
        // step and not about the edit.
        korvex::UnDoEnabled = c.unDoOn;
        TFeatureTestEl* el = Make();
        el->Points().AddPoint({0, 0, 300000});
        UnDoList().Clear();

        el->Points().DeleteLine(2);
        EXPECT_EQ(Rel(el->Points()), (std::vector<TVect>{{1000000, 0, 0}, {0, 0, 300000}})) << c.unDoOn;
        EXPECT_EQ(UnDoList().Count(), c.steps);
        if (!c.unDoOn) continue;
        UnDoGlobal();
        EXPECT_EQ(Rel(el->Points()), (std::vector<TVect>{{1000000, 0, 0}, {0, 500000, 0}, {0, 0, 300000}}));
        // The name comes back with the line, so the step keeps the whole point and not just its
        // vector.
        EXPECT_EQ(el->Points().GetPoint(2)->FOneName, "Line 2");
        UnDoList().ReDo();
        EXPECT_EQ(el->Points().Count(), 3);
    }
}

TEST_F(FeatureTest, DeleteStepIsNotMadeWhileRecordingIsBlocked) {
    TFeatureTestEl* el = Make();
    el->Points().AddPoint({0, 0, 300000});
    UnDoList().Clear();
    {
        TUnDoBlockScope blocked;
        // Create answers null while recording is blocked, so callers must be ready for that.
        // Making the step does not delete the line either: the path keeps its four points.
        EXPECT_EQ(TUnDoFeaSubIdxDel::Create(el->NeedUnDoEditColl(), el->Points(), 2), nullptr);
    }
    EXPECT_EQ(el->Points().Count(), 4);
    EXPECT_EQ(UnDoList().Count(), 0u);
}

TEST_F(FeatureTest, StepsDescribeThemselves) {
    TFeatureTestEl* el = Make();
    TFeatureVectPointList& p = el->Points();
    // Opens a collection that gathers the following edits as single steps until it is closed at
    // the end of the test. Each of the four calls adds one, in call order.
    el->MakeSammelndeUnDoEditColl();
    TUnDoEditColl* coll = el->UnDoEditColl();
    ASSERT_NE(coll, nullptr);
    p.AddPoint({1, 0, 0});
    p.SetRelIdxVect(3, {2, 0, 0});
    p.SetKanteXY(true);
    p.DivideLine(1);
    ASSERT_EQ(coll->Count(), 4u);
    EXPECT_EQ(coll->Step(0)->Erklaerung(), "InsFeatureSubItem");
    EXPECT_EQ(coll->Step(1)->Erklaerung(), "TUnDoFeatureSubIdx SetRelIdxVect");
    EXPECT_EQ(coll->Step(2)->Erklaerung(), "");
    EXPECT_EQ(coll->Step(3)->Erklaerung(), "TUnDoFeaSubProc");
    el->SchliesseUnDoEditCollAb();
}

TEST_F(FeatureTest, OwnerHearsTheSelectedLine) {
    TFeatureTestEl* el = Make();
    el->FMultiLine.IndexChanged(2);
    EXPECT_EQ(el->LastIndex, 2);
    EXPECT_EQ(el->FMultiLine.MyEl(), el);
    // This owner is an element, so the question for the other kind of owner throws, whereas a
    // feature with no owner at all answers MyEl with null.
    EXPECT_THROW(el->FMultiLine.MyAntr(), EMakroException);
    TFeatureMultiLine free(nullptr, 0, {1, 1, 0});
    EXPECT_EQ(free.MyEl(), nullptr);
}

}  // namespace
