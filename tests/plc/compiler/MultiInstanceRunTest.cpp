// Multi-instances run: an FB declared twice in the static section of another keeps two
// instances that never share a byte with each other or with the variables behind them.

#include <gtest/gtest.h>

#include "ProjectFolderFixture.h"
#include "support/StlBlock.h"

#include "plc/blocks/S7DB.h"

namespace {

using namespace cputest;
using namespace compilertest;
using korvex::test::NewStlBlock;

class MultiInstanceRun : public ProjectFolderTest {};

// FB 2 adds its input `step` to its static `n` on every call; its BOOL input and output in
// two sections make its instance DB 8 bytes long (step 0, en 2.0, done 4.0, n 6). FB 1
// holds two such instances and a counter of its own, and calls both each scan.
TEST_F(MultiInstanceRun, TwoInstancesAndACounterKeepTheirOwnBytes) {
    NewStlBlock(FB_Opt, 2,
                {{l__tok, "#n"}, {l__tok, "#step"}, {pI_tok, ""}, {t__tok, "#n"}, {u__tok, "#en"}, {gl_tok, "#done"}},
                {{"step", InDekla, "INT"}, {"en", InDekla, "BOOL"}, {"done", OutDekla, "BOOL"}, {"n", StatDekla, "INT"}});
    NewStlBlock(FB_Opt, 1,
                {{caltok, "#first"}, {partok, "1"}, {partok, "TRUE"}, {partok, "M 0.0"},
                 {caltok, "#second"}, {partok, "100"}, {partok, "TRUE"}, {partok, "M 0.1"},
                 {l__tok, "#counter"}, {l__tok, "1"}, {pI_tok, ""}, {t__tok, "#counter"}},
                {{"first", StatDekla, "FB 2"}, {"second", StatDekla, "FB 2"}, {"counter", StatDekla, "INT"}});
    TS7Bau* ob1 = NewStlBlock(OB_Opt, 1, {{caltok, "FB 1, DB 1"}});
    int32_t err = -1;
    CompileManager().CompileEinBau(*ob1, err);
    ASSERT_EQ(err, 0) << (boxes.Shown.empty() ? std::string() : boxes.Shown.back().RMessage);
    ASSERT_EQ(S7Mem().DBLen(1), 18) << "two instances of 8 bytes and the counter";
    for (int scan = 0; scan < 20; ++scan) {
        RunBlock(OB_Opt, 1);
        ASSERT_EQ(LastRuntimeError.Nr, 0) << LastRuntimeError.Text;
    }
    int32_t dbErr = 0;
    const uint8_t* top = S7Mem().GiveDbStart(NrSym(1), dbErr)->S7Start.load();
    auto word = [&](int byte) { return static_cast<int16_t>(HostWord(top - byte - 1)); };
    EXPECT_EQ(word(6), 20) << "the first instance's n";
    EXPECT_EQ(word(8 + 6), 2000) << "the second instance's n";
    EXPECT_EQ(word(16), 20) << "the counter";
    EXPECT_EQ(word(8), 100) << "the second instance's step";
    EXPECT_EQ(*image.M(0) & 3, 3) << "both outputs";
}

}  // namespace
