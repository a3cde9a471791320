// The status text beside a watched STL line.

#include "CpuTestSupport.h"

#include "plc/cpu/CpuPropsU.h"
#include "plc/cpu/S7WatchText.h"

using namespace cputest;

namespace {

class WatchTextTest : public CpuTest {};

TEST_F(WatchTextTest, TextOfAWatchedLineByFormat) {
    struct {
        uint8_t format;
        int32_t ac1, ac2;
        const char* expected;
    } cases[] = {
        {accIntA, 7, 0, "1 1 7 0"},
        {accIntA, 0x0001FFFF, -2, "1 1 -1 -2"},
        {accLongA, -70000, 1, "1 1 -70000 1"},
        {accHexA, 255, 0, "1 1 000000FF 00000000"},
    };
    for (const auto& c : cases) {
        TCpuProps props;
        TWatch net[2];
        net[0].VKE = true;
        net[0].Val = vTrue;
        net[0].Ac1 = c.ac1;
        net[0].Ac2 = c.ac2;
        net[0].AcD = c.format;
        std::string text;
        LineWatchStr(net[0], net, 0, props, text);
        EXPECT_EQ(text, c.expected);
        // Seen once, the entry is old: without "AWL permanent" the next call shows nothing.
        EXPECT_EQ(net[0].WatchNeu, wnAlt);
        LineWatchStr(net[0], net, 0, props, text);
        EXPECT_EQ(text, "");
    }
}

TEST_F(WatchTextTest, FormatComesFromPropertiesThenLineThenNextLine) {
    TCpuProps props;
    TWatch net[2];
    net[0].Ac1 = 255;
    net[1].AcD = accHexA;
    std::string text;
    LineWatchStr(net[0], net, 0, props, text);
    EXPECT_EQ(text, "0   000000FF 00000000");
    props.AccuDar = accIntA;
    net[0].WatchNeu = wnNeu;
    LineWatchStr(net[0], net, 0, props, text);
    EXPECT_EQ(text, "0   255 0");
}

}  // namespace
