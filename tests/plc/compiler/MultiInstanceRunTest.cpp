// Multi-instances run: an FB declared twice in the static section of another keeps two
// instances that never share a byte with each other or with the variables behind them.
// Instance DBs a compile makes are written when it ends, each to its own file.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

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

// One compile makes eight instance DBs of FB 2: all are written (their files made by the
// batch's own threads), none shares memory with another, and each reads back from its file
// with the FB's layout.
TEST_F(MultiInstanceRun, InstanceDbsACompileMakesAreWrittenAndKeptApart) {
    NewStlBlock(FB_Opt, 2,
                {{l__tok, "#n"}, {l__tok, "#step"}, {pI_tok, ""}, {t__tok, "#n"}, {u__tok, "#en"}, {gl_tok, "#done"}},
                {{"step", InDekla, "INT"}, {"en", InDekla, "BOOL"}, {"done", OutDekla, "BOOL"}, {"n", StatDekla, "INT"}});
    constexpr int kDbs = 8;
    std::vector<std::pair<TCom, std::string>> lines;
    for (int i = 0; i < kDbs; ++i) {
        lines.push_back({caltok, "FB 2, DB " + std::to_string(10 + i)});
        lines.push_back({partok, std::to_string(i + 1)});
        lines.push_back({partok, "TRUE"});
        lines.push_back({partok, "M 1." + std::to_string(i)});
    }
    TS7Bau* ob1 = NewStlBlock(OB_Opt, 1, lines);
    for (int i = 0; i < kDbs; ++i) ASSERT_FALSE(std::filesystem::exists(FDir / ("DB" + std::to_string(10 + i) + ".S7")));
    int32_t err = -1;
    CompileManager().CompileEinBau(*ob1, err);
    ASSERT_EQ(err, 0) << (boxes.Shown.empty() ? std::string() : boxes.Shown.back().RMessage);
    EXPECT_TRUE(boxes.Shown.empty()) << boxes.Shown.front().RMessage;
    for (int scan = 0; scan < 3; ++scan) {
        RunBlock(OB_Opt, 1);
        ASSERT_EQ(LastRuntimeError.Nr, 0) << LastRuntimeError.Text;
    }
    EXPECT_EQ(*image.M(1), 0xFF) << "every instance's output";
    for (int i = 0; i < kDbs; ++i) {
        const uint16_t nr = static_cast<uint16_t>(10 + i);
        SCOPED_TRACE("DB " + std::to_string(nr));
        EXPECT_TRUE(std::filesystem::exists(FDir / ("DB" + std::to_string(nr) + ".S7")));
        int32_t dbErr = 0;
        ASSERT_EQ(S7Mem().DBLen(nr), 8);
        const uint8_t* top = S7Mem().GiveDbStart(NrSym(nr), dbErr)->S7Start.load();
        EXPECT_EQ(static_cast<int16_t>(HostWord(top - 6 - 1)), 3 * (i + 1)) << "n";
    }
    // Read back from the files alone: each has the FB's 8 bytes.
    DbList().ClearUpDbList();
    for (int i = 0; i < kDbs; ++i) {
        int32_t loadErr = 0;
        TS7DB* db = DbList().LoadDbFromFile(static_cast<uint16_t>(10 + i), loadErr);
        ASSERT_NE(db, nullptr);
        EXPECT_EQ(loadErr, 0);
        EXPECT_EQ(db->PropertyLen(), 8);
    }
}

}  // namespace
