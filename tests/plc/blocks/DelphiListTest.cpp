// The text buffer of generated source units: its name and the indentation its writers put
// in front of every line.

#include <gtest/gtest.h>

#include "plc/blocks/S7DLServices.h"

namespace {

TEST(DelphiList, IndentationGrowsAndShrinksByTwoBlanksAndNeverBelowNone) {
    TDelphiList list("Unit1");
    EXPECT_EQ(list.FName, "Unit1");
    EXPECT_EQ(list.FIntend, "");
    list.IncIntend();
    list.IncIntend();
    EXPECT_EQ(list.FIntend, "    ");
    list.DecIntent();
    EXPECT_EQ(list.FIntend, "  ");
    list.DecIntent();
    list.DecIntent();
    EXPECT_EQ(list.FIntend, "");
    EXPECT_EQ(TDelphiList().FName, "") << "the interface wizard gives no name";
}

}  // namespace
