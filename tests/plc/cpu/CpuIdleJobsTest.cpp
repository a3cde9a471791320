// Changes of block memory made while the CPU runs wait for its pause, in their order; the
// thread that runs the CPU and the main thread serving a waiting CPU change it at once.
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "CpuTestSupport.h"
#include "core/RunModes.h"
#include "plc/cpu/CpuIdleJobs.h"

namespace {

using namespace korvex::cpu;

class CpuIdleJobs : public cputest::CpuTest {
protected:
    void SetUp() override {
        CpuTest::SetUp();
        RegisterVclThread();
        ClearIdleJobs();
    }
    void TearDown() override {
        ClearIdleJobs();
        CpuTest::TearDown();
    }
    std::vector<std::string> done;
};

TEST_F(CpuIdleJobs, ChangesWaitWhileThePlantRunsAndRunInOrderAtThePause) {
    RunWhileCpuIdle([&] { done.push_back("stopped"); });
    EXPECT_EQ(done, std::vector<std::string>{"stopped"}) << "a standing plant: at once";

    host.Running = true;
    RunWhileCpuIdle([&] { done.push_back("a"); });
    RunWhileCpuIdle([&] { throw std::runtime_error("broken"); });
    RunWhileCpuIdle([&] { done.push_back("b"); });
    EXPECT_EQ(done.size(), 1u);
    EXPECT_TRUE(HasIdleJobs());
    {
        TCpuParkScope parked;
        EXPECT_TRUE(CpuMemoryFree());
        bool fromOther = true;
        std::thread([&] { fromOther = CpuMemoryFree(); }).join();
        EXPECT_FALSE(fromOther) << "only the main thread serves the waiting CPU";
        RunIdleJobs();
    }
    EXPECT_EQ(done, (std::vector<std::string>{"stopped", "a", "b"})) << "a failing job leaves the others";
    EXPECT_FALSE(HasIdleJobs());
    EXPECT_FALSE(CpuMemoryFree());
    RunWhileCpuIdle([&] { done.push_back("dropped"); });
    ClearIdleJobs();
    RunIdleJobs();
    EXPECT_EQ(done.size(), 3u);
}

}  // namespace
