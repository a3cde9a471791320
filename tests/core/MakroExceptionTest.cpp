#include "core/MakroException.h"

#include <gtest/gtest.h>

#include <thread>

#include "core/MainFormPost.h"
#include "core/RunModes.h"

namespace {

class UnattendedFixture : public ::testing::Test {
protected:
    void SetUp() override {
        korvex::ClearTestLog();
        korvex::SetMainFormPoster(nullptr);
    }
    void TearDown() override {
        TestMode = false;
        TraceMode = false;
        korvex::SetMainFormPoster(nullptr);
        korvex::ClearTestLog();
    }
};

TEST(MakroException, FamilyIsCaughtByItsBases) {
    try {
        throw ENotReadyToRunIntfInfo("E1.0 nicht gebunden", nullptr, 30021);
    } catch (const ELocationError& e) {
        EXPECT_STREQ(e.what(), "E1.0 nicht gebunden");
        EXPECT_EQ(e.HelpContext(), 30021);
        EXPECT_FALSE(e.HasLocation());
    }
    EXPECT_THROW(throw EUpdateAdr("x"), EIntfInfoError);
    EXPECT_THROW(throw EIntfInfo("x"), EMakroException);
    EXPECT_STREQ(EAbbruchDurchBenutzer().what(), "Ersetzen abgebrochen");
    EXPECT_THROW(RaiseAbstractError("#140826_0936\r\nTCompiler.CompileGenauEinBau"), EAbstractError);
}

TEST(MakroException, SilentAbortPassesErrorHandlers) {
    bool reportedAsError = false;
    try {
        try {
            Abort();
        } catch (const EMakroException&) {
            reportedAsError = true;
        }
    } catch (const EAbort&) {
    }
    EXPECT_FALSE(reportedAsError);
}

TEST_F(UnattendedFixture, RaisesAreReportedOnlyInUnattendedMode) {
    std::vector<std::string> reported;
    korvex::SetMainFormPoster([&](uint32_t msg, int64_t, std::shared_ptr<const void> payload) {
        EXPECT_EQ(msg, korvex::CmException);
        reported.push_back(*std::static_pointer_cast<const std::string>(payload));
        return true;
    });
    EMakroException quiet("nicht gemeldet");
    TraceMode = true;
    EMakroException loud("#130808_1028 Error closing MPI-Interface");
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_EQ(reported[0], "#130808_1028 Error closing MPI-Interface");
}

TEST_F(UnattendedFixture, CheckVclThreadLogsOnlyFromOtherThreads) {
    TestMode = true;
    RegisterVclThread();
    CheckVclThread("#140101_0001");
    EXPECT_TRUE(korvex::TestLogLines().empty());
    std::thread worker([] { CheckVclThread("#140101_0001"); });
    worker.join();
    auto lines = korvex::TestLogLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "#140101_0001\r\nSerious Error : Caller is not VclThread");
}

}  // namespace
