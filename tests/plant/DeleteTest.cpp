// Deleting elements into the undead list, undo and redo of deletes, and the global lists.

#include <gtest/gtest.h>

#include "PlantFixture.h"
#include "core/MakroExceptionBase.h"
#include "plant/ElGetrieben.h"
#include "plant/UnDoElem.h"

using namespace plant_test;

namespace {

class DeleteTest : public PlantTest {
protected:
    // Wraps the elements in one root list, so that one call makes one undo step however many
    // elements it takes.
    static void Delete(std::initializer_list<TEl*> els) {
        TElemList list;
        for (TEl* el : els) list.Add(el);
        korvex::DeleteElemList(TRootList(list));
    }
};

TEST_F(DeleteTest, UndoBringsBackElementAndChildWithIds) {
    auto* a = Make("A");
    auto* b = Make("B", a);
    auto* c = Make("C", a);
    auto* child = Make("B1", b);
    const int32_t idB = b->ID(), idChild = child->ID();

    Delete({b});
    EXPECT_TRUE(b->FModulIsUnTot);
    EXPECT_TRUE(child->FModulIsUnTot);
    // The gap is closed on deletion: C moves up to first son and loses its older brother.
    EXPECT_EQ(a->FSohn, c);
    EXPECT_EQ(c->BigBro, nullptr);
    EXPECT_EQ(FindModulByAtomId(b->GetAtomId()), nullptr);
    // B and its child B1. Deleting an element takes everything below it along.
    EXPECT_EQ(UnToteListe().Count(), 2);
    ASSERT_EQ(UnDoList().Count(), 1u);

    UnDoGlobal();
    EXPECT_FALSE(b->FModulIsUnTot);
    EXPECT_FALSE(child->FModulIsUnTot);
    EXPECT_EQ(b->ID(), idB);
    EXPECT_EQ(child->ID(), idChild);
    EXPECT_EQ(FindModulByAtomId(b->GetAtomId()), b);
    EXPECT_EQ(FindModulByAtomId(child->GetAtomId()), child);
    // Back at its old place: first son of A, before C; the child below it.
    EXPECT_EQ(a->FSohn, b);
    EXPECT_EQ(b->SmaBro, c);
    EXPECT_EQ(child->FVater, b);
    EXPECT_EQ(UnToteListe().Count(), 0);

    UnDoList().ReDo();
    EXPECT_TRUE(b->FModulIsUnTot);
    EXPECT_TRUE(child->FModulIsUnTot);
    EXPECT_EQ(a->FSohn, c);
}

// References are reset in different ways: the slave falls back to the origin as its master, while
// the friend link becomes null. The master's own slave list must follow in both directions.
TEST_F(DeleteTest, ElementsThatPointToTheDeletedOneAreToldAndRestored) {
    auto* b = Make("B");
    auto* master = Make("M");
    auto* slave = Make("S");
    auto* holder = Make("H");
    slave->SetRunMaster(master);
    holder->SetRunFriend(b);

    Delete({master, b});
    EXPECT_EQ(slave->FMaster, Origin);
    EXPECT_EQ(holder->FFriend, nullptr);
    EXPECT_FALSE(master->FSlaves.Contains(slave));

    UnDoGlobal();
    EXPECT_EQ(slave->FMaster, master);
    EXPECT_TRUE(master->FSlaves.Contains(slave));
    EXPECT_EQ(holder->FFriend, b);
}

TEST_F(DeleteTest, UndeadElementsAreFreedOnlyWhenNoStepCanBringThemBack) {
    auto* b = Make("B");
    Make("B1", b);
    // Both values are taken before the delete. Once the element has been freed its pointer must
    // not be used, so the last lookup goes by id.
    const TAtomId idB = b->GetAtomId();
    const int32_t owned = korvex::OwnedElementCount();

    Delete({b});
    // The return value is the number of elements freed. It is 0 as long as the undo step still
    // refers to B and B1.
    EXPECT_EQ(UnToteListe().ProcessList_UnTote(), 0);
    EXPECT_EQ(korvex::OwnedElementCount(), owned);

    // Dropping the step removes the last way back, so the next pass frees both elements.
    UnDoList().Clear();
    EXPECT_EQ(UnToteListe().ProcessList_UnTote(), 2);
    EXPECT_EQ(korvex::OwnedElementCount(), owned - 2);
    EXPECT_EQ(TAtomIdList::Find(idB), nullptr);
    EXPECT_EQ(UnToteListe().Count(), 0);
}

TEST_F(DeleteTest, UndoneCreationIsFreedWhenTheRedoIsDropped) {
    auto* a = Make("A");
    // Make leaves no undo step of its own, so the creation has to be recorded before it can be
    // undone.
    korvex::RecordCreation(a);
    UnDoGlobal();
    EXPECT_TRUE(a->FModulIsUnTot);
    // Counted while A is undone but still owned; that is why freeing A and making the other
    // element cancel out.
    const int32_t owned = korvex::OwnedElementCount();
    Make("Other")->SetEdiFixed(true);  // a new step drops the creation step
    EXPECT_EQ(UnToteListe().ProcessList_UnTote(), 1);
    EXPECT_EQ(korvex::OwnedElementCount(), owned);  // one freed, one made
}

TEST_F(DeleteTest, OriginCannotBeDeleted) {
    // The exception must come before the element is marked, as the flag checked next is still
    // false.
    EXPECT_THROW(Origin->MacheModulUnTot(), EMakroException);
    EXPECT_FALSE(Origin->FModulIsUnTot);
}

// The global lists after each step of a sequence of creations, deletes, undos and clears.
struct TListStep {
    const char* what;
    int alle, statik, dyn, antr, untot;
};

TEST_F(DeleteTest, GlobalListsStayConsistent) {
    auto& l = PlantLists();
    // Besides the counts, this checks two rules at each step: no deleted element stays in the main
    // list, and the static list holds nothing the main list lacks.
    auto check = [&](const TListStep& s) {
        SCOPED_TRACE(s.what);
        EXPECT_EQ(l.AlleElemente.Count(), s.alle);
        EXPECT_EQ(l.StatikListe.Count(), s.statik);
        EXPECT_EQ(l.NormDynListe.Count(), s.dyn);
        EXPECT_EQ(l.AntrList.Count(), s.antr);
        EXPECT_EQ(UnToteListe().Count(), s.untot);
        for (TEl* el : l.AlleElemente) EXPECT_FALSE(el->FModulIsUnTot);
        for (TEl* el : l.StatikListe) EXPECT_TRUE(l.AlleElemente.Contains(el));
    };
    check({"origin only", 1, 1, 0, 0, 0});
    auto* a = Make<TElGetrieben>("A");
    a->FRunAntrieb1 = korvex::CreateDriveByName("TTestDrive");
    auto* b = Make("B", a);
    auto* p = korvex::CreateElement<TTestProduct>();
    // Four elements are the origin, A, B and the product. The product counts as dynamic and not as
    // static, and the drive belongs to A.
    check({"created", 4, 3, 1, 1, 0});
    Delete({a});
    check({"deleted A with B and its drive", 2, 1, 1, 0, 2});
    UnDoGlobal();
    check({"undone", 4, 3, 1, 1, 0});
    UnDoList().ReDo();
    check({"redone", 2, 1, 1, 0, 2});
    Delete({p});
    check({"product deleted (no undo for products)", 1, 1, 0, 0, 3});
    // The one step is the redone deletion of A. Deleting the product added none, although it waits
    // in the undead list with A and B.
    EXPECT_EQ(UnDoList().Count(), 1u);
    UnDoList().Clear();
    UnToteListe().ProcessList_UnTote();
    check({"freed", 1, 1, 0, 0, 0});
    (void)b;
    korvex::ClearPlant();
    check({"cleared", 0, 0, 0, 0, 0});
    EXPECT_EQ(korvex::OwnedElementCount(), 0);
    // ClearPlant removed the origin too, so a new root is put in its place before TearDown runs.
    Origin = NewElUrsprung();
}

}  // namespace
