// The numbering of element scripts: numbers from 1, a freed number is given again, a listed
// element keeps its number, and a cleared plant starts again at 1.

#include <gtest/gtest.h>

#include "PlantFixture.h"
#include "plant/ElStatik.h"
#include "plant/ElemScripts.h"

namespace plant_test {
namespace {

// Checks how numbers are handed out, first on a TElemScriptNums of the test's own and then on the
// plant-wide list behind ElemScriptNums(). SetUp makes a fresh origin before each test, so the
// tests on the plant-wide list compare with an element's own FElSibNum, and expect fixed numbers
// only after clearing the plant.
class ElemScriptNumbers : public PlantTest {};

TEST_F(ElemScriptNumbers, NumbersStartAtOneAndAFreedOneIsGivenFirst) {
    TElStatik* a = Make("A");
    TElStatik* b = Make("B");
    TElStatik* c = Make("C");
    TElemScriptNums nums;
    EXPECT_EQ(nums.GetSibNum(a), 1);
    EXPECT_EQ(nums.GetSibNum(b), 2);
    nums.DeleteEl(a);
    EXPECT_EQ(nums.GetSibNum(c), 1);
    // Number 1 went from a to c, so the list has not grown: the count of 3 is entry 0 plus the two
    // numbers in use.
    EXPECT_EQ(nums.Count(), 3);
    nums.ClearUpElemScriptNums();
    EXPECT_EQ(nums.Count(), 1);
    EXPECT_EQ(nums.GetSibNum(b), 1);
}

TEST_F(ElemScriptNumbers, FreedNumbersAreGivenAgainAndListedElementsKeepTheirs) {
    TElStatik* a = Make("A");
    TElStatik* b = Make("B");
    ASSERT_GT(a->FElSibNum, 0);
    EXPECT_EQ(b->FElSibNum, a->FElSibNum + 1);
    EXPECT_EQ(ElemScriptNums().GetElFromSibNum(a->FElSibNum), a);
    EXPECT_EQ(ElemScriptNums().GetSibNum(b), b->FElSibNum) << "asked again, the same number";
    const int32_t first = a->FElSibNum;
    korvex::FreeElement(a);
    EXPECT_EQ(ElemScriptNums().GetElFromSibNum(first), nullptr);
    EXPECT_EQ(Make("C")->FElSibNum, first);
    // Count includes entry 0 and so is one past the highest number, the first index that must give
    // null.
    const int32_t count = ElemScriptNums().Count();
    EXPECT_EQ(ElemScriptNums().GetElFromSibNum(count), nullptr);
    EXPECT_EQ(ElemScriptNums().GetElFromSibNum(0), nullptr) << "entry 0 is no element";
    EXPECT_EQ(ElemScriptNums().GetElFromSibNum(-1), nullptr);
}

TEST_F(ElemScriptNumbers, ANewPlantNumbersFromOneAndALoadedElementKeepsItsNumber) {
    korvex::ClearPlant();
    EXPECT_EQ(ElemScriptNums().Count(), 1);
    Origin = NewElUrsprung();
    TElStatik* a = Make("A");
    Make("B");
    EXPECT_EQ(Origin->FElSibNum, 1);
    EXPECT_EQ(a->FElSibNum, 2);
    StoreClearLoad();
    EXPECT_EQ(Origin->FElSibNum, 1) << "loading numbers from 1 again";
    // The clearing removed the elements behind the old pointers, so they are looked up by name;
    // StoreClearLoad has renewed Origin itself.
    EXPECT_EQ(Find("A")->FElSibNum, 2);
    EXPECT_EQ(Find("B")->FElSibNum, 3);
}

TEST_F(ElemScriptNumbers, TheListShowsTheNumberedElementsWhoseBlocksHaveCode) {
    TElStatik* a = Make("Alpha");
    Make("Beta");
    std::vector<std::string> lines;
    // The callback decides whether number nr has code and sets its start value, which the line
    // shows in hex; the origin and Beta answer false and are left out.
    ElemScriptNums().FillList(lines, [&](int32_t nr, uint32_t& start) {
        start = 0x1F;
        return nr == a->FElSibNum;
    });
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "1F    Alpha                ");
}

}  // namespace
}  // namespace plant_test
