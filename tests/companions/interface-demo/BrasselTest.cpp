// Brassel opens the mapping that Korvex's own image code makes, under a name of the test's
// own, and reads and writes the same bytes the plant does.

#include <gtest/gtest.h>

#include <unistd.h>

#include "companions/interface-demo/Brassel.h"
#include "core/ScopeGuard.h"
#include "core/platform/SharedMemory.h"
#include "signals/MapViewHeader.h"
#include "signals/Schnittstelle.h"
#include "support/Signals.h"

namespace {

using korvex::brassel::ByteNumber;
using korvex::brassel::TSharedInterface;

class BrasselOnTheImage : public ::testing::Test {
protected:
    BrasselOnTheImage() : FOldName(korvex::SharedMappingName()) {
        korvex::SharedMappingName() = Name;
    }
    ~BrasselOnTheImage() override { korvex::SharedMappingName() = FOldName; }
    const std::string Name = "KORVEX_TEST_BRASSEL_" + std::to_string(::getpid());

private:
    std::string FOldName;
};

TEST_F(BrasselOnTheImage, BitsMeetThePlantsImage) {
    TSchnittstelle image;
    ASSERT_TRUE(image.CreateMappedFile()) << image.LastMappingError();
    TSharedInterface brassel;
    std::string why;
    ASSERT_TRUE(brassel.Open(why, Name)) << why;
    brassel.SetOutputBit(3, 5, true);
    EXPECT_TRUE(korvex::test::ImageBit(AAdr, 3, 5));
    EXPECT_EQ(brassel.OutputView()[0xFFFC], 0x20);
    korvex::test::SetImageBit(AAdr, 3, 0, true);  // the plant's own bit of that byte stays
    brassel.SetOutputBit(3, 5, false);
    EXPECT_EQ(*ImageByte(AAdr, 3), 0x01);
    korvex::test::SetImageBit(EAdr, 7, 2, true);
    EXPECT_TRUE(brassel.GetInputBit(7, 2));
    EXPECT_FALSE(brassel.GetInputBit(7, 3));
    // Outside the views nothing is read or written.
    brassel.SetOutputBit(70000, 0, true);
    EXPECT_FALSE(brassel.GetInputBit(-1, 0));
    image.CloseMappedFile();
}

// Without Korvex there is nothing to open, and Brassel makes nothing either.
TEST_F(BrasselOnTheImage, NoMappingIsNoneAndStaysNone) {
    TSharedInterface brassel;
    std::string why;
    EXPECT_FALSE(brassel.Open(why, Name));
    EXPECT_NE(why.find("SPS|Externe SPS"), std::string::npos) << why;
    EXPECT_FALSE(brassel.IsOpen());
    EXPECT_FALSE(korvex::platform::SharedMemory::Open(Name, MappedFileSize).has_value());
}

TEST_F(BrasselOnTheImage, AMappingOfAnotherLayoutIsRefused) {
    auto other = korvex::platform::SharedMemory::Create(Name, MappedFileSize);
    TSharedInterface brassel;
    std::string why;
    EXPECT_FALSE(brassel.Open(why, Name));
    EXPECT_NE(why.find("Kennung"), std::string::npos) << why;
    EXPECT_FALSE(brassel.IsOpen());
}

TEST(BrasselByteNumber, OnlyWholeNumbersOfTheArea) {
    struct Case {
        const char* Text;
        std::optional<int32_t> Byte;
    } cases[] = {{"3", 3}, {"0", 0}, {"65535", 65535}, {"65536", std::nullopt}, {"-1", std::nullopt},
                 {"abc", std::nullopt}, {"", std::nullopt}, {"3 ", std::nullopt}, {"1e3", std::nullopt}};
    for (const Case& c : cases) EXPECT_EQ(ByteNumber(c.Text), c.Byte) << c.Text;
}

}  // namespace
