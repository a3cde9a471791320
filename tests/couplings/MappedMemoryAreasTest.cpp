// The exchange regions of the mapped-memory coupling: the areas of the inputs list in their
// memory order one after the other (data blocks take no room), the outputs list read back,
// and a configuration beyond a region's 512 bytes refused.

#include "couplings/MappedMemoryAreas.h"

#include <gtest/gtest.h>

#include "CouplingsTestSupport.h"
#include "ImageBytes.h"
#include "couplings/CouplingImage.h"
#include "signals/IoKonfig.h"

using namespace korvex::couplings;
using namespace korvex::test;

namespace {

void Area(TIOList& list, TBereich kind, int32_t start, uint16_t size) {
    TIOBereich& a = list.Add();
    a.IOOpt = kind;
    a.IOStart = start;
    a.SetIOSize(size);
}

class MappedMemoryAreas : public ::testing::Test {
protected:
    void SetUp() override {
        CouplingReset::Reset();
        IOInputs().IOClear();
        IOOutputs().IOClear();
        SetMappedMemoryExchange(true);
    }
    void TearDown() override {
        SetMappedMemoryExchange(false);
        IOInputs().IOClear();
        IOOutputs().IOClear();
        CouplingReset::Reset();
    }
};

}  // namespace

TEST_F(MappedMemoryAreas, AreasLieHighestByteFirstOneAfterTheOther) {
    Area(IOInputs(), brE, 0, 4);
    Area(IOInputs(), brD, 0, 20);  // no room for a data block
    Area(IOInputs(), brM, 10, 2);
    SetImageBytes(E__Opt, 0, {0, 1, 2, 3});
    SetImageBytes(M__Opt, 10, {10, 11});
    std::vector<uint8_t> region(512, 0xEE);
    MappedMemoryWrite(region.data());
    EXPECT_EQ(std::vector<uint8_t>(region.begin(), region.begin() + 7), (std::vector<uint8_t>{3, 2, 1, 0, 11, 10, 0xEE}));

    Area(IOOutputs(), brA, 4, 2);
    Area(IOOutputs(), brM, 0, 1);
    const std::vector<uint8_t> back{0x45, 0x44, 0x99};
    MappedMemoryRead(back.data());
    EXPECT_EQ(ImageBytes(A__Opt, 4, 2), (std::vector<uint8_t>{0x44, 0x45}));
    EXPECT_EQ(ImageBytes(M__Opt, 0, 1), (std::vector<uint8_t>{0x99}));
    // Closed: the scan's steps do nothing.
    SetMappedMemoryExchange(false);
    std::fill(region.begin(), region.end(), 0);
    MappedMemoryWrite(region.data());
    EXPECT_EQ(region[0], 0);
}

TEST_F(MappedMemoryAreas, AConfigurationBeyondARegionIsRefused) {
    Area(IOInputs(), brE, 0, 500);
    Area(IOInputs(), brD, 0, 400);
    EXPECT_EQ(MappedMemoryAreasTooLarge(), "");
    Area(IOOutputs(), brA, 0, 300);
    Area(IOOutputs(), brM, 0, 213);
    const std::string why = MappedMemoryAreasTooLarge();
    EXPECT_NE(why.find("513 Bytes (Ausgänge)"), std::string::npos) << why;
}
