// Replacing an operand in the networks of a code block: the line takes the new operand's
// address at once, not only at the next compile.

#include <gtest/gtest.h>

#include "CompileFixture.h"
#include "core/AsciiText.h"
#include "plc/blocks/S7DLServices.h"

namespace {

class ReplaceOperand : public cputest::CompileFixture {
protected:
    void Replace(const std::string& what, const std::string& with) {
        TSearchDaten data;
        data.text = korvex::UpperAscii(what);
        data.Replace = with;
        data.FindOptions = FindOpt(foReplace) | FindOpt(foReplaceAll);
        FBlock->Search(data);
        EXPECT_EQ(data.LocationList.size(), 1u);
    }
};

TEST_F(ReplaceOperand, TheLineTakesTheNewAddressAtOnce) {
    ASSERT_EQ(CompileOb1({{u__tok, "E 0.0"}, {gl_tok, "A 4.1"}}), 0);
    Replace("E 0.0", "M 12.3");
    const TS7Line& l = *FBlock->an(0)->an(0);
    EXPECT_EQ(l.O, M__Opt);
    EXPECT_EQ(l.By(), 12);
    EXPECT_EQ(l.Bi(), 3);
    EXPECT_EQ(l.ErrNo, 0);
    // The other line is left alone.
    EXPECT_EQ(FBlock->an(0)->an(1)->By(), 4);
}

TEST_F(ReplaceOperand, AnUnreadableReplacementWaitsForTheCompile) {
    ASSERT_EQ(CompileOb1({{u__tok, "E 0.0"}, {gl_tok, "A 4.1"}}), 0);
    Replace("E 0.0", "Kisten");
    const TS7Line& l = *FBlock->an(0)->an(0);
    EXPECT_EQ(l.Arga.FSym, "Kisten");
    EXPECT_TRUE(l.Arga.FAbs.empty());
    int32_t err = 0;
    CompileManager().CompileEinBau(*FBlock, err);
    EXPECT_NE(err, 0) << "an unknown symbol is reported by the compile";
}

}  // namespace
