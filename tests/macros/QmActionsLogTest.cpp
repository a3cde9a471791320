// The pulse actions around a scan and the macro log file.

#include <gtest/gtest.h>

#include "macros/QmActions.h"
#include "macros/QmLog.h"
#include "support/TempFolder.h"

namespace {

TEST(QmActions, APulseSetsTheBitBeforeTheScanAndResetsItAfter) {
    // Bit 0 is set from the start to show that the pulse on mask 0x04 leaves its neighbours alone:
    // 0x01 becomes 0x05 and then 0x01 again.
    uint8_t cell = 0x01;
    TQmActionList before, after;
    // Each list needs the other as partner, since an action marked qnaMoveToPartner changes lists
    // when it has run.
    before.SetPartner(&after);
    after.SetPartner(&before);
    before.AddAction(std::make_unique<TQmActionSetBitOnOff>(nullptr, TIntfPtr{&cell, 0x04, 1}, true, qnaMoveToPartner));
    // An action without a target bit writes nothing but still takes the same way through both
    // lists, hence the counts of 2 below.
    before.AddAction(std::make_unique<TQmActionSetBitOnOff>(nullptr, IntfNone, true, qnaMoveToPartner));

    before.ProcessQmActions();
    EXPECT_EQ(cell, 0x05);
    ASSERT_EQ(before.Count(), 0u);
    ASSERT_EQ(after.Count(), 2u);
    // The move turns the action round: the state to write is now false, and the step after it is
    // qnaDelete, so the second list resets the bit once and then drops the action.
    const auto* moved = static_cast<const TQmActionSetBitOnOff*>(after.Item(0));
    EXPECT_FALSE(moved->FToState);
    EXPECT_EQ(moved->FNextAction, qnaDelete);

    // The result is the number of actions processed, counting those deleted in the same pass.
    EXPECT_EQ(after.ProcessQmActions(), 2u);
    EXPECT_EQ(cell, 0x01);
    EXPECT_EQ(after.Count(), 0u);
}

TEST(QmActions, AnActionThatStaysRunsAtEveryProcessingAndAnErrorReachesTheCaller) {
    uint8_t cell = 0;
    TQmActionList list;
    list.AddAction(std::make_unique<TQmActionSetBitOnOff>(nullptr, TIntfPtr{&cell, 0x80, 1}, true, qnaNothing));
    list.ProcessQmActions();
    // Cleared between the two passes, because otherwise the bit left by the first pass would hide
    // that the second did nothing.
    cell = 0;
    list.ProcessQmActions();
    EXPECT_EQ(cell, 0x80);
    EXPECT_EQ(list.Count(), 1u);
    // The plain base action raises when it is processed. The list does not swallow the error, so a
    // caller of ProcessQmActions has to expect one.
    list.AddAction(std::make_unique<TQmAction>(nullptr));
    EXPECT_THROW(list.ProcessQmActions(), std::exception);
}

TEST(QmLog, WritesGoToTheLogOpenedLastAndNothingBefore) {
    korvex::test::TempFolder folder;
    // The open log is shared state of the program, so it is reset at both ends of the test;
    // otherwise the first write could land in the log of an earlier test.
    korvex::macros::QmLogReset();
    const auto first = folder.Path() / "p1";
    const auto second = folder.Path() / "p2";
    std::filesystem::create_directories(first);
    std::filesystem::create_directories(second);

    // With no log open the line is dropped without an error, and no file is created.
    korvex::macros::QmLogWrite("STOP");
    EXPECT_FALSE(std::filesystem::exists(first / "QmMakroLog.log"));

    korvex::macros::QmLogOpen(first);
    korvex::macros::QmLogWrite("#141202_0814 STOP");
    korvex::macros::QmLogWrite("DELETE_DYNS");
    EXPECT_EQ(korvex::test::TempFolder::ReadFrom(first / "QmMakroLog.log"), "#141202_0814 STOP\r\nDELETE_DYNS\r\n");

    // Opening starts the file anew: "old run" must be gone from what is read after the next write.
    korvex::test::TempFolder::WriteTo(second / "QmMakroLog.log", "old run\r\n");
    korvex::macros::QmLogOpen(second);
    // The text is UTF-8 in memory, where the umlaut takes two bytes; on disk it is the single byte
    // 0xFC, and QmLogText turns it back.
    korvex::macros::QmLogWrite("Müller");
    EXPECT_EQ(korvex::test::TempFolder::ReadFrom(second / "QmMakroLog.log"), "M\xFCller\r\n");  // 8-bit on disk
    EXPECT_EQ(korvex::macros::QmLogText(second), "Müller\r\n");

    // The folder went away: the line is dropped, nothing raises.
    std::filesystem::remove_all(second);
    EXPECT_NO_THROW(korvex::macros::QmLogWrite("lost"));
    korvex::macros::QmLogReset();
}

// A run that writes the log without end fills it up to its bound: the last line says it is
// full, later lines are dropped, and the next run's log starts empty.
TEST(QmLog, AFullLogSaysSoAndDropsTheRest) {
    using korvex::macros::QmLogLimitBytes;
    korvex::test::TempFolder folder;
    korvex::macros::QmLogReset();
    korvex::macros::QmLogOpen(folder.Path());
    // With its line end of two bytes each write takes exactly 64 KiB.
    const std::string line(64 * 1024 - 2, 'x');
    // Counts what is offered, not what is stored, and goes about four lines past the bound, so
    // that several writes meet a full log.
    for (size_t written = 0; written < QmLogLimitBytes + 4 * line.size(); written += line.size() + 2)
        korvex::macros::QmLogWrite(line);
    korvex::macros::QmLogWrite("later");
    const std::string text = korvex::test::TempFolder::ReadFrom(folder.Path() / "QmMakroLog.log");
    // The closing line counts towards the bound too, so room for it has to be kept before the log
    // is full.
    EXPECT_LE(text.size(), QmLogLimitBytes);
    const std::string full = korvex::macros::QmLogFullText() + "\r\n";
    ASSERT_GE(text.size(), full.size());
    EXPECT_EQ(text.substr(text.size() - full.size()), full);
    // The first place where the closing text is found is also the end of the file, so it stands
    // there once, although several writes came too late.
    EXPECT_EQ(text.find(full), text.size() - full.size()) << "said more than once";
    EXPECT_EQ(text.find("later"), std::string::npos);
    korvex::macros::QmLogOpen(folder.Path());
    korvex::macros::QmLogWrite("next run");
    EXPECT_EQ(korvex::test::TempFolder::ReadFrom(folder.Path() / "QmMakroLog.log"), "next run\r\n");
    korvex::macros::QmLogReset();
}

}  // namespace
