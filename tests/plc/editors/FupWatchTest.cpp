// Status painting: while the shown network is watched, signals of 1 are green and LAD
// elements without power grey, from the status records of the network's lines.

#include <gtest/gtest.h>

#include "FupTestSupport.h"

#include <atomic>
#include <thread>

namespace {

using namespace fuptest;

class WatchPaint : public FupTest {
protected:
    void Watch(const std::vector<std::string>& lines, TDar dar, const std::vector<std::pair<TVal, bool>>& status) {
        SetLines(lines);
        Netz().FWatchArr = FBlock->WatchArr;
        for (std::size_t i = 0; i < status.size(); ++i) {
            FBlock->WatchArr[i].Val = status[i].first;
            FBlock->WatchArr[i].VKE = status[i].second;
        }
        int32_t err = 0;
        ASSERT_TRUE(Convert(dar, err)) << err;
        FBlock->WatchBauNw = 0;
        control->Redraw();
        FBlock->WatchBauNw = -1;
    }
    uint8_t Colour(int32_t row, int32_t col) { return static_cast<uint8_t>((control->Screeen.At(row, col) >> 8) & 7); }
};

TEST_F(WatchPaint, FbdShowsSignalsOfOneGreen) {
    // E 0.0 is 1, E 0.1 is 0: the AND gives 0.
    Watch({"U E 0.0", "U E 0.1", "= A 0.0"}, ndFUP, {{vTrue, true}, {vFalse, false}, {vFalse, false}});
    EXPECT_EQ(Colour(1, 0), clGreen);  // E 0.0
    EXPECT_EQ(Colour(2, 0), clBlack);  // E 0.1
    EXPECT_EQ(Colour(1, 10), clGreen);  // the input line of E 0.0
    EXPECT_EQ(Colour(2, 10), clBlack);
    EXPECT_EQ(Colour(2, 15), clBlack);  // the box and its output: 0
    EXPECT_EQ(Colour(2, 25), clBlack);
    // The same network unwatched paints black.
    control->Redraw();
    EXPECT_EQ(Colour(1, 0), clBlack);
}

TEST_F(WatchPaint, LadShowsPowerFlowUpToTheOpenContact) {
    Watch({"U E 0.0", "U E 0.1", "= A 0.0"}, ndKOP, {{vTrue, true}, {vFalse, false}, {vFalse, false}});
    EXPECT_EQ(Colour(1, 1), clGreen);  // power into E 0.0
    EXPECT_EQ(Colour(1, 6), clGreen);  // its contact is closed
    EXPECT_EQ(Colour(1, 12), clGreen);  // power reaches E 0.1
    EXPECT_EQ(Colour(1, 17), clGrey);   // which is open
    EXPECT_EQ(Colour(1, 20), clGrey);
    EXPECT_EQ(Colour(1, 28), clGrey);  // the coil
}

TEST_F(WatchPaint, NegatedContactPassesOnZero) {
    Watch({"UN E 0.0", "= A 0.0"}, ndKOP, {{vFalse, true}, {vTrue, true}});
    EXPECT_EQ(control->Screeen.At(1, 6) & 0xFF, ContactClosed);
    EXPECT_EQ(Colour(1, 6), clGreen);
    EXPECT_EQ(Colour(1, 9), clGreen);
    EXPECT_EQ(Colour(1, 16), clGreen);  // the coil's line has power (result 1)
}

}  // namespace

namespace {

using namespace fuptest;

// The CPU writes the status records on its own thread while the editor repaints from them:
// the repaint reads each record without a lock and shows values of one cycle or the next.
TEST_F(WatchPaint, RefreshReadsRecordsTheCpuWritesMeanwhile) {
    SetLines({"U E 0.0", "U E 0.1", "= A 0.0"});
    Netz().FWatchArr = FBlock->WatchArr;
    int32_t err = 0;
    ASSERT_TRUE(Convert(ndKOP, err)) << err;
    FBlock->WatchBauNw = 0;
    control->Redraw();
    std::atomic<bool> stop{false};
    std::thread cpu([&] {
        for (int cycle = 0; !stop.load(); ++cycle) {
            const bool on = cycle % 2 == 0;
            for (int i = 0; i < 3; ++i) {
                WatchPut(FBlock->WatchArr[i].Val, on ? vTrue : vFalse);
                WatchPut(FBlock->WatchArr[i].VKE, on);
            }
        }
    });
    for (int i = 0; i < 200; ++i) control->RefreshWatch();
    stop = true;
    cpu.join();
    control->RefreshWatch();
    // The last cycle written decides the colours: all on or all off.
    const bool on = WatchGet(FBlock->WatchArr[0].Val) == vTrue;
    EXPECT_EQ(Colour(1, 6), on ? clGreen : clGrey);
    FBlock->WatchBauNw = -1;
}

}  // namespace

namespace {

TEST_F(WatchPaint, FlipFlopFrameShowsTheStateOfItsOperand) {
    // M 0.0 is 1 after the reset line: the frame and Q are green, the reset input black.
    Watch({"U E 0.0", "S M 0.0", "U E 0.1", "R M 0.0", "U M 0.0", "= A 0.0"}, ndFUP,
          {{vTrue, true}, {vTrue, true}, {vFalse, false}, {vTrue, false}, {vTrue, true}, {vTrue, true}});
    EXPECT_EQ(Colour(4, 12), clGreen) << ScreenText(control->Screeen);  // the head's frame
    EXPECT_EQ(Colour(4, 10), clBlack);                                  // its input line: RLO 0
    EXPECT_EQ(Colour(2, 10), clGreen);                                  // the set input line: RLO 1
}

}  // namespace
